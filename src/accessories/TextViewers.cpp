#include "accessories/TextViewers.h"

#include "platform/Files.h"
#include "program/Program.h"
#include "reader/MessageView.h"
#include "writer/Taglines.h"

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
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

/// Shows the first file matching `mask`, or tells `missing` when there is none.
void ShowScreen(Program& program, std::string_view mask, std::string_view missing)
{
    const fs::path file = FindScreenFile(program, mask);
    if (file.empty()) {
        program.ports.prompter.tell(missing);
        return;
    }
    ShowTextFile(program, file);
}

} // namespace

void ShowTextFile(Program& program, const fs::path& file)
{
    MessageArea& area = program.ports.messageArea;
    area.setShown(false);
    area.setText("");

    // Text files split as the user's small files do: CR LF, LF or CR end a line.
    std::vector<std::string> lines =
        SplitTaglineLines(ReadWholeFile(fs::path(program.paths.WorkDir) / file), kTextFileLineLimit);
    if (lines.empty()) {
        lines.emplace_back(); // a file is read as at least one line
    }

    const std::size_t room = static_cast<std::size_t>(std::max(area.capacity(), 0));
    std::string text;
    bool pcbCodes = false;
    for (const std::string& line : lines) {
        pcbCodes = pcbCodes || line.find("@X") != std::string::npos;
        if (text.size() < room) {
            text += line;
            text += "\r\n";
        }
    }
    if (text.size() > room) {
        text.resize(room); // what does not fit is not taken in
    }
    program.run.HasPcbCodes = pcbCodes;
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

void ShowWelcome(Program& program)
{
    const fs::path file = FindScreenFile(program, kWelcomeMask);
    if (!file.empty()) {
        ShowTextFile(program, file);
        return;
    }
    // Without an unpacked packet there is no board to miss a welcome screen from.
    const std::optional<fs::path> control = FindEntry(program.paths.WorkDir, "control.dat");
    if (control && IsRegularFile(*control)) {
        program.ports.prompter.tell(kNoWelcomeFile);
    }
}

void ShowNewFiles(Program& program)
{
    ShowScreen(program, kNewFilesMask, kNoNewFilesFile);
}

void ShowGoodbye(Program& program)
{
    ShowScreen(program, kGoodbyeMask, kNoGoodbyeFile);
}

} // namespace iw
