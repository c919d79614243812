/*
 * Checks the packing, sorting and copying of folder databases, and the dialog model in front of
 * the packing, on files in a test directory. A test builds a database from a first block, records
 * and damaged blocks, runs one operation and compares the file byte by byte with one built from
 * the pieces that should remain. PackDatabase returns an outcome with its counts, and PackReport
 * turns such an outcome into text for the user. The old contents have to survive: in the .bak file
 * after a rewrite, in place after a failed one.
 */
#include "store/PackRepair.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/DatabaseRef.h"
#include "store/DatabaseFiles.h"
#include "support/FileSizeLimit.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeFirstBlock;
using test::MakeRecord;
using test::RecordParts;
using test::TestProgram;
using test::WriteFile;

constexpr size_t kBlock = 128;

/// A record whose body runs to `blocks` - 1 blocks: one full line per block.
std::string LongRecord(int blocks, std::string subject = "Long one")
{
    RecordParts parts;
    parts.subject = std::move(subject);
    // One block is the header, so 300 blocks take 299 lines, each 127 letters and a line end. The
    // letter changes from block to block, so a lost or swapped one shows.
    for (int i = 0; i < blocks - 1; ++i) {
        parts.lines.push_back(std::string(127, static_cast<char>('a' + i % 26)));
    }
    return MakeRecord(parts);
}

std::string Record(std::string subject, std::string from = "SYSOP", std::string to = "ALL")
{
    RecordParts parts;
    parts.subject = std::move(subject);
    parts.from = std::move(from);
    parts.to = std::move(to);
    // Both lines fit in one body block, which makes the record two blocks long.
    parts.lines = { "Hi", "Bye" };
    return MakeRecord(parts);
}

std::string WithField(std::string record, size_t offset, std::string_view text)
{
    // Replaces as many bytes as the text has, so the record keeps its length. A text shorter than
    // the field leaves the rest of the field as it was.
    record.replace(offset, text.size(), text);
    return record;
}

std::string Killed(std::string record)
{
    // Byte 122 of the header is the active flag, right behind the six characters of the block
    // count at 116. The value 0xE2 there marks the record as killed.
    record[122] = '\xE2';
    return record;
}

/// A block no record test takes: its block count is zero.
std::string DamagedBlock()
{
    std::string block(kBlock, 'x');
    block.replace(116, 6, "      ");
    return block;
}

/// The records a file holds after its first block, in order, as the walk finds them.
std::vector<std::string> RecordsOf(const std::string& file, const std::filesystem::path& path)
{
    // The walk reads from disk, so the bytes go to `path` first and replace what was there. Pass a
    // spare name such as after.db, not a database that is still to be checked.
    WriteFile(path, file);
    std::vector<std::string> records;
    for (const FilePiece& piece : WalkPieces(path)) {
        // Pieces that are not records are skipped. Offset and length are byte positions in the
        // file just written, so they also cut the record out of the string.
        if (piece.record) {
            records.push_back(
                file.substr(static_cast<size_t>(piece.offset), static_cast<size_t>(piece.length)));
        }
    }
    return records;
}

// The long record has to be taken at its full count; otherwise its body blocks would be counted as
// damaged. Of the 1 + 2 + 300 + 1 + 2 = 306 blocks, just the damaged one goes.
TEST(PackRepairTest, RepairKeepsALongMessageOfSeveralHundredBlocksWhole)
{
    TestProgram t;
    const std::string longOne = LongRecord(300);
    const std::string file = MakeFile("Boards", { Record("First"), longOne, DamagedBlock(), Record("Last") });
    const auto path = t.file("BOARDS.DB");
    WriteFile(path, file);

    // The choices are repair, sort and the sort field, in that order. Sort is off here, so the
    // records stay in file order.
    const PackOutcome outcome = PackDatabase(path, PackChoices { true, false, SortField::date });

    EXPECT_EQ(outcome.records, 3);
    EXPECT_EQ(outcome.damagedBlocks, 1);
    EXPECT_EQ(ReadWholeFile(path), MakeFile("Boards", { Record("First"), longOne, Record("Last") }));
    // The old file is the backup, byte for byte.
    EXPECT_EQ(ReadWholeFile(t.file("BOARDS.bak")), file);
}

