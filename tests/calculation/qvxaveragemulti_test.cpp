// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-average job on the headless stage: groups of segments against
// numpy (short last group, segments longer than a block), the raw sums'
// scale, refused acquisition modes, the size hint, jobs made together,
// deleting a result and hostile stored counts.
// ctest-labels: threads
#include <QtTest>


#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel, int32_t* plType = nullptr)
{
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
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        if (plType)
            *plType = roBlock.lSampleType;
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << (roBlock.lSampleType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t*>(pv)[i]
                                                                   : static_cast<const int16_t*>(pv)[i]);
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

int16_t nRandom(uint32_t dwChannel, uint32_t i)
{
    return nSampleNoise(2468013u, dwChannel, i);
}
}  // namespace

class QvxAverageMultiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { vEndStage(); }
    void groupsAgainstNumpy_data();
    void groupsAgainstNumpy();
    void rawSumsKeepTheVolts();
    void refusedModes();
    void jobsMadeTogether();
    void deletingTheResult();
    void hostileStoredCount();

private:
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
    }
    QVX_JobAverageMulti* poNewJob(QVX_Channel* poSource, uint32_t dwN, bool bDivide)
    {
        auto* poJob = new QVX_JobAverageMulti(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                                              QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels({poSource});
        poJob->vSetSegmentsToAverage(dwN);
        poJob->vSetDivideSum(bDivide);
        return poJob;
    }
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
    }
    // A segmented recording (mode 1) of S segments of L samples.
    QVX_FileAIChannel* poSegmented(uint32_t dwS, uint32_t dwL, uint32_t dwMode = 1)
    {
        if (!m_oStage.bMakeFile(1, dwS * dwL, nRandom))
            return nullptr;
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
        poSource->vSetFlags(dwMode);
        poSource->vSetSegmentSize(dwL);
        poSource->vSetMaxRawValue(32767);
        return poSource;
    }
    QVX_JobFixture m_oStage;
};

void QvxAverageMultiTest::groupsAgainstNumpy_data()
{
    QTest::addColumn<uint32_t>("dwS");
    QTest::addColumn<uint32_t>("dwL");
    QTest::addColumn<uint32_t>("dwN");
    QTest::addColumn<bool>("bDivide");
    QTest::addColumn<int64_t>("llSegments");
    QTest::newRow("all five, sum") << 5u << 100u << 1u << false << int64_t(1);
    QTest::newRow("all five, mean") << 5u << 100u << 1u << true << int64_t(1);
    QTest::newRow("pairs of five, sum") << 5u << 100u << 2u << false << int64_t(3);
    QTest::newRow("pairs of five, mean") << 5u << 100u << 2u << true << int64_t(3);
    QTest::newRow("threes of seven, mean") << 7u << 1000u << 3u << true << int64_t(3);
    QTest::newRow("segments longer than a block") << 4u << 70000u << 3u << false << int64_t(2);
}

void QvxAverageMultiTest::groupsAgainstNumpy()
{
    QFETCH(uint32_t, dwS);
    QFETCH(uint32_t, dwL);
    QFETCH(uint32_t, dwN);
    QFETCH(bool, bDivide);
    QFETCH(int64_t, llSegments);
    const QString sCase = QStringLiteral("multiavg_%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(m_oStage.bStart(sCase));
    QVX_FileAIChannel* poSource = poSegmented(dwS, dwL);
    QVERIFY(poSource);
    QCOMPARE(poSource->dwGetNumSegments(), dwS);
    QVX_JobAverageMulti* poJob = poNewJob(poSource, dwN, bDivide);
    QCOMPARE(poJob->llGetResultSize(), int64_t(dwL) * (dwN == 1 ? 1 : dwS / dwN));
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult);
    QVERIFY(poResult->bIsDataValid());
    QCOMPARE(poResult->sGetName(), QStringLiteral("MAV_AI 0"));
    QCOMPARE(poResult->qwGetLen(false), llSegments * dwL);
    QCOMPARE(poResult->qwGetSegmentSize(false), int64_t(dwL));
    int32_t lType = -1;
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult, &lType);
    QCOMPARE(int64_t(vdValues.size()), llSegments * dwL);
    QCOMPARE(lType, bDivide ? QVXE_SAMPLES_INT16 : QVXE_SAMPLES_INT32);
    QVX_Oracle oOracle(sCase);
    const std::vector<int16_t>& rvnRaw = m_oStage.vnGetSamples(0);
    QVERIFY(oOracle.bWriteInt16("raw.i16", QVector<int16_t>(rvnRaw.begin(), rvnRaw.end())) &&
            oOracle.bWriteDoubles("values.f64", vdValues));
    const bool bOk = oOracle.bRun("multi_average.py",
                                  {QString::number(dwN), QString::number(dwL), QString::number(int(bDivide))});
    QVERIFY2(bOk, qPrintable(oOracle.sGetReport()));
}

