// LoadSettings over settings files made from the input, in a fresh start-up directory (made
// the current directory for the call, as the program's start finds it). The input: a flag
// byte (bit 0: write iw.cfg, bit 1: write iw.pth, bit 2: name them IW.CFG and IW.PTH), a
// little-endian word giving the length of the iw.cfg bytes, those bytes, then the iw.pth bytes.
// After the load, SaveSettings and a second load in a new program must give the same records
// without a word to the user.

#include "program/Program.h"
#include "shell/Settings.h"
#include "shell/SettingsFile.h"
#include "support/FuzzChecks.h"
#include "support/SettingsEquality.h"
#include "support/TestProgram.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using iw::fuzz::Check;
namespace fs = std::filesystem;

/// Makes `dir` the current directory until the end of the scope: libFuzzer names its corpus
/// and artifacts relative to the directory it started in.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(previous_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path previous_;
};

/// The sizes of the entries of `dir` named `name` without regard to case.
std::vector<uintmax_t> SizesOf(const fs::path& dir, std::string_view name)
{
    std::vector<uintmax_t> sizes;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string entryName = entry.path().filename().string();
        for (char& c : entryName) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (entryName == name) {
            sizes.push_back(entry.file_size());
        }
    }
    return sizes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = iw::fuzz::Bytes(data, size);
    if (input.size() < 3) {
        return 0;
    }
    const auto flags = static_cast<unsigned char>(input[0]);
    const size_t cfgLength = std::min<size_t>(
        static_cast<unsigned char>(input[1]) | static_cast<size_t>(static_cast<unsigned char>(input[2])) << 8,
        input.size() - 3);
    const std::string_view cfg = input.substr(3, cfgLength);
    const std::string_view pth = input.substr(3 + cfgLength);
    const bool upper = (flags & 4) != 0;

    iw::test::TestProgram first;
    if (flags & 1) {
        iw::test::WriteFile(first.file(upper ? "IW.CFG" : "iw.cfg"), cfg);
    }
    if (flags & 2) {
        iw::test::WriteFile(first.file(upper ? "IW.PTH" : "iw.pth"), pth);
    }
    {
        const InDirectory here(first.dir.path());
        iw::LoadSettings(first.program);
        iw::SaveSettings(first.program);
    }
    const iw::SettingsRecord& s = first.program.settings;
    Check(fs::equivalent(s.StartupDir, first.dir.path()),
          "the start-up directory is where the program started");
    Check(first.window.rect == s.Window, "the window goes to the settings' place");
    Check(SizesOf(first.dir.path(), "iw.cfg") == std::vector<uintmax_t> { iw::kSettingsFileSize },
          "one iw.cfg, written whole");
    Check(SizesOf(first.dir.path(), "iw.pth") == std::vector<uintmax_t> { iw::kPathsFileSize },
          "one iw.pth, written whole");

    // A second start in the same directory.
    iw::test::TestProgram second;
    {
        const InDirectory here(first.dir.path());
        iw::LoadSettings(second.program);
    }
    Check(second.prompter.messages().empty(), "files just written load without a word");
    Check(iw::fuzz::SameSettings(first.program.settings, second.program.settings),
          "the settings survive a save and a load");
    Check(first.program.header.fields == second.program.header.fields, "the header texts survive");
    Check(iw::fuzz::SamePaths(first.program.paths, second.program.paths),
          "the paths survive a save and a load");
    return 0;
}
