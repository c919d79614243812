/*
 * Tests unpacking and ZIP writing against real files: a test builds an archive image in memory,
 * stores it in QWK, unpacks it into WORK, and compares the returned result with what is then on
 * disk. The fixture makes both folders anew for each test, and helpers write, read and list files
 * byte for byte. Many tests first leave an earlier file in WORK, because a refused archive must
 * change nothing there, while a single bad entry is skipped and the rest unpacked. Watcher classes
 * record the bytes shown during unpacking, and the ARJ tests swap the real program runner for a
 * recording one.
 */
#include "platform/archive/ExtractArchive.h"
#include "platform/archive/WriteZip.h"

#include "platform/ArchiveImages.h"
#include "platform/ProcessRunner.h"
#include "support/RecordingProgramRunner.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using namespace test::images;
using test::RecordingProgramRunner;
using test::TempDir;

// Both sizes are 64-bit, so that products such as 2 * kGiB (2147483648) do not overflow a 32-bit
// int.
constexpr std::uint64_t kMiB = std::uint64_t { 1 } << 20;
constexpr std::uint64_t kGiB = std::uint64_t { 1 } << 30;

// Replaces the whole file. The parent folder must exist already, since an ofstream does not create
// one; binary mode keeps CR LF and 0x1A as they are.
void Put(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string, just like an empty one, so a test that expects empty
// content needs another check that the file is there.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry under `dir`, relative, sorted; links are listed, not followed.
std::vector<std::string> Tree(const fs::path& dir)
{
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        names.push_back(fs::relative(it->path(), dir).string());
    }
    // Directory iteration has no set order, so the names are sorted by byte value: capitals come
    // before small letters, and "NEWFILES.DAT" stands before "control.dat". Expected lists must be
    // written in that order.
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// Bytes that a text-mode copy or a C string would spoil: NUL, CR LF, 0xE3 line ends, 0x1A.
std::string Messages()
{
    // The result is 3134 bytes: a 128-byte block padded with spaces, the 6 awkward bytes, then
    // 3000 patterned ones. The replaced text is exactly 20 characters long, so the block keeps its
    // length.
    std::string m(128, ' ');
    m.replace(0, 20, "Produced by Qmail...");
    // The explicit length is needed because the literal starts with NUL; without it the string
    // would be built as empty.
    m += std::string("\0\xe3\r\n\x1a\xff", 6);
    // 37 is odd, so i * 37 modulo 256 runs through all 256 byte values before repeating: 0, 37,
    // 74, and at i = 7 it wraps from 259 to 3.
    for (int i = 0; i < 3000; ++i) {
        m += static_cast<char>((i * 37) & 0xFF);
    }
    return m;
}

const std::string kControl = "MYBBS\r\nSomewhere\r\n555-1212\r\nJohn Doe, Sysop\r\n00000,MYBBS\r\n";

// GoogleTest builds a new fixture object for each test, so files left by one test are not seen by
// the next.
class ArchiveLayerTest : public testing::Test {
protected:
    ArchiveLayerTest()
    {
        // The members are initialised before this body runs, so both paths are ready. WORK has to
        // be made here because ExtractArchive reports an error for a destination that does not
        // exist.
        fs::create_directory(work);
        fs::create_directory(qwk);
    }

    // Stores the image and returns its path. A second call with the same name overwrites the first
    // packet, which lets a loop test several images in turn.
    fs::path packet(const std::string& bytes, const std::string& name = "BOARD.QWK")
    {
        Put(qwk / name, bytes);
        return qwk / name;
    }

    // Unpacks into WORK with the real runner and no watcher. Tests that need a fake runner, a
    // watcher or another destination call ExtractArchive themselves.
    ExtractResult extract(const fs::path& archive, const ExtractLimits& limits = {})
    {
        return ExtractArchive(archive, work, runner, limits);
    }

    // Must stay declared before work and qwk: members are initialised in declaration order, and
    // both of those call dir.path().
    TempDir dir;
    fs::path work = dir.path() / "WORK";
    fs::path qwk = dir.path() / "QWK";
    ProcessRunner runner;
};

// ---- the watcher ----------------------------------------------------------------------------

/// Keeps what it is shown of the files it asks for.
class RecordingWatcher final : public UnpackWatcher {
public:
    explicit RecordingWatcher(std::string wanted) : wanted_(std::move(wanted)) {}
    // Notes the file before deciding, so begun also lists files that are not wanted. Returning
    // nullptr declines the bytes. The pointer handed out refers to a member of this watcher, which
    // therefore has to outlive the unpacking.
    File* begins(std::string_view name, std::int64_t claimedSize) override
    {
        begun.push_back(std::string(name) + " " + std::to_string(claimedSize));
        return name == wanted_ ? &file_ : nullptr;
    }

    const std::string& seen() const { return file_.seen; }
    // Gains one element per ends() call, so comparing it with a one-element vector shows both that
    // the end was reported and that it was not reported twice.
    const std::vector<bool>& ended() const { return file_.ended; }

    Names begun;

private:
    struct Recording final : File {
        void bytes(std::string_view data) override { seen.append(data); }
        void ends() override { ended.push_back(true); }
        std::string seen;
        std::vector<bool> ended;
    };
    std::string wanted_;
    Recording file_;
};

// A large file comes in pieces inflated ahead of their writing: the watcher is told of every
// file and sees every byte written of the one it asks for, in order, and its end.
TEST_F(ArchiveLayerTest, AWatcherSeesTheBytesOfTheFilesItAsksForAsTheyAreWritten)
{
    std::string large = Messages();
    // A fixed generator gives the same letters on every run, with the unsigned product wrapping at
    // 32 bits. From x = 7 the first step gives 3429651764, whose top byte is 204; 204 % 26 is 22,
    // so the first letter is 'w'. Varied letters make lost or reordered pieces visible, which a
    // repeated byte would not.
    for (std::uint32_t x = 7; large.size() < 6 * kMiB;) { // past the size inflated ahead
        x = x * 1103515245u + 12345u;
        large += static_cast<char>('a' + (x >> 24) % 26);
    }
    for (const std::string& wanted : { std::string("MESSAGES.DAT"), std::string("CONTROL.DAT") }) {
        SCOPED_TRACE(wanted);
        // The second round starts with an empty folder, so the file read back below cannot be one
        // left by the first round.
        fs::remove_all(work);
        fs::create_directory(work);
        RecordingWatcher watcher(wanted);
        const ExtractResult r =
            ExtractArchive(packet(WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("CONTROL.DAT", kControl),
                                                                   FileMember("MESSAGES.DAT", large) })),
                           work, runner, {}, &watcher);
        ASSERT_TRUE(r.ok) << r.reason;
        // Both files are announced whichever one is wanted, in archive order and with their true
        // sizes.
        EXPECT_EQ(watcher.begun, (Names { "CONTROL.DAT " + std::to_string(kControl.size()),
                                          "MESSAGES.DAT " + std::to_string(large.size()) }));
        EXPECT_EQ(watcher.seen(), wanted == "CONTROL.DAT" ? kControl : large);
        EXPECT_EQ(watcher.ended(), (std::vector<bool> { true })); // only the file it asked for
        EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), large);
    }
}

