/*
 * Drives the models behind the paths, system and colour dialogs, and the options file, and checks
 * what they leave in the program's state. A test prepares a TestProgram, builds a model on it,
 * edits fields, calls ok(), defaults() or cancel(), then compares the program's paths, options,
 * colours or settings. Building a model plays the dialog's sound and loads its fields, so stored
 * values and sound files have to be set up first. Answers to questions are queued in the prompter
 * before the call that asks them.
 */
#include "shell/SetupColors.h"
#include "shell/SetupCommands.h"
#include "shell/SetupPaths.h"
#include "shell/SetupSystem.h"

#include "platform/Files.h"
#include "shell/Settings.h"
#include "shell/SettingsFile.h"
#include "shell/SystemOptionsFile.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::TestProgram;
using test::WriteFile;
using Texts = std::vector<std::string>;

class SetupPathsTest : public ::testing::Test {
protected:
    // The sound file has to exist before a model is built, because the model plays it on opening.
    // The five folders are made so that ok() finds the default paths in place and asks only about
    // folders a test adds itself.
    void SetUp() override
    {
        WriteFile(t.file("crekydor.wav"), "RIFF");
        t.program.paths = DefaultPathsFor(t.program.settings.StartupDir);
        for (const char* dir : { "QWK", "REP", "WORK", "BACKUPS", "DATABASE" }) {
            std::filesystem::create_directories(t.file(dir));
        }
    }
    TestProgram t;
};

TEST_F(SetupPathsTest, OpensWithItsSoundAndTheFieldsFromThePaths)
{
    SetupPathsModel model(t.program);
    EXPECT_EQ(t.sound.names(), Texts { "crekydor.wav" });
    // Slots count from 1, so the loop has to include kCount to reach the last path.
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        EXPECT_EQ(model.text(slot), t.program.paths.slot(slot)) << slot;
    }
    EXPECT_EQ(PathLabel(1), "Path to QWK packets");
    EXPECT_EQ(kPathFields[9].id, 610);
}

TEST_F(SetupPathsTest, AnEightyCharacterPathIsRefusedAndNotCutToAnotherFolder)
{
    SetupPathsModel model(t.program);
    // One slash and 79 letters make 80 characters. The leading slash keeps the text an absolute
    // path, so it is not taken as a folder inside the start-up folder.
    const std::string typed = "/" + std::string(79, 'q');
    model.setText(1, typed);
    EXPECT_FALSE(model.ok());
    EXPECT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_NE(t.prompter.messages()[0].find("Path to QWK packets is too long to be kept:\r\n" + typed),
              std::string::npos);
    // Nothing was taken: not even the fields that were fine.
    EXPECT_EQ(t.program.paths.QwkDir, DefaultPathsFor(t.program.settings.StartupDir).QwkDir);

    // A long command is refused the same way.
    model.setText(1, t.program.paths.QwkDir);
    // Slot 1 was just put back to a value that fits, so the 68 letters in slot 6 are the only
    // thing left for ok() to refuse.
    model.setText(6, std::string(68, 'z'));
    EXPECT_FALSE(model.ok());
}

TEST_F(SetupPathsTest, ALongPathInsideTheStartupFolderIsKeptWhole)
{
    SetupPathsModel model(t.program);
    // The result is 67 characters longer than the start-up folder: two separators, 40 and 25
    // letters. With a start-up folder of 13 characters or more it reaches the 80 that are refused
    // elsewhere, yet it has to be accepted here and stored uncut. The folder is created first so
    // that ok() has no reason to ask about it.
    const std::string deep = (t.dir.path() / std::string(40, 'd') / std::string(25, 'e')).string();
    std::filesystem::create_directories(deep);
    model.setText(3, deep);
    model.setText(7, "unzip -o");
    EXPECT_TRUE(model.ok());
    EXPECT_EQ(t.program.paths.WorkDir, deep);
    EXPECT_EQ(t.program.paths.UnarchiverCommand, "unzip -o");
    EXPECT_TRUE(t.prompter.messages().empty());
}

