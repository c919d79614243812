/*
 * Drives the pack and repair, folder list, paths, system and colour dialogs and checks that their
 * buttons change the program's state and files. Each test prepares a TestProgram, builds a model
 * over it and then the dialog over both, and works the controls by object name. Many of those
 * names are numbers, and "1" is the OK button wherever it is clicked here. The tests then read the
 * results from the program, the disk and the dialog's visibility, so a choice counts only once it
 * has left the widgets.
 */
#include "reader/ui/DatabaseManagerDialog.h"
#include "shell/ui/SetupColorsDialog.h"
#include "shell/ui/SetupPathsDialog.h"
#include "shell/ui/SetupSystemDialog.h"
#include "store/ui/PackRepairDialog.h"

#include "platform/Files.h"
#include "shell/Settings.h"
#include "support/QwkFixtures.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;
using test::TestProgram;
using test::WriteFile;

TEST(PackRepairDialog, ShowsItsControlsAndOkRepairsTheChosenFolder)
{
    TestProgram t;
    std::string damaged(128, 'x');
    // In a QWK message header the six bytes at offset 116 hold the record's length in 128-byte
    // blocks. Left blank, the record has no length to read, and with x in its other bytes it is no
    // message at all.
    damaged.replace(116, 6, "      ");
    test::RecordParts parts;
    parts.lines = { "Hi" };
    const std::string record = test::MakeRecord(parts);
    WriteFile(t.file("MAIL.DB"), test::MakeFile("Mail", { damaged, record }));
    PackRepairModel model(t.program);
    PackRepairDialog dialog(t.program, model);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pack/Repair Database"));
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "repair")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, "sort")->isChecked());
    auto* sortBy = Control<QComboBox>(&dialog, "sortBy");
    ASSERT_EQ(sortBy->count(), 5);
    EXPECT_EQ(sortBy->itemText(2), QStringLiteral("Number"));
    EXPECT_EQ(sortBy->currentText(), QStringLiteral("Date"));
    EXPECT_EQ(Control<QListWidget>(&dialog, "folders")->currentRow(), 0);

    dialog.show();
    Control<QPushButton>(&dialog, "1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The repaired file must equal, byte for byte, one built from the good record alone: the
    // damaged block is gone, and the title and the message behind it are untouched.
    EXPECT_EQ(ReadWholeFile(t.file("MAIL.DB")), test::MakeFile("Mail", { record }));
}

TEST(DatabaseManagerDialog, NewAddsTheFolderToTheShownList)
{
    TestProgram t;
    WriteFile(t.file("ALPHA.DB"), test::MakeFirstBlock("Alpha"));
    t.program.run.DatabaseListIndex = -1;
    DatabaseManagerModel model(t.program);
    DatabaseManagerDialog dialog(t.program, model);
    // The texts are compared with their ampersands, which mark the access keys and are part of
    // what text() returns.
    const char* buttons[][2] = { { "525", "&New" },    { "526", "&Open" },  { "527", "&Rename" },
                                 { "528", "D&elete" }, { "553", "&Mess+" }, { "205", "&Help!" },
                                 { "1", "OK" } };
    for (const auto& b : buttons) {
        EXPECT_EQ(Control<QPushButton>(&dialog, b[0])->text(), QString::fromLatin1(b[1]));
    }
    auto* list = Control<QListWidget>(&dialog, "folders");
    EXPECT_EQ(list->count(), 1);

    // The answer is given before the click, because the click asks for the name and makes the
    // folder before it returns.
    t.prompter.type("Zulu");
    Control<QPushButton>(&dialog, "525")->click();
    ASSERT_EQ(list->count(), 2);
    // The list shows the name as typed, while the file on disk is named in capitals. The new
    // folder also becomes the current row.
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Zulu"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(EntryExists(t.file("ZULU.DB")));
}

