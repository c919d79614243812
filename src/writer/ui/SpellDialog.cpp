/*
 * Builds the controls over a SpellModel that the dialog holds by reference, so the model must
 * outlive it. The word field and the check boxes write to the model as they change. Add, Erase,
 * Use and a change of language go through runRule(), which runs the model's method guarded and,
 * where the list may have changed, has showWords() read the words, the count and the selection
 * back. Help and OK call guarded() directly, and OK closes the dialog when that returns true.
 */
#include "writer/ui/SpellDialog.h"

#include "platform/ui/Cp437Field.h"
#include "platform/ui/QtText.h"
#include "program/Program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace iw {

namespace {

constexpr int kMargin = 12;
constexpr int kGroupWidth = 240;
constexpr int kRowHeight = 26;
constexpr int kButtonWidth = 80;
constexpr int kListHeight = 160;

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, int x, int y)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter while
    // it has the focus. Turning that off leaves Enter to the default button, OK.
    button->setAutoDefault(false);
    button->setGeometry(x, y, kButtonWidth, kRowHeight + 2);
    return button;
}

} // namespace

SpellDialog::SpellDialog(Program& program, SpellModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("SPELL"));
    setWindowTitle(QStringLiteral("Setup SpellCheck"));

    auto* unknown = new QGroupBox(QStringLiteral("Unknown Word"), this);
    unknown->setGeometry(kMargin, kMargin, kGroupWidth, 3 * kRowHeight + kListHeight + 16);
    word_ = new QLineEdit(Cp437ToQString(model_.word), unknown);
    word_->setObjectName(QStringLiteral("word"));
    word_->setMaxLength(static_cast<int>(kSpellWordWidth));
    word_->setGeometry(10, kRowHeight, kGroupWidth - 20, kRowHeight);
    KeepToCp437(word_, program.ports.prompter, [this](std::string bytes) { model_.word = std::move(bytes); });
    auto* label = new QLabel(QStringLiteral("Suggestions"), unknown);
    label->setGeometry(10, 2 * kRowHeight + 4, kGroupWidth - 20, kRowHeight - 6);
    list_ = new QListWidget(unknown);
    list_->setObjectName(QStringLiteral("suggestions"));
    list_->setUniformItemSizes(true);
    list_->setGeometry(10, 3 * kRowHeight, kGroupWidth - 20, kListHeight);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select(row); });

    const int rightX = kMargin + kGroupWidth + 12;
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    options->setGeometry(rightX, kMargin, 200, 4 * kRowHeight + 10);
    auto* whileTyping = new QCheckBox(QStringLiteral("Check while typing"), options);
    whileTyping->setObjectName(QStringLiteral("checkWhileTyping"));
    whileTyping->setGeometry(10, kRowHeight - 4, 180, kRowHeight);
    // Set before connecting, so that showing the stored value does not write it back to the model.
    // The second box keeps the same order.
    whileTyping->setChecked(model_.whileTyping);
    connect(whileTyping, &QCheckBox::toggled, this, [this](bool on) { model_.whileTyping = on; });
    auto* whenSending = new QCheckBox(QStringLiteral("Check when sending"), options);
    whenSending->setObjectName(QStringLiteral("checkWhenSending"));
    whenSending->setGeometry(10, 2 * kRowHeight - 2, 180, kRowHeight);
    whenSending->setChecked(model_.whenSending);
    connect(whenSending, &QCheckBox::toggled, this, [this](bool on) { model_.whenSending = on; });
    // The system dictionary beside the word list: its language, or none.
    auto* language = new QComboBox(options);
    language->setObjectName(QStringLiteral("language"));
    language->setGeometry(10, 3 * kRowHeight, 180, kRowHeight);
    // The text of this item is just a label: its data is an empty string, and that is what
    // setLanguage() receives when it is chosen.
    language->addItem(Utf8ToQString(kNoLanguage), QString());
    for (const std::string& name : model_.languages()) {
        language->addItem(Utf8ToQString(name), Utf8ToQString(name));
    }
    // findData() gives -1 for a language that is not in the list; std::max turns that into 0, the
    // entry for no language. This comes before connecting, so opening the dialog does not run
    // setLanguage().
    language->setCurrentIndex(std::max(0, language->findData(Utf8ToQString(model_.language()))));
    connect(language, &QComboBox::currentIndexChanged, this, [this, language](int index) {
        const std::string name = QStringToUtf8(language->itemData(index).toString());
        runRule([this, name] { model_.setLanguage(name); }, true);
    });

    int y = kMargin + 4 * kRowHeight + 20;
    auto* countLabel = new QLabel(QStringLiteral("Words in dictionary:"), this);
    countLabel->setGeometry(rightX, y, 140, kRowHeight);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setGeometry(rightX + 140, y, 60, kRowHeight);
    y += kRowHeight + 8;
    auto* add = MakeButton(this, QStringLiteral("Add"), "add", rightX, y);
    auto* erase = MakeButton(this, QStringLiteral("Erase"), "erase", rightX + kButtonWidth + 10, y);
    y += kRowHeight + 10;
    auto* use = MakeButton(this, QStringLiteral("Use"), "use", rightX, y);
    auto* help = MakeButton(this, QStringLiteral("Help"), "help", rightX + kButtonWidth + 10, y);
    y += kRowHeight + 10;
    auto* ok = MakeButton(this, QStringLiteral("OK"), "ok", rightX + kButtonWidth + 10, y);
    ok->setDefault(true);

    connect(add, &QPushButton::clicked, this, [this] { runRule([this] { model_.add(); }, true); });
    connect(erase, &QPushButton::clicked, this, [this] { runRule([this] { model_.erase(); }, true); });
    // The false leaves the list unfilled after the rule, so its selection and scroll position stay
    // as they are.
    connect(use, &QPushButton::clicked, this, [this] { runRule([this] { model_.use(); }, false); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });

    showWords();
    // The height follows the taller column: the left group ends at 12 + 254 = 266 and the OK
    // button at 242 + 28 = 270, so the dialog is 282 high. Its width is 264 + 200 + 12 = 476.
    setFixedSize(rightX + 200 + kMargin,
                 std::max(kMargin + 3 * kRowHeight + kListHeight + 16, y + kRowHeight + 2) + kMargin);
}

void SpellDialog::runRule(const std::function<void()>& rule, bool listChanges)
{
    // When the rule fails, the list and the count keep what they showed before.
    if (guarded(rule) && listChanges) {
        showWords();
    }
}

void SpellDialog::showWords()
{
    // Without the blocker, setCurrentRow() below would reach the currentRowChanged handler and
    // call model_.select(), although this method is meant to show the model and not to change it.
    const QSignalBlocker blocker(list_);
    list_->clear();
    QStringList items;
    items.reserve(model_.count());
    for (const std::string& word : model_.suggestions()) {
        items << Cp437ToQString(word);
    }
    list_->addItems(items);
    count_->setText(QString::number(model_.count()));
    // A negative index means that nothing is selected; the refilled list then gets no current row
    // from here.
    if (model_.selected() >= 0) {
        list_->setCurrentRow(model_.selected());
        // setCurrentRow() alone may leave the word at the bottom edge; at the top, the words after
        // it are visible too.
        list_->scrollToItem(list_->item(model_.selected()), QAbstractItemView::PositionAtTop);
    }
}

} // namespace iw
