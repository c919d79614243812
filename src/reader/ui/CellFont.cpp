#include "reader/ui/CellFont.h"

#include "platform/Cp437.h"
#include "platform/ui/FixedFont.h"
#include "reader/Paint.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace iw {

namespace {

constexpr int kWidth = kCellWidth;
constexpr int kHeight = kCellHeight;
constexpr int kCx = BoxGeometry::kCentreColumn;
constexpr int kCy = BoxGeometry::kCentreRow;
constexpr int kTrack = BoxGeometry::kTrackOffset;

/// The smallest font size tried, in pixels.
constexpr int kLeastPixelSize = 6;

constexpr Arm N = Arm::none;
constexpr Arm S = Arm::single;
constexpr Arm D = Arm::doubled;

/// The arms of 0xB3 to 0xDA (up, down, left, right).
constexpr std::array<BoxArms, 0xDA - 0xB3 + 1> kBoxArms { {
    { S, S, N, N }, // B3 │
    { S, S, S, N }, // B4 ┤
    { S, S, D, N }, // B5 ╡
    { D, D, S, N }, // B6 ╢
    { N, D, S, N }, // B7 ╖
    { N, S, D, N }, // B8 ╕
    { D, D, D, N }, // B9 ╣
    { D, D, N, N }, // BA ║
    { N, D, D, N }, // BB ╗
    { D, N, D, N }, // BC ╝
    { D, N, S, N }, // BD ╜
    { S, N, D, N }, // BE ╛
    { N, S, S, N }, // BF ┐
    { S, N, N, S }, // C0 └
    { S, N, S, S }, // C1 ┴
    { N, S, S, S }, // C2 ┬
    { S, S, N, S }, // C3 ├
    { N, N, S, S }, // C4 ─
    { S, S, S, S }, // C5 ┼
    { S, S, N, D }, // C6 ╞
    { D, D, N, S }, // C7 ╟
    { D, N, N, D }, // C8 ╚
    { N, D, N, D }, // C9 ╔
    { D, N, D, D }, // CA ╩
    { N, D, D, D }, // CB ╦
    { D, D, N, D }, // CC ╠
    { N, N, D, D }, // CD ═
    { D, D, D, D }, // CE ╬
    { S, N, D, D }, // CF ╧
    { D, N, S, S }, // D0 ╨
    { N, S, D, D }, // D1 ╤
    { N, D, S, S }, // D2 ╥
    { D, N, N, S }, // D3 ╙
    { S, N, N, D }, // D4 ╘
    { N, S, N, D }, // D5 ╒
    { N, D, N, S }, // D6 ╓
    { D, D, S, S }, // D7 ╫
    { S, S, D, D }, // D8 ╪
    { S, N, S, N }, // D9 ┘
    { N, S, N, S }, // DA ┌
} };

/// The places an arm can end at, drawn from its cell edge inwards: `centre` the centre line
/// across its way, `near` and `far` the tracks of a double line across it on the arm's own
/// side and on the other side.
struct Reach {
    int centre;
    int near;
    int far;
};

/// A single arm, `before` and `after` being the arms across it: to the centre; to the near
/// track of a double line that passes through; to the far track of a double line that turns or
/// ends here (so the corner is closed).
int SingleReach(Arm before, Arm after, Reach r)
{
    const bool b = before == Arm::doubled;
    const bool a = after == Arm::doubled;
    if (!b && !a) {
        return r.centre;
    }
    return b && a ? r.near : r.far;
}

/// One track of a double arm, the track on the side of `ownSide` (the arm across on that side)
/// with `otherSide` across on the other: stops at the near track when a double line leaves on
/// its own side, goes on to the far one when a double line leaves only on the other side, and
/// to the centre when no double line crosses.
int TrackReach(Arm ownSide, Arm otherSide, Reach r)
{
    if (ownSide == Arm::doubled) {
        return r.near;
    }
    if (otherSide == Arm::doubled) {
        return r.far;
    }
    return r.centre;
}

void HorizontalLine(QPainter& p, int y, int from, int to, const QColor& color)
{
    const int left = std::min(from, to);
    const int right = std::max(from, to);
    p.fillRect(QRect(left, y, right - left + 1, 1), color);
}

void VerticalLine(QPainter& p, int x, int from, int to, const QColor& color)
{
    const int top = std::min(from, to);
    const int bottom = std::max(from, to);
    p.fillRect(QRect(x, top, 1, bottom - top + 1), color);
}

void DrawBox(QPainter& p, const BoxArms& arms, const QColor& color)
{
    const Reach leftArm { kCx, kCx - kTrack, kCx + kTrack };
    const Reach rightArm { kCx, kCx + kTrack, kCx - kTrack };
    const Reach upArm { kCy, kCy - kTrack, kCy + kTrack };
    const Reach downArm { kCy, kCy + kTrack, kCy - kTrack };

    const auto horizontal = [&](Arm arm, int edge, const Reach& r) {
        if (arm == Arm::single) {
            HorizontalLine(p, kCy, edge, SingleReach(arms.up, arms.down, r), color);
        } else if (arm == Arm::doubled) {
            HorizontalLine(p, kCy - kTrack, edge, TrackReach(arms.up, arms.down, r), color);
            HorizontalLine(p, kCy + kTrack, edge, TrackReach(arms.down, arms.up, r), color);
        }
    };
    const auto vertical = [&](Arm arm, int edge, const Reach& r) {
        if (arm == Arm::single) {
            VerticalLine(p, kCx, edge, SingleReach(arms.left, arms.right, r), color);
        } else if (arm == Arm::doubled) {
            VerticalLine(p, kCx - kTrack, edge, TrackReach(arms.left, arms.right, r), color);
            VerticalLine(p, kCx + kTrack, edge, TrackReach(arms.right, arms.left, r), color);
        }
    };
    horizontal(arms.left, 0, leftArm);
    horizontal(arms.right, kWidth - 1, rightArm);
    vertical(arms.up, 0, upArm);
    vertical(arms.down, kHeight - 1, downArm);
}

/// The shades repeat every 4 columns and 2 rows, so neighbouring cells continue the pattern.
bool ShadeInked(unsigned char byte, int x, int y)
{
    const bool light = (y % 2 == 0) ? (x % 4 == 2) : (x % 4 == 0);
    switch (byte) {
    case 0xB0:
        return light;
    case 0xB1:
        return (x + y) % 2 == 0;
    default: // 0xB2
        return !light;
    }
}

void DrawInCode(QPainter& p, unsigned char byte, const QColor& color)
{
    switch (byte) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (ShadeInked(byte, x, y)) {
                    p.fillRect(QRect(x, y, 1, 1), color);
                }
            }
        }
        return;
    case 0xDB: // full block
        p.fillRect(QRect(0, 0, kWidth, kHeight), color);
        return;
    case 0xDC: // lower half
        p.fillRect(QRect(0, kHeight / 2, kWidth, kHeight - kHeight / 2), color);
        return;
    case 0xDD: // left half
        p.fillRect(QRect(0, 0, kWidth / 2, kHeight), color);
        return;
    case 0xDE: // right half
        p.fillRect(QRect(kWidth / 2, 0, kWidth - kWidth / 2, kHeight), color);
        return;
    case 0xDF: // upper half
        p.fillRect(QRect(0, 0, kWidth, kHeight / 2), color);
        return;
    default:
        DrawBox(p, BoxArmsOf(byte), color);
        return;
    }
}

