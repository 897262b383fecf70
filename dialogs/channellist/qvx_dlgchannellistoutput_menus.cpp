// SPDX-License-Identifier: GPL-3.0-or-later
// The context menus of the output channel tree: the fixed entries, the
// value choices built from what the cards offer (amplitudes, offsets,
// filters, stop levels, output-enable modes, digital levels), and each
// menu built for the selection, offering only what every selected output
// can take and checking what all of them agree on.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "dialogs/channellist/qvx_channeltreecommands.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"

namespace {

using Item = QVX_TreeChannelItem;
using Cmp = QVX_ChannelTreeCommands;

// Both masks are tested against the output flags of an analog output. With neither bit set, the
// output counts as single-ended.
constexpr uint32_t kAODiff = 0x4;
constexpr uint32_t kAODoubleOut = 0x80;
// Kept apart from the analog mask although the value is equal, because it is tested against the
// flags of digital outputs.
constexpr uint32_t kDODiff = 0x4;
// The bits of the stop-level and output-enable masks the menus offer.
constexpr uint32_t kaStopLevelBits[] = {1, 2, 4, 8, 16};
// The bits double as keys of the choice tables, cast to int32_t. A bit that is not listed here
// gets no menu entry, even if a card reports it as available.
constexpr uint32_t kaEnableModeBits[] = {1, 2, 4, 8};

// Step -1 takes every value, 0 none, any other its multiples.
bool bFitsStep(int32_t lValue, int32_t lStep)
{
    // Both special cases have to come before the modulo: a remainder by 0 is undefined, and so is
    // the smallest int32_t by -1.
    if (lStep == -1)
        return true;
    if (lStep == 0)
        return false;
    return lValue % lStep == 0;
}

// Both limits are included. With the range 100 to 2500 and step 100, 2500 passes, 2550 fails on
// the step and 2600 on the limit. A step of 0 rejects even values within the limits.
bool bInRange(int32_t lValue, int32_t lMin, int32_t lMax, int32_t lStep)
{
    return lValue >= lMin && lValue <= lMax && bFitsStep(lValue, lStep);
}

// "+500 mV", "0 mV", "-500 mV".
QString sSignedChoice(int32_t lValue)
{
    // QString::number writes the minus sign itself, so a sign is added for positive values alone
    // and zero stays without one.
    return (lValue > 0 ? QStringLiteral("+") : QString()) + QString::number(lValue) + QStringLiteral(" mV");
}

// A choice table's entries, in key order, into the menu.
void vAddChoices(QMenu *poMenu, const QMap<int32_t, QAction *> &roTable)
{
    for (QAction *poAction : roTable)
        poMenu->addAction(poAction);
}

// The choice actions outlive a menu build, so those hidden for the last selection have to be shown
// again before the new selection hides its own. The tables are passed as pointers, which avoids
// copying them into the list.
void vSetVisible(std::initializer_list<const QMap<int32_t, QAction *> *> lpoTables)
{
    for (const QMap<int32_t, QAction *> *poTable : lpoTables)
        for (QAction *poAction : *poTable)
            poAction->setVisible(true);
}

// setChecked emits toggled and changed but not triggered, so code connected to triggered does not
// run while a menu is being prepared.
void vUncheck(std::initializer_list<const QMap<int32_t, QAction *> *> lpoTables)
{
    for (const QMap<int32_t, QAction *> *poTable : lpoTables)
        for (QAction *poAction : *poTable)
            poAction->setChecked(false);
}

// A value without an entry is no error: QMap::value then returns a null pointer and nothing gets
// checked. An output set to 750 mV, for example, leaves a table of 500 and 1000 without a mark.
void vCheckKey(const QMap<int32_t, QAction *> &roTable, bool bSame, int32_t lKey)
{
    if (bSame)
        if (QAction *poAction = roTable.value(lKey))
            poAction->setChecked(true);
}

// The sub-menus of the last build go; each build makes its own.
void vClearBuiltMenu(QMenu *poMenu)
{
    // clear() deletes just the actions the menu itself owns, such as separators. The fixed entries
    // and the choices are children of the dialog, so they are taken out here and can be added
    // again.
    poMenu->clear();
    // The sub-menus are children of the menu and survive clear(), so without this they would pile
    // up with each build. Searching direct children only keeps a nested menu from being deleted
    // twice, once through its parent and once here.
    const QList<QMenu *> lpoSubMenus = poMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    for (QMenu *poSub : lpoSubMenus)
        delete poSub;
}

// The new menu belongs to poMenu and lives until the next vClearBuiltMenu on it, so the returned
// pointer must not be kept beyond the build.
QMenu *poNewSubMenu(QMenu *poMenu, const QString &sTitle)
{
    poMenu->addSeparator();
    return poMenu->addMenu(sTitle);
}

// One setting over the selection.
struct Merged {
    // Depending on the vMerge overload used, either bValue or lValue carries the merged setting;
    // the other keeps its default.
    bool bValue = false;
    int32_t lValue = 0;
    // Starts false, so a selection without outputs leaves the menu without check marks.
    bool bSame = false;
    // Has to start true because vMerge combines it with the feature flag of each output in turn.
    // After an empty selection it is therefore still true, and the menu builders reset it
    // themselves.
    bool bAvailable = true;
};

void vMerge(bool bFirst, bool bValue, Merged &ro, bool bFeature)
{
    // The availability so far goes into the last argument, so once an output lacks the feature, a
    // later one that has it cannot bring the setting back.
    Cmp::vCompareBool(bFirst, bValue, ro.bValue, ro.bSame, ro.bAvailable, ro.bAvailable && bFeature);
}

// Callers cast unsigned values to int32_t first: a uint32_t converts equally well to bool and to
// int32_t, so the call would be ambiguous between the two overloads.
void vMerge(bool bFirst, int32_t lValue, Merged &ro, bool bFeature)
{
    Cmp::vCompareInt(bFirst, lValue, ro.lValue, ro.bSame, ro.bAvailable, ro.bAvailable && bFeature);
}

}  // namespace

