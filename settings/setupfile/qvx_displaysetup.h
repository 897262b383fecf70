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
// title, all numbers 0, empty lists, a null picture, both lock ids 0, an
// invalid floating rectangle and both floating flags false.
//
// The geometry is stored as the window had it: a position left of or above
// the display area is kept as the same 32-bit value, and nothing here or in
// the display's apply keeps a window from a file on the screen. Whoever
// restores windows from a setup moves them into view.
class QVX_DisplaySetup
{
public:
    QVX_DisplaySetup() = default;
    QVX_DisplaySetup(const QVX_DisplaySetup&) = default;
    QVX_DisplaySetup(QVX_DisplaySetup&&) = default;
    QVX_DisplaySetup& operator=(const QVX_DisplaySetup&) = default;
    QVX_DisplaySetup& operator=(QVX_DisplaySetup&&) = default;
    virtual ~QVX_DisplaySetup() = default;

    // Field by field; the picture by its image (two null pictures are equal).
    bool operator==(const QVX_DisplaySetup& o) const;
    bool operator!=(const QVX_DisplaySetup& o) const { return !(*this == o); }

    QString sTitle;
    // Geometry of the window that holds the display, as unsigned 32-bit
    // values (a negative position wraps and comes back the same).
    uint32_t dwX = 0;
    uint32_t dwY = 0;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    // Qt::WindowStates bits (1 minimised, 2 maximised, 4 full screen, 8 active).
    uint32_t dwWinState = 0;
    // -1: no group.
    int32_t lSyncGroupId = 0;
    uint32_t dwNrOfColorPalettes = 0;
    uint32_t dwActiveColorPalette = 0;
    // One entry per palette, in palette order; each list holds exactly
    // dwNrOfColorPalettes colours.
    QVector<QColor> voBackgroundColor;
    QVector<QColor> voGridColor;
    QVector<QColor> voGridSmallColor;
    QVector<QColor> voTriggerlineColor;
    QVector<QColor> voZeroLineColor;
    QVector<QColor> voCursorAColor;
    QVector<QColor> voCursorBColor;
    QVector<QColor> voTextAxisXColor;
    QVector<QColor> voTextAxisYColor;
    QVector<QColor> voTimestampColor;
    QVector<QColor> voCommentTextColor;
    int32_t lDataLineWidth = 0;
    int32_t lCursorLineWidth = 0;
    // The screen's own comment style numbers.
    int32_t lChannelCommentPaintMode = 0;
    int32_t lDisplayCommentPaintMode = 0;
    // 0 line, 1 points, 2 points and line, 3 step, 4 points and step.
    int32_t lSampleDrawMode = 0;
    int32_t lCommentFontSize = 0;
    int32_t lCommentLineWidth = 0;
    int32_t lAxisFontSize = 0;
    bool bTearOffZoomBookmarksMenu = false;
    // Channel ids locked to the cursors, -1 none.
    int32_t lLockedCursorAChId = 0;
    int32_t lLockedCursorBChId = 0;
    // What the history mode built up; null when the display hands none.
    QPixmap oHistoryPixmap;
    bool bFloating = false;
    QRect oFloatingWindowGeometry;
    bool bFloatingWindowMaximized = false;
};
