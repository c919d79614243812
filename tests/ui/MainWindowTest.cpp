// The main window: its controls, layout, window fields, title clock, menu and commands.

#include "shell/ui/MainWindow.h"

#include "platform/FatalFileError.h"
#include "program/CurrentHeader.h"
#include "program/Program.h"
#include "shell/MainMenu.h"
#include "shell/ui/DropDownList.h"
#include "shell/ui/MessageEdit.h"
#include "shell/ui/PictureButton.h"
#include "shell/ui/ProgramPicture.h"
#include "startup/CommandTable.h"
#include "startup/ReplyPacket.h"
#include "support/FakePorts.h"
#include "support/RecordingProgramRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"
#include "writer/Forward.h"
#include "writer/ReplyEditor.h"
#include "writer/SpellCheck.h"
#include "writer/Taglines.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace iw {
namespace {

using test::Question;

QRect ToQRect(const ControlRect& r)
{
    // Negative sizes become 0, so a computed width of -30, say, is compared with a widget of width
    // 0.
    return { r.x, r.y, std::max(0, r.width), std::max(0, r.height) };
}

/// Dialogs whose about box fails as a broken file would.
class FailingDialogs final : public Dialogs {
public:
    void run(Program&, DialogModel& model) override
    {
        // Only the about box throws; the sounds dialog is counted, so a test can tell whether a
        // command still runs after the error.
        if (model.kind() == DialogKind::about) {
            throw FatalFileError("read about.bmp", "about.bmp", 5);
        }
        if (model.kind() == DialogKind::setup_sounds) {
            ++sounds;
        }
    }
    int sounds = 0;
};

/// A main window bound to a program over in-memory ports (the window itself is the window
/// port and its message area the message area port).
template <typename DialogsT = test::RecordingDialogs>
struct Fixture {
    /// `fillMenus`: every menu's items are made at once, for the tests that use them unopened.
    explicit Fixture(bool fillMenus = true)
    {
        // Set before the window is bound, so that the program's files, such as the sounds a test
        // writes, are looked for in the temporary directory.
        program.settings.StartupDir = dir.path().string();
        window->setProgram(program);
        if (fillMenus) {
            window->fillAllMenus();
        }
        // The two hooks are counted apart: closings for the ordinary exit steps, fatals for an end
        // by a fatal error.
        window->onClosing = [this] { ++closings; };
        window->onFatal = [this] { ++fatals; };
    }
    // Members are destroyed in reverse order, which would take the program away while the window
    // is still bound to it. Resetting the window here makes it go first.
    ~Fixture() { window.reset(); }
    // The hooks hold this fixture's address and the ports refer to its members, so a copy would
    // point into the original.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void showAtClient(int width, int height)
    {
        window->show();
        // moveTo takes the outer size, which is 8 wider and 46 higher than the client: a client of
        // 640 x 480 needs 648 x 526. The events are processed afterwards so that the resize and
        // its layout are done when this returns.
        window->moveTo({ 10, 20, width + 8, height + 46 });
        QApplication::processEvents();
    }
    QAction* action(int command) const
    {
        // Menu items carry the object name "menu" and their command number. The result is null
        // while the item's menu has not been filled.
        return window->findChild<QAction*>(QStringLiteral("menu%1").arg(command));
    }
    // Puts a sound file where the program looks for it; the tests then compare the names that the
    // recording device was given.
    void sound(const char* name) const { test::WriteFile(dir.path() / name, "RIFF"); }

    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingSoundDevice sound_;
    test::FixedClock clock;
    DialogsT dialogs;
    test::RecordingProgramRunner runner;
    // Declared before the program, whose ports take the window and its message area by reference.
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(MainCommandTable());
    Program program { Ports { prompter, sound_, clock, *window, window->messageArea(), dialogs, runner } };
    int closings = 0;
    int fatals = 0;
};

TEST(MainWindow, ControlsStandAtTheirMadeAtPlacesAfterConstruction)
{
    MainWindow window(MainCommandTable());
    EXPECT_EQ(window.objectName(), "Inkwagon");
    EXPECT_EQ(window.windowTitle(), "Inkwagon");
    for (const ControlDescription& made : MainWindowControls()) {
        SCOPED_TRACE(made.id);
        // Looked up by object name as well as through control(), so that both ways must lead to
        // the same widget.
        QWidget* control = window.findChild<QWidget*>(QString::number(made.id));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control, window.control(made.id));
        EXPECT_EQ(control->parentWidget(), &window.clientArea());
        EXPECT_EQ(control->geometry(), ToQRect(made.madeAt));
        switch (made.kind) {
        case ControlKind::message_area:
            EXPECT_NE(qobject_cast<MessageEdit*>(control), nullptr);
            break;
        case ControlKind::bar_button:
        case ControlKind::small_button:
            // The button is dereferenced on the next line, hence an assertion that stops the test,
            // unlike the checks for the other kinds.
            ASSERT_NE(qobject_cast<PictureButton*>(control), nullptr);
            EXPECT_EQ(qobject_cast<PictureButton*>(control)->text().toStdString(), made.label);
            break;
        case ControlKind::drop_down_list:
            EXPECT_NE(qobject_cast<DropDownList*>(control), nullptr);
            break;
        }
    }
    auto* edit = qobject_cast<MessageEdit*>(window.control(601));
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(QFontInfo(edit->font()).fixedPitch());
    // QFontInfo describes the font that was really matched, so this fails if the system puts
    // another family in the place of the requested one.
    EXPECT_EQ(QFontInfo(edit->font()).family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(MainWindow, ClientAreaPaintsItsBackgroundAndLeavesTheHeaderStripToTheHook)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    f.window->paintClient = nullptr; // without the message view's painter
    const QImage plain = f.window->clientArea().grab().toImage();
    EXPECT_EQ(plain.pixelColor(5, 5), QColor(64, 128, 64));
    EXPECT_EQ(plain.pixelColor(300, 60), QColor(64, 128, 64));

    // A strip of the usual size: 576 is the client's 640 less the 64 of the button bar, and 67 is
    // the height above the message view.
    f.window->paintClient = [](QPainter& painter) { painter.fillRect(0, 0, 576, 67, QColor(0, 0, 128)); };
    const QImage painted = f.window->clientArea().grab().toImage();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(0, 0, 128));
    EXPECT_EQ(painted.pixelColor(600, 420), QColor(64, 128, 64)); // below the small buttons

