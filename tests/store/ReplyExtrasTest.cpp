/*
 * Checks the side file that keeps what a reply's 128-byte header has no room for, such as long
 * names, and the extension files made from it for a reply packet. WithRecordExtras stores the
 * extras of one record in a section named by the record's offset in hexadecimal, together with a
 * fingerprint of its bytes. BuildRepExtensionFiles goes through the records of the reply and gives
 * each the extras that belong to it, by its bytes and not by its place alone. ParseIniSections and
 * FormatIniSections read and write the section text.
 */
#include "store/ReplyExtras.h"

#include "store/IniSections.h"
#include "store/QwkRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace iw {
namespace {

/// A record of one block and `bodyBlocks` body blocks whose header says so, in conference
/// `number`, the rest of its bytes `fill`.
std::string Record(char fill, int bodyBlocks, std::string_view number = "7      ")
{
    std::string record(kBlockSize * static_cast<size_t>(1 + bodyBlocks), fill);
    // The conference of a record without extras is read from this text, which is how the plain
    // record below gets Conference: 12; its two binary conference bytes hold nothing but the fill.
    record.replace(kNumberOffset, kNumberWidth, number);
    std::string count = std::to_string(1 + bodyBlocks);
    count.resize(kBlockCountWidth, ' ');
    record.replace(kBlockCountOffset, kBlockCountWidth, count);
    return record;
}

const std::string kFirstBlock = "MYBBS" + std::string(123, ' ');

ReplyExtras Long(std::string to, std::string subject)
{
    ReplyExtras extras;
    extras.ToFull = std::move(to);
    extras.SubjectFull = std::move(subject);
    extras.WhenWritten = "20261224183005-0500 212c";
    return extras;
}

TEST(RecordFingerprint, IsTheFnv1aOfTheBytes)
{
    // The published 64-bit FNV-1a values of "" and "a".
    EXPECT_EQ(RecordFingerprint(""), "cbf29ce484222325");
    EXPECT_EQ(RecordFingerprint("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(MessageIdFor("a", 7, "MyBBS"), "<af63dc4c8601ec8c.7@mybbs>");
}

TEST(WhenWrittenText, GivesTheLocalTimeItsOffsetAndTheBoardsZoneCode)
{
    // Offsets are in minutes east of UTC, and the time of day is written as given, not shifted by
    // them. The code at the end holds the minutes without their sign, plus 0x1000 for east or
    // 0x2000 for west: 330 is 0x14a and gives 114a, -300 gives 0x2000 + 0x12c = 212c.
    const struct {
        int offset;
        std::string_view text;
    } cases[] = {
        { 0, "20261224183005+0000 0000" },    { 60, "20261224183005+0100 103c" },
        { 330, "20261224183005+0530 114a" },  { -300, "20261224183005-0500 212c" },
        { -570, "20261224183005-0930 223a" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WhenWrittenText(2026, 12, 24, 18, 30, 5, c.offset), c.text) << c.offset;
    }
}

TEST(IniSections, ReadsBothKeyFormsFoldedLinesAndSkipsJunk)
{
    // The key before the first section and the line without a separator are dropped. An indented
    // line continues the value above it, joined by one blank. A key ends at its first separator,
    // so the colon inside <a:b@c> stays in the value.
    const std::vector<IniSection> sections =
        ParseIniSections("stray: before any section\r\n[80]\r\nTo: A Very Long Name\r\n  Continued\r\n"
                         "subject = Re: Trains\nno separator here\n\n[ 200 ]\nIn-Reply-To: <a:b@c>\n");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "80");
    ASSERT_NE(sections[0].find("TO"), nullptr);
    EXPECT_EQ(*sections[0].find("To"), "A Very Long Name Continued");
    EXPECT_EQ(*sections[0].find("Subject"), "Re: Trains");
    EXPECT_EQ(sections[0].keys.size(), 2u);
    EXPECT_EQ(sections[1].name, "200");
    EXPECT_EQ(*sections[1].find("In-Reply-To"), "<a:b@c>");
    EXPECT_EQ(sections[1].find("To"), nullptr);
}

TEST(IniSections, AWrittenValueNeverStartsALine)
{
    IniSection section { "80", {} };
    // Both the CR and the LF become a blank, which gives the two blanks in the result; left in,
    // they would make [lines] read as a new section.
    section.add("Subject", "two\r\n[lines]");
    EXPECT_EQ(FormatIniSections({ section }), "[80]\nSubject: two  [lines]\n\n");
}

TEST(BuildRepExtensionFiles, WithoutASideFileThePacketGetsNone)
{
    const std::string reply = kFirstBlock + Record('a', 1);
    // With false the record is still counted but gets no section; with true even a useless side
    // file, as in ADamagedSideFileLendsNothing, gives each record one.
    const RepExtensionFiles files = BuildRepExtensionFiles(reply, "", false);
    EXPECT_EQ(files.headersDat, "");
    EXPECT_EQ(files.votingDat, "");
    EXPECT_EQ(files.records, 1);
}

TEST(BuildRepExtensionFiles, EveryRecordGetsItsSectionAndAVoteItsItem)
{
    const std::string first = Record('a', 1);
    const std::string vote = Record('v', 0);
    const std::string plain = Record('p', 2, "12     "); // written before the side file was kept
    const std::string reply = kFirstBlock + first + vote + plain;

    // The offsets follow from the sizes: the first record starts at 0x80 and takes two blocks, so
    // the vote lies at 0x80 + 0x100 = 0x180, and its single block puts the plain record at 0x200.
    std::string side = WithRecordExtras("", 0x80, first, "<id1>", 7, [] {
        ReplyExtras e = Long("A Name Longer Than Twenty-Five", "A Subject Longer Than Twenty-Five");
        e.InReplyTo = "<100.7@mybbs>";
        return e;
    }());
    side = WithRecordExtras(side, 0x180, vote, "<id2>", 7, [] {
        ReplyExtras e = Long("", "");
        e.InReplyTo = "<102.7@mybbs>";
        e.Vote = VoteKind::ballot;
        e.Votes = 5;
        e.Sender = "FRED BLOGGS";
        return e;
    }());

    const RepExtensionFiles files = BuildRepExtensionFiles(reply, side, true);
    EXPECT_EQ(files.records, 3);
    EXPECT_EQ(files.withoutExtras, 1);
    EXPECT_EQ(files.headersDat, "[80]\n"
                                "Conference: 7\n"
                                "WhenWritten: 20261224183005-0500 212c\n"
                                "To: A Name Longer Than Twenty-Five\n"
                                "Subject: A Subject Longer Than Twenty-Five\n"
                                "Message-ID: <id1>\n"
                                "In-Reply-To: <100.7@mybbs>\n"
                                "\n"
                                "[180]\n"
                                "Conference: 7\n"
                                "WhenWritten: 20261224183005-0500 212c\n"
                                "\n"
                                "[200]\n"
                                "Conference: 12\n"
                                "\n");
    // The item follows an empty section named by the record's offset, which ties the two together.
    // The vote's message ID stands in the item's name and not in headersDat, and Votes is written
    // in hexadecimal.
    EXPECT_EQ(files.votingDat, "[180]\n"
                               "\n"
                               "[vote:<id2>]\n"
                               "In-Reply-To: <102.7@mybbs>\n"
                               "Votes: 0x5\n"
                               "Sender: FRED BLOGGS\n"
                               "Conference: 7\n"
                               "WhenWritten: 20261224183005-0500 212c\n"
                               "\n");
}

TEST(BuildRepExtensionFiles, ARecordMovedByADeletionKeepsItsExtrasAndAStrangerGetsNone)
{
    const std::string deleted = Record('d', 1);
    const std::string kept = Record('k', 1);
    std::string side = WithRecordExtras("", 0x80, deleted, "<gone>", 7, Long("Gone Long Name", "Gone"));
    // Both records have the same size and header fields and differ only in their fill, so the
    // fingerprint is what tells them apart.
    side = WithRecordExtras(side, 0x180, kept, "<kept>", 7, Long("Kept Long Name", "Kept"));

    // The first record was deleted: the second now lies at 0x80, where the side file has the
    // deleted one's section.
    const RepExtensionFiles moved = BuildRepExtensionFiles(kFirstBlock + kept, side, true);
    EXPECT_EQ(moved.withoutExtras, 0);
    EXPECT_NE(
        moved.headersDat.find("[80]\nConference: 7\nWhenWritten: 20261224183005-0500 212c\nTo: Kept Long "
                              "Name\n"),
        std::string::npos)
        << moved.headersDat;
    EXPECT_EQ(moved.headersDat.find("Gone"), std::string::npos);

    // A record the side file knows nothing of (the same place, other bytes) gets no names.
    const RepExtensionFiles stranger = BuildRepExtensionFiles(kFirstBlock + Record('s', 1), side, true);
    EXPECT_EQ(stranger.withoutExtras, 1);
    EXPECT_EQ(stranger.headersDat, "[80]\nConference: 7\n\n");
}

TEST(BuildRepExtensionFiles, ADamagedSideFileLendsNothing)
{
    const std::string reply = kFirstBlock + Record('a', 1);
    const RepExtensionFiles files =
        BuildRepExtensionFiles(reply, std::string("\0\x01garbage[\n=:", 12), true);
    EXPECT_EQ(files.withoutExtras, 1);
    EXPECT_EQ(files.headersDat, "[80]\nConference: 7\n\n");
    EXPECT_EQ(files.votingDat, "");
}

TEST(WithRecordExtras, ReplacesTheSectionOfTheSameOffsetAndKeepsTheOthersInOrder)
{
    // The later offset is added first, so the order checked below is not that of adding. It is not
    // the order of the names as text either, where "180" would come before "80": sections are
    // sorted by the offset as a number.
    std::string side = WithRecordExtras("", 0x180, Record('b', 1), "<b>", 7, Long("B", "B"));
    side = WithRecordExtras(side, 0x80, Record('a', 1), "<a>", 7, Long("A", "A"));
    side = WithRecordExtras(side, 0x180, Record('c', 1), "<c>", 7, Long("C", "C"));
    const std::vector<IniSection> sections = ParseIniSections(side);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "80");
    EXPECT_EQ(sections[1].name, "180");
    EXPECT_EQ(*sections[1].find("Message-ID"), "<c>");
    EXPECT_EQ(*sections[1].find("Record"), RecordFingerprint(Record('c', 1)));
}

} // namespace
} // namespace iw
