/*
 * Carries SIGTERM and SIGINT out of signal context into Qt's event loop. The handler sends the
 * signal number as one byte, SIGTERM as 15, into a socket pair; a notifier on the other end wakes
 * readPending(), which emits received() for each byte read. The process-wide descriptor slot links
 * the two halves, so it must be filled before the handlers are installed and cleared only after
 * the old ones are restored.
 */
#include "startup/ui/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace iw {

namespace {

// The write end of the socket pair, for the signal handler: a signal handler can reach nothing
// else. Set while a TerminationSignals object exists, -1 otherwise.
std::atomic<int> g_signalFd { -1 };
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signalNumber)
{
    // The interrupted code may be about to test errno, which send() can change.
    const int savedErrno = errno;
    const int fd = g_signalFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full socket drops the byte instead of blocking the interrupted thread; the bytes
        // already queued still wake the reader.
        [[maybe_unused]] ssize_t n = ::send(fd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    errno = savedErrno;
}

} // namespace

struct TerminationSignals::SavedActions {
    struct sigaction term {};
    struct sigaction interrupt {};
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent), saved_(new SavedActions)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    int expected = -1;
    // Claims the slot only if it still holds -1. The descriptors are closed by hand because no
    // destructor runs for an object whose constructor throws.
    if (!g_signalFd.compare_exchange_strong(expected, fds_[0])) {
        ::close(fds_[0]);
        ::close(fds_[1]);
        throw std::logic_error("TerminationSignals exists already");
    }
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &saved_->term);
    ::sigaction(SIGINT, &action, &saved_->interrupt);
}

TerminationSignals::~TerminationSignals()
{
    ::sigaction(SIGTERM, &saved_->term, nullptr);
    ::sigaction(SIGINT, &saved_->interrupt, nullptr);
    g_signalFd.store(-1);
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void TerminationSignals::readPending()
{
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::recv(fds_[1], bytes, sizeof bytes, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return; // EAGAIN: all read
        }
        for (ssize_t i = 0; i < n; ++i) {
            emit received(bytes[i]);
        }
    }
}

} // namespace iw
