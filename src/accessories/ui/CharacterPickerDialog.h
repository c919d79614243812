#pragma once
// The Character Picker dialog on CharacterPickerModel: the 256 characters drawn with the colour
// view's cell font at their grid places, the sample below them, Backup, Clear and OK (Esc closes
// it as OK does).

#include "program/ui/GuardedDialog.h"

#include <memory>

namespace iw {

struct Program;
class CharacterPickerModel;
class CellFont;

class CharacterPickerDialog final : public GuardedDialog {
    Q_OBJECT
public:
    CharacterPickerDialog(Program& program, CharacterPickerModel& model, QWidget* parent);
    ~CharacterPickerDialog() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CharacterPickerModel& model_;
    std::unique_ptr<CellFont> font_;
};

} // namespace iw
