/*
 * Shows the state of a RouterSetup and passes each user action back to it; the routing itself is
 * decided there. Most actions go through runRule, which runs a rule under guarded and then has
 * showState refill both drop-downs and the rule list from setup_. Ticking the inbox box and
 * picking a rule write to setup_ directly, with no refill. The dialog holds setup_ by reference,
 * so the setup must outlive it.
 */
#include "filters/ui/RouterDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

namespace {

// `current` counts into `entries`; with -1 Qt leaves the box without a selection.
void Fill(QComboBox* box, const std::vector<std::string>& entries, int current)
{
    // clear(), the first addItem() and setCurrentIndex() can each change the current index; the
    // blocker keeps these steps of a refill from being signalled.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& entry : entries) {
        box->addItem(Cp437ToQString(entry));
    }
    box->setCurrentIndex(current);
}

} // namespace

RouterDialog::RouterDialog(Program& /*program*/, RouterSetup& setup, QWidget* parent)
    : GuardedDialog(parent), setup_(setup), from_(new QComboBox(this)), databases_(new QComboBox(this)),
      toInbox_(new QCheckBox(QStringLiteral("Route to generic inbox"), this)), rules_(new QListWidget(this))
{
    setObjectName(QStringLiteral("ROUTER"));
    setWindowTitle(QStringLiteral("Mail Router"));

    auto* fromBox = new QGroupBox(QStringLiteral("From: BBS - Conference"), this);
    auto* fromLayout = new QVBoxLayout(fromBox);
    from_->setObjectName(QStringLiteral("from"));
    fromLayout->addWidget(from_);
    databases_->setObjectName(QStringLiteral("toDatabase"));
    toInbox_->setObjectName(QStringLiteral("routeToInbox"));
    // Set before toggled is connected, so the starting value is not written back to setup_.
    // showState does not touch this box.
    toInbox_->setChecked(setup_.alsoInbox());
    rules_->setObjectName(QStringLiteral("rules"));

    // activated is emitted for a choice by the user, not for setCurrentIndex(), so the refill in
    // showState cannot start the rule again.
    connect(from_, &QComboBox::activated, this,
            [this](int i) { runRule([this, i] { setup_.pickFrom(i); }); });
    connect(databases_, &QComboBox::activated, this,
            [this](int i) { runRule([this, i] { setup_.pickDatabase(i); }); });
    connect(toInbox_, &QCheckBox::toggled, this, [this](bool on) { setup_.setAlsoInbox(on); });
    connect(rules_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt gives row -1 when the list has no current row; that is not a rule to pick.
        if (row >= 0) {
            setup_.pickRule(row);
        }
    });

    auto* addRule = MakeDialogButton(this, "Add Rule", "addRule");
    auto* removeRule = MakeDialogButton(this, "Remove Rule", "removeRule");
    auto* ok = MakeDialogButton(this, "OK", "ok");
    auto* cancel = MakeDialogButton(this, "Cancel", "cancel");
    auto* help = MakeDialogButton(this, "Help", "help");
    auto* newDb = MakeDialogButton(this, "New DB", "newDb");
    ok->setDefault(true);
    connect(addRule, &QPushButton::clicked, this, [this] { runRule([this] { setup_.addRule(); }); });
    connect(removeRule, &QPushButton::clicked, this, [this] { runRule([this] { setup_.removeRule(); }); });
    connect(newDb, &QPushButton::clicked, this, [this] { runRule([this] { setup_.newDatabase(); }); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { setup_.help(); }); });
    // The dialog closes as accepted only if guarded reports that the rule went through; otherwise
    // it stays open with its contents.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { setup_.ok(); })) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fromBox, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("To: Database"), this), 1, 0);
    grid->addWidget(databases_, 1, 1);
    grid->addWidget(toInbox_, 2, 0, 1, 2);
    auto* ruleButtons = new QHBoxLayout;
    ruleButtons->addWidget(addRule);
    ruleButtons->addWidget(removeRule);
    ruleButtons->addStretch();
    grid->addLayout(ruleButtons, 3, 0, 1, 2);
    grid->addWidget(rules_, 4, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { ok, cancel, help, newDb }) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    // The button column spans rows 0 to 4, the whole height of the fields on its left.
    grid->addLayout(buttons, 0, 2, 5, 1);

    showState();
    resize(560, 340);
}

// The widgets are refilled only after a rule that guarded reports as done.
void RouterDialog::runRule(const std::function<void()>& rule)
{
    if (guarded(rule)) {
        showState();
    }
}

void RouterDialog::showState()
{
    Fill(from_, setup_.fromEntries(), setup_.fromIndex());
    Fill(databases_, setup_.databases(), setup_.databaseIndex());
    // Without the blocker, setCurrentRow() below would call pickRule through currentRowChanged in
    // the middle of the refill.
    const QSignalBlocker blocker(rules_);
    rules_->clear();
    for (const RouteRule& rule : setup_.rules()) {
        rules_->addItem(Cp437ToQString(setup_.ruleText(rule)));
    }
    rules_->setCurrentRow(setup_.ruleIndex());
}

} // namespace iw
