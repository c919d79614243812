/*
 * Checks the folder dialog: creating, opening, renaming and deleting folder files, adding the
 * current message to one, and packing. Tests either call a DatabaseManagerModel directly or run
 * DatabaseManager with a handler that plays the user while the dialog is open, which is needed to
 * see what happens after it closes. Answers for the prompter are queued before the call that asks
 * for them. Results are compared in three places that must agree: the files on disk, the dialog's
 * own list and the main window's list.
 */
#include "reader/DatabaseManager.h"

#include "platform/Files.h"
#include "program/DatabaseRef.h"
#include "store/DatabaseFiles.h"
#include "store/PackRepair.h"
#include "support/FileSizeLimit.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeFirstBlock;
using test::MakeRecord;
using test::RecordParts;
using test::TestProgram;
using test::WriteFile;
using Texts = std::vector<std::string>;

// A folder file starts with its name filled up with blanks to 128 bytes, and lists built from the
// files show it in that form. The name must not be longer than 128 bytes, or the unsigned
// subtraction wraps around.
std::string Padded(std::string_view name)
{
    return std::string(name) + std::string(128 - name.size(), ' ');
}

// The short text makes a record of 256 bytes, a header block and one text block, on which the
// sizes and offsets in the tests rely.
std::string Record(std::string subject)
{
    RecordParts parts;
    parts.subject = std::move(subject);
    parts.lines = { "Hi", "Bye" };
    return MakeRecord(parts);
}

class DatabaseManagerTest : public ::testing::Test {
protected:
    // Tests start with no list entry chosen; one that needs a choice sets the index itself.
    void SetUp() override
    {
        WriteFile(t.file("fatman2.wav"), "RIFF");
        t.program.run.DatabaseListIndex = -1;
    }

    /// A folder database file holding `records`.
    void Folder(std::string_view name, const std::vector<std::string>& records = {})
    {
        WriteFile(t.file(DatabaseFileName(name)), MakeFile(name, records));
    }

    /// The main window's database list as set-up fills it.
    void FillMainList() { FillDatabaseList(t.program); }

    Texts MainList() const { return t.program.lists.DatabaseList.entries(); }

    TestProgram t;
};

TEST_F(DatabaseManagerTest, OpensOnTheFolderListWithTheEntryAtDatabaseListIndex)
{
    // Friends is written first but listed second, since the list is sorted; index 1 therefore
    // means Friends.
    Folder("Friends");
    Folder("Alpha");
    t.program.run.DatabaseListIndex = 1;
    DatabaseManager(t.program);
    // The sound, then the dialog.
    EXPECT_EQ(t.sound.names(), Texts { "fatman2.wav" });
    EXPECT_EQ(t.dialogs.opened, Texts { "database manager" });

    DatabaseManagerModel model(t.program);
    EXPECT_EQ(model.folders().entries(), (Texts { Padded("Alpha"), Padded("Friends") }));
    EXPECT_EQ(model.selected(), 1);
}

TEST_F(DatabaseManagerTest, NewRefusesAFileNameThatIsTakenAndCreatesAnyOther)
{
    Folder("Friends of Carl");
    FillMainList();
    // INBOX is selected so that the test can tell whether inserting a name before it moves the
    // selection to another entry.
    t.program.lists.DatabaseList.select(t.program.lists.DatabaseList.find("INBOX"));
    DatabaseManagerModel model(t.program);

    // The file name comes from the first eight characters, with the blank turned into an
    // underscore. Both "Friends of Bob" and "Friends of Carl" give FRIENDS_.DB, so the second name
    // is refused although the names differ.
    t.prompter.type("Friends of Bob");
    model.newFolder();
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kFolderNameTaken) });
    EXPECT_EQ(model.folders().size(), 1);

    t.prompter.type("Fri");
    model.newFolder();
    // A new folder is a single name block with no records.
    EXPECT_EQ(ReadWholeFile(t.file("FRI.DB")), Padded("Fri"));
    // An entry added by hand shows the name as typed, while one read from a file has its blanks.
    EXPECT_EQ(model.folders().at(model.selected()), "Fri");
    // The main window's list has it too, and its selection stays on INBOX.
    EXPECT_EQ(MainList(), (Texts { "Fri", Padded("Friends of Carl"), "INBOX", "OUTBOX" }));
    EXPECT_EQ(t.program.lists.DatabaseList.at(t.program.lists.DatabaseList.selected()), "INBOX");

    // An empty text, a text of blanks and Cancel do nothing.
    t.prompter.type("");
    t.prompter.type("   ");
    t.prompter.cancelInput();
    model.newFolder();
    model.newFolder();
    model.newFolder();
    EXPECT_EQ(model.folders().size(), 2);
}

