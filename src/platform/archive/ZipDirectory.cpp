#include "platform/archive/ZipDirectory.h"

#include "platform/ByteFields.h"
#include "platform/archive/Unpacking.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace iw::unpacking {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;   // "PK\3\4"
constexpr std::uint32_t kCentralSignature = 0x02014b50; // "PK\1\2"
constexpr std::uint32_t kEndSignature = 0x06054b50;     // "PK\5\6"
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kZip64LocatorSize = 20;
// libarchive looks for the end record in the last 16 KiB of the file and reads the archive
// through its directory only when it is found there; so does this reader, so that both read the
// same archives the same way.
constexpr std::uint64_t kEndSearch = 16 * 1024;
// A larger directory is left to libarchive: a packet's files fit in far less.
constexpr std::uint64_t kMaxDirectoryBytes = std::uint64_t { 8 } << 20;

constexpr std::uint16_t kMethodDeflate = 8;
// General purpose flags this reader knows: 1 and 2 the deflate options, 3 the data descriptor,
// 11 names in UTF-8. Any other (encryption, patched data, ...) leaves the member to libarchive.
constexpr std::uint16_t kFlagDescriptor = 1u << 3;
constexpr std::uint16_t kKnownFlags = (1u << 1) | (1u << 2) | kFlagDescriptor | (1u << 11);
constexpr std::uint32_t kMissing32 = 0xFFFFFFFF; // a field whose value lies in a ZIP64 extra
constexpr std::uint16_t kMissing16 = 0xFFFF;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kAesExtra = 0x9901;
constexpr unsigned kHostMsDos = 0;
constexpr unsigned kHostUnix = 3;
constexpr std::uint32_t kMsDosFolder = 0x10;

// One entry of the central directory, as far as this reader uses it.
struct CentralEntry {
    std::string name;
    std::uint64_t localOffset = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint16_t flags = 0;
    bool usable = false; ///< a deflated regular file with a plain name and plain fields
};

// True when the extra fields `extra` are well formed and hold neither ZIP64 sizes nor AES.
bool PlainExtras(std::string_view extra)
{
    while (!extra.empty()) {
        if (extra.size() < 4) {
            return false;
        }
        const std::uint16_t tag = ReadU16(extra, 0);
        const std::size_t length = ReadU16(extra, 2);
        if (extra.size() - 4 < length || tag == kZip64Extra || tag == kAesExtra) {
            return false;
        }
        extra.remove_prefix(4 + length);
    }
    return true;
}

// A name the unpack would write as it stands: printable ASCII (the same in every character set
// and in UTF-8), no folder separator, and no name CheckName refuses or changes.
bool PlainName(std::string_view name)
{
    if (name.empty() || name.size() > 255) {
        return false;
    }
    for (const char c : name) {
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\') {
            return false;
        }
    }
    const NameCheck check = CheckName(name);
    return !check.reason && check.plain == name;
}

// Whether the entry is a regular file, as libarchive tells from its host and attributes.
bool RegularFile(unsigned host, std::uint32_t attributes)
{
    if (host == kHostUnix) {
        const std::uint32_t type = (attributes >> 16) & S_IFMT;
        return type == 0 || type == S_IFREG;
    }
    if (host == kHostMsDos) {
        return (attributes & kMsDosFolder) == 0;
    }
    return true;
}

