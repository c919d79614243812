/*
 * Runs each set-up dialog by building its model and handing it to the dialogs port, then redraws
 * what the new settings affect.
 */
#include "shell/SetupCommands.h"

#include "program/Program.h"
#include "reader/MessageView.h"
#include "shell/SetupColors.h"
#include "shell/SetupPaths.h"
#include "shell/SetupSystem.h"

namespace iw {

void SetupPaths(Program& program)
{
    SetupPathsModel model(program);
    program.ports.dialogs.run(program, model);
}

void SetupSystem(Program& program)
{
    SetupSystemModel model(program);
    program.ports.dialogs.run(program, model);
    program.ports.window.redraw();
}

void SetupColors(Program& program)
{
    SetupColorsModel model(program);
    program.ports.dialogs.run(program, model);
    // How the dialog was closed is not looked at, so the message is shown again after OK and Esc
    // alike.
    if (program.run.MessageCount > 0) {
        ShowMessage(program);
    }
}

} // namespace iw
