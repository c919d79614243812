// The colour view in the real main window: it scrolls by keys, wheel and scroll bar, shows its
// position, zooms in whole steps, wraps in both views, and draws UTF-8 characters.

#include "shell/ui/MainWindow.h"

#include "program/CommandIds.h"
#include "program/Program.h"
#include "reader/ColorView.h"
#include "reader/MessageView.h"
#include "reader/ui/CellFont.h"
#include "shell/ui/MessageEdit.h"
#include "startup/CommandTable.h"
#include "support/FakePorts.h"
#include "support/QwkFixtures.h"
#include "support/RecordingProgramRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"
#include "ui/PaintedText.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace iw {
namespace {

using test::NumberedBody;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 128);

// A main window with a program behind it, wired as ports of each other: the program writes to the
// window and its message area, and the window gets the program through setProgram. The window is
// declared before the program because the ports refer to it. Copying is ruled out, as a copy's
// ports would still refer to the first one's members.
struct Viewing {
    Viewing()
    {
        // The view settings are written to this folder, so it is set to the temporary one before
        // the window gets the program.
        program.settings.StartupDir = dir.path().string();
        program.run.MessageCount = 1;
        window->setProgram(program);
        window->show();
        // The 8 and 46 added are for the window's frame and leave the client area of 640 by 480
        // that the positions below count on.
        window->moveTo({ 10, 20, 640 + 8, 480 + 46 });
        QApplication::processEvents();
    }
    // Members go in reverse order of declaration, which would destroy the program while the window
    // still holds it. The window is therefore released first.
    ~Viewing() { window.reset(); }
    Viewing(const Viewing&) = delete;
    Viewing& operator=(const Viewing&) = delete;

    // The body is rendered into the program before the message area is painted from it. The events
    // are then run so that the window is up to date when a test looks at it.
    void show(std::string_view body)
    {
        RenderBody(program, body);
        PaintMessageArea(program);
        QApplication::processEvents();
    }
    // Grabbing makes the client area paint itself, so tests also call this just to have a painting
    // done before they look at the scroll bar.
    QImage client() const { return window->clientArea().grab().toImage(); }
    // The menu's actions are found by object name, "menu" and the command's number. The result is
    // null when there is no such action.
    QAction* action(int command) const
    {
        return window->findChild<QAction*>(QStringLiteral("menu%1").arg(command));
    }
    // The delta is in eighths of a degree: 120 is one notch, and a negative value turns the wheel
    // towards the user. The event is sent, not posted, so it is handled before the call returns
    // and may live on the stack.
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const QPointF at(100, 200);
        QWheelEvent event(at, window->clientArea().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&window->clientArea(), &event);
        QApplication::processEvents();
    }

    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingSoundDevice sound;
    test::FixedClock clock;
    test::RecordingDialogs dialogs;
    test::RecordingProgramRunner runner;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(MainCommandTable());
    Program program { Ports { prompter, sound, clock, *window, window->messageArea(), dialogs, runner } };
};

TEST(ColorViewScroll, AMessageThatFitsHasNoScrollBar)
{
    Viewing v;
    v.show(NumberedBody(20));
    v.client(); // painted once
    EXPECT_FALSE(v.window->viewScrollBar().isVisible());
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 71, "Line 1", kWhite, kBlack));
}

