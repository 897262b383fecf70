// SPDX-License-Identifier: GPL-3.0-or-later
// Services for stored setups and layouts: the window geometry of a setup and
// bringing the window and its docks back onto the desktop.
#include "qvx_mainwindow.h"

#include "qvx_calcjob.h"
#include "qvx_dockwidget.h"
#include "qvx_settings.h"
#include "setuprecord.h"

void QVX_MainWindow::storeCalcJobSetup(QVX_CalcJob *poJob)
{
    if (!poJob)
        return;
    // A calculation is stored only after every calculation it uses; the last of
    // its pre-jobs to be stored reaches it again.
    for (const QVX_Job *poPreJob : poJob->voGetPreJobs()) {
        if (poPreJob && !poPreJob->bGetSaved())
            return;
    }
    poSetupRecord->voCalculationSetups.append(poJob->oGetJobSetup());
    poJob->vSetSaved(true);
    for (QVX_Job *poPostJob : poJob->voGetDependJobs()) {
        QVX_CalcJob *poPostCalc = qobject_cast<QVX_CalcJob *>(poPostJob);
        if (poPostCalc && !poPostCalc->bGetSaved())
            storeCalcJobSetup(poPostCalc);
    }
}

void QVX_MainWindow::applyWindowGeometry(QWidget *poWidget, int32_t lX, int32_t lY, int32_t lWidth, int32_t lHeight,
                                         int32_t lState)
{
    if (!poWidget)
        return;
    // The rectangle is the normal geometry: set it while the window is normal.
    poWidget->setWindowState(Qt::WindowNoState);
    poWidget->setGeometry(lX, lY, lWidth, lHeight);
    poWidget->setWindowState(Qt::WindowStates(lState));
}

void QVX_MainWindow::keepDocksOnScreen()
{
    const int32_t lDesktopWidth = poSettings->lGetDesktopWidth();
    const int32_t lDesktopHeight = poSettings->lGetDesktopHeight();
    // Only a top-left corner beyond the desktop moves the window; one that
    // merely reaches off the desktop stays.
    auto vKeep = [lDesktopWidth, lDesktopHeight](QWidget *poWidget) {
        if (!poWidget)
            return;
        const QRect oGeometry = poWidget->geometry();
        if (lDesktopWidth < oGeometry.x() || lDesktopHeight < oGeometry.y())
            poWidget->move(1, 1);
    };
    vKeep(this);
    for (QWidget *poDock : {poDockPreview, poDockChannelsInput, poDockChannelsOutput, poDockInfo, poDockInputMode,
                            poDockOutputMode, poDockClock, poDockTrigger, poDockTimestamp, poDockAdvancedControl,
                            poDockOutput, poDockTimestampTable})
        vKeep(poDock);
}
