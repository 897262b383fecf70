// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The plug-in job's run with the x2 test plug-in on data files written
// through the engine: blocks of the calculation area to the plug-in,
// grouped by file, its results back into result channels (also from a
// thread of the plug-in), checked against numpy; the results' properties of
// both record forms; the progress at the result channels; a plug-in without
// result channels; runs that no completion report ends.
#include "tests/calculation/qvxjobfixture.h"

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_jobplugin_v2.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QFileInfo>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>

#include "tests/support/qvx_testpaths.h"

namespace {

constexpr uint32_t kSamples = 70000;

// Two waits here are for something NOT to happen, and the program gives no
// event after which it would have happened: a run that waits for its
// plug-in's completion report only shows that it waits by not ending (for
// up to a minute), and a job thread's look at a wake-up that brings it no
// news leaves no trace. Those waits give the fault a bounded stretch of
// time to show, through this one helper.
constexpr int kOwnWakeUpMs = 100;  // the thread's pause after a run is 10 ms
void vQuietPeriod(int iMs)
{
    QTest::qWait(iMs);
}

// Values that reach both ends of the 16-bit range once doubled.
int16_t nSample(uint32_t c, uint32_t i)
{
    return static_cast<int16_t>(int32_t((i * 37u + c * 1000u) % 65536u) - 32768);
}

} // namespace

class QVX_JobPlugInRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void doublesIntoResultChannels_data();
    void doublesIntoResultChannels();
    void noResultChannels();
    void runFaults_data();
    void runFaults();
    void resultsToDisplays_data();
    void resultsToDisplays();
    void recordsAndResults_data();
    void recordsAndResults();
    void recordOfNoResultChannel();
    void runWithoutCompletion_data();
    void runWithoutCompletion();
    void resultProperties_data();
    void resultProperties();

private:
    QVX_JobPlugIn* poMakeJob(const QString& sVariant, const std::vector<QVX_Channel*>& vpoSources);
    // A source named in a row: "base:<c>" a channel of the file init()
    // made, "<file>:<c>" of a file the row's spec makes, "card" a card
    // input without data.
    QVX_Channel* poSource(const QString& sSpec);
    // The fixture's channel number of each sample written, by source.
    std::map<QVX_Channel*, int> m_mapSampleIndex;
    QMap<QString, int> m_mapFileFirst;
    QVX_JobFixture m_oFixture;
    std::vector<std::unique_ptr<QVX_DevAIChannel>> m_vpoCards;
};

void QVX_JobPlugInRunTest::init()
{
    QVERIFY(m_oFixture.bStart(QTest::currentTestFunction()));
    QVERIFY(m_oFixture.bMakeFile(3, kSamples, nSample));
    vStartPlugInTrace(QString(QVX_TEST_TMPDIR) + "/jobfixture/" + QTest::currentTestFunction() + "/trace.txt");
    const QString sPlugIns = m_oFixture.poGetSettings()->sGetPlugInsDir();
    for (const char* pszVariant : {"gain4", "gain2", "nochannels"})
        QVERIFY(bInstallTestPlugIn(pszVariant, sPlugIns));
    QVX_PlugInManager::poGetInstance();
}

void QVX_JobPlugInRunTest::cleanup()
{
    // Nothing of a row may reach the next: the plug-in stays loaded.
    if (QVX_PlugInManager* poManager = QVX_PlugInManager::poGetExistingInstance()) {
        for (const char* pszVariant : {"gain4", "gain2"}) {
            const QString sPath = m_oFixture.poGetSettings()->sGetPlugInsDir() + pszVariant + ".qvxplugl64";
            if (auto pfnOwn = reinterpret_cast<void (*)(bool)>(pvTestPlugInExport(sPath, "qvxTestSetOwnThread")))
                pfnOwn(false);
            if (auto pfnFault = reinterpret_cast<void (*)(int32_t)>(pvTestPlugInExport(sPath, "qvxTestSetRunFault")))
                pfnFault(0);
            if (auto pfnShape = reinterpret_cast<void (*)(const PlugInChannelBlock*, uint32_t)>(
                    pvTestPlugInExport(sPath, "qvxTestSetResultShape")))
                pfnShape(nullptr, 0);
        }
        Q_UNUSED(poManager);
    }
    m_oFixture.vStop();
    m_vpoCards.clear();
    m_mapSampleIndex.clear();
    m_mapFileFirst.clear();
    QVX_PlugInManager::vDeleteInstance();
}

