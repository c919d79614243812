/*
 * Checks how one message gets from the database file to the screen, and how the reader reacts to
 * it. The fixture writes records to a file in the work directory and sets the lists and counts
 * that the reader takes for granted. Show then picks a list and a position and calls ShowMessage.
 * The effects are read back from the shared program state: the header fields, the text area, the
 * prompter, the sounds and the redraw count. The later tests feed that state to the painters,
 * which return their drawing as data, so colours and positions can be compared without a real
 * window.
 */
#include "reader/MessageView.h"

#include "reader/Painters.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;

// Only the subject and the body lines are set here; the other fields keep the defaults of
// RecordParts. Tests that need another conference, addressee or block count change the result
// before it is stored.
RecordParts Parts(std::string subject, std::vector<std::string> lines = { "Body" })
{
    RecordParts parts;
    parts.subject = std::move(subject);
    parts.lines = std::move(lines);
    return parts;
}

class ShowMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four bytes of content are enough, as the sound tests compare only the names of the
        // sounds played.
        test::WriteFile(t.file("redalert.wav"), "RIFF");
        test::WriteFile(t.file("hugearpg.wav"), "RIFF");
        // Must be the directory that Store writes to, or ShowMessage finds no database file.
        t.program.paths.WorkDir = t.file("work").string();
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        // The sound cases use this same name as the addressee for a message to the user; the two
        // have to agree.
        t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "JOHN SMITH";
    }

    /// Writes the INBOX (its name in small letters, as some unarchivers leave it) and sets the
    /// lists of all messages as a load would; gives the records' offsets.
    std::vector<int64_t> Store(const std::vector<RecordParts>& records)
    {
        std::vector<std::string> bytes;
        std::vector<int64_t> offsets;
        // The first record starts after the 128 bytes that open the file. Each offset is noted
        // before the size of its own record is added, so it marks a start: if the first record
        // takes 256 bytes, the second one starts at 384.
        int64_t offset = 128;
        for (const RecordParts& parts : records) {
            bytes.push_back(MakeRecord(parts));
            offsets.push_back(offset);
            offset += static_cast<int64_t>(bytes.back().size());
        }
        test::WriteFile(t.file("work") / "messages.dat", MakeFile("Produced by Qmail", bytes));
        // MessageList, OffsetList and MessageCount describe the same records in the same order and
        // have to change together. PersonalList and ToAllList are left alone, so a test that reads
        // along one of them fills it from the returned offsets.
        MessageLists& lists = t.program.lists;
        lists.MessageList.clear();
        for (size_t i = 0; i < records.size(); ++i) {
            lists.MessageList.append("SYSOP > ALL : " + records[i].subject);
        }
        lists.OffsetList = offsets;
        t.program.run.MessageCount = static_cast<int32_t>(records.size());
        t.program.run.ReadingList = ReadingListKind::all;
        t.program.settings.MessagePosition = 1;
        return offsets;
    }

    // Positions count from 1, so position 1 reads the first offset of the chosen list. The setting
    // is 16 bits wide, which limits the positions a test can pass.
    void Show(ReadingListKind list, int position)
    {
        t.program.run.ReadingList = list;
        t.program.settings.MessagePosition = static_cast<int16_t>(position);
        ShowMessage(t.program);
    }

    // Gives the field as stored, with its blank fill: a shown subject is 25 characters long, and
    // "Cut" comes back with 22 blanks after it. It is empty when no header was read.
    const std::string& Subject() const { return t.program.header.field(HeaderField::subject); }

    /// The conference text of the header strip of a window `width` wide ("" when it shows none).
    std::string HeaderStripConference(int width = 800) const
    {
        for (const TextRun& run : ComputeHeaderStrip(t.program, width).runs) {
            // The conference text is known only by where it is drawn. If the painter moves it,
            // this comparison has to move too, or the function returns "" for any message.
            if (run.x == 365 && run.y == 21) {
                return run.bytes;
            }
        }
        return {};
    }

    // GoogleTest builds a new fixture object for each test, so lists, settings and recorded
    // prompts do not carry over from one test to the next.
    test::TestProgram t;
};

// One list and position to read, with the subject of the record that has to turn up there.
struct ListCase {
    ReadingListKind list;
    int position;
    std::string subject;
};

