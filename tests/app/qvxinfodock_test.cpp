// SPDX-License-Identifier: GPL-3.0-or-later
// The "Info" dock in the real window on the demo digitizer: at start the
// analog display's block, bold; a second display of another type listed
// beside it and activation moving the bold row; select mode from the
// right-click menu hiding a cursor row and telling the window; closing the
// active display dropping its block.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "dialogs/panels/analogchannelinfoitems.h"
#include "dialogs/panels/analogdisplayinfoitems.h"
#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_channel.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "widgets/qvx_dockwidget.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "tests/support/qvx_testpaths.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

class QVX_InfoDockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void displaysListedAndActivated();
    void settingsHideARow();
    void jumpFromAValueRow();

private:
    QVX_DlgInfoTree *T() const { return m_poWindow->poDlgInfo->poInfoTree; }
    QTreeWidgetItem *poDisplayRow(const QString &sHeader, int lIndex) const
    {
        const QList<QTreeWidgetItem *> lo = T()->findItems(sHeader, Qt::MatchExactly);
        return lo.isEmpty() ? nullptr : lo.first()->child(lIndex);
    }
    static bool bBold(QTreeWidgetItem *po) { return po && po->font(0).weight() == QFont::Bold; }
    // Scrolls the row into the tree's view and tells whether it is wholly
    // there: the window lays its docks out late on a busy machine.
    bool bInView(QTreeWidgetItem *po) const
    {
        T()->scrollToItem(po);
        const QRect oRect = T()->visualItemRect(po);
        return oRect.isValid() && T()->viewport()->rect().contains(oRect);
    }
    void vActivate(QVX_BaseDisplay *poDisplay);
    // Floats the dock at a size of its own: a small window shares its left
    // side among many docks, down to no height for this one.
    void vGiveTheDockRoom();

    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_InfoDockTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxinfodock"));
}

void QVX_InfoDockTest::init()
{
    vResetAppProgramSettings();
    m_poWindow = poOpenDisplayTestWindow();
    QVERIFY(m_poWindow);
}

void QVX_InfoDockTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_InfoDockTest::vActivate(QVX_BaseDisplay *poDisplay)
{
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    m_poWindow->poGetMdiArea()->setActiveSubWindow(poSub);
    QCoreApplication::processEvents();
}

void QVX_InfoDockTest::vGiveTheDockRoom()
{
    auto *poDock = m_poWindow->findChild<QVX_DockWidget *>(QStringLiteral("Info"));
    QVERIFY(poDock);
    poDock->setFloating(true);
    poDock->setGeometry(100, 100, 400, 400);
    poDock->show();
    QTRY_VERIFY(T()->viewport()->height() > 200);
}

