// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_SCREENFIT_H
#define QVX_SCREENFIT_H

#include <QByteArray>
#include <QRect>
#include <QSize>

// Window geometry that comes from a file (a setup made on another desktop,
// or a hand-edited one) is brought onto the screen before a window takes it,
// so that no window opens out of reach or larger than the screen.
namespace QVX_ScreenFit {

// The rectangle (llX, llY, llWidth, llHeight) inside oAvailable: a width (height) of 0 or less becomes
// that of oEmptySize, one wider (higher) than oAvailable, or an empty
// oEmptySize, that of oAvailable; then the rectangle is moved the least
// distance that puts it wholly inside oAvailable.
// The stored values are taken as 64-bit numbers: a file may hold any.
QRect oFitInto(qint64 llX, qint64 llY, qint64 llWidth, qint64 llHeight, const QRect &oAvailable,
               const QSize &oEmptySize);

// The same inside the available area of the screen that holds the stored
// top-left corner, or of the primary screen when none does.
// Without a screen the empty size (or 640 x 480) at the stored position,
// kept within the integer range.
QRect oFitIntoScreen(qint64 llX, qint64 llY, qint64 llWidth, qint64 llHeight, const QSize &oEmptySize);

// A stored rectangle inside oAvailable as oFitInto (no empty size): its
// sides are taken from its corners in 64-bit, since a rectangle read from a
// file may span more than the integer range.
QRect oFitRectInto(const QRect &oStored, const QRect &oAvailable);

// A window geometry as QWidget::saveGeometry wrote it (from a setup or a
// user settings file), its frame, normal and client rectangles fitted into
// the available area of the screen that holds the stored frame's corner (as
// oFitIntoScreen), for QWidget::restoreGeometry. Every length and border is
// taken in 64-bit from the stored corners. Bytes this cannot read (another
// layout, a version restoreGeometry would not take, too short) come back
// empty, which restoreGeometry refuses: no stored rectangle reaches a window
// unfitted. GUI thread.
QByteArray oFitSavedGeometry(const QByteArray &oSaved);

// The rectangles of a stored window geometry as oFitSavedGeometry fits them.
struct SavedGeometry {
    QRect oFrame;   // the window with its frame, as stored
    QRect oNormal;  // the inside of the window in its normal state
    QRect oClient;  // the inside of the window as it was stored (maximised: the maximised one)
    bool bMaximized = false;
    bool bFullScreen = false;
};

// The same fit, read back as rectangles for a window to take itself; false
// (and ro unchanged) for bytes oFitSavedGeometry refuses. GUI thread.
bool bFitSavedGeometry(const QByteArray &oSaved, SavedGeometry &ro);

} // namespace QVX_ScreenFit

#endif
