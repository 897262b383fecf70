// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportlinecommands.h"

#include "report/qvx_reporttemplatedata.h"

namespace {

// Used as the append index and, less 1, as the index of the last line; signed like m_lIndex, with
// which it is compared.
int32_t lCount(const QVX_ReportTemplateData& ro, int32_t lArea)
{
    return static_cast<int32_t>(ro.dwGetNumLines(lArea));
}

// Recreates a line from its end points, which decide its orientation. The
// distance between the points can differ from the length they were made
// from in its last bits ((x + l) - x is not always l): the line gets its
// stored length back, so that an undo restores it exactly.
void vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const QLineF& oEndPoints, const QPen& oPen,
             double dLength)
{
    ro.vInsertLine(lArea, j, oEndPoints, oPen);
    // An example of the difference: with x = 0.1 and l = 0.2, (x + l) - x gives
    // 0.20000000000000004. The line is fetched at the index just filled and used untested, so
    // callers check area and index first.
    ro.poGetLine(lArea, j)->dLength = dLength;
}

}  // namespace

// Passes -1 as the index, because the line has no place in the list until redo() appends it.
QVX_ReportCmdAddLine::QVX_ReportCmdAddLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QLineF& oEndPoints,
                                           const QPen& oPen)
    : QVX_ReportCmdBase(poTemplate, lArea, -1), m_oEndPoints(oEndPoints), m_oPen(oPen)
{
    setText(QObject::tr("Add line"));
}

