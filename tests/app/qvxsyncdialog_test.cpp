// SPDX-License-Identifier: GPL-3.0-or-later
// The sync group dialog on displays the main window made: each button from
// a table of starting groups, checked in the sync registry, the window
// titles and the dialog's result; the question which aspects a new group
// shares, however it is closed; and one group made through the dialog that
// shares only the x range.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "dialogs/display/qvx_dlgsyncdisplays.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaysettings.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace
{
// Looked up anew on every call, so no test keeps a registry pointer from one window to the next.
QVX_SyncDispControl *S()
{
    return QVX_SyncDispControl::poGetInstance();
}

// How many groups list the display.
int lMemberships(QVX_BaseDisplay *poDisplay)
{
    // Counts entries, not groups: a display listed twice in one group gives 2, just as one listed
    // in two groups does. Classes 0 to 3 and ids 0 to 4 are searched, so a group with a higher id
    // would not be seen.
    int n = 0;
    for (int lClass = 0; lClass < 4; ++lClass) {
        for (int lId = 0; lId <= 4; ++lId) {
            if (const std::vector<QVX_BaseDisplay *> *pvpo = S()->getSyncGroup(lClass, lId))
                n += static_cast<int>(std::count(pvpo->begin(), pvpo->end(), poDisplay));
        }
    }
    return n;
}

// Searches the whole widget tree under the dialog by object name. The result is null if the name
// is missing or the widget is of another type, so buttons() checks its pointers before using them.
template <class T> T *poChild(QWidget *poDialog, const char *pszName)
{
    return poDialog->findChild<T *>(QString::fromLatin1(pszName));
}
}  // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around every test function and every
// data row. Each row therefore starts with its own window, six displays and an empty registry, and
// rows don't depend on one another's groups.
class QVX_SyncDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void groupListFollowsTheClass();
    void setupStatesHoweverClosed_data();
    void setupStatesHoweverClosed();
    void xOnlyGroupThroughTheButton();

private:
    // "AD0:a,b|FFT0:f": every group of classes 0 to 3 with its members'
    // letters, in member order.
    QString sGroups() const;
    // Displays by letter: a, b analog (a is the start display), d digital,
    // f FFT, x and y X-Y.
    QVX_BaseDisplay *poDisplay(QChar c) const { return m_mapDisplays.value(c); }

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    // Borrowed pointers, valid only while the window is open. The map is ordered by letter, so
    // loops visit a, b, d, f, x, y.
    QMap<QChar, QVX_BaseDisplay *> m_mapDisplays;
};

// Gives a whole registry state as one string that a data row can spell out. The walk goes by class
// and then by id, so the text doesn't depend on the order in which groups were made. With no
// groups it is empty.
QString QVX_SyncDialogTest::sGroups() const
{
    static const char *const apszClass[] = {"AD", "FFT", "HIST", "XY"};
    QStringList ls;
    for (int lClass = 0; lClass < 4; ++lClass) {
        for (int lId = 0; lId <= 4; ++lId) {
            const std::vector<QVX_BaseDisplay *> *pvpo = S()->getSyncGroup(lClass, lId);
            // A null pointer means there is no such group. A group that exists but has no members
            // would still be printed, as "AD0:", so a leftover empty group shows up in the
            // comparison.
            if (!pvpo)
                continue;
            QString sMembers;
            // A member that isn't one of the test's displays is printed as '?', so it makes the
            // comparison fail rather than going unnoticed.
            for (QVX_BaseDisplay *po : *pvpo)
                sMembers += (sMembers.isEmpty() ? "" : ",") + QString(m_mapDisplays.key(po, '?'));
            ls << QString::fromLatin1(apszClass[lClass]) + QString::number(lId) + ':' + sMembers;
        }
    }
    return ls.join('|');
}

void QVX_SyncDialogTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsyncdialog";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_SyncDialogTest::init()
{
    vResetAppProgramSettings();
    m_poWindow = poOpenDisplayTestWindow();
    m_mapDisplays.clear();
    m_mapDisplays['a'] = QVX_DisplayControl::poGetInstance()->findDisplay(0, 0);
    QVERIFY(m_mapDisplays['a']);
    // The second argument is the display type, which is not the registry's class number: types 0
    // and 1 both end up in class 0 (AD), type 2 in class 1 (FFT) and type 5 in class 3 (XY).
    m_mapDisplays['b'] = poNewTestDisplay(m_poWindow.get(), 0);
    m_mapDisplays['d'] = poNewTestDisplay(m_poWindow.get(), 1);
    m_mapDisplays['f'] = poNewTestDisplay(m_poWindow.get(), 2);
    m_mapDisplays['x'] = poNewTestDisplay(m_poWindow.get(), 5);
    m_mapDisplays['y'] = poNewTestDisplay(m_poWindow.get(), 5);
    for (QVX_BaseDisplay *po : m_mapDisplays)
        QVERIFY(po);
    // Comes after all displays exist, so that any group formed while they were being opened is
    // gone before the test starts.
    S()->clearSync();
}

