// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfacecontrol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstring>
#include <memory>

#include "automation/qvx_debuglog.h"
#include "settings/devices/qvx_device.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/internal/qvx_internalsettingbase.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "interface/qvx_jobhost.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_splashpointer.h"
#include "widgets/qvx_splashscreen.h"
#include "interface/qvx_statusthread.h"

namespace {

// Internal engine settings the GUI keeps, in list order, with their entry
// type. Ids 4 and 9 are not provided by the engine and are left out.
enum class EntryType { Bool, Int, Double, String };

struct EngineSettingRow
{
    int32_t lId;
    EntryType eType;
};

const EngineSettingRow kEngineSettings[] = {
    {5, EntryType::Bool},   {10, EntryType::Bool},  {11, EntryType::Bool},  {13, EntryType::Bool},
    {27, EntryType::Bool},  {28, EntryType::Bool},  {32, EntryType::Bool},  {16, EntryType::Bool},
    {19, EntryType::Bool},  {22, EntryType::Bool},  {23, EntryType::Bool},  {24, EntryType::Bool},
    {25, EntryType::Bool},  {1, EntryType::Int},    {6, EntryType::Int},    {7, EntryType::Int},
    {8, EntryType::Int},    {29, EntryType::Int},   {30, EntryType::Int},   {31, EntryType::Int},
    {17, EntryType::Int},   {18, EntryType::Int},   {20, EntryType::Int},   {21, EntryType::Int},
    {200, EntryType::Int},  {201, EntryType::Int},  {12, EntryType::Double}, {14, EntryType::Double},
    {2, EntryType::String},
};

// Feature bit of a demo card that belongs to a simulated LAN instrument.
constexpr uint32_t kFeatureDemoLinkar = 0x8000;

QVX_InternalSettingBase* poNewEntry(const EngineSettingRow& stRow)
{
    switch (stRow.eType)
    {
    case EntryType::Bool: return new QVX_InternalSettingBool(stRow.lId);
    case EntryType::Int: return new QVX_InternalSettingInt(stRow.lId);
    case EntryType::Double: return new QVX_InternalSettingDouble(stRow.lId);
    case EntryType::String: return new QVX_InternalSettingString(stRow.lId);
    }
    return nullptr;
}

}  // namespace

QVX_InterfaceControl::QVX_InterfaceControl(QVX_Settings* poSettingsArg, QVX_InterfaceRead* poReaderArg,
                                           QVX_InterfaceWrite* poWriterArg)
    : QObject(nullptr),
      poSettings(poSettingsArg),
      poJobControl(QVX_JobHost::poGetInstance()),
      poReader(poReaderArg),
      poWriter(poWriterArg)
{
    poStatusThread = new QVX_StatusThread(poSettings);
    poStatusThread->vSetEngineLock(&m_oEngineCallLock);
    QVX_JobHost* poJobs = poJobControl;
    poStatusThread->vSetJobHooks([poJobs]() { return poJobs->bAllJobsReady(); },
                                 [poJobs](bool bReady) { poJobs->vSetAllRegisteredJobsReady(bReady); });
    // The end of a loop cycle's last job wakes the thread's wait for them.
    QVX_StatusThread* poThread = poStatusThread;
    if (poJobs)
        poJobs->oConnectAllJobsReady(
            poStatusThread,
            [poThread](bool bReady) {
                if (bReady)
                    poThread->vJobsMayBeReady();
            },
            Qt::DirectConnection);

    poAutoTrigTimer = new QTimer(this);
    poAutoTrigTimer->setSingleShot(true);

    connect(poStatusThread, &QVX_StatusThread::sigStartBarChartMode, this,
            &QVX_InterfaceControl::sigStartBarChartMode, Qt::BlockingQueuedConnection);
}

QVX_InterfaceControl::~QVX_InterfaceControl()
{
    poStatusThread->vQuitAndWait(this);
    // A start given up before the window ran (no card found and the start
    // manager cancelled) never closes the hardware: the cards are released
    // and the engine ends with its owner.
    if (poEngine)
        closeHardware();
    delete poStatusThread;
}

bool QVX_InterfaceControl::event(QEvent* poEvent)
{
    if (poEvent->type() != QEvent::MetaCall || !poStatusThread)
        return QObject::event(poEvent);
    poStatusThread->vDeliverBegin();
    const bool bHandled = QObject::event(poEvent);
    poStatusThread->vDeliverEnd();
    return bHandled;
}

void QVX_InterfaceControl::vDetachStatusThread()
{
    poStatusThread->vStopPolling();
    // Returns only once a pass in progress has left the engine.
    poStatusThread->vSetEngineHandle(nullptr);
}

void QVX_InterfaceControl::vGetDeviceMask(const QVX_Device* poDevice,
                                          uint32_t (&radwMask)[QVXE_DEVICE_MASK_WORDS])
{
    std::memset(radwMask, 0, sizeof(radwMask));
    if (poDevice && poDevice->m_dwSyncSystem < QVXE_DEVICE_MASK_WORDS)
        radwMask[poDevice->m_dwSyncSystem] = 1u << (poDevice->m_dwSystemPos % 32);
}

