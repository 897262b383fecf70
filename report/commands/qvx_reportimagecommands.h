// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>

#include "report/commands/qvx_reportelementcommands.h"

// The undoable changes of image elements (see qvx_reportelementcommands.h):
// area lArea, image lIndex of its list; positions and sizes in mm relative
// to the area, a size of 0 x 0 the picture's own size; border width 0 for
// none; rotation in degrees (0, 90, 180, 270). Each redo() and undo() ends
// with the area's notification.

// Appends the image; undo removes the area's last image.
class QVX_ReportCmdAddImage : public QVX_ReportCmdAddElement<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdAddImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos, const QSizeF& oSize,
                          int32_t lBorder, const QString& sPath, int32_t lRotation);
};

// Copies the image at construction; undo puts it back at its index.
class QVX_ReportCmdDeleteImage : public QVX_ReportCmdDeleteElement<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdDeleteImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex);
};

class QVX_ReportCmdMoveImage : public QVX_ReportCmdMoveElement<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdMoveImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                           const QPointF& oNewPos);
};

class QVX_ReportCmdResizeImage : public QVX_ReportCmdResizeBox<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdResizeImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                             const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize);
};

// Position and size as its resize, and border, file path and rotation.
class QVX_ReportCmdEditImage : public QVX_ReportCmdEditBox<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdEditImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                           const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                           int32_t lNewBorder, const QString& sOldPath, const QString& sNewPath, int32_t lOldRotation,
                           int32_t lNewRotation);
};

// Appends a copy of the image to page lDestPage and removes it from its area.
class QVX_ReportCmdMoveImageToPage : public QVX_ReportCmdMoveElementToPage<QVX_ReportImageKind>
{
public:
    QVX_ReportCmdMoveImageToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, int32_t lDestPage);
};
