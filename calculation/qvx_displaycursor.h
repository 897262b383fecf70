// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>

// The two cursors of a display, as the display info records index them.
// Fixed to int: -1 is announced when no cursor is active.
enum DISPLAY_CURSOR : int { CURSOR_A = 0, CURSOR_B = 1 };
Q_DECLARE_METATYPE(DISPLAY_CURSOR)
