// The reply packet of a board that reads more than the records: the byte image of a REP with
// two replies, a new message, a UTF-8 reply and a vote, as sending and voting write them and the
// exit's export packs them; and what a missing or damaged side file leaves.

#include "platform/Files.h"
#include "platform/archive/ExtractArchive.h"
#include "reader/MessageView.h"
#include "startup/ReplyPacket.h"
#include "startup/StartupFixture.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "store/RecordWalk.h"
#include "store/ReplyExtras.h"
#include "writer/SendMessage.h"
#include "writer/Vote.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace iw::test {
namespace {

namespace fs = std::filesystem;

// The width is a minimum, not a limit: text that is longer comes back whole, so a caller that
// fills a 25-character field has to cut it first, as Header does with substr. "ALL" comes back as
// those three letters and 22 blanks.
std::string Padded(std::string_view text, size_t width = 25)
{
    std::string out(text);
    out.resize(std::max(width, out.size()), ' ');
    return out;
}

// Offsets are written in lower-case hexadecimal without a prefix or leading zeros, as the section
// names of HEADERS.DAT have them: 128 gives "80" and 1152 gives "480". The buffer has room for the
// 16 digits of a 64-bit size and the closing null.
std::string Hex(size_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "%zx", offset);
    return text;
}

// This is the tagline in code page 437, where byte FE is the small square. A record sent as UTF-8
// carries the same square as E2 96 A0, so the tests that expect such a record spell the line out
// again.
constexpr std::string_view kTagline = " \xFE IW 1.09  \xFE Keep it loose.";
// The fixture's clock stands at 24 December 2026, 18:30:05, at -300 minutes from UTC, which gives
// the digits up to "-0500". The seconds show up here although the record's own time field stops at
// 18:30.
constexpr std::string_view kWhen = "20261224183005-0500 212c";
// A subject of 40 characters and an author's name of 33, as the board's HEADERS.DAT gave them.
constexpr std::string_view kLongSubject = "Timetables of the narrow-gauge railways.";
// Being longer than 25 characters, the name is cut in the record to "Alexandra Featherstonehau".
// The full form can therefore reach the expected files only by way of the message's extras.
constexpr std::string_view kLongAuthor = "Alexandra Featherstonehaugh-Smith";

/// A header block as this program writes a record on 24 December 2026 at 18:30, field by field.
std::string Header(char status, std::string_view to, std::string_view subject, std::string_view reference,
                   int blocks)
{
    // The fields are appended in the order they lie in the record, so one of a wrong width shifts
    // all that follow it. The widths add up as 1+7+8+5+25+25+25+12+8+6+1+2+2+1 = 128.
    std::string block;
    block += status;
    block += "7      ";  // number: the conference
    block += "12-24-26"; // date
    block += "18:30";    // time
    block += Padded(to.substr(0, 25));
    block += Padded("FRED BLOGGS");
    block += Padded(subject.substr(0, 25));
    block += std::string(12, ' '); // password
    block += Padded(reference, 8);
    // The count includes the header's own block: a body of one block gives 2, and a vote, which
    // has no body, gives 1.
    block += Padded(std::to_string(blocks), 6);
    block += "\xE1";                     // active
    // The length is passed because a string made from the bare literal would stop at the null
    // byte. The low byte comes first, so conference 7 is 07 00.
    block += std::string("\x07\x00", 2); // conference word
    block += std::string("\x00\x00", 2); // logical number
    block += ' ';                        // net tag
    // A function that returns a value cannot use ASSERT_EQ, so a wrong size is reported here and
    // the block is still returned.
    EXPECT_EQ(block.size(), 128u);
    return block;
}

/// A record: its header and its body lines, each ended by `lineEnd`, blank-filled to its blocks.
std::string Record(char status, std::string_view to, std::string_view subject, std::string_view reference,
                   const std::vector<std::string>& lines, char lineEnd = '\xE3')
{
    // Each line gets its end byte, the last one too. The end is E3 in a code page 437 record and a
    // plain newline in a UTF-8 one, where E3 could be the first byte of a character.
    std::string body;
    for (const std::string& line : lines) {
        body += line;
        body += lineEnd;
    }
    // A body that already fills its last block gets no blanks, since otherwise a whole blank block
    // would be added and counted. The body of the "No." reply is 4+1+4+29 = 38 bytes, so it gets
    // 90 blanks and the record takes 2 blocks, 256 bytes.
    if (body.size() % 128 != 0) {
        body.append(128 - body.size() % 128, ' ');
    }
    return Header(status, to, subject, reference, static_cast<int>(1 + body.size() / 128)) + body;
}

