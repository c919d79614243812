#pragma once
// Reading an archive entry's data (from libarchive, or from another decoder) a few pieces ahead
// of its user and writing each piece into the unpacked file, for a large file each on a thread
// of its own: while the user hands one piece to a watcher, the next ones are being inflated and
// written. Every few MiB the disk is asked to start writing the file out, so that it works while
// the archive is still unpacking and the sync at the end has little left to wait for; the sync
// stays the only promise that the file is on disk. Used only inside platform/archive.

#include <archive.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
    /// -1 with `error` set when it fails (a failure ends the entry). Called on the reading
    /// thread.
    using Source = std::function<std::ptrdiff_t(char* into, std::size_t room, std::string& error)>;

    /// The data of the entry `a` has just given the header of. Nothing else may use `a` until
    /// this is gone.
    static Source Libarchive(archive* a);

    /// Reads what `source` gives and writes it to `out`: on threads of their own when `ahead`,
    /// else as each piece is asked for.
    DecodeAhead(Source source, bool ahead, int out);
    /// Stops reading and writing (a piece being written is written whole first).
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    /// One piece of the entry's data: bytes (valid until the next call; they may still be
    /// being written), or its end, or the failure that ended it: the decoder's words for it,
    /// or the error number of a write that failed.
    struct Piece {
        std::string_view bytes;
        bool end = false;
        bool failed = false;
        std::string error;
        int writeError = 0;
    };
    Piece next();

    /// After the end: waits until every piece is written and gives 0, or the error number of
    /// the write that failed. Asks the disk to start writing out what it has not yet asked for.
    int finishWriting();

private:
    static constexpr std::size_t kPieces = 4;
    static constexpr std::size_t kPieceSize = std::size_t { 256 } << 10;

    struct Slot {
        std::unique_ptr<char[]> data = std::make_unique<char[]>(kPieceSize);
        std::ptrdiff_t got = 0;
        std::string error;
    };

    /// Writes the bytes of `slot`, starting the writeback of each whole chunk: 0 or an error
    /// number.
    int write(const Slot& slot);
    void read();
    void writeAll();

    Source source_;
    int out_;
    std::array<Slot, kPieces> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Counts of pieces since the start, each slot used in turn: read, written and given back by
    // the user. A slot is free again when its piece is both written and given back.
    std::size_t read_ = 0;
    std::size_t written_ = 0;
    std::size_t used_ = 0;
    bool holding_ = false;           ///< the user holds the piece `used_`
    bool writerDone_ = false;        ///< the writer has met the end, a failure, or a write error
    int writeError_ = 0;             ///< of the write that failed
    std::uint64_t bytesWritten_ = 0; ///< touched by the writer only, until it is done
    std::uint64_t writtenOut_ = 0;   ///< of those, the bytes whose writeback has been started
    bool stop_ = false;
    bool ahead_;
    std::thread reader_;
    std::thread writer_;
};

} // namespace iw::unpacking
