// The side files of current boards read from byte images: the INI form of HEADERS.DAT and
// VOTING.DAT, the keys of a message's section, the QWKE lines and TOREADER.EXT, and the index a
// load builds from them.

#include "store/HeadersDat.h"
#include "store/IniSections.h"
#include "store/PacketExtras.h"
#include "store/Qwke.h"
#include "store/VotingDat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace iw {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(std::string_view body)
{
    Entries entries;
    ForEachIniEntry(body, [&](std::string_view k, std::string_view v) { entries.emplace_back(k, v); });
    return entries;
}

std::vector<std::string> SectionNames(std::string_view text)
{
    std::vector<std::string> names;
    IniSectionReader reader(text);
    while (const auto section = reader.next()) {
        names.emplace_back(section->name);
    }
    return names;
}

TEST(IniSections, BothFormsFoldedLinesAndRepeatedKeys)
{
    const std::string body = "To: Alexander Maximilian Longname-Smithson\r\n"
                             "subject = A subject: with a colon\n"
                             "Organization: The Very\n"
                             "  Long Organisation\n"
                             "\tof Boards\n"
                             "WhenExported:  20260101120000-0500 40\n"
                             "WhenExported = 20260101130000+0000 0\n"
                             "; a comment\n"
                             "not an entry line\n"
                             ": no key\n"
                             "Empty:\n";
    const Entries expected {
        { "To", "Alexander Maximilian Longname-Smithson" },
        { "subject", "A subject: with a colon" },
        { "Organization", "The Very Long Organisation of Boards" },
        { "WhenExported", "20260101120000-0500 40" },
        { "WhenExported", "20260101130000+0000 0" },
        { "Empty", "" },
    };
    EXPECT_EQ(EntriesOf(body), expected);
}

TEST(IniSections, ValuesAreCutAtTheirLimitFoldedOrNot)
{
    const std::string long1(2000, 'a');
    const Entries plain = EntriesOf("Subject: " + long1 + "\n");
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_EQ(plain[0].second.size(), kIniValueLimit);
    const Entries folded =
        EntriesOf("Subject: " + std::string(1000, 'b') + "\n " + std::string(1000, 'c') + "\n");
    ASSERT_EQ(folded.size(), 1U);
    EXPECT_EQ(folded[0].second.size(), kIniValueLimit);
    EXPECT_EQ(folded[0].second.substr(1000, 2), " c");
}

TEST(IniSections, SectionsAreFoundOnlyAtTheStartOfALine)
{
    const std::string text = "junk before\n[80]\nSubject: a\n  [not a section]\n[1a00]\r\n[ 2b00 ]\nKey: v";
    EXPECT_EQ(SectionNames(text), (std::vector<std::string> { "80", "1a00", "2b00" }));
    IniSectionReader reader(text);
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(EntriesOf(first->body), (Entries { { "Subject", "a [not a section]" } }));
}

TEST(IniSections, HexOffsets)
{
    const std::pair<std::string_view, std::optional<int64_t>> cases[] = {
        { "80", 128 },
        { "1A00", 0x1a00 },
        { "0080", 128 },
        { "", std::nullopt },
        { "80h", std::nullopt },
        { "poll:1", std::nullopt },
        { "ffffffffffffffffff", std::nullopt },
    };
    for (const auto& [name, value] : cases) {
        EXPECT_EQ(ParseHexOffset(name), value) << name;
    }
    EXPECT_EQ(HexOffsetName(128), "80");
    EXPECT_EQ(HexOffsetName(0x1a00), "1a00");
}