TEST_F(SetupPathsTest, AMissingFolderIsOfferedToBeMade)
{
    SetupPathsModel model(t.program);
    model.setText(2, "replies"); // relative: inside the start-up folder
    model.setText(4, (t.dir.path() / "old").string());
    // Answers are used up in the order the questions come: yes makes the folder of slot 2, no
    // leaves that of slot 4 unmade. Declining does not make ok() fail.
    t.prompter.answer(Answer::yes);
    t.prompter.answer(Answer::no);
    EXPECT_TRUE(model.ok());
    EXPECT_EQ(t.program.paths.RepDir, (t.dir.path() / "replies").string());
    EXPECT_TRUE(std::filesystem::is_directory(t.file("replies")));
    EXPECT_FALSE(EntryExists(t.file("old")));
    EXPECT_EQ(t.prompter.asked().size(), 2u);
}

TEST_F(SetupPathsTest, DefaultsYesThenCancelLeavesTheDefaultPathsInForce)
{
    // Set before the model is built, so that the fields open with values that differ from the
    // defaults and a reset can be seen.
    t.program.paths.QwkDir = "/elsewhere";
    t.program.paths.ArchiverCommand = "zip";
    SetupPathsModel model(t.program);
    t.prompter.answer(Answer::no);
    model.defaults();
    EXPECT_EQ(model.text(1), "/elsewhere");
    t.prompter.answer(Answer::yes);
    // On yes, defaults() changes program.paths at once as well as the fields, without waiting for
    // ok(). The system dialog differs here: its defaults reach only the controls until OK.
    model.defaults();
    EXPECT_EQ(t.prompter.asked().back().text, "Reset all paths to defaults?");
    EXPECT_EQ(model.text(1), t.file("QWK").string());
    // Cancel reads nothing back; the defaults stay.
    EXPECT_EQ(t.program.paths.QwkDir, t.file("QWK").string());
    EXPECT_EQ(t.program.paths.ArchiverCommand, "PKZIP");
}

TEST(SetupSystemTest, ShowsTheDefaultsAtFirstAndStoresWhatOkTakes)
{
    TestProgram t;
    WriteFile(t.file("trekdoor.wav"), "RIFF");
    SetupSystemModel model(t.program);
    EXPECT_EQ(t.sound.names(), Texts { "trekdoor.wav" });
    // This is a reference into the model, so it would show later edits too; the opening values are
    // therefore checked before anything is changed.
    const SystemControls& c = model.controls();
    EXPECT_TRUE(c.askOpenQwk && c.askKeepRep && c.askArcOutbox && c.askKeepInbox);
    EXPECT_EQ(c.buttonBar, BarPlace::right);
    EXPECT_EQ(c.lists, ListsPlace::bottom);
    EXPECT_EQ(c.separator, "254");
    EXPECT_TRUE(c.showTearline);
    EXPECT_EQ(c.quoteCharacter, "16");
    EXPECT_EQ(c.leftMargin, "0");
    EXPECT_EQ(c.rightMargin, "78");

    model.controls().askArcOutbox = false;
    model.controls().buttonBar = BarPlace::left;
    // Numbers are typed as text, and spaces around them are accepted: " 42 " is stored as 42 and
    // shown as "42" when the dialog opens again.
    model.controls().separator = " 42 ";
    model.controls().showTearline = false;
    model.controls().rightMargin = "70";
    EXPECT_TRUE(model.ok());
    EXPECT_FALSE(t.program.options.ArcOutbox.ask);
    EXPECT_EQ(t.program.options.ButtonBar, BarPlace::left);
    EXPECT_EQ(t.program.options.TaglineSeparator, 42);
    EXPECT_FALSE(t.program.options.ShowTearline);
    EXPECT_EQ(t.program.options.RightMargin, 70);

    // The next opening shows what is in force.
    SetupSystemModel again(t.program);
    EXPECT_EQ(again.controls().separator, "42");
    EXPECT_EQ(again.controls().buttonBar, BarPlace::left);
}