// The members are public because this is a struct, which lets the free function SendTypedUtf8
// further down drive the fixture from outside.
struct ReplyExtensionsTest : ::testing::Test {
    StartupProgram t;
    // The reference is bound to a part of the member above it. Members are initialised in the
    // order they are declared, so these two must keep their order.
    Program& program = t.program;

    ReplyExtensionsTest()
    {
        for (const fs::path& d : { t.rep(), t.work() }) {
            fs::create_directories(d);
        }
        // The id shows up throughout the expected results: in the names MYBBS.MSG, MYBBS.HDR and
        // MYBBS.REP, in the first block of the message file and in the message ids.
        program.run.BoardId = ReadBbsId("0,MYBBS");
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        // The two lists run in parallel: the name at one index belongs to the number at the same
        // index. The sends below choose "Tech Talk - 7", hence conference 7 in the expected
        // headers.
        program.conferences.numbers = { "0", "7" };
        program.conferences.names = { "Main Board - 0", "Tech Talk - 7" };
        // The tagline is kept and not drawn at random, so the end of each body is known and can be
        // compared byte for byte.
        program.settings.TaglineKeep = true;
        program.settings.TaglineAtRandom = false;
        program.settings.Tagline = "Keep it loose.";
        program.settings.SpellWhenSending = false; // no question before sending
        // A fixed clock makes the date and time in the record and the WhenWritten lines
        // predictable. Changing it means changing Header and kWhen as well.
        t.clock.time = LocalTime { 2026, 12, 24, 18, 30, 5, -300 };
        // The first flag is HEADERS.DAT and the second QWKE. This is the default for the tests;
        // those about other boards assign their own set before they send.
        program.board = BoardExtensions { true, false, true };
    }

    /// The view has shown message `number` of conference 7 with these extras.
    void show(std::string_view number, std::string_view from, std::string_view subject, MessageExtras extras)
    {
        // The fields are filled by hand with the values a display would leave, blank-padded and
        // cut to the 25 characters of a record. Longer or UTF-8 forms have to come in through the
        // extras.
        CurrentHeader& h = program.header;
        h.field(HeaderField::status) = "-";
        h.field(HeaderField::number) = Padded(number, 7);
        h.field(HeaderField::to) = Padded("FRED BLOGGS");
        h.field(HeaderField::from) = Padded(from.substr(0, 25));
        h.field(HeaderField::subject) = Padded(subject.substr(0, 25));
        program.run.CurrentConference = 7;
        // Without a replied number the next send counts as a new message. Calling reply() after
        // show() is what turns it into a reply, so the order of the two matters.
        program.run.RepliedNumber.clear();
        program.extras = std::move(extras);
    }

    /// The Reply button has addressed a reply to the message shown, and the user typed `text`.
    void reply(std::string_view text)
    {
        CurrentHeader& h = program.header;
        // The number of the message on view becomes the reference of the reply: "100" here ends up
        // in the reference field of the expected record.
        program.run.RepliedNumber = h.field(HeaderField::number);
        // The author must be copied to the addressee before the next line puts the user in his
        // place. The other way round, the reply would be addressed to the user himself.
        h.field(HeaderField::to) = h.field(HeaderField::from);
        h.field(HeaderField::from) = program.userName();
        t.area.setText(text);
    }

    // An argument left out keeps what the dialog offers, which is how the replies get the full
    // name and the "Re: " subject. The answers must be set before SendToOutbox runs, since the
    // dialog is asked during that call.
    void send(std::optional<std::string> to = std::nullopt, std::optional<std::string> subject = std::nullopt)
    {
        t.dialogs.sendWith(std::move(to), std::string("Tech Talk - 7"), std::move(subject));
        SendToOutbox(program);
    }

