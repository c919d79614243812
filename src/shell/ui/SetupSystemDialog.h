#pragma once
// The Setup System dialog (resource SYSTEM, "Setup System") over the rules of
// SetupSystemModel: the framed groups "At startup", "At exit", "Button Bar", "Combo Lists",
// "Tagline Seperator" and "Quote Character" with their radio buttons, edit fields and check
// box (ids 191 to 215), OK 1, Cancel 2, "Defaults" 529, "Help" 205 and a picture button at the
// left of the row. Controls carry their numbers as object names.

#include "shell/SetupSystem.h"

#include "program/ui/GuardedDialog.h"

#include <map>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace iw {

struct Program;

class SetupSystemDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SetupSystemDialog(Program& program, SetupSystemModel& model, QWidget* parent = nullptr);

private:
    void showControls();
    void takeControls();

    SetupSystemModel& model_;
    std::map<int, QRadioButton*> radios_;
    QLineEdit* separator_;
    QCheckBox* tearline_;
    QLineEdit* quote_;
    QLineEdit* left_;
    QLineEdit* right_;
};

} // namespace iw
