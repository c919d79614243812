/*
 * Works out how a board accepts conference add and drop requests, then writes them for the reply
 * packet. ReadBoardCommandForms gathers the facts from two sources into one BoardCommandForms, and
 * FormOf decides from it, per request, between a message, a line or nothing.
 * WriteConferenceRequests writes messages as it meets them but collects the lines, which it adds
 * to the request file in one go at the end. Its result counts both, so a caller can compare it
 * with the number asked for.
 */
#include "filters/BoardCommands.h"

#include "filters/FilterFiles.h"
#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "program/StringList.h"
#include "store/OutboxWriter.h"
#include "store/QwkRecord.h"
#include "store/ReplyFiles.h"
#include "writer/SendMessage.h"

#include <cstring>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kPacketTextLimit = uint64_t { 1 } << 20;

// Strips blanks and tabs from both ends. The result is a view into the argument, so it lasts only
// as long as that text; a text of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// `found` tells a file that was read but is empty from one that is missing or was refused; the
// text is empty in all these cases.
std::string ReadPacketText(const Program& program, std::string_view name, bool& found)
{
    found = false;
    const std::optional<fs::path> file = FindPacketFile(program.paths.WorkDir, name);
    if (!file) {
        return {};
    }
    TextFileBytes read = ReadTextFile(*file, kPacketTextLimit);
    found = read.refusal.empty();
    return found ? std::move(read.bytes) : std::string();
}

std::string_view CommandWord(RequestKind kind)
{
    return kind == RequestKind::add ? "ADD" : "DROP";
}

} // namespace

// Splits at the first "=", so a later one stays in the value, and passes over lines without any.
// The flags are only ever switched on: separate CONTROLTYPE lines for ADD and DROP add up, while a
// second CONTROLNAME replaces the first.
void ParseDoorId(std::string_view bytes, BoardCommandForms& forms)
{
    for (const std::string& line : SplitFileLines(bytes)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string_view key = Trim(std::string_view(line).substr(0, equals));
        const std::string_view value = Trim(std::string_view(line).substr(equals + 1));
        if (CompareNoCase(key, "CONTROLNAME") == 0) {
            // Only the first 25 characters are kept. The copy is needed because `value` points
            // into a line that is gone after the loop.
            forms.ControlName = std::string(value.substr(0, 25));
        } else if (CompareNoCase(key, "CONTROLTYPE") == 0) {
            if (CompareNoCase(value, "ADD") == 0) {
                forms.TakesAdd = true;
            } else if (CompareNoCase(value, "DROP") == 0) {
                forms.TakesDrop = true;
            }
        }
    }
}

void TakeToReaderAreas(const BoardExtensions& board, BoardCommandForms& forms)
{
    forms.Qwke = board.Qwke;
    for (const auto& [number, flags] : board.AreaFlags) {
        if (number >= 0) {
            forms.AreaFlags[number] = flags;
        }
    }
}

BoardCommandForms ReadBoardCommandForms(const Program& program)
{
    BoardCommandForms forms;
    bool found = false;
    const std::string doorId = ReadPacketText(program, kDoorIdFile, found);
    if (found) {
        ParseDoorId(doorId, forms);
    }
    TakeToReaderAreas(program.board, forms);
    return forms;
}

// The test is case sensitive: "pg" counts as selected, while "A", "D" and an empty text do not.
bool AreaIsSelected(std::string_view flags)
{
    return flags.find_first_of("ap") != std::string_view::npos;
}

// The message form needs both a name and the matching type. A board with a name that lists only
// ADD gets adds as messages; its drops become lines when Qwke is set and are otherwise not sent.
RequestForm FormOf(const BoardCommandForms& forms, RequestKind kind)
{
    const bool listed = kind == RequestKind::add ? forms.TakesAdd : forms.TakesDrop;
    if (!forms.ControlName.empty() && listed) {
        return RequestForm::message;
    }
    return forms.Qwke ? RequestForm::todoor_line : RequestForm::none;
}

std::string ToDoorLine(const ConferenceRequest& request)
{
    return "AREA " + std::to_string(request.conference) + (request.kind == RequestKind::add ? " a" : " D");
}

int WriteConferenceRequests(Program& program, const BoardCommandForms& forms,
                            const std::vector<ConferenceRequest>& requests)
{
    int written = 0;
    std::vector<std::string> lines;
    for (const ConferenceRequest& request : requests) {
        switch (FormOf(forms, request.kind)) {
        case RequestForm::none:
            break;
        case RequestForm::todoor_line:
            // Only collected here, so the file is read and written once however many lines there
            // are.
            lines.push_back(ToDoorLine(request));
            break;
        case RequestForm::message: {
            CurrentHeader header;
            header.field(HeaderField::to) = PadField(forms.ControlName);
            header.field(HeaderField::from) = PadField(program.userName());
            header.field(HeaderField::subject) = PadField(CommandWord(request.kind));
            header.field(HeaderField::status) = std::string(kPublicStatus);
            header.field(HeaderField::password) = std::string(kPasswordWidth, ' ');
            header.field(HeaderField::reference) = ReferenceFor("");
            header.field(HeaderField::active_flag) = std::string(kActiveFlag);
            // A record of one block is passed over by boards: the body says the command again.
            if (!WriteRecordToOutbox(program, header, request.conference,
                                     std::string(CommandWord(request.kind)) + "\r\n")) {
                return written;
            }
            ++written;
            break;
        }
        }
    }
    if (lines.empty()) {
        return written;
    }

    // The board's id names the reply file, so it is checked before the request file is touched.
    // Messages written above still count when it is not usable.
    const BbsIdReading board = CurrentBbsId(program);
    if (!board.usable()) {
        program.ports.prompter.tell(board.problem);
        return written;
    }
    // An existing file is used under the name it has in the directory; the standard spelling
    // serves only for a new one.
    try {
        const fs::path file = FindEntry(program.paths.WorkDir, kToDoorFile)
                                  .value_or(fs::path(program.paths.WorkDir) / std::string(kToDoorFile));
        std::vector<std::string> all;
        // Lines already in the file are kept in front: two old ones and three new ones are written
        // back as five.
        if (EntryExists(file)) {
            all = SplitFileLines(ReadWholeFile(file));
        }
        all.insert(all.end(), lines.begin(), lines.end());
        WriteFileLines(file, all);
        // Created only when absent, so a reply file that already holds messages is left alone.
        if (!FindEntry(program.paths.WorkDir, board.id->ReplyFileName())) {
            CreateReplyFile(program, *board.id);
        }
    } catch (const FatalFileError& error) {
        // An error number of 0 carries no system text, so general words take its place.
        program.ports.prompter.tell("The requests could not be written to " + std::string(kToDoorFile) +
                                    ": " +
                                    (error.errorNumber() ? std::string(std::strerror(error.errorNumber()))
                                                         : std::string("a file error")) +
                                    ". Nothing of them was sent; choose them again in the dialog.");
        return written;
    }
    // Messages and lines together: one message and two lines give 3. Requests with no form are in
    // neither part.
    return written + static_cast<int>(lines.size());
}

} // namespace iw