/// Keeps what it is shown of every file, each by a reader of its own.
class EveryFileWatcher final : public UnpackWatcher {
public:
    struct Reading final : File {
        void bytes(std::string_view data) override { seen.append(data); }
        void ends() override { ++ended; }
        std::string name;
        std::string seen;
        int ended = 0;
    };

    File* begins(std::string_view name, std::int64_t) override
    {
        // Each file gets its own heap object. The raw pointers handed out stay valid while the
        // vector grows and moves its elements, which would not hold if it stored the readers by
        // value.
        files.push_back(std::make_unique<Reading>());
        files.back()->name = std::string(name);
        return files.back().get();
    }

    std::vector<std::unique_ptr<Reading>> files;
};

// Large members are unpacked beside the ones after them: the watcher is still told of every file
// in archive order, and each reader sees its file's every byte in order, and its end once.
TEST_F(ArchiveLayerTest, AWatcherReadsEachFileWholeWhenLargeOnesAreUnpackedBesideEachOther)
{
    std::vector<std::string> large;
    // A different seed for each text makes the three contents differ, so bytes delivered to the
    // wrong reader would fail the comparison.
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        std::string text;
        for (std::uint32_t x = seed; text.size() < 5 * kMiB;) {
            x = x * 1103515245u + 12345u;
            text += static_cast<char>('a' + (x >> 24) % 26);
        }
        large.push_back(std::move(text));
    }
    // Small files and an empty one stand between the large ones, so finishing order and archive
    // order can differ. The empty file must still be announced and ended, although it has no bytes
    // to show.
    const std::vector<std::pair<std::string, std::string>> files {
        { "CONTROL.DAT", kControl },   { "MESSAGES.DAT", large[0] }, { "WELCOME.TXT", "hello" },
        { "HEADERS.DAT", large[1] },   { "EMPTY.TXT", "" },          { "VOTING.DAT", large[2] },
        { "GOODBYE.TXT", "good bye" },
    };
    std::vector<Member> members;
    for (const auto& [name, data] : files) {
        members.push_back(FileMember(name, data));
    }
    EveryFileWatcher watcher;
    const ExtractResult r =
        ExtractArchive(packet(WriteImage(ARCHIVE_FORMAT_ZIP, members)), work, runner, {}, &watcher);
    ASSERT_TRUE(r.ok) << r.reason;
    // Must stop the test on a mismatch, since the loop below indexes watcher.files by the
    // positions of files.
    ASSERT_EQ(watcher.files.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first);
        EXPECT_EQ(watcher.files[i]->name, files[i].first);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch,
        // and some are over 5 MiB.
        EXPECT_TRUE(watcher.files[i]->seen == files[i].second);
        EXPECT_EQ(watcher.files[i]->ended, 1);
        EXPECT_TRUE(Slurp(work / files[i].first) == files[i].second);
    }
}

// ---- formats ---------------------------------------------------------------------------

struct FormatCase {
    // Becomes the last part of the test name, where GoogleTest accepts only letters, digits and
    // underscores; hence "SevenZip" and not "7zip".
    const char* label;
    // A plain function pointer, so the lambdas given for it must not capture anything.
    std::string (*image)(const std::string& control, const std::string& messages);
};

