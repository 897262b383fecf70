// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of the input channel tree: placing channels, digital buses and the
// nodes they need, removing rows, and deleting digital buses.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>

#include "settings/qvx_avfileaichannel.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Acquisition modes in which a channel's linked copy records data of its own.
bool bLinkedCopyMode(uint32_t dwMode)
{
    // These must stay the same three values as in bCompanionMode of the refresh; otherwise a
    // linked row would be shown when added and hidden by the next vUpdate, or the other way round.
    return dwMode == 0x8 || dwMode == 0x80 || dwMode == 0x2000000;
}

// Takes out each occurrence of the pointer but deletes nothing. A null pointer matches only null
// entries, so vForgetRow can pass the result of a failed conversion without checking it.
template <typename T>
void vErase(std::vector<T *> &rvo, const T *po)
{
    rvo.erase(std::remove(rvo.begin(), rvo.end(), po), rvo.end());
}

// The unit and decimals follow the size: 500 gives "± 500 mV", 2500 gives "± 2.50 V" and 10000
// gives "± 10.0 V".
QString sRangeActionText(int32_t lMillivolts)
{
    QString sValue;
    if (lMillivolts < 1000)
        sValue = QString::number(lMillivolts) + QStringLiteral(" mV");
    else if (lMillivolts > 9999)
        sValue = QString::number(lMillivolts / 1000) + QStringLiteral(".0 V");
    else
        sValue = QString::number(lMillivolts / 1000.0, 'f', 2) + QStringLiteral(" V");
    return QChar(0x00B1) + QStringLiteral(" ") + sValue;
}

// Null for a bus that no job calculated, such as one put together by the user; the bus itself must
// not be null.
QVX_CalcJob *poBusJob(const QVX_DigitalBus *poBus)
{
    return poBus->m_poProducingJob;
}

}  // namespace

// The key is the name the device reports, not the user's own name for the card, so renaming a card
// does not lose its row. Null if the card has no row yet.
QVX_TreeChannelItem *QVX_DlgChannelList::poFindCardItem(bool bAnalog, const QString &sDevName) const
{
    return (bAnalog ? m_oAICardsByName : m_oDICardsByName).value(sDevName, nullptr);
}

// A channel can have several rows, so the hash is read as a list. Null if the channel has none.
QVX_TreeChannelItem *QVX_DlgChannelList::poFindRow(const QVX_Channel *poChannel) const
{
    // The map holds the newest row first; the first row made is the one the
    // lookups of the commands mean.
    const QList<QVX_TreeChannelItem *> lpoRows = m_oRowsByChannel.values(poChannel);
    return lpoRows.isEmpty() ? nullptr : lpoRows.last();
}

// Every channel and bus row is made here, which keeps the row vector, the hash by channel and the
// row's own fields in step. vForgetRow undoes these entries, so roRows has to be one of the
// vectors it clears. poChannel must not be null.
QVX_TreeChannelItem *QVX_DlgChannelList::poNewChannelRow(QTreeWidgetItem *poParent, int32_t lKind,
                                                         QVX_Channel *poChannel,
                                                         std::vector<QVX_TreeChannelItem *> &roRows)
{
    QVX_TreeChannelItem *poItem = new QVX_TreeChannelItem(poParent, lKind, 1);
    // A row without a parent is not part of the tree, and clear() would not delete it. This list
    // keeps hold of it for vClear.
    if (!poParent)
        m_vpoUnplacedRows.push_back(poItem);
    roRows.push_back(poItem);
    poItem->lChannelId = poChannel->lGetChID();
    poItem->vSetName(poChannel->sGetName());
    poItem->vSetColor(poChannel->oGetColor());
    poItem->poChannel = poChannel;
    // A file channel's row shows at once whether its data are there; the
    // refresh and the validity notices keep it so afterwards.
    if (QVX_FileChannel *poFile = poChannel->poGetFileChannel(); poFile && poFile == poChannel)
        poItem->vSetValid(poFile->bIsDataValid());
    m_oRowsByChannel.insert(poChannel, poItem);
    return poItem;
}

// rpoGroup refers to the member pointer, so creating the group fills that member. An existing
// group is not made again but shown and expanded, which also brings back a group that
// vHideEmptyRows had hidden.
QVX_TreeChannelItem *QVX_DlgChannelList::poEnsureGroup(QVX_TreeChannelItem *&rpoGroup, int32_t lKind,
                                                       const QString &sText, bool bAfterAnalog)
{
    if (!rpoGroup) {
        QTreeWidgetItem *poPreceding = nullptr;
        // The analog group is recognised by its translated text, so this must stay the same text
        // that vAddDevAIChannel gives the group.
        if (bAfterAnalog) {
            for (int i = 0; i < topLevelItemCount(); ++i) {
                if (topLevelItem(i)->text(0) == tr("Analog Input")) {
                    poPreceding = topLevelItem(i);
                    break;
                }
            }
        }
        rpoGroup = new QVX_TreeChannelItem(this, poPreceding, lKind, 1);
        rpoGroup->setText(0, sText);
    }
    rpoGroup->setHidden(false);
    rpoGroup->setExpanded(true);
    return rpoGroup;
}

// Works like poEnsureGroup, one level lower. The calculation group is ensured first, both because
// it is the parent of a new node and because a node under a hidden group would stay invisible.
QVX_TreeChannelItem *QVX_DlgChannelList::poEnsureNode(QVX_TreeChannelItem *&rpoNode, int32_t lKind,
                                                      const QString &sText)
{
    poEnsureGroup(poItemCalcGroup, TREEITEM_CALC_GROUP, tr("Calculation"), false);
    if (!rpoNode) {
        rpoNode = new QVX_TreeChannelItem(poItemCalcGroup, lKind, 1);
        rpoNode->setText(0, sText);
    }
    rpoNode->setHidden(false);
    rpoNode->setExpanded(true);
    return rpoNode;
}

