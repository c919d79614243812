/*
 * Exercises the file helpers on real folders made afresh for each test. The lookup tests cover
 * DOS-like masks and names found regardless of case; the writing tests cover replacing, appending,
 * renaming and moving files. The failure tests share one pattern: FatalErrno catches the
 * FatalFileError and gives its number, then the folder is read again to show that old contents are
 * whole and no temporary is left. FileSizeLimit makes writes fail part-way, and is confined to an
 * inner block so that later steps run without it.
 */
#include "platform/Files.h"

#include "platform/FatalFileError.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::FileSizeLimit;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so tests can compare lists only after
    // sorting. The order is by byte value, upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` and gives the error number of the FatalFileError it throws; fails the test when
// it throws nothing.
template <typename F>
int FatalErrno(F body)
{
    try {
        body();
    } catch (const FatalFileError& e) {
        return e.errorNumber();
    }
    ADD_FAILURE() << "no FatalFileError";
    // No error number is -1, so the caller's comparison fails as well.
    return -1;
}

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

TEST(FilesTest, MatchesMask)
{
    // The mask must cover the whole name. A question mark takes exactly one character, so x.qw and
    // x.qwkk both fail *.?w?, while a star takes any run, even an empty one. In abcabd with *abd
    // the star must give up its first try at ab and go on to the later one. The added empty
    // extension applies to names without a dot: WELCOME matches welcome.*, but a.b does not match
    // a.b.*.
    const MaskCase cases[] = {
        { "BOARD.QWK", "*.?w?", true },
        { "board.qwk", "*.?W?", true },
        { "b.qwe", "*.?w?", true },
        { "B.QW1", "*.?w?", true },
        { "x.qw", "*.?w?", false },
        { "x.qwkk", "*.?w?", false },
        { "QWK", "*.?w?", false },
        { "a.b.qwk", "*.?w?", true },
        { "BOARD.REP", "*.re?", true },
        { "board.re", "*.re?", false },
        { "board.rep.old", "*.re?", false },
        { "BOARD.MSG", "*.msg", true },
        { "board.msgs", "*.msg", false },
        { ".msg", "*.msg", true },
        { "anything at all", "*", true },
        { "", "*", true },
        { "CONTROL.DAT", "control.dat", true },
        { "control.da", "control.dat", false },
        { "control.dat ", "control.dat", false },
        { "xcontrol.dat", "control.dat", false },
        { "a", "?", true },
        { "", "?", false },
        { "abcabd", "*abd", true },
        { "abcab", "*ab*d", false },
        // A name without an extension has an empty one, as a DOS search takes it.
        { "WELCOME", "welcome.*", true },
        { "welcome", "WELCOME.*", true },
        { "WELCOMES", "welcome.*", false },
        { "WELCOME.", "welcome.*", true },
        { "README", "*.*", true },
        { "BLT-0", "blt-*.*", true },
        { "BLT", "blt-*.*", false },
        { "BOARD", "*.db", false },
        { "a.b", "a.b.*", false },
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << '"' << c.name << "\" with \"" << c.mask << '"';
    }
}

TEST(FilesTest, FindEntryIgnoresCaseAndPrefersAnExactMatch)
{
    TempDir dir;
    WriteFile(dir.path() / "CONTROL.DAT", "upper");
    ASSERT_TRUE(FindEntry(dir.path(), "control.dat").has_value());
    // The path returned carries the spelling on disk, not the one asked for, so it can be opened
    // on a case-sensitive file system.
    EXPECT_EQ(*FindEntry(dir.path(), "control.dat"), dir.path() / "CONTROL.DAT");
    EXPECT_FALSE(FindEntry(dir.path(), "messages.dat").has_value());

    // Three files whose names differ only in case now stand side by side, which needs a
    // case-sensitive file system.
    WriteFile(dir.path() / "Control.Dat", "mixed");
    WriteFile(dir.path() / "control.dat", "lower");
    EXPECT_EQ(*FindEntry(dir.path(), "control.dat"), dir.path() / "control.dat");
    EXPECT_EQ(*FindEntry(dir.path(), "Control.Dat"), dir.path() / "Control.Dat");
    EXPECT_EQ(*FindEntry(dir.path(), "CONTROL.DAT"), dir.path() / "CONTROL.DAT");
    // No spelling matches exactly here, so any of the three will do; which one is left open.
    EXPECT_TRUE(FindEntry(dir.path(), "CONTROL.dat").has_value());
}

