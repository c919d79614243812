#pragma once
// The real ProgramRunner on POSIX: posix_spawnp, no shell.

#include "platform/ProgramRunner.h"

#include <memory>
#include <sys/types.h>
#include <vector>

namespace iw {

/// Starts programs with posix_spawnp. Each program gets its own process group (so a timeout
/// stops the helpers it started as well), default signal handling and an empty signal mask,
/// standard input from /dev/null, and no file descriptor of this process but 0, 1 and 2.
/// Programs given to start() are collected on later calls and when the runner is destroyed
/// (without waiting for those still running); a watched program is collected by its watch, or
/// by the runner once the watch has gone.
class ProcessRunner final : public ProgramRunner {
public:
    ProcessRunner() = default;
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;
    ~ProcessRunner() override;

    ProgramResult run(const ProgramRequest& request) override;
    ProgramResult start(const ProgramRequest& request) override;
    WatchedStart startWatched(const ProgramRequest& request) override;

    /// The started programs nobody watches, not yet collected (shared with the watches, which
    /// hand theirs over when they go first).
    using Unwatched = std::vector<pid_t>;

private:
    void collectEnded();
    std::shared_ptr<Unwatched> running_ = std::make_shared<Unwatched>();
};

} // namespace iw
