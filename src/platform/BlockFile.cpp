/*
 * Opens a file once, notes its size and permission bits, and then serves reads at any offset.
 * readExactly builds on readAt, which alone deals with interrupted and partial reads.
 */
#include "platform/BlockFile.h"

#include "platform/FatalFileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace iw {

// fd_ is opened from path_, so path_ must stay declared before fd_ in the class.
BlockFile::BlockFile(std::filesystem::path path)
    : path_(std::move(path)), fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat st {};
    if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) {
        throw FatalFileError("open", path_, errno);
    }
    size_ = st.st_size;
    // Drops the file type and the set-id and sticky bits.
    mode_ = st.st_mode & 0777;
}

size_t BlockFile::readAt(int64_t offset, char* out, size_t length) const
{
    size_t got = 0;
    while (got < length) {
        // pread leaves the file position alone, so reads do not depend on one another. If 100
        // bytes are wanted and 60 arrive, the next turn asks for 40 at offset + 60.
        const ssize_t n = ::pread(fd_.get(), out + got, length - got,
                                  static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FatalFileError("read", path_, errno);
        }
        if (n == 0) {
            break; // the end of the file
        }
        got += static_cast<size_t>(n);
    }
    return got;
}

std::string BlockFile::readExactly(int64_t offset, size_t length) const
{
    std::string bytes(length, '\0');
    if (readAt(offset, bytes.data(), length) != length) {
        throw FatalFileError("read", path_, 0);
    }
    return bytes;
}

} // namespace iw
