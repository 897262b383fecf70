// SPDX-License-Identifier: GPL-3.0-or-later
// The engine connection on the real engine with the simulated demo cards:
// start and card numbering, locking, the internal engine settings, error
// texts, the progress callback and closing.
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "settings/devices/qvx_device.h"
#include "settings/internal/qvx_internalsettingbase.h"
#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_splashpointer.h"
#include "widgets/qvx_splashscreen.h"
#include "interface/qvx_statusthread.h"
#include "tests/support/qvx_testpaths.h"

class QVX_InterfaceControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void slotNumbering_data();
    void slotNumbering();
    void syncPositions_data();
    void syncPositions();
    void initFindsDemoCards();
    void secondInitStartsAfresh();
    void noCardMeansViewer();
    void fullWordOfCards();
    void lockEmptyAndTwice();
    void lockCardHeldElsewhere();
    void engineSettingsList();
    void engineErrorTexts();
    void initProgressOnSplash();
    void closeClearsEveryHandle();
    void closeWhilePolling();

private:
    void vWriteCards(const QByteArray& abSections);
    void vMakeControl();

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    std::unique_ptr<QVX_InterfaceRead> m_poReader;
    std::unique_ptr<QVX_InterfaceWrite> m_poWriter;
    std::unique_ptr<QVX_InterfaceControl> m_poControl;
};

void QVX_InterfaceControlTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfacecontrol";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    m_poSettings = QVX_Settings::poGetInstance();
}

void QVX_InterfaceControlTest::init()
{
    vWriteCards(QByteArray());
    qunsetenv("QVX_KRVM_SIM_OPEN_ERROR");
    vMakeControl();
}

void QVX_InterfaceControlTest::cleanup()
{
    if (m_poControl)
        m_poControl->closeHardware();
    m_poControl.reset();
    m_poReader.reset();
    m_poWriter.reset();
    m_poSettings->vClearLockMasks();
    vSetCurrentSplashScreen(nullptr);
}

void QVX_InterfaceControlTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_InterfaceControlTest::vWriteCards(const QByteArray& abSections)
{
    QFile oFile(m_sDir + "/.krvm_drv/krvm_drv.conf");
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write(abSections);
}

void QVX_InterfaceControlTest::vMakeControl()
{
    m_poReader = std::make_unique<QVX_InterfaceRead>(m_poSettings);
    m_poWriter = std::make_unique<QVX_InterfaceWrite>(m_poSettings);
    m_poControl = std::make_unique<QVX_InterfaceControl>(m_poSettings, m_poReader.get(), m_poWriter.get());
}

void QVX_InterfaceControlTest::slotNumbering_data()
{
    QTest::addColumn<uint>("dwSlot");
    QTest::addColumn<uint>("dwGroup");
    QTest::addColumn<uint>("dwBit");
    QTest::newRow("first") << 0u << 0u << 0u;
    QTest::newRow("last of word 0") << 31u << 0u << 31u;
    QTest::newRow("first of word 1") << 32u << 1u << 0u;
    QTest::newRow("second of word 1") << 33u << 1u << 1u;
    QTest::newRow("last slot") << 287u << 8u << 31u;
}

void QVX_InterfaceControlTest::slotNumbering()
{
    QFETCH(uint, dwSlot);
    QFETCH(uint, dwGroup);
    QFETCH(uint, dwBit);
    QCOMPARE(QVX_InterfaceControl::dwLockGroupOfSlot(dwSlot), dwGroup);
    QCOMPARE(QVX_InterfaceControl::dwLockBitOfSlot(dwSlot), dwBit);

    // The register mask names the card by the same pair as the lock mask.
    QVX_Device oDevice;
    oDevice.m_dwSyncSystem = dwGroup;
    oDevice.m_dwSystemPos = dwBit;
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
    QVX_InterfaceControl::vGetDeviceMask(&oDevice, adwMask);
    for (uint32_t w = 0; w < QVXE_DEVICE_MASK_WORDS; ++w)
        QCOMPARE(adwMask[w], w == dwGroup ? (1u << dwBit) : 0u);
}

