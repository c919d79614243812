#pragma once
// The database manager: the "Setup Database" dialog in which the user creates, opens, renames
// and deletes folders and appends the message in hand to one (Mess+), with the main window's
// database list kept in step with the dialog's folder list. Also the Pack command, which runs
// the "Pack/Repair Database" dialog and reloads the current database when it was packed.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/StringList.h"

#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kDatabaseManagerSound = "fatman2.wav";
inline constexpr std::string_view kNewFolderPrompt = "Enter new folder name:";
/// The most a typed folder name holds.
inline constexpr size_t kFolderNameLimit = 255;
inline constexpr std::string_view kNoFoldersToRename = "There are no folders to rename!";
inline constexpr std::string_view kNoFoldersToDelete = "There are no folders to delete!";
inline constexpr std::string_view kDeleteQuestion = "OK to delete database:";
inline constexpr std::string_view kAppendedNotice = "Message appended to folder:";

/// The five lines of the dialog's help box.
HelpLines DatabaseManagerHelpLines();

/// One opening of the "Setup Database" dialog.
class DatabaseManagerModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::database_manager; }

    /// Fills the folder list (ListDatabases) and selects the entry at DatabaseListIndex when
    /// there is one; no folder opened yet.
    explicit DatabaseManagerModel(Program& program);

    const StringList& folders() const { return folders_; }
    int selected() const { return folders_.selected(); }
    void select(int index) { folders_.select(index); }

    /// "&New": asks for a name and creates its folder database, refusing a name whose file is
    /// taken (kFolderNameTaken).
    void newFolder();
    /// "&Open": makes the selected folder the current database and loads it.
    void openFolder();
    /// "&Rename": asks for the new name, copies the folder under it (CopyDatabase) and, once the
    /// copy is whole on disk, erases the old file. A name whose file is taken is refused; a
    /// failure leaves the old folder and tells the user.
    void renameFolder();
    /// "D&elete": asks, then removes the selected folder (its file becomes its .bak). When it
    /// was the current database, the main window's lists are emptied.
    void deleteFolder();
    /// "&Mess+": appends the message in hand to the selected folder.
    void appendMessage();
    /// "&Help!": the help box with the dialog's five lines.
    void help();
    /// OK: DatabaseListIndex becomes the selected entry's position.
    void ok();

    /// Whether Open loaded a folder while the dialog was open.
    bool opened() const { return opened_; }
    /// Whether the current database was deleted while the dialog was open (and not opened since).
    bool currentDeleted() const { return currentDeleted_; }

private:
    /// Adds `name` to the database list, keeping that list's selection on its entry.
    void addToDatabaseList(const std::string& name);
    /// Removes the entry of `name` from the database list, keeping that list's selection on
    /// its entry.
    void removeFromDatabaseList(std::string_view name);
    /// Refuses (and tells) a name whose file is that of a folder in the list or of a file on
    /// disk; `except` is a list position not to count (the folder being renamed).
    bool fileNameTaken(std::string_view name, int except);

    Program& program_;
    StringList folders_;
    bool opened_ = false;
    bool currentDeleted_ = false;
};

/// Command 601 and button 512: plays "fatman2.wav", runs the "Setup Database" dialog, and then,
/// when a folder was opened, selects the current database in the database list and shows the
/// message at the current position, or "No messages to show!" (as after deleting the current
/// database).
void DatabaseManager(Program& program);

/// Command 605 "&Pack...": runs the "Pack/Repair Database" dialog; when the folder it packed is
/// the current database, that is loaded again and its message at the current position shown.
void PackDialog(Program& program);

} // namespace iw
