/*
 * Runs the start-up checks against prepared directories and compares the boxes, the text area and
 * the files afterwards. A test fills WORK, QWK, REP or BACKUPS, sets the packet id kept from the
 * last packet, queues its answers and calls StartupChecks. An INBOX next to waiting packets is
 * dealt with first; the About box precedes the questions about the reply packet and the OUTBOX.
 * Answers are used up in the order of the questions, so they must be queued in that order. Moves
 * must not overwrite a backup or touch a file other than the one the id names.
 */
#include "startup/StartupChecks.h"

#include "accessories/TextViewers.h"
#include "platform/Files.h"
#include "startup/StartupFixture.h"

#include <gtest/gtest.h>

namespace iw::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

/// Checks that the message boxes shown were exactly `texts`, each with the caption "Inkwagon"
/// and Yes and No.
void ExpectQuestions(const ScriptedPrompter& prompter, const Strings& texts)
{
    // Compares the complete list of boxes, so an extra or missing one fails too. Tests that expect
    // a box with just OK, such as the one for a missing welcome file, compare messages()
    // themselves because of the button check below.
    EXPECT_EQ(prompter.messages(), texts);
    for (const Question& q : prompter.asked()) {
        EXPECT_EQ(q.caption, "Inkwagon");
        EXPECT_EQ(q.buttons, Buttons::yes_no);
    }
}

// Runs the checks with no packet, word list or tagline file. The directories and the tagline file
// get made, the tutorial folder becomes the current database, and the missing word list is merely
// reported.
TEST(StartupChecks, FirstStartInAnEmptyDirectory)
{
    StartupProgram t;
    // Takes away the two files this test needs missing; while they exist, the two boxes expected
    // below do not come up.
    fs::remove(t.file("iw.tag"));
    fs::remove(t.file("iw.spl"));
    StartupChecks(t.program);

    // Loading the words finds no word list and says so (none is made); the first tagline pick
    // makes the default tagline file, and says so. No packet: the welcome screen is not missed.
    EXPECT_EQ(Names(t.dir.path()), (Strings { "BACKUPS", "QWK", "REP", "WORK", "iw.tag" }));
    EXPECT_EQ(t.area.text(), "No .QWK mail packet was loaded.\r\n");
    EXPECT_EQ(t.program.run.ReadingList, ReadingListKind::all);
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "No spellcheck file found!",
                         "Tagline file 'iw.tag' not found.\r\nCreating default tagline file!" }));
    EXPECT_TRUE(t.program.lists.Dictionary.empty());
    EXPECT_EQ(t.dialogs.opened, (Strings { "about" }));
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::folder);
    EXPECT_EQ(t.program.settings.DatabaseFile, "TUTORIAL.DB");
    EXPECT_GE(t.window.shows, 1);
    EXPECT_GE(t.window.redraws, 1);
    const RunState& run = t.program.run;
    // One expectation for four flags: the joined condition is false only if each flag is false.
    EXPECT_FALSE(run.InboxPresent || run.PacketsWaiting || run.ReplyPacketWaiting || run.OutboxPresent);
    // The database list holds the two fixed entries (no folder exists yet).
    EXPECT_EQ(t.program.lists.DatabaseList.entries(), (Strings { "INBOX", "OUTBOX" }));
}

// A kill while a packet was unpacked leaves its hidden staging folder (up to a whole packet) in
// WORK; the next start removes it and keeps the packet that was in place.
TEST(StartupChecks, StagingFoldersLeftByAKilledUnpackAreRemoved)
{
    // One staging folder holds a nested folder with a file and the other is empty, so the removal
    // has to be recursive and to know both name beginnings. The MESSAGES.DAT inside must not be
    // taken for the packet in place.
    StartupProgram t;
    fs::create_directories(t.work(".inkwagon-packet-Ab12Cd") / ".inkwagon-unpack-Ef34Gh");
    WriteFile(t.work(".inkwagon-packet-Ab12Cd") / ".inkwagon-unpack-Ef34Gh" / "MESSAGES.DAT", EmptyInbox());
    fs::create_directory(t.work(".inkwagon-unpack-Ij56Kl"));
    WriteFile(t.work("control.dat"), kControlDat);
    WriteFile(t.work("messages.dat"), EmptyInbox());

    StartupChecks(t.program);

    EXPECT_EQ(Names(t.work()), (Strings { "control.dat", "messages.dat" }));
}

