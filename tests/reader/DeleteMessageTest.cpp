/*
 * Builds small databases of 128-byte blocks, deletes the message shown and compares the resulting
 * file byte by byte with the records expected to remain. The delete finds its record through the
 * lists in memory, so Store or Loaded has to set offsets that match the file before it runs. After
 * a successful delete the old bytes are in a .bak file beside the database and temp.xdb is gone.
 * Boxes and sounds are compared in order, because damage is reported once by the delete and again
 * by the reload that follows it.
 */
#include "reader/DeleteMessage.h"
#include "store/DatabaseFiles.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;
using Texts = std::vector<std::string>;

constexpr std::string_view kQuestion = "Delete this message from database?";
constexpr std::string_view kDamaged =
    "Message header size error in database.\r\nExecute database pack on this database.";

// With no lines the record is its header block alone, 128 bytes; one short line adds a second
// block. Offsets used in the tests follow from that.
std::string Record(std::string subject, std::vector<std::string> lines = {})
{
    RecordParts parts;
    parts.subject = std::move(subject);
    parts.lines = std::move(lines);
    return MakeRecord(parts);
}

/// A header-sized block whose block count cannot be a record's.
std::string DamagedBlock(std::string_view count)
{
    RecordParts parts;
    parts.blockCountText = std::string(count);
    return MakeRecord(parts);
}

// Holds a folder database in the test's own directory. `contents` keeps the bytes last written, so
// a test can compare them with the database when nothing may change, or with the backup when a
// record was removed.
class DeleteShownMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The names that come back in t.sound.names(): mccoy.wav goes with the question and with
        // the box for an empty database, ohgodamn.wav with each report of damage.
        test::WriteFile(t.file("mccoy.wav"), "RIFF");
        test::WriteFile(t.file("ohgodamn.wav"), "RIFF");
        t.program.settings.DatabaseKind = DatabaseType::folder;
        t.program.settings.DatabaseFile = "MY_STUFF.DB";
        database = t.file("MY_STUFF.DB");
    }

    /// Writes the database and sets the lists as a load of it would: `records` in file order.
    void Store(const std::vector<std::string>& records)
    {
        contents = MakeFile("My Stuff", records);
        test::WriteFile(database, contents);
        Loaded(records);
    }

    // Offsets start at 128, behind the first block, and grow by the size of each record: records
    // of 128, 256 and 128 bytes give 128, 256 and 512. The file is not touched, so a test can
    // describe what an earlier delete left on disk. The position counts from 1 and goes back to
    // the first message, so a test that needs another one sets it after this call.
    void Loaded(const std::vector<std::string>& records)
    {
        auto& lists = t.program.lists;
        lists.OffsetList.clear();
        int64_t offset = 128;
        for (const std::string& record : records) {
            lists.OffsetList.push_back(offset);
            offset += static_cast<int64_t>(record.size());
        }
        t.program.run.MessageCount = static_cast<int32_t>(records.size());
        t.program.run.ReadingList = ReadingListKind::all;
        t.program.settings.MessagePosition = 1;
    }

    // The answer has to be queued first, because the question is asked inside the delete.
    void DeleteWithYes()
    {
        t.prompter.answer(Answer::yes);
        DeleteShownMessage(t.program);
    }

    std::string Backup() const { return ReadWholeFile(t.file("MY_STUFF.bak")); }
    // Looks beside the folder database; the inbox test checks its own path, since its files are in
    // WORK.
    bool TempLeft() const { return EntryExists(database.parent_path() / "temp.xdb"); }

    test::TestProgram t;
    fs::path database;
    std::string contents;
};

TEST_F(DeleteShownMessageTest, WithoutMessagesSaysSoAndAsksNothing)
{
    Store({});
    // No answer is scripted: the empty list is noticed before the question, so the notice is the
    // only box.
    DeleteShownMessage(t.program);
    EXPECT_EQ(t.prompter.messages(), Texts { "This database has no messages to delete!" });
    EXPECT_EQ(t.sound.names(), Texts { "mccoy.wav" });
    EXPECT_EQ(ReadWholeFile(database), contents);
}

