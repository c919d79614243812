#pragma once
// The main window's command table: every menu command and control of the main window, bound to
// its operation or marked as not built yet.

#include "program/CommandTable.h"

namespace iw {

/// The rows, menu commands first (menu by menu), then the controls.
CommandTable MainCommandTable();

} // namespace iw
