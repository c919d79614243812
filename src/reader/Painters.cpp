/*
 * Turns message lines and header fields into a Paint of fills, coloured cells and text runs. The
 * three message painters share one path: fill the message area, widen the bytes to ViewLines, let
 * a layout function assign colours, then let PaintRows clip the result to the rows and columns
 * that fit. The header strip is built separately from fixed pixel positions. No state is kept
 * between calls, so each result depends on the arguments alone.
 */
#include "reader/Painters.h"

#include "reader/ViewLayout.h"
#include "store/QwkRecord.h"

#include <algorithm>

namespace iw {

namespace {

constexpr Rgb kBlack { 0, 0, 0 };

// Keeps the low four bits, so any int lands in 0 to 15: 17 becomes 1 and -1 becomes 15.
uint8_t PaletteIndex(int index)
{
    return static_cast<uint8_t>(index & 15);
}

/// The first `count` of `lines` as the layouts read them.
ViewLines ToViewLines(const std::vector<std::string>& lines, size_t count)
{
    ViewLines text;
    for (size_t k = 0; k < std::min(count, lines.size()); ++k) {
        std::u32string& chars = text.lines.emplace_back();
        for (const char byte : lines[k]) {
            // Widened through unsigned char: where char is signed, byte 0xC4 would otherwise
            // become 0xFFFFFFC4 instead of 0xC4.
            chars.push_back(static_cast<unsigned char>(byte));
        }
    }
    return text;
}

/// The lines that fit the view's rows.
ViewLines FirstViewLines(const std::vector<std::string>& lines, ClientSize size)
{
    // The cast is sound only because ColorViewRows never returns a negative number.
    return ToViewLines(lines, static_cast<size_t>(ColorViewRows(size)));
}

} // namespace

int ColorViewRows(ClientSize size)
{
    // 93 is the 67 pixels above the fill and the 24 below it, plus 2. The division drops a partly
    // visible row, and a window too low for any row gives 0.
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

// "JOHN SMITH" gives "JS" and "JOHN" gives "J". "ALL" is matched anywhere, so "MARSHALL" gives
// "0Z" too. The character after the first blank is taken as it is, even if it is another blank.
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
    const int columns = ColorViewColumns(size);
    // The lines are cut to the visible rows before the layout, so its rule about the last rows
    // counts rows drawn, not rows of the whole message.
    const ViewLayout layout =
        LayOutPlain(FirstViewLines(lines, size), WrapOptions { columns, false }, colors, to);
    PaintRows(layout, 0, ColorViewRows(size), columns, paint.cells);
    return paint;
}

Paint PaintPcBoard(const std::vector<std::string>& lines, ClientSize size)
{
    Paint paint;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(0)));
    const int columns = ColorViewColumns(size);
    const ViewLayout layout = LayOutCoded(FirstViewLines(lines, size), WrapOptions { columns, false },
                                          ColorCodeSet { .pcBoard = true });
    PaintRows(layout, 0, ColorViewRows(size), columns, paint.cells);
    return paint;
}

Paint PaintAnsi(const std::vector<std::string>& lines, ClientSize size)
{
    Paint paint;
    paint.fills.push_back(MessageAreaFill(size, PaintColor::Palette(0)));
    // Unlike the other two painters, this one lays out all lines at full length; the row and
    // column limits are applied by PaintRows alone.
    const ViewLayout layout = LayOutAnsi(ToViewLines(lines, lines.size()), false);
    PaintRows(layout, 0, ColorViewRows(size), ColorViewColumns(size), paint.cells);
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
    const int right = values.rightColumn;
    text(right, 7, "Num", kHeaderWhite);
    text(right, 21, "Conf", kHeaderWhite);
    text(right, 35, "Ref", kHeaderWhite);
    text(right, 49, "Status", kHeaderWhite);

    // With no messages the strip shows its labels only, and the header fields are not read.
    if (values.messageCount > 0) {
        const CurrentHeader& h = values.header;
        text(75, 7, h.field(HeaderField::date), kHeaderYellow);
        text(150, 7, h.field(HeaderField::time), kHeaderYellow);
        text(75, 21, h.field(HeaderField::to), kHeaderYellow);
        text(75, 35, h.field(HeaderField::from), kHeaderYellow);
        text(75, 49, h.field(HeaderField::subject), kHeaderYellow);
        // The position is joined straight to the number field: position 3 in a list of 40 adds "3
        // of 40", and any gap before it comes from the field's own blanks.
        text(right + 65, 7,
             h.field(HeaderField::number) + std::to_string(values.messagePosition) + " of " +
                 std::to_string(values.listLength),
             kHeaderYellow);
        text(right + 65, 21, std::string(values.conferenceName), kHeaderYellow);
        text(right + 65, 35, h.field(HeaderField::reference), kHeaderYellow);
        text(right + 65, 49, std::string(StatusText(h.field(HeaderField::status))), kHeaderYellow);
    }
    return paint;
}

} // namespace iw
