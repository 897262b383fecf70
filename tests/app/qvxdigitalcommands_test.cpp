// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display's commands in the program as Quvex6 starts on the
// demo digital card (its own start-up, its real window). The context menu's
// "More zoom functions" offers what logic rows can use and not the x-and-y
// zooms, in each state a user opens it from (no data yet, after a
// Singleshot, during a Loop, in a display opened after the runs); the
// digital tool bar's zoom buttons, which zoom the time axis, stay on and
// zoom it. Then searches from the "Jump to location" dock: a search that
// finds nothing ("Edge or level not found.") releases the edge markers the
// earlier results left on both cursors, and a cursor that only the earlier
// search bound to a row is drawn over the whole plot again, as seen in the
// screen's own picture. The functions run in this order in the one window.
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/qvx_channellabel.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QtTest>

namespace {
// What "More zoom functions" shows on a digital display, in its order.
const QStringList kZoomEntries{"Zoom to cursor area", "Zoom in x axis", "Zoom out x axis", "Show full area",
                               "Jump to trigger position", "Undo last zoom", "Redo last zoom"};
}  // namespace

class QVX_DigitalCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void zoomMenu_data();
    void zoomMenu();
    void failedSearchReleasesMarkers_data();
    void failedSearchReleasesMarkers();

private:
    QVX_Channel* poLine(int i) const
    {
        return QVX_Settings::poGetInstance()->poGetDevice(0)->poGetDIChannel(uint32_t(i));
    }
    bool bRecorded() const;
    void vSingleshot();
    // The visible entries of the screen's "More zoom functions", read from
    // the context menu the screen opens for a right click.
    QStringList lsZoomEntries(QVX_DigitalDisplay* poDisplay) const;
    void vLock(DISPLAY_CURSOR eCursor, bool bLocked) const;
    // Pixels of cursor A's colour in its column outside the row of line 0.
    int lCursorAOutsideItsRow() const;

    QVX_MainWindow* m_poWindow = nullptr;
    QVX_DigitalDisplay* m_poDisplay = nullptr;
};

void QVX_DigitalCommandsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    // The digital card opens its display at start.
    const QList<QVX_DigitalDisplay*> lpo = m_poWindow->findChildren<QVX_DigitalDisplay*>();
    QCOMPARE(lpo.size(), 1);
    m_poDisplay = lpo.first();
    QVERIFY(poLine(0));
    // A window of a desktop's size and the display window large in it, so
    // that its plot has room for clicks and cursors.
    m_poWindow->resize(1500, 950);
    m_poDisplay->parentWidget()->resize(1000, 650);
    QTRY_VERIFY(m_poDisplay->poGetScreen()->lGetPlotWidth() > 400);
}

bool QVX_DigitalCommandsTest::bRecorded() const
{
    QVX_FileDIChannel* po = poLine(0)->poGetFileDIChannel();
    return po && po->bIsDataValid();
}

void QVX_DigitalCommandsTest::vSingleshot()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 20000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() &&
                                 !m_poWindow->poGetControl()->bIsHardwareBusy() && bRecorded(),
                             60000);
    QVX_DigitalDisplayControl* c = m_poDisplay->poGetControl();
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy && c->lCurCopy >= 0 && !c->vvoDataCopies[size_t(c->lCurCopy)].empty(), 20000);
}

QStringList QVX_DigitalCommandsTest::lsZoomEntries(QVX_DigitalDisplay* poDisplay) const
{
    QStringList ls;
    bool bFound = false;
    QVX_DialogAnswerer oMenu("QMenu", [&](QWidget* po) {
        for (QAction* poEntry : static_cast<QMenu*>(po)->actions()) {
            if (!poEntry->menu() || poEntry->text() != QLatin1String("More zoom functions"))
                continue;
            bFound = poEntry->isVisible();
            for (QAction* poZoom : poEntry->menu()->actions())
                if (poZoom->isVisible() && !poZoom->isSeparator())
                    ls << poZoom->text();
        }
        po->close();
        return true;
    });
    // A right click in the plot, as the user opens it.
    QVX_DigitalDisplayScreen* poScreen = poDisplay->poGetScreen();
    const QPoint oAt(poScreen->lGetPlotLeft() + poScreen->lGetPlotWidth() / 2, poScreen->lGetPlotHeight() / 2);
    QTest::mouseClick(poScreen, Qt::RightButton, Qt::NoModifier, oAt);
    if (!oMenu.bAnswered())
        return {"no menu: " + oMenu.sGetFailure()};
    if (!bFound)
        return {"no \"More zoom functions\""};
    return ls;
}

