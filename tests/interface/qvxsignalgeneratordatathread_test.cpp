// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's data thread on a running engine (the demo cards'):
// two jobs into their memory files, a channel behind a null position, the
// samples against the engine's own waveform rule, and a failing pass.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <atomic>
#include <vector>

#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
// The engine's own waveform computation is the oracle of the samples.
#include "qvxe_source/engine/qvxe_signalshape.h"
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;
constexpr int64_t kLength = 4096;

// What the worker reported, received on the GUI thread: queued, so that
// everything the pass did is visible here once its end has arrived. Going
// away, it takes its connections and any report still queued with it.
class PassLog : public QObject
{
public:
    explicit PassLog(QVX_SignalGeneratorDataThread& roThread)
    {
        connect(&roThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, this, [this] { ++lSuspends; },
                Qt::QueuedConnection);
        connect(&roThread, &QVX_SignalGeneratorDataThread::sigErrorOccurred, this,
                [this](uint32_t dwCode) { adwErrors.append(dwCode); }, Qt::QueuedConnection);
    }
    int lSuspends = 0;
    QList<uint32_t> adwErrors;
};

// Waits for the pass to end, on the worker's own report: every pass ends
// with sigThreadSuspends, whatever it took on a loaded machine. The exit is
// the worker's end, or half an hour, far beyond any healthy pass.
bool bPassEnded(const PassLog& roLog, const QThread& roThread)
{
    return QTest::qWaitFor([&] { return roLog.lSuspends >= 1 || roThread.isFinished(); }, 30 * 60 * 1000) &&
           roLog.lSuspends >= 1;
}

void vPrepare(QVX_FileAIChannel& roChannel, const QString& sName)
{
    roChannel.vSetName(sName);
    roChannel.vSetLen(kLength);
    roChannel.vSetSampleRate(1e6);
    roChannel.vSetResolution(16);
}
}  // namespace

class QVX_SignalGeneratorDataThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void twoJobsIntoMemoryFiles();
    void tooManyPeriodsFails();
    void memoryFallbackToDataFolder();

private:
    // The file's channel lChannel compared with the engine's rule for the
    // waveform; the first differing sample, -1 when all agree.
    int64_t llFirstMismatch(QVX_File* poFile, int32_t lChannel, uint32_t dwCode, const void* pvParam);

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_SignalGeneratorDataThreadTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsignalgeneratordatathread";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_SignalGeneratorDataThreadTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
}

