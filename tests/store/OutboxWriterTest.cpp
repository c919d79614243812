/*
 * Checks what writing a reply does to the files on disk, both for the board's reply file in WORK
 * and for folder databases. OutboxProgram supplies a fixed clock, a board id and a current header;
 * a test then sets the message area, calls the writer and compares the file with a first block,
 * ExpectedHeader and a body spelled out by hand. Other tests make the write fail or refuse the
 * board id, then check that the disk is as before and that the prompter holds the reason. Records
 * are made of 128-byte blocks, which is where the sizes and offsets come from.
 */
#include "store/OutboxWriter.h"

#include "platform/Files.h"
#include "startup/ReplyPacket.h"
#include "store/QwkRecord.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TestProgram;
using test::WriteFile;

// The first block of a reply file: the board id padded with blanks to 5 + 123 = 128 bytes. Records
// begin behind it, at offset 128.
const std::string kFirstBlock = "MYBBS" + std::string(123, ' ');

std::string Blanks(size_t n)
{
    return std::string(n, ' ');
}

// Built from a count because a literal of zero bytes, converted to std::string, would end at its
// first byte and come out empty.
std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

/// The names in `dir`, sorted.
std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted to make them comparable
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

/// A program whose WORK directory exists and whose control file named the board MYBBS, at
/// 14:05 on 9 December 1994, with a current header as a message shown last leaves it.
struct OutboxProgram : TestProgram {
    OutboxProgram()
    {
        program.paths.WorkDir = file("WORK").string();
        program.paths.RepDir = file("REP").string();
        // Just the directory is made here, so a test starts without a reply file unless it writes
        // one itself.
        fs::create_directories(work());
        program.run.BoardId = ReadBbsId("0,MYBBS");
        clock.time = LocalTime { 1994, 12, 9, 14, 5, 0 };

        // Several fields start with values the writer has to replace: number 4711, the 1990 date,
        // block count 9 and net_tag "*". A record that carried one of them through would differ
        // from ExpectedHeader.
        CurrentHeader& h = program.header;
        h.field(HeaderField::status) = "+";
        h.field(HeaderField::number) = "4711";
        h.field(HeaderField::date) = "01-01-90";
        h.field(HeaderField::time) = "00:00";
        h.field(HeaderField::to) = "BOB";                     // short: zero bytes follow
        h.field(HeaderField::from) = "JOHN DOE" + Blanks(17); // as the send path pads it
        h.field(HeaderField::subject) = "Re: Trains" + Blanks(15);
        h.field(HeaderField::password) = "SECRET";
        h.field(HeaderField::reference) = "123";
        h.field(HeaderField::block_count) = "9     ";
        h.field(HeaderField::active_flag) = "\xE1";
        h.field(HeaderField::logical_number) = "\x07\x02";
        h.field(HeaderField::net_tag) = "*";
        // The count is held twice, as text in the field and as this number. A successful write
        // sets both to the new count; a failed one leaves both at 9.
        h.block_count = 9;
        program.run.CurrentConference = 0;
    }

    fs::path work(std::string_view name = {}) const { return file("WORK") / name; }
    std::string outbox() const { return ReadWholeFile(work("MYBBS.MSG")); }
};

/// The header block the writer must make from OutboxProgram's header, byte by byte.
std::string ExpectedHeader(std::string_view blockCount, std::string_view number = "0      ",
                           std::string_view conference = std::string_view("\0\0", 2))
{
    // The fields add up to one block: 1 + 7 + 8 + 5 + 3 * 25 + 12 + 8 + 6 + 1 + 2 + 2 + 1 = 128.
    // The default conference is given with its length of 2, since a view of the bare literal would
    // be empty.
    std::string h;
    h += "+";                       // status
    h += number;                    // number: the conference, blank-padded
    h += "12-09-94";                // date
    h += "14:05";                   // time
    // The header holds just "BOB", so the record fills the field to 25 bytes with zeros. The two
    // fields below arrive at full width, padded with blanks, and pass through unchanged.
    h += "BOB" + Zeros(22);         // to
    h += "JOHN DOE" + Blanks(17);   // from
    h += "Re: Trains" + Blanks(15); // subject
    h += "SECRET" + Zeros(6);       // password
    h += "123" + Zeros(5);          // reference
    h += blockCount;                // block_count
    h += "\xE1";                    // active_flag
    h += conference;                // conference, low byte first
    h += "\x07\x02";                // logical_number
    h += " ";                       // net_tag
    return h;
}

