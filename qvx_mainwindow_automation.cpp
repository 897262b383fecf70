// SPDX-License-Identifier: GPL-3.0-or-later
// Sequence scripts in the main window: loading a script, starting and
// aborting it, its end, and the loads, exports and the quit it asks of the
// window.
#include "qvx_mainwindow.h"

#include "settings/qvx_tsanannotate.h"

#include "automation/qvx_automation.h"
#include "automation/qvx_dlgautomation.h"
#include "automation/qvx_seqinstr.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvxe_structs.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_action.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalBlocker>

namespace {
// "Program not ready to close": a run is being aborted; the control asks
// for the close again once the cards are idle.
constexpr uint32_t kdwSequenceNotReadyToClose = 0x11000010;
}  // namespace

void QVX_MainWindow::vShowSequenceLoadError(const QString &sPath)
{
    QMessageBox::critical(this, tr("Error in sequence script"),
                          tr("Loading the sequence script %1 failed").arg(sPath) + QStringLiteral(":\n")
                              + poAutomation->sGetErrorText());
}

bool QVX_MainWindow::bLoadSequenceScript(const QString &sPath, bool bStart, bool bFromProject)
{
    if (!poAutomation)
        return false;
    const uint32_t dwResult = poAutomation->dwLoadSequence(
        sPath, bFromProject ? QVX_Automation::Origin::Project : QVX_Automation::Origin::User);
    if (dwResult != 0) {
        vShowSequenceLoadError(sPath);
        return false;
    }
    if (poActSequenceStart)
        poActSequenceStart->setVisible(true);
    if (bStart)
        slSequenceStart(true);
    return true;
}

void QVX_MainWindow::slLoadSequenceScript()
{
    const QString sPath =
        QFileDialog::getOpenFileName(this, tr("Choose sequence script"), poSettings->sGetAppDataDir(),
                                     QStringLiteral("Sequence Script (*") + QStringLiteral(".qvxseq") + QStringLiteral(")"));
    if (sPath.isEmpty())
        return;
    bLoadSequenceScript(sPath, poSettings->bGetRunSeqScript());
}

void QVX_MainWindow::slSequenceStart(bool bState)
{
    if (!poAutomation)
        return;
    if (!bState) {
        poAutomation->slAbortSequence();
        return;
    }
    // A script that came with a project or setup runs only after the
    // user's Yes; a refused or missing script leaves the action unchecked,
    // and so does a start while a setup is being loaded (the script's runs
    // would meet it half applied).
    if (poAutomation->sGetScriptPath().isEmpty() || bRefuseStartWhileLoading() || !poAutomation->bConfirmStart(this)) {
        if (poActSequenceStart && poActSequenceStart->isChecked()) {
            const QSignalBlocker oBlock(poActSequenceStart);
            poActSequenceStart->setChecked(false);
        }
        return;
    }
    // A start that did not come through the action (the remote command,
    // the key) checks it, so that unchecking it aborts the run.
    if (poActSequenceStart && !poActSequenceStart->isChecked()) {
        const QSignalBlocker oBlock(poActSequenceStart);
        poActSequenceStart->setChecked(true);
    }
    bSequenceRunning = true;
    if (poDlgAutomation)
        poDlgAutomation->show();
    for (QAction *poAction : {static_cast<QAction *>(poActStartSingle), static_cast<QAction *>(poActStartBarChartMode),
                              static_cast<QAction *>(poActLoop)}) {
        if (poAction)
            poAction->setEnabled(false);
    }
    poAutomation->slStartSequence();
}

void QVX_MainWindow::slSequenceFinished()
{
    for (QAction *poAction : {static_cast<QAction *>(poActStartSingle), static_cast<QAction *>(poActStartBarChartMode),
                              static_cast<QAction *>(poActLoop)}) {
        if (poAction)
            poAction->setEnabled(true);
    }
    // Its toggled connection stays: the abort it asks for finds the run
    // ended already.
    if (poActSequenceStart)
        poActSequenceStart->setChecked(false);
    bSequenceRunning = false;
    if (poDlgAutomation)
        poDlgAutomation->hide();
}

void QVX_MainWindow::slAutomationExecMessage(const QString &sMessage)
{
    if (poDlgAutomation)
        poDlgAutomation->slShowMessage(sMessage + QStringLiteral(" ..."));
}

