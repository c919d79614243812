#include "platform/RetiredFiles.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;

/// What this process holds open under `dir`, as the kernel names it ("... (deleted)" for a
/// file whose name is gone).
std::vector<std::string> HeldUnder(const fs::path& dir)
{
    std::vector<std::string> held;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        if (!ec && target.starts_with(dir.string() + "/")) {
            held.push_back(target);
        }
    }
    std::sort(held.begin(), held.end());
    return held;
}

TEST(RetiredFiles, HoldsARemovedFileUntilReleasedAndThenClosesItOffTheCallersThread)
{
    TempDir dir;
    const fs::path file = dir.path() / "MESSAGES.DAT";
    std::ofstream(file) << "the previous packet";
    const fs::path link = dir.path() / "LINK";
    fs::create_symlink("/etc/hostname", link);

    RetiredFiles retired;
    retired.keep(file);
    retired.keep(link); // the link itself, not what it names
    retired.keep(dir.path() / "NOT-THERE");
    fs::remove(file);
    fs::remove(link);

    EXPECT_EQ(HeldUnder(dir.path()),
              (std::vector<std::string> { link.string() + " (deleted)", file.string() + " (deleted)" }));
    retired.release();
    retired.wait();
    EXPECT_TRUE(HeldUnder(dir.path()).empty());
    EXPECT_TRUE(HeldUnder("/etc").empty());

    retired.release(); // nothing kept: nothing to do
    retired.wait();
}

TEST(RetiredFiles, WhatIsStillKeptAtTheEndIsClosed)
{
    TempDir dir;
    const fs::path file = dir.path() / "CONTROL.DAT";
    std::ofstream(file) << "kept";
    {
        RetiredFiles retired;
        retired.keep(file);
        retired.release();
        retired.wait();
        retired.keep(file); // kept again after a release, never released
        EXPECT_EQ(HeldUnder(dir.path()).size(), 1u);
    }
    EXPECT_TRUE(HeldUnder(dir.path()).empty());
}

} // namespace
} // namespace iw
