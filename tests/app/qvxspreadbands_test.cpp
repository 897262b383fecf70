// SPDX-License-Identifier: GPL-3.0-or-later
// A spread display opened in the main window: the card channels it is
// given get one band each in its band panel, the bands reach the scale
// table its thread reads, and Ch- in the window changes what the
// controller draws. Saves a picture of the display.
#include <QDir>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_device.h"
#include "dialogs/display/qvx_dlgspreadtoolbuttons.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"

class QvxSpreadBandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { vResetAppProgramSettings(); }
    void cleanup() { vCloseDisplayTestWindow(m_poWindow); }
    void bandsInTheWindow();

private:
    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxSpreadBandsTest::initTestCase()
{
    qRegisterMetaType<QVX_Channel*>("QVX_Channel*");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxspreadbands";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QvxSpreadBandsTest::bandsInTheWindow()
{
    m_poWindow = poOpenDisplayTestWindow();
    auto* poDisplay = qobject_cast<QVX_SpreadDisplay*>(poNewTestDisplay(m_poWindow.get(), 4));
    QVERIFY(poDisplay);
    if (auto* poSub = qobject_cast<QMdiSubWindow*>(poDisplay->parentWidget()))
        poSub->resize(640, 260);
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    std::vector<QVX_Channel*> vpo;
    for (uint32_t i = 0; i < 8; ++i)
        if (QVX_DevAIChannel* po = poCard->poGetAIChannel(i))
            vpo.push_back(po);
    QVERIFY(vpo.size() >= 2);
    const int n = static_cast<int>(vpo.size());
    poDisplay->slAddChannels(&vpo, false);

    QVX_SpreadDisplayChannels* poBands = poDisplay->poGetBands();
    QVX_SpreadChannelScaleTable* poScales = poDisplay->poGetChannelScales();
    QTRY_COMPARE(poBands->getAllChannelNames().size(), n);
    const int lShown = poBands->lGetShownCount();
    QVERIFY(lShown >= 1);
    // The bands of the shown channels are in the table the thread reads,
    // one below the other.
    auto lBandsInTable = [&] {
        int k = 0;
        for (QVX_Channel* po : vpo)
            k += poScales->value(po->lGetChID()).bShown ? 1 : 0;
        return k;
    };
    auto bOneBelowTheOther = [&] {
        int lPrev = -1;
        for (QVX_Channel* po : vpo) {
            const QVX_SpreadChannelScale s = poScales->value(po->lGetChID());
            if (!s.bShown)
                continue;
            if (s.lZeroLinePos <= lPrev)
                return false;
            lPrev = s.lZeroLinePos;
        }
        return true;
    };
    QTRY_COMPARE(lBandsInTable(), lShown);
    QTRY_COMPARE(poDisplay->poGetControl()->lGetShownBands(), lShown);
    // The panel lays its labels out over several passes of the event loop.
    QTRY_VERIFY(bOneBelowTheOther());
    QCOMPARE(poDisplay->poGetBandScrollBar()->isVisible(), lShown < n);

    const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QVERIFY(QDir().mkpath(sShots));
    QVERIFY(poDisplay->window()->grab().save(sShots + "/spread_display_bands.png"));

    // Ch- in the window: one band less for the panel and the controller.
    if (lShown > 1) {
        QToolButton* poMinus = poBands->poGetToolButtons()->poButtonRemoveChannel;
        QTRY_VERIFY(poMinus->isEnabled());
        QTest::mouseClick(poMinus, Qt::LeftButton);
        QCOMPARE(poBands->lGetShownCount(), lShown - 1);
        QTRY_COMPARE(poDisplay->poGetControl()->lGetShownBands(), lShown - 1);
        QTRY_COMPARE(lBandsInTable(), lShown - 1);
    }
}

QTEST_MAIN(QvxSpreadBandsTest)
#include "qvxspreadbands_test.moc"
