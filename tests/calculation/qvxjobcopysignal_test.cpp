// SPDX-License-Identifier: GPL-3.0-or-later
// "Copy as Reference" on the headless stage: sources of two data files
// give two reference files with their own numbers, the copies hold the
// sources' samples under "REF_" names with the reference mark, unit texts
// fit their field, a source without stored data writes nothing, and a job
// without sources is refused at its setup; the channel list drops
// sources while runs copy them.
// ctest-labels: threads
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "calculation/jobs/qvx_jobcopysignal.h"
#include "tests/calculation/qvxjobfixture.h"
#include "qvxe_interface.h"

namespace {
// The ramp in nRamp() first repeats after 30000 samples, as 7 and 30000 share no factor. With
// 20000 samples every value in a channel is different, so a shifted or repeated block shows up in
// a compare.
constexpr uint32_t kSamples = 20000;

int16_t nRamp(uint32_t dwChannel, uint32_t i)
{
    // The result runs from -15000 to 14999 and so fits 16 bits. Channel 2 starts at 2000 - 15000 =
    // -13000, and at i = 4000 it reaches 30000, which wraps to -15000. The 1000 per channel keeps
    // neighbouring channels apart, so a swapped copy cannot pass. The subtraction is unsigned and
    // may wrap; the cast brings back the negative value.
    return int16_t((i * 7 + dwChannel * 1000) % 30000 - 15000);
}

QString sName(const wchar_t* pwc)
{
    // The length is bounded, so a text without a terminator is read for 32 characters at most.
    return QString::fromWCharArray(pwc, int(wcsnlen(pwc, 32)));
}

// The analog samples of copy n of a file (opened for reading here).
QVector<int16_t> viReadAnalog(QVXE_HANDLE hEngine, QVX_File* poFile, int32_t lIndex, int64_t llLen)
{
    // An empty vector stands for any failure. Callers compare the result with kSamples samples, so
    // a failed read fails their compare without an extra check.
    QVector<int16_t> vi;
    ST_QVXE_FILEINFO oInfo;
    // The handle is used as it is, so the file must be open already; the callers open it before
    // the call and close it after.
    if (QVXFile_dwGetFileInfo(hEngine, poFile->hGetHandle(), 0, &oInfo) != 0)
        return {};
    poFile->vSetFileInfo(oInfo);
    QVX_DataAccessInterface oReader(hEngine);
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(lIndex);
    // The number of samples gathered so far is also the position of the next read. If a block held
    // 16384 samples, a length of 20000 would take a second pass for the remaining 3616.
    while (vi.size() < llLen)
    {
        if (oReader.readDataBlock(poFile, uint64_t(vi.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const auto* pn = static_cast<const int16_t*>(roBlock.apvAData[oReader.sortedChannelPos(lIndex)]);
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vi.size());
        // A block of no length would keep the loop going for ever, and another sample type would
        // be misread through the int16 pointer, so both end the read before pn is used.
        if (!pn || llTake <= 0 || roBlock.lSampleType != QVXE_SAMPLES_INT16)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vi << pn[i];
        // The samples are copied out by now; pn must not be used after this.
        oReader.freeCurrentBlock(poFile, false);
    }
    return vi;
}
}  // namespace

// Qt Test runs the private slots as tests, calls cleanup() after each of them, even one that
// failed, and feeds referenceNamesAndUnits() from the slot with the _data suffix.
class QvxJobCopySignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_oStage.vStop(); }
    void twoFilesGiveTwoReferenceFiles();
    void referenceNamesAndUnits_data();
    void referenceNamesAndUnits();
    void frequencyResultKeepsUnitTextsOnly();
    void sourceWithoutDataWritesNothing();
    void setupWithoutSourcesIsRefused();
    void heldFileIsPassedOver();
    void sourcesLeaveWhileRunsCopyThem();

private:
    // The caller gets a plain pointer. Tests that pass the job to bRun() do not delete it
    // themselves; the last test runs it directly and keeps it in a unique_ptr.
    QVX_JobCopySignal* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        auto* poJob = new QVX_JobCopySignal(QStringLiteral("Copy as Reference"), m_oStage.poGetCalcData(),
                                            QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        return poJob;
    }
    QVX_JobFixture m_oStage;
};

