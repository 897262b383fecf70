// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded setup rebuilds the working setup in the main window on the demo
// digitizer SN100000 (the round trip adds the digital card SN100002):
// displays with their channels and sync groups, an imported WAVE file with
// its channel ids and colours, FFT calculations of it and of input 0, a bus,
// the card trigger, the bar chart's scales, the renamed channel and the
// views of the file's tree node and of a display's info rows. Saved, loaded
// into a changed window and gathered again, the record is equal part by
// part, and a second save is the same file apart from the info keys. The
// gathered imported files (merged, by path, with the project's placeholder);
// the apply's table (empty setup, a missing import, fewer sources with either
// answer, an unknown calculation, the display order with used-up records,
// viewer mode), the display restores per type, an import path that leaves
// the project's import folder, result files outside the project, a load
// started while one runs, and a running job, a job's queued announcement of
// its results (also at a reset and at the program's close) or a preview pass
// that the apply waits for before it tears anything down.
// ctest-labels: threads
#include "settings/devices/channelunitscaling.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_runquvex6.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_project.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/setupfile/setupblock.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/support/qvx_testpaths.h"

#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

#include <memory>

namespace {
constexpr int kFFTType = 27;

class ApplyWindow : public QVX_MainWindow
{
public:
    using QVX_MainWindow::QVX_MainWindow;
    using QVX_MainWindow::vRestoreDisplays;
    uint32_t dwApply() { return dwApplySetup(); }
    void vGather() { vGatherSetup(); }
    SetupRecord &roRecord() { return *const_cast<SetupRecord *>(poGetSetupRecord()); }
    // A second load asked for from inside the apply (as a drop would).
    QString sNestedLoad;
    bool bNestedRefused = false;

protected:
    uint32_t dwApplySetup() override
    {
        if (!sNestedLoad.isEmpty()) {
            const QString sPath = sNestedLoad;
            sNestedLoad.clear();
            vLoadSetupFile(sPath, false);
            bNestedRefused = QVX_Settings::poGetInstance()->sGetSetupFilePath() != sPath;
        }
        return QVX_MainWindow::dwApplySetup();
    }
};

template <class T>
bool bSameList(const QVector<T> &a, const QVector<T> &b)
{
    return a == b;
}

template <class T>
bool bSameBlocks(const QVector<T> &a, const QVector<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!bSameSetupBlock(a.at(i), b.at(i)))
            return false;
    return true;
}

// The first part in which the records differ; empty when none does.
QString sFirstDifference(const SetupRecord &a, const SetupRecord &b)
{
    const QList<QPair<QString, bool>> loParts = {
        {"analog displays", bSameList(a.voAnalogDisplays, b.voAnalogDisplays)},
        {"FFT displays", bSameList(a.voFFTDisplays, b.voFFTDisplays)},
        {"digital displays", bSameList(a.voDigitalDisplays, b.voDigitalDisplays)},
        {"histogram displays", bSameList(a.voHistogramDisplays, b.voHistogramDisplays)},
        {"spread displays", bSameList(a.voSpreadDisplays, b.voSpreadDisplays)},
        {"X-Y displays", bSameList(a.voXYDisplays, b.voXYDisplays)},
        {"mode block", bSameSetupBlock(a.oModeSetup, b.oModeSetup)},
        {"program settings", a.oProgramSettings == b.oProgramSettings},
        {"bar ranges", bSameList(a.voBarRanges, b.voBarRanges)},
        {"devices", bSameList(a.voDeviceSetups, b.voDeviceSetups)},
        {"triggers", bSameList(a.voTrigSetups, b.voTrigSetups)},
        {"pulse generators", bSameList(a.voPulseGenSetups, b.voPulseGenSetups)},
        {"timestamps", bSameBlocks(a.voTimestampSetups, b.voTimestampSetups)},
        {"channel masks", bSameBlocks(a.voChMaskSetups, b.voChMaskSetups)},
        {"clocks", bSameBlocks(a.voClkSetups, b.voClkSetups)},
        {"memory", bSameBlocks(a.voMemSetups, b.voMemSetups)},
        {"analog inputs", a.voAIChannelSetups == b.voAIChannelSetups},
        {"digital inputs", a.voDIChannelSetups == b.voDIChannelSetups},
        {"analog outputs", a.voAOChannelSetups == b.voAOChannelSetups},
        {"digital outputs", a.voDOChannelSetups == b.voDOChannelSetups},
        {"buses", bSameList(a.voDigitalBusSetups, b.voDigitalBusSetups)},
        {"calculations", bSameList(a.voCalculationSetups, b.voCalculationSetups)},
        {"imported files", bSameList(a.voImportedFileSetups, b.voImportedFileSetups)},
        {"sync groups", bSameList(a.voDisplaySyncSetups, b.voDisplaySyncSetups)},
        {"plug-in setups", bSameList(a.voPlugInSetups, b.voPlugInSetups)},
        {"main dialog", a.oMainDialogState == b.oMainDialogState},
        {"channel dialog", a.oChannelDialogState == b.oChannelDialogState},
        {"output channel dialog", a.oChannelDialogOutputState == b.oChannelDialogOutputState},
        {"info dialog", a.oInfoDialogState == b.oInfoDialogState},
        {"jump-to-location dialog", a.oDigJumpToLocDialogState == b.oDigJumpToLocDialogState},
        {"input mode dialog", a.oModeInputDialogState == b.oModeInputDialogState},
        {"output mode dialog", a.oModeOutputDialogState == b.oModeOutputDialogState},
        {"trigger dialog", a.oTriggerDialogState == b.oTriggerDialogState},
        {"timestamp table", a.oTimestampTableDialogState == b.oTimestampTableDialogState},
        {"pulse generator view", a.bPulseGenShowAsSignal == b.bPulseGenShowAsSignal},
        {"splitters", a.oNavigatorSplitter == b.oNavigatorSplitter && a.oInfoSplitter == b.oInfoSplitter},
    };
    QStringList ls;
    for (const auto &o : loParts)
        if (!o.second)
            ls << o.first;
    return ls.join(", ");
}

