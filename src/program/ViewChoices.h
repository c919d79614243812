#pragma once
// How the user likes the message view: the cell size and whether long lines wrap. Kept from
// run to run in a file of its own in the start-up directory (reader/ViewChoicesFile.h), so that
// the layouts of iw.cfg and iw.pth stay as they are.

namespace iw {

inline constexpr int kLeastZoom = 1;
inline constexpr int kMostZoom = 4;

struct ViewChoices {
    /// The colour view's cells are Zoom times 8 by 12 pixels (kLeastZoom to kMostZoom).
    int Zoom = kLeastZoom;
    /// Long lines wrap at the window's width in both views.
    bool WrapLines = true;
    bool operator==(const ViewChoices&) const = default;
};

} // namespace iw