void QVX_SyncDialogTest::cleanup()
{
    // Emptied before the window closes, so the map never holds pointers to displays that went away
    // with it.
    m_mapDisplays.clear();
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_SyncDialogTest::buttons_data()
{
    // sStart: groups made before the dialog opens, "<letters>@<id>" each, the
    // first letter creating the group with that id and the others joining.
    QTest::addColumn<QString>("sStart");
    // The display the dialog is opened for.
    QTest::addColumn<QChar>("cFor");
    // The buttons pressed in order (object names).
    QTest::addColumn<QStringList>("lsButtons");
    QTest::addColumn<QString>("sGroupsAfter");
    QTest::addColumn<int>("lResult");

    // The result tells whether anything was changed: 0 here, because the dialog is opened and
    // closed again.
    QTest::newRow("no group: close") << "" << QChar('a') << QStringList{"poButtonClose"} << "" << 0;
    // Existing groups are replaced, not extended: x's group 3 is gone afterwards and x and y share
    // XY0. The button also ends the dialog, so no Close follows.
    QTest::newRow("sync all") << "x@3" << QChar('b') << QStringList{"poButtonSyncAll"}
                              << "AD0:a,b,d|FFT0:f|XY0:x,y" << 1;
    // Ids 0 and 2 are taken, so d gets 1, the lowest free one, and not 3.
    QTest::newRow("new group takes the free id between") << "a@0 b@2" << QChar('d')
                                                         << QStringList{"poButtonCreate"}
                                                         << "AD0:a|AD1:d|AD2:b" << 1;
    // A display can't stay in two groups: b leaves group 0 for the new one. Group 0 lives on with
    // a, so the new id is 1.
    QTest::newRow("new group leaves the old one") << "ab@0" << QChar('b') << QStringList{"poButtonCreate"}
                                                  << "AD0:a|AD1:b" << 1;
    // Ids are counted per class, so FFT0 and AD0 exist side by side. Removing f empties FFT0,
    // which disappears, while AD0 stays. Remove leaves the dialog open, hence the Close.
    QTest::newRow("remove the last member") << "f@0 a@0" << QChar('f')
                                            << QStringList{"poButtonRemove", "poButtonClose"} << "AD0:a" << 1;
    // Clearing reaches beyond the class of the dialog's own display: opened for a, it removes f's
    // group as well.
    QTest::newRow("clear then close") << "ab@0 f@1" << QChar('a')
                                      << QStringList{"poButtonClearSync", "poButtonClose"} << "" << 1;
    // The moved display is appended to its new group, so the members read "d,a" and not "a,d".
    QTest::newRow("add while in another group") << "ab@0 d@1" << QChar('a') << QStringList{"@1", "poButtonAdd"}
                                                 << "AD0:b|AD1:d,a" << 1;
    // Add ends the dialog even when the display is already in the chosen group, but the result is
    // then 0.
    QTest::newRow("add to the own group changes nothing") << "ab@0 d@1" << QChar('b')
                                                          << QStringList{"@0", "poButtonAdd"}
                                                          << "AD0:a,b|AD1:d" << 0;
}

void QVX_SyncDialogTest::buttons()
{
    QFETCH(QString, sStart);
    QFETCH(QChar, cFor);
    QFETCH(QStringList, lsButtons);
    QFETCH(QString, sGroupsAfter);
    QFETCH(int, lResult);
    // For "ab@0 d@1" this makes group 0 with a, adds b to it, then makes group 1 with d. An empty
    // sStart yields no parts, so nothing is made.
    for (const QString &sGroup : sStart.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ls = sGroup.split('@');
        const int lId = ls[1].toInt();
        // The call returns the id it used. Comparing it makes sure that the group got the id the
        // row asked for before the expected text relies on it.
        QCOMPARE(S()->createSyncGroup(poDisplay(ls[0][0]), true, true, true, lId), lId);
        for (int i = 1; i < ls[0].size(); ++i)
            S()->addToSyncGroup(lId, poDisplay(ls[0][i]));
    }
    QVX_BaseDisplay *poFor = poDisplay(cFor);
    const QString sTitleBefore = poFor->sGetTitle();
    QVX_DlgSyncDisplays oDialog(poFor, m_poWindow.get());
    // The view at opening follows the registry.
    auto *poClear = poChild<QPushButton>(&oDialog, "poButtonClearSync");
    auto *poAdd = poChild<QPushButton>(&oDialog, "poButtonAdd");
    auto *poRemove = poChild<QPushButton>(&oDialog, "poButtonRemove");
    auto *poList = poChild<QComboBox>(&oDialog, "poComboBoxSyncGroups");
    QVERIFY(poClear && poAdd && poRemove && poList);
    // Clear looks at groups of every class, Add and the list at those of the display's own class,
    // Remove at its own membership. In the row "sync all", x@3 exists and the dialog is for b:
    // Clear is enabled, Add and Remove are not.
    QCOMPARE(poClear->isEnabled(), !sStart.isEmpty());
    QCOMPARE(poRemove->isEnabled(), poFor->lSyncGroup >= 0);
    QCOMPARE(poAdd->isEnabled(), poList->count() > 0);
    QCOMPARE(poList->isEnabled(), poList->count() > 0);
    QCOMPARE(oDialog.windowTitle(), poFor->lSyncGroup >= 0
                                        ? sTitleBefore + " is synced to group " + QVX_SyncDispControl::getSyncClassName(poFor)
                                              + "-" + QString::number(poFor->lSyncGroup)
                                        : sTitleBefore + " is not synced");

    // The setup question that "Sync all" and "Create" ask, taken as shown.
    QVX_DialogAnswerer oSetup("QVX_DlgSyncDisplaySetup", QVX_DialogAnswerer::actClickText("Ok"));
    // Both answerers must exist before exec(), which blocks until the dialog is closed. Whether
    // oSetup was used is not checked, since most rows never bring up its question.
    QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", [lsButtons](QWidget *poDlg) {
        auto *poCombo = poChild<QComboBox>(poDlg, "poComboBoxSyncGroups");
        for (const QString &sButton : lsButtons) {
            if (sButton.startsWith('@')) {
                // "@2" means the group id kept as item data, not the position in the list: with
                // groups 0 and 2 that entry is at index 1.
                poCombo->setCurrentIndex(poCombo->findData(sButton.mid(1).toInt()));
                continue;
            }
            auto *po = poDlg->findChild<QPushButton *>(sButton);
            // click() does nothing on a disabled button, so without this check a wrongly disabled
            // button would pass for a pressed one.
            if (!po || !po->isEnabled())
                return false;
            po->click();
        }
        return true;
    });
    const int lGot = oDialog.exec();
    // Checked ahead of the result and the groups, because the answerer's own message explains a
    // failure better than the mismatches that follow from it.
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lGot, lResult);
    QCOMPARE(sGroups(), sGroupsAfter);
    // Every display is in at most one group, and its title says which.
    for (QVX_BaseDisplay *po : m_mapDisplays) {
        QVERIFY(lMemberships(po) <= 1);
        // The display's own lSyncGroup and the registry's member lists are separate records of the
        // same fact, and they must agree. A negative lSyncGroup means no group.
        QCOMPARE(lMemberships(po), po->lSyncGroup >= 0 ? 1 : 0);
        if (po->lSyncGroup < 0)
            QCOMPARE(po->windowTitle(), po->sGetTitle());
        else
            QCOMPARE(po->windowTitle(), po->sGetTitle() + " - SyncGroup [" + po->sSyncGroupLabel() + "]");
    }
    // The group suffix belongs to the window title alone; sGetTitle() must not pick it up.
    QCOMPARE(poFor->sGetTitle(), sTitleBefore);
    // A dialog left open shows what it left behind.
    if (lsButtons.last() == "poButtonClose" && sGroupsAfter.isEmpty()) {
        // exec() has returned but the dialog object still exists, so its widgets can be read.
        // After Clear they must have followed the registry without the dialog being opened again.
        QVERIFY(!poClear->isEnabled());
        QVERIFY(!poRemove->isEnabled());
        QVERIFY(!poAdd->isEnabled());
        QCOMPARE(poList->count(), 0);
        QVERIFY(oDialog.windowTitle().endsWith(" is not synced"));
    }
}

