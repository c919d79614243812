/*
 * Paints push buttons as a grey bevel with a label and, for known control numbers, a small picture
 * drawn by code. The number given to the constructor picks the picture through IconFor(), and
 * having one or not also decides the size hint, the label font and the layout. paintEvent() works
 * from back to front: bevel, picture, label, focus outline. Pictures are drawn into a transparent
 * image, so that a disabled button can reuse their shape in flat colours. Buttons with a picture
 * take their label font from BarLabelFonts, which keeps the last result because finding it means
 * measuring several fonts.
 */
#include "shell/ui/PictureButton.h"

#include "shell/MainWindowLayout.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace iw {

namespace {

// Highlight above and left with shadow below and right makes a button look raised. The same two
// colours draw the pictures and labels of disabled buttons.
const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
const QColor kFrame(0, 0, 0);
const QColor kInk(0, 0, 0);

// The widest label of the bar; every bar button uses the font in which it fits.
const QString kWidestLabel = QStringLiteral("Results");

QPen Outline(qreal width = 1.0)
{
    // The width is in grid units and scales with the picture: 1 is one pixel in a 16 pixel icon
    // and half a pixel in an 8 pixel one.
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Each icon is drawn on a 16 x 16 grid; the painter scales it to the icon's box.
void DrawArrow(QPainter& p, bool right)
{
    QPolygonF arrow { { 1.5, 6 }, { 8, 6 }, { 8, 2 }, { 14.5, 8 }, { 8, 14 }, { 8, 10 }, { 1.5, 10 } };
    if (!right) {
        for (QPointF& point : arrow) {
            // Mirrors about the middle of the grid: the tip goes from 14.5 to 1.5 and the tail
            // from 1.5 to 14.5.
            point.setX(16 - point.x());
        }
    }
    p.setPen(Outline());
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(arrow);
}

void DrawLaughingFace(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    // Eyes screwed up with laughter, and a wide open mouth.
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(1.2));
    p.drawPolyline(QPolygonF { { 3.8, 6.6 }, { 5.3, 5 }, { 6.8, 6.6 } });
    p.drawPolyline(QPolygonF { { 9.2, 6.6 }, { 10.7, 5 }, { 12.2, 6.6 } });
    QPainterPath mouth;
    mouth.moveTo(3.8, 9);
    mouth.lineTo(12.2, 9);
    // Negative sweeps run clockwise in Qt, so this goes from the right end through the bottom to
    // the left end. The box is centred at y = 9.2, just under the straight lip at 9.
    mouth.arcTo(QRectF(3.8, 5, 8.4, 8.4), 0, -180);
    mouth.closeSubpath();
    p.setPen(Outline());
    p.setBrush(QColor(128, 0, 0));
    p.drawPath(mouth);
}

void DrawExclamation(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(255, 0, 0));
    p.drawPolygon(QPolygonF { { 5.5, 1 }, { 10.5, 1 }, { 9.2, 10.5 }, { 6.8, 10.5 } });
    p.drawEllipse(QPointF(8, 13.5), 1.8, 1.8);
}

void DrawStackedLines(QPainter& p)
{
    p.setPen(Outline());
    const QColor colours[] = { QColor(0, 0, 255), QColor(0, 128, 128), QColor(0, 0, 128) };
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Bars 3 high start at 2, 6.5 and 11, which leaves gaps of 1.5 and ends at 14.
        p.drawRect(QRectF(1.5, 2 + i * 4.5, 13, 3));
    }
}

void DrawWasteBin(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(QPolygonF { { 3, 4.5 }, { 13, 4.5 }, { 12, 15 }, { 4, 15 } });
    p.drawLine(QPointF(6.3, 6.5), QPointF(6.6, 13));
    p.drawLine(QPointF(8, 6.5), QPointF(8, 13));
    p.drawLine(QPointF(9.7, 6.5), QPointF(9.4, 13));
    p.setBrush(QColor(192, 192, 192));
    // The lid and its handle come after the bin, so that their outlines lie over its top edge.
    p.drawRect(QRectF(1.5, 2.5, 13, 2));
    p.drawRect(QRectF(6, 1, 4, 1.5));
}

