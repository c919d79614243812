#include "reader/ViewLayout.h"

#include "platform/Cp437.h"
#include "reader/AnsiScreen.h"
#include "reader/Painters.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace iw {

namespace {

constexpr int kTabColumns = 8;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCtrlA = 0x01;
constexpr char32_t kHeart = 0x03;
// The ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) as palette
// indices, for the Ctrl-A colour letters.
constexpr std::array<uint8_t, 8> kAnsiToPalette { 0, 4, 2, 6, 1, 5, 3, 7 };
// WWIV's ten standard colours as PC attributes (background in the high nibble, 0x80 blink).
constexpr std::array<uint8_t, 10> kHeartAttributes { 0x07, 0x0B, 0x0E, 0x05, 0x1F,
                                                     0x02, 0x8C, 0x09, 0x01, 0x03 };

/// Empty rows at the end draw nothing and give nothing to scroll to (the line end after a
/// text's last line leaves one).
void DropEmptyLastRows(std::vector<ViewRow>& rows)
{
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
}

int NextTabColumn(int column)
{
    return (column / kTabColumns + 1) * kTabColumns;
}

/// Appends the cell of `ch`, and for a wide character the rest that takes its second column.
void PushCharacter(ViewRow& cells, const ViewCell& cell, bool unicode)
{
    cells.push_back(cell);
    if (unicode && IsWide(cell.ch)) {
        ViewCell rest = cell;
        rest.ch = kWideRest;
        cells.push_back(rest);
    }
}

bool IsBlank(const ViewCell& cell)
{
    return cell.ch == 0 || cell.ch == U' ';
}

/// Appends the rows of one line's cells: the whole line, or, wrapping, pieces of at most
/// `columns` cells broken after the last blank that fits (the blank itself is not carried to
/// the next row) or, in a word longer than the row, at the row's end.
void AppendWrapped(ViewRow cells, WrapOptions options, std::vector<ViewRow>& out)
{
    const size_t width = static_cast<size_t>(std::max(options.columns, 1));
    if (!options.wrap || cells.size() <= width) {
        out.push_back(std::move(cells));
        return;
    }
    size_t start = 0;
    while (cells.size() - start > width) {
        size_t brk = start + width; // the blank may stand just after a full row
        while (brk > start && !IsBlank(cells[brk])) {
            --brk;
        }
        if (brk > start) {
            out.emplace_back(cells.begin() + static_cast<ptrdiff_t>(start),
                             cells.begin() + static_cast<ptrdiff_t>(brk));
            start = brk + 1;
        } else {
            // A wide character stays whole: it goes to the next row rather than being split.
            const size_t end =
                cells[start + width].ch == kWideRest && width > 1 ? start + width - 1 : start + width;
            out.emplace_back(cells.begin() + static_cast<ptrdiff_t>(start),
                             cells.begin() + static_cast<ptrdiff_t>(end));
            start = end;
        }
    }
    out.emplace_back(cells.begin() + static_cast<ptrdiff_t>(start), cells.end());
}

/// Cells of plain characters in one colour, TABs moved over.
ViewRow PlainCells(std::u32string_view line, uint8_t color, int limit, bool unicode)
{
    ViewRow cells;
    cells.reserve(line.size());
    for (const char32_t ch : line) {
        if (static_cast<int>(cells.size()) >= limit) {
            break;
        }
        if (ch == U'\t') {
            cells.resize(static_cast<size_t>(NextTabColumn(static_cast<int>(cells.size()))));
            continue;
        }
        PushCharacter(cells, ViewCell { ch, color, 0, -1, -1 }, unicode);
    }
    return cells;
}

/// A PCBoard colour digit: "0" to "9" and "A" to "F"; -1 for anything else.
int HexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A') + 10;
    }
    return -1;
}

int Digit(char32_t c)
{
    return c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : -1;
}

