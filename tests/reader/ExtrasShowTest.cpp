// A packet of a current board loaded and shown: the lists count messages, not vote stubs; each
// message shown fills the extras; QWKE lines are taken out of the text; a poll shows its
// question, answers and counts; damaged extras leave a message with its header's fields.

#include "reader/DeleteMessage.h"
#include "reader/MessageView.h"
#include "reader/Painters.h"
#include "store/LoadDatabase.h"
#include "store/OutboxWriter.h"
#include "store/PacketExtras.h"
#include "support/ExtensionFixtures.h"
#include "support/TestProgram.h"
#include "writer/SendMessage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iw {
namespace {

using test::ExtensionRecord;

// SetUp builds the packet in memory and Load writes and reads it, so a test that needs other files
// on disk can write them itself. Show and ShowTheOneMessageOf both set a position and then call
// ShowMessage, which fills the header, the extras and the text area that the tests look at.
class ExtrasShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.program.paths.WorkDir = t.file("work").string();
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
        packet = test::MakeExtensionPacket();
    }

    void Load()
    {
        test::WriteExtensionPacket(t.file("work"), packet);
        LoadDatabase(t.program);
        // Show computes positions from the offset list, which are right only while all messages
        // are being read.
        t.program.run.ReadingList = ReadingListKind::all;
    }

    /// Shows the record `r` by its place in the offset list.
    void Show(ExtensionRecord r)
    {
        // The enum gives a record's place in the packet, which is not its position once a counted
        // vote is left out of the lists. The offset ties the two together; the index found is
        // raised by one because positions count from 1.
        const std::vector<int64_t>& offsets = t.program.lists.OffsetList;
        const auto it = std::find(offsets.begin(), offsets.end(), packet.offsets[static_cast<size_t>(r)]);
        ASSERT_NE(it, offsets.end()) << "record " << r << " is not listed";
        t.program.settings.MessagePosition = static_cast<int16_t>(it - offsets.begin() + 1);
        ShowMessage(t.program);
    }

    /// Loads the folder `file`, which must hold one message, and shows that message.
    void ShowTheOneMessageOf(const std::string& file)
    {
        t.program.settings.DatabaseKind = DatabaseType::folder;
        t.program.settings.DatabaseFile = file;
        LoadDatabase(t.program);
        // A failed assertion here returns from this helper only. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_EQ(t.program.run.MessageCount, 1);
        t.program.settings.MessagePosition = 1;
        ShowMessage(t.program);
    }

    // The default width leaves room for the long names of the packet in full; at 640 they are cut.
    std::vector<std::string> StripTexts(int width = 1000) const
    {
        std::vector<std::string> texts;
        for (const TextRun& run : ComputeHeaderStrip(t.program, width).runs) {
            texts.push_back(run.bytes);
        }
        return texts;
    }

    test::TestProgram t;
    test::ExtensionPacket packet;
};

TEST_F(ExtrasShowTest, TheListsCountMessagesNotTheVotesCountedIntoThem)
{
    Load();
    // One record is missing from the count: the vote that was added to its poll. The vote whose
    // message is not in the packet stays listed, or it could not be read at all.
    EXPECT_EQ(t.program.run.MessageCount, test::ext_record_count - 1);
    const std::vector<int64_t>& offsets = t.program.lists.OffsetList;
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), packet.offsets[test::ext_vote]), 0);
    EXPECT_EQ(std::count(offsets.begin(), offsets.end(), packet.offsets[test::ext_orphan_vote]), 1)
        << "a vote for a missing message is kept as a message";
    EXPECT_TRUE(t.program.board.HeadersDat);
    EXPECT_TRUE(t.program.board.Voting);
    EXPECT_TRUE(t.program.board.Qwke);
    EXPECT_EQ(t.program.board.Alias, "Long Wanderer");
    ASSERT_EQ(t.program.board.AreaFlags.size(), 1U);
    EXPECT_EQ(t.program.board.AreaFlags[0].second, "aPw");
}

