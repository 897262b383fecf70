// SPDX-License-Identifier: GPL-3.0-or-later
// The fading text popup: its size, the centred text, the opacity lost at
// each paint, the paint that closes it, and that it deletes itself.
#include "widgets/qvx_fadetextpopup.h"

#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QtTest>

namespace {
QFont oPopupFont()
{
    return QFont(QStringLiteral("Courier"), 15, 63, false);
}

// Paints the popup once into a transparent image, without a background.
QImage oPaintOnce(QWidget *poPopup)
{
    QImage oImage(poPopup->size(), QImage::Format_ARGB32);
    oImage.fill(Qt::transparent);
    poPopup->render(&oImage, QPoint(), QRegion(), QWidget::RenderFlags());
    return oImage;
}

int lMaxAlpha(const QImage &oImage)
{
    int lMax = 0;
    for (int y = 0; y < oImage.height(); ++y)
        for (int x = 0; x < oImage.width(); ++x)
            lMax = qMax(lMax, qAlpha(oImage.pixel(x, y)));
    return lMax;
}
}

class QVX_FadeTextPopupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizedAndCentredOnItsText();
    void closesAtTheExpectedPaint_data();
    void closesAtTheExpectedPaint();
    void fadesWithEveryPaint();
    void timerFadesItAwayAndDeletesIt();
};

void QVX_FadeTextPopupTest::sizedAndCentredOnItsText()
{
    QWidget oScreen;
    oScreen.resize(400, 300);
    auto *poPopup = new QVX_FadeTextPopup(3, &oScreen);
    poPopup->move(30, 50);
    const QString sText = QStringLiteral("AI0 channel");
    poPopup->setText(sText);
    poPopup->oTextColor = QColor(200, 0, 0);

    const int lTextWidth = QFontMetrics(oPopupFont()).horizontalAdvance(sText);
    QCOMPARE(poPopup->geometry(), QRect(30, 50, lTextWidth + 10, 40));
    QVERIFY(!poPopup->isWindow());

    const QImage oImage = oPaintOnce(poPopup);
    int lLeft = oImage.width(), lRight = -1;
    for (int y = 0; y < oImage.height(); ++y)
        for (int x = 0; x < oImage.width(); ++x) {
            const QRgb rgb = oImage.pixel(x, y);
            if (qAlpha(rgb) > 0) {
                QVERIFY2(qGreen(rgb) == 0 && qBlue(rgb) == 0, "text painted in another colour");
                lLeft = qMin(lLeft, x);
                lRight = qMax(lRight, x);
            }
        }
    QVERIFY(lRight > lLeft);
    // Glyph side bearings leave a pixel or two on either side.
    QVERIFY2(qAbs((lLeft + lRight) / 2 - oImage.width() / 2) <= 3,
             qPrintable(QStringLiteral("text spans %1..%2 in %3 pixels")
                            .arg(lLeft).arg(lRight).arg(oImage.width())));
}

void QVX_FadeTextPopupTest::closesAtTheExpectedPaint_data()
{
    QTest::addColumn<int>("lFadeTime");
    QTest::addColumn<int>("lClosingPaint");

    // Ten steps of 0.1 leave a tiny positive rest in double arithmetic.
    QTest::newRow("1 s") << 1 << 11;
    QTest::newRow("2 s") << 2 << 20;
    QTest::newRow("0 s closes at once") << 0 << 1;
}

void QVX_FadeTextPopupTest::closesAtTheExpectedPaint()
{
    QFETCH(int, lFadeTime);
    QFETCH(int, lClosingPaint);

    QWidget oScreen;
    oScreen.resize(400, 300);
    QPointer<QVX_FadeTextPopup> poPopup = new QVX_FadeTextPopup(lFadeTime, &oScreen);
    poPopup->setText(QStringLiteral("AI1"));
    poPopup->oTextColor = Qt::blue;
    oScreen.show();
    poPopup->show();

    // Painting directly, with no event loop in between, so that the repaint
    // timer cannot add paints of its own.
    int lPaint = 0;
    while (poPopup->isVisible() && lPaint < 100) {
        oPaintOnce(poPopup);
        ++lPaint;
    }
    QCOMPARE(lPaint, lClosingPaint);
    QTRY_VERIFY(poPopup.isNull());
}

void QVX_FadeTextPopupTest::fadesWithEveryPaint()
{
    QWidget oScreen;
    oScreen.resize(400, 300);
    auto *poPopup = new QVX_FadeTextPopup(2, &oScreen);
    poPopup->setText(QStringLiteral("MMMM"));
    poPopup->oTextColor = Qt::black;

    // Each paint loses 0.05 of opacity: 0.95 at the first, 0.5 at the tenth.
    QCOMPARE(lMaxAlpha(oPaintOnce(poPopup)), qRound(0.95 * 255));
    for (int i = 2; i < 10; ++i)
        oPaintOnce(poPopup);
    const int lTenth = lMaxAlpha(oPaintOnce(poPopup));
    QVERIFY2(qAbs(lTenth - qRound(0.5 * 255)) <= 1, qPrintable(QString::number(lTenth)));
}

void QVX_FadeTextPopupTest::timerFadesItAwayAndDeletesIt()
{
    QWidget oScreen;
    oScreen.resize(400, 300);
    oScreen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oScreen));
    QPointer<QVX_FadeTextPopup> poPopup = new QVX_FadeTextPopup(1, &oScreen);
    poPopup->setText(QStringLiteral("AI2"));
    poPopup->oTextColor = Qt::darkGreen;
    poPopup->move(20, 20);
    poPopup->show();
    QTRY_VERIFY_WITH_TIMEOUT(poPopup.isNull(), 10000);
}

QTEST_MAIN(QVX_FadeTextPopupTest)
#include "qvxfadetextpopup_test.moc"