// Finds or makes the row of a card, with separate rows for its analog and digital side. The group
// must already exist, so callers run poEnsureGroup before this. An existing card is returned
// unchanged.
QVX_TreeChannelItem *QVX_DlgChannelList::poEnsureCard(bool bAnalog, QVX_Device *poDevice)
{
    const QString sDevName = poDevice->sGetName();
    QVX_TreeChannelItem *poCard = poFindCardItem(bAnalog, sDevName);
    if (poCard)
        return poCard;
    QVX_TreeChannelItem *poGroup = bAnalog ? poItemAIGroup : poItemDIGroup;
    poCard = new QVX_TreeChannelItem(poGroup, bAnalog ? TREEITEM_AI_CARD : TREEITEM_DI_CARD, 1);
    (bAnalog ? vpoAICardItems : vpoDICardItems).push_back(poCard);
    (bAnalog ? m_oAICardsByName : m_oDICardsByName).insert(sDevName, poCard);
    poCard->vSetDevName(sDevName);
    poCard->poDevice = poDevice;
    poCard->vUpdateIcon();
    // Set after the device name, so that the user's own name is the one applied last. vUpdate
    // repeats this choice on each refresh.
    if (!poDevice->m_sName.isEmpty())
        poCard->vSetDevCustomName(poDevice->m_sName);
    poCard->setExpanded(true);
    return poCard;
}

// Channels whose files have the same path share one node. Without a file the result is null, and
// the caller's row is then made without a parent and kept among the unplaced rows.
QVX_TreeChannelItem *QVX_DlgChannelList::poEnsureFileNode(QVX_FileChannel *poChannel)
{
    const QVX_File *poFile = poChannel->poGetFile();
    if (!poFile)
        return nullptr;
    // Runs even if the node exists, since the group may have been hidden in the meantime.
    poEnsureGroup(poItemImportGroup, TREEITEM_IMPORT_GROUP, tr("Import"), false);
    const QString sPath = poFile->sGetPath();
    QVX_TreeChannelItem *poNode = oFileNodes.value(sPath, nullptr);
    if (poNode)
        return poNode;
    const bool bSplit = (poFile->dwGetFileFlags() & QVXE_FILEFLAG_SPLIT) != 0;
    poNode = new QVX_TreeChannelItem(poItemImportGroup, bSplit ? TREEITEM_SPLITFILE_NODE : TREEITEM_FILE_NODE, 1);
    oFileNodes.insert(sPath, poNode);
    poNode->vSetFilePath(sPath);
    poNode->setText(0, poFile->sGetFileName());
    poNode->setToolTip(0, bSplit ? tr("Splitfile: ") + sPath : sPath);
    // The hint goes to column 1 so that the path stays as the tool tip of column 0.
    if (poFile->dwGetFileFlags() & QVXE_FILEFLAG_READONLY)
        poNode->setToolTip(1, tr("File is read-only. Some features will not be available for channels from this file."));
    poNode->setExpanded(true);
    return poNode;
}

bool QVX_DlgChannelList::bIsImported(const QVX_FileChannel *poChannel)
{
    // Files the user opens (the command line, a drop) are read into the
    // channels without their own mark; their record carries it.
    const QVX_File *poFile = poChannel->poGetFile();
    return poChannel->bIsImported() || (poFile && poFile->bIsImported());
}

// Marks an imported channel that an open project uses without containing it. Without settings or
// an open project there is no mark.
bool QVX_DlgChannelList::bReferenceMark(const QVX_FileChannel *poChannel) const
{
    return poSettings && poSettings->bProjectOpen() && !poChannel->bIsPartOfProject();
}

// The request is good for one announcement. It is cleared before the signal, so a channel whose
// row is made again later, for instance after its bus was deleted, is not sent to the displays a
// second time.
void QVX_DlgChannelList::vAnnounceForDisplays(QVX_FileChannel *poChannel)
{
    if (!poChannel->bGetAddToDisplaysRequest())
        return;
    poChannel->vSetAddToDisplaysRequest(false);
    std::vector<QVX_Channel *> vpoChannels{poChannel};
    Q_EMIT sigAddChToDisplays(&vpoChannels);
}

// Sends the channel to the method for its type. Buses are not handled here but in vAddDigitalBus;
// an unknown type returns before the sort. Sorting follows each addition because the new row is
// simply appended to its parent.
void QVX_DlgChannelList::vAddChannel(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    switch (poChannel->dwGetType()) {
    case QVX_Channel::kTypeDevAI: vAddDevAIChannel(poChannel->poToDevAIChannel()); break;
    case QVX_Channel::kTypeDevDI: vAddDevDIChannel(poChannel->poToDevDIChannel()); break;
    case QVX_Channel::kTypeFileAI: vAddFileAIChannel(poChannel->poGetFileChannel()); break;
    case QVX_Channel::kTypeFileDI: vAddFileDIChannel(poChannel->poGetFileChannel()); break;
    case QVX_Channel::kTypeAvFileAI: vAddAvFileAIChannel(poChannel->poGetFileChannel()); break;
    default: return;
    }
    vSortCalcAndImportRows();
    viewport()->update();
}

