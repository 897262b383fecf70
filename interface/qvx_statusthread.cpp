// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_statusthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "interface/qvx_jobhost.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// How often vQuitAndWait looks for an emission to drop while it waits.
constexpr int kQuitPollMs = 10;
// The poll of a loop cycle and of the wait for its calculations, in ms. A
// short cycle of a fast card would otherwise spend two or three pass
// intervals in these sleeps alone; the reports keep the pass interval.
constexpr int64_t kLoopPollMs = 1;

// The settings' run flags are atomic members written by the acquisition
// control. They are read wherever the settings model carries them; a model
// without one reads as "not set" (no loop, no side active, no run limit).
#define QVX_READ_RUN_FLAG(Name, Member)                                                    \
    template <typename S> auto Name(const S& o, int)->decltype(bool(o.Member)) { return o.Member; } \
    template <typename S> bool Name(const S&, long) { return false; }
QVX_READ_RUN_FLAG(bReadLoopMode, m_bLoopMode)
QVX_READ_RUN_FLAG(bReadFifoMode, m_bFifoMode)
QVX_READ_RUN_FLAG(bReadInputActive, m_bInputActive)
QVX_READ_RUN_FLAG(bReadOutputActive, m_bOutputActive)
QVX_READ_RUN_FLAG(bReadBarChartMode, m_bBarChartMode)
#undef QVX_READ_RUN_FLAG

template <typename S> auto llReadRunCount(const S& o, int) -> decltype(int64_t(o.m_llRunCount))
{
    return o.m_llRunCount;
}
template <typename S> int64_t llReadRunCount(const S&, long) { return 0; }
template <typename S> auto vWriteRunCount(S& o, int64_t ll, int) -> decltype(void(o.m_llRunCount = ll))
{
    o.m_llRunCount = ll;
}
template <typename S> void vWriteRunCount(S&, int64_t, long) {}

// The program's run source: the settings' run flags and user settings.
class SettingsRunSource : public QVX_StatusThread::RunSource
{
public:
    explicit SettingsRunSource(QVX_Settings* poSettings) : m_poSettings(poSettings) {}

    bool bLoopMode() const override { return m_poSettings != nullptr && bReadLoopMode(*m_poSettings, 0); }
    bool bFifoMode() const override { return m_poSettings != nullptr && bReadFifoMode(*m_poSettings, 0); }
    bool bInputActive() const override { return m_poSettings != nullptr && bReadInputActive(*m_poSettings, 0); }
    bool bOutputActive() const override { return m_poSettings != nullptr && bReadOutputActive(*m_poSettings, 0); }
    bool bBarChartMode() const override { return m_poSettings != nullptr && bReadBarChartMode(*m_poSettings, 0); }
    bool bAutoStartBarChartAfterAcq() const override
    {
        return m_poSettings != nullptr && m_poSettings->m_bAutoStartBarChartModeAfterAcquisition;
    }
    uint32_t dwStreamModeStatusUpdateMs() const override
    {
        return m_poSettings != nullptr ? m_poSettings->m_dwStreamModeStatusUpdate : 1000;
    }
    int64_t llGetRunCount() const override { return m_poSettings != nullptr ? llReadRunCount(*m_poSettings, 0) : 0; }
    void vSetRunCount(int64_t llRunCount) override
    {
        if (m_poSettings != nullptr)
            vWriteRunCount(*m_poSettings, llRunCount, 0);
    }

private:
    QVX_Settings* m_poSettings;
};

uint32_t dwReadEngineStatus(QVXE_HANDLE hEngine, ST_QVXE_STATUS* pstStatus)
{
    return QVXHW_GetInfo(hEngine, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, pstStatus,
                         sizeof(ST_QVXE_STATUS));
}

} // namespace

// What one polling phase remembers between its passes.
struct QVX_StatusThread::PhaseState
{
    int64_t llRunLimit = 0;
    int64_t llLastBytes = 0;
    uint32_t dwLastFill = 0;
    bool bLimitReached = false;
    // When an unchanged wait for the trigger was last reported.
    std::chrono::steady_clock::time_point tpWaitReported{};
};

