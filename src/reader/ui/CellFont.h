#pragma once
// The colour view's font: the 256 code page 437 characters, each in a cell of 8 by 12 pixels.
// Line-drawing, block and shade characters are drawn in code so that they fill their cells
// exactly and join their neighbours without gaps, as on a PC screen; every other character
// comes from a fixed-pitch font fitted into the cell. Glyphs are made once per character and
// colour and kept, so a paint of thousands of cells only copies images.

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <unordered_map>

class QPainter;

namespace iw {

/// How a line-drawing character's four arms leave its cell.
enum class Arm : uint8_t { none, single, doubled };

struct BoxArms {
    Arm up = Arm::none;
    Arm down = Arm::none;
    Arm left = Arm::none;
    Arm right = Arm::none;
};

/// Where the lines of line-drawing characters run inside a cell: a single line on the centre
/// column or row, a double line on the two tracks one pixel to either side of it.
struct BoxGeometry {
    static constexpr int kCentreColumn = 3;
    static constexpr int kCentreRow = 5;
    static constexpr int kTrackOffset = 1;
};

/// The arms of a line-drawing character (0xB3 to 0xDA); all none for any other byte.
BoxArms BoxArmsOf(unsigned char byte);

/// Whether the byte is drawn in code: line drawing (0xB3-0xDA), blocks (0xDB-0xDF) and shades
/// (0xB0-0xB2).
bool IsDrawnInCode(unsigned char byte);

class CellFont {
public:
    /// DejaVu Sans Mono, or the system's fixed-pitch font when it is missing, sized to the cell.
    CellFont();
    /// The font of `family`, or the system's fixed-pitch font when it is missing, sized to the
    /// cell.
    explicit CellFont(const QString& family);

    /// The glyph of `byte` in `color`: an image of one cell, transparent where nothing is drawn.
    /// Made on first use and kept.
    const QImage& glyph(unsigned char byte, QColor color);

    /// Draws `byte` in `color` in the cell whose top-left corner is (x, y); the cell's background
    /// is left as it is.
    void draw(QPainter& painter, int x, int y, unsigned char byte, QColor color);

    /// Makes the glyph of `byte` in `color` without keeping it.
    QImage render(unsigned char byte, QColor color) const;

    /// The glyph of `byte`, or of `character` when it is not 0 (one code page 437 lacks, taken
    /// from the fixed-pitch font or, when it lacks it, from a font that has it), in `color`,
    /// for a cell `scale` times the 8 by 12 cell on a screen of `pixelRatio` device pixels to a
    /// pixel: made at the screen's own resolution, so that it is drawn crisp. Made on first
    /// use and kept.
    /// A wide character (`span` 2) takes two cells side by side.
    const QImage& glyph(unsigned char byte, char32_t character, QColor color, int scale, qreal pixelRatio,
                        int span = 1);
    QImage render(unsigned char byte, char32_t character, QColor color, int scale, qreal pixelRatio,
                  int span = 1) const;

    const QFont& font() const { return font_; }

private:
    QFont font_;
    int baseline_ = 9;
    std::unordered_map<uint64_t, QImage> glyphs_;
    std::unordered_map<uint64_t, std::unordered_map<uint32_t, QImage>> scaledGlyphs_;
};

} // namespace iw
