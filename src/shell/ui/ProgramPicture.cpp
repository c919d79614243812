#include "shell/ui/ProgramPicture.h"

#include "platform/ui/DeferredIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace iw {

QPixmap WagonPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // The canvas cover: a white hood over the bed, with its hoops.
    QPainterPath cover;
    cover.moveTo(10, 36);
    cover.cubicTo(6, 10, 20, 8, 32, 10);
    cover.cubicTo(44, 8, 58, 10, 54, 36);
    cover.closeSubpath();
    p.setPen(QPen(QColor(96, 80, 64), 1.5));
    p.setBrush(QColor(248, 244, 228));
    p.drawPath(cover);
    for (qreal x : { 20.0, 32.0, 44.0 }) {
        p.drawLine(QPointF(x, 10.5), QPointF(x, 36));
    }

    // The wooden bed.
    p.setBrush(QColor(150, 90, 40));
    p.setPen(QPen(QColor(80, 48, 16), 1.5));
    p.drawRect(QRectF(6, 36, 52, 9));

    // The tongue, reaching forward.
    p.drawLine(QPointF(58, 42), QPointF(63, 46));

    // Two spoked wheels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(48, 32, 16), 2));
    for (QPointF hub : { QPointF(17, 50), QPointF(47, 50) }) {
        p.drawEllipse(hub, 9, 9);
        for (int spoke = 0; spoke < 4; ++spoke) {
            p.save();
            p.translate(hub);
            p.rotate(45.0 * spoke);
            p.drawLine(QPointF(-8, 0), QPointF(8, 0));
            p.restore();
        }
    }
    return pixmap;
}

QIcon ProgramIcon()
{
    // Drawn when the window system or a box first asks for it, which offscreen is never.
    return DeferredIcon([] {
        QIcon icon;
        for (int size : { 16, 32, 48, 64 }) {
            icon.addPixmap(WagonPicture(size));
        }
        return icon;
    });
}

} // namespace iw
