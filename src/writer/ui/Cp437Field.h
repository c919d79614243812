#pragma once
// The code page 437 entry fields now serve every floor's dialogs: see platform/ui/Cp437Field.h.

#include "platform/ui/Cp437Field.h"
