/*
 * Turns an ARJ archive into plain files by walking its headers, deciding on the entries, and only
 * then letting the arj program write. ScanArj builds the entry list, and ExtractWithArj sorts it
 * into refusals, skips and wanted names, runs arj inside the staging folder and looks up the
 * wanted names in the output. Sizes are held against the limits twice: first as the headers claim
 * them, then as found on disk.
 */
#include "platform/archive/ArjUnpack.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::unpacking {
namespace fs = std::filesystem;

namespace {

// One entry as its headers describe it. The size is the archive's own claim, so it serves for an
// early check and not as the final word.
struct ArjEntry {
    std::string path;
    std::uint8_t flags = 0;
    std::uint8_t type = 0;
    std::uint32_t originalSize = 0;
    bool unixSpecial = false; // an extended header of type 'U': link, device or fifo data
};

constexpr std::uint8_t kArjGarbled = 0x01;
constexpr std::uint8_t kArjVolume = 0x04;
constexpr std::uint8_t kArjBinary = 0, kArjText = 1, kArjMainHeader = 2, kArjDirectory = 3, kArjLabel = 4,
                       kArjChapter = 5;
constexpr size_t kArjMaxHeader = 2600;

// Reads a little-endian number, highest byte first: bytes 34 12 (hex) give 0x12, then 0x1200 |
// 0x34 = 0x1234. The cast matters where char is signed, since 0xEA would otherwise widen to
// 0xFFFFFFEA and overwrite the higher bytes. The caller makes sure that `at + bytes` lies inside
// `b`.
std::uint32_t Le(const std::string& b, size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    }
    return v;
}

// Fills `out` with exactly `n` bytes or fails; a file that ends early counts as a failure, so
// callers may index the result without checking its length. pread leaves the descriptor's own
// offset where it was.
bool ReadAt(int fd, std::uint64_t at, size_t n, std::string& out)
{
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

// With both flags false, `entries` is the whole archive. With either one set the list is partial
// and must not be acted on.
struct ArjScan {
    bool broken = false;
    bool tooMany = false;
    std::vector<ArjEntry> entries;
};

// Walks the ARJ headers (basic header, its CRC, then extended headers) without unpacking.
// The header CRCs are left to the arj program.
ArjScan ScanArj(int fd, std::uint64_t size, size_t max_entries)
{
    ArjScan scan;
    // Assumed broken until the end marker is reached, so every early return below reports damage
    // without setting anything.
    scan.broken = true;
    std::vector<ArjEntry>& entries = scan.entries;
    std::uint64_t at = 0;
    std::string b;
    for (bool main_header = true;; main_header = false) {
        if (!ReadAt(fd, at, 4, b) || static_cast<unsigned char>(b[0]) != 0x60 ||
            static_cast<unsigned char>(b[1]) != 0xEA) {
            return scan;
        }
        const size_t basic = Le(b, 2, 2);
        at += 4;
        if (basic == 0) { // the end of the archive
            // An empty header ends the archive only after the main header; as the very first
            // header it means damage.
            scan.broken = main_header;
            return scan;
        }
        // The size is bounded before the read, so a damaged length cannot ask for a large buffer.
        if (basic > kArjMaxHeader || !ReadAt(fd, at, basic, b)) {
            return scan;
        }
        const size_t first = static_cast<unsigned char>(b[0]);
        // A first part of at least 30 bytes, lying within the header, keeps the fixed offsets read
        // below (up to byte 19) in range. The name starts right after it.
        if (first < 30 || first > basic) {
            return scan;
        }
        ArjEntry e;
        e.flags = static_cast<std::uint8_t>(b[4]);
        e.type = static_cast<std::uint8_t>(b[6]);
        const std::uint32_t compressed = Le(b, 12, 4);
        e.originalSize = Le(b, 16, 4);
        const size_t name_end = b.find('\0', first);
        if (name_end == std::string::npos) {
            return scan;
        }
        e.path = b.substr(first, name_end - first);
        at += basic + 4; // and the header's CRC
        // Each extended header is a 2-byte size, that many bytes and a 4-byte CRC; size zero ends
        // the chain. For a size of 10, `at` moves 2 and then 14 bytes. Only the first byte, the
        // type, is looked at.
        for (;;) {
            if (!ReadAt(fd, at, 2, b)) {
                return scan;
            }
            const size_t extended = Le(b, 0, 2);
            at += 2;
            if (extended == 0) {
                break;
            }
            if (!ReadAt(fd, at, 1, b)) {
                return scan;
            }
            e.unixSpecial = e.unixSpecial || b[0] == 'U';
            at += extended + 4;
        }
        if (main_header) {
            if (e.type != kArjMainHeader) {
                return scan;
            }
            continue;
        }
        // The packed data is stepped over, not read. This is done for entries only: the main
        // header continues above, with no data after it.
        at += compressed;
        if (at > size) {
            return scan;
        }
        // Tested before adding, so exactly `max_entries` entries still pass. Directories and
        // labels count too. Clearing `broken` lets the caller name the limit instead of damage.
        if (entries.size() == max_entries) {
            scan.broken = false;
            scan.tooMany = true;
            return scan;
        }
        entries.push_back(std::move(e));
    }
}

} // namespace