void QVX_InfoDockTest::displaysListedAndActivated()
{
    auto *poDock = m_poWindow->findChild<QVX_DockWidget *>(QStringLiteral("Info"));
    QVERIFY(poDock);
    QCOMPARE(poDock->widget(), static_cast<QWidget *>(m_poWindow->poDlgInfo));
    QVERIFY(poDock->isVisible());
    // At start: the analog display's block, its row bold.
    QTreeWidgetItem *poAnalog = poDisplayRow("Analog Displays", 0);
    QVERIFY(poAnalog);
    QCOMPARE(poAnalog->text(0), QStringLiteral("Analog Display (0)"));
    QTRY_VERIFY(bBold(poDisplayRow("Analog Displays", 0)));
    poAnalog = poDisplayRow("Analog Displays", 0);
    // The values come from the display's cursor reports.
    QVERIFY(poAnalog->child(0)->text(0).startsWith(QStringLiteral("Cursor A  ")));
    QVERIFY(poAnalog->child(1)->text(0).startsWith(QStringLiteral("Cursor B  ")));
    QVERIFY(poAnalog->child(2)->text(0).startsWith(QStringLiteral("Cursor B-A  ")));
    QVERIFY(poAnalog->child(0)->foreground(0).color().isValid());

    // A digital display beside it: both blocks; the new one is active.
    QVX_BaseDisplay *poFirst = QVX_DisplayControl::poGetInstance()->findDisplay(0, 0);
    QVX_BaseDisplay *poDigital = poNewTestDisplay(m_poWindow.get(), 1);
    QVERIFY(poDigital);
    QCoreApplication::processEvents();
    QCOMPARE(poDisplayRow("Digital Displays", 0)->text(0),
             QStringLiteral("Digital Display (%1)").arg(poDigital->lDisplayId));
    QTRY_VERIFY(bBold(poDisplayRow("Digital Displays", 0)));
    QVERIFY(!bBold(poDisplayRow("Analog Displays", 0)));
    vActivate(poFirst);
    QVERIFY(bBold(poDisplayRow("Analog Displays", 0)));
    QVERIFY(!bBold(poDisplayRow("Digital Displays", 0)));

    // The active display closes: its block goes, no row points at it.
    vActivate(poDigital);
    QVERIFY(bBold(poDisplayRow("Digital Displays", 0)));
    qobject_cast<QMdiSubWindow *>(poDigital->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QTRY_VERIFY(T()->findItems("Digital Displays", Qt::MatchExactly).isEmpty());
    QVERIFY(T()->oDigitalDisplayItems.isEmpty());
    // Only the display the window activated next may be bold.
    BaseDisplayInfoItems *poAnalogItems = T()->oAnalogDisplayItems.value(0);
    QCOMPARE(bBold(poDisplayRow("Analog Displays", 0)), T()->poActiveDisplayItems == poAnalogItems);
    QVERIFY(!T()->poActiveDisplayItems || T()->poActiveDisplayItems == poAnalogItems);
}

void QVX_InfoDockTest::settingsHideARow()
{
    vGiveTheDockRoom();
    QTreeWidgetItem *poAnalog = poDisplayRow("Analog Displays", 0);
    QVERIFY(poAnalog);
    QTRY_VERIFY2(bInView(poAnalog), "the dock does not show the row");
    // Right click on the display row, "Settings ...".
    {
        QVX_DialogAnswerer oAnswer("QMenu", [](QWidget *poMenu) {
            for (QAction *poAction : static_cast<QMenu *>(poMenu)->actions()) {
                if (poAction->text() == QLatin1String("Settings ...")) {
                    poMenu->close();
                    poAction->trigger();
                    return true;
                }
            }
            return false;
        });
        const QPoint oPos = T()->visualItemRect(poAnalog).center();
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, T()->viewport()->mapToGlobal(oPos));
        QCoreApplication::sendEvent(T()->viewport(), &oEvent);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(T()->bSelectMode);
    auto *poOk = m_poWindow->poDlgInfo->findChild<QPushButton *>(QStringLiteral("poButtonOk"));
    QVERIFY(poOk && poOk->isVisible());
    // Untick "Cursor B" by its check box.
    QTreeWidgetItem *poCursorB = poDisplayRow("Analog Displays", 0)->child(1);
    QTRY_VERIFY2(bInView(poCursorB), "the dock does not show the row");
    QStyleOptionViewItem oOption;
    oOption.initFrom(T()->viewport());
    oOption.rect = T()->visualItemRect(poCursorB);
    oOption.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect oCheck = T()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &oOption, T());
    QTest::mouseClick(T()->viewport(), Qt::LeftButton, Qt::NoModifier, oCheck.center());
    QCOMPARE(poCursorB->checkState(0), Qt::Unchecked);
    QSignalSpy oChanged(m_poWindow->poDlgInfo, &QVX_SetupDialog::sigNotifySettingsChanged);
    QTest::mouseClick(poOk, Qt::LeftButton);
    QCOMPARE(oChanged.count(), 1);
    QVERIFY(!poOk->isVisible());
    QTreeWidgetItem *poRow = poDisplayRow("Analog Displays", 0);
    QVERIFY(!poRow->child(0)->isHidden());
    QVERIFY(poRow->child(1)->isHidden());
    QVERIFY(!poRow->child(2)->isHidden());
    // The window's own rebuilds keep the choice.
    QVX_BaseDisplay *poFFT = poNewTestDisplay(m_poWindow.get(), 2);
    QVERIFY(poFFT);
    QCoreApplication::processEvents();
    QVERIFY(poDisplayRow("Analog Displays", 0)->child(1)->isHidden());
    QVERIFY(!poDisplayRow("FFT Displays", 0)->child(1)->isHidden());
    QCOMPARE(m_poWindow->poDlgInfo->oGetViewState().avoDisplays[0].value(0).bCursorBHidden, true);
}

