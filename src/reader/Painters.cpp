#include "reader/Painters.h"

#include "store/QwkRecord.h"

#include <algorithm>
#include <array>

namespace iw {

namespace {

constexpr char kEscape = '\x1B';
constexpr Rgb kBlack { 0, 0, 0 };
// The ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as
// palette indices; the bright ones are 8 further.
constexpr std::array<uint8_t, 8> kAnsiToPalette { 0, 4, 2, 6, 1, 5, 3, 7 };
// Parameters above this are read as this; no meaningful one comes near it.
constexpr int kParameterLimit = 9999;
// A TAB moves to the next multiple of this many columns.
constexpr int kTabColumns = 8;

int NextTabColumn(int column)
{
    return (column / kTabColumns + 1) * kTabColumns;
}

uint8_t PaletteIndex(int index)
{
    return static_cast<uint8_t>(index & 15);
}

size_t DrawnRows(const std::vector<std::string>& lines, ClientSize size)
{
    return std::min(lines.size(), static_cast<size_t>(ColorViewRows(size)));
}

/// A PCBoard colour digit: "0" to "9" and "A" to "F"; -1 for anything else.
int PcbDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct AnsiColors {
    int foreground = -1; ///< ANSI colour 0-7, -1 the default
    int background = -1; ///< ANSI colour 0-7, -1 the default
    bool bright = false;
    /// An extended colour's nearest palette index, which bright does not change; -1 for none.
    int foregroundPalette = -1;
    int backgroundPalette = -1;

    uint8_t foregroundIndex() const
    {
        if (foregroundPalette >= 0) {
            return PaletteIndex(foregroundPalette);
        }
        if (foreground < 0) {
            return kStartForeground;
        }
        return static_cast<uint8_t>(kAnsiToPalette[static_cast<size_t>(foreground)] + (bright ? 8 : 0));
    }
    uint8_t backgroundIndex() const
    {
        if (backgroundPalette >= 0) {
            return PaletteIndex(backgroundPalette);
        }
        return background < 0 ? 0 : kAnsiToPalette[static_cast<size_t>(background)];
    }
};

/// The palette index nearest to `rgb` (the first of equally near ones).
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

/// The palette index of colour `n` of the 256-colour set: the sixteen ANSI colours (normal,
/// then bright), the 6 by 6 by 6 colour cube and 24 greys; -1 above 255.
int Palette256Index(int n)
{
    if (n < 0 || n > 255) {
        return -1;
    }
    if (n < 16) {
        return kAnsiToPalette[static_cast<size_t>(n & 7)] + (n >= 8 ? 8 : 0);
    }
    if (n >= 232) {
        const int grey = 8 + 10 * (n - 232);
        return NearestPaletteIndex(grey, grey, grey);
    }
    constexpr std::array<int, 6> kCubeLevels { 0, 95, 135, 175, 215, 255 };
    const int cube = n - 16;
    return NearestPaletteIndex(kCubeLevels[static_cast<size_t>(cube / 36)],
                               kCubeLevels[static_cast<size_t>(cube / 6 % 6)],
                               kCubeLevels[static_cast<size_t>(cube % 6)]);
}

/// Reads the sub-parameters of an extended colour (38 or 48) that begin at `k` ("5;n" or
/// "2;r;g;b") and moves `k` past them; the palette index they give, or -1 when they give none
/// (an unknown kind is passed over with its number, a cut-short one with what there is).
int ReadExtendedColor(const std::vector<int>& parameters, size_t& k)
{
    const size_t left = parameters.size() - k;
    if (left == 0) {
        return -1;
    }
    const int kind = parameters[k];
    if (kind == 5 && left >= 2) {
        k += 2;
        return Palette256Index(parameters[k - 1]);
    }
    if (kind == 2 && left >= 4) {
        k += 4;
        const auto channel = [&](size_t i) { return parameters[i] > 255 ? -1 : parameters[i]; };
        const int red = channel(k - 3);
        const int green = channel(k - 2);
        const int blue = channel(k - 1);
        return red < 0 || green < 0 || blue < 0 ? -1 : NearestPaletteIndex(red, green, blue);
    }
    k = kind == 5 || kind == 2 ? parameters.size() : k + 1;
    return -1;
}

/// The numbers of a parameter text of digits and ";"; an empty one counts as 0. None when the
/// text holds anything else (private markers such as "?").
std::optional<std::vector<int>> ReadParameters(std::string_view text)
{
    std::vector<int> values { 0 };
    for (char c : text) {
        if (c == ';') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9') {
            values.back() = std::min(values.back() * 10 + (c - '0'), kParameterLimit);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

void SelectGraphicRendition(const std::vector<int>& parameters, AnsiColors& colors)
{
    for (size_t k = 0; k < parameters.size();) {
        const int p = parameters[k++];
        if (p == 0) {
            colors = AnsiColors {};
        } else if (p == 1) {
            colors.bright = true;
        } else if (p == 22) {
            colors.bright = false;
        } else if (p >= 30 && p <= 37) {
            colors.foreground = p - 30;
            colors.foregroundPalette = -1;
        } else if (p == 38 || p == 48) {
            const int index = ReadExtendedColor(parameters, k);
            if (index >= 0) {
                (p == 38 ? colors.foregroundPalette : colors.backgroundPalette) = index;
            }
        } else if (p == 39) {
            colors.foreground = -1;
            colors.foregroundPalette = -1;
        } else if (p >= 40 && p <= 47) {
            colors.background = p - 40;
            colors.backgroundPalette = -1;
        } else if (p == 49) {
            colors.background = -1;
            colors.backgroundPalette = -1;
        }
    }
}

bool IsParameterByte(unsigned char c)
{
    return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediateByte(unsigned char c)
{
    return c >= 0x20 && c <= 0x2F;
}
bool IsFinalByte(unsigned char c)
{
    return c >= 0x40 && c <= 0x7E;
}

} // namespace

int ColorViewRows(ClientSize size)
{
    return std::max(0, (size.height - 93) / kCellHeight);
}

int ColorViewColumns(ClientSize size)
{
    return std::max(0, (size.width - 66) / kCellWidth);
}

Fill MessageAreaFill(ClientSize size, PaintColor color)
{
    return Fill { 0, 67, size.width - 65, size.height - 24, color, PaintColor::Fixed(kBlack), 1 };
}

std::string PlainInitials(std::string_view to)
{
    if (to.find("ALL") != std::string_view::npos) {
        return "0Z";
    }
    std::string initials(to.substr(0, 1));
    const size_t blank = to.find(' ');
    if (blank != std::string_view::npos && blank + 1 < to.size()) {
        initials += to[blank + 1];
    }
    return initials;
}

Paint PaintPlain(const std::vector<std::string>& lines, ClientSize size, const ColorsInUse& colors,
                 std::string_view to)
{
    Paint paint;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(PaletteIndex(colors.background))));

    const std::string initials = PlainInitials(to);
    const size_t rows = DrawnRows(lines, size);
    const int columns = ColorViewColumns(size);
    std::optional<size_t> taglineRow;
    for (size_t k = 0; k < rows; ++k) {
        const std::string& line = lines[k];
        const size_t quote = line.find('>');
        const size_t unquote = line.find('<');
        int16_t color = colors.message;
        if (taglineRow && k >= *taglineRow) {
            color = colors.tagline;
        } else if ((quote != std::string::npos && (unquote == std::string::npos || quote < unquote)) ||
                   (!initials.empty() && line.find(initials) != std::string::npos)) {
            color = colors.quote;
        } else if (line.starts_with("---") && line.find("----") == std::string::npos && rows - k < 6) {
            color = colors.tagline;
            taglineRow = k;
        }
        int c = 0;
        for (size_t i = 0; i < line.size() && c < columns; ++i) {
            if (line[i] == '\t') {
                c = NextTabColumn(c);
                continue;
            }
            paint.cells.push_back(Cell { static_cast<int>(k), c, line[i], PaletteIndex(color), 0 });
            ++c;
        }
    }
    return paint;
}

Paint PaintPcBoard(const std::vector<std::string>& lines, ClientSize size)
{
    Paint paint;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(0)));

