// SPDX-License-Identifier: GPL-3.0-or-later
// The analog display thread on data the simulated demo digitizer recorded:
// Standard Single runs driven through the flat interface into native files,
// reduced for 4000 columns; every point against the demo signal's own
// samples over the point's first ... last sample.
#include <QDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "displays/analog/qvx_analogdisplaythread.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"
#include "tests/support/krvm_demo_signal.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// The demo card's signal of analog channel c at sample n (16-bit) at
// qwRate Hz in its default range of +-1000 mV.
int16_t nDemo(uint64_t n, uint32_t c, uint64_t qwRate)
{
    return static_cast<int16_t>(krvmdemo::lSample(n, c, qwRate));
}

// Lets the test run a pass by hand: engine and interpolation are set in the constructor, before a
// pass can start, and the points stay readable in m_voData afterwards.
class DemoThread : public QVX_AnalogDisplayThread
{
public:
    explicit DemoThread(QVX_DataRequestSettings* poRequest, QVXE_HANDLE hEngine)
        : QVX_AnalogDisplayThread(2000, 4000, nullptr, poRequest, 0, 0)
    {
        vSetEngine(hEngine);
        vSetInterpolation(false);
    }
    // Runs the pass directly in the caller's thread, so its points can be read as soon as this
    // returns, with no waiting. The test takes 0 as success.
    uint32_t dwPass() { return doWork(); }
    std::vector<QVX_DisplayData*>& voData() { return m_voData; }
};

}  // namespace

// Qt Test calls initTestCase first and cleanupTestCase last, so all data rows share one engine
// handle, one locked device and one channel count. Each row writes its own file, named after its
// sample count.
class QvxDisplayDemoRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void standardSingleRun_data();
    void standardSingleRun();

private:
    // Fetches the block the engine holds for dwId, so a caller can change a few fields and write
    // the others back as read. T must be the struct that belongs to dwId, as only its size goes
    // along.
    template <typename T> T oCurrent(uint32_t dwId)
    {
        T o{};
        QVXHW_GetCurrentSetup(m_h, 0, dwId, 0, &o, sizeof(o));
        return o;
    }
    template <typename T> uint32_t dwSetup(uint32_t dwId, T o) { return QVXHW_Setup(m_h, 0, dwId, 0, &o, sizeof(o)); }
    // Every raw sample of analog channel c, read through the engine's reader
    // on a handle of its own: the oracle the reduced points are checked against.
    bool bReadChannel(const QString& sPath, uint32_t c, std::vector<int16_t>& vnOut);

    QString m_sDir;
    QVXE_HANDLE m_h = nullptr;
    uint32_t m_dwChannels = 0;
};

void QvxDisplayDemoRunTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaydemorun";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // One 4 x 16-bit demo digitizer with room for 1 M samples per channel.
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly));
    oConf.write("[Demo Card # 01]\nType = 476224\nMemory = 16\n");
    // Closing flushes the buffered text, so the configuration is on disk before the engine starts.
    oConf.close();
    // HOME now points at the directory that holds the .krvm_drv folder written above. Both
    // variables are set before the engine start and the hardware initialisation.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    m_h = QVXEng_Start(nullptr, 4, 0);
    QVERIFY(m_h);
    uint32_t dwCount = 0;
    QCOMPARE(QVXHW_InitHardware(m_h, &dwCount, nullptr), 0u);
    QVERIFY(dwCount > 0);
    ST_QVXE_HWINFO oInfo{};
    QCOMPARE(QVXHW_GetInfo(m_h, 0, QVXE_SID_HWINFO, 0, &oInfo, sizeof(oInfo)), 0u);
    m_dwChannels = oInfo.wAISync;
    // The count bounds the per-channel loops below; with 0 they would check nothing and still
    // pass.
    QVERIFY(m_dwChannels > 0);
    // Bit 0 selects the device that the hardware calls address as index 0; the remaining mask
    // words are zero.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1u};
    QCOMPARE(QVXHW_dwLockHardware(m_h, adwMask), 0u);
}

