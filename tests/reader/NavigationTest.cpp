/*
 * Loads small databases and moves through them with the reader's commands, checking which list is
 * current, the position in it and the message shown. A load sorts the messages into personal mail,
 * mail to all and all messages and picks the list to read; the position counts from 1 within that
 * list. The commands then change the list, the position or both, and the tests see the result in
 * the header, the list selections, the boxes and the sounds. Since the position is kept between
 * loads, a test that loads twice also tests what becomes of it.
 */
#include "reader/Navigation.h"

#include "shell/MainWindowLayout.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;
using Offsets = std::vector<int64_t>;

// The parts of a record that decide which lists it goes into. Load uses the same sender for each
// and makes the text from the subject, so the subject is what tells messages apart.
struct Message {
    std::string to;
    std::string subject;
    int conference = 0;
};

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteFile(t.file("bigcukoo.wav"), "RIFF");
        t.program.paths.WorkDir = t.file("work").string();
        // Personal mail is matched against this name while a database is loaded, so a test that
        // changes it does so before Load.
        t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "JOHN Q PUBLIC";
        t.program.conferences.numbers = { "1", "2" };
        t.program.conferences.names = { "Main - 1", "Amiga - 2" };
    }

    /// Writes the database of `kind` with one two-block record per message and loads it; gives
    /// the records' offsets.
    Offsets Load(const std::vector<Message>& messages, DatabaseType kind = DatabaseType::inbox)
    {
        std::vector<std::string> records;
        Offsets offsets;
        // The first record starts behind the first block. With two blocks each, three records lie
        // at 128, 384 and 640.
        int64_t offset = 128;
        for (const Message& m : messages) {
            RecordParts parts;
            parts.to = m.to;
            parts.from = "SYSOP";
            parts.subject = m.subject;
            parts.conference = m.conference;
            parts.lines = { "Text of " + m.subject };
            records.push_back(MakeRecord(parts));
            offsets.push_back(offset);
            offset += static_cast<int64_t>(records.back().size());
        }
        if (kind == DatabaseType::folder) {
            test::WriteFile(t.file("MY_STUFF.DB"), MakeFile("My Stuff", records));
            t.program.settings.DatabaseFile = "MY_STUFF.DB";
        } else {
            test::WriteFile(t.file("work") / "MESSAGES.DAT", MakeFile("Produced by Qmail", records));
            t.program.settings.DatabaseFile = "MESSAGES.DAT";
        }
        t.program.settings.DatabaseKind = kind;
        // The file and the settings naming it must be in place by now. The message position is
        // left as it was, which lets a test choose the position that a load starts from.
        LoadCurrentDatabase(t.program);
        return offsets;
    }

    /// Three messages to the user (by the whole to field and by the subject) among five.
    Offsets LoadThreePersonal()
    {
        return Load({ { "ALL", "Welcome" },
                      { "JOHN Q PUBLIC", "First" },
                      { "BOB", "Second, for John Q Public" },
                      { "SYSOP", "Other" },
                      { "john q public", "Third" } });
    }

    /// The subject of the message shown, without its blanks.
    std::string Shown() const
    {
        const std::string& subject = t.program.header.field(HeaderField::subject);
        // Header fields are padded with blanks. For a field of blanks only the search gives npos,
        // and adding one wraps it to 0, so the result is an empty string.
        return subject.substr(0, subject.find_last_not_of(' ') + 1);
    }

    ReadingListKind List() const { return t.program.run.ReadingList; }
    int32_t Position() const { return t.program.settings.MessagePosition; }
    Texts Boxes() const { return t.prompter.messages(); }
    Texts Sounds() const { return t.sound.names(); }

    test::TestProgram t;
};

TEST_F(NavigationTest, PersonalMailByTheWholeToFieldOrTheSubject)
{
    const Offsets offsets = Load({
        { "JOHN Q PUBLIC", "Hi" },           // kept as JOHN Q in the entry text, found by the field
        { "JOHN Q", "Hi" },                  // someone else
        { "BOB", "for JOHN Q PUBLIC only" }, // the name in the subject
        { "John Q Public", "Hi" },           // letters without regard to case
    });
    // Offsets 128, 640 and 896. The second message shares the short form "JOHN Q" with the user,
    // so a search of the entry texts alone would confuse the two.
    EXPECT_EQ(t.program.lists.PersonalList, (Offsets { offsets[0], offsets[2], offsets[3] }));
    EXPECT_EQ(t.program.run.PersonalCount, 3);
    EXPECT_EQ(List(), ReadingListKind::personal);
}

