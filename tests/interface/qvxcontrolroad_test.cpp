// SPDX-License-Identifier: GPL-3.0-or-later
// The program-level road on the simulated demo cards: card selection at
// start-up, a single acquisition from the start to the data in the file
// channels, and the program close, idle and during a run. Also the card
// kinds that may run together, and the restart of a continuous run after a
// trigger change.
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>

#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/support/krvm_demo_signal.h"
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;
constexpr int kRunBoundMs = 10000;
}  // namespace

class QVX_ControlRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void deviceKinds_data();
    void deviceKinds();
    void defaultDemoSetAsksForCards();
    void automaticChoiceBySyncGroup_data();
    void automaticChoiceBySyncGroup();
    void startDialogRequested();
    void lockDialogCancelled();
    void singleAcquisitionAndClose();
    void closeDuringRun();
    void finishedReportAfterClose();
    void closeLeavesStuckJobBehind();
    void triggerChangeInLoopRestartsAfterEnd();

private:
    uint32_t dwSelectDigitizer();

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlRoadTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolroad";
    QDir(m_sDir).removeRecursively();
    // A home of its own: the simulated driver library's built-in demo cards.
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_ControlRoadTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
}

void QVX_ControlRoadTest::cleanup()
{
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    m_poControl = nullptr;
    m_poInterface = nullptr;
    QVX_Settings::vDeleteInstance();
}

uint32_t QVX_ControlRoadTest::dwSelectDigitizer()
{
    m_poSettings->vSetShowStartDlg(false);
    const uint32_t dwResult = m_poControl->selectHardwareAtStart({kDemoDigitizer}, false);
    // As the main window's trigger-enable button starts: runs trigger at once.
    m_poSettings->m_bTriggerEnabled = true;
    // A run whose buffer holds the demo card's notify block, which grows
    // with the sample rate.
    if (dwResult == 0) {
        m_poSettings->poGetMemSetting(0)->vSetMemSize(65536);
        m_poSettings->poGetMemSetting(0)->vSetPostTrigger(65536 - 4096);
        QVX_SettingClk* poClock = m_poSettings->poGetClkSetting(0);
        poClock->bSetRateSelected = true;
        poClock->qwSampleRate = 1000000;
        poClock->dEffSampleRate = 1000000.0;
    }
    return dwResult;
}

void QVX_ControlRoadTest::deviceKinds_data()
{
    // Channel counts per card: analog in, analog out, digital in, digital out.
    QTest::addColumn<QList<QList<int>>>("loCards");
    QTest::addColumn<uint>("dwResult");
    const QList<int> ai{4, 0, 0, 0};
    const QList<int> ao{0, 2, 0, 0};
    const QList<int> dio{0, 0, 16, 16};
    const QList<int> dout{0, 0, 0, 16};
    QTest::newRow("analog in alone") << QList<QList<int>>{ai} << 0u;
    QTest::newRow("analog in and out") << QList<QList<int>>{ai, ao} << 0x11000015u;
    QTest::newRow("analog out and in") << QList<QList<int>>{ao, ai} << 0x11000015u;
    QTest::newRow("digital output card and analog in") << QList<QList<int>>{dout, ai} << 0x11000015u;
    QTest::newRow("digital I/O goes with analog in") << QList<QList<int>>{ai, dio} << 0u;
    QTest::newRow("digital I/O, then analog out") << QList<QList<int>>{dio, ao} << 0u;
    QTest::newRow("digital I/O, analog out, analog in") << QList<QList<int>>{dio, ao, ai} << 0x11000015u;
    QTest::newRow("digital I/O, analog in, analog out") << QList<QList<int>>{dio, ai, ao} << 0x11000015u;
}

void QVX_ControlRoadTest::deviceKinds()
{
    QFETCH(QList<QList<int>>, loCards);
    QFETCH(uint, dwResult);
    for (const QList<int>& lCounts : loCards)
        poAddTestCard(m_poSettings, lCounts[0], lCounts[1], lCounts[2], lCounts[3]);
    QCOMPARE(m_poControl->dwCheckDeviceKinds(), dwResult);
}