TEST(ColorViewScroll, KeysWheelAndScrollBarMoveTheViewAndItsPositionIsShown)
{
    Viewing v;
    v.show(NumberedBody(10000));
    QImage image = v.client();
    QScrollBar& bar = v.window->viewScrollBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.maximum(), 10000 - 32);
    EXPECT_EQ(bar.pageStep(), 32);
    // The position, right-aligned on the header strip.
    const std::string position = "Line 1 of 10000";
    // The text ends 8 pixels before the strip's right edge at 640 - 65 = 575. Its 15 characters
    // take 120 pixels, so it starts at 447.
    EXPECT_TRUE(test::ShowsText(image, 640 - 65 - 8 - 8 * static_cast<int>(position.size()), kPositionTextTop,
                                position, kWhite, kBlue));

    // A page moves 31 lines, one less than fit, so the last line of the old page becomes the first
    // of the new one.
    QTest::keyClick(&v.window->clientArea(), Qt::Key_PageDown);
    EXPECT_EQ(v.program.run.ViewTop, 31);
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 71, "Line 32", kWhite, kBlack));
    EXPECT_EQ(bar.value(), 31);
    QTest::keyClick(&v.window->clientArea(), Qt::Key_Down);
    EXPECT_EQ(v.program.run.ViewTop, 32);
    QTest::keyClick(&v.window->clientArea(), Qt::Key_Up);
    QTest::keyClick(&v.window->clientArea(), Qt::Key_Up);
    EXPECT_EQ(v.program.run.ViewTop, 30);

    v.wheel(-120); // one turn towards the user: three lines down
    EXPECT_EQ(v.program.run.ViewTop, 33);
    // Fine wheels send parts of a notch. The parts are added up, and the second 60 completes the
    // 120 that moves three lines.
    v.wheel(60); // half a turn does nothing yet
    EXPECT_EQ(v.program.run.ViewTop, 33);
    v.wheel(60);
    EXPECT_EQ(v.program.run.ViewTop, 30);

    QTest::keyClick(&v.window->clientArea(), Qt::Key_End);
    EXPECT_EQ(v.program.run.ViewTop, 10000 - 32);
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 71 + 12 * 31, "Line 10000", kWhite, kBlack));
    QTest::keyClick(&v.window->clientArea(), Qt::Key_Home);
    EXPECT_EQ(v.program.run.ViewTop, 0);

    bar.setValue(500); // the user drags the bar
    EXPECT_EQ(v.program.run.ViewTop, 500);
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 71, "Line 501", kWhite, kBlack));

    // The edit view scrolls by itself: the keys are not the colour view's there.
    ChooseEditView(v.program);
    QApplication::processEvents();
    // The false tells the caller that the step was not taken here.
    EXPECT_FALSE(v.window->scrollView(ScrollStep::line_down, 1));
    v.client();
    EXPECT_FALSE(bar.isVisible());
}

TEST(ColorViewScroll, ZoomDrawsLargerCellsAndIsKept)
{
    Viewing v;
    v.show(NumberedBody(5));
    QAction* in = v.action(command::ZoomIn);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    EXPECT_TRUE(v.action(command::ZoomOut)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    EXPECT_TRUE(v.action(command::NormalSize)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_0)));
    in->trigger();
    EXPECT_EQ(v.program.view.Zoom, 2);
    EXPECT_TRUE(std::filesystem::exists(v.dir.path() / "iwview.ini"));

    // "L" of "Line 2" at twice the size: its cell is 16 by 24 from (6, 71 + 24).
    CellFont font;
    const QImage glyph = font.render('L', 0, kWhite, 2, 1.0);
    ASSERT_EQ(glyph.size(), QSize(16, 24));
    const QImage image = v.client();
    int ink = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor want = glyph.pixelColor(x, y).alpha() == 0 ? kBlack : kWhite;
            const QColor got = image.pixelColor(6 + x, 71 + 24 + y);
            ink += glyph.pixelColor(x, y).alpha() == 255 ? 1 : 0;
            // Pixels that are partly covered blend the ink with the background, so only the empty
            // and the fully inked ones have an exact colour to compare.
            if (glyph.pixelColor(x, y).alpha() == 0 || glyph.pixelColor(x, y).alpha() == 255) {
                EXPECT_EQ(got, want) << x << "," << y;
            }
        }
    }
    // A blank glyph would pass the comparison above with nothing drawn, so there must be real ink.
    EXPECT_GT(ink, 20);

    v.wheel(120, Qt::ControlModifier); // Ctrl and the wheel zoom too
    EXPECT_EQ(v.program.view.Zoom, 3);
    v.wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(v.program.view.Zoom, 2);
    EXPECT_EQ(v.program.run.ViewTop, 0);

    v.action(command::NormalSize)->trigger();
    EXPECT_EQ(v.program.view.Zoom, 1);
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 83, "Line 2", kWhite, kBlack));
}

// From column 6 to the edge at 575 there is room for 71 cells. The word "through" would end at
// column 72, so with wrapping on it starts the second row.
TEST(ColorViewScroll, BothViewsWrapUnlessTurnedOff)
{
    Viewing v;
    const std::string words =
        "The quick brown fox jumps over the lazy dog and keeps on running through the field.";
    // In a QWK body the byte 0xE3 ends a line.
    v.show(words + "\xE3");
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 83, "through the field.", kWhite, kBlack));
    EXPECT_EQ(v.window->messageEdit().lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QAction* wrap = v.action(command::WrapLines);
    ASSERT_NE(wrap, nullptr);
    EXPECT_TRUE(wrap->isCheckable());
    EXPECT_TRUE(wrap->isChecked());
    wrap->trigger();
    EXPECT_FALSE(v.program.view.WrapLines);
    EXPECT_FALSE(wrap->isChecked());
    // The one setting drives both views, so the edit control changes even though the colour view
    // is the one showing.
    EXPECT_EQ(v.window->messageEdit().lineWrapMode(), QPlainTextEdit::NoWrap);
    // Without wrapping the row just runs on to the edge: its first 71 characters end in "throug".
    EXPECT_TRUE(test::ShowsText(v.client(), 6, 71, words.substr(0, 71), kWhite, kBlack));
}