// Walks the file block by block and appends each block's samples to vnOut. False means a failed
// call, another sample type or a length that doesn't match the channel's; vnOut may then hold only
// part of the data.
bool QvxDisplayDemoRunTest::bReadChannel(const QString& sPath, uint32_t c, std::vector<int16_t>& vnOut)
{
    const std::wstring wsPath = sPath.toStdWString();
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE h = nullptr;
    if (QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &h) != 0)
        return false;
    ST_QVXE_FILEINFO oInfo{};
    ST_QVXE_CHINFO oChannel{};
    // The chain stops at the first failure. BlockLen is also the step of the loop below, which
    // would not advance with 0.
    bool bOk = QVXFile_dwGetFileInfo(m_h, h, 0, &oInfo) == 0 && oInfo.BlockLen > 0 &&
               QVXFile_dwGetChannelInfo(m_h, h, c, 0, 0, &oChannel) == 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // LenH 1 and LenL 0 give 4294967296.
    const uint64_t qwLen = bOk ? (uint64_t(oChannel.LenH) << 32 | oChannel.LenL) : 0;
    vnOut.clear();
    for (uint64_t p = 0; bOk && p < qwLen; p += oInfo.BlockLen) {
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        oReq.dwPosH = static_cast<uint32_t>(p >> 32);
        oReq.dwPosL = static_cast<uint32_t>(p);
        // One bit per channel, 32 to a word: channel 33 would be bit 1 of word 1. As just one
        // channel is requested, its samples are read from slot 0 of the result, whatever c is.
        oReq.adwAMask[c / 32] = 1u << (c % 32);
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        bOk = QVXFile_dwReadBlock(m_h, h, &oReq, &oRes) == 0 && oRes.lSampleType == QVXE_SAMPLES_INT16;
        if (bOk) {
            const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[0]);
            // The last block may reach past the channel's end, so only the remainder is taken: 10
            // samples in blocks of 4 are copied as 4, 4 and 2. Copying comes before the block is
            // freed.
            vnOut.insert(vnOut.end(), pn, pn + std::min<uint64_t>(oInfo.BlockLen, qwLen - p));
        }
        QVXFile_dwFreeBlock(m_h, h, static_cast<int32_t>(oRes.dwBlockId), 1);
    }
    QVXFile_dwCloseFile(m_h, h);
    return bOk && vnOut.size() == qwLen;
}

void QvxDisplayDemoRunTest::cleanupTestCase()
{
    QVXEng_Stop(m_h);
    qunsetenv("QVX_KRVM_SIM_PACING");
}

void QvxDisplayDemoRunTest::standardSingleRun_data()
{
    QTest::addColumn<qint64>("llSamples");
    // The smallest run whose buffer holds the card's notify block.
    QTest::newRow("65536 samples") << qint64(65536);
    // Over 4000 columns this is about 262 samples each, and about 16 for the shorter run, so both
    // rows need reduced points rather than single values.
    QTest::newRow("1,048,576 samples") << qint64(1048576);
}

