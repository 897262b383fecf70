// SPDX-License-Identifier: GPL-3.0-or-later
// The status thread on scripted engine status records: what each sequence
// of merged statuses turns into (status reports, hardware ready, next loop
// run, bar chart start), whether polling goes on, the run count it consumes;
// the owner's deletion while the thread sits in a blocking emission; and
// the GUI thread changing the run flags while the thread polls.
// ctest-labels: threads
#include <QEvent>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "interface/qvx_statusthread.h"
#include "calculation/qvx_jobcontrol.h"

namespace {

// Run flags and user settings as a test sets them; readable from the status
// thread while the GUI thread writes them.
struct ScriptedRun : QVX_StatusThread::RunSource
{
    std::atomic<bool> bLoop{false}, bFifo{false}, bInput{false}, bOutput{false}, bBarChart{false},
        bAutoStart{false};
    std::atomic<int64_t> llRunCount{0};
    mutable std::atomic<int> nStreamSleeps{0};

    bool bLoopMode() const override { return bLoop; }
    bool bFifoMode() const override { return bFifo; }
    bool bInputActive() const override { return bInput; }
    bool bOutputActive() const override { return bOutput; }
    bool bBarChartMode() const override { return bBarChart; }
    bool bAutoStartBarChartAfterAcq() const override { return bAutoStart; }
    uint32_t dwStreamModeStatusUpdateMs() const override
    {
        ++nStreamSleeps;
        return 0;
    }
    int64_t llGetRunCount() const override { return llRunCount; }
    void vSetRunCount(int64_t ll) override { llRunCount = ll; }
};

struct Record
{
    uint32_t dwStatus;
    uint64_t qwBytes;
    uint32_t dwHWFill;
    uint32_t dwSWFill;
};

// "8", "8@100" (bytes) or "32@0/10/4" (bytes, hardware and software fill).
QVector<Record> voParse(const QString& sScript)
{
    QVector<Record> vo;
    for (const QString& s : sScript.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ls = s.split('@');
        Record o{ls[0].toUInt(), 0, 0, 0};
        if (ls.size() > 1) {
            const QStringList lsNum = ls[1].split('/');
            o.qwBytes = lsNum[0].toULongLong();
            if (lsNum.size() > 1)
                o.dwHWFill = lsNum[1].toUInt();
            if (lsNum.size() > 2)
                o.dwSWFill = lsNum[2].toUInt();
        }
        vo.append(o);
    }
    return vo;
}

// The engine as the thread reads it: one scripted record per call. Past the
// script the call blocks until released, so that the test can look at a
// thread that would poll again; released, it fails (the record stays).
class ScriptedEngine
{
public:
    explicit ScriptedEngine(QVector<Record> vo) : m_vo(std::move(vo)) {}

    uint32_t dwRead(ST_QVXE_STATUS* pst)
    {
        const int n = m_nCalls++;
        if (n >= m_vo.size()) {
            std::unique_lock<std::mutex> oLock(m_oMutex);
            m_oCond.wait(oLock, [this] { return m_bReleased; });
            return 1;
        }
        const Record& o = m_vo[n];
        pst->dwStatus = o.dwStatus;
        pst->dwBytesH = static_cast<uint32_t>(o.qwBytes >> 32);
        pst->dwBytesL = static_cast<uint32_t>(o.qwBytes);
        pst->dwFill1 = o.dwHWFill;
        pst->dwFill2 = o.dwSWFill;
        pst->adwFill1[0] = o.dwHWFill;
        pst->adwFill2[0] = o.dwSWFill;
        return 0;
    }
    void vRelease()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_bReleased = true;
        m_oCond.notify_all();
    }
    int nCalls() const { return m_nCalls; }
    int nScripted() const { return m_vo.size(); }

private:
    QVector<Record> m_vo;
    std::atomic<int> m_nCalls{0};
    std::mutex m_oMutex;
    std::condition_variable m_oCond;
    bool m_bReleased = false;
};

