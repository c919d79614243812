/*
 * Checks where PlaySoundFile looks for a sound: first in the start-up directory, then among the
 * installed sounds. The tests put small files in one or both places, ask for a name, and compare
 * the paths that reached the test program's sound output. The contents are mere text, as just the
 * chosen path matters.
 */
#include "program/Sounds.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;
using test::TestProgram;
using test::WriteFile;

// GoogleTest builds a new fixture for each test, so directories and played paths don't carry over
// from one to the next.
class PlaySoundFileTest : public ::testing::Test {
protected:
    void SetUp() override { t_.program.installed.soundDir = installed_.path(); }

    std::vector<fs::path> played() const { return t_.sound.played; }

    TestProgram t_;
    TempDir installed_;
};

TEST_F(PlaySoundFileTest, TheStartupDirectoryWinsOverTheInstalledSounds)
{
    WriteFile(t_.file("redalert.wav"), "mine");
    WriteFile(installed_.path() / "redalert.wav", "ours");

    PlaySoundFile(t_.program, "redalert.wav");
    EXPECT_EQ(played(), std::vector<fs::path> { t_.file("redalert.wav") });
}

TEST_F(PlaySoundFileTest, FindsTheNameWithoutRegardToCase)
{
    WriteFile(t_.file("RedAlert.Wav"), "mine");
    WriteFile(installed_.path() / "kaboom.wav", "ours");

    PlaySoundFile(t_.program, "REDALERT.WAV");
    PlaySoundFile(t_.program, "KaBoom.WAV");
    // The extra parentheses keep the macro from splitting the braced list at its comma. The paths
    // carry the spelling on disk, not the one asked for.
    EXPECT_EQ(played(),
              (std::vector<fs::path> { t_.file("RedAlert.Wav"), installed_.path() / "kaboom.wav" }));
}

TEST_F(PlaySoundFileTest, FallsBackToTheInstalledSounds)
{
    WriteFile(installed_.path() / "bigcukoo.wav", "ours");
    // A directory of that name in the start-up directory is no sound.
    fs::create_directory(t_.file("bigcukoo.wav"));

    PlaySoundFile(t_.program, "bigcukoo.wav");
    EXPECT_EQ(played(), std::vector<fs::path> { installed_.path() / "bigcukoo.wav" });
}

TEST_F(PlaySoundFileTest, PlaysNothingWhenTheFileIsNowhere)
{
    WriteFile(installed_.path() / "hum.wav", "ours");
    PlaySoundFile(t_.program, "himan.wav");

    // The file is still on disk, but with no sound directory set there is nowhere left to find it.
    t_.program.installed.soundDir.clear();
    PlaySoundFile(t_.program, "hum.wav");
    EXPECT_TRUE(played().empty());
}

TEST_F(PlaySoundFileTest, LooksUpNoNameWithADirectoryPart)
{
    // Sounds beside the start-up directory and below it: none may be reached by name.
    TempDir beside;
    WriteFile(beside.path() / "hum.wav", "x");
    WriteFile(t_.file("sub/hum.wav"), "x");
    // This copy would be played if a name were cut down to its last part and then looked up.
    WriteFile(installed_.path() / "hum.wav", "ours");
    // The third name is an absolute path, and joining one to a directory with the path operator
    // discards the directory.
    const std::vector<std::string> names = {
        "../" + beside.path().filename().string() + "/hum.wav",
        "sub/hum.wav",
        beside.path() / "hum.wav",
        "..",
        "",
    };

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PlaySoundFile(t_.program, name);
    }
    EXPECT_TRUE(played().empty());
}

} // namespace
} // namespace iw
