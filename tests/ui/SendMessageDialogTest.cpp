/*
 * Checks the Send Message and Internet Address dialogs by working their real Qt controls. A test
 * either builds a dialog over its model and reads the controls directly, or runs it through
 * QtDialogs with a handler registered by OnNextModal, which acts as the user while run() is
 * blocked. Program data goes in before the model is built; results come back through the model,
 * the program's settings and the messages its prompter recorded. The program side holds code page
 * 437 bytes and the widgets hold Unicode, so many expectations give the same text in both forms.
 */
#include "writer/ui/SendMessageDialog.h"

#include "platform/FatalFileError.h"
#include "startup/ui/QtDialogs.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"
#include "writer/SendMessage.h"
#include "writer/ui/Cp437Field.h"
#include "writer/ui/InternetAddressDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;
using test::OnNextModal;

// Keeps the row order, so comparing the result with a list checks the sorting as well as the
// contents.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// Reads the edit line and not the selected row, because the lists open with no row selected while
// their fields already hold text.
QString FieldText(const QWidget* dialog, const char* name)
{
    return Control<QComboBox>(dialog, name)->lineEdit()->text();
}

/// Replaces the text of `field` by `text` as the user's typing or pasting would.
void TypeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    // With everything selected, insert() replaces the old text. It also obeys the maximum length
    // and the validator, which is why it can play the part of a paste.
    field->selectAll();
    field->insert(text);
}

// Fills the program that the dialog's model reads. A test that needs other data changes it before
// it builds its own SendMessageModel.
struct SendMessageDialogTest : ::testing::Test {
    // Has to stay declared before `program`, which is a reference into it; members are initialised
    // in the order of their declaration.
    test::TestProgram t;
    Program& program = t.program;

    SendMessageDialogTest()
    {
        // The blanks pad the field, and the dialog is expected to show the name without them. The
        // space after \x82 also ends the escape: a hex escape takes in every hex digit that
        // follows it.
        program.header.field(HeaderField::to) = "JOS\x82 SILVA              "; // JOSé, in code page 437
        program.header.field(HeaderField::subject) = "Trains                   ";
        program.run.CurrentConference = 7;
        program.lists.NameList.assign({ "ALL", "bob", "JOS\x82 SILVA" });
        program.lists.SubjectList.assign({ "Re: Trains", "Trains" });
        // Runs parallel to the names below: entry i of one belongs to entry i of the other. Both
        // are deliberately out of alphabetical order, so that the dialog's sorting shows.
        program.conferences.numbers = { "7", "12", "1" };
        program.conferences.names = { "Tech Talk - 7", "Technology - 12", "alpha - 1" };
        program.settings.TaglineKeep = true;
        program.settings.TaglineAtRandom = false;
        // Holds one byte that needs conversion (0xFE is shown as U+25A0) and markup that has to
        // appear as typed.
        program.settings.Tagline = "sep \xFE <b>mark</b>";
    }
};

