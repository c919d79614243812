/*
 * Lets the user set what to print and how many copies, writing every change straight into the
 * model. The widgets start from the model's values and are connected only afterwards, so filling
 * them writes nothing back. OK asks the model whether the dialog may close; Cancel just rejects,
 * without a call to the model.
 */
#include "accessories/ui/PrintMessageDialog.h"

#include "accessories/Printing.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

PrintMessageDialog::PrintMessageDialog(Program& /*program*/, PrintMessageModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("PRINT"));
    setWindowTitle(Utf8ToQString(kPrintCaption));

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionRows = new QVBoxLayout(options);
    // Each row ties a label to the model's bool through a member pointer, so one loop both reads
    // the starting state and stores the changes. The label serves as the object name too, so
    // changing the wording changes the name.
    const std::pair<const char*, bool PrintMessageModel::*> boxes[] = {
        { "Print Message Header", &PrintMessageModel::header },
        { "Print Message Body", &PrintMessageModel::body },
        { "Print Entire DataBase", &PrintMessageModel::entireDatabase },
    };
    for (const auto& [text, member] : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(text), options);
        box->setObjectName(QString::fromLatin1(text));
        box->setChecked(model_.*member);
        // The init capture makes a copy of the pointer: C++17 does not let a lambda capture a
        // structured binding by its plain name.
        connect(box, &QCheckBox::toggled, this, [this, member = member](bool on) { model_.*member = on; });
        optionRows->addWidget(box);
    }

    auto* print = new QGroupBox(QStringLiteral("Print"), this);
    auto* printRow = new QHBoxLayout(print);
    auto* copies = new QLineEdit(Utf8ToQString(model_.copiesText), print);
    copies->setObjectName(QStringLiteral("copies"));
    // Two characters at most, so 99 is the largest plain number that fits. The text reaches the
    // model as typed, without being turned into a number here.
    copies->setMaxLength(2);
    copies->setFixedWidth(48);
    connect(copies, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.copiesText = QStringToUtf8(text); });
    printRow->addWidget(copies);
    printRow->addWidget(new QLabel(QStringLiteral("Copies"), print));
    printRow->addStretch(1);

    auto* reserved = new QGroupBox(QStringLiteral("Reserved"), this);
    // The frame has no contents to give it a height, so a minimum is set.
    reserved->setMinimumHeight(40);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        bool close = false;
        // Two conditions must hold: the call came through guarded, and ok() returned true. Since
        // close starts as false, a call that breaks off leaves the dialog open with the entries
        // still in it.
        if (guarded([this, &close] { close = model_.ok(); }) && close) {
            accept();
        }
    });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // The boxes and the copies field have already written their changes to the model, so rejecting
    // does not take those back.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The help button has no text of its own to show.
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(print);
    layout->addWidget(reserved);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace iw
