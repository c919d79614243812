#pragma once
// A TestProgram whose working directories lie inside its start-up directory, as the defaults
// put them.

#include "support/TestProgram.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace iw::test {

struct StartupProgram : TestProgram {
    StartupProgram()
    {
        const std::string root = dir.path().string();
        program.paths.QwkDir = root + "/QWK";
        program.paths.RepDir = root + "/REP";
        program.paths.WorkDir = root + "/WORK";
        program.paths.BackupsDir = root + "/BACKUPS";
        program.paths.DatabaseDir = root + "/DATABASE";
        // A user's own tagline file and word list, so that picking the first tagline and loading
        // the words ask nothing.
        WriteFile(file("iw.tag"), "Sent from my wagon\r\n");
        WriteFile(file("iw.spl"), "wagon\r\n");
    }

    std::filesystem::path qwk(std::string_view name = {}) const { return file("QWK") / name; }
    std::filesystem::path rep(std::string_view name = {}) const { return file("REP") / name; }
    std::filesystem::path work(std::string_view name = {}) const { return file("WORK") / name; }
    std::filesystem::path backups(std::string_view name = {}) const { return file("BACKUPS") / name; }
};

/// A small, well-formed control file of one conference, and an INBOX without messages (its
/// first block only), as a packet leaves them in WORK.
inline constexpr std::string_view kControlDat = "My BBS\r\nTownsville\r\n555-1234\r\nSam Sysop\r\n"
                                                "00000,MYBBS\r\n03-07-1994,09:05:00\r\nJOHN DOE\r\n\r\n"
                                                "0\r\n0\r\n0\r\n0\r\nMain Board\r\n";
inline std::string EmptyInbox()
{
    return std::string(128, ' ');
}

/// The names in `dir`, sorted; empty for a missing directory.
inline std::vector<std::string> Names(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace iw::test
