#pragma once
// The reader may include the store below it.
#include "store/Core.h"