void QVX_DigitalCommandsTest::zoomMenu_data()
{
    QTest::addColumn<int>("lState");
    QTest::newRow("no data yet") << 0;
    QTest::newRow("after a Singleshot") << 1;
    QTest::newRow("during a Loop") << 2;
    QTest::newRow("a display opened after the runs") << 3;
}

void QVX_DigitalCommandsTest::zoomMenu()
{
    QFETCH(int, lState);
    QVX_DigitalDisplay* poDisplay = m_poDisplay;
    if (lState == 0)
        QVERIFY(!bRecorded());
    if (lState == 1)
        vSingleshot();
    if (lState == 2) {
        m_poWindow->poActToggleTriggerEnable->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActLoop->isEnabled(), 20000);
        m_poWindow->poActLoop->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetControl()->bIsHardwareBusy(), 20000);
    }
    if (lState == 3) {
        const int lBefore = m_poWindow->findChildren<QVX_DigitalDisplay*>().size();
        m_poWindow->poActNewDigitalDisplay->trigger();
        const QList<QVX_DigitalDisplay*> lpo = m_poWindow->findChildren<QVX_DigitalDisplay*>();
        QCOMPARE(lpo.size(), lBefore + 1);
        for (QVX_DigitalDisplay* po : lpo)
            if (po != m_poDisplay)
                poDisplay = po;
        poDisplay->parentWidget()->resize(1000, 650);
        QTRY_VERIFY(poDisplay->poGetScreen()->lGetPlotWidth() > 400);
    }
    const QStringList ls = lsZoomEntries(poDisplay);
    // The tool bar follows the active display: its zoom buttons zoom time.
    const bool bInEnabled = m_poWindow->poActDDispZoomIn2x->isEnabled();
    const bool bOutEnabled = m_poWindow->poActDDispZoomOut2x->isEnabled();
    if (lState == 2) {
        m_poWindow->poActStopHardware->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy() &&
                                     m_poWindow->poActStartSingle->isEnabled(),
                                 60000);
    }
    QVERIFY2(ls == kZoomEntries, qPrintable(ls.join(QStringLiteral(", "))));
    QVERIFY(bInEnabled && bOutEnabled);
    if (lState == 3) {
        // The new display is the active one: its zoom-in button halves the
        // time span and leaves the rows as they are.
        QTRY_VERIFY_WITH_TIMEOUT(!poDisplay->poGetControl()->bBusy, 20000);
        const QVX_DisplaySettings oBefore = *poDisplay->poGetControl()->getCurrentZoomEntry();
        m_poWindow->poActDDispZoomIn2x->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!poDisplay->poGetControl()->bBusy, 20000);
        const QVX_DisplaySettings oAfter = *poDisplay->poGetControl()->getCurrentZoomEntry();
        QCOMPARE(oAfter.dXMax - oAfter.dXMin, (oBefore.dXMax - oBefore.dXMin) / 2);
        QCOMPARE(oAfter.dYMin, oBefore.dYMin);
        QCOMPARE(oAfter.dYMax, oBefore.dYMax);
        poDisplay->parentWidget()->close();
    }
}

void QVX_DigitalCommandsTest::vLock(DISPLAY_CURSOR eCursor, bool bLocked) const
{
    QVX_DigitalDisplayChannels* poPanel = m_poDisplay->poGetChannels();
    const int lLabel = poPanel->findLabelIndex(poLine(0)->lGetChID());
    QVERIFY(lLabel >= 0);
    QAction* poLock = poPanel->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(eCursor);
    if (poLock->isChecked() != bLocked)
        poLock->trigger();
    QCOMPARE(m_poDisplay->poGetScreen()->bIsCursorLocked(eCursor), bLocked);
}

int QVX_DigitalCommandsTest::lCursorAOutsideItsRow() const
{
    QVX_DigitalDisplayScreen* s = m_poDisplay->poGetScreen();
    const QImage oPicture = s->grab().toImage();
    const QColor oColor = s->oGetCursorColor(CURSOR_A);
    const int x = s->valueToPixelX(s->oGetCursorValuePos(CURSOR_A).x());
    const int lRowBottom = s->vlGetSplitLines().value(0, 0);
    int n = 0;
    for (int y = lRowBottom + 3; y < s->lGetPlotTop() + s->lGetPlotHeight() - 1 && y < oPicture.height(); ++y)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && x + dx < oPicture.width() && oPicture.pixelColor(x + dx, y) == oColor)
                ++n;
    return n;
}

void QVX_DigitalCommandsTest::failedSearchReleasesMarkers_data()
{
    QTest::addColumn<int>("lCase");
    QTest::newRow("an edge on cursor A, then no edge") << 0;
    QTest::newRow("a pulse on both cursors, then no pulse") << 1;
    QTest::newRow("A let go after its edge, then no edge for B") << 2;
}

