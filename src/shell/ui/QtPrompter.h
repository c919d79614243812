#pragma once
// The Prompter on Qt Widgets: real message boxes, the one-line input box, the file boxes and
// the help box, each owned by the topmost modal dialog or else by the main window.

#include "platform/Prompter.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <memory>

class QFileDialog;
class QMessageBox;

namespace iw {

class QtPrompter final : public Prompter {
public:
    /// `parent` is the main window (may be null); `helpDir` is where the installed help pages
    /// lie (the help box falls back to the pages of the source tree).
    explicit QtPrompter(QWidget* parent, std::filesystem::path helpDir = {});

    void setHelpDir(std::filesystem::path helpDir) { helpDir_ = std::move(helpDir); }

    Answer message(std::string_view text, std::string_view caption, Buttons buttons) override;
    bool tellUntil(std::string_view text, const std::function<bool()>& closeNow) override;
    std::optional<std::string> input(std::string_view caption, std::string_view prompt,
                                     std::string_view initial) override;
    std::optional<std::filesystem::path> openFile(std::string_view caption, const std::filesystem::path& dir,
                                                  std::string_view mask) override;
    std::optional<std::filesystem::path> saveFile(std::string_view caption, const std::filesystem::path& dir,
                                                  std::string_view mask) override;
    void showHelpLines(const HelpLines& lines) override;

private:
    /// The widget the next box belongs to: the topmost modal dialog, else the main window.
    QWidget* owner() const;

    QPointer<QWidget> parent_;
    std::filesystem::path helpDir_;
};

/// A program text for the screen: UTF-8, with "\r\n" line breaks made "\n".
QString ScreenText(std::string_view text);

/// The message box that QtPrompter::message runs: the caption, the text and exactly the
/// buttons asked for; Esc and the close box give cancel, no, or ok for a one-button box.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, std::string_view text, std::string_view caption,
                                            Buttons buttons);
/// How often a box of tellUntil asks whether to close.
inline constexpr int kCloseAskMilliseconds = 200;

/// The answer of a message box made by MakeMessageBox after it has run.
Answer AnswerOf(const QMessageBox& box, Buttons buttons);

enum class FileBoxKind { open, save };
/// The file box that openFile and saveFile run: Qt's own dialog (not the desktop's), starting
/// in `dir` and listing the directories and the files that match the DOS mask without regard
/// to case.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileBoxKind kind, std::string_view caption,
                                            const std::filesystem::path& dir, std::string_view mask);

} // namespace iw
