/*
 * Builds the fixed-pitch font from a family chosen by name and a size taken from the desktop.
 */
#include "platform/ui/FixedFont.h"

#include <QFontDatabase>

namespace iw {

QFont FixedTextFont()
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(QString::fromLatin1(kFixedFamily));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // A QFont sized in pixels reports a point size of -1, so the pixel size is tried second.
    if (desktop.pointSizeF() > 0) {
        font.setPointSizeF(desktop.pointSizeF());
    } else if (desktop.pixelSize() > 0) {
        font.setPixelSize(desktop.pixelSize());
    }
    return font;
}

} // namespace iw
