// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <vector>

#include "displays/thread/qvx_basedisplaythread.h"

class QVX_File;

// The worker of one X-Y display. A pass replaces the framework's column
// reduction: the first collected channel is X, every further one a Y
// curve, sample k of X paired with sample k of Y. Long data are averaged
// (or thinned to the last sample of each group) onto a square grid of
// `scale` points, 4096 unless averaging is off and a Y channel is longer.
// Results leave by queued signals in the order scale, area, data.
//
// Threads: the controller writes the averaging switch (atomic) before it
// starts a pass; everything else is the worker's.
class QVX_XYDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    static constexpr uint32_t kGrid = 4096;

    QVX_XYDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                        QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_XYDisplayThread() override;

    void setAverageLongData(bool bOn) { m_bAverageLongData = bOn; }
    bool bGetAverageLongData() const { return m_bAverageLongData; }
    // Grid size of the last pass (worker's; read between passes).
    uint32_t dwGetScale() const { return m_dwScale; }

    // Grid column of an X value in millivolts for the current area (X in
    // volts): X min at 0, X max at dwScale; the centre when the span is 0.
    int32_t valueToGridX(uint32_t dwScale, double dValue) const;
    // Grid row of a Y value in millivolts: Y max at 0, Y min at dwScale;
    // the centre when the span is 0.
    int32_t valueToGridY(uint32_t dwScale, double dValue) const;
    // Sets the current area from the request's channels: X from the first
    // analog channel's input range (volts), Y over the further channels'
    // ranges (millivolts), both rounded to 1/2/5 steps.
    void computeXYArea();

Q_SIGNALS:
    void sigSetScale(uint32_t dwScale);

protected:
    uint32_t doWork() override;
    virtual uint32_t computeXYPoints(int32_t* plDataIndex);
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) override;
    void resetObservedRange(QVX_FileChannel* poChannel) override;
    void trackObservedRange(QVX_BaseSignalInfo* poInfo, double dRaw) override;
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    // Never asked for by an X-Y pass; answers the pass's own Y range.
    bool getFullAreaY(QVX_DisplaySettings& oArea) override;

private:
    static QVX_FileChannel* poDisplayable(QVX_FileChannel* poChannel);
    void vUnlockGroups();
    void vProgress(int64_t llDone);

    std::vector<QVX_FileChannel*> m_voXYChannels;
    std::vector<QVX_File*> m_voLockedGroups;
    std::atomic<bool> m_bAverageLongData{false};
    uint32_t m_dwScale;
    int64_t m_llXYTotal = 0;
    double m_dLastProgress = 0.0;
};
