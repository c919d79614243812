/*
 * Runs a dialog's steps so that their exceptions surface after exec().
 */
#include "program/ui/GuardedDialog.h"

namespace iw {

int GuardedDialog::runModal()
{
    const int result = exec();
    rethrowFailure();
    return result;
}

void GuardedDialog::rethrowFailure() const
{
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

bool GuardedDialog::guarded(const std::function<void()>& step)
{
    // The first failure is the one kept: later steps are refused and cannot replace it.
    if (failure_) {
        return false;
    }
    try {
        step();
        return true;
    } catch (...) {
        failure_ = std::current_exception();
    }
    reject();
    return false;
}

} // namespace iw
