// SPDX-License-Identifier: GPL-3.0-or-later
// The "Clock" dock of the real program on the demo cards: a rate typed into
// the page reaches the cards through the acquisition control, comes back as
// the card's set rate, and a Singleshot records at it; with two demo cards of
// one sync group the slave follows a master rate change, and the slave's
// clock output switched on in the dock's slave table reaches the card.
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "settings/devices/qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "dialogs/hardware/tablewidgetclockstate.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "qvxe_structs.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_ClockDockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedRateReachesTheCard();
    void slaveFollowsTheMaster();
    void slaveOutputFromTheTable();

private:
    QVX_MainWindow *poBuild(int lSerial);
    QVX_DlgClockSettings *poClockPage() const;
    bool bWriteTwoDemoCards() const;

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_ClockDockTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxclockdock";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_ClockDockTest::init()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

void QVX_ClockDockTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_ClockDockTest::poBuild(int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    // The demo card arms with its trigger off until the user enables it.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    return m_poWindow.get();
}

QVX_DlgClockSettings *QVX_ClockDockTest::poClockPage() const
{
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"));
    return poDock ? qobject_cast<QVX_DlgClockSettings *>(poDock->widget()) : nullptr;
}

void QVX_ClockDockTest::typedRateReachesTheCard()
{
    QVX_MainWindow *poWindow = poBuild(100000);
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_SettingClk *poClk = poSettings->poGetClkSetting(0);
    QVERIFY(poClk);
    QVX_DlgClockSettings *poPage = poClockPage();
    QVERIFY(poPage);
    auto *poBox = QVX_SetupPageFixture::poChild<QVX_ClockComboSpinBox>(poPage, "poClkComboSpinBoxIntern");
    QVERIFY(poBox);
    // The demo digitizer starts at its own 80 MHz, read back from the card.
    QCOMPARE(poClk->qwSetSampleRate, 80000000ull);
    QCOMPARE(poBox->dGetValue(), 8e7);

    poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"))->raise();
    QTRY_VERIFY(poBox->isVisible());
    poBox->window()->activateWindow();
    QVX_SetupPageFixture::vTypeClock(poBox, QStringLiteral("10 MHz"));
    // The control object wrote the card and the page shows the read-back.
    QCOMPARE(poClk->qwSampleRate, 10000000ull);
    QCOMPARE(poClk->qwSetSampleRate, 10000000ull);
    QCOMPARE(poBox->dGetValue(), 1e7);

    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    poWindow->poActStartSingle->trigger();
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileChannel *poFile = poSettings->poGetDevice(0)->poGetAIChannel(0)->poGetFileChannel();
    QVERIFY(poFile);
    QCOMPARE(poFile->dGetSampleRate(false), 1e7);
}

// Two demo digitizers of one sync group.
bool QVX_ClockDockTest::bWriteTwoDemoCards() const
{
    QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
    if (!oFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    oFile.write("\n[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n"
                "\n[Demo Card # 02]\nType = 476224\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n");
    return true;
}

void QVX_ClockDockTest::slaveFollowsTheMaster()
{
    QVERIFY(bWriteTwoDemoCards());
    QVX_MainWindow *poWindow = poBuild(0);
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->dwGetDeviceCount(), 2u);
    QVX_DlgClockSettings *poPage = poClockPage();
    QVERIFY(poPage);
    const uint32_t dwMaster = poPage->dwGetMasterIndex();
    const uint32_t dwSlave = dwMaster == 0 ? 1 : 0;
    QVX_SettingClk *poSlave = poSettings->poGetClkSetting(dwSlave);
    // The demo card has no divider hardware of its own: it runs at the
    // master rate over its divider, written to it as its own rate.
    QVERIFY(!(poSlave->adwClkFlags.value(0) & (QVXE_CLKFLAG_DIVCONT | QVXE_CLKFLAG_DIVLIST)));
    poSlave->dwDivider = 4;
    poPage->slSetIntSampleRate(40e6);
    QCOMPARE(poSettings->poGetClkSetting(dwMaster)->qwSetSampleRate, 40000000ull);
    QCOMPARE(poSlave->dwDivider, 4u);
    QCOMPARE(poSlave->dEffSampleRate, 10e6);
    QCOMPARE(poSlave->dGetSampleRate(), 10e6);
    QCOMPARE(poSlave->qwSetSampleRate, 10000000ull);
    // Its divider is kept over the next change of the master.
    poPage->slSetIntSampleRate(80e6);
    QCOMPARE(poSlave->dwDivider, 4u);
    QCOMPARE(poSlave->qwSetSampleRate, 20000000ull);
}

