/*
 * Reads and writes the line files of the start-up directory for the other filters. Reading finds
 * the entry, loads it within a size limit and splits it; writing joins the lines and replaces the
 * whole file.
 */
#include "filters/FilterFiles.h"

#include "platform/Files.h"
#include "platform/TextFileReader.h"
#include "program/Program.h"
#include "writer/Taglines.h"

namespace iw {

namespace {

constexpr uint64_t kFilterFileByteLimit = uint64_t { 1 } << 20;

} // namespace

std::vector<std::string> SplitFileLines(std::string_view bytes, std::size_t limit)
{
    return SplitTaglineLines(bytes, limit); // the same line ends as the tagline file's
}

std::filesystem::path StartupFilePath(const Program& program, std::string_view name)
{
    const std::filesystem::path dir = program.startupDir();
    // Using the existing entry's spelling makes a rewrite replace that file, not add a second one
    // that differs only in case.
    return FindEntry(dir, name).value_or(dir / std::string(name));
}

// A missing file gives none silently and a refused one after a message; callers cannot tell them
// apart.
std::optional<std::vector<std::string>> ReadStartupFileLines(Program& program, std::string_view name)
{
    const std::optional<std::filesystem::path> file = FindEntry(program.startupDir(), name);
    if (!file) {
        return std::nullopt;
    }
    const TextFileBytes read = ReadTextFile(*file, kFilterFileByteLimit);
    if (!read.refusal.empty()) {
        program.ports.prompter.tell(read.refusal);
        return std::nullopt;
    }
    return SplitFileLines(read.bytes);
}

void WriteFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines) {
        bytes.append(line).append("\r\n");
    }
    WriteFileAtomically(path, bytes);
}

} // namespace iw
