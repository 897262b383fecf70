// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/thread/qvx_reduceteam.h"

#include "displays/thread/qvx_minmaxreducer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

class Team
{
public:
    explicit Team(int32_t lHelpers)
    {
        for (int32_t i = 0; i < lHelpers; ++i)
            m_voThreads.emplace_back([this] { vHelper(); });
        for (std::thread& ro : m_voThreads)
            pthread_setname_np(ro.native_handle(), "qvx-reduce");
    }

    int32_t lHelpers() const { return static_cast<int32_t>(m_voThreads.size()); }

    void vRunEach(int32_t lCount, const std::function<void(int32_t)>& fnTask)
    {
        if (lCount <= 1 || m_voThreads.empty() || !m_oUse.try_lock()) {
            for (int32_t i = 0; i < lCount; ++i)
                fnTask(i);
            return;
        }
        uint32_t dwRound;
        {
            std::lock_guard<std::mutex> oLock(m_oMutex);
            dwRound = ++m_dwRound;
            m_pfnTask = &fnTask;
            m_lCount = lCount;
            m_lDone.store(0, std::memory_order_relaxed);
            // The round in the high word: a helper still looking at the
            // round before cannot take a task of this one.
            m_qwNext.store(uint64_t(dwRound) << 32, std::memory_order_release);
        }
        m_oWake.notify_all();
        // The caller takes tasks as the helpers do; a helper slow to wake
        // finds them taken and is not waited for.
        vTakeTasks(dwRound, &fnTask, lCount);
        if (m_lDone.load(std::memory_order_acquire) != lCount) {
            std::unique_lock<std::mutex> oLock(m_oMutex);
            m_oDone.wait(oLock, [&] { return m_lDone.load(std::memory_order_acquire) == lCount; });
        }
        m_oUse.unlock();
    }

private:
    // Takes and runs tasks of the round until none is left.
    void vTakeTasks(uint32_t dwRound, const std::function<void(int32_t)>* pfnTask, int32_t lCount)
    {
        for (;;) {
            uint64_t qw = m_qwNext.load(std::memory_order_acquire);
            int32_t i;
            do {
                if (uint32_t(qw >> 32) != dwRound || int32_t(uint32_t(qw)) >= lCount)
                    return;
                i = int32_t(uint32_t(qw));
            } while (!m_qwNext.compare_exchange_weak(qw, qw + 1, std::memory_order_acq_rel));
            (*pfnTask)(i);
            if (m_lDone.fetch_add(1, std::memory_order_acq_rel) + 1 == lCount) {
                std::lock_guard<std::mutex> oLock(m_oMutex);
                m_oDone.notify_all();
            }
        }
    }

    void vHelper()
    {
        uint32_t dwSeen = 0;
        std::unique_lock<std::mutex> oLock(m_oMutex);
        for (;;) {
            m_oWake.wait(oLock, [&] { return m_dwRound != dwSeen; });
            dwSeen = m_dwRound;
            const std::function<void(int32_t)>* pfnTask = m_pfnTask;
            const int32_t lCount = m_lCount;
            oLock.unlock();
            vTakeTasks(dwSeen, pfnTask, lCount);
            oLock.lock();
        }
    }

    std::mutex m_oUse;  // one caller on the helpers at a time
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    std::condition_variable m_oDone;
    // Mutex for these three.
    uint32_t m_dwRound = 0;
    const std::function<void(int32_t)>* m_pfnTask = nullptr;
    int32_t m_lCount = 0;
    std::atomic<uint64_t> m_qwNext{0};  // round << 32 | next task
    std::atomic<int32_t> m_lDone{0};
    std::vector<std::thread> m_voThreads;
};

Team& roTeam()
{
    // Never destroyed: its helpers wait until the process ends.
    static Team* s_poTeam = new Team(std::min<int32_t>(3, std::max<int32_t>(
                                                              0, static_cast<int32_t>(std::thread::hardware_concurrency()) - 1)));
    return *s_poTeam;
}

}  // namespace

void QVX_ReduceTeam::vRunEach(int32_t lCount, const std::function<void(int32_t)>& fnTask)
{
    roTeam().vRunEach(lCount, fnTask);
}

int32_t QVX_ReduceTeam::lHelpers()
{
    return roTeam().lHelpers();
}

void QVX_ReduceTeam::vReduceBlock(const BlockChannel* poChannels, int32_t lCount, int32_t lFormat,
                                  int64_t llBlockStart)
{
    struct Part
    {
        int32_t lChannel, lFirst, lEnd;
    };
    // Fixed per thread: a display thread reduces one block at a time.
    thread_local std::vector<Part> tl_voParts;
    thread_local std::vector<int32_t> tl_vlInside;
    std::vector<Part>& voParts = tl_voParts;
    std::vector<int32_t>& vlInside = tl_vlInside;
    voParts.clear();
    vlInside.assign(size_t(std::max<int32_t>(lCount, 0)), 0);
    for (int32_t c = 0; c < lCount; ++c) {
        const BlockChannel& ro = poChannels[c];
        const int32_t n = ro.poReducer->lSplitBlock(ro.pvSamples, lFormat, llBlockStart, ro.llEnd);
        vlInside[size_t(c)] = std::max<int32_t>(n, 0);
        if (n <= 0)
            continue;
        // Points of about kPartSamples samples to a part (a point is never
        // split).
        const int64_t llSamples = std::max<int64_t>(1, ro.llEnd - llBlockStart);
        const int32_t lPerPart =
            std::max<int32_t>(1, int32_t(std::min<int64_t>(n, (int64_t(n) * kPartSamples) / llSamples)));
        for (int32_t p = 0; p < n; p += lPerPart)
            voParts.push_back(Part{c, p, std::min(n, p + lPerPart)});
    }
    auto fnPart = [&](int32_t i) {
        const Part& ro = voParts[size_t(i)];
        const BlockChannel& roChannel = poChannels[ro.lChannel];
        roChannel.poReducer->vReducePoints(roChannel.pvSamples, lFormat, llBlockStart, ro.lFirst, ro.lEnd);
    };
    roTeam().vRunEach(static_cast<int32_t>(voParts.size()), fnPart);
    for (int32_t c = 0; c < lCount; ++c) {
        const BlockChannel& ro = poChannels[c];
        ro.poReducer->lJoinBlock(vlInside[size_t(c)], ro.pvSamples, lFormat, llBlockStart, ro.llEnd);
    }
}