TEST_F(SendMessageDialogTest, ShowsItsControlsWithTheInitialTexts)
{
    SendMessageModel model(program);
    SendMessageDialog dialog(program, model);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send Message"));

    const char* lists[] = { "to", "conf", "subject" };
    for (const char* name : lists) {
        const auto* combo = Control<QComboBox>(&dialog, name);
        EXPECT_TRUE(combo->isEditable()) << name;
        // No row is selected even though the To field's text equals the third row: the initial
        // texts are put into the fields, not chosen from the lists.
        EXPECT_EQ(combo->currentIndex(), -1) << name;
        // uniformItemSizes lets the view measure one row instead of all of them, which matters for
        // very long name lists. The assertion stops the test before a null view is used.
        const auto* view = qobject_cast<const QListView*>(combo->view());
        ASSERT_NE(view, nullptr) << name;
        EXPECT_TRUE(view->uniformItemSizes()) << name;
    }
    EXPECT_EQ(Items(Control<QComboBox>(&dialog, "to")),
              (QStringList { "ALL", "bob", QStringLiteral("JOS\u00E9 SILVA") }));
    // Sorted without regard to case: in byte order "alpha" would come last. "Tech Talk" precedes
    // "Technology" because the space sorts before "n".
    EXPECT_EQ(Items(Control<QComboBox>(&dialog, "conf")),
              (QStringList { "alpha - 1", "Tech Talk - 7", "Technology - 12" }));
    EXPECT_EQ(Items(Control<QComboBox>(&dialog, "subject")), (QStringList { "Re: Trains", "Trains" }));
    EXPECT_EQ(FieldText(&dialog, "to"), QStringLiteral("JOS\u00E9 SILVA"));
    EXPECT_EQ(FieldText(&dialog, "conf"), QStringLiteral("Tech Talk - 7"));
    EXPECT_EQ(FieldText(&dialog, "subject"), QStringLiteral("Trains"));
    EXPECT_EQ(Control<QLabel>(&dialog, "toLabel")->text(), QStringLiteral("To"));
    EXPECT_EQ(Control<QLabel>(&dialog, "confLabel")->text(), QStringLiteral("Conf"));
    EXPECT_EQ(Control<QLabel>(&dialog, "subjectLabel")->text(), QStringLiteral("Subject"));

    EXPECT_EQ(Control<QGroupBox>(&dialog, "type")->title(), QStringLiteral("Type"));
    EXPECT_EQ(Control<QRadioButton>(&dialog, "public")->text(), QStringLiteral("Public"));
    EXPECT_EQ(Control<QRadioButton>(&dialog, "private")->text(), QStringLiteral("Private"));
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "public")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, "private")->isChecked());

    EXPECT_EQ(Control<QGroupBox>(&dialog, "taglineGroup")->title(), QStringLiteral("Tagline"));
    const QLabel* tagline = Control<QLabel>(&dialog, "tagline");
    EXPECT_EQ(tagline->text(), QStringLiteral("sep \u25A0 <b>mark</b>"));
    // text() returns the tags in any format, so the line above cannot tell whether they are drawn.
    // In Qt's default automatic format the label would take them as markup and show a bold word.
    EXPECT_EQ(tagline->textFormat(), Qt::PlainText);

    const char* buttons[][2] = {
        { "ok", "OK" }, { "cancel", "Cancel" }, { "next", "Next" }, { "taglineButton", "Tagline" }
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(Control<QPushButton>(&dialog, b[0])->text(), QString::fromLatin1(b[1]));
    }
    EXPECT_TRUE(Control<QPushButton>(&dialog, "ok")->isDefault());
}

// The first dialog is built and gone before the board's flag changes. The flag raises the limit of
// To and Subject from 25 characters to 71.
TEST_F(SendMessageDialogTest, TakesLongFieldsAndShowsTheUtf8ChoiceWhereTheBoardReadsThem)
{
    {
        SendMessageModel model(program);
        SendMessageDialog dialog(program, model);
        EXPECT_EQ(Control<QComboBox>(&dialog, "to")->lineEdit()->maxLength(), 25);
        EXPECT_EQ(Control<QComboBox>(&dialog, "subject")->lineEdit()->maxLength(), 25);
        // Asks findChild directly, since it answers null for a missing child, and a missing label
        // is what is expected here.
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("encoding")), nullptr);
    }
    program.board.HeadersDat = true;
    // A replied number makes the message a reply, so the header's subject "Trains" is expected as
    // "Re: Trains" below.
    program.run.RepliedNumber = "100";
    program.extras.Utf8 = true;
    SendMessageModel model(program);
    SendMessageDialog dialog(program, model);
    EXPECT_EQ(Control<QComboBox>(&dialog, "to")->lineEdit()->maxLength(), 71);
    EXPECT_EQ(Control<QComboBox>(&dialog, "subject")->lineEdit()->maxLength(), 71);
    EXPECT_EQ(FieldText(&dialog, "subject"), QStringLiteral("Re: Trains"));
    EXPECT_EQ(Control<QLabel>(&dialog, "encoding")->text(),
              QStringLiteral("Sent as UTF-8, like the message it answers."));

    // A new message whose text holds a character code page 437 lacks goes as UTF-8 too.
    program.run.RepliedNumber.clear();
    // Drops the UTF-8 mark set above, so that only the typed text can bring up the label and its
    // second wording.
    program.extras = {};
    t.area.setUnicodeText("5 \u20AC\r\n");
    SendMessageModel typed(program);
    SendMessageDialog typedDialog(program, typed);
    EXPECT_EQ(Control<QLabel>(&typedDialog, "encoding")->text(),
              QStringLiteral("Sent as UTF-8: it holds characters outside the PC character set."));
}

