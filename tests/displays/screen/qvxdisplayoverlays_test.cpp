// SPDX-License-Identifier: GPL-3.0-or-later
// What the display screen paints over its picture: trigger lines,
// timestamp texts, bookmark rectangles, comment boxes with their leaders,
// and the processing indicator. Overlays are painted onto a transparent
// image, so every opaque pixel is the overlay's own.
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/qvx_settings.h"
#include "tests/displays/qvxscratchdisplay.h"

namespace {

// The scratch screen with the real overlay drawing and its hooks opened.
class OverlayScreen : public ScratchScreen
{
public:
    using ScratchScreen::ScratchScreen;
    using QVX_BaseDisplayScreen::drawComments;
    using QVX_BaseDisplayScreen::drawProcessingInfo;
    using QVX_BaseDisplayScreen::drawSegmentBorders;
    using QVX_BaseDisplayScreen::drawTimestamps;
    using QVX_BaseDisplayScreen::placeTextBox;

    void drawTrigLine(QPainter* p) override { QVX_BaseDisplayScreen::drawTrigLine(p); }
    void drawZoomBookmarks(QPainter* p) override { QVX_BaseDisplayScreen::drawZoomBookmarks(p); }
    void vSetProcessingStep(int l) { m_lProcessingStep = l; }
    void vClearDisplayComments() { m_voDisplayComments.clear(); }

