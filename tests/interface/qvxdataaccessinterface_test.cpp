// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The data-access mix-in against the real engine: native files written
// through the interface, read back block by block and compared sample by
// sample, with the channel selection, the null-handle refusals, the
// interpolated-read decision, timestamps, comments and the status reads.
#include <QDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <functional>
#include <thread>
#include <vector>

#include "settings/devices/qvx_channel.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interfacedatathread.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kNoEngine = 0x11000008;
constexpr uint32_t kFileHasData = 0x30010;
constexpr uint32_t kChannels = 3;
constexpr uint32_t kSamples = 50000;
constexpr uint32_t kWriteChunk = 7000;

// A known signal per channel: distinct values, sign changes, no period
// that a block length could hide.
int16_t nSample(uint32_t c, uint32_t i)
{
    return static_cast<int16_t>((i * (7 + 2 * c) + 1000 * c) % 60001 - 30000);
}

ST_QVXE_CHINFO oAnalogRecord()
{
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    oRec.CardIdx = 0;
    oRec.Resolution = 16;
    oRec.MaxADCValue = 32767;
    oRec.Samplerate = 1000000;
    return oRec;
}

// A display-like worker: each pass reads the whole file block by block
// through its own selection and publishes the checked count.
class BlockCheckThread : public QVX_InterfaceDataThread
{
    Q_OBJECT

public:
    BlockCheckThread(int32_t lNumber, const QString& sPath, int32_t lChannel)
        : QVX_InterfaceDataThread(lNumber, 0), m_oFile(10 + lNumber, sPath, QVX_File::kFormatNative),
          m_lChannel(lChannel)
    {
    }
    ~BlockCheckThread() override
    {
        quitThread();
        wait();
        closeFile(&m_oFile);
    }

Q_SIGNALS:
    // Samples compared and the first mismatch (-1 when none) of one pass.
    void sigChecked(qint64 llSamples, qint64 llFirstBad, uint32_t dwResult);

protected:
    uint32_t doWork() override
    {
        stopWork();
        clearChannelSelection();
        selectAnalogChannel(m_lChannel);
        qint64 llSamples = 0;
        qint64 llBad = -1;
        uint32_t dwErr = 0;
        for (uint64_t p = 0; p < kSamples && !dwErr && !bIsAbortRequested();) {
            dwErr = readDataBlock(&m_oFile, p);
            if (dwErr)
                break;
            if (p == 0 && m_oFile.dwGetMaxBlockSize() == 0) {
                ST_QVXE_FILEINFO oInfo;
                dwErr = QVXFile_dwGetFileInfo(poGetEngine(), m_oFile.hGetHandle(), 0, &oInfo);
                m_oFile.vSetFileInfo(oInfo);
            }
            const uint32_t dwLen = m_oFile.dwGetMaxBlockSize();
            const auto* pn = static_cast<const int16_t*>(roGetResult().apvAData[selectedChannelPos(0)]);
            const uint64_t qwEnd = std::min<uint64_t>(p + dwLen, kSamples);
            for (uint64_t q = p; q < qwEnd; ++q, ++llSamples)
                if (llBad < 0 && pn[q - p] != nSample(static_cast<uint32_t>(m_lChannel), static_cast<uint32_t>(q)))
                    llBad = static_cast<qint64>(q);
            const uint32_t dwFree = freeCurrentBlock(&m_oFile, false);
            if (!dwErr)
                dwErr = dwFree;
            p = qwEnd;
        }
        Q_EMIT sigChecked(llSamples, llBad, dwErr);
        return dwErr;
    }

private:
    QVX_File m_oFile;
    int32_t m_lChannel;
};

using AccessCall = std::function<uint32_t(QVX_DataAccessInterface&, QVX_File&)>;

}  // namespace

Q_DECLARE_METATYPE(AccessCall)

class QVX_DataAccessInterfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void selectionPositions_data();
    void selectionPositions();
    void duplicatesAndOutOfRange();
    void nullEngineRefuses_data();
    void nullEngineRefuses();
    void closeOfClosedRecordCallsNothing();
    void writeAndReadBackEverySample();
    void onePassReadsGiveTheSameSamples();
    void failedChannelWriteIsReported();
    void interpolatedReadDecision_data();
    void interpolatedReadDecision();
    void timeStampsAndComments();
    void storedSamplesOverEnabledCards();
    void previewOfAFile();
    void previewCallsOnAClosedRecord();
    void blockOfAClosedFileIsNotFreedAgain();
    void workerThreadsReadAtTheSameTime();
    void statusReadsWhileTheRecordClosesAndOpens();

private:
    QString sPath(const QString& sName) const { return m_sDir + QLatin1Char('/') + sName; }
    // Writes kChannels analog channels of kSamples samples (nSample) into a
    // new native file through the interface; leaves the file open.
    void vWriteFile(QVX_DataAccessInterface& roAccess, QVX_File& roFile);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
};

void QVX_DataAccessInterfaceTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdataaccessinterface";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // A home of its own: the simulated driver library finds its built-in
    // demo cards instead of a setup file of the machine.
    qputenv("HOME", m_sDir.toLocal8Bit());
    const QByteArray abLog = sPath("engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
}

void QVX_DataAccessInterfaceTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
    QVXEng_Stop(m_hEngine);
}

