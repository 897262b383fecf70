// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator in the real main window on the demo generator alone
// (paced, as the card runs): the default pages (a sine on output 0, a
// rectangle on output 1, 1000 mV, base 100 kHz) go through the window's own
// wiring to the cards' clock, the synthesis and the real data thread and
// engine; the two generated channels then hold whole base periods whose
// samples numpy computes from the records, and each closes on itself.
// The main road from "Hardware" -> "Easy Generator": Start replays both
// channels (the card's replay hash is that of their samples), an edit while
// running restarts the card once with the new samples, Stop and closing
// stop it. A failing generation shows its code and starts nothing; a setup
// file applied "in use" assigns only what the thread has written; a project
// saved with the generator shown brings it back with its pages. "Store
// setup" onto a device, a link, a folder or over a file leaves each as it
// should be, and a failure's box names the file and the cause.
// ctest-labels: threads
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "calculation/qvx_jobcontrol.h"
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_control.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "platform/krvm_sim/krvm_sim.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/qvx_statustext.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"

namespace {

constexpr int kPassBoundMs = 60000;
using Tree = QVX_DlgChannelListOutput;

uint64_t qwFnv(uint64_t qwHash, const void* pv, size_t n)
{
    const auto* pb = static_cast<const uint8_t*>(pv);
    for (size_t i = 0; i < n; ++i) {
        qwHash ^= pb[i];
        qwHash *= 0x100000001B3ull;
    }
    return qwHash;
}

int64_t llCardRegister(uint32_t dwRegister)
{
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {};
    adwMask[0] = 1u;
    int64_t llValue = -1;
    if (QVXHW_dwGetParam_i64(QVX_Settings::poGetInstance()->poGetEngine(), adwMask, dwRegister, &llValue,
                             nullptr) != 0)
        return -1;
    return llValue;
}

// The FNV-1a hash of the channels' samples interleaved, as the card takes
// them from its buffer; read back from their engine file.
uint64_t qwReplayHash(const std::vector<QVX_Channel*>& vpoChannels)
{
    std::vector<QVector<double>> vvd;
    for (QVX_Channel* po : vpoChannels)
        vvd.push_back(vdReadFileSamples(po->poGetFileChannel()));
    uint64_t qwHash = 0xCBF29CE484222325ull;
    for (int k = 0; k < vvd.front().size(); ++k) {
        for (const QVector<double>& rvd : vvd) {
            const int16_t n = static_cast<int16_t>(rvd.value(k));
            qwHash = qwFnv(qwHash, &n, 2);
        }
    }
    return qwHash;
}

// The data thread's reports, received on the GUI thread as the dialog
// receives them (queued).
class PassLog : public QObject
{
public:
    explicit PassLog(QVX_SignalGeneratorDataThread* poThread)
    {
        connect(poThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, this, [this] { ++lSuspends; },
                Qt::QueuedConnection);
        connect(poThread, &QVX_SignalGeneratorDataThread::sigErrorOccurred, this,
                [this](uint32_t dwCode) { adwErrors.append(dwCode); }, Qt::QueuedConnection);
    }
    int lSuspends = 0;
    QList<uint32_t> adwErrors;
};

// The record's fields as the oracle takes them.
QStringList lsOracleArguments(uint32_t dwCode, const void* pv)
{
    auto sNum = [](double d) { return QString::number(d, 'g', 17); };
    if (dwCode == QVXE_GEN_SINE) {
        const auto* p = static_cast<const ST_QVXE_GENSINE*>(pv);
        return {"sine", QString::number(p->dwPeriods), sNum(p->dPhase), QString::number(p->nHigh),
                QString::number(p->nLow), QString::number(p->bInvert)};
    }
    if (dwCode == QVXE_GEN_RECTANGLE) {
        const auto* p = static_cast<const ST_QVXE_GENRECT*>(pv);
        return {"rect", QString::number(p->dwPeriods), sNum(p->dPhase), QString::number(p->dwHighShare),
                QString::number(p->nHigh), QString::number(p->nLow), QString::number(p->wEdgeSamples),
                QString::number(p->bInvert)};
    }
    return {};
}

}  // namespace

class QvxEasyGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void demoGeneratorSignals();
    void mainRoad();
    void failingGeneration();
    void setupAppliedInUse();
    void projectKeepsGenerator();
    void storedSetupWhatIsLeft_data();
    void storedSetupWhatIsLeft();

private:
    QString sOpenWindow();
    // The generator as the user opens it: "Hardware" -> "Easy Generator".
    QVX_DlgSignalGenerator* poOpenGenerator();
    // Waits until the card replays: the button reads "Stop", the control
    // runs and the card's output grows.
    bool bRunning(QVX_DlgSignalGenerator* poDlg);

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxEasyGeneratorTest::initTestCase()
{
    // Without it the spies on the assignment would not connect at all.
    qRegisterMetaType<std::vector<QVX_Channel*>*>("std::vector<QVX_Channel*>*");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxeasygenerator";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QvxEasyGeneratorTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

QString QvxEasyGeneratorTest::sOpenWindow()
{
    vResetAppProgramSettings();
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    const QByteArray abConf("[Demo Card # 01]\nType = 484897\n");
    if (!oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) || oConf.write(abConf) != abConf.size())
        return "the driver setup file cannot be written";
    oConf.close();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return "the window's start-up did not continue";
    m_poWindow->show();
    if (!bWaitForDelayedStartup(m_poWindow.get()))
        return "the delayed start-up did not run";
    return QString();
}

void QvxEasyGeneratorTest::demoGeneratorSignals()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    m_poWindow->slStartEasyGenerator();
    QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetExistingInstance();
    QVERIFY(poDlg && poDlg->isVisible());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    QCOMPARE(poTabs->count(), 2);
    QCOMPARE(poTabs->tabText(0), poCard->poGetAOChannel(0)->sGetName());
    QCOMPARE(poTabs->tabText(1), poCard->poGetAOChannel(1)->sGetName());

    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    poThread->clearTexts();
    QVERIFY(poDlg->bGenerateData());
    QVX_SettingClk* poClk = poSettings->poGetMasterClkSetting();
    const int64_t M = poSettings->poGetMemSetting(0)->llMemSize;
    const uint64_t R = poClk->qwSampleRate;
    qInfo("demo generator: %s clock, R = %llu, M = %lld, effective rate %.0f",
          poDlg->bIsVariableClock() ? "variable" : "fixed-rate", static_cast<unsigned long long>(R),
          static_cast<long long>(M), poClk->dGetSampleRate());
    if (poDlg->bIsVariableClock() && poClk->dGetSampleRate() == 124800000.0) {
        QCOMPARE(R, uint64_t(124800000));
        QCOMPARE(M, int64_t(9984));
    }
    // Whole base periods: d = R / F samples each.
    const double d = static_cast<double>(R) / 100000.0;
    QCOMPARE(std::fmod(static_cast<double>(M), d), 0.0);

    // The records as handed over: one group of the two channels.
    QCOMPARE(poThread->roGetJobChannels().size(), 1);
    const QVector<uint32_t> vdwCodes = poThread->vdwGetJobCodes(0);
    QCOMPARE(vdwCodes, QVector<uint32_t>({QVXE_GEN_SINE, QVXE_GEN_RECTANGLE}));
    const ST_QVXE_GENSINE stSine = *static_cast<const ST_QVXE_GENSINE*>(poThread->vpvGetJobRecords(0).at(0));
    const ST_QVXE_GENRECT stRect = *static_cast<const ST_QVXE_GENRECT*>(poThread->vpvGetJobRecords(0).at(1));
    QCOMPARE(double(stSine.dwPeriods), static_cast<double>(M) / d);
    QCOMPARE(stRect.dwHighShare, 50u);

    PassLog oLog(poThread);
    poThread->startWork();
    QVERIFY(QTest::qWaitFor([&oLog] { return oLog.lSuspends > 0; }, kPassBoundMs));
    QVERIFY2(oLog.adwErrors.isEmpty(), qPrintable(QString::number(oLog.adwErrors.value(0))));

    const std::vector<QVX_Channel*>& vpo = poDlg->voGetGeneratedChannels();
    QCOMPARE(vpo.size(), size_t(2));
    const char* const apszNames[2] = {"EasilyGenerated_00", "EasilyGenerated_01"};
    const void* const apvRecords[2] = {&stSine, &stRect};
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(vpo.at(c)->sGetName(), QString(apszNames[c]));
        QCOMPARE(poSettings->poGetChannelByName(apszNames[c]), vpo.at(c));
        QVX_FileChannel* poFile = vpo.at(c)->poGetFileChannel();
        QVERIFY(poFile && poFile->bIsEasyGenerator());
        const QVector<double> vdSamples = vdReadFileSamples(poFile);
        QCOMPARE(int64_t(vdSamples.size()), M);
        QVector<int16_t> vnSamples;
        for (double dValue : vdSamples)
            vnSamples << static_cast<int16_t>(dValue);
        QVX_Oracle oOracle(QStringLiteral("easygenerator_%1").arg(c));
        QVERIFY(oOracle.bWriteInt16("samples.i16", vnSamples));
        QVERIFY2(oOracle.bRun("easy_generator.py", lsOracleArguments(vdwCodes.at(c), apvRecords[c])),
                 qPrintable(oOracle.sGetReport()));
    }
}

