/*
 * Tests the conference selection dialog, the group files it saves and the add and drop requests it
 * sends to the board. A test prepares group or board files, opens a ConferencesSetup over the
 * shared Program and drives it as the dialog's buttons would, then looks at the lists, the
 * prompter's record and the disk. Answers are queued in the prompter before the call that asks for
 * them, and board files are written before the dialog opens. Moves stay in memory until ok(). The
 * last tests follow requests through ExportReplyPacket into the unpacked reply packet.
 */
#include "filters/Conferences.h"

#include "platform/Files.h"
#include "platform/archive/ExtractArchive.h"
#include "program/BbsId.h"
#include "startup/ReplyPacket.h"
#include "store/PacketExtras.h"
#include "store/QwkRecord.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using Texts = std::vector<std::string>;

/// A header field's text as the record holds it: completed with blanks to 25.
std::string PadText(std::string text)
{
    // This also cuts a text longer than 25, so an expected value must fit the field to be compared
    // whole.
    text.resize(25, ' ');
    return text;
}

std::string TrimNumber(std::string text)
{
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class ConferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.paths.WorkDir = t.file("WORK").string();
        p.paths.RepDir = t.file("REP").string();
        std::filesystem::create_directories(t.file("WORK"));
        std::filesystem::create_directories(t.file("REP"));
        // The part after the comma is the board's id, from which the tests get MYBBS.grp,
        // MYBBS.MSG and MYBBS.REP.
        p.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
        p.run.BoardId = ReadBbsId("0,MYBBS");
        p.run.UserName = "JOE USER";
        // The two lists run in parallel: the name at an index ends with the number at the same
        // index. A test that replaces one must replace the other too.
        p.conferences.numbers = { "0", "2", "10", "123" };
        p.conferences.names = { "Main Board - 0", "Tech - 2", "Chat - 10", "Windows Programming - 123" };
    }

    /// A group file so that opening tells nothing about a default group.
    void WriteGroup(std::string_view name, const Texts& entries)
    {
        // The layout is the group's name, the count of entries and then one entry a line, each
        // ended by CR LF. A group without entries is its name and "0".
        std::string bytes = std::string(name) + "\r\n" + std::to_string(entries.size()) + "\r\n";
        for (const std::string& e : entries) {
            bytes += e + "\r\n";
        }
        // The name is used as it stands, not passed through GroupFileName, so give names of at
        // most 14 characters that are fit for a file name. "Fidonet Echoes" is exactly 14.
        test::WriteFile(t.file(std::string(name) + ".grp"), bytes);
    }

    // Must stay declared before p: members are initialised in this order, and p refers into t.
    test::TestProgram t;
    Program& p = t.program;
};

TEST_F(ConferencesTest, OpeningWithoutGroupFilesMakesTheBoardsGroupAndSaysSo)
{
    ConferencesSetup setup(p);
    // The lists are sorted by their text, not by conference number, so "Chat - 10" comes before
    // "Main Board - 0". The indexes used in later tests rest on this order.
    EXPECT_EQ(setup.unselected().entries(),
              (Texts { "Chat - 10", "Main Board - 0", "Tech - 2", "Windows Programming - 123" }));
    EXPECT_TRUE(setup.selected().empty());
    EXPECT_EQ(setup.networks().entries(), Texts { "MYBBS" });
    EXPECT_EQ(setup.unselected().selected(), 0);
    EXPECT_EQ(setup.rangeText(), "700-899");
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "No Groups Found! Created Default Group.");
    EXPECT_EQ(t.prompter.asked()[0].caption, "");
}

TEST_F(ConferencesTest, EntriesMoveWholeSoTwoNamesAlikeStayApart)
{
    p.conferences.numbers = { "123", "124" };
    p.conferences.names = { "Windows Programming - 123", "Windows Programming - 124" };
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    setup.moveToSelected();
    EXPECT_EQ(setup.selected().entries(), Texts { "Windows Programming - 123" });
    EXPECT_EQ(setup.unselected().entries(), Texts { "Windows Programming - 124" });
    setup.pickSelected(0);
    setup.moveToUnselected();
    // The entry goes back to its sorted place, ahead of 124, and not to the end.
    EXPECT_EQ(setup.unselected().entries(),
              (Texts { "Windows Programming - 123", "Windows Programming - 124" }));
}

