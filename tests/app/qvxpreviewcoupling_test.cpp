// SPDX-License-Identifier: GPL-3.0-or-later
// The preview beside the display windows: the coupling of a display with a
// preview made and broken row by row, the preview following only its source,
// activation attaching and detaching the dock's preview, the own preview of a
// floating window, the preview refresh after the ignore-timestamps command
// and the info panel's active display.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "interface/qvx_control.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "widgets/qvx_dockwidget.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QtTest>

#include <functional>
#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_PreviewCouplingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void couplingRows_data();
    void couplingRows();
    void onlySourceCounts();
    void deletedSourceIsForgotten();
    void activationAttaches_data();
    void activationAttaches();
    void otherTypesDetachOnlyWithoutAnalog_data();
    void otherTypesDetachOnlyWithoutAnalog();
    void floatingOwnPreview_data();
    void floatingOwnPreview();
    void ignoreTimestampsRefreshesAfterDisplay();
    void infoPanelFollowsActivation();
    void titleAfterLanguageChange();

private:
    QVX_MainWindow *poBuild();
    QVX_DisplayControl *R() const { return QVX_DisplayControl::poGetInstance(); }
    QVX_BaseDisplay *poNew(int lType);
    void vActivate(QVX_BaseDisplay *poDisplay);
    QVX_PreviewDisplay *poDock() const { return m_poWindow->poPreviewDisplay; }
    QString sDockTitle() const
    {
        return m_poWindow->findChild<QDockWidget *>(QStringLiteral("Preview"))->windowTitle();
    }
    // Gives the display colours and switches no other display has, so that a
    // push to the preview shows.
    static void vMarkColours(QVX_BaseDisplay *poDisplay);

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

// Sends one signal of the coupling: from the display or from the preview.
using SendFn = std::function<void(QVX_BaseDisplay *, QVX_PreviewDisplay *)>;
Q_DECLARE_METATYPE(SendFn)

namespace {
// Every send carries values of its own, so that a second send would show.
int lNextValue()
{
    static int s_lValue = 0;
    return ++s_lValue;
}

void vSettle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Everything the preview was told, and the two things the display takes
// from it, as text: one row of the coupling table changes one entry.
QMap<QString, QString> mapState(const QVX_PreviewDisplay &roPreview, QVX_BaseDisplay *poDisplay, QWidget *poTitleHost)
{
    auto sPoint = [](const QPointF &o) { return QString::number(o.x()) + "," + QString::number(o.y()); };
    const QVX_DisplaySettings *poEntry = poDisplay->getCurrentDisplaySettings();
    const QVX_DisplaySettings &roShown = poDisplay->poScreen->oGetVisibleArea();
    return {
        {"computations", QString::number(roPreview.lGetComputationCount())},
        {"source", roPreview.poGetSourceDisplay() ? roPreview.poGetSourceDisplay()->sGetTitle() : "none"},
        {"area", QString::number(reinterpret_cast<quintptr>(roPreview.poGetVisibleArea()))},
        {"cursorMode", QString::number(roPreview.bIsCursorMode())},
        {"cursorPos", sPoint(roPreview.oGetCursorPosition(0))},
        {"cursorColour", roPreview.oGetCursorColor(1).name()},
        {"background", roPreview.oGetBackgroundColor().name()},
        {"trigColour", roPreview.oGetTrigLineColor().name()},
        {"trigVisible", QString::number(roPreview.bIsTrigLineVisible())},
        {"title", poTitleHost->windowTitle()},
        {"displayEntry", QString::number(poEntry->dXMin) + ".." + QString::number(poEntry->dXMax)},
        {"displayShown", QString::number(roShown.dXMin) + ".." + QString::number(roShown.dXMax)},
    };
}
} // namespace

void QVX_PreviewCouplingTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxpreviewcoupling";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_PreviewCouplingTest::init()
{
    vResetAppProgramSettings();
}

void QVX_PreviewCouplingTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

QVX_MainWindow *QVX_PreviewCouplingTest::poBuild()
{
    m_poWindow = poOpenDisplayTestWindow();
    return m_poWindow.get();
}

