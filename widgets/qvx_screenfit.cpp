// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_screenfit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// One side: the length fitted to the available length, then the start moved
// inside. 64-bit so that a stored position near the integer limits cannot
// overflow while it is moved.
void vFitSide(qint64 llStart, qint64 llLength, qint64 llAvailStart, qint64 llAvailLength, qint64 llEmptyLength,
              int &rlStart, int &rlLength)
{
    if (llLength <= 0)
        llLength = llEmptyLength > 0 ? llEmptyLength : llAvailLength;
    llLength = std::min(llLength, llAvailLength);
    llStart = std::max(llStart, llAvailStart);
    llStart = std::min(llStart, llAvailStart + llAvailLength - llLength);
    rlStart = static_cast<int>(llStart);
    rlLength = static_cast<int>(llLength);
}

} // namespace

QRect QVX_ScreenFit::oFitInto(qint64 llX, qint64 llY, qint64 llWidth, qint64 llHeight, const QRect &oAvailable,
                              const QSize &oEmptySize)
{
    int lX = 0;
    int lY = 0;
    int lWidth = 0;
    int lHeight = 0;
    vFitSide(llX, llWidth, oAvailable.x(), oAvailable.width(), oEmptySize.width(), lX, lWidth);
    vFitSide(llY, llHeight, oAvailable.y(), oAvailable.height(), oEmptySize.height(), lY, lHeight);
    return QRect(lX, lY, lWidth, lHeight);
}

QRect QVX_ScreenFit::oFitIntoScreen(qint64 llX, qint64 llY, qint64 llWidth, qint64 llHeight, const QSize &oEmptySize)
{
    const QPoint oCorner(static_cast<int>(std::clamp<qint64>(llX, INT_MIN / 2, INT_MAX / 2)),
                         static_cast<int>(std::clamp<qint64>(llY, INT_MIN / 2, INT_MAX / 2)));
    QScreen *poScreen = QGuiApplication::screenAt(oCorner);
    if (!poScreen)
        poScreen = QGuiApplication::primaryScreen();
    if (poScreen && !poScreen->availableGeometry().isEmpty())
        return oFitInto(llX, llY, llWidth, llHeight, poScreen->availableGeometry(), oEmptySize);
    const QSize oSize = oEmptySize.isValid() && !oEmptySize.isEmpty() ? oEmptySize : QSize(640, 480);
    return QRect(oCorner, oSize);
}
