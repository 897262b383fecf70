// SPDX-License-Identifier: GPL-3.0-or-later
// The analog and digital channel arithmetic jobs on the headless stage:
// their result channels against numpy over seeded random files, the
// result range, mismatched units, one channel as both sources, a wide
// second source, a short second source, the result channel's life and the
// settings.
// ctest-labels: threads
#include <QtTest>


#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobanalogcalculation.h"
#include "calculation/jobs/qvx_jobdigitalcalculation.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
constexpr uint32_t kSamples = 30000;

// Raw values of a result channel read back from its file; the sample type
// of the last block into *plType.
QVector<double> vdReadAnalog(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel, int32_t* plType = nullptr)
{
    // The number of values gathered so far doubles as the start sample of the next read. A failure
    // returns an empty vector, which callers notice by comparing the size with the expected
    // length.
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen)
    {
        oReader.clearChannelSelection();
        oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // The block's data pointers are ordered by the reader, so the channel's index in the file
        // has to be translated into its position there.
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        // The last block may reach past the channel's end. With 30000 samples, 25000 of them read
        // and a block of 8192, only 5000 are taken.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        // A block without samples must end the loop, as the position would otherwise never
        // advance.
        if (!pv || llTake <= 0)
            return {};
        if (plType)
            *plType = roBlock.lSampleType;
        // The buffer is untyped, so the block's sample type selects the cast; what is neither
        // int32 nor double is read as int16. The expression as a whole is a double, which holds
        // every int32 value exactly.
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << (roBlock.lSampleType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t*>(pv)[i]
                         : roBlock.lSampleType == QVXE_SAMPLES_DOUBLE ? static_cast<const double*>(pv)[i]
                                                                      : static_cast<const int16_t*>(pv)[i]);
        // The block is released only after its values are copied, because pv points into it.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// Works as vdReadAnalog does, but yields 0.0 or 1.0 per sample. An empty vector again means a
// failed read.
QVector<double> vdReadBits(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen)
    {
        oReader.clearChannelSelection();
        oReader.selectDigitalChannel(poChannel->lGetIndexInFile());
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const uint32_t* pdw = oReader.roGetResult().apdwDData[0];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pdw || llTake <= 0)
            return {};
        // With a single line selected its state is taken from bit 0 of each word, whatever the
        // line's index in the file is.
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << double(pdw[i] & 1u);
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// The seed is fixed, so a sample depends on channel and index alone and a failing case can be
// repeated exactly.
int16_t nRandom(uint32_t dwChannel, uint32_t i)
{
    return nSampleNoise(7654321u, dwChannel, i);
}

// Every seventh sample of the second channel is exactly 0 (divisor rows).
int16_t nRandomWithZeros(uint32_t dwChannel, uint32_t i)
{
    if (dwChannel == 1 && i % 7 == 3)
        return 0;
    return nRandom(dwChannel, i);
}
}  // namespace

// Each test starts the stage under its own name, builds source files, makes jobs with poNewJob,
// runs them with dwRun and reads the result channel's file back. The numpy comparisons write
// sources and results to files for an outside script, while the other tests compare with values
// worked out in place. The stage, the digital file and the list of jobs already run are shared
// members, so cleanup() has to bring them back to empty before the next test or data row begins.
class QvxChannelArithmeticTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed check,
    // so the tests need no teardown of their own.
    void cleanup() { vEndStage(); }
    void analogAgainstNumpy_data();
    void analogAgainstNumpy();
    void resultRange_data();
    void resultRange();
    void fullScaleProductRange();
    void extremesOfEachSource();
    void customUnitOnlyForProducts();
    void oneChannelAsBothSources();
    void wideSecondSourceAndShortSecondSource();
    void resultChannelLife();
    void settings();
    void digitalAgainstNumpy_data();
    void digitalAgainstNumpy();

