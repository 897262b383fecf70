// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/basedisplayinfoitems.h"

#include "settings/qvx_iconcache.h"
#include "dialogs/panels/qvx_treeinfoitem.h"

#include <QBrush>
#include <QFont>
#include <QIcon>

namespace {
// Weight of the active display's row.
constexpr int klBold = 75;

// Rows of normal mode are looked at, not picked: no selection, no check box.
void vMakePlain(QTreeWidgetItem *poItem)
{
    // Only the selectable bit is cleared; the item's other flags stay as they were.
    poItem->setFlags(poItem->flags() & ~Qt::ItemIsSelectable);
}
} // namespace

// The placeholders keep two blanks between their parts in the analog family
// and one in the digital family, as the cursor updates write them later.
const BaseDisplayInfoItems::Look BaseDisplayInfoItems::kAnalogLook = {
    ":/resources/images/channelanalog.png",
    {"Cursor A  0 s  0 V", "Cursor B  0 s  0 V", "Cursor B-A  0 s  0 V"},
    {":/resources/images/cursanalogleft.png", ":/resources/images/cursanalogright.png",
     ":/resources/images/cursanalogboth.png"}};
const BaseDisplayInfoItems::Look BaseDisplayInfoItems::kDigitalLook = {
    ":/resources/images/channeldigital.png",
    {"Cursor A 0 s", "Cursor B 0 s", "Cursor B-A 0 s"},
    {":/resources/images/cursdigitalleft.png", ":/resources/images/cursdigitalright.png",
     ":/resources/images/cursdigitalboth.png"}};

BaseDisplayInfoItems::BaseDisplayInfoItems(int lDisplayIdIn) : lDisplayId(lDisplayIdIn) {}

BaseDisplayInfoItems::~BaseDisplayInfoItems() = default;

QString BaseDisplayInfoItems::sMakeTitle(const QString &sName) const
{
    // Display 3 with the name "Analog Display" becomes "Analog Display (3)".
    return sName + QStringLiteral(" (") + QString::number(lDisplayId) + QLatin1Char(')');
}

// Has to run while the rows of the last build still exist, since it reads the items themselves. A
// null row pointer leaves the flag of that row unchanged.
void BaseDisplayInfoItems::vStoreExpandedStates()
{
    if (poDisplayItem)
        bExpanded = poDisplayItem->isExpanded();
    for (CursorRowState &roCursor : oCursors)
        if (roCursor.poItem)
            roCursor.bExpanded = roCursor.poItem->isExpanded();
    if (poDiffItem)
        bDiffExpanded = poDiffItem->isExpanded();
}

// Call it after a select build only: normal rows have no check box, read as unchecked and would
// all be stored as hidden.
void BaseDisplayInfoItems::vStoreCheckStates()
{
    if (poDisplayItem)
        bHidden = poDisplayItem->checkState(0) == Qt::Unchecked;
    for (CursorRowState &roCursor : oCursors)
        if (roCursor.poItem)
            roCursor.bHidden = roCursor.poItem->checkState(0) == Qt::Unchecked;
    if (poDiffItem)
        bDiffHidden = poDiffItem->checkState(0) == Qt::Unchecked;
}

void BaseDisplayInfoItems::vCreateSelectRows(QTreeWidgetItem *poParent, bool bDiff)
{
    // A display hidden in normal mode still appears here, merely unticked, so that it can be
    // switched on again. The same goes for the cursor rows below.
    poDisplayItem = new QVX_TreeInfoItem(poParent, 0, sTitle, QIcon(), true, !bHidden);
    poDisplayItem->setExpanded(true);
    static const char *const apszCursor[3] = {"Cursor A", "Cursor B", "Cursor B-A"};
    for (int i = 0; i < 2; ++i) {
        oCursors[i].poItem =
            new QVX_TreeInfoItem(poDisplayItem, 0, QLatin1String(apszCursor[i]), QIcon(), true, !oCursors[i].bHidden);
        oCursors[i].poItem->setExpanded(true);
    }
    // Cleared before the test so that a display without this row does not keep a pointer into an
    // earlier build, which the store methods would follow.
    poDiffItem = nullptr;
    if (bDiff) {
        poDiffItem = new QVX_TreeInfoItem(poDisplayItem, 0, QLatin1String(apszCursor[2]), QIcon(), true, !bDiffHidden);
        poDiffItem->setExpanded(true);
    }
    vMarkActive();
}

// Comes first in a normal build because the cursor rows and the difference row take poDisplayItem
// as their parent.
void BaseDisplayInfoItems::vCreateDisplayRow(QTreeWidgetItem *poParent, const char *pszIcon)
{
    poDisplayItem =
        new QVX_TreeInfoItem(poParent, 0, sTitle, QVX_IconCache::oIcon(QLatin1String(pszIcon)), false, false);
    vMakePlain(poDisplayItem);
    poDisplayItem->setExpanded(bExpanded);
    poDisplayItem->setHidden(bHidden);
    // Displays that never call poCreateDiffRow end the build with null here instead of a pointer
    // to a deleted row.
    poDiffItem = nullptr;
}

