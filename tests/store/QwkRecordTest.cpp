/*
 * Checks how a 128-byte QWK header block is read and written, how a body is split into lines, and
 * how status, date and time become text. Block counts and record places run as tables of cases;
 * the header tests build a record with MakeRecord, pass it through the code and compare fields or
 * bytes. FixtureTest pins down the layout MakeRecord gives, because the header tests rest on it.
 * SplitHeader and BuildHeaderBlock are also run against each other, so a change of the field
 * layout has to reach both.
 */
#include "store/QwkRecord.h"

#include "support/QwkFixtures.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeRecord;
using test::RecordParts;

std::string BlockWithCountField(std::string_view field)
{
    std::string block(kBlockSize, ' ');
    block.replace(kBlockCountOffset, field.size(), field);
    return block;
}

struct BlockCountCase {
    std::string field; // the six bytes at offset 116
    int32_t expected;
};

class BlockCountTest : public ::testing::TestWithParam<BlockCountCase> {};

TEST_P(BlockCountTest, ReadsTheLongestPrefixThatIsANumber)
{
    const BlockCountCase& c = GetParam();
    // A literal with miscounted blanks would run into the next field or be filled up from the
    // block, and the case would test other bytes than it shows.
    ASSERT_EQ(c.field.size(), kBlockCountWidth);
    EXPECT_EQ(ParseBlockCount(BlockWithCountField(c.field)), c.expected);
}

// Leading blanks are skipped, then comes a sign, then a $ for hexadecimal: $1F gives 16 + 15 = 31
// and -$10 gives -16. Reading stops at the first byte that is no digit, so "12 3" gives 12, and
// "AB12" gives 0, as does a sign or $ with no digit after it. The cases with zero bytes need
// std::string with a length, since a plain literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Fields, BlockCountTest,
    ::testing::Values(BlockCountCase { "    12", 12 }, BlockCountCase { "12    ", 12 },
                      BlockCountCase { "000012", 12 }, BlockCountCase { "12AB  ", 12 },
                      BlockCountCase { "AB12  ", 0 }, BlockCountCase { "      ", 0 },
                      BlockCountCase { std::string(6, '\0'), 0 }, BlockCountCase { "-3    ", -3 },
                      BlockCountCase { "+7    ", 7 }, BlockCountCase { "$1F   ", 31 },
                      BlockCountCase { "-$10  ", -16 }, BlockCountCase { "12 3  ", 12 },
                      BlockCountCase { "  -   ", 0 }, BlockCountCase { "$     ", 0 },
                      BlockCountCase { std::string("1\0"
                                                   "9999",
                                                   6),
                                       1 },
                      // Whole numbers: neither cut to 16 bits nor limited to 150.
                      BlockCountCase { "999999", 999999 }, BlockCountCase { "300   ", 300 },
                      BlockCountCase { "65537 ", 65537 }, BlockCountCase { "$FFFFF", 1048575 }));

// A place is valid when blocks is at least 1 and offset + blocks * 128 does not pass fileSize.
struct RecordPlaceCase {
    int32_t blocks;
    int64_t offset;
    int64_t fileSize;
    bool valid;
};

class RecordPlaceTest : public ::testing::TestWithParam<RecordPlaceCase> {};

TEST_P(RecordPlaceTest, ARecordNeedsOneBlockAndMustFitInTheFile)
{
    const RecordPlaceCase& c = GetParam();
    EXPECT_EQ(IsRecordAt(c.blocks, c.offset, c.fileSize), c.valid);
}

// Two blocks at 128 end at 128 + 256 = 384, so a file of 384 bytes holds them and one of 383 does
// not. The last case needs 128 + 999999 * 128 = 128,000,000 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, RecordPlaceTest,
                         ::testing::Values(RecordPlaceCase { 1, 128, 256, true },    // header only
                                           RecordPlaceCase { 2, 128, 384, true },    // ends at the end
                                           RecordPlaceCase { 2, 128, 383, false },   // one byte short
                                           RecordPlaceCase { 1, 256, 256, false },   // header past the end
                                           RecordPlaceCase { 0, 128, 1024, false },  // no blocks
                                           RecordPlaceCase { -3, 128, 1024, false }, // negative
                                           RecordPlaceCase { 151, 128, 128 + 151 * 128, true },
                                           RecordPlaceCase { 300, 128, 128 + 300 * 128, true },
                                           RecordPlaceCase { 300, 128, 128 + 299 * 128, false },
                                           RecordPlaceCase { 999999, 128, 100'000'000, false }));

