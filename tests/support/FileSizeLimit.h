#pragma once
// Limits the size of any file this process writes (RLIMIT_FSIZE), with SIGXFSZ ignored so that a
// write past it fails part-way with EFBIG (root is bound by it too); both are put back on leaving.

#include <csignal>
#include <sys/resource.h>

namespace iw::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Whether the limit could be set.
    bool ok() const { return ok_; }

private:
    rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace iw::test
