// SPDX-License-Identifier: GPL-3.0-or-later
// Refresh of the input channel tree: all rows and single rows from the
// settings, validity, calculation progress and aborts, the digital enable
// masks, the run-time menus (recent imports, plug-ins) and key release.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalMapper>
#include <QStyleOptionProgressBar>

#include "settings/qvx_avfileaichannel.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Each constant is one bit, so a value serves both for comparing with the current mode and, for
// the first two, as a mask against dwAvailModes in vUpdate.
constexpr uint32_t kModeStdAba = 0x8;
constexpr uint32_t kModeFifoAba = 0x80;
constexpr uint32_t kModeFifoSingleMonitor = 0x2000000;

// Compares the whole mode value, not single bits: 0x8 gives true, 0x88 gives false. The 0 that
// vUpdate uses when there is no setting mode gives false as well, so linked copies are then
// hidden.
bool bCompanionMode(uint32_t dwMode)
{
    return dwMode == kModeStdAba || dwMode == kModeFifoAba || dwMode == kModeFifoSingleMonitor;
}

// The user's own name for the card wins over the name the device reports. poDevice is used
// unchecked, so callers must skip rows without a device first.
void vSetCardName(QVX_TreeChannelItem *poCard)
{
    QVX_Device *poDevice = poCard->poDevice;
    if (!poDevice->m_sName.isEmpty())
        poCard->vSetDevCustomName(poDevice->m_sName);
    else
        poCard->vSetDevName(poDevice->sGetName());
}

// Linear search that returns the first row carrying the id, or null. It compares the id stored on
// the row, not the channel's, so a row is only found while its lChannelId is up to date.
QVX_TreeChannelItem *poRowById(const std::vector<QVX_TreeChannelItem *> &rvpoRows, int32_t lId)
{
    for (QVX_TreeChannelItem *poRow : rvpoRows)
        if (poRow->lChannelId == lId)
            return poRow;
    return nullptr;
}

}  // namespace

// The marker is the progress last drawn, kept in the user data of column 0. A row that never had a
// bar holds no marker and reads as 100, the same value vClearCalcProgress stores, so both mean
// that no bar is shown.
int QVX_DlgChannelList::lProgressMarker(const QTreeWidgetItem *poItem)
{
    const QVariant oMarker = poItem->data(0, Qt::UserRole);
    return oMarker.isValid() ? oMarker.toInt() : 100;
}

// Three averages done out of sixteen read "3 / 16"; a null channel gives an empty text.
QString QVX_DlgChannelList::sGetAverageText(const QVX_AvFileAIChannel *poChannel)
{
    if (!poChannel)
        return QString();
    return QString::number(poChannel->dwGetAveragesDone()) + QStringLiteral(" / ") +
           QString::number(poChannel->dwGetNumAverages());
}

