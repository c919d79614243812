#pragma once
// Votes: answering a poll shown in the view, or voting a message up or down, for a board that
// takes votes (its packet held VOTING.DAT). A vote goes to the OUTBOX as a record of its own
// (status V, one block) and reaches the board with the reply packet's VOTING.DAT.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

inline constexpr std::string_view kVoteCaption = "Vote";
inline constexpr std::string_view kNoVotingMessage =
    "This board takes no votes: its packet came without VOTING.DAT.";
inline constexpr std::string_view kNoMessageIdMessage =
    "This message has no Message-ID in its packet, so a vote cannot name it.";
inline constexpr std::string_view kVoteOnVoteMessage = "This is a vote itself; it cannot be voted on.";
inline constexpr std::string_view kVoteWrittenMessage =
    "Your vote is in the OUTBOX; it goes to the board with the reply packet.";

/// The answers a ballot typed as "1 3" or "1,3" names (counted from 1) as the mask of the board
/// (bit 0 is the first answer); none when a word is not a number from 1 to `answerCount`, a
/// number comes twice, or nothing is named.
std::optional<uint32_t> ParseBallot(std::string_view typed, std::size_t answerCount);

/// The input box's prompt for a poll: its question and its answers, numbered from 1.
std::string BallotPrompt(std::string_view question, const std::vector<std::string>& answers);

/// Menu Messages, "&Vote...": for the poll shown asks for the numbers of the answers, for
/// another message asks "+" (up) or "-" (down), and appends the vote to the OUTBOX naming the
/// message by its Message-ID. Refused with the reason when the board takes no votes, the message
/// has no id, or it is a vote; a typed answer that names nothing is told and nothing is written.
void VoteOnMessage(Program& program);

} // namespace iw
