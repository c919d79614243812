#include "startup/Unarchiver.h"
#include "platform/ArchiveImages.h"
#include "platform/Files.h"
#include "platform/ProcessRunner.h"
#include "program/Program.h"
#include "reader/Loading.h"
#include "startup/ControlFile.h"
#include "startup/StartupChecks.h"
#include "startup/StartupFixture.h"
#include "store/DatabaseFiles.h"
#include "store/IniSections.h"
#include "store/LoadDatabase.h"
#include "store/PacketExtras.h"
#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::EmptyInbox;
using test::kControlDat;
using test::Names;
using test::StartupProgram;
using test::WriteFile;
using Strings = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

/// A ZIP image holding `files`.
std::string Zip(const Files& files)
{
    std::vector<test::images::Member> members;
    for (const auto& [name, data] : files) {
        members.push_back(test::images::FileMember(name, data));
    }
    return test::images::WriteImage(ARCHIVE_FORMAT_ZIP, members);
}

/// Every file of `dir` (no folders) with its content.
Files Contents(const fs::path& dir)
{
    Files files;
    for (const std::string& name : Names(dir)) {
        if (fs::is_regular_file(dir / name)) {
            files[name] = ReadWholeFile(dir / name);
        }
    }
    return files;
}

const std::string kNewControl = "New BBS\r\nNowhere\r\n555-0000\r\nNew Sysop\r\n00000,NEWBBS\r\n"
                                "05-07-1994,09:05:00\r\nJOHN DOE\r\n\r\n0\r\n0\r\n0\r\n0\r\nMain\r\n";
const std::string kNewMessages = test::MakeFile("Produced by NEWBBS", { test::MakeRecord({}) });

/// WORK as the previous packet and the user's replies left it.
Files OldWork()
{
    return {
        { "control.dat", std::string(kControlDat) },
        { "MESSAGES.DAT", EmptyInbox() },
        { "WELCOME.ANS", "old welcome" },
        { "BLT-0.1", "old bulletin" },
        { "PERSONAL.NDX", "old index" },
        { "MYBBS.MSG", "the user's unsent replies" },
        { "NOTES.TXT", "the user's own notes" },
    };
}

void Fill(const fs::path& dir, const Files& files)
{
    fs::create_directories(dir);
    for (const auto& [name, data] : files) {
        WriteFile(dir / name, data);
    }
}

TEST(RunUnarchiver, TheBuiltInLayerPutsTheNewPacketInPlaceOfTheOldOne)
{
    StartupProgram t;
    Fill(t.work(), OldWork());
    WriteFile(
        t.qwk("NEWBBS.QWK"),
        Zip({ { "CONTROL.DAT", kNewControl }, { "MESSAGES.DAT", kNewMessages }, { "WELCOME.TXT", "hi" } }));

    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

    // The previous packet's files are gone (control.dat in another spelling too); the OUTBOX
    // and the user's own file are untouched; no private folder is left.
    EXPECT_EQ(Contents(t.work()), (Files { { "CONTROL.DAT", kNewControl },
                                           { "MESSAGES.DAT", kNewMessages },
                                           { "WELCOME.TXT", "hi" },
                                           { "MYBBS.MSG", "the user's unsent replies" },
                                           { "NOTES.TXT", "the user's own notes" } }));
    EXPECT_EQ(Names(t.work()).size(), 5u);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_TRUE(t.runner.calls.empty());
    EXPECT_EQ(t.window.busyChanges, (std::vector<bool> { true, false }));
    EXPECT_EQ(Names(t.qwk()), (Strings { "NEWBBS.QWK" })); // the packet stays
    // The old files were held while their names went, and are let go off this thread.
    t.program.retiredFiles->wait();
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        EXPECT_FALSE(fs::read_symlink(fd.path(), ec).string().starts_with(t.work().string() + "/"));
    }
}

// WORK may be set to the start-up directory: a packet's files of the names of the program's
// own (in any spelling) are left out and named, the user's settings, taglines, word list,
// folder databases and sounds stay as they were, and the packet opens.
TEST(RunUnarchiver, APacketNeverWritesTheProgramsOwnFiles)
{
    StartupProgram t;
    t.program.paths.WorkDir = t.dir.path().string();
    const Files own { { "iw.cfg", "the user's settings" },    { "IW.PTH", "the user's paths" },
                      { "iw.tag", "the user's taglines" },    { "iw.spl", "the user's words" },
                      { "TUTORIAL.DB", "a folder database" }, { "redalert.wav", "a sound" } };
    Fill(t.dir.path(), own);
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl },
                                         { "MESSAGES.DAT", kNewMessages },
                                         { "IW.CFG", "planted" },
                                         { "iw.pth", "planted" },
                                         { "IW.TAG", "planted" },
                                         { "tutorial.db", "planted" },
                                         { "INKWAGON.LCK", "planted" },
                                         { "REDALERT.WAV", "planted" },
                                         { "PRINT.TXT", "planted" },
                                         { "iw.phn", "planted" } }));

    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

    Files expected = own;
    expected["CONTROL.DAT"] = kNewControl;
    expected["MESSAGES.DAT"] = kNewMessages;
    Files inStartup = Contents(t.dir.path());
    EXPECT_EQ(inStartup, expected);
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "Some files of NEWBBS.QWK were not unpacked: they have the names of Inkwagon's own "
                         "files, which a packet may not replace:\r\nINKWAGON.LCK\r\nIW.CFG\r\nIW.TAG\r\n"
                         "PRINT.TXT\r\nREDALERT.WAV\r\niw.phn\r\niw.pth\r\ntutorial.db" }));
}

// The OUTBOX's side file keeps the long names of the replies until the reply packet is made: a
// packet never replaces it.
TEST(RunUnarchiver, APacketNeverReplacesTheOutboxsSideFile)
{
    StartupProgram t;
    fs::create_directories(t.work());
    WriteFile(t.work("MYBBS.HDR"), "[80]\nTo: A Long Name\n");
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl },
                                         { "MESSAGES.DAT", kNewMessages },
                                         { "mybbs.hdr", "planted" } }));

    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.HDR")), "[80]\nTo: A Long Name\n");
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "Some files of NEWBBS.QWK were not unpacked: they have the names of Inkwagon's own "
                         "files, which a packet may not replace:\r\nmybbs.hdr" }));
}

