/*
 * Binds the menu commands and the buttons of the main window to the operations that carry them
 * out. Each entry pairs a source and a number with a name and either a function to run, a window
 * step or a mark that the operation is not built yet. The small constexpr helpers above the table
 * write the last two kinds, and the Run and RunWithNumber templates wrap ordinary operations for
 * the function field. Everything is constant data, handed out by MainCommandTable(), so adding a
 * command means adding an entry here together with the header that declares its operation.
 */
#include "startup/CommandTable.h"

#include "accessories/Bulletins.h"
#include "accessories/CharacterPicker.h"
#include "accessories/PhoneList.h"
#include "accessories/Printing.h"
#include "accessories/RunPrograms.h"
#include "accessories/TextViewers.h"
#include "filters/Conferences.h"
#include "filters/MailRouter.h"
#include "filters/TwitFilter.h"
#include "program/CommandIds.h"
#include "reader/ColorView.h"
#include "reader/DatabaseManager.h"
#include "reader/DeleteMessage.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "reader/SearchDialogs.h"
#include "reader/Threads.h"
#include "shell/MainCommands.h"
#include "shell/SetupCommands.h"
#include "startup/ControlFile.h"
#include "startup/ReplyPacket.h"
#include "startup/Unarchiver.h"
#include "writer/Forward.h"
#include "writer/ReplyEditor.h"
#include "writer/SendMessage.h"
#include "writer/SpellCheck.h"
#include "writer/TaglineStealing.h"
#include "writer/Taglines.h"
#include "writer/Vote.h"

#include <array>

