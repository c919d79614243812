/*
 * Checks PrivateFolder and RemoveStaleFolders on real directories inside a TempDir. A
 * PrivateFolder makes its folder in create() and takes it away when the object goes out of scope.
 * RemoveStaleFolders gets a root with left-over folders, a held folder, a link, a file and other
 * names, and the listing from Entries() is then compared whole with what should remain.
 */
#include "platform/PrivateFolder.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace iw {
namespace {
namespace fs = std::filesystem;
using test::TempDir;
using Names = std::vector<std::string>;

// Sorted, because directory_iterator gives the entries in no set order and the caller compares
// whole lists.
Names Entries(const fs::path& dir)
{
    Names names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PrivateFolder, IsMadeHiddenWithThePrefixAndRemovedWithWhatItHolds)
{
    TempDir dir;
    fs::path made;
    {
        PrivateFolder folder;
        ASSERT_EQ(folder.create(dir.path(), ".iw-test-"), 0);
        made = folder.path();
        EXPECT_EQ(made.parent_path(), dir.path());
        EXPECT_TRUE(made.filename().string().starts_with(".iw-test-"));
        // The folder must hold something when the scope ends, so that its removal has to take the
        // contents along.
        std::ofstream(made / "MESSAGES.DAT") << "half a packet";
        EXPECT_TRUE(fs::is_directory(made));
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(PrivateFolder, AMissingDirectoryGivesTheErrorNumber)
{
    TempDir dir;
    PrivateFolder folder;
    EXPECT_EQ(folder.create(dir.path() / "none", ".iw-test-"), ENOENT);
}

// What a kill leaves (plain folders of the prefixes, full or empty) goes; a folder still held
// by its maker, other names, and files or links of the prefixes stay.
TEST(RemoveStaleFolders, RemovesOnlyFoldersNoLivingMakerHolds)
{
    TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / ".inkwagon-packet-AAAAAA" / ".inkwagon-unpack-BBBBBB");
    std::ofstream(root / ".inkwagon-packet-AAAAAA" / "MESSAGES.DAT") << "left by a kill";
    fs::create_directory(root / ".inkwagon-unpack-CCCCCC");
    fs::create_directory(root / "KEEP");
    fs::create_directory(root / "target");
    std::ofstream(root / "target" / "file") << "not ours";
    fs::create_directory_symlink(root / "target", root / ".inkwagon-packet-LINK");
    std::ofstream(root / ".inkwagon-unpack-FILE") << "a file";
    PrivateFolder live;
    ASSERT_EQ(live.create(root, ".inkwagon-packet-"), 0);
    const std::string liveName = live.path().filename().string();

    // The count is of folders directly in the root: packet-AAAAAA, whose nested unpack-BBBBBB goes
    // with it uncounted, and unpack-CCCCCC make 2.
    EXPECT_EQ(RemoveStaleFolders(root, { ".inkwagon-packet-", ".inkwagon-unpack-" }), 2);

    Names expected { ".inkwagon-packet-LINK", ".inkwagon-unpack-FILE", "KEEP", "target", liveName };
    // The tail of liveName is chosen at run time, so its place among the other names is not known
    // beforehand.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(root), expected);
    EXPECT_TRUE(fs::exists(root / "target" / "file"));
}

TEST(RemoveStaleFolders, AMissingDirectoryRemovesNothing)
{
    TempDir dir;
    EXPECT_EQ(RemoveStaleFolders(dir.path() / "none", { ".inkwagon-packet-" }), 0);
}

} // namespace
} // namespace iw
