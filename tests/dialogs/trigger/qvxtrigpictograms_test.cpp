// SPDX-License-Identifier: GPL-3.0-or-later
// The comparator and TTL pictograms drawn at fixed sizes and read back from
// their pixels: the mode pairs that share a picture, where marks, windows and
// gate zones land, the range texts, the arrow sizes, the TTL trigger events for
// short and long pulse widths, what a resize converts again, and areas too
// small or ranges too degenerate to draw in.
#include <QImage>
#include <QtTest>

#include <cmath>
#include <set>

#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "tests/guisupport/qvxtriggertestsupport.h"

namespace {

class AnalogProbe : public QVX_AnalogCompTrigInfoDisplay
{
public:
    using QVX_AnalogCompTrigInfoDisplay::lPulsewidthPx;
    using QVX_AnalogCompTrigInfoDisplay::lTrigLvl0Y;
    using QVX_AnalogCompTrigInfoDisplay::lTrigLvl1Y;
    using QVX_AnalogCompTrigInfoDisplay::oDrawArea;
    using QVX_AnalogCompTrigInfoDisplay::sLowerText;
    using QVX_AnalogCompTrigInfoDisplay::sMiddleText;
    using QVX_AnalogCompTrigInfoDisplay::sUpperText;
};

class TTLProbe : public QVX_TTLTrigInfoDisplay
{
public:
    using QVX_TTLTrigInfoDisplay::lArrowSize;
    using QVX_TTLTrigInfoDisplay::lPulsewidthPx;
    using QVX_TTLTrigInfoDisplay::lTrigLvl0Y;
    using QVX_TTLTrigInfoDisplay::oDrawArea;
};

const QRgb kRed = QColor(Qt::red).rgb();
const QRgb kGreen = QColor(Qt::green).rgb();
const QRgb kWhite = QColor(Qt::white).rgb();
const QRgb kYellow = QColor(Qt::yellow).rgb();
const QRgb kGrid = QColor(Qt::darkGreen).rgb();

// The 30 modes that have a drawing.
const int kModes[] = {0x1,        0x2,        0x4,        0x8,        0x10,       0x20,       0x40,
                      0x1000001,  0x1000002,  0x4000001,  0x4000002,  0x2000001,  0x2000002,  0x2000800,
                      0x2001000,  0x4000800,  0x4001000,  0x4000020,  0x4000040,  0x2000020,  0x2000040,
                      0x200,      0x80,       0x100,      0x20000001, 0x20000002, 0x21000001, 0x21000002,
                      0x20000008, 0x20000010};

std::set<int> oColumnsInRow(const QImage &oImage, int y, QRgb dwColor)
{
    std::set<int> oColumns;
    for (int x = 0; x < oImage.width(); ++x)
        if (oImage.pixel(x, y) == dwColor)
            oColumns.insert(x);
    return oColumns;
}

int lCountInColumn(const QImage &oImage, int x, QRgb dwColor, int lSkipRow = -1)
{
    int n = 0;
    for (int y = 0; y < oImage.height(); ++y)
        n += y != lSkipRow && oImage.pixel(x, y) == dwColor;
    return n;
}

bool bHasColor(const QImage &oImage, QRgb dwColor)
{
    for (int y = 0; y < oImage.height(); ++y)
        for (int x = 0; x < oImage.width(); ++x)
            if (oImage.pixel(x, y) == dwColor)
                return true;
    return false;
}

// A comparator pictogram of the trigger dialogs' size with a symmetric range.
void vSetUp(QVX_TriggerInfoDisplay &oDisplay, double dLvl0, double dLvl1, int lPulsewidth)
{
    vResizeShown(oDisplay, 300, 220);
    oDisplay.dTrigLvlMin = -1000;
    oDisplay.dTrigLvlMax = 1000;
    oDisplay.slSetTrigLvl0(dLvl0);
    oDisplay.slSetTrigLvl1(dLvl1);
    oDisplay.slSetPulsewidth(lPulsewidth);
}

} // namespace

class QVX_TrigPictogramsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelModesDrawTheirEdgePictures();
    void edgeWithoutCrossingMarksTheCorner();
    void rangeTexts_data();
    void rangeTexts();
    void pulseWindowsClipOnlyInPulseLengthModes();
    void openGatesAtTheRightEdge_data();
    void openGatesAtTheRightEdge();
    void spikeThresholdAtZeroIsHorizontal();
    void analogResizeMovesLevelsKeepsPulseWidth();
    void degenerateAreasAndRangesDrawTheGridOnly();
    void ttlGridAndModesWithoutPicture();
    void ttlArrowSize_data();
    void ttlArrowSize();
    void ttlPulseEvents_data();
    void ttlPulseEvents();
    void ttlResizeConvertsAgain();
};

