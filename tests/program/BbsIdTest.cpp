#include "program/BbsId.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace iw::test {
namespace {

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
    for (std::string_view id : { "MYBBS", "my-bbs_2", "A.B", "A..B", "X", "ABCDEFGHIJK" }) {
        EXPECT_TRUE(IsPlainBbsId(id)) << id;
        EXPECT_EQ(BbsIdProblem(id), "") << id;
    }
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

} // namespace
} // namespace iw::test