private:
    void vEndStage()
    {
        // The order matters: the jobs go first because they refer to channels, then the result
        // channels, the digital channels with their file, and last the stage with the engine that
        // closeFile still needs.
        QVX_JobControl::vDeleteInstance();
        // The settings may be null, as for resultRange, which never starts the stage. The loop
        // runs backwards so that removing a channel does not shift the indices still to be
        // visited.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        // The channels hold a plain pointer to the file, so they are destroyed before it.
        m_vpoDigital.clear();
        if (m_poDigitalFile)
        {
            QVX_DataAccessInterface oAccess(m_oStage.hGetEngine());
            oAccess.closeFile(m_poDigitalFile.get());
            m_poDigitalFile.reset();
        }
        m_oStage.vStop();
        // The pointers in this list are stale by now. A later job could be allocated at the same
        // address, and dwRun would then take it for one that has run before.
        m_voRun.clear();
    }
    // The job gets a fresh id and its sources in the given order, which decides what is subtracted
    // from or divided by what. A job that is never run stays with the caller, which is why
    // settings() deletes its own.
    template <typename Job>
    Job* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        auto* poJob = new Job(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                              QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        return poJob;
    }
    // A negative start stands for the whole signal and leaves the job's area as it is. Otherwise
    // display 0 is given the view from dFirstUs to dLastUs and the job is told to calculate over
    // that display's view.
    void vUseArea(QVX_CalcJob* poJob, double dFirstUs, double dLastUs)
    {
        if (dFirstUs < 0)
            return;
        QVX_CalculationData* poData = m_oStage.poGetCalcData();
        poData->vAddAnalogDisplayInfo(0);
        poData->vSetAnalogView(0, dFirstUs, dLastUs);
        poJob->slSetCalcArea(QVX_CalcJob::kAreaView);
        poJob->slSetDisplay(0, 0);
    }
    // Returns 0 for a run without error, the code the job reported, or 0xFFFFFFFE if the run did
    // not finish.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        // Serves as context of the connections: signals from the job's thread are delivered in
        // this thread, and the connections end with this object, so no late signal can write to
        // the locals captured by reference.
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // The first run goes through the fixture. A job that has run before is woken and re-armed
        // instead, which is the path resultChannelLife uses for its second run.
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        // The counter is connected before the job is woken, so that a quick run cannot finish
        // unnoticed.
        int iDone = 0;
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        // The wait's own result is dropped because the counter tells the same: still 0 after 10
        // seconds means no run ended.
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // A digital file of two lines with the given bits, and its channels.
    bool bMakeDigitalFile(const std::vector<std::vector<uint8_t>>& vvLines)
    {
        // The path holds the function's name but not the data row's, so the rows of one test share
        // it and the file of the row before is removed first.
        const QString sPath = QString(QVX_TEST_TMPDIR) + "/jobfixture/digital_" +
                              QString::fromLatin1(QTest::currentTestFunction()) + ".qvxdat";
        QFile::remove(sPath);
        // The first line sets the length for all, so vvLines must not be empty and no line may be
        // shorter than the first. One 32-bit word per sample also limits the number of lines to
        // 32.
        const size_t n = vvLines.front().size();
        {
            QVX_DataAccessInterface oWriter(m_oStage.hGetEngine());
            QVX_File oTarget(80000, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO oRec;
            // Fields not named below are written to the file too, so they have to start at zero.
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = 1;
            oRec.MaxADCValue = 1;
            oRec.Samplerate = 1000000;
            // The channel records are written before the lines are selected and their samples
            // follow.
            for (size_t c = 0; c < vvLines.size(); ++c)
                if (oWriter.writeChannelInfo(oRec, 128, int32_t(c), &oTarget) != 0)
                    return false;
            oWriter.clearChannelSelection();
            for (size_t c = 0; c < vvLines.size(); ++c)
                oWriter.selectDigitalChannel(int32_t(c));
            std::vector<uint32_t> vdwWords(n, 0);
            for (size_t c = 0; c < vvLines.size(); ++c)
                for (size_t i = 0; i < n; ++i)
                    if (vvLines[c][i])
                        vdwWords[i] |= 1u << c;
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = QVXE_SAMPLES_INT16;
            oBlock.apdwDData[0] = vdwWords.data();
            // All samples go out as one block starting at sample 0. The file is closed here so
            // that it is complete before it is opened again for reading below.
            if (oWriter.writeBlock(&oBlock, &oTarget, 0, int32_t(n)) != 0 || oWriter.closeFile(&oTarget) != 0)
                return false;
        }
        // A second file object with its own id reads the same path. It is a member because the
        // channels made below keep a pointer to it.
        m_poDigitalFile = std::make_unique<QVX_File>(80001, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        if (oReader.openFileForReading(m_poDigitalFile.get()) != 0)
            return false;
        ST_QVXE_FILEINFO oInfo;
        if (QVXFile_dwGetFileInfo(m_oStage.hGetEngine(), m_poDigitalFile->hGetHandle(), 0, &oInfo) != 0)
            return false;
        m_poDigitalFile->vSetFileInfo(oInfo);
        // The channels are built by hand and belong to this fixture, not to the settings, so the
        // loop over the settings' channels in vEndStage does not cover them.
        for (size_t c = 0; c < vvLines.size(); ++c)
        {
            auto poChannel = std::make_unique<QVX_FileDIChannel>(200 + int32_t(c));
            poChannel->vSetName(QStringLiteral("DI %1").arg(c));
            poChannel->vSetFile(m_poDigitalFile.get());
            poChannel->vSetIndexInFile(int32_t(c));
            poChannel->vSetSampleRate(1e6);
            poChannel->vSetLen(int64_t(n));
            // Length and post-trigger are equal, so no sample lies before the trigger.
            poChannel->vSetPostTrigger(int64_t(n));
            poChannel->vSetDataValid(true, false);
            m_vpoDigital.push_back(std::move(poChannel));
        }
        return true;
    }
    QVX_JobFixture m_oStage;
    // Jobs that dwRun has started at least once; the pointers are only compared, never followed.
    QVector<QVX_CalcJob*> m_voRun;
    // Declared before the channels, since members are destroyed in reverse order and the channels
    // must go before the file they point to.
    std::unique_ptr<QVX_File> m_poDigitalFile;
    std::vector<std::unique_ptr<QVX_FileDIChannel>> m_vpoDigital;
};

void QvxChannelArithmeticTest::analogAgainstNumpy_data()
{
    // A first position of -1 selects the whole signal, see vUseArea. The offset of the second
    // channel is in microvolts: 250000 is passed to the script as 0.25.
    QTest::addColumn<uint32_t>("dwOperation");
    QTest::addColumn<double>("dFirstUs");
    QTest::addColumn<double>("dLastUs");
    QTest::addColumn<int32_t>("lOffsetB");
    QTest::newRow("ADD whole") << 0u << -1.0 << 0.0 << 0;
    QTest::newRow("SUB area inside blocks") << 1u << 1234.0 << 23456.0 << 0;
    QTest::newRow("MULTI whole") << 2u << -1.0 << 0.0 << 0;
    QTest::newRow("DIV with zero divisors") << 3u << -1.0 << 0.0 << 0;
    QTest::newRow("ADD with an offset") << 0u << 4097.0 << 9001.0 << 250000;
}

void QvxChannelArithmeticTest::analogAgainstNumpy()
{
    QFETCH(uint32_t, dwOperation);
    QFETCH(double, dFirstUs);
    QFETCH(double, dLastUs);
    QFETCH(int32_t, lOffsetB);
    // The row's name becomes part of file names, so its blanks are replaced: "ADD whole" gives
    // "arith_ADD_whole".
    const QString sCase = QStringLiteral("arith_%1").arg(QTest::currentDataTag()).replace(' ', '_');
    QVERIFY(m_oStage.bStart(sCase));
    QVERIFY(m_oStage.bMakeFile(2, kSamples, nRandomWithZeros));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poA, poB})
        po->vSetMaxRawValue(32767);
    // The second channel gets a range of 5000 mV, so one code is 5/32767 V there but 1/32767 V on
    // the first. Mixing up the two scales would therefore show in the comparison.
    poB->vSetRangeMax(5000);
    poB->vSetUserOffset(lOffsetB);
    auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poB});
    poJob->vSetOperation(dwOperation);
    vUseArea(poJob, dFirstUs, dLastUs);
    QCOMPARE(dwRun(poJob), 0u);
    auto* poResult = static_cast<QVX_FileAIChannel*>(poJob->poGetResultChannel());
    QVERIFY(poResult);
    QVERIFY(poResult->bIsDataValid());
    const int32_t lId = poJob->lGetJobId();
    // The first source keeps the range the job really used, inclusive at both ends and filed under
    // the job's id. The expected length and the slices for the script are taken from it.
    const int64_t llS = poA->llGetJobStartSample(lId);
    const int64_t llE = poA->llGetJobEndSample(lId);
    // Makes sure that the area was applied at all: a run over the whole signal would start at 0
    // and end at sample 29999.
    if (dFirstUs >= 0)
        QVERIFY(llS > 0 && llE < kSamples - 1);
    QCOMPARE(poResult->qwGetLen(false), llE - llS + 1);
    int32_t lType = -1;
    const QVector<double> vdValues = vdReadAnalog(m_oStage.hGetEngine(), poResult, &lType);
    QCOMPARE(int64_t(vdValues.size()), llE - llS + 1);
    QCOMPARE(lType, QVXE_SAMPLES_INT16);

    QVX_Oracle oOracle(sCase);
    // Cuts a source down to the job's range. The end iterator is exclusive, hence llE + 1.
    auto fnSlice = [&](int i) {
        const std::vector<int16_t>& rv = m_oStage.vnGetSamples(i);
        return QVector<int16_t>(rv.begin() + llS, rv.begin() + llE + 1);
    };
    QVERIFY(oOracle.bWriteInt16("a.i16", fnSlice(0)) && oOracle.bWriteInt16("b.i16", fnSlice(1)) &&
            oOracle.bWriteDoubles("values.f64", vdValues));
    // Codes per unit of the result. A maximum of 2.0 with a raw maximum of 32767, for example,
    // gives 16383.5.
    const double dScale = poResult->dwGetMaxRawValue(false) / poResult->dGetMaxValue();
    // 17 significant digits are enough to carry a double through text without loss.
    auto fnNum = [](double d) { return QString::number(d, 'g', 17); };
    // The script receives scale and offset of each source, the scale of the result and the limits
    // of an int16 sample.
    const bool bOk = oOracle.bRun("channel_arithmetic.py",
                                  {"analog", QString::number(dwOperation), fnNum(1.0 / 32767), "0",
                                   fnNum(5.0 / 32767), fnNum(lOffsetB / 1e6), fnNum(dScale), "-32768", "32767"});
    QVERIFY2(bOk, qPrintable(oOracle.sGetReport()));
}

