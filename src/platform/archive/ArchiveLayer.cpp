/*
 * Unpacks packet archives into a folder and writes ZIP files, touching the final names only once
 * the new files are complete. ExtractArchive looks at the first two bytes: ARJ goes to the outside
 * arj program after its headers have been scanned, anything else to libarchive. Both paths fill a
 * private staging folder, check names and sizes against the limits and list what passed in
 * `staged`; then Commit moves those files into the destination. WriteZip follows the same idea
 * with a temporary file that is renamed over the target at the end.
 */
#include "platform/archive/ArchiveLayer.h"

#include "platform/UniqueFd.h"

#include <archive.h>
#include <archive_entry.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace iw {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kArjMissing =
    "This packet is an ARJ archive. Install the arj program (Debian package arj) to open it.";
constexpr std::string_view kStagingPrefix = ".inkwagon-unpack-";
// Size of the copy buffers and of libarchive's reads from the archive.
constexpr size_t kBlock = 64 * 1024;
// While a file is unpacked, the disk is asked to start writing it out every this many bytes, so
// that it works while the archive is still inflating and the fsync at the end has little left
// to wait for. The fsync stays the only promise that the file is on disk.
constexpr std::uint64_t kWritebackChunk = std::uint64_t { 8 } << 20;

// Starts writing `length` bytes of `fd` from `offset` out to the disk, without waiting. A hint:
// a failure is left to the fsync that follows to report.
void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length)
{
#if defined(__linux__)
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

// write() may take just part of the data, so the loop goes on from where it stopped. On false,
// errno holds the cause, which the caller turns into text.
bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string DisplayName(const fs::path& p)
{
    return p.filename().string();
}

// Uses a larger unit only when it divides exactly, so a limit is not rounded in a message: 1536
// MiB stays "1536 MiB", and 1500 gives "1500 bytes".
std::string SizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t { 1 } << 20, kGiB = std::uint64_t { 1 } << 30;
    if (bytes >= kGiB && bytes % kGiB == 0) {
        return std::to_string(bytes / kGiB) + " GiB";
    }
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string ErrorText(int error_number)
{
    return std::strerror(error_number);
}

// The plain name of an entry's path, or why it has none. "./X" counts as "X".
struct NameCheck {
    // Set when the name is refused, and `plain` is then empty; otherwise `plain` is one path
    // component without separators.
    std::optional<SkipReason> reason;
    std::string plain;
};

// Splits at both kinds of slash, since archives made on DOS or Windows may use the backslash.
// Empty parts and "." are dropped, so "A.TXT/" gives "A.TXT", while "sub/A.TXT" leaves two parts
// and is InSubfolder. A ".." is found before the parts are counted, so "sub/../A.TXT" is a
// ParentReference, which IsRefusal treats more strictly.
NameCheck CheckName(std::string_view path)
{
    if (path.empty()) {
        return { SkipReason::BadName, {} };
    }
    // A drive letter counts as absolute even without a slash after the colon, as in "C:A.TXT".
    if (path.front() == '/' || path.front() == '\\' ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))) {
        return { SkipReason::AbsolutePath, {} };
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The `<=` lets the pass after a final slash run with an empty part; `start` then goes beyond
    // the size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            return { SkipReason::ParentReference, {} };
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Nothing is left to name a file, as for "." or "./".
    if (parts.empty()) {
        return { SkipReason::BadName, {} };
    }
    if (parts.size() > 1) {
        return { SkipReason::InSubfolder, {} };
    }
    return { std::nullopt, std::string(parts.front()) };
}

// Checks the running total of unpacked bytes; gives the reason when a limit is passed.
std::optional<std::string> LimitPassed(std::uint64_t total, std::uint64_t archive_size,
                                       const std::string& name, const ExtractLimits& limits)
{
    // A total equal to the limit still passes.
    if (total > limits.maxTotalBytes) {
        return name + " would unpack to more than " + SizeText(limits.maxTotalBytes) +
               "; it was not unpacked.";
    }
    // total > archive_size * maxRatio, without overflow (total is at least 1 here).
    if (limits.maxRatio != 0 && total > limits.ratioAllowanceBytes &&
        archive_size <= (total - 1) / limits.maxRatio) {
        // With an archive of 10 bytes and a ratio of 100, a total of 1000 passes (999 / 100 = 9,
        // and 10 <= 9 is false), while 1001 does not (1000 / 100 = 10). Totals up to
        // ratioAllowanceBytes skip the test, so a small archive that packs very well is not
        // refused.
        return name + " would unpack to more than " + std::to_string(limits.maxRatio) +
               " times its own size; it was not unpacked.";
    }
    return std::nullopt;
}

