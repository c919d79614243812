#pragma once
// The file that keeps the message view's choices (program/ViewChoices.h) from run to run:
// "iwview.ini" in the start-up directory, text lines "Zoom=n" and "Wrap=0" or "Wrap=1" ended
// by CR LF. A missing or damaged file, or a line not understood, gives the defaults for what
// it lacks: the choices are a comfort, never a reason to stop.

#include "program/ViewChoices.h"

#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kViewChoicesFileName = "iwview.ini";
inline constexpr std::string_view kViewChoicesNotKept =
    "The view's size and wrapping could not be kept for the next run; they stay for this one.";

ViewChoices ParseViewChoices(std::string_view text);
std::string FormatViewChoices(const ViewChoices& choices);

/// Reads the choices into program.view (the defaults when the file is missing or unreadable).
void LoadViewChoices(Program& program);
/// Writes program.view through the safe-write path. Throws FatalFileError.
void SaveViewChoices(const Program& program);

} // namespace iw
