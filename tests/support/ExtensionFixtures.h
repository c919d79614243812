#pragma once
// A small packet of the kind current boards send, as byte images: MESSAGES.DAT with HEADERS.DAT,
// VOTING.DAT and TOREADER.EXT beside it, one record for each extension and each kind of damage.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace iw::test {

/// The records of the packet, in file order.
enum ExtensionRecord {
    ext_root,         ///< whole Sender and Subject in HEADERS.DAT, a Message-ID
    ext_utf8_reply,   ///< In-Reply-To the root, Utf8 with an LF-ended UTF-8 body
    ext_qwke,         ///< no section; QWKE To: and Subject: lines at the top of its body
    ext_poll,         ///< a poll stub (status V, one block) with its VOTING.DAT item
    ext_vote,         ///< a vote for the poll: counted, no message of its own
    ext_orphan_vote,  ///< a vote for a message the packet does not hold
    ext_damaged,      ///< a section of garbage, and Utf8 with invalid UTF-8 in a second one
    ext_by_reference, ///< no ids: its reference field names the QWKE message's number
    ext_by_subject,   ///< no ids, no reference: "RE: " and the root's subject
    ext_record_count
};

struct ExtensionPacket {
    std::string messages;
    std::string headers;
    std::string voting;
    std::string toReader;
    std::string control;
    std::vector<int64_t> offsets; ///< by ExtensionRecord
};

ExtensionPacket MakeExtensionPacket();

/// Writes the packet's files into `dir` under their QWK names.
void WriteExtensionPacket(const std::filesystem::path& dir, const ExtensionPacket& packet);

} // namespace iw::test
