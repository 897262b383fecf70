// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlginfotree.h"

#include "dialogs/panels/analogchannelinfoitems.h"
#include "dialogs/panels/analogdisplayinfoitems.h"
#include "dialogs/panels/digitalchannelinfoitems.h"
#include "dialogs/panels/digitaldisplayinfoitems.h"
#include "dialogs/panels/fftdisplayinfoitems.h"
#include "dialogs/panels/histogramdisplayinfoitems.h"
#include "dialogs/panels/miscinfoitems.h"
#include "displays/qvx_basedisplay.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/qvx_calcjob.h"
#include "settings/devices/qvx_devicechannel.h"
#include "displays/control/qvx_displaycontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "dialogs/panels/spreaddisplayinfoitems.h"
#include "dialogs/panels/xydisplayinfoitems.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <functional>

namespace {
// Shows displays, channels, miscellaneous values and plug-in blocks as one tree that is rebuilt
// from stored state. The rows are short-lived; the items objects, kept in maps by display or
// channel id, survive a rebuild and hold the expanded and hidden flags. Code that wants the user's
// present view kept therefore copies it from the rows into those flags before it calls vBuildTree.
// Select mode rebuilds the tree for choosing rows by check box: OK stores the marks, Cancel builds
// from the old flags. Row pointers held outside the tree become invalid with the rows, so
// vBuildTree resets the remembered selection, the context row and the headers.
constexpr int klBold = 75;

// The display types in the order their groups stand in the tree.
constexpr int kalBuildOrder[6] = {0, 2, 3, 1, 4, 5};

// Every row below poItem, depth first.
void vForEachRow(QTreeWidgetItem *poItem, const std::function<void(QTreeWidgetItem *)> &fn)
{
    // A row is reported before its own children. The callback must not add or remove rows, since
    // the loop goes by index.
    for (int i = 0; i < poItem->childCount(); ++i) {
        fn(poItem->child(i));
        vForEachRow(poItem->child(i), fn);
    }
}

// Climbs to the top-level row. A top-level row gives itself and null gives null. The row must
// still be alive, since its parents are followed.
QTreeWidgetItem *poTopOf(QTreeWidgetItem *poItem)
{
    while (poItem && poItem->parent())
        poItem = poItem->parent();
    return poItem;
}
} // namespace

QVX_DlgInfoTree::QVX_DlgInfoTree(QVX_Settings *poSettingsIn, QVX_CalculationData *poCalcDataIn, QWidget *poParent)
    : QTreeWidget(poParent), poSettings(poSettingsIn), poCalcData(poCalcDataIn)
{
    setColumnCount(1);
    header()->hide();
    poScrollBar = verticalScrollBar();
    // The filter sees the scroll bar being shown, which is when eventFilter puts the remembered
    // position back.
    poScrollBar->installEventFilter(this);
    // actionTriggered reports scroll actions and not a plain setValue, so the position restored by
    // a rebuild does not come back here as a new one.
    connect(poScrollBar, &QScrollBar::actionTriggered, this, &QVX_DlgInfoTree::slScrollBarAction);
    // Without calculation data the tree still works, but it gets no cursor values and builds no
    // display groups.
    if (poCalcData) {
        connect(poCalcData, &QVX_CalculationData::sigDisplayInfosUpdated, this, &QVX_DlgInfoTree::slUpdateInfos);
        connect(poCalcData, &QVX_CalculationData::sigCursorAnalogDataChanged, this,
                &QVX_DlgInfoTree::slCursorAnalogDataChanged);
        connect(poCalcData, &QVX_CalculationData::sigCursorFFTDataChanged, this,
                &QVX_DlgInfoTree::slCursorFFTDataChanged);
        connect(poCalcData, &QVX_CalculationData::sigCursorDigitalDataChanged, this,
                &QVX_DlgInfoTree::slCursorDigitalDataChanged);
        connect(poCalcData, &QVX_CalculationData::sigCursorHistogramDataChanged, this,
                &QVX_DlgInfoTree::slCursorHistogramDataChanged);
        connect(poCalcData, &QVX_CalculationData::sigCursorSpreadDataChanged, this,
                &QVX_DlgInfoTree::slCursorSpreadDataChanged);
        connect(poCalcData, &QVX_CalculationData::sigCursorXYDataChanged, this,
                &QVX_DlgInfoTree::slCursorXYDataChanged);
    }
    connect(this, &QTreeWidget::itemSelectionChanged, this, &QVX_DlgInfoTree::slStoreSelectedItem);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &QVX_DlgInfoTree::slItemDoubleClicked);
    connect(this, &QTreeWidget::itemClicked, this, &QVX_DlgInfoTree::slItemClicked);
    vCreateActions();
    vBuildTree(false, true);
}

QVX_DlgInfoTree::~QVX_DlgInfoTree()
{
    // The rows go with the widget; the items objects are the tree's own.
    poActiveDisplayItems = nullptr;
    // qDeleteAll deletes the objects but leaves their pointers in the maps, so nothing may read
    // the maps from here on.
    qDeleteAll(oAnalogDisplayItems);
    qDeleteAll(oDigitalDisplayItems);
    qDeleteAll(oFFTDisplayItems);
    qDeleteAll(oHistogramDisplayItems);
    qDeleteAll(oSpreadDisplayItems);
    qDeleteAll(oXYDisplayItems);
    qDeleteAll(oAnalogChannelItems);
    qDeleteAll(oDigitalChannelItems);
    delete poMiscItems;
    oPlugInInfos.clear();
}

