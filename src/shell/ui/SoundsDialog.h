#pragma once
// The Setup Sounds dialog (resource SOUNDS) over the rules of SoundsSetup. Controls carry their
// numbers as object names: "Path/File" 108, the file name 101, the event list 102, OK 1,
// Cancel 2, "Defaults" 529, "Help" 205 and the picture button 550 (which does nothing).

#include "shell/SoundsSetup.h"

#include "program/ui/GuardedDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace iw {

struct Program;

class SoundsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    /// Fills the controls from the rules of `setup`, opened by the core (which played the
    /// dialog's sound); its rules run guarded.
    SoundsDialog(Program& program, SoundsSetup& setup, QWidget* parent = nullptr);

    const SoundsSetup& setup() const { return setup_; }

private:
    SoundsSetup& setup_;
    QCheckBox* pathFile_;
    QLineEdit* fileName_;
    QComboBox* events_;
};

/// Where the event list stands and how tall its dropped list is, in pixels.
inline constexpr int kSoundsListX = 16;
inline constexpr int kSoundsListY = 46;
inline constexpr int kSoundsListWidth = 358;
inline constexpr int kSoundsListHeight = 232;

} // namespace iw