TEST_F(DatabaseManagerTest, OpenOfAnEmptyFolderSaysSoAndAfterOkTheWindowHasNoMessages)
{
    Folder("Empty");
    FillMainList();
    // The handler runs inside DatabaseManager, in place of the user's clicks.
    t.dialogs.onDialog<DatabaseManagerModel>(DialogKind::database_manager, [](DatabaseManagerModel& model) {
        model.select(0);
        model.openFolder();
        model.ok();
    });

    DatabaseManager(t.program);

    EXPECT_EQ(t.prompter.messages(),
              (Texts { "That database has no messages yet!!", "No messages to show!" }));
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::folder);
    // The settings keep the file's name without its directory.
    EXPECT_EQ(t.program.settings.DatabaseFile, "EMPTY.DB");
    EXPECT_EQ(t.program.lists.DatabaseList.at(t.program.lists.DatabaseList.selected()), Padded("Empty"));
}

TEST_F(DatabaseManagerTest, OpenLoadsTheFolderAndShowsItsMessageAfterTheDialog)
{
    Folder("Mail", { Record("One"), Record("Two") });
    FillMainList();
    t.dialogs.onDialog<DatabaseManagerModel>(DialogKind::database_manager, [](DatabaseManagerModel& model) {
        model.select(0);
        // The handler returns without calling ok, and the opened folder stays the current one.
        model.openFolder();
    });

    DatabaseManager(t.program);

    EXPECT_EQ(t.program.run.MessageCount, 2);
    // Message positions count from 1, so this is the first record.
    EXPECT_EQ(t.program.settings.MessagePosition, 1);
    EXPECT_EQ(t.area.text().substr(0, 4), "Hi\r\n");
    EXPECT_TRUE(t.prompter.messages().empty());
}

TEST_F(DatabaseManagerTest, RenameMovesTheFolderToItsNewFileAndLeavesNoOldOneBehind)
{
    const std::string records = Record("Kept") + Record("Too");
    WriteFile(t.file("FRIENDS.DB"), MakeFirstBlock("Friends") + records);
    FillMainList();
    DatabaseManagerModel model(t.program);
    model.select(0);

    t.prompter.type("Pals");
    model.renameFolder();

    // A rename writes a new name block and copies the records after it byte for byte.
    EXPECT_EQ(ReadWholeFile(t.file("PALS.DB")), Padded("Pals") + records);
    EXPECT_FALSE(FindEntry(t.dir.path(), "FRIENDS.DB"));
    // Both lists show Pals at once; a list built again from the files does too, and only it.
    EXPECT_EQ(model.folders().entries(), Texts { "Pals" });
    EXPECT_EQ(MainList(), (Texts { "INBOX", "OUTBOX", "Pals" }));
    // The second model reads the directory again, which proves that the files, and not just the
    // lists in memory, have changed.
    DatabaseManagerModel again(t.program);
    EXPECT_EQ(again.folders().entries(), Texts { Padded("Pals") });
}

TEST_F(DatabaseManagerTest, ARenameThatCannotWriteTheCopyKeepsTheOldFolderAndSaysSo)
{
    const std::string friends = MakeFile("Friends", { Record("Kept"), Record("Whole") });
    WriteFile(t.file("FRIENDS.DB"), friends);
    DatabaseManagerModel model(t.program);
    model.select(0);
    t.prompter.type("Pals");
    {
        // The limit lies between the name block and the full size of 128 + 2 * 256 bytes, so the
        // write fails after it has begun. The inner block confines the limit to the rename.
        test::FileSizeLimit limit(300); // the copy is 640 bytes: the disk is full before its end
        ASSERT_TRUE(limit.ok());
        model.renameFolder();
    }
    EXPECT_EQ(ReadWholeFile(t.file("FRIENDS.DB")), friends);
    // The unfinished copy must not remain, or it would show up as a folder and block the name.
    EXPECT_FALSE(FindEntry(t.dir.path(), "PALS.DB"));
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // Searching from position 0 and expecting 0 tests that the message begins with this text; what
    // follows it is left open.
    EXPECT_EQ(t.prompter.messages()[0].rfind("The folder Friends could not be renamed:\r\n", 0), 0u);
    EXPECT_EQ(model.folders().entries(), Texts { Padded("Friends") });
}

