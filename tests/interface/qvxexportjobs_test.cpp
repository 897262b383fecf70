// SPDX-License-Identifier: GPL-3.0-or-later
// The export and conversion jobs on a running engine (the demo cards'),
// started through the control's starters and run on the job threads: the
// targets read back by outside readers equal the source's samples; the
// cut request, the channel selection and the progress as tables; the
// refused sample count; abort mid-run on a large file; a target that
// cannot be finished (the file size limit) is a failure, not a success.
// ctest-labels: threads
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>

#include <vector>

#include "interface/qvx_control.h"
#include "calculation/jobs/qvx_convertfilejob.h"
#include "interface/qvx_dataaccessinterface.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// Handed to selectHardwareAtStart in init, so each test function and each data row begins with
// this one card selected.
constexpr uint32_t kDemoDigitizer = 100000;
// Text layout of the exports: x column and values, blank-separated,
// decimal dot, one line per sample, three decimals.
constexpr uint32_t kAsciiLayout = 0x01010202;
constexpr uint8_t kAsciiDecimals = 3;
// The sources' range: 1000 mV at 32767.
const QString kVoltsPerCode = QString::number(1.0 / 32767, 'g', 17);
// Written into the source's channel infos and set again on the file channels that read it.
// bMakeSource needs both to agree, so change the rate here and not at one of its uses.
constexpr double kRate = 1e6;
}  // namespace

// QtTest calls init and cleanup around each data row, so no engine, job or source file passes from
// one row to the next. A test that needs samples calls bMakeSource first, which fills m_poSource
// and m_vpoChannels. The jobs are then given raw pointers to those channels, which the fixture
// owns until cleanup.
class QvxExportJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cutRequest_data();
    void cutRequest();
    void progressAndSelection();
    void exportReadsBack_data();
    void exportReadsBack();
    void conversionReadsBack_data();
    void conversionReadsBack();
    void refusedSampleCount();
    void abortMidRun();
    void targetThatCannotBeFinished_data();
    void targetThatCannotBeFinished();

private:
    // A native source of sine channels written by the engine's generator,
    // with one analog file channel per engine channel over it (open for
    // reading, kept by the test).
    bool bMakeSource(const QString& sName, uint32_t dwChannels, int64_t llSamples);
    // The source channel's samples through the engine.
    QVector<double> vdSamples(QVX_FileAIChannel* poChannel, int64_t llFirst, int64_t llCount);
    // Waits, bounded, for the job's end; the error it reported (0 none).
    bool bWaitFor(QVX_Job* poJob, uint32_t* pdwError, int iBoundMs = 60000);

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
    // The channels below hold a raw pointer to this file, so it has to outlive them; the
    // declaration order gives that on destruction as well.
    std::unique_ptr<QVX_File> m_poSource;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> m_vpoChannels;
};

void QvxExportJobsTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxexportjobs";
    // Leftovers of an earlier run are removed first, so a file found below this folder was written
    // by the present run.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // Set before the first init builds the settings and selects the card, so what is looked up
    // below the home folder is found in the test's own folder, with the driver folder just created
    // in it.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QvxExportJobsTest::init()
{
    // cleanup deletes the settings instance, so this call creates a new one for each row. The
    // interface is built on the settings and the control on both, which fixes the order of these
    // lines.
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
}

void QvxExportJobsTest::cleanup()
{
    // The jobs were given raw pointers to the channels, so they go before the channels. Until here
    // a finished job stays alive, which is why the tests can still ask it for its progress, result
    // and target.
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    m_vpoChannels.clear();
    if (m_poSource) {
        // The source is closed through the engine handle, so this has to happen before
        // closeHardware gives the engine up. A test that made no source skips the block.
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        oAccess.closeFile(m_poSource.get());
        m_poSource.reset();
    }
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    // Last, because the control and the interface were both constructed with this instance.
    QVX_Settings::vDeleteInstance();
}

