/*
 * Builds a small form over a StealTagModel held by reference: one text field, two check boxes, OK
 * and Cancel. Edits go into the model as they are made, not when the dialog closes. What OK adds
 * is the model's ok() rule, run guarded, and the dialog is accepted when that succeeds.
 */
#include "writer/ui/StealTagDialog.h"

#include "platform/ui/Cp437Field.h"
#include "platform/ui/QtText.h"
#include "program/Program.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace iw {

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 520;
constexpr int kRowHeight = 26;
constexpr int kButtonWidth = 80;

QString Utf8(std::string_view text)
{
    return Utf8ToQString(text);
}

} // namespace

StealTagDialog::StealTagDialog(Program& program, StealTagModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("STEALTAG"));
    setWindowTitle(Utf8(kStealCaption));

    auto* text = new QLineEdit(Cp437ToQString(model_.text), this);
    text->setObjectName(QStringLiteral("text"));
    text->setMaxLength(static_cast<int>(kStolenTextLimit));
    text->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, kRowHeight);
    // A line edit created with a text has its caret at the end, which would scroll a long
    // tagline's beginning out of view.
    text->setCursorPosition(0);
    KeepToCp437(text, program.ports.prompter, [this](std::string bytes) { model_.text = std::move(bytes); });

    int y = kMargin + kRowHeight + 10;
    auto* remark = new QLabel(Utf8(kStealRemark), this);
    remark->setObjectName(QStringLiteral("remark"));
    remark->setGeometry(kMargin, y, 120, kRowHeight);
    auto* stopStealing = new QCheckBox(Utf8(kStopStealingBox), this);
    stopStealing->setObjectName(QStringLiteral("stopStealing"));
    stopStealing->setGeometry(kMargin + 130, y, 140, kRowHeight);
    // Set before connecting, so the initial state is not written back to the model.
    stopStealing->setChecked(model_.stopStealing);
    connect(stopStealing, &QCheckBox::toggled, this, [this](bool on) { model_.stopStealing = on; });
    auto* stopAsking = new QCheckBox(Utf8(kStopAskingBox), this);
    stopAsking->setObjectName(QStringLiteral("stopAsking"));
    stopAsking->setGeometry(kMargin + 280, y, 130, kRowHeight);
    stopAsking->setChecked(model_.stopAsking);
    connect(stopAsking, &QCheckBox::toggled, this, [this](bool on) { model_.stopAsking = on; });

    y += kRowHeight + 12;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(kWidth - kMargin - 2 * kButtonWidth - 8, y, kButtonWidth, kRowHeight + 2);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Keeps Enter from pressing Cancel while it has the focus; OK is the default button.
    cancel->setAutoDefault(false);
    cancel->setGeometry(kWidth - kMargin - kButtonWidth, y, kButtonWidth, kRowHeight + 2);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    // Rejects without calling the model's ok(). The field and the boxes may already have changed
    // the model by then, so the caller must go by the dialog's result or by what ok() does, not by
    // the model's fields.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, y + kRowHeight + 2 + kMargin);
}

} // namespace iw