void QVX_DlgInfoTree::vCreateActions()
{
    poActCalcReset = new QAction(tr("Calculation Reset"), this);
    poActKeepInLoop = new QAction(tr("Keep in loop"), this);
    poActKeepInLoop->setCheckable(true);
    poActCalcSettings = new QAction(tr("Calculation Settings ..."), this);
    poActCopyToClipboard = new QAction(tr("Copy to Clipboard"), this);
    poActCalcDelete = new QAction(tr("Delete"), this);
    poActCalcShowReportName = new QAction(tr("Show Report Template Name"), this);
    poActCursorShowReportName = new QAction(tr("Show Report Template Name"), this);
    poActShowInfos = new QAction(tr("Settings ..."), this);
    connect(poActCalcReset, &QAction::triggered, this, &QVX_DlgInfoTree::slCalcReset);
    // toggled also fires when code changes the check mark, not only on a click, unlike the
    // triggered signal used for the other actions.
    connect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgInfoTree::slKeepInLoop);
    connect(poActCalcSettings, &QAction::triggered, this, &QVX_DlgInfoTree::slCalcSettings);
    connect(poActCopyToClipboard, &QAction::triggered, this, &QVX_DlgInfoTree::slCalcCopyToClipboard);
    connect(poActCalcDelete, &QAction::triggered, this, &QVX_DlgInfoTree::slCalcDelete);
    connect(poActCalcShowReportName, &QAction::triggered, this, &QVX_DlgInfoTree::slCalcShowReportName);
    connect(poActCursorShowReportName, &QAction::triggered, this, &QVX_DlgInfoTree::slCursorShowReportName);
    connect(poActShowInfos, &QAction::triggered, this, &QVX_DlgInfoTree::slShowInfos);

    // Stays empty until vPrepareJumpMenu fills it for the row that was clicked.
    poMenuJumpTo = new QMenu(tr("Jump to position in..."), this);
    poMenuDefault = new QMenu(this);
    poMenuDefault->addAction(poActShowInfos);
    poMenuCalc = new QMenu(this);
    for (QAction *poAction : {poActCalcReset, poActCalcSettings, poActKeepInLoop, poActCopyToClipboard,
                              poActCalcDelete, poActCalcShowReportName, poActShowInfos}) {
        poMenuCalc->addAction(poAction);
        poMenuCalc->addSeparator();
    }
    poMenuCalc->addMenu(poMenuJumpTo);
    poMenuChannel = new QMenu(this);
    poMenuChannel->addAction(poActShowInfos);
    poMenuCursor = new QMenu(this);
    poMenuCursor->addAction(poActCursorShowReportName);
    poMenuCursor->addSeparator();
    poMenuCursor->addAction(poActShowInfos);
}

// Lets loops treat the groups alike: the result holds pointers to this object's own header,
// expanded and hidden members, so writing through it changes the tree's state. Indices 0 to 5
// equal the display types, 6 and 7 are the channel groups, and every other index ends at Misc. The
// text is only marked for translation here; poCreateHeader translates it when it makes the row.
QVX_DlgInfoTree::GroupRef QVX_DlgInfoTree::oGroup(int lIndex)
{
    switch (lIndex) {
    case 0:
        return {&poAnalogDisplayHeader, &bAnalogDisplaysExpanded, &bAnalogDisplaysHidden, QT_TR_NOOP("Analog Displays"),
                ":/resources/images/channelanalog.png", true};
    case 1:
        return {&poDigitalDisplayHeader, &bDigitalDisplaysExpanded, &bDigitalDisplaysHidden,
                QT_TR_NOOP("Digital Displays"), ":/resources/images/channeldigital.png", true};
    case 2:
        return {&poFFTDisplayHeader, &bFFTDisplaysExpanded, &bFFTDisplaysHidden, QT_TR_NOOP("FFT Displays"),
                ":/resources/images/channelfft.png", true};
    case 3:
        return {&poHistogramDisplayHeader, &bHistogramDisplaysExpanded, &bHistogramDisplaysHidden,
                QT_TR_NOOP("Histogram Displays"), ":/resources/images/channelhistogram.png", true};
    case 4:
        return {&poSpreadDisplayHeader, &bSpreadDisplaysExpanded, &bSpreadDisplaysHidden, QT_TR_NOOP("Spread Displays"),
                ":/resources/images/channelspread.png", true};
    case 5:
        return {&poXYDisplayHeader, &bXYDisplaysExpanded, &bXYDisplaysHidden, QT_TR_NOOP("X-Y Displays"),
                ":/resources/images/channelxy.png", true};
    case 6:
        return {&poAnalogChannelHeader, &bAnalogChannelsExpanded, &bAnalogChannelsHidden, QT_TR_NOOP("Analog Channels"),
                ":/resources/images/channelanalog.png", false};
    case 7:
        return {&poDigitalChannelHeader, &bDigitalChannelsExpanded, &bDigitalChannelsHidden,
                QT_TR_NOOP("Digital Channels"), ":/resources/images/channeldigital.png", false};
    default:
        return {&poMiscHeader, &bMiscExpanded, &bMiscHidden, QT_TR_NOOP("Misc"), nullptr, false};
    }
}

QList<BaseDisplayInfoItems *> QVX_DlgInfoTree::loDisplayItems(int lDisplayType) const
{
    QList<BaseDisplayInfoItems *> lo;
    // The maps hold different pointer types, so a generic lambda takes any of them and appends the
    // values as base pointers, in ascending order of id.
    auto vTake = [&lo](const auto &roMap) {
        for (auto *po : roMap)
            lo.append(po);
    };
    switch (lDisplayType) {
    case 0: vTake(oAnalogDisplayItems); break;
    case 1: vTake(oDigitalDisplayItems); break;
    case 2: vTake(oFFTDisplayItems); break;
    case 3: vTake(oHistogramDisplayItems); break;
    case 4: vTake(oSpreadDisplayItems); break;
    case 5: vTake(oXYDisplayItems); break;
    default: break;
    }
    return lo;
}

QList<BaseChannelInfoItems *> QVX_DlgInfoTree::loChannelItems() const
{
    QList<BaseChannelInfoItems *> lo;
    for (auto *po : oAnalogChannelItems)
        lo.append(po);
    for (auto *po : oDigitalChannelItems)
        lo.append(po);
    // Misc is included so that the loops that store expanded and check states reach it as well.
    if (poMiscItems)
        lo.append(poMiscItems);
    return lo;
}

// An unknown type or an id without an items object gives null, which the callers test for.
BaseDisplayInfoItems *QVX_DlgInfoTree::poGetDisplayItems(int lDisplayType, int lDisplayId) const
{
    switch (lDisplayType) {
    case 0: return oAnalogDisplayItems.value(lDisplayId);
    case 1: return oDigitalDisplayItems.value(lDisplayId);
    case 2: return oFFTDisplayItems.value(lDisplayId);
    case 3: return oHistogramDisplayItems.value(lDisplayId);
    case 4: return oSpreadDisplayItems.value(lDisplayId);
    case 5: return oXYDisplayItems.value(lDisplayId);
    default: return nullptr;
    }
}