QVX_DlgSignalGenerator* QvxEasyGeneratorTest::poOpenGenerator()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    // The control takes a start only once the calculations are ready.
    if (!QTest::qWaitFor([poJobs]() { return poJobs->bAllJobsReady(); }, kPassBoundMs))
        return nullptr;
    // A replay, like every run, waits for its trigger until it is enabled.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    if (!QTest::qWaitFor([poSettings]() { return poSettings->m_bTriggerEnabled; }, kPassBoundMs))
        return nullptr;
    QAction* poAction = m_poWindow->poActStartEasyGenerator;
    if (!poAction->isVisible() || !poAction->isEnabled())
        return nullptr;
    poAction->trigger();
    QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetExistingInstance();
    return poDlg && QTest::qWaitForWindowExposed(poDlg) ? poDlg : nullptr;
}

bool QvxEasyGeneratorTest::bRunning(QVX_DlgSignalGenerator* poDlg)
{
    QPushButton* poStart = poDlg->poGetStartButton();
    QVX_Control* poControl = m_poWindow->poGetControl();
    if (!QTest::qWaitFor([&] { return poStart->text() == "Stop" && poControl->bIsHardwareBusy(); }, kPassBoundMs))
        return false;
    const int64_t llFrames = llCardRegister(KRVSIM_OUTPUT_FRAMES);
    return QTest::qWaitFor([&] { return llCardRegister(KRVSIM_OUTPUT_FRAMES) > llFrames; }, kPassBoundMs);
}