TEST(HeadersDat, HonouredKeysFillTheirFieldsTheRestIsKeptInOrder)
{
    const MessageExtras extras = ParseHeaderSection("To: Alexander Maximilian Longname-Smithson\n"
                                                    "Sender: Bartholomew Q. Very-Long-Surname\n"
                                                    "Subject: A subject much longer than twenty-five\n"
                                                    "Message-ID: <1234.dove-net@vert.synchro.net>\n"
                                                    "In-Reply-To: <1200.dove-net@vert.synchro.net>\n"
                                                    "WhenWritten: 20260102030405-0500 40ec\n"
                                                    "utf8 = true\n"
                                                    "Format: flowed\n"
                                                    "Conference: 2001\n"
                                                    "Organization: Vertrauen\n"
                                                    "Editor: SlyEdit 1.88\n"
                                                    "WhenExported: 20260102030500-0500 40ec\n"
                                                    "ExportedFrom: VERT dove-net 1234\n"
                                                    "WhenExported: 20260102031000+0000 0\n"
                                                    "To: second to is kept aside\n"
                                                    "DKIM-Signature: v=1; a=rsa-sha256\n");
    EXPECT_EQ(extras.ToFull, "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(extras.FromFull, "Bartholomew Q. Very-Long-Surname");
    EXPECT_EQ(extras.SubjectFull, "A subject much longer than twenty-five");
    EXPECT_EQ(extras.MessageId, "<1234.dove-net@vert.synchro.net>");
    EXPECT_EQ(extras.InReplyTo, "<1200.dove-net@vert.synchro.net>");
    EXPECT_EQ(extras.WhenWritten, "20260102030405-0500 40ec");
    EXPECT_TRUE(extras.Utf8);
    EXPECT_EQ(extras.Format, "flowed");
    EXPECT_EQ(extras.Conference, "2001");
    EXPECT_EQ(extras.Organization, "Vertrauen");
    EXPECT_EQ(extras.Editor, "SlyEdit 1.88");
    const Entries others {
        { "WhenExported", "20260102030500-0500 40ec" }, { "ExportedFrom", "VERT dove-net 1234" },
        { "WhenExported", "20260102031000+0000 0" },    { "To", "second to is kept aside" },
        { "DKIM-Signature", "v=1; a=rsa-sha256" },
    };
    EXPECT_EQ(extras.OtherHeaders, others);
}

TEST(HeadersDat, WhenWritten)
{
    const auto t = ParseWhenWritten("20260102030405-0530 40ec");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2026);
    EXPECT_EQ(t->month, 1);
    EXPECT_EQ(t->day, 2);
    EXPECT_EQ(t->hour, 3);
    EXPECT_EQ(t->minute, 4);
    EXPECT_EQ(t->second, 5);
    EXPECT_TRUE(t->hasZone);
    EXPECT_EQ(t->zoneMinutes, -330);
    const auto bare = ParseWhenWritten("20260102030405");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->hasZone);
    for (std::string_view bad :
         { "", "2026010203040", "20261302030405+0000", "2026010203x405", "garbage here!!" }) {
        EXPECT_FALSE(ParseWhenWritten(bad)) << bad;
    }
}

TEST(VotingDat, PollsVotesAndClosingsWithTheirRecords)
{
    const std::vector<VotingItem> items = ParseVotingDat("[80]\n"
                                                         "[poll:<p1@bbs>]\n"
                                                         "Subject: Best editor?\n"
                                                         "Comment0: Pick up to two\n"
                                                         "PollAnswer0: vi\n"
                                                         "PollAnswer1: emacs\n"
                                                         "PollAnswer2: edit.com\n"
                                                         "Sender: Sysop\n"
                                                         "[100]\n"
                                                         "[vote:<v1@bbs>]\n"
                                                         "In-Reply-To: <p1@bbs>\n"
                                                         "Votes = 0x5\n"
                                                         "[vote:<orphan@bbs>]\n" // no record before it
                                                         "Votes = 0x1\n"
                                                         "[180]\n"
                                                         "[close:<c1@bbs>]\n"
                                                         "In-Reply-To: <p1@bbs>\n");
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].kind, VotingKind::poll);
    EXPECT_EQ(items[0].offset, 0x80);
    EXPECT_EQ(items[0].id, "<p1@bbs>");
    EXPECT_EQ(items[0].subject, "Best editor?");
    EXPECT_EQ(items[0].answers, (std::vector<std::string> { "vi", "emacs", "edit.com" }));
    EXPECT_EQ(items[0].comments, (std::vector<std::string> { "Pick up to two" }));
    EXPECT_EQ(items[1].kind, VotingKind::vote);
    EXPECT_EQ(items[1].offset, 0x100);
    EXPECT_EQ(items[1].ballot, 5U);
    EXPECT_EQ(items[1].inReplyTo, "<p1@bbs>");
    EXPECT_EQ(items[2].kind, VotingKind::close);
    EXPECT_EQ(items[2].offset, 0x180);
}

