/*
 * Follows a packet id line such as "0,MYBBS" until it names the reply files of a board. BbsIdOf
 * cuts the id out of the line, BbsIdProblem and IsPlainBbsId judge it, and ReadBbsId joins both
 * steps into a BbsIdReading that carries an id or a message. CurrentBbsId then chooses between the
 * reading held for the run and the line kept in the settings. Messages are compared as whole
 * texts, so a change of wording has to be made here too.
 */
#include "program/BbsId.h"

#include "program/Program.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace iw::test {
namespace {

// The first comma alone divides the line, so "1,A,B" gives "A,B". A line without a comma is taken
// whole, and tabs are trimmed like spaces.
TEST(BbsIdOf, IsTheTextAfterTheFirstCommaWithoutSurroundingBlanks)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "0,MYBBS", "MYBBS" },
        { "0 ,Benden", "Benden" },
        { "00000, SPACED  ", "SPACED" },
        { "1,A,B", "A,B" },
        { "NOCOMMA", "NOCOMMA" },
        { "  Whole line ", "Whole line" },
        { "0,", "" },
        { "", "" },
        { "0,\tTAB\t", "TAB" },
    };
    for (const auto& [packetId, id] : cases) {
        EXPECT_EQ(BbsIdOf(packetId), id) << packetId;
    }
}

TEST(IsPlainBbsId, TakesPlainFileNamesWhoseReplyFileNameFitsTheSettingsField)
{
    // The last id has 11 characters, the longest accepted: with ".MSG" it makes 15. Dots inside an
    // id are accepted, even two together, since only a leading dot is refused.
    for (std::string_view id : { "MYBBS", "my-bbs_2", "A.B", "A..B", "X", "ABCDEFGHIJK" }) {
        EXPECT_TRUE(IsPlainBbsId(id)) << id;
        EXPECT_EQ(BbsIdProblem(id), "") << id;
    }
    // The leading dot is checked before the characters: "../../etc" also holds slashes, yet gets
    // the message about the dot. The id with a zero byte is given its length of 3, because a plain
    // literal would end at the zero and be the acceptable id "a".
    const std::pair<std::string_view, std::string_view> refused[] = {
        { "", "the packet gives no board id." },
        { "ABCDEFGHIJKL", "the packet's board id ABCDEFGHIJKL has 12 characters, and a reply file name "
                          "<BBSID>.MSG has room for 11 (QWK board ids have at most 8)." },
        { "ABCDEFGHIJKLMNOPQRST", "the packet's board id ABCDEFGHIJKLMNOPQRST has 20 characters, and a reply "
                                  "file name <BBSID>.MSG has room for 11 (QWK board ids have at most 8)." },
        { ".hidden", "the packet's board id begins with \".\"." },
        { "..", "the packet's board id begins with \".\"." },
        { "a/b",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { "../../etc", "the packet's board id begins with \".\"." },
        { "x/../../y",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { "a\\b",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { "my bbs",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { "caf\x82",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { std::string_view("a\0b", 3),
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
        { "c:x",
          "the packet's board id holds characters other than letters, digits, \"-\", \"_\" and \".\"." },
    };
    for (const auto& [id, reason] : refused) {
        EXPECT_FALSE(IsPlainBbsId(id)) << id;
        EXPECT_EQ(BbsIdProblem(id), reason) << id;
    }
}

TEST(ReadBbsId, GivesTheReplyNamesOfAUsableIdAndTheMessageForAnUnusableOne)
{
    const BbsIdReading board = ReadBbsId(" 0 , Benden ");
    // An ASSERT, not an EXPECT, because the next lines dereference the id.
    ASSERT_TRUE(board.usable());
    EXPECT_EQ(board.id->text(), "Benden");
    EXPECT_EQ(board.id->ReplyFileName(), "Benden.MSG");
    EXPECT_EQ(board.id->ReplyPacketName(), "Benden.REP");
    EXPECT_EQ(board.problem, "");

    const std::string unusable = std::string(kUnusableBoardIdMessage) + ": ";
    // The messages are std::string here because they are joined at run time; views of them would
    // dangle. The last line has 10 + 1 + 10 = 21 characters, so keeping 20 would turn the id into
    // "ABCDEFGHI", which looks just as valid.
    const std::pair<std::string_view, std::string> refused[] = {
        { "0,", unusable + "the packet gives no board id." },
        { "0,a/b", unusable + BbsIdProblem("a/b") },
        { "0,ABCDEFGHIJKL", unusable + BbsIdProblem("ABCDEFGHIJKL") },
        // The id would be other when read from the 20 characters kept of the line.
        { "1234567890,ABCDEFGHIJ", unusable +
                                       "the packet id line is longer than the 20 characters that are kept "
                                       "of it, which would cut the board id." },
    };
    for (const auto& [packetId, problem] : refused) {
        const BbsIdReading reading = ReadBbsId(packetId);
        EXPECT_FALSE(reading.usable()) << packetId;
        EXPECT_EQ(reading.problem, problem) << packetId;
    }
    // Blanks after the id, beyond the 20 characters kept, change nothing.
    EXPECT_TRUE(ReadBbsId("0,MYBBS" + std::string(30, ' ')).usable());
}

TEST(CurrentBbsId, IsTheControlFilesElseTheKeptPacketIdsElseNone)
{
    TestProgram t;
    EXPECT_EQ(CurrentBbsId(t.program).problem, kNoBoardMessage);
    // The settings hold the raw packet id line, not the id, so it has to be parsed before it can
    // name a file.
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,KEPT";
    EXPECT_EQ(CurrentBbsId(t.program).id->ReplyFileName(), "KEPT.MSG");
    t.program.run.BoardId = ReadBbsId("0,READ");
    EXPECT_EQ(CurrentBbsId(t.program).id->ReplyFileName(), "READ.MSG");
    // "0,KEPT" is still in the settings and would be usable. Falling back to it would name the
    // replies after a different board than the one just read.
    t.program.run.BoardId = ReadBbsId("0,../x"); // the control file's refusal stands
    EXPECT_FALSE(CurrentBbsId(t.program).usable());
}

} // namespace
} // namespace iw::test