// The file's lines without the info keys (program, engine and system
// versions), which name the run rather than the setup.
QStringList lsWithoutInfoKeys(const QString &sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QStringList ls;
    for (const QByteArray &oLine : oFile.readAll().split('\n'))
        if (!oLine.startsWith("QVX_Info"))
            ls << QString::fromUtf8(oLine);
    return ls;
}
}  // namespace

class QVX_SetupApplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip();
    void gatherImportedFiles();
    void applyTable_data();
    void applyTable();
    void restoreTable_data();
    void restoreTable();
    void floatingDisplayComesBackFloating();
    void importOutsideProjectFolder_data();
    void importOutsideProjectFolder();
    void resultFilesOutsideProject_data();
    void resultFilesOutsideProject();
    void syncGroupsWithAGap();
    void nestedLoadRefused();
    void runningJobEndsBeforeChannelsGo();
    void queuedAnnouncementBeforeChannelsGo_data();
    void queuedAnnouncementBeforeChannelsGo();
    void previewPassEndsBeforeTeardown();

private:
    // A WAVE file written by the engine, one sine channel per name; sName
    // is taken as a path when absolute, else inside the case's folder.
    QString sWriteWave(const QString &sName, const QStringList &lsChannels);
    QVX_Channel *poInput(int i) const;
    QVX_CalcJob *poStartFFT(QVX_Channel *poSource);
    int lOpenDisplays(int lType) const;

    QString m_sDir;
    QString m_sFiles;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poOwner;
    ApplyWindow *m_poWindow = nullptr;
    QVX_Settings *m_poSettings = nullptr;
};

void QVX_SetupApplyTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupapply";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_SetupApplyTest::init()
{
    vResetAppProgramSettings();
    m_sFiles = m_sDir + "/files/" + QTest::currentTestFunction() + "/";
    if (QTest::currentDataTag())
        m_sFiles += QString(QTest::currentDataTag()).replace(' ', '_') + "/";
    QDir(m_sFiles).removeRecursively();
    QVERIFY(QDir().mkpath(m_sFiles));
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    // The round trip needs digital lines for its bus: the digitizer and the
    // digital card.
    if (QTest::currentTestFunction() == QLatin1String("roundTrip")) {
        QVERIFY(bPrepareDigitizerAndDigitalCards(m_sDir));
        oFlags.lSerialNumber = 0;
    }
    m_poWindow = new ApplyWindow(m_lsStartList, QStringList(), 0, &oFlags, false);
    m_poOwner.reset(m_poWindow);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    QVERIFY(bWaitForDelayedStartup(m_poWindow));
    m_poSettings = QVX_Settings::poGetInstance();
    // The user's choice "never compute preview data" for files without it:
    // the preview's question would otherwise come with every shown import.
    m_poSettings->m_dwStreamModePreviewCalc = 2;
}

void QVX_SetupApplyTest::cleanup()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(poWidget))
            poWidget->close();
    vCloseAppTestWindow(m_poOwner);
    m_poWindow = nullptr;
    // The other cases run on the simulator's default cards.
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

QString QVX_SetupApplyTest::sWriteWave(const QString &sName, const QStringList &lsChannels)
{
    const QString sPath = QDir::isAbsolutePath(sName) ? sName : m_sFiles + sName;
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QVX_File oFile(0, sPath, QVX_File::kFormatWave);
    QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
    if (oAccess.openFile(&oFile, 6) != 0)
        return QString();
    std::vector<ST_QVXE_GENSINE> vstSines;
    std::vector<uint32_t> vdwCodes;
    for (int i = 0; i < lsChannels.size(); ++i) {
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName(lsChannels.at(i));
        oChannel.vSetLen(256);
        oChannel.vSetSampleRate(1e6);
        if (oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), static_cast<uint32_t>(i), &oFile)
            != 0)
            return QString();
        vstSines.push_back(ST_QVXE_GENSINE{uint32_t(2 + i), 0.0, 1000, -1000, 0});
        vdwCodes.push_back(QVXE_GEN_SINE);
    }
    std::vector<const void *> vpvParams;
    for (const ST_QVXE_GENSINE &st : vstSines)
        vpvParams.push_back(&st);
    if (QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), vdwCodes.data(), vpvParams.data())
            != 0
        || oAccess.closeFile(&oFile) != 0)
        return QString();
    return sPath;
}

QVX_Channel *QVX_SetupApplyTest::poInput(int i) const
{
    QVX_Device *poCard = m_poSettings->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(i) : nullptr;
}

QVX_CalcJob *QVX_SetupApplyTest::poStartFFT(QVX_Channel *poSource)
{
    if (!poSource)
        return nullptr;
    QVX_CalcJob *poJob = m_poWindow->findChild<QVX_CalculationControl *>()->poCreateCalcJob(kFFTType, {poSource}, true);
    if (!poJob)
        return nullptr;
    poJob->vLinkPreJobs();
    poJob->bPrepareStart();
    QVX_JobControl::poGetInstance()->vStartJobs();
    return poJob;
}

int QVX_SetupApplyTest::lOpenDisplays(int lType) const
{
    return static_cast<int>(QVX_DisplayControl::poGetInstance()->getNrOfDisplays(static_cast<uint32_t>(lType)));
}

