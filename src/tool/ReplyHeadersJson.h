#pragma once
// What `list` adds to a reply packet's records from the packet's HEADERS.DAT and VOTING.DAT:
// the long fields and ids a current board reads from a REP.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace iw {

/// The extra JSON members of each record of a reply packet, by the record's offset: "to_full",
/// "subject_full", "message_id", "in_reply_to", "utf8", "when_written" from its HEADERS.DAT
/// section and, for a vote, "kind": "vote" with "in_reply_to" and "sender" from VOTING.DAT. Each
/// value is `, "key": value` text, ready to go before the record object's closing brace. Texts
/// of a section without Utf8 are decoded from code page 437.
class ReplyHeadersJson {
public:
    /// Reads HEADERS.DAT and VOTING.DAT of the unpacked reply packet in `dir`, where present.
    explicit ReplyHeadersJson(const std::filesystem::path& dir);
    /// From the two files' texts (empty when absent).
    ReplyHeadersJson(std::string_view headersDat, std::string_view votingDat);

    /// `recordJson` (an object) with the members of the record at `offset` added.
    std::string extend(std::string recordJson, int64_t offset) const;

private:
    std::map<int64_t, std::string> members_;
};

} // namespace iw
