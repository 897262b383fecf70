// SPDX-License-Identifier: GPL-3.0-or-later
// Display sync groups over real display frames: group bookkeeping as a
// scripted sequence, the distribution of areas and cursors as a table, and
// two analog displays of the main window following each other.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/qvx_displaysettings.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "qvx_mainwindow.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"

namespace {

QVX_SyncDispControl* S() { return QVX_SyncDispControl::poGetInstance(); }

QString sMembers(int lClass, int lId)
{
    std::vector<QVX_BaseDisplay*>* pv = S()->getSyncGroup(lClass, lId);
    if (!pv)
        return QStringLiteral("none");
    QStringList ls;
    for (QVX_BaseDisplay* po : *pv)
        ls.append(po->windowTitle().section(QLatin1Char(' '), 0, 0) + QString::number(po->lDisplayId) +
                  (po->poControl && po->poControl->bSyncLeader ? QStringLiteral("*") : QString()));
    return ls.join(QLatin1Char(','));
}

// The screen keeps a cursor on a pixel column: a value is met within one
// column of the display's x range.
bool bWithinAColumn(QVX_BaseDisplay* po, double dX, double dExpected)
{
    const QVX_DisplaySettings& a = po->poScreen->oGetVisibleArea();
    return std::abs(dX - dExpected) <= (a.dXMax - a.dXMin) / std::max(1, po->poScreen->lGetPlotWidth());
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

}  // namespace

class QvxSyncGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        QSettings("Halvaro GmbH", "Quvex6").setValue("ShowProjectWelcomeDlg", 0);
        QSettings("Halvaro GmbH", "Quvex6").setValue("ProjectFileSave", 0);
        QSettings("Halvaro GmbH", "Quvex6").setValue("UserFileSave", 0);
    }
    void cleanup() { QVX_SyncDispControl::deleteInstance(); }

    void groupOperations();
    void distribution_data();
    void distribution();
    void mainWindowPair();

private:
    QTemporaryDir m_oDir;
};

