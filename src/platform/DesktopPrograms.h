#pragma once
// Finding the desktop's own programs the freedesktop way: the desktop entries (.desktop files)
// of the data directories, their Categories, and the programs on PATH. Nothing here starts a
// program; it gives the argument vector to start.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// The keys of a desktop entry's [Desktop Entry] group that choosing a program needs.
struct DesktopEntry {
    std::string name;
    std::string exec;
    std::string tryExec;
    std::vector<std::string> categories;
    bool terminal = false;
    /// NoDisplay or Hidden: the entry is not meant to be offered.
    bool hidden = false;
};

/// Reads the [Desktop Entry] group of a desktop entry's text (other groups, comments and
/// localised keys are skipped). No value when the text has no Exec of an Application.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

/// The argument vector of an Exec value with `files` for its file field code: the value split
/// as the desktop entry rules quote it, %f %F %u %U replaced by the files (none when there are
/// none), %% by a percent sign, the other field codes dropped.
std::vector<std::string> ExecArguments(std::string_view exec, const std::vector<std::string>& files);

/// Where programs and desktop entries are found: PATH, the data directories, and the
/// variables that name the user's editor.
struct DesktopSearch {
    std::vector<std::filesystem::path> path;
    /// Each directory holds applications/*.desktop: XDG_DATA_HOME first, then XDG_DATA_DIRS.
    std::vector<std::filesystem::path> dataDirs;
    std::string visual;
    std::string editor;

    /// From this process's environment, with the freedesktop defaults where a variable is unset.
    static DesktopSearch FromEnvironment();
    /// The program file of `name` (a plain name searched on PATH, or a path), when it exists and
    /// may be run.
    std::optional<std::filesystem::path> findProgram(std::string_view name) const;
    /// The desktop entries of every data directory, each name once (the first directory's wins),
    /// without hidden entries and entries whose program is not installed.
    std::vector<DesktopEntry> installedEntries() const;
};

} // namespace iw
