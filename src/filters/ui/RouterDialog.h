#pragma once
// The Mail Router dialog (resource ROUTER) over the rules of RouterSetup. Its controls carry
// these object names: the group "From: BBS - Conference" holding the drop-down "from", the
// drop-down "toDatabase", the check box "routeToInbox", the list of rules "rules" with the
// buttons "addRule" and "removeRule", and the buttons "ok", "cancel", "help" and "newDb".

#include "filters/MailRouter.h"

#include "program/ui/GuardedDialog.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace iw {

struct Program;

class RouterDialog final : public GuardedDialog {
    Q_OBJECT
public:
    RouterDialog(Program& program, RouterSetup& setup, QWidget* parent = nullptr);

private:
    void runRule(const std::function<void()>& rule);
    void showState();

    RouterSetup& setup_;
    QComboBox* from_;
    QComboBox* databases_;
    QCheckBox* toInbox_;
    QListWidget* rules_;
};

} // namespace iw
