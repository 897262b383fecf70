// SPDX-License-Identifier: GPL-3.0-or-later
// The live Loop of the real Quvex6 on the demo digitizer, measured from the
// inside: the program starts through its own start-up (runQuvex6) with
// "-sn100000"; once the main window is up, a probe does what the user does
// ("Trigger Enable", then "Loop") and, after a warm-up, counts finished
// acquisitions (QVX_Control::sigDataReady) for a while. It reports
// acquisitions per second, the main thread's CPU per acquisition, the
// process's CPU in cores, window repaints per acquisition and per second,
// the threads made during the measurement and the growth of the resident
// memory.
//
//   loop_bench [--seconds S] [--cycles N] [--warmup N] [--engine 1]
//
// --cycles measures over N acquisitions instead of S seconds. --engine 1
// runs the bare engine loop of the same card and size instead: the flat
// calls alone, on one thread, as fast as the card allows (open a memory
// file, take it as the card's file, start with the trigger enabled, poll the
// status every 0.1 ms until the run has finished, read each channel's first
// block, close) -- the simulated card's own limit. Run it with a HOME of its
// own (bench/loop_bench.sh does both and gives the ratios). Not run by CTest.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "widgets/toolbars/qvx_action.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_repaintpacer.h"
#include "qvx_runquvex6.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

namespace {

int s_lSeconds = 10;
long s_lCycles = 0;
long s_lWarmup = 100;
bool s_bEngine = false;

double dThreadCpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double dProcessCpu()
{
    rusage o;
    getrusage(RUSAGE_SELF, &o);
    return double(o.ru_utime.tv_sec + o.ru_stime.tv_sec) + 1e-6 * double(o.ru_utime.tv_usec + o.ru_stime.tv_usec);
}

double dWall()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

long lResidentKiB()
{
    long lPages = 0, lResident = 0;
    if (FILE *pFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pFile);
    }
    return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::map<long, std::string> s_oThreadNames;

std::set<long> oThreadIds()
{
    std::set<long> o;
    const QStringList ls = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &s : ls) {
        const long l = s.toLong();
        o.insert(l);
        if (!s_oThreadNames.count(l)) {
            char szName[64] = {};
            if (FILE *pFile = std::fopen(("/proc/self/task/" + s.toStdString() + "/comm").c_str(), "r")) {
                if (!std::fgets(szName, sizeof(szName), pFile))
                    szName[0] = 0;
                std::fclose(pFile);
            }
            szName[std::strcspn(szName, "\n")] = 0;
            s_oThreadNames[l] = szName;
        }
    }
    return o;
}

struct Sample {
    double dWall, dMain, dProcess;
    long lResident, lRepaints, lAcquisitions;
};

class Probe : public QObject
{
public:
    Probe()
    {
        m_oPoll.setInterval(50);
        connect(&m_oPoll, &QTimer::timeout, this, [this] { vPoll(); });
        m_oPoll.start();
    }

private:
    void vPoll()
    {
        // The window can be up before its Loop command is enabled: the
        // poll goes on until both are there.
        if (!m_poWindow) {
            for (QWidget *po : QApplication::topLevelWidgets())
                if (auto *poMain = qobject_cast<QVX_MainWindow *>(po); poMain && poMain->isVisible())
                    m_poWindow = poMain;
        }
        if (m_poWindow) {
            if (!m_poWindow->poActLoop || !m_poWindow->poActLoop->isEnabled())
                return;
            m_oPoll.stop();
            connect(m_poWindow->poGetControl(), &QVX_Control::sigDataReady, this, [this] { vAcquired(); });
            m_poWindow->poActToggleTriggerEnable->setChecked(true);
            m_poWindow->poActLoop->trigger();
            m_oTimeout.setSingleShot(true);
            connect(&m_oTimeout, &QTimer::timeout, this, [this] { vReport("no end: time-out"); });
            m_oTimeout.start(1000 * (60 + s_lSeconds + s_lCycles / 5));
        }
    }

    Sample oSample() const
    {
        return Sample{dWall(), dThreadCpu(), dProcessCpu(), lResidentKiB(), m_poWindow->poGetRepaintPacer()->lGetRepaints(), m_lAcquisitions};
    }