TEST(FilesTest, FindPacketFileTakesTheUpperCaseNameFirstThenAnyRegularFileOfThatName)
{
    TempDir dir;
    const fs::path work = dir.path();
    EXPECT_FALSE(FindPacketFile(work, "control.dat").has_value());
    fs::create_directories(work / "Control.dat"); // a folder is no packet file
    EXPECT_FALSE(FindPacketFile(work, "CONTROL.DAT").has_value());
    WriteFile(work / "control.dat", "lower");
    // The folder Control.dat also matches when case is ignored, yet it is passed over for the
    // regular file.
    EXPECT_EQ(FindPacketFile(work, "CONTROL.DAT"), work / "control.dat");
    WriteFile(work / "CONTROL.DAT", "upper");
    // Whichever spelling asks, the upper-case file wins.
    for (const char* name : { "control.dat", "CONTROL.DAT", "Control.Dat" }) {
        EXPECT_EQ(FindPacketFile(work, name), work / "CONTROL.DAT") << name;
    }
    EXPECT_FALSE(FindPacketFile(work, "../CONTROL.DAT").has_value());
}

TEST(FilesTest, FindEntryFindsOnlyPlainNamesInsideTheDirectory)
{
    TempDir dir;
    // The work folder does not exist yet; WriteFile has to create it. Other tests here rely on
    // that too.
    WriteFile(dir.path() / "work" / "BOARD.MSG", "x");
    WriteFile(dir.path() / "outside.msg", "x");
    const fs::path work = dir.path() / "work";
    // An empty name (no control file read yet) must not find the directory itself.
    const char* names[] = { "", ".", "..", "../outside.msg", "/etc/passwd", "sub/BOARD.MSG" };
    for (const char* name : names) {
        // ../outside.msg does exist, so simply joining the name to the folder would find it. Names
        // come from packet data and must not lead out of the folder.
        EXPECT_FALSE(FindEntry(work, name).has_value()) << '"' << name << '"';
    }
    EXPECT_TRUE(FindEntry(work, "board.msg").has_value());
    EXPECT_FALSE(FindEntry(dir.path() / "missing", "BOARD.MSG").has_value());
}

TEST(FilesTest, FindMatchingListsHiddenFilesAndDirectoriesSorted)
{
    TempDir dir;
    WriteFile(dir.path() / "b.qwk", "");
    WriteFile(dir.path() / "A.QWK", "");
    WriteFile(dir.path() / ".hidden.qwe", "");
    WriteFile(dir.path() / "notes.txt", "");
    fs::create_directory(dir.path() / "DIR.QW1");
    // Sorted by byte value: the dot comes first, then A and D, then the lower-case b.
    EXPECT_EQ(FindMatching(dir.path(), "*.?w?"),
              (std::vector<std::string> { ".hidden.qwe", "A.QWK", "DIR.QW1", "b.qwk" }));
    EXPECT_EQ(FindMatching(dir.path(), "*.rep"), std::vector<std::string> {});
    // A missing folder gives an empty list, not an error.
    EXPECT_EQ(FindMatching(dir.path() / "missing", "*"), std::vector<std::string> {});
}

TEST(FilesTest, EntryExistsSeesFilesDirectoriesAndDanglingLinks)
{
    TempDir dir;
    WriteFile(dir.path() / "f", "");
    fs::create_directory(dir.path() / "d");
    fs::create_symlink(dir.path() / "gone", dir.path() / "link");
    EXPECT_TRUE(EntryExists(dir.path() / "f"));
    EXPECT_TRUE(EntryExists(dir.path() / "d"));
    // The link's target is missing, but the link itself takes up the name, so the check must not
    // follow it.
    EXPECT_TRUE(EntryExists(dir.path() / "link"));
    EXPECT_FALSE(EntryExists(dir.path() / "gone"));
    // A path leading through a regular file counts as not there and does not throw.
    EXPECT_FALSE(EntryExists(dir.path() / "f" / "below"));
}

