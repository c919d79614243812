/*
 * Checks how a message typed in the editor becomes a record in the OUTBOX file: choosing the
 * conference, the rules of the Send Message dialog, the finishing of the text, and what remains
 * when a send is refused, cancelled or fails. Most tests build on SendTest, which prepares a user,
 * a board, conference tables, a shown message and editor text, then script the dialog and the
 * answers before calling SendToOutbox. The script has to come first, because the call runs through
 * the dialog and its questions before it returns. Results are read back from the file on disk
 * through sent(), and from the program state, the message area and the recorded questions.
 */
#include "writer/SendMessage.h"

#include "writer/SpellCheck.h"

#include "platform/Files.h"
#include "reader/MessageView.h"
#include "startup/ReplyPacket.h"
#include "store/QwkRecord.h"
#include "store/Text.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::Question;

// Builds the expected form of a 25-character header field. "BOB" gains 22 blanks, while a text
// longer than the width is returned whole, so a test that expects a cut has to cut the text
// itself.
std::string Padded(std::string text, size_t width = 25)
{
    // Taking the larger of the two sizes keeps resize from shortening a long text.
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

/// The tagline line the finished message must end with, written out here byte by byte.
std::string ExpectedTaglineLine(std::string_view tagline)
{
    // The prefix is 14 bytes, so a 14-character tagline gives a line of 28. Spelling it out here
    // means a change to the text the sender writes makes these tests fail.
    return std::string(" \xFE IW 1.09  \xFE ") + std::string(tagline);
}

/// One record read back from the OUTBOX: its raw header block, the fields as the store's reader
/// splits them, and its body lines.
struct SentRecord {
    // Kept beside the split header so that fields can also be compared as the exact bytes on disk,
    // padding and zero bytes included.
    std::string block;
    CurrentHeader header;
    std::vector<std::string> lines;

    // Offset and width count from the start of the header block. An offset past the end of the
    // block makes substr throw.
    std::string raw(size_t offset, size_t width) const { return block.substr(offset, width); }
};

// Common starting point for the sending tests: the editor is in front with unsent text, and the
// header still holds the message read last. GoogleTest constructs a new fixture for each test, so
// changes to settings, tables or the area do not reach the next one.
struct SendTest : ::testing::Test {
    // Has to stay declared before the references below. Members are initialised in declaration
    // order, and those references bind to parts of this object.
    test::TestProgram t;
    Program& program = t.program;
    test::ScriptedPrompter& prompter = t.prompter;
    test::RecordingDialogs& dialogs = t.dialogs;
    test::MemoryMessageArea& area = t.area;

    SendTest()
    {
        // The OUTBOX is written into this folder, so it must exist before a send. Its file name
        // comes from the board id set below: MYBBS gives MYBBS.MSG.
        program.paths.WorkDir = t.file("WORK").string();
        fs::create_directories(t.file("WORK"));
        program.run.BoardId = ReadBbsId("0,MYBBS");
        // Serves as the sender's name while run.UserName is not set, which is the case unless a
        // test sets it.
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        // Numbers and names are parallel lists: the entry at one index belongs to the number at
        // the same index. 261 does not fit in one byte, so it also exercises the high byte of the
        // conference word.
        program.conferences.numbers = { "0", "7", "12", "261", "99" };
        // Tech Talk and Technology share their beginning, so "tech" is ambiguous while "techno"
        // picks one. Tests that replace one of the lists have to keep the other in step.
        program.conferences.names = { "Main Board - 0", "Tech Talk - 7", "Technology - 12", "Zed - 261",
                                      "Conference Of Length - 99" };

        // The message shown last, as the view leaves the current header.
        CurrentHeader& h = program.header;
        h.field(HeaderField::status) = "-";
        h.field(HeaderField::number) = "4711   ";
        h.field(HeaderField::to) = Padded("ALL");
        h.field(HeaderField::from) = Padded("JOHN DOE");
        h.field(HeaderField::subject) = Padded("Trains");
        // Password, reference, active flag and logical number get values that a new message must
        // not carry. A send that merely copied the shown header would therefore be noticed.
        h.field(HeaderField::password) = "SECRET";
        h.field(HeaderField::reference) = "123";
        h.field(HeaderField::active_flag) = "\x01";
        h.field(HeaderField::logical_number) = "\x07\x02";
        program.run.CurrentConference = 7;
        // No spell check before sending (its own test below turns it on).
        program.settings.SpellWhenSending = false;

        // "Don't Change": the tagline stays, and no tagline file is needed.
        program.settings.TaglineKeep = true;
        program.settings.TaglineAtRandom = false;
        program.settings.Tagline = "Keep it loose.";

        // The text ends without a line break, so finishing it has to add one before the tearline.
        area.setText("Hello\r\nBye");
        // Together with the shown area this means the editor is in front. A successful send turns
        // both round, and a refused one has to leave them as they are.
        program.run.ColorView = false;
        area.setShown(true);
    }

    fs::path outboxPath() const { return t.file("WORK") / "MYBBS.MSG"; }

    /// Every record of the OUTBOX, read with the store's readers.
    std::vector<SentRecord> sent() const
    {
        std::vector<SentRecord> records;
        // A missing file counts as no records, so a test may call this after a send that wrote
        // nothing.
        if (!fs::exists(outboxPath())) {
            return records;
        }
        const std::string file = ReadWholeFile(outboxPath());
        size_t offset = kBlockSize; // after the first block
        // Walks from header block to header block. A rest shorter than one block cannot hold a
        // header and ends the loop.
        while (offset + kBlockSize <= file.size()) {
            SentRecord record;
            record.block = file.substr(offset, kBlockSize);
            SplitHeader(record.block, record.header);
            // The count includes the header block itself, so a record of 3 blocks has 2 blocks of
            // body.
            const size_t blocks = static_cast<size_t>(record.header.block_count);
            // A count of zero fails the test but does not stop the loop; the step at the end of
            // the loop takes care of that case.
            EXPECT_GE(blocks, 1u);
            const std::string_view body =
                std::string_view(file).substr(offset + kBlockSize, (blocks - 1) * kBlockSize);
            for (const std::string_view line : SplitBodyLines(body)) {
                // The lines are views into the local file text, which is gone once this function
                // returns, so they are stored as strings of their own.
                record.lines.emplace_back(line);
            }
            records.push_back(std::move(record));
            // Moves on by at least one block, because a count of zero would otherwise keep the
            // loop on the same record for ever.
            offset += std::max<size_t>(blocks, 1) * kBlockSize;
        }
        return records;
    }
};

// The shared helpers

TEST(PadField, CompletesWithBlanksTo25AndLeavesLongerTextsAlone)
{
    // PadField only lengthens: 30 characters come back as 30. Cutting to 25 is a separate step,
    // tested with the dialog model's ok().
    EXPECT_EQ(PadField(""), std::string(25, ' '));
    EXPECT_EQ(PadField("BOB"), "BOB" + std::string(22, ' '));
    EXPECT_EQ(PadField(std::string(25, 'x')), std::string(25, 'x'));
    EXPECT_EQ(PadField(std::string(30, 'x')), std::string(30, 'x'));
}

// A text of blanks shrinks to one blank and not to nothing, while an empty text stays empty. The
// dialog shows the same result for a blank subject.
TEST(TrimRight, DropsTrailingBlanksButKeepsOneOfABlankText)
{
    // Only blanks are dropped. A tab ends the trimming, so the blank after it goes and the tab
    // itself stays.
    const struct {
        std::string_view in, out;
    } cases[] = {
        { "JOHN DOE                 ", "JOHN DOE" },
        { "  lead", "  lead" },
        { "a b  ", "a b" },
        { "     ", " " },
        { "", "" },
        { "tab\t ", "tab\t" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimRight(c.in), c.out) << '"' << c.in << '"';
    }
}

// Blanks on both sides are removed before the number is set to 8 characters. "  815  " becomes
// "815" and five blanks, and a ninth digit is cut off at the right.
TEST(ReferenceFor, TheAnsweredNumberLeftAlignedInEightCharacters)
{
    EXPECT_EQ(ReferenceFor("4711   "), "4711    ");
    EXPECT_EQ(ReferenceFor("  815  "), "815     ");
    EXPECT_EQ(ReferenceFor("123456789"), "12345678");
    EXPECT_EQ(ReferenceFor(""), std::string(8, ' '));
    EXPECT_EQ(ReferenceFor("       "), std::string(8, ' '));
}

// ConferenceNumberOf

using ConferenceNumberOfTest = SendTest;

// Covers the ways a text can succeed: as a number, a whole entry, a whole name, or the beginning
// of exactly one entry. Numbers are compared by value, so "007" finds conference 7.
TEST_F(ConferenceNumberOfTest, ANumberAWholeEntryAWholeNameOrTheBeginningOfOneNameDecides)
{
    const struct {
        std::string_view text;
        int32_t number;
    } cases[] = {
        { "TECHNO", 12 },      // only Technology begins with it
        { "tech talk   ", 7 }, // trailing blanks go
        { "zed - 261", 261 },  // a whole entry, letter case ignored
        { "Main Board - 0", 0 },
        { "12", 12 }, // a number decides by itself
        { "007", 7 },
        { "261", 261 },
        { "Technology", 12 }, // a whole name, though it begins no other entry
        { "Conference Of Length - 99", 99 },
    };
    for (const auto& c : cases) {
        // No conference has the number -1, so a call that returned true without setting the
        // conference would show up.
        program.run.CurrentConference = -1;
        EXPECT_TRUE(ConferenceNumberOf(program, c.text)) << c.text;
        EXPECT_EQ(program.run.CurrentConference, c.number) << c.text;
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// Long names have to be compared in full. The two DOVE-Net names differ only after character 25,
// so a lookup that shortened its text could not tell 4015 from 4017.
TEST_F(ConferenceNumberOfTest, NamesSharingTheirFirst25CharactersAreKnownByTheirNumbers)
{
    // As a Synchronet board names them: the first 25 characters of both are the same.
    program.conferences.numbers = { "4015", "4017", "4020" };
    program.conferences.names = { "DOVE-Net Synchronet Programming Announcements - 4015",
                                  "DOVE-Net Synchronet Programming Discussion - 4017", "Tech - 4020" };
    const struct {
        std::string_view text;
        int32_t number;
    } cases[] = {
        { "DOVE-Net Synchronet Programming Discussion - 4017", 4017 }, // the entry, as the list gives it
        { "dove-net synchronet programming discussion", 4017 },        // its whole name
        { "4017", 4017 },
        { "DOVE-Net Synchronet Programming Announcements - 4015", 4015 },
        { "Tech", 4020 }, // a whole name wins over the names it begins
    };
    for (const auto& c : cases) {
        program.run.CurrentConference = -1;
        EXPECT_TRUE(ConferenceNumberOf(program, c.text)) << c.text;
        EXPECT_EQ(program.run.CurrentConference, c.number) << c.text;
    }
    EXPECT_TRUE(prompter.asked().empty());

    // A name cut to 25 characters begins both: the user must choose.
    program.run.CurrentConference = 4017;
    // This text is exactly 25 characters long and fits both names. The call refuses instead of
    // taking the first match, and the message states how many names fit.
    EXPECT_FALSE(ConferenceNumberOf(program, "DOVE-Net Synchronet Progr"));
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string> { "\"DOVE-Net Synchronet Progr\" begins the names of 2 conferences. "
                                         "Choose one from the list, or type its number; nothing was sent." });
    EXPECT_EQ(program.run.CurrentConference, 4017);
}

// A refusal gives one message suited to its cause and leaves the current conference alone. A text
// of digits is looked up as a number and never as the beginning of a name, hence the different
// wording for "77". "Tech Talk - 77" fails although it starts with the entry "Tech Talk - 7",
// because the text must begin the entry and not the other way round.
TEST_F(ConferenceNumberOfTest, ATextThatNamesNoSingleConferenceIsRefusedAndChangesNothing)
{
    const struct {
        std::string_view text;
        std::string message;
    } cases[] = {
        { "xyz",
          "There is no conference that begins with \"xyz\". Choose one from the list; nothing was sent." },
        { "Tech Talk - 77", "There is no conference that begins with \"Tech Talk - 77\". Choose one from the "
                            "list; nothing was sent." },
        { "caf\x82  ", "There is no conference that begins with \"caf\u00E9\". Choose one from the list; "
                       "nothing was sent." }, // shown through code page 437
        { "", std::string(kNoConferenceChosen) },
        { "   ", std::string(kNoConferenceChosen) },
        { "tech", "\"tech\" begins the names of 2 conferences. Choose one from the list, or type its "
                  "number; nothing was sent." }, // Tech Talk - 7 and Technology - 12
        { "77", "There is no conference numbered 77. Choose one from the list; nothing was sent." },
        { "99999999999", "There is no conference numbered 99999999999. Choose one from the list; nothing was "
                         "sent." },
    };
    for (const auto& c : cases) {
        // Drops the message of the previous case, so the comparison below sees one message only.
        prompter.clear();
        EXPECT_FALSE(ConferenceNumberOf(program, c.text));
        EXPECT_EQ(prompter.messages(), std::vector<std::string> { c.message });
        // 7 is the fixture's value, so no refused text may have changed it on the way.
        EXPECT_EQ(program.run.CurrentConference, 7);
    }
}

// Empty tables get a message of their own, even for a text that the fixture's tables would have
// accepted.
TEST_F(ConferenceNumberOfTest, WithoutConferenceTablesEveryTextIsRefused)
{
    program.conferences = {};
    EXPECT_FALSE(ConferenceNumberOf(program, "tech talk"));
    EXPECT_EQ(prompter.messages(), std::vector<std::string> { std::string(kNoConferenceTable) });
    EXPECT_EQ(program.run.CurrentConference, 7);
}

// The dialog's rules

using SendMessageModelTest = SendTest;

TEST_F(SendMessageModelTest, OffersTheHeaderTextsTheConferenceAndTheLists)
{
    // The model offers the header's To and Subject with trailing blanks removed. To is set here to
    // a name different from the fixture's.
    program.header.field(HeaderField::to) = Padded("JOHN DOE");
    program.header.field(HeaderField::subject) = Padded("   ");
    program.lists.NameList.assign({ "ALL", "bob", "JOHN DOE" });
    program.lists.SubjectList.assign({ "Re: Trains", "Trains" });
    // Number 10 belongs to two entries, "Alpha - 10" and "Zed - 10". The one that comes first in
    // the tables is offered as the current conference.
    program.conferences.names = { "beta - 2", "", "Alpha - 10", "alpha - 1", "Zed - 9", "Zed - 10" };
    program.conferences.numbers = { "2", "", "10", "1", "9", "10" };
    program.run.CurrentConference = 10;

    const SendMessageModel model(program);
    EXPECT_EQ(model.toText(), "JOHN DOE");
    EXPECT_EQ(model.subjectText(), " ") << "a field of blanks keeps one blank";
    EXPECT_EQ(model.confText(), "Alpha - 10") << "the current conference's whole entry";
    EXPECT_EQ(model.names().entries(), (std::vector<std::string> { "ALL", "bob", "JOHN DOE" }));
    EXPECT_EQ(model.subjects().entries(), (std::vector<std::string> { "Re: Trains", "Trains" }));
    // Sorted as text without regard to case, the empty entry left out.
    EXPECT_EQ(model.conferences(),
              (std::vector<std::string> { "alpha - 1", "Alpha - 10", "beta - 2", "Zed - 10", "Zed - 9" }));
    EXPECT_FALSE(model.isPrivate());
    EXPECT_EQ(model.tagline(), "Keep it loose.");
    EXPECT_FALSE(model.accepted());
}

TEST_F(SendMessageModelTest, OkStoresTheThreeTextsCutTo25)
{
    // ok() stores the texts without looking up the conference: "short" names none in the tables
    // and is still accepted. That check comes later in the send, through ConferenceNumberOf.
    SendMessageModel model(program);
    model.setToText(std::string(30, 't'));
    model.setSubjectText(std::string(26, 's'));
    model.setConfText("short");
    model.ok();
    EXPECT_TRUE(model.accepted());
    EXPECT_EQ(program.settings.QueryTo, std::string(25, 't'));
    EXPECT_EQ(program.settings.QuerySubject, std::string(25, 's'));
    EXPECT_EQ(program.settings.SendConference, "short");
}

// TaglineKeep wins over a new pick: next() leaves the tagline alone until it is switched off. The
// new tagline then reaches both the model and the settings.
TEST_F(SendMessageModelTest, NextPicksAnewAtRandomAndKeepsTheTaglineWithDontChange)
{
    // With a single line in the file the random pick has just one possible result, so the test can
    // name it.
    test::WriteFile(t.file("iw.tag"), "Only line\r\n");
    SendMessageModel model(program);
    model.next();
    EXPECT_EQ(model.tagline(), "Keep it loose.") << "Don't Change";

    program.settings.TaglineKeep = false;
    program.settings.TaglineAtRandom = true;
    model.next();
    EXPECT_EQ(model.tagline(), "Only line");
    EXPECT_EQ(program.settings.Tagline, "Only line");
}

// The dialog is opened from the model, and the empty list of played sounds shows that this way in
// stays silent.
TEST_F(SendMessageModelTest, TheTaglineButtonOpensTheTaglinesDialogWithoutItsSound)
{
    SendMessageModel model(program);
    model.chooseTagline();
    EXPECT_EQ(dialogs.opened, std::vector<std::string> { "taglines" });
    EXPECT_TRUE(t.sound.played.empty());
}

// SendToOutbox

using SendToOutboxTest = SendTest;

TEST_F(SendToOutboxTest, SendsOneRecordAddressedAndFinishedAndShowsTheColourView)
{
    // Scripts the dialog: To, Conf and Subject are filled in and the dialog is accepted once
    // SendToOutbox opens it.
    dialogs.sendWith("BOB", "tech talk", "Re: Trains");
    SendToOutbox(program);

    EXPECT_EQ(dialogs.sendMessageOpened, 1);
    EXPECT_TRUE(prompter.asked().empty());
    const std::vector<SentRecord> records = sent();
    // ASSERT stops the test here if there is no record, because the next line takes the first one.
    ASSERT_EQ(records.size(), 1u);
    const SentRecord& r = records[0];
    EXPECT_EQ(r.header.field(HeaderField::to), Padded("BOB"));
    EXPECT_EQ(r.header.field(HeaderField::from), Padded("FRED BLOGGS"));
    EXPECT_EQ(r.header.field(HeaderField::subject), Padded("Re: Trains"));
    // In a reply the number field carries the conference number, left-aligned in 7 characters. The
    // binary conference word checked next must agree with it.
    EXPECT_EQ(r.header.field(HeaderField::number), "7      ");
    EXPECT_EQ(r.header.conference, 7);
    EXPECT_EQ(r.raw(kStatusOffset, 1), " ") << "public";
    // The fixture's header held "SECRET", "123" and other leftovers, so these checks show that the
    // fields are written afresh.
    EXPECT_EQ(r.raw(kPasswordOffset, kPasswordWidth), std::string(12, ' '));
    EXPECT_EQ(r.raw(kReferenceOffset, kReferenceWidth), std::string(8, ' ')) << "a new message";
    EXPECT_EQ(r.raw(kActiveFlagOffset, 1), "\xE1");
    // The length is given because a string built from the bare literal would end at its first zero
    // byte and be empty.
    EXPECT_EQ(r.raw(kLogicalNumberOffset, 2), std::string("\0\0", 2));
    EXPECT_EQ(r.lines,
              (std::vector<std::string> { "Hello", "Bye", "---", ExpectedTaglineLine("Keep it loose.") }));

    // The finished text stays in the editor; the message area shows the colour view.
    EXPECT_EQ(area.text(), "Hello\r\nBye\r\n---\r\n" + ExpectedTaglineLine("Keep it loose.") + "\r\n");
    EXPECT_TRUE(program.run.ColorView);
    EXPECT_FALSE(area.isShown());
    EXPECT_EQ(program.run.CurrentConference, 7);
    // The three texts are remembered as they were typed: the conference stays "tech talk", not the
    // full entry it was resolved to.
    EXPECT_EQ(program.settings.QueryTo, "BOB");
    EXPECT_EQ(program.settings.QuerySubject, "Re: Trains");
    EXPECT_EQ(program.settings.SendConference, "tech talk");
}

TEST_F(SendToOutboxTest, CheckWhenSendingAsksBeforeTheSendDialogAndYesChecksTheWords)
{
    program.settings.SpellWhenSending = true;
    area.setText("Helo there");
    // The dictionary word is in capitals and still covers "there", so "Helo" is the one word left
    // to question.
    program.lists.Dictionary.assign({ "THERE" });
    prompter.answer(Answer::yes);
    // Cancelling ends the run after the spell check, so the test needs no record and the text
    // stays as it is for the second call.
    dialogs.cancelSend();
    std::vector<std::string> questioned;
    // Notes the word the spell dialog asks about and does nothing else with it.
    dialogs.onDialog<SpellModel>(DialogKind::spell, [&](SpellModel& m) { questioned.push_back(m.word); });
    SendToOutbox(program);
    EXPECT_EQ(prompter.messages(), std::vector<std::string> { std::string(kCheckSpellingQuestion) });
    EXPECT_EQ(questioned, std::vector<std::string> { "Helo" });
    EXPECT_EQ(dialogs.opened, std::vector<std::string> { "spell" });
    EXPECT_EQ(dialogs.sendMessageOpened, 1); // then the Send Message dialog

    // The same send without the setting goes straight to the dialog: no question, and the count of
    // opened dialogs rises to 2.
    program.settings.SpellWhenSending = false;
    prompter.clear();
    SendToOutbox(program);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(dialogs.sendMessageOpened, 2);
}

TEST_F(SendToOutboxTest, TheTypeGivesTheStatusAndAReplyCarriesTheAnsweredNumber)
{
    const struct {
        bool isPrivate;
        std::string repliedNumber;
        std::string status, reference;
    } cases[] = {
        { false, "", " ", "        " },
        { true, "", "*", "        " },
        { false, "4711   ", " ", "4711    " },
        { true, "4711   ", "*", "4711    " },
    };
    // The four sends go into one OUTBOX, which is not removed in between. Records are appended, so
    // record i belongs to case i.
    for (const auto& c : cases) {
        program.run.RepliedNumber = c.repliedNumber;
        dialogs.sendWith("BOB", "Zed", "Hi", c.isPrivate);
        // A successful send leaves the tearline and tagline in the editor, so the text is set
        // again for each case.
        area.setText("Text\r\n");
        SendToOutbox(program);
    }
    const std::vector<SentRecord> records = sent();
    // Must hold before the loop below uses one index for both the records and the cases.
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].raw(kStatusOffset, 1), cases[i].status) << i;
        EXPECT_EQ(records[i].raw(kReferenceOffset, kReferenceWidth), cases[i].reference) << i;
        EXPECT_EQ(records[i].header.field(HeaderField::number), "261    ");
        EXPECT_EQ(records[i].header.conference, 261);
    }
}

