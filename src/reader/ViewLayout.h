#pragma once
// The colour view's text laid out into rows of cells once per text and width, so that a paint
// (and every scroll step) only copies the rows it shows. Three layouts: plain text in the
// user's four colours, text with inline colour codes (PCBoard @X, Synchronet Ctrl-A, WWIV heart,
// pipe codes), and ANSI text played on an 80-column terminal screen (AnsiScreen). Long lines
// wrap at the view's width when wrapping is on, at the last blank that fits where there is one;
// a TAB moves to the next multiple of 8 columns.

#include "program/SettingsRecord.h"
#include "reader/Paint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iw {

/// The message area's lines as the colour view reads them. In code page 437 text every
/// character is a byte (0-255); in a UTF-8 text (`unicode`) it is a Unicode character, invalid
/// sequences being U+FFFD. Colour codes are ASCII, so both are read alike.
struct ViewLines {
    std::vector<std::u32string> lines;
    bool unicode = false;
};

/// The lines of CR LF text `bytes` (code page 437), or of UTF-8 text when `unicode`.
ViewLines SplitViewLines(std::string_view bytes, bool unicode);
/// The characters of a UTF-8 text; each malformed sequence gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

/// One cell of a laid-out row. `ch` 0 is a hole (the columns a TAB passes): nothing is drawn.
struct ViewCell {
    char32_t ch = 0;
    uint8_t foreground = 15;
    uint8_t background = 0;
    int32_t foregroundRgb = -1;
    int32_t backgroundRgb = -1;
};

using ViewRow = std::vector<ViewCell>;

/// The `ch` of the right half of a wide character: a column taken, nothing drawn, no place to
/// break.
inline constexpr char32_t kWideRest = 0x110000;

/// Whether a character takes two columns, as terminals show it: the East Asian wide and
/// full-width letters and the emoji.
bool IsWide(char32_t ch);

struct ViewLayout {
    std::vector<ViewRow> rows;
    bool unicode = false;
};

/// Which inline colour codes a text holds (FindColorCodes) and a layout reads.
struct ColorCodeSet {
    bool pcBoard = false; ///< "@X" and a background and a foreground hex digit
    bool ctrlA = false;   ///< Synchronet: Ctrl-A (0x01) and a code character
    bool heart = false;   ///< WWIV: the heart (0x03) and a digit
    bool pipe = false;    ///< Renegade/Celerity: "|" and two digits, 00 to 23
    bool any() const { return pcBoard || ctrlA || heart || pipe; }
    bool operator==(const ColorCodeSet&) const = default;
};

/// The width a layout wraps at and whether it does.
struct WrapOptions {
    int columns = 0;
    bool wrap = true;
};

/// Plain text: each line in one colour, chosen from the whole line (so a wrapped line keeps its
/// colour on its continuation rows): the tagline colour from a line that begins with "---"
/// (and holds no "----") among the last five lines, and for every line after it; else the
/// quote colour for a line with a ">" before any "<", or holding PlainInitials(to); else the
/// message colour.
ViewLayout LayOutPlain(const ViewLines& text, WrapOptions options, const ColorsInUse& colors,
                       std::string_view to);

/// Text with the colour codes of `codes`, foreground 15 on background 0 at the start, the
/// colours carrying over from line to line. Without wrapping a line is read only up to the
/// last column (codes beyond it are not reached).
ViewLayout LayOutCoded(const ViewLines& text, WrapOptions options, ColorCodeSet codes);

/// ANSI text played line by line (each line ended by CR LF) on an 80-column screen
/// (AnsiScreen); `wrap` is the screen's wrap at its last column. In a UTF-8 text a wide
/// character takes two of the screen's cells.
ViewLayout LayOutAnsi(const ViewLines& text, bool wrap);

/// The cells of rows [top, top + rows) of `layout`, cut to `columns`, as rows 0, 1, ... of the
/// view.
void PaintRows(const ViewLayout& layout, int top, int rows, int columns, std::vector<Cell>& out);

} // namespace iw
