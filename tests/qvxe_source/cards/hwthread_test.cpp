// SPDX-License-Identifier: GPL-3.0-or-later
// Transfer thread base: the state machine driven from the requester's side
// against a real system thread, stop-and-wait with and without a time-out,
// and ending the thread when its object is destroyed. No test asserts a
// duration; waits are bounded so that a broken machine fails instead of
// hanging.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "../wait_until.h"
#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"

namespace {

using T = QVXEHwThreadBase;

// Preparation and loop under the test's control. The loop either stops
// when asked (state leaves TRANSFER) or, with m_bIgnoreStop, runs until
// released; with m_bFinish it ends on its own in FINISHED.
class CScriptedThread : public QVXEHwThreadBase {
public:
    std::atomic<uint32_t> m_dwPrepareResult{0};
    std::atomic<bool> m_bHoldPrepare{false};
    std::atomic<bool> m_bInPrepare{false};
    std::atomic<bool> m_bIgnoreStop{false};
    std::atomic<bool> m_bFinish{false};
    std::atomic<bool> m_bRelease{false};
    std::atomic<uint32_t> m_dwLoopResult{0};
    std::atomic<int> m_nPrepares{0};
    std::atomic<int> m_nLoops{0};

    uint32_t bPrepareWork() override
    {
        ++m_nPrepares;
        m_bInPrepare = true;
        qvxWaitUntil([&] { return !m_bHoldPrepare || m_bRelease; }, std::chrono::seconds(20));
        return m_dwPrepareResult;
    }

    uint32_t dwThreadWork() override
    {
        ++m_nLoops;
        if (!bSetStateUnless(STOP, TRANSFER))
            return 0;
        if (m_bFinish) {
            vRequestState(FINISHED);
            return m_dwLoopResult;
        }
        qvxWaitUntil([&] { return m_bRelease || (!m_bIgnoreStop && !bIsState(TRANSFER)); },
                     std::chrono::seconds(20));
        return m_dwLoopResult;
    }
};

bool bEventually(const std::function<bool()>& fnCondition)
{
    return qvxWaitUntil(fnCondition, std::chrono::seconds(20));
}

// A thread object running on its own system thread; the fixture destroys
// the object (which ends the body) and joins.
class HwThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_poThread = new CScriptedThread;
        ASSERT_TRUE(m_poThread->bRunOn(m_oSystemThread, nullptr, "qvxe-test"));
    }
    void TearDown() override
    {
        if (m_poThread != nullptr)
            m_poThread->m_bRelease = true;
        delete m_poThread;
        if (m_oSystemThread.joinable())
            m_oSystemThread.join();
    }
    bool bReaches(int32_t lState)
    {
        return bEventually([&] { return m_poThread->bIsState(lState); });
    }

    CScriptedThread* m_poThread = nullptr;
    std::thread m_oSystemThread;
};

TEST_F(HwThread, PreparationEndsInIdleAndReportsItsOutcome)
{
    m_poThread->vRequestPrepare();
    EXPECT_TRUE(m_poThread->bWaitPrepared());
    EXPECT_TRUE(m_poThread->bIsState(T::IDLE));
    EXPECT_EQ(0u, m_poThread->dwGetLastResult());

    m_poThread->m_dwPrepareResult = QVXE_ERR_OUT_OF_MEMORY;
    m_poThread->vRequestPrepare();
    EXPECT_FALSE(m_poThread->bWaitPrepared());
    EXPECT_TRUE(m_poThread->bIsState(T::IDLE));
    EXPECT_EQ(QVXE_ERR_OUT_OF_MEMORY, m_poThread->dwGetLastResult());
    EXPECT_EQ(2, m_poThread->m_nPrepares);
}

// A stop that replaces a run request before the body took it up still runs
// the loop once: only the loop can end a run the card has started.
TEST_F(HwThread, StopReplacingAnUnseenRunStillRunsTheLoopOnce)
{
    m_poThread->m_bHoldPrepare = true;
    m_poThread->vRequestPrepare();
    ASSERT_TRUE(bEventually([&] { return m_poThread->m_bInPrepare.load(); }));
    // The body is busy preparing: it meets both requests only afterwards.
    m_poThread->vRequestRun();
    m_poThread->vRequestState(T::STOP);
    m_poThread->m_bRelease = true;
    EXPECT_TRUE(bReaches(T::STOPPED));
    EXPECT_EQ(m_poThread->m_nLoops, 1);

    // A plain stop of an idle thread runs nothing.
    m_poThread->vRequestState(T::STOP);
    EXPECT_TRUE(bReaches(T::STOPPED));
    EXPECT_EQ(m_poThread->m_nLoops, 1);
}

TEST_F(HwThread, LoopOutcomeDecidesTheFinalState)
{
    m_poThread->m_bFinish = true;
    m_poThread->vRequestRun();
    EXPECT_TRUE(bReaches(T::FINISHED));

    m_poThread->m_bFinish = false;
    m_poThread->m_dwLoopResult = QVXE_ERR_DRIVER;
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::TRANSFER));
    m_poThread->vRequestState(T::STOP);
    EXPECT_TRUE(bReaches(T::ERROR));
    EXPECT_EQ(QVXE_ERR_DRIVER, m_poThread->dwGetLastResult());
}

