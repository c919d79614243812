// Forwarding the message shown: the editor gets the message under lines naming where it came
// from, addressed as a new message; the original record is only read; what the user wrote goes
// only after "Clear edit box?".

#include "writer/Forward.h"

#include "platform/Files.h"
#include "reader/MessageView.h"
#include "store/LoadDatabase.h"
#include "store/QwkRecord.h"
#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "writer/ReplyEditor.h"
#include "writer/SendMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::Question;

// The prefix goes in front unless the subject already starts with it in upper or lower case, and
// the result is cut to the width but not padded. "Exactly twenty-five chars" fills 25 bytes, so
// the five bytes of "Fwd: " push out its last word. Of the 70 digits, 66 remain at width 71.
TEST(ForwardSubject, PutsFwdInFrontOnceAndKeepsTheFieldWidth)
{
    const struct {
        std::string_view subject;
        size_t width;
        std::string_view expected;
    } cases[] = {
        { "Trains", 25, "Fwd: Trains" },
        { "Fwd: Trains", 25, "Fwd: Trains" },
        { "FWD:Trains", 25, "FWD:Trains" },
        { "Re: Trains", 25, "Fwd: Re: Trains" },
        { "", 25, "Fwd: " },
        { "Exactly twenty-five chars", 25, "Fwd: Exactly twenty-five " },
        { "A QWKE subject that is longer than 25", 71, "Fwd: A QWKE subject that is longer than 25" },
        { std::string_view("0123456789012345678901234567890123456789012345678901234567890123456789"), 71,
          "Fwd: 012345678901234567890123456789012345678901234567890123456789012345" },
    };
    for (const auto& c : cases) {
        const std::string got = ForwardSubject(c.subject, c.width);
        EXPECT_EQ(got, c.expected) << c.subject;
        EXPECT_LE(got.size(), c.width);
    }
}

// Starts each test with one message, read from a real inbox file, already shown in the editor. The
// references program and area point into t, so t has to stay declared before them.
struct ForwardTest : ::testing::Test {
    test::TestProgram t;
    Program& program = t.program;
    test::MemoryMessageArea& area = t.area;
    std::string inbox;

    ForwardTest()
    {
        program.paths.WorkDir = t.file("WORK").string();
        fs::create_directories(t.file("WORK"));
        // The part after the comma names the reply files: the outbox is read back as MYBBS.MSG.
        program.run.BoardId = ReadBbsId("0,MYBBS");
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        program.settings.SpellWhenSending = false;
        program.settings.TaglineKeep = true;
        program.settings.TaglineAtRandom = false;
        program.settings.Tagline = "Keep it loose.";
        // Numbers and names run in parallel. Conference 7 stands at index 1, which gives "Tech
        // Talk - 7" in the origin lines.
        program.conferences.numbers = { "0", "7" };
        program.conferences.names = { "Main Board - 0", "Tech Talk - 7" };

        test::RecordParts shown;
        shown.from = "JOHN DOE";
        shown.to = "MARY ANN SMITH";
        shown.subject = "Trains";
        shown.conference = 7;
        shown.number = "4711";
        // Box-drawing bytes and a line that looks quoted: the text must go on byte for byte.
        shown.lines = { "Steam is back.", "\xDA\xC4\xBF JD> not a quote", "" };
        // The bytes of the file are kept so that tests can compare the file with them after
        // forwarding. The record begins after a first block of 128 bytes, hence the offset 128 in
        // OffsetList.
        inbox = test::MakeFile("Qmail", { test::MakeRecord(shown) });
        test::WriteFile(inboxPath(), inbox);
        program.settings.DatabaseKind = DatabaseType::inbox;
        program.settings.DatabaseFile = "MESSAGES.DAT";
        program.lists.MessageList.assign({ "JOHN DOE > MARY ANN SMITH : Trains" });
        program.lists.OffsetList = { 128 };
        program.run.MessageCount = 1;
        program.run.ReadingList = ReadingListKind::all;
        // Positions count from 1: with one message listed, 1 is that message and 2 lies outside
        // the list.
        program.settings.MessagePosition = 1;
        // Fills the editor and the header from the record. The prompter is cleared afterwards so
        // that a test sees just the questions asked by the command it runs.
        ShowMessage(program);
        t.prompter.clear();
    }

    fs::path inboxPath() const { return t.file("WORK") / "MESSAGES.DAT"; }
    fs::path outboxPath() const { return t.file("WORK") / "MYBBS.MSG"; }

    // The origin lines carry the header fields without their padding, with the values lined up at
    // column 12. After an empty line comes the body as it is; the last line break belongs to the
    // empty third line of the message.
    static constexpr std::string_view kForwarded = "Forwarded message\r\n"
                                                   "From:       JOHN DOE\r\n"
                                                   "To:         MARY ANN SMITH\r\n"
                                                   "Subject:    Trains\r\n"
                                                   "Date:       03-07-94 09:05\r\n"
                                                   "Conference: Tech Talk - 7\r\n"
                                                   "\r\n"
                                                   "Steam is back.\r\n"
                                                   "\xDA\xC4\xBF JD> not a quote\r\n"
                                                   "\r\n";
};

