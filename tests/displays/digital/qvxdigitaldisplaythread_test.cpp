// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display thread on small native files written through the
// engine: column levels (equal, changing, block borders, views beyond the
// data, lines outside the view, more than 32 lines), single samples, bus
// values in both bit orders, segment marks, and an abort while waiting.
// Every column level is checked against a brute-force recomputation over the
// column's own sample range.
#include <QDir>
#include <QtTest>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kUserCancel = 0x1100000E;

// Runs the pass on the calling thread, so every signal arrives directly.
class TestThread : public QVX_DigitalDisplayThread
{
public:
    TestThread(QVX_DataRequestSettings* poRequest, QVXE_HANDLE hEngine, int32_t lWidth)
        : QVX_DigitalDisplayThread(2000, lWidth, nullptr, poRequest, 0, 0)
    {
        vSetEngine(hEngine);
    }
    uint32_t dwPass() { return doWork(); }
    QVX_DisplaySettings& roArea() { return m_oCurrentArea; }
    int32_t lCount() const { return m_lChannelCount; }
};

// One line's samples: 0 or 1 each.
using Bits = std::vector<uint8_t>;

// The column levels the thread must give, recomputed sample by sample from
// the column rule: columns [s, e] of width w, their first and last sample
// by the sample-position rule with clipping, clipped to the data; level 0/1
// when all samples of the range are equal, else 2.
struct RefPoint
{
    int32_t lX;
    int64_t llFirst;
    int64_t llLast;
    int8_t cLevel;
};

std::vector<RefPoint> voReference(const Bits& roBits, double dXMin, double dXMax, int32_t lWidth)
{
    std::vector<RefPoint> vo;
    const int64_t n = static_cast<int64_t>(roBits.size());
    const double w = (dXMax - dXMin) / lWidth;
    for (int32_t x = 0; x < lWidth; ++x) {
        const double s = dXMin + x * w;
        const double e = dXMin + (x + 1) * w;
        int64_t cf = QVX_BaseDisplayThread::getSamplePos(n, 0, true, s, 0.0, 1.0);
        int64_t cl = QVX_BaseDisplayThread::getSamplePos(n, 0, true, e, 0.0, 1.0);
        if (cf < 0 && cl < 0)
            continue;
        if (cf < 0)
            cf = 0;
        if (cl < 0)
            cl = n - 1;
        bool bZero = false, bOne = false;
        for (int64_t i = cf; i <= cl; ++i)
            (roBits[size_t(i)] ? bOne : bZero) = true;
        vo.push_back({x, cf, cl, int8_t(bZero && bOne ? 2 : bOne ? 1 : 0)});
    }
    return vo;
}

Bits oRuns(int64_t n, uint32_t dwSeed)
{
    // Runs of 1 to 40 samples, so that columns of 10 samples are both
    // stable and changing.
    Bits o(static_cast<size_t>(n));
    uint32_t r = dwSeed;
    int64_t i = 0;
    uint8_t b = 0;
    while (i < n) {
        r = r * 1103515245u + 12345u;
        const int64_t len = 1 + (r >> 16) % 40;
        for (int64_t k = 0; k < len && i < n; ++k, ++i)
            o[size_t(i)] = b;
        b ^= 1;
    }
    return o;
}

}  // namespace

class QvxDigitalDisplayThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void columnLevels_data();
    void columnLevels();
    void changeRightAfterColumn();
    void linesOutsideTheViewKeepTheirBits();
    void moreThan32Lines();
    void singleSamples();
    void busValues_data();
    void busValues();
    void fixedSegmentsFromALaterSegment();
    void gatesAndListedSegments();
    void abortWhileWaiting();
    void lineGivenUpWhileWaiting();

private:
    // Writes the lines into a new native file; returns its block length.
    int64_t llWriteFile(const QString& sName, const std::vector<Bits>& voLines);
    QVX_FileDIChannel* poLine(int32_t lId, int32_t lIndex, int64_t llLen);
    void vCompare(const QVX_DisplayData* po, const std::vector<RefPoint>& voRef);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
    std::unique_ptr<QVX_File> m_poFile;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> m_voLines;
};

void QvxDigitalDisplayThreadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdigitaldisplaythread";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
}

void QvxDigitalDisplayThreadTest::cleanupTestCase()
{
    m_voLines.clear();
    if (m_poFile) {
        QVX_DataAccessInterface oCloser(m_hEngine);
        oCloser.closeFile(m_poFile.get());
    }
    m_poFile.reset();
    QVXEng_Stop(m_hEngine);
}

int64_t QvxDigitalDisplayThreadTest::llWriteFile(const QString& sName, const std::vector<Bits>& voLines)
{
    m_voLines.clear();
    if (m_poFile) {
        QVX_DataAccessInterface oCloser(m_hEngine);
        oCloser.closeFile(m_poFile.get());
    }
    static int s_lStorage = 300;
    m_poFile.reset(new QVX_File(++s_lStorage, m_sDir + "/" + sName, QVX_File::kFormatNative));
    QVX_DataAccessInterface oWriter(m_hEngine);
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    oRec.Resolution = 1;
    oRec.MaxADCValue = 1;
    oRec.Samplerate = 1000000;
    for (size_t c = 0; c < voLines.size(); ++c)
        if (oWriter.writeChannelInfo(oRec, 128, static_cast<int32_t>(c), m_poFile.get()) != 0)
            return -1;
    oWriter.clearChannelSelection();
    for (size_t c = 0; c < voLines.size(); ++c)
        oWriter.selectDigitalChannel(static_cast<int32_t>(c));
    const size_t n = voLines.front().size();
    const size_t dwArrays = (voLines.size() + 31) / 32;
    std::vector<std::vector<uint32_t>> vvWords(dwArrays, std::vector<uint32_t>(n, 0));
    for (size_t c = 0; c < voLines.size(); ++c)
        for (size_t i = 0; i < n; ++i)
            if (voLines[c][i])
                vvWords[c / 32][i] |= 1u << (c % 32);
    ST_QVXE_BLOCKRESULT oBlock;
    std::memset(&oBlock, 0, sizeof(oBlock));
    oBlock.lSampleType = QVXE_SAMPLES_INT16;
    for (size_t w = 0; w < dwArrays; ++w)
        oBlock.apdwDData[w] = vvWords[w].data();
    if (oWriter.writeBlock(&oBlock, m_poFile.get(), 0, static_cast<int32_t>(n)) != 0 ||
        oWriter.closeFile(m_poFile.get()) != 0)
        return -1;
    // The block length the reads will use.
    QVX_DataAccessInterface oReader(m_hEngine);
    oReader.selectDigitalChannel(0);
    if (oReader.readDataBlock(m_poFile.get(), 0) != 0)
        return -1;
    const int64_t llBlock = oReader.dwGetReadLength();
    oReader.freeCurrentBlock(m_poFile.get(), false);
    return llBlock;
}

QVX_FileDIChannel* QvxDigitalDisplayThreadTest::poLine(int32_t lId, int32_t lIndex, int64_t llLen)
{
    auto* po = new QVX_FileDIChannel(lId);
    m_voLines.emplace_back(po);
    po->vSetName(QStringLiteral("D%1").arg(lIndex));
    po->vSetLen(llLen);
    po->vSetPostTrigger(llLen);
    po->vSetSampleRate(1000000.0);
    po->vSetMaxRawValue(1);
    po->vSetIndexInFile(lIndex);
    po->vSetFile(m_poFile.get());
    po->vSetDataValid(true, false);
    return po;
}

void QvxDigitalDisplayThreadTest::vCompare(const QVX_DisplayData* po, const std::vector<RefPoint>& voRef)
{
    QVERIFY(po);
    QCOMPARE(po->getNrOfPoints(), uint32_t(voRef.size()));
    QVERIFY(!po->hasSingleValues());
    for (uint32_t k = 0; k < voRef.size(); ++k) {
        const RefPoint& r = voRef[k];
        if (po->getPosX(k) != r.lX || po->getFirstSample(k) != r.llFirst || po->getLastSample(k) != r.llLast ||
            po->getLevel(k) != r.cLevel)
            QFAIL(qPrintable(QString("point %1: x %2 samples %3..%4 level %5, expected x %6 samples %7..%8 level %9")
                                 .arg(k).arg(po->getPosX(k)).arg(po->getFirstSample(k)).arg(po->getLastSample(k))
                                 .arg(po->getLevel(k)).arg(r.lX).arg(r.llFirst).arg(r.llLast).arg(r.cLevel)));
    }
}

