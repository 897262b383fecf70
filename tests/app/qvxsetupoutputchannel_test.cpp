// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel setup dialogs in the program as Quvex6 starts (its own
// start-up, its real window), opened from the "Output Channels" tree as the
// user opens them: once on the demo generator ("Settings ..." of analog
// output 0's menu: amplitude and stop level) and once on the demo digital
// I/O card (a double click on digital output 0: stop level). What the
// dialog sets is what the engine stores for the card (its setup, read back)
// and what the card is written when the setup goes out (the simulated
// card's write log). While no run is going the control only stores a
// setup; the card takes it with the next setup write, which the test sends
// with the program's setup command. On the generator, "Identify Device
// (LED)" of its card row switches the card's LED on while its box is open
// and off when it is closed.
#include "platform/krvm_sim/krvm_sim.h"
#include "interface/qvx_control.h"
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <vector>

namespace {

// Makes current the first entry other than the current one; its value, or
// 0 when the list offers no other.
uint32_t dwPickOther(QComboBox* poCombo)
{
    for (int i = 0; i < poCombo->count(); ++i)
        if (i != poCombo->currentIndex()) {
            poCombo->setCurrentIndex(i);
            return poCombo->itemData(i).toUInt();
        }
    return 0;
}

struct Expected {
    uint32_t dwRegister;
    int64_t llValue;
};

} // namespace

class QvxSetupOutputChannelAppTest : public QObject
{
    Q_OBJECT

public:
    // The started card's analog outputs (else its digital outputs).
    explicit QvxSetupOutputChannelAppTest(bool bAnalog) : m_bAnalog(bAnalog) {}

private Q_SLOTS:
    void initTestCase();
    void outputSetupReachesCard();
    void ledWhileBoxOpen();

private:
    QVX_DlgChannelListOutput* poOutputTree() const
    {
        return m_poWindow->poDlgChannelsOutput ? m_poWindow->poDlgChannelsOutput->poChannelListOutput : nullptr;
    }
    QVXE_HANDLE hEngine() const
    {
        return m_poWindow->poGetControl()->poGetInterface()->poGetControl()->poGetEngine();
    }
    // Runs the analog output dialog on output 0 of the card: a new amplitude
    // and stop level, OK, handed to the control, stored by the engine. The
    // card registers that must then hold them go to rvoExpected.
    void vSetAnalogOutput(QVX_Device* poCard, std::vector<Expected>& rvoExpected);
    // The same for digital output 0 and its stop level.
    void vSetDigitalOutput(QVX_Device* poCard, std::vector<Expected>& rvoExpected);
    const bool m_bAnalog;
    QVX_MainWindow* m_poWindow = nullptr;
};

void QvxSetupOutputChannelAppTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
}

