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

} // namespace

RecordStream::RecordStream(RecordVisitor& visitor, int64_t size)
    : visitor_(visitor), size_(size), bodies_(visitor.wantsBodies() ? &visitor : nullptr)
{
    if (size_ > static_cast<int64_t>(kBlockSize)) {
        // The packet's header, the name block or the BBS id.
        position_ = static_cast<int64_t>(kBlockSize);
        skipping_ = position_;
    }
}

void RecordStream::push(std::string_view bytes)
{
    if (static_cast<int64_t>(bytes.size()) > size_ - received_) {
        overrun_ = true;
        bytes = bytes.substr(0, static_cast<size_t>(size_ - received_));
    }
    received_ += static_cast<int64_t>(bytes.size());
    constexpr auto kBlock = static_cast<int64_t>(kBlockSize);
    if (size_ <= kBlock) {
        return; // a file of one block or less holds no record
    }
    while (!bytes.empty()) {
        if (skipping_ > 0) {
            const auto n =
                static_cast<size_t>(std::min<int64_t>(skipping_, static_cast<int64_t>(bytes.size())));
            if (inBody_ && bodies_ != nullptr) {
                bodies_->bodyPart(bytes.substr(0, n));
            }
            bytes.remove_prefix(n);
            skipping_ -= static_cast<int64_t>(n);
            inBody_ = inBody_ && skipping_ > 0;
            continue;
        }
        if (size_ - position_ < kBlock) {
            // A tail shorter than a block cannot be a record; the walk ends with it.
            visitor_.damaged(position_, size_ - position_);
            skipping_ = size_ - position_;
            position_ = size_;
            visitor_.advanced(position_, size_, records_);
            continue;
        }
        std::string_view block;
        if (pending_.empty() && bytes.size() >= kBlockSize) {
            block = bytes.substr(0, kBlockSize);
            bytes.remove_prefix(kBlockSize);
        } else {
            const size_t n = std::min(kBlockSize - pending_.size(), bytes.size());
            pending_.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            if (pending_.size() < kBlockSize) {
                break; // the rest of the block comes with the next piece
            }
            block = pending_;
        }
        const int32_t blocks = ParseBlockCount(block);
        if (IsRecordAt(blocks, position_, size_)) {
            visitor_.record(position_, block, blocks);
            skipping_ = static_cast<int64_t>(blocks - 1) * kBlock; // the body, seen only when wanted
            inBody_ = skipping_ > 0;
            position_ += kBlock + skipping_;
            ++records_;
        } else {
            visitor_.damaged(position_, kBlock);
            position_ += kBlock; // only this block is passed over
        }
        pending_.clear();
        visitor_.advanced(position_, size_, records_);
    }
}

RecordStream::End RecordStream::finish()
{
    End end;
    end.walk.size = size_;
    end.walk.records = records_;
    end.walk.position = size_ > static_cast<int64_t>(kBlockSize) ? position_ : 0;
    end.whole = !overrun_ && received_ == size_;
    return end;
}

WalkEnd WalkRecordFile(const fs::path& path, RecordVisitor& visitor)
{
    BlockFile file(path);
    const int64_t size = file.size();
    RecordStream stream(visitor, size);
    if (size <= static_cast<int64_t>(kBlockSize)) {
        return stream.finish().walk;
    }
    // A small database needs no large buffer; a block always fits.
    const size_t capacity = std::clamp(static_cast<size_t>(size), kBlockSize, kReadSize);
    const auto buffer = std::make_unique<char[]>(capacity);
    for (int64_t offset = 0; offset < size;) {
        const auto wanted =
            static_cast<size_t>(std::min<int64_t>(size - offset, static_cast<int64_t>(capacity)));
        const size_t got = file.readAt(offset, buffer.get(), wanted);
        if (got == 0) {
            throw FatalFileError("read", file.path(), 0); // shorter than it was when opened
        }
        stream.push(std::string_view(buffer.get(), got));
        offset += static_cast<int64_t>(got);
    }
    return stream.finish().walk;
}

} // namespace iw
