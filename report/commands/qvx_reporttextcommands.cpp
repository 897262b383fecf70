// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reporttextcommands.h"

#include "report/template/qvx_reporttemplatedata.h"

// Undo steps for text elements, as thin layers over the class templates that serve the element
// kinds. The constructors pass area, index and values on and set the undo text, while redo() and
// undo() are inherited. Resize and edit receive the new geometry alone: they hand it to the base
// as old and new alike and then call vTakeOldGeometry() to replace the old half.
QVX_ReportCmdAddText::QVX_ReportCmdAddText(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos,
                                           const QSizeF& oSize, int32_t lBorder, const QString& sHtml,
                                           int32_t lRotation)
    : QVX_ReportCmdAddElement(poTemplate, lArea, QVX_ReportTextKind::oRecord(oPos, oSize, lBorder, sHtml, lRotation))
{
    setText(QObject::tr("Add text"));
}

QVX_ReportCmdDeleteText::QVX_ReportCmdDeleteText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteElement(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete text"));
}

QVX_ReportCmdMoveText::QVX_ReportCmdMoveText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveElement(poTemplate, lArea, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move text"));
}

QVX_ReportCmdResizeText::QVX_ReportCmdResizeText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                 const QPointF& oNewPos, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBox(poTemplate, lArea, lIndex, oNewPos, oNewPos, oNewSize, oNewSize)
{
    setText(QObject::tr("Resize text"));
    // Has to happen at construction, before the undo stack calls redo(). Afterwards the text
    // already has its new geometry, and undo() would have nothing to return to.
    vTakeOldGeometry();
}

QVX_ReportCmdEditText::QVX_ReportCmdEditText(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oNewPos, const QSizeF& oNewSize, int32_t lOldBorder,
                                             int32_t lNewBorder, const QString& sOldHtml, const QString& sNewHtml,
                                             int32_t lOldRotation, int32_t lNewRotation)
    : QVX_ReportCmdEditBox(poTemplate, lArea, lIndex, oNewPos, oNewPos, oNewSize, oNewSize, lOldBorder, lNewBorder,
                           sOldHtml, sNewHtml, lOldRotation, lNewRotation)
{
    setText(QObject::tr("Edit text"));
    // Border, HTML and rotation arrive from the caller in old and new form, so position and size
    // are all that is still missing.
    vTakeOldGeometry();
}

QVX_ReportCmdMoveTextToPage::QVX_ReportCmdMoveTextToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                         int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveElementToPage(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move text to other page"));
}
