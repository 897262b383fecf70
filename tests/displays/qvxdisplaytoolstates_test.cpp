// SPDX-License-Identifier: GPL-3.0-or-later
// The tools a display type has not stay unavailable through the program
// states that switch the framework's tools off and on again (a FIFO run,
// ready for a run, ready after one), for the digital, FFT and X-Y
// displays; and an X-Y plot, which has no zoom, offers no zoom submenu.
#include <QtTest>

#include <QMenu>
#include <functional>
#include <memory>

#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "settings/qvx_settings.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"

namespace {

using Flag = bool QVX_BaseDisplayControl::*;

}  // namespace

// Qt Test keeps table cells in a QVariant, so the vector of member pointers must be a known
// metatype before addColumn and QFETCH can use it. The macro specializes a Qt template and has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Flag>)

class QvxDisplayToolStatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingToolsStayMissing_data();
    void missingToolsStayMissing();
    void xyOffersNoZoomMenu();
};

void QvxDisplayToolStatesTest::missingToolsStayMissing_data()
{
    QTest::addColumn<int>("iType");
    QTest::addColumn<QVector<Flag>>("vMissing");
    using C = QVX_BaseDisplayControl;
    // The number picks the display class in the test method: 1 and 2 are matched there, and 5
    // falls to its last branch. The order of the flags matters for reading a failure, because the
    // message gives only the index: tool 2 in this row is bAvailZoomInY.
    QTest::newRow("digital") << 1
                             << QVector<Flag>{&C::bAvailZoomRect, &C::bAvailBestFit, &C::bAvailZoomInY,
                                              &C::bAvailHideYScale, &C::bAvailTrigLevels, &C::bAvailZoomIn2x,
                                              &C::bAvailZoomOut2x};
    QTest::newRow("FFT") << 2
                         << QVector<Flag>{&C::bAvailTrigLine, &C::bAvailTimestamps, &C::bAvailSegmentBorders,
                                          &C::bAvailJumpToTrigger};
    QTest::newRow("X-Y") << 5
                         << QVector<Flag>{&C::bAvailTrigLine, &C::bAvailFullArea, &C::bAvailBestFit,
                                          &C::bAvailZoomRect, &C::bAvailZoomIn2x, &C::bAvailZoomOutY,
                                          &C::bAvailUndoZoom, &C::bAvailRedoZoom};
}

void QvxDisplayToolStatesTest::missingToolsStayMissing()
{
    QFETCH(int, iType);
    QFETCH(QVector<Flag>, vMissing);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Owns whichever display the row builds, so a check that returns early still deletes it. The
    // control pointer is used only while this holds the display.
    std::unique_ptr<QWidget> poDisplay;
    QVX_BaseDisplayControl* c = nullptr;
    if (iType == 1) {
        auto* po = new QVX_DigitalDisplay(0, poSettings, nullptr);
        c = po->poGetControl();
        poDisplay.reset(po);
    } else if (iType == 2) {
        auto* po = new QVX_FFTDisplay(0, poSettings, nullptr);
        c = po->poGetControl();
        poDisplay.reset(po);
    } else {
        auto* po = new QVX_XYDisplay(0, poSettings, nullptr);
        c = po->poGetControl();
        poDisplay.reset(po);
    }
    QVERIFY(c);
    // The settings object is shared by all rows, so its state is noted here and put back after the
    // last check.
    const int lSavedState = poSettings->lGetGUIState();
    // The last state matters beyond the loop: the cursor and grid flags checked afterwards are
    // those left by state 2.
    for (int lState : {8, 7, 2}) {
        poSettings->vSetGUIState(lState);
        // Recomputes the flags for the state just set, so the checks below read fresh values. The
        // digital row makes 3 x 7 = 21 of them.
        c->updateToolAvailability();
        for (int i = 0; i < vMissing.size(); ++i)
            QVERIFY2(!(c->*vMissing[i]), qPrintable(QString("tool %1 back in state %2").arg(i).arg(lState)));
    }
    // The state did switch the common tools back on.
    QVERIFY(c->bAvailCursor && c->bAvailGrid);
    poSettings->vSetGUIState(lSavedState);
}

void QvxDisplayToolStatesTest::xyOffersNoZoomMenu()
{
    QVX_XYDisplay oDisplay(0, QVX_Settings::poGetInstance(), nullptr);
    QMenu* poZoom = nullptr;
    for (QMenu* po : oDisplay.poGetScreen()->findChildren<QMenu*>())
        if (po->title() == QLatin1String("More zoom functions"))
            poZoom = po;
    // Without this check a changed menu title would leave the pointer null, and the next line
    // would crash instead of failing.
    QVERIFY(poZoom);
    // A menu that is not popped up is itself invisible, so only its action tells whether the
    // parent menu offers the entry.
    QVERIFY(!poZoom->menuAction()->isVisible());
}

QTEST_MAIN(QvxDisplayToolStatesTest)
#include "qvxdisplaytoolstates_test.moc"
