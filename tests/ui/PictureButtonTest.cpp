// The picture buttons draw their own pictures: distinct looks when up, pressed and focused.

#include "shell/ui/PictureButton.h"

#include "shell/MainWindowLayout.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

namespace iw {
namespace {

QImage Picture(PictureButton& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PictureButton, EveryBarButtonHasAnIconAndTheReplyFaceIsShared)
{
    std::set<PictureButton::Icon> icons;
    for (int id : kBarButtonOrder) {
        const PictureButton::Icon icon = PictureButton::IconFor(id);
        EXPECT_NE(icon, PictureButton::Icon::none) << id;
        icons.insert(icon);
    }
    EXPECT_EQ(icons.size(), 12u); // thirteen buttons, Reply and New share the face
    EXPECT_EQ(PictureButton::IconFor(503), PictureButton::IconFor(504));
    for (int id : { 580, 581, 582 }) {
        EXPECT_EQ(PictureButton::IconFor(id), PictureButton::Icon::none);
    }
}

TEST(PictureButton, UpPressedFocusedAndDisabledLookDifferent)
{
    for (const auto& [id, label, size] :
         { std::tuple { 501, "Next", QSize(64, 30) }, std::tuple { 581, "A", QSize(22, 22) },
           std::tuple { 580, "P", QSize(16, 16) } }) {
        SCOPED_TRACE(id);
        QWidget parent;
        PictureButton button(id, QString::fromLatin1(label), &parent);
        PictureButton other(502, QStringLiteral("Last"), &parent);
        button.setGeometry(QRect(QPoint(0, 0), size));
        other.setGeometry(0, 40, 64, 30);
        parent.show();
        other.setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(button.hasFocus());
        const QImage up = Picture(button);
        button.setDown(true);
        const QImage pressed = Picture(button);
        button.setDown(false);
        button.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(button.hasFocus());
        const QImage focused = Picture(button);
        other.setFocus();
        button.setEnabled(false);
        const QImage disabled = Picture(button);

        EXPECT_EQ(up.size(), size);
        EXPECT_NE(up, pressed);
        EXPECT_NE(up, focused);
        EXPECT_NE(pressed, focused);
        EXPECT_NE(up, disabled);
        // The raised bevel is light at the top left; pressed, it is shadowed there.
        EXPECT_EQ(up.pixelColor(1, 1), QColor(255, 255, 255));
        EXPECT_EQ(pressed.pixelColor(1, 1), QColor(128, 128, 128));
    }
}

TEST(PictureButton, EachIconDrawsItsOwnPicture)
{
    QWidget parent;
    std::vector<QImage> pictures;
    for (int id : kBarButtonOrder) {
        auto* button = new PictureButton(id, QStringLiteral("Same"), &parent);
        button->setGeometry(0, 0, 64, 30);
        pictures.push_back(Picture(*button));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            const bool shared = kBarButtonOrder[i] == 503 && kBarButtonOrder[j] == 504;
            EXPECT_EQ(pictures[i] == pictures[j], shared) << kBarButtonOrder[i] << " " << kBarButtonOrder[j];
        }
    }
}

} // namespace
} // namespace iw