QVX_Channel* QVX_JobPlugInRunTest::poSource(const QString& sSpec)
{
    if (sSpec == "card") {
        m_vpoCards.push_back(std::make_unique<QVX_DevAIChannel>(900 + int(m_vpoCards.size())));
        return m_vpoCards.back().get();
    }
    const QString sFile = sSpec.section(':', 0, 0);
    const int lChannel = sSpec.section(':', 1, 1).toInt();
    const int lIndex = (sFile == "base" ? 0 : m_mapFileFirst.value(sFile, -1000)) + lChannel;
    if (lIndex < 0)
        return nullptr;
    QVX_Channel* poChannel = m_oFixture.poGetChannel(lIndex);
    m_mapSampleIndex[poChannel] = lIndex;
    return poChannel;
}

namespace {

// The samples of a result channel as its file holds them.
QVector<int16_t> vnReadChannel(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
    QVector<int16_t> vnValues;
    QVX_File* poFile = poChannel->poGetFile();
    const int64_t llLen = poChannel->qwGetLen(false);
    QVX_DataAccessInterface oReader(hEngine);
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    for (int64_t llPos = 0; llPos < llLen;) {
        if (oReader.readDataBlock(poFile, uint64_t(llPos)) != 0)
            return {};
        const uint32_t dwRead = oReader.dwGetReadLength();
        const auto* pnData = static_cast<const int16_t*>(
            oReader.roGetResult().apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())]);
        if (dwRead == 0 || !pnData)
            return {};
        for (uint32_t i = 0; i < dwRead && llPos + i < llLen; ++i)
            vnValues << pnData[i];
        oReader.freeCurrentBlock(poFile, false);
        llPos += dwRead;
    }
    return vnValues;
}

// The records of each processDataBlocks call in the trace: per call the
// "start+count#index" of every record.
QVector<QStringList> vlsTracedBlocks()
{
    QVector<QStringList> vls;
    for (const QString& sLine : lsPlugInTrace())
        if (sLine.startsWith("blocks"))
            vls << sLine.mid(6).split(' ', Qt::SkipEmptyParts);
    return vls;
}

} // namespace

// One table over the run's placement: the blocks the plug-in is handed
// (positions and counts by the area and the sources' block length), the
// records grouped by data file with the sources' list positions, card inputs
// without data left out, the results of each record back in the result
// channel of its position (cards of 16 channels), written within the call
// or later by the plug-in's own thread; every result against numpy. The
// result file takes the file value of the first source's data file.
void QVX_JobPlugInRunTest::recordsAndResults_data()
{
    QTest::addColumn<QString>("sVariant");
    // "<name>:<channels>:<samples>:<block kB or 0>"; 4 kB over four 16-bit
    // channels: blocks of 512 samples.
    QTest::addColumn<QStringList>("lsFiles");
    QTest::addColumn<QStringList>("lsSources");
    QTest::addColumn<bool>("bOwnThread");
    QTest::addColumn<QStringList>("lsBlocks");   // first record of each call; empty: not checked
    QTest::addColumn<QString>("sGroups");        // indices of one call, groups split by "|", in any order

    QTest::newRow("area 0..999, blocks of 512")
        << "gain4" << QStringList{"one:4:1000:4"} << QStringList{"one:0"} << false
        << QStringList{"0+512#0", "512+512#0"} << "0";
    QTest::newRow("area 0..99, one block")
        << "gain4" << QStringList{"one:4:100:4"} << QStringList{"one:0"} << false << QStringList{"0+100#0"} << "0";
    QTest::newRow("two files, grouped")
        << "gain4" << QStringList{"other:2:70000:0"} << QStringList{"base:1", "other:1", "base:0"} << false
        << QStringList() << "0,2|1";
    QTest::newRow("two files, the later one first")
        << "gain4" << QStringList{"other:2:70000:0"} << QStringList{"other:0", "base:1"} << false
        << QStringList() << "0|1";
    QTest::newRow("card input left out")
        << "gain4" << QStringList() << QStringList{"card", "base:2", "base:0"} << false << QStringList() << "1,2";
    QTest::newRow("twenty results, two cards")
        << "gain4" << QStringList{"wide:20:3000:0"}
        << QStringList{"wide:0", "wide:1", "wide:2", "wide:3", "wide:4", "wide:5", "wide:6", "wide:7", "wide:8",
                       "wide:9", "wide:10", "wide:11", "wide:12", "wide:13", "wide:14", "wide:15", "wide:16",
                       "wide:17", "wide:18", "wide:19"}
        << false << QStringList() << "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19";
    QTest::newRow("written by the plug-in's thread")
        << "gain4" << QStringList() << QStringList{"base:0", "base:1"} << true << QStringList() << "0,1";
    QTest::newRow("version 2, written by the plug-in's thread")
        << "gain2" << QStringList() << QStringList{"base:2", "base:1"} << true << QStringList() << "0,1";
}

