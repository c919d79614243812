#pragma once
// A CUPS scheduler of a test's own: its configuration, spool, logs and socket in a temporary
// folder, needing no root and touching nothing of the system's printing. It has one raw queue,
// the default, whose backend (a small script in the server's own backend folder) copies each
// job's bytes, once per copy, into a file, so that a test can read what was printed.
//
// The scheduler runs under `timeout`, so it ends by itself even when the test dies; a client
// call to a scheduler that has ended fails at once instead of waiting.

#include "support/TestProgram.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace iw::test {

class PrivateCups {
public:
    /// Why no scheduler can be started here (no cupsd installed, no CUPS helper programs), for
    /// a skipped test; empty when one can.
    static std::string Missing();

    /// Writes the configuration for the queue `queue` (taking jobs or refusing them) and starts
    /// the scheduler; started() tells whether it answers.
    PrivateCups(std::string queue, bool accepting);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    /// Empty when the scheduler answers on its socket; else what went wrong, with its log.
    const std::string& problem() const { return problem_; }

    /// The bytes the queue's backend wrote, once it has written them (waiting at most `limit`).
    std::optional<std::string> waitForOutput(std::chrono::seconds limit) const;
    /// The title of the job it wrote (after waitForOutput).
    std::string title() const;
    /// Whether the backend wrote anything at all.
    bool hasOutput() const;

    /// The scheduler's error log, for a failure message.
    std::string log() const;

private:
    void start();

    TempDir dir_;
    std::string queue_;
    pid_t pid_ = -1;
    std::string problem_;
    /// The client's environment before the test's server replaced it.
    std::vector<std::pair<const char*, std::optional<std::string>>> oldEnvironment_;
};

} // namespace iw::test