TEST_F(HwThread, StopAndWaitOnIdleThreadReturnsAtOnceAndKeepsTheState)
{
    m_poThread->m_bFinish = true;
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::FINISHED));
    EXPECT_TRUE(m_poThread->bStopAndWait(0));
    EXPECT_TRUE(m_poThread->bStopAndWait(250));
    EXPECT_TRUE(m_poThread->bIsState(T::FINISHED));
}

TEST_F(HwThread, StopAndWaitReachesStoppedWhenTheLoopObeys)
{
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::TRANSFER));
    EXPECT_TRUE(m_poThread->bStopAndWait(10000));
    EXPECT_TRUE(m_poThread->bIsState(T::STOPPED));
}

TEST_F(HwThread, StopAndWaitTimesOutOnALoopThatRunsOn)
{
    m_poThread->m_bIgnoreStop = true;
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::TRANSFER));
    EXPECT_FALSE(m_poThread->bStopAndWait(20));
    EXPECT_TRUE(m_poThread->bIsState(T::STOP));
    m_poThread->m_bRelease = true;
    EXPECT_TRUE(m_poThread->bStopAndWait(0));  // no limit: until idle
    EXPECT_TRUE(m_poThread->bIsState(T::STOPPED));
}

TEST_F(HwThread, StopAndWaitKeepsAPendingAbort)
{
    m_poThread->m_bIgnoreStop = true;
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::TRANSFER));
    m_poThread->vRequestState(T::ABORT);
    EXPECT_FALSE(m_poThread->bStopAndWait(10));
    EXPECT_TRUE(m_poThread->bIsState(T::ABORT));
    m_poThread->m_bRelease = true;
    EXPECT_TRUE(m_poThread->bStopAndWait(0));
    EXPECT_TRUE(m_poThread->bIsState(T::STOPPED));
}

// A stop asked while the thread prepares must not be lost when the
// preparation ends: the waiter would otherwise never see an idle state.
TEST_F(HwThread, StopDuringPreparationIsAcknowledged)
{
    m_poThread->m_bHoldPrepare = true;
    m_poThread->vRequestPrepare();
    ASSERT_TRUE(bEventually([&] { return m_poThread->m_bInPrepare.load(); }));
    std::thread oReleaser([&] {
        bEventually([&] { return m_poThread->bIsState(T::STOP); });
        m_poThread->m_bHoldPrepare = false;
    });
    EXPECT_TRUE(m_poThread->bStopAndWait(10000));
    oReleaser.join();
    EXPECT_TRUE(m_poThread->bIsState(T::STOPPED));
}

// An exit asked while the loop runs survives the loop failing: the exit
// waiter (the card's destructor) must not wait for ever.
TEST_F(HwThread, ExitSurvivesAFailingLoop)
{
    m_poThread->m_bIgnoreStop = true;
    m_poThread->m_dwLoopResult = QVXE_ERR_DRIVER;
    m_poThread->vRequestRun();
    ASSERT_TRUE(bReaches(T::TRANSFER));
    std::atomic<bool> bExited{false};
    std::thread oRequester([&] {
        m_poThread->vRequestExit();
        bExited = true;
    });
    ASSERT_TRUE(bReaches(T::EXIT));
    m_poThread->m_bRelease = true;
    if (!bEventually([&] { return bExited.load(); })) {
        oRequester.detach();  // stuck in the wait: nothing left to clean up safely
        FAIL() << "exit request was overwritten";
    }
    oRequester.join();
    EXPECT_TRUE(m_poThread->bIsState(T::EXITED));
    m_oSystemThread.join();  // the body has returned
}

TEST_F(HwThread, DestroyingAnIdleObjectEndsItsThread)
{
    ASSERT_TRUE(m_poThread->bIsState(T::IDLE));
    delete m_poThread;
    m_poThread = nullptr;
    m_oSystemThread.join();  // returns only when the body has ended
}

TEST_F(HwThread, DestroyingAnExitedObjectDoesNotWait)
{
    m_poThread->vRequestExit();
    EXPECT_TRUE(m_poThread->bIsState(T::EXITED));
    m_oSystemThread.join();
    m_poThread->vRequestExit();  // a second request (the card's destructor) returns at once
    delete m_poThread;
    m_poThread = nullptr;
}

TEST(HwThreadWithoutBody, RequestsAndDestructionDoNotWaitForEver)
{
    CScriptedThread oThread;  // never given a system thread
    oThread.vRequestRun();
    // Nothing can acknowledge the stop: both waits end, reporting busy.
    EXPECT_FALSE(oThread.bStopAndWait(10));
    EXPECT_FALSE(oThread.bStopAndWait(0));
    oThread.vRequestPrepare();
    EXPECT_FALSE(oThread.bWaitPrepared());
}

} // namespace