void QVX_DataAccessInterfaceTest::selectionPositions_data()
{
    QTest::addColumn<QVector<int32_t>>("alSelect");
    QTest::addColumn<QVector<int32_t>>("alSelectedPos");
    QTest::addColumn<QVector<int32_t>>("alMask");
    QTest::newRow("7 2 5") << QVector<int32_t>{7, 2, 5} << QVector<int32_t>{2, 0, 1}
                           << QVector<int32_t>{0x000000A4, 0};
    QTest::newRow("ascending") << QVector<int32_t>{0, 1, 2} << QVector<int32_t>{0, 1, 2}
                               << QVector<int32_t>{0x7, 0};
    QTest::newRow("across words") << QVector<int32_t>{40, 31, 255} << QVector<int32_t>{1, 0, 2}
                                  << QVector<int32_t>{static_cast<int32_t>(0x80000000u),
                                                      static_cast<int32_t>(0x80000100u)};
}

void QVX_DataAccessInterfaceTest::selectionPositions()
{
    QFETCH(QVector<int32_t>, alSelect);
    QFETCH(QVector<int32_t>, alSelectedPos);
    QFETCH(QVector<int32_t>, alMask);
    QVX_DataAccessInterface oAccess;
    for (int32_t n : alSelect)
        oAccess.selectAnalogChannel(n);
    QCOMPARE(oAccess.alGetSelectedChannels(), alSelect);
    for (int i = 0; i < alSelect.size(); ++i) {
        QCOMPARE(oAccess.selectedChannelPos(i), alSelectedPos[i]);
        QCOMPARE(oAccess.sortedChannelPos(alSelect[i]), alSelectedPos[i]);
    }
    QCOMPARE(oAccess.roGetRequest().adwAMask[0], static_cast<uint32_t>(alMask[0]));
    QCOMPARE(oAccess.roGetRequest().adwAMask[1] | oAccess.roGetRequest().adwAMask[7],
             static_cast<uint32_t>(alMask[1]));
    // Beyond the list and an unselected channel both give slot 0.
    QCOMPARE(oAccess.selectedChannelPos(alSelect.size()), 0);
    QCOMPARE(oAccess.selectedChannelPos(-1), 0);
    QCOMPARE(oAccess.sortedChannelPos(100), 0);
    oAccess.clearChannelSelection();
    QVERIFY(oAccess.alGetSelectedChannels().isEmpty());
    for (uint32_t w : oAccess.roGetRequest().adwAMask)
        QCOMPARE(w, 0u);
}

void QVX_DataAccessInterfaceTest::duplicatesAndOutOfRange()
{
    QVX_DataAccessInterface oAccess;
    oAccess.selectAnalogChannel(3);
    oAccess.selectAnalogChannel(3);
    oAccess.selectDigitalChannel(3);
    QCOMPARE(oAccess.alGetSelectedChannels(), (QVector<int32_t>{3, 3, 3}));
    oAccess.deselectAnalogChannel(3);
    QCOMPARE(oAccess.roGetRequest().adwAMask[0], 0u);
    // Deselecting removes every occurrence, whatever kind selected it.
    QVERIFY(oAccess.alGetSelectedChannels().isEmpty());
    QCOMPARE(oAccess.roGetRequest().adwDMask[0], 0x8u);

    // Channel numbers from a file beyond the masks change nothing.
    ST_QVXE_BLOCKREQUEST oBefore = oAccess.roGetRequest();
    for (int32_t n : {-1, 256, 1000, -32}) {
        oAccess.selectAnalogChannel(n);
        oAccess.selectDigitalChannel(n);
        oAccess.deselectDigitalChannel(n);
    }
    QVERIFY(oAccess.alGetSelectedChannels().isEmpty());
    QCOMPARE(std::memcmp(&oBefore, &oAccess.roGetRequest(), sizeof(oBefore)), 0);
    oAccess.selectDigitalChannel(255);
    QCOMPARE(oAccess.roGetRequest().adwDMask[7], 0x80000000u);
}

