#include "accessories/TextViewers.h"

#include "platform/FatalFileError.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace iw {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct TextViewers : ::testing::Test {
    TextViewers() { t.program.paths.WorkDir = work().string(); }

    fs::path work(std::string_view name = {}) const { return t.file("WORK") / name; }
    void put(std::string_view name, std::string_view bytes) const { test::WriteFile(work(name), bytes); }

    test::TestProgram t;
};

TEST_F(TextViewers, ShowTextFileEndsEveryLineWithCrLfAndCutsLongLines)
{
    const std::string longLine(300, 'x');
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        { "", "\r\n" }, // an empty file is one empty line
        { "Hello", "Hello\r\n" },
        { "Hello\r\n", "Hello\r\n" },
        { "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n" },
        { "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n" },
        { longLine + "\r\nnext\r\n", std::string(255, 'x') + "\r\nnext\r\n" },
        { "\xb0\xb1\xdb\r\n", "\xb0\xb1\xdb\r\n" }, // code page 437 bytes pass unchanged
    };
    for (const Case& c : cases) {
        put("SCREEN.TXT", c.bytes);
        t.area.setText("the message shown before");
        ShowTextFile(t.program, "SCREEN.TXT");
        EXPECT_EQ(t.area.text(), c.shown) << c.bytes;
    }
    EXPECT_TRUE(t.prompter.asked().empty());
}

// A text file is scanned for colour codes as a message is: its marks are its own, whatever the
// text shown before held.
TEST_F(TextViewers, ShowTextFileMarksItsColourCodes)
{
    t.program.run.HasAnsiCodes = true;
    put("A.TXT", "plain\r\n@X0FBright \x1B[1mwhite\r\n"); // the ESC of a line with "@X" is no ANSI
    ShowTextFile(t.program, "A.TXT");
    EXPECT_TRUE(t.program.run.HasPcbCodes);
    EXPECT_FALSE(t.program.run.HasAnsiCodes);

    put("B.TXT", "plain\r\n@x0F is not a code\r\n@\r\nX\r\n");
    ShowTextFile(t.program, "B.TXT");
    EXPECT_FALSE(t.program.run.HasPcbCodes);
    EXPECT_FALSE(t.program.run.HasAnsiCodes);

    t.program.run.ViewTop = 40;
    put("NEWS.ANS", "\x1B[2J\x1B[1;33mNews\r\n\x01Hbright\r\n");
    ShowTextFile(t.program, "NEWS.ANS");
    EXPECT_TRUE(t.program.run.HasAnsiCodes);
    EXPECT_TRUE(t.program.run.HasCtrlACodes);
    EXPECT_FALSE(t.program.run.HasPipeCodes);
    EXPECT_EQ(t.program.run.ViewTop, 0); // a new text is read from its top
}

TEST_F(TextViewers, ShowTextFileMarksPcBoardAndAnsiCodesAsAMessageIs)
{
    struct Case {
        std::string bytes;
        bool pcb;
        bool ansi;
    };
    const Case cases[] = {
        { "plain\r\n@X0FBright white\r\n", true, false },
        { "plain\r\n@x0F is not a code\r\n@\r\nX\r\n", false, false },
        { "\x1B[1;37mBright\r\n", false, true },
        { "\x1B alone\r\n[ alone\r\n", false, false },
        // A line with "@X" is not looked at for ANSI, as in a message.
        { "@X0F and \x1B[0m\r\n", true, false },
        { "@X0F\r\n\x1B[0m\r\n", true, true },
    };
    for (const Case& c : cases) {
        // The marks of the message shown before do not stay.
        t.program.run.HasPcbCodes = !c.pcb;
        t.program.run.HasAnsiCodes = !c.ansi;
        put("A.TXT", c.bytes);
        ShowTextFile(t.program, "A.TXT");
        EXPECT_EQ(t.program.run.HasPcbCodes, c.pcb) << c.bytes;
        EXPECT_EQ(t.program.run.HasAnsiCodes, c.ansi) << c.bytes;
    }
}

TEST_F(TextViewers, ShowTextFileTakesInOnlyWhatFitsTheArea)
{
    t.area.setCapacity(10);
    put("BIG.TXT", "hello\r\nworld\r\nmore\r\n");
    ShowTextFile(t.program, "BIG.TXT");
    EXPECT_EQ(t.area.text(), "hello\r\nwor");
}