    void vAcquired()
    {
        ++m_lAcquisitions;
        if (m_lAcquisitions == s_lWarmup) {
            m_oStart = oSample();
            m_oThreadsAtStart = oThreadIds();
            m_oThreadsSeen = m_oThreadsAtStart;
            return;
        }
        if (m_lAcquisitions < s_lWarmup)
            return;
        for (long l : oThreadIds())
            m_oThreadsSeen.insert(l);
        const bool bDone = s_lCycles ? m_lAcquisitions - s_lWarmup >= s_lCycles
                                     : dWall() - m_oStart.dWall >= s_lSeconds;
        if (bDone)
            vReport(nullptr);
    }

    void vReport(const char *pszFailure)
    {
        if (pszFailure || m_lAcquisitions <= s_lWarmup) {
            std::printf("loop_bench: %s after %ld acquisitions\n", pszFailure ? pszFailure : "no data",
                        m_lAcquisitions);
            std::fflush(stdout);
            _exit(1);
        }
        const Sample o = oSample();
        const double dSec = o.dWall - m_oStart.dWall;
        const double dAcq = double(o.lAcquisitions - m_oStart.lAcquisitions);
        const long lNow = static_cast<long>(oThreadIds().size());
        std::printf("acquisitions          %.0f in %.2f s\n", dAcq, dSec);
        std::printf("acq_per_s             %.1f\n", dAcq / dSec);
        std::printf("main_cpu_ms_per_acq   %.3f\n", 1000.0 * (o.dMain - m_oStart.dMain) / dAcq);
        std::printf("process_cpu_cores     %.3f\n", (o.dProcess - m_oStart.dProcess) / dSec);
        std::printf("repaints_per_acq      %.3f\n", double(o.lRepaints - m_oStart.lRepaints) / dAcq);
        std::printf("repaints_per_s        %.1f\n", double(o.lRepaints - m_oStart.lRepaints) / dSec);
        std::printf("threads_at_start      %zu\n", m_oThreadsAtStart.size());
        std::printf("threads_at_end        %ld\n", lNow);
        std::printf("threads_made          %zu\n", m_oThreadsSeen.size() - m_oThreadsAtStart.size());
        std::map<std::string, long> oMade;
        for (long l : m_oThreadsSeen)
            if (!m_oThreadsAtStart.count(l))
                ++oMade[s_oThreadNames[l]];
        for (const auto &ro : oMade)
            std::printf("  made \"%s\"  %ld\n", ro.first.c_str(), ro.second);
        std::printf("rss_growth_kib        %ld\n", o.lResident - m_oStart.lResident);
        std::printf("rss_kib_per_minute    %.1f\n", 60.0 * double(o.lResident - m_oStart.lResident) / dSec);
        std::printf("rss_bytes_per_acq     %.1f\n", 1024.0 * double(o.lResident - m_oStart.lResident) / dAcq);
        std::fflush(stdout);
        // The figures are out; the program's own end is not what is measured.
        _exit(0);
    }

    QTimer m_oPoll, m_oTimeout;
    QVX_MainWindow *m_poWindow = nullptr;
    long m_lAcquisitions = 0;
    Sample m_oStart{};
    std::set<long> m_oThreadsAtStart, m_oThreadsSeen;
};

void vStartProbe()
{
    if (!s_bEngine)
        new Probe();
}

