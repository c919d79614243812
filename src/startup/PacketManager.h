#pragma once
// The packet manager: choosing a waiting packet, and unpacking it into the WORK directory.

#include <filesystem>
#include <optional>

namespace iw {

struct Program;

/// Opens the packet manager on the QWK directory; gives the chosen packet, if any.
std::optional<std::filesystem::path> RunPacketManager(Program& program);

/// Unpacks `packet` into the WORK directory with the unarchiver; false when it failed (the
/// user has been told why).
bool RunUnarchiver(Program& program, const std::filesystem::path& packet);

} // namespace iw
