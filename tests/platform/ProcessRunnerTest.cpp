/*
 * Runs real programs through ProcessRunner and checks how each end is told: exit status, signal,
 * time limit, or a failure to start. Much of it relies on a probe program that writes what it sees
 * to probe.out in its working directory, which ReportFields() splits up again. run() waits for the
 * end, start() returns at once, and startWatched() also gives a watch that is asked with ended().
 * The later tests look into /proc to see that ended programs are collected.
 */
#include "platform/ProcessRunner.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

const std::string kProbe = IW_PROGRAM_PROBE;

// A file that does not exist gives an empty string, since the stream fails to open.
// StartReturnsAtOnce depends on this while it waits for the report to appear.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The NUL-ended fields of the probe's report.
std::vector<std::string> ReportFields(const fs::path& file)
{
    std::vector<std::string> fields;
    std::string text = Slurp(file), field;
    for (char c : text) {
        // A field counts once its NUL has been read. Text after the last NUL is dropped, so a
        // report caught half written shows fewer fields, not a cut one.
        if (c == '\0') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

ProgramRequest Request(std::vector<std::string> arguments, fs::path dir = {})
{
    ProgramRequest r;
    r.arguments = std::move(arguments);
    r.workingDirectory = std::move(dir);
    return r;
}

class ProcessRunnerTest : public testing::Test {
protected:
    ProcessRunner real;
    // The tests call through the ProgramRunner interface, the way callers that know only the base
    // type would.
    ProgramRunner& runner = real;
    TempDir dir;
};

TEST_F(ProcessRunnerTest, ReportsExitStatuses)
{
    ProgramResult t = runner.run(Request({ "true" }));
    EXPECT_EQ(t.end, ProgramEnd::exited);
    EXPECT_EQ(t.exitStatus, 0);
    EXPECT_TRUE(t.succeeded());

    ProgramResult f = runner.run(Request({ "/bin/false" }));
    EXPECT_EQ(f.end, ProgramEnd::exited);
    EXPECT_EQ(f.exitStatus, 1);
    EXPECT_FALSE(f.succeeded());
    EXPECT_TRUE(f.started());

    EXPECT_EQ(runner.run(Request({ kProbe, "exit", "7" })).exitStatus, 7);
}

TEST_F(ProcessRunnerTest, MissingProgramIsNotFound)
{
    ProgramResult on_path = runner.run(Request({ "inkwagon-no-such-program" }));
    EXPECT_EQ(on_path.end, ProgramEnd::not_found);
    EXPECT_FALSE(on_path.started());
    EXPECT_EQ(runner.run(Request({ (dir.path() / "missing").string() })).end, ProgramEnd::not_found);
}

TEST_F(ProcessRunnerTest, FileThatCannotRunIsNotExecutable)
{
    const fs::path no_mode = dir.path() / "data.txt";
    std::ofstream(no_mode) << "hello\n";
    ::chmod(no_mode.c_str(), 0644);
    EXPECT_EQ(runner.run(Request({ no_mode.string() })).end, ProgramEnd::not_executable);

    // This file has the execute mode, so the system refuses it for its content and not for its
    // rights. Both cases must give the same result.
    const fs::path garbage = dir.path() / "garbage";
    std::ofstream(garbage) << "\x7f\x01\x02 not a program";
    ::chmod(garbage.c_str(), 0755);
    EXPECT_EQ(runner.run(Request({ garbage.string() })).end, ProgramEnd::not_executable);
}

TEST_F(ProcessRunnerTest, ArgumentsArriveWholeInTheWorkingDirectory)
{
    // A shell would split, expand, unquote or run many of these, and the empty one would vanish.
    // Getting the list back unchanged shows that the arguments are passed on one by one.
    const std::vector<std::string> odd = { "two words",
                                           "; rm -rf ~",
                                           "$HOME",
                                           "*",
                                           "\"quoted\"",
                                           "",
                                           "back\\slash",
                                           "-",
                                           "--help",
                                           "\xc3\xbc"
                                           "mlaut" };
    std::vector<std::string> arguments = { kProbe, "report" };
    arguments.insert(arguments.end(), odd.begin(), odd.end());

    // A descriptor this process leaves open across exec must not reach the program.
    int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ProgramResult r = runner.run(Request(arguments, dir.path()));
    ::close(leaked);

    ASSERT_TRUE(r.succeeded()) << DescribeProgramResult(r, "probe");
    std::vector<std::string> fields = ReportFields(dir.path() / "probe.out");
    // The report has 4 fields before the arguments, so the 10 arguments above make 14.
    ASSERT_EQ(fields.size(), 4 + odd.size());
    // Both sides are made canonical because the temporary directory may be reached through a
    // symbolic link, which the two paths could spell differently.
    EXPECT_EQ(fs::canonical(fields[0]), fs::canonical(dir.path()));
    EXPECT_EQ(fields[1], "devnull");
    // Stays "0" although /dev/null was held open in this process during the run.
    EXPECT_EQ(fields[3], "0");
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 4, fields.end()), odd);
}

