#pragma once
// The Delete button: the message shown leaves its database, and the next one is shown.

namespace iw {

struct Program;

/// After the user agrees, removes the message shown from the current database (RewriteWithout),
/// reloads the database and shows the message at the position then current.
/// Throws FatalFileError (with the database as it was).
void DeleteShownMessage(Program& program);

} // namespace iw
