// The real main window with the button bar and the lists where Setup System puts them: the
// controls move at once, the message view (header strip, colour view with its scroll bar, edit
// view) takes the rest, nothing overlaps, and the defaults look as they always did.

#include "shell/ui/MainWindow.h"

#include "program/CommandIds.h"
#include "program/Program.h"
#include "reader/ColorView.h"
#include "reader/MessageView.h"
#include "shell/SetupSystem.h"
#include "shell/ui/DropDownList.h"
#include "shell/ui/MessageEdit.h"
#include "startup/CommandTable.h"
#include "support/FakePorts.h"
#include "support/LayoutCases.h"
#include "support/QwkFixtures.h"
#include "support/RecordingProgramRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"
#include "ui/PaintedText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace iw {
namespace {

using test::EveryChoice;
using test::NameOf;
using test::NumberedBody;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kStripBlue(0, 0, 128);
const QColor kBackground(64, 128, 64);

QRect ToQRect(const ControlRect& r)
{
    return { r.x, r.y, std::max(0, r.width), std::max(0, r.height) };
}

/// A main window over in-memory ports at a client of 712 x 474 (the default window on an
/// 800 x 600 screen), showing a message too long for the colour view, so its scroll bar shows.
struct Placing {
    explicit Placing(LayoutChoices first = {})
    {
        program.settings.StartupDir = dir.path().string();
        program.options.ButtonBar = first.bar;
        program.options.Lists = first.lists;
        program.run.MessageCount = 1;
        window->setProgram(program);
        window->show();
        window->moveTo({ 10, 20, 712 + 8, 474 + 46 });
        QApplication::processEvents();
        RenderBody(program, NumberedBody(200));
        PaintMessageArea(program);
        QApplication::processEvents();
    }
    ~Placing() { window.reset(); }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

    /// Sets the places as the Setup System's OK does, and redraws as its command does after.
    void choose(LayoutChoices choices)
    {
        program.options.ButtonBar = choices.bar;
        program.options.Lists = choices.lists;
        window->redraw();
        QApplication::processEvents();
    }
    QSize client() const { return window->clientArea().size(); }
    QImage image() const { return window->clientArea().grab().toImage(); }

    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingSoundDevice sound;
    test::FixedClock clock;
    test::RecordingDialogs dialogs;
    test::RecordingProgramRunner runner;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(MainCommandTable());
    Program program { Ports { prompter, sound, clock, *window, window->messageArea(), dialogs, runner } };
};

/// The widgets stand exactly where the layout puts them for the window's client size, shown
/// or hidden as it says.
void ExpectPlaced(const Placing& p, LayoutChoices choices)
{
    const QSize size = p.client();
    for (const ControlPlacement& placement : LayOutMainWindow(size.width(), size.height(), choices)) {
        SCOPED_TRACE(placement.id);
        const QWidget* widget = p.window->control(placement.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), ToQRect(placement.rect));
        if (placement.id != control::MessageArea) {
            EXPECT_EQ(widget->isVisible(), placement.shown);
        }
    }
}

/// Nothing seen overlaps: no two shown controls, nor the colour view's scroll bar and any
/// control; each lies in the client area. What the window always had stays: the first bar
/// button's top line one row above the client, the small buttons "A" and "O" sharing one
/// column, and the edit view's last row under lists below it (which cover it).
void ExpectNoOverlap(const Placing& p)
{
    std::vector<std::pair<std::string, QRect>> seen;
    for (const ControlDescription& described : MainWindowControls()) {
        const QWidget* widget = p.window->control(described.id);
        if (widget->isVisible()) {
            seen.emplace_back(std::to_string(described.id), widget->geometry());
        }
    }
    if (p.window->viewScrollBar().isVisible()) {
        seen.emplace_back("scroll bar", p.window->viewScrollBar().geometry());
    }
    const QRect client(QPoint(0, 0), p.client());
    for (size_t i = 0; i < seen.size(); ++i) {
        QRect r = seen[i].second;
        if (seen[i].first == "501" && r.top() == -1) {
            r.setTop(0);
        }
        EXPECT_TRUE(client.contains(r)) << seen[i].first;
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const QRect both = seen[i].second.intersected(seen[j].second);
            const bool list = seen[j].first == "539" || seen[j].first == "532" || seen[j].first == "534";
            if (seen[i].first == "581" && seen[j].first == "582") {
                EXPECT_EQ(both.width(), 1);
            } else if (seen[i].first == "601" && list && !both.isEmpty()) {
                EXPECT_EQ(both.height(), 1) << seen[j].first;
                EXPECT_EQ(both.top(), seen[j].second.top()) << seen[j].first;
            } else {
                EXPECT_TRUE(both.isEmpty()) << seen[i].first << " and " << seen[j].first;
            }
        }
    }
}