// The To text is compared with the user's name after trailing blanks are dropped. Letter case and
// a leading blank make it a different name, and such a message goes out without a question.
TEST_F(SendToOutboxTest, OnlyTheUsersNameAsItStandsAsksAboutSendingToYourself)
{
    const struct {
        std::string to;
        bool asks;
    } cases[] = {
        { "FRED BLOGGS", true },  { "FRED BLOGGS   ", true }, // blank-padded, it is the same name
        { "fred bloggs", false },                             // letter case counts
        { "FRED", false },        { " FRED BLOGGS", false },
    };
    for (const auto& c : cases) {
        prompter.clear();
        // Sends append to the file, so it is removed to leave one record per case.
        fs::remove(outboxPath());
        area.setText("Hello\r\nBye");
        dialogs.sendWith(c.to, "tech talk", "Hi");
        // An answer is scripted only where a question is expected, so none is left waiting for a
        // later case.
        if (c.asks) {
            prompter.answer(Answer::yes);
        }
        SendToOutbox(program);
        if (c.asks) {
            ASSERT_EQ(prompter.asked().size(), 1u) << c.to;
            EXPECT_EQ(prompter.asked()[0].text, "Send a message to yourself??");
            EXPECT_EQ(prompter.asked()[0].buttons, Buttons::yes_no);
            EXPECT_EQ(prompter.asked()[0].caption, "Inkwagon");
        } else {
            EXPECT_TRUE(prompter.asked().empty()) << c.to;
        }
        ASSERT_EQ(sent().size(), 1u) << c.to;
        // The field keeps the text as typed, including the leading blank of the last case.
        EXPECT_EQ(sent()[0].header.field(HeaderField::to), Padded(c.to)) << c.to;
    }
}

