#pragma once
// The main window's set-up, once the window exists, and its destruction at exit.

#include <functional>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kAlreadyRunningMessage = "Inkwagon is already running!";

enum class SetUpResult {
    running,         ///< set up; the program runs
    already_running, ///< another instance runs: the program must end at once and save nothing
};

/// The set-up, in this order: when run.AlreadyRunning (fixed by the caller from the instance
/// lock) only the message "Inkwagon is already running!" is shown and nothing else happens;
/// otherwise the title clock is started (`startTitleClock`), the run state takes its start
/// values, the random numbers are seeded from the time of day, the settings are loaded and the
/// start-up checks run. Throws FatalFileError.
SetUpResult SetUpMainWindow(Program& program, const std::function<void()>& startTitleClock);

/// The window's destruction at exit: the settings record (whose window rectangle the window
/// keeps current) and the paths record are written, then the exit steps run (RunExitSteps: the
/// offer to make the reply packet). Throws FatalFileError.
void ShutDown(Program& program);

} // namespace iw
