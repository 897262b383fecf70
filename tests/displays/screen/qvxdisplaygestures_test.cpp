// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer, wheel and key gestures on the scratch display: each gesture as a
// short script of events, and the wishes the screen sends for it.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include "tests/displays/qvxscratchdisplay.h"

namespace {

// Closes whatever popup menu or modal dialog the screen opens and notes it
// ("menu", or the dialog's class), so that no gesture blocks the test.
class Closer : public QObject
{
public:
    // The list is not owned and must outlive this object. In gestures() it belongs to the
    // Recorder, which is declared earlier and so destroyed later.
    explicit Closer(QStringList* plsLog) : m_plsLog(plsLog)
    {
        // A menu or dialog run with exec() blocks the code that sent the event, but its nested
        // event loop still serves timers. This is how the closer gets its turn while vRun() is
        // stuck inside sendEvent().
        connect(&m_oTimer, &QTimer::timeout, this, [this] {
            // The popup is looked at first, and one tick closes one window at most; a dialog below
            // a menu is left for a later tick.
            if (QWidget* poPopup = QApplication::activePopupWidget()) {
                m_plsLog->append(QStringLiteral("menu"));
                poPopup->close();
            } else if (auto* poDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_plsLog->append(QString::fromLatin1(poDlg->metaObject()->className()));
                poDlg->reject();
            }
        });
        m_oTimer.start(10);
    }

private:
    QStringList* m_plsLog;
    QTimer m_oTimer;
};

// Collects the screen's signals as short words in the order they were sent, so a test can compare
// a whole gesture with one string.
struct Recorder
{
    explicit Recorder(QVX_BaseDisplayScreen* s)
    {
        using S = QVX_BaseDisplayScreen;
        // Takes signals of different signatures: the connected lambda has no parameters, so Qt
        // drops the arguments. Only the pointer to the name is captured, which is enough for
        // string literals.
        auto add = [&](auto pfn, const char* pszName) {
            QObject::connect(s, pfn, s, [this, pszName] { lsLog.append(QLatin1String(pszName)); });
        };
        add(&S::sigActivateCursor, "activate");
        add(&S::sigCursorPosChanged, "cursorPos");
        add(&S::sigNewCursorPos, "newCursor");
        add(&S::sigSetXAxeScaleDimDown, "xDown");
        add(&S::sigSetXAxeScaleDimUp, "xUp");
        add(&S::sigSetYAxeScaleDimDown, "yDown");
        add(&S::sigSetYAxeScaleDimUp, "yUp");
        add(&S::sigScrollLeft, "left");
        add(&S::sigScrollRight, "right");
        add(&S::sigScrollUp, "up");
        add(&S::sigScrollDown, "down");
        add(&S::sigUpdateData, "update");
        add(&S::sigScaleXAxe, "scaleX");
        add(&S::sigScaleYAxe, "scaleY");
        // The area is kept as well as logged; if several are sent, oArea holds the last one.
        QObject::connect(s, &S::sigSetDisplaySettings, s, [this](QVX_DisplaySettings o) {
            lsLog.append(QStringLiteral("area"));
            oArea = o;
        });
        // The signal is overloaded, so the two-argument form is picked by type. Command 11 with
        // false is logged as "cmd11:0".
        QObject::connect(s, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&S::sigCtxMenuCommand), s,
                         [this](SCREEN_CTXMENU_COMMAND e, bool b) {
                             lsLog.append(QStringLiteral("cmd%1:%2").arg(int(e)).arg(int(b)));
                         });
    }
    QStringList lsLog;
    QVX_DisplaySettings oArea;
};

QPoint oParsePoint(const QString& s)
{
    // value() gives an empty string for a missing part and toInt() turns that into 0, so tokens
    // without coordinates, such as "E" or "Q", yield (0, 0).
    const QStringList ls = s.split(QLatin1Char(','));
    return QPoint(ls.value(0).toInt(), ls.value(1).toInt());
}

