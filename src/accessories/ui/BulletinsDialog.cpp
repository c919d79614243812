/*
 * Shows the model's bulletin entries in a list and passes the user's actions back to the model.
 * The model owns the selection: the list starts from it and reports each later change of row. OK,
 * Help and the opening step run through guarded, and the dialog closes with acceptance only when
 * the OK step comes through it.
 */
#include "accessories/ui/BulletinsDialog.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace iw {

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;

} // namespace

BulletinsDialog::BulletinsDialog(Program& /*program*/, BulletinsModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("BULLETINS"));
    setWindowTitle(Utf8ToQString(kBulletinsCaption));
    list_->setObjectName(QStringLiteral("bulletins"));
    list_->setGeometry(12, 8, 280, 158);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const BulletinEntry& entry : model_.entries()) {
        list_->addItem(Cp437ToQString(entry.text));
    }
    // The row is restored before the signal is connected, so this does not call select on the
    // model. A negative selection leaves the list without a current row.
    if (model_.selected() >= 0) {
        list_->setCurrentRow(model_.selected());
    }
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select(row); });

    // The button column starts at 304, to the right of the list; with the button width and margin
    // the dialog is 304 + 80 + 12 = 396 wide.
    const int x = 12 + 280 + 12;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(x, 8, kButtonWidth, kButtonHeight);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(x, 8 + kButtonHeight + 8, kButtonWidth, kButtonHeight);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    help->setGeometry(x, 8 + 2 * (kButtonHeight + 8), kButtonWidth, kButtonHeight);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    // A double click presses OK itself, so both ways share the guarded call and the check before
    // closing.
    connect(list_, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });
    setFixedSize(x + kButtonWidth + 12, 8 + 158 + 12);

    // "No bulletin files found!" stands over the dialog, which is up by then.
    QTimer::singleShot(0, this, [this] { guarded([this] { model_.opened(); }); });
}

} // namespace iw
