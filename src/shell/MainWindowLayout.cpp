#include "shell/MainWindowLayout.h"

#include <algorithm>

namespace iw {

namespace {

// The bar buttons are made 30 apart from the top; the small buttons are made at the size of
// their pictures.
constexpr int kMadeAtBarX = 573;
constexpr int kBarButtonWidth = 64;
constexpr int kBarButtonHeight = 30;
constexpr int kMadeAtSmallSize = 20;

constexpr ControlSpec Bar(int id, std::string_view label, int row)
{
    return { id,
             ControlKind::bar_button,
             label,
             { kMadeAtBarX, row * kBarButtonHeight, kBarButtonWidth, kBarButtonHeight } };
}

constexpr std::array<ControlSpec, kControlCount> kControls {
    ControlSpec { control::MessageArea, ControlKind::message_area, "", { 0, 67, 573, 345 } },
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
    ControlSpec {
        control::Personal, ControlKind::small_button, "P", { 573, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlSpec {
        control::All, ControlKind::small_button, "A", { 594, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlSpec {
        control::Other, ControlKind::small_button, "O", { 615, 390, kMadeAtSmallSize, kMadeAtSmallSize } },
    ControlSpec {
        control::DatabaseList, ControlKind::drop_down_list, "", { 2, 414, 164, kDropDownFieldHeight } },
    ControlSpec {
        control::ConferenceList, ControlKind::drop_down_list, "", { 168, 414, 143, kDropDownFieldHeight } },
    ControlSpec {
        control::MessageList, ControlKind::drop_down_list, "", { 313, 414, 323, kDropDownFieldHeight } },
};

ControlRect RectFor(int id, int w, int h)
{
    const auto bar = std::find(kBarButtonOrder.begin(), kBarButtonOrder.end(), id);
    if (bar != kBarButtonOrder.end()) {
        const int row = static_cast<int>(bar - kBarButtonOrder.begin());
        return { w - 64, -1 + row * 30, 64, 30 };
    }
    switch (id) {
    case control::DatabaseList:
        return { 0, h - 24, 175, kDropDownFieldHeight };
    case control::ConferenceList:
        return { 175, h - 24, 175, kDropDownFieldHeight };
    case control::MessageList:
        return { 350, h - 24, w - 350, kDropDownFieldHeight };
    case control::Personal:
        return { w - 64, 389, 16, 16 };
    case control::All:
        return { w - 43, 389, 22, 22 };
    case control::Other:
        return { w - 22, 389, 22, 22 };
    case control::MessageArea:
        return { 0, 67, w - 64, h - 90 };
    default:
        return {};
    }
}

} // namespace

const std::array<ControlSpec, kControlCount>& MainWindowControls()
{
    return kControls;
}

const ControlSpec* FindControl(int id)
{
    const auto it =
        std::find_if(kControls.begin(), kControls.end(), [id](const ControlSpec& c) { return c.id == id; });
    return it == kControls.end() ? nullptr : &*it;
}

MainWindowPlacements LayOutMainWindow(int width, int height)
{
    MainWindowPlacements out {};
    for (size_t i = 0; i < kControls.size(); ++i) {
        out[i] = { kControls[i].id, RectFor(kControls[i].id, width, height) };
    }
    return out;
}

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
    if (handled_ && width == width_ && height == height_) {
        return std::nullopt;
    }
    handled_ = true;
    width_ = width;
    height_ = height;
    return LayOutMainWindow(width, height);
}

} // namespace iw
