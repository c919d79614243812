#pragma once
// The lists every load builds (one entry per valid record), and the main window's database list.
// Offsets are kept as numbers: the program's lists held them as decimal texts.

#include "store/StringList.h"

#include <cstdint>
#include <vector>

namespace iw {

struct MessageLists {
    StringList DatabaseList;   ///< shown: folder names, "INBOX", "OUTBOX" (sorted)
    StringList ConferenceList; ///< shown: conferences met, by name (sorted)
    StringList MessageList;    ///< shown: one entry text per valid record, in file order
    std::vector<int64_t> OffsetList;           ///< parallel to MessageList
    std::vector<int64_t> ConferenceOffsetList; ///< parallel to ConferenceList
    std::vector<int64_t> PersonalList;         ///< offsets of personal messages, in file order
    std::vector<int64_t> ToAllList;            ///< offsets of messages to ALL, in file order
    StringList NameList;    ///< hidden: names met in to and from (sorted)
    StringList SubjectList; ///< hidden: subjects met (sorted)
};

} // namespace iw
