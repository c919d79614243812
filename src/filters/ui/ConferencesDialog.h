#pragma once
// The Setup Conferences dialog (resource CONFERENCES) over the rules of ConferencesSetup. Its
// controls carry these object names: the lists "networks", "unselected" and "selected", the
// buttons "range", "toSelected" (">") and "toUnselected" ("<"), the field "confRange", and the
// buttons "new", "rename", "delete", "help", "ok" and "cancel".

#include "filters/Conferences.h"

#include "program/ui/GuardedDialog.h"

class QLineEdit;
class QListWidget;

namespace iw {

struct Program;

class ConferencesDialog final : public GuardedDialog {
    Q_OBJECT
public:
    /// Plays no sound: the menu command plays its own before it opens the dialog.
    ConferencesDialog(Program& program, ConferencesSetup& setup, QWidget* parent = nullptr);

private:
    void runRule(const std::function<void()>& rule);
    void showState();

    ConferencesSetup& setup_;
    QListWidget* networks_;
    QListWidget* unselected_;
    QListWidget* selected_;
    QLineEdit* range_;
};

} // namespace iw
