#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>

namespace iw {
namespace fs = std::filesystem;

namespace {

/// Opens the folder `path` itself (never through a link).
int OpenFolder(const fs::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

PrivateFolder::~PrivateFolder()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fd_.reset(); // the lock goes last, after the folder
}

int PrivateFolder::create(const fs::path& dir, std::string_view prefix)
{
    std::string pattern = (dir / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return errno;
    }
    path_ = pattern;
    fd_.reset(OpenFolder(path_));
    if (!fd_.valid()) {
        return errno;
    }
    // The lock lives as long as the descriptor: the kernel drops it when the process ends,
    // however it ends. A file system without locks still gets its folder.
    ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    return 0;
}

int RemoveStaleFolders(const fs::path& dir, std::initializer_list<std::string_view> prefixes)
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool ours = false;
        for (std::string_view prefix : prefixes) {
            ours = ours || name.starts_with(prefix);
        }
        std::error_code statusError;
        if (!ours || !fs::is_directory(fs::symlink_status(it->path(), statusError))) {
            continue;
        }
        const UniqueFd folder(OpenFolder(it->path()));
        if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
            continue; // in use by a running program, or not ours to judge
        }
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError) {
            ++removed;
        }
    }
    return removed;
}

} // namespace iw
