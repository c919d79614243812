#include "startup/ui/QtDialogs.h"

#include "program/Program.h"
#include "program/Sounds.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/SoundsDialog.h"
#include "startup/ui/PacketInfoBox.h"
#include "startup/ui/PacketManagerDialog.h"
#include "store/ui/LoadProgressBox.h"
#include "writer/ui/InternetAddressDialog.h"
#include "writer/ui/SendMessageDialog.h"
#include "writer/ui/TaglinesDialog.h"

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

void QtDialogs::showPacketInfo(Program& program)
{
    PacketInfoBox box(program.settings.PacketInfo, parent_);
    box.exec();
}

void QtDialogs::packetManager(Program&, PacketManagerModel& model)
{
    PacketManagerDialog dialog(model, parent_);
    dialog.exec();
    dialog.rethrowFailure();
}

void QtDialogs::taglines(Program& program)
{
    TaglinesDialog dialog(program, parent_);
    dialog.exec();
}

void QtDialogs::sendMessage(Program& program, SendMessageModel& model)
{
    SendMessageDialog dialog(program, model, parent_);
    dialog.exec();
    dialog.rethrowFailure();
}

void QtDialogs::internetAddress(Program& program)
{
    InternetAddressDialog dialog(program, parent_);
    dialog.exec();
}

std::unique_ptr<LoadProgress> QtDialogs::openLoadProgress(Program&)
{
    return std::make_unique<QtLoadProgress>(parent_);
}

} // namespace iw
