// SPDX-License-Identifier: GPL-3.0-or-later
// A setup saved and loaded through the main window's own setup commands on
// the demo digitizer SN100000: the clock, mode and trigger settings changed
// after the save come back as saved, and so does the trigger style's kept
// mask set. The apply of a loaded setup is set to the hardware part.
#include "qvx_control.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "qvx_settingclk.h"
#include "qvx_settingmode.h"
#include "qvx_settings.h"
#include "qvx_settingtrigger.h"
#include "qvxapptesthome.h"
#include "qvxdialoganswerer.h"
#include "setupblock.h"
#include "setuprecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include "qvx_testpaths.h"

#include <memory>

namespace {
class HardwareSetupWindow : public QVX_MainWindow
{
public:
    using QVX_MainWindow::QVX_MainWindow;

protected:
    uint32_t dwApplySetup() override { return poGetControl()->applyHardwareSetup(*poGetSetupRecord()); }
};
}  // namespace

class QVX_SetupHardwareTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void savedSettingsReturn();

private:
    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<HardwareSetupWindow> m_poWindow;
    QVX_Settings* m_poSettings = nullptr;
    // The setup pages ask and warn as they follow the settings (timestamps
    // for Multiple Recording; no trigger master while the loaded setup
    // holds no channels): every box is answered No or Ok and its text kept.
    QTimer m_oBoxCloser;
    QStringList m_lsBoxes;
};

void QVX_SetupHardwareTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetuphardware";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<HardwareSetupWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    QTest::qWait(100);
    m_poWindow->vClearPendingCommands(QStringLiteral("setup files"));
    m_poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
    connect(&m_oBoxCloser, &QTimer::timeout, this, [this]() {
        for (QWidget* poWidget : QApplication::topLevelWidgets()) {
            auto* poBox = qobject_cast<QMessageBox*>(poWidget);
            if (!poBox || !poBox->isVisible())
                continue;
            m_lsBoxes << poBox->text();
            QAbstractButton* poButton = poBox->button(QMessageBox::No);
            if (!poButton)
                poButton = poBox->button(QMessageBox::Ok);
            if (poButton)
                poButton->click();
        }
    });
    m_oBoxCloser.start(20);
}

void QVX_SetupHardwareTest::cleanupTestCase()
{
    m_poWindow.reset();
}