// Carries the current settings into the rows that exist; it neither creates nor deletes a row, and
// bus rows are left to vUpdateBusRow. Rows without a device or channel are skipped. Other methods
// here change channel states first and then call this to make them visible.
void QVX_DlgChannelList::vUpdate()
{
    const QVX_SettingMode *poMode = poSettings ? poSettings->poGetSettingMode() : nullptr;
    const uint32_t dwMode = poMode ? poMode->dwMode : 0;
    const QString sFormatTip = tr("Shows the currently set file format.");

    if (poItemAIGroup)
        poItemAIGroup->vShowStorageFormat();
    for (QVX_TreeChannelItem *poCard : vpoAICardItems) {
        if (!poCard->poDevice)
            continue;
        vSetCardName(poCard);
        // A card counts as enabled as soon as one of its channels is. Null entries in the channel
        // list are skipped, and a card without channels shows as disabled.
        bool bAny = false;
        for (QVX_DevAIChannel *poChannel : poCard->poDevice->m_voAIChannels)
            bAny = bAny || (poChannel && poChannel->bIsEnabled());
        poCard->vSetDevEnabled(bAny);
        poCard->setToolTip(1, sFormatTip);
    }

    // Companion rows that show up again with their channel enabled.
    std::vector<QVX_Channel *> vpoShown;
    for (QVX_TreeChannelItem *poRow : vpoAIChannelItems) {
        QVX_Channel *poChannel = poRow->poChannel;
        if (!poChannel)
            continue;
        poRow->vSetName(poChannel->sGetName());
        poRow->vSetColor(poChannel->oGetColor());
        // The conversions below are tried one after the other, not as alternatives: a channel that
        // answers to several gets the columns of each, and the last block that sets the validity
        // decides it.
        if (QVX_DevAIChannel *poAI = poChannel->poToDevAIChannel()) {
            if (poAI->bIsLinkedCopy()) {
                // The skipped row keeps its old setting texts while hidden. That does no harm,
                // because the texts are written again in the same pass that shows the row.
                if (!bCompanionMode(dwMode)) {
                    poRow->setHidden(true);
                    continue;
                }
                // Must be asked before setHidden(false): the hidden flag is the only record that
                // the row is just coming back. On the next refresh the row is already visible, so
                // its channel is not announced a second time.
                if (poRow->isHidden() && poAI->bIsEnabled())
                    vpoShown.push_back(poAI);
                poRow->setHidden(false);
            }
            poRow->vSetChEnabled(poAI->bIsEnabled());
            vShowAISettingTexts(poRow, poAI);
        }
        if (QVX_AvFileAIChannel *poAveraged = poChannel->poGetAvFileAIChannel()) {
            poRow->setText(2, sGetAverageText(poAveraged));
            poRow->vSetValid(poAveraged->bIsDataValid());
        }
        if (QVX_FileAIChannel *poFile = poChannel->poGetFileAIChannel()) {
            // The id is copied on each refresh so that the row follows a file channel whose id has
            // changed.
            poRow->lChannelId = poFile->lGetChID();
            poRow->vSetValid(poFile->bIsDataValid());
        }
    }
    // A non-null poMode implies non-null poSettings, which is why the next condition may use
    // poSettings unchecked once bAbaOffered holds. Keep that test first in the chain.
    const bool bAbaOffered = poMode && (poMode->dwAvailModes & (kModeStdAba | kModeFifoAba));
    // The receivers get a pointer to a local vector that is gone when this method returns, so they
    // must take what they need during the call.
    if (bAbaOffered && !vpoShown.empty() && bCompanionMode(dwMode) && poSettings->m_bAddEnabledChToDisp)
        Q_EMIT sigAddChToDisplays(&vpoShown);

    if (poItemDIGroup)
        poItemDIGroup->vShowStorageFormat();
    for (QVX_TreeChannelItem *poCard : vpoDICardItems) {
        if (!poCard->poDevice)
            continue;
        vSetCardName(poCard);
        bool bAny = false;
        for (QVX_DevDIChannel *poChannel : poCard->poDevice->m_voDIChannels)
            bAny = bAny || (poChannel && poChannel->bIsEnabled());
        poCard->vSetDevEnabled(bAny);
        poCard->setToolTip(1, sFormatTip);
    }
    for (QVX_TreeChannelItem *poRow : vpoDIChannelItems) {
        QVX_Channel *poChannel = poRow->poChannel;
        if (!poChannel)
            continue;
        poRow->vSetName(poChannel->sGetName());
        poRow->vSetColor(poChannel->oGetColor());
        // Both the conversion and the type must fit. Rows of other types in this vector, such as
        // digital file channels, keep their columns 4 and 11 untouched.
        if (QVX_DevDIChannel *poDI = poChannel->poToDevDIChannel();
            poDI && poChannel->dwGetType() == QVX_Channel::kTypeDevDI) {
            poRow->vSetChEnabled(poDI->bIsEnabled());
            poRow->setText(4, poDI->sGetTermText());
            poRow->setText(11, poDI->sGetThresholdText());
        }
        if (QVX_FileDIChannel *poFile = poChannel->poGetFileDIChannel()) {
            poRow->lChannelId = poFile->lGetChID();
            poRow->vSetValid(poFile->bIsDataValid());
        }
    }
    viewport()->update();
}

// Updates the channel's row and then follows the chain of linked copies, so a change on the
// original also reaches its companion rows. Visibility is not touched; that depends on the mode
// and is settled in vUpdate. A null channel does nothing.
void QVX_DlgChannelList::vUpdateAIChannelRow(QVX_DevAIChannel *poChannel)
{
    for (QVX_DevAIChannel *po = poChannel; po; po = po->poGetLinkedCopy()) {
        // A copy without a row ends the walk, so copies behind it are not refreshed either.
        QVX_TreeChannelItem *poRow = poRowById(vpoAIChannelItems, po->lGetChID());
        if (!poRow)
            break;
        poRow->vSetChEnabled(po->bIsEnabled());
        poRow->vSetName(po->sGetName());
        poRow->vSetColor(po->oGetColor());
        vShowAISettingTexts(poRow, po);
        poRow->setToolTip(0, po->sGetToolTip());
        // A chain that loops back on itself ends here.
        if (po->poGetLinkedCopy() == poChannel)
            break;
    }
}