// Creates the top row of a group from its stored flags and records it in the group's header
// member, through which other methods find it. In select mode the row is opened and stays visible
// even if the group is hidden, because otherwise a hidden group could not be checked again. In
// normal mode the stored expanded and hidden flags are applied.
QVX_TreeInfoItem *QVX_DlgInfoTree::poCreateHeader(int lGroup, bool bSelect)
{
    const GroupRef oRef = oGroup(lGroup);
    const QIcon oIcon = oRef.pszIcon ? QIcon(QLatin1String(oRef.pszIcon)) : QIcon();
    auto *poHeader = new QVX_TreeInfoItem(this, 0, tr(oRef.pszText), oIcon, bSelect, !*oRef.pbHidden);
    if (bSelect) {
        poHeader->setExpanded(true);
    } else {
        poHeader->setExpanded(*oRef.pbExpanded);
        poHeader->setHidden(*oRef.pbHidden);
        // Display headers only group; channel headers take part in the
        // selection the calculation commands act on.
        if (oRef.bDisplayGroup)
            poHeader->setFlags(poHeader->flags() & ~Qt::ItemIsSelectable);
    }
    *oRef.ppoHeader = poHeader;
    return poHeader;
}

// Brings one map of items objects in line with the display ids of the calculation data and creates
// the group's rows. Known displays keep their object, and with it their flags, and only get new
// rows; new ones get a new object; objects of vanished displays are deleted. With {1, 2} in the
// map and ids {2, 3}, display 2 is kept, 3 is created, 1 is deleted and the result is true. The
// old rows must be gone before the call, or the group would appear twice.
template <class TItems>
bool QVX_DlgInfoTree::bBuildDisplayGroup(QMap<int, TItems *> &roMap, int lDisplayType, bool bSelect)
{
    const GroupRef oRef = oGroup(lDisplayType);
    const QList<int> liIds = poCalcData ? poCalcData->liGetDisplayIds(lDisplayType) : QList<int>();
    bool bCreated = false;
    if (liIds.isEmpty()) {
        *oRef.ppoHeader = nullptr;
        // A group that comes back starts open; whether it is shown is the
        // user's choice and stays.
        *oRef.pbExpanded = true;
    } else {
        QVX_TreeInfoItem *poHeader = poCreateHeader(lDisplayType, bSelect);
        for (const int lId : liIds) {
            if (TItems *poItems = roMap.value(lId)) {
                poItems->vCreateItems(poHeader, bSelect);
            } else {
                // The constructor receives the header and the mode itself, so vCreateItems is not
                // called for a new object.
                roMap.insert(lId, new TItems(lId, poHeader, bSelect));
                bCreated = true;
            }
        }
    }
    // erase returns the next entry, so the iterator is advanced by hand only when the entry stays.
    for (auto it = roMap.begin(); it != roMap.end();) {
        if (liIds.contains(it.key())) {
            ++it;
            continue;
        }
        // Cleared before the delete, since vSetActiveDisplay writes through this pointer at the
        // next change of window.
        if (it.value() == poActiveDisplayItems)
            poActiveDisplayItems = nullptr;
        delete it.value();
        it = roMap.erase(it);
    }
    return bCreated;
}

// Group 6 takes the analog channels, any other index the digital ones. A channel without values
// gets no row, although its items object stays in the map.
void QVX_DlgInfoTree::vBuildChannelGroup(int lGroup, bool bSelect)
{
    QList<BaseChannelInfoItems *> loItems;
    if (lGroup == 6) {
        for (auto *po : oAnalogChannelItems)
            loItems.append(po);
    } else {
        for (auto *po : oDigitalChannelItems)
            loItems.append(po);
    }
    bool bAny = false;
    for (BaseChannelInfoItems *po : loItems)
        bAny = bAny || po->bHasValues;
    // The header member has to become null here, since other methods take a non-null header for a
    // living row. The expanded flag is left alone, unlike in a display group that becomes empty.
    if (!bAny) {
        *oGroup(lGroup).ppoHeader = nullptr;
        return;
    }
    QVX_TreeInfoItem *poHeader = poCreateHeader(lGroup, bSelect);
    for (BaseChannelInfoItems *po : loItems)
        if (po->bHasValues)
            po->vAddChannelRows(poHeader, bSelect);
}