class ShowMessageListTest : public ShowMessageTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ShowMessageListTest, ReadsTheRecordAtThePositionOfTheListReadAlong)
{
    const std::vector<int64_t> offsets =
        Store({ Parts("First", { "one" }), Parts("Second", { "two" }), Parts("Third", { "three" }) });
    // The short lists hold offsets that differ from the full list at the same position. Position 1
    // is "First" among all messages, "Third" in the personal list and "Second" in the to-all list,
    // so reading along the wrong list gives the wrong subject.
    t.program.lists.PersonalList = { offsets[2] };
    t.program.lists.ToAllList = { offsets[1], offsets[2] };

    Show(GetParam().list, GetParam().position);
    // The header field is filled with blanks to 25 characters: "First" is followed by 20 of them.
    EXPECT_EQ(Subject(), GetParam().subject + std::string(25 - GetParam().subject.size(), ' '));
    const std::string line = GetParam().subject == "First"    ? "one"
                             : GetParam().subject == "Second" ? "two"
                                                              : "three";
    EXPECT_EQ(t.area.text(), line + "\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, ShowMessageListTest,
                         ::testing::Values(ListCase { ReadingListKind::all, 1, "First" },
                                           ListCase { ReadingListKind::all, 2, "Second" },
                                           ListCase { ReadingListKind::personal, 1, "Third" },
                                           ListCase { ReadingListKind::to_all, 1, "Second" },
                                           ListCase { ReadingListKind::to_all, 2, "Third" }));

TEST_F(ShowMessageTest, PositionOutsideTheListIsASeekError)
{
    Store({ Parts("First"), Parts("Second") });
    // Text left from an earlier message shows whether the failure clears the area instead of
    // leaving the old message under an empty header.
    t.area.setText("old text");
    Show(ReadingListKind::all, 3);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { "Error showing message with seek." });
    EXPECT_EQ(t.prompter.asked().at(0).caption, "Inkwagon");
    EXPECT_EQ(t.area.text(), "");
    EXPECT_FALSE(t.area.isShown());
    EXPECT_EQ(Subject(), "");

    // Forgets the first prompt, so that the comparison below sees only the one raised for the
    // empty list. Store puts nothing in PersonalList, which makes even position 1 lie outside it.
    t.prompter.clear();
    Show(ReadingListKind::personal, 1); // an empty list
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { "Error showing message with seek." });
}

TEST_F(ShowMessageTest, MissingDatabaseLeavesTheAreaEmpty)
{
    Store({ Parts("First") });
    // No file of this name is written. Unlike a position outside the list, a missing file raises
    // no prompt; the area is emptied and the header stays blank.
    t.program.settings.DatabaseFile = "OTHER.DAT";
    t.area.setText("old text");
    Show(ReadingListKind::all, 1);
    EXPECT_EQ(t.area.text(), "");
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(Subject(), "");
}

TEST_F(ShowMessageTest, HeaderAndConferenceNameOfTheMessage)
{
    RecordParts tech = Parts("Tech talk");
    tech.conference = 7;
    RecordParts unknown = Parts("Elsewhere");
    unknown.conference = 300;
    RecordParts longName = Parts("Long");
    longName.conference = 12;
    Store({ tech, unknown, longName });
    // "70" stands before "7" so that a lookup comparing only the beginning of the number would
    // pick the wrong name. Conference 300 is in neither list, and the strip then falls back to the
    // bare number.
    t.program.conferences.numbers = { "70", "7", "12" };
    t.program.conferences.names = { "Seventy - 70", "Tech - 7", "A very long conference name - 12" };

    Show(ReadingListKind::all, 1);
    EXPECT_EQ(t.program.run.CurrentConference, 7);
    EXPECT_EQ(t.program.header.conference, 7);
    EXPECT_EQ(HeaderStripConference(), "Tech - 7");
    EXPECT_EQ(t.program.header.field(HeaderField::from), "SYSOP                    ");
    EXPECT_EQ(t.program.header.field(HeaderField::date), "03-07-94");

    Show(ReadingListKind::all, 2);
    EXPECT_EQ(t.program.run.CurrentConference, 300);
    EXPECT_EQ(HeaderStripConference(), "300");

    Show(ReadingListKind::all, 3); // whole, where the strip has room
    EXPECT_EQ(t.program.run.CurrentConference, 12);
    EXPECT_EQ(HeaderStripConference(), "A very long conference name - 12");
}