void QVX_JobPlugInRunTest::recordsAndResults()
{
    QFETCH(QString, sVariant);
    QFETCH(QStringList, lsFiles);
    QFETCH(QStringList, lsSources);
    QFETCH(bool, bOwnThread);
    QFETCH(QStringList, lsBlocks);
    QFETCH(QString, sGroups);
    int lNext = 3;  // init() made channels 0 to 2
    for (const QString& sFile : lsFiles) {
        const QStringList ls = sFile.split(':');
        QVERIFY(m_oFixture.bSetFileBlockKB(ls.at(3).toInt()));
        QVERIFY(m_oFixture.bAddFile(ls.at(0), ls.at(1).toUInt(), ls.at(2).toUInt(), nSample));
        m_mapFileFirst.insert(ls.at(0), lNext);
        lNext += ls.at(1).toInt();
    }
    if (!lsFiles.isEmpty())
        QVERIFY(m_oFixture.bSetFileBlockKB(0));
    std::vector<QVX_Channel*> vpoSources;
    uint32_t dwFirstValue = 0;
    for (const QString& sSpec : lsSources) {
        vpoSources.push_back(poSource(sSpec));
        QVERIFY(vpoSources.back());
        // A value of its own for each data file.
        if (QVX_FileChannel* poFile = vpoSources.back()->poGetFileChannel()) {
            poFile->poGetFile()->vSetInfoValue(7u + uint32_t(m_mapFileFirst.value(sSpec.section(':', 0, 0), 0)));
            if (dwFirstValue == 0)
                dwFirstValue = poFile->poGetFile()->dwGetInfoValue();
        }
    }
    QVX_JobPlugIn* poJob = poMakeJob(sVariant, vpoSources);
    QVERIFY(poJob);
    auto pfnOwn = reinterpret_cast<void (*)(bool)>(pvTestPlugInExport(poJob->sGetLibraryPath(), "qvxTestSetOwnThread"));
    QVERIFY(pfnOwn);
    pfnOwn(bOwnThread);
    QObject oReceiver;
    QVector<uint> vdwErrors;
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
            [&vdwErrors](unsigned int dwCode, unsigned int) { vdwErrors << dwCode; });
    QVERIFY(m_oFixture.bRun(poJob, 60000));
    QCoreApplication::processEvents();
    QVERIFY2(vdwErrors.isEmpty(), qPrintable(QString::number(vdwErrors.value(0), 16)));
    QVERIFY(poJob->bIsRunComplete());
    // The in-memory result reserves 16-bit samples of the stored sources.
    int64_t llBytes = 0;
    for (QVX_Channel* poSource : vpoSources)
        if (QVX_FileChannel* poFile = poSource->poGetFileChannel())
            llBytes += 2 * poFile->qwGetLen(false);
    QCOMPARE(poJob->llGetResultSize(), llBytes);

    const QVector<QStringList> vlsCalls = vlsTracedBlocks();
    QVERIFY(!vlsCalls.isEmpty());
    if (!lsBlocks.isEmpty()) {
        QStringList lsFirst;
        for (const QStringList& lsCall : vlsCalls)
            lsFirst << lsCall.value(0);
        QCOMPARE(lsFirst, lsBlocks);
    }
    // Every call carries the same records; those of one data file lie
    // together.
    QStringList lsIndices;
    for (const QString& sRecord : vlsCalls.first())
        lsIndices << sRecord.section('#', 1);
    for (const QString& sGroup : sGroups.split('|')) {
        const QStringList lsGroup = sGroup.split(',');
        const int lAt = lsIndices.indexOf(lsGroup.first());
        QVERIFY2(lAt >= 0 && lsIndices.mid(lAt, lsGroup.size()) == lsGroup, qPrintable(lsIndices.join(',')));
    }
    QCOMPARE(lsIndices.size(), sGroups.count(',') + sGroups.count('|') + 1);

    // Result channel k holds what the plug-in made of record k.
    const std::vector<QVX_FileChannel*> vpoResults = poJob->vpoGetResultChannels();
    QCOMPARE(int(vpoResults.size()), int(vpoSources.size()));
    QCOMPARE(vpoResults.front()->poGetFile()->dwGetInfoValue(), dwFirstValue);
    for (int k = 0; k < lsIndices.size(); ++k) {
        QVX_FileChannel* poResult = vpoResults[size_t(k)];
        QVERIFY(poResult->bIsDataValid());
        QCOMPARE(poResult->lGetIndexInFile(), k);
        QCOMPARE(int(poResult->dwGetCardIndex()), k / 16);
        QVX_Channel* poFrom = vpoSources[size_t(lsIndices.at(k).toInt())];
        const std::vector<int16_t>& vnSource = m_oFixture.vnGetSamples(m_mapSampleIndex.at(poFrom));
        QCOMPARE(poResult->qwGetLen(false), int64_t(vnSource.size()));
        QVX_Oracle oOracle(QStringLiteral("pluginrecords_%1_%2").arg(QTest::currentDataTag()).arg(k).replace(' ', '_'));
        QVERIFY(oOracle.bWriteInt16("source.i16", QVector<int16_t>(vnSource.begin(), vnSource.end())));
        QVERIFY(oOracle.bWriteInt16("result.i16", vnReadChannel(m_oFixture.hGetEngine(), poResult)));
        QVERIFY2(oOracle.bRun("gain_x2.py"), qPrintable(oOracle.sGetReport()));
    }
}