// The conference requests waiting in WORK go to the board with the next reply packet: a packet
// cannot plant requests of its own there, nor lists of the filters, and the previous packet's
// TOREADER.EXT does not outlive it (it would tell which conferences the next board sends).
TEST(RunUnarchiver, APacketNeitherPlantsRequestsNorFilterFilesAndItsToreaderGoesWithIt)
{
    StartupProgram t;
    t.program.paths.WorkDir = t.dir.path().string();
    const Files before { { "TODOOR.EXT", "AREA 2 a\r\n" }, { "toreader.ext", "AREA 2 X\r\n" } };
    Fill(t.dir.path(), before);
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl },
                                         { "MESSAGES.DAT", kNewMessages },
                                         { "todoor.ext", "RESET 2\r\n" },
                                         { "IW.TWT", "planted" },
                                         { "iw.rte", "planted" },
                                         { "MINE.GRP", "planted" } }));

    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

    Files left = Contents(t.dir.path());
    left.erase("iw.tag"); // the fixture's own
    left.erase("iw.spl");
    EXPECT_EQ(left, (Files { { "CONTROL.DAT", kNewControl },
                             { "MESSAGES.DAT", kNewMessages },
                             { "TODOOR.EXT", "AREA 2 a\r\n" } }));
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "Some files of NEWBBS.QWK were not unpacked: they have the names of Inkwagon's own "
                         "files, which a packet may not replace:\r\nIW.TWT\r\nMINE.GRP\r\niw.rte\r\n"
                         "todoor.ext" }));
}

TEST(RunUnarchiver, SwitchesAfterTheBuiltInNameStillMeanTheBuiltInLayer)
{
    StartupProgram t;
    t.program.paths.UnarchiverCommand = "C:\\UTIL\\PKUNZIP.EXE -o";
    WriteFile(t.qwk("B.QWK"), Zip({ { "control.dat", kNewControl }, { "messages.dat", kNewMessages } }));
    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("B.QWK")));
    EXPECT_EQ(Names(t.work()), (Strings { "control.dat", "messages.dat" }));
    EXPECT_TRUE(t.runner.calls.empty());
}

struct RefusedPacket {
    const char* what;
    std::string bytes;
    std::string message;
};

class BuiltInRefusalTest : public ::testing::TestWithParam<RefusedPacket> {};

TEST_P(BuiltInRefusalTest, IsReportedAndLeavesWorkAsItWas)
{
    StartupProgram t;
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("BOARD.QWK"), GetParam().bytes);

    EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("BOARD.QWK")));

    EXPECT_EQ(t.prompter.messages(), (Strings { GetParam().message }));
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(Contents(t.work()), OldWork());
    EXPECT_EQ(Names(t.work()).size(), OldWork().size()); // no private folder is left
    EXPECT_EQ(t.window.busyChanges, (std::vector<bool> { true, false }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInRefusalTest,
    ::testing::Values(
        RefusedPacket { "not_an_archive", "This is a text file, not a packet.\r\n",
                        "BOARD.QWK is not an archive that Inkwagon can read." },
        RefusedPacket { "no_messages", Zip({ { "CONTROL.DAT", kNewControl }, { "WELCOME.TXT", "hi" } }),
                        "BOARD.QWK was unpacked, but it holds no MESSAGES.DAT. It is not a QWK packet." },
        RefusedPacket { "no_control", Zip({ { "MESSAGES.DAT", kNewMessages }, { "WELCOME.TXT", "hi" } }),
                        "BOARD.QWK was unpacked, but it holds no CONTROL.DAT. It is not a QWK packet." },
        RefusedPacket { "encrypted",
                        test::images::WriteImage(ARCHIVE_FORMAT_ZIP,
                                                 { test::images::FileMember("CONTROL.DAT", kNewControl),
                                                   test::images::FileMember("MESSAGES.DAT", kNewMessages) },
                                                 "secret"),
                        "BOARD.QWK is encrypted: its MESSAGES.DAT is protected by a password, and Inkwagon "
                        "cannot open protected packets." },
        RefusedPacket { "messages_only_in_a_folder",
                        Zip({ { "CONTROL.DAT", kNewControl }, { "SUB/MESSAGES.DAT", kNewMessages } }),
                        "BOARD.QWK was unpacked, but it holds no MESSAGES.DAT. It is not a QWK packet." }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RunUnarchiver, AMissingPacketIsReported)
{
    StartupProgram t;
    Fill(t.work(), OldWork());
    EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("GONE.QWK")));
    EXPECT_EQ(t.prompter.messages(), (Strings { "GONE.QWK could not be found." }));
    EXPECT_EQ(Contents(t.work()), OldWork());
}

TEST(RunUnarchiver, APacketNeverReplacesTheOutbox)
{
    StartupProgram t;
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("B.QWK"), Zip({ { "CONTROL.DAT", kNewControl },
                                    { "MESSAGES.DAT", kNewMessages },
                                    { "mybbs.msg", "from the packet" },
                                    { "OTHER.MSG", "from the packet" } }));
    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("B.QWK")));
    EXPECT_EQ(Contents(t.work()), (Files { { "CONTROL.DAT", kNewControl },
                                           { "MESSAGES.DAT", kNewMessages },
                                           { "MYBBS.MSG", "the user's unsent replies" },
                                           { "NOTES.TXT", "the user's own notes" } }));
}

