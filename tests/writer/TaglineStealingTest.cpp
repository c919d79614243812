// Stealing taglines: the line found near a message's end, the dialog, the Steal button, and
// iw.tag growing by the stolen line once.

#include "writer/TaglineStealing.h"

#include "platform/Files.h"
#include "support/TestProgram.h"
#include "writer/Taglines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace iw {
namespace {

using Texts = std::vector<std::string>;

/// The tagline line the editor writes, and a board's origin line below it.
const std::string kTaglineLine = " \xFE IW 1.09 \xFE Bicycle not included.";
const std::string kOrigin = " * Origin: The Board (1:2/3)";

// Puts a line end after each line, the last one too, as the message text in these tests has it.
std::string Lines(const Texts& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// Reads in binary mode so that the CR LF pairs and bytes such as 0xFE are compared as they stand
// in the file.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FindStolenTagline, TheLineAboveTheOriginLine)
{
    struct Case {
        const char* name;
        Texts lines;
        std::string stolen;
    };
    // The last line is passed over whatever it holds, and the line above it is searched for a
    // marker that occurs twice; the text after the second one is the tagline. So "Time: 10" is
    // skipped like an origin line, and "Note: this: that one" yields "that one". In the 0xFE case
    // all three markers are present, but only 0xFE occurs twice, and it is tried first.
    const Case cases[] = {
        { "tagline then origin", { "Hi", "text", kTaglineLine, kOrigin }, "Bicycle not included." },
        { "only the tagline line is marked", { "Hi", "text", kTaglineLine }, "" },
        { "two body lines with colons", { "Hi", "Note: this: that one", "Time: 10" }, "that one" },
        { "the first line is never looked at", { "A: b: c", "x * y" }, "" },
        { "a single line yields nothing", { "A: b: c" }, "" },
        { "a marked line without a second marker", { "Hi", "One * only", kOrigin }, "" },
        { "0xFE before '*' before ':'", { "Hi", "a: b * c \xFE d \xFE taken", kOrigin }, "taken" },
        { "a second marker at the very end", { "Hi", "x: y:", kOrigin }, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindStolenTagline(Lines(c.lines)), c.stolen) << c.name;
    }
    // The first line "Hi" is needed because a marked line at the very top is not looked at. The
    // 300 letters are cut to 255.
    const std::string longOne = "Hi\r\nA: B: " + std::string(300, 'z') + "\r\n" + kOrigin + "\r\n";
    EXPECT_EQ(FindStolenTagline(longOne), std::string(255, 'z'));
}

// Show replaces the message in the text area, which is where StealTagline looks for its line.
// TagFile gives the bytes of iw.tag, so tests compare line ends as well.
class StealTest : public ::testing::Test {
protected:
    void Show(const Texts& lines) { t.area.setText(Lines(lines)); }
    std::string TagFile() { return ReadAll(t.file("iw.tag")); }

    test::TestProgram t;
};

TEST_F(StealTest, WithTheDefaultsTheDialogOpensWithTheTagline)
{
    // Having a file already keeps the default taglines out of it, so the exact bytes can be
    // compared at the end.
    test::WriteFile(t.file("iw.tag"), "Mine\r\n");
    std::string offered;
    // The handler plays the user: it notes the text offered and then presses OK. Without the ok()
    // call the dialog counts as cancelled.
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline, [&](StealTagModel& m) {
        offered = m.text;
        m.ok();
    });
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    EXPECT_EQ(t.dialogs.opened, Texts { "steal tagline" });
    EXPECT_EQ(offered, "Bicycle not included.");
    EXPECT_EQ(t.program.settings.Tagline, "Bicycle not included.");
    EXPECT_EQ(TagFile(), "Mine\r\nBicycle not included.\r\n");
}

TEST_F(StealTest, StopAskingStealsSilentlyAndTheSameLineOnlyOnce)
{
    // The last line has no line end, so one must be written before the stolen line, or the two
    // would run together.
    test::WriteFile(t.file("iw.tag"), "Mine\r\nLast line without an end");
    t.program.settings.StopAsking = true;
    t.program.settings.Tagline = "Other";
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    StealTagline(t.program); // the same message shown again
    EXPECT_TRUE(t.dialogs.opened.empty());
    EXPECT_EQ(TagFile(), "Mine\r\nLast line without an end\r\nBicycle not included.\r\n");
    // Now the line is already in iw.tag but is not the current tagline. Stealing it again must set
    // the tagline without adding a second copy to the file.
    t.program.settings.Tagline = "Other";
    StealTagline(t.program);
    EXPECT_EQ(t.program.settings.Tagline, "Bicycle not included."); // still the current tagline
}

TEST_F(StealTest, StopStealingStealsNothing)
{
    t.program.settings.StopStealing = true;
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    EXPECT_TRUE(t.dialogs.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(t.file("iw.tag")));
}

TEST_F(StealTest, CancelAfterTickingStopStealingChangesNothing)
{
    // The box is ticked but ok() is not called, so the tick must stay in the model and not reach
    // the settings.
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline,
                                      [](StealTagModel& m) { m.stopStealing = true; });
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    EXPECT_FALSE(t.program.settings.StopStealing);
    EXPECT_FALSE(std::filesystem::exists(t.file("iw.tag")));
}