// Joins the fixture's folders and helpers with GoogleTest's parameter support; GetParam() then
// yields the current FormatCase.
class ArchiveFormatTest : public ArchiveLayerTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(ArchiveFormatTest, UnpacksThePacketFilesByContentNotName)
{
    const std::string messages = Messages();
    // The name says nothing: every packet is called BOARD.QWK.
    ExtractResult r = extract(packet(GetParam().image(kControl, messages)));
    ASSERT_TRUE(r.ok) << r.reason;
    // Listed in archive order, whereas Tree() returns names sorted. The two agree here because the
    // images are built in alphabetical order.
    EXPECT_EQ(r.written, (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT", "MESSAGES.DAT" })); // and no work folder left over
    EXPECT_EQ(Slurp(work / "CONTROL.DAT"), kControl);
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), messages);
}

// To cover another format, add a FormatCase whose image holds CONTROL.DAT and MESSAGES.DAT in this
// order. The last lambda names the runs by label, as in
// Formats/ArchiveFormatTest.UnpacksThePacketFilesByContentNotName/Zip.
INSTANTIATE_TEST_SUITE_P(
    Formats, ArchiveFormatTest,
    testing::Values(FormatCase { "Zip",
                                 [](const std::string& c, const std::string& m) {
                                     return WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("CONTROL.DAT", c),
                                                                             FileMember("MESSAGES.DAT", m) });
                                 } },
                    FormatCase { "SevenZip",
                                 [](const std::string& c, const std::string& m) {
                                     return WriteImage(
                                         ARCHIVE_FORMAT_7ZIP,
                                         { FileMember("CONTROL.DAT", c), FileMember("MESSAGES.DAT", m) });
                                 } },
                    FormatCase { "Lha",
                                 [](const std::string& c, const std::string& m) {
                                     // LHA and RAR images come from their own helpers, as
                                     // libarchive reads these formats but has no writer for them.
                                     return LhaImage({ { "CONTROL.DAT", c }, { "MESSAGES.DAT", m } });
                                 } },
                    FormatCase { "Rar",
                                 [](const std::string& c, const std::string& m) {
                                     return RarImage({ { "CONTROL.DAT", c }, { "MESSAGES.DAT", m } });
                                 } },
                    FormatCase { "Tar",
                                 [](const std::string& c, const std::string& m) {
                                     return WriteImage(
                                         ARCHIVE_FORMAT_TAR_USTAR,
                                         { FileMember("CONTROL.DAT", c), FileMember("MESSAGES.DAT", m) });
                                 } }),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.label); });

TEST_F(ArchiveLayerTest, NamesKeepTheirCase)
{
    ExtractResult r = extract(
        packet(WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("control.dat", "a"), FileMember("Blt-0.Txt", "b"),
                                                FileMember("./NEWFILES.DAT", "c") })));
    ASSERT_TRUE(r.ok) << r.reason;
    // The leading "./" is dropped from the reported name, and such an entry counts as a plain file
    // in the top folder, not as one in a subfolder.
    EXPECT_EQ(r.written, (Names { "control.dat", "Blt-0.Txt", "NEWFILES.DAT" }));
    EXPECT_EQ(Tree(work), (Names { "Blt-0.Txt", "NEWFILES.DAT", "control.dat" }));
}

TEST_F(ArchiveLayerTest, NonArchivesAreRefused)
{
    const std::string cases[] = {
        "Hello, this is a plain text file and no archive at all.\r\n",
        "",
        "#mtree\n./CONTROL.DAT type=file\n", // a text format libarchive could read, not a packet
        std::string(4096, '\x55'),
    };
    // Stands in the destination through all the rounds, so the check of Tree() shows both that
    // nothing was added and that the earlier file was not cleared away.
    Put(work / "CONTROL.DAT", "the earlier packet");
    for (const std::string& bytes : cases) {
        ExtractResult r = extract(packet(bytes));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "BOARD.QWK is not an archive that Inkwagon can read.")
            << "content: " << bytes.substr(0, 20);
        EXPECT_TRUE(r.written.empty());
        EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT" }));
    }
}

TEST_F(ArchiveLayerTest, MissingPacketOrFolderIsSaidPlainly)
{
    EXPECT_EQ(extract(qwk / "GONE.QWK").reason, "GONE.QWK could not be found.");
    // The packet itself is valid here, so the error can come only from the destination, which is
    // expected to be reported and not created.
    ExtractResult r = ExtractArchive(packet(WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("A", "a") })),
                                     dir.path() / "NOWORK", runner);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "The folder " + (dir.path() / "NOWORK").string() +
                            " could not be used for unpacking: No such file or directory.");
}

