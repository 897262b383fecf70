// SPDX-License-Identifier: GPL-3.0-or-later
// The preview strip's plot: the gestures on its marker (move, edges, right
// selection both ways, click without moving, wheel, Escape) and what they
// send to the source display, and the drawing of short and long channels
// and of the trigger line.
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/preview/qvx_previewdisplayscreen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>


namespace {

// Equal to the x span that init() gives the preview area, so a widget column and an x value are
// the same number and the gesture rows can state both with one figure.
constexpr int kWidth = 1000;
constexpr int kHeight = 100;

// Delivers the event synchronously with sendEvent, so the screen has handled it and emitted its
// signals by the time the call returns. The tests can therefore check results without running the
// event loop.
void vMouse(QWidget *po, QEvent::Type eType, Qt::MouseButton eButton, int x, int y)
{
    // The state of the buttons after the event: a press already counts its own button, a release
    // leaves none held.
    const Qt::MouseButtons oButtons = eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(eButton);
    QMouseEvent oEvent(eType, QPointF(x, y), QPointF(po->mapToGlobal(QPoint(x, y))), eButton, oButtons,
                       Qt::NoModifier);
    QApplication::sendEvent(po, &oEvent);
}
void vHover(QWidget *po, int x, int y) { vMouse(po, QEvent::MouseMove, Qt::NoButton, x, y); }
void vPress(QWidget *po, Qt::MouseButton e, int x, int y) { vMouse(po, QEvent::MouseButtonPress, e, x, y); }
// Sends the same event as vHover, with no button reported as held. Only a preceding vPress makes
// it a drag, so the screen has to remember the press itself.
void vDrag(QWidget *po, int x, int y) { vMouse(po, QEvent::MouseMove, Qt::NoButton, x, y); }
void vRelease(QWidget *po, Qt::MouseButton e, int x, int y) { vMouse(po, QEvent::MouseButtonRelease, e, x, y); }
// Fills only the angle delta, where 120 is one notch of a usual wheel; the pixel delta stays null.
// The position is fixed at (10, 10), outside a marker such as 400..600, so the wheel must work
// without the pointer on the marker.
void vWheel(QWidget *po, int lDelta)
{
    QWheelEvent oEvent(QPointF(10, 10), QPointF(po->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, lDelta),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(po, &oEvent);
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row, so each
// one starts from a new screen with data and the marker at 100..300. The expected numbers in the
// rows all build on that start.
class QVX_PreviewDisplayScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void gestures_data();
    void gestures();
    void wheelAndNoData();
    void drawing_data();
    void drawing();
    void triggerLineAtColumnZero();

private:
    // Has no parent widget, so cleanup() must delete it.
    QVX_PreviewDisplayScreen *m_poScreen = nullptr;
    // Passed to the screen by address, like m_oVisible. As members both outlive the screen, which
    // a local of init() would not.
    std::vector<QVX_DisplayData> m_voData;
    QVX_DisplaySettings m_oVisible;
};

void QVX_PreviewDisplayScreenTest::init()
{
    // QSignalSpy can record the argument of sigSetDisplaySettings only if its type is registered,
    // and gestures() reads that argument back.
    qRegisterMetaType<QVX_DisplaySettings>();
    m_poScreen = new QVX_PreviewDisplayScreen();
    m_poScreen->resize(kWidth, kHeight);
    m_poScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poScreen));
    // One preview pixel is one x unit: step 1, area from 0.
    QVX_DisplaySettings oArea;
    oArea.dXMin = 0.0;
    oArea.dXMax = kWidth;
    m_poScreen->setPreviewArea(oArea);
    m_oVisible.dXMin = 100.0;
    m_oVisible.dXMax = 300.0;
    m_poScreen->setVisibleArea(&m_oVisible);
    // One record of 4 points for channel 1. Some data has to be there, because the screen ignores
    // gestures without it.
    m_voData.assign(1, QVX_DisplayData(4, 1));
    m_poScreen->setData(&m_voData, 500);
    m_poScreen->setMarkerRange(100, 300);
}

void QVX_PreviewDisplayScreenTest::cleanup()
{
    delete m_poScreen;
    m_poScreen = nullptr;
}

using Gesture = std::function<void(QWidget *)>;
// Test data columns travel through Qt's meta-type system, which does not know std::function by
// itself; addColumn and QFETCH need this declaration.
Q_DECLARE_METATYPE(Gesture)

