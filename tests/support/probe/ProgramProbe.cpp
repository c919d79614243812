// A tiny program that the process tests start in place of real tools.
//   probe report ARGS...  writes probe.out in its current directory: the directory, where its
//                         standard input and its standard output go ("devnull" or "other"), the
//                         number of open descriptors above 2, then each of ARGS; every field
//                         ends with a NUL byte
//   probe exit N          ends with status N
//   probe sleep SECONDS   sleeps, then ends with status 0

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "devnull" when `fd` is /dev/null.
std::string Source(int fd)
{
    struct stat seen = {}, null = {};
    if (::fstat(fd, &seen) != 0 || ::stat("/dev/null", &null) != 0) {
        return "other";
    }
    return S_ISCHR(seen.st_mode) && seen.st_rdev == null.st_rdev ? "devnull" : "other";
}

int OpenDescriptorsAbove2()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (dirent* e = ::readdir(dir)) {
        int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd > 2 && fd != ::dirfd(dir)) {
            ++count;
        }
    }
    ::closedir(dir);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "report") == 0) {
        std::string out;
        char cwd[4096];
        out += ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
        out += '\0';
        out += Source(0);
        out += '\0';
        out += Source(1);
        out += '\0';
        out += std::to_string(OpenDescriptorsAbove2());
        out += '\0';
        for (int i = 2; i < argc; ++i) {
            out += argv[i];
            out += '\0';
        }
        FILE* f = std::fopen("probe.out", "wb");
        if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
            return 99;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) {
        return std::atoi(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "sleep") == 0) {
        ::sleep(static_cast<unsigned>(std::atoi(argv[2])));
        return 0;
    }
    return 98;
}
