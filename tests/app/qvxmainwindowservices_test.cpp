// SPDX-License-Identifier: GPL-3.0-or-later
// Main-window services over the demo digitizer: the calculation entries that
// follow the job-type registry, the order in which calculations are stored,
// and the reset of the work space.
#include "widgets/toolbars/qvx_action.h"
#include "displays/qvx_basedisplay.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/setupfile/setuprecord.h"

#include <QMenu>
#include <QSettings>
#include <QThread>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace {

// The "&New" menu after the display entries: plain entries by text, sub-menus as
// "title[entry,entry]".
QString sCalcLayout(const QMenu *poMenu, int lSkip)
{
    QStringList ls;
    const QList<QAction *> loActions = poMenu->actions();
    for (int i = lSkip; i < loActions.size(); ++i) {
        const QAction *poAction = loActions.at(i);
        if (QMenu *poSub = poAction->menu()) {
            QStringList lsSub;
            for (const QAction *poEntry : poSub->actions())
                lsSub << poEntry->text();
            ls << poAction->text() + QLatin1Char('[') + lsSub.join(QLatin1Char(',')) + QLatin1Char(']');
        } else {
            ls << poAction->text();
        }
    }
    return ls.join(QLatin1Char(';'));
}

// A window whose project wants file information entered before every run.
class QVX_AskingMainWindow : public QVX_MainWindow
{
public:
    using QVX_MainWindow::QVX_MainWindow;

protected:
    bool bProjectAsksFileInfos() const override { return true; }
};

} // namespace

class QVX_MainWindowServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void calcEntriesFollowRegistry();
    void unknownJobTypeLookups();
    void calcJobsStoredAfterTheirPreJobs_data();
    void calcJobsStoredAfterTheirPreJobs();
    void resetKeepsCardsOnly();
    void easyGeneratorWiredOncePerWindow();
    void rejectedFileInfoQueryUnchecks_data();
    void rejectedFileInfoQueryUnchecks();
    void channelChangesReEmitted();
    void calcMessagesReachOutputDock();
    void calcJobBoxThroughCalculationControl();
    void toolBarSetupOrder();

private:
    QVX_MainWindow *poBuild(bool bAsking = false, bool bDebug = false);

    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_MainWindowServicesTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxmainwindowservices"));
    qRegisterMetaType<QVX_Channel *>();
}

void QVX_MainWindowServicesTest::init()
{
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.setValue("ConfigFileSave", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.sync();
}

void QVX_MainWindowServicesTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    // A generator opened without an active window has no parent.
    delete static_cast<QObject *>(QVX_DlgSignalGenerator::poGetExistingInstance());
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_MainWindowServicesTest::poBuild(bool bAsking, bool bDebug)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    if (bAsking)
        m_poWindow = std::make_unique<QVX_AskingMainWindow>(m_lsStartList, QStringList(), 0, &oFlags, bDebug);
    else
        m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, bDebug);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

