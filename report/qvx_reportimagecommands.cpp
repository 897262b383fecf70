// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reportimagecommands.h"

#include "report/qvx_reporttemplatedata.h"

namespace {

// The template's insert knows no rotation: it is set on the new record.
void vInsert(QVX_ReportTemplateData& ro, int32_t lArea, int32_t j, const QVX_ReportImageData& oImage)
{
    // Everything but the rotation goes in through the insert. The record is then fetched at the
    // same index j and used untested, so the area must exist and j must lie between 0 and the
    // image count.
    ro.vInsertImage(lArea, j, QPointF(oImage.dX, oImage.dY), QSizeF(oImage.dWidth, oImage.dHeight), oImage.lBorder,
                    oImage.sFilePath);
    ro.poGetImage(lArea, j)->lRotation = oImage.lRotation;
}

// Signed, to compare with m_lIndex and to serve as an index: with two images, the next is appended
// at 2, and the last one is at 1.
int32_t lCount(const QVX_ReportTemplateData& ro, int32_t lArea)
{
    return static_cast<int32_t>(ro.dwGetNumImages(lArea));
}

}  // namespace

// Keeps the image's values in a record of its own. The file at sPath is not opened here, and the
// template changes only in redo().
QVX_ReportCmdAddImage::QVX_ReportCmdAddImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, const QPointF& oPos,
                                             const QSizeF& oSize, int32_t lBorder, const QString& sPath,
                                             int32_t lRotation)
    : QVX_ReportCmdAddBase(poTemplate, lArea)
{
    setText(QObject::tr("Add image"));
    m_oImage.dX = oPos.x();
    m_oImage.dY = oPos.y();
    m_oImage.dWidth = oSize.width();
    m_oImage.dHeight = oSize.height();
    m_oImage.lBorder = lBorder;
    m_oImage.sFilePath = sPath;
    m_oImage.lRotation = lRotation;
}