void DrawPageOfText(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(QPolygonF { { 2.5, 1 }, { 10, 1 }, { 13.5, 4.5 }, { 13.5, 15 }, { 2.5, 15 } });
    p.drawPolyline(QPolygonF { { 10, 1 }, { 10, 4.5 }, { 13.5, 4.5 } });
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 6.5 + i * 2.2;
        // The rows lie at 6.5, 8.7, 10.9 and 13.1; the last is shorter, like the end of a
        // paragraph.
        p.drawLine(QPointF(4.5, y), QPointF(i == 3 ? 9 : 11.5, y));
    }
}

void DrawQuestionMark(QPainter& p)
{
    QPainterPath hook;
    hook.moveTo(4.5, 5.5);
    hook.cubicTo(4.5, 0.5, 12, 0.5, 11.8, 5);
    hook.cubicTo(11.6, 7.8, 8, 7.8, 8, 10.5);
    // The hook is an open curve; with a brush set, drawPath() would fill it.
    p.setBrush(Qt::NoBrush);
    // Stroked twice: blue 2 wide over black 3.6 wide leaves a black edge of 0.8 on each side.
    p.setPen(QPen(kInk, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hook);
    p.setPen(QPen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hook);
    p.setPen(Outline());
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QPointF(8, 14), 1.6, 1.6);
}

void DrawList(QPainter& p)
{
    for (int i = 0; i < 4; ++i) {
        // Rows start at 2, 5.6, 9.2 and 12.8, so the last box ends at 15.3, still on the grid. The
        // line beside each box runs at half its height.
        const qreal y = 2 + i * 3.6;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        p.drawRect(QRectF(1.5, y, 2.5, 2.5));
        p.setPen(QPen(kInk, 1.4));
        p.drawLine(QPointF(6, y + 1.25), QPointF(14.5, y + 1.25));
    }
}

void DrawLettersAbc(QPainter& p)
{
    QFont font = p.font();
    font.setBold(true);
    // In grid units, since the painter is scaled; the family is that of the font IconImage() set.
    font.setPixelSize(9);
    p.setFont(font);
    const QColor colours[] = { QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255) };
    const QString letters = QStringLiteral("ABC");
    for (int i = 0; i < 3; ++i) {
        p.setPen(colours[i]);
        // The boxes overlap and step down to the right; the third ends at x = 15.7 and y = 16,
        // just inside the grid.
        p.drawText(QRectF(i * 4.6 - 0.5, 1 + i * 3, 7, 9), Qt::AlignCenter, letters.mid(i, 1));
    }
}

void DrawTelephone(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0, 0, 0));
    // The handset across the top, the body with its dial below.
    QPainterPath handset;
    handset.moveTo(1, 6);
    handset.cubicTo(1, 1.5, 15, 1.5, 15, 6);
    handset.lineTo(12, 6.5);
    handset.lineTo(11.5, 4.8);
    handset.cubicTo(9.5, 4, 6.5, 4, 4.5, 4.8);
    handset.lineTo(4, 6.5);
    handset.closeSubpath();
    p.drawPath(handset);
    p.setBrush(QColor(128, 0, 0));
    p.drawPolygon(QPolygonF { { 5, 6.5 }, { 11, 6.5 }, { 14, 14.5 }, { 2, 14.5 } });
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(8, 10.8), 2.3, 2.3);
}

