// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>

// The paper sizes of report templates. A paper size id 0 to 29 names a
// sheet in the numbering of QPageSize::PageSizeId, so the id goes to the
// printer unchanged; kCustomPaperSizeId means a sheet whose width and height
// the template carries itself. Sizes are in millimetres. Plain functions over
// one constant table; any thread.

constexpr int32_t kCustomPaperSizeId = 30;

// Width and height of the sheet standing upright. Every id outside 1 to 29
// (the custom id included) gives A4, 210 x 297.
QSizeF getPortraitPaperSizeMM(int32_t lPaperSizeId);
// The portrait size, width and height exchanged for orientation 1
// (landscape); any other orientation leaves it portrait.
QSizeF getPaperSizeMM(int32_t lPaperSizeId, int32_t lOrientation);
// "A4", "Letter", "Comm10E" ...; "A4" for every id outside 1 to 29. Not
// translated.
QString sGetPaperSizeName(int32_t lPaperSizeId);
// The 30 named ids in the order they are offered to the user: A0 to A9, B0
// to B10, then the others by name. The custom id is not among them.
QList<int32_t> getPaperSizeIdList();
