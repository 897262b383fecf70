// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_displaycolorpalettes.h"

// Builds the two built-in palettes and resizes the colour lists together, so that one palette
// index fits each of them. In every initialiser the first colour belongs to palette 0 and the
// second to palette 1.
QVX_DisplayColorPalettes::QVX_DisplayColorPalettes()
    : loBackground{QColor(Qt::black), QColor(Qt::white)},
      loGrid{QColor(Qt::darkGreen), QColor(Qt::darkGray)},
      loSmallGrid{QColor(10, 60, 10), QColor(Qt::gray)},
      loTriggerLine{QColor(Qt::red), QColor(Qt::black)},
      loZeroLine{QColor(Qt::green), QColor(Qt::black)},
      loCursorA{QColor(Qt::red), QColor(Qt::black)},
      loCursorB{QColor(Qt::blue), QColor(Qt::black)},
      loXAxisText{QColor(Qt::white), QColor(Qt::black)},
      loYAxisText{QColor(Qt::white), QColor(Qt::black)},
      loTimestamp{QColor(Qt::gray), QColor(Qt::black)},
      loCommentText{QColor(Qt::white), QColor(Qt::black)}
{
}

void QVX_DisplayColorPalettes::resizePalettes(uint32_t n)
{
    const int lSize = static_cast<int>(n);
    // The list holds addresses so that the members themselves are resized, not copies. With n = 1
    // only palette 0 survives.
    for (QVector<QColor>* poList : {&loBackground, &loGrid, &loSmallGrid, &loTriggerLine,
                                    &loZeroLine, &loCursorA, &loCursorB, &loXAxisText,
                                    &loYAxisText, &loTimestamp, &loCommentText})
        poList->resize(lSize);
}