TEST(ConferenceTest, IsALittleEndianUnsignedWord)
{
    std::string block(kBlockSize, ' ');
    block[123] = '\x05';
    block[124] = '\x01';
    EXPECT_EQ(ParseConference(block), 261);
    block[123] = '\0';
    block[124] = '\0';
    EXPECT_EQ(ParseConference(block), 0);
    // Both bytes have their top bit set, so they must be widened as unsigned: 0x80FF is 33023,
    // where sign extension would give a negative number.
    block[123] = '\xFF';
    block[124] = '\x80';
    EXPECT_EQ(ParseConference(block), 0x80FF);
}

TEST(StatusTextTest, ShowsTheTextOfEachStatusCharacter)
{
    EXPECT_EQ(StatusText("-"), "Public, Read");
    EXPECT_EQ(StatusText("+"), "Private, Unread");
    EXPECT_EQ(StatusText("*"), "Private, Read");
    EXPECT_EQ(StatusText(" "), "Public, Unread");
    EXPECT_EQ(StatusText("~"), "Public, Unread");
    EXPECT_EQ(StatusText(""), "Public, Unread");
}

TEST(QwkDateTimeTest, AreWrittenWithTwoDigitsEach)
{
    EXPECT_EQ(FormatQwkDate(1994, 3, 7), "03-07-94");
    EXPECT_EQ(FormatQwkDate(1994, 12, 9), "12-09-94");
    EXPECT_EQ(FormatQwkDate(2003, 10, 31), "10-31-03");
    EXPECT_EQ(FormatQwkTime(9, 5), "09:05");
    EXPECT_EQ(FormatQwkTime(14, 5), "14:05");
    EXPECT_EQ(FormatQwkTime(0, 0), "00:00");
    EXPECT_EQ(FormatQwkTime(23, 59), "23:59");
}

TEST(BodyLinesTest, AreTheRunsBeforeEachLineEnd)
{
    using Lines = std::vector<std::string_view>;
    // The literal is split after \xE3 because a hexadecimal escape takes in every hex digit that
    // follows, and the B of Bye is one. The 121 blanks fill the block and must not come back as a
    // line.
    EXPECT_EQ(SplitBodyLines("Hi\xE3"
                             "Bye\xE3" +
                             std::string(121, ' ')),
              (Lines { "Hi", "Bye" }));
    // Each line end closes a line, even an empty one, so two of them give two empty lines and no
    // third.
    EXPECT_EQ(SplitBodyLines("\xE3\xE3"), (Lines { "", "" }));
    EXPECT_EQ(SplitBodyLines("kept\xE3"
                             "fill after the last line end"),
              (Lines { "kept" }));
    EXPECT_EQ(SplitBodyLines("no line end at all"), Lines {});
    EXPECT_EQ(SplitBodyLines(""), Lines {});
}

TEST(FixtureTest, TwoShortLinesFillOneBodyBlock)
{
    RecordParts parts;
    parts.lines = { "Hi", "Bye" };
    const std::string record = MakeRecord(parts);
    ASSERT_EQ(record.size(), 2 * kBlockSize);
    EXPECT_EQ(ParseBlockCount(record), 2);
    EXPECT_EQ(record.substr(128), "Hi\xE3"
                                  "Bye\xE3" +
                                      std::string(121, ' '));
}

