/*
 * Checks how a packet's control file is read and what the program takes from it. The parser tests
 * pass text built by Head and Lines straight to ParseControlFile and compare the texts, conference
 * tables, screen names and damage message it gives back. The later tests write such text into the
 * work directory of a PacketProgram, call ReadControlFile or ReadPacketControl, and look at the
 * settings, the run state and the conferences. Questions, sounds and dialogs are recorded by the
 * fixture, so a test can also show that nothing was said.
 */
#include "startup/ControlFile.h"

#include "startup/StartupChecks.h"
#include "startup/StartupFixture.h"
#include "store/OutboxWriter.h"
#include "store/PacketFiles.h"
#include "support/QwkFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace iw::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using E = PacketInfoTexts;

/// The lines joined with CR LF, each ended by one.
std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

/// The first ten lines of a control file, with `bbsName` and `packetId` in lines 1 and 5.
std::string Head(std::string_view bbsName = "My BBS", std::string_view packetId = "00000,MYBBS")
{
    return Lines({ bbsName, "Townsville", "555-1234", "Sam Sysop", packetId, "03-07-1994,09:05:00",
                   "JOHN DOE", "MENU", "0", "42" });
}

const Strings kHeadTexts = { "My BBS",      "Townsville",          "555-1234", "Sam Sysop",
                             "00000,MYBBS", "03-07-1994,09:05:00", "JOHN DOE", "42" };

/// The first eight texts.
Strings FirstEight(const PacketInfoTexts& info)
{
    // The conferences text is left out, as it depends on what follows the head and is checked on
    // its own.
    return Strings(info.texts.begin(), info.texts.begin() + 8);
}

// ---- ParseControlFile ----

TEST(ParseControlFile, ReadsTheTextsTheNumberAndTheConferenceTables)
{
    const ControlFileContents c =
        ParseControlFile(Head() + Lines({ "2", "0", "Main Board", "1", "Local", "7", "Windows", "WELCOME" }));
    EXPECT_EQ(FirstEight(c.info), kHeadTexts);
    EXPECT_EQ(c.info[E::conferences], "2");
    EXPECT_EQ(c.lastConferenceIndex, 2);
    EXPECT_EQ(c.conferences.numbers, (Strings { "0", "1", "7" }));
    EXPECT_EQ(c.conferences.names, (Strings { "Main Board - 0", "Local - 1", "Windows - 7" }));
    EXPECT_EQ(c.damage, "");
}

TEST(ParseControlFile, LineElevenOfMinusOneGivesNoConferencesAndZeroGivesOne)
{
    // With -1 there is no pair to read, so the lines after it must stay out of both tables. With 0
    // exactly one pair is read, and the second pair is left alone. Neither is damage.
    const ControlFileContents none = ParseControlFile(Head() + Lines({ "-1", "0", "Never read" }));
    EXPECT_EQ(none.lastConferenceIndex, -1);
    EXPECT_EQ(none.info[E::conferences], "-1");
    EXPECT_TRUE(none.conferences.numbers.empty());
    EXPECT_TRUE(none.conferences.names.empty());
    EXPECT_EQ(none.damage, "");

    const ControlFileContents one =
        ParseControlFile(Head() + Lines({ "0", "0", "Main Board", "1", "Not read" }));
    EXPECT_EQ(one.lastConferenceIndex, 0);
    EXPECT_EQ(one.info[E::conferences], "0");
    EXPECT_EQ(one.conferences.numbers, (Strings { "0" }));
    EXPECT_EQ(one.conferences.names, (Strings { "Main Board - 0" }));
    EXPECT_EQ(one.damage, "");
}