TEST_F(TextViewers, ShowTextFileShowsTheTextInTheCurrentView)
{
    put("A.TXT", "text\r\n");
    t.program.run.ColorView = false;
    t.area.setShown(false);
    ShowTextFile(t.program, "A.TXT");
    EXPECT_TRUE(t.area.isShown()); // the edit view shows the control again

    t.program.run.ColorView = true;
    const int redraws = t.window.redraws;
    ShowTextFile(t.program, "A.TXT");
    EXPECT_FALSE(t.area.isShown()); // the colour view paints the lines instead
    EXPECT_GT(t.window.redraws, redraws);
}

TEST_F(TextViewers, ShowTextFileRefusesWhatIsNotAnOrdinaryFileAndKeepsTheArea)
{
    fs::create_directories(work("WELCOME.TXT"));
    fs::create_symlink("/dev/zero", work("BLT-0.1"));      // endless: read whole, it never ends
    ASSERT_EQ(::mkfifo(work("BLT-0.2").c_str(), 0600), 0); // opened, it waits for a writer
    t.area.setText("message");
    ShowTextFile(t.program, "WELCOME.TXT");
    ShowTextFile(t.program, "BLT-0.1");
    ShowTextFile(t.program, "BLT-0.2");
    EXPECT_EQ(t.prompter.messages(),
              (Strings { "WELCOME.TXT was not read: it is a folder, not a file.",
                         "BLT-0.1 was not read: it is not an ordinary file (a device or a pipe).",
                         "BLT-0.2 was not read: it is not an ordinary file (a device or a pipe)." }));
    EXPECT_EQ(t.area.text(), "message");
}

TEST_F(TextViewers, ShowTextFileThatCannotBeReadIsFatal)
{
    fs::create_directories(work());
    EXPECT_THROW(ShowTextFile(t.program, "MISSING.TXT"), FatalFileError);
    // A regular file whose reading fails (the process's memory at address 0 is not mapped).
    fs::create_symlink("/proc/self/mem", work("WELCOME.TXT"));
    EXPECT_THROW(ShowTextFile(t.program, "WELCOME.TXT"), FatalFileError);
}

TEST_F(TextViewers, AHugeFileIsReadOnlyAsFarAsItFillsTheShownLimits)
{
    // 200 MiB: 8 MiB of line ends, then a hole that reads as zero bytes (one endless line).
    const fs::path big = work("WELCOME.TXT");
    put("WELCOME.TXT", std::string(size_t { 8 } << 20, '\n'));
    fs::resize_file(big, uint64_t { 200 } << 20);
    ShowWelcome(t.program);
    std::string text = t.area.text();
    EXPECT_EQ(text.size(), 2 * kTextFileShownLines);
    EXPECT_EQ(text.find_first_not_of("\r\n"), std::string::npos);
    EXPECT_TRUE(t.prompter.asked().empty());

    // Long lines stop at the byte limit, the last one cut there.
    std::string lines;
    while (lines.size() < (size_t { 2 } << 20)) {
        lines += std::string(253, 'x') + "\r\n";
    }
    put("WELCOME.TXT", lines);
    ShowWelcome(t.program);
    text = t.area.text();
    EXPECT_EQ(text, lines.substr(0, kTextFileShownLimit));

    // One line of 200 MiB keeps its first 255 characters, and the lines after it are not waited for.
    fs::resize_file(big, 0);
    fs::resize_file(big, uint64_t { 200 } << 20);
    ShowTextFile(t.program, "WELCOME.TXT");
    EXPECT_EQ(t.area.text(), std::string(255, '\0') + "\r\n");
}

TEST_F(TextViewers, WelcomeWithoutPacketAndWithoutFileSaysNothing)
{
    fs::create_directories(work());
    t.area.setText("message");
    ShowWelcome(t.program);
    EXPECT_TRUE(t.prompter.asked().empty());
    EXPECT_EQ(t.area.text(), "message");

    // No WORK directory at all is the same.
    t.program.paths.WorkDir = t.file("NOWHERE").string();
    ShowWelcome(t.program);
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TextViewers, WelcomeMissingFromAnUnpackedPacketIsReported)
{
    put("CONTROL.DAT", "My BBS\r\n");
    t.area.setText("message");
    ShowWelcome(t.program);
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text, "No welcome file found!");
    EXPECT_EQ(t.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(t.prompter.asked()[0].buttons, Buttons::ok);
    EXPECT_EQ(t.area.text(), "message");
}