TEST_F(DeleteShownMessageTest, NoKeepsTheFileAsItIs)
{
    Store({ Record("one"), Record("two") });
    t.prompter.answer(Answer::no);
    DeleteShownMessage(t.program);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, kQuestion);
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::yes_no);
    EXPECT_EQ(t.sound.names(), Texts { "mccoy.wav" });
    EXPECT_EQ(ReadWholeFile(database), contents);
    // The question comes before any file is made, so No leaves neither a backup nor a temporary
    // file behind.
    EXPECT_FALSE(EntryExists(t.file("MY_STUFF.bak")));
    EXPECT_FALSE(TempLeft());
}

TEST_F(DeleteShownMessageTest, RemovesTheRecordShownFromThePersonalList)
{
    const Texts records { Record("A"), Record("B", { "two", "lines" }), Record("C"), Record("D", { "x" }),
                          Record("E") };
    Store(records);
    auto& offsets = t.program.lists.OffsetList;
    // Position 3 of this list is offsets[4], record E. Read as a place in the offset list it would
    // be C, so the file left shows which list the position was looked up in.
    t.program.lists.PersonalList = { offsets[1], offsets[3], offsets[4] };
    t.program.run.ReadingList = ReadingListKind::personal;
    t.program.settings.MessagePosition = 3;

    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database),
              MakeFile("My Stuff", { records[0], records[1], records[2], records[3] }));
    EXPECT_EQ(Backup(), contents);
    EXPECT_FALSE(TempLeft());
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kQuestion) });
    EXPECT_EQ(t.prompter.unscripted(), 0);
}

TEST_F(DeleteShownMessageTest, KeepsEachDamagedBlockWithOneMessageEach)
{
    // A count of 40 would claim 5120 bytes where the whole file has 768, and a count of 0 gives no
    // length to step over. Each is kept as one block of 128 bytes, and the record behind them is
    // still found.
    const std::string past = DamagedBlock("40"); // runs past the end of the file
    const std::string zero = DamagedBlock("0");
    const std::string last = Record("last", { "a two-block record" });
    Store({ Record("doomed"), past, zero, last });
    // Replaces the list from Store, which took the damaged blocks for messages. The first block,
    // doomed, past and zero fill 128 bytes each, so the last record starts at 512.
    t.program.lists.OffsetList = { 128, 512 }; // the two records a load finds
    t.program.run.MessageCount = 2;

    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { past, zero, last }));
    // One message for each block kept, then one for the run of them as the database is reloaded.
    EXPECT_EQ(t.prompter.messages(), (Texts { std::string(kQuestion), std::string(kDamaged),
                                              std::string(kDamaged), std::string(kDamaged) }));
    EXPECT_EQ(t.sound.names(), (Texts { "mccoy.wav", "ohgodamn.wav", "ohgodamn.wav", "ohgodamn.wav" }));
    EXPECT_FALSE(TempLeft());
}

TEST_F(DeleteShownMessageTest, KeepsATailShorterThanABlock)
{
    const std::string tail(50, 'T');
    Store({ Record("one"), Record("two"), tail });
    // Store counted the tail as a third message. The lists are set again with the two real
    // records, since 50 bytes cannot hold a header block.
    Loaded({ Record("one"), Record("two") });

    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { Record("two"), tail }));
    // Kept as it is, and reported again by the reload.
    EXPECT_EQ(t.prompter.messages(),
              (Texts { std::string(kQuestion), std::string(kDamaged), std::string(kDamaged) }));
}

TEST_F(DeleteShownMessageTest, KeepsLongRecordsWhole)
{
    // 300 blocks: far over the 150 a writer may make, and still one record when it fits.
    const std::string big = Record("big", Texts(299, std::string(127, 'b')));
    // One header block and 299 lines, each of 127 characters and a line end filling one block,
    // make 38400 bytes.
    ASSERT_EQ(big.size(), 300 * kBlockSize);
    Store({ Record("doomed"), big, Record("after") });

    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { big, Record("after") }));
    EXPECT_EQ(t.prompter.messages(), Texts { std::string(kQuestion) });

    // Now the long record itself is deleted. All of its 300 blocks must go, so that the record
    // after it moves from offset 38528 to 128.
    Loaded({ big, Record("after") });
    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { Record("after") }));
    EXPECT_EQ(t.prompter.messages(), (Texts { std::string(kQuestion), std::string(kQuestion) }));
}

