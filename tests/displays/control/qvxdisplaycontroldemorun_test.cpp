// SPDX-License-Identifier: GPL-3.0-or-later
// One real run: a display controller with a screen and an analog display
// thread over a Standard Single run the simulated demo digitizer recorded
// into a native file. Full area, one zoom and its undo: two passes, and
// the undo shows the kept points of the first.
#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "displays/analog/qvx_analogdisplaythread.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvxe_krvm_regs.h"
#include "tests/displays/qvxscratchdisplay.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Both the recording and the display side use this length: the card records it, the file channels
// announce it, and the last kept point must end at sample 65535.
constexpr int64_t kSamples = 65536;
constexpr uint64_t kRate = 10000000;

// Takes the same request and the same 2000 and 4000 as RunControl. The engine handle is set in the
// constructor, so the thread has it before a control is connected to it.
class RunThread : public QVX_AnalogDisplayThread
{
public:
    RunThread(QVX_DataRequestSettings* poRequest, QVXE_HANDLE hEngine)
        : QVX_AnalogDisplayThread(2000, 4000, nullptr, poRequest, 0, 0)
    {
        vSetEngine(hEngine);
        vSetInterpolation(false);
    }
};

// Passes nullptr to the base constructor for several arguments and then plugs in the thread and
// screen the test made, so the real control logic runs on objects the test keeps and can inspect.
class RunControl : public QVX_BaseDisplayControl
{
public:
    RunControl(QVX_BaseDisplayThread* poWorker, QVX_BaseDisplayScreen* poPlot, QVX_DataRequestSettings* poRequest)
        : QVX_BaseDisplayControl(0, 2000, 4000, nullptr, poRequest, nullptr, nullptr)
    {
        // Both pointers and the plot geometry must be in place before connectScreenAndThread()
        // runs. The geometry is copied once, so the screen needs its final size before this
        // constructor is called.
        poThread = poWorker;
        poScreen = poPlot;
        lScreenStartPosX = poPlot->lGetPlotLeft();
        lScreenStartPosY = poPlot->lGetPlotTop();
        lScreenWidth = poPlot->lGetPlotWidth();
        lScreenHeight = poPlot->lGetPlotHeight();
        connectScreenAndThread();
    }
    // Walks the request in index order and skips an index that yields no file channel, so the list
    // can be shorter than the channel count.
    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpo) override
    {
        for (uint32_t i = 0; i < poDataRequest->dwGetNumAIChannels(); ++i)
            if (QVX_FileChannel* po = poDataRequest->poGetFileAIChannel(static_cast<int>(i), true))
                pvpo->push_back(po);
    }
};

}  // namespace

class QvxDisplayControlDemoRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fullAreaZoomUndo();

private:
    // Reads the present settings of device 0 so that a caller can change a few fields and write
    // the rest back as they were. T is zeroed first and must be the exact structure belonging to
    // dwId, because its size goes along with the call.
    template <typename T> T oCurrent(uint32_t dwId)
    {
        T o{};
        QVXHW_GetCurrentSetup(m_h, 0, dwId, 0, &o, sizeof(o));
        return o;
    }
    // Takes the structure by value, so a temporary such as the result of oCurrent() can be passed
    // straight in and still has an address for the call.
    template <typename T> uint32_t dwSetup(uint32_t dwId, T o) { return QVXHW_Setup(m_h, 0, dwId, 0, &o, sizeof(o)); }

    QString m_sDir;
    QString m_sPath;
    QVXE_HANDLE m_h = nullptr;
    uint32_t m_dwChannels = 0;
};

void QvxDisplayControlDemoRunTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaycontroldemorun";
    // Clears what an earlier run left behind, so the configuration and the recording both come
    // from this run.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly));
    oConf.write("[Demo Card # 01]\nType = 476224\nMemory = 16\n");
    oConf.close();
    // The configuration file is written and both variables are set before QVXEng_Start(), so the
    // engine starts with them already in place.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    m_h = QVXEng_Start(nullptr, 4, 0);
    QVERIFY(m_h);
    uint32_t dwCount = 0;
    QCOMPARE(QVXHW_InitHardware(m_h, &dwCount, nullptr), 0u);
    ST_QVXE_HWINFO oInfo{};
    QCOMPARE(QVXHW_GetInfo(m_h, 0, QVXE_SID_HWINFO, 0, &oInfo, sizeof(oInfo)), 0u);
    m_dwChannels = oInfo.wAISync;
    QVERIFY(m_dwChannels > 0);
    // Word 0 is 1 and the other words are zero, which selects bit 0 alone; the setup calls below
    // all address device 0.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1u};
    QCOMPARE(QVXHW_dwLockHardware(m_h, adwMask), 0u);

    ST_QVXE_CLKSET oClock = oCurrent<ST_QVXE_CLKSET>(QVXE_SID_CLKSET);
    oClock.qwSampleRate = kRate;
    QCOMPARE(dwSetup(QVXE_SID_CLKSET, oClock), 0u);
    ST_QVXE_MODESET oMode = oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET);
    oMode.dwMode = KRV_REC_STD_SINGLE;
    QCOMPARE(dwSetup(QVXE_SID_MODESET, oMode), 0u);
    ST_QVXE_MEMINFO oMemInfo{};
    QCOMPARE(QVXHW_GetInfo(m_h, 0, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
    ST_QVXE_MEMSET oMem = oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET);
    oMem.dwMemH = 0;
    // Lengths are split into high and low 32-bit words. 65536 fits the low word, so the high words
    // are set to 0.
    oMem.dwMemL = static_cast<uint32_t>(kSamples);
    oMem.dwSegmentH = 0;
    oMem.dwSegmentL = 4096;
    oMem.dwPostH = 0;
    // 65536 / 2 = 32768 samples follow the trigger, which leaves the other half of the record
    // before it.
    oMem.dwPostL = static_cast<uint32_t>(kSamples / 2);
    oMem.dwLoopH = 0;
    oMem.dwLoopL = 0;
    // Uses the smallest pretrigger the device reports, which is why QVXE_SID_MEMINFO is read
    // before this structure is filled.
    oMem.dwPretrigger = oMemInfo.dwMinSegPre;
    QCOMPARE(dwSetup(QVXE_SID_MEMSET, oMem), 0u);
    ST_QVXE_CHMASKSET oMask{};
    // Shifting a 32-bit value by 32 is undefined in C++, hence the separate case for a full word.
    // With 4 channels, (1 << 4) - 1 = 0xF sets bits 0 to 3.
    oMask.adwAIMask[0] = m_dwChannels >= 32 ? 0xFFFFFFFFu : (1u << m_dwChannels) - 1;
    QCOMPARE(dwSetup(QVXE_SID_CHMASKSET, oMask), 0u);
    QCOMPARE(dwSetup(QVXE_SID_TRIGSET, oCurrent<ST_QVXE_TRIGSET>(QVXE_SID_TRIGSET)), 0u);

    m_sPath = m_sDir + "/run.qvxdat";
    // oParam keeps only a pointer into this string, so it has to be a named variable that lives
    // past the open call.
    const std::wstring wsPath = m_sPath.toStdWString();
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    QCOMPARE(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                                &hFile),
             0u);
    // The file is tied to the hardware before the start command, so it is in place when the first
    // data arrives.
    QCOMPARE(QVXFile_dwSetHwFile(m_h, hFile, 1), 0u);
    ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
    QCOMPARE(QVXHW_Setup(m_h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd)), 0u);
    ST_QVXE_STATUS oStatus{};
    uint32_t dwInfo = 0;
    // The wait also ends when the status call fails. The two checks after it tell the cases apart:
    // an error trips the first, a timeout with good status calls trips the second.
    QVERIFY(QTest::qWaitFor(
        [&] {
            dwInfo = QVXHW_GetInfo(m_h, 0, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus));
            return dwInfo != 0 || (oStatus.dwStatus & QVXE_STATUS_FINISHED) != 0;
        },
        60000));
    QCOMPARE(dwInfo, 0u);
    QVERIFY(oStatus.dwStatus & QVXE_STATUS_FINISHED);
    // The test opens the recording again by its path, so the writing handle is closed first.
    QCOMPARE(QVXFile_dwCloseFile(m_h, hFile), 0u);
}

void QvxDisplayControlDemoRunTest::cleanupTestCase()
{
    QVXEng_Stop(m_h);
    qunsetenv("QVX_KRVM_SIM_PACING");
}

