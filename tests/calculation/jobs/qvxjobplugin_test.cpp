// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The plug-in job's side of the plug-in boundary, driven from the test
// plug-ins as a plug-in drives it: the job form by version, the instance it
// creates, the commands and their texts, the write and progress callbacks,
// queries from the GUI thread and from a plug-in thread, and callbacks of a
// plug-in thread while the job is deleted.
#include "calculation/jobs/qvx_jobplugin.h"
#include "calculation/jobs/qvx_jobplugin_v2.h"
#include "calculation/jobs/qvx_pluginlibrary.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(QVX_Job*)

namespace {

using CommandFn = PlugInQueryAnswer (*)(int32_t, int32_t, const char*);
using CommandV2Fn = bool (*)(int32_t, int32_t, const char*);
using WriteFn = bool (*)(int32_t, int32_t, uint32_t);
using ProgressFn = bool (*)(int32_t, double);
using StartFn = void (*)(int32_t);
using CountFn = long (*)();
using StopFn = void (*)();

template <typename F>
F fnExport(const QString& sPath, const char* pszName)
{
    return reinterpret_cast<F>(pvTestPlugInExport(sPath, pszName));
}

} // namespace

class QVX_JobPlugInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileNamesCountTheJobs();
    void jobFormFollowsVersion();
    void commands_data();
    void commands();
    void writeAndProgress();
    void queryOnGuiThread();
    void queryFromPlugInThread();
    void callbacksWhileJobIsDeleted();

private:
    // The job of lJobId for the plug-in variant, with its instance made.
    std::unique_ptr<QVX_JobPlugIn> poMakeJob(const QString& sVariant, int32_t lJobId);
    QString m_sDir;
    QString m_sPlugIns;
};

void QVX_JobPlugInTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxjobplugin";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vStartPlugInTrace(m_sDir + "/trace.txt");
    m_sPlugIns = QVX_Settings::poGetInstance()->sGetPlugInsDir();
    for (const char* pszVariant : {"gain4", "gain2", "gain1", "nochannels"})
        QVERIFY(bInstallTestPlugIn(pszVariant, m_sPlugIns));
    QVX_PlugInManager::poGetInstance();
}

std::unique_ptr<QVX_JobPlugIn> QVX_JobPlugInTest::poMakeJob(const QString& sVariant, int32_t lJobId)
{
    const QString sPath = QFileInfo(m_sPlugIns + sVariant + ".qvxplugl64").canonicalFilePath();
    if (QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sPath) != 0)
        return nullptr;
    QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
    std::unique_ptr<QVX_JobPlugIn> poJob(static_cast<QVX_JobPlugIn*>(oPrototype.poCreateNew(lJobId)));
    if (poJob->dwInitialize() != 0 || poJob->dwReadProperties() != 0)
        return nullptr;
    return poJob;
}

// The first plug-in jobs of the process (run first here): one counter of
// both forms gives the temporary and the result file names their numbers;
// the registry's prototype takes none.
void QVX_JobPlugInTest::fileNamesCountTheJobs()
{
    std::unique_ptr<QVX_JobPlugIn> poFirst = poMakeJob("gain4", 3);
    std::unique_ptr<QVX_JobPlugIn> poSecond = poMakeJob("gain2", 4);
    QVERIFY(poFirst && poSecond);
    QCOMPARE(poFirst->sGetTempName(), QString("Gain x2_tmp0"));
    QCOMPARE(poFirst->sGetResultFileName(), QString("Gain x2_0.qvxdat"));
    QCOMPARE(poSecond->sGetTempName(), QString("Gain x2 V2_tmp1"));
    QCOMPARE(poSecond->sGetResultFileName(), QString("Gain x2 V2_1.qvxdat"));
}

