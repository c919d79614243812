/*
 * Builds a ZIP beside its destination and puts it in place only once it is complete. WriteZip
 * checks the member names, opens a temporary file, lets WriteMembers copy each source through
 * libarchive, then closes the archive, syncs the file and renames it. The order matters: the
 * rename must come last, after every step that can still fail. Failures travel as an optional
 * sentence, and the first one found is what the caller sees.
 */
#include "platform/archive/WriteZip.h"

#include "platform/UniqueFd.h"
#include "platform/archive/LibarchiveHandles.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// The size of one read of a member's file.
constexpr size_t kBlock = 64 * 1024;

std::string ErrorText(int error_number)
{
    return std::strerror(error_number);
}

// Both separators are refused, since a reader on another system may take a backslash for a folder.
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
        // The error number comes in as an argument, so errno is read before building the text can
        // change it.
        auto unreadable = [&](int e) {
            return zip_name + " could not be written: " + source_name + " could not be read (" +
                   ErrorText(e) + ").";
        };
        UniqueFd in(::open(m.source.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            return unreadable(errno);
        }
        // Opening a folder read-only succeeds, so the type needs its own test; EISDIR serves as
        // the reason for whatever is not a regular file.
        if (!S_ISREG(st.st_mode)) {
            return unreadable(EISDIR);
        }
        EntryHolder entry;
        archive_entry_set_pathname(entry.get(), m.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        // The size goes into the header before any data is read, so it is taken from fstat and
        // compared with the bytes read at the end.
        archive_entry_set_size(entry.get(), st.st_size);
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (archive_write_header(w, entry.get()) != ARCHIVE_OK) {
            return zip_name + " could not be written: " + ArchiveError(w) + ".";
        }
        std::uint64_t copied = 0;
        for (;;) {
            ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            // A signal interrupted the read before it gave any bytes; trying again loses nothing.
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
            copied += static_cast<std::uint64_t>(n);
        }
        // Counts bytes read, so both directions show: a file of 10 bytes at fstat that yields 12
        // or 8 fails here.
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
    // All names are checked before anything is created, so a bad one leaves no trace on the disk.
    for (const ZipMember& m : members) {
        if (!IsPlainMemberName(m.name)) {
            result.reason = zip_name + " could not be written: " + m.name + " is not a plain file name.";
            return result;
        }
    }
    // A bare file name has an empty parent path, which could not be opened as a folder for the
    // sync at the end.
    const fs::path folder = zip.parent_path().empty() ? fs::path(".") : zip.parent_path();
    // The same folder means the same file system, which rename needs. REP/MYBBS.REP gives
    // REP/.MYBBS.REP.XXXXXX.
    std::string temp = (folder / ("." + zip_name + ".XXXXXX")).string();
    // mkostemp replaces the X's inside `temp` itself, so `temp` holds the real name from here on.
    // It creates the file readable by its owner only, hence the fchmod that follows.
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        result.reason = zip_name + " could not be written: " + ErrorText(errno) + ".";
        return result;
    }
    ::fchmod(fd.get(), 0644);
    bool keep = false;
    // Removes the temporary file on every return until `keep` is set. It holds references, so it
    // sees the later change to `keep`; both variables are declared before it and so outlive it.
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
        // The inner block ends the writer's life before the descriptor it writes to is synced and
        // closed.
        ArchiveWriter writer;
        archive* w = writer.get();
        // A last block size of 1 keeps the archive from being padded to a full block.
        if (archive_write_set_format_zip(w) != ARCHIVE_OK ||
            archive_write_set_format_option(w, "zip", "compression", "deflate") != ARCHIVE_OK ||
            archive_write_set_bytes_in_last_block(w, 1) != ARCHIVE_OK ||
            archive_write_open_fd(w, fd.get()) != ARCHIVE_OK) {
            failure = zip_name + " could not be written: " + ArchiveError(w) + ".";
        } else {
            failure = WriteMembers(w, members, zip_name);
            // Closing writes the ZIP's central directory, so its result counts as much as that of
            // the data. It runs after a failed member too, but must not replace that earlier
            // reason.
            if (archive_write_close(w) != ARCHIVE_OK && !failure) {
                failure = zip_name + " could not be written: " + ArchiveError(w) + ".";
            }
        }
    }
    // Syncing before the rename keeps a crash from leaving the final name on data that never
    // reached the disk. close is checked as well, because some file systems report a write error
    // only there.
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
    // The temporary name is gone after the rename, so there is nothing left to remove.
    keep = true;
    // Syncing the folder makes the rename itself last through a crash. The new archive is already
    // in place, so a failure here does not change the result.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get()); // best effort: some file systems refuse to sync a folder
    }
    result.ok = true;
    return result;
}

} // namespace iw
