// SPDX-License-Identifier: GPL-3.0-or-later
// Stored window geometry in QWidget::saveGeometry's layout, fitted before a
// window takes it: a table of extreme rectangles (corners at the integer
// limits, sides that wrap in 32-bit, a version-0 maximised window whose
// normal rectangle lies far off the screen, bytes cut short, a later
// version). What comes back is either nothing (restoreGeometry refuses it)
// or geometry that restoreGeometry takes and whose every rectangle lies in
// the screen's available area, the client being the fitted frame less the
// stored borders (each kept to 0 … 64), and the normal rectangle fitting
// with its borders as well. Rows of a frame with borders 4, 24, 4, 4 as a
// desktop draws them, one of them larger than the screen.
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <climits>

#include "widgets/qvx_screenfit.h"

Q_DECLARE_METATYPE(QMargins)

namespace {

QRect oCorners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QByteArray oStored(quint16 wMajor, const QRect &oFrame, const QRect &oNormal, bool bMaximised)
{
    QByteArray o;
    QDataStream s(&o, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    s << quint32(0x1D9D0CB) << wMajor << quint16(0) << oFrame << oNormal << qint32(0) << quint8(bMaximised ? 1 : 0)
      << quint8(0);
    if (wMajor > 1)
        s << qint32(0);
    if (wMajor > 2)
        s << oNormal;
    return o;
}

QString sRect(const QRect &o)
{
    return QString("%1x%2 at %3,%4").arg(o.width()).arg(o.height()).arg(o.x()).arg(o.y());
}

// The rectangles restoreGeometry reads from the bytes (frame, normal and, from
// version 3 on, client), as it reads them.
QList<QRect> loRead(const QByteArray &ab)
{
    QDataStream s(ab);
    s.setVersion(QDataStream::Qt_4_0);
    quint32 dwMagic = 0;
    quint16 wMajor = 0, wMinor = 0;
    QRect oFrame, oNormal, oClient;
    qint32 lScreen = 0, lWidth = 0;
    quint8 bMax = 0, bFull = 0;
    s >> dwMagic >> wMajor >> wMinor >> oFrame >> oNormal >> lScreen >> bMax >> bFull;
    QList<QRect> lo{oFrame, oNormal};
    if (wMajor > 1)
        s >> lWidth;
    if (wMajor > 2) {
        s >> oClient;
        lo << oClient;
    }
    return lo;
}

}  // namespace

class QVX_ScreenFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extremeGeometry_data();
    void extremeGeometry();
};

void QVX_ScreenFitTest::extremeGeometry_data()
{
    QTest::addColumn<QByteArray>("abStored");
    QTest::addColumn<bool>("bTaken");  // some geometry comes back
    // The borders between the stored frame and its client (or normal)
    // rectangle, as the fit keeps them.
    QTest::addColumn<QMargins>("oBorders");
    const QByteArray abWhole = oStored(3, QRect(0, 0, 32767, 32767), QRect(0, 20, 32767, 32747), false);
    QTest::newRow("32767 x 32767") << abWhole << true << QMargins(0, 20, 0, 0);
    QTest::newRow("version 0, maximised, normal far to the left")
        << oStored(0, QRect(0, 0, 100, 100), oCorners(-32767, 20, 0, 32786), true) << true << QMargins(0, 20, 64, 0);
    QTest::newRow("corners at the integer limits")
        << oStored(3, oCorners(INT_MIN, INT_MIN, INT_MAX, INT_MAX), oCorners(INT_MIN + 1, 20, INT_MAX, INT_MAX), false)
        << true << QMargins(1, 64, 0, 0);
    QTest::newRow("sides that wrap, version 1, maximised")
        << oStored(1, oCorners(INT_MIN, 20, -1, INT_MAX), oCorners(-1, INT_MIN, INT_MAX, 0), true) << true
        << QMargins(64, 0, 0, 64);
    QTest::newRow("client far outside its frame")
        << oStored(3, QRect(0, 0, 400, 300), oCorners(INT_MIN, INT_MIN, INT_MAX, INT_MAX), false) << true
        << QMargins();
    QTest::newRow("a framed window")
        << oStored(3, QRect(100, 50, 408, 328), QRect(104, 74, 400, 300), false) << true << QMargins(4, 24, 4, 4);
    QTest::newRow("a framed window larger than the screen")
        << oStored(3, QRect(-50, -50, 4008, 3028), QRect(-46, -26, 4000, 3000), false) << true
        << QMargins(4, 24, 4, 4);
    QTest::newRow("cut short") << abWhole.left(30) << false << QMargins();
    QTest::newRow("a later version") << oStored(4, QRect(0, 0, 400, 300), QRect(0, 20, 400, 280), false) << false
                                     << QMargins();
}

void QVX_ScreenFitTest::extremeGeometry()
{
    QFETCH(QByteArray, abStored);
    QFETCH(bool, bTaken);
    QFETCH(QMargins, oBorders);
    const QRect oArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray abFitted = QVX_ScreenFit::oFitSavedGeometry(abStored);
    QCOMPARE(!abFitted.isEmpty(), bTaken);
    if (!bTaken)
        return;
    const QList<QRect> loFitted = loRead(abFitted);
    for (const QRect &o : loFitted)
        QVERIFY2(oArea.contains(o), qPrintable(sRect(o) + " on " + sRect(oArea)));
    const QRect oFrame = loFitted[0];
    QVERIFY2(oArea.contains(loFitted[1].marginsAdded(oBorders)),
             qPrintable("the normal " + sRect(loFitted[1]) + " with its borders leaves the area " + sRect(oArea)));
    if (loFitted.size() > 2)
        QVERIFY2(loFitted[2] == oFrame.marginsRemoved(oBorders),
                 qPrintable("the client " + sRect(loFitted[2]) + " is not the frame " + sRect(oFrame) +
                            " less its borders"));
    // restoreGeometry takes what comes back.
    QWidget oWindow;
    QVERIFY(oWindow.restoreGeometry(abFitted));
}

QTEST_MAIN(QVX_ScreenFitTest)
#include "qvxscreenfit_test.moc"