TEST_F(ForwardTest, FillsTheEditorWithTheMessageUnderItsOriginAddressedAsANewMessage)
{
    // Set so that the check below can tell that forwarding switches to the edit view.
    program.run.ColorView = true;
    ForwardMessage(program);
    EXPECT_TRUE(t.prompter.asked().empty()) << "the editor held only the message shown";
    EXPECT_EQ(area.text(), kForwarded);
    EXPECT_EQ(area.caret(), 0);
    EXPECT_TRUE(area.isShown());
    EXPECT_FALSE(program.run.ColorView);
    EXPECT_EQ(program.header.field(HeaderField::to), std::string(kNewMessageTo));
    EXPECT_EQ(program.header.field(HeaderField::from), "FRED BLOGGS");
    EXPECT_EQ(program.header.field(HeaderField::subject), PadField("Fwd: Trains"));
    EXPECT_TRUE(program.run.RepliedNumber.empty());
    EXPECT_EQ(ReadWholeFile(inboxPath()), inbox);
}

TEST_F(ForwardTest, SentItGoesOutAsANewMessageWithTheTextAndLeavesTheOriginalAlone)
{
    // Leaves a replied number and a header addressed to JOHN DOE behind. Forwarding has to undo
    // both, or the message would go out as an answer to 4711.
    QuoteReply(program); // a reply begun: the forward still takes the message shown
    // Text that differs from the message shown is what makes the question appear. The forwarded
    // text can then no longer come from the editor, so it has to be taken from the record again.
    area.setText("My own words\r\n");
    t.prompter.answer(Answer::yes); // "Clear edit box?"
    ForwardMessage(program);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, kClearEditBox);
    EXPECT_EQ(area.text(), kForwarded);
    EXPECT_TRUE(program.run.RepliedNumber.empty()) << "the reply begun is no longer answered";

    // The message came from conference 7 and is sent to conference 0, so the check on the
    // conference proves that the choice in the dialog counts.
    t.dialogs.sendWith("BOB", "Main Board - 0", std::nullopt);
    SendToOutbox(program);
    const std::string outbox = ReadWholeFile(outboxPath());
    ASSERT_GE(outbox.size(), 256u);
    CurrentHeader sent;
    // The outbox opens with a block of 128 bytes. The header of the first message takes bytes 128
    // to 255 and its body starts at 256.
    SplitHeader(std::string_view(outbox).substr(128, kBlockSize), sent);
    EXPECT_EQ(sent.field(HeaderField::to), PadField("BOB"));
    EXPECT_EQ(sent.field(HeaderField::from), PadField("FRED BLOGGS"));
    EXPECT_EQ(sent.field(HeaderField::subject), PadField("Fwd: Trains"));
    EXPECT_EQ(sent.field(HeaderField::reference), std::string(8, ' ')) << "answers nothing";
    EXPECT_EQ(sent.conference, 0);
    std::string body;
    // The stored lines are joined again with CR LF to match the editor text. Only the beginning is
    // compared, so lines that sending adds after the text do not matter.
    for (const std::string_view line : SplitBodyLines(std::string_view(outbox).substr(256))) {
        body += line;
        body += "\r\n";
    }
    EXPECT_EQ(body.substr(0, kForwarded.size()), kForwarded);
    EXPECT_EQ(ReadWholeFile(inboxPath()), inbox);
}

TEST_F(ForwardTest, NoOnClearEditBoxKeepsWhatTheUserWrote)
{
    area.setText("Half a reply\r\n");
    area.setCaret(4);
    // A copy, taken before the command runs, so the comparison shows whether the header was
    // touched.
    const CurrentHeader before = program.header;
    t.prompter.answer(Answer::no);
    ForwardMessage(program);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, kClearEditBox);
    EXPECT_EQ(area.text(), "Half a reply\r\n");
    EXPECT_EQ(area.caret(), 4);
    EXPECT_EQ(program.header.field(HeaderField::subject), before.field(HeaderField::subject));
    EXPECT_EQ(program.header.field(HeaderField::to), before.field(HeaderField::to));
}

TEST_F(ForwardTest, WithNoMessageShownTheUserIsToldAndNothingChanges)
{
    const struct {
        const char* why;
        int position;
        bool removeFile;
    } cases[] = {
        { "a position outside the list", 2, false },
        { "the database file gone", 1, true },
    };
    // The order matters: the first case needs the file in place, and the second removes it for
    // good. The second also returns to position 1, so that the missing file is its sole obstacle,
    // and drops what was loaded so that the message cannot come from memory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        program.settings.MessagePosition = static_cast<int16_t>(c.position);
        if (c.removeFile) {
            fs::remove(inboxPath());
            program.lists.Loaded.reset();
        }
        area.setText("Something\r\n");
        t.prompter.clear();
        ForwardMessage(program);
        // The list holds one text, so "Clear edit box?" was not asked first: whether there is a
        // message to forward is settled before the user is asked to give up any text.
        EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kNothingToForward) });
        EXPECT_EQ(area.text(), "Something\r\n");
    }
}