void QVX_ReportCmdAddImage::redo()
{
    // Asks for an area, where a display asks for a page.
    if (!bCheck(bAreaExists(m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, lCount(*m_poTemplate, m_lArea), m_oImage);
    vNotifyArea(m_lArea);
}

// Removes whichever image is last in the area. That is the one redo() appended as long as commands
// are undone in reverse order.
void QVX_ReportCmdAddImage::undo()
{
    if (!bCheck(lCount(*m_poTemplate, m_lArea) > 0))
        return;
    m_poTemplate->vRemoveImage(m_lArea, lCount(*m_poTemplate, m_lArea) - 1);
    vNotifyArea(m_lArea);
}

QVX_ReportCmdDeleteImage::QVX_ReportCmdDeleteImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdDeleteBase(poTemplate, lArea, lIndex)
{
    setText(QObject::tr("Delete image"));
    // The only copy from which undo() can rebuild the image, rotation included, so it is taken
    // before redo() removes the record. A null lookup leaves m_oImage at its defaults.
    if (const QVX_ReportImageData* po = poTemplate->poGetImageConst(lArea, lIndex))
        m_oImage = *po;
}

void QVX_ReportCmdDeleteImage::redo()
{
    if (!bCheck(m_poTemplate->poGetImageConst(m_lArea, m_lIndex)))
        return;
    m_poTemplate->vRemoveImage(m_lArea, m_lIndex);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdDeleteImage::undo()
{
    // The upper bound includes the count itself: deleting the only image leaves a count of 0, and
    // index 0 must still be accepted to bring it back.
    if (!bCheck(bAreaExists(m_lArea) && m_lIndex >= 0 && m_lIndex <= lCount(*m_poTemplate, m_lArea)))
        return;
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oImage);
    vNotifyArea(m_lArea);
}

// The caller supplies the old position as well, and undo() writes exactly that value back.
QVX_ReportCmdMoveImage::QVX_ReportCmdMoveImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                               const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveBase(poTemplate, lArea, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move image"));
}

void QVX_ReportCmdMoveImage::redo()
{
    // Fetched by index each time, since a delete and its undo in between put a new record at this
    // place.
    QVX_ReportImageData* po = m_poTemplate->poGetImage(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->dX = m_oNewPos.x();
    po->dY = m_oNewPos.y();
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdMoveImage::undo()
{
    QVX_ReportImageData* po = m_poTemplate->poGetImage(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    // Only the position is written, so size, border, path and rotation keep whatever values the
    // record holds.
    po->dX = m_oOldPos.x();
    po->dY = m_oOldPos.y();
    vNotifyArea(m_lArea);
}

QVX_ReportCmdResizeImage::QVX_ReportCmdResizeImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos,
                                                   const QSizeF& oOldSize, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBase(poTemplate, lArea, lIndex, oOldPos, oNewPos, oOldSize, oNewSize)
{
    setText(QObject::tr("Resize image"));
}

// Writes the four geometry fields and nothing else. Testing the record for null and notifying the
// area stay with the caller, which lets the edit command combine this with its own fields.
void QVX_ReportCmdResizeImage::vSetGeometry(QVX_ReportImageData& ro, bool bNew) const
{
    const QPointF& oPos = bNew ? m_oNewPos : m_oOldPos;
    const QSizeF& oSize = bNew ? m_oNewSize : m_oOldSize;
    ro.dX = oPos.x();
    ro.dY = oPos.y();
    ro.dWidth = oSize.width();
    ro.dHeight = oSize.height();
}

// Writes position and size together, because a resize can move the image's origin as well.
void QVX_ReportCmdResizeImage::redo()
{
    QVX_ReportImageData* po = m_poTemplate->poGetImage(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, true);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdResizeImage::undo()
{
    QVX_ReportImageData* po = m_poTemplate->poGetImage(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    vSetGeometry(*po, false);
    vNotifyArea(m_lArea);
}

QVX_ReportCmdEditImage::QVX_ReportCmdEditImage(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                               const QPointF& oOldPos, const QPointF& oNewPos, const QSizeF& oOldSize,
                                               const QSizeF& oNewSize, int32_t lOldBorder, int32_t lNewBorder,
                                               const QString& sOldPath, const QString& sNewPath, int32_t lOldRotation,
                                               int32_t lNewRotation)
    : QVX_ReportCmdResizeImage(poTemplate, lArea, lIndex, oOldPos, oNewPos, oOldSize, oNewSize),
      m_lOldBorder(lOldBorder),
      m_lNewBorder(lNewBorder),
      m_sOldPath(sOldPath),
      m_sNewPath(sNewPath),
      m_lOldRotation(lOldRotation),
      m_lNewRotation(lNewRotation)
{
    // Takes the place of the text set by the resize constructor.
    setText(QObject::tr("Edit image"));
}

// One path for both directions: a field added here is changed by redo() and restored by undo()
// alike. The old and new values are whole states, so applying one of them twice gives the same
// record.
void QVX_ReportCmdEditImage::vApply(bool bNew)
{
    QVX_ReportImageData* po = m_poTemplate->poGetImage(m_lArea, m_lIndex);
    if (!bCheck(po))
        return;
    po->lBorder = bNew ? m_lNewBorder : m_lOldBorder;
    po->sFilePath = bNew ? m_sNewPath : m_sOldPath;
    po->lRotation = bNew ? m_lNewRotation : m_lOldRotation;
    // The base's helper is used, not its redo(), so the area is notified once, after all the
    // fields are in place.
    vSetGeometry(*po, bNew);
    vNotifyArea(m_lArea);
}

void QVX_ReportCmdEditImage::redo() { vApply(true); }

void QVX_ReportCmdEditImage::undo() { vApply(false); }

QVX_ReportCmdMoveImageToPage::QVX_ReportCmdMoveImageToPage(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                           int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveToPageBase(poTemplate, lArea, lIndex, lDestPage)
{
    setText(QObject::tr("Move image to other page"));
    // Taken while the image still sits at lIndex; after redo() that index may belong to the next
    // image or to none.
    if (const QVX_ReportImageData* po = poTemplate->poGetImageConst(lArea, lIndex))
        m_oImage = *po;
}

void QVX_ReportCmdMoveImageToPage::redo()
{
    // The source may be any area in which the lookup finds the image, but the destination must be
    // a page. Both tests precede the removal, so a refused move leaves the image where it is.
    if (!bCheck(m_poTemplate->poGetImageConst(m_lArea, m_lIndex) && bPageExists(m_lDestPage)))
        return;
    m_poTemplate->vRemoveImage(m_lArea, m_lIndex);
    // Evaluated after the removal, so the append index also holds when source and destination are
    // the same.
    vInsert(*m_poTemplate, m_lDestPage, lCount(*m_poTemplate, m_lDestPage), m_oImage);
    vNotifyAreas();
}

void QVX_ReportCmdMoveImageToPage::undo()
{
    // bCanUndo() receives the current image counts of the destination and the source, in that
    // order, before either list is changed.
    if (!bCheck(bCanUndo(m_poTemplate->dwGetNumImages(m_lDestPage), m_poTemplate->dwGetNumImages(m_lArea))))
        return;
    // Takes back the image redo() appended, which is last in its list once later commands have
    // been undone. The image then returns to its old index from m_oImage, not from the record
    // removed here.
    m_poTemplate->vRemoveImage(m_lDestPage, lCount(*m_poTemplate, m_lDestPage) - 1);
    vInsert(*m_poTemplate, m_lArea, m_lIndex, m_oImage);
    vNotifyAreas();
}