TEST(ParseControlFile, TextLinesKeepTheirFirstTwentyCharactersBlanksIncluded)
{
    // The cut at 20 characters falls just after the blank behind "Board", and that blank is kept.
    // The empty third line still takes up its place; if it were skipped, the texts after it would
    // move up by one.
    const std::string thirty = "The Very Long Board Name Of 30";
    ASSERT_EQ(thirty.size(), 30u);
    const ControlFileContents c = ParseControlFile(
        Lines({ thirty, "  Spaced town   ", "", "\x82t\x82 sysop", "0,X", "", "", "", "", "9" }) +
        Lines({ "-1" }));
    EXPECT_EQ(c.info[E::bbs_name], "The Very Long Board ");
    EXPECT_EQ(c.info[E::location], "  Spaced town   ");
    EXPECT_EQ(c.info[E::data_number], "");
    EXPECT_EQ(c.info[E::sysop_name], "\x82t\x82 sysop"); // code page 437 bytes, unchanged
    EXPECT_EQ(c.info[E::messages], "9");
}

TEST(ParseControlFile, ConferenceLinesLoseTrailingBlanksAndStopAt255Characters)
{
    // The name has 259 characters: 250 letters, 5 blanks and "tail". Cutting at 255 leaves the
    // letters and the blanks, and trimming then removes the blanks. Trimming before the cut would
    // leave the 5 blanks in the stored name.
    const std::string longName = std::string(250, 'n') + "     tail";
    const ControlFileContents c =
        ParseControlFile(Head() + Lines({ "2", "12   ", "Windows   ", "3", "   ", "4", longName }));
    EXPECT_EQ(c.conferences.numbers, (Strings { "12", "3", "4" }));
    // A name line of blanks only keeps one blank, which is why two blanks stand before the dash of
    // conference 3.
    EXPECT_EQ(c.conferences.names, (Strings { "Windows - 12", "  - 3", std::string(250, 'n') + " - 4" }));
}

TEST(ParseControlFile, TakesLineFeedsAloneALastLineWithoutAnEndAndStopsAtCtrlZ)
{
    const ControlFileContents crlf = ParseControlFile(Head() + Lines({ "1", "0", "Main", "5", "Chat" }));
    std::string text = Head() + Lines({ "1", "0", "Main", "5", "Chat" });
    std::string lfOnly;
    for (char ch : text) {
        if (ch != '\r') {
            lfOnly += ch;
        }
    }
    // Drops the last CR LF, so the file ends right after "Chat", and that name must still be read.
    const std::string noLastEnd = text.substr(0, text.size() - 2);
    const std::string ctrlZ = text + "\x1a" + "garbage\r\nmore\r\n";
    for (const std::string& bytes : { lfOnly, noLastEnd, ctrlZ }) {
        const ControlFileContents c = ParseControlFile(bytes);
        EXPECT_EQ(c.info.texts, crlf.info.texts);
        EXPECT_EQ(c.conferences.numbers, (Strings { "0", "5" }));
        EXPECT_EQ(c.conferences.names, (Strings { "Main - 0", "Chat - 5" }));
        EXPECT_EQ(c.damage, "");
    }
}

TEST(ParseControlFile, LineElevenIsReadAsATextReaderReadsANumber)
{
    // Here empty lines are skipped until the number is found, unlike the ten lines before, where
    // an empty line is an empty text.
    struct Case {
        std::string lines; // line 11 onwards
        int32_t last;
    };
    const Case cases[] = {
        { Lines({ "   1", "0", "A", "1", "B" }), 1 },             // leading blanks
        { Lines({ "\t+1 conferences", "0", "A", "1", "B" }), 1 }, // a sign, and the rest of the line
        { Lines({ "", "  ", "1", "0", "A", "1", "B" }), 1 },      // empty lines before the number
        { Lines({ "-1   " }), -1 },
    };
    for (const Case& c : cases) {
        const ControlFileContents r = ParseControlFile(Head() + c.lines);
        EXPECT_EQ(r.lastConferenceIndex, c.last) << c.lines;
        // The 1 is added before the cast, so -1 becomes a size of 0 and not a huge unsigned
        // number.
        EXPECT_EQ(r.conferences.numbers.size(), static_cast<size_t>(c.last + 1)) << c.lines;
        EXPECT_EQ(r.damage, "") << c.lines;
    }
}

