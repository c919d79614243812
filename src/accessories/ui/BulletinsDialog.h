#pragma once
// The bulletin chooser (resource BULLETINS, caption "View Bulletin") over BulletinsModel. Its
// controls carry these object names: the list "bulletins" and the buttons "ok", "cancel" and
// "help" (206).

#include "accessories/Bulletins.h"

#include "program/ui/GuardedDialog.h"

class QListWidget;

namespace iw {

struct Program;

class BulletinsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    BulletinsDialog(Program& program, BulletinsModel& model, QWidget* parent = nullptr);

private:
    BulletinsModel& model_;
    QListWidget* list_;
};

} // namespace iw
