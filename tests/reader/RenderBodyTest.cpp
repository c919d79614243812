/*
 * Feeds stored message bodies to RenderBody and checks what reaches the text area, which warnings
 * the user is asked to confirm and which colour-code marks are set on the run. The fixture's
 * Render makes the call and returns the text shown; Blocks first pads a body to the block length
 * in which it is stored. Lines end with the byte 0xE3, or with LF in a UTF-8 body, and are shown
 * with CR LF. Zero bytes get most of the attention, because they end the search for a line end and
 * can force the body to be rebuilt.
 */
#include "reader/MessageView.h"

#include "store/QwkRecord.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using namespace std::string_literals;

/// `text` completed with blanks to whole blocks, as a body is stored.
std::string Blocks(std::string text)
{
    // A body that already fills its blocks gets nothing added, and an empty one stays empty, not a
    // block of blanks.
    if (text.size() % kBlockSize != 0) {
        text.append(kBlockSize - text.size() % kBlockSize, ' ');
    }
    return text;
}

class RenderBodyTest : public ::testing::Test {
protected:
    // The program outlives the call, so a test can look at the prompter or the marks after the
    // text has been returned.
    std::string Render(std::string_view body)
    {
        RenderBody(t.program, body);
        return t.area.text();
    }
    test::TestProgram t;
};

struct LinesCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits and must be
    // unique.
    const char* name;
    std::string body;
    std::string shown;
};

class RenderBodyLinesTest : public RenderBodyTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(RenderBodyLinesTest, ShowsTheLinesBeforeEachLineEnd)
{
    EXPECT_EQ(Render(GetParam().body), GetParam().shown);
    // None of these bodies may raise the warning, not even the one with a zero byte: there a line
    // end stands before the zero, so the first search succeeds.
    EXPECT_TRUE(t.prompter.asked().empty());
}

// Two literals are split or given as std::string for a reason: "\xE3B" would be read as one hex
// escape, and without the s suffix the text would stop at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RenderBodyLinesTest,
    ::testing::Values(
        LinesCase { "HelloWorld", Blocks("Hello\xE3World\xE3"), "Hello\r\nWorld\r\n" },
        LinesCase { "TwoLineEndsGiveAnEmptyLine",
                    Blocks("A\xE3\xE3"
                           "B\xE3"),
                    "A\r\n\r\nB\r\n" },
        // The first search starts at the second byte, so a leading line end stays in line one.
        LinesCase { "LeadingLineEndIsText", Blocks("\xE3Hello\xE3World\xE3"), "\xE3Hello\r\nWorld\r\n" },
        LinesCase { "FillAfterTheLastLineEndIsDropped", Blocks("Only\xE3tail without end"), "Only\r\n" },
        // Every search ends at the first zero byte.
        LinesCase { "TextEndsAtAZeroByte", Blocks("Hi\xE3\0World\xE3"s), "Hi\r\n" },
        LinesCase { "NoLineEndNoZeroShowsNothing", Blocks("no line end here"), "" },
        LinesCase { "EmptyBody", "", "" },
        LinesCase { "LongLinesAreKeptWhole", Blocks(std::string(300, 'x') + "\xE3"),
                    std::string(300, 'x') + "\r\n" }),
    [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 body's lines end with LF; its 0xE3 bytes are parts of characters.
TEST_F(RenderBodyTest, Utf8BodyLinesEndWithLf)
{
    // Set before rendering, since it decides which byte ends a line. The character used begins
    // with 0xE3, which would otherwise cut the second line; the 8-bit text shows "?" for it and
    // the Unicode text keeps it.
    t.program.extras.Utf8 = true;
    EXPECT_EQ(Render(Blocks("one\n\xE3\x81\x82 two\n")), "one\r\n? two\r\n");
    EXPECT_EQ(t.area.unicodeText(), "one\r\n\xE3\x81\x82 two\r\n");
}

TEST_F(RenderBodyTest, ZeroBytesWithoutLineEndAreReportedAndShownAsBlanks)
{
    // A zero byte in the last position becomes the line end.
    std::string body = Blocks("Hi\0there"s);
    body.back() = '\0';
    // "Hi there" fills 8 bytes and the last byte is the line end, so kBlockSize - 9 blanks lie
    // between them. They belong to the line and are shown.
    EXPECT_EQ(Render(body), "Hi there" + std::string(kBlockSize - 9, ' ') + "\r\n");
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, kNullBytesWarning);
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
}

TEST_F(RenderBodyTest, ZeroBytesHideALaterLineEndUntilTheRebuild)
{
    // The zero byte comes before the only line end, so the first search finds nothing. The rebuild
    // turns the zero into a blank, and the second search then reaches the 0xE3.
    EXPECT_EQ(Render(Blocks("Hello\0World\xE3"s)), "Hello World\r\n");
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kNullBytesWarning) });
}

TEST_F(RenderBodyTest, RebuiltBodyWithoutLineEndShowsNoLineAndWarnsOnce)
{
    // The last byte is a blank here, not a zero, so the rebuild yields no line end. It must give
    // up after that instead of warning again.
    EXPECT_EQ(Render(Blocks("Hi\0there"s)), "");
    EXPECT_EQ(t.prompter.messages().size(), 1u);
}

TEST_F(RenderBodyTest, BodyOf300BlocksIsShownWhole)
{
    std::string body;
    std::string shown;
    // Each line takes 12 bytes: "Line ", six digits and the line end. Starting from 100000 keeps
    // the digits at six, so the bound can use a fixed 12 and Blocks has less than one line to fill
    // up.
    for (int n = 0; body.size() + 12 <= 299 * kBlockSize; ++n) {
        const std::string line = "Line " + std::to_string(100000 + n);
        body += line + "\xE3";
        shown += line + "\r\n";
    }
    body = Blocks(body);
    ASSERT_EQ(body.size(), 299 * kBlockSize);
    const std::string text = Render(body);
    EXPECT_GT(text.size(), 19200u);
    EXPECT_EQ(text, shown);
}

struct MarksCase {
    const char* name;
    std::vector<std::string> lines;
    bool pcb;
    bool ansi;
};

class RenderBodyMarksTest : public RenderBodyTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(RenderBodyMarksTest, SetsTheMarksFromTheLines)
{
    // Both marks start out true, so a body without codes passes only if RenderBody clears them.
    t.program.run.HasPcbCodes = true; // from the message before
    t.program.run.HasAnsiCodes = true;
    std::string body;
    for (const std::string& line : GetParam().lines) {
        body += line + "\xE3";
    }
    RenderBody(t.program, Blocks(body));
    EXPECT_EQ(t.program.run.HasPcbCodes, GetParam().pcb);
    EXPECT_EQ(t.program.run.HasAnsiCodes, GetParam().ansi);
}

// The PCBoard code is looked for first in each line and hides an ANSI one beside it; on separate
// lines both marks are set. An escape counts only with "[" directly after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, RenderBodyMarksTest,
    ::testing::Values(MarksCase { "Plain", { "Hello", "World" }, false, false },
                      MarksCase { "PcBoard", { "@X1FHello" }, true, false },
                      MarksCase { "Ansi", { "\x1B[1;33mHello" }, false, true },
                      MarksCase { "BothOnOneLineIsPcBoardOnly", { "@X1F\x1B[1mHello" }, true, false },
                      MarksCase { "BothOnTwoLines", { "@X1FHello", "\x1B[1mWorld" }, true, true },
                      MarksCase { "LowerCaseXIsNoCode", { "@x1FHello", "ESC [ alone\x1B" }, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace iw
