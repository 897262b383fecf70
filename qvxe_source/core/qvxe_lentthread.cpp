// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_lentthread.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_os.h"

namespace {
// How long a parked thread waits for a new run before it ends.
constexpr auto kParkedLife = std::chrono::seconds(60);
}  // namespace

struct QVXELentThread::Slot {
    std::string sName;
    std::condition_variable oWake;  // a new run, under the park's mutex
    std::function<void()> fnRun;
    uint64_t qwStarted = 0;   // runs handed to this thread
    uint64_t qwFinished = 0;  // runs that have returned
    uint32_t dwLeases = 0;    // leases not yet joined (they still point here)
    std::thread::id oId;
};

namespace {

// The parked threads. Made once and never destroyed: parked threads may
// still wait on its condition when the process ends.
struct Park {
    std::mutex oMutex;
    std::condition_variable oDone;  // a run has returned
    std::map<std::string, std::vector<QVXELentThread::Slot*>> oIdle;
};

Park& roPark()
{
    static Park* s_poPark = new Park();
    return *s_poPark;
}

void vServe(QVXELentThread::Slot* poSlot)
{
    Park& ro = roPark();
    std::unique_lock<std::mutex> oLock(ro.oMutex);
    poSlot->oId = std::this_thread::get_id();
    for (;;) {
        if (poSlot->qwStarted == poSlot->qwFinished) {
            const bool bRun = poSlot->oWake.wait_for(oLock, kParkedLife, [poSlot] {
                return poSlot->qwStarted != poSlot->qwFinished;
            });
            if (!bRun && poSlot->dwLeases == 0) {
                // Unused for a while and no lease left to join: leave the
                // park, unless a start has just taken this thread.
                std::vector<QVXELentThread::Slot*>& roIdle = ro.oIdle[poSlot->sName];
                for (size_t i = 0; i < roIdle.size(); ++i)
                    if (roIdle[i] == poSlot) {
                        roIdle.erase(roIdle.begin() + static_cast<std::ptrdiff_t>(i));
                        oLock.unlock();
                        delete poSlot;
                        return;
                    }
            }
            continue;
        }
        std::function<void()> fnRun = std::move(poSlot->fnRun);
        poSlot->fnRun = nullptr;
        oLock.unlock();
        try {
            fnRun();
        } catch (...) {
            // A worker's loop reports its errors itself; the thread stays
            // usable for the next one.
        }
        fnRun = nullptr;
        oLock.lock();
        ++poSlot->qwFinished;
        ro.oIdle[poSlot->sName].push_back(poSlot);
        ro.oDone.notify_all();
    }
}

}  // namespace

QVXELentThread::~QVXELentThread()
{
    join();
}

bool QVXELentThread::bStart(std::function<void()> fnRun, const char* pszName, int32_t lLevel)
{
    if (m_poSlot)
        return false;
    Park& ro = roPark();
    std::unique_lock<std::mutex> oLock(ro.oMutex);
    std::vector<Slot*>& roIdle = ro.oIdle[pszName];
    Slot* poSlot = nullptr;
    if (!roIdle.empty()) {
        poSlot = roIdle.back();
        roIdle.pop_back();
    } else {
        poSlot = new Slot();
        poSlot->sName = pszName;
        try {
            std::thread oThread(vServe, poSlot);
            pthread_setname_np(oThread.native_handle(), pszName);
            if (lLevel >= 0)
                vSetThreadPriority(oThread.native_handle(), lLevel);
            oThread.detach();
        } catch (const std::exception&) {
            delete poSlot;
            return false;
        }
    }
    poSlot->fnRun = std::move(fnRun);
    m_qwRun = ++poSlot->qwStarted;
    ++poSlot->dwLeases;
    m_poSlot = poSlot;
    poSlot->oWake.notify_one();
    return true;
}

void QVXELentThread::join()
{
    if (!m_poSlot)
        return;
    Park& ro = roPark();
    std::unique_lock<std::mutex> oLock(ro.oMutex);
    Slot* poSlot = m_poSlot;
    const uint64_t qwRun = m_qwRun;
    ro.oDone.wait(oLock, [poSlot, qwRun] { return poSlot->qwFinished >= qwRun; });
    --poSlot->dwLeases;
    m_poSlot = nullptr;
}

bool QVXELentThread::bIsCurrent() const
{
    if (!m_poSlot)
        return false;
    Park& ro = roPark();
    std::lock_guard<std::mutex> oGuard(ro.oMutex);
    return m_poSlot->qwFinished < m_qwRun && m_poSlot->oId == std::this_thread::get_id();
}
