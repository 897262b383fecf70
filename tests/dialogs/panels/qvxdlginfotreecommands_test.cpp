// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The info dock's commands on calculation rows, triggered through their
// actions (start and stop have none): which jobs each reaches from each kind
// of row and what it does to them, the menu's state for a row, copying the
// selected rows, the wait of a delete for a job still computing, and the
// report template names over a channel list of every numbered kind.
#include "calculation/calcgroupentry.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

// The same id goes to the Misc channel known to the settings and to the panel. It is the largest
// signed 32-bit value and so cannot meet the small ids used for the other channels here.
constexpr int klInfoCmdMiscId = 0x7FFFFFFF;

// A test job that counts what the commands ask of it.
class InfoCmdJob : public QVX_TestCalcJob
{
public:
    // The short name "Avg" is what reportNames() expects to find again in texts such as
    // "AnalogCh#0.Avg#1". Jobs of different types share it by default, so only the type tells them
    // apart.
    InfoCmdJob(int32_t lId, int32_t lType, const QString &sShort = QStringLiteral("Avg"))
        : QVX_TestCalcJob(QStringLiteral("Job"), QString(), sShort, lId)
    {
        vSetJobType(lType);
    }
    void vMakeMultiSource() { vSetMultiSource(true); }

    // This and the following overrides only count the call and do no work, so a counter above zero
    // shows that a command reached this job.
    void vResetCalc() override { ++m_iResets; }
    // A test sets the answer through m_bCanReset; menuState() uses it to decide whether the reset
    // entry has to be shown.
    bool bCanKeepInLoop() const override { return m_bCanReset; }
    void vAbort() override { ++m_iAborts; }
    void vNotifyResultChannels() override { ++m_iNotifies; }
    bool bExecSettingsDialog(CalcGroupEntry *poGroup) override
    {
        // No dialog opens: the call is counted, the number of requested channels is kept, and true
        // stands for a dialog closed with OK.
        ++m_iDialogs;
        m_lDialogSources = poGroup ? int(poGroup->vpoRequestedChannels.size()) : -1;
        return true;
    }
    void vSetupResultChannels(QVX_CalcJob *poTemplate, int32_t lIndex, int32_t lCount) override
    {
        // Each call is noted as template/index/count. "self/0/2" means that the job was its own
        // template and its first source is number 0 of 2; "other/1/2" means set up from another
        // job at position 1.
        m_lsSetups << QStringLiteral("%1/%2/%3").arg(poTemplate == this ? "self" : "other").arg(lIndex).arg(lCount);
    }
    void vSetSourceChannels(const std::vector<QVX_Channel *> &vpoChannels) override
    {
        // Whether a run was inside the body when the sources changed.
        m_bChangedWhileInside = m_bChangedWhileInside || bIsInside();
        // The flag above only ever goes from false to true, so one change during a run stays
        // visible however many follow. The base class is still called, as the job needs its
        // sources.
        QVX_TestCalcJob::vSetSourceChannels(vpoChannels);
    }

    bool m_bCanReset = false;
    int m_iResets = 0;
    int m_iAborts = 0;
    int m_iNotifies = 0;
    int m_iDialogs = 0;
    // -2 means that the dialog was never asked for, -1 that it was called without a group; 0 or
    // more is a real number of channels.
    int m_lDialogSources = -2;
    QStringList m_lsSetups;
    bool m_bChangedWhileInside = false;
};

// Builds a result set with a main value and one child set per name in lsChildren. The caller
// receives a raw pointer and has to pass it on or own it.
CalcResultSet *poInfoCmdResults(const QString &sName, const QStringList &lsChildren = {})
{
    auto *poSet = new CalcResultSet(sName);
    poSet->vAddResult(CalcResultEntry::kMainValue, sName + QStringLiteral(":\t"), 1.5, QStringLiteral(" mV"), 2);
    for (const QString &sChild : lsChildren) {
        auto *poChild = new CalcResultSet(sChild);
        poChild->vAddResult(CalcResultEntry::kMainValue, sChild + QStringLiteral("\t"), 2.5, QStringLiteral(" mV"), 2);
        poSet->vAddChild(poChild);
    }
    return poSet;
}

// The row text of a value of that name.
QString sInfoCmdText(const QString &sName)
{
    // The expected row text comes from the same formatting as the row itself, so the tests need no
    // fixed number format. The set has no children, and the text is still used to find rows that
    // have result lines below them.
    const std::unique_ptr<CalcResultSet> poSet(poInfoCmdResults(sName));
    return poSet->sGetResultsText();
}