// Repair also removes killed records, although nothing in them is damaged, and counts them apart
// in `killed`.
TEST(PackRepairTest, PackDropsKilledRecordsAndKeepsEveryOtherByteForByte)
{
    TestProgram t;
    const std::string a = Record("Alpha");
    const std::string b = LongRecord(152, "Beta"); // over 150 blocks
    const std::string c = Record("Gamma");
    const auto path = t.file("F.DB");
    WriteFile(path, MakeFile("F", { a, Killed(Record("Dead")), b, c }));

    const PackOutcome outcome = PackDatabase(path, PackChoices { true, false, SortField::date });

    EXPECT_EQ(outcome.killed, 1);
    EXPECT_TRUE(outcome.changed);
    const std::vector<std::string> after = RecordsOf(ReadWholeFile(path), t.file("after.db"));
    EXPECT_EQ(after, (std::vector<std::string> { a, b, c }));
    EXPECT_EQ(ReadWholeFile(path).substr(0, kBlock), MakeFirstBlock("F"));
}

// The old file has 14 blocks, 1792 bytes, so it must be written before the limit is set. The new
// one would have 13, and 700 bytes stop it partway; the old file must not have been touched by
// then.
TEST(PackRepairTest, ARewriteThatFailsLeavesTheOldFile)
{
    TestProgram t;
    const std::string file = MakeFile("F", { Record("A"), DamagedBlock(), LongRecord(10) });
    const auto path = t.file("F.DB");
    WriteFile(path, file);
    {
        test::FileSizeLimit limit(700); // the repaired file is 1664 bytes
        ASSERT_TRUE(limit.ok());
        EXPECT_THROW(PackDatabase(path, PackChoices {}), FatalFileError);
    }
    EXPECT_EQ(ReadWholeFile(path), file);
}

// The file has work for either box: records out of subject order, a killed record and a damaged
// block. Where nothing is rewritten, no backup appears either.
TEST(PackRepairTest, NeitherBoxTickedChangesNothing)
{
    TestProgram t;
    const std::string file = MakeFile("F", { Record("B"), Killed(Record("A")), DamagedBlock() });
    const auto path = t.file("F.DB");
    WriteFile(path, file);

    const PackOutcome outcome = PackDatabase(path, PackChoices { false, false, SortField::subject });

    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(ReadWholeFile(path), file);
    EXPECT_FALSE(EntryExists(t.file("F.bak")));
}

// By byte values "Bravo" would come before "alpha", so this order also shows that case is ignored.
// `damagedBlocks` counts removed blocks: it stays 0, though one is present and moves behind the
// records.
TEST(PackRepairTest, SortWithoutRepairKeepsTheDamagedBlocksAfterTheRecords)
{
    TestProgram t;
    const std::string b = Record("Bravo");
    const std::string a = Record("alpha");
    const auto path = t.file("F.DB");
    WriteFile(path, MakeFile("F", { b, DamagedBlock(), a }));

    const PackOutcome outcome = PackDatabase(path, PackChoices { false, true, SortField::subject });

    EXPECT_EQ(outcome.damagedBlocks, 0);
    EXPECT_EQ(ReadWholeFile(path), MakeFile("F", { a, b, DamagedBlock() }));
}

