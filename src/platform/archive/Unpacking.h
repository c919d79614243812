#pragma once
// What the unpackers share: the name of the staging folder (a PrivateFolder) a packet is
// unpacked into before it is moved into place, the check of an entry's name, and the limits against bombs.
// Used only inside platform/archive.

#include "platform/PrivateFolder.h"
#include "platform/archive/ExtractArchive.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace iw::unpacking {

inline constexpr std::string_view kStagingPrefix = kUnpackStagingPrefix;
/// The size of one read or write while unpacking.
inline constexpr std::size_t kBlock = 64 * 1024;

/// The system's text for an error number.
std::string ErrorText(int error_number);

/// The plain name of an entry's path, or why it has none. "./X" counts as "X".
struct NameCheck {
    std::optional<SkipReason> reason;
    std::string plain;
};
NameCheck CheckName(std::string_view path);

/// Checks the running total of unpacked bytes; gives the reason when a limit is passed.
std::optional<std::string> LimitPassed(std::uint64_t total, std::uint64_t archive_size,
                                       const std::string& name, const ExtractLimits& limits);

/// The reason for an archive of more than limits.maxFiles entries.
std::string TooManyFiles(const std::string& name, const ExtractLimits& limits);

} // namespace iw::unpacking