std::string TooManyFiles(const std::string& name, const ExtractLimits& limits)
{
    return name + " holds more than " + std::to_string(limits.maxFiles) + " files; it was not unpacked.";
}

// A private folder inside the destination that takes the unpacked files until all have passed.
// Removed with whatever it still holds when it goes out of scope.
class Staging {
public:
    Staging() = default;
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    // After a failure this removes the files unpacked so far; after a commit, the folder and
    // whatever Commit left in it. An error is dropped, as a destructor has nobody to report it to.
    ~Staging()
    {
        fd_.reset();
        if (!path_.empty()) {
            std::error_code ec;
            fs::remove_all(path_, ec); // removes links themselves, never what they point to
        }
    }

    // Gives 0 or the error number.
    int create(const fs::path& destination)
    {
        // mkdtemp writes the chosen name over the X characters, hence a string that can be
        // changed. The folder lies inside the destination so that the renames in Commit stay on
        // one file system.
        std::string pattern = (destination / (std::string(kStagingPrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return errno;
        }
        // Set before the folder is opened, so that the destructor removes the folder even if the
        // open fails.
        path_ = pattern;
        fd_.reset(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return fd_.valid() ? 0 : errno;
    }

    const fs::path& path() const { return path_; }
    int fd() const { return fd_.get(); }

private:
    fs::path path_;
    UniqueFd fd_;
};

// Moves the staged files `names` from the folder `from_fd` into the destination, in order, and
// syncs the destination. A name held by a folder in the destination is skipped.
bool Commit(int from_fd, int destination_fd, const std::vector<std::string>& names,
            const std::string& archive_name, ExtractResult& result)
{
    // Each rename replaces a file of the same name in one step. `written` grows as the moves
    // succeed, so after a failure it names exactly the files that did reach the destination.
    for (const std::string& name : names) {
        if (::renameat(from_fd, name.c_str(), destination_fd, name.c_str()) != 0) {
            // Saved at once, since the fsync below may change errno.
            const int e = errno;
            // Just this file is given up: it stays in the staging folder and is removed with it.
            if (e == EISDIR || e == ENOTEMPTY || e == EEXIST) {
                result.skipped.push_back({ name, SkipReason::FolderInTheWay });
                continue;
            }
            ::fsync(destination_fd);
            result.reason = archive_name + " could not be unpacked completely: " + ErrorText(e) + ".";
            return false;
        }
        result.written.push_back(name);
    }
    ::fsync(destination_fd); // best effort: some file systems refuse to sync a folder
    return true;
}

// ---- libarchive ----------------------------------------------------------------------------

class ArchiveReader {
public:
    ArchiveReader() : a_(archive_read_new()) {}
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    // The descriptor given to archive_read_open_fd is not closed here; it stays with the caller's
    // UniqueFd.
    ~ArchiveReader() { archive_read_free(a_); }
    archive* get() const { return a_; }

private:
    archive* a_;
};

// The text may be null or end with white space such as a line break, which would spoil the
// sentence built around it.
std::string ArchiveError(archive* a)
{
    const char* text = archive_error_string(a);
    std::string message = text != nullptr ? text : "unknown error";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) {
        message.pop_back();
    }
    return message;
}

// The formats a packet may come in. Not archive_read_support_format_all(): its "empty" format
// would take an empty file for an archive without files, and mtree and warc would read text.
// Only filters that run inside the library: the others start outside programs.
void EnableFormats(archive* a)
{
    // ARJ is not among them, as ExtractArchive sends it another way. archive_format() stays 0
    // until one of these formats has recognised the file, which ExtractWithLibarchive uses to
    // choose its message.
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

enum class Staged { Written, Skipped, Stop };

// Unpacks one regular entry into the staging folder as `plain`. Stop (with `reason` set) when
// the whole extraction must end; Skipped (with `skip_reason` set) for a name already unpacked
// from this archive or too long for the system.
Staged StageEntry(archive* a, archive_entry* entry, const std::string& plain, int staging_fd,
                  std::uint64_t archive_size, const ExtractLimits& limits, const std::string& archive_name,
                  std::uint64_t& total, SkipReason& skip_reason, std::string& reason)
{
    // O_EXCL lets the file system itself find duplicates: the first entry of a name is kept and a
    // second fails with EEXIST. The ARJ path keeps the last one instead.
    UniqueFd out(
        ::openat(staging_fd, plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid()) {
        const int e = errno;
        // No data of the entry has been read yet; the next archive_read_next_header passes over
        // it.
        if (e == EEXIST || e == ENAMETOOLONG) {
            skip_reason = e == EEXIST ? SkipReason::Duplicate : SkipReason::BadName;
            return Staged::Skipped;
        }
        reason = archive_name + " could not be unpacked: " + ErrorText(e) + ".";
        return Staged::Stop;
    }
    std::vector<char> buffer(kBlock);
    std::uint64_t written = 0;
    std::uint64_t written_out = 0; // the bytes whose writeback has been started
    for (;;) {
        la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        // Negative results include warnings, which count as damage here, unlike those for a
        // header.
        if (n < 0) {
            reason = archive_name + " is damaged and could not be unpacked (" + ArchiveError(a) + ").";
            return Staged::Stop;
        }
        // Counted over all entries so far and checked before the bytes are written, because the
        // size in the entry's header may be missing or too small.
        total += static_cast<std::uint64_t>(n);
        if (auto passed = LimitPassed(total, archive_size, archive_name, limits)) {
            reason = *passed;
            return Staged::Stop;
        }
        if (!WriteAll(out.get(), buffer.data(), static_cast<size_t>(n))) {
            reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
            return Staged::Stop;
        }
        written += static_cast<std::uint64_t>(n);
        // With full blocks of 64 KiB this holds on every 128th pass (128 * 65536 = 8388608). The
        // range begins at written_out, so no bytes are asked for twice, and a tail shorter than 8
        // MiB is left to the fsync.
        if (written - written_out >= kWritebackChunk) {
            StartWriteback(out.get(), written_out, written - written_out);
            written_out = written;
        }
    }
    // Done after the last write, which would change the time again, and before the fsync, so that
    // the date is synced with the data. UTIME_OMIT leaves the access time alone.
    if (archive_entry_mtime_is_set(entry)) {
        const timespec times[2] = { { 0, UTIME_OMIT },
                                    { static_cast<time_t>(archive_entry_mtime(entry)),
                                      archive_entry_mtime_nsec(entry) } };
        ::futimens(out.get(), times); // the date is a courtesy; a failure changes nothing
    }
    // close() is checked as well, since it may report a write that failed late. A file must get
    // through both to be listed for Commit.
    if (::fsync(out.get()) != 0 || out.close() != 0) {
        reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
        return Staged::Stop;
    }
    return Staged::Written;
}

// Stages the plain top-level files in archive order. Entries that cannot be used are recorded in
// result.skipped and passed over; damage or a passed limit gives false with result.reason set, and
// the caller then drops the staging folder as a whole. `staged` receives the names in the order in
// which Commit moves them.
bool ExtractWithLibarchive(int archive_fd, std::uint64_t archive_size, const std::string& archive_name,
                           const Staging& staging, const ExtractLimits& limits,
                           std::vector<std::string>& staged, ExtractResult& result)
{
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
        // A warning still comes with a usable entry, so just the codes below ARCHIVE_WARN
        // (ARCHIVE_FAILED and ARCHIVE_FATAL) end the loop.
        if (r < ARCHIVE_WARN) {
            // No format recognised at the first header means that the file is no archive; a
            // failure later, or in a known format, means damage.
            if (first && archive_format(a) == 0) {
                result.reason = archive_name + " is not an archive that Inkwagon can read.";
            } else {
                result.reason =
                    archive_name + " is damaged and could not be unpacked (" + ArchiveError(a) + ").";
            }
            return false;
        }
        // Folders and entries skipped further down count too, so an archive full of useless
        // entries also ends here. With maxFiles 3, the fourth header stops it.
        if (++entries > limits.maxFiles) {
            result.reason = TooManyFiles(archive_name, limits);
            return false;
        }
        const char* raw_path = archive_entry_pathname(entry);
        // A null path becomes an empty one, which CheckName turns into BadName.
        const std::string path = raw_path != nullptr ? raw_path : "";
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            continue; // a packet is flat: folders are no loss
        }
        // Skipped entries are listed by their full path in the archive, staged ones by their plain
        // name.
        auto skip = [&](SkipReason why) { result.skipped.push_back({ path, why }); };
        // A hard link can carry the type of a regular file, so the link targets are tested besides
        // the type.
        if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
            type == AE_IFLNK) {
            skip(SkipReason::Link);
            continue;
        }
        if (type != AE_IFREG) {
            skip(SkipReason::SpecialFile);
            continue;
        }
        NameCheck name = CheckName(path);
        if (name.reason) {
            skip(*name.reason);
            continue;
        }
        // Tested before StageEntry: reading protected data without a password fails, and that
        // would count the whole archive as damaged.
        if (archive_entry_is_encrypted(entry)) {
            skip(SkipReason::Encrypted);
            continue;
        }
        // The size the archive claims comes first, so that a bomb is refused before any writing.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
            // With 900 bytes unpacked, a claim of 200 and maxTotalBytes 1000, the sum of 1100 ends
            // the extraction here. The claim is not added to `total`; StageEntry counts the bytes
            // that really come out.
            const auto claimed = static_cast<std::uint64_t>(archive_entry_size(entry));
            if (auto passed = LimitPassed(total + claimed, archive_size, archive_name, limits)) {
                result.reason = *passed;
                return false;
            }
        }
        // Just a starting value: StageEntry sets it whenever it gives Skipped.
        SkipReason why = SkipReason::Duplicate;
        switch (StageEntry(a, entry, name.plain, staging.fd(), archive_size, limits, archive_name, total, why,
                           result.reason)) {
        case Staged::Written:
            staged.push_back(name.plain);
            break;
        case Staged::Skipped:
            skip(why);
            break;
        // StageEntry has set result.reason already.
        case Staged::Stop:
            return false;
        }
    }
    return true;
}