// Runs a script: "Lp:x,y" / "Lr:x,y" left press / release, "Rp" / "Rr" the
// same with the right button, "M:x,y" a move with the buttons held, "D:x,y"
// a left double click, "E" Escape, "W+" / "W-" a wheel step up / down with
// "c" (Ctrl) or "s" (Shift) after it, "Q" the screen's pending update let
// come (its one-shot timer has fired, or none was started).
void vRun(ScratchScreen* w, const QString& sScript, QPoint& roLast)
{
    // Starts empty in each call, so a button held at the end of one script is not known to the
    // next. The release still works, as clearing a button that is not set changes nothing.
    Qt::MouseButtons eHeld;
    for (const QString& sTok : sScript.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString sCmd = sTok.section(QLatin1Char(':'), 0, 0);
        const QPoint p = oParsePoint(sTok.section(QLatin1Char(':'), 1));
        // Reads eHeld at the time of the call. Callers therefore update it first: in Qt the button
        // state contains the button on its press and no longer contains it on its release.
        auto vSend = [&](QEvent::Type e, Qt::MouseButton b) {
            QMouseEvent o(e, p, w->mapToGlobal(p), b, eHeld, Qt::NoModifier);
            QApplication::sendEvent(w, &o);
        };
        if (sCmd == QLatin1String("Lp") || sCmd == QLatin1String("Rp")) {
            const Qt::MouseButton b = sCmd[0] == QLatin1Char('L') ? Qt::LeftButton : Qt::RightButton;
            eHeld |= b;
            vSend(QEvent::MouseButtonPress, b);
            // Only presses and moves record the pointer position; the checks compare a dragged
            // cursor with it. Releases and double clicks leave it alone.
            roLast = p;
        } else if (sCmd == QLatin1String("Lr") || sCmd == QLatin1String("Rr")) {
            const Qt::MouseButton b = sCmd[0] == QLatin1Char('L') ? Qt::LeftButton : Qt::RightButton;
            eHeld &= ~b;
            vSend(QEvent::MouseButtonRelease, b);
        } else if (sCmd == QLatin1String("M")) {
            vSend(QEvent::MouseMove, Qt::NoButton);
            roLast = p;
        } else if (sCmd == QLatin1String("D")) {
            // The left button counts as held during the double click only, and no release event
            // follows it.
            eHeld = Qt::LeftButton;
            vSend(QEvent::MouseButtonDblClick, Qt::LeftButton);
            eHeld = Qt::NoButton;
        } else if (sCmd == QLatin1String("E")) {
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (sCmd.startsWith(QLatin1Char('W'))) {
            // The modifier is looked for anywhere in the token, so "W+c" is Ctrl with a step up.
            // Wheel events carry no coordinates of their own and go to (400, 200).
            const Qt::KeyboardModifiers m = sCmd.contains(QLatin1Char('c'))   ? Qt::ControlModifier
                                            : sCmd.contains(QLatin1Char('s')) ? Qt::ShiftModifier
                                                                              : Qt::NoModifier;
            const QPoint c(400, 200);
            // An angle delta of 120 is one notch of a usual mouse wheel, positive when turned up.
            QWheelEvent o(c, w->mapToGlobal(c), QPoint(), QPoint(0, sCmd[1] == QLatin1Char('+') ? 120 : -120),
                          Qt::NoButton, m, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &o);
        } else if (sCmd == QLatin1String("Q")) {
            // Runs the event loop while waiting. On a timeout the macro marks the test as failed
            // but returns from this function only; the caller goes on.
            QTRY_VERIFY_WITH_TIMEOUT(!w->poUpdateTimer()->isActive(), 10000);
        }
        // Delivers queued events before the next token, so that the gestures act on a settled
        // screen.
        QCoreApplication::processEvents();
    }
    // Let the closer take a menu or dialog the last event opened (it looks
    // every 10 ms); with none open there is nothing to wait for.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget() && !QApplication::activeModalWidget(), 10000);
}

}  // namespace

class QvxDisplayGesturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the user settings at a temporary directory. This has to happen before any test
        // builds a screen, because QSettings objects that already exist keep their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
    }

    void gestures_data();
    void gestures();
    void trigLevelHover_data();
    void trigLevelHover();
    void resizeKeepsCursorsRelative();
    void nearestChannel();

private:
    QTemporaryDir m_oDir;
};