TEST_F(SendToOutboxTest, NoOnSendingToYourselfSendsNothingAndKeepsTheEditor)
{
    // The refusal falls between accepting the dialog and writing, so nothing may have been
    // finished or stored by then: no file, no tearline in the editor, no switch to the colour
    // view.
    dialogs.sendWith("FRED BLOGGS", "tech talk", "Hi");
    prompter.answer(Answer::no);
    SendToOutbox(program);
    EXPECT_EQ(prompter.messages(), std::vector<std::string> { "Send a message to yourself??" });
    EXPECT_FALSE(fs::exists(outboxPath()));
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(area.isShown());
    EXPECT_FALSE(program.run.ColorView);
    EXPECT_EQ(program.run.CurrentConference, 7) << "the conference is not chosen before the question";
}

TEST_F(SendToOutboxTest, AnEmptyToSendsTo25BlanksWithoutAQuestion)
{
    // An empty To differs from the user's name, so the question about writing to yourself does not
    // come up.
    dialogs.sendWith("", "tech talk", "Hi");
    SendToOutbox(program);
    EXPECT_TRUE(prompter.asked().empty());
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].header.field(HeaderField::to), std::string(25, ' '));
}

TEST_F(SendToOutboxTest, TextsOfMoreThan25CharactersKeepTheirFirst25)
{
    // 30 characters here and 31 in the subject. Both fields hold 25, so the rest is dropped.
    const std::string to = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const std::string subject = "A subject that is much too long";
    program.conferences.numbers.push_back("4017");
    program.conferences.names.push_back("DOVE-Net Synchronet Programming Discussion - 4017");
    dialogs.sendWith(to, "DOVE-Net Synchronet Programming Discussion - 4017", subject);
    SendToOutbox(program);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].header.field(HeaderField::to), to.substr(0, 25));
    EXPECT_EQ(sent()[0].header.field(HeaderField::subject), subject.substr(0, 25));
    // The conference is found from the whole Conf text; its first 25 characters are kept.
    EXPECT_EQ(sent()[0].header.conference, 4017);
    // The lookup therefore has to use the text of the dialog and not this stored one. With both
    // DOVE-Net conferences in the tables, the shortened text would be ambiguous.
    EXPECT_EQ(program.settings.SendConference, "DOVE-Net Synchronet Progr");
}

