/*
 * Checks the Setup Taglines dialog against a real tagline file, iw.tag, and the program's
 * settings. Each test writes the file and sets the settings first, then builds a TaglinesSetup and
 * the dialog over it, works the controls, and looks at the list, the file, the settings and the
 * recorded messages. Add, Erase and a background click take effect at once, while the field, the
 * choice and the flags are stored only by OK. The file errors are provoked by limiting the size of
 * files the process may write, and are followed out of the dialog to the guard that reports them.
 */
#include "writer/ui/TaglinesDialog.h"

#include "platform/FatalFileError.h"
#include "platform/Files.h"
#include "shell/CommandGuard.h"
#include "startup/ui/QtDialogs.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"
#include "writer/SendMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace iw {
namespace {

using test::Control;
using test::OnNextModal;

/// A spot of the dialog's background, clear of every control.
constexpr QPoint kBackground { 300, 200 };

/// Types `text` into `widget` as key presses, one character each (QTest types ASCII only).
void Type(QWidget* widget, const QString& text)
{
    // The events carry the text itself with an unknown key code, so characters without an ASCII
    // key can be typed too. sendEvent delivers before it returns, which is why events on the stack
    // will do. The loop goes by UTF-16 units, so a character beyond U+FFFF would arrive in two
    // halves.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Keeps the order of the rows, which the tests compare to check the sorting.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// Gives each test its own program and short ways to the tagline file, the list and its edit line.
struct TaglinesDialogTest : ::testing::Test {
    test::TestProgram t;
    // Refers into `t`, which therefore has to be declared first. What a dialog stores is visible
    // here at once.
    SettingsRecord& settings = t.program.settings;

    // Takes the raw bytes of the file: code page 437 text, each line ended by \r\n.
    void writeTags(std::string_view bytes) { test::WriteFile(t.file("iw.tag"), bytes); }
    QComboBox* list(const QWidget* w) const { return Control<QComboBox>(w, "taglineList"); }
    QString field(const QWidget* w) const { return list(w)->lineEdit()->text(); }
    /// Replaces the entry field's text as the user's typing does.
    void typeInField(const QWidget* w, const QString& text) const
    {
        QLineEdit* edit = list(w)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // The first key replaces the selected text and the others follow it. Use this for ASCII
        // only, and Type for other characters.
        QTest::keyClicks(edit, text);
    }
};

TEST_F(TaglinesDialogTest, ShowsEveryControlWithItsText)
{
    writeTags("cherry\r\nApple\r\nsep \xFE mark\r\n");
    // Not a full line of the file: the dialog finds the entry that begins with it, ignoring case,
    // and so opens on "Apple".
    settings.Tagline = "app";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TAGLINES"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup Taglines"));

    QComboBox* combo = list(&dialog);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(Items(combo), (QStringList { "Apple", "cherry", QStringLiteral("sep \u25A0 mark") }));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(field(&dialog), QStringLiteral("Apple"));
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), QStringLiteral("3"));

    const char* buttons[][2] = { { "next", "Next" },   { "last", "Last" },     { "add", "Add" },
                                 { "erase", "Erase" }, { "import", "Import" }, { "help", "Help" },
                                 { "ok", "OK" } };
    for (const auto& b : buttons) {
        EXPECT_EQ(Control<QPushButton>(&dialog, b[0])->text(), QString::fromLatin1(b[1]));
    }
    EXPECT_FALSE(Control<QPushButton>(&dialog, "search")->icon().isNull());

    const char* radios[][2] = { { "dontChange", "Don't Change" },
                                { "pickInSequence", "Pick in Sequence" },
                                { "pickAtRandom", "Pick at Random" },
                                { "guessBestMatch", "Guess Best Match" } };
    for (const auto& r : radios) {
        EXPECT_EQ(Control<QRadioButton>(&dialog, r[0])->text(), QString::fromLatin1(r[1]));
    }
    // No choice was set here, so this is what fresh settings give: a random pick.
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "pickAtRandom")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, "guessBestMatch")->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "dontChange")->isEnabled());

    const char* boxes[][2] = { { "conferenceSpecific", "Conference Specific" },
                               { "autoGrab", "Auto-Grab Tagline" },
                               { "askWhenGrabbing", "Ask When Auto-Grabbing" } };
    for (const auto& b : boxes) {
        EXPECT_EQ(Control<QCheckBox>(&dialog, b[0])->text(), QString::fromLatin1(b[1]));
    }
    EXPECT_FALSE(Control<QCheckBox>(&dialog, "conferenceSpecific")->isEnabled());
    // Both boxes are ticked because the settings behind them are stored the other way round, as
    // StopStealing and StopAsking, and neither is set.
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "autoGrab")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "askWhenGrabbing")->isChecked());

    // The count stands above Next and Last, the search button below Last.
    const QRect count = Control<QLabel>(&dialog, "count")->geometry();
    const QRect next = Control<QPushButton>(&dialog, "next")->geometry();
    const QRect last = Control<QPushButton>(&dialog, "last")->geometry();
    const QRect search = Control<QPushButton>(&dialog, "search")->geometry();
    // y grows downwards, so a smaller bottom means that the label stands higher. Comparing edges
    // instead of fixed positions leaves the layout free to shift.
    EXPECT_LE(count.bottom(), next.top());
    EXPECT_LE(count.bottom(), last.top());
    EXPECT_GE(search.top(), last.bottom());
    EXPECT_GE(search.left(), last.left());
    EXPECT_LE(search.right(), last.right());
    // Null means that no control lies at this spot. The background clicks in other tests depend on
    // it, so a layout change that covers the spot fails here first.
    EXPECT_EQ(dialog.childAt(kBackground), nullptr);
}