// The first result block of a run holds one record, which names result
// channel 3 of two: it is skipped, and neither channel waits for data any
// more or becomes valid.
void QVX_JobPlugInRunTest::recordOfNoResultChannel()
{
    QVX_JobPlugIn* poJob = poMakeJob("gain4", {m_oFixture.poGetChannel(0)});
    QVERIFY(poJob);
    poJob->vSetResultNames({"first", "second"});
    auto pfnFault = reinterpret_cast<void (*)(int32_t)>(pvTestPlugInExport(poJob->sGetLibraryPath(), "qvxTestSetRunFault"));
    QVERIFY(pfnFault);
    pfnFault(5);
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QVERIFY(lCountInTrace("processDataBlocks") >= 1);
    const std::vector<QVX_FileChannel*> vpoResults = poJob->vpoGetResultChannels();
    QCOMPARE(int(vpoResults.size()), 2);
    for (QVX_FileChannel* poResult : vpoResults) {
        QVERIFY(!poResult->bIsDataExpected());
        QVERIFY(!poResult->bIsDataValid());
        QCOMPARE(poResult->qwGetLen(false), int64_t(0));
    }
}

// Runs that no completion report ends: without a block to pass (the area
// has one sample) the run ends at once, its results not waiting; a plug-in
// that never reports its progress is waited for until the job is asked to
// stop.
void QVX_JobPlugInRunTest::runWithoutCompletion_data()
{
    QTest::addColumn<bool>("bEmptyArea");
    QTest::newRow("no block to pass") << true;
    QTest::newRow("stop request during the wait") << false;
}

void QVX_JobPlugInRunTest::runWithoutCompletion()
{
    QFETCH(bool, bEmptyArea);
    QVX_Channel* poChannel = m_oFixture.poGetChannel(0);
    if (bEmptyArea) {
        QVERIFY(m_oFixture.bAddFile("single", 1, 1, nSample));
        poChannel = m_oFixture.poGetChannel(3);
    }
    QVX_JobPlugIn* poJob = poMakeJob("gain4", {poChannel});
    QVERIFY(poJob);
    auto pfnFault = reinterpret_cast<void (*)(int32_t)>(pvTestPlugInExport(poJob->sGetLibraryPath(), "qvxTestSetRunFault"));
    QVERIFY(pfnFault);
    pfnFault(bEmptyArea ? 0 : 4);
    QObject oReceiver;
    int lDone = 0;
    connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&lDone](int) { ++lDone; });
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    if (!bEmptyArea) {
        // All blocks passed; the run waits for a report that never comes.
        auto bLastPassed = []() {
            const QVector<QStringList> vlsCalls = vlsTracedBlocks();
            if (vlsCalls.isEmpty() || vlsCalls.last().isEmpty())
                return false;
            const QString sRecord = vlsCalls.last().first().section('#', 0, 0);
            return sRecord.section('+', 0, 0).toLongLong() + sRecord.section('+', 1, 1).toLongLong() >= kSamples;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bLastPassed(), 10000);
        vQuietPeriod(200);
        QCOMPARE(lDone, 0);
        QVERIFY(poJob->bIsRunning());
        // A run after this one reports its completion.
        pfnFault(0);
        poJob->vSetStopRequest(true);
    }
    // A run that leaves its job incomplete is run again at the job
    // control's next wake-up: at least once.
    QTRY_VERIFY_WITH_TIMEOUT(lDone >= 1, 10000);
    if (bEmptyArea) {
        QCOMPARE(lCountInTrace("processDataBlocks"), 0);
        QVERIFY(!poJob->bIsRunComplete());
    }
    QCOMPARE(int(poJob->vpoGetResultChannels().size()), 1);
    QVX_FileChannel* poResult = poJob->vpoGetResultChannels().front();
    // The stopped run wrote every block: its result is whole.
    QCOMPARE(poResult->bIsDataValid(), !bEmptyArea);
    if (bEmptyArea)
        QVERIFY(!poResult->bIsDataExpected());
}