void QVX_SetupHardwareTest::savedSettingsReturn()
{
    QVX_Control* poControl = m_poWindow->poGetControl();
    QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(0);
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    QVX_SettingTrigger* poTrigger = m_poSettings->poGetTriggerSetting(0);
    QVERIFY(poClk && poMode && poTrigger);
    QVERIFY(poMode->dwAvailModes & 0x2);

    // 20 MS/s, Multiple Recording, OR/AND selection with Ch0 rising at
    // 100 mV as the one OR source.
    poClk->bSetRateSelected = true;
    poClk->qwSampleRate = 20000000;
    poControl->slSetupClock();
    poMode->dwMode = 0x2;
    poControl->slSetupMode();
    // The memory as the card takes it in this mode.
    poControl->slSetupMem();
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    poTrigger->vClearChMasks();
    poTrigger->dwTrigOR = 0;
    poTrigger->vAddChToOrMask(0);
    poTrigger->vSetExtMode(0, 0x1);
    poTrigger->vSetExtLevel0(0, 100);
    poControl->slSetupTrigger();
    QCOMPARE(poClk->qwSampleRate, quint64(20000000));

    const QString sSaved = m_sDir + "/hardware.qvxcfg";
    m_poWindow->vWriteSetupFile(sSaved, false);
    const SetupRecord oSaved = *m_poWindow->poGetSetupRecord();
    QCOMPARE(oSaved.voDeviceSetups.size(), 1);
    QCOMPARE(oSaved.voTrigSetups.value(0).dwTrigStyle, 1002u);

    // Python's reader finds one card with its blocks and the saved values.
    QProcess oPython;
    oPython.start("python3", {QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_groups.py", sSaved,
                              "ClkSettings0/SampleRate", "ModeSettings/HWMode", "TrigSettings0/SelectedTrigMode",
                              "TrigSettings0/ChTrigOR0", "DeviceSettings0/SN"});
    QVERIFY(oPython.waitForFinished(30000));
    const QStringList lsLines = QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lsLines.value(0), QStringLiteral("NrDevices=1 groups=0"));
    QCOMPARE(lsLines.value(5), QStringLiteral("NrTrigSet=1 groups=0"));
    QCOMPARE(lsLines.mid(9), QStringList({"ClkSettings0/SampleRate=20000000", "ModeSettings/HWMode=2",
                                          "TrigSettings0/SelectedTrigMode=1002", "TrigSettings0/ChTrigOR0=1",
                                          "DeviceSettings0/SN=100000"}));

    // Everything changed: another rate, mode and style.
    poClk->qwSampleRate = 10000000;
    poControl->slSetupClock();
    poMode->dwMode = 0x1;
    poControl->slSetupMode();
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SOFTWARE);
    poTrigger->vSetExtLevel0(0, 0);
    poControl->slSetupTrigger();
    QCOMPARE(poClk->qwSampleRate, quint64(10000000));

    m_poWindow->vLoadSetupFile(sSaved, false);
    QVERIFY2(!m_lsBoxes.join('|').contains("Loading of Configuration"), qPrintable(m_lsBoxes.join('|')));
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sSaved);
    QCOMPARE(poClk->qwSampleRate, quint64(20000000));
    QCOMPARE(poMode->dwMode, 0x2u);
    QCOMPARE(poTrigger->dwTrigStyle, 1002u);
    QVERIFY(poTrigger->bIsChInOrMask(0));
    QCOMPARE(poTrigger->lGetExtLevel0(0), 100);

    // Gathered again, the setting objects give the saved blocks. The clock
    // block is compared as the card reads it back: the engine does not
    // write the set rate into the block it is given.
    m_poWindow->vWriteSetupFile(m_sDir + "/again.qvxcfg", false);
    const SetupRecord& roAgain = *m_poWindow->poGetSetupRecord();
    QVERIFY(roAgain.voDeviceSetups.value(0) == oSaved.voDeviceSetups.value(0));
    QVERIFY(bSameSetupBlock(roAgain.oModeSetup, oSaved.oModeSetup));
    QVERIFY(roAgain.voTrigSetups.value(0) == oSaved.voTrigSetups.value(0));
    // Memory and segment size return; post trigger and pretrigger are the
    // card's own in Multiple Recording (it fits them into the segment when
    // the mode is set, after the memory).
    QCOMPARE(roAgain.voMemSetups.value(0).dwMemL, oSaved.voMemSetups.value(0).dwMemL);
    QCOMPARE(roAgain.voMemSetups.value(0).dwSegmentL, oSaved.voMemSetups.value(0).dwSegmentL);
    QVERIFY(bSameSetupBlock(roAgain.voTimestampSetups.value(0), oSaved.voTimestampSetups.value(0)));
    QVERIFY(roAgain.voPulseGenSetups.value(0) == oSaved.voPulseGenSetups.value(0));
    ST_QVXE_CLKSET stAgain = roAgain.voClkSetups.value(0);
    ST_QVXE_CLKSET stSaved = oSaved.voClkSetups.value(0);
    stAgain.qwSetSampleRate = stSaved.qwSetSampleRate = 0;
    QVERIFY(bSameSetupBlock(stAgain, stSaved));

    // The kept Select set returns after a detour through single source.
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    QVERIFY(poTrigger->bIsChInOrMask(0));
}

QTEST_MAIN(QVX_SetupHardwareTest)
#include "qvxsetuphardware_test.moc"
