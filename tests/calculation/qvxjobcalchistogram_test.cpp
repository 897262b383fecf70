// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram job on the headless stage: counts against numpy for 8-,
// 12- and 16-bit sources over areas that end inside a block, sources of
// different resolutions in one job behind a source without data, the
// reuse of the result channels, naming, failures and the result size.
// ctest-labels: threads
#include <QtTest>

#include <algorithm>
#include <random>
#include <vector>

#include "calculation/jobs/calchistogramtally.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
// The values of a result channel, read back from the job's result file.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileAIChannel* poChannel)
{
    // An empty vector stands for every failure, so a caller has to compare the size with the
    // channel's length before it indexes into the result.
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    // Each pass asks for the block that starts at the number of values read so far, so a table
    // longer than one block is put together piece by piece.
    while (vdValues.size() < llLen)
    {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const int32_t lPos = oReader.sortedChannelPos(poChannel->lGetIndexInFile());
        const auto* pd = static_cast<const double*>(roBlock.apvAData[lPos]);
        // The last block is cut to what the channel still lacks. A take of zero or less ends the
        // read below, since a pass that adds nothing would repeat for ever.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (roBlock.lSampleType != QVXE_SAMPLES_DOUBLE || !pd || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << pd[i];
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// No generator state is held here: only the constant and the arguments go in, so the order in
// which samples are asked for plays no part on this side.
int16_t nRandomCode(uint32_t dwChannel, uint32_t i, int iLow, int iHigh)
{
    return nSampleNoise(1000003u, dwChannel, i, iLow, iHigh);
}
}  // namespace

// The tests share one stage. Each of those that run a job starts it under its own name, makes a
// source file, sets the resolutions that fix the table sizes, and only then builds and runs jobs.
class QvxJobCalcHistogramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after every test function and every data row, also after a failed one, so
    // the next bStart() meets a stopped stage.
    void cleanup() { m_oStage.vStop(); }
    void countsAgainstNumpy_data();
    void countsAgainstNumpy();
    void mixedSourcesBehindOneWithoutData();
    void namingFailuresAndSize();
    void storedCountsSitAtTheirCodes();
    void tallyMatchesScalarCount_data();
    void tallyMatchesScalarCount();

private:
    // The job comes back as a bare pointer: a caller either runs it on the stage or has to free
    // it. The fresh job id matters later, because the source channels keep the calculated area per
    // job id.
    QVX_JobCalcHistogram* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        auto* poJob = new QVX_JobCalcHistogram(QStringLiteral("Histogram"), m_oStage.poGetCalcData(),
                                               QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        // One run is the default here. A test that wants dwRunAgain() has to switch the loop mode
        // on before the first run.
        poJob->vSetLoopMode(false);
        return poJob;
    }
    // Gives the last error code the job reported, 0 when it reported none, and 0xFFFFFFFE when the
    // stage's run itself failed, so a run that never finished is not taken for a good one.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        // With oReceiver as context the lambda runs in this thread, even if the job emits on its
        // own. The connection ends with oReceiver, so a later run cannot write into this frame.
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
    }
    // A looping job that has run waits on its thread: new data wakes it.
    uint32_t dwRunAgain(QVX_CalcJob* poJob)
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        int iDone = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // Connected before the job is woken: a run that finished earlier than the connection would
        // go unseen and be counted as a timeout.
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // The channel's counts against numpy over the source's area.
    void vCheckCounts(QVX_FileAIChannel* poResult, int iSource, int32_t lJobId, const QString& sCase)
    {
        // A failing check in this helper returns from the helper only. The calling test is marked
        // as failed but carries on with its next line.
        const QVector<double> vdCounts = vdReadResult(m_oStage.hGetEngine(), poResult);
        QCOMPARE(vdCounts.size(), int(poResult->qwGetLen(false)));
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(iSource);
        const std::vector<int16_t>& rvn = m_oStage.roGetSamples(iSource);
        // The area is asked from the source under the job's id, so numpy gets the samples the job
        // was to count. Both ends are inclusive, hence the + 1 below: first 0 and last 149999 make
        // 150000 samples.
        const int64_t llFirst = poSource->llGetJobStartSample(lJobId);
        const int64_t llLast = poSource->llGetJobEndSample(lJobId);
        double dTotal = 0.0;
        for (const double d : vdCounts)
            dTotal += d;
        QVX_Oracle oOracle(sCase);
        QVERIFY(oOracle.bWriteInt16("raw.i16", QVector<int16_t>(rvn.begin() + llFirst, rvn.begin() + llLast + 1)));
        QVERIFY(oOracle.bWriteDoubles("values.f64", vdCounts));
        QVERIFY2(oOracle.bRun(QStringLiteral("hist_counts.py"), {QString::number(vdCounts.size())}),
                 qPrintable(oOracle.sGetReport()));
        // Not an equality, because codes outside the table are dropped: a 12-bit table ends at
        // -2048 and 2047, while its test row has samples up to 3000 either way.
        QVERIFY(dTotal <= double(llLast - llFirst + 1));
    }
    QVX_JobFixture m_oStage;
};

