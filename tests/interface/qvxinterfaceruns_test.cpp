// SPDX-License-Identifier: GPL-3.0-or-later
// Run operations of the engine connection against a scripted stand-in for
// the engine's flat interface: the command words sent, the wait for the end
// of the transfers, the fallback of a run that does not fit the cache, the
// auto trigger, and the run-time text.
//
// This program defines every function of the flat interface itself, so the
// linker takes none of the engine's: each call is logged and answered from
// a per-call script (0 when the script is empty).
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_file.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_statusthread.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_interface.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// What the stand-in engine saw and what it is to answer.
struct ScriptedEngine
{
    QStringList lsLog;
    // Answers by key ("cmd 0x100", "open", "hwfile", ...), first one first.
    QMap<QString, QList<uint32_t>> oAnswers;
    QSet<quintptr> oOpenFiles;
    quintptr nNextFile = 1;
    bool bLogCommandsOnly = false;
    // What a calibration status read answers.
    ST_QVXE_CALIBRATIONINFO stCalInfo{};

    uint32_t dwAnswer(const QString& sKey)
    {
        QList<uint32_t>& rlAnswers = oAnswers[sKey];
        return rlAnswers.isEmpty() ? 0 : rlAnswers.takeFirst();
    }
    void vLog(const QString& sLine)
    {
        if (!bLogCommandsOnly || sLine.startsWith(QLatin1String("cmd")) || sLine == QLatin1String("event"))
            lsLog << sLine;
    }
    void vReset()
    {
        lsLog.clear();
        oAnswers.clear();
        bLogCommandsOnly = false;
    }
};

ScriptedEngine g_oEngine;
int g_iEngineToken = 0;

QString sHex(uint32_t dw) { return QStringLiteral("0x") + QString::number(dw, 16); }

QString sFile(QVXE_FILE_HANDLE h)
{
    return h ? QStringLiteral("f%1").arg(reinterpret_cast<quintptr>(h)) : QStringLiteral("null");
}

}  // namespace

// ---- the stand-in flat interface ------------------------------------------
extern "C" {

QVXE_HANDLE QVXEng_Start(const char*, int32_t, uint32_t) { return &g_iEngineToken; }
void QVXEng_Stop(QVXE_HANDLE) {}
char* QVXEng_GetErrorText(QVXE_HANDLE, uint32_t dwCode, char* pszBuffer, uint32_t dwSize)
{
    if (pszBuffer && dwSize)
        std::snprintf(pszBuffer, dwSize, "scripted %x", dwCode);
    return pszBuffer;
}
uint32_t QVXEng_CheckVersion(QVXE_HANDLE, uint32_t* pdwEngineVersion, uint32_t)
{
    if (pdwEngineVersion)
        *pdwEngineVersion = QVXE_ENGINE_VERSION;
    return 0;
}
uint32_t QVXHW_InitHardware(QVXE_HANDLE, uint32_t* pdwDeviceCount, QVXE_PROGRESS_CALLBACK)
{
    if (pdwDeviceCount)
        *pdwDeviceCount = 0;
    return 0;
}
uint32_t QVXHW_dwLockHardware(QVXE_HANDLE, const uint32_t*) { return 0; }
uint32_t QVXHW_dwUnlockHardware(QVXE_HANDLE, const uint32_t*) { return 0; }
uint32_t QVXHW_GetInfo(QVXE_HANDLE, uint32_t, uint32_t dwStructId, uint32_t, void* pBuffer, uint32_t dwSize)
{
    if (pBuffer)
        std::memset(pBuffer, 0, dwSize);
    if (dwStructId == QVXE_SID_CALIBRATIONINFO && dwSize == sizeof(ST_QVXE_CALIBRATIONINFO)) {
        std::memcpy(pBuffer, &g_oEngine.stCalInfo, dwSize);
        return g_oEngine.dwAnswer(QStringLiteral("calinfo"));
    }
    return 0;
}
uint32_t QVXHW_Setup(QVXE_HANDLE, uint32_t dwDevice, uint32_t dwStructId, uint32_t, void* pBuffer,
                     uint32_t dwSize)
{
    if (dwStructId == QVXE_SID_CMDSET && dwSize == sizeof(ST_QVXE_CMDSET)) {
        const auto* pstCmd = static_cast<const ST_QVXE_CMDSET*>(pBuffer);
        QString sLine = QStringLiteral("cmd ") + sHex(pstCmd->dwCmd);
        if (pstCmd->dwCmd == QVXE_CMD_WAITREADY)
            sLine += QStringLiteral(" %1").arg(pstCmd->dwTimeout_ms);
        if (dwDevice != 0)
            sLine += QStringLiteral(" device %1").arg(dwDevice);
        g_oEngine.vLog(sLine);
        return g_oEngine.dwAnswer(QStringLiteral("cmd ") + sHex(pstCmd->dwCmd));
    }
    g_oEngine.vLog(QStringLiteral("setup ") + sHex(dwStructId));
    return g_oEngine.dwAnswer(QStringLiteral("setup"));
}
uint32_t QVXHW_GetCurrentSetup(QVXE_HANDLE, uint32_t, uint32_t, uint32_t, void* pBuffer, uint32_t dwSize)
{
    if (pBuffer)
        std::memset(pBuffer, 0, dwSize);
    return 0;
}
uint32_t QVXHW_dwSetParam_i32(QVXE_HANDLE, const uint32_t*, uint32_t, uint32_t, uint32_t*) { return 0; }
uint32_t QVXHW_dwSetParam_i64(QVXE_HANDLE, const uint32_t*, uint32_t, int64_t, uint32_t*) { return 0; }
uint32_t QVXHW_dwSetParam_d64(QVXE_HANDLE, const uint32_t*, uint32_t, double, uint32_t*) { return 0; }
uint32_t QVXHW_dwGetParam_i32(QVXE_HANDLE, const uint32_t*, uint32_t, int32_t*, uint32_t*) { return 0; }
uint32_t QVXHW_dwGetParam_i64(QVXE_HANDLE, const uint32_t*, uint32_t, int64_t*, uint32_t*) { return 0; }
uint32_t QVXHW_dwGetParam_d64(QVXE_HANDLE, const uint32_t*, uint32_t, double*, uint32_t*) { return 0; }
uint32_t QVXHW_dwSetDriverText(QVXE_HANDLE, const char*) { return 0; }

uint32_t QVXFile_dwOpenFile(QVXE_HANDLE, uint32_t dwType, const ST_QVXE_OPENPARAM*, uint32_t dwMode,
                            QVXE_FILE_HANDLE* phFile)
{
    const uint32_t dwResult = g_oEngine.dwAnswer(QStringLiteral("open"));
    QVXE_FILE_HANDLE hFile = nullptr;
    if (dwResult == 0) {
        const quintptr n = g_oEngine.nNextFile++;
        g_oEngine.oOpenFiles.insert(n);
        hFile = reinterpret_cast<QVXE_FILE_HANDLE>(n);
    }
    if (phFile)
        *phFile = hFile;
    g_oEngine.vLog(QStringLiteral("open type %1 mode %2 -> %3").arg(dwType).arg(dwMode).arg(sHex(dwResult)));
    return dwResult;
}
uint32_t QVXFile_dwSaveAs(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, uint32_t, const uint32_t*)
{
    return 0;
}
uint32_t QVXFile_dwSaveCut(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*) { return 0; }
uint32_t QVXFile_dwSetHwFile(QVXE_HANDLE, QVXE_FILE_HANDLE hFile, uint32_t dwDirection)
{
    // As the engine: a handle that is not open answers 0x3000A.
    uint32_t dwResult = g_oEngine.oOpenFiles.contains(reinterpret_cast<quintptr>(hFile)) ? 0 : 0x3000A;
    if (dwResult == 0)
        dwResult = g_oEngine.dwAnswer(QStringLiteral("hwfile"));
    g_oEngine.vLog(QStringLiteral("hwfile %1 direction %2 -> %3")
                       .arg(sFile(hFile))
                       .arg(dwDirection)
                       .arg(sHex(dwResult)));
    return dwResult;
}
uint32_t QVXFile_dwResetOutputMapping(QVXE_HANDLE)
{
    g_oEngine.vLog(QStringLiteral("reset mapping"));
    return 0;
}
uint32_t QVXFile_dwSetOutputCard(QVXE_HANDLE, uint32_t dwCard, int32_t)
{
    g_oEngine.vLog(QStringLiteral("output card %1").arg(dwCard));
    return 0;
}
uint32_t QVXFile_dwAddOutputMapping(QVXE_HANDLE, uint32_t dwCard, QVXE_FILE_HANDLE hFile, int32_t lOutput,
                                    int32_t lSource, int32_t lFlag)
{
    g_oEngine.vLog(QStringLiteral("map card %1 %2 output %3 source %4 flag %5")
                       .arg(dwCard)
                       .arg(sFile(hFile))
                       .arg(lOutput)
                       .arg(lSource)
                       .arg(lFlag));
    return 0;
}
uint32_t QVXFile_dwCloseFile(QVXE_HANDLE, QVXE_FILE_HANDLE hFile)
{
    g_oEngine.oOpenFiles.remove(reinterpret_cast<quintptr>(hFile));
    g_oEngine.vLog(QStringLiteral("close %1").arg(sFile(hFile)));
    return 0;
}
uint32_t QVXFile_dwGetFileInfo(QVXE_HANDLE, QVXE_FILE_HANDLE hFile, uint32_t, ST_QVXE_FILEINFO* pInfo)
{
    if (pInfo)
        std::memset(pInfo, 0, sizeof(*pInfo));
    g_oEngine.vLog(QStringLiteral("file info %1").arg(sFile(hFile)));
    return g_oEngine.dwAnswer(QStringLiteral("fileinfo"));
}
uint32_t QVXFile_dwGetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, uint32_t,
                                  ST_QVXE_CHINFO* pInfo)
{
    if (pInfo)
        std::memset(pInfo, 0, sizeof(*pInfo));
    return 0x3000F;
}
uint32_t QVXFile_dwSetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, const ST_QVXE_CHINFO*)
{
    return 0;
}
uint32_t QVXFile_dwReadBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, ST_QVXE_BLOCKRESULT*)
{
    return 0x3000A;
}
uint32_t QVXFile_dwFreeBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, int32_t, int32_t) { return 0; }
uint32_t QVXFile_dwWriteBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                              const ST_QVXE_BLOCKRESULT*, int32_t)
{
    return 0;
}
uint32_t QVXFile_dwReadPreviewData(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                                   ST_QVXE_BLOCKRESULT*)
{
    return 0x3000A;
}
uint32_t QVXFile_dwFreePreviewBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, int32_t) { return 0; }
uint32_t QVXFile_dwSetFileCommand(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t) { return 0; }
uint32_t QVXFile_dwReadFileStatus(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t* pdwStatus)
{
    if (pdwStatus)
        *pdwStatus = 0;
    return 0;
}
uint32_t QVXFile_dwReadTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, int32_t,
                                  int32_t, ST_QVXE_TIMESTAMP*, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    return 0x3000C;
}
uint32_t QVXFile_dwWriteTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t,
                                   const ST_QVXE_TIMESTAMP*, uint32_t)
{
    return 0;
}
uint32_t QVXFile_dwWriteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                                       const wchar_t*)
{
    return 0;
}
uint32_t QVXFile_dwReadChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, int32_t,
                                      int32_t, ST_QVXE_COMMENT*, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    return 0x3000C;
}
uint32_t QVXFile_dwDeleteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*)
{
    return 0;
}
uint32_t QVXFile_dwGenerateData(QVXE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*, const void* const*)
{
    return 0;
}
uint32_t QVXFile_dwDeleteFile(QVXE_HANDLE, QVXE_FILE_HANDLE hFile)
{
    g_oEngine.oOpenFiles.remove(reinterpret_cast<quintptr>(hFile));
    return 0;
}
uint32_t QVXFile_dwFreeAllBlocks(QVXE_HANDLE, QVXE_FILE_HANDLE) { return 0; }

