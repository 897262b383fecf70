// SPDX-License-Identifier: GPL-3.0-or-later
// The concatenation jobs on the headless stage: analog and digital sources
// joined in their order and repeated, against numpy; the result's length,
// name and validity; refused mixtures; the order kept in step with the
// sources; settings.
// ctest-labels: threads
#include <QtTest>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconcatdigitalsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
// Rises by 37 and wraps within -2000..2000: i = 0 gives -2000, and i = 109 gives 4033 % 4001 -
// 2000 = -1968. Since 37 and 4001 share no factor, the 1000 samples used here are all different,
// so a shifted or doubled stretch shows up in the comparison.
int16_t nCodeA(uint32_t, uint32_t i)
{
    return int16_t((i * 37) % 4001 - 2000);
}

// Falls from 30000 in steps of 11, reaching 24511 at i = 499. These values never meet those of
// nCodeA, so a swapped order of the sources cannot go unnoticed.
int16_t nCodeB(uint32_t, uint32_t i)
{
    return int16_t(30000 - int(i * 11 % 20000));
}

// The samples of an analog or digital file channel (bit 0 of the words).
QVector<double> vdRead(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel, bool bAnalog)
{
    // Collects the channel block by block, with the count of values read so far as the next start
    // position. A failed read yields an empty vector rather than a partial one, so callers notice
    // it by the size.
    QVector<double> vd;
    QVX_DataAccessInterface oReader(hEngine);
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vd.size() < llLen)
    {
        oReader.clearChannelSelection();
        if (bAnalog)
            oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
        else
            oReader.selectDigitalChannel(poChannel->lGetIndexInFile());
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vd.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // A block may reach past the channel's end, so only what is still missing is taken.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vd.size());
        // One channel is selected at a time, so its data are looked for at index 0 of the analog
        // or digital pointers.
        const void* pv = bAnalog ? roBlock.apvAData[0] : static_cast<const void*>(roBlock.apdwDData[0]);
        // Without this exit a block that brings nothing would leave vd.size() unchanged and the
        // loop would never end.
        if (!pv || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vd << (!bAnalog ? double(static_cast<const uint32_t*>(pv)[i] & 1u)
                   : roBlock.lSampleType == QVXE_SAMPLES_INT32 ? double(static_cast<const int32_t*>(pv)[i])
                                                               : double(static_cast<const int16_t*>(pv)[i]));
        // The block is given back only after its values have been copied into vd, since pv points
        // into it.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vd;
}

// Widens the fixture's samples to double, the form the oracle files use. It stops at the shorter
// of llCount and the vector's size.
QVector<double> vdOf(const std::vector<int16_t>& rvn, int64_t llCount)
{
    QVector<double> vd;
    for (int64_t i = 0; i < llCount && i < int64_t(rvn.size()); ++i)
        vd << rvn[size_t(i)];
    return vd;
}
}  // namespace

// Each test starts the stage under its own name, builds jobs with poNewJob and mostly runs them
// through dwRun. Computed samples go to bOracle together with the parts they were made from.
class QvxJobConcatenateSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after every test function and every data row, also after a failed check,
    // so the next one starts from a stopped stage.
    void cleanup() { vEndStage(); }
    void analogAgainstNumpy_data();
    void analogAgainstNumpy();
    void digitalAgainstNumpy();
    void refusedMixtures();
    void orderFollowsTheSources();
    void settingsRoundTrip();

