/*
 * Draws the 256 characters as a grid with the picked sample beneath, and turns mouse presses into
 * picks. The dialog keeps no copy of the sample: a press, Backup or Clear changes the model, then
 * update() asks for a repaint that reads the sample anew. Painting and the model's press share the
 * dialog's own coordinates, and PickerGrid supplies the places for drawing.
 */
#include "accessories/ui/CharacterPickerDialog.h"

#include "accessories/CharacterPicker.h"
#include "platform/ui/QtText.h"
#include "reader/ui/CellFont.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace iw {

namespace {

constexpr int kWidth = PickerGrid::kOrigin * 2 + PickerGrid::kColumns * PickerGrid::kPitch;
constexpr int kButtonTop = PickerGrid::kSampleY + 40;
constexpr int kHeight = kButtonTop + 40;

} // namespace

CharacterPickerDialog::CharacterPickerDialog(Program& /*program*/, CharacterPickerModel& model,
                                             QWidget* parent)
    : GuardedDialog(parent), model_(model), font_(std::make_unique<CellFont>())
{
    setObjectName(QStringLiteral("ASCII"));
    setWindowTitle(Utf8ToQString(kCharacterPickerCaption));
    setFixedSize(kWidth, kHeight);

    auto* sample = new QGroupBox(QStringLiteral("Sample"), this);
    sample->setObjectName(QStringLiteral("sample"));
    // A sample character takes 8 * 2 = 16 pixels, as it is painted at double size. The frame
    // starts 16 pixels left of the sample and adds 32 to the width, which leaves 16 on either
    // side.
    sample->setGeometry(PickerGrid::kSampleX - 16, PickerGrid::kSampleY - 24,
                        static_cast<int>(PickerGrid::kSampleLimit) * 8 * 2 + 32, 44);
    // The frame is drawn around the sample; presses on it reach the dialog as on the rest.
    sample->setAttribute(Qt::WA_TransparentForMouseEvents);

    struct Button {
        const char* text;
        const char* name;
    };
    const Button buttons[] = { { "OK", "ok" }, { "Backup", "backup" }, { "Clear", "clear" } };
    // Three buttons at a step of 90 start at kWidth - 280, kWidth - 190 and kWidth - 100, so the
    // last one, 80 wide, ends 20 pixels from the right edge.
    int x = kWidth - 3 * 90 - 10;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(x, kButtonTop, 80, 28);
        button->setAutoDefault(false);
        x += 90;
        // A string_view compares the characters; comparing the plain pointers with == would
        // compare addresses.
        const std::string_view name = b.name;
        if (name == "ok") {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (name == "backup") {
            connect(button, &QPushButton::clicked, this, [this] {
                guarded([this] { model_.backup(); });
                // The repaint is asked for whether or not the guarded call succeeded, so the
                // picture follows whatever state the model is in.
                update();
            });
        } else {
            connect(button, &QPushButton::clicked, this, [this] {
                guarded([this] { model_.clear(); });
                update();
            });
        }
    }
}

// Defined here because the header only forward declares CellFont, and unique_ptr needs the
// complete type to delete it.
CharacterPickerDialog::~CharacterPickerDialog() = default;

void CharacterPickerDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int code = 0; code < 256; ++code) {
        painter.drawImage(PickerGrid::x(code), PickerGrid::y(code),
                          font_->glyph(static_cast<unsigned char>(code), ink));
    }
    // The sample, twice the cell's size so that a picked character can be told apart.
    const std::string& sample = model_.sample();
    for (size_t i = 0; i < sample.size(); ++i) {
        // Where char is signed, codes from 128 up are negative; the cast brings them back to 128
        // to 255, so 0xE1 asks for glyph 225.
        const QImage& glyph = font_->glyph(static_cast<unsigned char>(sample[i]), ink);
        // The offset grows by the doubled glyph width: with glyphs 8 wide, the third character (i
        // = 2) starts 32 pixels right of kSampleX.
        painter.drawImage(QRect(PickerGrid::kSampleX + static_cast<int>(i) * glyph.width() * 2,
                                PickerGrid::kSampleY - 8, glyph.width() * 2, glyph.height() * 2),
                          glyph);
    }
}

void CharacterPickerDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    guarded([this, at] { model_.press(at.x(), at.y()); });
    update();
}

} // namespace iw
