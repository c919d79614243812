#pragma once
// The one way a dialog's rules run on Qt. Every handler that calls into a dialog's model goes
// through guarded(): Qt's event loop cannot carry an exception (one thrown through it ends the
// program without the run-time error report), so a failure of a rule, such as a fatal file
// error, is kept, closes the dialog as its window's close would, and is thrown again by
// runModal() once the dialog's own loop has ended. The caller's guard then reports it.

#include <QDialog>

#include <exception>
#include <functional>

namespace iw {

class GuardedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    /// exec(), then throws again the failure that closed the dialog, if one did.
    int runModal();
    /// Throws again the failure that closed the dialog, if one did.
    void rethrowFailure() const;
    /// Whether a rule has failed (the dialog is closing or closed, and runs no more rules).
    bool failed() const { return static_cast<bool>(failure_); }

protected:
    /// Runs `step`, a handler's rule, and gives true when it ran to its end. When it throws,
    /// the exception is kept, the dialog is rejected and the result is false. After a failure
    /// no further step runs (the result is false at once).
    bool guarded(const std::function<void()>& step);

private:
    std::exception_ptr failure_;
};

} // namespace iw