TEST(ParseControlFile, ALineElevenWithoutANumberIsDamageAndKeepsTheFirstTenLines)
{
    // Digits must be followed by a blank or the end of the line: "5x" and "1.5" are refused,
    // though "+1 conferences" is accepted. A sign without digits is no number either. The index
    // then falls back to -1, which goes with the empty tables.
    for (std::string_view line11 : { "Conferences", "5x", "-", "+", "x5", "1.5" }) {
        const ControlFileContents c = ParseControlFile(Head() + Lines({ line11, "0", "Main" }));
        EXPECT_EQ(c.damage, "line 11 should hold the number of conferences.") << line11;
        EXPECT_EQ(FirstEight(c.info), kHeadTexts) << line11;
        EXPECT_EQ(c.lastConferenceIndex, -1) << line11;
        EXPECT_EQ(c.info[E::conferences], "-1") << line11;
        EXPECT_TRUE(c.conferences.numbers.empty()) << line11;
        EXPECT_TRUE(c.conferences.names.empty()) << line11;
    }
}

TEST(ParseControlFile, ANumberOutsideMinusOneTo32767IsDamageAndReadsNoConferences)
{
    // These are numbers, so they get a different message from a line without one. The last value
    // does not fit in 64 bits, and it must be reported as out of range too, neither wrapped into
    // the range nor taken for text.
    for (std::string_view line11 : { "-2", "32768", "-32768", "2147483648", "99999999999999999999999" }) {
        const ControlFileContents c = ParseControlFile(Head() + Lines({ line11, "0", "Main" }));
        EXPECT_EQ(c.damage, "line 11 should hold the number of conferences less one, from -1 to 32767.")
            << line11;
        EXPECT_EQ(c.lastConferenceIndex, -1) << line11;
        EXPECT_EQ(c.info[E::conferences], "-1") << line11;
        EXPECT_TRUE(c.conferences.numbers.empty()) << line11;
    }
}

TEST(ParseControlFile, AFileEndingAfterLineThreeGivesEmptyTextsAndNoConferences)
{
    const ControlFileContents c = ParseControlFile(Lines({ "My BBS", "Townsville", "555-1234" }));
    EXPECT_EQ(FirstEight(c.info), (Strings { "My BBS", "Townsville", "555-1234", "", "", "", "", "" }));
    EXPECT_EQ(c.info[E::conferences], "-1");
    EXPECT_EQ(c.lastConferenceIndex, -1);
    EXPECT_EQ(c.damage, "the file ends after line 3, before the number of conferences on line 11.");

    const ControlFileContents empty = ParseControlFile("");
    EXPECT_EQ(empty.damage, "the file is empty.");
    EXPECT_EQ(FirstEight(empty.info), Strings(8, ""));
    EXPECT_EQ(empty.info[E::conferences], "-1");
}

TEST(ParseControlFile, AFileEndingInsideTheConferencesKeepsThoseReadAndSaysSo)
{
    // Five named; two whole pairs, then a number line without its name line.
    const ControlFileContents c = ParseControlFile(Head() + Lines({ "4", "0", "Main", "1", "Chat", "2" }));
    // The number 2 has no name line, so it is dropped and both tables stay the same length. The
    // last index is corrected from 4 to 1, in the text as well, so that it remains the table size
    // less one.
    EXPECT_EQ(c.conferences.numbers, (Strings { "0", "1" }));
    EXPECT_EQ(c.conferences.names, (Strings { "Main - 0", "Chat - 1" }));
    EXPECT_EQ(c.lastConferenceIndex, 1);
    EXPECT_EQ(c.info[E::conferences], "1");
    EXPECT_EQ(c.damage, "it names 5 conferences but holds only 2.");
}

TEST(ParseControlFile, AnAbsurdCountForTheFileEndsWithTheConferencesItHolds)
{
    // 32767 is the largest number accepted, so reading starts and stops at the end of the file
    // after one pair. The message counts 32767 + 1 conferences, one more than a signed 16-bit
    // number can hold.
    const ControlFileContents c = ParseControlFile(Head() + Lines({ "32767", "0", "Main" }));
    EXPECT_EQ(c.conferences.numbers, (Strings { "0" }));
    EXPECT_EQ(c.lastConferenceIndex, 0);
    EXPECT_EQ(c.damage, "it names 32768 conferences but holds only 1.");
}

