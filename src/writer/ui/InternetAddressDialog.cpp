/*
 * Builds the grid of check boxes and entry fields and passes each change straight on to the form.
 * The form therefore holds the current state at every moment, and OK has nothing left to collect
 * when it closes the dialog.
 */
#include "writer/ui/InternetAddressDialog.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"
#include "writer/ui/Cp437Field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace iw {

// The form is held by reference and must outlive the dialog. Its state is not read here: the
// controls start blank, so a form that already holds entries would not match what is shown.
InternetAddressDialog::InternetAddressDialog(Program& program, InternetAddressForm& form, QWidget* parent)
    : GuardedDialog(parent), form_(form)
{
    setObjectName(QStringLiteral("InternetAddress"));
    setWindowTitle(Utf8ToQString(kInternetAddressCaption));

    auto* rows = new QGridLayout;
    for (std::size_t i = 0; i < kInternetAddressLabels.size(); ++i) {
        const QString n = QString::number(i);
        auto* check = new QCheckBox(Utf8ToQString(kInternetAddressLabels[i]), this);
        check->setObjectName(QStringLiteral("check") + n);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field") + n);
        field->setMinimumWidth(320);
        // The row index is captured by value, because the loop variable is gone by the time the
        // signal fires.
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) { form_.setTicked(i, on); });
        KeepToCp437(field, program.ports.prompter,
                    [this, i](std::string text) { form_.setText(i, std::move(text)); });
        const int row = static_cast<int>(i);
        rows->addWidget(check, row, 0);
        rows->addWidget(field, row, 1);
    }
    rows->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<const char*, const char*> names[] = { { "OK", "ok" },
                                                          { "Cancel", "cancel" },
                                                          { "Help", "help" } };
    for (const auto& [text, name] : names) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        // Qt makes push buttons in a dialog auto-default, so a focused one would take over the
        // Enter key. With that off, Enter stays with OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        if (std::string_view(name) == "ok") {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (std::string_view(name) == "cancel") {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        } else {
            // Help runs rule code, so it goes through `guarded`; OK and Cancel use Qt's own slots
            // directly.
            connect(button, &QPushButton::clicked, this, [this] { guarded([this] { form_.help(); }); });
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    // The window keeps to the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace iw
