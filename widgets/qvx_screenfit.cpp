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

namespace {

// The stored geometry's fields as QWidget::saveGeometry writes them
// (versions 1.0 to 3.x), fitted, with what a later minor version adds kept
// as it was stored.
struct FittedBytes {
    quint16 wMajor = 0;
    quint16 wMinor = 0;
    qint32 lScreen = 0;
    qint32 lScreenWidth = 0;
    quint8 bMaximized = 0;
    quint8 bFullScreen = 0;
    QVX_ScreenFit::SavedGeometry o;
    QByteArray abRest;
};

bool bFit(const QByteArray &oSaved, FittedBytes &ro)
{
    constexpr quint32 kMagic = 0x1D9D0CB;
    QDataStream oIn(oSaved);
    oIn.setVersion(QDataStream::Qt_4_0);
    quint32 dwMagic = 0;
    oIn >> dwMagic >> ro.wMajor >> ro.wMinor;
    // Version 0 is read as 1.0 by restoreGeometry, which takes every major
    // version up to its own (3).
    if (oIn.status() != QDataStream::Ok || dwMagic != kMagic || ro.wMajor > 3)
        return false;
    QRect oFrame;
    QRect oNormal;
    QRect oClient;
    oIn >> oFrame >> oNormal >> ro.lScreen >> ro.bMaximized >> ro.bFullScreen;
    if (ro.wMajor > 1)
        oIn >> ro.lScreenWidth;
    if (ro.wMajor > 2)
        oIn >> oClient;
    if (oIn.status() != QDataStream::Ok)
        return false;

    const QRect oFrameFit = QVX_ScreenFit::oFitIntoScreen(oFrame.left(), oFrame.top(), llSide(oFrame.left(), oFrame.right()),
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
            ? QVX_ScreenFit::oFitIntoScreen(qint64(oNormal.left()) - oBorders.left(),
                                            qint64(oNormal.top()) - oBorders.top(),
                                            llSide(oNormal.left(), oNormal.right()) + oBorders.left() + oBorders.right(),
                                            llSide(oNormal.top(), oNormal.bottom()) + oBorders.top() + oBorders.bottom(),
                                            QSize())
                  .marginsRemoved(oBorders)
            : oInside;
    ro.o.oFrame = oFrameFit;
    ro.o.oNormal = oNormalFit;
    ro.o.oClient = oInside;
    ro.o.bMaximized = ro.bMaximized != 0;
    ro.o.bFullScreen = ro.bFullScreen != 0;
    // A later minor version may add fields: they follow as stored.
    ro.abRest = oSaved.mid(static_cast<int>(oIn.device()->pos()));
    return true;
}

} // namespace

bool QVX_ScreenFit::bFitSavedGeometry(const QByteArray &oSaved, SavedGeometry &ro)
{
    FittedBytes oFitted;
    if (!bFit(oSaved, oFitted))
        return false;
    ro = oFitted.o;
    return true;
}

QByteArray QVX_ScreenFit::oFitSavedGeometry(const QByteArray &oSaved)
{
    FittedBytes oFit;
    if (!bFit(oSaved, oFit))
        return QByteArray();
    QByteArray oFitted;
    QDataStream oOut(&oFitted, QIODevice::WriteOnly);
    oOut.setVersion(QDataStream::Qt_4_0);
    oOut << quint32(0x1D9D0CB) << oFit.wMajor << oFit.wMinor << oFit.o.oFrame << oFit.o.oNormal << oFit.lScreen
         << oFit.bMaximized << oFit.bFullScreen;
    if (oFit.wMajor > 1)
        oOut << oFit.lScreenWidth;
    if (oFit.wMajor > 2)
        oOut << oFit.o.oClient;
    oFitted.append(oFit.abRest);
    return oFitted;
}