void QvxSetupOutputChannelAppTest::vSetAnalogOutput(QVX_Device* poCard, std::vector<Expected>& rvoExpected)
{
    QVX_DevAOChannel* poChannel = poCard->poGetAOChannel(0);
    QVERIFY(poChannel);
    QVERIFY(poChannel->bIsStopLevelAvailable());
    // A whole step below the maximum, unless that is the current amplitude.
    int32_t lWanted = poChannel->lGetAmplitudeMax() - poChannel->lGetAmplitudeStep();
    if (lWanted == poChannel->lGetOutputRange())
        lWanted -= poChannel->lGetAmplitudeStep();
    uint32_t dwStop = 0;
    bool bEditable = false;
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupAOChannel", [lWanted, &dwStop, &bEditable](QWidget* poShown) {
        auto* poOutput = poShown->findChild<QSpinBox*>("poSpinBoxOutput");
        auto* poStop = poShown->findChild<QComboBox*>("poComboBoxStopLvl");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        auto* poAssigned = poShown->findChild<QWidget*>("poGroupAssigned");
        if (!poOutput || !poStop || !poOk || !poAssigned)
            return false;
        bEditable = poAssigned->isEnabled();
        poOutput->setValue(lWanted);
        dwStop = dwPickOther(poStop);
        poOk->click();
        return dwStop != 0;
    });
    // A click on the output's row, its menu, "Settings ...".
    QVX_DlgChannelListOutput* poTree = poOutputTree();
    QVERIFY(poTree && !poTree->vpoAOChannelItems.empty());
    QVX_TreeChannelItem* poRow = poTree->vpoAOChannelItems[0];
    QCOMPARE(poRow->poChannel, static_cast<QVX_Channel*>(poChannel));
    QTest::mouseClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, poTree->visualItemRect(poRow).center());
    QMenu* poMenu = poTree->poPrepareContextMenu(poRow);
    QVERIFY(poMenu && poMenu->actions().contains(poTree->poActAOSettings));
    poTree->poActAOSettings->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), "Setup AO channel : " + poChannel->sGetName());
    QVERIFY(bEditable);
    QCOMPARE(poChannel->lGetOutputRange(), lWanted);
    QCOMPARE(poChannel->dwGetStopLevel(), dwStop);

    ST_QVXE_AOSET stSet{};
    const auto dwIndex = uint32_t(poChannel->lGetChannelIndex());
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine(), uint32_t(poChannel->lGetCardNumber()), QVXE_SID_AOSET, dwIndex,
                                   &stSet, sizeof stSet),
             0u);
    QCOMPARE(stSet.lOutput, lWanted);
    QCOMPARE(stSet.dwStopLevel, dwStop);
    // Output c: front-end registers 100 apart, stop levels one apart; no
    // amplifier mode is set, so the card takes the amplitude as it is.
    rvoExpected = {{KRV_AMP0 + 100 * dwIndex, lWanted}, {KRV_CH0_STOPLEVEL + dwIndex, dwStop}};
}

void QvxSetupOutputChannelAppTest::vSetDigitalOutput(QVX_Device* poCard, std::vector<Expected>& rvoExpected)
{
    QVX_DevDOChannel* poChannel = poCard->poGetDOChannel(0);
    QVERIFY(poChannel);
    QVERIFY(poChannel->bIsStopLevelAvailable());
    uint32_t dwStop = 0;
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupDOChannel", [&dwStop](QWidget* poShown) {
        auto* poStop = poShown->findChild<QComboBox*>("poComboBoxStopLvl");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        if (!poStop || !poOk)
            return false;
        dwStop = dwPickOther(poStop);
        poOk->click();
        return dwStop != 0;
    });
    // A double click on the line's row.
    QVX_DlgChannelListOutput* poTree = poOutputTree();
    QVERIFY(poTree && !poTree->vpoDOChannelItems.empty());
    QVX_TreeChannelItem* poRow = poTree->vpoDOChannelItems[0];
    QCOMPARE(poRow->poChannel, static_cast<QVX_Channel*>(poChannel));
    const QPoint oAt = poTree->visualItemRect(poRow).center();
    QTest::mouseClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
    QTest::mouseDClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poChannel->dwGetStopLevel(), dwStop);

    ST_QVXE_DOSET stSet{};
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine(), uint32_t(poChannel->lGetCardNumber()), QVXE_SID_DOSET,
                                   uint32_t(poChannel->lGetChannelIndex()), &stSet, sizeof stSet),
             0u);
    QCOMPARE(stSet.dwStopLevel, dwStop);
    QCOMPARE(stSet.lOutputLow, poChannel->lGetLowLevel());
    QCOMPARE(stSet.lOutputHigh, poChannel->lGetHighLevel());
    // Output 0 is in the first line group, whose stop level is the card's
    // first.
    rvoExpected = {{KRV_CH0_STOPLEVEL, dwStop}};
}