void QvxDisplayGesturesTest::gestures_data()
{
    // Passed to setZoomRectMode(): the rows use 2 for zoom X, 3 for zoom Y and 0 for gestures
    // without a band.
    QTest::addColumn<int>("lZoomMode");
    QTest::addColumn<int>("lMode");  // 0 none, 1 cursor mode, 2 scale-X mode
    QTest::addColumn<QString>("sScript");
    QTest::addColumn<QString>("sExpected");
    // Selects the extra checks in the switch of gestures(); 0 falls to the default, which wants
    // the visible area unchanged.
    QTest::addColumn<int>("lCheck");

    QTest::newRow("zoom X drag sends columns 100 to 299, full height")
        << 2 << 0 << "Lp:100,50 M:300,80 Lr:300,80" << "area" << 1;
    // The band is 200 pixels high but only 2 wide, so one side being too small is enough to drop
    // it.
    QTest::newRow("a 2 x 200 band is discarded") << 1 << 0 << "Lp:100,50 M:102,250 Lr:102,250" << "" << 0;
    // The first Escape removes the band but keeps the mode, so the release that follows sends no
    // area. Only the second one is reported as a command.
    QTest::newRow("Escape cancels the band, a second Escape leaves the mode")
        << 2 << 0 << "Lp:100,50 M:300,80 E Lr:300,80 E" << "cmd11:0" << 0;
    QTest::newRow("zoom Y: Escape without a band leaves the mode") << 3 << 0 << "E" << "cmd12:0" << 0;
    // The pointer moves 9 pixels along both axes, almost 13 in a straight line, and still starts
    // no drag: the limit of 10 applies to each axis on its own.
    QTest::newRow("a 9 pixel drag moves no cursor") << 0 << 0 << "Lp:200,100 M:209,109 Lr:209,109" << "" << 4;
    // There is no release in this script, so the switch to cursor mode has to come from the move
    // itself.
    QTest::newRow("a 10 pixel drag switches cursor mode on with A under the pointer")
        << 0 << 0 << "Lp:200,100 M:210,100" << "activate" << 2;
    QTest::newRow("a right drag in cursor mode moves B and cancels the menu")
        << 0 << 1 << "Rp:300,100 M:340,120 Rr:340,120" << "cursorPos newCursor" << 3;
    QTest::newRow("a right click in the plot opens the menu on release") << 0 << 0 << "Rp:400,200 Rr:400,200"
                                                                         << "menu" << 0;
    QTest::newRow("a right click on the X band opens the X area dialog")
        << 0 << 0 << "Rp:400,430 Rr:400,430" << "QVX_DlgZoomTo" << 0;
    QTest::newRow("a double click on the X band opens the X area dialog") << 0 << 0 << "D:400,430"
                                                                          << "QVX_DlgZoomTo" << 0;
    // Two wheel steps give two pairs of scale requests but a single update. "Q" waits for the
    // timer that sends it, otherwise the word would be missing from the log.
    QTest::newRow("Ctrl + wheel up scales both axes per step, one update after the last")
        << 0 << 0 << "W+c W+c Q" << "xDown yDown xDown yDown update" << 0;
    QTest::newRow("scale-X mode: wheel down scales X up, then one update") << 0 << 2 << "W- Q" << "xUp update"
                                                                         << 0;
    // The "Q" at the end gives a pending update the chance to show up, so its absence from the
    // expected text means something.
    QTest::newRow("Shift + wheel scrolls sideways, no update") << 0 << 0 << "W+s W-s Q" << "left right" << 0;
    QTest::newRow("plain wheel scrolls up and down") << 0 << 0 << "W+ W-" << "up down" << 0;
    QTest::newRow("a click in scale-X mode switches to scaling Y") << 0 << 2 << "Lp:400,200 Lr:400,200"
                                                                   << "scaleY" << 0;
    QTest::newRow("a double click in a bookmark sends its area") << 0 << 0 << "D:250,210" << "area" << 5;
    QTest::newRow("a double click outside every bookmark sends nothing") << 0 << 0 << "D:700,350" << "" << 0;
}

