#include "startup/ReplyPacket.h"

#include "platform/CommandLine.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/archive/WriteZip.h"
#include "program/Program.h"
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

// Save REP waits for an outside archiver at most this long.
constexpr std::chrono::minutes kArchiverTimeout { 10 };

enum class Waiting { no, yes };

// Makes the packet of `board` into `packet` with the archiver of the settings, telling the user
// of any failure. Waiting::yes waits for an outside archiver and checks what it left.
bool MakeReplyPacket(Program& program, const BbsId& board, Waiting waiting, fs::path& packet)
{
    Prompter& prompter = program.ports.prompter;
    const std::string& command = program.paths.ArchiverCommand;
    const fs::path source = ReplyFilePath(program, board);
    packet = ReplyPacketPath(program, board);

    if (NamesBuiltInArchiver(command, kBuiltInArchiver)) {
        if (!EntryExists(source)) {
            prompter.tell("The OUTBOX of this board is empty: there is no " + board.ReplyFileName() +
                          " in the WORK directory, so no reply packet was made.");
            return false;
        }
        const ZipMember member { board.ReplyFileName(), source };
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

bool ExportReplyPacket(Program& program)
{
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return false;
    }
    fs::path packet;
    return MakeReplyPacket(program, *board.id, Waiting::no, packet);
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
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        prompter.tell(board.problem);
        return;
    }
    std::error_code ec;
    const auto size = fs::file_size(ReplyFilePath(program, *board.id), ec);
    if (ec || size <= kBlockSize) { // no file, or its first block only
        prompter.tell(kNothingToSendMessage);
        return;
    }
    fs::path packet;
    if (MakeReplyPacket(program, *board.id, Waiting::yes, packet)) {
        prompter.tell("The reply packet is ready: " + packet.string() + "\r\nUpload it at your next call.");
    }
}

} // namespace iw