    // One overlay painted onto a transparent image of the widget's size.
    template <class F>
    QImage oOverlay(F fDraw)
    {
        QImage o(size(), QImage::Format_ARGB32);
        o.fill(Qt::transparent);
        QPainter p(&o);
        fDraw(&p);
        p.end();
        return o;
    }
};

// Columns of a row band holding any opaque pixel.
QVector<int> vlOpaqueColumns(const QImage& o, int lRow0, int lRow1)
{
    QVector<int> vl;
    for (int x = 0; x < o.width(); ++x)
        for (int y = lRow0; y <= lRow1 && y < o.height(); ++y)
            if (o.pixelColor(x, y).alpha() > 0) {
                vl.append(x);
                break;
            }
    return vl;
}

QRect oOpaqueBounds(const QImage& o)
{
    QRect r;
    for (int y = 0; y < o.height(); ++y)
        for (int x = 0; x < o.width(); ++x)
            if (o.pixelColor(x, y).alpha() > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

QVX_DisplaySettings oArea(double x0, double x1, double y0, double y1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.dYMin = y0;
    o.dYMax = y1;
    return o;
}

struct Fixture
{
    // A screen whose plot is exactly lPlotWidth × lPlotHeight pixels.
    explicit Fixture(int lPlotWidth = 1000, int lPlotHeight = 300)
        : oA(1, Qt::yellow), poScreen(new OverlayScreen(&oRequest))
    {
        oRequest.lAddChannel(&oA, true, true);
        poScreen->resize(lPlotWidth + 100, lPlotHeight + 60);
        poScreen->show();
        bExposed = QTest::qWaitForWindowExposed(poScreen.get());
        poScreen->setVisibleArea(oArea(-5000, 5000, -100, 100));
        poScreen->resize(poScreen->width() + lPlotWidth - poScreen->lGetPlotWidth(),
                         poScreen->height() + lPlotHeight - poScreen->lGetPlotHeight());
        QCoreApplication::processEvents();
    }

    QVX_DataRequestSettings oRequest;
    ScratchChannel oA;
    std::unique_ptr<OverlayScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
    bool bExposed = false;
};

}  // namespace

class QvxDisplayOverlaysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("QvxOverlaysTest"));
    }
    void cleanup()
    {
        if (QVX_Settings* po = QVX_Settings::poGetExistingInstance())
            po->m_bDrawRawDataInfo = false;
    }

    // The trigger line sits at the pixel of x = 0 plus the first channel's
    // start offset; a pixel at or left of the plot edge, or beyond the int
    // range a painter takes, draws nothing.
    void trigLine_data()
    {
        QTest::addColumn<double>("dXMin");
        QTest::addColumn<double>("dXMax");
        QTest::addColumn<qlonglong>("llOffset");
        QTest::addColumn<int>("lExpected");  // pixel from plot left, -1 none
        QTest::newRow("centre") << -5000.0 << 5000.0 << 0LL << 500;
        QTest::newRow("100 samples of 1 us later") << -5000.0 << 5000.0 << 100LL << 510;
        QTest::newRow("rounded to the nearest pixel") << -5000.0 << 5000.0 << 25LL << 503;
        QTest::newRow("at the left edge") << 0.0 << 10000.0 << 0LL << -1;
        QTest::newRow("left of the plot") << 100.0 << 10000.0 << 0LL << -1;
        QTest::newRow("far right of the plot") << -1e9 << -1e9 + 100.0 << 0LL << -1;
    }
    void trigLine()
    {
        QFETCH(double, dXMin);
        QFETCH(double, dXMax);
        QFETCH(qlonglong, llOffset);
        QFETCH(int, lExpected);
        Fixture f;
        QCOMPARE(f.poScreen->lGetPlotWidth(), 1000);
        f.oA.vSetSampleRate(1e6);
        f.oA.vSetTriggerDelay(llOffset);
        f.poScreen->setVisibleArea(oArea(dXMin, dXMax, -100, 100));
        const QImage o = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawTrigLine(p); });
        const QVector<int> vl = vlOpaqueColumns(o, 0, o.height() - 1);
        if (lExpected < 0) {
            QVERIFY2(vl.isEmpty(), qPrintable(QString::number(vl.value(0))));
            return;
        }
        QCOMPARE(vl, QVector<int>{f.poScreen->lGetPlotLeft() + lExpected});
        // Dashed: 10 rows on, 10 off, down to the plot's last row.
        const int x = vl[0];
        QVERIFY(o.pixelColor(x, 0).alpha() > 0);
        QVERIFY(o.pixelColor(x, 9).alpha() > 0);
        QVERIFY(o.pixelColor(x, 10).alpha() == 0);
        QVERIFY(o.pixelColor(x, 19).alpha() == 0);
        QVERIFY(o.pixelColor(x, 20).alpha() > 0);
        // The last dash is cut at the plot's last row.
        const int H = f.poScreen->lGetPlotHeight();
        QVERIFY(oOpaqueBounds(o).bottom() <= H - 1 && oOpaqueBounds(o).bottom() >= H - 20);
    }

    // A channel that keeps its segments as one block with a trigger each
    // gets one more line per segment whose trigger lies inside the plot.
    void segmentTriggerLines()
    {
        Fixture f;
        f.oA.vSetSampleRate(1e6);
        f.oA.vSetFlags(1);  // one block, a trigger per segment
        f.oA.vSetSegmentSize(2000);
        f.oA.vSetPostTrigger(1000);
        f.oA.vSetLen(8000);
        QVERIFY(f.oA.bIsModeGroupTrig() && !f.oA.bHasSegmentList());
        QVERIFY(f.oA.dwGetNumSegments() >= 2);
        f.poScreen->setVisibleArea(oArea(-1000, 4000, -100, 100));
        const QImage o = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawTrigLine(p); });
        QVector<int> vlExpected{f.poScreen->lGetPlotLeft() + 200};
        for (uint32_t i = 0; i < f.oA.dwGetNumSegments(); ++i) {
            const int m = static_cast<int>(1000.0 * (f.oA.dGetSegmentTrigTime(i) + 1000.0) / 5000.0 + 0.5);
            if (m > 0 && m < 1000 && !vlExpected.contains(f.poScreen->lGetPlotLeft() + m))
                vlExpected.append(f.poScreen->lGetPlotLeft() + m);
        }
        std::sort(vlExpected.begin(), vlExpected.end());
        QVERIFY(vlExpected.size() >= 2);
        QCOMPARE(vlOpaqueColumns(o, 0, o.height() - 1), vlExpected);
    }

    // Timestamp texts alternate between two heights; raw display adds the
    // raw and alignment lines, extra inputs a further line; timestamps left
    // of the range are skipped and the first one right of it ends the list.
    void timestampTexts_data()
    {
        QTest::addColumn<bool>("bRaw");
        QTest::addColumn<bool>("bExtra");
        QTest::addColumn<QStringList>("vsTexts");
        QTest::addColumn<QList<int>>("vlRows");
        const int P = 10;
        QTest::newRow("plain") << false << false
                               << QStringList{"TS: 1ms", "TS: 1.5ms", "TS: 2ms"}
                               << QList<int>{2 * P + 6, 3 * P + 8, 2 * P + 6};
        QTest::newRow("raw")
            << true << false
            << QStringList{"TS: 1ms", "RAW: 0x1/0x000000000000ff", "Alignment: 3", "TS: 1.5ms",
                           "RAW: 0x1/0x00000000000100", "Alignment: 3", "TS: 2ms",
                           "RAW: 0x1/0x00000000000101", "Alignment: 3"}
            << QList<int>{26, 38, 50, 62, 74, 86, 26, 38, 50};
        QTest::newRow("raw and extra inputs")
            << true << true
            << QStringList{"TS: 1ms", "RAW: 0x1/0x000000000000ff", "Alignment: 3", "Dioplex: 0xa5",
                           "TS: 1.5ms", "RAW: 0x1/0x00000000000100", "Alignment: 3", "Dioplex: 0xa5",
                           "TS: 2ms", "RAW: 0x1/0x00000000000101", "Alignment: 3", "Dioplex: 0xa5"}
            << QList<int>{26, 38, 50, 62, 74, 86, 98, 110, 26, 38, 50, 62};
    }
    void timestampTexts()
    {
        QFETCH(bool, bRaw);
        QFETCH(bool, bExtra);
        QFETCH(QStringList, vsTexts);
        QFETCH(QList<int>, vlRows);
        QVX_Settings::poGetInstance()->m_bDrawRawDataInfo = bRaw;
        Fixture f;
        f.poScreen->setVisibleArea(oArea(900, 2100, -100, 100));
        QVX_DisplayData o(0, 1);
        o.setHasExtraInputs(bExtra);
        const double adT[] = {1000, 1500, 2000, 3000, 2050};
        o.resizeTSPoints(5);
        o.setNrOfTSPoints(5);
        for (uint32_t j = 0; j < 5; ++j) {
            o.setTSValueX(j, adT[j]);
            o.setTSPosX(j, f.poScreen->valueToPixelX(adT[j]));
            o.setTSRawHigh(j, 1);
            o.setTSRawLow(j, 254.6 + j);
            o.setTSAlignment(j, 3);
            o.setTSBaseXIO(j, 0xa5);
        }
        f.voData = {o};
        f.poScreen->setDisplayData(&f.voData);
        const auto vo = f.poScreen->voTimestampTexts(10);
        QStringList vs;
        QList<int> vl;
        for (const auto& t : vo) {
            vs << t.sText;
            vl << t.oPos.y();
        }
        // Points 0 ... 2 are shown; point 3 lies right of the range and ends
        // the list before point 4.
        QCOMPARE(vs, vsTexts);
        QCOMPARE(vl, vlRows);
        QCOMPARE(vo.first().oPos.x(), f.poScreen->valueToPixelX(1000) + 2);
        // A timestamp left of the range is skipped; the others keep their rows.
        f.poScreen->setVisibleArea(oArea(1200, 2100, -100, 100));
        const auto voLater = f.poScreen->voTimestampTexts(10);
        QCOMPARE(voLater.first().sText, vsTexts[vsTexts.size() / 3]);
        QCOMPARE(voLater.first().oPos.y(), vlRows[vlRows.size() / 3]);
    }

    // Segment borders are solid full-height lines at the points that start
    // or end a segment, for every record of a drawn channel.
    void segmentBorders()
    {
        Fixture f;
        QVX_DisplayData o = scratch::oPixelRecord(1, {{100, 50}, {200, 50}, {300, 50}, {400, 50}});
        o.setSegmentEnd(1, true);
        o.setSegmentStart(2, true);
        QVX_DisplayData oSecond = scratch::oPixelRecord(1, {{600, 50}});
        oSecond.setSegmentStart(0, true);
        QVX_DisplayData oOther = scratch::oPixelRecord(7, {{700, 50}});
        oOther.setSegmentStart(0, true);
        f.voData = {o, oSecond, oOther};
        f.poScreen->setDisplayData(&f.voData);
        const QImage oImage = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawSegmentBorders(p); });
        QCOMPARE(vlOpaqueColumns(oImage, 0, oImage.height() - 1), (QVector<int>{200, 300, 600}));
        for (int y = 0; y < f.poScreen->lGetPlotHeight(); ++y)
            QVERIFY(oImage.pixelColor(300, y).alpha() > 0);
        QCOMPARE(oOpaqueBounds(oImage).bottom(), f.poScreen->lGetPlotHeight() - 1);
    }

    // A bookmark is drawn when one of its edges lies in the visible range,
    // also when it lies wholly inside; its outline runs over the pixels of
    // its area's edges.
    void bookmarkRectangles()
    {
        Fixture f;
        f.poScreen->setVisibleArea(oArea(0, 1000, 0, 300));
        f.poScreen->addZoomBookmark(QStringLiteral("inside"), oArea(100, 300, 50, 150));
        f.poScreen->addZoomBookmark(QStringLiteral("elsewhere"), oArea(2000, 3000, 400, 500));
        const QImage o = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawZoomBookmarks(p); });
        const int l = f.poScreen->lGetPlotLeft();
        const int t = f.poScreen->lGetPlotTop();
        QCOMPARE(oOpaqueBounds(o), QRect(QPoint(l + 100, t + 150), QPoint(l + 300, t + 250)));
        QCOMPARE(o.pixelColor(l + 100, t + 200), QColor(Qt::white));
        QVERIFY(!f.poScreen->bBookmarkVisible(oArea(2000, 3000, 400, 500)));
        QVERIFY(f.poScreen->bBookmarkVisible(oArea(-10, 500, 400, 500)));
        QVERIFY(f.poScreen->bBookmarkVisible(oArea(2000, 3000, -10, 100)));
        // One that covers the whole area has no edge in it.
        QVERIFY(!f.poScreen->bBookmarkVisible(oArea(-10, 2000, -10, 400)));
    }

    // A bookmark's outline is the one a one-pixel pen draws around its
    // rectangle, also where it runs past the picture's edge.
    void bookmarkOutline_data()
    {
        QTest::addColumn<QRectF>("oValues");  // x from left to right, y from bottom to top
        QTest::newRow("inside") << QRectF(QPointF(100, 50), QPointF(300, 150));
        QTest::newRow("one row") << QRectF(QPointF(100, 50), QPointF(300, 51));
        QTest::newRow("past the left edge") << QRectF(QPointF(-64, 50), QPointF(300, 150));
    }
    void bookmarkOutline()
    {
        QFETCH(QRectF, oValues);
        Fixture f;
        f.poScreen->setVisibleArea(oArea(0, 1000, 0, 300));
        const QVX_DisplaySettings oMark = oArea(oValues.left(), oValues.right(), oValues.top(), oValues.bottom());
        f.poScreen->addZoomBookmark(QString(), oMark);
        const QImage o = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawZoomBookmarks(p); });
        const QImage oPen = f.poScreen->oOverlay([&](QPainter* p) {
            p->setPen(QColor(Qt::white));
            p->drawRect(f.poScreen->oBookmarkRect(oMark));
        });
        QVERIFY(!oOpaqueBounds(oPen).isNull());
        QCOMPARE(o, oPen);
    }

    // A text box goes 20 pixels right of and below its anchor when it fits,
    // else it is mirrored to the other side; a mirrored border that would
    // start left of 0 is pushed back in.
    void commentBoxPlacement_data()
    {
        QTest::addColumn<QRect>("oLaidOut");
        QTest::addColumn<QRect>("oText");
        QTest::addColumn<QRect>("oBorder");
        // Plot 1000 × 300.
        QTest::newRow("fits") << QRect(100, 100, 80, 20) << QRect(120, 120, 80, 20)
                              << QRect(110, 110, 100, 40);
        QTest::newRow("past the right edge") << QRect(950, 100, 80, 20) << QRect(850, 120, 80, 20)
                                             << QRect(840, 110, 100, 40);
        QTest::newRow("past the bottom edge") << QRect(100, 280, 80, 20) << QRect(120, 240, 80, 20)
                                              << QRect(110, 230, 100, 40);
        QTest::newRow("mirrored past the left edge too") << QRect(40, 100, 990, 20) << QRect(62, 120, 990, 20)
                                                         << QRect(52, 110, 1010, 40);
    }
    void commentBoxPlacement()
    {
        QFETCH(QRect, oLaidOut);
        QFETCH(QRect, oText);
        QFETCH(QRect, oBorder);
        Fixture f;
        QRect r = oLaidOut;
        const QRect oGot = f.poScreen->placeTextBox(r);
        QCOMPARE(r, oText);
        QCOMPARE(oGot, oBorder);
        // The border is the moved box grown by 10 on every side.
        QCOMPARE(r.adjusted(-10, -10, 10, 10), oGot);
    }

    // The leader meets the border 20 pixels inside the corner nearest to
    // the anchor's side.
    void leaderEnd_data()
    {
        QTest::addColumn<QPoint>("oAnchor");
        QTest::addColumn<QPoint>("oEnd");
        QTest::newRow("above left") << QPoint(90, 90) << QPoint(120, 100);
        QTest::newRow("above right") << QPoint(310, 90) << QPoint(280, 100);
        QTest::newRow("below left") << QPoint(90, 260) << QPoint(120, 200);
        QTest::newRow("below right") << QPoint(310, 260) << QPoint(280, 200);
    }
    void leaderEnd()
    {
        QFETCH(QPoint, oAnchor);
        QFETCH(QPoint, oEnd);
        QCOMPARE(QVX_BaseDisplayScreen::oLeaderEnd(oAnchor, QRect(QPoint(100, 100), QPoint(300, 200))), oEnd);
    }

    // A channel comment takes the curve's y at its x, stores its box and
    // marker for the hit test, and draws its box next to the point; a
    // comment off the plot keeps its old rectangles.
    void channelComments()
    {
        Fixture f;
        f.oA.vAddComment(10, QStringLiteral("first"));
        QVERIFY(f.oA.bHasComments());
        QVX_DisplayData o = scratch::oPixelRecord(1, {{50, 40}, {100, 80}, {150, 120}, {990, 100}});
        o.setNrOfComments(2);
        o.setCommentX(0, 90);
        o.setCommentText(0, QStringLiteral("first"));
        o.setCommentX(1, 2000);
        o.setCommentText(1, QStringLiteral("off the plot"));
        const QRect oOld(1, 2, 3, 4);
        o.setCommentTextRect(1, oOld);
        o.setCommentMarkerRect(1, oOld);
        f.voData = {o};
        f.poScreen->setDisplayData(&f.voData);
        const QImage oImage = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawComments(p, false); });
        const QVX_DisplayData& d = f.voData[0];
        QCOMPARE(d.getCommentPosY(0), 80);
        QCOMPARE(d.getCommentMarkerRect(0), QRect(QPoint(88, 78), QPoint(91, 81)));
        const QRect oBorder = d.getCommentTextRect(0);
        QCOMPARE(oBorder.topLeft(), QPoint(100, 90));
        QVERIFY(oBorder.width() > 20 && oBorder.height() > 20);
        QCOMPARE(d.getCommentTextRect(1), oOld);
        QCOMPARE(d.getCommentMarkerRect(1), oOld);
        // Border, marker and text are painted; nothing far from them.
        QVERIFY(oOpaqueBounds(oImage).contains(oBorder.adjusted(2, 2, -2, -2)));
        QVERIFY(oImage.pixelColor(90, 80).alpha() > 0);
        QVERIFY(oOpaqueBounds(oImage).right() <= oBorder.right() + 1);
        // Without the comments flag the channel's comments are not drawn.
        f.oA.dwRemoveComment(0);
        QVERIFY(!f.oA.bHasComments());
        const QImage oNone = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawComments(p, false); });
        QVERIFY(oOpaqueBounds(oNone).isNull());
    }

    // A channel comment stands on the first min/max column at or right of
    // its x, also when the columns are not in order (a search by halves
    // would land elsewhere).
    void commentOnMinMaxColumns_data()
    {
        QTest::addColumn<QVector<int>>("vlColumns");
        QTest::addColumn<int>("lRow");  // row of the maximum the comment stands on
        QTest::newRow("in order") << QVector<int>{50, 80, 100, 150} << 62;
        QTest::newRow("out of order") << QVector<int>{50, 100, 80, 150} << 61;
    }
    void commentOnMinMaxColumns()
    {
        QFETCH(QVector<int>, vlColumns);
        QFETCH(int, lRow);
        Fixture f;
        f.oA.vAddComment(10, QStringLiteral("first"));
        // A record in column order is painted first: what the screen noted
        // about it must not outlive it.
        for (const QVector<int>& vl : {QVector<int>{50, 80, 100, 150}, vlColumns}) {
            QVX_DisplayData o(4, 1);
            for (uint32_t i = 0; i < 4; ++i)
                o.setPosXYMinMax(i, vl[static_cast<int>(i)], 120, 60 + static_cast<int>(i));
            o.setSingleValues(false);
            o.setNrOfComments(1);
            o.setCommentX(0, 90);
            o.setCommentText(0, QStringLiteral("first"));
            f.voData = {o};
            f.poScreen->setDisplayData(&f.voData);
            f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawComments(p, false); });
        }
        QCOMPARE(f.voData[0].getCommentPosY(0), lRow);
    }

    // Display comments that were never placed stack down the left edge, 5
    // pixels apart; a comment locked to X is drawn only inside the area.
    void displayComments()
    {
        Fixture f;
        f.voData = {scratch::oPixelRecord(1, {{50, 40}})};
        f.poScreen->setDisplayData(&f.voData);
        QVX_BaseDisplayScreen::DisplayComment c;
        c.sText = QStringLiteral("one");
        f.poScreen->appendDisplayComment(c);
        c.sText = QStringLiteral("two\nlines");
        f.poScreen->appendDisplayComment(c);
        c.bLockedToX = true;
        c.sText = QStringLiteral("outside");
        c.dXValue = 6000;
        f.poScreen->appendDisplayComment(c);
        f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawComments(p, false); });
        const auto& vo = f.poScreen->voGetDisplayComments();
        QCOMPARE(vo[0].lXPixel, 5);
        QCOMPARE(vo[0].lYPixel, 0);
        QCOMPARE(vo[1].lYPixel, vo[0].oTextRect.bottom() + 5);
        QCOMPARE(vo[1].oTextRect.top(), vo[1].lYPixel + 10);
        QVERIFY(vo[1].oTextRect.height() > vo[0].oTextRect.height());
        QVERIFY(vo[2].oTextRect.isNull());
    }

    // Overlays drawn again after a change show the change: a screen that
    // painted the old state paints the new one exactly as a screen that
    // never saw the old state.
    void overlaysFollowTheirInputs_data()
    {
        QTest::addColumn<int>("lChange");
        QTest::newRow("comment text") << 0;
        QTest::newRow("timestamps moved") << 1;
        QTest::newRow("timestamp colour") << 2;
        QTest::newRow("comment font") << 3;
        QTest::newRow("channel colour") << 4;
        QTest::newRow("display comment text") << 5;
    }
    void overlaysFollowTheirInputs()
    {
        QFETCH(int, lChange);
        // The state before (bNew false) or after the change.
        auto vSetUp = [lChange](Fixture& f, bool bNew) {
            f.oA.vSetColor(bNew && lChange == 4 ? QColor(Qt::cyan) : QColor(Qt::yellow));
            f.poScreen->setTimestampColor(0, bNew && lChange == 2 ? QColor(Qt::red) : QColor(Qt::green));
            f.poScreen->applyColorPalette(0, false);
            f.poScreen->setCommentFontSize(bNew && lChange == 3 ? 14 : 9);
            QVX_DisplayData o = scratch::oPixelRecord(1, {{50, 40}, {100, 80}, {150, 120}, {990, 100}});
            o.setNrOfComments(1);
            o.setCommentX(0, 90);
            o.setCommentText(0, bNew && lChange == 0 ? QStringLiteral("second text") : QStringLiteral("first"));
            o.resizeTSPoints(3);
            o.setNrOfTSPoints(3);
            for (uint32_t j = 0; j < 3; ++j) {
                const double t = -4000.0 + 1000.0 * j + (bNew && lChange == 1 ? 500.0 : 0.0);
                o.setTSValueX(j, t);
                o.setTSPosX(j, f.poScreen->valueToPixelX(t));
            }
            f.voData = {o};
            f.poScreen->setDisplayData(&f.voData);
            f.poScreen->vClearDisplayComments();
            QVX_BaseDisplayScreen::DisplayComment c;
            c.sText = bNew && lChange == 5 ? QStringLiteral("display two") : QStringLiteral("display one");
            f.poScreen->appendDisplayComment(c);
        };
        auto oPaint = [](Fixture& f) {
            return f.poScreen->oOverlay([&](QPainter* p) {
                f.poScreen->drawTimestamps(p);
                f.poScreen->drawComments(p, false);
            });
        };
        Fixture oWarm;
        oWarm.oA.vAddComment(10, QStringLiteral("first"));
        vSetUp(oWarm, false);
        const QImage oOld = oPaint(oWarm);
        QCOMPARE(oPaint(oWarm), oOld);
        vSetUp(oWarm, true);
        const QImage oChanged = oPaint(oWarm);
        QVERIFY(oChanged != oOld);
        Fixture oFresh;
        oFresh.oA.vAddComment(10, QStringLiteral("first"));
        vSetUp(oFresh, true);
        QCOMPARE(oChanged, oPaint(oFresh));
    }

    // What the overlays copy from one paint event to the next is what the
    // painter's own calls draw: a shifted painter, which the copies leave
    // to the painter, gives the same picture (a copy that misses part of
    // its shape, or stands a pixel off, differs by far more than a step).
    void copiesMatchThePainter_data()
    {
        QTest::addColumn<int>("lLineWidth");
        QTest::newRow("thin lines") << 1;
        QTest::newRow("wide lines") << 5;
    }
    void copiesMatchThePainter()
    {
        QFETCH(int, lLineWidth);
        Fixture f;
        f.oA.vAddComment(10, QStringLiteral("first"));
        f.oA.vAddComment(20, QStringLiteral("second"));
        f.poScreen->setCommentLineWidth(lLineWidth, false);
        QVX_DisplayData o = scratch::oPixelRecord(1, {{50, 40}, {100, 80}, {150, 120}, {960, 250}, {990, 100}});
        o.setNrOfComments(2);
        o.setCommentX(0, 90);
        o.setCommentText(0, QStringLiteral("first"));
        // Near the bottom right corner: the box goes up and left.
        o.setCommentX(1, 955);
        o.setCommentText(1, QStringLiteral("second\ntwo lines"));
        o.resizeTSPoints(3);
        o.setNrOfTSPoints(3);
        for (uint32_t j = 0; j < 3; ++j) {
            const double t = -4000.0 + 1000.0 * j;
            o.setTSValueX(j, t);
            o.setTSPosX(j, f.poScreen->valueToPixelX(t));
        }
        f.voData = {o};
        f.poScreen->setDisplayData(&f.voData);
        f.poScreen->addZoomBookmark(QStringLiteral("mark"), oArea(-3000, -1000, -50, 50));
        QVX_BaseDisplayScreen::DisplayComment c;
        c.sText = QStringLiteral("display");
        f.poScreen->appendDisplayComment(c);
        c.bLockedToX = true;
        c.sText = QStringLiteral("locked");
        c.dXValue = 1000;
        c.dYValue = 20;
        f.poScreen->appendDisplayComment(c);
        auto oPaint = [&](const QPoint& oShift) {
            QImage oImage(f.poScreen->size() + QSize(oShift.x(), oShift.y()), QImage::Format_RGB32);
            oImage.fill(QColor(40, 60, 80));
            QPainter p(&oImage);
            p.translate(oShift);
            f.poScreen->drawTimestamps(&p);
            f.poScreen->drawZoomBookmarks(&p);
            f.poScreen->drawComments(&p, false);
            p.end();
            return oImage.copy(QRect(oShift, f.poScreen->size()));
        };
        const QImage oFirst = oPaint(QPoint());
        const QImage oCopied = oPaint(QPoint());
        QCOMPARE(oCopied, oFirst);
        // Text laid out into a copy is blended twice, which may round an
        // edge pixel's channel one step the other way.
        const QImage oDrawn = oPaint(QPoint(7, 3));
        int lWorst = 0;
        QPoint oWorst;
        for (int y = 0; y < oDrawn.height(); ++y)
            for (int x = 0; x < oDrawn.width(); ++x) {
                const QRgb a = oCopied.pixel(x, y);
                const QRgb b = oDrawn.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > lWorst) {
                    lWorst = d;
                    oWorst = QPoint(x, y);
                }
            }
        QVERIFY2(lWorst <= 1, qPrintable(QStringLiteral("%1 at %2, %3").arg(lWorst).arg(oWorst.x()).arg(oWorst.y())));
    }

    // The indicator's font follows the plot height (10 pixels below 400,
    // else a fortieth); its box is the text line plus 15 rows.
    void processingIndicator_data()
    {
        QTest::addColumn<int>("lPlotHeight");
        QTest::addColumn<int>("lBoxHeight");
        QTest::newRow("small plot") << 300 << 25;
        QTest::newRow("800 rows") << 800 << 35;
    }
    void processingIndicator()
    {
        QFETCH(int, lPlotHeight);
        QFETCH(int, lBoxHeight);
        Fixture f(600, lPlotHeight);
        QCOMPARE(f.poScreen->lGetPlotHeight(), lPlotHeight);
        f.poScreen->vSetProcessingStep(3);
        const QImage o = f.poScreen->oOverlay([&](QPainter* p) { f.poScreen->drawProcessingInfo(p); });
        const QRect r = oOpaqueBounds(o);
        QCOMPARE(r.height(), lBoxHeight);
        QCOMPARE(r.top(), (lPlotHeight - (lBoxHeight - 15)) / 2 - 5);
        QVERIFY(qAbs(r.center().x() - 300) <= 1);
    }

private:
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxDisplayOverlaysTest)
#include "qvxdisplayoverlays_test.moc"