// The bare engine loop (see the head of the file); 0 or a failure.
int lEngineLoop()
{
    QVXE_HANDLE h = QVXEng_Start(nullptr, 0, 0);
    uint32_t dwCount = 0;
    if (!h || QVXHW_InitHardware(h, &dwCount, nullptr) != 0 || dwCount == 0)
        return std::printf("loop_bench: no engine or no demo card\n"), 1;
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1};
    if (QVXHW_dwLockHardware(h, adwMask) != 0)
        return std::printf("loop_bench: the demo digitizer cannot be locked\n"), 1;
    // Four channels of 16 KiS, half of them after the trigger.
    ST_QVXE_MEMSET oMem{};
    QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem));
    oMem.dwMemH = 0;
    oMem.dwMemL = 16384;
    oMem.dwPostH = 0;
    oMem.dwPostL = 8192;
    ST_QVXE_MODESET oMode{};
    QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode));
    oMode.dwMode = KRV_REC_STD_SINGLE;
    ST_QVXE_CHMASKSET oChannels{};
    oChannels.adwAIMask[0] = 0xF;
    if (QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode)) != 0 ||
        QVXHW_Setup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem)) != 0 ||
        QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &oChannels, sizeof(oChannels)) != 0)
        return std::printf("loop_bench: the demo digitizer refuses 4 x 16 KiS\n"), 1;
    double dStartWall = 0, dStartCpu = 0;
    long lDone = 0;
    const long lTotal = s_lWarmup + (s_lCycles ? s_lCycles : 1000000000L);
    while (lDone < lTotal) {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        // What the program reserves: the run's bytes.
        oParam.qwReserveBytes = 16384 * 4 * 2;
        QVXE_FILE_HANDLE hFile = nullptr;
        uint32_t dwErr = QVXFile_dwOpenFile(h, QVXE_FILETYPE_MEMORY, &oParam,
                                            QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hFile);
        const char* pszStep = "open";
        if (dwErr == 0) {
            pszStep = "card file";
            dwErr = QVXFile_dwSetHwFile(h, hFile, 1);
        }
        if (dwErr == 0) {
            pszStep = "start";
            // The engine clears each done command bit in the record.
            ST_QVXE_CMDSET oStart{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
            dwErr = QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &oStart, sizeof(oStart));
        }
        if (dwErr != 0)
        {
            char szText[256] = {};
            QVXEng_GetErrorText(h, dwErr, szText, sizeof(szText));
            return std::printf("loop_bench: the engine refused the %s of run %ld: 0x%X %s\n", pszStep, lDone, dwErr,
                               szText),
                   1;
        }
        ST_QVXE_STATUS oStatus{};
        for (int i = 0; i < 200000; ++i) {
            QVXHW_GetInfo(h, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus));
            if (oStatus.dwStatus != QVXE_STATUS_PRETRIGGER && oStatus.dwStatus != QVXE_STATUS_WAITTRIGGER &&
                oStatus.dwStatus != QVXE_STATUS_ACQUIRING && oStatus.dwStatus != QVXE_STATUS_TRANSFERRING &&
                oStatus.dwStatus != QVXE_STATUS_READY)
                break;
            usleep(100);
        }
        if (oStatus.dwStatus != QVXE_STATUS_FINISHED)
            return std::printf("loop_bench: run %ld ended with status %u\n", lDone, oStatus.dwStatus), 1;
        for (uint32_t c = 0; c < 4; ++c) {
            ST_QVXE_BLOCKREQUEST oReq{};
            oReq.dwType = QVXE_REQ_DATA;
            oReq.adwAMask[0] = 1u << c;
            ST_QVXE_BLOCKRESULT oRes{};
            if (QVXFile_dwReadBlock(h, hFile, &oReq, &oRes) == 0)
                QVXFile_dwFreeBlock(h, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
        }
        QVXFile_dwCloseFile(h, hFile);
        if (++lDone == s_lWarmup) {
            dStartWall = dWall();
            dStartCpu = dThreadCpu();
        }
        if (!s_lCycles && lDone > s_lWarmup && dWall() - dStartWall >= s_lSeconds)
            break;
    }
    const double dSec = dWall() - dStartWall;
    const double dAcq = double(lDone - s_lWarmup);
    std::printf("engine_acquisitions   %.0f in %.2f s\n", dAcq, dSec);
    std::printf("engine_acq_per_s      %.1f\n", dAcq / dSec);
    std::printf("engine_cpu_ms_per_acq %.3f\n", 1000.0 * (dThreadCpu() - dStartCpu) / dAcq);
    std::fflush(stdout);
    QVXEng_Stop(h);
    return 0;
}


}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vStartProbe)

int main(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            s_lSeconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--cycles"))
            s_lCycles = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--warmup"))
            s_lWarmup = std::max(1L, std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--engine"))
            s_bEngine = std::atoi(argv[i + 1]) != 0;
    }
    if (s_bEngine)
        return lEngineLoop();
    // What a user who has dismissed the start questions has stored.
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.setValue(QStringLiteral("ShowStartDlg"), 0);
    oStore.setValue(QStringLiteral("UserFileSave"), 0);
    oStore.setValue(QStringLiteral("ConfigFileSave"), 0);
    oStore.setValue(QStringLiteral("ProjectFileSave"), 0);
    oStore.sync();
    char szProgram[] = "Quvex6";
    char szCard[] = "-sn100000";
    char *apszArgs[] = {szProgram, szCard, nullptr};
    return runQuvex6(2, apszArgs);
}