// Ids 0 to 2 are spread over three classes, with 0 used by both AD and FFT, so a list that ignored
// the class would show foreign entries.
void QVX_SyncDialogTest::groupListFollowsTheClass()
{
    S()->createSyncGroup(poDisplay('a'), true, true, true, 0);
    S()->createSyncGroup(poDisplay('b'), true, true, true, 2);
    S()->createSyncGroup(poDisplay('f'), true, true, true, 0);
    S()->createSyncGroup(poDisplay('y'), true, true, true, 1);
    // Builds a new dialog for each letter and reads the list without running it, so the entries
    // are those present right after construction. Each is returned as "text=id".
    auto lsEntries = [this](QChar c) {
        QVX_DlgSyncDisplays oDialog(poDisplay(c), m_poWindow.get());
        auto *poList = poChild<QComboBox>(&oDialog, "poComboBoxSyncGroups");
        QStringList ls;
        for (int i = 0; i < poList->count(); ++i)
            ls << poList->itemText(i) + '=' + poList->itemData(i).toString();
        return ls;
    };
    // The digital display shares the time-domain groups of the analog ones.
    QCOMPARE(lsEntries('d'), (QStringList{"Group AD-0=0", "Group AD-2=2"}));
    // x is in no group itself, yet it is offered the group of y, the other X-Y display.
    QCOMPARE(lsEntries('x'), (QStringList{"Group XY-1=1"}));
    QVX_DlgSyncDisplays oFFT(poDisplay('f'), m_poWindow.get());
    QCOMPARE(oFFT.windowTitle(), poDisplay('f')->sGetTitle() + " is synced to group FFT-0");
}