// The member pointer names the text field to spoil, so one test body can serve every field.
struct BadSystemField {
    std::string SystemControls::*field;
    std::string text;
};

class SetupSystemRefusalTest : public ::testing::TestWithParam<BadSystemField> {};

TEST_P(SetupSystemRefusalTest, ARefusedFieldKeepsTheDialogOpenAndChangesNothing)
{
    TestProgram t;
    SetupSystemModel model(t.program);
    // A valid change made on purpose. If ok() stored fields one by one before meeting the bad one,
    // this value would reach the options and the comparison with the defaults would fail.
    model.controls().buttonBar = BarPlace::hidden;
    model.controls().*(GetParam().field) = GetParam().text;
    EXPECT_FALSE(model.ok());
    EXPECT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.program.options, SystemOptions {});
}

// The separator takes a single byte in the options file, so 256 cannot fit, and 0 and an empty
// text are refused as well. The left margin of 78 equals the right margin's default, which leaves
// no room between them.
INSTANTIATE_TEST_SUITE_P(Fields, SetupSystemRefusalTest,
                         ::testing::Values(BadSystemField { &SystemControls::separator, "0" },
                                           BadSystemField { &SystemControls::separator, "256" },
                                           BadSystemField { &SystemControls::separator, "" },
                                           BadSystemField { &SystemControls::quoteCharacter, "x" },
                                           BadSystemField { &SystemControls::leftMargin, "78" },
                                           BadSystemField { &SystemControls::rightMargin, "-1" }));

// Both answers are tried on one model: no keeps the top position, yes shows the bottom one in the
// controls alone.
TEST(SetupSystemTest, DefaultsAsksAndOnYesShowsTheDefaults)
{
    TestProgram t;
    t.program.options.Lists = ListsPlace::top;
    SetupSystemModel model(t.program);
    t.prompter.answer(Answer::no);
    model.defaults();
    EXPECT_EQ(model.controls().lists, ListsPlace::top);
    t.prompter.answer(Answer::yes);
    model.defaults();
    EXPECT_EQ(model.controls().lists, ListsPlace::bottom);
    EXPECT_EQ(t.prompter.asked().back().text, "Reset system to defaults?");
    EXPECT_EQ(t.program.options.Lists, ListsPlace::top); // until OK
}

TEST(SystemOptionsFileTest, RoundTripsAndTrustsNoByte)
{
    SystemOptions options;
    options.KeepInbox.ask = false;
    options.Lists = ListsPlace::hidden;
    options.QuoteCharacter = '>';
    options.LeftMargin = 2;
    options.RightMargin = 60;
    const std::string bytes = EncodeOptionsFile(options);
    // A wrong size ends the test here, before the bytes are read by position.
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(bytes[opt::kVersion], 1);
    EXPECT_EQ(bytes[opt::kLists], 2);
    // The expected value is written as a char because char may be signed: the byte for 254 could
    // then read as -2 and would not equal the number 254.
    EXPECT_EQ(bytes[opt::kTaglineSeparator], '\xFE');
    EXPECT_EQ(DecodeOptionsFile(bytes), options);

    std::string bad = bytes;
    bad[opt::kButtonBar] = 9;
    // A left margin of 90 lies beyond the right margin of 60 in the same data. Both margins then
    // fall back together, to 0 and 78, although 60 was acceptable by itself.
    bad[opt::kLeftMargin] = 90;
    const SystemOptions read = DecodeOptionsFile(bad);
    EXPECT_EQ(read.ButtonBar, BarPlace::right);
    EXPECT_EQ(read.LeftMargin, 0);
    EXPECT_EQ(read.RightMargin, 78);
    // Data shorter than the full 128 bytes is not read in part; 100 bytes give the defaults for
    // all options.
    EXPECT_EQ(DecodeOptionsFile(bytes.substr(0, 100)), SystemOptions {});
}

