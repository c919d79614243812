#include "startup/SetUp.h"

#include "program/Program.h"
#include "reader/ViewChoicesFile.h"
#include "shell/Settings.h"
#include "startup/ReplyPacket.h"
#include "startup/StartupChecks.h"

#include <chrono>
#include <cstdint>

namespace iw {

SetUpResult SetUpMainWindow(Program& program, const std::function<void()>& startTitleClock)
{
    if (program.run.AlreadyRunning) {
        program.ports.prompter.message(kAlreadyRunningMessage, kCaption, Buttons::ok);
        return SetUpResult::already_running;
    }
    if (startTitleClock) {
        startTitleClock();
    }
    program.run = RunState {}; // AlreadyRunning is false here, as it was

    // The time of day to the nanosecond, both halves, so that two starts within one second
    // still differ.
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed { static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32) };
    program.random.seed(seed);

    LoadSettings(program);
    LoadViewChoices(program);
    StartupChecks(program);
    return SetUpResult::running;
}

void ShutDown(Program& program)
{
    SaveSettings(program);
    RunExitSteps(program);
}

} // namespace iw