TEST(ParseControlFile, TenThousandConferences)
{
    // The last index 9999 calls for 10000 pairs, 0 to 9999, and each name carries three trailing
    // blanks to be trimmed.
    std::string text = Head() + Lines({ "9999" });
    for (int i = 0; i < 10000; ++i) {
        text += std::to_string(i) + "\r\nConference " + std::to_string(i) + "   \r\n";
    }
    const ControlFileContents c = ParseControlFile(text);
    EXPECT_EQ(c.damage, "");
    EXPECT_EQ(c.lastConferenceIndex, 9999);
    ASSERT_EQ(c.conferences.numbers.size(), 10000u);
    ASSERT_EQ(c.conferences.names.size(), 10000u);
    EXPECT_EQ(c.conferences.names[1234], "Conference 1234 - 1234");
    EXPECT_EQ(c.conferences.NameOf(9999), "Conference 9999 - 9999");
    // A number that is not in the table is given back as plain text, not as an error.
    EXPECT_EQ(c.conferences.NameOf(10000), "10000");
}

TEST(ParseControlFile, ConferenceNamesAreLookedUpByTheExactNumber)
{
    const ControlFileContents c = ParseControlFile(Head() + Lines({ "1", "10", "Ten", "2", "Two" }));
    EXPECT_EQ(c.conferences.NameOf(1), "1"); // not "Ten - 10", whose number begins with 1
    EXPECT_EQ(c.conferences.NameOf(10), "Ten - 10");
    // The lookup goes by number and not by position: conference 2 stands at position 1, where
    // NameOf(1) must not find it.
    EXPECT_EQ(c.conferences.NameOf(2), "Two - 2");
}

// ---- ReadControlFile, ReadPacketControl, ShowPacketInfo ----

/// A start-up program with its WORK directory, an empty INBOX, and a database list to select in.
TEST(ParseControlFile, TakesCarriageReturnsAloneAsLineEnds)
{
    const std::string crlf = Head() + Lines({ "1", "0", "Main", "5", "Chat", "HELLO", "BBSNEWS", "GOODBYE" });
    // Removing the line feeds leaves a lone carriage return at the end of each line. A reader that
    // split at line feeds only would see one long line.
    std::string crOnly;
    for (char ch : crlf) {
        if (ch != '\n') {
            crOnly += ch;
        }
    }
    const ControlFileContents expected = ParseControlFile(crlf);
    const ControlFileContents c = ParseControlFile(crOnly);
    EXPECT_EQ(c.info.texts, expected.info.texts);
    // Compared with a literal as well, since the comparison above would also pass if both texts
    // were read wrongly in the same way.
    EXPECT_EQ(c.info[E::packet_id], "00000,MYBBS");
    EXPECT_EQ(c.conferences.names, (Strings { "Main - 0", "Chat - 5" }));
    EXPECT_EQ(c.screens, (PacketScreens { "HELLO", "BBSNEWS", "GOODBYE" }));
    EXPECT_EQ(c.damage, "");
}

TEST(ParseControlFile, TheScreensAfterTheConferencesAreKept)
{
    // Up to three lines after the last conference name the screens. Blanks are trimmed at both
    // ends, and an empty line holds its place, so SCRIPT0 stays third. Names the file does not
    // reach are empty, and their absence is not damage.
    struct Case {
        std::string tail;
        PacketScreens screens;
    };
    const Case cases[] = {
        { Lines({ "HELLO", "BBSNEWS", "GOODBYE" }), { "HELLO", "BBSNEWS", "GOODBYE" } },
        { Lines({ "  WELCOME.ANS  ", "", "SCRIPT0" }), { "WELCOME.ANS", "", "SCRIPT0" } },
        { Lines({ "HELLO" }), { "HELLO", "", "" } },
        { "", {} },
    };
    for (const Case& c : cases) {
        const ControlFileContents read = ParseControlFile(Head() + Lines({ "0", "0", "Main" }) + c.tail);
        EXPECT_EQ(read.screens, c.screens) << c.tail;
        EXPECT_EQ(read.damage, "");
    }
    // Damage before them: the names are not guessed from what follows.
    EXPECT_EQ(ParseControlFile(Head() + Lines({ "1", "0", "Main", "5" })).screens, PacketScreens {});
}