TEST_F(NavigationTest, MailToAllIsAllBetweenBlanksAfterTheArrow)
{
    const Offsets offsets = Load({
        { "ALL", "Meeting" },
        { "ALLEN", "Meeting" },       // not ALL
        { "SYSOP", "FOR ALL USERS" }, // ALL in the subject
        { "SYSOP", "for all users" }, // ALL in capitals only
        { "ALL USERS", "x" },         // the short to name keeps ALL and its blank
    });
    // The search runs over the entry text behind the arrow, so the subject counts as well as the
    // name. ALLEN fails because no blank follows ALL, and the fourth message because of its small
    // letters.
    EXPECT_EQ(t.program.lists.ToAllList, (Offsets { offsets[0], offsets[2], offsets[4] }));
    EXPECT_EQ(t.program.run.ToAllCount, 3);
    EXPECT_EQ(t.program.run.PersonalCount, 0);
    EXPECT_EQ(List(), ReadingListKind::to_all);
}

TEST_F(NavigationTest, NoUserNameMeansNoPersonalMail)
{
    // The messages are the kind that would otherwise be personal: the first carries the name that
    // SetUp gave. With no personal mail and none to all, the load settles on all messages.
    t.program.settings.PacketInfo[PacketInfoTexts::user_name] = "";
    Load({ { "JOHN Q PUBLIC", "Hi" }, { "", "Hi" } });
    EXPECT_EQ(t.program.run.PersonalCount, 0);
    EXPECT_EQ(List(), ReadingListKind::all);
}

TEST_F(NavigationTest, TheReadingListAfterALoad)
{
    // For an inbox the load prefers personal mail, then mail to all, then all messages. A folder
    // starts with all messages even when it holds personal mail.
    struct Case {
        std::vector<Message> messages;
        DatabaseType kind;
        ReadingListKind list;
    } cases[] = {
        { { { "ALL", "a" }, { "JOHN Q PUBLIC", "b" } }, DatabaseType::inbox, ReadingListKind::personal },
        { { { "ALL", "a" }, { "BOB", "b" } }, DatabaseType::inbox, ReadingListKind::to_all },
        { { { "BOB", "a" } }, DatabaseType::inbox, ReadingListKind::all },
        { { { "ALL", "a" }, { "JOHN Q PUBLIC", "b" } }, DatabaseType::folder, ReadingListKind::all },
        { {}, DatabaseType::folder, ReadingListKind::all },
    };
    for (const Case& c : cases) {
        Load(c.messages, c.kind);
        EXPECT_EQ(List(), c.list) << c.messages.size();
    }
    // A folder is read as all messages, but its personal mail is still there to switch to.
    EXPECT_EQ(t.program.run.PersonalCount, 0);
    Load({ { "ALL", "a" }, { "JOHN Q PUBLIC", "b" } }, DatabaseType::folder);
    EXPECT_EQ(t.program.run.PersonalCount, 1);
    ReadPersonalMessages(t.program);
    EXPECT_EQ(List(), ReadingListKind::personal);
    EXPECT_EQ(Shown(), "b");
    EXPECT_GE(t.window.redraws, 1);
}

TEST_F(NavigationTest, AKeptPositionStaysWhenTheListReachesIt)
{
    // The personal list has three messages, so 3 is kept while 4 and 0 both fall back to the first
    // message. The position is set again before each load because the load before may have changed
    // it.
    t.program.settings.MessagePosition = 3;
    LoadThreePersonal();
    EXPECT_EQ(Position(), 3);
    t.program.settings.MessagePosition = 4; // beyond the three personal messages
    LoadThreePersonal();
    EXPECT_EQ(Position(), 1);
    t.program.settings.MessagePosition = 0;
    LoadThreePersonal();
    EXPECT_EQ(Position(), 1);
}

TEST_F(NavigationTest, NextAtTheEndOfThePersonalListGoesOnWithAllMessages)
{
    LoadThreePersonal();
    ASSERT_EQ(List(), ReadingListKind::personal);
    // Positions 1 to 3 of the personal list are First, Second and Third, and moving between them
    // brings neither box nor sound.
    ShowNextMessage(t.program);
    ShowNextMessage(t.program);
    EXPECT_EQ(Shown(), "Third");
    EXPECT_EQ(Position(), 3);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Sounds().empty());

    // Going past the end starts all messages from their beginning, not from behind the personal
    // message just read.
    ShowNextMessage(t.program);
    EXPECT_EQ(Boxes(), (Texts { "End of personal messages." }));
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav" }));
    EXPECT_EQ(List(), ReadingListKind::all);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(Shown(), "Welcome");
}

