// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/disppointcoord.h"

#include <type_traits>

// Breaks the build as soon as a point type gains a member, such as a QString, that needs its own
// copy step.
static_assert(std::is_trivially_copyable_v<DispPointCoord>, "point lists are copied as memory");
static_assert(std::is_trivially_copyable_v<TSDispPointCoord>, "point lists are copied as memory");
