#pragma once
// What core operations ask of the main window itself (its controls have ports of their own).

#include <string_view>

namespace iw {

struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void show() = 0;
    virtual void setTitle(std::string_view title) = 0;
    /// Moves the window to `rect` (outer edges, screen pixels) and makes it the window's own.
    virtual void moveTo(const WindowRect& rect) = 0;
    /// Repaints the whole window: header strip, message area, lists.
    virtual void redraw() = 0;
    virtual ScreenSize screenSize() const = 0;
    /// Opens the drop-down of the shown list with control number `id` (539 the database list,
    /// 532 the conference list, 534 the message list), as if the user had clicked it open.
    virtual void openDropDown(int /*id*/) {}
    /// Shows that the program is busy (a wait cursor) while a long step, such as unpacking a
    /// packet, runs on the one thread; false ends it.
    virtual void setBusy(bool /*busy*/) {}
};

} // namespace iw
