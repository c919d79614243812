/*
 * Checks how the current board's reply packet is made, on leaving the program and at the user's
 * request. The tests put reply files into WORK, choose an archiver command and queue answers, then
 * run one entry point and compare the boxes shown, the programs started and the contents of REP.
 * File names come from CurrentBbsId, so its rules decide what the other tests expect. RunExitSteps
 * can ask first and does not wait for an outside archiver, whereas SaveReplyPacket asks nothing,
 * waits and reports the result. Both must leave the reply file in WORK as it was.
 */
#include "startup/ReplyPacket.h"

#include "platform/Files.h"
#include "platform/archive/ExtractArchive.h"
#include "startup/SetUp.h"
#include "startup/StartupFixture.h"

#include <gtest/gtest.h>

namespace iw::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Pads text to the 128-byte blocks of a reply file. In kReplyFile the id takes 5 + 123 bytes, the
// record header 21 + 107 and the text 3 + 125, so the whole file is three blocks or 384 bytes.
std::string Blanks(size_t n)
{
    return std::string(n, ' ');
}

/// The reply file of MYBBS holding one record of one line.
const std::string kReplyFile =
    "MYBBS" + Blanks(123) + "+0      03-07-9409:05" + std::string(107, 'r') + "Hi\xE3" + Blanks(125);

/// A program after MYBBS's control file was read, with its directories made.
struct ReplyProgram : StartupProgram {
    // Makes the four directories up front, so a test can write into them and list them without a
    // start-up run. The board id is set as if a control file had just been read; tests of other id
    // sources must reset it first.
    ReplyProgram()
    {
        for (const fs::path& d : { qwk(), rep(), work(), backups() }) {
            fs::create_directories(d);
        }
        program.run.BoardId = ReadBbsId("0,MYBBS");
    }
    std::string repPath(std::string_view name) const
    {
        // Joined as text with "/" because the result is compared with command arguments and
        // messages, character for character.
        return program.paths.RepDir + "/" + std::string(name);
    }
    std::string workPath(std::string_view name) const
    {
        return program.paths.WorkDir + "/" + std::string(name);
    }
};

// Looks at the first box only, so a test that expects no further box has to check the count
// itself. The texts are written out here, which makes a change of wording in the program show up.
// The ASSERT leaves just this helper when nothing was asked; the calling test goes on.
void ExpectExportQuestion(const ScriptedPrompter& prompter)
{
    ASSERT_GE(prompter.asked().size(), 1u);
    const Question& q = prompter.asked()[0];
    EXPECT_EQ(q.text, "The OUTBOX contains messages.\r\nExport them to a reply packet?");
    EXPECT_EQ(q.caption, "Inkwagon");
    EXPECT_EQ(q.buttons, Buttons::yes_no);
}

/// The files of a ZIP, unpacked by the archive layer: name and contents.
std::vector<std::pair<std::string, std::string>> Unpacked(const fs::path& zip, ProgramRunner& runner)
{
    // The contents are read into strings before this directory object goes out of scope, so the
    // returned pairs do not depend on it.
    TempDir out;
    const ExtractResult result = ExtractArchive(zip, out.path(), runner);
    EXPECT_TRUE(result.ok) << result.reason;
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : Names(out.path())) {
        files.emplace_back(name, ReadWholeFile(out.path() / name));
    }
    return files;
}

// Covers creation and re-creation: the same call must give one block of 128 bytes (5 + 123)
// whether the file is absent or already holds 384 bytes of replies.
TEST(CreateReplyFile, HoldsTheBbsIdAndBlanksToOneBlock)
{
    ReplyProgram t;
    const BbsIdReading board = CurrentBbsId(t.program);
    // Has to stop the test here, since the next lines dereference board.id.
    ASSERT_TRUE(board.usable());
    EXPECT_EQ(board.id->text(), "MYBBS");

    EXPECT_EQ(CreateReplyFile(t.program, *board.id), t.work("MYBBS.MSG"));
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")), "MYBBS" + Blanks(123));

    WriteFile(t.work("MYBBS.MSG"), kReplyFile); // an existing file is emptied
    CreateReplyFile(t.program, *board.id);
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")), "MYBBS" + Blanks(123));
    EXPECT_EQ(Names(t.work()), Strings { "MYBBS.MSG" }); // no temporary file stays
}

