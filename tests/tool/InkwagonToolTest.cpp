/*
 * Runs the command-line tool in process and checks its status, its output and its error text
 * together. Tool makes the call, while Record and the shared fixtures build small message files in
 * a temporary directory. The tests go from listing and showing records, through damaged and
 * refused input, to usage errors, files that must not be read whole, and encrypted packets. Damage
 * inside a readable file goes to the error text with a status of done; input that cannot be used
 * gives the failed status, and wrong arguments give the usage status.
 */
#include "tool/InkwagonTool.h"

#include "platform/ArchiveImages.h"
#include "store/QwkRecord.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace iw {
namespace {

using test::MakeFile;
using test::MakeRecord;
using test::RecordParts;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// The arguments leave out the program name, so an empty vector stands for a call without any
// argument.
ToolRun Tool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunInkwagonTool(args, out, err);
    return { status, out.str(), err.str() };
}

// With the default single line the record takes two blocks, one for the header and one for the
// body. An empty list of lines gives a header block alone.
std::string Record(std::string subject, std::vector<std::string> lines = { "text" })
{
    RecordParts parts;
    parts.subject = std::move(subject);
    parts.lines = std::move(lines);
    return MakeRecord(parts);
}

TEST(InkwagonToolTest, ListsEveryRecordAndTellsEachDamagedBlock)
{
    test::TempDir dir;
    // A block of blanks holds no usable block count, so the listing can only report it and try
    // again one block further on.
    const std::string blank(kBlockSize, ' ');
    // 128: a record; 384, 512: two damaged blocks; 640: a record; 896: a tail of 10 bytes.
    test::WriteFile(dir.path() / "X.DB",
                    MakeFile("Folder", { Record("one"), blank, blank, Record("two"), std::string(10, ' ') }));
    const ToolRun run = Tool({ "list", (dir.path() / "X.DB").string() });
    // Damage does not make the run fail: the good records are listed and the offsets of the bad
    // blocks go to the error text.
    EXPECT_EQ(run.status, kToolDone) << run.err;
    EXPECT_EQ(run.err,
              "damaged block at offset 384\ndamaged block at offset 512\ndamaged block at offset 896\n");
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) {
        // Cuts the line before the conference key, so that only offset and block count are
        // compared. If the key were absent, find would give npos, the whole line would stay and
        // the comparison would fail.
        got.push_back(line.substr(0, line.find(", \"conference\"")));
    }
    EXPECT_EQ(got, (std::vector<std::string> { "{\"offset\": 128, \"blocks\": 2",
                                               "{\"offset\": 640, \"blocks\": 2" }));
}

TEST(InkwagonToolTest, ListsRecordsBeyondOneHundredFiftyBlocksAndAnInboxsLastRecord)
{
    test::TempDir dir;
    // A last record of one block: the loading walk reads a file of records to its very end.
    test::WriteFile(
        dir.path() / "MESSAGES.DAT",
        MakeFile("Produced by", { Record("big", std::vector<std::string>(300, std::string(127, 'x'))),
                                  Record("empty", {}) }));
    const ToolRun run = Tool({ "list", (dir.path() / "MESSAGES.DAT").string() });
    EXPECT_EQ(run.status, kToolDone) << run.err;
    EXPECT_EQ(run.err, "");
    // A line of 127 characters plus its end byte fills one block, so 300 lines and the header make
    // 301 blocks. The next record then begins at 128 + 301 * 128 = 38656.
    EXPECT_NE(run.out.find("{\"offset\": 128, \"blocks\": 301,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"offset\": 38656, \"blocks\": 1,"), std::string::npos) << run.out;
}

TEST(InkwagonToolTest, ShowsTheLinesAsTheMessageViewTakesThem)
{
    test::TempDir dir;
    const auto file = dir.path() / "X.DB";
    // The byte 0xB3 is a box-drawing line in code page 437 and comes out as three bytes of UTF-8.
    // The empty line and the escape sequence have to come through unchanged.
    test::WriteFile(file, MakeFile("Folder", { Record("s", { "Hello \xB3", "", "\x1B[1mWorld" }) }));
    const ToolRun run = Tool({ "show", file.string(), "128" });
    EXPECT_EQ(run.status, kToolDone) << run.err;
    EXPECT_EQ(run.out, "Hello \xE2\x94\x82\n\n\x1B[1mWorld\n");
    EXPECT_EQ(run.err, "");
}

TEST(InkwagonToolTest, ShowsABodyOfZeroBytesRebuiltWithAWarning)
{
    test::TempDir dir;
    const auto file = dir.path() / "X.DB";
    std::string record = Record("s", {});
    // The zero byte is added as a counted string, because a literal holding it would end there
    // when converted to std::string.
    std::string body = "Hi" + std::string(1, '\0') + "there";
    body.resize(kBlockSize, ' ');
    body.back() = '\0';
    // The record was built without lines and so counts its header block alone. The body is
    // attached by hand, so the count must be raised to 2, in a field six characters wide.
    record.replace(kBlockCountOffset, 6, "2     ");
    test::WriteFile(file, MakeFile("Folder", { record + body }));
    const ToolRun run = Tool({ "show", file.string(), "128" });
    EXPECT_EQ(run.status, kToolDone) << run.err;
    // "Hi", the zero byte and "there" take 8 bytes, and blanks fill the block up to its last byte,
    // which is zero again. The inner zero becomes a blank and the last one leaves no character, so
    // 8 + 119 characters are printed before the line end.
    EXPECT_EQ(run.out, "Hi there" + std::string(kBlockSize - 9, ' ') + "\n");
    EXPECT_NE(run.err.find("null (ascii 0) characters"), std::string::npos) << run.err;
}

