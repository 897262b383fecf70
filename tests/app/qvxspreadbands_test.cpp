// SPDX-License-Identifier: GPL-3.0-or-later
// A spread display opened in the main window: the card channels it is
// given get one band each in its band panel, the bands reach the scale
// table its thread reads, and Ch- in the window changes what the
// controller draws. Saves a picture of the display.
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "displays/qvx_channellabel.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"
#include "settings/devices/qvx_device.h"
#include "displays/dialogs/qvx_dlgspreadtoolbuttons.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"

namespace
{
// The first lCount analog inputs of the demo digitizer.
std::vector<QVX_Channel*> vpoCardInputs(uint32_t lCount)
{
    std::vector<QVX_Channel*> vpo;
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (uint32_t i = 0; poCard && i < lCount; ++i)
        if (QVX_DevAIChannel* po = poCard->poGetAIChannel(i))
            vpo.push_back(po);
    return vpo;
}

// The scale dialog's fields and ticks as the user sees them.
struct ScaleForm
{
    QString sUnit;
    double dDivision = 0, dOffset = 0, dPlus = 0, dMinus = 0;
    QStringList lsTicked;
    int lItems = 0;
};

ScaleForm oReadForm(QWidget* po)
{
    ScaleForm o;
    if (auto* poDiv = po->findChild<QVX_PrefixSpinBox*>(QStringLiteral("poSpinBoxScaleDivision"))) {
        o.sUnit = poDiv->sGetUnit();
        o.dDivision = poDiv->dGetValue();
    }
    o.dOffset = po->findChild<QDoubleSpinBox*>(QStringLiteral("poSpinBoxOffsetZero"))->value();
    o.dPlus = po->findChild<QDoubleSpinBox*>(QStringLiteral("poSpinBoxOffsetPlus"))->value();
    o.dMinus = po->findChild<QDoubleSpinBox*>(QStringLiteral("poSpinBoxOffsetMinus"))->value();
    auto* poList = po->findChild<QListWidget*>(QStringLiteral("poListWidgetChannels"));
    o.lItems = poList->count();
    for (int i = 0; i < poList->count(); ++i)
        if (poList->item(i)->checkState() == Qt::Checked)
            o.lsTicked << poList->item(i)->text();
    return o;
}

// Ticks exactly the named channels, each as a click on its item does.
void vTick(QWidget* po, const QStringList& lsNames)
{
    auto* poList = po->findChild<QListWidget*>(QStringLiteral("poListWidgetChannels"));
    for (int i = 0; i < poList->count(); ++i) {
        QListWidgetItem* poItem = poList->item(i);
        const Qt::CheckState eState = lsNames.contains(poItem->text()) ? Qt::Checked : Qt::Unchecked;
        if (poItem->checkState() != eState) {
            poItem->setCheckState(eState);
            Q_EMIT poList->itemClicked(poItem);
        }
    }
}
}  // namespace

class QvxSpreadBandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { vResetAppProgramSettings(); }
    void cleanup() { vCloseDisplayTestWindow(m_poWindow); }
    void bandsInTheWindow();
    void scaleDialogFromTheLabel();
    void channelButtons();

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

