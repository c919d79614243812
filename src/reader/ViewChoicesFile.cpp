/*
 * Turns the view's zoom and wrapping into short text and back, and keeps that text on disk between
 * runs. Parsing starts from the defaults and replaces only what a valid line gives. Loading puts
 * the result in program.view, which saving writes out again; loading swallows FatalFileError,
 * while saving lets it reach the caller.
 */
#include "reader/ViewChoicesFile.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"

#include <algorithm>
#include <charconv>

namespace iw {

namespace {

constexpr uint64_t kFileLimit = 4096;

std::string_view TrimLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

ViewChoices ParseViewChoices(std::string_view text)
{
    ViewChoices choices;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = TrimLine(text.substr(0, end));
        // Without the npos case, end + 1 would wrap to 0 and the last line would be read again
        // forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        int number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The number must fill the whole value: "12x", an empty value and one too big for int are
        // all skipped.
        if (error != std::errc() || rest != value.data() + value.size()) {
            continue;
        }
        // An out-of-range number leaves the earlier value; of two valid lines the later wins.
        if (name == "Zoom" && number >= kLeastZoom && number <= kMostZoom) {
            choices.Zoom = number;
        } else if (name == "Wrap" && (number == 0 || number == 1)) {
            choices.WrapLines = number == 1;
        }
    }
    return choices;
}

std::string FormatViewChoices(const ViewChoices& choices)
{
    // Clamped so that ParseViewChoices accepts the written zoom.
    return "Zoom=" + std::to_string(std::clamp(choices.Zoom, kLeastZoom, kMostZoom)) +
           "\r\nWrap=" + (choices.WrapLines ? "1" : "0") + "\r\n";
}

void LoadViewChoices(Program& program)
{
    // Reset first, so that each early way out leaves the defaults.
    program.view = ViewChoices {};
    const std::filesystem::path path = program.startupDir() / kViewChoicesFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return;
    }
    try {
        const TextFileBytes file = ReadTextFile(path, kFileLimit);
        if (file.refusal.empty()) {
            program.view = ParseViewChoices(file.bytes);
        }
    } catch (const FatalFileError&) {
        // An unreadable file of choices gives the defaults.
    }
}

void SaveViewChoices(const Program& program)
{
    WriteFileAtomically(program.startupDir() / kViewChoicesFileName, FormatViewChoices(program.view));
}

} // namespace iw