TEST_F(DatabaseManagerTest, RenameToAFileNameThatIsTakenIsRefusedAndChangesNothing)
{
    const std::string friends = MakeFile("Friends of Bob", { Record("Mine") });
    const std::string other = MakeFile("Other", { Record("Theirs") });
    WriteFile(t.file("FRIENDS_.DB"), friends);
    WriteFile(t.file("OTHER.DB"), other);
    DatabaseManagerModel model(t.program);
    model.select(0); // Friends of Bob

    // A new name that leads to the folder's present file counts as taken as well: Bob and Carl
    // share FRIENDS_.DB.
    t.prompter.type("Friends of Carl"); // its own file
    model.renameFolder();
    t.prompter.type("OTHER");
    model.renameFolder();

    EXPECT_EQ(t.prompter.messages(),
              (Texts { std::string(kFolderNameTaken), std::string(kFolderNameTaken) }));
    EXPECT_EQ(ReadWholeFile(t.file("FRIENDS_.DB")), friends);
    EXPECT_EQ(ReadWholeFile(t.file("OTHER.DB")), other);
    EXPECT_EQ(model.folders().entries(), (Texts { Padded("Friends of Bob"), Padded("Other") }));
}

TEST_F(DatabaseManagerTest, RenameOfTheCurrentFolderKeepsItCurrentUnderItsNewFile)
{
    Folder("Friends", { Record("One") });
    // The folder must be made current in the settings before the main list is filled, because
    // filling selects the entry they name.
    DatabaseRef::Folder("Friends").storeInto(t.program.settings);
    FillMainList(); // selects the current folder
    DatabaseManagerModel model(t.program);
    model.select(0);
    t.prompter.type("Pals");
    model.renameFolder();
    EXPECT_EQ(t.program.settings.DatabaseFile, "PALS.DB");
    // If no current database is found, the empty path makes the comparison fail.
    EXPECT_EQ(FindCurrentDatabase(t.program).value_or("").filename(), "PALS.DB");
    const StringList& list = t.program.lists.DatabaseList;
    // A selection of -1 must stop the test here, before it is used as an index.
    ASSERT_GE(list.selected(), 0);
    EXPECT_EQ(list.at(list.selected()), "Pals");
}

// With no folder files on disk the list is empty, and both calls end with their message before
// asking for a name or a confirmation.
TEST_F(DatabaseManagerTest, RenameWithNothingSelectedSaysThereAreNoFolders)
{
    DatabaseManagerModel model(t.program);
    model.renameFolder();
    model.deleteFolder();
    EXPECT_EQ(t.prompter.messages(),
              (Texts { "There are no folders to rename!", "There are no folders to delete!" }));
}

TEST_F(DatabaseManagerTest, DeleteAsksThenRemovesTheFolderKeepingItsContentsAsBackup)
{
    Folder("Alpha");
    const std::string bravo = MakeFile("Bravo", { Record("One") });
    WriteFile(t.file("BRAVO.DB"), bravo);
    FillMainList();
    DatabaseManagerModel model(t.program);

    // In sorted order index 1 is Bravo. The first try is cancelled and must leave its file in
    // place.
    model.select(1);
    t.prompter.answer(Answer::cancel);
    model.deleteFolder();
    EXPECT_TRUE(EntryExists(t.file("BRAVO.DB")));

    t.prompter.answer(Answer::ok);
    model.deleteFolder();
    // The question shows the name without the blanks that fill the list entry.
    EXPECT_EQ(t.prompter.asked().back().text, "OK to delete database:\r\nBravo");
    EXPECT_FALSE(EntryExists(t.file("BRAVO.DB")));
    // The backup holds the complete file, so a deleted folder can be brought back from it.
    EXPECT_EQ(ReadWholeFile(t.file("BRAVO.bak")), bravo);
    EXPECT_EQ(model.folders().entries(), Texts { Padded("Alpha") });
    // The deleted entry was the last one, so the selection moves up to the one before it.
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(MainList(), (Texts { Padded("Alpha"), "INBOX", "OUTBOX" }));

    // Deleting the first folder selects the new first one; the only one leaves an empty list.
    t.prompter.answer(Answer::ok);
    model.deleteFolder();
    EXPECT_TRUE(model.folders().empty());
    EXPECT_EQ(model.selected(), -1);
}

