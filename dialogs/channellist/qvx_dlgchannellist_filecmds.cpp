// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's commands on file channels (imported data and calculation
// results): deleting them with what depends on them, opening or copying
// their data file, and handing them to the exports.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

#include <algorithm>

#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

constexpr int32_t kPlugInJobType = 48;

template <typename T>
bool bContains(const std::vector<T *> &rvpo, const void *po)
{
    return std::find(rvpo.begin(), rvpo.end(), po) != rvpo.end();
}

bool bHasValidData(QVX_Channel *poChannel)
{
    QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    return poFile && poFile->bIsDataValid();
}

}  // namespace

bool QVX_DlgChannelList::bWaitForJob(int32_t lJobId, const char *pszWhat, bool bThreadEnds)
{
    if (!poJobControl)
        return true;
    // A job that outlasted one bound in this deletion is not waited for a
    // second time.
    if (m_setJobsGivenUp.contains(lJobId))
        return false;
    QElapsedTimer oTimer;
    oTimer.start();
    for (;;) {
        // Looked up afresh each time: the job control may delete the job
        // while events are served.
        QVX_Job *poJob = poJobControl->poGetJob(lJobId);
        // A job that neither runs nor is about to run will not change any
        // more; the job control deletes a leaving one in its own time.
        const bool bBusy = bThreadEnds ? poJob && poJob->bIsRunning() : poJob && poJob->bIsComputing();
        if (!poJob || !(bBusy || poJob->bGetStartRequest()))
            return true;
        if (oTimer.elapsed() >= kDeleteJobWaitMs) {
            qWarning("Delete channels: job %d still %s after %d ms while %s, going on without waiting further",
                     lJobId, bBusy ? "running" : "waiting to start", kDeleteJobWaitMs, pszWhat);
            m_setJobsGivenUp.insert(lJobId);
            const auto *poCalc = qobject_cast<const QVX_CalcJob *>(poJob);
            m_lsJobsGivenUp << (poCalc && !poCalc->sGetJobName().isEmpty() ? poCalc->sGetJobName()
                                                                           : QString::number(lJobId));
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
}

void QVX_DlgChannelList::vCollectDependants(QVX_FileChannel *poChannel,
                                            std::vector<QVX_Channel *> &rvpoDependants) const
{
    if (QVX_CalcJob *poJob = poChannel->poGetProducingJob())
        QVX_CalcJob::vCollectResultChannels(poJob, rvpoDependants, nullptr);
    // A channel without a job of its own (imported data) can still feed a
    // calculation: its results lose their source just the same.
    if (!poJobControl)
        return;
    for (QVX_Job *poJob : poJobControl->voGetJobs()) {
        auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob);
        if (!poCalc || poCalc->bGetRemoveRequest() || poCalc == poChannel->poGetProducingJob())
            continue;
        const std::vector<QVX_Channel *> &vpoSources = poCalc->vpoGetSources();
        if (std::any_of(vpoSources.begin(), vpoSources.end(), [poChannel](QVX_Channel *poSource) {
                return poSource && (poSource == poChannel || poSource->poGetFileChannel() == poChannel);
            }))
            QVX_CalcJob::vCollectResultChannels(poCalc, rvpoDependants, poCalc);
    }
}

void QVX_DlgChannelList::vReleaseDeletedChannel(QVX_FileChannel *poChannel, std::vector<QVX_Channel *> &rvpoLinked,
                                                QSet<QVX_File *> &rsetTouched)
{
    if (QVX_CalcJob *poJob = poChannel->poGetProducingJob()) {
        // The job forgets the channel before it is deleted: its own end
        // walks its result channels.
        poJob->vRemoveLinkedChannel(poChannel->sGetName());
        if (poJob->vpoGetResultChannels().empty() && poCalcControl) {
            const int32_t lJobId = poJob->lGetJobId();
            poCalcControl->vRemoveJob(poJob);
            bWaitForJob(lJobId, "it leaves", true);
        }
    }
    if (poChannel->dwGetType() == QVX_Channel::kTypeAvFileAI)
        --lNumAvgChannels;
    if (QVX_FileChannel *poLinked = poChannel->poGetSlowPartChannel()) {
        const auto it = std::find_if(vpoAIChannelItems.begin(), vpoAIChannelItems.end(),
                                     [poLinked](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poLinked; });
        if (it != vpoAIChannelItems.end())
            vDeleteRow(*it);
        if (!bContains(rvpoLinked, poLinked))
            rvpoLinked.push_back(poLinked);
    }
    QVX_File *poFile = poChannel->poGetFile();
    if (poFile) {
        if (bIsImported(poChannel))
            poFile->vRemoveChannel(poChannel);
        rsetTouched.insert(poFile);
    }
}

void QVX_DlgChannelList::slDeleteFileChannels()
{
    // Events are served while a job is awaited; a second delete from them
    // would work on channels this one is deleting.
    if (m_bDeletingChannels)
        return;
    m_bDeletingChannels = true;
    m_setJobsGivenUp.clear();
    m_lsJobsGivenUp.clear();
    std::vector<QVX_FileChannel *> vpoSelection;
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel && !bContains(vpoSelection, poChannel))
            vpoSelection.push_back(poChannel);

    // The plug-in question comes before any job is stopped: a No leaves
    // everything as it was.
    for (size_t i = 0; i < vpoSelection.size(); ++i) {
        QVX_CalcJob *poJob = vpoSelection[i]->poGetProducingJob();
        if (!poJob || poJob->lGetJobType() != kPlugInJobType)
            continue;
        std::vector<QVX_FileChannel *> vpoMissing;
        for (QVX_FileChannel *poResult : poJob->vpoGetResultChannels())
            if (!bContains(vpoSelection, poResult))
                vpoMissing.push_back(poResult);
        if (vpoMissing.empty())
            continue;
        if (QMessageBox::question(nullptr, tr("Channel delete"),
                                  tr("Plug-in generated channels can not be deleted individually. Should all "
                                     "channels associated with this plug-in job be deleted ?\n\n"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            m_bDeletingChannels = false;
            return;
        }
        vpoSelection.insert(vpoSelection.end(), vpoMissing.begin(), vpoMissing.end());
    }

    // 1. Calculations still running are stopped; what depends on the
    // channels is collected.
    std::vector<int32_t> vlStoppedJobs;
    std::vector<QVX_Channel *> vpoDependants;
    for (QVX_FileChannel *poChannel : vpoSelection) {
        QVX_CalcJob *poJob = poChannel->poGetProducingJob();
        if (poJob && (poJob->bIsRunning() || poJob->bGetStartRequest()) &&
            std::find(vlStoppedJobs.begin(), vlStoppedJobs.end(), poJob->lGetJobId()) == vlStoppedJobs.end()) {
            vlStoppedJobs.push_back(poJob->lGetJobId());
            poJob->vSetAbortRequest(true);
            poJob->vAbort();
            poJob->vSetStopRequest(true);
            // A pending start would never be taken up now.
            poJob->vSetStartRequest(false);
            poJob->vSetDone(false);
            poJob->vResetDependentJobsDone();
            if (poCalcControl)
                poCalcControl->slWakeUpJobThreads();
            bWaitForJob(poJob->lGetJobId(), "it stops", false);
        }
        vCollectDependants(poChannel, vpoDependants);
    }
    // 3. What is deleted anyway is no dependant.
    vpoDependants.erase(std::remove_if(vpoDependants.begin(), vpoDependants.end(),
                                       [&vpoSelection](QVX_Channel *poChannel) {
                                           return !poChannel || bContains(vpoSelection, poChannel);
                                       }),
                        vpoDependants.end());
    // 4. Dependants go first, or stay detached from their calculation.
    if (!vpoDependants.empty()) {
        QString sText = tr("Also delete dependent channels ?\n\n");
        for (QVX_Channel *poChannel : vpoDependants)
            sText += QStringLiteral("- ") + poChannel->sGetName() + QLatin1Char('\n');
        const bool bDeleteThem = QMessageBox::question(nullptr, tr("Delete channels have dependencies"), sText,
                                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        for (QVX_Channel *poChannel : vpoDependants) {
            QVX_FileChannel *poFile = poChannel->poGetFileChannel();
            if (!poFile)
                continue;
            if (bDeleteThem)
                vpoSelection.insert(vpoSelection.begin(), poFile);
            else
                poFile->vSetDetached(true);
        }
    }

    // 5. and 6. The rows go, analog ones first, then digital ones; a line
    // inside a bus is never deleted alone.
    std::vector<QVX_Channel *> vpoLinked;
    QSet<QVX_File *> setTouched;
    std::vector<QVX_FileChannel *> vpoReleased;
    for (QVX_FileChannel *poChannel : vpoSelection) {
        const auto it = std::find_if(vpoAIChannelItems.begin(), vpoAIChannelItems.end(),
                                     [poChannel](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poChannel; });
        if (it == vpoAIChannelItems.end())
            continue;
        QVX_TreeChannelItem *poRow = *it;
        vReleaseDeletedChannel(poChannel, vpoLinked, setTouched);
        vDeleteRow(poRow);
        vpoReleased.push_back(poChannel);
    }
    if (vpoReleased.size() < vpoSelection.size()) {
        for (size_t i = 0; i < vpoSelection.size();) {
            QVX_FileChannel *poChannel = vpoSelection[i];
            const auto it = std::find_if(vpoDIChannelItems.begin(), vpoDIChannelItems.end(),
                                         [poChannel](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poChannel; });
            if (bContains(vpoReleased, poChannel) || it == vpoDIChannelItems.end()) {
                ++i;
                continue;
            }
            QVX_TreeChannelItem *poRow = *it;
            auto *poParentRow = dynamic_cast<QVX_TreeChannelItem *>(poRow->parent());
            if (poParentRow && poParentRow->lType == TREEITEM_DIGITAL_BUS) {
                vpoSelection.erase(vpoSelection.begin() + long(i));
                if (QMessageBox::question(this, tr("Delete digital bus?"),
                                          tr("Cannot remove a channel that is part of a bus. Delete complete bus?"),
                                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
                    clearSelection();
                    poParentRow->setSelected(true);
                    dwGatherSelBuses();
                    slDeleteDigBuses();
                    // A calculated bus takes its own lines along: none of
                    // them may be deleted a second time here.
                    const std::vector<QVX_Channel *> vpoLeft = poSettings ? poSettings->oGetChannels()
                                                                         : std::vector<QVX_Channel *>();
                    vpoSelection.erase(std::remove_if(vpoSelection.begin(), vpoSelection.end(),
                                                      [&vpoLeft](QVX_FileChannel *po) { return !bContains(vpoLeft, po); }),
                                       vpoSelection.end());
                    i = 0;
                }
                continue;
            }
            vReleaseDeletedChannel(poChannel, vpoLinked, setTouched);
            vDeleteRow(poRow);
            vpoReleased.push_back(poChannel);
            ++i;
        }
    }
    // A channel without a row goes all the same, and its job must let go
    // of it too.
    for (QVX_FileChannel *poChannel : vpoSelection)
        if (!bContains(vpoReleased, poChannel))
            vReleaseDeletedChannel(poChannel, vpoLinked, setTouched);
    // Jobs stopped above that keep channels may run again.
    for (int32_t lJobId : vlStoppedJobs)
        if (QVX_Job *poJob = poJobControl ? poJobControl->poGetJob(lJobId) : nullptr)
            if (!poJob->bGetRemoveRequest()) {
                poJob->vSetStopRequest(false);
                poJob->vSetAbortRequest(false);
            }

    // 7. Displays and outputs let go of them.
    std::vector<QVX_Channel *> vpoRemoved(vpoSelection.begin(), vpoSelection.end());
    for (QVX_Channel *poLinked : vpoLinked)
        if (!bContains(vpoRemoved, poLinked))
            vpoRemoved.push_back(poLinked);
    Q_EMIT sigRemoveChFromDisplays(&vpoRemoved);
    Q_EMIT sigRemoveChFromOutput(&vpoRemoved);
    // 8. The settings delete them.
    for (QVX_FileChannel *poChannel : vpoSelection)
        if (poSettings)
            poSettings->vRemoveFileChannel(poChannel);
    // Nothing may reach the deleted channels through a selection list.
    vpoSelAIChannels.clear();
    vpoSelDIChannels.clear();
    vpoSelFileChannels.clear();
    vpoSelBuses.clear();
    oSelFileChannelItems.clear();
    // 9. Files that lost their last row are announced; the receivers decide
    // what becomes of them.
    for (const std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAIChannelItems, &vpoDIChannelItems})
        for (const QVX_TreeChannelItem *poRow : *pvo) {
            QVX_FileChannel *poFile = poRow->poChannel ? poRow->poChannel->poGetFileChannel() : nullptr;
            if (poFile && poFile->poGetFile())
                setTouched.remove(poFile->poGetFile());
        }
    for (QVX_File *poFile : qAsConst(setTouched))
        Q_EMIT sigNoChLeftForFile(poFile);
    // 10. to 12.
    if (lNumAvgChannels <= 0) {
        lNumAvgChannels = 0;
        slShowAverage(false);
    }
    vHideEmptyRows();
    m_bDeletingChannels = false;
    Q_EMIT sigNotifySettingsChanged();
    // A job that did not stop is left behind, as the close leaves a stuck
    // job, and the user is told.
    if (!m_lsJobsGivenUp.isEmpty())
        QMessageBox::warning(nullptr, tr("Delete channels"),
                             tr("The calculations %1 did not stop within %2 s; their channels were deleted "
                                "without waiting for them.")
                                 .arg(m_lsJobsGivenUp.join(QStringLiteral(", ")))
                                 .arg(kDeleteJobWaitMs / 1000));
}

QStringList QVX_DlgChannelList::lsGetDataFilePaths()
{
    dwGatherSelFileChannels();
    QStringList lsPaths;
    for (QVX_FileChannel *poChannel : vpoSelFileChannels) {
        QVX_File *poFile = poChannel ? poChannel->poGetFile() : nullptr;
        if (!poChannel || !poChannel->bIsDataValid() || !poFile || poFile->sGetPath().isEmpty())
            continue;
        // Links resolved; a file that is gone has no canonical path.
        const QString sCanonical = QFileInfo(poFile->sGetPath()).canonicalFilePath();
        if (!sCanonical.isEmpty())
            lsPaths << sCanonical;
    }
    return lsPaths;
}

void QVX_DlgChannelList::slOpenFileInExternalApplication()
{
    // A URL made from the path itself: "#", "%" or "?" in a file name stay
    // part of the path.
    for (const QString &sPath : lsGetDataFilePaths())
        QDesktopServices::openUrl(QUrl::fromLocalFile(sPath));
}

void QVX_DlgChannelList::slCopyFilePathToClipboard()
{
    for (const QString &sPath : lsGetDataFilePaths())
        QApplication::clipboard()->setText(QDir::toNativeSeparators(sPath));
}

void QVX_DlgChannelList::slExportChannels(QAction *poAction)
{
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    std::vector<QVX_Channel *> vpoChannels;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels)
        if (bHasValidData(poChannel))
            vpoChannels.push_back(poChannel);
    for (QVX_DevDIChannel *poChannel : vpoSelDIChannels)
        if (bHasValidData(poChannel))
            vpoChannels.push_back(poChannel);
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel && poChannel->bIsDataValid())
            vpoChannels.push_back(poChannel);
    if (poAction == poActExportQVX)
        Q_EMIT sigExportQVX(&vpoChannels);
    else if (poAction == poActExportQZB)
        Q_EMIT sigExportQZB(&vpoChannels);
    else if (poAction == poActExportMatlab)
        Q_EMIT sigExportMatlab(&vpoChannels);
    else if (poAction == poActExportWAVE)
        Q_EMIT sigExportWAVE(&vpoChannels);
    else if (poAction == poActExportASCII)
        Q_EMIT sigExportASCII(&vpoChannels);
    else if (poAction == poActExportPureBinary)
        Q_EMIT sigExportPureBinary(&vpoChannels);
    else if (poAction == poActExportVCD)
        Q_EMIT sigExportVCD(&vpoChannels);
}
