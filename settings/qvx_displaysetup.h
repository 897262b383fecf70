// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>

// The part of a display's setup record that every display type shares, as
// setup and project files carry it. A plain value type: copies are deep
// (the picture is implicitly shared, which is a copy for the reader). The
// display frames fill and read the fields; a default record has an empty
// title, all numbers 0, empty lists, a null picture, both lock ids 0, a
// null floating rectangle and both floating flags false.
class QVX_DisplaySetup
{
public:
    QVX_DisplaySetup() = default;
    QVX_DisplaySetup(const QVX_DisplaySetup&) = default;
    QVX_DisplaySetup(QVX_DisplaySetup&&) = default;
    QVX_DisplaySetup& operator=(const QVX_DisplaySetup&) = default;
    QVX_DisplaySetup& operator=(QVX_DisplaySetup&&) = default;
    virtual ~QVX_DisplaySetup() = default;

    QString sTitle;
    // Geometry of the window that holds the display.
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lWidth = 0;
    int32_t lHeight = 0;
    // Qt::WindowStates value (2 maximised).
    int32_t lWindowState = 0;
    // -1: no group.
    int32_t lSyncGroup = 0;
    uint32_t dwPaletteCount = 0;
    int32_t lPaletteIndex = 0;
    // One entry per palette, in palette order.
    QVector<QColor> loBackground;
    QVector<QColor> loGrid;
    QVector<QColor> loSmallGrid;
    QVector<QColor> loTriggerLine;
    QVector<QColor> loZeroLine;
    QVector<QColor> loCursorA;
    QVector<QColor> loCursorB;
    QVector<QColor> loXAxisText;
    QVector<QColor> loYAxisText;
    QVector<QColor> loTimestamp;
    QVector<QColor> loCommentText;
    int32_t lDataLineWidth = 0;
    int32_t lCursorLineWidth = 0;
    int32_t lChannelCommentStyle = 0;
    int32_t lDisplayCommentStyle = 0;
    // 0 line, 1 points, 2 points and line, 3 step, 4 points and step.
    int32_t lSampleDrawMode = 0;
    int32_t lCommentFontSize = 0;
    int32_t lCommentLineWidth = 0;
    int32_t lAxisFontSize = 0;
    bool bBookmarkMenuTornOff = false;
    // Channel ids locked to the cursors, -1 none.
    int32_t lCursorAChannel = 0;
    int32_t lCursorBChannel = 0;
    QPixmap oPicture;
    bool bFloating = false;
    QRect oFloatingRect;
    bool bFloatingMaximised = false;
};
