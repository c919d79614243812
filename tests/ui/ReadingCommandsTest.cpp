// The main window's reading commands, buttons, list choices and mouse rule reach the message
// view and navigation, and the window draws what they show.

#include "shell/ui/MainWindow.h"

#include "program/Program.h"
#include "shell/ui/DropDownList.h"
#include "shell/ui/MessageEdit.h"
#include "startup/CommandTable.h"
#include "support/FakePorts.h"
#include "support/QwkFixtures.h"
#include "support/RecordingProgramRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/TestProgram.h"
#include "ui/PaintedText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace iw {
namespace {

const QColor kBlue(0, 0, 128);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

std::string Record(const char* to, const char* from, const char* subject, int conference,
                   std::vector<std::string> lines)
{
    test::RecordParts parts;
    parts.to = to;
    parts.from = from;
    parts.subject = subject;
    parts.conference = conference;
    parts.lines = std::move(lines);
    return test::MakeRecord(parts);
}

/// A real main window over in-memory ports, holding the folder database READING.DB of three
/// messages (ALICE and CAROL in conference 0, BOB in conference 5) in the database list.
struct Reading {
    Reading()
    {
        program.settings.StartupDir = dir.path().string();
        window->setProgram(program);
        window->fillAllMenus(); // the commands are triggered from menus not opened
        for (const char* name : { "bigcukoo.wav", "fatman.wav" }) {
            test::WriteFile(dir.path() / name, "RIFF");
        }
        test::WriteFile(
            dir.path() / "READING.DB",
            test::MakeFile("READING", { Record("ALL", "ALICE", "First", 0, { "\xDB\xDB\xDB one", "two" }),
                                        Record("SYSOP", "BOB", "Second", 5, { "three" }),
                                        Record("ALL", "CAROL", "Third", 0, { "four" }) }));
        program.lists.DatabaseList.assign({ "INBOX", "READING" });
        program.lists.DatabaseList.select(0);
        window->show();
        window->moveTo({ 10, 20, 640 + 8, 480 + 46 });
        QApplication::processEvents();
    }
    ~Reading() { window.reset(); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    DropDownList* list(int id) const { return qobject_cast<DropDownList*>(window->control(id)); }
    /// The user chooses entry `index` of list `id`.
    void choose(int id, int index) const { emit list(id)->activated(index); }
    void openReading() const { choose(539, 1); }
    QAction* action(int command) const
    {
        return window->findChild<QAction*>(QStringLiteral("menu%1").arg(command));
    }
    void click(int id) const { QTest::mouseClick(window->control(id), Qt::LeftButton); }
    QImage client() const { return window->clientArea().grab().toImage(); }
    /// The header strip shows `from` as the sender and "`position` of `length`".
    ::testing::AssertionResult showsHeader(std::string_view from, std::string_view position) const
    {
        const QImage image = client();
        if (auto r = test::ShowsText(image, 75, 35, from, kYellow, kBlue); !r) {
            return r;
        }
        return test::ShowsText(image, 365 + 7 * 8, 7, position, kYellow, kBlue);
    }
    const std::string& shownFrom() const { return program.header.field(HeaderField::from); }

    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingSoundDevice sound;
    test::FixedClock clock;
    test::RecordingDialogs dialogs;
    test::RecordingProgramRunner runner;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(MainCommandTable());
    Program program { Ports { prompter, sound, clock, *window, window->messageArea(), dialogs, runner } };
};

TEST(ReadingCommands, ChoosingADatabaseLoadsItAndTheWindowShowsItsFirstMessage)
{
    Reading r;
    r.openReading();
    EXPECT_EQ(r.dialogs.progressOpened, 1);
    EXPECT_EQ(r.program.run.MessageCount, 3);
    EXPECT_EQ(r.list(534)->count(), 3);
    EXPECT_EQ(r.list(534)->currentIndex(), 0);
    EXPECT_TRUE(r.showsHeader("ALICE", "1 of 3"));
    const QImage image = r.client();
    EXPECT_TRUE(test::ShowsText(image, 75, 21, "ALL", kYellow, kBlue));
    EXPECT_TRUE(test::ShowsText(image, 75, 49, "First", kYellow, kBlue));
    // The colour view: the edit control is hidden and the lines are painted in the cells.
    EXPECT_FALSE(r.window->messageEdit().isVisible());
    EXPECT_EQ(image.pixelColor(6, 71), kWhite);
    EXPECT_EQ(image.pixelColor(29, 82), kWhite);
    EXPECT_TRUE(test::ShowsText(image, 6, 83, "two", kWhite, kBlack));
}

TEST(ReadingCommands, NextAndLastButtonsMoveAndTheHeaderFollows)
{
    Reading r;
    r.openReading();
    r.click(501);
    EXPECT_EQ(r.program.settings.MessagePosition, 2);
    EXPECT_TRUE(r.showsHeader("BOB", "2 of 3"));
    EXPECT_FALSE(r.showsHeader("ALICE", "2 of 3"));
    EXPECT_TRUE(test::ShowsText(r.client(), 6, 71, "three", kWhite, kBlack));
    r.click(501);
    EXPECT_TRUE(r.showsHeader("CAROL", "3 of 3"));
    r.click(501); // the end of all messages: the sound, and it stays
    EXPECT_EQ(r.program.settings.MessagePosition, 3);
    EXPECT_EQ(r.sound.names(), std::vector<std::string> { "bigcukoo.wav" });
    r.click(502);
    EXPECT_TRUE(r.showsHeader("BOB", "2 of 3"));
}

TEST(ReadingCommands, MenuCommandsAndButtonsReachTheirOperations)
{
    Reading r;
    // Before any load every list is empty and the refusals are told.
    struct Refusal {
        int number;
        bool menu;
        const char* text;
    };
    const Refusal refusals[] = {
        { 401, true, "No Personal Mail!" },    { 402, true, "No mail to all!" },
        { 403, true, "No messages to show!" }, { 404, true, "No messages to show!" },
        { 405, true, "No messages to show!" }, { 580, false, "No Personal Mail!" },
        { 581, false, "No mail to all!" },     { 582, false, "No messages to show!" },
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.number);
        const size_t before = r.prompter.messages().size();
        if (c.menu) {
            ASSERT_TRUE(r.action(c.number)->isEnabled());
            r.action(c.number)->trigger();
        } else {
            ASSERT_TRUE(r.window->control(c.number)->isEnabled());
            r.click(c.number);
        }
        ASSERT_EQ(r.prompter.messages().size(), before + 1);
        EXPECT_EQ(r.prompter.messages().back(), c.text);
    }