void QVX_SetupApplyTest::roundTrip()
{
    QVX_Channel *poCh0 = poInput(0);
    QVERIFY(poCh0);
    poCh0->vSetName("Pressure");
    poCh0->vSetColor(QColor(10, 200, 30));

    // An imported WAVE file written by the engine.
    const QString sWave = sWriteWave("level.wav", {"Level"});
    QVERIFY(!sWave.isEmpty());
    QCOMPARE(m_poWindow->poGetControl()->importWaveFile(sWave, false, true), 0u);
    QVX_Channel *poLevel = m_poSettings->poGetChannelByName("Level");
    QVERIFY(poLevel);
    poLevel->vSetColor(QColor(200, 0, 200));
    const int32_t lLevelId = poLevel->lGetChID();

    // An FFT of the imported signal (it has data without a run), with the
    // settings its dialog starts with.
    QVERIFY(poStartFFT(poLevel));
    QVERIFY(QVX_JobControl::poGetInstance()->poGetCalcJobOfType(kFFTType, 0));
    // And one on input 0, which waits for a run.
    QVERIFY(poStartFFT(poCh0));

    // A bus over four lines of the digital card.
    QVX_Device *poDigital = m_poSettings->poGetDevice(1);
    QVERIFY(poDigital && poDigital->m_wDIChannels >= 4);
    auto *poBus = new QVX_DigitalBus(0);
    poBus->vSetName("Port A");
    poBus->vSetColor(QColor(0, 120, 0));
    poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_OCTAL;
    for (uint32_t i = 0; i < 4; ++i)
        poBus->m_voDevDIChannels.append(poDigital->poGetDIChannel(i));
    m_poSettings->vAddDigitalBus(poBus);

    // The digitizer's trigger: the OR/AND selection with input 0 as its one
    // OR source and the external input rising at 100 mV.
    QVX_SettingTrigger *poTrigger = m_poSettings->poGetTriggerSetting(0);
    QVERIFY(poTrigger);
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    poTrigger->vClearChMasks();
    poTrigger->dwTrigOR = 0;
    poTrigger->vAddChToOrMask(0);
    poTrigger->vSetExtMode(0, 0x1);
    poTrigger->vSetExtLevel0(0, 100);
    m_poWindow->poGetControl()->slSetupTrigger();

    // The bar chart's scales.
    QVX_BarChartDisplay *poBars = m_poWindow->poBarChartDisplay;
    QVERIFY(poBars);
    QVector<BarRange> voBars = poBars->oGetBarRanges();
    QVERIFY(!voBars.isEmpty());
    voBars[0] = BarRange{-250.0, 750.0};
    poBars->vSetBarRanges(voBars);
    voBars = poBars->oGetBarRanges();

    // Two analog displays side by side in sync group 1.
    QTRY_VERIFY(lOpenDisplays(0) >= 1);
    while (lOpenDisplays(0) < 2)
        m_poWindow->slNewAnalogDisplay();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    std::vector<QVX_BaseDisplay *> vpoPair{poRegistry->getAnalogDisplay(0), poRegistry->getAnalogDisplay(1)};
    std::vector<QVX_Channel *> vpoLevel{poLevel};
    vpoPair[1]->slAddChannels(&vpoLevel);
    QVX_SyncDispControl::poGetInstance()->createSyncGroup(vpoPair, true, true, true, 1);
    m_poWindow->poGetMdiArea()->tileSubWindows();

    // The tree lists the results as their jobs announce them: the four
    // inputs with their acquisition rows, the imported channel and the two
    // results.
    QTRY_COMPARE(m_poWindow->poDlgChannels->oGetDialogState().vbAIChannelExpanded.size(), size_t(11));

    // Views of what only exists once the setup's files and displays do: the
    // imported file's node in the channel tree and the second display's rows
    // in the info panel, each away from how it starts.
    ChannelDialogState oTree = m_poWindow->poDlgChannels->oGetDialogState();
    QVERIFY2(oTree.oFileNodeExpanded.contains(sWave), qPrintable(oTree.oFileNodeExpanded.keys().join(", ")));
    oTree.oFileNodeExpanded[sWave] = !oTree.oFileNodeExpanded.value(sWave);
    m_poWindow->poDlgChannels->vSetDialogState(oTree);
    InfoDialogState oInfo = m_poWindow->poDlgInfo->oGetViewState();
    QCOMPARE(oInfo.avoDisplays[0].size(), 2);
    oInfo.avoDisplays[0][1].bDisplayExpanded = !oInfo.avoDisplays[0][1].bDisplayExpanded;
    oInfo.avoDisplays[0][1].bCursorAHidden = !oInfo.avoDisplays[0][1].bCursorAHidden;
    m_poWindow->poDlgInfo->vApplyViewState(oInfo);

    const QString sFirst = m_sFiles + "first.qvxcfg";
    m_poWindow->vWriteSetupFile(sFirst, false);
    const SetupRecord oSaved = m_poWindow->roRecord();
    QCOMPARE(oSaved.voAnalogDisplays.size(), lOpenDisplays(0));
    QCOMPARE(oSaved.voCalculationSetups.size(), 2);
    for (const CalcJobSetup &oCalc : oSaved.voCalculationSetups)
        QCOMPARE(oCalc.sJobName, QVX_JobControl::poGetInstance()->sGetJobTypeShortName(kFFTType));
    QCOMPARE(oSaved.voImportedFileSetups.size(), 1);
    QCOMPARE(oSaved.voImportedFileSetups.at(0).vlChIds, QVector<int32_t>{lLevelId});
    QCOMPARE(oSaved.voDigitalBusSetups.size(), 1);
    QCOMPARE(oSaved.voTrigSetups.value(0).dwTrigStyle, QVX_SettingTrigger::STYLE_SELECT);
    QCOMPARE(oSaved.voBarRanges, voBars);
    QCOMPARE(oSaved.oChannelDialogState.oFileNodeExpanded, oTree.oFileNodeExpanded);
    QCOMPARE(oSaved.oInfoDialogState.avoDisplays[0], oInfo.avoDisplays[0]);

    // Everything changed: a display closed, the channel renamed, the
    // calculation and the imported file gone.
    m_poWindow->slCloseDisplays();
    QTRY_COMPARE(lOpenDisplays(0), 0);
    poCh0->vSetName("Other");
    poCh0->vSetColor(Qt::red);
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    QTRY_VERIFY(QVX_JobControl::poGetInstance()->bNoJobs());
    m_poSettings->vRemoveFileChannel(poLevel->poGetFileChannel());
    QVERIFY(!m_poSettings->poGetChannelByName("Level"));
    m_poSettings->vRemoveChannel(poBus);
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SOFTWARE);
    m_poWindow->poGetControl()->slSetupTrigger();
    poBars->vSetBarRanges(QVector<BarRange>(voBars.size()));

    m_poWindow->vLoadSetupFile(sFirst, false);
    QCOMPARE(poInput(0)->sGetName(), QString("Pressure"));
    QCOMPARE(poInput(0)->oGetColor(), QColor(10, 200, 30));
    QVX_Channel *poBack = m_poSettings->poGetChannelByName("Level");
    QVERIFY(poBack);
    QCOMPARE(poBack->lGetChID(), lLevelId);
    QCOMPARE(poBack->oGetColor(), QColor(200, 0, 200));
    QCOMPARE(lOpenDisplays(0), oSaved.voAnalogDisplays.size());
    QVERIFY(poRegistry->getAnalogDisplay(1)->windowTitle().contains("SyncGroup [1]"));
    QVERIFY(QVX_JobControl::poGetInstance()->poGetCalcJobOfType(kFFTType, 1));
    QVERIFY(m_poWindow->isVisible());
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 1u);
    QCOMPARE(m_poSettings->poGetDigitalBus(0)->sGetName(), QString("Port A"));
    QCOMPARE(poTrigger->dwTrigStyle, QVX_SettingTrigger::STYLE_SELECT);
    QVERIFY(poTrigger->bIsChInOrMask(0));
    QCOMPARE(poBars->oGetBarRanges(), voBars);
    // The views of the file's node and of the display's rows came back with
    // the file and the display.
    QCOMPARE(m_poWindow->poDlgChannels->oGetDialogState().oFileNodeExpanded, oTree.oFileNodeExpanded);
    QCOMPARE(m_poWindow->poDlgInfo->oGetViewState().avoDisplays[0], oInfo.avoDisplays[0]);

    // The first load moves the folders into the open project, fits the main
    // window into the screen (the window the test starts is wider than the
    // offscreen screen) and with it the displays into the narrower display
    // area, and the cards take their timestamp blocks as the driver keeps
    // them; the project docks' splitters, never laid out in their hidden
    // docks, save no pane sizes until a restore has given them some;
    // everything else comes back as saved.
    const QString sSecond = m_sFiles + "second.qvxcfg";
    m_poWindow->vWriteSetupFile(sSecond, false);
    const SetupRecord oSecond = m_poWindow->roRecord();
    const QString sFirstLoad = sFirstDifference(oSaved, oSecond);
    const QStringList lsMayDiffer{"analog displays", "FFT displays", "digital displays", "program settings",
                                  "timestamps", "main dialog", "splitters"};
    for (const QString &sPart : sFirstLoad.split(", ", Qt::SkipEmptyParts))
        QVERIFY2(lsMayDiffer.contains(sPart), qPrintable("differing parts: " + sFirstLoad));
    QCOMPARE(oSecond.oMainDialogState.voDisplayTypes, oSaved.oMainDialogState.voDisplayTypes);
    for (int i = 0; i < oSaved.voAnalogDisplays.size(); ++i) {
        QCOMPARE(oSecond.voAnalogDisplays.at(i).sTitle, oSaved.voAnalogDisplays.at(i).sTitle);
        QCOMPARE(oSecond.voAnalogDisplays.at(i).oChNamesList, oSaved.voAnalogDisplays.at(i).oChNamesList);
        QCOMPARE(oSecond.voAnalogDisplays.at(i).lSyncGroupId, oSaved.voAnalogDisplays.at(i).lSyncGroupId);
    }
    // From then on gather, write, read, apply and gather give the same
    // record, and a second save the same file but for the info keys.
    m_poWindow->vLoadSetupFile(sSecond, false);
    const QString sThird = m_sFiles + "third.qvxcfg";
    m_poWindow->vWriteSetupFile(sThird, false);
    const QString sDifference = sFirstDifference(oSecond, m_poWindow->roRecord());
    QVERIFY2(sDifference.isEmpty(), qPrintable("differing parts: " + sDifference));
    const QString sFourth = m_sFiles + "fourth.qvxcfg";
    m_poWindow->vWriteSetupFile(sFourth, false);
    QCOMPARE(lsWithoutInfoKeys(sFourth), lsWithoutInfoKeys(sThird));
}

