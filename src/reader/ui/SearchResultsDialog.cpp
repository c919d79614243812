/*
 * Runs a search on the user interface thread and lists its results as they come in. The model
 * calls back during the run; each call adds new rows and lets events through, so the buttons work
 * meanwhile. Closing during a run is not done at once: accept and reject note the wish in
 * closeAfter_ and ask for a stop, and runSearch closes the dialog after the model has returned.
 */
#include "reader/ui/SearchResultsDialog.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace iw {

namespace {

constexpr int kMargin = 12;
constexpr int kListWidth = 460;
constexpr int kListHeight = 240;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, int x, int y)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setGeometry(x, y, kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

SearchResultsDialog::SearchResultsDialog(Program& /*program*/, SearchResultsModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("RESULTS"));
    setWindowTitle(QStringLiteral("Search Results"));
    list_->setObjectName(QStringLiteral("results"));
    list_->setGeometry(kMargin, kMargin, kListWidth, kListHeight);
    list_->setUniformItemSizes(true);
    // The model follows the current row at once, so accept needs no row of its own to pass on.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    list_->setFocus(); // the arrow keys choose at once, Return takes the choice

    const int y = kMargin + kListHeight + 10;
    // Four buttons of 80 and three gaps of 8 end at the list's right edge: x starts at 128 and the
    // last one ends at 472.
    int x = kMargin + kListWidth - 4 * kButtonWidth - 24;
    auto* ok = MakeButton(this, QStringLiteral("OK"), "ok", x, y);
    ok->setDefault(true);
    x += kButtonWidth + 8;
    auto* cancel = MakeButton(this, QStringLiteral("Cancel"), "cancel", x, y);
    x += kButtonWidth + 8;
    auto* help = MakeButton(this, QStringLiteral("Help"), "help", x, y);
    x += kButtonWidth + 8;
    stop_ = MakeButton(this, QStringLiteral("Stop"), "stop", x, y);
    stop_->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, &SearchResultsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SearchResultsDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    setFixedSize(kMargin + kListWidth + kMargin, y + kButtonHeight + kMargin);

    // The search runs once the dialog is up, so that its list fills where the user sees it.
    QTimer::singleShot(0, this, &SearchResultsDialog::runSearch);
}

void SearchResultsDialog::runSearch()
{
    running_ = true;
    stop_->setEnabled(true);
    guarded([this] {
        // The callback's result tells the model whether to go on. Stop, OK and Cancel can set
        // stopRequested_ only while processEvents runs, so it is tested after that call.
        model_.run([this] {
            showNewResults();
            QCoreApplication::processEvents();
            return !stopRequested_;
        });
    });
    // Must be cleared before the closing step below, or accept would take the search as still
    // running and put the closing off again.
    running_ = false;
    stop_->setEnabled(false);
    if (!failed()) {
        showNewResults();
        // The model's own selection, when it has one, is shown in the list once all rows are
        // there.
        if (model_.selected() >= 0) {
            list_->setCurrentRow(model_.selected());
        }
    }
    const int close = closeAfter_;
    closeAfter_ = 0;
    // A failure outweighs a pending OK: the dialog is then rejected, even if no closing was asked
    // for.
    if (close == 1 && !failed()) {
        accept();
    } else if (close != 0 || failed()) {
        GuardedDialog::reject();
    }
}

void SearchResultsDialog::showNewResults()
{
    const std::vector<SearchResult>& results = model_.results();
    QStringList texts;
    // shown_ counts the rows already listed, so it is also the index of the first new result: with
    // 3 shown and 5 found, results 3 and 4 are added. This relies on results only being appended
    // during a run.
    for (size_t i = static_cast<size_t>(shown_); i < results.size(); ++i) {
        texts << Cp437ToQString(SearchResultsModel::displayText(results[i]));
    }
    const bool wasEmpty = shown_ == 0;
    shown_ = static_cast<int>(results.size());
    list_->addItems(texts);
    // Only the first batch picks a row; later ones leave the user's choice alone.
    if (wasEmpty && shown_ > 0) {
        list_->setCurrentRow(0);
    }
}

void SearchResultsDialog::accept()
{
    if (running_) {
        stopRequested_ = true;
        closeAfter_ = 1;
        return;
    }
    if (guarded([this] { model_.ok(); })) {
        GuardedDialog::accept();
    }
}

// Escape and the window's close button come here too, so they also wait for a running search.
void SearchResultsDialog::reject()
{
    if (running_) {
        stopRequested_ = true;
        closeAfter_ = 2;
        return;
    }
    GuardedDialog::reject();
}

} // namespace iw
