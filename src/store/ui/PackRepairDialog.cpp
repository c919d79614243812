/*
 * Builds the controls of the dialog from a PackRepairModel and passes each change the user makes
 * straight to it. The dialog keeps no choices of its own: the starting values come from the model,
 * and OK asks the model whether the dialog may close. Calls into the model from the controls run
 * through guarded.
 */
#include "store/ui/PackRepairDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

// The model is held by reference and must outlive the dialog. The controls are children of the
// dialog, so Qt deletes them with it.
PackRepairDialog::PackRepairDialog(Program&, PackRepairModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), folders_(new QListWidget(this)),
      repair_(new QCheckBox(QStringLiteral("Repair Defects"), this)),
      sort_(new QCheckBox(QStringLiteral("Sort"), this)), sortBy_(new QComboBox(this))
{
    setObjectName(QStringLiteral("PACK"));
    setWindowTitle(Utf8ToQString(kPackCaption));

    auto* label = new QLabel(QStringLiteral("Database to Pack"), this);
    folders_->setObjectName(QStringLiteral("folders"));
    for (const std::string& entry : model_.folders().entries()) {
        // Folder names are code page 437 texts and need decoding; the sort field names below are
        // taken as UTF-8.
        folders_->addItem(Cp437ToQString(entry));
    }
    // The row is set before the signal is connected, so that the model is not handed its own
    // selection back as if the user had made it. The check boxes keep the same order.
    folders_->setCurrentRow(model_.selectedFolder());
    label->setBuddy(folders_);
    connect(folders_, &QListWidget::currentRowChanged, this,
            [this](int row) { guarded([this, row] { model_.selectFolder(row); }); });

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    repair_->setObjectName(QStringLiteral("repair"));
    repair_->setChecked(model_.repair());
    sort_->setObjectName(QStringLiteral("sort"));
    sort_->setChecked(model_.sort());
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(repair_);
    optionsLayout->addWidget(sort_);
    connect(repair_, &QCheckBox::toggled, this,
            [this](bool on) { guarded([this, on] { model_.setRepair(on); }); });
    connect(sort_, &QCheckBox::toggled, this,
            [this](bool on) { guarded([this, on] { model_.setSort(on); }); });

    auto* sortBy = new QGroupBox(QStringLiteral("Sort by"), this);
    sortBy_->setObjectName(QStringLiteral("sortBy"));
    for (const std::string& entry : model_.sortFields().entries()) {
        sortBy_->addItem(QString::fromStdString(entry));
    }
    sortBy_->setCurrentIndex(model_.selectedSortField());
    auto* sortByLayout = new QVBoxLayout(sortBy);
    sortByLayout->addWidget(sortBy_);
    // activated comes when the user picks an entry, not when the index is set by code.
    connect(sortBy_, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { model_.selectSortField(index); }); });

    QPushButton* ok = MakeDialogButton(this, "OK", "1");
    QPushButton* cancel = MakeDialogButton(this, "Cancel", "2");
    QPushButton* help = MakeDialogButton(this, "Help", "205");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Stays false when the call ends early; the dialog closes only when guarded succeeds and
        // the model agrees, and otherwise stays open with its choices.
        bool close = false;
        if (guarded([this, &close] { close = model_.ok(); }) && close) {
            accept();
        }
    });
    // The model already holds the changes made so far; Cancel does not take them back, it only
    // ends the dialog as rejected.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });

    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(folders_);
    auto* right = new QVBoxLayout;
    right->addWidget(options);
    right->addWidget(sortBy);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : { ok, cancel, help }) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace iw