void QVX_InterfaceControlTest::syncPositions_data()
{
    QTest::addColumn<QVector<uint32_t>>("vdwGroups");
    QTest::addColumn<QVector<uint32_t>>("vdwPositions");
    QTest::newRow("two of 7, one of 0") << QVector<uint32_t>{7, 7, 0} << QVector<uint32_t>{0, 1, 0};
    QTest::newRow("group 0 never counts") << QVector<uint32_t>{0, 0, 0} << QVector<uint32_t>{0, 0, 0};
    QTest::newRow("interleaved") << QVector<uint32_t>{3, 5, 3, 5, 3} << QVector<uint32_t>{0, 0, 1, 1, 2};
}

void QVX_InterfaceControlTest::syncPositions()
{
    QFETCH(QVector<uint32_t>, vdwGroups);
    QFETCH(QVector<uint32_t>, vdwPositions);
    QCOMPARE(QVX_InterfaceControl::vdwSyncPositions(vdwGroups), vdwPositions);
}

void QVX_InterfaceControlTest::initFindsDemoCards()
{
    QCOMPARE(m_poControl->initHardware(), 0u);
    QVERIFY(m_poControl->poGetEngine());
    QCOMPARE(m_poSettings->sGetEngineVersion(), QString("1.9 build 0"));
    QCOMPARE(m_poControl->dwGetDeviceCount(), 3u);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 3u);
    QVERIFY(!m_poSettings->bIsViewer());
    const uint32_t adwTypes[] = {0x074440, 0x076621, 0x077510};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const QVX_Device* poDevice = m_poSettings->poGetDetectedDevice(i);
        QVERIFY(poDevice);
        QCOMPARE(poDevice->m_dwTypeCode & 0xFFFFFF, adwTypes[i]);
        QCOMPARE(poDevice->m_dwSyncSystem, 0u);
        QCOMPARE(poDevice->m_dwSystemPos, i);
        QVERIFY(poDevice->bIsDemo());
    }
    // Every holder of the engine handle has it.
    QCOMPARE(m_poReader->poGetEngine(), m_poControl->poGetEngine());
    QCOMPARE(m_poWriter->poGetEngine(), m_poControl->poGetEngine());
    QCOMPARE(m_poSettings->poGetEngine(), m_poControl->poGetEngine());
    QCOMPARE(m_poControl->poGetStatusThread()->hGetEngineHandle(), m_poControl->poGetEngine());
    QVERIFY(!m_poControl->bIsLocked());
}

void QVX_InterfaceControlTest::secondInitStartsAfresh()
{
    QCOMPARE(m_poControl->initHardware(), 0u);
    m_poSettings->vSetLockMask(0, 0x1);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(m_poControl->bIsLocked());
    const QVXE_HANDLE poFirst = m_poControl->poGetEngine();

    QCOMPARE(m_poControl->initHardware(), 0u);
    QVERIFY(m_poControl->poGetEngine());
    QVERIFY(m_poControl->poGetEngine() != poFirst || !m_poControl->bIsLocked());
    QVERIFY(!m_poControl->bIsLocked());
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 3u);
    // The first engine released card 0: the new one can lock it.
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(m_poControl->bIsLocked());
}

void QVX_InterfaceControlTest::noCardMeansViewer()
{
    // No card can be opened: the scan finds none.
    qputenv("QVX_KRVM_SIM_OPEN_ERROR", "0:10,1:10,2:10");
    QCOMPARE(m_poControl->initHardware(), 0u);
    QVERIFY(m_poControl->poGetEngine());
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 0u);
    QVERIFY(m_poSettings->bIsViewer());
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(!m_poControl->bIsLocked());

    // Cards again: the flag follows the scan.
    qunsetenv("QVX_KRVM_SIM_OPEN_ERROR");
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 3u);
    QVERIFY(!m_poSettings->bIsViewer());
}

