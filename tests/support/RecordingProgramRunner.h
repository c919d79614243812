#pragma once
// A ProgramRunner that starts nothing: it records every request and answers from a script.

#include "platform/ProgramRunner.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace iw::test {

class RecordingProgramRunner final : public ProgramRunner {
public:
    struct Call {
        bool waited; ///< run() rather than start()
        ProgramRequest request;
    };

    /// The script: each call takes the next result. When it runs out, run() answers an exit with
    /// status 0 and start() answers ProgramEnd::started.
    void answer(ProgramResult result) { results_.push_back(result); }
    void answer(ProgramEnd end, int exit_status = 0) { results_.push_back({ end, exit_status, 0 }); }

    /// Runs on each call before it answers, such as to leave the files the real program would.
    std::function<void(const ProgramRequest&)> action;

    ProgramResult run(const ProgramRequest& request) override { return take(true, request); }
    ProgramResult start(const ProgramRequest& request) override { return take(false, request); }
    /// Recorded as a start; a started program gets a watch that follows `ending`.
    WatchedStart startWatched(const ProgramRequest& request) override;

    /// How the programs of startWatched() end: each runs while its watch is asked
    /// `runningAsks` times, then has ended with `exit`. No value: they run until the test ends.
    struct Ending {
        int runningAsks = 0;
        ProgramResult exit { ProgramEnd::exited, 0, 0 };
    };
    std::optional<Ending> ending;
    /// How often the watches were asked, over all of them.
    int watchAsks = 0;

    std::vector<Call> calls;

private:
    ProgramResult take(bool waited, const ProgramRequest& request);
    std::deque<ProgramResult> results_;
};

} // namespace iw::test