TEST(FilesTest, ReadWholeFile)
{
    TempDir dir;
    // The zero byte, the high byte and CR LF show that nothing is cut short or translated; the
    // length of 5 keeps the text from ending at the zero.
    const std::string bytes("a\0\xE3\r\n", 5);
    WriteFile(dir.path() / "f", bytes);
    EXPECT_EQ(ReadWholeFile(dir.path() / "f"), bytes);
    EXPECT_EQ(FatalErrno([&] { ReadWholeFile(dir.path() / "missing"); }), ENOENT);
    EXPECT_EQ(FatalErrno([&] { ReadWholeFile(dir.path()); }), EISDIR);
}

TEST(FilesTest, WriteFileAtomicallyReplacesTheFileAndLeavesNoTemporary)
{
    TempDir dir;
    const fs::path file = dir.path() / "iw.cfg";
    WriteFileAtomically(file, "first");
    EXPECT_EQ(ReadWholeFile(file), "first");
    WriteFileAtomically(file, std::string("\0second", 7));
    EXPECT_EQ(ReadWholeFile(file), std::string("\0second", 7));
    // Empty contents still replace the file, leaving it there with no bytes.
    WriteFileAtomically(file, "");
    EXPECT_EQ(ReadWholeFile(file), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string> { "iw.cfg" });
}

TEST(FilesTest, WriteFileAtomicallyThatCannotWriteThrowsAndLeavesTheOldFile)
{
    TempDir dir;
    WriteFile(dir.path() / "plain", "not a directory");
    // The two numbers tell a parent that is a regular file (ENOTDIR) from one that is missing
    // (ENOENT); the missing folder is not created.
    EXPECT_EQ(FatalErrno([&] { WriteFileAtomically(dir.path() / "plain" / "iw.cfg", "x"); }), ENOTDIR);
    EXPECT_EQ(FatalErrno([&] { WriteFileAtomically(dir.path() / "missing" / "iw.cfg", "x"); }), ENOENT);

    // The rename cannot replace a directory: the temporary goes again.
    fs::create_directory(dir.path() / "iw.pth");
    EXPECT_EQ(FatalErrno([&] { WriteFileAtomically(dir.path() / "iw.pth", "x"); }), EISDIR);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string> { "iw.pth", "plain" }));

    // A write that fails part-way (file size limit) keeps the old file whole.
    const fs::path file = dir.path() / "iw.tag";
    WriteFile(file, "old taglines\r\n");
    {
        // 1000 bytes cannot fit under a limit of 64, so the write of the new contents fails before
        // the old file is replaced.
        FileSizeLimit limit(64);
        EXPECT_EQ(FatalErrno([&] { WriteFileAtomically(file, std::string(1000, 'n')); }), EFBIG);
    }
    EXPECT_EQ(ReadWholeFile(file), "old taglines\r\n");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string> { "iw.pth", "iw.tag", "plain" }));
}

TEST(FilesTest, AppendAndSyncAppendsAndNeverLeavesAPart)
{
    TempDir dir;
    const fs::path file = dir.path() / "BOARD.MSG";
    WriteFile(file, "head");
    AppendAndSync(file, "one");
    AppendAndSync(file, std::string("\0two", 4));
    // 4 + 3 + 4 = 11 bytes, the zero byte included.
    EXPECT_EQ(ReadWholeFile(file), std::string("headone\0two", 11));

    {
        // The file holds 11 bytes, so some of the 1000 could still be written below the limit of
        // 64. The check after this block demands that such a part is taken off again, leaving the
        // old 11 bytes.
        FileSizeLimit limit(64);
        EXPECT_EQ(FatalErrno([&] { AppendAndSync(file, std::string(1000, 'r')); }), EFBIG);
    }
    EXPECT_EQ(ReadWholeFile(file), std::string("headone\0two", 11));
    EXPECT_EQ(FatalErrno([&] { AppendAndSync(dir.path() / "missing.db", "x"); }), ENOENT);
    // Appending must not create a file: a missing one is an error and stays missing.
    EXPECT_FALSE(EntryExists(dir.path() / "missing.db"));
}

