/*
 * Passes the help lines on to the program's prompter to show.
 */
#include "shell/HelpBox.h"

#include "shell/Program.h"

namespace iw {

void ShowHelpLines(Program& program, const HelpLines& lines)
{
    program.ports.prompter.showHelpLines(lines);
}

} // namespace iw