namespace {
// The result records' extra fields of a row (texts live for the process).
struct ResultShape {
    uint32_t dwPropertiesFlags;
    uint32_t dwRecordFlags;
    const char* pszUnit;
    const char* pszXUnit;
};
} // namespace
Q_DECLARE_METATYPE(ResultShape)

// What the first result block of a run tells about its channels: the
// range, the custom unit and its prefixes, the x conversion of x-axis kind
// 1 (long record only) and the channel flags, for both record forms.
void QVX_JobPlugInRunTest::resultProperties_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<ResultShape>("oShape");
    QTest::addColumn<QString>("sExpected");
    // "range mV min..max|unit name or -|auto prefix|x unit or -|y unit|flag 31|x kind"
    const QString sYDefault = QVX_FileAIChannel(1).sGetYUnit();
    QTest::newRow("v4, unit: range from the raw points")
        << "gain4" << ResultShape{0, 0, "N", nullptr} << "-2000..2000|N|auto|-|N|0|0";
    QTest::newRow("v4, no unit: range in volts")
        << "gain4" << ResultShape{0, 0, "", nullptr} << "-3000..3000|-|auto|-|" + sYDefault + "|0|0";
    QTest::newRow("v4, no prefixes") << "gain4" << ResultShape{0, 1, "N", nullptr} << "-2000..2000|N|none|-|N|1|0";
    QTest::newRow("v4, x-axis kind 1 with unit")
        << "gain4" << ResultShape{2, 0, "dB", "Hz"} << "-1234..1234|dB|auto|Hz|dB|0|1";
    QTest::newRow("v4, x-axis kind 1 without unit")
        << "gain4" << ResultShape{2, 0, "", "Hz"} << "-3000..3000|-|auto|Hz||0|1";
    QTest::newRow("v2, x-axis kind 1: raw points, nothing of x")
        << "gain2" << ResultShape{2, 0, "dB", "Hz"} << "-2000..2000|dB|auto|-|" + sYDefault + "|0|1";
    QTest::newRow("v2, no prefixes, flags unchanged")
        << "gain2" << ResultShape{0, 1, "N", nullptr} << "-2000..2000|N|none|-|" + sYDefault + "|0|0";
}

void QVX_JobPlugInRunTest::resultProperties()
{
    QFETCH(QString, sVariant);
    QFETCH(ResultShape, oShape);
    QFETCH(QString, sExpected);
    // Loaded before the job asks for its properties.
    const QString sPath =
        QFileInfo(m_oFixture.poGetSettings()->sGetPlugInsDir() + sVariant + ".qvxplugl64").canonicalFilePath();
    QCOMPARE(QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPath), 0u);
    auto pfnShape = reinterpret_cast<void (*)(const PlugInChannelBlock*, uint32_t)>(
        pvTestPlugInExport(sPath, "qvxTestSetResultShape"));
    QVERIFY(pfnShape);
    static PlugInChannelBlock s_oRecord;
    s_oRecord = PlugInChannelBlock{};
    s_oRecord.dwFlags = oShape.dwRecordFlags;
    s_oRecord.pszUnitName = oShape.pszUnit;
    s_oRecord.dRangeMax = 3.0;
    s_oRecord.dRangeMin = -3.0;
    s_oRecord.dRawUpper = 2000.5;
    s_oRecord.dRawLower = -2000.5;
    s_oRecord.dUnitUpper = 50.0;
    s_oRecord.dUnitLower = -50.0;
    s_oRecord.adXPoints[0] = 1000.0;
    s_oRecord.adXPoints[1] = 0.0;
    s_oRecord.adXPoints[2] = 500.0;
    s_oRecord.adXPoints[3] = 0.0;
    s_oRecord.pszXUnitName = oShape.pszXUnit;
    s_oRecord.lRawRangeUpper = 1234;
    s_oRecord.lRawRangeLower = -1234;
    pfnShape(&s_oRecord, oShape.dwPropertiesFlags);
    QVX_JobPlugIn* poJob = poMakeJob(sVariant, {m_oFixture.poGetChannel(1)});
    QVERIFY(poJob);
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QCOMPARE(int(poJob->vpoGetResultChannels().size()), 1);
    QVX_FileChannel* poResult = poJob->vpoGetResultChannels().front();
    QVERIFY(poResult->bIsDataValid());
    const ChannelUnitScaling* poScaling = poResult->poGetUnitScaling();
    QVERIFY(poScaling);
    const QString sSeen = QStringLiteral("%1..%2|%3|%4|%5|%6|%7|%8")
                              .arg(poResult->lGetRangeMin())
                              .arg(poResult->lGetRangeMax())
                              .arg(poScaling->bUnitValid ? poScaling->sUnit : QStringLiteral("-"))
                              .arg(poScaling->bAutoUnitPrefix ? "auto" : "none")
                              .arg(poScaling->bTimeUnitValid ? poScaling->sTimeUnit : QStringLiteral("-"))
                              .arg(poResult->sGetYUnit())
                              .arg((poResult->dwGetFlags() >> 31) & 1u)
                              .arg(poResult->lGetXAxisType());
    QCOMPARE(sSeen, sExpected);
    // The range in volts is the record's.
    QCOMPARE(poResult->dGetMaxValue(), 3.0);
    QCOMPARE(poResult->dGetMinValue(), -3.0);
    if (poScaling->bTimeUnitValid) {
        QCOMPARE(poResult->sGetXUnit(), QString("Hz"));
        QCOMPARE(poScaling->dTimeMaxCustom, 500.0);
        QCOMPARE(poResult->qwGetPostTrigger(false), poResult->qwGetLen(false));
    }
}


