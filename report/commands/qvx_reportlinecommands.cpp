// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reportlinecommands.h"

#include "report/template/qvx_reporttemplatedata.h"

// Implements how lines are copied and recreated, and their undoable changes. Adds, deletes and
// page moves run through the element templates, which call the copy and insert functions here.
// Resize and edit work in place on the stored record instead, choosing old or new values by one
// flag and notifying the area once at the end. Copying needs an existing line, which the template
// constructors check first.
QVX_ReportLineKind::Copy QVX_ReportLineKind::oCopy(const QVX_ReportTemplateData& ro, int32_t lArea, int32_t i)
{
    const Record* po = poConst(ro, lArea, i);
    // Orientation is not copied, since the insert derives it from the end points.
    return Copy{ro.getLineEndPoints(lArea, i), po->oPen, po->dLength};
}

// Recreates a line from its end points, which decide its orientation. The
// distance between the points can differ from the length they were made
// from in its last bits ((x + l) - x is not always l): the line gets its
// stored length back, so that an undo restores it exactly.
void QVX_ReportLineKind::vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const Copy& o)
{
    // The line must be in the list before its length can be set. With x 0.1 and length 0.2, the
    // points alone would give 0.20000000000000004.
    ro.vInsertLine(lArea, j, o.oEndPoints, o.oPen);
    ro.poGetLine(lArea, j)->dLength = o.dLength;
}

// The length of a new line is the distance between its end points, as the
// template's own add makes it.
QVX_ReportCmdAddLine::QVX_ReportCmdAddLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QLineF& oEndPoints,
                                           const QPen& oPen)
    : QVX_ReportCmdAddElement(poTemplate, lArea, QVX_ReportLineKind::Copy{oEndPoints, oPen, oEndPoints.length()})
{
    setText(QObject::tr("Add line"));
}

QVX_ReportCmdDeleteLine::QVX_ReportCmdDeleteLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteElement(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete line"));
}

// The record holds a start, a length and an orientation but no end point, so moving the start
// shifts the whole line.
QVX_ReportCmdMoveLine::QVX_ReportCmdMoveLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldStart, const QPointF& oNewStart)
    : QVX_ReportCmdMoveElement(poTemplate, lArea, lIndex, oOldStart, oNewStart)
{
    setText(QObject::tr("Move line"));
}

// The new length comes before the old one, the reverse of the points and sizes; both are doubles,
// so a swap still compiles.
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

// Neither checks the line nor notifies; callers do both. A horizontal line from x 10 with length
// 50 ends at 60, and pulling its start to 15 needs length 45 to keep that end.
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
    // vSetGeometry() dereferences the line without a check, so a missing one must stop here.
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
    setText(QObject::tr("Edit line"));
}

// Sets pen, orientation and geometry before the single notification, so the area is told once,
// about the finished line. Calling the inherited redo() for the geometry would add a second
// notification.
void QVX_ReportCmdEditLine::vApply(bool bNew)
{
    QVX_ReportLineData* po = m_poTemplate->poGetLine(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->oPen = bNew ? m_oNewPen : m_oOldPen;
    po->lOrientation = bNew ? m_lNewOrientation : m_lOldOrientation;
    vSetGeometry(bNew);
    vNotifyArea(m_lArea);
}

// Overrides the resize's version, which would leave pen and orientation unchanged.
void QVX_ReportCmdEditLine::redo() { vApply(true); }

void QVX_ReportCmdEditLine::undo() { vApply(false); }

// The template's constructor takes the copy now, because redo() removes the line before inserting
// it on the destination page.
QVX_ReportCmdMoveLineToPage::QVX_ReportCmdMoveLineToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                         int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveElementToPage(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move line to other page"));
}