// Attaches a finished result to a channel under the job's id, without running the job. The id is
// what links the row to its job, so a value can also exist for a job that has been deleted.
void vPutValue(QVX_FileChannel *poChannel, int lJobId, const QString &sName, const QStringList &lsChildren = {})
{
    auto *poInfo = new QVX_CalcValueInfo(lJobId);
    poInfo->vSetJobName(sName);
    poInfo->vSetResults(poInfoCmdResults(sName, lsChildren));
    poChannel->vSetCalcValueInfo(poInfo);
}

// Follows the texts in lsPath from a top level item downwards. The first exact match at each level
// is taken, and a level without a match gives null. The path must hold at least one text, as
// first() is not allowed on an empty list.
QTreeWidgetItem *poInfoCmdRow(QTreeWidget *poTree, const QStringList &lsPath)
{
    QTreeWidgetItem *poRow = nullptr;
    for (int i = 0; i < poTree->topLevelItemCount() && !poRow; ++i)
        if (poTree->topLevelItem(i)->text(0) == lsPath.first())
            poRow = poTree->topLevelItem(i);
    for (int n = 1; poRow && n < lsPath.size(); ++n) {
        QTreeWidgetItem *poParent = poRow;
        poRow = nullptr;
        for (int i = 0; i < poParent->childCount() && !poRow; ++i)
            if (poParent->child(i)->text(0) == lsPath.at(n))
                poRow = poParent->child(i);
    }
    return poRow;
}

} // namespace

class QVX_DlgInfoTreeCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsOnRowKinds_data();
    void commandsOnRowKinds();
    void settingsOverSeveralJobs();
    void menuState_data();
    void menuState();
    void copyToClipboard();
    void deleteWaitsOnlyForAComputingJob_data();
    void deleteWaitsOnlyForAComputingJob();
    void reportNames_data();
    void reportNames();

private:
    QVX_DlgInfoTree *T() const { return m_poPanel->poInfoTree; }
    InfoCmdJob *poAddJob(int32_t lType, bool bStartable = false);
    QString sChanges() const;
    void vSelect(QTreeWidgetItem *poRow);

    QVX_Settings *m_poSettings = nullptr;
    // Owned by the test, in contrast to the two channels below, which init() creates and hands to
    // the settings.
    std::unique_ptr<QVX_FileAIChannel> m_poMisc;
    QVX_FileAIChannel *m_poAI = nullptr;
    QVX_FileDIChannel *m_poDI = nullptr;
    std::unique_ptr<QVX_CalculationData> m_poCalc;
    std::unique_ptr<QVX_DlgInfo> m_poPanel;
    // Never done: the jobs it precedes are never started.
    std::unique_ptr<QVX_TestCalcJob> m_poBlocker;
    // Holds plain pointers that can outlive their jobs, which is why m_mapIds keeps the ids next
    // to it.
    QMap<QString, InfoCmdJob *> m_mapJobs;
    QMap<QString, int> m_mapIds;
};

void QVX_DlgInfoTreeCommandsTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlginfotreecommands"));
}

void QVX_DlgInfoTreeCommandsTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poMisc = std::make_unique<QVX_FileAIChannel>(klInfoCmdMiscId);
    m_poSettings->vSetMiscChannel(m_poMisc.get());
    m_poAI = new QVX_FileAIChannel(3);
    m_poAI->vSetName(QStringLiteral("AI 3"));
    m_poSettings->vAddFileChannel(m_poAI);
    m_poDI = new QVX_FileDIChannel(4);
    m_poDI->vSetName(QStringLiteral("DI 4"));
    m_poSettings->vAddFileChannel(m_poDI);
    m_poCalc = std::make_unique<QVX_CalculationData>(nullptr);
    m_poPanel = std::make_unique<QVX_DlgInfo>(m_poSettings, m_poCalc.get());
    m_poPanel->resize(320, 260);
    m_poPanel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poPanel.get()));
    // The panel is told about each channel through its slot, in addition to the settings, so that
    // the tree has items for their values.
    m_poPanel->slAddFileChannel(m_poMisc.get());
    m_poPanel->slAddFileChannel(m_poAI);
    m_poPanel->slAddFileChannel(m_poDI);
    m_poBlocker = std::make_unique<QVX_TestCalcJob>(QStringLiteral("Blocker"));
    // A known text lets a test tell a clipboard that was left alone from one that was written to.
    QApplication::clipboard()->setText(QStringLiteral("before"));
}

void QVX_DlgInfoTreeCommandsTest::cleanup()
{
    // The panel goes first because it points to the settings and the calculation data. The job
    // control and its jobs go before the blocker, which they hold as a preceding job, and the Misc
    // channel goes after the settings that were given its pointer.
    m_poPanel.reset();
    QVX_JobControl::vDeleteInstance();
    m_mapJobs.clear();
    m_mapIds.clear();
    m_poBlocker.reset();
    m_poCalc.reset();
    QVX_Settings::vDeleteInstance();
    m_poMisc.reset();
}

