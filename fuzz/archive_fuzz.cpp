// The archive layer's extraction of any packet into a temporary folder that already holds a
// file and a folder. A failed extraction must leave the folder as it was; a good one must add
// only the files it names, as plain files at the folder's top level; nothing may be written
// beside the folder, and nothing of the work may be left behind. The arj program is not run
// (the runner starts nothing), so ARJ packets exercise the layer's own ARJ header reader; in
// its place the runner leaves what an arj program might in its output folder: MESSAGES.DAT
// and, for an input of odd length, CONTROL.DAT as a link to a file beside the folder.

#include "platform/archive/ExtractArchive.h"
#include "support/FuzzChecks.h"
#include "support/RecordingProgramRunner.h"
#include "support/TestProgram.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

using iw::fuzz::Check;
namespace fs = std::filesystem;

/// The entries of `dir` by name: the file's bytes, or "<folder>" / "<other>".
std::map<std::string, std::string> Listing(const fs::path& dir)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string what;
        if (entry.is_symlink()) {
            what = "<link>";
        } else if (entry.is_directory()) {
            what = fs::is_empty(entry.path()) ? "<folder>" : "<full folder>";
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            what.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            what = "<other>";
        }
        entries.emplace(entry.path().filename().string(), std::move(what));
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const iw::test::TempDir scratch;
    const fs::path packet = scratch.path() / "PACKET.QWK";
    const fs::path work = scratch.path() / "WORK";
    iw::test::WriteFile(packet, iw::fuzz::Bytes(data, size));
    iw::test::WriteFile(work / "OLD.TXT", "old");
    fs::create_directory(work / "FOLDER");
    const std::map<std::string, std::string> before = Listing(work);

    const fs::path outside = scratch.path() / "OUTSIDE.TXT";
    iw::test::WriteFile(outside, "outside");
    iw::test::RecordingProgramRunner runner;
    runner.action = [&](const iw::ProgramRequest& request) {
        const fs::path out = request.workingDirectory / "out";
        std::error_code ec;
        if (fs::is_directory(out, ec)) {
            iw::test::WriteFile(out / "MESSAGES.DAT", "arj output");
            if (size % 2 == 1) {
                fs::create_symlink(outside, out / "CONTROL.DAT", ec);
            }
        }
    };
    iw::ExtractLimits limits;
    limits.maxTotalBytes = 16U << 20; // small packets, fast runs
    limits.ratioAllowanceBytes = 1U << 20;
    limits.maxFiles = 256;
    const iw::ExtractResult result = iw::ExtractArchive(packet, work, runner, limits);

    const std::map<std::string, std::string> after = Listing(work);
    Check(Listing(scratch.path()).size() == 3, "nothing is written beside the folder");
    Check(Listing(scratch.path()).at("OUTSIDE.TXT") == "outside", "a file beside the folder is left alone");
    Check(result.ok == result.reason.empty(), "a reason exactly when it failed");
    if (!result.ok) {
        Check(after == before, "a failed extraction changes nothing");
        Check(result.written.empty(), "a failed extraction writes nothing");
        return 0;
    }
    std::set<std::string> expected { "OLD.TXT", "FOLDER" };
    for (const std::string& name : result.written) {
        Check(!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..",
              "a written name is plain");
        Check(expected.insert(name).second || name == "OLD.TXT", "each name is written once");
    }
    std::set<std::string> names;
    for (const auto& entry : after) {
        const std::string& name = entry.first;
        names.insert(name);
        if (name != "FOLDER") {
            Check(fs::symlink_status(work / name).type() == fs::file_type::regular,
                  "a written entry is a plain file");
        }
    }
    Check(names == expected, "only the files named are added, and no work is left");
    Check(after.at("FOLDER") == "<folder>", "a folder in the way is left alone");
    for (const iw::SkippedEntry& skipped : result.skipped) {
        (void)iw::DescribeSkipReason(skipped.reason);
    }
    return 0;
}
