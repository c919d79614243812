/*
 * Lays out the search form by fixed coordinates and binds each control straight to the model.
 * Ticks and edits are written to the model as they happen, so OK has nothing to collect and only
 * runs the model's rule. The handlers keep pointers into the model, which must therefore outlive
 * the dialog.
 */
#include "reader/ui/SearchQueryDialog.h"

#include "platform/ui/Cp437Field.h"
#include "platform/ui/QtText.h"
#include "program/Program.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace iw {

namespace {

constexpr int kMargin = 12;
constexpr int kBoxWidth = 130;
constexpr int kFieldWidth = 260;
constexpr int kRowHeight = 30;
constexpr int kButtonWidth = 80;

// Makes a check box that mirrors *value. The box is set from the value before the handler is
// connected, so building it writes nothing back. The handler keeps the pointer, so the bool must
// live as long as the box.
QCheckBox* MakeBox(QWidget* parent, const QString& text, const char* name, int y, bool* value)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(kMargin, y, kBoxWidth, kRowHeight - 6);
    box->setChecked(*value);
    QObject::connect(box, &QCheckBox::toggled, parent, [value](bool on) { *value = on; });
    return box;
}

} // namespace

SearchQueryDialog::SearchQueryDialog(Program& program, SearchQueryModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("SEARCH"));
    setWindowTitle(QStringLiteral("Search Query"));
    SearchQuery& choices = model_.choices;

    // Fields start right of the check box column: 12 + 130 + 8 = 150.
    const int fieldX = kMargin + kBoxWidth + 8;
    // One line of the form: a tick box, and a drop-down list with the text it edits and the
    // entries it offers. The pointers lead into the model, so they stay good after the table
    // itself is gone.
    struct Row {
        const char* label;
        const char* boxName;
        const char* fieldName;
        bool* ticked;
        std::string* text;
        const StringList* offers;
    };
    const Row rows[] = {
        { "From User", "fromTicked", "from", &choices.FromTicked, &model_.from, &model_.names() },
        { "To User", "toTicked", "to", &choices.ToTicked, &model_.to, &model_.names() },
        { "Subject", "subjectTicked", "subject", &choices.SubjectTicked, &model_.subject,
          &model_.subjects() },
    };
    int y = kMargin;
    for (const Row& row : rows) {
        MakeBox(this, QString::fromLatin1(row.label), row.boxName, y, row.ticked);
        // The list model takes its entry count now but reads each entry when asked for it, through
        // a copied pointer, because the row is gone once the constructor returns.
        QComboBox* field = MakeEntryList(
            this, row.fieldName,
            new ByteListModel(
                row.offers->size(), [offers = row.offers](int i) { return offers->at(i); }, this),
            *row.text);
        field->setGeometry(fieldX, y, kFieldWidth, kRowHeight - 6);
        field->lineEdit()->setMaxLength(static_cast<int>(kQueryTextWidth));
        // Copied out of the row for the same reason: the handler runs long after the table has
        // ended, while the string it points to belongs to the model.
        std::string* text = row.text;
        KeepToCp437(field->lineEdit(), program.ports.prompter,
                    [text](std::string bytes) { *text = std::move(bytes); });
        y += kRowHeight;
    }
    MakeBox(this, QStringLiteral("Message Body"), "bodyTicked", y, &choices.BodyTicked);
    auto* body = new QLineEdit(Cp437ToQString(model_.body), this);
    body->setObjectName(QStringLiteral("body"));
    body->setMaxLength(static_cast<int>(kQueryBodyWidth));
    body->setGeometry(fieldX, y, kFieldWidth, kRowHeight - 6);
    KeepToCp437(body, program.ports.prompter, [this](std::string bytes) { model_.body = std::move(bytes); });
    y += kRowHeight;
    MakeBox(this, QStringLiteral("     Search ALL"), "searchAll", y, &choices.SearchAll);

    // The And and Or buttons share the row of the Search ALL box, so y does not move on between
    // them.
    auto* andButton = new QRadioButton(QStringLiteral("And"), this);
    andButton->setObjectName(QStringLiteral("and"));
    andButton->setGeometry(fieldX, y, 70, kRowHeight - 6);
    auto* orButton = new QRadioButton(QStringLiteral("Or"), this);
    orButton->setObjectName(QStringLiteral("or"));
    orButton->setGeometry(fieldX + 80, y, 70, kRowHeight - 6);
    (choices.And ? andButton : orButton)->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(andButton);
    group->addButton(orButton);
    // One handler is enough for both buttons: they exclude each other, so choosing Or switches And
    // off and stores false. It is connected after the starting choice is set, so that setting does
    // not reach it.
    connect(andButton, &QRadioButton::toggled, this, [this](bool on) { model_.choices.And = on; });
    y += kRowHeight + 8;

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("help"));
    // Three buttons of 80 with two gaps of 8 end flush with the fields: x starts at 154 and the
    // last button ends at 410, which is 150 + 260.
    int x = fieldX + kFieldWidth - 3 * kButtonWidth - 16;
    for (QPushButton* button : { ok, cancel, help }) {
        // Without this a focused Cancel or Help would become the default button; now Return keeps
        // pressing OK.
        button->setAutoDefault(false);
        button->setGeometry(x, y, kButtonWidth, kRowHeight - 2);
        x += kButtonWidth + 8;
    }
    // The dialog closes only when the rule succeeds; otherwise it stays open with the entries as
    // typed.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });
    setFixedSize(fieldX + kFieldWidth + kMargin, y + kRowHeight + kMargin);
}

} // namespace iw