QVX_StatusThread::QVX_StatusThread(QVX_Settings* poSettings)
    : QThread(nullptr), m_poSettings(poSettings), m_poJobControl(QVX_JobHost::poGetInstance())
{
    qRegisterMetaType<const uint32_t*>();
    // A blocking emission hands its arguments to the receiving thread by
    // pointers into this thread's stack, and Qt's semaphore, which orders
    // the receiver's reads before this thread goes on, is invisible to the
    // thread sanitizer. These first, direct connections run inside the
    // emission once its arguments are in place, before Qt posts the call;
    // the receiver takes the order over in its event() and gives it back
    // there after the slot (see sigStatusChanged), this thread takes it
    // back when the emission returns (vBlockingEmitted).
    connect(this, &QVX_StatusThread::sigStatusChanged, this, [this] { QVX_HAPPENS_BEFORE(this); },
            Qt::DirectConnection);
    connect(this, &QVX_StatusThread::sigReadyForNextRun, this, [this] { QVX_HAPPENS_BEFORE(this); },
            Qt::DirectConnection);
    connect(this, &QVX_StatusThread::sigStartBarChartMode, this, [this] { QVX_HAPPENS_BEFORE(this); },
            Qt::DirectConnection);
    vSetStatusReader(nullptr);
    vSetRunSource(nullptr);
    vSetJobHooks(nullptr, nullptr);
}

QVX_StatusThread::~QVX_StatusThread()
{
    if (isRunning())
        vQuitAndWait(nullptr);
}

void QVX_StatusThread::vSetStatusReader(StatusReader fnReader)
{
    m_fnReadStatus = fnReader ? std::move(fnReader) : StatusReader(dwReadEngineStatus);
}

void QVX_StatusThread::vSetRunSource(std::unique_ptr<RunSource> poSource)
{
    m_poRunSource = poSource ? std::move(poSource)
                             : std::make_unique<SettingsRunSource>(m_poSettings);
}

void QVX_StatusThread::vSetJobHooks(AllJobsReadyFn fnAllReady, SetAllJobsReadyFn fnSetAllReady)
{
    QVX_JobHost* poJobs = m_poJobControl;
    m_fnAllJobsReady =
        fnAllReady ? std::move(fnAllReady) : AllJobsReadyFn([poJobs] { return poJobs->bAllJobsReady(); });
    m_fnSetAllJobsReady = fnSetAllReady ? std::move(fnSetAllReady) : SetAllJobsReadyFn([poJobs](bool bReady) {
        poJobs->vSetAllRegisteredJobsReady(bReady);
    });
}

void QVX_StatusThread::vStartPolling()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_bPoll = true;
    if (!isRunning())
        start();
    else
        m_oWake.notify_all();
}

void QVX_StatusThread::vQuit()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_bPoll = false;
    m_bQuit = true;
    m_oWake.notify_all();
}

void QVX_StatusThread::vQuitAndWait(QObject* poReceiver)
{
    vQuit();
    while (!wait(QDeadlineTimer(kQuitPollMs))) {
        if (poReceiver != nullptr)
            QCoreApplication::removePostedEvents(poReceiver, QEvent::MetaCall);
    }
    // run() ends under the mutex; taking it here orders everything the
    // thread did before whatever the caller does next (deletion included).
    std::lock_guard<std::mutex> oLock(m_oMutex);
}

void QVX_StatusThread::vSetEngineHandle(QVXE_HANDLE hEngine)
{
    if (m_poEngineLock != nullptr) {
        std::lock_guard<std::mutex> oLock(*m_poEngineLock);
        m_hEngine = hEngine;
    } else {
        m_hEngine = hEngine;
    }
}