void QvxDisplayGesturesTest::gestures()
{
    QFETCH(int, lZoomMode);
    QFETCH(int, lMode);
    QFETCH(QString, sScript);
    QFETCH(QString, sExpected);
    QFETCH(int, lCheck);
    ScratchDisplayWindow oWin;
    QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
    oWin.vPaint();
    ScratchScreen& s = *oWin.poScreen;
    // One bookmark over x 1000 ... 2000 us, y -1000 ... 1000 mV.
    QVX_DisplaySettings oMark = s.oGetVisibleArea();
    // The mark began as a copy of the visible area and differs from it in these limits only. Case
    // 5 compares the whole object with the area sent.
    oMark.dXMin = 1000;
    oMark.dXMax = 2000;
    oMark.dYMin = -1000;
    oMark.dYMax = 1000;
    s.addZoomBookmark(QStringLiteral("mark"), oMark);
    s.setZoomRectMode(lZoomMode);
    if (lMode == 1)
        s.setShowCursors(true);
    else if (lMode == 2)
        s.setScaleXMode(true);
    // Taken after the modes are set, so that anything those calls change is part of the starting
    // state.
    const QVX_DisplaySettings oBefore = s.oGetVisibleArea();
    const QPoint oCursorA = s.oGetCursorPixel(CURSOR_A);
    // Connected only now, so signals sent while the bookmark and the modes are set up do not get
    // into the log.
    Recorder oRec(&s);
    QStringList& lsLog = oRec.lsLog;
    // Writes into the same list as the recorder, so menus and dialogs appear in sequence with the
    // signals.
    Closer oCloser(&lsLog);
    QPoint oLast;
    // The band of the X drag is checked while the button is held.
    if (lCheck == 1) {
        vRun(&s, QStringLiteral("Lp:100,50 M:300,80"), oLast);
        QVERIFY(s.bIsRubberBandShown());
        // The corners of a QRect belong to it, so a drag from 100 to 300 covers columns 100 to
        // 299. The band spans the widget's height whatever rows the pointer was in, here 50 and
        // 80.
        QCOMPARE(s.oGetRubberBandRect(), QRect(QPoint(100, -1), QPoint(299, s.height() - 1)));
        // The press and move have been played already, so only the release is left for the common
        // run below. Both parts go into one log.
        sScript = QStringLiteral("Lr:300,80");
    }
    vRun(&s, sScript, oLast);
    QCOMPARE(lsLog.join(QLatin1Char(' ')), sExpected);
    QVERIFY(!s.bIsRubberBandShown());

    switch (lCheck) {
    case 1: {
        // Columns 100 and 299 and rows 0 and height - 1, computed from the
        // old area alone, then rounded in Y.
        const double dXPx = (oBefore.dXMax - oBefore.dXMin) / (s.lGetPlotWidth() - 1);
        // The first and last rows stand for the limits themselves, so a plot of n rows has n - 1
        // steps between them. The same holds for the columns.
        const double dYPx = (oBefore.dYMax - oBefore.dYMin) / (s.lGetPlotHeight() - 1);
        QVX_DisplaySettings oExp;
        oExp.dYMax = oBefore.dYMax;
        // The band is as high as the widget, but the step is derived from the plot's height. If
        // the widget is the higher of the two, the new minimum lies below the old one.
        oExp.dYMin = oBefore.dYMax - (s.height() - 1) * dYPx;
        oExp.roundAreaY();
        QCOMPARE(oRec.oArea.dXMin, oBefore.dXMin + (100 - s.lGetPlotLeft()) * dXPx);
        QCOMPARE(oRec.oArea.dXMax, oBefore.dXMin + (299 - s.lGetPlotLeft()) * dXPx);
        QCOMPARE(oRec.oArea.dYMin, oExp.dYMin);
        QCOMPARE(oRec.oArea.dYMax, oExp.dYMax);
        // Rounding may only move the lower limit outwards, so nothing inside the band is cut off.
        QVERIFY(oRec.oArea.dYMin <= oBefore.dYMax - (s.height() - 1) * dYPx);
        QCOMPARE(s.oGetVisibleArea(), oRec.oArea);
        // Zooming does not end the mode; the next drag would draw a band again.
        QCOMPARE(s.lGetZoomRectMode(), 2);
        break;
    }
    case 2:
        QVERIFY(s.bIsCursorMode());
        // The cursor must sit exactly under the last pointer position, not at the press point plus
        // some offset.
        QCOMPARE(s.oGetCursorPixel(CURSOR_A), oLast);
        break;
    case 3:
        QCOMPARE(s.oGetCursorPixel(CURSOR_B), oLast);
        break;
    case 4:
        QVERIFY(!s.bIsCursorMode());
        QCOMPARE(s.oGetCursorPixel(CURSOR_A), oCursorA);
        break;
    case 5:
        QCOMPARE(oRec.oArea, oMark);
        break;
    default:
        // Nothing else changes the visible area on its own.
        QCOMPARE(s.oGetVisibleArea(), oBefore);
        break;
    }
}

// The two levels have different reach: level 0 is picked up to 3 pixels away, level 1 up to 5.
// Negative distances lie above the line, as rows count downwards.
void QvxDisplayGesturesTest::trigLevelHover_data()
{
    QTest::addColumn<int>("lLevel");
    QTest::addColumn<int>("lDistance");
    QTest::addColumn<int>("lExpected");
    QTest::newRow("level 0, 3 px: picked") << 0 << 3 << 0;
    QTest::newRow("level 0, 4 px: not picked") << 0 << 4 << -1;
    QTest::newRow("level 1, 4 px: picked") << 1 << 4 << 1;
    QTest::newRow("level 1, 5 px above: picked") << 1 << -5 << 1;
    QTest::newRow("level 1, 6 px: not picked") << 1 << 6 << -1;
}