/// The character a byte shows as in the colour view. The line breaks and ESC, which the codec
/// keeps as themselves for the edit control, show their PC glyphs here.
char32_t ShownCharacter(unsigned char byte)
{
    switch (byte) {
    case 0x0A:
        return U'\u25D9';
    case 0x0D:
        return U'\u266A';
    case 0x1B:
        return U'\u2190';
    default:
        return Cp437ToUnicode(byte);
    }
}

uint64_t GlyphKey(unsigned char byte, QColor color)
{
    return (static_cast<uint64_t>(byte) << 32) | static_cast<uint64_t>(color.rgba());
}

} // namespace

BoxArms BoxArmsOf(unsigned char byte)
{
    if (byte < 0xB3 || byte > 0xDA) {
        return {};
    }
    return kBoxArms[static_cast<size_t>(byte - 0xB3)];
}

bool IsDrawnInCode(unsigned char byte)
{
    return byte >= 0xB0 && byte <= 0xDF;
}

CellFont::CellFont() : CellFont(QString::fromLatin1(kFixedFamily)) {}

CellFont::CellFont(const QString& family) : font_(family)
{
    font_.setStyleHint(QFont::Monospace);
    font_.setFixedPitch(true);
    font_.setHintingPreference(QFont::PreferFullHinting);
    // The largest size from kHeight + 1 pixels down (the smallest tried when none fits) whose
    // characters, ascenders and descenders included, stay inside the cell; the descenders end
    // on the cell's last row. Each size measured is a font of its own to find and load, which
    // the first paint waits for: so the search starts at the cell's height, where fixed-pitch
    // fonts fit or nearly fit, and goes up or down from there; sizes only grow their glyphs.
    const QString reach = QStringLiteral("bdfhijklgjpqy|");
    const auto fits = [&](int pixels, QRectF& bounds) {
        font_.setPixelSize(pixels);
        const QFontMetricsF metrics(font_);
        bounds = metrics.tightBoundingRect(reach);
        return metrics.horizontalAdvance(QLatin1Char('M')) <= kWidth && bounds.height() <= kHeight;
    };
    constexpr int kLargest = kHeight + 1;
    constexpr int kSmallest = kLeastPixelSize + 1;
    QRectF bounds;
    int pixels = kHeight;
    if (fits(pixels, bounds)) {
        QRectF larger;
        if (fits(kLargest, larger)) {
            pixels = kLargest;
            bounds = larger;
        }
    } else {
        do {
            --pixels;
        } while (!fits(pixels, bounds) && pixels > kSmallest);
    }
    font_.setPixelSize(pixels);
    baseline_ = std::max(kHeight - static_cast<int>(std::ceil(bounds.bottom())),
                         static_cast<int>(std::ceil(-bounds.top())));
}