uint32_t QVXSet_dwGetSetup(QVXE_HANDLE, uint32_t, ST_QVXE_SETUPINFO* pInfo)
{
    if (pInfo)
        std::memset(pInfo, 0, sizeof(*pInfo));
    return 0x40005;
}
uint32_t QVXSet_dwSetValueInt(QVXE_HANDLE, uint32_t, int32_t) { return 0; }
uint32_t QVXSet_dwSetValueBool(QVXE_HANDLE, uint32_t, bool) { return 0; }
uint32_t QVXSet_dwSetValueDouble(QVXE_HANDLE, uint32_t, double) { return 0; }
uint32_t QVXSet_dwSetValueText(QVXE_HANDLE, uint32_t, const char*) { return 0; }
uint32_t QVXSet_dwCheckValue(QVXE_HANDLE, uint32_t, int32_t) { return 0; }
uint32_t QVXSet_dwSetDefault(QVXE_HANDLE, uint32_t) { return 0; }

}  // extern "C"

// ---- the tests ----------------------------------------------------------------
class QVX_InterfaceRunsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void commandWords_data();
    void commandWords();
    void waitLoop_data();
    void waitLoop();
    void cacheFullFallback_data();
    void cacheFullFallback();
    void noOutputChannels();
    void autoTriggerSingleShot();
    void autoTriggerMultiTrigger();
    void runTimeText_data();
    void runTimeText();
    void nextRunWithoutChannels();
    void prepareTargetFile_data();
    void prepareTargetFile();
    void nextRunFailure_data();
    void nextRunFailure();
    void loopBookkeeping_data();
    void loopBookkeeping();
    void facadeOperations_data();
    void facadeOperations();
    void facadeSignals_data();
    void facadeSignals();
    void outputMapping_data();
    void outputMapping();
    void calibration_data();
    void calibration();

private:
    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_InterfaceRead* m_poReader = nullptr;
    QVX_InterfaceWrite* m_poWriter = nullptr;
    QVX_InterfaceControl* m_poControl = nullptr;
};

void QVX_InterfaceRunsTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    qRegisterMetaType<uint32_t>("uint32_t");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfaceruns";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    m_poSettings = QVX_Settings::poGetInstance();
    m_poReader = new QVX_InterfaceRead(m_poSettings);
    m_poWriter = new QVX_InterfaceWrite(m_poSettings);
    m_poControl = new QVX_InterfaceControl(m_poSettings, m_poReader, m_poWriter);
    // The stand-in finds no card: the connection has its engine handle.
    QCOMPARE(m_poControl->initHardware(), 0u);
}

void QVX_InterfaceRunsTest::init()
{
    g_oEngine.vReset();
    m_poSettings->m_bTriggerEnabled = false;
    m_poSettings->vSetUseTmpFile(true);
    m_poSettings->vSetKeepInRAM(true);
    for (QVX_File* poFile : {m_poSettings->poGetMemoryFile(), m_poSettings->poGetTempFile()}) {
        m_poControl->closeFile(poFile);
        poFile->vSetHandle(nullptr);
    }
    g_oEngine.nNextFile = 1;
    g_oEngine.lsLog.clear();
}

void QVX_InterfaceRunsTest::cleanupTestCase()
{
    delete m_poControl;
    delete m_poReader;
    delete m_poWriter;
    // The cards are the test's own: a facade row starts the hardware again,
    // which empties the detected list, so they are kept out of it and freed
    // here, after the settings that point at them.
    QVector<QVX_Device*> voCards;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        voCards.append(m_poSettings->poGetDevice(i));
    QVX_Settings::vDeleteInstance();
    qDeleteAll(voCards);
}