// Recreates the rows from the items objects and the stored flags. A full build replaces the whole
// tree; otherwise the display rows stay and only the channel, Misc and plug-in rows are replaced.
// Expanded states that are not yet stored are lost with the old rows, so a caller that wants them
// calls slStoreItemExpandedStates first.
void QVX_DlgInfoTree::vBuildTree(bool bSelectModeIn, bool bFullBuild)
{
    // Opening rows during the build would fire the expand signals, and their slot would store the
    // state of a half-built tree over the user's flags.
    vConnectExpandSignals(false);
    vDropReleasedValues();
    lScrollBarPos = poScrollBar->value();
    bool bCreated = false;
    if (bFullBuild) {
        clear();
        // clear() has deleted the rows, so these pointers would dangle. The display headers need
        // no reset here, because bBuildDisplayGroup sets each one, to a row or to null.
        oSelectedItems.clear();
        poMiscHeader = poAnalogChannelHeader = poDigitalChannelHeader = nullptr;
        for (const int lType : kalBuildOrder) {
            switch (lType) {
            // The |= operator does not short-circuit, so each group is built even after an earlier
            // one has reported a new display.
            case 0: bCreated |= bBuildDisplayGroup(oAnalogDisplayItems, 0, bSelectModeIn); break;
            case 1: bCreated |= bBuildDisplayGroup(oDigitalDisplayItems, 1, bSelectModeIn); break;
            case 2: bCreated |= bBuildDisplayGroup(oFFTDisplayItems, 2, bSelectModeIn); break;
            case 3: bCreated |= bBuildDisplayGroup(oHistogramDisplayItems, 3, bSelectModeIn); break;
            case 4: bCreated |= bBuildDisplayGroup(oSpreadDisplayItems, 4, bSelectModeIn); break;
            default: bCreated |= bBuildDisplayGroup(oXYDisplayItems, 5, bSelectModeIn); break;
            }
        }
    } else {
        // The channel, Misc and plug-in tops go; no remembered row may point
        // into them afterwards.
        QList<QTreeWidgetItem *> loTops;
        // The casts give the list one common pointer type, as the headers are of a derived class.
        for (QTreeWidgetItem *po : {static_cast<QTreeWidgetItem *>(poAnalogChannelHeader),
                                    static_cast<QTreeWidgetItem *>(poDigitalChannelHeader),
                                    static_cast<QTreeWidgetItem *>(poMiscHeader)})
            if (po)
                loTops.append(po);
        // The plug-in tops have no member of their own and are found by their role. They are only
        // collected here, because deleting them inside the loop would shift the indices.
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (topLevelItem(i)->data(0, klRolePlugIn).toBool())
                loTops.append(topLevelItem(i));
        // Has to run before the deletion, because poTopOf follows the parents of living rows.
        // Remembered display rows survive, since their tops are not in the list.
        oSelectedItems.erase(std::remove_if(oSelectedItems.begin(), oSelectedItems.end(),
                                            [&loTops](QTreeWidgetItem *po) { return loTops.contains(poTopOf(po)); }),
                             oSelectedItems.end());
        if (poContextItem && loTops.contains(poTopOf(poContextItem)))
            poContextItem = nullptr;
        qDeleteAll(loTops);
        poMiscHeader = poAnalogChannelHeader = poDigitalChannelHeader = nullptr;
    }
    if (bFullBuild)
        poContextItem = nullptr;
    vBuildChannelGroup(6, bSelectModeIn);
    vBuildChannelGroup(7, bSelectModeIn);
    if (poMiscItems && poMiscItems->bHasValues) {
        QVX_TreeInfoItem *poHeader = poCreateHeader(klMiscGroup, bSelectModeIn);
        poMiscItems->vAddMiscRows(poHeader, bSelectModeIn);
    }
    if (!bSelectModeIn) {
        // The new cursor rows have to be filled from the calculation data again; otherwise they
        // would wait for the next change of a cursor.
        vRefreshCursorRows();
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Plug-in rows belong to normal mode only. In select mode they are missing from the tree,
        // while oPlugInInfos keeps their content for the way back.
        vBuildPlugInRows();
    } else {
        vColorCheckedRows();
        // In select mode a click is about check marks, so no row can be selected.
        setSelectionMode(QAbstractItemView::NoSelection);
    }
    // The scroll bar's range follows the rows only after a layout pass.
    executeDelayedItemsLayout();
    poScrollBar->setValue(lScrollBarPos);
    // Connected again only now that the rows have their final state, so that from here on an
    // expand or collapse is stored.
    vConnectExpandSignals(true);
    // A display that has just appeared takes precedence over the old scroll position: the view
    // goes to the end, and that becomes the remembered position.
    if (bCreated) {
        scrollToBottom();
        lScrollBarPos = poScrollBar->value();
    }
}

// The two connections go to lambdas and can only be cut through their stored handles. Connecting
// twice without a disconnect in between would lose the first handles and run the slot twice. The
// first call, from the constructor, disconnects empty handles, which does nothing.
void QVX_DlgInfoTree::vConnectExpandSignals(bool bConnect)
{
    if (!bConnect) {
        disconnect(m_oExpandedConnection);
        disconnect(m_oCollapsedConnection);
        return;
    }
    m_oExpandedConnection =
        connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *) { slStoreItemExpandedStates(); });
    m_oCollapsedConnection =
        connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *) { slStoreItemExpandedStates(); });
}

// Calls the cursor slots directly, as if the calculation data had just reported a change for each
// display that has an items object.
void QVX_DlgInfoTree::vRefreshCursorRows()
{
    if (!poCalcData)
        return;
    for (auto *po : oAnalogDisplayItems)
        slCursorAnalogDataChanged(poCalcData->poGetAnalogDisplayInfo(po->lDisplayId));
    for (auto *po : oFFTDisplayItems)
        slCursorFFTDataChanged(poCalcData->poGetFFTDisplayInfo(po->lDisplayId));
    for (auto *po : oDigitalDisplayItems)
        slCursorDigitalDataChanged(poCalcData->poGetDigitalDisplayInfo(po->lDisplayId));
    for (auto *po : oHistogramDisplayItems)
        slCursorHistogramDataChanged(poCalcData->poGetHistogramDisplayInfo(po->lDisplayId));
    for (auto *po : oSpreadDisplayItems)
        slCursorSpreadDataChanged(poCalcData->poGetSpreadDisplayInfo(po->lDisplayId));
    for (auto *po : oXYDisplayItems)
        slCursorXYDataChanged(poCalcData->poGetXYDisplayInfo(po->lDisplayId));
}

// Builds three levels: group, plug-in and text line. These are plain tree items and not
// QVX_TreeInfoItem, so the dynamic casts in the click and menu code give null for them.
void QVX_DlgInfoTree::vBuildPlugInRows()
{
    for (auto itGroup = oPlugInInfos.cbegin(); itGroup != oPlugInInfos.cend(); ++itGroup) {
        auto *poGroupRow = new QTreeWidgetItem(this);
        poGroupRow->setText(0, itGroup.key());
        QFont oFont = poGroupRow->font(0);
        oFont.setWeight(klBold);
        poGroupRow->setFont(0, oFont);
        // This mark lets a partial build find the row as a plug-in top and keeps contextMenuEvent
        // from opening a menu on it.
        poGroupRow->setData(0, klRolePlugIn, true);
        for (const PlugInInfo &roInfo : itGroup.value()) {
            // Overwritten for each block, so the group row ends with the id of its last one:
            // blocks of plug-ins 4 and 9 leave 9.
            poGroupRow->setData(0, klRolePlugInId, roInfo.lPlugInID);
            auto *poPlugInRow = new QTreeWidgetItem(poGroupRow);
            poPlugInRow->setText(0, roInfo.sText);
            poPlugInRow->setForeground(0, QBrush(Qt::blue));
            poPlugInRow->setData(0, klRolePlugIn, true);
            poPlugInRow->setData(0, klRolePlugInId, roInfo.lPlugInID);
            for (const QString &sLine : roInfo.oLines) {
                auto *poLine = new QTreeWidgetItem(poPlugInRow);
                poLine->setText(0, sLine);
                poLine->setData(0, klRolePlugIn, true);
                poLine->setData(0, klRolePlugInId, roInfo.lPlugInID);
            }
            poPlugInRow->setExpanded(true);
        }
        poGroupRow->setExpanded(true);
    }
}

