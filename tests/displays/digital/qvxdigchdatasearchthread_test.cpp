// SPDX-License-Identifier: GPL-3.0-or-later
// The digital data search on native files written through the engine:
// edges forwards and backwards against a brute-force list of the places
// where the bits change (also across block borders and with counts), pulse
// widths and their comparisons, bus values in both bit orders, searches
// that do not fit their object, and the engine's locked blocks after many
// searches.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "interface/qvx_dataaccessinterface.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "tests/support/qvx_testpaths.h"
#include "settings/qvx_tsanannotate.h"

namespace {

using Bits = std::vector<uint8_t>;

// Makes a repeatable bit pattern: the same seed gives the same runs, since the unsigned arithmetic
// of the generator wraps in a defined way. The first run has level 0, the level flips after each
// run, and a run is 1 to 300 samples long, because the remainder 0..299 is taken before the 1 is
// added. The last run is cut at n.
Bits oRuns(int64_t n, uint32_t dwSeed)
{
    Bits o(static_cast<size_t>(n));
    uint32_t r = dwSeed;
    int64_t i = 0;
    uint8_t b = 0;
    while (i < n) {
        r = r * 1103515245u + 12345u;
        const int64_t len = 1 + (r >> 16) % 300;
        for (int64_t k = 0; k < len && i < n; ++k, ++i)
            o[size_t(i)] = b;
        b ^= 1;
    }
    return o;
}

// Holds what one search reported. The two flags are separate, so a test can tell "found", "not
// found" and "no signal at all" apart; the type and id stay -1 unless the finished signal came.
struct Outcome
{
    bool bFinished = false;
    bool bUnsuccessful = false;
    int lType = -1;
    int lChId = -1;
};

}  // namespace

// The tests share one engine and one current file. A test first calls llWriteFile(), then makes
// its channels with poLine(), then runs its searches with oRun(). The order matters: llWriteFile()
// deletes the channels of the file before, so a pointer from poLine() is valid only until the next
// file is written.
class QvxDigChDataSearchThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void edgesAgainstChangeList_data();
    void edgesAgainstChangeList();
    void startBetweenSamples_data();
    void startBetweenSamples();
    void pulses_data();
    void pulses();
    void busValueBitOrder_data();
    void busValueBitOrder();
    void busWordAcrossBlockBorderIsNoChange();
    void searchesThatDoNotFit();
    void noBlockStaysLocked();

private:
    int64_t llWriteFile(const QString& sName, const std::vector<Bits>& voLines);
    QVX_FileDIChannel* poLine(int32_t lId, int32_t lIndex, int64_t llLen, double dRate = 1000000.0);
    Outcome oRun(QVX_DigChDataSearchThread& roThread);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
    std::unique_ptr<QVX_File> m_poFile;
    // Owns the channels that poLine() hands out. They point to m_poFile, so they are cleared
    // before that file is replaced, and being declared after it they are also destroyed before it.
    std::vector<std::unique_ptr<QVX_FileDIChannel>> m_voLines;
    // Shared by most searches and read by channel or bus id. It may still hold the result of an
    // earlier search, so a test checks the signals of its own search before it reads a time from
    // here.
    DigChSearchResultMap m_oResults;
};

// HOME is redirected to a freshly emptied test directory before the engine starts, so whatever is
// looked up under HOME from then on is found there and not in the user's own directory.
void QvxDigChDataSearchThreadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdigchdatasearch";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
}

// Takes things down in the reverse order of their use: the channels that point to the file, the
// file, which is closed through the engine, and the engine last.
void QvxDigChDataSearchThreadTest::cleanupTestCase()
{
    m_voLines.clear();
    if (m_poFile) {
        QVX_DataAccessInterface oCloser(m_hEngine);
        oCloser.closeFile(m_poFile.get());
    }
    m_poFile.reset();
    QVXEng_Stop(m_hEngine);
}

