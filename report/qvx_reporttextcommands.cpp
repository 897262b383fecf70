// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reporttextcommands.h"

#include "report/qvx_reporttemplatedata.h"

namespace {

// The template's insert knows no rotation: it is set on the new record.
void vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const QVX_ReportTextData& oText)
{
    ro.vInsertText(lArea, j, QPointF(oText.dX, oText.dY), QSizeF(oText.dWidth, oText.dHeight), oText.lBorder,
                   oText.sText);
    // The record is looked up at the index just inserted, so callers check area and position
    // before they call.
    ro.poGetText(lArea, j)->lRotation = oText.lRotation;
}

// Doubles as the index at which a new text is appended; signed, to fit the index arithmetic of the
// commands.
int32_t lCount(const QVX_ReportTemplateData& ro, int32_t lArea)
{
    return static_cast<int32_t>(ro.dwGetNumTexts(lArea));
}

}  // namespace

// Keeps its own copy of the text; the template stays unchanged until redo() runs.
QVX_ReportCmdAddText::QVX_ReportCmdAddText(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos,
                                           const QSizeF& oSize, int32_t lBorder, const QString& sHtml,
                                           int32_t lRotation)
    : QVX_ReportCmdAddBase(poTemplate, lArea)
{
    setText(QObject::tr("Add text"));
    m_oText.dX = oPos.x();
    m_oText.dY = oPos.y();
    m_oText.dWidth = oSize.width();
    m_oText.dHeight = oSize.height();
    m_oText.lBorder = lBorder;
    m_oText.sText = sHtml;
    m_oText.lRotation = lRotation;
}

