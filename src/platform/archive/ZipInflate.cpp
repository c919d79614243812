#include "platform/archive/ZipInflate.h"

#include "platform/archive/Unpacking.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace iw::unpacking {

namespace {

/// The compressed bytes read from the file at a time.
constexpr std::size_t kInputSize = std::size_t { 256 } << 10;

std::string Hex(std::uint32_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

} // namespace

struct ZipInflate::State {
    inflate_state inflater {};
    std::unique_ptr<unsigned char[]> input = std::make_unique<unsigned char[]>(kInputSize);
};

ZipInflate::ZipInflate(int archive_fd, const DeflatedMember& member)
    : fd_(archive_fd), member_(member), state_(std::make_unique<State>())
{
    isal_inflate_init(&state_->inflater);
    // A raw deflate stream whose CRC-32 (the one gzip and ZIP use) is kept as it inflates; no
    // header and no trailer are read.
    state_->inflater.crc_flag = ISAL_GZIP_NO_HDR;
}

ZipInflate::~ZipInflate() = default;

bool ZipInflate::refill(std::string& error)
{
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kInputSize, member_.compressedSize - fed_));
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd_, state_->input.get() + got, want - got,
                                  static_cast<off_t>(member_.dataOffset + fed_ + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? ErrorText(errno) : "Truncated ZIP file data";
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    state_->inflater.next_in = state_->input.get();
    state_->inflater.avail_in = static_cast<std::uint32_t>(got);
    fed_ += got;
    return true;
}

bool ZipInflate::checkEnd(std::string& error) const
{
    const inflate_state& s = state_->inflater;
    // The inflater may have taken whole bytes past the stream's end into its bit buffer.
    const std::uint64_t unused = s.avail_in + static_cast<std::uint64_t>(s.read_in_length / 8);
    if (fed_ != member_.compressedSize || unused != 0) {
        error = "ZIP compressed data is wrong size (read " + std::to_string(fed_ - unused) + ", expected " +
                std::to_string(member_.compressedSize) + ")";
        return false;
    }
    if (output_ != member_.size) {
        error = "ZIP uncompressed data is wrong size (read " + std::to_string(output_) + ", expected " +
                std::to_string(member_.size) + ")";
        return false;
    }
    if (s.crc != member_.crc) {
        error = "ZIP bad CRC: " + Hex(s.crc) + " should be " + Hex(member_.crc);
        return false;
    }
    return true;
}

std::ptrdiff_t ZipInflate::read(char* into, std::size_t room, std::string& error)
{
    if (ended_ || room == 0) {
        return 0;
    }
    if (member_.compressedSize == 0) {
        // No deflate stream at all, not even the empty one: only an empty file may say so.
        ended_ = true;
        if (member_.size != 0 || member_.crc != 0) {
            error = "Truncated ZIP file data";
            return -1;
        }
        return 0;
    }
    inflate_state& s = state_->inflater;
    const std::size_t asked = std::min<std::size_t>(room, UINT32_MAX);
    s.next_out = reinterpret_cast<std::uint8_t*>(into);
    s.avail_out = static_cast<std::uint32_t>(asked);
    for (;;) {
        if (s.avail_in == 0 && fed_ < member_.compressedSize && !refill(error)) {
            return -1;
        }
        const std::uint32_t inBefore = s.avail_in;
        const std::uint32_t outBefore = s.avail_out;
        const int result = isal_inflate(&s);
        if (result < 0) {
            error = "ZIP decompression failed (" + std::to_string(result) + ")";
            return -1;
        }
        const std::size_t produced = asked - s.avail_out;
        if (s.block_state == ISAL_BLOCK_FINISH) {
            output_ += produced;
            ended_ = true;
            if (!checkEnd(error)) {
                return -1;
            }
            return static_cast<std::ptrdiff_t>(produced);
        }
        if (s.avail_out == 0) {
            output_ += produced;
            return static_cast<std::ptrdiff_t>(produced);
        }
        if (s.avail_in == inBefore && s.avail_out == outBefore) {
            // No step forward: every compressed byte is in and the stream has not ended (or the
            // inflater is stuck, which no valid stream makes it).
            error = inBefore == 0 ? "Truncated ZIP file data" : "ZIP decompression failed";
            return -1;
        }
    }
}

} // namespace iw::unpacking