TEST(RunUnarchiver, RefusedEntriesAreToldAndTheRestIsOpened)
{
    StartupProgram t;
    using test::images::Member;
    WriteFile(t.qwk("B.QWK"),
              test::images::WriteImage(ARCHIVE_FORMAT_ZIP,
                                       { test::images::FileMember("CONTROL.DAT", kNewControl),
                                         test::images::FileMember("MESSAGES.DAT", kNewMessages),
                                         Member { Member::symlink, "WELCOME.TXT", {}, "/etc/passwd" },
                                         test::images::FileMember("../EVIL.TXT", "x") }));
    EXPECT_TRUE(RunUnarchiver(t.program, t.qwk("B.QWK")));
    EXPECT_EQ(Names(t.work()), (Strings { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_FALSE(fs::exists(t.file("EVIL.TXT")));
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    const std::string told = t.prompter.messages()[0];
    EXPECT_EQ(told.rfind("Some entries of B.QWK were not unpacked, for safety:\r\n", 0), 0u) << told;
    EXPECT_NE(told.find("WELCOME.TXT: it is a link"), std::string::npos) << told;
    EXPECT_NE(told.find("../EVIL.TXT: its path leads out of the folder"), std::string::npos) << told;
}

TEST(RunUnarchiver, AnOutsideCommandGetsThePacketAndWorkAsWholeArguments)
{
    StartupProgram t;
    Fill(t.work(), OldWork());
    t.program.paths.UnarchiverCommand = "unzip -o \"-d x\"";
    const fs::path packet = t.qwk("MY BBS; rm -rf ~.QWK");
    WriteFile(packet, "packet");
    bool oldFilesAway = false;
    t.runner.action = [&](const ProgramRequest&) {
        // The previous packet's files are out of the way while the unarchiver writes.
        oldFilesAway = !FindEntry(t.work(), "control.dat") && !FindEntry(t.work(), "messages.dat");
        WriteFile(t.work("CONTROL.DAT"), kNewControl);
        WriteFile(t.work("MESSAGES.DAT"), kNewMessages);
    };

    EXPECT_TRUE(RunUnarchiver(t.program, packet));

    ASSERT_EQ(t.runner.calls.size(), 1u);
    const auto& call = t.runner.calls[0];
    EXPECT_TRUE(call.waited);
    EXPECT_EQ(call.request.arguments, (Strings { "unzip", "-o", "-d x", packet.string(),
                                                 fs::path(t.program.paths.WorkDir).string() }));
    EXPECT_EQ(call.request.workingDirectory, fs::path(t.program.paths.QwkDir));
    EXPECT_TRUE(call.request.timeout.has_value());
    EXPECT_TRUE(oldFilesAway);
    EXPECT_EQ(Contents(t.work()), (Files { { "CONTROL.DAT", kNewControl },
                                           { "MESSAGES.DAT", kNewMessages },
                                           { "MYBBS.MSG", "the user's unsent replies" },
                                           { "NOTES.TXT", "the user's own notes" } }));
    EXPECT_EQ(Names(t.work()).size(), 4u);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(t.window.busyChanges, (std::vector<bool> { true, false }));
}

struct OutsideFailure {
    const char* what;
    ProgramResult result;
    bool writesMessages; ///< the program leaves a (partial) MESSAGES.DAT behind
    std::string message;
};

class OutsideFailureTest : public ::testing::TestWithParam<OutsideFailure> {};

TEST_P(OutsideFailureTest, IsReportedAndThePreviousPacketIsPutBack)
{
    const OutsideFailure& c = GetParam();
    StartupProgram t;
    Fill(t.work(), OldWork());
    t.program.paths.UnarchiverCommand = "xyz -x";
    WriteFile(t.qwk("BOARD.QWK"), "packet");
    t.runner.answer(c.result);
    t.runner.action = [&](const ProgramRequest&) {
        if (c.writesMessages) {
            WriteFile(t.work("MESSAGES.DAT"), "half");
        }
        WriteFile(t.work("welcome.txt"), "new welcome");
    };

    EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("BOARD.QWK")));

    EXPECT_EQ(t.prompter.messages(), (Strings { c.message }));
    EXPECT_EQ(Contents(t.work()), OldWork());
    EXPECT_EQ(Names(t.work()).size(), OldWork().size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideFailureTest,
    ::testing::Values(
        OutsideFailure { "not_found",
                         { ProgramEnd::not_found, 0, 2 },
                         false,
                         "The unarchiver \"xyz\" could not be started: there is no such program." },
        OutsideFailure {
            "not_executable",
            { ProgramEnd::not_executable, 0, 13 },
            false,
            "The unarchiver \"xyz\" could not be started: it is not a program this system can run." },
        OutsideFailure { "failed",
                         { ProgramEnd::exited, 9, 0 },
                         true,
                         "BOARD.QWK could not be unpacked. The program xyz ended with status 9." },
        OutsideFailure {
            "timed_out",
            { ProgramEnd::timed_out, 0, 0 },
            true,
            "BOARD.QWK could not be unpacked. The program xyz did not finish in time and was stopped." },
        OutsideFailure { "no_messages",
                         { ProgramEnd::exited, 0, 0 },
                         false,
                         "BOARD.QWK was unpacked, but it holds no MESSAGES.DAT. It is not a QWK packet." },
        OutsideFailure { "no_control",
                         { ProgramEnd::exited, 0, 0 },
                         true,
                         "BOARD.QWK was unpacked, but it holds no CONTROL.DAT. It is not a QWK packet." }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RunUnarchiver, AProgramThatIsNotInstalledIsReported)
{
    StartupProgram t;
    ProcessRunner real;
    Program program(Ports { t.prompter, t.sound, t.clock, t.window, t.area, t.dialogs, real });
    program.paths = t.program.paths;
    program.paths.UnarchiverCommand = "inkwagon-no-such-unarchiver -x";
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("BOARD.QWK"), "packet");

    EXPECT_FALSE(RunUnarchiver(program, t.qwk("BOARD.QWK")));

    EXPECT_EQ(
        t.prompter.messages(),
        (Strings { "The unarchiver \"inkwagon-no-such-unarchiver\" could not be started: there is no such "
                   "program." }));
    EXPECT_EQ(Contents(t.work()), OldWork());
}

TEST(RunUnarchiver, AnEmptyCommandStartsNothing)
{
    StartupProgram t;
    t.program.paths.UnarchiverCommand = "   ";
    WriteFile(t.qwk("BOARD.QWK"), "packet");
    EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("BOARD.QWK")));
    EXPECT_TRUE(t.runner.calls.empty());
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "BOARD.QWK could not be unpacked: no unarchiver command is set up." }));
}

