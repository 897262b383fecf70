// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window, the work-space reset, window events and the
// message boxes other objects show through the window.
#include "qvx_mainwindow.h"

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "widgets/qvx_dlgdonotaskagainmessagebox.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

#include "interface/qvx_control.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "displays/qvx_syncdispcontrol.h"

namespace {
// "Program not ready to close": an acquisition is being aborted; the
// control closes the window itself once that is done.
constexpr uint32_t kdwNotReadyToClose = 0x11000010;
} // namespace

void QVX_MainWindow::closeEvent(QCloseEvent *poEvent)
{
    // The project's end before the window goes, once: also when the
    // control or a script's quit closes the window (bCloseApplication) after
    // an aborted run, which skips the questions but not this.
    const auto vEndProject = [this]() {
        if (bExitProjectClosed)
            return;
        bExitProjectClosed = true;
        poProject->vCloseAllProjectData();
        // The wait for the jobs is bounded: a job that did not stop is
        // told, not waited for in silence. A script's quit is not held by a
        // box nobody answers.
        if (poProject->bJobsLeftRunning()) {
            const QString sText = tr("The calculations did not stop within %1 s; the program closes without them.")
                                      .arg(QVX_Project::kStopJobsBoundMs / 1000);
            if (bSequenceRunning)
                qWarning().noquote() << "Close:" << sText;
            else
                slShowMessageBox(2, sText);
        }
        if (!bRestart)
            poProject->vRemoveTemporaryDemoCards();
    };

    // A window still being built has nothing to end yet, and its exit
    // sequence would reach the parts not made (the display area first).
    // The start-up is then waiting in a box of its own, whose own close
    // (the start manager's Cancel) ends the program when the user wants.
    if (!bBuilt) {
        qInfo().noquote() << "Close ignored: the main window is still being built";
        poEvent->ignore();
        return;
    }

    // A setup load lets events through while it waits for the preview and
    // the jobs: a close taken then would end the project and release the
    // cards under the apply, which shows the window again afterwards, with
    // every later close refused as one under way. The close is taken once
    // the load has returned; the load's own waits are bounded.
    if (bLoadingSetup) {
        if (!bCloseAfterLoad)
            qInfo().noquote() << "Close deferred: the setup" << sLoadingSetupFile << "is being loaded";
        bCloseAfterLoad = true;
        statusBar()->showMessage(tr("A setup is being loaded; the program closes once it is loaded"), 5000);
        poEvent->ignore();
        return;
    }

    // 1.-2.
    if (bCloseApplication) {
        vEndProject();
        poEvent->accept();
        return;
    }
    if (bClosing) {
        poEvent->ignore();
        return;
    }

    // A run still going ends first: the questions then offer its whole
    // recording, and nothing reads it when the close frees it.
    if (bEndingRunForExit) {
        poEvent->ignore();
        return;
    }
    vEndRunBeforeProjectStore();
    // 3.-5. Exit options.
    if (!bApplyExitOptions()) {
        poEvent->ignore();
        return;
    }

    // 6. Exit sequence.
    bClosing = true;
    // Immediate driver access goes off before the cards are released.
    if (poDlgAdvancedControl)
        poDlgAdvancedControl->slPrepareForClose();
    if (poSyncDispControl)
        poSyncDispControl->clearSync();
    const uint32_t dwResult = poControl->prepareClose();
    if (dwResult == kdwNotReadyToClose) {
        poEvent->ignore();
        return;
    }
    if (dwResult != 0)
        slShowMessageBox(2, poControl->errorText(dwResult, 0));

    // 7.
    vEndProject();
    poEvent->accept();
}

void QVX_MainWindow::resizeEvent(QResizeEvent *poEvent)
{
    QMainWindow::resizeEvent(poEvent);
    // A window the layout had to widen to its new minimum (docks laid out
    // after a project or setup was opened) was not changed by the user.
    const QSize oOld = poEvent->oldSize();
    const bool bForcedByLayout =
        oOld.isValid() && (oOld.width() < minimumWidth() || oOld.height() < minimumHeight());
    if (!bForcedByLayout)
        slAppSettingsChanged();
}

