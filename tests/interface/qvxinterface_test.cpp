// SPDX-License-Identifier: GPL-3.0-or-later
// The main road through the engine interface facade on the simulated demo
// cards, as the GUI takes it: open the engine, lock the demo digitizer,
// build its channels, write an input setup, run into memory and into a
// native data file, read the data back into file channels and check the
// demo signal; and a replay of a known signal on the demo generator.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvm_sim/krvm_sim.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "interface/qvx_statusthread.h"
#include "qvxe_krvm_regs.h"
#include "tests/support/krvm_demo_signal.h"
#include "tests/support/qvx_testpaths.h"

namespace {

constexpr int64_t kSamples = 4096;
constexpr uint64_t kRate = 1000000;

// Waits for the end of a run; the simulated cards run unpaced.
constexpr int kRunTimeoutMs = 60000;

QVX_Device* poFindDetected(QVX_Settings* poSettings, uint32_t dwKind)
{
    for (uint32_t i = 0; i < poSettings->dwGetDetectedDeviceCount(); ++i) {
        QVX_Device* poDevice = poSettings->poGetDetectedDevice(i);
        if (poDevice && poDevice->dwGetKind() == dwKind)
            return poDevice;
    }
    return nullptr;
}

// Selects the card and puts it alone into the lock masks.
void vChooseCard(QVX_Settings* poSettings, QVX_Device* poDevice)
{
    poSettings->vClearDeviceSelection();
    poSettings->vClearLockMasks();
    poDevice->m_bSelected = true;
    poSettings->vSetLockMask(poDevice->m_dwSyncSystem, 1u << (poDevice->m_dwSystemPos % 32));
}

// Memory, internal clock and the software trigger on in-use card 0.
void vBasicSetup(QVX_Settings* poSettings)
{
    QVX_SettingMem* poMem = poSettings->poGetMemSetting(0);
    poMem->vSetMemSize(kSamples);
    poMem->vSetPostTrigger(kSamples / 2);
    QVX_SettingClk* poClk = poSettings->poGetClkSetting(0);
    poClk->dwClockMode = KRV_CM_INTPLL;
    poClk->qwSampleRate = kRate;
    poClk->dEffSampleRate = static_cast<double>(kRate);
    QVX_SettingTrigger* poTrig = poSettings->poGetTriggerSetting(0);
    poTrig->dwTrigOR |= KRV_TMASK_SOFTWARE;
    // The trigger is enabled with the start (start word 0x21), as the
    // acquisition control's trigger switch has it by default.
    poSettings->m_bTriggerEnabled = true;
}

}  // namespace

class QVX_InterfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void mainRoad();
    void replay();

private:
    // One acquisition into poTarget through the facade and the checks of
    // its data read back. Returns through QTest failures.
    void vRunAndCheck(QVX_Interface& roFacade, QVX_File* poTarget, int iRun);

    QString m_sDir;
};

void QVX_InterfaceTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    qRegisterMetaType<uint32_t>("uint32_t");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterface";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    QVERIFY(QDir().mkpath(m_sDir + "/runs"));
    // A home of its own: the simulated library's default demo cards, the
    // settings store and the log folder all below it.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_InterfaceTest::cleanupTestCase() { QVX_Settings::vDeleteInstance(); }

