/*
 * Checks the filter that hides messages by sender, addressee or subject. Its list is kept in
 * iw.twt, read and written by ReadTwitList and WriteTwitList, and IsTwitMessage decides on a
 * single message. InstallRecordFilters puts the list in force as p.recordFilter, and the next
 * LoadCurrentDatabase leaves matching records out of the lists and counts them in TwitsLeftOut,
 * while the message file stays as it is. TwitsSetup is the dialog's model, and SetupTwits opens it
 * and brings the lists up to date afterwards.
 */
#include "filters/TwitFilter.h"

#include "filters/FilterFiles.h"
#include "filters/RecordFilters.h"
#include "platform/Files.h"
#include "reader/Navigation.h"
#include "store/LoadDatabase.h"
#include "support/ExtensionFixtures.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;

// Takes the addressee first, while IsTwitMessage takes the sender first; as all are strings, a
// swap would compile unnoticed.
std::string Record(std::string to, std::string from, std::string subject)
{
    RecordParts parts;
    parts.to = std::move(to);
    parts.from = std::move(from);
    parts.subject = std::move(subject);
    parts.lines = { "Body" };
    return MakeRecord(parts);
}

TEST(TwitFileTest, ReadsTheFieldsAndTheSwitchAndPassesOverOtherLines)
{
    // Covers a keyword in small letters, a keyword with no text after it, an unknown keyword and a
    // last line ending in a bare newline. The third and fourth entries are dropped without
    // stopping the reading, so "TO SYSOP" still arrives.
    const std::string bytes =
        "FILTER OFF\r\nFROM Bob Twit\r\nsubject Make money\r\nTO  \r\nJUNK LINE\r\nTO SYSOP\n";
    const TwitList list = ParseTwitLines(SplitFileLines(bytes));
    EXPECT_FALSE(list.FilterOn);
    const std::vector<TwitEntry> expected { { TwitField::from_user, "Bob Twit" },
                                            { TwitField::subject, "Make money" },
                                            { TwitField::to_user, "SYSOP" } };
    EXPECT_EQ(list.entries, expected);
}

TEST(TwitFileTest, IsWrittenAsItIsReadBack)
{
    test::TestProgram t;
    // Points the program at the test's own directory, where t.file looks for iw.twt.
    t.program.settings.StartupDir = t.dir.path().string();
    TwitList list;
    // FilterOn is left at its default, which is on, hence the "FILTER ON" line expected below.
    list.entries = { { TwitField::from_user, "Bob" }, { TwitField::subject, "Spam spam" } };
    WriteTwitList(t.program, list);
    EXPECT_EQ(ReadWholeFile(t.file("iw.twt")), "FILTER ON\r\nFROM Bob\r\nSUBJECT Spam spam\r\n");
    EXPECT_EQ(ReadTwitList(t.program), list);
}

TEST(TwitFileTest, NoFileIsAnEmptyListWithFilteringOn)
{
    test::TestProgram t;
    t.program.settings.StartupDir = t.dir.path().string();
    const TwitList list = ReadTwitList(t.program);
    EXPECT_TRUE(list.FilterOn);
    EXPECT_TRUE(list.entries.empty());
}

TEST(TwitMatchTest, AFieldHoldingTheTextLetterCaseIgnoredMatches)
{
    // One matching entry is enough, and each is compared with its own field. The empty subject
    // entry is there because an empty text is contained in every string and would otherwise hide
    // everything.
    TwitList list;
    list.entries = { { TwitField::from_user, "bob t" },
                     { TwitField::to_user, "Flame" },
                     { TwitField::subject, "FREE" },
                     { TwitField::subject, "" } };
    struct Case {
        const char* from;
        const char* to;
        const char* subject;
        bool twit;
    };
    const Case cases[] = {
        { "BOB TWIT", "ALL", "Hello", true },        // from holds "bob t"
        { "BOBBY", "ALL", "Hello", false },          // not the whole entry text
        { "SYSOP", "THE FLAMER", "Hello", true },    // to holds "Flame"
        { "SYSOP", "ALL", "Get it free now", true }, // subject, case ignored
        { "SYSOP", "BOB T", "Hello", false },        // a from entry does not look at to
        { "SYSOP", "ALL", "Hello", false },          // the empty entry matches nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTwitMessage(list, c.from, c.to, c.subject), c.twit)
            << c.from << " / " << c.to << " / " << c.subject;
    }
    // These names match both the "bob t" and the "FREE" entry, so the switch alone makes the
    // answer false.
    list.FilterOn = false;
    EXPECT_FALSE(IsTwitMessage(list, "BOB TWIT", "ALL", "free"));
}

