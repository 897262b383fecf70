// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>

#include "report/qvx_reportareadata.h"
#include "report/qvx_reportcmdbase.h"

// The undoable changes of image elements (see qvx_reportcmdbase.h): area
// lArea, image lIndex of its list; positions and sizes in mm relative to
// the area, a size of 0 x 0 the picture's own size; border width 0 for
// none; rotation in degrees (0, 90, 180, 270). Each redo() and undo() ends
// with the area's notification.

// Appends the image; undo removes the area's last image.
class QVX_ReportCmdAddImage : public QVX_ReportCmdAddBase
{
public:
    QVX_ReportCmdAddImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos, const QSizeF& oSize,
                          int32_t lBorder, const QString& sPath, int32_t lRotation);
    void redo() override;
    void undo() override;

private:
    QVX_ReportImageData m_oImage;
};

// Copies the image at construction; undo puts it back at its index.
class QVX_ReportCmdDeleteImage : public QVX_ReportCmdDeleteBase
{
public:
    QVX_ReportCmdDeleteImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex);
    void redo() override;
    void undo() override;

private:
    QVX_ReportImageData m_oImage;
};

class QVX_ReportCmdMoveImage : public QVX_ReportCmdMoveBase
{
public:
    QVX_ReportCmdMoveImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                           const QPointF& oNewPos);
    void redo() override;
    void undo() override;
};

class QVX_ReportCmdResizeImage : public QVX_ReportCmdResizeBase
{
public:
    QVX_ReportCmdResizeImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                             const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize);
    void redo() override;
    void undo() override;

protected:
    // Position and size, the new ones or the old ones.
    void vSetGeometry(QVX_ReportImageData& ro, bool bNew) const;
};

// Position and size as its resize, and border, file path and rotation.
class QVX_ReportCmdEditImage : public QVX_ReportCmdResizeImage
{
public:
    QVX_ReportCmdEditImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                           const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                           int32_t lNewBorder, const QString& sOldPath, const QString& sNewPath, int32_t lOldRotation,
                           int32_t lNewRotation);
    void redo() override;
    void undo() override;

private:
    void vApply(bool bNew);

    int32_t m_lOldBorder;
    int32_t m_lNewBorder;
    QString m_sOldPath;
    QString m_sNewPath;
    int32_t m_lOldRotation;
    int32_t m_lNewRotation;
};

// Appends a copy of the image to page lDestPage and removes it from its area.
class QVX_ReportCmdMoveImageToPage : public QVX_ReportCmdMoveToPageBase
{
public:
    QVX_ReportCmdMoveImageToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, int32_t lDestPage);
    void redo() override;
    void undo() override;

private:
    QVX_ReportImageData m_oImage;
};
