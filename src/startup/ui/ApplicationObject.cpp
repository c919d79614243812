#include "startup/ui/ApplicationObject.h"

#include "shell/ui/ProgramPicture.h"
#include "shell/ui/ProgramStyle.h"

#include <QApplication>

namespace iw {

void SetUpApplicationObject()
{
    QApplication::setApplicationName("Inkwagon");
    QApplication::setApplicationVersion(IW_VERSION_TEXT);
    QApplication::setDesktopFileName("inkwagon");
    InstallProgramStyle();
    // Every window and box of the program carries the wagon.
    QApplication::setWindowIcon(ProgramIcon());
    // The window's close ends the program, whatever other windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace iw