QVX_BaseDisplay *QVX_PreviewCouplingTest::poNew(int lType)
{
    QVX_BaseDisplay *poDisplay = poNewTestDisplay(m_poWindow.get(), lType);
    QCoreApplication::processEvents();
    return poDisplay;
}

void QVX_PreviewCouplingTest::vActivate(QVX_BaseDisplay *poDisplay)
{
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    m_poWindow->poGetMdiArea()->setActiveSubWindow(poSub);
    QCoreApplication::processEvents();
    QCOMPARE(m_poWindow->poGetActiveDisplay(), poDisplay);
}

void QVX_PreviewCouplingTest::vMarkColours(QVX_BaseDisplay *poDisplay)
{
    QVX_BaseDisplayScreen *poScreen = poDisplay->poScreen;
    const int p = poScreen->lGetColorPaletteIndex();
    poScreen->setCursorColor(CURSOR_A, p, QColor("#102030"));
    poScreen->setCursorColor(CURSOR_B, p, QColor("#405060"));
    poScreen->setBackgroundColor(p, QColor("#708090"));
    poScreen->setTrigLineColor(p, QColor("#a0b0c0"));
    poDisplay->poControl->bCursorMode = true;
    poDisplay->poControl->bShowTrigLine = false;
}

void QVX_PreviewCouplingTest::couplingRows_data()
{
    // Each row sends one signal of the coupling; "entries" are what it changes.
    QTest::addColumn<SendFn>("fnSend");
    QTest::addColumn<QString>("sEntries");
    static QVX_DisplaySettings oArea;
    static QPointF oPos;
    auto oColour = [] { return QColor::fromRgb(static_cast<QRgb>(0x102030 + lNextValue())); };
    QTest::newRow("get data") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) { Q_EMIT d->sigGetPreviewData(d); })
                              << "computations";
    QTest::newRow("update") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) { Q_EMIT d->sigUpdatePreview(d); })
                            << "computations";
    QTest::newRow("close") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) { Q_EMIT d->sigDispClose(d); })
                           << "area+source+title";
    QTest::newRow("cursor mode") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigSetPreviewCursor(d->lDisplayId, true);
    }) << "cursorMode";
    QTest::newRow("visible area") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigSetDisplaySettings(d, &oArea);
    }) << "area";
    QTest::newRow("area from preview") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *p) {
        QVX_DisplaySettings oNew;
        oNew.dXMin = 100 + lNextValue();
        oNew.dXMax = oNew.dXMin + 200;
        oNew.bYSet = false;
        Q_EMIT p->sigSetDisplaySettings(d, oNew);
    }) << "displayEntry+displayShown";
    QTest::newRow("move from preview") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *p) {
        const double dMin = 40 + lNextValue();
        Q_EMIT p->sigMovePreviewArea(d, dMin, dMin + 30);
    }) << "displayShown";
    QTest::newRow("cursor position") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        oPos = QPointF(12.5 + lNextValue(), 3);
        Q_EMIT d->sigSetCursorPosition(d, CURSOR_A, &oPos);
    }) << "cursorPos";
    QTest::newRow("cursor colour") << SendFn([oColour](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigCursorColorChanged(CURSOR_B, oColour(), 0, d->lDisplayId);
    }) << "cursorColour";
    QTest::newRow("background") << SendFn([oColour](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigBackgroundColorChanged(oColour(), 0, d->lDisplayId);
    }) << "background";
    QTest::newRow("trigger colour") << SendFn([oColour](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigTrigLineColorChanged(oColour(), 0, d->lDisplayId);
    }) << "trigColour";
    QTest::newRow("trigger visibility") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigTrigLineVisibilityChanged(false, 0, d->lDisplayId);
    }) << "trigVisible";
    QTest::newRow("title") << SendFn([](QVX_BaseDisplay *d, QVX_PreviewDisplay *) {
        Q_EMIT d->sigNewDisplayTitle(QStringLiteral("Renamed %1").arg(lNextValue()), 0, d->lDisplayId);
    }) << "title";
}

