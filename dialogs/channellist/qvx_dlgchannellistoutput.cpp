// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel tree: its columns, roots, card and output rows, the
// refresh from the channels, the layout record of the hardware setup and
// the header's column chooser.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

#include "dialogs/channellist/qvx_channelcolumnstate.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

namespace {

using Item = QVX_TreeChannelItem;

// One column's header and starting width. The text is the untranslated source string, which
// vRetranslate() passes through tr() each time.
struct ColumnInfo {
    const char *pszHeader;
    int lDefaultWidth;
};

// Header texts and default widths of the ten columns.
const ColumnInfo kaColumns[QVX_DlgChannelListOutput::kColumnCount] = {
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Channels"), 200},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Assigned Data"), 100},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output Low"), 70},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output High"), 70},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Amplitude"), 60},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Offset"), 60},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Filter"), 100},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output Type"), 80},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Stop Level"), 60},
    {QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output"), 60},
};

// Texts of the visibility actions of columns 1 to 9.
const char *const kapszActions[] = {
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Assigned Data"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output Low"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output High"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Offset"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Filter"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Type"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Stop Level"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelListOutput", "Output Enable"),
};

// Writes a cell only when its text differs, so that vUpdate(), which runs over all rows after many
// small changes, leaves the unchanged cells alone.
void vSetTextIfChanged(QTreeWidgetItem *poItem, int lColumn, const QString &sText)
{
    if (poItem->text(lColumn) != sText)
        poItem->setText(lColumn, sText);
}

}  // namespace

// Builds the empty tree with its menus, action groups and columns. Rows appear later through
// vAddChannel(), which also uncovers the columns that the added outputs need.
QVX_DlgChannelListOutput::QVX_DlgChannelListOutput(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_ChannelTree(poParent), poSettings(poSettings)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setColumnCount(kColumnCount);
    // Items are selected by the tree's own click rules only.
    setSelectionMode(QAbstractItemView::NoSelection);

    poMenuAO = new QMenu(this);
    poMenuDO = new QMenu(this);
    // Holds the addresses of the group members, so one loop can create and store them all. The
    // order counts: the first seven entries are wired to the analog slot and the rest to the
    // digital one, so a new analog group has to go before that boundary and move it.
    QActionGroup **appoGroups[] = {&poGrpAOEnable,   &poGrpAOAmplitude, &poGrpAOOffset,     &poGrpAOFilter,
                                   &poGrpAOOutputType, &poGrpAOStopLevel, &poGrpAOEnableMode, &poGrpDOEnable,
                                   &poGrpDOLowLevel, &poGrpDOHighLevel, &poGrpDOOutputType, &poGrpDOStopLevel};
    for (size_t i = 0; i < std::size(appoGroups); ++i) {
        auto *poGroup = new QActionGroup(this);
        poGroup->setExclusive(true);
        // The first seven groups are the analog menu's.
        if (i < 7)
            connect(poGroup, &QActionGroup::triggered, this, &QVX_DlgChannelListOutput::slSetAOContextSelection);
        else
            connect(poGroup, &QActionGroup::triggered, this, &QVX_DlgChannelListOutput::slSetDOContextSelection);
        *appoGroups[i] = poGroup;
    }
    // Must come before the next two calls, which already use the actions: one connects to
    // poActIdentifyDevice, the other sets the texts.
    vCreateActions();
    connect(poActIdentifyDevice, &QAction::triggered, this, &QVX_DlgChannelListOutput::slEnableCardIDIndicator);
    vRetranslate();

    // Lets this tree see the header's events before the header handles them.
    header()->installEventFilter(this);
    // The columns from Output Low on start hidden and are uncovered by the first output that has
    // something to show there. The names and the assigned data are visible from the start.
    for (int lColumn = kColOutputLow; lColumn < kColumnCount; ++lColumn)
        setColumnHidden(lColumn, true);
    header()->setDefaultAlignment(Qt::AlignHCenter);
    for (int lColumn = 0; lColumn < kColumnCount; ++lColumn)
        setColumnWidth(lColumn, kaColumns[lColumn].lDefaultWidth);
    // A stretched last section would grow with the window, and its recorded width would no longer
    // be the one that was set.
    header()->setStretchLastSection(false);

    // The timer is only prepared here, not started. vForgetRows() stops it before rows are
    // deleted.
    poDragTimer = new QTimer(this);
    poDragTimer->setInterval(kDragTickMs);
    connect(poDragTimer, &QTimer::timeout, this, &QVX_DlgChannelListOutput::slDragTimeout);
}

