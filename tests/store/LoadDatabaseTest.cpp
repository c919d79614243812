/*
 * Checks how a message file is loaded into the program's lists, how a database is chosen, and how
 * list selections follow the message shown. The load tests build records in memory, write them
 * behind a 128-byte first block, load the file and compare counts, offsets, sorted entries,
 * message boxes and progress steps with expected values. One fixture writes the file and points
 * the settings at it, and this has to happen before the load. The choice tests build on that
 * fixture with a set of files already in place. The remaining tests call the helpers directly on
 * small literal inputs, or set up the lists by hand.
 */
#include "store/LoadDatabase.h"

#include "reader/Loading.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <random>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;
using Offsets = std::vector<int64_t>;
using Step = test::RecordingDialogs::ProgressStep;

/// A record of `blocks` blocks in all (its body lines fill whole blocks).
std::string Record(int blocks, RecordParts parts = {})
{
    // The first block is the header, so only `blocks - 1` lines are added; 127 characters and the
    // line's end make one block of 128. `Record(1)` has no body. `blocks` must be at least 1,
    // since 0 would turn into a huge count in the cast.
    parts.lines.assign(static_cast<size_t>(blocks - 1), std::string(127, 'x'));
    return MakeRecord(parts);
}

std::string Record(int blocks, std::string to, std::string from, std::string subject, int conference = 0)
{
    RecordParts parts;
    parts.to = std::move(to);
    parts.from = std::move(from);
    parts.subject = std::move(subject);
    parts.conference = conference;
    return Record(blocks, parts);
}

/// A record whose block count field holds `count`.
std::string Counted(std::string count, std::vector<std::string> lines = {})
{
    // The count is free text and need not agree with the lines that follow, which is how the tests
    // get counts that are not numbers, are negative or run past the end of the file.
    RecordParts parts;
    parts.blockCountText = std::move(count);
    parts.lines = std::move(lines);
    return MakeRecord(parts);
}

/// A block that reads as a header whose block count is no number.
std::string DamagedBlock()
{
    return Counted("ABC");
}

/// The offsets of the blocks of `blocks` laid one after the other behind the first block.
Offsets OffsetsOf(const std::vector<std::string>& blocks)
{
    Offsets offsets;
    // The first block holds the file's name text and no message, so offsets start at 128.
    // `Record(3)` and `Record(1)` give 128 and 128 + 384 = 512.
    int64_t offset = 128;
    for (const std::string& b : blocks) {
        offsets.push_back(offset);
        offset += static_cast<int64_t>(b.size());
    }
    return offsets;
}

class LoadDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The damage tests expect this name once for every message box.
        test::WriteFile(t.file("ohgodamn.wav"), "RIFF");
        // Inbox and outbox files are written under this directory, while folder files go one level
        // above it, beside `work`.
        t.program.paths.WorkDir = t.file("work").string();
    }

    void UseInbox(const std::string& bytes)
    {
        test::WriteFile(t.file("work") / "MESSAGES.DAT", bytes);
        t.program.settings.DatabaseKind = DatabaseType::inbox;
        t.program.settings.DatabaseFile = "MESSAGES.DAT";
    }

    void UseFolder(const std::string& bytes)
    {
        test::WriteFile(t.file("MY_STUFF.DB"), bytes);
        t.program.settings.DatabaseKind = DatabaseType::folder;
        t.program.settings.DatabaseFile = "MY_STUFF.DB";
    }

    void UseOutbox(const std::string& bytes)
    {
        test::WriteFile(t.file("work") / "MYBBS.MSG", bytes);
        t.program.settings.DatabaseKind = DatabaseType::outbox;
        t.program.settings.DatabaseFile = "MYBBS.MSG";
    }

    // Wraps the same records in a file of the wanted kind. Calling it again in one test writes a
    // new file and leaves the program's lists alone, so a second load starts from the results of
    // the first.
    void Use(DatabaseType kind, const std::vector<std::string>& records)
    {
        switch (kind) {
        case DatabaseType::folder:
            return UseFolder(MakeFile("My Stuff", records));
        case DatabaseType::inbox:
            return UseInbox(MakeFile("Produced by Qmail", records));
        case DatabaseType::outbox:
            return UseOutbox(MakeFile("MYBBS", records));
        }
    }

    void Load() { LoadDatabase(t.program); }
    int32_t Count() const { return t.program.run.MessageCount; }
    const MessageLists& Lists() const { return t.program.lists; }
    std::vector<std::string> Boxes() const { return t.prompter.messages(); }

    test::TestProgram t;
};