bool QvxExportJobsTest::bMakeSource(const QString& sName, uint32_t dwChannels, int64_t llSamples)
{
    const QString sPath = m_sDir + "/" + sName + ".qvxdat";
    QVXE_HANDLE hEngine = m_poSettings->poGetEngine();
    QVX_DataAccessInterface oAccess(hEngine);
    {
        // The writer has a scope of its own: the file is closed and the object gone before the
        // same path is opened for reading. A native file completes its tables only on closing, so
        // reading it earlier would not find it whole.
        QVX_File oWriter(0, sPath, 1);
        if (oAccess.openFile(&oWriter, 6) != 0)
            return false;
        std::vector<uint32_t> vdwCodes(dwChannels, QVXE_GEN_SINE);
        std::vector<ST_QVXE_GENSINE> vstSines;
        for (uint32_t c = 0; c < dwChannels; ++c) {
            QVX_FileAIChannel oChannel(0);
            oChannel.vSetName(QStringLiteral("AI%1").arg(c));
            oChannel.vSetLen(llSamples);
            oChannel.vSetPostTrigger(llSamples);
            oChannel.vSetSampleRate(kRate);
            oChannel.vSetResolution(16);
            oChannel.vSetMaxRawValue(32767);
            oChannel.vSetRangeMin(-1000);
            oChannel.vSetRangeMax(1000);
            if (oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), int32_t(c), &oWriter) != 0)
                return false;
            // The values depend on the channel, so swapped or doubled channels show up in a
            // comparison: channel 0 gets 3, 0.0, 20000, -20000 and channel 1 gets 4, 0.3, 17000,
            // -19000. The casts stay within int16_t for the four channels used at most.
            vstSines.push_back({3 + c, 0.3 * c, int16_t(20000 - 3000 * c), int16_t(-20000 + 1000 * c), 0});
        }
        // Filled in a second loop on purpose: push_back may move the elements of vstSines while it
        // grows, and pointers taken in the first loop would then dangle.
        std::vector<const void*> vpvParams;
        for (const ST_QVXE_GENSINE& rst : vstSines)
            vpvParams.push_back(&rst);
        if (QVXFile_dwGenerateData(hEngine, oWriter.hGetHandle(), vdwCodes.data(), vpvParams.data()) != 0)
            return false;
        if (oAccess.closeFile(&oWriter) != 0)
            return false;
    }
    m_poSource = std::make_unique<QVX_File>(0, sPath, 1);
    if (oAccess.openFileForReading(m_poSource.get()) != 0)
        return false;
    ST_QVXE_FILEINFO stInfo;
    if (QVXFile_dwGetFileInfo(hEngine, m_poSource->hGetHandle(), 0, &stInfo) != 0)
        return false;
    m_poSource->vSetFileInfo(stInfo);
    for (uint32_t c = 0; c < dwChannels; ++c) {
        // The id is 200 plus the channel number, while the index in the file is the bare number.
        // The engine's reader selects by the index, not by the id.
        auto poChannel = std::make_unique<QVX_FileAIChannel>(int32_t(200 + c));
        poChannel->vSetName(QStringLiteral("AI%1").arg(c));
        poChannel->vSetFile(m_poSource.get());
        poChannel->vSetIndexInFile(int32_t(c));
        poChannel->vSetLen(llSamples);
        poChannel->vSetSampleRate(kRate);
        poChannel->vSetDataValid(true, false);
        m_vpoChannels.push_back(std::move(poChannel));
    }
    return true;
}

// Gives raw 16-bit codes widened to double, not volts. The range is gathered block by block, and a
// failed read, a missing buffer or an empty block gives an empty vector instead of a partial one.
QVector<double> QvxExportJobsTest::vdSamples(QVX_FileAIChannel* poChannel, int64_t llFirst, int64_t llCount)
{
    QVector<double> vd;
    QVX_DataAccessInterface oReader(m_poSettings->poGetEngine());
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    int64_t llPos = llFirst;
    while (vd.size() < llCount) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(llPos)) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // The buffer's position is asked for by the channel's index in the file and not taken to
        // be that index: channel 1 read alone is the only selected one. The cast to int16_t fits
        // the 16-bit sources of bMakeSource.
        const auto* pn = static_cast<const int16_t*>(roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())]);
        // A block may reach past the wanted range, so only the rest is taken. If blocks held 8192
        // samples, 15000 samples would need two passes, the second cut to 6808. The check for zero
        // below also keeps the loop from running forever.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llCount - vd.size());
        if (!pn || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vd << pn[i];
        llPos += llTake;
        // The block is given back only after its values have been copied, since pn points into it.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vd;
}

