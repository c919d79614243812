// The side files of current boards read from byte images: the INI form of HEADERS.DAT and
// VOTING.DAT, the keys of a message's section, the QWKE lines and TOREADER.EXT, and the index a
// load builds from them.

#include "store/HeadersDat.h"
#include "store/IniSections.h"
#include "store/PacketExtras.h"
#include "store/Qwke.h"
#include "store/VotingDat.h"
#include "support/QwkFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace iw {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies keys and values into strings of their own, in the order of the text and with repeats
// kept, so the result does not depend on the body staying alive.
Entries EntriesOf(std::string_view body)
{
    Entries entries;
    ForEachIniEntry(body, [&](std::string_view k, std::string_view v) { entries.emplace_back(k, v); });
    return entries;
}

// Drains the reader until next() returns no section, and keeps the names alone.
std::vector<std::string> SectionNames(std::string_view text)
{
    std::vector<std::string> names;
    IniSectionReader reader(text);
    while (const auto section = reader.next()) {
        names.emplace_back(section->name);
    }
    return names;
}

// A key ends at the first colon or equals sign, so the colon in the subject stays in its value. A
// line that begins with a blank or a tab continues the value before it, joined by one space.
// Comments, lines without a separator and lines without a key are dropped, but a key with an empty
// value is kept. CR LF and LF both end a line.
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
    // Unfolded, this value is 1000 + 1 + 1000 = 2001 characters, so the limit has to hold for the
    // joined value and not just for each line.
    const Entries folded =
        EntriesOf("Subject: " + std::string(1000, 'b') + "\n " + std::string(1000, 'c') + "\n");
    ASSERT_EQ(folded.size(), 1U);
    EXPECT_EQ(folded[0].second.size(), kIniValueLimit);
    // The joining space sits at position 1000, followed by the second line. The check needs a
    // limit of at least 1002.
    EXPECT_EQ(folded[0].second.substr(1000, 2), " c");
}

// The indented bracket line is a continuation of the Subject above it and must not open a section.
// Text before the first section is skipped, blanks inside the brackets are trimmed, and the last
// section counts although the text ends without a line end.
TEST(IniSections, SectionsAreFoundOnlyAtTheStartOfALine)
{
    const std::string text = "junk before\n[80]\nSubject: a\n  [not a section]\n[1a00]\r\n[ 2b00 ]\nKey: v";
    EXPECT_EQ(SectionNames(text), (std::vector<std::string> { "80", "1a00", "2b00" }));
    IniSectionReader reader(text);
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(EntriesOf(first->body), (Entries { { "Subject", "a [not a section]" } }));
}

// The whole name must be hex digits, in either case, so "80h" and "poll:1" are refused, as is a
// number too large for 64 bits. Writing an offset gives lower case without leading zeros: "0080"
// reads as 128, which is written back as "80".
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

// Keys match in any case and with either separator, as "utf8 = true" shows. Sender fills FromFull.
// The first To takes the field; the second goes to OtherHeaders, where both WhenExported lines
// also stay, each as an entry of its own.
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
    // Fourteen digits give the date and time, then comes the zone as hours and minutes: -0530 is
    // -(5 * 60 + 30) = -330 minutes. The word after the zone does not stop the parse.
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
    // In turn: nothing, one digit too few, a month 13, a letter among the digits, and a text of
    // exactly fourteen characters that are not digits, so the length alone does not decide.
    for (std::string_view bad :
         { "", "2026010203040", "20261302030405+0000", "2026010203x405", "garbage here!!" }) {
        EXPECT_FALSE(ParseWhenWritten(bad)) << bad;
    }
}

// An offset section gives its place to the item that follows it and is used up by that item. The
// orphan vote comes directly after another vote, so it has no offset and is left out, which makes
// three items of the four.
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
    // The ballot is a set of bits, one for each answer: 0x5 has bits 0 and 2, the answers "vi" and
    // "edit.com" of the poll above.
    EXPECT_EQ(items[1].ballot, 5U);
    EXPECT_EQ(items[1].inReplyTo, "<p1@bbs>");
    EXPECT_EQ(items[2].kind, VotingKind::close);
    EXPECT_EQ(items[2].offset, 0x180);
}