TEST_F(NavigationTest, NextAtTheEndOfMailToAllGoesOnWithAllMessages)
{
    // The only message to all is the second in the file, so showing "Before" proves that the list
    // was changed and started at 1.
    Load({ { "SYSOP", "Before" }, { "ALL", "Only one" } });
    ASSERT_EQ(List(), ReadingListKind::to_all);
    ShowNextMessage(t.program);
    EXPECT_EQ(Boxes(), (Texts { "End of mail to all." }));
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav" }));
    EXPECT_EQ(List(), ReadingListKind::all);
    EXPECT_EQ(Shown(), "Before");
}

TEST_F(NavigationTest, NextAndPreviousStopAtTheEndsOfAllMessages)
{
    Load({ { "SYSOP", "One" }, { "SYSOP", "Two" } });
    ShowNextMessage(t.program);
    EXPECT_EQ(Shown(), "Two");
    // A mark in the text area: showing any message would replace it, so finding it again proves
    // that nothing was drawn anew.
    t.area.setText("as it was");
    ShowNextMessage(t.program); // only the sound
    EXPECT_EQ(Position(), 2);
    EXPECT_EQ(t.area.text(), "as it was");
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav" }));

    ShowPreviousMessage(t.program);
    EXPECT_EQ(Shown(), "One");
    t.area.setText("as it was");
    ShowPreviousMessage(t.program); // only the sound
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(t.area.text(), "as it was");
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav", "bigcukoo.wav" }));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NavigationTest, SameMessageTwiceToTheUserIsListedTwice)
{
    const Offsets offsets = Load({ { "JOHN Q PUBLIC", "Same" }, { "JOHN Q PUBLIC", "Same" } });
    EXPECT_EQ(t.program.lists.PersonalList, offsets);
    ShowNextMessage(t.program);
    EXPECT_EQ(Position(), 2);
    // Both entries have the same text, and a search by text would stop at index 0. Index 1 shows
    // that the message is told from its twin by more than its entry.
    EXPECT_EQ(t.program.lists.MessageList.selected(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NavigationTest, FirstAndLastOfTheCurrentList)
{
    Load({ { "JOHN Q PUBLIC", "P1" },
           { "ALL", "A1" },
           { "JOHN Q PUBLIC", "P2" },
           { "JOHN Q PUBLIC", "P3" },
           { "JOHN Q PUBLIC", "P4" },
           { "ALL", "A2" } });
    ASSERT_EQ(t.program.run.PersonalCount, 4);
    // The lists have four personal messages, two to all and six in all.
    ShowLastMessage(t.program);
    EXPECT_EQ(Position(), 4);
    EXPECT_EQ(Shown(), "P4");
    ShowFirstMessage(t.program);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(Shown(), "P1");

    ReadMessagesToAll(t.program);
    ShowLastMessage(t.program);
    EXPECT_EQ(List(), ReadingListKind::to_all);
    EXPECT_EQ(Shown(), "A2");
    ReadAllMessages(t.program);
    ShowLastMessage(t.program);
    // A2 ends both the list to all and the list of all messages. The position tells them apart: it
    // would be 2 in the shorter one.
    EXPECT_EQ(Position(), 6);
    EXPECT_EQ(Shown(), "A2");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NavigationTest, CommandsOnAnEmptyDatabaseSaySo)
{
    Load({}, DatabaseType::folder);
    struct Case {
        void (*command)(Program&);
        std::string message;
    } cases[] = {
        { ReadPersonalMessages, "No Personal Mail!" }, { ReadMessagesToAll, "No mail to all!" },
        { ReadAllMessages, "No messages to show!" },   { ShowFirstMessage, "No messages to show!" },
        { ShowLastMessage, "No messages to show!" },
    };
    for (const Case& c : cases) {
        // Each command is checked for its own box, so those of the command before are removed.
        t.prompter.clear();
        c.command(t.program);
        EXPECT_EQ(Boxes(), (Texts { c.message }));
        EXPECT_EQ(List(), ReadingListKind::all);
    }
    // Moving on or back in an empty list is answered with the sound alone, as at the ends of a
    // full one.
    ShowNextMessage(t.program);
    ShowPreviousMessage(t.program);
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav", "bigcukoo.wav" }));
}

TEST_F(NavigationTest, ThePersonalAndAllCommandsStartTheirListsAtOne)
{
    LoadThreePersonal();
    ReadAllMessages(t.program);
    EXPECT_EQ(List(), ReadingListKind::all);
    EXPECT_EQ(Shown(), "Welcome");
    // Moves to position 2 first, so that the 1 checked below comes from the command and was not
    // there already.
    ShowNextMessage(t.program);
    ReadPersonalMessages(t.program);
    EXPECT_EQ(List(), ReadingListKind::personal);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(Shown(), "First");
    ReadMessagesToAll(t.program);
    EXPECT_EQ(List(), ReadingListKind::to_all);
    EXPECT_EQ(Shown(), "Welcome");
}

TEST_F(NavigationTest, ChoosingAConferenceShowsItsFirstMessageWithinAll)
{
    Load({ { "SYSOP", "m1", 1 },
           { "SYSOP", "m2", 1 },
           { "SYSOP", "m3", 1 },
           { "SYSOP", "m4", 1 },
           { "SYSOP", "m5", 2 },
           { "SYSOP", "m6", 2 },
           { "JOHN Q PUBLIC", "m7", 1 } });
    // The entries are in the order of their names: Amiga comes first although the first message
    // belongs to Main.
    ASSERT_EQ(t.program.lists.ConferenceList.entries(), (Texts { "Amiga - 2", "Main - 1" }));
    // The load chose the personal list because of m7. The first message of Amiga is m5, fifth
    // among all messages, so the position is 5 and the selected index 4.
    ChooseConferenceEntry(t.program, 0);
    EXPECT_EQ(List(), ReadingListKind::all);
    EXPECT_EQ(Position(), 5);
    EXPECT_EQ(Shown(), "m5");
    EXPECT_EQ(t.program.lists.ConferenceList.selected(), 0);
    EXPECT_EQ(t.program.lists.MessageList.selected(), 4);
    ChooseConferenceEntry(t.program, 1);
    EXPECT_EQ(Position(), 1);
    ChooseConferenceEntry(t.program, 2); // no such entry
    EXPECT_EQ(Position(), 1);
}

TEST_F(NavigationTest, ChoosingAMessageShowsItWithinAll)
{
    LoadThreePersonal();
    // Entries count from 0 and positions from 1, so entry 3 is position 4. With five messages,
    // entry 5 is the first one that does not exist.
    ChooseMessageEntry(t.program, 3);
    EXPECT_EQ(List(), ReadingListKind::all);
    EXPECT_EQ(Position(), 4);
    EXPECT_EQ(Shown(), "Other");
    ChooseMessageEntry(t.program, 5); // no such entry
    EXPECT_EQ(Position(), 4);
}

TEST_F(NavigationTest, ListBoxCommandsOpenTheirDropDowns)
{
    OpenListDropDown(t.program, 406);
    OpenListDropDown(t.program, 504);
    OpenListDropDown(t.program, 604);
    // This command belongs to none of the three lists, so nothing is added for it.
    OpenListDropDown(t.program, 401);
    EXPECT_EQ(t.window.droppedDown,
              (std::vector<int> { control::MessageList, control::ConferenceList, control::DatabaseList }));
}

TEST_F(NavigationTest, PositionsBeyondSixteenBitsAreReached)
{
    // A folder of 33000 records of one block each.
    RecordParts parts;
    // Without text lines the record is a single block, which keeps the file near four megabytes:
    // 33001 blocks of 128 bytes.
    parts.to = "SYSOP";
    const std::string record = MakeRecord(parts);
    std::string file = test::MakeFirstBlock("Big");
    for (int i = 0; i < 33000; ++i) {
        file += record;
    }
    test::WriteFile(t.file("BIG.DB"), file);
    t.program.settings.DatabaseKind = DatabaseType::folder;
    t.program.settings.DatabaseFile = "BIG.DB";
    // A signed 16-bit number ends at 32767, so a position or index cut to that size anywhere on
    // the way would give a wrong message here. The folder is read as all messages, which lets the
    // load keep this position.
    t.program.settings.MessagePosition = 32999;
    LoadCurrentDatabase(t.program);
    EXPECT_EQ(t.program.run.MessageCount, 33000);
    EXPECT_EQ(Position(), 32999);
    ShowNextMessage(t.program);
    EXPECT_EQ(Position(), 33000);
    EXPECT_EQ(t.program.lists.MessageList.selected(), 32999);
    // Position 33000 is the last message, so this call plays the sound and moves nothing.
    ShowNextMessage(t.program);
    EXPECT_EQ(Position(), 33000);
    EXPECT_EQ(Sounds(), (Texts { "bigcukoo.wav" }));
}

} // namespace
} // namespace iw