private:
    // The job control goes first, while the channels its jobs refer to still exist; then the
    // channels the test produced are removed, and the stage stops last. The source channels of the
    // added files are left to the stage.
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        // Runs from the last index down, because removing a channel shifts those behind it. Buses
        // and result file channels have different removal calls.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poChannel && poChannel->poToDigitalBus())
                    poSettings->vRemoveChannel(poChannel);
                else if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
    }
    // Takes a fresh id from the job control and switches loop mode off, so that a run is a single
    // pass.
    template <typename Job>
    Job* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        auto* poJob = new Job(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                              QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        poJob->slSetLoop(false);
        return poJob;
    }
    // Returns 0 for a run without an error, the last reported code otherwise, and 0xFFFFFFFE if
    // the stage could not run the job. The receiver lives in the calling thread, so a worker's
    // signal is queued to it; its destruction on return also ends the connection that refers to
    // dwResult.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
    }
    // Sources "A" (1000 samples) and "B" (500 samples) in two files.
    bool bTwoSources()
    {
        // One channel per file, added in this order: the tests rely on index 0 being A and index 1
        // being B.
        if (!m_oStage.bAddFile(QStringLiteral("a"), 1, 1000, nCodeA) ||
            !m_oStage.bAddFile(QStringLiteral("b"), 1, 500, nCodeB))
            return false;
        m_oStage.poGetChannel(0)->vSetName(QStringLiteral("A"));
        m_oStage.poGetChannel(1)->vSetName(QStringLiteral("B"));
        return true;
    }
    // Writes part0.f64, part1.f64 and so on plus result.f64, then hands the script the number of
    // parts and the repetitions, so "A, B twice" passes 2 and 2. The script's report is printed
    // only on failure.
    bool bOracle(const QString& sCase, const QVector<QVector<double>>& vvdParts, const QVector<double>& vdResult,
                 uint32_t dwRepetitions)
    {
        QVX_Oracle oOracle(sCase);
        for (int i = 0; i < vvdParts.size(); ++i)
            if (!oOracle.bWriteDoubles(QStringLiteral("part%1.f64").arg(i), vvdParts[i]))
                return false;
        if (!oOracle.bWriteDoubles("result.f64", vdResult))
            return false;
        const bool bOk = oOracle.bRun("concat_tile.py", {QString::number(vvdParts.size()), QString::number(dwRepetitions)});
        if (!bOk)
            qWarning("%s", qPrintable(oOracle.sGetReport()));
        return bOk;
    }
    // QtTest uses one test object for all functions and rows, so this stage is shared and must be
    // started and stopped around each.
    QVX_JobFixture m_oStage;
};

void QvxJobConcatenateSignalsTest::analogAgainstNumpy_data()
{
    QTest::addColumn<uint32_t>("dwRepetitions");
    QTest::addColumn<bool>("bReversed");
    QTest::newRow("A, B twice") << 2u << false;
    QTest::newRow("B, A three times") << 3u << true;
    QTest::newRow("no repetition") << 0u << false;
}

void QvxJobConcatenateSignalsTest::analogAgainstNumpy()
{
    QFETCH(uint32_t, dwRepetitions);
    QFETCH(bool, bReversed);
    QVERIFY(m_oStage.bStart(QStringLiteral("concat_analog")));
    QVERIFY(bTwoSources());
    QVX_Channel* poA = m_oStage.poGetChannel(0);
    QVX_Channel* poB = m_oStage.poGetChannel(1);
    auto* poJob = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
    poJob->vSetRepetitions(dwRepetitions);
    // Replaces the order only, not the sources. The result's name is therefore expected as A_B in
    // the reversed row too.
    if (bReversed)
        poJob->rvpoGetChannelOrder() = {poB, poA};
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileChannel* poResult = poJob->poGetResult();
    QVERIFY(poResult);
    // An empty base name: "Concat" and the sources' names.
    QCOMPARE(poResult->sGetName(), QStringLiteral("Concat_A_B"));
    QCOMPARE(poJob->sGetDestChBaseName(), QStringLiteral("Concat"));
    QVERIFY(poResult->bIsDataValid());
    // One pass is 1000 + 500 samples, so the rows expect 3000, 4500 and 0. Zero repetitions still
    // give a valid, empty result.
    QCOMPARE(poResult->qwGetLen(false), int64_t(1500) * dwRepetitions);
    QCOMPARE(poResult->dGetSampleRate(false), QVX_JobFixture::kSampleRate);
    if (dwRepetitions == 0)
        return;
    QVector<QVector<double>> vvdParts{vdOf(m_oStage.roGetSamples(0), 1000), vdOf(m_oStage.roGetSamples(1), 500)};
    // The expected parts must follow the playing order, not the source order.
    if (bReversed)
        std::swap(vvdParts[0], vvdParts[1]);
    QVERIFY(bOracle(QStringLiteral("concat_analog"), vvdParts, vdRead(m_oStage.hGetEngine(), poResult, true),
                    dwRepetitions));
}