TEST_F(ForwardTest, AMessageTooLongForTheEditorWithItsOriginLinesIsRefused)
{
    // The forwarded text has 185 bytes, 146 of origin lines and 39 of body. At a capacity of 184
    // the body can be shown alone, but the whole misses by one byte.
    area.setCapacity(static_cast<int>(kForwarded.size()) - 1);
    ShowMessage(program); // fits alone
    const std::string shown = area.text();
    ForwardMessage(program);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kForwardTooLong) });
    EXPECT_EQ(area.text(), shown);
}

// A current board's message: the whole names and subject, a UTF-8 body given as the PC
// character set, the long subject offered for sending, and no In-Reply-To in the reply packet's
// extras.
struct ForwardExtrasTest : ::testing::Test {
    test::TestProgram t;
    test::ExtensionPacket packet = test::MakeExtensionPacket();

    ForwardExtrasTest()
    {
        t.program.paths.WorkDir = t.file("work").string();
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        t.program.run.BoardId = ReadBbsId("0,MYBBS");
        t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        t.program.settings.SpellWhenSending = false;
        t.program.settings.TaglineKeep = true;
        t.program.settings.TaglineAtRandom = false;
        t.program.conferences.numbers = { "0" };
        t.program.conferences.names = { "Main Board - 0" };
        test::WriteExtensionPacket(t.file("work"), packet);
        // Reads the packet written just above, so the files must exist by now. It fills the
        // OffsetList that Show searches.
        LoadDatabase(t.program);
        t.program.run.ReadingList = ReadingListKind::all;
    }

    // Shows a record of the packet by looking up its offset in the list, so tests do not depend on
    // the order in which messages are listed. Index 0 becomes position 1.
    void Show(test::ExtensionRecord r)
    {
        const std::vector<int64_t>& offsets = t.program.lists.OffsetList;
        const auto it = std::find(offsets.begin(), offsets.end(), packet.offsets[static_cast<size_t>(r)]);
        // A fatal failure here leaves Show but not the test that called it.
        ASSERT_NE(it, offsets.end());
        t.program.settings.MessagePosition = static_cast<int16_t>(it - offsets.begin() + 1);
        ShowMessage(t.program);
        t.prompter.clear();
    }
};

TEST_F(ForwardExtrasTest, TheWholeFieldsNameTheOriginAndTheLongSubjectIsOffered)
{
    Show(test::ext_qwke);
    ForwardMessage(t.program);
    EXPECT_TRUE(t.prompter.asked().empty());
    const std::string text = t.area.text();
    EXPECT_NE(text.find("To:         Somebody With A Very Long Name Indeed\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject:    A QWKE subject that is longer than 25\r\n"), std::string::npos);
    // The two line breaks in a row prove that an empty line parts the origin lines from the body.
    EXPECT_NE(text.find("\r\n\r\nText of the QWKE message.\r\n"), std::string::npos);
    // The header field holds 25 bytes, the five of "Fwd: " and 20 of the subject. The whole
    // subject has to survive beside it, as the send dialog offers it uncut below.
    EXPECT_EQ(t.program.header.field(HeaderField::subject), "Fwd: A QWKE subject that ");

    SendMessageModel model(t.program);
    EXPECT_EQ(model.subjectText(), "Fwd: A QWKE subject that is longer than 25");
    EXPECT_EQ(model.toText(), "ALL");
    EXPECT_FALSE(model.utf8());
}

TEST_F(ForwardExtrasTest, AUtf8MessageGoesInAsThePcCharacterSetAndOutWithoutInReplyTo)
{
    Show(test::ext_utf8_reply);
    // Without these two the checks at the end would pass for a message that never had such extras.
    ASSERT_TRUE(t.program.extras.Utf8);
    ASSERT_FALSE(t.program.extras.InReplyTo.empty());
    ForwardMessage(t.program);
    EXPECT_TRUE(t.prompter.asked().empty()) << "the editor held only the message shown";
    const std::string text = t.area.text();
    EXPECT_NE(text.find("K\x94ln"), std::string::npos) << "o with diaeresis as byte 0x94: " << text;

    t.dialogs.sendWith("BOB", "Main Board - 0", std::nullopt);
    SendToOutbox(t.program);
    const std::string side = ReadWholeFile(t.file("work") / "MYBBS.HDR");
    // Finding the subject shows that the extras were written, so the missing In-Reply-To and Utf8
    // lines mean something.
    EXPECT_NE(side.find("Subject: Fwd: "), std::string::npos) << side;
    EXPECT_EQ(side.find("In-Reply-To"), std::string::npos) << side;
    EXPECT_EQ(side.find("Utf8"), std::string::npos) << side;
}

} // namespace
} // namespace iw
