/*
 * Connects the dialog's controls to a TaglinesSetup held by reference, which owns the entries, the
 * position, the entry text and the options. Button rules, picks from the list and background
 * clicks go through runRule(): the rule runs guarded, showEntries() refills the list if it may
 * have changed, and showState() then restores position, field and count. Typing takes another
 * path: entryEdited() checks the new text and either stores it or puts the last accepted one back.
 * Radio buttons and check boxes just set their option.
 */
#include "writer/ui/TaglinesDialog.h"

#include "platform/ui/QtText.h"
#include "program/Program.h"
#include "writer/MessageBytes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace iw {

namespace {

constexpr int kMargin = 12;
constexpr int kDialogWidth = 470;
constexpr int kDialogHeight = 236;
constexpr int kRowHeight = 24;
constexpr int kButtonHeight = 28;
constexpr int kChoicesY = 52;
constexpr int kMiddleX = 206;
constexpr int kRightX = 384;
constexpr int kRightWidth = 74;

/// The picture of the search button: a magnifying glass.
QIcon MagnifierIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 64, 32), 4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn first so that the lens covers its inner end: the line starts about 7.1
    // from the lens centre, and its round cap reaches 2 further in, inside the radius of 6.5.
    p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(9.5, 9.5), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree and run counter-clockwise from three o'clock, so this
    // glint spans 100 to 170 degrees, the upper left of the lens.
    p.drawArc(QRectF(5.5, 5.5, 8, 8), 100 * 16, 70 * 16);
    return QIcon(pixmap);
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, QRect place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Keeps a focused button from taking Enter, which belongs to the default button, OK.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& text, const char* name, int y, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(kMargin, y, kMiddleX - kMargin - 8, kRowHeight);
    box->setChecked(checked);
    return box;
}

struct ChoiceButton {
    TaglineChoice choice;
    const char* text;
    const char* name;
};

// The order here is the order on the screen, from top to bottom. The button ids come from the enum
// values and not from the index, so rows can be moved without changing what a button stores.
constexpr std::array<ChoiceButton, 4> kChoiceButtons { {
    { TaglineChoice::keep, "Don't Change", "dontChange" },
    { TaglineChoice::in_sequence, "Pick in Sequence", "pickInSequence" },
    { TaglineChoice::at_random, "Pick at Random", "pickAtRandom" },
    { TaglineChoice::best_match, "Guess Best Match", "guessBestMatch" },
} };

} // namespace

