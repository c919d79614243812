/*
 * Holds the menu bar as constant tables, one array of items for each menu, tied together by
 * kMenus. MainMenu gives the whole bar for walking in display order, and FindMenuItem goes the
 * other way, from a command number to its item. Both hand out views of the same tables, so nothing
 * is copied and nothing changes while the program runs.
 */
#include "shell/MainMenu.h"

#include <array>

namespace iw {

namespace {

// Keeps the defaults of MenuItem: command 0, which is what isSeparator() tests, and an empty text.
constexpr MenuItem kSeparator {};

// Position in the array, not the number, sets the place in the menu: 106 stands second here. The
// array takes its length from the list, so an added item needs no count changed.
constexpr std::array kFile {
    MenuItem { 101, "&Open QWK..." },
    MenuItem { 106, "&Save REP..." },
    kSeparator,
    MenuItem { 102, "&Import Ascii..." },
    MenuItem { 103, "&Export Ascii..." },
    kSeparator,
    MenuItem { 104, "&Print Buffer..." },
    kSeparator,
    MenuItem { 105, "E&xit" },
};

constexpr std::array kEdit {
    MenuItem { 203, "&Undo" },  MenuItem { 204, "&Cut" },        MenuItem { 205, "C&opy" },
    MenuItem { 206, "&Paste" }, MenuItem { 207, "Select &All" }, MenuItem { 208, "&Wrap paragraph" },
};

constexpr std::array kView {
    MenuItem { 252, "&Welcome" },
    MenuItem { 253, "&Bulletins..." },
    MenuItem { 254, "&New Files" },
    MenuItem { 255, "&Goodbye" },
    kSeparator,
    MenuItem { 250, "Packet &Info..." },
    MenuItem { 251, "C&haracter Picker..." },
    MenuItem { 256, "&Phone List..." },
    kSeparator,
    MenuItem { 258, "&Color Text" },
    MenuItem { 259, "&Edit Box" },
    kSeparator,
    MenuItem { 260, "&Wrap Long Lines" },
    MenuItem { 261, "Zoom &In" },
    MenuItem { 262, "Zoom O&ut" },
    MenuItem { 263, "Nor&mal Size" },
};

// Items 201 and 202 stand here although 203 to 208 are in the Edit menu, so the menu of a command
// cannot be worked out from its number.
constexpr std::array kMessages {
    MenuItem { 401, "&Personal" },
    MenuItem { 402, "&All" },
    MenuItem { 403, "&Other" },
    kSeparator,
    MenuItem { 201, "&Search Query..." },
    MenuItem { 202, "&Results..." },
    kSeparator,
    MenuItem { 408, "&Foward..." },
    MenuItem { 407, "&Internet..." },
    MenuItem { 409, "&Vote..." },
    kSeparator,
    MenuItem { 404, "Fi&rst" },
    MenuItem { 405, "&Last" },
    MenuItem { 406, "Li&st Box..." },
    kSeparator,
    MenuItem { 412, "&Next in Thread" },
    MenuItem { 413, "&Up to Parent" },
    MenuItem { 414, "T&hread..." },
};

constexpr std::array kConferences {
    MenuItem { 505, "&Route..." }, MenuItem { 501, "&Select..." }, kSeparator,
    MenuItem { 502, "&First" },    MenuItem { 503, "&Last" },      MenuItem { 504, "L&ist Box..." },
};

constexpr std::array kDatabase {
    MenuItem { 601, "&Manager..." }, MenuItem { 605, "&Pack..." }, kSeparator,
    MenuItem { 602, "&First" },      MenuItem { 603, "&Last" },    MenuItem { 604, "L&ist Box..." },
};

constexpr std::array kSetup {
    MenuItem { 701, "&Paths..." },    MenuItem { 702, "&System..." }, MenuItem { 703, "S&ounds..." },
    MenuItem { 704, "&Taglines..." }, MenuItem { 705, "T&wits..." },  MenuItem { 706, "&Spelling..." },
    MenuItem { 707, "C&olors..." },
};

constexpr std::array kRun {
    MenuItem { 801, "C&alendar" },        MenuItem { 802, "&File Manager" },
    MenuItem { 803, "&Program Manager" }, MenuItem { 804, "&Notepad" },
    MenuItem { 805, "&Calculator" },      MenuItem { 806, "T&ask Manager" },
    MenuItem { 807, "C&ontrol Panel" },   kSeparator,
    MenuItem { 810, "User &Telecom" },    MenuItem { 811, "User &Editor" },
};

constexpr std::array kHelp {
    MenuItem { 901, "&Index" },
    MenuItem { 903, "&Write Help" },
    kSeparator,
    MenuItem { 902, "&About..." },
};

// Each Menu holds only a span into its array above; those arrays live as long as the program,
// which keeps the spans valid.
constexpr std::array kMenus {
    Menu { "&File", kFile },
    Menu { "&Edit", kEdit },
    Menu { "&View", kView },
    Menu { "&Messages", kMessages },
    Menu { "&Conferences", kConferences },
    Menu { "&Database", kDatabase },
    Menu { "&Setup", kSetup },
    Menu { "&Run", kRun },
    Menu { "&Help", kHelp, true },
};

} // namespace

std::span<const Menu> MainMenu()
{
    return kMenus;
}

// Returns the first match, so a command number must stand only once in all the menus. The pointer
// leads into the constant tables and stays valid.
const MenuItem* FindMenuItem(int command)
{
    for (const Menu& menu : kMenus) {
        for (const MenuItem& item : menu.items) {
            // The separator test matters for command 0, which would otherwise match the first
            // separator of the File menu instead of giving nullptr.
            if (item.command == command && !item.isSeparator()) {
                return &item;
            }
        }
    }
    return nullptr;
}

} // namespace iw
