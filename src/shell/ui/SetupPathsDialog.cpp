/*
 * Lays out one labelled edit field per path slot and carries the texts between the screen and
 * SetupPathsModel. showTexts() copies from the model to the fields and takeTexts() copies back,
 * with slots counted from 1 and both arrays from 0. Typed text reaches the model only through OK,
 * so Cancel simply rejects the dialog.
 */
#include "shell/ui/SetupPathsDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

namespace {

/// The picture button's folder.
QIcon FolderIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(224, 192, 64));
    p.drawRect(3, 9, 22, 14);
    p.drawRect(3, 6, 9, 3);
    return QIcon(pixmap);
}

} // namespace

SetupPathsDialog::SetupPathsDialog(Program&, SetupPathsModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("SETUP"));
    setWindowTitle(QStringLiteral("Setup Inkwagon"));

    auto* grid = new QGridLayout;
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        const PathField& field = kPathFields[static_cast<size_t>(slot - 1)];
        auto* label = new QLabel(Utf8ToQString(field.label), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(field.id));
        edit->setMinimumWidth(300);
        label->setBuddy(edit);
        // The directories in the left column, the commands and the log file in the right.
        const int column = slot <= 5 ? 0 : 1;
        // Each slot takes two grid rows, the label above its field: slot 5 gives row 4 and lands
        // on grid rows 8 and 9 on the left, slot 6 gives row 0 and starts the right column at the
        // top.
        const int row = (slot - 1) % 5;
        grid->addWidget(label, row * 2, column);
        grid->addWidget(edit, row * 2 + 1, column);
        fields_[static_cast<size_t>(slot - 1)] = edit;
    }
    // Must follow the loop, since showTexts() writes through the pointers stored there.
    showTexts();

    QPushButton* picture = MakeDialogButton(this, "", "picture");
    picture->setIcon(FolderIcon());
    picture->setIconSize(QSize(28, 28));
    QPushButton* ok = MakeDialogButton(this, "OK", "1");
    QPushButton* cancel = MakeDialogButton(this, "Cancel", "2");
    QPushButton* help = MakeDialogButton(this, "Help", "205");
    QPushButton* defaults = MakeDialogButton(this, "Defaults", "529");
    ok->setDefault(true);

    connect(ok, &QPushButton::clicked, this, [this] {
        // Stays false unless model_.ok() returns true, so a refusal leaves the dialog open with
        // the typed texts still in the fields.
        bool close = false;
        if (guarded([this, &close] {
                takeTexts();
                close = model_.ok();
            }) &&
            close) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });
    connect(defaults, &QPushButton::clicked, this, [this] {
        // The fields are not taken first, so the refill replaces unsaved typing with the model's
        // texts.
        if (guarded([this] { model_.defaults(); })) {
            showTexts();
        }
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picture);
    buttons->addStretch(1);
    for (QPushButton* button : { ok, cancel, help, defaults }) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SetupPathsDialog::showTexts()
{
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        fields_[static_cast<size_t>(slot - 1)]->setText(QString::fromStdString(model_.text(slot)));
    }
}

void SetupPathsDialog::takeTexts()
{
    // toStdString() yields UTF-8, the encoding fromStdString() expects in showTexts(), so accented
    // paths survive the round trip.
    for (int slot = 1; slot <= Paths::kCount; ++slot) {
        model_.setText(slot, fields_[static_cast<size_t>(slot - 1)]->text().toStdString());
    }
}

} // namespace iw
