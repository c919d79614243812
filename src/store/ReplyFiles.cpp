/*
 * Resolves a board's reply file and packet through one directory lookup, which also decides where
 * a new reply file is written.
 */
#include "store/ReplyFiles.h"

#include "platform/Files.h"
#include "program/Program.h"
#include "store/QwkRecord.h"

namespace iw {
namespace fs = std::filesystem;

namespace {

fs::path EntryOrName(const std::string& dir, const std::string& name)
{
    return FindEntry(dir, name).value_or(fs::path(dir) / name);
}

} // namespace

fs::path ReplyFilePath(const Program& program, const BbsId& board)
{
    return EntryOrName(program.paths.WorkDir, board.ReplyFileName());
}

fs::path ReplyPacketPath(const Program& program, const BbsId& board)
{
    return EntryOrName(program.paths.RepDir, board.ReplyPacketName());
}

fs::path CreateReplyFile(const Program& program, const BbsId& board)
{
    // An existing file spelled in another case is overwritten under its own name, not duplicated.
    const fs::path file = ReplyFilePath(program, board);
    std::string block(kBlockSize, ' ');
    // Replaces as many blanks as the id has characters, keeping the length: 4 characters leave 124
    // blanks.
    block.replace(0, board.text().size(), board.text());
    WriteFileAtomically(file, block);
    return file;
}

} // namespace iw