// The imported files of a gathered setup: one entry per file with its
// channels' ids and colours in list order, the entries by path (not by the
// order of the imports); a file in the open project's import folder named
// through the placeholder, any other (the project's data folder too) by its
// whole path.
void QVX_SetupApplyTest::gatherImportedFiles()
{
    QVX_Project *poProject = m_poWindow->poGetProject();
    QVERIFY(poProject && poProject->bIsOpen());
    const QString sInImport = sWriteWave(poProject->oGetData().sGetImportFolder() + "b.wav", {"B"});
    const QString sInData = sWriteWave(poProject->oGetData().sGetDataFolder() + "a.wav", {"A"});
    const QString sOutside = sWriteWave("z.wav", {"Z0", "Z1", "Z2"});
    QVERIFY(!sInImport.isEmpty() && !sInData.isEmpty() && !sOutside.isEmpty());
    QVX_Control *poControl = m_poWindow->poGetControl();
    for (const QString &sPath : {sOutside, sInImport, sInData})
        QCOMPARE(poControl->importWaveFile(sPath, false, true), 0u);
    QVector<int32_t> vlZIds;
    QVector<QColor> voZColors;
    for (int i = 0; i < 3; ++i) {
        QVX_Channel *poChannel = m_poSettings->poGetChannelByName(QString("Z%1").arg(i));
        QVERIFY(poChannel);
        poChannel->vSetColor(QColor(10 * i, 100, 200));
        vlZIds << poChannel->lGetChID();
        voZColors << poChannel->oGetColor();
    }

    m_poWindow->vGather();
    const QVector<SetupListEntry> &voFiles = m_poWindow->roRecord().voImportedFileSetups;
    QStringList lsExpected{sInData, sOutside, "QVX_PRJ_IMPORT_DIR/b.wav"};
    lsExpected.sort(Qt::CaseSensitive);
    QStringList lsStored;
    for (const SetupListEntry &o : voFiles)
        lsStored << o.sFileName;
    QCOMPARE(lsStored, lsExpected);
    const SetupListEntry oZ = voFiles.value(lsStored.indexOf(sOutside));
    QCOMPARE(oZ.dwFileType, uint32_t(QVX_File::kFormatWave));
    QCOMPARE(oZ.vlChIds, vlZIds);
    QCOMPARE(oZ.voChColors, voZColors);
    for (const SetupListEntry &o : voFiles)
        if (o.sFileName != sOutside)
            QCOMPARE(o.vlChIds.size(), 1);

    // Applied, the placeholder leads back into the import folder: every
    // file returns with its stored ids.
    QCOMPARE(m_poWindow->dwApply(), 0u);
    for (const char *pszName : {"A", "B", "Z0", "Z1", "Z2"})
        QVERIFY2(m_poSettings->poGetChannelByName(pszName), pszName);
    QCOMPARE(m_poSettings->poGetChannelByName("Z2")->lGetChID(), vlZIds.at(2));
    QCOMPARE(m_poSettings->poGetChannelByName("B")->poGetFileChannel()->poGetFile()->sGetPath(), sInImport);
}