void QVX_PreviewCouplingTest::couplingRows()
{
    QFETCH(SendFn, fnSend);
    QFETCH(QString, sEntries);
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poDisplay = R()->findDisplay(0, 0);
    QVERIFY(poDisplay);
    // Only the preview under test hears the display.
    poW->connectPreviewDisplay(poDisplay, poDock(), false);

    // Coupled, the row changes its entries; coupled and uncoupled again, nothing.
    for (bool bUncouple : {false, true}) {
        QWidget oHost;
        auto *poPreview = new QVX_PreviewDisplay(QVX_Settings::poGetInstance(), &oHost);
        poPreview->slSetVisible(true);
        poW->connectPreviewDisplay(poDisplay, poPreview, true);
        if (bUncouple)
            poW->connectPreviewDisplay(poDisplay, poPreview, false);
        poPreview->setSourceDisplay(poDisplay->getDataRequest(), poDisplay->getCurrentDisplaySettings());
        QCOMPARE(poPreview->poGetSourceDisplay(), poDisplay);
        const QMap<QString, QString> mapBefore = mapState(*poPreview, poDisplay, &oHost);
        fnSend(poDisplay, poPreview);
        const QMap<QString, QString> mapAfter = mapState(*poPreview, poDisplay, &oHost);
        QStringList lsChanged;
        for (auto it = mapBefore.cbegin(); it != mapBefore.cend(); ++it) {
            if (mapAfter.value(it.key()) != it.value())
                lsChanged << it.key();
        }
        QCOMPARE(lsChanged.join('+'), bUncouple ? QString() : sEntries);
    }
}

void QVX_PreviewCouplingTest::onlySourceCounts()
{
    poBuild();
    QVX_BaseDisplay *poFirst = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poSecond = poNew(0);
    vActivate(poFirst);
    QVX_PreviewDisplay *poPreview = poDock();
    QCOMPARE(poPreview->poGetSourceDisplay(), poFirst);
    const QString sTitle = sDockTitle();
    QCOMPARE(sTitle, poPreview->sGetOwnTitle() + " - " + poFirst->windowTitle());
    const int lCount = poPreview->lGetComputationCount();
    const QColor oBackground = poPreview->oGetBackgroundColor();

    // Both displays stay coupled; what the second sends is not for the preview.
    Q_EMIT poSecond->sigGetPreviewData(poSecond);
    Q_EMIT poSecond->sigUpdatePreview(poSecond);
    Q_EMIT poSecond->sigBackgroundColorChanged(QColor("#abcdef"), 0, 1);
    Q_EMIT poSecond->sigNewDisplayTitle(QStringLiteral("Other"), 0, 1);
    Q_EMIT poSecond->sigDispClose(poSecond);
    QCOMPARE(poPreview->lGetComputationCount(), lCount);
    QCOMPARE(poPreview->oGetBackgroundColor(), oBackground);
    QCOMPARE(sDockTitle(), sTitle);
    QCOMPARE(poPreview->poGetSourceDisplay(), poFirst);

    // Live card channels never become a source.
    poSecond->getDataRequest()->vSetDeviceChannelView(true);
    poPreview->setSourceDisplay(poSecond->getDataRequest(), poSecond->getCurrentDisplaySettings());
    QCOMPARE(poPreview->poGetSourceDisplay(), poFirst);
    poPreview->setSourceDisplay(nullptr, nullptr);
    QCOMPARE(poPreview->poGetSourceDisplay(), poFirst);

    // Closing the source lets it go and gives the dock its own title back.
    poFirst->close();
    vSettle();
    QCOMPARE(poPreview->poGetSourceDisplay(), static_cast<QVX_BaseDisplay *>(nullptr));
    QVERIFY(!poPreview->poGetRequest());
    QCOMPARE(sDockTitle(), poPreview->sGetOwnTitle());
}

