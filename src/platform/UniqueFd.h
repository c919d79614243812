#pragma once
// An open file descriptor that closes itself.

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace iw {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    /// Closes the descriptor held (its close error is lost) and holds `fd` instead.
    void reset(int fd = -1)
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

    /// Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

    /// Closes the descriptor and gives 0 or the error of close(), which may report a failed write.
    int close()
    {
        int error = 0;
        if (fd_ >= 0 && ::close(fd_) != 0) {
            error = errno;
        }
        fd_ = -1;
        return error;
    }

private:
    int fd_;
};

} // namespace iw
