/*
 * Shows the state of a ConferencesSetup as three lists, a range field and buttons, and passes
 * clicks and row changes on to it. Apart from Help, OK and Cancel, a handler runs one setup method
 * through guarded(), and after success the widgets are filled again from the setup. Filling blocks
 * the lists' signals, so that redrawing does not count as a choice by the user.
 */
#include "filters/ui/ConferencesDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

namespace {

// Row numbers go to the setup as indexes into its lists, so a sorted view could choose the wrong
// entry.
QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSortingEnabled(false); // the rules keep the order
    return list;
}

void Show(QListWidget* view, const StringList& list)
{
    // Without the blocker, clear() and setCurrentRow() could emit currentRowChanged, and the
    // handler would call the setup's pick method and then showState again in the midst of this
    // fill.
    const QSignalBlocker blocker(view);
    view->clear();
    for (const std::string& entry : list.entries()) {
        view->addItem(Cp437ToQString(entry));
    }
    view->setCurrentRow(list.selected());
}

} // namespace

// The widgets get this dialog as parent, so Qt deletes them with it and the raw pointers need no
// delete.
ConferencesDialog::ConferencesDialog(Program& /*program*/, ConferencesSetup& setup, QWidget* parent)
    : GuardedDialog(parent), setup_(setup), networks_(MakeList(this, "networks")),
      unselected_(MakeList(this, "unselected")), selected_(MakeList(this, "selected")),
      range_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CONFERENCES"));
    setWindowTitle(QStringLiteral("Setup Conferences"));

    range_->setObjectName(QStringLiteral("confRange"));
    range_->setText(Cp437ToQString(setup_.rangeText()));

    connect(networks_, &QListWidget::currentRowChanged, this,
            [this](int row) { runRule([this, row] { setup_.pickNetwork(row); }); });
    connect(unselected_, &QListWidget::currentRowChanged, this,
            [this](int row) { runRule([this, row] { setup_.pickUnselected(row); }); });
    connect(selected_, &QListWidget::currentRowChanged, this,
            [this](int row) { runRule([this, row] { setup_.pickSelected(row); }); });

    auto* range = MakeDialogButton(this, "Range", "range");
    auto* right = MakeDialogButton(this, ">", "toSelected");
    auto* left = MakeDialogButton(this, "<", "toUnselected");
    auto* add = MakeDialogButton(this, "New", "new");
    auto* rename = MakeDialogButton(this, "Rename", "rename");
    auto* remove = MakeDialogButton(this, "Delete", "delete");
    auto* help = MakeDialogButton(this, "Help", "help");
    auto* ok = MakeDialogButton(this, "OK", "ok");
    auto* cancel = MakeDialogButton(this, "Cancel", "cancel");
    ok->setDefault(true);
    connect(range, &QPushButton::clicked, this, [this] { runRule([this] { setup_.range(); }); });
    connect(right, &QPushButton::clicked, this, [this] { runRule([this] { setup_.moveToSelected(); }); });
    connect(left, &QPushButton::clicked, this, [this] { runRule([this] { setup_.moveToUnselected(); }); });
    connect(add, &QPushButton::clicked, this, [this] { runRule([this] { setup_.newGroup(); }); });
    connect(rename, &QPushButton::clicked, this, [this] { runRule([this] { setup_.renameGroup(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { runRule([this] { setup_.deleteGroup(); }); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { setup_.help(); }); });
    // accept() is reached only when guarded returns true for ok(), so a failed OK does not close
    // the dialog as accepted.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { setup_.ok(); })) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Networks"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Unselected"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Selected"), this), 0, 3);
    grid->addWidget(networks_, 1, 0);
    // The Unselected and Selected lists and the button column span rows 1 to 3, which leaves rows
    // 2 and 3 of column 0 for the range label and its field under the networks.
    grid->addWidget(unselected_, 1, 1, 3, 1);
    grid->addWidget(selected_, 1, 3, 3, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : { range, right, left }) {
        middle->addWidget(b);
    }
    middle->addStretch();
    grid->addLayout(middle, 1, 2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Conf Range"), this), 2, 0);
    grid->addWidget(range_, 3, 0);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : { add, rename, remove, help, ok, cancel }) {
        bottom->addWidget(b);
    }
    grid->addLayout(bottom, 4, 0, 1, 4);

    // The handlers are connected by now, but Show blocks the lists' signals, so this first fill
    // runs no pick method.
    showState();
    resize(640, 360);
}

void ConferencesDialog::runRule(const std::function<void()>& rule)
{
    if (guarded(rule)) {
        showState();
    }
}

// Redraws everything without asking which rule ran, so a setup method may change any list or
// choice without telling the dialog.
void ConferencesDialog::showState()
{
    Show(networks_, setup_.networks());
    Show(unselected_, setup_.unselected());
    Show(selected_, setup_.selected());
    range_->setText(Cp437ToQString(setup_.rangeText()));
}

} // namespace iw
