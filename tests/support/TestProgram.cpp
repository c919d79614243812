/*
 * Gives a test a temporary directory that lives as long as its object, a Program wired to fake
 * ports, and a writer for input files.
 */
#include "support/TestProgram.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace iw::test {

TempDir::TempDir()
{
    // mkdtemp fills in the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "iw-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestProgram::TestProgram()
    : program(Ports { prompter, sound, clock, window, area, dialogs, runner }, InstalledFiles {})
{
    program.settings.StartupDir = dir.path().string();
    // No system dictionary unless a test puts one here: what a word list knows stays exact.
    program.installed.dictionaryDir = dir.path() / "no-system-dictionaries";
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open and a failed write both set the fail state, so one check covers them.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace iw::test
