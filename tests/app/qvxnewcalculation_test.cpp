// SPDX-License-Identifier: GPL-3.0-or-later
// A new calculation from the "&New" menu of the real window on the demo
// digitizer: the sources a request gets when nothing is selected (before
// and after an acquisition, with imported files only), a name the menu
// never offered, and the whole road from the menu entry to the job's
// results on the acquired channels.
// ctest-labels: threads
#include <QAction>
#include <QMenu>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

namespace {
// Gives "type:name" per channel, in vector order, so one list comparison checks type, name, order
// and count at once. A card input and a file channel with the same name stay distinct.
QStringList lsNames(const std::vector<QVX_Channel *> &vpoChannels)
{
    QStringList ls;
    for (const QVX_Channel *po : vpoChannels)
        ls << QStringLiteral("%1:%2").arg(po->dwGetType()).arg(po->sGetName());
    return ls;
}

// A native file of two channels, as another run of the program leaves one.
QString sWriteDataFile(const QString &sPath)
{
    // Returns the path of the finished file, or an empty string if a step fails, which the caller
    // has to check before opening it. The engine comes from the settings singleton.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_File oFile(0, sPath, QVX_File::kFormatNative);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_FileAIChannel oFirst(0), oSecond(1);
    oFirst.vSetName("pressure");
    oSecond.vSetName("flow");
    for (QVX_FileAIChannel *po : {&oFirst, &oSecond}) {
        po->vSetLen(256);
        po->vSetSampleRate(1e6);
    }
    // Codes and parameter pointers pair up by index with the channels written below: entry 0
    // drives "pressure", entry 1 "flow". The pointers refer to this local array, so it has to
    // outlive the generate call.
    ST_QVXE_GENSINE astSine[2] = {{2, 0.0, 1000, -1000, 0}, {5, 0.0, 500, -500, 0}};
    const uint32_t adwCodes[2] = {QVXE_GEN_SINE, QVXE_GEN_SINE};
    const void *apvParams[2] = {&astSine[0], &astSine[1]};
    // The order matters: open, describe channels 0 and 1, generate their data into the open
    // handle, close. The || chain stops at the first non-zero result.
    if (oAccess.openFile(&oFile, 6) != 0 ||
        oAccess.writeChannelInfo(oFirst.oGetChInfo(), oFirst.dwGetType(), 0, &oFile) != 0 ||
        oAccess.writeChannelInfo(oSecond.oGetChInfo(), oSecond.dwGetType(), 1, &oFile) != 0 ||
        QVXFile_dwGenerateData(poSettings->poGetEngine(), oFile.hGetHandle(), adwCodes, apvParams) != 0 ||
        oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

// Looks up an entry by the short name in its data, not by its visible text. Returns nullptr if no
// entry carries the name, so callers verify the result before triggering it.
QAction *poNewEntry(QVX_MainWindow *poWindow, const QString &sShortName)
{
    for (QAction *poEntry : poWindow->poMenuNew->actions()) {
        // An entry without a submenu counts as a group of one, so entries directly in the menu and
        // those one level down go through the same search. Deeper levels are not searched.
        const QList<QAction *> loInGroup = poEntry->menu() ? poEntry->menu()->actions() : QList<QAction *>{poEntry};
        for (QAction *poCalc : loInGroup)
            if (poCalc->data().toString() == sShortName)
                return poCalc;
    }
    return nullptr;
}

// Keeps the job control's order and drops jobs that are not QVX_CalcJob. The tests pass 0, the
// type they expect from the "Signal Info" entry. The pointers are borrowed, not owned.
std::vector<QVX_CalcJob *> vpoJobsOfType(int32_t lType)
{
    std::vector<QVX_CalcJob *> vpo;
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob))
            if (poCalc->lGetJobType() == lType)
                vpo.push_back(poCalc);
    return vpo;
}
}  // namespace

// QtTest runs initTestCase once, then the test slots in the order declared, with cleanup after
// each. Every test therefore builds its own window through poStart. The two helpers sit outside
// the slots section so that QtTest does not run them as tests.
class QVX_NewCalculationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void defaultSourcesFollowTheData();
    void menuEntryComputesOnTheAcquiredChannels();
    void selectedRowsBecomeTheSources();
    void loopJobBeforeAnyAcquisitionLeavesTheRunsOpen();

private:
    QVX_MainWindow *poStart();
    void vSingleshot();

    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_NewCalculationTest::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so no window is built without a
    // prepared home.
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxnewcalculation"));
    vResetAppProgramSettings();
    // The window is made here, not by the program's start-up: the value
    // jobs' dialog is registered as that start-up does.
    QVX_DlgCalcSingleValueDefault::vRegister();
}

