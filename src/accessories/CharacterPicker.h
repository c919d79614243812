#pragma once
// The character picker: the 256 characters of code page 437 in a grid of 22 columns and 12
// rows; presses on the grid build a sample of at most 19 characters, which goes into the
// message area at the caret when the picker closes.

#include "program/Dialogs.h"

#include <optional>
#include <string>
#include <string_view>

namespace iw {

struct Program;

inline constexpr std::string_view kCharacterPickerCaption = "Character Picker";
inline constexpr std::string_view kCharacterPickerSound = "homes.wav";
inline constexpr std::string_view kSampleLimitText = "Limit is 19 characters.";
inline constexpr std::string_view kNothingToDelete = "Nothing to delete!";

/// The grid and the sample display, in pixels of the dialog's client area.
struct PickerGrid {
    static constexpr int kColumns = 22;
    static constexpr int kRows = 12;
    static constexpr int kPitch = 20;
    static constexpr int kOrigin = 16;
    static constexpr int kSampleX = 80;
    static constexpr int kSampleY = 290;
    static constexpr size_t kSampleLimit = 19;

    /// Where the character of `code` is drawn: column code mod 22, row code div 22.
    static constexpr int x(int code) { return (code % kColumns) * kPitch + kOrigin; }
    static constexpr int y(int code) { return (code / kColumns) * kPitch + kOrigin; }
};

/// The code under a press at client (x, y): column (x - 16) / 20 and row (y - 16) / 20 with
/// unsigned division, so a press left of or above 16 falls outside. No value outside the grid
/// or on the empty cells after 255.
std::optional<int> PickerCodeAt(int x, int y);

class CharacterPickerModel final : public DialogModel {
public:
    explicit CharacterPickerModel(Program& program) : program_(program) {}
    DialogKind kind() const override { return DialogKind::character_picker; }

    /// The sample (code page 437 bytes).
    const std::string& sample() const { return sample_; }

    /// A left press at client (x, y): with 19 characters in the sample, kSampleLimitText wherever
    /// the press was; else the character under it is appended (code 0 appends nothing). The
    /// character of the QWK line end (0xE3) is refused with the message for a typed one.
    void press(int x, int y);
    /// "Backup": removes the sample's last character (kNothingToDelete when it is empty).
    void backup();
    /// "Clear": empties the sample.
    void clear() { sample_.clear(); }

private:
    Program& program_;
    std::string sample_;
};

/// View, Character Picker (251): plays "homes.wav", opens the picker, and however it closes puts
/// the sample into the message area at the caret, over any marked text.
void OpenCharacterPicker(Program& program);

} // namespace iw