TEST_F(ConferencesTest, MovingTheLastEntryLeavesTheListEmptyAndTheNextMoveSaysSo)
{
    p.conferences.numbers = { "2" };
    p.conferences.names = { "Tech - 2" };
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    setup.moveToSelected();
    EXPECT_TRUE(setup.unselected().empty());
    // The one entry moved over is the current one here, at index 0.
    EXPECT_EQ(setup.selected().selected(), 0);
    setup.moveToSelected();
    // Exactly one question shows that the first move, which emptied the list, said nothing; just
    // the move from an empty list does.
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "No More Items to Move!");
    EXPECT_EQ(t.prompter.asked()[0].caption, "");
}

TEST_F(ConferencesTest, TheLastGroupCannotBeDeletedAndAnotherAsksFirst)
{
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    setup.deleteGroup();
    EXPECT_EQ(t.prompter.messages(), Texts { "Can't delete the last group!" });

    t.prompter.type("Fido");
    setup.newGroup();
    EXPECT_EQ(setup.networks().entries(), (Texts { "Fido", "Mine" }));
    // "Fido" sorts before "Mine", so index 0 is the new group, and it is the one the next deletion
    // asks about.
    EXPECT_EQ(setup.networks().selected(), 0);
    t.prompter.answer(Answer::ok);
    setup.deleteGroup();
    EXPECT_EQ(t.prompter.asked().back().text, "Delete group Fido ?");
    EXPECT_EQ(setup.networks().entries(), Texts { "Mine" });
}

TEST(ConferenceRangeTest, NumbersAndRangesSeparatedByBlanksOrCommas)
{
    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    // A single number becomes a range whose two ends are equal: 350 gives { 350, 350 }.
    EXPECT_EQ(ParseConferenceRange("100-200 350"), (Ranges { { 100, 200 }, { 350, 350 } }));
    EXPECT_EQ(ParseConferenceRange(" 7,9-9 , 12"), (Ranges { { 7, 7 }, { 9, 9 }, { 12, 12 } }));
    // One bad part refuses the text: no number at all, an end missing on either side, ends in
    // falling order, a third end, or letters after a number.
    for (const char* bad : { "", "  ", "abc", "100-", "-5", "20-10", "1-2-3", "5x" }) {
        EXPECT_FALSE(ParseConferenceRange(bad)) << bad;
    }
}

TEST_F(ConferencesTest, RangeMovesEveryUnselectedConferenceWhoseNumberItNames)
{
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    t.prompter.type("abc");
    setup.range();
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kBadRange) });
    EXPECT_EQ(setup.selected().size(), 0);

    t.prompter.type("1-10 123");
    setup.range();
    EXPECT_EQ(t.prompter.asked().back().text, "Input Range to Select. Example: 100-200 350");
    // 1-10 takes 2 and 10, and 123 takes itself. Conference 0 lies below the range and stays
    // unselected.
    EXPECT_EQ(setup.selected().entries(), (Texts { "Chat - 10", "Tech - 2", "Windows Programming - 123" }));
    EXPECT_EQ(setup.unselected().entries(), Texts { "Main Board - 0" });
    EXPECT_EQ(setup.rangeText(), "1-10 123");
    // A second dialog over the same Program sees the range although ok() was not called, so it is
    // kept outside the dialog object.
    EXPECT_EQ(ConferencesSetup(p).rangeText(), "1-10 123"); // the field keeps the last range used
}