struct BodyCase {
    const char* name;
    std::string text; // the message area
    // Each line end is the single byte 0xE3 here, and the last block is filled up with blanks.
    std::string body; // the body blocks written
    // The header block counts too, so a message without a body has "1     ".
    std::string blockCount;
};

class RecordImageTest : public ::testing::TestWithParam<BodyCase> {};

// The whole file is compared, so a stray byte between or after the parts fails as well. What
// follows the last line break is left out: "Hi\r\nBye" yields just "Hi", while "Hi\r\nBye\r\n"
// yields both lines.
TEST_P(RecordImageTest, IsTheHeaderAndTheLinesButTheLastFilledWithBlanks)
{
    const BodyCase& c = GetParam();
    OutboxProgram t;
    t.area.setText(c.text);

    ASSERT_TRUE(WriteToOutbox(t.program));

    EXPECT_EQ(t.outbox(), kFirstBlock + ExpectedHeader(c.blockCount) + c.body);
    EXPECT_EQ(t.prompter.asked().size(), 0u);
    EXPECT_EQ(t.area.text(), c.text); // the writer never changes the message area
    // The current header takes over the count written, and a blank net_tag.
    EXPECT_EQ(t.program.header.field(HeaderField::block_count), c.blockCount);
    EXPECT_EQ(t.program.header.field(HeaderField::net_tag), " ");
    // stoi stops at the blanks behind the digits, so "2     " reads as 2.
    EXPECT_EQ(t.program.header.block_count, std::stoi(c.blockCount));
}

// The count is the body length, with one byte per line end, rounded up to whole blocks, plus one
// for the header. 127 characters and their line end are exactly 128 bytes, so the count is 2 and
// no block of blanks is added. "Hi\xE3" and "Bye\xE3" are separate literals because a hex escape
// takes in the hex digits that follow it, and the B would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RecordImageTest,
    ::testing::Values(BodyCase { "HiBye", "Hi\r\nBye\r\n",
                                 "Hi\xE3"
                                 "Bye\xE3" +
                                     Blanks(121),
                                 "2     " },
                      BodyCase { "ExactlyOneBlock", std::string(127, 'x') + "\r\n",
                                 std::string(127, 'x') + "\xE3", "2     " },
                      BodyCase { "ExactlyTwoBlocks",
                                 std::string(127, 'a') + "\r\n" + std::string(127, 'b') + "\r\n",
                                 std::string(127, 'a') + "\xE3" + std::string(127, 'b') + "\xE3", "3     " },
                      BodyCase { "Empty", "", "", "1     " },
                      BodyCase { "OneEmptyLine", "\r\n", "\xE3" + Blanks(127), "2     " },
                      // 301 bytes: three body blocks, the last with 83 blanks.
                      BodyCase { "LongLineWhole", std::string(300, 'L') + "\r\n",
                                 std::string(300, 'L') + "\xE3" + Blanks(83), "4     " },
                      BodyCase { "NoFinalLineBreak", "Hi\r\nBye", "Hi\xE3" + Blanks(125), "2     " },
                      BodyCase { "BytesKept", std::string("\x01\x1B[1m\xB0", 6) + "\r\n",
                                 std::string("\x01\x1B[1m\xB0\xE3", 7) + Blanks(121), "2     " }),
    [](const auto& info) { return std::string(info.param.name); });