// Entries of one group share a sub-menu at the place of the group's lowest id;
// an ungrouped type between them stands after it; a type kept out of the menus
// is nowhere. Quick calculations exist for registered types only, and a
// language change keeps the registry's names.
// The whole registry in "&New": the groups as sub-menus where their lowest id
// stands, the plug-in kind left out, and every entry of a kind whose
// calculation is not built disabled even once the calculations are released.
void QVX_MainWindowServicesTest::calcEntriesFollowRegistry()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QString sExpected =
        "Simple Measurements[Signal Info,Absolute Maximum,Absolute Minimum,Maximum,Minimum,Average,Peak-Peak,"
        "Effective,Slope];"
        "Cycle Based Measurements[Cycle Signal Info (Av),Num Cycles,Frequency,Period,Duty Cycle,Pos Width,Neg Width,"
        "Cycle Min,Cycle Max,Cycle Average,Cycle Peak-Peak,Cycle Effective,Cycle Rise Time,Cycle Fall Time];"
        "Enhanced Measurements[RMS Noise,Sine Info,Formula,Integral / Sum];"
        "Signal Calculations[Analog Calculation,Digital Calculation,FFT / PSD,Histogram,FIR Filter,Copy as Reference,"
        "Function Generator,Concatenate analog signals,Concatenate digital signals,Integration,Decimation];"
        "Signal Conversion[Convert to digital,Convert to analog];"
        "Signal Averaging[Average Signal,Average Multi,Moving Average];"
        "Dynamic parameters[All Dynamic parameters,Harmonics,SNR,THD,SFDR (incl),SFDR (excl),SINAD,ENOB (SNR),"
        "ENOB (SINAD)]";
    // Seven display entries and their separator come first.
    QCOMPARE(sCalcLayout(poWindow->poMenuNew, 8), sExpected);
    QCOMPARE(poWindow->mapCalcShortNameToJobType.value("FFT"), 27);
    QCOMPARE(poWindow->mapCalcShortNameToJobType.value("Integration Single"), 51);
    QVERIFY(!poWindow->mapCalcShortNameToJobType.contains("PlugIn"));
    QCOMPARE(poWindow->mapCalcShortNameToJobType.size(), 52);

    QStringList lsQuick = poWindow->mapQuickCalcActions.keys();
    lsQuick.sort();
    QCOMPARE(lsQuick, QStringList({"All Dynamic parameters", "Average Signal", "FFT", "FIR Filter",
                                   "Function Generator", "Histogram", "Signal Info"}));

    // The window offers the entries of the kinds whose calculation is built
    // as it stands; every other one (and every plug-in) stays held back.
    const auto vCheckDisabled = [poWindow] {
        const auto bBuilt = [poWindow](const QAction *poAction) {
            const QString sShort = poAction->data().toString();
            return poWindow->mapCalcShortNameToJobType.contains(sShort);
        };
        for (QMenu *poGroup : poWindow->poMenuNew->findChildren<QMenu *>()) {
            for (const QAction *poEntry : poGroup->actions())
                QVERIFY2(poEntry->isEnabled() == bBuilt(poEntry), qPrintable(poEntry->text()));
        }
        for (QAction *poQuick : poWindow->mapQuickCalcActions) {
            QVERIFY2(poQuick->isVisible() && poQuick->isEnabled() == bBuilt(poQuick), qPrintable(poQuick->text()));
            poQuick->setEnabled(true);
            QVERIFY2(poQuick->isEnabled() == bBuilt(poQuick), qPrintable(poQuick->text()));
        }
    };
    vCheckDisabled();
    poWindow->slSetLanguage(poWindow->poActLanguageEnglish);
    QCOMPARE(sCalcLayout(poWindow->poMenuNew, 8), sExpected);
    vCheckDisabled();
}

// Registering over a kind replaces its prototype; ids outside the table give
// the empty answers.
void QVX_MainWindowServicesTest::unknownJobTypeLookups()
{
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    QCOMPARE(poJobs->vlGetJobTypeIds().size(), size_t(53));
    poJobs->vRegisterJobType(0, new QVX_TestCalcJob("Signal Info 2", "Simple Measurements"));
    QCOMPARE(poJobs->sGetJobTypeName(0), QString("Signal Info 2"));
    for (const int32_t lId : {53, -1}) {
        QCOMPARE(poJobs->sGetJobTypeName(lId), QString());
        QCOMPARE(poJobs->sGetJobTypeGroupName(lId), QString());
        QVERIFY(poJobs->oGetJobTypeIcon(lId).isNull());
        QVERIFY(!poJobs->bIsJobTypeInMenu(lId));
    }
    poJobs->vUnregisterJobType(0);
    QCOMPARE(poJobs->vlGetJobTypeIds().size(), size_t(52));
    QCOMPARE(poJobs->sGetJobTypeName(0), QString());
}

void QVX_MainWindowServicesTest::calcJobsStoredAfterTheirPreJobs_data()
{
    QTest::addColumn<bool>("bRFirst");
    QTest::newRow("post-jobs Q, R") << false;
    QTest::newRow("post-jobs R, Q") << true;
}

