// SPDX-License-Identifier: GPL-3.0-or-later
// The splash screen on the program's own picture: the F1 and F5 hints it
// paints, and the choices F1 and F5 record.
#include "widgets/qvx_splashscreen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/qvx_settings.h"

namespace {
const QRgb rgbDarkCyan = qRgb(0, 128, 128);
// The hints sit on their baseline at y = 25; nothing of them reaches below.
const int lHintStripHeight = 40;

int lHintAdvance(const QString &sText)
{
    QFont oFont = QApplication::font();
    oFont.setPointSize(16);
    oFont.setBold(true);
    return QFontMetrics(oFont).horizontalAdvance(sText);
}

// Columns of fully dark-cyan pixels in the hint strip, from lFromX on:
// first and last, or -1 when there are none.
QPair<int, int> oCyanColumns(const QImage &oImage, int lFromX = 0)
{
    int lFirst = -1, lLast = -1;
    for (int x = lFromX; x < oImage.width(); ++x)
        for (int y = 0; y < lHintStripHeight; ++y)
            if ((oImage.pixel(x, y) & 0xffffff) == (rgbDarkCyan & 0xffffff)) {
                if (lFirst < 0)
                    lFirst = x;
                lLast = x;
                break;
            }
    return qMakePair(lFirst, lLast);
}

bool bSameBelowStrip(const QImage &oA, const QImage &oB)
{
    const QRect oRest(0, lHintStripHeight, oA.width(), oA.height() - lHintStripHeight);
    return oA.size() == oB.size() && oA.copy(oRest) == oB.copy(oRest);
}

QImage oShown(const QSplashScreen &oSplash)
{
    return oSplash.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int lPaints = 0;

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override
    {
        if (poEvent->type() == QEvent::Paint)
            ++lPaints;
        return QObject::eventFilter(poWatched, poEvent);
    }
};
}

class QVX_SplashScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hintsOnThePicture_data();
    void hintsOnThePicture();
    void keysRecordTheChoices();
    void startManagerAlreadyDue();
    void messagesArePaintedAtAPace();

private:
    QPixmap m_oPicture;
    QTemporaryDir m_oHome;
};

void QVX_SplashScreenTest::initTestCase()
{
    // The choices reach the application settings: keep their folders and
    // persistent store inside a temporary home.
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
    // The picture lives in the static GUI library's resources.
    Q_INIT_RESOURCE(splashscreen);
    m_oPicture = QPixmap(QStringLiteral(":/resources/images/splashscreen.ppm"));
    QVERIFY(!m_oPicture.isNull());
    QVERIFY(m_oPicture.width() >= 600);
    // The hint strip of the picture itself carries no dark cyan.
    const QImage oPlain = m_oPicture.toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(oCyanColumns(oPlain).first, -1);
}

void QVX_SplashScreenTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_SplashScreenTest::hintsOnThePicture_data()
{
    QTest::addColumn<bool>("bShowStartDlg");
    QTest::addColumn<QString>("sStartManagerHint");
    // Handed over: the splash gets the only reference to the pixels, as at
    // the program's start; otherwise the test keeps sharing them.
    QTest::addColumn<bool>("bHandedOver");
    QTest::newRow("start manager not due") << false << "F5 = Show Start Manager" << false;
    QTest::newRow("start manager due") << true << "Start Manager selected" << false;
    QTest::newRow("picture handed over") << false << "F5 = Show Start Manager" << true;
}

void QVX_SplashScreenTest::hintsOnThePicture()
{
    QFETCH(bool, bShowStartDlg);
    QFETCH(QString, sStartManagerHint);
    QFETCH(bool, bHandedOver);

    const QImage oPlain = m_oPicture.toImage().convertToFormat(QImage::Format_RGB32);
    QVX_SplashScreen oSplash(bShowStartDlg, bHandedOver ? QPixmap::fromImage(oPlain) : m_oPicture);
    // The hints never reach a picture the caller still holds.
    QCOMPARE(m_oPicture.toImage().convertToFormat(QImage::Format_RGB32), oPlain);
    oSplash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oSplash));

    // Base picture: the F1 hint from x = 10, nothing else changed.
    const QImage oBase = oShown(oSplash);
    QVERIFY(bSameBelowStrip(oBase, oPlain));
    const int lViewerEnd = 10 + lHintAdvance(QStringLiteral("F1 = Start as Viewer"));
    const auto oViewer = oCyanColumns(oBase);
    QVERIFY2(oViewer.first >= 10 && oViewer.first <= 14, qPrintable(QString::number(oViewer.first)));
    QVERIFY2(qAbs(oViewer.second - lViewerEnd) <= 3,
             qPrintable(QStringLiteral("%1 vs %2").arg(oViewer.second).arg(lViewerEnd)));

    // The start-manager hint is added to the right of the F1 hint, at 200
    // or, with a font too wide for that, past the F1 hint.
    oSplash.drawStartManagerHint(true);
    const QImage oHinted = oShown(oSplash);
    QVERIFY(bSameBelowStrip(oHinted, oPlain));
    const QRect oViewerArea(0, 0, lViewerEnd + 1, lHintStripHeight);
    QCOMPARE(oHinted.copy(oViewerArea), oBase.copy(oViewerArea));
    const auto oStart = oCyanColumns(oHinted, lViewerEnd + 1);
    const int lStartX = qMax(200, lViewerEnd + 20);
    QVERIFY2(oStart.first >= lStartX && oStart.first <= lStartX + 4,
             qPrintable(QString::number(oStart.first)));
    const int lStartEnd = lStartX + lHintAdvance(sStartManagerHint);
    QVERIFY2(qAbs(oStart.second - lStartEnd) <= 3,
             qPrintable(QStringLiteral("%1 vs %2").arg(oStart.second).arg(lStartEnd)));
    QVERIFY2(lStartEnd < oHinted.width(), "the start-manager hint must fit on the picture");

    oSplash.drawStartManagerHint(false);
    QCOMPARE(oShown(oSplash), oBase);
}