void QvxChannelArithmeticTest::resultRange_data()
{
    // Extremes in millivolts of A and B, B's volts per code, and Q in volts.
    QTest::addColumn<uint32_t>("dwOperation");
    // The order is minimum and maximum of A, then minimum and maximum of B.
    QTest::addColumn<QVector<double>>("vdExtremes");
    QTest::addColumn<double>("dExpected");
    QTest::newRow("ADD of two full-scale 1 V") << 0u << QVector<double>{-1000, 1000, -1000, 1000} << 2.0;
    // The largest sum is 1200 + 100 = 1300 mV, and 1.3 V is rounded up to 2.
    QTest::newRow("ADD rounds up") << 0u << QVector<double>{-300, 1200, -100, 100} << 2.0;
    // The largest difference pairs A's maximum with B's minimum: 1500 + 2200 = 3700 mV, rounded up
    // to 4 V.
    QTest::newRow("SUB of positive and negative") << 1u << QVector<double>{0, 1500, -2200, 0} << 4.0;
    QTest::newRow("MULTI of two full-scale 1 V") << 2u << QVector<double>{-1000, 1000, -1000, 1000} << 2.0;
    // 0.123 V times 0.1 V is 0.0123, so the range is rounded up in its first significant digit, to
    // 0.02.
    QTest::newRow("MULTI of small values") << 2u << QVector<double>{-10, 123, 0, 100} << 0.02;
    // A product that is 0 throughout would leave no range to scale by, so 1.0 is expected instead.
    QTest::newRow("MULTI of a zero source") << 2u << QVector<double>{0, 0, -1000, 1000} << 1.0;
    QTest::newRow("MULTI of two zero sources") << 2u << QVector<double>{0, 0, 0, 0} << 1.0;
    // B's range includes 0, so its smallest step is the divisor: 1 V divided by 1/32767 V gives
    // 32767.
    QTest::newRow("DIV by the smallest step") << 3u << QVector<double>{-1000, 1000, -1000, 1000} << 32767.0;
}

