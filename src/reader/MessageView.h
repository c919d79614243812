#pragma once
// Showing the message at the current position, with its header strip and coloured body, and
// the two views of the message area: the edit view (the edit control itself) and the colour
// view (the same lines painted by ComputeColorView).

#include "reader/Paint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace iw {

struct Program;
struct RunState;

inline constexpr std::string_view kSeekErrorText = "Error showing message with seek.";
inline constexpr std::string_view kNullBytesWarning =
    "This message contains one or more\r\nnull (ascii 0) characters. Please notify\r\nthe sender of "
    "this message that his application\r\nmay have a problem (bug). Thank you!\r\n";

/// The most of a message that is shown, so that a record of any size (a header may declare a
/// million blocks) keeps the window responsive and its memory small: at most kShownBodyBytes of
/// the body are read from the file, and at most kShownLines lines of them shown. A message that
/// goes on beyond them shows kMessageCutNote as its last line; the record stays whole in its
/// file.
inline constexpr int64_t kShownBodyBytes = 8192 * 128; // 1 MiB
inline constexpr size_t kShownLines = 20000;
inline constexpr std::string_view kMessageCutNote =
    "(This message is too long to be shown whole; the rest of it stays in the file.)";

/// The menu commands that choose the view.
/// Presses above this client y fall on the header strip.
inline constexpr int kHeaderStripBottom = 66;

/// Reads the message at MessagePosition of the reading list from the current database and
/// shows it: the header into the current header, the body into the message area, the conference
/// name, the lists brought in step, and the sounds of a message to the user or of a new
/// conference. Without a database file the message area is left empty; without an entry at the
/// position the user is told "Error showing message with seek.". Throws FatalFileError when the
/// file cannot be read.
void ShowMessage(Program& program);

/// Replaces the message area's text with the lines of `body` (the record's body blocks), each
/// followed by CR LF, and sets HasPcbCodes and HasAnsiCodes from them. The first line end is
/// looked for from the body's second byte on; the text ends at the first zero byte, and what
/// follows the last line end is fill and not shown. A body whose text holds no line end but
/// whose bytes hold a zero byte is reported to the user and shown once more with its zero bytes
/// as blanks (a zero byte at its very end as a line end). Only the first kShownLines lines are
/// shown; when more follow, or when `goesOn` says that `body` is the first part of a body
/// whose rest holds further lines, the text ends with the line kMessageCutNote (without a line
/// end after it, so that quoting the whole message, which leaves out the last line, leaves it
/// out).
void RenderBody(Program& program, std::string_view body, bool goesOn = false);

/// Sets the marks of the colour codes of current boards (Ctrl-A, heart, pipe) from the text
/// shown, and starts the colour view at its top: what every new text in the message area needs.
void MarkOtherColorCodes(RunState& run, std::string_view text);

/// In the edit view shows the edit control; in the colour view hides it and asks the window to
/// repaint, which draws ComputeColorView.
void PaintMessageArea(Program& program);

/// What the colour view draws for a client area of `width` by `height`: the layout chosen by
/// the marks (PCBoard codes, else ANSI codes, else the other boards' codes, else plain) over
/// the message area's lines, from the row scrolled to (ColorView.h). Empty in the edit view.
/// Lays the text out afresh; the window keeps a ColorViewCache instead.
Paint ComputeColorView(const Program& program, int width, int height);

/// The conference name-table entry `entry` ("name - number") in at most `columns` characters:
/// whole when it fits; else its name is cut, marked "..", so that " - number" stays whole.
std::string FitConferenceName(std::string_view entry, size_t columns);

/// The header strip for a client `width`: the current header, the position in the list read
/// along and the current conference's name-table entry, whole when it fits the strip, else cut
/// in its name so that its number stays (FitConferenceName).
Paint ComputeHeaderStrip(const Program& program, int width);

/// Command 258 "&Color Text": the colour view.
void ChooseColorView(Program& program);
/// Command 259 "&Edit Box": the edit view.
void ChooseEditView(Program& program);

enum class MouseButton { left, right, other };

/// A mouse button pressed at client `y`: on the header strip the left button chooses the edit
/// view and the right one the colour view; other presses do nothing.
void PressOnClientArea(Program& program, MouseButton button, int y);

} // namespace iw
