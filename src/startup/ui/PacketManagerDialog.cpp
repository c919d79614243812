/*
 * Shows the entries of a PacketManagerModel in a list and turns clicks into calls on that model. A
 * change of row is passed on as the selection, while Help, Browse, Backup and Delete go through
 * runRule, which rebuilds the list from the model afterwards. OK closes the box only when the
 * model's step succeeds, and a rejected box tells the model to cancel. The list only mirrors the
 * model, so changes belong in the model first.
 */
#include "startup/ui/PacketManagerDialog.h"

#include "platform/ui/FixedFont.h"
#include "platform/ui/QtText.h"
#include "program/ui/DialogButton.h"
#include "startup/PacketManager.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace iw {

namespace {

/// The list is as wide as an entry of a long packet name and as tall as eight entries.
constexpr int kListColumns = 48;
constexpr int kListRows = 8;

} // namespace

QPixmap ParcelPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 64 by 64 grid. At size 48 the factor is 0.75, so the 2-unit
    // string comes out 1.5 pixels wide.
    p.scale(size / 64.0, size / 64.0);

    // A box seen from above and in front: the top, the front and the side in three shades of
    // brown paper, tied crosswise with string.
    const QColor paper(196, 150, 96);
    p.setPen(QPen(QColor(80, 56, 32), 1.2));
    // The three faces share corners, and (36, 30) belongs to all of them. Moving a corner means
    // changing it in each face that uses it, or gaps open between them.
    const QPointF top[] = { { 8, 22 }, { 30, 12 }, { 58, 20 }, { 36, 30 } };
    const QPointF front[] = { { 8, 22 }, { 36, 30 }, { 36, 56 }, { 8, 46 } };
    const QPointF side[] = { { 36, 30 }, { 58, 20 }, { 58, 44 }, { 36, 56 } };
    p.setBrush(paper.lighter(115));
    p.drawPolygon(top, 4);
    p.setBrush(paper);
    p.drawPolygon(front, 4);
    p.setBrush(paper.darker(125));
    p.drawPolygon(side, 4);

    p.setPen(QPen(QColor(176, 32, 32), 2));
    // Each string end is the midpoint of an edge: (19, 17) lies halfway between (8, 22) and (30,
    // 12). The two top strings cross at (33, 21), where the bow is centred.
    p.drawLine(QPointF(19, 17), QPointF(47, 25)); // across the top
    p.drawLine(QPointF(22, 26), QPointF(44, 16));
    p.drawLine(QPointF(22, 26), QPointF(22, 51)); // down the front and the side
    p.drawLine(QPointF(47, 25), QPointF(47, 50));
    // Otherwise the bow would be filled with the brown left over from the side face.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(33, 21), 3.5, 2); // the bow
    return pixmap;
}

// The list is created as a child of frame_, so the class must declare frame_ before list_: members
// are initialised in declaration order, not in the order written here.
PacketManagerDialog::PacketManagerDialog(Program&, PacketManagerModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), frame_(new QGroupBox(this)), list_(new QListWidget(frame_))
{
    setObjectName(QStringLiteral("PACKET"));
    setWindowTitle(Utf8ToQString(kPacketManagerCaption));

    // The shaded frame, titled with the count found, around the list.
    frame_->setObjectName(QStringLiteral("frame"));
    frame_->setTitle(Utf8ToQString(model_.title()));
    frame_->setAutoFillBackground(true);
    QPalette shade = frame_->palette();
    shade.setColor(QPalette::Window, QColor(192, 192, 192));
    shade.setColor(QPalette::WindowText, Qt::black);
    frame_->setPalette(shade);

    list_->setObjectName(QStringLiteral("list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QFont fixed = FixedTextFont();
    list_->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // The frame is drawn inside the widget's own size, so its width is added twice, for top and
    // bottom, to leave room for all eight rows.
    list_->setMinimumSize(metrics.horizontalAdvance(QString(kListColumns, QLatin1Char('W'))),
                          metrics.lineSpacing() * kListRows + 2 * list_->frameWidth());
    auto* inFrame = new QVBoxLayout(frame_);
    inFrame->addWidget(list_);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(ParcelPicture(48));

    QPushButton* help = MakeDialogButton(this, "Help", "help");
    QPushButton* browse = MakeDialogButton(this, "Browse", "browse");
    QPushButton* backup = MakeDialogButton(this, "Backup", "backup");
    QPushButton* remove = MakeDialogButton(this, "Delete", "delete");
    QPushButton* ok = MakeDialogButton(this, "OK", "1");
    QPushButton* cancel = MakeDialogButton(this, "Cancel", "2");
    ok->setDefault(true);

    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { guarded([this, row] { model_.select(row); }); });
    // A double click presses the OK button itself, so both ways of choosing take the same guarded
    // path.
    connect(list_, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);
    connect(help, &QPushButton::clicked, this, [this] { runRule([this] { model_.help(); }); });
    connect(browse, &QPushButton::clicked, this, [this] { runRule([this] { model_.browse(); }); });
    connect(backup, &QPushButton::clicked, this, [this] { runRule([this] { model_.backupSelected(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { runRule([this] { model_.deleteSelected(); }); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // The box is accepted only when guarded reports success, so a failed step never counts as
        // a choice.
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Escape, the window's close button and a failed rule cancel too: nothing is chosen.
    connect(this, &QDialog::rejected, this, [this] { model_.cancel(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addStretch(1);
    for (QPushButton* button : { help, browse, backup, remove, ok, cancel }) {
        bottom->addWidget(button, 0, Qt::AlignBottom);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last, when the list is set up and connected; refill holds back the list's signals, so
    // this first fill does not reach the model as a selection.
    refill();
}

void PacketManagerDialog::runRule(const std::function<void()>& rule)
{
    // The list is rebuilt only after a rule that succeeded, since a rule such as Delete may have
    // changed the model's entries or selection.
    if (guarded(rule)) {
        refill();
    }
}

void PacketManagerDialog::refill()
{
    // Clearing and filling the list changes its current row. Unblocked, currentRowChanged would
    // call select on the model, with -1 for an emptied list, and overwrite the selection that the
    // last line here reads back.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const std::string& text : model_.texts()) {
        list_->addItem(Utf8ToQString(text));
    }
    // Restores the highlight from the model after all rows exist. A row outside the list, such as
    // -1, leaves no entry current.
    list_->setCurrentRow(model_.selected());
}

} // namespace iw
