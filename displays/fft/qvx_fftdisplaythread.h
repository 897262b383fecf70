// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <atomic>
#include <map>
#include <utility>

#include "displays/thread/qvx_basedisplaythread.h"

class ChannelUnitScaling;

// The worker of one FFT display: the framework's pass over spectrum
// channels (frequency bins as samples), with a frequency-to-column mapping
// that is logarithmic while the display's x axis is. The log flag is
// written by the GUI thread (the controller) before it restarts a pass;
// everything else is the framework's contract.
class QVX_FFTDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    QVX_FFTDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                         QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_FFTDisplayThread() override;

    void vSetLogXAxis(bool bOn) { m_bLogXAxis = bOn; }
    bool bGetLogXAxis() const { return m_bLogXAxis; }

    // The logarithmic column of dX for an area dXMin ... dXMax over lWidth
    // columns, converted with poScaling (custom x); an x minimum at or below
    // 0 maps as the custom value 1. Shared with the screen and the tests.
    static int32_t lLogColumn(const ChannelUnitScaling* poScaling, int32_t lWidth, double dXMin, double dXMax,
                              double dX);
    static double dLogColumnValue(const ChannelUnitScaling* poScaling, int32_t lWidth, double dXMin, double dXMax,
                                  double dOffset);

    // Worker-side mapping, public so the tests read what a pass uses.
    int32_t valueToPixelX(int32_t lWidth, double dX) override;

protected:
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) override;
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    bool getFullAreaY(QVX_DisplaySettings& oArea) override;
    double columnStartX(int32_t lColumn, double dColumn) const override;
    bool bHasColumnX(double dX) const override;

private:
    static QVX_FileChannel* poDisplayable(QVX_FileChannel* poChannel);

    std::atomic<bool> m_bLogXAxis{false};
};
