/*
 * Plays ANSI text onto a growing grid of cells and hands the grid over as rows. feedLine() splits
 * a line into plain characters, which put() draws, and escape sequences, which mostly go through
 * control() to move the cursor, erase or change colours. Cursor, colours and page top carry over
 * from line to line, so lines must be fed in order, and takeRows() comes last because it moves the
 * rows out. Stored rows count from the screen's first one, while cursor moves work within the 25
 * rows that begin at pageTop_.
 */
#include "reader/AnsiScreen.h"

#include <algorithm>
#include <array>
#include <optional>

namespace iw {

namespace {

constexpr char32_t kEscape = 0x1B;
// The ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as
// palette indices; the bright ones are 8 further.
constexpr std::array<uint8_t, 8> kAnsiToPalette { 0, 4, 2, 6, 1, 5, 3, 7 };
// Parameters above this are read as this; no meaningful one comes near it.
constexpr int kParameterLimit = 9999;
constexpr int kTabColumns = 8;
constexpr uint8_t kDefaultForeground = 15;

// Components of 0 to 255 give 0xRRGGBB, so 255, 135, 0 becomes 0xFF8700. Such a result is never
// negative, which leaves -1 free to mean "no exact colour".
int32_t PackRgb(int red, int green, int blue)
{
    return (red << 16) | (green << 8) | blue;
}

/// The palette index nearest to the colour (the first of equally near ones).
int NearestPaletteIndex(int red, int green, int blue)
{
    int best = 0;
    int bestDistance = -1;
    for (size_t k = 0; k < ColorPalette.size(); ++k) {
        const int dr = red - ColorPalette[k].red;
        const int dg = green - ColorPalette[k].green;
        const int db = blue - ColorPalette[k].blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(k);
            bestDistance = distance;
        }
    }
    return best;
}

/// An extended colour: its nearest palette index and, beyond the sixteen, its exact value.
struct ExtendedColor {
    int palette = -1;
    int32_t rgb = -1;
};

ExtendedColor FromRgb(int red, int green, int blue)
{
    return { NearestPaletteIndex(red, green, blue), PackRgb(red, green, blue) };
}

/// Colour `n` of the 256-colour set: the sixteen ANSI colours (normal, then bright), the 6 by
/// 6 by 6 colour cube and 24 greys; none above 255.
std::optional<ExtendedColor> Color256(int n)
{
    if (n < 0 || n > 255) {
        return std::nullopt;
    }
    // Index 9 is bright red: 9 & 7 is 1, which maps to 4, and 8 more gives 12. The exact value
    // stays -1, so the palette alone decides the colour.
    if (n < 16) {
        return ExtendedColor { kAnsiToPalette[static_cast<size_t>(n & 7)] + (n >= 8 ? 8 : 0), -1 };
    }
    // The greys rise in steps of 10, from 8 at index 232 to 238 at index 255.
    if (n >= 232) {
        const int grey = 8 + 10 * (n - 232);
        return FromRgb(grey, grey, grey);
    }
    constexpr std::array<int, 6> kCubeLevels { 0, 95, 135, 175, 215, 255 };
    // The rest is a base-6 number with red as its highest digit. For 208, cube is 192, the digits
    // are 5, 2 and 0, and the colour is 255, 135, 0.
    const int cube = n - 16;
    return FromRgb(kCubeLevels[static_cast<size_t>(cube / 36)],
                   kCubeLevels[static_cast<size_t>(cube / 6 % 6)],
                   kCubeLevels[static_cast<size_t>(cube % 6)]);
}

/// Reads the sub-parameters of an extended colour (38 or 48) that begin at `k` ("5;n" or
/// "2;r;g;b") and moves `k` past them; none when they give no colour (an unknown kind is
/// passed over with its number, a cut-short one with what there is).
std::optional<ExtendedColor> ReadExtendedColor(const std::vector<int>& parameters, size_t& k)
{
    const size_t left = parameters.size() - k;
    if (left == 0) {
        return std::nullopt;
    }
    const int kind = parameters[k];
    if (kind == 5 && left >= 2) {
        // `k` moves on before the number is checked, so a refused one such as 300 is still used up
        // and not read as an SGR code of its own.
        k += 2;
        return Color256(parameters[k - 1]);
    }
    if (kind == 2 && left >= 4) {
        k += 4;
        const int red = parameters[k - 3];
        const int green = parameters[k - 2];
        const int blue = parameters[k - 1];
        if (red > 255 || green > 255 || blue > 255) {
            return std::nullopt;
        }
        return FromRgb(red, green, blue);
    }
    k = kind == 5 || kind == 2 ? parameters.size() : k + 1;
    return std::nullopt;
}

/// The numbers of a parameter text of digits and ";"; an empty one counts as 0. None when the
/// text holds anything else (private markers such as "?").
std::optional<std::vector<int>> ReadParameters(std::u32string_view text)
{
    // Starting with one 0 keeps the result from ever being empty, which control() relies on. An
    // empty text gives 0, "1;31" gives 1 and 31, and ";5" gives 0 and 5.
    std::vector<int> values { 0 };
    for (const char32_t c : text) {
        if (c == U';') {
            values.push_back(0);
        } else if (c >= U'0' && c <= U'9') {
            // Capping after each digit keeps the product below 100000, so a long run of digits
            // cannot overflow.
            values.back() = std::min(values.back() * 10 + static_cast<int>(c - U'0'), kParameterLimit);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

bool IsParameter(char32_t c)
{
    return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediate(char32_t c)
{
    return c >= 0x20 && c <= 0x2F;
}
bool IsFinal(char32_t c)
{
    return c >= 0x40 && c <= 0x7E;
}

/// A count parameter: 0 or none means 1.
int Count(const std::vector<int>& parameters, size_t k = 0)
{
    const int value = k < parameters.size() ? parameters[k] : 0;
    return value == 0 ? 1 : value;
}

// True for a cell that shows nothing: no character and the default background. The foreground does
// not matter.
bool IsDefaultBlank(const ViewCell& cell)
{
    return cell.ch == 0 && cell.background == 0 && cell.backgroundRgb < 0;
}

} // namespace

AnsiScreen::AnsiScreen(bool wrap, bool unicode) : wrap_(wrap), unicode_(unicode) {}

// Works out the colours at the moment of drawing. A palette index (from 38, 48 or the 90 and 100
// ranges) wins over the plain ANSI number, and bold does not touch it. Bold is added here and not
// when the colour is set, so "1;31" and "31;1" both give palette index 12.
ViewCell AnsiScreen::cellOf(char32_t ch) const
{
    ViewCell cell;
    cell.ch = ch;
    const Colors& c = colors_;
    cell.foreground =
        c.foregroundPalette >= 0 ? static_cast<uint8_t>(c.foregroundPalette & 15)
        : c.foreground < 0
            ? kDefaultForeground
            : static_cast<uint8_t>(kAnsiToPalette[static_cast<size_t>(c.foreground)] + (c.bright ? 8 : 0));
    cell.foregroundRgb = c.foregroundPalette >= 0 ? c.foregroundRgb : -1;
    cell.background = c.backgroundPalette >= 0 ? static_cast<uint8_t>(c.backgroundPalette & 15)
                      : c.background < 0       ? uint8_t { 0 }
                                               : kAnsiToPalette[static_cast<size_t>(c.background)];
    cell.backgroundRgb = c.backgroundPalette >= 0 ? c.backgroundRgb : -1;
    if (c.blink && cell.backgroundRgb < 0) {
        cell.background = static_cast<uint8_t>(cell.background | 8); // iCE colours
    }
    // The swap comes last, so a background brightened by blink becomes a bright foreground.
    if (c.inverse) {
        std::swap(cell.foreground, cell.background);
        std::swap(cell.foregroundRgb, cell.backgroundRgb);
    }
    return cell;
}

ViewCell AnsiScreen::blank() const
{
    // The blank takes the current colours, inverse included, so erasing with a background set
    // leaves coloured cells.
    ViewCell cell = cellOf(U' ');
    if (IsDefaultBlank(ViewCell { 0, cell.foreground, cell.background, -1, cell.backgroundRgb })) {
        return ViewCell {}; // erased to the view's own background: nothing to draw
    }
    return cell;
}

// Grows the screen down to the row asked for. The reference lasts only until rows_ grows again, so
// the cursor must be on its final row before it is taken.
ViewRow& AnsiScreen::rowAt(int row)
{
    if (static_cast<size_t>(row) >= rows_.size()) {
        rows_.resize(static_cast<size_t>(row) + 1);
    }
    return rows_[static_cast<size_t>(row)];
}

// Must run before the range is overwritten, since it finds a broken character by the kWideRest
// mark still in place. A mark at `from` means the first half stands just left of the range; one at
// `to` means the second half is left over on its right.
void AnsiScreen::blankBrokenHalves(ViewRow& row, size_t from, size_t to)
{
    // A wide character with one half in [from, to) is blanked whole: the other half, outside,
    // becomes a blank in its colours.
    const auto blankHalf = [](ViewCell& cell) {
        cell.ch = U' ';
        if (IsDefaultBlank(ViewCell { 0, cell.foreground, cell.background, -1, cell.backgroundRgb })) {
            cell = ViewCell {};
        }
    };
    if (from > 0 && from < row.size() && row[from].ch == kWideRest) {
        blankHalf(row[from - 1]);
    }
    if (to > from && to < row.size() && row[to].ch == kWideRest) {
        blankHalf(row[to]);
    }
}

// Draws at the cursor in the current colours and moves on by the character's width. After the last
// column the move to the next row waits for another character, so a line of exactly 80 adds no
// empty row.
void AnsiScreen::put(char32_t ch)
{
    if (pendingWrap_) {
        pendingWrap_ = false;
        cursor_.column = 0;
        lineFeed();
    }
    const bool wide = unicode_ && IsWide(ch);
    if (wide && cursor_.column == kColumns - 1) {
        if (wrap_) {
            cursor_.column = 0; // both halves go to the next row; the last column stays as it was
            lineFeed();
        } else {
            cursor_.column = kColumns - 2;
        }
    }
    const int width = wide ? 2 : 1;
    ViewRow& row = rowAt(cursor_.row);
    const auto at = static_cast<size_t>(cursor_.column);
    if (row.size() < at + static_cast<size_t>(width)) {
        row.resize(at + static_cast<size_t>(width));
    }
    blankBrokenHalves(row, at, at + static_cast<size_t>(width));
    row[at] = cellOf(ch);
    if (wide) {
        row[at + 1] = row[at];
        row[at + 1].ch = kWideRest;
    }
    // A wide character at column 78 would bring the cursor to 80, so it rests at 79, with the wrap
    // pending if wrapping is on.
    if (cursor_.column + width < kColumns) {
        cursor_.column += width;
    } else {
        cursor_.column = kColumns - 1;
        pendingWrap_ = wrap_;
    }
}

// Leaves the column to the caller. Reaching row 25 makes pageTop_ 1: row 0 leaves the page but
// stays in rows_. The page top never moves back up.
void AnsiScreen::lineFeed()
{
    ++cursor_.row;
    pageTop_ = std::max(pageTop_, cursor_.row - (kPageRows - 1));
}

// Takes positions counted from 0 and clamps them to the page, so callers may pass sums that run
// over its edges, and a move never scrolls. Dropping the pending wrap makes the next character
// land here and not one row down.
void AnsiScreen::moveTo(int pageRow, int column)
{
    pendingWrap_ = false;
    cursor_.row = pageTop_ + std::clamp(pageRow, 0, kPageRows - 1);
    cursor_.column = std::clamp(column, 0, kColumns - 1);
}

// Mode 0 erases from the cursor on, mode 1 up to and including the cursor, and other values the
// whole row. `to` is exclusive: with the cursor at column 10, mode 1 covers cells 0 to 10.
void AnsiScreen::eraseInLine(int mode)
{
    ViewRow& row = rowAt(cursor_.row);
    const int from = mode == 0 ? cursor_.column : 0;
    const int to = mode == 1 ? cursor_.column + 1 : kColumns;
    const ViewCell cell = blank();
    blankBrokenHalves(row, static_cast<size_t>(from), static_cast<size_t>(to));
    // An uncoloured blank needs no cells beyond the row's end, so the row is not grown for it;
    // coloured blanks have to be stored.
    if (IsDefaultBlank(cell)) {
        if (static_cast<size_t>(from) < row.size()) {
            std::fill(row.begin() + from, row.begin() + std::min<ptrdiff_t>(to, std::ssize(row)), cell);
        }
        return;
    }
    if (row.size() < static_cast<size_t>(to)) {
        row.resize(static_cast<size_t>(to));
    }
    std::fill(row.begin() + from, row.begin() + to, cell);
}

// Works on the page only, so rows that have scrolled above pageTop_ are kept. In modes 0 and 1 the
// cursor's own row is erased in part, and the rows below or above it in full.
void AnsiScreen::eraseInPage(int mode)
{
    const Cursor at = cursor_;
    const int first = mode == 0 ? at.row + 1 : pageTop_;
    const int last = mode == 1 ? at.row - 1 : pageTop_ + kPageRows - 1;
    if (mode != 2) {
        eraseInLine(mode);
    }
    for (int row = first; row <= last; ++row) {
        if (static_cast<size_t>(row) >= rows_.size() && IsDefaultBlank(blank())) {
            break; // nothing written there yet
        }
        // eraseInLine() acts on the cursor's row, so the cursor is lent to the loop and put back
        // after it.
        cursor_.row = row;
        eraseInLine(2);
    }
    cursor_ = at;
    if (mode == 2) {
        moveTo(0, 0); // as the PC's ANSI driver does, which boards' screens expect
    }
}

// Applies the codes from left to right and skips unknown ones. The loop has no step of its own
// because 38 and 48 use up a varying number of values through `k`.
void AnsiScreen::selectGraphicRendition(const std::vector<int>& parameters)
{
    Colors& c = colors_;
    for (size_t k = 0; k < parameters.size();) {
        const int p = parameters[k++];
        if (p == 0) {
            c = Colors {};
        } else if (p == 1) {
            c.bright = true;
        } else if (p == 22) {
            c.bright = false;
        } else if (p == 5 || p == 6) {
            c.blink = true;
        } else if (p == 25) {
            c.blink = false;
        } else if (p == 7) {
            c.inverse = true;
        } else if (p == 27) {
            c.inverse = false;
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            c.foreground = p % 10;
            // For 30 to 37 the index goes back to -1, or cellOf() would go on using an earlier
            // extended colour. For 91 it is 4 + 8 = 12, bright without bold.
            c.foregroundPalette = p >= 90 ? kAnsiToPalette[static_cast<size_t>(p % 10)] + 8 : -1;
            c.foregroundRgb = -1;
        } else if (p == 38 || p == 48) {
            if (const std::optional<ExtendedColor> color = ReadExtendedColor(parameters, k)) {
                (p == 38 ? c.foregroundPalette : c.backgroundPalette) = color->palette;
                (p == 38 ? c.foregroundRgb : c.backgroundRgb) = color->rgb;
            }
        } else if (p == 39) {
            c.foreground = -1;
            c.foregroundPalette = -1;
            c.foregroundRgb = -1;
        } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
            c.background = p % 10;
            c.backgroundPalette = p >= 100 ? kAnsiToPalette[static_cast<size_t>(p % 10)] + 8 : -1;
            c.backgroundRgb = -1;
        } else if (p == 49) {
            c.background = -1;
            c.backgroundPalette = -1;
            c.backgroundRgb = -1;
        }
    }
}

// Runs one complete sequence; `parameters` must not be empty. Positions in the text count from 1
// and those of moveTo() from 0, so "5;10H" goes to page row 4, column 9.
void AnsiScreen::control(char32_t command, const std::vector<int>& parameters)
{
    const int pageRow = cursor_.row - pageTop_;
    // J and K take this value as it is, since 0 is a mode of its own there; the moves read 0 as 1
    // through Count().
    const int first = parameters.front();
    switch (command) {
    case U'm':
        selectGraphicRendition(parameters);
        return;
    case U'A':
        moveTo(pageRow - Count(parameters), cursor_.column);
        return;
    case U'B':
        moveTo(pageRow + Count(parameters), cursor_.column);
        return;
    case U'C':
        moveTo(pageRow, cursor_.column + Count(parameters));
        return;
    case U'D':
        moveTo(pageRow, cursor_.column - Count(parameters));
        return;
    case U'E':
        moveTo(pageRow + Count(parameters), 0);
        return;
    case U'F':
        moveTo(pageRow - Count(parameters), 0);
        return;
    case U'G':
        moveTo(pageRow, Count(parameters) - 1);
        return;
    case U'H':
    case U'f':
        moveTo(Count(parameters) - 1, Count(parameters, 1) - 1);
        return;
    case U'd':
        moveTo(Count(parameters) - 1, cursor_.column);
        return;
    case U's':
        // Shares its slot with ESC 7, but leaves the colours out.
        saved_ = cursor_;
        return;
    case U'u':
        cursor_ = saved_;
        pendingWrap_ = false;
        return;
    case U'J':
        eraseInPage(first);
        return;
    case U'K':
        eraseInLine(first);
        return;
    default:
        return; // every other sequence is passed over
    }
}

void AnsiScreen::feedLine(std::u32string_view line)
{
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        const char32_t ch = line[i];
        if (ch == U'\t') {
            // Goes to the next multiple of 8 without drawing: column 3 goes to 8, and 79 stays at
            // 79 through the clamp.
            moveTo(cursor_.row - pageTop_, (cursor_.column / kTabColumns + 1) * kTabColumns);
            ++i;
            continue;
        }
        if (ch != kEscape) {
            put(ch);
            ++i;
            continue;
        }
        if (i + 1 < n && (line[i + 1] == U'7' || line[i + 1] == U'8')) {
            if (line[i + 1] == U'7') {
                saved_ = cursor_;
                savedColors_ = colors_;
            } else {
                cursor_ = saved_;
                colors_ = savedColors_;
                pendingWrap_ = false;
            }
            i += 2;
            continue;
        }
        if (i + 1 >= n || line[i + 1] != U'[') {
            ++i; // an ESC that begins no sequence
            continue;
        }
        size_t j = i + 2;
        while (j < n && IsParameter(line[j])) {
            ++j;
        }
        const std::u32string_view parameters = line.substr(i + 2, j - (i + 2));
        // If intermediate bytes follow, `j` ends past this mark and the sequence is dropped below,
        // not taken for the plain one with the same final byte.
        const size_t intermediates = j;
        while (j < n && IsIntermediate(line[j])) {
            ++j;
        }
        if (j >= n) {
            break; // unfinished at the end of the line
        }
        if (!IsFinal(line[j])) {
            i = j; // broken off: the bytes read so far are dropped, drawing goes on from here
            continue;
        }
        i = j + 1;
        const std::optional<std::vector<int>> values = ReadParameters(parameters);
        if (values && j == intermediates) {
            control(line[j], *values);
        }
    }
    // Left set, this would make the next put() go down a second row after a full line.
    pendingWrap_ = false;
    cursor_.column = 0;
    lineFeed();
}

std::vector<ViewRow> AnsiScreen::takeRows()
{
    // Only blanks at a row's end and empty rows at the screen's end are trimmed; those in between
    // hold the layout.
    for (ViewRow& row : rows_) {
        while (!row.empty() && IsDefaultBlank(row.back())) {
            row.pop_back();
        }
    }
    while (!rows_.empty() && rows_.back().empty()) {
        rows_.pop_back();
    }
    return std::move(rows_);
}

} // namespace iw