// A usable case has both names and an empty problem; an unusable one has a problem and two empty
// names.
struct NamesCase {
    const char* name;
    std::string controlFileId; // the packet id of a control file read in this run, if one was
    std::string packetId;      // kept in PacketInfo
    std::string file, packet, problem;
};

class CurrentBbsIdTest : public ::testing::TestWithParam<NamesCase> {};

// Feeds the two sources of the id separately, so the table can show which one wins and what is
// reported when the winner is unusable.
TEST_P(CurrentBbsIdTest, ComesFromTheControlFileOrElseFromThePacketIdKept)
{
    const NamesCase& c = GetParam();
    ReplyProgram t;
    // The fixture has already set MYBBS. Without this reset an empty controlFileId would still
    // find a board, and the kept packet id would not be reached.
    t.program.run.BoardId.reset();
    if (!c.controlFileId.empty()) {
        t.program.run.BoardId = ReadBbsId(c.controlFileId);
    }
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = c.packetId;

    const BbsIdReading board = CurrentBbsId(t.program);

    EXPECT_EQ(board.usable() ? board.id->ReplyFileName() : "", c.file);
    EXPECT_EQ(board.usable() ? board.id->ReplyPacketName() : "", c.packet);
    EXPECT_EQ(board.problem, c.problem);
}

// Common start of the refusals; the reason is appended, here by the id cases and further down by
// the SaveReplyPacket refusal.
const std::string kUnusable =
    "This packet's board id cannot be used as a file name, so replies cannot be written for it: ";

// The id is the part after the comma with outer blanks removed, so " 123 , Benden " gives
// "Benden"; without a comma the whole text counts. Eleven characters are still accepted. The last
// case fixes the precedence: "0,.x" from the control file is reported as a problem although the
// kept "0,GOOD" would do, so there is no fallback from an unusable id.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrentBbsIdTest,
    ::testing::Values(
        NamesCase { "ControlFile", "0,MYBBS", "0,OTHER", "MYBBS.MSG", "MYBBS.REP", "" },
        NamesCase { "KeptPacketId", "", " 123 , Benden ", "Benden.MSG", "Benden.REP", "" },
        NamesCase { "KeptIdWithoutComma", "", "SOLO", "SOLO.MSG", "SOLO.REP", "" },
        NamesCase { "KeptIdOfElevenCharacters", "", "0,ABCDEFGHIJK", "ABCDEFGHIJK.MSG", "ABCDEFGHIJK.REP",
                    "" },
        NamesCase { "NoId", "", "", "", "", std::string(kNoBoardMessage) },
        NamesCase { "KeptIdUnusable", "", "1,a/b", "", "",
                    kUnusable + "the packet's board id holds characters other than letters, digits, \"-\", "
                                "\"_\" and \".\"." },
        NamesCase { "ControlFileIdUnusable", "0,.x", "0,GOOD", "", "",
                    kUnusable + "the packet's board id begins with \".\"." }),
    [](const auto& info) { return std::string(info.param.name); });

// An INBOX in WORK and a packet in REP must not be mistaken for an OUTBOX, so neither a question
// nor an archiver run may follow.
TEST(ExitSteps, NoReplyFileInWorkAsksNothing)
{
    ReplyProgram t;
    WriteFile(t.work("MESSAGES.DAT"), EmptyInbox());
    WriteFile(t.rep("OLD.REP"), "old"); // a waiting reply packet is no OUTBOX

    RunExitSteps(t.program);

    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_TRUE(t.runner.calls.empty());
    EXPECT_EQ(Names(t.rep()), Strings { "OLD.REP" });
    EXPECT_FALSE(t.program.run.OutboxPresent);
    EXPECT_TRUE(t.program.run.ReplyPacketWaiting); // the directories were scanned
}

// No archiver command is set here, so the fixture's own value selects the built-in archiver and
// the runner must stay unused.
TEST(ExitSteps, YesWithTheBuiltInArchiverMakesAZipOfTheReplyFile)
{
    ReplyProgram t;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    ExpectExportQuestion(t.prompter);
    EXPECT_EQ(t.prompter.asked().size(), 1u);
    // Checked before Unpacked is handed the same runner, so the check covers the exit steps alone.
    EXPECT_TRUE(t.runner.calls.empty());
    // An ASSERT, because unpacking makes no sense unless the packet is there under this name.
    ASSERT_EQ(Names(t.rep()), Strings { "MYBBS.REP" });
    using Files = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Unpacked(t.rep("MYBBS.REP"), t.runner), (Files { { "MYBBS.MSG", kReplyFile } }));
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")), kReplyFile); // neither moved nor emptied
}

