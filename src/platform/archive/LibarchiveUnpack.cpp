#include "platform/archive/LibarchiveUnpack.h"

#include "platform/archive/DecodeAhead.h"
#include "platform/archive/LibarchiveHandles.h"
#include "platform/archive/ZipDirectory.h"
#include "platform/archive/ZipInflate.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace iw::unpacking {

namespace {

// Files from this size on are inflated and written on threads of their own (DecodeAhead.h); a
// smaller one is not worth the threads. A deflated ZIP member of that size inflated straight
// from the file, when another such member follows it, is unpacked beside the entries after it,
// at most this many at once.
constexpr std::uint64_t kDecodeAheadFrom = std::uint64_t { 4 } << 20;
constexpr std::size_t kBesideAtOnce = 2;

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

// One regular entry on its way into the staging folder: what its copy needs, taken while the
// entry is the archive's current one.
struct EntryCopy {
    UniqueFd out;              // the staged file, open for writing; closed by the copy
    std::int64_t claimed = -1; // the size the archive gives, -1 for none
    std::uint64_t base = 0;    // the bytes unpacked before the entry, in archive order
    std::optional<std::pair<std::int64_t, long>> mtime; // seconds and nanoseconds, when given
    UnpackWatcher::File* reader = nullptr;
};

// Copies the entry's bytes from `decoded` into its staged file, showing them to its reader, and
// counts them against the limits from copy.base on. A large entry is inflated a few pieces
// ahead, and written on a thread of its own, while the reader reads the pieces before; the
// limits are checked as the pieces are inflated, before any is written. `produced` is the
// count of bytes decoded. False, with `reason` set, when the extraction must end.
bool CopyEntry(const DecodeAhead::Source& decoded, EntryCopy& copy, std::uint64_t archive_size,
               const ExtractLimits& limits, const std::string& archive_name, std::uint64_t& produced,
               std::string& reason)
{
    UniqueFd out = std::move(copy.out);
    {
        const bool ahead = copy.claimed < 0 || static_cast<std::uint64_t>(copy.claimed) >= kDecodeAheadFrom;
        std::optional<std::string> passed; // the limit passed, set on the reading thread
        DecodeAhead data(
            [&](char* into, std::size_t room, std::string& error) -> std::ptrdiff_t {
                const std::ptrdiff_t got = decoded(into, room, error);
                if (got > 0) {
                    produced += static_cast<std::uint64_t>(got);
                    passed = LimitPassed(copy.base + produced, archive_size, archive_name, limits);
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
                return false;
            }
            if (copy.reader != nullptr) {
                copy.reader->bytes(piece.bytes);
            }
        }
        if (const int error = data.finishWriting(); error != 0) {
            reason = archive_name + " could not be unpacked: " + ErrorText(error) + ".";
            return false;
        }
    }
    if (copy.mtime) {
        const timespec times[2] = { { 0, UTIME_OMIT },
                                    { static_cast<time_t>(copy.mtime->first), copy.mtime->second } };
        ::futimens(out.get(), times); // the date is a courtesy; a failure changes nothing
    }
    if (const int error = out.close(); error != 0) {
        reason = archive_name + " could not be unpacked: " + ErrorText(error) + ".";
        return false;
    }
    if (copy.reader != nullptr) {
        copy.reader->ends();
    }
    return true;
}

// A large member inflated straight from the file on a thread of its own, beside the entries
// that follow it. Its limits are counted from the bytes before it in archive order; the entries
// after it count it at the size its directory gives (more, and it fails by itself).
class BesideEntry {
public:
    BesideEntry(int archive_fd, const DeflatedMember& member, EntryCopy&& copy, std::uint64_t archive_size,
                const ExtractLimits& limits, const std::string& archive_name)
        : copy_(std::move(copy)), thread_([this, archive_fd, member, archive_size, &limits, archive_name] {
              std::uint64_t produced = 0;
              std::string reason;
              bool ok = false;
              try {
                  ZipInflate inflate(archive_fd, member);
                  const DecodeAhead::Source decoded = [&inflate](char* into, std::size_t room,
                                                                 std::string& error) {
                      return inflate.read(into, room, error);
                  };
                  ok = CopyEntry(decoded, copy_, archive_size, limits, archive_name, produced, reason);
              } catch (...) {
                  reason = archive_name + " could not be unpacked: " + ErrorText(ENOMEM) + ".";
              }
              const std::lock_guard lock(mutex_);
              if (!ok) {
                  failure_ = std::move(reason);
              }
              done_ = true;
          })
    {}
    BesideEntry(const BesideEntry&) = delete;
    BesideEntry& operator=(const BesideEntry&) = delete;
    ~BesideEntry()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    /// Whether it has failed already (the extraction need not go on).
    bool failed()
    {
        const std::lock_guard lock(mutex_);
        return done_ && failure_.has_value();
    }

    /// Waits for its end: none when it was written whole, else why the extraction ends.
    const std::optional<std::string>& finish()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
        return failure_;
    }

private:
    EntryCopy copy_;
    std::mutex mutex_;
    bool done_ = false;
    std::optional<std::string> failure_;
    std::thread thread_; // last: it starts once the rest is made
};

// Whether a member of `direct` of kDecodeAheadFrom bytes or more lies after `member` in the
// file: only then is `member` worth a thread of its own.
bool LargeMemberAfter(const std::vector<DeflatedMember>& direct, const DeflatedMember& member)
{
    return std::any_of(direct.begin(), direct.end(), [&member](const DeflatedMember& other) {
        return other.size >= kDecodeAheadFrom && other.dataOffset > member.dataOffset;
    });
}

// Opens the staged file of one regular entry named `plain` and takes what its copy needs into
// `copy` (Staged::written: the file is made, its bytes are still to come). Staged::skipped
// (with `skip_reason` set) for a name already unpacked from this archive or too long for the
// system; Staged::stop (with `reason` set) when the whole extraction must end.
Staged OpenEntry(archive_entry* entry, const std::string& plain, int staging_fd, std::uint64_t base,
                 const std::string& archive_name, SkipReason& skip_reason, std::string& reason,
                 UnpackWatcher* watcher, EntryCopy& copy)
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
    copy.claimed = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    copy.base = base;
    if (archive_entry_mtime_is_set(entry)) {
        copy.mtime.emplace(static_cast<std::int64_t>(archive_entry_mtime(entry)),
                           archive_entry_mtime_nsec(entry));
    }
    copy.reader = watcher != nullptr ? watcher->begins(plain, copy.claimed) : nullptr;
    copy.out = std::move(out);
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
    // The bytes unpacked before the entry in hand, in archive order, each member beside counted
    // at its directory's size.
    std::uint64_t total = 0;
    size_t entries = 0;
    std::deque<std::unique_ptr<BesideEntry>> beside;
    // The extraction ends at an entry: the members beside before it end first, and the first of
    // them that failed gives the reason in place of the entry's, as it comes earlier.
    const auto failed = [&] {
        for (const std::unique_ptr<BesideEntry>& entry : beside) {
            if (const std::optional<std::string>& failure = entry->finish()) {
                result.reason = *failure;
                break;
            }
        }
        beside.clear();
        return false;
    };
    for (bool first = true;; first = false) {
        if (std::any_of(beside.begin(), beside.end(), [](const auto& entry) { return entry->failed(); })) {
            return failed(); // a member beside has failed: the rest need not be read
        }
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
            return failed();
        }
        if (++entries > limits.maxFiles) {
            result.reason = TooManyFiles(archive_name, limits);
            return failed();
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
                return failed();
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
        EntryCopy copy;
        switch (OpenEntry(entry, name.plain, staging.fd(), total, archive_name, why, result.reason, watcher,
                          copy)) {
        case Staged::skipped:
            skip(why);
            continue;
        case Staged::stop:
            return failed();
        case Staged::written:
            break;
        }
        staged.push_back(name.plain);
        if (limits.unpackBeside && member != nullptr && member->size >= kDecodeAheadFrom &&
            LargeMemberAfter(direct, *member)) {
            if (beside.size() == kBesideAtOnce) {
                if (beside.front()->finish()) {
                    return failed();
                }
                beside.pop_front();
            }
            try {
                beside.push_back(std::make_unique<BesideEntry>(archive_fd, *member, std::move(copy),
                                                               archive_size, limits, archive_name));
            } catch (...) {
                // its thread could not be started; its staged file is closed
                result.reason = archive_name + " could not be unpacked: " + ErrorText(ENOMEM) + ".";
                return failed();
            }
            total += member->size;
            continue;
        }
        std::optional<ZipInflate> inflate;
        if (member != nullptr) {
            inflate.emplace(archive_fd, *member);
        }
        const DecodeAhead::Source decoded =
            inflate ? DecodeAhead::Source([&inflate](char* into, std::size_t room, std::string& error) {
                return inflate->read(into, room, error);
            })
                    : DecodeAhead::Libarchive(a);
        std::uint64_t produced = 0;
        const bool copied =
            CopyEntry(decoded, copy, archive_size, limits, archive_name, produced, result.reason);
        total += produced;
        if (!copied) {
            return failed();
        }
    }
    // The members beside end in archive order; the first that failed gives the reason.
    for (const std::unique_ptr<BesideEntry>& entry : beside) {
        if (entry->finish()) {
            return failed();
        }
    }
    return true;
}

} // namespace iw::unpacking
