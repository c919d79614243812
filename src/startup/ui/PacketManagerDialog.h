#pragma once
// The BBS Packet Manager box (resource PACKET) over the rules of PacketManagerModel: a shaded
// frame titled "QWK Packets Found: N" around the packet list ("list"), a picture ("picture"),
// and along the bottom "Help" ("help"), "Browse" ("browse"), "Backup" ("backup"), "Delete"
// ("delete"), OK (1) and Cancel (2).

#include "program/ui/GuardedDialog.h"

#include <QPixmap>

class QGroupBox;
class QListWidget;

namespace iw {

struct Program;
class PacketManagerModel;

/// The box's picture: a parcel tied with string, drawn at `size` pixels square.
QPixmap ParcelPicture(int size);

class PacketManagerDialog final : public GuardedDialog {
    Q_OBJECT
public:
    PacketManagerDialog(Program& program, PacketManagerModel& model, QWidget* parent = nullptr);

private:
    /// Runs a button's rule (guarded: a failure closes the box, choosing nothing), then shows the
    /// model again.
    void runRule(const std::function<void()>& rule);
    /// Shows the model's entries and selection.
    void refill();

    PacketManagerModel& model_;
    QGroupBox* frame_;
    QListWidget* list_;
};

} // namespace iw