// The scale dialog opened from a band label's "Settings ...": two inputs in
// V and one in a custom unit. It shows the opening channel's record, a
// mixed unit choice shows no unit, and OK writes the four values into the
// ticked records only, never their band layout.
void QvxSpreadBandsTest::scaleDialogFromTheLabel()
{
    m_poWindow = poOpenDisplayTestWindow();
    auto* poDisplay = qobject_cast<QVX_SpreadDisplay*>(poNewTestDisplay(m_poWindow.get(), 4));
    QVERIFY(poDisplay);
    if (auto* poSub = qobject_cast<QMdiSubWindow*>(poDisplay->parentWidget()))
        poSub->resize(640, 600);
    std::vector<QVX_Channel*> vpo = vpoCardInputs(3);
    QCOMPARE(vpo.size(), size_t(3));
    ChannelUnitScaling* poBar = vpo[2]->poGetUnitScaling();
    QVERIFY(poBar);
    poBar->bUserDefined = true;
    poBar->bUnitValid = true;
    poBar->sUnit = QStringLiteral("bar");
    poBar->dAmplMaxCustom = 10;
    poBar->dAmplMinCustom = -10;
    poDisplay->slAddChannels(&vpo, false);
    QVX_SpreadDisplayChannels* poBands = poDisplay->poGetBands();
    QVX_SpreadChannelScaleTable* poScales = poDisplay->poGetChannelScales();
    const int alId[3] = {vpo[0]->lGetChID(), vpo[1]->lGetChID(), vpo[2]->lGetChID()};
    const QString asName[3] = {vpo[0]->sGetName(), vpo[1]->sGetName(), vpo[2]->sGetName()};
    QTRY_VERIFY(poScales->value(alId[0]).bShown && poScales->value(alId[1]).bShown &&
                poScales->value(alId[2]).bShown);
    QCOMPARE(poScales->value(alId[2]).sUnit, QStringLiteral("bar"));
    // The bands follow the labels' geometry a few event-loop passes after
    // it changes (the panel's single-shot timers): on a busy machine that
    // can come after the first dialog, moving the bands and announcing it.
    const auto bSettled = [poBands] {
        const QList<QTimer*> lpoTimers = poBands->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        return std::none_of(lpoTimers.cbegin(), lpoTimers.cend(), [](const QTimer* po) { return po->isActive(); });
    };
    QTRY_VERIFY(bSettled());
    QSignalSpy oChanged(poBands, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged);
    const auto vRun = [&](int lChannel, const QVX_DialogAnswerer::Action& fnAction) {
        QVX_ChannelLabel* poLabel = poBands->poLabelOf(alId[lChannel]);
        QAction* poSettings = nullptr;
        for (QAction* po : poLabel ? poLabel->findChildren<QAction*>() : QList<QAction*>())
            if (po->text() == QStringLiteral("Settings ..."))
                poSettings = po;
        QVERIFY(poSettings);
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgSetSpreadScale"), fnAction);
        poSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    };
    using A = QVX_DialogAnswerer;
    vRun(0, A::actAll({A::actSetField("poSpinBoxScaleDivision", 2.0), A::actSetField("poSpinBoxOffsetZero", 1.5),
                       A::actSetField("poSpinBoxOffsetPlus", 0.5), A::actSetField("poSpinBoxOffsetMinus", 0.25),
                       A::actClick(QDialogButtonBox::Ok)}));
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(poScales->value(alId[0]).dValuePerDivMilli, 2000.0);
    QCOMPARE(poScales->value(alId[1]).dValuePerDiv, 5.0);

    QTRY_VERIFY(bSettled());
    QCOMPARE(oChanged.count(), 1);
    const QVX_SpreadChannelScale oLayout1 = poScales->value(alId[1]);
    ScaleForm oOpened, oMixed, oVolts;
    QString sTitle;
    vRun(0, [&](QWidget* po) {
        sTitle = po->windowTitle();
        oOpened = oReadForm(po);
        vTick(po, {asName[0], asName[2]});
        oMixed = oReadForm(po);
        vTick(po, {asName[0], asName[1]});
        oVolts = oReadForm(po);
        // The opening channel unticked, the two others ticked.
        vTick(po, {asName[1], asName[2]});
        return A::bSetField(po, QStringLiteral("poSpinBoxScaleDivision"), 0.5) &&
               A::bClick(po, QDialogButtonBox::Ok);
    });
    QCOMPARE(sTitle, poDisplay->sGetTitle());
    QCOMPARE(oOpened.sUnit, QStringLiteral("V"));
    QCOMPARE(oOpened.dDivision, 2.0);
    QCOMPARE(oOpened.dOffset, 1.5);
    QCOMPARE(oOpened.dPlus, 0.5);
    QCOMPARE(oOpened.dMinus, 0.25);
    QCOMPARE(oOpened.lItems, 3);
    QCOMPARE(oOpened.lsTicked, QStringList({asName[0]}));
    QCOMPARE(oMixed.sUnit, QString());
    QCOMPARE(oVolts.sUnit, QStringLiteral("V"));
    QCOMPARE(oChanged.count(), 2);
    const QVX_SpreadChannelScale s0 = poScales->value(alId[0]);
    const QVX_SpreadChannelScale s1 = poScales->value(alId[1]);
    const QVX_SpreadChannelScale s2 = poScales->value(alId[2]);
    QCOMPARE(s0.dValuePerDiv, 2.0);
    QCOMPARE(s1.dValuePerDiv, 0.5);
    QCOMPARE(s1.dValuePerDivMilli, 500.0);
    QCOMPARE(s1.dZeroLineOffset, 1.5);
    QCOMPARE(s1.dOffsetStepDown, 0.25);
    QCOMPARE(s2.dValuePerDiv, 0.5);
    // The custom unit's span in the base unit: 20 bar over 2000 mV.
    QCOMPARE(s2.dValuePerDivMilli, 50.0);
    QCOMPARE(s1.lBandTop, oLayout1.lBandTop);
    QCOMPARE(s1.lZeroLinePos, oLayout1.lZeroLinePos);
    // The two written channels' labels show their new scale.
    QCOMPARE(poBands->poLabelOf(alId[1])->dGetValuePerDiv(), 0.5);
    QCOMPARE(poBands->poLabelOf(alId[2])->dGetValuePerDiv(), 0.5);

    // Nothing ticked, then Cancel: no record changes, nothing is announced.
    vRun(1, A::actAll({A::actClickText("Uncheck All"), A::actSetField("poSpinBoxScaleDivision", 7.0),
                       A::actClick(QDialogButtonBox::Ok)}));
    vRun(1, A::actAll({A::actClickText("Check All"), A::actSetField("poSpinBoxScaleDivision", 7.0),
                       A::actClick(QDialogButtonBox::Cancel)}));
    QCOMPARE(oChanged.count(), 2);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(poScales->value(alId[i]).dValuePerDiv, i == 0 ? 2.0 : 0.5);
    // Check All and OK: every listed record.
    vRun(1, A::actAll({A::actClickText("Check All"), A::actSetField("poSpinBoxScaleDivision", 3.0),
                       A::actClick(QDialogButtonBox::Ok)}));
    QCOMPARE(oChanged.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(poScales->value(alId[i]).dValuePerDiv, 3.0);
}

// The demo digitizer's four inputs, all in view: "Ch-" twice leaves two
// bands, "Ch+" once three; each click sends its signal once.
void QvxSpreadBandsTest::channelButtons()
{
    m_poWindow = poOpenDisplayTestWindow();
    auto* poDisplay = qobject_cast<QVX_SpreadDisplay*>(poNewTestDisplay(m_poWindow.get(), 4));
    QVERIFY(poDisplay);
    if (auto* poSub = qobject_cast<QMdiSubWindow*>(poDisplay->parentWidget()))
        poSub->resize(640, 700);
    std::vector<QVX_Channel*> vpo = vpoCardInputs(4);
    QCOMPARE(vpo.size(), size_t(4));
    poDisplay->slAddChannels(&vpo, false);
    QVX_SpreadDisplayChannels* poBands = poDisplay->poGetBands();
    QTRY_COMPARE(poBands->lGetShownCount(), 4);
    QVX_DlgSpreadToolButtons* poButtons = poBands->poGetToolButtons();
    QToolButton* poMinus = poButtons->findChild<QToolButton*>(QStringLiteral("poButtonRemoveChannel"));
    QToolButton* poPlus = poButtons->findChild<QToolButton*>(QStringLiteral("poButtonAddChannel"));
    QVERIFY(poMinus && poPlus);
    QCOMPARE(poMinus->text(), QStringLiteral("Ch-"));
    QCOMPARE(poPlus->text(), QStringLiteral("Ch+"));
    QSignalSpy oAdd(poButtons, &QVX_DlgSpreadToolButtons::sigAddChannel);
    QSignalSpy oRemove(poButtons, &QVX_DlgSpreadToolButtons::sigRemoveChannel);
    QTRY_VERIFY(poMinus->isEnabled());
    QTest::mouseClick(poMinus, Qt::LeftButton);
    QTRY_VERIFY(poMinus->isEnabled());
    QTest::mouseClick(poMinus, Qt::LeftButton);
    QCOMPARE(oRemove.count(), 2);
    QCOMPARE(oAdd.count(), 0);
    QTRY_COMPARE(poBands->lGetShownCount(), 2);
    QTRY_COMPARE(poDisplay->poGetControl()->lGetShownBands(), 2);
    QTRY_VERIFY(poPlus->isEnabled());
    QTest::mouseClick(poPlus, Qt::LeftButton);
    QCOMPARE(oAdd.count(), 1);
    QCOMPARE(oRemove.count(), 2);
    QTRY_COMPARE(poBands->lGetShownCount(), 3);
    QTRY_COMPARE(poDisplay->poGetControl()->lGetShownBands(), 3);
}

QTEST_MAIN(QvxSpreadBandsTest)
#include "qvxspreadbands_test.moc"