void QVX_MainWindow::showEvent(QShowEvent *poEvent)
{
    // The first show sizes the window by its docks as they stand stacked
    // with the default layout's least sizes, before the start-up hides and
    // relaxes them; on the digital card that is taller than a common desktop.
    // The show event comes before the window is mapped: where it does not
    // fit, those least sizes are given up now (when that lets the window fit;
    // a screen smaller than the window needs anyway, like the offscreen one,
    // keeps them for the start-up) and the window is fitted, so that it never
    // appears larger than the screen. A maximised or full screen window keeps
    // its state; where no window manager sizes it, it is bounded by the screen.
    if (bFitDocksAtShow && !poEvent->spontaneous())
        bFitDocksToScreen();
    if (!bShownOnce && !poEvent->spontaneous()) {
        bShownOnce = true;
        const QScreen *poScreen = screen();
        const QRect oArea = poScreen ? poScreen->availableGeometry() : QRect();
        const auto bLeastFits = [this, &oArea] {
            if (layout())
                layout()->activate();
            const QSize oLeast = minimumSizeHint().expandedTo(minimumSize());
            return !oArea.isEmpty() && oLeast.width() <= oArea.width() && oLeast.height() <= oArea.height();
        };
        const bool bTooLarge = !oArea.isEmpty() && (width() > oArea.width() || height() > oArea.height());
        if (bDefaultDockLayout && bTooLarge) {
            QList<QPair<QWidget *, QPair<QSize, QSize>>> loKept;
            for (QDockWidget *poDock : {static_cast<QDockWidget *>(poDockChannelsInput),
                                        static_cast<QDockWidget *>(poDockChannelsOutput),
                                        static_cast<QDockWidget *>(poDockInfo), static_cast<QDockWidget *>(poDockPreview)})
                if (poDock && poDock->widget())
                    loKept.append({poDock->widget(), {poDock->widget()->minimumSize(), poDock->widget()->maximumSize()}});
            vRelaxDefaultDocks();
            if (!bLeastFits()) {
                for (const auto &roKept : loKept) {
                    roKept.first->setMinimumSize(roKept.second.first);
                    roKept.first->setMaximumSize(roKept.second.second);
                }
            }
        }
        if (bLeastFits()) {
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                keepWindowOnScreen();
            else if (bTooLarge)
                resize(size().boundedTo(oArea.size()));
        }
    }
    QMainWindow::showEvent(poEvent);
}