void QVX_PreviewDisplayScreenTest::gestures_data()
{
    QTest::addColumn<Gesture>("fnGesture");
    // Last area of the move reports ("" none), the area sent at the end
    // ("" none) and the marker's edges afterwards.
    QTest::addColumn<QString>("sMoved");
    QTest::addColumn<QString>("sSent");
    QTest::addColumn<int>("lLeft");
    QTest::addColumn<int>("lRight");

    // The pointer goes from 200 to 250, so 100..300 shifts by 50 to 150..350. Two drag steps are
    // sent, but only the last report is compared.
    QTest::newRow("move drag keeps the source's span")
        << Gesture([](QWidget *p) { vHover(p, 200, 50); vPress(p, Qt::LeftButton, 200, 50); vDrag(p, 230, 50);
                                    vDrag(p, 250, 50); vRelease(p, Qt::LeftButton, 250, 50); })
        << "150..350" << "150..350" << 150 << 350;
    // The pointer moves by -180, which would give -80..120. The marker stops at 0 and keeps its
    // span of 200 instead of being cut to 0..120.
    QTest::newRow("move drag stops at the left end")
        << Gesture([](QWidget *p) { vHover(p, 200, 50); vPress(p, Qt::LeftButton, 200, 50); vDrag(p, 20, 50);
                                    vRelease(p, Qt::LeftButton, 20, 50); })
        << "0..200" << "0..200" << 0 << 200;
    // Grabs one pixel inside the edge at 100, so the hit need not be exact. The right edge stays
    // at 300.
    QTest::newRow("left edge")
        << Gesture([](QWidget *p) { vHover(p, 101, 5); vPress(p, Qt::LeftButton, 101, 5); vDrag(p, 40, 5);
                                    vRelease(p, Qt::LeftButton, 40, 5); })
        << "40..300" << "40..300" << 40 << 300;
    // The drag to 600 is limited to 299, one unit short of the right edge, so the area neither
    // turns round nor becomes empty.
    QTest::newRow("left edge beyond the right one")
        << Gesture([](QWidget *p) { vHover(p, 100, 90); vPress(p, Qt::LeftButton, 100, 90); vDrag(p, 600, 90);
                                    vRelease(p, Qt::LeftButton, 600, 90); })
        << "299..300" << "299..300" << 299 << 300;
    QTest::newRow("right edge")
        << Gesture([](QWidget *p) { vHover(p, 299, 5); vPress(p, Qt::LeftButton, 299, 5); vDrag(p, 420, 5);
                                    vRelease(p, Qt::LeftButton, 420, 5); })
        << "100..420" << "100..420" << 100 << 420;
    QTest::newRow("press and release without moving")
        << Gesture([](QWidget *p) { vHover(p, 200, 50); vPress(p, Qt::LeftButton, 200, 50);
                                    vRelease(p, Qt::LeftButton, 200, 50); })
        << "" << "" << 100 << 300;
    // A right selection sends no move reports while it is drawn, only the area at the release, and
    // the marker then takes over the selected range.
    QTest::newRow("right selection left to right")
        << Gesture([](QWidget *p) { vPress(p, Qt::RightButton, 500, 50); vDrag(p, 650, 50);
                                    vRelease(p, Qt::RightButton, 650, 50); })
        << "" << "500..650" << 500 << 650;
    QTest::newRow("right selection right to left")
        << Gesture([](QWidget *p) { vPress(p, Qt::RightButton, 650, 50); vDrag(p, 500, 50);
                                    vRelease(p, Qt::RightButton, 500, 50); })
        << "" << "500..650" << 500 << 650;
    // A rectangle one pixel "backwards" is empty, not reversed, for QRect.
    QTest::newRow("right selection one pixel backwards")
        << Gesture([](QWidget *p) { vPress(p, Qt::RightButton, 600, 50); vDrag(p, 599, 50);
                                    vRelease(p, Qt::RightButton, 599, 50); })
        << "" << "600..599" << 600 << 599;
    // The marker covers the single column 700, while the area sent runs to 701 so that its span is
    // not zero.
    QTest::newRow("right click without moving")
        << Gesture([](QWidget *p) { vPress(p, Qt::RightButton, 700, 50); vRelease(p, Qt::RightButton, 700, 50); })
        << "" << "700..701" << 700 << 700;
    // The pointer leaves the strip at 1500; the selection ends at 1000, the end of the preview
    // area.
    QTest::newRow("right selection beyond the edge")
        << Gesture([](QWidget *p) { vPress(p, Qt::RightButton, 900, 50); vDrag(p, 1500, 50);
                                    vRelease(p, Qt::RightButton, 1500, 50); })
        << "" << "900..1000" << 900 << 1000;
    // The move by 60 gives 160..360. After Escape the drag to 400, which would give 300..500, has
    // no effect, and the release sends no final area. The marker does not jump back to 100..300.
    QTest::newRow("Escape during a move keeps the last area sent")
        << Gesture([](QWidget *p) { vHover(p, 200, 50); vPress(p, Qt::LeftButton, 200, 50); vDrag(p, 260, 50);
                                    QTest::keyClick(p, Qt::Key_Escape); vDrag(p, 400, 50);
                                    vRelease(p, Qt::LeftButton, 400, 50); })
        << "160..360" << "" << 160 << 360;
    QTest::newRow("Escape during an edge drag sends nothing at the release")
        << Gesture([](QWidget *p) { vHover(p, 299, 5); vPress(p, Qt::LeftButton, 299, 5); vDrag(p, 350, 5);
                                    QTest::keyClick(p, Qt::Key_Escape); vRelease(p, Qt::LeftButton, 350, 5); })
        << "100..350" << "" << 100 << 350;
}

