/*
 * Checks the character picker from the grid up: which code a press at given pixels finds, how
 * presses build the sample and when they are refused, and how the sample reaches the text area on
 * closing. The model tests press cells through PickerGrid's coordinates; the last one runs the
 * whole command with a scripted dialog.
 */
#include "accessories/CharacterPicker.h"

#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace iw {
namespace {

using Strings = std::vector<std::string>;

TEST(CharacterPicker, APressFindsTheCodeOfItsCell)
{
    struct Case {
        int x, y;
        std::optional<int> code;
    };
    // Cells are 20 pixels wide and high, start at 16 and stand in 22 columns, so a code is row *
    // 22 + column: 2 * 22 + 21 = 65. The last code, 255, is row 11, column 13, which leaves the
    // cells from column 14 on empty.
    const Case cases[] = {
        { PickerGrid::x(65), PickerGrid::y(65), 65 }, // column 21, row 2
        { 21 * 20 + 16 + 19, 2 * 20 + 16 + 19, 65 },  // the cell's far corner
        { 16, 16, 0 },
        { 15, 16, std::nullopt }, // left of the grid: the unsigned column is huge
        { 16, 15, std::nullopt },
        { 22 * 20 + 16, 16, std::nullopt }, // right of the last column
        { PickerGrid::x(255), PickerGrid::y(255), 255 },
        { 14 * 20 + 16, 11 * 20 + 16, std::nullopt }, // the empty cells after 255
        { 16, 12 * 20 + 16, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickerCodeAt(c.x, c.y), c.code) << c.x << "," << c.y;
    }
}

TEST(CharacterPicker, PressesBuildASampleOfAtMost19Characters)
{
    test::TestProgram t;
    CharacterPickerModel model(t.program);
    model.press(PickerGrid::x(0), PickerGrid::y(0)); // code 0 appends nothing
    for (int i = 0; i < 19; ++i) {
        model.press(PickerGrid::x(65), PickerGrid::y(65));
    }
    EXPECT_EQ(model.sample(), std::string(19, 'A'));
    EXPECT_TRUE(t.prompter.messages().empty());
    model.press(1000, 1000); // full: the limit is told wherever the press was
    EXPECT_EQ(model.sample(), std::string(19, 'A'));
    EXPECT_EQ(t.prompter.messages(), Strings { std::string(kSampleLimitText) });

    model.backup();
    EXPECT_EQ(model.sample(), std::string(18, 'A'));
    // Once cleared, the sample has nothing to remove, so backup() tells that instead.
    model.clear();
    model.backup();
    EXPECT_EQ(t.prompter.messages().back(), kNothingToDelete);
}

TEST(CharacterPicker, TheLineEndCharacterIsShownButRefusedAsWhenTyped)
{
    test::TestProgram t;
    CharacterPickerModel model(t.program);
    model.press(PickerGrid::x(0xE3), PickerGrid::y(0xE3));
    // A refused press must not block the next one: the sample ends up with this character alone.
    model.press(PickerGrid::x(0xC9), PickerGrid::y(0xC9));
    EXPECT_EQ(model.sample(), "\xC9");
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_NE(t.prompter.messages()[0].find("end lines"), std::string::npos);
}

TEST(CharacterPicker, ClosingPutsTheSampleAtTheCaretOverTheMarkedText)
{
    test::TestProgram t;
    test::WriteFile(t.file("homes.wav"), "RIFF");
    t.area.setText("one two three");
    // Marks "two " with its trailing space, which is why "three" follows the inserted characters
    // directly.
    t.area.setSelection(4, 8);
    t.dialogs.modelAction = [](DialogModel& model) {
        auto& picker = static_cast<CharacterPickerModel&>(model);
        picker.press(PickerGrid::x(0xDB), PickerGrid::y(0xDB));
        picker.press(PickerGrid::x(0xB1), PickerGrid::y(0xB1));
    };
    OpenCharacterPicker(t.program);
    EXPECT_EQ(t.sound.names(), Strings { "homes.wav" });
    EXPECT_EQ(t.area.text(), "one \xDB\xB1three");

    // Marks "one ", the first four characters of the text left by the first run.
    t.area.setSelection(0, 4);
    t.dialogs.modelAction = nullptr; // closed with an empty sample: the marked text goes
    OpenCharacterPicker(t.program);
    EXPECT_EQ(t.area.text(), "\xDB\xB1three");
}

} // namespace
} // namespace iw