TEST_F(TaglinesDialogTest, ShowsTheChoiceAndTheInvertedOptionsOfTheSettings)
{
    writeTags("x\r\n");
    SetTaglineChoice(settings, TaglineChoice::in_sequence);
    // An inverted flag: set, it leaves the auto-grab box empty. StopAsking is clear, so its box is
    // ticked. The conference flag is not inverted.
    settings.StopStealing = true;
    settings.StopAsking = false;
    settings.TaglinePerConference = true;
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, "pickInSequence")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(&dialog, "pickAtRandom")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, "autoGrab")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "askWhenGrabbing")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "conferenceSpecific")->isChecked());
}

TEST_F(TaglinesDialogTest, OkStoresTheFieldTheChoiceAndTheFlags)
{
    writeTags("one\r\ntwo\r\n");
    settings.Tagline = "two";
    QtDialogs dialogs(nullptr);
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("TAGLINES"));
        Control<QRadioButton>(w, "dontChange")->click();
        // The box starts ticked, so the click clears it, and StopStealing is expected to become
        // true.
        Control<QCheckBox>(w, "autoGrab")->click();
        QLineEdit* edit = list(w)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // Longer than a tagline may be: of the 100 characters typed, 77 are expected in the
        // settings.
        QTest::keyClicks(edit, QString(100, QLatin1Char('w')));
        Control<QPushButton>(w, "ok")->click();
    });
    TaglinesSetup setup(t.program);
    dialogs.run(t.program, setup);
    EXPECT_EQ(settings.Tagline, std::string(77, 'w'));
    EXPECT_EQ(TaglineChoiceOf(settings), TaglineChoice::keep);
    EXPECT_FALSE(settings.TaglineAtRandom);
    EXPECT_TRUE(settings.StopStealing);
    EXPECT_FALSE(settings.StopAsking);
    EXPECT_TRUE(t.sound.names().empty()) << "the dialog itself plays no opening sound";
}

TEST_F(TaglinesDialogTest, ClosingAnyOtherWayKeepsTheSettings)
{
    writeTags("one\r\ntwo\r\n");
    settings.Tagline = "two";
    // A copy, because `settings` is a reference to the record that the dialog would change.
    const SettingsRecord before = settings;
    QtDialogs dialogs(nullptr);
    // Escape first, then the window's own close. Each pass changes a radio button, a box and the
    // field beforehand, so that a stored value would show.
    for (int way = 0; way < 2; ++way) {
        OnNextModal([&](QWidget* w) {
            Control<QRadioButton>(w, "pickInSequence")->click();
            Control<QCheckBox>(w, "askWhenGrabbing")->click();
            list(w)->lineEdit()->setText(QStringLiteral("changed"));
            if (way == 0) {
                QTest::keyClick(w, Qt::Key_Escape);
            } else {
                w->close();
            }
        });
        TaglinesSetup setup(t.program);
        dialogs.run(t.program, setup);
        EXPECT_EQ(settings.Tagline, before.Tagline);
        // The value of fresh settings, although the handler clicked another choice.
        EXPECT_EQ(TaglineChoiceOf(settings), TaglineChoice::at_random);
        EXPECT_EQ(settings.StopAsking, before.StopAsking);
    }
}