// The GUI side: records what arrives, in order, connected as the engine
// control object connects the thread.
class Receiver : public QObject
{
    Q_OBJECT

public:
    Receiver(QVX_StatusThread* poThread, std::mutex* poEngineLock)
        : m_poThread(poThread), m_poEngineLock(poEngineLock)
    {
        connect(poThread, &QVX_StatusThread::sigStatusChanged, this, &Receiver::slStatus,
                Qt::BlockingQueuedConnection);
        connect(poThread, &QVX_StatusThread::sigReadyForNextRun, this, &Receiver::slNextRun,
                Qt::BlockingQueuedConnection);
        connect(poThread, &QVX_StatusThread::sigStartBarChartMode, this, &Receiver::slBarChart,
                Qt::BlockingQueuedConnection);
        connect(poThread, &QVX_StatusThread::sigHardwareReady, this, &Receiver::slHardwareReady);
    }

    QStringList m_ls;
    int m_nBadArrays = 0;
    // Status on whose report the slot asks for a loop restart, or on which
    // it calls vStartPolling again; 0 for none.
    int m_lRestartOn = 0;
    int m_lStartOn = 0;
    // Status on whose report a new run is begun and polled (once).
    int m_lNewRunOn = 0;
    // Run by the next-run slot before it asks to take the run (a Stop the
    // GUI thread handled first).
    std::function<void()> m_fnBeforeTake;

public Q_SLOTS:
    void slStatus(int lStatus, qint64 llBytes, uint32_t dwHW, uint32_t dwSW, const uint32_t* adwHW,
                  const uint32_t* adwSW)
    {
        m_ls << (llBytes == 0 ? QString("S%1").arg(lStatus) : QString("S%1@%2").arg(lStatus).arg(llBytes));
        if (const quint64 qwRun = m_poThread->qwGetReportRun())
            m_ls.last() += QString("#%1").arg(qwRun);
        {
            // The arrays are the thread's record: copied while it waits.
            std::unique_lock<std::mutex> oLock;
            if (m_poEngineLock != nullptr)
                oLock = std::unique_lock<std::mutex>(*m_poEngineLock);
            if (adwHW == nullptr || adwSW == nullptr || adwHW[0] != dwHW || adwSW[0] != dwSW)
                ++m_nBadArrays;
        }
        if (lStatus == m_lRestartOn)
            m_poThread->slRestartLoop(true);
        if (lStatus == m_lStartOn)
            m_poThread->vStartPolling();
        if (lStatus == m_lNewRunOn) {
            // A new start while this report waits, as the engine control
            // gives it: the number inside the engine lock, then polling.
            {
                std::unique_lock<std::mutex> oLock;
                if (m_poEngineLock != nullptr)
                    oLock = std::unique_lock<std::mutex>(*m_poEngineLock);
                m_poThread->vBeginRun();
            }
            m_poThread->vStartPolling();
            m_lNewRunOn = 0;
        }
    }
    void slNextRun()
    {
        // As the program's receiver: the run starts only when the thread
        // lets it go.
        if (m_fnBeforeTake)
            m_fnBeforeTake();
        m_ls << (m_poThread->bTakeNextRun() ? "N" : "n");
    }
    void slBarChart() { m_ls << "B"; }
    void slHardwareReady(quint64 qwRun) { m_ls << (qwRun == 0 ? QString("H") : QString("H%1").arg(qwRun)); }

protected:
    // The thread's receiver side, as the engine control object has it.
    bool event(QEvent* poEvent) override
    {
        if (poEvent->type() != QEvent::MetaCall)
            return QObject::event(poEvent);
        m_poThread->vDeliverBegin();
        const bool bHandled = QObject::event(poEvent);
        m_poThread->vDeliverEnd();
        return bHandled;
    }

private:
    QVX_StatusThread* m_poThread;
    std::mutex* m_poEngineLock;
};

