// SPDX-License-Identifier: GPL-3.0-or-later
// Window events and message boxes of the main window, and the dock panel
// connections: F1 routing, the calculation threads' blocking message box,
// message types, resize, and panels reaching the acquisition control.
#include "interface/qvx_control.h"
#include "automation/qvx_debuglog.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "widgets/qvx_dockwidget.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "automation/qvx_network.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_MainWindowEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void helpProviderOfWidget();
    void calcJobMessageBoxFromWorker();
    void messageBoxTypes_data();
    void messageBoxTypes();
    void repeatedMessageWhileItsBoxStands();
    void resizeMarksSettings();
    void clockPanelReachesControl();
    void outputRowsOnlyWithTheOutputDock();
    void storedGeometryMaximised();
    void keepWindowsOnDesktop_data();
    void keepWindowsOnDesktop();

private:
    QVX_MainWindow *poBuild(bool bDebug = false);

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_MainWindowEventsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowevents";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_MainWindowEventsTest::init()
{
    vResetAppProgramSettings();
}

void QVX_MainWindowEventsTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_MainWindowEventsTest::poBuild(bool bDebug)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, bDebug);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

// F1 over a plain widget inside a dock opens the dock's page; over the bare
// window, or outside every window, nothing.
void QVX_MainWindowEventsTest::helpProviderOfWidget()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_DockWidget *poDock = poWindow->findChild<QVX_DockWidget *>();
    QVERIFY(poDock);
    auto *poInner = new QWidget(poDock);
    auto *poLabel = new QLabel("plain", poInner);
    QCOMPARE(QVX_MainWindow::poFindHelpProvider(poLabel), static_cast<QVX_HelpDocumentAvailable *>(poDock));
    QCOMPARE(QVX_MainWindow::poFindHelpProvider(poWindow), nullptr);
    QCOMPARE(QVX_MainWindow::poFindHelpProvider(nullptr), nullptr);
    // F1 with the mouse outside the program does nothing (and does not reach
    // the shortcut table).
    QTest::keyClick(poWindow, Qt::Key_F1);
}

class QVX_CalcJobThread : public QThread
{
public:
    explicit QVX_CalcJobThread(QVX_MainWindow *poWindow) : m_poWindow(poWindow) {}
    bool bDoNotAsk = false;
    QMessageBox::StandardButton eButton = QMessageBox::No;

protected:
    void run() override
    {
        QMetaObject::invokeMethod(
            m_poWindow,
            [this] {
                m_poWindow->slShowMessageBoxForCalcJob("Job", "Go on?", QMessageBox::Yes | QMessageBox::No,
                                                       &bDoNotAsk, &eButton);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    QVX_MainWindow *m_poWindow;
};

// The worker waits on its blocking queued call until the user answered; the
// pressed button and the remember flag come back through its pointers.
void QVX_MainWindowEventsTest::calcJobMessageBoxFromWorker()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_CalcJobThread oThread(poWindow);
    QVX_DialogAnswerer oAnswer("QMessageBox",
                               QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxDoNotAsk", true),
                                                           QVX_DialogAnswerer::actClick(QMessageBox::Yes)}));
    oThread.start();
    QTRY_VERIFY_WITH_TIMEOUT(oThread.isFinished(), 10000);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetText(), QString("Go on?"));
    QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Warning);
    QVERIFY(oThread.bDoNotAsk);
    QCOMPARE(oThread.eButton, QMessageBox::Yes);
}

void QVX_MainWindowEventsTest::messageBoxTypes_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("eIcon");  // -1: no box
    QTest::newRow("information") << 0 << int(QMessageBox::Information);
    QTest::newRow("warning") << 1 << int(QMessageBox::Warning);
    QTest::newRow("critical") << 2 << int(QMessageBox::Critical);
    QTest::newRow("type 3") << 3 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void QVX_MainWindowEventsTest::messageBoxTypes()
{
    QFETCH(int, lType);
    QFETCH(int, eIcon);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok),
                               eIcon < 0 ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
    poWindow->slShowMessageBox(lType, "the text");
    if (eIcon < 0) {
        QVERIFY(!oAnswer.poGetDialog());
        QVERIFY(oAnswer.sGetText().isEmpty());
        return;
    }
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(int(oAnswer.eGetIcon()), eIcon);
    QCOMPARE(oAnswer.sGetTitle(), QVX_Settings::poGetInstance()->sGetProgramTitle());
}

// A loop that fails once per cycle asks for the same box again while the
// first one stands (its event loop runs the cycles): logged, not stacked;
// another text still gets its box, and the same one again once it closed.
void QVX_MainWindowEventsTest::repeatedMessageWhileItsBoxStands()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const auto fnBoxes = [] {
        int n = 0;
        for (QWidget *poTop : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox *>(poTop) && poTop->isVisible() ? 1 : 0;
        return n;
    };
    int nWhileFirst = -1;
    bool bSecondBox = false;
    QString sOther;
    QVX_DialogAnswerer oFirst("QMessageBox", [&](QWidget *poBox) {
        {
            // A second box of the same failure would run its own loop, in
            // which this answers it.
            QVX_DialogAnswerer oSecond("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            poWindow->slShowMessageBox(2, "the failure");
            bSecondBox = oSecond.bAnswered();
        }
        nWhileFirst = fnBoxes();
        QVX_DialogAnswerer oOther("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poWindow->slShowMessageBox(2, "another failure");
        sOther = oOther.sGetText();
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poBox);
    });
    poWindow->slShowMessageBox(2, "the failure");
    QVERIFY2(oFirst.bAnswered(), qPrintable(oFirst.sGetFailure()));
    QVERIFY2(!bSecondBox, "the failure repeated while its box stood opened a second box");
    QCOMPARE(nWhileFirst, 1);
    QCOMPARE(sOther, QString("another failure"));
    QVX_DialogAnswerer oAgain("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    poWindow->slShowMessageBox(2, "the failure");
    QVERIFY2(oAgain.bAnswered(), qPrintable(oAgain.sGetFailure()));
}

void QVX_MainWindowEventsTest::resizeMarksSettings()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    // A named, unchanged setup: the change marks its title.
    poWindow->bSetupFileCurrent = true;
    poWindow->bSetupUnchanged = true;
    poWindow->showNormal();
    // The docks' layout settles after the show and may raise the minimum
    // above the shown size: a resize from below the minimum counts as the
    // layout's, not the user's. The user's resize comes once it has settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->width() >= poWindow->minimumWidth()
                                 && poWindow->height() >= poWindow->minimumHeight(),
                             30000);
    // Larger: the window starts at its minimum size, which a smaller size
    // would leave as it is.
    const QSize oBefore = poWindow->size();
    poWindow->resize(oBefore + QSize(40, 30));
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->size() != oBefore, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->bSetupUnchanged, 30000);
}

