// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The display data thread and the analog thread on native files written
// through the engine: the pass order and its results, the area by type,
// stacking, and the two reductions checked point by point against a
// brute-force min/max over each point's own sample range.
#include <QDir>
#include <QSemaphore>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaythread.h"
#include "tests/qvxe_source/wait_until.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kUserCancel = 0x1100000E;

// Exposes the pass and the conversions of the analog thread; runs its pass
// on the calling thread, so every signal arrives directly.
class TestThread : public QVX_AnalogDisplayThread
{
public:
    explicit TestThread(QVX_DataRequestSettings* poRequest, QVXE_HANDLE hEngine = nullptr,
                        QVX_Settings* poSettings = nullptr, int32_t lNumber = 0, int32_t lLogLevel = 0)
        : QVX_AnalogDisplayThread(2000, 4000, poSettings, poRequest, lNumber, lLogLevel)
    {
        vSetEngine(hEngine);
    }
    uint32_t dwPass() { return doWork(); }
    int32_t lPixelX(int32_t lWidth, double dX) { return valueToPixelX(lWidth, dX); }
    void resetValueRangeFor(QVX_FileChannel* po) { resetObservedRange(po); }
    bool fitValueRangeFor(QVX_DisplaySettings& o) { return getFullAreaY(o); }
    std::vector<QVX_DisplayData*>& voData() { return m_voData; }
    QVX_DisplaySettings& roArea() { return m_oCurrentArea; }
};

struct Signal
{
    QString sName;
    QVariant oValue;
};

// Records the thread's signals in their order.
class SignalLog
{
public:
    explicit SignalLog(QVX_BaseDisplayThread* po)
    {
        QObject::connect(po, &QVX_BaseDisplayThread::sigSetData, [this](int32_t n, std::vector<QVX_DisplayData*>*) {
            vo.push_back({"data", n});
        });
        QObject::connect(po, &QVX_BaseDisplayThread::sigSetDisplaySettings,
                         [this](const QVX_DisplaySettings&, DISP_SETTING_TYPE e) { vo.push_back({"area", int(e)}); });
        QObject::connect(po, &QVX_BaseDisplayThread::sigWaitingForChannels,
                         [this](bool b) { vo.push_back({"waiting", b}); });
        QObject::connect(po, &QVX_BaseDisplayThread::sigResetProgressBar, [this]() { vo.push_back({"reset", 0}); });
    }
    QStringList oNames() const
    {
        QStringList o;
        for (const Signal& s : vo)
            o << s.sName;
        return o;
    }
    std::vector<Signal> vo;
};

ST_QVXE_CHINFO oAnalogRecord()
{
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    oRec.Resolution = 16;
    oRec.MaxADCValue = 32767;
    oRec.Samplerate = 1000000;
    return oRec;
}

using Signal16 = std::vector<int16_t>;

Signal16 oRamp(int64_t n)
{
    Signal16 o(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        o[size_t(i)] = static_cast<int16_t>(i % 20000 - 10000);
    return o;
}

Signal16 oSine(int64_t n)
{
    Signal16 o(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        o[size_t(i)] = static_cast<int16_t>(std::lround(30000.0 * std::sin(i * 0.00731) + (i * 7919 % 13) - 6));
    return o;
}

}  // namespace

class QvxDisplayThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void samplePos_data();
    void samplePos();
    void modeMapping_data();
    void modeMapping();
    void progressSteps_data();
    void progressSteps();
    void pointLog();
    void pixelXSaturates();
    void requestWithoutChannelsSendsNothing();
    void abortWhileWaitingForData();
    void areaByType();
    void twoDisplaysKeepTheirOwnRawRange();
    void streamEndLimitsLongChannels();
    void stackedChannels();
    void singleSampleReduction();
    void minMaxReduction_data();
    void minMaxReduction();
    void segmentBorders();
    void missingChannelData_data();
    void missingChannelData();
    void bestFitWithoutSamples();
    void streamAreaAndRate();
    void streamRateFromTheSettings_data();
    void streamRateFromTheSettings();
    void interpolatedFlag();
    void gatedTimestamps();
    void streamMixedFastAndSlow();
    void streamSendsWithoutWaitingAndQuits();
    void streamHoldsNoBlockAcrossAClose();
    void streamPicturesReachTheController();
    void streamPixelsInTheDisplaysScale_data();
    void streamPixelsInTheDisplaysScale();

private:
    // A fresh settings object with the card in use at rate qwRate and, when
    // bStorage, the file written last as the fixed data file a run writes.
    QVX_Settings* poStreamSettings(QVX_Device* poDevice, uint64_t qwRate, bool bStorage);
    // Writes the channels into a new native file through the engine.
    void vWriteFile(const QString& sName, const std::vector<Signal16>& voData);
    // A valid analog file channel of the file written last.
    QVX_FileAIChannel* poChannel(int32_t lId, int32_t lIndex, int64_t llLen);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
    std::unique_ptr<QVX_File> m_poFile;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> m_voChannels;
};

void QvxDisplayThreadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaythread";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
}

void QvxDisplayThreadTest::cleanupTestCase()
{
    m_voChannels.clear();
    m_poFile.reset();
    QVXEng_Stop(m_hEngine);
}

void QvxDisplayThreadTest::vWriteFile(const QString& sName, const std::vector<Signal16>& voData)
{
    m_voChannels.clear();
    if (m_poFile) {
        QVX_DataAccessInterface oCloser(m_hEngine);
        oCloser.closeFile(m_poFile.get());
    }
    static int s_lStorage = 100;
    m_poFile.reset(new QVX_File(++s_lStorage, m_sDir + "/" + sName, QVX_File::kFormatNative));
    QVX_DataAccessInterface oWriter(m_hEngine);
    for (size_t c = 0; c < voData.size(); ++c)
        QCOMPARE(oWriter.writeChannelInfo(oAnalogRecord(), 64, static_cast<int32_t>(c), m_poFile.get()), 0u);
    oWriter.clearChannelSelection();
    for (size_t c = 0; c < voData.size(); ++c)
        oWriter.selectAnalogChannel(static_cast<int32_t>(c));
    const int64_t n = static_cast<int64_t>(voData.front().size());
    const int64_t kChunk = 30000;
    for (int64_t p = 0; p < n; p += kChunk) {
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        for (size_t c = 0; c < voData.size(); ++c)
            oBlock.apvAData[c] = const_cast<int16_t*>(voData[c].data() + p);
        QCOMPARE(oWriter.writeBlock(&oBlock, m_poFile.get(), static_cast<uint64_t>(p),
                                    static_cast<int32_t>(std::min(kChunk, n - p))),
                 0u);
    }
    QCOMPARE(oWriter.closeFile(m_poFile.get()), 0u);
}