void QvxJobConcatenateSignalsTest::digitalAgainstNumpy()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("concat_digital")));
    QVERIFY(bTwoSources());
    // Lines from two conversions (two files); a line's unit scaling is not
    // compared.
    std::vector<QVX_DigitalBus*> vpoBuses;
    for (int i = 0; i < 2; ++i)
    {
        auto* poConvert = poNewJob<QVX_JobConvertAnalogToDigital>({m_oStage.poGetChannel(i)});
        QCOMPARE(dwRun(poConvert), 0u);
        // The conversion keeps its buses by the id of the analog source channel.
        vpoBuses.push_back(poConvert->poGetBus(m_oStage.poGetChannel(i)->lGetChID()));
        QVERIFY(vpoBuses.back());
    }
    QVX_FileDIChannel* poLineA = vpoBuses[0]->m_voFileDIChannels[3];
    QVX_FileDIChannel* poLineB = vpoBuses[1]->m_voFileDIChannels[15];
    auto* poJob = poNewJob<QVX_JobConcatDigitalSignals>({poLineA, poLineB});
    poJob->vSetDestChBaseName(QStringLiteral("Lines"));
    poJob->vSetRepetitions(2);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileChannel* poResult = poJob->poGetResult();
    QVERIFY(poResult);
    QVERIFY(poResult->poGetFileDIChannel());
    QCOMPARE(poResult->sGetName(), QStringLiteral("Lines_") + poLineA->sGetName() + "_" + poLineB->sGetName());
    QCOMPARE(poResult->qwGetLen(false), int64_t(3000));
    // The parts are read back from the converted lines, so the conversion itself is not under test
    // here, only the joining.
    const QVector<QVector<double>> vvdParts{vdRead(m_oStage.hGetEngine(), poLineA, false),
                                            vdRead(m_oStage.hGetEngine(), poLineB, false)};
    // vdRead answers a failure with an empty vector; this makes sure that real samples are
    // compared.
    QCOMPARE(vvdParts[0].size(), 1000);
    QVERIFY(bOracle(QStringLiteral("concat_digital"), vvdParts, vdRead(m_oStage.hGetEngine(), poResult, false), 2));
}

// The sources differ in one property at a time: resolution, unit scaling, then x axis type. Each
// is set back before the next, so every refusal has a single cause.
void QvxJobConcatenateSignalsTest::refusedMixtures()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("concat_refused")));
    QVERIFY(bTwoSources());
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    // No sources and no calculation data: the calculation is called directly and must refuse with
    // the same code as the mixtures.
    QVX_JobConcatAnalogSignals oEmpty(QStringLiteral("Job"), nullptr, 1, 0);
    QCOMPARE(oEmpty.dwCalculateSignal(), 0x1100000Du);

    poB->vSetResolution(12);
    auto* poResolutions = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
    QCOMPARE(dwRun(poResolutions), 0x1100000Du);
    poB->vSetResolution(16);
    poB->poGetUnitScaling()->bUnitValid = true;
    poB->poGetUnitScaling()->sUnit = QStringLiteral("bar");
    auto* poScalings = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
    QCOMPARE(dwRun(poScalings), 0x1100000Du);
    QVERIFY(!poScalings->poGetResult() || !poScalings->poGetResult()->bIsDataValid());
    // Clearing the flag is enough to undo the difference; the unit's text stays "bar".
    poB->poGetUnitScaling()->bUnitValid = false;
    poB->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    auto* poSpectrum = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
    QCOMPARE(dwRun(poSpectrum), 0x1100000Du);
}

