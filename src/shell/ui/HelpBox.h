#pragma once
// The help box "Inkwagon Help" (resource IWHELP): five lines that a dialog supplies, and a way on
// to the program's help pages, which open in a small viewer of our own.

#include "platform/Prompter.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <filesystem>

class QTextBrowser;

namespace iw {

/// A small non-modal window that shows the HTML help pages, with working links between them.
class HelpViewer final : public QDialog {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    /// Shows `page` (a local HTML file) and brings the viewer to the front.
    void showPage(const std::filesystem::path& page);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QUrl home_;
};

/// The help box. Controls carry their numbers as object names: the lines 150 to 154, "Help!"
/// 206, OK 1 and the picture button 530 (which closes the box as OK does).
class HelpBox final : public QDialog {
    Q_OBJECT
public:
    /// `helpDir` is where the installed help pages lie; when their index is missing there the
    /// pages of the source tree are used. `prompter` tells the user when neither has them.
    HelpBox(const HelpLines& lines, std::filesystem::path helpDir, Prompter& prompter,
            QWidget* parent = nullptr);

    /// Where the pages are looked for when `helpDir` lacks them (the source tree's by default).
    void setFallbackDir(std::filesystem::path dir) { fallbackDir_ = std::move(dir); }

    /// The viewer that "Help!" opened, or null.
    HelpViewer* viewer() const { return viewer_; }

    void done(int result) override;

private:
    /// "Help!": the index page of the help pages, in the viewer (made once, then reused).
    void openHelpPages();

    std::filesystem::path helpDir_;
    std::filesystem::path fallbackDir_;
    Prompter& prompter_;
    QPointer<HelpViewer> viewer_;
};

} // namespace iw