void QVX_DigitalCommandsTest::failedSearchReleasesMarkers()
{
    QFETCH(int, lCase);
    if (!bRecorded())
        vSingleshot();
    QVX_DigitalDisplayControl* c = m_poDisplay->poGetControl();
    QVX_DigitalDisplayScreen* s = m_poDisplay->poGetScreen();
    QVX_FileDIChannel* poFile = poLine(0)->poGetFileDIChannel();
    QVERIFY(poFile);
    // The first 100 samples in view: line 0 changes every sample.
    c->jumpToIntervalX(QVX_DigChDataSearchThread::dSampleTime(poFile, 0),
                       QVX_DigChDataSearchThread::dSampleTime(poFile, 100));
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy, 20000);
    s->setShowCursors(true);
    s->setCursorValueX(CURSOR_A, QVX_DigChDataSearchThread::dSampleTime(poFile, 10));
    s->setCursorValueX(CURSOR_B, QVX_DigChDataSearchThread::dSampleTime(poFile, 20));
    vLock(CURSOR_A, true);
    vLock(CURSOR_B, lCase == 1);
    QVX_DlgDigitalJumpToLocation* poJump = m_poWindow->poDlgJumpToLocation;
    if (!poJump || !poJump->isVisible())
        m_poWindow->poActDDispJumpToLocation->trigger();
    poJump = m_poWindow->poDlgJumpToLocation;
    QVERIFY(poJump && poJump->isVisible());
    auto* poRadioA = poJump->findChild<QAbstractButton*>(QStringLiteral("poRadioButtonCursorA"));
    auto* poRadioB = poJump->findChild<QAbstractButton*>(QStringLiteral("poRadioButtonCursorB"));
    auto* poNextEdge = poJump->findChild<QToolButton*>(QStringLiteral("poButtonJumpNextEdgePos"));
    auto* poNextPulse = poJump->findChild<QToolButton*>(QStringLiteral("poButtonJumpPulseNext"));
    QVERIFY(poRadioA && poRadioB && poNextEdge && poNextPulse);
    poRadioA->click();
    QTRY_COMPARE(c->eActiveCursor, int(CURSOR_A));
    // Pulses shorter than a microsecond: line 0's, one sample long.
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxCompOp"), QStringLiteral("<")));
    QToolButton* poNext = lCase == 1 ? poNextPulse : poNextEdge;

    QVERIFY(
        QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxStartPoint"), QStringLiteral("Data start")));
    QTest::mouseClick(poNext, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!c->bSearchRunning() && s->lGetCursorEdgeMarker(CURSOR_A) == 1, 20000);
    if (lCase == 1)
        QCOMPARE(s->lGetCursorEdgeMarker(CURSOR_B), 2);
    if (lCase == 2) {
        // A stays on its edge, bound to the row by the search alone: drawn
        // in that row only.
        vLock(CURSOR_A, false);
        QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy, 20000);
        QCOMPARE(s->lGetCursorEdgeMarker(CURSOR_A), 1);
        QCOMPARE(lCursorAOutsideItsRow(), 0);
        vLock(CURSOR_B, true);
        poRadioB->click();
        QTRY_COMPARE(c->eActiveCursor, int(CURSOR_B));
    }

    // From the data end there is nothing to find.
    QVX_DialogAnswerer oBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, QStringLiteral("poComboBoxStartPoint"), QStringLiteral("Data end")));
    QTest::mouseClick(poNext, Qt::LeftButton);
    QVERIFY2(oBox.bWaitAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Search Unsuccessful"));
    QCOMPARE(oBox.sGetText(), QStringLiteral("Edge or level not found."));
    QTRY_VERIFY(!c->bSearchRunning());
    QCOMPARE(s->lGetCursorEdgeMarker(CURSOR_A), 0);
    QCOMPARE(s->lGetCursorEdgeMarker(CURSOR_B), 0);
    if (lCase == 2) {
        // A free again: its line runs through the other rows.
        QVERIFY2(lCursorAOutsideItsRow() > s->lGetPlotHeight() / 2,
                 qPrintable(QString("%1 pixels of cursor A outside its row").arg(lCursorAOutsideItsRow())));
    }
    vLock(CURSOR_A, false);
    vLock(CURSOR_B, false);
}

int main(int argc, char* argv[])
{
    QVX_DigitalCommandsTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxdigitalcommands");
    oRow.lsArgs = QStringList{QStringLiteral("-sn100002")};
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("the digital display's zoom menu and its search markers");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxdigitalcommands_test.moc"
