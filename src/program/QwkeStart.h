#pragma once
// The start of a record's body that begins with QWKE lines, as a walk over the database met it:
// what the load needs to give the message list the whole fields those lines carry.

#include <cstdint>
#include <string>

namespace iw {

struct QwkeStart {
    int64_t offset = 0;      ///< the record's header block in the database
    std::string headerBlock; ///< that block (its list fields are read from it)
    std::string bytes;       ///< the body's first bytes, up to the end of its QWKE lines
    bool whole = false;      ///< `bytes` is the whole body
};

} // namespace iw