// Takes the database kind as its parameter, so the one test body below runs for the inbox, a
// folder and the outbox.
class LoadEveryKindTest : public LoadDatabaseTest, public ::testing::WithParamInterface<DatabaseType> {};

TEST_P(LoadEveryKindTest, LoadsEveryRecordToTheEndOfTheFile)
{
    // A last record of one block and one of two blocks are both loaded, in a packet too.
    for (const std::vector<std::string>& records :
         { std::vector<std::string> { Record(3), Record(1) },
           std::vector<std::string> { Record(2), Record(2) }, std::vector<std::string> { Record(2) } }) {
        // The three sets go through one program without a reset. The last set is shorter than the
        // one before it, so entries left over from an earlier load would show up in the counts.
        Use(GetParam(), records);
        Load();
        EXPECT_EQ(Count(), static_cast<int32_t>(records.size()));
        EXPECT_EQ(Lists().OffsetList, OffsetsOf(records));
        EXPECT_EQ(Lists().MessageList.size(), Count());
        EXPECT_EQ(t.program.settings.PacketInfo[PacketInfoTexts::messages], std::to_string(records.size()));
    }
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoadEveryKindTest,
                         ::testing::Values(DatabaseType::inbox, DatabaseType::folder, DatabaseType::outbox));

TEST_F(LoadDatabaseTest, FolderOfItsNameBlockOnlyHasNoMessages)
{
    Use(DatabaseType::folder, {});
    // A stale count, so that the 0 below must come from the load itself.
    t.program.run.MessageCount = 7;
    Load();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Lists().MessageList.size(), 0);
    EXPECT_EQ(t.program.settings.PacketInfo[PacketInfoTexts::messages], "0");
    // Even a load that finds no message leaves this flag off.
    EXPECT_FALSE(t.program.run.CollectNames);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadDatabaseTest, FileOf128BytesOrLessOrNoFileLoadsNothing)
{
    for (size_t size : { 0, 1, 100, 128 }) {
        UseFolder(std::string(size, 'x'));
        // Steps pile up from load to load, so they are cleared to leave just the one of this size.
        t.dialogs.progress.clear();
        Load();
        EXPECT_EQ(Count(), 0) << size;
        // The single step stands at offset 0 of the file's real size with 0 messages: nothing was
        // walked, not even for a file of exactly 128 bytes.
        EXPECT_EQ(t.dialogs.progress, (std::vector<Step> { { 0, static_cast<int64_t>(size), 0 } })) << size;
    }
    t.program.settings.DatabaseFile = "NOTHERE.DB";
    Load();
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Boxes().empty());
}

// One file layout and its expected result. `messages` must equal the number of `offsets`, which
// are those of the valid records, and `boxes` counts the runs of damaged blocks, not the blocks.
struct DamageCase {
    std::string name;
    std::vector<std::string> blocks;
    int messages;
    int boxes;
    Offsets offsets;
};

class DamagedBlockTest : public LoadDatabaseTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedBlockTest, PassesOverDamagedBlocksOneAtATimeWithOneMessagePerRun)
{
    const DamageCase& c = GetParam();
    Use(DatabaseType::inbox, c.blocks);
    Load();
    EXPECT_EQ(Count(), c.messages);
    EXPECT_EQ(Lists().OffsetList, c.offsets);
    // Builds `boxes` copies of the same text. Two damaged blocks in a row expect one copy; two
    // that have a valid record between them expect two.
    EXPECT_EQ(Boxes(), Texts(static_cast<size_t>(c.boxes), std::string(kDamagedHeaderText)));
    EXPECT_EQ(t.sound.names(), Texts(static_cast<size_t>(c.boxes), "ohgodamn.wav"));
}

// Three blocks, each 128 bytes: a two-block record is 256.
const std::string kValid = Record(2);
// One block long, so a load that passes over it moves on by 128 bytes. In TwoInARow the second
// valid record therefore starts at 128 + 256 + 2 * 128 = 640.
const std::string kDamaged = DamagedBlock();

