/*
 * Checks the Setup Sounds dialog and the About box through their Qt controls, which are looked up
 * mostly by number. The tests take a snapshot of what the user can change in Setup Sounds, press
 * something, and compare it with a later one or with the opening state. Dialogs built directly are
 * inspected in place; those run through QtDialogs are worked by a handler registered beforehand,
 * because run() blocks until they close. Sounds and questions are recorded by the test program and
 * compared at the end.
 */
#include "shell/ui/SoundsDialog.h"

#include "shell/ui/AboutBox.h"
#include "startup/ui/QtDialogs.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace iw {
namespace {

using test::Control;
using test::OnNextModal;

// Holds what the user can change in Setup Sounds. The defaulted comparison covers all the fields,
// so one expectation shows that nothing moved; a field added here is compared without further
// work.
struct DialogState {
    QString fileName;
    bool pathFile;
    int selected;
    bool operator==(const DialogState&) const = default;
};

// Control 101 is the file name, 108 the tick box and 102 the event list. The values have to stand
// in the order of DialogState's fields.
DialogState StateOf(const QWidget* dialog)
{
    return { Control<QLineEdit>(dialog, "101")->text(), Control<QCheckBox>(dialog, "108")->isChecked(),
             Control<QComboBox>(dialog, "102")->currentIndex() };
}

// Gives the rows in the order shown, so that a comparison also catches wrong sorting.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

TEST(SoundsDialog, OpensWithTheSortedEventsTheFirstSelectedAndRedalertTicked)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    SoundsDialog dialog(t.program, setup);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SOUNDS"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup Sounds"));

    auto* combo = Control<QComboBox>(&dialog, "102");
    QStringList expected;
    // The expected rows come from the dialog's own setup, so this only proves that the list
    // mirrors it. The count and the first and last texts below pin down the contents.
    for (const auto& e : dialog.setup().events().entries()) {
        expected << QString::fromStdString(e);
    }
    EXPECT_EQ(combo->count(), 31);
    EXPECT_EQ(Items(combo), expected);
    // Entries that begin with an asterisk come first, as it sorts before the letters.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("* App Error"));
    EXPECT_EQ(combo->itemText(30), QStringLiteral("Twits"));
    EXPECT_EQ(StateOf(&dialog), (DialogState { QStringLiteral("redalert.wav"), true, 0 }));
    EXPECT_EQ(Control<QCheckBox>(&dialog, "108")->text(), QStringLiteral("Path/File"));

    const char* buttons[][2] = { { "1", "OK" }, { "2", "Cancel" }, { "529", "Defaults" }, { "205", "Help" } };
    for (const auto& b : buttons) {
        EXPECT_EQ(Control<QPushButton>(&dialog, b[0])->text(), QString::fromLatin1(b[1]));
    }
    // This button carries a picture and is therefore missing from the captions checked above.
    EXPECT_FALSE(Control<QPushButton>(&dialog, "550")->icon().isNull());
}

TEST(SoundsDialog, PlacesTheEventListAndSizesItsDroppedList)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    SoundsDialog dialog(t.program, setup);
    dialog.show();
    auto* combo = Control<QComboBox>(&dialog, "102");
    EXPECT_EQ(combo->geometry().topLeft(), QPoint(16, 46));
    EXPECT_EQ(combo->width(), 358);
    // The row height depends on the font, so the number of rows is checked by bounds. With a list
    // height of 100, a frame of 1 and rows of 16, six rows pass: 96 fits in 100, and a seventh
    // would need 112, more than the 98 inside the frame. Five rows would fail the last check,
    // seven the one before it.
    const int rows = combo->maxVisibleItems();
    const int rowHeight = combo->view()->sizeHintForRow(0);
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows * rowHeight, kSoundsListHeight);
    EXPECT_GT((rows + 1) * rowHeight, kSoundsListHeight - 2 * combo->view()->frameWidth());
}

TEST(SoundsDialog, OpenedTwiceStartsOverWhateverWasTypedOrChosen)
{
    test::TestProgram t;
    test::WriteFile(t.file("command.wav"), "RIFF");
    QtDialogs dialogs(nullptr);
    std::vector<DialogState> seen;
    // OK comes first, so that the second opening would show anything that OK had stored; the
    // second pass closes with Cancel.
    for (bool ok : { true, false }) {
        OnNextModal([&](QWidget* w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("SOUNDS"));
            // Taken before the handler changes anything, so it records how the dialog opened.
            seen.push_back(StateOf(w));
            Control<QLineEdit>(w, "101")->setText(QStringLiteral("kaboom.wav"));
            Control<QCheckBox>(w, "108")->setChecked(false);
            auto* combo = Control<QComboBox>(w, "102");
            combo->setFocus();
            // End moves to the last of the 31 entries, index 30, by the keyboard as a user would.
            QTest::keyClick(combo, Qt::Key_End);
            EXPECT_EQ(combo->currentIndex(), 30);
            Control<QPushButton>(w, ok ? "1" : "2")->click();
        });
        // Made anew for each opening; reusing one setup would keep the choices made in the pass
        // before.
        SoundsSetup setup(t.program);
        dialogs.run(t.program, setup);
    }
    ASSERT_EQ(seen.size(), 2u);
    const DialogState start { QStringLiteral("redalert.wav"), true, 0 };
    EXPECT_EQ(seen[0], start);
    EXPECT_EQ(seen[1], start);
    // One sound for each of the two runs, whichever button ended it.
    EXPECT_EQ(t.sound.names(), (std::vector<std::string> { "command.wav", "command.wav" }));
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(SoundsDialog, ANewSelectionTakesTheEntryAndChangesNothingElse)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    SoundsDialog dialog(t.program, setup);
    dialog.show();
    // A typed name that has to survive the change of event: selecting another entry does not load
    // a file name into the field.
    Control<QLineEdit>(&dialog, "101")->setText(QStringLiteral("mine.wav"));
    auto* combo = Control<QComboBox>(&dialog, "102");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 1);
    // The setup has to follow the list's selection, as its own text is read from that index.
    EXPECT_EQ(dialog.setup().selected(), 1);
    EXPECT_EQ(dialog.setup().selectedText(), "* Message From You");
    EXPECT_EQ(StateOf(&dialog), (DialogState { QStringLiteral("mine.wav"), true, 1 }));
}