TEST(SystemOptionsFileTest, IsWrittenOnlyOnceTheOptionsDifferFromTheDefaults)
{
    TestProgram t;
    SaveOptions(t.program);
    EXPECT_FALSE(EntryExists(t.file("iw.opt")));
    t.program.options.ShowTearline = false;
    SaveOptions(t.program);
    EXPECT_EQ(ReadWholeFile(t.file("iw.opt")), EncodeOptionsFile(t.program.options));
    // Memory is reset first, so the false seen after loading can only have come from the file.
    t.program.options = SystemOptions {};
    LoadOptions(t.program);
    EXPECT_FALSE(t.program.options.ShowTearline);
    // Back to the defaults: the file is there, so it is written.
    t.program.options = SystemOptions {};
    SaveOptions(t.program);
    EXPECT_EQ(ReadWholeFile(t.file("iw.opt")), EncodeOptionsFile(SystemOptions {}));
}

TEST(SystemOptionsFileTest, SaveSettingsLeavesTheLayoutsOfTheTwoFilesAlone)
{
    TestProgram t;
    t.program.paths = DefaultPathsFor(t.program.settings.StartupDir);
    SaveSettings(t.program);
    const std::string cfg = ReadWholeFile(t.file("iw.cfg"));
    const std::string pth = ReadWholeFile(t.file("iw.pth"));
    // Only options change between the two saves. The settings and paths files must stay the same
    // byte for byte, while the change goes to iw.opt.
    t.program.options.ButtonBar = BarPlace::hidden;
    t.program.options.RightMargin = 72;
    SaveSettings(t.program);
    EXPECT_EQ(ReadWholeFile(t.file("iw.cfg")), cfg);
    EXPECT_EQ(ReadWholeFile(t.file("iw.pth")), pth);
    EXPECT_EQ(cfg.size(), kSettingsFileSize);
    EXPECT_EQ(pth.size(), kPathsFileSize);
    EXPECT_TRUE(EntryExists(t.file("iw.opt")));
}

class SetupColorsTest : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(t.file("longorgn.wav"), "RIFF"); }
    TestProgram t;
};

TEST_F(SetupColorsTest, OpensOnTheMessageSectionWithTheStoredColours)
{
    // The stored and the used colour differ on purpose: opening the dialog has to copy 9 over the
    // 2.
    t.program.settings.QuoteColor = 9;
    t.program.colors.quote = 2; // changed in use, not stored
    SetupColorsModel model(t.program);
    EXPECT_EQ(t.sound.names(), Texts { "longorgn.wav" });
    EXPECT_EQ(model.section(), ColorSection::message);
    EXPECT_EQ(t.program.colors.quote, 9);
    EXPECT_EQ(model.sectionColor(), 15);
}

struct PressCase {
    int x, y;
    int picked; ///< -1 for none
};

class ColorPressTest : public ::testing::TestWithParam<PressCase> {};

// A point left of or above the grid gives a negative offset. Taken as unsigned it becomes huge and
// falls outside, whereas signed division would cut -1 / 30 to 0 and pick the first column.
TEST_P(ColorPressTest, PicksByUnsignedDivision)
{
    EXPECT_EQ(PickedColor(GetParam().x, GetParam().y), GetParam().picked);
}

// The points fit eight columns of 30 from x = 136 and two rows of 58 from y = 32. For 375, 89 the
// column is 239 / 30 = 7 and the row 57 / 58 = 0, giving 7; one step lower, y = 90 starts the
// second row, which adds 8.
INSTANTIATE_TEST_SUITE_P(Presses, ColorPressTest,
                         ::testing::Values(PressCase { 136, 32, 0 }, PressCase { 135, 40, -1 },
                                           PressCase { 140, 31, -1 }, PressCase { 375, 89, 7 },
                                           PressCase { 376, 40, -1 }, PressCase { 136, 90, 8 },
                                           PressCase { 375, 147, 15 }, PressCase { 200, 148, -1 },
                                           PressCase { -5, -5, -1 }));