TEST(ColorViewScroll, Utf8CharactersAreDrawnFromAFontThatHasThem)
{
    Viewing v;
    // Set before the body is rendered, so that its bytes are read as UTF-8 and not as code page
    // 437.
    v.program.extras.Utf8 = true;
    v.show("\xE2\x82\xAC \xCE\xA9 \xE2\x94\x80\n      ");
    const QImage image = v.client();
    CellFont font;
    // The characters stand in columns 0 and 2, with a blank between them; the line-drawing one
    // follows in column 4.
    for (const auto& [column, ch] : { std::pair { 0, U'€' }, std::pair { 2, U'Ω' } }) {
        const QImage glyph = font.render('?', ch, kWhite, 1, 1.0);
        int ink = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                ink += glyph.pixelColor(x, y).alpha() > 0 ? 1 : 0;
                if (glyph.pixelColor(x, y).alpha() == 255) {
                    EXPECT_EQ(image.pixelColor(6 + 8 * column + x, 71 + y), kWhite);
                }
            }
        }
        EXPECT_GT(ink, 8) << static_cast<int>(ch);
        // The byte given beside the character is a question mark, so a glyph equal to the plain
        // question mark would mean the character was not found in a font.
        EXPECT_NE(glyph, font.render('?', kWhite)) << static_cast<int>(ch);
    }
    // The line-drawing character keeps the code page 437 glyph drawn in code.
    EXPECT_TRUE(test::ShowsText(image, 6 + 8 * 4, 71, "\xC4", kWhite, kBlack));
    // The edit view shows the characters themselves.
    EXPECT_EQ(v.window->messageEdit().toPlainText(),
              QString::fromUtf8("\xE2\x82\xAC \xCE\xA9 \xE2\x94\x80\n"));
}

// The character takes two columns, 6 to 21, so the x after it must start at 22 and not at 14.
TEST(ColorViewScroll, AWideCharacterIsDrawnAcrossTwoCells)
{
    Viewing v;
    v.program.extras.Utf8 = true;
    v.show("\xE6\x97\xA5x\n");
    const QImage image = v.client();
    CellFont font;
    const QImage glyph = font.render('?', U'\u65E5', kWhite, 1, 1.0, 2);
    ASSERT_EQ(glyph.size(), QSize(16, 12));
    int right = 0; // ink in the second cell: the character is not squeezed into the first
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            right += x >= 8 && glyph.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            if (glyph.pixelColor(x, y).alpha() == 255) {
                EXPECT_EQ(image.pixelColor(6 + x, 71 + y), kWhite) << x << "," << y;
            }
        }
    }
    EXPECT_GT(right, 3);
    EXPECT_TRUE(test::ShowsText(image, 6 + 16, 71, "x", kWhite, kBlack));
}

// The pixel size is the cell times the zoom times the screen's ratio: 8 * 2 * 2 = 32 by 12 * 2 * 2
// = 48. The full block must ink every one of these pixels, or lines of blocks would show gaps.
TEST(ColorViewScroll, GlyphsAreMadeAtTheScreensResolution)
{
    CellFont font;
    const QImage block = font.render(0xDB, 0, kWhite, 2, 2.0);
    EXPECT_EQ(block.size(), QSize(32, 48));
    EXPECT_EQ(block.devicePixelRatio(), 2.0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(block.pixelColor(x, y), kWhite) << x << "," << y;
        }
    }
    // A letter is drawn at the finer grid, not enlarged from the 8 by 12 one.
    const QImage fine = font.render('a', 0, kWhite, 1, 2.0);
    const QImage coarse = font.render('a', 0, kWhite, 1, 1.0).scaled(16, 24);
    // Both images are brought to one format first, so that a difference in format alone cannot
    // make them unequal.
    EXPECT_NE(fine.convertToFormat(QImage::Format_ARGB32), coarse.convertToFormat(QImage::Format_ARGB32));
}

} // namespace
} // namespace iw