// Copies the open or closed state of the rows into the group flags and items objects. Runs on a
// user's expand or collapse and before the rebuilds that have to keep the view.
void QVX_DlgInfoTree::slStoreItemExpandedStates()
{
    // Select mode opens every row by rule; what the user saw before is kept
    // for the return to normal mode.
    if (bSelectMode)
        return;
    for (int g = 0; g <= klMiscGroup; ++g) {
        const GroupRef oRef = oGroup(g);
        // A group without a header keeps the flag it had.
        if (*oRef.ppoHeader)
            *oRef.pbExpanded = (*oRef.ppoHeader)->isExpanded();
    }
    for (int t = 0; t < 6; ++t)
        for (BaseDisplayInfoItems *po : loDisplayItems(t))
            po->vStoreExpandedStates();
    for (BaseChannelInfoItems *po : loChannelItems())
        po->vStoreExpandedStates();
}

// Turns the check marks into hidden flags. Meant for select mode only: a row without a check state
// reads as Qt::Unchecked and would be stored as hidden. It must run before the rebuild that
// removes the marked rows. A partly checked header counts as shown.
void QVX_DlgInfoTree::vStoreItemCheckStates()
{
    for (int g = 0; g <= klMiscGroup; ++g) {
        const GroupRef oRef = oGroup(g);
        if (*oRef.ppoHeader)
            *oRef.pbHidden = (*oRef.ppoHeader)->checkState(0) == Qt::Unchecked;
    }
    for (int t = 0; t < 6; ++t)
        for (BaseDisplayInfoItems *po : loDisplayItems(t))
            po->vStoreCheckStates();
    for (BaseChannelInfoItems *po : loChannelItems())
        po->vStoreCheckStates();
}

// In select mode the first call stores nothing, and the signal makes the page place and raise its
// buttons again after the rebuild.
void QVX_DlgInfoTree::slUpdateInfos()
{
    slStoreItemExpandedStates();
    vBuildTree(bSelectMode, true);
    if (bSelectMode)
        Q_EMIT sigShowButtons();
}

void QVX_DlgInfoTree::slShowInfos()
{
    // Has to come before the mode changes, since the method returns at once in select mode and the
    // user's expanded states would be lost.
    slStoreItemExpandedStates();
    bSelectMode = true;
    vBuildTree(true, true);
    Q_EMIT sigShowButtons();
}

void QVX_DlgInfoTree::slSelectModeOk()
{
    // The marks exist only in the rows, so they are read before vBuildTree replaces them. The new
    // flags then decide what the normal tree shows.
    vStoreItemCheckStates();
    bSelectMode = false;
    vBuildTree(false, true);
    Q_EMIT sigHideButtons();
    Q_EMIT sigNotifySettingsChanged();
}

// Leaves without reading the check marks. The hidden flags are still those from before, so the
// rebuild shows the former choice, and no change of settings is reported.
void QVX_DlgInfoTree::slSelectModeCancel()
{
    bSelectMode = false;
    vBuildTree(false, true);
    Q_EMIT sigHideButtons();
}

// Spreads a check state through the tree in select mode. Children and grandchildren take the state
// of the clicked row. A checked row also checks all its ancestors, since it could not be shown
// under a hidden one; an unchecked row leaves its ancestors as they are. A click on the text
// counts as well, not only one on the box.
void QVX_DlgInfoTree::slItemClicked(QTreeWidgetItem *poItem, int)
{
    if (!bSelectMode || !poItem)
        return;
    const Qt::CheckState eState = poItem->checkState(0);
    for (int i = 0; i < poItem->childCount(); ++i) {
        QTreeWidgetItem *poChild = poItem->child(i);
        poChild->setCheckState(0, eState);
        for (int j = 0; j < poChild->childCount(); ++j)
            poChild->child(j)->setCheckState(0, eState);
    }
    if (eState == Qt::Checked) {
        for (QTreeWidgetItem *po = poItem->parent(); po; po = po->parent())
            po->setCheckState(0, Qt::Checked);
    }
}

