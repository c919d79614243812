#pragma once
// The play operation behind every sound of the program.

#include <string_view>

namespace iw {

struct Program;

/// Starts playing the sound file `fileName` (a name without directory) and returns at once.
/// The name is looked up, without regard to case, first in the start-up directory, so that the
/// user can replace any sound, then among the program's installed sounds. A name that is not
/// found, or that holds a directory part, plays nothing; a sound that cannot be played is
/// skipped without a word.
void PlaySoundFile(Program& program, std::string_view fileName);

} // namespace iw