void QvxChannelArithmeticTest::resultRange()
{
    QFETCH(uint32_t, dwOperation);
    QFETCH(QVector<double>, vdExtremes);
    QFETCH(double, dExpected);
    // The range is a static function of the extremes, so these rows need neither a stage nor a
    // job.
    const double dQ = QVX_JobAnalogCalculation::dResultRange(dwOperation, vdExtremes[0], vdExtremes[1],
                                                             vdExtremes[2], vdExtremes[3], 1.0 / 32767);
    QVERIFY2(qAbs(dQ - dExpected) < 1e-9 * dExpected, qPrintable(QString::number(dQ, 'g', 17)));
}

void QvxChannelArithmeticTest::fullScaleProductRange()
{
    // Full-scale codes of ±1 V channels: the product's largest value is 1.0.
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_fullscale")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, [](uint32_t c, uint32_t i) {
        // The channels have opposite signs at every sample, so each sum is 0 and each product is
        // -1. Both ranges still come out as 2, because they follow from the extremes of each
        // source and not from the calculated samples.
        return int16_t((i + c) % 2 ? 32767 : -32767);
    }));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poA, poB})
        po->vSetMaxRawValue(32767);
    for (const uint32_t dwOperation : {uint32_t(QVX_JobCalculation::kMulti), uint32_t(QVX_JobCalculation::kAdd)})
    {
        auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poB});
        poJob->vSetOperation(dwOperation);
        QCOMPARE(dwRun(poJob), 0u);
        const QVX_FileChannel* poResult = poJob->poGetResultChannel();
        QVERIFY(poResult);
        QCOMPARE(poResult->dGetMaxValue(), 2.0);
        QCOMPARE(poResult->dGetMinValue(), -2.0);
        // The range limits are in millivolts, while the maximum and minimum above are in volts.
        QCOMPARE(poResult->lGetRangeMax(), 2000);
        QCOMPARE(poResult->lGetRangeMin(), -2000);
    }
}

