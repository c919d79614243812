#include "platform/archive/LibarchiveUnpack.h"

#include "platform/archive/DecodeAhead.h"
#include "platform/archive/LibarchiveHandles.h"
#include "platform/archive/ZipDirectory.h"
#include "platform/archive/ZipInflate.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace iw::unpacking {

namespace {

// Files from this size on are inflated and written on threads of their own (DecodeAhead.h); a
// smaller one is not worth the threads.
constexpr std::uint64_t kDecodeAheadFrom = std::uint64_t { 4 } << 20;

// The formats a packet may come in. Not archive_read_support_format_all(): its "empty" format
// would take an empty file for an archive without files, and mtree and warc would read text.
// Only filters that run inside the library: the others start outside programs.
void EnableFormats(archive* a)
{
    archive_read_support_format_zip(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_cpio(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_compress(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_zstd(a);
}

enum class Staged { written, skipped, stop };

// The deflated ZIP members of the archive open as `archive_fd` that are inflated straight from
// the file (ZipDirectory.h); none when `limits` ask for libarchive alone.
std::vector<DeflatedMember> DirectMembers(int archive_fd, std::uint64_t archive_size,
                                          const ExtractLimits& limits)
{
    if (!limits.directZipInflate) {
        return {};
    }
    const ReadAt read = [archive_fd](std::uint64_t offset, std::size_t length, std::string& into) {
        into.resize(length);
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n =
                ::pread(archive_fd, into.data() + got, length - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    return FindDeflatedMembers(read, archive_size);
}

// Unpacks one regular entry into the staging folder as `plain`: from libarchive, or, when
// `direct` is given, by inflating that member straight from the file `archive_fd`.
// Staged::stop (with `reason` set) when the whole extraction must end; Staged::skipped (with
// `skip_reason` set) for a name already unpacked from this archive or too long for the system.
Staged StageEntry(archive* a, archive_entry* entry, const DeflatedMember* direct, int archive_fd,
                  const std::string& plain, int staging_fd, std::uint64_t archive_size,
                  const ExtractLimits& limits, const std::string& archive_name, std::uint64_t& total,
                  SkipReason& skip_reason, std::string& reason, UnpackWatcher* watcher)
{
    UniqueFd out(
        ::openat(staging_fd, plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) {
        const int e = errno;
        if (e == EEXIST || e == ENAMETOOLONG) {
            skip_reason = e == EEXIST ? SkipReason::duplicate : SkipReason::bad_name;
            return Staged::skipped;
        }
        reason = archive_name + " could not be unpacked: " + ErrorText(e) + ".";
        return Staged::stop;
    }
    const std::int64_t claimed = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    const bool watched = watcher != nullptr && watcher->begins(plain, claimed);
    {
        // A large file is inflated a few pieces ahead, and written on a thread of its own,
        // while the watcher reads the pieces before. The limits are checked as the pieces are
        // inflated, before any is written.
        const bool ahead = claimed < 0 || static_cast<std::uint64_t>(claimed) >= kDecodeAheadFrom;
        std::optional<ZipInflate> inflate;
        if (direct != nullptr) {
            inflate.emplace(archive_fd, *direct);
        }
        DecodeAhead::Source decoded =
            inflate ? DecodeAhead::Source([&inflate](char* into, std::size_t room, std::string& error) {
                return inflate->read(into, room, error);
            })
                    : DecodeAhead::Libarchive(a);
        std::optional<std::string> passed; // the limit passed, set on the reading thread
        DecodeAhead data(
            [&](char* into, std::size_t room, std::string& error) -> std::ptrdiff_t {
                const std::ptrdiff_t got = decoded(into, room, error);
                if (got > 0) {
                    total += static_cast<std::uint64_t>(got);
                    passed = LimitPassed(total, archive_size, archive_name, limits);
                    if (passed) {
                        return -1;
                    }
                }
                return got;
            },
            ahead, out.get());
        for (;;) {
            const DecodeAhead::Piece piece = data.next();
            if (piece.end) {
                break;
            }
            if (piece.failed) {
                reason = passed ? *passed
                         : piece.writeError
                             ? archive_name + " could not be unpacked: " + ErrorText(piece.writeError) + "."
                             : archive_name + " is damaged and could not be unpacked (" + piece.error + ").";
                return Staged::stop;
            }
            if (watched) {
                watcher->bytes(piece.bytes);
            }
        }
        if (const int error = data.finishWriting(); error != 0) {
            reason = archive_name + " could not be unpacked: " + ErrorText(error) + ".";
            return Staged::stop;
        }
    }
    if (archive_entry_mtime_is_set(entry)) {
        const timespec times[2] = { { 0, UTIME_OMIT },
                                    { static_cast<time_t>(archive_entry_mtime(entry)),
                                      archive_entry_mtime_nsec(entry) } };
        ::futimens(out.get(), times); // the date is a courtesy; a failure changes nothing
    }
    if (out.close() != 0) {
        reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
        return Staged::stop;
    }
    if (watched) {
        watcher->ends();
    }
    return Staged::written;
}

} // namespace

bool ExtractWithLibarchive(int archive_fd, std::uint64_t archive_size, const std::string& archive_name,
                           const PrivateFolder& staging, const ExtractLimits& limits,
                           std::vector<std::string>& staged, ExtractResult& result, UnpackWatcher* watcher)
{
    const std::vector<DeflatedMember> direct = DirectMembers(archive_fd, archive_size, limits);
    ArchiveReader reader;
    archive* a = reader.get();
    EnableFormats(a);
    if (archive_read_open_fd(a, archive_fd, kBlock) != ARCHIVE_OK) {
        result.reason = archive_name + " is not an archive that Inkwagon can read.";
        return false;
    }
    std::uint64_t total = 0;
    size_t entries = 0;
    for (bool first = true;; first = false) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) {
            break;
        }
        if (r < ARCHIVE_WARN) {
            if (first && archive_format(a) == 0) {
                result.reason = archive_name + " is not an archive that Inkwagon can read.";
            } else {
                result.reason =
                    archive_name + " is damaged and could not be unpacked (" + ArchiveError(a) + ").";
            }
            return false;
        }
        if (++entries > limits.maxFiles) {
            result.reason = TooManyFiles(archive_name, limits);
            return false;
        }
        const char* raw_path = archive_entry_pathname(entry);
        const std::string path = raw_path != nullptr ? raw_path : "";
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            continue; // a packet is flat: folders are no loss
        }
        auto skip = [&](SkipReason why) { result.skipped.push_back({ path, why }); };
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
            type == AE_IFLNK) {
            skip(SkipReason::link);
            continue;
        }
        if (type != AE_IFREG) {
            skip(SkipReason::special_file);
            continue;
        }
        NameCheck name = CheckName(path);
        if (name.reason) {
            skip(*name.reason);
            continue;
        }
        if (archive_entry_is_encrypted(entry)) {
            skip(SkipReason::encrypted);
            continue;
        }
        // The size the archive claims comes first, so that a bomb is refused before any writing.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
            const auto claimed = static_cast<std::uint64_t>(archive_entry_size(entry));
            if (auto passed = LimitPassed(total + claimed, archive_size, archive_name, limits)) {
                result.reason = *passed;
                return false;
            }
        }
        // A deflated ZIP member that its directory describes plainly is inflated straight from
        // the file; libarchive, which has judged the entry as above, then passes over its bytes.
        const DeflatedMember* member = (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP
                                           ? FindMember(direct, path)
                                           : nullptr;
        if (member != nullptr && (!archive_entry_size_is_set(entry) ||
                                  static_cast<std::uint64_t>(archive_entry_size(entry)) != member->size)) {
            member = nullptr;
        }
        SkipReason why = SkipReason::duplicate;
        switch (StageEntry(a, entry, member, archive_fd, name.plain, staging.fd(), archive_size, limits,
                           archive_name, total, why, result.reason, watcher)) {
        case Staged::written:
            staged.push_back(name.plain);
            break;
        case Staged::skipped:
            skip(why);
            break;
        case Staged::stop:
            return false;
        }
    }
    return true;
}

} // namespace iw::unpacking