void QVX_ControlRoadTest::defaultDemoSetAsksForCards()
{
    // The three demo cards share no sync group: the automatic choice gives
    // way to the start dialog and locks nothing. The user cancels it.
    m_poSettings->vSetShowStartDlg(false);
    QSignalSpy oDialog(m_poControl, &QVX_Control::sigQuvex6StartDialog);
    connect(m_poControl, &QVX_Control::sigQuvex6StartDialog, this,
            [this] { m_poControl->slDevToLockMasksSetByDlg(false, false); });
    QCOMPARE(m_poControl->selectHardwareAtStart({}, false), 0x11000002u);
    QCOMPARE(oDialog.count(), 1);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 3u);
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 0u);
    for (int i = 0; i < QVX_Settings::kNumLockMasks; ++i)
        QCOMPARE(m_poSettings->dwGetLockMask(i), 0u);
}

void QVX_ControlRoadTest::automaticChoiceBySyncGroup_data()
{
    // Two digitizers, each with its demo sync group; the first carries the
    // synchronisation module of its group.
    QTest::addColumn<int>("lGroup0");
    QTest::addColumn<int>("lGroup1");
    QTest::addColumn<bool>("bBothTaken");
    QTest::newRow("one sync group") << 5 << 5 << true;
    QTest::newRow("two sync groups") << 5 << 6 << false;
}

void QVX_ControlRoadTest::automaticChoiceBySyncGroup()
{
    QFETCH(int, lGroup0);
    QFETCH(int, lGroup1);
    QFETCH(bool, bBothTaken);
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Type 0x074440 (a digitizer); features 0xB plus 0x20 (sync module).
    oConf.write(QString("[Demo Card # 01]\nType = 476224\nFeatures = 43\nDemoSyncGroup = %1\n\n"
                        "[Demo Card # 02]\nType = 476224\nFeatures = %3\nDemoSyncGroup = %2\n")
                    .arg(lGroup0)
                    .arg(lGroup1)
                    .arg(lGroup0 == lGroup1 ? 11 : 43)
                    .toLatin1());
    oConf.close();
    m_poSettings->vSetShowStartDlg(false);
    QSignalSpy oDialog(m_poControl, &QVX_Control::sigQuvex6StartDialog);
    connect(m_poControl, &QVX_Control::sigQuvex6StartDialog, this,
            [this] { m_poControl->slDevToLockMasksSetByDlg(false, false); });
    const uint32_t dwResult = m_poControl->selectHardwareAtStart({}, false);
    QFile::remove(oConf.fileName());
    QCOMPARE(dwResult, bBothTaken ? 0u : 0x11000002u);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 2u);
    QVX_Device* poFirst = m_poSettings->poGetDetectedDevice(0);
    QVX_Device* poSecond = m_poSettings->poGetDetectedDevice(1);
    QVERIFY(poFirst->m_dwSyncGroup != 0);
    QCOMPARE(poFirst->m_dwSyncGroup == poSecond->m_dwSyncGroup, bBothTaken);
    QCOMPARE(oDialog.count(), bBothTaken ? 0 : 1);
    QCOMPARE(m_poSettings->dwGetDeviceCount(), bBothTaken ? 2u : 0u);
    QCOMPARE(poFirst->m_bSelected, bBothTaken);
    QCOMPARE(poSecond->m_bSelected, bBothTaken);
}

void QVX_ControlRoadTest::startDialogRequested()
{
    // A serial number that no card has is ignored; the stored wish for the
    // start dialog then decides. There the user picks the generator card
    // (tried and let go) and starts (taken), and the start-up goes on with it.
    m_poSettings->vSetShowStartDlg(true);
    QSignalSpy oDialog(m_poControl, &QVX_Control::sigQuvex6StartDialog);
    QSignalSpy oLock(m_poControl, &QVX_Control::sigDevLockError);
    // Whether the engine holds the picked cards, after the try and after
    // Start.
    const auto bHeld = [this] { return m_poControl->poGetInterface()->poGetControl()->bIsLocked(); };
    bool bHeldWhileWaiting = true;
    bool bHeldAtStart = false;
    connect(m_poControl, &QVX_Control::sigQuvex6StartDialog, this, [&] {
        QVX_Device* poCard = m_poSettings->poGetDetectedDevice(1);
        poCard->m_bSelected = true;
        m_poSettings->vSetLockMask(poCard->m_dwSyncSystem, 1u << poCard->m_dwSystemPos);
        m_poControl->slDevToLockMasksSetByDlg(true, false);
        bHeldWhileWaiting = bHeld();
        m_poControl->slLockDevsForStart(false);
        bHeldAtStart = bHeld();
    });
    QCOMPARE(m_poControl->selectHardwareAtStart({4711}, false), 0u);
    QCOMPARE(oDialog.count(), 1);
    // A dialog that waits for the user holds no card another program may
    // want; Start takes it.
    QVERIFY2(!bHeldWhileWaiting, "the tried pick still holds the card while the dialog waits");
    QVERIFY2(bHeldAtStart, "Start did not take the card");
    QCOMPARE(oLock.count(), 2);
    QCOMPARE(oLock.at(0).at(0).toUInt(), 0u);
    QCOMPARE(oLock.at(1).at(0).toUInt(), 0u);
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
    QCOMPARE(m_poSettings->poGetDevice(0)->m_dwSerialNumber, 100001u);
}

