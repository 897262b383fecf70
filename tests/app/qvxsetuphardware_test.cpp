// SPDX-License-Identifier: GPL-3.0-or-later
// A setup saved and loaded through the main window's own setup commands on
// the demo digitizer SN100000: the clock, mode and trigger settings changed
// after the save come back as saved, and so does the trigger style's kept
// mask set; the channels stay on. With the digitizer and the digital card:
// names, colours, units, enables and settings of the channels and a bus over
// four lines come back; records beyond a card's channels are ignored, a card
// with more channels than records switches the rest off, and trigger levels
// stored at another level count come back at their millivolts.
#include "settings/devices/channelunitscaling.h"
#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/setupfile/setupblock.h"
#include "settings/setupfile/setuprecord.h"

#include "qvxe_interface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

#include <memory>

namespace {
// The file with the record in place of its setup groups; the window's own
// keys stay.
bool bRewrite(const QString& sFrom, const QString& sTo, const std::function<void(SetupRecord&)>& fnChange)
{
    QFile::remove(sTo);
    if (!QFile::copy(sFrom, sTo))
        return false;
    QSettings oFile(sTo, QSettings::IniFormat);
    SetupRecord oRecord;
    oRecord.vReadSetup(oFile);
    fnChange(oRecord);
    oRecord.vWriteSetup(oFile, true);
    oFile.sync();
    return oFile.status() == QSettings::NoError;
}

QStringList lsChannelOracle(const QString& sPath, const QStringList& lsValues = {})
{
    QProcess oPython;
    oPython.start("python3", QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_channels.py", sPath} +
                                 lsValues);
    if (!oPython.waitForFinished(30000))
        return {};
    return QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
}  // namespace

class QVX_SetupHardwareTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void savedSettingsReturn();
    void channelsAndBusReturn();
    void moreChannelsThanRecords();
    void memoryComesBackAsStored();
    void multiPretriggerBeyondTheSegment_data();
    void multiPretriggerBeyondTheSegment();

private:
    // The window on the demo cards the driver setup file of the home names
    // (lSerial 0: the stored default devices).
    bool bOpenWindow(int32_t lSerial);

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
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

void QVX_SetupHardwareTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
    m_poSettings = nullptr;
}

bool QVX_SetupHardwareTest::bOpenWindow(int32_t lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return false;
    m_poWindow->show();
    // The delayed start-up opens the default project and its setup; a load
    // before it would be overtaken.
    if (!bWaitForDelayedStartup(m_poWindow.get()))
        return false;
    m_poSettings = QVX_Settings::poGetInstance();
    return true;
}