// Adds the card channel and, beneath it, its linked copy. A copy passed in directly is refused,
// because its row is made here together with the original's and would otherwise appear twice.
void QVX_DlgChannelList::vAddDevAIChannel(QVX_DevAIChannel *poChannel)
{
    if (!poChannel || poChannel->bIsLinkedCopy() || !poChannel->poGetDevice())
        return;
    poEnsureGroup(poItemAIGroup, TREEITEM_AI_GROUP, tr("Analog Input"), false);
    poItemAIGroup->vShowStorageFormat();
    QVX_TreeChannelItem *poCard = poEnsureCard(true, poChannel->poGetDevice());
    QVX_TreeChannelItem *poRow = poNewChannelRow(poCard, TREEITEM_AI_CHANNEL, poChannel, vpoAIChannelItems);
    poRow->vSetChEnabled(poChannel->bIsEnabled());
    vShowAISettingTexts(poRow, poChannel);
    poRow->setToolTip(0, poChannel->sGetToolTip());

    // What a channel offers can depend on the selected input path, so the features are asked for
    // that path. The conditional calls below only switch columns on: a channel without a feature
    // does not hide the column another channel needs.
    const uint32_t dwPath = poChannel->dwGetPath();
    if (poChannel->dwGetPathCount() > 1)
        slShowInputPath(true);
    if (poChannel->bIsDiffAvailable(dwPath))
        slShowInputType(true);
    if (poChannel->bIsTermAvailable(dwPath))
        slShowInputTerm(true);
    if (poChannel->bIsACAvailable(dwPath))
        slShowInputCoupling(true);
    if (poChannel->bIsFilterAvailable(dwPath))
        slShowInputBWLimit(true);
    if (poChannel->bIsOffsetAvailable(dwPath))
        slShowInputOffset(true);
    slShowInputVarDigiBits(poChannel->bIsDigitalBitsAvailable(dwPath));
    slShowInputRange(true);

    vBuildPathActions(poChannel);
    vBuildRangeActions(poChannel);

    QVX_DevAIChannel *poLinked = poChannel->poGetLinkedCopy();
    if (poLinked) {
        QVX_TreeChannelItem *poLinkedRow = poNewChannelRow(poRow, TREEITEM_AI_CHANNEL, poLinked, vpoAIChannelItems);
        // The copy's row starts with the enable state of the original; later refreshes read the
        // copy's own state.
        poLinkedRow->vSetChEnabled(poChannel->bIsEnabled());
        const QVX_SettingMode *poMode = poSettings ? poSettings->poGetSettingMode() : nullptr;
        // The row is made in every mode and merely hidden where the copy records nothing, so a
        // mode change only has to show or hide it in vUpdate. Without settings or a mode it stays
        // hidden.
        poLinkedRow->setHidden(!(poMode && bLinkedCopyMode(poMode->dwMode)));
    }
}

// Follows the analog method, but with the group placed after the analog one and without path,
// range or linked copy. Columns for termination and threshold are switched on by the first channel
// that has them.
void QVX_DlgChannelList::vAddDevDIChannel(QVX_DevDIChannel *poChannel)
{
    if (!poChannel || !poChannel->poGetDevice())
        return;
    poEnsureGroup(poItemDIGroup, TREEITEM_DI_GROUP, tr("Digital Input"), true);
    poItemDIGroup->vShowStorageFormat();
    QVX_TreeChannelItem *poCard = poEnsureCard(false, poChannel->poGetDevice());
    QVX_TreeChannelItem *poRow = poNewChannelRow(poCard, TREEITEM_DI_CHANNEL, poChannel, vpoDIChannelItems);
    poRow->vSetChEnabled(poChannel->bIsEnabled());
    poRow->setText(4, poChannel->sGetTermText());
    poRow->setText(11, poChannel->sGetThresholdText());
    poRow->setToolTip(0, poChannel->sGetToolTip());
    if (poChannel->bIsTermAvailable())
        slShowInputTerm(true);
    if (poChannel->bIsThresholdAvailable())
        slShowInputThreshold(true);
}

// Picks the parent in three ways: a slow part goes under the row of the channel it belongs to, an
// imported channel under its file, and a calculated one under the node for its X axis. If none is
// found, the parent stays null and the row is kept unplaced.
void QVX_DlgChannelList::vAddFileAIChannel(QVX_FileChannel *poChannel)
{
    if (!poChannel)
        return;
    QTreeWidgetItem *poParent = nullptr;
    int32_t lKind = TREEITEM_FILE_AI_CHANNEL;
    bool bReference = false;
    if (poChannel->bIsSlowABAPart()) {
        // The owner must have its row already, so it has to be added before its slow part.
        for (QVX_TreeChannelItem *poRow : vpoAIChannelItems) {
            QVX_FileChannel *poOwner = poRow->poChannel ? poRow->poChannel->poGetFileChannel() : nullptr;
            if (poOwner && poOwner->poGetSlowPartChannel() == poChannel) {
                poParent = poRow;
                break;
            }
        }
    } else {
        // The kind follows the X axis for imported channels too: a spectrum read from a file gets
        // the FFT kind although it stands under its file node.
        const int lDomain = poChannel->lGetXAxisType();
        if (lDomain == QVX_FileChannel::kXAxisFrequency)
            lKind = TREEITEM_FFT_CHANNEL;
        else if (lDomain == QVX_FileChannel::kXAxisValue)
            lKind = TREEITEM_HISTOGRAM_CHANNEL;
        if (bIsImported(poChannel)) {
            bReference = bReferenceMark(poChannel);
            poParent = poEnsureFileNode(poChannel);
        } else {
            poEnsureGroup(poItemCalcGroup, TREEITEM_CALC_GROUP, tr("Calculation"), false);
            if (lDomain == QVX_FileChannel::kXAxisFrequency)
                poParent = poEnsureNode(poItemFreqNode, TREEITEM_FREQ_NODE, tr("Frequency domain"));
            else if (lDomain == QVX_FileChannel::kXAxisValue)
                poParent = poEnsureNode(poItemHistoNode, TREEITEM_HISTOGRAM_NODE, tr("Histogram"));
            else if (lDomain == QVX_FileChannel::kXAxisTime)
                poParent = poEnsureNode(poItemTimeNode, TREEITEM_TIME_NODE, tr("Time domain"));
        }
    }
    QVX_TreeChannelItem *poRow = poNewChannelRow(poParent, lKind, poChannel, vpoAIChannelItems);
    poRow->setToolTip(0, poChannel->sGetToolTip());
    if (bReference)
        poRow->vSetReference(true);
    // Channels without a producing job, such as imported ones, get no overlay.
    if (QVX_CalcJob *poJob = poChannel->poGetProducingJob())
        poRow->vSetLoopOverlay(poJob->bIsLoopMode());
}

