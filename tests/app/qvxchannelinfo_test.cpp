// SPDX-License-Identifier: GPL-3.0-or-later
// The channel information dialog in the real program on the demo
// digitizer: after the user sets a memory of 32768 samples and runs one
// Singleshot at 1 MS/s, the dialog opened on two of the run's file channels
// shows that length and rate in both columns. The
// input tree's information command is not built yet; the test does what it
// will do: run the dialog modally on the inputs' file channels.
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgchannelinfo.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QToolButton>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <vector>
#include "tests/support/qvx_testpaths.h"

class QvxChannelInfoAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void runShownInTheInformation();

private:
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxChannelInfoAppTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxchannelinfo_app"));
    vResetAppProgramSettings();
}

void QvxChannelInfoAppTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

void QvxChannelInfoAppTest::runShownInTheInformation()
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
    QVX_SettingMem* poMem = poSettings->poGetMemSetting(0);
    QVERIFY(poMem);
    // The memory as the user sets it: in the "Input Mode" dock, with the
    // pretrigger (8192) locked.
    auto* poDock = m_poWindow->findChild<QDockWidget*>(QStringLiteral("Input Mode"));
    QVERIFY(poDock && qobject_cast<QVX_DlgModeSettings*>(poDock->widget()));
    QWidget* poPage = poDock->widget();
    QVX_SetupPageFixture::poChild<QToolButton>(poPage, "poToolButtonPreFixed")->click();
    QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxMem")->slSetSampleValue(32768);
    QCOMPARE(poMem->llMemSize, 32768LL);
    // The demo digitizer starts at its maximum rate (80 MS/s); the user
    // picks 1 MS/s, as the clock page will.
    QVX_SettingClk* poClock = poSettings->poGetClkSetting(0);
    QVERIFY(poClock);
    poClock->bSetRateSelected = true;
    poClock->qwSampleRate = 1000000;
    m_poWindow->poGetControl()->slSetupClock();

    m_poWindow->poActStartSingle->trigger();
    QVERIFY(m_poWindow->poActStartSingle->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);

    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard && poCard->poGetAIChannel(1));
    std::vector<QVX_FileChannel*> vpoFiles;
    for (uint32_t i = 0; i < 2; ++i) {
        QVX_FileAIChannel* poFile = poCard->poGetAIChannel(i)->poGetFileAIChannel();
        QVERIFY(poFile && poFile->bIsDataValid());
        vpoFiles.push_back(poFile);
    }
    auto* poDialog = new QVX_DlgChannelInfo(vpoFiles, m_poWindow.get());
    QMap<QString, QStringList> oRows;
    QVX_DialogAnswerer oAnswer("QVX_DlgChannelInfo", [&oRows](QWidget* poShown) {
        auto* poTable = poShown->findChild<QTableWidget*>("poInfoTableWidget");
        auto* poButtons = poShown->findChild<QDialogButtonBox*>("poButtonBox");
        if (!poTable || !poButtons || poTable->columnCount() != 2)
            return false;
        for (int r = 0; r < poTable->rowCount(); ++r)
            for (int c = 0; c < 2; ++c)
                oRows[poTable->verticalHeaderItem(r)->text()]
                    << (poTable->item(r, c) ? poTable->item(r, c)->text() : QString());
        poButtons->button(QDialogButtonBox::Close)->click();
        return true;
    });
    poDialog->exec();
    delete poDialog;
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oRows.value("Length"), (QStringList{"32768 (32.000 KiS)", "32768 (32.000 KiS)"}));
    QCOMPARE(oRows.value("Samplerate"), (QStringList{"1e+06 (1.000 MHz)", "1e+06 (1.000 MHz)"}));
    QCOMPARE(oRows.value("Posttrigger"), (QStringList{"24576 (24.000 KiS)", "24576 (24.000 KiS)"}));
}

QTEST_MAIN(QvxChannelInfoAppTest)
#include "qvxchannelinfo_test.moc"
