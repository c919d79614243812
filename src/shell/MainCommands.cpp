#include "shell/MainCommands.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

namespace iw {

bool AskToExit(Program& program)
{
    PlaySoundFile(program, "flame2.wav");
    return program.ports.prompter.askOkCancel(kExitQuestion);
}

void ShowAbout(Program& program)
{
    program.ports.dialogs.showAbout(program);
}

void SetupSounds(Program& program)
{
    program.ports.dialogs.setupSounds(program);
}

void ShowHelpIndex(Program& program)
{
    PlaySoundFile(program, "kaboom.wav");
    ShowHelpLines(program, kHelpIndexLines);
}

} // namespace iw