TEST_F(SendToOutboxTest, AnAnswerToAMessageShownGoesToItsConferenceThoughAnotherSharesItsFirst25Characters)
{
    program.conferences.numbers = { "4015", "4017" };
    program.conferences.names = { "DOVE-Net Synchronet Programming Announcements - 4015",
                                  "DOVE-Net Synchronet Programming Discussion - 4017" };
    // Shows a real message from a file, so the current conference is set by the reader and not by
    // the test itself.
    test::RecordParts shown;
    shown.conference = 4017;
    shown.subject = "Compilers";
    shown.lines = { "Which one?" };
    test::WriteFile(t.file("WORK") / "MESSAGES.DAT", test::MakeFile("Qmail", { test::MakeRecord(shown) }));
    program.settings.DatabaseKind = DatabaseType::inbox;
    program.settings.DatabaseFile = "MESSAGES.DAT";
    program.lists.MessageList.assign({ "SYSOP > ALL : Compilers" });
    // The record starts one 128-byte block into the file, after the opening block.
    program.lists.OffsetList = { 128 };
    program.run.MessageCount = 1;
    program.run.ReadingList = ReadingListKind::all;
    program.settings.MessagePosition = 1;
    ShowMessage(program);
    // The rest proves nothing unless showing the message has really selected 4017, so the test
    // stops here if it has not.
    ASSERT_EQ(program.run.CurrentConference, 4017);

    area.setText("Hello\r\nBye");
    // nullopt leaves the Conf text untouched. The offer is the whole entry, which the lookup
    // matches in full, so 4015 with the same first 25 characters cannot be taken.
    dialogs.sendWith("SYSOP", std::nullopt, "Re: Compilers"); // the Conf text as offered
    SendToOutbox(program);

    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].header.conference, 4017);
    EXPECT_EQ(sent()[0].header.field(HeaderField::number), "4017   ");
}