// Owns the thread as the engine control object does and ends it in its
// destructor.
class Owner : public QObject
{
    Q_OBJECT

public:
    // fnFirst is connected to the thread before the owner's own slot.
    explicit Owner(const std::function<void(QVX_StatusThread*)>& fnFirst)
        : m_poThread(new QVX_StatusThread(nullptr))
    {
        fnFirst(m_poThread);
        connect(m_poThread, &QVX_StatusThread::sigStatusChanged, this, &Owner::slStatus,
                Qt::BlockingQueuedConnection);
    }
    ~Owner() override
    {
        m_poThread->vQuitAndWait(this);
        delete m_poThread;
    }
    QVX_StatusThread* m_poThread;
    static std::atomic<int> s_nSlotCalls;

public Q_SLOTS:
    void slStatus(int, qint64, uint32_t, uint32_t, const uint32_t*, const uint32_t*) { ++s_nSlotCalls; }

protected:
    bool event(QEvent* poEvent) override
    {
        if (poEvent->type() != QEvent::MetaCall)
            return QObject::event(poEvent);
        m_poThread->vDeliverBegin();
        const bool bHandled = QObject::event(poEvent);
        m_poThread->vDeliverEnd();
        return bHandled;
    }
};
std::atomic<int> Owner::s_nSlotCalls{0};

}  // namespace

class QvxStatusThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The job host the thread takes, as the program's start-up registers it.
    void initTestCase() { QVX_JobControl::vRegisterAsJobHost(); }
    void statusSequences_data();
    void statusSequences();
    void deletingTheOwnerDuringABlockingEmission();
    void quitWhileWaitingForJobs();
    void flagsChangedWhilePolling();
};