void QVX_TrigPictogramsTest::levelModesDrawTheirEdgePictures()
{
    QVX_AnalogCompTrigInfoDisplay oDisplay;
    vSetUp(oDisplay, 200, -200, 1000);
    auto oPicture = [&](int lMode) {
        oDisplay.slSetTriggerMode(lMode);
        return oDisplay.grab().toImage();
    };
    QCOMPARE(oPicture(0x8), oPicture(0x1));
    QCOMPARE(oPicture(0x10), oPicture(0x2));
    QVERIFY(oPicture(0x1) != oPicture(0x2));
}

void QVX_TrigPictogramsTest::edgeWithoutCrossingMarksTheCorner()
{
    AnalogProbe oDisplay;
    vSetUp(oDisplay, 200, 0, 0);
    oDisplay.slSetTriggerMode(0x1);
    // Normally the mark stands on the signal, and the corner stays black.
    QCOMPARE(oDisplay.grab().toImage().pixel(0, 5), QColor(Qt::black).rgb());
    // A level below the whole area: no point of the rising edge is at or below it.
    oDisplay.slSetTrigLvl0(-5000);
    QVERIFY(oDisplay.lTrigLvl0Y > oDisplay.oDrawArea.bottom());
    const QImage oImage = oDisplay.grab().toImage();
    for (int y = 0; y <= 10; ++y)
        QCOMPARE(oImage.pixel(0, y), kWhite);
    // Falling edge, level above the area: the same corner.
    oDisplay.slSetTrigLvl0(5000);
    oDisplay.slSetTriggerMode(0x2);
    QCOMPARE(oDisplay.grab().toImage().pixel(0, 5), kWhite);
}

void QVX_TrigPictogramsTest::rangeTexts_data()
{
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<QString>("sUpper");
    QTest::addColumn<QString>("sMiddle");
    QTest::addColumn<QString>("sLower");

    QTest::newRow("within 1 V: mV") << QString() << 999.0 << -999.0 << "999 mV" << "0 mV" << "-999 mV";
    QTest::newRow("1 V and more: V") << QString() << 1000.0 << -1000.0 << "1 V" << "0 mV" << "-1 V";
    QTest::newRow("middle in V") << QString() << 2000.0 << 1000.0 << "2 V" << "1.5 V" << "1 V";
    QTest::newRow("fraction of a mV") << QString() << 0.5 << -0.25 << "0.5 mV" << "0.125 mV" << "-0.25 mV";
    QTest::newRow("custom unit") << "A" << 10.0 << 0.0 << "10 A" << "5 A" << "0 A";
    QTest::newRow("custom, asymmetric") << "bar" << -2.0 << -6.0 << "-2 bar" << "-4 bar" << "-6 bar";
}

void QVX_TrigPictogramsTest::rangeTexts()
{
    QFETCH(QString, sUnit);
    QFETCH(double, dMax);
    QFETCH(double, dMin);
    QFETCH(QString, sUpper);
    QFETCH(QString, sMiddle);
    QFETCH(QString, sLower);

    AnalogProbe oDisplay;
    if (sUnit.isEmpty())
        oDisplay.vSetRangeTexts(dMax, dMin);
    else
        oDisplay.vSetRangeTextsWithUnit(sUnit, dMax, dMin);
    QCOMPARE(oDisplay.sUpperText, sUpper);
    QCOMPARE(oDisplay.sMiddleText, sMiddle);
    QCOMPARE(oDisplay.sLowerText, sLower);
}