void QvxAverageMultiTest::rawSumsKeepTheVolts()
{
    // Without the divide flag the raw sums carry G times the source's
    // maximum raw value, so a value in volts is still the group's mean.
    QVERIFY(m_oStage.bStart(QStringLiteral("multiavg_volts")));
    QVERIFY(m_oStage.bMakeFile(1, 400, [](uint32_t, uint32_t i) { return int16_t(i < 200 ? 1000 : 3000); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetFlags(1);
    poSource->vSetSegmentSize(100);
    poSource->vSetMaxRawValue(10000);
    QVX_JobAverageMulti* poJob = poNewJob(poSource, 4, false);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult);
    QCOMPARE(poResult->dwGetMaxRawValue(false), 40000u);
    QCOMPARE(poResult->wGetResolution(), uint16_t(32));
    QCOMPARE(poResult->lGetRangeMax(), poSource->lGetRangeMax());
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult);
    QCOMPARE(vdValues.size(), 100);
    // (2 * 1000 + 2 * 3000) codes of 40000 = 0.2 of the range: 200 mV.
    QCOMPARE(vdValues.front(), 8000.0);
    QCOMPARE(vdValues.front() * poResult->lGetRangeMax() / poResult->dwGetMaxRawValue(false), 200.0);
}

void QvxAverageMultiTest::refusedModes()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("multiavg_modes")));
    QVX_FileAIChannel* poSource = poSegmented(5, 100, 128);
    QVERIFY(poSource);
    QVX_JobAverageMulti* poJob = poNewJob(poSource, 2, false);
    // Offered by the menus, refused by the run with the box.
    QVERIFY(poJob->bIsChannelSupported(poSource));
    int iBoxes = 0;
    QString sTitle;
    QObject oReceiver;
    QObject::connect(poJob, &QVX_CalcJob::sigShowMsgBox, &oReceiver,
                     [&](QString sBoxTitle, QString, QMessageBox::StandardButtons, bool*, QMessageBox::StandardButton*) {
                         ++iBoxes;
                         sTitle = sBoxTitle;
                     }, Qt::DirectConnection);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(iBoxes, 1);
    QCOMPARE(sTitle, QStringLiteral("Average Multi: Invalid source channel for calculation"));
    QVERIFY(!poJob->poPairedResult(poSource->lGetChID()));
    poSource->vSetFlags(4);
    QVERIFY(!poJob->bIsChannelSupported(poSource));
    // No source at all.
    auto* poEmpty = new QVX_JobAverageMulti(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                                            QVX_JobControl::poGetInstance()->lNewJobId(), 1);
    poEmpty->vSetSettings(m_oStage.poGetSettings());
    QCOMPARE(dwRun(poEmpty), 0x1100000Du);
}

void QvxAverageMultiTest::jobsMadeTogether()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("multiavg_together")));
    QVERIFY(m_oStage.bMakeFile(2, 500, nRandom));
    QVX_JobAverageMulti oTemplate(QStringLiteral("Job"), m_oStage.poGetCalcData(), -1, 1);
    oTemplate.vSetSettings(m_oStage.poGetSettings());
    oTemplate.vSetDestFilePath(QStringLiteral("QVX_PRJ_CALC_DIR/avg.run.qvxdat"));
    oTemplate.vSetSegmentsToAverage(7);
    oTemplate.vSetDivideSum(true);
    for (int i = 0; i < 2; ++i)
    {
        QVX_JobAverageMulti oJob(QStringLiteral("Job"), m_oStage.poGetCalcData(), -1, 1);
        oJob.vSetupResultChannels(&oTemplate, i, 2);
        QCOMPARE(oJob.sGetDestFilePath(), QStringLiteral("QVX_PRJ_CALC_DIR/avg.run_%1.qvxdat").arg(i));
        QCOMPARE(oJob.dwGetSegmentsToAverage(), 7u);
        QVERIFY(oJob.bGetDivideSum());
    }
}

void QvxAverageMultiTest::deletingTheResult()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("multiavg_delete")));
    QVX_FileAIChannel* poSource = poSegmented(4, 100);
    QVERIFY(poSource);
    QVX_JobAverageMulti* poJob = poNewJob(poSource, 2, true);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult);
    poJob->vRemoveResultChannel(poResult->sGetName());
    QVERIFY(poJob->vpoGetSources().empty());
    QVERIFY(poJob->roGetPairing().isEmpty());
}

void QvxAverageMultiTest::hostileStoredCount()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("multiavg_hostile")));
    QVX_FileAIChannel* poSource = poSegmented(3, 100);
    QVERIFY(poSource);
    const struct
    {
        qint64 llStored;
        uint32_t dwLoaded;
    } aoRows[] = {{0, 1}, {-5, 1}, {101, 100}, {4294967297LL, 100}, {37, 37}};
    for (const auto& roRow : aoRows)
    {
        QVX_JobAverageMulti oJob(QStringLiteral("Job"), m_oStage.poGetCalcData(), -1, 1);
        oJob.vSetSettings(m_oStage.poGetSettings());
        QMap<QString, QVariant> mapSettings;
        oJob.vSaveSettings(mapSettings);
        mapSettings.insert(QStringLiteral("NumSegmentsToAverage"), roRow.llStored);
        mapSettings.insert(QStringLiteral("DivideSum"), true);
        QVERIFY(oJob.bLoadSettings(mapSettings));
        QCOMPARE(oJob.dwGetSegmentsToAverage(), roRow.dwLoaded);
        QVERIFY(oJob.bGetDivideSum());
    }
    // A count of 0 set directly still runs as one group of all segments.
    QVX_JobAverageMulti* poJob = poNewJob(poSource, 0, true);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->poPairedResult(poSource->lGetChID())->qwGetLen(false), int64_t(100));
}

QTEST_MAIN(QvxAverageMultiTest)
#include "qvxaveragemulti_test.moc"