// OpenPacket, menu command 101.

struct OpenFixture : StartupProgram {
    OpenFixture()
    {
        // What was open before: a folder database with a list shown.
        program.settings.DatabaseKind = DatabaseType::folder;
        program.settings.DatabaseFile = "MY_STUFF.DB";
        program.settings.MessagePosition = 4;
        program.lists.MessageList.append("an old message");
        program.run.ReadingList = ReadingListKind::personal;
    }
    void expectNothingOpened()
    {
        EXPECT_EQ(program.settings.DatabaseKind, DatabaseType::folder);
        EXPECT_EQ(program.settings.DatabaseFile, "MY_STUFF.DB");
        EXPECT_EQ(program.settings.MessagePosition, 4);
        EXPECT_EQ(program.lists.MessageList.size(), 1);
        EXPECT_EQ(program.run.ReadingList, ReadingListKind::personal);
        EXPECT_TRUE(dialogs.opened.empty());
        EXPECT_TRUE(sound.names().empty());
    }
};

TEST(OpenPacket, UnpacksTheChosenPacketAndOpensItsInbox)
{
    OpenFixture t;
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl }, { "MESSAGES.DAT", kNewMessages } }));
    WriteFile(t.qwk("OTHER.QWK"), "another");
    WriteFile(t.file("fatman.wav"), "RIFF");
    t.dialogs.choosePacket(0);

    OpenPacket(t.program);

    EXPECT_EQ(t.dialogs.packetTitles, (Strings { "QWK Packets Found: 2" }));
    EXPECT_EQ(Contents(t.work()),
              (Files { { "CONTROL.DAT", kNewControl }, { "MESSAGES.DAT", kNewMessages } }));
    // 3-4: the lists cleared, the INBOX current.
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::inbox);
    EXPECT_EQ(t.program.settings.DatabaseFile, "MESSAGES.DAT");
    EXPECT_EQ(t.program.settings.MessagePosition, 1);
    EXPECT_EQ(t.program.lists.MessageList.find("an old message"), -1);
    // 6: the new packet's control file was read and named the reply files.
    EXPECT_EQ(t.program.settings.PacketInfo[PacketInfoTexts::bbs_name], "New BBS");
    EXPECT_EQ(test::ReplyFileNameOf(t.program.run), "NEWBBS.MSG");
    // 7: the packet information box, with its sound.
    EXPECT_EQ(t.dialogs.opened, (Strings { "packet info" }));
    const Strings played = t.sound.names();
    EXPECT_NE(std::find(played.begin(), played.end(), "fatman.wav"), played.end());
    // 5: the packet has no welcome screen, and an unpacked packet should: the user is told.
    EXPECT_EQ(t.prompter.messages(), (Strings { "No welcome file found!" }));
    // The presence flags are not scanned again from the menu.
    EXPECT_FALSE(t.program.run.InboxPresent);
}

TEST(OpenPacket, ShowsTheWelcomeScreenTheNewControlFileNames)
{
    OpenFixture t;
    const std::string control = std::string(kNewControl) + "HELLO\r\nBBSNEWS\r\nGOODBYE\r\n";
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", control },
                                         { "MESSAGES.DAT", kNewMessages },
                                         { "HELLO", "Hello from the new board\r\n" } }));
    t.dialogs.choosePacket(0);

    OpenPacket(t.program);

    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(t.program.screens, (PacketScreens { "HELLO", "BBSNEWS", "GOODBYE" }));
}

TEST(OpenPacket, CancelledChangesNothing)
{
    OpenFixture t;
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl }, { "MESSAGES.DAT", kNewMessages } }));
    t.dialogs.cancelPacketManager();

    OpenPacket(t.program);

    EXPECT_EQ(t.dialogs.packetManagerOpened, 1);
    EXPECT_EQ(Contents(t.work()), OldWork());
    t.expectNothingOpened();
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(OpenPacket, APacketThatCannotBeUnpackedIsReportedAndWhatWasOpenStays)
{
    OpenFixture t;
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("BROKEN.QWK"), "PK\x03\x04 but nothing more");
    t.dialogs.choosePacket(0);

    OpenPacket(t.program);

    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.prompter.messages()[0].rfind("BROKEN.QWK ", 0), 0u) << t.prompter.messages()[0];
    EXPECT_EQ(Contents(t.work()), OldWork());
    t.expectNothingOpened();
}

// The INBOX walked while the packet is unpacked.

/// Two conferences; the user is JOHN DOE.
const std::string kTwoConferences = "New BBS\r\nNowhere\r\n555-0000\r\nNew Sysop\r\n00000,NEWBBS\r\n"
                                    "05-07-1994,09:05:00\r\nJOHN DOE\r\n\r\n0\r\n0\r\n1\r\n"
                                    "0\r\nMain\r\n7\r\nChat\r\n";

/// Records in both conferences, to the user, to ALL and to others, and a damaged block.
std::string StreamedMessages()
{
    auto record = [](std::string to, std::string from, std::string subject, int conference) {
        test::RecordParts parts;
        parts.to = std::move(to);
        parts.from = std::move(from);
        parts.subject = std::move(subject);
        parts.conference = conference;
        parts.lines = { "Some text of the message", "and a second line" };
        return test::MakeRecord(parts);
    };
    std::string damaged = record("X", "Y", "Z", 0).substr(0, 128);
    damaged.replace(116, 6, "0     ");
    return test::MakeFile("Produced by NEWBBS", { record("JOHN DOE", "MARY SMITH", "Hello", 7),
                                                  record("ALL", "BOB JONES", "Meeting", 0), damaged,
                                                  record("SUE KING", "JOHN DOE", "Re: Hello", 7),
                                                  record("PETE", "KIM", "A word for JOHN DOE", 0) });
}