void QVX_TrigPictogramsTest::pulseWindowsClipOnlyInPulseLengthModes()
{
    // Pulse width in pixels equals samples here: the span is R - cx.
    AnalogProbe oDisplay;
    vSetUp(oDisplay, 300, -300, 0);
    const int R = oDisplay.oDrawArea.right(), T = oDisplay.oDrawArea.top();
    const int cx = oDisplay.oDrawArea.left() + oDisplay.oDrawArea.width() / 2;
    oDisplay.dPulsewidthMin = 0;
    oDisplay.dPulsewidthMax = R - cx;

    // Pulse-length mode, wider than the rest of the area: the window ends at R + 1.
    oDisplay.slSetPulsewidth(R - cx);
    oDisplay.slSetTriggerMode(0x4000001);
    std::set<int> oRed = oColumnsInRow(oDisplay.grab().toImage(), T + 1, kRed);
    QCOMPARE(int(oRed.size()), 2);
    QCOMPARE(*oRed.rbegin(), R + 1);
    // The slope modes clip the same way.
    oDisplay.slSetTriggerMode(0x2000800);
    oRed = oColumnsInRow(oDisplay.grab().toImage(), T + 1, kRed);
    QVERIFY(!oRed.empty());
    QVERIFY(*oRed.rbegin() <= R + 1);

    // Window pulse-width mode: find the window's start, then make it reach past
    // R + 1 but still inside the widget's border.
    oDisplay.slSetPulsewidth(5);
    oDisplay.slSetTriggerMode(0x4000020);
    oRed = oColumnsInRow(oDisplay.grab().toImage(), T + 1, kRed);
    QCOMPARE(int(oRed.size()), 2);
    const int lStart = *oRed.begin();
    const int lP = R + 10 - lStart;
    oDisplay.slSetPulsewidth(lP);
    QCOMPARE(oDisplay.lPulsewidthPx, lP);
    oRed = oColumnsInRow(oDisplay.grab().toImage(), T + 1, kRed);
    QCOMPARE(oRed, (std::set<int>{lStart, R + 10}));
}

void QVX_TrigPictogramsTest::openGatesAtTheRightEdge_data()
{
    QTest::addColumn<int>("lMode");
    QTest::addColumn<double>("dLvl0");
    QTest::addColumn<double>("dLvl1");
    QTest::addColumn<int>("lLastColumnFromR"); // last hatched column, relative to R

    // The inner gate is open where the burst dies out inside the window; it ends
    // at R - 1, so its zone at R - 2.
    QTest::newRow("gate inside the window") << 0x80 << 300.0 << -300.0 << -2;
    // Level 1 at the bottom is never reached again: the gate stays open to R + 1.
    QTest::newRow("positive edge hysteresis") << 0x20000001 << 50.0 << -1000.0 << 0;
    QTest::newRow("high level hysteresis") << 0x20000008 << 50.0 << -1000.0 << 0;
}

void QVX_TrigPictogramsTest::openGatesAtTheRightEdge()
{
    QFETCH(int, lMode);
    QFETCH(double, dLvl0);
    QFETCH(double, dLvl1);
    QFETCH(int, lLastColumnFromR);

    AnalogProbe oDisplay;
    vSetUp(oDisplay, dLvl0, dLvl1, 0);
    oDisplay.slSetTriggerMode(lMode);
    const QImage oImage = oDisplay.grab().toImage();
    const int R = oDisplay.oDrawArea.right();
    const int cy = oDisplay.oDrawArea.top() + oDisplay.oDrawArea.height() / 2;
    // Green (not the grid's dark green) in a column is the gate hatch, apart from
    // the centre line's row.
    int lLast = -1;
    for (int x = R - 12; x <= R + 3; ++x)
        if (lCountInColumn(oImage, x, kGreen, cy) > 0)
            lLast = x;
    QCOMPARE(lLast, R + lLastColumnFromR);
}

void QVX_TrigPictogramsTest::spikeThresholdAtZeroIsHorizontal()
{
    AnalogProbe oDisplay;
    vSetUp(oDisplay, 0, -200, 0);
    oDisplay.slSetTriggerMode(0x200);
    const QImage oImage = oDisplay.grab().toImage();
    const QRect oArea = oDisplay.oDrawArea;
    const int W = oArea.width(), H = oArea.height();
    const int m = 3 * W / 10;
    const int cy = oArea.top() + H / 2;
    const int lBase = cy + int((H / 2) * std::sin(2.0 * M_PI * m / W - 3.0 * M_PI / 2.0));
    // The whole row through the upward spike's base is red, except where the spike
    // itself and its mark cross it.
    const std::set<int> oRed = oColumnsInRow(oImage, lBase, kRed);
    QVERIFY2(int(oRed.size()) >= W - 4, qPrintable(QString::number(oRed.size())));
    QVERIFY(oRed.count(oArea.left()) && oRed.count(oArea.right()));
}

void QVX_TrigPictogramsTest::analogResizeMovesLevelsKeepsPulseWidth()
{
    AnalogProbe oDisplay;
    vSetUp(oDisplay, 500, -250, 20000);
    const int lP = oDisplay.lPulsewidthPx;
    QCOMPARE(oDisplay.lTrigLvl0Y, 64); // T 20, B 199: 20 + 89.5 - 44.75
    vResizeShown(oDisplay, 300, 420);
    QCOMPARE(oDisplay.lTrigLvl0Y, 114); // B 399: 20 + 189.5 - 94.75
    QCOMPARE(oDisplay.lTrigLvl1Y, 256); // 20 + 189.5 + 47.375
    QCOMPARE(oDisplay.lPulsewidthPx, lP);
}

