// SPDX-License-Identifier: GPL-3.0-or-later
// The info tree's commands on calculation rows: start, stop, reset, keep in
// loop, settings, copy, delete and report template names.
//
// Every command first turns the rows it acts on into job ids and channel
// names, and looks the jobs and channels up again when it acts: a settings
// dialog or the wait of a delete serves events, and a rebuild or a job's
// end among them may delete the rows and jobs it started from.
#include "dialogs/panels/qvx_dlginfotree.h"

#include "calculation/calcgroupentry.h"
#include "settings/calcresultset.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/panels/analogchannelinfoitems.h"
#include "dialogs/panels/basechannelinfoitems.h"
#include "dialogs/panels/digitalchannelinfoitems.h"
#include "dialogs/panels/miscinfoitems.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "report/qvx_reportcatalogue.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QThread>
#include <QTreeWidgetItemIterator>
#include <QtDebug>

namespace {

QVX_CalcJob *poInfoRowJob(int lJobId)
{
    if (lJobId < 0)
        return nullptr;
    return qobject_cast<QVX_CalcJob *>(QVX_JobControl::poGetInstance()->poGetJob(lJobId));
}

int lInfoRowJobId(const QTreeWidgetItem *poRow)
{
    const auto *po = dynamic_cast<const QVX_TreeInfoItem *>(poRow);
    return po ? po->lJobID : -1;
}

void vAppendJobIdOnce(QVector<int> &rvlIds, int lJobId)
{
    if (lJobId >= 0 && !rvlIds.contains(lJobId))
        rvlIds.append(lJobId);
}

// The ids a start or stop acts on for a row: its own job; for a row without
// one the jobs of its child rows, or of its grandchildren for a top row.
void vCollectStartStopIds(const QTreeWidgetItem *poRow, QVector<int> &rvlIds)
{
    if (lInfoRowJobId(poRow) >= 0) {
        vAppendJobIdOnce(rvlIds, lInfoRowJobId(poRow));
        return;
    }
    for (int i = 0; i < poRow->childCount(); ++i) {
        const QTreeWidgetItem *poChild = poRow->child(i);
        if (poRow->parent()) {
            vAppendJobIdOnce(rvlIds, lInfoRowJobId(poChild));
            continue;
        }
        for (int j = 0; j < poChild->childCount(); ++j)
            vAppendJobIdOnce(rvlIds, lInfoRowJobId(poChild->child(j)));
    }
}

// The job of a row for reset and keep in loop: its own, or its parent
// row's (a result line below its value row).
int lOwnOrParentJobId(const QTreeWidgetItem *poRow)
{
    if (poInfoRowJob(lInfoRowJobId(poRow)))
        return lInfoRowJobId(poRow);
    return poRow->parent() ? lInfoRowJobId(poRow->parent()) : -1;
}

// Runs the job again: not stopped, its result channels announced anew, and
// a new start asked for; with bInvalidate its results (and its dependants')
// count as stale, so that the next wake-up computes them.
void vRestartCalcJob(QVX_CalcJob *poJob, bool bInvalidate)
{
    poJob->vSetStopRequest(false);
    poJob->vAbort();
    poJob->vNotifyResultChannels();
    if (bInvalidate) {
        poJob->vSetDone(false);
        poJob->vSetCalculated(false);
        poJob->vSetDependentJobsDataNotValid();
    }
    poJob->vSetStartRequest(true);
}

void vWakeCalcJobThreads()
{
    QMetaObject::invokeMethod(QVX_JobControl::poGetInstance(), "slTimerWakeUpThreads");
}

// Waits, serving events, while the job computes or is about to: until its
// results are valid or it has run since it was re-armed, and no longer than
// the job control's bound for such waits. A job that is neither computing
// nor started (waiting for data, or stopped before it ran) ends the wait at
// once. No lock is held.
void vWaitWhileComputing(int lJobId)
{
    QElapsedTimer oTimer;
    oTimer.start();
    for (;;) {
        QVX_CalcJob *poJob = poInfoRowJob(lJobId);
        if (!poJob || poJob->bIsDone() || poJob->bIsCalculated())
            return;
        const bool bAboutToRun =
            poJob->bGetStartRequest() && !poJob->bGetStopRequest() && !poJob->bGetRemoveRequest();
        if (!poJob->bIsComputing() && !bAboutToRun)
            return;
        if (oTimer.elapsed() > QVX_JobControl::kJobWaitBoundMs) {
            qWarning().noquote() << QStringLiteral("Delete of calculation %1: the job did not finish its pass "
                                                   "within %2 ms; its value is deleted all the same")
                                        .arg(lJobId)
                                        .arg(QVX_JobControl::kJobWaitBoundMs);
            return;
        }
        QThread::yieldCurrentThread();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace

void QVX_DlgInfoTree::vPrepareCalcMenu(QVX_CalcJob *poJob)
{
    if (!poJob)
        return;
    // Only a job that keeps something across its loops has anything to
    // reset; that is what it answers here.
    poActCalcReset->setVisible(poJob->bCanKeepInLoop());
    const QSignalBlocker oBlocker(poActKeepInLoop);
    poActKeepInLoop->setChecked(poJob->bIsLoopMode());
}

BaseChannelInfoItems *QVX_DlgInfoTree::poGroupOf(const QVX_Channel *poChannel) const
{
    if (!poChannel)
        return nullptr;
    if (poMiscItems && poMiscItems->poChannel == poChannel)
        return poMiscItems;
    if (BaseChannelInfoItems *poGroup = oAnalogChannelItems.value(poChannel->lGetChID(), nullptr))
        return poGroup;
    return oDigitalChannelItems.value(poChannel->lGetChID(), nullptr);
}

void QVX_DlgInfoTree::slCalcStart()
{
    QVector<int> vlIds;
    for (const QTreeWidgetItem *poRow : qAsConst(oSelectedItems))
        vCollectStartStopIds(poRow, vlIds);
    for (const int lId : qAsConst(vlIds))
        if (QVX_CalcJob *poJob = poInfoRowJob(lId))
            vRestartCalcJob(poJob, !poJob->bIsLoopMode());
    QVX_JobControl::poGetInstance()->vStartJobs();
}

void QVX_DlgInfoTree::slCalcStop()
{
    QVector<int> vlIds;
    for (const QTreeWidgetItem *poRow : qAsConst(oSelectedItems))
        vCollectStartStopIds(poRow, vlIds);
    for (const int lId : qAsConst(vlIds))
        QVX_JobControl::poGetInstance()->vStopJob(lId);
}

void QVX_DlgInfoTree::slCalcReset()
{
    QVector<int> vlIds;
    for (const QTreeWidgetItem *poRow : qAsConst(oSelectedItems))
        vAppendJobIdOnce(vlIds, lOwnOrParentJobId(poRow));
    for (const int lId : qAsConst(vlIds))
        if (QVX_CalcJob *poJob = poInfoRowJob(lId))
            poJob->vResetCalc();
}

void QVX_DlgInfoTree::slKeepInLoop(bool bKeep)
{
    QVector<int> vlIds;
    for (const QTreeWidgetItem *poRow : qAsConst(oSelectedItems))
        vAppendJobIdOnce(vlIds, lOwnOrParentJobId(poRow));
    bool bChanged = false;
    for (const int lId : qAsConst(vlIds)) {
        QVX_CalcJob *poJob = poInfoRowJob(lId);
        if (!poJob)
            continue;
        bChanged = true;
        poJob->vSetLoopMode(bKeep);
        if (bKeep)
            vRestartCalcJob(poJob, true);
        else
            QVX_JobControl::poGetInstance()->vStopJob(lId);
    }
    if (bKeep)
        QVX_JobControl::poGetInstance()->vStartJobs();
    // The loop flag is stored with the calculation.
    if (bChanged)
        Q_EMIT sigNotifySettingsChanged();
}

void QVX_DlgInfoTree::slCalcSettings()
{
    // 1. The rows' jobs and the channel each row's value is on; the first
    // job's dialog sets up the jobs of its type, one per first source.
    struct RowJob
    {
        int lJobId;
        QString sChannel;
        bool bMisc;
    };
    QVector<RowJob> voRows;
    int lDialogJob = -1;
    int32_t lDialogType = -1;
    QHash<QVX_Channel *, int> hashJobOfSource;
    std::vector<QVX_Channel *> vpoSources;
    for (QTreeWidgetItem *poRow : qAsConst(oSelectedItems)) {
        QTreeWidgetItem *poHolder = poRow;
        QVX_CalcJob *poJob = nullptr;
        while (poHolder && !(poJob = poInfoRowJob(lInfoRowJobId(poHolder))))
            poHolder = poHolder->parent();
        if (!poJob)
            continue;
        RowJob oRow{poJob->lGetJobId(), QString(), false};
        for (QTreeWidgetItem *po = poHolder; po; po = po->parent()) {
            if (po == poMiscHeader) {
                oRow.bMisc = true;
                break;
            }
            if (poSettings && poSettings->poGetChannelByName(po->text(0))) {
                oRow.sChannel = po->text(0);
                break;
            }
        }
        voRows.append(oRow);
        if (lDialogJob < 0) {
            lDialogJob = poJob->lGetJobId();
            lDialogType = poJob->lGetJobType();
        }
        const std::vector<QVX_Channel *> &vpoJobSources = poJob->vpoGetSources();
        if (poJob->lGetJobType() != lDialogType || vpoJobSources.empty() ||
            hashJobOfSource.contains(vpoJobSources.front()))
            continue;
        hashJobOfSource.insert(vpoJobSources.front(), poJob->lGetJobId());
        vpoSources.insert(vpoSources.end(), vpoJobSources.begin(), vpoJobSources.end());
    }
    QVX_CalcJob *poDialogJob = poInfoRowJob(lDialogJob);
    if (!poDialogJob)
        return;

    // 2. The dialog over the combined sources; it may change the list.
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = vpoSources;
    const bool bAccepted = poDialogJob->bExecSettingsDialog(&oGroup);
    poDialogJob = poInfoRowJob(lDialogJob);
    if (bAccepted && poDialogJob) {
        auto vSetUp = [poDialogJob](QVX_CalcJob *poJob, int32_t lIndex, int32_t lCount) {
            poJob->vSetupResultChannels(poDialogJob, lIndex, lCount);
            poJob->vSetDone(false);
            poJob->vSetDependentJobsDataNotValid();
        };
        if (poDialogJob->bIsMultiSource()) {
            const int32_t lCount = int32_t(oGroup.vpoRequestedChannels.size());
            for (int32_t j = 0; j < lCount; ++j) {
                const auto it = hashJobOfSource.constFind(oGroup.vpoRequestedChannels[size_t(j)]);
                if (it == hashJobOfSource.constEnd())
                    continue;
                if (QVX_CalcJob *poJob = poInfoRowJob(it.value()))
                    vSetUp(poJob, j, lCount);
            }
        } else {
            vSetUp(poDialogJob, 0, 0);
        }
        vWakeCalcJobThreads();
        Q_EMIT sigNotifySettingsChanged();
    }

    // 3. Whatever the answer, each value shows its job's area from now on.
    for (const RowJob &roRow : qAsConst(voRows)) {
        const QVX_CalcJob *poJob = poInfoRowJob(roRow.lJobId);
        QVX_Channel *poChannel = nullptr;
        if (poSettings)
            poChannel = roRow.bMisc ? static_cast<QVX_Channel *>(poSettings->poGetMiscChannel())
                                    : poSettings->poGetChannelByName(roRow.sChannel);
        if (!poJob || !poChannel)
            continue;
        QVX_CalcValueInfo *poInfo = nullptr;
        if (QVX_FileChannel *poFile = poChannel->poGetFileChannel())
            poInfo = poFile->poGetCalcValueInfo(roRow.lJobId);
        else if (BaseChannelInfoItems *poGroup = poGroupOf(poChannel))
            poInfo = poGroup->oValueInfos.value(roRow.lJobId, nullptr);
        if (poInfo)
            poInfo->vSetCalcArea(static_cast<uint32_t>(poJob->lGetCalcArea()));
    }
    // 4.
    slStoreItemExpandedStates();
    vBuildTree(false, true);
}

void QVX_DlgInfoTree::slCalcCopyToClipboard()
{
    QString sText;
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it)
        sText += (*it)->text(0) + QLatin1Char('\n');
    QApplication::clipboard()->setText(sText);
}

void QVX_DlgInfoTree::vCollectChannelValues(QTreeWidgetItem *poChannelItem, QVector<CalcValueRef> &rvoValues) const
{
    if (!poChannelItem || !poSettings || !poSettings->poGetChannelByName(poChannelItem->text(0)))
        return;
    for (int i = 0; i < poChannelItem->childCount(); ++i) {
        const int lJobId = lInfoRowJobId(poChannelItem->child(i));
        if (lJobId >= 0)
            rvoValues.append({poChannelItem->text(0), false, lJobId});
    }
}

void QVX_DlgInfoTree::vDeleteValue(const CalcValueRef &roValue, bool bWait)
{
    if (!poSettings)
        return;
    auto poChannelOf = [this, &roValue]() -> QVX_Channel * {
        return roValue.bMisc ? static_cast<QVX_Channel *>(poSettings->poGetMiscChannel())
                             : poSettings->poGetChannelByName(roValue.sChannel);
    };
    QVX_Channel *poChannel = poChannelOf();
    if (!poChannel)
        return;
    if (BaseChannelInfoItems *poGroup = poGroupOf(poChannel))
        poGroup->vRemoveValue(roValue.lJobId);
    if (!poChannel->poGetFileChannel() || !poInfoRowJob(roValue.lJobId))
        return;
    if (bWait) {
        vWaitWhileComputing(roValue.lJobId);
        // The pass's last queued reports arrive before the source goes.
        QCoreApplication::processEvents();
        poChannel = poChannelOf();
        if (!poChannel || !poChannel->poGetFileChannel())
            return;
    }
    QVX_CalcJob *poJob = poInfoRowJob(roValue.lJobId);
    if (poJob && poJob->vRemoveSourceChannel(poChannel) == 0)
        QVX_JobControl::poGetInstance()->bDeleteJob(roValue.lJobId);
}

void QVX_DlgInfoTree::vDeleteChannelCalcRows(QTreeWidgetItem *poChannelItem)
{
    QVector<CalcValueRef> voValues;
    vCollectChannelValues(poChannelItem, voValues);
    for (const CalcValueRef &roValue : qAsConst(voValues))
        vDeleteValue(roValue, false);
}

void QVX_DlgInfoTree::slCalcDelete()
{
    // The wait below serves events; a Delete among them must not start a
    // second pass over rows the first one is deleting.
    if (m_bDeleting)
        return;
    const QScopedValueRollback<bool> oGuard(m_bDeleting, true);

    // 1. What to delete, as names and ids: the rows may go at any event.
    struct Deletion
    {
        CalcValueRef oValue;
        bool bWait;
    };
    struct PlugInDeletion
    {
        QString sGroup;
        QString sPlugIn;  // empty: the whole group
    };
    QVector<Deletion> voDeletions;
    QVector<PlugInDeletion> voPlugIns;
    for (QTreeWidgetItem *poRow : qAsConst(oSelectedItems)) {
        if (poRow->data(0, klRolePlugIn).toBool()) {
            QTreeWidgetItem *poBelowTop = poRow;
            while (poBelowTop->parent() && poBelowTop->parent()->parent())
                poBelowTop = poBelowTop->parent();
            if (!poBelowTop->parent())
                voPlugIns.append({poRow->text(0), QString()});
            else
                voPlugIns.append({poBelowTop->parent()->text(0), poBelowTop->text(0)});
            continue;
        }
        QVector<CalcValueRef> voChannelValues;
        if (!poRow->parent()) {
            for (int i = 0; i < poRow->childCount(); ++i)
                vCollectChannelValues(poRow->child(i), voChannelValues);
        } else if (poSettings && poSettings->poGetChannelByName(poRow->text(0))) {
            vCollectChannelValues(poRow, voChannelValues);
        } else {
            // Up to the value row: the row whose parent is the channel's
            // row or the Misc header.
            QTreeWidgetItem *poValueRow = poRow;
            CalcValueRef oValue{QString(), false, -1};
            while (QTreeWidgetItem *poParent = poValueRow->parent()) {
                if (poParent == poMiscHeader) {
                    oValue.bMisc = true;
                    break;
                }
                if (!poParent->parent())
                    break;
                if (poSettings && poSettings->poGetChannelByName(poParent->text(0))) {
                    oValue.sChannel = poParent->text(0);
                    break;
                }
                poValueRow = poParent;
            }
            oValue.lJobId = lInfoRowJobId(poValueRow);
            if ((oValue.bMisc || !oValue.sChannel.isEmpty()) && oValue.lJobId >= 0)
                voDeletions.append({oValue, true});
            continue;
        }
        for (const CalcValueRef &roValue : qAsConst(voChannelValues))
            voDeletions.append({roValue, false});
    }

    // 2. The values and their jobs, then the plug-ins.
    for (const Deletion &roDeletion : qAsConst(voDeletions))
        vDeleteValue(roDeletion.oValue, roDeletion.bWait);
    QVector<int> vlPlugInJobs;
    for (const PlugInDeletion &roPlugIn : qAsConst(voPlugIns)) {
        auto itGroup = oPlugInInfos.find(roPlugIn.sGroup);
        if (itGroup == oPlugInInfos.end())
            continue;
        if (roPlugIn.sPlugIn.isEmpty()) {
            for (const PlugInInfo &roInfo : qAsConst(itGroup.value()))
                vAppendJobIdOnce(vlPlugInJobs, roInfo.lPlugInID);
            oPlugInInfos.erase(itGroup);
            continue;
        }
        auto itPlugIn = itGroup.value().find(roPlugIn.sPlugIn);
        if (itPlugIn == itGroup.value().end())
            continue;
        vAppendJobIdOnce(vlPlugInJobs, itPlugIn.value().lPlugInID);
        itGroup.value().erase(itPlugIn);
        if (itGroup.value().isEmpty())
            oPlugInInfos.erase(itGroup);
    }
    for (const int lId : qAsConst(vlPlugInJobs))
        QVX_JobControl::poGetInstance()->bDeleteJob(lId);

    // 3.
    slStoreItemExpandedStates();
    vBuildTree(false, true);
    Q_EMIT sigNotifySettingsChanged();
}

QString QVX_DlgInfoTree::sReportName(QTreeWidgetItem *poRow) const
{
    if (!poRow || !poSettings)
        return QString();
    // The value row is the row below the channel's row; Misc values (and
    // anything else whose walk reaches a top row) have no name.
    QTreeWidgetItem *poValueRow = poRow;
    QVX_Channel *poChannel = nullptr;
    for (;;) {
        QTreeWidgetItem *poParent = poValueRow->parent();
        if (!poParent || !poParent->parent())
            return QString();
        poChannel = poSettings->poGetChannelByName(poParent->text(0));
        if (poChannel)
            break;
        poValueRow = poParent;
    }
    QVX_FileChannel *poFile = nullptr;
    const QString sKind = QVX_ReportCatalogue::sCalcKind(poChannel, &poFile);
    const int lJobId = lInfoRowJobId(poValueRow);
    const QVX_CalcJob *poJob = poInfoRowJob(lJobId);
    if (sKind.isEmpty() || !poFile || !poJob)
        return QString();
    // The channel's number among the channels of its kind, counted as the
    // report counts them.
    int32_t lNumber = 0;
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
        QVX_Channel *poOther = poSettings->poGetChannel(uint32_t(i));
        if (!poOther || poOther->poGetFileChannel() == poFile)
            break;
        QVX_FileChannel *poOtherData = nullptr;
        if (QVX_ReportCatalogue::sCalcKind(poOther, &poOtherData) == sKind)
            ++lNumber;
    }
    // The value's number among the values of its job type on the channel.
    int32_t lValue = 0;
    for (int i = 0;; ++i) {
        const QVX_CalcValueInfo *poInfo = poFile->poGetCalcValueInfoAt(i);
        if (!poInfo || poInfo->lGetJobId() == lJobId)
            break;
        const QVX_CalcJob *poOtherJob = poInfoRowJob(poInfo->lGetJobId());
        if (poOtherJob && poOtherJob->lGetJobType() == poJob->lGetJobType())
            ++lValue;
    }
    QString sName = sKind + QLatin1Char('#') + QString::number(lNumber) + QLatin1Char('.') +
                    poJob->sGetResultPrefix() + QLatin1Char('#') + QString::number(lValue);
    if (poRow == poValueRow)
        return sName;
    // A result line directly below its value row names its result set;
    // deeper lines take the name of their ancestor there.
    QTreeWidgetItem *poChildRow = poRow;
    while (poChildRow->parent() != poValueRow)
        poChildRow = poChildRow->parent();
    const QVX_CalcValueInfo *poInfo = poFile->poGetCalcValueInfo(lJobId);
    const CalcResultSet *poSet = poInfo ? poInfo->poGetResults() : nullptr;
    const CalcResultSet *poChild = poSet ? poSet->poGetChildAt(poValueRow->indexOfChild(poChildRow)) : nullptr;
    if (poChild)
        sName += QLatin1Char('.') + poChild->sGetIdentifier();
    return sName;
}

void QVX_DlgInfoTree::slCalcShowReportName()
{
    // The names first: the box serves events, and a rebuild among them
    // deletes the rows.
    QStringList lsNames;
    for (QTreeWidgetItem *poRow : qAsConst(oSelectedItems)) {
        const QString sName = sReportName(poRow);
        if (!sName.isEmpty())
            lsNames << sName;
    }
    for (const QString &sName : qAsConst(lsNames))
        vShowReportName(sName);
}