void QvxEasyGeneratorTest::mainRoad()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_DlgSignalGenerator* poDlg = poOpenGenerator();
    QVERIFY(poDlg);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    QCOMPARE(poTabs->count(), 2);
    QCOMPARE(poTabs->tabText(1), poCard->poGetAOChannel(1)->sGetName());
    // The output dock is locked while the generator is shown.
    QVERIFY(!m_poWindow->poDlgChannelsOutput->isEnabled());

    QSignalSpy oStops(poDlg, &QVX_DlgSignalGenerator::sigStopHW);
    PassLog oSuspends(poDlg->poGetDataThread());
    QPushButton* poStart = poDlg->poGetStartButton();
    QTest::mouseClick(poStart, Qt::LeftButton);
    QVERIFY(bRunning(poDlg));
    QCOMPARE(oSuspends.lSuspends, 1);
    const std::vector<QVX_Channel*> vpo = poDlg->voGetGeneratedChannels();
    QCOMPARE(vpo.size(), size_t(2));
    Tree* poTree = m_poWindow->poDlgChannelsOutput->poChannelListOutput;
    for (int c = 0; c < 2; ++c) {
        QVX_FileChannel* poFile = vpo.at(c)->poGetFileChannel();
        QVERIFY(poFile->bIsDataValid());
        // Page j's signal on output j (the list keeps its order through the
        // assignment's receivers).
        QCOMPARE(vpo.at(c)->sGetName(), QString("EasilyGenerated_0%1").arg(c));
        QCOMPARE(poCard->poGetAOChannel(c)->poGetAssignedChannel(), static_cast<QVX_Channel*>(poFile));
        QCOMPARE(poTree->vpoAOChannelItems[c]->text(Tree::kColAssigned), vpo.at(c)->sGetName());
    }
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x4000u);
    const int64_t M = poSettings->poGetMemSetting(0)->llMemSize;
    QCOMPARE(poSettings->poGetMemSetting(0)->llLoops, int64_t(0));
    QCOMPARE(vpo.at(0)->poGetFileChannel()->qwGetLen(false), M);
    // The card took both channels once, in order.
    QVERIFY(QTest::qWaitFor([M] { return llCardRegister(KRVSIM_REPLAY_BYTES) >= M * 2 * 2; }, kPassBoundMs));
    QCOMPARE(llCardRegister(KRVSIM_REPLAY_BYTES), M * 2 * 2);
    QCOMPARE(static_cast<uint64_t>(llCardRegister(KRVSIM_REPLAY_HASH)), qwReplayHash(vpo));
    const uint64_t qwFirstHash = qwReplayHash(vpo);
    QCOMPARE(oStops.count(), 0);

    // Edits while it runs: one restart, after the last of them, with the
    // new samples (the amplitude is the output's range, the phase moves
    // the samples).
    QVX_DlgSignalGeneratorWaveformSetup* poPage = poDlg->voGetPages().at(0);
    poPage->poSpinBoxAmplitude->setValue(600);
    poPage->poSpinBoxAmplitude->setValue(400);
    poPage->poSliderPhaseShift->setValue(90);
    QVERIFY(poStart->text() == "Stop" || poStart->text() == "Restarting...");
    QVERIFY(QTest::qWaitFor([&] { return oStops.count() >= 1; }, kPassBoundMs));
    QVERIFY(bRunning(poDlg));
    QVERIFY(QTest::qWaitFor([&] { return llCardRegister(KRVSIM_REPLAY_BYTES) >= M * 2 * 2; }, kPassBoundMs));
    QCOMPARE(oStops.count(), 1);
    QCOMPARE(oSuspends.lSuspends, 2);
    QCOMPARE(poDlg->voGetGeneratedChannels(), vpo);
    const uint64_t qwNewHash = qwReplayHash(vpo);
    QVERIFY(qwNewHash != qwFirstHash);
    QCOMPARE(static_cast<uint64_t>(llCardRegister(KRVSIM_REPLAY_HASH)), qwNewHash);
    QCOMPARE(poCard->poGetAOChannel(0)->lGetOutputRange(), 400);

    // The main window's Stop: the button follows, the card stops.
    m_poWindow->poActStopHardware->trigger();
    QCOMPARE(poStart->text(), QString("Start"));
    QVERIFY(!poStart->isChecked());
    QVERIFY(QTest::qWaitFor([&] { return !m_poWindow->poGetControl()->bIsHardwareBusy(); }, kPassBoundMs));
    QVERIFY(QTest::qWaitFor([] { return QVX_JobControl::poGetInstance()->bAllJobsReady(); }, kPassBoundMs));

    // Start, then Stop with the dialog's button: the frames stop growing.
    QTest::mouseClick(poStart, Qt::LeftButton);
    QVERIFY(bRunning(poDlg));
    QTest::mouseClick(poStart, Qt::LeftButton);
    QCOMPARE(oStops.count(), 2);
    QCOMPARE(poStart->text(), QString("Start"));
    QVERIFY(!m_poWindow->poGetControl()->bIsHardwareBusy());
    const int64_t llStopped = llCardRegister(KRVSIM_OUTPUT_FRAMES);
    // The card has left its run: it outputs nothing more.
    QCOMPARE(llCardRegister(KRV_STATUS), int64_t(KRV_READY));
    QCOMPARE(llCardRegister(KRVSIM_OUTPUT_FRAMES), llStopped);

    // The main window's Singleshot while the generator is open: "Stop",
    // and nothing generated.
    // (A generation would have been handed to the thread at once.)
    const int lSuspended = oSuspends.lSuspends;
    m_poWindow->poActStartSingle->trigger();
    QVERIFY(m_poWindow->poActStartSingle->isChecked());
    QCOMPARE(poStart->text(), QString("Stop"));
    QVERIFY(poStart->isChecked());
    QVERIFY(!poDlg->poGetDataThread()->bIsWorkRequested());
    QCoreApplication::processEvents();
    QCOMPARE(oSuspends.lSuspends, lSuspended);
    m_poWindow->poActStopHardware->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !m_poWindow->poGetControl()->bIsHardwareBusy(); }, kPassBoundMs));
    QVERIFY(QTest::qWaitFor([] { return QVX_JobControl::poGetInstance()->bAllJobsReady(); }, kPassBoundMs));

    // A Start while the last run's calculations or displays are still busy
    // (here a display's pass that has not ended) is not lost: the status
    // line says it waits, the button keeps "Stop", and the card starts
    // once they are done. A Stop before that drops the start.
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QVX_Control* poControl = m_poWindow->poGetControl();
    const QString sWaits = "Start waits for the calculations and displays ...";
    for (bool bStopFirst : {true, false}) {
        const int32_t lPass = poJobs->lRegisterJob();
        QVERIFY(!poJobs->bAllJobsReady());
        const int lBefore = oSuspends.lSuspends;
        QTest::mouseClick(poStart, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return oSuspends.lSuspends > lBefore; }, kPassBoundMs));
        QVERIFY(QTest::qWaitFor([&] { return poControl->bIsStartWaitingForJobs(); }, kPassBoundMs));
        QCOMPARE(m_poWindow->poGetStatusLabel()->text(), sWaits);
        QCOMPARE(poStart->text(), QString("Stop"));
        QVERIFY(!poControl->bIsHardwareBusy());
        if (bStopFirst) {
            QTest::mouseClick(poStart, Qt::LeftButton);
            QVERIFY(!poControl->bIsStartWaitingForJobs());
            QCOMPARE(poStart->text(), QString("Start"));
        }
        poJobs->vSetRegisteredJobReady(lPass, true);
        poJobs->vDeRegisterJob(lPass, true);
        if (!bStopFirst) {
            QVERIFY(bRunning(poDlg));
            QTest::mouseClick(poStart, Qt::LeftButton);
            QVERIFY(!poControl->bIsHardwareBusy());
        }
        QCoreApplication::processEvents();
        QVERIFY(!poControl->bIsHardwareBusy());
        QVERIFY(QTest::qWaitFor([&] { return poJobs->bAllJobsReady(); }, kPassBoundMs));
    }

    // Closing while running stops the card and releases the button.
    QTest::mouseClick(poStart, Qt::LeftButton);
    QVERIFY(bRunning(poDlg));
    poDlg->close();
    QVERIFY(!poDlg->isVisible());
    QVERIFY(!poStart->isChecked());
    QCOMPARE(poStart->text(), QString("Start"));
    QVERIFY(!m_poWindow->poGetControl()->bIsHardwareBusy());
    QVERIFY(m_poWindow->poDlgChannelsOutput->isEnabled());
}