TEST_F(SendMessageDialogTest, OkReturnsTheTextsTypedOrChosenAndTheType)
{
    SendMessageModel model(program);
    QtDialogs dialogs(nullptr);
    // Registered before run(), which does not return until the dialog has closed.
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("SendMessage"));
        TypeInto(Control<QComboBox>(w, "to")->lineEdit(), QStringLiteral("Ren\u00E9 \u2592"));
        auto* conf = Control<QComboBox>(w, "conf");
        // Row 2 of the sorted list is "Technology - 12", which is entry 1 in the program's own
        // order. An index carried over without the sorting would store the wrong conference.
        conf->setCurrentIndex(2);
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the signal is sent by hand.
        emit conf->activated(2);
        // Five characters more than the field takes; the stored subject is expected to be the
        // first 25.
        TypeInto(Control<QComboBox>(w, "subject")->lineEdit(), QString(30, QLatin1Char('s')));
        Control<QRadioButton>(w, "private")->click();
        Control<QPushButton>(w, "ok")->click();
    });
    dialogs.run(program, model);

    EXPECT_TRUE(model.accepted());
    EXPECT_TRUE(model.isPrivate());
    EXPECT_EQ(model.toText(), "Ren\x82 \xB1");
    EXPECT_EQ(program.settings.QueryTo, "Ren\x82 \xB1");
    EXPECT_EQ(program.settings.SendConference, "Technology - 12");
    EXPECT_EQ(program.settings.QuerySubject, std::string(25, 's'));
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(SendMessageDialogTest, CancelAndClosingStoreNothing)
{
    QtDialogs dialogs(nullptr);
    for (int way = 0; way < 3; ++way) {
        // Each way of closing gets a new model, so that accepted() cannot carry over from the pass
        // before.
        SendMessageModel model(program);
        OnNextModal([&](QWidget* w) {
            // Leaves something in the field that would show up in QueryTo if closing stored it.
            TypeInto(Control<QComboBox>(w, "to")->lineEdit(), QStringLiteral("BOB"));
            if (way == 0) {
                Control<QPushButton>(w, "cancel")->click();
            } else if (way == 1) {
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                w->close();
            }
        });
        dialogs.run(program, model);
        EXPECT_FALSE(model.accepted()) << way;
        EXPECT_EQ(program.settings.QueryTo, "") << way;
    }
}

TEST_F(SendMessageDialogTest, NextAndTaglineShowTheTaglineAgain)
{
    // With a single line in the file, a random pick can have only one outcome.
    test::WriteFile(t.file("iw.tag"), "Picked \xFE\r\n");
    SendMessageModel model(program);
    SendMessageDialog dialog(program, model);
    dialog.show();
    const QLabel* tagline = Control<QLabel>(&dialog, "tagline");

    Control<QPushButton>(&dialog, "next")->click();
    // The fixture sets TaglineKeep, under which Next leaves the tagline alone although the file
    // offers another.
    EXPECT_EQ(tagline->text(), QStringLiteral("sep \u25A0 <b>mark</b>")) << "Don't Change";

    program.settings.TaglineKeep = false;
    program.settings.TaglineAtRandom = true;
    Control<QPushButton>(&dialog, "next")->click();
    EXPECT_EQ(tagline->text(), QStringLiteral("Picked \u25A0"));

    t.dialogs.opened.clear();
    // These dialogs only record the name of what was opened, so the new tagline is set beforehand,
    // as if the user had chosen it there.
    program.settings.Tagline = "Set in the taglines dialog";
    Control<QPushButton>(&dialog, "taglineButton")->click();
    EXPECT_EQ(t.dialogs.opened, std::vector<std::string> { "taglines" });
    EXPECT_EQ(tagline->text(), QStringLiteral("Set in the taglines dialog"));
}

