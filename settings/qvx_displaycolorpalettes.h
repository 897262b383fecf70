// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QVector>

#include <cstdint>

// The colour palettes a display screen switches between: for each of the
// eleven colour roles of a screen one list with one colour per palette
// (entry n belongs to palette n). Every screen holds a copy; the
// application settings hold one set per display kind. Plain copyable value.
class QVX_DisplayColorPalettes
{
public:
    // The built-in set: palette 0 light on black, palette 1 dark on white.
    QVX_DisplayColorPalettes();

    // Resizes all eleven lists to n entries (new entries are invalid
    // colours); the palette count is left to the caller.
    void resizePalettes(uint32_t n);

    int32_t lPaletteCount = 2;
    QVector<QColor> loBackground;
    QVector<QColor> loGrid;
    QVector<QColor> loSmallGrid;    // the finer grid lines
    QVector<QColor> loTriggerLine;
    QVector<QColor> loZeroLine;
    QVector<QColor> loCursorA;
    QVector<QColor> loCursorB;
    QVector<QColor> loXAxisText;
    QVector<QColor> loYAxisText;
    QVector<QColor> loTimestamp;
    QVector<QColor> loCommentText;
};
