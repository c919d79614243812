/*
 * Checks that PulseSoundDevice plays sounds without holding up its caller, both with no usable
 * server and with a private PulseAudio server started for the test. The device plays on a worker
 * and hands end notices to a Post function; PostQueue collects them, and the test runs them on its
 * own thread with runAll(). So a notice can be seen as posted, through waitFor(), before it takes
 * effect. PULSE_SERVER is set before a device is made, and EnvironmentGuard puts the old value
 * back afterwards. The tests with a server are skipped where none can be started.
 */
#include "platform/sound/PulseSoundDevice.h"

#include "platform/WavImage.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace iw {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;
using test::Tone;
using test::WavImage;
using test::WriteFile;
using Clock = std::chrono::steady_clock;

/// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
    // Goes backwards so that the oldest saved value wins when a variable was set more than once.
    // AServerThatNeverAnswersHoldsNothingUp sets PULSE_SERVER after SetUp() did: the value from
    // SetUp() is put back first, then the one from before the test.
    ~EnvironmentGuard()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    void set(const std::string& name, const std::string& value)
    {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        save(name);
        ::unsetenv(name.c_str());
    }

private:
    void save(const std::string& name)
    {
        // A null result means the variable was not set, which is kept apart from an empty value,
        // so that the destructor removes it again. The text is copied at once, because a later
        // setenv may make the pointer invalid.
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// Stands in for the user-interface thread's event queue: collects what the device posts,
/// to be run by the test on its own thread.
class PostQueue {
public:
    // The returned function holds a pointer to this queue, so the queue must outlive the devices
    // that post to it. The fixtures keep it as a member, while the devices are locals of the test
    // bodies.
    PulseSoundDevice::Post poster()
    {
        return [this](std::function<void()> f) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(f));
            arrived_.notify_all();
        };
    }
    // Counts the notices waiting in the queue, which runAll() empties. It gives false when the
    // time runs out, which the tests also use to show that no further notice comes.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return queue_.size() >= count; });
    }
    std::size_t size()
    {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    void runAll()
    {
        // The notices are taken out under the lock and run after it is released. A notice that
        // posts again would otherwise lock the same mutex twice, and a worker that posts would
        // have to wait for them.
        std::deque<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(queue_);
        }
        for (auto& f : ready) {
            f();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> queue_;
};

/// The sound files of the tests: good ones of a given length and damaged ones.
struct SoundFiles {
    TempDir dir;
    fs::path tone(const std::string& name, double seconds)
    {
        const fs::path file = dir.path() / name;
        WriteFile(file, WavImage(1, 22050, Tone(22050, seconds)));
        return file;
    }
    fs::path missing() const { return dir.path() / "missing.wav"; }
    fs::path randomBytes()
    {
        std::string bytes;
        for (int i = 0; i < 3000; ++i) {
            // The cast keeps the low byte, so the bytes look random yet are the same on each run:
            // i = 0 gives 0, and i = 1 gives 7919 >> 3 = 989, of which 0xDD is kept. The file thus
            // does not begin with the "RIFF" of a WAV file.
            bytes.push_back(static_cast<char>((i * 7919) >> 3));
        }
        WriteFile(dir.path() / "random.wav", bytes);
        return dir.path() / "random.wav";
    }
    fs::path truncatedHeader()
    {
        // A plain WAV header takes 44 bytes, so a cut at 24 falls inside the format description,
        // before any sample.
        WriteFile(dir.path() / "cut.wav", WavImage(1, 22050, Tone(22050, 0.1)).substr(0, 24));
        return dir.path() / "cut.wav";
    }
};

// ---- No sound server: everything is skipped, nothing waits. ----

class PulseSoundDeviceWithoutServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory of the socket does not exist, so connecting fails straight away. DISPLAY
        // goes too, because the PulseAudio client can also take a server address from the X
        // display.
        env_.set("PULSE_SERVER", "unix:" + (files_.dir.path() / "no-such-dir" / "native").string());
        env_.unset("DISPLAY");
    }

    EnvironmentGuard env_;
    SoundFiles files_;
    PostQueue posted_;
};