// Sets the translated texts of headers, actions and roots. It can be called again after a change
// of language, since it only overwrites texts and creates nothing.
void QVX_DlgChannelListOutput::vRetranslate()
{
    QStringList lsHeaders;
    for (const ColumnInfo &ro : kaColumns)
        lsHeaders << tr(ro.pszHeader);
    setHeaderLabels(lsHeaders);
    // Matched by index with kapszActions, so both arrays must keep the same order. The action
    // texts differ from some headers: the fourth entry reads "Output" while its column is headed
    // "Amplitude".
    QAction *apoShow[] = {poActShowAssignedCh, poActShowOutputLow,  poActShowOutputHigh,
                          poActShowOutput,     poActShowOffset,     poActShowFilter,
                          poActShowOutputType, poActShowStopLevel,  poActShowEnableOutput};
    for (size_t i = 0; i < std::size(apoShow); ++i)
        apoShow[i]->setText(tr(kapszActions[i]));
    poActRemoveAssignedData->setText(tr("Remove Assigned Data"));
    // QT_TR_NOOP only marks the strings for translation, and tr() in the loop below looks them up.
    // A string built at run time would not be found by the translation tools.
    const std::pair<QAction *, const char *> aoFixed[] = {
        {poActAOEnable, QT_TR_NOOP("Enable")},
        {poActAODisable, QT_TR_NOOP("Disable")},
        {poActAOSingleEnded, QT_TR_NOOP("Single-ended")},
        {poActAODifferential, QT_TR_NOOP("Differential")},
        {poActAODoubleOut, QT_TR_NOOP("Double Out")},
        {poActAOSettings, QT_TR_NOOP("Settings ...")},
        {poActDOEnable, QT_TR_NOOP("Enable")},
        {poActDODisable, QT_TR_NOOP("Disable")},
        {poActDOSingleEnded, QT_TR_NOOP("Single-ended")},
        {poActDODifferential, QT_TR_NOOP("Differential")},
        {poActDOSettings, QT_TR_NOOP("Settings ...")},
        {poActChangeDevName, QT_TR_NOOP("Change Device Name ...")},
        {poActIdentifyDevice, QT_TR_NOOP("Identify Device (LED)")},
        {poActShowReportName, QT_TR_NOOP("Show Report Template Name")}};
    for (const auto &roFixed : aoFixed)
        roFixed.first->setText(tr(roFixed.second));
    // The roots are created with the first output of their kind, so either may still be null here.
    if (poAORoot)
        poAORoot->setText(kColChannels, tr("Analog Output"));
    if (poDORoot)
        poDORoot->setText(kColChannels, tr("Digital Output"));
}

// ---- rows ------------------------------------------------------------

QVX_TreeChannelItem *QVX_DlgChannelListOutput::poEnsureRoot(bool bAnalog)
{
    // The flags decide whether a root has to be created. vClear() resets them together with the
    // pointers, so the next output builds a fresh root.
    if (bAnalog && !bAORootExists) {
        // Always the first top-level row.
        poAORoot = new Item(this, nullptr, TREEITEM_AO_GROUP, 1);
        poAORoot->setText(kColChannels, tr("Analog Output"));
        poAORoot->setExpanded(true);
        bAORootExists = true;
    } else if (!bAnalog && !bDORootExists) {
        // The new row goes behind the analog root, or to the top when there is none. If analog
        // outputs are added later, their root is put in front, so the order of the two roots does
        // not depend on which kind came first.
        poDORoot = new Item(this, bAORootExists ? poAORoot : nullptr, TREEITEM_DO_GROUP, 1);
        poDORoot->setText(kColChannels, tr("Digital Output"));
        poDORoot->setExpanded(true);
        bDORootExists = true;
    }
    return bAnalog ? poAORoot : poDORoot;
}