QVector<uint32_t> QVX_InterfaceControl::vdwSyncPositions(const QVector<uint32_t>& vdwSyncGroups)
{
    QVector<uint32_t> vdwPositions;
    vdwPositions.reserve(vdwSyncGroups.size());
    for (int i = 0; i < vdwSyncGroups.size(); ++i)
    {
        uint32_t dwPosition = 0;
        if (vdwSyncGroups[i] != 0)
        {
            for (int j = 0; j < i; ++j)
            {
                if (vdwSyncGroups[j] == vdwSyncGroups[i])
                    ++dwPosition;
            }
        }
        vdwPositions.append(dwPosition);
    }
    return vdwPositions;
}

void QVX_InterfaceControl::vHandOutEngine(QVXE_HANDLE poHandle)
{
    poReader->vSetEngine(poHandle);
    poWriter->vSetEngine(poHandle);
    poStatusThread->vSetEngineHandle(poHandle);
    if (poSettings) {
        poSettings->vSetEngine(poHandle);
        poSettings->vSetEngineCallLock(poHandle ? &m_oEngineCallLock : nullptr);
    }
}

void QVX_InterfaceControl::vStopEngine()
{
    vDetachStatusThread();
    vHandOutEngine(nullptr);
    oLocked([this]() {
        QVXEng_Stop(poEngine);
        return 0;
    });
    poEngine = nullptr;
    bLocked = false;
}

uint32_t QVX_InterfaceControl::startEngine()
{
    const int32_t lLevel = static_cast<int32_t>(QVX_DebugLog::poGetInstance()->dwEngineDebugLevel());
    const QByteArray oLogPath = (poSettings->sGetLogDir() + QLatin1String("/qvxe_debug.txt")).toLatin1();
    poEngine = oLocked([&]() { return QVXEng_Start(oLogPath.constData(), lLevel, QVXE_START_FLAG_LOCALE); });
    if (!poEngine)
        return kErrOpenEngine;
    const uint32_t dwResult = checkVersion();
    if (dwResult != 0)
    {
        vStopEngine();
        return dwResult;
    }
    vHandOutEngine(poEngine);
    return 0;
}

uint32_t QVX_InterfaceControl::checkVersion()
{
    uint32_t dwVersion = 0;
    const uint32_t dwResult =
        oLocked([&]() { return QVXEng_CheckVersion(poEngine, &dwVersion, QVXE_INTERFACE_VERSION); });
    if (dwResult != 0)
        return dwResult;
    poSettings->vSetEngineVersion(QString::number(dwVersion >> 24) + QLatin1Char('.') +
                                  QString::number((dwVersion >> 16) & 0xFF) + QLatin1String(" build ") +
                                  QString::number(dwVersion & 0xFFFF));
    return 0;
}

uint32_t QVX_InterfaceControl::initHardware()
{
    poSettings->vDeleteDetectedDevices();
    if (poEngine)
    {
        const uint32_t dwResult = closeHardware();
        if (dwResult != 0)
            return dwResult;
    }
    uint32_t dwResult = startEngine();
    if (dwResult != 0)
        return dwResult;

    dwDeviceCount = 0;
    // Not under the engine-call lock: the progress callback lets GUI events
    // run, which may call the engine on this same thread, and the status
    // thread cannot poll yet (no run was started on this engine).
    dwResult = QVXHW_InitHardware(poEngine, &dwDeviceCount, &showInitProgress);
    const bool bSyncFailed = dwResult == kSyncFailed;
    if (dwResult != 0 && !bSyncFailed)
    {
        vStopEngine();
        return dwResult;
    }

    const QByteArray oTitle = QVX_InterfaceWrite::oToLatin1(poSettings->sGetProgramTitle());
    oLocked([&]() { return QVXHW_dwSetDriverText(poEngine, oTitle.constData()); });

    if (dwDeviceCount == 0)
    {
        poSettings->vSetViewerFlag(true);
        return bSyncFailed ? kSyncFailed : 0;
    }
    poSettings->vSetViewerFlag(false);

    QVector<uint32_t> vdwSyncGroups;
    for (uint32_t i = 0; i < dwDeviceCount; ++i)
    {
        QVX_Device* poDevice = nullptr;
        dwResult = oLocked([&]() { return poReader->dwReadHwInfo(i, poDevice); });
        if (dwResult != 0)
        {
            vStopEngine();
            return dwResult;
        }
        // The engine numbers every mask by the card's scan slot, whatever
        // lock group the card reports.
        poDevice->m_dwSyncSystem = dwLockGroupOfSlot(i);
        poDevice->m_dwSystemPos = dwLockBitOfSlot(i);
        vdwSyncGroups.append(poDevice->m_dwSyncGroup);
        poDevice->m_dwGroupPos = vdwSyncPositions(vdwSyncGroups).constLast();
        poSettings->vAddDetectedDevice(poDevice);
    }

    for (uint32_t i = 0; i < poSettings->dwGetDetectedDeviceCount(); ++i)
    {
        const QVX_Device* poDevice = poSettings->poGetDetectedDevice(i);
        const bool bLinkar = poDevice->bIsRemote() ||
                             (poDevice->bIsDemo() && (poDevice->m_dwFeatures & kFeatureDemoLinkar) != 0);
        if (!bLinkar || poDevice->m_poLinkar)
            continue;
        dwResult = oLocked([&]() { return poReader->dwReadLinkarInfo(i); });
        if (dwResult != 0)
        {
            vStopEngine();
            return dwResult;
        }
    }
    return bSyncFailed ? kSyncFailed : 0;
}