// A name that is too long loses its middle, not its end, because the number is what tells
// conferences apart. The full name has 32 characters; for 25, the ending " - 12" takes 5 and the
// two dots 2, which leaves the first 18 characters, "A very long confer".
TEST_F(ShowMessageTest, TheHeaderStripKeepsTheNumberOfALongNameThatDoesNotFit)
{
    RecordParts longName = Parts("Long");
    longName.conference = 12;
    Store({ longName });
    t.program.conferences.numbers = { "12" };
    t.program.conferences.names = { "A very long conference name - 12" };
    Show(ReadingListKind::all, 1);
    // 640 pixels leave room for 25 characters after the "Conf" label.
    EXPECT_EQ(HeaderStripConference(640), "A very long confer.. - 12");
    EXPECT_EQ(HeaderStripConference(800), "A very long conference name - 12");
    // Twelve characters fit in 25, so the name comes back unchanged.
    EXPECT_EQ(FitConferenceName("Short - 4017", 25), "Short - 4017");
    // The ending " - 40000" fills all 8 characters by itself, so neither the name nor the dots get
    // any room.
    EXPECT_EQ(FitConferenceName("Name - 40000", 8), " - 40000");
}

TEST_F(ShowMessageTest, TheConferenceListShowsTheConferenceWhoseNameSharesItsFirst25Characters)
{
    RecordParts announcements = Parts("First");
    announcements.conference = 4015;
    RecordParts discussion = Parts("Second");
    discussion.conference = 4017;
    Store({ announcements, discussion });
    t.program.conferences.numbers = { "4015", "4017" };
    // Both names begin with the same 25 characters, "DOVE-Net Synchronet Progr". A selection made
    // by a name cut to that length would stop at the first entry.
    t.program.conferences.names = { "DOVE-Net Synchronet Programming Announcements - 4015",
                                    "DOVE-Net Synchronet Programming Discussion - 4017" };
    t.program.lists.ConferenceList.assign(t.program.conferences.names);

    Show(ReadingListKind::all, 2);
    EXPECT_EQ(t.program.run.CurrentConference, 4017);
    // The selection counts from 0, so 1 is the second name, the one for conference 4017.
    EXPECT_EQ(t.program.lists.ConferenceList.selected(), 1);
    EXPECT_EQ(HeaderStripConference(1000), "DOVE-Net Synchronet Programming Discussion - 4017");
}

// The load settles which file the offsets belong to, and showing a message has to keep to that
// file instead of looking the name up again. The test needs a file system that tells small letters
// from capitals, since the two names must be two files.
TEST_F(ShowMessageTest, ReadsTheFileTheLoadFoundNotOneThatCameLaterUnderTheExactName)
{
    Store({ Parts("Loaded") }); // work/messages.dat, in small letters
    LoadDatabase(t.program);
    ASSERT_EQ(t.program.run.MessageCount, 1);
    // A file of the exact name appears after the load: the offsets belong to the file loaded.
    test::WriteFile(t.file("work") / "MESSAGES.DAT", MakeFile("Other", { MakeRecord(Parts("Later")) }));
    Show(ReadingListKind::all, 1);
    EXPECT_EQ(Subject().substr(0, 6), "Loaded");

    // A file gone since the load is no database file: nothing is shown, and nothing fails.
    std::filesystem::remove(t.file("work") / "messages.dat");
    Show(ReadingListKind::all, 1);
    EXPECT_EQ(t.area.text(), "");
}

TEST_F(ShowMessageTest, RecordOf300BlocksIsShownWhole)
{
    std::vector<std::string> lines;
    std::string shown;
    // The texts alone come to 46,890 bytes: 12 characters before the number in each of 3000 lines,
    // and 10,890 digits. That is beyond 300 blocks of 128 bytes, which are 38,400 bytes, and still
    // within the limits on what is shown, so no note follows the text.
    for (int n = 0; n < 3000; ++n) {
        lines.push_back("Line number " + std::to_string(n));
        shown += lines.back() + "\r\n";
    }
    const RecordParts big = Parts("Big", lines);
    ASSERT_GT(MakeRecord(big).size(), 300 * kBlockSize);
    Store({ Parts("Small"), big });
    Show(ReadingListKind::all, 2);
    EXPECT_EQ(t.area.text(), shown);
}