void QVX_InterfaceTest::vRunAndCheck(QVX_Interface& roFacade, QVX_File* poTarget, int iRun)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QCOMPARE(roFacade.prepareTargetFile(poTarget), 0u);
    QSignalSpy oStatus(&roFacade, &QVX_Interface::sigStatusChanged);
    QSignalSpy oReady(&roFacade, &QVX_Interface::sigHardwareReady);
    QStringList lsEvents;
    QMetaObject::Connection oA = connect(&roFacade, &QVX_Interface::sigStatusChanged, this,
                                         [&lsEvents](int lStatus) { lsEvents << QString::number(lStatus); });
    QMetaObject::Connection oB =
        connect(&roFacade, &QVX_Interface::sigHardwareReady, this, [&lsEvents] { lsEvents << "ready"; });
    auto oDisconnect = qScopeGuard([&] {
        disconnect(oA);
        disconnect(oB);
    });
    QCOMPARE(roFacade.startInput(poTarget, true), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(oReady.count(), 1, kRunTimeoutMs);
    QVERIFY(!oStatus.isEmpty());
    QCOMPARE(oStatus.last().at(0).toInt(), 128);
    // Nothing more follows the end of the run, which comes after the
    // report of status 128: once the status thread waits for the next
    // phase it emits nothing, and what it emitted before is delivered here.
    QTRY_VERIFY_WITH_TIMEOUT(roFacade.poGetControl()->poGetStatusThread()->bIsWaitingForPolling(), 20000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(oReady.count(), 1);
    QCOMPARE(lsEvents.count(QStringLiteral("ready")), 1);
    QCOMPARE(lsEvents.last(), QStringLiteral("ready"));
    QCOMPARE(lsEvents.at(lsEvents.size() - 2), QStringLiteral("128"));

    QCOMPARE(roFacade.updateChannelInfos(poTarget), 0u);
    QCOMPARE(roFacade.importFile(poTarget, true, false, false, nullptr, nullptr), 0u);

    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVERIFY(poCard);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVector<int32_t> alIndex;
    for (uint32_t c = 0; c < poCard->m_wAIChannels; ++c) {
        QVX_DevAIChannel* poChannel = poCard->poGetAIChannel(c);
        QVERIFY(poChannel && poChannel->bIsEnabled());
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        QVERIFY2(poFile,
                 qPrintable(QStringLiteral("run %1, channel %2 has no file channel").arg(iRun).arg(c)));
        QVERIFY(poFile->bIsDataValid());
        QCOMPARE(poFile->qwGetLen(false), kSamples);
        QCOMPARE(poFile->poGetFile(), poTarget);
        alIndex << poFile->lGetIndexInFile();
        oAccess.selectAnalogChannel(poFile->lGetIndexInFile());
    }
    QCOMPARE(alIndex.size(), 4);
    QCOMPARE(oAccess.readDataBlock(poTarget, 0), 0u);
    QVERIFY(oAccess.dwGetReadLength() > 512);
    const ST_QVXE_BLOCKRESULT& roResult = oAccess.roGetResult();
    QCOMPARE(roResult.lSampleType, QVXE_SAMPLES_INT16);
    for (int i = 0; i < alIndex.size(); ++i) {
        const auto* pnData = static_cast<const int16_t*>(roResult.apvAData[oAccess.selectedChannelPos(i)]);
        QVERIFY(pnData);
        QCOMPARE(int(pnData[0]), 0);
    }
    const auto* pnCh0 = static_cast<const int16_t*>(roResult.apvAData[oAccess.selectedChannelPos(0)]);
    const auto* pnCh1 = static_cast<const int16_t*>(roResult.apvAData[oAccess.selectedChannelPos(1)]);
    // The demo signal at the card's clock in each input's range.
    for (int c : {0, 1}) {
        const QVX_FileChannel* poFile = poCard->poGetAIChannel(uint32_t(c))->poGetFileChannel();
        const auto qwRate = static_cast<uint64_t>(poFile->dGetSampleRate(false));
        const int64_t lRange = poFile->lGetRangeMax();
        const uint64_t n = c == 0 ? 256 : 512;
        QCOMPARE(int((c == 0 ? pnCh0 : pnCh1)[n]), int(krvmdemo::lSample(n, uint32_t(c), qwRate, lRange)));
    }
    QCOMPARE(oAccess.freeCurrentBlock(poTarget, false), 0u);
}

void QVX_InterfaceTest::mainRoad()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Interface oFacade(poSettings);
    QVX_InterfaceControl* poControl = oFacade.poGetControl();
    // The constructor starts no engine: a call now is answered by the
    // engine interface with its code 1 for a null handle.
    QVERIFY(!poControl->poGetEngine());
    QCOMPARE(oFacade.resetHardware(), 1u);

    QCOMPARE(oFacade.initHardware(), 0u);
    // A failed step leaves no card locked for the next test.
    auto oClose = qScopeGuard([&oFacade] { oFacade.closeHardware(); });
    QCOMPARE(poSettings->dwGetDetectedDeviceCount(), 3u);
    QVX_Device* poDigitizer = poFindDetected(poSettings, 0);
    QVERIFY(poDigitizer);
    vChooseCard(poSettings, poDigitizer);
    QCOMPARE(oFacade.lockHardware(false), 0u);
    oFacade.addSelectedDevices();
    QCOMPARE(poSettings->dwGetDeviceCount(), 1u);
    QCOMPARE(oFacade.createChannels(), 0u);
    oFacade.readEngineSettings();
    QVERIFY(!poSettings->voGetInternalSettings().isEmpty());

    QVX_SettingChMask* poMask = poSettings->poGetChMaskSetting(0);
    for (uint32_t c = 0; c < poDigitizer->m_wAIChannels; ++c)
        poMask->vEnableAIChannel(c);
    poSettings->vApplyChannelMask(0, nullptr);
    vBasicSetup(poSettings);
    QCOMPARE(oFacade.setupInputHardware(), 0u);
    QVERIFY(poControl->bIsTrigSourceSelected());

    // First run: the acquisition storage kept in memory.
    poSettings->vSetUseTmpFile(true);
    poSettings->vSetKeepInRAM(true);
    QVX_File* poMemory = poSettings->poGetAcquisitionFileStorage();
    QVERIFY(poMemory);
    QCOMPARE(poMemory->lGetFormat(), QVX_File::kFormatMemory);
    vRunAndCheck(oFacade, poMemory, 1);
    if (QTest::currentTestFailed())
        return;

    // Second run: a native data file that exists already; the
    // always-overwrite choice is set, so nothing is asked.
    const QString sPath = m_sDir + "/runs/mainroad.qvxdat";
    {
        QFile oOld(sPath);
        QVERIFY(oOld.open(QIODevice::WriteOnly));
        oOld.write("old");
    }
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetUseContinFiles(false);
    poSettings->vSetFileType(QVX_File::kFormatNative);
    poSettings->vSetDataFilePath(sPath);
    poSettings->vSetDataFileOverwrite(true);
    QVX_File* poNative = poSettings->poGetAcquisitionFileStorage();
    QVERIFY(poNative && poNative != poMemory);
    QCOMPARE(poNative->sGetPath(), sPath);
    QCOMPARE(oFacade.closeFile(poMemory), 0u);
    vRunAndCheck(oFacade, poNative, 2);
    QVERIFY(QFileInfo(sPath).size() > 3);

    QCOMPARE(oFacade.closeHardware(), 0u);
    QVERIFY(!poControl->poGetEngine());
    QVERIFY(!poSettings->poGetEngine());
    QVERIFY(!oFacade.poGetReader()->poGetEngine());
    QVERIFY(!oFacade.poGetWriter()->poGetEngine());
    QVERIFY(!poControl->poGetStatusThread()->hGetEngineHandle());
}

