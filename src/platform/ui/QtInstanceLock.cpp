#include "platform/ui/QtInstanceLock.h"

#include <QFile>

#include <chrono>
#include <system_error>
#include <thread>

namespace iw {

namespace {

QString NativePath(const std::filesystem::path& path)
{
    return QFile::decodeName(path.c_str());
}

/// How long a lock file that names no process is given to become readable: an instance that
/// has just made it writes its process id straight after.
constexpr int kUnreadableTries = 10;
constexpr std::chrono::milliseconds kUnreadableWait { 50 };

/// Whether the lock file names a process (the process id a locking instance writes), read
/// again for a moment while it does not.
bool NamesAProcess(const QLockFile& lock)
{
    for (int i = 0; i < kUnreadableTries; ++i) {
        qint64 pid = 0;
        QString hostname;
        QString appname;
        if (lock.getLockInfo(&pid, &hostname, &appname)) {
            return true;
        }
        std::this_thread::sleep_for(kUnreadableWait);
    }
    return false;
}

} // namespace

std::filesystem::path QtInstanceLock::LockFilePath(const std::filesystem::path& startup_dir)
{
    return startup_dir / "inkwagon.lck";
}

QtInstanceLock::QtInstanceLock(const std::filesystem::path& startup_dir)
    : path_(LockFilePath(startup_dir)), lock_(NativePath(path_))
{
    // Judge a lock only by whether its process still runs: the default (a lock older than 30
    // seconds counts as stale) would let a second start take a long-running instance's lock
    // wherever the file lock behind it does not hold (network file systems).
    lock_.setStaleLockTime(0);
}

bool QtInstanceLock::acquire()
{
    if (lock_.isLocked()) {
        return true;
    }
    if (lock_.tryLock(0)) {
        return true;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        return true;
    }
    // A lock file that names no process (empty, damaged, or not a file at all) was not written
    // by a running instance; only one that names a live Inkwagon process may keep this one out.
    if (NamesAProcess(lock_)) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path_, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        return true; // a folder or the like in the way: no instance holds it, and none can lock
    }
    lock_.removeStaleLockFile();
    return lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError;
}

} // namespace iw
