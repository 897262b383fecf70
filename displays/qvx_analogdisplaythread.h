// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <cstdint>
#include <map>
#include <utility>

#include "qvx_basedisplaythread.h"

// The worker thread of the analog display: the base pass and reductions
// for analog file channels (valid or final data, else the averaged channel
// once it has its first average), the best fit in y from the raw values
// seen, and the stream pass of the cards' live channels.
//
// The observed raw minimum and maximum per channel are kept here, written
// by the worker during a pass; dGetObservedMin/Max read them under a lock
// from any thread.
class QVX_AnalogDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    // The analog display passes 2000, 4000, its display id + 1 and 0.
    QVX_AnalogDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                            QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_AnalogDisplayThread() override;

    uint64_t qwGetStreamSampleRate() const { return m_qwStreamSampleRate; }
    // Raw extremes seen for the channel since its last reset; false when
    // none was seen.
    bool bGetObservedRawRange(const QVX_FileChannel* poChannel, double& rdMin, double& rdMax) const;

Q_SIGNALS:
    void sigStreamSamplerate(uint64_t qwSamplesPerSecond);

protected:
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) override;
    void resetValueRange(QVX_FileChannel* poChannel) override;
    void observeRawValue(QVX_BaseSignalInfo* poInfo, double dRaw) override;
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    int32_t getNrOfChannels() override;
    bool fitValueRange(QVX_DisplaySettings& oArea) override;
    uint32_t updateStreamData() override;

private:
    static QVX_FileChannel* poDisplayable(QVX_FileChannel* poChannel);

    std::atomic<uint64_t> m_qwStreamSampleRate{0};
    mutable QMutex m_oRangeMutex;
    std::map<const QVX_FileChannel*, std::pair<double, double>> m_oRawRange;
};