// A start-up program whose settings already point at an empty INBOX in the work directory. The run
// state begins with values that a load changes, so a test can tell whether one took place.
struct PacketProgram : StartupProgram {
    PacketProgram()
    {
        WriteFile(work("MESSAGES.DAT"), EmptyInbox());
        program.settings.DatabaseKind = DatabaseType::inbox;
        program.settings.DatabaseFile = "MESSAGES.DAT";
        program.lists.DatabaseList.assign({ "INBOX", "OUTBOX" });
        // Marks that show whether a load ran: loading an empty INBOX gives 0 messages.
        program.run.MessageCount = 99;
        // The two conferences differ on purpose: a load makes them equal, and without one
        // SoundConference stays 1.
        program.run.CurrentConference = 5;
        program.run.SoundConference = 1;
    }
    // Works only while the test's inbox does not itself hold 99 messages.
    bool loaded() const { return program.run.MessageCount != 99; }
};

TEST(ReadControlFile, WithoutAControlFileChangesNothingAndSaysNothing)
{
    PacketProgram t;
    // One old value is planted in each record that ReadControlFile fills: settings, run state and
    // conferences. Finding all of them again shows that the function returned before touching
    // anything.
    t.program.settings.PacketInfo[E::bbs_name] = "Kept";
    t.program.run.LastConferenceIndex = 3;
    t.program.conferences.numbers = { "1" };
    t.program.conferences.names = { "Old - 1" };
    fs::create_directories(t.work("control.dat")); // a directory of that name is not a control file

    ReadControlFile(t.program);

    EXPECT_EQ(t.program.settings.PacketInfo[E::bbs_name], "Kept");
    EXPECT_EQ(t.program.run.LastConferenceIndex, 3);
    EXPECT_EQ(t.program.conferences.names, (Strings { "Old - 1" }));
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(ReadControlFile, FindsTheFileWithoutRegardToCaseAndFillsTheRecords)
{
    PacketProgram t;
    // The blanks after 12 are trimmed before the number is stored, so that NameOf(12) finds the
    // conference.
    WriteFile(t.work("CONTROL.DAT"), Head() + Lines({ "1", "0", "Main", "12   ", "Windows   " }));

    ReadControlFile(t.program);

    EXPECT_EQ(FirstEight(t.program.settings.PacketInfo), kHeadTexts);
    EXPECT_EQ(t.program.settings.PacketInfo[E::conferences], "1");
    EXPECT_EQ(t.program.run.LastConferenceIndex, 1);
    EXPECT_EQ(t.program.conferences.numbers, (Strings { "0", "12" }));
    EXPECT_EQ(t.program.conferences.names, (Strings { "Main - 0", "Windows - 12" }));
    EXPECT_EQ(t.program.conferences.NameOf(12), "Windows - 12");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(ReadControlFile, OfCONTROLDATAndcontroldatTheUpperCaseFileIsRead)
{
    // Needs a file system that tells upper from lower case; elsewhere the second write would go to
    // the same file as the first.
    PacketProgram t;
    WriteFile(t.work("control.dat"), Head("Lower BBS") + Lines({ "-1" }));
    WriteFile(t.work("CONTROL.DAT"), Head("Upper BBS") + Lines({ "-1", "HELLO", "NEWS", "BYE" }));
    ReadControlFile(t.program);
    EXPECT_EQ(t.program.settings.PacketInfo[E::bbs_name], "Upper BBS");
    EXPECT_EQ(t.program.screens, (PacketScreens { "HELLO", "NEWS", "BYE" }));
    EXPECT_EQ(FindControlFile(t.work()), t.work("CONTROL.DAT"));
}

TEST(ReadControlFile, AnAbsurdlyLargeFileIsToldAndChangesNothing)
{
    PacketProgram t;
    t.program.settings.PacketInfo[E::bbs_name] = "Kept";
    // The file starts as a valid control file and is then extended to 40 MB, over the limit of 32
    // MB. Its size is thus the reason for refusing it, and "Kept" shows that not even its first
    // lines were taken.
    WriteFile(t.work("CONTROL.DAT"), Head("Big BBS") + Lines({ "-1" }));
    fs::resize_file(t.work("CONTROL.DAT"), uint64_t { 40 } << 20); // sparse
    ReadControlFile(t.program);
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "CONTROL.DAT was not read: it is larger than 32 MB. The packet's fields and "
                         "conferences stay as they were." }));
    EXPECT_EQ(t.program.settings.PacketInfo[E::bbs_name], "Kept");
}