// ---- actions ---------------------------------------------------------

void QVX_DlgChannelListOutput::vCreateActions()
{
    // Without a group the entry is a plain command; with one it becomes checkable. The groups must
    // exist before this method runs, since a null group would silently give an entry that cannot
    // be checked.
    auto poFixed = [this](QActionGroup *poGroup) {
        auto *poAction = new QAction(this);
        if (poGroup) {
            poAction->setCheckable(true);
            poGroup->addAction(poAction);
        }
        return poAction;
    };
    poActAOEnable = poFixed(poGrpAOEnable);
    poActAODisable = poFixed(poGrpAOEnable);
    poActAOSingleEnded = poFixed(poGrpAOOutputType);
    poActAODifferential = poFixed(poGrpAOOutputType);
    poActAODoubleOut = poFixed(poGrpAOOutputType);
    poActAOSettings = poFixed(nullptr);
    poActDOEnable = poFixed(poGrpDOEnable);
    poActDODisable = poFixed(poGrpDOEnable);
    poActDOSingleEnded = poFixed(poGrpDOOutputType);
    poActDODifferential = poFixed(poGrpDOOutputType);
    poActDOSettings = poFixed(nullptr);
    poActRemoveAssignedData = poFixed(nullptr);
    poActChangeDevName = poFixed(nullptr);
    poActIdentifyDevice = poFixed(nullptr);
    poActShowReportName = poFixed(nullptr);
    connect(poActAOSettings, &QAction::triggered, this, &QVX_DlgChannelListOutput::slSetupAOChannel);
    connect(poActDOSettings, &QAction::triggered, this, &QVX_DlgChannelListOutput::slSetupDOChannel);
    connect(poActRemoveAssignedData, &QAction::triggered, this, &QVX_DlgChannelListOutput::slRemoveAssignedChannel);
    connect(poActChangeDevName, &QAction::triggered, this, &QVX_DlgChannelListOutput::slChangeDeviceName);
    connect(poActShowReportName, &QAction::triggered, this, &QVX_DlgChannelListOutput::slShowReportNameForSetting);

    // This array and the slot array below are matched by index, so a new column toggle needs its
    // entry at the same position in both. The double pointers let the loop fill in the member
    // variables.
    QAction **appoShow[] = {&poActShowAssignedCh, &poActShowOutputLow,  &poActShowOutputHigh,
                            &poActShowOutput,     &poActShowOffset,     &poActShowFilter,
                            &poActShowOutputType, &poActShowStopLevel,  &poActShowEnableOutput};
    void (QVX_DlgChannelListOutput::*apfnSlots[])(bool) = {
        &QVX_DlgChannelListOutput::slShowAssignedCh, &QVX_DlgChannelListOutput::slShowOutputLow,
        &QVX_DlgChannelListOutput::slShowOutputHigh, &QVX_DlgChannelListOutput::slShowOutput,
        &QVX_DlgChannelListOutput::slShowOffset,     &QVX_DlgChannelListOutput::slShowFilter,
        &QVX_DlgChannelListOutput::slShowOutputType, &QVX_DlgChannelListOutput::slShowStopLevel,
        &QVX_DlgChannelListOutput::slShowEnableOutput};
    for (size_t i = 0; i < std::size(appoShow); ++i) {
        QAction *poAction = new QAction(this);
        poAction->setCheckable(true);
        // Checked before the signals are connected, so that creating the actions neither calls the
        // column slots nor reports changed settings.
        poAction->setChecked(true);
        connect(poAction, &QAction::toggled, this, apfnSlots[i]);
        // QAction emits changed for other properties too, such as text, visibility or enabled
        // state, so the notification is not limited to toggling.
        connect(poAction, &QAction::changed, this, &QVX_DlgChannelListOutput::sigNotifySettingsChanged);
        *appoShow[i] = poAction;
    }
}