// A source deleted while the preview no longer hears its close (uncoupled,
// as a floated display is from the dock's preview) takes its request and
// visible area with it: the preview forgets both, so a later resize (the
// closing window's, say) does not read them.
void QVX_PreviewCouplingTest::deletedSourceIsForgotten()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poOnly = R()->findDisplay(0, 0);
    QVERIFY(poOnly);
    vActivate(poOnly);
    QVX_PreviewDisplay *poPreview = poDock();
    QCOMPARE(poPreview->poGetSourceDisplay(), poOnly);
    QVERIFY(poPreview->poGetRequest());
    poW->connectPreviewDisplay(poOnly, poPreview, false);
    // The preview's worker may be reading the request on its own thread:
    // the preview lets go of it before the display deletes it.
    bool bForgottenFirst = false;
    connect(poOnly->getDataRequest(), &QObject::destroyed, this,
            [&bForgottenFirst, poPreview] { bForgottenFirst = !poPreview->poGetRequest(); });
    Q_EMIT poW->poGetControl()->sigCloseDisplays();
    vSettle();
    QVERIFY(bForgottenFirst);
    QVERIFY(R()->getDisplayList(255).isEmpty());
    QCOMPARE(poPreview->poGetSourceDisplay(), static_cast<QVX_BaseDisplay *>(nullptr));
    QVERIFY(!poPreview->poGetRequest());
    QVERIFY(!poPreview->poGetVisibleArea());
    poPreview->resize(poPreview->width() + 40, poPreview->height() + 10);
    vSettle();
}

void QVX_PreviewCouplingTest::activationAttaches_data()
{
    QTest::addColumn<int>("lType");
    QTest::newRow("analog") << 0;
    QTest::newRow("spread") << 4;
}

void QVX_PreviewCouplingTest::activationAttaches()
{
    QFETCH(int, lType);
    poBuild();
    QVX_BaseDisplay *poStart = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poDisplay = poNew(lType);
    vMarkColours(poDisplay);
    vActivate(poStart);
    QCOMPARE(poDock()->poGetSourceDisplay(), poStart);
    vActivate(poDisplay);

    QVX_PreviewDisplay *poPreview = poDock();
    QCOMPARE(poPreview->poGetSourceDisplay(), poDisplay);
    QCOMPARE(poPreview->poGetRequest(), poDisplay->getDataRequest());
    QCOMPARE(poPreview->poGetVisibleArea(), poDisplay->getCurrentDisplaySettings());
    QCOMPARE(poPreview->oGetCursorColor(0), QColor("#102030"));
    QCOMPARE(poPreview->oGetCursorColor(1), QColor("#405060"));
    QCOMPARE(poPreview->oGetBackgroundColor(), QColor("#708090"));
    QCOMPARE(poPreview->oGetTrigLineColor(), QColor("#a0b0c0"));
    QVERIFY(poPreview->bIsCursorMode());
    QVERIFY(!poPreview->bIsTrigLineVisible());
}

void QVX_PreviewCouplingTest::otherTypesDetachOnlyWithoutAnalog_data()
{
    QTest::addColumn<int>("lType");
    QTest::newRow("digital") << 1;
    QTest::newRow("FFT") << 2;
    QTest::newRow("histogram") << 3;
    QTest::newRow("X-Y") << 5;
}

void QVX_PreviewCouplingTest::otherTypesDetachOnlyWithoutAnalog()
{
    QFETCH(int, lType);
    poBuild();
    QVX_BaseDisplay *poAnalog = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poOther = poNew(lType);
    QVX_BaseDisplay *poSpread = poNew(4);
    vActivate(poAnalog);

    // While an analog or a spread display is open the preview keeps its source.
    vActivate(poOther);
    QCOMPARE(poDock()->poGetSourceDisplay(), poAnalog);
    poAnalog->close();
    vSettle();
    QVERIFY(poDock()->poGetSourceDisplay() != poAnalog);
    vActivate(poSpread);
    QCOMPARE(poDock()->poGetSourceDisplay(), poSpread);
    vActivate(poOther);
    QCOMPARE(poDock()->poGetSourceDisplay(), poSpread);
    QVERIFY(poDock()->bIsPreviewEnabled());

    // With the last of them gone, the other type, now active, detaches the preview.
    vActivate(poSpread);
    poSpread->close();
    vSettle();
    QCOMPARE(m_poWindow->poGetActiveDisplay(), poOther);
    QVERIFY(!poDock()->poGetSourceDisplay());
    QVERIFY(!poDock()->bIsPreviewEnabled());

    // A new analog display is followed again.
    QVX_BaseDisplay *poNewAnalog = poNew(0);
    vActivate(poNewAnalog);
    QCOMPARE(poDock()->poGetSourceDisplay(), poNewAnalog);
    QVERIFY(poDock()->bIsPreviewEnabled());
}

