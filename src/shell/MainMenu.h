#pragma once
// The main window's menu bar as data: menus in order, each item with its command number and
// its text ("&" marks the access key). Item 0 is a separator.

#include <span>
#include <string_view>

namespace iw {

struct MenuItem {
    int command = 0;       ///< 0 for a separator
    std::string_view text; ///< empty for a separator
    bool greyed = false;   ///< shown greyed whatever the program offers
    bool isSeparator() const { return command == 0; }
};

struct Menu {
    std::string_view title;
    std::span<const MenuItem> items;
    bool atRightEnd = false; ///< placed at the right end of the menu bar
};

/// The nine menus from left to right ("&File" to "&Help").
std::span<const Menu> MainMenu();

/// The item with command number `command`; nullptr when no menu holds it.
const MenuItem* FindMenuItem(int command);

} // namespace iw
