// SPDX-License-Identifier: GPL-3.0-or-later
#include "disppointcoord.h"

// Out of line so that the vtable lives in one unit.
DispPointCoord::~DispPointCoord() = default;

TSDispPointCoord::~TSDispPointCoord() = default;
