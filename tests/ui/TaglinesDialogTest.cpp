#include "writer/ui/TaglinesDialog.h"

#include "platform/Files.h"
#include "startup/ui/QtDialogs.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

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

namespace iw {
namespace {

using test::Control;
using test::OnNextModal;

/// A spot of the dialog's background, clear of every control.
constexpr QPoint kBackground { 300, 200 };

/// Types `text` into `widget` as key presses, one character each (QTest types ASCII only).
void Type(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

struct TaglinesDialogTest : ::testing::Test {
    test::TestProgram t;
    SettingsRecord& settings = t.program.settings;

    void writeTags(std::string_view bytes) { test::WriteFile(t.file("iw.tag"), bytes); }
    QComboBox* list(const QWidget* w) const { return Control<QComboBox>(w, "taglineList"); }
    QString field(const QWidget* w) const { return list(w)->lineEdit()->text(); }
};

TEST_F(TaglinesDialogTest, ShowsEveryControlWithItsText)
{
    writeTags("cherry\r\nApple\r\nsep \xFE mark\r\n");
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
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "autoGrab")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&dialog, "askWhenGrabbing")->isChecked());

    // The count stands above Next and Last, the search button below Last.
    const QRect count = Control<QLabel>(&dialog, "count")->geometry();
    const QRect next = Control<QPushButton>(&dialog, "next")->geometry();
    const QRect last = Control<QPushButton>(&dialog, "last")->geometry();
    const QRect search = Control<QPushButton>(&dialog, "search")->geometry();
    EXPECT_LE(count.bottom(), next.top());
    EXPECT_LE(count.bottom(), last.top());
    EXPECT_GE(search.top(), last.bottom());
    EXPECT_GE(search.left(), last.left());
    EXPECT_LE(search.right(), last.right());
    EXPECT_EQ(dialog.childAt(kBackground), nullptr);
}

TEST_F(TaglinesDialogTest, ShowsTheChoiceAndTheInvertedOptionsOfTheSettings)
{
    writeTags("x\r\n");
    SetTaglineChoice(settings, TaglineChoice::inSequence);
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
        Control<QCheckBox>(w, "autoGrab")->click();
        QLineEdit* edit = list(w)->lineEdit();
        edit->setFocus();
        edit->selectAll();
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
    const SettingsRecord before = settings;
    QtDialogs dialogs(nullptr);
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
        EXPECT_EQ(TaglineChoiceOf(settings), TaglineChoice::atRandom);
        EXPECT_EQ(settings.StopAsking, before.StopAsking);
    }
}

TEST_F(TaglinesDialogTest, ABackgroundClickPicksATaglineAndShowsIt)
{
    writeTags("one\r\ntwo\r\nthree\r\n");
    settings.Tagline = "one";
    SetTaglineChoice(settings, TaglineChoice::inSequence);
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    ASSERT_EQ(field(&dialog), QStringLiteral("one"));

    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, kBackground);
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
    Type(edit, QStringLiteral("B \u25A0"));
    Control<QPushButton>(&dialog, "add")->click();
    EXPECT_EQ(Items(list(&dialog)), (QStringList { "a", QStringLiteral("B \u25A0"), "c" }));
    EXPECT_EQ(list(&dialog)->currentIndex(), 1);
    EXPECT_EQ(Control<QLabel>(&dialog, "count")->text(), QStringLiteral("3"));
    EXPECT_EQ(ReadWholeFile(t.file("iw.tag")), "a\r\nB \xFE\r\nc\r\n");

    list(&dialog)->setCurrentIndex(0);
    emit list(&dialog)->activated(0);
    EXPECT_EQ(field(&dialog), QStringLiteral("a"));
    Control<QPushButton>(&dialog, "erase")->click();
    EXPECT_EQ(Items(list(&dialog)), (QStringList { QStringLiteral("B \u25A0"), "c" }));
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
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("b"));
    Type(edit, QStringLiteral("\u20AC")); // the euro sign
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string> { std::string(kTaglineCharacterRefused) });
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
    t.prompter.type("kid");
    TaglinesSetup setup(t.program);
    TaglinesDialog dialog(t.program, setup);
    dialog.show();
    Control<QPushButton>(&dialog, "search")->click();
    EXPECT_EQ(field(&dialog), QStringLiteral("the kid"));
    EXPECT_EQ(list(&dialog)->currentIndex(), 1);
}

} // namespace
} // namespace iw