TEST_F(ConferencesTest, OkSavesTheChosenGroupWholeAndTheNextOpeningSelectsItsConferences)
{
    {
        ConferencesSetup setup(p);
        t.prompter.type("123 2");
        setup.range();
        setup.ok(); // no door form known: said, nothing written
    }
    // The range was typed as "123 2", but the file follows the sorted list, with the count 2
    // before the entries.
    EXPECT_EQ(ReadWholeFile(t.file("MYBBS.grp")), "MYBBS\r\n2\r\nTech - 2\r\nWindows Programming - 123\r\n");
    // Forgets what ok() said, so that the next check speaks of the second opening alone.
    t.prompter.clear();
    ConferencesSetup again(p);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(again.networks().entries(), Texts { "MYBBS" });
    EXPECT_EQ(again.selected().entries(), (Texts { "Tech - 2", "Windows Programming - 123" }));
    // Conferences selected by the saved group are the starting point, not a change, so opening
    // again asks nothing of the board.
    EXPECT_TRUE(again.requests().empty());
}

TEST_F(ConferencesTest, TwoGroupsCannotShareAFile)
{
    WriteGroup("Fidonet Echoes", {});
    ConferencesSetup setup(p);
    t.prompter.type("FIDONET ECHOES 2"); // the same first 14 letters
    setup.newGroup();
    // Case does not count in the comparison: the names cut to 14 letters differ in case alone and
    // are still taken as one file.
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kGroupFileTaken) });
    EXPECT_EQ(setup.networks().entries(), Texts { "Fidonet Echoes" });
    t.prompter.type("Fidonet Echoes, all"); // the group itself may take a name of its own file
    setup.renameGroup();
    EXPECT_EQ(setup.networks().entries(), Texts { "Fidonet Echoes, all" });
    setup.ok();
    // The file name is cut to 14 characters while the first line keeps the full name, so a group's
    // name can't be had back from its file's name.
    EXPECT_EQ(ReadWholeFile(t.file("Fidonet Echoes.grp")), "Fidonet Echoes, all\r\n0\r\n");
}

TEST_F(ConferencesTest, ADeletedGroupsFileGoesAtOkAndStaysAtCancel)
{
    WriteGroup("Alpha", { "Tech - 2" });
    WriteGroup("Beta", {});
    {
        ConferencesSetup setup(p);
        EXPECT_EQ(setup.selected().entries(), Texts { "Tech - 2" }); // the first file read
        setup.pickNetwork(1);
        t.prompter.answer(Answer::ok);
        setup.deleteGroup(); // Cancel follows: nothing changes on disk
    }
    EXPECT_TRUE(EntryExists(t.file("Beta.grp")));
    ConferencesSetup setup(p);
    // The first dialog deleted Beta in memory alone; this one has read both files afresh, so Beta
    // is at index 1 again.
    setup.pickNetwork(1);
    t.prompter.answer(Answer::ok);
    setup.deleteGroup();
    EXPECT_EQ(setup.networks().entries(), Texts { "Alpha" });
    setup.ok();
    EXPECT_FALSE(EntryExists(t.file("Beta.grp")));
    EXPECT_EQ(ReadWholeFile(t.file("Alpha.grp")), "Alpha\r\n1\r\nTech - 2\r\n");
}

TEST(GroupFileTest, NameIsMadeSafeAndShort)
{
    EXPECT_EQ(GroupFileName("Fido"), "Fido.grp");
    EXPECT_EQ(GroupFileName("A very long group name"), "A very long gr.grp");
    // Only the slashes are replaced; the dots stay, as they no longer lead to another folder.
    EXPECT_EQ(GroupFileName("../etc/x"), ".._etc_x.grp");
    EXPECT_EQ(GroupFileName(".."), "_.grp");
}

TEST_F(ConferencesTest, WithNeitherFormKnownOkSaysSoAndWritesNothing)
{
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    // Makes one pending request, without which ok() would have nothing to refuse.
    setup.moveToSelected();
    setup.ok();
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kNoRequestsThisWay) });
    EXPECT_FALSE(FindEntry(t.file("WORK"), "MYBBS.MSG"));
    EXPECT_FALSE(FindEntry(t.file("WORK"), "TODOOR.EXT"));
}

