// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QAction;
class QTreeView;

// One optional column of a channel tree as a hardware setup file stored it:
// a saved width of 0 hides the column, gives it lDefaultWidth for when it is
// shown again and unchecks its visibility action; another width is taken
// and leaves the column's visibility as it is (the action is checked when
// the column is shown); a negative width (a damaged file) changes nothing.
// poAction may be null. GUI thread.
void vApplyChannelColumnState(QTreeView *poTree, int lColumn, int32_t lSavedWidth, int32_t lDefaultWidth,
                              QAction *poAction);
