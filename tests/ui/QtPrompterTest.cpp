/*
 * Checks the message, input, file and help boxes behind QtPrompter by driving real Qt dialogs and
 * comparing what they show and what the calls return. Boxes from MakeMessageBox and MakeFileDialog
 * are inspected directly, without a modal loop. The QtPrompter calls block until their box closes,
 * so those tests first hand OnNextModal a handler that reads the box and then presses a button,
 * accepts or rejects. The handlers store what they saw in locals captured by reference, and the
 * checks on those locals run after the blocking call has returned.
 */
#include "shell/ui/QtPrompter.h"

#include "shell/ui/HelpBox.h"
#include "support/TestProgram.h"
#include "ui/ModalDriver.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

// Readable names in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace iw {
namespace {

using test::Control;
using test::OnNextModal;

// One row: the set asked for, the exact flags standardButtons() must equal, and the button Enter
// would press.
struct ButtonCase {
    Buttons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton defaultButton;
};

TEST(QtPrompterMessageBox, ShowsExactlyTheButtonsAskedFor)
{
    const ButtonCase cases[] = {
        { Buttons::ok, QMessageBox::Ok, QMessageBox::Ok },
        { Buttons::ok_cancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok },
        { Buttons::yes_no, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes },
    };
    for (const auto& c : cases) {
        auto box = MakeMessageBox(nullptr, "text", "Inkwagon", c.buttons);
        EXPECT_EQ(box->standardButtons(), c.shown);
        // standardButtons() leaves out custom buttons, so the count catches an extra one: 1 for Ok
        // alone, 2 for either pair.
        EXPECT_EQ(box->buttons().size(), c.shown == QMessageBox::Ok ? 1 : 2);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
    }
}

TEST(QtPrompterMessageBox, KeepsCaptionAndBreaksLinesAtCrLf)
{
    auto box = MakeMessageBox(nullptr, "The OUTBOX contains messages.\r\nExport them to a reply packet?",
                              "Inkwagon", Buttons::yes_no);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Inkwagon"));
    EXPECT_EQ(box->text(), QStringLiteral("The OUTBOX contains messages.\nExport them to a reply packet?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    // The tags must come back untouched, and an empty caption must leave the title empty. Together
    // with the PlainText check above, this keeps message text from being rendered as markup.
    auto untitled = MakeMessageBox(nullptr, "<b>not bold</b>", "", Buttons::ok);
    EXPECT_EQ(untitled->windowTitle(), QString());
    EXPECT_EQ(untitled->text(), QStringLiteral("<b>not bold</b>"));
}

struct AnswerCase {
    Buttons buttons;
    QMessageBox::StandardButton press; ///< NoButton: the box is closed by Esc
    Answer expected;
};

TEST(QtPrompterMessage, AnswersTheButtonPressedAndEscAsCancelNoOrOk)
{
    const AnswerCase cases[] = {
        { Buttons::ok, QMessageBox::Ok, Answer::ok },
        { Buttons::ok, QMessageBox::NoButton, Answer::ok },
        { Buttons::ok_cancel, QMessageBox::Ok, Answer::ok },
        { Buttons::ok_cancel, QMessageBox::Cancel, Answer::cancel },
        { Buttons::ok_cancel, QMessageBox::NoButton, Answer::cancel },
        { Buttons::yes_no, QMessageBox::Yes, Answer::yes },
        { Buttons::yes_no, QMessageBox::No, Answer::no },
        { Buttons::yes_no, QMessageBox::NoButton, Answer::no },
    };
    QtPrompter prompter(nullptr);
    for (const auto& c : cases) {
        QString caption, text;
        // This has to be set up before message() is called, because that call does not return
        // until the box is closed.
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            // message() returns just the answer, so the caption and text are copied while the box
            // is still up.
            caption = box->windowTitle();
            text = box->text();
            // NoButton matches no button in the box, and button() would return null for it, so the
            // Esc rows must branch off before the click.
            if (c.press == QMessageBox::NoButton) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(c.press)->click();
            }
        });
        EXPECT_EQ(prompter.message("Clear edit box?", "Inkwagon", c.buttons), c.expected)
            << "buttons " << static_cast<int>(c.buttons) << " press " << c.press;
        EXPECT_EQ(caption, QStringLiteral("Inkwagon"));
        EXPECT_EQ(text, QStringLiteral("Clear edit box?"));
    }
}

