// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch display window painted for real: every column the records
// cover carries the trace colour at the row the value mapping predicts, and
// the output picture of a print is white with black ink.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/displays/qvxscratchdisplay.h"
#include "tests/support/qvx_testpaths.h"

class QvxScratchDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
    }

    void tracesAtPredictedRows()
    {
        ScratchDisplayWindow oWin;
        QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
        oWin.vPaint();
        const QImage oImage = oWin.poScreen->grab().toImage();
        oImage.save((QString::fromUtf8(QVX_BIN_DIR) + QStringLiteral("/../scratchdisplay.png")));
        ScratchScreen& s = *oWin.poScreen;
        const int lLeft = s.lGetPlotLeft();
        const int lWidth = s.lGetPlotWidth();
        QVERIFY(lWidth > 700);

        // The Y texts are drawn over the curves, so that they stay readable.
        QFont oFont;
        oFont.setPointSize(s.lGetAxisFontSize());
        const QFontMetrics oMetrics(oFont);
        auto bUnderText = [&](int x, int y) {
            for (const QVX_UnitValue& o : s.vvoGetYLabels().value(0)) {
                const QRect oBox(o.lLabelPosX - 1, o.lLabelPosY - oMetrics.ascent() - 2,
                                 oMetrics.horizontalAdvance(o.sGetDisplayText()) + 2,
                                 oMetrics.height() + 4);
                if (oBox.contains(x, y))
                    return true;
            }
            return false;
        };

        // The min/max sine covers every plot column.
        int lMissing = 0;
        for (int x = lLeft; x < std::min(lLeft + lWidth, oImage.width()) - 1; ++x) {
            const double dX = s.pixelToValueX(x);
            const int y = s.valueToPixel(dX, ScratchDisplayWindow::dSine(dX)).y();
            if (!bUnderText(x, y) && !scratch::bColumnHas(oImage, x, y, oWin.oSine.oGetColor()))
                ++lMissing;
        }
        QCOMPARE(lMissing, 0);

        // The single-value record is drawn through each of its 500 points.
        for (uint32_t i = 0; i < 500; ++i) {
            const QVX_DisplayData& o = oWin.voData[1];
            const int x = o.getPosX(i);
            const int y = s.valueToPixel(o.getValueX(i), o.getValue(i)).y();
            if (bUnderText(x, y) || x >= oImage.width())
                continue;
            QVERIFY2(scratch::bColumnHas(oImage, x, y, oWin.oSlow.oGetColor()) ||
                         scratch::bColumnHas(oImage, x, y, oWin.oSine.oGetColor()),
                     qPrintable(QStringLiteral("point %1 at %2,%3").arg(i).arg(x).arg(y)));
        }

        // A 1/2/5 X grid: ticks 0 ... 4500 µs in steps of 500.
        QCOMPARE(s.voGetXLabels().size(), 10);
        QCOMPARE(s.voGetXLabels()[2].sGetDisplayText(), QStringLiteral("1.000 ms"));
        QCOMPARE(s.vvoGetYLabels().value(0).value(6).sGetDisplayText(), QStringLiteral("2.000 V"));
    }

    void outputPictureIsWhiteWithBlackInk()
    {
        ScratchDisplayWindow oWin;
        QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
        oWin.vPaint();
        const QPixmap oOut = oWin.poScreen->renderOutput(1200, 600, 0x20 | 0x08 | 0x10);
        QVERIFY(oOut.save((QString::fromUtf8(QVX_BIN_DIR) + QStringLiteral("/../scratchdisplay_output.png"))));
        const QImage oImage = oOut.toImage();
        QCOMPARE(oImage.size(), QSize(1200, 600));
        int lWhite = 0;
        int lColoured = 0;
        for (int y = 0; y < oImage.height(); ++y) {
            for (int x = 0; x < oImage.width(); ++x) {
                const QColor c = oImage.pixelColor(x, y);
                if (c == QColor(Qt::white))
                    ++lWhite;
                else if (c.red() != c.green() || c.green() != c.blue())
                    ++lColoured;
            }
        }
        QCOMPARE(lColoured, 0);
        QVERIFY(lWhite > oImage.width() * oImage.height() / 2);
        QCOMPARE(oImage.pixelColor(3, oImage.height() / 3), QColor(Qt::white));
    }

    // The print's layout drawn straight at a tenth of its size (the report
    // editor's view of a display element): every colour that draws a line
    // or fills an area of the print is there at full strength, and the
    // traces lie where the print has them, a tenth as far.
    void outputDrawnSmallerKeepsItsLines()
    {
        ScratchDisplayWindow oWin;
        QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
        oWin.vPaint();
        const uint dwFlags = 0x08 | 0x10;
        const QImage oPrint = oWin.poScreen->renderOutput(4000, 2000, dwFlags).toImage();
        const QImage oSmall = oWin.poScreen->renderOutputScaled(4000, 2000, QSize(400, 200), dwFlags).toImage();
        QCOMPARE(oSmall.size(), QSize(400, 200));
        const auto mCount = [](const QImage& o) {
            QHash<QRgb, int> m;
            for (int y = 0; y < o.height(); ++y) {
                const QRgb* p = reinterpret_cast<const QRgb*>(o.constScanLine(y));
                for (int x = 0; x < o.width(); ++x)
                    ++m[p[x] | 0xff000000u];
            }
            return m;
        };
        const QHash<QRgb, int> mPrint = mCount(oPrint.convertToFormat(QImage::Format_RGB32));
        const QHash<QRgb, int> mSmall = mCount(oSmall.convertToFormat(QImage::Format_RGB32));
        int lProminent = 0;
        for (auto it = mPrint.cbegin(); it != mPrint.cend(); ++it) {
            if (it.value() < 3000)
                continue;
            ++lProminent;
            QVERIFY2(mSmall.value(it.key()) >= 10, qPrintable(QStringLiteral("%1 (%2 pixels in the print) has %3")
                                                                 .arg(QColor(it.key()).name())
                                                                 .arg(it.value())
                                                                 .arg(mSmall.value(it.key()))));
        }
        const QRgb rgbSine = oWin.oSine.oGetColor().rgb();
        const QRgb rgbSlow = oWin.oSlow.oGetColor().rgb();
        QVERIFY(mPrint.value(rgbSine) >= 3000 && mPrint.value(rgbSlow) >= 3000);
        QVERIFY(lProminent >= 4);

        // The sine's rows in ten columns of the print, a tenth as high, hold
        // the sine in the small picture's column.
        int lChecked = 0;
        for (int x = 60; x < 380; x += 8) {
            int lTop = oPrint.height(), lBottom = -1;
            for (int X = 10 * x; X < 10 * x + 10; ++X)
                for (int Y = 0; Y < oPrint.height(); ++Y)
                    if ((oPrint.pixel(X, Y) | 0xff000000u) == rgbSine) {
                        lTop = std::min(lTop, Y);
                        lBottom = std::max(lBottom, Y);
                    }
            if (lBottom < 0)
                continue;
            bool bFound = false;
            for (int y = std::max(0, lTop / 10 - 1); y <= std::min(199, lBottom / 10 + 1) && !bFound; ++y)
                bFound = (oSmall.pixel(x, y) | 0xff000000u) == rgbSine;
            QVERIFY2(bFound, qPrintable(QStringLiteral("column %1, print rows %2 to %3").arg(x).arg(lTop).arg(lBottom)));
            ++lChecked;
        }
        QVERIFY(lChecked > 20);

        // The history picture is the screen's own: no such route.
        oWin.poScreen->setHistoryMode(true);
        QVERIFY(oWin.poScreen->renderOutputScaled(4000, 2000, QSize(400, 200), dwFlags).isNull());
    }

private:
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxScratchDisplayTest)
#include "qvxscratchdisplay_test.moc"