TEST(ReadControlFile, ADamagedFileIsToldAndWhatWasReadIsKept)
{
    PacketProgram t;
    // The old tables must go even though the new file gives none; otherwise the new packet's
    // messages would be shown under the old packet's conference names.
    t.program.conferences.numbers = { "1" };
    t.program.conferences.names = { "Old - 1" };
    WriteFile(t.work("control.dat"), Head() + Lines({ "Conferences", "0", "Main" }));

    ReadControlFile(t.program);

    // Stops the test when nothing was asked, because the next line takes a reference to the first
    // question.
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    const Question& q = t.prompter.asked()[0];
    EXPECT_EQ(q.text, "The packet's control file is damaged: line 11 should hold the number of conferences.");
    EXPECT_EQ(q.caption, "Inkwagon");
    EXPECT_EQ(q.buttons, Buttons::ok);
    EXPECT_EQ(FirstEight(t.program.settings.PacketInfo), kHeadTexts);
    EXPECT_EQ(t.program.settings.PacketInfo[E::conferences], "-1");
    EXPECT_EQ(t.program.run.LastConferenceIndex, -1);
    EXPECT_TRUE(t.program.conferences.numbers.empty()); // the old packet's tables are gone
    EXPECT_TRUE(t.program.conferences.names.empty());
}

