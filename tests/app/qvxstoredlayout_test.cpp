// SPDX-License-Identifier: GPL-3.0-or-later
// A stored layout comes back as it was stored, in the program as Quvex6
// starts on the demo digitizer (its own start-up, its real window), on a
// desktop screen (the offscreen one is smaller than the window's docks).
// The window as the program first shows it (maximised, which a bare X
// server leaves at its first size), narrower than the docks need for a
// moment while a project with data and results is saved as another, and
// then a normal window lower than the first layout of the docks, each with an analog, an FFT and a
// histogram display overlapping with the analog one active on top, are
// saved as a project; its size, its place, the displays' rectangles, which
// one is active and on top, and the docks are the same after "Save Project
// as...", a load of the project's own setup and File -> Open of the
// project; tiling changes only the displays. A new program started with
// the project, and one with the user settings file the first stored, show
// the same. A dock layout stored with the docks of one side stacked higher
// than the screen opens with the window inside the screen, every dock
// still in its side, stacked or as a tab.
#include "qvx_mainwindow.h"
#include "displays/qvx_basedisplay.h"
#include "calculation/qvx_calculationcontrol.h"
#include "project/qvx_project.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_fileaichannel.h"
#include "widgets/qvx_mdiarea.h"
#include "tests/app/qvxappwait.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <memory>

using A = QVX_DialogAnswerer;

namespace {

constexpr int32_t kFFTType = 27;
constexpr int32_t kHistogramType = 28;

QString sWork()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxstoredlayout_work";
}

QString sRect(const QRect &o)
{
    return QString("%1x%2+%3+%4").arg(o.width()).arg(o.height()).arg(o.x()).arg(o.y());
}

// What the user sees of the window's layout, one text per part.
struct Layout {
    QString sWindow;           // client rectangle, frame corner, state
    QStringList lsDisplays;    // each display window in creation order
    QString sActive;           // the active display, which lies on top
    QStringList lsDocks;       // each dock: side, shown, floating, size
};

Layout oSee(QVX_MainWindow *poWindow)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Layout o;
    o.sWindow = QString("%1 frame at %2,%3 state %4")
                    .arg(sRect(poWindow->geometry()))
                    .arg(poWindow->frameGeometry().x())
                    .arg(poWindow->frameGeometry().y())
                    .arg(int(poWindow->windowState() & ~Qt::WindowActive));
    QVX_MdiArea *poArea = poWindow->poGetMdiArea();
    const auto sTitle = [](QMdiSubWindow *po) {
        auto *poDisplay = po ? qobject_cast<QVX_BaseDisplay *>(po->widget()) : nullptr;
        return poDisplay ? poDisplay->sGetTitle() : QStringLiteral("none");
    };
    for (QMdiSubWindow *po : poArea->subWindowList(QMdiArea::CreationOrder))
        o.lsDisplays << sTitle(po) + " " + sRect(po->geometry())
                            + QString(" state %1").arg(int(po->windowState() & ~Qt::WindowActive));
    const QList<QMdiSubWindow *> loStack = poArea->subWindowList(QMdiArea::StackingOrder);
    // The area's current window stays the active one while a dialog has the
    // focus.
    o.sActive = sTitle(poArea->currentSubWindow()) + " on top of " + (loStack.isEmpty() ? "none" : sTitle(loStack.last()));
    for (QDockWidget *poDock : poWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A tab behind another is moved out of the window.
        const bool bShown = poDock->isVisibleTo(poWindow) && poDock->geometry().intersects(poWindow->rect());
        o.lsDocks << QString("%1 side %2 %3%4 %5")
                         .arg(poDock->objectName())
                         .arg(int(poWindow->dockWidgetArea(poDock)))
                         .arg(bShown ? "shown" : "hidden")
                         .arg(poDock->isFloating() ? " floating" : "")
                         .arg(bShown ? QString("%1x%2").arg(poDock->width()).arg(poDock->height()) : QString());
    }
    o.lsDocks.sort();
    return o;
}

