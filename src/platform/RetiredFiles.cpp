#include "platform/RetiredFiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace iw {

namespace {

void CloseAll(const std::vector<int>& fds)
{
    for (const int fd : fds) {
        ::close(fd);
    }
}

} // namespace

RetiredFiles::~RetiredFiles()
{
    wait();
    CloseAll(kept_);
}

void RetiredFiles::keep(const std::filesystem::path& file)
{
    // O_PATH opens any kind of file without reading it or starting anything (a FIFO, a device);
    // it holds the file as firmly as a read would.
    const int fd = ::open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    try {
        kept_.push_back(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

void RetiredFiles::wait()
{
    if (closer_.joinable()) {
        closer_.join();
    }
}

void RetiredFiles::release()
{
    wait();
    if (kept_.empty()) {
        return;
    }
    std::vector<int> held = std::exchange(kept_, {});
    try {
        closer_ = std::jthread([held] { CloseAll(held); });
    } catch (...) {
        CloseAll(held); // no thread to spare: closed here
    }
}

} // namespace iw
