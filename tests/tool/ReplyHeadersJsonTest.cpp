/*
 * Checks that the JSON line of each record in a reply packet gains the long names, subjects and
 * ids kept in HEADERS.DAT and VOTING.DAT. One test zips a message and a vote into a packet, runs
 * the tool's list command on it and reads the printed lines. The other builds ReplyHeadersJson
 * straight from section texts and calls extend, to pin down the character sets. In both, a section
 * is tied to its record by name: the record's byte offset in the message file, in hexadecimal.
 */
#include "tool/ReplyHeadersJson.h"

#include "platform/archive/WriteZip.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "tool/InkwagonTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace iw {
namespace {

std::string Vote()
{
    // Only the header block is kept, so the block count must say 1, padded with blanks to the
    // width of its field.
    std::string block = test::MakeRecord(test::RecordParts {}).substr(0, kBlockSize);
    block[0] = 'V';
    block.replace(kBlockCountOffset, kBlockCountWidth, "1     ");
    return block;
}

TEST(ReplyHeadersJson, ListOnAReplyPacketShowsItsLongFieldsAndIds)
{
    test::TempDir dir;
    test::RecordParts parts;
    parts.subject = "Timetables of the narrow-";
    parts.lines = { "Hi" };
    const std::string reply = std::string("MYBBS") + std::string(123, ' ') + test::MakeRecord(parts) + Vote();
    // The vote is the last block, so its offset is the size of the file less one block. With a
    // message of two blocks that is 384, and the section is named 180.
    const size_t vote = 128 + (reply.size() - 128 - kBlockSize);
    char voteName[16];
    std::snprintf(voteName, sizeof voteName, "%zx", vote);
    // As a board's reader takes them: "Key: value" and "key = value", a folded line.
    test::WriteFile(dir.path() / "MYBBS.MSG", reply);
    test::WriteFile(dir.path() / "HEADERS.DAT",
                    "[80]\r\nTo: Alexandra Featherstonehaugh-Smith\r\nSubject: Timetables of the narrow-\r\n"
                    " gauge railways\r\nmessage-id = <abc.7@mybbs>\r\nIn-Reply-To: <100.7@mybbs>\r\n"
                    "WhenWritten: 20261224183005-0500 212c\r\n\r\n[" +
                        std::string(voteName) + "]\r\nConference: 7\r\n");
    test::WriteFile(dir.path() / "VOTING.DAT", "[" + std::string(voteName) +
                                                   "]\n\n[vote:<v.7@mybbs>]\nIn-Reply-To: <102.7@mybbs>\n"
                                                   "Votes: 0x5\nSender: FRED BLOGGS\n");
    const ZipMember members[] = { { "MYBBS.MSG", dir.path() / "MYBBS.MSG" },
                                  { "HEADERS.DAT", dir.path() / "HEADERS.DAT" },
                                  { "VOTING.DAT", dir.path() / "VOTING.DAT" } };
    ASSERT_TRUE(WriteZip(dir.path() / "MYBBS.REP", members).ok);

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunInkwagonTool({ "list", (dir.path() / "MYBBS.REP").string() }, out, err), kToolDone)
        << err.str();
    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("\"subject\": \"Timetables of the narrow-\""), std::string::npos) << first;
    EXPECT_NE(
        first.find(", \"to_full\": \"Alexandra Featherstonehaugh-Smith\", \"subject_full\": \"Timetables "
                   "of the narrow- gauge railways\", \"message_id\": \"<abc.7@mybbs>\", \"in_reply_to\": "
                   "\"<100.7@mybbs>\", \"utf8\": false, \"when_written\": \"20261224183005-0500 212c\"}"),
        std::string::npos)
        << first;
    // The vote's id comes from the name of its section in VOTING.DAT, and its utf8 flag from
    // having a section in HEADERS.DAT.
    EXPECT_NE(second.find(", \"utf8\": false, \"kind\": \"vote\", \"message_id\": \"<v.7@mybbs>\", "
                          "\"in_reply_to\": \"<102.7@mybbs>\", \"sender\": \"FRED BLOGGS\"}"),
              std::string::npos)
        << second;
}

TEST(ReplyHeadersJson, TextsOfASectionWithoutUtf8AreCodePage437)
{
    const ReplyHeadersJson plain("[80]\nTo: J\x81rgen\n", "");
    // 0x81 is ü in code page 437, and C3 BC in UTF-8. The new fields go in before the closing
    // brace, each after a comma, which is why an empty object starts with a comma here.
    EXPECT_EQ(plain.extend("{}", 128), "{, \"to_full\": \"J\xC3\xBCrgen\", \"utf8\": false}");
    const ReplyHeadersJson utf8("[80]\nTo: J\xC3\xBCrgen\nUtf8: true\n", "");
    EXPECT_EQ(utf8.extend("{\"offset\": 128}", 128),
              "{\"offset\": 128, \"to_full\": \"J\xC3\xBCrgen\", \"utf8\": true}");
    // No section is named 100, the hexadecimal of 256, so the object comes back unchanged.
    EXPECT_EQ(utf8.extend("{\"offset\": 256}", 256), "{\"offset\": 256}");
    // Bytes that are no UTF-8 in a UTF-8 section, or in an id, are read as code page 437: the
    // line stays JSON.
    const ReplyHeadersJson broken("[80]\nTo: J\x81rgen\nMessage-ID: <\xFF@x>\nUtf8: true\n", "");
    EXPECT_EQ(broken.extend("{}", 128),
              "{, \"to_full\": \"J\xC3\xBCrgen\", \"message_id\": \"<\xC2\xA0@x>\", \"utf8\": true}");
}

} // namespace
} // namespace iw