TEST_F(ArchiveLayerTest, DamagedArchiveChangesNothing)
{
    std::string noise; // does not compress, so that the cut falls inside MESSAGES.DAT
    for (std::uint32_t x = 1; noise.size() < 20000;) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    std::string zip = WriteImage(ARCHIVE_FORMAT_ZIP,
                                 { FileMember("CONTROL.DAT", "new"), FileMember("MESSAGES.DAT", noise) });
    // A ZIP keeps its central directory at the end, so halving the file removes that as well as
    // part of MESSAGES.DAT. The small CONTROL.DAT at the front is still complete, and the checks
    // below show that even this intact entry must not replace the old file.
    zip.resize(zip.size() / 2);
    Put(work / "CONTROL.DAT", "old");
    ExtractResult r = extract(packet(zip));
    EXPECT_FALSE(r.ok);
    // rfind with position 0 tests for a prefix; the text after it may carry further detail and is
    // not fixed by this test.
    EXPECT_EQ(r.reason.rfind("BOARD.QWK is damaged and could not be unpacked", 0), 0u) << r.reason;
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT" }));
    EXPECT_EQ(Slurp(work / "CONTROL.DAT"), "old");
}

// ---- hostile entries -----------------------------------------------------------------------

TEST_F(ArchiveLayerTest, HostileZipWritesOnlyPlainFilesInside)
{
    // Lies inside the temporary folder, so a file written to this absolute path would show up in
    // the last check of the whole tree.
    const std::string absolute = (dir.path() / "abs-evil").string();
    // The symlink comes before a file of the same name on purpose: if the link were created,
    // writing the file would go through it to link-target. The skipped link must not claim the
    // name either, or the real MESSAGES.DAT would be dropped as a duplicate.
    const std::vector<Member> members = {
        FileMember("../evil", "x"),
        FileMember(absolute, "x"),
        FileMember("..\\evil-dos", "x"),
        FileMember("C:\\AUTOEXEC.BAT", "x"),
        { Member::symlink, "MESSAGES.DAT", {}, (dir.path() / "link-target").string() },
        FileMember("MESSAGES.DAT", "the real messages"),
        { Member::folder, "SUB/", {}, {} },
        FileMember("SUB/INNER.TXT", "x"),
        FileMember("SUB\\DOS.TXT", "x"),
        FileMember("CONTROL.DAT", kControl),
    };
    ExtractResult r = extract(packet(WriteImage(ARCHIVE_FORMAT_ZIP, members)));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "MESSAGES.DAT", "CONTROL.DAT" }));
    // Of the ten members two are written and seven skipped; the folder entry "SUB/" appears in
    // neither list. The size is asserted first because the loop below indexes r.skipped.
    ASSERT_EQ(r.skipped.size(), 7u);
    const std::vector<std::pair<std::string, SkipReason>> expected = {
        { "../evil", SkipReason::parent_reference },
        { absolute, SkipReason::absolute_path },
        // The ZIP reader turns DOS separators into "/".
        { "../evil-dos", SkipReason::parent_reference },
        { "C:/AUTOEXEC.BAT", SkipReason::absolute_path },
        { "MESSAGES.DAT", SkipReason::link },
        { "SUB/INNER.TXT", SkipReason::in_subfolder },
        { "SUB/DOS.TXT", SkipReason::in_subfolder },
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.skipped[i].name, expected[i].first);
        EXPECT_EQ(r.skipped[i].reason, expected[i].second) << expected[i].first;
    }
    // Two kinds of skipping are told apart: a link counts as a refusal, while a file in a
    // subfolder is merely left out.
    EXPECT_TRUE(IsRefusal(SkipReason::link));
    EXPECT_FALSE(IsRefusal(SkipReason::in_subfolder));
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    // symlink_status looks at the entry itself; status would follow a link and could report a
    // regular file for it.
    EXPECT_EQ(fs::symlink_status(work / "MESSAGES.DAT").type(), fs::file_type::regular);
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), "the real messages");
    // Nothing outside the destination.
    EXPECT_EQ(Tree(dir.path()),
              (Names { "QWK", "QWK/BOARD.QWK", "WORK", "WORK/CONTROL.DAT", "WORK/MESSAGES.DAT" }));
}

TEST_F(ArchiveLayerTest, LinksAndSpecialFilesOfATarAreRefused)
{
    // The hard links are refused whether they point inside the archive or at an outside path. In
    // the last name, "a/.." leads back to WORK and the next ".." leaves it, so checking just the
    // start of a path would miss it.
    const std::vector<Member> members = {
        FileMember("CONTROL.DAT", kControl),
        { Member::hardlink, "HARD.DAT", {}, "CONTROL.DAT" },
        { Member::hardlink, "PASSWD", {}, "/etc/passwd" },
        { Member::symlink, "SOFT.DAT", {}, "/etc/passwd" },
        { Member::fifo, "PIPE", {}, {} },
        { Member::char_device, "NULL", {}, {} },
        FileMember("a/../../evil", "x"),
    };
    ExtractResult r = extract(packet(WriteImage(ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, members)));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "CONTROL.DAT" }));
    std::vector<SkipReason> reasons;
    for (const SkippedEntry& s : r.skipped) {
        reasons.push_back(s.reason);
        EXPECT_TRUE(IsRefusal(s.reason)) << s.name;
    }
    EXPECT_EQ(reasons, (std::vector<SkipReason> { SkipReason::link, SkipReason::link, SkipReason::link,
                                                  SkipReason::special_file, SkipReason::special_file,
                                                  SkipReason::parent_reference }));
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT" }));
    struct stat st {};
    ASSERT_EQ(::lstat((work / "CONTROL.DAT").c_str(), &st), 0);
    // A link count of 1 shows that no second name was made for this file, wherever HARD.DAT might
    // have been put.
    EXPECT_EQ(st.st_nlink, 1u);
    // This is where "a/../../evil" would land when resolved from WORK.
    EXPECT_FALSE(fs::exists(dir.path() / "evil"));
}