TEST(Qwke, FieldLinesAtTheTopAreTakenUpToTheBlankLine)
{
    const char e = static_cast<char>(0xE3);
    const std::string body = std::string("To: Alexander Maximilian Longname-Smithson") + e +
                             "subject: A subject much longer than twenty-five  " + e + e + "Hello there" + e;
    const QwkeLines q = TakeQwkeLines(body, false);
    EXPECT_EQ(q.to, "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(q.subject, "A subject much longer than twenty-five");
    EXPECT_EQ(q.from, "");
    EXPECT_EQ(body.substr(q.bodyStart), std::string("Hello there") + e);

    const QwkeLines utf8 = TakeQwkeLines("From: Jürgen Überlang-Straßenbahn\n\nText\n", true);
    EXPECT_EQ(utf8.from, "Jürgen Überlang-Straßenbahn");
    EXPECT_EQ(utf8.bodyStart, std::string_view("From: Jürgen Überlang-Straßenbahn\n\n").size());
}

TEST(Qwke, ABodyThatOnlyLooksLikeQwkeIsLeftWhole)
{
    const char e = static_cast<char>(0xE3);
    const std::string cases[] = {
        std::string("To: Bob") + e + "and this is the letter itself" + e, // no blank line after
        std::string("Hello") + e + "To: Bob" + e + e,                     // not at the top
        std::string(1, e) + "To: Bob" + e + e,                            // a blank first line
        "",
    };
    for (const std::string& body : cases) {
        const QwkeLines q = TakeQwkeLines(body, false);
        EXPECT_EQ(q.bodyStart, 0U);
        EXPECT_EQ(q.to, "");
    }
}

TEST(Qwke, ToReaderAliasAndAreas)
{
    const ToReader r =
        ParseToReader("ALIAS Dark Wanderer\r\nAREA 0 aPw\r\narea 2001 pXFRQI\nAREA x a\nJUNK\n");
    EXPECT_EQ(r.alias, "Dark Wanderer");
    ASSERT_EQ(r.areas.size(), 2U);
    EXPECT_EQ(r.flagsOf(0), "aPw");
    EXPECT_EQ(r.flagsOf(2001), "pXFRQI");
    EXPECT_EQ(r.flagsOf(5), "");
}

TEST(ExtrasIndex, VotesAreCountedIntoTheirTargetsAndHiddenAVoteForAMissingOneIsNot)
{
    const std::string headers = "[80]\nMessage-ID: <m1@bbs>\nSubject: Short\n"
                                "[180]\nMessage-ID: <m2@bbs>\nIn-Reply-To: <m1@bbs>\n"
                                "To: Alexander Maximilian Longname-Smithson\nUtf8: yes\n"
                                "[bad section\nSubject: lost\n"
                                "[zz]\nSubject: not an offset\n";
    const std::string voting = "[200]\n[poll:<p1@bbs>]\nSubject: Q?\nPollAnswer0: A\nPollAnswer1: B\n"
                               "[280]\n[vote:<v1@bbs>]\nIn-Reply-To: <p1@bbs>\nVotes: 0x2\n"
                               "[300]\n[vote:<v2@bbs>]\nIn-Reply-To: <p1@bbs>\nVotes: 0x3\n"
                               "[380]\n[vote:<v3@bbs>]\nIn-Reply-To: <m1@bbs>\nUpVote: true\n"
                               "[400]\n[vote:<v4@bbs>]\nIn-Reply-To: <gone@bbs>\nDownVote: true\n";
    const ExtrasBuild build = BuildExtrasIndex(headers, voting, "HEADERS.DAT");
    const ExtrasIndex& index = build.index;
    ASSERT_EQ(index.entries.size(), 7U);
    ASSERT_NE(index.find(0x80), nullptr);
    EXPECT_EQ(index.find(0x80)->upVotes, 1);
    EXPECT_EQ(index.find(0x180)->replyTo, index.find(0x80)->id);
    EXPECT_TRUE(index.find(0x180)->utf8);
    EXPECT_FALSE(index.find(0x200)->hidden);
    EXPECT_TRUE(index.find(0x280)->hidden);
    EXPECT_TRUE(index.find(0x300)->hidden);
    EXPECT_TRUE(index.find(0x380)->hidden);
    EXPECT_FALSE(index.find(0x400)->hidden) << "a vote for a missing message stays a message";
    const MessageExtras& poll = index.votingExtras[static_cast<size_t>(index.find(0x200)->voting)];
    EXPECT_EQ(poll.Kind, MessageKind::poll);
    EXPECT_EQ(poll.PollCounts, (std::vector<int32_t> { 1, 2 }));
    ASSERT_EQ(build.longFields.size(), 1U);
    EXPECT_EQ(build.longFields[0].offset, 0x180);
    EXPECT_EQ(build.longFields[0].values[0], "Alexander Maximilian Longname-Smithson");
}

TEST(ExtrasIndex, ARepeatedSectionCountsAsTheLastOfItsOffsetForItsLongFieldsToo)
{
    const std::string longName(40, 'n');
    const ExtrasBuild build =
        BuildExtrasIndex("[80]\nTo: " + longName + "\n[100]\nTo: x\n[80]\nTo: " + longName + "2\n", "");
    ASSERT_EQ(build.index.entries.size(), 2U);
    ASSERT_EQ(build.longFields.size(), 1U);
    EXPECT_EQ(build.longFields[0].values[0], longName + "2");
}

TEST(ExtrasIndex, PollText)
{
    MessageExtras poll;
    poll.Kind = MessageKind::poll;
    poll.SubjectFull = "Best editor?";
    poll.PollAnswers = { "vi", "emacs" };
    poll.PollCounts = { 3, 1 };
    const char e = static_cast<char>(0xE3);
    EXPECT_EQ(VotingText(poll), std::string("Poll: Best editor?") + e + e + "1. vi  (3 votes)" + e +
                                    "2. emacs  (1 vote)" + e + e + "Votes in this packet: 4" + e);
    MessageExtras plain;
    EXPECT_EQ(VotingText(plain), "");
}

TEST(ExtrasIndex, SectionsFollowTheirRecordsWhenOneIsRemoved)
{
    const std::string headers = "[80]\nSubject: a\n[100]\nSubject: b\n[200]\nSubject: c\n";
    EXPECT_EQ(RekeySections(headers, 0x100, 0x100), "[80]\nSubject: a\n[100]\nSubject: c\n");
    const std::string voting =
        "[80]\n[poll:<p>]\nSubject: q\n[100]\n[vote:<v>]\nIn-Reply-To: <p>\n[180]\n[vote:<w>]\n";
    EXPECT_EQ(RekeySections(voting, 0x80, 0x80), "[80]\n[vote:<v>]\nIn-Reply-To: <p>\n[100]\n[vote:<w>]\n");
    EXPECT_EQ(RekeySections(headers, 0x1000, 0x80), headers)
        << "a record after every section changes nothing";
}

} // namespace
} // namespace iw
