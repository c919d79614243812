/*
 * Searches the candidate directories in order for the help start page, and words the message that
 * names them when none holds it.
 */
#include "shell/HelpPages.h"

#include <system_error>

namespace iw {

std::vector<std::filesystem::path> HelpDirCandidates(const std::filesystem::path& helpDir,
                                                     const std::filesystem::path& sourceDir)
{
    std::vector<std::filesystem::path> dirs;
    if (!helpDir.empty()) {
        dirs.push_back(helpDir);
    }
    // Paths compare by their text, so /a/help and /a/./help count as two directories and both are
    // searched.
    if (!sourceDir.empty() && sourceDir != helpDir) {
        dirs.push_back(sourceDir);
    }
    return dirs;
}

std::optional<std::filesystem::path> FindHelpIndex(const std::filesystem::path& helpDir,
                                                   const std::filesystem::path& sourceDir)
{
    for (const auto& dir : HelpDirCandidates(helpDir, sourceDir)) {
        std::filesystem::path index = dir / kHelpIndexName;
        std::error_code ec;
        // With ec passed, a missing or unreadable path gives false instead of throwing, so the
        // search goes on to the next directory.
        if (std::filesystem::is_regular_file(index, ec)) {
            return index;
        }
    }
    return std::nullopt;
}

std::string HelpPagesMissingText(const std::vector<std::filesystem::path>& searched)
{
    std::string text = "The help pages are not installed.";
    if (searched.empty()) {
        return text;
    }
    text += "\r\nThey were looked for in:";
    for (const auto& dir : searched) {
        text += "\r\n";
        text += dir.string();
    }
    return text;
}

std::filesystem::path SourceHelpDir()
{
    return IW_SOURCE_HELP_DIR;
}

} // namespace iw