bool QvxExportJobsTest::bWaitFor(QVX_Job* poJob, uint32_t* pdwError, int iBoundMs)
{
    QObject oReceiver;
    int iDone = 0;
    *pdwError = 0;
    // Connected before the jobs start, so that a quick end is not missed. With oReceiver as
    // context the lambdas run in the test's thread while qWaitFor handles events, and its
    // destruction on return cuts the connections, so a late signal cannot reach the dead iDone.
    connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver, [pdwError](unsigned int dwCode, unsigned int) {
        *pdwError = dwCode;
    });
    QVX_JobControl::poGetInstance()->vStartJobs();
    // False means only that the bound ran out. A job that failed still gives true, with its code
    // in pdwError, so callers have to check both.
    return QTest::qWaitFor([&iDone] { return iDone > 0; }, iBoundMs);
}

void QvxExportJobsTest::cutRequest_data()
{
    QTest::addColumn<QVector<int>>("viAnalog");   // index in file
    QTest::addColumn<QVector<int>>("viDigital");  // index in file
    QTest::addColumn<bool>("bSlow");              // the analog channels hold slow data
    QTest::addColumn<bool>("bInterpolated");
    // Words that are not listed are expected to be 0, except 41 and 43, which cutRequest fills in
    // for all rows.
    QTest::addColumn<QVector<uint>>("vdwExpected");  // word, value pairs
    // Analog channels take one bit each from word 0 on, digital ones from word 8 on. Analog 3 is
    // bit 3 of word 0, value 8; digital 33 is word 8 + 33 / 32 = 9, bit 1, value 2. Word 44 is 1
    // for normal data.
    QTest::newRow("analog 3 and digital 33") << QVector<int>{3} << QVector<int>{33} << false << false
                                             << QVector<uint>{0, 8, 9, 2, 44, 1};
    // Analog 40 is word 40 / 32 = 1, bit 8, value 0x100. With slow data alone, word 44 holds 2 and
    // not 1.
    QTest::newRow("slow data alone") << QVector<int>{0, 40} << QVector<int>{} << true << false
                                     << QVector<uint>{0, 1, 1, 0x100, 44, 2};
    // The highest index of each kind: analog 255 is bit 31 of word 7, digital 1023 bit 31 of word
    // 39. Word 44 joins 1 for the normal digital channel, 2 for the slow analog one and 0x10000000
    // for interpolation.
    QTest::newRow("slow and normal data") << QVector<int>{255} << QVector<int>{1023} << true << true
                                          << QVector<uint>{7, 0x80000000u, 39, 0x80000000u, 44, 0x10000003u};
}