// In CountPastTheEnd the record claims 9 blocks but the file ends sooner. Its header is passed
// over, then its body block is read as a header and fails too, and both belong to one run with one
// box. The 50-byte tail cannot hold a header and counts as damage as well. The last argument names
// each test after its case, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, DamagedBlockTest,
    ::testing::Values(
        DamageCase { "TwoInARow", { kValid, kDamaged, kDamaged, kValid }, 2, 1, { 128, 128 + 256 + 256 } },
        DamageCase { "AroundAValidRecord", { kDamaged, kValid, kDamaged }, 1, 2, { 256 } },
        DamageCase { "CountPastTheEnd", { kValid, Counted("9", { "Hi" }) }, 1, 1, { 128 } },
        DamageCase { "NegativeCount", { Counted("-3"), kValid }, 1, 1, { 256 } },
        DamageCase { "TailShorterThanABlock", { kValid, std::string(50, ' ') }, 1, 1, { 128 } },
        DamageCase { "NoDamage", { kValid, kValid }, 2, 0, { 128, 384 } }),
    [](const auto& info) { return info.param.name; });

TEST_F(LoadDatabaseTest, LoadsRecordsOfMoreThan150Blocks)
{
    const std::vector<std::string> records { Record(300), Record(2) };
    Use(DatabaseType::inbox, records);
    Load();
    EXPECT_EQ(Count(), 2);
    // The second record starts right behind the long one, at 128 + 38400 = 38528, which shows that
    // the whole count of 300 was used for the step.
    EXPECT_EQ(Lists().OffsetList, (Offsets { 128, 128 + 300 * 128 }));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadDatabaseTest, EachConferenceGetsOneEntryWithItsFirstOffset)
{
    // The two tables run in parallel: the number at a position belongs to the name at the same
    // position.
    t.program.conferences.numbers = { "5", "7" };
    t.program.conferences.names = { "Zeta - 5", "Alpha - 7" };
    const std::vector<std::string> records { Record(2, "ALL", "A", "s", 5), Record(2, "ALL", "B", "s", 7),
                                             Record(2, "ALL", "C", "s", 5) };
    Use(DatabaseType::inbox, records);
    Load();
    EXPECT_EQ(Lists().ConferenceList.entries(), (Texts { "Alpha - 7", "Zeta - 5" }));
    // Offsets follow the order of the sorted names, not of the file. The records lie at 128, 384
    // and 640; Alpha is first met at 384 and Zeta at 128, and the third record, again conference
    // 5, adds nothing.
    EXPECT_EQ(Lists().ConferenceOffsetList, (Offsets { 128 + 256, 128 }));
    EXPECT_EQ(t.program.run.CurrentConference, 5); // the last record walked
}

TEST_F(LoadDatabaseTest, ConferencesWhoseNamesBeginAlikeAreEachListed)
{
    // Conference 1 is not taken for 12, and one the tables do not hold is named by its number.
    t.program.conferences.numbers = { "12", "1" };
    t.program.conferences.names = { "Windows - 12", "Windows - 1" };
    // The longer name comes first in both pairs, 12 before 1 and 30 before 3. A search by
    // beginning would then take "Windows - 12" for "Windows - 1" and "30" for "3", and two
    // conferences would be lost.
    Use(DatabaseType::inbox, { Record(1, "ALL", "A", "s", 12), Record(1, "ALL", "A", "s", 1),
                               Record(1, "ALL", "A", "s", 30), Record(1, "ALL", "A", "s", 3) });
    Load();
    EXPECT_EQ(Lists().ConferenceList.entries(), (Texts { "3", "30", "Windows - 1", "Windows - 12" }));
    EXPECT_EQ(Lists().ConferenceOffsetList, (Offsets { 512, 384, 256, 128 }));
}

// The sender comes first here, as in the entry text, while `Record` takes the addressee first.
struct EntryCase {
    std::string from, to, subject, entry;
};

class EntryTextTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTextTest, ShortNamesAndTheWholeSubject)
{
    const EntryCase& c = GetParam();
    CurrentHeader header;
    const std::string record = Record(1, c.to, c.from, c.subject);
    // The entry text is built from the header's fields, so the record has to be split into them
    // first.
    SplitListFields(record, header);
    EXPECT_EQ(BuildEntryText(header), c.entry);
}

// The subject keeps its blanks up to the full field width of 25 characters.
const std::string kHelloField = "Hello" + std::string(20, ' ');