// Paints a row black only if it and all its ancestors are checked, so that the colour tells what
// will be visible after OK. A checked display below an unchecked group is grey. A row without a
// check state is grey too, together with everything below it.
void QVX_DlgInfoTree::vColorCheckedRows()
{
    // A lambda cannot call itself by name, so it is held in a std::function that it captures by
    // reference. It is used only inside this method, while that variable lives.
    std::function<void(QTreeWidgetItem *, bool)> vColor = [&vColor](QTreeWidgetItem *poItem, bool bAncestorsOn) {
        const bool bOn = bAncestorsOn && poItem->data(0, Qt::CheckStateRole).isValid() &&
                         poItem->checkState(0) != Qt::Unchecked;
        poItem->setForeground(0, QBrush(bOn ? Qt::black : Qt::gray));
        for (int i = 0; i < poItem->childCount(); ++i)
            vColor(poItem->child(i), bOn);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        vColor(topLevelItem(i), true);
}

void QVX_DlgInfoTree::mouseReleaseEvent(QMouseEvent *poEvent)
{
    // The base class has to handle the release first: it changes the check box and emits the click
    // that slItemClicked spreads. Colouring before that would show the old states.
    QTreeWidget::mouseReleaseEvent(poEvent);
    if (bSelectMode)
        vColorCheckedRows();
}

void QVX_DlgInfoTree::slStoreSelectedItem()
{
    const QList<QTreeWidgetItem *> loSelected = selectedItems();
    // An empty selection keeps the rows remembered before, so a command still has its target after
    // the selection has been cleared.
    if (loSelected.isEmpty())
        return;
    oSelectedItems = QVector<QTreeWidgetItem *>(loSelected.begin(), loSelected.end());
}

void QVX_DlgInfoTree::slItemDoubleClicked(QTreeWidgetItem *poItem, int)
{
    if (!poItem)
        return;
    oSelectedItems = {poItem};
    auto *poRow = dynamic_cast<QVX_TreeInfoItem *>(poItem);
    if (!poRow || !poRow->bCalcRow)
        return;
    // A result line without a job of its own stands for its parent, so the settings are opened for
    // the parent row.
    if (poRow->lJobID == -1 && poRow->parent())
        oSelectedItems = {poRow->parent()};
    slCalcSettings();
}

// Runs for an action of the jump menu and asks, by signal, for a display to be scrolled to the
// position of the first remembered row. The display comes from the action's data and is found
// through sender(), so a direct call without a signal does nothing.
void QVX_DlgInfoTree::slJumpToPosition()
{
    auto *poAction = qobject_cast<QAction *>(sender());
    if (!poAction || oSelectedItems.isEmpty())
        return;
    auto *poRow = dynamic_cast<QVX_TreeInfoItem *>(oSelectedItems.first());
    if (!poRow)
        return;
    const quint64 qwData = static_cast<quint64>(poAction->data().toLongLong());
    // Undoes the packing of vPrepareJumpMenu: the low 32 bits are the display type, the high 32
    // bits the display id. 0x0000000500000002 gives type 2 and id 5. The step through uint32_t and
    // int32_t brings negative numbers back unchanged.
    const int lType = static_cast<int32_t>(static_cast<uint32_t>(qwData & 0xFFFFFFFFu));
    const int lId = static_cast<int32_t>(static_cast<uint32_t>(qwData >> 32));
    // The largest double marks a row with a single position; any other second value makes the jump
    // an interval from dPosX to dPosX2.
    if (poRow->dPosX2 != std::numeric_limits<double>::max())
        Q_EMIT sigScrollToPosition(lType, lId, qMakePair(poRow->dPosX, poRow->dPosX2));
    else
        Q_EMIT sigScrollToPosition(lType, lId, poRow->dPosX);
}

void QVX_DlgInfoTree::slScrollBarAction(int lAction)
{
    // The test covers the actions from a single step to a slider drag and leaves out
    // SliderNoAction. sliderPosition is read because value() still holds the old position while
    // this signal is delivered.
    if (lAction >= QAbstractSlider::SliderSingleStepAdd && lAction <= QAbstractSlider::SliderMove)
        lScrollBarPos = poScrollBar->sliderPosition();
}

bool QVX_DlgInfoTree::eventFilter(QObject *poObject, QEvent *poEvent)
{
    // The bar can be hidden while all rows fit and come back later; the remembered position is
    // then set again. The event is not consumed.
    if (poObject == poScrollBar && poEvent->type() == QEvent::Show)
        poScrollBar->setValue(lScrollBarPos);
    return QTreeWidget::eventFilter(poObject, poEvent);
}

void QVX_DlgInfoTree::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_C:
        // The letter alone is no command here; with Control it copies.
        if (poEvent->modifiers() & Qt::ControlModifier)
            slCalcCopyToClipboard();
        // Returns without the base class, whose keyboard search would otherwise jump to a row that
        // starts with this letter.
        return;
    case Qt::Key_Delete:
        poActCalcDelete->trigger();
        break;
    case Qt::Key_Control:
        bCtrlDown = true;
        break;
    default:
        break;
    }
    // The other keys still reach the base class, including Delete after its action has run. Keys
    // the base class ignores travel on to the page, which can relay them.
    QTreeWidget::keyPressEvent(poEvent);
}

void QVX_DlgInfoTree::keyReleaseEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Control)
        bCtrlDown = false;
    QTreeWidget::keyReleaseEvent(poEvent);
}

// Chooses one of four menus by the place of the row. Calculation rows get the calculation menu,
// channel headers and the rows directly below them the channel menu, rows two levels below a
// display header the cursor menu, and all others, as well as the empty area, the default menu.
// Select mode and plug-in rows have none.
void QVX_DlgInfoTree::contextMenuEvent(QContextMenuEvent *poEvent)
{
    if (bSelectMode)
        return;
    QTreeWidgetItem *poItem = itemAt(poEvent->pos());
    if (poItem && poItem->data(0, klRolePlugIn).toBool())
        return;
    // Stored even when it is null, so that a click on the empty area does not leave an earlier row
    // behind.
    poContextItem = poItem;
    auto *poRow = dynamic_cast<QVX_TreeInfoItem *>(poItem);
    QMenu *poMenu = poMenuDefault;
    if (poRow && poRow->bCalcRow) {
        // A result line without a job of its own acts for its parent's.
        auto *poJob = qobject_cast<QVX_CalcJob *>(QVX_JobControl::poGetInstance()->poGetJob(poRow->lJobID));
        if (!poJob) {
            auto *poParent = dynamic_cast<QVX_TreeInfoItem *>(poRow->parent());
            if (poParent)
                poJob = qobject_cast<QVX_CalcJob *>(QVX_JobControl::poGetInstance()->poGetJob(poParent->lJobID));
        }
        vPrepareCalcMenu(poJob);
        vPrepareJumpMenu(poRow);
        poMenu = poMenuCalc;
    } else if (poItem) {
        QTreeWidgetItem *poParent = poItem->parent();
        QTreeWidgetItem *poGrand = poParent ? poParent->parent() : nullptr;
        const bool bChannelRow = poItem == poAnalogChannelHeader || poItem == poDigitalChannelHeader ||
                                 (poParent && (poParent == poAnalogChannelHeader || poParent == poDigitalChannelHeader));
        bool bCursorRow = false;
        // The test for poGrand is needed because the header of an absent group is null: without
        // it, a row with no grandparent would match such a group and get the cursor menu.
        for (int t = 0; t < 6 && poGrand; ++t)
            bCursorRow = bCursorRow || poGrand == *oGroup(t).ppoHeader;
        if (bChannelRow)
            poMenu = poMenuChannel;
        else if (bCursorRow)
            poMenu = poMenuCursor;
    }
    // exec runs an event loop of its own, in which signals may rebuild the tree. The row pointers
    // of this method must not be used after it.
    poMenu->exec(poEvent->globalPos());
}

