/*
 * Checks how the system options shape text being written: the quote prefix and margins, the
 * closing tearline and the wrapping of a paragraph. QuoteStyleOf builds a style from the current
 * header and the options, and QuoteLine applies such a style to one line. AppendTearline and
 * WrapParagraph instead change the text area of the test program in place, so text, options and
 * caret must be set before the call.
 */
#include "writer/ReplyEditor.h"

#include "program/CurrentHeader.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::TestProgram;

TEST(QuoteStyleTest, TheDefaultOptionsQuoteAsAlways)
{
    TestProgram t;
    t.program.header.field(HeaderField::from) = "JOHN DOE                 ";
    const QuoteStyle style = QuoteStyleOf(t.program);
    EXPECT_EQ(style.prefix, "JD> ");
    // A right margin of 0 means no re-wrapping, so the 300 characters below stay on one line and
    // are cut at the limit, prefix included.
    EXPECT_EQ(style.rightMargin, 0);
    EXPECT_EQ(QuoteLine(std::string(300, 'x'), style).size(), kQuotedLineLimit);
}

TEST(QuoteStyleTest, AChangedQuoteCharacterReplacesTheMarker)
{
    TestProgram t;
    t.program.header.field(HeaderField::from) = "JOHN DOE                 ";
    t.program.options.QuoteCharacter = ':';
    EXPECT_EQ(QuoteStyleOf(t.program).prefix, "JD: ");
}

struct WrapCase {
    std::string line;
    int left, right;
    std::string quoted;
};

class QuoteWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(QuoteWrapTest, ReWrapsTheQuotedLineToTheRightMargin)
{
    QuoteStyle style;
    style.prefix = "S> ";
    style.leftMargin = GetParam().left;
    style.rightMargin = GetParam().right;
    EXPECT_EQ(QuoteLine(GetParam().line, style), GetParam().quoted);
}

// The right margin counts the left margin and the prefix too. With margin 12, "S> one two" takes
// 10 columns and " three" would make 16, so it moves down; "S> three four" would be 13, one too
// many. A word longer than the room is split: margin 8 less the 3 of the prefix leaves pieces of
// 5.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuoteWrapTest,
    ::testing::Values(WrapCase { "one two three four", 0, 12, "S> one two\r\nS> three\r\nS> four" },
                      WrapCase { "short", 0, 12, "S> short" }, WrapCase { "", 0, 12, "S> " },
                      WrapCase { "abcdefghijkl", 0, 8, "S> abcde\r\nS> fghij\r\nS> kl" },
                      WrapCase { "aa bb cc", 2, 10, "  S> aa bb\r\n  S> cc" },
                      WrapCase { "aa    bb", 0, 6, "S> aa\r\nS> bb" }));

TEST(TearlineOptionsTest, NoTearlineAndAnotherSeparatorAsSetUp)
{
    TestProgram t;
    t.program.settings.Tagline = "Bye now";
    t.program.options.ShowTearline = false;
    t.program.options.TaglineSeparator = '*';
    t.area.setText("Hello\r\n");
    ASSERT_TRUE(AppendTearline(t.program));
    EXPECT_EQ(t.area.text(), "Hello\r\n\r\n * IW 1.09  * Bye now\r\n");

    // Only the options go back to their defaults; the tagline lives in the settings and is still
    // "Bye now" for the second half.
    t.program.options = SystemOptions {};
    t.area.setText("Hello\r\n");
    ASSERT_TRUE(AppendTearline(t.program));
    EXPECT_EQ(t.area.text(), "Hello\r\n\r\n---\r\n \xFE IW 1.09  \xFE Bye now\r\n");
}

TEST(WrapParagraphTest, WrapsTheParagraphAtTheCaretBetweenTheMargins)
{
    TestProgram t;
    t.program.options.LeftMargin = 2;
    t.program.options.RightMargin = 14;
    t.area.setText("Title\r\n\r\none two three\r\nfour five six seven\r\n\r\nlast line here\r\n");
    // "Title" and the blank line take 9 characters with their line ends, so 18 is 9 characters
    // into the paragraph.
    t.area.setCaret(18); // inside "one two three"

    WrapParagraph(t.program);

    // The left margin counts towards the right one: "  one two three" would be 15 columns against
    // 14. Both lines of the paragraph are joined before they are broken again, which is why "three
    // four" share a line.
    EXPECT_EQ(t.area.text(), "Title\r\n\r\n  one two\r\n  three four\r\n  five six\r\n  seven\r\n\r\n"
                             "last line here\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(WrapParagraphTest, WhereTheBoardTakesUtf8CharactersOutsideCp437AreWrappedWholeAndCountedAsOne)
{
    TestProgram t;
    t.program.board.HeadersDat = true;
    t.program.options.LeftMargin = 0;
    t.program.options.RightMargin = 10;
    // Each euro sign is three bytes of UTF-8 but one character of the line.
    t.area.setUnicodeText("\u20AC\u20AC\u20AC\u20AC \u20AC\u20AC\u20AC\u20AC \u20AC\u20AC\r\n");
    t.area.setCaret(0);

    WrapParagraph(t.program);

    // Two groups and their space are 9 characters, within the margin of 10, but 25 bytes; counting
    // bytes would break the line after the first group.
    EXPECT_EQ(t.area.unicodeText(), "\u20AC\u20AC\u20AC\u20AC \u20AC\u20AC\u20AC\u20AC\r\n\u20AC\u20AC\r\n");
}

TEST(WrapParagraphTest, ABlankLineWrapsNothingAndATooLongResultChangesNothing)
{
    TestProgram t;
    t.area.setText("a b\r\n\r\nc\r\n");
    t.area.setCaret(5); // the blank line
    WrapParagraph(t.program);
    EXPECT_EQ(t.area.text(), "a b\r\n\r\nc\r\n");

    t.program.options.LeftMargin = 10;
    t.program.options.RightMargin = 12;
    // The text takes 10 characters and fits in 20. Wrapped, each of its three words would need a
    // line of 10 blanks, 2 letters and a line end, 42 in all.
    t.area.setCapacity(20);
    t.area.setText("aa bb cc\r\n");
    t.area.setCaret(0);
    WrapParagraph(t.program);
    EXPECT_EQ(t.area.text(), "aa bb cc\r\n");
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kWrapTooLong) });
}

} // namespace
} // namespace iw