struct ConferenceCase {
    int32_t conference;
    std::string number;
    std::string bytes;
};

class ConferenceFieldsTest : public ::testing::TestWithParam<ConferenceCase> {};

// No text is set, so the record is a header alone and everything behind the first block can be
// compared with it in one step.
TEST_P(ConferenceFieldsTest, AreTheNumberAsUnsignedTextAndAsALittleEndianWord)
{
    const ConferenceCase& c = GetParam();
    OutboxProgram t;
    t.program.run.CurrentConference = c.conference;

    ASSERT_TRUE(WriteToOutbox(t.program));

    EXPECT_EQ(t.outbox().substr(kBlockSize), ExpectedHeader("1     ", c.number, c.bytes));
}

// 261 is 0x0105 and gives the bytes 05 01. 40000 is 0x9C40; as a signed 16-bit value that word
// would be -25536, which must not turn up in the text. The zero case needs its explicit length, or
// the string would be empty.
INSTANTIATE_TEST_SUITE_P(Numbers, ConferenceFieldsTest,
                         ::testing::Values(ConferenceCase { 0, "0      ", std::string("\x00\x00", 2) },
                                           ConferenceCase { 261, "261    ", "\x05\x01" },
                                           ConferenceCase { 32767, "32767  ", "\xFF\x7F" },
                                           // Boards read the text: above 32767 it is the number
                                           // the word holds, not a signed word's.
                                           ConferenceCase { 40000, "40000  ", "\x40\x9C" },
                                           ConferenceCase { 65535, "65535  ", "\xFF\xFF" }));

// Month, day and two-digit year keep their leading zeros, and the seconds are dropped, not
// rounded: 9:05:59 on 7 March 2003 gives "03-07-03" and "09:05".
TEST(WriteToOutbox, StampsTheDateAndTimeOfWriting)
{
    OutboxProgram t;
    t.clock.time = LocalTime { 2003, 3, 7, 9, 5, 59 };

    ASSERT_TRUE(WriteToOutbox(t.program));

    const std::string header = t.outbox().substr(kBlockSize, kBlockSize);
    EXPECT_EQ(header.substr(kDateOffset, kDateWidth), "03-07-03");
    EXPECT_EQ(header.substr(kTimeOffset, kTimeWidth), "09:05");
}

// Counting the first block as 0, the first record takes blocks 1 and 2 and the second takes blocks
// 3 to 5. 200 letters and a line end are 201 bytes, hence two body blocks and a count of 3.
TEST(WriteToOutbox, TwoSendsAreTwoConsecutiveRecords)
{
    OutboxProgram t;
    t.area.setText("Hi\r\nBye\r\n");
    ASSERT_TRUE(WriteToOutbox(t.program));
    t.area.setText(std::string(200, 'z') + "\r\n");
    ASSERT_TRUE(WriteToOutbox(t.program));

    const std::string file = t.outbox();
    ASSERT_EQ(file.size(), 128u + 2 * 128 + 3 * 128);
    const std::string first = file.substr(128, 128);
    const std::string second = file.substr(128 + 2 * 128, 128);
    EXPECT_EQ(ParseBlockCount(first), 2);
    EXPECT_EQ(ParseBlockCount(second), 3);
    // 384 + 3 * 128 = 768, the file size, so the second record ends exactly where the file does.
    EXPECT_TRUE(IsRecordAt(3, 128 + 2 * 128, static_cast<int64_t>(file.size())));
    EXPECT_EQ(file.substr(128 * 4, 201), std::string(200, 'z') + "\xE3");
}