// With the question switched off, the exit steps act as if the answer were yes: the packet appears
// without any box.
TEST(ExitSteps, NotAskedTheOutboxIsArchived)
{
    ReplyProgram t;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.program.options.ArcOutbox.ask = false;

    RunExitSteps(t.program);

    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(Names(t.rep()), Strings { "MYBBS.REP" });
}

TEST(ExitSteps, NoMakesNothing)
{
    ReplyProgram t;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.prompter.answer(Answer::no);

    RunExitSteps(t.program);

    ExpectExportQuestion(t.prompter);
    EXPECT_TRUE(Names(t.rep()).empty());
    EXPECT_TRUE(t.runner.calls.empty());
}

// One archiver command line and the words it must be split into.
struct CommandCase {
    const char* name;
    std::string command;
    Strings words; // the command's own words, before the two paths
};

class OutsideArchiverTest : public ::testing::TestWithParam<CommandCase> {};

// The command is split into words and passed as an argument list, followed by the packet to write
// and then the reply file to read. "zip -j -q" therefore becomes five arguments: zip, -j, -q, the
// path of MYBBS.REP and the path of MYBBS.MSG.
TEST_P(OutsideArchiverTest, IsStartedWithoutAShellOnTheTwoPathsAndNotWaitedFor)
{
    const CommandCase& c = GetParam();
    ReplyProgram t;
    t.program.paths.ArchiverCommand = c.command;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    ASSERT_EQ(t.runner.calls.size(), 1u);
    // On exit the archiver is left running, so its exit status cannot be reported; a failure to
    // start is the case that still brings a box.
    EXPECT_FALSE(t.runner.calls[0].waited);
    Strings expected = c.words;
    expected.push_back(t.repPath("MYBBS.REP"));
    expected.push_back(t.workPath("MYBBS.MSG"));
    EXPECT_EQ(t.runner.calls[0].request.arguments, expected);
    EXPECT_EQ(t.prompter.asked().size(), 1u); // the question only
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")), kReplyFile);
}

// Quotes group a path with a blank into one word and are dropped. Characters special to a shell
// get no meaning: "a;" stays one argument and "~" is not expanded.
INSTANTIATE_TEST_SUITE_P(Commands, OutsideArchiverTest,
                         ::testing::Values(CommandCase { "Zip", "zip -j -q", Strings { "zip", "-j", "-q" } },
                                           CommandCase { "QuotedPath", "\"/opt/my zip/zip\" -9",
                                                         Strings { "/opt/my zip/zip", "-9" } },
                                           CommandCase { "ShellCharactersArePlainText", "arc a; rm -rf ~",
                                                         Strings { "arc", "a;", "rm", "-rf", "~" } }),
                         [](const auto& info) { return std::string(info.param.name); });

// The three ways of not starting must look the same to the user. Each pass builds a new program,
// so boxes from one pass do not count in the next.
TEST(ExitSteps, AnArchiverThatCannotStartSaysPkZipFailed)
{
    for (ProgramEnd end : { ProgramEnd::not_found, ProgramEnd::not_executable, ProgramEnd::not_started }) {
        ReplyProgram t;
        t.program.paths.ArchiverCommand = "nosuchzip";
        t.runner.answer(end);
        WriteFile(t.work("MYBBS.MSG"), kReplyFile);
        t.prompter.answer(Answer::yes);

        RunExitSteps(t.program);

        // Guards the index 1 used below: box 0 is the export question and box 1 the failure.
        ASSERT_EQ(t.prompter.asked().size(), 2u);
        EXPECT_EQ(t.prompter.asked()[1].text, "PKZip failed!");
        EXPECT_EQ(t.prompter.asked()[1].caption, "Inkwagon");
        EXPECT_EQ(t.prompter.asked()[1].buttons, Buttons::ok);
    }
}

// Three blanks split into no words at all, so there is no program to run. The runner must not be
// called, and the user sees the same text as for a failed start.
TEST(ExitSteps, ABlankArchiverCommandStartsNothing)
{
    ReplyProgram t;
    t.program.paths.ArchiverCommand = "   ";
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    EXPECT_TRUE(t.runner.calls.empty());
    EXPECT_EQ(t.prompter.messages().back(), "PKZip failed!");
}