void QVX_ReportCmdAddLine::redo()
{
    if (!bCheck(bAreaExists(m_lArea)))
        return;
    // The end points are the caller's own and not read back from a stored line, so there is no
    // earlier length to restore and vInsert() is not needed.
    m_poTemplate->vAddLine(m_lArea, m_oEndPoints, m_oPen);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdAddLine::undo()
{
    if (!bCheck(lCount(*m_poTemplate, m_lArea) > 0))
        return;
    // The last line is the one redo() added, given that later commands are undone first.
    m_poTemplate->vRemoveLine(m_lArea, lCount(*m_poTemplate, m_lArea) - 1);
    vNotifyArea(m_lArea);
}

QVX_ReportCmdDeleteLine::QVX_ReportCmdDeleteLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteBase(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete line"));
    // End points, pen and length together are what vInsert() needs to rebuild the line, and they
    // must be read before redo() removes it. If the lookup gives null, the members keep their
    // initial values.
    if (const QVX_ReportLineData* po = poTemplate->poGetLineConst(lArea, lIndex)) {
        m_oEndPoints = poTemplate->getLineEndPoints(lArea, lIndex);
        m_oPen = po->oPen;
        m_dLength = po->dLength;
    }
}

void QVX_ReportCmdDeleteLine::redo()
{
    if (!bCheck(m_poTemplate->poGetLineConst(m_lArea, m_lIndex)))
        return;
    m_poTemplate->vRemoveLine(m_lArea, m_lIndex);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdDeleteLine::undo()
{
    // m_lIndex may equal the count, for a line deleted from the end: of four lines, index 3 is
    // removed, three remain, and 3 <= 3 holds.
    if (!bCheck(bAreaExists(m_lArea) && m_lIndex >= 0 && m_lIndex <= lCount(*m_poTemplate, m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oEndPoints, m_oPen, m_dLength);
    vNotifyArea(m_lArea);
}

// The base's old and new positions hold the line's start point.
QVX_ReportCmdMoveLine::QVX_ReportCmdMoveLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldStart, const QPointF& oNewStart)
    : QVX_ReportCmdMoveBase(poTemplate, lArea, lIndex, oOldStart, oNewStart)
{
    setText(QObject::tr("Move line"));
}

void QVX_ReportCmdMoveLine::redo()
{
    QVX_ReportLineData* po = m_poTemplate->poGetLine(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    // Moving the start moves the whole line, since length and orientation are stored apart from it
    // and stay as they are.
    po->dX = m_oNewPos.x();
    po->dY = m_oNewPos.y();
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdMoveLine::undo()
{
    QVX_ReportLineData* po = m_poTemplate->poGetLine(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oOldPos.x();
    po->dY = m_oOldPos.y();
    vNotifyArea(m_lArea);
}

// The new length comes before the old one, the reverse of the points and sizes. Both are doubles,
// so swapped arguments would compile and exchange redo and undo.
QVX_ReportCmdResizeLine::QVX_ReportCmdResizeLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                 const QPointF& oOldStart, const QPointF& oNewStart,
                                                 const QSizeF& oOldSize, const QSizeF& oNewSize, double dNewLength,
                                                 double dOldLength)
    : QVX_ReportCmdResizeBase(poTemplate, lArea, lIndex, oOldStart, oNewStart, oOldSize, oNewSize),
      m_dNewLength(dNewLength),
      m_dOldLength(dOldLength)
{
    setText(QObject::tr("Resize line"));
}

// Looks the line up itself and uses the pointer untested: each caller must have passed bCheck() on
// the same area and index first. The extent is set through the length; the sizes held by the base
// are not read here.
void QVX_ReportCmdResizeLine::vSetGeometry(bool bNew)
{
    QVX_ReportLineData* po = m_poTemplate->poGetLine(m_lArea, m_lIndex);
    const QPointF& oStart = bNew ? m_oNewPos : m_oOldPos;
    po->dX = oStart.x();
    po->dY = oStart.y();
    po->dLength = bNew ? m_dNewLength : m_dOldLength;
}

void QVX_ReportCmdResizeLine::redo()
{
    // Guards the untested lookup in vSetGeometry().
    if (!bCheck(m_poTemplate->poGetLineConst(m_lArea, m_lIndex)))
        return;
    vSetGeometry(true);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdResizeLine::undo()
{
    if (!bCheck(m_poTemplate->poGetLineConst(m_lArea, m_lIndex)))
        return;
    vSetGeometry(false);
    vNotifyArea(m_lArea);
}

// The argument order is mixed: the new length precedes the old one, while points, sizes, pens and
// orientations come old first.
QVX_ReportCmdEditLine::QVX_ReportCmdEditLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldStart, const QPointF& oNewStart, const QSizeF& oOldSize,
                                             const QSizeF& oNewSize, double dNewLength, double dOldLength,
                                             const QPen& oOldPen, const QPen& oNewPen, int32_t lOldOrientation,
                                             int32_t lNewOrientation)
    : QVX_ReportCmdResizeLine(poTemplate, lArea, lIndex, oOldStart, oNewStart, oOldSize, oNewSize, dNewLength,
                              dOldLength),
      m_oOldPen(oOldPen),
      m_oNewPen(oNewPen),
      m_lOldOrientation(lOldOrientation),
      m_lNewOrientation(lNewOrientation)
{
    // Overrides the text from the resize constructor.
    setText(QObject::tr("Edit line"));
}

// Sets pen, orientation, start and length before the single notification, so listeners do not see
// a line with only part of the edit.
void QVX_ReportCmdEditLine::vApply(bool bNew)
{
    QVX_ReportLineData* po = m_poTemplate->poGetLine(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->oPen = bNew ? m_oNewPen : m_oOldPen;
    po->lOrientation = bNew ? m_lNewOrientation : m_lOldOrientation;
    // This fetches the line a second time. The null test above covers it too, because the list
    // does not change in between.
    vSetGeometry(bNew);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdEditLine::redo() { vApply(true); }

void QVX_ReportCmdEditLine::undo() { vApply(false); }

QVX_ReportCmdMoveLineToPage::QVX_ReportCmdMoveLineToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                         int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveToPageBase(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move line to other page"));
    // The same three values as for a delete: the move removes the line and builds a new one, so
    // nothing can be read from the old record afterwards.
    if (const QVX_ReportLineData* po = poTemplate->poGetLineConst(lArea, lIndex)) {
        m_oEndPoints = poTemplate->getLineEndPoints(lArea, lIndex);
        m_oPen = po->oPen;
        m_dLength = po->dLength;
    }
}

void QVX_ReportCmdMoveLineToPage::redo()
{
    // The destination must be a page, while the source only has to hold the line. Testing both
    // first means the line is not removed without a place to go.
    if (!bCheck(m_poTemplate->poGetLineConst(m_lArea, m_lIndex) && bPageExists(m_lDestPage)))
        return;
    m_poTemplate->vRemoveLine(m_lArea, m_lIndex);
    // The end points are reused unchanged, so the line keeps its coordinates on the new page. It
    // becomes the last line there, which is where undo() looks for it.
    vInsert(*m_poTemplate, m_lDestPage, lCount(*m_poTemplate, m_lDestPage), m_oEndPoints, m_oPen, m_dLength);
    vNotifyAreas();
}

void QVX_ReportCmdMoveLineToPage::undo()
{
    // Both counts are read before the lists change, destination first.
    if (!bCheck(bCanUndo(m_poTemplate->dwGetNumLines(m_lDestPage), m_poTemplate->dwGetNumLines(m_lArea))))
        return;
    m_poTemplate->vRemoveLine(m_lDestPage, lCount(*m_poTemplate, m_lDestPage) - 1);
    // Goes back to its former index, so the lines after it regain their old indexes, on which
    // commands undone later rely.
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oEndPoints, m_oPen, m_dLength);
    vNotifyAreas();
}
