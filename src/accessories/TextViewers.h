#pragma once
// The packet's text files shown in the message area: the welcome, new files and goodbye screens
// that a packet leaves in the WORK directory.
//
// A screen is found by the name the control file gives for it (HELLO, BBSNEWS, GOODBYE on
// Synchronet), else by its pattern ("welcome.*", "newfiles.*", "goodbye.*") with DOS matching,
// so WELCOME without an extension is found too. The New Files command takes the "newfiles.*"
// file first, the board's news screen only when there is none: its label promises the list of
// new files, which a board sends beside its news.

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

/// The most of a text file that goes into the message area: 1 MiB of CR LF text (or the area's
/// capacity when that is smaller) in at most 20000 lines. That holds the largest board screen or
/// list of new files many times over and keeps the area quick (half a million empty lines take
/// the edit control a second), and a file of any size (a packet may bring 200 MiB of line ends)
/// is read only as far as it fills this; the rest is skipped unread.
inline constexpr std::size_t kTextFileShownLimit = std::size_t { 1 } << 20;
inline constexpr std::size_t kTextFileShownLines = 20000;

/// Shows the text file `file` (a name in the WORK directory, or a full path) in the message
/// area: the edit control is hidden and emptied, every line of the file (ended by CR LF, LF or
/// CR) is cut to 255 characters and put in followed by CR LF, an empty file giving one empty
/// line; reading stops after kTextFileShownLines lines or once kTextFileShownLimit (or the
/// area's capacity) is filled, and the text is cut there. HasPcbCodes is set when a line taken holds "@X",
/// HasAnsiCodes when one without "@X" holds ESC "[", and the other boards' codes as for a message
/// (MarkOtherColorCodes). Then the text is shown in the current view. A file that is not an ordinary one (a
/// folder, a pipe, a device) is not read: the user is told so and the area keeps what it showed. Throws
/// FatalFileError when the file cannot be opened or read.
void ShowTextFile(Program& program, const std::filesystem::path& file);

/// The first regular file (not a link) of the WORK directory, in sorted order, whose name matches `mask`
/// without regard to case (DOS matching); an empty path when there is none.
std::filesystem::path FindScreenFile(const Program& program, std::string_view mask);

/// The regular file (not a link) of the WORK directory named `named` without regard to case,
/// when `named` is not empty and there is one; else FindScreenFile with `mask`.
std::filesystem::path FindScreenFile(const Program& program, std::string_view named, std::string_view mask);

/// Command 252: shows the welcome screen (the control file's welcome name, else the first
/// "welcome.*" file). Without one, tells the user "No welcome file found!" only when WORK holds
/// an unpacked packet (its control file); at start-up with no packet nothing is said.
void ShowWelcome(Program& program);

/// Command 254: shows the first "newfiles.*" file, else the control file's news screen, or tells
/// "No newfiles file found!".
void ShowNewFiles(Program& program);

/// Command 255: shows the goodbye screen (the control file's goodbye name, else the first
/// "goodbye.*" file), or tells "No goodbye file found!".
void ShowGoodbye(Program& program);

} // namespace iw
