// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include "settings/setupfile/qvx_displaysetup.h"

// The setup record of a digital display: the common part followed by the
// digital part. The y axis of a digital display is not part of its setup.
// A value type: copies are deep; vClear makes it an empty record again
// (every number 0, every flag false, lists and byte arrays empty).
class QVX_DigitalDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_DigitalDisplaySetup(); }

    bool operator==(const QVX_DigitalDisplaySetup& o) const;
    bool operator!=(const QVX_DigitalDisplaySetup& o) const { return !(*this == o); }

    // Visible x range; lZoomNumXTicks 0: no area stored.
    double dZoomMinX = 0;
    double dZoomMaxX = 0;
    int32_t lZoomNumXTicks = 0;
    // Names of the shown channels in row order; the setup loader adds the
    // channels by these names.
    QStringList oChNamesList;
    bool bShowChannels = false;
    bool bShowProgressBar = false;
    bool bShowGrid = false;
    bool bShowTrigLine = false;
    bool bShowTimestamp = false;
    bool bShowSegmentBorders = false;
    bool bCursorMode = false;
    bool bHistoryMode = false;
    bool bIgnoreTimestamps = false;
    bool bShowZoomBookmarks = false;
    bool bShowComments = false;
    bool bDrawHighLevelShade = false;
    // 0 off, 1 area, 2 x only, 3 y only.
    int32_t lZoomRectMode = 0;
    // A DISPLAY_CURSOR value; any other value leaves the active cursor.
    int32_t lActiveCursor = 0;
    double dCursorAPosX = 0;
    double dCursorBPosX = 0;
    // The screen's own data streams and the channel panel's splitter state,
    // carried unchanged.
    QByteArray oZoomBookmarks;
    QByteArray oDisplayComments;
    QByteArray oChannelComments;
    QByteArray oSplitterState;
};