InfoCmdJob *QVX_DlgInfoTreeCommandsTest::poAddJob(int32_t lType, bool bStartable)
{
    QVX_JobControl *poControl = QVX_JobControl::poGetInstance();
    auto *poJob = new InfoCmdJob(poControl->lNewJobId(), lType);
    if (!bStartable)
        poJob->vAddPreJob(m_poBlocker.get());
    poControl->vAddJob(poJob);
    // As after its first pass.
    poJob->vSetDone(true);
    // Done and calculated are set so that a command which asks for a new calculation shows up as
    // "stale" in sChanges().
    poJob->vSetCalculated(true);
    return poJob;
}

// What happened to each job of m_mapJobs since it was made, one word each.
QString QVX_DlgInfoTreeCommandsTest::sChanges() const
{
    QVX_JobControl *poControl = QVX_JobControl::poGetInstance();
    const QVector<int32_t> vlPending = poControl->vlGetPendingJobIds();
    QStringList lsJobs;
    for (auto it = m_mapJobs.cbegin(); it != m_mapJobs.cend(); ++it) {
        // The id is looked up before the stored pointer is used, because a deleted job leaves a
        // dangling pointer in m_mapJobs.
        if (!poControl->poGetJob(m_mapIds.value(it.key()))) {
            lsJobs << it.key() + ":gone";
            continue;
        }
        const InfoCmdJob *poJob = it.value();
        QStringList ls;
        if (poJob->m_iResets)
            ls << "reset";
        // A restart is recognised by its two calls together, the abort and the notice to the
        // result channels.
        if (poJob->m_iAborts && poJob->m_iNotifies)
            ls << "restarted";
        if (poJob->bGetStopRequest())
            ls << "stopped";
        // "deregistered" means that the id is no longer among the pending ones, although the job
        // itself still exists.
        if (!vlPending.contains(poJob->lGetJobId()))
            ls << "deregistered";
        if (poJob->bGetStartRequest())
            ls << "start";
        if (!poJob->bIsDone())
            ls << "stale";
        if (poJob->m_iDialogs)
            ls << "dialog";
        if (!poJob->m_lsSetups.isEmpty())
            ls << "setup " + poJob->m_lsSetups.join(' ');
        // Jobs without any change are left out, so an empty text means that no job was touched.
        // Words keep the order of the checks above, and jobs come in the sorted order of the map's
        // keys.
        if (!ls.isEmpty())
            lsJobs << it.key() + ":" + ls.join(',');
    }
    return lsJobs.join(' ');
}

// Replaces the selection by one row; with null it just empties the selection.
void QVX_DlgInfoTreeCommandsTest::vSelect(QTreeWidgetItem *poRow)
{
    T()->clearSelection();
    if (poRow)
        poRow->setSelected(true);
}

void QVX_DlgInfoTreeCommandsTest::commandsOnRowKinds_data()
{
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<QString>("sExpected");
    // The position in this list is also the position in each command's result list, so both must
    // keep the same order. Seven commands on six kinds of row give 42 test rows.
    const QStringList lsRows{"value", "child", "channel", "header", "plug-in", "deleted job"};
    // Per command, what it does from each kind of row, in that order.
    const QMap<QString, QStringList> mapTable{
        {"reset", {"A:reset", "A:reset", "", "", "", ""}},
        {"keep off", {"A:stopped,deregistered", "A:stopped,deregistered", "", "", "", ""}},
        {"keep on", {"A:restarted,start,stale", "A:restarted,start,stale", "", "", "", ""}},
        {"start", {"A:restarted,start", "", "A:restarted,start", "A:restarted,start", "", ""}},
        {"stop", {"A:stopped,deregistered", "", "A:stopped,deregistered", "A:stopped,deregistered", "", ""}},
        {"settings", {"A:stale,dialog,setup self/0/0", "A:stale,dialog,setup self/0/0", "", "", "", ""}},
        {"delete", {"A:gone", "A:gone", "A:gone", "A:gone", "P:gone", ""}},
    };
    for (auto it = mapTable.cbegin(); it != mapTable.cend(); ++it)
        for (int i = 0; i < lsRows.size(); ++i)
            QTest::newRow(qPrintable(it.key() + " on " + lsRows.at(i))) << it.key() << lsRows.at(i) << it.value().at(i);
}

