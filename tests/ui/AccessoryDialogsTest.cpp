// The accessories' dialogs on their models: the phone list's controls, presses on the
// character picker's grid, and the print box's OK.

#include "accessories/CharacterPicker.h"
#include "accessories/PhoneList.h"
#include "accessories/Printing.h"
#include "accessories/ui/CharacterPickerDialog.h"
#include "accessories/ui/PhoneListDialog.h"
#include "accessories/ui/PrintMessageDialog.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;

// Selecting a row copies its text into the field, and Add turns the field's text into a new entry
// that becomes the current row. The file must be written before the model is made, because the
// model starts from the loaded entries.
TEST(AccessoryDialogs, ThePhoneListShowsItsEntriesAndAddsTheFieldsText)
{
    test::TestProgram t;
    test::WriteFile(t.file("iw.phn"), "Beta\r\nalpha\r\n");
    PhoneListModel model(t.program, LoadPhoneFile(t.program).value());
    PhoneListDialog dialog(t.program, model, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Phone List");
    auto* list = Control<QListWidget>(&dialog, "list");
    ASSERT_EQ(list->count(), 2);
    // The file has Beta first. Byte order would keep it there, as B is 0x42 and a is 0x61, so the
    // list has to be sorted without regard to case.
    EXPECT_EQ(list->item(0)->text(), "alpha");
    EXPECT_EQ(list->currentRow(), 0);
    auto* field = Control<QLineEdit>(&dialog, "field");
    EXPECT_EQ(field->text(), "alpha");

    list->setCurrentRow(1);
    EXPECT_EQ(field->text(), "Beta");
    field->setText(QStringLiteral("Gamma  555-0123"));
    Control<QPushButton>(&dialog, "add")->click();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Gamma  555-0123");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(model.entries().back(), "Gamma  555-0123");
}

// PickerGrid gives the corner of a character's cell, and the 3 pixels added put the press inside
// it. The sample holds one byte a character: 65 is A and 201 is 0xC9. Backup takes off the last
// byte, Clear the rest.
TEST(AccessoryDialogs, APressOnTheGridAddsThatCharacterToTheSample)
{
    test::TestProgram t;
    CharacterPickerModel model(t.program);
    CharacterPickerDialog dialog(t.program, model, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Character Picker");
    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier,
                      QPoint(PickerGrid::x(65) + 3, PickerGrid::y(65) + 3));
    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier,
                      QPoint(PickerGrid::x(201) + 3, PickerGrid::y(201) + 3));
    EXPECT_EQ(model.sample(), "A\xC9");
    Control<QPushButton>(&dialog, "backup")->click();
    EXPECT_EQ(model.sample(), "A");
    Control<QPushButton>(&dialog, "clear")->click();
    EXPECT_EQ(model.sample(), "");
}

// A refused OK must leave both the box open and the model not accepted; the same box then takes a
// corrected number.
TEST(AccessoryDialogs, ThePrintBoxClosesOnOkOnlyWithAValidNumberOfCopies)
{
    test::TestProgram t;
    PrintMessageModel model(t.program);
    PrintMessageDialog dialog(t.program, model, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Print Message");
    // The check boxes are found by these names, and all three start unticked.
    for (const char* box : { "Print Message Header", "Print Message Body", "Print Entire DataBase" }) {
        EXPECT_FALSE(Control<QCheckBox>(&dialog, box)->isChecked()) << box;
    }
    Control<QCheckBox>(&dialog, "Print Message Body")->setChecked(true);
    auto* copies = Control<QLineEdit>(&dialog, "copies");
    EXPECT_EQ(copies->text(), "1");
    // The box has to be on screen first, or isVisible would be false whether or not OK had closed
    // it.
    dialog.show();
    copies->setText(QStringLiteral("0"));
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(model.accepted());
    copies->setText(QStringLiteral("2"));
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(model.accepted());
    // The tick was set before the refused OK and must still count at the accepted one.
    EXPECT_TRUE(model.body);
    EXPECT_EQ(model.copies(), 2);
}

} // namespace
} // namespace iw