TEST_F(ExtrasShowTest, APacketWithoutSideFilesBuildsNoIndex)
{
    // Writes the messages alone instead of calling Load, which would put the side files beside
    // them.
    test::WriteFile(t.file("work") / "MESSAGES.DAT", packet.messages);
    LoadDatabase(t.program);
    EXPECT_TRUE(t.program.extrasIndex.empty());
    EXPECT_FALSE(t.program.board.HeadersDat);
    EXPECT_FALSE(t.program.board.Qwke);
    EXPECT_EQ(t.program.run.MessageCount, test::ext_record_count)
        << "without VOTING.DAT every stub is a message";
}

TEST_F(ExtrasShowTest, TheListShowsTheWholeFieldsWhileItsEntryKeepsTheShortForm)
{
    Load();
    const int64_t root = packet.offsets[test::ext_root];
    // The index is asked by record offset. It gives null when it has no longer form for a message,
    // as for the one checked last, and the short entry is then all there is.
    const std::string* shown = t.program.extrasIndex.longEntry(root);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown,
              "Alexander Maximilian Longname-Smithson > ALL : Threads of the long kind in QWK packets");
    // The entry keeps two words of each name and 25 characters of the subject, here ending in a
    // blank. The whole name has 38 characters and the whole subject 39.
    EXPECT_EQ(t.program.lists.MessageList.at(0), "Alexander Maximilian > ALL  : Threads of the long kind ");
    EXPECT_EQ(t.program.extrasIndex.longEntry(packet.offsets[test::ext_by_subject]), nullptr);
}

// The QWKE lines at the top of a body give the list's entry its whole fields, as HEADERS.DAT does,
// and search finds a message by them.
TEST_F(ExtrasShowTest, TheListShowsTheWholeFieldsOfTheQwkeLines)
{
    Load();
    const std::string* shown = t.program.extrasIndex.longEntry(packet.offsets[test::ext_qwke]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown,
              "Carol > Somebody With A Very Long Name Indeed : A QWKE subject that is longer than 25");
    // This is the third message listed, at index 2. Its subject of 37 characters is cut after
    // "lo", the 25th.
    EXPECT_EQ(t.program.lists.MessageList.at(2), "Carol  > Somebody With : A QWKE subject that is lo");
    EXPECT_EQ(t.program.extrasIndex.longEntry(packet.offsets[test::ext_by_reference]), nullptr);
}