// An imported line stands under its file. A calculated one goes under "Digital", or under its bus
// if that bus keeps its lines beneath it.
void QVX_DlgChannelList::vAddFileDIChannel(QVX_FileChannel *poChannel)
{
    if (!poChannel)
        return;
    QTreeWidgetItem *poParent = nullptr;
    bool bReference = false;
    if (bIsImported(poChannel)) {
        bReference = bReferenceMark(poChannel);
        poParent = poEnsureFileNode(poChannel);
    } else {
        poParent = poEnsureNode(poItemDigitalNode, TREEITEM_DIGITAL_NODE, tr("Digital"));
        // Without settings there are no buses to look through and the line stays directly under
        // the node.
        const uint32_t dwBuses = poSettings ? poSettings->dwGetNumDigitalBuses() : 0;
        for (uint32_t i = 0; i < dwBuses; ++i) {
            QVX_DigitalBus *poBus = poSettings->poGetDigitalBus(i);
            // Only a bus made purely of file lines and keeping them under itself can take the row;
            // the others are passed over.
            if (!poBus || !poBus->m_voDevDIChannels.isEmpty() || !poBus->m_bSubordinate)
                continue;
            if (!poBus->m_voFileDIChannels.contains(static_cast<QVX_FileDIChannel *>(poChannel->poGetFileDIChannel())))
                continue;
            // The bus may be in the settings but not yet, or no longer, in the tree. The search
            // then goes on and "Digital" remains the parent. slDeleteDigBuses relies on this when
            // it removes the bus row first.
            const auto it = std::find_if(vpoBusItems.begin(), vpoBusItems.end(),
                                         [poBus](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poBus; });
            if (it != vpoBusItems.end()) {
                poParent = *it;
                break;
            }
        }
    }
    QVX_TreeChannelItem *poRow = poNewChannelRow(poParent, TREEITEM_FILE_DI_CHANNEL, poChannel, vpoDIChannelItems);
    poRow->setToolTip(0, poChannel->sGetToolTip());
    if (bReference)
        poRow->vSetReference(true);
    if (QVX_CalcJob *poJob = poChannel->poGetProducingJob())
        poRow->vSetLoopOverlay(poJob->bIsLoopMode());
    vAnnounceForDisplays(poChannel);
}

// Unlike the plain file channel, an axis type outside the three cases still has a parent: the
// calculation group set before the switch. A channel that is not averaged is ignored.
void QVX_DlgChannelList::vAddAvFileAIChannel(QVX_FileChannel *poChannel)
{
    QVX_AvFileAIChannel *poAveraged = poChannel ? poChannel->poGetAvFileAIChannel() : nullptr;
    if (!poAveraged)
        return;
    QVX_TreeChannelItem *poParent = poEnsureGroup(poItemCalcGroup, TREEITEM_CALC_GROUP, tr("Calculation"), false);
    int32_t lKind = TREEITEM_FILE_AI_CHANNEL;
    switch (poAveraged->lGetXAxisType()) {
    case QVX_FileChannel::kXAxisFrequency:
        poParent = poEnsureNode(poItemFreqNode, TREEITEM_FREQ_NODE, tr("Frequency domain"));
        lKind = TREEITEM_FFT_CHANNEL;
        break;
    case QVX_FileChannel::kXAxisValue:
        poParent = poEnsureNode(poItemHistoNode, TREEITEM_HISTOGRAM_NODE, tr("Histogram"));
        lKind = TREEITEM_HISTOGRAM_CHANNEL;
        break;
    case QVX_FileChannel::kXAxisTime:
        poParent = poEnsureNode(poItemTimeNode, TREEITEM_TIME_NODE, tr("Time domain"));
        break;
    default: break;
    }
    QVX_TreeChannelItem *poRow = poNewChannelRow(poParent, lKind, poAveraged, vpoAIChannelItems);
    // Same form as sGetAverageText, which overwrites this column on each refresh.
    poRow->setText(2, QString::number(poAveraged->dwGetAveragesDone()) + QStringLiteral(" / ") +
                          QString::number(poAveraged->dwGetNumAverages()));
    vAnnounceForDisplays(poAveraged);
    ++lNumAvgChannels;
    slShowAverage(true);
}

// Makes one action for each input path of the channel. Actions are keyed by path index, and a
// later channel replaces those of an earlier one. Index 0 reads "Buffered", 1 "HF" and 2 "Path 2".
void QVX_DlgChannelList::vBuildPathActions(QVX_Channel *poChannel)
{
    QVX_DevAIChannel *poAI = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    if (!poAI)
        return;
    for (uint32_t i = 0; i < poAI->dwGetPathCount(); ++i) {
        const QString sText = i == 0   ? QStringLiteral("Buffered")
                              : i == 1 ? QStringLiteral("HF")
                                       : QStringLiteral("Path %1").arg(i);
        QAction *poAction = new QAction(sText, this);
        poAction->setCheckable(true);
        // The previous channel's action of this path leaves the menu.
        if (QAction *poOld = oPathActions.value(static_cast<int>(i), nullptr)) {
            // The old action leaves the group before it is deleted, and the insert below then
            // overwrites its pointer in the map, so no dead action stays reachable.
            poGrpAIPath->removeAction(poOld);
            delete poOld;
        }
        oPathActions.insert(static_cast<int>(i), poAction);
        poGrpAIPath->addAction(poAction);
    }
}

// Ranges are collected over all channels, not replaced as the paths are. The key is the range
// maximum: two paths with 500 and 1000, and 1000 and 5000, give three actions. An action already
// there is kept, with its checked state.
void QVX_DlgChannelList::vBuildRangeActions(QVX_Channel *poChannel)
{
    QVX_DevAIChannel *poAI = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    if (!poAI)
        return;
    for (uint32_t dwPath = 0; dwPath < poAI->dwGetPathCount(); ++dwPath) {
        for (uint32_t r = 0; r < poAI->dwGetRangeCount(dwPath); ++r) {
            const int32_t lMax = poAI->lGetRangeMax(dwPath, static_cast<int32_t>(r));
            if (oRangeActions.contains(lMax))
                continue;
            QAction *poAction = new QAction(sRangeActionText(lMax), this);
            poAction->setCheckable(true);
            oRangeActions.insert(lMax, poAction);
            poGrpAIRange->addAction(poAction);
        }
    }
}

