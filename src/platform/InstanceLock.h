#pragma once
// The first-instance test: one running program per start-up directory.

namespace iw {

class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    /// True when this process now holds the lock; false when another live instance holds it.
    /// A lock left behind by a crashed instance does not count.
    virtual bool acquire() = 0;
};

} // namespace iw