TEST(SetupPathsDialog, ARefusedPathKeepsTheDialogOpen)
{
    TestProgram t;
    t.program.paths = DefaultPathsFor(t.program.settings.StartupDir);
    SetupPathsModel model(t.program);
    SetupPathsDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup Inkwagon"));
    auto* qwk = Control<QLineEdit>(&dialog, "601");
    EXPECT_EQ(qwk->text().toStdString(), t.program.paths.QwkDir);
    // Looked up for its presence only; its text is not compared.
    Control<QLineEdit>(&dialog, "610");

    dialog.show();
    // A slash and 80 letters, 81 characters in all. OK refuses it with one message and leaves the
    // dialog open, so the user can correct the entry.
    qwk->setText(QString(80, QLatin1Char('q')).prepend(QLatin1Char('/')));
    Control<QPushButton>(&dialog, "1")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(t.prompter.messages().size(), 1u);

    // The same dialog has to accept a second try, and only now does the new path reach the
    // program.
    qwk->setText(QStringLiteral("/tmp"));
    Control<QPushButton>(&dialog, "1")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(t.program.paths.QwkDir, "/tmp");
}

TEST(SetupSystemDialog, ShowsTheOptionsAndOkStoresThem)
{
    TestProgram t;
    SetupSystemModel model(t.program);
    SetupSystemDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup System"));
    // The radio buttons checked at the start, which show the options of a new TestProgram.
    for (const char* on : { "191", "193", "195", "197", "202", "215" }) {
        EXPECT_TRUE(Control<QRadioButton>(&dialog, on)->isChecked()) << on;
    }
    EXPECT_EQ(Control<QRadioButton>(&dialog, "215")->text(), QStringLiteral("Bottem"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, "207")->text(), QStringLiteral("254"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, "208")->text(), QStringLiteral("16"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, "210")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, "211")->text(), QStringLiteral("78"));
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "209")->isChecked());

    dialog.show();
    // Checking a radio button unchecks the others of its group, so the old choices need no step of
    // their own.
    Control<QRadioButton>(&dialog, "201")->setChecked(true);
    Control<QRadioButton>(&dialog, "196")->setChecked(true);
    Control<QCheckBox>(&dialog, "209")->setChecked(false);
    Control<QPushButton>(&dialog, "1")->click();
    EXPECT_EQ(t.program.options.ButtonBar, BarPlace::left);
    EXPECT_FALSE(t.program.options.ArcOutbox.ask);
    EXPECT_FALSE(t.program.options.ShowTearline);
}

TEST(SetupColorsDialog, APressOnTheGridPicksAndEscPutsBackTheStoredColours)
{
    TestProgram t;
    SetupColorsModel model(t.program);
    SetupColorsDialog dialog(t.program, model);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup Colors"));
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "109")->isChecked());
    EXPECT_EQ(Control<QGroupBox>(&dialog, "222")->geometry().topLeft(), QPoint(134, 12));
    EXPECT_EQ(Control<QPushButton>(&dialog, "207")->text(), QStringLiteral("Help"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("2")), nullptr); // no Cancel

    dialog.show();
    Control<QRadioButton>(&dialog, "110")->click(); // Quote
    // Compared by growth, not by an exact number, as showing the dialog may redraw it too.
    const int before = dialog.redraws();
    // The position is in the dialog's coordinates. The frame's corner is at (134, 12), so this
    // point lies 6 pixels in from its left edge and 88 below its top, and it picks colour 8.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(140, 100)); // through the frame
    EXPECT_EQ(t.program.colors.quote, 8);
    EXPECT_GT(dialog.redraws(), before);
    // One pixel in from the frame's left edge is still outside the grid, so the colour picked
    // before stays.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(135, 100));
    EXPECT_EQ(t.program.colors.quote, 8);

    // A pick changes the program's colours at once, so closing is not enough: Esc has to bring the
    // quote colour back from 8 to the 3 still held in the settings.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(t.program.colors.quote, 3);
    EXPECT_EQ(t.program.settings.QuoteColor, 3);
}

} // namespace
} // namespace iw
