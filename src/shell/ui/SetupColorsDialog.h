#pragma once
// The Setup Colors dialog (resource COLORS, "Setup Colors") over the rules of
// SetupColorsModel: the "Section" radio buttons 108 to 111, the frame "Pick Colors" (222) with
// the colour grid drawn in it, OK 1, "Default" 529, "Help" 207 and a picture button at the
// left of the row. There is no Cancel button: Esc closes the dialog as Cancel. A left press
// anywhere in the dialog picks by the grid's rule (SetupColors.h), so the frame lets presses
// through to the dialog.

#include "shell/SetupColors.h"

#include "program/ui/GuardedDialog.h"

#include <array>

class QRadioButton;

namespace iw {

struct Program;
class ColorGridFrame;

class SetupColorsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SetupColorsDialog(Program& program, SetupColorsModel& model, QWidget* parent = nullptr);

    /// How often the grid was redrawn (asked to repaint) since the dialog was made.
    int redraws() const { return redraws_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redrawGrid();

    SetupColorsModel& model_;
    ColorGridFrame* frame_;
    std::array<QRadioButton*, 4> sections_ {};
    int redraws_ = 0;
};

} // namespace iw
