// SPDX-License-Identifier: GPL-3.0-or-later
// The signal averaging job on the headless stage, driven by repeated
// acquisitions (a new data file under the same source channel for every
// run): when averages are written for counts, updates, single runs and
// aborts, the written averages against numpy (time signals and FFT
// results in dB), the raw scale of long averages, naming and the offered
// channels.
// ctest-labels: threads
#include <QtTest>

#include <random>

#include "settings/devices/qvx_avfileaichannel.h"
#include "calculation/jobs/qvx_jobaveragesignal.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
// The records are handed to the numpy script as one flat list without separators, so every record
// of the time tests has this one length.
constexpr uint32_t kLen = 3000;

// Reads a whole channel block by block and widens the samples to double. A failed read, a missing
// data pointer or an empty block returns an empty vector, so a caller never gets a partial result.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    const int64_t llLen = poChannel->qwGetLen(false);
    // The number of values gathered so far is also the start offset of the next block, so each
    // pass must add something for the loop to end.
    while (vdValues.size() < llLen)
    {
        oReader.clearChannelSelection();
        oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // The place of the channel's data within the block has to be looked up. It is not assumed
        // to equal the channel's index in the file.
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        // The last block may reach past the end of the signal. With 3000 samples and blocks of
        // 2048, the passes would take 2048 and then 952.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        // The sample type is a property of the block, not of the channel object. Anything that is
        // neither 32-bit integer nor double is read as 16-bit.
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << (roBlock.lSampleType == QVXE_SAMPLES_INT32    ? double(static_cast<const int32_t*>(pv)[i])
                         : roBlock.lSampleType == QVXE_SAMPLES_DOUBLE ? static_cast<const double*>(pv)[i]
                                                                      : double(static_cast<const int16_t*>(pv)[i]));
        // Released only after the copy, because pv points into this block.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// With the seed fixed, a sample depends only on its record number and index, so each run of the
// test sees the same signals.
int16_t nRecord(uint32_t dwRecord, uint32_t i)
{
    return nSampleNoise(1357911u, dwRecord, i);
}
}  // namespace

class QvxAverageSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // A failed check in whenAveragesAreWritten returns before that test's own reset, so the
        // run count is cleared here too and can't carry over into the next row.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            poSettings->m_llRunCount = 0;
        vEndStage();
    }
    void whenAveragesAreWritten_data();
    void whenAveragesAreWritten();
    void longAverageRawScale();
    void decibelRecords_data();
    void decibelRecords();
    void namesAndOfferedChannels();