void QVX_NewCalculationTest::cleanup()
{
    // The pointer is null if a test ended before a window was made, and a window already closing
    // is not closed a second time.
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    // The window goes first and the singletons after it, so nothing of the window is left when
    // they are deleted. The next test starts with neither.
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_NewCalculationTest::poStart()
{
    StartFlags oFlags;
    // The serial number selects the demo digitizer. The constructor receives the flags by pointer,
    // and bContinue is read back afterwards to learn whether the start may go on.
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    // The window stays in m_poWindow even on this path, so cleanup still disposes of it. Callers
    // only see nullptr.
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

void QVX_NewCalculationTest::vSingleshot()
{
    QVX_MainWindow *poWindow = m_poWindow.get();
    // The trigger is switched on before the wait for the start action. Triggering a disabled
    // QAction does nothing, so without the wait the shot could be lost silently.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    poWindow->poActStartSingle->trigger();
    // All three must hold in the same poll: the action has popped out, the hardware is idle and a
    // new start is possible. Only then do the tests read the acquired channels.
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked() &&
                                 !poWindow->poGetControl()->bIsHardwareBusy() &&
                                 poWindow->poActStartSingle->isEnabled(),
                             20000);
}

void QVX_NewCalculationTest::defaultSourcesFollowTheData()
{
    QVX_MainWindow *poWindow = poStart();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device *poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard && poCard->m_voAIChannels.size() == 4);
    const uint32_t dwCard = QVX_Channel::kTypeDevAI;
    const uint32_t dwFile = QVX_Channel::kTypeFileAI;
    // Before any acquisition: the enabled card inputs; a disabled one is left out.
    poCard->m_voAIChannels.at(2)->vSetEnabled(false);
    // Of inputs 0 to 3, number 2 is off, so 0, 1 and 3 remain, in the card's order.
    QCOMPARE(lsNames(poWindow->vpoGetDefaultCalcSources()),
             QStringList({QStringLiteral("%1:AI-Ch0").arg(dwCard), QStringLiteral("%1:AI-Ch1").arg(dwCard),
                          QStringLiteral("%1:AI-Ch3").arg(dwCard)}));
    // With only files read from disk (every card input off): exactly their channels.
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
        poInput->vSetEnabled(false);
    // The directory is emptied first, so a file left by an earlier run cannot stand in for the one
    // written now.
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxnewcalculation_files";
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir);
    const QStringList lsPaths{sWriteDataFile(sDir + "/run.qvxdat")};
    QVERIFY(!lsPaths.first().isEmpty());
    QCOMPARE(poWindow->openDataFiles(&lsPaths), 0u);
    QCOMPARE(lsNames(poWindow->vpoGetDefaultCalcSources()),
             QStringList({QStringLiteral("%1:pressure").arg(dwFile), QStringLiteral("%1:flow").arg(dwFile)}));
    // After an acquisition: the file channels of the acquired inputs, each once,
    // and no imported file beside them.
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
        poInput->vSetEnabled(true);
    // The imported file is still open at this point, so the comparison below also shows that
    // acquired data takes precedence over it.
    vSingleshot();
    std::vector<QVX_Channel *> vpoExpected;
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
        QVERIFY(poInput->poGetFileChannel());
        vpoExpected.push_back(poInput->poGetFileChannel());
    }
    // Compares pointers, not names: the same channel objects in the card's order. A channel listed
    // twice would make the vector longer and fail.
    QCOMPARE(poWindow->vpoGetDefaultCalcSources(), vpoExpected);

    // A name the menu never offered starts nothing (and adds no name).
    const int iNames = poWindow->mapCalcShortNameToJobType.size();
    const size_t nJobs = QVX_JobControl::poGetInstance()->voGetJobs().size();
    QAction oStray(QStringLiteral("stray"), nullptr);
    oStray.setData(QStringLiteral("No Such Calculation"));
    connect(&oStray, &QAction::triggered, poWindow, &QVX_MainWindow::slNewCalcTriggered);
    // The action and the window live in the same thread, so the slot has run by the time trigger()
    // returns and the sizes can be compared at once.
    oStray.trigger();
    QCOMPARE(poWindow->mapCalcShortNameToJobType.size(), iNames);
    QCOMPARE(QVX_JobControl::poGetInstance()->voGetJobs().size(), nJobs);
}

