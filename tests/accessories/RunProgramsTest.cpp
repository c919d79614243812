/*
 * Covers starting outside programs: accessories found through desktop entries, the terminal
 * command, the text editor, and the user editor that exchanges the message through useredit.txt.
 * Most tests use a runner that records requests and plays back a scripted end, and its action
 * plays the program's part. One test starts real shell scripts instead, to check timing and the
 * closing of the editor box. For the user editor the order is fixed: write the file, start the
 * editor, wait in the box, read the file back.
 */
#include "accessories/RunPrograms.h"

#include "platform/ProcessRunner.h"
#include "program/Program.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace iw {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A desktop of its own: a bin folder on PATH and an applications folder of desktop entries.
struct Desktop {
    // The search is limited to these two folders, so the programs installed on the machine running
    // the tests have no influence.
    explicit Desktop(const fs::path& root) : bin(root / "bin"), data(root / "share")
    {
        fs::create_directories(bin);
        fs::create_directories(data / "applications");
        search.path = { bin };
        search.dataDirs = { data };
    }
    void program(std::string_view name) const
    {
        // The file needs its execute permission to count as an installed program. Its content
        // hardly matters, since the recording runner does not start it.
        test::WriteFile(bin / name, "#!/bin/sh\n");
        ::chmod((bin / name).c_str(), 0755);
    }
    void entry(std::string_view file, std::string_view text) const
    {
        test::WriteFile(data / "applications" / file, text);
    }
    fs::path bin, data;
    DesktopSearch search;
};

struct RunPrograms : ::testing::Test {
    RunPrograms() : desktop(t.file("desk")) {}
    // Called by the tests that look programs up; those that name a command outright do without it.
    void useDesktop() { t.program.desktop = desktop.search; }
    // Must stay declared before the desktop, whose folder is made inside this one during
    // construction.
    test::TestProgram t;
    Desktop desktop;
};

TEST(DesktopEntries, ExecFieldCodesAndQuotesFollowTheDesktopEntryRules)
{
    // The translated name must not replace the plain one, and the Exec line of the second group
    // must not replace the first.
    const std::optional<DesktopEntry> entry =
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=Calc\n"
                          "Name[de]=Rechner\nExec=\"my calc\" --new %U\n"
                          "Categories=Utility;Calculator;\n[Desktop Action x]\n"
                          "Exec=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Calc");
    EXPECT_EQ(entry->exec, "\"my calc\" --new %U");
    EXPECT_EQ(entry->categories, (Strings { "Utility", "Calculator" }));
    // Quotes keep "my calc" one word and are removed. The file takes the place of %U and stays one
    // argument despite its blank.
    EXPECT_EQ(ExecArguments(entry->exec, { "a b.txt" }), (Strings { "my calc", "--new", "a b.txt" }));
    // With no file %f vanishes without leaving an empty argument, as do %i and %c here, and %%
    // becomes a single percent sign.
    EXPECT_EQ(ExecArguments("edit %f -x 100%% %i %c", {}), (Strings { "edit", "-x", "100%" }));
    // Refused for its type; the next one is refused because its keys are not in the [Desktop
    // Entry] group.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nType=Link\nURL=x\n"));
    EXPECT_FALSE(ParseDesktopEntry("[Other]\nType=Application\nExec=x\n"));
}

TEST_F(RunPrograms, EachAccessoryIsTheDesktopsProgramForItsJobOrGreyedWithWhatToInstall)
{
    desktop.program("gnome-calculator");
    desktop.program("hidden-calc");
    desktop.program("xdg-open");
    // A trap: this calculator is installed and its file sorts before the other, but NoDisplay must
    // rule it out.
    desktop.entry("a-hidden.desktop", "[Desktop Entry]\nType=Application\nExec=hidden-calc\nNoDisplay=true\n"
                                      "Categories=Calculator;\n");
    desktop.entry("calc.desktop", "[Desktop Entry]\nType=Application\nExec=gnome-calculator %U\n"
                                  "Categories=GNOME;Utility;Calculator;\n");
    // Has the right category but names a program that is not in the bin folder, so the calendar
    // counts as missing.
    desktop.entry("cal.desktop",
                  "[Desktop Entry]\nType=Application\nExec=not-installed\nCategories=Calendar;\n");
    useDesktop();

    // No value means that the accessory can be run; otherwise the text says what to install.
    EXPECT_EQ(AccessoryMissing(t.program, 805), std::nullopt);
    EXPECT_EQ(AccessoryMissing(t.program, 802), std::nullopt);
    const std::optional<std::string> calendar = AccessoryMissing(t.program, 801);
    ASSERT_TRUE(calendar);
    EXPECT_NE(calendar->find("gnome-calendar"), std::string::npos);

    RunAccessory(t.program, 805);
    RunAccessory(t.program, 802);
    ASSERT_EQ(t.runner.calls.size(), 2u);
    EXPECT_EQ(t.runner.calls[0].request.arguments, Strings { "gnome-calculator" });
    // This accessory opens the startup folder with xdg-open and needs no desktop entry.
    EXPECT_EQ(t.runner.calls[1].request.arguments, (Strings { "xdg-open", t.program.startupDir().string() }));
    EXPECT_FALSE(t.runner.calls[0].waited);

    // Being found does not ensure that a program starts: a failure at the start is told to the
    // user under the accessory's name.
    t.runner.answer(ProgramEnd::not_executable);
    RunAccessory(t.program, 805);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.prompter.messages()[0].rfind("Calculator failed\r\n", 0), 0u);
}

