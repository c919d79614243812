#pragma once
// The Setup menu's commands for the dialogs of the shell: Paths (701), System (702) and
// Colors (707).

namespace iw {

struct Program;

/// Command 701: the Setup Paths dialog.
void SetupPaths(Program& program);
/// Command 702: the Setup System dialog; afterwards the main window is drawn again, with the
/// button bar and the lists where the options now put them.
void SetupSystem(Program& program);
/// Command 707: the Setup Colors dialog; afterwards, if the current database holds messages,
/// the current message is shown again in the colours now in use.
void SetupColors(Program& program);

} // namespace iw