// The demo generator replays a file channel of known samples: the run ends
// with status 128 and hardware-ready once the card has taken the whole
// signal.
void QVX_InterfaceTest::replay()
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Interface oFacade(poSettings);
    QCOMPARE(oFacade.initHardware(), 0u);
    auto oClose = qScopeGuard([&oFacade] { oFacade.closeHardware(); });
    QVX_Device* poGenerator = poFindDetected(poSettings, 1);
    QVERIFY(poGenerator);
    vChooseCard(poSettings, poGenerator);
    QCOMPARE(oFacade.lockHardware(false), 0u);
    oFacade.addSelectedDevices();
    QCOMPARE(oFacade.createChannels(), 0u);
    oFacade.readEngineSettings();

    // The known signal: a ramp in a native file, imported as a file channel.
    const QString sSource = m_sDir + "/runs/replaysource.qvxdat";
    QFile::remove(sSource);
    QVX_File oSource(900, sSource, QVX_File::kFormatNative);
    {
        QVX_DataAccessInterface oWriter(poSettings->poGetEngine());
        QCOMPARE(oWriter.createFile(&oSource), 0u);
        ST_QVXE_CHINFO stInfo;
        std::memset(&stInfo, 0, sizeof(stInfo));
        const std::wstring wsName = L"ramp";
        std::copy(wsName.begin(), wsName.end(), stInfo.Name);
        stInfo.LenL = static_cast<uint32_t>(kSamples);
        stInfo.PostL = static_cast<uint32_t>(kSamples / 2);
        stInfo.Samplerate = kRate;
        stInfo.MinRange = -1.0;
        stInfo.MaxRange = 1.0;
        stInfo.OrigMinRange = -1000;
        stInfo.OrigMaxRange = 1000;
        stInfo.Resolution = 16;
        stInfo.MaxADCValue = 32767;
        stInfo.ABADivider = 1;
        stInfo.OversamplingFactor = 1;
        oWriter.selectAnalogChannel(0);
        QCOMPARE(oWriter.writeChannelInfo(stInfo, QVX_Channel::kTypeFileAI, 0, &oSource), 0u);
        std::vector<int16_t> anRamp(static_cast<size_t>(kSamples));
        for (size_t n = 0; n < anRamp.size(); ++n)
            anRamp[n] = static_cast<int16_t>(n * 8 - 16384);
        ST_QVXE_BLOCKRESULT stData;
        std::memset(&stData, 0, sizeof(stData));
        stData.lSampleType = QVXE_SAMPLES_INT16;
        stData.apvAData[0] = anRamp.data();
        QCOMPARE(oWriter.writeBlock(&stData, &oSource, 0, static_cast<int32_t>(kSamples)), 0u);
        QCOMPARE(oWriter.closeFile(&oSource), 0u);
    }
    QCOMPARE(oFacade.importFile(&oSource, false, true, true, nullptr, nullptr), 0u);
    QVX_Channel* poRamp = poSettings->poGetChannelByName(QStringLiteral("ramp"));
    QVERIFY(poRamp && poRamp->poGetFileChannel());

    QVX_SettingChMask* poMask = poSettings->poGetChMaskSetting(0);
    poMask->vClearMasks();
    poMask->vEnableAOChannel(0);
    poSettings->vApplyChannelMask(0, nullptr);
    QVX_DevAOChannel* poOutput = poGenerator->poGetAOChannel(0);
    QVERIFY(poOutput && poOutput->bIsEnabled());
    for (uint32_t c = 1; c < poGenerator->m_wAOChannels; ++c)
        QVERIFY(!poGenerator->poGetAOChannel(c)->bIsEnabled());
    poOutput->vSetAssignedChannel(poRamp);
    vBasicSetup(poSettings);
    QCOMPARE(oFacade.setupOutputHardware(), 0u);

    QSignalSpy oStatus(&oFacade, &QVX_Interface::sigStatusChanged);
    QSignalSpy oReady(&oFacade, &QVX_Interface::sigHardwareReady);
    QCOMPARE(oFacade.startOutput(true), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(oReady.count(), 1, kRunTimeoutMs);
    QVERIFY(!oStatus.isEmpty());
    QCOMPARE(oStatus.last().at(0).toInt(), 128);

    // The card took the whole signal: 2 bytes per sample of one output.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
    QVX_InterfaceControl::vGetDeviceMask(poGenerator, adwMask);
    int64_t llBytes = 0;
    QCOMPARE(QVXHW_dwGetParam_i64(poSettings->poGetEngine(), adwMask, KRVSIM_REPLAY_BYTES, &llBytes, nullptr),
             0u);
    QCOMPARE(llBytes, kSamples * 2);

    QCOMPARE(oFacade.closeHardware(), 0u);
    QVERIFY(!poSettings->poGetEngine());
}

QTEST_MAIN(QVX_InterfaceTest)
#include "qvxinterface_test.moc"