TEST_F(TextViewers, WelcomeFileIsShownWithOrWithoutPacket)
{
    put("Welcome.Txt", "Welcome to the board\r\n");
    ShowWelcome(t.program);
    EXPECT_EQ(t.area.text(), "Welcome to the board\r\n");
    put("control.dat", "My BBS\r\n");
    t.area.setText("");
    ShowWelcome(t.program);
    EXPECT_EQ(t.area.text(), "Welcome to the board\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TextViewers, ScreenFilesAreFoundWithoutRegardToCase)
{
    for (const std::string name : { "NEWFILES.DAT", "newfiles.txt", "NewFiles.Lst" }) {
        fs::remove_all(work());
        put(name, name + "\r\n");
        ShowNewFiles(t.program);
        EXPECT_EQ(t.area.text(), name + "\r\n") << name;
    }
    put("GOODBYE.TXT", "Bye\r\n");
    ShowGoodbye(t.program);
    EXPECT_EQ(t.area.text(), "Bye\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TextViewers, TheFirstRegularFileInSortedOrderIsTaken)
{
    put("welcome.2", "second\r\n");
    put("welcome.1", "first\r\n");
    fs::create_directories(work("welcome.0")); // a directory is no screen file
    ShowWelcome(t.program);
    EXPECT_EQ(t.area.text(), "first\r\n");
    EXPECT_EQ(FindScreenFile(t.program, "welcome.*"), work("welcome.1"));
    EXPECT_EQ(FindScreenFile(t.program, "bulletin.*"), fs::path());
}

TEST_F(TextViewers, MissingNewFilesAndGoodbyeAreReported)
{
    put("CONTROL.DAT", "My BBS\r\n");
    fs::create_directories(work("GOODBYE.DIR"));
    t.area.setText("message");
    ShowNewFiles(t.program);
    ShowGoodbye(t.program);
    EXPECT_EQ(t.prompter.messages(), (Strings { "No newfiles file found!", "No goodbye file found!" }));
    for (const test::Question& q : t.prompter.asked()) {
        EXPECT_EQ(q.caption, "Inkwagon");
        EXPECT_EQ(q.buttons, Buttons::ok);
    }
    EXPECT_EQ(t.area.text(), "message");
}

TEST_F(TextViewers, TheScreensTheControlFileNamesComeFirst)
{
    put("CONTROL.DAT", "My BBS\r\n");
    put("HELLO", "hello screen\r\n");
    put("WELCOME.TXT", "welcome pattern\r\n");
    put("bbsnews", "news screen\r\n");
    put("GOODBYE", "goodbye screen\r\n");
    put("GOODBYE.TXT", "goodbye pattern\r\n");
    t.program.screens = { "HELLO", "BBSNEWS", "GOODBYE" };
    struct Case {
        void (*command)(Program&);
        std::string shown;
    };
    const Case cases[] = {
        { ShowWelcome, "hello screen\r\n" },
        { ShowNewFiles, "news screen\r\n" }, // no newfiles.* file: the board's news
        { ShowGoodbye, "goodbye screen\r\n" },
    };
    for (const Case& c : cases) {
        c.command(t.program);
        EXPECT_EQ(t.area.text(), c.shown);
    }
    put("NEWFILES.DAT", "new files\r\n");
    ShowNewFiles(t.program);
    EXPECT_EQ(t.area.text(), "new files\r\n");

    // A named file that is missing (Synchronet names all three always) leaves the patterns.
    fs::remove(work("GOODBYE"));
    put("../GOODBYE", "outside\r\n");
    t.program.screens = { "NOTHERE", "", "../GOODBYE" };
    ShowWelcome(t.program);
    EXPECT_EQ(t.area.text(), "welcome pattern\r\n");
    ShowGoodbye(t.program);
    EXPECT_EQ(t.area.text(), "goodbye pattern\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TextViewers, AScreenFileWithoutAnExtensionIsFoundByItsPattern)
{
    put("CONTROL.DAT", "My BBS\r\n");
    put("WELCOME", "no extension\r\n");
    put("Goodbye", "bye\r\n");
    ShowWelcome(t.program);
    EXPECT_EQ(t.area.text(), "no extension\r\n");
    ShowGoodbye(t.program);
    EXPECT_EQ(t.area.text(), "bye\r\n");
    EXPECT_TRUE(t.prompter.asked().empty());
}

} // namespace
} // namespace iw