void QVX_PreviewCouplingTest::floatingOwnPreview_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lGuiState");
    QTest::addColumn<bool>("bEnabled");
    QTest::newRow("analog, ready") << 0 << 2 << true;
    QTest::newRow("analog, loop run") << 0 << 5 << false;
    QTest::newRow("spread, FIFO run") << 4 << 8 << false;
    QTest::newRow("spread, single run") << 4 << 3 << true;
}

void QVX_PreviewCouplingTest::floatingOwnPreview()
{
    QFETCH(int, lType);
    QFETCH(int, lGuiState);
    QFETCH(bool, bEnabled);
    poBuild();
    QVX_BaseDisplay *poDisplay = lType == 0 ? R()->findDisplay(0, 0) : poNew(lType);
    QVX_BaseDisplay *poKept = poNew(2);
    vMarkColours(poDisplay);
    vActivate(poDisplay);
    QCOMPARE(poDock()->poGetSourceDisplay(), poDisplay);

    QVX_Settings::poGetInstance()->vSetGUIState(lGuiState);
    Q_EMIT poDisplay->sigDisplayFloating(true);
    QVX_Settings::poGetInstance()->vSetGUIState(2);
    QCoreApplication::processEvents();
    QWidget *poWindow = m_poWindow->floatingWindowOf(poDisplay);
    QVERIFY(poWindow);
    const QList<QVX_PreviewDisplay *> lpoOwn = poWindow->findChildren<QVX_PreviewDisplay *>();
    QCOMPARE(lpoOwn.size(), 1);
    QVX_PreviewDisplay *poOwn = lpoOwn.first();
    QCOMPARE(poOwn->minimumHeight(), 50);
    QCOMPARE(poOwn->bIsPreviewEnabled(), bEnabled);
    QCOMPARE(poOwn->poGetSourceDisplay(), poDisplay);
    QCOMPARE(poOwn->oGetBackgroundColor(), QColor("#708090"));
    QVERIFY(poOwn->bIsCursorMode());

    // The dock's preview lets the floated display go although another docked
    // display remains, and no longer hears from it.
    QVERIFY(R()->findDisplay(2, poKept->lDisplayId));
    QVERIFY(poDock()->poGetSourceDisplay() != poDisplay);
    Q_EMIT poDisplay->sigTrigLineColorChanged(QColor("#010203"), lType, poDisplay->lDisplayId);
    QCOMPARE(poOwn->oGetTrigLineColor(), QColor("#010203"));
    QVERIFY(poDock()->oGetTrigLineColor() != QColor("#010203"));

    // Docked again, the dock's preview follows it and the own preview is gone.
    QPointer<QVX_PreviewDisplay> poOwnGuard(poOwn);
    Q_EMIT poDisplay->sigDisplayFloating(false);
    vSettle();
    QVERIFY(poOwnGuard.isNull());
    QCOMPARE(poDock()->poGetSourceDisplay(), poDisplay);
    Q_EMIT poDisplay->sigTrigLineColorChanged(QColor("#040506"), lType, poDisplay->lDisplayId);
    QCOMPARE(poDock()->oGetTrigLineColor(), QColor("#040506"));
}