    r.openReading();
    r.action(405)->trigger();
    EXPECT_TRUE(r.showsHeader("CAROL", "3 of 3"));
    r.action(404)->trigger();
    EXPECT_TRUE(r.showsHeader("ALICE", "1 of 3"));
    r.action(402)->trigger(); // the messages to ALL: ALICE and CAROL
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::to_all);
    r.click(501);
    EXPECT_TRUE(r.showsHeader("CAROL", "2 of 2"));
    r.click(582); // all messages again
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::all);
    EXPECT_TRUE(r.showsHeader("ALICE", "1 of 3"));
    r.click(581);
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::to_all);
    r.action(403)->trigger();
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::all);

    r.action(250)->trigger();
    EXPECT_EQ(r.dialogs.opened, std::vector<std::string> { "packet info" });
    EXPECT_EQ(r.sound.names().back(), "fatman.wav");
}

TEST(ReadingCommands, ViewCommandsAndTheMouseOnTheHeaderStripSwitchTheView)
{
    Reading r;
    r.openReading();
    QWidget& client = r.window->clientArea();
    MessageEdit& edit = r.window->messageEdit();
    ASSERT_TRUE(r.program.run.ColorView);

    r.action(259)->trigger();
    EXPECT_FALSE(r.program.run.ColorView);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.toPlainText().left(5), QString::fromUtf8("\u2588\u2588\u2588 o"));
    r.action(258)->trigger();
    EXPECT_TRUE(r.program.run.ColorView);
    EXPECT_FALSE(edit.isVisible());

    QTest::mouseClick(&client, Qt::LeftButton, {}, QPoint(200, 65)); // on the strip
    EXPECT_FALSE(r.program.run.ColorView);
    EXPECT_TRUE(edit.isVisible());
    // In the edit view only the header strip is painted; the edit control covers the rest.
    EXPECT_TRUE(r.showsHeader("ALICE", "1 of 3"));
    QTest::mouseClick(&client, Qt::RightButton, {}, QPoint(620, 470)); // below the strip
    EXPECT_FALSE(r.program.run.ColorView);
    QTest::mouseClick(&client, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_TRUE(r.program.run.ColorView);
    EXPECT_FALSE(edit.isVisible());
    QTest::mouseClick(&client, Qt::MiddleButton, {}, QPoint(10, 5));
    EXPECT_TRUE(r.program.run.ColorView);
    QTest::mouseClick(&client, Qt::LeftButton, {}, QPoint(10, 300)); // the colour view itself
    EXPECT_TRUE(r.program.run.ColorView);
}

