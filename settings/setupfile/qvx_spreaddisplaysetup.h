// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include "settings/setupfile/qvx_displaysetup.h"
#include "settings/setupfile/spreadchannelsetup.h"

// The setup record of a spread display: the common part followed by the
// spread part and the per-channel spread scales. A value type: copies are
// deep (the map too); vClear makes it an empty record again (every number
// 0, every flag false, lists, arrays and the map empty).
class QVX_SpreadDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_SpreadDisplaySetup(); }

    bool operator==(const QVX_SpreadDisplaySetup& o) const;
    bool operator!=(const QVX_SpreadDisplaySetup& o) const { return !(*this == o); }

    double dZoomMinX = 0;
    double dZoomMaxX = 0;
    int32_t lZoomNumXTicks = 0;
    double dZoomMinY = 0;
    double dZoomMaxY = 0;
    int32_t lZoomNumYTicks = 0;
    // Names of the shown channels in panel order.
    QStringList oChNamesList;
    bool bShowChannels = false;
    bool bShowProgressBar = false;
    bool bShowGrid = false;
    bool bShowTrigLine = false;
    bool bShowTrigLevels = false;
    bool bShowTimestamp = false;
    bool bShowSegmentBorders = false;
    bool bCursorMode = false;
    bool bHistoryMode = false;
    bool bZoomScaleMode = false;
    bool bSpreadYAxis = false;
    bool bIgnoreTimestamps = false;
    bool bShowZoomBookmarks = false;
    bool bShowComments = false;
    // 0 off, 1 area, 2 x only, 3 y only.
    int32_t lZoomRectMode = 0;
    // Entries of the channel-label splitter when its state was taken.
    int32_t lNrOfChLabels = 0;
    // Stream-mode span in microseconds and update interval.
    uint32_t dwStreamModeSpan = 0;
    uint32_t dwStreamModeUpdate = 0;
    double dCursorAPosX = 0;
    double dCursorAPosY = 0;
    double dCursorBPosX = 0;
    double dCursorBPosY = 0;
    // The screen's own data streams and the two splitters' states, carried
    // unchanged.
    QByteArray oZoomBookmarks;
    QByteArray oDisplayComments;
    QByteArray oChannelComments;
    QByteArray oChAreaSplitterState;
    QByteArray oChLabelSplitterState;
    // Per channel name (the toolkit's string order, one entry per name).
    QMap<QString, SpreadChannelSetup> oSpreadChSettings;
};
