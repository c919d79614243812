#pragma once
// The program's own help pages (HTML), which the help box's "Help!" button opens. They are
// installed beside the program's other data; a program run from its build tree finds them in
// the source tree instead.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace iw {

/// The file name of the pages' start page.
inline constexpr const char* kHelpIndexName = "index.html";

/// The directories searched for the help pages, in order: `helpDir` (the installed pages;
/// skipped when empty), then `sourceDir` (skipped when empty or the same as `helpDir`).
std::vector<std::filesystem::path> HelpDirCandidates(const std::filesystem::path& helpDir,
                                                     const std::filesystem::path& sourceDir);

/// The first index page that exists among the candidates; no value when there is none.
std::optional<std::filesystem::path> FindHelpIndex(const std::filesystem::path& helpDir,
                                                   const std::filesystem::path& sourceDir);

/// The message shown when no index page was found: what is missing and where it was looked for.
std::string HelpPagesMissingText(const std::vector<std::filesystem::path>& searched);

/// The directory of the help pages in the source tree (for a program run from its build tree).
std::filesystem::path SourceHelpDir();

} // namespace iw
