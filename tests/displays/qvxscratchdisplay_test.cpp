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

private:
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxScratchDisplayTest)
#include "qvxscratchdisplay_test.moc"