    std::vector<std::pair<Qt::MouseButton, QPoint>> presses;
    // Replaces the window's own handling of presses, so the list holds just those that reach the
    // client area itself.
    f.window->onClientPress = [&presses](Qt::MouseButton button, QPoint at) {
        presses.emplace_back(button, at);
    };
    QTest::mouseClick(&f.window->clientArea(), Qt::RightButton, {}, QPoint(10, 20));
    QTest::mouseClick(f.window->messageEdit().viewport(), Qt::LeftButton); // the edit takes its own
    QTest::mouseClick(f.window->control(501), Qt::LeftButton);
    // Three clicks are sent but one arrives: the edit and the button are child widgets and keep
    // theirs.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].first, Qt::RightButton);
    EXPECT_EQ(presses[0].second, QPoint(10, 20));
}

TEST(MainWindow, ClientOf640By480LaysOutEveryControlAndSetsTheWindowFields)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    ASSERT_EQ(f.window->clientArea().size(), QSize(640, 480));
    for (const ControlPlacement& p : LayOutMainWindow(640, 480)) {
        EXPECT_EQ(f.window->control(p.id)->geometry(), ToQRect(p.rect)) << p.id;
    }
    // The stored size is that of the whole window: 640 + 8 and 480 + 46.
    EXPECT_EQ(f.program.settings.Window.width, 648);
    EXPECT_EQ(f.program.settings.Window.height, 526);
}

TEST(MainWindow, NarrowClientLeavesTheMessageListWithoutWidth)
{
    Fixture<> f;
    f.showAtClient(320, 300);
    ASSERT_EQ(f.window->clientArea().width(), 320);
    // The other lists use up the 320 pixels, so the message list must end at 0 and not at a
    // negative width.
    EXPECT_EQ(f.window->control(534)->width(), 0);
    // The width is 320 less the 64 of the button bar. The height is 300 less the 67 of the strip
    // and 23 for the lists: these are 24 high and cover the view's last row.
    EXPECT_EQ(f.window->control(601)->geometry(), QRect(0, 67, 256, 210));
    EXPECT_EQ(f.program.settings.Window.width, 328);
}

TEST(MainWindow, ASizeReportOfTheLastSizeChangesNothing)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    QWidget* next = f.window->control(501);
    // The button and the stored width are put to values that no layout gives. If they survive the
    // event, no layout has run.
    next->move(5, 5);
    f.program.settings.Window.width = 1;
    QResizeEvent same(QSize(640, 480), QSize(640, 480));
    QApplication::sendEvent(&f.window->clientArea(), &same);
    EXPECT_EQ(next->pos(), QPoint(5, 5));
    EXPECT_EQ(f.program.settings.Window.width, 1);

    // The size in the event counts, not that of the widget, which is still 640 x 480: 600 - 64
    // puts the button at 536, and 600 + 8 is stored.
    QResizeEvent other(QSize(600, 480), QSize(640, 480));
    QApplication::sendEvent(&f.window->clientArea(), &other);
    EXPECT_EQ(next->pos(), QPoint(536, -1));
    EXPECT_EQ(f.program.settings.Window.width, 608);
}

TEST(MainWindow, NoLayoutWhileMinimised)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    f.window->setWindowState(Qt::WindowMinimized);
    // Read after minimising, so that the check concerns the resize event alone.
    const int width = f.program.settings.Window.width;
    QResizeEvent smaller(QSize(500, 400), QSize(640, 480));
    QApplication::sendEvent(&f.window->clientArea(), &smaller);
    // Still 640 - 64. A layout for the reported 500 would have moved the button to 436.
    EXPECT_EQ(f.window->control(511)->x(), 576);
    EXPECT_EQ(f.program.settings.Window.width, width);
}

TEST(MainWindow, MovingStoresTheLeftAndTopEdges)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    f.window->move(33, 44);
    QApplication::processEvents();
    // The frame's corner is stored rather than the client's, because moveTo expects outer
    // coordinates when the fields are used again.
    EXPECT_EQ(f.program.settings.Window.left, f.window->frameGeometry().x());
    EXPECT_EQ(f.program.settings.Window.top, f.window->frameGeometry().y());
    EXPECT_EQ(f.window->frameGeometry().topLeft(), QPoint(33, 44));
}