void QVX_ClockDockTest::slaveOutputFromTheTable()
{
    QVERIFY(bWriteTwoDemoCards());
    QVX_MainWindow *poWindow = poBuild(0);
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(poSettings->dwGetDeviceCount(), 2u);
    QVX_DlgClockSettings *poPage = poClockPage();
    QVERIFY(poPage);
    poWindow->findChild<QDockWidget *>(QStringLiteral("Clock"))->raise();
    auto *poTable = QVX_SetupPageFixture::poChild<QTableWidget>(poPage, "poTableClock");
    QVERIFY(poTable);
    QTRY_VERIFY(poTable->isVisible());
    QCOMPARE(poTable->rowCount(), 1);
    const uint32_t dwSlave = poPage->poGetTableState()->oRowDevices.value(0);
    QVERIFY(dwSlave != poPage->dwGetMasterIndex());
    QCOMPARE(poTable->verticalHeaderItem(0)->text(), poSettings->poGetDevice(dwSlave)->sGetDisplayName());
    QVX_SettingClk *poSlave = poSettings->poGetClkSetting(dwSlave);
    QVERIFY(poSlave->bClkFlag1or4(0));
    QVERIFY(!poSlave->bIsClkOut());
    QCOMPARE(poTable->item(0, 2)->text(), QStringLiteral("Disabled"));

    // The user opens the row's "Output" cell and picks "Enable".
    QVX_Control *poControl = poWindow->poGetControl();
    QSignalSpy oSetup(poControl, &QVX_Control::sigHwSettingsChanged);
    QVX_DialogAnswerer oNoError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    const QModelIndex oIndex = poTable->model()->index(0, 2);
    poTable->edit(oIndex);
    auto *poEditor = qobject_cast<QComboBox *>(poTable->indexWidget(oIndex));
    QVERIFY(poEditor);
    QCOMPARE(poEditor->currentText(), QStringLiteral("Disable"));
    poEditor->setFocus();
    QTest::keyClick(poEditor, Qt::Key_Up);
    QTRY_VERIFY(!poTable->indexWidget(oIndex));
    // The clock setup ran and the page was reloaded from the settings.
    QVERIFY(oSetup.count() >= 1);
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QVERIFY(poSlave->bIsClkOut());
    QCOMPARE(poTable->item(0, 2)->text(), QStringLiteral("Enabled"));

    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    poWindow->poActStartSingle->trigger();
    QVERIFY2(oNoError.sGetText().isEmpty(), qPrintable(oNoError.sGetText()));
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked() && !poControl->bIsHardwareBusy(), 20000);
    const QString sLabel = poWindow->poGetStatusLabel()->text();
    QVERIFY2(sLabel.startsWith("Finished ........ "), qPrintable(sLabel));
    for (uint32_t dwDev : {0u, 1u}) {
        QVX_FileChannel *poFile = poSettings->poGetDevice(dwDev)->poGetAIChannel(0)->poGetFileChannel();
        QVERIFY2(poFile, qPrintable(QStringLiteral("card %1 recorded nothing").arg(dwDev)));
    }
    QVERIFY(poSlave->bIsClkOut());
}

QTEST_MAIN(QVX_ClockDockTest)
#include "qvxclockdock_test.moc"