void QVX_StatusThread::run()
{
    for (;;) {
        if (m_bQuit)
            break;
        const bool bPollAtStart = m_bPoll;
        // A run begun while this phase polls ends the phase: the next one
        // reads the new run's limit and reports its status from scratch.
        m_qwPhaseRun = m_qwRun;
        m_lLastStatus = -1;
        m_llLoopCounter = 0;
        PhaseState oPhase;
        oPhase.llRunLimit = m_poRunSource->llGetRunCount();
        if (bPollAtStart) {
            do {
                vPass(oPhase);
                if (m_poRunSource->bFifoMode())
                    vSleep(m_poRunSource->dwStreamModeStatusUpdateMs());
            } while (m_bPoll && m_qwRun == m_qwPhaseRun);
            if (m_bQuit)
                break;
        }
        std::unique_lock<std::mutex> oLock(m_oMutex);
        m_bWaiting = true;
        m_oWake.wait(oLock, [this] { return m_bPoll || m_bQuit; });
        m_bWaiting = false;
    }
    std::lock_guard<std::mutex> oLock(m_oMutex);
}

void QVX_StatusThread::vReadStatus()
{
    // The record is read into a second one and taken only on success, so
    // that a failing read (no engine, engine not locked) looks like no
    // change.
    std::memset(&m_stRead, 0, sizeof(m_stRead));
    std::unique_lock<std::mutex> oLock;
    if (m_poEngineLock != nullptr)
        oLock = std::unique_lock<std::mutex>(*m_poEngineLock);
    // The run number is taken inside the lock the start command is given
    // in, so that it names the run the record describes.
    const quint64 qwRun = m_qwRun;
    if (m_fnReadStatus(m_hEngine, &m_stRead) == 0) {
        m_stStatus = m_stRead;
        m_qwReadRun = qwRun;
    }
}

void QVX_StatusThread::vEndPolling(quint64 qwRun)
{
    // Under the mutex that vStartPolling takes: a run begun after the check
    // sets the flag again after this clears it.
    std::lock_guard<std::mutex> oLock(m_oMutex);
    if (m_qwRun == qwRun)
        m_bPoll = false;
}