void QVX_InterfaceControlTest::fullWordOfCards()
{
    // The engine scans at most 32 local cards: the whole of mask word 0.
    // Slots beyond it are covered by the numbering table above.
    QByteArray abCards;
    for (int i = 1; i <= 32; ++i)
        abCards += QString("\n[Demo Card # %1]\nType = 476224\nMemory = 64\nFeatures = 1\n")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .toLatin1();
    vWriteCards(abCards);
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poSettings->dwGetDetectedDeviceCount(), 32u);
    QVX_Device* poLast = m_poSettings->poGetDetectedDevice(31);
    QCOMPARE(poLast->m_dwSyncSystem, 0u);
    QCOMPARE(poLast->m_dwSystemPos, 31u);

    // The last card alone, by its own numbering: the engine locks it, and
    // a register call through the card's mask reaches it.
    poLast->m_bSelected = true;
    m_poSettings->vSetLockMask(0, 0x80000000u);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(m_poControl->bIsLocked());
    m_poControl->addSelectedDevices();
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
    QCOMPARE(m_poSettings->poGetDevice(0), poLast);
    QCOMPARE(m_poControl->setCardIdIndicator(poLast, true), 0u);
    QCOMPARE(m_poControl->setCardIdIndicator(poLast, false), 0u);
}

void QVX_InterfaceControlTest::lockEmptyAndTwice()
{
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(!m_poControl->bIsLocked());

    m_poSettings->poGetDetectedDevice(0)->m_bSelected = true;
    m_poSettings->vSetLockMask(0, 0x1);
    m_poSettings->vSetDriverKernelVersion(QString());
    QCOMPARE(m_poControl->lockHardware(true), 0u);
    QVERIFY(m_poControl->bIsLocked());
    QCOMPARE(m_poSettings->sGetDriverKernelVersion(), QString("Demo Card"));
    // The same masks again: unlocked first, so the same answer.
    QCOMPARE(m_poControl->lockHardware(true), 0u);
    QVERIFY(m_poControl->bIsLocked());
    QCOMPARE(m_poControl->unlockHardware(), 0u);
    QVERIFY(!m_poControl->bIsLocked());
    QCOMPARE(m_poControl->unlockHardware(), 0u);
}

void QVX_InterfaceControlTest::lockCardHeldElsewhere()
{
    qputenv("QVX_KRVM_SIM_OPEN_ERROR", "1");
    QCOMPARE(m_poControl->initHardware(), 0u);
    QVERIFY(m_poSettings->poGetDetectedDevice(1)->bIsLocked());
    m_poSettings->vSetLockMask(0, 0x2);
    QCOMPARE(m_poControl->lockHardware(false), 0x10004u);
    QVERIFY(!m_poControl->bIsLocked());
    // The cards that are free still lock.
    m_poSettings->vClearLockMasks();
    m_poSettings->vSetLockMask(0, 0x1);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QVERIFY(m_poControl->bIsLocked());
}

void QVX_InterfaceControlTest::engineSettingsList()
{
    QCOMPARE(m_poControl->initHardware(), 0u);
    m_poSettings->vClearInternalSettings();
    m_poControl->readEngineSettings();
    QVector<int32_t> vlIds;
    for (const QVX_InternalSettingBase* poEntry : m_poSettings->voGetInternalSettings())
        vlIds.append(poEntry->lGetId());
    const QVector<int32_t> vlOrder{5,  10, 11, 13, 27, 28, 32, 16, 19, 22, 23, 24, 25, 1, 6,
                                   7,  8,  29, 30, 31, 17, 18, 20, 21, 200, 201, 12, 14, 2};
    // Every row in the list's order (the demo cards provide the driver
    // register settings too); ids 4 and 9, which the engine lacks, never.
    QCOMPARE(vlIds, vlOrder);

    // A second reading keeps the entries it has.
    const int iCount = vlIds.size();
    m_poControl->readEngineSettings();
    QCOMPARE(m_poSettings->voGetInternalSettings().size(), iCount);
    // Written back once a card is locked (the driver register settings
    // need one).
    m_poSettings->vSetLockMask(0, 0x1);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QCOMPARE(m_poControl->writeEngineSettings(), 0u);
}

void QVX_InterfaceControlTest::engineErrorTexts()
{
    // Without an engine the engine still has its texts.
    QVERIFY(!m_poControl->engineErrorText(0x10004).isEmpty());
    QCOMPARE(m_poControl->engineErrorText(0x7ABCDE),
             QString("error code 7abcde. No description available"));
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poControl->engineErrorText(0x7ABCDE),
             QString("error code 7abcde. No description available"));
}