    /// Two replies, a new message, a UTF-8 reply and a vote, as the user sends them.
    void writeTheFive()
    {
        // The order of the five decides their offsets in the message file, and the expected
        // sections are written in the same order.
        MessageExtras first;
        first.FromFull = kLongAuthor;
        first.SubjectFull = kLongSubject;
        first.MessageId = "<100.7@mybbs>";
        show("100", kLongAuthor, kLongSubject, first);
        reply("I agree.\r\n");
        send();

        // No full name or subject is given here, so the To and Subject lines expected for this
        // reply must come from the 25-character fields.
        MessageExtras second;
        second.MessageId = "<101.7@mybbs>";
        show("101", "JOHN DOE", "Re: Trains", second);
        reply("No.\r\n");
        send();

        // The same message is on view again, with its id in the extras, but reply() is not called.
        // The expected section has no In-Reply-To line, so the id of a message that merely happens
        // to be shown must not slip into a new one.
        show("101", "JOHN DOE", "Re: Trains", second);
        t.area.setText("Hello all.\r\n");
        program.header.field(HeaderField::to) = Padded("ALL");
        send(std::string("ALL"), std::string("A new thread"));

        // The extras hold the names in UTF-8 while the header fields below hold them in code page
        // 437, where 81 is u-umlaut, E1 is sharp s and 94 is o-umlaut. The literals are split
        // before "e aus" because that e would otherwise be read as another hex digit of the
        // escape.
        MessageExtras utf8;
        utf8.FromFull = "J\xC3\xBCrgen M\xC3\xBCller";
        utf8.SubjectFull = "Gr\xC3\xBC\xC3\x9F"
                           "e aus K\xC3\xB6ln";
        utf8.MessageId = "<103.7@mybbs>";
        utf8.Utf8 = true;
        show("103", "J\x81rgen M\x81ller",
             "Gr\x81\xE1"
             "e aus K\x94ln",
             utf8);
        // The text is typed in code page 437 and has to be converted on sending: byte 94 is
        // expected in the record as C3 B6.
        reply("Danke sch\x94n.\r\n");
        send();

        MessageExtras poll;
        poll.Kind = MessageKind::poll;
        poll.MessageId = "<102.7@mybbs>";
        poll.PollAnswers = { "Steam", "Diesel", "Electric" };
        show("102", "SAM SYSOP", "Best traction?", poll);
        // The answer must be waiting before the vote asks for it. Choices 1 and 3 set bits 0 and
        // 2, 1 + 4 = 5, which is the "Votes: 0x5" in the expected VOTING.DAT.
        t.prompter.type("1 3");
        VoteOnMessage(program);
    }

    // The contents are read into memory while the temporary directory is still in scope. The tests
    // pick files by index, with HEADERS.DAT before MYBBS.MSG before VOTING.DAT, so they depend on
    // the order in which Names lists them.
    std::vector<std::pair<std::string, std::string>> unpackedRep()
    {
        TempDir out;
        const ExtractResult result = ExtractArchive(t.rep("MYBBS.REP"), out.path(), t.runner);
        EXPECT_TRUE(result.ok) << result.reason;
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : Names(out.path())) {
            files.emplace_back(name, ReadWholeFile(out.path() / name));
        }
        return files;
    }
};