void QVX_DlgChannelList::vUncheckAIActions()
{
    // Exclusive groups keep one action checked; uncheck through a
    // non-exclusive moment.
    auto vUncheck = [](QAction *poAction) {
        // An action without a group is just unchecked. For the others the exclusive flag is
        // restored afterwards, which does not check an action again, so the whole group can be
        // left with none checked.
        QActionGroup *poGroup = poAction->actionGroup();
        const bool bExclusive = poGroup && poGroup->isExclusive();
        if (bExclusive)
            poGroup->setExclusive(false);
        poAction->setChecked(false);
        if (bExclusive)
            poGroup->setExclusive(true);
    };
    for (QAction *poAction : {poActAIEnable, poActAIDisable, poActAITerm50, poActAITerm1M, poActAISingleEnded,
                              poActAIDifferential, poActAIAC, poActAIDC, poActAIBWLimit, poActAIBWFull})
        vUncheck(poAction);
    for (const QMap<int, QAction *> *poMap : {&oPathActions, &oRangeActions, &oOffsetActions})
        for (QAction *poAction : *poMap)
            vUncheck(poAction);
}

// Works in two passes for each group or node: first all rows below it get their place, then its
// children are sorted. The places must be set before sortChildren, since the comparison depends on
// them.
void QVX_DlgChannelList::vSortCalcAndImportRows()
{
    // The rows of channels take their places in the program's channel list
    // for the sort: results then stand as the report names number them, in
    // the order of their sources, whatever order their jobs finished in.
    QHash<const QVX_Channel *, int32_t> hashPlaces;
    if (poSettings) {
        const std::vector<QVX_Channel *> vpoList = poSettings->oGetChannels();
        for (size_t i = 0; i < vpoList.size(); ++i)
            hashPlaces.insert(vpoList[i], static_cast<int32_t>(i));
    }
    // Walks the whole subtree. Rows whose channel is not in the list, and nodes without a channel,
    // get -1; without settings that applies to all of them.
    std::function<void(QTreeWidgetItem *)> fnPlace = [&](QTreeWidgetItem *poItem) {
        for (int i = 0; i < poItem->childCount(); ++i) {
            if (auto *poRow = dynamic_cast<QVX_TreeChannelItem *>(poItem->child(i)))
                poRow->lListPlace = hashPlaces.value(poRow->poChannel, -1);
            fnPlace(poItem->child(i));
        }
    };
    for (QVX_TreeChannelItem *poItem : {poItemCalcGroup, poItemImportGroup, poItemFreqNode, poItemHistoNode,
                                        poItemTimeNode, poItemDigitalNode})
        if (poItem) {
            fnPlace(poItem);
            poItem->sortChildren(0, Qt::AscendingOrder);
        }
}

// Takes a row out of every container and member that points to it, without deleting it. It has to
// run before each single delete, or the lookups would return a dead row.
void QVX_DlgChannelList::vForgetRow(QVX_TreeChannelItem *poItem)
{
    // Children come first because deleting an item deletes its whole subtree; their entries would
    // otherwise be left dangling.
    for (int i = 0; i < poItem->childCount(); ++i)
        if (auto *poChild = dynamic_cast<QVX_TreeChannelItem *>(poItem->child(i)))
            vForgetRow(poChild);
    for (std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAICardItems, &vpoAIChannelItems, &vpoDICardItems,
                                                     &vpoDIChannelItems, &vpoBusItems, &m_vpoUnplacedRows})
        vErase(*pvo, poItem);
    if (poItem->poChannel) {
        // Removes only this pair of channel and row; further rows of the same channel stay in the
        // hash.
        m_oRowsByChannel.remove(poItem->poChannel, poItem);
        // A command's selection must not keep a channel whose row went.
        if (poItem->lType == TREEITEM_DIGITAL_BUS)
            vErase(vpoSelBuses, static_cast<QVX_DigitalBus *>(poItem->poChannel));
        vErase(vpoSelAIChannels, poItem->poChannel->poToDevAIChannel());
        vErase(vpoSelDIChannels, poItem->poChannel->poToDevDIChannel());
        // Card channels are left out because they belong to the card and live on without a row.
        if (!poItem->poChannel->poToDeviceChannel()) {
            vErase(vpoSelFileChannels, poItem->poChannel->poGetFileChannel());
            // The channel goes with its row: no command may reach it later.
            oSelFileChannelItems.remove(poItem->poChannel->poGetFileChannel());
        }
    }
    // The row can be stored here under a key other than its own channel, so the values are
    // searched too. erase returns the next position, which is why the iterator only advances in
    // the other branch.
    for (auto it = oSelFileChannelItems.begin(); it != oSelFileChannelItems.end();) {
        if (it.value() == poItem)
            it = oSelFileChannelItems.erase(it);
        else
            ++it;
    }
    if (poItem->bIsCard) {
        QHash<QString, QVX_TreeChannelItem *> &roCards =
            poItem->lType == TREEITEM_AI_CARD ? m_oAICardsByName : m_oDICardsByName;
        // The name is removed only if it still leads to this row; an entry that has since been
        // taken by another row stays. The file node below is treated alike.
        if (roCards.value(poItem->sDevName) == poItem)
            roCards.remove(poItem->sDevName);
    }
    if (poItem->bIsFileNode && oFileNodes.value(poItem->sFilePath) == poItem)
        oFileNodes.remove(poItem->sFilePath);
    // Clearing the group and node pointers lets poEnsureGroup and poEnsureNode make them anew. The
    // last three are the current and pressed rows, which later events must not use once the row is
    // gone.
    for (QVX_TreeChannelItem **ppo : {&poItemAIGroup, &poItemDIGroup, &poItemImportGroup, &poItemCalcGroup,
                                      &poItemFreqNode, &poItemHistoNode, &poItemTimeNode, &poItemDigitalNode,
                                      &poCurrentItem, &poPressedSelItem, &poPressedItem})
        if (*ppo == poItem)
            *ppo = nullptr;
}