// Returns the card's row under the analog or digital root and creates it, and the root if needed,
// on first use. A card with both kinds of outputs therefore gets two rows, one in each list.
QVX_TreeChannelItem *QVX_DlgChannelListOutput::poEnsureCard(bool bAnalog, QVX_Device *poCard)
{
    std::vector<Item *> &rvpoCards = bAnalog ? vpoAOCardItems : vpoDOCardItems;
    const QString sName = poCard->sGetName();
    // Rows are found by the device name, not by the pointer, so the names must differ from card to
    // card.
    for (Item *poRow : rvpoCards)
        if (poRow->sDevName == sName)
            return poRow;
    Item *poRow = new Item(poEnsureRoot(bAnalog), bAnalog ? TREEITEM_AO_CARD : TREEITEM_DO_CARD, 1);
    rvpoCards.push_back(poRow);
    poRow->vSetDevName(sName);
    poRow->poDevice = poCard;
    poRow->vUpdateIcon();
    // The name given by the user is set in addition to the device name, because the search above
    // goes on comparing the device name.
    if (!poCard->m_sName.isEmpty())
        poRow->vSetDevCustomName(poCard->m_sName);
    poRow->setExpanded(true);
    return poRow;
}

void QVX_DlgChannelListOutput::vAddChannel(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    // Only card outputs belong in this tree. Channels of other types are ignored without a
    // message.
    switch (poChannel->dwGetType()) {
    case QVX_Channel::kTypeDevAO:
        vAddAOChannel(poChannel->poToDevAOChannel());
        break;
    case QVX_Channel::kTypeDevDO:
        vAddDOChannel(poChannel->poToDevDOChannel());
        break;
    default:
        break;
    }
}

// Fills an analog row from its channel, both when it is added and on each vUpdate(). The columns
// for low and high level are left alone, since only digital outputs fill them.
void QVX_DlgChannelListOutput::vShowAOTexts(Item *poRow, QVX_DevAOChannel *poChannel)
{
    poRow->vSetChEnabled(poChannel->bIsEnabled());
    if (poRow->sName != poChannel->sGetName())
        poRow->vSetName(poChannel->sGetName());
    vSetTextIfChanged(poRow, kColAmplitude, poChannel->sGetOutputRangeText());
    vSetTextIfChanged(poRow, kColOffset, poChannel->sGetOffsetText());
    vSetTextIfChanged(poRow, kColFilter, poChannel->sGetCurrentFilterText());
    vSetTextIfChanged(poRow, kColOutputType, poChannel->sGetOutputTypeText());
    vSetTextIfChanged(poRow, kColStopLevel, poChannel->sGetStopLevelText());
    vSetTextIfChanged(poRow, kColOutputEnable, poChannel->sGetOutputEnableText());
    const QString sTip = poChannel->sGetToolTip();
    if (poRow->toolTip(kColChannels) != sTip)
        poRow->setToolTip(kColChannels, sTip);
}

// The counterpart for digital rows: it fills the low and high level and leaves amplitude, offset,
// filter and output enable to the analog rows.
void QVX_DlgChannelListOutput::vShowDOTexts(Item *poRow, QVX_DevDOChannel *poChannel)
{
    poRow->vSetChEnabled(poChannel->bIsEnabled());
    if (poRow->sName != poChannel->sGetName())
        poRow->vSetName(poChannel->sGetName());
    vSetTextIfChanged(poRow, kColOutputLow, poChannel->sGetLowLevelText());
    vSetTextIfChanged(poRow, kColOutputHigh, poChannel->sGetHighLevelText());
    vSetTextIfChanged(poRow, kColOutputType, poChannel->sGetOutputTypeText());
    vSetTextIfChanged(poRow, kColStopLevel, poChannel->sGetStopLevelText());
    const QString sTip = poChannel->sGetToolTip();
    if (poRow->toolTip(kColChannels) != sTip)
        poRow->setToolTip(kColChannels, sTip);
}