// The expected files are put together by hand from the records up, so a change to any field, line
// end or order of sections shows up as a difference.
TEST_F(ReplyExtensionsTest, TheRepHoldsTheRecordsAsAlwaysAndTheLongFieldsIdsAndVoteBeside)
{
    writeTheFive();
    ASSERT_TRUE(ExportReplyPacket(program));

    const std::string reSubject = "Re: " + std::string(kLongSubject);
    // The name and subject are passed at full length and Header cuts them. The subject field thus
    // holds "Re: Timetables of the nar", while all 44 characters stand in HEADERS.DAT.
    const std::string r1 =
        Record(' ', kLongAuthor, reSubject, "100", { "I agree.", "", "---", std::string(kTagline) });
    const std::string r2 =
        Record(' ', "JOHN DOE", "Re: Trains", "101", { "No.", "", "---", std::string(kTagline) });
    const std::string r3 =
        Record(' ', "ALL", "A new thread", "", { "Hello all.", "", "---", std::string(kTagline) });
    // The header fields of this record stay in code page 437. Its body is UTF-8 with newlines as
    // line ends, and the squares of the tagline are converted along with the text.
    const std::string r4 = Record(
        ' ', "J\x81rgen M\x81ller",
        "Re: Gr\x81\xE1"
        "e aus K\x94ln",
        "103", { "Danke sch\xC3\xB6n.", "", "---", " \xE2\x96\xA0 IW 1.09  \xE2\x96\xA0 Keep it loose." },
        '\n');
    // A vote is a header alone, with status V and a block count of 1. What was chosen is not in
    // the record but in VOTING.DAT.
    const std::string r5 = Header('V', "SAM SYSOP", "Best traction?", "102", 1);
    const std::string first = "MYBBS" + std::string(123, ' ');
    const std::string msg = first + r1 + r2 + r3 + r4 + r5;
    // The file's first block holds the board id, so the first record starts at 128. The first four
    // records take 256 bytes each, which puts the sections at 80, 180, 280, 380 and 480 in
    // hexadecimal.
    const size_t o1 = 128, o2 = o1 + r1.size(), o3 = o2 + r2.size(), o4 = o3 + r3.size(), o5 = o4 + r4.size();

    // Each section ends with an empty line. The third has no In-Reply-To because it is a new
    // message, the fourth alone has Utf8, and the fifth gives just the conference and time, as the
    // vote's own id stands in VOTING.DAT. MessageIdFor is given the finished record, so the ids
    // here depend on the records built above.
    const std::string headers = "[" + Hex(o1) +
                                "]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "To: " +
                                std::string(kLongAuthor) +
                                "\n"
                                "Subject: " +
                                reSubject +
                                "\n"
                                "Message-ID: " +
                                MessageIdFor(r1, 7, "MYBBS") +
                                "\n"
                                "In-Reply-To: <100.7@mybbs>\n"
                                "\n"
                                "[" +
                                Hex(o2) +
                                "]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "To: JOHN DOE\n"
                                "Subject: Re: Trains\n"
                                "Message-ID: " +
                                MessageIdFor(r2, 7, "MYBBS") +
                                "\n"
                                "In-Reply-To: <101.7@mybbs>\n"
                                "\n"
                                "[" +
                                Hex(o3) +
                                "]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "To: ALL\n"
                                "Subject: A new thread\n"
                                "Message-ID: " +
                                MessageIdFor(r3, 7, "MYBBS") +
                                "\n"
                                "\n"
                                "[" +
                                Hex(o4) +
                                "]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "To: J\xC3\xBCrgen M\xC3\xBCller\n"
                                "Subject: Re: Gr\xC3\xBC\xC3\x9F"
                                "e aus K\xC3\xB6ln\n"
                                "Message-ID: " +
                                MessageIdFor(r4, 7, "MYBBS") +
                                "\n"
                                "In-Reply-To: <103.7@mybbs>\n"
                                "Utf8: true\n"
                                "\n"
                                "[" +
                                Hex(o5) +
                                "]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "\n";
    // The first section ties the vote to its record by offset, and the second, named by the vote's
    // id, carries the vote itself. In-Reply-To names the poll that is being answered.
    const std::string voting = "[" + Hex(o5) +
                               "]\n"
                               "\n"
                               "[vote:" +
                               MessageIdFor(r5, 7, "MYBBS") +
                               "]\n"
                               "In-Reply-To: <102.7@mybbs>\n"
                               "Votes: 0x5\n"
                               "Sender: FRED BLOGGS\n"
                               "Conference: 7\n"
                               "WhenWritten: " +
                               std::string(kWhen) +
                               "\n"
                               "\n";

    const auto files = unpackedRep();
    // The count is asserted, not just expected, because the lines after it index into the list.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].first, "HEADERS.DAT");
    EXPECT_EQ(files[0].second, headers);
    EXPECT_EQ(files[1].first, "MYBBS.MSG");
    EXPECT_EQ(files[1].second, msg);
    EXPECT_EQ(files[2].first, "VOTING.DAT");
    EXPECT_EQ(files[2].second, voting);

    // The Send dialog offered the whole name and the subject with "Re: ", and the UTF-8 reply
    // told the user how it goes.
    ASSERT_GE(t.dialogs.sendOffers.size(), 1u);
    EXPECT_EQ(t.dialogs.sendOffers[0].to, kLongAuthor);
    EXPECT_EQ(t.dialogs.sendOffers[0].subject, reSubject);
}

TEST_F(ReplyExtensionsTest, TheProgramsOwnReadersReadTheRepBack)
{
    writeTheFive();
    ASSERT_TRUE(ExportReplyPacket(program));
    TempDir out;
    ASSERT_TRUE(ExtractArchive(t.rep("MYBBS.REP"), out.path(), t.runner).ok);

    // The record walk, which knows no extension, finds the five records and no damage.
    struct Counter final : RecordVisitor {
        std::vector<int64_t> offsets;
        int damagedBlocks = 0;
        void record(int64_t offset, std::string_view, int32_t) override { offsets.push_back(offset); }
        void damaged(int64_t, int64_t) override { ++damagedBlocks; }
    } counter;
    // The block with the board id is not reported as a record, so five offsets are expected and
    // not six.
    WalkRecordFile(out.path() / "MYBBS.MSG", counter);
    ASSERT_EQ(counter.offsets.size(), 5u);
    EXPECT_EQ(counter.damagedBlocks, 0);

    // The reply packet's HEADERS.DAT names each record by its offset.
    const std::string headers = ReadWholeFile(out.path() / "HEADERS.DAT");
    for (const int64_t offset : counter.offsets) {
        // The brackets are part of the search so that "80" cannot be found inside "180" or "280".
        EXPECT_NE(headers.find("[" + Hex(static_cast<size_t>(offset)) + "]\n"), std::string::npos) << offset;
    }
}