void QvxStatusThreadTest::statusSequences_data()
{
    QTest::addColumn<QString>("sRun");       // L loop, F FIFO, I input, O output, P preview, A auto bar chart
    QTest::addColumn<qint64>("llRunCount");
    QTest::addColumn<QString>("sScript");
    QTest::addColumn<int>("nJobsBusy");      // bAllJobsReady false this often; -1 never ready
    // R restart loop, W abort wait set before the start; S the loop ends
    // in the first wait for the jobs; D a pass begins right after it (the
    // jobs read not ready once more, when the next run is taken)
    QTest::addColumn<QString>("sPreset");
    // "R128": the slot restarts the loop on 128; "P8": vStartPolling on 8;
    // "T": the loop ends just before the slot takes the next run;
    // "B2048": a new run begins during the report of 2048, "Q2048" as soon
    // as 2048 has been read (reports and ready of run n: "#n", "Hn")
    QTest::addColumn<QString>("sAction");
    QTest::addColumn<QString>("sExpected");
    QTest::addColumn<bool>("bPollsOn");
    QTest::addColumn<qint64>("llRunCountAfter");
    QTest::addColumn<int>("nJobsReset");     // vSetAllRegisteredJobsReady(false) calls

    QTest::newRow("single run to its end") << "I" << qint64(0) << "1 2 4 8 16 128" << 0 << "" << ""
                                           << "S1 S2 S4 S8 S16 S128 H" << false << qint64(0) << 0;
    QTest::newRow("waiting for trigger: every pass") << "I" << qint64(0) << "4 4 4" << 0 << "" << ""
                                                     << "S4 S4 S4" << true << qint64(0) << 0;
    QTest::newRow("unchanged status: silent") << "I" << qint64(0) << "8 8 16 16 1 1" << 0 << "" << ""
                                              << "S8 S16 S1" << true << qint64(0) << 0;
    QTest::newRow("byte count alone: reported, 64-bit")
        << "I" << qint64(0) << "8@5 8@5 8@4294967301 8@4294967301" << 0 << "" << ""
        << "S8@5 S8@4294967301" << true << qint64(0) << 0;
    QTest::newRow("replay: hardware fill alone reported")
        << "O" << qint64(0) << "32@0/10/1 32@0/10/2 32@0/20/2" << 0 << "" << "" << "S32 S32" << true
        << qint64(0) << 0;
    QTest::newRow("acquisition: hardware fill alone silent")
        << "I" << qint64(0) << "8@0/10 8@0/20" << 0 << "" << "" << "S8" << true << qint64(0) << 0;
    QTest::newRow("code without a name: reported") << "I" << qint64(0) << "3 3 8" << 0 << "" << ""
                                                   << "S3 S8" << true << qint64(0) << 0;
    QTest::newRow("overrun while acquiring: polling goes on")
        << "I" << qint64(0) << "8 64 64" << 0 << "" << "" << "S8 S64" << true << qint64(0) << 0;
    QTest::newRow("underrun in a replay: ready, polling stops")
        << "O" << qint64(0) << "32 64" << 0 << "" << "" << "S32 S64 H" << false << qint64(0) << 0;
    QTest::newRow("overrun without data, no side: nothing") << "" << qint64(0) << "8 1024" << 0 << "" << ""
                                                            << "S8" << true << qint64(0) << 0;
    QTest::newRow("overrun without data in a replay")
        << "O" << qint64(0) << "1024" << 0 << "" << "" << "S1024 H" << false << qint64(0) << 0;
    QTest::newRow("disk full: ready once, polling goes on")
        << "I" << qint64(0) << "8 256 256" << 0 << "" << "" << "S8 S256 H" << true << qint64(0) << 0;
    QTest::newRow("driver error: reported, polling goes on")
        << "I" << qint64(0) << "8 512 512" << 0 << "" << "" << "S8 S512" << true << qint64(0) << 0;
    QTest::newRow("engine error: ready, polling stops")
        << "I" << qint64(0) << "8 4096" << 0 << "" << "" << "S8 S4096 H" << false << qint64(0) << 0;
    QTest::newRow("aborted single run") << "I" << qint64(0) << "8 2048" << 0 << "" << ""
                                        << "S8 S2048 H" << false << qint64(0) << 0;
    QTest::newRow("aborted loop cycle: next run without waiting for jobs")
        << "LI" << qint64(0) << "8 2048 8" << -1 << "" << "" << "S8 S2048 N S8" << true << qint64(0) << 1;
    QTest::newRow("loop of three runs") << "LI" << qint64(3) << "8 128 8 128 8 128" << 2 << "" << ""
                                        << "S8 S128 N S8 S128 N S8 S128 H" << false << qint64(0) << 2;
    QTest::newRow("loop without limit") << "LI" << qint64(0) << "128 128 128" << 0 << "" << ""
                                        << "S128 N S128 N S128 N" << true << qint64(0) << 3;
    QTest::newRow("replay loop: jobs not reset") << "LO" << qint64(0) << "32 128" << 0 << "" << ""
                                                 << "S32 S128 N" << true << qint64(0) << 0;
    QTest::newRow("loop stopped while the cycle's jobs ran: ready, no next run")
        << "LI" << qint64(0) << "8 128 8" << 0 << "S" << "" << "S8 S128 H" << false << qint64(0) << 0;
    QTest::newRow("loop stopped before the next run is taken: refused, ready")
        << "LI" << qint64(0) << "8 128 8" << 0 << "" << "T" << "S8 S128 n H" << false << qint64(0) << 0;
    QTest::newRow("a pass begun after the wait: the next run waits for it")
        << "LI" << qint64(0) << "128 128" << 0 << "D" << "" << "S128 n N S128 N" << true << qint64(0) << 2;
    QTest::newRow("restart loop: no next-run signal, cleared")
        << "LI" << qint64(0) << "8 128 8" << -1 << "R" << "" << "S8 S128 S8" << true << qint64(0) << 0;
    QTest::newRow("restart asked during the report ends the wait")
        << "LI" << qint64(0) << "8 128 8" << -1 << "" << "R128" << "S8 S128 S8" << true << qint64(0) << 0;
    QTest::newRow("loop wait aborted: ready, polling stops")
        << "LI" << qint64(0) << "8 128" << -1 << "W" << "" << "S8 S128 S128 H" << false << qint64(0) << 0;
    QTest::newRow("channel input preview: ready only") << "PI" << qint64(0) << "8 128" << 0 << "" << ""
                                                       << "S8 H" << false << qint64(0) << 0;
    QTest::newRow("auto start of the bar chart after the jobs")
        << "AI" << qint64(0) << "8 128" << 3 << "" << "" << "S8 S128 H B" << true << qint64(0) << 0;
    QTest::newRow("auto start, wait aborted: no signal, polling goes on")
        << "AI" << qint64(0) << "8 128" << -1 << "W" << "" << "S8 S128" << true << qint64(0) << 0;
    QTest::newRow("FIFO run") << "FI" << qint64(0) << "8@100 8@200 128@300" << 0 << "" << ""
                              << "S8@100 S8@200 S128@300 H" << false << qint64(0) << 0;
    QTest::newRow("second start while polling keeps the last status")
        << "I" << qint64(0) << "8 8 16" << 0 << "" << "P8" << "S8 S16" << true << qint64(0) << 0;
    // The aborted run's report and ready keep its number, and its end does
    // not stop the polling the new start asked for.
    QTest::newRow("new run begun during the aborted report: polled to its own end")
        << "I" << qint64(0) << "8 2048 8 128" << 0 << "" << "B2048" << "S8 S2048 H S8#1 S128#1 H1" << false
        << qint64(0) << 0;
    // A run begun during a phase starts a new one: its status is reported
    // afresh, though unchanged.
    QTest::newRow("new run begun right after the aborted status was read")
        << "I" << qint64(0) << "8 2048 8 128" << 0 << "" << "Q2048" << "S8 S2048 H S8#1 S128#1 H1" << false
        << qint64(0) << 0;
    QTest::newRow("new run begun while polling: its status reported again")
        << "I" << qint64(0) << "8 8 8" << 0 << "" << "B8" << "S8 S8#1" << true << qint64(0) << 0;
}

