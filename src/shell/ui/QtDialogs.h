#pragma once
// The program's modal dialogs on Qt Widgets, owned by the main window.

#include "shell/Dialogs.h"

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

private:
    QPointer<QWidget> parent_;
};

} // namespace iw