void QVX_PreviewDisplayScreenTest::gestures()
{
    QFETCH(Gesture, fnGesture);
    QFETCH(QString, sMoved);
    QFETCH(QString, sSent);
    QFETCH(int, lLeft);
    QFETCH(int, lRight);
    QSignalSpy oMoved(m_poScreen, &QVX_PreviewDisplayScreen::sigMovePreviewArea);
    QSignalSpy oSent(m_poScreen, &QVX_PreviewDisplayScreen::sigSetDisplaySettings);
    m_poScreen->setFocus();
    fnGesture(m_poScreen);

    // QString::number prints whole doubles without decimals, so 150.0 and 350.0 become "150..350"
    // as written in the rows.
    auto sRange = [](double a, double b) { return QString::number(a) + ".." + QString::number(b); };
    // No report at all gives an empty string, which is what "" in a row stands for.
    QCOMPARE(oMoved.isEmpty() ? QString() : sRange(oMoved.last().at(0).toDouble(), oMoved.last().at(1).toDouble()),
             sMoved);
    // However many moves a gesture reports, it may send at most one final area.
    QVERIFY(oSent.size() <= 1);
    QString sGot;
    if (!oSent.isEmpty()) {
        const auto oArea = oSent.first().at(0).value<QVX_DisplaySettings>();
        sGot = sRange(oArea.dXMin, oArea.dXMax);
        // Only x is meant: the display keeps its y range.
        QVERIFY(!oArea.bYSet);
    }
    QCOMPARE(sGot, sSent);
    QCOMPARE(m_poScreen->oGetMarker().left(), lLeft);
    QCOMPARE(m_poScreen->oGetMarker().right(), lRight);
    // Holds for every row, including those ended by Escape: no selection may stay on screen after
    // a gesture.
    QVERIFY(!m_poScreen->bIsSelectionShown());
}

void QVX_PreviewDisplayScreenTest::wheelAndNoData()
{
    QSignalSpy oMoved(m_poScreen, &QVX_PreviewDisplayScreen::sigMovePreviewArea);
    QSignalSpy oSent(m_poScreen, &QVX_PreviewDisplayScreen::sigSetDisplaySettings);
    // Up widens by a pixel on each side, even beyond the edges.
    m_poScreen->setMarkerRange(0, 1000);
    vWheel(m_poScreen, 120);
    QCOMPARE(m_poScreen->oGetMarker().left(), -1);
    QCOMPARE(m_poScreen->oGetMarker().right(), 1001);
    // Down narrows, but a marker of one column stays as it is.
    m_poScreen->setMarkerRange(500, 500);
    // Narrowing on both sides would turn 500..500 into 501..499, with the edges crossed.
    vWheel(m_poScreen, -120);
    QCOMPARE(m_poScreen->oGetMarker().left(), 500);
    QCOMPARE(m_poScreen->oGetMarker().right(), 500);
    m_poScreen->setMarkerRange(400, 600);
    vWheel(m_poScreen, -120);
    QCOMPARE(m_poScreen->oGetMarker().left(), 401);
    QCOMPARE(m_poScreen->oGetMarker().right(), 599);
    // The wheel changes only the marker: neither signal is sent. The spies are not cleared, so the
    // check further down covers the whole function.
    QVERIFY(oMoved.isEmpty() && oSent.isEmpty());

    // Without data the strip takes no gesture at all.
    m_poScreen->clearData();
    // Set after clearData(), so the marker lies where the same left drag would move it if there
    // were data.
    m_poScreen->setMarkerRange(100, 300);
    vHover(m_poScreen, 200, 50);
    vPress(m_poScreen, Qt::LeftButton, 200, 50);
    vDrag(m_poScreen, 260, 50);
    vRelease(m_poScreen, Qt::LeftButton, 260, 50);
    vPress(m_poScreen, Qt::RightButton, 500, 50);
    vRelease(m_poScreen, Qt::RightButton, 500, 50);
    vWheel(m_poScreen, 120);
    QVERIFY(oMoved.isEmpty() && oSent.isEmpty());
    QCOMPARE(m_poScreen->oGetMarker().left(), 100);
    QCOMPARE(m_poScreen->oGetMarker().right(), 300);
}