// Each operation on its own: the log of the stand-in engine and the result.
void QVX_InterfaceRunsTest::commandWords_data()
{
    QTest::addColumn<int>("iOperation");
    QTest::addColumn<bool>("bTriggerEnabled");
    QTest::addColumn<QString>("sScriptKey");
    QTest::addColumn<uint>("dwScripted");
    QTest::addColumn<QStringList>("lsCommands");
    QTest::addColumn<uint>("dwResult");

    QTest::newRow("reset") << 0 << false << "cmd 0x8" << 0x10003u << QStringList{"cmd 0x8"} << 0x10003u;
    QTest::newRow("reset timestamps") << 1 << false << "" << 0u << QStringList{"cmd 0x10000"} << 0u;
    QTest::newRow("write setup") << 2 << false << "" << 0u << QStringList{"cmd 0x80"} << 0u;
    QTest::newRow("force trigger") << 3 << false << "" << 0u << QStringList{"cmd 0x10"} << 0u;
    QTest::newRow("enable trigger") << 4 << false << "" << 0u << QStringList{"cmd 0x20"} << 0u;
    QTest::newRow("disable trigger") << 5 << false << "" << 0u << QStringList{"cmd 0x40"} << 0u;
    QTest::newRow("halt") << 6 << false << "" << 0u << QStringList{"cmd 0x2"} << 0u;
    QTest::newRow("stop without wait") << 7 << false << "" << 0u << QStringList{"cmd 0x2"} << 0u;
    QTest::newRow("abort without wait")
        << 8 << false << "cmd 0x4" << 0x1000Au << QStringList{"cmd 0x4"} << 0x1000Au;
    QTest::newRow("start input") << 9 << false << "" << 0u << QStringList{"cmd 0x1"} << 0u;
    QTest::newRow("start input, trigger enabled") << 9 << true << "" << 0u << QStringList{"cmd 0x21"} << 0u;
    QTest::newRow("start input refused")
        << 9 << true << "cmd 0x21" << 0x10003u << QStringList{"cmd 0x21"} << 0x10003u;
}

void QVX_InterfaceRunsTest::commandWords()
{
    QFETCH(int, iOperation);
    QFETCH(bool, bTriggerEnabled);
    QFETCH(QString, sScriptKey);
    QFETCH(uint, dwScripted);
    QFETCH(QStringList, lsCommands);
    QFETCH(uint, dwResult);

    m_poSettings->m_bTriggerEnabled = bTriggerEnabled;
    if (!sScriptKey.isEmpty())
        g_oEngine.oAnswers[sScriptKey] << dwScripted;
    g_oEngine.bLogCommandsOnly = true;
    uint32_t dwGot = 0xFFFFFFFF;
    switch (iOperation) {
        case 0:
            dwGot = m_poControl->resetHardware();
            break;
        case 1:
            dwGot = m_poControl->resetTimestamps();
            break;
        case 2:
            dwGot = m_poControl->writeSetup();
            break;
        case 3:
            dwGot = m_poControl->forceTrigger();
            break;
        case 4:
            dwGot = m_poControl->enableTrigger(true);
            break;
        case 5:
            dwGot = m_poControl->enableTrigger(false);
            break;
        case 6:
            dwGot = m_poControl->haltHardware();
            break;
        case 7:
            dwGot = m_poControl->stopHardware(true, false, false, false);
            break;
        case 8:
            dwGot = m_poControl->stopHardware(false, false, false, false);
            break;
        case 9:
            dwGot = m_poControl->startInput(m_poSettings->poGetMemoryFile(), false);
            break;
        default:
            QFAIL("unknown operation");
    }
    QCOMPARE(g_oEngine.lsLog, lsCommands);
    QCOMPARE(dwGot, dwResult);
}

// The wait repeats the 250 ms wait command while the engine answers
// 0x1000F and lets pending events run after every answer.
void QVX_InterfaceRunsTest::waitLoop_data()
{
    QTest::addColumn<QList<uint32_t>>("alWaitAnswers");
    QTest::addColumn<QStringList>("lsCommands");
    QTest::addColumn<uint>("dwResult");

    const QString sWait = QStringLiteral("cmd 0x100 250");
    QTest::newRow("ready at once") << QList<uint32_t>{} << QStringList{"cmd 0x2", sWait, "event"} << 0u;
    QTest::newRow("two busy answers")
        << QList<uint32_t>{0x1000F, 0x1000F} << QStringList{"cmd 0x2", sWait, "event", sWait, sWait} << 0u;
    QTest::newRow("driver error ends the wait")
        << QList<uint32_t>{0x1000F, 0x1000A} << QStringList{"cmd 0x2", sWait, "event", sWait} << 0x1000Au;
}

void QVX_InterfaceRunsTest::waitLoop()
{
    QFETCH(QList<uint32_t>, alWaitAnswers);
    QFETCH(QStringList, lsCommands);
    QFETCH(uint, dwResult);

    g_oEngine.oAnswers[QStringLiteral("cmd 0x100")] = alWaitAnswers;
    g_oEngine.bLogCommandsOnly = true;
    // A queued call stands for a status report arriving during the wait.
    QMetaObject::invokeMethod(
        this, [] { g_oEngine.vLog(QStringLiteral("event")); }, Qt::QueuedConnection);
    QCOMPARE(m_poControl->stopHardware(true, true, false, false), dwResult);
    QCOMPARE(g_oEngine.lsLog, lsCommands);
}

// An in-memory run that does not fit the cache goes once to the temporary
// file; a second refusal makes no third attempt and the hardware file call
// answers for the storage that was not opened.
void QVX_InterfaceRunsTest::cacheFullFallback_data()
{
    QTest::addColumn<QList<uint32_t>>("alOpenAnswers");
    QTest::addColumn<QStringList>("lsLog");
    QTest::addColumn<uint>("dwResult");

    QTest::newRow("fits") << QList<uint32_t>{}
                          << QStringList{"open type 0 mode 6 -> 0x0", "hwfile f1 direction 1 -> 0x0",
                                         "cmd 0x1"}
                          << 0u;
    QTest::newRow("temporary file") << QList<uint32_t>{0x30009}
                                    << QStringList{"open type 0 mode 6 -> 0x30009",
                                                   "open type 1 mode 6 -> 0x0",
                                                   "hwfile f1 direction 1 -> 0x0", "cmd 0x1"}
                                    << 0u;
    QTest::newRow("twice too large") << QList<uint32_t>{0x30009, 0x30009}
                                     << QStringList{"open type 0 mode 6 -> 0x30009",
                                                    "open type 1 mode 6 -> 0x30009",
                                                    "hwfile null direction 1 -> 0x3000a"}
                                     << 0x3000Au;
    QTest::newRow("other open failure")
        << QList<uint32_t>{0x30008} << QStringList{"open type 0 mode 6 -> 0x30008"} << 0x30008u;
}

void QVX_InterfaceRunsTest::cacheFullFallback()
{
    QFETCH(QList<uint32_t>, alOpenAnswers);
    QFETCH(QStringList, lsLog);
    QFETCH(uint, dwResult);

    g_oEngine.oAnswers[QStringLiteral("open")] = alOpenAnswers;
    QCOMPARE(m_poControl->startInput(m_poSettings->poGetMemoryFile(), false), dwResult);
    QCOMPARE(g_oEngine.lsLog, lsLog);
    // The fallback is remembered: the next run starts on the temporary file.
    QCOMPARE(m_poSettings->bGetKeepInRAM(), alOpenAnswers.isEmpty() || alOpenAnswers.first() != 0x30009);
}

void QVX_InterfaceRunsTest::noOutputChannels()
{
    // No channel at all: the mapping is emptied and nothing is started.
    QCOMPARE(m_poControl->startOutput(false), 0x11000009u);
    QCOMPARE(g_oEngine.lsLog, QStringList{"reset mapping"});
}