TaglinesDialog::TaglinesDialog(Program& program, TaglinesSetup& setup, QWidget* parent)
    : GuardedDialog(parent), program_(program), setup_(setup), list_(new QComboBox(this)),
      count_(new QLabel(this)), choices_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TAGLINES"));
    setWindowTitle(QStringLiteral("Setup Taglines"));

    list_->setObjectName(QStringLiteral("taglineList"));
    list_->setEditable(true);
    // The list changes only through Add, Erase and Import, and the field shows what was typed.
    list_->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo box has a completer by default, which would extend typed text to a
    // matching entry; a new tagline has to stay as it was typed.
    list_->setCompleter(nullptr);
    list_->setGeometry(kMargin, kMargin, kDialogWidth - 2 * kMargin, list_->sizeHint().height());
    list_->setMaxVisibleItems(12);
    // activated() comes from the user's choice and not from setCurrentIndex(), so showState() can
    // move the position without calling pick() again.
    connect(list_, &QComboBox::activated, this,
            [this](int index) { runRule([this, index] { setup_.pick(index); }, false); });
    // textEdited() is not emitted by setText(), so showState() and the restoring code in
    // entryEdited() do not call this handler again.
    connect(list_->lineEdit(), &QLineEdit::textEdited, this, &TaglinesDialog::entryEdited);

    for (std::size_t i = 0; i < kChoiceButtons.size(); ++i) {
        const ChoiceButton& c = kChoiceButtons[i];
        auto* radio = new QRadioButton(QString::fromLatin1(c.text), this);
        radio->setObjectName(QString::fromLatin1(c.name));
        radio->setGeometry(kMargin, kChoicesY + static_cast<int>(i) * kRowHeight, kMiddleX - kMargin - 8,
                           kRowHeight);
        radio->setChecked(setup_.choice() == c.choice);
        choices_->addButton(radio, static_cast<int>(c.choice));
    }
    // Disabled after the loop by its id. It can still appear checked, when that is the choice the
    // rules hold.
    choices_->button(static_cast<int>(TaglineChoice::best_match))->setEnabled(false);
    // Connected after the initial setChecked() calls. A change of choice emits twice, once for the
    // button going off and once for the one going on; just the second carries the new choice.
    connect(choices_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            setup_.setChoice(static_cast<TaglineChoice>(id));
        }
    });

    // Four radio rows end at 52 + 96 = 148, so the boxes stand at 158, 182 and 206. The last ends
    // at 230, within the height of 236; another row would not fit.
    const int boxesY = kChoicesY + 4 * kRowHeight + 10;
    perConference_ = MakeCheckBox(this, QStringLiteral("Conference Specific"), "conferenceSpecific", boxesY,
                                  setup_.perConference());
    perConference_->setEnabled(false);
    autoGrab_ = MakeCheckBox(this, QStringLiteral("Auto-Grab Tagline"), "autoGrab", boxesY + kRowHeight,
                             setup_.autoGrab());
    askWhenGrabbing_ = MakeCheckBox(this, QStringLiteral("Ask When Auto-Grabbing"), "askWhenGrabbing",
                                    boxesY + 2 * kRowHeight, setup_.askWhenGrabbing());
    connect(autoGrab_, &QCheckBox::toggled, this, [this](bool on) { setup_.setAutoGrab(on); });
    connect(askWhenGrabbing_, &QCheckBox::toggled, this, [this](bool on) { setup_.setAskWhenGrabbing(on); });

    // The count display stands above "Next" and "Last"; the search button below "Last".
    constexpr int kStepWidth = 78;
    count_->setObjectName(QStringLiteral("count"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setFrameShape(QFrame::Panel);
    count_->setFrameShadow(QFrame::Sunken);
    count_->setGeometry(kMiddleX, kChoicesY, 2 * kStepWidth + 8, kRowHeight);
    const int stepY = kChoicesY + kRowHeight + 8;
    auto* next =
        MakeButton(this, QStringLiteral("Next"), "next", { kMiddleX, stepY, kStepWidth, kButtonHeight });
    auto* last = MakeButton(this, QStringLiteral("Last"), "last",
                            { kMiddleX + kStepWidth + 8, stepY, kStepWidth, kButtonHeight });
    // Centred under "Last": that button starts at 206 + 78 + 8 = 292, and (78 - 34) / 2 = 22 puts
    // this one at 314.
    auto* search = MakeButton(this, QString(), "search",
                              { kMiddleX + kStepWidth + 8 + (kStepWidth - 34) / 2, stepY + kButtonHeight + 8,
                                34, kButtonHeight + 4 });
    search->setIcon(MagnifierIcon());
    search->setIconSize(QSize(24, 24));
    search->setToolTip(QStringLiteral("Search"));

    auto* add =
        MakeButton(this, QStringLiteral("Add"), "add", { kRightX, kChoicesY, kRightWidth, kButtonHeight });
    auto* erase = MakeButton(this, QStringLiteral("Erase"), "erase",
                             { kRightX, kChoicesY + kButtonHeight + 6, kRightWidth, kButtonHeight });
    auto* import = MakeButton(this, QStringLiteral("Import"), "import",
                              { kRightX, kChoicesY + 2 * (kButtonHeight + 6), kRightWidth, kButtonHeight });
    auto* help = MakeButton(this, QStringLiteral("Help"), "help",
                            { kRightX, kChoicesY + 3 * (kButtonHeight + 6), kRightWidth, kButtonHeight });
    auto* ok = MakeButton(this, QStringLiteral("OK"), "ok",
                          { kRightX, kDialogHeight - kMargin - kButtonHeight, kRightWidth, kButtonHeight });
    ok->setDefault(true);

    // Add, Erase and Import change the list; the others only the position.
    connect(next, &QPushButton::clicked, this, [this] { runRule([this] { setup_.next(); }, false); });
    connect(last, &QPushButton::clicked, this, [this] { runRule([this] { setup_.last(); }, false); });
    connect(add, &QPushButton::clicked, this, [this] { runRule([this] { setup_.add(); }, true); });
    connect(erase, &QPushButton::clicked, this, [this] { runRule([this] { setup_.erase(); }, true); });
    connect(import, &QPushButton::clicked, this, [this] { runRule([this] { setup_.import(); }, true); });
    connect(search, &QPushButton::clicked, this, [this] { runRule([this] { setup_.search(); }, false); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { setup_.help(); }); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // Two conditions close the dialog: the rule ran without failure and it returned true. The
        // flag starts as false, so a rule that fails before returning cannot leave it set.
        bool closes = false;
        if (guarded([this, &closes] { closes = setup_.ok(); }) && closes) {
            accept();
        }
    });

    // The entries must be filled in before showState(), since setCurrentIndex() can select just
    // what the list already holds.
    showEntries();
    showState();
    setFixedSize(kDialogWidth, kDialogHeight);
}