TEST(ReadingCommands, ListChoicesShowTheChosenMessageOrConference)
{
    Reading r;
    r.openReading();
    r.choose(534, 2);
    EXPECT_TRUE(r.showsHeader("CAROL", "3 of 3"));

    // The conference of BOB's message leads to it, the first of conference 5.
    const MessageLists& lists = r.program.lists;
    ASSERT_EQ(lists.ConferenceOffsetList.size(), 2u);
    const int64_t bob = lists.OffsetList[1];
    const int entry = lists.ConferenceOffsetList[0] == bob ? 0 : 1;
    ASSERT_EQ(lists.ConferenceOffsetList[static_cast<size_t>(entry)], bob);
    r.choose(532, entry);
    EXPECT_EQ(r.shownFrom().substr(0, 3), "BOB");
    EXPECT_TRUE(r.showsHeader("BOB", "2 of 3"));
    EXPECT_EQ(r.list(534)->currentIndex(), 1);
    EXPECT_EQ(r.list(532)->currentIndex(), entry);
}

// Choosing again the entry a list already shows is no new selection: the database is not loaded
// again and the reading list stays the one chosen.
TEST(ReadingCommands, ReChoosingTheSelectedEntryChangesNothing)
{
    Reading r;
    r.openReading();
    ASSERT_EQ(r.dialogs.progressOpened, 1);
    r.choose(539, 1);
    EXPECT_EQ(r.dialogs.progressOpened, 1) << "the database is not loaded again";

    r.action(402)->trigger(); // the mail to ALL: ALICE and CAROL
    ASSERT_EQ(r.program.run.ReadingList, ReadingListKind::to_all);
    const int shown = r.list(534)->currentIndex();
    r.choose(534, shown);
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::to_all);
    EXPECT_TRUE(r.showsHeader("ALICE", "1 of 2"));
    const int conference = r.list(532)->currentIndex();
    r.choose(532, conference);
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::to_all);

    r.choose(534, 2); // a changed choice is one: CAROL within all messages
    EXPECT_EQ(r.program.run.ReadingList, ReadingListKind::all);
    EXPECT_TRUE(r.showsHeader("CAROL", "3 of 3"));
}

TEST(ReadingCommands, ListBoxCommandsOpenTheirDropDowns)
{
    Reading r;
    r.openReading();
    const std::pair<int, int> commands[] = { { 406, 534 }, { 504, 532 }, { 604, 539 } };
    for (const auto& [command, id] : commands) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(r.action(command)->isEnabled());
        r.action(command)->trigger();
        EXPECT_TRUE(r.list(id)->view()->isVisible());
        r.list(id)->hidePopup();
    }
}

TEST(ReadingCommands, ResizingRepaintsTheViewForTheNewSize)
{
    Reading r;
    r.openReading();
    r.window->moveTo({ 10, 20, 500 + 8, 400 + 46 });
    QApplication::processEvents();
    ASSERT_EQ(r.window->clientArea().size(), QSize(500, 400));
    const QImage image = r.client();
    EXPECT_EQ(image.pixelColor(434, 30), kBlue); // the strip ends at width - 65
    EXPECT_NE(image.pixelColor(436, 30), kBlue);
    EXPECT_EQ(image.pixelColor(434, 200), kBlack); // the colour view ends there too
    EXPECT_EQ(image.pixelColor(435, 200), QColor(64, 128, 64));
    EXPECT_TRUE(test::ShowsText(image, 75, 35, "ALICE", kYellow, kBlue));
    EXPECT_TRUE(test::ShowsText(image, 6, 83, "two", kWhite, kBlack));
}

} // namespace
} // namespace iw
