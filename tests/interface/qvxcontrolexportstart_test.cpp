// SPDX-License-Identifier: GPL-3.0-or-later
// The export and conversion starters on a running engine (the demo cards'):
// per format the target record, the option in its place of the format
// block, the opened engine file and the registered, marked job; and the
// refusals that must come before anything is created.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <vector>

#include "interface/qvx_control.h"
#include "calculation/jobs/qvx_convertfilejob.h"
#include "interface/qvx_dataaccessinterface.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// The card that init selects, so that each test function and data row starts with an engine behind
// it.
constexpr uint32_t kDemoDigitizer = 100000;
}  // namespace

// Every test starts from a selected card and calls one starter of the control with file records
// and channels of its own. It then inspects the returned job, the target file and the job control,
// without waiting for the job's result. Job control and settings are shared instances, so cleanup
// has to empty them for the next row.
class QVX_ControlExportStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exportStarters_data();
    void exportStarters();
    void refusedSources_data();
    void refusedSources();
    void conversionEndings_data();
    void conversionEndings();

private:
    // Serves as HOME and holds the source and target paths of all tests.
    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlExportStartTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolexportstart";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // Both variables are set before init selects a card for the first time.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_ControlExportStartTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    // Switched off before the selection, as nobody is there to answer a dialog in a test run.
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
}

