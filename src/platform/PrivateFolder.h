#pragma once
// Private working folders: hidden folders a step of the program makes inside one of its
// directories (unpacking a packet, setting the previous packet aside) and removes when it is
// done. A folder is locked while its maker lives, so that one left behind by a killed process
// can be told from one in use and removed at the next start.

#include "platform/UniqueFd.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace iw {

class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    /// Removes the folder with whatever it still holds (links themselves, never what they name).
    ~PrivateFolder();

    /// Makes a fresh folder "<prefix>XXXXXX" in `dir`, open and locked. Gives 0 or the error
    /// number.
    int create(const std::filesystem::path& dir, std::string_view prefix);

    const std::filesystem::path& path() const { return path_; }
    /// The folder, open for openat() and the like.
    int fd() const { return fd_.get(); }

private:
    std::filesystem::path path_;
    UniqueFd fd_;
};

/// Removes the folders directly in `dir` whose names begin with one of `prefixes` and that no
/// living process holds (their maker was killed or crashed). Links and files of such names are
/// left alone, and so are folders whose lock is held. Gives the number removed. Does not throw.
int RemoveStaleFolders(const std::filesystem::path& dir, std::initializer_list<std::string_view> prefixes);

} // namespace iw