void QVX_SignalGeneratorDataThreadTest::cleanup()
{
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

int64_t QVX_SignalGeneratorDataThreadTest::llFirstMismatch(QVX_File* poFile, int32_t lChannel, uint32_t dwCode,
                                                           const void* pvParam)
{
    QVX_DataAccessInterface oReader(m_poSettings->poGetEngine());
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(lChannel);
    const QVXESignalShape oShape(dwCode, pvParam, kLength);
    if (oShape.dwCheck(true) != 0)
        return -2;
    for (uint64_t p = 0; p < static_cast<uint64_t>(kLength);) {
        if (const uint32_t dwErr = oReader.readDataBlock(poFile, p))
            return -static_cast<int64_t>(dwErr);
        const uint32_t dwLen = poFile->dwGetMaxBlockSize();
        if (dwLen == 0)
            return -4;
        const auto* pn = static_cast<const int16_t*>(oReader.roGetResult().apvAData[oReader.selectedChannelPos(0)]);
        const uint32_t dwCount = static_cast<uint32_t>(std::min<uint64_t>(dwLen, kLength - p));
        std::vector<int16_t> vnExpected(dwCount);
        oShape.vFill(p, dwCount, vnExpected.data());
        for (uint32_t k = 0; k < dwCount; ++k) {
            if (pn[k] != vnExpected[k]) {
                oReader.freeCurrentBlock(poFile, false);
                return static_cast<int64_t>(p + k);
            }
        }
        oReader.freeCurrentBlock(poFile, false);
        p += dwCount;
    }
    return -1;
}

void QVX_SignalGeneratorDataThreadTest::twoJobsIntoMemoryFiles()
{
    QVX_FileAIChannel oSine(0), oLevel(1);
    vPrepare(oSine, "Gen0");
    vPrepare(oLevel, "Gen1");
    const ST_QVXE_GENSINE stSine{4, 0.5, 1000, -1000, 0};

    QVX_SignalGeneratorDataThread oThread;
    PassLog oLog(oThread);
    oThread.clearTexts();
    oThread.dwFileFlags = 0;
    oThread.roGetJobChannels().append({&oSine});
    oThread.vAddWaveforms({{QVXE_GEN_SINE, new ST_QVXE_GENSINE(stSine)}});
    // Position 0 is empty: the level channel is the file's only channel
    // and takes the job's first waveform.
    oThread.roGetJobChannels().append({nullptr, &oLevel});
    oThread.vAddWaveforms({{QVXE_GEN_LEVEL, new int16_t(321)}});
    QCOMPARE(oThread.llGetJobBytes(0), kLength * 2);
    QCOMPARE(oThread.llGetJobBytes(1), kLength * 2);

    oThread.startWork();
    QVERIFY(bPassEnded(oLog, oThread));
    QVERIFY2(oLog.adwErrors.isEmpty(), qPrintable(QString::number(oLog.adwErrors.value(0), 16)));
    QVERIFY(!oThread.bIsWorkRequested());

    QVX_File* poFirst = m_poSettings->poFindFileStorage("easygenerator0");
    QVX_File* poSecond = m_poSettings->poFindFileStorage("easygenerator1");
    QVERIFY(poFirst && poSecond);
    QCOMPARE(poFirst->lGetFormat(), 0);
    QCOMPARE(poSecond->lGetFormat(), 0);
    QVERIFY(poFirst->bIsOpen() && poSecond->bIsOpen());
    QCOMPARE(oSine.poGetFile(), poFirst);
    QCOMPARE(oLevel.poGetFile(), poSecond);
    QVERIFY(poFirst->voGetChannels().contains(&oSine));
    QVERIFY(poSecond->voGetChannels().contains(&oLevel));
    QVERIFY(poFirst->dwGetMaxBlockSize() > 0);

    QCOMPARE(llFirstMismatch(poFirst, 0, QVXE_GEN_SINE, &stSine), -1);
    const int16_t nLevel = 321;
    QCOMPARE(llFirstMismatch(poSecond, 0, QVXE_GEN_LEVEL, &nLevel), -1);

    // A second pass with the same names overwrites the open files.
    oThread.clearTexts();
    oThread.roGetJobChannels().append({&oSine});
    const int16_t nOther = -77;
    oThread.vAddWaveforms({{QVXE_GEN_LEVEL, new int16_t(nOther)}});
    oLog.lSuspends = 0;
    oThread.startWork();
    QVERIFY(bPassEnded(oLog, oThread));
    QVERIFY(oLog.adwErrors.isEmpty());
    QCOMPARE(m_poSettings->poFindFileStorage("easygenerator0"), poFirst);
    QCOMPARE(llFirstMismatch(poFirst, 0, QVXE_GEN_LEVEL, &nOther), -1);

    oThread.quitThread();
    oThread.wait();
    m_poInterface->closeFile(poFirst);
    m_poInterface->closeFile(poSecond);
}

void QVX_SignalGeneratorDataThreadTest::tooManyPeriodsFails()
{
    QVX_FileAIChannel oSine(0);
    vPrepare(oSine, "Gen0");
    QVX_SignalGeneratorDataThread oThread;
    PassLog oLog(oThread);
    std::atomic<uint32_t> dwCode{0};
    connect(&oThread, &QVX_SignalGeneratorDataThread::sigErrorOccurred, this,
            [&dwCode](uint32_t dwError) { dwCode = dwError; }, Qt::DirectConnection);
    oThread.roGetJobChannels().append({&oSine});
    // More periods than half the channel length; the record stays the
    // thread's and goes with the lists.
    oThread.vAddWaveforms({{QVXE_GEN_SINE, new ST_QVXE_GENSINE{uint32_t(kLength), 0.0, 100, -100, 0}}});
    oThread.startWork();
    QVERIFY(bPassEnded(oLog, oThread));
    QCOMPARE(oLog.adwErrors.size(), 1);
    QCOMPARE(dwCode.load(), 0x30024u);
    oThread.quitThread();
    oThread.wait();
    if (QVX_File* poFile = m_poSettings->poFindFileStorage("easygenerator0"))
        m_poInterface->closeFile(poFile);
}

void QVX_SignalGeneratorDataThreadTest::memoryFallbackToDataFolder()
{
    // A raw-data cache of 1 MB: job 1 (2 MB) cannot be reserved (0x30009)
    // and goes to the data folder, job 0 (8 kB) stays in memory.
    auto* poAuto = dynamic_cast<QVX_InternalSettingBool*>(m_poSettings->poGetInternalSetting(5));
    auto* poCache = dynamic_cast<QVX_InternalSettingInt*>(m_poSettings->poGetInternalSetting(6));
    QVERIFY(poAuto && poCache);
    poAuto->vSetValue(false);
    poCache->vSetValue(1);
    QCOMPARE(m_poInterface->writeEngineSettings(), 0u);

    QVX_FileAIChannel oSmall(0), oLarge(1);
    vPrepare(oSmall, "Gen0");
    vPrepare(oLarge, "Gen1");
    oLarge.vSetLen(int64_t{1} << 20);
    QVX_SignalGeneratorDataThread oThread;
    PassLog oLog(oThread);
    oThread.roGetJobChannels().append({&oSmall});
    oThread.vAddWaveforms({{QVXE_GEN_LEVEL, new int16_t(5)}});
    oThread.roGetJobChannels().append({&oLarge});
    oThread.vAddWaveforms({{QVXE_GEN_LEVEL, new int16_t(7)}});
    oThread.startWork();
    QVERIFY(bPassEnded(oLog, oThread));
    QVERIFY(oLog.adwErrors.isEmpty());

    QVX_File* poMemory = m_poSettings->poFindFileStorage("easygenerator0");
    QVERIFY(poMemory && poMemory->bIsOpen());
    QCOMPARE(oSmall.poGetFile(), poMemory);
    const QString sDiskPath =
        QFileInfo(m_poSettings->sGetDataFilePath()).absolutePath() + "/easygenerator1.qvxdat";
    QVX_File* poDisk = m_poSettings->poFindFileStorage(sDiskPath);
    QVERIFY2(poDisk, qPrintable(sDiskPath));
    QCOMPARE(poDisk->lGetFormat(), 1);
    QVERIFY(poDisk->bIsOpen());
    QCOMPARE(oLarge.poGetFile(), poDisk);
    QVX_File* poUnused = m_poSettings->poFindFileStorage("easygenerator1");
    QVERIFY(!poUnused || !poUnused->bIsOpen());

    oThread.quitThread();
    oThread.wait();
    m_poInterface->closeFile(poMemory);
    m_poInterface->closeFile(poDisk);
    QFile::remove(sDiskPath);
}

QTEST_MAIN(QVX_SignalGeneratorDataThreadTest)
#include "qvxsignalgeneratordatathread_test.moc"
