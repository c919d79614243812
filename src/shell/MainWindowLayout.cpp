/*
 * Works out a rectangle and a shown flag for the main window's controls from the client size and
 * the chosen places of bar and lists. MainWindowLayout remembers the last size and choices and
 * drops repeats; a real change goes to LayOutMainWindow, which divides the client area once and
 * has Place compute each control from those regions. The order of kControls runs through it all,
 * since placement i belongs to control i. The madeAt rectangles play no part in these
 * computations.
 */
#include "shell/MainWindowLayout.h"

#include <algorithm>

namespace iw {

namespace {

// The bar buttons are made 30 apart from the top; the small buttons are made at the size of
// their pictures.
constexpr int kMadeAtBarX = 573;
constexpr int kBarButtonWidth = 64;
constexpr int kBarButtonHeight = 30;
// Holds only until the first layout, when Place gives the small buttons 16 or 22 instead.
constexpr int kMadeAtSmallSize = 20;
// The message area starts on the row under the header strip.
constexpr int kMessageAreaTop = 67;

// Row 3, for example, is made at y 3 * 30 = 90; Place later counts from the real top of the bar,
// which may be -1.
constexpr ControlDescription Bar(int id, std::string_view label, int row)
{
    return { id,
             ControlKind::bar_button,
             label,
             { kMadeAtBarX, row * kBarButtonHeight, kBarButtonWidth, kBarButtonHeight } };
}

// The array has a fixed length: one entry too many does not compile, but one too few leaves a last
// control with id 0, so kControlCount must change together with this list.
constexpr std::array<ControlDescription, kControlCount> kControls {
    ControlDescription { control::MessageArea, ControlKind::message_area, "", { 0, 67, 573, 345 } },
    Bar(control::Next, "Next", 0),
    Bar(control::Last, "Last", 1),
    Bar(control::Reply, "Reply", 2),
    Bar(control::New, "New", 3),
    Bar(control::Send, "Send", 4),
    Bar(control::Database, "DB", 5),
    Bar(control::Trash, "Trash", 6),
    Bar(control::Steal, "Steal", 7),
    Bar(control::Query, "Query", 8),
    Bar(control::Results, "Results", 9),
    Bar(control::Spell, "Spell", 10),
    Bar(control::Dial, "Dial", 11),
    Bar(control::Exit, "Exit", 12),
    ControlDescription {
        control::Personal, ControlKind::small_button, "P", { 573, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlDescription {
        control::All, ControlKind::small_button, "A", { 594, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlDescription {
        control::Other, ControlKind::small_button, "O", { 615, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlDescription {
        control::DatabaseList, ControlKind::drop_down_list, "", { 2, 414, 164, kDropDownFieldHeight } },
    ControlDescription {
        control::ConferenceList, ControlKind::drop_down_list, "", { 168, 414, 143, kDropDownFieldHeight } },
    ControlDescription {
        control::MessageList, ControlKind::drop_down_list, "", { 313, 414, 323, kDropDownFieldHeight } },
};

// The first bar button's top line lies one row above the client's top edge (as the program
// always drew it); under lists at the top the bar starts right below them.
int FirstButtonTop(const ControlRect& bar)
{
    return bar.y == 0 ? -1 : bar.y;
}

// Looks for the id among the bar buttons first and then handles the rest by number. A hidden
// control still gets its rectangle, with shown false; an unknown id gets an empty one, hidden.
ControlPlacement Place(int id, const ClientRegions& regions, LayoutChoices choices)
{
    const ControlRect& bar = regions.bar;
    const ControlRect& view = regions.view;
    const bool barShown = choices.bar != BarPlace::hidden;
    const bool listsShown = choices.lists != ListsPlace::hidden;
    // Hidden lists keep a place, unseen, along the top of the view: the menu's commands that
    // open a list drop it down from there.
    const ControlRect lists =
        listsShown ? regions.lists : ControlRect { view.x, view.y, view.width, kListsStripHeight };
    const int buttonsTop = FirstButtonTop(bar);
    // The place in kBarButtonOrder decides the row: from top -1, Reply at index 2 lies at y -1 + 2
    // * 30 = 59.
    const auto row = std::find(kBarButtonOrder.begin(), kBarButtonOrder.end(), id);
    if (row != kBarButtonOrder.end()) {
        const int index = static_cast<int>(row - kBarButtonOrder.begin());
        return { id,
                 { bar.x, buttonsTop + index * kBarButtonHeight, kBarButtonWidth, kBarButtonHeight },
                 barShown };
    }
    // The small buttons stand under the last bar button, whatever the height.
    const int smallTop = buttonsTop + static_cast<int>(kBarButtonOrder.size()) * kBarButtonHeight;
    switch (id) {
    case control::DatabaseList:
        return { id, { lists.x, lists.y, 175, kDropDownFieldHeight }, listsShown };
    case control::ConferenceList:
        return { id, { lists.x + 175, lists.y, 175, kDropDownFieldHeight }, listsShown };
    case control::MessageList:
        // The last list takes what the two fixed ones leave: a strip 640 wide gives it 640 - 350 =
        // 290.
        return { id, { lists.x + 350, lists.y, lists.width - 350, kDropDownFieldHeight }, listsShown };
    case control::Personal:
        return { id, { bar.x, smallTop, 16, 16 }, barShown };
    case control::All:
        return { id, { bar.x + 21, smallTop, 22, 22 }, barShown };
    case control::Other:
        // The right edge is 42 + 22 = 64, level with that of the bar buttons above.
        return { id, { bar.x + 42, smallTop, 22, 22 }, barShown };
    case control::MessageArea: {
        // Over lists at the bottom the area reaches one row further down: a view 456 high gives
        // 456 - 67 + 1 = 390, elsewhere 389.
        const int overLists = choices.lists == ListsPlace::bottom ? 1 : 0;
        return {
            id, { view.x, view.y + kMessageAreaTop, view.width, view.height - kMessageAreaTop + overLists }
        };
    }
    default:
        return { id, {}, false };
    }
}

} // namespace

const std::array<ControlDescription, kControlCount>& MainWindowControls()
{
    return kControls;
}

// The pointer leads into the constant table, so it stays valid and must not be deleted.
const ControlDescription* FindControl(int id)
{
    const auto it = std::find_if(kControls.begin(), kControls.end(),
                                 [id](const ControlDescription& c) { return c.id == id; });
    return it == kControls.end() ? nullptr : &*it;
}

MainWindowPlacements LayOutMainWindow(int width, int height, LayoutChoices choices)
{
    const ClientRegions regions = DivideClientArea(width, height, choices);
    MainWindowPlacements out {};
    for (size_t i = 0; i < kControls.size(); ++i) {
        out[i] = Place(kControls[i].id, regions, choices);
    }
    return out;
}

// Gives the rectangle of a hidden control too; whether it is shown must be read from the placement
// itself.
std::optional<ControlRect> PlacementOf(const MainWindowPlacements& placements, int id)
{
    for (const auto& p : placements) {
        if (p.id == id) {
            return p.rect;
        }
    }
    return std::nullopt;
}

std::optional<MainWindowPlacements> MainWindowLayout::clientResized(int width, int height)
{
    // The test of handled_ is needed because width_ and height_ start at 0: without it a first
    // report of 0 x 0 would pass for a repeat.
    if (handled_ && width == width_ && height == height_) {
        return std::nullopt;
    }
    handled_ = true;
    width_ = width;
    height_ = height;
    return LayOutMainWindow(width, height, choices_);
}

std::optional<MainWindowPlacements> MainWindowLayout::choose(LayoutChoices choices)
{
    if (choices == choices_) {
        return std::nullopt;
    }
    // Stored before the size is checked, so that a choice made before the first size report is
    // still used by that report's layout.
    choices_ = choices;
    if (!handled_) {
        return std::nullopt;
    }
    return LayOutMainWindow(width_, height_, choices_);
}

} // namespace iw