TEST(MainWindowPlaces, TheDefaultsLookAsTheWindowAlwaysDid)
{
    Placing p;
    ASSERT_EQ(p.client(), QSize(712, 474));
    ExpectPlaced(p, {});
    EXPECT_EQ(p.window->control(601)->geometry(), QRect(0, 67, 648, 384));
    EXPECT_EQ(p.window->control(501)->geometry(), QRect(648, -1, 64, 30));
    EXPECT_EQ(p.window->control(539)->geometry(), QRect(0, 450, 175, 24));
    const QImage image = p.image();
    ASSERT_TRUE(p.window->viewScrollBar().isVisible());
    EXPECT_EQ(p.window->viewScrollBar().geometry(), QRect(712 - 86, 68, 20, 474 - 93));
    EXPECT_TRUE(test::ShowsText(image, 6, 71, "Line 1", kWhite, kBlack));
    const std::string position = "Line 1 of 200";
    EXPECT_TRUE(test::ShowsText(image, 712 - 65 - 8 - 8 * static_cast<int>(position.size()), kPositionTextTop,
                                position, kWhite, kStripBlue));
    EXPECT_EQ(image.pixelColor(647, 30), kBackground); // the column between the strip and the bar
}

TEST(MainWindowPlaces, EveryChoiceMovesTheControlsAtOnceAndTheViewTakesTheRest)
{
    Placing p;
    const QImage before = p.image();
    for (LayoutChoices choices : EveryChoice()) {
        SCOPED_TRACE(NameOf(choices));
        p.choose(choices);
        ExpectPlaced(p, choices);
        ExpectNoOverlap(p);

        // The header strip and the colour view are drawn from the view's corner, the scroll
        // bar at the view's right edge.
        const ControlRect view = DivideClientArea(712, 474, choices).view;
        const QImage image = p.image();
        EXPECT_EQ(image.pixelColor(view.x + 1, view.y + 1), kStripBlue);
        EXPECT_TRUE(test::ShowsText(image, view.x + 6, view.y + 71, "Line 1", kWhite, kBlack));
        const std::string position = "Line 1 of 200";
        EXPECT_TRUE(test::ShowsText(image,
                                    view.x + view.width - 8 - 1 - 8 * static_cast<int>(position.size()),
                                    view.y + kPositionTextTop, position, kWhite, kStripBlue));
        const QScrollBar& bar = p.window->viewScrollBar();
        ASSERT_TRUE(bar.isVisible());
        EXPECT_EQ(bar.geometry(), ToQRect(ViewScrollBarRect(view)));
        EXPECT_TRUE(ToQRect(view).contains(bar.geometry()));
        // As many rows as the view's height holds: the last one above the view's bottom.
        EXPECT_EQ(bar.pageStep(), (view.height - 69) / 12);
    }
    p.choose({});
    ExpectPlaced(p, {});
    EXPECT_EQ(p.image(), before);
}

TEST(MainWindowPlaces, TheEditViewFillsTheViewBelowTheStrip)
{
    Placing p;
    ChooseEditView(p.program);
    for (LayoutChoices choices : EveryChoice()) {
        SCOPED_TRACE(NameOf(choices));
        p.choose(choices);
        ASSERT_TRUE(p.window->messageEdit().isVisible());
        EXPECT_FALSE(p.window->viewScrollBar().isVisible());
        ExpectPlaced(p, choices);
        ExpectNoOverlap(p);
    }
}