// Job A has a value with two result lines on "AI 3", job B one on "DI 4",
// plug-in job P a block, and job C (deleted) a value row on "AI 3".
void QVX_DlgInfoTreeCommandsTest::commandsOnRowKinds()
{
    QFETCH(QString, sCommand);
    QFETCH(QString, sRow);
    QFETCH(QString, sExpected);
    InfoCmdJob *poA = poAddJob(5);
    InfoCmdJob *poB = poAddJob(5);
    InfoCmdJob *poP = poAddJob(48);
    InfoCmdJob *poC = poAddJob(7);
    poA->vSetSourceChannels({m_poAI});
    poB->vSetSourceChannels({m_poDI});
    poC->vSetSourceChannels({m_poAI});
    vPutValue(m_poAI, poA->lGetJobId(), "Average", {"Min", "Max"});
    vPutValue(m_poDI, poB->lGetJobId(), "Average");
    vPutValue(m_poAI, poC->lGetJobId(), "Effective");
    T()->vAddPlugInInfo(poP->lGetJobId(), {"Group", "Plug", "line"}, QIcon());
    // The id is taken before the delete, after which poC must not be used any more.
    const int lC = poC->lGetJobId();
    // Deleting the job directly leaves its value on the channel, which gives the "deleted job"
    // row: a value whose id leads to no job.
    QVERIFY(QVX_JobControl::poGetInstance()->bDeleteJob(lC));
    m_mapJobs = {{"A", poA}, {"B", poB}, {"P", poP}};
    m_mapIds = {{"A", poA->lGetJobId()}, {"B", poB->lGetJobId()}, {"P", poP->lGetJobId()}};
    // Turning the loop on is a change only if the job starts with it off.
    if (sCommand == "keep on")
        poA->vSetLoopMode(false);
    T()->slUpdateInfos();

    const QString sA = sInfoCmdText("Average");
    const QString sC = sInfoCmdText("Effective");
    const QMap<QString, QStringList> mapPaths{
        {"value", {"Analog Channels", "AI 3", sA}},
        {"child", {"Analog Channels", "AI 3", sA}},
        {"channel", {"Analog Channels", "AI 3"}},
        {"header", {"Analog Channels"}},
        {"plug-in", {"Group", "Plug"}},
        {"deleted job", {"Analog Channels", "AI 3", sC}},
    };
    QTreeWidgetItem *poRow = poInfoCmdRow(T(), mapPaths.value(sRow));
    // A result line is found through its parent, since the value and the child share the same
    // path; child 0 is "Min".
    if (poRow && sRow == "child")
        poRow = poRow->child(0);
    QVERIFY2(poRow, qPrintable(sRow));
    vSelect(poRow);
    // The tree keeps its own list of selected rows, and the commands are run only once it holds
    // just this row.
    QCOMPARE(T()->oSelectedItems, QVector<QTreeWidgetItem *>{poRow});

    QSignalSpy oChanged(T(), &QVX_DlgInfoTree::sigNotifySettingsChanged);
    if (sCommand == "reset") {
        T()->poActCalcReset->trigger();
    } else if (sCommand.startsWith("keep")) {
        const bool bOn = sCommand == "keep on";
        {
            // The action is first put into the opposite state with its signals blocked, so no
            // command runs yet. trigger() then toggles it to bOn: for "keep on" it goes from
            // unchecked to checked.
            const QSignalBlocker oBlocker(T()->poActKeepInLoop);
            T()->poActKeepInLoop->setChecked(!bOn);
        }
        T()->poActKeepInLoop->trigger();
        // On rows other than a value or a result line the command must leave the job's loop flag
        // as it was, which is the opposite of the requested state.
        QCOMPARE(poA->bIsLoopMode(), sRow == "value" || sRow == "child" ? bOn : !bOn);
    } else if (sCommand == "start") {
        T()->slCalcStart();
    } else if (sCommand == "stop") {
        T()->slCalcStop();
    } else if (sCommand == "settings") {
        T()->poActCalcSettings->trigger();
    } else if (sCommand == "delete") {
        T()->poActCalcDelete->trigger();
    }
    // Job B sits on the digital channel and is not part of any expected text, so a command that
    // spreads beyond the selected group fails here.
    QCOMPARE(sChanges(), sExpected);

    if (sCommand == "delete") {
        // One build after it, without the rows deleted, and the settings
        // announced as changed.
        QCOMPARE(oChanged.count(), 1);
        // Whether the value must be gone follows from the expected text: "A:gone" for value,
        // child, channel and header, but not for the plug-in row or the deleted job.
        const bool bValueGone = sExpected.startsWith("A:gone");
        QCOMPARE(m_poAI->poGetCalcValueInfo(m_mapIds.value("A")) == nullptr, bValueGone);
        QCOMPARE(poInfoCmdRow(T(), mapPaths.value("value")) == nullptr, bValueGone);
        QCOMPARE(poInfoCmdRow(T(), mapPaths.value("plug-in")) == nullptr, sRow == "plug-in");
        QCOMPARE(T()->oPlugInInfos.contains("Group"), sRow != "plug-in");
        QVERIFY(m_poDI->poGetCalcValueInfo(m_mapIds.value("B")));
        // No job was left to delete in this case, yet the leftover row must go as well.
        if (sRow == "deleted job")
            QVERIFY(!poInfoCmdRow(T(), mapPaths.value("deleted job")));
    }
}

