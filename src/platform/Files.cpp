/*
 * Finds, reads, writes and moves files with POSIX calls. A replacing write keeps a fixed order:
 * the data is written in full and synced, then renamed into place, then the directory is synced,
 * so that a crash does not leave the name on unfinished data. AppendAtomically picks between such
 * a rewrite through WriteFileAtomically and an append in place with AppendAndSync. FindEntry
 * decides which names MoveIntoDirectoryKeepingBoth treats as taken. Where a failure needs cleaning
 * up, errno is saved first, because the cleanup calls can change it.
 */
#include "platform/Files.h"

#include "platform/BlockFile.h"
#include "platform/FatalFileError.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace iw {
namespace fs = std::filesystem;

namespace {

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Classic wildcard match with backtracking to the last "*"; linear in practice.
bool MatchFrom(std::string_view name, std::string_view mask)
{
    // n and m walk the name and the mask; star marks the last "*" met and resume the place in the
    // name where its run currently ends. For "abab" and "*ab", the first "ab" uses up the mask too
    // early, so the run grows to two characters and the second "ab" matches.
    size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop carries on with the rest. On false,
        // errno still holds the cause for the caller.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A name of one entry inside a directory: not empty, not "." or "..", no separator. Anything
// else (an empty reply file name, a name taken from a packet) must not reach another place.
bool IsPlainName(std::string_view name)
{
    // System calls read a path up to its first NUL, so a name holding one would mean another
    // entry.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void SyncDirectory(const fs::path& dir)
{
    // parent_path() of a bare file name is empty, which here stands for the current directory.
    UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get()); // best effort: some file systems refuse to sync a directory
    }
}

// Moves a file to another file system: a synced copy under a name that must be free, then the
// original is erased. A failure removes the copy and leaves the original in place.
void CopyThenErase(const fs::path& from, const fs::path& to)
{
    const BlockFile in(from);
    // O_EXCL refuses a name that is already taken, even by a link. The mask keeps the permission
    // bits and drops the file type from the mode.
    UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, in.mode() & 07777));
    if (out.get() < 0) {
        throw FatalFileError("move", from, errno);
    }
    auto fail = [&](int err) {
        ::unlink(to.c_str());
        throw FatalFileError("move", from, err);
    };
    char buffer[65536];
    for (int64_t at = 0;;) {
        size_t n = 0;
        try {
            n = in.readAt(at, buffer, sizeof buffer);
        } catch (const FatalFileError& error) {
            fail(error.errorNumber());
        }
        if (n == 0) {
            break;
        }
        if (!WriteAll(out.get(), std::string_view(buffer, n))) {
            fail(errno);
        }
        at += static_cast<int64_t>(n);
    }
    // close can report a late write error, so its result counts too. release() gives the
    // descriptor up first, so that it is not closed twice.
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        fail(errno);
    }
    // Syncing the copy's name has to come before the original is erased; otherwise a crash could
    // lose both.
    SyncDirectory(to.parent_path());
    if (::unlink(from.c_str()) != 0) {
        throw FatalFileError("erase", from, errno);
    }
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (MatchFrom(name, mask)) {
        return true;
    }
    // For WELCOME and "welcome.*" the first match fails for want of a dot; with ".*" cut off,
    // "welcome" matches.
    constexpr std::string_view kAnyExtension = ".*";
    return mask.ends_with(kAnyExtension) && name.find('.') == std::string_view::npos &&
           MatchFrom(name, mask.substr(0, mask.size() - kAnyExtension.size()));
}

std::vector<std::string> FindMatching(const fs::path& dir, std::string_view mask)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (MatchesMask(name, mask)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<fs::path> FindEntry(const fs::path& dir, std::string_view name)
{
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as an entry.
    if (fs::exists(fs::symlink_status(dir / name, ec))) {
        return dir / name;
    }
    std::optional<fs::path> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Several names may differ in case alone; the smallest in byte order wins, whatever order
        // the directory lists them in.
        if (EqualNoCase(entry, name) && (!found || entry < found->filename().string())) {
            found = it->path();
        }
    }
    return found;
}

std::optional<fs::path> FindPacketFile(const fs::path& dir, std::string_view name)
{
    if (!IsPlainName(name)) {
        return std::nullopt;
    }
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    auto isFile = [](const fs::path& path) {
        std::error_code ec;
        return fs::is_regular_file(fs::symlink_status(path, ec));
    };
    if (isFile(dir / upper)) {
        return dir / upper;
    }
    std::optional<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Testing the type here lets a file be found even when a folder whose name sorts earlier
        // differs only in case.
        if (EqualNoCase(entry, name) && (!found || entry < found->filename().string()) &&
            isFile(it->path())) {
            found = it->path();
        }
    }
    return found;
}

