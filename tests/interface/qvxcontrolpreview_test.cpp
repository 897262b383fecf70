// SPDX-License-Identifier: GPL-3.0-or-later
// The channel input preview: its rate rule, and on the simulated demo
// digitizer the run itself (start, status text, restart debounce, stop),
// restarts in a row, each of which must leave the new run going whatever
// the aborted one still reports, and a start that the card refuses, both
// of which must give the user's engine settings and storage flags back.
// ctest-labels: threads
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interface.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;
constexpr int kRunBoundMs = 10000;
// Engine internal settings the preview takes over.
constexpr int32_t kIdCacheAutoSetup = 5;
constexpr int32_t kIdCacheRawData = 6;
constexpr int32_t kIdBufferAutoSetup = 27;
constexpr int32_t kIdBufferBlockSize = 29;
}  // namespace

class QVX_ControlPreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void previewRate_data();
    void previewRate();
    void refusedWhileBusyOrDigital();
    void previewOnDemoDigitizer();
    void restartsLeaveTheNewRunGoing();
    void refusedSetupRestoresSettings();

private:
    struct UserState
    {
        bool bCacheAuto, bBufferAuto, bKeepInMemory, bMemoryStorage;
        int32_t lCacheMB, lBlockKB;
    };
    UserState oUserState() const;
    void vPrepareUserState();
    uint32_t dwSelectDigitizer();

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlPreviewTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolpreview";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_ControlPreviewTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
}

void QVX_ControlPreviewTest::cleanup()
{
    if (m_poControl->bIsHardwareBusy())
        m_poControl->slAbortHardware();
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

uint32_t QVX_ControlPreviewTest::dwSelectDigitizer()
{
    m_poSettings->vSetShowStartDlg(false);
    const uint32_t dwResult = m_poControl->selectHardwareAtStart({kDemoDigitizer}, false);
    // As the main window's trigger-enable button starts: runs trigger at once.
    m_poSettings->m_bTriggerEnabled = true;
    return dwResult;
}

QVX_ControlPreviewTest::UserState QVX_ControlPreviewTest::oUserState() const
{
    auto bValue = [this](int32_t lId) {
        auto* po = dynamic_cast<QVX_InternalSettingBool*>(m_poSettings->poGetInternalSetting(lId));
        return po && po->bGetValue();
    };
    auto lValue = [this](int32_t lId) {
        auto* po = dynamic_cast<QVX_InternalSettingInt*>(m_poSettings->poGetInternalSetting(lId));
        return po ? po->lGetValue() : -1;
    };
    return {bValue(kIdCacheAutoSetup), bValue(kIdBufferAutoSetup), m_poSettings->bGetUseTmpFile(),
            m_poSettings->bGetKeepInRAM(), lValue(kIdCacheRawData), lValue(kIdBufferBlockSize)};
}

// User values that differ from what the preview sets.
void QVX_ControlPreviewTest::vPrepareUserState()
{
    for (int32_t lId : {kIdCacheAutoSetup, kIdBufferAutoSetup}) {
        auto* po = dynamic_cast<QVX_InternalSettingBool*>(m_poSettings->poGetInternalSetting(lId));
        QVERIFY(po);
        po->vSetDefault(true);
        po->vSetValue(true);
    }
    for (int32_t lId : {kIdCacheRawData, kIdBufferBlockSize}) {
        auto* po = dynamic_cast<QVX_InternalSettingInt*>(m_poSettings->poGetInternalSetting(lId));
        QVERIFY(po);
        const int32_t lUser = std::max(po->lGetMin(), std::min(po->lGetMax(), 128));
        po->vSetDefault(lUser);
        po->vSetValue(lUser);
    }
    m_poSettings->vSetUseTmpFile(false);
    m_poSettings->vSetKeepInRAM(false);
}

void QVX_ControlPreviewTest::previewRate_data()
{
    QTest::addColumn<double>("dRate");
    QTest::addColumn<qulonglong>("qwRate");
    QTest::addColumn<bool>("bReplaced");
    QTest::newRow("below the half") << 5000.4 << qulonglong(5000) << false;
    QTest::newRow("half away from zero") << 5000.5 << qulonglong(5001) << false;
    QTest::newRow("at the maximum") << 100000.0 << qulonglong(100000) << false;
    QTest::newRow("above the maximum falls to the minimum") << 100000.6 << qulonglong(1000) << true;
    QTest::newRow("below the minimum") << 999.4 << qulonglong(1000) << true;
}

void QVX_ControlPreviewTest::previewRate()
{
    QFETCH(double, dRate);
    QFETCH(qulonglong, qwRate);
    QFETCH(bool, bReplaced);
    bool bWasReplaced = !bReplaced;
    QCOMPARE(QVX_Control::qwPreviewSampleRate(dRate, 1000, 100000, &bWasReplaced), uint64_t(qwRate));
    QCOMPARE(bWasReplaced, bReplaced);
}

void QVX_ControlPreviewTest::refusedWhileBusyOrDigital()
{
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigSetBarChartMode);
    QVX_ControlTestAccess::RunState oBusy;
    oBusy.bBusy = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oBusy);
    m_poControl->slStartBarChartMode();
    QVX_ControlTestAccess::vSet(*m_poControl, {});

    poAddTestCard(m_poSettings, 0, 0, 16, 16)->m_dwType = 0x7010;
    m_poControl->slStartBarChartMode();
    QVERIFY(oPreview.isEmpty());
    QVERIFY(!m_poSettings->m_bBarChartMode);
}

