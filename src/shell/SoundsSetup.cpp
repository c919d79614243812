/*
 * Fills a sorted list with the fixed event names and keeps the text of the entry chosen. The list
 * must be filled before the first selection, which reads its entry from it.
 */
#include "shell/SoundsSetup.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

namespace iw {

HelpLines SoundsHelpLines()
{
    return {
        "",
        "This dialog lets you have a little fun by associating .wav sound files",
        "with any of the dialogs and events in Inkwagon.",
        "You can selectively turn individual sounds on and off with the checkbox.",
        "",
    };
}

SoundsSetup::SoundsSetup(Program& program) : program_(program)
{
    PlaySoundFile(program_, kSoundsOpeningSound);
    for (std::string_view event : kSoundEvents) {
        events_.addSorted(std::string(event));
    }
    // Index 0 is the entry that sorts first, not the first one in kSoundEvents.
    select(0);
}

void SoundsSetup::select(int index)
{
    // An index outside the list leaves both the selection and its text as they were.
    if (index < 0 || index >= events_.size()) {
        return;
    }
    events_.select(index);
    selectedText_ = events_.at(index).substr(0, kSoundEventTextLimit);
}

void SoundsSetup::defaults()
{
    // The sound table is fixed, so there is nothing to reset whatever the answer.
    (void)program_.ports.prompter.askYesNo(kSoundsDefaultsQuestion);
}

void SoundsSetup::help()
{
    ShowHelpLines(program_, SoundsHelpLines());
}

} // namespace iw
