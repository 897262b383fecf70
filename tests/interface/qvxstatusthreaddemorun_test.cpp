// SPDX-License-Identifier: GPL-3.0-or-later
// The status thread following a real run of the simulated demo digitizer:
// a single recording into an in-memory file, started by
// software trigger; the reports end with "finished" and the hardware is
// reported ready exactly once.
#include <QEvent>
#include <QDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "interface/qvx_statusthread.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvxe_krvm_regs.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// An acquisition run, nothing else.
struct InputRun : QVX_StatusThread::RunSource
{
    // With the input side alone active, a finished status is followed by a ready signal and
    // polling stops, the state the test waits for. With loop mode on, the end of a cycle would ask
    // for another run instead.
    bool bLoopMode() const override { return false; }
    bool bFifoMode() const override { return false; }
    bool bInputActive() const override { return true; }
    bool bOutputActive() const override { return false; }
    bool bBarChartMode() const override { return false; }
    bool bAutoStartBarChartAfterAcq() const override { return false; }
    uint32_t dwStreamModeStatusUpdateMs() const override { return 1000; }
    int64_t llGetRunCount() const override { return 0; }
    void vSetRunCount(int64_t) override {}
};

// Keeps reports as text in arrival order. Both connections run in the receiver's thread, so the
// members need no lock.
class Receiver : public QObject
{
    Q_OBJECT

public:
    explicit Receiver(QVX_StatusThread* poThread) : m_poThread(poThread)
    {
        // Blocking: the polling thread stands still until the slot returns, so the test thread
        // must keep processing events or no report gets through.
        connect(poThread, &QVX_StatusThread::sigStatusChanged, this, &Receiver::slStatus,
                Qt::BlockingQueuedConnection);
        // With this as context, the lambda is queued to the receiver's thread, not run on the
        // emitting one. The emitter does not wait for it.
        connect(poThread, &QVX_StatusThread::sigHardwareReady, this, [this] { m_ls << "H"; });
    }
    QStringList m_ls;
    // -1 tells "no report yet" from a report of 0 bytes.
    qint64 m_llLastBytes = -1;

public Q_SLOTS:
    void slStatus(int lStatus, qint64 llBytes, uint32_t, uint32_t, const uint32_t*, const uint32_t*)
    {
        m_ls << QString("S%1").arg(lStatus);
        m_llLastBytes = llBytes;
    }

protected:
    // The thread's receiver side, as the engine control object has it.
    bool event(QEvent* poEvent) override
    {
        if (poEvent->type() != QEvent::MetaCall)
            return QObject::event(poEvent);
        // The slot runs inside QObject::event, so the two calls bracket the delivery. Keep them
        // paired on every path.
        m_poThread->vDeliverBegin();
        const bool bHandled = QObject::event(poEvent);
        m_poThread->vDeliverEnd();
        return bHandled;
    }

private:
    QVX_StatusThread* m_poThread;
};

}  // namespace

class QvxStatusThreadDemoRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void singleRunEndsWithFinishedAndOneReady();

private:
    // Starting point for a change: the test alters a few fields and sends the others back as read.
    // T must be the structure belonging to dwId; the compiler cannot check this.
    template <typename T> T oCurrent(uint32_t dwId)
    {
        T o{};
        QVXHW_GetCurrentSetup(m_h, 0, dwId, 0, &o, sizeof(o));
        return o;
    }
    template <typename T> uint32_t dwSetup(uint32_t dwId, T o) { return QVXHW_Setup(m_h, 0, dwId, 0, &o, sizeof(o)); }

    QString m_sDir;
    QVXE_HANDLE m_h = nullptr;
};

void QvxStatusThreadDemoRunTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxstatusthreaddemorun";
    // Leftovers of an earlier run would otherwise stay beside the new configuration.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly));
    oConf.write("[Demo Card # 01]\nType = 476224\nMemory = 16\n");  // 4 x 16-bit digitizer
    oConf.close();
    // Set before the engine starts, so that the configuration just written lies under the home
    // directory by then.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    m_h = QVXEng_Start(nullptr, 4, 0);
    QVERIFY(m_h);
    uint32_t dwCount = 0;
    QCOMPARE(QVXHW_InitHardware(m_h, &dwCount, nullptr), 0u);
    QVERIFY(dwCount > 0);
    // Bit 0 of the first word selects the first device; the remaining words are zero.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1u};
    QCOMPARE(QVXHW_dwLockHardware(m_h, adwMask), 0u);
}

void QvxStatusThreadDemoRunTest::cleanupTestCase()
{
    QVXEng_Stop(m_h);
    qunsetenv("QVX_KRVM_SIM_PACING");
}

