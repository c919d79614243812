#pragma once
// The threads of the database in hand: for every message of the message list (by its position
// in OffsetList) the message it answers, and its answers in file order. Built on the first
// thread command after a load, so that a load that nobody threads costs nothing.

#include <cstdint>
#include <vector>

namespace iw {

struct MessageThreads {
    bool built = false;
    std::vector<int32_t> parent;      ///< parallel to OffsetList; -1 for a thread's first message
    std::vector<int32_t> firstChild;  ///< parallel to OffsetList; -1 for none
    std::vector<int32_t> nextSibling; ///< parallel to OffsetList; -1 for the last answer

    void clear() { *this = MessageThreads {}; }
};

} // namespace iw