struct SortCase {
    SortField field;
    std::vector<std::string> records; ///< in file order
    // { 1, 3, 0, 2 } means that the second record of the file comes first, then the fourth, the
    // first and the third.
    std::vector<int> sorted;          ///< positions of `records` after the sort
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersTheRecordsStablyByTheField)
{
    TestProgram t;
    const SortCase& c = GetParam();
    const auto path = t.file("S.DB");
    WriteFile(path, MakeFile("S", c.records));

    const PackOutcome outcome = PackDatabase(path, PackChoices { true, true, c.field });

    std::vector<std::string> expected;
    for (int i : c.sorted) {
        expected.push_back(c.records[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(outcome.sorted);
    EXPECT_EQ(outcome.records, static_cast<int32_t>(c.records.size()));
    EXPECT_EQ(RecordsOf(ReadWholeFile(path), t.file("after.db")), expected);
}

// Offsets in the header block: one status byte, then 7 characters of number from 1, 8 of date from
// 8, and the time from 16.
constexpr size_t kDate = 8;
constexpr size_t kTime = 16;
constexpr size_t kNumber = 1;

// By date, b of 1999 leads, d comes before a on the same day through its 08:00, and c has no valid
// month. By subject, "RE:re: Apple" loses both prefixes and ties with "apple", so the two stay in
// file order. By sender, "bob" and "BOB" tie in the same way. By number, the blanks before the 2
// do not matter.
INSTANTIATE_TEST_SUITE_P(
    Fields, SortTest,
    ::testing::Values(
        // The year pivot: 99 is 1999, 03 is 2003; the time orders one day; a bad date goes last.
        SortCase { SortField::date,
                   { WithField(Record("a"), kDate, "01-02-03"), WithField(Record("b"), kDate, "12-31-99"),
                     WithField(Record("c"), kDate, "xx-02-03"),
                     WithField(WithField(Record("d"), kDate, "01-02-03"), kTime, "08:00") },
                   { 1, 3, 0, 2 } },
        // "Re:" prefixes and case do not count; equal keys keep their order.
        SortCase { SortField::subject,
                   { Record("Re: zebra"), Record("apple"), Record("RE:re: Apple"), Record("Mango") },
                   { 1, 2, 3, 0 } },
        SortCase {
            SortField::from, { Record("1", "bob"), Record("2", "Alice"), Record("3", "BOB") }, { 1, 0, 2 } },
        SortCase { SortField::to, { Record("1", "x", "Zed"), Record("2", "x", "amy") }, { 1, 0 } },
        // As numbers, not texts: 9 before 10; a field without a number last.
        SortCase { SortField::number,
                   { WithField(Record("a"), kNumber, "10     "), WithField(Record("b"), kNumber, "9      "),
                     WithField(Record("c"), kNumber, "abc    "), WithField(Record("d"), kNumber, "  2    ") },
                   { 3, 1, 0, 2 } }));

// A count of one takes the singular, as in "1 killed message". The folder name loses its trailing
// blanks, and the backup is named after the database file, so "My Stuff" gives MY_STUFF.bak. An
// outcome without changes gets a notice of its own and no word of a backup.
TEST(PackReportTest, SaysWhatWasDone)
{
    PackOutcome outcome;
    outcome.records = 120;
    outcome.damagedBlocks = 3;
    outcome.killed = 1;
    outcome.sorted = true;
    outcome.field = SortField::subject;
    outcome.changed = true;
    EXPECT_EQ(PackReport(outcome, "My Stuff   "),
              "Removed 3 damaged blocks\r\nRemoved 1 killed message\r\nSorted 120 messages by Subject\r\n"
              "The old contents are kept as MY_STUFF.bak.");
    EXPECT_EQ(PackReport(PackOutcome {}, "My Stuff   "), "Nothing needed repair in folder:\r\nMy Stuff");
}

// Just the first 128 bytes differ between the two files. What follows is copied as it stands,
// damaged block included, so a copy does not repair anything.
TEST(CopyDatabaseTest, FriendsToPalsGivesTheNewNameBlockAndTheRecordsBehindIt)
{
    TestProgram t;
    // The last record is two blocks long; a long one and a damaged block come before it.
    const std::string records = LongRecord(400) + DamagedBlock() + Record("Last");
    const std::string friends = MakeFirstBlock("Friends") + records;
    WriteFile(t.file("FRIENDS.DB"), friends);

    EXPECT_EQ(CopyDatabase(t.program, "Friends", "Pals"), CopyOutcome::copied);

    EXPECT_EQ(ReadWholeFile(t.file("PALS.DB")), "Pals" + std::string(124, ' ') + records);
    EXPECT_EQ(ReadWholeFile(t.file("FRIENDS.DB")), friends);
}

TEST(CopyDatabaseTest, AFolderOfItsNameBlockAloneGivesANameBlockAlone)
{
    TestProgram t;
    WriteFile(t.file("EMPTY.DB"), MakeFirstBlock("Empty"));
    EXPECT_EQ(CopyDatabase(t.program, "Empty", "Full"), CopyOutcome::copied);
    EXPECT_EQ(ReadWholeFile(t.file("FULL.DB")), MakeFirstBlock("Full"));
}

// File names are the folder names in capitals, with blanks as underscores, cut to eight
// characters. "Friends of Bob" and "Friends of Carl" both become FRIENDS_.DB, so the copy would
// land on its own source; "other" meets OTHER.DB the same way.
TEST(CopyDatabaseTest, RefusesANameWhoseFileIsTakenAndNeverEmptiesADatabase)
{
    TestProgram t;
    const std::string friends = MakeFile("Friends of Bob", { Record("Mine") });
    const std::string other = MakeFile("Other", { Record("Theirs") });
    WriteFile(t.file("FRIENDS_.DB"), friends);
    WriteFile(t.file("OTHER.DB"), other);

    EXPECT_EQ(CopyDatabase(t.program, "Friends of Bob", "Friends of Carl"), CopyOutcome::name_taken);
    EXPECT_EQ(CopyDatabase(t.program, "Friends of Bob", "other"), CopyOutcome::name_taken);
    EXPECT_EQ(ReadWholeFile(t.file("FRIENDS_.DB")), friends);
    EXPECT_EQ(ReadWholeFile(t.file("OTHER.DB")), other);
    // A missing source must be noticed before the target is created, or an empty SOMEONE.DB would
    // be left behind.
    EXPECT_EQ(CopyDatabase(t.program, "Nobody", "Someone"), CopyOutcome::no_source);
    EXPECT_FALSE(EntryExists(t.file("SOMEONE.DB")));
}

// With repair ticked and sort not, pressing OK at once repairs the first folder and keeps its
// order. Sort fields are listed alphabetically, so entry 0 is Date.
TEST(PackRepairModelTest, OpensWithRepairTickedAndTheSortFieldsSorted)
{
    TestProgram t;
    WriteFile(t.file("B.DB"), MakeFirstBlock("Bravo"));
    WriteFile(t.file("A.DB"), MakeFirstBlock("alpha"));
    PackRepairModel model(t.program);

    EXPECT_EQ(model.folders().size(), 2);
    EXPECT_EQ(model.selectedFolder(), 0);
    EXPECT_TRUE(model.repair());
    EXPECT_FALSE(model.sort());
    EXPECT_EQ(model.sortFields().entries(),
              (std::vector<std::string> { "Date", "From", "Number", "Subject", "To" }));
    EXPECT_EQ(model.selectedSortField(), 0);
}

// Nothing is selected here, so ok() works with the opening state: folder 0, which is alpha, and
// repair alone. Bravo keeps its damaged block, which shows that the other folders are left alone.
TEST(PackRepairModelTest, OkRepairsTheChosenFolderAndTellsWhatItDid)
{
    TestProgram t;
    const std::string a = Record("A");
    WriteFile(t.file("ALPHA.DB"), MakeFile("alpha", { a, DamagedBlock(), DamagedBlock() }));
    const std::string b = MakeFile("Bravo", { Record("B"), DamagedBlock() });
    WriteFile(t.file("BRAVO.DB"), b);
    PackRepairModel model(t.program);

    EXPECT_TRUE(model.ok());

    EXPECT_EQ(ReadWholeFile(t.file("ALPHA.DB")), MakeFile("alpha", { a }));
    EXPECT_EQ(ReadWholeFile(t.file("BRAVO.DB")), b);
    EXPECT_EQ(
        t.prompter.messages(),
        (std::vector<std::string> { "Removed 2 damaged blocks\r\nThe old contents are kept as ALPHA.bak." }));
}

TEST(PackRepairModelTest, HelpKeepsTheFirstFourLinesAndNoLongerSaysNotOnline)
{
    TestProgram t;
    PackRepairModel model(t.program);
    model.help();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    const std::string& lines = t.prompter.asked()[0].text;
    // A result of 0 means that the help text begins with these lines; more text may follow them.
    EXPECT_EQ(lines.find("This dialog lets you fix errors that may occur in databases.\n"
                         "To fix a database, click the Repair check box, and click OK.\n"
                         "To sort a database by a certain field, click the Sort check box,\n"
                         "And select the field to sort by from the drop-down list box.\n"),
              0u);
    EXPECT_EQ(lines.find("Not online yet"), std::string::npos);
}

} // namespace
} // namespace iw