void QVX_ControlRoadTest::lockDialogCancelled()
{
    QSignalSpy oLock(m_poControl, &QVX_Control::sigDevLockError);
    m_poControl->slDevToLockMasksSetByDlg(false, false);
    QCOMPARE(m_poControl->dwGetDevLockError(), 0x11000002u);
    QCOMPARE(oLock.count(), 0);
}

void QVX_ControlRoadTest::singleAcquisitionAndClose()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
    QVX_Device* poCard = m_poSettings->poGetDevice(0);
    QCOMPARE(poCard->m_dwSerialNumber, kDemoDigitizer);
    QVERIFY(m_poInterface->poGetControl()->bIsLocked());
    QVERIFY(m_poSettings->lGetChannelCount() > 0);
    QVERIFY(!m_poSettings->voGetInternalSettings().isEmpty());
    QVX_DevAIChannel* poInput = poCard->poGetAIChannel(0);
    QVERIFY(poInput);
    QVERIFY(poInput->bIsEnabled());

    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    QList<int> llStates;
    connect(m_poControl, &QVX_Control::sigGUIStateChanged, this,
            [&] { llStates << m_poSettings->lGetGUIState(); });
    // Without a trigger source the start asks; a demo run may go without.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    m_poControl->slStartSingle();
    QVERIFY2(oErrors.isEmpty(), qPrintable(lsTexts(oErrors).join(" | ")));
    QVERIFY(m_poControl->bIsHardwareBusy());
    QCOMPARE(m_poSettings->lGetGUIState(), 3);
    QTRY_VERIFY2_WITH_TIMEOUT(!m_poControl->bIsHardwareBusy(), qPrintable(lsTexts(oBar).join(" | ")), kRunBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(oData.count() > 0, kRunBoundMs);

    const QStringList lsBar = lsTexts(oBar);
    QVERIFY2(!lsBar.isEmpty() && lsBar.first() == "Singleshot", qPrintable(lsBar.join(" | ")));
    int iFinished = -1;
    for (int i = 0; i < lsBar.size(); ++i) {
        if (lsBar.at(i).startsWith("Finished ........ "))
            iFinished = i;
    }
    QVERIFY2(iFinished > 0, qPrintable(lsBar.join(" | ")));
    QVERIFY(lsBar.at(iFinished).endsWith(" transferred"));
    QVERIFY2(!lsBar.mid(iFinished).contains("Ready"), qPrintable(lsBar.join(" | ")));
    QVERIFY2(llStates.contains(3) && llStates.last() == 2, qPrintable(QString::number(llStates.size())));
    QCOMPARE(m_poSettings->lGetGUIState(), 2);

    // The file channel holds the demo sine of input 0 at the card's clock in
    // the input's range.
    QVX_FileChannel* poFile = poInput->poGetFileChannel();
    QVERIFY(poFile);
    QVERIFY(poFile->bIsDataValid());
    QVERIFY(poFile->qwGetLen(false) >= 1024);
    QVX_DataAccessInterface oAccess(static_cast<QVXE_HANDLE>(m_poSettings->poGetEngine()));
    oAccess.selectAnalogChannel(poFile->lGetIndexInFile());
    QCOMPARE(oAccess.readDataBlock(poFile->poGetFile(), 0), 0u);
    QVERIFY(oAccess.dwGetReadLength() >= 256);
    const auto* anSamples =
        static_cast<const int16_t*>(oAccess.roGetResult().apvAData[oAccess.selectedChannelPos(0)]);
    QVERIFY(anSamples);
    const uint32_t dwBits = poInput->dwGetResolution();
    const auto qwRate = static_cast<uint64_t>(poFile->dGetSampleRate(false));
    for (uint64_t n : {0, 128, 256, 255})
        QCOMPARE(long(anSamples[n]), long(krvmdemo::lSample(n, 0, qwRate, poFile->lGetRangeMax(), dwBits)));
    oAccess.freeCurrentBlock(poFile->poGetFile(), true);
    oAccess.closeFile(poFile->poGetFile());

    const QString sTempFile = m_poSettings->sGetTempFilePath();
    QCOMPARE(m_poControl->prepareClose(), 0u);
    QVERIFY(m_poSettings->poGetEngine() == nullptr);
    QVERIFY(!QFile::exists(sTempFile));
}

