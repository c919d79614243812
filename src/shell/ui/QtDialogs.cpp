/*
 * Runs each dialog modally on the stack, so that a call returns once the user has closed it.
 */
#include "shell/ui/QtDialogs.h"

#include "shell/Sounds.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/SoundsDialog.h"

namespace iw {

void QtDialogs::showAbout(Program& program)
{
    PlaySoundFile(program, kAboutSound);
    AboutBox box(parent_);
    box.exec();
}

void QtDialogs::setupSounds(Program& program)
{
    SoundsDialog dialog(program, parent_);
    dialog.exec();
}

} // namespace iw
