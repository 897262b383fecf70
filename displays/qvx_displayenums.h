// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>

#include <cstdint>

#include "calculation/qvx_displaycursor.h"

// The commands a display screen's context menu sends to its controller.
// 0 to 21 are switches and travel with a bool; 22 to 35 are one-shot
// actions and travel alone.
enum SCREEN_CTXMENU_COMMAND {
    SCREEN_CMD_SHOW_CURSORS = 0,
    SCREEN_CMD_SHOW_TRIG_LINE = 1,
    SCREEN_CMD_SHOW_TRIG_LEVELS = 2,
    SCREEN_CMD_HIDE_Y_SCALE = 3,
    SCREEN_CMD_HISTORY_MODE = 4,
    SCREEN_CMD_POPUP_NAMES = 5,
    SCREEN_CMD_SHOW_GRID = 6,
    SCREEN_CMD_SHOW_TIMESTAMPS = 7,
    SCREEN_CMD_SHOW_SEGMENT_BORDERS = 8,
    SCREEN_CMD_SPREAD_Y = 9,
    SCREEN_CMD_ZOOM_RECT = 10,
    SCREEN_CMD_ZOOM_RECT_X = 11,
    SCREEN_CMD_ZOOM_RECT_Y = 12,
    SCREEN_CMD_DRAW_LINE = 13,
    SCREEN_CMD_DRAW_POINTS = 14,
    SCREEN_CMD_DRAW_POINTS_LINE = 15,
    SCREEN_CMD_DRAW_STEP = 16,
    SCREEN_CMD_DRAW_POINTS_STEP = 17,
    SCREEN_CMD_SHOW_COMMENTS = 18,
    SCREEN_CMD_SHOW_ZOOM_BOOKMARKS = 19,
    SCREEN_CMD_TAB_MODE = 20,
    SCREEN_CMD_MARK_HIGH_LEVEL = 21,
    SCREEN_CMD_ZOOM_CURSOR = 22,
    SCREEN_CMD_FULL_AREA = 23,
    SCREEN_CMD_BEST_FIT = 24,
    SCREEN_CMD_BEST_FIT_X = 25,
    SCREEN_CMD_BEST_FIT_Y = 26,
    SCREEN_CMD_ZOOM_IN_2X = 27,
    SCREEN_CMD_ZOOM_OUT_2X = 28,
    SCREEN_CMD_ZOOM_IN_X = 29,
    SCREEN_CMD_ZOOM_OUT_X = 30,
    SCREEN_CMD_ZOOM_IN_Y = 31,
    SCREEN_CMD_ZOOM_OUT_Y = 32,
    SCREEN_CMD_JUMP_TO_TRIGGER = 33,
    SCREEN_CMD_UNDO_ZOOM = 34,
    SCREEN_CMD_REDO_ZOOM = 35,
    // The FFT screen's "Logarithmic X axis" switch.
    SCREEN_CMD_LOG_X_AXIS = 36
};
Q_DECLARE_METATYPE(SCREEN_CTXMENU_COMMAND)

// An axis of a display screen.
enum DIRECTION { DIRECTION_X = 0, DIRECTION_Y = 1 };
Q_DECLARE_METATYPE(DIRECTION)

// One search request of a digital display, copied by value from the jump
// panel to the display and on into its search. Fields the request does not
// need stay zero.
struct ST_DI_SEARCH_SET
{
    // 0/1 next/previous rising edge, 2/3 falling edge, 4/5 either edge (on
    // a bus: any change), 6/7 high pulse, 8/9 low pulse, 10/11 bus value;
    // even codes search forwards, odd codes backwards.
    int32_t lSearchType = 0;
    // Where the start position is taken from: 2 cursor A, 3 cursor B, 4/5
    // start/end of the visible x range, 6/7 first/last sample.
    int32_t lStartPoint = 0;
    // The search ends at the lCount-th match (1 = the first).
    int32_t lCount = 0;
    // Pulses only: 5 width > limit, 6 >=, 7 ==, 8 <, 9 <=.
    int32_t lCompareOp = 0;
    // Bus-value searches only: the pattern in the bus's own bit order.
    uint32_t dwBusValue = 0;
    // Start position in microseconds, written by the display.
    double dStartTime_us = 0.0;
    // Pulse-width limit in microseconds.
    double dPulseWidth_us = 0.0;
};
Q_DECLARE_METATYPE(ST_DI_SEARCH_SET)