void QvxEasyGeneratorTest::failingGeneration()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_DlgSignalGenerator* poDlg = poOpenGenerator();
    QVERIFY(poDlg);
    // A triangle without a rising part: the engine refuses it (0x30024).
    QVX_DlgSignalGeneratorWaveformSetup* poPage = poDlg->voGetPages().at(0);
    poPage->poWaveformList->setCurrentRow(2);
    poPage->poSpinBoxRisingTriangle->setValue(0);
    PassLog oSuspends(poDlg->poGetDataThread());
    QSignalSpy oAssign(poDlg, &QVX_DlgSignalGenerator::sigAssignToOutput);
    QSignalSpy oStarts(poDlg, &QVX_DlgSignalGenerator::sigStartHW);
    QTest::mouseClick(poDlg->poGetStartButton(), Qt::LeftButton);
    auto* poError = poDlg->findChild<QLabel*>("poLabelErrorText");
    QVERIFY(QTest::qWaitFor([&] { return oSuspends.lSuspends > 0; }, kPassBoundMs));
    QCoreApplication::processEvents();
    QCOMPARE(poError->text(), QString("An error occurred during data calculation: 196644"));
    QCOMPARE(oAssign.count(), 0);
    QCOMPARE(oStarts.count(), 0);
    QVERIFY(!m_poWindow->poGetControl()->bIsHardwareBusy());
    QVERIFY(!QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAOChannel(0)->poGetAssignedChannel());
    QPushButton* poStart = poDlg->poGetStartButton();
    QVERIFY(poStart->isChecked());
    // The failed pass's end reaches the button after its error text.
    QTRY_COMPARE_WITH_TIMEOUT(poStart->text(), QString("Start"), kPassBoundMs);
    // The next click releases it; the one after starts again, now fine.
    QTest::mouseClick(poStart, Qt::LeftButton);
    QVERIFY(!poStart->isChecked());
    poPage->poSpinBoxRisingTriangle->setValue(30);
    QTest::mouseClick(poStart, Qt::LeftButton);
    QVERIFY(bRunning(poDlg));
    QVERIFY(poError->text().isEmpty());
    QTest::mouseClick(poStart, Qt::LeftButton);
}