std::vector<std::string> Texts(const StringList& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.size(); ++i) {
        texts.emplace_back(list.at(i));
    }
    return texts;
}

/// What a load leaves, to compare two loads by.
struct Loaded {
    std::vector<std::string> messages, conferences, names, subjects;
    std::vector<int64_t> offsets, conferenceOffsets;
    std::vector<bool> toUser;
    int32_t count = 0;
    int32_t lastConference = 0;
    std::string lastSubject;
    Strings told;
    bool operator==(const Loaded&) const = default;
};

Loaded LoadedOf(const test::StartupProgram& t)
{
    const MessageLists& l = t.program.lists;
    return { Texts(l.MessageList),
             Texts(l.ConferenceList),
             Texts(l.NameList),
             Texts(l.SubjectList),
             l.OffsetList,
             l.ConferenceOffsetList,
             l.AddressedToUser,
             t.program.run.MessageCount,
             t.program.run.CurrentConference,
             t.program.header.field(HeaderField::subject),
             t.prompter.messages() };
}

/// The packet's INBOX loaded by the walk of its file in WORK, as a program that did not unpack
/// it loads it.
Loaded WalkedLoad(const std::string& control, const std::string& messages)
{
    StartupProgram t;
    Fill(t.work(), { { "CONTROL.DAT", control }, { "MESSAGES.DAT", messages } });
    DatabaseRef::Inbox().storeInto(t.program.settings);
    ReadPacketControl(t.program);
    return LoadedOf(t);
}

/// The steps of opening a packet that follow the unpack, up to the load.
void LoadUnpacked(test::StartupProgram& t)
{
    ClearMessageLists(t.program);
    DatabaseRef::Inbox().storeInto(t.program.settings);
    ReadPacketControl(t.program);
}

TEST(StreamedLoad, TheInboxWalkedWhileUnpackedIsLoadedAsTheWalkOfItsFileLoadsIt)
{
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"),
              Zip({ { "CONTROL.DAT", kTwoConferences }, { "MESSAGES.DAT", StreamedMessages() } }));

    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    ASSERT_TRUE(t.program.preparedLoad.has_value()); // walked on the way
    EXPECT_EQ(t.program.preparedLoad->messageCount, 4);
    EXPECT_TRUE(t.program.lists.MessageList.size() == 0); // nothing is the user's before the load
    LoadUnpacked(t);

    EXPECT_FALSE(t.program.preparedLoad.has_value());
    const Loaded walked = WalkedLoad(kTwoConferences, StreamedMessages());
    EXPECT_EQ(walked.count, 4);
    EXPECT_EQ(walked.toUser, (std::vector<bool> { true, false, false, true }));
    EXPECT_EQ(walked.told, (Strings { std::string(kDamagedHeaderText) }));
    EXPECT_EQ(LoadedOf(t), walked);
}

// The names and subjects of a large packet are collected beside the walk, in batches: what
// comes out is what the walk of the file makes, whichever name or subject begins another and in
// whatever order they come (a field of blanks, shorter and longer forms of one name).
TEST(StreamedLoad, TheNamesAndSubjectsOfALargePacketAreThoseTheWalkOfItsFileFinds)
{
    std::vector<std::string> records;
    const std::vector<std::string> names { "JO", "JOHN", "JOHN DOE", "JOHN DOE JR", "MARY", "M", "     " };
    for (int i = 0; i < 7000; ++i) {
        test::RecordParts parts;
        parts.to = names[static_cast<size_t>(i * 7 % 11) % names.size()];
        parts.from = names[static_cast<size_t>(i * 3 % 13) % names.size()];
        parts.subject =
            i % 5 == 0 ? "Re: Topic " + std::to_string(i / 3) : "Re: Topic " + std::to_string(i % 97);
        parts.conference = i % 2 == 0 ? 0 : 7;
        parts.lines = { "Text" };
        records.push_back(test::MakeRecord(parts));
    }
    const std::string messages = test::MakeFile("Produced by NEWBBS", records);
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kTwoConferences }, { "MESSAGES.DAT", messages } }));
    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    ASSERT_TRUE(t.program.preparedLoad.has_value());
    LoadUnpacked(t);
    const Loaded walked = WalkedLoad(kTwoConferences, messages);
    EXPECT_EQ(walked.count, 7000);
    EXPECT_GT(walked.names.size(), 3u);
    EXPECT_GT(walked.subjects.size(), 90u);
    EXPECT_EQ(LoadedOf(t), walked);
}

// A record filter decides by the board and the database in hand, which the walk on the way did
// not know: with one set, the file is walked again, so that it leaves its records out.
TEST(StreamedLoad, ARecordFilterMakesItWalkTheFile)
{
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"),
              Zip({ { "CONTROL.DAT", kTwoConferences }, { "MESSAGES.DAT", StreamedMessages() } }));
    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    ASSERT_TRUE(t.program.preparedLoad.has_value());
    t.program.recordFilter = [](const Program&, const RecordNames&) { return LeftOutBy::twit_filter; };

    LoadUnpacked(t);

    EXPECT_FALSE(t.program.preparedLoad.has_value());
    EXPECT_EQ(t.program.run.MessageCount, 0);
    EXPECT_EQ(t.program.run.TwitsLeftOut, 4);
}