// Answering no leaves INBOX, packet and database choice alone. The welcome step still runs, for
// the INBOX that was kept.
TEST(StartupChecks, AnInboxAndAPacketAskAndNoKeepsTheInbox)
{
    StartupProgram t;
    WriteFile(t.work("control.dat"), kControlDat);
    WriteFile(t.work("messages.dat"), EmptyInbox());
    WriteFile(t.qwk("BOARD.QWK"), "packet");
    // Set beforehand so that the check at the end can tell an untouched choice from a switch to
    // TUTORIAL.DB.
    t.program.settings.DatabaseFile = "MESSAGES.DAT";
    t.prompter.answer(Answer::no);

    StartupChecks(t.program);

    // The question, then (the packet kept has no welcome screen) the welcome step's message.
    EXPECT_EQ(t.prompter.messages(), (Strings { "Both the INBOX and the QWK dir\r\ncontain files.\r\n"
                                                "Move INBOX messages to backup dir?",
                                                "No welcome file found!" }));
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::yes_no);
    EXPECT_EQ(Names(t.work()), (Strings { "control.dat", "messages.dat" }));
    EXPECT_EQ(Names(t.qwk()), (Strings { "BOARD.QWK" }));
    EXPECT_TRUE(Names(t.backups()).empty());
    EXPECT_TRUE(t.program.run.InboxPresent);
    // The INBOX stays the current database: the tutorial is not chosen, nothing is put in the
    // message area for "no packet".
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::inbox);
    EXPECT_EQ(t.program.settings.DatabaseFile, "MESSAGES.DAT");
    EXPECT_EQ(t.area.text(), "");
}