void QvxSyncGroupsTest::groupOperations()
{
    std::vector<std::unique_ptr<QVX_BaseDisplay>> vpo;
    for (int i = 0; i < 3; ++i)
        vpo.emplace_back(new QVX_AnalogDisplay(i, nullptr, nullptr));
    vpo.emplace_back(new QVX_DigitalDisplay(0, nullptr, nullptr));
    vpo.emplace_back(new QVX_FFTDisplay(0, nullptr, nullptr));
    QVX_BaseDisplay *a0 = vpo[0].get(), *a1 = vpo[1].get(), *a2 = vpo[2].get(), *d0 = vpo[3].get(),
                    *f0 = vpo[4].get();
    for (auto& po : vpo)
        S()->registerDisplay(po.get());

    // Groups 0 and 2 exist: a wish for 2 gets the free id 1.
    QCOMPARE(S()->createSyncGroup(a0, true, true, true, 0), 0);
    QCOMPARE(S()->createSyncGroup(a1, true, false, true, 2), 2);
    QCOMPARE(S()->createSyncGroup(a2, true, true, false, 2), 1);
    QCOMPARE(a2->lSyncGroup, 1);
    // Joining: only an existing group of the class; the joiner follows.
    S()->addToSyncGroup(1, a0);
    S()->addToSyncGroup(1, d0);
    S()->addToSyncGroup(7, a1);
    S()->addToSyncGroup(1, f0);
    QCOMPARE(sMembers(0, 1), QStringLiteral("Analog2*,Analog0,Digital0"));
    QCOMPARE(sMembers(0, 0), QStringLiteral("none"));
    QCOMPARE(a1->lSyncGroup, 2);
    QCOMPARE(f0->lSyncGroup, -1);
    // The leader leaves: the second member leads.
    QVERIFY(!S()->removeFromSyncGroup(a2));
    QCOMPARE(sMembers(0, 1), QStringLiteral("Analog0*,Digital0"));
    QCOMPARE(a2->lSyncGroup, -1);
    QVERIFY(a2->bSyncEnabled);
    // The last member leaves: the group goes and its id is free again.
    QVERIFY(!S()->removeFromSyncGroup(a0));
    QVERIFY(S()->removeFromSyncGroup(d0));
    QVERIFY(!S()->hasSyncGroup(0, 1));
    QCOMPARE(S()->createSyncGroup(a0, true, true, true), 0);
    QCOMPARE(S()->createSyncGroup(a2, true, true, true), 1);

    // Setup files: groups 0 and 2 of class 0, each with its own flags.
    QVERIFY(S()->removeFromSyncGroup(a2));
    const QList<SyncGroupSetting> lo = S()->getGroupSettings();
    QCOMPARE(lo.size(), 2);
    QCOMPARE(lo[0].lGroupId, 0);
    QCOMPARE(lo[1].lGroupId, 2);
    QVERIFY(lo[1].bSyncX && !lo[1].bSyncY && lo[1].bSyncCursors);
    S()->clearSync();
    QVERIFY(!S()->hasGroupMembers());
    QList<SyncGroupSetting> loFile = lo;
    // Ids from a damaged file are skipped.
    loFile.append(SyncGroupSetting{0, -3, true, true, true});
    loFile.append(SyncGroupSetting{1, 1 << 30, true, true, true});
    loFile.append(SyncGroupSetting{9, 0, true, true, true});
    S()->applyGroupSettings(loFile);
    QCOMPARE(S()->getGroupIds(a0), QList<int>({0, 2}));
    QVERIFY(S()->getGroupIds(f0).isEmpty());
    QVERIFY(S()->poGetGroup(0, 2) && !S()->poGetGroup(0, 2)->bSyncY);
    QVERIFY(!S()->hasGroupMembers());

    // Sync all: class 0 joins its smallest group, FFT gets a group 0.
    // The restored groups have no members; sync all joins the smallest.
    S()->syncAllDisplays(true, true, true);
    QVERIFY(S()->poGetGroup(0, 0)->bSyncY);
    QCOMPARE(sMembers(0, 0), QStringLiteral("Analog0*,Analog1,Analog2,Digital0"));
    QCOMPARE(sMembers(1, 0), QStringLiteral("FFT0*"));
}

void QvxSyncGroupsTest::distribution_data()
{
    QTest::addColumn<bool>("bSyncY");
    QTest::addColumn<bool>("bSyncCursors");
    QTest::addColumn<bool>("bFollows");
    QTest::newRow("X and Y, cursors") << true << true << true;
    QTest::newRow("X only") << false << true << true;
    QTest::newRow("cursors stay local") << true << false << true;
    QTest::newRow("a member that does not follow gets nothing") << true << true << false;
}