// A clock change in the clock panel reaches the control (which writes the
// clock to the demo card) and marks the setup changed.
void QVX_MainWindowEventsTest::clockPanelReachesControl()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_DlgClockSettings *poClock = poWindow->findChild<QVX_DlgClockSettings *>();
    QVERIFY(poClock);
    poWindow->bSetupFileCurrent = true;
    poWindow->bSetupUnchanged = true;
    QSignalSpy oClockUpdated(poWindow->poGetControl(), &QVX_Control::sigHwSettingsChanged);
    QSignalSpy oErrors(poWindow->poGetControl(), &QVX_Control::sigShowErrorMessage);
    Q_EMIT poClock->sigClockSettingsChanged();
    QVERIFY(!poWindow->bSetupUnchanged);
    // The mark follows the setup's name; the active display's name comes after it.
    QVERIFY2(poWindow->windowTitle().contains("*]"), qPrintable(poWindow->windowTitle()));
    QCOMPARE(oClockUpdated.count(), 1);
    QCOMPARE(oErrors.count(), 0);
}

void QVX_MainWindowEventsTest::outputRowsOnlyWithTheOutputDock()
{
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(poWindow);
    QVERIFY(!poWindow->findChild<QVX_DlgOutputText *>());
    // Nothing listens, nothing breaks.
    Q_EMIT poWindow->poGetControl()->sigSetOutputText("line");
    Q_EMIT poWindow->poGetControl()->sigShowLoopInfo(true);
}

void QVX_MainWindowEventsTest::storedGeometryMaximised()
{
    QWidget oWidget;
    oWidget.show();
    QVX_MainWindow::applyWindowGeometry(&oWidget, 30, 40, 320, 240, int(Qt::WindowMaximized));
    QVERIFY(oWidget.windowState() & Qt::WindowMaximized);
    QCOMPARE(oWidget.normalGeometry(), QRect(30, 40, 320, 240));
    QVX_MainWindow::applyWindowGeometry(&oWidget, 50, 60, 200, 100, int(Qt::WindowNoState));
    QCOMPARE(oWidget.windowState(), Qt::WindowNoState);
    QCOMPARE(oWidget.geometry(), QRect(50, 60, 200, 100));
}

void QVX_MainWindowEventsTest::keepWindowsOnDesktop_data()
{
    QTest::addColumn<QString>("sWhich");  // "main", a dock title
    QTest::addColumn<int>("lX");
    QTest::addColumn<int>("lY");
    QTest::addColumn<bool>("bMoved");
    QTest::newRow("main at the edge") << "main" << 1000 << 10 << false;
    QTest::newRow("main a pixel beyond") << "main" << 1001 << 10 << true;
    QTest::newRow("main below") << "main" << 10 << 801 << true;
    QTest::newRow("info dock beyond") << "Info" << 1001 << 10 << true;
    QTest::newRow("info dock partly off") << "Info" << 990 << 790 << false;
    QTest::newRow("navigator is not moved") << "Project Navigator" << 1001 << 10 << false;
}

void QVX_MainWindowEventsTest::keepWindowsOnDesktop()
{
    QFETCH(QString, sWhich);
    QFETCH(int, lX);
    QFETCH(int, lY);
    QFETCH(bool, bMoved);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings::poGetInstance()->vSetDesktopArea(1000, 800);
    QWidget *poTarget = poWindow;
    if (sWhich == "main") {
        poWindow->showNormal();
        poWindow->resize(400, 300);
    } else {
        QVX_DockWidget *poFound = nullptr;
        for (QVX_DockWidget *poDock : poWindow->findChildren<QVX_DockWidget *>()) {
            if (poDock->windowTitle() == sWhich)
                poFound = poDock;
        }
        QVERIFY2(poFound, qPrintable(sWhich));
        poFound->setFloating(true);
        poFound->show();
        poFound->resize(200, 150);
        poTarget = poFound;
    }
    poTarget->setGeometry(QRect(QPoint(lX, lY), poTarget->size()));
    QCOMPARE(poTarget->geometry().topLeft(), QPoint(lX, lY));
    poWindow->keepDocksOnScreen();
    if (bMoved)
        QCOMPARE(poTarget->pos(), QPoint(1, 1));
    else
        QCOMPARE(poTarget->geometry().topLeft(), QPoint(lX, lY));
}

QTEST_MAIN(QVX_MainWindowEventsTest)
#include "qvxmainwindowevents_test.moc"
