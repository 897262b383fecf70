// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplaycontrol.h"

// Controller of the fft display: the zoom history, the tool-bar state the
// main window reads, and the tools this display type offers. It has no data
// pass of its own yet, so it collects no file channels. GUI thread only.
class QVX_FFTDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // poSettings, poDataRequest and poCalcData are not owned; each may be null.
    QVX_FFTDisplayControl(int lDisplayId, QVX_Settings* poSettings, QVX_DataRequestSettings* poDataRequest,
                          QVX_CalculationData* poCalcData, QObject* poParent)
        : QVX_BaseDisplayControl(lDisplayId, 2000, 4000, poSettings, poDataRequest, poCalcData, poParent)
    {
        bAvailTrigLine = false;
        bAvailTrigLevels = false;
        bAvailTimestamps = false;
        bAvailSpreadY = false;
        bAvailJumpToTrigger = false;
    }

    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels) override { Q_UNUSED(pvpoChannels) }

};
