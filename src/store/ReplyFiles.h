#pragma once
// The reply file and the reply packet of a board, and the reply file's first block.
//
// The reply file (the OUTBOX) is WORK/<BBSID>.MSG: a first block of the BBS id and blanks to
// 128 bytes, then the records the outbox writer appends. The reply packet is REP/<BBSID>.REP.
// The names come from a BbsId (program/BbsId.h), which the packet's id became only when it can
// name those files: no name made here reaches outside the WORK and REP directories.

#include "program/BbsId.h"

#include <filesystem>

namespace iw {

struct Program;

/// The reply file of `board`: the WORK directory's entry of that name, matched without regard
/// to case, or WORK/<BBSID>.MSG when there is none.
std::filesystem::path ReplyFilePath(const Program& program, const BbsId& board);

/// The reply packet of `board`: the REP directory's entry of that name, matched without regard
/// to case, or REP/<BBSID>.REP when there is none.
std::filesystem::path ReplyPacketPath(const Program& program, const BbsId& board);

/// Creates (or empties) the reply file of `board` in the WORK directory holding its first block
/// only: the BBS id, then blanks to 128 bytes, through a synced whole-file write. Gives its path.
/// Throws FatalFileError.
std::filesystem::path CreateReplyFile(const Program& program, const BbsId& board);

} // namespace iw