void QVX_InterfaceControlTest::initProgressOnSplash()
{
    QPixmap oPicture(400, 300);
    oPicture.fill(Qt::black);
    QVX_SplashScreen oSplash(false, oPicture);
    QVX_InterfaceControl::showInitProgress("Scanning");
    QVERIFY(oSplash.message().isEmpty());

    vSetCurrentSplashScreen(&oSplash);
    QVX_InterfaceControl::showInitProgress("Scanning");
    QCOMPARE(oSplash.message(), QString("        Scanning\n"));
    // The hardware scan reports through it.
    QCOMPARE(m_poControl->initHardware(), 0u);
    QVERIFY(oSplash.message().startsWith("        "));
    QVERIFY(oSplash.message().endsWith("\n"));
}

void QVX_InterfaceControlTest::closeClearsEveryHandle()
{
    QCOMPARE(m_poControl->closeHardware(), 0u);
    QCOMPARE(m_poControl->initHardware(), 0u);
    m_poSettings->vSetLockMask(0, 0x1);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
    QCOMPARE(m_poControl->closeHardware(), 0u);
    QVERIFY(!m_poControl->poGetEngine());
    QVERIFY(!m_poControl->bIsLocked());
    QVERIFY(!m_poReader->poGetEngine());
    QVERIFY(!m_poWriter->poGetEngine());
    QVERIFY(!m_poSettings->poGetEngine());
    QVERIFY(!m_poControl->poGetStatusThread()->hGetEngineHandle());
    QVERIFY(!m_poControl->poGetStatusThread()->bIsPolling());

    // The card is free again for the next engine.
    QCOMPARE(m_poControl->initHardware(), 0u);
    QCOMPARE(m_poControl->lockHardware(false), 0u);
}

namespace {

// An input run that never ends, as far as the status thread can tell.
class EndlessRun : public QVX_StatusThread::RunSource
{
public:
    bool bLoopMode() const override { return false; }
    bool bFifoMode() const override { return false; }
    bool bInputActive() const override { return true; }
    bool bOutputActive() const override { return false; }
    bool bBarChartMode() const override { return false; }
    bool bAutoStartBarChartAfterAcq() const override { return false; }
    uint32_t dwStreamModeStatusUpdateMs() const override { return 0; }
    int64_t llGetRunCount() const override { return 0; }
    void vSetRunCount(int64_t) override {}
};

}  // namespace

void QVX_InterfaceControlTest::closeWhilePolling()
{
    QCOMPARE(m_poControl->initHardware(), 0u);
    m_poSettings->vSetLockMask(0, 0x1);
    QCOMPARE(m_poControl->lockHardware(false), 0u);

    // Each pass reads the real engine slowly; a read through a handle the
    // engine no longer knows answers 1. Every read with a handle must
    // succeed: the engine may only go once no pass is inside it.
    std::atomic<int> iReads{0};
    std::atomic<int> iFailedReads{0};
    QVX_StatusThread* poThread = m_poControl->poGetStatusThread();
    poThread->vSetRunSource(std::make_unique<EndlessRun>());
    poThread->vSetStatusReader([&](QVXE_HANDLE hEngine, ST_QVXE_STATUS* pstStatus) -> uint32_t {
        if (!hEngine)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const uint32_t dwResult =
            QVXHW_GetInfo(hEngine, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, pstStatus, sizeof(*pstStatus));
        ++iReads;
        if (dwResult != 0)
            ++iFailedReads;
        pstStatus->dwStatus = 8;  // acquisition: keep polling
        return dwResult;
    });
    poThread->vStartPolling();
    QTRY_VERIFY_WITH_TIMEOUT(iReads.load() >= 2, 5000);

    QCOMPARE(m_poControl->closeHardware(), 0u);
    QVERIFY(!poThread->hGetEngineHandle());
    QVERIFY(!poThread->bIsPolling());
    // The pass in progress ends, and then the thread waits for a next phase.
    QTRY_VERIFY_WITH_TIMEOUT(poThread->bIsWaitingForPolling(), 20000);
    QCOMPARE(iFailedReads.load(), 0);
}

QTEST_MAIN(QVX_InterfaceControlTest)
#include "qvxinterfacecontrol_test.moc"
