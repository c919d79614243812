/*
 * Checks how database files are named, located, created, listed and selected. Tests that touch
 * files work in the directory of a TestProgram, fill it with WriteFile or CreateDatabase, and read
 * back a path, the file's bytes or the entries of a StringList. What they share is the name block:
 * a database begins with its name, padded with blanks to 128 bytes, and folder entries in the list
 * keep those blanks, so expected values are built with Padded. The selection tests set the kind
 * and file in the settings first, since FillDatabaseList reads them when it picks the entry.
 */
#include "store/DatabaseFiles.h"

#include "platform/Files.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::TestProgram;
using test::WriteFile;

// The current database's file as a text, empty when there is none.
std::string Found(const TestProgram& t)
{
    return FindCurrentDatabase(t.program).value_or("").string();
}

// The name must not be longer than 128 characters: the subtraction is unsigned and would wrap to a
// huge count. "My Stuff" gets 120 blanks.
std::string Padded(std::string_view name)
{
    return std::string(name) + std::string(128 - name.size(), ' ');
}

struct FileNameCase {
    std::string folder;
    std::string file;
};

class DatabaseFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(DatabaseFileNameTest, KeepsEightCharactersInUpperCase)
{
    EXPECT_EQ(DatabaseFileName(GetParam().folder), GetParam().file);
}

// Blanks at the end of the whole name are dropped before the cut, so "Mail    " becomes MAIL,
// while "Friends of Bob" is cut to "Friends " and keeps that blank as an underscore. Two folders
// can therefore share a file name, as both FRIENDS_ cases do. Slashes and backslashes count
// towards the eight: "../../et" gives ".._.._ET". The last case passes its length because a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Names, DatabaseFileNameTest,
                         ::testing::Values(FileNameCase { "My Stuff", "MY_STUFF.DB" },
                                           FileNameCase { "Friends of Bob", "FRIENDS_.DB" },
                                           FileNameCase { "Friends Of Carl", "FRIENDS_.DB" },
                                           FileNameCase { "Tutorial on Inkwagon", "TUTORIAL.DB" },
                                           FileNameCase { "Work notes 95", "WORK_NOT.DB" },
                                           FileNameCase { "Mail    ", "MAIL.DB" },
                                           FileNameCase { "  x", "__X.DB" },
                                           // Nothing in a folder name can reach another directory.
                                           FileNameCase { "a/b", "A_B.DB" },
                                           FileNameCase { "../../etc/passwd", ".._.._ET.DB" },
                                           FileNameCase { "..\\..\\x", ".._.._X.DB" },
                                           FileNameCase { std::string("ab\0cd", 5), "AB_CD.DB" }));

// The new extension is lower case whatever the case of the name, and a name without a dot gets it
// appended.
TEST(BackupFileNameTest, CutsAtTheFirstDot)
{
    EXPECT_EQ(BackupFileName("MESSAGES.DAT"), "MESSAGES.bak");
    EXPECT_EQ(BackupFileName("MY_STUFF.DB"), "MY_STUFF.bak");
    EXPECT_EQ(BackupFileName("A.B.C"), "A.bak");
    EXPECT_EQ(BackupFileName("NODOT"), "NODOT.bak");
}

// The files on disk are in lower case and the settings in upper case, so the paths expected here
// also show that the lookup ignores case and returns the spelling found on disk.
TEST(DatabaseLocationTest, FoldersLiveInTheStartupDirectoryTheBoxesInWork)
{
    TestProgram t;
    t.program.paths.WorkDir = (t.dir.path() / "WORK").string();
    WriteFile(t.file("WORK/messages.dat"), std::string(256, ' '));
    WriteFile(t.file("my_stuff.db"), Padded("My Stuff"));

    t.program.settings.DatabaseKind = DatabaseType::inbox;
    t.program.settings.DatabaseFile = "MESSAGES.DAT";
    EXPECT_EQ(CurrentDatabase(t.program.settings).directory(t.program).string(), t.file("WORK").string());
    EXPECT_EQ(Found(t), t.file("WORK/messages.dat").string());

    t.program.settings.DatabaseKind = DatabaseType::folder;
    t.program.settings.DatabaseFile = "MY_STUFF.DB";
    EXPECT_EQ(CurrentDatabase(t.program.settings).directory(t.program).string(), t.dir.path().string());
    EXPECT_EQ(Found(t), t.file("my_stuff.db").string());

    // The outbox has no file yet: the search finds nothing, but CurrentDatabasePath still tells
    // where the file belongs, spelled as in the settings.
    t.program.settings.DatabaseKind = DatabaseType::outbox;
    t.program.settings.DatabaseFile = "BOARD.MSG";
    EXPECT_EQ(Found(t), "");
    EXPECT_EQ(CurrentDatabasePath(t.program).string(), t.file("WORK/BOARD.MSG").string());

    // A name with a directory part finds nothing, even though my_stuff.db itself is in the startup
    // directory.
    t.program.settings.DatabaseKind = DatabaseType::folder;
    t.program.settings.DatabaseFile = "../my_stuff.db";
    EXPECT_EQ(Found(t), "");
}

TEST(CreateDatabaseTest, WritesTheNameBlockOnly)
{
    TestProgram t;
    CreateDatabase(t.program, DatabaseFileName("My Stuff"), "My Stuff");
    EXPECT_EQ(ReadWholeFile(t.file("MY_STUFF.DB")), Padded("My Stuff"));

    // A name longer than the block is cut to 128 characters, so the block keeps its size and the
    // file has nothing behind it.
    const std::string longName(200, 'L');
    CreateDatabase(t.program, "LONG.DB", longName);
    EXPECT_EQ(ReadWholeFile(t.file("LONG.DB")), std::string(128, 'L'));
}

