// The bulletin chooser: its entries from the files' names and the conference tables, their
// order, the choice and the file shown.

#include "accessories/Bulletins.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace iw {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Gives each test a WORK folder of its own and two parallel tables: the number at an index belongs
// to the name at the same index. Number 21 begins with 2, so a lookup that compared just the
// beginning would find the wrong conference.
struct BulletinsTest : ::testing::Test {
    BulletinsTest()
    {
        t.program.paths.WorkDir = t.file("WORK").string();
        fs::create_directories(t.file("WORK"));
        t.program.conferences.numbers = { "0", "2", "21" };
        t.program.conferences.names = { "Main Board - 0", "Amiga - 2", "Apple II - 21" };
    }
    void put(std::string_view name, std::string_view bytes) const
    {
        test::WriteFile(t.file("WORK") / name, bytes);
    }

    // Joins text and file name of each entry, so that one comparison checks both, and the order as
    // well.
    Texts shown(const std::vector<BulletinEntry>& entries)
    {
        Texts out;
        for (const BulletinEntry& e : entries) {
            out.push_back(e.text + " = " + e.file);
        }
        return out;
    }

    test::TestProgram t;
};

TEST_F(BulletinsTest, EntriesAreNamedByTheirConferenceAndSortedByThatName)
{
    put("BLT-0.1", "main");
    put("BLT-2.1", "amiga");
    put("blt-21.3", "apple"); // matched without regard to case; 21 is not taken for 2
    put("BLT-7.2", "gone");   // a conference the tables do not hold
    put("BLT-X", "no dot");
    put("BLTX.1", "not a bulletin");
    fs::create_directories(t.file("WORK") / "BLT-9.9"); // a folder is no bulletin
    // Sorted by the shown text: the digit 7 comes before the letters, and "Amiga" before "Apple".
    // A conference not in the tables shows its bare number, and a name without a dot is shown
    // whole. BLTX.1 and the folder do not appear.
    EXPECT_EQ(shown(ListBulletins(t.program)),
              (Texts { "7 - Bulletin 2 = BLT-7.2", "Amiga - 2 - Bulletin 1 = BLT-2.1",
                       "Apple II - 21 - Bulletin 3 = blt-21.3", "BLT-X = BLT-X",
                       "Main Board - 0 - Bulletin 1 = BLT-0.1" }));
}

TEST_F(BulletinsTest, ChoosingTheFirstEntryShowsItsFile)
{
    put("BLT-0.1", "main text");
    put("BLT-2.1", "amiga text");
    test::WriteFile(t.file("hum.wav"), "RIFF");
    t.dialogs.onDialog<BulletinsModel>(DialogKind::bulletins, [](BulletinsModel& m) {
        // Entry 0 is the first in sorted order, the Amiga bulletin, although BLT-0.1 comes first
        // by file name.
        EXPECT_EQ(m.selected(), 0);
        m.ok();
    });
    ViewBulletins(t.program);
    EXPECT_EQ(t.sound.names(), Texts { "hum.wav" });
    EXPECT_EQ(t.dialogs.opened, Texts { "bulletins" });
    // The file has no line end of its own; the area shows its text with one added.
    EXPECT_EQ(t.area.text(), "amiga text\r\n");
}

TEST_F(BulletinsTest, NoBulletinsIsToldOverTheEmptyDialogAndOkShowsNothing)
{
    t.area.setText("before");
    // With no files there is no entry to choose, so ok() must leave the area's text alone instead
    // of clearing it.
    t.dialogs.onDialog<BulletinsModel>(DialogKind::bulletins, [](BulletinsModel& m) {
        m.opened();
        m.ok();
    });
    ViewBulletins(t.program);
    EXPECT_EQ(t.prompter.messages(), Texts { "No bulletin files found!" });
    EXPECT_EQ(t.area.text(), "before");
}

TEST_F(BulletinsTest, CancelShowsNothingAndHelpHasItsLines)
{
    put("BLT-0.1", "main text");
    t.area.setText("before");
    // The action never calls ok(), which is what makes this a cancelled dialog.
    t.dialogs.onDialog<BulletinsModel>(DialogKind::bulletins, [](BulletinsModel& m) { m.help(); });
    ViewBulletins(t.program);
    EXPECT_EQ(t.area.text(), "before");
    // An ASSERT, because the next check reads element 0 and must not run on an empty list.
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    EXPECT_EQ(t.prompter.asked()[0].text,
              "If you setup your mail door to capture bulletins in your packet,\nInkwagon will list them "
              "here.\n\n\nTo view a bulletin, select it and click on OK.");
}

} // namespace
} // namespace iw
