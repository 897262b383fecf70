// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/analog/qvx_analogdisplaythread.h"

class QVX_SpreadChannelScaleTable;

// The worker of the spread display: the analog thread's passes, with
// values in milli-units of each channel's display unit (its custom unit
// when that is on) and pixels relative to the centre of the channel's band.
// One division has the same height in every band; the band's scale and
// zero-line offset come from the display's channel-scale table, read as one
// copy of one entry per conversion.
class QVX_SpreadDisplayThread : public QVX_AnalogDisplayThread
{
    Q_OBJECT

public:
    // poScales is the frame's table (not owned); the frame passes a grid of
    // 2000 × 4000.
    QVX_SpreadDisplayThread(QVX_SpreadChannelScaleTable* poScales, int32_t lGridHeight, int32_t lGridWidth,
                            QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                            int32_t lLogLevel);

protected:
    double rawToValue(int32_t lRange, uint32_t dwMaxRaw, int32_t lOffset, QVX_FileChannel* poChannel,
                      double dRaw) override;
    // Offset from the band centre, negative is up; 0 without a table entry.
    int32_t valueToPixelY(int32_t lHeight, QVX_FileChannel* poChannel, double dValue) override;

private:
    QVX_SpreadChannelScaleTable* m_poScales;
};