// The entries of the central directory `bytes` holding `count` of them; none when it does not
// hold exactly that.
std::optional<std::vector<CentralEntry>> ReadCentralDirectory(std::string_view bytes, std::size_t count)
{
    std::vector<CentralEntry> entries;
    entries.reserve(count);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes.size() - at < kCentralSize || ReadU32(bytes, at) != kCentralSignature) {
            return std::nullopt;
        }
        const std::string_view header = bytes.substr(at, kCentralSize);
        const std::size_t nameLength = ReadU16(header, 28);
        const std::size_t extraLength = ReadU16(header, 30);
        const std::size_t commentLength = ReadU16(header, 32);
        if (bytes.size() - at - kCentralSize < nameLength + extraLength + commentLength) {
            return std::nullopt;
        }
        CentralEntry entry;
        entry.name = std::string(bytes.substr(at + kCentralSize, nameLength));
        entry.flags = ReadU16(header, 8);
        entry.crc = ReadU32(header, 16);
        entry.compressedSize = ReadU32(header, 20);
        entry.size = ReadU32(header, 24);
        entry.localOffset = ReadU32(header, 42);
        const unsigned host = static_cast<unsigned char>(header[5]);
        entry.usable = ReadU16(header, 10) == kMethodDeflate && (entry.flags & ~kKnownFlags) == 0 &&
                       ReadU16(header, 34) == 0 && entry.compressedSize != kMissing32 &&
                       entry.size != kMissing32 && entry.localOffset != kMissing32 &&
                       RegularFile(host, ReadU32(header, 38)) && PlainName(entry.name) &&
                       PlainExtras(bytes.substr(at + kCentralSize + nameLength, extraLength));
        entries.push_back(std::move(entry));
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    if (at != bytes.size()) {
        return std::nullopt;
    }
    return entries;
}

// A field of a local header agrees with the directory when it repeats it, or is zero (a value
// the writer gave in the directory only).
bool Agrees(std::uint32_t local, std::uint32_t central)
{
    return local == central || local == 0;
}

// The member `entry` as its local header places it, its compressed bytes (and its data
// descriptor) ending at or before `limit`; none when the header does not repeat the directory.
std::optional<DeflatedMember> ReadLocalHeader(const ReadAt& read, const CentralEntry& entry,
                                              std::uint64_t limit, std::string& buffer)
{
    if (limit - entry.localOffset < kLocalSize || !read(entry.localOffset, kLocalSize, buffer)) {
        return std::nullopt;
    }
    const std::string header = buffer;
    const std::size_t nameLength = ReadU16(header, 26);
    const std::size_t extraLength = ReadU16(header, 28);
    if (ReadU32(header, 0) != kLocalSignature || ReadU16(header, 6) != entry.flags ||
        ReadU16(header, 8) != kMethodDeflate || !Agrees(ReadU32(header, 14), entry.crc) ||
        !Agrees(ReadU32(header, 18), entry.compressedSize) || !Agrees(ReadU32(header, 22), entry.size) ||
        nameLength != entry.name.size()) {
        return std::nullopt;
    }
    DeflatedMember member;
    member.dataOffset = entry.localOffset + kLocalSize + nameLength + extraLength;
    member.compressedSize = entry.compressedSize;
    member.size = entry.size;
    member.crc = entry.crc;
    if (member.dataOffset > limit || limit - member.dataOffset < member.compressedSize ||
        !read(entry.localOffset + kLocalSize, nameLength + extraLength, buffer) ||
        std::string_view(buffer).substr(0, nameLength) != entry.name ||
        !PlainExtras(std::string_view(buffer).substr(nameLength))) {
        return std::nullopt;
    }
    const std::uint64_t end = member.dataOffset + member.compressedSize;
    if ((entry.flags & kFlagDescriptor) != 0) {
        // The descriptor after the data, with or without its signature, must repeat the
        // directory: a member whose descriptor says otherwise is left to libarchive.
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(limit - end, 16));
        if (room < 12 || !read(end, room, buffer)) {
            return std::nullopt;
        }
        const auto repeats = [&](std::size_t at) {
            return buffer.size() - at >= 12 && ReadU32(buffer, at) == entry.crc &&
                   ReadU32(buffer, at + 4) == entry.compressedSize && ReadU32(buffer, at + 8) == entry.size;
        };
        if (!(ReadU32(buffer, 0) == kDescriptorSignature && repeats(4)) && !repeats(0)) {
            return std::nullopt;
        }
    }
    member.name = entry.name;
    return member;
}

} // namespace