void QvxJobCopySignalTest::twoFilesGiveTwoReferenceFiles()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("copy_two")));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("a"), 3, kSamples, nRamp));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("b"), 1, kSamples, nRamp));
    // Listed against the index order of file a: channel 2 before 0.
    std::vector<QVX_Channel*> vpo{m_oStage.poGetChannel(2), m_oStage.poGetChannel(3), m_oStage.poGetChannel(0)};
    m_oStage.poGetChannel(2)->poGetUnitScaling()->sUnit = QStringLiteral("N");
    m_oStage.poGetChannel(2)->poGetUnitScaling()->bUnitValid = true;
    QVX_JobCopySignal* poJob = poNewJob(vpo);
    QVector<QVX_File*> vpoAnnounced;
    QObject oReceiver;
    // oReceiver is declared after the vector, so it is destroyed first and cuts the connection
    // before the vector goes. As context object it also makes the lambda run in the test's thread,
    // whichever thread emits.
    QObject::connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, &oReceiver,
                     [&vpoAnnounced](QVX_File* po) { vpoAnnounced << po; });
    // This must be read before the run, which uses up one number for each file it writes.
    const uint32_t dwFirst = QVX_JobCopySignal::dwPeekFileCounter();
    QVERIFY(m_oStage.bRun(poJob));
    // The announcements may still be queued when bRun() returns; this wait processes events until
    // both are in.
    QTRY_COMPARE(vpoAnnounced.size(), 2);
    QVERIFY(poJob->bIsComplete());
    QVERIFY(!poJob->bIsLoopMode());

    const QString sFolder = poJob->sGetReferenceFolder();
    QCOMPARE(vpoAnnounced[0]->sGetPath(), sFolder + QStringLiteral("copy_tmp_%1.qvxdat").arg(dwFirst));
    QCOMPARE(vpoAnnounced[1]->sGetPath(), sFolder + QStringLiteral("copy_tmp_%1.qvxdat").arg(dwFirst + 1));

    // File a's copies: index 0 holds source channel 0, index 1 channel 2.
    struct Expect
    {
        QVX_File* poFile;
        int32_t lIndex;
        int iSource;
    };
    // Sources are counted across both files: a holds 0 to 2, so b's only channel is source 3. The
    // copies in a file follow the index order of the source file, not the order of the list.
    for (const Expect& e : {Expect{vpoAnnounced[0], 0, 0}, Expect{vpoAnnounced[0], 1, 2},
                            Expect{vpoAnnounced[1], 0, 3}})
    {
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        QCOMPARE(oReader.openFileForReading(e.poFile), 0u);
        ST_QVXE_CHINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        QCOMPARE(QVXFile_dwGetChannelInfo(m_oStage.hGetEngine(), e.poFile->hGetHandle(), uint32_t(e.lIndex), 0, 0,
                                          &oInfo),
                 0u);
        QCOMPARE(sName(oInfo.Name), QStringLiteral("REF_"));
        QVERIFY(oInfo.Flags & QVX_JobCopySignal::kFlagReference);
        // Only source 2 was given a unit, so this also shows that the text does not spill over to
        // the other copies.
        QCOMPARE(sName(oInfo.YUnit), e.iSource == 2 ? QStringLiteral("N") : QString());
        const std::vector<int16_t>& rvnSource = m_oStage.roGetSamples(e.iSource);
        const QVector<int16_t> viCopy = viReadAnalog(m_oStage.hGetEngine(), e.poFile, e.lIndex, kSamples);
        QCOMPARE(viCopy, QVector<int16_t>(rvnSource.begin(), rvnSource.end()));
        oReader.closeFile(e.poFile);
    }
    // The second file of a has only the two copies.
    QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
    QCOMPARE(oReader.openFileForReading(vpoAnnounced[0]), 0u);
    ST_QVXE_FILEINFO oFileInfo;
    QCOMPARE(QVXFile_dwGetFileInfo(m_oStage.hGetEngine(), vpoAnnounced[0]->hGetHandle(), 0, &oFileInfo), 0u);
    // File a has three channels, and channel 1 was not in the source list.
    QCOMPARE(oFileInfo.NumAChannels, 2u);
    oReader.closeFile(vpoAnnounced[0]);
}

void QvxJobCopySignalTest::referenceNamesAndUnits_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<QString>("sUnitField");
    const QString s30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    QTest::newRow("short") << "AI 0" << "REF_AI 0" << "mV" << "mV";
    // The prefix and 27 characters make 31, which leaves one of the 32 that sName() reads for the
    // terminator. The unit is cut after four characters.
    QTest::newRow("30 characters") << s30 << QStringLiteral("REF_") + s30.left(27) << "Newton" << "Newt";
    // A character outside the basic plane counts as one.
    QTest::newRow("wide unit") << "x" << "REF_x" << QString::fromUcs4(U"a\U0001D400bcd") << QString::fromUcs4(U"a\U0001D400bc");
}

