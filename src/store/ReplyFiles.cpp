#include "store/ReplyFiles.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "program/BbsId.h"
#include "program/Program.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"

#include <cerrno>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileExtension = ".MSG";
constexpr std::string_view kPacketExtension = ".REP";
ReplyNames Refused(std::string problem)
{
    ReplyNames names;
    names.problem = std::move(problem);
    return names;
}

std::string UnusableId(std::string_view reason)
{
    std::string text(kUnusableBoardIdMessage);
    text += reason.empty() ? "." : ": " + std::string(reason);
    return text;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

ReplyNames NamesOf(std::string id)
{
    ReplyNames names;
    names.fileName = id + std::string(kFileExtension);
    names.packetName = id + std::string(kPacketExtension);
    names.bbsId = std::move(id);
    return names;
}

fs::path EntryOrName(const std::string& dir, const std::string& name)
{
    return FindEntry(dir, name).value_or(fs::path(dir) / name);
}

} // namespace

ReplyNames FindReplyNames(const Program& program)
{
    const RunState& run = program.run;
    if (!run.UnusableBbsIdReason.empty()) {
        return Refused(UnusableId(run.UnusableBbsIdReason));
    }
    if (!run.ReplyFileName.empty()) {
        const std::string& file = run.ReplyFileName;
        std::string id =
            EndsWith(file, kFileExtension) ? file.substr(0, file.size() - kFileExtension.size()) : file;
        if (!IsPlainBbsId(id) || !IsPlainFileName(file)) {
            return Refused(UnusableId(BbsIdProblem(id)));
        }
        ReplyNames names = NamesOf(std::move(id));
        names.fileName = file;
        if (IsPlainFileName(run.ReplyPacketName)) {
            names.packetName = run.ReplyPacketName;
        }
        return names;
    }
    std::string id = BbsIdOf(program.settings.PacketInfo[PacketInfoTexts::PacketId]);
    if (id.empty()) {
        return Refused(std::string(kNoBoardMessage));
    }
    if (std::string problem = BbsIdProblem(id); !problem.empty()) {
        return Refused(UnusableId(problem));
    }
    return NamesOf(std::move(id));
}

ReplyNames UseReplyNames(Program& program)
{
    ReplyNames names = FindReplyNames(program);
    RunState& run = program.run;
    if (names.usable() && run.ReplyFileName.empty()) {
        run.ReplyFileName = names.fileName;
        run.ReplyPacketName = names.packetName;
    }
    return names;
}

fs::path ReplyFilePath(const Program& program, const ReplyNames& names)
{
    return EntryOrName(program.paths.WorkDir, names.fileName);
}

fs::path ReplyPacketPath(const Program& program, const ReplyNames& names)
{
    return EntryOrName(program.paths.RepDir, names.packetName);
}

fs::path CreateReplyFile(const Program& program, const ReplyNames& names)
{
    const fs::path file = ReplyFilePath(program, names);
    if (!names.usable() || !IsPlainBbsId(names.bbsId) || !IsPlainFileName(names.fileName)) {
        throw FatalFileError("create", file, EINVAL);
    }
    std::string block(kBlockSize, ' ');
    block.replace(0, names.bbsId.size(), names.bbsId);
    WriteFileAtomically(file, block);
    return file;
}

} // namespace iw
