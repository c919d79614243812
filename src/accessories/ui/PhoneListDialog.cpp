/*
 * Binds the phone list and its edit field to the model, which holds the entries, the selection and
 * the edit text. Typing and choosing a row go to the model as they happen; the command buttons run
 * a model method and then refresh() rebuilds both widgets from it. Signals are blocked during that
 * rebuild, so the widgets do not report the model's own state back as user input.
 */
#include "accessories/ui/PhoneListDialog.h"

#include "accessories/PhoneList.h"
#include "platform/ui/FixedFont.h"
#include "platform/ui/QtText.h"
#include "program/Program.h"
#include "writer/ui/Cp437Field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace iw {

PhoneListDialog::PhoneListDialog(Program& program, PhoneListModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), list_(new QListWidget(this)), field_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PHONE"));
    setWindowTitle(Utf8ToQString(kPhoneListCaption));

    list_->setObjectName(QStringLiteral("list"));
    list_->setFixedSize(426, 206);
    list_->setFont(FixedTextFont());
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field_->setObjectName(QStringLiteral("field"));
    field_->setFont(FixedTextFont());
    KeepToCp437(field_, program.ports.prompter,
                [this](std::string text) { model_.setEditText(std::move(text)); });
    // Choosing a row may change the edit text, so the field is filled from the model afterwards.
    // That happens even when the guarded call fails, which keeps the field in step with the model.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        guarded([this, row] { model_.choose(row); });
        field_->setText(Cp437ToQString(model_.editText()));
    });

    auto* buttons = new QHBoxLayout;
    struct Rule {
        const char* text;
        void (PhoneListModel::*run)();
    };
    // Each label also gives the object name in lower case, so renaming "Add" here would change the
    // name "add" too.
    static constexpr Rule kRules[] = {
        { "Add", &PhoneListModel::add },     { "Erase", &PhoneListModel::erase },
        { "Paste", &PhoneListModel::paste }, { "Dial", &PhoneListModel::dial },
        { "Help", &PhoneListModel::help },
    };
    for (const Rule& rule : kRules) {
        auto* button = new QPushButton(QString::fromLatin1(rule.text), this);
        button->setObjectName(QString::fromLatin1(rule.text).toLower());
        button->setAutoDefault(false);
        // The member pointer is copied, so the click handler does not refer to the loop's
        // variable.
        const auto run = rule.run;
        connect(button, &QPushButton::clicked, this, [this, run] {
            PhoneListModel& model = model_;
            // A command that fails leaves the widgets as they are; refresh() runs only after one
            // that came through.
            if (guarded([&model, run] { (model.*run)(); })) {
                refresh();
            }
        });
        buttons->addWidget(button);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(field_);
    layout->addLayout(buttons);
    // The layout fixes the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    refresh();
}

void PhoneListDialog::refresh()
{
    // clear() and setCurrentRow() would otherwise emit currentRowChanged and call choose() in the
    // middle of the rebuild, changing the selection read below.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const std::string& entry : model_.entries()) {
        list_->addItem(Cp437ToQString(entry));
    }
    list_->setCurrentRow(model_.selected());
    // With no entry selected the highlight is removed as well, since current row and selection are
    // separate states in Qt.
    if (model_.selected() < 0) {
        list_->clearSelection();
    }
    // Blocked until the function returns, so setting the text does not pass for typing.
    const QSignalBlocker fieldBlocker(field_);
    field_->setText(Cp437ToQString(model_.editText()));
}

} // namespace iw
