#pragma once
// The Thread chooser over ThreadChooserModel: a tree of the thread's messages (object name
// "tree"), the message shown selected, and the buttons "ok" and "cancel". OK or a double click
// reads the message selected.

#include "reader/Threads.h"

#include "program/ui/GuardedDialog.h"

class QTreeWidget;

namespace iw {

struct Program;

class ThreadChooserDialog final : public GuardedDialog {
    Q_OBJECT
public:
    ThreadChooserDialog(Program& program, ThreadChooserModel& model, QWidget* parent = nullptr);

private:
    void chooseSelected();

    ThreadChooserModel& model_;
    QTreeWidget* tree_;
};

} // namespace iw