// Both rows draw the same 24 points; only the channel's length differs, so the length alone must
// decide whether the points are joined.
void QVX_PreviewDisplayScreenTest::drawing_data()
{
    QTest::addColumn<qint64>("llLength");
    QTest::addColumn<bool>("bJoined");
    QTest::newRow("1000 samples: a line from sample to sample") << qint64(1000) << true;
    QTest::newRow("20000 samples: one min-max line per point") << qint64(20000) << false;
}

void QVX_PreviewDisplayScreenTest::drawing()
{
    QFETCH(qint64, llLength);
    QFETCH(bool, bJoined);
    // 1000 samples over 4000 pixels: 8192 points, 8 or 9 per sample, each
    // sample four pixels right of the one before, even samples high and odd
    // ones low.
    m_poScreen->resize(4000, kHeight);
    QCoreApplication::processEvents();
    // The id 7 is also the record's, which ties the points to this channel and its colour.
    QVX_FileAIChannel oChannel(7);
    oChannel.vSetColor(QColor(0, 255, 0));
    oChannel.vSetLen(llLength);
    QVX_DataRequestSettings oRequest;
    QVERIFY(oRequest.lAddChannel(&oChannel, false, false) == 1);
    m_poScreen->setRequest(&oRequest);
    const std::vector<int64_t> vSamples = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    QVX_DisplayData oRecord(static_cast<uint32_t>(vSamples.size()), 7);
    for (uint32_t i = 0; i < vSamples.size(); ++i) {
        const int y = vSamples[i] % 2 ? 80 : 20;
        oRecord.setPosX(i, static_cast<int32_t>(vSamples[i] * 4));
        oRecord.setPosYMin(i, y);
        oRecord.setPosYMax(i, y);
        // Only the first point starts a segment, so nothing in the record itself breaks the line
        // between samples.
        oRecord.setSegmentStart(i, i == 0);
    }
    m_voData.assign(1, oRecord);
    // The trigger column 3000 is far from the columns 0 to 8 probed below, so its line cannot
    // colour them.
    m_poScreen->setData(&m_voData, 3000);
    const QImage oImage = m_poScreen->roGetPixmap().toImage();
    const QColor oGreen(0, 255, 0);
    // Between sample 0 (x 0, y 20) and sample 1 (x 4, y 80).
    QCOMPARE(oImage.pixelColor(2, 50) == oGreen, bJoined);
    // The middle of the way back from sample 1 (x 4, y 80) to sample 2 (x 8, y 20).
    QCOMPARE(oImage.pixelColor(6, 50) == oGreen, bJoined);
    // The points themselves are drawn either way.
    QCOMPARE(oImage.pixelColor(4, 80), oGreen);
    QCOMPARE(oImage.pixelColor(8, 20), oGreen);
    // The request and the channel are locals, while the screen lives until cleanup(). It must let
    // go of them before they are destroyed here.
    m_poScreen->setRequest(nullptr);
    m_poScreen->clearData();
}

void QVX_PreviewDisplayScreenTest::triggerLineAtColumnZero()
{
    m_poScreen->setTrigLineColor(QColor(255, 0, 0));
    // The second argument is the trigger's column. Zero is a valid position and must not be taken
    // for "no trigger".
    m_poScreen->setData(&m_voData, 0);
    const QImage oImage = m_poScreen->grab().toImage();
    // Runs of five pixels drawn and five left out, from the top.
    for (int y = 0; y < kHeight; ++y) {
        // Rows 0 to 4 are red, 5 to 9 are not, 10 to 14 are red again.
        const bool bDrawn = (y % 10) < 5;
        QCOMPARE(oImage.pixelColor(0, y) == QColor(255, 0, 0), bDrawn);
    }
    m_poScreen->setTrigLineVisible(false);
    // Row 0 lies in a drawn run, so this pixel was red before the line was hidden.
    QVERIFY(m_poScreen->grab().toImage().pixelColor(0, 0) != QColor(255, 0, 0));
}

QTEST_MAIN(QVX_PreviewDisplayScreenTest)
#include "qvxpreviewdisplayscreen_test.moc"
