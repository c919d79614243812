/*
 * Checks how the messages of a packet are routed into folder files by the rules in iw.rte. The
 * fixture writes a packet of four records to the work directory. A test then writes its rules and
 * either calls RouteInboxMessages, which copies matching records into a folder, or calls
 * InstallRecordFilters and LoadCurrentDatabase, which settle what the inbox lists show. The dialog
 * tests drive RouterSetup directly or through OpenMailRouter. TestProgram records the prompts and
 * opened dialogs, so they can be compared as text.
 */
#include "filters/MailRouter.h"

#include "filters/FilterFiles.h"
#include "filters/RecordFilters.h"
#include "platform/Files.h"
#include "program/BbsId.h"
#include "reader/MessageView.h"
#include "reader/Navigation.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;

// The default one-line body makes a record of two 128-byte blocks, one of header and one of text;
// the offsets in the tests rest on that.
std::string Record(int conference, std::string subject, std::vector<std::string> lines = { "Body" })
{
    RecordParts parts;
    parts.conference = conference;
    parts.subject = std::move(subject);
    parts.lines = std::move(lines);
    return MakeRecord(parts);
}

class MailRouterTest : public ::testing::Test {
protected:
    // The two tech messages stand on either side of a chat message, so routing has to pick them
    // out and keep their order. Nothing is loaded here: a test that looks at the lists loads them
    // itself.
    void SetUp() override
    {
        p.paths.WorkDir = t.file("WORK").string();
        p.run.BoardId = ReadBbsId("0,MYBBS");
        // Numbers and names pair up by index, so "5" belongs to "Tech - 5".
        p.conferences.numbers = { "0", "5", "7" };
        p.conferences.names = { "Main - 0", "Tech - 5", "Chat - 7" };
        tech1 = Record(5, "First tech", { "Line one", "Line two" });
        tech2 = Record(5, "Second tech");
        test::WriteFile(t.file("WORK") / "MESSAGES.DAT",
                        MakeFile("Packet", { tech1, Record(7, "Chat"), tech2, Record(0, "Mail") }));
        p.settings.DatabaseKind = DatabaseType::inbox;
        p.settings.DatabaseFile = "MESSAGES.DAT";
    }

    test::TestProgram t;
    // Refers into t, so it must stay declared after it.
    Program& p = t.program;
    std::string tech1;
    std::string tech2;
};

TEST(RouteFileTest, RulesAreReadAsWrittenAndOtherLinesPassedOver)
{
    const std::vector<RouteRule> rules { { "MYBBS", 5, false, "My Tech" }, { "OTHER", 12, true, "Chat" } };
    EXPECT_EQ(RouteLines(rules), (Texts { "MYBBS 5 N My Tech", "OTHER 12 Y Chat" }));
    Texts lines = RouteLines(rules);
    // The inserted lines fail in turn for too few words, a conference that is no number, a flag
    // other than Y or N, no folder and no board. They stand between the two good lines, so parsing
    // has to carry on after a bad one.
    lines.insert(lines.begin() + 1, { "junk", "MYBBS x N Tech", "MYBBS 5 Q Tech", "MYBBS 5 N", " 5 N Tech" });
    EXPECT_EQ(ParseRouteLines(lines), rules);
}

TEST_F(MailRouterTest, ARoutedConferenceGoesIntoItsFolderOnceHoweverOftenThePacketOpens)
{
    // The packet does hold a message in conference 7, but that rule names another board, so the
    // result has one folder and not two.
    test::WriteFile(t.file("iw.rte"), "MYBBS 5 N My Tech\r\nOTHER 7 N Chat\r\n");
    const std::vector<RoutedCount> first = RouteInboxMessages(p);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Folder, "My Tech");
    EXPECT_EQ(first[0].Count, 2);
    EXPECT_EQ(t.prompter.messages(), Texts { "Routed 2 messages: 2 to My Tech." });

    // The folder's title becomes its file name in capitals, with an underscore for the space.
    const std::string folder = ReadWholeFile(t.file("MY_TECH.DB"));
    EXPECT_EQ(folder, MakeFile("My Tech", { tech1, tech2 })); // record and body as they came

    // Cleared so that the checks below see the second run alone, which must neither report
    // anything nor append the same records again.
    t.prompter.clear();
    EXPECT_TRUE(RouteInboxMessages(p).empty());
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(ReadWholeFile(t.file("MY_TECH.DB")), folder);
}