/// The Ctrl-A colour letter's ANSI colour number; -1 for another character.
int CtrlAColor(char32_t c)
{
    constexpr std::u32string_view kLetters = U"KRGYBMCW";
    const char32_t upper = c >= U'a' && c <= U'z' ? c - 32 : c;
    const size_t at = kLetters.find(upper);
    return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

/// The colours of coded text as they carry from line to line.
struct CodedColors {
    uint8_t foreground = kStartForeground;
    uint8_t background = 0;
    bool high = true; ///< Ctrl-A's high intensity, which its colour letters keep
};

/// Reads the code at `i` of `line`, when `codes` has one there, into `colors`; the characters
/// it takes, 0 when none begins there.
size_t ReadCode(std::u32string_view line, size_t i, ColorCodeSet codes, CodedColors& colors)
{
    const size_t n = line.size();
    const char32_t ch = line[i];
    if (codes.pcBoard && ch == U'@' && i + 1 < n && line[i + 1] == U'X') {
        if (i + 2 < n && HexDigit(line[i + 2]) >= 0) {
            colors.background = static_cast<uint8_t>(HexDigit(line[i + 2]));
        }
        if (i + 3 < n && HexDigit(line[i + 3]) >= 0) {
            colors.foreground = static_cast<uint8_t>(HexDigit(line[i + 3]));
            colors.high = colors.foreground >= 8;
        }
        return 4;
    }
    if (codes.ctrlA && ch == kCtrlA && i + 1 < n) {
        const char32_t code = line[i + 1];
        const int color = CtrlAColor(code);
        if (color >= 0) {
            colors.foreground =
                static_cast<uint8_t>(kAnsiToPalette[static_cast<size_t>(color)] | (colors.high ? 8 : 0));
        } else if (Digit(code) >= 0 && Digit(code) <= 7) {
            colors.background = kAnsiToPalette[static_cast<size_t>(Digit(code))];
        } else if (code == U'H' || code == U'h') {
            colors.high = true;
            colors.foreground = static_cast<uint8_t>(colors.foreground | 8);
        } else if (code == U'I' || code == U'i') {
            colors.background = static_cast<uint8_t>(colors.background | 8);
        } else if (code == U'N' || code == U'n') {
            colors = CodedColors { 7, 0, false };
        }
        return 2; // every Ctrl-A pair is a code, the ones without colour are passed over
    }
    if (codes.heart && ch == kHeart && i + 1 < n && Digit(line[i + 1]) >= 0) {
        const uint8_t attribute = kHeartAttributes[static_cast<size_t>(Digit(line[i + 1]))];
        colors.foreground = attribute & 15;
        colors.background = static_cast<uint8_t>(((attribute >> 4) & 7) | ((attribute & 0x80) != 0 ? 8 : 0));
        colors.high = colors.foreground >= 8;
        return 2;
    }
    if (codes.pipe && ch == U'|' && i + 2 < n && Digit(line[i + 1]) >= 0 && Digit(line[i + 2]) >= 0) {
        const int value = Digit(line[i + 1]) * 10 + Digit(line[i + 2]);
        if (value < 16) {
            colors.foreground = static_cast<uint8_t>(value);
            colors.high = value >= 8;
            return 3;
        }
        if (value <= 23) {
            colors.background = static_cast<uint8_t>(value - 16);
            return 3;
        }
    }
    return 0;
}

} // namespace

bool IsWide(char32_t ch)
{
    return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) ||
           (ch >= 0x3041 && ch <= 0x33FF) || (ch >= 0x3400 && ch <= 0x4DBF) ||
           (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF) ||
           (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
           (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x1F300 && ch <= 0x1F64F) ||
           (ch >= 0x1F900 && ch <= 0x1F9FF) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(NextUtf8Character(text, pos).codePoint.value_or(kReplacement));
    }
    return out;
}

