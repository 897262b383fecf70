// SPDX-License-Identifier: GPL-3.0-or-later
// The analog input setup dialog in the real program on the demo digitizer:
// a range picked for channel 0 is what the card is set to (read back from
// the engine's stored setup) and what the next Singleshot's file channel of
// that input carries. The input tree that opens the dialog is not built
// yet; the test does what its setup command will do: run the dialog on the
// channel and hand the channel to the acquisition control.
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QvxSetupAIChannelAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void rangeReachesCardAndFile();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxSetupAIChannelAppTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxsetupaichannel_app"));
    vResetAppProgramSettings();
}

void QvxSetupAIChannelAppTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxSetupAIChannelAppTest::rangeReachesCardAndFile()
{
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));

    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard);
    QVX_DevAIChannel* poChannel = poCard->poGetAIChannel(0);
    QVERIFY(poChannel);
    const QString sWanted = QString::fromUtf8("\xc2\xb1 1.00 V");
    const QStringList oRanges = poChannel->oGetRangeTexts(poChannel->dwGetPath());
    QVERIFY2(oRanges.contains(sWanted), qPrintable(oRanges.join(", ")));
    // Start from another range, so that the pick is a change.
    poChannel->vSetRange(oRanges.indexOf(sWanted) == 0 ? 1 : 0);
    QVERIFY(poChannel->lGetCurrentRangeMax() != 1000);

    QVector<QVX_DevAIChannel*> vpoChannels{poChannel};
    auto* poDialog = new QVX_DlgSetupAIChannel(poSettings, &vpoChannels, m_poWindow.get());
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupAIChannel", [sWanted](QWidget* poShown) {
        auto* poRange = poShown->findChild<QComboBox*>("poComboBoxIRange");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        const int lIndex = poRange ? poRange->findText(sWanted) : -1;
        if (lIndex < 0 || !poOk)
            return false;
        poRange->setCurrentIndex(lIndex);
        Q_EMIT poRange->activated(lIndex);
        poOk->click();
        return true;
    });
    const int lResult = poDialog->exec();
    delete poDialog;
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lResult, int(QDialog::Accepted));
    QCOMPARE(poChannel->lGetCurrentRangeMax(), 1000);
    m_poWindow->poGetControl()->slSetupDevAIChannel(poChannel);

    // What the card is set to: the engine's stored setup of the input.
    ST_QVXE_AISET stSet{};
    const QVXE_HANDLE hEngine = m_poWindow->poGetControl()->poGetInterface()->poGetControl()->poGetEngine();
    QCOMPARE(QVXHW_GetCurrentSetup(hEngine, uint32_t(poChannel->lGetCardNumber()), QVXE_SID_AISET,
                                   uint32_t(poChannel->lGetChannelIndex()), &stSet, sizeof stSet),
             0u);
    QCOMPARE(int32_t(stSet.dwIRange), poChannel->lGetRangeIndex());

    m_poWindow->poActStartSingle->trigger();
    QVERIFY(m_poWindow->poActStartSingle->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel();
    QVERIFY(poFile);
    QCOMPARE(poFile->lGetRangeMax(), 1000);
}

QTEST_MAIN(QvxSetupAIChannelAppTest)
#include "qvxsetupaichannel_test.moc"