// Names are cut before their second blank. "SYSOP" padded with blanks keeps one of them, and with
// the separator's own blank two stand before the colon. "JOHN SMITH" ends just before its second
// blank and keeps none. The name of 25 letters has no blank and stays whole.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryTextTest,
    ::testing::Values(EntryCase { "JOHN SMITH", "SYSOP", "Hello", "JOHN SMITH > SYSOP  : " + kHelloField },
                      EntryCase { "JOHN Q PUBLIC", "ALL", "Hello", "JOHN Q > ALL  : " + kHelloField },
                      EntryCase { "ABCDEFGHIJKLMNOPQRSTUVWXY", "A  B", "Hello",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXY > A  : " + kHelloField }));

TEST(ShortNameTest, UpToTheSecondBlank)
{
    EXPECT_EQ(ShortName("JOHN SMITH" + std::string(15, ' ')), "JOHN SMITH");
    EXPECT_EQ(ShortName("SYSOP" + std::string(20, ' ')), "SYSOP ");
    EXPECT_EQ(ShortName("JOHN Q PUBLIC"), "JOHN Q");
    EXPECT_EQ(ShortName("JOHN SMITH"), "JOHN SMITH"); // one blank only: the whole field
    EXPECT_EQ(ShortName(""), "");
}

TEST_F(LoadDatabaseTest, NamesAndSubjectsAreAddedUnlessAnEntryBeginsWithThem)
{
    Use(DatabaseType::inbox,
        {
            Record(1, "BOBBY", "alice", "Re: Modems"),
            Record(1, "BOB", "bob", "re: modem"), // BOBBY and Re: Modems begin with these
            Record(1, "Carol", "BOBBY JONES", "Modems"),
        });
    Load();
    // A longer name is another name: BOBBY JONES goes in beside BOBBY.
    EXPECT_EQ(Lists().NameList.entries(), (Texts { "alice", "BOBBY", "BOBBY JONES", "Carol" }));
    // "Modems" is added although "Re: Modems" contains it, because only the beginning of an entry
    // counts.
    EXPECT_EQ(Lists().SubjectList.entries(), (Texts { "Modems", "Re: Modems" }));
}

TEST_F(LoadDatabaseTest, OnlyTheFirstLoadOfTheRunCollectsNames)
{
    Use(DatabaseType::inbox, { Record(1, "ALL", "SYSOP", "First") });
    Load();
    Use(DatabaseType::inbox, { Record(1, "ZED", "YOU", "Second") });
    Load();
    // The second file was loaded, as its one message shows, yet neither its names nor its subject
    // reached the lists.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Lists().NameList.entries(), (Texts { "ALL", "SYSOP" }));
    EXPECT_EQ(Lists().SubjectList.entries(), (Texts { "First" }));
}

TEST_F(LoadDatabaseTest, ALoadReplacesTheListsOfTheLastOne)
{
    Use(DatabaseType::inbox, { Record(1, "ALL", "A", "s", 1), Record(1, "ALL", "A", "s", 2) });
    Load();
    // Filled by hand, so that finding it empty later proves that the load clears it. The new
    // message is addressed to ALL, so the load does not fill this list again either.
    t.program.lists.ToAllList = { 128 };
    Use(DatabaseType::inbox, { Record(2, "ALL", "B", "t", 3) });
    Load();
    EXPECT_EQ(Lists().MessageList.size(), 1);
    EXPECT_EQ(Lists().OffsetList, (Offsets { 128 }));
    EXPECT_EQ(Lists().ConferenceList.entries(), (Texts { "3" }));
    EXPECT_EQ(Lists().ConferenceOffsetList, (Offsets { 128 }));
    EXPECT_TRUE(Lists().ToAllList.empty());
}

TEST_F(LoadDatabaseTest, ProgressIsShownAtEveryTenthMessageAndAtTheEnd)
{
    std::vector<std::string> records(25, Record(2));
    records.insert(records.begin(), DamagedBlock()); // a step with 0 messages
    Use(DatabaseType::inbox, records);
    // The first block, the damaged block and 25 records of two blocks: 6656 bytes.
    const int64_t size = 128 + 128 + 25 * 256;
    Load();
    EXPECT_EQ(t.dialogs.progressOpened, 1);
    EXPECT_EQ(t.dialogs.progressClosed, 1);
    // The first step comes after the damaged block, at offset 256, because 0 messages also counts
    // as a multiple of ten. The steps at 10 and 20 messages stand at 2816 and 5376, and the last
    // one reports the end of the file, although 25 is no multiple of ten.
    EXPECT_EQ(t.dialogs.progress, (std::vector<Step> { { 256, size, 0 },
                                                       { 256 + 10 * 256, size, 10 },
                                                       { 256 + 20 * 256, size, 20 },
                                                       { size, size, 25 } }));
}

TEST(ProgressBarWidthTest, IsTheWalkedShareOf517Pixels)
{
    EXPECT_EQ(ProgressBarWidth(0, 1000), 0);
    // Fractions are cut off, not rounded: 258.5 gives 258, and 516.48 in the next line gives 516,
    // so the full 517 is kept for a finished walk.
    EXPECT_EQ(ProgressBarWidth(500, 1000), 258);
    EXPECT_EQ(ProgressBarWidth(999, 1000), 516);
    EXPECT_EQ(ProgressBarWidth(1000, 1000), 517);
    EXPECT_EQ(ProgressBarWidth(0, 0), 0);
    // The share is 387.75, cut to 387. The walked size times 517 is about 1.7e15, which needs
    // 64-bit arithmetic.
    EXPECT_EQ(ProgressBarWidth(int64_t { 3 } << 40, int64_t { 4 } << 40), 387); // no overflow
}

TEST(AddressedToTest, WholeToFieldOrNameInSubjectWithoutRegardToCase)
{
    struct Case {
        std::string to, subject;
        bool personal;
    } cases[] = {
        { "JOHN Q PUBLIC", "Hello", true },     // the whole field, which the entry text cuts
        { "john q public", "Hello", true },     // letters without regard to case
        { "JOHN Q", "Hello", false },           // a part of the name is someone else
        { "JOHN Q PUBLICITY", "Hello", false }, // so is a longer one
        { "ALL", "for John Q Public", true },   // the name in the subject
        { "ALL", "for JOHN Q", false },
    };
    for (const Case& c : cases) {
        CurrentHeader header;
        SplitListFields(Record(1, c.to, "SYSOP", c.subject), header);
        EXPECT_EQ(IsAddressedTo(header, "JOHN Q PUBLIC"), c.personal) << c.to << " / " << c.subject;
        EXPECT_FALSE(IsAddressedTo(header, ""));
    }
}

TEST(SortedPrefixFillTest, GivesWhatOneAddSortedPerNewTextGives)
{
    // Short texts of few letters, so that prefixes, case twins and repeats are frequent.
    std::mt19937 random(7);
    // Both cases of two letters and a blank, in texts of 0 to 3 characters. The fixed seed gives
    // the same texts in every run, so a failing round can be repeated.
    const std::string letters = "aAbB ";
    auto text = [&] {
        std::string s(random() % 4, ' ');
        for (char& c : s) {
            c = letters[random() % letters.size()];
        }
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        StringList expected;
        StringList actual;
        for (int i = 0; i < 3; ++i) {
            const std::string s = text();
            // The starting entries go into both lists without a prefix check, so the fill also has
            // to cope with a list that already holds repeats and prefixes.
            expected.addSorted(s);
            actual.addSorted(s);
        }
        SortedPrefixFill fill(actual);
        for (int i = 0; i < 12; ++i) {
            const std::string s = text();
            // This is the rule the fill must reproduce: a text is added only if no entry,
            // including those added earlier in the round, begins with it. The fill sees the same
            // texts but changes its list only at the commit.
            if (expected.find(s) < 0) {
                expected.addSorted(s);
            }
            fill.add(s);
        }
        fill.commit();
        ASSERT_EQ(actual.entries(), expected.entries()) << "round " << round;
    }
}

TEST(SortedPrefixFillTest, ChangesTheListOnceAndOnlyWhenSomethingIsAdded)
{
    // Counts what the list tells its observer: resets of the whole list apart from single
    // insertions.
    struct Counter final : StringList::Observer {
        void listReset() override { ++resets; }
        void entryInserted(int) override { ++inserts; }
        void selectionChanged(int) override {}
        int resets = 0, inserts = 0;
    } counter;
    StringList list;
    list.addSorted("BOBBY");
    // Attached after the first entry is in, so that this insertion is not counted.
    list.setObserver(&counter);
    {
        SortedPrefixFill fill(list);
        // BOBBY already begins with this, so the commit has nothing to add and the list must not
        // report a change.
        fill.add("BOB");
        fill.commit();
    }
    EXPECT_EQ(counter.resets, 0);
    SortedPrefixFill fill(list);
    // Three of the four are new; "Bob" is covered by BOBBY. The three arrive unsorted and still
    // cause one reset and no single insertion.
    for (const char* name : { "ZED", "ALICE", "carl", "Bob" }) {
        fill.add(name);
    }
    fill.commit();
    EXPECT_EQ(list.entries(), (Texts { "ALICE", "BOBBY", "carl", "ZED" }));
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(counter.inserts, 0);
    list.setObserver(nullptr);
}

class ChooseDatabaseTest : public LoadDatabaseTest {
protected:
    void SetUp() override
    {
        LoadDatabaseTest::SetUp();
        t.program.run.BoardId = ReadBbsId("0,MYBBS");
        test::WriteFile(t.file("work") / "MESSAGES.DAT",
                        MakeFile("Qmail", { Record(2, "ALL", "A", "From the packet") }));
        test::WriteFile(t.file("work") / "MYBBS.MSG",
                        MakeFile("MYBBS", { Record(2, "ALL", "A", "A reply") }));
        test::WriteFile(t.file("MY_STUFF.DB"), MakeFile("My Stuff", { Record(2, "ALL", "A", "Kept") }));
        test::WriteFile(t.file("EMPTY.DB"), MakeFile("Empty", {}));
        // The tests choose by position in this sorted list: Empty is 0, INBOX 1, My Stuff 2 and
        // OUTBOX 3. A new entry would shift the positions behind it.
        for (const char* entry : { "Empty", "INBOX", "My Stuff", "OUTBOX" }) {
            t.program.lists.DatabaseList.addSorted(entry);
        }
    }

    // Cuts the padded field to 15 characters, the length of "From the packet"; shorter subjects
    // must therefore be compared with their trailing blanks.
    std::string Subject() const { return t.program.header.field(HeaderField::subject).substr(0, 15); }
};

TEST_F(ChooseDatabaseTest, TheEntryNamesTheDatabaseAndItsFirstMessageIsShown)
{
    struct Case {
        int index;
        DatabaseType kind;
        std::string file;
        std::string subject;
    } cases[] = {
        { 1, DatabaseType::inbox, "MESSAGES.DAT", "From the packet" },
        { 3, DatabaseType::outbox, "MYBBS.MSG", "A reply        " },
        { 2, DatabaseType::folder, "MY_STUFF.DB", "Kept           " },
    };
    for (const Case& c : cases) {
        // Set away from 1 before each choice, so that the 1 below shows that the choice moved to
        // the first message.
        t.program.settings.MessagePosition = 5;
        ChooseDatabase(t.program, c.index);
        EXPECT_EQ(t.program.settings.DatabaseKind, c.kind);
        EXPECT_EQ(t.program.settings.DatabaseFile, c.file);
        EXPECT_EQ(t.program.run.DatabaseListIndex, c.index);
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(t.program.settings.MessagePosition, 1);
        EXPECT_EQ(Subject(), c.subject);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChooseDatabaseTest, AnEmptyDatabaseIsSaidToHaveNoMessages)
{
    t.area.setText("an old message");
    ChooseDatabase(t.program, 0);
    EXPECT_EQ(t.program.settings.DatabaseFile, "EMPTY.DB");
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(t.area.text(), "");
    EXPECT_EQ(Boxes(), (Texts { std::string(kNoMessagesYet) }));
}

TEST_F(ChooseDatabaseTest, TheOutboxWithoutAControlFileIsTheOneSendingWritesTo)
{
    t.program.run.BoardId.reset(); // no control file read in this run
    // With no board in the run, the id kept in the packet texts is used, and it leads to the same
    // file name, MYBBS.MSG.
    t.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,MYBBS";
    ChooseDatabase(t.program, 3);
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::outbox);
    EXPECT_EQ(t.program.settings.DatabaseFile, "MYBBS.MSG");
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Subject(), "A reply        ");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ChooseDatabaseTest, TheOutboxOfNoKnownBoardIsRefusedAndTheDatabaseStays)
{
    t.program.run.BoardId.reset();
    ChooseDatabase(t.program, 1); // INBOX
    ChooseDatabase(t.program, 3); // OUTBOX
    EXPECT_EQ(Boxes(), (Texts { std::string(kNoBoardMessage) }));
    EXPECT_EQ(t.program.settings.DatabaseKind, DatabaseType::inbox);
    EXPECT_EQ(t.program.settings.DatabaseFile, "MESSAGES.DAT");
    // The list's selection goes back to INBOX, so it still agrees with the database that stays
    // loaded.
    EXPECT_EQ(t.program.lists.DatabaseList.selected(), 1);
    EXPECT_EQ(Count(), 1);
}

TEST_F(ChooseDatabaseTest, NothingHappensOutsideTheList)
{
    // Positions count from 0, so 4 is the first one behind the four entries.
    ChooseDatabase(t.program, 4);
    ChooseDatabase(t.program, -1);
    t.program.lists.DatabaseList.clear();
    ChooseDatabase(t.program, 0);
    EXPECT_EQ(t.dialogs.progressOpened, 0);
    EXPECT_TRUE(Boxes().empty());
}

class SyncListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageLists& lists = t.program.lists;
        lists.MessageList.assign({ "a", "b", "c", "d" });
        // Runs in parallel with the message list: "c" at position 2 has offset 512. The personal
        // and to-all lists hold offsets too, not positions.
        lists.OffsetList = { 128, 256, 512, 640 };
        lists.PersonalList = { 512, 640 };
        lists.ToAllList = { 256 };
        lists.ConferenceList.assign({ "A very long conference name - 3", "Windows - 1", "Windows - 12" });
        t.program.conferences.numbers = { "1", "12", "3" };
        t.program.conferences.names = { "Windows - 1", "Windows - 12", "A very long conference name - 3" };
    }

    // Sets the three values the sync reads and runs it. `position` counts from 1 within the list
    // being read, while the selections checked afterwards count from 0.
    void Sync(ReadingListKind list, int32_t position, int32_t conference)
    {
        t.program.run.ReadingList = list;
        t.program.settings.MessagePosition = position;
        t.program.run.CurrentConference = conference;
        SyncLists(t.program);
    }

    int Message() const { return t.program.lists.MessageList.selected(); }
    int Conference() const { return t.program.lists.ConferenceList.selected(); }

    test::TestProgram t;
};