QVX_JobPlugIn* QVX_JobPlugInRunTest::poMakeJob(const QString& sVariant, const std::vector<QVX_Channel*>& vpoSources)
{
    const QString sPath =
        QFileInfo(m_oFixture.poGetSettings()->sGetPlugInsDir() + sVariant + ".qvxplugl64").canonicalFilePath();
    if (QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPath) != 0)
        return nullptr;
    QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
    auto* poJob = static_cast<QVX_JobPlugIn*>(oPrototype.poCreateNew(QVX_JobControl::poGetInstance()->lNewJobId()));
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    poJob->vSetLoopMode(false);
    poJob->vSetSourceChannels(vpoSources);
    if (poJob->dwInitialize() != 0 || poJob->dwReadProperties() != 0) {
        delete poJob;
        return nullptr;
    }
    QStringList lsNames;
    for (size_t i = 0; i < vpoSources.size(); ++i)
        lsNames << QStringLiteral("x2_%1").arg(i);
    poJob->vSetResultNames(lsNames);
    return poJob;
}

// Each source doubled into its own result channel, over several blocks;
// version 2 gets the short records 184 bytes apart.
void QVX_JobPlugInRunTest::doublesIntoResultChannels_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::newRow("version 4") << "gain4";
    QTest::newRow("version 2") << "gain2";
}

void QVX_JobPlugInRunTest::doublesIntoResultChannels()
{
    QFETCH(QString, sVariant);
    QVX_FileAIChannel* poFirst = m_oFixture.poGetChannel(2);
    QVX_FileAIChannel* poSecond = m_oFixture.poGetChannel(0);
    QVX_JobPlugIn* poJob = poMakeJob(sVariant, {poFirst, poSecond});
    QVERIFY(poJob);
    QCOMPARE(qobject_cast<QVX_JobPlugIn_V2*>(poJob) != nullptr, sVariant == "gain2");
    QObject oReceiver;
    QMap<QString, QVector<uint>> mapProgress;
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, &oReceiver,
            [&mapProgress](const QString& sChannel, unsigned int dwPercent) { mapProgress[sChannel] << dwPercent; });
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QVERIFY(poJob->bIsRunComplete());
    QCoreApplication::processEvents();
    // The plug-in's progress at the result channels, each whole percent
    // once, up to 100.
    QCOMPARE(mapProgress.size(), 2);
    for (const QVector<uint>& vdwSteps : qAsConst(mapProgress)) {
        QVERIFY(vdwSteps.size() > 2);
        QCOMPARE(vdwSteps.last(), 100u);
        QVERIFY(std::is_sorted(vdwSteps.begin(), vdwSteps.end()));
        QCOMPARE(std::adjacent_find(vdwSteps.begin(), vdwSteps.end()), vdwSteps.end());
    }
    const uint32_t dwBlock = m_oFixture.poGetFile()->dwGetMaxBlockSize();
    QVERIFY(dwBlock > 0 && dwBlock < kSamples);
    QVERIFY(lCountInTrace("processDataBlocks") >= int(kSamples / dwBlock));

    const std::vector<QVX_FileChannel*> vpoResults = poJob->vpoGetResultChannels();
    QCOMPARE(int(vpoResults.size()), 2);
    QVX_File* poResult = vpoResults.front()->poGetFile();
    QVERIFY(poResult);
    QVX_DataAccessInterface oReader(m_oFixture.hGetEngine());
    for (int r = 0; r < 2; ++r) {
        QVX_FileChannel* poChannel = vpoResults[size_t(r)];
        // Made unique against the channels of the earlier row.
        QVERIFY2(poChannel->sGetName().startsWith(QStringLiteral("x2_%1").arg(r)), qPrintable(poChannel->sGetName()));
        QVERIFY(poChannel->bIsDataValid());
        QCOMPARE(poChannel->qwGetLen(false), int64_t(kSamples));
        QCOMPARE(poChannel->sGetSourceText(), poJob->sGetPlugInName());
        QCOMPARE(poChannel->lGetIndexInFile(), r);
        // The result file read back channel by channel.
        QVector<int16_t> vnResult;
        oReader.clearChannelSelection();
        oReader.selectAnalogChannel(r);
        for (uint64_t qwPos = 0; qwPos < kSamples;) {
            QCOMPARE(oReader.readDataBlock(poResult, qwPos), 0u);
            const uint32_t dwRead = oReader.dwGetReadLength();
            QVERIFY(dwRead > 0);
            const auto* pnData = static_cast<const int16_t*>(oReader.roGetResult().apvAData[0]);
            for (uint32_t i = 0; i < dwRead && qwPos + i < kSamples; ++i)
                vnResult << pnData[i];
            QCOMPARE(oReader.freeCurrentBlock(poResult, false), 0u);
            qwPos += dwRead;
        }
        const int lSource = r == 0 ? 2 : 0;
        const std::vector<int16_t>& vnSource = m_oFixture.vnGetSamples(lSource);
        QVX_Oracle oOracle(QStringLiteral("pluginrun_%1_%2").arg(sVariant).arg(r));
        QVERIFY(oOracle.bWriteInt16("source.i16", QVector<int16_t>(vnSource.begin(), vnSource.end())));
        QVERIFY(oOracle.bWriteInt16("result.i16", vnResult));
        QVERIFY2(oOracle.bRun("gain_x2.py"), qPrintable(oOracle.sGetReport()));
    }
}