// P has no pre-jobs, Q uses P, R uses P and Q: stored P, Q, R whatever the
// order of P's post-jobs.
void QVX_MainWindowServicesTest::calcJobsStoredAfterTheirPreJobs()
{
    QFETCH(bool, bRFirst);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_TestCalcJob oP("P", QString()), oQ("Q", QString()), oR("R", QString());
    oQ.vAddPreJob(&oP);
    oR.vAddPreJob(&oP);
    oR.vAddPreJob(&oQ);
    if (bRFirst) {
        oP.vAddDependentJob(&oR);
        oP.vAddDependentJob(&oQ);
    } else {
        oP.vAddDependentJob(&oQ);
        oP.vAddDependentJob(&oR);
    }
    oQ.vAddDependentJob(&oR);

    const int lBefore = poWindow->poGetSetupRecord()->voCalculationSetups.size();
    poWindow->storeCalcJobSetup(&oP);
    QStringList lsOrder;
    const QVector<CalcJobSetup> &voStored = poWindow->poGetSetupRecord()->voCalculationSetups;
    for (int i = lBefore; i < voStored.size(); ++i)
        lsOrder << voStored.at(i).sJobName;
    QCOMPARE(lsOrder, QStringList({"P", "Q", "R"}));
    QVERIFY(oP.bGetSaved() && oQ.bGetSaved() && oR.bGetSaved());

    // A job whose pre-job is not stored yet waits for it.
    oP.vSetSaved(false);
    oQ.vSetSaved(false);
    poWindow->storeCalcJobSetup(&oQ);
    QCOMPARE(poWindow->poGetSetupRecord()->voCalculationSetups.size(), voStored.size());
    QVERIFY(!oQ.bGetSaved());
}

// The reset leaves the cards, drops file channels, buses and jobs, restarts the
// file-channel numbers and gives the start display the card channels again.
void QVX_MainWindowServicesTest::resetKeepsCardsOnly()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVERIFY(poSettings->dwGetDeviceCount() > 0);
    const int32_t lCardChannels = poSettings->lGetChannelCount();

    QVX_File oFile(1, QStringLiteral("/nonexistent/data.qvxdat"), 0);
    auto *poFileChannel = new QVX_FileAIChannel(poSettings->lGetNextFileChannelId());
    poFileChannel->vSetName(QStringLiteral("Imported 1"));
    poFileChannel->vSetFile(&oFile);
    poSettings->vAddFileChannel(poFileChannel);
    poSettings->vAddDigitalBus(new QVX_DigitalBus(0));
    QCOMPARE(poSettings->lGetChannelCount(), lCardChannels + 2);
    QVERIFY(poSettings->lGetNextFileChannelId() > QVX_Settings::kFirstFileChannelId);

    QVX_DevAIChannel *poCard = poSettings->poGetDevice(0)->m_voAIChannels.value(0);
    QVERIFY(poCard);
    if (QVX_FileChannel *poData = poCard->poGetFileChannel())
        poData->vSetDataValid(true, false);

    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    auto *poJob = new QVX_TestCalcJob("Job", QString(), QString(), poJobs->lNewJobId());
    poJobs->vAddJob(poJob);
    QVERIFY(!poJobs->bNoJobs());
    // The job's value on the card input, shown in the "Info" dock as the
    // calculation control reports it.
    auto *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    QVERIFY(poTree);
    if (!poCard->poGetFileChannel()) {
        // Data of the input as a run brings them: a file channel of its name.
        auto *poRun = new QVX_FileAIChannel(poSettings->lGetNextFileChannelId());
        poRun->vSetName(poCard->sGetName());
        poSettings->vAddFileChannel(poRun);
    }
    QVX_FileChannel *poCardData = poCard->poGetFileChannel();
    QVERIFY(poCardData);
    auto *poInfo = new QVX_CalcValueInfo(poJob->lGetJobId());
    poInfo->vSetJobName(QStringLiteral("Job"));
    auto *poResults = new CalcResultSet(QStringLiteral("Job"));
    poResults->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Job:\t"), 1.0, QStringLiteral(" mV"), 2);
    poInfo->vSetResults(poResults);
    poCardData->vSetCalcValueInfo(poInfo);
    poTree->slSetCalcValueInfo(poCard->lGetChID(), poInfo);
    const auto lCalcRows = [poTree]() {
        int n = 0;
        for (QTreeWidgetItemIterator it(poTree); *it; ++it)
            if (auto *poRow = dynamic_cast<QVX_TreeInfoItem *>(*it))
                n += poRow->bCalcRow ? 1 : 0;
        return n;
    };
    poTree->slUpdateInfos();
    QCOMPARE(lCalcRows(), 1);

    poWindow->slResetMainWindow();

    // No calculation row outlives the reset; the display rows stay.
    QCOMPARE(lCalcRows(), 0);
    QCOMPARE(poCardData->iGetNumCalcValueInfos(), 0);
    QVERIFY(!poTree->findItems(QStringLiteral("Analog Displays"), Qt::MatchExactly).isEmpty());

    QCOMPARE(poSettings->lGetChannelCount(), lCardChannels);
    QVERIFY(!poSettings->poGetChannelByName(QStringLiteral("Imported 1")));
    QCOMPARE(poSettings->lGetNextFileChannelId(), 0x4800);
    QVERIFY(poJobs->bNoJobs());
    if (QVX_FileChannel *poData = poCard->poGetFileChannel())
        QVERIFY(!poData->bIsDataValid());
    QVERIFY(poWindow->isVisible());
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    QCOMPARE(poDisplays->getNrOfDisplays(0), 1u);
    QVERIFY(poDisplays->getAnalogDisplay(0));
}

