// Not yet built: loading. This keeps the start-up sequence whole until its real file replaces
// this one.
#include "reader/Navigation.h"
#include "shell/Program.h"

namespace iw {

void LoadCurrentDatabase(Program& program) { program.run.MessageCount = 0; }

} // namespace iw
