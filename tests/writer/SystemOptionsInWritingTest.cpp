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

    t.program.options = SystemOptions {};
    t.area.setText("Hello\r\n");
    ASSERT_TRUE(AppendTearline(t.program));
    EXPECT_EQ(t.area.text(), "Hello\r\n\r\n---\r\n \xFE IW 1.09  \xFE Bye now\r\n");
}

} // namespace
} // namespace iw
