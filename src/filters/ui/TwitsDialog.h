#pragma once
// The Setup Twits dialog (resource TWITS) over the rules of TwitsSetup. Its controls carry these
// object names: the radio buttons "fromUser", "toUser" and "subject" in the group "Field", the
// list of names "nameList", the entry field "twitText", the twit list "twitList", the check box
// "filterOn", and the buttons "add", "erase", "help" and "continue" (the default button, which
// closes it).

#include "filters/TwitFilter.h"

#include "program/ui/GuardedDialog.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace iw {

struct Program;

class TwitsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    /// Plays no sound: the menu command plays its own before it opens the dialog.
    TwitsDialog(Program& program, TwitsSetup& setup, QWidget* parent = nullptr);

private:
    /// Runs a rule (guarded), then shows the state again.
    void runRule(const std::function<void()>& rule);
    void showState();

    TwitsSetup& setup_;
    QButtonGroup* fields_;
    QListWidget* names_;
    QLineEdit* text_;
    QListWidget* twits_;
    QCheckBox* filterOn_;
};

} // namespace iw
