/*
 * Builds Qt dialogs from UTF-8 texts, runs them modally and turns their outcome into plain values.
 * The free functions that make a box and read its answer are separate from the methods that run
 * it, so a box can be built without blocking. Each method asks owner() for the parent at the time
 * of the call, and its dialog is destroyed when the method returns.
 */
#include "shell/ui/QtPrompter.h"

#include "platform/ui/QtText.h"
#include "shell/ui/HelpBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace iw {

namespace {

QString FromUtf8(std::string_view text)
{
    return Utf8ToQString(text);
}

QString PathText(const std::filesystem::path& path)
{
    // Goes through Qt's file name encoding, as PathOf() does on the way back, so that a name
    // chosen in the dialog leads to the same file.
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

std::filesystem::path PathOf(const QString& text)
{
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

std::optional<std::filesystem::path> RunFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog without a name is treated like a cancelled one, so callers don't get an
    // empty path.
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return PathOf(chosen.front());
}

} // namespace

QString ScreenText(std::string_view text)
{
    return FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, std::string_view text, std::string_view caption,
                                            Buttons buttons)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setObjectName(QStringLiteral("MESSAGEBOX"));
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(FromUtf8(caption));
    // Otherwise Qt would guess the format, and a text that looks like HTML would be shown as
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(ScreenText(text));
    switch (buttons) {
    case Buttons::ok:
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::ok_cancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::yes_no:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    }
    return box;
}

Answer AnswerOf(const QMessageBox& box, Buttons buttons)
{
    // A box that ended without a click has no clicked button, which matches no case here and
    // leaves the answer to ClosedBoxAnswer().
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return Answer::ok;
    case QMessageBox::Cancel:
        return Answer::cancel;
    case QMessageBox::Yes:
        return Answer::yes;
    case QMessageBox::No:
        return Answer::no;
    default:
        break;
    }
    return ClosedBoxAnswer(buttons);
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileBoxKind kind, std::string_view caption,
                                            const std::filesystem::path& dir, std::string_view mask)
{
    auto dialog = std::make_unique<QFileDialog>(parent, FromUtf8(caption), PathText(dir));
    dialog->setObjectName(kind == FileBoxKind::open ? QStringLiteral("OPENFILE")
                                                    : QStringLiteral("SAVEFILE"));
    // Qt's own dialog, whose listing we control: a desktop's dialog would match the mask with
    // its own (case-sensitive) rules.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (kind == FileBoxKind::open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        // Saving must accept a name that doesn't exist yet, which ExistingFile would refuse.
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    const QString pattern = mask.empty() ? QStringLiteral("*") : FromUtf8(mask);
    dialog->setNameFilter(pattern);
    // Without QDir::CaseSensitive the name filter matches letters without regard to case.
    dialog->setFilter((dialog->filter() & ~QDir::CaseSensitive) | QDir::AllDirs | QDir::Files |
                      QDir::NoDotAndDotDot);
    return dialog;
}

QtPrompter::QtPrompter(QWidget* parent, std::filesystem::path helpDir)
    : parent_(parent), helpDir_(std::move(helpDir))
{}

QWidget* QtPrompter::owner() const
{
    // Looked up afresh for each box, because one may open over another: a message asked for while
    // the help box runs belongs to the help box, not to the window blocked beneath it. `parent_`
    // turns null if the main window is destroyed, and the box then has no parent.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return parent_;
}

Answer QtPrompter::message(std::string_view text, std::string_view caption, Buttons buttons)
{
    auto box = MakeMessageBox(owner(), text, caption, buttons);
    box->exec();
    return AnswerOf(*box, buttons);
}

bool QtPrompter::tellUntil(std::string_view text, const std::function<bool()>& closeNow)
{
    auto box = MakeMessageBox(owner(), text, kCaption, Buttons::ok);
    bool closedItself = false;
    QTimer asking;
    asking.setInterval(kCloseAskMilliseconds);
    // The timer fires inside the event loop of exec() below, so the locals captured by reference
    // are still alive. The first question comes after one interval, not at once, and
    // `closedItself` keeps closeNow() from being asked again after it has said yes.
    QObject::connect(&asking, &QTimer::timeout, box.get(), [&] {
        if (!closedItself && closeNow()) {
            closedItself = true;
            asking.stop();
            box->done(QMessageBox::Ok);
        }
    });
    asking.start();
    box->exec();
    // The result of exec() can't tell the two endings apart, as done() passes the same Ok that the
    // user's button gives; the flag can.
    return closedItself;
}

std::optional<std::string> QtPrompter::input(std::string_view caption, std::string_view prompt,
                                             std::string_view initial)
{
    QInputDialog dialog(owner());
    dialog.setObjectName(QStringLiteral("INPUTBOX"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(FromUtf8(caption));
    dialog.setLabelText(ScreenText(prompt));
    dialog.setTextValue(FromUtf8(initial));
    // Cancelling gives no value, while OK on an empty line gives an empty string.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

std::optional<std::filesystem::path>
QtPrompter::openFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask)
{
    auto dialog = MakeFileDialog(owner(), FileBoxKind::open, caption, dir, mask);
    // The dialog is still alive here, which RunFileDialog() needs to read the chosen name after
    // exec() has returned.
    return RunFileDialog(*dialog);
}

std::optional<std::filesystem::path>
QtPrompter::saveFile(std::string_view caption, const std::filesystem::path& dir, std::string_view mask)
{
    auto dialog = MakeFileDialog(owner(), FileBoxKind::save, caption, dir, mask);
    return RunFileDialog(*dialog);
}

void QtPrompter::showHelpLines(const HelpLines& lines)
{
    // The box receives this prompter for its own questions, and the help directory as it stands
    // now, so a later setHelpDir() counts from the next box on.
    HelpBox box(lines, helpDir_, *this, owner());
    box.exec();
}

} // namespace iw
