// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/thread/qvx_displayworkerspause.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>

#include "interface/qvx_interfacedatathread.h"

namespace {
// The live workers in the order they were made, under g_oWorkersMutex.
std::mutex g_oWorkersMutex;
std::vector<QVX_InterfaceDataThread*>& rvpoWorkers()
{
    static std::vector<QVX_InterfaceDataThread*> s_vpoWorkers;
    return s_vpoWorkers;
}
std::vector<QVX_InterfaceDataThread*> vpoLiveWorkers()
{
    std::lock_guard<std::mutex> oLock(g_oWorkersMutex);
    return rvpoWorkers();
}
// Pauses open on the GUI thread.
int g_lDepth = 0;
}  // namespace

QVX_DisplayWorkersPause::QVX_DisplayWorkersPause()
{
    if (g_lDepth++ > 0)
        return;
    m_vpoPaused = vpoLiveWorkers();
    // All are asked first, so that their passes end side by side.
    for (QVX_InterfaceDataThread* poWorker : m_vpoPaused)
        poWorker->vRequestPause();
    for (QVX_InterfaceDataThread* poWorker : m_vpoPaused)
        if (!poWorker->bWaitForPause(kTimeoutMs))
            qWarning("display worker %d did not stop its pass for a data file change",
                     int(poWorker->lGetThreadNumber()));
}

QVX_DisplayWorkersPause::~QVX_DisplayWorkersPause()
{
    --g_lDepth;
    // Workers made during the pause were never paused; those deleted
    // during it are gone.
    std::lock_guard<std::mutex> oLock(g_oWorkersMutex);
    const std::vector<QVX_InterfaceDataThread*>& rvpoLive = rvpoWorkers();
    for (QVX_InterfaceDataThread* poWorker : m_vpoPaused)
        if (std::find(rvpoLive.begin(), rvpoLive.end(), poWorker) != rvpoLive.end())
            poWorker->vResume();
}

void QVX_DisplayWorkersPause::vAddWorker(QVX_InterfaceDataThread* poWorker)
{
    std::lock_guard<std::mutex> oLock(g_oWorkersMutex);
    rvpoWorkers().push_back(poWorker);
}

void QVX_DisplayWorkersPause::vRemoveWorker(QVX_InterfaceDataThread* poWorker)
{
    std::lock_guard<std::mutex> oLock(g_oWorkersMutex);
    std::vector<QVX_InterfaceDataThread*>& rvpo = rvpoWorkers();
    rvpo.erase(std::remove(rvpo.begin(), rvpo.end(), poWorker), rvpo.end());
}