TEST(SplitHeaderTest, HoldsEveryFieldAtItsWidthCutAtAZeroByte)
{
    RecordParts parts;
    parts.to = "ALL";
    // The length 9 keeps the zero byte and SMITH in the field; the split must stop at the zero
    // byte and give BOB without trailing blanks.
    parts.from = std::string("BOB\0SMITH", 9);
    parts.subject = "Meeting";
    parts.conference = 261;
    parts.status = '+';
    std::string record = MakeRecord(parts);
    record[kPasswordOffset] = '\0'; // a password field that starts with a zero byte

    CurrentHeader header;
    SplitHeader(record, header);
    EXPECT_EQ(header.field(HeaderField::status), "+");
    EXPECT_EQ(header.field(HeaderField::number), "261    ");
    EXPECT_EQ(header.field(HeaderField::date), "03-07-94");
    EXPECT_EQ(header.field(HeaderField::time), "09:05");
    EXPECT_EQ(header.field(HeaderField::to), "ALL" + std::string(22, ' '));
    EXPECT_EQ(header.field(HeaderField::from), "BOB");
    EXPECT_EQ(header.field(HeaderField::subject), "Meeting" + std::string(18, ' '));
    EXPECT_EQ(header.field(HeaderField::password), "");
    EXPECT_EQ(header.field(HeaderField::reference), std::string(8, ' '));
    EXPECT_EQ(header.field(HeaderField::block_count), "1     ");
    // 261 is stored low byte first as 5 + 1 * 256; neither byte is zero, so the cut leaves both in
    // the text.
    EXPECT_EQ(header.field(HeaderField::conference), "\x05\x01");
    EXPECT_EQ(header.field(HeaderField::logical_number), "");
    EXPECT_EQ(header.field(HeaderField::net_tag), " ");
    EXPECT_EQ(header.block_count, 1);
    EXPECT_EQ(header.conference, 261);
}

TEST(SplitListFieldsTest, TouchesOnlyToFromSubjectAndBlockCount)
{
    RecordParts parts;
    parts.to = "JOHN SMITH";
    parts.conference = 7;
    parts.lines = { "text" };
    CurrentHeader header;
    // These values are in the header beforehand so that a field written by mistake shows: the
    // record is in conference 7, yet 99 must still be there afterwards.
    header.field(HeaderField::date) = "kept";
    header.field(HeaderField::status) = "*";
    header.conference = 99;

    SplitListFields(MakeRecord(parts), header);
    EXPECT_EQ(header.field(HeaderField::to), "JOHN SMITH" + std::string(15, ' '));
    EXPECT_EQ(header.field(HeaderField::from), "SYSOP" + std::string(20, ' '));
    EXPECT_EQ(header.field(HeaderField::subject), "Hello" + std::string(20, ' '));
    EXPECT_EQ(header.field(HeaderField::block_count), "2     ");
    EXPECT_EQ(header.block_count, 2);
    EXPECT_EQ(header.field(HeaderField::date), "kept");
    EXPECT_EQ(header.field(HeaderField::status), "*");
    EXPECT_EQ(header.field(HeaderField::number), "");
    EXPECT_EQ(header.conference, 99);
}

// The round trip holds because no field here has text after a zero byte: SplitHeader drops such
// text, as with BOB above, and BuildHeaderBlock could not bring it back.
TEST(BuildHeaderBlockTest, GivesBackTheBlockItWasSplitFrom)
{
    RecordParts parts;
    parts.to = "ALL";
    parts.conference = 261;
    parts.status = '-';
    const std::string block = MakeRecord(parts).substr(0, kBlockSize);
    CurrentHeader header;
    SplitHeader(block, header);
    // The fixture's logical number is two zero bytes, read as an empty text.
    EXPECT_EQ(BuildHeaderBlock(header, '\0'), block);
}

TEST(BuildHeaderBlockTest, PadsWithBlanksCutsAtTheWidthAndWritesTheConferenceNumber)
{
    CurrentHeader header;
    header.field(HeaderField::to) = "ALL";
    header.field(HeaderField::subject) = std::string(30, 'S');
    // The count reaches the block from its text, while the conference bytes come from the number
    // and not from the text, so a caller that changes a header has to set the right one of each
    // pair.
    header.field(HeaderField::block_count) = "2";
    header.field(HeaderField::conference) = "zz"; // the number wins over the text
    header.conference = 261;

    const std::string block = BuildHeaderBlock(header);
    ASSERT_EQ(block.size(), kBlockSize);
    EXPECT_EQ(block.substr(kToOffset, kToWidth), "ALL" + std::string(22, ' '));
    EXPECT_EQ(block.substr(kSubjectOffset, kSubjectWidth), std::string(25, 'S'));
    EXPECT_EQ(block.substr(kReferenceOffset, kReferenceWidth), std::string(8, ' '));
    EXPECT_EQ(block.substr(kBlockCountOffset, kBlockCountWidth), "2     ");
    EXPECT_EQ(block.substr(kConferenceOffset, 2), "\x05\x01");
    EXPECT_EQ(block[kNetTagOffset], ' ');
    EXPECT_EQ(ParseBlockCount(block), 2);
    EXPECT_EQ(ParseConference(block), 261);
}

} // namespace
} // namespace iw