// What the walk was made from has changed by the load: the file is walked again.
TEST(StreamedLoad, AnotherControlFileBeforeTheLoadMakesItWalkTheFile)
{
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"),
              Zip({ { "CONTROL.DAT", kTwoConferences }, { "MESSAGES.DAT", StreamedMessages() } }));
    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    ASSERT_TRUE(t.program.preparedLoad.has_value());
    std::string other = kTwoConferences;
    other.replace(other.find("JOHN DOE"), 8, "SUE KING");
    WriteFile(t.work("CONTROL.DAT"), other);

    LoadUnpacked(t);

    const Loaded walked = WalkedLoad(other, StreamedMessages());
    EXPECT_EQ(walked.toUser, (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ(LoadedOf(t), walked);
}

/// The index's entries as numbers to compare.
std::vector<std::tuple<int64_t, int64_t, uint32_t, uint64_t, uint64_t, bool>>
EntriesOf(const ExtrasIndex& index)
{
    std::vector<std::tuple<int64_t, int64_t, uint32_t, uint64_t, uint64_t, bool>> entries;
    for (const ExtrasEntry& e : index.entries) {
        entries.emplace_back(e.offset, e.headerAt, e.headerLength, e.id, e.replyTo, e.utf8);
    }
    return entries;
}

// HEADERS.DAT is read as it is unpacked; the load takes that reading, which is the file's, unless
// the file has changed since: then the file is read.
TEST(StreamedLoad, HeadersDatReadWhileUnpackedIsTheIndexOfItsFileUnlessTheFileChanged)
{
    const test::ExtensionPacket packet = test::MakeExtensionPacket();
    for (const bool changed : { false, true }) {
        StartupProgram t;
        WriteFile(t.qwk("TESTBBS.QWK"), Zip({ { "CONTROL.DAT", packet.control },
                                              { "MESSAGES.DAT", packet.messages },
                                              { "HEADERS.DAT", packet.headers } }));
        ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("TESTBBS.QWK")));
        ASSERT_TRUE(t.program.preparedHeaders.has_value());
        if (changed) {
            std::string other = packet.headers;
            other.insert(other.find('\n') + 1, "Message-ID: <changed@test>\n");
            WriteFile(t.work("HEADERS.DAT"), other);
        }
        LoadUnpacked(t);

        EXPECT_FALSE(t.program.preparedHeaders.has_value());
        const ExtrasBuild read = ReadExtrasIndex(t.work("HEADERS.DAT"), std::nullopt);
        ASSERT_FALSE(read.index.entries.empty());
        EXPECT_EQ(EntriesOf(t.program.extrasIndex), EntriesOf(read.index)) << changed;
        for (const LongFields& fields : read.longFields) {
            EXPECT_NE(t.program.extrasIndex.longEntry(fields.offset), nullptr) << changed;
        }
    }
}

/// A packet of a current board large enough that its MESSAGES.DAT and HEADERS.DAT are each
/// unpacked on a thread of their own, beside each other: 12,000 records and their sections, some
/// with whole fields longer than the header's, some as UTF-8, every third answering the one
/// before, with CR LF line ends in one section of three.
struct LargeBoardPacket {
    std::string messages;
    std::string headers;
};

LargeBoardPacket MakeLargeBoardPacket()
{
    LargeBoardPacket packet;
    std::vector<std::string> records;
    int64_t offset = 128;
    for (int i = 0; i < 12000; ++i) {
        test::RecordParts parts;
        parts.to = i % 4 == 0 ? "ALL" : "JOHN DOE";
        parts.from = "SENDER " + std::to_string(i % 97);
        parts.subject = "Topic " + std::to_string(i % 500);
        parts.conference = i % 2 == 0 ? 0 : 7;
        parts.lines = { std::string(200, static_cast<char>('a' + i % 26)), "More text of the message" };
        records.push_back(test::MakeRecord(parts));
        const char* end = i % 3 == 0 ? "\r\n" : "\n";
        std::string& h = packet.headers;
        h += "[" + HexOffsetName(offset) + "]" + end;
        h += "WhenWritten: 20260102030405-0500 40ec" + std::string(end);
        h += "Sender: " +
             (i % 5 == 0 ? "Bartholomew Fitzgerald-Montgomery " + std::to_string(i) : parts.from) + end;
        h += "To: " + parts.to + end;
        h += "Subject: " + parts.subject + (i % 7 == 0 ? " and all that the thread has come to since" : "") +
             end;
        if (i % 11 == 0) {
            h += "Utf8: true" + std::string(end) + "Subject: Z\xC3\xBCrich " + std::to_string(i) + end;
        }
        h += "Message-ID: <" + std::to_string(i) + "@large.test>" + end;
        if (i % 3 == 2) {
            h += "In-Reply-To: <" + std::to_string(i - 1) + "@large.test>" + end;
        }
        h += "X-Route: " + std::string(200, 'r') + end + std::string(end);
        offset += static_cast<int64_t>(records.back().size());
    }
    packet.messages = test::MakeFile("Produced by NEWBBS", records);
    return packet;
}

// Large files of a packet are unpacked beside each other, on threads of their own; wherever
// HEADERS.DAT lies in the archive, the load takes the lists walked on the way and the index of
// HEADERS.DAT read on the way, and they are what the walk and the reading of the files give.
TEST(StreamedLoad, LargeFilesReadBesideEachOtherAreTheWalkAndTheIndexOfTheirFiles)
{
    const LargeBoardPacket packet = MakeLargeBoardPacket();
    ASSERT_GT(packet.messages.size(), std::size_t { 4 } << 20); // past the size unpacked beside
    ASSERT_GT(packet.headers.size(), std::size_t { 4 } << 20);
    using test::images::FileMember;
    const std::vector<std::vector<test::images::Member>> orders {
        { FileMember("CONTROL.DAT", kTwoConferences), FileMember("MESSAGES.DAT", packet.messages),
          FileMember("WELCOME.TXT", "hi"), FileMember("HEADERS.DAT", packet.headers) },
        { FileMember("HEADERS.DAT", packet.headers), FileMember("CONTROL.DAT", kTwoConferences),
          FileMember("MESSAGES.DAT", packet.messages) },
    };
    const Loaded walked = WalkedLoad(kTwoConferences, packet.messages);
    for (size_t order = 0; order < orders.size(); ++order) {
        SCOPED_TRACE(order);
        StartupProgram t;
        WriteFile(t.qwk("NEWBBS.QWK"), test::images::WriteImage(ARCHIVE_FORMAT_ZIP, orders[order]));
        ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
        ASSERT_TRUE(t.program.preparedLoad.has_value());
        ASSERT_TRUE(t.program.preparedHeaders.has_value());
        const ExtrasBuild read = ReadExtrasIndex(t.work("HEADERS.DAT"), std::nullopt);
        ASSERT_EQ(read.index.entries.size(), 12000u);
        ASSERT_FALSE(read.longFields.empty());

        LoadUnpacked(t);

        EXPECT_FALSE(t.program.preparedLoad.has_value());
        EXPECT_FALSE(t.program.preparedHeaders.has_value());
        EXPECT_EQ(EntriesOf(t.program.extrasIndex), EntriesOf(read.index));
        for (const LongFields& fields : read.longFields) {
            EXPECT_NE(t.program.extrasIndex.longEntry(fields.offset), nullptr) << fields.offset;
        }
        Loaded loaded = LoadedOf(t);
        loaded.messages = walked.messages; // the entries show the whole fields; compared above
        EXPECT_EQ(loaded, walked);
    }
}