namespace iw {

namespace {

/// The Exit button: the window closes when the user agrees.
CommandOutcome ExitAfterAsking(Program& program, int /*number*/)
{
    // AskToExit() only answers yes or no, so this adapter turns the answer into an outcome: a yes
    // becomes close_window and a no leaves the window open. It has the form the table's function
    // field takes, with the command number as second argument, and therefore stands in the table
    // without a Run wrapper.
    return AskToExit(program) ? CommandOutcome::close_window : CommandOutcome::stay;
}

// Short names for the two sources, so that the table rows stay readable. The source is part of
// each entry because the menu and the buttons have separate sets of numbers: command::Exit and
// control::Exit are two bindings with different behaviour.
constexpr CommandSource M = CommandSource::menu;
constexpr CommandSource C = CommandSource::control;

/// A window step alone.
constexpr CommandBinding Window(int number, std::string_view name, WindowStep step)
{
    // The function field is null, so the step is all that such an entry carries; the name is
    // descriptive text here, not the name of an operation. Exit and the five editing commands from
    // Undo to Select All are made this way.
    return { M, number, name, nullptr, step };
}

/// A command whose operation is not built yet: shown greyed.
constexpr CommandBinding NotBuilt(CommandSource source, int number)
{
    // kNotBuiltYet takes the place of the name, and the function and step keep their defaults. To
    // finish such a command, replace its NotBuilt line with a full CommandBinding; the first and
    // last conference and the first and last database still use it.
    return { source, number, kNotBuiltYet };
}

// The array's length and element type are deduced from the entries, so each one must be a
// CommandBinding and no count needs updating. RunWithNumber serves operations shared by several
// commands: OpenListDropDown stands behind three list boxes and RunAccessory behind seven
// programs, and the number is what tells them apart. Those seven also give AccessoryMissing as the
// fifth field, which is why WindowStep::none is written out before it. Some operations are bound
// twice, such as OpenPhoneList to both the menu's phone list and the Dial button, so a change to
// one affects both ways in.
constexpr std::array kTable {
    // File
    CommandBinding { M, command::OpenQwk, "OpenPacket", Run<OpenPacket> },
    CommandBinding { M, command::SaveRep, "SaveReplyPacket", Run<SaveReplyPacket> },
    CommandBinding { M, command::ImportAscii, "ImportText", Run<ImportText> },
    CommandBinding { M, command::ExportAscii, "ExportText", Run<ExportText> },
    CommandBinding { M, command::PrintBuffer, "PrintBuffer", Run<PrintBuffer> },
    Window(command::Exit, "close the window (the exit steps)", WindowStep::close),
    // Edit
    Window(command::Undo, "undo", WindowStep::undo),
    Window(command::Cut, "cut", WindowStep::cut),
    Window(command::Copy, "copy", WindowStep::copy),
    Window(command::Paste, "paste", WindowStep::paste),
    Window(command::SelectAll, "select all", WindowStep::select_all),
    CommandBinding { M, command::WrapParagraph, "WrapParagraph", Run<WrapParagraph> },
    // View
    CommandBinding { M, command::Welcome, "ShowWelcome", Run<ShowWelcome> },
    CommandBinding { M, command::Bulletins, "ViewBulletins", Run<ViewBulletins> },
    CommandBinding { M, command::NewFiles, "ShowNewFiles", Run<ShowNewFiles> },
    CommandBinding { M, command::Goodbye, "ShowGoodbye", Run<ShowGoodbye> },
    CommandBinding { M, command::PacketInfo, "ShowPacketInfo", Run<ShowPacketInfo> },
    CommandBinding { M, command::CharacterPicker, "OpenCharacterPicker", Run<OpenCharacterPicker> },
    CommandBinding { M, command::PhoneList, "OpenPhoneList", Run<OpenPhoneList> },
    CommandBinding { M, command::ColorText, "ChooseColorView", Run<ChooseColorView> },
    CommandBinding { M, command::EditBox, "ChooseEditView", Run<ChooseEditView> },
    CommandBinding { M, command::WrapLines, "ToggleLineWrap", Run<ToggleLineWrap> },
    CommandBinding { M, command::ZoomIn, "ZoomViewIn", Run<ZoomViewIn> },
    CommandBinding { M, command::ZoomOut, "ZoomViewOut", Run<ZoomViewOut> },
    CommandBinding { M, command::NormalSize, "ZoomViewNormal", Run<ZoomViewNormal> },
    // Messages
    CommandBinding { M, command::Personal, "ReadPersonalMessages", Run<ReadPersonalMessages> },
    CommandBinding { M, command::All, "ReadMessagesToAll", Run<ReadMessagesToAll> },
    CommandBinding { M, command::Other, "ReadAllMessages", Run<ReadAllMessages> },
    CommandBinding { M, command::SearchQuery, "OpenSearchQuery", Run<OpenSearchQuery> },
    CommandBinding { M, command::SearchResults, "OpenSearchResults", Run<OpenSearchResults> },
    CommandBinding { M, command::Forward, "ForwardMessage", Run<ForwardMessage> },
    CommandBinding { M, command::Internet, "OpenInternetAddress", Run<OpenInternetAddress> },
    CommandBinding { M, command::Vote, "VoteOnMessage", Run<VoteOnMessage> },
    CommandBinding { M, command::FirstMessage, "ShowFirstMessage", Run<ShowFirstMessage> },
    CommandBinding { M, command::LastMessage, "ShowLastMessage", Run<ShowLastMessage> },
    CommandBinding { M, command::MessageListBox, "OpenListDropDown", RunWithNumber<OpenListDropDown> },
    CommandBinding { M, command::NextInThread, "ShowNextInThread", Run<ShowNextInThread> },
    CommandBinding { M, command::UpToParent, "ShowParentMessage", Run<ShowParentMessage> },
    CommandBinding { M, command::ThreadChooser, "ChooseInThread", Run<ChooseInThread> },
    // Conferences
    CommandBinding { M, command::Route, "OpenMailRouter", Run<OpenMailRouter> },
    CommandBinding { M, command::SelectConferences, "OpenConferenceSelection", Run<OpenConferenceSelection> },
    NotBuilt(M, command::FirstConference),
    NotBuilt(M, command::LastConference),
    CommandBinding { M, command::ConferenceListBox, "OpenListDropDown", RunWithNumber<OpenListDropDown> },
    // Database
    CommandBinding { M, command::DatabaseManager, "DatabaseManager", Run<DatabaseManager> },
    CommandBinding { M, command::Pack, "PackDialog", Run<PackDialog> },
    NotBuilt(M, command::FirstDatabase),
    NotBuilt(M, command::LastDatabase),
    CommandBinding { M, command::DatabaseListBox, "OpenListDropDown", RunWithNumber<OpenListDropDown> },
    // Setup
    CommandBinding { M, command::SetupPaths, "SetupPaths", Run<SetupPaths> },
    CommandBinding { M, command::SetupSystem, "SetupSystem", Run<SetupSystem> },
    CommandBinding { M, command::SetupSounds, "SetupSounds", Run<SetupSounds> },
    CommandBinding { M, command::SetupTaglines, "OpenTaglinesDialog", Run<OpenTaglinesDialog> },
    CommandBinding { M, command::SetupTwits, "SetupTwits", Run<SetupTwits> },
    CommandBinding { M, command::SetupSpelling, "OpenSpellDialog", Run<OpenSpellDialog> },
    CommandBinding { M, command::SetupColors, "SetupColors", Run<SetupColors> },
    // Run
    CommandBinding { M, command::RunCalendar, "RunAccessory", RunWithNumber<RunAccessory>, WindowStep::none,
                     AccessoryMissing },
    CommandBinding { M, command::RunFileManager, "RunAccessory", RunWithNumber<RunAccessory>,
                     WindowStep::none, AccessoryMissing },
    CommandBinding { M, command::RunProgramManager, "RunAccessory", RunWithNumber<RunAccessory>,
                     WindowStep::none, AccessoryMissing },
    CommandBinding { M, command::RunNotepad, "RunAccessory", RunWithNumber<RunAccessory>, WindowStep::none,
                     AccessoryMissing },
    CommandBinding { M, command::RunCalculator, "RunAccessory", RunWithNumber<RunAccessory>, WindowStep::none,
                     AccessoryMissing },
    CommandBinding { M, command::RunTaskManager, "RunAccessory", RunWithNumber<RunAccessory>,
                     WindowStep::none, AccessoryMissing },
    CommandBinding { M, command::RunControlPanel, "RunAccessory", RunWithNumber<RunAccessory>,
                     WindowStep::none, AccessoryMissing },
    CommandBinding { M, command::UserTelecom, "RunUserTelecom", Run<RunUserTelecom> },
    CommandBinding { M, command::UserEditor, "RunUserEditor", Run<RunUserEditor> },
    // Help
    CommandBinding { M, command::HelpIndex, "ShowHelpIndex", Run<ShowHelpIndex> },
    CommandBinding { M, command::WriteHelp, "OpenWriteHelp", Run<OpenWriteHelp> },
    CommandBinding { M, command::About, "ShowAbout", Run<ShowAbout> },

    // The button bar and the three list-choice buttons
    CommandBinding { C, control::Next, "ShowNextMessage", Run<ShowNextMessage> },
    CommandBinding { C, control::Last, "ShowPreviousMessage", Run<ShowPreviousMessage> },
    CommandBinding { C, control::Reply, "QuoteReply", Run<QuoteReply> },
    CommandBinding { C, control::New, "NewMessage", Run<NewMessage> },
    CommandBinding { C, control::Send, "SendToOutbox", Run<SendToOutbox> },
    CommandBinding { C, control::Trash, "DeleteShownMessage", Run<DeleteShownMessage> },
    CommandBinding { C, control::Dial, "OpenPhoneList", Run<OpenPhoneList> },
    CommandBinding { C, control::Spell, "CheckSpelling", Run<CheckSpelling> },
    CommandBinding { C, control::Steal, "StealMarkedText", Run<StealMarkedText> },
    CommandBinding { C, control::Results, "OpenSearchResults", Run<OpenSearchResults> },
    CommandBinding { C, control::Exit, "AskToExit", ExitAfterAsking },
    CommandBinding { C, control::Database, "DatabaseManager", Run<DatabaseManager> },
    CommandBinding { C, control::Query, "OpenSearchQuery", Run<OpenSearchQuery> },
    CommandBinding { C, control::Personal, "ReadPersonalMessages", Run<ReadPersonalMessages> },
    CommandBinding { C, control::All, "ReadMessagesToAll", Run<ReadMessagesToAll> },
    CommandBinding { C, control::Other, "ReadAllMessages", Run<ReadAllMessages> },
};

} // namespace

// The only way to the table from outside, since kTable is local to this source file. kTable has
// static storage and is built at compile time, so it exists for the whole run and the call does
// not depend on the start-up order of other objects.
CommandTable MainCommandTable()
{
    return kTable;
}

} // namespace iw
