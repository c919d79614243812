#pragma once
// VOTING.DAT: the polls, votes and poll closings a current board sends. Each item is an empty
// "[<hex offset>]" section naming its record (one header block of status "V" in MESSAGES.DAT),
// then a "[poll:<id>]", "[vote:<id>]" or "[close:<id>]" section with its keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

enum class VotingKind { poll, vote, close };

struct VotingItem {
    int64_t offset = 0; ///< the record's header block
    VotingKind kind = VotingKind::vote;
    std::string id;                    ///< after the colon of the section name
    std::string messageId;             ///< the Message-ID key, when given
    std::string subject;               ///< a poll's question
    std::vector<std::string> comments; ///< a poll's Comment<N>, in order
    std::vector<std::string> answers;  ///< a poll's PollAnswer<N>, answer 0 first
    std::string inReplyTo;             ///< the item a vote or closing is for
    bool upVote = false;
    bool downVote = false;
    uint64_t ballot = 0; ///< Votes = 0x<mask>: bit 0 is answer 0
    std::string sender;
    std::string whenWritten;
    std::string conference;
};

/// The items of a VOTING.DAT text, in file order. An item section without an offset section
/// before it, an offset that is not hex, or a section of another kind is passed over; a
/// PollAnswer<N> beyond 64 answers is passed over.
std::vector<VotingItem> ParseVotingDat(std::string_view text);

/// Whether `item` (a poll) is the one `reference` names: its id or its Message-ID.
bool IsPollNamed(const VotingItem& item, std::string_view reference);

} // namespace iw