TEST_F(ProcessRunnerTest, OutputCanBeDiscarded)
{
    ProgramRequest r = Request({ kProbe, "report" }, dir.path());
    r.discardOutput = true;
    ASSERT_TRUE(runner.run(r).succeeded());
    std::vector<std::string> fields = ReportFields(dir.path() / "probe.out");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[2], "devnull");
}

TEST_F(ProcessRunnerTest, MissingWorkingDirectoryIsNotStartedRatherThanNotFound)
{
    ProgramResult r = runner.run(Request({ "true" }, dir.path() / "gone"));
    EXPECT_EQ(r.end, ProgramEnd::not_started);
    // ENOENT is also what a missing program would give, so the end has to tell the two apart: here
    // it is the directory that is missing.
    EXPECT_EQ(r.errorNumber, ENOENT);
    EXPECT_EQ(runner.run(Request({})).end, ProgramEnd::not_started);
    // The explicit length 5 keeps the NUL inside the string. As a C string the name would end
    // there and be read as "tr", so the request is refused instead of being cut.
    EXPECT_EQ(runner.run(Request({ std::string("tr\0ue", 5) })).end, ProgramEnd::not_started);
}

TEST_F(ProcessRunnerTest, TimeoutStopsTheProgram)
{
    ProgramRequest r = Request({ kProbe, "sleep", "30" });
    r.timeout = std::chrono::milliseconds(200);
    const auto before = std::chrono::steady_clock::now();
    ProgramResult result = runner.run(r);
    EXPECT_EQ(result.end, ProgramEnd::timed_out);
    // The bound lies far above the 200 ms limit, to allow for a slow machine, and far below the 30
    // seconds of the probe, so waiting for its natural end would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));

    r = Request({ "true" });
    r.timeout = std::chrono::seconds(20);
    EXPECT_TRUE(runner.run(r).succeeded());
}

TEST_F(ProcessRunnerTest, SignalEndIsReported)
{
    ProgramResult r = runner.run(Request({ "/bin/sh", "-c", "kill -TERM $$" }));
    EXPECT_EQ(r.end, ProgramEnd::signalled);
    // For a program ended by a signal, exitStatus carries the signal number, so it means nothing
    // without looking at the end first.
    EXPECT_EQ(r.exitStatus, SIGTERM);
}

TEST_F(ProcessRunnerTest, StartReturnsAtOnce)
{
    ProgramResult r = runner.start(Request({ kProbe, "report", "started" }, dir.path()));
    ASSERT_EQ(r.end, ProgramEnd::started);
    EXPECT_TRUE(r.started());
    const fs::path out = dir.path() / "probe.out";
    // The program may still be writing when start() returns. Up to 500 rounds of 10 ms, about 5
    // seconds, are given for the 4 fixed fields and the one argument.
    for (int i = 0; i < 500 && ReportFields(out).size() < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> fields = ReportFields(out);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[4], "started");
    EXPECT_EQ(runner.start(Request({ "inkwagon-no-such-program" })).end, ProgramEnd::not_found);
}

// Asks the watch until the program has ended (at most 10 seconds).
std::optional<ProgramResult> WaitForEnd(ProgramWatch& watch)
{
    for (int i = 0; i < 1000; ++i) {
        if (std::optional<ProgramResult> end = watch.ended()) {
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The state letter of process `pid` in /proc ('Z' for ended but not collected), or none when
// there is no such process.
std::optional<char> ProcessState(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // last ')' is the one to find. In "12 (a) b) S 1" it is at index 8, and the state letter S
    // follows at index 10.
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) {
        return std::nullopt;
    }
    return text[close + 2];
}

TEST_F(ProcessRunnerTest, AWatchTellsWhenAndHowTheProgramEnded)
{
    struct Case {
        const char* script;
        ProgramEnd end;
        int status;
    };
    for (const Case& c :
         { Case { "sleep 0.3; exit 3", ProgramEnd::exited, 3 }, Case { "sleep 0.3", ProgramEnd::exited, 0 },
           Case { "kill -TERM $$", ProgramEnd::signalled, SIGTERM } }) {
        SCOPED_TRACE(c.script);
        // The first two scripts sleep a little, so that the watch is likely to be asked while they
        // still run, before there is an end to tell.
        WatchedStart started = runner.startWatched(Request({ "/bin/sh", "-c", c.script }));
        ASSERT_EQ(started.result.end, ProgramEnd::started);
        ASSERT_NE(started.watch, nullptr);
        const std::optional<ProgramResult> end = WaitForEnd(*started.watch);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->end, c.end);
        EXPECT_EQ(end->exitStatus, c.status);
        // The system hands out the status of an ended process once, so the watch has to keep it to
        // answer a second time.
        const std::optional<ProgramResult> again = started.watch->ended();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->end, c.end);
    }
    ProgramRequest sleeper = Request({ kProbe, "sleep", "2" });
    sleeper.discardOutput = true; // so that the test's output is not held open behind it
    const auto running = runner.startWatched(sleeper);
    ASSERT_NE(running.watch, nullptr);
    // The probe sleeps for 2 seconds, so a watch asked right away has no result yet.
    EXPECT_FALSE(running.watch->ended());

    const WatchedStart missing = runner.startWatched(Request({ "inkwagon-no-such-program" }));
    EXPECT_EQ(missing.result.end, ProgramEnd::not_found);
    EXPECT_EQ(missing.watch, nullptr);
}