void QVX_ControlExportStartTest::cleanup()
{
    // Jobs go first, while the engine, the control and the settings they work with still exist.
    // The checks for an empty job list in later rows also depend on this.
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    // When the selection in init has failed there may be no engine to close.
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    // Reverse order of creation: the control was given the interface, and both were given the
    // settings.
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

// lFormat is the format number the target record must carry; the "byformat" row also passes it in.
// iWord is the index in adwFormat where the option must land, which differs between formats: 1 for
// native, 0 for MAT, 2 for WAVE.
void QVX_ControlExportStartTest::exportStarters_data()
{
    QTest::addColumn<QString>("sStarter");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<int>("iWord");  // format word holding the option, -1 none
    QTest::newRow("native: sorting word behind the first") << "native" << "e1.qvxdat" << 1 << 1;
    QTest::newRow("MAT: option word") << "mat" << "e2.mat" << 8 << 0;
    QTest::newRow("ASCII: option word and byte") << "ascii" << "e3.txt" << 4 << 0;
    QTest::newRow("WAVE: option after the callback") << "wave" << "e4.wav" << 17 << 2;
    QTest::newRow("pure binary: option after the callback") << "binary" << "e5.bin" << 16 << 2;
    QTest::newRow("VCD: option word") << "vcd" << "e6.vcd" << 18 << 0;
    // This starter and the one of the next row are called without an option, so -1 skips the check
    // of the format block.
    QTest::newRow("by format, no option") << "byformat" << "e7.qvxdat" << 1 << -1;
    QTest::newRow("previous generation") << "qzb" << "e8.qzb" << 2 << -1;
}

void QVX_ControlExportStartTest::exportStarters()
{
    QFETCH(QString, sStarter);
    QFETCH(QString, sName);
    QFETCH(int, lFormat);
    QFETCH(int, iWord);
    QVX_File oSource(0, m_sDir + "/source.qvxdat", 1);
    QVX_FileAIChannel oA(0), oB(1);
    // Both channels name the same file. The starters are not told the source separately and have
    // to take it from the channels.
    oA.vSetFile(&oSource);
    oB.vSetFile(&oSource);
    std::vector<QVX_Channel*> voChannels{&oA, &oB};
    const QString sPath = m_sDir + "/" + sName;
    // Differs from the other numbers passed or checked here (10, 100, 3 and 16), so finding it in
    // a word shows that the option itself arrived there.
    const uint32_t dwOption = 0x5;
    QVX_ExportJob* poJob = nullptr;
    // Starts as a failure, so success has to come from the starter's own return value.
    uint32_t dwResult = 1;
    if (sStarter == "native")
        dwResult = m_poControl->startExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption);
    else if (sStarter == "mat")
        dwResult = m_poControl->startMatlabExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption);
    else if (sStarter == "ascii")
        dwResult = m_poControl->startASCIIExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption, 3);
    else if (sStarter == "wave")
        dwResult = m_poControl->startWaveExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption);
    else if (sStarter == "binary")
        dwResult = m_poControl->startPureBinaryExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption);
    else if (sStarter == "vcd")
        dwResult = m_poControl->startVCDExportJob(sPath, &voChannels, 10, 100, true, &poJob, dwOption);
    else if (sStarter == "byformat")
        dwResult = m_poControl->startExportJobByFormat(lFormat, sPath, &voChannels, 10, 100, true, &poJob);
    else
        dwResult = m_poControl->startQZBExportJob(sPath, &voChannels, 10, 100, true, &poJob);
    QCOMPARE(dwResult, 0u);
    QVERIFY(poJob);

    QCOMPARE(poJob->poGetSource(), &oSource);
    QCOMPARE(poJob->voGetChannels(), voChannels);
    // 10 and 100 are passed next to each other in every starter; checking both shows that they
    // were not swapped.
    QCOMPARE(poJob->llGetFirstSample(), 10);
    QCOMPARE(poJob->llGetSamples(), 100);
    QVERIFY(poJob->bIsInterpolatedExport());
    QCOMPARE(poJob->poGetSettings(), m_poSettings);
    QCOMPARE(poJob->lGetPriority(), 2);
    // The starter only marks the job for starting. The job control, where it must be found under
    // its own id, is left to run it.
    QVERIFY(poJob->bGetStartRequest());
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QCOMPARE(poJobs->poGetJob(poJob->lGetJobId()), poJob);

    QVX_File* poTarget = poJob->poGetTarget();
    QVERIFY(poTarget && poTarget != &oSource);
    QCOMPARE(poTarget->lGetFormat(), lFormat);
    QCOMPARE(poTarget->lGetStorageId(), 0);
    QCOMPARE(poTarget->sGetPath(), sPath);
    // The target is already open when the starter returns and does not wait for the job to run.
    QVERIFY(poTarget->bIsOpen());
    // Not one of the settings' storages.
    QVERIFY(m_poSettings->poFindFileStorage(sPath) == nullptr);
    if (iWord >= 0) {
        ST_QVXE_OPENPARAM* poBlock = poTarget->poGetFormatSettings();
        QVERIFY(poBlock);
        // The same option value is looked for at a different index per format, so a starter that
        // fills in another format's layout fails here.
        QCOMPARE(poBlock->adwFormat[iWord], dwOption);
        // The byte option is the precision; the value option stays the
        // record's.
        if (lFormat == 4) {
            // The 3 is the extra last argument that only the ASCII starter gets. Word 1 must still
            // hold 16 after the option was written to word 0.
            QCOMPARE(poBlock->abFormat[8], uint8_t(3));
            QCOMPARE(poBlock->adwFormat[1], 16u);
        }
    }

    // Its failures reach the control's error report.
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    // Emitted by hand instead of provoking a real failure. One message shows that the starter
    // connected the job to the control exactly once.
    Q_EMIT poJob->sigErrorOccurred(0x1100000D, QVX_Job::kModuleProcessingJob);
    QCOMPARE(oErrors.count(), 1);
}

void QVX_ControlExportStartTest::refusedSources_data()
{
    QTest::addColumn<int>("iCase");
    QTest::newRow("channels of two data files") << 0;
    QTest::newRow("no channel") << 1;
}

