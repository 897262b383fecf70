// SPDX-License-Identifier: GPL-3.0-or-later
// View state of the input channel tree for the hardware setup file:
// expansion of groups, nodes, cards, rows and data files, and the widths
// (0: hidden) of the optional columns.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QHeaderView>

#include <algorithm>

#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_channelcolumnstate.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

// Stands in for the project's import folder in saved paths, so the state still fits after the
// project has been moved. It ends in a slash like the folder it replaces.
const QString kProjectImportPlaceholder = QStringLiteral("QVX_PRJ_IMPORT_DIR/");

// The result carries no names: a flag belongs to a row purely by position, so restoring relies on
// the rows being built in the same order.
std::vector<bool> vbExpanded(const std::vector<QVX_TreeChannelItem *> &rvpoRows)
{
    std::vector<bool> vb;
    vb.reserve(rvpoRows.size());
    for (const QVX_TreeChannelItem *poRow : rvpoRows)
        vb.push_back(poRow->isExpanded());
    return vb;
}

void vApplyExpanded(const std::vector<QVX_TreeChannelItem *> &rvpoRows, const std::vector<bool> &rvb)
{
    // The shortest of the three limits wins, so a changed number of rows is harmless. With 5 rows
    // and 3 saved flags, the first 3 are set and the last 2 keep their state.
    const size_t n = std::min({rvpoRows.size(), rvb.size(), size_t(ChannelDialogState::kMaxEntries)});
    for (size_t i = 0; i < n; ++i)
        rvpoRows[i]->setExpanded(rvb[i]);
}

}  // namespace

// The open project's import folder ("<project>/import/"), empty without one.
static QString sProjectImportDir(const QVX_Settings *poSettings)
{
    const QVX_ProjectAccess *poProject = poSettings ? poSettings->poGetProject() : nullptr;
    // A project that is not open or has no record folder counts as none. Callers take the empty
    // result as a sign to leave paths unchanged.
    if (!poProject || !poProject->bIsOpen() || poProject->sGetRecordFolder().isEmpty())
        return QString();
    return poProject->sGetImportFolder();
}

// Reads the state from the live tree and changes nothing. vSetDialogState is its counterpart and
// must use the same column numbers and the same placeholder.
ChannelDialogState QVX_DlgChannelList::oGetDialogState() const
{
    ChannelDialogState o;
    const std::pair<bool *, QVX_TreeChannelItem *> aoFlags[] = {
        {&o.bAIGroupExpanded, poItemAIGroup},     {&o.bDIGroupExpanded, poItemDIGroup},
        {&o.bImportGroupExpanded, poItemImportGroup}, {&o.bCalcGroupExpanded, poItemCalcGroup},
        {&o.bFreqNodeExpanded, poItemFreqNode},   {&o.bHistoNodeExpanded, poItemHistoNode},
        {&o.bTimeNodeExpanded, poItemTimeNode},   {&o.bDigitalNodeExpanded, poItemDigitalNode}};
    // A group or node that does not exist at the moment is saved as expanded.
    for (const auto &ro : aoFlags)
        *ro.first = ro.second ? ro.second->isExpanded() : true;
    o.vbAICardExpanded = vbExpanded(vpoAICardItems);
    o.vbAIChannelExpanded = vbExpanded(vpoAIChannelItems);
    o.vbDICardExpanded = vbExpanded(vpoDICardItems);
    o.vbDIChannelExpanded = vbExpanded(vpoDIChannelItems);
    o.vbBusExpanded = vbExpanded(vpoBusItems);
    const QString sImportDir = sProjectImportDir(poSettings);
    for (auto it = oFileNodes.cbegin(); it != oFileNodes.cend(); ++it) {
        QString sPath = it.key();
        // With an import folder of /p/import/, the key /p/import/a.dat is saved as
        // QVX_PRJ_IMPORT_DIR/a.dat. Files elsewhere keep their full path. The check for an empty
        // folder is needed because every string starts with an empty one.
        if (!sImportDir.isEmpty() && sPath.startsWith(sImportDir))
            sPath = kProjectImportPlaceholder + sPath.mid(sImportDir.size());
        o.oFileNodeExpanded.insert(sPath, it.value()->isExpanded());
    }
    // A hidden column is stored as width 0, so one number carries both visibility and width.
    auto lWidth = [this](int lColumn) { return isColumnHidden(lColumn) ? 0 : columnWidth(lColumn); };
    o.lWidthChannels = lWidth(0);
    o.lWidthRange = lWidth(8);
    o.lWidthOffset = lWidth(9);
    o.lWidthColor = lWidth(1);
    o.lWidthPath = lWidth(3);
    o.lWidthTerm = lWidth(4);
    o.lWidthType = lWidth(5);
    o.lWidthCoupling = lWidth(6);
    o.lWidthBWLimit = lWidth(7);
    o.lWidthDigiBits = lWidth(10);
    o.lWidthThreshold = lWidth(11);
    return o;
}

