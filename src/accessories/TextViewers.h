#pragma once
// The packet's text files shown in the message area: the welcome, new files and goodbye screens
// that a packet leaves in the WORK directory.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kNoWelcomeFile = "No welcome file found!";
inline constexpr std::string_view kNoNewFilesFile = "No newfiles file found!";
inline constexpr std::string_view kNoGoodbyeFile = "No goodbye file found!";

/// The menu commands of the three screens.

/// The most characters of a line that a text file shows; the rest of a longer line is skipped.
inline constexpr std::size_t kTextFileLineLimit = 255;

/// Shows the text file `file` (a name in the WORK directory, or a full path) in the message
/// area: the edit control is hidden and emptied, every line of the file (ended by CR LF, LF or
/// CR) is cut to 255 characters and put in followed by CR LF, an empty file giving one empty
/// line; what goes beyond the area's capacity is not taken in. HasPcbCodes is set when a line
/// holds "@X" and cleared otherwise (HasAnsiCodes is left alone). Then the text is shown in the
/// current view. Throws FatalFileError when the file cannot be read.
void ShowTextFile(Program& program, const std::filesystem::path& file);

/// The first regular file (not a link) of the WORK directory, in sorted order, whose name matches `mask`
/// without regard to case; an empty path when there is none.
std::filesystem::path FindScreenFile(const Program& program, std::string_view mask);

/// Command 252: shows the first "welcome.*" file of the WORK directory. Without one, tells the
/// user "No welcome file found!" only when WORK holds an unpacked packet (its control.dat); at
/// start-up with no packet nothing is said.
void ShowWelcome(Program& program);

/// Command 254: shows the first "newfiles.*" file, or tells "No newfiles file found!".
void ShowNewFiles(Program& program);

/// Command 255: shows the first "goodbye.*" file, or tells "No goodbye file found!".
void ShowGoodbye(Program& program);

} // namespace iw
