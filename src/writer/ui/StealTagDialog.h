#pragma once
// The "Stealing Tagline..." dialog over StealTagModel. Its controls carry these object names:
// the entry field "text", the remark "remark", the check boxes "stopStealing" and "stopAsking",
// and the buttons "ok" and "cancel".

#include "writer/TaglineStealing.h"

#include "program/ui/GuardedDialog.h"

namespace iw {

struct Program;

class StealTagDialog final : public GuardedDialog {
    Q_OBJECT
public:
    StealTagDialog(Program& program, StealTagModel& model, QWidget* parent = nullptr);

private:
    StealTagModel& model_;
};

} // namespace iw
