// SPDX-License-Identifier: GPL-3.0-or-later
// The digital input setup dialog in the real program on a demo digital I/O
// card: lines 8 to 15 switched off in the dialog are left out of the next
// Singleshot, and switched on again they are acquired. The card is one
// that runs its lines in bytes, declared in the driver setup file as a user
// declares demo cards: the built-in digital I/O card runs 16-line words and
// would run a byte left out anyway. The input tree that opens the
// dialog is not built yet; the test does what its setup command will do:
// run the dialog on the lines and hand its enable-state announcement to
// the acquisition control.
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupdichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>
#include "tests/support/qvx_testpaths.h"

class QvxSetupDIChannelAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void enableStatesReachTheRun();

private:
    // Runs the dialog on the lines with the enable box set to bEnable and
    // OK, relaying the enable announcement as the channel tree does.
    bool bRunDialog(std::vector<QVX_DevDIChannel*>& rvpoLines, bool bEnable);
    // One Singleshot; the data-valid state of every line afterwards.
    QString sSingleshot(QVX_Device* poCard);

    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxSetupDIChannelAppTest::initTestCase()
{
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxsetupdichannel_app";
    QVERIFY(bPrepareAppTestHome(sHome));
    QFile oSetup(sHome + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oSetup.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Type 0x077010: a digital I/O card of 16 lines run in bytes.
    oSetup.write("[Demo Card # 01]\nType = 487440\nMemory = 64\n");
    oSetup.close();
    vResetAppProgramSettings();
}

void QvxSetupDIChannelAppTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

bool QvxSetupDIChannelAppTest::bRunDialog(std::vector<QVX_DevDIChannel*>& rvpoLines, bool bEnable)
{
    auto* poDialog = new QVX_DlgSetupDIChannel(QVX_Settings::poGetInstance(), &rvpoLines, m_poWindow.get());
    QVX_Control* poControl = m_poWindow->poGetControl();
    connect(poDialog, &QVX_DlgSetupDIChannel::sigChEnableStatesChanged, poControl, &QVX_Control::slSetupChMasks);
    QVX_DialogAnswerer oAnswer("QVX_DlgSetupDIChannel", [bEnable](QWidget* poShown) {
        auto* poEnable = poShown->findChild<QCheckBox*>("poCheckBoxEnable");
        auto* poOk = poShown->findChild<QPushButton*>("poButtonOk");
        if (!poEnable || !poOk || poShown->windowTitle() != QLatin1String("Setup DI channels"))
            return false;
        poEnable->setChecked(bEnable);
        poOk->click();
        return true;
    });
    const int lResult = poDialog->exec();
    delete poDialog;
    if (!oAnswer.bAnswered())
        qWarning("%s", qPrintable(oAnswer.sGetFailure()));
    return oAnswer.bAnswered() && lResult == QDialog::Accepted;
}

QString QvxSetupDIChannelAppTest::sSingleshot(QVX_Device* poCard)
{
    // The data of the run before is not what this run acquires.
    for (QVX_DevDIChannel* poLine : poCard->m_voDIChannels)
        if (poLine->poGetFileDIChannel())
            poLine->poGetFileDIChannel()->vSetDataValid(false, false);
    m_poWindow->poActStartSingle->trigger();
    if (!m_poWindow->poActStartSingle->isChecked())
        return "not started";
    qvxwait::bUntil(
        [this] { return !m_poWindow->poActStartSingle->isChecked() && m_poWindow->poActStartSingle->isEnabled(); },
        20000);
    QString s;
    for (QVX_DevDIChannel* poLine : poCard->m_voDIChannels) {
        QVX_FileDIChannel* poFile = poLine->poGetFileDIChannel();
        s += poFile && poFile->bIsDataValid() ? '1' : '0';
    }
    return s;
}

void QvxSetupDIChannelAppTest::enableStatesReachTheRun()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);

    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard);
    QVERIFY2(poCard->m_voDIChannels.size() >= 16, "the demo digital card has fewer than 16 input lines");
    const QString sAll(poCard->m_voDIChannels.size(), '1');
    QString sWithout = sAll;
    sWithout.replace(8, 8, QString(8, '0'));
    QCOMPARE(sSingleshot(poCard), sAll);

    std::vector<QVX_DevDIChannel*> vpoByte;
    for (int i = 8; i < 16; ++i)
        vpoByte.push_back(poCard->m_voDIChannels[i]);
    QVERIFY(bRunDialog(vpoByte, false));
    for (QVX_DevDIChannel* poLine : vpoByte)
        QVERIFY(!poLine->bIsEnabled());
    // The card's mask follows the lines: bits 8 to 15 of the first word off.
    QCOMPARE(poSettings->poGetChMaskSetting(0)->dwGetDIMask(0) & 0xFF00u, 0u);
    QCOMPARE(sSingleshot(poCard), sWithout);

    QVERIFY(bRunDialog(vpoByte, true));
    QCOMPARE(poSettings->poGetChMaskSetting(0)->dwGetDIMask(0) & 0xFF00u, 0xFF00u);
    QCOMPARE(sSingleshot(poCard), sAll);
}

QTEST_MAIN(QvxSetupDIChannelAppTest)
#include "qvxsetupdichannel_test.moc"
