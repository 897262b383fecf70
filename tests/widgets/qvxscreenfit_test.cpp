// SPDX-License-Identifier: GPL-3.0-or-later
// Stored window geometry in QWidget::saveGeometry's layout, fitted before a
// window takes it: a table of extreme rectangles (corners at the integer
// limits, sides that wrap in 32-bit, a version-0 maximised window whose
// normal rectangle lies far off the screen, bytes cut short, a later
// version). What comes back is either nothing (restoreGeometry refuses it)
// or geometry that restoreGeometry takes and whose every rectangle lies in
// the screen's available area.
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <climits>

#include "widgets/qvx_screenfit.h"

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
    const QByteArray abWhole = oStored(3, QRect(0, 0, 32767, 32767), QRect(0, 20, 32767, 32747), false);
    QTest::newRow("32767 x 32767") << abWhole << true;
    QTest::newRow("version 0, maximised, normal far to the left")
        << oStored(0, QRect(0, 0, 100, 100), oCorners(-32767, 20, 0, 32786), true) << true;
    QTest::newRow("corners at the integer limits")
        << oStored(3, oCorners(INT_MIN, INT_MIN, INT_MAX, INT_MAX), oCorners(INT_MIN + 1, 20, INT_MAX, INT_MAX), false)
        << true;
    QTest::newRow("sides that wrap, version 1, maximised")
        << oStored(1, oCorners(INT_MIN, 20, -1, INT_MAX), oCorners(-1, INT_MIN, INT_MAX, 0), true) << true;
    QTest::newRow("client far outside its frame")
        << oStored(3, QRect(0, 0, 400, 300), oCorners(INT_MIN, INT_MIN, INT_MAX, INT_MAX), false) << true;
    QTest::newRow("cut short") << abWhole.left(30) << false;
    QTest::newRow("a later version") << oStored(4, QRect(0, 0, 400, 300), QRect(0, 20, 400, 280), false) << false;
}

void QVX_ScreenFitTest::extremeGeometry()
{
    QFETCH(QByteArray, abStored);
    QFETCH(bool, bTaken);
    const QRect oArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray abFitted = QVX_ScreenFit::oFitSavedGeometry(abStored);
    QCOMPARE(!abFitted.isEmpty(), bTaken);
    if (!bTaken)
        return;
    for (const QRect &o : loRead(abFitted))
        QVERIFY2(oArea.contains(o), qPrintable(sRect(o) + " on " + sRect(oArea)));
    // restoreGeometry takes what comes back.
    QWidget oWindow;
    QVERIFY(oWindow.restoreGeometry(abFitted));
}

QTEST_MAIN(QVX_ScreenFitTest)
#include "qvxscreenfit_test.moc"