TEST_F(PulseSoundDeviceWithoutServer, SkipsEverySoundWithoutWaitingOrNotifying)
{
    const std::vector<fs::path> cases = { files_.tone("good.wav", 0.3), files_.missing(),
                                          files_.randomBytes(), files_.truncatedHeader() };
    int ends = 0;
    // Sums the time spent in making the device, play() and the destructor over 8 rounds, 4 files
    // with 2 pauses each. The pauses themselves, 800 ms in all, are left out.
    Clock::duration spent {};
    for (const auto& file : cases) {
        SCOPED_TRACE(file.filename().string());
        // Once cut short by the destructor at once, once after the worker had time to try.
        for (const auto pause : { 0ms, 200ms }) {
            auto start = Clock::now();
            auto device = std::make_unique<PulseSoundDevice>(posted_.poster());
            device->play(file, [&] { ++ends; });
            spent += Clock::now() - start;
            std::this_thread::sleep_for(pause);
            start = Clock::now();
            device.reset();
            spent += Clock::now() - start;
        }
    }
    // A guard against hanging, not a measure of speed.
    EXPECT_LT(spent, 2s);
    posted_.runAll();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(posted_.size(), 0u);
}

TEST_F(PulseSoundDeviceWithoutServer, QuickSuccessionAndStopNeverWait)
{
    const fs::path good = files_.tone("good.wav", 0.3);
    int ends = 0;
    const auto start = Clock::now();
    {
        PulseSoundDevice device(posted_.poster());
        // Even numbers ask for the missing file and odd ones for the good file, so each request
        // comes on the heels of one of the other kind.
        for (int i = 0; i < 20; ++i) {
            device.play(i % 2 ? good : files_.missing(), [&] { ++ends; });
        }
        device.stop();
        device.play(good, [&] { ++ends; });
        std::this_thread::sleep_for(100ms);
        device.stop();
    }
    EXPECT_LT(Clock::now() - start, 2s);
    posted_.runAll();
    EXPECT_EQ(ends, 0);
}

TEST_F(PulseSoundDeviceWithoutServer, AServerThatNeverAnswersHoldsNothingUp)
{
    // A socket that takes connections into its backlog and never says a word.
    const fs::path socketPath = files_.dir.path() / "mute";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path stays NUL-ended whatever its
    // length.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    env_.set("PULSE_SERVER", "unix:" + socketPath.string());

    int ends = 0;
    auto device = std::make_unique<PulseSoundDevice>(posted_.poster());
    const fs::path good = files_.tone("good.wav", 0.3);
    auto start = Clock::now();
    device->play(good, [&] { ++ends; });
    std::this_thread::sleep_for(200ms); // the worker now waits for the server's answer
    device->stop();
    device->play(good, [&] { ++ends; });
    std::this_thread::sleep_for(200ms);
    // Measured afresh, so that the two pauses do not count: what matters is how long the
    // destructor takes while the worker still waits for an answer.
    start = Clock::now();
    device.reset();
    EXPECT_LT(Clock::now() - start, 500ms);
    ::close(listener);
    posted_.runAll();
    EXPECT_EQ(ends, 0);
}

// ---- A private sound server (PulseAudio with a null sink), when the machine has one. ----

