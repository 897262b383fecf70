// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QPair>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "interface/qvx_interfacedatathread.h"
#include "displays/barchart/st_data.h"

class QVX_DataRequestSettings;
class QVX_File;
class QVX_Settings;

// The worker of the channel input preview: while the preview's FIFO run
// writes into the acquisition storage, it reads every new block, computes
// per requested card input the minimum, maximum and mean of the block and
// publishes them.
//
// Threads: the GUI thread builds the pass plan (vSetPlan, from the card
// channels and the storage as they are when the preview starts), so the
// worker never reads a settings object the GUI thread may change. Each
// publication is a fresh copy carried by the queued signal: the worker
// never waits for the GUI thread, and the receiver owns what it gets.
class QVX_BarChartDisplayThread : public QVX_InterfaceDataThread
{
    Q_OBJECT

public:
    // Samples a stretch needs before it is taken (and after which a list
    // is published).
    static constexpr int64_t kMinStretch = 1024;

    // What the worker needs of one requested card input.
    struct ChannelPlan
    {
        int32_t lChId = 0;
        // The channel's index within the acquisition file: analog inputs of
        // the cards before its own plus its index on its card.
        int32_t lFileIndex = 0;
        int32_t lRangeMax = 0;  // mV
        int32_t lOffset = 0;    // thousandths of a mV
        uint32_t dwMaxRaw = 0;
        bool bScaled = false;
        ChannelUnitScaling oScaling;
    };
    struct Plan
    {
        QVX_File* poStorage = nullptr;
        std::vector<ChannelPlan> voChannels;
    };

    QVX_BarChartDisplayThread(QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest,
                              int32_t lThreadNumber = 0, int32_t lLogLevel = 0);
    ~QVX_BarChartDisplayThread() override;

    // GUI thread: the plan from the request's enabled card inputs (device
    // channel view) and the settings' acquisition storage.
    static Plan oMakePlan(QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest);
    // GUI thread: the plan the next pass uses.
    void vSetPlan(const Plan& oPlan);

    // Raw value to mV: R x raw / M + O / 1000 (as every display converts).
    static double rawToValue(double dRaw, const ChannelPlan& o);
    // One channel's record over n raw samples (n > 0): one scan for the
    // extremes and the sum. Over range when the converter's end is hit:
    // the minimum at -M or the maximum at M - 1.
    static ST_DATA stComputeRecord(const int16_t* pnData, int64_t n, const ChannelPlan& o);

    // True while a pass runs (any thread).
    bool bInPass() const { return m_bInPass; }
    // The stretch of file samples behind the newest published list (first
    // sample, count); 0, 0 before the first. Any thread.
    QPair<qint64, qint64> oGetPublishedStretch() const;
    // GUI thread, after sigSetStreamData: the newest published list, null
    // when none is waiting.
    std::shared_ptr<const QVector<ST_DATA>> takeStreamData();

Q_SIGNALS:
    // A list is waiting (one record per planned channel, in plan order):
    // connect it queued, start the slot with QVX_HAPPENS_AFTER(the worker)
    // and take the list with takeStreamData. Not sent again while one
    // announcement is pending.
    void sigSetStreamData();

protected:
    uint32_t doWork() override;

private:
    uint32_t dwPass(const Plan& oPlan);

    QVX_Settings* m_poSettings;
    QVX_DataRequestSettings* m_poRequest;
    QMutex m_oPlanMutex;
    Plan m_oPlan;
    std::atomic<bool> m_bInPass{false};
    mutable QMutex m_oPublishMutex;
    QPair<qint64, qint64> m_oStretch{0, 0};
    std::shared_ptr<const QVector<ST_DATA>> m_poPublished;
    std::atomic<bool> m_bAnnounced{false};
};