TEST_F(ReplyExtensionsTest, AnExportDaysLaterStillCarriesTheExtras)
{
    writeTheFive();
    // The side file is read before the second export, to be compared with what is there
    // afterwards.
    const auto written = ReadWholeFile(t.work("MYBBS.HDR"));

    // Another run: no packet opened yet, so nothing is known of the board's extensions.
    StartupProgram later;
    // Just the paths and the board id are carried over, so the extras in the new REP can come only
    // from the files on disk.
    later.program.paths = program.paths;
    later.program.run.BoardId = ReadBbsId("0,MYBBS");
    ASSERT_TRUE(ExportReplyPacket(later.program));
    EXPECT_TRUE(later.prompter.messages().empty());

    TempDir out;
    ASSERT_TRUE(ExtractArchive(t.rep("MYBBS.REP"), out.path(), t.runner).ok);
    EXPECT_EQ(Names(out.path()), (std::vector<std::string> { "HEADERS.DAT", "MYBBS.MSG", "VOTING.DAT" }));
    EXPECT_NE(ReadWholeFile(out.path() / "HEADERS.DAT").find("To: " + std::string(kLongAuthor) + "\n"),
              std::string::npos);
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.HDR")), written); // the export leaves the side file be
}

TEST_F(ReplyExtensionsTest, AMissingSideFileStillGivesTheRecordsAndTellsTheUser)
{
    writeTheFive();
    fs::remove(t.work("MYBBS.HDR"));
    // This copy is taken before the export: the message file inside the REP must match the one in
    // the WORK directory byte for byte.
    const std::string msg = ReadWholeFile(t.work("MYBBS.MSG"));
    // Messages left from writing the five are dropped, so the single one counted below comes from
    // the export.
    t.prompter.clear();
    ASSERT_TRUE(ExportReplyPacket(program));

    const auto files = unpackedRep();
    // VOTING.DAT is gone as well as HEADERS.DAT: without the side file the vote goes out as its
    // bare record.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "MYBBS.MSG");
    EXPECT_EQ(files[0].second, msg);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.prompter.messages()[0],
              "The long names and ids of the OUTBOX's messages are gone (MYBBS.HDR is missing from the WORK "
              "directory): the reply packet carries the messages with their 25-character fields only.");
}

TEST_F(ReplyExtensionsTest, ADamagedSideFileGivesEachRecordItsBareSectionAndTellsTheUser)
{
    writeTheFive();
    // The section names the true offset of the first record, 80 hexadecimal, yet its contents
    // belong to no message here. A matching offset must not be enough for the false name to reach
    // the reply packet.
    WriteFile(t.work("MYBBS.HDR"), "[80]\nRecord: 0000000000000000\nTo: Someone Else Entirely\n\x1A\x1A");
    t.prompter.clear();
    ASSERT_TRUE(ExportReplyPacket(program));

    const auto files = unpackedRep();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "HEADERS.DAT");
    EXPECT_EQ(files[0].second.find("Someone Else"), std::string::npos);
    // The bare section is 5 + 14 + 1 = 20 characters long: the offset, the conference and the
    // closing empty line.
    EXPECT_EQ(files[0].second.substr(0, 20), "[80]\nConference: 7\n\n");
    EXPECT_EQ(files[1].first, "MYBBS.MSG");
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // The vote is counted too, which makes it five of five.
    EXPECT_EQ(
        t.prompter.messages()[0],
        "5 of the 5 messages of the OUTBOX have no long names and ids in MYBBS.HDR (it is damaged or "
        "belongs to other messages): the reply packet carries them with their 25-character fields only.");
}

