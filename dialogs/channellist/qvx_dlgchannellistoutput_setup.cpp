// SPDX-License-Identifier: GPL-3.0-or-later
// The item actions of the output channel tree: the output setup dialogs on
// the selected outputs ("Settings ..." or a double click), a card's user
// name, its LED while a box is open, and the report template name of an
// output setting.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QMouseEvent>

#include <memory>

#include "dialogs/channellist/qvx_channeltreecommands.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "dialogs/channels/qvx_dlgsetupaochannel.h"
#include "dialogs/channels/qvx_dlgsetupdochannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"

namespace {

using Item = QVX_TreeChannelItem;

// Setting names by the column of the current cell.
QString sAnalogSetting(int lColumn)
{
    // sReportName uses this table for analog output rows; the returned word becomes the part after
    // the dot in the report name.
    switch (lColumn) {
    case QVX_DlgChannelListOutput::kColChannels: return QStringLiteral("Name");
    case QVX_DlgChannelListOutput::kColAmplitude: return QStringLiteral("Output");
    case QVX_DlgChannelListOutput::kColOffset: return QStringLiteral("Offset");
    case QVX_DlgChannelListOutput::kColFilter: return QStringLiteral("Filter");
    case QVX_DlgChannelListOutput::kColOutputType: return QStringLiteral("Type");
    case QVX_DlgChannelListOutput::kColStopLevel: return QStringLiteral("Stoplevel");
    case QVX_DlgChannelListOutput::kColOutputEnable: return QStringLiteral("OutputEnable");
    default: return QString();
    }
}

// Digital outputs share the Type and Stoplevel words with analog ones but have two level columns,
// Low and High, instead of amplitude, offset and filter.
QString sDigitalSetting(int lColumn)
{
    switch (lColumn) {
    case QVX_DlgChannelListOutput::kColOutputLow: return QStringLiteral("Low");
    case QVX_DlgChannelListOutput::kColOutputHigh: return QStringLiteral("High");
    case QVX_DlgChannelListOutput::kColOutputType: return QStringLiteral("Type");
    case QVX_DlgChannelListOutput::kColStopLevel: return QStringLiteral("Stoplevel");
    default: return QString();
    }
}

// Null is accepted, so the slots can pass poContextItem unchecked. A true result also guarantees
// that poDevice is set, which both callers rely on when they use it afterwards.
bool bIsCardRow(const Item *poItem)
{
    return poItem && poItem->poDevice && (poItem->lType == TREEITEM_AO_CARD || poItem->lType == TREEITEM_DO_CARD);
}

}  // namespace

void QVX_DlgChannelListOutput::slSetupAOChannel()
{
    // The vector as the menu build or the double click left it; the dialog
    // reads it while it is open.
    auto poDialog = std::make_unique<QVX_DlgSetupAOChannel>(bIsEditable(), poSettings, &vpoSelAOChannels, this);
    // Signal to signal: a change made in the dialog is passed on at once while it is still open,
    // and the connection ends when the dialog is destroyed.
    connect(poDialog.get(), &QVX_DlgSetupAOChannel::sigChNameChanged, this,
            &QVX_DlgChannelListOutput::sigChNameChanged);
    connect(poDialog.get(), &QVX_DlgSetupAOChannel::sigChEnableStatesChanged, this,
            &QVX_DlgChannelListOutput::sigChEnableStatesChanged);
    // Blocks until the dialog closes. Its result is not looked at, so the update and the signals
    // below follow however it was closed.
    poDialog->exec();
    // The dialog holds the address of vpoSelAOChannels, so it is destroyed before the tree is
    // updated and the signals go out.
    poDialog.reset();
    vUpdate();
    // Every output the dialog edited is set up again, not only the first.
    const std::vector<QVX_DevAOChannel *> vpoEdited = vpoSelAOChannels;
    // The loop runs over a copy because a receiver that leads back to dwCollectSelectedAOChannels
    // would clear the member vector and invalidate the iteration. Three edited outputs give three
    // signals.
    for (QVX_DevAOChannel *poChannel : vpoEdited)
        Q_EMIT sigDevAOChSettingsChanged(poChannel);
}