void QvxJobCopySignalTest::referenceNamesAndUnits()
{
    QFETCH(QString, sStored);
    QFETCH(QString, sName);
    QFETCH(QString, sUnit);
    QFETCH(QString, sUnitField);
    ST_QVXE_CHINFO oInfo;
    // The pattern makes a missing terminator or a write beyond a field visible, which zeroed
    // memory would hide.
    std::memset(&oInfo, 0x55, sizeof(oInfo));
    sStored.toWCharArray(oInfo.Name);
    // toWCharArray() writes no terminator.
    oInfo.Name[sStored.size()] = L'\0';
    QVX_JobCopySignal::vSetReferenceName(oInfo);
    // The fetched variable sName hides the function of that name, hence the leading colons.
    QCOMPARE(::sName(oInfo.Name), sName);
    QVX_JobCopySignal::vSetUnitText(oInfo.YUnit, sUnit);
    QCOMPARE(::sName(oInfo.YUnit), sUnitField);
    // The field's neighbour is untouched.
    QCOMPARE(uint8_t(reinterpret_cast<const uint8_t*>(oInfo.Description)[0]), uint8_t(0x55));
}

void QvxJobCopySignalTest::frequencyResultKeepsUnitTextsOnly()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("copy_fft")));
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRamp));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    ChannelUnitScaling* poScaling = poSource->poGetUnitScaling();
    poScaling->bUnitValid = true;
    poScaling->sUnit = QStringLiteral("dB");
    // This limit and the time limits below must not reach the copy: the ranges are compared with
    // the stored header, and only the two unit texts are taken over.
    poScaling->dAmplMaxCustom = 77;
    poScaling->bTimeUnitValid = true;
    poScaling->sTimeUnit = QStringLiteral("Hz");
    poScaling->dTimeMinCustom = 5;
    poScaling->dTimeMaxCustom = 9;
    QVX_JobCopySignal* poJob = poNewJob({poSource});
    QVX_File* poCopy = nullptr;
    QObject oReceiver;
    QObject::connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, &oReceiver, [&poCopy](QVX_File* po) { poCopy = po; });
    QVERIFY(m_oStage.bRun(poJob));
    QTRY_VERIFY(poCopy);
    // The scale values stay those of the stored source.
    ST_QVXE_CHINFO oSource;
    QCOMPARE(QVXFile_dwGetChannelInfo(m_oStage.hGetEngine(), m_oStage.poGetFile()->hGetHandle(), 0, 0, 0, &oSource),
             0u);
    QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
    QCOMPARE(oReader.openFileForReading(poCopy), 0u);
    ST_QVXE_CHINFO oInfo;
    QCOMPARE(QVXFile_dwGetChannelInfo(m_oStage.hGetEngine(), poCopy->hGetHandle(), 0, 0, 0, &oInfo), 0u);
    QCOMPARE(sName(oInfo.YUnit), QStringLiteral("dB"));
    QCOMPARE(sName(oInfo.XUnit), QStringLiteral("Hz"));
    QCOMPARE(oInfo.XStart, oSource.XStart);
    QCOMPARE(oInfo.XEnd, oSource.XEnd);
    QCOMPARE(oInfo.MinRange, oSource.MinRange);
    QCOMPARE(oInfo.MaxRange, oSource.MaxRange);
    oReader.closeFile(poCopy);
}

void QvxJobCopySignalTest::sourceWithoutDataWritesNothing()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("copy_nodata")));
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRamp));
    QVX_DevAIChannel oCard(7);
    // The first source does have data. One source without any is enough to stop the whole job, so
    // not even the good one is copied.
    QVX_JobCopySignal* poJob = poNewJob({m_oStage.poGetChannel(0), &oCard});
    int iAnnounced = 0;
    uint32_t dwError = 0;
    QObject oReceiver;
    QObject::connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, &oReceiver, [&iAnnounced](QVX_File*) { ++iAnnounced; });
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                     [&dwError](unsigned int dwCode, unsigned int) { dwError = dwCode; });
    const uint32_t dwBefore = QVX_JobCopySignal::dwPeekFileCounter();
    // A true result here does not mean that the calculation succeeded; the failure arrives through
    // the error signal.
    QVERIFY(m_oStage.bRun(poJob));
    QTRY_COMPARE(dwError, 0x1100000Du);
    // Checked after the wait for the error, since before it a queued announcement might just not
    // have been delivered.
    QCOMPARE(iAnnounced, 0);
    // A refused job uses up no file number.
    QCOMPARE(QVX_JobCopySignal::dwPeekFileCounter(), dwBefore);
    QVERIFY(!QFileInfo::exists(poJob->sGetReferenceFolder() + QStringLiteral("copy_tmp_%1.qvxdat").arg(dwBefore)));
    // The job goes before the card input it holds.
    QVX_JobControl::vDeleteInstance();
}

