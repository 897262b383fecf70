// SPDX-License-Identifier: GPL-3.0-or-later
// The "Output Mode" dock of the real program on the demo generator: Standard
// Continuous with memory 4096 and continuous loops reaches the card through
// the control, and what the engine reads back from the card holds it.
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "interface/qvx_control.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxsetuppagefixture.h"

#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_OutputModeDockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void continuousReachesTheCard();
    void featuresZeroListsFourModes();

private:
    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_OutputModeDockTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxoutputmodedock";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
}

void QVX_OutputModeDockTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
}

void QVX_OutputModeDockTest::continuousReachesTheCard()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100001;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    QVX_MainWindow *poWindow = m_poWindow.get();
    poWindow->show();
    bWaitForDelayedStartup(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();

    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Output Mode"));
    QVERIFY(poDock);
    auto *poPage = qobject_cast<QVX_DlgModeOutputSettings *>(poDock->widget());
    QVERIFY(poPage);
    QVERIFY2(poPage->isEnabled(), "the demo generator has an output switched on");
    auto *poMode = QVX_SetupPageFixture::poChild<QComboBox>(poPage, "poComboBoxMode");
    QVERIFY(poMode && poMode->isVisible());
    // The default card set offers the Multi and Gate modes besides the four.
    QCOMPARE(poMode->itemText(0), QString("Standard Single (Replay)"));
    const int lContinuous = poMode->findData(0x4000u);
    QVERIFY2(lContinuous >= 0, "the demo generator offers Standard Continuous");
    QVERIFY(poMode->findData(0x200u) >= 0);
    poMode->setCurrentIndex(lContinuous);
    Q_EMIT poMode->activated(lContinuous);
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x4000u);

    auto *poMem = QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxMemStdContinuous");
    auto *poLoops = QVX_SetupPageFixture::poChild<QDoubleSpinBox>(poPage, "poSpinBoxLoopsStdContinuous");
    QVERIFY(poMem && poLoops && poMem->isVisible());
    QSignalSpy oWritten(poWindow->poGetControl(), &QVX_Control::sigHwSettingsChanged);
    poLoops->setValue(3);
    poMem->slSetSampleValue(4096);
    poLoops->setValue(0);
    QCOMPARE(poLoops->text(), QString("Contin."));

    // Each edit reached the control (slSetupMem announces changed hardware settings).
    QVERIFY(oWritten.count() >= 3);
    QVX_SettingMem *poCard = poSettings->poGetMemSetting(0);
    QVERIFY(poCard);
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x4000u);
    QCOMPARE(poCard->llMemSize, 4096LL);
    QCOMPARE(poCard->llLoops, 0LL);
    QCOMPARE(poMem->llGetValue(), 4096LL);

    // The engine takes the replay setup as a replay start writes it, and the
    // card's memory setting read back from it keeps the values.
    QCOMPARE(poWindow->poGetControl()->poGetInterface()->setupOutputHardware(), 0u);
    QCOMPARE(poSettings->poGetSettingMode()->dwMode, 0x4000u);
    QCOMPARE(poCard->llMemSize, 4096LL);
    QCOMPARE(poCard->llLoops, 0LL);
}

void QVX_OutputModeDockTest::featuresZeroListsFourModes()
{
    // The demo generator alone, without the extra features of the default set.
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oConf.write("\n[Demo Card # 01]\nType = 484897\nMemory = 512\nFeatures = 0\n");
    oConf.close();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());
    auto *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Output Mode"));
    QVERIFY(poDock);
    auto *poMode = QVX_SetupPageFixture::poChild<QComboBox>(poDock->widget(), "poComboBoxMode");
    QVERIFY(poMode);
    QStringList lsModes;
    for (int i = 0; i < poMode->count(); ++i)
        lsModes << poMode->itemText(i);
    QCOMPARE(lsModes, QStringList({"Standard Single (Replay)", "Standard Continuous (Replay)",
                                   "Standard Single Restart (Replay)", "FIFO Single (Replay)"}));
}

QTEST_MAIN(QVX_OutputModeDockTest)
#include "qvxoutputmodedock_test.moc"
