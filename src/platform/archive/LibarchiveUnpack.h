#pragma once
// Unpacking the archives libarchive reads (ZIP, LHA, RAR, 7z, CAB, tar, cpio and their
// compressed forms) into a staging folder. Used by ExtractArchive.

#include "platform/archive/ExtractArchive.h"
#include "platform/archive/Unpacking.h"

#include <cstdint>
#include <string>
#include <vector>

namespace iw::unpacking {

/// Unpacks the top-level regular files of the archive open as `archive_fd` into `staging`,
/// appending their names to `staged` and the entries passed over to result.skipped. False,
/// with result.reason set, when the archive is not one libarchive reads, is damaged, or passes
/// a limit. The files are written, not synced; `watcher`, when given, sees the bytes it asks for.
bool ExtractWithLibarchive(int archive_fd, std::uint64_t archive_size, const std::string& archive_name,
                           const PrivateFolder& staging, const ExtractLimits& limits,
                           std::vector<std::string>& staged, ExtractResult& result, UnpackWatcher* watcher);

} // namespace iw::unpacking
