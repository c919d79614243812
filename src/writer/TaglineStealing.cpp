#include "writer/TaglineStealing.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "writer/MessageBytes.h"
#include "writer/Taglines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace iw {

namespace {

/// The tagline markers, in the order they are tried.
constexpr std::array<char, 3> kMarkers { '\xFE', '*', ':' };

/// The first marker of `line` at or after `from`, trying each marker in turn over the whole
/// rest of the line; npos when there is none.
size_t FindMarker(std::string_view line, size_t from)
{
    for (const char marker : kMarkers) {
        if (const size_t at = line.find(marker, from); at != std::string_view::npos) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

/// Runs the dialog over `text`; the text as it left it, or none on Cancel.
std::optional<std::string> AskAboutSteal(Program& program, std::string text)
{
    StealTagModel model(program, std::move(text));
    program.ports.dialogs.run(program, model);
    if (!model.accepted()) {
        return std::nullopt;
    }
    return model.text;
}

} // namespace

std::string FindStolenTagline(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    bool passedOrigin = false;
    for (size_t i = lines.size(); i-- > 1;) { // the first line is never looked at
        const std::string_view line = lines[i];
        const size_t first = FindMarker(line, 0);
        if (first == std::string_view::npos) {
            continue;
        }
        if (!passedOrigin) {
            passedOrigin = true; // the board's origin or network line
            continue;
        }
        const size_t second = FindMarker(line, first + 1);
        if (second == std::string_view::npos || second + 2 > line.size()) {
            return {};
        }
        return std::string(line.substr(second + 2, kStolenTextLimit));
    }
    return {};
}

void StealTagline(Program& program)
{
    if (program.settings.StopStealing) {
        return;
    }
    std::string text = FindStolenTagline(program.ports.messageArea.text());
    if (text.empty()) {
        return;
    }
    if (!program.settings.StopAsking) {
        std::optional<std::string> edited = AskAboutSteal(program, std::move(text));
        if (!edited) {
            return;
        }
        text = std::move(*edited);
    }
    if (text.empty()) {
        program.ports.prompter.tell(kNothingToSteal);
        return;
    }
    TakeStolenTagline(program, text);
}

void StealMarkedText(Program& program)
{
    const MessageArea& area = program.ports.messageArea;
    const auto [from, to] = area.selection();
    std::string text = area.textRange(from, to).substr(0, kStolenTextLimit);
    if (text.empty()) {
        program.ports.prompter.tell(kNothingMarkedToSteal);
        return;
    }
    std::optional<std::string> edited = AskAboutSteal(program, std::move(text));
    if (!edited) {
        return;
    }
    if (edited->empty()) {
        program.settings.Tagline.clear();
        return;
    }
    TakeStolenTagline(program, *edited);
}

void TakeStolenTagline(Program& program, const std::string& text)
{
    if (const std::string_view reason = UnsendableBytesReason(text); !reason.empty()) {
        program.ports.prompter.tell("The text holds " + std::string(reason) +
                                    ". It cannot be a tagline, so the tagline stays as it was.");
        return;
    }
    program.settings.Tagline = text;
    // The file's own bytes are kept and the line added after them, so that no line of it (a
    // longer one than a read takes, say) is cut by the rewrite.
    std::string bytes;
    if (const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), kTaglineFileName)) {
        TextFileBytes read = ReadTextFile(*file);
        if (!read.refusal.empty()) {
            program.ports.prompter.tell(read.refusal + " iw.tag is left as it is.");
            return;
        }
        const std::vector<std::string> lines = SplitTaglineLines(read.bytes, read.bytes.size());
        if (std::find(lines.begin(), lines.end(), text) != lines.end()) {
            return; // taken already
        }
        bytes = std::move(read.bytes);
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') {
            bytes += "\r\n";
        }
    } else {
        for (const std::string_view line : kDefaultTaglines) {
            bytes.append(line).append("\r\n");
        }
    }
    bytes.append(text).append("\r\n");
    WriteFileAtomically(TaglineFilePath(program), bytes);
}

StealTagModel::StealTagModel(Program& program, std::string stolen)
    : text(std::move(stolen)), stopStealing(program.settings.StopStealing),
      stopAsking(program.settings.StopAsking), program_(program)
{}

void StealTagModel::ok()
{
    text.resize(std::min(text.size(), kStealDialogLimit));
    program_.settings.StopStealing = stopStealing;
    program_.settings.StopAsking = stopAsking;
    accepted_ = true;
}

} // namespace iw
