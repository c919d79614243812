/*
 * Lets the user recolour four parts of a message on a working copy held in the program. Opening
 * fills that copy from the settings record, and presses on the grid or a reset to defaults change
 * the copy alone. From there ok writes it back to the record, while cancel overwrites it from the
 * record. The grid geometry is in free functions that need no dialog state.
 */
#include "shell/SetupColors.h"

#include "program/HelpBox.h"
#include "program/Program.h"
#include "program/Sounds.h"

namespace iw {

namespace {

ColorsInUse StoredColors(const SettingsRecord& settings)
{
    return ColorsInUse { settings.BackgroundColor, settings.MessageColor, settings.QuoteColor,
                         settings.TaglineColor };
}

// Gives a reference so that one switch serves both reading and changing a section's colour.
int16_t& SectionColor(ColorsInUse& colors, ColorSection section)
{
    switch (section) {
    case ColorSection::background:
        return colors.background;
    case ColorSection::message:
        return colors.message;
    case ColorSection::quote:
        return colors.quote;
    case ColorSection::tagline:
        return colors.tagline;
    }
    // Reached only by a value outside the four enumerators, which is treated as the message
    // section.
    return colors.message;
}

} // namespace

// Index 10 is column 2 of the lower row: x from 62 to 93, y from 78 to 135. Columns step by 30
// while a cell spans 31, so neighbours overlap slightly.
GridSpan ColorCell(int index)
{
    using namespace color_grid;
    const int column = index % 8;
    const bool upper = index < 8;
    return { column * kColumnWidth + kCellLeft, upper ? kUpperTop : kLowerTop,
             column * kColumnWidth + kCellRight, upper ? kUpperBottom : kLowerBottom };
}

std::array<GridSpan, 2> ColorCross(int index)
{
    using namespace color_grid;
    const int column = index % 8;
    const bool upper = index < 8;
    const int left = column * kColumnWidth + kCrossLeft;
    const int right = column * kColumnWidth + kCrossRight;
    const int top = upper ? kUpperCrossTop : kLowerCrossTop;
    const int bottom = upper ? kUpperCrossBottom : kLowerCrossBottom;
    return { { { left, top, right, bottom }, { left, bottom, right, top } } };
}

Rgb CrossColor(int index)
{
    return index == 0 ? Rgb { 255, 255, 255 } : Rgb { 0, 0, 0 };
}

// The inverse of the cell layout: a press at (200, 95) gives column 64 / 30 = 2 and row 63 / 58 =
// 1, so index 10.
int PickedColor(int x, int y)
{
    // Unsigned division: a press left of or above the grid gives a huge column or row.
    const unsigned column = static_cast<unsigned>(x - color_grid::kPressX) / color_grid::kColumnWidth;
    const unsigned row = static_cast<unsigned>(y - color_grid::kPressY) / color_grid::kRowHeight;
    if (column > 7 || row > 1) {
        return -1;
    }
    return static_cast<int>(column + 8 * row);
}

HelpLines SetupColorsHelpLines()
{
    return {
        "This dialog lets you pick the four colors used to show messages.",
        "Click on background, quote, body or tagline and then the desired color.",
        "Click on OK to view the new color selections you have made.",
        "To restore the original color scheme, click on the default button.",
        "I will expand this to cover all the program's colors in the future.",
    };
}

SetupColorsModel::SetupColorsModel(Program& program) : program_(program)
{
    PlaySoundFile(program_, kSetupColorsSound);
    program_.colors = StoredColors(program_.settings);
}

int SetupColorsModel::sectionColor() const
{
    // SectionColor wants a changeable reference, so it gets a copy and the colours in use stay out
    // of its reach.
    ColorsInUse colors = program_.colors;
    return SectionColor(colors, section_);
}

const ColorsInUse& SetupColorsModel::colors() const
{
    return program_.colors;
}

bool SetupColorsModel::press(int x, int y)
{
    const int picked = PickedColor(x, y);
    if (picked < 0) {
        return false;
    }
    // Only a hit gets this far, so the value is 0 to 15 and the narrowing loses nothing.
    SectionColor(program_.colors, section_) = static_cast<int16_t>(picked);
    return true;
}

void SetupColorsModel::resetColors()
{
    // A cancel after this still brings back the stored colours; ok is what makes the defaults
    // stick.
    program_.colors = ColorsInUse {};
}

void SetupColorsModel::tellRestored()
{
    program_.ports.prompter.tell(kDefaultColorsRestored);
}

void SetupColorsModel::help()
{
    ShowHelpLines(program_, SetupColorsHelpLines());
}

// Changes the record in memory only; iw.cfg is written by SaveSettings.
void SetupColorsModel::ok()
{
    SettingsRecord& s = program_.settings;
    const ColorsInUse& c = program_.colors;
    s.BackgroundColor = static_cast<uint8_t>(c.background);
    s.MessageColor = static_cast<uint8_t>(c.message);
    s.QuoteColor = static_cast<uint8_t>(c.quote);
    s.TaglineColor = static_cast<uint8_t>(c.tagline);
}

void SetupColorsModel::cancel()
{
    program_.colors = StoredColors(program_.settings);
}

} // namespace iw