QVX_Settings* QvxDisplayThreadTest::poStreamSettings(QVX_Device* poDevice, uint64_t qwRate, bool bStorage)
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddDevice(poDevice);
    poSettings->poGetClkSetting(0)->qwSampleRate = qwRate;
    poSettings->poGetClkSetting(0)->vUpdateEffSampleRate();
    // No storage before the first run writes one.
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetUseContinFiles(false);
    if (bStorage) {
        poSettings->vSetFileType(QVX_File::kFormatNative);
        poSettings->vSetDataFilePath(m_poFile->sGetPath());
        QVX_File* poStorage = poSettings->poGetAcquisitionFileStorage();
        if (!poStorage || poSettings->poGetCurrentFileStorage() != poStorage)
            qWarning("the data file is not the current storage");
    }
    return poSettings;
}

QVX_FileAIChannel* QvxDisplayThreadTest::poChannel(int32_t lId, int32_t lIndex, int64_t llLen)
{
    auto* po = new QVX_FileAIChannel(lId);
    m_voChannels.emplace_back(po);
    po->vSetLen(llLen);
    po->vSetPostTrigger(llLen);
    po->vSetSampleRate(1000000.0);
    po->vSetRangeMin(-1000);
    po->vSetRangeMax(1000);
    po->vSetMaxRawValue(32767);
    po->vSetIndexInFile(lIndex);
    po->vSetFile(m_poFile.get());
    po->vSetDataValid(true, false);
    return po;
}

void QvxDisplayThreadTest::samplePos_data()
{
    QTest::addColumn<qint64>("llCount");
    QTest::addColumn<qint64>("llOffset");
    QTest::addColumn<bool>("bClip");
    QTest::addColumn<double>("dValue");
    QTest::addColumn<qint64>("llExpected");
    // Start 0, step 2.
    QTest::newRow("first sample") << qint64(10) << qint64(0) << true << 0.0 << qint64(0);
    QTest::newRow("half rounds away") << qint64(10) << qint64(0) << true << 3.0 << qint64(2);
    QTest::newRow("negative half away") << qint64(10) << qint64(0) << false << -3.0 << qint64(-2);
    QTest::newRow("offset added") << qint64(10) << qint64(3) << true << 4.0 << qint64(5);
    QTest::newRow("negative offset is 0") << qint64(10) << qint64(-4) << true << 4.0 << qint64(2);
    QTest::newRow("before first clipped") << qint64(10) << qint64(0) << true << -2.0 << qint64(-1);
    QTest::newRow("before first unclipped") << qint64(10) << qint64(0) << false << -4.0 << qint64(-2);
    QTest::newRow("last sample") << qint64(10) << qint64(0) << true << 18.0 << qint64(9);
    QTest::newRow("beyond last clipped") << qint64(10) << qint64(0) << true << 20.0 << qint64(-1);
    QTest::newRow("beyond last unclipped") << qint64(10) << qint64(0) << false << 20.0 << qint64(10);
}

void QvxDisplayThreadTest::samplePos()
{
    QFETCH(qint64, llCount);
    QFETCH(qint64, llOffset);
    QFETCH(bool, bClip);
    QFETCH(double, dValue);
    QFETCH(qint64, llExpected);
    QCOMPARE(QVX_BaseDisplayThread::getSamplePos(llCount, llOffset, bClip, dValue, 0.0, 2.0), llExpected);
    // A step of 0 never divides.
    QCOMPARE(QVX_BaseDisplayThread::getSamplePos(llCount, llOffset, bClip, dValue, 0.0, 0.0), qint64(-1));
}

void QvxDisplayThreadTest::modeMapping_data()
{
    QTest::addColumn<bool>("bIgnore");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<uint>("dwExpected");
    QTest::newRow("32 -> 1") << true << 32u << 1u;
    QTest::newRow("64 -> 128") << true << 64u << 128u;
    QTest::newRow("4 -> 2 keeps upper bits") << true << (0x20000000u | 4u) << (0x20000000u | 2u);
    QTest::newRow("1024 stays") << true << 1024u << 1024u;
    QTest::newRow("without the flag") << false << 32u << 32u;
}

void QvxDisplayThreadTest::modeMapping()
{
    QFETCH(bool, bIgnore);
    QFETCH(uint, dwFlags);
    QFETCH(uint, dwExpected);
    QVX_DataRequestSettings oRequest;
    TestThread oThread(&oRequest);
    oThread.m_bIgnoreTimestamps = bIgnore;
    QCOMPARE(oThread.mapModeCode(dwFlags), dwExpected);
}

void QvxDisplayThreadTest::progressSteps_data()
{
    QTest::addColumn<qint64>("llTotal");
    QTest::addColumn<double>("dStep");
    QTest::newRow("small") << qint64(1000) << 1.0;
    QTest::newRow("2^27 - 1") << (qint64(1) << 27) - 1 << 1.0;
    QTest::newRow("2^27") << (qint64(1) << 27) << 0.1;
    QTest::newRow("2^33") << (qint64(1) << 33) << 0.01;
    QTest::newRow("2^37") << (qint64(1) << 37) << 0.001;
}

void QvxDisplayThreadTest::progressSteps()
{
    QFETCH(qint64, llTotal);
    QFETCH(double, dStep);
    QCOMPARE(QVX_BaseDisplayThread::progressStep(llTotal), dStep);
}