// Mode 2: no result file and no result channel; the run still waits for the
// plug-in's completion report and ends with 0.
void QVX_JobPlugInRunTest::noResultChannels()
{
    QVX_JobPlugIn* poJob = poMakeJob("nochannels", {m_oFixture.poGetChannel(1)});
    QVERIFY(poJob);
    QCOMPARE(poJob->lGetMode(), 2);
    QObject oReceiver;
    QVector<uint> vdwErrors;
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver, [&vdwErrors](unsigned int dwCode, unsigned int) {
        vdwErrors << dwCode;
    });
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QVERIFY(poJob->bIsRunComplete());
    QVERIFY(poJob->vpoGetResultChannels().empty());
    QCOMPARE(poJob->dGetProgress(), 100.0);
    // A run's error comes before its end, from the same thread.
    QVERIFY(vdwErrors.isEmpty());
}

// A plug-in that refuses its blocks ends the run with 0 after its own error
// text in a box titled with its name; one that throws ends it with the
// plug-in failure; a result block of an unknown type is refused by the
// write side, whose code ends the run, and nothing is written.
void QVX_JobPlugInRunTest::runFaults_data()
{
    QTest::addColumn<int>("lFault");
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<QString>("sBoxText");  // empty: no box
    QTest::newRow("refused") << 1 << 0u << "The test plug-in was told to fail.";
    QTest::newRow("throws") << 2 << 0x11000020u << "PlugIn error";
    QTest::newRow("unknown result type") << 3 << 0x11000020u << "";
}

void QVX_JobPlugInRunTest::runFaults()
{
    QFETCH(int, lFault);
    QFETCH(uint, dwCode);
    QFETCH(QString, sBoxText);
    QVX_JobPlugIn* poJob = poMakeJob("gain4", {m_oFixture.poGetChannel(0)});
    QVERIFY(poJob);
    using FaultFn = void (*)(int32_t);
    const auto pfnFault = reinterpret_cast<FaultFn>(pvTestPlugInExport(poJob->sGetLibraryPath(), "qvxTestSetRunFault"));
    QVERIFY(pfnFault);
    pfnFault(lFault);
    QObject oReceiver;
    QStringList lsBoxes;
    QVector<uint> vdwErrors;
    connect(poJob, &QVX_Job::sigShowMessage, &oReceiver,
            [&lsBoxes](int, const QString& sTitle, const QString& sText) { lsBoxes << sTitle + "|" + sText; });
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
            [&vdwErrors](unsigned int dwError, unsigned int) { vdwErrors << dwError; });
    m_oFixture.bRun(poJob, 30000);
    pfnFault(0);
    if (dwCode)
    {
        // The failed run ends the job's thread: nothing can run it again.
        QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 10000);
    }
    else
    {
        // The refused run leaves its thread waiting; the wake-up of its own
        // end must not run it again.
        vQuietPeriod(kOwnWakeUpMs);
    }
    QCOMPARE(lCountInTrace("processDataBlocks"), 1);
    if (dwCode)
        QVERIFY2(vdwErrors.contains(dwCode), qPrintable(QString::number(vdwErrors.value(0), 16)));
    else
        QVERIFY(vdwErrors.isEmpty());
    QCOMPARE(lsBoxes, sBoxText.isEmpty() ? QStringList() : QStringList{poJob->sGetPlugInName() + "|" + sBoxText});
    QVERIFY(!poJob->bIsRunComplete());
    for (QVX_FileChannel* poChannel : poJob->vpoGetResultChannels())
        QCOMPARE(poChannel->qwGetLen(false), int64_t(0));
}