void QVX_PreviewCouplingTest::ignoreTimestampsRefreshesAfterDisplay()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poFirst = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poSecond = poNew(0);
    vActivate(poSecond);
    QVX_PreviewDisplay *poPreview = poDock();
    QCOMPARE(poPreview->poGetSourceDisplay(), poSecond);
    const int lCount = poPreview->lGetComputationCount();
    // The display created last takes the setting before the preview reads it,
    // and the preview refreshes once however many analog displays exist.
    Q_EMIT poW->sigADispIgnoreTimestampsButton(poSecond->lDisplayId, true);
    QVERIFY(poSecond->poControl->bIgnoreTimestamps);
    QVERIFY(!poFirst->poControl->bIgnoreTimestamps);
    QVERIFY(poPreview->bGetIgnoreTimestamps());
    QCOMPARE(poPreview->lGetComputationCount(), lCount + 1);
}

void QVX_PreviewCouplingTest::infoPanelFollowsActivation()
{
    QVX_MainWindow *poW = poBuild();
    QVX_DlgInfo *poInfo = poW->poDlgInfo;
    QVERIFY(poInfo);
    QVX_DlgInfoTree *poTree = poInfo->poInfoTree;
    // The display row of a display: the child of its group's header.
    auto poRow = [poTree](const QString &sHeader, int lIndex) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> lo = poTree->findItems(sHeader, Qt::MatchExactly);
        return lo.isEmpty() ? nullptr : lo.first()->child(lIndex);
    };
    auto bBold = [](QTreeWidgetItem *po) { return po && po->font(0).weight() == QFont::Bold; };
    QVX_BaseDisplay *poAnalog = R()->findDisplay(0, 0);
    QVX_BaseDisplay *poFFT = poNew(2);
    QVERIFY(poRow("FFT Displays", 0));
    QVERIFY(bBold(poRow("FFT Displays", 0)));
    QVERIFY(!bBold(poRow("Analog Displays", 0)));
    vActivate(poAnalog);
    QVERIFY(bBold(poRow("Analog Displays", 0)));
    QVERIFY(!bBold(poRow("FFT Displays", 0)));
    // The panel hears every display's cursor colours and titles.
    QCOMPARE(poRow("FFT Displays", 0)->child(0)->foreground(0).color(), poFFT->getDisplayColor(4));
    QCOMPARE(poRow("FFT Displays", 0)->child(1)->foreground(0).color(), poFFT->getDisplayColor(5));
    Q_EMIT poFFT->sigNewDisplayTitle(QStringLiteral("Spectrum"), 2, poFFT->lDisplayId);
    QCOMPARE(poRow("FFT Displays", 0)->text(0), QStringLiteral("Spectrum"));
    QCOMPARE(poRow("Analog Displays", 0)->text(0), QStringLiteral("Analog Display (0)"));

    // A window of no known kind: the row that was bold stays so until the
    // next build, which shows no display bold; back to a display: its row.
    poFFT->setAccessibleName(QStringLiteral("NoDisplay"));
    poW->poGetMdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(poFFT->parentWidget()));
    QCoreApplication::processEvents();
    QVERIFY(bBold(poRow("Analog Displays", 0)));
    poInfo->slUpdateInfos();
    QVERIFY(!bBold(poRow("Analog Displays", 0)));
    QVERIFY(!bBold(poRow("FFT Displays", 0)));
    vActivate(poAnalog);
    QVERIFY(bBold(poRow("Analog Displays", 0)));
}

QTEST_MAIN(QVX_PreviewCouplingTest)
void QVX_PreviewCouplingTest::titleAfterLanguageChange()
{
    poBuild();
    QVX_BaseDisplay *poSecond = poNew(0);
    vActivate(poSecond);
    const QString sWant = poDock()->sGetOwnTitle() + " - " + poSecond->windowTitle();
    QCOMPARE(sDockTitle(), sWant);
    // The user picks a language in the menu: the dock still names the source.
    QAction oEnglish(QStringLiteral("English"), nullptr);
    oEnglish.setData(0);
    m_poWindow->slSetLanguage(&oEnglish);
    QCoreApplication::processEvents();
    QCOMPARE(sDockTitle(), sWant);
}

#include "qvxpreviewcoupling_test.moc"