void QVX_SetupHardwareTest::savedSettingsReturn()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(bOpenWindow(100000));
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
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
    // The channels were on when saved and are on again.
    QVX_Device* poDevice = m_poSettings->poGetDevice(0);
    QCOMPARE(poDevice->m_wAIChannels, uint16_t(4));
    for (uint32_t k = 0; k < 4; ++k)
        QVERIFY2(poDevice->poGetAIChannel(k)->bIsEnabled(), qPrintable(QString::number(k)));
    QVERIFY2(!m_lsBoxes.join('|').contains("No trigger master"), qPrintable(m_lsBoxes.join('|')));

    // Gathered again, the setting objects give the saved blocks. The clock
    // block is compared as the card reads it back: the engine does not
    // write the set rate into the block it is given.
    m_poWindow->vWriteSetupFile(m_sDir + "/again.qvxcfg", false);
    const SetupRecord& roAgain = *m_poWindow->poGetSetupRecord();
    QVERIFY(roAgain.voDeviceSetups.value(0) == oSaved.voDeviceSetups.value(0));
    QVERIFY(bSameSetupBlock(roAgain.oModeSetup, oSaved.oModeSetup));
    QVERIFY(roAgain.voTrigSetups.value(0) == oSaved.voTrigSetups.value(0));
    // The memory returns as stored, although post trigger and pretrigger
    // (8192 each, set without the mode page) do not fit the segment of
    // 4096: the mode page leaves them as the file stored them, but for the
    // pretrigger, which Multiple Recording cannot run beyond segment -
    // smallest post trigger.
    ST_QVXE_MEMSET stSavedMem = oSaved.voMemSetups.value(0);
    QCOMPARE(stSavedMem.dwPostL, 8192u);
    QCOMPARE(stSavedMem.dwPretrigger, 8192u);
    QCOMPARE(stSavedMem.dwSegmentL, 4096u);
    stSavedMem.dwPretrigger = 4080;
    QVERIFY(bSameSetupBlock(roAgain.voMemSetups.value(0), stSavedMem));
    QVX_SettingMem* poMem = m_poSettings->poGetMemSetting(0);
    QCOMPARE(poMem->llPostTrigger, 8192LL);
    QCOMPARE(poMem->dwPretrigger, 4080u);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    QVERIFY(bSameSetupBlock(roAgain.voTimestampSetups.value(0), oSaved.voTimestampSetups.value(0)));
    QVERIFY(roAgain.voPulseGenSetups.value(0) == oSaved.voPulseGenSetups.value(0));
    ST_QVXE_CLKSET stAgain = roAgain.voClkSetups.value(0);
    ST_QVXE_CLKSET stSaved = oSaved.voClkSetups.value(0);
    stAgain.qwSetSampleRate = stSaved.qwSetSampleRate = 0;
    QVERIFY(bSameSetupBlock(stAgain, stSaved));
    QCOMPARE(roAgain.voAIChannelSetups, oSaved.voAIChannelSetups);

    // The kept Select set returns after a detour through single source.
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
    poTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    QVERIFY(poTrigger->bIsChInOrMask(0));
}

