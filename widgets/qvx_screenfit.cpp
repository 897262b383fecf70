// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_screenfit.h"

#include <QDataStream>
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

// A side's length from its two stored edges (QRect keeps the last pixel):
// in 64-bit, where QRect::width() overflows on extreme corners.
qint64 llSide(int lFirst, int lLast)
{
    return qint64(lLast) - qint64(lFirst) + 1;
}

} // namespace

QRect QVX_ScreenFit::oFitRectInto(const QRect &oStored, const QRect &oAvailable)
{
    return oFitInto(oStored.left(), oStored.top(), llSide(oStored.left(), oStored.right()),
                    llSide(oStored.top(), oStored.bottom()), oAvailable, QSize());
}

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

QByteArray QVX_ScreenFit::oFitSavedGeometry(const QByteArray &oSaved)
{
    // The layout of QWidget::saveGeometry, versions 1.0 to 3.x.
    constexpr quint32 kMagic = 0x1D9D0CB;
    QDataStream oIn(oSaved);
    oIn.setVersion(QDataStream::Qt_4_0);
    quint32 dwMagic = 0;
    quint16 wMajor = 0;
    quint16 wMinor = 0;
    oIn >> dwMagic >> wMajor >> wMinor;
    // Version 0 is read as 1.0 by restoreGeometry, which takes every major
    // version up to its own (3).
    if (oIn.status() != QDataStream::Ok || dwMagic != kMagic || wMajor > 3)
        return QByteArray();
    QRect oFrame;
    QRect oNormal;
    qint32 lScreen = 0;
    quint8 bMaximized = 0;
    quint8 bFullScreen = 0;
    qint32 lScreenWidth = 0;
    QRect oClient;
    oIn >> oFrame >> oNormal >> lScreen >> bMaximized >> bFullScreen;
    if (wMajor > 1)
        oIn >> lScreenWidth;
    if (wMajor > 2)
        oIn >> oClient;
    if (oIn.status() != QDataStream::Ok)
        return QByteArray();

    const QRect oFrameFit = oFitIntoScreen(oFrame.left(), oFrame.top(), llSide(oFrame.left(), oFrame.right()),
                                           llSide(oFrame.top(), oFrame.bottom()), QSize());
    // The frame's borders as stored, each kept to what a frame can be, go
    // round the fitted frame's inside.
    const auto lBorder = [](int lOuter, int lInner) {
        return static_cast<int>(std::clamp<qint64>(qint64(lInner) - qint64(lOuter), 0, 64));
    };
    const QRect oBase = oClient.isValid() ? oClient : (oNormal.isValid() ? oNormal : oFrame);
    const QMargins oBorders(lBorder(oFrame.left(), oBase.left()), lBorder(oFrame.top(), oBase.top()),
                            lBorder(oBase.right(), oFrame.right()), lBorder(oBase.bottom(), oFrame.bottom()));
    const QRect oInside = oFrameFit.marginsRemoved(oBorders);
    // The normal rectangle is what the window takes when it leaves the
    // maximised state: it must fit as well, with its frame. A window that
    // was never shown normal has none; restoreGeometry would size a window
    // maximised from it by its layout alone, larger than the screen, so it
    // takes the fitted window's.
    const QRect oNormalFit =
        oNormal.isValid()
            ? oFitIntoScreen(qint64(oNormal.left()) - oBorders.left(), qint64(oNormal.top()) - oBorders.top(),
                             llSide(oNormal.left(), oNormal.right()) + oBorders.left() + oBorders.right(),
                             llSide(oNormal.top(), oNormal.bottom()) + oBorders.top() + oBorders.bottom(), QSize())
                  .marginsRemoved(oBorders)
            : oInside;

    QByteArray oFitted;
    QDataStream oOut(&oFitted, QIODevice::WriteOnly);
    oOut.setVersion(QDataStream::Qt_4_0);
    oOut << dwMagic << wMajor << wMinor << oFrameFit << oNormalFit << lScreen
         << bMaximized << bFullScreen;
    if (wMajor > 1)
        oOut << lScreenWidth;
    if (wMajor > 2)
        oOut << oInside;
    // A later minor version may add fields: they follow as stored.
    const qint64 llRead = oIn.device()->pos();
    oFitted.append(oSaved.mid(static_cast<int>(llRead)));
    return oFitted;
}