// A packet found damaged after its HEADERS.DAT began to be read (in it, in the message file
// read beside it, or after both): nothing of it is used, nothing of its reading is kept.
TEST(StreamedLoad, APacketDamagedAfterHeadersDatBeganLeavesNoReadingOfIt)
{
    const LargeBoardPacket packet = MakeLargeBoardPacket();
    using test::images::MakeZipPart;
    using test::images::ZipPart;
    const auto lying = [](ZipPart part) {
        part.crc = test::images::Crc32(part.data) ^ 1;
        return part;
    };
    const std::vector<std::vector<ZipPart>> packets {
        { MakeZipPart("CONTROL.DAT", kTwoConferences), MakeZipPart("MESSAGES.DAT", packet.messages),
          lying(MakeZipPart("HEADERS.DAT", packet.headers)) },
        { MakeZipPart("CONTROL.DAT", kTwoConferences), MakeZipPart("HEADERS.DAT", packet.headers),
          lying(MakeZipPart("MESSAGES.DAT", packet.messages)) },
        { MakeZipPart("CONTROL.DAT", kTwoConferences), MakeZipPart("MESSAGES.DAT", packet.messages),
          MakeZipPart("HEADERS.DAT", packet.headers), lying(MakeZipPart("BLT-0.1", "a bulletin")) },
    };
    for (size_t damaged = 0; damaged < packets.size(); ++damaged) {
        SCOPED_TRACE(damaged);
        OpenFixture t;
        Fill(t.work(), OldWork());
        WriteFile(t.qwk("NEWBBS.QWK"), test::images::ZipImage(packets[damaged]));

        EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

        EXPECT_EQ(t.prompter.messages().size(), 1u);
        EXPECT_FALSE(t.program.preparedLoad.has_value());
        EXPECT_FALSE(t.program.preparedHeaders.has_value());
        EXPECT_EQ(Contents(t.work()), OldWork());
        EXPECT_EQ(Names(t.work()).size(), OldWork().size()); // no private folder is left
        t.expectNothingOpened();
    }
}

/// A packet of a current board with votes: counted ones (the first record of a conference, the
/// only ones of another, one whose sender no message has, the last record) and one for a message
/// it does not hold; ten more messages, so that a walk of the file shows its progress once.
Files VotingPacket()
{
    std::string messages = test::MakeFirstBlock("Produced by NEWBBS");
    std::string headers;
    std::string voting;
    const auto add = [&](bool stub, int conference, std::string from, std::string to, std::string subject,
                         std::string_view votesFor = {}) {
        const int64_t offset = static_cast<int64_t>(messages.size());
        test::RecordParts parts;
        parts.to = std::move(to);
        parts.from = std::move(from);
        parts.subject = std::move(subject);
        parts.conference = conference;
        if (stub) {
            parts.status = 'V';
            voting += "[" + HexOffsetName(offset) + "]\n[vote:<v" + std::to_string(offset) +
                      "@x>]\nIn-Reply-To: " + std::string(votesFor) + "\nUpVote: true\n";
        } else {
            parts.lines = { "Some text of the message" };
        }
        messages += test::MakeRecord(parts);
        return offset;
    };
    add(true, 7, "ZED", "ANN", "Topic", "<m@x>");
    headers += "[" + HexOffsetName(add(false, 0, "ANN", "ALL", "Topic")) + "]\nMessage-ID: <m@x>\n";
    add(false, 7, "BOB", "JOHN DOE", "Chat here");
    add(true, 0, "CARL", "ANN", "Topic", "<gone@x>");
    add(true, 9, "ZED Q", "ANN", "Only votes here", "<m@x>");
    add(false, 0, "zed", "ALL", "topic");
    for (int i = 0; i < 10; ++i) {
        add(false, 0, "PAT", "ALL", "Filler " + std::to_string(i));
    }
    add(true, 0, "YOU", "ANN", "Last", "<m@x>");
    return { { "CONTROL.DAT", kTwoConferences },
             { "MESSAGES.DAT", messages },
             { "HEADERS.DAT", headers },
             { "VOTING.DAT", voting } };
}

// The votes counted into their messages leave the lists of the walk made while the packet was
// unpacked, which is all the load needs: the file is not walked again (a walk shows its progress
// on the way), and the lists are those a walk of the file gives.
TEST(StreamedLoad, CountedVotesLeaveTheListsOfTheWalkOnTheWayWithoutASecondWalk)
{
    const Files files = VotingPacket();
    StartupProgram walked;
    Fill(walked.work(), files);
    DatabaseRef::Inbox().storeInto(walked.program.settings);
    ReadPacketControl(walked.program);
    ASSERT_EQ(walked.dialogs.progress.size(), 2U) << "the walk of the file shows its progress on the way";
    const Loaded expected = LoadedOf(walked);
    EXPECT_EQ(expected.count, 14);
    EXPECT_EQ(expected.conferences.size(), 2U) << "a conference of counted votes only has no entry";
    EXPECT_NE(std::find(expected.names.begin(), expected.names.end(), "zed"), expected.names.end());
    EXPECT_EQ(expected.lastSubject.substr(0, 8), "Filler 9");

    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"), Zip(files));
    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    ASSERT_TRUE(t.program.preparedLoad.has_value());
    LoadUnpacked(t);

    EXPECT_EQ(t.dialogs.progress.size(), 1U) << "the file was walked again";
    EXPECT_EQ(LoadedOf(t), expected);
}