void QVX_JobPlugInTest::jobFormFollowsVersion()
{
    for (const char* pszVariant : {"gain4", "gain2", "gain1"}) {
        vStartPlugInTrace(m_sDir + "/trace.txt");
        std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob(pszVariant, 3);
        QVERIFY(poJob);
        const bool bShort = QByteArray(pszVariant) != "gain4";
        QCOMPARE(qobject_cast<QVX_JobPlugIn_V2*>(poJob.get()) != nullptr, bShort);
        QCOMPARE(poJob->sGetPlugInGroup(), QString(QByteArray(pszVariant) == "gain2" ? "" : "Filters"));
        QVERIFY(lsPlugInTrace().contains("createPlugInInstance"));
        QVERIFY(lsPlugInTrace().contains("setCommonSettings"));
        poJob.reset();
        // The instance goes with its job.
        QCOMPARE(lsPlugInTrace().last(), QString("deletePlugInInstance"));
    }
    // Without a current plug-in: no library, no instance.
    const QString sBroken = QFileInfo(m_sPlugIns + "gain4.qvxplugl64").absolutePath() + "/none.qvxplugl64";
    QVERIFY(QVX_PlugInManager::poGetInstance()->dwSelectPlugIn(sBroken) != 0);
    QVX_JobPlugIn oPrototype(QStringLiteral("PlugIn"), nullptr, -1, 0);
    std::unique_ptr<QVX_CalcJob> poNone(oPrototype.poCreateNew(4));
    auto* poJob = static_cast<QVX_JobPlugIn*>(poNone.get());
    QVERIFY(!poJob->poGetLibrary());
    QCOMPARE(poJob->sGetPlugInName(), QString("PlugIn"));
    QCOMPARE(poJob->dwInitialize(), 0x11000020u);
}

// A command as the plug-in sends it: what reaches the main window through
// sigExecCommand, and what the plug-in gets back.
void QVX_JobPlugInTest::commands_data()
{
    QTest::addColumn<QString>("sVariant");
    QTest::addColumn<int>("lInstance");
    QTest::addColumn<int>("lCommand");
    QTest::addColumn<QByteArray>("baText");  // a null QByteArray: a null text
    QTest::addColumn<QStringList>("lsEmitted");  // empty: no signal
    QTest::addColumn<int>("lAnswered");
    QTest::newRow("v4 information with title") << "gain4" << 7 << 1 << QByteArray("Hello@@Title")
                                               << QStringList{"Hello", "Title"} << 1;
    QTest::newRow("v4 empty items stay") << "gain4" << 7 << 2 << QByteArray("@@warn@@")
                                         << QStringList{"", "warn", ""} << 1;
    QTest::newRow("v4 null text") << "gain4" << 7 << 3 << QByteArray() << QStringList{""} << 1;
    QTest::newRow("v4 info rows") << "gain4" << 7 << 4 << QByteArray("a@@b")
                                  << QStringList{"7", "Filters", "Gain x2 (7)", "a", "b"} << 1;
    QTest::newRow("v4 stop") << "gain4" << 7 << 5 << QByteArray("") << QStringList{""} << 1;
    QTest::newRow("v4 command 6") << "gain4" << 7 << 6 << QByteArray("x") << QStringList() << 0;
    QTest::newRow("v4 unknown id") << "gain4" << 99 << 1 << QByteArray("x") << QStringList() << 0;
    QTest::newRow("v1 splits at @@") << "gain1" << 7 << 1 << QByteArray("a::b@@c")
                                     << QStringList{"a::b", "c"} << 1;
    QTest::newRow("v2 simplified, split at ::") << "gain2" << 7 << 1 << QByteArray("  one   two ::three")
                                                << QStringList{"one two ", "three"} << 1;
    QTest::newRow("v2 command 6") << "gain2" << 7 << 6 << QByteArray("x") << QStringList() << 0;
    QTest::newRow("v2 unknown id") << "gain2" << 99 << 2 << QByteArray("x") << QStringList() << 0;
}