void QvxDisplayThreadTest::pointLog()
{
    vWriteFile("log.qvxdat", {oRamp(100000)});
    QVX_FileAIChannel* po = poChannel(8, 0, 100000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    const QString sLog = QDir::currentPath() + "/logging/qvx_data_thread_7.txt";
    {
        TestThread oThread(&oRequest, m_hEngine, nullptr, 7, 3);
        oThread.m_eDisplaySettingType = DISP_SETTING_FULL;
        QCOMPARE(oThread.dwPass(), 0u);
    }
    QFile oFile(sLog);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    const QString sText = QString::fromUtf8(oFile.readAll());
    QVERIFY(sText.contains(QString(104, QLatin1Char('*'))));
    // Point 1 of record 0: its sample range, value and x with width 10.
    QVERIFY2(sText.contains("[0][1] \t Intervall [25;50] \t Y = "), qPrintable(sText.left(400)));
    QVERIFY(sText.contains(" mV \t X = "));
}

void QvxDisplayThreadTest::pixelXSaturates()
{
    QVX_DataRequestSettings oRequest;
    TestThread oThread(&oRequest);
    oThread.roArea().dXMin = 0.0;
    oThread.roArea().dXMax = 1.0;
    QCOMPARE(oThread.lPixelX(4000, 0.5), 2000);
    QCOMPARE(oThread.lPixelX(4000, 0.000125), 1);  // 0.5 rounds away from 0
    QCOMPARE(oThread.lPixelX(4000, 1e12), 2147483647);
    QCOMPARE(oThread.lPixelX(4000, -1e12), std::numeric_limits<int32_t>::min());
    oThread.roArea().dXMax = 0.0;  // an empty area gives no infinite pixel
    QCOMPARE(oThread.lPixelX(4000, 5.0), 0);
}

void QvxDisplayThreadTest::requestWithoutChannelsSendsNothing()
{
    QVX_DataRequestSettings oRequest;
    TestThread oThread(&oRequest, m_hEngine);
    SignalLog oLog(&oThread);
    QCOMPARE(oThread.dwPass(), 0u);
    QVERIFY(oLog.vo.empty());
    QVERIFY(oThread.voData().empty());
}

void QvxDisplayThreadTest::abortWhileWaitingForData()
{
    vWriteFile("wait.qvxdat", {oRamp(1000)});
    QVX_FileAIChannel* po = poChannel(1, 0, 1000);
    po->vSetDataValid(false, false);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    SignalLog oLog(&oThread);
    // The pass runs on this thread: its announcement that it waits for the
    // data lets the aborter go.
    QSemaphore oWaiting;
    QObject::connect(&oThread, &QVX_BaseDisplayThread::sigWaitingForChannels, [&oWaiting](bool b) {
        if (b)
            oWaiting.release();
    });
    std::thread oAborter([&oThread, &oWaiting]() {
        oWaiting.tryAcquire(1, 20000);
        oThread.m_bAbort = true;
    });
    const uint32_t dwResult = oThread.dwPass();
    oAborter.join();
    QCOMPARE(dwResult, kUserCancel);
    QCOMPARE(oLog.oNames(), (QStringList{"waiting", "waiting"}));
    QCOMPARE(oLog.vo[0].oValue.toBool(), true);
    QCOMPARE(oLog.vo[1].oValue.toBool(), false);
    QVERIFY(!oThread.m_bAbort);

    // Once valid, the same request passes and sends area before data.
    po->vSetDataValid(true, false);
    oLog.vo.clear();
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oLog.oNames(), (QStringList{"waiting", "waiting", "reset", "area", "data"}));
}

void QvxDisplayThreadTest::areaByType()
{
    vWriteFile("area.qvxdat", {oRamp(2000), oRamp(2000)});
    QVX_FileAIChannel* poA = poChannel(1, 0, 2000);
    QVX_FileAIChannel* poB = poChannel(2, 1, 2000);
    poB->vSetRangeMin(-5000);
    poB->vSetRangeMax(5000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poA, true, true);
    oRequest.lAddChannel(poB, true, true);
    for (DISP_SETTING_TYPE eType : {DISP_SETTING_FULL, DISP_SETTING_BEST_FIT}) {
        TestThread oThread(&oRequest, m_hEngine);
        oThread.m_eDisplaySettingType = eType;
        QCOMPARE(oThread.dwPass(), 0u);
        QCOMPARE(oThread.roArea().dXMin, 0.0);
        QCOMPARE(oThread.roArea().dXMax, 2000.0);
        if (eType == DISP_SETTING_FULL) {
            QCOMPARE(oThread.roArea().dYMin, -5000.0);
            QCOMPARE(oThread.roArea().dYMax, 5000.0);
        } else {
            // Best fit: y from the ramp's raw -10000 ... -8001 on the wider range.
            QVERIFY(oThread.roArea().dYMin <= 5000.0 * -10000 / 32767);
            QVERIFY(oThread.roArea().dYMax >= 5000.0 * -8001 / 32767);
            QVERIFY(oThread.roArea().dYMax < 0.0);
        }
    }
    // Full x keeps y.
    TestThread oThread(&oRequest, m_hEngine);
    QVX_DisplaySettings oArea;
    oArea.dYMin = -7.0;
    oArea.dYMax = 9.0;
    oThread.setDisplaySettings(oArea);
    oThread.m_eDisplaySettingType = DISP_SETTING_FULL_X;
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.roArea().dXMax, 2000.0);
    QCOMPARE(oThread.roArea().dYMin, -7.0);
    QCOMPARE(oThread.roArea().dYMax, 9.0);
}

void QvxDisplayThreadTest::twoDisplaysKeepTheirOwnRawRange()
{
    // Two displays of one channel: each best fit rests on the samples its
    // own pass met, whatever the other display does meanwhile.
    vWriteFile("tworanges.qvxdat", {oRamp(2000)});
    QVX_FileAIChannel* po = poChannel(7, 0, 2000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oFirst(&oRequest, m_hEngine);
    TestThread oSecond(&oRequest, m_hEngine);
    oFirst.m_eDisplaySettingType = DISP_SETTING_FULL;
    oSecond.m_eDisplaySettingType = DISP_SETTING_FULL;
    double dMin = 0, dMax = 0;
    QCOMPARE(oFirst.dwPass(), 0u);
    QVERIFY(oFirst.bGetObservedRawRange(po, dMin, dMax));
    QCOMPARE(dMin, -10000.0);
    QCOMPARE(dMax, -8001.0);
    // The second display has not read yet: it met nothing.
    QVERIFY(!oSecond.bGetObservedRawRange(po, dMin, dMax));
    QCOMPARE(oSecond.dwPass(), 0u);
    QVERIFY(oSecond.bGetObservedRawRange(po, dMin, dMax));
    // A new pass of one display starts its own range anew, not the other's.
    oFirst.resetValueRangeFor(po);
    QVERIFY(!oFirst.bGetObservedRawRange(po, dMin, dMax));
    QVERIFY(oSecond.bGetObservedRawRange(po, dMin, dMax));
    QCOMPARE(dMin, -10000.0);
    QCOMPARE(dMax, -8001.0);
}

void QvxDisplayThreadTest::streamEndLimitsLongChannels()
{
    QVX_FileAIChannel oLong(7);
    oLong.vSetLen(20000000);
    oLong.vSetPostTrigger(20000000);
    oLong.vSetSampleRate(10000000.0);
    oLong.vSetDataValid(true, false);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oLong, true, true);
    TestThread oThread(&oRequest);
    oThread.computeFullArea(true);
    QCOMPARE(oThread.roArea().dXMin, 0.0);
    QCOMPARE(oThread.roArea().dXMax, 1000000.0);
    oThread.computeFullArea(false);
    QCOMPARE(oThread.roArea().dXMax, 2000000.0);
}