TEST_F(ArchiveLayerTest, SecondEntryOfANameIsSkipped)
{
    ExtractResult r = extract(packet(
        WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("A.TXT", "first"), FileMember("a.txt", "other case"),
                                         FileMember("A.TXT", "second") })));
    ASSERT_TRUE(r.ok) << r.reason;
    // Names are compared with their case, so "A.TXT" and "a.txt" are two files. For an exact
    // repeat the first entry wins and the later one is reported as a duplicate.
    EXPECT_EQ(r.written, (Names { "A.TXT", "a.txt" }));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason, SkipReason::duplicate);
    EXPECT_EQ(Slurp(work / "A.TXT"), "first");
}

TEST_F(ArchiveLayerTest, PasswordProtectedEntryIsSkipped)
{
    // The third argument is the password the image is encrypted with. ExtractArchive is given
    // none.
    std::string zip = WriteImage(ARCHIVE_FORMAT_ZIP, { FileMember("SECRET.DAT", "hidden") }, "secret");
    ExtractResult r = extract(packet(zip));
    // The call succeeds even though nothing was unpacked, so a caller that needs files has to look
    // at written and skipped as well as ok.
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(r.written.empty());
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason, SkipReason::encrypted);
    EXPECT_TRUE(Tree(work).empty());
}

// ---- what is already in the destination ------------------------------------------------------

TEST_F(ArchiveLayerTest, SymlinkInTheDestinationIsReplacedNotFollowed)
{
    const fs::path precious = dir.path() / "precious.txt";
    Put(precious, "keep me");
    // Opening WORK/MESSAGES.DAT for writing in the usual way would follow this link and overwrite
    // precious.txt. The checks below require the link itself to be replaced by a regular file.
    fs::create_symlink(precious, work / "MESSAGES.DAT");
    Put(work / "CONTROL.DAT", "old control");

    ExtractResult r = extract(packet(WriteImage(
        ARCHIVE_FORMAT_ZIP, { FileMember("CONTROL.DAT", kControl), FileMember("MESSAGES.DAT", "new") })));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(Slurp(precious), "keep me");
    EXPECT_EQ(fs::symlink_status(work / "MESSAGES.DAT").type(), fs::file_type::regular);
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), "new");
    EXPECT_EQ(Slurp(work / "CONTROL.DAT"), kControl);
}

TEST_F(ArchiveLayerTest, FolderInTheWayIsSkipped)
{
    // A folder cannot be replaced by a file as an old file can. It is kept, its entry is skipped,
    // and the rest of the packet is still unpacked with ok set.
    fs::create_directory(work / "CONTROL.DAT");
    ExtractResult r = extract(packet(WriteImage(
        ARCHIVE_FORMAT_ZIP, { FileMember("CONTROL.DAT", kControl), FileMember("MESSAGES.DAT", "m") })));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "MESSAGES.DAT" }));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].name, "CONTROL.DAT");
    EXPECT_EQ(r.skipped[0].reason, SkipReason::folder_in_the_way);
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_TRUE(fs::is_directory(work / "CONTROL.DAT"));
}

// ---- limits ---------------------------------------------------------------------------------

TEST_F(ArchiveLayerTest, BombIsRefusedBeforeAnythingIsWritten)
{
    const std::string bomb = ZipBomb(2 * kGiB);
    // Confirms that the image is really small. Deflate reaches about 1030:1 on such data, so 2 GiB
    // takes roughly 2 MiB.
    ASSERT_LT(bomb.size(), 4 * kMiB);
    Put(work / "MESSAGES.DAT", "the earlier packet");
    ExtractLimits limits;
    // The ratio limit keeps its default, yet the expected reason is the one for total size;
    // changing the order of the two checks could change this message.
    limits.maxTotalBytes = 64 * kMiB;
    ExtractResult r = extract(packet(bomb), limits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "BOARD.QWK would unpack to more than 64 MiB; it was not unpacked.");
    EXPECT_EQ(Tree(work), (Names { "MESSAGES.DAT" }));
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), "the earlier packet");
}

TEST_F(ArchiveLayerTest, BombWithLyingHeaderIsStoppedWhileUnpacking)
{
    // The headers claim 1000 bytes, or 5 MiB (a file inflated ahead of its writing); the data
    // inflates to 2 GiB.
    for (const std::uint64_t claimed : { std::uint64_t { 1000 }, 5 * kMiB }) {
        SCOPED_TRACE(claimed);
        Put(work / "MESSAGES.DAT", "the earlier packet");
        ExtractLimits limits;
        limits.maxTotalBytes = 64 * kMiB;
        ExtractResult r = extract(packet(ZipBomb(2 * kGiB, claimed)), limits);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "BOARD.QWK would unpack to more than 64 MiB; it was not unpacked.");
        EXPECT_EQ(Tree(work), (Names { "MESSAGES.DAT" }));
        EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), "the earlier packet");
    }
}

