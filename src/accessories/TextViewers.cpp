/*
 * Finds a packet's text screen in the work directory and puts it into the message area. The menu
 * commands at the end pick a file through the two FindScreenFile overloads, then pass it to
 * ShowTextFile or tell the user there is none. ShowTextFile gathers the text within its limits
 * while it scans for colour codes, leaves the resulting flags in program.run, and only then sets
 * the text and paints.
 */
#include "accessories/TextViewers.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "store/PacketFiles.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWelcomeMask = "welcome.*";
constexpr std::string_view kNewFilesMask = "newfiles.*";
constexpr std::string_view kGoodbyeMask = "goodbye.*";

/// A regular file itself, not a link: what a packet leaves in WORK is outside input.
bool IsRegularFile(const fs::path& path)
{
    // symlink_status looks at the entry itself and does not follow a link. The error code overload
    // does not throw on a failed lookup; the status then is not that of a regular file, so the
    // answer is false.
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

/// Shows `file`, or tells `missing` when it is empty.
void ShowScreen(Program& program, const fs::path& file, std::string_view missing)
{
    if (file.empty()) {
        program.ports.prompter.tell(missing);
        return;
    }
    ShowTextFile(program, file);
}

} // namespace

void ShowTextFile(Program& program, const fs::path& file)
{
    // Joining with an absolute path yields that path alone, so a bare name and a full path both
    // work here.
    TextFileReader reader(fs::path(program.paths.WorkDir) / file);
    if (!reader.refusal().empty()) {
        program.ports.prompter.tell(reader.refusal());
        return;
    }
    MessageArea& area = program.ports.messageArea;
    area.setShown(false);
    area.setText("");

    // A negative capacity is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    const std::size_t room =
        std::min(static_cast<std::size_t>(std::max(area.capacity(), 0)), kTextFileShownLimit);
    std::string text;
    bool pcbCodes = false;
    bool ansiCodes = false;
    bool first = true;
    for (std::size_t lines = 0; text.size() < room && lines < kTextFileShownLines; ++lines) {
        const std::optional<std::string_view> line = reader.nextLine(kTextFileLineLimit);
        if (!line && !first) {
            break;
        }
        first = false; // a file is read as at least one line
        // An empty file gives no line on the first pass; an empty one stands in, its CR LF is
        // added, and the loop ends below.
        const std::string_view taken = line.value_or(std::string_view());
        if (taken.find("@X") != std::string_view::npos) {
            pcbCodes = true;
        } else if (taken.find("\x1B[") != std::string_view::npos) {
            ansiCodes = true; // as a message's lines are scanned
        }
        text += taken;
        text += "\r\n";
        if (!line) {
            break;
        }
    }
    // The loop checks the size before it adds a line, so the last one can overshoot: with room for
    // 100 and 98 held, a line of 10 makes 110, cut back to 100.
    if (text.size() > room) {
        text.resize(room); // what does not fit is not taken in
    }
    // Both flags are assigned even when false, so those of the text shown before do not linger.
    program.run.HasPcbCodes = pcbCodes;
    program.run.HasAnsiCodes = ansiCodes;
    program.run.ShownUnicode = false;
    MarkOtherColorCodes(program.run, text);
    area.setText(text);
    PaintMessageArea(program);
}

fs::path FindScreenFile(const Program& program, std::string_view mask)
{
    const fs::path work = program.paths.WorkDir;
    for (const std::string& name : FindMatching(work, mask)) {
        if (IsRegularFile(work / name)) {
            return work / name;
        }
    }
    return {};
}

fs::path FindScreenFile(const Program& program, std::string_view named, std::string_view mask)
{
    // A name that is not found, or that belongs to a link or folder, falls through to the mask.
    if (!named.empty()) {
        if (const std::optional<fs::path> file = FindEntry(program.paths.WorkDir, named);
            file && IsRegularFile(*file)) {
            return *file;
        }
    }
    return FindScreenFile(program, mask);
}

void ShowWelcome(Program& program)
{
    const fs::path file = FindScreenFile(program, program.screens.welcome, kWelcomeMask);
    if (!file.empty()) {
        ShowTextFile(program, file);
        return;
    }
    // Without an unpacked packet there is no board to miss a welcome screen from.
    if (FindControlFile(program.paths.WorkDir)) {
        program.ports.prompter.tell(kNoWelcomeFile);
    }
}

void ShowNewFiles(Program& program)
{
    fs::path file = FindScreenFile(program, kNewFilesMask);
    if (file.empty()) {
        file = FindScreenFile(program, program.screens.news, kNewFilesMask);
    }
    ShowScreen(program, file, kNoNewFilesFile);
}

void ShowGoodbye(Program& program)
{
    ShowScreen(program, FindScreenFile(program, program.screens.goodbye, kGoodbyeMask), kNoGoodbyeFile);
}

} // namespace iw