TEST_F(SendToOutboxTest, ReplyIsFromTheUserNameAsTheControlFileGaveIt)
{
    // When run.UserName is set it takes precedence over the packet's shorter copy, so the last two
    // letters of the name survive in the From field.
    program.run.UserName = "JOHNATHAN Q MCALLISTER"; // 22 characters; PacketInfo keeps 20
    program.settings.PacketInfo[PacketInfoTexts::user_name] = "JOHNATHAN Q MCALLIST";
    dialogs.sendWith("SYSOP", "tech talk", "Hi");
    SendToOutbox(program);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].header.field(HeaderField::from), Padded("JOHNATHAN Q MCALLISTER"));
}

TEST_F(SendToOutboxTest, AReplyGoesToTheConferenceOfItsNumberNotToOneOfTheSameFirst25Characters)
{
    // Two conferences whose names share their first 25 characters, and one above 32767.
    program.conferences.numbers = { "4015", "4017", "40000" };
    program.conferences.names = { "DOVE-Net Synchronet Programming Announcements - 4015",
                                  "DOVE-Net Synchronet Programming Discussion - 4017",
                                  "Big Board Numbers - 40000" };
    // The word is the conference number with its low byte first: 4017 is 0x0FB1 and is stored as
    // B1 0F. 40000 is 0x9C40; read as a signed 16-bit value it would come out as -25536.
    const struct {
        int32_t shown; // the conference of the message answered
        std::string number;
        std::string word;
    } cases[] = {
        { 4017, "4017   ", std::string("\xB1\x0F", 2) },
        { 4015, "4015   ", std::string("\xAF\x0F", 2) },
        { 40000, "40000  ", std::string("\x40\x9C", 2) }, // unsigned, as the conference word holds it
    };
    for (const auto& c : cases) {
        fs::remove(outboxPath());
        program.run.CurrentConference = c.shown;
        area.setText("Hello\r\nBye");
        dialogs.sendWith("BOB", std::nullopt, "Re: Trains"); // Conf as offered
        SendToOutbox(program);
        ASSERT_EQ(sent().size(), 1u) << c.shown;
        // The offer list grows with every send, so the last entry belongs to this case.
        EXPECT_EQ(dialogs.sendOffers.back().conf, program.conferences.NameOf(c.shown)) << c.shown;
        EXPECT_EQ(sent()[0].header.conference, c.shown);
        EXPECT_EQ(sent()[0].raw(kNumberOffset, kNumberWidth), c.number);
        EXPECT_EQ(sent()[0].raw(kConferenceOffset, 2), c.word);
    }
}

