// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportdisplaycommands.h"

#include "report/qvx_reporttemplatedata.h"

namespace {

// The template's insert gives a new display the default options: the
// stored block replaces them.
void vInsert(QVX_ReportTemplateData& ro, int32_t lPage, int32_t j, const QVX_ReportDisplayData& oDisplay)
{
    // The insert runs first because the options go onto the record it creates at index j. The
    // pointer from poGetDisplay is used untested, so callers check beforehand that the page exists
    // and that j lies between 0 and the display count.
    ro.vInsertDisplay(lPage, j, QPointF(oDisplay.dX, oDisplay.dY), QSizeF(oDisplay.dWidth, oDisplay.dHeight),
                      oDisplay.lBorder, oDisplay.sDisplayName);
    ro.poGetDisplay(lPage, j)->vSetOptions(oDisplay.oGetOptions());
}

// The count serves as the index for appending, and count - 1 as the index of the last display.
// With three displays, a new one goes to index 3 and undo removes index 3 again. The cast to a
// signed type lets the result be compared directly with the signed m_lIndex.
int32_t lCount(const QVX_ReportTemplateData& ro, int32_t lPage)
{
    return static_cast<int32_t>(ro.dwGetNumDisplays(lPage));
}

}  // namespace

// Only fills the stored record; the template stays unchanged until redo() inserts a display built
// from it.
QVX_ReportCmdAddDisplay::QVX_ReportCmdAddDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, const QPointF& oPos,
                                                 const QSizeF& oSize, int32_t lBorder, const QString& sDisplayName,
                                                 const QVX_ReportDisplayOptions& oOptions)
    : QVX_ReportCmdAddBase(poTemplate, lPage)
{
    setText(QObject::tr("Add display"));
    m_oDisplay.dX = oPos.x();
    m_oDisplay.dY = oPos.y();
    m_oDisplay.dWidth = oSize.width();
    m_oDisplay.dHeight = oSize.height();
    m_oDisplay.lBorder = lBorder;
    m_oDisplay.sDisplayName = sDisplayName;
    m_oDisplay.vSetOptions(oOptions);
}

void QVX_ReportCmdAddDisplay::redo()
{
    // Header and footer hold no displays.
    if (!bCheck(bPageExists(m_lArea)))
        return;
    // The append index is read anew at each redo, so it fits however many displays the page holds
    // at that moment.
    vInsert(*m_poTemplate, m_lArea, lCount(*m_poTemplate, m_lArea), m_oDisplay);
    vNotifyArea(m_lArea);
}

// Takes away the page's last display without comparing it with m_oDisplay. This relies on later
// commands having been undone first, so that the last display is again the one redo() appended.
void QVX_ReportCmdAddDisplay::undo()
{
    // An empty page has no last display: count - 1 would be -1.
    if (!bCheck(lCount(*m_poTemplate, m_lArea) > 0))
        return;
    m_poTemplate->vRemoveDisplay(m_lArea, lCount(*m_poTemplate, m_lArea) - 1);
    vNotifyArea(m_lArea);
}

// The copy has to be taken here, while the display is still in the template, because redo()
// removes it and undo() has nothing else to rebuild it from. If the lookup gives null, m_oDisplay
// keeps its default values.
QVX_ReportCmdDeleteDisplay::QVX_ReportCmdDeleteDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                       int32_t lIndex)
    : QVX_ReportCmdDeleteBase(poTemplate, lPage, lIndex)
{
    setText(QObject::tr("Delete display"));
    if (const QVX_ReportDisplayData* po = poTemplate->poGetDisplayConst(lPage, lIndex))
        m_oDisplay = *po;
}