// Same order of steps as slSetupAOChannel, working on vpoSelDOChannels, which must have been
// collected before the call.
void QVX_DlgChannelListOutput::slSetupDOChannel()
{
    auto poDialog = std::make_unique<QVX_DlgSetupDOChannel>(bIsEditable(), poSettings, &vpoSelDOChannels, this);
    connect(poDialog.get(), &QVX_DlgSetupDOChannel::sigChNameChanged, this,
            &QVX_DlgChannelListOutput::sigChNameChanged);
    connect(poDialog.get(), &QVX_DlgSetupDOChannel::sigChEnableStatesChanged, this,
            &QVX_DlgChannelListOutput::sigChEnableStatesChanged);
    // Only the digital dialog has this relay; it concerns the inputs that correspond to the
    // outputs being set up.
    connect(poDialog.get(), &QVX_DlgSetupDOChannel::sigDisableCorrespondDICh, this,
            &QVX_DlgChannelListOutput::sigDisableCorrespondDICh);
    poDialog->exec();
    poDialog.reset();
    vUpdate();
    const std::vector<QVX_DevDOChannel *> vpoEdited = vpoSelDOChannels;
    for (QVX_DevDOChannel *poChannel : vpoEdited)
        Q_EMIT sigDevDOChSettingsChanged(poChannel);
}

// poItem must not be null. It only decides between the analog and the digital dialog; the outputs
// come from the selection. With three analog outputs selected, a call for one of them opens the
// dialog on all three. The collecting has to come first, since the setup slots read the vectors as
// they find them. Group rows open nothing.
void QVX_DlgChannelListOutput::vOpenSetup(const QVX_TreeChannelItem *poItem)
{
    switch (poItem->lType) {
    case TREEITEM_AO_CHANNEL:
    case TREEITEM_AO_CARD:
        dwCollectSelectedAOChannels();
        slSetupAOChannel();
        break;
    case TREEITEM_DO_CHANNEL:
    case TREEITEM_DO_CARD:
        dwCollectSelectedDOChannels();
        slSetupDOChannel();
        break;
    default:
        break;
    }
}

void QVX_DlgChannelListOutput::slChangeDeviceName()
{
    if (!bIsCardRow(poContextItem))
        return;
    // A false answer leaves the tree and the rest of the GUI untouched.
    if (!QVX_ChannelTreeCommands::bAskDeviceName(this, poContextItem->poDevice))
        return;
    vUpdate();
    Q_EMIT sigUpdateGuiElements(true);
}

void QVX_DlgChannelListOutput::slEnableCardIDIndicator()
{
    if (!bIsCardRow(poContextItem))
        return;
    // The card is taken into a local and captured by value, so the callback keeps naming the same
    // card even if poContextItem changes while the box is open.
    QVX_Device *poCard = poContextItem->poDevice;
    QVX_ChannelTreeCommands::vRunIdentifyBox(
        this, poCard, [this, poCard](bool bOn) { Q_EMIT sigEnableCardIDIndicator(poCard, bOn); });
}

QString QVX_DlgChannelListOutput::sReportName(const Item *poItem, int lColumn) const
{
    QVX_Channel *poChannel = poItem ? poItem->poChannel : nullptr;
    if (!poChannel)
        return QString();
    QString sPrefix;
    QString sSetting;
    // Both the row type and the channel's own conversion must agree; group and card rows, or a
    // channel of another kind, end in the empty string.
    if (poItem->lType == TREEITEM_AO_CHANNEL && poChannel->poToDevAOChannel()) {
        sPrefix = QStringLiteral("AnalogOutCh#");
        sSetting = sAnalogSetting(lColumn);
    } else if (poItem->lType == TREEITEM_DO_CHANNEL && poChannel->poToDevDOChannel()) {
        sPrefix = QStringLiteral("DigitalOutCh#");
        sSetting = sDigitalSetting(lColumn);
    } else {
        return QString();
    }
    // The number is looked up through the settings over all cards, not taken from the position in
    // the tree. Zero is a valid number; a negative one means there is none and gives an empty
    // name.
    const int32_t lNumber = QVX_ChannelTreeCommands::lNumberAcrossCards(poSettings, poChannel->poToDeviceChannel());
    if (lNumber < 0)
        return QString();
    // An analog output with number 2 and the amplitude column give "AnalogOutCh#2.Output"; a
    // digital one with number 0 and the high level column give "DigitalOutCh#0.High".
    return sPrefix + QString::number(lNumber) + QLatin1Char('.') + sSetting;
}

// The row comes from poContextItem, the setting from the tree's current column. An empty name
// shows no box.
void QVX_DlgChannelListOutput::slShowReportNameForSetting()
{
    const QString sName = sReportName(poContextItem, currentColumn());
    if (!sName.isEmpty())
        QVX_ChannelTreeCommands::vShowReportName(this, sName);
}