// The generator's connections are made once per window: a second opening adds
// none, and a window built after the first one gets its own.
void QVX_MainWindowServicesTest::easyGeneratorWiredOncePerWindow()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QSignalSpy oFirst(poWindow, &QVX_MainWindow::sigEasyGenUpdateDisplays);
    poWindow->slStartEasyGenerator();
    QVX_DlgSignalGenerator *poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
    QVERIFY(poGenerator && poGenerator->isVisible());
    poGenerator->hide();
    poWindow->slStartEasyGenerator();
    QCOMPARE(QVX_DlgSignalGenerator::poGetExistingInstance(), poGenerator);
    // While shown, another opening only raises it.
    poWindow->slStartEasyGenerator();
    // No run: only the window's relay is counted.
    disconnect(poGenerator, &QVX_DlgSignalGenerator::sigStartHW, poWindow->poGetControl(), nullptr);
    Q_EMIT poGenerator->sigStartHW();
    QCOMPARE(oFirst.count(), 1);

    poGenerator->hide();
    m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
    QVX_MainWindow *poSecond = poBuild();
    QVERIFY(poSecond);
    poSecond->vClearPendingCommands();
    QSignalSpy oSecond(poSecond, &QVX_MainWindow::sigEasyGenUpdateDisplays);
    poSecond->slStartEasyGenerator();
    QVX_DlgSignalGenerator *poNow = QVX_DlgSignalGenerator::poGetExistingInstance();
    QVERIFY(poNow);
    disconnect(poNow, &QVX_DlgSignalGenerator::sigStartHW, poSecond->poGetControl(), nullptr);
    Q_EMIT poNow->sigStartHW();
    QCOMPARE(oSecond.count(), 1);
}

void QVX_MainWindowServicesTest::rejectedFileInfoQueryUnchecks_data()
{
    QTest::addColumn<bool>("bLoop");
    QTest::newRow("Singleshot") << false;
    QTest::newRow("Loop") << true;
}

