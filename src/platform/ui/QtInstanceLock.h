#pragma once
// The first-instance test on a lock file "inkwagon.lck" in the start-up directory.

#include "platform/InstanceLock.h"

#include <QLockFile>

#include <filesystem>

namespace iw {

/// Holds the lock from a successful acquire() until the object is destroyed. A lock file left
/// by an instance that no longer runs (its process id is gone, or now names another program) is
/// taken over at once; a running instance keeps its lock however long it has held it. When the
/// lock file cannot be made at all (a read-only start-up directory, or a folder of its name),
/// that is no sign of another instance, and acquire() lets the program run without the lock. A
/// lock file that names no process (empty, zero-filled, damaged) is no lock: it is replaced.
class QtInstanceLock : public InstanceLock {
public:
    explicit QtInstanceLock(const std::filesystem::path& startup_dir);

    bool acquire() override;

    /// The lock file's path.
    static std::filesystem::path LockFilePath(const std::filesystem::path& startup_dir);

private:
    std::filesystem::path path_;
    QLockFile lock_;
};

} // namespace iw