// Single-trigger mode: the first wait for trigger arms the timer once; the
// timer forces one trigger, and a second wait in the same run arms nothing.
void QVX_InterfaceRunsTest::autoTriggerSingleShot()
{
    m_poControl->vSetAutoTrigger(true, 1);
    m_poControl->vSetAutoTrigTimerStarted(false);
    g_oEngine.bLogCommandsOnly = true;
    QSignalSpy oStatus(m_poControl, &QVX_InterfaceControl::sigStatusChanged);
    const uint32_t adwFill[2] = {7, 9};
    m_poControl->slHwStatusChanged(4, 123, 1, 2, adwFill, adwFill + 1);
    QCOMPARE(oStatus.count(), 1);
    QCOMPARE(oStatus.at(0).at(0).toInt(), 4);
    QCOMPARE(oStatus.at(0).at(1).value<int64_t>(), int64_t(123));
    QTRY_COMPARE(g_oEngine.lsLog, QStringList{"cmd 0x10"});
    m_poControl->slHwStatusChanged(4, 0, 0, 0, adwFill, adwFill);
    // The timer is the only way to a forced trigger: left stopped, none comes.
    QTimer* poTimer = m_poControl->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(poTimer);
    QVERIFY(!poTimer->isActive());
    QCOMPARE(g_oEngine.lsLog, QStringList{"cmd 0x10"});
    // The end of the run stops the timer and is relayed once.
    QSignalSpy oReady(m_poControl, &QVX_InterfaceControl::sigHardwareReady);
    m_poControl->slHardwareReady();
    QCOMPARE(oReady.count(), 1);
    m_poControl->vSetAutoTrigger(false, 0);
}

// Multi-trigger mode: the timer repeats and forces triggers while the card
// waits for a trigger and while it acquires; in other states it forces none.
void QVX_InterfaceRunsTest::autoTriggerMultiTrigger()
{
    // The mode setup makes the settings' mode the working mode setting.
    m_poControl->setupMode();
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    const uint32_t dwOldMode = poMode->dwMode;
    poMode->dwMode = KRV_REC_STD_MULTI;
    m_poControl->vSetAutoTrigger(true, 1);
    m_poControl->vSetAutoTrigTimerStarted(false);
    g_oEngine.lsLog.clear();
    g_oEngine.bLogCommandsOnly = true;
    const uint32_t adwFill[2] = {0, 0};
    m_poControl->slHwStatusChanged(4, 0, 0, 0, adwFill, adwFill);
    QTRY_VERIFY(g_oEngine.lsLog.count(QStringLiteral("cmd 0x10")) >= 2);
    m_poControl->slHwStatusChanged(8, 0, 0, 0, adwFill, adwFill);
    const int iBefore = g_oEngine.lsLog.size();
    QTRY_VERIFY(g_oEngine.lsLog.size() >= iBefore + 2);
    QTimer* poTimer = m_poControl->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(poTimer);
    QSignalSpy oTimeouts(poTimer, &QTimer::timeout);
    m_poControl->slHwStatusChanged(2, 0, 0, 0, adwFill, adwFill);
    const int iAtPretrigger = g_oEngine.lsLog.size();
    // Timeouts after the change see the new state (the spy's slot runs after
    // the control's): two of them, or a stopped timer, and nothing was forced.
    QTRY_VERIFY_WITH_TIMEOUT(!poTimer->isActive() || oTimeouts.count() >= 2, 10000);
    QCOMPARE(g_oEngine.lsLog.size(), iAtPretrigger);
    QCOMPARE(g_oEngine.lsLog.count(QStringLiteral("cmd 0x10")), g_oEngine.lsLog.size());
    m_poControl->slHardwareReady();
    m_poControl->vSetAutoTrigger(false, 0);
    poMode->dwMode = dwOldMode;
}

void QVX_InterfaceRunsTest::runTimeText_data()
{
    QTest::addColumn<qint64>("llMs");
    QTest::addColumn<QString>("sText");

    QTest::newRow("3725 s") << qint64(3725000) << "1 h : 2 m : 5 s";
    QTest::newRow("250 ms") << qint64(250) << "0 h : 0 m : 0 s : 250 ms";
    QTest::newRow("nothing") << qint64(0) << "0 h : 0 m : 0 s : 0 ms";
    QTest::newRow("just one second") << qint64(1999) << "0 h : 0 m : 1 s";
    QTest::newRow("a day and a half") << qint64(129600000) << "36 h : 0 m : 0 s";
    QTest::newRow("no start time") << qint64(-1) << "0 h : 0 m : 0 s : 0 ms";
}

void QVX_InterfaceRunsTest::runTimeText()
{
    QFETCH(qint64, llMs);
    QFETCH(QString, sText);
    const QDateTime oStart(QDate(2026, 3, 1), QTime(23, 59, 58, 500));
    if (llMs < 0)
        QCOMPARE(QVX_InterfaceControl::sRunTimeText(QDateTime(), oStart), sText);
    else
        QCOMPARE(QVX_InterfaceControl::sRunTimeText(oStart, oStart.addMSecs(llMs)), sText);
}

// The target of the coming acquisition: the cache reservation of a memory
// run (two enabled 16-bit inputs of 1024 samples and 16 digital lines of
// 1000 samples: 2 * 1024 * 2 + 16 * 1000 / 8 bytes), the temporary file for
// a stream, and the overwrite question of an existing data file.
void QVX_InterfaceRunsTest::prepareTargetFile_data()
{
    QTest::addColumn<int>("iCase");
    QTest::addColumn<int>("iAnswer");  // QMessageBox button, 0: no question expected
    QTest::addColumn<uint>("dwResult");

    QTest::newRow("memory reservation") << 0 << 0 << 0u;
    QTest::newRow("stream goes to the temporary file") << 1 << 0 << 0u;
    QTest::newRow("existing file, overwrite") << 2 << int(QMessageBox::Yes) << 0u;
    QTest::newRow("existing file, cancel") << 2 << int(QMessageBox::Cancel) << 0x1100000Eu;
    QTest::newRow("existing file, always overwrite") << 3 << 0 << 0u;
    // No: the save dialog gives the run another file.
    QTest::newRow("existing file, another name") << 2 << int(QMessageBox::No) << 0u;
    // The project's protection box comes instead of the overwrite question.
    QTest::newRow("project protects its data") << 4 << int(QMessageBox::Ok) << 0x1100000Eu;
}

void QVX_InterfaceRunsTest::prepareTargetFile()
{
    QFETCH(int, iCase);
    QFETCH(int, iAnswer);
    QFETCH(uint, dwResult);

    if (m_poSettings->dwGetDeviceCount() == 0) {
        auto* poAnalog = new QVX_Device();
        poAnalog->m_dwType = 0x4440;
        m_poSettings->vAddDevice(poAnalog);
        for (int c = 0; c < 3; ++c) {
            auto* poChannel = new QVX_DevAIChannel(0);
            poChannel->vSetDevice(poAnalog);
            m_poSettings->vAddDevAIChannel(0, poChannel);
            poChannel->vSetEnabled(c < 2);
        }
        poAnalog->m_wAIChannels = 3;
        m_poSettings->poGetChMaskSetting(0)->vEnableAIChannel(0);
        m_poSettings->poGetMemSetting(0)->llMemSize = 1024;
        auto* poDigital = new QVX_Device();
        poDigital->m_dwType = 0x7510;
        m_poSettings->vAddDevice(poDigital);
        for (uint32_t n = 0; n < 16; ++n)
            m_poSettings->poGetChMaskSetting(1)->vEnableDIChannel(n);
        m_poSettings->poGetMemSetting(1)->llMemSize = 1000;
    }
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    const uint32_t dwOldMode = poMode->dwMode;
    poMode->dwMode = iCase == 1 ? KRV_REC_FIFO_SINGLE : KRV_REC_STD_SINGLE;
    QVX_File* poTarget = m_poSettings->poGetMemoryFile();
    m_poSettings->vSetDataFileOverwrite(iCase == 3);
    const QString sPath = m_sDir + "/target.qvxdat";
    if (iCase >= 2) {
        m_poSettings->vSetUseTmpFile(false);
        m_poSettings->vSetUseContinFiles(false);
        m_poSettings->vSetFileType(QVX_File::kFormatNative);
        m_poSettings->vSetDataFilePath(sPath);
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        poTarget = m_poSettings->poGetAcquisitionFileStorage();
        QCOMPARE(poTarget->sGetPath(), sPath);
    }
    QVX_Project oProject;
    if (iCase == 4) {
        oProject.oGetData().bOpen = true;
        oProject.oGetData().bDataWriteProtection = true;
        oProject.oGetData().sFilePath = m_sDir + "/Protected/Protected.qvxprj";
        m_poSettings->vSetProject(&oProject);
    }
    const QString sOther = m_sDir + "/other.qvxdat";
    QSignalSpy oToolBar(m_poControl, &QVX_InterfaceControl::sigUpdateFileToolBar);
    QVX_File* poGiven = poTarget;
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    std::unique_ptr<QVX_DialogAnswerer> poSaveAs;
    if (iAnswer)
        poAnswer = std::make_unique<QVX_DialogAnswerer>(
            QStringLiteral("QMessageBox"),
            QVX_DialogAnswerer::actClick(static_cast<QMessageBox::StandardButton>(iAnswer)));
    if (iAnswer == int(QMessageBox::No))
        poSaveAs = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QFileDialog"),
                                                        QVX_DialogAnswerer::actSelectFile(sOther));
    const uint32_t dwGot = m_poControl->prepareTargetFile(poTarget);
    m_poSettings->vSetProject(nullptr);
    QCOMPARE(dwGot, dwResult);
    if (poAnswer)
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
    if (poSaveAs)
        QVERIFY2(poSaveAs->bAnswered(), qPrintable(poSaveAs->sGetFailure()));
    poMode->dwMode = dwOldMode;
    switch (iCase) {
        case 0:
            QCOMPARE(poTarget, poGiven);
            QCOMPARE(poTarget->poGetFormatSettings()->qwReserveBytes, uint64_t(2 * 1024 * 2 + 2000));
            QVERIFY(m_poSettings->bGetKeepInRAM());
            break;
        case 1:
            QCOMPARE(poTarget, m_poSettings->poGetTempFile());
            QVERIFY(!m_poSettings->bGetKeepInRAM());
            break;
        case 4:
            QCOMPARE(poAnswer->sGetTitle(), QStringLiteral("Overwrite Protection"));
            QCOMPARE(oToolBar.count(), 0);
            break;
        default:
            QCOMPARE(poTarget, poGiven);
            QCOMPARE(oToolBar.count(), (iAnswer == int(QMessageBox::Yes) || iAnswer == int(QMessageBox::No)) ? 1 : 0);
            if (iAnswer == int(QMessageBox::No)) {
                QCOMPARE(poTarget->sGetPath(), sOther);
                QCOMPARE(m_poSettings->sGetDataFilePath(), sOther);
            }
            break;
    }
    m_poSettings->vSetDataFileOverwrite(false);
}

