/*
 * Checks the walk over a message file, which reports records, damaged blocks and progress to a
 * RecordVisitor. Recorder turns those calls into text, so a case is simply the expected list of
 * calls in order. The same cases run twice, once through WalkRecordFile on a real file and once
 * through RecordStream fed in pieces, and both must give the same list. BodyRecorder asks for the
 * bodies as well and checks that they arrive complete, however the bytes are cut.
 */
#include "store/RecordWalk.h"

#include "platform/FatalFileError.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iw {
namespace {

/// Every call of the walk, as text: "record 128 2", "damaged 384 128", "at 384/640 1".
class Recorder final : public RecordVisitor {
public:
    void record(int64_t offset, std::string_view block, int32_t blocks) override
    {
        EXPECT_EQ(block.size(), kBlockSize);
        calls.push_back("record " + std::to_string(offset) + " " + std::to_string(blocks));
    }
    void damaged(int64_t offset, int64_t length) override
    {
        calls.push_back("damaged " + std::to_string(offset) + " " + std::to_string(length));
    }
    // Comes after each record or damaged block: position is the offset just past it, and records
    // counts the whole records so far, without the damaged blocks.
    void advanced(int64_t position, int64_t size, int32_t records) override
    {
        calls.push_back("at " + std::to_string(position) + "/" + std::to_string(size) + " " +
                        std::to_string(records));
    }
    std::vector<std::string> calls;
};

std::string Record()
{
    test::RecordParts parts;
    parts.lines = { "text" };
    return test::MakeRecord(parts); // a header block and one body block
}

/// A block whose block count gives no record: "0".
std::string Damaged()
{
    std::string block = Record().substr(0, kBlockSize);
    block.replace(116, 6, "0     ");
    return block;
}

struct WalkCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char* what;
    std::string bytes;
    std::vector<std::string> calls;
    int32_t records;
};

class RecordWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RecordWalkTest, VisitsRecordsAndDamagedBlocksInFileOrder)
{
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "MESSAGES.DAT";
    test::WriteFile(file, GetParam().bytes);
    Recorder recorder;
    const WalkEnd end = WalkRecordFile(file, recorder);
    EXPECT_EQ(recorder.calls, GetParam().calls);
    EXPECT_EQ(end.records, GetParam().records);
    EXPECT_EQ(end.size, static_cast<int64_t>(GetParam().bytes.size()));
}

// The walk starts at 128, after the first block, so a file with nothing else gives no calls. A
// record of 2 blocks at 128 leads to 128 + 2 * 128 = 384. A damaged block moves the walk on by one
// block, or by what is left: 434 - 384 = 50 bytes in short_tail. In count_past_the_end a count of
// 3 would end at 512 in a file of 384 bytes; the next block, at 256, claims 2 and would end at 512
// too, so both are damaged.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordWalkTest,
    ::testing::Values(WalkCase { "first_block_only", test::MakeFile("Produced by X", {}), {}, 0 },
                      WalkCase { "two_records",
                                 test::MakeFile("Produced by X", { Record(), Record() }),
                                 { "record 128 2", "at 384/640 1", "record 384 2", "at 640/640 2" },
                                 2 },
                      WalkCase { "damaged_run_between_records",
                                 test::MakeFile("Produced by X", { Damaged(), Damaged(), Record() }),
                                 { "damaged 128 128", "at 256/640 0", "damaged 256 128", "at 384/640 0",
                                   "record 384 2", "at 640/640 1" },
                                 1 },
                      WalkCase { "short_tail",
                                 test::MakeFile("Produced by X", { Record() }) + std::string(50, 'x'),
                                 { "record 128 2", "at 384/434 1", "damaged 384 50", "at 434/434 1" },
                                 1 },
                      // A count reaching past the end: the block alone is damaged, and the walk
                      // goes on inside what it claimed.
                      WalkCase { "count_past_the_end",
                                 test::MakeFile("Produced by X",
                                                { Record().substr(0, 116) + "3     " +
                                                  Record().substr(122, 6) + Record().substr(0, kBlockSize) }),
                                 { "damaged 128 128", "at 256/384 0", "damaged 256 128", "at 384/384 0" },
                                 0 }),
    [](const auto& info) { return std::string(info.param.what); });

