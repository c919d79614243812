#pragma once
// The lists every load builds (one entry per valid record), and the main window's database list.
// Offsets are kept as numbers: the program's lists held them as decimal texts.

#include "program/DatabaseRef.h"
#include "program/RunState.h"
#include "program/StringList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace iw {

struct Program;

/// The file a load read, with the database it was found for.
struct LoadedFile {
    DatabaseRef database;
    std::filesystem::path path;
};

struct MessageLists {
    StringList DatabaseList;         ///< shown: folder names, "INBOX", "OUTBOX" (sorted)
    StringList ConferenceList;       ///< shown: conferences met, by name (sorted)
    StringList MessageList;          ///< shown: one entry text per valid record, in file order
    std::vector<int64_t> OffsetList; ///< parallel to MessageList
    /// Parallel to MessageList: whether the record is to the user, as the load found it from its
    /// full to and subject fields (the entry text keeps only a short to name).
    std::vector<bool> AddressedToUser;
    std::vector<int64_t> ConferenceOffsetList; ///< parallel to ConferenceList
    std::vector<int64_t> PersonalList;         ///< offsets of personal messages, in file order
    std::vector<int64_t> ToAllList;            ///< offsets of messages to ALL, in file order
    StringList NameList;                       ///< hidden: names met in to and from (sorted)
    StringList SubjectList;                    ///< hidden: subjects met (sorted)
    /// Hidden: the spell checker's words (sorted); loaded at start-up and kept for the run, so
    /// a load of a database leaves it alone.
    StringList Dictionary;
    /// The file the lists were loaded from (none while nothing was found), so that showing a
    /// message reads the file the offsets belong to without looking for it again.
    std::optional<LoadedFile> Loaded;
};

/// The offsets of the list a reading list kind reads along: all (OffsetList), personal
/// (PersonalList) or to ALL (ToAllList).
const std::vector<int64_t>& ReadingOffsets(const MessageLists& lists, ReadingListKind kind);

/// The length of the list read along: PersonalCount, ToAllCount or MessageCount by ReadingList.
int32_t ReadingListLength(const Program& program);

/// The header offset of the message shown: the entry at MessagePosition (counted from 1) of the
/// list chosen by ReadingList. None when the position lies outside that list.
std::optional<int64_t> ShownMessageOffset(const Program& program);

} // namespace iw
