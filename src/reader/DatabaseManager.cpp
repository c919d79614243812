/*
 * Runs the folder dialog and the pack dialog, and brings the main window back in line with the
 * databases afterwards. A folder name stands for a file through DatabaseFileName, so names clash
 * when their files do, even if the names differ. Creating, renaming and deleting touch the
 * dialog's own list, the file on disk and the main window's database list. The model shows no
 * message itself: it leaves flags, which are read once the dialog has closed.
 */
#include "reader/DatabaseManager.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/DatabaseRef.h"
#include "program/HelpBox.h"
#include "program/MessageLists.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/Loading.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"
#include "store/OutboxWriter.h"
#include "store/PackRepair.h"
#include "store/Text.h"

#include <optional>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The typed name, at most kFolderNameLimit characters; none for Cancel or a text of blanks.
std::optional<std::string> AskFolderName(Program& program, std::string_view initial)
{
    std::optional<std::string> typed = program.ports.prompter.input(kCaption, kNewFolderPrompt, initial);
    if (!typed) {
        return std::nullopt;
    }
    // The cut comes before the test for blanks, so 255 blanks followed by a letter count as no
    // name.
    typed->resize(std::min(typed->size(), kFolderNameLimit));
    if (TrimRight(*typed).find_first_not_of(' ') == std::string::npos) {
        return std::nullopt;
    }
    return typed;
}

// Takes the file name, not the folder name. The kind is tested as well, so a current database of
// another kind does not match.
bool IsCurrentFolder(const Program& program, std::string_view fileName)
{
    return program.settings.DatabaseKind == DatabaseType::folder &&
           CompareNoCase(program.settings.DatabaseFile, fileName) == 0;
}

/// What the user is told when a rename could not be carried out.
std::string RenameFailure(std::string_view oldName, const FatalFileError& error)
{
    return "The folder " + TrimRight(oldName) + " could not be renamed:\r\n" + error.report() +
           "\r\nThe folder is kept as it was.";
}

} // namespace

HelpLines DatabaseManagerHelpLines()
{
    return {
        "Use Add to apend the current message to the selected database.",
        "The controls on the right let you create new, rename, or delete",
        "the database files themselves. Use delete with caution.",
        "Use open to switch to an existing database and view messages.",
        "For the present, do not use odd characters in first 8 letters.",
    };
}

DatabaseManagerModel::DatabaseManagerModel(Program& program) : program_(program)
{
    ListDatabases(program_, folders_);
    const int32_t index = program_.run.DatabaseListIndex;
    // The index was kept from an earlier list, which may have been longer; one out of range is
    // ignored.
    if (index >= 0 && index < folders_.size()) {
        folders_.select(index);
    }
}

// Looks on disk first, then through the list, since a listed folder may have no file there.
// `except` spares a list entry only, not its file on disk, so renameFolder compares the old and
// new files itself beforehand. With -1 no entry is spared.
bool DatabaseManagerModel::fileNameTaken(std::string_view name, int except)
{
    const std::string file = DatabaseFileName(name);
    bool taken = FindEntry(program_.startupDir(), file).has_value();
    for (int i = 0; i < folders_.size() && !taken; ++i) {
        taken = i != except && CompareNoCase(DatabaseFileName(folders_.at(i)), file) == 0;
    }
    if (taken) {
        program_.ports.prompter.tell(kFolderNameTaken);
    }
    return taken;
}

void DatabaseManagerModel::addToDatabaseList(const std::string& name)
{
    program_.lists.DatabaseList.addSorted(name); // the list's selection moves with its entry
}

void DatabaseManagerModel::removeFromDatabaseList(std::string_view name)
{
    StringList& list = program_.lists.DatabaseList;
    for (int i = 0; i < list.size(); ++i) {
        if (CompareNoCase(TrimRight(list.at(i)), TrimRight(name)) == 0) {
            const int selected = list.selected();
            list.removeAt(i);
            // Entries behind the removed one move up: with entry 2 removed, a selection of 5
            // becomes 4 and one of 1 stays. If the selected entry itself goes, no other is chosen
            // here.
            if (selected >= 0 && selected != i) {
                list.select(selected > i ? selected - 1 : selected);
            }
            return;
        }
    }
}

void DatabaseManagerModel::newFolder()
{
    const std::optional<std::string> name = AskFolderName(program_, "");
    if (!name || fileNameTaken(*name, -1)) {
        return;
    }
    folders_.select(folders_.addSorted(*name));
    CreateDatabase(program_, DatabaseFileName(*name), *name);
    addToDatabaseList(*name);
}

void DatabaseManagerModel::openFolder()
{
    const int index = folders_.selected();
    if (folders_.empty() || index < 0) {
        return;
    }
    const std::string name(folders_.at(index));
    StringList& list = program_.lists.DatabaseList;
    list.select(list.find(name));
    program_.run.DatabaseListIndex = index;

    // The settings must name the folder before the load, which works on the current database.
    // Clearing first puts the position back to 1 and the count to 0, so nothing of the previous
    // database stays behind.
    DatabaseRef::Folder(name).storeInto(program_.settings);
    ClearMessageLists(program_);
    program_.ports.messageArea.setText("");
    LoadCurrentDatabase(program_);
    if (program_.run.MessageCount == 0) {
        program_.ports.prompter.tell(kNoMessagesYet);
    }
    opened_ = true;
    // An earlier deletion no longer matters once another folder is open.
    currentDeleted_ = false;
}