void QVX_SyncDialogTest::setupStatesHoweverClosed_data()
{
    QTest::addColumn<QString>("sClose");
    QTest::addColumn<bool>("bUntickX");
    // All rows share one expectation: the ticks count as they stand when the question goes away.
    // Escape and the close button don't cancel the new group, nor do they bring back an unticked
    // box.
    QTest::newRow("Escape, all shown checked") << "escape" << false;
    QTest::newRow("Escape after unticking X") << "escape" << true;
    QTest::newRow("window close button after unticking X") << "close" << true;
    QTest::newRow("Ok after unticking X") << "ok" << true;
}

void QVX_SyncDialogTest::setupStatesHoweverClosed()
{
    QFETCH(QString, sClose);
    QFETCH(bool, bUntickX);
    QVX_DialogAnswerer oSetup("QVX_DlgSyncDisplaySetup", [sClose, bUntickX](QWidget *poDlg) {
        if (!poDlg->windowTitle().isEmpty())
            return false;
        const QList<QCheckBox *> lpo = poDlg->findChildren<QCheckBox *>();
        QStringList lsTexts;
        // Every box must start out checked. The texts are collected in child order and compared
        // below, which also proves that lpo[0] is the X box before it is clicked.
        for (QCheckBox *po : lpo) {
            if (!po->isChecked())
                return false;
            lsTexts << po->text();
        }
        if (lsTexts != QStringList{"Synchronize X", "Synchronize Y", "Synchronize Cursor"})
            return false;
        if (bUntickX)
            QTest::mouseClick(lpo[0], Qt::LeftButton);
        if (sClose == "escape")
            QTest::keyClick(poDlg, Qt::Key_Escape);
        else if (sClose == "close")
            poDlg->close();
        else
            return QVX_DialogAnswerer::bClickText(poDlg, "Ok");
        return true;
    });
    QVX_DlgSyncDisplays oDialog(poDisplay('b'), m_poWindow.get());
    QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", QVX_DialogAnswerer::actClickText("Create new sync group"));
    QCOMPARE(oDialog.exec(), 1);
    QVERIFY2(oSetup.bAnswered(), qPrintable(oSetup.sGetFailure()));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // No groups existed before, so the new one for the analog display b has class 0 and id 0.
    const SyncGroup *poGroup = S()->poGetGroup(0, 0);
    QVERIFY(poGroup);
    QCOMPARE(poGroup->vpoDisplays, (std::vector<QVX_BaseDisplay *>{poDisplay('b')}));
    QCOMPARE(poGroup->bSyncX, !bUntickX);
    QVERIFY(poGroup->bSyncY);
    QVERIFY(poGroup->bSyncCursors);
}

