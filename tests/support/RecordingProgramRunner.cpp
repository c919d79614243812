/*
 * Records each request and answers it from a queue of results. Plain and watched starts share
 * take(), and a watched start that succeeds also gets a watch that counts down its own copy of
 * `ending`.
 */
#include "support/RecordingProgramRunner.h"

namespace iw::test {
namespace {

class ScriptedWatch final : public ProgramWatch {
public:
    ScriptedWatch(std::optional<RecordingProgramRunner::Ending> ending, int& asks)
        : ending_(std::move(ending)), asks_(asks)
    {}
    std::optional<ProgramResult> ended() override
    {
        ++asks_;
        if (!ending_) {
            return std::nullopt;
        }
        // With runningAsks 2 the first two asks find the program running; the third and later ones
        // get the exit.
        if (ending_->runningAsks > 0) {
            --ending_->runningAsks;
            return std::nullopt;
        }
        return ending_->exit;
    }

private:
    std::optional<RecordingProgramRunner::Ending> ending_;
    int& asks_;
};

} // namespace

WatchedStart RecordingProgramRunner::startWatched(const ProgramRequest& request)
{
    WatchedStart watched { take(false, request), nullptr };
    if (watched.result.end == ProgramEnd::started) {
        watched.watch = std::make_unique<ScriptedWatch>(ending, watchAsks);
    }
    return watched;
}

ProgramResult RecordingProgramRunner::take(bool waited, const ProgramRequest& request)
{
    calls.push_back({ waited, request });
    if (action) {
        // The action runs before the queue is read, so it can still supply this call's answer.
        action(request);
    }
    if (results_.empty()) {
        return { waited ? ProgramEnd::exited : ProgramEnd::started, 0, 0 };
    }
    ProgramResult r = results_.front();
    results_.pop_front();
    return r;
}

} // namespace iw::test