void QvxDisplayThreadTest::stackedChannels()
{
    QVX_FileAIChannel oA(1), oB(2);
    for (QVX_FileAIChannel* po : {&oA, &oB}) {
        po->vSetLen(100);
        po->vSetDataValid(true, false);
    }
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oA, true, true);
    oRequest.lAddChannel(&oB, true, true);
    TestThread oThread(&oRequest);
    oThread.voData().push_back(new QVX_DisplayData(10));
    oThread.voData().push_back(new QVX_DisplayData(10));
    oThread.stackChannelOffsets();
    QCOMPARE(oThread.roArea().dYMin, -1000.0);
    QCOMPARE(oThread.roArea().dYMax, 3000.0);
    QCOMPARE(oThread.voData()[0]->getYOffset(), 2000);
    QCOMPARE(oThread.voData()[1]->getYOffset(), 0);
    QVERIFY(oThread.voData()[1]->isYOffsetValid());
}

void QvxDisplayThreadTest::singleSampleReduction()
{
    const Signal16 oData = oSine(1000);
    vWriteFile("single.qvxdat", {oData});
    QVX_FileAIChannel* po = poChannel(5, 0, 1000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    oThread.m_eDisplaySettingType = DISP_SETTING_FULL;
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.voData().size(), size_t(1));
    const QVX_DisplayData* poData = oThread.voData()[0];
    QVERIFY(poData->hasSingleValues());
    QCOMPARE(poData->getChannelId(), 5u);
    QCOMPARE(poData->getNrOfPoints(), 1000u);
    for (uint32_t i = 0; i < 1000; ++i) {
        if (poData->getRawValue(i) != oData[i] || poData->getSamplePos(i) != i) {
            QFAIL(qPrintable(QString("first bad index %1").arg(i)));
        }
    }
    QCOMPARE(poData->getValueX(999), 999.0);
    QCOMPARE(poData->getPosX(500), 2000);
}

void QvxDisplayThreadTest::minMaxReduction_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<qint64>("llSamples");
    QTest::addColumn<double>("dXMin");
    QTest::addColumn<double>("dXMax");
    QTest::newRow("ramp whole") << 0 << qint64(100000) << 0.0 << 100000.0;
    QTest::newRow("sine whole, blocks straddled") << 1 << qint64(300001) << 0.0 << 300001.0;
    QTest::newRow("sine part") << 1 << qint64(300001) << 65000.0 << 140000.0;
    QTest::newRow("area starts before the data") << 0 << qint64(100000) << -20000.0 << 60000.0;
}

void QvxDisplayThreadTest::minMaxReduction()
{
    QFETCH(int, lKind);
    QFETCH(qint64, llSamples);
    QFETCH(double, dXMin);
    QFETCH(double, dXMax);
    const Signal16 oData = lKind ? oSine(llSamples) : oRamp(llSamples);
    Signal16 oOther = oData;
    std::reverse(oOther.begin(), oOther.end());
    vWriteFile("minmax.qvxdat", {oOther, oData});
    // Only the second channel of the file is shown.
    QVX_FileAIChannel* po = poChannel(9, 1, llSamples);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    QVX_DisplaySettings oArea;
    oArea.dXMin = dXMin;
    oArea.dXMax = dXMax;
    oArea.dYMin = -1000;
    oArea.dYMax = 1000;
    oThread.setDisplaySettings(oArea);
    oThread.m_eDisplaySettingType = DISP_SETTING_KEEP;
    QSignalSpy oData2(&oThread, &QVX_BaseDisplayThread::sigSetData);
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oData2.count(), 1);
    const QVX_DisplayData* poData = oThread.voData()[0];
    QVERIFY(!poData->hasSingleValues());
    const uint32_t n = poData->getNrOfPoints();
    QVERIFY(n > 3000 && n <= 4000);
    const int64_t llBlock = m_poFile->dwGetMaxBlockSize();
    QVERIFY(llBlock > 0);
    bool bStraddles = false;
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t a = poData->getFirstSample(i);
        const int64_t b = poData->getLastSample(i);
        QVERIFY(a >= 0 && b < llSamples && a <= b);
        if (i > 0)
            QCOMPARE(a, poData->getLastSample(i - 1));
        const auto oMinMax = std::minmax_element(oData.begin() + a, oData.begin() + b + 1);
        if (poData->getRawValue(i) != *oMinMax.second ||
            poData->getValueMin(i) != 1000.0 * *oMinMax.first / 32767) {
            QFAIL(qPrintable(QString("first bad index %1 [%2;%3]").arg(i).arg(a).arg(b)));
        }
        if (a / llBlock != b / llBlock)
            bStraddles = true;
    }
    QVERIFY(bStraddles || llSamples < llBlock);
    if (dXMin <= 0.0)
        QCOMPARE(poData->getFirstSample(0), qint64(0));
    if (dXMax >= llSamples)
        QCOMPARE(poData->getLastSample(n - 1), llSamples - 1);
}

