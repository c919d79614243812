/*
 * Shows the model's folders in a list and passes button clicks and row changes on to the model.
 * The model owns the state: after a rule succeeds the list is rebuilt from it, not edited in
 * place. The filling_ flag separates row changes made by that rebuilding from those made by the
 * user.
 */
#include "reader/ui/DatabaseManagerDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

namespace {

/// The picture of button 550: a filing drawer.
QIcon DrawerIcon()
{
    QPixmap pixmap(28, 28);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn; the area
    // around the drawer stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(160, 120, 64));
    p.drawRect(4, 6, 20, 16);
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(11, 12, 6, 3);
    return QIcon(pixmap);
}

} // namespace

DatabaseManagerDialog::DatabaseManagerDialog(Program&, DatabaseManagerModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), folders_(new QListWidget(this))
{
    setObjectName(QStringLiteral("DATABASE"));
    setWindowTitle(QStringLiteral("Setup Database"));

    folders_->setObjectName(QStringLiteral("folders"));
    folders_->setMinimumSize(260, 180);
    // The first fill comes before the connection below, so opening the dialog does not call select
    // on the model.
    showFolders();
    connect(folders_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_) {
            guarded([this, row] { model_.select(row); });
        }
    });

    QPushButton* add = MakeDialogButton(this, "&New", "525");
    QPushButton* open = MakeDialogButton(this, "&Open", "526");
    QPushButton* rename = MakeDialogButton(this, "&Rename", "527");
    QPushButton* remove = MakeDialogButton(this, "D&elete", "528");
    QPushButton* append = MakeDialogButton(this, "&Mess+", "553");
    QPushButton* help = MakeDialogButton(this, "&Help!", "205");
    QPushButton* ok = MakeDialogButton(this, "OK", "1");
    QPushButton* picture = MakeDialogButton(this, "", "550");
    picture->setIcon(DrawerIcon());
    picture->setIconSize(QSize(28, 28));
    ok->setDefault(true);

    // These buttons go through runRule because a rule may change the folders or the selection, and
    // the list must then follow.
    connect(add, &QPushButton::clicked, this, [this] { runRule([this] { model_.newFolder(); }); });
    connect(open, &QPushButton::clicked, this, [this] { runRule([this] { model_.openFolder(); }); });
    connect(rename, &QPushButton::clicked, this, [this] { runRule([this] { model_.renameFolder(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { runRule([this] { model_.deleteFolder(); }); });
    connect(append, &QPushButton::clicked, this, [this] { runRule([this] { model_.appendMessage(); }); });
    connect(help, &QPushButton::clicked, this, [this] { runRule([this] { model_.help(); }); });
    // OK skips the refill, since the dialog closes when the rule succeeds; when guarded returns
    // false it stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });

    auto* side = new QVBoxLayout;
    for (QPushButton* button : { add, open, rename, remove, append }) {
        side->addWidget(button);
    }
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(folders_, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addStretch(1);
    bottom->addWidget(help);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// When guarded returns false the list is left as it stands and is not read again from the model.
void DatabaseManagerDialog::runRule(const std::function<void()>& rule)
{
    if (guarded(rule)) {
        showFolders();
    }
}

void DatabaseManagerDialog::showFolders()
{
    // Clearing the list and setting its row emit currentRowChanged. Without the flag, clear()
    // would send row -1 to model_.select before the model's selection is read below, and the
    // selection would be lost. The flag must stay set until setCurrentRow has returned.
    filling_ = true;
    folders_->clear();
    for (const std::string& entry : model_.folders().entries()) {
        folders_->addItem(Cp437ToQString(entry));
    }
    folders_->setCurrentRow(model_.selected());
    filling_ = false;
}

} // namespace iw
