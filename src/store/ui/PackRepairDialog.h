#pragma once
// The "Pack/Repair Database" dialog over the rules of PackRepairModel: the label "Database to
// Pack" over the folder list, the frame "Options" with "Repair Defects" and "Sort", the frame
// "Sort by" with its drop-down list, and OK, Cancel and "Help". Controls carry object names:
// "folders", "repair", "sort", "sortBy", OK "1", Cancel "2", "Help" "205".

#include "store/PackRepair.h"

#include "program/ui/GuardedDialog.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace iw {

struct Program;

class PackRepairDialog final : public GuardedDialog {
    Q_OBJECT
public:
    PackRepairDialog(Program& program, PackRepairModel& model, QWidget* parent = nullptr);

private:
    PackRepairModel& model_;
    QListWidget* folders_;
    QCheckBox* repair_;
    QCheckBox* sort_;
    QComboBox* sortBy_;
};

} // namespace iw