TEST(MainWindow, MoveToGivesBackTheClientOfTheWindowFields)
{
    Fixture<> f;
    f.showAtClient(700, 500);
    const WindowRect stored = f.program.settings.Window;
    // 700 + 8 and 500 + 46. The window is then made smaller, so that moveTo has something to
    // restore.
    EXPECT_EQ(stored, (WindowRect { 10, 20, 708, 546 }));
    f.showAtClient(500, 400);
    f.window->moveTo(stored);
    QApplication::processEvents();
    EXPECT_EQ(f.window->clientArea().size(), QSize(700, 500));
}

TEST(MainWindow, TitleClockAlternatesTheNameAndTheDateAndTime)
{
    Fixture<> f;
    EXPECT_FALSE(f.window->titleClockRunning());
    f.window->startTitleClock();
    EXPECT_TRUE(f.window->titleClockRunning());
    // The ticks are called by hand, so the test does not depend on the timer: an odd tick shows
    // the name, an even one the date and time.
    f.window->tickTitleClock();
    EXPECT_EQ(f.window->windowTitle(), "Inkwagon v1.09");
    f.window->tickTitleClock();
    EXPECT_EQ(f.window->windowTitle(), "The date is 3-7-1994 and the time is 9:05");
    f.clock.time.hour = 13;
    f.clock.time.minute = 7;
    // The third tick shows the name again; it takes a fourth to see the new time. Hour 13 is shown
    // as 1, with no mark for the afternoon, while the minute keeps its leading zero.
    f.window->tickTitleClock();
    f.window->tickTitleClock();
    EXPECT_EQ(f.window->windowTitle(), "The date is 3-7-1994 and the time is 1:07");
    f.window->startTitleClock(); // starts counting again
    f.window->tickTitleClock();
    EXPECT_EQ(f.window->windowTitle(), "Inkwagon v1.09");
}

TEST(MainWindow, MenuHoldsEveryItemAndOnlyBuiltCommandsAreEnabled)
{
    Fixture<> f;
    // The Run menu's accessories are built but greyed here: the test's desktop has no programs.
    const std::set<int> built { 101, 102, 103, 104, 105, 106, 201, 202, 204, 205, 206, 207, 208, 250,
                                251, 252, 253, 254, 255, 256, 258, 259, 260, 261, 262, 263, 401, 402,
                                403, 404, 405, 406, 407, 408, 409, 412, 413, 414, 501, 504, 505, 601,
                                604, 605, 701, 702, 703, 704, 705, 706, 707, 810, 811, 901, 902, 903 };
    int items = 0;
    for (const Menu& menu : MainMenu()) {
        for (const MenuItem& item : menu.items) {
            if (item.isSeparator()) {
                continue;
            }
            ++items;
            QAction* action = f.action(item.command);
            ASSERT_NE(action, nullptr) << item.command;
            EXPECT_EQ(action->text().toStdString(), item.text);
            EXPECT_EQ(action->data().toInt(), item.command);
            EXPECT_EQ(action->isEnabled(), built.count(item.command) == 1) << item.command;
            // The accessories are greyed for want of a program on the desktop, and the tooltip has
            // to tell the user so.
            if (item.command >= 801 && item.command <= 807) {
                EXPECT_TRUE(action->toolTip().startsWith("Not on this desktop: install ")) << item.command;
            }
        }
    }
    EXPECT_EQ(items, 68); // with the three thread commands
    // Help sits at the right end of the menu bar.
    auto* corner = qobject_cast<QMenuBar*>(f.window->menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->actions().size(), 1);
    EXPECT_EQ(corner->actions()[0]->text(), "&Help");
    // The Help menu is not among these eight, since the corner widget is a menu bar of its own.
    EXPECT_EQ(f.window->menuBar()->actions().size(), 8);
    EXPECT_EQ(f.window->menuBar()->actions()[0]->text(), "&File");

    for (const ControlDescription& made : MainWindowControls()) {
        if (auto* button = qobject_cast<PictureButton*>(f.window->control(made.id))) {
            const std::set<int> builtButtons { 501, 502, 503, 504, 505, 506, 507, 508,
                                               509, 510, 511, 512, 513, 580, 581, 582 };
            EXPECT_EQ(button->isEnabled(), builtButtons.count(made.id) == 1) << made.id;
        }
    }
}