// The existing file is reused under its own spelling and shrinks from 640 bytes to the 128 of the
// new name block. Without the search in any case, a second file differing only in case could
// appear beside it.
TEST(CreateDatabaseTest, EmptiesAnExistingFileOfTheSameNameInAnyCase)
{
    TestProgram t;
    WriteFile(t.file("friends_.db"), std::string(640, 'x'));
    CreateDatabase(t.program, "FRIENDS_.DB", "Friends Of Carl");
    EXPECT_EQ(ReadWholeFile(t.file("friends_.db")), Padded("Friends Of Carl"));
    EXPECT_FALSE(EntryExists(t.file("FRIENDS_.DB")));
}

TEST(ListDatabasesTest, ListsTheNameBlocksOfDbFilesSorted)
{
    TestProgram t;
    WriteFile(t.file("B.DB"), Padded("Bravo") + std::string(256, 'r'));
    WriteFile(t.file("a.db"), Padded("alpha"));
    // The name ends at the NUL: the junk and the blanks behind it do not reach the list, which is
    // why this entry is expected as a bare "Zed".
    WriteFile(t.file("Z.Db"), std::string("Zed\0junk", 8) + std::string(120, ' '));
    WriteFile(t.file("T.DB"), "Tiny"); // shorter than a block: listed with what it holds
    WriteFile(t.file("notes.txt"), Padded("Not a database"));
    WriteFile(t.file("dir.db/inside"), "x"); // a directory named like a database

    StringList list;
    // An entry from before must vanish: ListDatabases replaces the contents of the list instead of
    // adding to them.
    list.append("stale entry");
    ListDatabases(t.program, list);
    // The order ignores case, as byte order would put "Bravo" before "alpha". Of B.DB only the
    // first 128 bytes are listed, not the record behind them.
    EXPECT_EQ(list.entries(), (std::vector<std::string> { Padded("alpha"), Padded("Bravo"), "Tiny", "Zed" }));
}

TEST(FillDatabaseListTest, WithoutFoldersHoldsJustInboxAndOutbox)
{
    TestProgram t;
    FillDatabaseList(t.program);
    EXPECT_EQ(t.program.lists.DatabaseList.entries(), (std::vector<std::string> { "INBOX", "OUTBOX" }));
    EXPECT_EQ(t.program.lists.DatabaseList.selected(), 0); // MESSAGES.DAT
}

TEST(FillDatabaseListTest, SortsInboxAndOutboxInAmongTheFolders)
{
    TestProgram t;
    CreateDatabase(t.program, "ZOO.DB", "Zoo");
    CreateDatabase(t.program, "JUNK.DB", "Junk");
    CreateDatabase(t.program, "MY_STUFF.DB", "My Stuff");
    FillDatabaseList(t.program);
    // The two boxes are listed without padding, unlike the folders, yet take their alphabetical
    // place among them.
    EXPECT_EQ(
        t.program.lists.DatabaseList.entries(),
        (std::vector<std::string> { "INBOX", Padded("Junk"), Padded("My Stuff"), "OUTBOX", Padded("Zoo") }));
}

struct SelectCase {
    DatabaseType kind;
    std::string databaseFile;
    std::string selected; // the entry selected, without its blanks; empty for none
};

class SelectCurrentDatabaseTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectCurrentDatabaseTest, SelectsByKindAndAFolderByItsFile)
{
    TestProgram t;
    CreateDatabase(t.program, "MESS_HAL.DB", "Mess hall");
    CreateDatabase(t.program, "TUTORIAL.DB", "Tutorial on Inkwagon");
    CreateDatabase(t.program, "BOARD_NO.DB", "Board notes");
    CreateDatabase(t.program, "MY_STUFF.DB", "My Stuff");
    CreateDatabase(t.program, "INBOX.DB", "INBOX"); // a folder of that name is still a folder
    t.program.settings.DatabaseKind = GetParam().kind;
    t.program.settings.DatabaseFile = GetParam().databaseFile;
    FillDatabaseList(t.program);

    const StringList& list = t.program.lists.DatabaseList;
    if (GetParam().selected.empty()) {
        // No match leaves the list without a selection, which reads as -1, rather than falling
        // back to the first entry.
        EXPECT_EQ(list.selected(), -1);
    } else {
        ASSERT_GE(list.selected(), 0);
        const std::string_view entry = list.at(list.selected());
        EXPECT_EQ(entry.substr(0, entry.find_last_not_of(' ') + 1), GetParam().selected);
        // With the blanks cut off, the inbox and the folder called INBOX look the same. The uncut
        // entry tells them apart: the box is the bare word, the folder has 123 blanks behind it.
        EXPECT_EQ(entry == "INBOX" || entry == "OUTBOX", GetParam().kind != DatabaseType::folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SelectCurrentDatabaseTest,
    ::testing::Values(SelectCase { DatabaseType::inbox, "MESSAGES.DAT", "INBOX" }, // not "Mess hall"
                      SelectCase { DatabaseType::outbox, "BOARD.MSG", "OUTBOX" },  // not "Board notes"
                      SelectCase { DatabaseType::folder, "TUTORIAL.DB", "Tutorial on Inkwagon" },
                      SelectCase { DatabaseType::folder, "mess_hal.db", "Mess hall" },
                      SelectCase { DatabaseType::folder, "MY_STUFF.DB", "My Stuff" },
                      SelectCase { DatabaseType::folder, "INBOX.DB", "INBOX" },
                      // No substring of the file name decides: a folder file named like a box.
                      SelectCase { DatabaseType::folder, "X.DAT", "" },
                      SelectCase { DatabaseType::folder, "NOTHERE.DB", "" }));

} // namespace
} // namespace iw