void QvxDisplayThreadTest::segmentBorders()
{
    vWriteFile("segments.qvxdat", {oRamp(3000)});
    QVX_FileAIChannel* po = poChannel(3, 0, 3000);
    po->vSetFlags(1);
    po->vSetSegmentSize(1000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = 3000;
    oThread.setDisplaySettings(oArea);
    oThread.m_eDisplaySettingType = DISP_SETTING_KEEP;
    QCOMPARE(oThread.dwPass(), 0u);
    const QVX_DisplayData* poData = oThread.voData()[0];
    QCOMPARE(poData->getNrOfPoints(), 3000u);
    for (uint32_t i = 0; i < 3000; ++i) {
        QCOMPARE(poData->isSegmentStart(i), i % 1000 == 0);
        QCOMPARE(poData->isSegmentEnd(i), i % 1000 == 999);
    }
}

void QvxDisplayThreadTest::missingChannelData_data()
{
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<uint>("dwExpected");
    // A channel the file lacks: the engine refuses the read.
    QTest::newRow("engine error") << 3 << 0x3000Cu;
    // A channel number no selection takes: an empty request, refused too.
    QTest::newRow("unselectable channel") << 300 << 0x3000Cu;
}

void QvxDisplayThreadTest::missingChannelData()
{
    QFETCH(int, lIndex);
    QFETCH(uint, dwExpected);
    vWriteFile("missing.qvxdat", {oRamp(100000)});
    QVX_FileAIChannel* po = poChannel(4, lIndex, 100000);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    oThread.m_eDisplaySettingType = DISP_SETTING_FULL;
    QSignalSpy oData(&oThread, &QVX_BaseDisplayThread::sigSetData);
    QCOMPARE(oThread.dwPass(), dwExpected);
    QCOMPARE(oData.count(), 0);
    // The storage lock was given back.
    QVERIFY(m_poFile->roGetDataLock().tryLockForWrite());
    m_poFile->roGetDataLock().unlock();
}

void QvxDisplayThreadTest::bestFitWithoutSamples()
{
    QVX_FileAIChannel oA(1);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oA, true, true);
    TestThread oThread(&oRequest);
    QVX_DisplaySettings oArea;
    oThread.resetValueRangeFor(&oA);
    QVERIFY(oThread.fitValueRangeFor(oArea));
    QCOMPARE(oArea.dYMin, -1000.0);
    QCOMPARE(oArea.dYMax, 1000.0);
    QCOMPARE(oArea.lYDiv, 10);
    QVX_DataRequestSettings oEmpty;
    TestThread oNone(&oEmpty);
    QVERIFY(!oNone.fitValueRangeFor(oArea));
}

void QvxDisplayThreadTest::streamAreaAndRate()
{
    QVX_DevAIChannel oFast(20);
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oFast);
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 2000000, false);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oFast, false, false);
    oRequest.vSetDeviceChannelView(true);
    QCOMPARE(oRequest.dwGetNumAIChannels(), 1u);
    TestThread oThread(&oRequest, m_hEngine, poSettings);
    oThread.vTakeStreamSources();
    // What stream mode found holds for its passes; a later change of the
    // clock waits for the next start.
    poSettings->poGetClkSetting(0)->qwSampleRate = 1000000;
    poSettings->poGetClkSetting(0)->vUpdateEffSampleRate();
    QSignalSpy oRate(&oThread, &QVX_AnalogDisplayThread::sigStreamSamplerate);
    SignalLog oLog(&oThread);
    // Span 0 stands for 5 s; without a receiving storage nothing is read.
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oRate.count(), 1);
    QCOMPARE(oThread.qwGetStreamSampleRate(), uint64_t(2000000));
    QCOMPARE(oThread.roArea().dXMin, -5000000.0);
    QCOMPARE(oThread.roArea().dXMax, 0.0);
    QCOMPARE(oLog.oNames(), QStringList{"area"});
    QVERIFY(!oThread.m_bBusy);
    oThread.m_dwStreamSpan = 1000000;
    oThread.m_bRestart = true;
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.roArea().dXMin, -1000000.0);
    QVERIFY(oThread.roArea().bRestarted);
    QVERIFY(!oThread.m_bRestart);
    QCOMPARE(oThread.qwGetStreamSampleRate(), uint64_t(2000000));
    oThread.vTakeStreamSources();
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.qwGetStreamSampleRate(), uint64_t(1000000));
    QVX_Settings::vDeleteInstance();
}

void QvxDisplayThreadTest::streamRateFromTheSettings_data()
{
    QTest::addColumn<double>("dEffective");  // 0: not known yet
    QTest::addColumn<bool>("bSlow");
    QTest::addColumn<uint>("dwDivider");
    QTest::addColumn<int>("lCard");
    QTest::addColumn<qulonglong>("qwExpected");
    QTest::newRow("requested rate") << 0.0 << false << 4u << 0 << qulonglong(2000000);
    QTest::newRow("effective rate wins") << 1999999.5 << false << 1u << 0 << qulonglong(1999999);
    QTest::newRow("slow part, divider 4") << 0.0 << true << 4u << 0 << qulonglong(500000);
    QTest::newRow("divider 0 counts as 1") << 0.0 << true << 0u << 0 << qulonglong(2000000);
    QTest::newRow("card not in use") << 0.0 << false << 1u << 1 << qulonglong(0);
}

void QvxDisplayThreadTest::streamRateFromTheSettings()
{
    QFETCH(double, dEffective);
    QFETCH(bool, bSlow);
    QFETCH(uint, dwDivider);
    QFETCH(int, lCard);
    QFETCH(qulonglong, qwExpected);
    QVX_DevAIChannel oInput(20), oCopy(21);
    oCopy.vSetIsLinkedCopy(true);
    oInput.vSetLinkedCopy(&oCopy);
    oInput.vSetCardNumber(lCard);
    oCopy.vSetCardNumber(lCard);
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oInput);
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 2000000, false);
    poSettings->poGetClkSetting(0)->dEffSampleRate = dEffective;
    QVERIFY(poSettings->poGetSettingMode());
    poSettings->poGetSettingMode()->dwABADivider = dwDivider;
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(bSlow ? &oCopy : &oInput, false, false);
    oRequest.vSetDeviceChannelView(true);
    TestThread oThread(&oRequest, m_hEngine, poSettings);
    oThread.vTakeStreamSources();
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.qwGetStreamSampleRate(), uint64_t(qwExpected));
    QVX_Settings::vDeleteInstance();
}

void QvxDisplayThreadTest::streamMixedFastAndSlow()
{
    QVX_DevAIChannel oFast(20), oSlow(21);
    oSlow.vSetIsLinkedCopy(true);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oFast, false, false);
    oRequest.lAddChannel(&oSlow, false, false);
    oRequest.vSetDeviceChannelView(true);
    TestThread oThread(&oRequest, m_hEngine);
    SignalLog oLog(&oThread);
    QCOMPARE(oThread.dwPass(), 0x1100001Bu);
    QVERIFY(oLog.vo.empty());
    // Each kind alone streams.
    oRequest.vRemoveChannel(&oFast, false);
    oRequest.vSetDeviceChannelView(true);
    QCOMPARE(oThread.dwPass(), 0u);
}

