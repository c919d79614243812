#pragma once
// A Program over in-memory ports in a fresh temporary start-up directory, removed afterwards.

#include "program/Program.h"
#include "support/FakePorts.h"
#include "support/RecordingProgramRunner.h"
#include "support/ScriptedPrompter.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace iw::test {

/// A fresh empty directory under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct TestProgram {
    TestProgram();

    TempDir dir;
    ScriptedPrompter prompter;
    RecordingSoundDevice sound;
    FixedClock clock;
    FakeMainWindow window;
    MemoryMessageArea area;
    RecordingDialogs dialogs;
    RecordingProgramRunner runner;
    Program program;

    std::filesystem::path file(std::string_view name) const { return dir.path() / name; }
};

/// The reply file and reply packet names of the board id read in this run (RunState::BoardId),
/// and why it cannot name them; empty texts when there are none.
inline std::string ReplyFileNameOf(const RunState& run)
{
    return run.BoardId && run.BoardId->id ? run.BoardId->id->ReplyFileName() : std::string();
}
inline std::string ReplyPacketNameOf(const RunState& run)
{
    return run.BoardId && run.BoardId->id ? run.BoardId->id->ReplyPacketName() : std::string();
}
inline std::string BoardIdProblemOf(const RunState& run)
{
    return run.BoardId ? run.BoardId->problem : std::string();
}

/// Writes `bytes` to `path`, making the parent directories.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace iw::test