TEST_F(SendToOutboxTest, AConfTextThatBeginsNoEntryIsRefusedAndNothingIsSent)
{
    // The dialog itself accepts "xyz"; the lookup afterwards refuses it. That comes before the
    // text is finished, so the editor is unchanged and the user can try again.
    dialogs.sendWith("BOB", "xyz", "Hi");
    SendToOutbox(program);
    EXPECT_EQ(
        prompter.messages(),
        std::vector<std::string> {
            "There is no conference that begins with \"xyz\". Choose one from the list; nothing was sent." });
    EXPECT_FALSE(fs::exists(outboxPath()));
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(area.isShown());
    EXPECT_EQ(program.run.CurrentConference, 7);
}

TEST_F(SendToOutboxTest, SendAgainOffersTheWholeEntryOfTheConferenceOfTheLastSend)
{
    // "technolo" with its trailing blanks dropped fits Technology alone, so the first send selects
    // conference 12.
    dialogs.sendWith("BOB", "technolo  ", "Hi");
    SendToOutbox(program);
    dialogs.cancelSend();
    SendToOutbox(program);
    ASSERT_EQ(dialogs.sendOffers.size(), 2u);
    // The first offer comes from the fixture's header. After the send the second one shows the new
    // To and Subject, with the typed beginning replaced by the whole entry.
    EXPECT_EQ(dialogs.sendOffers[0],
              (test::RecordingDialogs::SendOffer { "ALL", "Tech Talk - 7", "Trains" }));
    EXPECT_EQ(dialogs.sendOffers[1], (test::RecordingDialogs::SendOffer { "BOB", "Technology - 12", "Hi" }));
}