// A loop whose cards have no enabled channel ends after its run: the jobs
// are released and nothing is sent to the engine.
void QVX_InterfaceRunsTest::nextRunWithoutChannels()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    const int32_t lJob = poJobs->lRegisterJob();
    QSignalSpy oState(m_poControl, &QVX_InterfaceControl::sigUpdateGuiState);
    QSignalSpy oError(m_poControl, &QVX_InterfaceControl::sigErrorOccurred);
    m_poControl->slStartNextRun();
    QVERIFY(poJobs->bAllJobsReady());
    QCOMPARE(oState.count(), 1);
    QCOMPARE(oError.count(), 0);
    QCOMPARE(g_oEngine.lsLog, QStringList{});
    poJobs->vDeRegisterJob(lJob, true);
}

// With a card whose input is enabled, a failing step of the next run is
// reported with the interface's module id and releases the waiting jobs;
// the start command is not sent.
void QVX_InterfaceRunsTest::nextRunFailure_data()
{
    QTest::addColumn<QString>("sScriptKey");
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<QString>("sLastCall");

    QTest::newRow("timestamp setup") << "setup" << 0x10003u << "setup 0x300000d";
    QTest::newRow("run storage") << "open" << 0x30008u << "open type 0 mode 6 -> 0x30008";
    QTest::newRow("start command") << "cmd 0x1" << 0x10003u << "cmd 0x1";
}

void QVX_InterfaceRunsTest::nextRunFailure()
{
    QFETCH(QString, sScriptKey);
    QFETCH(uint, dwCode);
    QFETCH(QString, sLastCall);

    if (m_poSettings->dwGetDeviceCount() == 0) {
        auto* poCard = new QVX_Device();
        m_poSettings->vAddDevice(poCard);
        m_poSettings->poGetChMaskSetting(0)->vEnableAIChannel(0);
    }
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    const int32_t lJob = poJobs->lRegisterJob();
    QSignalSpy oError(m_poControl, &QVX_InterfaceControl::sigErrorOccurred);
    QSignalSpy oBusy(m_poControl, &QVX_InterfaceControl::sigSetHardwareBusy);
    g_oEngine.oAnswers[sScriptKey] << dwCode;
    m_poControl->slStartNextRun();
    QCOMPARE(oError.count(), 1);
    QCOMPARE(oError.at(0).at(0).toUInt(), dwCode);
    QCOMPARE(oError.at(0).at(1).toUInt(), 0x22000006u);
    QVERIFY(poJobs->bAllJobsReady());
    QVERIFY(!g_oEngine.lsLog.isEmpty());
    QCOMPARE(g_oEngine.lsLog.last(), sLastCall);
    // The card is told it is busy only right before the start command.
    QCOMPARE(oBusy.count(), sScriptKey == QLatin1String("cmd 0x1") ? 1 : 0);
    poJobs->vDeRegisterJob(lJob, true);
}

// Three next runs of a loop: with automatic naming each run's new data file
// becomes the open project's current file (the temporary storage leaves the
// project alone), and every run tells the channels that receive card data
// whether it completes them: the card channel's data always, an average of
// three only with its third run.
void QVX_InterfaceRunsTest::loopBookkeeping_data()
{
    QTest::addColumn<bool>("bAutoNames");
    QTest::newRow("automatic naming") << true;
    QTest::newRow("temporary storage") << false;
}

void QVX_InterfaceRunsTest::loopBookkeeping()
{
    QFETCH(bool, bAutoNames);
    if (m_poSettings->dwGetDeviceCount() == 0) {
        auto* poCard = new QVX_Device();
        m_poSettings->vAddDevice(poCard);
        auto* poInput = new QVX_DevAIChannel(0);
        poInput->vSetDevice(poCard);
        m_poSettings->vAddDevAIChannel(0, poInput);
        poCard->m_wAIChannels = 1;
    }
    m_poSettings->poGetChMaskSetting(0)->vEnableAIChannel(0);
    QVX_DevAIChannel* poInput = m_poSettings->poGetDevice(0)->poGetAIChannel(0);
    QVERIFY(poInput);
    poInput->vSetEnabled(true);
    // The card channel's run data, linked by its name, and an average of it.
    auto* poRunData = new QVX_FileAIChannel(0);
    poRunData->vSetName(poInput->sGetName());
    m_poSettings->vAddFileChannel(poRunData);
    QCOMPARE(poInput->poGetFileChannel(), poRunData);
    auto* poAverage = new QVX_AvFileAIChannel(0);
    poAverage->vSetName(QStringLiteral("loop average"));
    poAverage->vSetNumAverages(3);
    poAverage->vSetEnabled(true);
    m_poSettings->vAddFileChannel(poAverage);

    m_poSettings->vSetUseTmpFile(!bAutoNames);
    m_poSettings->vSetUseContinFiles(bAutoNames);
    m_poSettings->vSetAutoStoreDate(false);
    m_poSettings->vSetAutoStoreFileName(QStringLiteral("loop"));
    m_poSettings->vSetFileType(QVX_File::kFormatNative);
    m_poSettings->vResetAutoStoreCounter();
    QVX_Project oProject;
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = m_sDir + "/Loop/Loop.qvxprj";
    m_poSettings->vSetProject(&oProject);

    QSignalSpy oError(m_poControl, &QVX_InterfaceControl::sigErrorOccurred);
    QStringList lsRunFiles;
    for (int iRun = 1; iRun <= 3; ++iRun) {
        poRunData->vSetDataValid(true, false);
        poRunData->vSetComplete(false);
        poAverage->vSetDataValid(true, false);
        m_poControl->slStartNextRun();
        QCOMPARE(oError.count(), 0);
        const QVX_File* poStorage = m_poSettings->poGetCurrentFileStorage();
        QVERIFY(poStorage);
        lsRunFiles.append(poStorage->sGetPath());
        QCOMPARE(oProject.sGetCurrentFile(), bAutoNames ? poStorage->sGetPath() : QString());
        QVERIFY2(!poRunData->bIsDataValid() && !poAverage->bIsDataValid(), qPrintable(QString::number(iRun)));
        QVERIFY(poRunData->bIsComplete());
        QCOMPARE(poAverage->bIsComplete(), iRun == 3);
        // The averaging job counts the run it took.
        poAverage->vIncAvgCount();
    }
    QCOMPARE(QSet<QString>(lsRunFiles.begin(), lsRunFiles.end()).size(), bAutoNames ? 3 : 1);

    m_poControl->closeFile(m_poSettings->poGetCurrentFileStorage());
    m_poSettings->vSetProject(nullptr);
    m_poSettings->vRemoveFileChannel(poAverage);
    m_poSettings->vRemoveFileChannel(poRunData);
    m_poSettings->vSetUseContinFiles(false);
}