std::vector<DeflatedMember> FindDeflatedMembers(const ReadAt& read, std::uint64_t fileSize)
{
    std::vector<DeflatedMember> members;
    std::string buffer;
    const std::uint64_t tailSize = std::min(fileSize, kEndSearch);
    if (tailSize < kEndSize || !read(fileSize - tailSize, static_cast<std::size_t>(tailSize), buffer)) {
        return members;
    }
    const std::string tail = buffer;
    // The last end record, as libarchive takes it; it must end the file with its comment.
    std::size_t at = tail.size() - kEndSize + 1;
    do {
        --at;
    } while (at > 0 && ReadU32(tail, at) != kEndSignature);
    if (ReadU32(tail, at) != kEndSignature) {
        return members;
    }
    const std::uint64_t endOffset = fileSize - tailSize + at;
    const std::string_view end = std::string_view(tail).substr(at, kEndSize);
    const std::size_t count = ReadU16(end, 10);
    const std::uint64_t directorySize = ReadU32(end, 12);
    const std::uint64_t directoryOffset = ReadU32(end, 16);
    if (endOffset + kEndSize + ReadU16(end, 20) != fileSize || ReadU16(end, 4) != 0 || ReadU16(end, 6) != 0 ||
        ReadU16(end, 8) != count || count == kMissing16 || count == 0 || directorySize == kMissing32 ||
        directoryOffset == kMissing32 || directoryOffset + directorySize != endOffset ||
        directorySize > kMaxDirectoryBytes ||
        (at >= kZip64LocatorSize && ReadU32(tail, at - kZip64LocatorSize) == kZip64LocatorSignature)) {
        return members;
    }
    if (!read(directoryOffset, static_cast<std::size_t>(directorySize), buffer)) {
        return members;
    }
    std::optional<std::vector<CentralEntry>> entries = ReadCentralDirectory(buffer, count);
    if (!entries) {
        return members;
    }
    // In the order of the file; two entries of one local header, or of one name, are no plain
    // archive's.
    std::sort(entries->begin(), entries->end(),
              [](const CentralEntry& a, const CentralEntry& b) { return a.localOffset < b.localOffset; });
    for (std::size_t i = 1; i < entries->size(); ++i) {
        if ((*entries)[i].localOffset == (*entries)[i - 1].localOffset) {
            return members;
        }
    }
    std::vector<const CentralEntry*> byName;
    for (const CentralEntry& entry : *entries) {
        byName.push_back(&entry);
    }
    std::sort(byName.begin(), byName.end(),
              [](const CentralEntry* a, const CentralEntry* b) { return a->name < b->name; });
    std::vector<std::string_view> shared;
    for (std::size_t i = 1; i < byName.size(); ++i) {
        if (byName[i]->name == byName[i - 1]->name) {
            shared.push_back(byName[i]->name);
        }
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const CentralEntry& entry = (*entries)[i];
        if (!entry.usable || std::find(shared.begin(), shared.end(), entry.name) != shared.end()) {
            continue;
        }
        const std::uint64_t limit = i + 1 < entries->size() ? (*entries)[i + 1].localOffset : directoryOffset;
        if (entry.localOffset >= limit) {
            continue;
        }
        if (std::optional<DeflatedMember> member = ReadLocalHeader(read, entry, limit, buffer)) {
            members.push_back(std::move(*member));
        }
    }
    std::sort(members.begin(), members.end(),
              [](const DeflatedMember& a, const DeflatedMember& b) { return a.name < b.name; });
    return members;
}

const DeflatedMember* FindMember(const std::vector<DeflatedMember>& members, std::string_view name)
{
    const auto it = std::lower_bound(members.begin(), members.end(), name,
                                     [](const DeflatedMember& m, std::string_view n) { return m.name < n; });
    return it != members.end() && it->name == name ? &*it : nullptr;
}

} // namespace iw::unpacking