// The failure happens inside a button's handler, under Qt's event loop, which exceptions must not
// cross. So the dialog has to close first, and run() throws once the loop has ended. The handler
// does not close the dialog itself.
TEST_F(SendMessageDialogTest, AnUnreadableTaglineFileClosesTheDialogAndIsThrownAfterIt)
{
    // A regular file whose reading fails (the process's memory at address 0 is not mapped).
    std::filesystem::create_symlink("/proc/self/mem", t.file("iw.tag"));
    program.settings.TaglineKeep = false;
    program.settings.TaglineAtRandom = true;
    SendMessageModel model(program);
    QtDialogs dialogs(nullptr);
    OnNextModal([&](QWidget* w) {
        TypeInto(Control<QComboBox>(w, "to")->lineEdit(), QStringLiteral("BOB"));
        Control<QPushButton>(w, "next")->click();
    });
    EXPECT_THROW(dialogs.run(program, model), FatalFileError);
    EXPECT_FALSE(model.accepted());
    EXPECT_EQ(program.settings.QueryTo, "");
}

TEST_F(SendMessageDialogTest, ACharacterOutsideCodePage437IsRefusedWithAMessage)
{
    SendMessageModel model(program);
    SendMessageDialog dialog(program, model);
    dialog.show();
    QLineEdit* to = Control<QComboBox>(&dialog, "to")->lineEdit();
    TypeInto(to, QStringLiteral("ab"));
    // Puts the cursor between the two letters, so the refusal has to restore the position as well
    // as the text.
    to->setCursorPosition(1);
    to->insert(QStringLiteral("\u20AC")); // the euro sign
    EXPECT_EQ(to->text(), QStringLiteral("ab"));
    EXPECT_EQ(to->cursorPosition(), 1);
    // The model follows the field on each edit, without waiting for OK, and so has to be free of
    // the refused character too.
    EXPECT_EQ(model.toText(), "ab");
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kFieldCharacterRefused) });
}

TEST_F(SendMessageDialogTest, AHundredThousandNamesOpenAndDropDown)
{
    std::vector<std::string> names;
    names.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // Counting from 100000 gives all the numbers six digits, so the names are distinct and
        // their alphabetical and numerical orders agree.
        names.push_back("NAME " + std::to_string(100000 + i));
    }
    program.lists.NameList.assign(std::move(names));
    SendMessageModel model(program);
    SendMessageDialog dialog(program, model);
    dialog.show();
    auto* to = Control<QComboBox>(&dialog, "to");
    EXPECT_EQ(to->count(), 100000);
    // Dropping the list down makes the view lay out its rows, the costly step with so many names.
    to->showPopup();
    EXPECT_TRUE(to->view()->isVisible());
    to->hidePopup();
    EXPECT_EQ(to->lineEdit()->text(), QStringLiteral("JOS\u00E9 SILVA"));
}

TEST_F(SendMessageDialogTest, ReturnInAFieldPressesOk)
{
    SendMessageModel model(program);
    QtDialogs dialogs(nullptr);
    OnNextModal([&](QWidget* w) {
        QLineEdit* to = Control<QComboBox>(w, "to")->lineEdit();
        TypeInto(to, QStringLiteral("BOB"));
        // The key goes to the edit line, not to a button; OK is pressed because it is the dialog's
        // default button.
        QTest::keyClick(to, Qt::Key_Return);
        // If the dialog is still open, the handler reports it and cancels; otherwise run() would
        // wait for ever and the test would hang.
        if (w->isVisible()) {
            ADD_FAILURE() << "Return did not close the dialog";
            Control<QPushButton>(w, "cancel")->click();
        }
    });
    dialogs.run(program, model);
    EXPECT_TRUE(model.accepted());
    EXPECT_EQ(program.settings.QueryTo, "BOB");
}

