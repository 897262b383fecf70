// SPDX-License-Identifier: GPL-3.0-or-later
// Tool bars, drop-down tool buttons and link actions, driven through real widgets.
#include <QDesktopServices>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "automation/qvx_documentation.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/toolbars/qvx_actionlinkweb.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "widgets/toolbars/qvx_toolbutton.h"

class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

namespace {
QIcon oColourIcon(Qt::GlobalColor eColour)
{
    QPixmap oPixmap(16, 16);
    oPixmap.fill(eColour);
    return QIcon(oPixmap);
}

// A main window with one tool bar holding a drop-down button of three exclusive,
// shown actions (red, green, blue) and one plain action.
struct BarFixture
{
    QMainWindow oWindow;
    QVX_ToolBar *poBar;
    QVX_ToolButton *poButton;
    QList<QVX_Action *> loMenu;
    QVX_Action *poPlain;

    BarFixture()
    {
        poBar = new QVX_ToolBar(QStringLiteral("Display"), QStringLiteral("toolbar.html"), &oWindow);
        oWindow.addToolBar(poBar);
        oWindow.setCentralWidget(new QWidget(&oWindow));
        poButton = new QVX_ToolButton(&oWindow);
        for (Qt::GlobalColor eColour : {Qt::red, Qt::green, Qt::blue}) {
            QVX_Action *poAction = new QVX_Action(oColourIcon(eColour), &oWindow, true, true);
            poAction->setCheckable(true);
            poButton->addMenuAction(poAction);
            loMenu.append(poAction);
        }
        poPlain = new QVX_Action(oColourIcon(Qt::yellow), QStringLiteral("Start"), &oWindow);
        poPlain->bShowInToolBar = true;
        poBar->aItems = {poButton, poPlain};
    }
};
}

class QvxToolBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<QAction *>(); }

    void actionConstructorsSetFlags()
    {
        QObject oOwner;
        QVX_Action oPlain(&oOwner);
        QVX_Action oIcon(QIcon(), &oOwner);
        QVX_Action oText(QIcon(), QStringLiteral("Run"), &oOwner);
        QVX_Action oCatalogue(QIcon(), &oOwner, true, true);
        for (QVX_Action *poAction : {&oPlain, &oIcon, &oText}) {
            QVERIFY(poAction->isAction());
            QVERIFY(!poAction->bShowInToolBar);
            QVERIFY(!poAction->bConfigurable);
            QVERIFY(poAction->bNotifySettingsChange);
        }
        QCOMPARE(oText.text(), QStringLiteral("Run"));
        QVERIFY(oCatalogue.bShowInToolBar && oCatalogue.bConfigurable && oCatalogue.bNotifySettingsChange);
        QVERIFY(oCatalogue.text().isEmpty());
        QVERIFY(!QVX_ToolButton().isAction());
    }

    void firstActionGivesIconWithoutSignal()
    {
        QVX_ToolButton oButton;
        QSignalSpy oTriggered(&oButton, &QVX_ToolButton::sigActionTriggered);
        const QIcon oRed = oColourIcon(Qt::red);
        QVX_Action oFirst(oRed, &oButton);
        QVX_Action oSecond(oColourIcon(Qt::green), &oButton);
        oButton.addMenuAction(&oFirst);
        QCOMPARE(oButton.icon().cacheKey(), oRed.cacheKey());
        oButton.addMenuAction(&oSecond);
        QCOMPARE(oButton.icon().cacheKey(), oRed.cacheKey());
        QCOMPARE(oTriggered.count(), 0);
        QCOMPARE(oButton.popupMode(), QToolButton::InstantPopup);
        QVERIFY(oButton.menu());
        QCOMPARE(oButton.menu()->actions().size(), 2);
    }

    void actionAtOutsideTheGroupIsNull()
    {
        QVX_ToolButton oButton;
        QVX_Action oOurs(QIcon(), &oButton);
        QAction oForeign(&oButton);
        oButton.addMenuAction(&oOurs);
        oButton.addMenuAction(&oForeign);
        QCOMPARE(oButton.actionCount(), 2);
        QCOMPARE(oButton.actionAt(0), &oOurs);
        QVERIFY(!oButton.actionAt(1));
        QVERIFY(!oButton.actionAt(oButton.actionCount()));
        QVERIFY(!oButton.actionAt(-1));
    }

    void setCurrentActionChecksAndReports()
    {
        BarFixture oFixture;
        QSignalSpy oTriggered(oFixture.poButton, &QVX_ToolButton::sigActionTriggered);
        oFixture.poButton->setCurrentAction(oFixture.loMenu.at(2));
        QVERIFY(oFixture.loMenu.at(2)->isChecked());
        QCOMPARE(oTriggered.count(), 1);
        QCOMPARE(oTriggered.at(0).at(0).value<QAction *>(), oFixture.loMenu.at(2));
        QCOMPARE(oFixture.poButton->icon().cacheKey(), oFixture.loMenu.at(2)->icon().cacheKey());

        QVX_Action oOutside(oColourIcon(Qt::black), &oFixture.oWindow);
        oOutside.setCheckable(true);
        oFixture.poButton->setCurrentAction(&oOutside);
        QVERIFY(!oOutside.isChecked());
        QCOMPARE(oTriggered.count(), 1);
    }

    // Hiding the current action in the setup hands the button to the last one still shown.
    void hiddenCurrentActionHandsOverToLastShown()
    {
        BarFixture oFixture;
        oFixture.oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oWindow));
        oFixture.poBar->rebuild();
        oFixture.poButton->setCurrentAction(oFixture.loMenu.at(2));
        QSignalSpy oButtonTriggered(oFixture.poButton, &QVX_ToolButton::sigActionTriggered);
        QSignalSpy oBarTriggered(oFixture.poBar, &QToolBar::actionTriggered);

        oFixture.loMenu.at(2)->bShowInToolBar = false;
        oFixture.poBar->rebuild();

        QVX_Action *poGreen = oFixture.loMenu.at(1);
        QVERIFY(poGreen->isChecked());
        QVERIFY(!oFixture.loMenu.at(2)->isChecked());
        QVERIFY(!oFixture.loMenu.at(2)->isVisible());
        QCOMPARE(oButtonTriggered.count(), 1);
        QCOMPARE(oButtonTriggered.at(0).at(0).value<QAction *>(), poGreen);
        QCOMPARE(oBarTriggered.count(), 1);
        QCOMPARE(oBarTriggered.at(0).at(0).value<QAction *>(), poGreen);
        QCOMPARE(oFixture.poButton->icon().cacheKey(), poGreen->icon().cacheKey());
        QTRY_VERIFY(oFixture.poButton->isVisible());
    }

    // One menu choice runs its command once, however often the bar was rebuilt.
    void menuChoiceReachesBarOnceAfterRebuilds()
    {
        BarFixture oFixture;
        oFixture.oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oWindow));
        for (int i = 0; i < 4; ++i)
            oFixture.poBar->rebuild();
        QSignalSpy oBarTriggered(oFixture.poBar, &QToolBar::actionTriggered);
        oFixture.loMenu.at(1)->trigger();
        QCOMPARE(oBarTriggered.count(), 1);
        QCOMPARE(oBarTriggered.at(0).at(0).value<QAction *>(), oFixture.loMenu.at(1));
        // The bar holds one entry per item, not one per rebuild.
        QCOMPARE(oFixture.poBar->actions().size(), 2);
        QTRY_VERIFY(oFixture.poButton->isVisible());
        QCOMPARE(oFixture.poButton->parentWidget(), oFixture.poBar);
    }

    void barWithNothingShownIsEmpty()
    {
        BarFixture oFixture;
        for (QVX_Action *poAction : qAsConst(oFixture.loMenu))
            poAction->bShowInToolBar = false;
        oFixture.poPlain->bShowInToolBar = false;
        oFixture.oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oWindow));
        for (int i = 0; i < 2; ++i) {
            oFixture.poBar->rebuild();
            QCoreApplication::processEvents();
            // The button is added but stays hidden; the plain action is left out.
            QCOMPARE(oFixture.poBar->actions().size(), 1);
            QVERIFY(!oFixture.poBar->actions().first()->isVisible());
            QVERIFY(!oFixture.poButton->isVisible());
            QVERIFY(!oFixture.poBar->actions().contains(oFixture.poPlain));
        }
        // Shown again after the setup: the button comes back inside the bar.
        oFixture.loMenu.at(0)->bShowInToolBar = true;
        oFixture.poBar->rebuild();
        QCoreApplication::processEvents();
        QVERIFY(oFixture.poButton->isVisible());
        QVERIFY(!oFixture.poButton->isWindow());
    }

    void allActionsInItemOrder()
    {
        BarFixture oFixture;
        oFixture.poButton->addMenuAction(new QAction(&oFixture.oWindow));
        const QList<QVX_Action *> loExpected = {oFixture.loMenu.at(0), oFixture.loMenu.at(1), oFixture.loMenu.at(2),
                                                oFixture.poPlain};
        QCOMPARE(oFixture.poBar->allActions(), loExpected);
    }

    void rightClickAsksForSetupWithoutMenu()
    {
        BarFixture oFixture;
        oFixture.poBar->rebuild();
        oFixture.oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oWindow));
        QSignalSpy oSetup(oFixture.poBar, &QVX_ToolBar::sigSetupToolbar);
        const QPoint oPos(oFixture.poBar->width() - 3, oFixture.poBar->height() / 2);
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, oFixture.poBar->mapToGlobal(oPos));
        QApplication::sendEvent(oFixture.poBar, &oEvent);
        QCOMPARE(oSetup.count(), 1);
        QCOMPARE(oSetup.at(0).at(0).value<QVX_ToolBar *>(), oFixture.poBar);
        QVERIFY(oEvent.isAccepted());
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activePopupWidget());
    }

    void f1OnBarOpensItsPage()
    {
        // The page lies in a folder of the test's own; a missing page would
        // be answered with a message box.
        QTemporaryDir oPages;
        QVERIFY(oPages.isValid());
        QFile oPage(oPages.filePath(QStringLiteral("toolbar.html")));
        QVERIFY(oPage.open(QIODevice::WriteOnly));
        oPage.close();
        QVX_Documentation::vSetDocumentationFolder(oPages.path() + QLatin1Char('/'));
        LinkCatcher oCatcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
        BarFixture oFixture;
        oFixture.oWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oFixture.oWindow));
        QTest::keyClick(oFixture.poBar, Qt::Key_F1);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVX_Documentation::vSetDocumentationFolder(QString());
        QCOMPARE(oCatcher.loUrls.size(), 1);
        QVERIFY(oCatcher.loUrls.first().toLocalFile().endsWith(QLatin1String("/toolbar.html")));
    }

    void linkActionsOpenTheirAddress_data()
    {
        const QString sBase = QVX_ActionLinkWeb::sGetWebSiteBase();
        QTest::addColumn<QString>("sPath");
        QTest::addColumn<bool>("bDownload");
        QTest::addColumn<QString>("sExpected");
        QTest::newRow("application note") << "an_creating_waveforms_for_awg.pdf" << true
                                          << sBase + "sites/default/files/download/an_creating_waveforms_for_awg.pdf";
        QTest::newRow("knowledge base") << "en/kategorie/quvex-6" << false << sBase + "en/kategorie/quvex-6";
        QTest::newRow("site root") << "" << false << sBase;
    }
    void linkActionsOpenTheirAddress()
    {
        QFETCH(QString, sPath);
        QFETCH(bool, bDownload);
        QFETCH(QString, sExpected);
        QVERIFY(QVX_ActionLinkWeb::sGetWebSiteBase().endsWith(QLatin1Char('/')));
        LinkCatcher oCatcher;
        const QString sScheme = QUrl(sExpected).scheme();
        QDesktopServices::setUrlHandler(sScheme, &oCatcher, "slOpen");
        QVX_ActionLinkWeb oLink(QIcon(), QStringLiteral("Link"), sPath, nullptr, bDownload);
        QCOMPARE(oLink.sLink, sExpected);
        oLink.trigger();
        QDesktopServices::unsetUrlHandler(sScheme);
        QCOMPARE(oCatcher.loUrls.size(), 1);
        QCOMPARE(oCatcher.loUrls.first(), QUrl(sExpected));
    }
};

QTEST_MAIN(QvxToolBarTest)
#include "qvxtoolbar_test.moc"