// The menu bar as the user sees it: every menu's items in order, "-" for a separator, "~" after
// an item that is always greyed.
TEST(MainWindow, MenuBarHoldsTheMenusTextsSeparatorsAndGreyedItems)
{
    const std::vector<std::string> expected {
        "&File: &Open QWK... | &Save REP... | - | &Import Ascii... | &Export Ascii... | - | &Print Buffer... "
        "| - | "
        "E&xit",
        "&Edit: &Undo | &Cut | C&opy | &Paste | Select &All | &Wrap paragraph",
        "&View: &Welcome | &Bulletins... | &New Files | &Goodbye | - | Packet &Info... | C&haracter "
        "Picker... | "
        "&Phone List... | - | &Color Text | &Edit Box | - | &Wrap Long Lines | Zoom &In | Zoom O&ut | "
        "Nor&mal Size",
        "&Messages: &Personal | &All | &Other | - | &Search Query... | &Results... | - | &Foward... | "
        "&Internet... | &Vote... | - | Fi&rst | &Last | Li&st Box... | - | &Next in Thread | &Up to Parent | "
        "T&hread...",
        "&Conferences: &Route... | &Select... | - | &First | &Last | L&ist Box...",
        "&Database: &Manager... | &Pack... | - | &First | &Last | L&ist Box...",
        "&Setup: &Paths... | &System... | S&ounds... | &Taglines... | T&wits... | &Spelling... | C&olors...",
        "&Run: C&alendar | &File Manager | &Program Manager | &Notepad | &Calculator | T&ask Manager | "
        "C&ontrol Panel | - | User &Telecom | User &Editor",
        "&Help: &Index | &Write Help | - | &About...",
    };
    MainWindow window(MainCommandTable());
    window.fillAllMenus();
    QList<QAction*> menus = window.menuBar()->actions();
    // Help is added last because it stands in the separate corner bar; the expected list has the
    // same order.
    menus += qobject_cast<QMenuBar*>(window.menuBar()->cornerWidget(Qt::TopRightCorner))->actions();
    std::vector<std::string> shown;
    for (QAction* menu : menus) {
        std::string line = menu->text().toStdString() + ":";
        // The first item follows the colon after a space; from then on the divider is used.
        const char* between = " ";
        for (QAction* item : menu->menu()->actions()) {
            line += between;
            between = " | ";
            if (item->isSeparator()) {
                line += "-";
                continue;
            }
            line += item->text().toStdString();
            // The greyed mark comes from the menu's description, not from the action. Without a
            // program many items are disabled for the moment, and those must not get a "~".
            const MenuItem* made = FindMenuItem(item->data().toInt());
            ASSERT_NE(made, nullptr) << line;
            if (made->greyed) {
                line += "~";
                EXPECT_FALSE(item->isEnabled()) << line;
            }
        }
        shown.push_back(line);
    }
    // No expected text contains a "~", so an item described as greyed fails here.
    EXPECT_EQ(shown, expected);
}

// A menu's items are made when it first opens (the View menu's, which have keys of their own,
// with the window): opened, each menu holds what a window whose menus were all made at once
// holds, in the same order and states, the Run menu's tooltips for the programs this desktop
// lacks included; a second opening adds nothing.
TEST(MainWindow, AMenusItemsAreMadeAtItsFirstOpeningInTheirStates)
{
    const auto menusOf = [](MainWindow& window) {
        QList<QAction*> menus = window.menuBar()->actions();
        menus += qobject_cast<QMenuBar*>(window.menuBar()->cornerWidget(Qt::TopRightCorner))->actions();
        return menus;
    };
    // Puts what can be seen of an item into one string: object name, text, "~" when disabled,
    // "checked" when ticked, and the tooltip. Two menus are alike when these lists are equal.
    const auto itemsOf = [](QMenu& menu) {
        std::vector<std::string> items;
        for (QAction* item : menu.actions()) {
            items.push_back(item->isSeparator()
                                ? std::string("-")
                                : item->objectName().toStdString() + " " + item->text().toStdString() +
                                      (item->isEnabled() ? "" : "~") +
                                      (item->isChecked() ? " checked " : " ") +
                                      item->toolTip().toStdString());
        }
        return items;
    };
    Fixture<> all;
    all.program.view.WrapLines = true;
    // The program was bound before the option was changed, so it is bound again to let the window
    // take the new state.
    all.window->setProgram(all.program);
    all.window->fillAllMenus();
    // Same program state, but with the menus left unfilled: this is the window whose menus are
    // opened one by one.
    Fixture<> f(false);
    f.program.view.WrapLines = true;
    f.window->setProgram(f.program);
    const QList<QAction*> made = menusOf(*all.window);
    const QList<QAction*> menus = menusOf(*f.window);
    ASSERT_EQ(menus.size(), made.size());
    for (qsizetype i = 0; i < menus.size(); ++i) {
        QMenu& menu = *menus[i]->menu();
        SCOPED_TRACE(menu.title().toStdString());
        // Before the first opening the View menu alone has items, because their shortcut keys must
        // work without the menu having been opened.
        EXPECT_EQ(menu.actions().isEmpty(), menu.title() != "&View");
        // Popping the menu up announces that it is about to show, and that is when its items are
        // made; it is hidden again at once.
        menu.popup(QPoint(0, 0));
        menu.hide();
        EXPECT_EQ(itemsOf(menu), itemsOf(*made[i]->menu()));
        // If the second opening filled the menu again, the list would hold each item twice.
        menu.popup(QPoint(0, 0));
        menu.hide();
        EXPECT_EQ(itemsOf(menu), itemsOf(*made[i]->menu()));
    }
    ASSERT_NE(f.action(801), nullptr);
    EXPECT_FALSE(f.action(801)->isEnabled());
    EXPECT_TRUE(f.action(801)->toolTip().startsWith("Not on this desktop: install "));
    EXPECT_TRUE(f.action(command::WrapLines)->isChecked());
}

