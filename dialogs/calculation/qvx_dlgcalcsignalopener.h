// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <cstdint>
#include <vector>

#include "calculation/calcgroupentry.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

class QVX_CalcJob;

// What the openers of the one-result-per-source calculations share. GUI
// thread; the caller holds the job's lock where its job needs one.

// The open displays of the type mask as the display chooser lists them.
// With a filter, only the displays that accept at least one of its
// channels stay (an empty filter leaves none).
QVector<QVX_DlgCalcBase::DisplayEntry> voCalcDisplayEntries(int32_t lTypeMask,
                                                            const std::vector<QVX_Channel*>* pvpoFilter = nullptr);
// The dialog's settings and channel signals to the job; sigStart stays
// unconnected (the caller starts an accepted job).
void vConnectCalcDialog(QVX_DlgCalcBase* poDialog, QVX_CalcJob* poJob);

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