// The key must not be in the table yet. QMap::insert would replace the pointer, while the old
// action would stay in the group and with the dialog. Callers check contains() first or, for the
// amplitudes, start from an emptied table.
QAction *QVX_DlgChannelListOutput::poNewChoice(QActionGroup *poGroup, QMap<int32_t, QAction *> &roTable,
                                               int32_t lKey, const QString &sText)
{
    auto *poAction = new QAction(sText, this);
    poAction->setCheckable(true);
    poGroup->addAction(poAction);
    roTable.insert(lKey, poAction);
    return poAction;
}

// ---- value choices ---------------------------------------------------

void QVX_DlgChannelListOutput::vRebuildAOAmplitudeActions(QVX_Channel *poChannel)
{
    // A null channel and one that is not an analog output are both ignored, and the existing
    // choices stay.
    QVX_DevAOChannel *poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    // The amplitude table reflects the limits of one output at a time and is replaced when they
    // differ, whereas the other choice tables grow with each output passed in.
    const int32_t alKey[3] = {poOutput->lGetAmplitudeMin(), poOutput->lGetAmplitudeMax(),
                              poOutput->lGetAmplitudeStep()};
    // Made from equal limits, the choices would come out the same.
    if (m_bAmplitudeKeySet && std::equal(std::begin(alKey), std::end(alKey), std::begin(m_alAmplitudeKey)))
        return;
    // The limits are remembered even if no choice results from them, so the next call with the
    // same limits returns early instead of clearing again.
    std::copy(std::begin(alKey), std::end(alKey), std::begin(m_alAmplitudeKey));
    m_bAmplitudeKeySet = true;
    for (QAction *poAction : qAsConst(oAOAmplitudeActions)) {
        // The action lives on until deleteLater takes effect, so it has to leave its group and its
        // menus now, or the old choices would still appear there beside the new ones.
        poGrpAOAmplitude->removeAction(poAction);
        // A choice may be the one being triggered right now (a refresh
        // from its own handler): it goes once control is back.
        for (QWidget *poWidget : poAction->associatedWidgets())
            poWidget->removeAction(poAction);
        poAction->deleteLater();
    }
    oAOAmplitudeActions.clear();
    const int32_t lMax = alKey[1];
    // Below the smallest candidate there is nothing to offer; the table has already been emptied
    // and stays so.
    if (lMax < 100)
        return;
    std::vector<int64_t> vllCandidates{100, 200, 500};
    // Counting in 64 bits keeps the last step from overflowing when lMax is close to the int32_t
    // limit. With lMax at 2500 the loop adds 1000, 1500, 2000 and 2500 to the three small values.
    for (int64_t ll = 1000; ll <= lMax; ll += 500)
        vllCandidates.push_back(ll);
    for (const int64_t ll : vllCandidates) {
        const auto lValue = static_cast<int32_t>(ll);
        // The lower limit and the step are applied here. With a minimum of 200 and step -1, the
        // candidate 100 is dropped and 200 stays.
        if (lValue >= alKey[0] && bFitsStep(lValue, alKey[2]))
            poNewChoice(poGrpAOAmplitude, oAOAmplitudeActions, lValue,
                        QString(QChar(0x00B1)) + QStringLiteral(" ") + QString::number(lValue) +
                            QStringLiteral(" mV"));
    }
}

