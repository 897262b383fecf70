// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reportimagecommands.h"

#include "report/template/qvx_reporttemplatedata.h"

// Gives the image kind's undoable changes their constructors and texts; redo() and undo() come
// from the element templates. Constructor bodies here only set the text, and the image list
// changes when redo() runs. Later calls find the image by area and index, so commands must be
// undone in reverse order for the index to still mean the same image.
QVX_ReportCmdAddImage::QVX_ReportCmdAddImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos,
                                             const QSizeF& oSize, int32_t lBorder, const QString& sPath,
                                             int32_t lRotation)
    : QVX_ReportCmdAddElement(poTemplate, lArea, QVX_ReportImageKind::oRecord(oPos, oSize, lBorder, sPath, lRotation))
{
    setText(QObject::tr("Add image"));
}

// With no image at lIndex, the copy stays a default record and redo() returns at its check.
QVX_ReportCmdDeleteImage::QVX_ReportCmdDeleteImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteElement(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete image"));
}

// undo() writes oOldPos as given, so it must be the image's position before the move.
QVX_ReportCmdMoveImage::QVX_ReportCmdMoveImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                               const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveElement(poTemplate, lArea, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move image"));
}

// Position travels with size because dragging a left edge changes both: x 20, width 40 becomes x
// 10, width 50.
QVX_ReportCmdResizeImage::QVX_ReportCmdResizeImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos,
                                                   const QSizeF& oOldSize, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBox(poTemplate, lArea, lIndex, oOldPos, oNewPos, oOldSize, oNewSize)
{
    setText(QObject::tr("Resize image"));
}

QVX_ReportCmdEditImage::QVX_ReportCmdEditImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                               const QPointF& oOldPos, const QPointF& oNewPos, const QSizeF& oOldSize,
                                               const QSizeF& oNewSize, int32_t lOldBorder, int32_t lNewBorder,
                                               const QString& sOldPath, const QString& sNewPath, int32_t lOldRotation,
                                               int32_t lNewRotation)
    : QVX_ReportCmdEditBox(poTemplate, lArea, lIndex, oOldPos, oNewPos, oOldSize, oNewSize, lOldBorder, lNewBorder,
                           sOldPath, sNewPath, lOldRotation, lNewRotation)
{
    setText(QObject::tr("Edit image"));
}

// Moving image 1 to a page with two images makes it image 2 there; undo() removes that page's last
// image and reinserts the copy at 1.
QVX_ReportCmdMoveImageToPage::QVX_ReportCmdMoveImageToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                           int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveElementToPage(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move image to other page"));
}