// Writes the lines as one digital recording, makes it the current file and returns the length in
// samples of its first block as the engine reads it back, or -1 if a step fails. The list must not
// be empty, the lines need at least the length of the first one, and at most 32 fit, as line c
// becomes bit c of a 32-bit word.
int64_t QvxDigChDataSearchThreadTest::llWriteFile(const QString& sName, const std::vector<Bits>& voLines)
{
    m_voLines.clear();
    if (m_poFile) {
        QVX_DataAccessInterface oCloser(m_hEngine);
        oCloser.closeFile(m_poFile.get());
    }
    // Counts on across the tests, so each file object gets a storage number of its own, starting
    // at 501.
    static int s_lStorage = 500;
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
    std::vector<uint32_t> vdwWords(n, 0);
    for (size_t c = 0; c < voLines.size(); ++c)
        for (size_t i = 0; i < n; ++i)
            if (voLines[c][i])
                vdwWords[i] |= 1u << c;
    ST_QVXE_BLOCKRESULT oBlock;
    std::memset(&oBlock, 0, sizeof(oBlock));
    oBlock.lSampleType = QVXE_SAMPLES_INT16;
    // The block only borrows the words, so vdwWords has to live until writeBlock() has returned.
    oBlock.apdwDData[0] = vdwWords.data();
    if (oWriter.writeBlock(&oBlock, m_poFile.get(), 0, static_cast<int32_t>(n)) != 0 ||
        oWriter.closeFile(m_poFile.get()) != 0)
        return -1;
    // Reads block 0 back to learn the block length. The tests use a 16-sample file as a probe for
    // it and then compare the result with that of their long file, so a length that depended on
    // the recording would show up there.
    QVX_DataAccessInterface oReader(m_hEngine);
    oReader.selectDigitalChannel(0);
    if (oReader.readDataBlock(m_poFile.get(), 0) != 0)
        return -1;
    const int64_t llBlock = oReader.dwGetReadLength();
    // Gives back the block just read, so that this helper adds nothing to the locked bytes that
    // noBlockStaysLocked() looks at.
    oReader.freeCurrentBlock(m_poFile.get(), false);
    return llBlock;
}

// Makes a channel for line lIndex of the current file; lId is the key under which its results are
// stored. The post trigger equals the length, which puts the trigger at sample 0, so sample i lies
// at i us with the default 1 MHz and at 2 * i us with 500 kHz. m_voLines keeps the ownership.
QVX_FileDIChannel* QvxDigChDataSearchThreadTest::poLine(int32_t lId, int32_t lIndex, int64_t llLen, double dRate)
{
    auto* po = new QVX_FileDIChannel(lId);
    m_voLines.emplace_back(po);
    po->vSetLen(llLen);
    po->vSetPostTrigger(llLen);
    po->vSetSampleRate(dRate);
    po->vSetMaxRawValue(1);
    po->vSetIndexInFile(lIndex);
    po->vSetFile(m_poFile.get());
    po->vSetDataValid(true, false);
    return po;
}

// Runs one search to its end and returns what it signalled. A thread object should pass through
// here only once, because its connections refer to the local outcome.
Outcome QvxDigChDataSearchThreadTest::oRun(QVX_DigChDataSearchThread& roThread)
{
    Outcome o;
    roThread.vSetEngine(m_hEngine);
    // The direct connection makes the slot run in the search thread while it emits. The thread
    // object belongs to the test's thread, so a queued call would wait for an event loop that does
    // not run during wait(), and the outcome would be returned unset. After wait() nothing writes
    // to it any more.
    connect(&roThread, &QVX_DigChDataSearchThread::sigSearchFinished, &roThread,
            [&o](int lType, int lChId) {
                o.bFinished = true;
                o.lType = lType;
                o.lChId = lChId;
            },
            Qt::DirectConnection);
    connect(&roThread, &QVX_DigChDataSearchThread::sigSearchUnsuccessful, &roThread,
            [&o]() { o.bUnsuccessful = true; }, Qt::DirectConnection);
    roThread.start();
    roThread.wait();
    QVX_HAPPENS_AFTER(&roThread);
    return o;
}

// Even types search forwards, odd ones backwards: 0 and 1 for rising edges, 2 and 3 for falling
// ones, 4 and 5 for both. Count 3 asks for the third match from the start instead of the nearest.
void QvxDigChDataSearchThreadTest::edgesAgainstChangeList_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lCount");
    for (int lType : {0, 1, 2, 3, 4, 5})
        for (int lCount : {1, 3})
            QTest::addRow("type %d count %d", lType, lCount) << lType << lCount;
}