// The same walk fed in pieces, as an unpack gives the bytes: every piece size gives the calls
// that the walk over the file gives, a header block split across pieces included.
TEST_P(RecordWalkTest, AStreamInPiecesOfAnySizeVisitsTheSame)
{
    const std::string& bytes = GetParam().bytes;
    // Pieces of 7, 100 and kBlockSize + 1 bytes drift against the block borders, so headers are
    // cut at changing places, while kBlockSize stays in step with them. The last size gives
    // everything in one push; it cannot be 0, which would keep the loop below from ending, because
    // each file has its first block.
    for (size_t piece :
         { size_t { 1 }, size_t { 7 }, size_t { 100 }, kBlockSize, kBlockSize + 1, bytes.size() }) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Recorder recorder;
        RecordStream stream(recorder, static_cast<int64_t>(bytes.size()));
        for (size_t at = 0; at < bytes.size(); at += piece) {
            stream.push(std::string_view(bytes).substr(at, piece));
        }
        const RecordStream::End end = stream.finish();
        EXPECT_TRUE(end.whole);
        EXPECT_EQ(recorder.calls, GetParam().calls);
        EXPECT_EQ(end.walk.records, GetParam().records);
    }
}

// A stream is whole only when exactly the size it was given came: an archive's size field may lie.
TEST(RecordStream, IsNotWholeWhenTheBytesDifferFromTheSize)
{
    const std::string bytes = test::MakeFile("Produced by X", { Record(), Record() });
    struct Case {
        int64_t size;
        bool whole;
    };
    // The file has 128 + 2 * 256 = 640 bytes, so 641 announces a byte that does not come and 639
    // one too few.
    for (const Case c : { Case { static_cast<int64_t>(bytes.size()), true },
                          Case { static_cast<int64_t>(bytes.size()) + 1, false },
                          Case { static_cast<int64_t>(bytes.size()) - 1, false }, Case { 0, false } }) {
        Recorder recorder;
        RecordStream stream(recorder, c.size);
        stream.push(bytes);
        EXPECT_EQ(stream.finish().whole, c.whole) << c.size;
    }
}

TEST(RecordWalk, AMissingFileIsAFatalFileError)
{
    test::TempDir dir;
    Recorder recorder;
    EXPECT_THROW(WalkRecordFile(dir.path() / "NONE.DAT", recorder), FatalFileError);
}

/// The bodies a walk hands over, one text per record, with the calls around them.
class BodyRecorder final : public RecordVisitor {
public:
    bool wantsBodies() const override { return true; }
    // Opens an empty text that the following bodyPart calls fill, so a record has to be reported
    // before its body.
    void record(int64_t, std::string_view, int32_t) override { bodies.emplace_back(); }
    void damaged(int64_t, int64_t) override { bodies.push_back("damaged"); }
    void bodyPart(std::string_view bytes) override
    {
        // A part that came after a damaged block would be added to the text "damaged" and fail the
        // comparison, so parts in the wrong place show as well.
        ASSERT_FALSE(bodies.empty());
        bodies.back().append(bytes);
    }
    std::vector<std::string> bodies;
};

TEST(RecordStream, HandsOverEachBodyWholeInWhateverPiecesTheBytesCome)
{
    test::RecordParts one;
    // With their line ends these take 11 + 201 = 212 bytes, so the body spans two blocks and has
    // to be put together across a block border.
    one.lines = { "first body", std::string(200, 'x') };
    test::RecordParts two;
    two.lines = { "second" };
    const std::string first = test::MakeRecord(one);
    const std::string second = test::MakeRecord(two);
    const std::string bytes = test::MakeFile("Produced by Qmail", { first, second, std::string(128, ' ') });
    for (const size_t piece : { size_t { 1 }, size_t { 7 }, size_t { 128 }, size_t { 1000 }, bytes.size() }) {
        BodyRecorder recorder;
        RecordStream stream(recorder, static_cast<int64_t>(bytes.size()));
        for (size_t at = 0; at < bytes.size(); at += piece) {
            stream.push(std::string_view(bytes).substr(at, piece));
        }
        // The bodies are compared without a call of finish, so the last push must already have
        // handed over everything. The blank fill at the end of a body belongs to it, and the
        // closing block of blanks has no count and is damaged.
        EXPECT_EQ(recorder.bodies,
                  (std::vector<std::string> { first.substr(128), second.substr(128), "damaged" }))
            << piece;
    }
}

} // namespace
} // namespace iw