void QVX_DlgChannelListOutput::vAddAOChannel(QVX_DevAOChannel *poChannel)
{
    // An output without its card has no place under a card row.
    if (!poChannel || !poChannel->poGetDevice())
        return;
    // The first output of a card creates the card row here, and the first analog output also its
    // root.
    Item *poCardRow = poEnsureCard(true, poChannel->poGetDevice());
    Item *poRow = new Item(poCardRow, TREEITEM_AO_CHANNEL, 1);
    vpoAOChannelItems.push_back(poRow);
    poRow->lChannelId = poChannel->lGetChID();
    poRow->poChannel = poChannel;
    vShowAOTexts(poRow, poChannel);

    // The amplitude column is needed by each analog output, the columns below only with the
    // matching feature. Columns are only shown here and not hidden again, so in the end they cover
    // what the outputs of all cards offer together.
    slShowOutput(true);
    if (poChannel->bIsOffsetAvailable())
        slShowOffset(true);
    if (poChannel->bIsFilterAvailable())
        slShowFilter(true);
    if (poChannel->bIsDiffAvailable() || poChannel->bIsDoubleOutAvailable())
        slShowOutputType(true);
    if (poChannel->bIsStopLevelAvailable())
        slShowStopLevel(true);
    if (poChannel->bIsEnableOutAvailable())
        slShowEnableOutput(true);

    // The amplitude choices are made for this output, so the one added last decides them, and
    // vUpdate() follows the same rule.
    vRebuildAOAmplitudeActions(poChannel);
    vAddAOOffsetActions(poChannel);
    vAddAOFilterActions(poChannel);
    vAddAOStopLevelActions(poChannel);
    vAddAOEnableModeActions(poChannel);
}

void QVX_DlgChannelListOutput::vAddDOChannel(QVX_DevDOChannel *poChannel)
{
    if (!poChannel || !poChannel->poGetDevice())
        return;
    Item *poCardRow = poEnsureCard(false, poChannel->poGetDevice());
    Item *poRow = new Item(poCardRow, TREEITEM_DO_CHANNEL, 1);
    // The position in this list matters: vUpdateDOChEnableStates() counts through it card by card.
    // Outputs therefore have to be added in the order of the devices and, within a card, in the
    // order of its outputs.
    vpoDOChannelItems.push_back(poRow);
    poRow->lChannelId = poChannel->lGetChID();
    poRow->poChannel = poChannel;
    vShowDOTexts(poRow, poChannel);

    // Low and high level come as a pair, so one feature uncovers both columns.
    if (poChannel->bIsOutputFeature4()) {
        slShowOutputLow(true);
        slShowOutputHigh(true);
    }
    if (poChannel->bIsDiffAvailable())
        slShowOutputType(true);
    if (poChannel->bIsLevelAvailable())
        slShowStopLevel(true);
    vAddDOLowLevelActions(poChannel);
    vAddDOHighLevelActions(poChannel);
    vAddDOStopLevelActions(poChannel);
    // Refreshes the whole tree, so that the card row's state takes the new output into account at
    // once.
    vUpdate();
}

void QVX_DlgChannelListOutput::vShowCardName(Item *poCardRow)
{
    // A card row without a device, or a card without a name of its own, shows the device name the
    // row was created with.
    const QVX_Device *poCard = poCardRow->poDevice;
    const QString sName = poCard && !poCard->m_sName.isEmpty() ? poCard->m_sName : poCardRow->sDevName;
    vSetTextIfChanged(poCardRow, kColChannels, sName);
}