void QvxChannelArithmeticTest::extremesOfEachSource()
{
    // Two channels of one file, scanned in one pass: a full-scale ±1 V
    // channel and one that stays within 0 .. 0.1 V. Each keeps its own
    // extremes, whichever order they come in.
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_extremes")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, [](uint32_t c, uint32_t i) {
        // The second channel climbs from 0 to 3276 and starts over; 5000 samples are enough to
        // reach the top once.
        return int16_t(c == 0 ? (i % 2 ? 32767 : -32767) : int(i % 3277));
    }));
    QVX_FileAIChannel* poWide = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poSmall = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poWide, poSmall})
        po->vSetMaxRawValue(32767);
    // The highest code of the small channel in millivolts, about 99.98.
    const double dSmallMax = 3276 * 1000.0 / 32767;
    const struct
    {
        QVX_FileAIChannel* poA;
        QVX_FileAIChannel* poB;
        uint32_t dwOperation;
        // The expected range comes from the same function the job's range is checked against, fed
        // with the true extremes. A difference therefore points to the scan: two wide channels,
        // for instance, would give a product range of 2.0.
        double dExpected;
    } aoRows[] = {
        {poWide, poSmall, QVX_JobCalculation::kMulti,
         QVX_JobAnalogCalculation::dResultRange(QVX_JobCalculation::kMulti, -1000, 1000, 0, dSmallMax, 1.0 / 32767)},
        {poSmall, poWide, QVX_JobCalculation::kSub,
         QVX_JobAnalogCalculation::dResultRange(QVX_JobCalculation::kSub, 0, dSmallMax, -1000, 1000, 1.0 / 32767)},
    };
    for (const auto& roRow : aoRows)
    {
        auto* poJob = poNewJob<QVX_JobAnalogCalculation>({roRow.poA, roRow.poB});
        poJob->vSetOperation(roRow.dwOperation);
        QCOMPARE(dwRun(poJob), 0u);
        QVERIFY(poJob->poGetResultChannel());
        QCOMPARE(poJob->poGetResultChannel()->dGetMaxValue(), roRow.dExpected);
    }
}

