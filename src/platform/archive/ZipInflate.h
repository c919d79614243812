#pragma once
// Inflating one deflated member of a ZIP straight from the archive file with ISA-L, which
// inflates several times faster than zlib where the processor has the instructions it uses
// (and runs its portable code where it has not). The CRC-32 is computed as the bytes come out;
// the member's size, its CRC-32 and the number of compressed bytes its stream takes are
// checked against the directory at its end. Used only inside platform/archive.

#include "platform/archive/ZipDirectory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace iw::unpacking {

class ZipInflate {
public:
    /// Inflates `member` of the archive open as `archive_fd` (read with pread, so that the
    /// descriptor's position is left alone).
    ZipInflate(int archive_fd, const DeflatedMember& member);
    ~ZipInflate();
    ZipInflate(const ZipInflate&) = delete;
    ZipInflate& operator=(const ZipInflate&) = delete;

    /// Inflates the next bytes into `into` (at most `room`, at least 1 unless the member has
    /// ended): their count; 0 once the member has ended and passed its checks; -1, with
    /// `error` saying what is wrong, when its data is damaged or does not match its directory
    /// entry, or cannot be read. Bytes past the size the directory gives are still given, so
    /// that the caller's limits see what the data would unpack to; the member then fails at its
    /// end.
    std::ptrdiff_t read(char* into, std::size_t room, std::string& error);

private:
    struct State;
    /// Reads the next compressed bytes into the input buffer; false with `error` set when they
    /// cannot be read.
    bool refill(std::string& error);
    /// The checks at the end of the stream; false with `error` set when one fails.
    bool checkEnd(std::string& error) const;

    int fd_;
    DeflatedMember member_;
    std::unique_ptr<State> state_;
    std::uint64_t fed_ = 0;    ///< compressed bytes handed to the inflater
    std::uint64_t output_ = 0; ///< bytes inflated so far
    bool ended_ = false;
};

} // namespace iw::unpacking