void QVX_ControlRoadTest::closeDuringRun()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    QSignalSpy oClose(m_poControl, &QVX_Control::sigCloseApplication);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    m_poControl->slStartSingle();
    QVERIFY(m_poControl->bIsHardwareBusy());
    QCOMPARE(m_poControl->prepareClose(), 0x11000010u);
    QTRY_COMPARE_WITH_TIMEOUT(oClose.count(), 1, kRunBoundMs);
    QVERIFY(m_poSettings->poGetEngine() == nullptr);
    QVERIFY(!QFile::exists(m_poSettings->sGetTempFilePath()));
}

// A Loop aborted while its status thread waits for the cycle's jobs reports
// that cycle's end once more, and that report may arrive after the close has
// released the cards: it reads nothing and raises no error box, which would
// keep the program from ending.
void QVX_ControlRoadTest::finishedReportAfterClose()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    QCOMPARE(m_poControl->prepareClose(), 0u);
    QVERIFY(m_poSettings->poGetEngine() == nullptr);
    QVX_ControlTestAccess::RunState oLate;
    oLate.bAcquisition = true;
    oLate.bClosing = true;
    oLate.lRunKind = 2;
    QVX_ControlTestAccess::vSet(*m_poControl, oLate);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    m_poControl->slSetStatus(128, 4096, 0, 0, nullptr, nullptr);
    QCOMPARE(oErrors.count(), 0);
    QCOMPARE(oData.count(), 0);
}

void QVX_ControlRoadTest::closeLeavesStuckJobBehind()
{
    // A job whose body never comes back in time: the close gives up on it
    // with a log line naming it, and goes on while the job still runs.
    QCOMPARE(dwSelectDigitizer(), 0u);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    auto* poJob = new QVX_TestCalcJob(QStringLiteral("Stuck"), QString(), QString(), poJobs->lNewJobId());
    const int32_t lId = poJob->lGetJobId();
    poJob->vHold();
    poJobs->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poJobs->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsInside(), kRunBoundMs);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Closing: jobs %1 did not end within \\d+ ms").arg(lId)));
    QCOMPARE(m_poControl->prepareClose(), 0u);
    QVERIFY(poJob->bIsInside());
    QVERIFY(m_poSettings->poGetEngine() == nullptr);
    // Let it go: the job control deletes it once its thread has ended.
    poJob->vRelease();
    QTRY_VERIFY_WITH_TIMEOUT(poJobs->bNoJobs(), kRunBoundMs);
}

void QVX_ControlRoadTest::triggerChangeInLoopRestartsAfterEnd()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = true;
    oState.bAcquisition = true;
    oState.lRunKind = 2;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bLoopMode = true;
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    m_poControl->slSetupTrigger();
    QCOMPARE(oErrors.count(), 0);
    QVERIFY(m_poControl->bIsRestartPending());
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QVERIFY(!m_poSettings->m_bLoopMode);
    QVERIFY(!m_poControl->poGetRestartTimer()->isActive());
    // The end report of the stopped cycle schedules the restart.
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    m_poControl->slSetStatus(1, 0, 0, 0, nullptr, nullptr);
    QVERIFY(m_poControl->poGetRestartTimer()->isActive());
    QCOMPARE(m_poControl->poGetRestartTimer()->interval(), 500);
    QCOMPARE(oBar.count(), 0);
    m_poControl->poGetRestartTimer()->stop();
}

QTEST_MAIN(QVX_ControlRoadTest)
#include "qvxcontrolroad_test.moc"