void QvxChannelArithmeticTest::customUnitOnlyForProducts()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_units")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    // Only the first channel gets a unit of its own, so the units of the two sources differ.
    poA->poGetUnitScaling()->bUnitValid = true;
    poA->poGetUnitScaling()->sUnit = QStringLiteral("bar");
    const struct
    {
        uint32_t dwOperation;
        // Sum and difference of unlike units are refused with this code, while product and
        // quotient are calculated.
        uint32_t dwExpected;
    } aoRows[] = {{QVX_JobCalculation::kAdd, 0x1100000Du},
                  {QVX_JobCalculation::kSub, 0x1100000Du},
                  {QVX_JobCalculation::kMulti, 0u},
                  {QVX_JobCalculation::kDiv, 0u}};
    for (const auto& roRow : aoRows)
    {
        auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poB});
        poJob->vSetOperation(roRow.dwOperation);
        QCOMPARE(dwRun(poJob), roRow.dwExpected);
    }
    // Fewer than two sources.
    auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA});
    // A missing source is reported with the same code as unlike units.
    QCOMPARE(dwRun(poJob), 0x1100000Du);
}

void QvxChannelArithmeticTest::oneChannelAsBothSources()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_same")));
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    poA->vSetMaxRawValue(32767);
    // The same channel is passed twice, so both inputs have to be served from one selected channel
    // of the file.
    auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poA});
    poJob->vSetOperation(QVX_JobCalculation::kSub);
    QCOMPARE(dwRun(poJob), 0u);
    const QVector<double> vdValues = vdReadAnalog(m_oStage.hGetEngine(), poJob->poGetResultChannel());
    // The size is checked first because all_of is also true for an empty vector, which is what a
    // failed read returns.
    QCOMPARE(vdValues.size(), int(kSamples));
    QVERIFY(std::all_of(vdValues.begin(), vdValues.end(), [](double d) { return d == 0.0; }));

    // The digital job takes both inputs from the same line.
    std::vector<uint8_t> vLine(5000);
    // The lowest bit of the noise makes a line that changes irregularly.
    for (size_t i = 0; i < vLine.size(); ++i)
        vLine[i] = uint8_t(nRandom(3, uint32_t(i)) & 1);
    QVERIFY(bMakeDigitalFile({vLine, vLine}));
    QVX_FileDIChannel* poD = m_vpoDigital[0].get();
    for (const uint32_t dwOperation : {uint32_t(QVX_JobCalculation::kXor), uint32_t(QVX_JobCalculation::kAnd)})
    {
        // The file has two equal lines, but both inputs are given the first one.
        auto* poDigital = poNewJob<QVX_JobDigitalCalculation>({poD, poD});
        poDigital->vSetOperation(dwOperation);
        QCOMPARE(dwRun(poDigital), 0u);
        const QVector<double> vdBits = vdReadBits(m_oStage.hGetEngine(), poDigital->poGetResultChannel());
        QCOMPARE(vdBits.size(), int(vLine.size()));
        // A bit XORed with itself is 0, and ANDed with itself it stays as it was.
        for (size_t i = 0; i < vLine.size(); ++i)
            QCOMPARE(vdBits[int(i)], dwOperation == QVX_JobCalculation::kXor ? 0.0 : double(vLine[i]));
    }
}

void QvxChannelArithmeticTest::wideSecondSourceAndShortSecondSource()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_wide")));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("narrow"), 1, kSamples, nRandom));
    // The last argument asks for 32-bit samples; the two other files are made without it.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("wide"), 1, kSamples, nRandom, 32));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("short"), 1, 10000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poWide = m_oStage.poGetChannel(1);
    QVX_FileAIChannel* poShort = m_oStage.poGetChannel(2);
    poA->vSetMaxRawValue(32767);
    // 8388607 is 2^23 - 1, far beyond an int16, so codes of this source cannot be carried into the
    // result unscaled.
    poWide->vSetMaxRawValue(8388607);
    poShort->vSetMaxRawValue(32767);

    // A 16-bit time signal keeps 16-bit samples with a 32-bit second source,
    // and the codes fit them.
    auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poWide});
    QCOMPARE(dwRun(poJob), 0u);
    int32_t lType = -1;
    QVector<double> vdValues = vdReadAnalog(m_oStage.hGetEngine(), poJob->poGetResultChannel(), &lType);
    QCOMPARE(vdValues.size(), int(kSamples));
    QCOMPARE(lType, QVXE_SAMPLES_INT16);
    QCOMPARE(poJob->poGetResultChannel()->dwGetMaxRawValue(false), 32767u);
    QCOMPARE(poJob->poGetResultChannel()->wGetResolution(), uint16_t(16));

    // A second source shorter than the area ends the result with it.
    auto* poShortJob = poNewJob<QVX_JobAnalogCalculation>({poA, poShort});
    QCOMPARE(dwRun(poShortJob), 0u);
    // The first source has 30000 samples and the second 10000, so 10000 pairs remain.
    QCOMPARE(poShortJob->poGetResultChannel()->qwGetLen(false), int64_t(10000));
    vdValues = vdReadAnalog(m_oStage.hGetEngine(), poShortJob->poGetResultChannel());
    QCOMPARE(vdValues.size(), 10000);
}

