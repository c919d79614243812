// Not yet built: loading, the message view and navigation. These keep the start-up sequence
// whole until their real files replace this one.
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "shell/Program.h"

namespace iw {

void LoadCurrentDatabase(Program& program) { program.run.MessageCount = 0; }
void ShowMessage(Program&) {}
void PaintMessageArea(Program& program) { program.ports.window.redraw(); }

} // namespace iw