void QVX_InfoDockTest::jumpFromAValueRow()
{
    // A card input's result line as the calculation values will show it:
    // a value row (its job unknown here) with one line below it that has a
    // position. The tree's own build makes the channel row.
    vGiveTheDockRoom();
    QVX_BaseDisplay *poFFT = poNewTestDisplay(m_poWindow.get(), 2);
    QVERIFY(poFFT);
    QVERIFY(!T()->oAnalogChannelItems.isEmpty());
    BaseChannelInfoItems *poItems = T()->oAnalogChannelItems.first();
    poItems->bHasValues = true;
    T()->slUpdateInfos();
    QVERIFY(poItems->poChannelItem);
    QCOMPARE(poItems->poChannelItem->text(0), poItems->poChannel->sGetName());
    auto *poValue = new QVX_TreeInfoItem(poItems->poChannelItem, 1, QStringLiteral("Mean 0 V"), QIcon(), false, false);
    poValue->lJobID = 999999;
    auto *poLine = new QVX_TreeInfoItem(poValue, 1, QStringLiteral("Max 1 V"), QIcon(), false, false);
    poLine->bHasPosition = true;
    poLine->dPosX = 5.0;
    poItems->poChannelItem->setExpanded(true);
    poValue->setExpanded(true);
    QTRY_VERIFY2(bInView(poLine), "the dock does not show the row");
    T()->setCurrentItem(poLine);
    QCOMPARE(T()->oSelectedItems.value(0), static_cast<QTreeWidgetItem *>(poLine));

    QSignalSpy oJump(m_poWindow->poDlgInfo, QOverload<int, int, double>::of(&QVX_DlgInfo::sigScrollToPosition));
    QSignalSpy oToDisplay(m_poWindow.get(), QOverload<int, double>::of(&QVX_MainWindow::sigADispJumpPositionX));
    QStringList lsTargets;
    bool bEnabled = false;
    {
        QVX_DialogAnswerer oAnswer("QMenu", [&](QWidget *poMenu) {
            QMenu *poJumpTo = T()->poMenuJumpTo;
            bEnabled = poJumpTo->isEnabled();
            for (QAction *poAction : poJumpTo->actions())
                lsTargets << poAction->text();
            poMenu->close();
            if (!poJumpTo->actions().isEmpty())
                poJumpTo->actions().first()->trigger();
            return true;
        });
        const QPoint oPos = T()->visualItemRect(poLine).center();
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oPos, T()->viewport()->mapToGlobal(oPos));
        QCoreApplication::sendEvent(T()->viewport(), &oEvent);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(bEnabled);
    QVX_BaseDisplay *poAnalog = QVX_DisplayControl::poGetInstance()->findDisplay(0, 0);
    QVERIFY2(lsTargets.contains(poAnalog->sGetTitle()), qPrintable(lsTargets.join(", ")));
    QVERIFY2(!lsTargets.contains(poFFT->sGetTitle()), qPrintable(lsTargets.join(", ")));
    QCOMPARE(oJump.count(), 1);
    QCOMPARE(oJump.at(0).at(0).toInt(), 0);
    QCOMPARE(oJump.at(0).at(1).toInt(), 0);
    QCOMPARE(oJump.at(0).at(2).toDouble(), 5.0);
    QCOMPARE(oToDisplay.count(), 1);
}

QTEST_MAIN(QVX_InfoDockTest)
#include "qvxinfodock_test.moc"
