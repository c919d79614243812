/*
 * Edits a TwitsSetup directly: a change of field, text, name, entry or filter goes to setup_ as it
 * is made, so closing the dialog has nothing left to commit. Picking a name, switching the filter,
 * adding and erasing run through runRule, after which showState reads the twit list, the filter
 * box and the text back from setup_. The field buttons and the name list are filled once, in the
 * constructor, and are not refreshed later. The setup is held by reference and must outlive the
 * dialog.
 */
#include "filters/ui/TwitsDialog.h"

#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace iw {

namespace {

struct FieldButton {
    TwitField field;
    const char* text;
    const char* name;
};

// The radio buttons are made in this order, and their object names come from the third column.
constexpr std::array<FieldButton, 3> kFieldButtons { {
    { TwitField::from_user, "From User", "fromUser" },
    { TwitField::to_user, "To User", "toUser" },
    { TwitField::subject, "Subject", "subject" },
} };

} // namespace

TwitsDialog::TwitsDialog(Program& /*program*/, TwitsSetup& setup, QWidget* parent)
    : GuardedDialog(parent), setup_(setup), fields_(new QButtonGroup(this)), names_(new QListWidget(this)),
      text_(new QLineEdit(this)), twits_(new QListWidget(this)),
      filterOn_(new QCheckBox(QStringLiteral("Filter on"), this))
{
    setObjectName(QStringLiteral("TWITS"));
    setWindowTitle(QStringLiteral("Setup Twits"));

    auto* fieldBox = new QGroupBox(QStringLiteral("Field"), this);
    auto* fieldLayout = new QVBoxLayout(fieldBox);
    for (const FieldButton& f : kFieldButtons) {
        auto* radio = new QRadioButton(QString::fromLatin1(f.text), fieldBox);
        radio->setObjectName(QString::fromLatin1(f.name));
        // Checked before idToggled is connected, so showing the starting field does not call
        // setField.
        radio->setChecked(setup_.field() == f.field);
        // The enum value serves as the button's id and is cast back in the handler below. Qt reads
        // an id of -1 as "choose one for me", so no TwitField here may have that value.
        fields_->addButton(radio, static_cast<int>(f.field));
        fieldLayout->addWidget(radio);
    }
    connect(fields_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of field toggles two buttons, the old one off and the new one on; only the
        // second names the field to set.
        if (on) {
            setup_.setField(static_cast<TwitField>(id));
        }
    });

    names_->setObjectName(QStringLiteral("nameList"));
    for (const std::string& name : setup_.names()) {
        names_->addItem(Cp437ToQString(name));
    }
    // Connected after the list is filled, so filling it picks no name. The refill that follows
    // pickName is what brings a changed typed text into the entry field.
    connect(names_, &QListWidget::currentRowChanged, this,
            [this](int row) { runRule([this, row] { setup_.pickName(row); }); });

    text_->setObjectName(QStringLiteral("twitText"));
    text_->setMaxLength(255);
    // textEdited reports edits by the user but not setText(), so showState can write the field
    // without feeding the text back. When QStringToCp437 gives no value, setup_ keeps the typed
    // text it had.
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (std::optional<std::string> bytes = QStringToCp437(text)) {
            setup_.setTypedText(std::move(*bytes));
        }
    });

    twits_->setObjectName(QStringLiteral("twitList"));
    connect(twits_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, so there is no entry to pick.
        if (row >= 0) {
            setup_.pickEntry(row);
        }
    });

    filterOn_->setObjectName(QStringLiteral("filterOn"));
    filterOn_->setChecked(setup_.list().FilterOn);
    connect(filterOn_, &QCheckBox::toggled, this,
            [this](bool on) { runRule([this, on] { setup_.setFilterOn(on); }); });

    auto* add = MakeDialogButton(this, "Add", "add");
    auto* erase = MakeDialogButton(this, "Erase", "erase");
    auto* help = MakeDialogButton(this, "Help", "help");
    auto* close = MakeDialogButton(this, "Continue", "continue");
    close->setDefault(true);
    connect(add, &QPushButton::clicked, this, [this] { runRule([this] { setup_.add(); }); });
    connect(erase, &QPushButton::clicked, this, [this] { runRule([this] { setup_.erase(); }); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { setup_.help(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fieldBox, 0, 0);
    grid->addWidget(filterOn_, 1, 0);
    grid->addWidget(names_, 0, 1, 3, 1);
    grid->addWidget(text_, 3, 1);
    auto* twitLabel = new QLabel(QStringLiteral("Twit list"), this);
    twitLabel->setBuddy(twits_);
    grid->addWidget(twitLabel, 4, 0, 1, 2);
    grid->addWidget(twits_, 5, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { add, erase, help, close }) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 6, 1);

    showState();
    resize(520, 380);
}

// Every rule that can change what showState displays should come through here; after one that
// guarded reports as failed, nothing is redrawn.
void TwitsDialog::runRule(const std::function<void()>& rule)
{
    if (guarded(rule)) {
        showState();
    }
}

void TwitsDialog::showState()
{
    {
        // Holds back currentRowChanged, which would otherwise call pickEntry while the list is
        // being rebuilt.
        const QSignalBlocker blocker(twits_);
        twits_->clear();
        // Rows are added in the order of the entries, so a row number is also the index that
        // pickEntry receives.
        for (const TwitEntry& entry : setup_.list().entries) {
            twits_->addItem(Cp437ToQString(TwitEntryText(entry)));
        }
        twits_->setCurrentRow(setup_.entryIndex());
    }
    {
        // The box is set to what setup_ now holds. If that differs from what the user clicked, an
        // unblocked toggled would run setFilterOn again from inside its own refresh.
        const QSignalBlocker blocker(filterOn_);
        filterOn_->setChecked(setup_.list().FilterOn);
    }
    text_->setText(Cp437ToQString(setup_.typedText()));
}

} // namespace iw