void QVX_MainWindow::slAutomationMessage(int lMessageID, QVX_SequenceInstruction *poSeqInstr)
{
    QVX_HAPPENS_AFTER(poSeqInstr);
    switch (lMessageID) {
    case 4:
        vAutomationQuit();
        break;
    case 5:
        if (auto *poLoad = qobject_cast<SeqInstrLoadFile *>(poSeqInstr)) {
            if (poLoad->lGetSubType() == 0)
                vLoadSetupFile(poLoad->sGetFilePath(), true);
            else if (poLoad->lGetSubType() == 1)
                bOpenProject(poLoad->sGetFilePath());
            // Answered also when the load failed: the script goes on.
            Q_EMIT sigAutomationMessage(poSeqInstr, QVariantList());
        }
        break;
    case 6:
        if (qobject_cast<SeqInstrExportData *>(poSeqInstr)) {
            vAutomationExport(poSeqInstr);
            Q_EMIT sigAutomationMessage(poSeqInstr, QVariantList());
        }
        break;
    default:
        break;
    }
}

void QVX_MainWindow::vAutomationExport(QVX_SequenceInstruction *poSeqInstr)
{
    auto *poExport = qobject_cast<SeqInstrExportData *>(poSeqInstr);
    if (!poExport)
        return;
    // The enabled card channels whose data lies in a data file, in the
    // order of the channel list.
    std::vector<QVX_Channel *> vpoChannels;
    for (QVX_Channel *poChannel : poSettings->oGetChannels()) {
        QVX_DeviceChannel *poCard = poChannel ? poChannel->poToDeviceChannel() : nullptr;
        if (poCard && poCard->bIsEnabled() && poChannel->poGetFileChannel())
            vpoChannels.push_back(poChannel);
    }
    if (vpoChannels.empty()) {
        slAutomationExecMessage(tr("Export Data: no enabled channel holds data; nothing exported"));
        return;
    }
    using ExportFn = void (QVX_MainWindow::*)(const QString &, std::vector<QVX_Channel *> *, int64_t, int64_t, bool);
    ExportFn pfnExport = nullptr;
    switch (poExport->dwGetFormat()) {
    case 1: pfnExport = &QVX_MainWindow::startQuvex6Export; break;
    case 2: pfnExport = &QVX_MainWindow::startQuvex5Export; break;
    case 4: pfnExport = &QVX_MainWindow::startASCIIExport; break;
    case 8: pfnExport = &QVX_MainWindow::startMatlabExport; break;
    case 16: pfnExport = &QVX_MainWindow::startPureBinaryExport; break;
    case 17: pfnExport = &QVX_MainWindow::startWaveExport; break;
    case 18: pfnExport = &QVX_MainWindow::startVCDExport; break;
    default: break;
    }
    if (!pfnExport) {
        slAutomationExecMessage(tr("Export Data: unknown format %1; nothing exported").arg(poExport->dwGetFormat()));
        return;
    }
    const int64_t llLength = vpoChannels.front()->poGetFileChannel()->qwGetLen(true);
    const QString sTarget = poSettings->sMakeTimestampedFileName(poExport->sGetFilePath());
    if (poExport->dwGetFormat() == 4) {
        // A script's text file goes to someone who was not at the dialog:
        // it names its columns and their units, whatever the dialog's last
        // choice of the header block; the other choices stay.
        QVX_ExportJob *poJob = nullptr;
        const uint32_t dwResult = poControl->startASCIIExportJob(
            sTarget, &vpoChannels, 0, llLength, false, &poJob, poSettings->m_oExport.dwASCIIFormat | QVXE_ASCII_HEADER,
            poSettings->m_oExport.byASCIIPrecision);
        vRunExportJob(dwResult, poJob, tr("ASCII Export"), sTarget);
        return;
    }
    (this->*pfnExport)(sTarget, &vpoChannels, 0, llLength, false);
}

void QVX_MainWindow::vAutomationQuit()
{
    if (bClosing || bCloseApplication)
        return;
    // Not under a setup load (a user's, or the start-up's): the cards and
    // the project would be closed under the apply. It quits once the load
    // has returned.
    if (bLoadingSetup) {
        qInfo().noquote() << "Sequence quit deferred: the setup" << sLoadingSetupFile << "is being loaded";
        bQuitAfterLoad = true;
        return;
    }
    bClosing = true;
    if (poDlgAdvancedControl)
        poDlgAdvancedControl->slPrepareForClose();
    if (poSyncDispControl)
        poSyncDispControl->clearSync();
    const uint32_t dwResult = poControl->prepareClose();
    // The control closes the window itself (sigCloseApplication) once the
    // aborted run has ended; the close then ends the project as below.
    if (dwResult == kdwSequenceNotReadyToClose)
        return;
    if (dwResult != 0)
        qWarning().noquote() << "Sequence quit: closing despite" << poControl->errorText(dwResult, 0);
    slCloseApplication();
}
