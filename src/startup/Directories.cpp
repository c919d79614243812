/*
 * Makes the missing working directories and records in the run state what they hold, a snapshot
 * that stays as it is until ScanDirectories runs again.
 */
#include "startup/Directories.h"

#include "platform/Files.h"
#include "program/Program.h"

#include <filesystem>

namespace iw {
namespace fs = std::filesystem;

namespace {

bool HasMatch(const std::string& dir, std::string_view mask)
{
    return !FindMatching(dir, mask).empty();
}

bool HasFile(const std::string& dir, std::string_view name)
{
    std::optional<fs::path> entry = FindEntry(dir, name);
    std::error_code ec;
    // A folder of that name does not count. A failed type check gives false instead of throwing,
    // so the entry then counts as a file.
    return entry && !fs::is_directory(*entry, ec);
}

} // namespace

void CreateDirectories(Program& program)
{
    const Paths& paths = program.paths;
    for (const std::string* dir : { &paths.QwkDir, &paths.RepDir, &paths.WorkDir, &paths.BackupsDir }) {
        CreateDirectoryIfMissing(*dir);
    }
}

void ScanDirectories(Program& program)
{
    const Paths& paths = program.paths;
    RunState& run = program.run;
    // All four flags are overwritten, so a rescan also clears those whose files have gone.
    run.InboxPresent = HasFile(paths.WorkDir, "control.dat");
    run.PacketsWaiting = HasMatch(paths.QwkDir, "*.?w?");
    run.ReplyPacketWaiting = HasMatch(paths.RepDir, "*.re?");
    run.OutboxPresent = HasMatch(paths.WorkDir, "*.msg");
}

} // namespace iw