TEST(WriteToOutbox, WritesABodyOverTheReadersOldLimitWithItsRealCount)
{
    OutboxProgram t;
    std::string text;
    // A line of 127 letters and its line end fill one block, so 199 lines and the header make 200
    // blocks. The letters cycle so that a misplaced block can be told from its neighbours.
    for (int i = 0; i < 199; ++i) {
        text += std::string(127, static_cast<char>('A' + i % 26)) + "\r\n";
    }
    t.area.setText(text);

    ASSERT_TRUE(WriteToOutbox(t.program));

    const std::string file = t.outbox();
    ASSERT_EQ(file.size(), 128u + 200 * 128);
    const std::string header = file.substr(128, 128);
    EXPECT_EQ(header.substr(kBlockCountOffset, kBlockCountWidth), "200   ");
    EXPECT_EQ(ParseBlockCount(header), 200);
    EXPECT_TRUE(IsRecordAt(200, 128, static_cast<int64_t>(file.size())));
    // The first block, the header and 198 lines lie before this one. Its letter comes from i =
    // 198: 198 % 26 is 16, and 'A' + 16 is 'Q'.
    EXPECT_EQ(file.substr(128 + 198 * 128 + 128, 128), std::string(127, 'Q') + "\xE3"); // line 199
}

TEST(WriteToOutbox, CreatesTheReplyFileWithItsFirstBlockOnce)
{
    OutboxProgram t;
    EXPECT_FALSE(fs::exists(t.work("MYBBS.MSG")));
    ASSERT_TRUE(WriteToOutbox(t.program));
    EXPECT_EQ(t.outbox().substr(0, 128), kFirstBlock);
    ASSERT_TRUE(WriteToOutbox(t.program));
    EXPECT_EQ(t.outbox().size(), 3u * 128); // one first block, two records of one block
    EXPECT_EQ(Names(t.work()), std::vector<std::string> { "MYBBS.MSG" });
}

// On a case-sensitive file system a plain lookup of MYBBS.MSG would miss this file and start a
// second one beside it, which the listing would show. A first block that does not name the board
// does not stop the append.
TEST(WriteToOutbox, AppendsToTheReplyFileWhateverTheCaseOfItsName)
{
    OutboxProgram t;
    WriteFile(t.work("mybbs.msg"), "OLD" + Blanks(125));

    ASSERT_TRUE(WriteToOutbox(t.program));

    EXPECT_EQ(Names(t.work()), std::vector<std::string> { "mybbs.msg" });
    EXPECT_EQ(ReadWholeFile(t.work("mybbs.msg")).size(), 256u);
}

// 130 bytes and a record of 256 make 386, which is not a multiple of 128. The result is still true
// because the record was written, so a caller must not take true to mean that no error was shown.
TEST(WriteToOutbox, ReportsAFileThatIsNotWholeBlocksAndKeepsTheRecord)
{
    OutboxProgram t;
    WriteFile(t.file("ohgodamn.wav"), "RIFF"); // the user's own sound
    const std::string damaged = kFirstBlock + "xx";
    WriteFile(t.work("MYBBS.MSG"), damaged);
    t.area.setText("Hi\r\n");

    EXPECT_TRUE(WriteToOutbox(t.program));

    EXPECT_EQ(t.sound.names(), std::vector<std::string> { "ohgodamn.wav" });
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "Error! Generated outbox file is not a valid size!");
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
    EXPECT_EQ(t.outbox(), damaged + ExpectedHeader("2     ") + "Hi\xE3" + Blanks(125));
}

// The part after the colon is the system's own text for a file that outgrows its size limit, begun
// in lower case.
const std::string kWriteFailed =
    "The message could not be written to the OUTBOX: file too large. It is still in the editor; nothing "
    "was lost.";

