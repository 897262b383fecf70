// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

#include "report/commands/qvx_reportelementcommands.h"

// The undoable changes of line elements (see qvx_reportelementcommands.h):
// area lArea, line lIndex of its list; points and lengths in mm relative to
// the area. Adds, deletes and moves to another page carry the line as its
// two end points and its pen, and recreate it through the template's insert,
// which makes it horizontal (orientation 1) when both points have the same
// y, else vertical (2): a line of length 0 therefore comes back horizontal.
// A recreated line keeps its stored length to the last bit.
// Moves, resizes and edits change the stored start point, length,
// orientation and pen in place. Each redo() and undo() ends with the area's
// notification.

// Appends the line; undo removes the area's last line.
class QVX_ReportCmdAddLine : public QVX_ReportCmdAddElement<QVX_ReportLineKind>
{
public:
    QVX_ReportCmdAddLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QLineF& oEndPoints, const QPen& oPen);
};

// Copies end points and pen at construction; undo puts the line back at its
// index.
class QVX_ReportCmdDeleteLine : public QVX_ReportCmdDeleteElement<QVX_ReportLineKind>
{
public:
    QVX_ReportCmdDeleteLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex);
};

// The start point moves; length, orientation and pen stay.
class QVX_ReportCmdMoveLine : public QVX_ReportCmdMoveElement<QVX_ReportLineKind>
{
public:
    QVX_ReportCmdMoveLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldStart,
                          const QPointF& oNewStart);
};

// Start point and length; orientation and pen stay. The sizes of the base
// are not used by lines (the editor passes -1 x -1).
class QVX_ReportCmdResizeLine : public QVX_ReportCmdResizeBase
{
public:
    QVX_ReportCmdResizeLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldStart,
                            const QPointF& oNewStart, const QSizeF& oOldSize, const QSizeF& oNewSize, double dNewLength,
                            double dOldLength);
    void redo() override;
    void undo() override;

protected:
    void vSetGeometry(bool bNew);

    double m_dNewLength;
    double m_dOldLength;
};

// Start point and length as its resize, and pen and orientation.
class QVX_ReportCmdEditLine : public QVX_ReportCmdResizeLine
{
public:
    QVX_ReportCmdEditLine(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldStart,
                          const QPointF& oNewStart, const QSizeF& oOldSize, const QSizeF& oNewSize, double dNewLength,
                          double dOldLength, const QPen& oOldPen, const QPen& oNewPen, int32_t lOldOrientation,
                          int32_t lNewOrientation);
    void redo() override;
    void undo() override;

private:
    void vApply(bool bNew);

    QPen m_oOldPen;
    QPen m_oNewPen;
    int32_t m_lOldOrientation;
    int32_t m_lNewOrientation;
};

// Appends the line (end points and pen) to page lDestPage and removes it
// from its area.
class QVX_ReportCmdMoveLineToPage : public QVX_ReportCmdMoveElementToPage<QVX_ReportLineKind>
{
public:
    QVX_ReportCmdMoveLineToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, int32_t lDestPage);
};
