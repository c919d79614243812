#pragma once
// The main window's controls as data, and where each goes when the client area changes size or
// the user moves the button bar or the lists. The window itself (ui) only applies the
// rectangles computed here.

#include "program/CommandIds.h"
#include "shell/ClientRegions.h"

#include <array>
#include <optional>
#include <string_view>

namespace iw {

enum class ControlKind {
    message_area,   ///< the multi-line edit control
    bar_button,     ///< a picture button of the button bar
    small_button,   ///< one of the three list-choice buttons
    drop_down_list, ///< a drop-down list along the bottom edge
};

/// The visible field of a drop-down list is this high; the list part opens below it.
inline constexpr int kDropDownFieldHeight = 24;
/// How high a drop-down list opens, field included.
inline constexpr int kDropDownListHeight = 430;

struct ControlDescription {
    int id;
    ControlKind kind;
    std::string_view label; ///< the word or letter a picture button shows; empty for the others
    ControlRect madeAt;     ///< where the control is made, before the first size change
};

inline constexpr int kControlCount = 20;

/// The thirteen bar buttons from top to bottom.
inline constexpr std::array<int, 13> kBarButtonOrder { control::Next,    control::Last,  control::Reply,
                                                       control::New,     control::Send,  control::Database,
                                                       control::Trash,   control::Steal, control::Query,
                                                       control::Results, control::Spell, control::Dial,
                                                       control::Exit };

/// Every shown control: the message area, the thirteen bar buttons in their order, the three
/// small buttons and the three drop-down lists.
const std::array<ControlDescription, kControlCount>& MainWindowControls();

/// The control with number `id`; nullptr for a number that is not one of the shown controls.
const ControlDescription* FindControl(int id);

struct ControlPlacement {
    int id = 0;
    ControlRect rect;
    bool shown = true; ///< false for the bar's buttons or the lists while they are hidden
    bool operator==(const ControlPlacement&) const = default;
};

/// Placements in the order of MainWindowControls().
using MainWindowPlacements = std::array<ControlPlacement, kControlCount>;

/// Where every control goes for a client area of `width` x `height` with the bar and the lists
/// where `choices` say (DivideClientArea). By default: the drop-down lists along the bottom
/// edge (H - 24) at widths 175, 175 and W - 350; the bar buttons 64 x 30 at x W - 64 from y -1
/// down in steps of 30; the small buttons at y 389; the message area at 0, 67, W - 64, H - 90.
/// Elsewhere the same: the lists at widths 175, 175 and the rest across their strip; the bar
/// buttons down their column from its top (from y -1 at the client's top edge, as by default),
/// the small buttons under them; the message area below the header strip across the view, to
/// the view's bottom (by one row more over lists below it, which cover that row). A hidden
/// bar hides the small buttons with it (the menu has their commands); hidden lists keep their
/// places along the top of the view, where the menu's commands still open them.
MainWindowPlacements LayOutMainWindow(int width, int height, LayoutChoices choices = {});

/// The rectangle of control `id` in `placements`; nullopt when it is not among them.
std::optional<ControlRect> PlacementOf(const MainWindowPlacements& placements, int id);

/// Follows the client area's size reports and the places chosen for the bar and the lists: a
/// report is handled only when its width or height differs from the last one handled (the
/// first report is always handled); a choice only when it differs from the one in force.
class MainWindowLayout {
public:
    /// The new placements, or nullopt when the size is the one last handled.
    std::optional<MainWindowPlacements> clientResized(int width, int height);
    /// Takes `choices` from now on: the placements for the size last handled, or nullopt when
    /// they are the choices in force or no size has been handled yet (the first size report
    /// then lays out with them).
    std::optional<MainWindowPlacements> choose(LayoutChoices choices);

    bool hasSize() const { return handled_; }
    int width() const { return width_; }
    int height() const { return height_; }
    LayoutChoices choices() const { return choices_; }

private:
    bool handled_ = false;
    int width_ = 0;
    int height_ = 0;
    LayoutChoices choices_;
};

} // namespace iw