// Complete results mark the job's results ready, leave the result channels
// no longer busy and go to the displays once when the job was asked to; a
// run whose sources are card inputs not acquired yet ends at once with 0
// and still offers its (not pending) result channels.
void QVX_JobPlugInRunTest::resultsToDisplays_data()
{
    QTest::addColumn<bool>("bCardInputs");
    QTest::addColumn<bool>("bAdd");
    QTest::newRow("results, add to displays") << false << true;
    QTest::newRow("results, not asked") << false << false;
    QTest::newRow("card inputs without data, add") << true << true;
    QTest::newRow("card inputs without data, not asked") << true << false;
}

void QVX_JobPlugInRunTest::resultsToDisplays()
{
    QFETCH(bool, bCardInputs);
    QFETCH(bool, bAdd);
    // They outlive the job (cleanup).
    m_vpoCards.push_back(std::make_unique<QVX_DevAIChannel>(900));
    m_vpoCards.push_back(std::make_unique<QVX_DevAIChannel>(901));
    const std::vector<QVX_Channel*> vpoSources = bCardInputs
        ? std::vector<QVX_Channel*>{m_vpoCards[0].get(), m_vpoCards[1].get()}
        : std::vector<QVX_Channel*>{m_oFixture.poGetChannel(0), m_oFixture.poGetChannel(1)};
    QVX_JobPlugIn* poJob = poMakeJob("gain4", vpoSources);
    QVERIFY(poJob);
    poJob->vSetAddToDisplays(bAdd);
    QObject oReceiver;
    QVector<QVector<QVX_Channel*>> vvAnnounced;
    QVector<uint> vdwErrors;
    connect(poJob, &QVX_CalcJob::sigAddChToDisplays, &oReceiver,
            [&vvAnnounced](int, std::vector<QVX_Channel*>* pvpoChannels) {
                // The receiver owns the announced list.
                vvAnnounced << QVector<QVX_Channel*>(pvpoChannels->begin(), pvpoChannels->end());
                delete pvpoChannels;
            });
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
            [&vdwErrors](unsigned int dwCode, unsigned int) { vdwErrors << dwCode; });
    int lRuns = 0;
    connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&lRuns](int) { ++lRuns; });
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    if (bCardInputs) {
        // The job waits for its data: the next wake-up of the job threads
        // (any job's end, this one's own included) runs it again, and its
        // result channels keep waiting.
        QVERIFY(QMetaObject::invokeMethod(QVX_JobControl::poGetInstance(), "slTimerWakeUpThreads"));
        QTRY_VERIFY_WITH_TIMEOUT(lRuns >= 2, 10000);
    }
    QCoreApplication::processEvents();
    QVERIFY(vdwErrors.isEmpty());
    QCOMPARE(lCountInTrace("processDataBlocks") > 0, !bCardInputs);

    const std::vector<QVX_FileChannel*> vpoResults = poJob->vpoGetResultChannels();
    QCOMPARE(int(vpoResults.size()), 2);
    QCOMPARE(poJob->bIsComplete(), !bCardInputs);
    for (QVX_FileChannel* poChannel : vpoResults) {
        QCOMPARE(poChannel->bIsDataValid(), !bCardInputs);
        QCOMPARE(poChannel->bIsDataExpected(), !bCardInputs);
        // Out of the loop a finished result is no longer busy.
        QCOMPARE(poChannel->bIsEnabled(), bCardInputs);
    }
    if (bAdd)
        QCOMPARE(vvAnnounced, QVector<QVector<QVX_Channel*>>({{vpoResults[0], vpoResults[1]}}));
    else
        QVERIFY(vvAnnounced.isEmpty());
    QVERIFY(!poJob->bGetAddToDisplays());
}

QTEST_MAIN(QVX_JobPlugInRunTest)
#include "qvxjobpluginrun_test.moc"