void QVX_TrigPictogramsTest::degenerateAreasAndRangesDrawTheGridOnly()
{
    // Areas of 3, 0 and a negative number of columns, and a range of zero span;
    // none may divide by zero or read before a signal's first point.
    for (int lWidth : {43, 40, 25, 5}) {
        QVX_AnalogCompTrigInfoDisplay oDisplay;
        vResizeShown(oDisplay, lWidth, 220);
        oDisplay.slSetTrigLvl0(100);
        oDisplay.slSetTrigLvl1(-100);
        oDisplay.slSetPulsewidth(100);
        for (int lMode : kModes) {
            oDisplay.slSetTriggerMode(lMode);
            QVERIFY2(!bHasColor(oDisplay.grab().toImage(), kYellow), qPrintable(QString::number(lMode, 16)));
        }
    }
    // Spike mode with a level maximum of 0: no scale for the slopes.
    QVX_AnalogCompTrigInfoDisplay oSpike;
    vResizeShown(oSpike, 300, 220);
    oSpike.dTrigLvlMax = 0;
    oSpike.slSetTrigLvl0(10);
    oSpike.slSetTriggerMode(0x200);
    QVERIFY(!bHasColor(oSpike.grab().toImage(), kYellow));
    // Zero spans: levels on the centre line, no pulse width; every mode draws.
    AnalogProbe oFlat;
    vResizeShown(oFlat, 300, 220);
    oFlat.dTrigLvlMin = oFlat.dTrigLvlMax = 7;
    oFlat.dPulsewidthMin = oFlat.dPulsewidthMax = 7;
    oFlat.slSetTrigLvl0(3);
    oFlat.slSetTrigLvl1(-3);
    oFlat.slSetPulsewidth(100);
    QCOMPARE(oFlat.lTrigLvl0Y, 110);
    QCOMPARE(oFlat.lPulsewidthPx, 0);
    for (int lMode : kModes) {
        oFlat.slSetTriggerMode(lMode);
        QVERIFY(!oFlat.grab().isNull());
    }
}

void QVX_TrigPictogramsTest::ttlGridAndModesWithoutPicture()
{
    TTLProbe oDisplay;
    vResizeShown(oDisplay, 300, 220);
    const QImage oFresh = oDisplay.grab().toImage();
    QCOMPARE(oDisplay.oDrawArea, QRect(QPoint(15, 15), QPoint(284, 204)));
    // Row 20 lies between the edges: the 11 vertical lines; column 20 between the
    // vertical lines: only the top and bottom edges.
    QCOMPARE(int(oColumnsInRow(oFresh, 20, kGrid).size()), 11);
    int lRows = 0;
    for (int y = 0; y < oFresh.height(); ++y)
        lRows += oFresh.pixel(20, y) == kGrid;
    QCOMPARE(lRows, 2);
    QVERIFY(!bHasColor(oFresh, kYellow));

    oDisplay.slSetTrigLvl0(100);
    oDisplay.slSetTrigLvl1(-100);
    oDisplay.slSetPulsewidth(1000);
    for (int lMode : {0x20, 0x40, 0x1000001, 0x1000002, 0x2000800, 0x4001000, 0x200, 0x80, 0x100, 0x4000020,
                      0x2000040, 0x20000001, 0x21000002, 0x20000010}) {
        oDisplay.slSetTriggerMode(lMode);
        QCOMPARE(oDisplay.grab().toImage(), oFresh);
    }
    for (int lMode : {0x1, 0x2, 0x4, 0x8, 0x10, 0x4000001, 0x4000002, 0x2000001, 0x2000002}) {
        oDisplay.slSetTriggerMode(lMode);
        QVERIFY2(bHasColor(oDisplay.grab().toImage(), kYellow), qPrintable(QString::number(lMode, 16)));
    }
}

void QVX_TrigPictogramsTest::ttlArrowSize_data()
{
    QTest::addColumn<int>("lHeight");
    QTest::addColumn<int>("lSize");
    QTest::newRow("H 100") << 100 << 5;
    QTest::newRow("H 150") << 150 << 7;
    QTest::newRow("H 219") << 219 << 10;
    QTest::newRow("H 220") << 220 << 10;
    QTest::newRow("H 300") << 300 << 10;
    QTest::newRow("H 40: at least 5") << 40 << 5;
}

