/*
 * Checks how a body whose lines end with the byte 0xE3 becomes CR LF text, and which marks are set
 * on the way. Each case runs ComposeBodyLines with a limit of two lines and compares the text and
 * all four marks.
 */
#include "reader/BodyLines.h"

#include <gtest/gtest.h>

#include <string>

namespace iw {
namespace {

using namespace std::string_literals;

struct BodyCase {
    const char* what;
    std::string body;
    std::string text;
    bool pcb;
    bool ansi;
    bool zeroBytes;
    bool cut = false;
};

class BodyLinesTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyLinesTest, GivesTheLinesAndTheirMarksWithoutAProgram)
{
    // Codes past the limit do not count: in more_lines_than_taken the third line holds an ANSI
    // code, yet the ANSI mark stays false and cut is set.
    const BodyLines lines = ComposeBodyLines(GetParam().body, 2);
    EXPECT_EQ(lines.text, GetParam().text);
    EXPECT_EQ(lines.hasPcbCodes, GetParam().pcb);
    EXPECT_EQ(lines.hasAnsiCodes, GetParam().ansi);
    EXPECT_EQ(lines.hadZeroBytes, GetParam().zeroBytes);
    EXPECT_EQ(lines.cut, GetParam().cut);
}

// Fill after the last 0xE3 is dropped, zeros included. Without a line end, zeros before the text's
// end become blanks and set the mark. The s suffix keeps them in the literal.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyLinesTest,
    ::testing::Values(BodyCase { "plain", "one\xE3two\xE3  ", "one\r\ntwo\r\n", false, false, false },
                      BodyCase { "no_line_end", "just fill", "", false, false, false },
                      BodyCase { "pcboard", "@X1Fhi\xE3\x1B[1mx\xE3", "@X1Fhi\r\n\x1B[1mx\r\n", true, true,
                                 false },
                      BodyCase { "ansi", "\x1B[1mbold\xE3", "\x1B[1mbold\r\n", false, true, false },
                      BodyCase { "zero_bytes_before_any_line_end", "a\0b\0"s, "a b\r\n", false, false, true },
                      BodyCase { "zero_after_a_line_end", "a\xE3\0\0"s, "a\r\n", false, false, false },
                      BodyCase { "two_lines_of_at_most_two",
                                 "1\xE3"
                                 "2\xE3",
                                 "1\r\n2\r\n", false, false, false, false },
                      BodyCase { "more_lines_than_taken",
                                 "1\xE3"
                                 "2\xE3\x1B[1m3\xE3",
                                 "1\r\n2\r\n", false, false, false, true }),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace iw