bool EntryExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string ReadWholeFile(const fs::path& path)
{
    const BlockFile file(path);
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = file.readAt(static_cast<int64_t>(bytes.size()), buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, n);
    }
    return bytes;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes)
{
    // One fixed temporary name per file: a write cut short by a crash leaves at most that one
    // file, which the next write of the same file replaces. One instance runs per folder.
    fs::path temp = path;
    // The suffix joins the full name, so inkwell.cfg gives inkwell.cfg.tmp in the same directory,
    // as rename cannot cross file systems.
    temp += ".tmp";
    {
        // O_TRUNC clears a leftover from a crash, and O_NOFOLLOW makes the open fail when the name
        // is a symbolic link.
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (fd.get() < 0) {
            throw FatalFileError("create", temp, errno);
        }
        // The data must be synced before the rename, or a crash could leave the new name on an
        // incomplete file.
        if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            throw FatalFileError("write", path, err);
        }
        if (::close(fd.release()) != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            throw FatalFileError("write", path, err);
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw FatalFileError("rename", path, err);
    }
    SyncDirectory(path.parent_path());
}

void AppendAndSync(const fs::path& path, std::string_view bytes)
{
    // Without O_CREAT a missing file is an error; nothing is created.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (fd.get() < 0) {
        throw FatalFileError("open", path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw FatalFileError("read", path, errno);
    }
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        int err = errno;
        // Never leave part of a record behind.
        if (::ftruncate(fd.get(), st.st_size) == 0) {
            ::fsync(fd.get());
        }
        throw FatalFileError("write", path, err);
    }
}

void AppendAtomically(const fs::path& path, std::string_view bytes, uintmax_t rewriteLimit)
{
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        throw FatalFileError("open", path, ec.value());
    }
    // A file of exactly the limit is still rewritten.
    if (size > rewriteLimit) {
        AppendAndSync(path, bytes);
        return;
    }
    std::string whole = ReadWholeFile(path);
    whole.append(bytes);
    WriteFileAtomically(path, whole);
}

void SyncFile(const fs::path& path)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        throw FatalFileError("sync", path, errno);
    }
}

void RenameFile(const fs::path& from, const fs::path& to)
{
    RenameFileUnsynced(from, to);
    SyncDirectory(to.parent_path());
}

void RenameFileUnsynced(const fs::path& from, const fs::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw FatalFileError("rename", from, errno);
    }
}

void SyncFolder(const fs::path& dir)
{
    SyncDirectory(dir);
}

fs::path MoveIntoDirectoryKeepingBoth(const fs::path& file, const fs::path& dir)
{
    const std::string name = file.filename().string();
    fs::path target = dir / name;
    if (FindEntry(dir, name)) {
        // stem() drops the last extension: a second BOARD.QWK becomes BOARD.001, a third
        // BOARD.002.
        const std::string stem = file.stem().string();
        for (int i = 1;; ++i) {
            std::string ext = std::to_string(i);
            // Pads to three digits, so 7 gives "007" and then ".007". min keeps the unsigned
            // subtraction from wrapping for longer numbers.
            ext.insert(0, 3 - std::min<size_t>(3, ext.size()), '0');
            ext.insert(0, 1, '.');
            target = dir / (stem + ext);
            if (!FindEntry(dir, target.filename().string())) {
                break;
            }
            if (i == 999) {
                throw FatalFileError("find a free name in", dir, EEXIST);
            }
        }
    }
    // link() + unlink() never replaces an existing file, unlike rename(); fall back to rename
    // on file systems without hard links.
    if (::link(file.c_str(), target.c_str()) == 0) {
        if (::unlink(file.c_str()) != 0) {
            throw FatalFileError("erase", file, errno);
        }
    } else if (errno == EEXIST) {
        // The name was free at the lookup, so something else has taken it since.
        throw FatalFileError("move", file, EEXIST);
    } else if (errno == EXDEV) {
        // Neither link nor rename works across file systems, so the content has to be copied.
        CopyThenErase(file, target);
    } else if (::rename(file.c_str(), target.c_str()) != 0) {
        throw FatalFileError("move", file, errno);
    }
    SyncDirectory(dir);
    return target;
}

void CreateDirectoryIfMissing(const fs::path& dir)
{
    if (EntryExists(dir)) {
        return;
    }
    // EEXIST means that an entry appeared between the check and this call. mkdir makes one level,
    // so the parent must exist.
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        throw FatalFileError("create the directory", dir, errno);
    }
}

} // namespace iw
