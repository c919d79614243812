#pragma once
// A file read at given offsets: the one reader of block files (databases, name blocks, records
// shown). Interrupted and short reads are handled here once; every failure is a FatalFileError
// carrying the system's error number.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

#include "platform/UniqueFd.h"

namespace iw {

class BlockFile {
public:
    /// Opens `path` for reading. Throws FatalFileError ("open") when it cannot be opened.
    explicit BlockFile(std::filesystem::path path);
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The size when the file was opened.
    int64_t size() const { return size_; }
    /// The permission bits, for a copy that keeps them.
    mode_t mode() const { return mode_; }

    /// Reads up to `length` bytes at `offset` into `out`, fewer only where the file ends; gives
    /// how many. Throws FatalFileError ("read") with the error number.
    size_t readAt(int64_t offset, char* out, size_t length) const;

    /// Exactly `length` bytes at `offset`. A file that ends before them is a read error whose
    /// number is 0 (it is shorter than the records it was walked for).
    std::string readExactly(int64_t offset, size_t length) const;

private:
    std::filesystem::path path_;
    UniqueFd fd_;
    int64_t size_ = 0;
    mode_t mode_ = 0644;
};

} // namespace iw
