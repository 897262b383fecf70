// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's display, bus, information and report-name commands: the
// selection to or out of the displays, a bus made of selected lines or a
// bus edited, the channel information of the selection, and the
// placeholder under which a row's setting appears in report templates.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <memory>

#include "settings/qvx_channel.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_channeltreecommands.h"
#include "dialogs/channels/qvx_dlgchannelinfo.h"
#include "dialogs/channellist/qvx_dlgcombinesignalstobus.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// The gathered channels for the displays: analog card, digital card, file
// channels, then buses, card channels as themselves.
std::vector<QVX_Channel *> vpoDisplayList(const QVX_DlgChannelList &roTree)
{
    std::vector<QVX_Channel *> vpoChannels(roTree.vpoSelAIChannels.begin(), roTree.vpoSelAIChannels.end());
    vpoChannels.insert(vpoChannels.end(), roTree.vpoSelDIChannels.begin(), roTree.vpoSelDIChannels.end());
    vpoChannels.insert(vpoChannels.end(), roTree.vpoSelFileChannels.begin(), roTree.vpoSelFileChannels.end());
    vpoChannels.insert(vpoChannels.end(), roTree.vpoSelBuses.begin(), roTree.vpoSelBuses.end());
    return vpoChannels;
}

// Setting names by column: card analog rows, card digital rows, file rows.
QString sAnalogSetting(int lColumn)
{
    switch (lColumn) {
    case 0: return QStringLiteral("Name");
    case 3: return QStringLiteral("Path");
    case 4: return QStringLiteral("Termination");
    case 5: return QStringLiteral("Type");
    case 6: return QStringLiteral("Coupling");
    case 7: return QStringLiteral("Filter");
    case 8: return QStringLiteral("InputRange");
    case 9: return QStringLiteral("Offset");
    default: return QString();
    }
}

QString sDigitalSetting(int lColumn)
{
    switch (lColumn) {
    case 0: return QStringLiteral("Name");
    case 4: return QStringLiteral("Termination");
    case 11: return QStringLiteral("Threshold");
    default: return QString();
    }
}

}  // namespace

void QVX_DlgChannelList::slAddChannelsToDisplays()
{
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    dwGatherSelBuses();
    std::vector<QVX_Channel *> vpoChannels = vpoDisplayList(*this);
    Q_EMIT sigAddChToDisplays(&vpoChannels);
}

void QVX_DlgChannelList::slRemoveChannelsFromDisplays()
{
    dwGatherSelAIChannels();
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    dwGatherSelBuses();
    std::vector<QVX_Channel *> vpoChannels = vpoDisplayList(*this);
    Q_EMIT sigRemoveChFromDisplays(&vpoChannels);
}

void QVX_DlgChannelList::slCombineSignalsToBus()
{
    dwGatherSelDIChannels();
    dwGatherSelFileChannels();
    std::vector<QVX_Channel *> vpoFileChannels(vpoSelFileChannels.begin(), vpoSelFileChannels.end());
    bool bAddToDisplays = false;
    bool bRemoveSignals = false;
    QVX_DigitalBus *poBus = nullptr;
    {
        QVX_DlgCombineSignalsToBus oDialog(&vpoSelDIChannels, &vpoFileChannels, &bAddToDisplays, &bRemoveSignals,
                                           &poBus, this);
        if (oDialog.exec() == QDialog::Accepted)
            Q_EMIT sigNotifySettingsChanged();
    }
    if (!poBus)
        return;
    if (!poSettings) {
        // Nothing could own the bus.
        delete poBus;
        return;
    }
    // The settings announce the bus: its row comes through the dock page.
    poSettings->vAddDigitalBus(poBus);
    if (bRemoveSignals) {
        std::vector<QVX_Channel *> vpoLines = vpoLinesOf(poBus);
        Q_EMIT sigRemoveChFromDisplays(&vpoLines);
    }
    if (bAddToDisplays) {
        std::vector<QVX_Channel *> vpoBusList{poBus};
        Q_EMIT sigAddChToDisplays(&vpoBusList);
    }
}

void QVX_DlgChannelList::slDigBusSettings()
{
    if (vpoSelBuses.empty() || !vpoSelBuses.front())
        return;
    vRunBusDialog(vpoSelBuses.front());
}

