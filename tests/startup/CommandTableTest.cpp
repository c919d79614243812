// The command table against the menu and the main window's controls: every item and button has
// exactly one row, bound to an operation or marked as not built yet.

#include "startup/CommandTable.h"

#include "shell/MainMenu.h"
#include "shell/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace iw::test {
namespace {

using Key = std::pair<CommandSource, int>;

// The keys that need a row in the command table. The source is part of the key because a menu item
// and a control may share a number, as 501 does. Separators and controls that are not buttons are
// left out, so a row for one of those counts as a row too many.
std::set<Key> MenuAndButtons()
{
    std::set<Key> keys;
    for (const Menu& menu : MainMenu()) {
        for (const MenuItem& item : menu.items) {
            if (!item.isSeparator()) {
                keys.insert({ CommandSource::menu, item.command });
            }
        }
    }
    for (const ControlDescription& placed : MainWindowControls()) {
        if (placed.kind == ControlKind::bar_button || placed.kind == ControlKind::small_button) {
            keys.insert({ CommandSource::control, placed.id });
        }
    }
    return keys;
}

TEST(CommandTable, EveryMenuItemAndButtonHasExactlyOneRowAndNoRowIsForSomethingElse)
{
    std::map<Key, int> rows;
    for (const CommandBinding& row : MainCommandTable()) {
        // Rows are counted, not just collected, so that a second row for the same key shows as 2.
        ++rows[{ row.source, row.number }];
    }
    const std::set<Key> expected = MenuAndButtons();
    for (const Key& key : expected) {
        // Indexing the map adds a missing key with the count 0, which then fails here. Such a key
        // also turns up in the next loop, but it is an expected one and passes there.
        EXPECT_EQ(rows[key], 1) << (key.first == CommandSource::menu ? "menu " : "control ") << key.second;
    }
    for (const auto& [key, count] : rows) {
        EXPECT_EQ(expected.count(key), 1u) << "a row for " << key.second << ", which nothing shows";
    }
}

TEST(CommandTable, EachRowNamesItsOperationAndTheGreyedOnesAreTheCommandsNotBuiltYet)
{
    std::set<int> notBuiltMenu;
    std::set<int> notBuiltControls;
    for (const CommandBinding& row : MainCommandTable()) {
        EXPECT_FALSE(row.operation.empty()) << row.number;
        // A row counts as built exactly when its operation is something other than kNotBuiltYet.
        EXPECT_EQ(row.built(), row.operation != kNotBuiltYet) << row.number;
        if (!row.built()) {
            (row.source == CommandSource::menu ? notBuiltMenu : notBuiltControls).insert(row.number);
        }
        if (row.source == CommandSource::menu) {
            const MenuItem* item = FindMenuItem(row.number);
            // This has to stop the test, since the item is dereferenced just below.
            ASSERT_NE(item, nullptr) << row.number;
            // The rule goes one way only: a greyed item must be unbuilt, but an unbuilt item need
            // not be greyed.
            if (item->greyed) {
                EXPECT_FALSE(row.built()) << "the always greyed item " << row.number << " is bound";
            }
        }
    }
    // First and Last conference, and Database First and Last.
    EXPECT_EQ(notBuiltMenu, (std::set<int> { 502, 503, 602, 603 }));
    // Every control is built.
    EXPECT_TRUE(notBuiltControls.empty());
}

TEST(CommandTable, FindCommandKeepsMenuNumbersAndControlNumbersApart)
{
    const CommandBinding* menu = FindCommand(MainCommandTable(), CommandSource::menu, 501);
    const CommandBinding* button = FindCommand(MainCommandTable(), CommandSource::control, 501);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::string(menu->operation), "OpenConferenceSelection"); // Conferences, Select...
    EXPECT_EQ(std::string(button->operation), "ShowNextMessage");
    // A number without a row gives a null pointer, so callers must check the result before using
    // it.
    EXPECT_EQ(FindCommand(MainCommandTable(), CommandSource::menu, 999), nullptr);
}

} // namespace
} // namespace iw::test
