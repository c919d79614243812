#pragma once
// The program's modal dialogs on Qt Widgets, owned by the main window. One table binds each
// dialog kind to the widget class that runs its model; every widget is a GuardedDialog, so a
// fatal file error raised inside one leaves its event loop and is thrown again by run().

#include "program/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <span>

namespace iw {

class GuardedDialog;

/// One row of the dialog table: the widget that shows a model of `kind` (the model is of the
/// class the kind names, so `make` may cast it).
struct DialogRow {
    DialogKind kind;
    std::unique_ptr<GuardedDialog> (*make)(Program& program, DialogModel& model, QWidget* parent);
};

/// The dialog table, one row per dialog kind.
std::span<const DialogRow> DialogTable();

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    /// Makes the widget of the model's row over the main window and runs it modally; a failure
    /// inside it is thrown again here, after its loop has ended. Throws std::logic_error for a
    /// kind without a row.
    void run(Program& program, DialogModel& model) override;
    /// The progress box of a database load (LoadProgressBox), closed when the result goes.
    std::unique_ptr<LoadProgress> openLoadProgress(Program& program) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace iw