void DrawCross(QPainter& p)
{
    // Both black strokes come before both red ones; otherwise the second stroke's black edge would
    // cut through the first one's red.
    p.setPen(QPen(kInk, 4.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(13, 13));
    p.drawLine(QPointF(13, 3), QPointF(3, 13));
    p.setPen(QPen(QColor(255, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(13, 13));
    p.drawLine(QPointF(13, 3), QPointF(3, 13));
}

void DrawIcon(QPainter& p, PictureButton::Icon icon)
{
    using Icon = PictureButton::Icon;
    // There is no default case, so compilers that check switches over enums can report an icon
    // without a drawing.
    switch (icon) {
    case Icon::none:
        break;
    case Icon::arrow_right:
        DrawArrow(p, true);
        break;
    case Icon::arrow_left:
        DrawArrow(p, false);
        break;
    case Icon::laughing_face:
        DrawLaughingFace(p);
        break;
    case Icon::exclamation:
        DrawExclamation(p);
        break;
    case Icon::stacked_lines:
        DrawStackedLines(p);
        break;
    case Icon::waste_bin:
        DrawWasteBin(p);
        break;
    case Icon::page_of_text:
        DrawPageOfText(p);
        break;
    case Icon::question_mark:
        DrawQuestionMark(p);
        break;
    case Icon::list:
        DrawList(p);
        break;
    case Icon::letters_abc:
        DrawLettersAbc(p);
        break;
    case Icon::telephone:
        DrawTelephone(p);
        break;
    case Icon::cross:
        DrawCross(p);
        break;
    }
}

// The icon as an image of `side` x `side` device-independent pixels.
QImage IconImage(PictureButton::Icon icon, int side, qreal ratio, const QFont& font)
{
    // Rounded to the nearest whole pixel: side 15 at ratio 1.25 is 18.75, so 19. At least 1,
    // because an empty image cannot be painted on.
    const int pixels = std::max(1, static_cast<int>(side * ratio + 0.5));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and Silhouette() relies on the background being
    // transparent.
    image.fill(Qt::transparent);
    // Set before the painter is made, so that it works in device-independent units and the scale
    // below only has to map the 16 unit grid to `side`.
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.scale(side / 16.0, side / 16.0);
    DrawIcon(p, icon);
    return image;
}

// The image's shape in one flat colour, for the etched look of a disabled button.
QImage Silhouette(const QImage& image, const QColor& colour)
{
    QImage out = image;
    QPainter p(&out);
    // SourceIn keeps the alpha already in the image and replaces only its colour, so smoothed
    // edges stay smooth.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // size() counts device pixels but the painter uses device-independent ones; at ratio 2 the
    // rectangle is twice as large as needed and the surplus is clipped.
    p.fillRect(QRect(QPoint(0, 0), image.size()), colour);
    return out;
}

void DrawBevel(QPainter& p, const QRect& r, bool down, int depth)
{
    p.fillRect(r, kFace);
    p.setPen(kFrame);
    p.setBrush(Qt::NoBrush);
    // With a one pixel pen drawRect() covers one pixel more than the rectangle's width and height,
    // hence the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(1, 1, -2, -2);
    // A pressed button gets shadow at the top and left only, whatever the depth.
    if (down) {
        p.setPen(kShadow);
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        return;
    }
    for (int i = 0; i < depth; ++i) {
        const QRect ring = inner.adjusted(i, i, -i, -i);
        p.setPen(kHighlight);
        // The highlight stops a pixel short at both ends, leaving the top right and bottom left
        // corners to the shadow.
        p.drawLine(ring.topLeft(), ring.topRight() - QPoint(1, 0));
        p.drawLine(ring.topLeft(), ring.bottomLeft() - QPoint(0, 1));
        p.setPen(kShadow);
        p.drawLine(ring.bottomLeft(), ring.bottomRight());
        p.drawLine(ring.topRight(), ring.bottomRight());
    }
}

QFont LabelFont(const QFont& base, int pixelSize)
{
    QFont font = base;
    font.setBold(true);
    // Very low buttons would otherwise ask for a tiny or zero size, and Qt accepts only pixel
    // sizes above zero.
    font.setPixelSize(std::max(6, pixelSize));
    return font;
}

// The largest font, at most `largest` pixels high (and at least 6), in which `text` fits
// `width`. Each size measured is a font of its own to find and load, which the first paint
// waits for: so the size is first estimated from the base font's own width of the text, and
// only the sizes next to the estimate are measured.
QFont FittingFont(const QFont& base, const QString& text, int width, int largest)
{
    constexpr int kLeast = 6;
    const auto fits = [&](int size) {
        return QFontMetrics(LabelFont(base, size)).horizontalAdvance(text) <= width;
    };
    // At least 1, because an empty text has width 0 and is divided by below.
    const int baseWidth = std::max(1, QFontMetrics(base).horizontalAdvance(text));
    // A 12 pixel base font that needs 48 pixels for the text, with 37 available, gives 12 * 37 /
    // 48 = 9 as the first guess. std::clamp() requires `largest` to be no less than kLeast.
    int size = std::clamp(QFontInfo(base).pixelSize() * width / baseWidth, kLeast, largest);
    if (fits(size)) {
        while (size < largest && fits(size + 1)) {
            ++size;
        }
    } else {
        // Stops at the least size even if the text is still too wide there.
        while (size > kLeast && !fits(size)) {
            --size;
        }
    }
    return LabelFont(base, size);
}

} // namespace

QFont BarLabelFont(const QFont& base)
{
    // The bar button is 64 wide: frame and bevel 3 on each side, the icon 16 with 1 and 2
    // around it, and a pixel clear of each edge of the label.
    return FittingFont(base, kWidestLabel, 64 - 3 - 1 - 16 - 2 - 3 - 2, 11);
}

const QFont& BarLabelFonts::fontFor(const QFont& base)
{
    // Holds one result: buttons that share this object and a font pay for one search, while a
    // different font replaces it. The reference returned earlier then shows the new font, so
    // callers should copy it.
    if (!base_ || *base_ != base) {
        found_ = BarLabelFont(base);
        base_ = base;
    }
    return found_;
}

PictureButton::Icon PictureButton::IconFor(int id)
{
    // Any number not listed gets no picture, which also makes the button a small one with text
    // only.
    switch (id) {
    case control::Next:
        return Icon::arrow_right;
    case control::Last:
        return Icon::arrow_left;
    case control::Reply:
    case control::New:
        return Icon::laughing_face;
    case control::Send:
        return Icon::exclamation;
    case control::Database:
        return Icon::stacked_lines;
    case control::Trash:
        return Icon::waste_bin;
    case control::Steal:
        return Icon::page_of_text;
    case control::Query:
        return Icon::question_mark;
    case control::Results:
        return Icon::list;
    case control::Spell:
        return Icon::letters_abc;
    case control::Dial:
        return Icon::telephone;
    case control::Exit:
        return Icon::cross;
    default:
        return Icon::none;
    }
}

PictureButton::PictureButton(int id, const QString& label, QWidget* parent)
    : QAbstractButton(parent), id_(id), icon_(IconFor(id))
{
    // The control number as object name lets findChild() and style sheets address the button by
    // it.
    setObjectName(QString::number(id));
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
}

QSize PictureButton::sizeHint() const
{
    // The 64 is the width for which BarLabelFont() works out its font.
    return icon_ == Icon::none ? QSize(22, 22) : QSize(64, 30);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // Too small for the frame and anything inside it.
    if (r.width() < 3 || r.height() < 3) {
        return;
    }
    const bool down = isDown() || isChecked();
    // Low buttons get one bevel ring instead of two, even when they have a picture.
    const bool small = icon_ == Icon::none || r.height() < 24;
    DrawBevel(p, r, down, small ? 1 : 2);

    // The picture moves a pixel down and right while pressed, as if pushed in.
    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    // Three pixels are the frame and two bevel rings.
    const QRect content = r.adjusted(3, 3, -3, -3).translated(shift);
    const bool enabled = isEnabled();
    const qreal ratio = devicePixelRatioF();

    QRect labelRect = content;
    QFont font;
    if (icon_ == Icon::none) {
        font = LabelFont(this->font(), (r.height() * 2) / 3);
    } else {
        // At height 30 the content is 24 high and the icon gets its full 16; at height 20 the
        // content is 14 and the icon shrinks to 12.
        const int side = std::min(16, std::max(4, content.height() - 2));
        const QPoint at(content.left() + 1, content.top() + (content.height() - side) / 2);
        const QImage image = IconImage(icon_, side, ratio, this->font());
        if (enabled) {
            p.drawImage(at, image);
        } else {
            // The light copy lies a pixel down and right and must come first, so that the grey one
            // covers it except for a thin rim, which looks etched.
            p.drawImage(at + QPoint(1, 1), Silhouette(image, kHighlight));
            p.drawImage(at, Silhouette(image, kShadow));
        }
        // Moves only the left edge. In a 64 wide button the label runs from 22 to 60, which is 39
        // pixels: the 37 of BarLabelFont() and one clear at each side.
        labelRect.setLeft(at.x() + side + 2);
        font = labelFonts_->fontFor(this->font());
    }

    p.setFont(font);
    const int align = Qt::AlignCenter;
    if (enabled) {
        p.setPen(kInk);
        p.drawText(labelRect, align, text());
    } else {
        p.setPen(kHighlight);
        p.drawText(labelRect.translated(1, 1), align, text());
        p.setPen(kShadow);
        p.drawText(labelRect, align, text());
    }

    if (hasFocus()) {
        QPen dots(kInk, 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        // Two pixels inside the button all round, moving with the pressed content: at width 64 and
        // not pressed, drawRect() covers columns 2 to 61.
        const QRect outline =
            small ? r.adjusted(2, 2, -3, -3).translated(shift) : content.adjusted(-1, -1, 0, 0);
        p.drawRect(outline);
    }
}

} // namespace iw
