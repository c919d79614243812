/*
 * Builds the colour setup dialog at fixed pixel positions and turns clicks into calls on a
 * SetupColorsModel that the dialog and its grid frame both hold by reference. The dialog keeps no
 * colour of its own: a radio button, a press or Help first runs a model rule inside guarded(),
 * then redrawGrid() asks the frame to repaint, and the frame reads the section's colour back from
 * the model. OK accepts the dialog, while a rejection leads to the model's cancel().
 */
#include "shell/ui/SetupColorsDialog.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace iw {

/// The "Pick Colors" frame with the grid of the sixteen colours and the cross on the colour
/// of the current section.
class ColorGridFrame final : public QGroupBox {
public:
    ColorGridFrame(const SetupColorsModel& model, QWidget* parent)
        : QGroupBox(QStringLiteral("Pick Colors"), parent), model_(model)
    {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QGroupBox::paintEvent(event);
        QPainter p(this);
        for (int index = 0; index < static_cast<int>(ColorPalette.size()); ++index) {
            const Rgb rgb = ColorPalette[static_cast<size_t>(index)];
            const GridSpan cell = ColorCell(index);
            // A QRect made from two points includes both corners, so a span from x1 = 10 to x2 =
            // 19 fills 10 pixels.
            p.fillRect(QRect(QPoint(cell.x1, cell.y1), QPoint(cell.x2, cell.y2)),
                       QColor(rgb.red, rgb.green, rgb.blue));
        }
        const int marked = model_.sectionColor();
        // Only 0 to 15 name a cell of the grid; for any other value the cells are painted without
        // a cross.
        if (marked < 0 || marked > 15) {
            return;
        }
        const Rgb cross = CrossColor(marked);
        p.setPen(QPen(QColor(cross.red, cross.green, cross.blue), color_grid::kCrossWidth));
        for (const GridSpan& line : ColorCross(marked)) {
            p.drawLine(line.x1, line.y1, line.x2, line.y2);
        }
    }

private:
    // Read again at each repaint, so the model must outlive the frame.
    const SetupColorsModel& model_;
};

namespace {

constexpr int kFrameWidth = 8 * color_grid::kColumnWidth + 8;
constexpr int kFrameHeight = color_grid::kLowerBottom + 6;
// The row hangs 10 pixels below the frame, so a taller grid moves the buttons and the dialog's
// lower edge with it.
constexpr int kButtonRowY = color_grid::kFrameY + kFrameHeight + 10;
constexpr int kButtonHeight = 30;

QPushButton* MakeButton(QWidget* parent, const char* text, const char* id, int x, int width)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setGeometry(x, kButtonRowY, width, kButtonHeight);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter away from OK.
    button->setAutoDefault(false);
    return button;
}

/// The picture button's palette.
QIcon PaletteIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(224, 192, 128));
    p.drawEllipse(QRectF(3, 5, 22, 18));
    const QColor dots[] = { Qt::red, Qt::blue, Qt::green, Qt::yellow };
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(8 + i * 4, 10 + (i % 2) * 3), 2, 2);
    }
    return QIcon(pixmap);
}

// The order must match the names of the radio buttons and the numeric values of ColorSection,
// because the constructor indexes sections_ with the model's section cast to a number.
constexpr ColorSection kSections[] = { ColorSection::background, ColorSection::message, ColorSection::quote,
                                       ColorSection::tagline };

} // namespace

SetupColorsDialog::SetupColorsDialog(Program&, SetupColorsModel& model, QWidget* parent)
    : GuardedDialog(parent), model_(model), frame_(new ColorGridFrame(model, this))
{
    setObjectName(QStringLiteral("COLORS"));
    setWindowTitle(QStringLiteral("Setup Colors"));

    auto* sectionBox = new QGroupBox(QStringLiteral("Section"), this);
    sectionBox->setGeometry(12, color_grid::kFrameY, 112, kFrameHeight);
    const char* names[] = { "Background", "Message", "Quote", "Tags" };
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[i]), sectionBox);
        radio->setObjectName(QString::number(108 + i));
        radio->setGeometry(10, 26 + i * 26, 96, 22);
        sections_[static_cast<size_t>(i)] = radio;
        // A change of section emits toggled twice, once for the button going off; only the one
        // going on chooses a section.
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && guarded([this, i] { model_.chooseSection(kSections[i]); })) {
                redrawGrid();
            }
        });
    }
    // The buttons are already connected, so this emits toggled and hands the model the section it
    // already has; frame_ must exist by now for the redraw that follows.
    sections_[static_cast<size_t>(model_.section())]->setChecked(true);

    frame_->setObjectName(QStringLiteral("222"));
    frame_->setGeometry(color_grid::kFrameX, color_grid::kFrameY, kFrameWidth, kFrameHeight);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);

    QPushButton* picture = MakeButton(this, "", "picture", 12, 40);
    picture->setIcon(PaletteIcon());
    picture->setIconSize(QSize(28, 28));
    QPushButton* ok = MakeButton(this, "OK", "1", 134, 76);
    QPushButton* defaults = MakeButton(this, "Default", "529", 216, 80);
    QPushButton* help = MakeButton(this, "Help", "207", 302, 76);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.ok(); })) {
            accept();
        }
    });
    // The model receives the redraw as a callback and decides itself when to call it.
    connect(defaults, &QPushButton::clicked, this,
            [this] { guarded([this] { model_.defaults([this] { redrawGrid(); }); }); });
    connect(help, &QPushButton::clicked, this, [this] {
        if (guarded([this] { model_.help(); })) {
            redrawGrid();
        }
    });
    // Esc (the dialog's Cancel) and the window's close put back the stored colours.
    connect(this, &QDialog::rejected, this, [this] { model_.cancel(); });

    setFixedSize(color_grid::kFrameX + kFrameWidth + 12, kButtonRowY + kButtonHeight + 12);
    redrawGrid();
}

void SetupColorsDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The position is in the dialog's coordinates, not the frame's, since the frame lets the
        // mouse through.
        const QPoint at = event->position().toPoint();
        bool hit = false;
        if (guarded([this, at, &hit] { hit = model_.press(at.x(), at.y()); }) && hit) {
            redrawGrid();
        }
    }
    GuardedDialog::mousePressEvent(event);
}

void SetupColorsDialog::redrawGrid()
{
    // Counts requests, not paint events: Qt may merge several update() calls into one repaint.
    ++redraws_;
    frame_->update();
}

} // namespace iw