QString sDiff(const Layout &oWas, const Layout &oNow)
{
    QStringList ls;
    if (oWas.sWindow != oNow.sWindow)
        ls << "window " + oWas.sWindow + " -> " + oNow.sWindow;
    if (oWas.lsDisplays != oNow.lsDisplays)
        ls << "displays [" + oWas.lsDisplays.join(", ") + "] -> [" + oNow.lsDisplays.join(", ") + "]";
    if (oWas.sActive != oNow.sActive)
        ls << "active " + oWas.sActive + " -> " + oNow.sActive;
    for (int i = 0; i < std::max(oWas.lsDocks.size(), oNow.lsDocks.size()); ++i)
        if (oWas.lsDocks.value(i) != oNow.lsDocks.value(i))
            ls << "dock " + oWas.lsDocks.value(i) + " -> " + oNow.lsDocks.value(i);
    return ls.join("; ");
}

// What the last round trip stored: the later programs compare with it.
Layout g_oStored;
QString g_sProject;
QString g_sUserFile;
Layout g_oUserFileStored;
QString g_sStackedUserFile;
QStringList g_lsStackedDocks;

// The available area holds the window at its least size: the rows mean
// something only there.
bool bScreenHoldsWindow(QVX_MainWindow *poWindow)
{
    const QRect oArea = poWindow->screen()->availableGeometry();
    const QSize oLeast = poWindow->minimumSizeHint().expandedTo(poWindow->minimumSize());
    return oLeast.width() + 200 <= oArea.width() && oLeast.height() <= oArea.height();
}

bool bAtRestLaidOut(QVX_MainWindow *poWindow)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return qvxrow::bAtRest(poWindow);
}

}  // namespace

class QVX_StoredLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void stackedDocksStored();

private:
    // Waits until the program is at rest, then compares with m_oSaved.
    void vCompareAfter(const QString &sStep, bool bWholeLayout = true);

    QVX_MainWindow *m_poWindow = nullptr;
    Layout m_oSaved;
};

void QVX_StoredLayoutTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    if (!bScreenHoldsWindow(m_poWindow))
        QSKIP("the screen is smaller than the window's docks need; the rows run on a desktop screen");
    QDir(sWork()).removeRecursively();
    QVERIFY(QDir().mkpath(sWork() + "/a") && QDir().mkpath(sWork() + "/b"));
}

void QVX_StoredLayoutTest::vCompareAfter(const QString &sStep, bool bWholeLayout)
{
    QVERIFY(qvxwait::bUntilNoModal([this] { return bAtRestLaidOut(m_poWindow); }));
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    Layout oNow = oSee(m_poWindow);
    Layout oWas = m_oSaved;
    if (!bWholeLayout) {
        oNow.lsDisplays = oWas.lsDisplays;
        oNow.sActive = oWas.sActive;
    }
    const QString sDifference = sDiff(oWas, oNow);
    QVERIFY2(sDifference.isEmpty(), qPrintable(sStep + ": " + sDifference));
}

void QVX_StoredLayoutTest::roundTrip_data()
{
    QTest::addColumn<QString>("sName");
    QTest::addColumn<bool>("bNormal");
    // First as the program showed it: it never was a normal window.
    QTest::newRow("maximised as started") << "started" << false;
    // Lower than the least size of the docks as a start without a user
    // settings file first lays them out, higher than they need at rest.
    QTest::newRow("normal 1000 x 700") << "normal" << true;
}