TEST(ColorGridTest, CellsAndCrossesStandWhereTheGridSays)
{
    // Cells repeat every 30 across and 58 down, so cell 15, in column 7 of row 1, starts at 2 +
    // 210 = 212 and 20 + 58 = 78. A cross lies 2 inside the cell's left and top and 3 inside its
    // right and bottom; its second stroke swaps the two heights.
    EXPECT_EQ(ColorCell(0), (GridSpan { 2, 20, 33, 77 }));
    EXPECT_EQ(ColorCell(15), (GridSpan { 212, 78, 243, 135 }));
    EXPECT_EQ(ColorCross(9)[0], (GridSpan { 34, 80, 60, 132 }));
    EXPECT_EQ(ColorCross(9)[1], (GridSpan { 34, 132, 60, 80 }));
    EXPECT_EQ(ColorCross(3)[0], (GridSpan { 94, 22, 120, 74 }));
    EXPECT_EQ(CrossColor(0).red, 255);
    EXPECT_EQ(CrossColor(7).red, 0);
}

TEST_F(SetupColorsTest, QuoteThenTheLowerLeftRectangleThenOkStoresEight)
{
    SetupColorsModel model(t.program);
    model.chooseSection(ColorSection::quote);
    EXPECT_FALSE(model.press(135, 100));
    // Column 4 / 30 = 0 and row 68 / 58 = 1 give colour 8. The press at x = 135 just before misses
    // the grid by one.
    EXPECT_TRUE(model.press(140, 100));
    EXPECT_EQ(t.program.colors.quote, 8);
    EXPECT_EQ(t.program.settings.QuoteColor, 3); // not before OK
    model.ok();
    EXPECT_EQ(t.program.settings.QuoteColor, 8);
    EXPECT_EQ(t.program.settings.MessageColor, 15);
}

TEST_F(SetupColorsTest, DefaultRedrawsAroundItsMessageAndEscPutsBackTheStoredColours)
{
    t.program.settings.BackgroundColor = 1;
    SetupColorsModel model(t.program);
    std::vector<std::string> steps;
    // The callback notes how many messages had been shown when it ran, which proves one redraw
    // before the message and one after it. Only the colours in use are reset; the stored ones
    // stay, and cancel() copies them back.
    model.defaults([&] { steps.push_back("redraw " + std::to_string(t.prompter.messages().size())); });
    EXPECT_EQ(steps, (Texts { "redraw 0", "redraw 1" }));
    EXPECT_EQ(t.prompter.messages(), Texts { "Default colors restored!" });
    EXPECT_EQ(t.program.colors.background, 0);
    EXPECT_EQ(t.program.settings.BackgroundColor, 1);
    model.cancel();
    EXPECT_EQ(t.program.colors.background, 1);
}

TEST_F(SetupColorsTest, HelpShowsItsFiveLines)
{
    SetupColorsModel model(t.program);
    model.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    // The first line has 64 characters, and the line break after it makes 65.
    EXPECT_EQ(t.prompter.asked()[0].text.substr(0, 65),
              "This dialog lets you pick the four colors used to show messages.\n");
}

// The commands are called without building a model here; the recorder lists the dialogs in the
// order they were opened.
TEST(SetupCommandsTest, EachCommandOpensItsDialog)
{
    TestProgram t;
    SetupPaths(t.program);
    SetupSystem(t.program);
    SetupColors(t.program);
    EXPECT_EQ(t.dialogs.opened, (Texts { "paths", "system", "colors" }));
}

} // namespace
} // namespace iw
