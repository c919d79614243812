#pragma once
// Showing the message at the current position, with its header strip and coloured body.

namespace iw {

struct Program;

/// Reads the message at MessagePosition of the reading list from its file and shows it.
void ShowMessage(Program& program);

/// Repaints the message area from its text (colour view or edit view).
void PaintMessageArea(Program& program);

} // namespace iw
