// Not yet built: the packet manager and unpacking. These keep the start-up
// sequence whole until their real files replace this one.
#include "startup/PacketManager.h"

namespace iw {

std::optional<std::filesystem::path> RunPacketManager(Program&) { return std::nullopt; }
bool RunUnarchiver(Program&, const std::filesystem::path&) { return false; }

} // namespace iw
