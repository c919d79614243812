#pragma once
// What a current board's packet tells about a message beyond its header block: the whole names
// and subject (from HEADERS.DAT or the QWKE lines at the top of the body), its ids and date, how
// its text is encoded, and for a poll its answers. The header block's fields stay as they are;
// these add to them. Every field is empty (or false) where the packet gave nothing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace iw {

enum class MessageKind { message, vote, poll };

struct MessageExtras {
    /// The whole fields, in the message's own encoding (UTF-8 when Utf8, else code page 437).
    std::string ToFull;
    std::string FromFull;
    std::string SubjectFull;
    std::string MessageId;
    std::string InReplyTo;
    /// As the packet gives it: YYYYMMDDhhmmss+hhmm, then a zone code.
    std::string WhenWritten;
    /// The body is UTF-8 and its lines end with LF instead of 0xE3.
    bool Utf8 = false;
    /// "fixed" or "flowed" (flowed text is meant to be re-wrapped).
    std::string Format;
    MessageKind Kind = MessageKind::message;
    /// A poll's answers, in order (answer 0 first).
    std::vector<std::string> PollAnswers;
    /// The conference the board filed the message in, the author's organisation and the
    /// program the author wrote with, as the packet names them.
    std::string Conference;
    std::string Organization;
    std::string Editor;
    /// A poll's votes for each answer (parallel to PollAnswers); a message's up and down votes.
    std::vector<int32_t> PollCounts;
    int32_t UpVotes = 0;
    int32_t DownVotes = 0;
    /// Every other key the packet gave for the message, in the packet's order (repeated keys
    /// kept: the route a networked message took).
    std::vector<std::pair<std::string, std::string>> OtherHeaders;
};

/// Which extensions the board of the packet in hand speaks, as that packet showed them: what a
/// reply packet may carry back; and what its TOREADER.EXT told of the user there (QWKE).
struct BoardExtensions {
    bool HeadersDat = false; ///< the packet held HEADERS.DAT: the board reads one in a REP
    bool Qwke = false;       ///< the packet held TOREADER.EXT (QWKE is on)
    bool Voting = false;     ///< the packet held VOTING.DAT: the board takes votes
    /// TOREADER.EXT's ALIAS: the user's name on the board; empty without one.
    std::string Alias = {};
    /// TOREADER.EXT's "AREA <n> <flags>" lines: each conference's flags, in the file's order.
    std::vector<std::pair<int32_t, std::string>> AreaFlags = {};
};

} // namespace iw