/// The files the reply packet holds, unpacked into `into`.
Texts UnpackReplyPacket(test::TestProgram& t, const std::filesystem::path& into)
{
    std::filesystem::create_directories(into);
    const ExtractResult result = ExtractArchive(t.file("REP") / "MYBBS.REP", into, t.runner);
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. After
    // a failure the caller still gets the list of what was written.
    EXPECT_TRUE(result.ok) << result.reason;
    return result.written;
}

TEST_F(ConferencesTest, DoorIdFormWritesAMessageToTheControlNamePerRequestIntoTheReplyPacket)
{
    // CONTROLTYPE is given once per command, so ADD and DROP are both taken as messages.
    // CONTROLNAME becomes the "to" field of each.
    test::WriteFile(t.file("WORK") / "DOOR.ID",
                    "DOOR = Synchronet\r\nCONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\n"
                    "CONTROLTYPE = DROP\r\nMIXEDCASE = YES\r\n");
    WriteGroup("Mine", { "Chat - 10" });
    ConferencesSetup setup(p);
    ASSERT_EQ(setup.selected().entries(), Texts { "Chat - 10" });
    // The unselected list is now Main Board, Tech, Windows Programming, so index 1 is Tech. After
    // the move the selected list is Chat, Tech, and index 0 is Chat.
    setup.pickUnselected(1); // Tech - 2
    setup.moveToSelected();
    setup.pickSelected(0); // Chat - 10
    setup.moveToUnselected();
    t.prompter.answer(Answer::yes);
    setup.ok();
    ASSERT_FALSE(t.prompter.asked().empty());
    EXPECT_EQ(t.prompter.asked().back().text,
              "Inkwagon will send these requests to the board with your next "
              "reply packet:\r\nADD Tech - 2\r\nDROP Chat - 10\r\n\r\nSend them?");

    p.paths.ArchiverCommand = "PKZIP";
    ASSERT_TRUE(ExportReplyPacket(p));
    const Texts members = UnpackReplyPacket(t, t.file("unpacked"));
    EXPECT_EQ(members, Texts { "MYBBS.MSG" });
    const std::string msg = ReadWholeFile(t.file("unpacked") / "MYBBS.MSG");
    // One leading block, then two messages of a header block and a text block each: 1 + 2 * 2 = 5.
    // The messages therefore start at 128 and at 128 + 256 = 384.
    ASSERT_EQ(msg.size(), 128u * 5);
    struct Expected {
        size_t at;
        const char* subject;
        const char* number;
    };
    for (const Expected& e : { Expected { 128, "ADD", "2" }, Expected { 384, "DROP", "10" } }) {
        const std::string_view block = std::string_view(msg).substr(e.at, 128);
        EXPECT_EQ(ReadHeaderField(block, HeaderField::to), PadText("SBBS"));
        EXPECT_EQ(ReadHeaderField(block, HeaderField::from), PadText("JOE USER"));
        EXPECT_EQ(ReadHeaderField(block, HeaderField::subject), PadText(e.subject));
        // The number field carries the conference to add or drop, filled up with blanks.
        EXPECT_EQ(TrimNumber(ReadHeaderField(block, HeaderField::number)), e.number);
        EXPECT_EQ(ParseBlockCount(block), 2);
    }
}

