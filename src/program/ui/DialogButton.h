#pragma once
// The push button of the program's dialogs: its text, its object name (the control's number or
// name, which the tests find it by), and no default action of its own, so that Enter goes to
// the dialog's default button only.

#include <QPushButton>

namespace iw {

QPushButton* MakeDialogButton(QWidget* parent, const char* text, const char* name);

} // namespace iw