TEST_F(DeleteShownMessageTest, InboxKeepsItsLastTwoBlockRecord)
{
    // The inbox is read from the work directory, so its backup and temporary file belong there too
    // and none may appear beside the folders. The file is written in lower case while the setting
    // is in capitals: the name has to match without regard to case.
    t.program.paths.WorkDir = t.file("WORK").string();
    t.program.settings.DatabaseKind = DatabaseType::inbox;
    t.program.settings.DatabaseFile = "MESSAGES.DAT";
    const Texts records { Record("first"), Record("second"), Record("last", { "two blocks" }) };
    contents = MakeFile("Packet header", records);
    test::WriteFile(t.file("WORK/messages.dat"), contents);
    Loaded(records);

    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(t.file("WORK/messages.dat")),
              MakeFile("Packet header", { records[1], records[2] }));
    EXPECT_EQ(ReadWholeFile(t.file("WORK/MESSAGES.bak")), contents);
    EXPECT_FALSE(EntryExists(t.file("WORK/temp.xdb")));
    EXPECT_FALSE(EntryExists(t.file("MY_STUFF.bak")));
}

TEST_F(DeleteShownMessageTest, ASecondDeleteReplacesTheBackup)
{
    const Texts records { Record("one"), Record("two"), Record("three") };
    Store(records);
    DeleteWithYes();
    const std::string afterFirst = MakeFile("My Stuff", { records[1], records[2] });
    ASSERT_EQ(ReadWholeFile(database), afterFirst);
    EXPECT_EQ(Backup(), contents);

    // The lists are set for the two records left, and the position only then, because Loaded puts
    // it back to 1. Position 2 is now the record "three".
    Loaded({ records[1], records[2] });
    t.program.settings.MessagePosition = 2;
    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { records[1] }));
    EXPECT_EQ(Backup(), afterFirst);
    EXPECT_EQ(FindMatching(t.dir.path(), "*.bak"), Texts { "MY_STUFF.bak" });
    EXPECT_FALSE(TempLeft());
}

TEST_F(DeleteShownMessageTest, DeletingTheOnlyMessageLeavesTheFirstBlock)
{
    Store({ Record("only", { "text" }) });
    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), test::MakeFirstBlock("My Stuff"));
    EXPECT_EQ(Backup(), contents);
    // The test never changes the count after Store set it to 1, so the 0 shows that the delete
    // brought it up to date.
    EXPECT_EQ(t.program.run.MessageCount, 0);
}

TEST_F(DeleteShownMessageTest, AMissingFileOrPositionDoesNothing)
{
    // Without Store the lists name a message that no file holds. The question is still asked, here
    // and for the position beyond the list, which is why two questions are expected at the end.
    Loaded({ Record("one") });
    DeleteWithYes(); // no database file
    EXPECT_FALSE(EntryExists(database));
    EXPECT_FALSE(TempLeft());

    Store({ Record("one") });
    t.program.settings.MessagePosition = 2; // beyond the list
    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), contents);
    EXPECT_FALSE(EntryExists(t.file("MY_STUFF.bak")));
    EXPECT_EQ(t.prompter.messages(), (Texts { std::string(kQuestion), std::string(kQuestion) }));
}

TEST_F(DeleteShownMessageTest, AFailureLeavesTheDatabaseAndNoTemporaryFile)
{
    Store({ Record("one"), Record("two") });
    // Writing a file below MY_STUFF.bak makes that name a directory, so erasing it as an old
    // backup fails with EISDIR. The failure has to come before the database is replaced, and the
    // temporary file must be removed on the way out.
    test::WriteFile(t.file("MY_STUFF.bak/in the way"), "x"); // the backup cannot be erased
    t.prompter.answer(Answer::yes);
    try {
        DeleteShownMessage(t.program);
        FAIL() << "expected a fatal file error";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.errorNumber(), EISDIR);
    }
    EXPECT_EQ(ReadWholeFile(database), contents);
    EXPECT_FALSE(TempLeft());
}

TEST_F(DeleteShownMessageTest, ALeftoverTemporaryFileIsReplaced)
{
    // The old bytes must not get into the new database, so the temporary file has to start empty
    // instead of being added to.
    test::WriteFile(t.file("temp.xdb"), "left over from a crash");
    Store({ Record("one"), Record("two") });
    DeleteWithYes();
    EXPECT_EQ(ReadWholeFile(database), MakeFile("My Stuff", { Record("two") }));
    EXPECT_FALSE(TempLeft());
}

} // namespace
} // namespace iw