void QvxExportJobsTest::cutRequest()
{
    QFETCH(QVector<int>, viAnalog);
    QFETCH(QVector<int>, viDigital);
    QFETCH(bool, bSlow);
    QFETCH(bool, bInterpolated);
    QFETCH(QVector<uint>, vdwExpected);
    QVX_File oSource(0, m_sDir + "/request.qvxdat", 1);
    // Owns the channels, while voChannels holds plain pointers to them. Both are declared before
    // the job, so they outlive it.
    std::vector<std::unique_ptr<QVX_FileChannel>> vpoOwned;
    std::vector<QVX_Channel*> voChannels;
    for (int i : viAnalog) {
        auto po = std::make_unique<QVX_FileAIChannel>(i + 1);
        po->vSetIndexInFile(i);
        po->vSetSlowABAPart(bSlow);
        voChannels.push_back(po.get());
        vpoOwned.push_back(std::move(po));
    }
    for (int i : viDigital) {
        auto po = std::make_unique<QVX_FileDIChannel>(i + 2000);
        po->vSetIndexInFile(i);
        voChannels.push_back(po.get());
        vpoOwned.push_back(std::move(po));
    }
    // This job is never started and has no target; only the request it builds is looked at, so the
    // source file need not exist.
    QVX_ExportJob oJob(1, 2, &oSource, nullptr, voChannels, 10, 100, bInterpolated);
    uint32_t adw[QVX_ExportJob::kRequestWords];
    oJob.vBuildRequest(adw);
    QVector<uint> vdwAll(QVX_ExportJob::kRequestWords, 0);
    vdwAll[41] = 10;
    vdwAll[43] = 100;
    for (int i = 0; i + 1 < vdwExpected.size(); i += 2)
        vdwAll[int(vdwExpected[i])] = vdwExpected[i + 1];
    // The whole request is compared, so a stray bit in a word that should stay 0 fails as well,
    // and the message names the word and its value in hex.
    for (int w = 0; w < QVX_ExportJob::kRequestWords; ++w)
        QVERIFY2(adw[w] == vdwAll[w], qPrintable(QStringLiteral("word %1: %2").arg(w).arg(adw[w], 0, 16)));
}

void QvxExportJobsTest::progressAndSelection()
{
    // Engine status in 1/100000 → percent, before and after the end.
    const struct
    {
        uint32_t dwStatus;
        bool bDone;
        int32_t lPercent;
    } aoProgress[] = {{0, false, 1}, {98999, false, 99}, {99000, false, 99}, {99000, true, 100},
                      {100000, false, 99}, {100000, true, 100}, {50000, false, 51}};
    // The percentage is the status in whole percent plus one, held at 99 until the job is done:
    // 50000 gives 50 + 1 = 51, and 99000 would give 100 but stays at 99. Thus 100 is shown only
    // after the end.
    for (const auto& ro : aoProgress)
        QCOMPARE(QVX_ExportJob::lProgressOf(ro.dwStatus, ro.bDone), ro.lPercent);

    // The conversion's selection stops at 256 analog and 1024 digital
    // channels.
    const struct
    {
        uint32_t dwAnalog, dwDigital;
        QVector<uint> vdwWords;  // all 40
    } aoSelection[] = {
        {300, 2000, QVector<uint>(40, 0xFFFFFFFFu)},
        {3, 33, [] { QVector<uint> v(40, 0); v[0] = 7; v[8] = 0xFFFFFFFFu; v[9] = 1; return v; }()},
        {0, 0, QVector<uint>(40, 0)},
        {256, 1, [] { QVector<uint> v(40, 0); for (int i = 0; i < 8; ++i) v[i] = 0xFFFFFFFFu; v[8] = 1; return v; }()},
    };
    // The low bits are filled upward: 3 analog channels give 7 in word 0, and 33 digital ones fill
    // word 8 and put 1 into word 9. With 256 analog channels words 0 to 7 are full and word 8
    // still belongs to the digital ones.
    for (const auto& ro : aoSelection) {
        uint32_t adw[QVX_ConvertFileJob::kSelectionWords];
        QVX_ConvertFileJob::vBuildSelection(ro.dwAnalog, ro.dwDigital, adw);
        QCOMPARE(QVector<uint>(adw, adw + 40), ro.vdwWords);
    }
}

void QvxExportJobsTest::exportReadsBack_data()
{
    QTest::addColumn<QString>("sFormat");
    QTest::newRow("WAVE") << "wav";
    QTest::newRow("ASCII") << "txt";
    QTest::newRow("pure binary") << "bin";
    QTest::newRow("native") << "qvxdat";
}