TEST_F(ConferencesTest, QwkeFormSelectsFromTheAreaFlagsAndWritesTodoorLinesIntoTheReplyPacket)
{
    test::WriteFile(t.file("WORK") / "TOREADER.EXT", "ALIAS JOE\r\nAREA 0 aPw\r\nAREA 2 X\r\nAREA 10 pX\r\n");
    ReadBoardExtensions(p);             // as the load of the packet reads it
    WriteGroup("Mine", { "Tech - 2" }); // the board's flags count, not the group
    ConferencesSetup setup(p);
    // Area 10 has "pX" and counts as selected in spite of its X, while area 2 with X alone does
    // not. Area 123 has no line and stays unselected.
    ASSERT_EQ(setup.selected().entries(), (Texts { "Chat - 10", "Main Board - 0" }));
    setup.pickSelected(1); // Main Board - 0
    setup.moveToUnselected();
    t.prompter.answer(Answer::yes);
    setup.ok();

    // Only the change is written: Chat - 10 was selected before and still is, so it gets no line.
    EXPECT_EQ(ReadWholeFile(t.file("WORK") / "TODOOR.EXT"), "AREA 0 D\r\n");
    ASSERT_TRUE(FindEntry(t.file("WORK"), "MYBBS.MSG")); // so that the reply packet can be made
    p.paths.ArchiverCommand = "PKZIP";
    ASSERT_TRUE(ExportReplyPacket(p));
    const Texts members = UnpackReplyPacket(t, t.file("unpacked"));
    EXPECT_EQ(members, (Texts { "MYBBS.MSG", "TODOOR.EXT" }));
    EXPECT_EQ(ReadWholeFile(t.file("unpacked") / "TODOOR.EXT"), "AREA 0 D\r\n");
}

TEST_F(ConferencesTest, NoAnswerNoRequestAndHelpShowsItsLines)
{
    test::WriteFile(t.file("WORK") / "TOREADER.EXT", "AREA 2 a\r\n");
    ReadBoardExtensions(p);
    WriteGroup("Mine", {});
    ConferencesSetup setup(p);
    setup.moveToUnselected(); // Tech - 2
    t.prompter.answer(Answer::no);
    setup.ok();
    EXPECT_FALSE(FindEntry(t.file("WORK"), "TODOOR.EXT"));
    setup.help();
    EXPECT_EQ(t.prompter.asked().back().text,
              "With this dialog you can select and deselect conferences offline!\n"
              "Right now this only works if you are using the Cam-Mail door.\n"
              "Select which conferences you want to add or drop and Inkwagon will\n"
              "generate add or drop messages for you, and put them in the OUTBOX.\n"
              "You can also optionally define networks (or groups) of conferences.");
}

TEST(BoardCommandsTest, DoorIdAndToReaderLines)
{
    BoardCommandForms forms;
    // Keys and types are read without regard to case, and blanks around the value are dropped.
    // RESET sets neither flag, and the line without "=" is passed over.
    ParseDoorId("DOOR=SBBS\nControlName   =  SBBS  \ncontroltype = add\nCONTROLTYPE = RESET\nbare line\n",
                forms);
    EXPECT_EQ(forms.ControlName, "SBBS");
    EXPECT_TRUE(forms.TakesAdd);
    EXPECT_FALSE(forms.TakesDrop);
    EXPECT_EQ(FormOf(forms, RequestKind::add), RequestForm::message);
    EXPECT_EQ(FormOf(forms, RequestKind::drop), RequestForm::none);
    BoardExtensions board;
    board.Qwke = true;
    board.AreaFlags = { { 5, "aX" }, { -1, "a" }, { 7, "" }, { 5, "aE" } };
    TakeToReaderAreas(board, forms);
    // The negative area is left out, the later entry for area 5 replaces the first, and area 7 is
    // kept though its flags are empty.
    EXPECT_EQ(forms.AreaFlags, (std::map<int32_t, std::string> { { 5, "aE" }, { 7, "" } }));
    EXPECT_EQ(FormOf(forms, RequestKind::drop), RequestForm::todoor_line);
    EXPECT_TRUE(AreaIsSelected("aE"));
    EXPECT_FALSE(AreaIsSelected("XE"));
    EXPECT_EQ(ToDoorLine({ RequestKind::add, 5, "" }), "AREA 5 a");
    EXPECT_EQ(ToDoorLine({ RequestKind::drop, 5, "" }), "AREA 5 D");
}

} // namespace
} // namespace iw
