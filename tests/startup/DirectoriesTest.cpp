/*
 * Runs CreateDirectories and ScanDirectories on real directories, then checks the disk and the
 * presence flags in program.run. Each test builds its own StartupProgram, so no files or flags
 * pass from one to the next. The table-driven scan test makes the directories, puts wrong values
 * in the flags, adds the files of its case and only then scans. The last test scans with no
 * directories made.
 */
#include "startup/Directories.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "startup/StartupFixture.h"

#include <gtest/gtest.h>

namespace iw::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(CreateDirectories, MakesTheFourWorkingDirectoriesButNotDatabase)
{
    StartupProgram t;
    CreateDirectories(t.program);
    // The whole listing is compared, so a DATABASE directory or any other extra entry fails the
    // test.
    EXPECT_EQ(Names(t.dir.path()), (Strings { "BACKUPS", "QWK", "REP", "WORK", "iw.spl", "iw.tag" }));
    // The listing gives names only; a plain file called WORK would pass it, so the kind is checked
    // here.
    for (const char* d : { "BACKUPS", "QWK", "REP", "WORK" }) {
        EXPECT_TRUE(fs::is_directory(t.file(d))) << d;
    }
}

TEST(CreateDirectories, LeavesExistingEntriesAsTheyAre)
{
    StartupProgram t;
    WriteFile(t.work("MESSAGES.DAT"), "kept");
    // An entry of the wrong kind is neither replaced nor reported. BACKUPS, made last, shows that
    // the call went on past it.
    WriteFile(t.file("REP"), "a file where REP would be");
    CreateDirectories(t.program);
    EXPECT_EQ(ReadWholeFile(t.work("MESSAGES.DAT")), "kept");
    EXPECT_TRUE(fs::is_regular_file(t.file("REP")));
    EXPECT_TRUE(fs::is_directory(t.backups()));
}

TEST(CreateDirectories, ABlockedDirectoryIsFatalAndTheOrderIsQwkRepWorkBackups)
{
    StartupProgram t;
    WriteFile(t.file("plain"), "not a directory");
    // A path below a regular file fails with ENOTDIR even for root, which a directory without
    // write permission would not stop.
    t.program.paths.WorkDir = t.file("plain").string() + "/WORK";
    try {
        CreateDirectories(t.program);
        FAIL() << "no FatalFileError";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.errorNumber(), ENOTDIR);
        EXPECT_EQ(e.path(), fs::path(t.program.paths.WorkDir));
    }
    // QWK and REP come before WORK and were made; BACKUPS comes after and was not.
    EXPECT_EQ(Names(t.dir.path()), (Strings { "QWK", "REP", "iw.spl", "iw.tag", "plain" }));
}

struct ScanCase {
    const char* name;
    std::vector<const char*> files; ///< relative to the start-up directory; a trailing "/" makes a directory
    // The cases fill these by position, in this order; swapping two would still compile and change
    // what is expected.
    bool inbox, packets, reply, outbox;
};

class ScanDirectoriesTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanDirectoriesTest, SetsThePresenceFlags)
{
    const ScanCase& c = GetParam();
    StartupProgram t;
    // Made first, so that "Empty" scans directories that exist but hold nothing.
    CreateDirectories(t.program);
    // Flags left over from an earlier scan must be replaced, not kept.
    t.program.run.InboxPresent = t.program.run.PacketsWaiting = !c.inbox;
    // In "Empty" all four flags start true and must be cleared; in "All" the first two start false
    // and must be set.
    t.program.run.ReplyPacketWaiting = t.program.run.OutboxPresent = true;
    for (std::string f : c.files) {
        if (f.back() == '/') {
            fs::create_directories(t.file(f));
        } else {
            WriteFile(t.file(f), "x");
        }
    }
    ScanDirectories(t.program);
    const RunState& run = t.program.run;
    EXPECT_EQ(run.InboxPresent, c.inbox);
    EXPECT_EQ(run.PacketsWaiting, c.packets);
    EXPECT_EQ(run.ReplyPacketWaiting, c.reply);
    EXPECT_EQ(run.OutboxPresent, c.outbox);
}

// Near misses mark the limits of each flag: a directory named control.dat is no inbox, yet a
// directory old.msg counts as an outbox. Place matters too: BOARD.MSG counts in WORK but not in
// REP. The names become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanDirectoriesTest,
    ::testing::Values(
        ScanCase { "Empty", {}, false, false, false, false },
        ScanCase { "ControlLower", { "WORK/control.dat" }, true, false, false, false },
        ScanCase { "ControlUpper", { "WORK/CONTROL.DAT" }, true, false, false, false },
        ScanCase { "ControlAsDirectoryIsNoFile", { "WORK/control.dat/" }, false, false, false, false },
        ScanCase { "MessagesAloneIsNoInbox", { "WORK/MESSAGES.DAT" }, false, false, false, false },
        ScanCase { "PacketLower", { "QWK/x.qwk" }, false, true, false, false },
        ScanCase { "PacketOtherLetters", { "QWK/X.QWE" }, false, true, false, false },
        ScanCase { "NoPacketWithoutW", { "QWK/x.zip", "QWK/readme.txt" }, false, false, false, false },
        ScanCase { "ReplyPacket", { "REP/BOARD.REP" }, false, false, true, false },
        ScanCase { "ReplyOtherLetter", { "REP/board.re1" }, false, false, true, false },
        ScanCase { "NoReplyPacketForMsg", { "REP/BOARD.MSG" }, false, false, false, false },
        ScanCase { "Outbox", { "WORK/BOARD.MSG" }, false, false, false, true },
        ScanCase { "OutboxLower", { "WORK/board.msg" }, false, false, false, true },
        ScanCase { "OutboxMaskMatchesADirectory", { "WORK/old.msg/" }, false, false, false, true },
        ScanCase { "PacketInWorkDoesNotCount", { "WORK/x.qwk" }, false, false, false, false },
        ScanCase {
            "All", { "WORK/Control.Dat", "QWK/a.qwk", "REP/a.rep", "WORK/A.MSG" }, true, true, true, true }),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanDirectories, MissingDirectoriesHoldNothing)
{
    StartupProgram t; // nothing made
    // Starts true, so a scan that merely skipped the missing WORK would leave it set and fail.
    t.program.run.OutboxPresent = true;
    ScanDirectories(t.program);
    EXPECT_FALSE(t.program.run.InboxPresent);
    EXPECT_FALSE(t.program.run.PacketsWaiting);
    EXPECT_FALSE(t.program.run.ReplyPacketWaiting);
    EXPECT_FALSE(t.program.run.OutboxPresent);
}

} // namespace
} // namespace iw::test