// Brings all rows in line with their channels, analog part first, then digital. It is not a pure
// display refresh: an analog amplitude outside its limits is also corrected in the channel.
void QVX_DlgChannelListOutput::vUpdate()
{
    for (Item *poCardRow : vpoAOCardItems) {
        vShowCardName(poCardRow);
        bool bAnyOn = false;
        for (Item *poRow : vpoAOChannelItems) {
            // The cast is valid because vAddAOChannel() puts only card outputs into this list. A
            // null pointer stays null and is tested below.
            auto *poChannel = static_cast<QVX_DeviceChannel *>(poRow->poChannel);
            if (poRow->parent() == poCardRow && poChannel && poChannel->bIsEnabled())
                bAnyOn = true;
        }
        // State 1 stands for a card with at least one output on, 2 for one with none. The row is
        // touched only when this changes.
        if (poCardRow->lState != (bAnyOn ? 1 : 2))
            poCardRow->vSetDevEnabled(bAnyOn);
    }
    // The amplitude choices follow the last analog output; made from each
    // row in turn they would end the same.
    for (auto it = vpoAOChannelItems.rbegin(); it != vpoAOChannelItems.rend(); ++it)
        if ((*it)->poChannel && (*it)->poChannel->poToDevAOChannel()) {
            vRebuildAOAmplitudeActions((*it)->poChannel);
            break;
        }
    for (Item *poRow : vpoAOChannelItems) {
        QVX_DevAOChannel *poChannel = poRow->poChannel ? poRow->poChannel->poToDevAOChannel() : nullptr;
        if (!poChannel)
            continue;
        // Raised to the minimum first, then lowered to the maximum.
        int32_t lAmplitude = std::max(poChannel->lGetOutputRange(), poChannel->lGetAmplitudeMin());
        // With limits of 100 and 2500, a value of 50 becomes 100 and 3000 becomes 2500. Should the
        // minimum lie above the maximum, the maximum wins.
        lAmplitude = std::min(lAmplitude, poChannel->lGetAmplitudeMax());
        // Written back before the texts are made, so the amplitude cell already shows the
        // corrected value.
        if (lAmplitude != poChannel->lGetOutputRange())
            poChannel->vSetOutputRange(lAmplitude);
        vShowAOTexts(poRow, poChannel);
        // The row's assignment is taken anew from the channel each time, so a signal removed there
        // disappears from the row with the next refresh.
        if (QVX_Channel *poSignal = poChannel->poGetAssignedChannel()) {
            poRow->vSetAssignedChannel(poSignal);
            poRow->vSetValid(true);
        } else {
            poRow->vClearAssignedChannel();
            poRow->vSetValid(false);
        }
    }
    for (Item *poCardRow : vpoDOCardItems) {
        vShowCardName(poCardRow);
        bool bAnyOn = false;
        // Each card row looks through the outputs of all cards and picks its own by the parent
        // row, as the output rows are kept in one flat list.
        for (Item *poRow : vpoDOChannelItems) {
            auto *poChannel = static_cast<QVX_DeviceChannel *>(poRow->poChannel);
            if (poRow->parent() == poCardRow && poChannel && poChannel->bIsEnabled())
                bAnyOn = true;
        }
        if (poCardRow->lState != (bAnyOn ? 1 : 2))
            poCardRow->vSetDevEnabled(bAnyOn);
    }
    for (Item *poRow : vpoDOChannelItems) {
        QVX_DevDOChannel *poChannel = poRow->poChannel ? poRow->poChannel->poToDevDOChannel() : nullptr;
        if (!poChannel)
            continue;
        vShowDOTexts(poRow, poChannel);
        // Recorded or loaded data comes first. Only without it is a directly assigned card input
        // shown.
        if (QVX_FileDIChannel *poData = poChannel->poGetAssignedFileDIChannel()) {
            poRow->vSetAssignedChannel(poData);
            poRow->vSetValid(true);
        } else if (QVX_DevDIChannel *poInput = poChannel->poGetAssignedDevDIChannel()) {
            // A card input without recorded data yet: its validity stays.
            poRow->vSetAssignedChannel(poInput);
        } else {
            poRow->vClearAssignedChannel();
            poRow->vSetValid(false);
        }
    }
}

// Drops the single pointers to rows and ends a running drag, so that no timer tick or menu action
// reaches a row about to be deleted. The row lists are left to the caller.
void QVX_DlgChannelListOutput::vForgetRows()
{
    poAORoot = poDORoot = nullptr;
    poContextItem = poPressedItem = poPrevPressedItem = nullptr;
    poDragTimer->stop();
    bDragAllowed = false;
}

// Removes all rows and returns the tree to its state before the first output. Columns already
// shown, their widths and the menus stay as they are.
void QVX_DlgChannelListOutput::vClear()
{
    // Must run before clear(), which deletes the items these pointers refer to.
    vForgetRows();
    clear();
    vpoAOCardItems.clear();
    vpoAOChannelItems.clear();
    vpoDOCardItems.clear();
    vpoDOChannelItems.clear();
    vpoSelAOChannels.clear();
    vpoSelDOChannels.clear();
    // Without this reset poEnsureRoot() would return the null pointers left by vForgetRows()
    // instead of creating new roots.
    bAORootExists = bDORootExists = false;
}

// Marks the row that bears the channel's name. Analog rows are searched first and the search ends
// at the first match, so a digital row of the same name would not be reached.
void QVX_DlgChannelListOutput::vSetChannelValid(QVX_Channel *poChannel, bool bValid)
{
    if (!poChannel)
        return;
    const QString &sName = poChannel->sGetName();
    for (const std::vector<Item *> *pvpoRows : {&vpoAOChannelItems, &vpoDOChannelItems})
        for (Item *poRow : *pvpoRows)
            if (poRow->sName == sName) {
                poRow->vSetValid(bValid);
                return;
            }
}