// ---- ARJ through the arj program -----------------------------------------------------------

struct ArjEntry {
    std::string path;
    std::uint8_t flags = 0;
    std::uint8_t type = 0;
    // Taken from the header, so it is a claim until ExtractWithArj looks at the sizes on disk.
    std::uint32_t originalSize = 0;
    bool unixSpecial = false; // an extended header of type 'U': link, device or fifo data
};

// Flag bits of a file header: a garbled file is skipped, a volume refuses the whole archive.
constexpr std::uint8_t kArjGarbled = 0x01;
constexpr std::uint8_t kArjVolume = 0x04;
// Binary and text files are unpacked; folders, labels and chapters are passed over. A file header
// of another type refuses the archive.
constexpr std::uint8_t kArjBinary = 0, kArjText = 1, kArjMainHeader = 2, kArjDirectory = 3, kArjLabel = 4,
                       kArjChapter = 5;
// ScanArj takes a longer basic header for damage.
constexpr size_t kArjMaxHeader = 2600;

// Reads up to four bytes stored lowest first, beginning with the highest: the bytes 34 12
// (hexadecimal) give 0x12, then 0x1234. The caller makes sure that the range lies within the
// string.
std::uint32_t Le(const std::string& b, size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    }
    return v;
}

// Fills `out` with exactly `n` bytes or gives false; the end of the file inside the range counts
// as failure. pread leaves the descriptor's position alone, so after IsArj libarchive still reads
// from the first byte.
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