void QvxJobCalcHistogramTest::countsAgainstNumpy_data()
{
    QTest::addColumn<int>("iBits");
    QTest::addColumn<int>("iLow");
    QTest::addColumn<int>("iHigh");
    QTest::addColumn<bool>("bView");
    // The limits match the table exactly: -128 to 127 are the 256 codes of 8 bits, so nothing is
    // dropped in this row.
    QTest::newRow("8 bit, whole signal") << 8 << -128 << 127 << false;
    QTest::newRow("12 bit, codes outside, area inside blocks") << 12 << -3000 << 3000 << true;
    QTest::newRow("16 bit, extremes") << 16 << -32768 << 32767 << false;
}

void QvxJobCalcHistogramTest::countsAgainstNumpy()
{
    QFETCH(int, iBits);
    QFETCH(int, iLow);
    QFETCH(int, iHigh);
    QFETCH(bool, bView);
    QVERIFY(m_oStage.bStart(QStringLiteral("hist%1").arg(iBits)));
    // The first two samples are pinned to the limits, as noise alone might miss them. In the
    // 16-bit row, which covers the whole signal, this is what guarantees a count in bins 0 and
    // 65535.
    QVERIFY(m_oStage.bMakeFile(1, 150000, [iLow, iHigh](uint32_t c, uint32_t i) {
        if (i == 0)
            return int16_t(iLow);
        if (i == 1)
            return int16_t(iHigh);
        return nRandomCode(c, i, iLow, iHigh);
    }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetResolution(uint16_t(iBits));
    QVX_JobCalcHistogram* poJob = poNewJob({poSource});
    if (bView)
    {
        // The view has to be in place before the job runs. The check after the run wants both ends
        // of the area strictly inside the signal; otherwise this row would only repeat the
        // whole-signal case.
        m_oStage.poGetCalcData()->vAddAnalogDisplayInfo(0);
        m_oStage.poGetCalcData()->vSetAnalogView(0, 1234.5, 141000.0);
        poJob->slSetCalcArea(1);
        poJob->slSetDisplay(0, 0);
    }
    QCOMPARE(dwRun(poJob), 0u);
    // Eight bytes for each double: 12 bits give 4096 bins and 32768 bytes.
    QCOMPARE(poJob->llGetResultSize(), int64_t(8) << iBits);
    // Results are found by the id of their source channel, not by their position in the job's
    // list.
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult && poResult->bIsDataValid());
    const int64_t llBins = int64_t(1) << iBits;
    QCOMPARE(poResult->qwGetLen(false), llBins);
    // The trigger stands at the bin of code 0, which has half the table below it: bin 2048 of 4096
    // for 12 bits.
    QCOMPARE(poResult->qwGetTrigPos(false), llBins / 2);
    QCOMPARE(poResult->lGetXAxisType(), 2);
    QVERIFY(poResult->sGetName().startsWith(QStringLiteral("HIST_AI 0")));
    if (bView)
        QVERIFY(poSource->llGetJobStartSample(poJob->lGetJobId()) > 0 &&
                poSource->llGetJobEndSample(poJob->lGetJobId()) < 149999);
    vCheckCounts(poResult, 0, poJob->lGetJobId(), QStringLiteral("hist/%1").arg(iBits));
    if (iBits == 16)
    {
        // The extremes land in the first and the last bin, 0 in the middle.
        const QVector<double> vdCounts = vdReadResult(m_oStage.hGetEngine(), poResult);
        QVERIFY(vdCounts[0] >= 1.0 && vdCounts[65535] >= 1.0);
    }
}

void QvxJobCalcHistogramTest::mixedSourcesBehindOneWithoutData()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("histmixed")));
    // Channel 1 is a ramp over every 12-bit code: its histogram is flat.
    QVERIFY(m_oStage.bMakeFile(3, 4096 * 20, [](uint32_t c, uint32_t i) {
        // The signal is 4096 * 20 samples long, so the ramp passes 20 times through -2048 to 2047
        // and each of its bins has to hold exactly 20.
        return c == 1 ? int16_t(int(i % 4096) - 2048) : nRandomCode(c, i, -128, 127);
    }));
    QVX_FileAIChannel* poEight = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poRamp = m_oStage.poGetChannel(1);
    QVX_FileAIChannel* poEmpty = m_oStage.poGetChannel(2);
    poEight->vSetResolution(8);
    poRamp->vSetResolution(12);
    poEmpty->vSetDataValid(false, false);
    // The source without data comes first on purpose. It still gets a result channel, marked
    // invalid, but takes no place in the result file: the ramp is expected at index 0 and the
    // 8-bit source at index 1.
    QVX_JobCalcHistogram* poJob = poNewJob({poEmpty, poRamp, poEight});
    // Needed for the second run further down: only a looping job stays on its thread and can be
    // woken.
    poJob->vSetLoopMode(true);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poRampResult = poJob->poPairedResult(poRamp->lGetChID());
    QVX_FileAIChannel* poEightResult = poJob->poPairedResult(poEight->lGetChID());
    QVX_FileAIChannel* poEmptyResult = poJob->poPairedResult(poEmpty->lGetChID());
    QVERIFY(poRampResult && poEightResult && poEmptyResult);
    QVERIFY(!poEmptyResult->bIsDataValid());
    QCOMPARE(poEmptyResult->lGetXAxisType(), 2);
    QCOMPARE(poRampResult->qwGetLen(false), int64_t(4096));
    QCOMPARE(poEightResult->qwGetLen(false), int64_t(256));
    QCOMPARE(poRampResult->lGetIndexInFile(), 0);
    QCOMPARE(poEightResult->lGetIndexInFile(), 1);
    const QVector<double> vdFlat = vdReadResult(m_oStage.hGetEngine(), poRampResult);
    QCOMPARE(vdFlat.size(), 4096);
    for (const double d : vdFlat)
        QCOMPARE(d, 20.0);
    QCOMPARE(poRampResult->dGetRawTrigLevel1(), 20.0);
    // The 0 is the source's place in the source file, where it is the first channel, although the
    // job lists it last.
    vCheckCounts(poEightResult, 0, poJob->lGetJobId(), QStringLiteral("hist/mixed8"));

    // A second run reuses the channels and empties their comments.
    const int32_t lId = poEightResult->lGetChID();
    const QString sName = poEightResult->sGetName();
    poEightResult->vAddComment(3, QStringLiteral("note"));
    QCOMPARE(dwRunAgain(poJob), 0u);
    // The pointer itself is compared: a result channel has to stay the same object over the runs,
    // with its id and name, so that whoever holds it keeps a valid one.
    QCOMPARE(poJob->poPairedResult(poEight->lGetChID()), poEightResult);
    QCOMPARE(poEightResult->lGetChID(), lId);
    QCOMPARE(poEightResult->sGetName(), sName);
    QCOMPARE(poEightResult->iGetNumComments(), 0);
    // The samples have not changed, so the same counts are due. A table not emptied between the
    // runs would show them doubled.
    vCheckCounts(poEightResult, 0, poJob->lGetJobId(), QStringLiteral("hist/mixed8again"));
}

