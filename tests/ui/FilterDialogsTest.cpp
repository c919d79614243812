/*
 * Drives the twit, conference and mail router dialogs through their widgets and checks what they
 * show and what they leave on disk. Each test fills a TestProgram's lists and files first, then
 * builds the setup object and the dialog over it, since the dialog's first contents are checked
 * straight away. Controls are found by object name, clicked as a user would, and the results are
 * read from the list widgets, the dialog's result and the written file. The dialogs are never
 * shown or run modally; the clicks reach them directly.
 */
#include "filters/ui/ConferencesDialog.h"
#include "filters/ui/RouterDialog.h"
#include "filters/ui/TwitsDialog.h"

#include "platform/Files.h"
#include "program/BbsId.h"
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
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;

// Gives the texts in row order, so comparing them checks the order as well as the contents.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

TEST(TwitsDialogUi, ShowsTheNamesAndAddsTheChosenOneToTheTwitList)
{
    test::TestProgram t;
    t.program.lists.NameList.assign({ "BOB TWIT", "SYSOP" });
    TwitsSetup setup(t.program);
    TwitsDialog dialog(t.program, setup);
    EXPECT_EQ(dialog.windowTitle(), "Setup Twits");
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "fromUser")->isChecked());
    EXPECT_EQ(Control<QRadioButton>(&dialog, "toUser")->text(), "To User");
    EXPECT_EQ(Control<QRadioButton>(&dialog, "subject")->text(), "Subject");
    EXPECT_EQ(Items(Control<QListWidget>(&dialog, "nameList")), (QStringList { "BOB TWIT", "SYSOP" }));
    auto* filterOn = Control<QCheckBox>(&dialog, "filterOn");
    EXPECT_EQ(filterOn->text(), "Filter on");
    EXPECT_TRUE(filterOn->isChecked());
    EXPECT_TRUE(Control<QPushButton>(&dialog, "continue")->isDefault());
    EXPECT_EQ(Control<QPushButton>(&dialog, "continue")->text(), "Continue");

    // Picking a name copies it to the edit line, and Add then makes the entry from that line and
    // the checked radio button, here "From User".
    Control<QListWidget>(&dialog, "nameList")->setCurrentRow(0);
    EXPECT_EQ(Control<QLineEdit>(&dialog, "twitText")->text(), "BOB TWIT");
    Control<QPushButton>(&dialog, "add")->click();
    EXPECT_EQ(Items(Control<QListWidget>(&dialog, "twitList")), QStringList { "From User: BOB TWIT" });
    // The box starts ticked, so this click turns the filter off. The file is read before Continue
    // is pressed: by then it already holds the new state on its first line and the added twit
    // after it, with CRLF line ends.
    filterOn->click();
    EXPECT_EQ(ReadWholeFile(t.file("iw.twt")), "FILTER OFF\r\nFROM BOB TWIT\r\n");

    // No row is picked in the twit list beforehand, yet Erase has to remove the entry just added.
    Control<QPushButton>(&dialog, "erase")->click();
    EXPECT_EQ(Control<QListWidget>(&dialog, "twitList")->count(), 0);
    Control<QPushButton>(&dialog, "continue")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ConferencesDialogUi, ShowsTheThreeListsAndMovesWholeEntries)
{
    test::TestProgram t;
    t.program.conferences.numbers = { "0", "2", "123" };
    t.program.conferences.names = { "Main Board - 0", "Tech - 2", "Windows Programming - 123" };
    // The group has no selected conferences at the start: after the move below, the right-hand
    // list holds the moved entry alone.
    test::WriteFile(t.file("Mine.grp"), "Mine\r\n0\r\n");
    ConferencesSetup setup(t.program);
    ConferencesDialog dialog(t.program, setup);
    EXPECT_EQ(dialog.windowTitle(), "Setup Conferences");
    EXPECT_EQ(Items(Control<QListWidget>(&dialog, "networks")), QStringList { "Mine" });
    EXPECT_EQ(Control<QLineEdit>(&dialog, "confRange")->text(), "700-899");
    // Finding each button by its name is the whole check here; their texts are not compared.
    for (const char* name : { "range", "new", "rename", "delete", "help", "ok", "cancel" }) {
        EXPECT_NO_THROW(Control<QPushButton>(&dialog, name)) << name;
    }
    EXPECT_EQ(Control<QPushButton>(&dialog, "toSelected")->text(), ">");
    EXPECT_EQ(Control<QPushButton>(&dialog, "toUnselected")->text(), "<");

    auto* unselected = Control<QListWidget>(&dialog, "unselected");
    // Row 2 is "Windows Programming - 123". The entry has to arrive with its full text, and the
    // two left behind keep their order.
    unselected->setCurrentRow(2);
    Control<QPushButton>(&dialog, "toSelected")->click();
    EXPECT_EQ(Items(Control<QListWidget>(&dialog, "selected")), QStringList { "Windows Programming - 123" });
    EXPECT_EQ(Items(unselected), (QStringList { "Main Board - 0", "Tech - 2" }));
    EXPECT_EQ(unselected->currentRow(), 1); // the last one, as the removed entry was the last

    // "Mine" is the only group, so Delete is refused. The message goes to the test's prompter,
    // which records it.
    Control<QPushButton>(&dialog, "delete")->click();
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { "Can't delete the last group!" });
    Control<QPushButton>(&dialog, "cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadWholeFile(t.file("Mine.grp")), "Mine\r\n0\r\n"); // Cancel saves nothing
}

TEST(RouterDialogUi, ShowsItsControlsAndMakesARule)
{
    test::TestProgram t;
    // The board's name comes from the part after the comma, and the "from" box joins it to the
    // conference's name: "MYBBS - Tech - 5".
    t.program.run.BoardId = ReadBbsId("0,MYBBS");
    t.program.conferences.numbers = { "5" };
    t.program.conferences.names = { "Tech - 5" };
    // The folder is offered under the title "Tech" given to MakeFile, not under its file name
    // TECH.DB. It must exist before the setup is built.
    test::WriteFile(t.file("TECH.DB"), test::MakeFile("Tech", {}));
    RouterSetup setup(t.program);
    RouterDialog dialog(t.program, setup);
    EXPECT_EQ(dialog.windowTitle(), "Mail Router");
    EXPECT_NE(dialog.findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "From: BBS - Conference");
    EXPECT_EQ(Control<QComboBox>(&dialog, "from")->currentText(), "MYBBS - Tech - 5");
    EXPECT_EQ(Control<QComboBox>(&dialog, "toDatabase")->currentText(), "Tech");
    auto* toInbox = Control<QCheckBox>(&dialog, "routeToInbox");
    EXPECT_EQ(toInbox->text(), "Route to generic inbox");
    EXPECT_FALSE(toInbox->isChecked());
    EXPECT_EQ(Control<QPushButton>(&dialog, "newDb")->text(), "New DB");

    // Nothing is picked first: both combo boxes already have a current entry, and the rule is made
    // from those two.
    Control<QPushButton>(&dialog, "addRule")->click();
    EXPECT_EQ(Items(Control<QListWidget>(&dialog, "rules")), QStringList { "MYBBS - Tech - 5 > Tech" });
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The saved rule names the conference by its number 5, while the list shows its full text.
    EXPECT_EQ(ReadWholeFile(t.file("iw.rte")), "MYBBS 5 N Tech\r\n");
}

} // namespace
} // namespace iw