struct ArjScan {
    // `entries` may then hold the files read before the damage.
    bool broken = false;
    // More entries than allowed; `broken` is false then, so that the caller gives the right
    // reason.
    bool tooMany = false;
    std::vector<ArjEntry> entries;
};

// Walks the ARJ headers (basic header, its CRC, then extended headers) without unpacking.
// The header CRCs are left to the arj program.
ArjScan ScanArj(int fd, std::uint64_t size, size_t max_entries)
{
    ArjScan scan;
    // Damage is the starting assumption: the early returns below report it unless they change the
    // flag first.
    scan.broken = true;
    std::vector<ArjEntry>& entries = scan.entries;
    std::uint64_t at = 0;
    std::string b;
    for (bool main_header = true;; main_header = false) {
        // A header begins with two mark bytes and a two-byte length.
        if (!ReadAt(fd, at, 4, b) || static_cast<unsigned char>(b[0]) != 0x60 ||
            static_cast<unsigned char>(b[1]) != 0xEA) {
            return scan;
        }
        const size_t basic = Le(b, 2, 2);
        at += 4;
        if (basic == 0) { // the end of the archive
            // An end mark in place of the main header is damage; after the main header it is the
            // normal end, even without any files.
            scan.broken = main_header;
            return scan;
        }
        if (basic > kArjMaxHeader || !ReadAt(fd, at, basic, b)) {
            return scan;
        }
        // The first byte gives the length of the fixed part, after which the name starts. At least
        // 30 bytes keep the reads at offsets 4 to 19 inside `b`, and the upper bound keeps the
        // search for the name's end in range.
        const size_t first = static_cast<unsigned char>(b[0]);
        if (first < 30 || first > basic) {
            return scan;
        }
        // `b` is reused by the next ReadAt, so what is needed from this header is copied into `e`
        // before that.
        ArjEntry e;
        e.flags = static_cast<std::uint8_t>(b[4]);
        e.type = static_cast<std::uint8_t>(b[6]);
        const std::uint32_t compressed = Le(b, 12, 4);
        e.originalSize = Le(b, 16, 4);
        const size_t name_end = b.find('\0', first);
        // A name without its zero byte inside the basic header is damage.
        if (name_end == std::string::npos) {
            return scan;
        }
        e.path = b.substr(first, name_end - first);
        // With the main header at 0 and a basic length of 40, `at` goes to 4 and then to 48, where
        // the length of the first extended header stands.
        at += basic + 4; // and the header's CRC
        // An extended header is a two-byte length, that many bytes and a four-byte CRC: a length
        // of 10 moves `at` by 2 + 10 + 4 = 16. A length of zero ends the list and has no CRC after
        // it. `at` grows on every pass, so ReadAt ends the loop at the end of the file at the
        // latest.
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
            // Once set it stays set, whatever extended headers follow.
            e.unixSpecial = e.unixSpecial || b[0] == 'U';
            at += extended + 4;
        }
        // The main header describes the archive itself: it gives no entry, and its `compressed`
        // value is not used as a length.
        if (main_header) {
            if (e.type != kArjMainHeader) {
                return scan;
            }
            continue;
        }
        // Jumps over the packed data to the next header. Data that would run beyond the end of the
        // file is damage.
        at += compressed;
        if (at > size) {
            return scan;
        }
        // Tested when one more entry is ready, so an archive with exactly max_entries passes.
        if (entries.size() == max_entries) {
            scan.broken = false;
            scan.tooMany = true;
            return scan;
        }
        entries.push_back(std::move(e));
    }
}