void QVX_TrigPictogramsTest::ttlArrowSize()
{
    QFETCH(int, lHeight);
    QFETCH(int, lSize);
    QCOMPARE(TTLProbe::lArrowSize(lHeight), lSize);

    // The drawn arrow: its widest yellow run, one row above the base, is about 2 s.
    TTLProbe oDisplay;
    vResizeShown(oDisplay, 300, lHeight + 30);
    oDisplay.slSetTriggerMode(0x1);
    const QImage oImage = oDisplay.grab().toImage();
    const QRect oArea = oDisplay.oDrawArea;
    const int h10 = oArea.height() / 10;
    const int lApex = oArea.top() + oArea.height() / 2 - 2 * h10;
    const int x = 4 * (oArea.width() / 6);
    int lRun = 0;
    for (int dx = -lSize - 2; dx <= lSize + 2; ++dx)
        lRun += oImage.pixel(x + dx, lApex + lSize - 1) == kYellow;
    QVERIFY2(qAbs(lRun - 2 * lSize) <= 3, qPrintable(QString("run %1, size %2").arg(lRun).arg(lSize)));
}

void QVX_TrigPictogramsTest::ttlPulseEvents_data()
{
    QTest::addColumn<int>("lMode");
    QTest::addColumn<int>("lPulsewidth");
    QTest::addColumn<QString>("sEventAt"); // "cx", "5a" or "" (none)

    QTest::newRow("longer, P 0: event at cx") << 0x4000001 << 0 << "cx";
    QTest::newRow("longer negative, P 0") << 0x4000002 << 0 << "cx";
    QTest::newRow("shorter, P 0: none") << 0x2000001 << 0 << "";
    QTest::newRow("longer, window past 5a: none") << 0x4000001 << 65533 << "";
    QTest::newRow("shorter, window past 5a: at 5a") << 0x2000001 << 65533 << "5a";
    QTest::newRow("shorter negative, window past 5a") << 0x2000002 << 65533 << "5a";
}

void QVX_TrigPictogramsTest::ttlPulseEvents()
{
    QFETCH(int, lMode);
    QFETCH(int, lPulsewidth);
    QFETCH(QString, sEventAt);

    TTLProbe oDisplay;
    vResizeShown(oDisplay, 300, 220);
    oDisplay.slSetPulsewidth(lPulsewidth);
    oDisplay.slSetTriggerMode(lMode);
    const QImage oImage = oDisplay.grab().toImage();
    const QRect oArea = oDisplay.oDrawArea;
    const int cx = oArea.left() + oArea.width() / 2;
    const int a = oArea.width() / 6;
    const int P = oDisplay.lPulsewidthPx;
    // Both red window edges, at cx when P is 0.
    QCOMPARE(oColumnsInRow(oImage, oArea.top() + 1, kRed), (std::set<int>{cx - P, cx + P}));
    if (P == 0)
        QVERIFY(oColumnsInRow(oImage, oArea.top() + 5, kWhite).empty());
    // Only an event puts white on the area's bottom row: its stroke, rising from
    // there, and the top of its text.
    const std::set<int> oWhite = oColumnsInRow(oImage, oArea.bottom(), kWhite);
    if (sEventAt.isEmpty()) {
        QVERIFY(oWhite.empty());
    } else {
        const int x = sEventAt == "cx" ? cx : 5 * a;
        QVERIFY(oWhite.count(x));
        const int lRise = oArea.height() / 10 - 5;
        for (int y = oArea.bottom() - lRise; y <= oArea.bottom(); ++y)
            QCOMPARE(oImage.pixel(x, y), kWhite);
    }
}

void QVX_TrigPictogramsTest::ttlResizeConvertsAgain()
{
    TTLProbe oDisplay;
    vResizeShown(oDisplay, 300, 220);
    oDisplay.slSetTrigLvl0(255.5);
    oDisplay.slSetPulsewidth(32768);
    const int lY0 = oDisplay.lTrigLvl0Y;
    QCOMPARE(oDisplay.lPulsewidthPx, int(134.0 / 65533 * 32768)); // R 284, cx 150
    vResizeShown(oDisplay, 600, 420);
    QCOMPARE(oDisplay.lPulsewidthPx, int(284.0 / 65533 * 32768)); // R 584, cx 300
    QVERIFY(oDisplay.lTrigLvl0Y != lY0);
    QCOMPARE(oDisplay.lTrigLvl0Y, int(15 + 0.5 * 389 + 255.5 * 389 / -1022.0));
}

QTEST_MAIN(QVX_TrigPictogramsTest)
#include "qvxtrigpictograms_test.moc"