void QVX_DlgChannelListOutput::vUpdateAssignedCh(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    // Rows are matched by pointer only: a row whose signal went away is
    // never read for it.
    if (QVX_FileAIChannel *poData = poChannel->poGetFileAIChannel()) {
        // Analog data can only be assigned to analog outputs, so the digital rows need no search.
        // Several outputs may play the same data, so the loop does not stop at the first match.
        for (Item *poRow : vpoAOChannelItems)
            if (poRow->poAssignedChannel == poData)
                poRow->vUpdateAssignedChannel();
    } else if (QVX_FileDIChannel *poData = poChannel->poGetFileDIChannel()) {
        // A digital row may hold either the data or the card input itself, since vUpdate() stores
        // the input as long as there is no data. Both pointers are therefore compared.
        for (Item *poRow : vpoDOChannelItems)
            if (poRow->poAssignedChannel == poData || poRow->poAssignedChannel == poChannel)
                poRow->vUpdateAssignedChannel();
    }
}

// Takes the enable states of the digital outputs from the channel masks into the rows and the
// channels. A row is found by its position alone: with 16 outputs on the first card, output 3 of
// the second is row 19.
void QVX_DlgChannelListOutput::vUpdateDOChEnableStates()
{
    size_t nStart = 0;
    for (uint32_t d = 0; poSettings && d < poSettings->dwGetDeviceCount(); ++d) {
        const QVX_Device *poCard = poSettings->poGetDevice(d);
        const QVX_SettingChMask *poMask = poSettings->poGetChMaskSetting(d);
        if (!poCard)
            continue;
        const size_t n = static_cast<size_t>(poCard->m_voDOChannels.size());
        for (size_t j = 0; poMask && j < n && nStart + j < vpoDOChannelItems.size(); ++j) {
            // Each mask word holds 32 outputs: output 37 is bit 5 of word 1.
            const bool bOn = (poMask->dwGetDOMask(static_cast<uint32_t>(j / 32)) >> (j % 32)) & 1u;
            Item *poRow = vpoDOChannelItems[nStart + j];
            poRow->vSetChEnabled(bOn);
            if (QVX_DevDOChannel *poChannel = poRow->poChannel ? poRow->poChannel->poToDevDOChannel() : nullptr)
                poChannel->vSetEnabled(bOn);
        }
        // Counted even when the card has no mask, because its rows still take up their places in
        // the list. Otherwise the next card would write to the wrong rows.
        nStart += n;
    }
    vUpdate();
}

// Switches off the output with the same index on the same card for each input in the list. A null
// list changes no channel and only refreshes the tree.
void QVX_DlgChannelListOutput::vDisableCorrespondAOCh(std::vector<QVX_DevAIChannel *> *pvpoInputs)
{
    // The conditional yields a copy of the list, so the loop is not disturbed if the caller's list
    // changes meanwhile.
    for (QVX_DevAIChannel *poInput : pvpoInputs ? *pvpoInputs : std::vector<QVX_DevAIChannel *>{}) {
        if (!poInput)
            continue;
        for (Item *poRow : vpoAOChannelItems) {
            QVX_DevAOChannel *poOutput = poRow->poChannel ? poRow->poChannel->poToDevAOChannel() : nullptr;
            if (poOutput && poOutput->poGetDevice() == poInput->poGetDevice() &&
                poOutput->lGetChannelIndex() == poInput->lGetChannelIndex()) {
                poOutput->vSetEnabled(false);
                // An index occurs once per card, so the search for this input can end here.
                break;
            }
        }
    }
    vUpdate();
}

// Unlike the analog counterpart this does not compare indexes: a single digital input switches off
// all digital outputs of its card.
void QVX_DlgChannelListOutput::vDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoInputs)
{
    for (QVX_DevDIChannel *poInput : pvpoInputs ? *pvpoInputs : std::vector<QVX_DevDIChannel *>{}) {
        QVX_Device *poCard = poInput ? poInput->poGetDevice() : nullptr;
        if (!poCard)
            continue;
        // Only cards with a digital output row in this tree are touched. Further inputs of the
        // same card repeat the call with the same result.
        const bool bListed = std::any_of(vpoDOChannelItems.begin(), vpoDOChannelItems.end(), [poCard](Item *poRow) {
            QVX_DevDOChannel *poOutput = poRow->poChannel ? poRow->poChannel->poToDevDOChannel() : nullptr;
            return poOutput && poOutput->poGetDevice() == poCard;
        });
        if (bListed)
            poCard->vSetAllDOChannelsEnabled(false);
    }
    vUpdate();
}