TEST_F(ArchiveLayerTest, DefaultLimitIsOneGibibyte)
{
    EXPECT_EQ(ExtractLimits {}.maxTotalBytes, kGiB);
    ExtractLimits no_ratio;
    // Zero turns the ratio check off, leaving the total size as the limit that refuses this 2 GiB
    // file.
    no_ratio.maxRatio = 0;
    ExtractResult r = extract(packet(ZipBomb(2 * kGiB)), no_ratio);
    EXPECT_EQ(r.reason, "BOARD.QWK would unpack to more than 1 GiB; it was not unpacked.");
    EXPECT_TRUE(Tree(work).empty());
}

TEST_F(ArchiveLayerTest, RatioIsCheckedPastTheAllowance)
{
    // Deflate cannot pack much better than 1030:1, which is too close to the default 1000 to
    // show the check; the test asks for 500:1. 4 MiB of zeros is far above that but under the
    // 8 MiB allowance; 32 MiB is not.
    ExtractLimits limits;
    limits.maxRatio = 500;
    // At about 1030:1, 4 MiB packs to some 4 kB, and 500 times that is about 2 MB: over the ratio,
    // but still accepted because the output stays within the allowance. The file it leaves is the
    // one the loop below expects to find unchanged.
    ExtractResult small = extract(packet(ZipBomb(4 * kMiB)), limits);
    EXPECT_TRUE(small.ok) << small.reason;
    EXPECT_EQ(fs::file_size(work / "MESSAGES.DAT"), 4 * kMiB);

    // Refused from the size the headers claim, and, when they lie, while unpacking.
    for (std::uint64_t claimed : { 32 * kMiB, std::uint64_t { 1000 } }) {
        // 32 MiB packs to about 33 kB, and 500 times that is roughly 16 MB, so the output is past
        // both the ratio and the 8 MiB allowance.
        ExtractResult big = extract(packet(ZipBomb(32 * kMiB, claimed)), limits);
        EXPECT_FALSE(big.ok);
        EXPECT_EQ(big.reason,
                  "BOARD.QWK would unpack to more than 500 times its own size; it was not unpacked.");
        EXPECT_EQ(fs::file_size(work / "MESSAGES.DAT"), 4 * kMiB); // the earlier one stays
    }
    // Fixes the defaults that the reasoning above depends on; if either changes, the sizes in this
    // test need choosing again.
    EXPECT_EQ(ExtractLimits {}.maxRatio, 1000u);
    EXPECT_EQ(ExtractLimits {}.ratioAllowanceBytes, 8 * kMiB);
}

TEST_F(ArchiveLayerTest, AFileOfManyWritebackStepsIsUnpackedWhole)
{
    // The disk is asked to start writing an unpacking file out every few MiB; the file that
    // lands is still the whole one, byte for byte.
    ExtractLimits limits;
    limits.maxRatio = 0; // zeros pack far better than any packet
    ExtractResult r = extract(packet(ZipBomb(21 * kMiB)), limits);
    ASSERT_TRUE(r.ok) << r.reason;
    const std::string bytes = Slurp(work / "MESSAGES.DAT");
    EXPECT_EQ(bytes.size(), 21 * kMiB);
    // npos means that no byte other than NUL was found. Together with the size check this proves
    // the content without building a second 21 MiB string.
    EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos);
}

TEST_F(ArchiveLayerTest, TooManyFilesAreRefused)
{
    std::vector<Member> members;
    // The files hold one byte each, so the count is the only limit they can exceed: four would be
    // allowed, and the fifth causes the refusal.
    for (int i = 0; i < 5; ++i) {
        members.push_back(FileMember("BLT-" + std::to_string(i), "b"));
    }
    ExtractLimits limits;
    limits.maxFiles = 4;
    ExtractResult r = extract(packet(WriteImage(ARCHIVE_FORMAT_ZIP, members)), limits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "BOARD.QWK holds more than 4 files; it was not unpacked.");
    EXPECT_TRUE(Tree(work).empty());
}

// ---- ZIP writing ------------------------------------------------------------------------------

TEST_F(ArchiveLayerTest, WriteZipRoundTrip)
{
    const fs::path rep = dir.path() / "REP";
    fs::create_directory(rep);
    // The reply is 3262 bytes: a 128-byte block starting with the board's name, then the 3134
    // bytes of Messages() with their NUL and 0x1A.
    std::string reply(128, ' ');
    reply.replace(0, 5, "MYBBS");
    reply += Messages();
    Put(work / "MYBBS.MSG", reply);
    Put(work / "EXTRA.TXT", std::string(5000, 'a'));
    const std::vector<ZipMember> members = { { "MYBBS.MSG", work / "MYBBS.MSG" },
                                             { "EXTRA.TXT", work / "EXTRA.TXT" } };

    WriteResult w = WriteZip(rep / "MYBBS.REP", members);
    ASSERT_TRUE(w.ok) << w.reason;
    // The finished packet is the sole file in its folder, so no temporary file is left beside it.
    EXPECT_EQ(Tree(rep), (Names { "MYBBS.REP" }));
    const std::string zip = Slurp(rep / "MYBBS.REP");
    // Guards the fixed offsets read below.
    ASSERT_GT(zip.size(), 10u);
    EXPECT_EQ(zip.substr(0, 4), "PK\x03\x04");
    // In a ZIP local header the compression method follows the 4-byte signature, the 2-byte
    // version and the 2-byte flags, so its low byte is at offset 8. The value 8 means deflate.
    EXPECT_EQ(zip[8], '\x08') << "deflated";

    // Unpacked into a separate folder, so the files compared below cannot be the sources still
    // lying in WORK.
    const fs::path back = dir.path() / "BACK";
    fs::create_directory(back);
    ExtractResult r = ExtractArchive(rep / "MYBBS.REP", back, runner);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "MYBBS.MSG", "EXTRA.TXT" }));
    EXPECT_EQ(Slurp(back / "MYBBS.MSG"), reply);
    EXPECT_EQ(Slurp(back / "EXTRA.TXT"), std::string(5000, 'a'));
}