void QvxJobCalcHistogramTest::namingFailuresAndSize()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("histnames")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, [](uint32_t c, uint32_t i) { return nRandomCode(c, i, -100, 100); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetResolution(10);

    // A base name the user gave names the single result itself.
    QVX_JobCalcHistogram* poOwn = poNewJob({poSource});
    poOwn->vSetDestChBaseName(QStringLiteral("Counts"));
    QCOMPARE(dwRun(poOwn), 0u);
    QCOMPARE(poOwn->poPairedResult(poSource->lGetChID())->sGetName(), QStringLiteral("Counts"));

    // Three jobs made together write three files.
    // Never run, so never handed to the stage: freed here.
    std::unique_ptr<QVX_JobCalcHistogram> poTemplate(poNewJob({poSource}));
    poTemplate->vSetDestFilePath(QStringLiteral("QVX_PRJ_CALC_DIR/hist.qvxdat"));
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<QVX_JobCalcHistogram> poMember(poNewJob({poSource}));
        // The number goes in front of the suffix: hist.qvxdat becomes hist_0.qvxdat for member 0
        // of 3. The members are not run either, so the smart pointer frees them too.
        poMember->vSetupResultChannels(poTemplate.get(), i, 3);
        QCOMPARE(poMember->sGetDestFilePath(), QStringLiteral("QVX_PRJ_CALC_DIR/hist_%1.qvxdat").arg(i));
    }

    // A resolution no table can hold: the job fails and leaves the loop.
    QVX_FileAIChannel* poWide = m_oStage.poGetChannel(1);
    poWide->vSetResolution(30);
    QVX_JobCalcHistogram* poWideJob = poNewJob({poWide});
    poWideJob->vSetLoopMode(true);
    // A size of 0 already tells before the run that no table can be made.
    QCOMPARE(poWideJob->llGetResultSize(), int64_t(0));
    QCOMPARE(dwRun(poWideJob), 0x11000017u);
    QVERIFY(!poWideJob->bIsLoopMode());
    // Above 16 bits: twice the maximum raw value.
    poWide->vSetResolution(20);
    poWide->vSetMaxRawValue(500000);
    // 2 * 500000 gives 1000000 bins, and 8 bytes each make 8000000. The job that answered 0 before
    // now gives the new size, so the size follows the channel's present settings.
    QCOMPARE(QVX_JobCalcHistogram::llBinCount(poWide), int64_t(1000000));
    QCOMPARE(poWideJob->llGetResultSize(), int64_t(8000000));
}