// ---- columns ---------------------------------------------------------

void QVX_DlgChannelListOutput::slShowAssignedCh(bool bState) { setColumnHidden(kColAssigned, !bState); }
void QVX_DlgChannelListOutput::slShowOutputLow(bool bState) { setColumnHidden(kColOutputLow, !bState); }
void QVX_DlgChannelListOutput::slShowOutputHigh(bool bState) { setColumnHidden(kColOutputHigh, !bState); }
// The slot names follow the action texts, not the headers: this one serves the column headed
// "Amplitude", while the column headed "Output" belongs to slShowEnableOutput().
void QVX_DlgChannelListOutput::slShowOutput(bool bState) { setColumnHidden(kColAmplitude, !bState); }
void QVX_DlgChannelListOutput::slShowOffset(bool bState) { setColumnHidden(kColOffset, !bState); }
void QVX_DlgChannelListOutput::slShowFilter(bool bState) { setColumnHidden(kColFilter, !bState); }
void QVX_DlgChannelListOutput::slShowOutputType(bool bState) { setColumnHidden(kColOutputType, !bState); }
void QVX_DlgChannelListOutput::slShowStopLevel(bool bState) { setColumnHidden(kColStopLevel, !bState); }
void QVX_DlgChannelListOutput::slShowEnableOutput(bool bState) { setColumnHidden(kColOutputEnable, !bState); }

// Offers only the columns that at least one output of a card can fill. The features are read from
// the cards themselves, not from the rows, and without settings just the assigned data remains.
void QVX_DlgChannelListOutput::vFillShowMenu(QMenu *poMenu) const
{
    bool bOffset = false, bFilter = false, bType = false, bStop = false, bLevels = false, bEnable = false;
    for (uint32_t d = 0; poSettings && d < poSettings->dwGetDeviceCount(); ++d) {
        const QVX_Device *poCard = poSettings->poGetDevice(d);
        if (!poCard)
            continue;
        for (const QVX_DevAOChannel *poChannel : poCard->m_voAOChannels) {
            if (!poChannel)
                continue;
            bOffset |= poChannel->bIsOffsetAvailable();
            bFilter |= poChannel->bIsFilterAvailable();
            // These are the same tests that vAddAOChannel() uses to uncover the columns, so a
            // feature added in one place has to be added in the other.
            bType |= poChannel->bIsDiffAvailable() || poChannel->bIsDoubleOutAvailable();
            bStop |= poChannel->bIsStopLevelAvailable();
            bEnable |= poChannel->bIsEnableOutAvailable();
        }
        for (const QVX_DevDOChannel *poChannel : poCard->m_voDOChannels) {
            if (!poChannel)
                continue;
            bType |= poChannel->bIsDiffAvailable();
            bStop |= poChannel->bIsLevelAvailable();
            bLevels |= poChannel->bIsOutputFeature4();
        }
    }
    poMenu->setTitle(tr("Show"));
    // The order of the pairs is the order in the menu. The two level columns share one condition
    // but keep separate actions, so each can be hidden alone.
    const std::pair<bool, QAction *> aoEntries[] = {
        {true, poActShowAssignedCh},   {bOffset, poActShowOffset},     {bFilter, poActShowFilter},
        {bType, poActShowOutputType},  {bStop, poActShowStopLevel},    {bLevels, poActShowOutputLow},
        {bLevels, poActShowOutputHigh}, {bEnable, poActShowEnableOutput}};
    for (const auto &roEntry : aoEntries)
        if (roEntry.first)
            poMenu->addAction(roEntry.second);
}

// ---- layout record ---------------------------------------------------

namespace {

// Entry i belongs to row i in the order of creation. No names are stored, so a record fits only a
// tree whose outputs were added in the same order.
std::vector<bool> vbExpanded(const std::vector<Item *> &rvpoRows)
{
    std::vector<bool> vb;
    vb.reserve(rvpoRows.size());
    for (const Item *poRow : rvpoRows)
        vb.push_back(poRow->isExpanded());
    return vb;
}

void vApplyExpanded(const std::vector<Item *> &rvpoRows, const std::vector<bool> &rvb)
{
    // The shorter list sets the limit: with 3 rows and 2 entries the third row keeps its state,
    // and surplus entries are ignored.
    const size_t n = std::min(rvpoRows.size(), rvb.size());
    for (size_t i = 0; i < n; ++i)
        rvpoRows[i]->setExpanded(rvb[i]);
}

}  // namespace

