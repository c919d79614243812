#pragma once
// Files a step takes out of use, freed on a thread of their own. Freeing the blocks of a large
// file (the previous packet's MESSAGES.DAT, 100 MB and more) takes the kernel tens of
// milliseconds, and it happens in whichever call drops the file's last reference. The step
// keeps each file it is about to remove or replace open here first, so that the removal frees
// nothing; the last references are then closed in the background. Nothing shows in the file
// system: the names are gone at once, and a killed process leaves nothing behind.

#include <filesystem>
#include <thread>
#include <vector>

namespace iw {

class RetiredFiles {
public:
    RetiredFiles() = default;
    RetiredFiles(const RetiredFiles&) = delete;
    RetiredFiles& operator=(const RetiredFiles&) = delete;
    /// Waits for the closing under way, and closes what is still kept.
    ~RetiredFiles();

    /// Holds `file` (a link itself, never what it names) until release(). A file that cannot
    /// be held is freed where it is removed, as it would be without this.
    void keep(const std::filesystem::path& file);
    /// Closes the files kept on a thread of its own, after the closing before it has ended.
    /// Without a thread to spare, closes them here.
    void release();
    /// Waits until every file released is closed.
    void wait();

private:
    std::vector<int> kept_; ///< open descriptors, each closed exactly once
    std::jthread closer_;
};

} // namespace iw