// Two rows of one multi-source job type: the dialog gets both jobs'
// sources, and each job is set up for the position of its first source.
// An area changed in the dialog reaches the value's icon and tip.
void QVX_DlgInfoTreeCommandsTest::settingsOverSeveralJobs()
{
    InfoCmdJob *poFirst = poAddJob(49);
    InfoCmdJob *poSecond = poAddJob(49);
    // Equal to the other two except for its type, so its being left out below can only come from
    // the type.
    InfoCmdJob *poOther = poAddJob(5);
    for (InfoCmdJob *poJob : {poFirst, poSecond, poOther})
        poJob->vMakeMultiSource();
    poFirst->vSetSourceChannels({m_poAI});
    poSecond->vSetSourceChannels({m_poDI});
    poOther->vSetSourceChannels({m_poDI});
    vPutValue(m_poAI, poFirst->lGetJobId(), "Formula");
    vPutValue(m_poDI, poSecond->lGetJobId(), "Formula");
    vPutValue(m_poDI, poOther->lGetJobId(), "Average");
    T()->slUpdateInfos();
    const QString sFormula = sInfoCmdText("Formula");
    QTreeWidgetItem *poOnAI = poInfoCmdRow(T(), {"Analog Channels", "AI 3", sFormula});
    QTreeWidgetItem *poOnDI = poInfoCmdRow(T(), {"Digital Channels", "DI 4", sFormula});
    QTreeWidgetItem *poAverage = poInfoCmdRow(T(), {"Digital Channels", "DI 4", sInfoCmdText("Average")});
    QVERIFY(poOnAI && poOnDI && poAverage);
    QCOMPARE(poOnAI->toolTip(0), QStringLiteral("[Complete Signal]"));
    T()->clearSelection();
    // The row of the other type is selected as well; it must neither open a dialog nor be set up.
    for (QTreeWidgetItem *poRow : {poOnAI, poAverage, poOnDI})
        poRow->setSelected(true);
    // The dialog of the test job changes nothing itself, so the area is changed beforehand. The
    // tip must show it after the command has rebuilt the rows.
    poFirst->slSetCalcArea(QVX_CalcValueInfo::QVX_AREA_VIEW);

    T()->poActCalcSettings->trigger();
    QCOMPARE(poFirst->m_iDialogs, 1);
    // The two sources are "AI 3" from the first job and "DI 4" from the second, collected for the
    // one dialog that is opened.
    QCOMPARE(poFirst->m_lDialogSources, 2);
    QCOMPARE(poFirst->m_lsSetups, QStringList{"self/0/2"});
    // The second job takes the first as its template. Its source "DI 4" is number 1 of the 2,
    // counted from 0.
    QCOMPARE(poSecond->m_lsSetups, QStringList{"other/1/2"});
    QVERIFY(poOther->m_lsSetups.isEmpty());
    QVERIFY(!poFirst->bIsDone() && !poSecond->bIsDone() && poOther->bIsDone());
    poOnAI = poInfoCmdRow(T(), {"Analog Channels", "AI 3", sFormula});
    QVERIFY(poOnAI);
    QVERIFY2(poOnAI->toolTip(0).startsWith("[Current view]"), qPrintable(poOnAI->toolTip(0)));

    // A double click on a result line opens its job's dialog, via its own
    // job's row; a line of no job of its own uses its parent's.
    vPutValue(m_poAI, poFirst->lGetJobId(), "Formula", {"Part"});
    T()->slUpdateInfos();
    poOnAI = poInfoCmdRow(T(), {"Analog Channels", "AI 3", sFormula});
    QVERIFY(poOnAI);
    // A result line has a rectangle to click on only while its parent is open.
    poOnAI->setExpanded(true);
    QTreeWidgetItem *poLine = poOnAI->child(0);
    QVERIFY(poLine);
    const QRect oRect = T()->visualItemRect(poLine);
    // A double click as the window system delivers it: a press and
    // release, then the double-click event.
    QTest::mouseClick(T()->viewport(), Qt::LeftButton, Qt::NoModifier, oRect.center());
    QTest::mouseDClick(T()->viewport(), Qt::LeftButton, Qt::NoModifier, oRect.center());
    QCOMPARE(poFirst->m_iDialogs, 2);
    // The clicks have made the line the only selection, so the dialog gets the single source of
    // that job instead of the two from before.
    QCOMPARE(poFirst->m_lDialogSources, 1);
}