void QvxEasyGeneratorTest::setupAppliedInUse()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_DlgSignalGenerator* poDlg = poOpenGenerator();
    QVERIFY(poDlg);
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QSignalSpy oStarts(poDlg, &QVX_DlgSignalGenerator::sigStartHW);
    PassLog oSuspends(poDlg->poGetDataThread());

    // "InUse" with a generation that fails (no base frequency): nothing
    // is assigned.
    const QString sBroken = m_sDir + "/broken.qvxeas";
    {
        QSettings oFile(sBroken, QSettings::IniFormat);
        oFile.setValue("WaveForm0", 1);
        oFile.setValue("InUse", true);
    }
    {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poDlg->vLoadSetup(sBroken, true);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Signal frequency too low"));
    }
    // A generation would have been handed to the thread at once: caught
    // between passes, it would still be requested, or its end reported.
    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    poThread->vRequestPause();
    const bool bBetweenPasses = poThread->bWaitForPause(kPassBoundMs);
    // (A thread never started has had no work.)
    const bool bRequested = poThread->isRunning() && poThread->bIsWorkRequested();
    poThread->vResume();
    QVERIFY(bBetweenPasses);
    QVERIFY(!bRequested);
    QVERIFY(qvxwait::bQueuedRoundTrip(poDlg));
    QCOMPARE(oSuspends.lSuspends, 0);
    QVERIFY(!poCard->poGetAOChannel(0)->poGetAssignedChannel());

    // A good one: assigned once the thread has written it, not started.
    const QString sGood = m_sDir + "/good.qvxeas";
    {
        QSettings oFile(sGood, QSettings::IniFormat);
        oFile.setValue("BaseFrequency", 200000.0);
        oFile.setValue("WaveForm1", 3);
        oFile.setValue("InUse", true);
    }
    poDlg->vLoadSetup(sGood, true);
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[good.qvxeas]"));
    QVERIFY(!poCard->poGetAOChannel(0)->poGetAssignedChannel());
    QVERIFY(QTest::qWaitFor([&] { return poCard->poGetAOChannel(1)->poGetAssignedChannel() != nullptr; },
                            kPassBoundMs));
    QCOMPARE(oSuspends.lSuspends, 1);
    const std::vector<QVX_Channel*> vpo = poDlg->voGetGeneratedChannels();
    QCOMPARE(poCard->poGetAOChannel(1)->poGetAssignedChannel(), static_cast<QVX_Channel*>(vpo.at(1)));
    QVERIFY(vpo.at(1)->poGetFileChannel()->bIsDataValid());
    // A start the written generation set off would have been posted here.
    QVERIFY(qvxwait::bQueuedRoundTrip(poDlg));
    QCOMPARE(oStarts.count(), 0);
    QVERIFY(!m_poWindow->poGetControl()->bIsHardwareBusy());
    QVERIFY(!poDlg->poGetStartButton()->isChecked());
}

