#pragma once
// An 80-column terminal screen on which ANSI text is played as a board's caller would see it:
// the cursor moves (CSI A, B, C, D, E, F, G, H, f, d), is saved and restored (CSI s and u,
// ESC 7 and 8), the screen and lines are erased (CSI J, K) and SGR sets the colours (bold as
// bright, blink as a bright background as boards' art expects, inverse, the 256 colours and
// true colour). The screen grows downwards as text goes on: a line feed on its last row scrolls
// the 25-row page down rather than losing the top, so a long message keeps all its rows.
// Cursor positions count from the top of the page. In UTF-8 text a wide character (East Asian
// wide letters, emoji) takes two cells, as on a terminal: one that would start in the last
// column goes to the next row first (without wrapping, into the last two columns), and a wide
// character partly overwritten or erased is blanked whole.

#include "reader/ViewLayout.h"

#include <string_view>
#include <vector>

namespace iw {

class AnsiScreen {
public:
    static constexpr int kColumns = 80;
    static constexpr int kPageRows = 25;

    /// `wrap`: a character written after the last column goes to the start of the next row
    /// (once the next character comes, as a terminal's deferred wrap does); without it, it
    /// overwrites the last column. `unicode`: the characters are Unicode (a UTF-8 text), so
    /// that wide ones take two cells.
    explicit AnsiScreen(bool wrap, bool unicode = false);

    /// Plays one line, then a CR LF. A sequence not finished at the line's end is dropped.
    void feedLine(std::u32string_view line);

    /// The rows written, up to the last one holding a character or a coloured blank.
    std::vector<ViewRow> takeRows();

private:
    struct Colors {
        int foreground = -1; ///< ANSI colour 0-7; -1 the default
        int background = -1;
        bool bright = false;
        bool blink = false;
        bool inverse = false;
        int foregroundPalette = -1; ///< an extended colour's nearest palette index
        int backgroundPalette = -1;
        int32_t foregroundRgb = -1; ///< an extended colour's exact value
        int32_t backgroundRgb = -1;
    };
    struct Cursor {
        int row = 0; ///< from the screen's first row (not the page's)
        int column = 0;
    };

    ViewCell cellOf(char32_t ch) const;
    ViewCell blank() const;
    ViewRow& rowAt(int row);
    static void blankBrokenHalves(ViewRow& row, size_t from, size_t to);
    void put(char32_t ch);
    void lineFeed();
    void moveTo(int pageRow, int column);
    void eraseInPage(int mode);
    void eraseInLine(int mode);
    void control(char32_t command, const std::vector<int>& parameters);
    void selectGraphicRendition(const std::vector<int>& parameters);

    bool wrap_;
    bool unicode_;
    std::vector<ViewRow> rows_;
    int pageTop_ = 0;
    Cursor cursor_;
    bool pendingWrap_ = false;
    Cursor saved_;
    Colors savedColors_;
    Colors colors_;
};

} // namespace iw
