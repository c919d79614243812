#pragma once
// The one reader of text files that come from outside the program: a packet's screens and its
// control file, the user's small files (iw.tag, iw.spl) and files the user imports. Such a file
// may be anything: a folder, a pipe that never ends, a link to a device such as /dev/zero, or
// gigabytes of line ends. This reader never opens what is not a regular file (so it never
// blocks on a pipe), reads at most a byte limit, and keeps at most a line limit of each line, so
// neither time nor memory depend on what the file holds. What it refuses it says in plain
// words; the caller tells the user and goes on. A file that cannot be opened or read at all
// (no permission, an input/output error) is a FatalFileError as everywhere else.

#include "platform/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace iw {

/// The most bytes of an outside text file that are read: 64 MiB holds any word list, tagline
/// file or board screen many times over.
inline constexpr uint64_t kTextFileByteLimit = uint64_t { 64 } << 20;

/// A text file read from front to back, one line at a time. Lines end with CR LF, LF or CR;
/// the bytes after the last line end make one more line, and a line end at the very end starts
/// none, so an empty file has no lines.
class TextFileReader {
public:
    /// Opens `path` when it is a regular file (a link to one is followed); otherwise refusal()
    /// says why and no line is given. Reading stops after `byteLimit` bytes. Throws
    /// FatalFileError ("open") when a regular file cannot be opened.
    explicit TextFileReader(std::filesystem::path path, uint64_t byteLimit = kTextFileByteLimit);
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    /// Empty when the file is read; otherwise the whole message for the user, naming the file:
    /// "iw.spl was not read: it is not an ordinary file (a device or a pipe)."
    const std::string& refusal() const { return refusal_; }
    /// The file's size when it was opened (0 when refused).
    uint64_t size() const { return size_; }

    /// The next line without its line end, cut to its first `limit` bytes (the rest of a longer
    /// line is read past, never kept); valid until the next call. None at the end of the file,
    /// or once the byte limit has been read. Throws FatalFileError ("read").
    std::optional<std::string_view> nextLine(size_t limit);

    /// Whether the file holds more than the byte limit, so the lines end before the file does.
    bool cut() const { return size_ > byteLimit_; }

    /// Everything up to the byte limit, from where the lines have got to.
    std::string rest();

private:
    bool fill();

    std::filesystem::path path_;
    UniqueFd fd_;
    std::string refusal_;
    uint64_t byteLimit_;
    uint64_t size_ = 0;
    uint64_t read_ = 0;
    std::string buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool skipLf_ = false; ///< the last line ended with CR: a LF right after it belongs to it
    std::string line_;
};

/// What reading a small text file whole gave: its bytes, or why it was not read.
struct TextFileBytes {
    std::string bytes;
    /// Empty when read; otherwise the message for the user (TextFileReader::refusal), also for
    /// a file larger than the limit: "iw.tag was not read: it is larger than 64 MB."
    std::string refusal;
    /// The file's size when it was opened; 0 for a file refused for its kind (a folder, a pipe).
    uint64_t size = 0;
};

/// The whole of the outside text file `path` when it is a regular file of at most `limit` bytes.
/// Throws FatalFileError when it cannot be opened or read.
TextFileBytes ReadTextFile(const std::filesystem::path& path, uint64_t limit = kTextFileByteLimit);

} // namespace iw