uint32_t QVX_InterfaceControl::closeHardware()
{
    if (!poEngine)
        return 0;
    const uint32_t dwResult = unlockHardware();
    if (dwResult != 0)
        return dwResult;
    // vStopEngine first stops the status polling, clears the thread's
    // handle and lets a pass in progress end: no pass may use a destroyed
    // engine.
    vStopEngine();
    return 0;
}

uint32_t QVX_InterfaceControl::unlockHardware()
{
    if (!bLocked)
        return 0;
    const uint32_t dwResult = oLocked([this]() { return QVXHW_dwUnlockHardware(poEngine, adwLockMask); });
    if (dwResult == 0)
        bLocked = false;
    return dwResult;
}

uint32_t QVX_InterfaceControl::lockHardware(bool bIgnoreSync)
{
    if (bLocked)
    {
        const uint32_t dwResult = oLocked([this]() { return QVXHW_dwUnlockHardware(poEngine, adwLockMask); });
        if (dwResult != 0)
            return dwResult;
    }
    bool bAny = false;
    for (uint32_t g = 0; g < QVXE_DEVICE_MASK_WORDS; ++g)
    {
        adwLockMask[g] = poSettings->dwGetLockMask(static_cast<int>(g));
        bAny = bAny || adwLockMask[g] != 0;
    }
    oLocked([&]() { return QVXSet_dwSetValue(poEngine, kSettingIgnoreSync, bIgnoreSync); });
    bLocked = false;
    const uint32_t dwResult = oLocked([this]() { return QVXHW_dwLockHardware(poEngine, adwLockMask); });
    if (dwResult != 0 || !bAny)
        return dwResult;
    bLocked = true;

    uint32_t dwFirstSelected = 0;
    for (uint32_t i = 0; i < poSettings->dwGetDetectedDeviceCount(); ++i)
    {
        if (poSettings->poGetDetectedDevice(i)->m_bSelected)
        {
            dwFirstSelected = i;
            break;
        }
    }
    oLocked([&]() { return poReader->dwReadDriverVersions(dwFirstSelected); });
    return 0;
}

void QVX_InterfaceControl::addSelectedDevices()
{
    for (uint32_t i = 0; i < poSettings->dwGetDetectedDeviceCount(); ++i)
    {
        QVX_Device* poDevice = poSettings->poGetDetectedDevice(i);
        if (poDevice->m_bSelected)
            poSettings->vAddDevice(poDevice);
    }
}

void QVX_InterfaceControl::readEngineSettings()
{
    for (const EngineSettingRow& stRow : kEngineSettings)
    {
        if (poSettings->poGetInternalSetting(stRow.lId))
            continue;
        std::unique_ptr<QVX_InternalSettingBase> poEntry(poNewEntry(stRow));
        const uint32_t dwResult = oLocked([&]() { return poReader->dwReadEngineSetting(poEntry.get()); });
        if (dwResult == 0)
            poSettings->vAddInternalSetting(poEntry.release());
    }
}

uint32_t QVX_InterfaceControl::writeEngineSettings()
{
    const QVector<QVX_InternalSettingBase*> voEntries = poSettings->voGetInternalSettings();
    for (QVX_InternalSettingBase* poEntry : voEntries)
    {
        const uint32_t dwResult = writeEngineSetting(poEntry);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

uint32_t QVX_InterfaceControl::writeEngineSetting(QVX_InternalSettingBase* poEntry)
{
    if (!poEntry)
        return kErrNoSetting;
    return oLocked([&]() { return poWriter->dwWriteEngineSetting(*poEntry); });
}

QString QVX_InterfaceControl::engineErrorText(uint32_t dwCode)
{
    char aszBuffer[kErrorTextSize] = {};
    oLocked([&]() {
        QVXEng_GetErrorText(poEngine, dwCode, aszBuffer, kErrorTextSize);
        return 0;
    });
    return QString::fromUtf8(aszBuffer, static_cast<int>(qstrnlen(aszBuffer, kErrorTextSize)));
}

void QVX_InterfaceControl::showInitProgress(const char* pszText)
{
    QVX_SplashScreen* poSplash = poGetCurrentSplashScreen();
    if (!poSplash)
        return;
    poSplash->showMessage(QLatin1String("        ") + QString::fromUtf8(pszText ? pszText : "") +
                              QLatin1Char('\n'),
                          Qt::AlignLeft | Qt::AlignBottom, Qt::white);
    QCoreApplication::processEvents();
}
