#include "platform/ui/QtInstanceLock.h"

#include <QFile>

namespace iw {

namespace {

QString NativePath(const std::filesystem::path& path)
{
    return QFile::decodeName(path.c_str());
}

} // namespace

std::filesystem::path QtInstanceLock::LockFilePath(const std::filesystem::path& startup_dir)
{
    return startup_dir / "inkwagon.lck";
}

QtInstanceLock::QtInstanceLock(const std::filesystem::path& startup_dir)
    : lock_(NativePath(LockFilePath(startup_dir)))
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
    return lock_.error() != QLockFile::LockFailedError;
}

} // namespace iw
