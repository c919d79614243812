#pragma once
// The program's modal dialogs on Qt Widgets, owned by the main window.

#include "program/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace iw {

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    /// Plays "himan.wav" and shows the about box.
    void showAbout(Program& program) override;
    /// The Setup Sounds dialog (it plays its own sound as it opens).
    void setupSounds(Program& program) override;
    /// The Mail Packet Info box on the settings' PacketInfo.
    void showPacketInfo(Program& program) override;
    /// The Setup Taglines dialog.
    void taglines(Program& program) override;
    /// The progress box of a database load (LoadProgressBox), closed when the result goes.
    std::unique_ptr<LoadProgress> openLoadProgress(Program& program) override;
    /// The BBS Packet Manager box over `model`; a fatal file error in it is thrown again here.
    void packetManager(Program& program, PacketManagerModel& model) override;
    /// The Send Message dialog over `model`; a fatal file error in it is thrown again here.
    void sendMessage(Program& program, SendMessageModel& model) override;
    /// The Internet Address dialog.
    void internetAddress(Program& program) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace iw