// Applies a saved state to rows that already exist, so the tree has to be built beforehand;
// entries without a matching row are passed over.
void QVX_DlgChannelList::vSetDialogState(const ChannelDialogState &ro)
{
    const std::pair<bool, QVX_TreeChannelItem *> aoFlags[] = {
        {ro.bAIGroupExpanded, poItemAIGroup},     {ro.bDIGroupExpanded, poItemDIGroup},
        {ro.bImportGroupExpanded, poItemImportGroup}, {ro.bCalcGroupExpanded, poItemCalcGroup},
        {ro.bFreqNodeExpanded, poItemFreqNode},   {ro.bHistoNodeExpanded, poItemHistoNode},
        {ro.bTimeNodeExpanded, poItemTimeNode},   {ro.bDigitalNodeExpanded, poItemDigitalNode}};
    for (const auto &r : aoFlags)
        if (r.second)
            r.second->setExpanded(r.first);
    vApplyExpanded(vpoAICardItems, ro.vbAICardExpanded);
    vApplyExpanded(vpoAIChannelItems, ro.vbAIChannelExpanded);
    vApplyExpanded(vpoDICardItems, ro.vbDICardExpanded);
    vApplyExpanded(vpoDIChannelItems, ro.vbDIChannelExpanded);
    // Bus rows are carried in the record but not restored.

    const QString sImportDir = sProjectImportDir(poSettings);
    // Counts the entries read, not the nodes found, so an overlong record costs at most
    // kMaxEntries lookups.
    int lEntries = 0;
    for (auto it = ro.oFileNodeExpanded.cbegin();
         it != ro.oFileNodeExpanded.cend() && lEntries < ChannelDialogState::kMaxEntries; ++it, ++lEntries) {
        QString sPath = it.key();
        // Reverses the replacement made when saving, with the folder of the project open now.
        // Without a project the placeholder stays in the path.
        if (!sImportDir.isEmpty() && sPath.startsWith(kProjectImportPlaceholder))
            sPath = sImportDir + sPath.mid(kProjectImportPlaceholder.size());
        // Data files that are no longer loaded have no node, and their saved flag is ignored.
        if (QVX_TreeChannelItem *poNode = oFileNodes.value(sPath, nullptr))
            poNode->setExpanded(it.value());
    }

    // The numbers are the column, the saved width and the default width. Column 0 has no menu
    // action to show or hide it, hence the null pointer.
    vApplyColumnState(0, ro.lWidthChannels, 195, nullptr);
    vApplyColumnState(8, ro.lWidthRange, 60, poActShowRange);
    vApplyColumnState(9, ro.lWidthOffset, 60, poActShowOffset);
    vApplyColumnState(1, ro.lWidthColor, 20, poActShowColor);
    vApplyColumnState(3, ro.lWidthPath, 40, poActShowPath);
    vApplyColumnState(4, ro.lWidthTerm, 40, poActShowTerm);
    vApplyColumnState(5, ro.lWidthType, 40, poActShowType);
    vApplyColumnState(6, ro.lWidthCoupling, 50, poActShowCoupling);
    vApplyColumnState(7, ro.lWidthBWLimit, 40, poActShowBWLimit);
    vApplyColumnState(10, ro.lWidthDigiBits, 65, poActShowDigiBits);
    vApplyColumnState(11, ro.lWidthThreshold, 60, poActShowThreshold);
}

void QVX_DlgChannelList::vApplyColumnState(int lColumn, int32_t lSavedWidth, int32_t lDefaultWidth,
                                           QAction *poAction)
{
    vApplyChannelColumnState(this, lColumn, lSavedWidth, lDefaultWidth, poAction);
}