// Every operation of the facade gives what the connection's operation of
// the same name gives in the same state; where the stand-in engine is
// scripted, that is the scripted answer itself.
namespace {
struct FacadeRow
{
    const char* pszName;
    const char* pszScriptKey;  // answered with dwScripted, or none
    uint32_t dwScripted;
    std::function<uint32_t(QVX_Interface&)> fnFacade;
    std::function<uint32_t(QVX_InterfaceControl&)> fnControl;
};

QVX_Device s_oCalCard;

QVector<FacadeRow> voFacadeRows()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_File* poMemory = poSettings->poGetMemoryFile();
    return {
        {"resetHardware", "cmd 0x8", 0x10003, [](QVX_Interface& o) { return o.resetHardware(); },
         [](QVX_InterfaceControl& o) { return o.resetHardware(); }},
        {"resetTimestamps", "cmd 0x10000", 0x10004, [](QVX_Interface& o) { return o.resetTimestamps(); },
         [](QVX_InterfaceControl& o) { return o.resetTimestamps(); }},
        {"writeSetup", "cmd 0x80", 0x10005, [](QVX_Interface& o) { return o.writeSetup(); },
         [](QVX_InterfaceControl& o) { return o.writeSetup(); }},
        {"forceTrigger", "cmd 0x10", 0x10006, [](QVX_Interface& o) { return o.forceTrigger(); },
         [](QVX_InterfaceControl& o) { return o.forceTrigger(); }},
        {"enableTrigger", "cmd 0x20", 0x10007, [](QVX_Interface& o) { return o.enableTrigger(true); },
         [](QVX_InterfaceControl& o) { return o.enableTrigger(true); }},
        {"disableTrigger", "cmd 0x40", 0x10008, [](QVX_Interface& o) { return o.enableTrigger(false); },
         [](QVX_InterfaceControl& o) { return o.enableTrigger(false); }},
        {"haltHardware", "cmd 0x2", 0x10009, [](QVX_Interface& o) { return o.haltHardware(); },
         [](QVX_InterfaceControl& o) { return o.haltHardware(); }},
        {"stopHardware", "cmd 0x4", 0x1000A,
         [](QVX_Interface& o) { return o.stopHardware(false, false, false, false); },
         [](QVX_InterfaceControl& o) { return o.stopHardware(false, false, false, false); }},
        {"startInput", "open", 0x30008,
         [poMemory](QVX_Interface& o) { return o.startInput(poMemory, false); },
         [poMemory](QVX_InterfaceControl& o) { return o.startInput(poMemory, false); }},
        {"startOutput", nullptr, 0, [](QVX_Interface& o) { return o.startOutput(false); },
         [](QVX_InterfaceControl& o) { return o.startOutput(false); }},
        {"openFile", "open", 0x30002, [poMemory](QVX_Interface& o) { return o.openFile(poMemory, 2); },
         [poMemory](QVX_InterfaceControl& o) { return o.openFile(poMemory, 2); }},
        {"closeFile", nullptr, 0, [poMemory](QVX_Interface& o) { return o.closeFile(poMemory); },
         [poMemory](QVX_InterfaceControl& o) { return o.closeFile(poMemory); }},
        {"updateChannelInfos", "fileinfo", 0x3000A,
         [poMemory](QVX_Interface& o) { return o.updateChannelInfos(poMemory); },
         [poMemory](QVX_InterfaceControl& o) { return o.updateChannelInfos(poMemory); }},
        {"prepareTargetFile", nullptr, 0,
         [poMemory](QVX_Interface& o) {
             QVX_File* po = poMemory;
             return o.prepareTargetFile(po);
         },
         [poMemory](QVX_InterfaceControl& o) {
             QVX_File* po = poMemory;
             return o.prepareTargetFile(po);
         }},
        {"importFile", "open", 0x30002,
         [poMemory](QVX_Interface& o) {
             return o.importFile(poMemory, true, false, false, nullptr, nullptr);
         },
         [poMemory](QVX_InterfaceControl& o) {
             return o.importFile(poMemory, true, false, false, nullptr, nullptr);
         }},
        {"writeEngineSettings", nullptr, 0, [](QVX_Interface& o) { return o.writeEngineSettings(); },
         [](QVX_InterfaceControl& o) { return o.writeEngineSettings(); }},
        {"lockHardware", nullptr, 0, [](QVX_Interface& o) { return o.lockHardware(false); },
         [](QVX_InterfaceControl& o) { return o.lockHardware(false); }},
        {"createChannels", nullptr, 0, [](QVX_Interface& o) { return o.createChannels(); },
         [](QVX_InterfaceControl& o) { return o.createChannels(); }},
        {"setupMode", nullptr, 0, [](QVX_Interface& o) { return o.setupMode(); },
         [](QVX_InterfaceControl& o) { return o.setupMode(); }},
        {"setupChannelMasks", nullptr, 0, [](QVX_Interface& o) { return o.setupChannelMasks(); },
         [](QVX_InterfaceControl& o) { return o.setupChannelMasks(); }},
        {"setupClock", nullptr, 0, [](QVX_Interface& o) { return o.setupClock(); },
         [](QVX_InterfaceControl& o) { return o.setupClock(); }},
        {"setupInputHardware", nullptr, 0, [](QVX_Interface& o) { return o.setupInputHardware(); },
         [](QVX_InterfaceControl& o) { return o.setupInputHardware(); }},
        {"setupOutputHardware", nullptr, 0, [](QVX_Interface& o) { return o.setupOutputHardware(); },
         [](QVX_InterfaceControl& o) { return o.setupOutputHardware(); }},
        {"setupAIChannel", nullptr, 0, [](QVX_Interface& o) { return o.setupAIChannel(nullptr); },
         [](QVX_InterfaceControl& o) { return o.setupAIChannel(nullptr); }},
        {"setupDIChannel", nullptr, 0, [](QVX_Interface& o) { return o.setupDIChannel(nullptr); },
         [](QVX_InterfaceControl& o) { return o.setupDIChannel(nullptr); }},
        {"setupAOChannel", nullptr, 0, [](QVX_Interface& o) { return o.setupAOChannel(nullptr); },
         [](QVX_InterfaceControl& o) { return o.setupAOChannel(nullptr); }},
        {"setupDOChannel", nullptr, 0, [](QVX_Interface& o) { return o.setupDOChannel(nullptr); },
         [](QVX_InterfaceControl& o) { return o.setupDOChannel(nullptr); }},
        {"setupPulseGenerators", nullptr, 0, [](QVX_Interface& o) { return o.setupPulseGenerators(); },
         [](QVX_InterfaceControl& o) { return o.setupPulseGenerators(); }},
        {"startPulseGenerators", nullptr, 0, [](QVX_Interface& o) { return o.startPulseGenerators(); },
         [](QVX_InterfaceControl& o) { return o.startPulseGenerators(); }},
        {"stopPulseGenerators", nullptr, 0, [](QVX_Interface& o) { return o.stopPulseGenerators(); },
         [](QVX_InterfaceControl& o) { return o.stopPulseGenerators(); }},
        {"triggerPulseGenerators", nullptr, 0, [](QVX_Interface& o) { return o.triggerPulseGenerators(); },
         [](QVX_InterfaceControl& o) { return o.triggerPulseGenerators(); }},
        {"applyDirectDriverAccess", nullptr, 0, [](QVX_Interface& o) { return o.applyDirectDriverAccess(); },
         [](QVX_InterfaceControl& o) { return o.applyDirectDriverAccess(); }},
        {"setDemoWaveform", nullptr, 0, [](QVX_Interface& o) { return o.setDemoWaveform(nullptr, 2); },
         [](QVX_InterfaceControl& o) { return o.setDemoWaveform(nullptr, 2); }},
        {"setCardIdIndicator", nullptr, 0,
         [](QVX_Interface& o) { return o.setCardIdIndicator(nullptr, true); },
         [](QVX_InterfaceControl& o) { return o.setCardIdIndicator(nullptr, true); }},
        {"startCalibration", nullptr, 0, [](QVX_Interface& o) { return o.startCalibration(&s_oCalCard); },
         [](QVX_InterfaceControl& o) { return o.startCalibration(&s_oCalCard); }},
        {"abortCalibration", nullptr, 0, [](QVX_Interface& o) { return o.abortCalibration(&s_oCalCard); },
         [](QVX_InterfaceControl& o) { return o.abortCalibration(&s_oCalCard); }},
        {"readCalibrationStatus", nullptr, 0,
         [](QVX_Interface& o) {
             bool b = true;
             uint32_t p = 7;
             QString t;
             return o.readCalibrationStatus(&s_oCalCard, b, p, t) + (b ? 1u : 0u) + p;
         },
         [](QVX_InterfaceControl& o) {
             bool b = true;
             uint32_t p = 7;
             QString t;
             return o.readCalibrationStatus(&s_oCalCard, b, p, t) + (b ? 1u : 0u) + p;
         }},
        {"closeHardware", nullptr, 0, [](QVX_Interface& o) { return o.closeHardware(); },
         [](QVX_InterfaceControl& o) { return o.closeHardware(); }},
    };
}
}  // namespace