void QvxDisplayGesturesTest::trigLevelHover()
{
    QFETCH(int, lLevel);
    QFETCH(int, lDistance);
    QFETCH(int, lExpected);
    ScratchDisplayWindow oWin;
    QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
    oWin.vPaint();
    ScratchScreen& s = *oWin.poScreen;
    s.setShowTrigLevels(true);
    s.vSetTrigLevelRow(lLevel, &oWin.oSine, 200);
    QPoint oLast;
    // For a distance of 4 the pointer goes to row 204, with the line in row 200. No button is
    // held, so this is a plain hover.
    vRun(&s, QStringLiteral("M:400,%1").arg(200 + lDistance), oLast);
    QCOMPARE(s.lGetHoveredTrigLevel(), lExpected);
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class pointer.
    QCOMPARE(s.poGetHoveredTrigChannel(), lExpected < 0 ? nullptr : static_cast<QVX_Channel*>(&oWin.oSine));
    QCOMPARE(s.cursor().shape(), lExpected < 0 ? Qt::ArrowCursor : Qt::SizeVerCursor);
    // Without a hovered line there is nothing to drag, so these rows end here.
    if (lExpected < 0)
        return;
    // A press on the hovered line and a release end the drag and restore
    // the pointer.
    vRun(&s, QStringLiteral("Lp:400,%1 M:400,150 Lr:400,150").arg(200 + lDistance), oLast);
    QCOMPARE(s.lGetHoveredTrigLevel(), -1);
    QVERIFY(s.cursor().shape() != Qt::SizeVerCursor);
}

void QvxDisplayGesturesTest::resizeKeepsCursorsRelative()
{
    QVX_DataRequestSettings oRequest;
    ScratchScreen s(&oRequest);
    s.resize(800, 400);
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // Cursor A unplaced goes to the middle; B placed keeps its fraction.
    QCOMPARE(s.oGetCursorPixel(CURSOR_A), QPoint(s.lGetPlotWidth() / 2, s.lGetPlotHeight() / 2));
    s.moveCursor(CURSOR_B, QPoint(200, 100));
    // Both sides grow by a factor of 1.5, which takes B from (200, 100) to (300, 150).
    s.resize(1200, 600);
    // The window system may deliver the new size late, so the test waits for it before it reads
    // the cursor.
    QTRY_COMPARE(s.width(), 1200);
    QCOMPARE(s.oGetCursorPixel(CURSOR_B), QPoint(300, 150));
    // Fewer than 5 pixels per X division: ignored, the plot keeps its width.
    const int lWidth = s.lGetPlotWidth();
    // The widget itself does shrink to 40 pixels; only the plot's width is left at its last value.
    s.resize(40, 600);
    QTRY_COMPARE(s.width(), 40);
    QCOMPARE(s.lGetPlotWidth(), lWidth);
}

void QvxDisplayGesturesTest::nearestChannel()
{
    ScratchDisplayWindow oWin;
    QVERIFY(QTest::qWaitForWindowExposed(oWin.poScreen.get()));
    ScratchScreen& s = *oWin.poScreen;
    // Two single-value curves: channel 1 along row 100, channel 2 along 160.
    QVector<QPoint> vo1, vo2;
    // The curves have a point every 4 pixels, up to column 796, so the columns asked for below lie
    // well within them.
    for (int x = 0; x < 800; x += 4) {
        vo1.append(QPoint(x, 100));
        vo2.append(QPoint(x, 160));
    }
    oWin.voData = {scratch::oPixelRecord(1, vo1), scratch::oPixelRecord(2, vo2)};
    s.setDisplayData(&oWin.voData);
    // The screen expects global coordinates, so the widget position is converted first. The search
    // radius is 50 pixels.
    auto lAt = [&](int x, int y) { return s.nearestChannelAt(s.mapToGlobal(QPoint(x, y)), 50); };
    // Row 110 is 10 pixels from channel 1 and 50 from channel 2; row 150 is the reverse.
    QCOMPARE(lAt(400, 110), 1);
    QCOMPARE(lAt(400, 150), 2);
    // Equal distances: the first record wins.
    QCOMPARE(lAt(400, 130), 1);
    // 50 pixels away is not closer than the radius.
    QCOMPARE(lAt(400, 50), -1);
    // Here the distance is 49, the largest whole number of pixels that still counts.
    QCOMPARE(lAt(400, 51), 1);
}

// Also creates the QApplication that the widgets, popups and event loops above depend on.
QTEST_MAIN(QvxDisplayGesturesTest)
#include "qvxdisplaygestures_test.moc"