void QvxExportJobsTest::exportReadsBack()
{
    QFETCH(QString, sFormat);
    // The source is longer than the export on both sides: samples 10 to 15009 of 20000 are taken,
    // so a job that ignored the start or the count would not match.
    QVERIFY(bMakeSource("export_" + sFormat, 2, 20000));
    std::vector<QVX_Channel*> voChannels{m_vpoChannels[0].get(), m_vpoChannels[1].get()};
    const QString sTarget = m_sDir + "/exported_" + sFormat + "." + sFormat;
    QVX_ExportJob* poJob = nullptr;
    uint32_t dwStart = 1;
    if (sFormat == "wav")
        dwStart = m_poControl->startWaveExportJob(sTarget, &voChannels, 10, 15000, false, &poJob, 0);
    else if (sFormat == "txt")
        dwStart = m_poControl->startASCIIExportJob(sTarget, &voChannels, 10, 15000, false, &poJob, kAsciiLayout, kAsciiDecimals);
    else if (sFormat == "bin")
        dwStart = m_poControl->startPureBinaryExportJob(sTarget, &voChannels, 10, 15000, false, &poJob, 0);
    else
        dwStart = m_poControl->startExportJob(sTarget, &voChannels, 10, 15000, false, &poJob, 0);
    // A 0 from the starter says only that the job was set up. bWaitFor lets it run, and the errors
    // of the run come through the job's signal.
    QCOMPARE(dwStart, 0u);
    uint32_t dwError = 0;
    QVERIFY(bWaitFor(poJob, &dwError));
    QCOMPARE(dwError, 0u);
    QVERIFY(poJob->bIsSucceeded());
    // The outside reader opens the target by its path, so the job must have let go of it by now.
    QVERIFY(!poJob->poGetTarget()->bIsOpen());
    QCOMPARE(poJob->lGetProgress(), 100);
    QVX_Oracle oOracle("export_" + sFormat);
    // Read with the same start and count as the export, so the first reference value belongs to
    // the first sample in the target.
    QVERIFY(oOracle.bWriteDoubles("ch0.f64", vdSamples(m_vpoChannels[0].get(), 10, 15000)));
    QVERIFY(oOracle.bWriteDoubles("ch1.f64", vdSamples(m_vpoChannels[1].get(), 10, 15000)));
    // The references are raw codes, so the script is also given the factor to volts: code 20000
    // stands for 20000 / 32767, about 0.6104 V.
    QVERIFY2(oOracle.bRun("export_readback.py", {sFormat, sTarget, kVoltsPerCode}), qPrintable(oOracle.sGetReport()));
}

void QvxExportJobsTest::conversionReadsBack_data()
{
    QTest::addColumn<QString>("sFormat");
    QTest::newRow("ASCII") << "txt";
    QTest::newRow("WAVE") << "wav";
}

void QvxExportJobsTest::conversionReadsBack()
{
    QFETCH(QString, sFormat);
    // An odd number of samples is no multiple of any even block length, so the last block of the
    // conversion is a partial one.
    QVERIFY(bMakeSource("convert_" + sFormat, 2, 12345));
    QVX_Oracle oOracle("convert_" + sFormat);
    QVERIFY(oOracle.bWriteDoubles("ch0.f64", vdSamples(m_vpoChannels[0].get(), 0, 12345)));
    QVERIFY(oOracle.bWriteDoubles("ch1.f64", vdSamples(m_vpoChannels[1].get(), 0, 12345)));
    const QString sSource = m_poSource->sGetPath();
    const QString sTarget = m_sDir + "/converted_" + sFormat + "." + sFormat;
    QVX_ConvertFileJob* poJob = nullptr;
    // The conversion is given paths and no format, so the target's extension is all that tells the
    // formats apart here. The job has a source file object of its own, checked below to be closed,
    // while m_poSource stays open.
    QCOMPARE(m_poControl->startConvertFileJob(sSource, sTarget, &poJob), 0u);
    uint32_t dwError = 0;
    QVERIFY(bWaitFor(poJob, &dwError));
    QCOMPARE(dwError, 0u);
    QVERIFY(poJob->bIsFinished());
    QVERIFY(poJob->bIsSucceeded());
    QCOMPARE(poJob->lGetProgress(), 100);
    QVERIFY(!poJob->poGetSource()->bIsOpen());
    QVERIFY(!poJob->poGetTarget()->bIsOpen());
    QVERIFY2(oOracle.bRun("export_readback.py", {sFormat, sTarget, kVoltsPerCode}), qPrintable(oOracle.sGetReport()));
}

