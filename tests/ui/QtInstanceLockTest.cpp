#include "platform/ui/QtInstanceLock.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A child process that takes the instance lock of `dir`, reports whether it got it and then
// waits to be killed; killed at the latest when the object goes.
class LockHoldingChild {
public:
    explicit LockHoldingChild(const fs::path& dir)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::alarm(60); // never outlive a test run that went wrong
            QtInstanceLock lock(dir);
            const char got = lock.acquire() ? 'y' : 'n';
            if (::write(fds[1], &got, 1) != 1) {
                ::_exit(2);
            }
            for (;;) {
                ::pause();
            }
        }
        ::close(fds[1]);
        char got = 0;
        if (pid_ > 0 && ::read(fds[0], &got, 1) == 1) {
            acquired_ = got == 'y';
        }
        ::close(fds[0]);
    }
    ~LockHoldingChild() { kill(); }
    LockHoldingChild(const LockHoldingChild&) = delete;
    LockHoldingChild& operator=(const LockHoldingChild&) = delete;

    bool acquired() const { return acquired_; }
    pid_t pid() const { return pid_; }

    /// Ends the child as a crash would: no clean-up runs, the lock file stays behind.
    void kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool acquired_ = false;
};

// The process id of a process that has ended and been reaped.
pid_t DeadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The lock file this process writes, taken in a scratch directory and released again.
std::string OwnLockFileText()
{
    TempDir scratch;
    QtInstanceLock lock(scratch.path());
    EXPECT_TRUE(lock.acquire());
    return ReadText(QtInstanceLock::LockFilePath(scratch.path()));
}

void WriteLockFile(const fs::path& dir, const std::string& text, std::chrono::seconds age)
{
    const fs::path path = QtInstanceLock::LockFilePath(dir);
    std::ofstream(path, std::ios::binary) << text;
    const time_t then = ::time(nullptr) - static_cast<time_t>(age.count());
    const utimbuf times { then, then };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(QtInstanceLockTest, LockFileIsInTheStartupDirectory)
{
    TempDir dir;
    QtInstanceLock lock(dir.path());
    ASSERT_TRUE(lock.acquire());
    EXPECT_EQ(QtInstanceLock::LockFilePath(dir.path()), dir.path() / "inkwagon.lck");
    EXPECT_TRUE(fs::exists(dir.path() / "inkwagon.lck"));
    EXPECT_EQ(FirstLine(ReadText(dir.path() / "inkwagon.lck")), std::to_string(::getpid()));
    EXPECT_TRUE(lock.acquire()) << "asking again while holding it";
}

TEST(QtInstanceLockTest, SecondLockInTheSameProcessFailsWhileTheFirstIsHeld)
{
    TempDir dir;
    QtInstanceLock second(dir.path());
    {
        QtInstanceLock first(dir.path());
        ASSERT_TRUE(first.acquire());
        EXPECT_FALSE(second.acquire());
        EXPECT_FALSE(second.acquire());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "inkwagon.lck")) << "released when the holder goes";
    EXPECT_TRUE(second.acquire());
}

TEST(QtInstanceLockTest, RunningInstanceKeepsTheLockAndAKilledOneLosesItAtOnce)
{
    TempDir dir;
    LockHoldingChild child(dir.path());
    ASSERT_GT(child.pid(), 0);
    ASSERT_TRUE(child.acquired());

    QtInstanceLock lock(dir.path());
    EXPECT_FALSE(lock.acquire());
    EXPECT_EQ(FirstLine(ReadText(dir.path() / "inkwagon.lck")), std::to_string(child.pid()));

    child.kill();
    ASSERT_TRUE(fs::exists(dir.path() / "inkwagon.lck")) << "a crash leaves the lock file";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(lock.acquire());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(FirstLine(ReadText(dir.path() / "inkwagon.lck")), std::to_string(::getpid()));
}

TEST(QtInstanceLockTest, StaleLockFileOfADeadProcessIsTakenOver)
{
    const std::string own = OwnLockFileText();
    const std::string dead = std::to_string(DeadPid()) + own.substr(own.find('\n'));
    for (std::chrono::seconds age : { std::chrono::seconds(0), std::chrono::seconds(3600) }) {
        TempDir dir;
        WriteLockFile(dir.path(), dead, age);
        QtInstanceLock lock(dir.path());
        EXPECT_TRUE(lock.acquire()) << "lock file aged " << age.count() << " s";
        EXPECT_EQ(FirstLine(ReadText(dir.path() / "inkwagon.lck")), std::to_string(::getpid()));
    }
}

TEST(QtInstanceLockTest, OldLockOfARunningInstanceIsKept)
{
    // A lock file naming this running program, an hour old and with no file lock behind it (as
    // on a network file system): only the process check may decide, and the process runs.
    TempDir dir;
    WriteLockFile(dir.path(), OwnLockFileText(), std::chrono::hours(1));
    QtInstanceLock lock(dir.path());
    EXPECT_FALSE(lock.acquire());

    // Qt's default judges by age and would have taken it.
    QLockFile by_age(QString::fromStdString(QtInstanceLock::LockFilePath(dir.path()).string()));
    EXPECT_TRUE(by_age.tryLock(0));
}

// A lock file that names no process was written by no running instance (a crash while it was
// made, a full disk, a user's mistake): it must not keep every start out.
class UnreadableLockFileTest : public testing::TestWithParam<std::string> {};

TEST_P(UnreadableLockFileTest, IsReplacedByThisInstancesLock)
{
    for (std::chrono::seconds age : { std::chrono::seconds(0), std::chrono::seconds(3600) }) {
        TempDir dir;
        WriteLockFile(dir.path(), GetParam(), age);
        QtInstanceLock lock(dir.path());
        EXPECT_TRUE(lock.acquire()) << "lock file aged " << age.count() << " s";
        EXPECT_EQ(FirstLine(ReadText(dir.path() / "inkwagon.lck")), std::to_string(::getpid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, UnreadableLockFileTest,
                         testing::Values(std::string(), std::string(16, '\0'), std::string("garbage\n"),
                                         std::string("not a process\ninkwagon\nhost\n"),
                                         std::string("\n\n\n")));

TEST(QtInstanceLockTest, AFolderNamedLikeTheLockFileIsNoOtherInstance)
{
    TempDir dir;
    fs::create_directory(dir.path() / "inkwagon.lck");
    std::ofstream(dir.path() / "inkwagon.lck" / "keep") << "not ours to remove";
    QtInstanceLock lock(dir.path());
    EXPECT_TRUE(lock.acquire());
    EXPECT_TRUE(fs::exists(dir.path() / "inkwagon.lck" / "keep"));
}

TEST(QtInstanceLockTest, LockFileThatCannotBeMadeIsNoOtherInstance)
{
    TempDir dir;
    std::ofstream(dir.path() / "plain") << "a file, not a directory";
    QtInstanceLock lock(dir.path() / "plain");
    EXPECT_TRUE(lock.acquire());
}

} // namespace
} // namespace iw