TEST(FilesTest, AppendAtomicallyRewritesSmallFilesWholeAndAppendsToLargeOnes)
{
    TempDir dir;
    const fs::path file = dir.path() / "BOARD.MSG";
    WriteFile(file, "head");
    AppendAtomically(file, "one");                     // small: a new file takes the old one's place
    // The file holds the 7 bytes of headone, more than the limit of 4, so it is not rewritten.
    AppendAtomically(file, "two", /*rewriteLimit=*/4); // past the limit: appended in place
    EXPECT_EQ(ReadWholeFile(file), "headonetwo");
    EXPECT_FALSE(EntryExists(dir.path() / "BOARD.MSG.tmp"));

    {
        // The file already holds 10 bytes, so both a rewrite of 20 bytes and an append in place
        // would go past the limit of 8.
        FileSizeLimit limit(8);
        EXPECT_EQ(FatalErrno([&] { AppendAtomically(file, "more bytes"); }), EFBIG);
    }
    EXPECT_EQ(ReadWholeFile(file), "headonetwo");
    EXPECT_EQ(FatalErrno([&] { AppendAtomically(dir.path() / "missing.db", "x"); }), ENOENT);
}

TEST(FilesTest, RenameFileReplacesTheTarget)
{
    TempDir dir;
    WriteFile(dir.path() / "temp.xdb", "new");
    WriteFile(dir.path() / "FOLDER.DB", "old");
    // The old target need not be removed first; its contents give way to those of the source.
    RenameFile(dir.path() / "temp.xdb", dir.path() / "FOLDER.DB");
    EXPECT_EQ(ReadWholeFile(dir.path() / "FOLDER.DB"), "new");
    EXPECT_FALSE(EntryExists(dir.path() / "temp.xdb"));
    EXPECT_EQ(FatalErrno([&] { RenameFile(dir.path() / "temp.xdb", dir.path() / "X.DB"); }), ENOENT);
}

TEST(FilesTest, MoveIntoDirectoryKeepsBothUnderNumberedNames)
{
    TempDir dir;
    const fs::path work = dir.path() / "WORK";
    const fs::path backups = dir.path() / "BACKUPS";
    fs::create_directory(backups);

    WriteFile(work / "MESSAGES.DAT", "first");
    // The caller learns from the result under which name the file ended up, which it cannot know
    // beforehand.
    EXPECT_EQ(MoveIntoDirectoryKeepingBoth(work / "MESSAGES.DAT", backups), backups / "MESSAGES.DAT");
    WriteFile(work / "MESSAGES.DAT", "second");
    // The number takes the place of the extension, so the name keeps its 8.3 form: MESSAGES.DAT
    // becomes MESSAGES.001, then MESSAGES.002. Files moved earlier keep their names.
    EXPECT_EQ(MoveIntoDirectoryKeepingBoth(work / "MESSAGES.DAT", backups), backups / "MESSAGES.001");
    WriteFile(work / "MESSAGES.DAT", "third");
    EXPECT_EQ(MoveIntoDirectoryKeepingBoth(work / "MESSAGES.DAT", backups), backups / "MESSAGES.002");

    EXPECT_FALSE(EntryExists(work / "MESSAGES.DAT"));
    EXPECT_EQ(ReadWholeFile(backups / "MESSAGES.DAT"), "first");
    EXPECT_EQ(ReadWholeFile(backups / "MESSAGES.001"), "second");
    EXPECT_EQ(ReadWholeFile(backups / "MESSAGES.002"), "third");
}