ViewLines SplitViewLines(std::string_view bytes, bool unicode)
{
    ViewLines out;
    out.unicode = unicode;
    size_t start = 0;
    while (true) {
        const size_t end = bytes.find("\r\n", start);
        const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        if (unicode) {
            out.lines.push_back(DecodeUtf8(line));
        } else {
            std::u32string& chars = out.lines.emplace_back();
            chars.reserve(line.size());
            for (const char byte : line) {
                chars.push_back(static_cast<unsigned char>(byte));
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 2;
    }
    return out;
}

ViewLayout LayOutPlain(const ViewLines& text, WrapOptions options, const ColorsInUse& colors,
                       std::string_view to)
{
    ViewLayout layout;
    layout.unicode = text.unicode;
    std::u32string initials;
    for (const char byte : PlainInitials(to)) {
        initials.push_back(static_cast<unsigned char>(byte));
    }
    const size_t count = text.lines.size();
    const int limit = options.wrap ? std::numeric_limits<int>::max() : std::max(options.columns, 0);
    bool tagline = false;
    layout.rows.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const std::u32string& line = text.lines[k];
        const size_t quote = line.find(U'>');
        const size_t unquote = line.find(U'<');
        int16_t color = colors.message;
        if (tagline) {
            color = colors.tagline;
        } else if ((quote != std::u32string::npos && (unquote == std::u32string::npos || quote < unquote)) ||
                   (!initials.empty() && line.find(initials) != std::u32string::npos)) {
            color = colors.quote;
        } else if (line.starts_with(U"---") && line.find(U"----") == std::u32string::npos && count - k < 6) {
            color = colors.tagline;
            tagline = true;
        }
        AppendWrapped(PlainCells(line, static_cast<uint8_t>(color & 15), limit, text.unicode), options,
                      layout.rows);
    }
    DropEmptyLastRows(layout.rows);
    return layout;
}

ViewLayout LayOutCoded(const ViewLines& text, WrapOptions options, ColorCodeSet codes)
{
    ViewLayout layout;
    layout.unicode = text.unicode;
    layout.rows.reserve(text.lines.size());
    const size_t limit =
        options.wrap ? std::numeric_limits<size_t>::max() : static_cast<size_t>(std::max(options.columns, 0));
    CodedColors colors;
    for (const std::u32string& line : text.lines) {
        ViewRow cells;
        size_t i = 0;
        while (cells.size() < limit && i < line.size()) {
            if (const size_t taken = ReadCode(line, i, codes, colors)) {
                i += taken;
                continue;
            }
            if (line[i] == U'\t') {
                cells.resize(static_cast<size_t>(NextTabColumn(static_cast<int>(cells.size()))));
                ++i;
                continue;
            }
            PushCharacter(cells, ViewCell { line[i], colors.foreground, colors.background, -1, -1 },
                          text.unicode);
            ++i;
        }
        AppendWrapped(std::move(cells), options, layout.rows);
    }
    DropEmptyLastRows(layout.rows);
    return layout;
}

ViewLayout LayOutAnsi(const ViewLines& text, bool wrap)
{
    AnsiScreen screen(wrap, text.unicode);
    for (const std::u32string& line : text.lines) {
        screen.feedLine(line);
    }
    ViewLayout layout;
    layout.unicode = text.unicode;
    layout.rows = screen.takeRows();
    return layout;
}

void PaintRows(const ViewLayout& layout, int top, int rows, int columns, std::vector<Cell>& out)
{
    const int count = static_cast<int>(layout.rows.size());
    for (int r = std::max(top, 0); r < std::min(top + rows, count); ++r) {
        const ViewRow& row = layout.rows[static_cast<size_t>(r)];
        const int shown = std::min(static_cast<int>(row.size()), columns);
        for (int c = 0; c < shown; ++c) {
            const ViewCell& cell = row[static_cast<size_t>(c)];
            if (cell.ch == 0 || cell.ch == kWideRest) {
                continue;
            }
            const bool wide =
                c + 1 < static_cast<int>(row.size()) && row[static_cast<size_t>(c) + 1].ch == kWideRest;
            if (wide && c + 1 >= columns) {
                continue; // half of it would not fit
            }
            Cell drawn { r - top,           c, ' ', cell.foreground,
                         cell.background,   0, 1,   cell.foregroundRgb,
                         cell.backgroundRgb };
            if (!layout.unicode || cell.ch < 0x80) {
                drawn.byte = static_cast<char>(static_cast<unsigned char>(cell.ch));
            } else if (const std::optional<unsigned char> byte = UnicodeToCp437(cell.ch)) {
                drawn.byte = static_cast<char>(*byte); // box drawing and the PC's letters keep their glyphs
            } else {
                drawn.byte = '?';
                drawn.character = cell.ch;
                drawn.span = wide ? 2 : 1;
            }
            out.push_back(drawn);
        }
    }
}

} // namespace iw
