#pragma once
// The files an unpacked packet leaves in the WORK directory, by their QWK names, and the one
// rule by which the program and inkwagon-tool find them: the name in upper case exactly, else
// another spelling of it (FindPacketFile). A packet holding both CONTROL.DAT and control.dat is
// read the same way everywhere.

#include <filesystem>
#include <optional>
#include <string_view>

namespace iw {

inline constexpr std::string_view kControlFileName = "CONTROL.DAT";
inline constexpr std::string_view kMessagesFileName = "MESSAGES.DAT";

/// The control file of the packet unpacked in `dir`; none when there is no such regular file.
std::optional<std::filesystem::path> FindControlFile(const std::filesystem::path& dir);

} // namespace iw