void QVX_SetupApplyTest::applyTable_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::addColumn<QString>("sBoxText");  // the box the apply shows, empty for none
    QTest::addColumn<int>("lButton");       // its answer
    QTest::addColumn<int>("lJobs");         // calculations afterwards
    QTest::addColumn<int>("lAnalog");       // analog displays afterwards
    QTest::newRow("empty setup") << "empty" << QString() << 0 << 0 << 0;
    QTest::newRow("missing import") << "missing import" << "missing.wav" << int(QMessageBox::Ok) << 0 << 0;
    QTest::newRow("fewer sources, Yes") << "fewer sources" << "reduced number of channels"
                                        << int(QMessageBox::Yes) << 1 << 0;
    QTest::newRow("fewer sources, No") << "fewer sources" << "reduced number of channels"
                                       << int(QMessageBox::No) << 0 << 0;
    QTest::newRow("no source left") << "no source" << "No source channel available" << int(QMessageBox::Ok) << 0
                                    << 0;
    QTest::newRow("unknown calculation") << "unknown name" << "Could not find a matching calculation."
                                         << int(QMessageBox::Ok) << 0 << 0;
    QTest::newRow("order with used-up records") << "order" << QString() << 0 << 0 << 1;
    // Files are only viewed: the stored card settings stay unused, and a
    // failed import shows its box but leaves the result 0.
    QTest::newRow("viewer mode") << "viewer" << "missing.wav" << int(QMessageBox::Ok) << 0 << 0;
}

void QVX_SetupApplyTest::applyTable()
{
    QFETCH(QString, sCase);
    QFETCH(QString, sBoxText);
    QFETCH(int, lButton);
    QFETCH(int, lJobs);
    QFETCH(int, lAnalog);
    QVX_Channel *poCh0 = poInput(0);
    QVERIFY(poCh0);
    // Something of the old setup to tear down.
    const QString sOld = sWriteWave("old.wav", {"Old"});
    QCOMPARE(m_poWindow->poGetControl()->importWaveFile(sOld, false, true), 0u);
    m_poWindow->vGather();
    SetupRecord &r = m_poWindow->roRecord();
    r.voAnalogDisplays.clear();
    r.voFFTDisplays.clear();
    r.voDigitalDisplays.clear();
    r.voImportedFileSetups.clear();
    r.voCalculationSetups.clear();
    r.voDisplaySyncSetups.clear();
    CalcJobSetup oFFT;
    oFFT.sJobName = QVX_JobControl::poGetInstance()->sGetJobTypeShortName(kFFTType);
    QVX_SettingClk *poClock = m_poSettings->poGetClkSetting(0);
    QVERIFY(poClock);
    const uint64_t qwRate = poClock->qwSampleRate;
    if (sCase == "viewer") {
        m_poSettings->vSetViewerFlag(true);
        QVERIFY(!r.voClkSetups.isEmpty());
        r.voClkSetups[0].qwSampleRate = qwRate / 2;
    }
    if (sCase == "missing import" || sCase == "viewer") {
        SetupListEntry oEntry;
        oEntry.sFileName = m_sFiles + "missing.wav";
        oEntry.dwFileType = QVX_File::kFormatWave;
        oEntry.vlChIds = {0x4800};
        r.voImportedFileSetups << oEntry;
    } else if (sCase == "fewer sources") {
        oFFT.vlSourceIds = {poCh0->lGetChID(), 777777};
        r.voCalculationSetups << oFFT;
    } else if (sCase == "no source") {
        oFFT.vlSourceIds = {777777};
        r.voCalculationSetups << oFFT;
    } else if (sCase == "unknown name") {
        oFFT.sJobName = "NoSuchCalculation";
        oFFT.vlSourceIds = {poCh0->lGetChID()};
        r.voCalculationSetups << oFFT;
    }

    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    if (!sBoxText.isEmpty())
        poAnswer = std::make_unique<QVX_DialogAnswerer>(
            "QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(lButton)));
    if (sCase == "order") {
        // One analog record for the order 0, 0, 1: the second analog entry
        // and the missing digital record open nothing.
        QVX_AnalogDisplaySetup oAnalog;
        oAnalog.sTitle = "Only one";
        r.voAnalogDisplays << oAnalog;
        QCOMPARE(m_poWindow->dwApply(), 0u);
        m_poWindow->slCloseDisplays();
        QTRY_COMPARE(lOpenDisplays(0), 0);
        m_poWindow->vRestoreDisplays({0, 0, 1});
    } else {
        QCOMPARE(m_poWindow->dwApply(), 0u);
    }
    m_poSettings->vSetViewerFlag(false);
    // Only a viewer leaves the card as it was; otherwise the card takes the
    // stored rate, here the one it had.
    QCOMPARE(poClock->qwSampleRate, qwRate);
    if (poAnswer) {
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
        QVERIFY2(poAnswer->sGetText().contains(sBoxText), qPrintable(poAnswer->sGetText()));
    }
    // The old imported channel is gone and the ids start anew.
    QVERIFY(!m_poSettings->poGetChannelByName("Old"));
    if (sCase == "empty")
        QCOMPARE(m_poSettings->lGetNextFileChannelId(), 0x4800);
    int lCalcs = 0;
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob)) {
            ++lCalcs;
            QCOMPARE(int(poCalc->vpoGetSources().size()), 1);
        }
    QCOMPARE(lCalcs, lJobs);
    QCOMPARE(lOpenDisplays(0), lAnalog);
    QCOMPARE(lOpenDisplays(1), 0);
    QVERIFY(m_poWindow->isVisible());
}