// The delete takes the item out of the tree together with its children. Null is allowed, and
// slDeleteDigBuses makes use of it for a bus without a row.
void QVX_DlgChannelList::vDeleteRow(QVX_TreeChannelItem *poItem)
{
    if (!poItem)
        return;
    vForgetRow(poItem);
    delete poItem;
}

// Deletes all rows at once and empties the bookkeeping in one go instead of calling vForgetRow for
// each. The channels themselves are not deleted.
void QVX_DlgChannelList::vClear()
{
    // Has to come before the list is emptied, since nothing else owns these rows. Their children
    // go with them and are not in the list themselves.
    for (QVX_TreeChannelItem *poItem : m_vpoUnplacedRows)
        delete poItem;
    m_vpoUnplacedRows.clear();
    clear();
    vpoAICardItems.clear();
    vpoAIChannelItems.clear();
    vpoDICardItems.clear();
    vpoDIChannelItems.clear();
    vpoBusItems.clear();
    oFileNodes.clear();
    m_oRowsByChannel.clear();
    m_oAICardsByName.clear();
    m_oDICardsByName.clear();
    vpoSelAIChannels.clear();
    vpoSelDIChannels.clear();
    vpoSelFileChannels.clear();
    vpoSelBuses.clear();
    oSelFileChannelItems.clear();
    // The pointers must be null before vBuildSkeleton runs, as they still point to rows that
    // clear() has deleted.
    poItemAIGroup = poItemDIGroup = poItemImportGroup = poItemCalcGroup = nullptr;
    poItemFreqNode = poItemHistoNode = poItemTimeNode = poItemDigitalNode = nullptr;
    poCurrentItem = poPressedSelItem = poPressedItem = nullptr;
    vBuildSkeleton();
}

// Removes the rows of the given channels but leaves the channels alive. With bRemoveFromDisplays
// set, the displays and the owners of emptied files are told as well; callers that only move rows
// pass false so that displays keep showing the channels.
void QVX_DlgChannelList::vRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bRemoveFromDisplays)
{
    if (!pvpoChannels)
        return;
    std::vector<QVX_Channel *> vpoRemoved;
    QSet<QVX_File *> setImportedFiles;
    for (QVX_Channel *poChannel : *pvpoChannels) {
        if (!poChannel)
            continue;
        std::vector<QVX_TreeChannelItem *> *pvoRows = nullptr;
        switch (poChannel->dwGetType()) {
        case QVX_Channel::kTypeDevDI:
        case QVX_Channel::kTypeFileDI: pvoRows = &vpoDIChannelItems; break;
        case QVX_Channel::kTypeDevAI:
        case QVX_Channel::kTypeFileAI:
        case QVX_Channel::kTypeAvFileAI: pvoRows = &vpoAIChannelItems; break;
        case QVX_Channel::kTypeDigitalBus: pvoRows = &vpoBusItems; break;
        default: continue;
        }
        // Looks in the one vector that holds this type, and takes the first row of the channel. A
        // channel without a row is skipped and does not appear in the signal.
        const auto it = std::find_if(pvoRows->begin(), pvoRows->end(),
                                     [poChannel](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poChannel; });
        if (it == pvoRows->end())
            continue;
        // This erases from the very vector that the iterator points into, so it must not be used
        // after this call.
        vDeleteRow(*it);
        vpoRemoved.push_back(poChannel);
        // A card channel's file channel holds the card's data, which the
        // card keeps.
        QVX_FileChannel *poFileChannel = poChannel->poToDeviceChannel() ? nullptr : poChannel->poGetFileChannel();
        QVX_File *poFile = poFileChannel ? poFileChannel->poGetFile() : nullptr;
        // The import mark can be on the channel or only on its file record, as in bIsImported. A
        // set is used so that several channels of one file lead to one signal.
        if (poFile && (poFileChannel->bIsImported() || poFile->bIsImported()))
            setImportedFiles.insert(poFile);
    }
    if (bRemoveFromDisplays) {
        Q_EMIT sigRemoveChFromDisplays(&vpoRemoved);
        // An imported file stays open in the engine while it has channels;
        // once its last row went it is announced as the delete command
        // does, so that importing it again finds it closed.
        for (const std::vector<QVX_TreeChannelItem *> *pvo : {&vpoAIChannelItems, &vpoDIChannelItems})
            for (const QVX_TreeChannelItem *poRow : *pvo) {
                QVX_FileChannel *poFile = poRow->poChannel ? poRow->poChannel->poGetFileChannel() : nullptr;
                // Runs after all deletions, so only the rows that remain count. If two of three
                // channels of a file were removed, the third one's row takes the file out of the
                // set and no signal is sent.
                if (poFile && poFile->poGetFile())
                    setImportedFiles.remove(poFile->poGetFile());
            }
        for (QVX_File *poFile : qAsConst(setImportedFiles))
            Q_EMIT sigNoChLeftForFile(poFile);
    }
    vHideEmptyRows();
}