void QvxDisplayThreadTest::interpolatedFlag()
{
    // 20000 stored samples in segments of 500; with factor 4 the channel
    // counts 1997 samples per segment, the stored ones at multiples of 4.
    vWriteFile("interpolated.qvxdat", {oRamp(20000)});
    QVX_FileAIChannel* po = poChannel(3, 0, 20000);
    po->vSetFlags(1);
    po->vSetSegmentSize(500);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(QVX_Settings::kIdInterpolationFactor, 4));
    QCOMPARE(po->qwGetSegmentSize(true), qint64(1997));
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine, poSettings);
    oThread.vSetInterpolation(false);  // only the flags are looked at here
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0;
    oArea.dXMax = 999;  // 0.25 us per column: one sample each
    oThread.setDisplaySettings(oArea);
    oThread.m_eDisplaySettingType = DISP_SETTING_KEEP;
    const uint32_t dwResult = oThread.dwPass();
    poSettings->vClearInternalSettings();
    QCOMPARE(dwResult, 0u);
    const QVX_DisplayData* poData = oThread.voData()[0];
    QVERIFY(poData->hasSingleValues());
    QVERIFY(poData->getNrOfPoints() > 3994);
    for (uint32_t i = 0; i < poData->getNrOfPoints(); ++i) {
        const int64_t h = poData->getSamplePos(i);
        if (poData->isInterpolated(i) != ((h % 1997) % 4 != 0))
            QFAIL(qPrintable(QString("first bad index %1").arg(i)));
    }
    QVERIFY(poData->isSegmentStart(1997));
    QVERIFY(!poData->isInterpolated(1997));
}

void QvxDisplayThreadTest::gatedTimestamps()
{
    vWriteFile("gated.qvxdat", {oRamp(1000)});
    QVX_FileAIChannel* po = poChannel(6, 0, 1000);
    po->vSetFlags(4);
    po->vAddSegmentInfo(0, 500, 3, 0, 0.0);
    po->vAddSegmentInfo(500, 500, 5, 0, 2000.0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(po, true, true);
    TestThread oThread(&oRequest, m_hEngine);
    QVX_DisplaySettings oArea;
    oArea.dXMin = -100;
    oArea.dXMax = 3000;
    oThread.setDisplaySettings(oArea);
    oThread.m_eDisplaySettingType = DISP_SETTING_KEEP;
    QCOMPARE(oThread.dwPass(), 0u);
    const QVX_DisplayData* poData = oThread.voData()[0];
    QVERIFY(poData->hasSingleValues());
    QCOMPARE(poData->getNrOfPoints(), 1000u);
    QCOMPARE(poData->getNrOfTSPoints(), 4u);
    QCOMPARE(poData->getTSAlignment(0), 0);
    QCOMPARE(poData->getTSAlignment(1), 3);
    QCOMPARE(poData->getTSAlignment(3), 5);
    // The second point of a gate: its trigger time + (length - alignment) x T.
    QCOMPARE(poData->getTSValueX(1) - poData->getTSValueX(0), 497.0);
    QCOMPARE(poData->getTSValueX(3) - poData->getTSValueX(2), 495.0);
    QVERIFY(poData->isSegmentStart(0));
    QVERIFY(poData->isSegmentStart(500));
    QVERIFY(poData->isSegmentEnd(499));
    QVERIFY(!poData->isInterpolated(1));
}

void QvxDisplayThreadTest::streamSendsWithoutWaitingAndQuits()
{
    // A stored file stands for the live one: its stored-sample count is
    // what the stream pass may read; the cards never report an end, so the
    // pass waits for more until it is told to quit.
    vWriteFile("live.qvxdat", {oSine(200000)});
    QVX_DevAIChannel oCard(30);
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oCard);
    // The stored-sample count walks the cards in use of the settings; the
    // stream reads the storage the settings name for the run.
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 1000000, true);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oCard, false, false);
    oRequest.vSetDeviceChannelView(true);
    auto poThread = std::make_unique<QVX_AnalogDisplayThread>(2000, 4000, poSettings, &oRequest, 0, 0);
    poThread->vSetEngine(m_hEngine);
    poThread->vTakeStreamSources();
    poThread->m_dwStreamSpan = 1000000;  // 250 samples per column
    std::atomic<int> lSends{0};
    // Nobody takes the pictures: the worker must go on regardless.
    connect(poThread.get(), &QVX_BaseDisplayThread::sigSetStreamData, poThread.get(),
            [&lSends](int32_t, std::vector<QVX_DisplayData*>*) { ++lSends; }, Qt::DirectConnection);
    poThread->startWork();
    QTRY_VERIFY_WITH_TIMEOUT(lSends.load() >= 80, 10000);
    // The pass then waits for data that never come and shows nothing of
    // it: give a wrong extra send the time to come.
    qvxQuietSpan(std::chrono::milliseconds(50));
    QCOMPARE(lSends.load(), 80);  // 800 columns, one send per 10
    std::shared_ptr<const QVX_AnalogDisplayThread::StreamFrame> poFrame = poThread->takeStreamData();
    QVERIFY(poFrame);
    QVERIFY(!poThread->takeStreamData());  // at most one picture waits
    QCOMPARE(poFrame->lChannelCount, 1);
    const QVX_DisplayData* poData = poFrame->voData[0];
    QCOMPARE(poData->getChannelId(), 30u);
    // The newest column at width - 2, the nine before it to its left.
    for (uint32_t i = 0; i < 10; ++i)
        QCOMPARE(poData->getPosX(790 + i), 3989 + int32_t(i));
    QCOMPARE(poData->getPosX(800), 3999);  // not reached yet
    poThread->quitThread();
    QVERIFY(poThread->wait(5000));
    // The worker goes before the settings that hold its storage.
    poThread.reset();
    QVX_Settings::vDeleteInstance();
}

