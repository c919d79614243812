#pragma once
// The Print Message dialog on PrintMessageModel: the three options, the Copies field, the
// empty "Reserved" frame, OK, Cancel and the help button.

#include "program/ui/GuardedDialog.h"

namespace iw {

struct Program;
class PrintMessageModel;

class PrintMessageDialog final : public GuardedDialog {
    Q_OBJECT
public:
    PrintMessageDialog(Program& program, PrintMessageModel& model, QWidget* parent);

private:
    PrintMessageModel& model_;
};

} // namespace iw
