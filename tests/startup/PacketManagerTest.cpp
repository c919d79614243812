/*
 * Drives the packet list through its model and through RunPacketManager, against real files in a
 * test's own folders and scripted dialogs. A test writes its packets first and then builds the
 * model, whose list and found count come from the QWK directory at that moment. Answers and file
 * choices are queued on the prompter before the model call that asks for them. Assertions then
 * compare three things that have to agree: the model's entries and selection, the questions that
 * were asked, and the files left on disk.
 */
#include "startup/PacketManager.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "startup/StartupFixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::Names;
using test::Question;
using test::StartupProgram;
using test::WriteFile;
using Strings = std::vector<std::string>;

/// Gives `path` the local time of last writing `year`-`month`-`day` `hour`:`minute`.
void SetWritten(const fs::path& path, int year, int month, int day, int hour, int minute)
{
    // The tm structure counts years from 1900 and months from 0, so 7 May 1994 is stored as
    // tm_year 94 and tm_mon 4.
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime work out whether summer time applies on that date. With 0, a
    // date in summer could come out an hour off, and the expected 9:05 would not match.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second.
    const timespec times[2] = { { when, 0 }, { when, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// A packet of `size` bytes in the QWK directory, written on 7 May 1994 at 9:05.
void Packet(const StartupProgram& t, std::string_view name, size_t size = 512)
{
    // The content has to be written before the time is set, because writing a file sets its
    // modification time to now.
    WriteFile(t.qwk(name), std::string(size, 'p'));
    SetWritten(t.qwk(name), 1994, 5, 7, 9, 5);
}

// The list text expected for a file made by Packet with the same size: Entry("ABC.QWK", 77) gives
// "ABC.QWK : 5-07-1994 : 9:05 > 77". The date and time are fixed here, so they must change
// together with those in Packet.
std::string Entry(std::string_view name, size_t size = 512)
{
    return std::string(name) + " : 5-07-1994 : 9:05 > " + std::to_string(size);
}

TEST(PacketEntryText, MonthAndHourWithoutZeroDayAndMinutesWithTwoDigits)
{
    struct Case {
        int year, month, day, hour, minute;
        std::uintmax_t size;
        const char* text;
    };
    // The rows cover one and two digits in each date and time field, midnight as 0:00, an empty
    // file, and 4294967296 bytes, which is 2 to the power 32 and so one more than an unsigned
    // 32-bit size can hold.
    const Case cases[] = {
        { 1994, 5, 7, 9, 5, 512, "MYBBS.QWK : 5-07-1994 : 9:05 > 512" },
        { 2023, 12, 25, 23, 59, 0, "MYBBS.QWK : 12-25-2023 : 23:59 > 0" },
        { 2001, 1, 1, 0, 0, 4294967296u, "MYBBS.QWK : 1-01-2001 : 0:00 > 4294967296" },
    };
    for (const Case& c : cases) {
        std::tm local {};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        EXPECT_EQ(PacketEntryText("MYBBS.QWK", local, c.size), c.text);
    }
}

// With no entries the selection is -1 and OK leaves the result empty, which chosenPacket reports
// as no packet. The second half checks the same through the dialog, which opens even though there
// is nothing to list.
TEST(PacketManager, AnEmptyQwkDirectoryListsNothingAndOkOpensNothing)
{
    StartupProgram t;
    fs::create_directories(t.qwk());
    PacketManagerModel model(t.program);
    EXPECT_EQ(model.title(), "QWK Packets Found: 0");
    EXPECT_TRUE(model.entries().empty());
    EXPECT_EQ(model.selected(), -1);
    model.ok();
    EXPECT_EQ(model.result(), "");
    EXPECT_FALSE(model.chosenPacket());

    t.dialogs.choosePacket(0);
    EXPECT_FALSE(RunPacketManager(t.program));
    EXPECT_EQ(t.dialogs.packetManagerOpened, 1);
    EXPECT_EQ(t.dialogs.packetTitles, (Strings { "QWK Packets Found: 0" }));
}

TEST(PacketManager, ListsTheMatchingEntriesByTextWithTheFirstSelected)
{
    StartupProgram t;
    Packet(t, "MYBBS.QWK");
    Packet(t, "ABC.QWK", 77);
    Packet(t, "b.qwe", 3);
    Packet(t, "NOTES.TXT");
    Packet(t, "ABC.ZIP");
    PacketManagerModel model(t.program);
    // The order ignores case: by byte value "b.qwe" would come after "MYBBS.QWK". The two files
    // left out have no W in the middle of their extension, while "qwe" matches in lower case.
    EXPECT_EQ(model.texts(), (Strings { Entry("ABC.QWK", 77), Entry("b.qwe", 3), Entry("MYBBS.QWK") }));
    EXPECT_EQ(model.title(), "QWK Packets Found: 3");
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(model.result(), "");
    EXPECT_TRUE(t.prompter.asked().empty());
}

// The result has two forms: a listed packet gives its file name followed by a blank, a browsed one
// its full path with nothing added. chosenPacket has to turn both into a full path.
TEST(PacketManager, OkGivesTheNameAndABlankOrTheBrowsedPath)
{
    StartupProgram t;
    Packet(t, "MYBBS.QWK");
    Packet(t, "ABC.QWK");
    const fs::path elsewhere = t.file("elsewhere") / "OTHER.QWK";
    WriteFile(elsewhere, "packet");
    t.prompter.chooseFile(elsewhere);

    PacketManagerModel model(t.program);
    model.browse();
    ASSERT_EQ(model.texts(), (Strings { elsewhere.string(), Entry("ABC.QWK"), Entry("MYBBS.QWK") }));

    // The browsed path starts with "/" and sorts before the letters, so the listed packets have
    // moved down by one and MYBBS.QWK is at 2.
    model.select(2);
    model.ok();
    EXPECT_EQ(model.result(), "MYBBS.QWK ");
    EXPECT_EQ(model.chosenPacket(), t.qwk("MYBBS.QWK"));

    model.select(0);
    model.ok();
    EXPECT_EQ(model.result(), elsewhere.string());
    EXPECT_EQ(model.chosenPacket(), elsewhere);

    // Nothing selected: the result stays as it was.
    model.select(-1);
    model.ok();
    EXPECT_EQ(model.result(), elsewhere.string());

    // Cancel has to clear the path that the earlier OK left behind, or the caller would still open
    // that packet.
    model.cancel();
    EXPECT_EQ(model.result(), "");
    EXPECT_FALSE(model.chosenPacket());
}

TEST(PacketManager, RunPacketManagerGivesTheChosenPacketsFullPathOrNone)
{
    StartupProgram t;
    Packet(t, "MYBBS.QWK");
    Packet(t, "ABC.QWK");
    // Index 1 counts in the sorted list, ABC.QWK then MYBBS.QWK, and not in the order the files
    // were written.
    t.dialogs.choosePacket(1);
    EXPECT_EQ(RunPacketManager(t.program), t.qwk("MYBBS.QWK"));
    t.dialogs.cancelPacketManager();
    EXPECT_FALSE(RunPacketManager(t.program));
    t.dialogs.packetManagerAction = nullptr; // closed without a word
    EXPECT_FALSE(RunPacketManager(t.program));
    EXPECT_EQ(t.dialogs.packetTitles, (Strings(3, "QWK Packets Found: 2")));
}

TEST(PacketManager, ANameWithBlanksIsOpenedAndDeletedWhole)
{
    StartupProgram t;
    Packet(t, "MY BBS.QWK");
    // A decoy: if the name were cut at its first blank, "MY" would be the file opened or deleted.
    // It has no extension, so it is not listed itself.
    WriteFile(t.qwk("MY"), "not the packet");
    PacketManagerModel model(t.program);
    ASSERT_EQ(model.texts(), (Strings { Entry("MY BBS.QWK") }));
    model.ok();
    EXPECT_EQ(model.result(), "MY BBS.QWK ");
    EXPECT_EQ(model.chosenPacket(), t.qwk("MY BBS.QWK"));

    t.prompter.answer(Answer::yes);
    model.deleteSelected();
    EXPECT_EQ(Names(t.qwk()), (Strings { "MY" }));
    EXPECT_TRUE(model.entries().empty());
}

// One deletion from a list that starts as the Browse entry at 0, then A.QWK, B.QWK and C.QWK at 1
// to 3.
struct DeleteCase {
    const char* what;
    int select;
    Answer answer;
    Strings entriesAfter; ///< by file name; "*" for the Browse entry
    int selectedAfter;
    Strings filesAfter;
};

class PacketDeleteTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(PacketDeleteTest, DeletesTheListedPacketAndSelectsTheOneBefore)
{
    const DeleteCase& c = GetParam();
    StartupProgram t;
    Packet(t, "A.QWK");
    Packet(t, "B.QWK");
    Packet(t, "C.QWK");
    const fs::path browsed = t.file("Z") / "Z.QWK"; // sorts first as "/..."
    WriteFile(browsed, "packet");
    t.prompter.chooseFile(browsed);
    PacketManagerModel model(t.program);
    model.browse();
    model.select(c.select);
    t.prompter.answer(c.answer);

    model.deleteSelected();

    // The count holds for every case, so the question is asked even when nothing or the Browse
    // entry is selected; those two cases then change nothing despite the yes.
    ASSERT_EQ(t.prompter.asked().size(), 2u); // the file box, the question
    const Question& q = t.prompter.asked()[1];
    EXPECT_EQ(q.text, "Delete selected packet?");
    EXPECT_EQ(q.caption, "Inkwagon");
    EXPECT_EQ(q.buttons, Buttons::yes_no);
    Strings entries;
    for (const auto& e : model.entries()) {
        entries.push_back(e.listed() ? e.fileName : "*");
    }
    EXPECT_EQ(entries, c.entriesAfter);
    EXPECT_EQ(model.selected(), c.selectedAfter);
    EXPECT_EQ(Names(t.qwk()), c.filesAfter);
    EXPECT_TRUE(fs::exists(browsed));
    EXPECT_EQ(model.title(), "QWK Packets Found: 3"); // the count found is kept
}

// After a deletion the selection moves up by one: removing C.QWK at 3 selects B.QWK at 2, and
// removing A.QWK at 1 selects the Browse entry at 0. Where nothing is deleted, the selection stays
// as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacketDeleteTest,
    ::testing::Values(
        DeleteCase { "last", 3, Answer::yes, { "*", "A.QWK", "B.QWK" }, 2, { "A.QWK", "B.QWK" } },
        DeleteCase { "middle", 2, Answer::yes, { "*", "A.QWK", "C.QWK" }, 1, { "A.QWK", "C.QWK" } },
        DeleteCase { "first listed", 1, Answer::yes, { "*", "B.QWK", "C.QWK" }, 0, { "B.QWK", "C.QWK" } },
        DeleteCase { "browse entry",
                     0,
                     Answer::yes,
                     { "*", "A.QWK", "B.QWK", "C.QWK" },
                     0,
                     { "A.QWK", "B.QWK", "C.QWK" } },
        DeleteCase {
            "no", 2, Answer::no, { "*", "A.QWK", "B.QWK", "C.QWK" }, 2, { "A.QWK", "B.QWK", "C.QWK" } },
        DeleteCase { "nothing selected",
                     -1,
                     Answer::yes,
                     { "*", "A.QWK", "B.QWK", "C.QWK" },
                     -1,
                     { "A.QWK", "B.QWK", "C.QWK" } }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "first
        // listed" becomes "first_listed". The names must also differ from each other.
        std::string name = info.param.what;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

// The sole entry is selected from the start, so no select call is needed. Once it is gone the
// selection must drop to -1, and OK must cope with that.
TEST(PacketManager, DeletingTheOnlyEntryLeavesAnEmptyList)
{
    StartupProgram t;
    Packet(t, "MYBBS.QWK");
    PacketManagerModel model(t.program);
    t.prompter.answer(Answer::yes);
    model.deleteSelected();
    EXPECT_TRUE(model.entries().empty());
    EXPECT_EQ(model.selected(), -1);
    EXPECT_TRUE(Names(t.qwk()).empty());
    model.ok();
    EXPECT_FALSE(model.chosenPacket());
}

TEST(PacketManager, APacketAlreadyGoneLosesItsEntryWithoutAWord)
{
    StartupProgram t;
    Packet(t, "A.QWK");
    Packet(t, "B.QWK");
    PacketManagerModel model(t.program);
    // The file is removed after the model has read the directory, so the entry at 1 is out of date
    // when the deletion runs.
    fs::remove(t.qwk("B.QWK"));
    model.select(1);
    t.prompter.answer(Answer::yes);
    model.deleteSelected();
    EXPECT_EQ(model.texts(), (Strings { Entry("A.QWK") }));
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(t.prompter.messages(), (Strings { "Delete selected packet?" }));
    EXPECT_EQ(t.prompter.unscripted(), 0);
}

// The folder's name matches, so it gets an entry, but even after a yes both the entry and the file
// inside the folder remain.
TEST(PacketManager, AFolderNamedLikeAPacketIsListedButNeverDeleted)
{
    StartupProgram t;
    fs::create_directories(t.qwk("OLD.QWK"));
    WriteFile(t.qwk("OLD.QWK") / "KEEP", "x");
    PacketManagerModel model(t.program);
    ASSERT_EQ(model.entries().size(), 1u);
    t.prompter.answer(Answer::yes);
    model.deleteSelected();
    EXPECT_EQ(model.entries().size(), 1u);
    EXPECT_TRUE(fs::exists(t.qwk("OLD.QWK") / "KEEP"));
}

TEST(PacketManager, BackupMovesThePacketKeepingBothAndRemovesItsEntry)
{
    StartupProgram t;
    Packet(t, "A.QWK");
    Packet(t, "MYBBS.QWK", 600);
    // A backup of the same name is already there, so the moved packet has to take another name:
    // MYBBS.001. The differing contents show below which file is which.
    WriteFile(t.backups("MYBBS.QWK"), "older");
    PacketManagerModel model(t.program);
    model.select(1);

    t.prompter.answer(Answer::no);
    model.backupSelected();
    EXPECT_EQ(model.entries().size(), 2u);
    EXPECT_EQ(Names(t.qwk()), (Strings { "A.QWK", "MYBBS.QWK" }));

    t.prompter.answer(Answer::yes);
    model.backupSelected();
    EXPECT_EQ(t.prompter.messages(), (Strings(2, "Move selected packet to backup directory?")));
    EXPECT_EQ(t.prompter.asked()[1].buttons, Buttons::yes_no);
    EXPECT_EQ(model.texts(), (Strings { Entry("A.QWK") }));
    EXPECT_EQ(model.selected(), 0);
    EXPECT_EQ(Names(t.qwk()), (Strings { "A.QWK" }));
    EXPECT_EQ(Names(t.backups()), (Strings { "MYBBS.001", "MYBBS.QWK" }));
    EXPECT_EQ(ReadWholeFile(t.backups("MYBBS.QWK")), "older");
    EXPECT_EQ(ReadWholeFile(t.backups("MYBBS.001")), std::string(600, 'p'));
}

// Even with a yes waiting, only packets listed from the QWK directory are moved; a browsed file
// stays where it is and keeps its entry.
TEST(PacketManager, BackupLeavesABrowseEntryAndItsFileAlone)
{
    StartupProgram t;
    const fs::path browsed = t.file("away") / "X.QWK";
    WriteFile(browsed, "packet");
    t.prompter.chooseFile(browsed);
    PacketManagerModel model(t.program);
    model.browse();
    model.select(0);
    t.prompter.answer(Answer::yes);
    model.backupSelected();
    EXPECT_EQ(model.entries().size(), 1u);
    EXPECT_TRUE(fs::exists(browsed));
    EXPECT_TRUE(Names(t.backups()).empty());
}

TEST(PacketManager, BrowseOpensTheFileBoxInTheQwkDirectoryAndAddsTheFullPathUnselected)
{
    StartupProgram t;
    Packet(t, "B.QWK");
    PacketManagerModel model(t.program);
    // The test writes no A.QWK, so the entry rests on the box's answer alone.
    t.prompter.chooseFile("A.QWK"); // a bare name lies in the box's directory
    model.browse();
    model.browse(); // cancelled: nothing is added

    ASSERT_EQ(t.prompter.asked().size(), 2u);
    for (const Question& q : t.prompter.asked()) {
        EXPECT_EQ(q.kind, Question::open_file);
        EXPECT_EQ(q.dir, fs::path(t.program.paths.QwkDir));
        EXPECT_EQ(q.mask, "*.?W?");
    }
    const std::string full = (t.qwk() / "A.QWK").string();
    EXPECT_EQ(model.texts(), (Strings { full, Entry("B.QWK") }));
    // The selection stays on the entry it was on.
    EXPECT_EQ(model.selected(), 1);
    // An entry added by Browse does not count as listed, even when its path lies in the QWK
    // directory itself.
    EXPECT_FALSE(model.entries()[0].listed());
    EXPECT_EQ(model.title(), "QWK Packets Found: 1");
}

TEST(PacketManager, HelpShowsTheFiveLines)
{
    StartupProgram t;
    PacketManagerModel model(t.program);
    model.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].kind, Question::help);
    EXPECT_EQ(t.prompter.asked()[0].text,
              "This dialog lets you manage and open new packets in one step.\n"
              "To open a new packet, select from the list and then click OK.\n"
              "To locate a packet in another directory or drive, use Browse.\n"
              "You can also move a packet to the backups directory, or delete it.\n"
              "To avoid loading a new packet, click on Cancel.");
}

TEST(PacketManager, APacketThatCannotBeDeletedIsAFatalFileError)
{
    // Root is not held back by directory permissions, so the deletion would succeed and nothing
    // would be thrown.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may delete anything";
    }
    StartupProgram t;
    Packet(t, "MYBBS.QWK");
    PacketManagerModel model(t.program);
    // Removing a file needs write permission on its directory, not on the file. Read and execute
    // stay, so the packet can still be found. The model is built before this, with full access.
    fs::permissions(t.qwk(), fs::perms::owner_read | fs::perms::owner_exec);
    t.prompter.answer(Answer::yes);
    EXPECT_THROW(model.deleteSelected(), FatalFileError);
    // EXPECT_THROW lets the test go on after a failure, so this line still runs and gives the
    // directory back its write permission, without which its content could not be removed
    // afterwards.
    fs::permissions(t.qwk(), fs::perms::owner_all);
    EXPECT_EQ(Names(t.qwk()), (Strings { "MYBBS.QWK" }));
}

} // namespace
} // namespace iw