// The digitizer's channels and a bus over the digital card's lines 0 to 3,
// saved, changed, loaded.
void QVX_SetupHardwareTest::channelsAndBusReturn()
{
    vResetAppProgramSettings();
    QVERIFY(bPrepareDigitizerAndDigitalCards(m_sDir));
    QVERIFY(bOpenWindow(0));
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 2u);
    QVX_Control* poControl = m_poWindow->poGetControl();
    QVX_Device* poDigitizer = m_poSettings->poGetDevice(0);
    QVX_Device* poDigital = m_poSettings->poGetDevice(1);
    QCOMPARE(poDigitizer->m_wAIChannels, uint16_t(4));
    QVERIFY(poDigital->m_wDIChannels >= 4);
    QVX_DevAIChannel* po0 = poDigitizer->poGetAIChannel(0);
    QVX_DevAIChannel* po1 = poDigitizer->poGetAIChannel(1);
    QVERIFY(po0 && po1 && po0->bIsEnabled() && po1->bIsEnabled());

    // Channel 0: "Pressure", red, in bar (0 bar at 0 mV, 10 bar at 1 V),
    // the 1 V range, an offset where the path has one, a level of 100 mV.
    po0->vSetName(QStringLiteral("Pressure"));
    po0->vSetColor(QColor(200, 30, 40));
    ChannelUnitScaling* poScaling = po0->poGetUnitScaling();
    QVERIFY(poScaling);
    poScaling->bUserDefined = poScaling->bUnitValid = true;
    poScaling->sUnit = QStringLiteral("bar");
    poScaling->dAmplMaxBase = 1000;
    poScaling->dAmplMaxCustom = 10;
    poScaling->dAmplMinBase = 0;
    poScaling->dAmplMinCustom = 0;
    po0->vSetRangeByMax(1000);
    QCOMPARE(po0->lGetCurrentRangeMax(), 1000);
    QVERIFY(po0->bIsOffsetAvailable(po0->dwGetPath()) && po0->lGetOffsetStep() > 0);
    po0->vSetOffset(-po0->lGetOffsetStep() * 3);
    po0->vSetTrigLevel0(100.0);
    poControl->slSetupDevAIChannel(po0);
    po1->vSetEnabled(false);
    poControl->slSetupDevAIChannel(po1);
    const int32_t lRange = po0->lGetRangeIndex();
    const int32_t lOffset = po0->lGetOffsetMember();
    const int32_t lLevel = po0->lGetTrigLevel0();
    QVERIFY(qAbs(po0->dGetTrigLevel0() - 100.0) <= po0->dGetLsbValue(po0->dwGetPath(), 0));

    auto* poBus = new QVX_DigitalBus(0);
    poBus->vSetName(QStringLiteral("Port A"));
    poBus->vSetColor(QColor(0, 120, 0));
    poBus->m_bAscending = false;
    poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_OCTAL;
    QStringList lsLineIds;
    for (uint32_t i = 0; i < 4; ++i) {
        poBus->m_voDevDIChannels.append(poDigital->poGetDIChannel(i));
        lsLineIds << QString::number(poDigital->poGetDIChannel(i)->lGetChID());
    }
    m_poSettings->vAddDigitalBus(poBus);

    // A pattern trigger on the digital card as its trigger table sets it:
    // line 0 high and line 1 low take part in the pattern, line 2 by its
    // edge.
    QVX_SettingTrigger* poDigitalTrigger = m_poSettings->poGetTriggerSetting(1);
    QVERIFY(poDigitalTrigger);
    poDigitalTrigger->vSetTrigStyle(QVX_SettingTrigger::STYLE_SELECT);
    poDigitalTrigger->vClearChMasks();
    poDigitalTrigger->vSetChAndMask(0, 0x3);
    poDigitalTrigger->vSetChOrMask(0, 0x4);
    poDigitalTrigger->qwPatternEnableMask = 0x3;
    poDigitalTrigger->qwPatternLevelMask = 0x1;
    poDigitalTrigger->qwEdgeEnableMask = 0x4;
    poDigital->poGetDIChannel(0)->vSetPatternState(1);
    poDigital->poGetDIChannel(1)->vSetPatternState(0);
    poControl->slSetupTrigger();
    for (uint32_t i = 0; i < 3; ++i)
        poControl->slSetupDevDIChannel(poDigital->poGetDIChannel(i));

    const QString sSaved = m_sDir + "/channels.qvxcfg";
    m_poWindow->vWriteSetupFile(sSaved, false);
    const SetupRecord oSaved = *m_poWindow->poGetSetupRecord();
    QCOMPARE(oSaved.voAIChannelSetups.size(), 1);
    QCOMPARE(oSaved.voAIChannelSetups[0].size(), 4);
    QCOMPARE(oSaved.voDigitalBusSetups.size(), 1);

    // Python's reader: the digitizer's four inputs, the digital card's lines
    // in its own group, the bus with its line ids in line order.
    const QStringList lsLines =
        lsChannelOracle(sSaved, {"AISettings0/ChName0", "AISettings0/Enabled1", "AISettings0/CustAmplUnit0",
                                 "DigitalBusSettings0/BusName"});
    QVERIFY2(lsLines.contains("NrAISet=1 groups=0"), qPrintable(lsLines.join('|')));
    QVERIFY(lsLines.contains("AISettings0 NrChannels=4 channels=0,1,2,3"));
    QVERIFY(lsLines.contains("NrDigitalBusSet=1 groups=0"));
    QVERIFY2(lsLines.contains("DigitalBusSettings0 NrOfBusCh=4 lines=0,1,2,3 ids=" + lsLineIds.join(',')),
             qPrintable(lsLines.join('|')));
    QCOMPARE(lsLines.mid(lsLines.size() - 4),
             QStringList({"AISettings0/ChName0=Pressure", "AISettings0/Enabled1=false",
                          "AISettings0/CustAmplUnit0=bar", "DigitalBusSettings0/BusName=Port A"}));
    const int lDIGroup = lsLines.indexOf(QRegularExpression("DISettings1 NrChannels=.*"));
    QVERIFY2(lDIGroup >= 0, qPrintable(lsLines.join('|')));

    // Everything changed, the bus deleted.
    po0->vSetName(QStringLiteral("Other"));
    po0->vSetColor(QColor(1, 2, 3));
    poScaling->bUserDefined = poScaling->bUnitValid = false;
    poScaling->sUnit = QStringLiteral("V");
    po0->vSetRange(lRange == 0 ? 1 : 0);
    po0->vSetOffset(0);
    po0->vSetTrigLevel0(0.0);
    poControl->slSetupDevAIChannel(po0);
    po1->vSetEnabled(true);
    poControl->slSetupDevAIChannel(po1);
    m_poSettings->vRemoveChannel(poBus);
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);
    // Line 4 high alone in the pattern, no edge line.
    poDigitalTrigger->vClearChMasks();
    poDigitalTrigger->vSetChAndMask(0, 0x10);
    poDigitalTrigger->qwPatternEnableMask = 0x10;
    poDigitalTrigger->qwPatternLevelMask = 0x10;
    poDigitalTrigger->qwEdgeEnableMask = 0;
    for (uint32_t i = 0; i < 5; ++i)
        poDigital->poGetDIChannel(i)->vSetPatternState(i == 4 ? 1 : 2);
    poControl->slSetupTrigger();
    for (uint32_t i = 0; i < 5; ++i)
        poControl->slSetupDevDIChannel(poDigital->poGetDIChannel(i));

    m_poWindow->vLoadSetupFile(sSaved, false);
    QVERIFY2(!m_lsBoxes.join('|').contains("Loading of Configuration"), qPrintable(m_lsBoxes.join('|')));
    QCOMPARE(po0->sGetName(), QStringLiteral("Pressure"));
    QCOMPARE(po0->oGetColor(), QColor(200, 30, 40));
    QVERIFY(poScaling->bUserDefined && poScaling->bUnitValid);
    QCOMPARE(poScaling->sUnit, QStringLiteral("bar"));
    QCOMPARE(poScaling->dAmplMaxCustom, 10.0);
    QCOMPARE(po0->lGetRangeIndex(), lRange);
    QCOMPARE(po0->lGetOffsetMember(), lOffset);
    QCOMPARE(po0->lGetTrigLevel0(), lLevel);
    QVERIFY(po0->bIsEnabled());
    QVERIFY(!po1->bIsEnabled());
    QVERIFY(poDigitizer->poGetAIChannel(2)->bIsEnabled() && poDigitizer->poGetAIChannel(3)->bIsEnabled());
    for (uint32_t i = 0; i < poDigital->m_wDIChannels; ++i)
        QVERIFY2(poDigital->poGetDIChannel(i)->bIsEnabled(), qPrintable(QString::number(i)));
    // The pattern trigger returns whole: lines, levels, edge line, states.
    QCOMPARE(poDigitalTrigger->dwGetChAndMask(0), 0x3u);
    QCOMPARE(poDigitalTrigger->dwGetChOrMask(0), 0x4u);
    QCOMPARE(poDigitalTrigger->qwPatternEnableMask, 0x3ull);
    QCOMPARE(poDigitalTrigger->qwPatternLevelMask, 0x1ull);
    QCOMPARE(poDigitalTrigger->qwEdgeEnableMask, 0x4ull);
    QCOMPARE(poDigital->poGetDIChannel(0)->dwGetPatternState(), 1u);
    QCOMPARE(poDigital->poGetDIChannel(1)->dwGetPatternState(), 0u);
    QCOMPARE(poDigital->poGetDIChannel(4)->dwGetPatternState(), 2u);
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 1u);
    QVX_DigitalBus* poBack = m_poSettings->poGetDigitalBus(0);
    QCOMPARE(poBack->sGetName(), QStringLiteral("Port A"));
    QCOMPARE(poBack->oGetColor(), QColor(0, 120, 0));
    QVERIFY(!poBack->m_bAscending);
    QCOMPARE(poBack->m_iDisplayFormat, int(QVX_DigitalBus::FORMAT_OCTAL));
    QCOMPARE(poBack->m_voDevDIChannels.size(), 4);
    for (uint32_t i = 0; i < 4; ++i)
        QCOMPARE(poBack->m_voDevDIChannels[int(i)], poDigital->poGetDIChannel(i));
    // Gathered again, every channel record is the saved one.
    m_poWindow->vWriteSetupFile(m_sDir + "/channels-again.qvxcfg", false);
    const SetupRecord& roAgain = *m_poWindow->poGetSetupRecord();
    QCOMPARE(roAgain.voAIChannelSetups, oSaved.voAIChannelSetups);
    QCOMPARE(roAgain.voDIChannelSetups, oSaved.voDIChannelSetups);
    QCOMPARE(roAgain.voAOChannelSetups, oSaved.voAOChannelSetups);
    QCOMPARE(roAgain.voDOChannelSetups, oSaved.voDOChannelSetups);
    QCOMPARE(roAgain.voDigitalBusSetups, oSaved.voDigitalBusSetups);

    // An eight-channel setup on the four-channel card: channels 0 to 3
    // take records 0 to 3, records 4 to 7 are never looked up.
    const QString sEight = m_sDir + "/eight.qvxcfg";
    QVERIFY(bRewrite(sSaved, sEight, [](SetupRecord& ro) {
        for (int c = 0; c < 4; ++c) {
            AIChannelSetup o = ro.voAIChannelSetups[0][c];
            o.sName = QString("Extra%1").arg(c + 4);
            ro.voAIChannelSetups[0].append(o);
        }
    }));
    po0->vSetName(QStringLiteral("Other"));
    m_poWindow->vLoadSetupFile(sEight, false);
    QCOMPARE(po0->sGetName(), QStringLiteral("Pressure"));
    QVERIFY(!m_poSettings->poGetChannelByName(QStringLiteral("Extra4")));
    QCOMPARE(poDigitizer->poGetAIChannel(3)->sGetName(), oSaved.voAIChannelSetups[0][3].sName);

    // Levels stored at another level count: back at their millivolts (the
    // raw value stored is not this card's).
    const QString sLevels = m_sDir + "/levels.qvxcfg";
    const uint32_t dwCount = po0->dwGetTrigLevelCount();
    QVERIFY(dwCount > 0);
    QVERIFY(bRewrite(sSaved, sLevels, [dwCount](SetupRecord& ro) {
        AIChannelSetup& o = ro.voAIChannelSetups[0][0];
        o.dwTrigLvlCount = dwCount * 4 + 2;
        o.oSetup.alTrigLevel[0] = static_cast<int32_t>(dwCount / 2 - 1);
        o.dTrigLvl0 = 100.0;
    }));
    po0->vSetTrigLevel0(0.0);
    m_poWindow->vLoadSetupFile(sLevels, false);
    QVERIFY2(qAbs(po0->dGetTrigLevel0() - 100.0) <= po0->dGetLsbValue(po0->dwGetPath(), 0),
             qPrintable(QString::number(po0->dGetTrigLevel0())));
}