// lCursor has to be 0 or 1: it also indexes oCursors, which has two entries, while index 2 of the
// look belongs to the difference row. The stored states are not applied yet; vFinishCursorRow does
// that.
QVX_TreeInfoItem *BaseDisplayInfoItems::poCreateCursorRow(int lCursor, const Look &roLook)
{
    auto *poRow = new QVX_TreeInfoItem(poDisplayItem, 0, QLatin1String(roLook.apszCursorText[lCursor]),
                                       QVX_IconCache::oIcon(QLatin1String(roLook.apszCursorIcon[lCursor])), false,
                                       false);
    vMakePlain(poRow);
    oCursors[lCursor].poItem = poRow;
    return poRow;
}

QVX_TreeInfoItem *BaseDisplayInfoItems::poCreateValueRow(QTreeWidgetItem *poParent, const char *pszText,
                                                         bool bHiddenRow)
{
    auto *poRow = new QVX_TreeInfoItem(poParent, 0, QLatin1String(pszText), QIcon(), false, false);
    vMakePlain(poRow);
    // A hidden row still exists under its parent, so it can be shown later through the returned
    // pointer without a new build.
    poRow->setHidden(bHiddenRow);
    return poRow;
}

// Call it after the cursor's value rows have been added: the colour goes to the children present
// at this moment, and a row added later would miss it. The cursor row itself must exist, as its
// pointer is used unchecked.
void BaseDisplayInfoItems::vFinishCursorRow(int lCursor)
{
    CursorRowState &roCursor = oCursors[lCursor];
    roCursor.poItem->setExpanded(roCursor.bExpanded);
    roCursor.poItem->setHidden(roCursor.bHidden);
    const QBrush oBrush(roCursor.oColor);
    roCursor.poItem->setForeground(0, oBrush);
    for (int i = 0; i < roCursor.poItem->childCount(); ++i)
        roCursor.poItem->child(i)->setForeground(0, oBrush);
}

// Unlike a cursor row this one has no reported colour to pass on, so its stored states are applied
// at once and no finishing step follows. The row is returned so that value rows can be hung below
// it.
QVX_TreeInfoItem *BaseDisplayInfoItems::poCreateDiffRow(const Look &roLook)
{
    poDiffItem = new QVX_TreeInfoItem(poDisplayItem, 0, QLatin1String(roLook.apszCursorText[2]),
                                      QVX_IconCache::oIcon(QLatin1String(roLook.apszCursorIcon[2])), false, false);
    vMakePlain(poDiffItem);
    poDiffItem->setExpanded(bDiffExpanded);
    poDiffItem->setHidden(bDiffHidden);
    return poDiffItem;
}

void BaseDisplayInfoItems::vMarkActive()
{
    // Nothing is reset for an inactive display, because a newly made row starts without the bold
    // weight.
    if (!bActive || !poDisplayItem)
        return;
    QFont oFont = poDisplayItem->font(0);
    oFont.setWeight(klBold);
    poDisplayItem->setFont(0, oFont);
}

// Writes the new row pointers straight into the caller's variables: apoCustom has to point to two
// slots, one per cursor, and rpoDiffCustom is overwritten through the reference. Pointers from an
// earlier normal build are thereby replaced.
void BaseDisplayInfoItems::vCreateCustomValueRows(QTreeWidgetItem *poParent, const char *pszIcon,
                                                  QVX_TreeInfoItem *apoCustom[2], QVX_TreeInfoItem *&rpoDiffCustom)
{
    vCreateDisplayRow(poParent, pszIcon);
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kAnalogLook);
        apoCustom[i] = poCreateValueRow(poCursor, "y(custom) = 0 custom", true);
        vFinishCursorRow(i);
    }
    QVX_TreeInfoItem *poDiff = poCreateDiffRow(kAnalogLook);
    rpoDiffCustom = poCreateValueRow(poDiff, "y(custom) = 0 custom", true);
    vMarkActive();
}

// Makes eleven rows: the display row, two cursor rows with two value rows each, and the difference
// row with three. The order of the calls is the order in which the rows appear.
void BaseDisplayInfoItems::vCreateAnalogStyleRows(QTreeWidgetItem *poParent, const char *pszIcon,
                                                  QVX_TreeInfoItem *apoCustom[2], QVX_TreeInfoItem *apoRaw[2],
                                                  QVX_TreeInfoItem *&rpoFreq, QVX_TreeInfoItem *&rpoDiffCustom,
                                                  QVX_TreeInfoItem *&rpoDiffRaw)
{
    vCreateDisplayRow(poParent, pszIcon);
    for (int i = 0; i < 2; ++i) {
        QVX_TreeInfoItem *poCursor = poCreateCursorRow(i, kAnalogLook);
        apoCustom[i] = poCreateValueRow(poCursor, "y(custom) = 0 custom", true);
        apoRaw[i] = poCreateValueRow(poCursor, "Raw: 0", true);
        vFinishCursorRow(i);
    }
    QVX_TreeInfoItem *poDiff = poCreateDiffRow(kAnalogLook);
    // The frequency row is the one value row visible from the start; the custom and raw rows begin
    // hidden.
    rpoFreq = poCreateValueRow(poDiff, "x(Hz) = 0 Hz", false);
    rpoDiffCustom = poCreateValueRow(poDiff, "y(custom) = 0 custom", true);
    rpoDiffRaw = poCreateValueRow(poDiff, "RAW: 0", true);
    vMarkActive();
}