// Fills the jump menu with the displays that accept the row's channel. The channel is looked up by
// the text of its row, so that text has to be the channel's name.
void QVX_DlgInfoTree::vPrepareJumpMenu(QVX_TreeInfoItem *poRow)
{
    // A value row of its own job sits under its channel's row; a result
    // line without a job of its own one level deeper.
    QVX_Job *poJob = QVX_JobControl::poGetInstance()->poGetJob(poRow->lJobID);
    const bool bOwnJob = qobject_cast<QVX_CalcJob *>(poJob) != nullptr;
    QTreeWidgetItem *poChannelRow = bOwnJob ? poRow->parent() : (poRow->parent() ? poRow->parent()->parent() : nullptr);
    QVX_Channel *poChannel =
        poChannelRow && poSettings ? poSettings->poGetChannelByName(poChannelRow->text(0)) : nullptr;
    if (poChannel) {
        // Deletes the actions of the last call and their connections with them, so the entries do
        // not pile up.
        poMenuJumpTo->clear();
        for (QVX_BaseDisplay *poDisplay : QVX_DisplayControl::poGetInstance()->getDisplayList(255)) {
            if (!poDisplay->acceptsChannel(poChannel))
                continue;
            QAction *poAction = poMenuJumpTo->addAction(poDisplay->sGetTitle());
            // Packs id and type into one number for slJumpToPosition. Both pass through uint32_t
            // first, since a negative type would otherwise be sign-extended and overwrite the id
            // in the upper half.
            const quint64 qwData = (static_cast<quint64>(static_cast<uint32_t>(poDisplay->lDisplayId)) << 32) |
                                   static_cast<uint32_t>(poDisplay->getDisplayType());
            poAction->setData(static_cast<qlonglong>(qwData));
            connect(poAction, &QAction::triggered, this, &QVX_DlgInfoTree::slJumpToPosition);
        }
    }
    // A row without a position has nowhere to jump to, whatever displays are listed.
    poMenuJumpTo->setEnabled(poRow->bHasPosition);
}

// Registers a device channel under its id. Null and other channel types are ignored, and a second
// call for a known id changes nothing. The tree is not rebuilt here; the channel appears in a
// later build, once it has values.
void QVX_DlgInfoTree::vAddDeviceChannel(QVX_DeviceChannel *poChannel)
{
    if (!poChannel)
        return;
    const int lId = poChannel->lGetChID();
    if (poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        if (!oAnalogChannelItems.contains(lId))
            oAnalogChannelItems.insert(lId, new AnalogChannelInfoItems(poChannel));
    } else if (poChannel->dwGetType() == QVX_Channel::kTypeDevDI) {
        if (!oDigitalChannelItems.contains(lId))
            oDigitalChannelItems.insert(lId, new DigitalChannelInfoItems(poChannel));
    }
}

void QVX_DlgInfoTree::vAddFileChannel(QVX_FileChannel *poChannel)
{
    if (!poChannel)
        return;
    const int lId = poChannel->lGetChID();
    const uint32_t dwType = poChannel->dwGetType();
    // Tested by pointer before the type, so that this channel goes to Misc whatever its type is.
    // Any earlier Misc object is replaced.
    if (poSettings && poChannel == poSettings->poGetMiscChannel()) {
        delete poMiscItems;
        poMiscItems = new MiscInfoItems(poChannel);
    } else if (dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeAvFileAI) {
        // A known id keeps its items object, with its flags, and is only pointed to the new
        // channel.
        if (AnalogChannelInfoItems *poItems = oAnalogChannelItems.value(lId))
            poItems->poChannel = poChannel->poGetFileAIChannel();
        else
            oAnalogChannelItems.insert(lId, new AnalogChannelInfoItems(poChannel->poGetFileAIChannel()));
    } else if (dwType == QVX_Channel::kTypeFileDI) {
        if (DigitalChannelInfoItems *poItems = oDigitalChannelItems.value(lId))
            poItems->poChannel = poChannel->poGetFileDIChannel();
        else
            oDigitalChannelItems.insert(lId, new DigitalChannelInfoItems(poChannel->poGetFileDIChannel()));
    } else {
        // An unsupported type leaves before the connections are made, so no values arrive for a
        // channel without an items object.
        return;
    }
    // The unique connection matters because a channel can be added repeatedly; without it each
    // value would be delivered once per call.
    connect(poChannel, &QVX_FileChannel::sigSetCalcValueInfo, this, &QVX_DlgInfoTree::slSetCalcValueInfo,
            Qt::UniqueConnection);
    connect(poChannel, &QVX_FileChannel::sigRemoveCalcValueInfo, this, &QVX_DlgInfoTree::slRemoveCalcValueInfo,
            Qt::UniqueConnection);
}

// Takes the channel's items object out of the tree's keeping, deletes it and rebuilds. A channel
// that is not registered changes nothing and causes no rebuild.
void QVX_DlgInfoTree::vRemoveFileChannel(QVX_FileChannel *poChannel)
{
    if (!poChannel)
        return;
    const int lId = poChannel->lGetChID();
    const uint32_t dwType = poChannel->dwGetType();
    BaseChannelInfoItems *poGone = nullptr;
    // Compared with the channel stored when Misc was set up, not with the present one of the
    // settings, which may have changed since.
    if (poMiscItems && poChannel == poMiscItems->poChannel) {
        poGone = poMiscItems;
        poMiscItems = nullptr;
    } else if ((dwType == QVX_Channel::kTypeFileAI || dwType == QVX_Channel::kTypeAvFileAI) &&
               oAnalogChannelItems.contains(lId)) {
        poGone = oAnalogChannelItems.take(lId);
    } else if (dwType == QVX_Channel::kTypeFileDI && oDigitalChannelItems.contains(lId)) {
        poGone = oDigitalChannelItems.take(lId);
    } else {
        return;
    }
    // No value may reach the items object once it is gone.
    disconnect(poChannel, &QVX_FileChannel::sigSetCalcValueInfo, this, &QVX_DlgInfoTree::slSetCalcValueInfo);
    disconnect(poChannel, &QVX_FileChannel::sigRemoveCalcValueInfo, this, &QVX_DlgInfoTree::slRemoveCalcValueInfo);
    delete poGone;
    // By now the object is out of its map, so the walk that stores the expanded states no longer
    // meets it.
    slUpdateInfos();
}

