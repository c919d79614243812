#include "startup/ReplyPacket.h"

#include "filters/BoardCommands.h"
#include "platform/CommandLine.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/archive/WriteZip.h"
#include "program/Program.h"
#include "startup/ControlFile.h"
#include "startup/Directories.h"
#include "store/DatabaseFiles.h"
#include "store/QwkRecord.h"
#include "store/ReplyExtras.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>

namespace iw {
namespace fs = std::filesystem;

namespace {

// Save REP waits for an outside archiver at most this long.
constexpr std::chrono::minutes kArchiverTimeout { 10 };

enum class Waiting { no, yes };

/// The folder of WORK where the reply packet's extension files are put for the archiver.
constexpr std::string_view kExtrasFolder = ".inkwagon-rep-extras";

/// A file of the packet besides the reply file: its name in the packet and where it is.
struct ExtraMember {
    std::string name;
    fs::path path;
};

/// Writes the HEADERS.DAT and VOTING.DAT that the side file of `board`'s OUTBOX gives into
/// WORK's extras folder and returns them. A side file that is missing while the board reads long
/// fields, or that lacks some records' sections, is told to the user: the packet then carries
/// those records as they stand. Throws FatalFileError.
std::vector<ExtraMember> WriteExtensionFiles(Program& program, const BbsId& board, const fs::path& source)
{
    const fs::path work(program.paths.WorkDir);
    const std::string sideName = SideFileName(board.ReplyFileName());
    const std::optional<fs::path> side = FindEntry(work, sideName);
    const std::string reply = ReadWholeFile(source);
    const RepExtensionFiles files =
        BuildRepExtensionFiles(reply, side ? ReadWholeFile(*side) : std::string(), side.has_value());
    if (!side && (program.board.HeadersDat || program.board.Qwke) && reply.size() > kBlockSize) {
        program.ports.prompter.tell("The long names and ids of the OUTBOX's messages are gone (" + sideName +
                                    " is missing from the WORK directory): the reply packet carries the "
                                    "messages with their 25-character fields only.");
    } else if (files.withoutExtras > 0 && side) {
        program.ports.prompter.tell(std::to_string(files.withoutExtras) + " of the " +
                                    std::to_string(files.records) +
                                    " messages of the OUTBOX have no long names and ids in " + sideName +
                                    " (it is damaged or belongs to other messages): the reply packet carries "
                                    "them with their 25-character fields only.");
    }
    std::vector<ExtraMember> members;
    const fs::path folder = work / kExtrasFolder;
    for (const auto& [name, bytes] :
         { std::pair(kRepHeadersName, &files.headersDat), std::pair(kRepVotingName, &files.votingDat) }) {
        std::error_code ec;
        fs::remove(folder / name, ec); // no file of an earlier packet goes out with this one
        if (bytes->empty()) {
            continue;
        }
        CreateDirectoryIfMissing(folder);
        WriteFileAtomically(folder / name, *bytes);
        members.push_back(ExtraMember { std::string(name), folder / name });
    }
    return members;
}

// Makes the packet of `board` into `packet` with the archiver of the settings, telling the user
// of any failure. Waiting::yes waits for an outside archiver and checks what it left.
bool MakeReplyPacket(Program& program, const BbsId& board, Waiting waiting, fs::path& packet)
{
    Prompter& prompter = program.ports.prompter;
    const std::string& command = program.paths.ArchiverCommand;
    const fs::path source = ReplyFilePath(program, board);
    packet = ReplyPacketPath(program, board);

    std::vector<ExtraMember> extras;
    if (EntryExists(source)) {
        try {
            extras = WriteExtensionFiles(program, board, source);
        } catch (const FatalFileError& error) {
            prompter.tell(
                "The long names and ids of the OUTBOX's messages could not be put into the reply packet (" +
                (error.errorNumber() != 0 ? std::string(std::strerror(error.errorNumber()))
                                          : error.whatFailed()) +
                "): it carries the messages with their 25-character fields only.");
            extras.clear();
        }
    }
    // The conference requests waiting beside the reply file go with it.
    if (const std::optional<fs::path> requests = FindEntry(program.paths.WorkDir, kToDoorFile)) {
        extras.push_back(ExtraMember { std::string(kToDoorFile), *requests });
    }

    if (NamesBuiltInArchiver(command, kBuiltInArchiver)) {
        if (!EntryExists(source)) {
            prompter.tell("The OUTBOX of this board is empty: there is no " + board.ReplyFileName() +
                          " in the WORK directory, so no reply packet was made.");
            return false;
        }
        std::vector<ZipMember> members { ZipMember { board.ReplyFileName(), source } };
        for (const ExtraMember& extra : extras) {
            members.push_back(ZipMember { extra.name, extra.path });
        }
        const WriteResult result = WriteZip(packet, members);
        if (!result.ok) {
            prompter.tell(result.reason);
        }
        return result.ok;
    }

    std::vector<std::string> paths { packet.string(), source.string() };
    for (const ExtraMember& extra : extras) {
        paths.push_back(extra.path.string());
    }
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
    // Not asked (Setup System), the answer is Yes: the OUTBOX is archived.
    if (program.run.OutboxPresent &&
        (!program.options.ArcOutbox.ask || program.ports.prompter.askYesNo(kExportQuestion))) {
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
    // No file, or its first block only, and no conference requests beside it.
    if ((ec || size <= kBlockSize) && !FindEntry(program.paths.WorkDir, kToDoorFile)) {
        prompter.tell(kNothingToSendMessage);
        return;
    }
    fs::path packet;
    if (MakeReplyPacket(program, *board.id, Waiting::yes, packet)) {
        prompter.tell("The reply packet is ready: " + packet.string() + "\r\nUpload it at your next call.");
    }
}

} // namespace iw