TEST_F(ReplyExtensionsTest, ABoardWithoutExtensionsGetsTheRepAsBefore)
{
    // With no flag set, the reply goes through the same steps as on the other boards, so the
    // differences below come from the board alone.
    program.board = BoardExtensions {};
    MessageExtras none;
    show("101", "JOHN DOE", "Trains", none);
    reply("No.\r\n");
    send();

    // The record as always: the subject as the message had it, no side file, the REP one member.
    EXPECT_EQ(t.dialogs.sendOffers.back().subject, "Trains");
    EXPECT_FALSE(fs::exists(t.work("MYBBS.HDR")));
    ASSERT_TRUE(ExportReplyPacket(program));
    const auto files = unpackedRep();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].second,
              "MYBBS" + std::string(123, ' ') +
                  Record(' ', "JOHN DOE", "Trains", "101", { "No.", "", "---", std::string(kTagline) }));
}

TEST_F(ReplyExtensionsTest, AQwkeBoardGetsTheLongFieldsAsLinesAtTheTopOfTheBody)
{
    // With QWKE alone there is no HEADERS.DAT to carry the long fields, so they have to travel in
    // the message text.
    program.board = BoardExtensions { false, true, false };
    MessageExtras first;
    first.FromFull = kLongAuthor;
    first.SubjectFull = kLongSubject;
    show("100", kLongAuthor, kLongSubject, first);
    reply("I agree.\r\n");
    send();

    const std::string msg = ReadWholeFile(t.work("MYBBS.MSG"));
    const std::string reSubject = "Re: " + std::string(kLongSubject);
    // The first 128 bytes are the block with the board id. The long lines make the body 38 + 54 +
    // 1 + 43 = 136 bytes, which no longer fits one block, so the record counts 3 blocks where the
    // same reply without them has 2.
    EXPECT_EQ(msg.substr(128), Record(' ', kLongAuthor, reSubject, "100",
                                      { "To: " + std::string(kLongAuthor), "Subject: " + reSubject, "",
                                        "I agree.", "", "---", std::string(kTagline) }));
}

TEST_F(ReplyExtensionsTest, TheSendDialogTakes71CharactersWhereTheBoardReadsThemElse25)
{
    const std::string typed(80, 'x');
    // The text is longer than both limits, so a cut at 71 and one at 25 can be told apart.
    for (const BoardExtensions& board : { BoardExtensions {}, BoardExtensions { true, false, false },
                                          BoardExtensions { false, true, false } }) {
        program.board = board;
        // A new model is made after the board is set, so each round works with the limits of its
        // own board.
        SendMessageModel model(program);
        model.setToText(typed);
        model.setSubjectText(typed);
        model.ok();
        const size_t width = board.HeadersDat || board.Qwke ? 71 : 25;
        EXPECT_EQ(model.toText(), typed.substr(0, width));
        EXPECT_EQ(model.subjectText(), typed.substr(0, width));
        EXPECT_EQ(program.settings.QueryTo, typed.substr(0, 25)); // the settings field stays 25 wide
    }
}

TEST_F(ReplyExtensionsTest, AReplySubjectGetsReOnceAndTheUtf8ChoiceIsShown)
{
    MessageExtras plain;
    // A prefix in capitals counts as one already there and is left as it was written, so no second
    // "Re: " is put before it.
    show("1", "JOHN DOE", "RE: Trains", plain);
    reply("x\r\n");
    {
        const SendMessageModel model(program);
        EXPECT_EQ(model.subjectText(), "RE: Trains");
        EXPECT_FALSE(model.utf8());
        EXPECT_EQ(model.encodingNote(), "");
    }
    MessageExtras utf8;
    utf8.Utf8 = true;
    show("2", "JOHN DOE", "Trains", utf8);
    reply("x\r\n");
    {
        const SendMessageModel model(program);
        EXPECT_EQ(model.subjectText(), "Re: Trains");
        EXPECT_TRUE(model.utf8());
        EXPECT_EQ(model.encodingNote(), "Sent as UTF-8, like the message it answers.");
    }
    // A board that sent no HEADERS.DAT cannot be told the text is UTF-8.
    program.board = BoardExtensions { false, true, false };
    // The message on view is still the UTF-8 one. Only the board has changed, and that alone turns
    // the choice off.
    EXPECT_FALSE(SendMessageModel(program).utf8());
}

