#include "store/RecordWalk.h"

#include "platform/BlockFile.h"
#include "platform/FatalFileError.h"
#include "store/QwkRecord.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The walk reads its file in pieces of this size: few system calls, little memory.
constexpr size_t kReadSize = size_t { 1 } << 20;

/// A file read once from front to back through one buffer.
class SequentialFile {
public:
    explicit SequentialFile(fs::path path) : file_(std::move(path))
    {
        // A small database needs no large buffer; a block always fits.
        capacity_ =
            std::clamp(static_cast<size_t>(std::max<int64_t>(file_.size(), 0)), kBlockSize, kReadSize);
        buffer_ = std::make_unique<char[]>(capacity_);
    }

    /// The file's size when it was opened.
    int64_t size() const { return file_.size(); }

    /// The next `length` bytes (at most one block), valid until the next call.
    std::string_view next(size_t length)
    {
        if (end_ - begin_ < length) {
            fill(length);
        }
        const std::string_view bytes(buffer_.get() + begin_, length);
        begin_ += length;
        return bytes;
    }

    /// Reads past the next `length` bytes.
    void skip(int64_t length)
    {
        while (length > 0) {
            if (begin_ == end_) {
                fill(1);
            }
            const size_t n =
                static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(end_ - begin_)));
            begin_ += n;
            length -= static_cast<int64_t>(n);
        }
    }

private:
    /// Makes at least `wanted` bytes available: keeps what is left, reads as much as fits after it.
    void fill(size_t wanted)
    {
        const size_t left = end_ - begin_;
        std::copy(buffer_.get() + begin_, buffer_.get() + end_, buffer_.get());
        begin_ = 0;
        end_ = left + file_.readAt(offset_, buffer_.get() + left, capacity_ - left);
        offset_ += static_cast<int64_t>(end_ - left);
        if (end_ < wanted) {
            throw FatalFileError("read", file_.path(), 0); // shorter than it was when opened
        }
    }

    BlockFile file_;
    size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
    int64_t offset_ = 0; ///< where the next read starts
    size_t begin_ = 0;
    size_t end_ = 0;
};

} // namespace

WalkEnd WalkRecordFile(const fs::path& path, RecordVisitor& visitor)
{
    SequentialFile file(path);
    WalkEnd end;
    end.size = file.size();
    if (end.size <= static_cast<int64_t>(kBlockSize)) {
        return end;
    }
    const int64_t size = end.size;
    file.skip(static_cast<int64_t>(kBlockSize)); // the packet's header, the name block or the BBS id
    int64_t position = static_cast<int64_t>(kBlockSize);
    int32_t records = 0;
    while (position < size) {
        if (size - position < static_cast<int64_t>(kBlockSize)) {
            // A tail shorter than a block cannot be a record; the walk ends with it.
            visitor.damaged(position, size - position);
            position = size;
        } else {
            const std::string_view block = file.next(kBlockSize);
            const int32_t blocks = ParseBlockCount(block);
            if (IsRecordAt(blocks, position, size)) {
                visitor.record(position, block, blocks);
                const int64_t bodyLength =
                    static_cast<int64_t>(blocks - 1) * static_cast<int64_t>(kBlockSize);
                file.skip(bodyLength); // the body is read, and not otherwise used
                position += static_cast<int64_t>(kBlockSize) + bodyLength;
                ++records;
            } else {
                visitor.damaged(position, static_cast<int64_t>(kBlockSize));
                position += static_cast<int64_t>(kBlockSize); // only this block is passed over
            }
        }
        visitor.advanced(position, size, records);
    }
    end.position = position;
    end.records = records;
    return end;
}

} // namespace iw