void QVX_StatusThread::vPass(PhaseState& oPhase)
{
    vReadStatus();
    const int32_t lStatus = static_cast<int32_t>(m_stStatus.dwStatus);
    const int64_t llBytes =
        static_cast<int64_t>((static_cast<uint64_t>(m_stStatus.dwBytesH) << 32) | m_stStatus.dwBytesL);
    const uint32_t dwHWFill = m_stStatus.dwFill1;
    const int64_t llReportMs = m_llPassIntervalMs;
    const int64_t llInterval = m_poRunSource->bLoopMode() ? std::min(llReportMs, kLoopPollMs) : llReportMs;

    if (lStatus == m_lLastStatus && llBytes == oPhase.llLastBytes) {
        if (lStatus == static_cast<int32_t>(QVXE_STATUS_WAITTRIGGER)) {
            // Waiting for a trigger is reported once per pass interval, so
            // that the GUI can show how long it has been waiting.
            const auto tpNow = std::chrono::steady_clock::now();
            if (tpNow - oPhase.tpWaitReported >= std::chrono::milliseconds(llReportMs)) {
                vReport(lStatus);
                oPhase.tpWaitReported = tpNow;
            }
            oPhase.dwLastFill = dwHWFill;
            oPhase.llLastBytes = llBytes;
            vSleep(llInterval);
            return;
        }
        if (lStatus == static_cast<int32_t>(QVXE_STATUS_FINISHED)) {
            oPhase.dwLastFill = dwHWFill;
            vFinished(oPhase, llBytes);
            return;
        }
        if (!(m_poRunSource->bOutputActive() && dwHWFill != oPhase.dwLastFill)) {
            vSleep(llInterval);
            return;
        }
    }

    m_lLastStatus = lStatus;
    oPhase.dwLastFill = dwHWFill;
    switch (lStatus) {
    case static_cast<int32_t>(QVXE_STATUS_DISKFULL):
        vReport(lStatus);
        Q_EMIT sigHardwareReady(m_qwReadRun);
        oPhase.llLastBytes = llBytes;
        return;
    case static_cast<int32_t>(QVXE_STATUS_ABORTED):
        if (m_poRunSource->bLoopMode()) {
            // A loop cycle ended by an abort: the next run starts at once,
            // without waiting for the jobs of this one.
            vReport(lStatus);
            if (m_poRunSource->bInputActive())
                m_fnSetAllJobsReady(false);
            if (!m_bQuit && !m_bRestartLoop) {
                m_bNextRunAfterJobs = false;
                Q_EMIT sigReadyForNextRun();
                vBlockingEmitted();
            }
            m_lLastStatus = -1;
            oPhase.llLastBytes = 0;
            return;
        }
        [[fallthrough]];
    case static_cast<int32_t>(QVXE_STATUS_ENGINEERROR):
        vEndPolling(m_qwReadRun);
        vReport(lStatus);
        Q_EMIT sigHardwareReady(m_qwReadRun);
        oPhase.llLastBytes = llBytes;
        return;
    case static_cast<int32_t>(QVXE_STATUS_OVERRUN):
    case static_cast<int32_t>(QVXE_STATUS_OVERRUNNODATA):
        if (m_poRunSource->bInputActive()) {
            vReport(lStatus);
            vSleep(llInterval);
        } else if (m_poRunSource->bOutputActive()) {
            vEndPolling(m_qwReadRun);
            vReport(lStatus);
            Q_EMIT sigHardwareReady(m_qwReadRun);
        }
        oPhase.llLastBytes = llBytes;
        return;
    case static_cast<int32_t>(QVXE_STATUS_FINISHED):
        vFinished(oPhase, llBytes);
        return;
    default:
        vReport(lStatus);
        if (lStatus == static_cast<int32_t>(QVXE_STATUS_WAITTRIGGER))
            oPhase.tpWaitReported = std::chrono::steady_clock::now();
        vSleep(llInterval);
        oPhase.llLastBytes = llBytes;
        return;
    }
}

void QVX_StatusThread::vFinished(PhaseState& oPhase, int64_t llBytes)
{
    if (oPhase.llRunLimit > 0) {
        ++m_llLoopCounter;
        if (m_llLoopCounter >= m_poRunSource->llGetRunCount()) {
            oPhase.bLimitReached = true;
            m_poRunSource->vSetRunCount(0);
            vEndOfRun(oPhase, llBytes);
            return;
        }
    }
    if (!m_poRunSource->bLoopMode() || oPhase.bLimitReached) {
        vEndOfRun(oPhase, llBytes);
        return;
    }

    // End of a loop cycle: the next run may start once this one's
    // calculations are done.
    vReport(static_cast<int32_t>(QVXE_STATUS_FINISHED));
    for (;;) {
        const bool bAborted = bWaitForJobs();
        if (bAborted || !m_bPoll) {
            vEndPolling(m_qwReadRun);
            vReport(m_lLastStatus);
            Q_EMIT sigHardwareReady(m_qwReadRun);
            oPhase.llLastBytes = llBytes;
            m_bAbortWait = false;
            return;
        }
        if (!m_poRunSource->bLoopMode()) {
            // Stopped while this cycle's calculations ran: its end was
            // reported, no further cycle starts.
            vEndPolling(m_qwReadRun);
            Q_EMIT sigHardwareReady(m_qwReadRun);
            oPhase.llLastBytes = llBytes;
            return;
        }
        if (m_bRestartLoop || m_bQuit)
            break;
        // The receiver takes the run only when nothing reads this cycle's
        // data any more; a refusal means another wait.
        m_bNextRunAfterJobs = true;
        m_bNextRunRefused = false;
        Q_EMIT sigReadyForNextRun();
        vBlockingEmitted();
        if (!m_bNextRunRefused)
            break;
    }
    m_bRestartLoop = false;
    m_lLastStatus = -1;
    oPhase.llLastBytes = 0;
    oPhase.bLimitReached = false;
}

