#pragma once
// A core file that includes a ui header of its own folder: refused too.
#include "store/ui/Box.h"