// Both cases must end with the same code, since neither yields one single source file: two
// channels of different files, or an empty channel list.
void QVX_ControlExportStartTest::refusedSources()
{
    QFETCH(int, iCase);
    QVX_File oFirst(0, m_sDir + "/first.qvxdat", 1);
    QVX_File oSecond(0, m_sDir + "/second.qvxdat", 1);
    QVX_FileAIChannel oA(0), oB(1);
    oA.vSetFile(&oFirst);
    oB.vSetFile(&oSecond);
    std::vector<QVX_Channel*> voChannels;
    if (iCase == 0)
        voChannels = {&oA, &oB};
    const QString sPath = m_sDir + "/refused.qvxdat";
    QVX_ExportJob* poJob = nullptr;
    QCOMPARE(m_poControl->startExportJob(sPath, &voChannels, 0, 10, false, &poJob, 0), 0x1100000Du);
    // The job pointer must stay null, and the next two checks make sure that neither a target file
    // nor a registered job is left. No other test uses this target name, so a file found here
    // could only come from the starter.
    QVERIFY(!poJob);
    QVERIFY(!QFile::exists(sPath));
    QVERIFY(QVX_JobControl::poGetInstance()->bNoJobs());
}

// The ending of the target name alone decides. Refused rows give 0 as format, which is not looked
// at because the test returns before that comparison.
void QVX_ControlExportStartTest::conversionEndings_data()
{
    QTest::addColumn<QString>("sTarget");
    QTest::addColumn<uint>("dwResult");
    QTest::addColumn<int>("lFormat");
    // The ending is compared with regard to case: "c.TXT" is refused while "c.txt" is accepted as
    // format 4.
    QTest::newRow("ASCII ending in capitals") << "c.TXT" << 0x1100001Cu << 0;
    // MAT is refused here although exportStarters writes it as format 8: conversion accepts fewer
    // targets than export.
    QTest::newRow("MAT cannot be converted") << "c.mat" << 0x1100001Cu << 0;
    QTest::newRow("no ending") << "c" << 0x1100001Cu << 0;
    QTest::newRow("previous generation") << "c.qzb" << 0u << 2;
    QTest::newRow("ASCII") << "c.txt" << 0u << 4;
}

void QVX_ControlExportStartTest::conversionEndings()
{
    QFETCH(QString, sTarget);
    QFETCH(uint, dwResult);
    QFETCH(int, lFormat);
    // A readable native source with one channel.
    const QString sSource = m_sDir + "/convsource.qvxdat";
    {
        // The inner block ends the file record and its access object before the starter opens the
        // same path by itself.
        QVX_File oSource(0, sSource, 1);
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName("A");
        oChannel.vSetLen(64);
        oChannel.vSetSampleRate(1e6);
        QCOMPARE(oAccess.openFile(&oSource, 6), 0u);
        // The channel has to be described before data are generated, since its length of 64 and
        // its rate are set there.
        QCOMPARE(oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oSource), 0u);
        ST_QVXE_GENSINE stSine{2, 0.0, 1000, -1000, 0};
        // The file has one channel, so the addresses of single variables serve as the lists of
        // generator codes and parameters.
        const uint32_t dwCode = QVXE_GEN_SINE;
        const void* pvParam = &stSine;
        QCOMPARE(QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oSource.hGetHandle(), &dwCode, &pvParam), 0u);
        // Closed before the conversion, which gets only the path and has to read everything back
        // from the file.
        QCOMPARE(oAccess.closeFile(&oSource), 0u);
    }
    QVX_ConvertFileJob* poJob = nullptr;
    QCOMPARE(m_poControl->startConvertFileJob(sSource, m_sDir + "/" + sTarget, &poJob), dwResult);
    if (dwResult != 0) {
        // A refusal must leave neither a job pointer nor a registered job, as with the export
        // starters.
        QVERIFY(!poJob);
        QVERIFY(QVX_JobControl::poGetInstance()->bNoJobs());
        return;
    }
    QVERIFY(poJob);
    // No format was passed in for the source, so the 1 was determined by the starter.
    QCOMPARE(poJob->poGetSource()->lGetFormat(), 1);
    QCOMPARE(poJob->poGetTarget()->lGetFormat(), lFormat);
    QVERIFY(poJob->poGetSource()->bIsOpen());
    QVERIFY(poJob->poGetTarget()->bIsOpen());
    // Marked for starting and given the same priority 2 as an export job.
    QVERIFY(poJob->bGetStartRequest());
    QCOMPARE(poJob->lGetPriority(), 2);
}

QTEST_MAIN(QVX_ControlExportStartTest)
#include "qvxcontrolexportstart_test.moc"
