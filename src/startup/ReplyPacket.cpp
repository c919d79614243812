#include "startup/ReplyPacket.h"

#include "platform/CommandLine.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/archive/ArchiveLayer.h"
#include "shell/Program.h"
#include "startup/ControlFile.h"
#include "startup/Directories.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"

#include <cerrno>
#include <chrono>
#include <span>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileExtension = ".MSG";
constexpr std::string_view kPacketExtension = ".REP";
// Save REP waits for an outside archiver at most this long.
constexpr std::chrono::minutes kArchiverTimeout { 10 };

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

enum class Waiting { no, yes };

// Makes the packet of `names` into `packet` with the archiver of the settings, telling the user
// of any failure. Waiting::yes waits for an outside archiver and checks what it left.
bool MakeReplyPacket(Program& program, const ReplyNames& names, Waiting waiting, fs::path& packet)
{
    Prompter& prompter = program.ports.prompter;
    const std::string& command = program.paths.ArchiverCommand;
    const fs::path source = ReplyFilePath(program, names);
    packet = ReplyPacketPath(program, names);

    if (NamesBuiltInArchiver(command, kBuiltInArchiver)) {
        if (!EntryExists(source)) {
            prompter.tell("The OUTBOX of this board is empty: there is no " + names.fileName +
                          " in the WORK directory, so no reply packet was made.");
            return false;
        }
        const ZipMember member { names.fileName, source };
        const WriteResult result = WriteZip(packet, std::span(&member, 1));
        if (!result.ok) {
            prompter.tell(result.reason);
        }
        return result.ok;
    }

    const std::string paths[] = { packet.string(), source.string() };
    ProgramRequest request;
    request.arguments = BuildArgumentVector(command, paths);
    if (request.arguments.empty()) { // a blank command names no program
        prompter.tell(kArchiverFailedMessage);
        return false;
    }
    if (waiting == Waiting::no) {
        if (!program.ports.runner.start(request).started()) {
            prompter.tell(kArchiverFailedMessage);
            return false;
        }
        return true;
    }
    request.timeout = kArchiverTimeout;
    const ProgramResult result = program.ports.runner.run(request);
    if (!result.started()) {
        prompter.tell(kArchiverFailedMessage);
        return false;
    }
    const std::string& name = request.arguments.front();
    if (!result.succeeded()) {
        prompter.tell("The reply packet " + packet.string() + " was not made. " +
                      DescribeProgramResult(result, name));
        return false;
    }
    if (!EntryExists(packet)) {
        prompter.tell("The program " + name + " ended but did not make the reply packet " + packet.string() +
                      ".");
        return false;
    }
    return true;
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

bool ExportReplyPacket(Program& program)
{
    const ReplyNames names = UseReplyNames(program);
    if (!names.usable()) {
        program.ports.prompter.tell(names.problem);
        return false;
    }
    fs::path packet;
    return MakeReplyPacket(program, names, Waiting::no, packet);
}

void RunExitSteps(Program& program)
{
    ScanDirectories(program);
    if (program.run.OutboxPresent && program.ports.prompter.askYesNo(kExportQuestion)) {
        ExportReplyPacket(program);
    }
}

void SaveReplyPacket(Program& program)
{
    Prompter& prompter = program.ports.prompter;
    const ReplyNames names = UseReplyNames(program);
    if (!names.usable()) {
        prompter.tell(names.problem);
        return;
    }
    std::error_code ec;
    const auto size = fs::file_size(ReplyFilePath(program, names), ec);
    if (ec || size <= kBlockSize) { // no file, or its first block only
        prompter.tell(kNothingToSendMessage);
        return;
    }
    fs::path packet;
    if (MakeReplyPacket(program, names, Waiting::yes, packet)) {
        prompter.tell("The reply packet is ready: " + packet.string() + "\r\nUpload it at your next call.");
    }
}

} // namespace iw