void QVX_InterfaceRunsTest::facadeOperations_data()
{
    QTest::addColumn<int>("iRow");
    const QVector<FacadeRow> voRows = voFacadeRows();
    for (int i = 0; i < voRows.size(); ++i)
        QTest::newRow(voRows[i].pszName) << i;
}

void QVX_InterfaceRunsTest::facadeOperations()
{
    QFETCH(int, iRow);
    const FacadeRow oRow = voFacadeRows().at(iRow);
    QVX_Interface oFacade(m_poSettings);
    QCOMPARE(oFacade.initHardware(), 0u);
    QVX_InterfaceControl& roControl = *oFacade.poGetControl();
    const QString sKey = oRow.pszScriptKey ? QString::fromLatin1(oRow.pszScriptKey) : QString();
    if (!sKey.isEmpty())
        g_oEngine.oAnswers[sKey] << oRow.dwScripted;
    const uint32_t dwViaFacade = oRow.fnFacade(oFacade);
    const QStringList lsFacadeLog = g_oEngine.lsLog;
    g_oEngine.lsLog.clear();
    QCOMPARE(oFacade.initHardware(), 0u);
    g_oEngine.lsLog.clear();
    if (!sKey.isEmpty())
        g_oEngine.oAnswers[sKey] << oRow.dwScripted;
    const uint32_t dwDirect = oRow.fnControl(roControl);
    QCOMPARE(dwViaFacade, dwDirect);
    QCOMPARE(lsFacadeLog, g_oEngine.lsLog);
    if (!sKey.isEmpty())
        QCOMPARE(dwViaFacade, oRow.dwScripted);
    oFacade.closeHardware();
}

// Each signal of the connection arrives once at a receiver of the facade,
// with the same arguments.
void QVX_InterfaceRunsTest::facadeSignals_data()
{
    QTest::addColumn<int>("iSignal");
    const char* apszNames[] = {"sigHardwareReady",
                               "sigStatusChanged",
                               "sigUpdateGuiElements",
                               "sigErrorOccurred",
                               "sigAdvQVXControlSettingsChanged",
                               "sigSetHardwareBusy",
                               "sigUpdateGuiState",
                               "sigLoopNextCycle",
                               "sigAddChToDisplays",
                               "sigUpdateFileToolBar",
                               "sigStartBarChartMode",
                               "sigMultiPurposeChanged"};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(apszNames[i]) << i;
}

void QVX_InterfaceRunsTest::facadeSignals()
{
    QFETCH(int, iSignal);
    QVX_Interface oFacade(m_poSettings);
    QVX_InterfaceControl* c = oFacade.poGetControl();
    QVector<QVariantList> voSeen;
    auto fnRecord = [&voSeen](QVariantList lArgs) { voSeen << lArgs; };
    const uint32_t adwFill[2] = {11, 22};
    QVector<QVX_Channel*> voChannels;
    QVX_SettingObject* poSetting = reinterpret_cast<QVX_SettingObject*>(&voChannels);
    QVariantList lExpected;
    switch (iSignal) {
        case 0:
            connect(&oFacade, &QVX_Interface::sigHardwareReady, this, [&] { fnRecord({}); });
            Q_EMIT c->sigHardwareReady();
            break;
        case 1:
            connect(&oFacade, &QVX_Interface::sigStatusChanged, this,
                    [&](int l, qint64 ll, uint32_t a, uint32_t b, const uint32_t* pa, const uint32_t* pb) {
                        fnRecord({l, ll, a, b, QVariant::fromValue(quintptr(pa)),
                                  QVariant::fromValue(quintptr(pb))});
                    });
            Q_EMIT c->sigStatusChanged(128, 4096, 3, 4, adwFill, adwFill + 1);
            lExpected = {128,
                         qint64(4096),
                         3u,
                         4u,
                         QVariant::fromValue(quintptr(adwFill)),
                         QVariant::fromValue(quintptr(adwFill + 1))};
            break;
        case 2:
            connect(&oFacade, &QVX_Interface::sigUpdateGuiElements, this, [&](bool b) { fnRecord({b}); });
            Q_EMIT c->sigUpdateGuiElements(false);
            lExpected = {false};
            break;
        case 3:
            connect(&oFacade, &QVX_Interface::sigErrorOccurred, this, [&](uint32_t a, uint32_t b) {
                fnRecord({a, b});
            });
            Q_EMIT c->sigErrorOccurred(0x30009, 0x22000006);
            lExpected = {0x30009u, 0x22000006u};
            break;
        case 4:
            connect(&oFacade, &QVX_Interface::sigAdvQVXControlSettingsChanged, this, [&] { fnRecord({}); });
            Q_EMIT c->sigAdvQVXControlSettingsChanged();
            break;
        case 5:
            connect(&oFacade, &QVX_Interface::sigSetHardwareBusy, this, [&](bool b) { fnRecord({b}); });
            Q_EMIT c->sigSetHardwareBusy(true);
            lExpected = {true};
            break;
        case 6:
            connect(&oFacade, &QVX_Interface::sigUpdateGuiState, this, [&] { fnRecord({}); });
            Q_EMIT c->sigUpdateGuiState();
            break;
        case 7:
            connect(&oFacade, &QVX_Interface::sigLoopNextCycle, this, [&] { fnRecord({}); });
            Q_EMIT c->sigLoopNextCycle();
            break;
        case 8:
            connect(&oFacade, &QVX_Interface::sigAddChToDisplays, this,
                    [&](QVector<QVX_Channel*>* p) { fnRecord({QVariant::fromValue(quintptr(p))}); });
            Q_EMIT c->sigAddChToDisplays(&voChannels);
            lExpected = {QVariant::fromValue(quintptr(&voChannels))};
            break;
        case 9:
            connect(&oFacade, &QVX_Interface::sigUpdateFileToolBar, this, [&] { fnRecord({}); });
            Q_EMIT c->sigUpdateFileToolBar();
            break;
        case 10:
            connect(&oFacade, &QVX_Interface::sigStartBarChartMode, this, [&] { fnRecord({}); });
            Q_EMIT c->sigStartBarChartMode();
            break;
        case 11:
            connect(&oFacade, &QVX_Interface::sigMultiPurposeChanged, this,
                    [&](uint32_t d, QVX_SettingObject* p) {
                        fnRecord({d, QVariant::fromValue(quintptr(p))});
                    });
            Q_EMIT c->sigMultiPurposeChanged(2, poSetting);
            lExpected = {2u, QVariant::fromValue(quintptr(poSetting))};
            break;
    }
    QCOMPARE(voSeen.size(), 1);
    QCOMPARE(voSeen.first(), lExpected);
}