void QvxDisplayThreadTest::streamHoldsNoBlockAcrossAClose()
{
    // The pass has shown everything stored and asks the cards whether the
    // run is over, under the engine-call lock. The GUI thread closes the
    // file under that lock (a project closing its data) and opens it again
    // (the navigator showing it): the close gave the file's blocks back to
    // the cache, so a block the pass still held would be read or freed
    // after the fact (freed through the new handle, which the engine
    // refuses as a block it does not know).
    vWriteFile("liveclose.qvxdat", {oSine(200000)});
    QVX_DevAIChannel oCard(32);
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oCard);
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 1000000, true);
    std::mutex oEngineCall;
    poSettings->vSetEngineCallLock(&oEngineCall);
    QVX_File* poStorage = poSettings->poGetAcquisitionFileStorage();
    QVERIFY(poStorage);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oCard, false, false);
    oRequest.vSetDeviceChannelView(true);
    auto poThread = std::make_unique<QVX_AnalogDisplayThread>(2000, 4000, poSettings, &oRequest, 0, 0);
    poThread->vSetEngine(m_hEngine);
    poThread->vTakeStreamSources();
    poThread->m_dwStreamSpan = 1000000;
    std::atomic<int> lSends{0};
    std::atomic<int> lAreas{0};
    QVX_DisplaySettings oLastArea;
    std::atomic<uint32_t> dwError{0};
    connect(poThread.get(), &QVX_BaseDisplayThread::sigSetStreamData, poThread.get(),
            [&lSends](int32_t, std::vector<QVX_DisplayData*>*) { ++lSends; }, Qt::DirectConnection);
    connect(poThread.get(), &QVX_BaseDisplayThread::sigSetDisplaySettings, poThread.get(),
            [&](const QVX_DisplaySettings& oArea, DISP_SETTING_TYPE) {
                oLastArea = oArea;
                ++lAreas;
            },
            Qt::DirectConnection);
    connect(poThread.get(), &QVX_InterfaceDataThread::sigErrorOccurred, poThread.get(),
            [&dwError](uint32_t dwCode) { dwError = dwCode; }, Qt::DirectConnection);
    QVX_DataAccessInterface oOwner(m_hEngine);
    QVX_DisplaySettings oArea;
    int lFirst = 0;
    {
        std::lock_guard<std::mutex> oHeld(oEngineCall);
        poThread->startWork();
        QTRY_VERIFY_WITH_TIMEOUT(lSends.load() >= 80, 10000);
        QCOMPARE(oOwner.closeFile(poStorage), 0u);
        QCOMPARE(oOwner.openFileForReading(poStorage), 0u);
        // An area handed in now is taken at the pass's next round, after
        // the card status read. (The pass waits for the lock: the area it
        // sent last stays as it is.) The count is read before the area is
        // handed in: a pass not yet at the lock may take it at once.
        oArea = oLastArea;
        lFirst = lAreas.load();
        poThread->setDisplaySettings(oArea);
    }
    // Two rounds of the pass on the reopened file: the first takes the
    // area, the second the one handed in after it.
    QTRY_VERIFY_WITH_TIMEOUT(lAreas.load() > lFirst || dwError.load() != 0, 10000);
    QCOMPARE(dwError.load(), 0u);
    poThread->setDisplaySettings(oArea);
    QTRY_VERIFY_WITH_TIMEOUT(lAreas.load() > lFirst + 1 || dwError.load() != 0, 10000);
    QCOMPARE(dwError.load(), 0u);
    poThread->quitThread();
    QVERIFY(poThread->wait(5000));
    QCOMPARE(dwError.load(), 0u);
    poThread.reset();
    QCOMPARE(oOwner.closeFile(poStorage), 0u);
    QVX_Settings::vDeleteInstance();
}

namespace {

// A controller without a screen, over the stream pass of a real thread.
class StreamControl : public QVX_BaseDisplayControl
{
public:
    StreamControl(QVX_BaseDisplayThread* poWorker, QVX_DataRequestSettings* poRequest)
        : QVX_BaseDisplayControl(0, 2000, 4000, nullptr, poRequest, nullptr, nullptr)
    {
        poThread = poWorker;
        connectScreenAndThread();
    }
    void collectFileChannels(std::vector<QVX_FileChannel*>*) override {}
};

}  // namespace

void QvxDisplayThreadTest::streamPicturesReachTheController()
{
    vWriteFile("livecontrol.qvxdat", {oSine(200000)});
    QVX_DevAIChannel oCard(31);
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oCard);
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 1000000, true);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oCard, false, false);
    auto poThread = std::make_unique<QVX_AnalogDisplayThread>(2000, 4000, poSettings, &oRequest, 0, 0);
    poThread->vSetEngine(m_hEngine);
    // As the display does when stream mode starts.
    poThread->vTakeStreamSources();
    poThread->m_dwStreamSpan = 1000000;
    std::atomic<int> lSends{0};
    {
        StreamControl oControl(poThread.get(), &oRequest);
        // Counted after the control's queued post of the same send: a count
        // reached means that many announcements are queued.
        connect(poThread.get(), &QVX_BaseDisplayThread::sigSetStreamData, poThread.get(),
                [&lSends](int32_t, std::vector<QVX_DisplayData*>*) { ++lSends; }, Qt::DirectConnection);
        QSignalSpy oDone(&oControl, &QVX_BaseDisplayControl::sigDisplayUpdateDone);
        // The GUI thread is away: the worker publishes all its pictures
        // without waiting for it.
        oControl.setStreamMode(true);
        QVERIFY(oControl.bBusy);
        QTRY_VERIFY_WITH_TIMEOUT(lSends.load() >= 80, 10000);
        // Back on the GUI thread each announcement takes the newest picture
        // waiting, if any; one that finds none changes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(oDone.count() >= 1, 5000);
        // Every announcement is queued by now: delivered here.
        QCoreApplication::sendPostedEvents();
        QVERIFY(oDone.count() <= lSends.load());
        const std::vector<QVX_DisplayData>& voShown =
            oControl.vvoDataCopies[static_cast<size_t>(oControl.lCurCopy)];
        QCOMPARE(voShown.size(), size_t(1));
        QCOMPARE(voShown[0].getChannelId(), 31u);
        QCOMPARE(voShown[0].getRefPosX(799), 3998);
        QVERIFY(!poThread->takeStreamData());
        poThread->quitThread();
        QVERIFY(poThread->wait(5000));
    }
    poThread.reset();
    QVX_Settings::vDeleteInstance();
}

