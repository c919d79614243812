#include "accessories/PrivateCups.h"

#include <cups/cups.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace iw::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// How long the scheduler may live at most: far longer than a test needs, short enough that
/// one left behind by a killed test goes soon.
constexpr std::string_view kLifetime = "60";

// The backend: "capture:/path" writes the job's bytes to /path, once per copy (a backend that
// is given the job's file makes the copies itself), first to /path.part and then renamed, so
// that a reader never sees half a job; the job's title goes to /path.title. Called without
// arguments it lists itself, as CUPS asks.
constexpr std::string_view kCaptureBackend = R"(#!/bin/sh
if [ "$#" -lt 5 ]; then echo 'direct capture "Unknown" "Capture to a file"'; exit 0; fi
target=${DEVICE_URI#capture:}
copies=1
if [ "$#" -ge 6 ]; then copies=$4; fi
: > "$target.part" || exit 1
while [ "$copies" -gt 0 ]; do
  cat "${6:--}" >> "$target.part" || exit 1
  copies=$((copies - 1))
done
printf '%s' "$3" > "$target.title"
mv "$target.part" "$target"
)";

std::optional<fs::path> FindProgram(std::string_view name, std::vector<fs::path> extra)
{
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) {
            extra.insert(extra.begin(), folder.empty() ? fs::path(".") : fs::path(folder));
        }
    }
    for (const fs::path& folder : extra) {
        const fs::path candidate = folder / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> FindCupsd()
{
    return FindProgram("cupsd", { "/usr/sbin", "/usr/local/sbin" });
}

/// The system's folder of CUPS helper programs; the private server takes its daemon programs
/// (cups-exec, which starts every backend) from there.
std::optional<fs::path> FindServerBin()
{
    for (const fs::path folder : { "/usr/lib/cups", "/usr/libexec/cups", "/usr/local/lib/cups" }) {
        if (::access((folder / "daemon" / "cups-exec").c_str(), X_OK) == 0) {
            return folder;
        }
    }
    return std::nullopt;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Write(const fs::path& path, std::string_view text, fs::perms perms)
{
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

bool Answers(const fs::path& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketPath.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

/// Sets (or with no value, removes) an environment variable; gives its old value.
std::optional<std::string> SetEnvironment(const char* name, const std::optional<std::string>& value)
{
    const char* old = std::getenv(name);
    std::optional<std::string> before = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
    return before;
}

// The CUPS client reads these; the test's own server and no printer choice of the user's.
constexpr const char* kClientVariables[] = { "CUPS_SERVER", "HOME", "LPDEST", "PRINTER" };

} // namespace

std::string PrivateCups::Missing()
{
    if (!FindCupsd()) {
        return "no CUPS scheduler (cupsd, package cups-daemon) is installed";
    }
    if (!FindServerBin()) {
        return "the CUPS helper programs (daemon/cups-exec) are not installed";
    }
    if (!FindProgram("timeout", {})) {
        return "no timeout program to bound the scheduler's life";
    }
    return {};
}

PrivateCups::PrivateCups(std::string queue, bool accepting) : queue_(std::move(queue))
{
    const fs::path root = dir_.path();
    for (const char* folder :
         { "conf", "spool", "cache", "state", "tmp", "log", "out", "home", "bin/backend" }) {
        fs::create_directories(root / folder);
    }
    // cupsd refuses to run a backend whose folder others may write to.
    fs::permissions(root / "bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root / "bin" / "backend", fs::perms::owner_all | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read |
                                                  fs::perms::others_exec);
    if (const std::optional<fs::path> serverBin = FindServerBin()) {
        fs::create_directory_symlink(*serverBin / "daemon", root / "bin" / "daemon");
        if (fs::exists(*serverBin / "filter")) {
            fs::create_directory_symlink(*serverBin / "filter", root / "bin" / "filter");
        }
    }
    // Mode 0700 and the owner's own: run as root, cupsd starts it as root rather than as the
    // unprivileged user lp (who could not reach this folder).
    Write(root / "bin" / "backend" / "capture", kCaptureBackend, fs::perms::owner_all);

    const std::string r = root.string();
    Write(root / "conf" / "cups-files.conf",
          "ServerRoot " + r + "/conf\nServerBin " + r + "/bin\nRequestRoot " + r + "/spool\nCacheDir " + r +
              "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
              "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
              "/log/page_log\nPrintcap " + r + "/printcap\n",
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    Write(root / "conf" / "cupsd.conf",
          "Listen " + r +
              "/cups.sock\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultShared No\n"
              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
              "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n",
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    Write(
        root / "conf" / "printers.conf",
        "<DefaultPrinter " + queue_ + ">\nInfo Test queue\nDeviceURI capture:" + r +
            "/out/printed\nState Idle\nAccepting " + (accepting ? "Yes" : "No") +
            "\nShared No\nJobSheets none none\nOpPolicy default\nErrorPolicy abort-job\n</DefaultPrinter>\n",
        fs::perms::owner_read | fs::perms::owner_write);

    for (const char* name : kClientVariables) {
        std::optional<std::string> value;
        if (std::string_view(name) == "CUPS_SERVER") {
            value = r + "/cups.sock";
        } else if (std::string_view(name) == "HOME") {
            value = r + "/home";
        }
        oldEnvironment_.emplace_back(name, SetEnvironment(name, value));
    }
    // The client keeps its server and connection from its first call in this thread: point it
    // here afresh, so that a test may start one server after another.
    cupsSetServer((r + "/cups.sock").c_str());
    start();
}

void PrivateCups::start()
{
    const fs::path root = dir_.path();
    const fs::path socketPath = root / "cups.sock";
    if (socketPath.string().size() >= sizeof(sockaddr_un::sun_path)) {
        problem_ = "the temporary folder's path is too long for a socket: " + socketPath.string();
        return;
    }
    const std::optional<fs::path> cupsd = FindCupsd();
    const std::optional<fs::path> timeout = FindProgram("timeout", {});
    if (!cupsd || !timeout) {
        problem_ = Missing();
        return;
    }
    std::vector<std::string> args = { timeout->string(),
                                      std::string(kLifetime),
                                      cupsd->string(),
                                      "-f",
                                      "-c",
                                      (root / "conf" / "cupsd.conf").string(),
                                      "-s",
                                      (root / "conf" / "cups-files.conf").string() };
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (root / "log" / "cupsd.out").string();
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int e = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0) {
        pid_ = -1;
        problem_ = "timeout could not be started: " + std::string(std::strerror(e));
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Answers(socketPath)) {
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "cupsd ended at its start:\n" + ReadAll(output) + log();
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    problem_ = "cupsd did not answer on its socket within 15 seconds:\n" + ReadAll(output) + log();
}

PrivateCups::~PrivateCups()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM); // timeout hands it on to cupsd and ends when cupsd has
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(-pid_, SIGKILL);
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    for (const auto& [name, value] : oldEnvironment_) {
        SetEnvironment(name, value);
    }
    cupsSetServer(nullptr);
}

std::optional<std::string> PrivateCups::waitForOutput(std::chrono::seconds limit) const
{
    const fs::path file = dir_.path() / "out" / "printed";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(file)) {
            return ReadAll(file);
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

std::string PrivateCups::title() const
{
    return ReadAll(dir_.path() / "out" / "printed.title");
}

bool PrivateCups::hasOutput() const
{
    return !fs::is_empty(dir_.path() / "out");
}

std::string PrivateCups::log() const
{
    return "cupsd's log:\n" + ReadAll(dir_.path() / "log" / "error_log");
}

} // namespace iw::test
