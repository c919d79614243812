/*
 * Builds a dialog that shows nine packet texts beside fixed labels, a drawn picture of letters and
 * an OK button. The constructor does all the wiring: it fills a grid in entry order, names each
 * value label through PacketInfoFieldId, and decodes the values from code page 437, while the
 * labels, caption and note go through Latin1. The picture is painted at run time from plain
 * shapes, so it needs no image file.
 */
#include "startup/ui/PacketInfoBox.h"

#include "platform/ui/FixedFont.h"
#include "platform/ui/QtText.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace iw {

namespace {

// Both the cut of a value and the least width of its label use this number, so the two stay in
// step.
constexpr size_t kShownCharacters = 20;
constexpr int kFirstFieldId = 701;

/// The labels down the left, in the order of the entries.
constexpr std::array<std::string_view, PacketInfoTexts::kCount> kLabels {
    "BBS Name", "Location",  "Data Number", "SysOp Name",  "Packet ID",
    "Creation", "User Name", "Messages",    "Conferences",
};

QString Latin1(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/// One envelope of the stack, its top left corner at `at`, 40 by 26 units.
void DrawLetter(QPainter& p, QPointF at, const QColor& paper)
{
    const QRectF body(at, QSizeF(40, 26));
    p.setPen(QPen(QColor(64, 64, 64), 1.2));
    p.setBrush(paper);
    p.drawRect(body);
    // The flap, and the folds seen through the paper.
    QPainterPath flap;
    // The path is left open: the brush fills it as a triangle, but the pen draws only the two
    // slanted edges. For the letter at (4, 30) the tip falls at (24, 45), where the red seal is
    // centred.
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + 15);
    flap.lineTo(body.topRight());
    p.setBrush(paper.darker(112));
    p.drawPath(flap);
    p.setPen(QPen(QColor(128, 128, 128), 0.8));
    p.drawLine(body.bottomLeft(), QPointF(body.left() + 15, body.top() + 12));
    p.drawLine(body.bottomRight(), QPointF(body.right() - 15, body.top() + 12));
}

} // namespace

QString PacketInfoFieldId(PacketInfoTexts::Entry entry)
{
    // Object names follow the enum order: entry 0 becomes "701" and entry 3, the SysOp name,
    // "704". Reordering the entries renames the fields.
    return QString::number(kFirstFieldId + entry);
}

QPixmap LetterStackPicture(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // Three letters fanned out, the front one with a red seal and a stamp.
    DrawLetter(p, QPointF(18, 8), QColor(232, 224, 200));
    // Later letters cover earlier ones, so the calls run from back to front.
    DrawLetter(p, QPointF(12, 18), QColor(240, 236, 216));
    DrawLetter(p, QPointF(4, 30), QColor(252, 250, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 32, 32));
    p.drawEllipse(QPointF(24, 45), 3.5, 3.5);
    p.setBrush(QColor(32, 96, 176));
    p.drawRect(QRectF(35, 33, 6, 7));
    return pixmap;
}

PacketInfoBox::PacketInfoBox(const PacketInfoTexts& info, QWidget* parent, std::string_view note)
    : GuardedDialog(parent)
{
    setObjectName(QStringLiteral("PACKETINFO"));
    setWindowTitle(Latin1(kPacketInfoCaption));

    // The shaded frame with the labels and their texts.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setAutoFillBackground(true);
    QPalette shade = frame->palette();
    shade.setColor(QPalette::Window, QColor(192, 192, 192));
    shade.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(shade);

    const QFont fixed = FixedTextFont();
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < PacketInfoTexts::kCount; ++i) {
        const auto entry = static_cast<PacketInfoTexts::Entry>(i);
        auto* label = new QLabel(Latin1(kLabels[static_cast<size_t>(i)]), frame);
        // The cut is made on the raw bytes, which is right because a code page 437 character is
        // one byte. A shorter or empty text passes through whole.
        auto* value =
            new QLabel(Cp437ToQString(std::string_view(info[entry]).substr(0, kShownCharacters)), frame);
        value->setObjectName(PacketInfoFieldId(entry));
        // Without this a text that looks like markup would be rendered as rich text.
        value->setTextFormat(Qt::PlainText);
        value->setFont(fixed);
        value->setMinimumWidth(
            QFontMetrics(fixed).horizontalAdvance(QString(kShownCharacters, QLatin1Char('W'))));
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
    }

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(LetterStackPicture(64));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addStretch(1);
    bottom->addWidget(ok, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // An empty note adds no label at all, so no blank row appears under the frame.
    if (!note.empty()) {
        auto* leftOut = new QLabel(Latin1(note), this);
        leftOut->setObjectName(QStringLiteral("leftOut"));
        leftOut->setTextFormat(Qt::PlainText);
        layout->addWidget(leftOut);
    }
    layout->addLayout(bottom);
    // Keeps the box at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace iw