void QVX_StatusThread::vEndOfRun(PhaseState& oPhase, int64_t llBytes)
{
    if (m_poRunSource->bBarChartMode()) {
        vEndPolling(m_qwReadRun);
        Q_EMIT sigHardwareReady(m_qwReadRun);
        oPhase.llLastBytes = llBytes;
        return;
    }
    if (!m_poRunSource->bAutoStartBarChartAfterAcq()) {
        vEndPolling(m_qwReadRun);
        vReport(static_cast<int32_t>(QVXE_STATUS_FINISHED));
        Q_EMIT sigHardwareReady(m_qwReadRun);
        oPhase.llLastBytes = llBytes;
        return;
    }
    vReport(static_cast<int32_t>(QVXE_STATUS_FINISHED));
    if (bWaitForJobs()) {
        oPhase.llLastBytes = llBytes;
        return;
    }
    if (m_bPoll) {
        Q_EMIT sigHardwareReady(m_qwReadRun);
        if (!m_bQuit) {
            Q_EMIT sigStartBarChartMode();
            vBlockingEmitted();
        }
        m_lLastStatus = -1;
        oPhase.llLastBytes = 0;
        m_bRestartLoop = false;
    }
}

bool QVX_StatusThread::bTakeNextRun()
{
    // The thread waits in the emission: the flags are its own until it
    // returns.
    if (!m_poRunSource->bLoopMode() || (m_bNextRunAfterJobs && !m_fnAllJobsReady())) {
        m_bNextRunRefused = true;
        return false;
    }
    if (m_bNextRunAfterJobs && m_poRunSource->bInputActive())
        m_fnSetAllJobsReady(false);
    return true;
}

bool QVX_StatusThread::bWaitForJobs()
{
    // A quit ends the wait too: the owner waits for run() to return and the
    // jobs may never get ready.
    const int64_t llSlice = std::min<int64_t>(m_llPassIntervalMs, kLoopPollMs);
    while (!m_fnAllJobsReady() && !m_bRestartLoop && !m_bAbortWait && !m_bQuit)
        vSleepForJobs(llSlice);
    return m_bAbortWait;
}

void QVX_StatusThread::vReport(int32_t lStatus)
{
    // Once told to quit no blocking emission is made: the owner may be
    // waiting for this thread and could not run the slot.
    if (m_bQuit)
        return;
    Q_EMIT sigStatusChanged(
        lStatus,
        static_cast<qint64>((static_cast<uint64_t>(m_stStatus.dwBytesH) << 32) | m_stStatus.dwBytesL),
        m_stStatus.dwFill1, m_stStatus.dwFill2, m_stStatus.adwFill1, m_stStatus.adwFill2);
    vBlockingEmitted();
}

void QVX_StatusThread::vBlockingEmitted()
{
    QVX_HAPPENS_AFTER(this);
}

void QVX_StatusThread::vDeliverBegin() const
{
    QVX_HAPPENS_AFTER(this);
}

void QVX_StatusThread::vDeliverEnd() const
{
    QVX_HAPPENS_BEFORE(this);
}

void QVX_StatusThread::vSleep(int64_t llMs)
{
    if (llMs <= 0)
        return;
    // A new run's polling (vStartPolling wakes) ends the sleep: its first
    // status is not held back by the last run's report interval.
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oWake.wait_for(oLock, std::chrono::milliseconds(llMs),
                     [this] { return m_bQuit.load() || m_qwRun != m_qwPhaseRun; });
}

void QVX_StatusThread::vSleepForJobs(int64_t llMs)
{
    if (llMs <= 0)
        return;
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oWake.wait_for(oLock, std::chrono::milliseconds(llMs), [this] { return m_bQuit.load() || m_bJobsKick; });
    m_bJobsKick = false;
}

void QVX_StatusThread::vJobsMayBeReady()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_bJobsKick = true;
    m_oWake.notify_all();
}