void QVX_SetupApplyTest::restoreTable_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lGroup");       // stored sync group id
    QTest::addColumn<QStringList>("lsNames");
    QTest::addColumn<int>("lChannels");    // channels the display shows
    QTest::addColumn<bool>("bOpens");
    const QStringList lsTwice{"Pressure", "Pressure", "Gone"};
    // The display takes a channel named twice once.
    QTest::newRow("analog, name twice, one gone") << 0 << 2 << lsTwice << 1 << true;
    QTest::newRow("analog, no group") << 0 << -1 << QStringList{"Pressure"} << 1 << true;
    QTest::newRow("digital, names gone") << 1 << 3 << QStringList{"a", "b", "c"} << 0 << true;
    QTest::newRow("FFT, group 0") << 2 << 0 << QStringList() << 0 << true;
    QTest::newRow("histogram, group 0") << 3 << 0 << QStringList() << 0 << true;
    QTest::newRow("X-Y, group 4") << 5 << 4 << QStringList() << 0 << true;
    QTest::newRow("spread, group 1") << 4 << 1 << QStringList{"Pressure"} << 1 << true;
}

void QVX_SetupApplyTest::restoreTable()
{
    QFETCH(int, lType);
    QFETCH(int, lGroup);
    QFETCH(QStringList, lsNames);
    QFETCH(int, lChannels);
    QFETCH(bool, bOpens);
    poInput(0)->vSetName("Pressure");
    m_poWindow->slCloseDisplays();
    for (int t = 0; t < 6; ++t)
        QTRY_COMPARE(lOpenDisplays(t), 0);
    QVX_AnalogDisplaySetup oAnalog;
    oAnalog.oChNamesList = lsNames;
    oAnalog.lSyncGroupId = lGroup;
    oAnalog.sTitle = "Restored";
    // A rectangle far beyond the display area comes back inside it.
    oAnalog.dwX = 100000;
    oAnalog.dwWidth = 0;
    oAnalog.dwHeight = 300;
    switch (lType) {
    case 0: m_poWindow->vRestoreAnalogDisplay(oAnalog); break;
    case 1: {
        QVX_DigitalDisplaySetup oDigital;
        oDigital.oChNamesList = lsNames;
        oDigital.lSyncGroupId = lGroup;
        m_poWindow->vRestoreDigitalDisplay(oDigital);
        break;
    }
    case 2: {
        QVX_FFTDisplaySetup oFFT;
        static_cast<QVX_AnalogDisplaySetup &>(oFFT) = oAnalog;
        m_poWindow->vRestoreFFTDisplay(oFFT);
        // The histogram's group 0 is another class: a second group 0.
        m_poWindow->vRestoreHistogramDisplay(oAnalog);
        break;
    }
    case 3: m_poWindow->vRestoreHistogramDisplay(oAnalog); break;
    case 4: {
        QVX_SpreadDisplaySetup oSpread;
        oSpread.oChNamesList = lsNames;
        oSpread.lSyncGroupId = lGroup;
        m_poWindow->vRestoreSpreadDisplay(oSpread);
        break;
    }
    case 5: m_poWindow->vRestoreXYDisplay(oAnalog); break;
    }
    QCOMPARE(lOpenDisplays(lType), bOpens ? 1 : 0);
    if (!bOpens)
        return;
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getDisplayList(1 << lType).value(0);
    QVERIFY(poDisplay);
    // What the display shows, as its own record names it.
    if (lType == 0)
        QCOMPARE(static_cast<QVX_AnalogDisplay *>(poDisplay)->getDisplaySetup().oChNamesList.size(), lChannels);
    else if (lType == 1)
        QCOMPARE(static_cast<QVX_DigitalDisplay *>(poDisplay)->getDisplaySetup().oChNamesList.size(), lChannels);
    else if (lType == 4)
        QCOMPARE(static_cast<QVX_SpreadDisplay *>(poDisplay)->getDisplaySetup().oChNamesList.size(), lChannels);
    QVX_SyncDispControl *poSync = QVX_SyncDispControl::poGetInstance();
    const int lClass = QVX_SyncDispControl::getSyncClass(poDisplay);
    if (lGroup < 0) {
        QVERIFY(poSync->getGroupIds(poDisplay).isEmpty());
    } else {
        // The display is in the group its record names; X follows only
        // outside group 0.
        auto *pvpo = poSync->getSyncGroup(lClass, lGroup);
        QVERIFY(pvpo && std::find(pvpo->begin(), pvpo->end(), poDisplay) != pvpo->end());
        QCOMPARE(poSync->poGetGroup(lClass, lGroup)->bSyncX, lGroup != 0);
    }
    if (lType == 2) {
        QVX_BaseDisplay *poHistogram = QVX_DisplayControl::poGetInstance()->getHistogramDisplay(0);
        QVERIFY(poHistogram);
        auto *pvpoHist = poSync->getSyncGroup(2, 0);
        QVERIFY(pvpoHist && pvpoHist->size() == 1 && pvpoHist->front() == poHistogram);
    }
    if (lType == 0) {
        const QRect oArea(QPoint(0, 0), m_poWindow->poGetMdiArea()->viewport()->size());
        QWidget *poHolder = poDisplay->parentWidget() ? poDisplay->parentWidget() : poDisplay;
        QVERIFY2(oArea.contains(poHolder->geometry()),
                 qPrintable(QString("%1,%2 %3x%4").arg(poHolder->x()).arg(poHolder->y()).arg(poHolder->width())
                                .arg(poHolder->height())));
    }
}

// A display stored floating opens in its own window again, where it was.
void QVX_SetupApplyTest::floatingDisplayComesBackFloating()
{
    m_poWindow->slCloseDisplays();
    QTRY_COMPARE(lOpenDisplays(0), 0);
    QVX_AnalogDisplaySetup oAnalog;
    oAnalog.sTitle = "Floating";
    oAnalog.bFloating = true;
    oAnalog.oFloatingWindowGeometry = QRect(40, 60, 420, 300);
    m_poWindow->vRestoreAnalogDisplay(oAnalog);
    QCOMPARE(lOpenDisplays(0), 1);
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0);
    QVERIFY(poDisplay);
    QVERIFY(poDisplay->bFloating);
    QWidget *poTop = poDisplay->window();
    QVERIFY(poTop && poTop != m_poWindow);
    QCOMPARE(poTop->size(), QSize(420, 300));
}