    const size_t rows = DrawnRows(lines, size);
    const int columns = ColorViewColumns(size);
    uint8_t foreground = kStartForeground;
    uint8_t background = 0;
    for (size_t k = 0; k < rows; ++k) {
        const std::string& line = lines[k];
        size_t i = 0;
        int c = 0;
        while (c < columns && i < line.size()) {
            if (line[i] == '@' && i + 1 < line.size() && line[i + 1] == 'X') {
                if (i + 2 < line.size() && PcbDigit(line[i + 2]) >= 0) {
                    background = static_cast<uint8_t>(PcbDigit(line[i + 2]));
                }
                if (i + 3 < line.size() && PcbDigit(line[i + 3]) >= 0) {
                    foreground = static_cast<uint8_t>(PcbDigit(line[i + 3]));
                }
                i += 4;
                continue;
            }
            if (line[i] == '\t') {
                c = NextTabColumn(c);
                ++i;
                continue;
            }
            paint.cells.push_back(Cell { static_cast<int>(k), c, line[i], foreground, background });
            ++c;
            ++i;
        }
    }
    return paint;
}

Paint PaintAnsi(const std::vector<std::string>& lines, ClientSize size)
{
    Paint paint;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(0)));

    const size_t rows = DrawnRows(lines, size);
    const int columns = ColorViewColumns(size);
    AnsiColors colors;
    for (size_t k = 0; k < rows; ++k) {
        const std::string& line = lines[k];
        const size_t n = line.size();
        size_t i = 0;
        int c = 0;
        while (i < n) {
            if (line[i] == '\t') {
                c = std::min(NextTabColumn(c), kParameterLimit * 2);
                ++i;
                continue;
            }
            if (line[i] != kEscape) {
                if (c < columns) {
                    paint.cells.push_back(Cell { static_cast<int>(k), c, line[i], colors.foregroundIndex(),
                                                 colors.backgroundIndex() });
                }
                c = std::min(c + 1, kParameterLimit * 2);
                ++i;
                continue;
            }
            if (i + 1 >= n || line[i + 1] != '[') {
                ++i; // an ESC that begins no sequence
                continue;
            }
            size_t j = i + 2;
            while (j < n && IsParameterByte(static_cast<unsigned char>(line[j]))) {
                ++j;
            }
            const std::string_view parameters = std::string_view(line).substr(i + 2, j - (i + 2));
            const size_t intermediates = j;
            while (j < n && IsIntermediateByte(static_cast<unsigned char>(line[j]))) {
                ++j;
            }
            if (j >= n) {
                break; // unfinished at the end of the line
            }
            if (!IsFinalByte(static_cast<unsigned char>(line[j]))) {
                i = j; // broken off: the bytes read so far are dropped, drawing goes on from here
                continue;
            }
            const char command = line[j];
            i = j + 1;
            const std::optional<std::vector<int>> values = ReadParameters(parameters);
            if (!values || j != intermediates) {
                continue;
            }
            if (command == 'm') {
                SelectGraphicRendition(*values, colors);
            } else if (command == 'C') {
                const int count = values->front() == 0 ? 1 : values->front();
                c = std::min(c + count, kParameterLimit * 2);
            }
        }
    }
    return paint;
}

