#include "platform/archive/DecodeAhead.h"

#include "platform/archive/LibarchiveHandles.h"

namespace iw::unpacking {

DecodeAhead::DecodeAhead(archive* a, bool ahead)
    : DecodeAhead(
          [a](char* into, std::size_t room, std::string& error) -> std::ptrdiff_t {
              const la_ssize_t got = archive_read_data(a, into, room);
              if (got < 0) {
                  error = ArchiveError(a);
              }
              return got;
          },
          ahead)
{}

DecodeAhead::DecodeAhead(Source source, bool ahead) : source_(std::move(source)), ahead_(ahead)
{
    if (ahead_) {
        reader_ = std::thread([this] { run(); });
    }
}

DecodeAhead::~DecodeAhead()
{
    if (reader_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        reader_.join();
    }
}

void DecodeAhead::read(Slot& slot)
{
    slot.got = source_(slot.data.get(), kPieceSize, slot.error);
}

void DecodeAhead::run()
{
    for (size_t tail = 0;; tail = (tail + 1) % kPieces) {
        {
            std::unique_lock lock(mutex_);
            // The slot the user holds counts as filled until it is given back.
            changed_.wait(lock, [this] { return stop_ || filled_ < kPieces; });
            if (stop_) {
                return;
            }
        }
        Slot& slot = slots_[tail];
        read(slot);
        {
            const std::lock_guard lock(mutex_);
            ++filled_;
        }
        changed_.notify_all();
        if (slot.got <= 0) {
            return; // the end, or a failure: nothing more to read
        }
    }
}

DecodeAhead::Piece DecodeAhead::next()
{
    Slot* slot = nullptr;
    if (!ahead_) {
        slot = &slots_[0];
        read(*slot);
    } else {
        std::unique_lock lock(mutex_);
        if (holding_) {
            --filled_; // the piece given last time is free again
            holding_ = false;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return filled_ > 0; });
        slot = &slots_[head_];
        head_ = (head_ + 1) % kPieces;
        holding_ = true;
    }
    Piece piece;
    if (slot->got == 0) {
        piece.end = true;
    } else if (slot->got < 0) {
        piece.failed = true;
        piece.error = slot->error;
    } else {
        piece.bytes = std::string_view(slot->data.get(), static_cast<size_t>(slot->got));
    }
    return piece;
}

} // namespace iw::unpacking
