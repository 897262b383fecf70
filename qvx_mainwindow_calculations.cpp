// SPDX-License-Identifier: GPL-3.0-or-later
// The user's request for a new calculation: the type chosen in "&New" or
// among the quick calculations, on the channels selected in the input
// channel list or, with none selected, on the channels a user would mean;
// and what a running plug-in asks of the program.
#include "qvx_mainwindow.h"

#include <QAction>
#include <QIcon>
#include <QPointer>

#include <unordered_set>

#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/calculation/qvx_dlgplugin.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

void QVX_MainWindow::slNewCalcTriggered()
{
    const auto *poAction = qobject_cast<const QAction *>(sender());
    if (!poAction || !poCalculationControl)
        return;
    // Looked up without inserting: a name the menu never offered starts
    // nothing (an inserted entry would start the type with id 0).
    const auto it = mapCalcShortNameToJobType.constFind(poAction->data().toString());
    if (it == mapCalcShortNameToJobType.constEnd())
        return;
    std::vector<QVX_Channel *> vpoChannels;
    if (poDlgChannels)
        vpoChannels = poDlgChannels->oGetSelectedChannels();
    if (vpoChannels.empty() && poJobControl && poJobControl->bJobTypeNeedsSources(it.value()))
        vpoChannels = vpoGetDefaultCalcSources();
    poCalculationControl->slDoCalculation(it.value(), vpoChannels);
}

std::vector<QVX_Channel *> QVX_MainWindow::vpoGetDefaultCalcSources() const
{
    std::vector<QVX_Channel *> vpoSources;
    if (!poSettings)
        return vpoSources;
    // A card channel and the file channel of its data are both in the list:
    // each source is taken once.
    std::unordered_set<const QVX_Channel *> setTaken;
    auto vTake = [&](QVX_Channel *poChannel) {
        if (setTaken.insert(poChannel).second)
            vpoSources.push_back(poChannel);
    };
    const QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    const bool bCopiesAcquired = poMode && (poMode->dwMode & (0x8 | 0x80)) != 0;
    const int32_t lCount = poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        if (!poChannel)
            continue;
        // Acquired data first: the file channel of a card channel.
        QVX_FileChannel *poData = poChannel->poGetFileChannel();
        if (poData && poData->poToDeviceChannel()) {
            vTake(poData);
            continue;
        }
        QVX_DeviceChannel *poCard = poChannel->poToDeviceChannel();
        if (!poCard || !poCard->bIsEnabled())
            continue;
        if (QVX_DevAIChannel *poInput = poCard->poToDevAIChannel()) {
            if (!poInput->bIsLinkedCopy() || bCopiesAcquired)
                vTake(poInput);
        } else if (poCard->poToDevDIChannel()) {
            vTake(poCard);
        }
    }
    if (!vpoSources.empty())
        return vpoSources;
    // No card channel at all: the channels read from data files.
    for (int32_t i = 0; i < lCount; ++i) {
        QVX_Channel *poChannel = poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_FileChannel *poData = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (poData && !poData->poToDeviceChannel())
            vTake(poData);
    }
    return vpoSources;
}

void QVX_MainWindow::slExecPlugInCommand(QVX_Job *poJob, unsigned int dwCommand, QStringList oStrListParameters)
{
    // The job comes through a queued call and may end while a box or the
    // query dialog is open: it is looked at only while it still exists.
    QPointer<QVX_JobPlugIn> poPlugInJob = qobject_cast<QVX_JobPlugIn *>(poJob);
    QString sTitle = QStringLiteral("Quvex6 Plug-In");
    QIcon oIcon;
    if (poPlugInJob) {
        // The plug-in's own name: the job's display name is the same for
        // every plug-in and would not tell the user who asks.
        sTitle = poPlugInJob->sGetPlugInName();
        oIcon = poPlugInJob->oGetIcon();
    }
    switch (dwCommand) {
    case QVX_PLUGIN_CMD_INFORMATION:
    case QVX_PLUGIN_CMD_WARNING:
    case QVX_PLUGIN_CMD_ERROR:
        if (oStrListParameters.isEmpty())
            return;
        if (oStrListParameters.size() >= 2)
            sTitle = oStrListParameters.at(1);
        slShowMessageBox(static_cast<int>(dwCommand) - 1, sTitle, oStrListParameters.at(0));
        return;
    case QVX_PLUGIN_CMD_INFO_ROWS: {
        if (oStrListParameters.isEmpty())
            return;
        // A first entry that is no decimal number names no plug-in: its rows
        // would land under another one.
        bool bNumber = false;
        const int lPlugInId = oStrListParameters.takeFirst().trimmed().toInt(&bNumber, 10);
        if (bNumber && poDlgInfo)
            poDlgInfo->slAddPlugInInfo(lPlugInId, oStrListParameters, oIcon);
        return;
    }
    case QVX_PLUGIN_CMD_STOP_HARDWARE:
        if (poControl)
            poControl->slStopHardware();
        if (poInterface)
            poInterface->stopHardware(false, true, true, true);
        return;
    case QVX_PLUGIN_CMD_QUERY_SINGLE:
    case QVX_PLUGIN_CMD_QUERY_MULTI:
    case QVX_PLUGIN_CMD_QUERY_YESNO: {
        const int lKind = dwCommand == QVX_PLUGIN_CMD_QUERY_SINGLE ? 1 : dwCommand == QVX_PLUGIN_CMD_QUERY_MULTI ? 2 : 0;
        PlugInQueryAnswer oAnswer = {};
        QVX_DlgPlugIn oDialog(lKind, oStrListParameters, &oAnswer, this);
        oDialog.setWindowTitle(sTitle);
        oDialog.exec();
        if (poPlugInJob)
            poPlugInJob->vStoreQueryAnswer(oAnswer);
        return;
    }
    default:
        return;
    }
}
