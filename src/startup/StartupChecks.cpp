#include "startup/StartupChecks.h"

#include "accessories/TextViewers.h"
#include "filters/BoardCommands.h"
#include "filters/MailRouter.h"
#include "filters/RecordFilters.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "startup/ControlFile.h"
#include "startup/Directories.h"
#include "startup/PacketManager.h"
#include "startup/Unarchiver.h"
#include "store/DatabaseFiles.h"
#include "store/ReplyExtras.h"
#include "writer/SpellCheck.h"
#include "writer/Taglines.h"

#include <filesystem>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// Moves the file `name` (found without regard to case) from `dir` into the BACKUPS directory,
/// keeping both when BACKUPS already holds one of that name. No file, or no name, moves
/// nothing.
void MoveToBackups(Program& program, const std::string& dir, std::string_view name)
{
    if (!IsPlainFileName(name)) {
        return;
    }
    std::optional<fs::path> file = FindEntry(dir, name);
    std::error_code ec;
    if (!file || !fs::is_regular_file(fs::symlink_status(*file, ec))) {
        return;
    }
    MoveIntoDirectoryKeepingBoth(*file, program.paths.BackupsDir);
}

} // namespace

void StartupChecks(Program& program)
{
    RunState& run = program.run;
    SettingsRecord& settings = program.settings;
    Prompter& prompter = program.ports.prompter;

    // 1-2
    program.ports.window.show();
    CreateDirectories(program);
    RemoveStaleUnpackFolders(program);
    ScanDirectories(program);
    InstallRecordFilters(program);

    // 3. Nothing to read yet.
    if (!run.InboxPresent && !run.PacketsWaiting) {
        program.ports.messageArea.setText(kNoPacketText);
        run.ReadingList = ReadingListKind::all;
        PaintMessageArea(program);
    }

    // 4. An unpacked packet and new packets: the user may put the old one aside.
    // Not asked (Setup System), the answer is Yes: the packets found are to be opened.
    if (run.InboxPresent && run.PacketsWaiting &&
        (!program.options.OpenQwk.ask ||
         prompter.message(kMoveInboxQuestion, kCaption, Buttons::yes_no) == Answer::yes)) {
        MoveToBackups(program, program.paths.WorkDir, "messages.dat");
        MoveToBackups(program, program.paths.WorkDir, "control.dat");
        ScanDirectories(program);
    }

    // 5. Packets wait and none is unpacked: offer them. A packet that could not be unpacked has
    // been reported, and start-up goes on as if none had been chosen.
    bool packetOpened = false;
    if (run.PacketsWaiting && !run.InboxPresent) {
        std::optional<fs::path> packet = RunPacketManager(program);
        if (packet && RunUnarchiver(program, *packet)) {
            packetOpened = true;
            ClearMessageLists(program);
            DatabaseRef::Inbox().storeInto(settings);
            ScanDirectories(program);
        }
    }

    // 6. Still no INBOX: the tutorial folder, when there is one.
    if (!run.InboxPresent) {
        DatabaseRef::Folder(kTutorialFolder).storeInto(settings);
        LoadCurrentDatabase(program);
        if (run.MessageCount > 0) {
            ShowMessage(program);
        }
    }

    // 7-9
    program.ports.window.redraw();
    FillDatabaseList(program);
    ReadScreenNames(program); // the welcome screen may be one the control file names
    ShowWelcome(program);

    // 10-14
    if (run.InboxPresent) {
        ReadPacketControl(program);
        if (packetOpened) {
            RouteOpenedPacket(program);
        }
    }
    LoadDictionary(program);
    LoadSystemDictionary(program);
    if (run.InboxPresent) {
        ShowPacketInfo(program);
    }
    if (run.InboxPresent && run.MessageCount > 0) {
        ShowMessage(program);
    }
    PickTagline(program);

    // 15
    AboutModel about;
    program.ports.dialogs.run(program, about);

    // 16-17. Only this board's reply packet and OUTBOX are moved, named as sending and exit name
    // them: from the control file read in step 10, else from the packet id kept.
    const BbsIdReading board = CurrentBbsId(program);
    // Not asked (Setup System), the answer is No: the reply packet found is kept.
    if (run.ReplyPacketWaiting && program.options.KeepRep.ask &&
        prompter.message(kMoveReplyPacketQuestion, kCaption, Buttons::yes_no) == Answer::yes &&
        board.usable()) {
        MoveToBackups(program, program.paths.RepDir, board.id->ReplyPacketName());
    }
    if (run.OutboxPresent &&
        prompter.message(kMoveOutboxQuestion, kCaption, Buttons::yes_no) == Answer::yes && board.usable()) {
        MoveToBackups(program, program.paths.WorkDir, board.id->ReplyFileName());
        MoveToBackups(program, program.paths.WorkDir, SideFileName(board.id->ReplyFileName()));
        MoveToBackups(program, program.paths.WorkDir, kToDoorFile); // the requests went with it
    }
}

} // namespace iw