void QvxDigChDataSearchThreadTest::edgesAgainstChangeList()
{
    QFETCH(int, lType);
    QFETCH(int, lCount);
    const int64_t llProbe = llWriteFile("probe.qvxdat", {Bits(16, 0)});
    QVERIFY(llProbe > 0);
    // Two and a half blocks give two block borders and a last block that is only partly filled.
    const int64_t n = llProbe * 5 / 2;
    Bits o = oRuns(n, 21);
    // A lone change exactly at the first block border.
    std::fill(o.begin() + llProbe - 400, o.begin() + llProbe, 1);
    // With the ones filled in just before, the only change within 399 samples of the border is a
    // falling edge whose first low sample is llProbe, the first sample of the second block.
    // Finding it takes the last level of the block before.
    std::fill(o.begin() + llProbe, o.begin() + llProbe + 400, 0);
    QCOMPARE(llWriteFile("edges.qvxdat", {o}), llProbe);
    QVX_FileDIChannel* poCh = poLine(7, 0, n);
    // The places where the level changes: the first sample of each new
    // level, as a brute-force list of diff(bits) != 0.
    std::vector<int64_t> vllRise, vllFall;
    for (int64_t i = 1; i < n; ++i) {
        if (o[size_t(i)] > o[size_t(i - 1)])
            vllRise.push_back(i);
        else if (o[size_t(i)] < o[size_t(i - 1)])
            vllFall.push_back(i);
    }
    std::vector<int64_t> vllAll = vllRise;
    // The rising edges come first and the falling ones behind them, so the list must be sorted
    // before it can be walked in order of time.
    vllAll.insert(vllAll.end(), vllFall.begin(), vllFall.end());
    std::sort(vllAll.begin(), vllAll.end());
    const std::vector<int64_t>& vll = lType < 2 ? vllRise : lType < 4 ? vllFall : vllAll;
    const bool bForward = lType % 2 == 0;
    // Starts: inside runs, right before, at and right after the border,
    // at the first and the last sample.
    for (int64_t K : {int64_t(0), int64_t(1), int64_t(500), llProbe - 2, llProbe - 1, llProbe, llProbe + 1,
                      llProbe * 2 - 7, n - 2, n - 1}) {
        int64_t llExpected = -1;
        int lSeen = 0;
        if (bForward) {
            // Only edges strictly after the start count, and backwards only those strictly before
            // it. For the falling edge at llProbe, a forward search from llProbe - 1 finds it and
            // one from llProbe goes past it; a backward search needs a start of at least llProbe +
            // 1.
            for (int64_t e : vll)
                if (e > K && ++lSeen == lCount) {
                    llExpected = e;
                    break;
                }
        } else {
            for (auto it = vll.rbegin(); it != vll.rend(); ++it)
                if (*it <= K - 1 && ++lSeen == lCount) {
                    llExpected = *it;
                    break;
                }
        }
        ST_DI_SEARCH_SET st;
        st.lSearchType = lType;
        st.lCount = lCount;
        // The sample number can serve as the time in microseconds, because the channel runs at 1
        // MHz with its trigger at sample 0.
        st.dStartTime_us = double(K);
        QVX_DigChDataSearchThread oThread(poCh, &m_oResults, st);
        const Outcome r = oRun(oThread);
        const QString sWhere = QString("start %1").arg(K);
        QVERIFY2(oThread.dwGetError() == 0, qPrintable(sWhere));
        // Too few edges are left in this direction, so the search must say so and must not also
        // report a find. The map is not read here, as it may hold the result of the previous
        // start.
        if (llExpected < 0) {
            QVERIFY2(r.bUnsuccessful && !r.bFinished, qPrintable(sWhere));
            continue;
        }
        QVERIFY2(r.bFinished && r.lType == lType && r.lChId == 7, qPrintable(sWhere));
        QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 7), double(llExpected));
        // The stored level tells the direction of the edge found, 1 for rising and 2 for falling,
        // also when types 4 and 5 accept both.
        const bool bRising = o[size_t(llExpected)] == 1;
        QCOMPARE(QVX_DigChDataSearchThread::getSearchResultLevel(&m_oResults, 7), bRising ? 1 : 2);
    }
}

