// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <cstdint>
#include <vector>

#include "calculation/calcgroupentry.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

class QVX_CalcJob;

// What the openers of the one-result-per-source calculations share. GUI
// thread; the caller holds the job's lock where its job needs one.

// The display types a result channel can be shown in: analog, digital,
// FFT, histogram and spread.
constexpr int32_t kSignalResultDisplays = 31;

// The open displays of the type mask as the display chooser lists them.
// With a filter, only the displays that accept at least one of its
// channels stay (an empty filter leaves none).
QVector<QVX_DlgCalcBase::DisplayEntry> voCalcDisplayEntries(int32_t lTypeMask,
                                                            const std::vector<QVX_Channel*>* pvpoFilter = nullptr);
// The dialog's settings and channel signals to the job; sigStart stays
// unconnected (the caller starts an accepted job).
void vConnectCalcDialog(QVX_DlgCalcBase* poDialog, QVX_CalcJob* poJob);

// The job's destination, running flag, displays, area (and its display,
// bWithDisplay), loop flag, cache and autostore choices into the dialog;
// the setters do not depend on each other's order.
// A template: a job that keeps its own edit fields hands those.
template <class Job>
void vPresetSignalDialog(QVX_DlgSignalCalcBase* poDialog, Job* poJob,
                         const QVector<QVX_DlgCalcBase::DisplayEntry>& voDisplays, bool bWithDisplay)
{
    poDialog->vSetDestPath(poJob->psDestPath());
    poDialog->vSetDestChBaseName(poJob->psDestChBaseName());
    poDialog->vSetJobRunning(poJob->bIsRunning());
    poDialog->vSetDisplayList(voDisplays);
    poDialog->vSetCalcArea(poJob->lGetCalcArea());
    if (bWithDisplay)
        poDialog->vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    poDialog->vSetLoop(poJob->bIsLoopMode());
    poDialog->vSetUseTmpFile(poJob->pbUseTmpFile());
    poDialog->vSetAutoStore(poJob->pbAutoStore());
}

// A new job's dialog adds its results to the displays as the job asks and
// is offered every enabled analog channel of poSettings (true); a job that
// has run adds none and is offered what the caller puts into rvpoAvailable
// (false).
template <class Job>
bool bOfferNewJobChannels(QVX_DlgCalcBase* poDialog, Job* poJob, const QVX_Settings* poSettings,
                          std::vector<QVX_Channel*>& rvpoAvailable)
{
    if (!poJob->bIsNewJob()) {
        poDialog->vSetAddToDisplays(nullptr);
        return false;
    }
    poDialog->vSetAddToDisplays(poJob->pbAddToDisplays());
    if (poSettings)
        rvpoAvailable = poSettings->oGetAnalogChannels(true);
    return true;
}

// The channels a dialog offers and the selection its checked list edits in
// place: the request's channels, or without a request the job's own
// sources (a running job: its result channels, whose properties the dialog
// edits). A new job is offered every enabled analog channel, one that has
// run only the selection. Not copyable: the selection may point into it.
struct CalcDialogChannels
{
    CalcDialogChannels() = default;
    CalcDialogChannels(const CalcDialogChannels&) = delete;
    CalcDialogChannels& operator=(const CalcDialogChannels&) = delete;

    template <class Job>
    void vPrepare(Job* poJob, CalcGroupEntry* poGroup)
    {
        poSettings = QVX_Settings::poGetExistingInstance();
        bNew = poJob->bIsNewJob();
        if (!poGroup) {
            if (poJob->bIsRunning() && !bNew) {
                for (QVX_Channel* poSource : poJob->vpoGetSources())
                    if (QVX_Channel* poResult = poSource ? poJob->poPairedResult(poSource->lGetChID()) : nullptr)
                        vpoOwn.push_back(poResult);
                bOwnAreResults = true;
            } else {
                vpoOwn = poJob->vpoGetSources();
            }
        }
        pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
        vpoAvailable = *pvpoSelected;
        if (bNew && poSettings)
            vpoAvailable = poSettings->oGetAnalogChannels(true);
        bSelectable = poSettings && poSettings->m_bChannelListSelectable;
    }
    // For the openers that choose their own offer: the request's channels,
    // or a copy of the job's sources (vpoSources) as the selection, which is
    // offered until the opener puts its own offer into vpoAvailable.
    void vPrepareSources(QVX_Settings* poSettingsIn, bool bNewJob, const std::vector<QVX_Channel*>& vpoSources,
                         CalcGroupEntry* poGroup)
    {
        poSettings = poSettingsIn;
        bNew = bNewJob;
        vpoOwn = vpoSources;
        pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
        vpoAvailable = *pvpoSelected;
        bSelectable = poSettings && poSettings->m_bChannelListSelectable;
    }
    // After acceptance: a job opened without a request takes the edited
    // selection as its sources.
    template <class Job>
    void vFinish(Job* poJob, CalcGroupEntry* poGroup) const
    {
        if (!poGroup && !bOwnAreResults && vpoOwn != poJob->vpoGetSources())
            poJob->vSetSourceChannels(vpoOwn);
    }

    QVX_Settings* poSettings = nullptr;
    std::vector<QVX_Channel*> vpoAvailable;
    std::vector<QVX_Channel*> vpoOwn;
    std::vector<QVX_Channel*>* pvpoSelected = nullptr;
    bool bNew = false;
    bool bSelectable = false;
    bool bOwnAreResults = false;
};

// The end of an opener with CalcDialogChannels: the dialog wired to the
// job and run; accepted, a job opened without a request takes the edited
// sources, and the job recalculates. True when accepted.
template <class Dialog, class Job>
bool bExecSourceListDialog(Dialog& roDialog, const CalcDialogChannels& roChannels, Job* poJob,
                           CalcGroupEntry* poGroup)
{
    vConnectCalcDialog(&roDialog, poJob);
    if (roDialog.exec() != QDialog::Accepted)
        return false;
    roChannels.vFinish(poJob, poGroup);
    poJob->vSetRecalculate(true);
    return true;
}

// The opener of a dialog with one source list: the channels
// (CalcDialogChannels), the displays of lTypeMask, the job's common
// settings (vPresetSignalDialog), then fnOwnSetters(oDialog) for the
// dialog's own fields, then bExecSourceListDialog. With bFilterDisplays a
// new job is offered only the displays that accept one of its channels,
// and no display is preselected.
template <class Dialog, class Job, class OwnSetters>
bool bRunSourceListDialog(Job* poJob, CalcGroupEntry* poGroup, const QString& sTitle, int32_t lTypeMask,
                          bool bFilterDisplays, OwnSetters fnOwnSetters)
{
    CalcDialogChannels oChannels;
    oChannels.vPrepare(poJob, poGroup);
    const QVector<QVX_DlgCalcBase::DisplayEntry> voDisplays =
        voCalcDisplayEntries(lTypeMask, bFilterDisplays && oChannels.bNew ? &oChannels.vpoAvailable : nullptr);
    Dialog oDialog(sTitle);
    oDialog.vSetAddToDisplays(oChannels.bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    vPresetSignalDialog(&oDialog, poJob, voDisplays, !bFilterDisplays);
    fnOwnSetters(oDialog);
    return bExecSourceListDialog(oDialog, oChannels, poJob, poGroup);
}
