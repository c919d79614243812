/*
 * Checks how a DatabaseRef ties together the kind of a message database, its file name, its entry
 * in the list and its directory. References come from the factories, from the text of a list
 * entry, or from the settings through CurrentDatabase, and the tests expect these routes to agree.
 * The last test goes on to the disk, where find gives a path or nullopt.
 */
#include "program/DatabaseRef.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw::test {
namespace {

TEST(DatabaseRef, EachKindGivesItsListEntryItsFileAndItsDirectory)
{
    TestProgram t;
    // The boxes are expected in the work directory and folders in the start-up directory, so the
    // two must differ for a mix-up to show.
    t.program.paths.WorkDir = t.file("WORK").string();

    const DatabaseRef inbox = DatabaseRef::Inbox();
    EXPECT_EQ(inbox.kind(), DatabaseType::inbox);
    EXPECT_EQ(inbox.file(), "MESSAGES.DAT");
    EXPECT_EQ(inbox.listEntry(), "INBOX");
    EXPECT_EQ(inbox.directory(t.program), t.file("WORK"));

    const BbsIdReading board = ReadBbsId("0,MYBBS");
    ASSERT_TRUE(board.usable());
    const DatabaseRef outbox = DatabaseRef::Outbox(*board.id);
    EXPECT_EQ(outbox.kind(), DatabaseType::outbox);
    EXPECT_EQ(outbox.file(), "MYBBS.MSG");
    EXPECT_EQ(outbox.listEntry(), "OUTBOX");
    EXPECT_EQ(outbox.directory(t.program), t.file("WORK"));

    // The file name comes from the first 8 characters, "Work not", in upper case with the blank
    // turned into an underscore: WORK_NOT.DB.
    const DatabaseRef folder = DatabaseRef::Folder("Work notes 95");
    EXPECT_EQ(folder.kind(), DatabaseType::folder);
    EXPECT_EQ(folder.file(), "WORK_NOT.DB");
    EXPECT_EQ(folder.listEntry(), "Work notes 95");
    EXPECT_EQ(folder.directory(t.program), t.program.startupDir());
}

TEST(DatabaseRef, AListEntryIsABoxOnlyWhenItIsExactlyTheBoxsName)
{
    // A near match has to become a folder, or its messages would be mixed with those of the box.
    // "My INBOX copy" is cut to "My INBOX" and gives MY_INBOX.DB. The padded entry is 128
    // characters long, and its trailing blanks are dropped instead of becoming underscores.
    const struct {
        std::string entry;
        DatabaseType kind;
        std::string file;
    } cases[] = {
        { "INBOX", DatabaseType::inbox, "MESSAGES.DAT" },
        { "OUTBOX", DatabaseType::outbox, "" }, // the board decides its file when it is chosen
        { "My INBOX copy", DatabaseType::folder, "MY_INBOX.DB" },
        { "OUTBOX notes", DatabaseType::folder, "OUTBOX_N.DB" },
        { "INBOX" + std::string(123, ' '), DatabaseType::folder, "INBOX.DB" }, // a folder's name block
        { "inbox", DatabaseType::folder, "INBOX.DB" },
    };
    for (const auto& c : cases) {
        const DatabaseRef ref = DatabaseRef::OfListEntry(c.entry);
        EXPECT_EQ(ref.kind(), c.kind) << c.entry;
        EXPECT_EQ(ref.file(), c.file) << c.entry;
    }
}

TEST(DatabaseRef, TheSettingsKeepItAsKindAndFileAndItsEntryIsFoundByKindOrFolderFile)
{
    SettingsRecord settings;
    DatabaseRef::Folder("My Stuff").storeInto(settings);
    EXPECT_EQ(settings.DatabaseKind, DatabaseType::folder);
    EXPECT_EQ(settings.DatabaseFile, "MY_STUFF.DB");
    const DatabaseRef kept = CurrentDatabase(settings);
    // Folders are matched by file name, not by title: "my stuff and more" also shortens to
    // MY_STUFF.DB, while "My Stash" gives MY_STASH.DB.
    EXPECT_TRUE(kept.sameEntry(DatabaseRef::OfListEntry("My Stuff")));
    EXPECT_TRUE(kept.sameEntry(DatabaseRef::OfListEntry("my stuff and more"))); // the same 8 characters
    EXPECT_FALSE(kept.sameEntry(DatabaseRef::OfListEntry("My Stash")));
    EXPECT_EQ(kept.listEntry(), "MY_STUFF.DB"); // the settings keep no folder name

    settings.DatabaseKind = DatabaseType::outbox;
    settings.DatabaseFile = "OTHER.MSG"; // another board's: still the OUTBOX entry
    EXPECT_TRUE(CurrentDatabase(settings).sameEntry(DatabaseRef::OfListEntry("OUTBOX")));
    EXPECT_FALSE(CurrentDatabase(settings).sameEntry(DatabaseRef::OfListEntry("INBOX")));
    settings.DatabaseKind = DatabaseType::inbox;
    settings.DatabaseFile = "X.MSG"; // the kind decides, not the name
    EXPECT_TRUE(CurrentDatabase(settings).sameEntry(DatabaseRef::OfListEntry("INBOX")));
}

TEST(DatabaseRef, FindsItsFileWithoutRegardToCaseAndOnlyAPlainRegularFile)
{
    TestProgram t;
    t.program.paths.WorkDir = t.file("WORK").string();
    // The file is in lower case while file() gives "MESSAGES.DAT"; find has to return the spelling
    // on disk, or the path would not open where case matters.
    WriteFile(t.file("WORK/messages.dat"), std::string(256, ' '));
    EXPECT_EQ(DatabaseRef::Inbox().find(t.program), t.file("WORK/messages.dat"));

    // Folder("dir") asks for exactly DIR.DB, so the name matches and just the type of the entry
    // can rule it out.
    std::filesystem::create_directories(t.file("DIR.DB"));
    EXPECT_EQ(DatabaseRef::Folder("dir").find(t.program), std::nullopt); // a directory is no database
    SettingsRecord settings;
    settings.DatabaseKind = DatabaseType::outbox;
    // A name from the settings has not passed through the board id check, so find has to turn down
    // a directory part itself.
    settings.DatabaseFile = "../messages.dat";
    EXPECT_EQ(CurrentDatabase(settings).find(t.program), std::nullopt);
    // Joined to a directory, an empty name would stand for the directory itself.
    settings.DatabaseFile = "";
    EXPECT_EQ(CurrentDatabase(settings).find(t.program), std::nullopt);
}

} // namespace
} // namespace iw::test