// A stored import named through the project's import folder: one that
// climbs out of it is refused, one that is missing there gets the import's
// own message.
void QVX_SetupApplyTest::importOutsideProjectFolder_data()
{
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sBoxPart");
    QTest::newRow("way up") << "QVX_PRJ_IMPORT_DIR/../../escaped.wav" << "not inside the project's import folder";
    QTest::newRow("missing inside") << "QVX_PRJ_IMPORT_DIR/gone.wav" << "file not found";
}

void QVX_SetupApplyTest::importOutsideProjectFolder()
{
    QFETCH(QString, sStored);
    QFETCH(QString, sBoxPart);
    QVX_Project *poProject = m_poWindow->poGetProject();
    QVERIFY(poProject && poProject->bIsOpen());
    const QString sImport = poProject->oGetData().sGetImportFolder();
    QVERIFY(QDir().mkpath(sImport));
    // A real file beside the project folder, named through the placeholder
    // with a way up.
    const QString sEscaped = QDir::cleanPath(sImport + "/../../escaped.wav");
    QFile::remove(sEscaped);
    QVERIFY(QFile::copy(sWriteWave("escaped.wav", {"Escaped"}), sEscaped));
    QFile::remove(sImport + "gone.wav");
    m_poWindow->vGather();
    SetupRecord &r = m_poWindow->roRecord();
    SetupListEntry oEntry;
    oEntry.sFileName = sStored;
    oEntry.dwFileType = QVX_File::kFormatWave;
    oEntry.vlChIds = {0x4900};
    r.voImportedFileSetups = {oEntry};
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        m_poWindow->dwApply();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
        QVERIFY2(oAnswer.sGetText().contains(QFileInfo(sStored).fileName()), qPrintable(oAnswer.sGetText()));
        QVERIFY2(oAnswer.sGetText().contains(sBoxPart), qPrintable(oAnswer.sGetText()));
    }
    QVERIFY(!m_poSettings->poGetChannelByName("Escaped"));
    QVERIFY(!m_poSettings->poGetChannelById(0x4900));
}

void QVX_SetupApplyTest::resultFilesOutsideProject_data()
{
    QTest::addColumn<int>("lButton");
    QTest::addColumn<bool>("bTmpFile");
    QTest::newRow("allowed") << int(QMessageBox::Yes) << false;
    QTest::newRow("refused") << int(QMessageBox::No) << true;
}

void QVX_SetupApplyTest::resultFilesOutsideProject()
{
    QFETCH(int, lButton);
    QFETCH(bool, bTmpFile);
    const QString sTarget = m_sFiles + "precious.qvxdat";
    QFile oTarget(sTarget);
    QVERIFY(oTarget.open(QIODevice::WriteOnly));
    oTarget.write("keep me");
    oTarget.close();
    m_poWindow->vGather();
    SetupRecord &r = m_poWindow->roRecord();
    r.voAnalogDisplays.clear();
    CalcJobSetup oFFT;
    oFFT.sJobName = QVX_JobControl::poGetInstance()->sGetJobTypeShortName(kFFTType);
    oFFT.vlSourceIds = {poInput(0)->lGetChID()};
    oFFT.mapSettings.insert("UseTmpFile", false);
    oFFT.mapSettings.insert("DestFilePath", sTarget);
    r.voCalculationSetups = {oFFT};
    // The apply's question is answered as the row says; allowed, the
    // calculation asks again before its first run, answered No.
    QStringList lsTitles, lsTexts;
    QTimer oAnswerer;
    connect(&oAnswerer, &QTimer::timeout, this, [&]() {
        for (QWidget *poWidget : QApplication::topLevelWidgets()) {
            auto *poBox = qobject_cast<QMessageBox *>(poWidget);
            if (!poBox || !poBox->isVisible())
                continue;
            lsTitles << poBox->windowTitle();
            lsTexts << poBox->text();
            const bool bOurs = poBox->windowTitle() == "Calculation results";
            if (QAbstractButton *poButton = poBox->button(bOurs ? QMessageBox::StandardButton(lButton) : QMessageBox::No))
                poButton->click();
        }
    });
    oAnswerer.start(50);
    m_poWindow->dwApply();
    oAnswerer.stop();
    QVERIFY2(!lsTitles.isEmpty() && lsTitles.first() == "Calculation results", qPrintable(lsTitles.join(" | ")));
    QVERIFY(lsTexts.first().contains(sTarget));
    QVX_CalcJob *poJob = QVX_JobControl::poGetInstance()->poGetCalcJobOfType(kFFTType, 0);
    QVERIFY(poJob);
    QCOMPARE(poJob->oGetJobSetup().mapSettings.value("UseTmpFile").toBool(), bTmpFile);
    if (bTmpFile) {
        // Refused, the file outside is untouched.
        QFile oKept(sTarget);
        QVERIFY(oKept.open(QIODevice::ReadOnly));
        QCOMPARE(oKept.readAll(), QByteArray("keep me"));
    }
}