TEST(FilesTest, MoveIntoDirectoryTreatsNamesDifferingInCaseAsTaken)
{
    TempDir dir;
    const fs::path work = dir.path() / "WORK";
    const fs::path backups = dir.path() / "BACKUPS";
    WriteFile(backups / "messages.dat", "kept");
    WriteFile(backups / "messages.001", "kept too");
    WriteFile(work / "MESSAGES.DAT", "moved");
    // Both MESSAGES.DAT and MESSAGES.001 are taken by lower-case names, so 002 is the first free
    // one. On a case-sensitive file system a plain existence check would miss them and leave names
    // that differ only in case.
    EXPECT_EQ(MoveIntoDirectoryKeepingBoth(work / "MESSAGES.DAT", backups), backups / "MESSAGES.002");
    EXPECT_EQ(ReadWholeFile(backups / "messages.dat"), "kept");
    EXPECT_EQ(ReadWholeFile(backups / "messages.001"), "kept too");
    EXPECT_EQ(ReadWholeFile(backups / "MESSAGES.002"), "moved");
    EXPECT_EQ(Names(work), std::vector<std::string> {});
}

TEST(FilesTest, MoveIntoDirectoryOfAMissingFileThrows)
{
    TempDir dir;
    fs::create_directory(dir.path() / "BACKUPS");
    EXPECT_EQ(
        FatalErrno([&] { MoveIntoDirectoryKeepingBoth(dir.path() / "BOARD.REP", dir.path() / "BACKUPS"); }),
        ENOENT);
    // A failed move must leave nothing under the target name, not even an empty file.
    EXPECT_EQ(Names(dir.path() / "BACKUPS"), std::vector<std::string> {});
}

TEST(FilesTest, MoveIntoDirectoryOnAnotherFileSystemCopiesAndErases)
{
    TempDir dir;
    const fs::path other_root = "/dev/shm";
    struct stat here {
    }, there {};
    // Different device numbers mean different file systems. A rename cannot cross between them, so
    // only then does the move have to copy; otherwise the test would prove nothing and is skipped.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat(other_root.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system to move to";
    }
    // Borrows the temporary folder's own name to keep clear of other entries in the shared root.
    const fs::path backups = other_root / dir.path().filename();
    fs::create_directory(backups);
    // The folder lies outside dir, so it needs its own cleanup, which also runs when the test ends
    // early through an exception. The error code overload keeps remove_all from throwing file
    // system errors out of the destructor.
    struct RemoveAfterwards {
        fs::path path;
        ~RemoveAfterwards()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } remove_afterwards { backups };
    WriteFile(backups / "BOARD.REP", "old");
    WriteFile(dir.path() / "BOARD.REP", std::string(200000, 'z'));
    const fs::path moved = MoveIntoDirectoryKeepingBoth(dir.path() / "BOARD.REP", backups);
    // The numbering works as it does within one file system: BOARD.REP is taken, so the copy
    // becomes BOARD.001.
    EXPECT_EQ(moved, backups / "BOARD.001");
    EXPECT_EQ(ReadWholeFile(moved), std::string(200000, 'z'));
    EXPECT_EQ(ReadWholeFile(backups / "BOARD.REP"), "old");
    // The source goes once the copy is made, so the result looks like a rename.
    EXPECT_FALSE(EntryExists(dir.path() / "BOARD.REP"));
}

TEST(FilesTest, CreateDirectoryIfMissing)
{
    TempDir dir;
    const fs::path qwk = dir.path() / "QWK";
    CreateDirectoryIfMissing(qwk);
    EXPECT_TRUE(fs::is_directory(qwk));
    WriteFile(qwk / "BOARD.QWK", "packet");
    // A folder that is already there is no error, and its contents stay.
    CreateDirectoryIfMissing(qwk);
    EXPECT_EQ(ReadWholeFile(qwk / "BOARD.QWK"), "packet");

    WriteFile(dir.path() / "plain", "");
    EXPECT_EQ(FatalErrno([&] { CreateDirectoryIfMissing(dir.path() / "plain" / "REP"); }), ENOTDIR);
    // Just the last folder of the path is created; a missing parent is an error.
    EXPECT_EQ(FatalErrno([&] { CreateDirectoryIfMissing(dir.path() / "missing" / "REP"); }), ENOENT);
    try {
        CreateDirectoryIfMissing(dir.path() / "plain" / "REP");
        ADD_FAILURE() << "no FatalFileError";
    } catch (const FatalFileError& e) {
        // The error names the folder that was asked for, not the parent that stood in the way.
        EXPECT_EQ(e.path(), dir.path() / "plain" / "REP");
    }
}

} // namespace
} // namespace iw