TEST_F(SyncListsTest, SelectsTheEntryOfTheMessageShown)
{
    Sync(ReadingListKind::all, 3, 12);
    EXPECT_EQ(Message(), 2);
    EXPECT_EQ(Conference(), 2);
    // The second personal message has offset 640, which stands at position 3 of the full offset
    // list, so "d" is selected.
    Sync(ReadingListKind::personal, 2, 1);
    EXPECT_EQ(Message(), 3);
    EXPECT_EQ(Conference(), 1);
    Sync(ReadingListKind::to_all, 1, 3);
    EXPECT_EQ(Message(), 1);
    EXPECT_EQ(Conference(), 0);
    Sync(ReadingListKind::to_all, 1, 99); // a conference the list does not hold
    EXPECT_EQ(Conference(), -1);
}

TEST_F(SyncListsTest, APositionOutsideTheListSelectsNoMessage)
{
    // The personal list has two messages, so position 3 lies behind its end; position 0 below lies
    // before the first message.
    Sync(ReadingListKind::personal, 3, 1);
    EXPECT_EQ(Message(), -1);
    Sync(ReadingListKind::all, 0, 1);
    EXPECT_EQ(Message(), -1);
}

TEST(FindOffsetPositionTest, FindsInRisingAndInOtherLists)
{
    EXPECT_EQ(FindOffsetPosition({ 128, 256, 1024 }, 1024), 2);
    EXPECT_EQ(FindOffsetPosition({ 128, 256, 1024 }, 300), -1);
    // A plain binary search would miss this one: the middle value 128 is smaller than 1024 and
    // sends it to the right half. Offsets can be out of order when they follow sorted names, as
    // those of the conferences do.
    EXPECT_EQ(FindOffsetPosition({ 1024, 128, 256 }, 1024), 0);
    EXPECT_EQ(FindOffsetPosition({}, 128), -1);
}

} // namespace
} // namespace iw
