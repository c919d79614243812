#pragma once
// The walk over a file of records (a packet's MESSAGES.DAT, a reply file, a folder database):
// one pass from front to back, in large sequential reads, that finds every record and every
// damaged block. It needs no user: the loading of a database, the tool and the tests each take
// from it what they need through a RecordVisitor.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace iw {

/// What a walk meets, in file order.
class RecordVisitor {
public:
    virtual ~RecordVisitor() = default;

    /// A record: its header block `block` (valid until the call returns) lies at `offset`, and
    /// its `blocks` blocks (header included) lie wholly inside the file.
    virtual void record(int64_t offset, std::string_view block, int32_t blocks) = 0;

    /// A damaged block at `offset`, passed over alone: its block count gives no record inside
    /// the file, or it is the file's tail, shorter than a block (`length` bytes).
    virtual void damaged(int64_t offset, int64_t length) = 0;

    /// Called after every record and every damaged block: the position reached, the file's
    /// size and the number of records so far.
    virtual void advanced(int64_t /*position*/, int64_t /*size*/, int32_t /*records*/) {}
    /// Whether the walk hands each record's body to bodyPart() (else the body is passed over
    /// unseen). Asked once, when the walk starts.
    virtual bool wantsBodies() const { return false; }
    /// The next piece of the body of the record just met, in file order: a body of n blocks
    /// comes in one or more pieces (valid until the call returns), after that record's record()
    /// and advanced() and before the next record's.
    virtual void bodyPart(std::string_view /*bytes*/) {}
};

struct WalkEnd {
    int64_t position = 0; ///< where the walk ended: the file's size, or 0 when nothing was walked
    int64_t size = 0;     ///< the file's size when it was opened
    int32_t records = 0;
};

/// The walk fed with the file's bytes as they come, in pieces of any size, front to back: the
/// same walk as WalkRecordFile, for a file whose size is known before its bytes are (a file
/// being unpacked, read as it is written). The visitor is called as soon as a record's header
/// block has come; its body is passed over as it comes.
class RecordStream {
public:
    /// A walk over a file of `size` bytes.
    RecordStream(RecordVisitor& visitor, int64_t size);

    /// The next bytes of the file. Bytes beyond its size are not walked (finish tells).
    void push(std::string_view bytes);

    /// The walk's end. Not `whole` when the bytes pushed were not exactly the size given.
    struct End {
        WalkEnd walk;
        bool whole = false;
    };
    End finish();

private:
    RecordVisitor& visitor_;
    int64_t size_;
    int64_t received_ = 0; ///< bytes pushed so far, up to the size
    bool overrun_ = false; ///< more bytes came than the size
    int64_t position_ = 0; ///< where the walk stands: the next block to look at
    int32_t records_ = 0;
    int64_t skipping_ = 0;            ///< bytes still to pass over before position_
    std::string pending_;             ///< the part of a block that came at the end of a piece
    RecordVisitor* bodies_ = nullptr; ///< the visitor, when it wants the bodies
    bool inBody_ = false;             ///< what is being passed over is a record's body
};

/// Walks the records of the file `path`: its first block (the packet's header, the folder name
/// or the BBS id) is passed over, then each block whose block count gives a record lying
/// wholly inside the file is a record, whose body is passed over; any other block is damaged
/// and passed over alone. A file of one block or less holds no record. Throws FatalFileError
/// when the file cannot be opened or read.
WalkEnd WalkRecordFile(const std::filesystem::path& path, RecordVisitor& visitor);

} // namespace iw
