#pragma once
// The small text files the filters keep in the start-up directory (the twit list, the router's
// rules, the conference groups): lines ended by CR LF, bytes in code page 437, each line read
// with at most 255 characters. Every file is rewritten whole through the safe-write path.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct Program;

/// The most characters of a line that are read from one of these files.
inline constexpr std::size_t kFilterLineLimit = 255;

/// The lines of `bytes`: split at CR LF, LF or CR, each cut to `limit` characters; a line break
/// at the very end starts no further line.
std::vector<std::string> SplitFileLines(std::string_view bytes, std::size_t limit = kFilterLineLimit);

/// Where the file `name` of the start-up directory is: its entry matched without regard to
/// case, or the name in the start-up directory when there is none.
std::filesystem::path StartupFilePath(const Program& program, std::string_view name);

/// The lines of the start-up directory's file `name`; none when there is no such file. A file
/// that is not an ordinary one, or larger than 1 MiB, is not read: the user is told so and
/// there are no lines. Throws FatalFileError when the file cannot be opened or read.
std::optional<std::vector<std::string>> ReadStartupFileLines(Program& program, std::string_view name);

/// Rewrites `path` as one step with `lines`, each ended by CR LF. Throws FatalFileError.
void WriteFileLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

} // namespace iw