// The four-channel setup on an eight-channel digitizer: channels 0 to 3
// take the records, 4 to 7 are switched off.
void QVX_SetupHardwareTest::moreChannelsThanRecords()
{
    const QString sSaved = m_sDir + "/channels.qvxcfg";
    QVERIFY(QFile::exists(sSaved));
    vResetAppProgramSettings();
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oConf.write("[Demo Card # 01]\nType = 476288\nFeatures = 11\n");  // 0x074480: eight inputs
    oConf.close();
    QVERIFY(bOpenWindow(100000));
    QVX_Device* poDevice = m_poSettings->poGetDevice(0);
    QVERIFY(poDevice);
    QCOMPARE(poDevice->m_wAIChannels, uint16_t(8));
    for (uint32_t k = 0; k < 8; ++k)
        QVERIFY(poDevice->poGetAIChannel(k)->bIsEnabled());

    m_poWindow->vLoadSetupFile(sSaved, false);
    QVERIFY2(!m_lsBoxes.join('|').contains("Loading of Configuration"), qPrintable(m_lsBoxes.join('|')));
    QCOMPARE(poDevice->poGetAIChannel(0)->sGetName(), QStringLiteral("Pressure"));
    QVERIFY(poDevice->poGetAIChannel(0)->bIsEnabled());
    QVERIFY(!poDevice->poGetAIChannel(1)->bIsEnabled());
    QVERIFY(poDevice->poGetAIChannel(2)->bIsEnabled() && poDevice->poGetAIChannel(3)->bIsEnabled());
    for (uint32_t k = 4; k < 8; ++k)
        QVERIFY2(!poDevice->poGetAIChannel(k)->bIsEnabled(), qPrintable(QString::number(k)));
    // The bus's lines are on a card that is not here: no bus is made.
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);
}