// Counterpart of the analog row update, without a chain to follow. A null channel or one without a
// row is ignored.
void QVX_DlgChannelList::vUpdateDIChannelRow(QVX_DevDIChannel *poChannel)
{
    QVX_TreeChannelItem *poRow = poChannel ? poRowById(vpoDIChannelItems, poChannel->lGetChID()) : nullptr;
    if (!poRow)
        return;
    poRow->vSetChEnabled(poChannel->bIsEnabled());
    poRow->vSetName(poChannel->sGetName());
    poRow->vSetColor(poChannel->oGetColor());
    poRow->setText(4, poChannel->sGetTermText());
    poRow->setText(11, poChannel->sGetThresholdText());
    poRow->setToolTip(0, poChannel->sGetToolTip());
}

// Passing false asks sBusToolTip for the short form, without the number format line.
void QVX_DlgChannelList::vUpdateBusRow(QVX_DigitalBus *poBus)
{
    QVX_TreeChannelItem *poRow = poBus ? poRowById(vpoBusItems, poBus->lGetChID()) : nullptr;
    if (!poRow)
        return;
    poRow->vSetName(poBus->sGetName());
    poRow->vSetColor(poBus->oGetColor());
    poRow->setToolTip(0, sBusToolTip(poBus, false));
}

// Finds the row by channel pointer rather than by id or name, so it still works right after a
// rename. Analog rows are searched before digital ones, and only the first match is updated.
void QVX_DlgChannelList::vUpdateFileChannelRow(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    QVX_TreeChannelItem *poFound = nullptr;
    for (const std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAIChannelItems, &vpoDIChannelItems}) {
        for (QVX_TreeChannelItem *poRow : *pvo) {
            if (poRow->poChannel == poChannel) {
                poFound = poRow;
                break;
            }
        }
        // The break above leaves only the inner loop; this one keeps the digital rows from being
        // searched after an analog match.
        if (poFound)
            break;
    }
    if (!poFound)
        return;
    poFound->vSetName(poChannel->sGetName());
    poFound->vSetColor(poChannel->oGetColor());
    poFound->setToolTip(0, poChannel->sGetComment());
}

// Matches the text shown in column 0 exactly, case included. Analog rows come first, then digital,
// then buses, and the first hit wins, so of two rows with the same name only the earlier one is
// reached. Null means no such row.
QVX_TreeChannelItem *QVX_DlgChannelList::poFindShownName(const QString &sName, bool bWithBuses) const
{
    for (const std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAIChannelItems, &vpoDIChannelItems, &vpoBusItems}) {
        if (pvo == &vpoBusItems && !bWithBuses)
            break;
        for (QVX_TreeChannelItem *poRow : *pvo)
            if (poRow->text(0) == sName)
                return poRow;
    }
    return nullptr;
}

// The row is looked up by the channel's current name, so it must already show that name; after a
// rename the row has to be refreshed before this call.
void QVX_DlgChannelList::vSetChannelValid(QVX_Channel *poChannel, bool bState)
{
    if (!poChannel)
        return;
    if (QVX_TreeChannelItem *poRow = poFindShownName(poChannel->sGetName(), false))
        poRow->vSetValid(bState);
}

// An empty brush takes the bar away, and the marker 100 makes the next progress below 100 draw
// again whatever its value.
void QVX_DlgChannelList::vClearCalcProgress(QVX_TreeChannelItem *poItem)
{
    poItem->setBackground(0, QBrush());
    poItem->setData(0, Qt::UserRole, 100);
}

// Paints the bar into a pixmap of the size of the name cell and sets it as the background of
// column 0. The marker is not changed here; the caller stores it after drawing.
void QVX_DlgChannelList::vDrawCalcProgress(QVX_TreeChannelItem *poItem, uint32_t dwProgress)
{
    QRect oCell = visualItemRect(poItem);
    oCell.setWidth(columnWidth(0));
    // A collapsed or hidden row has an empty rectangle. A pixmap without width or height would be
    // null and could not be painted on, so both sides are raised to at least 1; sizeHintForRow can
    // itself return -1, hence the qMax.
    if (oCell.height() <= 0)
        oCell.setHeight(qMax(1, sizeHintForRow(0)));
    if (oCell.width() <= 0)
        oCell.setWidth(1);
    QPixmap oBar(oCell.size());
    oBar.fill(palette().color(QPalette::Current, QPalette::Base));
    // One option set for every row: only the rectangle and the value change.
    static QStyleOptionProgressBar s_oOption;
    // initFrom also sets the rectangle, to that of the whole widget, so it has to run before rect
    // is set to the cell.
    s_oOption.initFrom(this);
    s_oOption.minimum = 0;
    s_oOption.maximum = 100;
    s_oOption.textVisible = false;
    s_oOption.orientation = Qt::Horizontal;
    s_oOption.progress = static_cast<int>(dwProgress);
    s_oOption.rect = QRect(QPoint(0, 0), oCell.size());
    QPainter oPainter(&oBar);
    style()->drawControl(QStyle::CE_ProgressBarContents, &s_oOption, &oPainter, this);
    // Painting must be finished before the pixmap is handed to the brush below.
    oPainter.end();
    // The row's own text and icon stay on top of the bar.
    poItem->setBackground(0, QBrush(oBar));
}