TEST_F(ReplyExtensionsTest, ASideFileThatCannotBeWrittenKeepsTheRecordAndTellsTheUser)
{
    // A directory under the side file's name cannot be opened as a file for writing, and with
    // something inside it cannot be removed or replaced as an empty one could.
    fs::create_directories(t.work("MYBBS.HDR") / "in the way");
    MessageExtras first;
    first.SubjectFull = kLongSubject;
    show("100", "JOHN DOE", kLongSubject, first);
    reply("I agree.\r\n");
    send();

    const std::string reSubject = "Re: " + std::string(kLongSubject);
    // The record must be complete even though the side file failed, with the long subject cut to
    // its field as usual.
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")).substr(128),
              Record(' ', "JOHN DOE", reSubject, "100", { "I agree.", "", "---", std::string(kTagline) }));
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    // The comparison stops after the first 70 characters, so the rest of the message may change
    // without breaking the test.
    EXPECT_EQ(t.prompter.messages()[0].substr(0, 70),
              "The message is in the OUTBOX, but its long names and ids could not be ");
}

// Characters outside code page 437 typed into a message, and the body's first line

constexpr std::string_view kTypedUtf8 = "5 \u20AC a day, na\u00EFve \U0001F600";

/// A new message to ALL whose text holds characters code page 437 lacks, as the area has them.
void SendTypedUtf8(ReplyExtensionsTest& f)
{
    // The euro sign and the emoji have no place in code page 437, while the i with two dots does.
    // The text therefore mixes characters that force UTF-8 with one that would not.
    MessageExtras none;
    f.show("101", "JOHN DOE", "Re: Trains", none);
    // The text goes in as Unicode because a code page 437 string could not hold it. The addressee
    // is set after show(), which would otherwise put the user's name back.
    f.t.area.setUnicodeText(std::string(kTypedUtf8) + "\r\n");
    f.program.header.field(HeaderField::to) = Padded("ALL");
    f.send(std::string("ALL"), std::string("Prices"));
}

TEST_F(ReplyExtensionsTest, ANewMessageWithCharactersOutsideCp437GoesAsUtf8AndSaysSo)
{
    MessageExtras none;
    show("101", "JOHN DOE", "Re: Trains", none);
    t.area.setUnicodeText(std::string(kTypedUtf8) + "\r\n");
    // The note is read from a model made before anything is sent, so the user can see the choice
    // while the dialog is still open.
    EXPECT_EQ(SendMessageModel(program).encodingNote(),
              "Sent as UTF-8: it holds characters outside the PC character set.");
    SendTypedUtf8(*this);
    ASSERT_TRUE(ExportReplyPacket(program));

    const std::string r = Record(
        ' ', "ALL", "Prices", "",
        { std::string(kTypedUtf8), "", "---", " \xE2\x96\xA0 IW 1.09  \xE2\x96\xA0 Keep it loose." }, '\n');
    // The message on view is no UTF-8 message, so the Utf8 line here comes from the typed
    // characters alone. It is the first record, hence offset 80.
    const std::string headers = "[80]\n"
                                "Conference: 7\n"
                                "WhenWritten: " +
                                std::string(kWhen) +
                                "\n"
                                "To: ALL\n"
                                "Subject: Prices\n"
                                "Message-ID: " +
                                MessageIdFor(r, 7, "MYBBS") +
                                "\n"
                                "Utf8: true\n"
                                "\n";
    const auto files = unpackedRep();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "HEADERS.DAT");
    EXPECT_EQ(files[0].second, headers);
    EXPECT_EQ(files[1].first, "MYBBS.MSG");
    EXPECT_EQ(files[1].second, "MYBBS" + std::string(123, ' ') + r);
}

TEST_F(ReplyExtensionsTest, ASavedUtf8MessageShowsItsCharactersAgainFromTheOutbox)
{
    SendTypedUtf8(*this);
    ASSERT_TRUE(fs::exists(t.work("MYBBS.HDR")));
    // The area is emptied first, so the text found below must have come from the saved record and
    // its side file.
    t.area.setText("");

    program.settings.DatabaseKind = DatabaseType::outbox;
    program.settings.DatabaseFile = "MYBBS.MSG";
    LoadDatabase(program);
    program.run.ReadingList = ReadingListKind::all;
    program.settings.MessagePosition = 1;
    ShowMessage(program);
    // The two extra characters are the carriage return and newline, which come back although the
    // record ends its lines with a newline alone. The comparison stops there because the tagline
    // follows.
    EXPECT_EQ(t.area.unicodeText().substr(0, kTypedUtf8.size() + 2), std::string(kTypedUtf8) + "\r\n");
    EXPECT_TRUE(t.area.holdsCharactersOutsideCp437());
}