class TwitLoadTest : public ::testing::Test {
protected:
    // Each record takes two 128-byte blocks after the file's first block, so the four lie at 128,
    // 384, 640 and 896. The user name decides which of them count as personal.
    void SetUp() override
    {
        p.settings.StartupDir = t.dir.path().string();
        p.paths.WorkDir = t.file("work").string();
        p.run.UserName = "JOE USER";
        test::WriteFile(
            t.file("MAIL.DB"),
            MakeFile("Mail", { Record("JOE USER", "BOB TWIT", "Buy now"), Record("ALL", "SYSOP", "News"),
                               Record("ALL", "BOB TWIT", "More"), Record("JOE USER", "SYSOP", "Hi") }));
        p.settings.DatabaseKind = DatabaseType::folder;
        p.settings.DatabaseFile = "MAIL.DB";
    }

    // Changes the file alone; the tests call InstallRecordFilters afterwards to put the new list
    // in force.
    void WriteTwits(std::string_view bytes) { test::WriteFile(t.file("iw.twt"), bytes); }

    test::TestProgram t;
    Program& p = t.program;
};

TEST_F(TwitLoadTest, ATwitsMessagesAreLeftOutOfEveryListAndCounted)
{
    WriteTwits("FILTER ON\r\nFROM bob twit\r\n");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    EXPECT_EQ(p.lists.MessageList.entries(), (Texts { "SYSOP  > ALL  : News                     ",
                                                      "SYSOP  > JOE USER : Hi                       " }));
    EXPECT_EQ(p.run.MessageCount, 2);
    EXPECT_EQ(p.run.TwitsLeftOut, 2);
    // The records from BOB TWIT at 128 and 640 are gone. Those left keep their true file offsets,
    // so the values are not closed up.
    EXPECT_EQ(p.lists.OffsetList, (std::vector<int64_t> { 384, 896 }));
    // Record 128 was to JOE USER too, and 640 to ALL, so the personal and to-all lists each lose
    // one entry.
    EXPECT_EQ(p.lists.PersonalList, (std::vector<int64_t> { 896 }));
    EXPECT_EQ(p.lists.ToAllList, (std::vector<int64_t> { 384 }));
    EXPECT_EQ(p.settings.PacketInfo[PacketInfoTexts::messages], "2");
}

TEST_F(TwitLoadTest, TheFilterMatchesTheWholeNamesTheLoadGivesIt)
{
    // A packet may give a name longer than the header's 25 characters: the load hands the
    // filter the whole one, and an entry for its end finds it.
    WriteTwits("FILTER ON\r\nFROM the Younger\r\n");
    InstallRecordFilters(p);
    ASSERT_TRUE(p.recordFilter);
    // Exactly 25 characters, as a header field would hold it. The entry's text lies beyond the
    // cut, so this form passes and the whole name does not.
    const RecordNames cut { "BARTHOLOMEW HIGGINSBOTTOM", "ALL", "Hello" };
    const RecordNames whole { "Bartholomew Higginsbottom the Younger", "ALL", "Hello" };
    EXPECT_EQ(p.recordFilter(p, cut), LeftOutBy::nothing);
    EXPECT_EQ(p.recordFilter(p, whole), LeftOutBy::twit_filter);
}