void QvxJobCopySignalTest::setupWithoutSourcesIsRefused()
{
    QVX_JobCopySignal oEmpty(QStringLiteral("Copy as Reference"), nullptr, 1, 0);
    QVERIFY(!oEmpty.bExecSettingsDialog());
    QCOMPARE(oEmpty.dwCalculateSignal(), 0x1100000Du);
    // Declared before the job that keeps its address, so it is destroyed after it.
    QVX_FileAIChannel oStored(5);
    QVX_JobCopySignal oOne(QStringLiteral("Copy as Reference"), nullptr, 2, 0);
    oOne.vSetSourceChannels({&oStored});
    QVERIFY(oOne.bExecSettingsDialog());
}

// The file of the next number is one the program still reads (a reference
// of an earlier session opened again): the copy takes the number after it
// and leaves that file as it is.
void QvxJobCopySignalTest::heldFileIsPassedOver()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("copy_held")));
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRamp));
    QVX_JobCopySignal* poJob = poNewJob({m_oStage.poGetChannel(0)});
    const uint32_t dwHeld = QVX_JobCopySignal::dwPeekFileCounter();
    // QFile::copy() does not overwrite, so this name must still be free on disk.
    const QString sHeld = poJob->sGetReferenceFolder() + QStringLiteral("copy_tmp_%1.qvxdat").arg(dwHeld);
    // The held file: a copy of the source under the held name, open.
    QVERIFY(QFile::copy(m_oStage.poGetFile()->sGetPath(), sHeld));
    // This is the same settings object that poNewJob() gave to the job.
    QVX_File* poHeld = m_oStage.poGetSettings()->poGetFileStorage(sHeld, QVX_File::kFormatNative);
    QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
    QCOMPARE(oReader.openFileForReading(poHeld), 0u);
    const qint64 llHeldSize = QFileInfo(sHeld).size();
    QVX_File* poCopy = nullptr;
    QObject oReceiver;
    QObject::connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, &oReceiver, [&poCopy](QVX_File* po) { poCopy = po; });
    QVERIFY(m_oStage.bRun(poJob));
    QTRY_VERIFY(poCopy);
    QCOMPARE(poCopy->sGetPath(), poJob->sGetReferenceFolder() + QStringLiteral("copy_tmp_%1.qvxdat").arg(dwHeld + 1));
    QVERIFY(poHeld->bIsOpen());
    QCOMPARE(QFileInfo(sHeld).size(), llHeldSize);
    const std::vector<int16_t>& rvnSource = m_oStage.roGetSamples(0);
    // The size alone would not reveal samples overwritten in place, so the content is compared
    // too.
    QCOMPARE(viReadAnalog(m_oStage.hGetEngine(), poHeld, 0, kSamples), QVector<int16_t>(rvnSource.begin(), rvnSource.end()));
    oReader.closeFile(poHeld);
}

// The channel list drops a source (and then deletes the channel) while the
// job's runs walk the sources on their own thread: each drop waits for the
// run that reads it.
void QvxJobCopySignalTest::sourcesLeaveWhileRunsCopyThem()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("copy_leave")));
    constexpr int kSources = 6;
    QVERIFY(m_oStage.bMakeFile(kSources, 2000, nRamp));
    std::vector<QVX_Channel*> vpoSources;
    for (int i = 0; i < kSources; ++i)
        vpoSources.push_back(m_oStage.poGetChannel(i));
    std::unique_ptr<QVX_JobCopySignal> poJob(poNewJob(vpoSources));
    std::atomic<bool> bStop{false};
    std::atomic<int> iRuns{0};
    std::thread oRuns([&] {
        while (!bStop)
        {
            poJob->vSetRecalculate(true);
            // The result is ignored on purpose of the count: iRuns also grows for runs that fail,
            // and the last wait below relies on that, as no source is left by then.
            poJob->dwExecute();
            ++iRuns;
            std::this_thread::yield();
        }
    });
    // At least one run has finished before the first drop, so the thread is known to be working.
    QTRY_VERIFY(iRuns > 0);
    for (int i = 0; i < kSources; ++i)
    {
        const int iBefore = iRuns;
        // The call returns the number of sources left: 5 after the first drop, 0 after the last.
        QCOMPARE(poJob->vRemoveSourceChannel(m_oStage.poGetChannel(i)), kSources - 1 - i);
        // The runs go on between the drops.
        QTRY_VERIFY(iRuns > iBefore);
    }
    bStop = true;
    // The thread uses poJob and the atomics by reference, so it must end before they go. After the
    // join the source list can be read without a competing run.
    oRuns.join();
    QVERIFY(poJob->vpoGetSources().empty());
}

// The Q_OBJECT class is defined in a .cpp, so its generated .moc file has to be included here, or
// the meta-object code would be missing at link time.
QTEST_MAIN(QvxJobCopySignalTest)
#include "qvxjobcopysignal_test.moc"
