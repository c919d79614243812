#pragma once
// The Phone List dialog on PhoneListModel: the sorted list, the edit field, Add, Erase, Paste,
// Dial, Help and OK (no Cancel: every change is written at once).

#include "program/ui/GuardedDialog.h"

class QLineEdit;
class QListWidget;

namespace iw {

struct Program;
class PhoneListModel;

class PhoneListDialog final : public GuardedDialog {
    Q_OBJECT
public:
    PhoneListDialog(Program& program, PhoneListModel& model, QWidget* parent);

private:
    void refresh();

    PhoneListModel& model_;
    QListWidget* list_;
    QLineEdit* field_;
};

} // namespace iw