void QvxEasyGeneratorTest::projectKeepsGenerator()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_DlgSignalGenerator* poDlg = poOpenGenerator();
    QVERIFY(poDlg);
    poDlg->voGetPages().at(1)->poWaveformList->setCurrentRow(4);
    poDlg->voGetPages().at(1)->poSpinBoxAmplitude->setValue(321);
    QVX_Project* poProject = m_poWindow->poGetProject();
    const QString sWork = m_sDir + "/projects";
    QDir(sWork).removeRecursively();
    QDir().mkpath(sWork);
    {
        QVX_DialogAnswerer oSettings(
            "QVX_DlgProjectSettings",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditProjectName", "G1"),
                                        QVX_DialogAnswerer::actSetField("poLineEditProjectLocation", sWork),
                                        QVX_DialogAnswerer::actClickText("Ok")}));
        QCOMPARE(poProject->bNewProject(4), 0u);
        QVERIFY2(oSettings.bAnswered(), qPrintable(oSettings.sGetFailure()));
    }
    QCOMPARE(poProject->dwSaveProject(), 0u);
    const QString sSetup = sWork + "/G1/setups/G1.qvxeas";
    QVERIFY(QFileInfo::exists(sSetup));
    {
        QSettings oFile(sSetup, QSettings::IniFormat);
        QCOMPARE(oFile.value("WaveForm1").toInt(), 4);
        QCOMPARE(oFile.value("WaveFormSetup1/Amplitude").toInt(), 321);
    }
    poDlg->close();
    poProject->vCloseAllProjectData();
    poProject->vCreateTemporaryProject();
    QCOMPARE(poProject->dwOpenProject(sWork + "/G1/G1.qvxprj"), 0u);
    QVERIFY(QTest::qWaitForWindowExposed(poDlg));
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[G1.qvxeas]"));
    QCOMPARE(poDlg->voGetPages().at(1)->lGetWaveform(), 4);
    QCOMPARE(poDlg->voGetPages().at(1)->poSpinBoxAmplitude->value(), 321);
}

void QvxEasyGeneratorTest::storedSetupWhatIsLeft_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<bool>("bButton");  // through "Store setup" and its file dialog
    QTest::addColumn<QString>("sCause");  // of the box; empty: stored without a box
    QTest::newRow("onto the full device") << "full" << false << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("onto the null device") << "null" << false << QString();
    QTest::newRow("through a link to a file") << "link" << false << QString();
    QTest::newRow("through a link to a file, by the button") << "link" << true << QString();
    QTest::newRow("onto a folder") << "folder" << false << "A folder of that name is in the way.";
    QTest::newRow("over a file") << "file" << false << QString();
    // As on a full disk, the file system takes only part of the file.
    QTest::newRow("over a file, cut short") << "cut" << false << "The file could not be written completely.";
}