// The question depends on a reply file of some board being in WORK, while the names depend on the
// current board id. With just OTHER.MSG present the user is asked, yet the command still gets the
// MYBBS paths.
TEST(ExitSteps, AnotherBoardsOutboxBringsTheQuestionAndTheCommandNamesThisBoard)
{
    ReplyProgram t;
    t.program.paths.ArchiverCommand = "zip";
    WriteFile(t.work("OTHER.MSG"), "OTHER" + Blanks(123));
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    ExpectExportQuestion(t.prompter);
    ASSERT_EQ(t.runner.calls.size(), 1u);
    EXPECT_EQ(t.runner.calls[0].request.arguments,
              (Strings { "zip", t.repPath("MYBBS.REP"), t.workPath("MYBBS.MSG") }));
}

// The built-in archiver reads the reply file itself, so here the missing MYBBS.MSG is noticed and
// named instead of a packet being made from OTHER.MSG.
TEST(ExitSteps, AnotherBoardsOutboxWithTheBuiltInArchiverSaysThisBoardsIsEmpty)
{
    ReplyProgram t;
    WriteFile(t.work("OTHER.MSG"), "OTHER" + Blanks(123));
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    ExpectExportQuestion(t.prompter);
    EXPECT_EQ(t.prompter.messages().back(), "The OUTBOX of this board is empty: there is no MYBBS.MSG in the "
                                            "WORK directory, so no reply packet was made.");
    EXPECT_TRUE(Names(t.rep()).empty());
}

// Neither a control file nor a kept packet id is set, so no name can be formed. The question still
// comes first, because OTHER.MSG makes the OUTBOX present; the refusal follows the yes, for the
// built-in archiver and an outside one alike.
TEST(ExitSteps, WithoutUsableNamesNothingIsStarted)
{
    for (const char* command : { "PKZIP", "zip" }) {
        ReplyProgram t;
        t.program.paths.ArchiverCommand = command;
        t.program.run.BoardId.reset();
        WriteFile(t.work("OTHER.MSG"), "OTHER" + Blanks(123));
        t.prompter.answer(Answer::yes);

        RunExitSteps(t.program);

        EXPECT_EQ(t.prompter.messages(),
                  (Strings { std::string(kExportQuestion), std::string(kNoBoardMessage) }))
            << command;
        EXPECT_TRUE(t.runner.calls.empty()) << command;
        EXPECT_TRUE(Names(t.rep()).empty()) << command;
    }
}

// With no control file read, the id falls back to the kept "0,Benden", and both command paths use
// Benden. The case of the id is kept in the names.
TEST(ExitSteps, ThePacketIdKeptNamesTheFilesWhenNoControlFileWasRead)
{
    ReplyProgram t;
    t.program.paths.ArchiverCommand = "zip";
    t.program.run.BoardId.reset();
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,Benden";
    WriteFile(t.work("Benden.MSG"), "Benden" + Blanks(122));
    t.prompter.answer(Answer::yes);

    RunExitSteps(t.program);

    ASSERT_EQ(t.runner.calls.size(), 1u);
    EXPECT_EQ(t.runner.calls[0].request.arguments,
              (Strings { "zip", t.repPath("Benden.REP"), t.workPath("Benden.MSG") }));
}

// Ties the exit steps to ShutDown: after one call both settings files exist and the question has
// led to a packet.
TEST(ShutDown, SavesTheSettingsThenOffersTheReplyPacket)
{
    ReplyProgram t;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);
    t.prompter.answer(Answer::yes);

    ShutDown(t.program);

    EXPECT_TRUE(fs::exists(t.file("iw.cfg")));
    EXPECT_TRUE(fs::exists(t.file("iw.pth")));
    ExpectExportQuestion(t.prompter);
    EXPECT_EQ(Names(t.rep()), Strings { "MYBBS.REP" });
}