// Scans the headers and decides on them, runs arj inside the staging folder, then checks what it
// really wrote and lists the files that pass. The files end up in a folder below the staging
// folder; `out_fd` hands that folder to the caller, which must commit from there.
bool ExtractWithArj(int archive_fd, const fs::path& archive, std::uint64_t archive_size,
                    const std::string& archive_name, const Staging& staging, ProgramRunner& runner,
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
        // Stricter than the libarchive path, which just skips such entries: arj writes the files
        // itself, so one of these refuses the whole archive. IsRefusal does not cover BadName,
        // hence the separate test.
        const bool hostile = e.unixSpecial || (e.type != kArjBinary && e.type != kArjText) ||
                             (name.reason && IsRefusal(*name.reason)) || name.reason == SkipReason::BadName;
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
        if (e.flags & kArjGarbled) {
            // Lets arj's exit status 1 pass further down.
            garbled = true;
            result.skipped.push_back({ e.path, SkipReason::Encrypted });
            continue;
        }
        // Added before the sub-folder test, since arj unpacks those files too and they take up
        // space until they are dropped.
        claimed += e.originalSize;
        if (name.reason) {
            result.skipped.push_back({ e.path, *name.reason }); // in a sub-folder: unpacked, then dropped
            continue;
        }
        wanted.push_back(name.plain);
    }
    // Checked before arj is started, so that a claim above the limits costs no disk space.
    if (auto passed = LimitPassed(claimed, archive_size, archive_name, limits)) {
        result.reason = *passed;
        return false;
    }

    // The packet goes in by a fixed name (arj would read wildcards in the real one, and add
    // ".arj" to a name without an extension); the files come out in a folder of their own.
    std::error_code ec;
    // The link lies in the staging folder, and a relative target would be looked up from there.
    const fs::path absolute = fs::absolute(archive, ec);
    if (ec || ::mkdirat(staging.fd(), "out", 0700) != 0 ||
        ::symlinkat(absolute.c_str(), staging.fd(), "PACKET.ARJ") != 0) {
        result.reason = archive_name + " could not be unpacked: " + ErrorText(ec ? ec.value() : errno) + ".";
        return false;
    }
    ProgramRequest request;
    // The arguments are fixed, so neither the packet's name nor an entry's can be read as an
    // option.
    request.arguments = { "arj", "x", "-y", "-i", "PACKET.ARJ", "out/" };
    request.workingDirectory = staging.path();
    request.timeout = limits.outsideProgramTimeout;
    request.discardOutput = true;
    const ProgramResult ran = runner.run(request);
    if (ran.end == ProgramEnd::NotFound) {
        result.reason = std::string(kArjMissing);
        return false;
    }
    // arj ends with status 1 when it skipped a file protected by a password.
    if (!ran.succeeded() && !(garbled && ran.end == ProgramEnd::Exited && ran.exitStatus == 1)) {
        result.reason = archive_name + " could not be unpacked. " + DescribeProgramResult(ran, "arj");
        return false;
    }

    out_fd.reset(::openat(staging.fd(), "out", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!out_fd.valid()) {
        result.reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
        return false;
    }
    // arj overwrites a name given twice: the last entry of a name is the one on disk. The mode
    // bits arj restored (set-user-id, executable) are not kept.
    std::uint64_t total = 0;
    // For the names A, B, A the first A finds the third and is recorded as Duplicate, so `staged`
    // becomes B, A and each name is moved once.
    for (size_t i = 0; i < wanted.size(); ++i) {
        bool later = false;
        for (size_t j = i + 1; j < wanted.size() && !later; ++j) {
            later = wanted[j] == wanted[i];
        }
        if (later) {
            result.skipped.push_back({ wanted[i], SkipReason::Duplicate });
            continue;
        }
        struct stat st {};
        // The scan told what to expect; this looks at what is there. A missing file, a link or a
        // file with a second hard link ends the extraction.
        if (::fstatat(out_fd.get(), wanted[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            result.reason = archive_name + " could not be unpacked completely by the arj program.";
            return false;
        }
        // Counted again from the sizes on disk, since those in the headers were a claim.
        total += static_cast<std::uint64_t>(st.st_size);
        if (auto passed = LimitPassed(total, archive_size, archive_name, limits)) {
            result.reason = *passed;
            return false;
        }
        // The mode is set and the data synced before the file leaves the staging folder, so Commit
        // has nothing left to do but rename.
        UniqueFd f(::openat(out_fd.get(), wanted[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!f.valid() || ::fchmod(f.get(), 0644) != 0 || ::fsync(f.get()) != 0) {
            result.reason = archive_name + " could not be unpacked: " + ErrorText(errno) + ".";
            return false;
        }
        staged.push_back(wanted[i]);
    }
    return true;
}

// Decides by content, so the file's extension plays no part. A file shorter than two bytes gives
// false and goes to libarchive.
bool IsArj(int fd)
{
    std::string head;
    return ReadAt(fd, 0, 2, head) && static_cast<unsigned char>(head[0]) == 0x60 &&
           static_cast<unsigned char>(head[1]) == 0xEA;
}

} // namespace

// Covers entries that could be, or reach, something other than a plain file in the folder.
// ExtractWithArj refuses the whole archive for them, while the libarchive path skips the entry. A
// new SkipReason falls under the default and is no refusal until it is added here.
bool IsRefusal(SkipReason reason)
{
    switch (reason) {
    case SkipReason::AbsolutePath:
    case SkipReason::ParentReference:
    case SkipReason::Link:
    case SkipReason::SpecialFile:
        return true;
    default:
        return false;
    }
}

// Gives a clause without capital or full stop, to be set into a sentence. With no default in the
// switch, a compiler can warn when a new reason lacks its text; the last return serves values
// outside the enum.
std::string_view DescribeSkipReason(SkipReason reason)
{
    switch (reason) {
    case SkipReason::AbsolutePath:
        return "its path is absolute";
    case SkipReason::ParentReference:
        return "its path leads out of the folder";
    case SkipReason::Link:
        return "it is a link";
    case SkipReason::SpecialFile:
        return "it is not a plain file";
    case SkipReason::InSubfolder:
        return "it is in a folder of the archive";
    case SkipReason::Duplicate:
        return "another file of the archive has the same name";
    case SkipReason::Encrypted:
        return "it is protected by a password";
    case SkipReason::BadName:
        return "its name cannot be used";
    case SkipReason::FolderInTheWay:
        return "a folder of that name is in the way";
    }
    return "it cannot be unpacked";
}

// `ok` becomes true only when Commit has gone through; skipped entries do not make it false. If
// Commit fails halfway, `written` still names the files already moved.
ExtractResult ExtractArchive(const fs::path& archive, const fs::path& destination, ProgramRunner& runner,
                             const ExtractLimits& limits)
{
    ExtractResult result;
    const std::string name = DisplayName(archive);

    UniqueFd archive_fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive_fd.valid()) {
        result.reason = errno == ENOENT ? name + " could not be found."
                                        : name + " could not be read: " + ErrorText(errno) + ".";
        return result;
    }
    struct stat st {};
    // A folder can be opened for reading without an error, so it is turned away here.
    if (::fstat(archive_fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.reason = name + " is not an archive that Inkwagon can read.";
        return result;
    }
    const auto archive_size = static_cast<std::uint64_t>(st.st_size);

    UniqueFd destination_fd(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Staging staging;
    // Takes the error of the open if that failed, otherwise that of the staging folder; 0 means
    // that both are ready.
    int e = destination_fd.valid() ? staging.create(destination) : errno;
    if (e != 0) {
        result.reason =
            "The folder " + destination.string() + " could not be used for unpacking: " + ErrorText(e) + ".";
        return result;
    }

    std::vector<std::string> staged;
    bool done = false;
    UniqueFd arj_out; // the arj program's output folder inside the staging folder
    if (IsArj(archive_fd.get())) {
        done = ExtractWithArj(archive_fd.get(), archive, archive_size, name, staging, runner, limits, staged,
                              arj_out, result);
    } else {
        done = ExtractWithLibarchive(archive_fd.get(), archive_size, name, staging, limits, staged, result);
    }
    if (!done) {
        result.written.clear();
        return result; // the staging folder goes, with all it holds
    }
    // arj_out is valid just on the ARJ path, where the files lie in "out"; libarchive's files lie
    // in the staging folder itself.
    result.ok =
        Commit(arj_out.valid() ? arj_out.get() : staging.fd(), destination_fd.get(), staged, name, result);
    return result;
}

// ---- ZIP writing ---------------------------------------------------------------------------

namespace {

class ArchiveWriter {
public:
    ArchiveWriter() : a_(archive_write_new()) {}
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;
    ~ArchiveWriter() { archive_write_free(a_); }
    archive* get() const { return a_; }

private:
    archive* a_;
};

class EntryHolder {
public:
    EntryHolder() : e_(archive_entry_new()) {}
    EntryHolder(const EntryHolder&) = delete;
    EntryHolder& operator=(const EntryHolder&) = delete;
    // Frees the entry after each member and on the early returns of WriteMembers.
    ~EntryHolder() { archive_entry_free(e_); }
    archive_entry* get() const { return e_; }

private:
    archive_entry* e_;
};

// The ZIP is flat, so a member name must be one path component: "A.TXT" passes, "sub/A.TXT" does
// not.
bool IsPlainMemberName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

// Writes the members into the open writer; gives the reason of a failure or nothing.
std::optional<std::string> WriteMembers(archive* w, std::span<const ZipMember> members,
                                        const std::string& zip_name)
{
    std::vector<char> buffer(kBlock);
    for (const ZipMember& m : members) {
        const std::string source_name = m.source.filename().string();
        auto unreadable = [&](int e) {
            return zip_name + " could not be written: " + source_name + " could not be read (" +
                   ErrorText(e) + ").";
        };
        UniqueFd in(::open(m.source.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            return unreadable(errno);
        }
        if (!S_ISREG(st.st_mode)) {
            return unreadable(EISDIR);
        }
        EntryHolder entry;
        archive_entry_set_pathname(entry.get(), m.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size is announced before the data is copied, so the loop below has to deliver
        // exactly that many bytes.
        archive_entry_set_size(entry.get(), st.st_size);
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (archive_write_header(w, entry.get()) != ARCHIVE_OK) {
            return zip_name + " could not be written: " + ArchiveError(w) + ".";
        }
        std::uint64_t copied = 0;
        for (;;) {
            ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return unreadable(errno);
            }
            if (n == 0) {
                break;
            }
            if (archive_write_data(w, buffer.data(), static_cast<size_t>(n)) < 0) {
                return zip_name + " could not be written: " + ArchiveError(w) + ".";
            }
            // Counts what was read from the source, so growth and shrinking both show: with 100
            // bytes announced, reading 120 or 80 ends in the failure below.
            copied += static_cast<std::uint64_t>(n);
        }
        if (copied != static_cast<std::uint64_t>(st.st_size)) {
            // The file changed while it was read: its size field would be wrong.
            return zip_name + " could not be written: " + source_name + " changed while it was read.";
        }
    }
    return std::nullopt;
}

} // namespace

WriteResult WriteZip(const fs::path& zip, std::span<const ZipMember> members)
{
    WriteResult result;
    const std::string zip_name = zip.filename().string();
    // All names are checked before anything is created, so a bad one leaves no temporary file.
    for (const ZipMember& m : members) {
        if (!IsPlainMemberName(m.name)) {
            result.reason = zip_name + " could not be written: " + m.name + " is not a plain file name.";
            return result;
        }
    }
    // A bare "out.zip" has no parent path, and its temporary file is "./.out.zip.XXXXXX". That
    // file must lie in the target's folder, since rename works only within one file system.
    const fs::path folder = zip.parent_path().empty() ? fs::path(".") : zip.parent_path();
    std::string temp = (folder / ("." + zip_name + ".XXXXXX")).string();
    // mkostemp puts the chosen name into `temp` and creates the file for its owner alone; the
    // fchmod below widens that.
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        result.reason = zip_name + " could not be written: " + ErrorText(errno) + ".";
        return result;
    }
    ::fchmod(fd.get(), 0644);
    bool keep = false;
    // Holds references, so it sees the final value of `keep` and removes the temporary file on
    // each return before that is set.
    struct RemoveUnlessKept {
        const std::string& path;
        const bool& keep;
        ~RemoveUnlessKept()
        {
            if (!keep) {
                ::unlink(path.c_str());
            }
        }
    } remover { temp, keep };

    std::optional<std::string> failure;
    {
        // The inner block frees the writer before the file is synced and closed.
        ArchiveWriter writer;
        archive* w = writer.get();
        // A last block of 1 byte turns padding off, so the file ends with the archive's own last
        // byte.
        if (archive_write_set_format_zip(w) != ARCHIVE_OK ||
            archive_write_set_format_option(w, "zip", "compression", "deflate") != ARCHIVE_OK ||
            archive_write_set_bytes_in_last_block(w, 1) != ARCHIVE_OK ||
            archive_write_open_fd(w, fd.get()) != ARCHIVE_OK) {
            failure = zip_name + " could not be written: " + ArchiveError(w) + ".";
        } else {
            failure = WriteMembers(w, members, zip_name);
            // Closing writes the ZIP's list of members, so its failure counts like one of the
            // data. An earlier failure keeps its message, as it is the cause.
            if (archive_write_close(w) != ARCHIVE_OK && !failure) {
                failure = zip_name + " could not be written: " + ArchiveError(w) + ".";
            }
        }
    }
    // Synced before the rename, so that the target's name does not come to stand for a file whose
    // data is not yet on disk.
    if (!failure && (::fsync(fd.get()) != 0 || fd.close() != 0)) {
        failure = zip_name + " could not be written: " + ErrorText(errno) + ".";
    }
    if (!failure && ::rename(temp.c_str(), zip.c_str()) != 0) {
        failure = zip_name + " could not be written: " + ErrorText(errno) + ".";
    }
    if (failure) {
        result.reason = *failure;
        return result;
    }
    keep = true;
    // The ZIP is in place by now; syncing the folder is for the new name to last as well.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get()); // best effort: some file systems refuse to sync a folder
    }
    result.ok = true;
    return result;
}

} // namespace iw