TEST(ReadPacketControl, MakesTheReplyNamesLoadsAndSelectsTheDatabase)
{
    PacketProgram t;
    // The board id is the part after the comma, with its case kept, and the blank before the comma
    // does no harm. "0 ,Benden" therefore gives Benden.MSG and Benden.REP.
    WriteFile(t.work("control.dat"), Head("My BBS", "0 ,Benden") + Lines({ "0", "0", "Main" }));

    ReadPacketControl(t.program);

    const RunState& run = t.program.run;
    EXPECT_EQ(test::ReplyFileNameOf(run), "Benden.MSG");
    EXPECT_EQ(test::ReplyPacketNameOf(run), "Benden.REP");
    EXPECT_EQ(test::BoardIdProblemOf(run), "");
    EXPECT_TRUE(t.loaded());
    EXPECT_EQ(run.MessageCount, 0);
    // The fixture set these to 1 and 5, so they are equal only because the load ran.
    EXPECT_EQ(run.SoundConference, run.CurrentConference);
    EXPECT_EQ(t.program.lists.DatabaseList.selected(), 0); // INBOX
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(ReadPacketControl, ZeroCommaMyBbsGivesMyBbsDotMsgAndDotRep)
{
    PacketProgram t;
    WriteFile(t.work("control.dat"), Head("My BBS", "0,MYBBS") + Lines({ "-1" }));
    ReadPacketControl(t.program);
    EXPECT_EQ(test::ReplyFileNameOf(t.program.run), "MYBBS.MSG");
    EXPECT_EQ(test::ReplyPacketNameOf(t.program.run), "MYBBS.REP");
}

TEST(ReadPacketControl, AnEmptyFirstLineTakesTheFieldsButMakesNoNamesAndLoadsNothing)
{
    PacketProgram t;
    t.program.run.BoardId = ReadBbsId("0,OLD");
    WriteFile(t.work("control.dat"), Head("", "0,NEWBBS") + Lines({ "0", "3", "Chat" }));

    ReadPacketControl(t.program);

    const RunState& run = t.program.run;
    EXPECT_EQ(t.program.settings.PacketInfo[E::bbs_name], "");
    EXPECT_EQ(t.program.settings.PacketInfo[E::user_name], "JOHN DOE");
    EXPECT_EQ(t.program.conferences.names, (Strings { "Chat - 3" }));
    EXPECT_EQ(test::ReplyFileNameOf(run), "OLD.MSG");
    EXPECT_EQ(test::ReplyPacketNameOf(run), "OLD.REP");
    EXPECT_FALSE(t.loaded());
    EXPECT_EQ(run.SoundConference, 1);
    EXPECT_EQ(t.program.lists.DatabaseList.selected(), -1);
}

TEST(ReadPacketControl, ABbsIdThatIsNoPlainFileNameNamesNoFileButTheInboxIsLoaded)
{
    // Ids that could lead out of the directory, contain a blank, begin with a dot, are empty or
    // are too long. For each of them the reply names are emptied and a reason is kept, but the
    // packet can still be read: the inbox is loaded and no question is asked.
    const std::string_view packetIds[] = {
        "0,../x",
        "0,..",
        "0,a/b",
        "0,a\\b",
        "0,my bbs",
        "0,.hidden",
        "0,",
        "0,   ",
        "ABCDEFGHIJKLMNOPQRST",
        "0,ABCDEFGHIJKL",
    };
    for (std::string_view packetId : packetIds) {
        // A fresh program for each id, since a load in an earlier turn would already have changed
        // the marks that loaded() looks at.
        PacketProgram t;
        t.program.run.BoardId = ReadBbsId("0,OLD"); // names of an earlier packet go
        WriteFile(t.work("control.dat"), Head("My BBS", packetId) + Lines({ "-1" }));

        ReadPacketControl(t.program);

        const RunState& run = t.program.run;
        EXPECT_EQ(test::ReplyFileNameOf(run), "") << packetId;
        EXPECT_EQ(test::ReplyPacketNameOf(run), "") << packetId;
        EXPECT_EQ(test::BoardIdProblemOf(run),
                  std::string(kUnusableBoardIdMessage) + ": " + BbsIdProblem(BbsIdOf(packetId)))
            << packetId;
        // The expected text above is built with the same function, so an empty reason would pass
        // there unnoticed.
        EXPECT_NE(BbsIdProblem(BbsIdOf(packetId)), "") << packetId;
        EXPECT_EQ(t.program.settings.PacketInfo[E::packet_id], packetId) << packetId;
        EXPECT_TRUE(t.loaded()) << packetId;
        EXPECT_TRUE(t.prompter.asked().empty()) << packetId;
    }
}

TEST(ReadPacketControl, AUsableIdAfterAnUnusableOneClearsTheReason)
{
    PacketProgram t;
    WriteFile(t.work("control.dat"), Head("My BBS", "0,a/b") + Lines({ "-1" }));
    ReadPacketControl(t.program);
    // Makes sure that a reason was really set; without one, finding it empty later would prove
    // nothing.
    ASSERT_NE(test::BoardIdProblemOf(t.program.run), "");

    WriteFile(t.work("control.dat"), Head("My BBS", "0,GOOD") + Lines({ "-1" }));
    ReadPacketControl(t.program);
    EXPECT_EQ(test::BoardIdProblemOf(t.program.run), "");
    EXPECT_EQ(test::ReplyFileNameOf(t.program.run), "GOOD.MSG");
}

TEST(ReadPacketControl, PersonalMailIsFoundForAUserNameOf22Characters)
{
    // The settings keep only 20 characters, "JOHNATHAN Q MCALLIST", which does not equal the 22 in
    // the message. Personal mail must therefore be looked for with the whole name line of the
    // control file.
    PacketProgram t;
    const std::string name = "JOHNATHAN Q MCALLISTER";
    ASSERT_EQ(name.size(), 22u);
    RecordParts toUser;
    toUser.to = name;
    toUser.subject = "Your order";
    toUser.lines = { "It is here." };
    RecordParts toAll;
    toAll.lines = { "News." };
    WriteFile(t.work("MESSAGES.DAT"),
              MakeFile("Qmail", { MakeRecord(toUser), MakeRecord(toAll), MakeRecord(toAll) }));
    // Written out in full because Head always puts JOHN DOE on the name line.
    WriteFile(t.work("control.dat"),
              Lines({ "My BBS", "Townsville", "555-1234", "Sam Sysop", "0,MYBBS", "03-07-1994,09:05:00", name,
                      "MENU", "0", "42", "0", "0", "Main" }));

    ReadPacketControl(t.program);

    EXPECT_EQ(t.program.settings.PacketInfo[E::user_name], name.substr(0, 20)); // what the settings keep
    // One of the three messages is addressed to the user, and finding it makes the personal
    // messages the reading list.
    EXPECT_EQ(t.program.run.PersonalCount, 1);
    EXPECT_EQ(t.program.run.ReadingList, ReadingListKind::personal);
}

TEST(ReadPacketControl, ABoardIdIsTakenFromTheWholeLineAndRefusedWhenItsReplyFileNameDoesNotFit)
{
    const std::string unusable =
        "This packet's board id cannot be used as a file name, so replies cannot be written for it: ";
    // An id of 11 characters still fits and one of 12 does not. In the last case the id has only
    // 10, but the line has 21; kept at 20, it would end in ABCDEFGHI and name a different reply
    // file.
    const struct {
        std::string_view packetId;
        std::string problem; // empty: usable
    } cases[] = {
        { "0,ABCDEFGHIJK", "" },
        { "ABCDEFGHIJK", "" }, // no comma: the whole line
        { "0,ABCDEFGHIJKL", unusable +
                                "the packet's board id ABCDEFGHIJKL has 12 characters, and a reply "
                                "file name <BBSID>.MSG has room for 11 (QWK board ids have at most 8)." },
        // 20 characters without a comma: the whole line is the id, not its first 19.
        { "ABCDEFGHIJKLMNOPQRST", unusable +
                                      "the packet's board id ABCDEFGHIJKLMNOPQRST has 20 characters, and "
                                      "a reply file name <BBSID>.MSG has room for 11 (QWK board ids have "
                                      "at most 8)." },
        // The settings keep 20 characters of the line: the id would be cut at the next start.
        { "1234567890,ABCDEFGHIJ", unusable + "the packet id line is longer than the 20 characters that are "
                                              "kept of it, which would cut the board id." },
    };
    for (const auto& c : cases) {
        PacketProgram t;
        WriteFile(t.work("control.dat"), Head("My BBS", c.packetId) + Lines({ "-1" }));
        ReadPacketControl(t.program);
        // Both functions must agree: replies can be written exactly when the reason is empty.
        EXPECT_EQ(CanWriteReplies(t.program), c.problem.empty()) << c.packetId;
        EXPECT_EQ(WhyRepliesCannotBeWritten(t.program), c.problem) << c.packetId;
    }
}

TEST(ShowPacketInfo, PlaysFatmanAndOpensTheBox)
{
    PacketProgram t;
    // The content is no complete sound; the test looks only at the name of the file that was asked
    // for.
    WriteFile(t.file("fatman.wav"), "RIFF");
    ShowPacketInfo(t.program);
    EXPECT_EQ(t.sound.names(), (Strings { "fatman.wav" }));
    EXPECT_EQ(t.dialogs.opened, (Strings { "packet info" }));
}

TEST(ShowPacketInfo, StartUpWithAnInboxReadsTheControlFileAndShowsTheBoxBeforeTheAboutBox)
{
    // Uses the plain StartupProgram, without the database settings that PacketProgram makes, so
    // the start-up checks have to find the inbox and the control file themselves.
    StartupProgram t;
    WriteFile(t.work("control.dat"), kControlDat);
    WriteFile(t.work("messages.dat"), EmptyInbox());

    StartupChecks(t.program);

    EXPECT_EQ(t.program.settings.PacketInfo[E::bbs_name], "My BBS");
    EXPECT_EQ(test::ReplyFileNameOf(t.program.run), "MYBBS.MSG");
    EXPECT_EQ(t.program.conferences.names, (Strings { "Main Board - 0" }));
    // The list keeps the order of opening, so this also checks that the packet box comes first.
    EXPECT_EQ(t.dialogs.opened, (Strings { "packet info", "about" }));
}

} // namespace
} // namespace iw::test