TEST_F(ExtrasShowTest, AMessageShownFillsItsExtrasAndTheStripShowsTheWholeNames)
{
    Load();
    Show(test::ext_root);
    // A reference to the program's own extras, so its values change with the next message shown.
    const MessageExtras& e = t.program.extras;
    EXPECT_EQ(e.FromFull, "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(e.SubjectFull, "Threads of the long kind in QWK packets");
    EXPECT_EQ(e.MessageId, "<1@test>");
    EXPECT_EQ(e.WhenWritten, "20260102030405-0500 40ec");
    EXPECT_EQ(e.Organization, "The Test Board");
    ASSERT_EQ(e.OtherHeaders.size(), 2U);
    EXPECT_EQ(e.OtherHeaders[1].second, "TEST dove-net 1");
    const std::vector<std::string> strip = StripTexts();
    EXPECT_NE(std::find(strip.begin(), strip.end(), "Alexander Maximilian Longname-Smithson"), strip.end());
    EXPECT_NE(std::find(strip.begin(), strip.end(), "Threads of the long kind in QWK packets"), strip.end());

    // This message has no long name of its own, so a name left from the root would show up here.
    Show(test::ext_by_subject);
    EXPECT_EQ(t.program.extras.FromFull, "") << "the extras of the message shown before do not stay";
}

TEST_F(ExtrasShowTest, TheStripCutsAWholeNameThatDoesNotFitAndKeepsItsRightColumn)
{
    Load();
    Show(test::ext_root);
    for (const TextRun& run : ComputeHeaderStrip(t.program, 640).runs) {
        // The place of the sender's name in the strip. A cut name ends in two dots, which count
        // towards its shorter length.
        if (run.y == 35 && run.x == 75) {
            EXPECT_LT(run.bytes.size(), std::string("Alexander Maximilian Longname-Smithson").size());
            EXPECT_EQ(run.bytes.substr(run.bytes.size() - 2), "..");
        }
        if (run.bytes == "Num") {
            EXPECT_GE(run.x, 300);
            // The right edge works out at 640 - 73 = 567 and the column needs 65 + 160 = 225, so
            // "Num" has to start between 300 and 342.
            EXPECT_LE(run.x + 65 + 20 * 8, 640 - 73);
        }
    }
}

TEST_F(ExtrasShowTest, QwkeLinesGiveTheWholeFieldsAndAreTakenOutOfTheText)
{
    Load();
    Show(test::ext_qwke);
    EXPECT_EQ(t.program.extras.ToFull, "Somebody With A Very Long Name Indeed");
    EXPECT_EQ(t.program.extras.SubjectFull, "A QWKE subject that is longer than 25");
    // Only the text below the QWKE lines is left; their values have moved to the extras checked
    // above.
    EXPECT_EQ(t.area.text(), "Text of the QWKE message.\r\n");
}

TEST_F(ExtrasShowTest, APollShowsItsQuestionAnswersAndCounts)
{
    Load();
    Show(test::ext_poll);
    EXPECT_EQ(t.program.extras.Kind, MessageKind::poll);
    // One count for each answer in the order of the poll: none for vi, one for emacs. The one
    // comes from the vote that the load left out of the lists.
    EXPECT_EQ(t.program.extras.PollCounts, (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(t.area.text(), "Poll: Best editor?\r\n\r\n1. vi  (0 votes)\r\n2. emacs  (1 vote)\r\n\r\nVotes "
                             "in this packet: 1\r\n");
}

TEST_F(ExtrasShowTest, AVoteForAMissingMessageIsShownAsSuch)
{
    Load();
    Show(test::ext_orphan_vote);
    EXPECT_EQ(t.program.extras.Kind, MessageKind::vote);
    // The text says that the message voted on is absent and names its id, so the stub does not
    // look like an ordinary message.
    EXPECT_NE(t.area.text().find("A vote for a message this database does not hold:"), std::string::npos);
    EXPECT_NE(t.area.text().find("<nowhere@test>"), std::string::npos);
    EXPECT_EQ(t.program.header.field(HeaderField::from).substr(0, 3), "Eve");
}

TEST_F(ExtrasShowTest, DamagedExtrasLeaveTheMessageWithItsHeaderFields)
{
    Load();
    Show(test::ext_damaged);
    EXPECT_EQ(t.program.header.field(HeaderField::from).substr(0, 7), "Mallory");
    // The message still counts as UTF-8 although a sequence in it is invalid; the damage costs
    // single characters, not the whole text.
    EXPECT_TRUE(t.program.extras.Utf8);
    const std::vector<std::string> strip = StripTexts();
    // The invalid sequence shows as "?" in the strip; the message is shown.
    EXPECT_NE(std::find(strip.begin(), strip.end(), "Damaged extras ?( with a bad sequence"), strip.end());
    EXPECT_NE(t.area.text().find("bytes"), std::string::npos) << "the body with a bad sequence is shown";
}

TEST_F(ExtrasShowTest, AUtf8BodyIsShownLineByLine)
{
    Load();
    Show(test::ext_utf8_reply);
    EXPECT_TRUE(t.program.extras.Utf8);
    EXPECT_NE(t.area.text().find("Zweite Zeile"), std::string::npos) << t.area.text();
}

TEST_F(ExtrasShowTest, ASideFileGoneSinceTheLoadLeavesTheHeaderFields)
{
    Load();
    // The index was built by the load, but the long fields are read from the side file when a
    // message is shown. Removing the file between the two steps leaves the header's own fields and
    // the text.
    std::filesystem::remove(t.file("work") / "HEADERS.DAT");
    Show(test::ext_root);
    EXPECT_EQ(t.program.extras.FromFull, "");
    EXPECT_EQ(t.area.text(), "The root of the thread.\r\n");
}

TEST_F(ExtrasShowTest, AfterADeleteTheSideFilesStillNameTheirMessages)
{
    Load();
    Show(test::ext_qwke); // before the UTF-8 reply and the poll, which move down
    t.prompter.answer(Answer::yes);
    DeleteShownMessage(t.program);
    // The poll's section moved down with its record: it still counts its vote.
    const int64_t qwkeLength = packet.offsets[test::ext_poll] - packet.offsets[test::ext_qwke];
    // The difference above is the length of the removed record as long as the poll follows it
    // directly in the packet. The poll must then be listed at the offset where the QWKE message
    // was.
    const std::vector<int64_t>& offsets = t.program.lists.OffsetList;
    const auto poll = std::find(offsets.begin(), offsets.end(), packet.offsets[test::ext_poll] - qwkeLength);
    ASSERT_NE(poll, offsets.end());
    // The position below is a place among all messages, so that list is made current first.
    t.program.run.ReadingList = ReadingListKind::all;
    t.program.settings.MessagePosition = static_cast<int16_t>(poll - offsets.begin() + 1);
    ShowMessage(t.program);
    EXPECT_EQ(t.program.extras.Kind, MessageKind::poll);
    EXPECT_EQ(t.program.extras.PollCounts, (std::vector<int32_t> { 0, 1 }));
    // Two fewer than the packet's records: the vote counted into the poll and the message just
    // deleted.
    EXPECT_EQ(t.program.run.MessageCount, test::ext_record_count - 2);
    t.program.settings.MessagePosition = 1;
    ShowMessage(t.program);
    EXPECT_EQ(t.program.extras.MessageId, "<1@test>")
        << "the records before the one removed keep their sections";
}

TEST_F(ExtrasShowTest, AMessageKeptInAFolderKeepsItsWholeFields)
{
    Load();
    Show(test::ext_utf8_reply);
    // A folder's long fields go to a .HDR file named after it. Without that file the message would
    // come back with the short fields of its header.
    ASSERT_TRUE(AppendMessageToDatabase(t.program, "KEEP.DB"));
    ASSERT_TRUE(std::filesystem::exists(t.file("KEEP.HDR")));
    ASSERT_NO_FATAL_FAILURE(ShowTheOneMessageOf("KEEP.DB"));
    EXPECT_EQ(t.program.extras.ToFull, "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(t.program.extras.MessageId, "<2@test>");
    EXPECT_EQ(t.program.extras.InReplyTo, "<1@test>");
}

TEST_F(ExtrasShowTest, AUtf8MessageKeptInAFolderKeepsTheCharactersCodePage437Lacks)
{
    Load();
    Show(test::ext_utf8_reply);
    // The area as it shows a UTF-8 message with Cyrillic and a euro sign (code page 437 has
    // neither) beside the German letters it has.
    t.area.setUnicodeText("Gr\xC3\xBC\xC3\x9F"
                          "e, \xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F \xE2\x82\xAC"
                          "5\r\nZweite Zeile\r\n");
    ASSERT_TRUE(AppendMessageToDatabase(t.program, "KEEP.DB"));
    ASSERT_NO_FATAL_FAILURE(ShowTheOneMessageOf("KEEP.DB"));
    EXPECT_TRUE(t.program.extras.Utf8);
    // The text has to survive the way from the area to the folder and back. The literals are
    // broken before "e" and "5" because a hex escape takes in all hex digits that follow it, and
    // both characters are hex digits.
    EXPECT_EQ(t.area.unicodeText(), "Gr\xC3\xBC\xC3\x9F"
                                    "e, \xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F \xE2\x82\xAC"
                                    "5\r\nZweite Zeile\r\n");
    EXPECT_EQ(t.program.extras.ToFull, "Alexander Maximilian Longname-Smithson");
}

TEST_F(ExtrasShowTest, TheSendDialogAnswersToTheWholeNameAndSubject)
{
    Load();
    Show(test::ext_root);
    // As quoting leaves the header of the message answered.
    t.program.run.RepliedNumber = t.program.header.field(HeaderField::number);
    // The sender becomes the addressee here, so the model has to pair the to field with the
    // sender's whole name, not with the message's own addressee.
    t.program.header.field(HeaderField::to) = t.program.header.field(HeaderField::from);
    const SendMessageModel model(t.program);
    EXPECT_EQ(model.toText(), "Alexander Maximilian Longname-Smithson");
    EXPECT_EQ(model.subjectText(), "Re: Threads of the long kind in QWK packets");

    t.program.run.RepliedNumber.clear(); // a new message: the header's fields
    const SendMessageModel fresh(t.program);
    // The header field holds 25 of the name's 38 characters. The extras are still those of the
    // message shown, but with no replied number the model does not use them.
    EXPECT_EQ(fresh.toText(), "Alexander Maximilian Long");
}

} // namespace
} // namespace iw