void QVX_SetupApplyTest::syncGroupsWithAGap()
{
    // Groups 0 and 2 of the analog class (no group 1): both are stored with
    // their own ids and flags, and the displays come back into them.
    while (lOpenDisplays(0) < 2)
        m_poWindow->slNewAnalogDisplay();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    QVX_SyncDispControl *poSync = QVX_SyncDispControl::poGetInstance();
    poSync->clearSync();
    QCOMPARE(poSync->createSyncGroup(poRegistry->getAnalogDisplay(0), false, true, false, 0), 0);
    QCOMPARE(poSync->createSyncGroup(poRegistry->getAnalogDisplay(1), true, false, true, 2), 2);
    m_poWindow->vGather();
    const QVector<DisplaySyncSetup> voStored = m_poWindow->roRecord().voDisplaySyncSetups;
    QCOMPARE(voStored.size(), 2);
    QCOMPARE(voStored.at(0).lGroupId, 0);
    QVERIFY(!voStored.at(0).bSyncX && voStored.at(0).bSyncY && !voStored.at(0).bSyncCursor);
    QCOMPARE(voStored.at(1).lGroupId, 2);
    QVERIFY(voStored.at(1).bSyncX && !voStored.at(1).bSyncY && voStored.at(1).bSyncCursor);

    QCOMPARE(m_poWindow->dwApply(), 0u);
    QCOMPARE(lOpenDisplays(0), 2);
    for (int i = 0; i < 2; ++i) {
        QVX_BaseDisplay *poDisplay = poRegistry->getAnalogDisplay(static_cast<uint32_t>(i));
        const int lGroup = i == 0 ? 0 : 2;
        auto *pvpo = poSync->getSyncGroup(0, lGroup);
        QVERIFY2(pvpo && std::find(pvpo->begin(), pvpo->end(), poDisplay) != pvpo->end(),
                 qPrintable(QString("display %1 is not in group %2").arg(i).arg(lGroup)));
    }
    // The stored flags, not the ones a restore gives a new group.
    QVERIFY(!poSync->poGetGroup(0, 0)->bSyncX && !poSync->poGetGroup(0, 0)->bSyncCursors);
    QVERIFY(!poSync->poGetGroup(0, 2)->bSyncY);
    QVERIFY(!poSync->hasSyncGroup(0, 1));
}

void QVX_SetupApplyTest::nestedLoadRefused()
{
    const QString sOuter = m_sFiles + "outer.qvxcfg";
    const QString sInner = m_sFiles + "inner.qvxcfg";
    m_poWindow->vWriteSetupFile(sInner, false);
    m_poWindow->vWriteSetupFile(sOuter, false);
    m_poWindow->sNestedLoad = sInner;
    m_poWindow->vLoadSetupFile(sOuter, false);
    QVERIFY(m_poWindow->bNestedRefused);
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sOuter);
    QVERIFY(!m_poWindow->bIsLoadingSetup());
}

void QVX_SetupApplyTest::runningJobEndsBeforeChannelsGo()
{
    // An FFT kept in its loop runs on its thread; the apply waits until the
    // job control holds no job before the channels it reads go.
    const QString sWave = sWriteWave("busy.wav", {"Busy"});
    QCOMPARE(m_poWindow->poGetControl()->importWaveFile(sWave, false, true), 0u);
    QVERIFY(poStartFFT(m_poSettings->poGetChannelByName("Busy")));
    // A gather that wrote no file leaves no mark that keeps the calculation
    // out of the next one.
    m_poWindow->vGather();
    m_poWindow->vGather();
    SetupRecord &r = m_poWindow->roRecord();
    QCOMPARE(r.voCalculationSetups.size(), 1);
    r.voCalculationSetups.clear();
    QCOMPARE(m_poWindow->dwApply(), 0u);
    QVERIFY(QVX_JobControl::poGetInstance()->bNoJobs());
    QVERIFY(m_poWindow->isVisible());
}

void QVX_SetupApplyTest::queuedAnnouncementBeforeChannelsGo_data()
{
    QTest::addColumn<int>("lTeardown");
    QTest::newRow("apply") << 0;
    QTest::newRow("reset") << 1;
    QTest::newRow("close while it runs") << 2;
}

void QVX_SetupApplyTest::queuedAnnouncementBeforeChannelsGo()
{
    // The FFT has ended, and its announcement of the result channel still
    // waits in the queue. Taken during the teardown (a setup's apply, the
    // work space's reset), it opens an FFT display whose thread reads the
    // channel being deleted; taken after, it names a deleted channel. Only
    // the job's own calls to the application are served meanwhile. At the
    // program's close the FFT still runs and announces during the close's
    // wait for the jobs: a display opened then reads while the engine goes.
    QFETCH(int, lTeardown);
    const QString sWave = sWriteWave("ended.wav", {"Ended"});
    QCOMPARE(m_poWindow->poGetControl()->importWaveFile(sWave, false, true), 0u);
    m_poWindow->vGather();
    m_poWindow->roRecord().voCalculationSetups.clear();
    QCOMPARE(lOpenDisplays(2), 0);
    // An idle preview lets the teardown start at once.
    QVX_PreviewDisplay *poPreview = m_poWindow->poPreviewDisplay;
    QVERIFY(poPreview);
    QTRY_VERIFY(!poPreview->bIsDataThreadBusy());
    QVX_CalcJob *poJob = poStartFFT(m_poSettings->poGetChannelByName("Ended"));
    QVERIFY(poJob);
    if (lTeardown == 2) {
        // The close comes while the FFT runs: it ends during the close's
        // wait for the jobs, after the displays have closed.
        QVERIFY(m_poWindow->close());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(lOpenDisplays(2), 0);
        return;
    }
    QElapsedTimer oWaited;
    oWaited.start();
    while (!poJob->bIsDone() && oWaited.elapsed() < 20000) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QThread::msleep(1);
    }
    QVERIFY2(poJob->bIsDone(), "the FFT did not end within 20 s");
    QVERIFY(!poPreview->bIsDataThreadBusy());
    if (lTeardown == 0)
        QCOMPARE(m_poWindow->dwApply(), 0u);
    else
        m_poWindow->slResetMainWindow();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_poWindow->findChildren<QVX_FFTDisplay *>().size(), 0);
    QCOMPARE(lOpenDisplays(2), 0);
    QVERIFY(QVX_JobControl::poGetInstance()->bNoJobs());
}

void QVX_SetupApplyTest::previewPassEndsBeforeTeardown()
{
    // A preview pass is running and its end reaches this thread only as a
    // queued report: the apply must let that report through while it waits,
    // or the preview stays busy for ever.
    QVX_PreviewDisplay *poPreview = m_poWindow->poPreviewDisplay;
    QVERIFY(poPreview);
    QTRY_VERIFY(poPreview->poGetSourceDisplay());
    QTRY_VERIFY(!poPreview->bIsDataThreadBusy());
    m_poWindow->vGather();
    poPreview->slUpdate();
    QVERIFY(poPreview->bIsDataThreadBusy());
    QCOMPARE(m_poWindow->dwApply(), 0u);
    QVERIFY(m_poWindow->isVisible());
    QVERIFY(lOpenDisplays(0) >= 1);
}

QTEST_MAIN(QVX_SetupApplyTest)
#include "qvxsetupapply_test.moc"