TEST_F(SendToOutboxTest, CancelChangesNothingButTheTaglinePickedFirst)
{
    program.settings.TaglineKeep = false;
    program.settings.TaglineAtRandom = true;
    test::WriteFile(t.file("iw.tag"), "Fresh one\r\n");
    std::string taglineOffered;
    // Changes the model without calling ok(), which is what a cancelled dialog looks like to the
    // sender. "BOB" must therefore reach neither the settings nor the header.
    dialogs.sendMessageAction = [&](SendMessageModel& model) {
        taglineOffered = model.tagline();
        model.setToText("BOB");
    };
    // A copy, because the send works on the program's own header and the comparison needs the
    // earlier values.
    const CurrentHeader before = program.header;
    SendToOutbox(program);
    EXPECT_EQ(taglineOffered, "Fresh one") << "picked before the dialog opens";
    EXPECT_EQ(program.settings.Tagline, "Fresh one");
    EXPECT_EQ(program.settings.QueryTo, "");
    EXPECT_EQ(program.header.fields, before.fields);
    EXPECT_FALSE(fs::exists(outboxPath()));
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(area.isShown());
}

// The board check has to come before the tagline pick and the dialog. The missing iw.tag and the
// dialog count of 0 prove that order.
TEST_F(SendToOutboxTest, WithoutABoardItIsRefusedBeforeAnythingIsAsked)
{
    program.run.BoardId.reset();
    program.settings.TaglineKeep = false;
    program.settings.TaglineAtRandom = true; // a pick would make iw.tag and say so
    dialogs.sendWith("BOB", "tech talk", "Hi");
    SendToOutbox(program);
    EXPECT_EQ(prompter.messages(), std::vector<std::string> { std::string(kNoBoardMessage) });
    EXPECT_EQ(dialogs.sendMessageOpened, 0);
    EXPECT_FALSE(fs::exists(t.file("iw.tag")));
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(fs::is_empty(t.file("WORK")));
}