Paint PaintHeader(const HeaderStripValues& values, int width)
{
    Paint paint;
    paint.fills.push_back(
        Fill { 0, 0, width - 65, 66, PaintColor::Fixed(kHeaderBlue), PaintColor::Fixed(kHeaderBlue), 3 });

    const auto text = [&paint](int x, int y, std::string bytes, Rgb color) {
        paint.runs.push_back(TextRun { x, y, std::move(bytes), color, kHeaderBlue });
    };
    text(10, 7, "Date", kHeaderWhite);
    text(10, 21, "To", kHeaderWhite);
    text(10, 35, "From", kHeaderWhite);
    text(10, 49, "Subj", kHeaderWhite);
    text(300, 7, "Num", kHeaderWhite);
    text(300, 21, "Conf", kHeaderWhite);
    text(300, 35, "Ref", kHeaderWhite);
    text(300, 49, "Status", kHeaderWhite);

    if (values.messageCount > 0) {
        const CurrentHeader& h = values.header;
        text(75, 7, h.field(HeaderField::date), kHeaderYellow);
        text(150, 7, h.field(HeaderField::time), kHeaderYellow);
        text(75, 21, h.field(HeaderField::to), kHeaderYellow);
        text(75, 35, h.field(HeaderField::from), kHeaderYellow);
        text(75, 49, h.field(HeaderField::subject), kHeaderYellow);
        text(365, 7,
             h.field(HeaderField::number) + std::to_string(values.messagePosition) + " of " +
                 std::to_string(values.listLength),
             kHeaderYellow);
        text(365, 21, std::string(values.conferenceName), kHeaderYellow);
        text(365, 35, h.field(HeaderField::reference), kHeaderYellow);
        text(365, 49, std::string(StatusText(h.field(HeaderField::status))), kHeaderYellow);
    }
    return paint;
}

} // namespace iw