TEST_F(MailRouterTest, ARoutedMessageTakesItsWholeFieldsAndItsEncodingIntoTheFolder)
{
    // The subject is cut to the 25 characters a header field holds; the whole one stands in
    // HEADERS.DAT, whose section is named by the record's offset in hex: 128 + 256 = 384 = 0x180.
    RecordParts parts;
    parts.conference = 5;
    parts.subject = "A subject much longer tha";
    parts.rawBody = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC\nLine two\n";
    test::WriteFile(t.file("WORK") / "MESSAGES.DAT",
                    MakeFile("Packet", { Record(0, "Mail"), MakeRecord(parts) }));
    // The second record lies after the packet's first block and the first record (two blocks).
    test::WriteFile(t.file("WORK") / "HEADERS.DAT",
                    "[180]\nUtf8 = true\nSubject = A subject much longer than twenty-five characters\n"
                    "Message-ID = <7@mybbs>\n");
    test::WriteFile(t.file("iw.rte"), "MYBBS 5 N My Tech\r\n");
    ASSERT_EQ(RouteInboxMessages(p).size(), 1u);
    t.prompter.clear();
    EXPECT_TRUE(RouteInboxMessages(p).empty()) << "routed when the packet opened before";
    // In the folder the message is the first record, at 128 = 0x80, so its section is renamed from
    // [180] to [80]. The search from position 1 shows that the second run added no second section.
    EXPECT_EQ(ReadWholeFile(t.file("MY_TECH.HDR")).find("[80]"), 0u);
    EXPECT_EQ(ReadWholeFile(t.file("MY_TECH.HDR")).find("[80]", 1), std::string::npos);

    p.settings.DatabaseKind = DatabaseType::folder;
    p.settings.DatabaseFile = "MY_TECH.DB";
    LoadCurrentDatabase(p);
    ASSERT_EQ(p.run.MessageCount, 1);
    p.settings.MessagePosition = 1;
    ShowMessage(p);
    EXPECT_TRUE(p.extras.Utf8);
    EXPECT_EQ(p.extras.SubjectFull, "A subject much longer than twenty-five characters");
    EXPECT_EQ(p.extras.MessageId, "<7@mybbs>");
    EXPECT_EQ(t.area.unicodeText(),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC\r\nLine two\r\n");
}

TEST_F(MailRouterTest, RoutedMessagesLeaveTheInboxListsUnlessTheyGoToTheInboxToo)
{
    test::WriteFile(t.file("iw.rte"), "MYBBS 5 N My Tech\r\n");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    // Four messages less the two of conference 5, whose name drops out of the conference list as
    // well.
    EXPECT_EQ(p.run.MessageCount, 2);
    EXPECT_EQ(p.run.RoutedLeftOut, 2);
    EXPECT_EQ(p.lists.ConferenceList.entries(), (Texts { "Chat - 7", "Main - 0" }));

    test::WriteFile(t.file("iw.rte"), "MYBBS 5 Y My Tech\r\n");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    EXPECT_EQ(p.run.MessageCount, 4);
    EXPECT_EQ(p.run.RoutedLeftOut, 0);

    // A rule of another board, and a folder loaded, leave every message in.
    test::WriteFile(t.file("iw.rte"), "OTHER 5 N My Tech\r\n");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    EXPECT_EQ(p.run.MessageCount, 4);
}

TEST_F(MailRouterTest, WithNoRuleOpeningAPacketRoutesNothing)
{
    RouteOpenedPacket(p);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(FindMatching(t.dir.path(), "*.db"), Texts {});
}

TEST_F(MailRouterTest, TheDialogMakesRulesFromThePacketsConferencesAndTheFolders)
{
    test::WriteFile(t.file("CHAT.DB"), MakeFile("Chat", {}));
    RouterSetup setup(p);
    EXPECT_EQ(setup.fromEntries(), (Texts { "MYBBS - Main - 0", "MYBBS - Tech - 5", "MYBBS - Chat - 7" }));
    EXPECT_EQ(setup.databases(), Texts { "Chat" });

    t.prompter.type("My Tech");
    setup.newDatabase();
    EXPECT_EQ(t.prompter.asked().back().text, "Enter new folder name:");
    EXPECT_EQ(setup.databases(), (Texts { "Chat", "My Tech" }));
    EXPECT_EQ(setup.databaseIndex(), 1);
    EXPECT_EQ(ReadWholeFile(t.file("MY_TECH.DB")), MakeFile("My Tech", {}));
    t.prompter.type("MY TECH"); // the same file name
    setup.newDatabase();
    ASSERT_FALSE(t.prompter.messages().empty());
    EXPECT_EQ(t.prompter.messages().back(), kFolderNameNotUnique);

    // newDatabase left "My Tech" chosen, so the first rule sends conference 5 there; the second
    // sends it to "Chat" instead. With conference 7 added there are two rules, not three.
    setup.pickFrom(1);
    setup.addRule();
    setup.pickDatabase(0);
    setup.setAlsoInbox(true);
    setup.addRule(); // takes the place of the rule for conference 5
    setup.pickFrom(2);
    setup.addRule();
    ASSERT_EQ(setup.rules().size(), 2u);
    EXPECT_EQ(setup.ruleText(setup.rules()[0]), "MYBBS - Tech - 5 > Chat (and INBOX)");
    setup.pickRule(1);
    setup.removeRule();
    setup.ok();
    EXPECT_EQ(ReadWholeFile(t.file("iw.rte")), "MYBBS 5 Y Chat\r\n");
}

TEST_F(MailRouterTest, OkOfTheDialogRoutesTheOpenInboxAndLoadsItAgain)
{
    test::WriteFile(t.file("MY_TECH.DB"), MakeFile("My Tech", {}));
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    ASSERT_EQ(p.run.MessageCount, 4);
    // Plays the user while the dialog is open. The cast is unchecked and holds because
    // OpenMailRouter opens its dialog on a RouterSetup.
    t.dialogs.modelAction = [](DialogModel& model) {
        auto& setup = static_cast<RouterSetup&>(model);
        setup.pickFrom(1);
        setup.pickDatabase(0);
        setup.addRule();
        setup.ok();
    };
    OpenMailRouter(p);
    EXPECT_EQ(t.dialogs.opened, Texts { "mail router" });
    // No load is called here after the dialog, so the drop from 4 to 2 comes from OpenMailRouter
    // itself.
    EXPECT_EQ(p.run.MessageCount, 2);
    EXPECT_EQ(ReadWholeFile(t.file("MY_TECH.DB")), MakeFile("My Tech", { tech1, tech2 }));
}

TEST_F(MailRouterTest, ClosingTheDialogWithoutARuleChangesNothing)
{
    t.dialogs.modelAction = [](DialogModel& model) { static_cast<RouterSetup&>(model).ok(); };
    OpenMailRouter(p);
    // Pressing OK on an empty rule list must not even create the file.
    EXPECT_FALSE(EntryExists(t.file("iw.rte")));
    RouteOpenedPacket(p);
    EXPECT_TRUE(t.prompter.asked().empty());
}

} // namespace
} // namespace iw