// The lines take 26 + 301 = 327 bytes, so the record needs 4 blocks, 512 bytes, and the limit
// leaves room for 100. Whatever part reached the file has to be gone again, or the next record
// would start off a block boundary.
TEST(WriteToOutbox, AFailedWriteLeavesTheFileAsItWasAndSaysSo)
{
    OutboxProgram t;
    const std::string before = kFirstBlock + ExpectedHeader("1     ");
    WriteFile(t.work("MYBBS.MSG"), before);
    const std::string text = "A reply that took an hour\r\n" + std::string(300, 'w') + "\r\n";
    t.area.setText(text);
    // A copy, because a successful write changes the header in place. After a failure the old
    // count and net_tag must still be there.
    const CurrentHeader header = t.program.header;

    // Starts as true, so the EXPECT_FALSE below can pass only through the value the call returned.
    bool written = true;
    {
        FileSizeLimit limit(before.size() + 100); // part of the record would fit
        ASSERT_TRUE(limit.ok());
        written = WriteToOutbox(t.program);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(t.outbox(), before);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { kWriteFailed });
    EXPECT_EQ(t.area.text(), text);
    EXPECT_EQ(t.program.header.fields, header.fields);
    EXPECT_EQ(t.program.header.block_count, header.block_count);
}

// The writer made the file itself here, so undoing the write means removing it, not cutting it
// back to its first block. That block takes 128 of the 200 bytes; the record needs 3 * 128 = 384.
TEST(WriteToOutbox, AReplyFileMadeForARecordThatFailedIsRemovedAgain)
{
    OutboxProgram t;
    t.area.setText(std::string(200, 'w') + "\r\n");

    bool written = true;
    {
        FileSizeLimit limit(200); // the first block fits, the record does not
        ASSERT_TRUE(limit.ok());
        written = WriteToOutbox(t.program);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(Names(t.work()), std::vector<std::string> {});
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { kWriteFailed });
}

// Without an id from a control file, the kept packet id takes its place: the part behind the
// comma, without the blanks around it. Its case is kept in both the file name and the first block.
TEST(WriteToOutbox, MakesTheNamesFromThePacketIdKeptWhenNoControlFileWasRead)
{
    OutboxProgram t;
    t.program.run.BoardId.reset();
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "00000, Benden ";
    EXPECT_TRUE(CanWriteReplies(t.program));
    EXPECT_EQ(WhyRepliesCannotBeWritten(t.program), "");

    ASSERT_TRUE(WriteToOutbox(t.program));

    EXPECT_EQ(Names(t.work()), std::vector<std::string> { "Benden.MSG" });
    EXPECT_EQ(ReadWholeFile(t.work("Benden.MSG")).substr(0, 128), "Benden" + Blanks(122));
}

struct RefusalCase {
    const char* name;
    std::string packetId;      // kept in PacketInfo
    // Empty leaves the board id unset, so the kept packet id decides.
    std::string controlFileId; // the packet id of the control file read in this run, if one was
    std::string message;
};

class RefusedTest : public ::testing::TestWithParam<RefusalCase> {};

/// Every file under `dir`, with its contents.
std::vector<std::pair<std::string, std::string>> Tree(const fs::path& dir)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories are listed with empty contents, so a newly made one shows up as a difference
        // too.
        files.emplace_back(entry.path().string(), entry.is_regular_file() ? ReadWholeFile(entry.path()) : "");
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The check, the reason and the write must agree: the text from WhyRepliesCannotBeWritten is the
// very one the prompter shows when the write is refused.
TEST_P(RefusedTest, WritesNothingAnywhereAndSaysWhy)
{
    const RefusalCase& c = GetParam();
    OutboxProgram t;
    t.program.run.BoardId.reset();
    if (!c.controlFileId.empty()) {
        t.program.run.BoardId = ReadBbsId(c.controlFileId);
    }
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = c.packetId;
    t.area.setText("Hi\r\n");
    const auto before = Tree(t.dir.path());

    EXPECT_FALSE(CanWriteReplies(t.program));
    EXPECT_EQ(WhyRepliesCannotBeWritten(t.program), c.message);
    EXPECT_FALSE(WriteToOutbox(t.program));

    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { c.message });
    EXPECT_EQ(Tree(t.dir.path()), before);
    EXPECT_EQ(test::ReplyFileNameOf(t.program.run), "");
}

