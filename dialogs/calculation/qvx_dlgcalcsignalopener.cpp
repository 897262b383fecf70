// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"

#include "calculation/qvx_calcjob.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/control/qvx_displaycontrol.h"

// Supplies the two steps the calculation openers share: listing the open displays for the dialog's
// chooser, and wiring the dialog to its job before it is executed. The list is a snapshot of
// names, ids and types, so displays opened or closed later do not alter it. Without a display
// control it is empty.
QVector<QVX_DlgCalcBase::DisplayEntry> voCalcDisplayEntries(int32_t lTypeMask,
                                                            const std::vector<QVX_Channel*>* pvpoFilter)
{
    QVector<QVX_DlgCalcBase::DisplayEntry> voDisplays;
    QVX_DisplayControl* poDisplays = QVX_DisplayControl::poGetInstance();
    if (!poDisplays)
        return voDisplays;
    for (QVX_BaseDisplay* poDisplay : poDisplays->getDisplayList(lTypeMask)) {
        if (!poDisplay)
            continue;
        if (pvpoFilter) {
            bool bAccepts = false;
            for (QVX_Channel* poChannel : *pvpoFilter)
                if (poChannel && poDisplay->acceptsChannel(poChannel)) {
                    bAccepts = true;
                    // One accepted channel is enough, so the remaining ones need not be asked.
                    break;
                }
            if (!bAccepts)
                continue;
        }
        QVX_DlgCalcBase::DisplayEntry oEntry;
        oEntry.sName = poDisplay->sGetTitle();
        oEntry.lId = poDisplay->lDisplayId;
        oEntry.lType = poDisplay->getDisplayType();
        // A display without a control is listed as showing no cursors.
        oEntry.bShowsCursors = poDisplay->poControl && poDisplay->poControl->bCursorMode;
        voDisplays.append(oEntry);
    }
    return voDisplays;
}

// Call once per dialog and job, since a repeated connect would deliver every change twice. The
// first three signals end in slots of the job; the last three are chained to signals of the job,
// which passes them on to its own listeners.
void vConnectCalcDialog(QVX_DlgCalcBase* poDialog, QVX_CalcJob* poJob)
{
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    QObject::connect(poDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
}
