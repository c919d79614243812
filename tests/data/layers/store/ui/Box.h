#pragma once
// A ui file may include its own core and the core below.
#include "platform/Files.h"
#include "store/Core.h"
