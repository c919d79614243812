/*
 * Runs other programs as children and collects their exit statuses. Spawn checks the request and
 * launches; after that the process id goes one of three ways: run() waits for it on the spot,
 * start() puts it on the runner's list, startWatched() gives it to a ProcessWatch. A watch that
 * goes early adds its program to the same list, and collectEnded strikes finished programs off it
 * whenever the runner is used or destroyed. Nothing locks the list, so the runner and its watches
 * belong on one thread.
 */
#include "platform/ProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace iw {
namespace {

ProgramResult Failure(ProgramEnd end, int error_number)
{
    ProgramResult r;
    r.end = end;
    r.errorNumber = error_number;
    return r;
}

// What a failed posix_spawnp means for the user. The working directory was checked before, so
// ENOENT and ENOTDIR here come from the program's path.
ProgramResult SpawnFailure(int error_number)
{
    switch (error_number) {
    case ENOENT:
    case ENOTDIR:
        return Failure(ProgramEnd::not_found, error_number);
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
        return Failure(ProgramEnd::not_executable, error_number);
    default:
        return Failure(ProgramEnd::not_started, error_number);
    }
}

// Translates a waitpid status: exit(2) gives exited with 2, a death by SIGKILL gives signalled
// with 9.
ProgramResult Decode(int status)
{
    ProgramResult r;
    if (WIFEXITED(status)) {
        r.end = ProgramEnd::exited;
        r.exitStatus = WEXITSTATUS(status);
    } else {
        r.end = ProgramEnd::signalled;
        r.exitStatus = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return r;
}

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }

