/*
 * Finds a packet's control file by passing its name to FindPacketFile.
 */
#include "store/PacketFiles.h"

#include "platform/Files.h"

namespace iw {

std::optional<std::filesystem::path> FindControlFile(const std::filesystem::path& dir)
{
    return FindPacketFile(dir, kControlFileName);
}

} // namespace iw
