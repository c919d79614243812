#pragma once
// The one place where a fatal file error ends the program: every command, and the start-up and
// exit steps, run through RunGuarded.

#include <functional>

namespace iw {

struct Program;

/// Runs `step`. When it throws FatalFileError, shows the run-time error report (the error
/// number and what failed, caption "Inkwagon") and gives false: the caller must then end the
/// program at once, without saving anything. Gives true when the step ran to its end.
bool RunGuarded(Program& program, const std::function<void()>& step);

} // namespace iw
