#pragma once
// The packet's text files shown in the message area.

namespace iw {

struct Program;

/// The Welcome command: shows the packet's welcome file from the WORK directory, if any.
void ShowWelcome(Program& program);

} // namespace iw
