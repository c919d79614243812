#pragma once
// The Setup Colors dialog's rules (resource COLORS, "Setup Colors"): the four colours in use,
// one section at a time, picked from a grid of the sixteen palette colours. The colours in use
// change while the dialog is open (the message is drawn with them once it closes); OK stores
// them into the settings record, and Esc, the dialog's only other way out, puts back the
// colours the settings record holds.

#include "platform/Prompter.h"
#include "program/Dialogs.h"
#include "program/SettingsRecord.h"

#include <array>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kSetupColorsSound = "longorgn.wav";
inline constexpr std::string_view kDefaultColorsRestored = "Default colors restored!";

/// The sections, as the radio buttons 108 to 111 choose them.
enum class ColorSection { background = 0, message = 1, quote = 2, tagline = 3 };

/// The colour grid, in pixels of the "Pick Colors" frame (222), and the frame's place in the
/// dialog, which puts the grid's first cell at dialog position (136, 32).
namespace color_grid {
inline constexpr int kFrameX = 134;
inline constexpr int kFrameY = 12;
inline constexpr int kColumnWidth = 30;
inline constexpr int kRowHeight = 58;
inline constexpr int kCellLeft = 2;   ///< column c spans c x 30 + 2 ...
inline constexpr int kCellRight = 33; ///< ... to c x 30 + 33
inline constexpr int kUpperTop = 20, kUpperBottom = 77;
inline constexpr int kLowerTop = 78, kLowerBottom = 135;
inline constexpr int kCrossWidth = 4;
inline constexpr int kCrossLeft = 4, kCrossRight = 30;
inline constexpr int kUpperCrossTop = 22, kUpperCrossBottom = 74;
inline constexpr int kLowerCrossTop = 80, kLowerCrossBottom = 132;
/// Where a press in the dialog's client area hits the grid: (x - 136) / 30 and (y - 32) / 58.
inline constexpr int kPressX = kFrameX + kCellLeft;
inline constexpr int kPressY = kFrameY + kUpperTop;
} // namespace color_grid

/// A rectangle or a line in frame pixels, from (x1, y1) to (x2, y2).
struct GridSpan {
    int x1, y1, x2, y2;
    bool operator==(const GridSpan&) const = default;
};

/// The filled rectangle of palette colour `index` (0 to 15).
GridSpan ColorCell(int index);
/// The two lines of the cross that marks palette colour `index`: from top left to bottom right
/// and from bottom left to top right.
std::array<GridSpan, 2> ColorCross(int index);
/// The cross's colour: white on black (index 0), black on every other colour.
Rgb CrossColor(int index);
/// The palette index a left press at client position (x, y) of the dialog picks, by unsigned
/// division; -1 when it falls outside the grid.
int PickedColor(int x, int y);

/// The five lines of the dialog's help box.
HelpLines SetupColorsHelpLines();

/// One opening of the Setup Colors dialog.
class SetupColorsModel final : public DialogModel {
public:
    DialogKind kind() const override { return DialogKind::setup_colors; }

    /// Plays the dialog's sound, sets the colours in use from the settings record's four
    /// colour fields, and makes Message the current section.
    explicit SetupColorsModel(Program& program);

    ColorSection section() const { return section_; }
    void chooseSection(ColorSection section) { section_ = section; }
    /// The colour in use of the current section.
    int sectionColor() const;
    const ColorsInUse& colors() const;

    /// A left press at client position (x, y): the colour under it becomes the current
    /// section's. Gives whether a colour was hit.
    bool press(int x, int y);
    /// "Default": the colours in use become 0, 15, 3, 4 and the user is told so; `redraw` is
    /// called before and after the message. The settings record is not touched.
    template <typename Redraw>
    void defaults(Redraw&& redraw)
    {
        resetColors();
        redraw();
        tellRestored();
        redraw();
    }
    /// "Help": the help box with the dialog's five lines.
    void help();
    /// OK: the colours in use go into BackgroundColor, MessageColor, QuoteColor and TaglineColor.
    void ok();
    /// Esc: the colours in use are set back from the settings record.
    void cancel();

private:
    void resetColors();
    void tellRestored();

    Program& program_;
    ColorSection section_ = ColorSection::message;
};

} // namespace iw