void QVX_DlgInfoTreeCommandsTest::menuState_data()
{
    QTest::addColumn<bool>("bCanReset");
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<bool>("bOnLine");
    QTest::newRow("resettable job in loop, its value row") << true << true << false;
    QTest::newRow("plain job out of loop, its value row") << false << false << false;
    QTest::newRow("resettable job out of loop, a result line") << true << false << true;
}

// The menu of a value row shows "Calculation Reset" only for a job that can
// reset, and "Keep in loop" as the job's flag without running the command.
void QVX_DlgInfoTreeCommandsTest::menuState()
{
    QFETCH(bool, bCanReset);
    QFETCH(bool, bLoop);
    QFETCH(bool, bOnLine);
    // The actions must be enabled with nothing selected too, since their shortcuts can be used
    // without opening a menu first.
    for (QAction *poAction : {T()->poActCalcReset, T()->poActKeepInLoop, T()->poActCalcSettings,
                              T()->poActCopyToClipboard, T()->poActCalcDelete, T()->poActCalcShowReportName})
        QVERIFY2(poAction->isEnabled(), qPrintable(poAction->text()));
    InfoCmdJob *poJob = poAddJob(5);
    poJob->m_bCanReset = bCanReset;
    poJob->vSetLoopMode(bLoop);
    vPutValue(m_poAI, poJob->lGetJobId(), "Average", {"Min"});
    T()->slUpdateInfos();
    {
        // Both actions are set to the wrong state on purpose, so the right state can only come
        // from opening the menu. The blocker keeps setChecked() from running the keep in loop
        // command.
        const QSignalBlocker oBlocker(T()->poActKeepInLoop);
        T()->poActKeepInLoop->setChecked(!bLoop);
        T()->poActCalcReset->setVisible(!bCanReset);
    }
    QTreeWidgetItem *poRow = poInfoCmdRow(T(), {"Analog Channels", "AI 3", sInfoCmdText("Average")});
    if (poRow && bOnLine) {
        poRow->setExpanded(true);
        poRow = poRow->child(0);
    }
    QVERIFY(poRow);
    vSelect(poRow);

    bool bMenuSeen = false;
    // The results start with the opposite of what is expected, so a menu that never opened cannot
    // pass by chance.
    bool bResetShown = !bCanReset;
    bool bKeepTicked = !bLoop;
    QTimer oCloser;
    connect(&oCloser, &QTimer::timeout, this, [&] {
        auto *poMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The timer may fire before the menu is up; it then simply tries again 20 ms later.
        if (!poMenu)
            return;
        bMenuSeen = poMenu == T()->poMenuCalc;
        // The states are read while the menu is still open, before close() ends it.
        bResetShown = T()->poActCalcReset->isVisible();
        bKeepTicked = T()->poActKeepInLoop->isChecked();
        poMenu->close();
    });
    oCloser.start(20);
    const QPoint oAt = T()->visualItemRect(poRow).center();
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, T()->viewport()->mapToGlobal(oAt));
    // The menu is shown and closed by the timer within this call, and the timer is stopped right
    // after it because its function refers to local variables.
    QApplication::sendEvent(T()->viewport(), &oEvent);
    oCloser.stop();
    QVERIFY(bMenuSeen);
    QCOMPARE(bResetShown, bCanReset);
    QCOMPARE(bKeepTicked, bLoop);
    // The tick was set without the command: the job is as it was.
    QCOMPARE(poJob->bIsLoopMode(), bLoop);
    // Neither a stop nor a start request may be pending, which is what running the command would
    // have left on the job.
    QVERIFY(!poJob->bGetStopRequest() && !poJob->bGetStartRequest());
}