/// What a test sees of a command's start: the boxes asked (message texts; "open MASK" and
/// "save MASK" for file boxes) and the dialogs opened.
std::vector<std::string> Seen(const test::ScriptedPrompter& prompter, const test::RecordingDialogs& dialogs)
{
    std::vector<std::string> seen;
    for (const Question& q : prompter.asked()) {
        switch (q.kind) {
        case Question::open_file:
            seen.push_back("open " + q.mask);
            break;
        case Question::save_file:
            seen.push_back("save " + q.mask);
            break;
        default:
            seen.push_back(q.text);
            break;
        }
    }
    // Dialogs are appended after the boxes whatever their real order was. The result tells what
    // was opened, not whether a box came before a dialog.
    for (const std::string& name : dialogs.opened) {
        seen.push_back("dialog " + name);
    }
    // The send dialog has a counter of its own and gives one entry, even when the counter is
    // higher than 1.
    if (dialogs.sendMessageOpened > 0) {
        seen.push_back("dialog send message");
    }
    return seen;
}

// Each command of the writing steps, the reply packet and the tagline and internet dialogs starts
// its own operation. Every box is left with its default answer (Cancel, No, no file), so none of
// them changes anything.
TEST(MainWindow, WritingCommandsStartTheirOperations)
{
    using Source = MainWindow::Source;
    struct Case {
        Source source;
        int number;
        std::vector<std::string> seen;
    };
    // The same text is put in before a command and must be there unchanged after it, which shows
    // that the default answers altered nothing.
    std::string sixteenLines;
    for (int i = 0; i < 16; ++i) {
        sixteenLines += "line\r\n";
    }
    const Case cases[] = {
        { Source::menu, 102, { "open *.txt" } },
        { Source::menu, 103, { "save *.txt" } },
        { Source::menu, 106, { std::string(kNothingToSendMessage) } },
        { Source::menu, 407, { "dialog internet address" } },
        // The dialog's rules are opened in the core, which makes the missing iw.tag first.
        { Source::menu, 704, { std::string(kTaglinesMissing), "dialog taglines" } },
        { Source::control, 503, { std::string(kQuoteEntireMessage), std::string(kSelectTextToQuote) } },
        { Source::control, 504, { std::string(kClearEditBox) } },
        // "Check when sending" is on by default: the question comes first.
        { Source::control, 505, { std::string(kCheckSpellingQuestion), "dialog send message" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A new fixture for each case, so that boxes, dialogs and sounds of one command do not
        // show up in the next.
        Fixture<> f;
        // The file is there in all cases, yet just the tagline command may play it.
        f.sound("whizz.wav");
        f.program.settings.PacketInfo[PacketInfoTexts::packet_id] = "0,TESTBBS";
        f.program.settings.Tagline = "Kept as it was";
        SetTaglineChoice(f.program.settings, TaglineChoice::keep);
        f.window->messageArea().setText(sixteenLines);
        if (c.source == Source::menu) {
            // Checked first, because a disabled item or button ignores the click and the test
            // would then fail on an empty list with no hint of the cause.
            ASSERT_TRUE(f.action(c.number)->isEnabled());
            f.action(c.number)->trigger();
        } else {
            ASSERT_TRUE(f.window->control(c.number)->isEnabled());
            QTest::mouseClick(f.window->control(c.number), Qt::LeftButton);
        }
        EXPECT_EQ(Seen(f.prompter, f.dialogs), c.seen);
        EXPECT_EQ(f.window->messageArea().text(), sixteenLines);
        EXPECT_EQ(f.fatals, 0);
        EXPECT_EQ(f.sound_.names(),
                  c.number == 704 ? std::vector<std::string> { "whizz.wav" } : std::vector<std::string> {});
    }
}

// The Reply button quotes into the window's own message area and gives it the focus.
TEST(MainWindow, ReplyButtonQuotesTheMessageShownAndFocusesTheEditor)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    // Padded with spaces as in a message header; the padded text must reach the "to" field as it
    // is.
    f.program.header.field(HeaderField::from) = "JOHN DOE                 ";
    f.program.settings.PacketInfo[PacketInfoTexts::user_name] = "MARY ANN SMITH";
    MessageArea& area = f.window->messageArea();
    area.setText("Hello there\r\nsecond\r\n");
    // "Hello there" is 11 characters long, so the second line lies outside the selection and must
    // not be quoted.
    area.setSelection(0, 11);
    // The focus is put on a list first; otherwise the check at the end would hold even if the
    // button did nothing about it.
    f.window->control(539)->setFocus();
    ASSERT_NE(f.window->focusWidget(), &f.window->messageEdit());
    QTest::mouseClick(f.window->control(503), Qt::LeftButton);
    // The prefix is made of the sender's initials, JOHN DOE, and not of those of the user, MARY
    // ANN SMITH.
    EXPECT_EQ(area.text(), "JD> Hello there\r\n\r\n");
    EXPECT_EQ(area.caret(), static_cast<int>(area.text().size()));
    EXPECT_EQ(f.window->focusWidget(), &f.window->messageEdit());
    EXPECT_EQ(f.program.header.field(HeaderField::to), "JOHN DOE                 ");
    // With text selected there is nothing to ask. Without a selection the same button asks whether
    // to quote the entire message.
    EXPECT_TRUE(f.prompter.asked().empty());
}

// The window tells the reason of a refused character through the program's prompter.
TEST(MainWindow, TypedTextAMessageCannotCarryIsRefusedThroughThePrompter)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    MessageArea& area = f.window->messageArea();
    area.setText("2r");
    // Between the two characters, where an accepted one would show as a change in the middle of
    // the text.
    area.setCaret(1);
    // Pi does exist in code page 437, but as byte 227, which ends a line in a QWK message. The
    // euro sign, pasted below, is not in that code page.
    QKeyEvent pi(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(U"\u03C0"));
    QApplication::sendEvent(&f.window->messageEdit(), &pi);
    QApplication::clipboard()->setText(QString::fromUcs4(U"\u20AC"));
    f.action(206)->trigger();
    EXPECT_EQ(area.text(), "2r");
    // One message for the typed character and one for the pasted one, with the same wording as
    // CheckTypedText returns.
    EXPECT_EQ(f.prompter.messages(),
              (std::vector<std::string> { *CheckTypedText("\u03C0"), *CheckTypedText("\u20AC") }));
    ASSERT_EQ(f.prompter.asked().size(), 2u);
    EXPECT_EQ(f.prompter.asked()[0].caption, "Inkwagon");
}