void QvxDigitalDisplayThreadTest::columnLevels_data()
{
    // Views in samples (1 µs each) over a file of 3.5 blocks; the block
    // length is only known after writing, so views are given in blocks.
    QTest::addColumn<double>("dFrom");   // in block lengths
    QTest::addColumn<double>("dTo");
    QTest::addColumn<int>("lWidth");
    QTest::addColumn<bool>("bFlipAtBorder");
    QTest::newRow("whole data, several blocks") << 0.0 << 3.5 << 1000 << false;
    QTest::newRow("change exactly at a block border") << 0.5 << 1.5 << 997 << true;
    QTest::newRow("view beyond both ends") << -0.3 << 3.9 << 800 << false;
    QTest::newRow("view ends at a block border") << 0.25 << 2.0 << 700 << false;
    QTest::newRow("narrow view inside one block") << 1.1 << 1.2 << 50 << false;
}

void QvxDigitalDisplayThreadTest::columnLevels()
{
    QFETCH(double, dFrom);
    QFETCH(double, dTo);
    QFETCH(int, lWidth);
    QFETCH(bool, bFlipAtBorder);
    // Probe the block length with a tiny file first.
    const int64_t llProbe = llWriteFile("probe.qvxdat", {Bits(16, 0)});
    QVERIFY(llProbe > 0);
    const int64_t n = llProbe * 7 / 2;
    std::vector<Bits> voLines = {oRuns(n, 7), oRuns(n, 99)};
    if (bFlipAtBorder) {
        // Line 0 low up to the border, high from it: only the column
        // holding the border changes.
        std::fill(voLines[0].begin(), voLines[0].begin() + llProbe, 0);
        std::fill(voLines[0].begin() + llProbe, voLines[0].end(), 1);
    }
    const int64_t llBlock = llWriteFile("levels.qvxdat", voLines);
    QCOMPARE(llBlock, llProbe);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poLine(1, 0, n), false, true);
    oRequest.lAddChannel(poLine(2, 1, n), false, true);
    TestThread oThread(&oRequest, m_hEngine, lWidth);
    const double dXMin = dFrom * llBlock, dXMax = dTo * llBlock;
    oThread.roArea().dXMin = dXMin;
    oThread.roArea().dXMax = dXMax;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QList<int32_t> lCounts;
    connect(&oThread, &QVX_BaseDisplayThread::sigSetData,
            [&](int32_t l, std::vector<QVX_DisplayData*>*) { lCounts << l; });
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(lCounts, QList<int32_t>{2});
    vCompare(oThread.findDisplayData(1), voReference(voLines[0], dXMin, dXMax, lWidth));
    vCompare(oThread.findDisplayData(2), voReference(voLines[1], dXMin, dXMax, lWidth));
    if (bFlipAtBorder) {
        const QVX_DisplayData* po = oThread.findDisplayData(1);
        int lChanging = 0;
        for (uint32_t k = 0; k < po->getNrOfPoints(); ++k)
            lChanging += po->getLevel(k) == 2;
        QCOMPARE(lChanging, 1);
    }
}

