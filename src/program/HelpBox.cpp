/*
 * Hands a dialog's help lines unchanged to the prompter port, which shows them.
 */
#include "program/HelpBox.h"

#include "program/Program.h"

namespace iw {

void ShowHelpLines(Program& program, const HelpLines& lines)
{
    program.ports.prompter.showHelpLines(lines);
}

} // namespace iw