// The client area shows no focus, so focus leaving it or coming back to it draws nothing again:
// a box opening over the window (at start-up, the load progress box) would otherwise draw the
// whole window a second time.
TEST(MainWindow, FocusLeavingOrComingBackToTheClientAreaDrawsNothingAgain)
{
    MainWindow window(MainCommandTable());
    int paints = 0;
    window.paintClient = [&paints](QPainter&) { ++paints; };
    window.show();
    // A window that is not yet exposed gets no paint events, so the count would not mean anything
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.clientArea().setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(window.clientArea().hasFocus());
    // Shows that the counter works; without it, equal counts below could just mean that the hook
    // is not called.
    ASSERT_GT(paints, 0);

    QWidget box;
    box.resize(100, 60);
    // The order matters: first the box takes the focus away, then hiding it gives the focus back.
    for (const bool leaving : { true, false }) {
        SCOPED_TRACE(leaving);
        const int before = paints;
        if (leaving) {
            box.show();
            box.activateWindow();
        } else {
            box.hide();
            window.activateWindow();
        }
        QApplication::processEvents();
        // A short wait, so that a repaint that was queued late is still counted.
        QTest::qWait(20);
        // The focus must really have moved, or an unchanged count would prove nothing.
        ASSERT_EQ(window.clientArea().hasFocus(), !leaving);
        EXPECT_EQ(paints, before);
    }
}

// Where the board takes UTF-8, the same characters go in and stay as they are.
TEST(MainWindow, WhereTheBoardTakesUtf8TypedTextOutsideCodePage437IsTaken)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    // This one setting makes the difference from the refusal test: the board now takes UTF-8.
    f.program.board.HeadersDat = true;
    MessageArea& area = f.window->messageArea();
    area.setText("2r");
    area.setCaret(1);
    QKeyEvent pi(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(U"\u03C0"));
    QApplication::sendEvent(&f.window->messageEdit(), &pi);
    // The second character lies beyond U+FFFF and takes two UTF-16 units in a QString, so the
    // paste must keep the pair together.
    QApplication::clipboard()->setText(QString::fromUcs4(U"\u20AC\U0001F600"));
    f.action(206)->trigger();
    // The caret stood after the "2" and moves on with the typed pi, so the pasted characters
    // follow it and the "r" stays last.
    EXPECT_EQ(area.unicodeText(), "2\u03C0\u20AC\U0001F600r");
    EXPECT_TRUE(area.holdsCharactersOutsideCp437());
    EXPECT_TRUE(f.prompter.messages().empty());
}

TEST(MainWindow, CarriesTheWagonAsItsIcon)
{
    MainWindow window(MainCommandTable());
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : { 16, 32, 48, 64 }) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage drawn = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(drawn.size(), QSize(size, size));
        // Compared with the picture drawn for that very size, so an icon scaled from another size
        // fails.
        EXPECT_EQ(drawn, WagonPicture(size).toImage());
    }
}

TEST(MainWindow, WithoutAProgramOnlyTheEditAndExitCommandsAreEnabled)
{
    MainWindow window(MainCommandTable());
    window.fillAllMenus();
    // Exit, cut, copy and paste need nothing but the window and its edit field.
    for (int command : { 105, 204, 205, 206 }) {
        EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("menu%1").arg(command))->isEnabled())
            << command;
    }
    for (int command : { 703, 901, 902, 101 }) {
        EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("menu%1").arg(command))->isEnabled())
            << command;
    }
    // The exit button stays disabled although the Exit item of the menu is enabled.
    EXPECT_FALSE(window.control(511)->isEnabled());
}

TEST(MainWindow, ExitButtonAsksAndCancelKeepsTheWindow)
{
    Fixture<> f;
    f.sound("flame2.wav");
    f.showAtClient(640, 480);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    f.prompter.answer(Answer::cancel);
    QTest::mouseClick(f.window->control(511), Qt::LeftButton);
    ASSERT_EQ(f.prompter.asked().size(), 1u);
    EXPECT_EQ(f.prompter.asked()[0].text, "Send the Inkwagon on his way?");
    EXPECT_EQ(f.prompter.asked()[0].caption, "Inkwagon");
    EXPECT_EQ(f.prompter.asked()[0].buttons, Buttons::ok_cancel);
    EXPECT_EQ(f.sound_.names(), std::vector<std::string> { "flame2.wav" });
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.closings, 0);

    // The same window is used again: after Cancel it must still be able to ask and then to close.
    f.prompter.answer(Answer::ok);
    QTest::mouseClick(f.window->control(511), Qt::LeftButton);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_EQ(f.closings, 1);
    EXPECT_EQ(f.fatals, 0);
    // The exit steps, such as saving, must not run twice when the window has already been closed.
    f.window->close(); // a second close does not run the exit again
    EXPECT_EQ(f.closings, 1);
}