void QVX_DlgChannelListOutput::vAddAOOffsetActions(QVX_Channel *poChannel)
{
    QVX_DevAOChannel *poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    // The walk starts at the minimum: -1000 to 1000 gives -1000, -500, 0, 500 and 1000. The
    // output's own offset step is not used here; vBuildAOMenu checks it and hides what does not
    // fit. The 64-bit counter cannot wrap at the upper limit.
    for (int64_t ll = poOutput->lGetOffsetMin(); ll <= poOutput->lGetOffsetMax(); ll += 500) {
        const auto lValue = static_cast<int32_t>(ll);
        if (!oAOOffsetActions.contains(lValue))
            poNewChoice(poGrpAOOffset, oAOOffsetActions, lValue, sSignedChoice(lValue));
    }
}

void QVX_DlgChannelListOutput::vAddAOFilterActions(QVX_Channel *poChannel)
{
    QVX_DevAOChannel *poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    // The key is the filter index, and the text comes from the output that first brought the index
    // in. Later outputs with the same index keep that text.
    for (uint32_t i = 0; i < poOutput->dwGetFilterCount(); ++i) {
        const auto lIndex = static_cast<int32_t>(i);
        if (!oAOFilterActions.contains(lIndex))
            poNewChoice(poGrpAOFilter, oAOFilterActions, lIndex, poOutput->sGetFilterText(lIndex));
    }
}

void QVX_DlgChannelListOutput::vAddAOStopLevelActions(QVX_Channel *poChannel)
{
    QVX_DevAOChannel *poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    // A mask of 5, for example, adds the choices with keys 1 and 4. Bits already added by another
    // output are skipped, so the table collects the levels of the outputs passed in.
    for (const uint32_t dwBit : kaStopLevelBits)
        if ((poOutput->dwGetAvailStopLevels() & dwBit) && !oAOStopLevelActions.contains(int32_t(dwBit)))
            poNewChoice(poGrpAOStopLevel, oAOStopLevelActions, int32_t(dwBit), poOutput->sGetStopLevelName(dwBit));
}

void QVX_DlgChannelListOutput::vAddAOEnableModeActions(QVX_Channel *poChannel)
{
    QVX_DevAOChannel *poOutput = poChannel ? poChannel->poToDevAOChannel() : nullptr;
    if (!poOutput)
        return;
    // Works like the stop levels: one choice per available bit, keyed by the bit, so that
    // vBuildAOMenu can test the key directly against an output's mask.
    for (const uint32_t dwBit : kaEnableModeBits)
        if ((poOutput->dwGetAvailEnableModes() & dwBit) && !oAOEnableModeActions.contains(int32_t(dwBit)))
            poNewChoice(poGrpAOEnableMode, oAOEnableModeActions, int32_t(dwBit),
                        poOutput->sGetOutputEnableName(dwBit));
}

namespace {

// The levels from lMin on, 500 mV apart on the 500 mV grid (a value off
// the grid moves away from zero onto it), while the sum stays within lMax.
std::vector<int32_t> vlLevelWalk(int32_t lMin, int32_t lMax)
{
    // The minimum is taken as it is, even off the grid, so the result holds at least one value.
    std::vector<int32_t> vl{lMin};
    int64_t ll = lMin;
    for (;;) {
        // The sum is 64 bits wide, so adding 500 near the int32_t limit cannot overflow.
        ll += 500;
        if (ll > lMax)
            break;
        // From -1200 the first sum is -700. Integer division truncates toward zero, so (-700 -
        // 500) / 500 gives -2 and the value becomes -1000. From there the walk stays on the grid
        // with -500, 0, 500 and so on.
        if (ll % 500 != 0)
            ll = ll < 0 ? ((ll - 500) / 500) * 500 : ((ll + 500) / 500) * 500;
        vl.push_back(static_cast<int32_t>(ll));
    }
    return vl;
}

}  // namespace