TEST_F(ProcessRunnerTest, AWatchFollowsTheProgramItselfNotWhatItLeftRunning)
{
    // A launcher: hands the work to a program of its own and ends at once.
    ProgramRequest launcher = Request({ "/bin/sh", "-c", "sleep 3 & exit 0" });
    // The sleep left behind would inherit the output of the test and hold it open after the
    // launcher has ended.
    launcher.discardOutput = true;
    WatchedStart started = runner.startWatched(launcher);
    ASSERT_NE(started.watch, nullptr);
    const auto before = std::chrono::steady_clock::now();
    const std::optional<ProgramResult> end = WaitForEnd(*started.watch);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->succeeded());
    // The program left running sleeps for 3 seconds. A watch that waited for it as well would go
    // over this bound of 2.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST_F(ProcessRunnerTest, NoProgramIsLeftUncollected)
{
    struct Case {
        const char* name;
        bool dropWatch; // the watch goes while the program runs: the runner collects it
    };
    for (const Case& c : { Case { "asked", false }, Case { "dropped", true } }) {
        SCOPED_TRACE(c.name);
        const fs::path pidFile = dir.path() / (std::string(c.name) + ".pid");
        WatchedStart started = runner.startWatched(
            Request({ "/bin/sh", "-c", "echo $$ > " + pidFile.string() + "; sleep 0.3" }));
        ASSERT_NE(started.watch, nullptr);
        std::string pid;
        // The shell creates the file before echo writes to it, so a read may find it missing or
        // empty. Both leave pid empty and the loop tries again.
        for (int i = 0; i < 500 && pid.empty(); ++i) {
            std::ifstream(pidFile) >> pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(pid.empty());
        if (c.dropWatch) {
            started.watch.reset();
            // With the watch gone nobody has waited for the process yet, so it stays in state 'Z'
            // after its end. Seeing that state first proves that it is the next start that
            // collects it.
            for (int i = 0; i < 1000 && ProcessState(pid) != 'Z'; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_EQ(ProcessState(pid), 'Z') << "the program should have ended by now";
            ASSERT_EQ(runner.start(Request({ "true" })).end, ProgramEnd::started); // collects
        } else {
            ASSERT_TRUE(WaitForEnd(*started.watch));
        }
        // No entry in /proc means the process was collected; one that had merely ended would still
        // show 'Z'.
        EXPECT_EQ(ProcessState(pid), std::nullopt);
    }
}

TEST(DescribeProgramResultTest, PlainSentences)
{
    // The three values are the end, the exit status and the error number. Each sentence uses the
    // one that fits its end: the status 2 for exited, the text of ENOTDIR for not_started.
    EXPECT_EQ(DescribeProgramResult({ ProgramEnd::not_found, 0, ENOENT }, "arj"),
              "The program arj could not be found.");
    EXPECT_EQ(DescribeProgramResult({ ProgramEnd::exited, 2, 0 }, "arj"),
              "The program arj ended with status 2.");
    EXPECT_EQ(DescribeProgramResult({ ProgramEnd::exited, 0, 0 }, "TELIX"),
              "The program TELIX ended normally.");
    EXPECT_EQ(DescribeProgramResult({ ProgramEnd::timed_out, 0, 0 }, "arj"),
              "The program arj did not finish in time and was stopped.");
    EXPECT_EQ(DescribeProgramResult({ ProgramEnd::not_started, 0, ENOTDIR }, "x"),
              "The program x could not be started: Not a directory.");
}

} // namespace
} // namespace iw