TEST(MainWindow, ExitMenuClosesWithoutAsking)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    f.action(105)->trigger();
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_EQ(f.closings, 1);
    // Unlike the exit button, the menu item leaves without a question.
    EXPECT_TRUE(f.prompter.asked().empty());
}

TEST(MainWindow, ClosingByTheSystemMenuRunsTheExitOnce)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    // close() is also what a close from the window frame comes down to, and true means that the
    // window agreed to it.
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(f.closings, 1);
}

TEST(MainWindow, SoundsAboutAndHelpIndexOpenTheirBoxes)
{
    Fixture<> f;
    f.sound("kaboom.wav");
    f.action(703)->trigger();
    f.action(902)->trigger();
    EXPECT_EQ(f.dialogs.opened, (std::vector<std::string> { "sounds", "about" }));
    // Opens no dialog: the help text comes through the prompter, as a question of the help kind.
    f.action(901)->trigger();
    EXPECT_EQ(f.sound_.names(), std::vector<std::string> { "kaboom.wav" });
    ASSERT_EQ(f.prompter.asked().size(), 1u);
    EXPECT_EQ(f.prompter.asked()[0].kind, Question::help);
    // Just the first sentence is compared, which is 52 characters long.
    EXPECT_EQ(f.prompter.asked()[0].text.substr(0, 52),
              "Windows help is not yet available, but will be soon.");
}

TEST(MainWindow, TrashButtonRunsTheDelete)
{
    Fixture<> f;
    f.sound("mccoy.wav");
    // The message expected below is the one for an empty database, so this must hold first.
    ASSERT_EQ(f.program.run.MessageCount, 0);
    QTest::mouseClick(f.window->control(506), Qt::LeftButton);
    EXPECT_EQ(f.sound_.names(), std::vector<std::string> { "mccoy.wav" });
    EXPECT_EQ(f.prompter.messages(), std::vector<std::string> { "This database has no messages to delete!" });
}

TEST(MainWindow, CutCopyAndPasteWorkOnTheMessageArea)
{
    Fixture<> f;
    MessageArea& area = f.window->messageArea();
    area.setText("Hello\r\nworld");
    // Positions count CR and LF as one character each: "Hello" is 0 to 4, the line end 5 and 6,
    // and "world" 7 to 11, with 12 as the end of the selection.
    area.setSelection(7, 12);
    f.action(205)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "world");
    // Copying kept the selection, so cutting takes the same word and leaves the line end.
    f.action(204)->trigger();
    EXPECT_EQ(area.text(), "Hello\r\n");
    area.setCaret(0);
    f.action(206)->trigger();
    EXPECT_EQ(area.text(), "worldHello\r\n");
}

// Undo takes back the user's last edit and nothing more; a text put in by the program (a message
// shown) starts the area afresh, so that Undo cannot bring back another message's text.
TEST(MainWindow, UndoTakesBackTheLastEditOnlyAndNeverAcrossANewText)
{
    Fixture<> f;
    MessageArea& area = f.window->messageArea();
    auto* edit = qobject_cast<MessageEdit*>(f.window->control(601));
    ASSERT_NE(edit, nullptr);
    QAction* undo = f.action(203);
    area.setText("Hello\r\n");
    EXPECT_FALSE(undo->isEnabled()); // nothing to take back yet

    // Right after "Hello" and its two line-end characters, that is at the start of the empty
    // second line.
    area.setCaret(7);
    QTest::keyClicks(edit, "first");
    QTest::keyClick(edit, Qt::Key_Return);
    // Moving the caret away separates the next typing from the earlier one; typing on at the same
    // place would be joined into one step.
    area.setCaret(0);
    QTest::keyClicks(edit, "Oh ");
    EXPECT_EQ(area.text(), "Oh Hello\r\nfirst\r\n");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger(); // the last edit alone: what was typed before it stays
    EXPECT_EQ(area.text(), "Hello\r\nfirst\r\n");
    // The earlier typing has not been undone and can still be taken back.
    EXPECT_TRUE(undo->isEnabled());

    area.setText("Another message\r\n"); // the next message shown
    EXPECT_FALSE(undo->isEnabled());
    // runCommand goes round the greyed menu item, so this checks the command itself.
    f.window->runCommand(MainWindow::Source::menu, 203);
    EXPECT_EQ(area.text(), "Another message\r\n");
    area.setUnicodeText("Unicode \xE2\x82\xAC\r\n");
    EXPECT_FALSE(undo->isEnabled());
    // Straight to the edit widget, as its own undo key would: the history itself must be empty,
    // not just the menu item greyed.
    edit->undo();
    EXPECT_EQ(area.unicodeText(), "Unicode \xE2\x82\xAC\r\n");
}

TEST(MainWindow, SelectAllMarksTheWholeMessageArea)
{
    Fixture<> f;
    MessageArea& area = f.window->messageArea();
    QAction* selectAll = f.action(207);
    EXPECT_TRUE(selectAll->isEnabled());
    // The empty text is the edge case, where the selection must be 0 to 0; the other one gives 0
    // to 14, line ends counted as two characters.
    for (const std::string_view text : { std::string_view("Hello\r\nworld\r\n"), std::string_view("") }) {
        area.setText(text);
        area.setCaret(3);
        selectAll->trigger();
        EXPECT_EQ(area.selection(), (std::pair<int, int> { 0, static_cast<int>(text.size()) })) << text;
    }
}