TEST_F(TaglinesDialogTest, ABackgroundClickPicksATaglineAndShowsIt)
{
    writeTags("one\r\ntwo\r\nthree\r\n");
    settings.Tagline = "one";
    SetTaglineChoice(settings, TaglineChoice::in_sequence);
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    ASSERT_EQ(field(&dialog), QStringLiteral("one"));

    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, kBackground);
    // The pick follows the order of the file, where "two" comes after "one"; in the sorted list
    // "three" would be next. It goes into the settings at once, without OK.
    EXPECT_EQ(settings.Tagline, "two");
    EXPECT_EQ(field(&dialog), QStringLiteral("two"));
    EXPECT_EQ(list(&dialog)->currentIndex(), 2); // sorted: one, three, two

    QTest::mouseClick(&dialog, Qt::RightButton, Qt::NoModifier, kBackground);
    EXPECT_EQ(settings.Tagline, "two") << "only the left button picks";
}

TEST_F(TaglinesDialogTest, AddAndEraseUpdateTheListAndTheCount)
{
    writeTags("a\r\nc\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    QLineEdit* edit = list(&dialog)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // The square is not ASCII, so QTest's own key functions cannot type it.
    Type(edit, QStringLiteral("B \u25A0"));
    Control<QPushButton>(&dialog, "add")->click();
    // "B" lands between "a" and "c" because the sorting ignores case; in byte order it would come
    // first.
    EXPECT_EQ(Items(list(&dialog)), (QStringList { "a", QStringLiteral("B \u25A0"), "c" }));
    EXPECT_EQ(list(&dialog)->currentIndex(), 1);
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), QStringLiteral("3"));
    // The new line is written at its sorted place, not at the end, and the square goes back to its
    // code page 437 byte.
    EXPECT_EQ(ReadWholeFile(t.file("iw.tag")), "a\r\nB \xFE\r\nc\r\n");

    list(&dialog)->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice, so it
    // is emitted by hand.
    emit list(&dialog)->activated(0);
    EXPECT_EQ(field(&dialog), QStringLiteral("a"));
    Control<QPushButton>(&dialog, "erase")->click();
    EXPECT_EQ(Items(list(&dialog)), (QStringList { QStringLiteral("B \u25A0"), "c" }));
    // Erasing selects no neighbour: the list is left without a selection and the field empty, so a
    // second click on Erase does not start out on another entry.
    EXPECT_EQ(list(&dialog)->currentIndex(), -1);
    EXPECT_EQ(field(&dialog), QString());
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), QStringLiteral("2"));
    EXPECT_TRUE(t.prompter.asked().empty());
}

TEST_F(TaglinesDialogTest, ACharacterOutsideCodePage437IsRefusedWithAMessage)
{
    writeTags("a\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    QLineEdit* edit = list(&dialog)->lineEdit();
    edit->setFocus();
    // Right after the "a", so that the "b" typed next makes "ab" and leaves the cursor at 2, where
    // the refusal must leave it too.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("b"));
    Type(edit, QStringLiteral("\u20AC")); // the euro sign
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kTaglineCharacterRefused) });
    // The setup's copy of the text follows the field and has to be without the refused character
    // as well.
    EXPECT_EQ(dialog.setup().entryText(), "ab");
}

