#pragma once
// The tagline file and the choice of the tagline for the next message.

namespace iw {

struct Program;

/// Picks the tagline for the next message by the tagline choice of the settings.
void PickTagline(Program& program);

} // namespace iw
