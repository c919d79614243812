// Sending when the disk is full: the WORK directory on a small tmpfs filled to the last page
// (mounted by the test, which needs root; skipped otherwise), and a file size limit
// (RLIMIT_FSIZE) as a second way for the write to fail. The user is told in plain words, the
// OUTBOX is as it was, the editor holds the text as before, and once there is room again a
// second send writes the message once.

#include "platform/Files.h"
#include "program/Program.h"
#include "store/QwkRecord.h"
#include "support/FileSizeLimit.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "writer/SendMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace iw {
namespace {

namespace fs = std::filesystem;
using test::FileSizeLimit;

/// A tmpfs of `options` mounted on `dir` for the object's life.
class TmpfsMount {
public:
    TmpfsMount(const fs::path& dir, const char* options) : dir_(dir)
    {
        fs::create_directories(dir);
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options) == 0;
        error_ = errno;
    }
    ~TmpfsMount()
    {
        if (mounted_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
        }
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool mounted() const { return mounted_; }
    int error() const { return error_; }

private:
    fs::path dir_;
    bool mounted_ = false;
    int error_ = 0;
};

/// Fills the file system of `dir` to its last page with the file `dir`/FILLER; gives its size.
size_t FillUp(const fs::path& dir)
{
    const fs::path filler = dir / "FILLER";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot make the filler");
    }
    const std::string page(4096, 'f');
    size_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page.data(), page.size());
        if (n <= 0) {
            break;
        }
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    return size;
}

/// An OUTBOX of its first block and one record of `bodyBlocks` body blocks.
std::string Outbox(int bodyBlocks)
{
    test::RecordParts parts;
    parts.to = "SYSOP";
    parts.from = "FRED BLOGGS";
    for (int i = 0; i < bodyBlocks; ++i) {
        parts.lines.push_back(std::string(127, 'o'));
    }
    return test::MakeFile("MYBBS", { test::MakeRecord(parts) });
}

enum class Failure { tmpfs_full, file_size_limit };

struct DiskFullCase {
    const char* name;
    Failure failure;
    /// The OUTBOX before the send: none when empty.
    std::string outbox;
    std::string told;
};

const std::string kNoSpace =
    "The message could not be written to the OUTBOX: no space left on device. It is still "
    "in the editor; nothing was lost.";
const std::string kTooLarge = "The message could not be written to the OUTBOX: file too large. It is still "
                              "in the editor; nothing was lost.";

class DiskFullTest : public ::testing::TestWithParam<DiskFullCase> {
protected:
    test::TestProgram t;
    Program& program = t.program;
    const fs::path work = t.dir.path() / "WORK";
    const std::string text = "Hello\r\nBye";

    void SetUp() override
    {
        program.paths.WorkDir = work.string();
        program.run.BoardId = ReadBbsId("0,MYBBS");
        program.settings.PacketInfo[PacketInfoTexts::user_name] = "FRED BLOGGS";
        program.conferences.numbers = { "0" };
        program.conferences.names = { "Main Board - 0" };
        program.header.field(HeaderField::to) = "SYSOP" + std::string(20, ' ');
        program.header.field(HeaderField::subject) = "Trains" + std::string(19, ' ');
        program.run.CurrentConference = 0;
        program.settings.TaglineKeep = true;
        program.settings.TaglineAtRandom = false;
        program.settings.SpellWhenSending = false; // no question before sending
        program.settings.Tagline = "Keep it loose.";
        program.run.ColorView = false;
        t.area.setText(text);
        t.area.setShown(true);
        t.dialogs.sendWith("BOB", "Main", "Hi");
    }

    fs::path outbox() const { return work / "MYBBS.MSG"; }
};

TEST_P(DiskFullTest, IsToldAndLeavesTheOutboxAndTheEditorAsTheyWere)
{
    const DiskFullCase& c = GetParam();
    std::optional<TmpfsMount> tmpfs;
    if (c.failure == Failure::tmpfs_full) {
        tmpfs.emplace(work, "size=64k,mode=0755");
        if (!tmpfs->mounted()) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(tmpfs->error())
                         << "); mounting needs root";
        }
    } else {
        fs::create_directories(work);
    }
    if (!c.outbox.empty()) {
        test::WriteFile(outbox(), c.outbox);
    }

    {
        std::optional<FileSizeLimit> limit;
        if (c.failure == Failure::tmpfs_full) {
            ASSERT_GT(FillUp(work), 0u);
        } else {
            limit.emplace(c.outbox.size() + 100); // a part of the record would fit
            ASSERT_TRUE(limit->ok());
        }
        SendToOutbox(program);
    }

    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { c.told });
    if (c.outbox.empty()) {
        EXPECT_FALSE(EntryExists(outbox()));
    } else {
        EXPECT_EQ(ReadWholeFile(outbox()), c.outbox);
    }
    EXPECT_EQ(t.area.text(), text);
    EXPECT_TRUE(t.area.isShown());
    EXPECT_FALSE(program.run.ColorView);
    // No temporary file of the failed write is left.
    for (const fs::directory_entry& e : fs::directory_iterator(work)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "FILLER" || name == "MYBBS.MSG") << name;
    }

    // With room again, sending once more writes the message once, finished once.
    fs::remove(work / "FILLER");
    t.prompter.clear();
    SendToOutbox(program);
    EXPECT_TRUE(t.prompter.messages().empty()) << ::testing::PrintToString(t.prompter.messages());
    const std::string after = ReadWholeFile(outbox());
    const std::string before = c.outbox.empty() ? test::MakeFirstBlock("MYBBS") : c.outbox;
    ASSERT_EQ(after.compare(0, before.size(), before), 0);
    const std::string record = after.substr(before.size());
    EXPECT_EQ(record.size(), 2 * kBlockSize);
    EXPECT_EQ(record.substr(kBlockSize, 10), "Hello\xE3"
                                             "Bye\xE3");
    size_t tearlines = 0;
    for (size_t at = record.find("---\xE3"); at != std::string::npos; at = record.find("---\xE3", at + 1)) {
        ++tearlines;
    }
    EXPECT_EQ(tearlines, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskFullTest,
    ::testing::Values(
        // The OUTBOX fills its last page: the append gets no byte on the disk.
        DiskFullCase { "tmpfs_outbox_ends_on_a_page", Failure::tmpfs_full, Outbox(30), kNoSpace },
        // 128 bytes free in the OUTBOX's last page: part of the record is written, then cut off.
        DiskFullCase { "tmpfs_room_for_part_of_the_record", Failure::tmpfs_full, Outbox(29), kNoSpace },
        // No OUTBOX yet: its first block cannot be written either, and none is left.
        DiskFullCase { "tmpfs_no_outbox_yet", Failure::tmpfs_full, {}, kNoSpace },
        DiskFullCase { "file_size_limit", Failure::file_size_limit, Outbox(1), kTooLarge }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace iw
