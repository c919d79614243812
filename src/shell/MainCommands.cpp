/*
 * Carries out small main-window commands through the ports of the given Program; AskToExit only
 * returns the answer and leaves closing to the caller.
 */
#include "shell/MainCommands.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "shell/HelpPages.h"
#include "shell/SoundsSetup.h"

namespace iw {

bool AskToExit(Program& program)
{
    PlaySoundFile(program, "flame2.wav");
    return program.ports.prompter.askOkCancel(kExitQuestion);
}

void ShowAbout(Program& program)
{
    AboutModel about;
    program.ports.dialogs.run(program, about);
}

void SetupSounds(Program& program)
{
    SoundsSetup setup(program); // plays the dialog's sound
    program.ports.dialogs.run(program, setup);
}

void ShowHelpIndex(Program& program)
{
    PlaySoundFile(program, "kaboom.wav");
    ShowHelpLines(program, kHelpIndexLines);
}

void OpenWriteHelp(Program& program)
{
    const std::optional<std::filesystem::path> index =
        FindHelpIndex(program.installed.helpDir, SourceHelpDir());
    // The list is built again from the same two directories that were searched, so the message
    // names the places really tried.
    if (!index) {
        program.ports.prompter.tell(
            HelpPagesMissingText(HelpDirCandidates(program.installed.helpDir, SourceHelpDir())));
        return;
    }
    ProgramRequest request;
    request.arguments = { "xdg-open", index->string() };
    // This tells only whether xdg-open was started; a browser that fails afterwards goes unnoticed
    // here.
    if (!program.ports.runner.start(request).started()) {
        program.ports.prompter.tell(kWriteFailed);
    }
}

} // namespace iw