private:
    // Takes a stage down in a fixed order: job control, result channels, the test's own files,
    // then the stage. Closing the files needs the engine handle, so the stage has to stop last.
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        // Counts down because removing a channel shifts the ones behind it, and those have already
        // been visited.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        // These files were opened by poFftFile outside the stage, so they are closed here before
        // their objects are destroyed.
        for (std::unique_ptr<QVX_File>& rpo : m_vpoOwnFiles)
        {
            QVX_DataAccessInterface oAccess(m_oStage.hGetEngine());
            oAccess.closeFile(rpo.get());
        }
        m_vpoOwnFiles.clear();
        m_vvnRecords.clear();
        m_oStage.vStop();
        // The first job on the next stage must again go through the stage's bRun.
        m_bStarted = false;
    }
    // The caller gets a bare pointer. namesAndOfferedChannels never runs its jobs and deletes them
    // itself.
    QVX_JobAverageSignal* poNewJob(QVX_Channel* poSource, uint32_t dwCount, uint32_t dwUpdate)
    {
        auto* poJob = new QVX_JobAverageSignal(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                                               QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels({poSource});
        poJob->vSetAverageCount(dwCount);
        poJob->vSetAverageUpdate(dwUpdate);
        return poJob;
    }
    // One run after an acquisition; true when the run wrote an average.
    bool bRunWrote(QVX_CalcJob* poJob, uint32_t* pdwResult = nullptr)
    {
        // Serves as context for the connections below. They end with this call, so no later signal
        // can reach the captured locals. A signal emitted on a job thread is queued to this
        // thread, so plain counters are enough.
        QObject oReceiver;
        uint32_t dwResult = 0;
        int iWritten = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        QObject::connect(poJob, &QVX_CalcJob::sigCalculatingChannel, &oReceiver, [&iWritten] { ++iWritten; });
        bool bDone = false;
        // Only the first run on a stage starts the job. Later runs wake the same job, which keeps
        // the sum it has built up so far.
        if (!m_bStarted)
        {
            m_bStarted = true;
            bDone = m_oStage.bRun(poJob);
        }
        else
        {
            int iDone = 0;
            // Connected before the job is woken, otherwise a quick run could finish unnoticed and
            // the wait would last its full 10 seconds.
            QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
            poJob->slWakeUpCalcJob();
            QVX_JobControl::poGetInstance()->vRearmLoopJobs();
            (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
            bDone = iDone > 0;
        }
        // A run that didn't finish reports 0xFFFFFFFE, so a caller comparing with 0 fails on a
        // timeout as well as on a job error.
        if (pdwResult)
            *pdwResult = bDone ? dwResult : 0xFFFFFFFE;
        return iWritten > 0;
    }
    // A new data file of one 16-bit record under the source channel.
    bool bAcquire(QVX_FileAIChannel* poSource, uint32_t dwRecord)
    {
        // The counter gives both the file name and the index of the new channel on the stage, so
        // it must equal the number of one-channel files added so far. After rec0 it is 1: the next
        // file is rec1 and its channel is number 1.
        const int iBefore = m_iFiles++;
        if (!m_oStage.bAddFile(QStringLiteral("rec%1").arg(iBefore), 1, kLen,
                               [dwRecord](uint32_t, uint32_t i) { return nRecord(dwRecord, i); }))
            return false;
        // Only the file beneath the source changes. The channel object and its id stay, so the job
        // sees new data on the same source.
        poSource->vSetFile(m_oStage.poGetChannel(iBefore)->poGetFile());
        // Run n has its record at index n - 1, which bCheckTime relies on when it picks the
        // records of one average.
        m_vvnRecords.push_back(m_oStage.vnGetSamples(iBefore));
        return true;
    }
    // A data file of 64-bit values as an FFT result.
    QVX_FileAIChannel* poFftFile(const std::vector<double>& vdValues, QVX_FileAIChannel* poChannel)
    {
        const QString sPath = QString(QVX_TEST_TMPDIR) + QStringLiteral("/jobfixture/fft%1.qvxdat").arg(m_iFiles++);
        QFile::remove(sPath);
        {
            QVX_DataAccessInterface oWriter(m_oStage.hGetEngine());
            // This file object serves the writing only and ends with the block. Reading uses a
            // second object on the same path, which has to live as long as the channel refers to
            // it.
            QVX_File oTarget(85000 + m_iFiles, sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = 64;
            oRec.MaxADCValue = 32767;
            oRec.Samplerate = 1000000;
            if (oWriter.writeChannelInfo(oRec, 64, 0, &oTarget) != 0)
                return nullptr;
            oWriter.clearChannelSelection();
            oWriter.selectAnalogChannel(0);
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = QVXE_SAMPLES_DOUBLE;
            oBlock.apvAData[0] = const_cast<double*>(vdValues.data());
            if (oWriter.writeBlock(&oBlock, &oTarget, 0, int32_t(vdValues.size())) != 0 ||
                oWriter.closeFile(&oTarget) != 0)
                return nullptr;
        }
        m_vpoOwnFiles.push_back(std::make_unique<QVX_File>(86000 + m_iFiles, sPath, QVX_File::kFormatNative));
        QVX_File* poFile = m_vpoOwnFiles.back().get();
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        ST_QVXE_FILEINFO oInfo;
        if (oReader.openFileForReading(poFile) != 0 ||
            QVXFile_dwGetFileInfo(m_oStage.hGetEngine(), poFile->hGetHandle(), 0, &oInfo) != 0)
            return nullptr;
        poFile->vSetFileInfo(oInfo);
        // The channel's description is set by hand to match the file: 64-bit values, full length,
        // and the frequency axis that marks it as a spectrum. The Y unit is left to the caller.
        poChannel->vSetFile(poFile);
        poChannel->vSetIndexInFile(0);
        poChannel->vSetResolution(64);
        poChannel->vSetLen(int64_t(vdValues.size()));
        poChannel->vSetPostTrigger(int64_t(vdValues.size()));
        poChannel->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
        poChannel->vSetDataValid(true, false);
        return poChannel;
    }
    // Compares a written result with numpy over the records from nFirst up to the newest one.
    // dwCount is the job's set count, not the number of records summed: with count 10 and update
    // 3, run 13 passes records 11 to 13 and a count of 10.
    bool bCheckTime(const QString& sCase, QVX_FileChannel* poResult, size_t nFirst, uint32_t dwCount, double dDivisor)
    {
        QVector<double> vdRecords;
        for (size_t r = nFirst; r < m_vvnRecords.size(); ++r)
            for (int16_t n : m_vvnRecords[r])
                vdRecords << n;
        QVX_Oracle oOracle(sCase);
        if (!oOracle.bWriteDoubles("records.f64", vdRecords) ||
            !oOracle.bWriteDoubles("values.f64", vdReadResult(m_oStage.hGetEngine(), poResult)))
            return false;
        // 17 significant digits bring a double back exactly from its text form.
        const bool bOk = oOracle.bRun("average_signal.py",
                                      {"time", QString::number(dwCount), QString::number(dDivisor, 'g', 17)});
        if (!bOk)
            qWarning("%s", qPrintable(oOracle.sGetReport()));
        return bOk;
    }
    QVX_JobFixture m_oStage;
    // True once a job has had its first run on the current stage.
    bool m_bStarted = false;
    int m_iFiles = 0;
    std::vector<std::vector<int16_t>> m_vvnRecords;
    // Owns the files made by poFftFile. The source channel only points at them, so they stay until
    // vEndStage.
    std::vector<std::unique_ptr<QVX_File>> m_vpoOwnFiles;
};

void QvxAverageSignalTest::whenAveragesAreWritten_data()
{
    // Count, update, single-run length, the record after which the
    // acquisition is aborted (0: none), the runs, and the runs that write.
    QTest::addColumn<uint32_t>("dwCount");
    QTest::addColumn<uint32_t>("dwUpdate");
    QTest::addColumn<uint32_t>("dwRunLength");
    QTest::addColumn<int>("iAbortAfter");
    QTest::addColumn<int>("iRuns");
    QTest::addColumn<QVector<int>>("viWrites");
    // Without an update value only full averages are written. Run 21 opens a third average and
    // writes nothing.
    QTest::newRow("count 10") << 10u << 0u << 0u << 0 << 21 << QVector<int>{10, 20};
    // The update count starts over with each average: 3, 6, 9 and the full 10, then 13, 16, 19 and
    // the full 20.
    QTest::newRow("count 10, update 3") << 10u << 3u << 0u << 0 << 20 << QVector<int>{3, 6, 9, 10, 13, 16, 19, 20};
    // Within the single run only the first full average is written, at 5, and runs 6 to 20 write
    // nothing. Once the run count is back at 0, runs 21 to 25 form a new average.
    QTest::newRow("single run of 20, count 5") << 5u << 0u << 20u << 0 << 25 << QVector<int>{5, 25};
    // The run after the abort still adds its record and writes the average of five. The next ten
    // records, 6 to 15, form the following one.
    QTest::newRow("abort after 4 of 10") << 10u << 0u << 0u << 4 << 15 << QVector<int>{5, 15};
}

void QvxAverageSignalTest::whenAveragesAreWritten()
{
    QFETCH(uint32_t, dwCount);
    QFETCH(uint32_t, dwUpdate);
    QFETCH(uint32_t, dwRunLength);
    QFETCH(int, iAbortAfter);
    QFETCH(int, iRuns);
    QFETCH(QVector<int>, viWrites);
    // The row name becomes part of the case name: "count 10, update 3" gives
    // avsignal_count_10_update_3.
    const QString sCase = QStringLiteral("avsignal_%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(m_oStage.bStart(sCase));
    m_iFiles = 0;
    m_vvnRecords.clear();
    QVERIFY(m_oStage.bAddFile(QStringLiteral("rec0"), 1, kLen, [](uint32_t, uint32_t i) { return nRecord(1, i); }));
    // The first file is added directly, since bAcquire needs a source channel that exists only
    // after it. The counter is therefore moved on by hand.
    m_iFiles = 1;
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    m_vvnRecords.push_back(m_oStage.vnGetSamples(0));
    poSource->vSetMaxRawValue(32767);
    QVX_JobAverageSignal* poJob = poNewJob(poSource, dwCount, dwUpdate);
    // A single start with an averaged channel sets the run count; the
    // status thread sets it back to 0 after the last run.
    m_oStage.poGetSettings()->m_llRunCount = dwRunLength;
    QVector<int> viWrote;
    size_t nAverageStart = 0;
    for (int iRun = 1; iRun <= iRuns; ++iRun)
    {
        if (iRun > 1)
            QVERIFY(bAcquire(poSource, uint32_t(iRun)));
        uint32_t dwResult = 0;
        const bool bWrote = bRunWrote(poJob, &dwResult);
        QCOMPARE(dwResult, 0u);
        QVX_AvFileAIChannel* poResult = poJob->poResultOf(poSource->lGetChID());
        QVERIFY(poResult);
        if (bWrote)
        {
            viWrote << iRun;
            // The written average against numpy over the records summed.
            QVERIFY(bCheckTime(sCase + QString::number(iRun), poResult, nAverageStart, dwCount, 1.0));
            // An average ends when its count is reached or with the run after an abort. Without an
            // abort the second condition names run 1, which writes in none of the rows.
            if (poResult->dwGetAveragesDone() == dwCount || iRun == iAbortAfter + 1)
                nAverageStart = size_t(iRun);
        }
        if (iRun == iAbortAfter)
            poJob->slAcquisitionAborted();
        if (dwRunLength > 0 && iRun == int(dwRunLength))
        {
            nAverageStart = size_t(iRun);
            m_oStage.poGetSettings()->m_llRunCount = 0;
        }
    }
    QCOMPARE(viWrote, viWrites);
}

void QvxAverageSignalTest::longAverageRawScale()
{
    // 100000 records of a 16-bit signal: M = 100000 * 32767 needs a raw
    // divisor of 2; the sums are kept in 64 bits.
    QVERIFY(m_oStage.bStart(QStringLiteral("avsignal_long")));
    QVERIFY(m_oStage.bMakeFile(1, kLen, nRecord));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    m_vvnRecords = {m_oStage.vnGetSamples(0)};
    m_iFiles = 1;
    poSource->vSetMaxRawValue(32767);
    // An update of 1 writes after every record, so the scale of a 100000-record average can be
    // checked after one run.
    QVX_JobAverageSignal* poJob = poNewJob(poSource, 100000, 1);
    QVERIFY(bRunWrote(poJob));
    QVX_AvFileAIChannel* poResult = poJob->poResultOf(poSource->lGetChID());
    // 100000 * 32767 = 3276700000 is above the signed 32-bit limit of 2147483647. Half of it,
    // 1638350000, fits.
    QCOMPARE(poJob->dGetRawDivisor(poSource->lGetChID()), 2.0);
    QCOMPARE(poResult->dwGetMaxRawValue(false), uint32_t(uint64_t(100000) * 32767 / 2));
    QCOMPARE(poResult->wGetResolution(), uint16_t(32));
    QVERIFY(bCheckTime(QStringLiteral("avsignal_long1"), poResult, 0, 100000, 2.0));
    QVERIFY(bAcquire(poSource, 2));
    QVERIFY(bRunWrote(poJob));
    QVERIFY(bCheckTime(QStringLiteral("avsignal_long2"), poResult, 0, 100000, 2.0));
}

void QvxAverageSignalTest::decibelRecords_data()
{
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<double>("dFactor");
    QTest::addColumn<double>("dFirst");
    // Values in dB are averaged as linear quantities. For dBm, -20 and -40 are 0.01 and 0.0001,
    // their mean is 0.00505, and the result is about -22.97 rather than -30.
    QTest::newRow("dBm") << QStringLiteral("dBm") << 10.0 << 10.0 * std::log10((0.01 + 0.0001) / 2);
    // The factor 20 treats the values as amplitudes: 0.1 and 0.01 have the mean 0.055, about
    // -25.19 dBV.
    QTest::newRow("dBV") << QStringLiteral("dBV") << 20.0 << 20.0 * std::log10((0.1 + 0.01) / 2);
    // A factor of 0 stands for a linear unit, where the plain mean of -20 and -40 is -30.
    QTest::newRow("V") << QStringLiteral("V") << 0.0 << -30.0;
}

void QvxAverageSignalTest::decibelRecords()
{
    QFETCH(QString, sUnit);
    QFETCH(double, dFactor);
    QFETCH(double, dFirst);
    const QString sCase = QStringLiteral("avsignal_db_%1").arg(sUnit);
    QVERIFY(m_oStage.bStart(sCase));
    // This short file only provides a source channel on the stage. poFftFile replaces its data
    // before the job is made.
    QVERIFY(m_oStage.bMakeFile(1, 10, nRecord));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetYUnit(sUnit);
    QVector<double> vdRecords;
    std::mt19937 oGen(99);
    std::uniform_real_distribution<double> oDist(-90.0, 0.0);
    QVX_JobAverageSignal* poJob = nullptr;
    QVector<double> vdValues;
    for (int r = 0; r < 2; ++r)
    {
        std::vector<double> vd(2000);
        // The first value of each record is fixed so that its average can be worked out by hand in
        // the data rows. The random rest is left to numpy.
        for (size_t i = 0; i < vd.size(); ++i)
            vd[i] = i == 0 ? (r == 0 ? -20.0 : -40.0) : oDist(oGen);
        for (double d : vd)
            vdRecords << d;
        QVERIFY(poFftFile(vd, poSource));
        if (!poJob)
            poJob = poNewJob(poSource, 2, 0);
        // With a count of 2 and no updates, the first run must write nothing and the second must
        // write the average.
        QCOMPARE(bRunWrote(poJob), r == 1);
    }
    QVX_AvFileAIChannel* poResult = poJob->poResultOf(poSource->lGetChID());
    QCOMPARE(poResult->lGetXAxisType(), int(QVX_FileChannel::kXAxisFrequency));
    QCOMPARE(poResult->sGetYUnit(), sUnit);
    vdValues = vdReadResult(m_oStage.hGetEngine(), poResult);
    QCOMPARE(vdValues.size(), 2000);
    QVERIFY2(qAbs(vdValues.front() - dFirst) < 1e-9, qPrintable(QString::number(vdValues.front(), 'g', 17)));
    QVX_Oracle oOracle(sCase);
    QVERIFY(oOracle.bWriteDoubles("records.f64", vdRecords) && oOracle.bWriteDoubles("values.f64", vdValues));
    const bool bOk = oOracle.bRun("average_signal.py", dFactor > 0 ? QStringList{"db", QString::number(dFactor)}
                                                                   : QStringList{"linear"});
    QVERIFY2(bOk, qPrintable(oOracle.sGetReport()));
}

void QvxAverageSignalTest::namesAndOfferedChannels()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("avsignal_names")));
    QVERIFY(m_oStage.bMakeFile(2, 100, nRecord));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    QVX_JobAverageSignal* poJob = poNewJob(poA, 10, 0);
    // An empty result name makes the job form one from the source's name with "AV_" in front.
    poJob->vSetResultName(QString());
    poJob->vCreateResultChannels();
    QCOMPARE(poJob->poResultOf(poA->lGetChID())->sGetName(), QStringLiteral("AV_AI 0"));
    QVX_JobAverageSignal* poNamed = poNewJob(poB, 10, 0);
    poNamed->vSetResultName(QStringLiteral("Mean"));
    poNamed->vCreateResultChannels();
    QCOMPARE(poNamed->poResultOf(poB->lGetChID())->sGetName(), QStringLiteral("Mean"));
    // Segment-listed modes 2 and 4 are not offered.
    for (const uint32_t dwMode : {0u, 1u, 2u, 4u, 32u})
    {
        poB->vSetFlags(dwMode);
        // The job is asked about a channel that isn't its source, so the answer depends on the
        // channel's mode alone: 0, 1 and 32 are accepted.
        QCOMPARE(poJob->bIsChannelSupported(poB), dwMode != 2 && dwMode != 4);
    }
    // Settings: stored names, ids and colours, and the counts.
    QMap<QString, QVariant> mapSaved;
    poJob->vSaveSettings(mapSaved);
    QCOMPARE(mapSaved.value("AverageCount").toUInt(), 10u);
    // The name stored is the one formed for the result channel, not the empty one that was set.
    QCOMPARE(mapSaved.value("NameCh0").toString(), QStringLiteral("AV_AI 0"));
    QVERIFY(mapSaved.contains("DestChID0"));
    // The user deletes the result channel: its source leaves the job.
    poJob->vRemoveResultChannel(QStringLiteral("AV_AI 0"));
    QVERIFY(poJob->vpoGetSources().empty());
    delete poJob;
    delete poNamed;
}

QTEST_MAIN(QvxAverageSignalTest)
#include "qvxaveragesignal_test.moc"