// Works in the order copy, retire the old file, then change settings and lists. A failure in the
// file work returns before the settings or lists are touched, so they still name the old folder.
void DatabaseManagerModel::renameFolder()
{
    const int index = folders_.selected();
    if (index < 0) {
        program_.ports.prompter.tell(kNoFoldersToRename);
        return;
    }
    const std::string oldName(folders_.at(index));
    const std::optional<std::string> newName = AskFolderName(program_, TrimRight(oldName));
    if (!newName) {
        return;
    }
    // A name whose file is the old folder's own is taken too: the copy would empty the file it
    // reads from.
    if (CompareNoCase(DatabaseFileName(*newName), DatabaseFileName(oldName)) == 0) {
        program_.ports.prompter.tell(kFolderNameTaken);
        return;
    }
    if (fileNameTaken(*newName, index)) {
        return;
    }
    try {
        // The old file is retired only after a reported copy; with any other outcome it is left
        // alone.
        if (CopyDatabase(program_, oldName, *newName) == CopyOutcome::copied) {
            const std::optional<fs::path> old = DatabaseRef::Folder(oldName).find(program_);
            if (old) {
                RetireDatabaseFile(*old);
            }
        }
    } catch (const FatalFileError& error) {
        const std::optional<fs::path> copy = DatabaseRef::Folder(*newName).find(program_);
        const std::optional<fs::path> old = DatabaseRef::Folder(oldName).find(program_);
        // Both files are looked up again, because the failure may have come before or after the
        // copy was made. The copy is removed only while the old file is still found; otherwise it
        // could be the only one left.
        if (copy && old) {
            std::error_code ec;
            fs::remove(*copy, ec); // a copy the old folder still stands beside
        }
        program_.ports.prompter.tell(RenameFailure(oldName, error));
        return;
    }
    const std::string oldFile = DatabaseFileName(oldName);
    // Kept in a variable because storing the new name in the settings below would make a later
    // comparison with the old file fail.
    const bool current = IsCurrentFolder(program_, oldFile);
    if (current) {
        // The records keep their offsets, so the loaded lists stay right for the new file.
        const DatabaseRef renamed = DatabaseRef::Folder(*newName);
        renamed.storeInto(program_.settings);
        program_.lists.Loaded.reset();
    }
    folders_.removeAt(index);
    folders_.select(folders_.addSorted(*newName));
    removeFromDatabaseList(oldName);
    addToDatabaseList(*newName);
    if (current) {
        SelectCurrentDatabase(program_); // the list's selection was the entry renamed
    }
}

void DatabaseManagerModel::deleteFolder()
{
    const int index = folders_.selected();
    if (folders_.empty() || index < 0) {
        program_.ports.prompter.tell(kNoFoldersToDelete);
        return;
    }
    // A copy of the name, still needed after its entry has left the list.
    const std::string name(folders_.at(index));
    if (!program_.ports.prompter.askOkCancel(std::string(kDeleteQuestion) + "\r\n" + TrimRight(name))) {
        return;
    }
    folders_.removeAt(index);
    // Selects the entry before the deleted one: deleting 3 selects 2, and deleting 0 selects the
    // new first entry. An emptied list gets -1.
    folders_.select(folders_.empty() ? -1 : std::max(0, index - 1));
    const std::string file = DatabaseFileName(name);
    // A folder without a file on disk still leaves both lists.
    if (const std::optional<fs::path> path = DatabaseRef::Folder(name).find(program_)) {
        RetireDatabaseFile(*path);
    }
    removeFromDatabaseList(name);
    // The settings are not changed by the deletion, so they can still tell whether this folder was
    // the current one.
    if (IsCurrentFolder(program_, file)) {
        ClearMessageLists(program_);
        program_.ports.messageArea.setText("");
        program_.lists.DatabaseList.select(-1);
        currentDeleted_ = true;
        opened_ = false;
    }
}

void DatabaseManagerModel::appendMessage()
{
    const int index = folders_.selected();
    if (index < 0) {
        return;
    }
    const std::string name(folders_.at(index));
    // The notice appears only when the append reports success.
    if (AppendMessageToDatabase(program_, DatabaseFileName(name))) {
        program_.ports.prompter.tell(std::string(kAppendedNotice) + "\r\n" + TrimRight(name));
    }
}

void DatabaseManagerModel::help()
{
    ShowHelpLines(program_, DatabaseManagerHelpLines());
}

// The next opening of the dialog starts from this position.
void DatabaseManagerModel::ok()
{
    program_.run.DatabaseListIndex = folders_.selected();
}

void DatabaseManager(Program& program)
{
    PlaySoundFile(program, kDatabaseManagerSound);
    DatabaseManagerModel model(program);
    program.ports.dialogs.run(program, model);
    // Opening and deleting the current folder each clear the other's flag, so the later of the two
    // decides what happens here.
    if (model.opened()) {
        SelectCurrentDatabase(program);
        if (program.run.MessageCount > 0) {
            ShowMessage(program);
        } else {
            program.ports.prompter.tell(kNoMessagesToShow);
        }
    } else if (model.currentDeleted()) {
        program.ports.prompter.tell(kNoMessagesToShow);
    }
}

void PackDialog(Program& program)
{
    PackRepairModel model(program);
    program.ports.dialogs.run(program, model);
    // A reload is needed only if packing changed the current folder's file, since the loaded lists
    // describe it as it was before.
    if (model.packed() && model.outcome().changed && IsCurrentFolder(program, model.packedFile())) {
        ClearMessageLists(program);
        LoadCurrentDatabase(program);
        if (program.run.MessageCount > 0) {
            ShowMessage(program);
        } else {
            program.ports.messageArea.setText("");
        }
    }
}

} // namespace iw
