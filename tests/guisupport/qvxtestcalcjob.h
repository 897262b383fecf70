// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "calculation/qvx_calcjob.h"

// A calculation job for tests: the registry's descriptors come from the
// constructor, and its body counts its executions, returns a chosen code,
// reports itself complete when told to and can be held inside the body
// until the test lets it go (a latch with a 10 s way out). The latch uses
// the standard library's lock, which the thread sanitizer can follow.
class QVX_TestCalcJob : public QVX_CalcJob
{
public:
    explicit QVX_TestCalcJob(const QString& sName, const QString& sGroup = QString(), const QString& sShort = QString(),
                             int32_t lJobId = -1, int32_t lPriority = 1)
        : QVX_CalcJob(sName, nullptr, lJobId, lPriority, 1), m_sGroup(sGroup),
          m_sShort(sShort.isEmpty() ? sName : sShort)
    {
    }
    ~QVX_TestCalcJob() override { vRelease(); }

    uint32_t dwExecute() override
    {
        ++m_iRuns;
        {
            std::unique_lock<std::mutex> oLock(m_oLatchMutex);
            if (m_bHold)
            {
                m_bInside = true;
                m_oLatchChanged.wait_for(oLock, m_oHoldLimit, [this] { return !m_bHold; });
                m_bInside = false;
            }
        }
        if (m_bReportComplete)
            vSetComplete(true);
        return m_dwResult;
    }

    // The next executions wait in the body until vRelease, or at most
    // oLimit (a job that does not stop within any of the program's bounds).
    void vHold(std::chrono::seconds oLimit = std::chrono::seconds(10))
    {
        std::lock_guard<std::mutex> oLock(m_oLatchMutex);
        m_oHoldLimit = oLimit;
        m_bHold = true;
    }
    void vRelease()
    {
        {
            std::lock_guard<std::mutex> oLock(m_oLatchMutex);
            m_bHold = false;
        }
        m_oLatchChanged.notify_all();
    }
    // Whether an execution waits in the body now.
    bool bIsInside()
    {
        std::lock_guard<std::mutex> oLock(m_oLatchMutex);
        return m_bInside;
    }

    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override { m_vpoSources = vpoChannels; }
    QString sGetName() const override { return sGetJobName(); }
    QString sGetShortName() const override { return m_sShort; }
    QString sGetGroupName() const override { return m_sGroup; }
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return true; }
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override
    {
        return new QVX_TestCalcJob(sGetJobName(), m_sGroup, m_sShort, lJobId, 0);
    }
    bool bPrepareStart() override { return bPrepareStartCommon(); }
    void vConnectSource(QVX_Channel*) override {}

    std::atomic<int> m_iRuns{0};
    std::atomic<uint32_t> m_dwResult{0};
    std::atomic<bool> m_bReportComplete{false};

private:
    QString m_sGroup;
    QString m_sShort;
    std::mutex m_oLatchMutex;
    std::condition_variable m_oLatchChanged;
    bool m_bHold = false;
    std::chrono::seconds m_oHoldLimit{10};
    bool m_bInside = false;
};