// The Internet Address dialog

TEST(InternetAddressDialog, ShowsEightClearedRowsAndItsButtons)
{
    test::TestProgram t;
    InternetAddressForm form(t.program);
    InternetAddressDialog dialog(t.program, form);
    // Showing the dialog makes its layout place the controls; the positions compared below mean
    // nothing before that.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Internet Address"));
    const char* labels[] = { "TO:",          "Subject:", "Newsgroups:", "References:",
                             "Followup-To:", "Summary:", "Keywords:",   "Distribution:" };
    // The controls are numbered from 0 in the order of the labels, so check3 and field3 make up
    // the "References:" row.
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        const auto* check = Control<QCheckBox>(&dialog, ("check" + n).c_str());
        const auto* field = Control<QLineEdit>(&dialog, ("field" + n).c_str());
        EXPECT_EQ(check->text(), QString::fromLatin1(labels[i]));
        EXPECT_FALSE(check->isChecked());
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(check->geometry().center().y(), field->geometry().center().y())
            << "the field stands beside its box";
    }
    for (const auto& b :
         { std::pair { "ok", "OK" }, std::pair { "cancel", "Cancel" }, std::pair { "help", "Help" } }) {
        EXPECT_EQ(Control<QPushButton>(&dialog, b.first)->text(), QString::fromLatin1(b.second));
    }
}

TEST(InternetAddressDialog, HelpShowsItsLinesAndOkAndCancelBothClose)
{
    test::TestProgram t;
    QtDialogs dialogs(nullptr);
    const char* closers[] = { "ok", "cancel" };
    for (const char* closer : closers) {
        // Both passes share one prompter; without clearing it the second would count two help
        // texts.
        t.prompter.clear();
        // Proves that the handler ran. Without it, a dialog that never opened would skip the
        // expectations inside unnoticed.
        bool shown = false;
        OnNextModal([&](QWidget* w) {
            shown = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Internet Address"));
            EXPECT_FALSE(Control<QCheckBox>(w, "check0")->isChecked()) << "each opening starts cleared";
            Control<QCheckBox>(w, "check0")->click();
            TypeInto(Control<QLineEdit>(w, "field0"), QStringLiteral("bob@example.org"));
            Control<QPushButton>(w, "help")->click();
            Control<QPushButton>(w, closer)->click();
        });
        // A new form for each opening; the second pass then shows that the tick and address of the
        // first are not carried over.
        InternetAddressForm form(t.program);
        dialogs.run(t.program, form);
        EXPECT_TRUE(shown);
        ASSERT_EQ(t.prompter.asked().size(), 1u);
        EXPECT_EQ(t.prompter.asked()[0].text,
                  "If the system you call supports interenet and internet type addresses,\n"
                  "check off and fill out the fields you wish placed at top of message.\n\n"
                  "Inkwagon will remember these fields.\n");
    }
}

TEST(InternetAddressDialog, ACharacterOutsideCodePage437IsRefused)
{
    test::TestProgram t;
    InternetAddressForm form(t.program);
    InternetAddressDialog dialog(t.program, form);
    dialog.show();
    QLineEdit* field = Control<QLineEdit>(&dialog, "field3");
    field->setFocus();
    // The refused character comes between two accepted ones, which shows that the field still
    // takes input after a refusal.
    for (const QString& typed : { QStringLiteral("x"), QStringLiteral("\u20AC"), QStringLiteral("y") }) {
        field->insert(typed);
    }
    EXPECT_EQ(field->text(), QStringLiteral("xy"));
    // The form's row has the same index as the field and is already up to date with no button
    // pressed.
    EXPECT_EQ(dialog.form().rows()[3].text, "xy");
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kFieldCharacterRefused) });
}

} // namespace
} // namespace iw