void QVX_DlgInfoTreeCommandsTest::copyToClipboard()
{
    InfoCmdJob *poA = poAddJob(5);
    InfoCmdJob *poB = poAddJob(5);
    vPutValue(m_poAI, poA->lGetJobId(), "Average");
    vPutValue(m_poDI, poB->lGetJobId(), "Maximum");
    T()->slUpdateInfos();
    const QString sA = sInfoCmdText("Average");
    const QString sB = sInfoCmdText("Maximum");
    QTreeWidgetItem *poRowA = poInfoCmdRow(T(), {"Analog Channels", "AI 3", sA});
    QTreeWidgetItem *poRowB = poInfoCmdRow(T(), {"Digital Channels", "DI 4", sB});
    QVERIFY(poRowA && poRowB);
    // Selected bottom first: the text follows the tree's order.
    T()->clearSelection();
    poRowB->setSelected(true);
    poRowA->setSelected(true);
    T()->poActCopyToClipboard->trigger();
    // Each selected row gives one line, and the last one ends with a line break too.
    QCOMPARE(QApplication::clipboard()->text(), sA + "\n" + sB + "\n");
    // The text is reset so that the second comparison proves the shortcut and does not see the
    // result of the action before it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    T()->setFocus();
    QTest::keyClick(T(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), sA + "\n" + sB + "\n");
    T()->clearSelection();
    T()->poActCopyToClipboard->trigger();
    // With nothing selected the command still writes to the clipboard: the earlier text is
    // replaced by an empty one.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void QVX_DlgInfoTreeCommandsTest::deleteWaitsOnlyForAComputingJob_data()
{
    QTest::addColumn<bool>("bComputing");
    QTest::newRow("stopped before it ran") << false;
    QTest::newRow("computing") << true;
}

// A job that will never run (stopped before it ran) is deleted at once; a
// job inside its body finishes the pass before it loses its source. The
// release comes through an event that the delete's wait serves.
void QVX_DlgInfoTreeCommandsTest::deleteWaitsOnlyForAComputingJob()
{
    QFETCH(bool, bComputing);
    QVX_JobControl *poControl = QVX_JobControl::poGetInstance();
    // Not made through poAddJob(), which would attach the blocker and keep the job from ever
    // running.
    auto *poJob = new InfoCmdJob(poControl->lNewJobId(), 5);
    const int lId = poJob->lGetJobId();
    poJob->vSetSourceChannels({m_poAI});
    poControl->vAddJob(poJob);
    vPutValue(m_poAI, lId, "Average");
    T()->slUpdateInfos();
    poJob->vSetStartRequest(true);
    if (bComputing) {
        // The hold is set before the start, so the job stays inside its body until it is released
        // and the delete is sure to meet it there.
        poJob->vHold();
        poControl->vStartJobs();
        // The job runs in its own thread, so its entry into the body has to be waited for.
        QTRY_VERIFY(poJob->bIsInside());
        // The timer is started before the delete but can fire only when events are processed. A
        // delete that waited without serving events would never see the job released.
        QTimer::singleShot(100, poJob, [poJob] { poJob->vRelease(); });
    } else {
        // The start request is set, but vStartJobs() has not been called, so the job is stopped
        // without having run.
        poControl->vStopJob(lId);
    }
    vSelect(poInfoCmdRow(T(), {"Analog Channels", "AI 3", sInfoCmdText("Average")}));
    QCOMPARE(T()->oSelectedItems.size(), 1);
    T()->poActCalcDelete->trigger();
    QVERIFY(!m_poAI->poGetCalcValueInfo(lId));
    if (bComputing) {
        // The pass ended before the source went; the job goes once its
        // thread has ended.
        QCOMPARE(poJob->m_iRuns.load(), 1);
        // These checks read the job object and so must come before the next line, which processes
        // events until the job is deleted.
        QVERIFY(!poJob->m_bChangedWhileInside);
        QTRY_VERIFY(!poControl->poGetJob(lId));
    } else {
        // With no run to wait for, the job must be gone as soon as the command returns.
        QVERIFY(!poControl->poGetJob(lId));
    }
}

void QVX_DlgInfoTreeCommandsTest::reportNames_data()
{
    QTest::addColumn<QString>("sChannel");
    QTest::addColumn<int>("lValue");
    QTest::addColumn<bool>("bLine");
    QTest::addColumn<QString>("sExpected");
    // The list: "AI 3" and "DI 4" (data channels), a card input without
    // data and its linked copy, FFT0, H0 (histogram), FFT1, F1. On "AI 3"
    // the values of jobs X (type 5), Y (type 7) and X2 (type 5), in this
    // order; on the others one value of a type 5 job.
    QTest::newRow("first value, first plain analog channel") << "AI 3" << 0 << false << "AnalogCh#0.Avg#0";
    // The values on "AI 3" belong to jobs of the types 5, 7 and 5. The number counts only earlier
    // values of the same type, so the third value is Avg#1 and not Avg#2.
    QTest::newRow("another type between") << "AI 3" << 2 << false << "AnalogCh#0.Avg#1";
    QTest::newRow("a result line") << "AI 3" << 0 << true << "AnalogCh#0.Avg#0.MinValue";
    // Counted as plain analog channels: "AI 3" is 0, the card input is 1, its linked copy is
    // skipped, and "F1" is 2. The FFT and histogram channels have numbers of their own.
    QTest::newRow("card input counted, its copy not") << "F1" << 0 << false << "AnalogCh#2.Avg#0";
    QTest::newRow("second FFT result") << "FFT1" << 0 << false << "FFTCh#1.Avg#0";
    QTest::newRow("histogram result") << "H0" << 0 << false << "HistogramCh#0.Avg#0";
    QTest::newRow("digital data") << "DI 4" << 0 << false << "DigitalCh#0.Avg#0";
    // An empty expectation makes the test check that no box opens at all.
    QTest::newRow("Misc value: none") << "Misc" << 0 << false << "";
}

void QVX_DlgInfoTreeCommandsTest::reportNames()
{
    QFETCH(QString, sChannel);
    QFETCH(int, lValue);
    QFETCH(bool, bLine);
    QFETCH(QString, sExpected);
    QMap<QString, QVX_FileChannel *> mapData{{"AI 3", m_poAI}, {"DI 4", m_poDI}, {"Misc", m_poMisc.get()}};
    auto *poCard = new QVX_DevAIChannel(50);
    auto *poCopy = new QVX_DevAIChannel(51);
    // The copy is marked on itself and attached to its original; only the original is added to the
    // settings.
    poCopy->vSetIsLinkedCopy(true);
    poCard->vSetLinkedCopy(poCopy);
    m_poSettings->vAddDevAIChannel(0, poCard);
    const QList<QPair<QString, int>> loData{{"FFT0", QVX_FileChannel::kXAxisFrequency},
                                            {"H0", QVX_FileChannel::kXAxisValue},
                                            {"FFT1", QVX_FileChannel::kXAxisFrequency},
                                            {"F1", QVX_FileChannel::kXAxisTime}};
    for (const auto &roData : loData) {
        // The map starts with three channels and grows by one each round, which gives the ids 103
        // to 106, apart from the ids 3, 4, 50 and 51 used elsewhere.
        auto *po = new QVX_FileAIChannel(100 + mapData.size());
        po->vSetName(roData.first);
        // The X axis type decides the kind in the report name: frequency gives FFTCh, value gives
        // HistogramCh and time gives AnalogCh.
        po->vSetXAxisType(roData.second);
        m_poSettings->vAddFileChannel(po);
        m_poPanel->slAddFileChannel(po);
        mapData.insert(roData.first, po);
    }
    int n = 0;
    // Gives "AI 3" the values "Value 0" to "Value 2" in the order of the types. The result line
    // "Min Value:" appears in the report name as "MinValue", without blank and colon.
    for (int lType : {5, 7, 5})
        vPutValue(m_poAI, poAddJob(lType)->lGetJobId(), QStringLiteral("Value %1").arg(n++), {"Min Value:"});
    // "AI 3" already has its three values, and another one would add to the numbering that is
    // tested.
    if (sChannel != "AI 3")
        vPutValue(mapData.value(sChannel), poAddJob(5)->lGetJobId(), "Value");
    T()->slUpdateInfos();
    const QString sGroup = sChannel == "DI 4" ? "Digital Channels" : "Analog Channels";
    QTreeWidgetItem *poRow = nullptr;
    // Values of the Misc channel stand directly below the "Misc" header, so the path has one level
    // less than for other channels.
    if (sChannel == "Misc")
        poRow = poInfoCmdRow(T(), {"Misc", sInfoCmdText("Value")});
    else if (sChannel == "AI 3")
        poRow = poInfoCmdRow(T(), {sGroup, sChannel, sInfoCmdText(QStringLiteral("Value %1").arg(lValue))});
    else
        poRow = poInfoCmdRow(T(), {sGroup, sChannel, sInfoCmdText("Value")});
    QVERIFY(poRow);
    if (bLine)
        poRow = poRow->child(0);
    QVERIFY(poRow);
    vSelect(poRow);
    if (sExpected.isEmpty()) {
        // No box at all; the clipboard keeps its text.
        T()->poActCalcShowReportName->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        // The text is the one set in init(), so the command has not written to the clipboard.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        return;
    }
    {
        // The scope ends this answerer before the second one is created, so that each box is
        // answered by its own button.
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
        T()->poActCalcShowReportName->trigger();
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Report template name"));
        QCOMPARE(oBox.sGetText(), sExpected);
        QCOMPARE(QApplication::clipboard()->text(), sExpected);
    }
    // The clipboard holds the report name from the first box; resetting it makes a copy by the
    // plain "Close" button visible.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QVX_DialogAnswerer oClose("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
    T()->poActCalcShowReportName->trigger();
    QVERIFY2(oClose.bAnswered(), qPrintable(oClose.sGetFailure()));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

QTEST_MAIN(QVX_DlgInfoTreeCommandsTest)
#include "qvxdlginfotreecommands_test.moc"