void QvxDisplayControlDemoRunTest::fullAreaZoomUndo()
{
    QVX_File oFile(1, m_sPath, QVX_File::kFormatNative);
    std::vector<std::unique_ptr<QVX_FileAIChannel>> voChannels;
    QVX_DataRequestSettings oRequest;
    for (uint32_t c = 0; c < m_dwChannels; ++c) {
        // Channel ids count from 1 and positions in the file from 0: c = 0 gives id 1 at index 0.
        // voChannels owns the objects and is declared before oRequest, so they outlive the request
        // that refers to them.
        auto* po = new QVX_FileAIChannel(static_cast<int32_t>(c + 1));
        voChannels.emplace_back(po);
        po->vSetLen(kSamples);
        po->vSetPostTrigger(kSamples);
        po->vSetSampleRate(double(kRate));
        po->vSetMaxRawValue(32767);
        po->vSetIndexInFile(static_cast<int32_t>(c));
        po->vSetFile(&oFile);
        po->vSetDataValid(true, false);
        oRequest.lAddChannel(po, true, false);
        oRequest.vAppendChannelId(static_cast<int32_t>(c + 1));
    }
    ScratchScreen oScreen(&oRequest);
    oScreen.resize(820, 440);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    auto poThread = std::make_unique<RunThread>(&oRequest, m_h);
    {
        // The inner scope destroys the control while its thread, screen and request still exist.
        RunControl oControl(poThread.get(), &oScreen, &oRequest);
        // The spy counts over the whole test, so the expected values are running totals: 1 after
        // the full area, 2 after the zoom.
        QSignalSpy oDone(&oControl, &QVX_BaseDisplayControl::sigDisplayUpdateDone);

        oControl.slZoomFullArea();
        QTRY_COMPARE_WITH_TIMEOUT(oDone.count(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!oControl.bBusy, 20000);
        const QVX_DisplaySettings oFull = *oControl.getCurrentZoomEntry();
        QVERIFY(oFull.dXMax > oFull.dXMin);
        // Copied by value, because lCurCopy may select another entry after the next zoom and these
        // points are the reference for the undo.
        const std::vector<QVX_DisplayData> voFirst = oControl.vvoDataCopies[static_cast<size_t>(oControl.lCurCopy)];
        QCOMPARE(voFirst.size(), size_t(m_dwChannels));
        const uint32_t n = voFirst[0].getNrOfPoints();
        // At most 4000 points for 65536 samples means more than 16 samples per point on average;
        // the lower bound catches a pass that reduces far more than needed.
        QVERIFY(n > 3000 && n <= 4000);
        QCOMPARE(voFirst[0].getLastSample(n - 1), kSamples - 1);
        // Rescaled to the plot: the kept points lie inside it.
        QVERIFY(voFirst[0].getPosX(n - 1) <= oControl.lScreenStartPosX + oControl.lScreenWidth);
        QVERIFY(oScreen.bIsDataPictureValid());

        oControl.slZoomIn2x();
        QTRY_COMPARE_WITH_TIMEOUT(oDone.count(), 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!oControl.bBusy, 20000);
        const QVX_DisplaySettings oZoomed = *oControl.getCurrentZoomEntry();
        QCOMPARE(oZoomed.dXMax - oZoomed.dXMin, (oFull.dXMax - oFull.dXMin) / 2);
        const auto& voSecond = oControl.vvoDataCopies[static_cast<size_t>(oControl.lCurCopy)];
        // Half the width alone would also fit a zoom held at the left edge; a later first sample
        // shows that the window moved inwards.
        QVERIFY(voSecond[0].getFirstSample(0) > voFirst[0].getFirstSample(0));

        // Undo: the first pass's points come back without a third pass.
        oControl.slZoomRectOut();
        // A pass would be asked for at once (the control turns busy as it
        // asks); what the undo posted is delivered here.
        QCoreApplication::sendPostedEvents();
        // Two signs together exclude a third pass: none has finished, as the count is still 2, and
        // none is under way, as the control is idle.
        QCOMPARE(oDone.count(), 2);
        QVERIFY(!oControl.bBusy);
        QCOMPARE(*oControl.getCurrentZoomEntry(), oFull);
        const auto& voShown = oControl.vvoDataCopies[static_cast<size_t>(oControl.lCurCopy)];
        QCOMPARE(voShown.size(), voFirst.size());
        QCOMPARE(voShown[0].getNrOfPoints(), n);
        // Compares the first channel point by point, without tolerance, and stops at the first
        // difference to name its index.
        for (uint32_t i = 0; i < n; ++i) {
            if (voShown[0].getRawValue(i) != voFirst[0].getRawValue(i) ||
                voShown[0].getFirstSample(i) != voFirst[0].getFirstSample(i))
                QFAIL(qPrintable(QString("kept point %1 differs").arg(i)));
        }
    }
    // The thread lets go of the file while oFile still exists, and is then destroyed ahead of the
    // screen, request and channels.
    poThread->closeFile(&oFile);
    poThread.reset();
}

QTEST_MAIN(QvxDisplayControlDemoRunTest)
#include "qvxdisplaycontroldemorun_test.moc"