void QVX_ControlPreviewTest::previewOnDemoDigitizer()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    vPrepareUserState();
    const UserState oBefore = oUserState();

    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigSetBarChartMode);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    m_poControl->slStartBarChartMode();
    QVERIFY2(oErrors.isEmpty(), qPrintable(lsTexts(oErrors).join(" | ")));
    QVERIFY(m_poControl->bIsHardwareBusy());
    QVERIFY(m_poSettings->m_bBarChartMode);
    QCOMPARE(m_poSettings->lGetGUIState(), 10);
    QCOMPARE(lsTexts(oBar).value(0), QString("Channel Input Preview mode start ..."));
    QCOMPARE(oPreview.count(), 1);
    QCOMPARE(oPreview.at(0).at(0).toBool(), true);
    const UserState oDuring = oUserState();
    QVERIFY(!oDuring.bCacheAuto && !oDuring.bBufferAuto && oDuring.bKeepInMemory && oDuring.bMemoryStorage);
    QTRY_VERIFY2_WITH_TIMEOUT(lsTexts(oBar).contains("Channel Input Preview mode active"),
                              qPrintable(lsTexts(oBar).join(" | ")), kRunBoundMs);

    // Three changes in a row restart the preview once.
    oPreview.clear();
    m_poControl->slRestartBarChartMode();
    m_poControl->slRestartBarChartMode();
    m_poControl->slRestartBarChartMode();
    QTRY_COMPARE_WITH_TIMEOUT(oPreview.count(), 2, kRunBoundMs);
    // The restart goes through the one single-shot timer: stopped once it
    // has fired, no second restart can follow.
    QVERIFY(!m_poControl->poGetBarChartRestartTimer()->isActive());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(oPreview.count(), 2);
    QCOMPARE(oPreview.at(0).at(0).toBool(), false);
    QCOMPARE(oPreview.at(1).at(0).toBool(), true);
    QVERIFY(m_poControl->bIsHardwareBusy());

    m_poControl->slStopHardware();
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QVERIFY(!m_poSettings->m_bBarChartMode);
    const UserState oAfter = oUserState();
    QCOMPARE(oAfter.bCacheAuto, oBefore.bCacheAuto);
    QCOMPARE(oAfter.bBufferAuto, oBefore.bBufferAuto);
    QCOMPARE(oAfter.lCacheMB, oBefore.lCacheMB);
    QCOMPARE(oAfter.lBlockKB, oBefore.lBlockKB);
    QCOMPARE(oAfter.bKeepInMemory, oBefore.bKeepInMemory);
    QCOMPARE(oAfter.bMemoryStorage, oBefore.bMemoryStorage);

    // A restart request after the stop starts nothing.
    oPreview.clear();
    QSignalSpy oRestartFired(m_poControl->poGetBarChartRestartTimer(), &QTimer::timeout);
    m_poControl->slRestartBarChartMode();
    // The control's own slot on the timer runs before the spy's.
    QTRY_COMPARE_WITH_TIMEOUT(oRestartFired.count(), 1, kRunBoundMs);
    QVERIFY(oPreview.isEmpty());
    QVERIFY(!m_poControl->bIsHardwareBusy());
}

