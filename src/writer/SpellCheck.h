#pragma once
// The spell checker's word list.

namespace iw {

struct Program;

/// Loads the word list iw.spl of the start-up directory, if there is one.
void LoadWordList(Program& program);

} // namespace iw
