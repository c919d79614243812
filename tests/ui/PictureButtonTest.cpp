// The picture buttons draw their own pictures: distinct looks when up, pressed and focused.

#include "shell/ui/PictureButton.h"

#include "shell/MainWindowLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <vector>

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

// The bar buttons' label font is the largest bold size, from 11 pixels down to 7, in which the
// widest label, "Results", fits the 37 pixels beside the icon; else 6 pixels. It is found from
// an estimate, not by trying every size: the estimate must not change the size found, whatever
// the base font's family and size.
TEST(PictureButton, BarLabelFontIsTheLargestBoldSizeInWhichResultsFits)
{
    const auto tried = [](const QFont& base) {
        for (int size = 11; size > 6; --size) {
            QFont font = base;
            font.setBold(true);
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(QStringLiteral("Results")) <= 37) {
                return size;
            }
        }
        return 6;
    };
    const QFont app = QApplication::font();
    std::vector<QFont> bases { app };
    for (const int pixels : { 5, 8, 10, 13, 16, 24, 40 }) {
        QFont font = app;
        font.setPixelSize(pixels);
        bases.push_back(font);
    }
    for (const char* family : { "DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans Condensed" }) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(12);
        bases.push_back(font);
    }
    QFont bold = app;
    bold.setBold(true);
    bases.push_back(bold);
    for (const QFont& base : bases) {
        SCOPED_TRACE(base.toString().toStdString());
        const QFont found = BarLabelFont(base);
        EXPECT_TRUE(found.bold());
        EXPECT_EQ(found.family(), base.family());
        EXPECT_EQ(found.pixelSize(), tried(base));
    }
}

// A bar button keeps its label font between paints, but finds it anew when its font changes.
TEST(PictureButton, ABarButtonsLabelFollowsItsFont)
{
    QWidget parent;
    PictureButton button(501, QStringLiteral("Next"), &parent);
    button.setGeometry(0, 0, 64, 30);
    const QImage before = Picture(button);
    button.setFont(QFont(QStringLiteral("DejaVu Serif")));
    const QImage after = Picture(button);
    EXPECT_NE(before, after);
    button.setFont(QFont());
    EXPECT_EQ(Picture(button), before);
}

// Buttons that share their label fonts draw as buttons of their own do, each in the font its own
// base font gives, also when the shared fonts were last asked for another base.
TEST(PictureButton, SharedLabelFontsDrawAsEachButtonsOwn)
{
    QWidget parent;
    const QFont serif(QStringLiteral("DejaVu Serif"));
    const auto made = [&parent](int id, const QString& label, const QFont* font) {
        auto* button = new PictureButton(id, label, &parent);
        button->setGeometry(0, 0, 64, 30);
        if (font != nullptr) {
            button->setFont(*font);
        }
        return button;
    };
    PictureButton* ownNext = made(501, QStringLiteral("Next"), nullptr);
    PictureButton* ownResults = made(512, QStringLiteral("Results"), nullptr);
    PictureButton* ownSerif = made(502, QStringLiteral("Last"), &serif);
    const auto shared = std::make_shared<BarLabelFonts>();
    PictureButton* next = made(501, QStringLiteral("Next"), nullptr);
    PictureButton* results = made(512, QStringLiteral("Results"), nullptr);
    PictureButton* last = made(502, QStringLiteral("Last"), &serif);
    for (PictureButton* button : { next, results, last }) {
        button->shareLabelFonts(shared);
    }
    EXPECT_EQ(Picture(*next), Picture(*ownNext));
    EXPECT_EQ(Picture(*results), Picture(*ownResults));
    EXPECT_EQ(Picture(*last), Picture(*ownSerif));
    EXPECT_EQ(Picture(*next), Picture(*ownNext)); // after the serif base was asked for
    EXPECT_NE(Picture(*last), Picture(*made(502, QStringLiteral("Last"), nullptr)));

    BarLabelFonts fonts;
    EXPECT_EQ(fonts.fontFor(serif), BarLabelFont(serif));
    EXPECT_EQ(fonts.fontFor(QFont()), BarLabelFont(QFont()));
}

} // namespace
} // namespace iw