void QVX_JobPlugInTest::commands()
{
    QFETCH(QString, sVariant);
    QFETCH(int, lInstance);
    QFETCH(int, lCommand);
    QFETCH(QByteArray, baText);
    QFETCH(QStringList, lsEmitted);
    QFETCH(int, lAnswered);
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob(sVariant, 7);
    QVERIFY(poJob);
    QSignalSpy oSpy(poJob.get(), &QVX_CalcJob::sigExecCommand);
    const QString sPath = poJob->sGetLibraryPath();
    const char* pszText = baText.isNull() ? nullptr : baText.constData();
    int lResult = 0;
    if (sVariant == "gain2") {
        auto pfnCommand = fnExport<CommandV2Fn>(sPath, "qvxTestCommandV2");
        QVERIFY(pfnCommand);
        lResult = pfnCommand(lInstance, lCommand, pszText) ? 1 : 0;
    } else {
        auto pfnCommand = fnExport<CommandFn>(sPath, "qvxTestCommand");
        QVERIFY(pfnCommand);
        const PlugInQueryAnswer oAnswer = pfnCommand(lInstance, lCommand, pszText);
        lResult = oAnswer.byAnswered;
        QCOMPARE(oAnswer.lValueCount, 0);
    }
    QCOMPARE(lResult, lAnswered);
    QCOMPARE(oSpy.count(), lsEmitted.isEmpty() ? 0 : 1);
    if (!lsEmitted.isEmpty()) {
        QCOMPARE(oSpy.at(0).at(0).value<QVX_Job*>(), static_cast<QVX_Job*>(poJob.get()));
        QCOMPARE(oSpy.at(0).at(1).toUInt(), uint(lCommand));
        QCOMPARE(oSpy.at(0).at(2).toStringList(), lsEmitted);
    }
}

void QVX_JobPlugInTest::writeAndProgress()
{
    std::unique_ptr<QVX_JobPlugIn> poNoChannels = poMakeJob("nochannels", 7);
    QVERIFY(poNoChannels);
    QCOMPARE(poNoChannels->lGetMode(), 2);
    auto pfnWrite = fnExport<WriteFn>(poNoChannels->sGetLibraryPath(), "qvxTestWrite");
    auto pfnProgress = fnExport<ProgressFn>(poNoChannels->sGetLibraryPath(), "qvxTestProgress");
    QVERIFY(pfnWrite && pfnProgress);
    // No result channels: every block is taken, nothing written.
    QVERIFY(pfnWrite(7, QVX_PLUGIN_DATA_INT16, 1));
    QVERIFY(!pfnWrite(8, QVX_PLUGIN_DATA_INT16, 1));
    QVERIFY(pfnProgress(7, 100.0));
    QCOMPARE(poNoChannels->dGetProgress(), 100.0);
    QVERIFY(poNoChannels->bIsRunComplete());
    QVERIFY(!pfnProgress(8, 50.0));
    QCOMPARE(poNoChannels->dGetProgress(), 100.0);
    poNoChannels.reset();
    // A deleted job's id is unknown.
    QVERIFY(!pfnWrite(7, QVX_PLUGIN_DATA_INT16, 1));
    QVERIFY(!pfnProgress(7, 10.0));

    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob("gain4", 7);
    QVERIFY(poJob);
    pfnWrite = fnExport<WriteFn>(poJob->sGetLibraryPath(), "qvxTestWrite");
    QVERIFY(pfnWrite);
    // A data type the host does not know, and a block without records.
    QVERIFY(!pfnWrite(7, 5, 1));
    QVERIFY(!pfnWrite(7, QVX_PLUGIN_DATA_INT16, 0));
}

// A query from a GUI-thread entry point reaches the main window before the
// callback returns. The main window's query slot is stood in for by a
// connection that answers "Yes" once.
void QVX_JobPlugInTest::queryOnGuiThread()
{
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob("gain4", 7);
    QVERIFY(poJob);
    auto pfnCommand = fnExport<CommandFn>(poJob->sGetLibraryPath(), "qvxTestCommand");
    QVERIFY(pfnCommand);
    bool bAnswer = true;
    QVX_JobPlugIn* poRaw = poJob.get();
    connect(poRaw, &QVX_CalcJob::sigExecCommand, this, [poRaw, &bAnswer](QVX_Job*, unsigned int dwCommand, QStringList) {
        if (dwCommand != QVX_PLUGIN_CMD_QUERY_YESNO || !bAnswer)
            return;
        PlugInQueryAnswer oYes = {};
        oYes.byAnswered = 1;
        oYes.lValueCount = 1;
        oYes.alValues[0] = 1;
        poRaw->vStoreQueryAnswer(oYes);
    });
    PlugInQueryAnswer oAnswer = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_YESNO, "Go on?");
    QCOMPARE(int(oAnswer.byAnswered), 1);
    QCOMPARE(oAnswer.lValueCount, 1);
    QCOMPARE(oAnswer.alValues[0], 1);
    // The next query is not answered (cancelled): zeros, not the old answer.
    bAnswer = false;
    oAnswer = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_YESNO, "Again?");
    QCOMPARE(int(oAnswer.byAnswered), 0);
    QCOMPARE(oAnswer.lValueCount, 0);
}