TEST_F(StealTest, OkTakesTheBoxesAndCutsTheTextTo249)
{
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline, [](StealTagModel& m) {
        // The field may hold 255 characters, while the tagline taken from it keeps the first 249.
        m.text = std::string(255, 'q');
        m.stopStealing = true;
        m.stopAsking = true;
        m.ok();
    });
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    EXPECT_TRUE(t.program.settings.StopStealing);
    EXPECT_TRUE(t.program.settings.StopAsking);
    EXPECT_EQ(t.program.settings.Tagline, std::string(249, 'q'));
}

TEST_F(StealTest, AnEmptiedFieldIsNothingToSteal)
{
    // The dialog opens with a tagline found, and the user clears it. The emptiness is therefore
    // noticed after OK, from the text in the field.
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline, [](StealTagModel& m) {
        m.text.clear();
        m.ok();
    });
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    EXPECT_EQ(t.prompter.messages(), Texts { "Nothing to steal!" });
}

TEST_F(StealTest, WithoutIwTagTheDefaultsComeFirst)
{
    t.program.settings.StopAsking = true;
    Show({ "Hello", kTaglineLine, kOrigin });
    StealTagline(t.program);
    const std::string file = TagFile();
    EXPECT_EQ(file.substr(0, kDefaultTaglines[0].size()), kDefaultTaglines[0]);
    // The tagline is 21 characters and its line end 2, so the last 23 bytes are the stolen line,
    // after the defaults.
    EXPECT_EQ(file.substr(file.size() - 23), "Bicycle not included.\r\n");
    EXPECT_TRUE(t.prompter.messages().empty());
}

TEST_F(StealTest, ALineEndOrZeroByteIsRefused)
{
    test::WriteFile(t.file("iw.tag"), "Mine\r\n");
    // The length 3 is needed for the second text: built from the literal alone, the string would
    // end at the zero byte and hold just "a".
    for (const std::string& text : { std::string("a\xE3z"), std::string("a\0z", 3) }) {
        TakeStolenTagline(t.program, text);
    }
    EXPECT_EQ(t.prompter.messages().size(), 2u);
    EXPECT_EQ(TagFile(), "Mine\r\n");
    EXPECT_NE(t.program.settings.Tagline.find('z'), 0u);
}

TEST_F(StealTest, TheStealButtonTakesTheMarkedText)
{
    test::WriteFile(t.file("iw.tag"), "Mine\r\n");
    // Nothing is selected yet, so this call ends with the message and opens no dialog.
    StealMarkedText(t.program);
    EXPECT_EQ(t.prompter.messages(), Texts { "Nothing marked to steal!" });

    t.program.settings.StopAsking = true; // the button asks whatever this says
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline, [](StealTagModel& m) { m.ok(); });
    t.area.setText("Pick this one out");
    // The end of the selection is exclusive: positions 5 to 12 are the 8 characters of "this one".
    t.area.setSelection(5, 13);
    StealMarkedText(t.program);
    EXPECT_EQ(t.dialogs.opened, Texts { "steal tagline" });
    EXPECT_EQ(t.program.settings.Tagline, "this one");
    EXPECT_EQ(TagFile(), "Mine\r\nthis one\r\n");
}

TEST_F(StealTest, AMarkedTextIsCutTo255)
{
    std::string offered;
    // The handler does not call ok(), since the test is about the text offered and not about what
    // is taken.
    t.dialogs.onDialog<StealTagModel>(DialogKind::steal_tagline, [&](StealTagModel& m) { offered = m.text; });
    t.area.setText(std::string(400, 'w'));
    t.area.setSelection(0, 400);
    StealMarkedText(t.program);
    EXPECT_EQ(offered.size(), 255u);
}

} // namespace
} // namespace iw