void QvxStatusThreadTest::statusSequences()
{
    QFETCH(QString, sRun);
    QFETCH(qint64, llRunCount);
    QFETCH(QString, sScript);
    QFETCH(int, nJobsBusy);
    QFETCH(QString, sPreset);
    QFETCH(QString, sAction);
    QFETCH(QString, sExpected);
    QFETCH(bool, bPollsOn);
    QFETCH(qint64, llRunCountAfter);
    QFETCH(int, nJobsReset);

    ScriptedEngine oEngine(voParse(sScript));
    auto poRun = std::make_unique<ScriptedRun>();
    ScriptedRun* poFlags = poRun.get();
    poFlags->bLoop = sRun.contains('L');
    poFlags->bFifo = sRun.contains('F');
    poFlags->bInput = sRun.contains('I');
    poFlags->bOutput = sRun.contains('O');
    poFlags->bBarChart = sRun.contains('P');
    poFlags->bAutoStart = sRun.contains('A');
    poFlags->llRunCount = llRunCount;
    std::atomic<int> nBusy{nJobsBusy};
    std::atomic<int> nReset{0};

    std::mutex oEngineLock;
    QVX_StatusThread oThread(nullptr);
    oThread.vSetEngineLock(&oEngineLock);
    oThread.vSetEngineHandle(reinterpret_cast<QVXE_HANDLE>(0x1));
    oThread.vSetPassInterval(std::chrono::milliseconds(0));
    oThread.vSetRunSource(std::move(poRun));
    // "Q": the start comes in the same engine lock section, just after the
    // read, before the thread has acted on what it read.
    uint32_t dwQuickOn = sAction.startsWith('Q') ? sAction.mid(1).toUInt() : 0;
    oThread.vSetStatusReader([&](QVXE_HANDLE h, ST_QVXE_STATUS* pst) {
        const uint32_t dwResult = h != nullptr ? oEngine.dwRead(pst) : 1u;
        if (dwResult == 0 && dwQuickOn != 0 && pst->dwStatus == dwQuickOn) {
            dwQuickOn = 0;
            oThread.vBeginRun();
            oThread.vStartPolling();
        }
        return dwResult;
    });
    std::atomic<int> nJobLooks{0};
    oThread.vSetJobHooks(
        [&] {
            const int nLook = ++nJobLooks;
            if (sPreset.contains('S') && nLook == 1)
                poFlags->bLoop = false;
            if (sPreset.contains('D') && nLook == 2)
                return false;
            return nJobsBusy >= 0 && nBusy-- <= 0;
        },
        [&](bool bReady) {
            if (!bReady)
                ++nReset;
        });
    oThread.slRestartLoop(sPreset.contains('R'));
    oThread.vSetAbortWait(sPreset.contains('W'));
    Receiver oReceiver(&oThread, &oEngineLock);
    if (sAction.startsWith('R'))
        oReceiver.m_lRestartOn = sAction.mid(1).toInt();
    if (sAction.startsWith('P'))
        oReceiver.m_lStartOn = sAction.mid(1).toInt();
    if (sAction.startsWith('B'))
        oReceiver.m_lNewRunOn = sAction.mid(1).toInt();
    if (sAction == "T")
        oReceiver.m_fnBeforeTake = [poFlags] { poFlags->bLoop = false; };

    oThread.vStartPolling();
    // Done when the thread asks for a record past the script (it polls on)
    // or sleeps between phases (it stopped by itself).
    QTRY_VERIFY_WITH_TIMEOUT(oEngine.nCalls() > oEngine.nScripted() || oThread.bIsWaitingForPolling(), 20000);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(oReceiver.m_ls.join(' '), sExpected);
    QCOMPARE(oThread.bIsPolling(), bPollsOn);
    QCOMPARE(oEngine.nCalls() > oEngine.nScripted(), bPollsOn);
    QCOMPARE(poFlags->llRunCount.load(), llRunCountAfter);
    QCOMPARE(nReset.load(), nJobsReset);
    QCOMPARE(oReceiver.m_nBadArrays, 0);
    if (sPreset.contains('R') || sAction.startsWith('R'))
        QVERIFY(!oThread.bGetRestartLoop());
    // An abort of the wait is consumed only by the end of a loop cycle.
    if (sPreset.contains('W'))
        QCOMPARE(oThread.bGetAbortWait(), !sRun.contains('L'));
    QCOMPARE(poFlags->nStreamSleeps.load(), poFlags->bFifo ? oEngine.nScripted() : 0);

    oThread.vQuit();
    oEngine.vRelease();
    oThread.vQuitAndWait(&oReceiver);
    QVERIFY(oThread.isFinished());
}

