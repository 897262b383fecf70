// SPDX-License-Identifier: GPL-3.0-or-later
// The channel labels of analog displays in the main window on the demo
// digitizer: a label dragged onto another display moves its channel there
// (with Control it is copied), the chooser behind "Add channels ...", and
// drops on a label that carry nothing the display can take.
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "tests/guisupport/qvxdragdriver.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "settings/qvx_settings.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace {

QList<int> llIds(QVX_BaseDisplay *poDisplay)
{
    QList<int> l;
    QVX_DataRequestSettings *R = poDisplay->getDataRequest();
    for (int i = 0; i < R->lGetNumChannelIds(); ++i)
        l << R->lGetChannelIdAt(i);
    return l;
}

QStringList lsLabels(QVX_BaseDisplay *poDisplay) { return poDisplay->poChannels->getChannelNames(); }

QVX_ChannelLabel *poLabel(QVX_BaseDisplay *poDisplay, int i)
{
    return poDisplay->poChannels->vpoGetLabels()[size_t(i)];
}

QByteArray ayIds(std::initializer_list<qint32> llList)
{
    QByteArray ay;
    QDataStream oStream(&ay, QIODevice::WriteOnly);
    for (qint32 l : llList)
        oStream << l;
    return ay;
}

}  // namespace

class QvxChannelPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void labelMovesAndCopiesToAnotherDisplay();
    void chooserAddsChannels();
    void dropsOnLabel_data();
    void dropsOnLabel();

private:
    // The window with its start display showing the card's inputs.
    QVX_AnalogDisplay *poStartDisplay();

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxChannelPanelTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxchannelpanel";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    qRegisterMetaType<QVX_Channel *>();
}

void QvxChannelPanelTest::init() { vResetAppProgramSettings(); }
void QvxChannelPanelTest::cleanup() { vCloseDisplayTestWindow(m_poWindow); }

QVX_AnalogDisplay *QvxChannelPanelTest::poStartDisplay()
{
    m_poWindow = poOpenDisplayTestWindow();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    if (poRegistry->getNrOfDisplays(0) == 0)
        m_poWindow->slNewAnalogDisplay();
    auto *po = qobject_cast<QVX_AnalogDisplay *>(poRegistry->getAnalogDisplay(0));
    if (po && po->getDataRequest()->lGetNumChannelIds() == 0) {
        std::vector<QVX_Channel *> vpo;
        QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        for (uint32_t i = 0; poCard && poCard->poGetAIChannel(i); ++i)
            vpo.push_back(poCard->poGetAIChannel(i));
        po->slAddChannels(&vpo, false);
    }
    return po;
}

void QvxChannelPanelTest::labelMovesAndCopiesToAnotherDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the offscreen platform ends every drag at once; the xvfb run of this test drags");
    QVX_AnalogDisplay *poFirst = poStartDisplay();
    QVERIFY(poFirst);
    auto *poSecond = qobject_cast<QVX_AnalogDisplay *>(poNewTestDisplay(m_poWindow.get(), 0));
    QVERIFY(poSecond && poSecond != poFirst);
    m_poWindow->showMaximized();
    m_poWindow->poGetMdiArea()->tileSubWindows();
    QVERIFY(QTest::qWaitForWindowExposed(m_poWindow.get()));
    // The tiled sub-windows are laid out (their posted layout requests
    // taken) before the drag aims at them.
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow.get(), 2));
    QTRY_VERIFY_WITH_TIMEOUT(poLabel(poFirst, 0) && poLabel(poFirst, 0)->isVisible() &&
                                 poSecond->poGetScreen()->isVisible(),
                             10000);
    const QList<int> llStart = llIds(poFirst);
    QVERIFY(llStart.size() >= 2);
    QCOMPARE(llIds(poSecond), QList<int>());

    // Moved: the second display shows the channel, the first no longer.
    QVX_BaseDisplayScreen *poTarget = poSecond->poGetScreen();
    vRunMouseDrag(poLabel(poFirst, 0), poTarget, poTarget->rect().center());
    QTRY_COMPARE(llIds(poSecond), QList<int>({llStart[0]}));
    QCOMPARE(llIds(poFirst), llStart.mid(1));
    QCOMPARE(lsLabels(poSecond).size(), 1);
    QCOMPARE(lsLabels(poFirst).size(), llStart.size() - 1);

    // Copied with Control: both show it.
    vRunMouseDrag(poLabel(poFirst, 0), poTarget, poTarget->rect().center(), Qt::ControlModifier);
    QTRY_COMPARE(llIds(poSecond), QList<int>({llStart[0], llStart[1]}));
    QCOMPARE(llIds(poFirst), llStart.mid(1));

    // Back onto the first display's own plot, where it is shown already:
    // nothing changes.
    vRunMouseDrag(poLabel(poFirst, 0), poFirst->poGetScreen(), poFirst->poGetScreen()->rect().center());
    QCOMPARE(llIds(poFirst), llStart.mid(1));
    // Within the panel: the first label onto the right half of the last,
    // with the panel so narrow that the last label begins a row of its own.
    QWidget *poFrame = poFirst->parentWidget();
    QVX_BaseDisplayChannels *poPanel = poFirst->poChannels;
    const int lLabels = poPanel->lGetLabelsInUse();
    QVERIFY(lLabels >= 2);
    QVX_ChannelLabel *poLast = poLabel(poFirst, lLabels - 1);
    // A wide screen shows them in one row: the panel loses half the last
    // label's width.
    if (poLast->y() == poLabel(poFirst, 0)->y()) {
        const int lPanelWidth = poLast->x() + poLast->width() / 2;
        poFrame->resize(poFrame->width() - (poPanel->width() - lPanelWidth), poFrame->height());
    }
    QTRY_VERIFY_WITH_TIMEOUT(poLast->isVisible() && poLast->y() > poLabel(poFirst, 0)->y() &&
                                 poLast->x() <= poLabel(poFirst, 0)->x(),
                             10000);
    vRunMouseDrag(poLabel(poFirst, 0), poLast, QPoint(poLast->width() - 3, poLast->height() / 2));
    QList<int> llExpected = llStart.mid(2);
    llExpected << llStart[1];
    QCOMPARE(llIds(poFirst), llExpected);
    QCOMPARE(poLabel(poFirst, llExpected.size() - 1)->lGetChannelId(), llStart[1]);
}