// Only the control and message files go to BACKUPS; the bulletin stays in WORK. File names are in
// upper case here and in lower case in the test before, and both are found.
TEST(StartupChecks, AnInboxAndAPacketYesMovesTheInboxIntoBackups)
{
    StartupProgram t;
    WriteFile(t.work("CONTROL.DAT"), kControlDat);
    WriteFile(t.work("MESSAGES.DAT"), EmptyInbox());
    WriteFile(t.work("BLT-0.1"), "bulletin");
    WriteFile(t.qwk("board.qwk"), "packet");
    t.prompter.answer(Answer::yes);

    StartupChecks(t.program);

    // Just the one question: once the INBOX has moved away, no missing welcome file is reported.
    ExpectQuestions(t.prompter, { std::string(kMoveInboxQuestion) });
    EXPECT_EQ(Names(t.backups()), (Strings { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_EQ(ReadWholeFile(t.backups("CONTROL.DAT")), kControlDat);
    EXPECT_EQ(ReadWholeFile(t.backups("MESSAGES.DAT")), EmptyInbox());
    EXPECT_EQ(Names(t.work()), (Strings { "BLT-0.1" }));
    EXPECT_EQ(Names(t.qwk()), (Strings { "board.qwk" }));
    EXPECT_FALSE(t.program.run.InboxPresent); // scanned again
    EXPECT_TRUE(t.program.run.PacketsWaiting);
}

TEST(StartupChecks, MovingTheInboxKeepsAnEarlierBackupOfTheSameName)
{
    StartupProgram t;
    WriteFile(t.work("control.dat"), "new control");
    WriteFile(t.backups("CONTROL.DAT"), "old control");
    WriteFile(t.qwk("b.qwk"), "packet");
    t.prompter.answer(Answer::yes);

    StartupChecks(t.program);

    // messages.dat is missing: nothing is moved for it, and nothing is said.
    ExpectQuestions(t.prompter, { std::string(kMoveInboxQuestion) });
    EXPECT_EQ(Names(t.backups()), (Strings { "CONTROL.DAT", "control.001" }));
    EXPECT_EQ(ReadWholeFile(t.backups("CONTROL.DAT")), "old control");
    EXPECT_EQ(ReadWholeFile(t.backups("control.001")), "new control");
}

// A control file alone is enough to count as an INBOX. The question needs waiting packets as well,
// so none is asked here.
TEST(StartupChecks, NoQuestionForAnInboxWithoutPackets)
{
    StartupProgram t;
    WriteFile(t.work("control.dat"), kControlDat);
    StartupChecks(t.program);
    // No question; the only box says that the packet has no welcome screen.
    EXPECT_EQ(t.prompter.messages(), (Strings { "No welcome file found!" }));
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
    EXPECT_TRUE(t.program.run.InboxPresent);
    EXPECT_EQ(t.area.text(), "");

    // With a welcome file the screen is shown and nothing is said.
    StartupProgram w;
    // A second, separate program, so its boxes and text area start empty and the first half cannot
    // affect them.
    WriteFile(w.work("control.dat"), kControlDat);
    WriteFile(w.work("WELCOME.TXT"), "Hello from the board\r\n");
    StartupChecks(w.program);
    EXPECT_TRUE(w.prompter.asked().empty());
    EXPECT_EQ(w.area.text(), "Hello from the board\r\n");
}

// The three lines added after the control data name the welcome, news and goodbye screens in that
// order. The welcome text comes from HELLO, as no file with the usual name WELCOME.TXT exists
// here.
TEST(StartupChecks, TheWelcomeScreenTheControlFileNamesIsShownAtStart)
{
    StartupProgram t;
    WriteFile(t.work("CONTROL.DAT"), std::string(kControlDat) + "HELLO\r\nBBSNEWS\r\nGOODBYE\r\n");
    WriteFile(t.work("HELLO"), "Synchronet says hello\r\n");
    StartupChecks(t.program);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(t.area.text(), "Synchronet says hello\r\n");
    EXPECT_EQ(t.program.screens, (PacketScreens { "HELLO", "BBSNEWS", "GOODBYE" }));
}

// A huge welcome file must be cut to a fixed number of lines, without a box about it, so that it
// cannot flood the text area at start-up.
TEST(StartupChecks, AWelcomeFileOf200MiBOfLineEndsIsShownCutAtEveryStart)
{
    StartupProgram t;
    WriteFile(t.work("control.dat"), kControlDat);
    // Only 4 MiB (4 << 20 = 4,194,304 line ends) are written; the resize then extends the file to
    // 200 MiB without the test writing the rest.
    WriteFile(t.work("WELCOME.TXT"), std::string(size_t { 4 } << 20, '\n'));
    std::filesystem::resize_file(t.work("WELCOME.TXT"), uint64_t { 200 } << 20); // the rest a hole
    StartupChecks(t.program);
    EXPECT_TRUE(t.prompter.asked().empty());
    // Each shown line is empty and so consists of its two-character line end, which gives twice
    // the line limit.
    EXPECT_EQ(t.area.text().size(), 2 * kTextFileShownLines);
}

// Any packet in REP brings the question, but a yes moves only the one named by the kept id. That
// would be MYBBS.REP, so OTHER.REP stays where it is.
TEST(StartupChecks, AnotherBoardsReplyPacketIsAskedAboutButNotMoved)
{
    StartupProgram t;
    WriteFile(t.rep("OTHER.REP"), "other board");
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    t.prompter.answer(Answer::yes);

    StartupChecks(t.program);

    ExpectQuestions(t.prompter, { "The REP dir contains a reply packet.\r\nMove it to the backup dir?" });
    EXPECT_EQ(Names(t.rep()), (Strings { "OTHER.REP" }));
    EXPECT_TRUE(Names(t.backups()).empty());
}

// An answer and a kept id, with the listings of REP and BACKUPS that must result. Upper case sorts
// before lower case in these lists.
struct MoveCase {
    const char* name;
    const char* packetId; ///< the "Packet ID" kept from the last packet
    Answer answer;
    Strings leftBehind;
    Strings inBackups;
};

class ReplyPacketMoveTest : public ::testing::TestWithParam<MoveCase> {};

// REP holds the board's own packet and a foreign one in each case, so a move of too much shows as
// well as a move of too little.
TEST_P(ReplyPacketMoveTest, MovesOnlyTheNamedPacket)
{
    const MoveCase& c = GetParam();
    StartupProgram t;
    WriteFile(t.rep("mybbs.rep"), "mine");
    WriteFile(t.rep("OTHER.REP"), "other");
    // Lies one level above REP, where the id "0,../outside" would lead if it were used as a path
    // unchecked.
    WriteFile(t.file("outside.rep"), "outside");
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = c.packetId;
    t.prompter.answer(c.answer);

    StartupChecks(t.program);

    ExpectQuestions(t.prompter, { std::string(kMoveReplyPacketQuestion) });
    EXPECT_EQ(Names(t.rep()), c.leftBehind);
    EXPECT_EQ(Names(t.backups()), c.inBackups);
    EXPECT_TRUE(fs::exists(t.file("outside.rep")));
}

// The id "0,MYBBS" leads to MYBBS.REP, which matches mybbs.rep because case is ignored. With an
// empty id, or one holding a path, the question is still asked but a yes moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyPacketMoveTest,
    ::testing::Values(
        MoveCase { "YesMovesItWhateverTheCase", "0,MYBBS", Answer::yes, { "OTHER.REP" }, { "mybbs.rep" } },
        MoveCase { "NoKeepsIt", "0,MYBBS", Answer::no, { "OTHER.REP", "mybbs.rep" }, {} },
        MoveCase { "NoNameMovesNothing", "", Answer::yes, { "OTHER.REP", "mybbs.rep" }, {} },
        MoveCase {
            "ANameOutsideRepMovesNothing", "0,../outside", Answer::yes, { "OTHER.REP", "mybbs.rep" }, {} }),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The same rule as for the INBOX: an existing backup keeps its name and contents, and the new
// MYBBS.MSG is stored as MYBBS.001.
TEST(StartupChecks, YesMovesTheOutboxAndKeepsTheOneAlreadyInBackups)
{
    StartupProgram t;
    WriteFile(t.work("MYBBS.MSG"), "new replies");
    WriteFile(t.backups("MYBBS.MSG"), "old replies");
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    t.prompter.answer(Answer::yes);

    StartupChecks(t.program);

    ExpectQuestions(t.prompter, { "The OUTBOX contains messages.\r\nMove them to the backup dir?" });
    EXPECT_TRUE(Names(t.work()).empty());
    EXPECT_EQ(Names(t.backups()), (Strings { "MYBBS.001", "MYBBS.MSG" }));
    EXPECT_EQ(ReadWholeFile(t.backups("MYBBS.MSG")), "old replies");
    EXPECT_EQ(ReadWholeFile(t.backups("MYBBS.001")), "new replies");
}

// The .HDR file with the board's name belongs to the replies, so one yes has to move both; left in
// WORK it would be parted from its messages.
TEST(StartupChecks, TheOutboxGoesToBackupsWithItsSideFile)
{
    StartupProgram t;
    WriteFile(t.work("MYBBS.MSG"), "replies");
    WriteFile(t.work("MYBBS.HDR"), "[80]\n");
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    t.prompter.answer(Answer::yes);

    StartupChecks(t.program);

    EXPECT_TRUE(Names(t.work()).empty());
    EXPECT_EQ(Names(t.backups()), (Strings { "MYBBS.HDR", "MYBBS.MSG" }));
}

// Three ids that lead to no file in WORK: another board's name, none at all, and one with a path.
// The question comes up each time because a .MSG file is present, but nothing moves.
TEST(StartupChecks, OutboxOfAnotherNameOrNoNameMovesNothing)
{
    for (const char* name : { "0,OTHER", "", "0,../MYBBS" }) {
        StartupProgram t;
        WriteFile(t.work("MYBBS.MSG"), "replies");
        // The file that "../MYBBS" would reach from WORK; it must still be there at the end.
        WriteFile(t.file("MYBBS.MSG"), "outside");
        t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = name;
        t.prompter.answer(Answer::yes);
        StartupChecks(t.program);
        ExpectQuestions(t.prompter, { std::string(kMoveOutboxQuestion) });
        EXPECT_EQ(Names(t.work()), (Strings { "MYBBS.MSG" })) << name;
        EXPECT_TRUE(Names(t.backups()).empty()) << name;
        EXPECT_TRUE(fs::exists(t.file("MYBBS.MSG"))) << name;
    }
}

/// Records how many questions had been asked when the About box opened.
class OrderDialogs final : public Dialogs {
public:
    // Keeps a reference, so the prompter must outlive this object; the test declares its fixture
    // first for that reason.
    explicit OrderDialogs(const ScriptedPrompter& p) : prompter(p) {}
    void run(Program&, DialogModel& model) override
    {
        // Other dialogs are let through without a record, so the list gets one entry for each
        // opening of the About box.
        if (model.kind() == DialogKind::about) {
            questionsBeforeAbout.push_back(prompter.asked().size());
        }
    }
    const ScriptedPrompter& prompter;
    std::vector<size_t> questionsBeforeAbout;
};

TEST(StartupChecks, TheAboutBoxComesBeforeTheReplyAndOutboxQuestionsInThatOrder)
{
    StartupProgram t;
    OrderDialogs dialogs(t.prompter);
    // The fixture's program has its own dialogs, so a second one is built on the same ports with
    // the recording dialogs in their place. Settings and paths are copied over to make it work in
    // the fixture's directories.
    Program program(Ports { t.prompter, t.sound, t.clock, t.window, t.area, dialogs, t.runner });
    program.settings = t.program.settings;
    program.paths = t.program.paths;
    WriteFile(t.rep("MYBBS.REP"), "packet");
    WriteFile(t.work("MYBBS.MSG"), "replies");
    program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    // The first answer goes to the reply packet question and the second to the OUTBOX one. Since
    // they differ, the files show the order too: the packet stays in REP and MYBBS.MSG moves.
    t.prompter.answer(Answer::no);
    t.prompter.answer(Answer::yes);

    StartupChecks(program);

    // A single 0 means that the About box opened once, before any question; had the reply packet
    // question come first, the entry would be 1.
    EXPECT_EQ(dialogs.questionsBeforeAbout, (std::vector<size_t> { 0 }));
    ExpectQuestions(t.prompter, { std::string(kMoveReplyPacketQuestion), std::string(kMoveOutboxQuestion) });
    EXPECT_EQ(Names(t.rep()), (Strings { "MYBBS.REP" }));
    EXPECT_EQ(Names(t.backups()), (Strings { "MYBBS.MSG" }));
}

} // namespace
} // namespace iw::test

namespace iw::test {
namespace {

// Switching a question off does not always mean yes to its text. Not asking about packets moves
// the INBOX aside, like a yes, while not asking about the reply packet keeps it in REP, like a no.
TEST(StartupChecks, QuestionsNotAskedTakeTheAnswersSetupSystemNames)
{
    StartupProgram t;
    WriteFile(t.work("CONTROL.DAT"), kControlDat);
    WriteFile(t.work("MESSAGES.DAT"), EmptyInbox());
    WriteFile(t.qwk("board.qwk"), "packet");
    WriteFile(t.rep("mybbs.rep"), "mine");
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    t.program.options.OpenQwk.ask = false; // open the packets found: the INBOX goes aside
    t.program.options.KeepRep.ask = false; // keep the reply packet found

    StartupChecks(t.program);

    // No answers are queued, and only these two questions are ruled out; other boxes may appear
    // without failing the test.
    for (const std::string& text : t.prompter.messages()) {
        EXPECT_NE(text, kMoveInboxQuestion);
        EXPECT_NE(text, kMoveReplyPacketQuestion);
    }
    EXPECT_EQ(Names(t.backups()), (Strings { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_EQ(Names(t.rep()), Strings { "mybbs.rep" });
}

} // namespace
} // namespace iw::test
