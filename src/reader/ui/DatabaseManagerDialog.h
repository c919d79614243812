#pragma once
// The "Setup Database" dialog (resource DATABASE) over the rules of DatabaseManagerModel: the
// folder list and the buttons "&New" 525, "&Open" 526, "&Rename" 527, "D&elete" 528, "&Mess+"
// 553, "&Help!" 205, OK 1 and the picture button 550 (which does nothing). Controls carry their
// numbers as object names; the folder list is "folders".

#include "reader/DatabaseManager.h"

#include "program/ui/GuardedDialog.h"

class QListWidget;

namespace iw {

struct Program;

class DatabaseManagerDialog final : public GuardedDialog {
    Q_OBJECT
public:
    DatabaseManagerDialog(Program& program, DatabaseManagerModel& model, QWidget* parent = nullptr);

private:
    /// Runs `rule`, then shows the folder list and its selection as the model holds them.
    void runRule(const std::function<void()>& rule);
    void showFolders();

    DatabaseManagerModel& model_;
    QListWidget* folders_;
    bool filling_ = false;
};

} // namespace iw