void QvxChannelPanelTest::chooserAddsChannels()
{
    QVX_AnalogDisplay *poDisplay = poStartDisplay();
    QVERIFY(poDisplay);
    const QList<int> llStart = llIds(poDisplay);
    QVERIFY(llStart.size() >= 2);
    poDisplay->poChannels->slRemoveChannel(llStart[1]);
    QCOMPARE(llIds(poDisplay).size(), llStart.size() - 1);
    QStringList lsRows;
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [&lsRows](QWidget *poDialog) {
        auto *poList = poDialog->findChild<QListWidget *>("poChannelList");
        if (!poList)
            return false;
        for (int i = 0; i < poList->count(); ++i)
            lsRows << poList->item(i)->text();
        return QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actPickRow("poChannelList", 0),
                                           QVX_DialogAnswerer::actClickText("Ok")})(poDialog);
    });
    QMenu *poMenu = poLabel(poDisplay, 0)->poPrepareContextMenu();
    QAction *poAdd = nullptr;
    for (QAction *po : poMenu->actions())
        if (po->text() == "Add channels ...")
            poAdd = po;
    QVERIFY(poAdd);
    poAdd->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Select Channels"));
    // Only the channel the display does not show is offered.
    QVX_Channel *poRemoved = QVX_Settings::poGetInstance()->poGetChannelById(llStart[1]);
    QCOMPARE(lsRows, QStringList({poRemoved->sGetName()}));
    QCOMPARE(llIds(poDisplay).size(), llStart.size());
    QVERIFY(llIds(poDisplay).contains(llStart[1]));
    QVERIFY(lsLabels(poDisplay).contains(poRemoved->sGetName()));
}

void QvxChannelPanelTest::dropsOnLabel_data()
{
    QTest::addColumn<int>("lCase");
    QTest::addColumn<bool>("bAdded");
    QTest::newRow("a channel the display lacks") << 0 << true;
    QTest::newRow("an id that names no channel") << 1 << false;
    QTest::newRow("a truncated payload") << 2 << false;
    QTest::newRow("a channel the display shows") << 3 << false;
}

// Drops from outside the program's labels (the channel list, another
// program) onto a label.
void QvxChannelPanelTest::dropsOnLabel()
{
    QFETCH(int, lCase);
    QFETCH(bool, bAdded);
    QVX_AnalogDisplay *poDisplay = poStartDisplay();
    QVERIFY(poDisplay);
    const QList<int> llStart = llIds(poDisplay);
    poDisplay->poChannels->slRemoveChannel(llStart.last());
    const QList<int> llBefore = llIds(poDisplay);
    const QByteArray ay = lCase == 0   ? ayIds({llStart.last()})
                          : lCase == 1 ? ayIds({987654})
                          : lCase == 2 ? ayIds({llStart.last()}).left(3)
                                       : ayIds({llStart.first()});
    QMimeData oMime;
    oMime.setText("a channel");
    oMime.setData("analogchannel", ay);
    QVX_ChannelLabel *po = poLabel(poDisplay, 0);
    // As the platform delivers them: the enter, then the drop.
    QDragEnterEvent oEnter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(po, &oEnter);
    QDropEvent oDrop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(po, &oDrop);
    QCOMPARE(llIds(poDisplay), bAdded ? llBefore + QList<int>{llStart.last()} : llBefore);
    QCOMPARE(lsLabels(poDisplay).size(), llIds(poDisplay).size());
}

QTEST_MAIN(QvxChannelPanelTest)
#include "qvxchannelpanel_test.moc"