TEST_F(ShowMessageTest, RecordCutShortByTheFileShowsItsHeaderOnly)
{
    RecordParts parts = Parts("Cut", { "never shown" });
    // The header claims nine blocks, more than the file holds after the record's start. The header
    // itself can still be read and is shown, while the body is left out as a whole and no prompt
    // appears.
    parts.blockCountText = "9";
    Store({ parts });
    Show(ReadingListKind::all, 1);
    EXPECT_EQ(Subject(), "Cut                      ");
    EXPECT_EQ(t.area.text(), "");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(ShowMessageTest, ColourViewHidesTheEditControlAndRepaints)
{
    Store({ Parts("First") });
    t.program.run.ColorView = true;
    Show(ReadingListKind::all, 1);
    EXPECT_FALSE(t.area.isShown());
    // Only a lower bound, because the number of repaints one message causes is not what matters
    // here.
    EXPECT_GE(t.window.redraws, 1);
}

TEST_F(ShowMessageTest, EditViewStillReadsAndShowsTheEditControl)
{
    // The body is read into the area in both views; the view decides only whether the edit control
    // is visible.
    Store({ Parts("First", { "Hello" }) });
    t.program.run.ColorView = false;
    Show(ReadingListKind::all, 1);
    EXPECT_TRUE(t.area.isShown());
    EXPECT_EQ(t.area.text(), "Hello\r\n");
}

// A message to show, the conference that last set the sound state, and what should follow.
// soundConferenceAfter is separate because a sound for the user leaves SoundConference as it was,
// while a sound for a new conference stores the new number.
struct SoundCase {
    const char* name;
    std::string to;
    int conference;
    ReadingListKind list;
    int position;
    int soundConference;
    std::vector<std::string> played;
    int soundConferenceAfter;
};

class ShowMessageSoundTest : public ShowMessageTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ShowMessageSoundTest, PlaysForTheUserOrANewConference)
{
    const SoundCase& c = GetParam();
    RecordParts parts = Parts("Subject");
    parts.to = c.to;
    parts.conference = c.conference;
    // The record is stored twice so that position 2 exists in each of the three lists. The cases
    // at position 1 expect silence, so the other cases have to read the second entry.
    const std::vector<int64_t> offsets = Store({ parts, parts });
    t.program.lists.PersonalList = offsets;
    t.program.lists.ToAllList = offsets;
    t.program.run.SoundConference = c.soundConference;

    Show(c.list, c.position);
    EXPECT_EQ(t.sound.names(), c.played);
    EXPECT_EQ(t.program.run.SoundConference, c.soundConferenceAfter);
}