TEST_F(RunPrograms, TheTerminalCommandIsSplitIntoWordsWithoutAShell)
{
    // No shell reads this line, so ";" and "~" have no special meaning and arrive as plain
    // arguments. Quotes still hold words together.
    t.program.paths.TerminalCommand = "syncterm \"my board.lst\" ; rm -rf ~";
    RunUserTelecom(t.program);
    ASSERT_EQ(t.runner.calls.size(), 1u);
    EXPECT_EQ(t.runner.calls[0].request.arguments,
              (Strings { "syncterm", "my board.lst", ";", "rm", "-rf", "~" }));
    EXPECT_EQ(t.runner.calls[0].request.workingDirectory, t.program.startupDir());
    EXPECT_TRUE(t.prompter.messages().empty());

    t.program.paths.TerminalCommand = "TELIX";
    t.runner.answer(ProgramEnd::not_found);
    RunUserTelecom(t.program);
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.prompter.messages()[0].rfind("User telecom failed\r\n", 0), 0u);
    // The message repeats the command that failed and names the place where it can be changed.
    EXPECT_NE(t.prompter.messages()[0].find("TELIX"), std::string::npos);
    EXPECT_NE(t.prompter.messages()[0].find("Setup > Paths"), std::string::npos);
}

TEST_F(RunPrograms, NotepadIsTheDesktopsTextEditor)
{
    // vim has no desktop entry and runs inside the terminal emulator, whereas mousepad is found by
    // its TextEditor category and opens its own window.
    desktop.program("x-terminal-emulator");
    desktop.program("vim");
    desktop.program("mousepad");
    desktop.entry("mousepad.desktop",
                  "[Desktop Entry]\nType=Application\nExec=mousepad %F\nCategories=TextEditor;\n");
    useDesktop();
    struct Case {
        std::string visual, editor;
        Strings arguments;
    };
    // An editor named in either setting goes before the desktop's entry. One that is not installed
    // is passed over, and mousepad is used as if nothing had been set.
    const Case cases[] = {
        { "vim", "", { "x-terminal-emulator", "-e", "vim", "useredit.txt" } },
        { "", "vim", { "x-terminal-emulator", "-e", "vim", "useredit.txt" } },
        { "", "", { "mousepad", "useredit.txt" } },
        { "no-such-editor", "", { "mousepad", "useredit.txt" } },
    };
    for (const Case& c : cases) {
        // The runner is shared by all rounds, so the count of one call below needs an empty list.
        t.runner.calls.clear();
        t.program.desktop.visual = c.visual;
        t.program.desktop.editor = c.editor;
        // The word NOTEPAD is exchanged for the editor found and the rest is kept as arguments. An
        // empty result means that there is no error to tell.
        EXPECT_EQ(RunProgram(t.program, "NOTEPAD useredit.txt"), "");
        ASSERT_EQ(t.runner.calls.size(), 1u);
        EXPECT_EQ(t.runner.calls[0].request.arguments, c.arguments) << c.visual << "/" << c.editor;
    }
}

TEST_F(RunPrograms, TheUserEditorExchangesTheTextThroughUsereditTxt)
{
    t.program.paths.EditorCommand = "myeditor useredit.txt";
    t.area.setText("line one\r\nline two");
    // Called when the editor would be started. The exchange file must be complete by then, with a
    // CR LF after its last line too.
    t.runner.action = [this](const ProgramRequest& request) {
        // The editor saves the file before OK is clicked.
        EXPECT_EQ(ReadAll(t.file("useredit.txt")), "line one\r\nline two\r\n");
        EXPECT_EQ(request.arguments, (Strings { "myeditor", "useredit.txt" }));
        test::WriteFile(t.file("useredit.txt"), "edited\nby hand\n");
    };
    RunUserEditor(t.program);
    EXPECT_EQ(t.prompter.messages(), Strings { "When editor finishes click on OK" });
    // The bare LF line ends written by the editor come back as CR LF.
    EXPECT_EQ(t.area.text(), "edited\r\nby hand\r\n");
}

TEST_F(RunPrograms, AnEditorThatCannotStartLeavesTheTextAsWrittenAndReadBack)
{
    t.program.paths.EditorCommand = "no-such-editor useredit.txt";
    t.area.setText("keep me\r\nand me");
    t.runner.answer(ProgramEnd::not_found);
    RunUserEditor(t.program);
    // The failure is the sole message: the box asking for a click on OK does not appear when no
    // editor is running.
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_EQ(t.prompter.messages()[0].rfind("User editor failed\r\n", 0), 0u);
    // The text still makes the trip through the file, which is why it gains a final CR LF.
    EXPECT_EQ(t.area.text(), "keep me\r\nand me\r\n");
}

