#include "startup/SetUp.h"

#include "platform/Files.h"
#include "startup/StartupFixture.h"

#include <gtest/gtest.h>

namespace iw::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

/// Makes `dir` the current directory (the program's start-up directory) for one test.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDirectory() { fs::current_path(old_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path old_;
};

TEST(SetUpMainWindow, ASecondInstanceOnlySaysSoAndTouchesNothing)
{
    TestProgram t;
    CurrentDirectory cd(t.dir.path());
    const std::string cfg(3328, 'c');
    WriteFile(t.file("iw.cfg"), cfg);
    t.program.run.AlreadyRunning = true;
    int clockStarts = 0;

    EXPECT_EQ(SetUpMainWindow(t.program, [&] { ++clockStarts; }), SetUpResult::already_running);

    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "Inkwagon is already running!");
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
    EXPECT_EQ(clockStarts, 0);
    EXPECT_EQ(t.window.shows, 0);
    EXPECT_EQ(t.window.title, "");
    EXPECT_TRUE(t.dialogs.opened.empty());
    EXPECT_TRUE(t.sound.played.empty());
    EXPECT_EQ(Names(t.dir.path()), (Strings { "iw.cfg" }));
    EXPECT_EQ(ReadWholeFile(t.file("iw.cfg")), cfg);
}

TEST(SetUpMainWindow, FirstStartRunsTheStepsInOrder)
{
    TestProgram t;
    CurrentDirectory cd(t.dir.path());
    // Left-overs that the start values must replace.
    t.program.run.HasPcbCodes = true;
    t.program.run.CollectNames = false;
    t.program.run.BoardId = ReadBbsId("0,OLD");
    t.program.run.DatabaseListIndex = 3;
    WriteFile(t.file("iw.tag"), "Sent from my wagon\r\n");
    std::string titleAtClockStart = "not started";
    const uint32_t unseeded = std::mt19937 {}();

    EXPECT_EQ(SetUpMainWindow(t.program, [&] { titleAtClockStart = t.window.title; }), SetUpResult::running);

    EXPECT_EQ(titleAtClockStart, ""); // the clock starts before the settings title the window
    EXPECT_EQ(t.window.title, "Inkwagon v1.09");
    const RunState& run = t.program.run;
    EXPECT_FALSE(run.HasPcbCodes);
    EXPECT_FALSE(run.CollectNames); // the start-up checks loaded the tutorial folder (not there)
    EXPECT_EQ(test::ReplyFileNameOf(run), "");
    EXPECT_EQ(run.DatabaseListIndex, 0);
    EXPECT_NE(t.program.random(), unseeded);
    // Settings from the start-up directory, then the start-up checks.
    const std::string root = fs::current_path().string();
    EXPECT_EQ(t.program.settings.StartupDir, root);
    EXPECT_EQ(t.program.paths.QwkDir, root + "/QWK");
    EXPECT_EQ(Names(t.dir.path()), (Strings { "BACKUPS", "QWK", "REP", "WORK", "iw.tag" }));
    EXPECT_EQ(t.area.text(), "No .QWK mail packet was loaded.\r\n");
    EXPECT_EQ(t.dialogs.opened, (Strings { "about" }));
    // No word list yet: the only box of a first start that finds a tagline file.
    EXPECT_EQ(t.prompter.messages(), (Strings { "No spellcheck file found!" }));
}

TEST(SetUpMainWindow, TwoStartsDrawDifferentRandomNumbers)
{
    TestProgram a, b;
    {
        CurrentDirectory cd(a.dir.path());
        SetUpMainWindow(a.program, nullptr);
    }
    {
        CurrentDirectory cd(b.dir.path());
        SetUpMainWindow(b.program, nullptr);
    }
    EXPECT_NE(a.program.random(), b.program.random());
}

TEST(ShutDown, WritesBothSettingsFiles)
{
    TestProgram t;
    CurrentDirectory cd(t.dir.path());
    ASSERT_EQ(SetUpMainWindow(t.program, nullptr), SetUpResult::running);
    EXPECT_FALSE(fs::exists(t.file("iw.cfg")));
    t.program.settings.Window = WindowRect { 10, 20, 700, 500 }; // as the window keeps it

    ShutDown(t.program);

    const std::string cfg = ReadWholeFile(t.file("iw.cfg"));
    const std::string pth = ReadWholeFile(t.file("iw.pth"));
    ASSERT_EQ(cfg.size(), 3328u);
    ASSERT_EQ(pth.size(), 1280u);
    // The start-up checks chose the tutorial folder; the window fields are as kept.
    EXPECT_EQ(cfg.substr(308, 12), std::string("TUTORIAL.DB\0", 12));
    EXPECT_EQ(cfg[342], 0);
    EXPECT_EQ(cfg.substr(334, 8), std::string("\x0a\x00\x14\x00\xbc\x02\xf4\x01", 8));
    const std::string qwk = t.program.settings.StartupDir + "/QWK";
    EXPECT_EQ(pth.substr(0, qwk.size() + 1), qwk + '\0');
    EXPECT_EQ(pth.substr(340, 6), std::string("PKZIP\0", 6));
}

} // namespace
} // namespace iw::test
