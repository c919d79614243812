#pragma once
// Starting other programs: the unarchiver and archiver named in the settings, the terminal
// program, the editor, the arj program behind the archive layer. Nothing goes through a shell:
// the caller gives the argument vector (see CommandLine.h), so a file name passed as an argument
// can never become a command. Operations start programs through this port; the real one is
// ProcessRunner, tests use a recording double.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

struct ProgramRequest {
    /// The argument vector. arguments[0] names the program: searched on PATH unless it holds a
    /// "/" (then taken relative to `workingDirectory`). Every element arrives as one argument.
    std::vector<std::string> arguments;
    /// The program's current directory; empty keeps this process's current directory.
    std::filesystem::path workingDirectory;
    /// For ProgramRunner::run only: when the program has not ended after this long it is killed
    /// (with every process of its process group) and the result is timed_out. None: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    /// Sends the program's standard output and error to /dev/null instead of this process's
    /// (for tools that print progress nobody reads, such as arj).
    bool discardOutput = false;
};

/// How a program ended, or why it never ran.
enum class ProgramEnd {
    started,        ///< start() only: the program is running; nobody waits for it
    exited,         ///< it ended by itself; exitStatus holds its status (0 for success)
    signalled,      ///< a signal ended it; exitStatus holds the signal number
    timed_out,      ///< run() killed it after the request's timeout
    not_found,      ///< no such program (not on PATH, or no file at the path given)
    not_executable, ///< the file exists but may not be run, or is no program the system can run
    not_started,    ///< any other failure to start it (no arguments, missing working directory, ...)
};

struct ProgramResult {
    ProgramEnd end = ProgramEnd::not_started;
    int exitStatus = 0;  ///< exited: the exit status; signalled: the signal number
    int errorNumber = 0; ///< not_found, not_executable, not_started: the errno value, when there is one

    /// Whether a program ran (or runs) at all.
    bool started() const
    {
        return end == ProgramEnd::started || end == ProgramEnd::exited || end == ProgramEnd::signalled ||
               end == ProgramEnd::timed_out;
    }
    /// It ran to its end and reported success.
    bool succeeded() const { return end == ProgramEnd::exited && exitStatus == 0; }
};

/// A program that startWatched() began, watched until it ends. Asking never blocks, and asking
/// again after the end gives the same answer.
class ProgramWatch {
public:
    virtual ~ProgramWatch() = default;
    /// No value while the program runs; once it has ended, how it ended (exited or signalled).
    virtual std::optional<ProgramResult> ended() = 0;
};

/// What startWatched() gives: whether the program started, and the watch on it when it did.
struct WatchedStart {
    ProgramResult result;
    std::unique_ptr<ProgramWatch> watch;
};

/// One plain sentence on the result for the user, naming `program` (as the user wrote it):
/// "The program arj could not be found.", "The program arj ended with status 2.", ...
std::string DescribeProgramResult(const ProgramResult& result, std::string_view program);

class ProgramRunner {
public:
    virtual ~ProgramRunner() = default;

    /// Starts the program with its standard input from /dev/null (standard output and error are
    /// this process's unless the request discards them) and blocks until it ends or the request's timeout
    /// runs out. Never throws.
    virtual ProgramResult run(const ProgramRequest& request) = 0;

    /// Starts the program as run() does and returns at once: started, or why it could not start.
    /// The request's timeout is ignored. The runner collects the ended program later, so no
    /// zombie process stays behind.
    virtual ProgramResult start(const ProgramRequest& request) = 0;

    /// As start(), with a watch that tells when the program itself (not what it started in its
    /// turn) has ended. A watch given up before the end leaves the program to the runner, which
    /// collects it as it does those of start().
    virtual WatchedStart startWatched(const ProgramRequest& request) = 0;
};

} // namespace iw
