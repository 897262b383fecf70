// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplaycontrol.h"

// Controller of the digital display: the zoom history, the tool-bar state the
// main window reads, and the tools this display type offers. It has no data
// pass of its own yet, so it collects no file channels. GUI thread only.
class QVX_DigitalDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // poSettings, poDataRequest and poCalcData are not owned; each may be null.
    QVX_DigitalDisplayControl(int lDisplayId, QVX_Settings* poSettings, QVX_DataRequestSettings* poDataRequest,
                              QVX_CalculationData* poCalcData, QObject* poParent)
        : QVX_BaseDisplayControl(lDisplayId, 1000, 4000, poSettings, poDataRequest, poCalcData, poParent)
    {
        bAvailTrigLevels = false;
        bAvailSpreadY = false;
        bAvailHideYScale = false;
        bAvailPopupNames = false;
        bAvailZoomRect = false;
        bAvailZoomRectY = false;
        bAvailZoomScale = false;
        bAvailBestFit = false;
        bAvailBestFitX = false;
        bAvailBestFitY = false;
        bAvailZoomInY = false;
        bAvailZoomOutY = false;
    }

    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels) override { Q_UNUSED(pvpoChannels) }

    // High-level shade of the digital rows: offered, and on.
    bool bAvailHighLevelShade = true;
    bool bDrawHighLevelShade = false;
};
