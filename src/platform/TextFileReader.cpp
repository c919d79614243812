/*
 * Reads a regular file in chunks under a byte limit, as lines or as one string. The constructor
 * either opens the file or sets a refusal; fill() then replaces the used-up buffer, and nextLine()
 * and rest() both take from the same position in it, so rest() goes on where the lines stopped.
 * ReadTextFile puts these together for a whole file and refuses one above the limit instead of
 * cutting it.
 */
#include "platform/TextFileReader.h"

#include "platform/FatalFileError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace iw {

namespace {

/// The file is read in pieces of this size.
constexpr size_t kChunk = size_t { 64 } << 10;

/// Why a file of this kind is not read, or empty for a regular file.
std::string KindRefusal(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) {
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        return "it is a folder, not a file.";
    }
    return "it is not an ordinary file (a device or a pipe).";
}

/// A size in the words of the refusal: whole megabytes, or bytes below one.
std::string SizeText(uint64_t bytes)
{
    // Rounds down: 1572864 bytes give "1 MB".
    return bytes >= (uint64_t { 1 } << 20) ? std::to_string(bytes >> 20) + " MB"
                                           : std::to_string(bytes) + " bytes";
}

std::string Refusal(const std::filesystem::path& path, std::string_view why)
{
    return path.filename().string() + " was not read: " + std::string(why);
}

} // namespace

TextFileReader::TextFileReader(std::filesystem::path path, uint64_t byteLimit)
    : path_(std::move(path)), byteLimit_(byteLimit)
{
    // Looked at before it is opened: opening a pipe would wait for a writer, and opening some
    // devices does something by itself.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        throw FatalFileError("open", path_, errno);
    }
    if (std::string why = KindRefusal(st); !why.empty()) {
        refusal_ = Refusal(path_, why);
        return;
    }
    // O_NONBLOCK keeps the open from waiting if a pipe has taken the path since stat, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    fd_.reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) {
        throw FatalFileError("open", path_, errno);
    }
    if (std::string why = KindRefusal(st); !why.empty()) { // replaced in between
        fd_.reset();
        refusal_ = Refusal(path_, why);
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

// Call it only when begin_ equals end_, since the buffer is overwritten. With a limit of 100000
// and 65536 bytes read, the next read asks for 34464.
bool TextFileReader::fill()
{
    if (!fd_.valid() || read_ >= byteLimit_) {
        return false;
    }
    buffer_.resize(kChunk);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, byteLimit_ - read_));
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer_.data(), want);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FatalFileError("read", path_, errno);
        }
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        read_ += end_;
        return n > 0;
    }
}

std::optional<std::string_view> TextFileReader::nextLine(size_t limit)
{
    line_.clear();
    // Tells an empty line, which is returned, from the end of the file, which is not.
    bool started = false;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            return started ? std::optional<std::string_view>(line_) : std::nullopt;
        }
        // The LF of a CR LF pair is dropped on the next call, as it may lie in the next chunk.
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[begin_] == '\n') {
                ++begin_;
                continue;
            }
        }
        started = true;
        const char* from = buffer_.data() + begin_;
        const char* to = buffer_.data() + end_;
        const char* stop = std::find_if(from, to, [](char c) { return c == '\r' || c == '\n'; });
        const size_t length = static_cast<size_t>(stop - from);
        // With limit 3, "abcdef" is kept as "abc", while begin_ still moves past all six bytes.
        if (line_.size() < limit) {
            line_.append(from, std::min(length, limit - line_.size()));
        }
        begin_ += length;
        if (stop != to) {
            ++begin_;
            skipLf_ = *stop == '\r';
            return std::string_view(line_);
        }
    }
}

std::string TextFileReader::rest()
{
    std::string bytes;
    // The last line may have ended with CR; its LF must not open the result.
    if (skipLf_ && (begin_ < end_ || fill()) && buffer_[begin_] == '\n') {
        ++begin_;
    }
    skipLf_ = false;
    do {
        bytes.append(buffer_, begin_, end_ - begin_);
        begin_ = end_;
    } while (fill());
    return bytes;
}

TextFileBytes ReadTextFile(const std::filesystem::path& path, uint64_t limit)
{
    TextFileReader reader(path, limit);
    TextFileBytes result;
    result.size = reader.size();
    if (!reader.refusal().empty()) {
        result.refusal = reader.refusal();
    } else if (reader.cut()) {
        result.refusal = Refusal(path, "it is larger than " + SizeText(limit) + ".");
    } else {
        result.bytes = reader.rest();
    }
    return result;
}

} // namespace iw
