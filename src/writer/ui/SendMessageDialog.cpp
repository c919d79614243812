/*
 * Lays out the Send Message dialog and ties its controls to a SendMessageModel. Typed text and the
 * Public or Private choice flow into the model as they change, so the buttons can run its rules
 * without gathering input first. The tagline flows the other way: after Next or Tagline has run,
 * the label is filled again from the model.
 */
#include "writer/ui/SendMessageDialog.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"
#include "writer/SendMessage.h"
#include "writer/ui/Cp437Field.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace iw {

namespace {

/// A drop-down's model over one of the program's lists, read where it lies.
ByteListModel* ListModel(const StringList& list, QObject* parent)
{
    // The row count is taken once, here, while the texts are fetched through a reference to the
    // list. The list must therefore outlive the model and must not shrink while the drop-down is
    // in use.
    return new ByteListModel(
        list.size(), [&list](int row) { return list.at(row); }, parent);
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// The model is held by reference and must outlive the dialog. The tagline label is created before
// the body runs and is moved into its group box further down.
SendMessageDialog::SendMessageDialog(Program& program, SendMessageModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), tagline_(MakeLabel(this, QString(), "tagline"))
{
    setObjectName(QStringLiteral("SendMessage"));
    setWindowTitle(Utf8ToQString(kSendMessageCaption));

    auto* to = MakeEntryList(this, "to", ListModel(model.names(), this), model.toText());
    auto* conf = MakeEntryList(this, "conf", new ByteListModel(model.conferences(), this), model.confText());
    auto* subject = MakeEntryList(this, "subject", ListModel(model.subjects(), this), model.subjectText());
    Prompter& prompter = program.ports.prompter;
    // These handlers write each edit into the model. They are set up after the boxes have been
    // given the model's starting texts.
    KeepToCp437(to->lineEdit(), prompter, [this](std::string text) { model_.setToText(std::move(text)); });
    KeepToCp437(conf->lineEdit(), prompter,
                [this](std::string text) { model_.setConfText(std::move(text)); });
    KeepToCp437(subject->lineEdit(), prompter,
                [this](std::string text) { model_.setSubjectText(std::move(text)); });

    // To and Subject are limited to the model's field width; the conference box gets no such limit
    // here.
    for (QComboBox* box : { to, subject }) {
        box->lineEdit()->setMaxLength(static_cast<int>(model.fieldWidth()));
    }

    auto* fields = new QGridLayout;
    const struct {
        QComboBox* box;
        const char* text;
        const char* name;
    } rows[] = { { to, "To", "toLabel" },
                 { conf, "Conf", "confLabel" },
                 { subject, "Subject", "subjectLabel" } };
    int row = 0;
    for (const auto& r : rows) {
        QLabel* label = MakeLabel(this, QString::fromLatin1(r.text), r.name);
        label->setBuddy(r.box);
        fields->addWidget(label, row, 0);
        fields->addWidget(r.box, row, 1);
        ++row;
    }
    fields->setColumnStretch(1, 1);

    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    type->setObjectName(QStringLiteral("type"));
    auto* publicButton = new QRadioButton(QStringLiteral("Public"), type);
    publicButton->setObjectName(QStringLiteral("public"));
    auto* privateButton = new QRadioButton(QStringLiteral("Private"), type);
    privateButton->setObjectName(QStringLiteral("private"));
    publicButton->setChecked(true);
    // Set by hand because the signal is connected on the next line, and checking Public does not
    // toggle a Private button that is already off. Without this, a model left at private would
    // disagree with the buttons.
    model_.setPrivate(false);
    // One connection serves both buttons: radio buttons under the same parent exclude each other,
    // so choosing Public toggles Private off and passes false.
    connect(privateButton, &QRadioButton::toggled, this, [this](bool on) { model_.setPrivate(on); });
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(publicButton);
    typeLayout->addWidget(privateButton);

    auto* taglineGroup = new QGroupBox(QStringLiteral("Tagline"), this);
    taglineGroup->setObjectName(QStringLiteral("taglineGroup"));
    tagline_->setParent(taglineGroup);
    tagline_->setTextFormat(Qt::PlainText); // a tagline is text, never markup
    tagline_->setWordWrap(false);
    tagline_->setMinimumWidth(360);
    auto* taglineLayout = new QVBoxLayout(taglineGroup);
    taglineLayout->addWidget(tagline_);

    auto* ok = MakeButton(this, QStringLiteral("OK"), "ok");
    ok->setDefault(true);
    auto* cancel = MakeButton(this, QStringLiteral("Cancel"), "cancel");
    auto* next = MakeButton(this, QStringLiteral("Next"), "next");
    auto* taglineButton = MakeButton(this, QStringLiteral("Tagline"), "taglineButton");
    // The dialog closes after the model's OK rule just when `guarded` gives true; otherwise it
    // stays open with the entries in place.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Next and Tagline leave the dialog open, so they go through runRule, which refreshes the
    // label afterwards.
    connect(next, &QPushButton::clicked, this, [this] { runRule([this] { model_.next(); }); });
    connect(taglineButton, &QPushButton::clicked, this,
            [this] { runRule([this] { model_.chooseTagline(); }); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { ok, cancel, next, taglineButton }) {
        buttons->addWidget(button);
    }
    // The stretch takes up the spare height, which keeps the buttons together at the top of their
    // column.
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(type);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(taglineGroup);
    // The extra row exists just when the model has a note to show, so an empty note leaves no gap
    // at the bottom.
    if (const std::string note = model.encodingNote(); !note.empty()) {
        layout->addWidget(
            MakeLabel(this, Utf8ToQString(note), "encoding")); // the choice is the user's to see
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Fills the label for the first time; it was created with no text.
    showTagline();
}

// The label is refreshed after a rule that `guarded` reports as done. After a failed one it keeps
// the text it had.
void SendMessageDialog::runRule(const std::function<void()>& rule)
{
    if (guarded(rule)) {
        showTagline();
    }
}

// The model's tagline is code page 437 bytes, so it is converted here before Qt shows it.
void SendMessageDialog::showTagline()
{
    tagline_->setText(Cp437ToQString(model_.tagline()));
}

} // namespace iw