TEST(SoundsDialog, DefaultsAsksAndChangesNothingEitherWay)
{
    for (Answer answer : { Answer::yes, Answer::no }) {
        test::TestProgram t;
        // The answer is prepared before the click, because the question is asked and answered
        // while click() is still running.
        t.prompter.answer(answer);
        SoundsSetup setup(t.program);
        SoundsDialog dialog(t.program, setup);
        dialog.show();
        Control<QLineEdit>(&dialog, "101")->setText(QStringLiteral("typed.wav"));
        // Moves both values away from the opening state; otherwise a reset to that state would go
        // unnoticed.
        Control<QCheckBox>(&dialog, "108")->setChecked(false);
        const DialogState before = StateOf(&dialog);

        Control<QPushButton>(&dialog, "529")->click();
        // Stops here unless exactly one question was asked, since the next line takes the first
        // element.
        ASSERT_EQ(t.prompter.asked().size(), 1u);
        const auto& q = t.prompter.asked()[0];
        EXPECT_EQ(q.kind, test::Question::message);
        EXPECT_EQ(q.text, "Reset all sound paths/names to defaults?");
        EXPECT_EQ(q.caption, "Inkwagon");
        EXPECT_EQ(q.buttons, Buttons::yes_no);
        EXPECT_EQ(StateOf(&dialog), before);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(t.prompter.unscripted(), 0);
    }
}

TEST(SoundsDialog, HelpShowsTheDialogsFiveLines)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    SoundsDialog dialog(t.program, setup);
    dialog.show();
    Control<QPushButton>(&dialog, "205")->click();
    ASSERT_EQ(t.prompter.asked().size(), 1u);
    // Help texts are recorded as a kind of their own, apart from ordinary messages.
    EXPECT_EQ(t.prompter.asked()[0].kind, test::Question::help);
    EXPECT_EQ(t.prompter.asked()[0].text,
              "\n"
              "This dialog lets you have a little fun by associating .wav sound files\n"
              "with any of the dialogs and events in Inkwagon.\n"
              "You can selectively turn individual sounds on and off with the checkbox.\n");
    EXPECT_TRUE(dialog.isVisible());
}

TEST(SoundsDialog, ThePictureButtonDoesNothing)
{
    test::TestProgram t;
    SoundsSetup setup(t.program);
    SoundsDialog dialog(t.program, setup);
    dialog.show();
    const DialogState before = StateOf(&dialog);
    Control<QPushButton>(&dialog, "550")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(StateOf(&dialog), before);
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST(AboutBox, PlaysItsSoundAndShowsPictureNameAndOk)
{
    test::TestProgram t;
    test::WriteFile(t.file("himan.wav"), "RIFF");
    QtDialogs dialogs(nullptr);
    QString title, name;
    bool picture = false;
    std::vector<std::string> playedBeforeShown;
    OnNextModal([&](QWidget* w) {
        // Sampled while the box is open. Read after run(), the list could not tell a sound played
        // on opening from one played on closing.
        playedBeforeShown = t.sound.names();
        EXPECT_EQ(w->objectName(), QStringLiteral("ABOUT"));
        title = w->windowTitle();
        name = Control<QLabel>(w, "name")->text();
        // The findings are copied into locals, so the checks after run() do not touch the box's
        // widgets.
        picture = !Control<QLabel>(w, "picture")->pixmap().isNull();
        Control<QPushButton>(w, "1")->click();
    });
    AboutModel about;
    dialogs.run(t.program, about);
    EXPECT_EQ(playedBeforeShown, (std::vector<std::string> { "himan.wav" }));
    EXPECT_EQ(title, QStringLiteral("About..."));
    EXPECT_EQ(name, QStringLiteral("Inkwagon v1.09"));
    EXPECT_TRUE(picture);
}

TEST(AboutBox, TheWagonIsDrawn)
{
    const QImage image = WagonPicture(64).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts each pixel that is not fully transparent, whatever its colour.
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    // Of 64 x 64 = 4096 pixels, more than 1024 have to be painted, which rules out an empty
    // picture, and fewer than 4096, which rules out a filled square with no transparent
    // background.
    EXPECT_GT(painted, 64 * 64 / 4);
    EXPECT_LT(painted, 64 * 64);
}

} // namespace
} // namespace iw
