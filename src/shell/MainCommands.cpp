#include "shell/MainCommands.h"

#include "shell/HelpBox.h"
#include "shell/Program.h"
#include "shell/Sounds.h"

namespace iw {

bool AskToExit(Program& program)
{
    PlaySoundFile(program, "flame2.wav");
    return program.ports.prompter.askOkCancel(kExitQuestion);
}

void ShowHelpIndex(Program& program)
{
    PlaySoundFile(program, "kaboom.wav");
    ShowHelpLines(program, kHelpIndexLines);
}

} // namespace iw