TEST_F(ArchiveLayerTest, FailedWriteZipKeepsTheOldPacket)
{
    Put(dir.path() / "MYBBS.REP", "old packet");
    // The source file does not exist yet at this point; it is created further down for the second
    // failure.
    const std::vector<ZipMember> missing = { { "MYBBS.MSG", work / "MYBBS.MSG" } };
    WriteResult w = WriteZip(dir.path() / "MYBBS.REP", missing);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.reason,
              "MYBBS.REP could not be written: MYBBS.MSG could not be read (No such file or directory).");
    EXPECT_EQ(Slurp(dir.path() / "MYBBS.REP"), "old packet");

    Put(work / "MYBBS.MSG", "m");
    // This time the source is readable, so the refusal is due to the name to be stored in the
    // archive, which must not contain a path.
    const std::vector<ZipMember> with_path = { { "../MYBBS.MSG", work / "MYBBS.MSG" } };
    w = WriteZip(dir.path() / "MYBBS.REP", with_path);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.reason, "MYBBS.REP could not be written: ../MYBBS.MSG is not a plain file name.");
    EXPECT_EQ(Slurp(dir.path() / "MYBBS.REP"), "old packet");
    // Listing the whole temporary folder shows that neither failed attempt left a partial file
    // next to the old packet.
    EXPECT_EQ(Tree(dir.path()), (Names { "MYBBS.REP", "QWK", "WORK", "WORK/MYBBS.MSG" }));

    const std::vector<ZipMember> good = { { "MYBBS.MSG", work / "MYBBS.MSG" } };
    // The same target can still be replaced once the members are valid, so the failures above left
    // nothing that blocks a later write.
    ASSERT_TRUE(WriteZip(dir.path() / "MYBBS.REP", good).ok);
    EXPECT_EQ(Slurp(dir.path() / "MYBBS.REP").substr(0, 2), "PK");
}

// ---- ARJ -----------------------------------------------------------------------------------

class ArjTest : public ArchiveLayerTest {
protected:
    // Has to be passed to ExtractArchive explicitly: the inherited extract() helper uses the real
    // runner.
    RecordingProgramRunner fake;
};

TEST_F(ArjTest, MissingArjProgramIsExplained)
{
    fake.answer(ProgramEnd::not_found);
    ExtractResult r = ExtractArchive(
        packet(ArjImage({ { "CONTROL.DAT", kControl }, { "MESSAGES.DAT", "m" } })), work, fake);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason,
              "This packet is an ARJ archive. Install the arj program (Debian package arj) to open it.");
    EXPECT_TRUE(Tree(work).empty());
    ASSERT_EQ(fake.calls.size(), 1u);
    const ProgramRequest& asked = fake.calls[0].request;
    EXPECT_TRUE(fake.calls[0].waited);
    // The program sees the fixed name PACKET.ARJ and a relative "out/", not the packet's own path,
    // so an odd file name cannot be taken for an option. Both names are resolved in the working
    // directory.
    EXPECT_EQ(asked.arguments, (Names { "arj", "x", "-y", "-i", "PACKET.ARJ", "out/" }));
    // The program runs in a folder directly under the destination. The check that WORK is empty
    // shows that this folder is removed even when the run fails.
    EXPECT_EQ(asked.workingDirectory.parent_path(), work);
    EXPECT_TRUE(asked.timeout.has_value());
    EXPECT_TRUE(asked.discardOutput);
}

TEST_F(ArjTest, FilesLeftByArjAreCheckedAndMovedIntoPlace)
{
    // Plays the part of arj by leaving files under "out". That folder must have been made before
    // the program is started, as neither Put nor create_directory creates missing parents.
    fake.action = [](const ProgramRequest& r) {
        const fs::path out = r.workingDirectory / "out";
        Put(out / "CONTROL.DAT", kControl);
        Put(out / "MESSAGES.DAT", "messages");
        fs::create_directory(out / "sub");
        Put(out / "sub" / "INNER.TXT", "inner");
    };
    // The archive's headers name the same three files as the action leaves behind. The bytes
    // checked at the end are those written by the action, since the fake unpacks nothing from the
    // image.
    const std::string image = ArjImage(
        { { "CONTROL.DAT", kControl }, { "MESSAGES.DAT", "messages" }, { "sub/INNER.TXT", "inner" } });
    ExtractResult r = ExtractArchive(packet(image), work, fake);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].name, "sub/INNER.TXT");
    EXPECT_EQ(r.skipped[0].reason, SkipReason::in_subfolder);
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), "messages");
}