void QvxDisplayThreadTest::streamPixelsInTheDisplaysScale_data()
{
    // Per division and zero-line offset of the spread band (0 per division:
    // an analog display); custom unit: -1000 … 1000 mV shown as 0 … 100 bar.
    QTest::addColumn<double>("dPerDiv");
    QTest::addColumn<double>("dZeroLine");
    QTest::addColumn<bool>("bCustomUnit");
    QTest::newRow("analog") << 0.0 << 0.0 << false;
    QTest::newRow("spread 0.5 V") << 0.5 << 0.0 << false;
    QTest::newRow("spread 0.2 V, zero line 1.5 up") << 0.2 << 1.5 << false;
    QTest::newRow("spread 10 bar, zero line 1 down") << 10.0 << -1.0 << true;
}

void QvxDisplayThreadTest::streamPixelsInTheDisplaysScale()
{
    // The live pixels of a card input follow the display's own scale for
    // that input: the analog display's visible area, the spread display's
    // band scale found by the input's id (and its custom unit).
    QFETCH(double, dPerDiv);
    QFETCH(double, dZeroLine);
    QFETCH(bool, bCustomUnit);
    vWriteFile(QStringLiteral("livescale%1.qvxdat").arg(QTest::currentDataTag()).remove(' ').remove(','),
               {oSine(200000)});
    QVX_DevAIChannel oCard(32);
    ST_QVXE_AIINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwInputPaths = 1;
    stInfo.dwMaxADCValue = 32768;
    stInfo.astPath[0].dwIRangeCount = 1;
    stInfo.astPath[0].alIRangeMin[0] = -1000;
    stInfo.astPath[0].alIRangeMax[0] = 1000;
    oCard.vSetInfo(stInfo);
    QCOMPARE(oCard.lGetCurrentRangeMax(), 1000);
    if (bCustomUnit) {
        ChannelUnitScaling* po = oCard.poGetUnitScaling();
        *po = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 100, 0);
        po->bUserDefined = po->bUnitValid = true;
    }
    QVX_Device oDevice;
    oDevice.m_voAIChannels.append(&oCard);
    QVX_Settings* poSettings = poStreamSettings(&oDevice, 1000000, true);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oCard, false, false);
    oRequest.vSetDeviceChannelView(true);
    QVX_SpreadChannelScaleTable oScales;
    std::unique_ptr<QVX_AnalogDisplayThread> poThread;
    if (dPerDiv > 0) {
        // A second input's entry beside it must not be the one taken.
        oScales.update(33, [](QVX_SpreadChannelScale& s) { s.setValuePerDiv(0.001); });
        oScales.update(32, [&](QVX_SpreadChannelScale& s) {
            s.poChannel = &oCard;
            s.setValuePerDiv(dPerDiv);
            s.dZeroLineOffset = dZeroLine;
        });
        poThread = std::make_unique<QVX_SpreadDisplayThread>(&oScales, 2000, 4000, poSettings, &oRequest, 0, 0);
    } else {
        poThread = std::make_unique<QVX_AnalogDisplayThread>(2000, 4000, poSettings, &oRequest, 0, 0);
    }
    poThread->vSetEngine(m_hEngine);
    poThread->vTakeStreamSources();
    poThread->m_dwStreamSpan = 1000000;  // 250 samples per column
    std::atomic<int> lSends{0};
    connect(poThread.get(), &QVX_BaseDisplayThread::sigSetStreamData, poThread.get(),
            [&lSends](int32_t, std::vector<QVX_DisplayData*>*) { ++lSends; }, Qt::DirectConnection);
    poThread->startWork();
    QTRY_VERIFY_WITH_TIMEOUT(lSends.load() >= 80, 10000);
    poThread->quitThread();
    QVERIFY(poThread->wait(5000));
    std::shared_ptr<const QVX_AnalogDisplayThread::StreamFrame> poFrame = poThread->takeStreamData();
    QVERIFY(poFrame);
    const QVX_DisplayData* poData = poFrame->voData[0];
    const QVX_DisplaySettings& oArea = poThread->roGetCurrentArea();
    const int32_t H = poThread->lGetPlotHeight();

    // Worked out here: in mV, the band's pixels relative to its centre
    // (negative is up); the analog display's from its visible area.
    auto lExpected = [&](double v) {
        if (dPerDiv <= 0) {
            const double y = H - (v - oArea.dYMin) * H / (oArea.dYMax - oArea.dYMin) + 0.5;
            return static_cast<int32_t>(std::floor(y));
        }
        const double mV = bCustomUnit ? v / 1000 * 20 - 1000 : v;
        const double dMilliPerDiv = bCustomUnit ? dPerDiv * 20 : dPerDiv * 1000;
        const double ppd = (H + 1) / oArea.lYDiv;
        const double y = -ppd / dMilliPerDiv * mV - ppd * dZeroLine;
        return static_cast<int32_t>(y >= 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5));
    };
    int32_t lTop = std::numeric_limits<int32_t>::max();
    int32_t lBottom = std::numeric_limits<int32_t>::min();
    double dLow = 1e300, dHigh = -1e300;
    for (uint32_t i = 0; i < 800; ++i) {
        const double dMin = poData->getValueMin(i);
        const double dMax = poData->getValueMax(i);
        QCOMPARE(poData->getPosYMin(i), lExpected(dMin));
        QCOMPARE(poData->getPosYMax(i), lExpected(dMax));
        lTop = std::min(lTop, poData->getPosYMax(i));
        lBottom = std::max(lBottom, poData->getPosYMin(i));
        dLow = std::min(dLow, dMin);
        dHigh = std::max(dHigh, dMax);
    }
    // The values are the display's: the sine's ±30000 of 32768 at
    // ±1000 mV, in milli-bar with the custom unit.
    const double dPeak = 30000.0 / 32768 * 1000;
    auto dMv = [bCustomUnit](double v) { return bCustomUnit ? v / 1000 * 20 - 1000 : v; };
    QVERIFY2(std::abs(dMv(dHigh) - dPeak) < 1, qPrintable(QString::number(dHigh)));
    QVERIFY2(std::abs(dMv(dLow) + dPeak) < 1, qPrintable(QString::number(dLow)));
    // The trace has its height: more than a division, not one row.
    QVERIFY2(lBottom - lTop > (H + 1) / oArea.lYDiv, qPrintable(QStringLiteral("%1 %2").arg(lTop).arg(lBottom)));
    poThread.reset();
    QVX_Settings::vDeleteInstance();
}

QTEST_GUILESS_MAIN(QvxDisplayThreadTest)
#include "qvxdisplaythread_test.moc"