void QVX_DlgChannelList::vRunBusDialog(QVX_DigitalBus *poBus)
{
    QVX_DigitalBus *poEdited = poBus;
    bool bOrderChanged = false;
    {
        QVX_DlgCombineSignalsToBus oDialog(nullptr, nullptr, nullptr, nullptr, &poEdited, this);
        if (oDialog.exec() == QDialog::Accepted)
            Q_EMIT sigNotifySettingsChanged();
        bOrderChanged = oDialog.bBusOrderChanged;
    }
    vUpdateBusRow(poBus);
    Q_EMIT sigChNameChanged(poBus);
    Q_EMIT sigBusSettingsChanged(poBus);
    if (bOrderChanged) {
        std::vector<QVX_Channel *> vpoBusList{poBus};
        Q_EMIT sigRepaintDisplayWithChannel(&vpoBusList);
    }
}

void QVX_DlgChannelList::slShowChannelInfo()
{
    std::vector<QVX_FileChannel *> vpoChannels;
    for (QVX_DevAIChannel *poChannel : vpoSelAIChannels)
        if (QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr)
            vpoChannels.push_back(poFile);
    for (QVX_FileChannel *poChannel : vpoSelFileChannels)
        if (poChannel)
            vpoChannels.push_back(poChannel);
    for (QVX_DevDIChannel *poChannel : vpoSelDIChannels)
        if (QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr)
            vpoChannels.push_back(poFile);
    QVX_DlgChannelInfo oDialog(vpoChannels, this);
    oDialog.exec();
}

QString QVX_DlgChannelList::sReportName(const QVX_TreeChannelItem *poItem, int lColumn) const
{
    QVX_Channel *poChannel = poItem ? poItem->poChannel : nullptr;
    if (!poChannel || !poSettings)
        return QString();
    const uint32_t dwType = poChannel->dwGetType();
    if (dwType == QVX_Channel::kTypeDevAI || dwType == QVX_Channel::kTypeDevDI) {
        const bool bAnalog = dwType == QVX_Channel::kTypeDevAI;
        const int32_t lNumber = QVX_ChannelTreeCommands::lNumberAcrossCards(poSettings, poChannel->poToDeviceChannel());
        return (bAnalog ? QStringLiteral("AnalogCh#") : QStringLiteral("DigitalCh#")) + QString::number(lNumber) +
               QLatin1Char('.') + (bAnalog ? sAnalogSetting(lColumn) : sDigitalSetting(lColumn));
    }
    const QString sSetting = lColumn == 0 ? QStringLiteral("Name") : QString();
    const std::vector<QVX_Channel *> vpoList = poSettings->oGetChannels();
    if (dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeAvFileAI) {
        const int lXAxis = poChannel->poGetFileChannel()->lGetXAxisType();
        int32_t lNumber = 0;
        for (QVX_Channel *poOther : vpoList) {
            if (poOther == poChannel)
                break;
            QVX_FileAIChannel *poAnalog = poOther->poGetFileAIChannel();
            if (poAnalog && static_cast<QVX_FileChannel *>(poAnalog)->lGetXAxisType() == lXAxis)
                ++lNumber;
        }
        const QString sPrefix = lXAxis == QVX_FileChannel::kXAxisFrequency ? QStringLiteral("FFTCh#")
                                : lXAxis == QVX_FileChannel::kXAxisValue   ? QStringLiteral("HistogramCh#")
                                                                           : QStringLiteral("AnalogCh#");
        return sPrefix + QString::number(lNumber) + QLatin1Char('.') + sSetting;
    }
    if (dwType == QVX_Channel::kTypeFileDI) {
        int32_t lNumber = 0;
        for (QVX_Channel *poOther : vpoList) {
            if (poOther == poChannel)
                break;
            if (poOther->poGetFileDIChannel())
                ++lNumber;
        }
        return QStringLiteral("DigitalCh#") + QString::number(lNumber) + QLatin1Char('.') + sSetting;
    }
    return QString();
}

void QVX_DlgChannelList::slShowReportNameForSetting()
{
    const QString sName = sReportName(poCurrentItem, currentColumn());
    if (!sName.isEmpty())
        QVX_ChannelTreeCommands::vShowReportName(this, sName);
}
