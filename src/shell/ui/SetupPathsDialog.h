#pragma once
// The Setup Paths dialog (resource SETUP, "Setup Inkwagon") over the rules of SetupPathsModel:
// ten edit fields under their labels in two columns (ids 601 to 610), OK 1, Cancel 2, "Help"
// 205, "Defaults" 529 and a picture button at the left of the row. Controls carry their
// numbers as object names.

#include "shell/SetupPaths.h"

#include "program/ui/GuardedDialog.h"

#include <array>

class QLineEdit;

namespace iw {

struct Program;

class SetupPathsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SetupPathsDialog(Program& program, SetupPathsModel& model, QWidget* parent = nullptr);

private:
    void showTexts();
    void takeTexts();

    SetupPathsModel& model_;
    std::array<QLineEdit*, Paths::kCount> fields_ {};
};

} // namespace iw