struct UnwalkedCase {
    const char* what;
    std::vector<test::images::Member> members;
};

class UnwalkedPacketTest : public ::testing::TestWithParam<UnwalkedCase> {};

// Packets whose INBOX cannot be walked on the way are loaded from their file afterwards.
TEST_P(UnwalkedPacketTest, IsLoadedFromItsFileAfterTheUnpack)
{
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"), test::images::WriteImage(ARCHIVE_FORMAT_ZIP, GetParam().members));
    ASSERT_TRUE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));
    EXPECT_FALSE(t.program.preparedLoad.has_value());
    LoadUnpacked(t);
    EXPECT_EQ(t.program.run.MessageCount, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, UnwalkedPacketTest,
    ::testing::Values(UnwalkedCase { "messages_before_control",
                                     { test::images::FileMember("MESSAGES.DAT", StreamedMessages()),
                                       test::images::FileMember("CONTROL.DAT", kTwoConferences) } },
                      UnwalkedCase { "control_in_two_spellings",
                                     { test::images::FileMember("CONTROL.DAT", kTwoConferences),
                                       test::images::FileMember("control.dat", kNewControl),
                                       test::images::FileMember("MESSAGES.DAT", StreamedMessages()) } }),
    [](const auto& info) { return std::string(info.param.what); });

// A packet found damaged after its INBOX was walked: nothing of it is used.
TEST(StreamedLoad, APacketDamagedAfterTheWalkLeavesNoLists)
{
    std::string noise; // does not compress, so that the cut falls inside it
    for (std::uint32_t x = 1; noise.size() < 20000;) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    std::string zip = test::images::WriteImage(ARCHIVE_FORMAT_ZIP,
                                               { test::images::FileMember("CONTROL.DAT", kTwoConferences),
                                                 test::images::FileMember("MESSAGES.DAT", StreamedMessages()),
                                                 test::images::FileMember("BLT-0.1", noise) });
    zip.resize(zip.size() - 12000);
    OpenFixture t;
    Fill(t.work(), OldWork());
    WriteFile(t.qwk("NEWBBS.QWK"), zip);

    EXPECT_FALSE(RunUnarchiver(t.program, t.qwk("NEWBBS.QWK")));

    EXPECT_FALSE(t.program.preparedLoad.has_value());
    EXPECT_EQ(Contents(t.work()), OldWork());
    t.expectNothingOpened();
}

// Start-up, step 5.

TEST(StartupChecksPacket, AChosenPacketIsUnpackedAndBecomesTheInbox)
{
    StartupProgram t;
    WriteFile(t.qwk("NEWBBS.QWK"), Zip({ { "CONTROL.DAT", kNewControl }, { "MESSAGES.DAT", kNewMessages } }));
    t.dialogs.choosePacket(0);

    StartupChecks(t.program);

    EXPECT_EQ(t.dialogs.packetManagerOpened, 1);
    EXPECT_TRUE(t.program.run.InboxPresent);
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::inbox);
    EXPECT_EQ(t.program.settings.PacketInfo[PacketInfoTexts::bbs_name], "New BBS");
    EXPECT_EQ(t.dialogs.opened, (Strings { "packet info", "about" }));
}

TEST(StartupChecksPacket, APacketThatCannotBeUnpackedGoesOnAsIfNoneWasChosen)
{
    StartupProgram t;
    WriteFile(t.qwk("BOARD.QWK"), Zip({ { "CONTROL.DAT", kNewControl } }));
    t.dialogs.choosePacket(0);

    StartupChecks(t.program);

    ASSERT_FALSE(t.prompter.messages().empty());
    EXPECT_EQ(t.prompter.messages()[0],
              "BOARD.QWK was unpacked, but it holds no MESSAGES.DAT. It is not a QWK packet.");
    EXPECT_TRUE(Names(t.work()).empty());
    EXPECT_FALSE(t.program.run.InboxPresent);
    // Step 6 then chooses the tutorial folder.
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::folder);
    EXPECT_EQ(t.program.settings.DatabaseFile, "TUTORIAL.DB");
    EXPECT_EQ(t.dialogs.opened, (Strings { "about" }));
}

// A current board's packet opened as the user opens it (its INBOX walked while it is unpacked):
// the whole fields reach the list and the votes counted into their messages leave it, with and
// without VOTING.DAT.
TEST(OpenPacket, APacketOfACurrentBoardShowsItsWholeFieldsAndCountsMessagesNotVotes)
{
    const test::ExtensionPacket packet = test::MakeExtensionPacket();
    for (const bool voting : { false, true }) {
        OpenFixture t;
        Files files { { "CONTROL.DAT", packet.control },
                      { "MESSAGES.DAT", packet.messages },
                      { "HEADERS.DAT", packet.headers },
                      { "TOREADER.EXT", packet.toReader } };
        if (voting) {
            files.emplace("VOTING.DAT", packet.voting);
        }
        WriteFile(t.qwk("TESTBBS.QWK"), Zip(files));
        t.dialogs.choosePacket(0);
        OpenPacket(t.program);
        EXPECT_EQ(t.program.run.MessageCount, test::ext_record_count - (voting ? 1 : 0)) << voting;
        const std::string* whole = t.program.extrasIndex.longEntry(packet.offsets[test::ext_root]);
        ASSERT_NE(whole, nullptr) << voting;
        EXPECT_EQ(*whole,
                  "Alexander Maximilian Longname-Smithson > ALL : Threads of the long kind in QWK packets");
        const std::string* qwke = t.program.extrasIndex.longEntry(packet.offsets[test::ext_qwke]);
        ASSERT_NE(qwke, nullptr) << voting;
        EXPECT_EQ(*qwke,
                  "Carol > Somebody With A Very Long Name Indeed : A QWKE subject that is longer than 25");
        EXPECT_TRUE(t.program.board.HeadersDat);
        EXPECT_EQ(t.program.board.Voting, voting);
    }
}

} // namespace
} // namespace iw