TEST(MainWindowPlaces, SetupSystemMovesThemAndResizingKeepsThem)
{
    Placing p;
    p.dialogs.onDialog<SetupSystemModel>(DialogKind::setup_system, [](SetupSystemModel& model) {
        model.controls().buttonBar = BarPlace::left;
        model.controls().lists = ListsPlace::top;
        model.ok();
    });
    p.window->runCommand(MainWindow::Source::menu, command::SetupSystem);
    QApplication::processEvents();
    const LayoutChoices chosen { BarPlace::left, ListsPlace::top };
    EXPECT_EQ(LayoutChoicesOf(p.program.options), chosen);
    ExpectPlaced(p, chosen);
    EXPECT_EQ(p.window->control(501)->geometry(), QRect(0, 24, 64, 30));
    EXPECT_EQ(p.window->control(539)->geometry(), QRect(0, 0, 175, 24));

    for (const QSize size : { QSize(900, 640), QSize(640, 480), QSize(1100, 500) }) {
        SCOPED_TRACE(size.width());
        p.window->moveTo({ 10, 20, size.width() + 8, size.height() + 46 });
        QApplication::processEvents();
        ASSERT_EQ(p.client(), size);
        ExpectPlaced(p, chosen);
        ExpectNoOverlap(p);
    }
}

TEST(MainWindowPlaces, PlacesReadAtSetUpStandBeforeTheWindowIsFirstSeen)
{
    // The options are read after the window is bound and before it is shown; its first
    // layout already has them.
    const LayoutChoices chosen { BarPlace::hidden, ListsPlace::top };
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingSoundDevice sound;
    test::FixedClock clock;
    test::RecordingDialogs dialogs;
    test::RecordingProgramRunner runner;
    MainWindow window(MainCommandTable());
    Program program { Ports { prompter, sound, clock, window, window.messageArea(), dialogs, runner } };
    program.settings.StartupDir = dir.path().string();
    window.setProgram(program);
    window.moveTo({ 10, 20, 712 + 8, 474 + 46 });
    program.options.ButtonBar = chosen.bar;
    program.options.Lists = chosen.lists;
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.clientArea().size(), QSize(712, 474));
    for (const ControlPlacement& placement : LayOutMainWindow(712, 474, chosen)) {
        EXPECT_EQ(window.control(placement.id)->geometry(), ToQRect(placement.rect)) << placement.id;
    }
    EXPECT_FALSE(window.control(501)->isVisible());
    EXPECT_TRUE(window.control(534)->isVisible());
    window.releaseProgram();
}

TEST(MainWindowPlaces, APressOnTheHeaderStripIsFoundWhereTheStripStands)
{
    Placing p({ BarPlace::left, ListsPlace::top });
    ASSERT_TRUE(p.program.run.ColorView);
    // 24 below the client's top is the strip's first row; 24 + 65 its last.
    QTest::mouseClick(&p.window->clientArea(), Qt::LeftButton, {}, QPoint(64 + 10, 24 + 60));
    EXPECT_FALSE(p.program.run.ColorView);
    QTest::mouseClick(&p.window->clientArea(), Qt::RightButton, {}, QPoint(64 + 10, 24 + 66));
    EXPECT_FALSE(p.program.run.ColorView); // below the strip
    QTest::mouseClick(&p.window->clientArea(), Qt::RightButton, {}, QPoint(64 + 10, 24 + 2));
    EXPECT_TRUE(p.program.run.ColorView);
}

TEST(MainWindowPlaces, AHiddenListStillOpensFromTheMenuOverTheMessageView)
{
    Placing p({ BarPlace::left, ListsPlace::hidden });
    p.program.lists.ConferenceList.assign({ "Main Board", "Programming" });
    auto* list = qobject_cast<DropDownList*>(p.window->control(control::ConferenceList));
    ASSERT_FALSE(list->isVisible());
    p.window->runCommand(MainWindow::Source::menu, command::ConferenceListBox);
    ASSERT_TRUE(list->view()->isVisible());
    // It drops down from the top of the view, beside the bar, as wide as a list.
    const QPoint origin = p.window->clientArea().mapToGlobal(QPoint(0, 0));
    const QRect popup = list->view()->window()->geometry().translated(-origin);
    EXPECT_GE(popup.left(), 64 + 175);
    EXPECT_GE(popup.top(), 0);
    EXPECT_LE(popup.top(), 24);
    EXPECT_EQ(popup.width(), 175);
    list->hidePopup();
}

} // namespace
} // namespace iw
