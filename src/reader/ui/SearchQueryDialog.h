#pragma once
// The Search Query dialog (resource SEARCH) over SearchQueryModel. Its controls carry these
// object names: the editable drop-down lists "from", "to" and "subject", the body field "body",
// the check boxes "fromTicked", "toTicked", "subjectTicked", "bodyTicked" and "searchAll", the
// radio buttons "and" and "or", and the buttons "ok", "cancel" and "help".

#include "reader/SearchDialogs.h"

#include "program/ui/GuardedDialog.h"

namespace iw {

struct Program;

class SearchQueryDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SearchQueryDialog(Program& program, SearchQueryModel& model, QWidget* parent = nullptr);

private:
    SearchQueryModel& model_;
};

} // namespace iw
