#pragma once
// Unpacking ARJ packets, which libarchive does not read, through the arj program. The headers
// are walked first so that a packet holding links, absolute paths or ".." is refused whole
// before the outside program writes anything.

#include "platform/ProgramRunner.h"
#include "platform/UniqueFd.h"
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/Unpacking.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace iw::unpacking {

inline constexpr std::string_view kArjMissing =
    "This packet is an ARJ archive. Install the arj program (Debian package arj) to open it.";

/// Whether the file open as `fd` begins as an ARJ archive (0x60 0xEA).
bool IsArj(int fd);

/// Unpacks the ARJ archive open as `archive_fd` through the arj program, started by `runner`
/// in `staging`; the files land in a folder of the staging folder, left open as `out_fd`, and
/// their names are appended to `staged`. False, with result.reason set, on any refusal or
/// failure.
bool ExtractWithArj(int archive_fd, const std::filesystem::path& archive, std::uint64_t archive_size,
                    const std::string& archive_name, const PrivateFolder& staging, ProgramRunner& runner,
                    const ExtractLimits& limits, std::vector<std::string>& staged, UniqueFd& out_fd,
                    ExtractResult& result);

} // namespace iw::unpacking
