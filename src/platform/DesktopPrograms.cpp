/*
 * Finds the programs the desktop offers by reading its entry files and checking that each named
 * program can be run. FromEnvironment collects the directories to look in; installedEntries then
 * walks the data directories in that order and passes each file's text to ParseDesktopEntry.
 * ExecArguments splits the Exec value into words, the first of which findProgram looks up unless
 * TryExec names the program. Directory order carries meaning throughout: an earlier directory wins
 * both for entries and for programs.
 */
#include "platform/DesktopPrograms.h"

#include "platform/TextFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

namespace iw {
namespace fs = std::filesystem;

namespace {

// The result is a view into the caller's text, which must outlive it. A carriage return is dropped
// at the end alone, so files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Empty items are skipped, so the closing separator of "Office;Viewer;" adds nothing and the
// result has two items.
std::vector<std::string> SplitList(std::string_view value, char separator)
{
    std::vector<std::string> items;
    while (!value.empty()) {
        const size_t end = value.find(separator);
        const std::string_view item = value.substr(0, end);
        if (!item.empty()) {
            items.emplace_back(item);
        }
        if (end == std::string_view::npos) {
            break;
        }
        value.remove_prefix(end + 1);
    }
    return items;
}

std::vector<fs::path> PathList(const char* value, std::string_view fallback)
{
    const std::string_view text = value != nullptr && *value != '\0' ? std::string_view(value) : fallback;
    std::vector<fs::path> dirs;
    for (const std::string& item : SplitList(text, ':')) {
        dirs.emplace_back(item);
    }
    return dirs;
}

bool Runnable(const fs::path& file)
{
    std::error_code ec;
    // A directory can pass the X_OK test as well, so the file type is checked first.
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

} // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text)
{
    DesktopEntry entry;
    bool inGroup = false;
    bool application = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A later group such as [Desktop Action new] switches this off again, so its own Exec
            // cannot replace the main one.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        // Splitting at the first equals sign keeps later ones in the value: "Exec=env A=1 prog"
        // gives "env A=1 prog".
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key == "Type") {
            application = value == "Application";
        } else if (key == "Name") {
            entry.name = value;
        } else if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "Categories") {
            entry.categories = SplitList(value, ';');
        } else if (key == "Terminal") {
            entry.terminal = value == "true";
        } else if ((key == "NoDisplay" || key == "Hidden") && value == "true") {
            // Two keys share this flag, so it is set here but not cleared: NoDisplay=false after
            // Hidden=true must not show the entry again.
            entry.hidden = true;
        }
    }
    if (!application || entry.exec.empty()) {
        return std::nullopt;
    }
    return entry;
}

std::vector<std::string> ExecArguments(std::string_view exec, const std::vector<std::string>& files)
{
    // Words first (quotes: "..." with \" \\ \` \$ escapes), then the field codes in each word.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Quotes continue the current word, so a"b c"d becomes the one word ab cd. An unclosed
        // quote runs to the end of the value.
        if (c == '"') {
            inWord = true;
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size()) {
                    ++i;
                }
                word += exec[i];
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }

    std::vector<std::string> arguments;
    for (const std::string& w : words) {
        // The file list is inserted only where the code stands as a whole word. Each file becomes
        // its own argument, so blanks in a file name need no quoting.
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            arguments.insert(arguments.end(), files.begin(), files.end());
            continue;
        }
        std::string out;
        for (size_t i = 0; i < w.size(); ++i) {
            if (w[i] == '%' && i + 1 < w.size()) {
                // Stepping onto the code letter consumes both characters: "100%%" gives "100%",
                // while "%i" gives nothing. A lone percent sign at the end of a word is kept.
                if (w[++i] == '%') {
                    out += '%';
                }
                continue;
            }
            out += w[i];
        }
        if (!out.empty()) {
            arguments.push_back(std::move(out));
        }
    }
    return arguments;
}

DesktopSearch DesktopSearch::FromEnvironment()
{
    DesktopSearch search;
    search.path = PathList(std::getenv("PATH"), "/usr/local/bin:/usr/bin:/bin");
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0') {
        search.dataDirs.emplace_back(dataHome);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        search.dataDirs.push_back(fs::path(home) / ".local/share");
    }
    for (fs::path& dir : PathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
        search.dataDirs.push_back(std::move(dir));
    }
    if (const char* visual = std::getenv("VISUAL")) {
        search.visual = visual;
    }
    if (const char* editor = std::getenv("EDITOR")) {
        search.editor = editor;
    }
    return search;
}

std::optional<fs::path> DesktopSearch::findProgram(std::string_view name) const
{
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string_view::npos) {
        return Runnable(fs::path(name)) ? std::optional<fs::path>(fs::path(name)) : std::nullopt;
    }
    for (const fs::path& dir : path) {
        if (const fs::path file = dir / name; Runnable(file)) {
            return file;
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> DesktopSearch::installedEntries() const
{
    std::vector<DesktopEntry> entries;
    std::set<std::string> seen;
    for (const fs::path& dir : dataDirs) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(dir / "applications", ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".desktop") {
                files.push_back(it->path());
            }
        }
        // Directory order is unspecified; sorting makes the result independent of it.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // The file name is claimed before the entry is read, so a hidden entry in the user's
            // directory also masks the system entry of the same file name.
            if (!seen.insert(file.filename().string()).second) {
                continue;
            }
            std::optional<DesktopEntry> entry;
            try {
                const TextFileBytes read = ReadTextFile(file, 1 << 20);
                if (read.refusal.empty()) {
                    entry = ParseDesktopEntry(read.bytes);
                }
            } catch (const std::exception&) {
                continue; // an entry that cannot be read offers nothing
            }
            if (!entry || entry->hidden) {
                continue;
            }
            const std::vector<std::string> args = ExecArguments(entry->exec, {});
            // The conditional yields a temporary string, kept alive by this reference to the end
            // of the loop body. When it is empty, findProgram finds nothing and the entry is left
            // out.
            const std::string& program =
                entry->tryExec.empty() ? (args.empty() ? "" : args.front()) : entry->tryExec;
            if (findProgram(program)) {
                entries.push_back(std::move(*entry));
            }
        }
    }
    return entries;
}

} // namespace iw