TEST_F(ArjTest, LinkLeftByArjInPlaceOfAFileIsRefused)
{
    const fs::path target = dir.path() / "target";
    Put(target, "outside");
    // Capturing by reference works because the action runs inside the ExtractArchive call below,
    // while target still exists.
    fake.action = [&](const ProgramRequest& r) {
        fs::create_symlink(target, r.workingDirectory / "out" / "CONTROL.DAT");
    };
    ExtractResult r = ExtractArchive(packet(ArjImage({ { "CONTROL.DAT", kControl } })), work, fake);
    // The header promised an ordinary file, so a link found in its place fails the whole packet,
    // unlike a link entry in a ZIP, which is just skipped.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "BOARD.QWK could not be unpacked completely by the arj program.");
    EXPECT_TRUE(Tree(work).empty());
    EXPECT_EQ(Slurp(target), "outside");
}

TEST_F(ArjTest, HostileArjIsRefusedWithoutRunningArj)
{
    // Each case begins with a harmless file, yet the whole packet is refused. With ZIP or TAR such
    // entries are skipped one by one, but arj would write them itself, so they have to be judged
    // from the headers before it is started.
    const std::vector<std::vector<ArjMember>> cases = {
        { { "CONTROL.DAT", "c" }, { "../evil", "x" } },
        { { "CONTROL.DAT", "c" }, { "/etc/evil", "x" } },
        { { "CONTROL.DAT", "c" }, { "LINK", "", 6 } },
    };
    for (const auto& members : cases) {
        ExtractResult r = ExtractArchive(packet(ArjImage(members)), work, fake);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "BOARD.QWK holds links, special files or paths that lead out of its folder; it "
                            "was not unpacked.");
    }
    // The recorded calls add up over the loop, so an empty list covers all three cases.
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(Tree(work).empty());
}

TEST_F(ArjTest, ArjBombIsRefusedFromItsHeaders)
{
    ExtractLimits limits;
    // One byte less than the 11 in the archive, so this tests the edge of the limit. The empty
    // call list shows that the headers alone decided it.
    limits.maxTotalBytes = 10;
    ExtractResult r =
        ExtractArchive(packet(ArjImage({ { "MESSAGES.DAT", std::string(11, 'm') } })), work, fake, limits);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "BOARD.QWK would unpack to more than 10 bytes; it was not unpacked.");
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(ArjTest, ArjFailureIsReported)
{
    fake.answer(ProgramEnd::exited, 3);
    ExtractResult r = ExtractArchive(packet(ArjImage({ { "CONTROL.DAT", kControl } })), work, fake);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "BOARD.QWK could not be unpacked. The program arj ended with status 3.");
    // Shortening the image gives a different message, one that speaks of damage and names no
    // program status.
    std::string cut = ArjImage({ { "CONTROL.DAT", kControl } });
    cut.resize(cut.size() - 10);
    EXPECT_EQ(ExtractArchive(packet(cut), work, fake).reason,
              "BOARD.QWK is damaged and could not be unpacked.");
    EXPECT_TRUE(Tree(work).empty());
}

// Starts arj without arguments and asks only whether it was found. An exit with an error status
// still counts as installed.
bool ArjInstalled()
{
    ProcessRunner runner;
    ProgramRequest r;
    r.arguments = { "arj" };
    r.discardOutput = true;
    return runner.run(r).end != ProgramEnd::not_found;
}

TEST_F(ArchiveLayerTest, RealArjPacket)
{
    // GTEST_SKIP returns from the test body, so nothing below runs without the program.
    if (!ArjInstalled()) {
        GTEST_SKIP() << "the arj program is not installed";
    }
    const fs::path src = dir.path() / "src";
    fs::create_directories(src / "sub");
    const std::string messages = Messages();
    Put(src / "CONTROL.DAT", kControl);
    Put(src / "MESSAGES.DAT", messages);
    Put(src / "sub" / "INNER.TXT", "inner");
    ProgramRequest make;
    // The members are named relative to src, the working directory, so the archive stores
    // "sub/INNER.TXT" and not a path from the temporary folder.
    make.arguments = {
        "arj", "a", "-y", "-i", (qwk / "BOARD.QWK").string(), "CONTROL.DAT", "MESSAGES.DAT", "sub/INNER.TXT"
    };
    make.workingDirectory = src;
    make.discardOutput = true;
    ASSERT_TRUE(runner.run(make).succeeded());
    ASSERT_TRUE(fs::exists(qwk / "BOARD.QWK"));

    // Gives the packet an older file to replace, so the comparison with kControl below shows that
    // the new content took its place.
    Put(work / "CONTROL.DAT", "old");
    ExtractResult r = extract(qwk / "BOARD.QWK");
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.written, (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].reason, SkipReason::in_subfolder);
    EXPECT_EQ(Tree(work), (Names { "CONTROL.DAT", "MESSAGES.DAT" }));
    EXPECT_EQ(Slurp(work / "CONTROL.DAT"), kControl);
    EXPECT_EQ(Slurp(work / "MESSAGES.DAT"), messages);
}

} // namespace
} // namespace iw
