#pragma once
// The BBS Packet Manager box (resource PACKET) over the rules of PacketManagerModel: a shaded
// frame titled "QWK Packets Found: N" around the packet list ("list"), a picture ("picture"),
// and along the bottom "Help" ("help"), "Browse" ("browse"), "Backup" ("backup"), "Delete"
// ("delete"), OK (1) and Cancel (2).

#include <QDialog>
#include <QPixmap>

#include <exception>

class QGroupBox;
class QListWidget;

namespace iw {

class PacketManagerModel;

/// The box's picture: a parcel tied with string, drawn at `size` pixels square.
QPixmap ParcelPicture(int size);

class PacketManagerDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PacketManagerDialog(PacketManagerModel& model, QWidget* parent = nullptr);

    /// After exec(): throws again the fatal file error that ended the box, if one did (the
    /// caller's guard reports it; a Qt event loop must not be left by an exception).
    void rethrowFailure() const;

private:
    /// Runs a button's rule; a failure closes the box, choosing nothing, and is kept for
    /// rethrowFailure().
    template <typename Step>
    void guarded(Step step);
    /// Shows the model's entries and selection.
    void refill();

    PacketManagerModel& model_;
    QGroupBox* frame_;
    QListWidget* list_;
    std::exception_ptr failure_;
};

} // namespace iw