void QVX_ControlPreviewTest::restartsLeaveTheNewRunGoing()
{
    // The aborted run's last status and its ready may still be on their way
    // when the restart has started the next run: they must not end it.
    constexpr int kRestarts = 20;
    QCOMPARE(dwSelectDigitizer(), 0u);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigSetBarChartMode);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    m_poControl->slStartBarChartMode();
    QVERIFY(m_poControl->bIsHardwareBusy());
    // A status of the run started last has been shown (with the simulated
    // card unpaced that may be its overrun already); an "Aborted" can only
    // be the aborted run's.
    auto bNewRunReported = [&oBar] {
        const QStringList ls = lsTexts(oBar);
        const QStringList lsSince = ls.mid(ls.lastIndexOf("Channel Input Preview mode start ...") + 1);
        return std::any_of(lsSince.begin(), lsSince.end(), [](const QString& s) { return s != "Aborted"; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(bNewRunReported(), kRunBoundMs);

    for (int i = 0; i < kRestarts; ++i) {
        oPreview.clear();
        m_poControl->slRestartBarChartMode();
        QTRY_COMPARE_WITH_TIMEOUT(oPreview.count(), 2, kRunBoundMs);
        QCOMPARE(oPreview.at(1).at(0).toBool(), true);
        // The status thread reports in order: once the new run's first
        // status has arrived, whatever the aborted run sent has been taken.
        QTRY_VERIFY2_WITH_TIMEOUT(bNewRunReported(), qPrintable(QString("restart %1: %2").arg(i).arg(
                                                         lsTexts(oBar).mid(lsTexts(oBar).size() - 4).join(" | "))),
                                  kRunBoundMs);
        QVERIFY2(m_poControl->bIsHardwareBusy(), qPrintable(QString("restart %1").arg(i)));
        QCOMPARE(m_poSettings->lGetGUIState(), 10);
        QVERIFY(m_poSettings->m_bBarChartMode);
    }
    QVERIFY2(oErrors.isEmpty(), qPrintable(lsTexts(oErrors).join(" | ")));

    m_poControl->slStopHardware();
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QVERIFY(!m_poSettings->m_bBarChartMode);
}

void QVX_ControlPreviewTest::refusedSetupRestoresSettings()
{
    QCOMPARE(dwSelectDigitizer(), 0u);
    vPrepareUserState();
    const UserState oBefore = oUserState();
    // A preview rate the card cannot run, let through by a clock range that
    // claims it can: the card refuses the rate.
    QVX_SettingClk* poClock = m_poSettings->poGetMasterClkSetting();
    auto* poRate = dynamic_cast<QVX_InternalSettingDouble*>(m_poSettings->poGetGUIInternalSetting(1003));
    QVERIFY(poClock && poRate);
    poClock->dwMinIntClock = 1;
    poRate->vSetValue(1.0);

    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigSetBarChartMode);
    m_poControl->slStartBarChartMode();
    QCOMPARE(oErrors.count(), 1);
    QVERIFY(oPreview.isEmpty());
    QVERIFY(!m_poControl->bIsHardwareBusy());
    QVERIFY(!m_poSettings->m_bBarChartMode);
    const UserState oAfter = oUserState();
    QCOMPARE(oAfter.bCacheAuto, oBefore.bCacheAuto);
    QCOMPARE(oAfter.bBufferAuto, oBefore.bBufferAuto);
    QCOMPARE(oAfter.lCacheMB, oBefore.lCacheMB);
    QCOMPARE(oAfter.lBlockKB, oBefore.lBlockKB);
    QCOMPARE(oAfter.bKeepInMemory, oBefore.bKeepInMemory);
    QCOMPARE(oAfter.bMemoryStorage, oBefore.bMemoryStorage);
}

QTEST_MAIN(QVX_ControlPreviewTest)
#include "qvxcontrolpreview_test.moc"