void QVX_StoredLayoutTest::roundTrip()
{
    QFETCH(QString, sName);
    QFETCH(bool, bNormal);
    QVX_MainWindow *w = m_poWindow;
    // A new project loads the setup it made of the window as it is.
    QVERIFY(qvxwait::bUntilNoModal([w] { return bAtRestLaidOut(w); }));
    const QString sWindowBefore = oSee(w).sWindow;
    {
        const QString sFailure = qvxrow::sNewProject(w, sName, sWork() + "/a", 2000);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    QTRY_COMPARE_WITH_TIMEOUT(w->poGetProject()->oGetData().sGetName(), sName, 30000);
    QVERIFY(qvxwait::bUntilNoModal([w] { return bAtRestLaidOut(w); }));
    QCOMPARE(oSee(w).sWindow, sWindowBefore);
    if (bNormal) {
        const QRect oArea = w->screen()->availableGeometry();
        w->showNormal();
        w->setGeometry(QRect(oArea.x() + 60, oArea.y() + 40, 1000, 700));
        QTRY_COMPARE(w->geometry(), QRect(oArea.x() + 60, oArea.y() + 40, 1000, 700));
    }
    // An FFT and a histogram of a recording, as the user starts them, with
    // their displays beside the analog one, overlapping it; the analog one is
    // activated last, so it lies on top. The project then keeps data and
    // results, which its navigator shows when it is saved as another: that
    // dock comes for a moment and widens the window's least size.
    if (w->poGetMdiArea()->subWindowList().size() < 3) {
        w->poActToggleTriggerEnable->setChecked(true);
        w->poActStartSingle->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w->poActStartSingle->isEnabled() && !w->poActStartSingle->isChecked()
                                     && qvxrow::poFirstInput() && qvxrow::poFirstInput()->poGetFileAIChannel()
                                     && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid(),
                                 60000);
        auto *poCalculations = w->findChild<QVX_CalculationControl *>();
        QVERIFY(poCalculations);
        for (const auto &oCalc : {qMakePair(QStringLiteral("QVX_DlgCalcFFT"), kFFTType),
                                  qMakePair(QStringLiteral("QVX_DlgCalcHistogram"), kHistogramType)}) {
            A oAnswer(oCalc.first, A::actClickText("Start"));
            poCalculations->slDoCalculation(oCalc.second, {qvxrow::poFirstInput()});
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(w->poGetMdiArea()->subWindowList().size(), 3, 60000);
    }
    const QList<QMdiSubWindow *> loWindows = w->poGetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(loWindows.size(), 3);
    const QSize oArea = w->poGetMdiArea()->viewport()->size();
    for (int i = 2; i >= 0; --i) {
        loWindows[i]->showNormal();
        loWindows[i]->setGeometry(oArea.width() / 6 * i, oArea.height() / 6 * i, oArea.width() / 2,
                                  oArea.height() / 2);
        w->poGetMdiArea()->setActiveSubWindow(loWindows[i]);
    }
    // The docks as the user left them: the timestamp table closed.
    QDockWidget *poTable = w->findChild<QDockWidget *>("Timestamps", Qt::FindDirectChildrenOnly);
    QVERIFY(poTable);
    poTable->hide();
    QVERIFY(qvxwait::bUntilNoModal([w] { return bAtRestLaidOut(w); }));
    const Layout oBeforeSave = oSee(w);
    {
        QVX_BoxRecorder oBoxes({"Save Project"});
        w->poActFileProjectSave->trigger();
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    QVERIFY(qvxwait::bUntilNoModal([w] { return bAtRestLaidOut(w); }));
    m_oSaved = oSee(w);
    // The save itself changes nothing of the window.
    QCOMPARE(sDiff(oBeforeSave, m_oSaved), QString());
    std::printf("stored: %s; [%s]; %s\n", qPrintable(m_oSaved.sWindow), qPrintable(m_oSaved.lsDisplays.join(", ")),
                qPrintable(m_oSaved.sActive));
    const QString sProject = sWork() + "/a/" + sName + "/" + sName + ".qvxprj";
    QVERIFY(QFileInfo(sProject).isFile());

    // "Save Project as..." into another folder.
    {
        QVX_BoxRecorder oBoxes({"Save Project"});
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", sName + "_copy"),
                                                 A::actSetField("poLineEditProjectLocation", sWork() + "/b"),
                                                 A::actClickText("Ok")}));
        w->poActFileProjectSaveAs->trigger();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        QTRY_COMPARE_WITH_TIMEOUT(w->poGetProject()->oGetData().sGetName(), sName + "_copy", 30000);
        vCompareAfter("Save Project as");
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }

    // The project's own setup loaded by File -> Open into the copy.
    {
        QVX_BoxRecorder oBoxes;
        A oFiles("QFileDialog", A::actSelectFile(sWork() + "/a/" + sName + "/setups/" + sName + ".qvxcfg"));
        w->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
        vCompareAfter("setup load");
    }

    // File -> Open of the project saved first.
    {
        QVX_BoxRecorder oBoxes;
        A oFiles("QFileDialog", A::actSelectFile(sProject));
        w->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
        QTRY_COMPARE_WITH_TIMEOUT(w->poGetProject()->oGetData().sGetName(), sName, 30000);
        vCompareAfter("File -> Open");
    }

    // Tiling arranges the displays and nothing else.
    w->poActTileSubWindows->trigger();
    vCompareAfter("Tile Displays", false);
    QVERIFY(oSee(w).lsDisplays != m_oSaved.lsDisplays);

    g_oStored = m_oSaved;
    g_sProject = sProject;
    // The user settings file as the user settings dialog stores the layout
    // (the tiling marked the project changed: saved again, it keeps it).
    {
        QVX_BoxRecorder oBoxes({"Save Project"});
        w->poActFileProjectSave->trigger();
        QVERIFY(qvxwait::bUntilNoModal([w] { return bAtRestLaidOut(w); }));
    }
    g_oStored = oSee(w);
    g_sUserFile = sWork() + "/" + sName + ".qvxusr";
    QFile::remove(g_sUserFile);
    w->slStoreUserLayout(g_sUserFile);
    g_oUserFileStored = g_oStored;
    QVERIFY(QFileInfo(g_sUserFile).isFile());
    // Kept as stored: the program's close may store the window's layout of
    // then into that file.
    const QString sKept = sWork() + "/" + sName + "_kept.qvxusr";
    QFile::remove(sKept);
    QVERIFY(QFile::copy(g_sUserFile, sKept));
    g_sUserFile = sKept;
}