TEST(QtPrompterTellUntil, ClosesByItselfWhenAskedToAndOtherwiseWaitsForOk)
{
    struct Case {
        const char* name;
        // The condition counts first and compares afterwards: with 3 the third ask returns true,
        // while with 0 the count is already 1 at the first ask and can never match.
        int closeOnAsk; // 0: never
        bool closedItself;
    };
    for (const Case& c : { Case { "closes itself", 3, true }, Case { "the user's OK", 0, false } }) {
        SCOPED_TRACE(c.name);
        QtPrompter prompter(nullptr);
        int asks = 0;
        QString caption, text;
        // The QPointer turns null when the box is destroyed. The box is also the timer's context
        // object, so a pending click is dropped with it and does not reach a dead widget.
        QPointer<QMessageBox> shown;
        OnNextModal([&](QWidget* w) {
            shown = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(shown, nullptr);
            caption = shown->windowTitle();
            text = shown->text();
            // The user presses OK after a while if the box is still up (and so no test hangs).
            QTimer::singleShot(c.closeOnAsk == 0 ? 700 : 5000, shown,
                               [&shown] { shown->button(QMessageBox::Ok)->click(); });
        });
        const bool closedItself = prompter.tellUntil("When editor finishes click on OK", [&] {
            ++asks;
            return asks == c.closeOnAsk;
        });
        // In the self-closing case the 5000 ms click is just a fallback; if it were what ended the
        // box, the result would be false and this check would fail.
        EXPECT_EQ(closedItself, c.closedItself);
        EXPECT_EQ(caption, QStringLiteral("Inkwagon"));
        EXPECT_EQ(text, QStringLiteral("When editor finishes click on OK"));
        if (c.closedItself) {
            EXPECT_EQ(asks, c.closeOnAsk); // no more asking once closed
        } else {
            // At least two asks must fit into the 700 ms before OK is pressed, so a much slower
            // polling interval would fail here.
            EXPECT_GE(asks, 2); // asked while up
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(QtPrompterInput, GivesTheTypedTextOrNothingWhenCancelled)
{
    QtPrompter prompter(nullptr);
    QString caption, label, initial;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        label = dialog->labelText();
        // The suggested text must be read before setTextValue replaces it.
        initial = dialog->textValue();
        dialog->setTextValue(QStringLiteral("Pals"));
        dialog->accept();
    });
    EXPECT_EQ(prompter.input("Inkwagon", "Enter new folder name:", "Friends"),
              std::optional<std::string>("Pals"));
    EXPECT_EQ(caption, QStringLiteral("Inkwagon"));
    EXPECT_EQ(label, QStringLiteral("Enter new folder name:"));
    EXPECT_EQ(initial, QStringLiteral("Friends"));

    // Text is entered before the reject to show that cancelling discards it. The result must be
    // nullopt, which is distinct from an accepted empty string.
    OnNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("typed, then cancelled"));
        dialog->reject();
    });
    EXPECT_EQ(prompter.input("Inkwagon", "Enter new folder name:", ""), std::nullopt);
}

