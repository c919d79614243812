/*
 * Shows the system settings as radio buttons, short edit fields and a check box, and copies them
 * to and from the SystemControls that SetupSystemModel owns. The constructor builds the groups,
 * filling radios_ by control id, and then calls showControls() to set them from the model. OK and
 * Defaults both call takeControls() before their model rule; Defaults then shows the result again.
 * The ids tie the parts together: the same numbers appear in the group tables, in showControls()
 * and in takeControls().
 */
#include "shell/ui/SetupSystemDialog.h"

#include "program/ui/DialogButton.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace iw {

namespace {

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // The limit also applies to setText(), so a longer value from the model would be shown cut to
    // three characters.
    edit->setMaxLength(3);
    edit->setFixedWidth(48);
    return edit;
}

/// The picture button's gear wheel.
QIcon GearIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(128, 128, 128));
    p.drawEllipse(QPointF(14, 14), 9, 9);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14, 14), 3, 3);
    return QIcon(pixmap);
}

// One radio button; the id becomes both its object name and its key in radios_.
struct RadioChoice {
    int id;
    const char* text;
};

} // namespace

// The fields and the check box are made here as children of the dialog and move into their group
// boxes when they are added to the boxes' layouts.
SetupSystemDialog::SetupSystemDialog(Program&, SetupSystemModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), separator_(MakeEdit(this, 207)),
      tearline_(new QCheckBox(QStringLiteral("Show Tearline"), this)), quote_(MakeEdit(this, 208)),
      left_(MakeEdit(this, 210)), right_(MakeEdit(this, 211))
{
    setObjectName(QStringLiteral("SYSTEM"));
    setWindowTitle(QStringLiteral("Setup System"));

    // Each pair or row of radio buttons is one choice.
    const auto group = [this](const char* title,
                              std::initializer_list<std::initializer_list<RadioChoice>> choices,
                              bool across) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* boxLayout = new QGridLayout(box);
        int line = 0;
        for (const auto& choice : choices) {
            // Radio buttons with the same parent exclude one another unless they belong to button
            // groups. A group per inner list keeps the pairs of one box independent, so 191 and
            // 193 can both be on.
            auto* buttons = new QButtonGroup(box);
            int column = 0;
            for (const RadioChoice& option : choice) {
                auto* radio = new QRadioButton(QString::fromLatin1(option.text), box);
                radio->setObjectName(QString::number(option.id));
                buttons->addButton(radio);
                radios_[option.id] = radio;
                // Across, the options share a row and the column counts up, so 201, 202 and 203
                // stand in columns 0 to 2. Otherwise each option takes a row of its own, so 191 to
                // 194 fill rows 0 to 3.
                if (across) {
                    boxLayout->addWidget(radio, line, column++);
                } else {
                    boxLayout->addWidget(radio, line++, 0);
                }
            }
            // Only a choice laid across still has to step to the next row; the other form has
            // moved on with each button.
            line += across ? 1 : 0;
        }
        return box;
    };
    QGroupBox* startup = group("At startup",
                               { { { 191, "Ask about" }, { 192, "Open - any QWK files found" } },
                                 { { 193, "Ask about" }, { 194, "Keep - any REP files found" } } },
                               false);
    QGroupBox* exit = group("At exit",
                            { { { 195, "Ask about" }, { 196, "Arc - any Outbox files found" } },
                              { { 197, "Ask about" }, { 198, "Keep - any Inbox files found" } } },
                            false);
    QGroupBox* bar = group("Button Bar", { { { 201, "Left" }, { 202, "Right" }, { 203, "Hide" } } }, true);
    // The middle choice has the id 215, while 205 is the object name of the Help button;
    // showControls() and takeControls() rely on these same numbers.
    QGroupBox* lists = group("Combo Lists", { { { 204, "Top" }, { 215, "Bottem" }, { 206, "Hide" } } }, true);

    auto* separatorBox = new QGroupBox(QStringLiteral("Tagline Seperator"), this);
    auto* separatorLayout = new QHBoxLayout(separatorBox);
    separatorLayout->addWidget(separator_);
    tearline_->setObjectName(QStringLiteral("209"));
    separatorLayout->addWidget(tearline_);

    auto* quoteBox = new QGroupBox(QStringLiteral("Quote Character"), this);
    auto* quoteLayout = new QHBoxLayout(quoteBox);
    quoteLayout->addWidget(quote_);
    quoteLayout->addWidget(new QLabel(QStringLiteral("Margins  L"), quoteBox));
    quoteLayout->addWidget(left_);
    quoteLayout->addWidget(new QLabel(QStringLiteral("R"), quoteBox));
    quoteLayout->addWidget(right_);

    // Must come after the four group() calls: radios_.at() throws std::out_of_range for an id that
    // has not been stored yet.
    showControls();

    QPushButton* picture = MakeDialogButton(this, "", "picture");
    picture->setIcon(GearIcon());
    picture->setIconSize(QSize(28, 28));
    QPushButton* ok = MakeDialogButton(this, "OK", "1");
    QPushButton* cancel = MakeDialogButton(this, "Cancel", "2");
    QPushButton* defaults = MakeDialogButton(this, "Defaults", "529");
    QPushButton* help = MakeDialogButton(this, "Help", "205");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog closes only when guarded() returns true and model_.ok() agreed; otherwise it
        // stays open with the entries as they are.
        bool close = false;
        if (guarded([this, &close] {
                takeControls();
                close = model_.ok();
            }) &&
            close) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, [this] {
        // The controls are taken first, so a setting that model_.defaults() leaves alone keeps
        // what the user has just entered when showControls() writes everything back.
        if (guarded([this] {
                takeControls();
                model_.defaults();
            })) {
            showControls();
        }
    });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { model_.help(); }); });

    auto* grid = new QGridLayout;
    grid->addWidget(startup, 0, 0);
    grid->addWidget(exit, 0, 1);
    grid->addWidget(bar, 1, 0);
    grid->addWidget(lists, 1, 1);
    grid->addWidget(separatorBox, 2, 0);
    grid->addWidget(quoteBox, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picture);
    buttons->addStretch(1);
    for (QPushButton* button : { ok, cancel, defaults, help }) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SetupSystemDialog::showControls()
{
    // Checking the chosen button is enough, because its button group switches the others off.
    const SystemControls& c = model_.controls();
    radios_.at(c.askOpenQwk ? 191 : 192)->setChecked(true);
    radios_.at(c.askKeepRep ? 193 : 194)->setChecked(true);
    radios_.at(c.askArcOutbox ? 195 : 196)->setChecked(true);
    radios_.at(c.askKeepInbox ? 197 : 198)->setChecked(true);
    // The third button is the fallback: whatever is neither left nor right shows as Hide. The
    // lists below follow the same pattern.
    radios_.at(c.buttonBar == BarPlace::left    ? 201
               : c.buttonBar == BarPlace::right ? 202
                                                : 203)
        ->setChecked(true);
    radios_.at(c.lists == ListsPlace::top      ? 204
               : c.lists == ListsPlace::bottom ? 215
                                               : 206)
        ->setChecked(true);
    separator_->setText(QString::fromStdString(c.separator));
    tearline_->setChecked(c.showTearline);
    quote_->setText(QString::fromStdString(c.quoteCharacter));
    left_->setText(QString::fromStdString(c.leftMargin));
    right_->setText(QString::fromStdString(c.rightMargin));
}