void TaglinesDialog::runRule(const std::function<void()>& rule, bool listChanges)
{
    // After a failed rule the controls are left as they were, and the rules are not read again.
    if (!guarded(rule)) {
        return;
    }
    if (listChanges) {
        showEntries();
    }
    showState();
}

void TaglinesDialog::showEntries()
{
    const QSignalBlocker blocker(list_);
    list_->clear();
    QStringList items;
    items.reserve(setup_.count());
    for (const std::string& entry : setup_.entries()) {
        items << Cp437ToQString(entry);
    }
    // Filling an empty combo box makes its first item current and puts that item's text in the
    // field. A call of showState() must therefore follow, as it does in the constructor and in
    // runRule().
    list_->addItems(items);
}

void TaglinesDialog::showState()
{
    {
        const QSignalBlocker blocker(list_);
        list_->setCurrentIndex(setup_.position());
    }
    // Must come after setCurrentIndex(), which writes the selected item's text into the field. The
    // entry text can differ from that item, for instance after typing.
    list_->lineEdit()->setText(Cp437ToQString(setup_.entryText()));
    count_->setText(QString::number(setup_.count()));
}

// The rules keep the last accepted text, so a refused edit is undone by showing that text again.
// An edit is taken or refused as a whole: one bad character in a pasted text refuses all of the
// paste.
void TaglinesDialog::entryEdited(const QString& text)
{
    std::optional<std::string> bytes = QStringToCp437(text);
    std::string refusal(kTaglineCharacterRefused);
    if (bytes) {
        // An empty reason means that the bytes are acceptable. The field already shows them, so
        // storing them is enough.
        const std::string_view reason = UnsendableBytesReason(*bytes);
        if (reason.empty()) {
            setup_.setEntryText(std::move(*bytes));
            return;
        }
        refusal = "A tagline cannot hold " + std::string(reason) + ".\r\nThe character typed was not taken.";
    }
    // Put back the text as it was, with the caret where the refused input began.
    QLineEdit* field = list_->lineEdit();
    const QString before = Cp437ToQString(setup_.entryText());
    // With "abc" and the caret after "a", a refused "x" gives "axbc" with the caret at 2; the text
    // grew by 1, so the caret returns to 2 - 1 = 1. The clamp keeps the result inside the restored
    // text.
    const int caret = std::clamp(static_cast<int>(field->cursorPosition() - (text.size() - before.size())), 0,
                                 static_cast<int>(before.size()));
    field->setText(before);
    field->setCursorPosition(caret);
    // Told last, so the field already holds the accepted text while the message is shown.
    program_.ports.prompter.tell(refusal);
}

// Receives the presses that no child control has taken. A plain QLabel passes them on, so a left
// click on the count display works like one on the background. Other buttons keep QDialog's
// handling.
void TaglinesDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        runRule([this] { setup_.backgroundClick(); }, false);
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace iw
