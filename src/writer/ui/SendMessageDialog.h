#pragma once
// The Send Message dialog over the rules of SendMessageModel. Its controls carry these object
// names: the editable drop-down lists "to", "conf" and "subject" (with the labels "toLabel",
// "confLabel", "subjectLabel"), the group "type" with the radio buttons "public" and "private",
// the group "taglineGroup" showing the tagline in "tagline", and the buttons "ok", "cancel",
// "next" and "taglineButton". Typed texts are code page 437; a character outside it is refused.

#include <QDialog>

#include <exception>

class QComboBox;
class QLabel;

namespace iw {

struct Program;
class SendMessageModel;

class SendMessageDialog final : public QDialog {
    Q_OBJECT
public:
    /// Shows `model`'s texts, lists and tagline; "Public" is set. OK runs the model's ok() and
    /// closes; Cancel and any other way of closing store nothing.
    SendMessageDialog(Program& program, SendMessageModel& model, QWidget* parent = nullptr);

    /// Throws again the failure (a fatal file error of the tagline file) that closed the dialog,
    /// if one did. Such a failure closes it as Cancel would.
    void rethrowFailure() const;

private:
    /// Runs a button's rule, then shows the tagline; a failure closes the dialog, storing nothing,
    /// and is kept for rethrowFailure(): it must not pass through the event loop.
    template <typename Step>
    void guarded(Step step);
    void showTagline();

    SendMessageModel& model_;
    QLabel* tagline_;
    std::exception_ptr failure_;
};

} // namespace iw
