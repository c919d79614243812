/*
 * Places the controls of the sound setup at fixed pixel positions and fills them once from a
 * SoundsSetup held by reference. Choosing an event, Defaults and Help each call a rule of that
 * object inside guarded(), while OK and Cancel only accept or reject the dialog.
 */
#include "shell/ui/SoundsDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace iw {

namespace {

// The list's left edge 16, its width 358 and an equal right margin of 16 make 390.
constexpr int kDialogWidth = 390;
constexpr int kButtonRowY = 92;
constexpr int kButtonHeight = 30;

/// The picture of button 550: a loudspeaker with sound waves.
QIcon SpeakerIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(64, 64, 160));
    const QPointF cone[] = { { 4, 10 }, { 9, 10 }, { 15, 4 }, { 15, 24 }, { 9, 18 }, { 4, 18 } };
    p.drawPolygon(cone, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -60 to
    // +60 degrees and the wave opens to the right.
    p.drawArc(QRectF(12, 8, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(12, 4, 14, 20), -60 * 16, 120 * 16);
    return QIcon(pixmap);
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* id, int x, int width)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setGeometry(x, kButtonRowY, width, kButtonHeight);
    // Keeps a focused button from becoming the default, so Enter stays with OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SoundsDialog::SoundsDialog(Program&, SoundsSetup& setup, QWidget* parent)
    : GuardedDialog(parent), setup_(setup), pathFile_(new QCheckBox(QStringLiteral("Path/File"), this)),
      fileName_(new QLineEdit(this)), events_(new QComboBox(this))
{
    setObjectName(QStringLiteral("SOUNDS"));
    setWindowTitle(QStringLiteral("Setup Sounds"));

    pathFile_->setObjectName(QStringLiteral("108"));
    pathFile_->setChecked(setup_.soundOn());
    const int rowHeight = fileName_->sizeHint().height();
    pathFile_->setGeometry(kSoundsListX, 12, 96, rowHeight);

    fileName_->setObjectName(QStringLiteral("101"));
    fileName_->setText(QString::fromStdString(setup_.fileName()));
    // The check box ends at 112 and the field starts at 116; its width of 258 brings it to 374,
    // level with the right edge of the list below.
    fileName_->setGeometry(kSoundsListX + 100, 12, kSoundsListWidth - 100, rowHeight);

    events_->setObjectName(QStringLiteral("102"));
    events_->setEditable(false);
    for (const std::string& entry : setup_.events().entries()) {
        events_->addItem(QString::fromStdString(entry));
    }
    // The entries must be in the box before an index can be selected.
    events_->setCurrentIndex(setup_.selected());
    events_->setGeometry(kSoundsListX, kSoundsListY, kSoundsListWidth, events_->sizeHint().height());
    // The dropped list is as tall as the rows that fit in its height.
    const int row = std::max(1, events_->view()->sizeHintForRow(0));
    // Whole rows only: with a frame of 1 and rows of 20 pixels, (232 - 2) / 20 gives 11. An empty
    // list reports a row height of -1, which the lower bound of 1 keeps out of the division.
    events_->setMaxVisibleItems(std::max(1, (kSoundsListHeight - 2 * events_->view()->frameWidth()) / row));
    // activated comes only from the user's choice, not from setCurrentIndex(), so filling the box
    // does not call select().
    connect(events_, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { setup_.select(index); }); });

    auto* picture = MakeButton(this, QString(), "550", kSoundsListX, 40);
    picture->setIcon(SpeakerIcon());
    picture->setIconSize(QSize(28, 28));
    auto* ok = MakeButton(this, QStringLiteral("OK"), "1", 64, 70);
    ok->setDefault(true);
    auto* cancel = MakeButton(this, QStringLiteral("Cancel"), "2", 138, 70);
    auto* defaults = MakeButton(this, QStringLiteral("Defaults"), "529", 212, 80);
    auto* help = MakeButton(this, QStringLiteral("Help"), "205", 296, 78);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, [this] { guarded([this] { setup_.defaults(); }); });
    connect(help, &QPushButton::clicked, this, [this] { guarded([this] { setup_.help(); }); });

    setFixedSize(kDialogWidth, kButtonRowY + kButtonHeight + 16);
}

} // namespace iw