// The memory of Standard Single (the demo digitizer's own: 16384 samples,
// post trigger 8192, pretrigger 8192 from the rest, segment 4096) comes back
// as stored also when the card was in Multiple Recording as the setup was
// loaded, where post trigger and pretrigger must fit into a segment.
void QVX_SetupHardwareTest::memoryComesBackAsStored()
{
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(bOpenWindow(100000));
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    QVX_SettingMem* poMem = m_poSettings->poGetMemSetting(0);
    QVERIFY(poMode && poMem);
    QCOMPARE(poMode->dwMode, 0x1u);
    QCOMPARE(poMem->llMemSize, 16384LL);
    QCOMPARE(poMem->llPostTrigger, 8192LL);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    const QString sSaved = m_sDir + "/memory.qvxcfg";
    m_poWindow->vWriteSetupFile(sSaved, false);

    // Multiple Recording through the "Input Mode" page.
    auto* poDock = m_poWindow->findChild<QDockWidget*>(QStringLiteral("Input Mode"));
    QVERIFY(poDock);
    auto* poPage = qobject_cast<QVX_DlgModeSettings*>(poDock->widget());
    QVERIFY(poPage);
    auto* poCombo = QVX_SetupPageFixture::poChild<QComboBox>(poPage, "poComboBoxMode");
    const int lMulti = poCombo->findData(0x2u);
    QVERIFY(lMulti >= 0);
    poCombo->setCurrentIndex(lMulti);
    Q_EMIT poCombo->activated(lMulti);
    QTRY_COMPARE(poMode->dwMode, 0x2u);
    // The page fits post trigger and pretrigger into the segment (16 and 4080).
    QVERIFY2(poMem->llPostTrigger + poMem->dwPretrigger <= poMem->llSegmentSize,
             qPrintable(QString("post %1, pre %2, segment %3")
                            .arg(poMem->llPostTrigger)
                            .arg(poMem->dwPretrigger)
                            .arg(poMem->llSegmentSize)));

    m_poWindow->vLoadSetupFile(sSaved, false);
    QCOMPARE(m_poSettings->sGetSetupFilePath(), sSaved);
    QCOMPARE(poMode->dwMode, 0x1u);
    QCOMPARE(poMem->llMemSize, 16384LL);
    QCOMPARE(poMem->llPostTrigger, 8192LL);
    QCOMPARE(poMem->llMemSize - poMem->llPostTrigger, 8192LL);
    QCOMPARE(poMem->dwPretrigger, 8192u);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    ST_QVXE_MEMSET stCard{};
    QCOMPARE(QVXHW_GetCurrentSetup(m_poSettings->poGetEngine(), 0, QVXE_SID_MEMSET, 0, &stCard, sizeof(stCard)), 0u);
    QCOMPARE(stCard.dwPostL, 8192u);
    QCOMPARE(stCard.dwSegmentL, 4096u);
}