void SetupSystemDialog::takeControls()
{
    // A reference into the model, so each assignment changes the model at once, before ok() or
    // defaults() looks at it.
    SystemControls& c = model_.controls();
    // Reading the "Ask about" button alone settles the pair: showControls() has checked one button
    // in each group, so 191 being off means 192 is on.
    c.askOpenQwk = radios_.at(191)->isChecked();
    c.askKeepRep = radios_.at(193)->isChecked();
    c.askArcOutbox = radios_.at(195)->isChecked();
    c.askKeepInbox = radios_.at(197)->isChecked();
    c.buttonBar = radios_.at(201)->isChecked()   ? BarPlace::left
                  : radios_.at(202)->isChecked() ? BarPlace::right
                                                 : BarPlace::hidden;
    c.lists = radios_.at(204)->isChecked()   ? ListsPlace::top
              : radios_.at(215)->isChecked() ? ListsPlace::bottom
                                             : ListsPlace::hidden;
    c.separator = separator_->text().toStdString();
    c.showTearline = tearline_->isChecked();
    c.quoteCharacter = quote_->text().toStdString();
    // The margins are passed on as typed text; no conversion to a number happens here.
    c.leftMargin = left_->text().toStdString();
    c.rightMargin = right_->text().toStdString();
}

} // namespace iw
