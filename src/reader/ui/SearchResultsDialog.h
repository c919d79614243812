#pragma once
// The Search Results dialog over SearchResultsModel. It runs the query once it is shown and
// fills its list "results" as messages are found; "stop" ends a search still running (OK and
// Cancel end it too, then close). Its buttons are "ok", "cancel", "help" and "stop".

#include "reader/SearchDialogs.h"

#include "program/ui/GuardedDialog.h"

class QListWidget;
class QPushButton;

namespace iw {

struct Program;

class SearchResultsDialog final : public GuardedDialog {
    Q_OBJECT
public:
    SearchResultsDialog(Program& program, SearchResultsModel& model, QWidget* parent = nullptr);

    /// Whether a search is running (the list still filling).
    bool searching() const { return running_; }

    void accept() override;
    void reject() override;

private:
    void runSearch();
    /// Adds the results found since the last call to the list.
    void showNewResults();

    SearchResultsModel& model_;
    QListWidget* list_;
    QPushButton* stop_;
    int shown_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
    /// How the dialog closes once the running search has stopped: 0 not at all, 1 OK, 2 Cancel.
    int closeAfter_ = 0;
};

} // namespace iw
