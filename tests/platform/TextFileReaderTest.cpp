/*
 * Checks how TextFileReader cuts a file into lines and how ReadTextFile takes one whole, using
 * files written to a temporary folder. Both refuse a folder, a pipe or a device with the same
 * sentence, held in a refusal text that is empty when the file was accepted. A missing file is
 * different: ReadTextFile throws FatalFileError for it. Exact refusal sentences are compared, so a
 * change of wording must be made here too.
 */
#include "platform/TextFileReader.h"

#include "platform/FatalFileError.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

Lines AllLines(TextFileReader& reader, size_t limit = 255)
{
    Lines lines;
    while (const std::optional<std::string_view> line = reader.nextLine(limit)) {
        // The view is copied into a string of its own before the next call to nextLine, so the
        // collected lines do not depend on the reader.
        lines.emplace_back(*line);
    }
    return lines;
}

TEST(TextFileReader, SplitsAtCrLfLfAndCrAndCutsLongLines)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const std::string big(70000, 'x'); // longer than one piece of reading
    // CR LF counts as one line end, a lone CR or LF as one each: "\r\r\n\n" is CR, CR LF, LF and
    // gives three empty lines. A line end at the end of the file starts no further line.
    const Case cases[] = {
        { "", {} },
        { "a", { "a" } },
        { "a\r\n", { "a" } },
        { "a\r\nb\nc\rd", { "a", "b", "c", "d" } },
        { "\r\n\r\n", { "", "" } },
        { "\r\r\n\n", { "", "", "" } },
        { "a\r", { "a" } },
        { std::string(300, 'y') + "\r\nnext", { std::string(255, 'y'), "next" } },
        { big + "\r\nafter\r\n", { std::string(255, 'x'), "after" } },
        // A CR LF split between two pieces of reading is one line end.
        { std::string(65535, 'z') + "\r\nafter", { std::string(255, 'z'), "after" } },
        { std::string("nul\0byte", 8), { std::string("nul\0byte", 8) } },
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFile(dir.path() / "t.txt", c.bytes);
        TextFileReader reader(dir.path() / "t.txt");
        EXPECT_EQ(reader.refusal(), "");
        EXPECT_EQ(AllLines(reader), c.lines) << c.bytes.substr(0, 40);
    }
}

TEST(TextFileReader, StopsAtItsByteLimit)
{
    TempDir dir;
    WriteFile(dir.path() / "t.txt", "one\r\ntwo\r\nthree\r\n");
    // "one\r\ntwo" is 3 + 2 + 3 = 8 bytes, so the limit falls right behind "two". That line is
    // still given although its CR LF is cut off, and "three" is not.
    TextFileReader reader(dir.path() / "t.txt", 8);
    EXPECT_TRUE(reader.cut());
    EXPECT_EQ(AllLines(reader), (Lines { "one", "two" }));
}

TEST(TextFileReader, RefusesWhatIsNotAnOrdinaryFileWithoutWaitingForIt)
{
    TempDir dir;
    const fs::path fifo = dir.path() / "iw.tag";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // opening it would wait for a writer forever
    // The link is followed to judge the kind of file, but the refusal names the link, iw.spl, and
    // not its target.
    fs::create_symlink("/dev/zero", dir.path() / "iw.spl");
    fs::create_directories(dir.path() / "folder.txt");
    struct Case {
        fs::path path;
        std::string refusal;
    };
    const Case cases[] = {
        { fifo, "iw.tag was not read: it is not an ordinary file (a device or a pipe)." },
        { dir.path() / "iw.spl", "iw.spl was not read: it is not an ordinary file (a device or a pipe)." },
        { dir.path() / "folder.txt", "folder.txt was not read: it is a folder, not a file." },
    };
    for (const Case& c : cases) {
        TextFileReader reader(c.path);
        EXPECT_EQ(reader.refusal(), c.refusal);
        // A refused reader can still be asked for lines: it gives none, as at the end of a file.
        EXPECT_EQ(reader.nextLine(255), std::nullopt);
        const TextFileBytes whole = ReadTextFile(c.path);
        EXPECT_EQ(whole.refusal, c.refusal);
        EXPECT_EQ(whole.bytes, "");
        EXPECT_EQ(whole.size, 0u);
    }
}

TEST(ReadTextFile, ReadsASmallFileWholeAndRefusesALargerOne)
{
    TempDir dir;
    const fs::path path = dir.path() / "iw.tag";
    WriteFile(path, "a\r\nb\r\n");
    EXPECT_EQ(ReadTextFile(path).bytes, "a\r\nb\r\n");
    EXPECT_EQ(ReadTextFile(path).size, 6u);
    // The limit is inclusive: 6 bytes pass a limit of 6 and are refused at 5.
    EXPECT_EQ(ReadTextFile(path, 6).refusal, "");
    const TextFileBytes small = ReadTextFile(path, 5);
    EXPECT_EQ(small.refusal, "iw.tag was not read: it is larger than 5 bytes.");
    EXPECT_EQ(small.bytes, "");
    EXPECT_EQ(small.size, 6u); // the size of the file, not of the limit

    // A sparse file of 3 GiB is refused at once, without reading it.
    const fs::path huge = dir.path() / "HUGE.TXT";
    WriteFile(huge, "");
    // The operand is 64 bits wide because 3 << 30 = 3221225472 does not fit a 32-bit int.
    fs::resize_file(huge, uint64_t { 3 } << 30);
    const TextFileBytes refused = ReadTextFile(huge);
    EXPECT_EQ(refused.refusal, "HUGE.TXT was not read: it is larger than 64 MB.");
    EXPECT_EQ(refused.size, uint64_t { 3 } << 30);
}

TEST(ReadTextFile, AMissingFileIsAFatalFileError)
{
    TempDir dir;
    try {
        ReadTextFile(dir.path() / "missing.txt");
        // Reached only when nothing was thrown; without it a silent return would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
    }
}

} // namespace
} // namespace iw
