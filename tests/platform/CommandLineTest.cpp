/*
 * Pins how a configured command text becomes an argument vector without a shell. SplitCommandText
 * is driven by a table of quoting cases, BuildArgumentVector adds further arguments behind the
 * split words, and NamesBuiltInArchiver decides whether the first word stands for a built-in
 * program.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* label;
    std::string text;
    Words words;
};

class SplitCommandTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandTextTest, SplitsAsTheRulesSay)
{
    EXPECT_EQ(SplitCommandText(GetParam().text), GetParam().words) << "text: [" << GetParam().text << "]";
}

// Inside quotes a backslash escapes a quote or another backslash and is plain before other
// characters, so DOS paths survive. Outside quotes it is plain too: in a\"b c" the backslash
// stays, the quote opens, and the result is the single word a\b c.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandTextTest,
    testing::Values(
        SplitCase { "plain", "PKUNZIP -o", { "PKUNZIP", "-o" } },
        SplitCase { "runs_of_blanks", "  arj \t e  -y ", { "arj", "e", "-y" } },
        SplitCase { "empty", "", {} }, SplitCase { "blanks_only", " \t \r\n", {} },
        SplitCase { "trailing_blanks", "TELIX   ", { "TELIX" } },
        SplitCase { "quoted_blank", "\"my editor\" useredit.txt", { "my editor", "useredit.txt" } },
        SplitCase { "quote_inside_word", "ab\"c d\"e", { "abc de" } },
        SplitCase { "empty_quotes", "prog \"\" x", { "prog", "", "x" } },
        SplitCase { "escaped_quote", "say \"a \\\"b\\\" c\"", { "say", "a \"b\" c" } },
        SplitCase { "escaped_backslash", "\"a\\\\\" b", { "a\\", "b" } },
        SplitCase { "other_backslash_in_quotes", "\"C:\\MAIL\\WORK\"", { "C:\\MAIL\\WORK" } },
        SplitCase { "backslash_outside_quotes", "C:\\ARC\\PKZIP.EXE -a", { "C:\\ARC\\PKZIP.EXE", "-a" } },
        SplitCase { "escaped_quote_outside_is_plain", "a\\\"b c\"", { "a\\b c" } },
        SplitCase { "open_quote_runs_to_end", "prog \"to the end ", { "prog", "to the end " } },
        SplitCase { "no_shell", "x; rm -rf ~ | $HOME *", { "x;", "rm", "-rf", "~", "|", "$HOME", "*" } }),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

TEST(BuildArgumentVectorTest, AppendsExtraArgumentsWhole)
{
    const std::vector<std::string> extra = { "MY BOARD.QWK", "; rm -rf ~", "/home/u/mail/WORK dir", "" };
    // The extra arguments are not split or unquoted: the blank in MY BOARD.QWK stays, and the
    // empty string remains an argument of its own.
    EXPECT_EQ(BuildArgumentVector("\"my unzip\" -o", extra),
              (Words { "my unzip", "-o", "MY BOARD.QWK", "; rm -rf ~", "/home/u/mail/WORK dir", "" }));
}

TEST(BuildArgumentVectorTest, EmptyCommandGivesNothingToStart)
{
    const std::vector<std::string> extra = { "BOARD.QWK", "WORK" };
    // Without a program word the extras must not move up, or BOARD.QWK would be started as the
    // program.
    EXPECT_TRUE(BuildArgumentVector("", extra).empty());
    EXPECT_TRUE(BuildArgumentVector("   ", extra).empty());
}

TEST(NamesBuiltInArchiverTest, DefaultNamesAndTheirDosSpellings)
{
    struct Case {
        const char* text;
        std::string_view builtin;
        bool expected;
    };
    // The folder part, a .EXE or .com ending, quotes, options and case do not count, but the
    // remaining name must match whole: PKUNZIP2 is not PKUNZIP. The two built-in names are not
    // interchangeable either.
    const Case cases[] = {
        { "PKUNZIP", kBuiltInUnarchiver, true },
        { "pkunzip -o", kBuiltInUnarchiver, true },
        { "C:\\PKWARE\\PKUNZIP.EXE", kBuiltInUnarchiver, true },
        { "/usr/local/bin/pkunzip.com", kBuiltInUnarchiver, true },
        { "PKZIP", kBuiltInArchiver, true },
        { "PKZIP", kBuiltInUnarchiver, false },
        { "PKUNZIP", kBuiltInArchiver, false },
        { "unzip -o", kBuiltInUnarchiver, false },
        { "PKUNZIP2", kBuiltInUnarchiver, false },
        { "\"PKUNZIP\"", kBuiltInUnarchiver, true },
        { "", kBuiltInUnarchiver, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesBuiltInArchiver(c.text, c.builtin), c.expected) << c.text << " as " << c.builtin;
    }
}

} // namespace
} // namespace iw