TEST_F(ReplyExtensionsTest, WhereTheBoardTakesNoUtf8CharactersOutsideCp437AreRefused)
{
    for (const BoardExtensions& board : { BoardExtensions {}, BoardExtensions { false, true, false } }) {
        program.board = board;
        SendTypedUtf8(*this);
        // Nothing may be written on refusal. Both rounds share one WORK directory, so a file left
        // by the first would fail the second as well.
        EXPECT_FALSE(fs::exists(t.work("MYBBS.MSG")));
        EXPECT_TRUE(t.dialogs.sendOffers.empty()); // refused before the dialog asks anything
        ASSERT_FALSE(t.prompter.messages().empty());
        // The last message is checked because the list grows from one round to the next.
        EXPECT_EQ(t.prompter.messages().back(), kCannotSendOutsideCp437);
        EXPECT_EQ(t.area.unicodeText(), std::string(kTypedUtf8) + "\r\n"); // the text stays
    }
}

TEST_F(ReplyExtensionsTest, AFirstLineABoardWouldReadAsAHeaderLineGetsABlankInFront)
{
    struct Case {
        std::string typed;
        std::string body; ///< how the record's body begins
    };
    // The first line that is not blank gets the blank if it starts with "@" or with To:, From: or
    // Subject: in capitals or small letters. The expected bodies also show each typed line end
    // turned into E3.
    const std::vector<Case> guarded {
        { "@MSGID: <1@elsewhere>\r\nHi\r\n", " @MSGID: <1@elsewhere>\xE3Hi\xE3" },
        { "\r\n\r\nSubject: trains\r\n", "\xE3\xE3 Subject: trains\xE3" }, // blank lines are skipped
        { "to: everyone\r\n", " to: everyone\xE3" },
        { "FROM: me\r\n", " FROM: me\xE3" },
    };
    // These stay as typed: an "@" later in the line, a line that already starts with a blank, a
    // word that merely begins with "To", and a header-like line that is not the first.
    const std::vector<Case> asTyped {
        { "Hello @all\r\n", "Hello @all\xE3" },
        { " @indented\r\n", " @indented\xE3" },
        { "Tomorrow: rain\r\n", "Tomorrow: rain\xE3" },
        { "Hi\r\n@MSGID: later lines are text\r\n", "Hi\xE3@MSGID: later lines are text\xE3" },
    };
    // Both files are removed before each send so that the new record is the first one. Its body
    // then starts at 256, after 128 bytes of board id and 128 of header.
    const auto bodyOf = [&](const std::string& typed) {
        fs::remove(t.work("MYBBS.MSG"));
        fs::remove(t.work("MYBBS.HDR"));
        MessageExtras none;
        show("101", "JOHN DOE", "Trains", none);
        t.area.setText(typed);
        program.header.field(HeaderField::to) = Padded("ALL");
        send(std::string("ALL"), std::string("Trains"));
        return ReadWholeFile(t.work("MYBBS.MSG")).substr(256);
    };
    for (const BoardExtensions& board :
         { BoardExtensions { true, false, true }, BoardExtensions { false, true, false } }) {
        program.board = board;
        for (const Case& c : guarded) {
            // Only the beginning is compared, since the tagline and the blank fill follow. The
            // typed text is printed on failure to show which case it was.
            EXPECT_EQ(bodyOf(c.typed).substr(0, c.body.size()), c.body) << c.typed;
        }
        for (const Case& c : asTyped) {
            EXPECT_EQ(bodyOf(c.typed).substr(0, c.body.size()), c.body) << c.typed;
        }
    }
    // A board that reads no extensions gets the body as it always did.
    program.board = BoardExtensions {};
    // The first 22 bytes are the 21 characters of the line and its end byte, with no blank in
    // front.
    EXPECT_EQ(bodyOf("@MSGID: <1@elsewhere>\r\n").substr(0, 22), "@MSGID: <1@elsewhere>\xE3");

    // After the QWKE lines of a long subject, the user's first line is the one guarded.
    program.board = BoardExtensions { false, true, false };
    fs::remove(t.work("MYBBS.MSG"));
    MessageExtras first;
    // The author's name fits its field and gets no To line, so the body opens with the Subject
    // line alone.
    first.SubjectFull = kLongSubject;
    show("100", "JOHN DOE", kLongSubject, first);
    reply("@ home today\r\n");
    send();
    // The program's own Subject line must stay without a blank, or the board could not read it as
    // a header line. The guard goes to the user's text after the empty line.
    const std::string expected = "Subject: Re: " + std::string(kLongSubject) + "\xE3\xE3 @ home today\xE3";
    EXPECT_EQ(ReadWholeFile(t.work("MYBBS.MSG")).substr(256, expected.size()), expected);
}

} // namespace
} // namespace iw::test
