// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_reduceteam.h"

#include <algorithm>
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
        std::unique_lock<std::mutex> oLock(m_oMutex);
        m_pfnTask = &fnTask;
        m_lCount = lCount;
        m_lNext = 0;
        m_lDone = 0;
        m_oWake.notify_all();
        // The caller takes tasks as the helpers do; a helper slow to wake
        // finds them taken and is not waited for.
        while (m_lNext < m_lCount)
            vRunOne(oLock);
        m_oDone.wait(oLock, [this] { return m_lDone == m_lCount; });
        m_pfnTask = nullptr;
        oLock.unlock();
        m_oUse.unlock();
    }

private:
    // Takes the next task and runs it without the mutex; called and
    // returns with it held.
    void vRunOne(std::unique_lock<std::mutex>& roLock)
    {
        const int32_t i = m_lNext++;
        const std::function<void(int32_t)>* pfn = m_pfnTask;
        roLock.unlock();
        (*pfn)(i);
        roLock.lock();
        if (++m_lDone == m_lCount)
            m_oDone.notify_all();
    }

    void vHelper()
    {
        std::unique_lock<std::mutex> oLock(m_oMutex);
        for (;;) {
            m_oWake.wait(oLock, [this] { return m_pfnTask && m_lNext < m_lCount; });
            vRunOne(oLock);
        }
    }

    std::mutex m_oUse;  // one caller on the helpers at a time
    std::mutex m_oMutex;
    std::condition_variable m_oWake;
    std::condition_variable m_oDone;
    const std::function<void(int32_t)>* m_pfnTask = nullptr;
    int32_t m_lCount = 0;
    int32_t m_lNext = 0;
    int32_t m_lDone = 0;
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
