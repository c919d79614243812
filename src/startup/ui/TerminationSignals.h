#pragma once
// SIGTERM and SIGINT as a Qt signal on the user-interface thread, so that they can close the
// main window the way the user does (and the settings are written). The signal handler only
// writes one byte into a socket pair; everything else happens in the event loop.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace iw {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers for SIGTERM and SIGINT. Only one object may exist at a time (the
    /// handler finds its socket through the one process-wide slot); a second one throws
    /// std::logic_error, and so does a failure to make the socket pair (std::system_error).
    explicit TerminationSignals(QObject* parent = nullptr);
    /// Restores the handlers that were there before.
    ~TerminationSignals() override;

signals:
    /// A termination signal arrived (once per signal; several quickly may come as one).
    void received(int signalNumber);

private:
    void readPending();

    int fds_[2] = { -1, -1 }; // [0] written by the handler, [1] read here
    QSocketNotifier* notifier_ = nullptr;
    struct SavedActions;
    std::unique_ptr<SavedActions> saved_;
};

} // namespace iw