const std::string kUnusable =
    "This packet's board id cannot be used as a file name, so replies cannot be written for it: ";

// In the last case the kept id GOOD would do, but the id from the control file goes first and is
// refused without falling back. It has 12 characters, one more than the name has room for.
INSTANTIATE_TEST_SUITE_P(
    Ids, RefusedTest,
    ::testing::Values(
        RefusalCase { "NoPacketEver", "", "", std::string(kNoBoardMessage) },
        RefusalCase { "NothingAfterTheComma", "00000,   ", "", std::string(kNoBoardMessage) },
        RefusalCase { "KeptIdWithAPath", "0,x/../../etc", "",
                      kUnusable + "the packet's board id holds characters other than letters, digits, \"-\", "
                                  "\"_\" and \".\"." },
        RefusalCase { "KeptIdOfADot", "0,..", "", kUnusable + "the packet's board id begins with \".\"." },
        RefusalCase { "ControlFileIdTooLongForTheReplyFileName", "0,GOOD", "0,ABCDEFGHIJKL",
                      kUnusable +
                          "the packet's board id ABCDEFGHIJKL has 12 characters, and a reply file name "
                          "<BBSID>.MSG has room for 11 (QWK board ids have at most 8)." }),
    [](const auto& info) { return std::string(info.param.name); });

// The first call makes the file with a block holding its name, 11 + 117 = 128 bytes. The second
// finds the same file under a lower-case name and adds just the record.
TEST(AppendMessageToDatabase, CreatesTheFolderWithItsNameBlockThenAppends)
{
    OutboxProgram t;
    t.area.setText("Hi\r\nBye\r\n");

    ASSERT_TRUE(AppendMessageToDatabase(t.program, "MY_STUFF.DB"));
    ASSERT_TRUE(AppendMessageToDatabase(t.program, "my_stuff.db")); // the same file

    const std::string record = ExpectedHeader("2     ") +
                               "Hi\xE3"
                               "Bye\xE3" +
                               Blanks(121);
    EXPECT_EQ(ReadWholeFile(t.file("MY_STUFF.DB")), "MY_STUFF.DB" + Blanks(117) + record + record);
    EXPECT_FALSE(fs::exists(t.file("my_stuff.db")));
}

TEST(AppendMessageToDatabase, RefusesANameThatIsNotAPlainFileName)
{
    OutboxProgram t;
    const auto before = Tree(t.dir.path());

    EXPECT_FALSE(AppendMessageToDatabase(t.program, "../X.DB"));

    EXPECT_EQ(Tree(t.dir.path()), before);
    EXPECT_EQ(
        t.prompter.messages(),
        std::vector<std::string> { "The message could not be written to ../X.DB: that is not a plain file "
                                   "name. It is still in the editor; nothing was lost." });
}

// Unlike WriteToOutbox and AppendMessageToDatabase, AppendRecord does not create a missing file,
// so its caller must have made it with its first block. The message gives the file's name without
// its directory.
TEST(AppendRecord, AppendsToAnyExistingFileAndFailsPlainlyOnAMissingOne)
{
    OutboxProgram t;
    WriteFile(t.file("ANY.DB"), "ANY" + Blanks(125));
    ASSERT_TRUE(AppendRecord(t.program, t.file("ANY.DB")));
    EXPECT_EQ(ReadWholeFile(t.file("ANY.DB")), "ANY" + Blanks(125) + ExpectedHeader("1     "));

    EXPECT_FALSE(AppendRecord(t.program, t.file("GONE.DB")));
    EXPECT_FALSE(fs::exists(t.file("GONE.DB")));
    EXPECT_EQ(
        t.prompter.messages(),
        std::vector<std::string> { "The message could not be written to GONE.DB: no such file or directory. "
                                   "It is still in the editor; nothing was lost." });
}

} // namespace
} // namespace iw