void QVX_DlgChannelListOutput::vAddDOLowLevelActions(QVX_Channel *poChannel)
{
    QVX_DevDOChannel *poOutput = poChannel ? poChannel->poToDevDOChannel() : nullptr;
    if (!poOutput)
        return;
    std::vector<int32_t> vl = vlLevelWalk(poOutput->lGetLowLevelMin(), poOutput->lGetLowLevelMax());
    // A maximum off the grid would be missed by the walk: -1000 to 1300 ends at 1000, and this
    // adds 1300. If the walk has already reached the maximum, the contains() check below drops the
    // duplicate.
    vl.push_back(poOutput->lGetLowLevelMax());
    for (const int32_t l : vl)
        if (!oDOLowLevelActions.contains(l))
            poNewChoice(poGrpDOLowLevel, oDOLowLevelActions, l, sSignedChoice(l));
}

void QVX_DlgChannelListOutput::vAddDOHighLevelActions(QVX_Channel *poChannel)
{
    QVX_DevDOChannel *poOutput = poChannel ? poChannel->poToDevDOChannel() : nullptr;
    if (!poOutput)
        return;
    for (const int32_t l : vlLevelWalk(poOutput->lGetHighLevelMin(), poOutput->lGetHighLevelMax()))
        if (!oDOHighLevelActions.contains(l))
            poNewChoice(poGrpDOHighLevel, oDOHighLevelActions, l, sSignedChoice(l));
}

void QVX_DlgChannelListOutput::vAddDOStopLevelActions(QVX_Channel *poChannel)
{
    QVX_DevDOChannel *poOutput = poChannel ? poChannel->poToDevDOChannel() : nullptr;
    if (!poOutput)
        return;
    // Digital outputs use the same bit list as analog ones but have a table and a group of their
    // own, so the choices of the two menus do not mix.
    for (const uint32_t dwBit : kaStopLevelBits)
        if ((poOutput->dwGetAvailStopLevels() & dwBit) && !oDOStopLevelActions.contains(int32_t(dwBit)))
            poNewChoice(poGrpDOStopLevel, oDOStopLevelActions, int32_t(dwBit), poOutput->sGetStopLevelName(dwBit));
}

// ---- menus -----------------------------------------------------------

void QVX_DlgChannelListOutput::vAddRowEntries(QMenu *poMenu, bool bOnCard)
{
    if (bOnCard) {
        poMenu->addAction(poActChangeDevName);
        // Depends on poContextItem, which poPrepareContextMenu sets before it builds the menu.
        if (poContextItem && Cmp::bOffersIdentify(poContextItem->poDevice)) {
            poMenu->addSeparator();
            poMenu->addAction(poActIdentifyDevice);
        }
    } else if (currentColumn() != kColAssigned) {
        poMenu->addAction(poActShowReportName);
    }
}

