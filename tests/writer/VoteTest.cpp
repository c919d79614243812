/*
 * Checks voting on a message from typed answer to written packet. The parser and prompt builder
 * are tested as plain functions; the rest drives VoteOnMessage with scripted input, then looks at
 * what the user was told and at two files in a temporary work directory. One is the
 * block-structured outbox, the other a text side file carrying the vote's headers. A refused or
 * cancelled vote must leave no outbox behind, so several tests check for its absence before a
 * valid vote creates it.
 */
#include "writer/Vote.h"

#include "platform/Files.h"
#include "store/QwkRecord.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace iw {
namespace {

namespace fs = std::filesystem;

TEST(ParseBallot, NamesTheAnswersAsTheBoardsMask)
{
    // Answer n sets bit n-1, so "1 3" gives 0x1 + 0x4 = 0x5, in whatever order the numbers are
    // typed. Empty, repeated, out-of-range or non-numeric input gives no mask at all, not a
    // partial one. Sixteen is the highest answer accepted: "17" fails even when 20 answers exist.
    const struct {
        std::string_view typed;
        size_t answers;
        std::optional<uint32_t> mask;
    } cases[] = {
        { "1", 3, 0x1 },
        { "1 3", 3, 0x5 },
        { "3,1", 3, 0x5 },
        { " 2 , 3 ", 3, 0x6 },
        { "", 3, std::nullopt },
        { "0", 3, std::nullopt },
        { "4", 3, std::nullopt },
        { "1 1", 3, std::nullopt },
        { "a", 3, std::nullopt },
        { "2x", 3, std::nullopt },
        { "-1", 3, std::nullopt },
        { "16", 20, 0x8000 },
        { "17", 20, std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBallot(c.typed, c.answers), c.mask) << '"' << c.typed << '"';
    }
}

TEST(BallotPrompt, ListsTheAnswersFromOne)
{
    EXPECT_EQ(BallotPrompt("Best?", { "Steam", "Diesel" }),
              "Your answer to \"Best?\" (the numbers of your choices):\r\n1  Steam\r\n2  Diesel");
}

struct VoteTest : ::testing::Test {
    test::TestProgram t;
    // Bound to t's program, so t has to be declared first.
    Program& program = t.program;

    VoteTest()
    {
        program.paths.WorkDir = t.file("WORK").string();
        fs::create_directories(t.file("WORK"));
        // The id after the comma names both output files, MYBBS.MSG and MYBBS.HDR.
        program.run.BoardId = ReadBbsId("0,MYBBS");
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        program.board.Voting = true;
        program.extras.MessageId = "<101.7@mybbs>";
        program.header.field(HeaderField::number) = "101    ";
        program.header.field(HeaderField::from) = "JOHN DOE";
        program.header.field(HeaderField::subject) = "Trains";
        program.run.CurrentConference = 7;
    }
    fs::path outbox() const { return t.file("WORK") / "MYBBS.MSG"; }
    std::string side() const { return ReadWholeFile(t.file("WORK") / "MYBBS.HDR"); }
};

TEST_F(VoteTest, IsRefusedWhereItCannotReachTheBoard)
{
    const struct {
        bool voting;
        std::string id;
        MessageKind kind;
        std::string_view told;
    } cases[] = {
        { false, "<101.7@mybbs>", MessageKind::message, kNoVotingMessage },
        { true, "", MessageKind::message, kNoMessageIdMessage },
        { true, "<101.7@mybbs>", MessageKind::vote, kVoteOnVoteMessage },
    };
    for (const auto& c : cases) {
        program.board.Voting = c.voting;
        program.extras.MessageId = c.id;
        program.extras.Kind = c.kind;
        // Drops the previous row's message so the count of one holds for every row.
        t.prompter.clear();
        VoteOnMessage(program);
        ASSERT_EQ(t.prompter.messages().size(), 1u);
        EXPECT_EQ(t.prompter.messages()[0], c.told);
        EXPECT_FALSE(fs::exists(outbox()));
    }
}

TEST_F(VoteTest, UpAndDownOnAMessageAndNothingForAnotherAnswer)
{
    t.prompter.type("x");
    VoteOnMessage(program);
    EXPECT_FALSE(fs::exists(outbox()));
    EXPECT_EQ(t.prompter.messages().back(),
              "Type + to vote the message up or - to vote it down. Nothing was sent.");

    // Kept to show that writing the vote leaves the status and block count of the message being
    // read unchanged.
    const CurrentHeader before = program.header;
    t.prompter.type("-");
    VoteOnMessage(program);
    const std::string file = ReadWholeFile(outbox());
    // 128 + 128 bytes: the vote's header starts at offset 128 and its block count of 1 includes
    // that header.
    ASSERT_EQ(file.size(), 256u); // the first block and the vote's one block
    EXPECT_EQ(file[128], 'V');
    EXPECT_EQ(file.substr(128 + kBlockCountOffset, kBlockCountWidth), "1     ");
    EXPECT_EQ(file.substr(128 + kToOffset, kToWidth), "JOHN DOE                 ");
    EXPECT_EQ(file.substr(128 + kReferenceOffset, kReferenceWidth), "101     ");
    EXPECT_EQ(program.header.field(HeaderField::status), before.field(HeaderField::status));
    EXPECT_EQ(program.header.field(HeaderField::block_count), before.field(HeaderField::block_count));
    EXPECT_NE(side().find("Vote: down\n"), std::string::npos) << side();
    EXPECT_NE(side().find("In-Reply-To: <101.7@mybbs>\n"), std::string::npos);
    EXPECT_EQ(t.prompter.messages().back(), kVoteWrittenMessage);
}

TEST_F(VoteTest, APollAsksForItsAnswersAndCancelWritesNothing)
{
    program.extras.Kind = MessageKind::poll;
    program.extras.PollAnswers = { "Steam", "Diesel" };
    t.prompter.cancelInput();
    VoteOnMessage(program);
    EXPECT_FALSE(fs::exists(outbox()));
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].caption, "Vote");
    EXPECT_EQ(t.prompter.asked()[0].text, BallotPrompt("Trains", { "Steam", "Diesel" }));

    // Only two answers exist, so 3 is refused and still nothing is written.
    t.prompter.type("3");
    VoteOnMessage(program);
    EXPECT_FALSE(fs::exists(outbox()));

    // Answer 2 sets bit 1, hence Votes: 0x2.
    t.prompter.type("2");
    VoteOnMessage(program);
    EXPECT_NE(side().find("Vote: ballot\nVotes: 0x2\nSender: FRED BLOGGS\n"), std::string::npos) << side();
}

} // namespace
} // namespace iw