// A query from a plug-in thread waits for the answer the GUI thread gives
// later, and gives up when its job stops or ends.
void QVX_JobPlugInTest::queryFromPlugInThread()
{
    std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob("gain4", 7);
    QVERIFY(poJob);
    auto pfnCommand = fnExport<CommandFn>(poJob->sGetLibraryPath(), "qvxTestCommand");
    QVERIFY(pfnCommand);
    QVX_JobPlugIn* poRaw = poJob.get();
    std::atomic<int> lAsked{0};
    connect(poRaw, &QVX_CalcJob::sigExecCommand, this, [poRaw, &lAsked](QVX_Job*, unsigned int, QStringList lsItems) {
        // Queued to the GUI thread, as the main window's slot gets it.
        if (++lAsked == 1 && lsItems.size() == 3) {
            PlugInQueryAnswer oChoice = {};
            oChoice.byAnswered = 1;
            oChoice.lValueCount = 1;
            oChoice.alValues[0] = 2;
            poRaw->vStoreQueryAnswer(oChoice);
        }
    });
    std::atomic<int> lValue{-1};
    std::thread oPlugInThread([&]() {
        const PlugInQueryAnswer oAnswer = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_SINGLE, "Which?@@a@@b");
        lValue = oAnswer.byAnswered ? oAnswer.alValues[0] : 0;
    });
    QTRY_COMPARE(lValue.load(), 2);
    oPlugInThread.join();

    // Never answered: the job's stop request ends the wait, and a job that
    // stops asks nothing more.
    lValue = -1;
    std::thread oStopped([&]() {
        const PlugInQueryAnswer oAnswer = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_YESNO, "Stop?");
        lValue = oAnswer.byAnswered;
    });
    QTRY_COMPARE(lAsked.load(), 2);
    poRaw->vSetStopRequest(true);
    poRaw->vAbort();
    QTRY_COMPARE(lValue.load(), 0);
    oStopped.join();
    lValue = -1;
    std::thread oLate([&]() { lValue = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_YESNO, "Still?").byAnswered; });
    QTRY_COMPARE(lValue.load(), 0);
    oLate.join();
    QCOMPARE(lAsked.load(), 2);
    poRaw->vSetStopRequest(false);

    // Never answered: deleting the job ends the wait.
    lValue = -1;
    std::thread oWaiting([&]() {
        const PlugInQueryAnswer oAnswer = pfnCommand(7, QVX_PLUGIN_CMD_QUERY_YESNO, "Stop?");
        lValue = oAnswer.byAnswered;
    });
    QTRY_COMPARE(lAsked.load(), 3);
    poJob.reset();
    QTRY_COMPARE(lValue.load(), 0);
    oWaiting.join();
}

// A plug-in thread calls the write and progress callbacks without pause
// while the GUI thread deletes the job: no callback reaches a deleted job
// (the sanitizer builds watch), and later ones fail.
void QVX_JobPlugInTest::callbacksWhileJobIsDeleted()
{
    for (const char* pszVariant : {"gain4", "nochannels"}) {
        std::unique_ptr<QVX_JobPlugIn> poJob = poMakeJob(pszVariant, 9);
        QVERIFY(poJob);
        const QString sPath = poJob->sGetLibraryPath();
        auto pfnStart = fnExport<StartFn>(sPath, "qvxTestStartThread");
        auto pfnCalls = fnExport<CountFn>(sPath, "qvxTestThreadCalls");
        auto pfnStop = fnExport<StopFn>(sPath, "qvxTestStopThread");
        auto pfnProgress = fnExport<ProgressFn>(sPath, "qvxTestProgress");
        QVERIFY(pfnStart && pfnCalls && pfnStop && pfnProgress);
        pfnStart(9);
        QTRY_VERIFY(pfnCalls() > 100);
        poJob.reset();
        const long lAfter = pfnCalls();
        QTRY_VERIFY(pfnCalls() > lAfter + 100);
        pfnStop();
        QVERIFY(!pfnProgress(9, 1.0));
    }
}

QTEST_MAIN(QVX_JobPlugInTest)
#include "qvxjobplugin_test.moc"
