// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <map>
#include <utility>

#include "displays/thread/qvx_basedisplaythread.h"

class ChannelUnitScaling;

// The worker of one histogram display: the framework's pass over count
// channels (one sample per bin), reduced to points by the framework's
// reduction. It adds the channel choice, the observed count range and the
// best-fit y range; everything else is the framework's contract.
class QVX_HistogramDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    // Asks for a best-fit area (kind 2) at the first pass.
    QVX_HistogramDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                               QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_HistogramDisplayThread() override;

protected:
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) override;
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    // Smallest observed minimum to largest observed maximum over the
    // requested channels, -1000 ... 1000 before any sample was seen, rounded
    // in the first channel's unit; false without a channel.
    bool getFullAreaY(QVX_DisplaySettings& oArea) override;

private:
    static QVX_FileChannel* poDisplayable(QVX_FileChannel* poChannel);
};