void QVX_SplashScreenTest::keysRecordTheChoices()
{
    QVX_SplashScreen oSplash(false, m_oPicture);
    QSignalSpy oViewerSpy(&oSplash, &QVX_SplashScreen::sigViewerModeRequested);
    QSignalSpy oStartSpy(&oSplash, &QVX_SplashScreen::sigShowStartDlgRequested);
    oSplash.drawStartManagerHint(true);
    oSplash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oSplash));
    const QImage oNotDue = oShown(oSplash);

    // Keys other than F1 and F5 are swallowed and change nothing.
    for (const int lKey : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_Return)}) {
        QKeyEvent oKey(QEvent::KeyPress, lKey, Qt::NoModifier);
        oKey.ignore();
        QApplication::sendEvent(&oSplash, &oKey);
        QVERIFY(oKey.isAccepted());
    }
    QVERIFY(oSplash.isVisible());
    QCOMPARE(oViewerSpy.count() + oStartSpy.count(), 0);

    QTest::keyClick(&oSplash, Qt::Key_F1);
    QVERIFY(oSplash.bGetViewerModeRequest());
    QCOMPARE(oViewerSpy.count(), 1);
    QCOMPARE(oViewerSpy.at(0).at(0).toBool(), true);
    QVERIFY(QVX_Settings::poGetInstance()->bIsViewer());
    QVERIFY(QVX_Settings::poGetInstance()->bGetViewerRequest());
    QCOMPARE(oShown(oSplash), oNotDue);

    QTest::keyClick(&oSplash, Qt::Key_F5);
    QVERIFY(oSplash.bGetShowStartDlg());
    QCOMPARE(oStartSpy.count(), 1);
    QCOMPARE(oStartSpy.at(0).at(0).toBool(), true);
    QVERIFY(QVX_Settings::poGetInstance()->bGetShowStartDlg());
    QCOMPARE(QSettings("Halvaro GmbH", "Quvex6").value("ShowStartDlg").toInt(), 1);
    const QImage oSelected = oShown(oSplash);
    QVERIFY(oSelected != oNotDue);
    QVERIFY(bSameBelowStrip(oSelected, oNotDue));

    // The flag is set once; a second F5 changes nothing.
    QTest::keyClick(&oSplash, Qt::Key_F5);
    QCOMPARE(oStartSpy.count(), 1);
    QCOMPARE(oShown(oSplash), oSelected);
    QVERIFY(oSplash.isVisible());
}

void QVX_SplashScreenTest::startManagerAlreadyDue()
{
    // The main window adds the start-manager hint only when the start
    // manager is not due yet; then the splash shows the F1 hint alone.
    QVX_SplashScreen oSplash(true, m_oPicture);
    QSignalSpy oStartSpy(&oSplash, &QVX_SplashScreen::sigShowStartDlgRequested);
    const QImage oBase = oShown(oSplash);
    const int lViewerEnd = 10 + lHintAdvance(QStringLiteral("F1 = Start as Viewer"));
    QCOMPARE(oCyanColumns(oBase, lViewerEnd + 4).first, -1);

    QTest::keyClick(&oSplash, Qt::Key_F5);
    QCOMPARE(oStartSpy.count(), 0);
    QVERIFY(oSplash.bGetShowStartDlg());
    QCOMPARE(oShown(oSplash), oBase);
    QVERIFY(!oSplash.bGetViewerModeRequest());
}

// The card start-up's burst of messages, each followed by event processing as
// the start-up does it: within one interval the first message is painted at
// once, the others are kept but not painted, and the flush paints the last.
void QVX_SplashScreenTest::messagesArePaintedAtAPace()
{
    QVX_SplashScreen oSplash(false, m_oPicture);
    oSplash.vSetMessagePaintInterval(60 * 60 * 1000);
    oSplash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oSplash));
    QCoreApplication::processEvents();
    PaintCounter oCounter;
    oSplash.installEventFilter(&oCounter);
    QSignalSpy oChanged(&oSplash, &QSplashScreen::messageChanged);

    const int lMessages = 30;
    for (int i = 0; i < lMessages; ++i) {
        oSplash.showMessage(QStringLiteral("Opening /dev/krvm%1...").arg(i), Qt::AlignLeft | Qt::AlignBottom,
                            Qt::white);
        QCoreApplication::processEvents();
        QCOMPARE(oSplash.message(), QStringLiteral("Opening /dev/krvm%1...").arg(i));
    }
    QCOMPARE(oChanged.count(), lMessages);
    QCOMPARE(oCounter.lPaints, 1);

    oSplash.vFlushMessage();
    QCOMPARE(oCounter.lPaints, 2);
    QVERIFY(oSplash.updatesEnabled());
    // Nothing is held any more: the flush neither repeats nor leaves a paint behind.
    oSplash.vFlushMessage();
    QCoreApplication::processEvents();
    QCOMPARE(oCounter.lPaints, 2);

    // When the interval has passed, the next message is painted at once.
    oSplash.vSetMessagePaintInterval(0);
    oSplash.showMessage(QStringLiteral("done"));
    QCOMPARE(oCounter.lPaints, 3);
}

QTEST_MAIN(QVX_SplashScreenTest)
#include "qvxsplashscreen_test.moc"