// A start (the cursor) between two samples, before and after the trigger:
// the edge at the sample right after the cursor is the next one, the edge
// at the sample right before it the previous one; a start on an edge's
// sample finds the following (or preceding) edge. Edges at samples 300
// (rising), 310 (falling), 1300 (rising), 1310 (falling); the trigger at
// sample 1000, 1 MHz: sample i lies at i - 1000 us.
void QvxDigChDataSearchThreadTest::startBetweenSamples_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<double>("dCursorSample");
    QTest::addColumn<int>("lExpected");  // -1: nothing found
    QTest::addRow("next rising, edge at cursor + 1, before the trigger") << 0 << 299.5 << 300;
    QTest::addRow("next rising, cursor on the edge, before the trigger") << 0 << 300.0 << 1300;
    QTest::addRow("next rising, edge at cursor + 0, before the trigger") << 0 << 300.5 << 1300;
    QTest::addRow("next rising, edge at cursor + 1, after the trigger") << 0 << 1299.5 << 1300;
    QTest::addRow("next rising, cursor on the last edge") << 0 << 1300.0 << -1;
    QTest::addRow("next falling, edge at cursor + 1, before the trigger") << 2 << 309.5 << 310;
    QTest::addRow("next falling, edge at cursor + 1, after the trigger") << 2 << 1309.7 << 1310;
    QTest::addRow("previous rising, edge at cursor + 0, before the trigger") << 1 << 300.5 << 300;
    QTest::addRow("previous rising, edge at cursor + 0, after the trigger") << 1 << 1300.5 << 1300;
    QTest::addRow("previous rising, cursor on the edge, after the trigger") << 1 << 1300.0 << 300;
    QTest::addRow("previous rising, edge at cursor + 1, after the trigger") << 1 << 1299.5 << 300;
    QTest::addRow("previous falling, edge at cursor + 0, after the trigger") << 3 << 1310.2 << 1310;
    QTest::addRow("previous falling, cursor on the first edge") << 3 << 310.0 << -1;
}

void QvxDigChDataSearchThreadTest::startBetweenSamples()
{
    QFETCH(int, lType);
    QFETCH(double, dCursorSample);
    QFETCH(int, lExpected);
    const int64_t n = 2000, llTrig = 1000;
    Bits o(n, 0);
    std::fill(o.begin() + 300, o.begin() + 310, 1);
    std::fill(o.begin() + 1300, o.begin() + 1310, 1);
    QVERIFY(llWriteFile("between.qvxdat", {o}) > 0);
    QVX_FileDIChannel* poCh = poLine(9, 0, n);
    // Overrides the trigger at sample 0 that poLine() has set: 1000 samples now lie before it and
    // 1000 from it on.
    poCh->vSetPostTrigger(n - llTrig);
    poCh->vSetTrigPos(llTrig);
    ST_DI_SEARCH_SET st;
    st.lSearchType = lType;
    st.lCount = 1;
    st.dStartTime_us = dCursorSample - double(llTrig);
    QVX_DigChDataSearchThread oThread(poCh, &m_oResults, st);
    const Outcome r = oRun(oThread);
    QCOMPARE(oThread.dwGetError(), 0u);
    if (lExpected < 0) {
        QVERIFY(r.bUnsuccessful && !r.bFinished);
        return;
    }
    QVERIFY(r.bFinished);
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 9), double(lExpected - llTrig));
}