// A rejected file-info query starts nothing and leaves the run action
// unchecked, without the uncheck reaching the control as an abort or stop.
void QVX_MainWindowServicesTest::rejectedFileInfoQueryUnchecks()
{
    QFETCH(bool, bLoop);
    QVX_MainWindow *poWindow = poBuild(true);
    QVERIFY(poWindow);
    poWindow->vClearPendingCommands();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const int32_t lState = poSettings->lGetGUIState();
    QAction *poAction = bLoop ? static_cast<QAction *>(poWindow->poActLoop) : poWindow->poActStartSingle;
    // The runs wait while the preview's first pass is busy; a loaded
    // machine takes longer over it.
    QTRY_VERIFY_WITH_TIMEOUT(poAction->isEnabled(), 20000);
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectInfoQueryDialog", QVX_DialogAnswerer::actClickText("Cancel"));
    poAction->setChecked(true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(!poAction->isChecked());
    // A run the cancel let through would have posted its start by now.
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
    QCOMPARE(poSettings->lGetGUIState(), lState);
}

// The window re-emits what the input list and the calculations report about a
// channel, so that panels and displays hear it from one place.
void QVX_MainWindowServicesTest::channelChangesReEmitted()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_DlgChannels *poList = poWindow->findChild<QVX_DlgChannels *>();
    QVX_CalculationControl *poCalc = poWindow->findChild<QVX_CalculationControl *>();
    QVERIFY(poList && poCalc);
    QVX_Channel *poChannel = QVX_Settings::poGetInstance()->poGetChannel(0);
    QVERIFY(poChannel);
    QSignalSpy oName(poWindow, &QVX_MainWindow::sigChNameChanged);
    QSignalSpy oColour(poWindow, &QVX_MainWindow::sigChColorChanged);
    QSignalSpy oUnit(poWindow, &QVX_MainWindow::sigSetCustomUnit);
    Q_EMIT poList->sigChColorChanged(poChannel);
    Q_EMIT poList->sigChNameChanged(poChannel);
    Q_EMIT poCalc->sigChColorChanged(poChannel);
    Q_EMIT poCalc->sigChNameChanged(poChannel);
    Q_EMIT poCalc->sigSetCustomUnit(poChannel);
    QCOMPARE(oColour.count(), 2);
    QCOMPARE(oName.count(), 2);
    QCOMPARE(oUnit.count(), 1);
    QCOMPARE(oColour.at(0).at(0).value<QVX_Channel *>(), poChannel);
}

void QVX_MainWindowServicesTest::calcMessagesReachOutputDock()
{
    QVX_MainWindow *poWindow = poBuild(false, true);
    QVERIFY(poWindow);
    QVX_DlgOutputText *poOutput = poWindow->findChild<QVX_DlgOutputText *>();
    QVERIFY(poOutput);
    Q_EMIT poWindow->findChild<QVX_CalculationControl *>()->sigMessage("FFT ready");
    QVERIFY2(poOutput->sGetText().contains("FFT ready"), qPrintable(poOutput->sGetText()));
}

// A job thread asks through the calculation control and waits: the box is
// shown before its emission returns, and the answer comes back through the
// pointers; asked on the GUI thread it shows directly instead of deadlocking.
void QVX_MainWindowServicesTest::calcJobBoxThroughCalculationControl()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_CalculationControl *poCalc = poWindow->findChild<QVX_CalculationControl *>();
    QVERIFY(poCalc);
    bool bDoNotAsk = false;
    QMessageBox::StandardButton eButton = QMessageBox::No;
    QThread *poJobThread = QThread::create([&] {
        Q_EMIT poCalc->sigShowMsgBox("Job", "Replace result?", QMessageBox::Yes | QMessageBox::No, &bDoNotAsk,
                                     &eButton);
    });
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actAll(
                                                      {QVX_DialogAnswerer::actSetField("poCheckBoxDoNotAsk", true),
                                                       QVX_DialogAnswerer::actClick(QMessageBox::Yes)}));
        poJobThread->start();
        QTRY_VERIFY_WITH_TIMEOUT(poJobThread->isFinished(), 10000);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    delete poJobThread;
    QVERIFY(bDoNotAsk);
    QCOMPARE(eButton, QMessageBox::Yes);

    bDoNotAsk = false;
    QVX_DialogAnswerer oDirect("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
    eButton = QMessageBox::Yes;
    Q_EMIT poCalc->sigShowMsgBox("Job", "Again?", QMessageBox::Yes | QMessageBox::No, &bDoNotAsk, &eButton);
    QVERIFY2(oDirect.bAnswered(), qPrintable(oDirect.sGetFailure()));
    QCOMPARE(eButton, QMessageBox::No);
}

void QVX_MainWindowServicesTest::toolBarSetupOrder()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QStringList lsNames;
    for (QVX_ToolBar *poBar : poWindow->lpoGetSetupToolBars())
        lsNames << poBar->objectName();
    QCOMPARE(lsNames, QStringList({"ControlToolBar", "FileToolBar", "WinToolBar", "ADisplayToolBar",
                                   "DDisplayToolBar", "FFTDisplayToolBar", "HistogramDisplayToolBar",
                                   "SpreadDisplayToolBar", "XYDisplayToolBar"}));
}

QTEST_MAIN(QVX_MainWindowServicesTest)
#include "qvxmainwindowservices_test.moc"