// The steps depend on their order: scan, decide, run arj, then verify. When this returns false,
// `staged` and `result.skipped` may already hold names from before the failure, so callers must go
// by the return value.
bool ExtractWithArj(int archive_fd, const fs::path& archive, std::uint64_t archive_size,
                    const std::string& archive_name, const PrivateFolder& staging, ProgramRunner& runner,
                    const ExtractLimits& limits, std::vector<std::string>& staged, UniqueFd& out_fd,
                    ExtractResult& result)
{
    const ArjScan scan = ScanArj(archive_fd, archive_size, limits.maxFiles);
    if (scan.broken) {
        result.reason = archive_name + " is damaged and could not be unpacked.";
        return false;
    }
    if (scan.tooMany) {
        result.reason = TooManyFiles(archive_name, limits);
        return false;
    }
    // Decide on every entry first: the arj program writes all it is given.
    std::uint64_t claimed = 0;
    bool garbled = false;
    std::vector<std::string> wanted; // top-level files, in archive order
    for (const ArjEntry& e : scan.entries) {
        if (e.type == kArjDirectory || e.type == kArjLabel || e.type == kArjChapter) {
            continue;
        }
        NameCheck name = CheckName(e.path);
        // Types other than binary and text are refused here, directories, labels and chapters
        // having been passed over above. A name with some milder reason is not hostile and is only
        // skipped further down.
        const bool hostile = e.unixSpecial || (e.type != kArjBinary && e.type != kArjText) ||
                             (name.reason && IsRefusal(*name.reason)) || name.reason == SkipReason::bad_name;
        if (hostile) {
            result.reason =
                archive_name +
                " holds links, special files or paths that lead out of its folder; it was not unpacked.";
            return false;
        }
        if (e.flags & kArjVolume) {
            result.reason =
                archive_name + " is one part of an archive split over several files; it was not unpacked.";
            return false;
        }
        // Left out of `claimed`, as arj skips it for want of the password. The flag is kept
        // because it changes which exit status is acceptable later.
        if (e.flags & kArjGarbled) {
            garbled = true;
            result.skipped.push_back({ e.path, SkipReason::encrypted });
            continue;
        }
        // Added before the sub-folder test because arj unpacks those files as well: 5 MB in a
        // sub-folder and 1 MB at the top claim 6 MB, though only 1 MB is kept.
        claimed += e.originalSize;
        if (name.reason) {
            result.skipped.push_back({ e.path, *name.reason }); // in a sub-folder: unpacked, then dropped
            continue;
        }
        wanted.push_back(name.plain);
    }
    if (auto passed = LimitPassed(claimed, archive_size, archive_name, limits)) {
        result.reason = *passed;
        return false;
    }

    // The packet goes in by a fixed name (arj would read wildcards in the real one, and add
    // ".arj" to a name without an extension); the files come out in a folder of their own.
    std::error_code ec;
    // A relative link target would be resolved from the staging folder, where the link lives, and
    // not from the current directory.
    const fs::path absolute = fs::absolute(archive, ec);
    // mkdirat fails if "out" already exists, so each call needs a staging folder without one.
    if (ec || ::mkdirat(staging.fd(), "out", 0700) != 0 ||
        ::symlinkat(absolute.c_str(), staging.fd(), "PACKET.ARJ") != 0) {
        result.reason = archive_name + " could not be unpacked: " + ErrorText(ec ? ec.value() : errno) + ".";
        return false;
    }
    ProgramRequest request;
    request.arguments = { "arj", "x", "-y", "-i", "PACKET.ARJ", "out/" };
    // "PACKET.ARJ" and "out/" are relative names and resolve only from this folder.
    request.workingDirectory = staging.path();
    request.timeout = limits.outsideProgramTimeout;
    request.discardOutput = true;
    const ProgramResult ran = runner.run(request);
    if (ran.end == ProgramEnd::not_found) {
        result.reason = std::string(kArjMissing);
        return false;
    }
    // arj ends with status 1 when it skipped a file protected by a password.
    if (!ran.succeeded() && !(garbled && ran.end == ProgramEnd::exited && ran.exitStatus == 1)) {
        result.reason = archive_name + " could not be unpacked. " + DescribeProgramResult(ran, "arj");
        return false;
    }

    // Opened once, after arj has ended; the checks below go through this descriptor rather than
    // through a path.
    out_fd.reset(::openat(staging.fd(), "out", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!out_fd.valid()) {
        result.reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
        return false;
    }
    // arj overwrites a name given twice: the last entry of a name is the one on disk. The mode
    // bits arj restored (set-user-id, executable) are not kept.
    std::uint64_t total = 0;
    // For names a, b, a the first a is recorded as a duplicate, and b and the last a are staged.
    // Each file on disk is thus measured and listed once.
    for (size_t i = 0; i < wanted.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < wanted.size() && !later; ++j) {
            later = wanted[j] == wanted[i];
        }
        if (later) {
            result.skipped.push_back({ wanted[i], SkipReason::duplicate });
            continue;
        }
        struct stat st {};
        // A wanted name must now be a regular file with a single link. A missing file, a symbolic
        // link or a second hard link fails the whole archive.
        if (::fstatat(out_fd.get(), wanted[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            result.reason = archive_name + " could not be unpacked completely by the arj program.";
            return false;
        }
        total += static_cast<std::uint64_t>(st.st_size);
        // The sizes on disk are tested again, since the headers may have claimed less.
        if (auto passed = LimitPassed(total, archive_size, archive_name, limits)) {
            result.reason = *passed;
            return false;
        }
        // Opened only after the type check, because opening a fifo for reading would block.
        UniqueFd f(::openat(out_fd.get(), wanted[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!f.valid() || ::fchmod(f.get(), 0644) != 0) {
            result.reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
            return false;
        }
        staged.push_back(wanted[i]);
    }
    return true;
}

// A file shorter than two bytes is simply not ARJ. The descriptor's offset is unchanged, so the
// caller can go on using it.
bool IsArj(int fd)
{
    std::string head;
    return ReadAt(fd, 0, 2, head) && static_cast<unsigned char>(head[0]) == 0x60 &&
           static_cast<unsigned char>(head[1]) == 0xEA;
}

} // namespace iw::unpacking
