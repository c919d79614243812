#pragma once
// The deflated members of a ZIP that can be inflated straight from the archive file: where each
// one's compressed bytes lie, how many there are, the size they inflate to and their CRC-32, as
// the central directory gives them and each member's local header repeats them. Only members
// whose every field is plain and agrees are given; whatever is unusual (ZIP64, encryption,
// another method, a name that is not a plain file name, a type other than a regular file,
// fields that disagree, a data descriptor that does not repeat the directory, members that
// overlap) is left to libarchive, which reads it as before. The headers are read field by
// field. Used only inside platform/archive.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace iw::unpacking {

struct DeflatedMember {
    std::string name;                 ///< exactly as the archive spells it: a plain file name
    std::uint64_t dataOffset = 0;     ///< where its compressed bytes begin in the file
    std::uint64_t compressedSize = 0; ///< how many there are
    std::uint64_t size = 0;           ///< the bytes they must inflate to
    std::uint32_t crc = 0;            ///< the CRC-32 of those bytes
};

/// Reads `length` bytes at `offset` of the archive into `into` (replacing what it held); false
/// when they cannot all be read.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t length, std::string& into)>;

/// The members of the ZIP of `fileSize` bytes that `read` reads which can be inflated straight
/// from the file, sorted by name; none when it is no ZIP, or one read in another way. A name
/// held by two entries of the directory is given for neither. Does not throw but for memory.
std::vector<DeflatedMember> FindDeflatedMembers(const ReadAt& read, std::uint64_t fileSize);

/// The member of `members` (sorted by name) named exactly `name`, or none.
const DeflatedMember* FindMember(const std::vector<DeflatedMember>& members, std::string_view name);

} // namespace iw::unpacking
