// SPDX-License-Identifier: GPL-3.0-or-later
// The channel trigger dialog in the real program on the demo digitizer: opened
// on the window's channel 0 as the trigger table's Mode editor opens it, the
// user picks "Positive edge" at 250 mV and presses OK; the channel holds the
// mode and the raw level, the card's trigger setup makes channel 0 the trigger
// source, and a Singleshot writes both to the card and runs to "Finished".
#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_krvm_regs.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_TrigDialogRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void positiveEdgeReachesTheCard();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_TrigDialogRoadTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxtrigdialogroad"));
    vResetAppProgramSettings();
}

void QVX_TrigDialogRoadTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QVX_TrigDialogRoadTest::positiveEdgeReachesTheCard()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));

    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poChannel = poSettings->poGetDevice(0)->poGetAIChannel(0);
    QVERIFY(poChannel);
    // The ±1 V range holds 250 mV (the user's choice in the channel setup).
    poChannel->vSetRangeByMax(1000);
    QCOMPARE(poChannel->lGetCurrentRangeMax(), 1000);
    const double dLsb = poChannel->dGetLsbValue(poChannel->dwGetPath(), 0);
    QVERIFY(dLsb > 0.0);
    const int lOffset = poChannel->lGetOffset();
    const int lExpectedRaw = static_cast<int>(std::round((250.0 + lOffset / 1000.0) / dLsb));

    bool bEdgePicture = false;
    QString sTitle;
    auto fnAnswer = [&](QWidget *poWidget) {
        auto *poDialog = qobject_cast<QVX_DlgSelectChTrigger *>(poWidget);
        if (!poDialog)
            return false;
        sTitle = poDialog->windowTitle();
        auto *poEdge = poDialog->findChild<QRadioButton *>("poRadioButtonStdPos");
        auto *poLevel = poDialog->findChild<QDoubleSpinBox *>("poSpinBoxLvl0");
        auto *poOk = poDialog->findChild<QPushButton *>("poButtonOk");
        auto *poPicture = poDialog->findChild<QVX_AnalogCompTrigInfoDisplay *>("poAnalogCompTrigInfoDisplay");
        if (!poEdge || !poLevel || !poOk || !poPicture)
            return false;
        poEdge->click();
        poLevel->setValue(250.0);
        // The pictogram draws the positive edge: setting that mode again changes
        // nothing, another mode does.
        const QImage oShown = poPicture->grab().toImage();
        poPicture->slSetTriggerMode(0x1);
        const bool bSame = poPicture->grab().toImage() == oShown;
        poPicture->slSetTriggerMode(0x2);
        const bool bOther = poPicture->grab().toImage() != oShown;
        poPicture->slSetTriggerMode(0x1);
        bEdgePicture = bSame && bOther;
        poOk->click();
        return true;
    };
    QVX_DlgSelectChTrigger oDialog(0, poChannel, poSettings, 0, nullptr);
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChTrigger", fnAnswer);
    QCOMPARE(oDialog.exec(), int(QDialog::Accepted));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, "Channel Trigger : " + poChannel->sGetName());
    QVERIFY(bEdgePicture);

    QCOMPARE(poChannel->dwGetTrigMode(), 0x1u);
    QCOMPARE(poChannel->lGetTrigLevel0(), lExpectedRaw);
    QVERIFY2(std::fabs(poChannel->dGetTrigLevel0() - 250.0) <= dLsb,
             qPrintable(QString::number(poChannel->dGetTrigLevel0())));
    // From the card's first style the dialog makes channel 0 the single trigger source.
    QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(0);
    QCOMPARE(poTrig->dwTrigStyle, QVX_SettingTrigger::STYLE_SINGLE);
    QCOMPARE(poTrig->adwChTrigOR[0] & 0x1u, 0x1u);

    QVX_Control *poControl = m_poWindow->poGetControl();
    poControl->slSetupTrigger();
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() && !poControl->bIsHardwareBusy(), 20000);
    const QString sLabel = m_poWindow->poGetStatusLabel()->text();
    QVERIFY2(sLabel.startsWith("Finished ........ "), qPrintable(sLabel));

    // What the card holds now, read through the engine's direct register access.
    const uint32_t adwMask[9] = {1u, 0, 0, 0, 0, 0, 0, 0, 0};
    auto llRegister = [&](uint32_t dwRegister) {
        int64_t llValue = -12345;
        const uint32_t dwResult = QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, dwRegister, &llValue, nullptr);
        return dwResult == 0 ? llValue : -12345;
    };
    QCOMPARE(llRegister(KRV_TRIG_CH0_MODE), 0x1LL);
    QCOMPARE(llRegister(KRV_TRIG_CH0_LEVEL0), static_cast<int64_t>(lExpectedRaw));
    QCOMPARE(llRegister(KRV_TRIG_CH_ORMASK0) & 0x1, 0x1LL);
}

QTEST_MAIN(QVX_TrigDialogRoadTest)
#include "qvxtrigdialogroad_test.moc"