// A Standard Multi setup (segment 4096) whose stored pretrigger leaves less
// than the smallest post trigger (16) of the segment, as a file edited by
// hand holds it, loaded while the page shows Multi or Single: the settings
// are fitted by the page's own rule, so the settings, the card and the
// page's box hold one value; one that fits is kept.
void QVX_SetupHardwareTest::multiPretriggerBeyondTheSegment_data()
{
    QTest::addColumn<uint>("dwStored");
    QTest::addColumn<bool>("bPageOnSingle");
    QTest::addColumn<uint>("dwHeld");
    QTest::newRow("4096, page on Multi") << 4096u << false << 4080u;
    QTest::newRow("4096, page on Single") << 4096u << true << 4080u;
    QTest::newRow("4080 fits") << 4080u << false << 4080u;
    QTest::newRow("1024 fits") << 1024u << true << 1024u;
}

void QVX_SetupHardwareTest::multiPretriggerBeyondTheSegment()
{
    QFETCH(uint, dwStored);
    QFETCH(bool, bPageOnSingle);
    QFETCH(uint, dwHeld);
    vResetAppProgramSettings();
    QFile::remove(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(bOpenWindow(100000));
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    QVX_SettingMem* poMem = m_poSettings->poGetMemSetting(0);
    auto* poDock = m_poWindow->findChild<QDockWidget*>(QStringLiteral("Input Mode"));
    QVERIFY(poMode && poMem && poDock);
    auto* poPage = qobject_cast<QVX_DlgModeSettings*>(poDock->widget());
    QVERIFY(poPage);
    auto* poCombo = QVX_SetupPageFixture::poChild<QComboBox>(poPage, "poComboBoxMode");
    const auto vChoose = [poCombo](uint32_t dwMode) {
        const int l = poCombo->findData(dwMode);
        poCombo->setCurrentIndex(l);
        Q_EMIT poCombo->activated(l);
    };
    vChoose(0x2u);
    QTRY_COMPARE(poMode->dwMode, 0x2u);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    const QString sSaved = m_sDir + "/multi.qvxcfg";
    m_poWindow->vWriteSetupFile(sSaved, false);
    QFile oFile(sSaved);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    QString sText = QString::fromUtf8(oFile.readAll());
    oFile.close();
    QVERIFY(sText.contains(QRegularExpression("\\nPretrigger=\\d+\\n")));
    sText.replace(QRegularExpression("\\nPretrigger=\\d+\\n"), QStringLiteral("\nPretrigger=%1\n").arg(dwStored));
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(oFile.write(sText.toUtf8()) > 0);
    oFile.close();
    if (bPageOnSingle) {
        vChoose(0x1u);
        QTRY_COMPARE(poMode->dwMode, 0x1u);
    }

    m_poWindow->vLoadSetupFile(sSaved, false);
    QCOMPARE(poMode->dwMode, 0x2u);
    QCOMPARE(poCombo->currentData().toUInt(), 0x2u);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    QCOMPARE(poMem->dwPretrigger, dwHeld);
    auto* poPre = QVX_SetupPageFixture::poChild<QVX_MemComboSpinBox>(poPage, "poComboSpinBoxPreMulti");
    QCOMPARE(poPre->llGetValue(), int64_t(dwHeld));
    // The card is given the memory as a run starts.
    QVX_Control* poControl = m_poWindow->poGetControl();
    QTRY_VERIFY(QVX_JobControl::poGetInstance()->bAllJobsReady());
    poControl->slStartSingle();
    QVERIFY(poControl->bIsHardwareBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 30000);
    ST_QVXE_MEMSET stCard{};
    QCOMPARE(QVXHW_GetCurrentSetup(m_poSettings->poGetEngine(), 0, QVXE_SID_MEMSET, 0, &stCard, sizeof(stCard)), 0u);
    QCOMPARE(stCard.dwPretrigger, dwHeld);
    QCOMPARE(stCard.dwSegmentL, 4096u);
}

QTEST_MAIN(QVX_SetupHardwareTest)
#include "qvxsetuphardware_test.moc"
