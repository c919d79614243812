/*
 * Follows a message script from text to the bytes of a record file. ParseMessageScript turns UTF-8
 * text into messages in code page 437, or into an error that begins with the line number.
 * BuildRecordFile then lays the messages out in 128-byte blocks, with BuildBody giving the form of
 * a body, and the tests read the headers back with the store's own functions. SourceFileToCp437 is
 * the separate conversion of a whole text file.
 */
#include "tool/MessageScript.h"

#include "program/CurrentHeader.h"
#include "store/QwkRecord.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

// A fixed time in place of the present one, so the date and time of messages that give none are
// known: 12-09-94 and 14:05.
const LocalTime kNow { 1994, 12, 9, 14, 5, 0 };

TEST(MessageScriptTest, ReadsHeadersAndBodiesSeparatedByPercentLines)
{
    // The keys are written in mixed case and one value has blanks around it, so the parser has to
    // ignore case and trim. Empty lines before the second header are skipped, and the empty
    // section between the last two %% lines yields no message.
    const ScriptParse parse = ParseMessageScript("# a comment before the first message\n"
                                                 "To: JOHN Q PUBLIC\nfrom:  BOB  \nSUBJECT: Hi there\n"
                                                 "Conf: 4001\nStatus: +\n\nLine one\n\n  indented\n\n\n%%\n"
                                                 "\n\nSubject: second\n%%\n%%\n");
    ASSERT_EQ(parse.error, "");
    ASSERT_EQ(parse.messages.size(), 2u);
    const ScriptMessage& first = parse.messages[0];
    EXPECT_EQ(first.to, "JOHN Q PUBLIC");
    EXPECT_EQ(first.from, "BOB");
    EXPECT_EQ(first.subject, "Hi there");
    EXPECT_EQ(first.conference, 4001);
    EXPECT_EQ(first.status, "+");
    EXPECT_EQ(first.sourceLine, 2);
    // Empty lines inside the body stay; those at its end are dropped.
    EXPECT_EQ(first.lines, (std::vector<std::string> { "Line one", "", "  indented" }));
    const ScriptMessage& second = parse.messages[1];
    // The second message names neither receiver nor sender, so these are the defaults.
    EXPECT_EQ(second.to, "ALL");
    EXPECT_EQ(second.from, "SYSOP");
    EXPECT_EQ(second.subject, "second");
    EXPECT_TRUE(second.lines.empty());
}

TEST(MessageScriptTest, TakesCrLfLinesAndWritesCodePage437)
{
    // The characters "^[" are typed as two and become the one escape byte, while the @X1F code is
    // plain text to the parser and stays as it is.
    const ScriptParse parse =
        ParseMessageScript("Subject: Caf\xC3\xA9\r\n\r\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x88\r\n"
                           "^[[1;33mYellow @X1F\r\n");
    ASSERT_EQ(parse.error, "");
    ASSERT_EQ(parse.messages.size(), 1u);
    EXPECT_EQ(parse.messages[0].subject, "Caf\x82");
    EXPECT_EQ(parse.messages[0].lines,
              (std::vector<std::string> { "\xC9\xCD\xBB \xDB", "\x1B[1;33mYellow @X1F" }));
}

// The error text is only the beginning of the expected message; the test compares no more than its
// length.
struct FaultCase {
    std::string script;
    std::string error;
};

class MessageScriptFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MessageScriptFaultTest, NamesTheLineAndTheFault)
{
    const ScriptParse parse = ParseMessageScript(GetParam().script);
    EXPECT_EQ(parse.error.substr(0, GetParam().error.size()), GetParam().error) << parse.error;
}

// The subject field holds 25 characters, so 26 are too many, and 65536 is one more than 16 bits
// can hold. The Greek pi does exist in code page 437, but as 0xE3, the byte that ends a line in a
// stored body, so it is refused there. The emoji has no code page 437 byte, and 0xFF cannot occur
// in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Scripts, MessageScriptFaultTest,
    ::testing::Values(FaultCase { "To: A\nColour: red\n", "line 2: unknown key \"Colour\"" },
                      FaultCase { "To: A\nno colon here\n", "line 2: a header line should read" },
                      FaultCase { "Subject: " + std::string(26, 'x') + "\n",
                                  "line 1: the subject value has 26" },
                      FaultCase { "Conf: 65536\n", "line 1: the conference should be" },
                      FaultCase { "Conf: 12a\n", "line 1: the conference should be" },
                      FaultCase { "Status: ++\n", "line 1: the status is one character." },
                      FaultCase { "To: A\n\nfine\n\xCF\x80 r squared\n", "line 4: the character" },
                      FaultCase { "To: A\n\nsmile \xF0\x9F\x98\x80\n", "line 3: the text holds a character" },
                      FaultCase { "To: \xFF\n", "line 1: the value holds a character" }));

TEST(BuildBodyTest, EndsEachLineAndFillsTheLastBlockWithBlanks)
{
    // The two lines take 3 + 4 bytes, which leaves 121 blanks to fill the block. The literal is
    // split after \xE3 because the "B" of "Bye" would otherwise be read as another hex digit.
    EXPECT_EQ(BuildBody({ "Hi", "Bye" }), "Hi\xE3"
                                          "Bye\xE3" +
                                              std::string(121, ' '));
    // No lines means no body block at all, not a block of blanks.
    EXPECT_EQ(BuildBody({}), "");
    const std::string exact(127, 'x'); // with its line end exactly one block
    EXPECT_EQ(BuildBody({ exact }).size(), kBlockSize);
}