void QVX_DataAccessInterfaceTest::nullEngineRefuses_data()
{
    using Call = AccessCall;
    QTest::addColumn<Call>("fnCall");
    static ST_QVXE_BLOCKRESULT s_oResult;
    static uint32_t s_dwRead = 0;
    QTest::newRow("openFile") << Call([](auto& a, auto& f) { return a.openFile(&f, 1); });
    QTest::newRow("openFileForReading") << Call([](auto& a, auto& f) { return a.openFileForReading(&f); });
    QTest::newRow("createFile") << Call([](auto& a, auto& f) { return a.createFile(&f); });
    QTest::newRow("closeFile open") << Call([](auto& a, auto& f) {
        f.vSetOpen(true);
        return a.closeFile(&f);
    });
    QTest::newRow("closeFile closed") << Call([](auto& a, auto& f) { return a.closeFile(&f); });
    QTest::newRow("readDataBlock") << Call([](auto& a, auto& f) { return a.readDataBlock(&f, 0, false); });
    QTest::newRow("readDataBlock preview") << Call([](auto& a, auto& f) { return a.readDataBlock(&f, 0, true); });
    QTest::newRow("readABABlock") << Call([](auto& a, auto& f) { return a.readABABlock(&f, 0, false); });
    QTest::newRow("readDataBlockTo") << Call([](auto& a, auto& f) { return a.readDataBlockTo(&s_oResult, &f, 0); });
    QTest::newRow("readABABlockTo") << Call([](auto& a, auto& f) { return a.readABABlockTo(&s_oResult, &f, 0); });
    QTest::newRow("freeCurrentBlock") << Call([](auto& a, auto& f) { return a.freeCurrentBlock(&f, true); });
    QTest::newRow("freeBlock") << Call([](auto& a, auto& f) { return a.freeBlock(&f, 1, false); });
    QTest::newRow("freePreviewBlock") << Call([](auto& a, auto& f) { return a.freePreviewBlock(&f, 1); });
    QTest::newRow("readTimeStamps") << Call([](auto& a, auto& f) { return a.readTimeStamps(&f, 0, 4, &s_dwRead); });
    QTest::newRow("writeComment") << Call([](auto& a, auto& f) { return a.writeComment(&f, 0, "x"); });
    QTest::newRow("deleteComment") << Call([](auto& a, auto& f) { return a.deleteComment(&f, 0); });
    QTest::newRow("writeBlock") << Call([](auto& a, auto& f) { return a.writeBlock(&s_oResult, &f, 0, 1); });
    QTest::newRow("hasPreviewData") << Call([](auto& a, auto& f) {
        bool b = false;
        return a.hasPreviewData(&f, false, &b);
    });
    QTest::newRow("startPreviewCalculation") << Call([](auto& a, auto& f) { return a.startPreviewCalculation(&f, false); });
    QTest::newRow("stopPreviewCalculation") << Call([](auto& a, auto& f) {
        f.vSetOpen(true);
        return a.stopPreviewCalculation(&f);
    });
    // Reads that open the file first fail with the open's code.
    QTest::newRow("readFileStatus") << Call([](auto& a, auto& f) { return a.readFileStatus(&f, &s_dwRead, false, false); });
    QTest::newRow("writeChannelInfo") << Call([](auto& a, auto& f) { return a.writeChannelInfo(oAnalogRecord(), 64, 0, &f); });
}

void QVX_DataAccessInterfaceTest::nullEngineRefuses()
{
    using Call = AccessCall;
    QFETCH(Call, fnCall);
    QVX_DataAccessInterface oAccess(nullptr);
    QVX_File oFile(1, sPath("never.qvxdat"), QVX_File::kFormatNative);
    QCOMPARE(fnCall(oAccess, oFile), kNoEngine);
    QVERIFY(!QFile::exists(sPath("never.qvxdat")));
}

void QVX_DataAccessInterfaceTest::closeOfClosedRecordCallsNothing()
{
    QVX_DataAccessInterface oAccess(m_hEngine);
    QVX_File oFile(1, sPath("closed.qvxdat"), QVX_File::kFormatNative);
    // A handle the engine does not hold would be refused with 0x3000A if
    // the close reached the engine.
    oFile.vSetHandle(reinterpret_cast<QVXE_FILE_HANDLE>(0x1234));
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
    QVERIFY(!oFile.bIsOpen());
    oFile.vSetOpen(true);
    QCOMPARE(oAccess.closeFile(&oFile), 0x3000Au);
    // The engine holds no handle after a close, failed or not: the record
    // is closed, and a second close reaches nothing.
    QVERIFY(!oFile.bIsOpen());
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::vWriteFile(QVX_DataAccessInterface& roAccess, QVX_File& roFile)
{
    for (uint32_t c = 0; c < kChannels; ++c)
        QCOMPARE(roAccess.writeChannelInfo(oAnalogRecord(), 64, static_cast<int32_t>(c), &roFile), 0u);
    QVERIFY(roFile.bIsOpen());
    // The file record took over the engine's file record after each write.
    QCOMPARE(roFile.dwGetNumAChannels(), kChannels);
    std::vector<std::vector<int16_t>> oData(kChannels, std::vector<int16_t>(kSamples));
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t i = 0; i < kSamples; ++i)
            oData[c][i] = nSample(c, i);
    roAccess.clearChannelSelection();
    // Selected out of order: the data pointers still go in ascending order.
    for (int32_t n : {2, 0, 1})
        roAccess.selectAnalogChannel(n);
    for (uint32_t p = 0; p < kSamples; p += kWriteChunk) {
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        for (uint32_t c = 0; c < kChannels; ++c)
            oBlock.apvAData[c] = oData[c].data() + p;
        const int32_t lSamples = static_cast<int32_t>(std::min(kWriteChunk, kSamples - p));
        QCOMPARE(roAccess.writeBlock(&oBlock, &roFile, p, lSamples), 0u);
    }
}