// The analog tool bar's sync button on the active display, as the user
// presses it: a group made with only "Synchronize X" carries a zoom of the
// other member's x range over and leaves its y range and its cursors alone.
void QVX_SyncDialogTest::xOnlyGroupThroughTheButton()
{
    QVX_MainWindow *poW = m_poWindow.get();
    QVX_BaseDisplay *a = poDisplay('a');
    QVX_BaseDisplay *b = poDisplay('b');
    // Occupies id 0, so that b's new group gets id 1, and gives a an old group to leave later on.
    S()->createSyncGroup(a, false, false, false, 0);
    // The tool bar action works on the active display, so the sub-window is activated and its
    // events are processed before the trigger. A failed QVERIFY2 in here leaves only the lambda;
    // the checks after the call still run.
    auto vPress = [poW](QVX_BaseDisplay *poFor, QVX_DialogAnswerer::Action fnSetup) {
        poW->poGetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(poFor->parentWidget()));
        QCoreApplication::processEvents();
        QVX_DialogAnswerer oSetup("QVX_DlgSyncDisplaySetup", fnSetup);
        QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", [](QWidget *poDlg) {
            // Leave the old group for a new one of its own.
            return QVX_DialogAnswerer::bClickText(poDlg, "Create new sync group");
        });
        poW->poActADispSyncDisp->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY2(oSetup.bAnswered(), qPrintable(oSetup.sGetFailure()));
    };
    // Only Y and the cursor are unticked; X keeps its preset tick.
    vPress(b, QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxSyncY", false),
                                          QVX_DialogAnswerer::actSetField("poCheckBoxSyncCursor", false),
                                          QVX_DialogAnswerer::actClickText("Ok")}));
    QCOMPARE(b->lSyncGroup, 1);
    QVERIFY(poW->poActADispSyncConnection->isVisible());
    // a joins b's group through its own dialog.
    poW->poGetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(a->parentWidget()));
    QCoreApplication::processEvents();
    {
        // No answerer for the setup question is needed here: a joins with the sharing that b's
        // group already has.
        QVX_DialogAnswerer oAnswer("QVX_DlgSyncDisplays", [](QWidget *poDlg) {
            auto *poCombo = poChild<QComboBox>(poDlg, "poComboBoxSyncGroups");
            poCombo->setCurrentIndex(poCombo->findData(1));
            return QVX_DialogAnswerer::bClickText(poDlg, "Add to sync group");
        });
        poW->poActADispSyncDisp->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // b comes first because it made the group. Group 0 is gone, as a was its only member.
    QCOMPARE(sGroups(), QStringLiteral("AD1:b,a"));
    QCOMPARE(a->windowTitle(), a->sGetTitle() + " - SyncGroup [1]");

    // Both displays must be idle before b's settings are recorded, or a late update could be
    // mistaken for an effect of the zoom.
    QTRY_VERIFY(!a->poControl->bBusy && !b->poControl->bBusy);
    // A copy, since the settings behind the pointer change with the zoom below.
    const QVX_DisplaySettings oBBefore = *b->getCurrentDisplaySettings();
    b->poScreen->setShowCursors(true);
    const double dCursorB = b->poScreen->oGetCursorValuePos(CURSOR_A).x();
    QVX_DisplaySettings oZoom = *a->getCurrentDisplaySettings();
    // The span is taken before either limit moves, so both sides shrink by the same amount: 0 to 8
    // becomes 2 to 6.
    const double dSpan = oZoom.dXMax - oZoom.dXMin;
    oZoom.dXMin += dSpan / 4;
    oZoom.dXMax -= dSpan / 4;
    // The y limits are changed too. Otherwise b's unchanged y range would prove nothing.
    oZoom.dYMin /= 2;
    oZoom.dYMax /= 2;
    Q_EMIT a->poScreen->sigSetDisplaySettings(oZoom);
    // Waits until the zoom has reached b. The y checks below mean something only after that.
    QTRY_COMPARE(b->getCurrentDisplaySettings()->dXMin, oZoom.dXMin);
    QCOMPARE(b->getCurrentDisplaySettings()->dXMax, oZoom.dXMax);
    QCOMPARE(b->getCurrentDisplaySettings()->dYMin, oBBefore.dYMin);
    QCOMPARE(b->getCurrentDisplaySettings()->dYMax, oBBefore.dYMax);
    QTRY_VERIFY(!a->poControl->bBusy && !b->poControl->bBusy);
    a->poScreen->setShowCursors(true);
    a->poScreen->moveCursor(CURSOR_A, QPoint(a->poScreen->lGetPlotLeft() + a->poScreen->lGetPlotWidth() / 3, 50));
    // No change is expected on b, so there is nothing to wait for; pending events are delivered
    // first to give an unwanted cursor update the chance to show.
    QCoreApplication::processEvents();
    QCOMPARE(b->poScreen->oGetCursorValuePos(CURSOR_A).x(), dCursorB);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(QVX_SyncDialogTest)
#include "qvxsyncdialog_test.moc"