/// The names the file box lists (and lets the user pick) once its directory has been read.
std::set<QString> ListedNames(QFileDialog& dialog, size_t expected)
{
    // This is the object name inside Qt's own file dialog; a native dialog has no such child
    // widget.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (view == nullptr) {
        throw std::runtime_error("the file box has no list view");
    }
    std::set<QString> names;
    (void)QTest::qWaitFor(
        [&] {
            // The directory is read asynchronously, so each poll starts afresh and names from an
            // earlier, half-filled state do not linger.
            names.clear();
            QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                // An entry the filter rejects may be hidden or merely shown disabled; neither
                // counts as one the user can pick.
                if (!view->isRowHidden(row) && (model->flags(index) & Qt::ItemIsEnabled)) {
                    names.insert(index.data().toString());
                }
            }
            return names.size() == expected;
        },
        3000);
    // Let a late entry show up if the filter is wrong.
    QTest::qWait(50);
    return names;
}

TEST(QtPrompterFileBox, MatchesTheDosMaskWithoutRegardToCase)
{
    test::TempDir dir;
    // With "*.?W?" the first three match in any mix of case. "notes.txt" has no W in the middle of
    // its extension, and "QWK" and "BOARDQWK" lack the dot.
    for (const char* name : { "BOARD.QWK", "other.qwe", "Mixed.QwZ", "notes.txt", "QWK", "BOARDQWK" }) {
        test::WriteFile(dir.path() / name, "x");
    }
    // Directories stay listed whatever the mask, so the user can still navigate; hence "sub" in
    // both expected sets.
    std::filesystem::create_directory(dir.path() / "sub");

    for (FileBoxKind kind : { FileBoxKind::open, FileBoxKind::save }) {
        auto dialog = MakeFileDialog(nullptr, kind, "Open", dir.path(), "*.?W?");
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->show();
        const std::set<QString> expected { "BOARD.QWK", "other.qwe", "Mixed.QwZ", "sub" };
        EXPECT_EQ(ListedNames(*dialog, expected.size()), expected);
        // Both sides are resolved first, since the temporary directory may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                  QDir(QString::fromStdString(dir.path().string())).canonicalPath());
    }

    // The reverse case: an upper-case mask must find the lower-case "notes.txt", which with "sub"
    // makes 2 names.
    auto text = MakeFileDialog(nullptr, FileBoxKind::open, "Import", dir.path(), "*.TXT");
    text->show();
    EXPECT_EQ(ListedNames(*text, 2), (std::set<QString> { "notes.txt", "sub" }));
}

TEST(QtPrompterFileBox, OpenGivesTheChosenFileAndNothingOnCancel)
{
    test::TempDir dir;
    test::WriteFile(dir.path() / "MYBBS.QWK", "x");
    QtPrompter prompter(nullptr);

    QString caption;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        dialog->selectFile(QStringLiteral("MYBBS.QWK"));
        // QFileDialog declares accept() protected, but it is public in QDialog. The call is
        // virtual, so the file dialog's own accept still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    auto chosen = prompter.openFile("Open packet", dir.path(), "*.?W?");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::canonical(*chosen), std::filesystem::canonical(dir.path() / "MYBBS.QWK"));
    EXPECT_EQ(caption, QStringLiteral("Open packet"));

    OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(prompter.saveFile("Export", dir.path(), "*.txt"), std::nullopt);
}

TEST(QtPrompterHelp, ShowHelpLinesOpensTheHelpBoxWithTheLines)
{
    QtPrompter prompter(nullptr);
    QStringList shown;
    QString title;
    OnNextModal([&](QWidget* w) {
        title = w->windowTitle();
        EXPECT_EQ(w->objectName(), QStringLiteral("IWHELP"));
        // Five labels take the five lines in order; the empty second and fourth lines must keep
        // their places, in 151 and 153, and not be closed up.
        for (const char* id : { "150", "151", "152", "153", "154" }) {
            shown << Control<QLabel>(w, id)->text();
        }
        Control<QPushButton>(w, "1")->click();
    });
    prompter.showHelpLines({ "one", "", "three", "", "five" });
    EXPECT_EQ(title, QStringLiteral("Inkwagon Help"));
    EXPECT_EQ(shown, (QStringList { "one", "", "three", "", "five" }));
}

} // namespace
} // namespace iw
