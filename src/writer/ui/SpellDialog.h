#pragma once
// The Setup SpellCheck dialog (resource SPELL) over SpellModel. Its controls carry these object
// names: the "Unknown Word" field "word", the list "suggestions", the check boxes
// "checkWhileTyping" and "checkWhenSending", the system dictionary's language list "language",
// the count "count", and the buttons "add", "erase", "use", "help" and "ok".

#include "writer/SpellCheck.h"

#include "program/ui/GuardedDialog.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace iw {

struct Program;

class SpellDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SpellDialog(Program& program, SpellModel& model, QWidget* parent = nullptr);

private:
    /// Fills the list from the dictionary and shows the count and the selection.
    void showWords();
    void runRule(const std::function<void()>& rule, bool listChanges);

    SpellModel& model_;
    QLineEdit* word_;
    QListWidget* list_;
    QLabel* count_;
};

} // namespace iw