void QvxSetupOutputChannelAppTest::outputSetupReachesCard()
{
    const bool bAnalog = m_bAnalog;
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    SimCardLog oLog;
    const QString sNoLog = oLog.sStart(int(poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));

    std::vector<Expected> voExpected;
    if (bAnalog)
        vSetAnalogOutput(poCard, voExpected);
    else
        vSetDigitalOutput(poCard, voExpected);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_poWindow->poGetControl()->poGetInterface()->writeSetup(), 0u);
    const std::vector<KrvmSimWrite> voWrites = oLog.voWrites();
    for (const Expected& o : voExpected) {
        const KrvmSimWrite* poWrite = poLastWrite(voWrites, o.dwRegister);
        QVERIFY2(poWrite, qPrintable(QStringLiteral("register %1 not written").arg(o.dwRegister)));
        QCOMPARE(poWrite->llValue, o.llValue);
        QCOMPARE(poWrite->dwResult, 0u);
    }
    if (!bAnalog) {
        // The demo card's line levels are fixed: it is written no level.
        QVERIFY(!poCard->poGetDOChannel(0)->bIsOutputFeature4());
        QVERIFY(!poLastWrite(voWrites, KRV_LOWLEVEL0));
        QVERIFY(!poLastWrite(voWrites, KRV_TRIGGERLEVEL0));
    }
}

// The card row's LED command: the card's identification register is 1
// while the box is open and 0 once it is closed. A demo card's menu does
// not offer the entry (a demo card has no LED to blink), so the test runs
// the command the entry triggers on the row the menu was opened for.
void QvxSetupOutputChannelAppTest::ledWhileBoxOpen()
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    SimCardLog oLog;
    const QString sNoLog = oLog.sStart(int(poCard->m_dwSerialNumber));
    QVERIFY2(sNoLog.isEmpty(), qPrintable(sNoLog));
    QVX_DlgChannelListOutput* poTree = poOutputTree();
    QVERIFY(poTree);
    QVX_TreeChannelItem* poCardRow = m_bAnalog ? poTree->vpoAOCardItems.at(0) : poTree->vpoDOCardItems.at(0);
    QTest::mouseClick(poTree->viewport(), Qt::LeftButton, Qt::NoModifier, poTree->visualItemRect(poCardRow).center());
    QMenu* poMenu = poTree->poPrepareContextMenu(poCardRow);
    QVERIFY(poMenu && !poMenu->actions().contains(poTree->poActIdentifyDevice));
    int64_t llWhileOpen = -1;
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", [&oLog, &llWhileOpen](QWidget* poBox) {
            const std::vector<KrvmSimWrite> vo = oLog.voWrites();
            if (const KrvmSimWrite* poWrite = poLastWrite(vo, KRV_CARDIDENTIFICATION))
                llWhileOpen = poWrite->llValue;
            return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poBox);
        });
        poTree->slEnableCardIDIndicator();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("LED identification active"));
    }
    QCOMPARE(llWhileOpen, int64_t(1));
    const std::vector<KrvmSimWrite> vo = oLog.voWrites();
    const KrvmSimWrite* poLast = poLastWrite(vo, KRV_CARDIDENTIFICATION);
    QVERIFY(poLast);
    QCOMPARE(poLast->llValue, int64_t(0));
    QCOMPARE(poLast->dwResult, 0u);
}

int main(int argc, char* argv[])
{
    // One start per card, as a user starts the program on it.
    int lFailed = 0;
    for (const bool bAnalog : {true, false}) {
        QvxSetupOutputChannelAppTest oTests(bAnalog);
        qvxrow::Row oRow;
        oRow.sName = bAnalog ? QStringLiteral("qvxsetupoutputchannel_generator")
                             : QStringLiteral("qvxsetupoutputchannel_digital");
        oRow.lsArgs = QStringList{bAnalog ? QStringLiteral("-sn100001") : QStringLiteral("-sn100002")};
        oRow.sPass = bAnalog
                         ? QStringLiteral("the analog output's setup from the tree reaches the demo generator")
                         : QStringLiteral("the digital output's setup from the tree reaches the demo digital I/O card");
        lFailed += qvxrow::lRunTests(&oTests, argc, argv, oRow);
    }
    return lFailed == 0 ? 0 : 1;
}

#include "qvxsetupoutputchannel_test.moc"