void QVX_DlgChannelListOutput::vBuildAOMenu(bool bOnCard)
{
    // Has to come before the loop below, which reads vpoSelAOChannels.
    dwCollectSelectedAOChannels();
    // The choices start visible and the loop only hides them, so what remains is what the whole
    // selection can take. If one output goes up to 2500 mV and another to 5000 mV, 3000 is hidden
    // by the first and the second does not bring it back.
    vSetVisible({&oAOAmplitudeActions, &oAOOffsetActions, &oAOFilterActions, &oAOStopLevelActions,
                 &oAOEnableModeActions});
    Merged oEnabled, oAmplitude, oOffset, oFilter, oDiff, oDouble, oStop, oEnableMode;
    bool bAllAssigned = true;
    bool bFirst = true;
    for (QVX_DevAOChannel *po : vpoSelAOChannels) {
        const uint32_t dwFlags = po->dwGetOutputFlags();
        vMerge(bFirst, po->bIsEnabled(), oEnabled, true);
        vMerge(bFirst, po->lGetOutputRange(), oAmplitude, true);
        vMerge(bFirst, po->lGetOffset(), oOffset, po->bIsOffsetAvailable());
        vMerge(bFirst, int32_t(po->dwGetFilterIndex()), oFilter, po->bIsFilterAvailable());
        vMerge(bFirst, (dwFlags & kAODiff) != 0, oDiff, po->bIsDiffAvailable());
        vMerge(bFirst, (dwFlags & kAODoubleOut) != 0, oDouble, po->bIsDoubleOutAvailable());
        vMerge(bFirst, int32_t(po->dwGetStopLevel()), oStop, po->bIsStopLevelAvailable());
        vMerge(bFirst, int32_t(po->dwGetEnableMode()), oEnableMode, po->bIsEnableOutAvailable());
        if (!po->poGetAssignedChannel())
            bAllAssigned = false;
        // Cleared after all merges of the first output, because each setting needs its own first
        // comparison.
        bFirst = false;

        // What this output cannot take is not offered.
        for (auto it = oAOAmplitudeActions.cbegin(); it != oAOAmplitudeActions.cend(); ++it)
            if (!bInRange(it.key(), po->lGetAmplitudeMin(), po->lGetAmplitudeMax(), po->lGetAmplitudeStep()))
                it.value()->setVisible(false);
        // Merging comes first, so this already takes the current output into account. Once an
        // output lacks offsets, the sub-menu is left out and the visibility of its entries no
        // longer matters.
        if (oOffset.bAvailable)
            for (auto it = oAOOffsetActions.cbegin(); it != oAOOffsetActions.cend(); ++it)
                if (!bInRange(it.key(), po->lGetOffsetMin(), po->lGetOffsetMax(), po->lGetOffsetStep()))
                    it.value()->setVisible(false);
        if (oFilter.bAvailable)
            for (auto it = oAOFilterActions.cbegin(); it != oAOFilterActions.cend(); ++it)
                if (uint32_t(it.key()) >= po->dwGetFilterCount())
                    it.value()->setVisible(false);
        // The tables hold the levels and modes of every card: one this
        // output's card lacks is not offered either.
        if (oStop.bAvailable)
            for (auto it = oAOStopLevelActions.cbegin(); it != oAOStopLevelActions.cend(); ++it)
                if (!(po->dwGetAvailStopLevels() & uint32_t(it.key())))
                    it.value()->setVisible(false);
        if (oEnableMode.bAvailable)
            for (auto it = oAOEnableModeActions.cbegin(); it != oAOEnableModeActions.cend(); ++it)
                if (!(po->dwGetAvailEnableModes() & uint32_t(it.key())))
                    it.value()->setVisible(false);
    }
    // The loop has not run, so these settings still hold their initial availability and would be
    // offered without an output behind them. Enable and amplitude are not listed because their
    // entries do not depend on bAvailable.
    if (vpoSelAOChannels.empty())
        for (Merged *po : {&oOffset, &oFilter, &oDiff, &oDouble, &oStop, &oEnableMode})
            po->bAvailable = false;

    QMenu *poMenu = poMenuAO;
    vClearBuiltMenu(poMenu);
    poMenu->addAction(poActAOEnable);
    poMenu->addAction(poActAODisable);
    if (bAllAssigned) {
        poMenu->addSeparator();
        poMenu->addAction(poActRemoveAssignedData);
        // Assignments stay as they are while a run replays them.
        poActRemoveAssignedData->setEnabled(bIsEditable());
        // QMenu merges neighbouring separators by default, so this one and the one from
        // poNewSubMenu show as a single line.
        poMenu->addSeparator();
    }
    // Hidden choices are added as well; the menu simply does not display them. That is why hiding
    // in the loop is enough and the tables need not be filtered here.
    vAddChoices(poNewSubMenu(poMenu, tr("Output")), oAOAmplitudeActions);
    if (oOffset.bAvailable)
        vAddChoices(poNewSubMenu(poMenu, tr("Offset")), oAOOffsetActions);
    if (oFilter.bAvailable)
        vAddChoices(poNewSubMenu(poMenu, tr("Filter")), oAOFilterActions);
    // Single-ended is the counterpart of both other types, so it comes with the sub-menu, while
    // the other two depend on what the selection supports.
    if (oDiff.bAvailable || oDouble.bAvailable) {
        QMenu *poType = poNewSubMenu(poMenu, tr("Output Type"));
        poType->addAction(poActAOSingleEnded);
        if (oDiff.bAvailable)
            poType->addAction(poActAODifferential);
        if (oDouble.bAvailable)
            poType->addAction(poActAODoubleOut);
    }
    if (oStop.bAvailable)
        vAddChoices(poNewSubMenu(poMenu, tr("Stop Level")), oAOStopLevelActions);
    if (oEnableMode.bAvailable)
        vAddChoices(poNewSubMenu(poMenu, tr("Output Enable")), oAOEnableModeActions);
    poMenu->addSeparator();
    poMenu->addAction(poActAOSettings);
    vAddRowEntries(poMenu, bOnCard);
    QMenu *poShow = poNewSubMenu(poMenu, tr("Show"));
    poShow->addAction(poActShowOutput);
    if (oOffset.bAvailable)
        poShow->addAction(poActShowOffset);
    if (oFilter.bAvailable)
        poShow->addAction(poActShowFilter);
    if (oDiff.bAvailable)
        poShow->addAction(poActShowOutputType);
    if (oStop.bAvailable)
        poShow->addAction(poActShowStopLevel);

    // The actions keep their check marks from the last build, so they are cleared before the new
    // ones are set. Otherwise a setting the selection does not agree on could still show an old
    // mark.
    for (QAction *poAction :
         {poActAOEnable, poActAODisable, poActAOSingleEnded, poActAODifferential, poActAODoubleOut})
        poAction->setChecked(false);
    vUncheck({&oAOAmplitudeActions, &oAOOffsetActions, &oAOFilterActions, &oAOStopLevelActions,
              &oAOEnableModeActions});
    if (oEnabled.bSame)
        (oEnabled.bValue ? poActAOEnable : poActAODisable)->setChecked(true);
    // A mark is set just when the selected outputs agree; with mixed values the sub-menu opens
    // without one.
    vCheckKey(oAOAmplitudeActions, oAmplitude.bSame, oAmplitude.lValue);
    vCheckKey(oAOOffsetActions, oOffset.bSame, oOffset.lValue);
    vCheckKey(oAOFilterActions, oFilter.bSame, oFilter.lValue);
    if (oDiff.bSame || oDouble.bSame)
        (oDiff.bValue ? poActAODifferential : oDouble.bValue ? poActAODoubleOut : poActAOSingleEnded)->setChecked(true);
    vCheckKey(oAOStopLevelActions, oStop.bSame, oStop.lValue);
    vCheckKey(oAOEnableModeActions, oEnableMode.bSame, oEnableMode.lValue);
}