TEST(Qwke, FieldLinesAtTheTopAreTakenUpToTheBlankLine)
{
    // 0xE3 ends a line in a QWK body. The cast is needed because the value does not fit a signed
    // char.
    const char e = static_cast<char>(0xE3);
    const std::string body = std::string("To: Alexander Maximilian Longname-Smithson") + e +
                             "subject: A subject much longer than twenty-five  " + e + e + "Hello there" + e;
    const QwkeLines q = TakeQwkeLines(body, false);
    EXPECT_EQ(q.to, "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(q.subject, "A subject much longer than twenty-five");
    EXPECT_EQ(q.from, "");
    // bodyStart lies behind the blank line, so the text shown begins with the letter itself and
    // not with an empty line.
    EXPECT_EQ(body.substr(q.bodyStart), std::string("Hello there") + e);

    // With the UTF-8 flag set, lines end at LF, since 0xE3 can be part of a character there.
    const QwkeLines utf8 = TakeQwkeLines("From: Jürgen Überlang-Straßenbahn\n\nText\n", true);
    EXPECT_EQ(utf8.from, "Jürgen Überlang-Straßenbahn");
    // bodyStart counts bytes, not characters: each umlaut and the sharp s take two, and both line
    // ends are included.
    EXPECT_EQ(utf8.bodyStart, std::string_view("From: Jürgen Überlang-Straßenbahn\n\n").size());
}

// The lines are taken together or not at all. A field that was recognised but is not followed by a
// blank line is given up again, and bodyStart 0 leaves the letter as it came.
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

// A walk sees a body in pieces, and the load keeps only its start: the lines count only when the
// blank line that ends them is among the bytes, else what follows would decide.
TEST(Qwke, TheBodysFirstBytesDecideOnlyWithTheBlankLineAmongThem)
{
    const char e = static_cast<char>(0xE3);
    struct Case {
        const char* name;
        std::string start;
        size_t bodyStart; ///< when only the start is given (not whole)
    };
    const std::string lines = std::string("To: Somebody With A Very Long Name") + e;
    // Where the bytes stop before the blank line is complete, the next piece could still turn the
    // lines into plain text, so nothing is taken. Two blanks are no exception, as letters may
    // follow them. A NUL ends the text for good, so there the lines count without a blank line,
    // and bodyStart stops at the NUL.
    const Case cases[] = {
        { "blank_line_given", lines + e, lines.size() + 1 },
        { "cut_after_a_line_end", lines, 0 },
        { "cut_inside_a_line", lines + "Subject: A sub", 0 },
        { "cut_inside_the_blank_line", lines + "  ", 0 },
        { "a_nul_ends_the_text", lines + std::string(1, '\0') + "To: x", lines.size() },
    };
    for (const Case& c : cases) {
        // The last argument says whether the bytes are the whole body; false makes an open end
        // undecided rather than final.
        EXPECT_EQ(TakeQwkeLines(c.start, false, false).bodyStart, c.bodyStart) << c.name;
    }
    // Given whole, a text that ends after its QWKE lines has them all.
    EXPECT_EQ(TakeQwkeLines(lines, false, true).bodyStart, lines.size());
}

// The collector keeps the QWKE lines of the listed records' bodies, however the walk cuts them
// into pieces, and nothing of a body that begins otherwise or of a record that is not listed.
TEST(QwkeStartCollector, KeepsTheQwkeLinesOfTheListedBodiesOnly)
{
    const char e = static_cast<char>(0xE3);
    const std::string block(128, ' ');
    const std::string qwke = std::string("sUbJeCt: A subject that is longer than 25") + e + e;
    // Fills the body to one block of 128 bytes; the 5 is "Text" and its line end.
    const std::string body = qwke + "Text" + e + std::string(128 - qwke.size() - 5, ' ');
    for (const size_t piece : { size_t { 1 }, size_t { 3 }, size_t { 7 }, size_t { 128 } }) {
        QwkeStartCollector collector;
        // Each record is announced with watch or pass before its body arrives, since that call
        // decides what happens to the parts that follow.
        const auto feed = [&](int64_t offset, const std::string& bytes, bool listed) {
            if (listed) {
                collector.watch(offset, block, 2);
            } else {
                collector.pass();
            }
            // The pieces run through the body in order; the last may be shorter, as 128 is not a
            // multiple of 3 or 7.
            for (size_t at = 0; at < bytes.size(); at += piece) {
                collector.bodyPart(std::string_view(bytes).substr(at, piece));
            }
        };
        feed(0x80, body, true);
        // "Tom" begins like a To line, so with small pieces the collector cannot tell until the
        // third letter, and must then drop what it has held back.
        feed(0x180, std::string("Tom wrote this") + e + std::string(113, ' '), true);
        feed(0x280, body, false);
        // A listed record after one that was passed over: the state left by pass must not swallow
        // it.
        feed(0x380, body, true);
        const std::vector<QwkeStart> starts = collector.take();
        ASSERT_EQ(starts.size(), 2U) << piece;
        EXPECT_EQ(starts[0].offset, 0x80);
        EXPECT_EQ(starts[0].bytes, qwke) << "only the lines are kept";
        // The letter goes on after the kept lines, so they are not marked as the whole body.
        // Reading them later works because the blank line is among them.
        EXPECT_FALSE(starts[0].whole);
        EXPECT_EQ(starts[0].headerBlock, block);
        EXPECT_EQ(starts[1].offset, 0x380);
        // take hands over what was collected and leaves the collector empty.
        EXPECT_TRUE(collector.take().empty());
    }
    // A UTF-8 body's lines end with LF: kept as far as that reading takes them too.
    QwkeStartCollector collector;
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the b after \x9C and the e after \x9F would be read as part of the escape.
    const std::string utf8 = "From: J\xC3\xBCrgen \xC3\x9C"
                             "berlang-Stra\xC3\x9F"
                             "enbahn\n\nText\n";
    collector.watch(0x80, block, 2);
    collector.bodyPart(utf8 + std::string(128 - utf8.size(), ' '));
    const std::vector<QwkeStart> starts = collector.take();
    ASSERT_EQ(starts.size(), 1U);
    // The encoding is given when the kept bytes are read, along with the whole flag that was
    // stored with them.
    EXPECT_EQ(TakeQwkeLines(starts[0].bytes, true, starts[0].whole).from, "J\xC3\xBCrgen \xC3\x9C"
                                                                          "berlang-Stra\xC3\x9F"
                                                                          "enbahn");
}

// The list's entry of a record with QWKE lines: the whole fields the header strip shows, the
// section's first where HEADERS.DAT gives some, and none when the lines add nothing.
TEST(ExtrasIndex, QwkeLinesGiveTheListsWholeEntries)
{
    const char e = static_cast<char>(0xE3);
    // Takes the first 128 bytes of a made record as its header block and adds one more line end to
    // the lines. Where the lines already end with one, this makes the blank line that the reading
    // needs, as the start is marked as not whole.
    const auto start = [&](int64_t offset, const test::RecordParts& parts, std::string lines) {
        return QwkeStart { offset, test::MakeRecord(parts).substr(0, 128), std::move(lines) + e, false };
    };
    test::RecordParts carol;
    // Recipient and subject are exactly 25 characters, the width of a header field, so both look
    // cut off. A QWKE line adds something only if it continues what the header holds.
    carol.from = "Carol";
    carol.to = "Somebody With A Very Long";
    carol.subject = "A QWKE subject that is lo";
    test::RecordParts bob = carol;
    bob.from = "Bob";
    bob.to = "ALL";
    // The first section supplies a full sender for 0x180. The second has no long field and is
    // there for its Utf8 key, which makes the lines of 0x280 end at LF.
    const std::string headers = "[180]\nSender: Bob Bartholomew Brandywine-Baggins\n"
                                "[280]\nUtf8: true\n";
    ExtrasBuild build = BuildExtrasIndex(headers, "", "HEADERS.DAT");
    const std::vector<QwkeStart> starts {
        start(0x80, carol, std::string("To: Somebody With A Very Long Name Indeed") + e),
        // The section's Sender stays; the QWKE To does not continue the header's "ALL".
        start(0x180, bob,
              std::string("From: Bob B") + e + "To: Everybody who reads this conference" + e +
                  "Subject: A QWKE subject that is longer than 25" + e),
        // A UTF-8 record's lines end with LF.
        start(0x280, carol, "To: Somebody With A Very Long N\xC3\xA4me\n\n"),
        // Nothing longer than the header: no entry.
        start(0x380, carol, std::string("To: Somebody") + e),
    };
    // An entry made earlier for the same record has to be replaced: 0x180 is expected once, with
    // the new text.
    build.index.longEntries.emplace_back(0x180, "from the section");
    AddQwkeLongEntries(build.index, build.longFields, starts);
    // The entries come out in the order of their offsets, with 0x80 placed before the entry that
    // was there first. 0x380 is missing because "Somebody" is shorter than what its header already
    // shows.
    const std::vector<std::pair<int64_t, std::string>> expected {
        { 0x80, "Carol > Somebody With A Very Long Name Indeed : A QWKE subject that is lo" },
        { 0x180, "Bob Bartholomew Brandywine-Baggins > ALL : A QWKE subject that is longer than 25" },
        { 0x280, "Carol > Somebody With A Very Long N\xC3\xA4me : A QWKE subject that is lo" },
    };
    EXPECT_EQ(build.index.longEntries, expected);
}

TEST(Qwke, ToReaderAliasAndAreas)
{
    // Keywords count in any case, while the flags keep theirs. An area whose number is not a
    // number and a line with an unknown keyword are skipped without spoiling the rest.
    const ToReader r =
        ParseToReader("ALIAS Dark Wanderer\r\nAREA 0 aPw\r\narea 2001 pXFRQI\nAREA x a\nJUNK\n");
    EXPECT_EQ(r.alias, "Dark Wanderer");
    ASSERT_EQ(r.areas.size(), 2U);
    EXPECT_EQ(r.flagsOf(0), "aPw");
    EXPECT_EQ(r.flagsOf(2001), "pXFRQI");
    // A conference that is not listed has no flags, the same answer as for one listed with none.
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
    // Two sections of HEADERS.DAT and five voting items. The section without a closing bracket and
    // the one whose name is not hex add no entry.
    ASSERT_EQ(index.entries.size(), 7U);
    ASSERT_NE(index.find(0x80), nullptr);
    EXPECT_EQ(index.find(0x80)->upVotes, 1);
    // A reply refers to its target by the id the index gave the Message-ID, so the two numbers
    // must be equal.
    EXPECT_EQ(index.find(0x180)->replyTo, index.find(0x80)->id);
    EXPECT_TRUE(index.find(0x180)->utf8);
    EXPECT_FALSE(index.find(0x200)->hidden);
    EXPECT_TRUE(index.find(0x280)->hidden);
    EXPECT_TRUE(index.find(0x300)->hidden);
    EXPECT_TRUE(index.find(0x380)->hidden);
    EXPECT_FALSE(index.find(0x400)->hidden) << "a vote for a missing message stays a message";
    // The voting field of an entry is a position in votingExtras, where the details of the voting
    // items are kept.
    const MessageExtras& poll = index.votingExtras[static_cast<size_t>(index.find(0x200)->voting)];
    EXPECT_EQ(poll.Kind, MessageKind::poll);
    // 0x2 is a vote for the second answer and 0x3 one for both, so A has 1 and B has 2.
    EXPECT_EQ(poll.PollCounts, (std::vector<int32_t> { 1, 2 }));
    // Only fields too long for the header are kept here. The other subjects fit, so the To of
    // 0x180 is the single one.
    ASSERT_EQ(build.longFields.size(), 1U);
    EXPECT_EQ(build.longFields[0].offset, 0x180);
    EXPECT_EQ(build.longFields[0].values[0], "Alexander Maximilian Longname-Smithson");
}

// Two sections for 0x80 leave one entry, and the long fields must come from the same section as
// the entry. The 2 at the end of the second name tells which one was used.
TEST(ExtrasIndex, ARepeatedSectionCountsAsTheLastOfItsOffsetForItsLongFieldsToo)
{
    const std::string longName(40, 'n');
    const ExtrasBuild build =
        BuildExtrasIndex("[80]\nTo: " + longName + "\n[100]\nTo: x\n[80]\nTo: " + longName + "2\n", "");
    ASSERT_EQ(build.index.entries.size(), 2U);
    ASSERT_EQ(build.longFields.size(), 1U);
    EXPECT_EQ(build.longFields[0].values[0], longName + "2");
}

// The index built from pieces of any size, split anywhere in a line or a line end, is the one
// of the whole text: places, ids, Utf8 and the long fields of folded, CR LF and repeated sections.
TEST(ExtrasIndex, PiecesOfAnySizeGiveTheIndexOfTheWholeText)
{
    // The offsets are deliberately out of order, 80, 1a0, 100, 200, and the text mixes CR LF with
    // LF, folds with blanks and with a tab, and ends right after a section line.
    const std::string text = "; a comment before any section\r\n"
                             "[80]\r\nTo: Alexander Maximilian\r\n  Longname-Smithson\r\nSubject: Short\r\n"
                             "Message-ID: <m1@bbs>\r\n\r\n"
                             "[1a0]\nsender = Zo\xC3\xAB\nIn-Reply-To: <m1@bbs>\nutf8: true\nSubject: a\n"
                             "\tsubject folded past the field's width\n"
                             "[100]\nMessage-ID: <m0@bbs>\nTo: " +
                             std::string(40, 't') +
                             "\n[zz]\nTo: not an offset and long enough to count\n[200]";
    const ExtrasBuild whole = BuildExtrasIndex(text, "");
    ASSERT_EQ(whole.index.entries.size(), 4U);
    ASSERT_EQ(whole.longFields.size(), 3U);
    EXPECT_EQ(whole.longFields[0].values[0], "Alexander Maximilian Longname-Smithson");
    // The long fields are sorted by offset, so the third is 1a0, although it comes second in the
    // text. Position 0 of the values is the To and position 2 the subject.
    EXPECT_EQ(whole.longFields[2].values[2], "a subject folded past the field's width");
    // A section at the very end, without even a line end, still counts, with an empty body.
    EXPECT_EQ(whole.index.find(0x200)->headerLength, 0U);
    const auto same = [&](const ExtrasBuild& build, size_t piece) {
        // A failed ASSERT leaves just this lambda. That keeps the loop below from indexing past
        // the shorter list, and the other piece sizes are still tried.
        ASSERT_EQ(build.index.entries.size(), whole.index.entries.size()) << piece;
        for (size_t i = 0; i < build.index.entries.size(); ++i) {
            const ExtrasEntry& a = build.index.entries[i];
            const ExtrasEntry& b = whole.index.entries[i];
            // headerAt and headerLength are compared too, since a builder that loses count across
            // a cut could have the right fields but the wrong place in the text.
            EXPECT_EQ(std::tie(a.offset, a.headerAt, a.headerLength, a.id, a.replyTo, a.utf8),
                      std::tie(b.offset, b.headerAt, b.headerLength, b.id, b.replyTo, b.utf8))
                << "piece " << piece << ", entry " << i;
        }
        ASSERT_EQ(build.longFields.size(), whole.longFields.size()) << piece;
        for (size_t i = 0; i < build.longFields.size(); ++i) {
            EXPECT_EQ(build.longFields[i].offset, whole.longFields[i].offset) << piece;
            EXPECT_EQ(build.longFields[i].values, whole.longFields[i].values) << piece;
            EXPECT_EQ(build.longFields[i].utf8, whole.longFields[i].utf8) << piece;
        }
    };
    // Size 1 parts every CR from its LF and every bracket from its name; 64 lets a piece hold
    // several lines.
    for (const size_t piece :
         { size_t { 1 }, size_t { 2 }, size_t { 3 }, size_t { 7 }, size_t { 19 }, size_t { 64 } }) {
        // The builder is told the full length first, gets the pieces in order, and gives its
        // result from finish, which also closes the last section.
        HeadersIndexBuilder builder(text.size());
        for (size_t at = 0; at < text.size(); at += piece) {
            builder.push(std::string_view(text).substr(at, piece));
        }
        same(builder.finish("", "HEADERS.DAT"), piece);
    }
}

TEST(ExtrasIndex, PollText)
{
    MessageExtras poll;
    poll.Kind = MessageKind::poll;
    poll.SubjectFull = "Best editor?";
    poll.PollAnswers = { "vi", "emacs" };
    poll.PollCounts = { 3, 1 };
    const char e = static_cast<char>(0xE3);
    // The last line is the sum of the counts, 3 + 1 = 4, and a count of one is written in the
    // singular.
    EXPECT_EQ(VotingText(poll), std::string("Poll: Best editor?") + e + e + "1. vi  (3 votes)" + e +
                                    "2. emacs  (1 vote)" + e + e + "Votes in this packet: 4" + e);
    MessageExtras plain;
    // A message that is no voting item gives an empty text.
    EXPECT_EQ(VotingText(plain), "");
}

// A vote stub tells nothing of its own: without its item (no VOTING.DAT, or none for it) what it
// was for is not known, and its text says so rather than naming a message it cannot name.
TEST(ExtrasIndex, AVoteStubWithoutItsItemSaysThatWhatItIsAboutIsNotKnown)
{
    test::RecordParts parts;
    parts.status = 'V';
    const std::string stub = test::MakeRecord(parts);
    // The stub is a header block alone, with no body behind it that could be shown.
    ASSERT_EQ(stub.size(), 128U);
    const char e = static_cast<char>(0xE3);
    MessageExtras extras;
    EXPECT_EQ(ShownBody(extras, stub, ""), std::string("A vote or a poll of the board.") + e +
                                               "This packet does not tell what it is about." + e);
    // ShownBody writes to the extras it is given: the status V of the header turned the kind into
    // a vote.
    EXPECT_EQ(extras.Kind, MessageKind::vote);

    // A vote whose item names a message that is not here says which one it names.
    MessageExtras orphan;
    orphan.Kind = MessageKind::vote;
    orphan.InReplyTo = "<gone@bbs>";
    // Which way the vote went is kept among the other headers as VoteKind, and becomes the last
    // line of the text.
    orphan.OtherHeaders = { { "VoteKind", "up" } };
    EXPECT_EQ(ShownBody(orphan, stub, ""), std::string("A vote for a message this database does not hold:") +
                                               e + "<gone@bbs>" + e + "An up vote." + e);
}

TEST(ExtrasIndex, SectionsFollowTheirRecordsWhenOneIsRemoved)
{
    const std::string headers = "[80]\nSubject: a\n[100]\nSubject: b\n[200]\nSubject: c\n";
    // The arguments are the offset of the removed record and its length. Its own section goes, and
    // later ones move down by the length: 0x200 - 0x100 = 0x100.
    EXPECT_EQ(RekeySections(headers, 0x100, 0x100), "[80]\nSubject: a\n[100]\nSubject: c\n");
    const std::string voting =
        "[80]\n[poll:<p>]\nSubject: q\n[100]\n[vote:<v>]\nIn-Reply-To: <p>\n[180]\n[vote:<w>]\n";
    // An item section belongs to the offset section before it: the poll goes with its record, and
    // the votes move with theirs, 0x100 to 0x80 and 0x180 to 0x100, their own names unchanged.
    EXPECT_EQ(RekeySections(voting, 0x80, 0x80), "[80]\n[vote:<v>]\nIn-Reply-To: <p>\n[100]\n[vote:<w>]\n");
    EXPECT_EQ(RekeySections(headers, 0x1000, 0x80), headers)
        << "a record after every section changes nothing";
}

} // namespace
} // namespace iw