void QvxEasyGeneratorTest::storedSetupWhatIsLeft()
{
    QFETCH(QString, sKind);
    QFETCH(bool, bButton);
    QFETCH(QString, sCause);
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_DlgSignalGenerator* poDlg = poOpenGenerator();
    QVERIFY(poDlg);

    const QString sFolder = m_sDir + "/stored/" + QString(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder + "/elsewhere"));
    const QString sName = sFolder + "/gen.qvxeas";
    const QString sBehind = sFolder + "/elsewhere/gen.qvxeas";
    const QByteArray abOld = "[General]\nOwn=the user's own\n";
    auto bWrite = [](const QString& sPath, const QByteArray& ab) {
        QFile o(sPath);
        return o.open(QIODevice::WriteOnly) && o.write(ab) == ab.size();
    };
    auto abRead = [](const QString& sPath) {
        QFile o(sPath);
        return o.open(QIODevice::ReadOnly) ? o.readAll() : QByteArray();
    };
    if (sKind == "full" || sKind == "null") {
        if (::mknod(QFile::encodeName(sName).constData(), S_IFCHR | 0666, makedev(1, sKind == "full" ? 7 : 3)) != 0)
            QVERIFY(QFile::link(sKind == "full" ? "/dev/full" : "/dev/null", sName));
    } else if (sKind == "link") {
        QVERIFY(bWrite(sBehind, abOld) && QFile::link(sBehind, sName));
    } else if (sKind == "folder") {
        QVERIFY(QDir().mkpath(sName + "/inside"));
    } else {
        QVERIFY(bWrite(sName, abOld));
    }
    struct stat stBefore{};
    QCOMPARE(::lstat(QFile::encodeName(sName).constData(), &stBefore), 0);
    const QDir::Filters eAll = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList lsBefore = QDir(sFolder).entryList(eAll, QDir::Name);

    // Every box is recorded and closed; the file dialog's question before a
    // replace is answered Yes.
    QStringList lsBoxes;
    bool bStored = false;
    bool bChosen = true;
    {
        QVX_BoxRecorder oBoxes({QStringLiteral("Choose a filename to save easy generator setup")});
        rlimit oLimit{};
        ::getrlimit(RLIMIT_FSIZE, &oLimit);
        const auto pfnSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (sKind == "cut") {
            rlimit oCut = oLimit;
            oCut.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &oCut);
        }
        if (bButton) {
            QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sName));
            QTest::mouseClick(poDlg->findChild<QPushButton*>("poPushButtonStoreSetup"), Qt::LeftButton);
            bChosen = oChoose.bAnswered();
            bStored = bChosen;
        } else {
            bStored = poDlg->vStoreSetup(sName);
        }
        ::setrlimit(RLIMIT_FSIZE, &oLimit);
        std::signal(SIGXFSZ, pfnSignal);
        lsBoxes = oBoxes.m_lsBoxes;
    }
    QVERIFY(bChosen);
    QCOMPARE(bStored, sCause.isEmpty());
    // The first box names the file and why it was not written.
    if (sCause.isEmpty()) {
        QCOMPARE(lsBoxes, QStringList());
    } else {
        QVERIFY2(lsBoxes.value(0).endsWith(": The easy generator setup could not be written to " +
                                           QDir::toNativeSeparators(sName) + ".\n" + sCause),
                 qPrintable(lsBoxes.join(" | ")));
    }

    struct stat stAfter{};
    QCOMPARE(::lstat(QFile::encodeName(sName).constData(), &stAfter), 0);
    QCOMPARE(stAfter.st_mode & S_IFMT, stBefore.st_mode & S_IFMT);
    QCOMPARE(stAfter.st_rdev, stBefore.st_rdev);
    QCOMPARE(QDir(sFolder).entryList(eAll, QDir::Name), lsBefore);
    QCOMPARE(QDir(sFolder + "/elsewhere").entryList(eAll, QDir::Name),
             sKind == "link" ? QStringList{"gen.qvxeas"} : QStringList());
    if (sKind == "folder")
        QCOMPARE(QDir(sName).entryList(eAll, QDir::Name), QStringList{"inside"});
    if (sKind == "cut")
        QCOMPARE(abRead(sName), abOld);
    // A stored setup is whole: Python reads every page's keys back.
    if (sKind == "link" || sKind == "file") {
        QProcess oPython;
        oPython.start("/usr/bin/python3", {"-c",
                                           "import configparser,sys\n"
                                           "c=configparser.RawConfigParser(strict=False,interpolation=None)\n"
                                           "c.optionxform=str\n"
                                           "c.read(sys.argv[1])\n"
                                           "assert 'BaseFrequency' in c['General'] and 'Own' not in c['General']\n"
                                           "assert c.has_section('WaveFormSetup1')\n",
                                           sKind == "link" ? sBehind : sName});
        QVERIFY(oPython.waitForFinished(60000));
        QVERIFY2(oPython.exitCode() == 0, oPython.readAllStandardError().constData());
    }
}

QTEST_MAIN(QvxEasyGeneratorTest)
#include "qvxeasygenerator_test.moc"
