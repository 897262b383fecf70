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
#include <QtTest>

#include <cstring>

#include "qvx_file.h"
#include "qvx_interfacecontrol.h"
#include "qvx_interfaceread.h"
#include "qvx_interfacewrite.h"
#include "qvx_settings.h"
#include "qvxe_interface.h"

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

QString sHex(uint32_t dw)
{
    return QStringLiteral("0x") + QString::number(dw, 16);
}

QString sFile(QVXE_FILE_HANDLE h)
{
    return h ? QStringLiteral("f%1").arg(reinterpret_cast<quintptr>(h)) : QStringLiteral("null");
}

}  // namespace

// ---- the stand-in flat interface ------------------------------------------
extern "C" {

QVXE_HANDLE QVXEng_Start(const char*, int32_t, uint32_t)
{
    return &g_iEngineToken;
}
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
uint32_t QVXHW_GetInfo(QVXE_HANDLE, uint32_t, uint32_t, uint32_t, void* pBuffer, uint32_t dwSize)
{
    if (pBuffer)
        std::memset(pBuffer, 0, dwSize);
    return 0;
}
uint32_t QVXHW_Setup(QVXE_HANDLE, uint32_t dwDevice, uint32_t dwStructId, uint32_t, void* pBuffer, uint32_t dwSize)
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
uint32_t QVXFile_dwSaveAs(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, uint32_t, const uint32_t*) { return 0; }
uint32_t QVXFile_dwSaveCut(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*) { return 0; }
uint32_t QVXFile_dwSetHwFile(QVXE_HANDLE, QVXE_FILE_HANDLE hFile, uint32_t dwDirection)
{
    // As the engine: a handle that is not open answers 0x3000A.
    uint32_t dwResult = g_oEngine.oOpenFiles.contains(reinterpret_cast<quintptr>(hFile)) ? 0 : 0x3000A;
    if (dwResult == 0)
        dwResult = g_oEngine.dwAnswer(QStringLiteral("hwfile"));
    g_oEngine.vLog(QStringLiteral("hwfile %1 direction %2 -> %3").arg(sFile(hFile)).arg(dwDirection).arg(sHex(dwResult)));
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
                       .arg(dwCard).arg(sFile(hFile)).arg(lOutput).arg(lSource).arg(lFlag));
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
uint32_t QVXFile_dwGetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, uint32_t, ST_QVXE_CHINFO* pInfo)
{
    if (pInfo)
        std::memset(pInfo, 0, sizeof(*pInfo));
    return 0x3000F;
}
uint32_t QVXFile_dwSetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, const ST_QVXE_CHINFO*) { return 0; }
uint32_t QVXFile_dwReadBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, ST_QVXE_BLOCKRESULT*) { return 0x3000A; }
uint32_t QVXFile_dwFreeBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, int32_t, int32_t) { return 0; }
uint32_t QVXFile_dwWriteBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, const ST_QVXE_BLOCKRESULT*,
                              int32_t)
{
    return 0;
}
uint32_t QVXFile_dwReadPreviewData(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, ST_QVXE_BLOCKRESULT*)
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
uint32_t QVXFile_dwReadTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, int32_t, int32_t,
                                  ST_QVXE_TIMESTAMP*, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    return 0x3000C;
}
uint32_t QVXFile_dwWriteTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, const ST_QVXE_TIMESTAMP*, uint32_t)
{
    return 0;
}
uint32_t QVXFile_dwWriteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, const wchar_t*)
{
    return 0;
}
uint32_t QVXFile_dwReadChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, int32_t, int32_t,
                                      ST_QVXE_COMMENT*, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    return 0x3000C;
}
uint32_t QVXFile_dwDeleteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*) { return 0; }
uint32_t QVXFile_dwGenerateData(QVXE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*, const void* const*) { return 0; }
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
    void runTimeText_data();
    void runTimeText();

private:
    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_InterfaceRead* m_poReader = nullptr;
    QVX_InterfaceWrite* m_poWriter = nullptr;
    QVX_InterfaceControl* m_poControl = nullptr;
};

void QVX_InterfaceRunsTest::initTestCase()
{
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
    m_poControl->closeFile(m_poSettings->poGetMemoryFile());
    m_poControl->closeFile(m_poSettings->poGetTempFile());
    g_oEngine.lsLog.clear();
}

void QVX_InterfaceRunsTest::cleanupTestCase()
{
    delete m_poControl;
    delete m_poReader;
    delete m_poWriter;
    QVX_Settings::vDeleteInstance();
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
    QTest::newRow("abort without wait") << 8 << false << "cmd 0x4" << 0x1000Au << QStringList{"cmd 0x4"} << 0x1000Au;
    QTest::newRow("start input") << 9 << false << "" << 0u << QStringList{"cmd 0x1"} << 0u;
    QTest::newRow("start input, trigger enabled") << 9 << true << "" << 0u << QStringList{"cmd 0x21"} << 0u;
    QTest::newRow("start input refused") << 9 << true << "cmd 0x21" << 0x10003u << QStringList{"cmd 0x21"}
                                         << 0x10003u;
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
    case 0: dwGot = m_poControl->resetHardware(); break;
    case 1: dwGot = m_poControl->resetTimestamps(); break;
    case 2: dwGot = m_poControl->writeSetup(); break;
    case 3: dwGot = m_poControl->forceTrigger(); break;
    case 4: dwGot = m_poControl->enableTrigger(true); break;
    case 5: dwGot = m_poControl->enableTrigger(false); break;
    case 6: dwGot = m_poControl->haltHardware(); break;
    case 7: dwGot = m_poControl->stopHardware(true, false, false, false); break;
    case 8: dwGot = m_poControl->stopHardware(false, false, false, false); break;
    case 9: dwGot = m_poControl->startInput(m_poSettings->poGetMemoryFile(), false); break;
    default: QFAIL("unknown operation");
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
    QMetaObject::invokeMethod(this, [] { g_oEngine.vLog(QStringLiteral("event")); }, Qt::QueuedConnection);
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

    QTest::newRow("fits")
        << QList<uint32_t>{} << QStringList{"open type 0 mode 6 -> 0x0", "hwfile f1 direction 1 -> 0x0", "cmd 0x1"}
        << 0u;
    QTest::newRow("temporary file")
        << QList<uint32_t>{0x30009}
        << QStringList{"open type 0 mode 6 -> 0x30009", "open type 1 mode 6 -> 0x0", "hwfile f2 direction 1 -> 0x0",
                       "cmd 0x1"}
        << 0u;
    QTest::newRow("twice too large")
        << QList<uint32_t>{0x30009, 0x30009}
        << QStringList{"open type 0 mode 6 -> 0x30009", "open type 1 mode 6 -> 0x30009",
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

    g_oEngine.nNextFile = 1;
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
    QTest::qWait(20);
    QCOMPARE(g_oEngine.lsLog, QStringList{"cmd 0x10"});
    // The end of the run stops the timer and is relayed once.
    QSignalSpy oReady(m_poControl, &QVX_InterfaceControl::sigHardwareReady);
    m_poControl->slHardwareReady();
    QCOMPARE(oReady.count(), 1);
    m_poControl->vSetAutoTrigger(false, 0);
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

QTEST_MAIN(QVX_InterfaceRunsTest)
#include "qvxinterfaceruns_test.moc"
