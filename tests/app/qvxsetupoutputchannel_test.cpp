// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel setup dialogs in the real program: on the demo
// generator an amplitude and a stop level set in the analog output dialog,
// and on the demo digital I/O card the stop level of a digital output, are
// what the card is set to (the engine's stored setup, read back). The output
// tree that opens the dialogs is not built yet; the test does what its setup
// commands will do: run the dialog on the channel and hand the channel to
// the acquisition control.
#include "qvx_control.h"
#include "qvx_devaochannel.h"
#include "qvx_devdochannel.h"
#include "qvx_device.h"
#include "qvx_dlgsetupaochannel.h"
#include "qvx_dlgsetupdochannel.h"
#include "qvx_interface.h"
#include "qvx_interfacecontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_settings.h"
#include "qvxapptesthome.h"
#include "qvxdialoganswerer.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include "qvx_testpaths.h"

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

} // namespace

class QvxSetupOutputChannelAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void analogOutputReachesCard();
    void digitalOutputReachesCard();

private:
    QVXE_HANDLE hEngine() const
    {
        return m_poWindow->poGetControl()->poGetInterface()->poGetControl()->poGetEngine();
    }
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxSetupOutputChannelAppTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxsetupoutputchannel_app"));
    vResetAppProgramSettings();
}

void QvxSetupOutputChannelAppTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxSetupOutputChannelAppTest::analogOutputReachesCard()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow, 100001);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard);
    QVX_DevAOChannel* poChannel = poCard->poGetAOChannel(0);
    QVERIFY(poChannel);
    QVERIFY(poChannel->bIsStopLevelAvailable());

    // A whole step below the maximum, unless that is the current amplitude.
    int32_t lWanted = poChannel->lGetAmplitudeMax() - poChannel->lGetAmplitudeStep();
    if (lWanted == poChannel->lGetOutputRange())
        lWanted -= poChannel->lGetAmplitudeStep();
    uint32_t dwStop = 0;
    std::vector<QVX_DevAOChannel*> vpoChannels{poChannel};
    auto* poDialog = new QVX_DlgSetupAOChannel(true, poSettings, &vpoChannels, m_poWindow.get());
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupAOChannel", [lWanted, &dwStop](QWidget* poShown) {
        auto* poOutput = poShown->findChild<QSpinBox*>("poSpinBoxOutput");
        auto* poStop = poShown->findChild<QComboBox*>("poComboBoxStopLvl");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        if (!poOutput || !poStop || !poOk)
            return false;
        poOutput->setValue(lWanted);
        dwStop = dwPickOther(poStop);
        poOk->click();
        return dwStop != 0;
    });
    poDialog->exec();
    delete poDialog;
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poChannel->lGetOutputRange(), lWanted);
    QCOMPARE(poChannel->dwGetStopLevel(), dwStop);
    m_poWindow->poGetControl()->slSetupDevAOChannel(poChannel);

    ST_QVXE_AOSET stSet{};
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine(), uint32_t(poChannel->lGetCardNumber()), QVXE_SID_AOSET,
                                   uint32_t(poChannel->lGetChannelIndex()), &stSet, sizeof stSet),
             0u);
    QCOMPARE(stSet.lOutput, lWanted);
    QCOMPARE(stSet.dwStopLevel, dwStop);
}

void QvxSetupOutputChannelAppTest::digitalOutputReachesCard()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow, 100002);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard);
    QVX_DevDOChannel* poChannel = poCard->poGetDOChannel(0);
    QVERIFY(poChannel);
    QVERIFY(poChannel->bIsStopLevelAvailable());

    uint32_t dwStop = 0;
    std::vector<QVX_DevDOChannel*> vpoChannels{poChannel};
    auto* poDialog = new QVX_DlgSetupDOChannel(true, poSettings, &vpoChannels, m_poWindow.get());
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupDOChannel", [&dwStop](QWidget* poShown) {
        auto* poStop = poShown->findChild<QComboBox*>("poComboBoxStopLvl");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        if (!poStop || !poOk)
            return false;
        dwStop = dwPickOther(poStop);
        poOk->click();
        return dwStop != 0;
    });
    poDialog->exec();
    delete poDialog;
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poChannel->dwGetStopLevel(), dwStop);
    m_poWindow->poGetControl()->slSetupDevDOChannel(poChannel);

    ST_QVXE_DOSET stSet{};
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine(), uint32_t(poChannel->lGetCardNumber()), QVXE_SID_DOSET,
                                   uint32_t(poChannel->lGetChannelIndex()), &stSet, sizeof stSet),
             0u);
    QCOMPARE(stSet.dwStopLevel, dwStop);
    QCOMPARE(stSet.lOutputLow, poChannel->lGetLowLevel());
    QCOMPARE(stSet.lOutputHigh, poChannel->lGetHighLevel());
}

QTEST_MAIN(QvxSetupOutputChannelAppTest)
#include "qvxsetupoutputchannel_test.moc"