// The result stored in a data file of its own and converted to text by
// quvexconvert: each count stands at the code the display shows it at
// (x = the code), also where the file's blocks are shorter than the table.
void QvxJobCalcHistogramTest::storedCountsSitAtTheirCodes()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("histstored")));
    // All codes lie near the upper end, in bins 30000 + 32768 = 62768 to 65535. Everything below
    // stays 0, so counts stored at a wrong place stand out.
    QVERIFY(m_oStage.bMakeFile(1, 60000, [](uint32_t c, uint32_t i) { return nRandomCode(c, i, 30000, 32767); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetResolution(16);
    QVX_JobCalcHistogram* poJob = poNewJob({poSource});
    poJob->vSetUseTmpFile(false);
    poJob->vSetDestFilePath(m_oStage.poGetSettings()->sGetCalcDir() + "counts.qvxdat");
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult && poResult->bIsDataValid());
    // Where the display puts bin 0 and the last bin: the lowest and the
    // highest code.
    QCOMPARE(poResult->dGetSampleTime(0), -32768.0);
    QCOMPARE(poResult->dGetSampleTime(65535), 32767.0);
    // The job was given no view, so the oracle gets the whole signal and not a part of it.
    const QVector<int16_t> vnRaw(m_oStage.roGetSamples(0).begin(), m_oStage.roGetSamples(0).end());
    QVX_Oracle oOracle(QStringLiteral("hist/stored"));
    const QString sText = oOracle.sGetFolder() + "/counts.txt";
    const QString sWhy = m_oStage.sConvertToText(poResult->poGetFile(), sText, 0);
    QVERIFY2(sWhy.isEmpty(), qPrintable(sWhy));
    QVERIFY(oOracle.bWriteInt16("raw.i16", vnRaw));
    // The converted text goes in as a second argument here, in place of the values file that
    // vCheckCounts() writes.
    QVERIFY2(oOracle.bRun(QStringLiteral("hist_counts.py"), {"65536", sText}), qPrintable(oOracle.sGetReport()));
}

// Runs on a QCoreApplication: no display is needed, yet there is an event loop for the waits and
// the signals that cross threads.
QTEST_GUILESS_MAIN(QvxJobCalcHistogramTest)
// The integer tallies against the one-sample count into doubles, over
// tables smaller than the 16-bit range (values outside are dropped) and
// centred off zero, with the data split into calls at odd places and a
// table that already holds counts.
void QvxJobCalcHistogramTest::tallyMatchesScalarCount_data()
{
    QTest::addColumn<int>("iKind");
    QTest::addColumn<qint64>("llBins");
    QTest::addColumn<qint64>("llHalf");
    // The place in this list is the iKind the test switches on, so both have to keep the same
    // order.
    const char* apszKinds[] = {"equal", "extremes", "noise"};
    // Pairs of table size and the bin of value 0. {1000, 10} holds -10 to 989 and {1, 0} only the
    // value 0. The constant 5 of the first kind thus lands in bin 15 of the former and is dropped
    // by the latter.
    const qint64 allTables[][2] = {{65536, 32768}, {4096, 2048}, {1000, 10}, {1, 0}};
    for (int iKind = 0; iKind < 3; ++iKind)
        for (const auto& rall : allTables)
            QTest::addRow("%s/%lld@%lld", apszKinds[iKind], rall[0], rall[1]) << iKind << rall[0] << rall[1];
}

void QvxJobCalcHistogramTest::tallyMatchesScalarCount()
{
    QFETCH(int, iKind);
    QFETCH(qint64, llBins);
    QFETCH(qint64, llHalf);
    // A fixed seed: a failing row fails again with the same samples.
    std::mt19937 oRandom(7);
    std::vector<int16_t> vn(100003);
    for (size_t i = 0; i < vn.size(); ++i)
        vn[i] = iKind == 0 ? int16_t(5) : iKind == 1 ? ((i % 2) ? INT16_MIN : INT16_MAX) : int16_t(oRandom());
    std::vector<double> vdPlain(size_t(llBins), 3.0);
    std::vector<double> vdTally(size_t(llBins), 3.0);
    // The tally works on vdTally's own storage, so the vector must not be resized while oTally is
    // in use.
    CalcHistogramTally oTally(vdTally.data(), llBins, llHalf);
    size_t nAt = 0;
    // The four steps take 1 + 17 + 4096 + 33333 = 37447 samples; the remaining 62556 follow in one
    // call after the loop.
    for (size_t nStep : {size_t(1), size_t(17), size_t(4096), size_t(33333)})
    {
        const size_t nTake = std::min(nStep, vn.size() - nAt);
        oTally.vAdd(vn.data() + nAt, int64_t(nTake));
        vCountHistogramScalar(vdPlain.data(), llBins, llHalf, vn.data() + nAt, int64_t(nTake));
        nAt += nTake;
    }
    oTally.vAdd(vn.data() + nAt, int64_t(vn.size() - nAt));
    vCountHistogramScalar(vdPlain.data(), llBins, llHalf, vn.data() + nAt, int64_t(vn.size() - nAt));
    oTally.vFlush();
    // A second flush has nothing left to hand over. If the first one did not clear the tallies,
    // the counts would be added twice.
    oTally.vFlush();
    // Exact comparison is right here: the counts are small whole numbers, which a double holds
    // without rounding.
    QVERIFY(vdTally == vdPlain);
}

#include "qvxjobcalchistogram_test.moc"