TEST_F(RunPrograms, TheEditorBoxClosesByItselfOnlyWhenTheEditorEndedNormallyAfterSaving)
{
    struct Case {
        const char* name;
        std::optional<ProgramResult> end; // none: still running when OK is pressed
        bool saves;
        bool closesItself;
    };
    const ProgramResult normal { ProgramEnd::exited, 0, 0 };
    // The box may close by itself only if the editor exited with status 0 and the file was
    // changed. Without a save the program may have been a launcher whose editor is still open, and
    // after a failure or a signal the user should decide.
    const Case cases[] = {
        { "ended normally after saving", normal, true, true },
        { "ended without saving (or a launcher that handed the file on)", normal, false, false },
        { "ended with a failure status", ProgramResult { ProgramEnd::exited, 1, 0 }, true, false },
        { "stopped by a signal", ProgramResult { ProgramEnd::signalled, 9, 0 }, true, false },
        { "still running", std::nullopt, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        t.runner.watchAsks = 0;
        t.program.paths.EditorCommand = "myeditor useredit.txt";
        t.area.setText("as written");
        t.runner.action = [this, &c](const ProgramRequest&) {
            if (c.saves) {
                test::WriteFile(t.file("useredit.txt"), "saved by\nthe editor\n");
            }
        };
        // Clears the end set in the round before, or the last case would not be still running.
        t.runner.ending.reset();
        if (c.end) {
            // The program is seen running three times and ended at the fourth look.
            t.runner.ending = test::RecordingProgramRunner::Ending { 3, *c.end };
        }
        // OK is pressed after ten looks, long after the scripted end, so a box that could close
        // itself has done so by then.
        t.prompter.pressOkAfter(10);
        RunUserEditor(t.program);

        ASSERT_EQ(t.prompter.asked().size(), 1u);
        EXPECT_EQ(t.prompter.asked()[0].text, "When editor finishes click on OK");
        EXPECT_EQ(t.prompter.asked()[0].closedItself, c.closesItself);
        // Watched while it ran and once at its end, no more.
        EXPECT_EQ(t.runner.watchAsks, c.end ? 4 : 10);
        // The file is read back however the editor ended, even after a failure status or a signal.
        EXPECT_EQ(t.area.text(), c.saves ? "saved by\r\nthe editor\r\n" : "as written\r\n");
    }
}

TEST_F(RunPrograms, AFakeEditorThatSavesAndEndsClosesTheBoxAndALauncherLeavesItToOk)
{
    // The blank in the name makes the quotes in the editor command necessary.
    const fs::path script = t.file("fake editor");
    struct Case {
        const char* name;
        const char* body; // $1 is the exchange file
        bool closesItself;
    };
    // The first script stays alive until it has saved. The second puts its work in the background
    // and ends at once with the file unchanged; the save follows after one second, well before OK
    // is pressed at three.
    const Case cases[] = {
        { "the editor itself", "sleep 0.5\nprintf 'written by\\nthe editor\\n' > \"$1\"\n", true },
        { "a launcher", "(sleep 1; printf 'written by\\nthe editor\\n' > \"$1\") &\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(script, std::string("#!/bin/sh\n") + c.body);
        ::chmod(script.c_str(), 0755);
        // A real runner in place of the recording one. It is declared before the program that uses
        // it, and so outlives it.
        ProcessRunner processes;
        Program program(Ports { t.prompter, t.sound, t.clock, t.window, t.area, t.dialogs, processes });
        // The editor is given the bare name useredit.txt, so this folder is where the script's
        // file and the program's have to meet.
        program.settings.StartupDir = t.dir.path().string();
        program.paths.EditorCommand = "\"" + script.string() + "\" useredit.txt";
        t.area.setText("to be replaced");
        t.prompter.clear();
        // The user presses OK after three seconds, if the box is still up.
        t.prompter.pressOkAfter(300, std::chrono::milliseconds(10));
        const auto before = std::chrono::steady_clock::now();
        RunUserEditor(program);
        const auto took = std::chrono::steady_clock::now() - before;

        ASSERT_EQ(t.prompter.asked().size(), 1u);
        EXPECT_EQ(t.prompter.asked()[0].closedItself, c.closesItself);
        EXPECT_EQ(t.area.text(), "written by\r\nthe editor\r\n");
        if (c.closesItself) {
            // The script needs about half a second. The limit lies below the three seconds of the
            // OK press, so it was the editor's end that closed the box.
            EXPECT_LT(took, std::chrono::milliseconds(2500));
        }
    }
}

TEST_F(RunPrograms, AnExchangeFileThatCannotBeWrittenKeepsTheMessageAreaAndStartsNothing)
{
    // A folder in the file's place makes the writing fail. Starting the editor and reading back
    // regardless would cost the user the text, so the run stops there with one message.
    std::filesystem::create_directory(t.file("useredit.txt"));
    t.area.setText("precious text");
    RunUserEditor(t.program);
    EXPECT_TRUE(t.runner.calls.empty());
    EXPECT_EQ(t.area.text(), "precious text");
    EXPECT_EQ(t.prompter.messages().size(), 1u);
}

} // namespace
} // namespace iw