// Types 6 and 7 look for high pulses forwards and backwards, 8 and 9 for low ones. The operators
// are 5 for >, 6 for >=, 7 for ==, 8 for < and 9 for <=. Limits, starts and expected places are in
// microseconds, so samples 10..14 are a pulse from 20 to 30.
void QvxDigChDataSearchThreadTest::pulses_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lOp");
    QTest::addColumn<double>("dLimit");
    QTest::addColumn<double>("dStart");
    QTest::addColumn<double>("dExpectedStart");  // -1: not found
    QTest::addColumn<double>("dExpectedEnd");
    // At 2 µs per sample: high pulses 10..14 (10 µs), 17..19 (6), 23..28
    // (12) and 30..37 (16); low pulses 15..16 (4), 20..22 (6) and 29 (2).
    QTest::newRow("high == 10") << 6 << 7 << 10.0 << 0.0 << 20.0 << 30.0;
    QTest::newRow("high <= 10") << 6 << 9 << 10.0 << 0.0 << 20.0 << 30.0;
    QTest::newRow("high > 10 skips the first") << 6 << 5 << 10.0 << 0.0 << 46.0 << 58.0;
    QTest::newRow("high >= 16") << 6 << 6 << 16.0 << 0.0 << 60.0 << 76.0;
    // The shortest high pulse is exactly 6 us wide, so a strict comparison finds none.
    QTest::newRow("high < 6 never") << 6 << 8 << 6.0 << 0.0 << -1.0 << 0.0;
    QTest::newRow("unknown operator never") << 6 << 4 << 10.0 << 0.0 << -1.0 << 0.0;
    // 24 us is sample 12, in the middle of the only pulse that is 10 us wide. Its beginning lies
    // before the start, and the later ones of 6, 12 and 16 us do not match.
    QTest::newRow("started inside a pulse") << 6 << 7 << 10.0 << 24.0 << -1.0 << 0.0;
    QTest::newRow("low == 6") << 8 << 7 << 6.0 << 0.0 << 40.0 << 46.0;
    QTest::newRow("backward high == 10") << 7 << 7 << 10.0 << 100.0 << 20.0 << 30.0;
    QTest::newRow("backward high == 16") << 7 << 7 << 16.0 << 100.0 << 60.0 << 76.0;
    QTest::newRow("backward low == 6") << 9 << 7 << 6.0 << 100.0 << 40.0 << 46.0;
}

void QvxDigChDataSearchThreadTest::pulses()
{
    QFETCH(int, lType);
    QFETCH(int, lOp);
    QFETCH(double, dLimit);
    QFETCH(double, dStart);
    QFETCH(double, dExpectedStart);
    QFETCH(double, dExpectedEnd);
    Bits o(60, 0);
    // Each pair is the first high sample and the first low one after it, so {10, 15} sets samples
    // 10 to 14.
    for (const auto& oRun : std::vector<std::pair<int, int>>{{10, 15}, {17, 20}, {23, 29}, {30, 38}})
        for (int i = oRun.first; i < oRun.second; ++i)
            o[size_t(i)] = 1;
    QVERIFY(llWriteFile("pulses.qvxdat", {o}) > 0);
    QVX_FileDIChannel* poCh = poLine(8, 0, 60, 500000.0);
    ST_DI_SEARCH_SET st;
    st.lSearchType = lType;
    st.lCount = 1;
    st.lCompareOp = lOp;
    st.dPulseWidth_us = dLimit;
    st.dStartTime_us = dStart;
    QVX_DigChDataSearchThread oThread(poCh, &m_oResults, st);
    const Outcome r = oRun(oThread);
    if (dExpectedStart < 0) {
        QVERIFY(r.bUnsuccessful);
        return;
    }
    QVERIFY(r.bFinished);
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 8), dExpectedStart);
    // Pulse results carry level 0, unlike the 1 and 2 of the edges.
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultLevel(&m_oResults, 8), 0);
    // The end is the first sample after the pulse.
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultEndTime(&m_oResults, 8), dExpectedEnd);
}

void QvxDigChDataSearchThreadTest::busValueBitOrder_data()
{
    QTest::addColumn<bool>("bLsbFirst");
    QTest::addColumn<int>("lExpected");
    // Words 0, 1, 0, 8, 0, 1, 0, 0 (line k is bit k): 0x1 searched is word 0x8
    // with line 0 as the most significant bit, word 0x1 otherwise.
    QTest::newRow("most significant bit first") << false << 3;
    QTest::newRow("least significant bit first") << true << 1;
}