void QVX_NewCalculationTest::menuEntryComputesOnTheAcquiredChannels()
{
    QVX_MainWindow *poWindow = poStart();
    QVERIFY(poWindow);
    vSingleshot();
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    std::vector<QVX_Channel *> vpoAcquired;
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels)
        vpoAcquired.push_back(poInput->poGetFileChannel());

    // The entry as the user finds it: offered, in its group.
    QAction *poEntry = poNewEntry(poWindow, QStringLiteral("Signal Info"));
    QVERIFY(poEntry);
    QVERIFY(poEntry->isEnabled());
    {
        // The answerer has to exist before the entry is triggered, because the dialog is expected
        // to be answered by the time trigger() returns. The loop box is cleared so that the jobs
        // come to an end, which the wait for bIsDone below relies on.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poEntry->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Signal Info"));
    }
    // One job per acquired channel, each on its channel, all done with a
    // computed result on it.
    const std::vector<QVX_CalcJob *> vpoJobs = vpoJobsOfType(0);
    // With four acquired channels this means four jobs with one source each, not one job with four
    // sources.
    QCOMPARE(vpoJobs.size(), vpoAcquired.size());
    std::vector<QVX_Channel *> vpoSources;
    for (QVX_CalcJob *poJob : vpoJobs) {
        QCOMPARE(poJob->vpoGetSources().size(), size_t(1));
        vpoSources.push_back(poJob->vpoGetSources().front());
    }
    // Sorting both lists by pointer value makes the comparison independent of the order in which
    // the jobs were created.
    std::sort(vpoSources.begin(), vpoSources.end());
    std::sort(vpoAcquired.begin(), vpoAcquired.end());
    QCOMPARE(vpoSources, vpoAcquired);
    for (QVX_CalcJob *poJob : vpoJobs)
        QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsDone() && !poJob->bIsRunning(), 20000);
    for (QVX_Channel *poChannel : vpoAcquired) {
        // A missing file channel skips the loop and leaves bComputed false, so the check below
        // fails with the channel's name instead of dereferencing null.
        QVX_FileChannel *poData = poChannel->poGetFileChannel();
        bool bComputed = false;
        for (int i = 0; poData && i < poData->iGetNumCalcValueInfos(); ++i) {
            const QVX_CalcValueInfo *poInfo = poData->poGetCalcValueInfoAt(i);
            // One real entry is enough. Placeholders and entries without results do not count.
            bComputed = bComputed || (poInfo && !poInfo->byGetPlaceholder() && poInfo->poGetResults());
        }
        QVERIFY2(bComputed, qPrintable(poChannel->sGetName()));
    }
}

// Two channel rows selected in the "Input Channels" dock: the entry's job
// runs on exactly those two, not on every acquired channel.
void QVX_NewCalculationTest::selectedRowsBecomeTheSources()
{
    QVX_MainWindow *poWindow = poStart();
    QVERIFY(poWindow);
    vSingleshot();
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard && poCard->m_voAIChannels.size() == 4);
    QVX_DlgChannelList *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QVERIFY(poTree);
    std::vector<QVX_Channel *> vpoChosen;
    // Inputs 0 and 2 are not neighbours, so a job that simply took the first two channels would
    // fail the comparison.
    for (int i : {0, 2}) {
        QVX_DevAIChannel *poInput = poCard->m_voAIChannels.at(i);
        QTreeWidgetItem *poRow = poTree->poFindRow(poInput);
        QVERIFY(poRow);
        poRow->setSelected(true);
        vpoChosen.push_back(poInput);
    }
    QAction *poEntry = poNewEntry(poWindow, QStringLiteral("Signal Info"));
    QVERIFY(poEntry && poEntry->isEnabled());
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poEntry->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // A card input stands for its acquired data.
    std::vector<QVX_Channel *> vpoSources;
    // Collects the sources over all jobs, so the check holds whether one job takes both channels
    // or two jobs take one each.
    for (QVX_CalcJob *poJob : vpoJobsOfType(0))
        for (QVX_Channel *poSource : poJob->vpoGetSources())
            vpoSources.push_back(poSource);
    QCOMPARE(vpoSources.size(), size_t(2));
    // Order counts here: source 0 must belong to input 0 and source 1 to input 2. Either the card
    // input itself or its file channel is accepted.
    for (size_t i = 0; i < 2; ++i)
        QVERIFY2(vpoSources[i] == vpoChosen[i] || vpoSources[i] == vpoChosen[i]->poGetFileChannel(),
                 qPrintable(vpoSources[i]->sGetName()));
}

// A looping calculation requested on the card inputs before anything was
// acquired has nothing to compute yet: the run commands stay usable, and
// the first Singleshot gives the job its data.
void QVX_NewCalculationTest::loopJobBeforeAnyAcquisitionLeavesTheRunsOpen()
{
    QVX_MainWindow *poWindow = poStart();
    QVERIFY(poWindow);
    // Shows that a start is possible before the job exists, so the same check after the dialog
    // tells whether the job has blocked it.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QAction *poEntry = poNewEntry(poWindow, QStringLiteral("Signal Info"));
    QVERIFY(poEntry && poEntry->isEnabled());
    {
        // The loop box is set this time, unlike in the other tests, so the job is requested as a
        // repeating one.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", true),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poEntry->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!vpoJobsOfType(0).empty());
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled() && poWindow->poActLoop->isEnabled(),
                             10000);
    vSingleshot();
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    // Fetched only after the shot, since the acquired data is what is examined. The first input
    // stands for the rest.
    QVX_FileChannel *poData = poCard->m_voAIChannels.at(0)->poGetFileChannel();
    QVERIFY(poData);
    // The macro evaluates its expression again on each poll and the lambda is called on the spot,
    // so the list is scanned afresh each time and results that arrive late are found.
    QTRY_VERIFY_WITH_TIMEOUT(
        [poData] {
            for (int i = 0; i < poData->iGetNumCalcValueInfos(); ++i) {
                const QVX_CalcValueInfo *poInfo = poData->poGetCalcValueInfoAt(i);
                if (poInfo && !poInfo->byGetPlaceholder() && poInfo->poGetResults())
                    return true;
            }
            return false;
        }(),
        20000);
}

// Supplies main() with an application object and runs the class. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(QVX_NewCalculationTest)
#include "qvxnewcalculation_test.moc"