void QvxChannelArithmeticTest::resultChannelLife()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_life")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    auto* poJob = poNewJob<QVX_JobAnalogCalculation>({poA, poB});
    // No result channel exists before the first run, which the id -1 shows.
    QCOMPARE(poJob->lGetResultChId(), -1);
    QCOMPARE(dwRun(poJob), 0u);
    const int32_t lFirst = poJob->lGetResultChId();
    QVERIFY(lFirst >= 0);
    QCOMPARE(poJob->poGetResultChannel()->sGetName(), QStringLiteral("Calculate"));
    QVERIFY(m_oStage.poGetSettings()->poGetChannelById(lFirst));
    // The second run must fill the channel of the first one again: the id stays, and the name does
    // not become "Calculate_01".
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->lGetResultChId(), lFirst);
    QCOMPARE(poJob->poGetResultChannel()->sGetName(), QStringLiteral("Calculate"));

    // A second job's result gets a name of its own.
    auto* poOther = poNewJob<QVX_JobAnalogCalculation>({poA, poB});
    QCOMPARE(dwRun(poOther), 0u);
    QVERIFY(poOther->lGetResultChId() != lFirst);
    QCOMPARE(poOther->poGetResultChannel()->sGetName(), QStringLiteral("Calculate_01"));

    poJob->vRemoveResultChannel(QStringLiteral("Calculate"));
    // Removing the result channel also makes the job let go of its sources.
    QVERIFY(poJob->vpoGetSources().empty());
}

