// A deferred icon makes its images at their first use, once for all its copies, and then
// answers as the icon made does.

#include "platform/ui/DeferredIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

namespace iw {
namespace {

QPixmap Square(int side, QColor colour)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

QIcon TwoSizes()
{
    QIcon icon;
    icon.addPixmap(Square(16, Qt::red));
    icon.addPixmap(Square(32, Qt::blue));
    return icon;
}

TEST(DeferredIcon, IsMadeAtItsFirstUseOnceForAllCopies)
{
    const auto made = std::make_shared<int>(0);
    const QIcon icon = DeferredIcon([made] {
        ++*made;
        return TwoSizes();
    });
    const QIcon copy = icon; // the copies share one maker
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(*made, 0);
    EXPECT_EQ(copy.availableSizes(), TwoSizes().availableSizes());
    EXPECT_EQ(*made, 1);
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), TwoSizes().pixmap(QSize(16, 16)).toImage());
    EXPECT_EQ(*made, 1);
}

TEST(DeferredIcon, AnswersAsTheIconMade)
{
    const QIcon icon = DeferredIcon(TwoSizes);
    const QIcon real = TwoSizes();
    for (const QSize size : { QSize(16, 16), QSize(32, 32), QSize(24, 24), QSize(64, 64) }) {
        SCOPED_TRACE(size.width());
        EXPECT_EQ(icon.actualSize(size), real.actualSize(size));
        EXPECT_EQ(icon.pixmap(size).toImage(), real.pixmap(size).toImage());
        EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).toImage(), real.pixmap(size, QIcon::Disabled).toImage());
        EXPECT_EQ(icon.pixmap(size, 2.0).toImage(), real.pixmap(size, 2.0).toImage());
    }
    // Painted into a rectangle as an icon of pixmaps paints.
    const auto painted = [](const QIcon& i) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        i.paint(&p, QRect(4, 4, 24, 24));
        return image;
    };
    EXPECT_EQ(painted(icon), painted(real));
    // A pixmap added later goes to the icon made.
    QIcon grown = DeferredIcon(TwoSizes);
    grown.addPixmap(Square(48, Qt::green));
    EXPECT_TRUE(grown.availableSizes().contains(QSize(48, 48)));
}

} // namespace
} // namespace iw