TEST_F(SendToOutboxTest, AFailedWriteLeavesTheEditorAsBeforeAndATryAfterFinishesItOnce)
{
    // Makes the write fail after the dialog has been accepted, at a point where the finished text
    // already has to exist. The tearline and tagline must not stay in the editor after the
    // failure.
    fs::create_directory(outboxPath()); // a directory where the OUTBOX should be: the write fails
    dialogs.sendWith("BOB", "tech talk", "Hi");
    SendToOutbox(program);
    ASSERT_EQ(prompter.messages().size(), 1u);
    // Looks for this one phrase, so the rest of the message may change without breaking the test.
    EXPECT_NE(prompter.messages()[0].find("It is still in the editor"), std::string::npos)
        << prompter.messages()[0];
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(area.isShown());
    EXPECT_FALSE(program.run.ColorView);

    // Removes the empty directory, so the second try can create the file.
    fs::remove(outboxPath());
    SendToOutbox(program);
    ASSERT_EQ(sent().size(), 1u);
    // One tearline and one tagline: had the failed try left its ending in the text, they would
    // appear twice here.
    EXPECT_EQ(sent()[0].lines,
              (std::vector<std::string> { "Hello", "Bye", "---", ExpectedTaglineLine("Keep it loose.") }));
}

TEST_F(SendToOutboxTest, NoRoomForTheTearlineSendsNothing)
{
    // The editor text takes 10 characters and fits, but with the tearline, the tagline and their
    // line breaks it would take 47. The send has to stop before writing, or the file would hold a
    // message the editor cannot.
    area.setCapacity(20);
    dialogs.sendWith("BOB", "tech talk", "Hi");
    SendToOutbox(program);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_FALSE(fs::exists(outboxPath()));
    EXPECT_EQ(area.text(), "Hello\r\nBye");
    EXPECT_TRUE(area.isShown());
}

TEST_F(SendToOutboxTest, SendingFromTheColourViewStaysInTheColourView)
{
    // Starts with the area hidden behind the colour view. A refused send must restore that state
    // and not simply show the editor, and a successful one ends in the same state.
    program.run.ColorView = true;
    area.setShown(false);
    dialogs.sendWith("FRED BLOGGS", "tech talk", "Hi");
    prompter.answer(Answer::no);
    SendToOutbox(program);
    EXPECT_FALSE(area.isShown()) << "shown again as it was: hidden behind the colour view";

    dialogs.sendWith("BOB", "tech talk", "Hi");
    SendToOutbox(program);
    EXPECT_TRUE(program.run.ColorView);
    EXPECT_FALSE(area.isShown());
    EXPECT_EQ(sent().size(), 1u);
}

// The Internet Address dialog

TEST(InternetAddress, StartsClearedAndItsHelpShowsItsFiveLines)
{
    test::TestProgram t;
    OpenInternetAddress(t.program);
    EXPECT_EQ(t.dialogs.opened, std::vector<std::string> { "internet address" });

    // A second form, built directly, lets the test read the rows and press help without going
    // through the dialog.
    InternetAddressForm form(t.program);
    for (const InternetAddressForm::Row& row : form.rows()) {
        EXPECT_FALSE(row.ticked);
        EXPECT_EQ(row.text, "");
    }
    // One row for each of the eight labels checked at the end, so adding a label means changing
    // both numbers here.
    EXPECT_EQ(form.rows().size(), 8u);
    form.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].kind, Question::help);
    // The whole text is compared, line breaks included, so any edit to the help has to be repeated
    // here.
    EXPECT_EQ(t.prompter.asked()[0].text,
              "If the system you call supports interenet and internet type addresses,\n"
              "check off and fill out the fields you wish placed at top of message.\n"
              "\n"
              "Inkwagon will remember these fields.\n");
    EXPECT_EQ(kInternetAddressLabels,
              (std::array<std::string_view, 8> { "TO:", "Subject:", "Newsgroups:", "References:",
                                                 "Followup-To:", "Summary:", "Keywords:", "Distribution:" }));
}

} // namespace
} // namespace iw
