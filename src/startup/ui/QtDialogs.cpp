/*
 * Turns a dialog model into a modal widget on screen. A constant table pairs dialog kinds with
 * factory functions; run() finds the row for the model's kind, lets its factory build the widget
 * over the main window, blocks in the modal loop and destroys the widget on the way out. Nothing
 * is returned, so whatever the caller learns from the dialog it must read from the model it still
 * holds. A load's progress box goes another way, without a table row: the caller receives the
 * object and owns it.
 */
#include "startup/ui/QtDialogs.h"
#include "accessories/CharacterPicker.h"
#include "accessories/PhoneList.h"
#include "accessories/Printing.h"
#include "accessories/ui/CharacterPickerDialog.h"
#include "accessories/ui/PhoneListDialog.h"
#include "accessories/ui/PrintMessageDialog.h"

#include "accessories/ui/BulletinsDialog.h"
#include "filters/ui/ConferencesDialog.h"
#include "filters/ui/RouterDialog.h"
#include "filters/ui/TwitsDialog.h"
#include "program/Program.h"
#include "program/RecordFilter.h"
#include "program/Sounds.h"
#include "reader/ui/DatabaseManagerDialog.h"
#include "reader/ui/SearchQueryDialog.h"
#include "reader/ui/SearchResultsDialog.h"
#include "reader/ui/ThreadChooserDialog.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/SetupColorsDialog.h"
#include "shell/ui/SetupPathsDialog.h"
#include "shell/ui/SetupSystemDialog.h"
#include "shell/ui/SoundsDialog.h"
#include "startup/PacketManager.h"
#include "startup/ui/PacketInfoBox.h"
#include "startup/ui/PacketManagerDialog.h"
#include "store/ui/LoadProgressBox.h"
#include "store/ui/PackRepairDialog.h"
#include "writer/SendMessage.h"
#include "writer/Taglines.h"
#include "writer/ui/InternetAddressDialog.h"
#include "writer/ui/SendMessageDialog.h"
#include "writer/ui/SpellDialog.h"
#include "writer/ui/StealTagDialog.h"
#include "writer/ui/TaglinesDialog.h"

#include <stdexcept>

namespace iw {

namespace {

/// The row of a widget whose constructor takes the program, its model and the parent.
template <typename Widget, typename Model>
std::unique_ptr<GuardedDialog> Make(Program& program, DialogModel& model, QWidget* parent)
{
    // The cast is unchecked, so a row must name the class whose kind() gives that row's kind; a
    // wrong pairing would compile and be undefined behaviour at run time. Model has to be spelled
    // out in the table because it cannot be deduced from the base reference.
    return std::make_unique<Widget>(program, static_cast<Model&>(model), parent);
}

std::unique_ptr<GuardedDialog> MakeAbout(Program& program, DialogModel&, QWidget* parent)
{
    // The sound is asked for in the factory, so it goes with each making of the box and comes
    // before its construction; the model is not used.
    PlaySoundFile(program, kAboutSound);
    return std::make_unique<AboutBox>(parent);
}

std::unique_ptr<GuardedDialog> MakePacketInfo(Program& program, DialogModel&, QWidget* parent)
{
    return std::make_unique<PacketInfoBox>(program.settings.PacketInfo, parent, LeftOutText(program));
}

// A new dialog kind needs a row here, or run() throws for it. The first row of a kind wins, so a
// second one would never be reached.
constexpr DialogRow kDialogTable[] = {
    { DialogKind::about, MakeAbout },
    { DialogKind::setup_sounds, Make<SoundsDialog, SoundsSetup> },
    { DialogKind::packet_info, MakePacketInfo },
    { DialogKind::taglines, Make<TaglinesDialog, TaglinesSetup> },
    { DialogKind::packet_manager, Make<PacketManagerDialog, PacketManagerModel> },
    { DialogKind::send_message, Make<SendMessageDialog, SendMessageModel> },
    { DialogKind::internet_address, Make<InternetAddressDialog, InternetAddressForm> },
    { DialogKind::phone_list, Make<PhoneListDialog, PhoneListModel> },
    { DialogKind::character_picker, Make<CharacterPickerDialog, CharacterPickerModel> },
    { DialogKind::print_message, Make<PrintMessageDialog, PrintMessageModel> },
    { DialogKind::search_query, Make<SearchQueryDialog, SearchQueryModel> },
    { DialogKind::search_results, Make<SearchResultsDialog, SearchResultsModel> },
    { DialogKind::steal_tagline, Make<StealTagDialog, StealTagModel> },
    { DialogKind::spell, Make<SpellDialog, SpellModel> },
    { DialogKind::bulletins, Make<BulletinsDialog, BulletinsModel> },
    { DialogKind::pack_repair, Make<PackRepairDialog, PackRepairModel> },
    { DialogKind::database_manager, Make<DatabaseManagerDialog, DatabaseManagerModel> },
    { DialogKind::setup_paths, Make<SetupPathsDialog, SetupPathsModel> },
    { DialogKind::setup_system, Make<SetupSystemDialog, SetupSystemModel> },
    { DialogKind::setup_colors, Make<SetupColorsDialog, SetupColorsModel> },
    { DialogKind::thread_chooser, Make<ThreadChooserDialog, ThreadChooserModel> },
    { DialogKind::twits, Make<TwitsDialog, TwitsSetup> },
    { DialogKind::conferences, Make<ConferencesDialog, ConferencesSetup> },
    { DialogKind::mail_router, Make<RouterDialog, RouterSetup> },
};

} // namespace

std::span<const DialogRow> DialogTable()
{
    return kDialogTable;
}

void QtDialogs::run(Program& program, DialogModel& model)
{
    for (const DialogRow& row : kDialogTable) {
        if (row.kind == model.kind()) {
            // Owning the widget here destroys it on both ways out, the normal return and an
            // exception from runModal(). parent_ is a QPointer, so it reads as null once the main
            // window is gone, and the widget is then made without a parent.
            const std::unique_ptr<GuardedDialog> dialog = row.make(program, model, parent_);
            dialog->runModal();
            return;
        }
    }
    throw std::logic_error("no dialog for this model");
}

std::unique_ptr<LoadProgress> QtDialogs::openLoadProgress(Program&)
{
    return std::make_unique<QtLoadProgress>(parent_);
}

} // namespace iw
