#include "platform/archive/ExtractArchive.h"

#include "platform/UniqueFd.h"
#include "platform/archive/ArjUnpack.h"
#include "platform/archive/LibarchiveUnpack.h"
#include "platform/archive/Unpacking.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iw {
namespace fs = std::filesystem;
using namespace unpacking;

namespace {

std::string DisplayName(const fs::path& p)
{
    return p.filename().string();
}

// Moves the staged files `names` from the folder `from_fd` into the destination, in order, and
// syncs the destination. A name held by a folder in the destination is skipped.
bool Commit(int from_fd, int destination_fd, const std::vector<std::string>& names,
            const std::string& archive_name, ExtractResult& result)
{
    for (const std::string& name : names) {
        if (::renameat(from_fd, name.c_str(), destination_fd, name.c_str()) != 0) {
            const int e = errno;
            if (e == EISDIR || e == ENOTEMPTY || e == EEXIST) {
                result.skipped.push_back({ name, SkipReason::folder_in_the_way });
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

// Puts the staged files `names` of the folder `folder_fd` on the disk, once for all of them,
// before any is moved where it counts: each file's bytes are written out (their writeback was
// started while they were unpacked) and waited for, which syncs no records of the file system,
// and then the folder is synced once. The file system's records of the files (sizes, where
// their bytes lie) are committed with that sync or, at the latest, with the sync of the
// destination after the moves, which come after them; so no file ever appears in the
// destination without its bytes. Other programs' writes are not waited for, as a sync of the
// whole file system would. A packet refused half-way has waited for nothing.
// Gives 0, or the error number of the failure.
int MakeDurable(int folder_fd, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        UniqueFd file(::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.valid()) {
            return errno;
        }
#if defined(__linux__)
        const int done = ::sync_file_range(file.get(), 0, 0,
                                           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                               SYNC_FILE_RANGE_WAIT_AFTER);
#else
        const int done = ::fsync(file.get());
#endif
        if (done != 0) {
            return errno;
        }
    }
    if (::fsync(folder_fd) != 0 && errno != EINVAL && errno != EROFS) {
        return errno; // EINVAL, EROFS: a file system that does not sync folders
    }
    return 0;
}

} // namespace

bool IsRefusal(SkipReason reason)
{
    switch (reason) {
    case SkipReason::absolute_path:
    case SkipReason::parent_reference:
    case SkipReason::link:
    case SkipReason::special_file:
        return true;
    default:
        return false;
    }
}

std::string_view DescribeSkipReason(SkipReason reason)
{
    switch (reason) {
    case SkipReason::absolute_path:
        return "its path is absolute";
    case SkipReason::parent_reference:
        return "its path leads out of the folder";
    case SkipReason::link:
        return "it is a link";
    case SkipReason::special_file:
        return "it is not a plain file";
    case SkipReason::in_subfolder:
        return "it is in a folder of the archive";
    case SkipReason::duplicate:
        return "another file of the archive has the same name";
    case SkipReason::encrypted:
        return "it is protected by a password";
    case SkipReason::bad_name:
        return "its name cannot be used";
    case SkipReason::folder_in_the_way:
        return "a folder of that name is in the way";
    }
    return "it cannot be unpacked";
}

bool WasEncrypted(const ExtractResult& result, std::string_view name)
{
    const auto sameLetters = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    return std::any_of(result.skipped.begin(), result.skipped.end(), [&](const SkippedEntry& entry) {
        return entry.reason == SkipReason::encrypted && sameLetters(CheckName(entry.name).plain, name);
    });
}

ExtractResult ExtractArchive(const fs::path& archive, const fs::path& destination, ProgramRunner& runner,
                             const ExtractLimits& limits, UnpackWatcher* watcher)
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
    if (::fstat(archive_fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.reason = name + " is not an archive that Inkwagon can read.";
        return result;
    }
    const auto archive_size = static_cast<std::uint64_t>(st.st_size);

    UniqueFd destination_fd(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    PrivateFolder staging;
    int e = destination_fd.valid() ? staging.create(destination, kStagingPrefix) : errno;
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
        done = ExtractWithLibarchive(archive_fd.get(), archive_size, name, staging, limits, staged, result,
                                     watcher);
    }
    if (!done) {
        result.written.clear();
        return result; // the staging folder goes, with all it holds
    }
    if (const int error = MakeDurable(arj_out.valid() ? arj_out.get() : staging.fd(), staged); error != 0) {
        result.reason = name + " could not be unpacked: " + ErrorText(error) + ".";
        return result;
    }
    result.ok =
        Commit(arj_out.valid() ? arj_out.get() : staging.fd(), destination_fd.get(), staged, name, result);
    return result;
}

} // namespace iw
