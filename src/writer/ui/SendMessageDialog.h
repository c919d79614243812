#pragma once
// The Send Message dialog over the rules of SendMessageModel. Its controls carry these object
// names: the editable drop-down lists "to", "conf" and "subject" (with the labels "toLabel",
// "confLabel", "subjectLabel"), the group "type" with the radio buttons "public" and "private",
// the group "taglineGroup" showing the tagline in "tagline", and the buttons "ok", "cancel",
// "next" and "taglineButton". Typed texts are code page 437; a character outside it is refused.

#include "program/ui/GuardedDialog.h"

class QComboBox;
class QLabel;

namespace iw {

struct Program;
class SendMessageModel;

class SendMessageDialog final : public GuardedDialog {
    Q_OBJECT
public:
    /// Shows `model`'s texts, lists and tagline; "Public" is set. OK runs the model's ok() and
    /// closes; Cancel and any other way of closing store nothing.
    /// A failure of a rule (a fatal file error of the tagline file) closes it as Cancel would.
    SendMessageDialog(Program& program, SendMessageModel& model, QWidget* parent = nullptr);

private:
    /// Runs a button's rule (guarded), then shows the tagline.
    void runRule(const std::function<void()>& rule);
    void showTagline();

    SendMessageModel& model_;
    QLabel* tagline_;
};

} // namespace iw
