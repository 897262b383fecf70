// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The plug-in job's run with the x2 test plug-in on a data file written
// through the engine: blocks of the calculation area to the plug-in, its
// results back into result channels, checked against numpy; a plug-in
// without result channels; the run's end without a block to pass.
#include "../qvxjobfixture.h"

#include "qvx_devaichannel.h"
#include "qvx_jobplugin.h"
#include "qvx_jobplugin_v2.h"
#include "qvx_pluginlibrary.h"
#include "qvx_pluginmanager.h"
#include "qvxoracle.h"
#include "qvxtestplugins.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>
#include "qvx_testpaths.h"

namespace {

constexpr uint32_t kSamples = 70000;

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

private:
    QVX_JobPlugIn* poMakeJob(const QString& sVariant, const std::vector<QVX_Channel*>& vpoSources);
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
    m_oFixture.vStop();
    m_vpoCards.clear();
    QVX_PlugInManager::vDeleteInstance();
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
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QVERIFY(poJob->bIsRunComplete());
    const uint32_t dwBlock = m_oFixture.poGetFile()->dwGetMaxBlockSize();
    QVERIFY(dwBlock > 0 && dwBlock < kSamples);
    QVERIFY(lCountInTrace("processDataBlocks") >= int(kSamples / dwBlock));

    const std::vector<QVX_FileChannel*>& vpoResults = poJob->vpoGetResultChannels();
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
    QTest::qWait(50);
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
    QTest::qWait(50);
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
    QVERIFY(m_oFixture.bRun(poJob, 30000));
    QCoreApplication::processEvents();
    QVERIFY(vdwErrors.isEmpty());
    QCOMPARE(lCountInTrace("processDataBlocks") > 0, !bCardInputs);

    const std::vector<QVX_FileChannel*>& vpoResults = poJob->vpoGetResultChannels();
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