TEST(BuildRecordFileTest, WritesTheFirstBlockAndOneRecordPerMessage)
{
    // The first message leaves number, date and time to the builder; the second sets them itself,
    // along with its block count.
    ScriptParse parse = ParseMessageScript("To: JOHN Q PUBLIC\nConf: 261\nReference: 17\n\nHi\nBye\n%%\n"
                                           "Number: 99\nDate: 01-02-93\nTime: 23:59\nBlocks: 0\n");
    ASSERT_EQ(parse.error, "");
    std::string error;
    const std::optional<std::string> file =
        BuildRecordFile("Tutorial on Inkwagon", parse.messages, Numbering::conference, kNow, error);
    ASSERT_TRUE(file) << error;
    // One opening block, a header and a body block for the first message, and a header alone for
    // the second.
    ASSERT_EQ(file->size(), 4 * kBlockSize);
    EXPECT_EQ(file->substr(0, kBlockSize), "Tutorial on Inkwagon" + std::string(108, ' '));

    const std::string first = file->substr(kBlockSize, kBlockSize);
    CurrentHeader header;
    SplitHeader(first, header);
    EXPECT_EQ(header.field(HeaderField::status), " ");
    // With Numbering::conference a message without a number of its own gets its conference number,
    // padded to the seven characters of the field.
    EXPECT_EQ(header.field(HeaderField::number), "261    ");
    EXPECT_EQ(header.field(HeaderField::date), "12-09-94");
    EXPECT_EQ(header.field(HeaderField::time), "14:05");
    EXPECT_EQ(header.field(HeaderField::to), "JOHN Q PUBLIC            ");
    EXPECT_EQ(header.field(HeaderField::reference), "17      ");
    EXPECT_EQ(header.field(HeaderField::block_count), "2     ");
    EXPECT_EQ(header.block_count, 2);
    // 261 is 0x0105, so both bytes of the number differ from zero and from each other, and a
    // swapped byte order would show.
    EXPECT_EQ(header.conference, 261);
    EXPECT_EQ(first[kActiveFlagOffset], '\xE1');
    EXPECT_EQ(first[kNetTagOffset], ' ');
    EXPECT_EQ(file->substr(2 * kBlockSize, kBlockSize), "Hi\xE3"
                                                        "Bye\xE3" +
                                                            std::string(121, ' '));

    SplitHeader(file->substr(3 * kBlockSize, kBlockSize), header);
    EXPECT_EQ(header.field(HeaderField::number), "99     ");
    EXPECT_EQ(header.field(HeaderField::date), "01-02-93");
    EXPECT_EQ(header.field(HeaderField::time), "23:59");
    EXPECT_EQ(header.block_count, 0); // as the script asked: a damaged record
}

TEST(BuildRecordFileTest, NumbersPacketMessagesInFileOrder)
{
    ScriptParse parse = ParseMessageScript("Conf: 7\n%%\nConf: 7\n");
    std::string error;
    const std::optional<std::string> file =
        BuildRecordFile("", parse.messages, Numbering::ordinal, kNow, error);
    ASSERT_TRUE(file) << error;
    // Both messages name conference 7, yet they are numbered 1 and 2 by their place in the file.
    // Neither has a body, so the second header follows the first directly.
    EXPECT_EQ(ReadHeaderField(file->substr(kBlockSize, kBlockSize), HeaderField::number), "1      ");
    EXPECT_EQ(ReadHeaderField(file->substr(2 * kBlockSize, kBlockSize), HeaderField::number), "2      ");
}

TEST(BuildRecordFileTest, GivesLongBodiesTheirRealBlockCount)
{
    ScriptMessage message;
    message.lines.assign(300, std::string(127, 'x')); // one block per line
    std::string error;
    const std::optional<std::string> file = BuildRecordFile("", { message }, Numbering::ordinal, kNow, error);
    ASSERT_TRUE(file) << error;
    // 300 body blocks, the header and the file's opening block make 302. The count in the header
    // leaves out the opening block, hence 301 below.
    EXPECT_EQ(file->size(), 302 * kBlockSize);
    EXPECT_EQ(ParseBlockCount(file->substr(kBlockSize, kBlockSize)), 301);
}

TEST(SourceFileTest, EndsEveryLineWithCrLf)
{
    // Both kinds of line end come out as CR LF, and the last line gets one although the input has
    // none.
    EXPECT_EQ(SourceFileToCp437("one\ntwo\r\n\n\xE2\x96\x91"), "one\r\ntwo\r\n\r\n\xB0\r\n");
    EXPECT_EQ(SourceFileToCp437(""), "");
    // 0xC3 opens a two-byte UTF-8 sequence that the line end breaks off, so there is no result at
    // all. An empty input, by contrast, gives an empty text.
    EXPECT_FALSE(SourceFileToCp437("bad \xC3\n"));
}

} // namespace
} // namespace iw