// Appends, so with three texts in the area the new one gets index 3, and undo() can find it as the
// last.
void QVX_ReportCmdAddText::redo()
{
    if (!bCheck(bAreaExists(m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, lCount(*m_poTemplate, m_lArea), m_oText);
    vNotifyArea(m_lArea);
}

// Takes away the area's last text, which is the added one as long as later commands were undone
// first.
void QVX_ReportCmdAddText::undo()
{
    if (!bCheck(lCount(*m_poTemplate, m_lArea) > 0))
        return;
    m_poTemplate->vRemoveText(m_lArea, lCount(*m_poTemplate, m_lArea) - 1);
    vNotifyArea(m_lArea);
}

// The full record is copied here, before redo() removes it, since undo() has nothing else to
// rebuild it from.
QVX_ReportCmdDeleteText::QVX_ReportCmdDeleteText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteBase(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete text"));
    if (const QVX_ReportTextData* po = poTemplate->poGetTextConst(lArea, lIndex))
        m_oText = *po;
}

void QVX_ReportCmdDeleteText::redo()
{
    if (!bCheck(m_poTemplate->poGetTextConst(m_lArea, m_lIndex)))
        return;
    m_poTemplate->vRemoveText(m_lArea, m_lIndex);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdDeleteText::undo()
{
    // An index equal to the count is valid: deleting index 2 of three texts leaves two, and undo
    // inserts at 2 again.
    if (!bCheck(bAreaExists(m_lArea) && m_lIndex >= 0 && m_lIndex <= lCount(*m_poTemplate, m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oText);
    vNotifyArea(m_lArea);
}

// The old position is the caller's and is not read from the template, unlike in
// QVX_ReportCmdResizeText.
QVX_ReportCmdMoveText::QVX_ReportCmdMoveText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveBase(poTemplate, lArea, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move text"));
}

void QVX_ReportCmdMoveText::redo()
{
    // The record is fetched on each run, as commands run in between may have removed and inserted
    // it anew.
    QVX_ReportTextData* po = m_poTemplate->poGetText(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oNewPos.x();
    po->dY = m_oNewPos.y();
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdMoveText::undo()
{
    QVX_ReportTextData* po = m_poTemplate->poGetText(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oOldPos.x();
    po->dY = m_oOldPos.y();
    vNotifyArea(m_lArea);
}

// The base gets the new geometry twice; the body then replaces the old half from the template, so
// the command must be made before the text is resized.
QVX_ReportCmdResizeText::QVX_ReportCmdResizeText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                 const QPointF& oNewPos, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBase(poTemplate, lArea, lIndex, oNewPos, oNewPos, oNewSize, oNewSize)
{
    setText(QObject::tr("Resize text"));
    if (const QVX_ReportTextData* po = poTemplate->poGetTextConst(lArea, lIndex)) {
        m_oOldPos = QPointF(po->dX, po->dY);
        m_oOldSize = QSizeF(po->dWidth, po->dHeight);
    }
}

// Writes the geometry alone, without check or notification, so that QVX_ReportCmdEditText can
// combine it with its other fields.
void QVX_ReportCmdResizeText::vSetGeometry(QVX_ReportTextData& ro, bool bNew) const
{
    const QPointF& oPos = bNew ? m_oNewPos : m_oOldPos;
    const QSizeF& oSize = bNew ? m_oNewSize : m_oOldSize;
    ro.dX = oPos.x();
    ro.dY = oPos.y();
    ro.dWidth = oSize.width();
    ro.dHeight = oSize.height();
}

void QVX_ReportCmdResizeText::redo()
{
    QVX_ReportTextData* po = m_poTemplate->poGetText(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, true);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdResizeText::undo()
{
    QVX_ReportTextData* po = m_poTemplate->poGetText(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, false);
    vNotifyArea(m_lArea);
}

// Old position and size come from the template through the base constructor, while old border,
// HTML and rotation are the caller's.
QVX_ReportCmdEditText::QVX_ReportCmdEditText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oNewPos, const QSizeF& oNewSize, int32_t lOldBorder,
                                             int32_t lNewBorder, const QString& sOldHtml, const QString& sNewHtml,
                                             int32_t lOldRotation, int32_t lNewRotation)
    : QVX_ReportCmdResizeText(poTemplate, lArea, lIndex, oNewPos, oNewSize),
      m_lOldBorder(lOldBorder),
      m_lNewBorder(lNewBorder),
      m_sOldHtml(sOldHtml),
      m_sNewHtml(sNewHtml),
      m_lOldRotation(lOldRotation),
      m_lNewRotation(lNewRotation)
{
    // Replaces the label that the base constructor has set.
    setText(QObject::tr("Edit text"));
}

// Sets all fields of one state first and notifies once, when the edit is complete.
void QVX_ReportCmdEditText::vApply(bool bNew)
{
    QVX_ReportTextData* po = m_poTemplate->poGetText(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->lBorder = bNew ? m_lNewBorder : m_lOldBorder;
    po->sText = bNew ? m_sNewHtml : m_sOldHtml;
    po->lRotation = bNew ? m_lNewRotation : m_lOldRotation;
    vSetGeometry(*po, bNew);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdEditText::redo() { vApply(true); }

void QVX_ReportCmdEditText::undo() { vApply(false); }

QVX_ReportCmdMoveTextToPage::QVX_ReportCmdMoveTextToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                         int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveToPageBase(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move text to other page"));
    if (const QVX_ReportTextData* po = poTemplate->poGetTextConst(lArea, lIndex))
        m_oText = *po;
}

void QVX_ReportCmdMoveTextToPage::redo()
{
    // Both ends are checked before the removal; otherwise the text could be taken out with no page
    // to receive it.
    if (!bCheck(m_poTemplate->poGetTextConst(m_lArea, m_lIndex) && bPageExists(m_lDestPage)))
        return;
    // Removal comes first, so the destination count used as the insert index fits even if both
    // areas were the same.
    m_poTemplate->vRemoveText(m_lArea, m_lIndex);
    vInsert(*m_poTemplate, m_lDestPage, lCount(*m_poTemplate, m_lDestPage), m_oText);
    vNotifyAreas();
}

void QVX_ReportCmdMoveTextToPage::undo()
{
    if (!bCheck(bCanUndo(m_poTemplate->dwGetNumTexts(m_lDestPage), m_poTemplate->dwGetNumTexts(m_lArea))))
        return;
    // redo() appended the text, so it is the last one on the destination page; it returns to its
    // old index, not to the end.
    m_poTemplate->vRemoveText(m_lDestPage, lCount(*m_poTemplate, m_lDestPage) - 1);
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oText);
    vNotifyAreas();
}