void QvxJobConcatenateSignalsTest::orderFollowsTheSources()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("concat_order")));
    QVERIFY(bTwoSources());
    QVX_Channel* poA = m_oStage.poGetChannel(0);
    QVX_Channel* poB = m_oStage.poGetChannel(1);
    QVX_FileAIChannel oStranger(999);
    auto* poJob = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
    // A channel that is no source leaves the order, a missing source joins
    // it: length and copy agree.
    poJob->rvpoGetChannelOrder() = {&oStranger, poB};
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->rvpoGetChannelOrder(), (std::vector<QVX_Channel*>{poB, poA}));
    QVX_FileChannel* poResult = poJob->poGetResult();
    const QVector<double> vd = vdRead(m_oStage.hGetEngine(), poResult, true);
    QCOMPARE(vd.size(), 1500);
    // B has 500 samples, so index 0 holds its first one and index 500 the first one of A.
    QCOMPARE(vd[0], double(m_oStage.roGetSamples(1)[0]));
    QCOMPARE(vd[500], double(m_oStage.roGetSamples(0)[0]));
    // Deleting the result leaves the job without sources.
    poJob->vRemoveResultChannel(poResult->sGetName());
    QVERIFY(poJob->vpoGetSources().empty());
    QVERIFY(poJob->rvpoGetChannelOrder().empty());
}

void QvxJobConcatenateSignalsTest::settingsRoundTrip()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("concat_settings")));
    // Channels the list finds by name (and deletes at the end of the row).
    QVX_Settings* poSettings = m_oStage.poGetSettings();
    std::vector<QVX_Channel*> vpo;
    for (const char* psz : {"A", "B"})
    {
        auto* po = new QVX_FileAIChannel(0);
        po->vSetName(QString::fromLatin1(psz));
        // Marked as results so that vEndStage removes them; no file was added in this test.
        po->vSetResult(true);
        poSettings->vAddFileChannel(po);
        vpo.push_back(po);
    }
    QVX_Channel* poA = vpo[0];
    QVX_Channel* poB = vpo[1];
    QVX_JobConcatAnalogSignals oJob(QStringLiteral("Job"), m_oStage.poGetCalcData(), 5, 0);
    oJob.vSetSettings(poSettings);
    oJob.vSetSourceChannels({poA, poB});
    oJob.vSetRepetitions(4);
    oJob.rvpoGetChannelOrder() = {poB, poA};
    QMap<QString, QVariant> map;
    oJob.vSaveSettings(map);
    // The order is saved by channel name, one numbered key per place.
    QCOMPARE(map.value(QStringLiteral("ChOrder0")).toString(), QStringLiteral("B"));
    QCOMPARE(map.value(QStringLiteral("Repetitions")).toUInt(), 4u);

    QVX_JobConcatAnalogSignals oLoaded(QStringLiteral("Job"), m_oStage.poGetCalcData(), 6, 0);
    oLoaded.vSetSettings(poSettings);
    oLoaded.vSetSourceChannels({poA, poB});
    // The loaded job must already have a result channel with this id, without having been run.
    map.insert(QStringLiteral("DestChID"), 4444);
    // A name that matches no channel: the source missing from the order
    // takes its place at the end.
    map.insert(QStringLiteral("ChOrder1"), QStringLiteral("gone"));
    QVERIFY(oLoaded.bLoadSettings(map));
    QCOMPARE(oLoaded.dwGetRepetitions(), 4u);
    QCOMPARE(oLoaded.rvpoGetChannelOrder(), (std::vector<QVX_Channel*>{poB, poA}));
    QVERIFY(oLoaded.poGetResult());
    QCOMPARE(oLoaded.poGetResult()->lGetChID(), 4444);
    // Neither job was given a base name and no run has put "Concat" in its place, so the name
    // starts with the separator. It follows the sources, A then B, although the order is B, A.
    QCOMPARE(oLoaded.poGetResult()->sGetName(), QStringLiteral("_A_B"));
}

// Supplies main(). The class with Q_OBJECT is declared in a .cpp file, so its generated moc code
// has to be included after it.
QTEST_MAIN(QvxJobConcatenateSignalsTest)
#include "qvxjobconcatenatesignals_test.moc"