void QVX_StoredLayoutTest::stackedDocksStored()
{
    // The user's docks of the left side stacked one under the other, higher
    // than the screen: the layout stored alone in a user settings file.
    QVX_MainWindow *w = m_poWindow;
    const QStringList lsStack = {"Preview", "Input Channels", "Timestamp", "Trigger",
                                 "Clock",   "Input Mode",     "Info",      "Timestamps"};
    g_lsStackedDocks.clear();
    for (const QString &sDock : lsStack) {
        QDockWidget *poDock = w->findChild<QDockWidget *>(sDock, Qt::FindDirectChildrenOnly);
        QVERIFY2(poDock, qPrintable(sDock));
        poDock->setFloating(false);
        w->addDockWidget(Qt::LeftDockWidgetArea, poDock, Qt::Vertical);
        poDock->show();
        g_lsStackedDocks << poDock->objectName();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->layout()->activate();
    const QSize oLeast = w->minimumSizeHint().expandedTo(w->minimumSize());
    QVERIFY2(oLeast.height() > w->screen()->availableGeometry().height(),
             qPrintable(QString("the stacked docks need only %1 pixels").arg(oLeast.height())));
    g_sStackedUserFile = sWork() + "/stacked.qvxusr";
    QFile::remove(g_sStackedUserFile);
    QSettings oFile(g_sStackedUserFile, QSettings::IniFormat);
    oFile.setValue("MainWindowState", w->saveState(0));
    oFile.sync();
    QCOMPARE(oFile.status(), QSettings::NoError);
}

namespace {

// A new program started with sArgument shows the layout stored.
int lStartRow(const QString &sRow, const QString &sArgument, const Layout &oStored, bool bWholeLayout)
{
    qvxrow::Row oRow;
    oRow.sName = sRow;
    oRow.lsArgs = QStringList{"-sn100000", sArgument};
    auto pbChecked = std::make_shared<bool>(false);
    oRow.fnRun = [pbChecked, oStored, bWholeLayout](QVX_MainWindow *poWindow) {
        qvxrow::vPoll(
            poWindow, [poWindow] { return bAtRestLaidOut(poWindow); },
            [poWindow, pbChecked, oStored, bWholeLayout] {
                QTimer::singleShot(0, poWindow, [poWindow, pbChecked, oStored, bWholeLayout] {
                    Layout oNow = oSee(poWindow);
                    if (!bWholeLayout) {
                        oNow.lsDisplays = oStored.lsDisplays;
                        oNow.sActive = oStored.sActive;
                    }
                    const QString sDifference = sDiff(oStored, oNow);
                    qvxrow::vCheck(sDifference.isEmpty(), "at the start: " + sDifference);
                    *pbChecked = true;
                    poWindow->close();
                });
            },
            "the program did not come to rest");
    };
    oRow.fnChecked = [pbChecked] { return *pbChecked; };
    oRow.sNotChecked = "the started window was not checked";
    oRow.sPass = "started with " + QFileInfo(sArgument).fileName() + ", the window shows the stored layout";
    return qvxrow::lRun(oRow);
}

int lStackedDocksRow()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxstoredlayout_stacked";
    oRow.lsArgs = QStringList{"-sn100000", g_sStackedUserFile};
    auto pbChecked = std::make_shared<bool>(false);
    oRow.fnRun = [pbChecked](QVX_MainWindow *poWindow) {
        qvxrow::vPoll(
            poWindow, [poWindow] { return bAtRestLaidOut(poWindow); },
            [poWindow, pbChecked] {
                const QRect oArea = poWindow->screen()->availableGeometry();
                qvxrow::vCheck(oArea.contains(poWindow->frameGeometry()),
                               "the window " + sRect(poWindow->frameGeometry()) + " reaches beyond the screen's "
                                   + sRect(oArea));
                // Each stacked dock is still on the left, not floating, shown
                // or a tab of a shown dock.
                for (const QString &sName : g_lsStackedDocks) {
                    auto *poDock = poWindow->findChild<QDockWidget *>(sName, Qt::FindDirectChildrenOnly);
                    const auto bShown = [poWindow](QDockWidget *po) {
                        return po->isVisible() && po->geometry().intersects(poWindow->rect());
                    };
                    bool bReachable = poDock && bShown(poDock);
                    if (poDock && !bReachable && poDock->isVisible())
                        for (QDockWidget *poTab : poWindow->tabifiedDockWidgets(poDock))
                            bReachable = bReachable || bShown(poTab);
                    qvxrow::vCheck(poDock && bReachable && !poDock->isFloating()
                                       && poWindow->dockWidgetArea(poDock) == Qt::LeftDockWidgetArea,
                                   "the dock " + sName + " is not on the left side, shown or as a tab");
                }
                *pbChecked = true;
                poWindow->close();
            },
            "the program with the stacked docks did not come to rest");
    };
    oRow.fnChecked = [pbChecked] { return *pbChecked; };
    oRow.sNotChecked = "the window of the stacked docks was not checked";
    oRow.sPass = "docks stored higher than the screen open with the window inside it";
    return qvxrow::lRun(oRow);
}

}  // namespace

int main(int argc, char *argv[])
{
    QVX_StoredLayoutTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxstoredlayout");
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("a stored layout comes back by every road");
    int lResult = qvxrow::lRunTests(&oTests, argc, argv, oRow);
    if (argc > 1 || g_sProject.isEmpty())
        return lResult;
    QFile::remove(QFileInfo(g_sProject).absolutePath() + "/~lock." + QFileInfo(g_sProject).fileName() + "#");
    lResult |= lStartRow("qvxstoredlayout_project", g_sProject, g_oStored, true);
    // The user file holds no displays: the start's own display is checked
    // by the window and the docks only.
    lResult |= lStartRow("qvxstoredlayout_userfile", g_sUserFile, g_oUserFileStored, false);
    if (!g_sStackedUserFile.isEmpty())
        lResult |= lStackedDocksRow();
    return lResult;
}

#include "qvxstoredlayout_test.moc"