TEST_F(TwitLoadTest, APacketsWholeSenderBeyondTheHeadersFieldIsMatched)
{
    // The root's Sender in HEADERS.DAT is "Alexander Maximilian Longname-Smithson"; its header
    // field keeps the first 25 characters, which lack "Smithson".
    const test::ExtensionPacket packet = test::MakeExtensionPacket();
    // Goes to the work directory, which the inbox is loaded from. Cut to 25 characters the sender
    // reads "Alexander Maximilian Long", so a match proves that the load took the name from
    // HEADERS.DAT.
    test::WriteExtensionPacket(t.file("work"), packet);
    p.settings.DatabaseKind = DatabaseType::inbox;
    p.settings.DatabaseFile = "MESSAGES.DAT";
    WriteTwits("FILTER ON\r\nFROM smithson\r\n");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    const std::vector<int64_t>& listed = p.lists.OffsetList;
    // Looks for the root's own offset, since the count below would not tell which message was left
    // out.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), packet.offsets[test::ext_root]), 0);
    EXPECT_EQ(p.run.TwitsLeftOut, 1);
}

TEST_F(TwitLoadTest, FilteringOffOrNoListLeavesEveryMessageIn)
{
    // The first file has a matching entry but is switched off; the second is switched on but has
    // no entries.
    for (const char* file : { "FILTER OFF\r\nFROM bob twit\r\n", "FILTER ON\r\n" }) {
        WriteTwits(file);
        InstallRecordFilters(p);
        LoadCurrentDatabase(p);
        EXPECT_EQ(p.run.MessageCount, 4) << file;
        EXPECT_EQ(p.run.TwitsLeftOut, 0) << file;
    }
}

TEST_F(TwitLoadTest, TurningFilteringOffInTheDialogShowsTheMessagesAgainWithoutOpeningThePacket)
{
    WriteTwits("FILTER ON\r\nFROM bob twit\r\n");
    // The content does not matter; the file is there so that a sound of that name can be found.
    test::WriteFile(t.file("homes.wav"), "RIFF");
    InstallRecordFilters(p);
    LoadCurrentDatabase(p);
    ASSERT_EQ(p.run.MessageCount, 2);
    const std::string inbox = ReadWholeFile(t.file("MAIL.DB"));

    t.dialogs.modelAction = [](DialogModel& model) { static_cast<TwitsSetup&>(model).setFilterOn(false); };
    SetupTwits(p);
    ASSERT_FALSE(t.sound.names().empty());
    EXPECT_EQ(t.sound.names().front(), "homes.wav");
    EXPECT_EQ(t.dialogs.opened, Texts { "twits" });
    // The test calls no load after the dialog, so SetupTwits has to renew the filter and the lists
    // itself.
    EXPECT_EQ(p.run.MessageCount, 4);
    EXPECT_EQ(p.run.TwitsLeftOut, 0);
    EXPECT_EQ(ReadWholeFile(t.file("iw.twt")), "FILTER OFF\r\nFROM bob twit\r\n");
    EXPECT_EQ(ReadWholeFile(t.file("MAIL.DB")), inbox); // nothing deleted from a file

    // And on again: they go once more.
    t.dialogs.modelAction = [](DialogModel& model) { static_cast<TwitsSetup&>(model).setFilterOn(true); };
    // The FROM line stayed in the file while filtering was off, so the switch is enough to hide
    // the two messages again.
    SetupTwits(p);
    EXPECT_EQ(p.run.MessageCount, 2);
}