TEST(MainWindow, FowardRunsTheForwardOfTheMessageShown)
{
    Fixture<> f;
    MessageArea& area = f.window->messageArea();
    area.setText("Mine\r\n");
    QAction* forward = f.action(408);
    EXPECT_EQ(forward->text(), "&Foward...");
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger(); // no database: nothing shown to forward
    EXPECT_EQ(f.prompter.messages(), std::vector<std::string> { std::string(kNothingToForward) });
    EXPECT_EQ(area.text(), "Mine\r\n");
}

TEST(MainWindow, FatalErrorInACommandEndsWithoutTheExitSteps)
{
    Fixture<FailingDialogs> f;
    f.showAtClient(640, 480);
    // The exception starts in the dialog. The window catches it, reports it through the prompter
    // and then calls onFatal, so nothing is thrown out of the click.
    f.action(902)->trigger();
    EXPECT_EQ(f.fatals, 1);
    ASSERT_EQ(f.prompter.asked().size(), 1u); // the run-time error report
    EXPECT_EQ(f.prompter.asked()[0].kind, Question::message);
    // An equal error is built here, so the test does not need to repeat the wording of the report.
    EXPECT_EQ(f.prompter.asked()[0].text, FatalFileError("read about.bmp", "about.bmp", 5).report());
    // Nothing runs any more, and closing saves nothing.
    EXPECT_FALSE(f.action(703)->isEnabled());
    // Called directly, because a greyed item alone would not show that the command is refused too.
    f.window->runCommand(MainWindow::Source::menu, 703);
    EXPECT_EQ(f.dialogs.sounds, 0);
    f.window->close();
    // After a fatal error closing must leave out the exit steps, which could otherwise store a
    // half-changed state.
    EXPECT_EQ(f.closings, 0);
    EXPECT_EQ(f.fatals, 1);
}

TEST(MainWindow, FatalErrorWhileClosingCallsOnFatal)
{
    Fixture<> f;
    f.showAtClient(640, 480);
    f.window->onClosing = [&f] {
        ++f.closings;
        // Counted first and thrown afterwards, so the test sees that the exit steps had begun. The
        // window has to catch this itself, since an exception must not pass through Qt's event
        // handling.
        throw FatalFileError("write iw.cfg", "iw.cfg", 28);
    };
    f.window->close();
    EXPECT_EQ(f.closings, 1);
    EXPECT_EQ(f.fatals, 1);
}

TEST(MainWindow, UsersListChoiceReachesTheHookGuarded)
{
    Fixture<> f;
    f.program.lists.DatabaseList.assign({ "INBOX", "MY STUFF", "OUTBOX" });
    f.program.lists.DatabaseList.select(0);
    f.showAtClient(640, 480);
    auto* list = qobject_cast<DropDownList*>(f.window->control(539));
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    std::vector<std::pair<int, int>> chosen;
    // Replaces the program's own reaction to a choice, so no database is opened here.
    f.window->onListSelected = [&chosen](int id, int index) { chosen.emplace_back(id, index); };
    list->setFocus();
    // On a closed list the Down key moves the choice by one, from 0 to 1, and counts as a choice
    // by the user.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>> { { 539, 1 } }));
    // The program's list follows the widget as well, so both sides hold the same index.
    EXPECT_EQ(f.program.lists.DatabaseList.selected(), 1);

    f.program.lists.DatabaseList.select(2); // the program's own choice is no notification
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(chosen.size(), 1u);

    // The hook runs under the same guard as a command: the error ends in onFatal and does not
    // leave the key event.
    f.window->onListSelected = [](int, int) { throw FatalFileError("read MY_STUFF.DB", "MY_STUFF.DB", 5); };
    // The program moved the choice to 2, so Up goes to 1, a real change that calls the hook.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(f.fatals, 1);
}

TEST(MainWindow, ReleasedProgramLeavesTheListsEmpty)
{
    Fixture<> f;
    f.program.lists.MessageList.assign({ "one", "two" });
    auto* list = qobject_cast<DropDownList*>(f.window->control(534));
    // The list follows the program as soon as it is bound; the window has not been shown here.
    EXPECT_EQ(list->count(), 2);
    f.window->releaseProgram();
    EXPECT_EQ(list->count(), 0);
    // The program's list still works after the release, but a change to it must no longer reach
    // the widget.
    f.program.lists.MessageList.append("three"); // no longer followed
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(f.window->control(511)->isEnabled());
}

TEST(MainWindow, OpensADropDownByItsNumber)
{
    Fixture<> f;
    f.program.lists.ConferenceList.assign({ "Main Board", "Programming" });
    f.showAtClient(640, 480);
    auto* list = qobject_cast<DropDownList*>(f.window->control(532));
    f.window->openDropDown(532);
    EXPECT_TRUE(list->view()->isVisible());
    // Closed by hand, so that a popup seen after the next call could only have been opened by it.
    list->hidePopup();
    f.window->openDropDown(999); // not a list: nothing happens
    EXPECT_FALSE(list->view()->isVisible());
}

} // namespace
} // namespace iw
