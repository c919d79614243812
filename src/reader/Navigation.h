#pragma once
// Loading the current database into the lists and moving through them.

namespace iw {

struct Program;

/// Loads the current database (settings DatabaseKind and DatabaseFile) into the message lists,
/// builds the personal and to-ALL lists and chooses the reading list.
void LoadCurrentDatabase(Program& program);

} // namespace iw