void QVX_ReportCmdDeleteDisplay::redo()
{
    if (!bCheck(m_poTemplate->poGetDisplayConst(m_lArea, m_lIndex)))
        return;
    m_poTemplate->vRemoveDisplay(m_lArea, m_lIndex);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdDeleteDisplay::undo()
{
    // An index equal to the count is allowed, since the deleted display may have been the last. Of
    // three displays, deleting index 2 leaves two, and 2 <= 2 lets it return to the end.
    if (!bCheck(bPageExists(m_lArea) && m_lIndex >= 0 && m_lIndex <= lCount(*m_poTemplate, m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oDisplay);
    vNotifyArea(m_lArea);
}

// Both positions come from the caller; the old one is not read from the template, so it must be
// the position that undo is to restore.
QVX_ReportCmdMoveDisplay::QVX_ReportCmdMoveDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveBase(poTemplate, lPage, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move display"));
}

void QVX_ReportCmdMoveDisplay::redo()
{
    // The record is looked up by index on each run instead of keeping a pointer, because other
    // commands remove and recreate records in between.
    QVX_ReportDisplayData* po = m_poTemplate->poGetDisplay(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oNewPos.x();
    po->dY = m_oNewPos.y();
    // The position is written straight into the record, so the notification comes last, once both
    // coordinates are set.
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdMoveDisplay::undo()
{
    QVX_ReportDisplayData* po = m_poTemplate->poGetDisplay(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oOldPos.x();
    po->dY = m_oOldPos.y();
    vNotifyArea(m_lArea);
}

QVX_ReportCmdResizeDisplay::QVX_ReportCmdResizeDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                       int32_t lIndex, const QPointF& oOldPos, const QPointF& oNewPos,
                                                       const QSizeF& oOldSize, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBase(poTemplate, lPage, lIndex, oOldPos, oNewPos, oOldSize, oNewSize)
{
    setText(QObject::tr("Resize display"));
}

// Changes only the record it is given and sends no notification: the caller looks up and checks
// the record first, and notifies afterwards. QVX_ReportCmdEditDisplay uses it too, to set geometry
// together with its other fields.
void QVX_ReportCmdResizeDisplay::vSetGeometry(QVX_ReportDisplayData& ro, bool bNew) const
{
    const QPointF& oPos = bNew ? m_oNewPos : m_oOldPos;
    const QSizeF& oSize = bNew ? m_oNewSize : m_oOldSize;
    ro.dX = oPos.x();
    ro.dY = oPos.y();
    ro.dWidth = oSize.width();
    ro.dHeight = oSize.height();
}

void QVX_ReportCmdResizeDisplay::redo()
{
    QVX_ReportDisplayData* po = m_poTemplate->poGetDisplay(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, true);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdResizeDisplay::undo()
{
    QVX_ReportDisplayData* po = m_poTemplate->poGetDisplay(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, false);
    vNotifyArea(m_lArea);
}

QVX_ReportCmdEditDisplay::QVX_ReportCmdEditDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos,
                                                   const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                                                   int32_t lNewBorder, const QString& sOldDisplayName,
                                                   const QString& sNewDisplayName,
                                                   const QVX_ReportDisplayOptions& oOldOptions,
                                                   const QVX_ReportDisplayOptions& oNewOptions)
    : QVX_ReportCmdResizeDisplay(poTemplate, lPage, lIndex, oOldPos, oNewPos, oOldSize, oNewSize),
      m_lOldBorder(lOldBorder),
      m_lNewBorder(lNewBorder),
      m_sOldDisplayName(sOldDisplayName),
      m_sNewDisplayName(sNewDisplayName),
      m_oOldOptions(oOldOptions),
      m_oNewOptions(oNewOptions)
{
    // Replaces the "Resize display" text that the base constructor has just set.
    setText(QObject::tr("Edit display"));
}

// Shared by redo() and undo(), so both write the same set of fields. It calls vSetGeometry()
// instead of the base's redo() or undo(), which gives one lookup and one notification for the
// whole edit.
void QVX_ReportCmdEditDisplay::vApply(bool bNew)
{
    QVX_ReportDisplayData* po = m_poTemplate->poGetDisplay(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->lBorder = bNew ? m_lNewBorder : m_lOldBorder;
    po->sDisplayName = bNew ? m_sNewDisplayName : m_sOldDisplayName;
    po->vSetOptions(bNew ? m_oNewOptions : m_oOldOptions);
    vSetGeometry(*po, bNew);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdEditDisplay::redo() { vApply(true); }

void QVX_ReportCmdEditDisplay::undo() { vApply(false); }

QVX_ReportCmdMoveDisplayToPage::QVX_ReportCmdMoveDisplayToPage(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                               int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveToPageBase(poTemplate, lPage, lIndex, lDestPage)
{
    setText(QObject::tr("Move display to other page"));
    // Copied before redo() removes the display; the same copy later fills both the destination
    // page and, on undo, the source page.
    if (const QVX_ReportDisplayData* po = poTemplate->poGetDisplayConst(lPage, lIndex))
        m_oDisplay = *po;
}

void QVX_ReportCmdMoveDisplayToPage::redo()
{
    // Both ends are tested before anything changes, so a missing destination cannot cost the
    // source page its display.
    if (!bCheck(m_poTemplate->poGetDisplayConst(m_lArea, m_lIndex) && bPageExists(m_lDestPage)))
        return;
    m_poTemplate->vRemoveDisplay(m_lArea, m_lIndex);
    // The count is taken after the removal, so the index is right even if both pages are the same:
    // of three displays two remain, and the moved one goes to index 2.
    vInsert(*m_poTemplate, m_lDestPage, lCount(*m_poTemplate, m_lDestPage), m_oDisplay);
    vNotifyAreas();
}

void QVX_ReportCmdMoveDisplayToPage::undo()
{
    // The source page is tested first; if it is gone, bCanUndo() and the two counts are not
    // evaluated.
    if (!bCheck(bPageExists(m_lArea) &&
                bCanUndo(m_poTemplate->dwGetNumDisplays(m_lDestPage), m_poTemplate->dwGetNumDisplays(m_lArea))))
        return;
    // redo() appended the display, so it is the destination's last one, provided later commands
    // have been undone. The stored copy then returns to its old index, which keeps the order of
    // the source page.
    m_poTemplate->vRemoveDisplay(m_lDestPage, lCount(*m_poTemplate, m_lDestPage) - 1);
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oDisplay);
    vNotifyAreas();
}