// The owner goes away while the thread waits in a blocking emission towards
// the owner's own thread, which is the one that waits for the thread: the
// wait returns, and the pending report is dropped, not delivered.
void QvxStatusThreadTest::deletingTheOwnerDuringABlockingEmission()
{
    Owner::s_nSlotCalls = 0;
    QSemaphore oEmitting;
    // Called on the emitting thread as the emission begins.
    auto* poOwner = new Owner([&](QVX_StatusThread* poThread) {
        connect(poThread, &QVX_StatusThread::sigStatusChanged, poThread,
                [&](int, qint64, uint32_t, uint32_t, const uint32_t*, const uint32_t*) { oEmitting.release(); },
                Qt::DirectConnection);
    });
    poOwner->m_poThread->vSetPassInterval(std::chrono::milliseconds(0));
    poOwner->m_poThread->vSetStatusReader([](QVXE_HANDLE, ST_QVXE_STATUS* pst) {
        pst->dwStatus = QVXE_STATUS_WAITTRIGGER;
        return 0u;
    });
    poOwner->m_poThread->vStartPolling();
    // Without processing events: the first report cannot be delivered.
    QVERIFY(oEmitting.tryAcquire(1, 20000));
    delete poOwner;
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Owner::s_nSlotCalls.load(), 0);
}

