// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the openers of the value calculations (one integration value,
// dynamic parameters, single values) share. GUI thread.

#include <QDialog>
#include <QObject>

#include <functional>
#include <vector>

#include "calculation/calcgroupentry.h"
#include "calculation/qvx_calcjob.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"

// The job's calculation area, display, loop flag and number of averaged
// acquisitions into the dialog, and the dialog's changes of them to the
// job (Dialog: a value dialog with vSetAvgLoops and sigSetAvgLoops).
template <class Dialog>
void vPresetValueDialog(Dialog& roDialog, QVX_CalcJob* poJob)
{
    roDialog.vSetCalcArea(poJob->lGetCalcArea());
    roDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    roDialog.vSetLoop(poJob->bIsLoopMode());
    roDialog.vSetAvgLoops(poJob->dwGetAvgLoops());
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    QObject::connect(&roDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    QObject::connect(&roDialog, &Dialog::sigSetAvgLoops, poJob, &QVX_CalcJob::slSetAvgLoops);
}

// Runs the dialog. Accepted, under the job's lock (a run of the job may be
// reading its sources; they change after the dialog, never during it), a
// job opened without a request takes the edited selection vpoOwn, the job
// recalculates, and fnUnderLock runs. True when accepted.
template <class Dialog>
bool bExecValueDialog(Dialog& roDialog, QVX_CalcJob* poJob, CalcGroupEntry* poGroup,
                      const std::vector<QVX_Channel*>& vpoOwn, const std::function<void()>& fnUnderLock = {})
{
    if (roDialog.exec() != QDialog::Accepted)
        return false;
    QVX_CalcJob::GuiJobLocker oLock(poJob);
    if (!poGroup)
        poJob->vSetSourceChannels(vpoOwn);
    poJob->vSetRecalculate(true);
    if (fnUnderLock)
        fnUnderLock();
    return true;
}