// Only file nodes are deleted. Groups and fixed nodes are merely hidden, since poEnsureGroup and
// poEnsureNode show them again when the next row comes.
void QVX_DlgChannelList::vHideEmptyRows()
{
    // Empty file nodes go first, so that "Import" hides when its last node
    // went.
    const QList<QVX_TreeChannelItem *> lpoNodes = oFileNodes.values();
    // The list is a copy of the hash values, because vDeleteRow takes entries out of oFileNodes
    // during the loop.
    for (QVX_TreeChannelItem *poNode : lpoNodes)
        if (poNode->childCount() == 0)
            vDeleteRow(poNode);
    for (QVX_TreeChannelItem *poItem : {poItemAIGroup, poItemDIGroup, poItemImportGroup, poItemFreqNode,
                                        poItemHistoNode, poItemTimeNode, poItemDigitalNode})
        if (poItem && poItem->childCount() == 0)
            poItem->setHidden(true);
    // The calculation group keeps its hidden nodes as children, so counting them would not tell
    // whether it is empty. It is judged by their hidden flags, which is why this comes after the
    // loop that sets them. Without children it is hidden too.
    if (poItemCalcGroup) {
        bool bAllHidden = true;
        for (int i = 0; i < poItemCalcGroup->childCount(); ++i)
            bAllHidden = bAllHidden && poItemCalcGroup->child(i)->isHidden();
        poItemCalcGroup->setHidden(bAllHidden);
    }
}

// Lists the bus lines in index order and marks the two ends. For three lines with m_bAscending set
// the first gets [LSB], the middle one nothing and the last [MSB]; without it the two marks swap.
QString QVX_DlgChannelList::sBusToolTip(QVX_DigitalBus *poBus, bool bFull) const
{
    QString sTip = QStringLiteral("[") + poBus->sGetName() + QStringLiteral("] :");
    if (bFull)
        sTip += QLatin1Char('\n') + poBus->sGetNumberFormatText();
    const uint32_t dwLines = poBus->dwGetNumLines();
    for (uint32_t i = 0; i < dwLines; ++i) {
        QVX_Channel *poLine = poBus->poGetDevDIChannel(i);
        if (!poLine)
            poLine = poBus->poGetFileDIChannel(i);
        // A line that cannot be found still takes an empty text line, so the others keep their
        // positions.
        sTip += QLatin1Char('\n') + (poLine ? poLine->sGetName() : QString());
        if (i == 0)
            sTip += poBus->m_bAscending ? QStringLiteral(" [LSB]") : QStringLiteral(" [MSB]");
        else if (i + 1 == dwLines)
            sTip += poBus->m_bAscending ? QStringLiteral(" [MSB]") : QStringLiteral(" [LSB]");
        // A single line is both ends at once, so in the full form it gets the second mark too:
        // "[LSB] [MSB]" when ascending.
        if (i == 0 && dwLines == 1 && bFull)
            sTip += poBus->m_bAscending ? QStringLiteral(" [MSB]") : QStringLiteral(" [LSB]");
    }
    return sTip;
}

// Looks up each index as a card line first and as a file line second, the same order as in
// sBusToolTip. Lines not found are left out, so a position in the result need not be the line's
// index on the bus.
std::vector<QVX_Channel *> QVX_DlgChannelList::vpoLinesOf(QVX_DigitalBus *poBus)
{
    std::vector<QVX_Channel *> vpoLines;
    for (uint32_t i = 0; i < poBus->dwGetNumLines(); ++i) {
        QVX_Channel *poLine = poBus->poGetDevDIChannel(i);
        if (!poLine)
            poLine = poBus->poGetFileDIChannel(i);
        if (poLine)
            vpoLines.push_back(poLine);
    }
    return vpoLines;
}

// Adds the bus row and, for a bus that keeps its lines, moves their rows beneath it. Other buses
// get just their own row, and the lines stay where they are.
void QVX_DlgChannelList::vAddDigitalBus(QVX_DigitalBus *poBus)
{
    if (!poBus)
        return;
    std::vector<QVX_Channel *> vpoLines = vpoLinesOf(poBus);
    // The old rows go first, or each line would be shown twice. Displays keep the lines, hence
    // false. This may hide a group or node that became empty, so the parent is ensured only
    // afterwards, which shows it again.
    if (poBus->m_bSubordinate)
        vRemoveChannels(&vpoLines, false);
    QVX_TreeChannelItem *poParent = nullptr;
    // One card line is enough to put the bus under "Digital Input". It stands directly in the
    // group, not under a card.
    if (!poBus->m_voDevDIChannels.isEmpty())
        poParent = poEnsureGroup(poItemDIGroup, TREEITEM_DI_GROUP, tr("Digital Input"), true);
    else
        poParent = poEnsureNode(poItemDigitalNode, TREEITEM_DIGITAL_NODE, tr("Digital"));
    QVX_TreeChannelItem *poBusRow = poNewChannelRow(poParent, TREEITEM_DIGITAL_BUS, poBus, vpoBusItems);
    if (poBus->m_bSubordinate) {
        for (QVX_Channel *poLine : vpoLines) {
            QVX_DevDIChannel *poCardLine = poLine->poToDevDIChannel();
            const bool bCard = poLine->dwGetType() == QVX_Channel::kTypeDevDI;
            QVX_TreeChannelItem *poRow = poNewChannelRow(
                poBusRow, bCard ? TREEITEM_DI_CHANNEL : TREEITEM_FILE_DI_CHANNEL, poLine, vpoDIChannelItems);
            if (bCard && poCardLine) {
                poRow->vSetChEnabled(poCardLine->bIsEnabled());
                poRow->setText(4, poCardLine->sGetTermText());
                if (poCardLine->bIsTermAvailable())
                    slShowInputTerm(true);
            }
            // Sets the validity from the file channel for card lines too; poNewChannelRow only
            // does so if the channel is itself the file channel.
            if (QVX_FileChannel *poFile = poLine->poGetFileChannel()) {
                poRow->vSetValid(poFile->bIsDataValid());
                if (!bCard && poFile->poGetProducingJob())
                    poRow->vSetLoopOverlay(poFile->poGetProducingJob()->bIsLoopMode());
            }
        }
    }
    poBusRow->setToolTip(0, sBusToolTip(poBus, true));
}