TEST(InkwagonToolTest, RefusesAnOffsetThatIsNoRecord)
{
    test::TempDir dir;
    const auto file = dir.path() / "X.DB";
    test::WriteFile(file,
                    MakeFile("Folder", { Record("a", std::vector<std::string>(2, std::string(127, 'x'))) }));
    // The record covers the bytes from 128 up to 512: a header and two body blocks. The offsets
    // are the file's first block, a block inside the body, a place off the block grid and one past
    // the end.
    for (const char* offset : { "0", "256", "129", "99999" }) {
        const ToolRun run = Tool({ "show", file.string(), offset });
        EXPECT_EQ(run.status, kToolFailed) << offset;
        EXPECT_NE(run.err.find("no record begins at offset"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(InkwagonToolTest, TellsUsageErrorsWithStatusTwo)
{
    // These are turned down on their arguments alone; the test creates no files. They cover a
    // missing or unknown command, too few or too many arguments, offsets that are not plain
    // digits, and --help after a command.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>> { {},
                                                 { "frobnicate" },
                                                 { "list" },
                                                 { "list", "a", "b" },
                                                 { "show", "a", "12x" },
                                                 { "show", "a", "-1" },
                                                 { "list", "a", "--help" },
                                                 { "make-packet", "a", "b" } }) {
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, kToolUsageError) << (args.empty() ? "" : args.front());
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
    EXPECT_EQ(Tool({ "--version" }).out, "inkwagon-tool 1.09\n");
    EXPECT_EQ(Tool({ "--help" }).status, kToolDone);
}

// A file the tool reads whole (a control file, a script) that is huge or no regular file is
// refused with its reason before any of it is read: info on a 3 GiB file once read it all into
// memory, and a script that is a FIFO hung the tool.
TEST(InkwagonToolTest, RefusesHugeFilesAndFifosBeforeReadingThem)
{
    test::TempDir dir;
    const std::filesystem::path big = dir.path() / "BIG.DAT";
    test::WriteFile(big, "MYBBS\r\nSomewhere\r\n");
    // The shift is done in uintmax_t because 3 << 30 does not fit a 32-bit int. The result is the
    // 3221225472 that the message below must name.
    std::filesystem::resize_file(big, std::uintmax_t { 3 } << 30); // sparse: no disk is used
    const ToolRun info = Tool({ "info", big.string() });
    EXPECT_EQ(info.status, kToolFailed);
    EXPECT_EQ(info.out, "");
    EXPECT_NE(info.err.find("3221225472 bytes is too large for a control file (at most 64 MiB)"),
              std::string::npos)
        << info.err;

    const std::filesystem::path fifo = dir.path() / "script.txt";
    // Opening a FIFO for reading waits for a writer, and none comes here, so the kind of file must
    // be checked before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ToolRun make = Tool({ "make-folder", (dir.path() / "OUT.DB").string(), "Out", fifo.string() });
    EXPECT_EQ(make.status, kToolFailed);
    EXPECT_NE(make.err.find("script.txt: not a file."), std::string::npos) << make.err;
    // A refused script must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.DB"));

    // A link to a device that never ends, and a folder, are no files either.
    std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.txt");
    std::filesystem::create_directories(dir.path() / "folder.txt");
    for (const char* name : { "zero.txt", "folder.txt" }) {
        // The loop uses the same output name twice, so the check at its end also keeps the second
        // round from starting with a leftover file.
        const ToolRun run =
            Tool({ "make-folder", (dir.path() / "OUT.DB").string(), "Out", (dir.path() / name).string() });
        EXPECT_EQ(run.status, kToolFailed) << name;
        EXPECT_NE(run.err.find(std::string(name) + ": not a file."), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.DB")) << name;
    }
}

TEST(InkwagonToolTest, AnEncryptedPacketIsToldAsEncrypted)
{
    test::TempDir dir;
    const std::filesystem::path packet = dir.path() / "BOARD.QWK";
    test::WriteFile(packet, test::images::WriteImage(
                                ARCHIVE_FORMAT_ZIP,
                                { test::images::FileMember("CONTROL.DAT", "MYBBS\r\n"),
                                  test::images::FileMember("MESSAGES.DAT", MakeFile("Produced by X", {})) },
                                "secret"));
    // Both commands are tried because they are after different contents of the packet. The
    // expected text stops after "its ", which leaves open what the message names next.
    for (const char* command : { "list", "info" }) {
        const ToolRun run = Tool({ command, packet.string() });
        EXPECT_EQ(run.status, kToolFailed) << command;
        EXPECT_NE(run.err.find("the packet is encrypted: its "), std::string::npos)
            << command << ": " << run.err;
    }
}

TEST(InkwagonToolTest, FailsWithStatusOneOnAMissingFile)
{
    test::TempDir dir;
    const ToolRun run = Tool({ "list", (dir.path() / "NONE.DAT").string() });
    EXPECT_EQ(run.status, kToolFailed);
    EXPECT_NE(run.err.find("no such file"), std::string::npos) << run.err;
}

} // namespace
} // namespace iw