    // Gives 0 or the error number of the first step that failed.
    int prepare(const std::filesystem::path& working_directory, bool discard_output)
    {
        // Each step runs only while `e` is 0, so the first error is the one returned. The child
        // carries out the file actions in the order they are added here.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        int e = posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                     POSIX_SPAWN_SETSIGDEF);
        if (e == 0) {
            // Group 0 means a new group numbered like the child's own pid, which is what lets
            // WaitWithLimit kill the group as -pid.
            e = posix_spawnattr_setpgroup(&attr_, 0);
        }
        if (e == 0) {
            // Blocked and ignored signals would otherwise pass through exec to the program, which
            // might then not react to them.
            e = posix_spawnattr_setsigmask(&attr_, &none);
        }
        if (e == 0) {
            e = posix_spawnattr_setsigdefault(&attr_, &all);
        }
        if (e == 0) {
            e = posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
        if (e == 0 && discard_output) {
            e = posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (e == 0 && discard_output) {
            // Must follow the open above: standard error becomes a copy of whatever standard
            // output is at that moment.
            e = posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
        if (e == 0) {
            e = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        }
#endif
        if (e == 0 && !working_directory.empty()) {
            // The change of directory happens in the child before the program is looked up, so a
            // relative path with a "/" counts from there; this process's own directory stays as it
            // is.
            e = posix_spawn_file_actions_addchdir_np(&actions_, working_directory.c_str());
        }
        return e;
    }

    posix_spawnattr_t* attr()
    {
        return &attr_;
    }
    posix_spawn_file_actions_t* actions()
    {
        return &actions_;
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// Starts the program; on success sets `pid` and gives ProgramEnd::started.
ProgramResult Spawn(const ProgramRequest& request, pid_t& pid)
{
    // No system call has failed here, so the error number stays 0 and the report names no cause.
    if (request.arguments.empty() || request.arguments.front().empty()) {
        return Failure(ProgramEnd::not_started, 0);
    }
    for (const std::string& a : request.arguments) {
        if (a.find('\0') != std::string::npos) {
            return Failure(ProgramEnd::not_started, EINVAL); // would be cut short by the system
        }
    }
    // Checked ahead of the spawn, because a failed chdir in the child would come back as an error
    // number that SpawnFailure takes for a missing program.
    if (!request.workingDirectory.empty()) {
        struct stat st {};
        if (::stat(request.workingDirectory.c_str(), &st) != 0) {
            return Failure(ProgramEnd::not_started, errno);
        }
        if (!S_ISDIR(st.st_mode)) {
            return Failure(ProgramEnd::not_started, ENOTDIR);
        }
    }

    // The pointers borrow the request's strings, which outlive the spawn call; the array must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 1);
    for (const std::string& a : request.arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (int e = setup.prepare(request.workingDirectory, request.discardOutput); e != 0) {
        return Failure(ProgramEnd::not_started, e);
    }
    // The error comes back as the return value, not in errno.
    int e = ::posix_spawnp(&pid, argv[0], setup.actions(), setup.attr(), argv.data(), environ);
    if (e != 0) {
        return SpawnFailure(e);
    }
    ProgramResult r;
    r.end = ProgramEnd::started;
    return r;
}

// Blocks until `pid` ends; a status that cannot be collected (another part of the process took
// it) counts as an end with status -1.
ProgramResult WaitWithoutLimit(pid_t pid)
{
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid) {
            return Decode(status);
        }
        // An interrupted wait says nothing about the program, so EINTR goes round again.
        if (r < 0 && errno != EINTR) {
            ProgramResult lost;
            lost.end = ProgramEnd::exited;
            lost.exitStatus = -1;
            lost.errorNumber = errno;
            return lost;
        }
    }
}

// Polls until the program ends or the deadline passes. The pauses grow 1, 2, 4, 8, 16 and then 20
// ms, so short programs are noticed quickly and long ones cost little.
ProgramResult WaitWithLimit(pid_t pid, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    std::chrono::milliseconds pause(1);
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return Decode(status);
        }
        if (r < 0 && errno != EINTR) {
            return WaitWithoutLimit(pid); // gives the "cannot be collected" result
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            ::kill(-pid, SIGKILL); // the program's whole process group
            ::kill(pid, SIGKILL);
            // Collects the killed program so that no zombie stays. Its status is dropped: the
            // result is timed_out even if the program ended by itself just before the kill.
            WaitWithoutLimit(pid);
            ProgramResult timed_out;
            timed_out.end = ProgramEnd::timed_out;
            return timed_out;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The cast rounds down, so 0.4 ms left would become a sleep of 0 and a busy loop; the
        // added millisecond carries the sleep past the deadline.
        std::this_thread::sleep_for(std::min(pause, left + std::chrono::milliseconds(1)));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// The watch on one started program: collects it without waiting when asked. When it goes
// before the program has been collected, it hands the program over to the runner.
class ProcessWatch final : public ProgramWatch {
public:
    ProcessWatch(pid_t pid, std::weak_ptr<ProcessRunner::Unwatched> runner)
        : pid_(pid), runner_(std::move(runner))
    {}
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;
    ~ProcessWatch() override
    {
        if (!exit_) {
            // The weak pointer is empty once the runner has gone, and then there is no list left
            // to hand the program to.
            if (const std::shared_ptr<ProcessRunner::Unwatched> unwatched = runner_.lock()) {
                unwatched->push_back(pid_);
            }
        }
    }

    std::optional<ProgramResult> ended() override
    {
        // Once collected, the pid may be given to another process, so it must not be waited for
        // again; the stored result answers instead.
        if (exit_) {
            return exit_;
        }
        int status = 0;
        pid_t r = 0;
        do {
            r = ::waitpid(pid_, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0) {
            return std::nullopt;
        }
        if (r == pid_) {
            exit_ = Decode(status);
        } else { // its status cannot be collected (another part of the process took it)
            exit_ = ProgramResult { ProgramEnd::exited, -1, errno };
        }
        return exit_;
    }

private:
    pid_t pid_;
    std::weak_ptr<ProcessRunner::Unwatched> runner_;
    std::optional<ProgramResult> exit_;
};

} // namespace

ProcessRunner::~ProcessRunner()
{
    // Programs still running are left running, and their pids are forgotten with the list.
    collectEnded();
}

ProgramResult ProcessRunner::run(const ProgramRequest& request)
{
    collectEnded();
    pid_t pid = 0;
    ProgramResult started = Spawn(request, pid);
    if (started.end != ProgramEnd::started) {
        return started;
    }
    if (request.timeout) {
        return WaitWithLimit(pid, *request.timeout);
    }
    return WaitWithoutLimit(pid);
}

ProgramResult ProcessRunner::start(const ProgramRequest& request)
{
    collectEnded();
    pid_t pid = 0;
    ProgramResult started = Spawn(request, pid);
    if (started.end == ProgramEnd::started) {
        running_->push_back(pid);
    }
    return started;
}

WatchedStart ProcessRunner::startWatched(const ProgramRequest& request)
{
    collectEnded();
    pid_t pid = 0;
    WatchedStart watched { Spawn(request, pid), nullptr };
    if (watched.result.end == ProgramEnd::started) {
        // The pid stays off the list while the watch lives; otherwise collectEnded could take the
        // exit status before the watch asks for it.
        watched.watch = std::make_unique<ProcessWatch>(pid, running_);
    }
    return watched;
}

void ProcessRunner::collectEnded()
{
    // Asks for each listed pid by itself, since waiting for any child would also take the statuses
    // of watched programs. A pid that is no longer our child (ECHILD) is dropped too, or it would
    // stay listed for good.
    std::erase_if(*running_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

} // namespace iw