// Collects the layout for the hardware setup, in the form vApplyOutputChannelSetup() reads back.
OutputChannelSetup QVX_DlgChannelListOutput::oGetOutputChannelSetup() const
{
    OutputChannelSetup o;
    // A root that does not exist is recorded as expanded, which is also how poEnsureRoot() creates
    // it.
    o.bAOGroupExpanded = bAORootExists ? poAORoot->isExpanded() : true;
    o.bDOGroupExpanded = bDORootExists ? poDORoot->isExpanded() : true;
    // The pointers must stand in column order, as the loop below pairs them with the columns by
    // index.
    int32_t *aplWidths[] = {&o.lWidthChannels, &o.lWidthAssignedCh, &o.lWidthOutputLow, &o.lWidthOutputHigh,
                            &o.lWidthOutput,   &o.lWidthOffset,     &o.lWidthFilter,    &o.lWidthOutputType,
                            &o.lWidthStopLevel, &o.lWidthOutputEnable};
    // Qt reports a size of 0 for a hidden section, so the width also records whether the column
    // was visible.
    for (int lColumn = 0; lColumn < kColumnCount; ++lColumn)
        *aplWidths[lColumn] = header()->sectionSize(lColumn);
    o.vbAOCardExpanded = vbExpanded(vpoAOCardItems);
    o.vbAOChannelExpanded = vbExpanded(vpoAOChannelItems);
    o.vbDOCardExpanded = vbExpanded(vpoDOCardItems);
    o.vbDOChannelExpanded = vbExpanded(vpoDOChannelItems);
    return o;
}

// Applies a record to the rows present now, so it has to be called after the outputs were added.
// Rows created later start expanded or collapsed by their own rules.
void QVX_DlgChannelListOutput::vApplyOutputChannelSetup(const OutputChannelSetup &ro)
{
    if (bAORootExists)
        poAORoot->setExpanded(ro.bAOGroupExpanded);
    if (bDORootExists)
        poDORoot->setExpanded(ro.bDOGroupExpanded);
    vApplyExpanded(vpoAOCardItems, ro.vbAOCardExpanded);
    vApplyExpanded(vpoAOChannelItems, ro.vbAOChannelExpanded);
    vApplyExpanded(vpoDOCardItems, ro.vbDOCardExpanded);
    vApplyExpanded(vpoDOChannelItems, ro.vbDOChannelExpanded);

    // Column 0 has no action to show it again: a width of 0 gives it its
    // default width instead of hiding the rows' names.
    if (ro.lWidthChannels > 0)
        setColumnWidth(kColChannels, ro.lWidthChannels);
    else if (ro.lWidthChannels == 0)
        setColumnWidth(kColChannels, kaColumns[kColChannels].lDefaultWidth);
    // Column 0 is handled above and has no entry, so the pair for a column is found at its number
    // minus 1. The order must match that of the columns.
    const std::pair<int32_t, QAction *> aoColumns[] = {
        {ro.lWidthAssignedCh, poActShowAssignedCh}, {ro.lWidthOutputLow, poActShowOutputLow},
        {ro.lWidthOutputHigh, poActShowOutputHigh}, {ro.lWidthOutput, poActShowOutput},
        {ro.lWidthOffset, poActShowOffset},         {ro.lWidthFilter, poActShowFilter},
        {ro.lWidthOutputType, poActShowOutputType}, {ro.lWidthStopLevel, poActShowStopLevel},
        {ro.lWidthOutputEnable, poActShowEnableOutput}};
    for (int lColumn = kColAssigned; lColumn < kColumnCount; ++lColumn) {
        const auto &roColumn = aoColumns[lColumn - 1];
        // The action follows the column here; its own toggle must not undo
        // what the record says.
        const QSignalBlocker oBlock(roColumn.second);
        // The default width is passed along with the recorded one, since a record of 0 carries no
        // usable width for a column that is shown again.
        vApplyChannelColumnState(this, lColumn, roColumn.first, kaColumns[lColumn].lDefaultWidth, roColumn.second);
    }
}