void QVX_DataAccessInterfaceTest::writeAndReadBackEverySample()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oTarget(1, sPath("roundtrip.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oTarget);
    QCOMPARE(oWriter.closeFile(&oTarget), 0u);
    QVERIFY(!oTarget.bIsOpen());

    QVX_File oFile(2, sPath("roundtrip.qvxdat"), QVX_File::kFormatNative);
    QVX_DataAccessInterface oReader(m_hEngine);
    QCOMPARE(oReader.openFileForReading(&oFile), 0u);
    QVERIFY(oFile.bIsOpen());
    ST_QVXE_FILEINFO oInfo;
    QCOMPARE(QVXFile_dwGetFileInfo(m_hEngine, oFile.hGetHandle(), 0, &oInfo), 0u);
    oFile.vSetFileInfo(oInfo);
    const uint32_t dwBlock = oFile.dwGetMaxBlockSize();
    QVERIFY(dwBlock > 0);
    QCOMPARE(oInfo.NumAChannels, kChannels);

    // Channels 2 and 0 in this order: slot 1 holds channel 2, slot 0 channel 0.
    oReader.selectAnalogChannel(2);
    oReader.selectAnalogChannel(0);
    uint32_t dwBlocks = 0;
    for (uint64_t p = 0; p < kSamples; p += dwBlock, ++dwBlocks) {
        QCOMPARE(oReader.readDataBlock(&oFile, p), 0u);
        QCOMPARE(oReader.roGetRequest().dwType, 1u);
        QCOMPARE(oReader.dwGetReadLength(), dwBlock);
        const uint64_t qwEnd = std::min<uint64_t>(p + dwBlock, kSamples);
        for (int i = 0; i < 2; ++i) {
            const uint32_t c = static_cast<uint32_t>(oReader.alGetSelectedChannels().at(i));
            const auto* pn = static_cast<const int16_t*>(oReader.roGetResult().apvAData[oReader.selectedChannelPos(i)]);
            QVERIFY(pn);
            for (uint64_t q = p; q < qwEnd; ++q)
                if (pn[q - p] != nSample(c, static_cast<uint32_t>(q)))
                    QFAIL(qPrintable(QString("channel %1 sample %2: %3").arg(c).arg(q).arg(pn[q - p])));
        }
        QCOMPARE(oReader.freeCurrentBlock(&oFile, true), 0u);
    }
    QVERIFY(dwBlocks >= 1);

    // Into a caller's record, kept across a second read and freed by id.
    ST_QVXE_BLOCKRESULT oKept;
    std::memset(&oKept, 0, sizeof(oKept));
    const uint64_t qwLast = (kSamples - 1) / dwBlock * dwBlock;
    QCOMPARE(oReader.readDataBlockTo(&oKept, &oFile, qwLast), 0u);
    QCOMPARE(oReader.readDataBlock(&oFile, 0), 0u);
    const auto* pnKept = static_cast<const int16_t*>(oKept.apvAData[oReader.sortedChannelPos(2)]);
    QCOMPARE(pnKept[kSamples - 1 - qwLast], nSample(2, kSamples - 1));
    QCOMPARE(oReader.freeBlock(&oFile, oKept.dwBlockId, false), 0u);
    QCOMPARE(oReader.freeCurrentBlock(&oFile, false), 0u);
    // Beyond the data there is no block.
    QCOMPARE(oReader.readDataBlock(&oFile, kSamples + 10ull * dwBlock), 0x3000Cu);

    uint32_t dwProgress = 0;
    QCOMPARE(oReader.readFileStatus(&oFile, &dwProgress, false, false), 0u);
    QCOMPARE(dwProgress, 100000u);
    bool bPreview = true;
    QCOMPARE(oReader.hasPreviewData(&oFile, false, &bPreview), 0u);
    QCOMPARE(bPreview, (oFile.dwGetFileFlags() & 1u) != 0);

    // Opening an open record closes it first; the reopened file reads alike.
    QCOMPARE(oReader.openFileForReading(&oFile), 0u);
    QCOMPARE(oReader.readDataBlock(&oFile, 0), 0u);
    const auto* pn0 = static_cast<const int16_t*>(oReader.roGetResult().apvAData[oReader.sortedChannelPos(0)]);
    QCOMPARE(pn0[dwBlock / 2], nSample(0, dwBlock / 2));
    QCOMPARE(oReader.freeCurrentBlock(&oFile, true), 0u);
    QCOMPARE(oReader.closeFile(&oFile), 0u);
}

// A one-pass read lets its sorted block go when it is freed: a second pass
// sorts the blocks again, and a block a normal read left cached is handed
// to a one-pass read and stays; every pass reads the written samples.
void QVX_DataAccessInterfaceTest::onePassReadsGiveTheSameSamples()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oTarget(3, sPath("onepass.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oTarget);
    QCOMPARE(oWriter.closeFile(&oTarget), 0u);

    QVX_File oFile(4, sPath("onepass.qvxdat"), QVX_File::kFormatNative);
    QVX_DataAccessInterface oReader(m_hEngine);
    QCOMPARE(oReader.openFileForReading(&oFile), 0u);
    ST_QVXE_FILEINFO oInfo;
    QCOMPARE(QVXFile_dwGetFileInfo(m_hEngine, oFile.hGetHandle(), 0, &oInfo), 0u);
    oFile.vSetFileInfo(oInfo);
    const uint32_t dwBlock = oFile.dwGetMaxBlockSize();
    QVERIFY(dwBlock > 0);
    oReader.selectAnalogChannel(1);
    const auto fnPass = [&](const char* pszWhat) {
        for (uint64_t p = 0; p < kSamples; p += dwBlock) {
            if (oReader.readDataBlock(&oFile, p) != 0)
                return QString("%1: no block at %2").arg(pszWhat).arg(p);
            const auto* pn = static_cast<const int16_t*>(oReader.roGetResult().apvAData[oReader.sortedChannelPos(1)]);
            const uint64_t qwEnd = std::min<uint64_t>(p + dwBlock, kSamples);
            for (uint64_t q = p; q < qwEnd; ++q)
                if (!pn || pn[q - p] != nSample(1, static_cast<uint32_t>(q)))
                    return QString("%1: sample %2 differs").arg(pszWhat).arg(q);
            oReader.freeCurrentBlock(&oFile, false);
        }
        return QString();
    };
    QCOMPARE(fnPass("normal"), QString());
    QVERIFY(!oReader.bGetOnePassReads());
    {
        const QVX_DataAccessInterface::OnePassScope oOnce(oReader);
        QVERIFY(oReader.bGetOnePassReads());
        QCOMPARE(fnPass("one-pass over cached blocks"), QString());
    }
    QVERIFY(!oReader.bGetOnePassReads());
    // A new selection is sorted afresh: these blocks are made for the
    // one-pass reads and leave the cache again.
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(1);
    oReader.selectAnalogChannel(2);
    {
        const QVX_DataAccessInterface::OnePassScope oOnce(oReader);
        QCOMPARE(fnPass("first one-pass"), QString());
        QCOMPARE(fnPass("second one-pass"), QString());
        const QVX_DataAccessInterface::OnePassScope oOff(oReader, false);
        QVERIFY(!oReader.bGetOnePassReads());
    }
    QCOMPARE(fnPass("normal after one-pass"), QString());
    QCOMPARE(oReader.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::failedChannelWriteIsReported()
{
    QVX_DataAccessInterface oAccess(m_hEngine);
    QVX_File oFile(3, sPath("late.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oAccess, oFile);
    // A file with data takes no further channel: the refusal must arrive.
    QCOMPARE(oAccess.writeChannelInfo(oAnalogRecord(), 64, 3, &oFile), kFileHasData);
    QCOMPARE(oFile.dwGetNumAChannels(), kChannels);
    // A type that is no file channel writes nothing and reads the file.
    QCOMPARE(oAccess.writeChannelInfo(oAnalogRecord(), 4, 3, &oFile), 0u);
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::interpolatedReadDecision_data()
{
    QTest::addColumn<bool>("bSwitch");
    QTest::addColumn<int>("lFactor");
    QTest::addColumn<bool>("bFileSays");
    QTest::addColumn<bool>("bSelectAnalog");
    QTest::addColumn<bool>("bExpected");
    QTest::newRow("all agree") << true << 4 << true << true << true;
    QTest::newRow("switch off") << false << 4 << true << true << false;
    QTest::newRow("factor 1") << true << 1 << true << true << false;
    QTest::newRow("channel cannot") << true << 4 << false << true << false;
    QTest::newRow("no analog channel") << true << 4 << true << false << false;
}

void QVX_DataAccessInterfaceTest::interpolatedReadDecision()
{
    QFETCH(bool, bSwitch);
    QFETCH(int, lFactor);
    QFETCH(bool, bFileSays);
    QFETCH(bool, bSelectAnalog);
    QFETCH(bool, bExpected);
    // The factor is the application settings' engine setting, as the
    // program reads it from the engine.
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(QVX_Settings::kIdInterpolationFactor, lFactor));
    QCOMPARE(poSettings->lGetInterpolationFactor(), lFactor);
    // A record whose file cannot be opened: the decision is made and kept
    // before the open fails. The file's channel says whether it may be
    // shown interpolated.
    QVX_File oFile(4, sPath("missing/none.qvxdat"), QVX_File::kFormatNative);
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetFlags(bFileSays ? 0u : QVX_FileChannel::kFlagNoInterpolation);
    oFile.voGetChannels().append(&oChannel);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.BlockLen = 4096;
    oFile.vSetFileInfo(oInfo);
    QVX_DataAccessInterface oAccess(m_hEngine);
    oAccess.vSetInterpolation(bSwitch);
    if (bSelectAnalog)
        oAccess.selectAnalogChannel(0);
    else
        oAccess.selectDigitalChannel(0);
    QVERIFY(oAccess.readDataBlock(&oFile, 0x100000002ull) != 0);
    QCOMPARE(oAccess.roGetRequest().dwType, bExpected ? 0x10000001u : 1u);
    QCOMPARE(oAccess.dwGetReadLength(), bExpected ? 0x8000u : 4096u);
    QCOMPARE(oAccess.roGetRequest().dwPosH, 1u);
    QCOMPARE(oAccess.roGetRequest().dwPosL, 2u);
    QVERIFY(!oFile.bIsOpen());
    // The caller's-record form asks only the switch and the factor.
    oChannel.vSetFlags(QVX_FileChannel::kFlagNoInterpolation);
    ST_QVXE_BLOCKRESULT oResult;
    QVERIFY(oAccess.readDataBlockTo(&oResult, &oFile, 0) != 0);
    QCOMPARE(oAccess.roGetRequest().dwType, (bSwitch && lFactor > 1) ? 0x10000001u : 1u);
    // ABA reads never interpolate and keep the read length.
    QVERIFY(oAccess.readABABlock(&oFile, 0) != 0);
    QCOMPARE(oAccess.roGetRequest().dwType, 2u);
    QCOMPARE(oAccess.dwGetReadLength(), (bSwitch && lFactor > 1) ? 0x8000u : 4096u);
    poSettings->vClearInternalSettings();
    oFile.voGetChannels().clear();
}

void QVX_DataAccessInterfaceTest::timeStampsAndComments()
{
    QVX_DataAccessInterface oAccess(m_hEngine);
    QVX_File oFile(5, sPath("stamps.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oAccess, oFile);
    ST_QVXE_TIMESTAMP aoStamps[5];
    std::memset(aoStamps, 0, sizeof(aoStamps));
    for (uint32_t i = 0; i < 5; ++i)
        aoStamps[i].dwStampL = 500 + i;
    QCOMPARE(QVXFile_dwWriteTimeStamps(m_hEngine, oFile.hGetHandle(), 0, 0, aoStamps, 5), 0u);
    oAccess.clearChannelSelection();
    oAccess.selectAnalogChannel(1);
    QCOMPARE(oAccess.writeComment(&oFile, 1234, QString::fromUtf8("Überlauf & Co")), 0u);
    QCOMPARE(oAccess.writeComment(&oFile, 40000, "second"), 0u);
    // The engine's answer passes unchanged; the request names the same
    // channel and position, so a second delete there finds nothing.
    const uint32_t dwDelete = oAccess.deleteComment(&oFile, 40000);
    QCOMPARE(dwDelete, 0u);
    QCOMPARE(oAccess.roGetRequest().dwPosL, 40000u);
    QCOMPARE(QVXFile_dwDeleteChannelComment(m_hEngine, oFile.hGetHandle(), &oAccess.roGetRequest()), 0x3000Cu);
    QCOMPARE(oAccess.closeFile(&oFile), 0u);

    QCOMPARE(oAccess.openFileForReading(&oFile), 0u);
    uint32_t dwRead = 0;
    QCOMPARE(oAccess.readTimeStamps(&oFile, 1, 3, &dwRead), 0u);
    QCOMPARE(dwRead, 3u);
    const ST_QVXE_TIMESTAMP* poFirst = oAccess.poGetTimeStamps();
    QVERIFY(poFirst);
    for (uint32_t i = 0; i < 3; ++i)
        QCOMPARE(poFirst[i].dwStampL, 501 + i);
    // A second read hands out a new buffer with its own records.
    QCOMPARE(oAccess.readTimeStamps(&oFile, 4, 1, &dwRead), 0u);
    QCOMPARE(dwRead, 1u);
    QCOMPARE(oAccess.poGetTimeStamps()[0].dwStampL, 504u);

    ST_QVXE_COMMENT aoComments[4];
    std::memset(aoComments, 0, sizeof(aoComments));
    dwRead = 0;
    QVXFile_dwReadChannelComment(m_hEngine, oFile.hGetHandle(), &oAccess.roGetRequest(), 0, 4, aoComments,
                                 &dwRead);
    QCOMPARE(dwRead, 1u);
    QCOMPARE(aoComments[0].dwPosL, 1234u);
    QCOMPARE(QString::fromWCharArray(aoComments[0].awText), QString::fromUtf8("Überlauf & Co"));
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::storedSamplesOverEnabledCards()
{
    QVX_DataAccessInterface oAccess(m_hEngine);
    QVX_File oFile(6, sPath("stored.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oAccess, oFile);
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
    QCOMPARE(oAccess.openFileForReading(&oFile), 0u);
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    QCOMPARE(QVXFile_dwReadFileStatus(m_hEngine, oFile.hGetHandle(), 5, adwStatus), 0u);
    const int64_t llCard0 = static_cast<int64_t>((uint64_t{adwStatus[0]} << 32) | adwStatus[1]);

    // Cards without an enabled analog input take no status entry.
    QVX_Device oDigital;
    QVX_DevAIChannel oOff(1);
    oOff.vSetEnabled(false);
    oDigital.m_voAIChannels.append(&oOff);
    QVX_Device oDigitizer;
    QVX_DevAIChannel oOn(2);
    oDigitizer.m_voAIChannels.append(&oOff);
    oDigitizer.m_voAIChannels.append(&oOn);

    // The cards in use are the application settings' own, as in the program.
    QVX_Settings::vDeleteInstance();
    QVX_Settings::poGetInstance()->vAddDevice(&oDigital);
    int64_t llMin = 0;
    QCOMPARE(oAccess.readMinStoredSamples(&oFile, &llMin, false), 0u);
    QCOMPARE(llMin, 0x7FFFFFFFFFFFFFFFll);
    QVX_Settings::poGetInstance()->vAddDevice(&oDigitizer);
    QCOMPARE(oAccess.readMinStoredSamples(&oFile, &llMin, false), 0u);
    QCOMPARE(llMin, llCard0);

    // A failed status read leaves the caller's value alone.
    QVX_DataAccessInterface oNoEngine(nullptr);
    llMin = 77;
    QVERIFY(oNoEngine.readMinStoredSamples(&oFile, &llMin, false) != 0);
    QCOMPARE(llMin, 77ll);
    uint32_t dwProgress = 77;
    QVERIFY(oNoEngine.readFileStatus(&oFile, &dwProgress, false, false) != 0);
    QCOMPARE(dwProgress, 77u);
    QVX_Settings::vDeleteInstance();
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::previewOfAFile()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oTarget(7, sPath("preview.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oTarget);
    QCOMPARE(oWriter.closeFile(&oTarget), 0u);

    QVX_DataAccessInterface oAccess(m_hEngine);
    QVX_File oFile(8, sPath("preview.qvxdat"), QVX_File::kFormatNative);
    QCOMPARE(oAccess.openFileForReading(&oFile), 0u);
    oAccess.selectAnalogChannel(1);
    bool bHas = false;
    QCOMPARE(oAccess.hasPreviewData(&oFile, false, &bHas), 0u);
    if (!bHas)
        QCOMPARE(oAccess.startPreviewCalculation(&oFile, false), 0u);
    uint32_t dwProgress = 0;
    for (int i = 0; i < 2000 && dwProgress <= 99999; ++i) {
        QCOMPARE(oAccess.readFileStatus(&oFile, &dwProgress, true, false), 0u);
        if (dwProgress <= 99999)
            QTest::qSleep(5);
    }
    QCOMPARE(dwProgress, 100000u);
    QCOMPARE(oAccess.readDataBlock(&oFile, 0, true), 0u);
    const auto* pnMin = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[0]);
    const auto* pnMax = static_cast<const int16_t*>(oAccess.roGetResult().apvAData2[0]);
    QVERIFY(pnMin && pnMax);
    int16_t nMin = 32767, nMax = -32768;
    for (uint32_t i = 0; i < kSamples; ++i) {
        nMin = std::min(nMin, nSample(1, i));
        nMax = std::max(nMax, nSample(1, i));
    }
    QCOMPARE(*std::min_element(pnMin, pnMin + QVXE_PREVIEW_POINTS), nMin);
    QCOMPARE(*std::max_element(pnMax, pnMax + QVXE_PREVIEW_POINTS), nMax);
    QCOMPARE(oAccess.freePreviewBlock(&oFile, oAccess.roGetResult().dwBlockId), 0u);
    QCOMPARE(oAccess.stopPreviewCalculation(&oFile), 0u);
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::previewCallsOnAClosedRecord()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oFile(10, sPath("closedpreview.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oFile);
    QCOMPARE(oWriter.closeFile(&oFile), 0u);
    // The handle of the closed file, which the engine no longer knows.
    oFile.vSetHandle(reinterpret_cast<QVXE_FILE_HANDLE>(0x1234));

    // The poll of a preview whose file its owner closed: no read, and the
    // file stays closed.
    QVX_DataAccessInterface oAccess(m_hEngine);
    uint32_t dwProgress = 77;
    QCOMPARE(oAccess.readFileStatus(&oFile, &dwProgress, true, false), QVX_DataAccessInterface::kErrInvalidFileHandle);
    QCOMPARE(dwProgress, 77u);
    QVERIFY(!oFile.bIsOpen());
    QCOMPARE(oAccess.stopPreviewCalculation(&oFile), QVX_DataAccessInterface::kErrInvalidFileHandle);
    QVERIFY(!oFile.bIsOpen());

    // The question whether a preview exists opens the file for its own
    // handle rather than asking about the old one.
    bool bHas = true;
    QCOMPARE(oAccess.hasPreviewData(&oFile, false, &bHas), 0u);
    QVERIFY(oFile.bIsOpen());
    QVERIFY(oFile.hGetHandle() != reinterpret_cast<QVXE_FILE_HANDLE>(0x1234));
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
    oFile.vSetHandle(reinterpret_cast<QVXE_FILE_HANDLE>(0x1234));
    QCOMPARE(oAccess.startPreviewCalculation(&oFile, false), 0u);
    QVERIFY(oFile.bIsOpen());
    QCOMPARE(oAccess.stopPreviewCalculation(&oFile), 0u);
    QCOMPARE(oAccess.closeFile(&oFile), 0u);
}

// A reader still holds a block when the file's owner closes the file (a
// project closing its data under a display's pass): the close gave the
// block back, and the old handle names no file any more.
void QVX_DataAccessInterfaceTest::blockOfAClosedFileIsNotFreedAgain()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oFile(10, sPath("closedblock.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oFile);
    QCOMPARE(oWriter.closeFile(&oFile), 0u);
    QVX_DataAccessInterface oReader(m_hEngine);
    oReader.selectAnalogChannel(0);
    QCOMPARE(oReader.readDataBlock(&oFile, 0), 0u);
    QVX_DataAccessInterface oOwner(m_hEngine);
    QCOMPARE(oOwner.closeFile(&oFile), 0u);
    QCOMPARE(oReader.freeCurrentBlock(&oFile, false), 0u);
    QVERIFY(!oFile.bIsOpen());

    // The owner opens it again before the reader gives its block back: the
    // block belonged to the closed open, not to the new one, and the
    // reader's next read finds it through the owner's open.
    QCOMPARE(oOwner.openFileForReading(&oFile), 0u);
    QCOMPARE(oReader.readDataBlock(&oFile, 0), 0u);
    QCOMPARE(oOwner.closeFile(&oFile), 0u);
    QCOMPARE(oOwner.openFileForReading(&oFile), 0u);
    const QVXE_FILE_HANDLE hOwners = oFile.hGetHandle();
    QCOMPARE(oReader.freeCurrentBlock(&oFile, false), 0u);
    QCOMPARE(oReader.readDataBlock(&oFile, 0), 0u);
    QCOMPARE(oReader.freeCurrentBlock(&oFile, false), 0u);
    QCOMPARE(oFile.hGetHandle(), hOwners);
    QCOMPARE(oOwner.closeFile(&oFile), 0u);
}

void QVX_DataAccessInterfaceTest::workerThreadsReadAtTheSameTime()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oTarget(9, sPath("threads.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oTarget);
    QCOMPARE(oWriter.closeFile(&oTarget), 0u);

    struct Outcome {
        int iPasses = 0;
        qint64 llSamples = 0;
        qint64 llBad = -1;
        uint32_t dwResult = 0;
    };
    std::vector<std::unique_ptr<BlockCheckThread>> voThreads;
    std::vector<Outcome> voOutcomes(3);
    for (int32_t c = 0; c < 3; ++c) {
        voThreads.push_back(std::make_unique<BlockCheckThread>(c + 1, sPath("threads.qvxdat"), c));
        BlockCheckThread* poThread = voThreads.back().get();
        // The owner hands over the engine before the first request.
        poThread->vSetEngine(m_hEngine);
        Outcome* poOutcome = &voOutcomes[static_cast<size_t>(c)];
        connect(poThread, &BlockCheckThread::sigChecked, this,
                [poOutcome](qint64 llSamples, qint64 llBad, uint32_t dwResult) {
                    ++poOutcome->iPasses;
                    poOutcome->llSamples = llSamples;
                    poOutcome->llBad = llBad;
                    poOutcome->dwResult = dwResult;
                },
                Qt::QueuedConnection);
    }
    for (int iRound = 1; iRound <= 3; ++iRound) {
        for (auto& po : voThreads)
            po->startWork();
        for (const Outcome& ro : voOutcomes)
            QTRY_COMPARE_WITH_TIMEOUT(ro.iPasses, iRound, 20000);
        for (const Outcome& ro : voOutcomes) {
            QCOMPARE(ro.dwResult, 0u);
            QCOMPARE(ro.llSamples, qint64(kSamples));
            QCOMPARE(ro.llBad, qint64(-1));
        }
    }
    voThreads.clear();
}

// A display's status and block reads while the file's owner opens and
// closes it: the reads and the owner's opens and closes meet only under the
// locks, a read never closes or replaces the owner's handle, and once the
// owner closed the file a reader that used it finds it gone instead of
// opening it again.
void QVX_DataAccessInterfaceTest::statusReadsWhileTheRecordClosesAndOpens()
{
    QVX_DataAccessInterface oWriter(m_hEngine);
    QVX_File oSource(20, sPath("statusclose.qvxdat"), QVX_File::kFormatNative);
    vWriteFile(oWriter, oSource);
    QCOMPARE(oWriter.closeFile(&oSource), 0u);

    // One record, as a display or a job waiting for its source shares it
    // with the owner that closes it and opens it again.
    QVX_File oRecord(21, sPath("statusclose.qvxdat"), QVX_File::kFormatNative);
    constexpr int kCycles = 300;
    constexpr int kMaxReads = 200000;
    QVX_DataAccessInterface oAccess(m_hEngine);
    oAccess.selectAnalogChannel(0);
    // The reader has read the file the owner opened before the race.
    QCOMPARE(oWriter.openFileForReading(&oRecord), 0u);
    uint32_t dwFirst = 0;
    QCOMPARE(oAccess.readFileStatus(&oRecord, &dwFirst, false, false), 0u);
    std::atomic<bool> bOwnerDone{false};
    QStringList asUnexpected;
    std::thread oReader([&]() {
        for (int i = 0; i < kMaxReads && !bOwnerDone.load(); ++i) {
            uint32_t dwErr = 0;
            uint32_t dwProgress = 0;
            int64_t llStored = 0;
            switch (i % 4) {
                case 3: {
                    // A timestamp read of a file without stamps may fail
                    // in its own way; what counts is that it meets the
                    // close only under the locks.
                    uint32_t dwRead = 0;
                    oAccess.readTimeStamps(&oRecord, 0, 1, &dwRead);
                    break;
                }
                case 0:
                    dwErr = oAccess.readFileStatus(&oRecord, &dwProgress, false, false);
                    break;
                case 1:
                    dwErr = oAccess.readMinStoredSamples(&oRecord, &llStored, false);
                    break;
                default:
                    dwErr = oAccess.readDataBlock(&oRecord, 0);
                    if (!dwErr)
                        dwErr = oAccess.freeCurrentBlock(&oRecord, false);
                    break;
            }
            if (dwErr != 0 && dwErr != QVX_DataAccessInterface::kErrInvalidFileHandle)
                asUnexpected << QString::number(dwErr, 16);
            std::this_thread::yield();
        }
    });
    uint32_t dwOwnerErr = oWriter.closeFile(&oRecord);
    for (int i = 0; i < kCycles && !dwOwnerErr; ++i) {
        dwOwnerErr = oWriter.openFileForReading(&oRecord);
        if (!dwOwnerErr)
            dwOwnerErr = oWriter.closeFile(&oRecord);
    }
    bOwnerDone = true;
    oReader.join();
    QCOMPARE(dwOwnerErr, 0u);
    QVERIFY2(asUnexpected.isEmpty(), qPrintable("reads failed: " + asUnexpected.join(' ')));
    // The owner closed it last: it stays closed, and the reader's next
    // reads report it gone.
    QVERIFY(!oRecord.bIsOpen());
    uint32_t dwProgress = 7;
    QCOMPARE(oAccess.readFileStatus(&oRecord, &dwProgress, false, false),
             QVX_DataAccessInterface::kErrInvalidFileHandle);
    QCOMPARE(dwProgress, 7u);
    QCOMPARE(oAccess.readDataBlock(&oRecord, 0), QVX_DataAccessInterface::kErrInvalidFileHandle);
    uint32_t dwStamps = 0;
    QCOMPARE(oAccess.readTimeStamps(&oRecord, 0, 1, &dwStamps), QVX_DataAccessInterface::kErrInvalidFileHandle);
    bool bHas = false;
    QCOMPARE(oAccess.hasPreviewData(&oRecord, false, &bHas), QVX_DataAccessInterface::kErrInvalidFileHandle);
    QVERIFY(!oRecord.bIsOpen());
    // Its owner's next open serves the reader again.
    QCOMPARE(oWriter.openFileForReading(&oRecord), 0u);
    QCOMPARE(oAccess.readFileStatus(&oRecord, &dwProgress, false, false), 0u);
    QCOMPARE(oWriter.closeFile(&oRecord), 0u);
}

QTEST_GUILESS_MAIN(QVX_DataAccessInterfaceTest)
#include "qvxdataaccessinterface_test.moc"
