#include "startup/ControlFile.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/BbsId.h"
#include "program/Program.h"
#include "program/Sounds.h"
#include "reader/Navigation.h"
#include "store/DatabaseFiles.h"
#include "store/PacketFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr size_t kTextWidth = 20;     // a packet info text
constexpr size_t kLongLine = 255;     // lines 8 and 9 and the conference lines
constexpr size_t kUserNameWidth = 25; // a header's to and from fields
constexpr int32_t kMaxLastConferenceIndex = 32767;
constexpr char kEndOfText = '\x1a'; // Ctrl-Z: the end of a DOS text file
constexpr std::string_view kPacketInfoSound = "fatman.wav";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The text without its trailing blanks; a text of blanks only keeps one blank.
std::string TrimRight(std::string_view text)
{
    size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) {
        return text.empty() ? std::string() : std::string(" ");
    }
    return std::string(text.substr(0, end + 1));
}

/// The lines of a text, one at a time, without their ends: CR LF, LF and CR each end a line.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(kEndOfText))) {}

    /// The next line without its line end; none at the end of the text.
    std::optional<std::string_view> next()
    {
        if (pos_ >= bytes_.size()) {
            return std::nullopt;
        }
        const size_t br = bytes_.find_first_of("\r\n", pos_);
        const size_t end = br == std::string_view::npos ? bytes_.size() : br;
        const std::string_view line = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        if (br != std::string_view::npos) {
            pos_ += bytes_.compare(br, 2, "\r\n") == 0 ? 2 : 1;
        }
        ++linesRead_;
        return line;
    }

    /// A line read as a text of at most `limit` characters; a missing line is an empty text.
    std::string text(size_t limit)
    {
        std::optional<std::string_view> line = next();
        return line ? std::string(line->substr(0, limit)) : std::string();
    }

    int linesRead() const { return linesRead_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
    int linesRead_ = 0;
};

/// A screen's file name as the control file gives it: the line without blanks around it.
std::string ScreenName(std::optional<std::string_view> line)
{
    if (!line) {
        return {};
    }
    std::string_view name = line->substr(0, kLongLine);
    while (!name.empty() && IsBlank(name.front())) {
        name.remove_prefix(1);
    }
    while (!name.empty() && IsBlank(name.back())) {
        name.remove_suffix(1);
    }
    return std::string(name);
}

/// What reading line 11 gave: the number, or the damage in plain words.
struct NumberRead {
    int32_t value = -1;
    std::string damage;
};

/// Reads a whole number as a text reader does: blanks and empty lines before it are skipped,
/// the rest of its line after a blank is not read.
NumberRead ReadLastConferenceIndex(LineReader& lines)
{
    std::optional<std::string_view> line;
    do {
        line = lines.next();
        if (!line) {
            const int read = lines.linesRead();
            if (read == 0) {
                return { -1, "the file is empty." };
            }
            return { -1, "the file ends after line " + std::to_string(read) +
                             ", before the number of conferences on line 11." };
        }
        while (!line->empty() && IsBlank(line->front())) {
            line->remove_prefix(1);
        }
    } while (line->empty());

    const std::string notANumber = "line 11 should hold the number of conferences.";
    std::string_view digits = *line;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') {
        digits.remove_prefix(1);
    }
    size_t length = 0;
    while (length < digits.size() && digits[length] >= '0' && digits[length] <= '9') {
        ++length;
    }
    if (length == 0 || (length < digits.size() && !IsBlank(digits[length]))) {
        return { -1, notANumber };
    }
    // More digits than any index has: out of range, without reading them into a number.
    int64_t magnitude = 0;
    if (length > 6 || std::from_chars(digits.data(), digits.data() + length, magnitude).ec != std::errc()) {
        magnitude = int64_t { 1 } << 40;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < -1 || value > kMaxLastConferenceIndex) {
        return { -1, "line 11 should hold the number of conferences less one, from -1 to 32767." };
    }
    return { static_cast<int32_t>(value), {} };
}

/// ReadControlFile; gives the packet id line of the file read, none when there was no file.
std::optional<std::string> TakeControlFile(Program& program);

} // namespace