// Entry point for progress by channel name, buses included. Values from 100 up end the
// calculation: the row becomes valid and loses its bar. Lower values only draw the bar and leave
// the validity as it is.
void QVX_DlgChannelList::vSetChCalcProgress(const QString &sName, uint32_t dwProgress)
{
    QVX_TreeChannelItem *poRow = poFindShownName(sName, true);
    if (!poRow)
        return;
    if (dwProgress > 99) {
        poRow->setText(0, sName);
        poRow->vSetValid(true);
        vClearCalcProgress(poRow);
        return;
    }
    // Repeated values cost no repaint: 42, 42, 43 draws twice. A row without a bar reads as 100,
    // which cannot occur here, so even a first value of 0 gets drawn.
    if (lProgressMarker(poRow) == static_cast<int>(dwProgress))
        return;
    vDrawCalcProgress(poRow, dwProgress);
    poRow->setData(0, Qt::UserRole, static_cast<int>(dwProgress));
}

// Rows are matched through the job that produced their channel, not by name. One job may have
// several result channels, so the search does not stop at the first hit. Each row found becomes
// invalid and loses its bar.
void QVX_DlgChannelList::vSetChCalcJobAborted(int32_t lJobId)
{
    for (const std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAIChannelItems, &vpoDIChannelItems}) {
        for (QVX_TreeChannelItem *poRow : *pvo) {
            QVX_FileChannel *poFile = poRow->poChannel ? poRow->poChannel->poGetFileChannel() : nullptr;
            QVX_CalcJob *poJob = poFile ? poFile->poGetProducingJob() : nullptr;
            if (!poJob || poJob->lGetJobId() != lJobId)
                continue;
            poRow->setText(0, poFile->sGetName());
            poRow->vSetValid(false);
            vClearCalcProgress(poRow);
        }
    }
}

// Takes the enable masks of all cards as the source and writes them to the channels and their
// rows.
void QVX_DlgChannelList::vUpdateDIChEnableStates()
{
    // The row vector also holds bus lines and digital file channels in any
    // order: for each card only the rows of its own card lines count, and a
    // line's mask bit is its index on the card.
    if (!poSettings)
        return;
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        QVX_Device *poDevice = poSettings->poGetDevice(d);
        QVX_SettingChMask *poMask = poSettings->poGetChMaskSetting(d);
        if (!poDevice || !poMask)
            continue;
        for (QVX_TreeChannelItem *poRow : vpoDIChannelItems) {
            QVX_Channel *poChannel = poRow->poChannel;
            if (!poChannel || poChannel->dwGetType() != QVX_Channel::kTypeDevDI)
                continue;
            QVX_DevDIChannel *poLine = poChannel->poToDevDIChannel();
            if (!poLine || poLine->poGetDevice() != poDevice || poLine->lGetChannelIndex() < 0)
                continue;
            const uint32_t j = static_cast<uint32_t>(poLine->lGetChannelIndex());
            const bool bEnabled = (poMask->dwGetDIMask(j / 32) >> (j % 32)) & 1U;
            poRow->vSetChEnabled(bEnabled);
            // The channel must be set along with the row, because vUpdate below reads the state
            // back from the channel and would otherwise undo the row's new state.
            poLine->vSetEnabled(bEnabled);
        }
    }
    vUpdate();
}

