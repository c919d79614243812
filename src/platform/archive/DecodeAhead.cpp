/*
 * Decodes a stream in pieces, writes each one to a descriptor and hands the same bytes to the
 * caller, either on the calling thread or with a reader and a writer thread working ahead. The
 * threads share a ring of slots, and the counters `read_`, `written_` and `used_`, guarded by
 * `mutex_`, tell who may touch which slot. The caller takes pieces from next() until it reports
 * the end or a failure, and then calls finishWriting().
 */
#include "platform/archive/DecodeAhead.h"

#include "platform/archive/LibarchiveHandles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace iw::unpacking {

namespace {

// The disk is asked to start writing the file out every this many bytes.
constexpr std::uint64_t kWritebackChunk = std::uint64_t { 8 } << 20;

// Starts writing `length` bytes of `fd` from `offset` out to the disk, without waiting. A hint:
// a failure is left to the sync that follows to report.
void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length)
{
#if defined(__linux__)
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

} // namespace

// The handle is captured, not owned: it must outlive the DecodeAhead. When working ahead it is
// used on the reader thread, so the caller must leave it alone meanwhile.
DecodeAhead::Source DecodeAhead::Libarchive(archive* a)
{
    return [a](char* into, std::size_t room, std::string& error) -> std::ptrdiff_t {
        const la_ssize_t got = archive_read_data(a, into, room);
        if (got < 0) {
            error = ArchiveError(a);
        }
        return got;
    };
}

DecodeAhead::DecodeAhead(Source source, bool ahead, int out)
    : source_(std::move(source)), out_(out), ahead_(ahead)
{
    // Started in the body, when all members are built, since the threads use them at once.
    if (ahead_) {
        reader_ = std::thread([this] { read(); });
        writer_ = std::thread([this] { writeAll(); });
    }
}

DecodeAhead::~DecodeAhead()
{
    if (ahead_) {
        {
            // Set under the lock so that a thread between testing its condition and falling asleep
            // cannot miss the wake-up. A source call or write under way is finished first; pieces
            // still waiting are dropped.
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        reader_.join();
        writer_.join();
    }
}

// Returns 0 or the errno value, going on after short writes. The byte counters need no lock: one
// thread writes, and finishWriting() reads them only after it is done.
int DecodeAhead::write(const Slot& slot)
{
    const char* p = slot.data.get();
    auto n = static_cast<std::size_t>(slot.got);
    while (n > 0) {
        const ssize_t w = ::write(out_, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    bytesWritten_ += static_cast<std::uint64_t>(slot.got);
    if (bytesWritten_ - writtenOut_ >= kWritebackChunk) {
        StartWriteback(out_, writtenOut_, bytesWritten_ - writtenOut_);
        writtenOut_ = bytesWritten_;
    }
    return 0;
}

void DecodeAhead::read()
{
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            // A slot is free only when both the writer and the caller have finished with it. With
            // 5 read, 5 written and 3 used, 2 slots are still taken.
            changed_.wait(lock, [this] { return stop_ || read_ - std::min(written_, used_) < kPieces; });
            if (stop_) {
                return;
            }
            slot = &slots_[read_ % kPieces];
        }
        slot->error.clear();
        // Decoding runs without the lock; nobody else looks at this slot until `read_` is raised.
        slot->got = source_(slot->data.get(), kPieceSize, slot->error);
        {
            const std::lock_guard lock(mutex_);
            // The end or failure piece is counted too, as that is how the writer and next() learn
            // of it.
            ++read_;
        }
        changed_.notify_all();
        if (slot->got <= 0) {
            return; // the end, or a failure: nothing more to read
        }
    }
}

void DecodeAhead::writeAll()
{
    for (;;) {
        const Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || written_ < read_; });
            if (stop_) {
                return;
            }
            slot = &slots_[written_ % kPieces];
        }
        const int error = slot->got > 0 ? write(*slot) : 0;
        {
            const std::lock_guard lock(mutex_);
            if (slot->got <= 0 || error != 0) {
                // A source failure leaves this at 0; next() reports it from the slot instead.
                writeError_ = error;
                writerDone_ = true;
            } else {
                ++written_;
            }
        }
        changed_.notify_all();
        if (writerDone_) {
            return;
        }
    }
}

// The returned bytes stay valid only until the following call, which releases or refills their
// slot. After the end or a source failure it must not be called again when working ahead: the
// reader is gone and the wait would not finish.
DecodeAhead::Piece DecodeAhead::next()
{
    const Slot* slot = nullptr;
    int writeError = 0;
    if (!ahead_) {
        Slot& only = slots_[0];
        only.error.clear();
        only.got = source_(only.data.get(), kPieceSize, only.error);
        if (only.got > 0) {
            writeError_ = write(only);
        }
        writeError = writeError_;
        slot = &only;
    } else {
        std::unique_lock lock(mutex_);
        if (holding_) {
            ++used_; // the piece given last time is free again once written
            holding_ = false;
            changed_.notify_all();
        }
        // A write error wins over pieces already decoded and waiting.
        changed_.wait(lock, [this] { return used_ < read_ || writeError_ != 0; });
        writeError = writeError_;
        if (writeError == 0) {
            slot = &slots_[used_ % kPieces];
            holding_ = true;
        }
    }
    Piece piece;
    if (writeError != 0) {
        piece.failed = true;
        piece.writeError = writeError;
    } else if (slot->got == 0) {
        piece.end = true;
    } else if (slot->got < 0) {
        piece.failed = true;
        piece.error = slot->error;
    } else {
        piece.bytes = std::string_view(slot->data.get(), static_cast<std::size_t>(slot->got));
    }
    return piece;
}

// Call it only after next() has reported the end or a failure; before that the reader may be
// waiting for a free slot and the writer would never be done. The result covers writing alone, so
// 0 does not mean that decoding succeeded.
int DecodeAhead::finishWriting()
{
    if (ahead_) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return writerDone_; });
    }
    // Covers the last stretch, shorter than a full chunk. It only starts the disk writing and does
    // not wait.
    if (writeError_ == 0 && bytesWritten_ > writtenOut_) {
        StartWriteback(out_, writtenOut_, bytesWritten_ - writtenOut_);
        writtenOut_ = bytesWritten_;
    }
    return writeError_;
}

} // namespace iw::unpacking
