#pragma once
// Reading an archive entry's data (from libarchive, or from another decoder) a few pieces ahead
// of its user, on a thread of its own: while the user writes one piece out (and hands it to a
// watcher), the next is being inflated. Used only inside platform/archive.

#include <archive.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace iw::unpacking {

class DecodeAhead {
public:
    /// Fills `into` with at most `room` next bytes of the entry: their count, 0 at its end, or
    /// -1 with `error` set when it fails. Called on the reading thread.
    using Source = std::function<std::ptrdiff_t(char* into, std::size_t room, std::string& error)>;

    /// Reads the data of the entry `a` has just given the header of; on a thread of its own when
    /// `ahead`, else as each piece is asked for. Nothing else may use `a` until this is gone.
    DecodeAhead(archive* a, bool ahead);
    /// Reads the data that `source` gives, in the same way.
    DecodeAhead(Source source, bool ahead);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    /// One piece of the entry's data: bytes (valid until the next call), or its end, or the
    /// failure that ended it, with the decoder's words for it.
    struct Piece {
        std::string_view bytes;
        bool end = false;
        bool failed = false;
        std::string error;
    };
    Piece next();

private:
    static constexpr std::size_t kPieces = 4;
    static constexpr std::size_t kPieceSize = std::size_t { 256 } << 10;

    struct Slot {
        std::unique_ptr<char[]> data = std::make_unique<char[]>(kPieceSize);
        std::ptrdiff_t got = 0;
        std::string error;
    };

    /// Reads one piece into `slot`.
    void read(Slot& slot);
    void run();

    Source source_;
    std::array<Slot, kPieces> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t head_ = 0;   ///< the next slot the user gets
    std::size_t filled_ = 0; ///< slots read and not yet given back
    bool holding_ = false;   ///< the user holds the slot before head_
    bool stop_ = false;
    bool ahead_;
    std::thread reader_;
};

} // namespace iw::unpacking
