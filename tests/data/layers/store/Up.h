#pragma once
// A store file that reaches up into the reader: the layer check must refuse it.
#include "reader/Shown.h"