TEST_F(TwitLoadTest, AddingANameOfTheListHidesItsMessagesAtOnce)
{
    LoadCurrentDatabase(p); // the first load collects the names
    // Names are gathered from senders and addressees, once each and in alphabetical order, which
    // puts BOB TWIT at index 1 for pickName below.
    ASSERT_EQ(p.lists.NameList.entries(), (Texts { "ALL", "BOB TWIT", "JOE USER", "SYSOP" }));
    t.dialogs.modelAction = [](DialogModel& model) {
        auto& setup = static_cast<TwitsSetup&>(model);
        setup.pickName(1);
        setup.add();
    };
    SetupTwits(p);
    // No field was chosen in the dialog, so the entry goes in under the default one, the sender.
    EXPECT_EQ(ReadWholeFile(t.file("iw.twt")), "FILTER ON\r\nFROM BOB TWIT\r\n");
    EXPECT_EQ(p.run.MessageCount, 2);
    EXPECT_EQ(p.run.TwitsLeftOut, 2);
}

TEST_F(TwitLoadTest, ChoosingSubjectAndContinuingLeavesEveryListAsItWas)
{
    LoadCurrentDatabase(p);
    // Taken as a copy, since SetupTwits could rebuild the list it is compared with.
    const std::vector<std::string> entries = p.lists.MessageList.entries();
    t.dialogs.modelAction = [](DialogModel& model) {
        static_cast<TwitsSetup&>(model).setField(TwitField::subject);
    };
    SetupTwits(p);
    EXPECT_EQ(p.lists.MessageList.entries(), entries);
    EXPECT_FALSE(EntryExists(t.file("iw.twt")));
}

TEST(TwitsSetupTest, BeforeAnyLoadTheNameListIsEmpty)
{
    test::TestProgram t;
    t.program.settings.StartupDir = t.dir.path().string();
    TwitsSetup setup(t.program);
    EXPECT_TRUE(setup.names().empty());
    EXPECT_EQ(setup.field(), TwitField::from_user);
}

TEST(TwitsSetupTest, AddTakesTheTypedTextForTheChosenFieldAndRefusesNothingAndRepeats)
{
    test::TestProgram t;
    t.program.settings.StartupDir = t.dir.path().string();
    TwitsSetup setup(t.program);
    // Nothing has been typed yet, so this is the add refused with kNoTwitText.
    setup.add();
    setup.setField(TwitField::subject);
    // The trailing spaces are cut before the entry is stored. The later "FREE MONEY" then counts
    // as a repeat, as letter case is ignored.
    setup.setTypedText("Free money   ");
    setup.add();
    setup.setTypedText("FREE MONEY");
    setup.add();
    EXPECT_EQ(t.prompter.messages(), (Texts { std::string(kNoTwitText), std::string(kTwitExists) }));
    EXPECT_EQ(setup.list().entries, (std::vector<TwitEntry> { { TwitField::subject, "Free money" } }));
    EXPECT_EQ(TwitEntryText(setup.list().entries[0]), "Subject: Free money");

    // An index of -1 means that no entry is chosen; erase then gives a message and leaves the list
    // alone.
    setup.pickEntry(-1);
    setup.erase();
    EXPECT_EQ(t.prompter.messages().back(), kNoTwitChosen);
    setup.pickEntry(0);
    setup.erase();
    EXPECT_TRUE(setup.list().entries.empty());
    // The file is already rewritten by erase, without any closing step of the dialog.
    EXPECT_EQ(ReadWholeFile(t.file("iw.twt")), "FILTER ON\r\n");
    // The list is as empty as at the start, yet it counts as changed: the flag records that edits
    // were made, not that the outcome differs.
    EXPECT_TRUE(setup.changed());
}

TEST(TwitsSetupTest, HelpShowsTheFiveLines)
{
    test::TestProgram t;
    TwitsSetup setup(t.program);
    setup.help();
    // All five lines come in a single prompt, joined by newlines, so the user has one box to
    // dismiss.
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text,
              "Use this dialog sparingly to exclude the viewing of messages\n"
              "to or from certain users, or on certain subjects.\n"
              "To switch filtering on or off click on the checkbox.\n"
              "Use new to add a new item, erase to delete the selected one.\n"
              "Try to make friends with people instead of using this foul device.");
}

} // namespace
} // namespace iw
