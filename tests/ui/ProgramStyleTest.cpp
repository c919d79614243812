// The program's style is the desktop's, its extension-button icons read when first used: the
// same pictures, the same hints and the same icons as the style it stands over.

#include "shell/ui/ProgramStyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

namespace iw {
namespace {

TEST(ProgramStyle, GivesTheIconsAndHintsOfTheStyleUnderIt)
{
    ProgramStyle style;
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    for (const QStyle::StandardPixmap icon :
         { QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
           QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton }) {
        for (const QStyleOption* option :
             { static_cast<const QStyleOption*>(nullptr), static_cast<const QStyleOption*>(&rightToLeft) }) {
            SCOPED_TRACE(static_cast<int>(icon));
            const QIcon ours = style.standardIcon(icon, option);
            const QIcon theirs = plain->standardIcon(icon, option);
            EXPECT_EQ(ours.isNull(), theirs.isNull());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
            for (const int side : { 8, 16, 32 }) {
                EXPECT_EQ(ours.pixmap(side).toImage(), theirs.pixmap(side).toImage()) << side;
            }
        }
    }
    // The horizontal extension arrow points the other way right to left.
    EXPECT_NE(
        style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage(),
        style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft).pixmap(16).toImage());
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ButtonMargin), plain->pixelMetric(QStyle::PM_ButtonMargin));
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup), plain->styleHint(QStyle::SH_ComboBox_Popup));
}

} // namespace
} // namespace iw
