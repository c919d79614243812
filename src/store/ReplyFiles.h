#pragma once
// The reply file and the reply packet's names, and the reply file's first block.
//
// The reply file (the OUTBOX) is WORK/<BBSID>.MSG: a first block of the BBS id and blanks to
// 128 bytes, then the records the outbox writer appends. The reply packet is REP/<BBSID>.REP.
// The BBS id comes from the packet, which is outside input, so it names files only when it is a
// plain id (IsPlainBbsId): no name made here reaches outside the WORK and REP directories.

#include <filesystem>
#include <string>
#include <string_view>

namespace iw {

struct Program;

/// Why no reply can be written or exported: no packet has told which board the replies are for.
inline constexpr std::string_view kNoBoardMessage =
    "Inkwagon does not know which board this reply is for: no packet has been opened. Open the "
    "board's packet first.";
/// Why no reply can be written or exported: the board's id cannot name a file. The reason
/// follows after ": ".
inline constexpr std::string_view kUnusableBoardIdMessage =
    "This packet's board id cannot be used as a file name, so replies cannot be written for it";
/// The names of the current board's reply files.
struct ReplyNames {
    std::string bbsId;      ///< the BBS id: the first block's text
    std::string fileName;   ///< <BBSID>.MSG, in the WORK directory
    std::string packetName; ///< <BBSID>.REP, in the REP directory
    /// When there are no names: the message that tells the user why (the other fields are then
    /// empty). Empty when the names can be used.
    std::string problem;

    bool usable() const { return problem.empty(); }
};

/// The reply names for now. Those of the control file read in this run (ReplyFileName and
/// ReplyPacketName of the run state) when there are some; refused with kUnusableBoardIdMessage
/// and the reason when that control file's id could not name a file (UnusableBbsIdReason).
/// When no control file was read, the names are made from the "Packet ID" that PacketInfo kept
/// from the last packet, by the control file's rule (BbsIdOf); refused with kNoBoardMessage when
/// it gives no id, and with kUnusableBoardIdMessage when the id is not a plain id.
ReplyNames FindReplyNames(const Program& program);

/// FindReplyNames; names made from PacketInfo are then kept in the run state (ReplyFileName,
/// ReplyPacketName), so that the OUTBOX can be opened by name as after a control file.
ReplyNames UseReplyNames(Program& program);

/// The reply file of `names`: the WORK directory's entry of that name, matched without regard
/// to case, or WORK/<fileName> when there is none.
std::filesystem::path ReplyFilePath(const Program& program, const ReplyNames& names);

/// The reply packet of `names`: the REP directory's entry of that name, matched without regard
/// to case, or REP/<packetName> when there is none.
std::filesystem::path ReplyPacketPath(const Program& program, const ReplyNames& names);

/// Creates (or empties) the reply file of `names` (usable ones) in the WORK directory holding
/// its first block only: the BBS id, then blanks to 128 bytes, through a synced whole-file write.
/// Gives its path. Throws FatalFileError.
std::filesystem::path CreateReplyFile(const Program& program, const ReplyNames& names);

} // namespace iw
