// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_displaysetup.h"

#include <QImage>

namespace {

// Pictures compare by what they show: a picture read back from a file is a
// new pixmap with the same image.
bool bSamePicture(const QPixmap& oLeft, const QPixmap& oRight)
{
    // Null pictures are settled first: two nulls are equal, and a null never equals a real
    // picture.
    if (oLeft.isNull() || oRight.isNull())
        return oLeft.isNull() == oRight.isNull();
    // Equal cache keys mean both pixmaps share the same contents, so the conversion below is
    // spared. Different keys prove nothing and fall through.
    if (oLeft.cacheKey() == oRight.cacheKey())
        return true;
    // The cheap size test runs first. Both images are then brought to one format, since QImage
    // takes images of different formats as unequal even when they show the same.
    return oLeft.size() == oRight.size()
        && oLeft.toImage().convertToFormat(QImage::Format_ARGB32) == oRight.toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Derived records call this for the common part, so a field added to the class must be added here
// too, or records that differ only there compare as equal. The picture test stands behind the
// numbers and colour lists, so images are converted only when all of those agree.
bool QVX_DisplaySetup::operator==(const QVX_DisplaySetup& o) const
{
    return sTitle == o.sTitle && dwX == o.dwX && dwY == o.dwY && dwWidth == o.dwWidth && dwHeight == o.dwHeight
        && dwWinState == o.dwWinState && lSyncGroupId == o.lSyncGroupId
        && dwNrOfColorPalettes == o.dwNrOfColorPalettes && dwActiveColorPalette == o.dwActiveColorPalette
        && voBackgroundColor == o.voBackgroundColor && voGridColor == o.voGridColor
        && voGridSmallColor == o.voGridSmallColor && voTriggerlineColor == o.voTriggerlineColor
        && voZeroLineColor == o.voZeroLineColor && voCursorAColor == o.voCursorAColor
        && voCursorBColor == o.voCursorBColor && voTextAxisXColor == o.voTextAxisXColor
        && voTextAxisYColor == o.voTextAxisYColor && voTimestampColor == o.voTimestampColor
        && voCommentTextColor == o.voCommentTextColor && lDataLineWidth == o.lDataLineWidth
        && lCursorLineWidth == o.lCursorLineWidth && lChannelCommentPaintMode == o.lChannelCommentPaintMode
        && lDisplayCommentPaintMode == o.lDisplayCommentPaintMode && lSampleDrawMode == o.lSampleDrawMode
        && lCommentFontSize == o.lCommentFontSize && lCommentLineWidth == o.lCommentLineWidth
        && lAxisFontSize == o.lAxisFontSize && bTearOffZoomBookmarksMenu == o.bTearOffZoomBookmarksMenu
        && lLockedCursorAChId == o.lLockedCursorAChId && lLockedCursorBChId == o.lLockedCursorBChId
        && bSamePicture(oHistoryPixmap, o.oHistoryPixmap) && bFloating == o.bFloating
        && oFloatingWindowGeometry == o.oFloatingWindowGeometry
        && bFloatingWindowMaximized == o.bFloatingWindowMaximized;
}
