// The progress box of a database load: its texts, the red bar, the pace of its repaints, and
// that it closes by itself.

#include "store/ui/LoadProgressBox.h"

#include "program/Program.h"
#include "startup/ui/QtDialogs.h"
#include "store/LoadDatabase.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace iw {
namespace {

using test::Control;

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

TEST(LoadProgressBox, OpensModalWithItsTextsAndClosesWhenTheLoadEnds)
{
    QWidget parent;
    // The box reads its time from this variable through the lambda, so the test decides how many
    // milliseconds pass and does not have to wait.
    int64_t now = 1000;
    // A QPointer turns null when its object is destroyed, so after the inner scope it tells a
    // deleted box from one that is merely hidden.
    QPointer<LoadProgressBox> box;
    {
        QtLoadProgress progress(&parent, [&now] { return now; });
        box = progress.box();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), box.data());
        EXPECT_EQ(box->windowTitle(), "Inkwagon: Loading the database...and creating lists...");
        EXPECT_EQ(Control<QLabel>(box, "label")->text(), "Messages Processed:");
        EXPECT_EQ(box->counterText(), "0");
        EXPECT_FALSE(Control<QPushButton>(box, "1")->isVisible()); // OK stays hidden
        EXPECT_EQ(box->barWidth(), 0);
    }
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(LoadProgressBox, DrawsTheRedBarWithABlackOutlineAndTheCount)
{
    QWidget parent;
    int64_t now = 1000;
    QtLoadProgress progress(&parent, [&now] { return now; });
    now += 100;
    progress.show(500, 1000, 40); // half way: 517 / 2 = 258
    LoadProgressBox* box = progress.box();
    EXPECT_EQ(box->barWidth(), 258);
    EXPECT_EQ(box->counterText(), "40");

    // The bar starts at x 17, y 22. With a width of 258 it covers columns 17 to 274 and rows 22 to
    // 87; the outline takes the outermost pixels, which leaves red for columns 18 to 273 and rows
    // 23 to 86.
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(17, 22), kBlack);
    EXPECT_EQ(image.pixelColor(17, 87), kBlack);
    EXPECT_EQ(image.pixelColor(17 + 257, 50), kBlack);
    EXPECT_EQ(image.pixelColor(18, 23), kRed);
    EXPECT_EQ(image.pixelColor(17 + 256, 86), kRed);
    // Column 275 is the first one past the right outline, so the width of 258 includes the
    // outline.
    EXPECT_NE(image.pixelColor(17 + 258, 50), kRed);
    EXPECT_NE(image.pixelColor(17 + 300, 50), kRed);
    EXPECT_NE(image.pixelColor(18, 88), kRed);
    EXPECT_NE(image.pixelColor(18, 21), kBlack);

    now += 100;
    progress.show(1000, 1000, 50);
    EXPECT_EQ(progress.box()->barWidth(), 517);
    const QImage full = box->grab().toImage();
    // At full width the last column is 17 + 516 = 533, again black, with red up to 532.
    EXPECT_EQ(full.pixelColor(17 + 516, 50), kBlack);
    EXPECT_EQ(full.pixelColor(17 + 515, 50), kRed);
}

TEST(LoadProgressBox, UpdatesWithinAThirtiethOfASecondOfTheLastRepaintArePassedOver)
{
    QWidget parent;
    int64_t now = 1000;
    QtLoadProgress progress(&parent, [&now] { return now; });
    // Times in this test: paints at 1040 and 1080, a call passed over at 1050, an unchanged one at
    // 1180, and a last paint at 1185.
    now += 40;
    progress.show(100, 1000, 10);
    EXPECT_EQ(progress.box()->counterText(), "10");
    now += 10;
    progress.show(200, 1000, 20); // too soon
    EXPECT_EQ(progress.box()->counterText(), "10");
    // 517 * 100 / 1000 cut to a whole number; the passed-over call would have given 103.
    EXPECT_EQ(progress.box()->barWidth(), 51);
    now += 30;
    progress.show(300, 1000, 30);
    EXPECT_EQ(progress.box()->counterText(), "30");
    EXPECT_EQ(progress.box()->barWidth(), 155);
    now += 100;
    progress.show(300, 1000, 30); // nothing changed: nothing to paint
    now += 5;
    // Only 5 after the previous call but 105 after the paint at 1080: a call that paints nothing
    // must not restart the wait.
    progress.show(400, 1000, 40); // still paints: the last paint was long ago
    EXPECT_EQ(progress.box()->counterText(), "40");
}

/// The Qt dialogs, looking at the screen when the load's box has been opened.
class WatchingDialogs final : public Dialogs {
public:
    explicit WatchingDialogs(QWidget* parent) : inner_(parent) {}
    void run(Program& program, DialogModel& model) override { inner_.run(program, model); }
    std::unique_ptr<LoadProgress> openLoadProgress(Program& program) override
    {
        std::unique_ptr<LoadProgress> box = inner_.openLoadProgress(program);
        // Looked up before the box is handed to the load, the moment at which it must already be
        // on the screen.
        QWidget* modal = QApplication::activeModalWidget();
        // A missing or hidden box is recorded as an empty caption, so the comparison in the test
        // fails instead of a null pointer being read.
        shownCaptions.push_back(modal != nullptr && modal->isVisible() ? modal->windowTitle() : QString());
        return box;
    }
    std::vector<QString> shownCaptions;

private:
    QtDialogs inner_;
};

TEST(LoadProgressBox, ALoadShowsTheBoxAndClosesIt)
{
    test::TestProgram t;
    QWidget window;
    WatchingDialogs dialogs(&window);
    // The ports are those of the test program except for the dialogs, which open a real box over
    // the window.
    Program program(Ports { t.prompter, t.sound, t.clock, t.window, t.area, dialogs, t.runner });
    program.settings.StartupDir = t.dir.path().string();
    program.settings.DatabaseKind = DatabaseType::folder;
    program.settings.DatabaseFile = "LOADED.DB";
    std::vector<std::string> records;
    test::RecordParts parts;
    parts.lines = { "line" };
    for (int i = 0; i < 25; ++i) {
        records.push_back(test::MakeRecord(parts));
    }
    test::WriteFile(t.file("LOADED.DB"), test::MakeFile("LOADED", records));

    LoadDatabase(program);
    EXPECT_EQ(program.run.MessageCount, 25);
    // A list with one entry also shows that the load opened the box just once.
    EXPECT_EQ(dialogs.shownCaptions,
              std::vector<QString> { "Inkwagon: Loading the database...and creating lists..." });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The box must be gone from the window's children, not just closed, or one would be left
    // behind by each load.
    EXPECT_TRUE(window.findChildren<LoadProgressBox*>().isEmpty());
}

} // namespace
} // namespace iw