void QvxDisplayDemoRunTest::standardSingleRun()
{
    QFETCH(qint64, llSamples);
    // The clock setup, the display channels and the expected signal all use this rate; they have
    // to agree for the samples to match.
    constexpr uint64_t kRate = 10000000;
    // The setups as a setup panel writes them: read back, changed, stored.
    ST_QVXE_CLKSET oClock = oCurrent<ST_QVXE_CLKSET>(QVXE_SID_CLKSET);
    oClock.qwSampleRate = kRate;
    QCOMPARE(dwSetup(QVXE_SID_CLKSET, oClock), 0u);
    ST_QVXE_MODESET oMode = oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET);
    oMode.dwMode = KRV_REC_STD_SINGLE;
    QCOMPARE(dwSetup(QVXE_SID_MODESET, oMode), 0u);
    ST_QVXE_MEMINFO oMemInfo{};
    QCOMPARE(QVXHW_GetInfo(m_h, 0, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
    ST_QVXE_MEMSET oMem = oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET);
    const uint64_t qwMem = static_cast<uint64_t>(llSamples);
    oMem.dwMemH = static_cast<uint32_t>(qwMem >> 32);
    oMem.dwMemL = static_cast<uint32_t>(qwMem);
    oMem.dwSegmentH = 0;
    oMem.dwSegmentL = 4096;
    oMem.dwPostH = static_cast<uint32_t>((qwMem / 2) >> 32);
    oMem.dwPostL = static_cast<uint32_t>(qwMem / 2);
    oMem.dwLoopH = 0;
    oMem.dwLoopL = 0;
    oMem.dwPretrigger = oMemInfo.dwMinSegPre;
    QCOMPARE(dwSetup(QVXE_SID_MEMSET, oMem), 0u);
    ST_QVXE_CHMASKSET oMask{};
    // Four channels give (1 << 4) - 1 = 15. A full word is handled apart because shifting by 32 is
    // undefined.
    oMask.adwAIMask[0] = m_dwChannels >= 32 ? 0xFFFFFFFFu : (1u << m_dwChannels) - 1;
    QCOMPARE(dwSetup(QVXE_SID_CHMASKSET, oMask), 0u);
    QCOMPARE(dwSetup(QVXE_SID_TRIGSET, oCurrent<ST_QVXE_TRIGSET>(QVXE_SID_TRIGSET)), 0u);

    const QString sPath = m_sDir + QString("/run_%1.qvxdat").arg(llSamples);
    const std::wstring wsPath = sPath.toStdWString();
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    QCOMPARE(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                                &hFile),
             0u);
    QCOMPARE(QVXFile_dwSetHwFile(m_h, hFile, 1), 0u);
    ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
    const uint32_t dwStart = QVXHW_Setup(m_h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd));
    char acText[512] = {};
    QVXEng_GetErrorText(m_h, dwStart, acText, sizeof(acText));
    QVERIFY2(dwStart == 0, acText);
    ST_QVXE_STATUS oStatus{};
    uint32_t dwInfo = 0;
    // An error code also ends the wait, so a failed status call is reported by the next check
    // instead of after the full minute.
    QVERIFY(QTest::qWaitFor(
        [&] {
            dwInfo = QVXHW_GetInfo(m_h, 0, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus));
            return dwInfo != 0 || (oStatus.dwStatus & QVXE_STATUS_FINISHED) != 0;
        },
        60000));
    QCOMPARE(dwInfo, 0u);
    QVERIFY(oStatus.dwStatus & QVXE_STATUS_FINISHED);
    QCOMPARE(QVXFile_dwCloseFile(m_h, hFile), 0u);

    // The file's channels as the display sees them.
    QVX_File oFile(1, sPath, QVX_File::kFormatNative);
    // Declared before the request and the thread, so the channels they were given are destroyed
    // after both.
    std::vector<std::unique_ptr<QVX_FileAIChannel>> voChannels;
    QVX_DataRequestSettings oRequest;
    for (uint32_t c = 0; c < m_dwChannels; ++c) {
        // Channel ids count from 1 while the index in the file counts from 0; the id check below
        // expects c + 1.
        auto* po = new QVX_FileAIChannel(static_cast<int32_t>(c + 1));
        voChannels.emplace_back(po);
        po->vSetLen(llSamples);
        po->vSetPostTrigger(llSamples);
        po->vSetSampleRate(double(kRate));
        po->vSetMaxRawValue(32767);
        po->vSetIndexInFile(static_cast<int32_t>(c));
        po->vSetFile(&oFile);
        po->vSetDataValid(true, false);
        oRequest.lAddChannel(po, true, false);
    }
    DemoThread oThread(&oRequest, m_h);
    oThread.m_eDisplaySettingType = DISP_SETTING_FULL;
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.voData().size(), size_t(m_dwChannels));
    for (uint32_t c = 0; c < m_dwChannels; ++c) {
        // The stored samples are the demo signal's documented ones.
        std::vector<int16_t> vnRaw;
        QVERIFY(bReadChannel(sPath, c, vnRaw));
        QCOMPARE(int64_t(vnRaw.size()), int64_t(llSamples));
        // Proves the recording first, so a mismatch further down points at the reduction and not
        // at the stored data.
        for (size_t k = 0; k < vnRaw.size(); ++k)
            if (vnRaw[k] != nDemo(k, c, kRate))
                QFAIL(qPrintable(QString("channel %1: sample %2 is not the demo signal's").arg(c).arg(k)));
        const QVX_DisplayData* poData = oThread.voData()[c];
        QCOMPARE(poData->getChannelId(), c + 1);
        QVERIFY(!poData->hasSingleValues());
        const uint32_t n = poData->getNrOfPoints();
        QVERIFY(n > 3000 && n <= 4000);
        QCOMPARE(poData->getFirstSample(0), int64_t(0));
        QCOMPARE(poData->getLastSample(n - 1), llSamples - 1);
        for (uint32_t i = 0; i < n; ++i) {
            const int64_t a = poData->getFirstSample(i);
            const int64_t b = poData->getLastSample(i);
            // Neighbours share their boundary sample.
            if (a < 0 || b < a || b >= llSamples || (i > 0 && a != poData->getLastSample(i - 1)))
                QFAIL(qPrintable(QString("channel %1: point %2 covers %3 ... %4").arg(c).arg(i).arg(a).arg(b)));
            // Both ends belong to the point, hence b + 1. The check above keeps b below the sample
            // count, so the iterators stay inside vnRaw.
            const auto oRange = std::minmax_element(vnRaw.begin() + a, vnRaw.begin() + b + 1);
            const int16_t nMin = *oRange.first;
            const int16_t nMax = *oRange.second;
            // The maximum is compared as a raw value, the minimum in millivolts: raw -32767
            // becomes -1000. The comparison of doubles is exact, so even the order of multiplying
            // and dividing can matter.
            if (poData->getRawValue(i) != nMax || poData->getValueMin(i) != 1000.0 * nMin / 32767)
                QFAIL(qPrintable(QString("channel %1: first bad index %2").arg(c).arg(i)));
        }
    }
    oThread.closeFile(&oFile);
}

QTEST_GUILESS_MAIN(QvxDisplayDemoRunTest)
#include "qvxdisplaydemorun_test.moc"