void QvxDigChDataSearchThreadTest::busValueBitOrder()
{
    QFETCH(bool, bLsbFirst);
    QFETCH(int, lExpected);
    const std::vector<uint32_t> vdwWords = {0, 1, 0, 8, 0, 1, 0, 0};
    std::vector<Bits> voLines(4, Bits(vdwWords.size(), 0));
    for (size_t i = 0; i < vdwWords.size(); ++i)
        for (int k = 0; k < 4; ++k)
            voLines[size_t(k)][i] = (vdwWords[i] >> k) & 1;
    QVERIFY(llWriteFile("busorder.qvxdat", voLines) > 0);
    QVX_DigitalBus oBus(60);
    oBus.m_bAscending = bLsbFirst;
    for (int k = 0; k < 4; ++k)
        oBus.m_voFileDIChannels.push_back(poLine(k + 1, k, int64_t(vdwWords.size())));
    for (int lType : {10, 11}) {
        ST_DI_SEARCH_SET st;
        st.lSearchType = lType;
        st.lCount = 1;
        st.dwBusValue = 0x1;
        st.dStartTime_us = lType == 10 ? 0.0 : 7.0;
        QVX_DigChDataSearchThread oThread(&oBus, &m_oResults, st);
        const Outcome r = oRun(oThread);
        QVERIFY(r.bFinished && r.lChId == 60);
        // Backward from the end the last run of the value is found; with
        // the most significant bit first there is only one.
        const int lPlace = lType == 10 ? lExpected : (bLsbFirst ? 5 : 3);
        QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 60), double(lPlace));
        QCOMPARE(QVX_DigChDataSearchThread::getSearchResultLevel(&m_oResults, 60), 1);
    }
}

// Types 4 and 5 on a bus look for a change of the whole word. The word stays 5 over the border, so
// a search that took the start of a block for a change would stop at llProbe instead of llProbe +
// 50, or on the way back at the border instead of at 100.
void QvxDigChDataSearchThreadTest::busWordAcrossBlockBorderIsNoChange()
{
    const int64_t llProbe = llWriteFile("probe2.qvxdat", {Bits(16, 0)});
    const int64_t n = llProbe * 2;
    // Word 5 from 100 to past the border, word 6 from border + 50 on.
    std::vector<Bits> voLines(3, Bits(size_t(n), 0));
    for (int64_t i = 100; i < n; ++i) {
        const uint32_t w = i < llProbe + 50 ? 5u : 6u;
        for (int k = 0; k < 3; ++k)
            voLines[size_t(k)][size_t(i)] = (w >> k) & 1;
    }
    QCOMPARE(llWriteFile("busborder.qvxdat", voLines), llProbe);
    QVX_DigitalBus oBus(61);
    for (int k = 0; k < 3; ++k)
        oBus.m_voFileDIChannels.push_back(poLine(k + 1, k, n));
    ST_DI_SEARCH_SET st;
    st.lSearchType = 4;
    st.lCount = 1;
    st.dStartTime_us = 200;
    QVX_DigChDataSearchThread oForward(&oBus, &m_oResults, st);
    QVERIFY(oRun(oForward).bFinished);
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 61), double(llProbe + 50));
    st.lSearchType = 5;
    st.dStartTime_us = double(llProbe + 40);
    QVX_DigChDataSearchThread oBackward(&oBus, &m_oResults, st);
    QVERIFY(oRun(oBackward).bFinished);
    QCOMPARE(QVX_DigChDataSearchThread::getSearchResultTime(&m_oResults, 61), 100.0);
}

