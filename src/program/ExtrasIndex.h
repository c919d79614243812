#pragma once
// Where the extras of the messages of the database in hand are. A load builds it from the
// database's side files (for the INBOX the HEADERS.DAT and VOTING.DAT the packet left in WORK,
// for a folder its own side file); showing a message reads the message's section again from
// the side file, so that what stays in memory is a few numbers per message, and nothing at all
// for a database without side files.

#include "program/MessageExtras.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace iw {

struct ExtrasEntry {
    int64_t offset = 0;        ///< the record's header block in the database
    int64_t headerAt = -1;     ///< its section body in the headers side file; -1 for none
    uint32_t headerLength = 0; ///< the section body's length
    int32_t voting = -1;       ///< its item in ExtrasIndex::votingExtras; -1 for none
    uint64_t id = 0;           ///< hash of its Message-ID; 0 for none
    uint64_t replyTo = 0;      ///< hash of its In-Reply-To; 0 for none
    int32_t upVotes = 0;
    int32_t downVotes = 0;
    bool utf8 = false;
    /// A vote or closing counted into the message it names: not a message of the lists.
    bool hidden = false;
};

struct ExtrasIndex {
    /// The headers side file the sections are read from; empty when there is none.
    std::filesystem::path headersFile;
    /// By offset, ascending.
    std::vector<ExtrasEntry> entries;
    /// The whole extras of each poll, vote and closing (few), built at the load.
    std::vector<MessageExtras> votingExtras;
    /// The message list's entries with the whole fields, in UTF-8, by offset ascending: only
    /// for messages whose whole fields are longer than the header's.
    std::vector<std::pair<int64_t, std::string>> longEntries;

    bool empty() const { return entries.empty(); }

    const ExtrasEntry* find(int64_t offset) const
    {
        const auto it = std::lower_bound(entries.begin(), entries.end(), offset,
                                         [](const ExtrasEntry& e, int64_t at) { return e.offset < at; });
        return it != entries.end() && it->offset == offset ? &*it : nullptr;
    }

    /// The long entry text of the record at `offset`, or nullptr.
    const std::string* longEntry(int64_t offset) const
    {
        const auto it = std::lower_bound(longEntries.begin(), longEntries.end(), offset,
                                         [](const auto& e, int64_t at) { return e.first < at; });
        return it != longEntries.end() && it->first == offset ? &it->second : nullptr;
    }

    void clear() { *this = ExtrasIndex {}; }
};

} // namespace iw