/// Starts `pulseaudio` on a socket of its own in `dir`, with a sink that plays into nothing.
/// running() is false when it could not be started.
class PrivateSoundServer {
public:
    // Starts the server and then looks every 20 ms, for up to 10 seconds, whether its socket has
    // appeared, which is the sign that clients can connect. It does not report failure itself;
    // callers ask running().
    explicit PrivateSoundServer(const fs::path& dir) : dir_(dir), socket_(dir / "native")
    {
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "runtime");
        // Only the owner may have rights here, as is required of a directory named by
        // XDG_RUNTIME_DIR.
        fs::permissions(dir / "runtime", fs::perms::owner_all);
        const std::string protocol =
            "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string();
        // With -n the default startup script is not read, so just the two modules given by -L are
        // loaded. The idle time of -1 keeps the server from leaving between sounds.
        std::vector<std::string> args = { "pulseaudio",
                                          "-n",
                                          "--daemonize=no",
                                          "--use-pid-file=no",
                                          "--exit-idle-time=-1",
                                          "--disable-shm=yes",
                                          "--realtime=no",
                                          "--high-priority=no",
                                          "--log-target=stderr",
                                          "-L",
                                          "module-null-sink sink_name=iw_test",
                                          "-L",
                                          protocol };
        // The server gets this environment instead of the one of the test, so that it finds its
        // home, settings and runtime files in `dir` and does not meddle with a sound server of the
        // user.
        std::vector<std::string> env = { "HOME=" + (dir / "home").string(),
                                         "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
                                         "XDG_CONFIG_HOME=" + (dir / "home").string() };
        if (const char* path = std::getenv("PATH")) {
            env.push_back(std::string("PATH=") + path);
        }
        std::vector<char*> argv, envp;
        // The pointers lead into the strings of args and env, so neither vector may change from
        // here until the program is spawned. The null at the end of each list is how its length is
        // known.
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (dir / "server.log").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Comes after the open, since it copies descriptor 1: errors then go to the same log file
        // as normal output.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawnp returns an error number, not -1. A pid_ of -1 stands for no process, both
        // to the loop below and to the destructor.
        if (posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = Clock::now() + 10s;
        while (pid_ > 0 && !fs::exists(socket_) && Clock::now() < deadline) {
            int status = 0;
            // Gives 0 while the server runs. Once it gives the pid, the process has been collected
            // and its number may be used again, so pid_ must be reset before the destructor could
            // signal it.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // it ended (not installed, or refused to run)
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    ~PrivateSoundServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Both are needed: a server that is alive but made no socket in time counts as not running,
    // and the destructor still stops it.
    bool running() const { return pid_ > 0 && fs::exists(socket_); }
    std::string address() const { return "unix:" + socket_.string(); }
    std::string log() const
    {
        std::ifstream in(dir_ / "server.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path dir_;
    fs::path socket_;
    pid_t pid_ = -1;
};

class PulseSoundDeviceWithServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made here and not in the constructor of the fixture, because a skip in SetUp() keeps the
        // test body from running.
        server_.emplace(serverDir_.path());
        if (!server_->running()) {
            GTEST_SKIP() << "no pulseaudio to start here";
        }
        env_.set("PULSE_SERVER", server_->address());
        env_.unset("DISPLAY");
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the log file is still there to read.
        if (HasFailure() && server_) {
            std::cerr << "server log:\n" << server_->log();
        }
    }

    // Declared before server_ and so destroyed after it: the server has ended by the time its
    // directory goes.
    TempDir serverDir_;
    std::optional<PrivateSoundServer> server_;
    EnvironmentGuard env_;
    SoundFiles files_;
    PostQueue posted_;
};

TEST_F(PulseSoundDeviceWithServer, PlaysToTheEndAndPostsTheNotice)
{
    PulseSoundDevice device(posted_.poster());
    int ends = 0;
    const auto start = Clock::now();
    device.play(files_.tone("a.wav", 0.3), [&] { ++ends; });
    EXPECT_LT(Clock::now() - start, 100ms);

    ASSERT_TRUE(posted_.waitFor(1, 8s));
    // The notice comes when the sound has been played out, not when it was handed over.
    EXPECT_GE(Clock::now() - start, 250ms);
    EXPECT_EQ(ends, 0) << "the end notice runs only where it was posted to";
    posted_.runAll();
    EXPECT_EQ(ends, 1);
}

TEST_F(PulseSoundDeviceWithServer, GoesOnAfterFilesThatCannotBePlayed)
{
    PulseSoundDevice device(posted_.poster());
    int ends = 0;
    // Adding 100 makes a wrong notice stand out: one of them beside the good one would give 101,
    // where 1 is expected.
    device.play(files_.missing(), [&] { ends += 100; });
    // Gives the worker time to take up the bad file. Without the pause the next play() might
    // replace it before it was tried.
    std::this_thread::sleep_for(50ms);
    device.play(files_.truncatedHeader(), [&] { ends += 100; });
    std::this_thread::sleep_for(50ms);
    device.play(files_.tone("a.wav", 0.2), [&] { ++ends; });

    ASSERT_TRUE(posted_.waitFor(1, 8s));
    posted_.runAll();
    EXPECT_EQ(ends, 1);
}

TEST_F(PulseSoundDeviceWithServer, ANewSoundReplacesTheOneInHand)
{
    PulseSoundDevice device(posted_.poster());
    int firstEnds = 0, secondEnds = 0;
    device.play(files_.tone("long.wav", 0.9), [&] { ++firstEnds; });
    std::this_thread::sleep_for(150ms);
    device.play(files_.tone("short.wav", 0.2), [&] { ++secondEnds; });

    ASSERT_TRUE(posted_.waitFor(1, 8s));
    // The first sound lasts 0.9 seconds, so if it had gone on unheard its notice would have come
    // within this wait.
    EXPECT_FALSE(posted_.waitFor(2, 1500ms)) << "the replaced sound gave a notice too";
    posted_.runAll();
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(secondEnds, 1);
}

TEST_F(PulseSoundDeviceWithServer, StopCutsTheSoundShortWithoutNotice)
{
    PulseSoundDevice device(posted_.poster());
    int ends = 0;
    device.play(files_.tone("long.wav", 0.9), [&] { ++ends; });
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    device.stop();
    EXPECT_LT(Clock::now() - start, 100ms);
    // The wait is longer than the whole sound of 0.9 seconds, so a sound that played on would be
    // noticed.
    EXPECT_FALSE(posted_.waitFor(1, 3s));
    EXPECT_EQ(ends, 0);
}

TEST_F(PulseSoundDeviceWithServer, ANoticeOvertakenByStopOrByTheDeviceEndIsDropped)
{
    // Declared outside the block because the second notice is still in the queue when the device
    // is gone, and its callback refers to this variable.
    int ends = 0;
    {
        PulseSoundDevice device(posted_.poster());
        device.play(files_.tone("a.wav", 0.1), [&] { ++ends; });
        ASSERT_TRUE(posted_.waitFor(1, 8s));
        // The notice is already in the queue, so it cannot be held back at the posting side.
        // Whether it still counts has to be decided when it runs.
        device.stop(); // after the end, before the notice ran
        posted_.runAll();
        EXPECT_EQ(ends, 0);

        device.play(files_.tone("b.wav", 0.1), [&] { ++ends; });
        ASSERT_TRUE(posted_.waitFor(1, 8s));
    }
    // The queued function outlives its device here, so it must find out that the device has ended
    // without using it.
    posted_.runAll(); // the device is gone
    EXPECT_EQ(ends, 0);
}

TEST_F(PulseSoundDeviceWithServer, TheDestructorCutsAPlayingSoundPromptly)
{
    int ends = 0;
    auto device = std::make_unique<PulseSoundDevice>(posted_.poster());
    device->play(files_.tone("long.wav", 0.9), [&] { ++ends; });
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    device.reset();
    // About 0.7 seconds of the sound are left at this point, so a destructor that let it play out
    // would go over the bound.
    EXPECT_LT(Clock::now() - start, 500ms);
    posted_.runAll();
    EXPECT_EQ(ends, 0);
}

} // namespace
} // namespace iw