ControlFileContents ParseControlFile(std::string_view bytes)
{
    ControlFileContents result;
    PacketInfoTexts& info = result.info;
    LineReader lines(bytes);

    for (PacketInfoTexts::Entry e :
         { PacketInfoTexts::bbs_name, PacketInfoTexts::location, PacketInfoTexts::data_number,
           PacketInfoTexts::sysop_name, PacketInfoTexts::packet_id, PacketInfoTexts::creation,
           PacketInfoTexts::user_name }) {
        std::string line = lines.text(kLongLine);
        info[e] = line.substr(0, kTextWidth);
        if (e == PacketInfoTexts::packet_id) {
            result.packetIdLine = std::move(line);
        } else if (e == PacketInfoTexts::user_name) {
            result.userName = line.substr(0, kUserNameWidth);
        }
    }
    lines.next(); // lines 8 and 9 are not kept
    lines.next();
    info[PacketInfoTexts::messages] = lines.text(kTextWidth);

    NumberRead number = ReadLastConferenceIndex(lines);
    result.damage = std::move(number.damage);
    const int32_t named = number.value + 1; // conferences the file names

    ConferenceTables& tables = result.conferences;
    for (int32_t i = 0; i < named; ++i) {
        std::optional<std::string_view> numberLine = lines.next();
        std::optional<std::string_view> nameLine = numberLine ? lines.next() : std::nullopt;
        if (!nameLine) {
            result.damage = "it names " + std::to_string(named) + " conferences but holds only " +
                            std::to_string(tables.numbers.size()) + ".";
            break;
        }
        std::string numberText = TrimRight(numberLine->substr(0, kLongLine));
        tables.names.push_back(TrimRight(nameLine->substr(0, kLongLine)) + " - " + numberText);
        tables.numbers.push_back(std::move(numberText));
    }
    if (result.damage.empty()) {
        result.screens.welcome = ScreenName(lines.next());
        result.screens.news = ScreenName(lines.next());
        result.screens.goodbye = ScreenName(lines.next());
    }
    result.lastConferenceIndex = static_cast<int32_t>(tables.numbers.size()) - 1;
    info[PacketInfoTexts::conferences] = std::to_string(result.lastConferenceIndex);
    return result;
}

namespace {

std::optional<std::string> TakeControlFile(Program& program)
{
    const std::optional<fs::path> file = FindControlFile(program.paths.WorkDir);
    if (!file) {
        return std::nullopt;
    }
    const TextFileBytes read = ReadTextFile(*file, kMaxControlFileBytes);
    if (!read.refusal.empty()) {
        program.ports.prompter.tell(read.refusal + " The packet's fields and conferences stay as they were.");
        return std::nullopt;
    }
    ControlFileContents contents = ParseControlFile(read.bytes);
    program.settings.PacketInfo = std::move(contents.info);
    program.run.UserName = std::move(contents.userName);
    program.run.LastConferenceIndex = contents.lastConferenceIndex;
    program.conferences = std::move(contents.conferences);
    program.screens = std::move(contents.screens);
    if (!contents.damage.empty()) {
        program.ports.prompter.tell(std::string(kDamagedControlFile) + contents.damage);
    }
    return std::move(contents.packetIdLine);
}

} // namespace

void ReadControlFile(Program& program)
{
    TakeControlFile(program);
}

void ReadScreenNames(Program& program)
{
    program.screens = {};
    if (const std::optional<fs::path> file = FindControlFile(program.paths.WorkDir)) {
        const TextFileBytes read = ReadTextFile(*file, kMaxControlFileBytes);
        if (read.refusal.empty()) {
            program.screens = ParseControlFile(read.bytes).screens;
        }
    }
}

void ReadPacketControl(Program& program)
{
    const std::optional<std::string> packetIdLine = TakeControlFile(program);
    if (program.settings.PacketInfo[PacketInfoTexts::bbs_name].empty()) {
        return;
    }
    // The id is read from the whole line once; without a control file in this run, the packet id
    // kept in PacketInfo gives it (CurrentBbsId).
    program.run.BoardId =
        ReadBbsId(packetIdLine ? std::string_view(*packetIdLine)
                               : std::string_view(program.settings.PacketInfo[PacketInfoTexts::packet_id]));
    LoadCurrentDatabase(program);
    program.run.SoundConference = program.run.CurrentConference;
    SelectCurrentDatabase(program);
}

void ShowPacketInfo(Program& program)
{
    PlaySoundFile(program, kPacketInfoSound);
    PacketInfoModel box;
    program.ports.dialogs.run(program, box);
}

} // namespace iw