void QVX_DlgInfoTree::vSetCursorColor(int lDisplayType, int lDisplayId, int lCursor, const QColor &oColor)
{
    // A display sends its cursor colours whenever its palette is applied
    // (at its creation, on every new display of a group): the tree is
    // rebuilt only when a colour it shows has changed.
    BaseDisplayInfoItems *poItems = poGetDisplayItems(lDisplayType, lDisplayId);
    // oCursors is indexed with 0 and 1 here, so other cursor numbers are turned away before the
    // access.
    if (!poItems || (lCursor != 0 && lCursor != 1) || poItems->oCursors[lCursor].oColor == oColor)
        return;
    poItems->oCursors[lCursor].oColor = oColor;
    slUpdateInfos();
}

void QVX_DlgInfoTree::vSetDisplayTitle(int lDisplayType, int lDisplayId, const QString &sNewName)
{
    BaseDisplayInfoItems *poItems = poGetDisplayItems(lDisplayType, lDisplayId);
    // An unchanged title returns early, since the update below rebuilds the whole tree.
    if (!poItems || poItems->sTitle == sNewName)
        return;
    poItems->sTitle = sNewName;
    slUpdateInfos();
}

// Moves the active mark from one items object to another. The old mark is removed first, whatever
// comes next. With null, or a display the tree does not know, the method ends there and the rows
// stay as they are until the next build.
void QVX_DlgInfoTree::vSetActiveDisplay(QVX_BaseDisplay *poDisplay)
{
    if (poActiveDisplayItems) {
        poActiveDisplayItems->bActive = false;
        poActiveDisplayItems = nullptr;
    }
    BaseDisplayInfoItems *poItems =
        poDisplay ? poGetDisplayItems(poDisplay->getDisplayType(), poDisplay->lDisplayId) : nullptr;
    if (!poItems)
        return;
    // Set before the rebuild, so that the new rows are created with the mark already in place.
    poItems->bActive = true;
    poActiveDisplayItems = poItems;
    slStoreItemExpandedStates();
    vBuildTree(bSelectMode, true);
}

void QVX_DlgInfoTree::vRetranslate()
{
    static const char *const apszTexts[8] = {
        QT_TR_NOOP("Analog Displays"), QT_TR_NOOP("Digital Displays"), QT_TR_NOOP("FFT Displays"),
        QT_TR_NOOP("Histogram Displays"), QT_TR_NOOP("Spread Displays"), QT_TR_NOOP("XY Displays"),
        QT_TR_NOOP("Analog Channels"), QT_TR_NOOP("Digital Channels")};
    // The texts are in the index order of oGroup. The rows are renamed in place, without a
    // rebuild; an absent group gets its translated text when poCreateHeader next creates its
    // header.
    for (int g = 0; g < 8; ++g)
        if (QVX_TreeInfoItem *poHeader = *oGroup(g).ppoHeader)
            poHeader->setText(0, tr(apszTexts[g]));
}

// Collects the stored flags, not the state of the rows. Expand and collapse are stored as they
// happen in normal mode, so the flags are current. Check marks of a select mode still open are not
// included, since only OK stores them.
InfoDialogState QVX_DlgInfoTree::oGetViewState() const
{
    InfoDialogState o;
    o.bSelectMode = bSelectMode;
    // oGroup returns pointers for writing and is therefore not const. This method only reads
    // through them.
    auto *poSelf = const_cast<QVX_DlgInfoTree *>(this);
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        const GroupRef oRef = poSelf->oGroup(g);
        o.abExpanded[g] = *oRef.pbExpanded;
        o.abHidden[g] = *oRef.pbHidden;
    }
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        for (const BaseDisplayInfoItems *po : loDisplayItems(t)) {
            InfoDisplayItemState e;
            e.lDisplayId = po->lDisplayId;
            e.bDisplayExpanded = po->bExpanded;
            e.bCursorAExpanded = po->oCursors[0].bExpanded;
            e.bCursorBExpanded = po->oCursors[1].bExpanded;
            e.bCursorBAExpanded = po->bDiffExpanded;
            e.bDisplayHidden = po->bHidden;
            e.bCursorAHidden = po->oCursors[0].bHidden;
            e.bCursorBHidden = po->oCursors[1].bHidden;
            e.bCursorBAHidden = po->bDiffHidden;
            o.avoDisplays[t].append(e);
        }
    }
    return o;
}

// Takes over a saved view and rebuilds the tree from it. The present expanded states are
// deliberately not stored first, because that would overwrite the flags just applied with those of
// the old rows. A display group without displays does not keep its saved expanded flag: the build
// sets it to open.
void QVX_DlgInfoTree::vApplyViewState(const InfoDialogState &oState)
{
    bSelectMode = oState.bSelectMode;
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        const GroupRef oRef = oGroup(g);
        *oRef.pbExpanded = oState.abExpanded[g];
        *oRef.pbHidden = oState.abHidden[g];
    }
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        for (BaseDisplayInfoItems *po : loDisplayItems(t)) {
            // The first entry of the display wins; displays without one keep
            // their flags, entries without a display are left alone.
            for (const InfoDisplayItemState &e : oState.avoDisplays[t]) {
                if (e.lDisplayId != po->lDisplayId)
                    continue;
                po->bExpanded = e.bDisplayExpanded;
                po->oCursors[0].bExpanded = e.bCursorAExpanded;
                po->oCursors[1].bExpanded = e.bCursorBExpanded;
                po->bDiffExpanded = e.bCursorBAExpanded;
                po->bHidden = e.bDisplayHidden;
                po->oCursors[0].bHidden = e.bCursorAHidden;
                po->oCursors[1].bHidden = e.bCursorBHidden;
                po->bDiffHidden = e.bCursorBAHidden;
                break;
            }
        }
    }
    vBuildTree(bSelectMode, true);
    // One of the two signals is sent in either case, so that the page's buttons match the mode
    // just applied.
    if (bSelectMode)
        Q_EMIT sigShowButtons();
    else
        Q_EMIT sigHideButtons();
}