QImage CellFont::render(unsigned char byte, QColor color) const
{
    return render(byte, 0, color, 1, 1.0);
}

QImage CellFont::render(unsigned char byte, char32_t character, QColor color, int scale, qreal pixelRatio,
                        int span) const
{
    const qreal factor = scale * pixelRatio;
    const int cellWidth = kWidth * std::clamp(span, 1, 2);
    QImage image(qRound(cellWidth * factor), qRound(kHeight * factor), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The cell's own 8 by 12 drawing, scaled: fills stay whole pixels at whole factors, and the
    // font is rasterised at the scaled size, not enlarged from 8 by 12.
    p.scale(image.width() / static_cast<qreal>(cellWidth), image.height() / static_cast<qreal>(kHeight));
    image.setDevicePixelRatio(pixelRatio);
    if (character == 0 && IsDrawnInCode(byte)) {
        DrawInCode(p, byte, color);
        return image;
    }
    const char32_t ch = character != 0 ? character : ShownCharacter(byte);
    if (ch == 0 || ch == U' ' || ch == U'\u00A0') {
        return image;
    }
    p.setFont(font_);
    p.setPen(color);
    const QString text = QString::fromUcs4(&ch, 1);
    const QFontMetricsF metrics(font_);
    const qreal advance = metrics.horizontalAdvance(text);
    // A character reaching past the top or the bottom (the underscore, accented capitals) is
    // moved into the cell rather than cut off.
    const QRectF ink = metrics.tightBoundingRect(text);
    qreal baseline = baseline_;
    if (baseline + ink.bottom() > kHeight) {
        baseline = std::floor(kHeight - ink.bottom());
    }
    if (baseline + ink.top() < 0) {
        baseline = std::ceil(-ink.top());
    }
    if (advance > cellWidth) {
        // A character wider than its cells (from a fallback font) is drawn narrowed into them.
        p.scale(cellWidth / advance, 1.0);
        p.drawText(QPointF(0, baseline), text);
        return image;
    }
    p.drawText(QPointF((cellWidth - advance) / 2.0, baseline), text);
    return image;
}

const QImage& CellFont::glyph(unsigned char byte, char32_t character, QColor color, int scale,
                              qreal pixelRatio, int span)
{
    if (character == 0 && scale == 1 && pixelRatio == 1.0) {
        return glyph(byte, color);
    }
    const uint64_t key = (static_cast<uint64_t>(span > 1 ? 1 : 0) << 40) |
                         (static_cast<uint64_t>(character != 0 ? character : byte) << 11) |
                         (character != 0 ? 1u << 10 : 0u) |
                         static_cast<uint64_t>(qRound(scale * pixelRatio * 64) & 0x3FF);
    auto& byColor = scaledGlyphs_[key];
    auto it = byColor.find(color.rgba());
    if (it == byColor.end()) {
        it = byColor.emplace(color.rgba(), render(byte, character, color, scale, pixelRatio, span)).first;
    }
    return it->second;
}

const QImage& CellFont::glyph(unsigned char byte, QColor color)
{
    const uint64_t key = GlyphKey(byte, color);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        it = glyphs_.emplace(key, render(byte, color)).first;
    }
    return it->second;
}

void CellFont::draw(QPainter& painter, int x, int y, unsigned char byte, QColor color)
{
    painter.drawImage(QPoint(x, y), glyph(byte, color));
}

} // namespace iw