// Replay mapping: each enabled output takes its assigned file channel; the
// card is declared at its first output even when its inputs come first.
void QVX_InterfaceRunsTest::outputMapping_data()
{
    QTest::addColumn<int>("iCase");
    QTest::addColumn<QStringList>("lsLog");
    QTest::addColumn<uint>("dwResult");

    QTest::newRow("analog output") << 0
                                   << QStringList{"reset mapping", "output card 0",
                                                  "open type 1 mode 1 -> 0x0",
                                                  "map card 0 f1 output 0 source 3 flag 0",
                                                  "hwfile f1 direction 2 -> 0x0"}
                                   << 0u;
    QTest::newRow("output without a file channel")
        << 1 << QStringList{"reset mapping", "output card 0"} << 0x11000012u;
    QTest::newRow("digital output after an input line")
        << 2
        << QStringList{"reset mapping", "output card 0", "open type 1 mode 1 -> 0x0",
                       "map card 0 f1 output 0 source 5 flag 1", "hwfile f1 direction 2 -> 0x0"}
        << 0u;
    // A replay whose start is refused still has its status followed.
    QTest::newRow("start refused") << 3
                                   << QStringList{"reset mapping",
                                                  "output card 0",
                                                  "open type 1 mode 1 -> 0x0",
                                                  "map card 0 f1 output 0 source 3 flag 0",
                                                  "hwfile f1 direction 2 -> 0x0",
                                                  "cmd 0x1"}
                                   << 0x10003u;
}

void QVX_InterfaceRunsTest::outputMapping()
{
    QFETCH(int, iCase);
    QFETCH(QStringList, lsLog);
    QFETCH(uint, dwResult);

    auto* poCard = new QVX_Device();
    m_poSettings->vAddDevice(poCard);
    const uint32_t dwDevice = m_poSettings->dwGetDeviceCount() - 1;
    QVX_File oSource(700 + iCase, m_sDir + "/source.qvxdat", QVX_File::kFormatNative);
    QVector<QVX_DeviceChannel*> voMade;
    std::unique_ptr<QVX_FileChannel> poFileChannel;
    if (iCase != 2) {
        auto* poAO = new QVX_DevAOChannel(0);
        poAO->vSetDevice(poCard);
        m_poSettings->vAddDevAOChannel(dwDevice, poAO);
        voMade << poAO;
        if (iCase != 1) {
            auto* poFile = new QVX_FileAIChannel(0);
            poFile->vSetFile(&oSource);
            poFile->vSetIndexInFile(3);
            poFileChannel.reset(poFile);
            poAO->vSetAssignedChannel(poFile);
        }
    } else {
        auto* poDI = new QVX_DevDIChannel(0);
        poDI->vSetDevice(poCard);
        m_poSettings->vAddDevDIChannel(dwDevice, poDI);
        auto* poDO = new QVX_DevDOChannel(0);
        poDO->vSetDevice(poCard);
        m_poSettings->vAddDevDOChannel(dwDevice, poDO);
        auto* poFile = new QVX_FileDIChannel(0);
        poFile->vSetFile(&oSource);
        poFile->vSetIndexInFile(5);
        poFileChannel.reset(poFile);
        poDO->vSetAssignedChannel(poFile);
        voMade << poDI << poDO;
    }
    for (QVX_DeviceChannel* poChannel : voMade)
        poChannel->vSetEnabled(true);
    if (iCase == 3) {
        m_poSettings->m_bTriggerEnabled = false;
        g_oEngine.oAnswers[QStringLiteral("cmd 0x1")] << dwResult;
        QCOMPARE(m_poControl->startOutput(true), dwResult);
        QVERIFY(m_poControl->poGetStatusThread()->bIsPolling());
        g_oEngine.bLogCommandsOnly = false;
        QCOMPARE(m_poControl->haltHardware(), 0u);
        QVERIFY(!m_poControl->poGetStatusThread()->bIsPolling());
        lsLog << QStringLiteral("cmd 0x2");
    } else {
        QCOMPARE(m_poControl->prepareOutputMapping(), dwResult);
    }
    QCOMPARE(g_oEngine.lsLog, lsLog);
    for (QVX_DeviceChannel* poChannel : voMade) {
        poChannel->vSetEnabled(false);
        if (QVX_DevAOChannel* poAO = poChannel->poToDevAOChannel())
            poAO->vSetAssignedChannel(nullptr);
        if (QVX_DevDOChannel* poDO = poChannel->poToDevDOChannel())
            poDO->vSetAssignedChannel(nullptr);
    }
    m_poControl->closeFile(&oSource);
}

// Calibration commands and status: any engine refusal, and a failed
// calibration, read as the interface's code.
void QVX_InterfaceRunsTest::calibration_data()
{
    QTest::addColumn<int>("iOperation");
    QTest::addColumn<QString>("sScriptKey");
    QTest::addColumn<uint>("dwScripted");
    QTest::addColumn<uint>("dwState");
    QTest::addColumn<uint>("dwResult");
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<uint>("dwProgress");

    QTest::newRow("start") << 0 << "setup" << 0u << 0u << 0u << true << 5u;
    QTest::newRow("start refused") << 0 << "setup" << 0x20101u << 0u << 0x22000006u << true << 5u;
    QTest::newRow("abort refused") << 1 << "setup" << 0x20001u << 0u << 0x22000006u << true << 5u;
    QTest::newRow("status running") << 2 << "" << 0u << 2u << 0u << true << 42u;
    QTest::newRow("status finished") << 2 << "" << 0u << 3u << 0u << false << 42u;
    QTest::newRow("status failed") << 2 << "" << 0u << 4u << 0x22000006u << true << 5u;
    QTest::newRow("status unreadable") << 2 << "calinfo" << 0x10003u << 2u << 0x22000006u << true << 5u;
}

void QVX_InterfaceRunsTest::calibration()
{
    QFETCH(int, iOperation);
    QFETCH(QString, sScriptKey);
    QFETCH(uint, dwScripted);
    QFETCH(uint, dwState);
    QFETCH(uint, dwResult);
    QFETCH(bool, bRunning);
    QFETCH(uint, dwProgress);

    QVX_Device oCard;
    if (!sScriptKey.isEmpty())
        g_oEngine.oAnswers[sScriptKey] << dwScripted;
    static const char s_szText[] = "Calibrating";
    g_oEngine.stCalInfo.dwCalState = dwState;
    g_oEngine.stCalInfo.dCalProgress = 42.7;
    g_oEngine.stCalInfo.pszCalMessage = s_szText;
    bool bGotRunning = true;
    uint32_t dwGotProgress = 5;
    QString sText = QStringLiteral("kept");
    uint32_t dwGot = 0;
    if (iOperation == 0)
        dwGot = m_poControl->startCalibration(&oCard);
    else if (iOperation == 1)
        dwGot = m_poControl->abortCalibration(&oCard);
    else
        dwGot = m_poControl->readCalibrationStatus(&oCard, bGotRunning, dwGotProgress, sText);
    QCOMPARE(dwGot, dwResult);
    QCOMPARE(bGotRunning, bRunning);
    QCOMPARE(dwGotProgress, dwProgress);
    QCOMPARE(sText, QString::fromLatin1(iOperation == 2 && dwResult == 0 ? "Calibrating" : "kept"));
    if (iOperation < 2)
        QCOMPARE(g_oEngine.lsLog, QStringList{"setup 0x5"});
}

QTEST_MAIN(QVX_InterfaceRunsTest)
#include "qvxinterfaceruns_test.moc"