// A loop cycle waits for jobs that never get ready; telling the thread to
// quit ends that wait, and no next run is asked for.
void QvxStatusThreadTest::quitWhileWaitingForJobs()
{
    auto poRun = std::make_unique<ScriptedRun>();
    poRun->bLoop = true;
    poRun->bInput = true;
    std::atomic<int> nAsked{0};
    QVX_StatusThread oThread(nullptr);
    oThread.vSetPassInterval(std::chrono::milliseconds(0));
    oThread.vSetRunSource(std::move(poRun));
    oThread.vSetStatusReader([](QVXE_HANDLE, ST_QVXE_STATUS* pst) {
        pst->dwStatus = QVXE_STATUS_FINISHED;
        return 0u;
    });
    oThread.vSetJobHooks(
        [&] {
            ++nAsked;
            return false;
        },
        [](bool) {});
    Receiver oReceiver(&oThread, nullptr);
    oThread.vStartPolling();
    QTRY_VERIFY_WITH_TIMEOUT(nAsked > 0, 20000);
    oThread.vQuitAndWait(&oReceiver);
    QVERIFY(oThread.isFinished());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!oReceiver.m_ls.contains("N"));
    QCOMPARE(oReceiver.m_ls.first(), QString("S128"));
}

// The GUI thread flips the run flags and the restart request while the
// thread polls an endless loop run; meant for the thread sanitizer, which
// must find nothing, and the loop must still end on request.
void QvxStatusThreadTest::flagsChangedWhilePolling()
{
    static const uint32_t adwCycle[] = {2, 4, 8, 16, 128};
    std::atomic<int> nRead{0};
    std::atomic<bool> bJobsReady{true};
    auto poRun = std::make_unique<ScriptedRun>();
    ScriptedRun* poFlags = poRun.get();
    poFlags->bLoop = true;
    poFlags->bInput = true;

    std::mutex oEngineLock;
    QVX_StatusThread oThread(nullptr);
    oThread.vSetEngineLock(&oEngineLock);
    oThread.vSetEngineHandle(reinterpret_cast<QVXE_HANDLE>(0x1));
    oThread.vSetPassInterval(std::chrono::milliseconds(0));
    oThread.vSetRunSource(std::move(poRun));
    oThread.vSetStatusReader([&](QVXE_HANDLE, ST_QVXE_STATUS* pst) {
        const int n = nRead++;
        pst->dwStatus = adwCycle[n % 5];
        pst->dwBytesL = static_cast<uint32_t>(n);
        pst->adwFill1[0] = pst->dwFill1 = static_cast<uint32_t>(n % 7);
        return 0u;
    });
    oThread.vSetJobHooks([&] { return bJobsReady.load(); }, [](bool) {});
    Receiver oReceiver(&oThread, &oEngineLock);

    oThread.vStartPolling();
    for (int i = 0; i < 400; ++i) {
        poFlags->bFifo = (i % 3) == 0;
        poFlags->bOutput = (i % 5) == 0;
        poFlags->bAutoStart = (i % 7) == 0;
        bJobsReady = (i % 2) == 0;
        oThread.slRestartLoop((i % 4) == 0);
        oThread.vResetLoopCounter();
        if (!oThread.bIsPolling())
            oThread.vStartPolling();
        QCoreApplication::processEvents();
    }
    bJobsReady = true;
    const int nReadBefore = nRead;
    QTRY_VERIFY_WITH_TIMEOUT(nRead > nReadBefore + 10 || oThread.bIsWaitingForPolling(), 20000);
    oThread.vSetEngineHandle(nullptr);
    oThread.vQuitAndWait(&oReceiver);
    QVERIFY(oThread.isFinished());
    QVERIFY(!oReceiver.m_ls.isEmpty());
    QCOMPARE(oReceiver.m_nBadArrays, 0);
}

QTEST_GUILESS_MAIN(QvxStatusThreadTest)
#include "qvxstatusthread_test.moc"