void QvxChannelArithmeticTest::settings()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("arith_settings")));
    QVERIFY(m_oStage.bMakeFile(2, 5000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    // The sources are analog although the job is digital. That does not matter here, as neither
    // job of this test is run.
    auto* poJob = poNewJob<QVX_JobDigitalCalculation>({poA, poB});
    QCOMPARE(poJob->dwGetOperation(), uint32_t(QVX_JobCalculation::kAnd));
    poJob->vSetOperation(QVX_JobCalculation::kXnor);
    poJob->vSetOperation(QVX_JobCalculation::kAdd);  // not a digital operation: ignored
    poJob->vSetInvert(1, true);
    QMap<QString, QVariant> mapSaved;
    poJob->vSaveSettings(mapSaved);
    // 9 is kXnor, so the later kAdd did not replace it.
    QCOMPARE(mapSaved.value("Operation").toInt(), 9);
    QCOMPARE(mapSaved.value("DestChName").toString(), QStringLiteral("Calculate"));
    QCOMPARE(mapSaved.value("DestChID0").toInt(), -1);
    QCOMPARE(mapSaved.value("Invert0").toBool(), false);
    QCOMPARE(mapSaved.value("Invert1").toBool(), true);

    // A stored result channel comes back with its id, name and colour; the
    // invert flags are false without their keys.
    mapSaved.insert("DestChID0", 4711);
    mapSaved.insert("DestChName", QStringLiteral("Gate"));
    mapSaved.insert("ColorCh0", QColor(Qt::magenta));
    mapSaved.remove("Invert0");
    mapSaved.remove("Invert1");
    auto* poLoaded = poNewJob<QVX_JobDigitalCalculation>({poA, poB});
    // Set to true beforehand, so that the false expected after loading can only come from the load
    // itself.
    poLoaded->vSetInvert(0, true);
    QVERIFY(poLoaded->bLoadSettings(mapSaved));
    QCOMPARE(poLoaded->dwGetOperation(), uint32_t(QVX_JobCalculation::kXnor));
    QCOMPARE(poLoaded->bGetInvert(0), false);
    QCOMPARE(poLoaded->bGetInvert(1), false);
    // The result channel exists right after loading, without a run.
    QCOMPARE(poLoaded->lGetResultChId(), 4711);
    const QVX_FileChannel* poResult = poLoaded->poGetResultChannel();
    QVERIFY(poResult);
    QCOMPARE(poResult->dwGetType(), uint32_t(QVX_Channel::kTypeFileDI));
    QCOMPARE(poResult->sGetName(), QStringLiteral("Gate"));
    QCOMPARE(poResult->oGetColor(), QColor(Qt::magenta));
    // These jobs were never handed to a run, so the test deletes them itself.
    delete poJob;
    delete poLoaded;
}

void QvxChannelArithmeticTest::digitalAgainstNumpy_data()
{
    // The first four rows go through all combinations of the two invert flags: none, first, second
    // and both.
    QTest::addColumn<uint32_t>("dwOperation");
    QTest::addColumn<bool>("bInvertA");
    QTest::addColumn<bool>("bInvertB");
    QTest::newRow("AND") << 4u << false << false;
    QTest::newRow("OR, first inverted") << 5u << true << false;
    QTest::newRow("XOR, second inverted") << 6u << false << true;
    QTest::newRow("NAND, both inverted") << 7u << true << true;
    QTest::newRow("NOR") << 8u << false << false;
    QTest::newRow("XNOR, first inverted") << 9u << true << false;
}

void QvxChannelArithmeticTest::digitalAgainstNumpy()
{
    QFETCH(uint32_t, dwOperation);
    QFETCH(bool, bInvertA);
    QFETCH(bool, bInvertB);
    // The comma is removed as well: "NAND, both inverted" gives "digital_NAND_both_inverted".
    const QString sCase = QStringLiteral("digital_%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(m_oStage.bStart(sCase));
    std::vector<std::vector<uint8_t>> vvLines(2, std::vector<uint8_t>(kSamples));
    // The channel number enters the noise, so the two lines differ and all four input pairs can
    // occur.
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < kSamples; ++i)
            vvLines[c][i] = uint8_t(nRandom(c, i) & 1);
    QVERIFY(bMakeDigitalFile(vvLines));
    auto* poJob = poNewJob<QVX_JobDigitalCalculation>({m_vpoDigital[0].get(), m_vpoDigital[1].get()});
    poJob->vSetOperation(dwOperation);
    poJob->vSetInvert(0, bInvertA);
    poJob->vSetInvert(1, bInvertB);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileChannel* poResult = poJob->poGetResultChannel();
    QVERIFY(poResult && poResult->bIsDataValid());
    QCOMPARE(poResult->dwGetType(), uint32_t(QVX_Channel::kTypeFileDI));
    const QVector<double> vdBits = vdReadBits(m_oStage.hGetEngine(), poResult);
    QCOMPARE(vdBits.size(), int(kSamples));
    QVX_Oracle oOracle(sCase);
    // The script reads int16 files, so each bit is widened to a sample of its own.
    auto fnLine = [&](int c) {
        QVector<int16_t> v;
        for (uint8_t b : vvLines[size_t(c)])
            v << int16_t(b);
        return v;
    };
    QVERIFY(oOracle.bWriteInt16("a.i16", fnLine(0)) && oOracle.bWriteInt16("b.i16", fnLine(1)) &&
            oOracle.bWriteDoubles("values.f64", vdBits));
    // No area is set, so the whole lines are compared and no slices are needed. The invert flags
    // are passed as 0 or 1.
    const bool bOk = oOracle.bRun("channel_arithmetic.py", {"digital", QString::number(dwOperation),
                                                            QString::number(int(bInvertA)),
                                                            QString::number(int(bInvertB))});
    QVERIFY2(bOk, qPrintable(oOracle.sGetReport()));
}

QTEST_MAIN(QvxChannelArithmeticTest)
#include "qvxchannelarithmetic_test.moc"