// The message to the user is checked first: among all messages it plays redalert.wav even when
// conference 7 is new, and SoundConference stays 0. In the personal list being addressed to the
// user is nothing special, so the same record counts as a new conference, plays hugearpg.wav and
// stores 7. "JOHN" is only a part of the user's name and does not match. At position 1 nothing
// plays and nothing is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowMessageSoundTest,
    ::testing::Values(
        SoundCase {
            "ToUserInAllMessages", "JOHN SMITH", 0, ReadingListKind::all, 2, 0, { "redalert.wav" }, 0 },
        SoundCase { "ToUserWinsOverNewConference",
                    "JOHN SMITH",
                    7,
                    ReadingListKind::all,
                    2,
                    0,
                    { "redalert.wav" },
                    0 },
        SoundCase { "ToUserInPersonalListIsANewConference",
                    "JOHN SMITH",
                    7,
                    ReadingListKind::personal,
                    2,
                    0,
                    { "hugearpg.wav" },
                    7 },
        SoundCase { "NewConference", "ALL", 7, ReadingListKind::all, 2, 0, { "hugearpg.wav" }, 7 },
        SoundCase { "SameConference", "ALL", 7, ReadingListKind::all, 2, 7, {}, 7 },
        SoundCase { "ToSomeoneElse", "JOHN", 0, ReadingListKind::all, 2, 0, {}, 0 },
        SoundCase { "FirstPositionToUser", "JOHN SMITH", 7, ReadingListKind::all, 1, 0, {}, 0 },
        SoundCase { "FirstPositionNewConference", "ALL", 7, ReadingListKind::to_all, 1, 0, {}, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// Position 2 is used because position 1 would be silent anyway. The silence also depends on the
// record's conference being equal to SoundConference; otherwise the sound for a new conference
// would play.
TEST_F(ShowMessageTest, NoUserNameMeansNoMessageToTheUser)
{
    RecordParts parts = Parts("Subject");
    parts.to = "JOHN SMITH";
    Store({ parts, parts });
    t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "";
    Show(ReadingListKind::all, 2);
    EXPECT_TRUE(t.sound.names().empty());
}

// The views ------------------------------------------------------------------------------------

TEST_F(ShowMessageTest, ViewCommandsSwitchTheView)
{
    ChooseEditView(t.program);
    EXPECT_FALSE(t.program.run.ColorView);
    EXPECT_TRUE(t.area.isShown());
    // Taken after the switch to the edit view, so the comparison below counts only the repaint
    // caused by the switch to colour: exactly one.
    const int redraws = t.window.redraws;
    ChooseColorView(t.program);
    EXPECT_TRUE(t.program.run.ColorView);
    EXPECT_FALSE(t.area.isShown());
    EXPECT_EQ(t.window.redraws, redraws + 1);
}

// A button and a height, with the view before and after the press. No horizontal position is
// given, since PressOnClientArea takes none.
struct PressCase {
    MouseButton button;
    int y;
    bool startsInColour;
    bool colourAfter;
};

class PressTest : public ShowMessageTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, PressesOnTheHeaderStripSwitchTheView)
{
    t.program.run.ColorView = GetParam().startsInColour;
    PressOnClientArea(t.program, GetParam().button, GetParam().y);
    EXPECT_EQ(t.program.run.ColorView, GetParam().colourAfter);
}

// The strip reaches down to y 65; at 66 a press belongs to the message and changes nothing. Within
// the strip the left button goes from colour to edit view and the right button from edit to colour
// view, while other buttons have no effect in either view.
INSTANTIATE_TEST_SUITE_P(Presses, PressTest,
                         ::testing::Values(PressCase { MouseButton::left, 10, true, false },
                                           PressCase { MouseButton::left, 65, true, false },
                                           PressCase { MouseButton::left, 66, true, true },
                                           PressCase { MouseButton::left, 200, true, true },
                                           PressCase { MouseButton::right, 10, false, true },
                                           PressCase { MouseButton::right, 200, false, false },
                                           PressCase { MouseButton::other, 10, true, true },
                                           PressCase { MouseButton::other, 10, false, false }));

// A line longer than the view goes on in the next row, broken at a blank, rather than being
// cut at the right edge.
TEST_F(ShowMessageTest, ColourViewWrapsALongLineAtABlank)
{
    t.area.setText(
        "The quick brown fox jumps over the lazy dog and keeps on running through the field.\r\nnext\r\n");
    // This relies on the test program starting in the colour view, because the painter returns no
    // cells in the edit view.
    const Paint paint = ComputeColorView(t.program, 640, 480);
    std::string rows[3];
    for (const Cell& cell : paint.cells) {
        // The array below has three rows, so a cell in a further row has to stop the test before
        // it is used as an index.
        ASSERT_LT(cell.row, 3);
        rows[cell.row] += cell.byte;
    }
    // The line has 83 characters. Its first 64 end with "running"; the next word would reach to 72
    // and no longer fits, so it starts the next row. The blank at the break is drawn in neither
    // row.
    EXPECT_EQ(rows[0], "The quick brown fox jumps over the lazy dog and keeps on running");
    EXPECT_EQ(rows[1], "through the field.");
    EXPECT_EQ(rows[2], "next");
}

// The same text is painted under each setting of the code flags, so the differences come from the
// flags alone. PCBoard codes win when both flags are set, and with neither set all codes are drawn
// as plain text.
TEST_F(ShowMessageTest, ColourViewPainterFollowsTheMarks)
{
    t.area.setText("@X1FHi\x1B[31mA\r\n> q\r\n");
    t.program.run.HasPcbCodes = true;
    t.program.run.HasAnsiCodes = true;
    Paint paint = ComputeColorView(t.program, 640, 480);
    ASSERT_EQ(paint.cells.size(), 11u); // PCBoard: the escape sequence is drawn as text
    // The code 1F gives background 1 and text colour 15 and takes up no cells itself. That leaves
    // "Hi", the six visible bytes from the escape character to "A", and the three of "> q", 11 in
    // all.
    EXPECT_EQ(paint.cells[0], (Cell { 0, 0, 'H', 15, 1 }));
    EXPECT_EQ(paint.cells[2], (Cell { 0, 2, '\x1B', 15, 1 }));

    t.program.run.HasPcbCodes = false;
    paint = ComputeColorView(t.program, 640, 480);
    ASSERT_EQ(paint.cells.size(), 10u); // ANSI: "@X1FHi", "A", "> q"
    // The six characters of "@X1FHi" are now drawn, which puts "A" in column 6. The sequence 31
    // asks for red, which is 4 in this palette and not 1 as in the ANSI order.
    EXPECT_EQ(paint.cells[6], (Cell { 0, 6, 'A', 4, 0 }));

    t.program.run.HasAnsiCodes = false;
    // Four different numbers show which colour is used where: 1 fills the background, 2 draws
    // ordinary text and 3 draws the line that starts with a quote sign.
    t.program.colors = ColorsInUse { 1, 2, 3, 4 };
    paint = ComputeColorView(t.program, 640, 480);
    EXPECT_EQ(paint.fills.at(0).color, PaintColor::Palette(1));
    EXPECT_EQ(paint.cells.at(0), (Cell { 0, 0, '@', 2, 0 }));
    EXPECT_EQ(paint.cells.back(), (Cell { 1, 2, 'q', 3, 0 }));

    t.program.run.ColorView = false;
    paint = ComputeColorView(t.program, 640, 480);
    EXPECT_TRUE(paint.fills.empty());
    EXPECT_TRUE(paint.cells.empty());
}

TEST_F(ShowMessageTest, ColourViewDrawsOnlyTheRowsThatFit)
{
    std::string text;
    for (int n = 0; n < 50; ++n) {
        text += "row " + std::to_string(n) + "\r\n";
    }
    t.area.setText(text);
    // The height leaves room for exactly three rows of 12 pixels after the 93 that are not
    // available for text. The last cell is therefore the "2" of "row 2", in column 4 of the third
    // row.
    const Paint paint = ComputeColorView(t.program, 640, 93 + 12 * 3);
    ASSERT_FALSE(paint.cells.empty());
    EXPECT_EQ(paint.cells.back(), (Cell { 2, 4, '2', 15, 0 }));
}

TEST_F(ShowMessageTest, ShownMessageReachesTheHeaderStrip)
{
    RecordParts parts = Parts("Hello");
    parts.conference = 7;
    const std::vector<int64_t> offsets = Store({ parts, parts, parts });
    t.program.conferences.numbers = { "7" };
    t.program.conferences.names = { "Tech - 7" };
    // Position 2 of this list is the third record stored, so the position within the list differs
    // from the place in the file.
    t.program.lists.PersonalList = { offsets[0], offsets[2] };
    t.program.lists.ToAllList = offsets;
    t.program.run.PersonalCount = 2;
    t.program.run.ToAllCount = 3;

    const std::vector<std::pair<ReadingListKind, std::string>> cases {
        { ReadingListKind::all, "2 of 3" },
        { ReadingListKind::personal, "2 of 2" },
        { ReadingListKind::to_all, "2 of 3" }
    };
    for (const auto& [list, of] : cases) {
        Show(list, 2);
        const Paint paint = ComputeHeaderStrip(t.program, 640);
        // Stops the test before the fixed indexes below could reach past the end of the runs.
        ASSERT_EQ(paint.runs.size(), 17u);
        EXPECT_EQ(paint.runs[13].bytes, "7      " + of); // the fixture writes the conference as number
        EXPECT_EQ(paint.runs[14].bytes, "Tech - 7");
        EXPECT_EQ(paint.runs[12].bytes, "Hello                    ");
    }
    // The list still holds two offsets while the count says five. The strip has to show "2 of 5",
    // which proves that the total comes from PersonalCount and not from the length of the list.
    t.program.run.PersonalCount = 5;
    Show(ReadingListKind::personal, 2);
    EXPECT_EQ(ComputeHeaderStrip(t.program, 640).runs[13].bytes, "7      2 of 5");
}

// A message of any size shows at most kShownLines lines of at most the first kShownBodyBytes of
// its body; one that goes on beyond them ends with the note, as a last line of its own without a
// line end; one that ends within them (its rest blank fill, or its text ending at a zero byte)
// shows no note.
TEST_F(ShowMessageTest, HugeMessageShowsItsFirstPartAndSaysThatItGoesOn)
{
    const std::string wide(127, 'w'); // with its line end, one line a block
    // With an empty text each line is its own number, which gives many short lines that reach the
    // limit on lines first. With a text given, the same line is repeated, which is used to reach
    // the limit on bytes.
    const auto numbered = [](size_t count, const std::string& text) {
        std::vector<std::string> lines;
        for (size_t n = 0; n < count; ++n) {
            lines.push_back(text.empty() ? std::to_string(n) : text);
        }
        return lines;
    };
    // Builds the expected text from the first lines only, each with the line end that the area
    // uses.
    const auto text = [](const std::vector<std::string>& lines, size_t count) {
        std::string out;
        for (size_t n = 0; n < count; ++n) {
            out += lines[n] + "\r\n";
        }
        return out;
    };
    // As each wide line fills one block, this is also the number of wide lines within the bytes
    // that are read.
    const size_t blocksShown = static_cast<size_t>(kShownBodyBytes) / kBlockSize;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string rest; ///< body bytes after the lines' blocks
        size_t shown;     ///< lines shown
        bool note;
    };
    const std::vector<Case> cases {
        { "as many lines as are shown", numbered(kShownLines, ""), "", kShownLines, false },
        { "one line more", numbered(kShownLines + 1, ""), "", kShownLines, true },
        { "more bytes than are read", numbered(blocksShown + 3, wide), "", blocksShown, true },
        { "a line end in the rest", numbered(blocksShown, wide), std::string(300, ' ') + "x\xE3", blocksShown,
          true },
        { "blank fill only in the rest", numbered(blocksShown, wide), std::string(1000, ' '), blocksShown,
          false },
        { "the rest's text ends at a zero byte", numbered(blocksShown, wide), "ab\0cd\xE3", blocksShown,
          false },
    };
    for (const Case& c : cases) {
        RecordParts parts = Parts("Long", c.lines);
        // The record is made by hand instead of through Store, because the bytes in rest come
        // after the blocks that MakeRecord fills and RecordParts is not used to describe them.
        std::string record = test::MakeRecord(parts);
        if (!c.rest.empty()) {
            record += c.rest;
            // Fills the last block with blanks. The outer remainder matters when the size is
            // already whole, where it gives 0 instead of an extra block. With blocks of 128 bytes,
            // a rest of 302 bytes leaves 46 in its last block and gets 82 blanks, which makes
            // three blocks.
            record.append((kBlockSize - record.size() % kBlockSize) % kBlockSize, ' ');
            std::string count = std::to_string(record.size() / kBlockSize);
            // The block count in the header, starting at byte 116, has to include the added
            // blocks, or the reader would take the record to end before the rest. Only as many
            // characters are replaced as the new count has, so no other byte moves.
            record.replace(116, count.size(), count);
        }
        test::WriteFile(t.file("work") / "messages.dat", test::MakeFile("Produced by Qmail", { record }));
        t.program.lists.MessageList.clear();
        t.program.lists.MessageList.append("SYSOP > ALL : Long");
        // The only record starts right after the opening 128 bytes, as in Store.
        t.program.lists.OffsetList = { 128 };
        t.program.run.MessageCount = 1;
        Show(ReadingListKind::all, 1);
        const std::string expected = text(c.lines, c.shown) + (c.note ? std::string(kMessageCutNote) : "");
        // The sizes are compared first, so a failure reports two numbers. The texts are compared
        // inside EXPECT_TRUE, which does not print them, as they can be very long.
        EXPECT_EQ(t.area.text().size(), expected.size()) << c.name;
        EXPECT_TRUE(t.area.text() == expected) << c.name;
        EXPECT_TRUE(t.prompter.asked().empty()) << c.name;
    }
}

// The note becomes a line of the area's text, and the colour painter picks a line's colour by the
// marks it finds there. With a quote sign, for example, the note could be drawn as if it were
// quoted text.
TEST(MessageCutNoteTest, HoldsNoTaglineMarkerNorQuoteSign)
{
    for (const char c : std::string_view("\xFE*:<>")) {
        EXPECT_EQ(kMessageCutNote.find(c), std::string_view::npos) << c;
    }
}

} // namespace
} // namespace iw
