#pragma once
// The help box: five lines of text that a dialog supplies, and a way on to the program's help.

#include "platform/Prompter.h"

namespace iw {

struct Program;

/// Opens the help box "Inkwagon Help" modally with the five lines (an empty text gives an
/// empty line).
void ShowHelpLines(Program& program, const HelpLines& lines);

} // namespace iw