TEST_F(TaglinesDialogTest, NextAtTheLastEntryPlaysTheSoundAndStays)
{
    test::WriteFile(t.file("bigcukoo.wav"), "RIFF");
    writeTags("a\r\nb\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    // The first Next moves from "a" to "b" in silence. Only the second, with nothing after "b",
    // plays the sound; it does not wrap round to "a".
    Control<QPushButton>(&dialog, "next")->click();
    EXPECT_EQ(field(&dialog), QStringLiteral("b"));
    EXPECT_TRUE(t.sound.names().empty());
    Control<QPushButton>(&dialog, "next")->click();
    EXPECT_EQ(field(&dialog), QStringLiteral("b"));
    EXPECT_EQ(list(&dialog)->currentIndex(), 1);
    EXPECT_EQ(t.sound.names(), std::vector<std::string> { "bigcukoo.wav" });
}

TEST_F(TaglinesDialogTest, TheSearchButtonAsksAndShowsTheEntryFound)
{
    writeTags("A Kid\r\nthe kid\r\n");
    settings.Tagline = "A";
    // Prepared before the click, since the search text is asked for while click() is running.
    t.prompter.type("kid");
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    Control<QPushButton>(&dialog, "search")->click();
    // The entry on show, "A Kid", is passed over, and the result is the one in row 1.
    EXPECT_EQ(field(&dialog), QStringLiteral("the kid"));
    EXPECT_EQ(list(&dialog)->currentIndex(), 1);
}

/// A file error inside the dialog, whichever control meets it, closes the dialog and reaches
/// the command's guard as the run-time error report (before, it went through Qt's event loop
/// and the program died of a segmentation fault). iw.tag cannot be written: every write of the
/// process is limited to one byte.
TEST_F(TaglinesDialogTest, AFileErrorInAnyControlEndsInTheRunTimeErrorReport)
{
    // Written before any limit is in force, so that the import can read its file and fails only
    // when it writes.
    test::WriteFile(t.file("more.txt"), "imported\r\n");
    // One way to make the dialog write the tagline file, with a name for the failure trace.
    struct Case {
        const char* name;
        std::function<void(QWidget*)> fail; ///< runs with writes limited
    };
    const Case cases[] = {
        { "add",
          [this](QWidget* w) {
              typeInField(w, QStringLiteral("new one"));
              Control<QPushButton>(w, "add")->click();
          } },
        { "erase", [](QWidget* w) { Control<QPushButton>(w, "erase")->click(); } },
        { "import",
          [this](QWidget* w) {
              t.prompter.chooseFile(t.file("more.txt"));
              Control<QPushButton>(w, "import")->click();
          } },
        { "background click",
          [this](QWidget* w) {
              std::filesystem::remove(t.file("iw.tag")); // the pick makes the default file anew
              QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, kBackground);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the file for each case, because the one before may have cut it short or removed
        // it.
        writeTags("one\r\ntwo\r\n");
        settings.Tagline = "one";
        t.prompter.clear();
        QtDialogs dialogs(nullptr);
        bool closed = false;
        OnNextModal([&](QWidget* w) {
            {
                // The inner block bounds the limit: it ends as soon as the control has been
                // worked, before the window is closed and the error reported.
                test::FileSizeLimit limit(1);
                ASSERT_TRUE(limit.ok());
                c.fail(w);
            }
            closed = !w->isVisible();
            // Closes a dialog that survived the error, so that run() returns and the test fails on
            // `closed` instead of hanging.
            if (!closed) {
                w->close();
            }
        });
        // False means that an error cut the command short and the guard caught it; the dialog's
        // run() therefore has to let the error out to here.
        const bool ranToItsEnd = RunGuarded(t.program, [&] {
            TaglinesSetup setup(t.program);
            dialogs.run(t.program, setup);
        });
        EXPECT_FALSE(ranToItsEnd);
        EXPECT_TRUE(closed) << "the failure closes the dialog";
        ASSERT_FALSE(t.prompter.messages().empty());
        // rfind with position 0 looks only at the start, so a result of 0 means "begins with".
        // EFBIG is the system's error number for a write past the file size limit, which shows
        // that the report carries the real cause.
        EXPECT_EQ(t.prompter.messages().back().rfind("Run-time error " + std::to_string(EFBIG) + ":", 0), 0u)
            << t.prompter.messages().back();
        EXPECT_EQ(settings.Tagline, "one") << "nothing of the dialog is stored";
    }
}

/// The rule for typed text holds in the entry field: the QWK line end (shown as \u03C0) and the
/// zero character are refused with the reason, as a character outside code page 437 is. (Qt
/// drops a typed zero character itself; a paste brings it in.)
TEST_F(TaglinesDialogTest, TheLineEndAndTheZeroCharacterAreRefusedInTheField)
{
    writeTags("a\r\n");
    settings.Tagline = "a";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    QLineEdit* edit = list(&dialog)->lineEdit();
    edit->setFocus();
    edit->setCursorPosition(1);
    // U+03C0 is the character for byte 0xE3. The zero is built from a QChar because a zero in a
    // literal would be easy to take for its end.
    for (const QString& typed : { QStringLiteral("\u03C0"), QString(QChar(0)) }) {
        SCOPED_TRACE(typed.toStdString());
        t.prompter.clear();
        edit->insert(typed); // as a paste puts it in
        EXPECT_EQ(edit->text(), QStringLiteral("a"));
        EXPECT_EQ(dialog.setup().entryText(), "a");
        ASSERT_EQ(t.prompter.messages().size(), 1u);
        EXPECT_EQ(t.prompter.messages()[0].rfind("A tagline cannot hold ", 0), 0u)
            << t.prompter.messages()[0];
    }
}

/// A line of iw.tag that holds the line end byte can be listed (and erased), but OK does not make
/// it the tagline: it tells why and the dialog stays open.
TEST_F(TaglinesDialogTest, OkRefusesATaglineThatAMessageCannotCarry)
{
    writeTags("good\r\npi \xE3 here\r\n");
    // Enough to find the second line by its beginning, so the dialog opens on the entry that OK
    // has to refuse.
    settings.Tagline = "pi";
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    ASSERT_EQ(field(&dialog), QStringLiteral("pi \u03C0 here"));
    Control<QPushButton>(&dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    // Still the short text: the full entry in the field was not stored.
    EXPECT_EQ(settings.Tagline, "pi");
    ASSERT_EQ(t.prompter.messages().size(), 1u);
    EXPECT_NE(t.prompter.messages()[0].find("0xE3"), std::string::npos) << t.prompter.messages()[0];

    // The refused entry is still the current one after OK, so Erase removes that line and leaves
    // the other.
    Control<QPushButton>(&dialog, "erase")->click();
    EXPECT_EQ(ReadWholeFile(t.file("iw.tag")), "good\r\n");
}

/// The Send Message dialog's Tagline button opens Setup Taglines over it; a file error in there
/// closes both and reaches the guard as the report.
TEST_F(TaglinesDialogTest, AFileErrorUnderTheSendDialogsTaglineButtonEndsInTheReport)
{
    writeTags("one\r\n");
    settings.Tagline = "one";
    QtDialogs dialogs(nullptr);
    test::TestProgram& tp = t;
    // Uses the real Qt dialogs, so that the Tagline button opens a window; the dialogs of `t` only
    // record what was opened. The other ports are those of `t`, and messages still arrive in its
    // prompter.
    Program program { Ports { tp.prompter, tp.sound, tp.clock, tp.window, tp.area, dialogs, tp.runner } };
    // The new program has settings of its own, so the tagline set above has to be copied over.
    program.settings = settings;
    bool sendClosed = false;
    OnNextModal([&](QWidget* send) {
        EXPECT_EQ(send->objectName(), QStringLiteral("SendMessage"));
        // The handler for the second dialog is registered inside the first one's, before the click
        // on Tagline, because that click does not return until Setup Taglines has closed.
        OnNextModal(
            [&](QWidget* taglines) {
                EXPECT_EQ(taglines->objectName(), QStringLiteral("TAGLINES"));
                typeInField(taglines, QStringLiteral("new one"));
                // Lives until the inner handler returns, so the limit covers the write made by Add
                // but not the report that follows.
                test::FileSizeLimit limit(1);
                ASSERT_TRUE(limit.ok());
                Control<QPushButton>(taglines, "add")->click();
                if (taglines->isVisible()) {
                    taglines->close();
                }
            },
            send);
        Control<QPushButton>(send, "taglineButton")->click();
        // Looked at after the inner dialog has gone: the error has to have closed the Send Message
        // dialog as well. If not, it is closed here so that run() can return.
        sendClosed = !send->isVisible();
        if (!sendClosed) {
            send->close();
        }
    });
    SendMessageModel model(program);
    const bool ranToItsEnd = RunGuarded(program, [&] { dialogs.run(program, model); });
    EXPECT_FALSE(ranToItsEnd);
    EXPECT_TRUE(sendClosed);
    EXPECT_FALSE(model.accepted());
    // back() on an empty list is undefined, so the test stops here if nothing was reported.
    ASSERT_FALSE(tp.prompter.messages().empty());
    EXPECT_EQ(tp.prompter.messages().back().rfind("Run-time error " + std::to_string(EFBIG) + ":", 0), 0u);
}

} // namespace
} // namespace iw