void QVX_MainWindow::slCloseApplication()
{
    bCloseApplication = true;
    close();
    // Asked for from inside the window's own close (the run it stopped
    // reported ready while the close waited for the cards), the nested close
    // is dropped and the window, already closing, would refuse every later
    // one: it is asked again once that close has returned.
    if (isVisible())
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// Back to the cards alone: everything derived from files and calculations goes,
// the start displays come back. Guarded, because the waits below process events.
void QVX_MainWindow::slResetMainWindow()
{
    if (bResettingWindow)
        return;
    bResettingWindow = true;

    // The preview worker must be idle before the channels it reads go away;
    // the wait is bounded and logs why it gave up.
    slClosePreview();
    // No marker of an area that is about to go.
    if (poPreviewDisplay)
        poPreviewDisplay->poGetControl()->resetVisibleArea();

    hide();
    slCloseDisplays();

    // Running jobs are only marked for removal; the wait lets events through,
    // so a job that is itself waiting for a message box gets it.
    poJobControl->vDeleteAllJobs();
    // The channels the tree shows give up their values, so that no
    // calculation row outlives its job.
    if (poDlgInfo && poDlgInfo->poInfoTree)
        poDlgInfo->poInfoTree->vDeleteAllCalcItems();
    // The channels below go: a running job reads them, and its queued
    // reports name them.
    if (!bWaitForNoJobs())
        qWarning() << "Reset: the calculations did not stop within" << kSetupStopBoundMs
                   << "ms; their channels are removed regardless";

    vRemoveDigitalBuses();
    std::vector<QVX_Channel *> vpoChannels;
    const int32_t lCount = poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        if (QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i)))
            vpoChannels.push_back(poChannel);
    }
    QList<QVX_File *> lpoOpenFiles;
    for (QVX_Channel *poChannel : vpoChannels) {
        const uint32_t dwType = poChannel->dwGetType();
        if (QVX_DevAOChannel *poAO = poChannel->poToDevAOChannel()) {
            poAO->vSetAssignedChannel(nullptr);
            poAO->vSetAssignedChName(QString());
        } else if (QVX_DevDOChannel *poDO = poChannel->poToDevDOChannel()) {
            poDO->vSetAssignedChannel(nullptr);
            poDO->vSetAssignedChName(QString());
        } else if (dwType == QVX_Channel::kTypeDigitalBus) {
            poSettings->vRemoveChannel(poChannel);
        } else if (dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeFileDI
                   || dwType == QVX_Channel::kTypeAvFileAI) {
            QVX_FileChannel *poFileChannel = poChannel->poGetFileChannel();
            QVX_File *poFile = poFileChannel->poGetFile();
            if (poFile && poFile->bIsOpen() && !lpoOpenFiles.contains(poFile))
                lpoOpenFiles.append(poFile);
            poSettings->vRemoveFileChannel(poFileChannel);
        }
    }
    for (QVX_File *poFile : lpoOpenFiles)
        poInterface->closeFile(poFile);
    poSettings->vResetFileChannelId();

    bool bAnalogCreated = false;
    bool bDigitalCreated = false;
    createStartDisplays(bAnalogCreated, bDigitalCreated);
    clearDigitalInputMasks();

    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device *poDevice = poSettings->poGetDevice(d);
        if (!poDevice)
            continue;
        for (QVX_DevAIChannel *poAI : poDevice->m_voAIChannels)
            if (QVX_FileChannel *poData = poAI ? poAI->poGetFileChannel() : nullptr)
                poData->vSetDataValid(false, false);
        for (QVX_DevDIChannel *poDI : poDevice->m_voDIChannels)
            if (QVX_FileChannel *poData = poDI ? poDI->poGetFileChannel() : nullptr)
                poData->vSetDataValid(false, false);
    }
    if (poDlgChannels)
        poDlgChannels->slUpdate();

    vFillStartDisplays(false);

    show();
    QCoreApplication::processEvents();
    bResettingWindow = false;
}

void QVX_MainWindow::slShowMessageBox(int lMBoxType, QString sTitle, QString sMessage)
{
    if (lMBoxType < 0 || lMBoxType > 2)
        return;
    const QString sKey = sTitle + QLatin1Char('\n') + sMessage;
    if (setStandingMessages.contains(sKey)) {
        qWarning().noquote() << "Shown already:" << sMessage;
        return;
    }
    setStandingMessages.insert(sKey);
    switch (lMBoxType) {
    case 0:
        QMessageBox::information(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    case 1:
        QMessageBox::warning(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    case 2:
        QMessageBox::critical(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    default:
        break;
    }
    setStandingMessages.remove(sKey);
}

void QVX_MainWindow::slShowMessageBox(int lMBoxType, QString sMessage)
{
    slShowMessageBox(lMBoxType, poSettings->sGetProgramTitle(), sMessage);
}

void QVX_MainWindow::slShowMessageBoxForCalcJob(QString sTitle, QString sText, QMessageBox::StandardButtons oButtons,
                                                bool *pbDoNotAskAgain, QMessageBox::StandardButton *peButton)
{
    const QMessageBox::StandardButton eDefault = peButton ? *peButton : QMessageBox::NoButton;
    const QMessageBox::StandardButton ePressed =
        QVX_DlgDoNotAskAgainMessageBox::warning(pbDoNotAskAgain, this, sTitle, sText, oButtons, eDefault);
    if (peButton)
        *peButton = ePressed;
}