// For each output channel, switches off all digital inputs of the same card, not just the line
// with the same index. Cards without a digital input row in the tree are left alone. Null entries
// and a null list are accepted.
void QVX_DlgChannelList::vDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels)
{
    if (!pvpoChannels)
        return;
    for (QVX_DevDOChannel *poOut : *pvpoChannels) {
        QVX_Device *poDevice = poOut ? poOut->poGetDevice() : nullptr;
        if (!poDevice)
            continue;
        // One row of the card is enough to prove that its inputs are shown, so the search stops
        // there.
        bool bShown = false;
        for (QVX_TreeChannelItem *poRow : vpoDIChannelItems) {
            QVX_Channel *poChannel = poRow->poChannel;
            if (poChannel && poChannel->dwGetType() == QVX_Channel::kTypeDevDI &&
                poChannel->poToDevDIChannel()->poGetDevice() == poDevice) {
                bShown = true;
                break;
            }
        }
        if (!bShown)
            continue;
        for (QVX_DevDIChannel *poLine : poDevice->m_voDIChannels)
            if (poLine)
                poLine->vSetEnabled(false);
    }
    vUpdate();
}

// Rebuilds the menu from scratch. Old actions leave the mapper and the menu before they are
// deleted; actions() returns a copy of the list, so removing inside the loop is allowed.
void QVX_DlgChannelList::vUpdateRecentImportsMenu()
{
    for (QAction *poAction : poMenuRecentImports->actions()) {
        poRecentImportMapper->removeMappings(poAction);
        poMenuRecentImports->removeAction(poAction);
        delete poAction;
    }
    const QList<RecentImportEntry> loEntries =
        poSettings ? poSettings->oGetRecentImports() : QList<RecentImportEntry>();
    poMenuRecentImports->setEnabled(!loEntries.isEmpty());
    // The label counts from 1 but the mapper gets the list index: the entry "1: ..." maps to 0.
    // The receiver must therefore see the imports in the same order as this list.
    for (int i = 0; i < loEntries.size(); ++i) {
        const RecentImportEntry &ro = loEntries.at(i);
        QAction *poAction = new QAction(QString::number(i + 1) + QStringLiteral(": ") + ro.sPath, poMenuRecentImports);
        poAction->setToolTip(ro.sPath);
        const char *pszIcon = nullptr;
        switch (ro.dwFormat) {
        case 1: pszIcon = ":/resources/images/importqvx.png"; break;
        case 2: pszIcon = ":/resources/images/importqzb.png"; break;
        case 4: pszIcon = ":/resources/images/importascii.png"; break;
        case 16: pszIcon = ":/resources/images/importbin.png"; break;
        case 17: pszIcon = ":/resources/images/importwav.png"; break;
        default: break;
        }
        if (pszIcon)
            poAction->setIcon(QIcon(QString::fromLatin1(pszIcon)));
        poMenuRecentImports->addAction(poAction);
        connect(poAction, &QAction::triggered, poRecentImportMapper, qOverload<>(&QSignalMapper::map));
        poRecentImportMapper->setMapping(poAction, i);
    }
}

// The old menus are deleted even if there is no plug-in manager, so none of its entries linger.
// Deleting a menu leaves the actions in it alive, as addActions does not pass on ownership; they
// stay in the manager's groups for the new menus.
void QVX_DlgChannelList::vUpdatePlugInMenus()
{
    if (!poMenuCalculation)
        return;
    for (QMenu *poMenu : vpoPlugInMenus)
        delete poMenu;
    vpoPlugInMenus.clear();
    if (!poPlugInManager)
        return;
    poPlugInManager->vScanPlugIns(false);
    for (auto it = poPlugInManager->mapGroupActions.cbegin(); it != poPlugInManager->mapGroupActions.cend(); ++it) {
        QMenu *poMenu = poMenuCalculation->addMenu(it.key());
        poMenu->addActions(it.value());
        vpoPlugInMenus.push_back(poMenu);
    }
}

// The one place that ties columns 3 to 10 to the analog settings, shared by adding a row and both
// kinds of refresh so that they cannot drift apart. Columns 2 and 11 are filled elsewhere, for
// averages and digital thresholds. Neither argument may be null.
void QVX_DlgChannelList::vShowAISettingTexts(QVX_TreeChannelItem *poRow, const QVX_DevAIChannel *poChannel)
{
    poRow->setText(3, poChannel->sGetPathText());
    poRow->setText(4, poChannel->sGetTermText());
    poRow->setText(5, poChannel->sGetInputTypeText());
    poRow->setText(6, poChannel->sGetCouplingText());
    poRow->setText(7, poChannel->sGetFilterText());
    poRow->setText(8, poChannel->sGetRangeText());
    poRow->setText(9, poChannel->sGetOffsetText());
    poRow->setText(10, poChannel->sGetDigitalBitsText());
}