void QvxExportJobsTest::refusedSampleCount()
{
    QVERIFY(bMakeSource("refused_count", 1, 1000));
    std::vector<QVX_Channel*> voChannels{m_vpoChannels[0].get()};
    for (int64_t llCount : {int64_t(0), int64_t(-5)}) {
        QVX_ExportJob* poJob = nullptr;
        // The starter accepts the count and returns 0; the refusal comes from the run. Such a job
        // still reports its end, so the wait below succeeds and the error code carries the result.
        QCOMPARE(m_poControl->startExportJob(m_sDir + "/refused.qvxdat", &voChannels, 0, llCount, false, &poJob, 0),
                 0u);
        uint32_t dwError = 0;
        QVERIFY(bWaitFor(poJob, &dwError));
        QCOMPARE(dwError, 0x1100000Du);
        QVERIFY(!poJob->bIsSucceeded());
        QVERIFY(!poJob->poGetTarget()->bIsOpen());
    }
}

void QvxExportJobsTest::abortMidRun()
{
    QVERIFY(bMakeSource("abort_source", 4, 4000000));
    std::vector<QVX_Channel*> voChannels;
    for (auto& rpo : m_vpoChannels)
        voChannels.push_back(rpo.get());
    // An ASCII export of 16 M values takes a while: aborted once it runs.
    QVX_ExportJob* poExport = nullptr;
    QCOMPARE(m_poControl->startASCIIExportJob(m_sDir + "/aborted.txt", &voChannels, 0, 4000000, false, &poExport, kAsciiLayout, kAsciiDecimals),
             0u);
    QObject oReceiver;
    int iDone = 0;
    uint32_t dwError = 0;
    // The signals are connected by hand because bWaitFor would return only at the end of the job,
    // too late for an abort.
    connect(poExport, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    connect(poExport, &QVX_Job::sigErrorOccurred, &oReceiver, [&dwError](unsigned int dw, unsigned int) { dwError = dw; });
    QVX_JobControl::poGetInstance()->vStartJobs();
    // A status of 0 already shows as 1 percent, so 2 is the first value that proves progress in
    // the engine, from status 1000 on. Watching iDone too ends the wait if the job finishes early,
    // and the next check then fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(poExport->lGetProgress() >= 2 || iDone > 0, 60000);
    QCOMPARE(iDone, 0);
    poExport->vSetStopRequest(true);
    poExport->vAbort();
    QTRY_COMPARE_WITH_TIMEOUT(iDone, 1, 60000);
    // An abort is neither an error nor a success: no code is reported, yet bIsSucceeded is false.
    // The progress still goes to 100, so it tells that the job ended and not how.
    QCOMPARE(dwError, 0u);
    QVERIFY(!poExport->bIsSucceeded());
    QVERIFY(!poExport->poGetTarget()->bIsOpen());
    QCOMPARE(poExport->lGetProgress(), 100);
    // After the end an abort sends nothing (the target is gone).
    poExport->vAbort();

    // The conversion of the same file, aborted the same way.
    const QString sSource = m_poSource->sGetPath();
    QVX_ConvertFileJob* poConvert = nullptr;
    QCOMPARE(m_poControl->startConvertFileJob(sSource, m_sDir + "/aborted_conversion.txt", &poConvert), 0u);
    // The counter is shared with the export, which has already raised it to 1; without the reset
    // the wait would take the conversion for finished at once.
    iDone = 0;
    connect(poConvert, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    connect(poConvert, &QVX_Job::sigErrorOccurred, &oReceiver, [&dwError](unsigned int dw, unsigned int) { dwError = dw; });
    QVX_JobControl::poGetInstance()->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(poConvert->lGetProgress() >= 2 || iDone > 0, 60000);
    QCOMPARE(iDone, 0);
    poConvert->vSetStopRequest(true);
    poConvert->vAbort();
    QTRY_COMPARE_WITH_TIMEOUT(iDone, 1, 60000);
    QCOMPARE(dwError, 0u);
    QVERIFY(poConvert->bIsFinished());
    QVERIFY(!poConvert->bIsSucceeded());
    QCOMPARE(poConvert->dwGetResultCode(), 0u);
    QCOMPARE(poConvert->lGetProgress(), 100);
}

void QvxExportJobsTest::targetThatCannotBeFinished_data()
{
    QTest::addColumn<QString>("sFormat");
    // Text goes out as it is written; a native file completes its tables
    // when it is closed.
    QTest::newRow("ASCII") << "txt";
    QTest::newRow("native") << "qvxdat";
}

void QvxExportJobsTest::targetThatCannotBeFinished()
{
    QFETCH(QString, sFormat);
    QVERIFY(bMakeSource("full_disk_" + sFormat, 2, 300000));
    std::vector<QVX_Channel*> voChannels{m_vpoChannels[0].get(), m_vpoChannels[1].get()};
    // Both runs go through this one starter with the same channels and count, so the size of the
    // first target holds for the second.
    auto fnStart = [&](const QString& sPath, QVX_ExportJob** ppoJob) {
        return sFormat == "txt" ? m_poControl->startASCIIExportJob(sPath, &voChannels, 0, 300000, false, ppoJob,
                                                                   kAsciiLayout, kAsciiDecimals)
                                : m_poControl->startExportJob(sPath, &voChannels, 0, 300000, false, ppoJob, 0);
    };
    // The whole target once, for its size.
    const QString sWhole = m_sDir + "/whole." + sFormat;
    QVX_ExportJob* poWhole = nullptr;
    QCOMPARE(fnStart(sWhole, &poWhole), 0u);
    uint32_t dwError = 0;
    QVERIFY(bWaitFor(poWhole, &dwError));
    QCOMPARE(dwError, 0u);
    const qint64 llSize = QFileInfo(sWhole).size();
    // Keeps the limit meaningful: a missing or tiny target would make llSize - 100 negative, which
    // turns into a huge value in the unsigned rlim_t.
    QVERIFY(llSize > 100000);
    // A file size limit just below it stands in for a disk that fills up
    // at the very end (the signal that would end the process is ignored):
    // whether the cut or the close of the target tells, the export fails.
    struct sigaction stOld{};
    struct sigaction stIgnore{};
    stIgnore.sa_handler = SIG_IGN;
    // With the signal ignored, a write past the limit fails with EFBIG instead of ending the test
    // program. The old handling is kept in stOld for the way back.
    sigaction(SIGXFSZ, &stIgnore, &stOld);
    struct rlimit stLimit{};
    getrlimit(RLIMIT_FSIZE, &stLimit);
    const struct rlimit stSaved = stLimit;
    // Only the soft limit is lowered. The hard limit stays, so even a process without privileges
    // may raise the soft one again. A whole target of 1000000 bytes would give a limit of 999900,
    // so just the last 100 bytes do not fit.
    stLimit.rlim_cur = rlim_t(llSize - 100);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &stLimit), 0);
    QVX_ExportJob* poExport = nullptr;
    const uint32_t dwStart = fnStart(m_sDir + "/too_large." + sFormat, &poExport);
    // Kept in a variable and checked later: QCOMPARE and QVERIFY return from the function on
    // failure, which would leave the limit and the ignored signal in force for the whole process.
    // If the start failed, the wait is skipped and the job pointer is not used.
    const bool bEnded = dwStart == 0 && bWaitFor(poExport, &dwError);
    setrlimit(RLIMIT_FSIZE, &stSaved);
    sigaction(SIGXFSZ, &stOld, nullptr);
    QCOMPARE(dwStart, 0u);
    QVERIFY(bEnded);
    QVERIFY2(dwError != 0, "a target cut short was reported as exported");
    QVERIFY(!poExport->bIsSucceeded());
    // The code sent by the signal and the one kept in the job have to agree, so a caller may rely
    // on either.
    QCOMPARE(poExport->dwGetResultCode(), dwError);
    QVERIFY(!poExport->poGetTarget()->bIsOpen());
}

// The application object created here provides the event handling that delivers the job threads'
// signals to the test. The moc output is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(QvxExportJobsTest)
#include "qvxexportjobs_test.moc"
