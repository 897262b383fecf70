// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_hwthread_base.h"

#include <pthread.h>

#include <chrono>
#include <cstring>
#include <system_error>

QVXEHwThreadBase::~QVXEHwThreadBase()
{
    bool bWait;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        bWait = m_bHasBody && m_lState != EXITED;
    }
    // Without a body nobody would ever acknowledge EXIT: do not wait then.
    if (bWait)
        vRequestExit();
}

bool QVXEHwThreadBase::bRunOn(std::thread& oThread, CHWBase* poCard, const char* pszName)
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_bHasBody = true;
    }
    try {
        oThread = std::thread(&QVXEHwThreadBase::vThreadMain, this, poCard);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_bHasBody = false;
        return false;
    }
    if (pszName != nullptr) {
        char szName[16];
        strncpy(szName, pszName, sizeof(szName) - 1);
        szName[sizeof(szName) - 1] = '\0';
        pthread_setname_np(oThread.native_handle(), szName);
    }
    return true;
}

void QVXEHwThreadBase::vRequestState(int32_t lState)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_lState = lState;
    // Only a stop or abort keeps an unseen run request (the loop ends it).
    if (lState != STOP && lState != ABORT)
        m_bRunPending = false;
    m_oRequest.notify_all();
}

void QVXEHwThreadBase::vRequestRun()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_lState = RUN;
    // Kept until the body takes the request up: a STOP or ABORT that
    // replaces RUN before then must still run the loop, which closes the
    // run (stops the card, reports it done) instead of leaving it open.
    m_bRunPending = true;
    m_oRequest.notify_all();
}

void QVXEHwThreadBase::vRequestPrepare()
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oDone.wait_for(oLock, std::chrono::milliseconds(1));
    m_lState = PREPARE;
    m_bRunPending = false;
    m_oRequest.notify_all();
}

bool QVXEHwThreadBase::bWaitPrepared()
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    if (m_lState == PREPARE) {
        m_bTransitionWaiter = true;
        // Without a body nothing would leave PREPARE.
        m_oDone.wait(oLock, [this] { return m_lState != PREPARE || !m_bHasBody; });
        m_bTransitionWaiter = false;
    }
    const bool bPrepared = m_lState == PREPARED;
    m_lState = IDLE;
    m_oRequest.notify_all();
    return bPrepared;
}

bool QVXEHwThreadBase::bIsState(int32_t lState)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_lState == lState;
}

int32_t QVXEHwThreadBase::lGetState()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_lState;
}

bool QVXEHwThreadBase::bSetStateUnless(int32_t lUnless, int32_t lNew)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    if (m_lState == lUnless)
        return false;
    m_lState = lNew;
    if (lNew != STOP && lNew != ABORT)
        m_bRunPending = false;
    m_oRequest.notify_all();
    return true;
}

void QVXEHwThreadBase::vSetWorkStatus(uint32_t dwStatus)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_dwWorkStatus = dwStatus;
}

void QVXEHwThreadBase::vEndWork(uint32_t dwStatus)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_dwWorkStatus = dwStatus;
    if (m_lState != EXIT) {
        m_lState = IDLE;
        m_bRunPending = false;
        m_oRequest.notify_all();
    }
}

bool QVXEHwThreadBase::bIsWorkStatus(uint32_t dwStatus)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_dwWorkStatus == dwStatus;
}

void QVXEHwThreadBase::vSetWorkParams(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_dwWorkStatus = WORK_NONE;
    m_dwCalMode = dwMode;
    m_qwCalFirst = qwFirst;
    m_qwCalSecond = qwSecond;
    m_bCalibrationRequest.store(true, std::memory_order_release);
}

bool QVXEHwThreadBase::bStopAndWait(uint32_t dwTimeoutMs)
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    if (bIsIdleState(m_lState))
        return true;
    if (m_lState != ABORT)
        m_lState = STOP;
    m_bStopWaiter = true;
    m_oRequest.notify_all();

    // A thread object without a body never leaves the busy state; the wait
    // then ends as a time-out (or at once when no limit was given).
    auto fnIdle = [this] { return bIsIdleState(m_lState) || !m_bHasBody; };
    bool bIdle;
    if (dwTimeoutMs != 0) {
        // steady_clock: a change of the wall clock neither shortens nor
        // stretches the wait.
        const auto tDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
        m_oDone.wait_until(oLock, tDeadline, fnIdle);
    } else {
        m_oDone.wait(oLock, fnIdle);
    }
    bIdle = bIsIdleState(m_lState);
    m_bStopWaiter = false;
    return bIdle;
}

void QVXEHwThreadBase::vRequestExit()
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    // An ended body would never acknowledge a second EXIT.
    if (!m_bHasBody || m_lState == EXITED) {
        m_lState = EXITED;
        return;
    }
    m_lState = EXIT;
    m_bTransitionWaiter = true;
    m_oRequest.notify_all();
    m_oDone.wait(oLock, [this] { return m_lState == EXITED; });
    m_bTransitionWaiter = false;
}

uint32_t QVXEHwThreadBase::bPrepareWork()
{
    return 0;
}

bool QVXEHwThreadBase::bStartTransfers(uint32_t)
{
    return false;
}

void QVXEHwThreadBase::vThreadMain(CHWBase* poCard)
{
    m_poCard.store(poCard, std::memory_order_release);
    std::unique_lock<std::mutex> oLock(m_oMutex);
    // Takes up a requested run: the loop runs without the lock. An EXIT
    // request survives a failing loop: vRequestExit waits for it to be
    // acknowledged.
    auto fnRunLoop = [&] {
        m_bRunPending = false;
        oLock.unlock();
        const uint32_t dwResult = dwThreadWork();
        m_dwLastResult.store(dwResult, std::memory_order_relaxed);
        oLock.lock();
        if (dwResult != 0 && m_lState != EXIT)
            m_lState = ERROR;
    };
    for (;;) {
        const int32_t lState = m_lState;
        if (bIsIdleState(lState)) {
            if (m_bStopWaiter)
                m_oDone.notify_all();
            // Woken by any request; the loop reads the state again, so a
            // spurious wake-up only costs one pass.
            m_oRequest.wait(oLock);
            continue;
        }
        switch (lState) {
        case PREPARED:
            m_oRequest.wait(oLock);
            break;
        case PREPARE: {
            oLock.unlock();
            const uint32_t dwResult = bPrepareWork();
            m_dwLastResult.store(dwResult, std::memory_order_relaxed);
            oLock.lock();
            // A request made while preparing (EXIT, STOP, ABORT) is kept:
            // overwriting it with PREPARED would leave its waiter hanging.
            if (m_lState == PREPARE)
                m_lState = dwResult == 0 ? PREPARED : ERROR;
            else if (dwResult != 0 && m_lState != EXIT)
                m_lState = ERROR;
            if (m_bTransitionWaiter)
                m_oDone.notify_all();
            break;
        }
        case RUN:
            fnRunLoop();
            break;
        case EXIT:
            m_lState = EXITED;
            if (m_bTransitionWaiter)
                m_oDone.notify_all();
            return;
        case STOP:
        case ABORT:
            if (m_bRunPending) {
                // The loop sees the request at once and ends the run; the
                // next pass acknowledges the request.
                fnRunLoop();
                break;
            }
            m_lState = STOPPED;
            if (m_bTransitionWaiter)
                m_oDone.notify_all();
            break;
        default:
            // TRANSFER (the loop changes it before it returns), EXITED or an
            // unknown value: a requester changes the state; wait for that
            // instead of spinning.
            m_oRequest.wait(oLock);
            break;
        }
    }
}
