// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>

#include "report/commands/qvx_reportelementcommands.h"

// The undoable changes of text elements (see qvx_reportelementcommands.h):
// area lArea, text lIndex of its list; positions and sizes in mm relative to
// the area, a size of 0 x 0 the automatic size; border width 0 for none;
// rotation in degrees (0, 90, 180, 270). Each redo() and undo() ends with
// the area's notification.

// Appends the text; undo removes the area's last text.
class QVX_ReportCmdAddText : public QVX_ReportCmdAddElement<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdAddText(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos, const QSizeF& oSize,
                         int32_t lBorder, const QString& sHtml, int32_t lRotation);
};

// Copies the text at construction; undo puts it back at its index.
class QVX_ReportCmdDeleteText : public QVX_ReportCmdDeleteElement<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdDeleteText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex);
};

class QVX_ReportCmdMoveText : public QVX_ReportCmdMoveElement<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdMoveText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                          const QPointF& oNewPos);
};

// Takes the old position and size from the text itself at construction.
class QVX_ReportCmdResizeText : public QVX_ReportCmdResizeBox<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdResizeText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oNewPos,
                            const QSizeF& oNewSize);
};

// Position and size as its resize (the old ones taken from the text), and
// border, HTML and rotation.
class QVX_ReportCmdEditText : public QVX_ReportCmdEditBox<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdEditText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oNewPos,
                          const QSizeF& oNewSize, int32_t lOldBorder, int32_t lNewBorder, const QString& sOldHtml,
                          const QString& sNewHtml, int32_t lOldRotation, int32_t lNewRotation);
};

// Appends a copy of the text to page lDestPage and removes it from its area.
class QVX_ReportCmdMoveTextToPage : public QVX_ReportCmdMoveElementToPage<QVX_ReportTextKind>
{
public:
    QVX_ReportCmdMoveTextToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, int32_t lDestPage);
};