// Polls about once a millisecond and blocks the calling thread meanwhile. Returns true once the
// job is idle and false if kBusJobWaitMs has passed; slDeleteDigBuses carries on in both cases.
bool QVX_DlgChannelList::bWaitForJobStop(QVX_CalcJob *poJob) const
{
    // No events are served meanwhile: the bus and its lines must not change
    // under the deletion. A job that will not run again (nothing running,
    // no start pending) has finished as far as this deletion cares.
    QElapsedTimer oTimer;
    oTimer.start();
    // A stopped loop job's thread stays, parked until the next data: only
    // its body touches the bus.
    while (poJob->bIsComputing() || poJob->bGetStartRequest()) {
        if (oTimer.elapsed() >= kBusJobWaitMs) {
            qWarning("Delete bus: job %d still %s after %d ms, deleting without waiting further",
                     poJob->lGetJobId(), poJob->bIsComputing() ? "running" : "waiting to start", kBusJobWaitMs);
            return false;
        }
        QThread::yieldCurrentThread();
        QThread::msleep(1);
    }
    return true;
}

// Deletes the selected buses in fixed steps: stop the jobs, put the lines back, release displays
// and outputs, then delete results, job and bus. The order matters because each step still needs
// objects that a later one removes.
void QVX_DlgChannelList::slDeleteDigBuses()
{
    // Works on a copy, because deleting a bus row makes vForgetRow erase that bus from
    // vpoSelBuses.
    const std::vector<QVX_DigitalBus *> vpoBuses = vpoSelBuses;
    if (vpoBuses.empty())
        return;
    // 1. Stop the buses' jobs.
    for (QVX_DigitalBus *poBus : vpoBuses) {
        QVX_CalcJob *poJob = poBusJob(poBus);
        // A job that neither runs nor waits to start needs no stop and no wait.
        if (!poJob || !(poJob->bIsRunning() || poJob->bGetStartRequest()))
            continue;
        poJob->vSetStopRequest(true);
        poJob->vAbort();
        bWaitForJobStop(poJob);
    }
    // 2. Lines kept under a bus go back to their places; the bus row goes.
    // The row goes before the lines are placed: a calculated line would
    // otherwise find the bus (still in the channel list) and go back under
    // the very row being deleted.
    for (QVX_DigitalBus *poBus : vpoBuses) {
        const auto it = std::find_if(vpoBusItems.begin(), vpoBusItems.end(),
                                     [poBus](const QVX_TreeChannelItem *poRow) { return poRow->poChannel == poBus; });
        QVX_TreeChannelItem *poBusRow = it == vpoBusItems.end() ? nullptr : *it;
        std::vector<QVX_Channel *> vpoLines;
        if (poBus->m_bSubordinate) {
            // The lines are collected before their rows go, as they are needed again below to
            // place them anew. For other buses the list stays empty and the loop below does
            // nothing.
            vpoLines = vpoLinesOf(poBus);
            vRemoveChannels(&vpoLines, false);
        }
        vDeleteRow(poBusRow);
        for (QVX_Channel *poLine : vpoLines) {
            QVX_FileChannel *poFile = poLine->poGetFileChannel();
            // A calculated bus's own lines go with it (below); the lines of
            // a bus made by the user (no job) come back to their places.
            if (poLine->dwGetType() != QVX_Channel::kTypeDevDI && poFile && poBusJob(poBus) &&
                poFile->poGetProducingJob() == poBusJob(poBus))
                continue;
            // Puts the line back under its card, file or node as if it were new. vAddChannel also
            // sorts the calculation and import rows each time.
            vAddChannel(poLine);
            if (QVX_TreeChannelItem *poRow = poFindRow(poLine))
                poRow->vSetValid(poFile && poFile->bIsDataValid());
        }
    }
    // 3. Displays and outputs let go of the buses.
    std::vector<QVX_Channel *> vpoBusChannels(vpoBuses.begin(), vpoBuses.end());
    // Sent while the buses still exist, so receivers can let go of them before step 4 removes
    // them.
    Q_EMIT sigRemoveChFromDisplays(&vpoBusChannels);
    Q_EMIT sigRemoveChFromOutput(&vpoBusChannels);
    // 4. A calculated bus takes its lines and job along.
    for (QVX_DigitalBus *poBus : vpoBuses) {
        QVX_CalcJob *poJob = poBusJob(poBus);
        if (poJob) {
            // Only the job's own results go: a line another job produced
            // stays with that job (and went back to its place in step 2).
            std::vector<QVX_Channel *> vpoLines;
            // The lines are copied to a list of their own, since removing the channels below must
            // not depend on the bus's list.
            for (QVX_FileDIChannel *poLine : poBus->m_voFileDIChannels)
                if (poLine && poLine->poGetProducingJob() == poJob)
                    vpoLines.push_back(poLine);
            // Lines kept under the bus lost their rows in step 2; the
            // displays must let go of them all the same before they are
            // deleted.
            vRemoveChannels(&vpoLines, false);
            Q_EMIT sigRemoveChFromDisplays(&vpoLines);
            for (QVX_Channel *poLine : vpoLines) {
                QVX_FileChannel *poFile = poLine ? poLine->poGetFileChannel() : nullptr;
                if (!poFile)
                    continue;
                // The job forgets the channel before it is deleted: its own
                // end walks its result channels.
                poJob->vRemoveResultChannelEntry(poFile);
                // Comes last for each channel: the rows, the displays and the job have all dropped
                // it by now.
                if (poSettings)
                    poSettings->vRemoveFileChannel(poFile);
            }
            // The entries for the job's own lines point to channels just removed, so the list is
            // emptied before the bus itself is touched again.
            poBus->m_voFileDIChannels.clear();
            // The job goes after its result entries were taken out, and before the bus that still
            // refers to it.
            if (poCalcControl)
                poCalcControl->vRemoveJob(poJob);
        }
        if (poSettings)
            poSettings->vRemoveChannel(poBus);
    }
    // Buses that had no row were not taken out of the selection by vForgetRow, so it is emptied
    // here for all of them.
    vpoSelBuses.clear();
    // 5. Card rows sorted again, as they were expanded.
    for (QVX_TreeChannelItem *poCard : vpoDICardItems)
        poCard->sortChildren(0, Qt::AscendingOrder);
}