// A search that cannot work on its object has to end in a defined way. These searches share a map
// of their own that starts empty, so the check at the end shows that none of them left a result
// behind.
void QvxDigChDataSearchThreadTest::searchesThatDoNotFit()
{
    QVERIFY(llWriteFile("fit.qvxdat", {Bits(100, 0), Bits(100, 1)}) > 0);
    QVX_FileDIChannel* poCh = poLine(1, 0, 100);
    QVX_DigitalBus oBus(62);
    oBus.m_voFileDIChannels.push_back(poCh);
    oBus.m_voFileDIChannels.push_back(poLine(2, 1, 100));
    DigChSearchResultMap oEmpty;
    auto oSearch = [](int lType) {
        ST_DI_SEARCH_SET st;
        st.lSearchType = lType;
        st.lCount = 1;
        st.dStartTime_us = 50;
        return st;
    };
    // Types 10 and 11 look for a bus value, which a single channel does not have; 12 and -1 are no
    // search types.
    for (int lType : {10, 11, 12, -1}) {
        QVX_DigChDataSearchThread oThread(poCh, &oEmpty, oSearch(lType));
        QVERIFY(oRun(oThread).bUnsuccessful);
    }
    // Single edges and pulse widths belong to one line, so a bus refuses them.
    for (int lType : {0, 3, 6, 9}) {
        QVX_DigChDataSearchThread oThread(&oBus, &oEmpty, oSearch(lType));
        QVERIFY(oRun(oThread).bUnsuccessful);
    }
    // A backward search from sample 0 and a channel without samples.
    ST_DI_SEARCH_SET st = oSearch(1);
    // Nothing lies before sample 0, so there is no previous edge to find.
    st.dStartTime_us = 0;
    QVX_DigChDataSearchThread oAtStart(poCh, &oEmpty, st);
    QVERIFY(oRun(oAtStart).bUnsuccessful);
    QVX_FileDIChannel* poEmpty = poLine(3, 0, 0);
    QVX_DigChDataSearchThread oNoSamples(poEmpty, &oEmpty, oSearch(0));
    QVERIFY(oRun(oNoSamples).bUnsuccessful);
    // Without a result map, and for a bus without lines: no signal at all.
    QVX_DigChDataSearchThread oNoMap(poCh, nullptr, oSearch(0));
    Outcome r = oRun(oNoMap);
    QVERIFY(!r.bFinished && !r.bUnsuccessful);
    QVX_DigitalBus oNoLines(63);
    QVX_DigChDataSearchThread oBare(&oNoLines, &oEmpty, oSearch(4));
    r = oRun(oBare);
    QVERIFY(!r.bFinished && !r.bUnsuccessful);
    QVERIFY(oEmpty.oResults.isEmpty());
}

// Runs many searches of mixed type, count and start over three blocks, then reads from the
// engine's log whether any block is still locked. A search that forgot to give back a block on one
// of its ways out would leave a count above zero.
void QvxDigChDataSearchThreadTest::noBlockStaysLocked()
{
    const int64_t llProbe = llWriteFile("probe3.qvxdat", {Bits(16, 0)});
    const int64_t n = llProbe * 3;
    const Bits o = oRuns(n, 77);
    QCOMPARE(llWriteFile("locks.qvxdat", {o}), llProbe);
    QVX_FileDIChannel* poCh = poLine(9, 0, n);
    int lFound = 0;
    for (int k = 0; k < 1000; ++k) {
        ST_DI_SEARCH_SET st;
        st.lSearchType = k % 6;
        st.lCount = 1 + k % 3;
        // The step of 7919 samples, taken modulo the length, scatters the starts over the
        // recording, so searches begin in different blocks.
        st.dStartTime_us = double((k * 7919) % n);
        QVX_DigChDataSearchThread oThread(poCh, &m_oResults, st);
        const Outcome r = oRun(oThread);
        // Exactly one of the two signals must come; both or neither fails.
        QVERIFY(r.bFinished != r.bUnsuccessful);
        lFound += r.bFinished;
    }
    // Most searches must really find something, otherwise the lock check would say little about
    // the path of a successful search. Those that start near an end may run out of edges.
    QVERIFY(lFound > 900);
    // The engine writes its cache table (with the bytes still locked)
    // before it gives back what is left.
    const QString sLog = m_sDir + "/engine_log.txt";
    QFile oLog(sLog);
    // Remembers the end of the log before the call, so that only the text written by it is
    // searched and an older table cannot be matched.
    const qint64 llBefore = oLog.exists() ? oLog.size() : 0;
    QCOMPARE(QVXFile_dwFreeAllBlocks(m_hEngine, m_poFile->hGetHandle()), 0u);
    QVERIFY(oLog.open(QIODevice::ReadOnly));
    oLog.seek(llBefore);
    const QString sTail = QString::fromLatin1(oLog.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Locked:(\\d+)")).match(sTail);
    QVERIFY2(m.hasMatch(), qPrintable(sTail.left(400)));
    QCOMPARE(m.captured(1), QStringLiteral("0"));
}

// No GUI application is needed, as the search is checked through its signals and the result map
// alone.
QTEST_GUILESS_MAIN(QvxDigChDataSearchThreadTest)
#include "qvxdigchdatasearchthread_test.moc"