void QVX_DlgChannelListOutput::vBuildDOMenu(bool bOnCard)
{
    dwCollectSelectedDOChannels();
    vSetVisible({&oDOLowLevelActions, &oDOHighLevelActions, &oDOStopLevelActions});
    Merged oEnabled, oLow, oHigh, oDiff, oStop;
    bool bAllAssigned = true;
    bool bFirst = true;
    for (QVX_DevDOChannel *po : vpoSelDOChannels) {
        // One flag decides for both levels, so oLow and oHigh agree in availability, and the code
        // below can ask oLow alone.
        const bool bLevels = po->bIsOutputFeature4();
        vMerge(bFirst, po->bIsEnabled(), oEnabled, true);
        vMerge(bFirst, po->lGetLowLevel(), oLow, bLevels);
        vMerge(bFirst, po->lGetHighLevel(), oHigh, bLevels);
        vMerge(bFirst, (po->dwGetOutputFlags() & kDODiff) != 0, oDiff, po->bIsDiffAvailable());
        vMerge(bFirst, int32_t(po->dwGetStopLevel()), oStop, po->bIsStopLevelAvailable());
        // A digital output can be fed from a file channel or from a device input; either one
        // counts as assigned.
        if (!po->poGetAssignedFileDIChannel() && !po->poGetAssignedDevDIChannel())
            bAllAssigned = false;
        bFirst = false;

        // Low and high levels have separate limits but share one step. Unlike the stop levels this
        // runs without asking for availability, which has no visible effect because the sub-menus
        // are then left out.
        for (auto it = oDOLowLevelActions.cbegin(); it != oDOLowLevelActions.cend(); ++it)
            if (!bInRange(it.key(), po->lGetLowLevelMin(), po->lGetLowLevelMax(), po->lGetLevelStep()))
                it.value()->setVisible(false);
        for (auto it = oDOHighLevelActions.cbegin(); it != oDOHighLevelActions.cend(); ++it)
            if (!bInRange(it.key(), po->lGetHighLevelMin(), po->lGetHighLevelMax(), po->lGetLevelStep()))
                it.value()->setVisible(false);
        if (oStop.bAvailable)
            for (auto it = oDOStopLevelActions.cbegin(); it != oDOStopLevelActions.cend(); ++it)
                if (!(po->dwGetAvailStopLevels() & uint32_t(it.key())))
                    it.value()->setVisible(false);
    }
    // As in the analog menu, an empty selection would otherwise keep the initial availability and
    // offer these settings.
    if (vpoSelDOChannels.empty())
        for (Merged *po : {&oLow, &oHigh, &oDiff, &oStop})
            po->bAvailable = false;

    QMenu *poMenu = poMenuDO;
    vClearBuiltMenu(poMenu);
    poMenu->addAction(poActDOEnable);
    poMenu->addAction(poActDODisable);
    if (bAllAssigned) {
        poMenu->addSeparator();
        poMenu->addAction(poActRemoveAssignedData);
        // The same action sits in the analog menu too, so its enabled state is set anew on each
        // build that adds it.
        poActRemoveAssignedData->setEnabled(bIsEditable());
        poMenu->addSeparator();
    }
    if (oLow.bAvailable) {
        vAddChoices(poNewSubMenu(poMenu, tr("Output Low")), oDOLowLevelActions);
        // Added directly rather than through poNewSubMenu, so no separator divides the low and
        // high levels.
        vAddChoices(poMenu->addMenu(tr("Output High")), oDOHighLevelActions);
    }
    if (oDiff.bAvailable) {
        QMenu *poType = poNewSubMenu(poMenu, tr("Output Type"));
        poType->addAction(poActDOSingleEnded);
        poType->addAction(poActDODifferential);
    }
    if (oStop.bAvailable)
        vAddChoices(poNewSubMenu(poMenu, tr("Stop Level")), oDOStopLevelActions);
    poMenu->addSeparator();
    poMenu->addAction(poActDOSettings);
    vAddRowEntries(poMenu, bOnCard);
    // The toggles for output type and stop level are the same actions as in the analog menu, so
    // switching one here also changes its mark there.
    QMenu *poShow = poNewSubMenu(poMenu, tr("Show"));
    poShow->addAction(poActShowAssignedCh);
    if (oLow.bAvailable) {
        poShow->addAction(poActShowOutputLow);
        poShow->addAction(poActShowOutputHigh);
    }
    if (oDiff.bAvailable)
        poShow->addAction(poActShowOutputType);
    if (oStop.bAvailable)
        poShow->addAction(poActShowStopLevel);

    for (QAction *poAction : {poActDOEnable, poActDODisable, poActDOSingleEnded, poActDODifferential})
        poAction->setChecked(false);
    // Clearing has to come before the checks below, or it would remove the marks they set.
    vUncheck({&oDOLowLevelActions, &oDOHighLevelActions, &oDOStopLevelActions});
    if (oEnabled.bSame)
        (oEnabled.bValue ? poActDOEnable : poActDODisable)->setChecked(true);
    vCheckKey(oDOLowLevelActions, oLow.bSame, oLow.lValue);
    vCheckKey(oDOHighLevelActions, oHigh.bSame, oHigh.lValue);
    if (oDiff.bSame)
        (oDiff.bValue ? poActDODifferential : poActDOSingleEnded)->setChecked(true);
    vCheckKey(oDOStopLevelActions, oStop.bSame, oStop.lValue);
}

QMenu *QVX_DlgChannelListOutput::poPrepareContextMenu(Item *poItem)
{
    // Stored before the menu is built, since vAddRowEntries reads it. A null item is stored too,
    // so no earlier row stays behind as the context.
    poContextItem = poItem;
    if (!poItem)
        return nullptr;
    switch (poItem->lType) {
    case TREEITEM_AO_CHANNEL:
    case TREEITEM_AO_CARD:
        // Card and channel rows share one builder and one menu object. The flag affects just the
        // row entries, while the settings come from the selected outputs. The next call rebuilds
        // the same menu, so its contents hold only until then.
        vBuildAOMenu(poItem->lType == TREEITEM_AO_CARD);
        return poMenuAO;
    case TREEITEM_DO_CHANNEL:
    case TREEITEM_DO_CARD:
        vBuildDOMenu(poItem->lType == TREEITEM_DO_CARD);
        return poMenuDO;
    default:
        // Other row types have no menu, and the caller gets a null pointer for them just as it
        // does for a missing item.
        return nullptr;
    }
}