TEST_F(DatabaseManagerTest, DeletingTheCurrentFolderEmptiesTheWindowsLists)
{
    Folder("Mail", { Record("One") });
    FillMainList();
    t.dialogs.onDialog<DatabaseManagerModel>(DialogKind::database_manager,
                                             [this](DatabaseManagerModel& model) {
                                                 model.select(0);
                                                 model.openFolder();
                                                 // The messages are loaded while the dialog is still
                                                 // open, so the deletion that follows has something
                                                 // to empty.
                                                 EXPECT_EQ(t.program.run.MessageCount, 1);
                                                 t.prompter.answer(Answer::ok);
                                                 model.deleteFolder();
                                             });

    DatabaseManager(t.program);

    EXPECT_EQ(t.program.run.MessageCount, 0);
    EXPECT_TRUE(t.program.lists.MessageList.empty());
    EXPECT_TRUE(t.area.text().empty());
    EXPECT_EQ(t.prompter.messages().back(), "No messages to show!");
}

TEST_F(DatabaseManagerTest, MessPlusTwiceAppendsTwoRecordsAndSaysSo)
{
    Folder("Keep");
    DatabaseManagerModel model(t.program);
    model.select(0);
    // The message to append comes from the main window's text and header, not from a folder.
    t.area.setText("Hello\r\n");
    t.program.header.field(HeaderField::to) = "ALL";

    model.appendMessage();
    // Moving the clock by a minute makes the two otherwise equal records distinguishable.
    t.clock.time.minute = 6;
    model.appendMessage();

    const std::string file = ReadWholeFile(t.file("KEEP.DB"));
    // One name block and two records of two blocks each make five blocks.
    ASSERT_EQ(file.size(), 5u * 128u);
    // The time stands 16 bytes into the record's header. The first record starts at 128 and the
    // second at 128 + 256 = 384.
    EXPECT_EQ(file.substr(128 + 16, 5), "09:05");
    EXPECT_EQ(file.substr(384 + 16, 5), "09:06");
    // The text block follows each header, at 128 + 128 = 256 and 384 + 128 = 512.
    EXPECT_EQ(file.substr(256, 128), file.substr(512, 128)); // the same text
    // The CR LF of the window's text is stored as the single byte 0xE3.
    EXPECT_EQ(file.substr(256, 6), "Hello\xE3");
    EXPECT_EQ(t.prompter.messages(),
              (Texts { "Message appended to folder:\r\nKeep", "Message appended to folder:\r\nKeep" }));
}

TEST_F(DatabaseManagerTest, HelpShowsItsFiveLines)
{
    DatabaseManagerModel model(t.program);
    model.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    // The text is compared in full, line breaks included, so any change of wording must be made
    // here too.
    EXPECT_EQ(t.prompter.asked()[0].text, "Use Add to apend the current message to the selected database.\n"
                                          "The controls on the right let you create new, rename, or delete\n"
                                          "the database files themselves. Use delete with caution.\n"
                                          "Use open to switch to an existing database and view messages.\n"
                                          "For the present, do not use odd characters in first 8 letters.");
}

TEST_F(DatabaseManagerTest, PackOfTheCurrentFolderLoadsItAgain)
{
    // This block does not form a valid record, and the pack is expected to drop it and keep the
    // two records after it.
    std::string damaged(128, 'x');
    damaged.replace(116, 6, "      ");
    Folder("Mail", { damaged, Record("One"), Record("Two") });
    DatabaseRef::Folder("Mail").storeInto(t.program.settings);
    // Confirming the dialog starts the pack; PackDialog then goes on as it would for a user.
    t.dialogs.onDialog<PackRepairModel>(DialogKind::pack_repair, [](PackRepairModel& model) { model.ok(); });

    PackDialog(t.program);

    EXPECT_EQ(ReadWholeFile(t.file("MAIL.DB")), MakeFile("Mail", { Record("One"), Record("Two") }));
    EXPECT_EQ(t.program.run.MessageCount, 2);
    // The offsets are those of the packed file, 128 and 128 + 256. Had the list not been loaded
    // again, it would still point past the dropped block, with the first record at 256.
    EXPECT_EQ(t.program.lists.OffsetList, (std::vector<int64_t> { 128, 384 }));
}

} // namespace
} // namespace iw