void QvxSyncGroupsTest::distribution()
{
    QFETCH(bool, bSyncY);
    QFETCH(bool, bSyncCursors);
    QFETCH(bool, bFollows);
    std::unique_ptr<QVX_BaseDisplay> poSource(new QVX_AnalogDisplay(0, nullptr, nullptr));
    std::unique_ptr<QVX_BaseDisplay> poMember(new QVX_AnalogDisplay(1, nullptr, nullptr));
    poSource->resize(600, 400);
    poMember->resize(600, 400);
    poSource->show();
    poMember->show();
    QVERIFY(QTest::qWaitForWindowExposed(poMember.get()));
    S()->createSyncGroup({poSource.get(), poMember.get()}, true, bSyncY, bSyncCursors);
    if (!bFollows)
        poMember->setSyncEnabled(false);
    const QVX_DisplaySettings oBefore = *poMember->getCurrentDisplaySettings();
    QVX_DisplaySettings oNew = oArea(-100, 300, -2000, 2000);
    Q_EMIT poSource->sigSyncDisplaySettings(poSource.get(), &oNew);
    QPointF oCursor(123, 456);
    const double dCursorBefore = poMember->poScreen->oGetCursorValuePos(CURSOR_A).x();
    Q_EMIT poSource->sigSyncCursorPosition(poSource.get(), CURSOR_A, &oCursor);
    QTRY_VERIFY(!poMember->poControl->bBusy);
    const QVX_DisplaySettings oAfter = *poMember->getCurrentDisplaySettings();
    QCOMPARE(oAfter.dXMin, bFollows ? -100.0 : oBefore.dXMin);
    QCOMPARE(oAfter.dXMax, bFollows ? 300.0 : oBefore.dXMax);
    QCOMPARE(oAfter.dYMin, bFollows && bSyncY ? -2000.0 : oBefore.dYMin);
    const double dPlaced = poMember->poScreen->oGetCursorValuePos(CURSOR_A).x();
    if (bFollows && bSyncCursors)
        QVERIFY2(bWithinAColumn(poMember.get(), dPlaced, 123), qPrintable(QString::number(dPlaced)));
    else
        QCOMPARE(dPlaced, dCursorBefore);
    if (bFollows)
        return;
    // Following again: the member takes the source's area and cursors.
    poSource->poControl->applyDisplaySettings(&oNew, false);
    poSource->poScreen->setCursorValue(CURSOR_A, 77, 88);
    // The cursors are placed before the area changes: on a column of the
    // member's old range.
    const QVX_DisplaySettings& a = poMember->poScreen->oGetVisibleArea();
    const double dColumn = (a.dXMax - a.dXMin) / std::max(1, poMember->poScreen->lGetPlotWidth());
    poMember->setSyncEnabled(true);
    QTRY_VERIFY(!poMember->poControl->bBusy);
    QCOMPARE(poMember->getCurrentDisplaySettings()->dXMin, -100.0);
    QVERIFY(std::abs(poMember->poScreen->oGetCursorValuePos(CURSOR_A).x() - 77) <= dColumn);
}

void QvxSyncGroupsTest::mainWindowPair()
{
    std::unique_ptr<QVX_MainWindow> poWindow = poOpenDisplayTestWindow();
    QVX_BaseDisplay* a = poNewTestDisplay(poWindow.get(), 0);
    QVX_BaseDisplay* b = poNewTestDisplay(poWindow.get(), 0);
    QVERIFY(a && b && a != b);
    S()->createSyncGroup(a, true, true, true, 1);
    S()->addToSyncGroup(1, b);
    QCOMPARE(b->lSyncGroup, 1);
    // A zoom rectangle in the first display, as its screen sends it.
    QVX_DisplaySettings oZoom = *a->getCurrentDisplaySettings();
    oZoom.dXMin = 10;
    oZoom.dXMax = 50;
    Q_EMIT a->poScreen->sigSetDisplaySettings(oZoom);
    QTRY_COMPARE(b->getCurrentDisplaySettings()->dXMin, 10.0);
    QCOMPARE(b->getCurrentDisplaySettings()->dXMax, 50.0);
    // A cursor dragged in the first display follows in the second.
    QTRY_VERIFY(!a->poControl->bBusy && !b->poControl->bBusy);
    a->poScreen->setShowCursors(true);
    a->poScreen->moveCursor(CURSOR_A, QPoint(a->poScreen->lGetPlotLeft() + a->poScreen->lGetPlotWidth() / 4, 50));
    const double dX = a->poScreen->oGetCursorValuePos(CURSOR_A).x();
    QVERIFY(dX > 10 && dX < 50);
    QTRY_VERIFY(bWithinAColumn(b, b->poScreen->oGetCursorValuePos(CURSOR_A).x(), dX));
    // Without the group the cursors are the display's own again.
    S()->removeFromSyncGroup(b);
    const double dB = b->poScreen->oGetCursorValuePos(CURSOR_A).x();
    a->poScreen->moveCursor(CURSOR_A, QPoint(a->poScreen->lGetPlotLeft() + a->poScreen->lGetPlotWidth() / 2, 50));
    QCoreApplication::processEvents();
    QCOMPARE(b->poScreen->oGetCursorValuePos(CURSOR_A).x(), dB);
    vCloseDisplayTestWindow(poWindow);
}

QTEST_MAIN(QvxSyncGroupsTest)
#include "qvxsyncgroups_test.moc"