// No answer is queued, since this command must not ask; the single box gives the full path of the
// finished packet.
TEST(SaveReplyPacket, MakesThePacketAtOnceAndSaysWhereItIs)
{
    ReplyProgram t;
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);

    SaveReplyPacket(t.program);

    EXPECT_EQ(t.prompter.messages(), Strings { "The reply packet is ready: " + t.repPath("MYBBS.REP") +
                                               "\r\nUpload it at your next call." });
    using Files = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Unpacked(t.rep("MYBBS.REP"), t.runner), (Files { { "MYBBS.MSG", kReplyFile } }));
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")), kReplyFile);
}

// An OUTBOX is empty in two ways: MYBBS.MSG is absent, or it holds just the first 128-byte block
// with the id and no record. Both must give the same message and leave REP empty.
TEST(SaveReplyPacket, WithNothingInTheOutboxSaysSo)
{
    for (bool firstBlockOnly : { false, true }) {
        ReplyProgram t;
        if (firstBlockOnly) {
            WriteFile(t.work("MYBBS.MSG"), "MYBBS" + Blanks(123));
        }
        WriteFile(t.work("OTHER.MSG"), kReplyFile); // another board's replies do not count

        SaveReplyPacket(t.program);

        EXPECT_EQ(t.prompter.messages(), Strings { std::string(kNothingToSendMessage) });
        EXPECT_TRUE(Names(t.rep()).empty());
        EXPECT_TRUE(t.runner.calls.empty());
    }
}

// Success needs three things in turn: the program starts, ends with status 0 and leaves the packet
// behind. Each case after the first breaks one of them; status 12 is a failure even though a
// packet exists.
TEST(SaveReplyPacket, WaitsForAnOutsideArchiverAndChecksItsWork)
{
    // The values index the array of expected texts below, so both must keep the same order.
    enum Says { ready, not_made, no_packet, failed };
    struct Case {
        ProgramEnd end;
        int status;
        bool leavesPacket;
        Says says;
    };
    for (const Case& c :
         { Case { ProgramEnd::exited, 0, true, ready }, Case { ProgramEnd::exited, 12, true, not_made },
           Case { ProgramEnd::exited, 0, false, no_packet },
           Case { ProgramEnd::not_found, 0, false, failed } }) {
        ReplyProgram t;
        t.program.paths.ArchiverCommand = "zip";
        WriteFile(t.work("MYBBS.MSG"), kReplyFile);
        t.runner.answer(c.end, c.status);
        // Plays the part of the archiver. The command is the single word "zip", so argument 1 is
        // the packet path; a command with options would shift it. Capturing by reference works
        // because the call happens within this loop pass.
        t.runner.action = [&](const ProgramRequest& request) {
            if (c.leavesPacket) {
                WriteFile(request.arguments[1], "zip");
            }
        };

        SaveReplyPacket(t.program);

        ASSERT_EQ(t.runner.calls.size(), 1u);
        // Unlike on exit, the run must be waited for, or neither the status nor the packet could
        // be checked.
        EXPECT_TRUE(t.runner.calls[0].waited);
        EXPECT_EQ(t.runner.calls[0].request.arguments,
                  (Strings { "zip", t.repPath("MYBBS.REP"), t.workPath("MYBBS.MSG") }));
        const std::string packet = t.repPath("MYBBS.REP");
        const std::string expected[] = {
            "The reply packet is ready: " + packet + "\r\nUpload it at your next call.",
            "The reply packet " + packet + " was not made. The program zip ended with status 12.",
            "The program zip ended but did not make the reply packet " + packet + ".",
            "PKZip failed!",
        };
        EXPECT_EQ(t.prompter.messages(), Strings { expected[c.says] }) << c.says;
    }
}

// TWELVECHARSX has 12 characters, one more than the 11 that fit. The refusal comes although WORK
// holds a MYBBS.MSG, which shows that the name is not taken from whatever file is found there.
TEST(SaveReplyPacket, WithoutUsableNamesIsRefused)
{
    ReplyProgram t;
    t.program.run.BoardId.reset();
    t.program.run.BoardId = ReadBbsId("0,TWELVECHARSX");
    WriteFile(t.work("MYBBS.MSG"), kReplyFile);

    SaveReplyPacket(t.program);

    EXPECT_EQ(t.prompter.messages(),
              Strings { kUnusable + "the packet's board id TWELVECHARSX has 12 characters, and a reply file "
                                    "name <BBSID>.MSG has room for 11 (QWK board ids have at most 8)." });
    EXPECT_TRUE(Names(t.rep()).empty());
}

} // namespace
} // namespace iw::test