void QvxDigitalDisplayThreadTest::changeRightAfterColumn()
{
    // Columns of 10 samples share their border sample: column 0 holds
    // samples 0..10, column 1 10..20, column 2 20..30. A rise between
    // sample 10 and 11 shows in column 1 only; the rise between 19 and 20
    // is inside column 1, and column 2 starts high.
    Bits o(100, 0);
    std::fill(o.begin() + 11, o.begin() + 15, 1);
    std::fill(o.begin() + 20, o.end(), 1);
    QVERIFY(llWriteFile("border.qvxdat", {o}) > 0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poLine(1, 0, 100), false, true);
    TestThread oThread(&oRequest, m_hEngine, 10);
    oThread.roArea().dXMin = 0;
    oThread.roArea().dXMax = 100;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QCOMPARE(oThread.dwPass(), 0u);
    const QVX_DisplayData* po = oThread.findDisplayData(1);
    QVERIFY(po);
    QCOMPARE(po->getNrOfPoints(), 10u);
    const std::vector<int> vExpected = {0, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (uint32_t k = 0; k < 10; ++k)
        QCOMPARE(int(po->getLevel(k)), vExpected[k]);
    // The view beyond the end clips the outer column to the last sample.
    QCOMPARE(po->getLastSample(9), 99);
}

void QvxDigitalDisplayThreadTest::linesOutsideTheViewKeepTheirBits()
{
    // Three lines of one file; the first is shorter and lies wholly left of
    // the view, so only the other two are selected and packed as bits 0, 1.
    const int64_t n = 2000;
    const std::vector<Bits> voLines = {Bits(n, 1), oRuns(n, 5), oRuns(n, 11)};
    QVERIFY(llWriteFile("outside.qvxdat", voLines) > 0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poLine(1, 0, 100), false, true);
    oRequest.lAddChannel(poLine(2, 1, n), false, true);
    oRequest.lAddChannel(poLine(3, 2, n), false, true);
    TestThread oThread(&oRequest, m_hEngine, 100);
    oThread.roArea().dXMin = 500;
    oThread.roArea().dXMax = 1500;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(oThread.findDisplayData(1)->getNrOfPoints(), 0u);
    vCompare(oThread.findDisplayData(2), voReference(voLines[1], 500, 1500, 100));
    vCompare(oThread.findDisplayData(3), voReference(voLines[2], 500, 1500, 100));
}

void QvxDigitalDisplayThreadTest::moreThan32Lines()
{
    // 40 lines: line k is high on the samples whose index has bit (k % 8)
    // set, lines 32 .. 39 inverted, so that a line read from the wrong word
    // or bit is seen.
    const int64_t n = 1000;
    std::vector<Bits> voLines(40, Bits(n, 0));
    for (int k = 0; k < 40; ++k)
        for (int64_t i = 0; i < n; ++i)
            voLines[size_t(k)][size_t(i)] = uint8_t((((i / 16) >> (k % 8)) & 1) ^ (k >= 32 ? 1 : 0));
    QVERIFY(llWriteFile("forty.qvxdat", voLines) > 0);
    QVX_DataRequestSettings oRequest;
    for (int k = 0; k < 40; ++k)
        oRequest.lAddChannel(poLine(k + 1, k, n), false, true);
    TestThread oThread(&oRequest, m_hEngine, 100);
    oThread.roArea().dXMin = 0;
    oThread.roArea().dXMax = 1000;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QCOMPARE(oThread.dwPass(), 0u);
    for (int k : {0, 7, 31, 32, 35, 39})
        vCompare(oThread.findDisplayData(k + 1), voReference(voLines[size_t(k)], 0, 1000, 100));
}

void QvxDigitalDisplayThreadTest::singleSamples()
{
    // Columns narrower than a sample: one point per sample from one sample
    // before the view to one after it, at the sample's own time.
    const Bits o = oRuns(500, 3);
    QVERIFY(llWriteFile("single.qvxdat", {o}) > 0);
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(poLine(1, 0, 500), false, true);
    TestThread oThread(&oRequest, m_hEngine, 400);
    oThread.roArea().dXMin = 100;
    oThread.roArea().dXMax = 300;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QCOMPARE(oThread.dwPass(), 0u);
    const QVX_DisplayData* po = oThread.findDisplayData(1);
    QVERIFY(po && po->hasSingleValues());
    // Samples 99 .. 301: the one before the view to the first after it.
    QCOMPARE(po->getNrOfPoints(), 203u);
    for (uint32_t k = 0; k < 203; ++k) {
        const int64_t i = 99 + k;
        QCOMPARE(po->getSamplePos(k), i);
        QCOMPARE(int(po->getLevel(k)), int(o[size_t(i)]));
        QCOMPARE(po->getValueX(k), double(i));
        QCOMPARE(po->getPosX(k), int(std::lround(400.0 * (i - 100) / 200.0)));
    }
}

void QvxDigitalDisplayThreadTest::busValues_data()
{
    QTest::addColumn<bool>("bLsbFirst");
    QTest::addColumn<bool>("bLinesShown");
    QTest::newRow("least significant bit first, lines hidden") << true << false;
    QTest::newRow("most significant bit first, lines shown") << false << true;
}

void QvxDigitalDisplayThreadTest::busValues()
{
    QFETCH(bool, bLsbFirst);
    QFETCH(bool, bLinesShown);
    // 8 lines of runs; each bus point takes bit k (or 7 - k) from line k's
    // level in the column (set when high or changing) and changes when
    // any line changes.
    const int64_t n = 1000;
    std::vector<Bits> voLines;
    for (uint32_t k = 0; k < 8; ++k)
        voLines.push_back(oRuns(n, 17 + 31 * k));
    std::fill(voLines[2].begin(), voLines[2].end(), 1);
    std::fill(voLines[6].begin(), voLines[6].end(), 0);
    QVERIFY(llWriteFile("bus.qvxdat", voLines) > 0);
    QVX_DigitalBus oBus(50);
    oBus.m_bAscending = bLsbFirst;
    oBus.m_iDisplayFormat = QVX_DigitalBus::FORMAT_HEX;
    QVX_DataRequestSettings oRequest;
    for (int k = 0; k < 8; ++k) {
        QVX_FileDIChannel* po = poLine(k + 1, k, n);
        oBus.m_voFileDIChannels.push_back(po);
        if (bLinesShown) {
            oRequest.lAddChannel(po, false, true);
            oRequest.vAppendChannelId(po->lGetChID());
        }
    }
    oRequest.lAddChannel(&oBus, false, true);
    oRequest.vAppendChannelId(oBus.lGetChID());
    const int32_t lWidth = 200;
    TestThread oThread(&oRequest, m_hEngine, lWidth);
    oThread.roArea().dXMin = 0;
    oThread.roArea().dXMax = 1000;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    int32_t lCount = -1;
    connect(&oThread, &QVX_BaseDisplayThread::sigSetData,
            [&](int32_t l, std::vector<QVX_DisplayData*>*) { lCount = l; });
    QCOMPARE(oThread.dwPass(), 0u);
    QCOMPARE(lCount, bLinesShown ? 9 : 1);
    // Hidden lines leave the request and the record list again.
    QCOMPARE(oRequest.dwGetNumDIChannels(), bLinesShown ? 8u : 0u);
    QCOMPARE(oThread.findDisplayData(3) != nullptr, bLinesShown);
    const QVX_DisplayData* po = oThread.findDisplayData(50);
    QVERIFY(po && po->isBus());
    QCOMPARE(po->getBusWidth(), 8);
    QCOMPARE(po->getBusFormat(), 1);
    std::vector<std::vector<RefPoint>> vvRef;
    for (const Bits& o : voLines)
        vvRef.push_back(voReference(o, 0, 1000, lWidth));
    QCOMPARE(po->getNrOfPoints(), uint32_t(vvRef[0].size()));
    int lChanging = 0;
    for (uint32_t x = 0; x < po->getNrOfPoints(); ++x) {
        uint32_t dwValue = 0;
        int iLevel = 0;
        for (int k = 0; k < 8; ++k) {
            const int8_t c = vvRef[size_t(k)][x].cLevel;
            if (c != 0)
                dwValue |= 1u << (bLsbFirst ? k : 7 - k);
            if (c == 2)
                iLevel = 2;
        }
        QCOMPARE(uint32_t(po->getBusValue(x)), dwValue);
        QCOMPARE(int(po->getLevel(x)), iLevel);
        lChanging += iLevel == 2;
    }
    // Line 2 always high, line 6 always low.
    QCOMPARE(uint32_t(po->getBusValue(0)) & (bLsbFirst ? 0x44u : 0x22u), bLsbFirst ? 0x04u : 0x20u);
    QVERIFY(lChanging > 0 && lChanging < int(po->getNrOfPoints()));
}

void QvxDigitalDisplayThreadTest::fixedSegmentsFromALaterSegment()
{
    // Segments of 500 samples, a view inside the second: only the first
    // point begins a segment.
    const Bits o = oRuns(1500, 13);
    QVERIFY(llWriteFile("segments.qvxdat", {o}) > 0);
    QVX_DataRequestSettings oRequest;
    QVX_FileDIChannel* poCh = poLine(1, 0, 1500);
    poCh->vSetFlags(1);
    poCh->vSetSegmentSize(500);
    oRequest.lAddChannel(poCh, false, true);
    TestThread oThread(&oRequest, m_hEngine, 50);
    oThread.roArea().dXMin = 600;
    oThread.roArea().dXMax = 900;
    oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
    QCOMPARE(oThread.dwPass(), 0u);
    const QVX_DisplayData* po = oThread.findDisplayData(1);
    QVERIFY(po && po->getNrOfPoints() == 50);
    for (uint32_t k = 0; k < 50; ++k) {
        QCOMPARE(po->isSegmentStart(k), k == 0);
        QVERIFY(!po->isSegmentEnd(k));
    }
}

void QvxDigitalDisplayThreadTest::gatesAndListedSegments()
{
    // Two segments of 500 samples, the second starting at 2000 µs.
    const Bits o = oRuns(1000, 29);
    QVERIFY(llWriteFile("gates.qvxdat", {o}) > 0);
    for (uint32_t dwMode : {4u, 1024u}) {
        QVX_DataRequestSettings oRequest;
        QVX_FileDIChannel* poCh = poLine(1, 0, 1000);
        poCh->vSetFlags(dwMode);
        // A gate holds its own samples only (no post-trigger samples after
        // it); a listed segment its samples from its trigger on.
        poCh->vSetPostTrigger(dwMode == 4 ? 0 : 500);
        poCh->vAddSegmentInfo(0, 500, 0, 0, 0.0);
        poCh->vAddSegmentInfo(500, 500, 0, 0, 2000.0);
        oRequest.lAddChannel(poCh, false, true);
        TestThread oThread(&oRequest, m_hEngine, dwMode == 4 ? 100 : 400);
        oThread.m_eDisplaySettingType = DISP_SETTING_PRESET;
        if (dwMode == 4) {
            // Columns over both gates: each gate gives a start and an end
            // timestamp with its own time and raw count; its first column
            // begins a segment, the column before it ends one.
            oThread.roArea().dXMin = -100;
            oThread.roArea().dXMax = 3000;
        } else {
            // Single samples from inside the second segment on: only the
            // first point begins a segment.
            oThread.roArea().dXMin = poCh->dGetSampleTime(600);
            oThread.roArea().dXMax = poCh->dGetSampleTime(800);
        }
        QCOMPARE(oThread.dwPass(), 0u);
        const QVX_DisplayData* po = oThread.findDisplayData(1);
        QVERIFY(po && po->getNrOfPoints() > 0);
        std::vector<uint32_t> vdwStarts, vdwEnds;
        for (uint32_t k = 0; k < po->getNrOfPoints(); ++k) {
            if (po->isSegmentStart(k))
                vdwStarts.push_back(k);
            if (po->isSegmentEnd(k))
                vdwEnds.push_back(k);
        }
        if (dwMode == 1024) {
            QVERIFY(po->hasSingleValues());
            QCOMPARE(vdwStarts, std::vector<uint32_t>{0});
            QVERIFY(vdwEnds.empty());
            QCOMPARE(po->getNrOfTSPoints(), 0u);
            continue;
        }
        QVERIFY(!po->hasSingleValues());
        QCOMPARE(vdwStarts.size(), size_t(2));
        QCOMPARE(vdwStarts[0], 0u);
        QCOMPARE(vdwEnds, std::vector<uint32_t>{vdwStarts[1] - 1});
        QVERIFY(po->getFirstSample(vdwStarts[1]) >= 500);
        QVERIFY(po->getFirstSample(vdwStarts[1] - 1) < 500);
        QCOMPARE(po->getNrOfTSPoints(), 4u);
        const double adTimes[4] = {0.0, 500.0, 2000.0, 2500.0};
        for (uint32_t k = 0; k < 4; ++k) {
            QCOMPARE(po->getTSValueX(k), adTimes[k]);
            QCOMPARE(po->getTSRawLow(k), adTimes[k]);
            QCOMPARE(po->getTSPosX(k), int(std::lround(100.0 * (adTimes[k] + 100.0) / 3100.0)));
        }
    }
}

void QvxDigitalDisplayThreadTest::abortWhileWaiting()
{
    QVERIFY(llWriteFile("wait.qvxdat", {Bits(100, 0)}) > 0);
    QVX_DataRequestSettings oRequest;
    QVX_FileDIChannel* po = poLine(1, 0, 100);
    po->vSetDataValid(false, false);
    po->vSetDataExpected(true);
    oRequest.lAddChannel(po, false, true);
    TestThread oThread(&oRequest, m_hEngine, 100);
    bool bData = false;
    QList<bool> lbWaiting;
    connect(&oThread, &QVX_BaseDisplayThread::sigSetData, [&](int32_t, std::vector<QVX_DisplayData*>*) { bData = true; });
    connect(&oThread, &QVX_BaseDisplayThread::sigWaitingForChannels, [&](bool b) { lbWaiting << b; });
    oThread.m_bAbort = true;
    QCOMPARE(oThread.dwPass(), kUserCancel);
    QVERIFY(!bData);
    QCOMPARE(lbWaiting, (QList<bool>{true, false}));
    QVERIFY(!oThread.m_bAbort);
}

// A calculation's line the pass waits for, which the calculation then
// leaves without data (a cut run): the pass goes on without it instead of
// waiting for good, and the valid line beside it is drawn.
void QvxDigitalDisplayThreadTest::lineGivenUpWhileWaiting()
{
    QVERIFY(llWriteFile("givenup.qvxdat", {Bits(100, 0), Bits(100, 1)}) > 0);
    QVX_DataRequestSettings oRequest;
    QVX_FileDIChannel* poKept = poLine(1, 0, 100);
    QVX_FileDIChannel* poCut = poLine(2, 1, 100);
    poCut->vSetResult(true);
    // Only whether a job produces the line is looked at.
    poCut->vSetProducingJob(reinterpret_cast<QVX_CalcJob*>(poCut));
    poCut->vSetDataValid(false, false);
    poCut->vSetDataExpected(true);
    oRequest.lAddChannel(poKept, false, true);
    oRequest.lAddChannel(poCut, false, true);
    TestThread oThread(&oRequest, m_hEngine, 100);
    QList<int32_t> llDrawn;
    connect(&oThread, &QVX_BaseDisplayThread::sigSetData, [&](int32_t, std::vector<QVX_DisplayData*>* pvo) {
        for (const QVX_DisplayData* po : *pvo)
            if (po->getNrOfPoints() > 0)
                llDrawn << int32_t(po->getChannelId());
    });
    std::atomic<bool> bEnded{false};
    uint32_t dwResult = ~0u;
    std::thread oPass([&] {
        dwResult = oThread.dwPass();
        bEnded = true;
    });
    QTest::qWait(300);
    const bool bWaited = !bEnded;
    poCut->vSetDataExpected(false);
    QElapsedTimer oClock;
    oClock.start();
    while (!bEnded && oClock.elapsed() < 5000)
        QTest::qWait(20);
    if (!bEnded) {
        oThread.m_bAbort = true;
        oPass.join();
        QFAIL("the pass still waits for a line its calculation gave up");
    }
    oPass.join();
    QVERIFY2(bWaited, "the pass did not wait for the line still expected");
    QCOMPARE(dwResult, 0u);
    QCOMPARE(llDrawn, QList<int32_t>{1});
}

QTEST_GUILESS_MAIN(QvxDigitalDisplayThreadTest)
#include "qvxdigitaldisplaythread_test.moc"