void QvxStatusThreadDemoRunTest::singleRunEndsWithFinishedAndOneReady()
{
    // At 10 MS/s the smallest run whose buffer holds the card's notify block.
    constexpr uint64_t kSamples = 65536;
    ST_QVXE_MODESET oMode = oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET);
    oMode.dwMode = KRV_REC_STD_SINGLE;
    QCOMPARE(dwSetup(QVXE_SID_MODESET, oMode), 0u);
    ST_QVXE_CHMASKSET oMask{};
    // Bits 0 to 3: all four inputs.
    oMask.adwAIMask[0] = 0xF;
    QCOMPARE(dwSetup(QVXE_SID_CHMASKSET, oMask), 0u);
    ST_QVXE_CLKSET oClock = oCurrent<ST_QVXE_CLKSET>(QVXE_SID_CLKSET);
    oClock.qwSampleRate = 10000000;
    QCOMPARE(dwSetup(QVXE_SID_CLKSET, oClock), 0u);
    ST_QVXE_MEMINFO oMemInfo{};
    QCOMPARE(QVXHW_GetInfo(m_h, 0, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
    ST_QVXE_MEMSET oMem = oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET);
    // Counts are split into high and low 32-bit halves; 65536 fits the low one. Segment and memory
    // are equal, so the recording is one segment, with 32768 samples after the trigger.
    oMem.dwMemH = 0;
    oMem.dwMemL = kSamples;
    oMem.dwPostH = 0;
    oMem.dwPostL = kSamples / 2;
    oMem.dwSegmentH = 0;
    oMem.dwSegmentL = kSamples;
    oMem.dwLoopH = 0;
    oMem.dwLoopL = 0;
    oMem.dwPretrigger = oMemInfo.dwMinSegPre;
    QCOMPARE(dwSetup(QVXE_SID_MEMSET, oMem), 0u);
    ST_QVXE_TRIGSET oTrig = oCurrent<ST_QVXE_TRIGSET>(QVXE_SID_TRIGSET);
    // Software is the sole trigger source, so the run needs no external signal.
    oTrig.dwTrigOR = KRV_TMASK_SOFTWARE;
    oTrig.dwTrigAND = 0;
    QCOMPARE(dwSetup(QVXE_SID_TRIGSET, oTrig), 0u);

    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    // 4 MiB. Even counted per channel, 65536 samples x 4 channels x 2 bytes are 524288 bytes, an
    // eighth of it.
    oParam.qwReserveBytes = 4u << 20;
    QVXE_FILE_HANDLE hFile = nullptr;
    QCOMPARE(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile), 0u);
    QCOMPARE(QVXFile_dwSetHwFile(m_h, hFile, 1), 0u);

    // Declared before the thread, which keeps its address, and so destroyed after it.
    std::mutex oEngineLock;
    QVX_StatusThread oThread(nullptr);
    oThread.vSetEngineLock(&oEngineLock);
    oThread.vSetEngineHandle(m_h);
    oThread.vSetRunSource(std::make_unique<InputRun>());
    Receiver oReceiver(&oThread);

    uint32_t dwStart = 0;
    {
        // The thread reads the engine under the same lock, so the start command cannot overlap a
        // status read.
        std::lock_guard<std::mutex> oLock(oEngineLock);
        ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
        dwStart = QVXHW_Setup(m_h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd));
    }
    char acText[512] = {};
    QVXEng_GetErrorText(m_h, dwStart, acText, sizeof(acText));
    QVERIFY2(dwStart == 0, acText);
    // Only after the start has succeeded, so that the first status read belongs to this run.
    oThread.vStartPolling();

    // The thread stops polling by itself at the end of the run.
    QTRY_VERIFY_WITH_TIMEOUT(oThread.bIsWaitingForPolling(), 30000);
    // The ready signal is queued, so the thread can already be asleep while "H" is still
    // undelivered.
    QCoreApplication::sendPostedEvents();
    // Also keeps the start index of mid() below from going negative.
    QVERIFY2(oReceiver.m_ls.size() >= 2, qPrintable(oReceiver.m_ls.join(' ')));
    // Which earlier statuses are seen depends on timing: 65536 samples at 10 MS/s last about 6.6
    // ms. Only the last two entries are certain.
    QCOMPARE(oReceiver.m_ls.mid(oReceiver.m_ls.size() - 2).join(' '), QString("S128 H"));
    QCOMPARE(oReceiver.m_ls.count("H"), 1);
    QVERIFY(oReceiver.m_llLastBytes > 0);

    // The thread is ended before the file is closed, so no polling goes on while the file goes
    // away.
    oThread.vSetEngineHandle(nullptr);
    oThread.vQuitAndWait(&oReceiver);
    QCOMPARE(QVXFile_dwCloseFile(m_h, hFile), 0u);
}

QTEST_GUILESS_MAIN(QvxStatusThreadDemoRunTest)
#include "qvxstatusthreaddemorun_test.moc"
