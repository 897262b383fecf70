// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The project's zip, unzip and copy jobs in the running program: each job
// runs on its job thread while the real progress dialog waits; archives are
// checked with Python's zipfile and Info-ZIP's unzip; the abort button and
// Escape go through the abort question; the folder utilities of the
// project on real trees with links to outside folders.
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/project/qvxarchivetestsupport.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ArchiveTest;

namespace {

// What the job reported at its end, seen from its own thread just after
// the run (the job control listens to the same signal).
struct JobEnd {
    // The -1 defaults mean that no end was reported: a finished run leaves a result from 0 to 4 in
    // these tests, so a signal that never came fails the later comparisons.
    int32_t lProgress = -1;
    int32_t lResult = -1;
    bool bCancelled = false;
};

// The lambda keeps a reference to roEnd, so the caller's JobEnd must live until the run is over.
// Results are copied out here because the tests no longer touch the job after handing it to the
// run.
void vWatch(QVX_ProjectJobs* poJob, JobEnd& roEnd)
{
    // A direct connection runs the lambda in the thread that emits the signal. A queued one would
    // wait for the event loop of the job's thread and could read the job too late.
    QObject::connect(
        poJob, &QVX_Job::sigJobDone, poJob,
        [poJob, &roEnd](int) {
            roEnd.lProgress = poJob->lGetProgress();
            roEnd.lResult = poJob->lGetResult();
            roEnd.bCancelled = poJob->bWasCancelled();
        },
        Qt::DirectConnection);
}

// Relative paths of everything below the folder, sorted.
QStringList lsTree(const QString& sRoot)
{
    // Comparing such a list from before and after a job shows left-over temporary files as well as
    // missing ones. Sorting makes the lists comparable with QCOMPARE, which respects order.
    QStringList ls = oSnapshot(sRoot).keys();
    ls.sort();
    return ls;
}

// An immutable (root) or read-only folder: its entries cannot be removed.
void vLockFolder(const QString& sPath, bool bLock)
{
    // Permission bits do not stop root from deleting entries, so as root only the immutable
    // attribute makes the removal fail. Each lock needs a matching unlock, or the work folder
    // cannot be cleared for the next run.
    if (::geteuid() == 0)
        oRun(QStringLiteral("chattr"), {bLock ? QStringLiteral("+i") : QStringLiteral("-i"), sPath});
    else
        ::chmod(QFile::encodeName(sPath).constData(), bLock ? 0555 : 0755);
}

}  // namespace

// One main window serves all tests, while every data row gets a fresh work folder from init(). A
// typical test builds files there, sets up a QVX_ProjectJobs, runs it through lRun() and then
// compares the files on disk with the expected state.
class QvxProjectJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void setupAndRun_data();
    void setupAndRun();
    void zipLevels_data();
    void zipLevels();
    void zipListing_data();
    void zipListing();
    void unzip_data();
    void unzip();
    void copy_data();
    void copy();
    void abortQuestion_data();
    void abortQuestion();
    void removeFolderTree_data();
    void removeFolderTree();
    void filePathLocation_data();
    void filePathLocation();
    void projectFileHelpers();

private:
    // Blocks until the job has ended and returns its result. The rows below expect 0 for success,
    // 1 when nothing valid was set up, 2 after a cancel, 3 for a failed unzip and 4 for a failed
    // copy. The job is handed over: no test deletes it after the run.
    int32_t lRun(QVX_ProjectJobs* poJob, JobEnd* poEnd = nullptr);
    // A native data file with one analog channel of 256 samples.
    QString sWriteNativeFile(const QString& sPath);

    // m_sHome is the common root of the whole test program; m_sWork lies below it and is set anew
    // by init() before each row.
    QString m_sHome;
    QString m_sWork;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    // Borrowed from the main window in initTestCase(), so it must not be deleted here or used
    // after the window is closed.
    QVX_Project* m_poProject = nullptr;
};

// The prepared home and the reset settings come before the window, so that the window starts from
// them. A failing check here makes Qt Test skip all test functions, which is why later code uses
// m_poProject without a null check.
void QvxProjectJobsTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectjobs";
    QVERIFY(bPrepareAppTestHome(m_sHome + "/home"));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
}

void QvxProjectJobsTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectJobsTest::init()
{
    // The path is built from function and row name, for example work/zipLevels/choice_3, so rows
    // cannot see each other's files. A function without data rows has a null tag and uses the
    // folder of its own name.
    m_sWork = m_sHome + "/work/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    // Clearing happens before a row and not after it, so the files of the last run stay available
    // for inspection. Left-overs from an earlier run would otherwise count as unexpected files.
    QDir(m_sWork).removeRecursively();
    QVERIFY(QDir().mkpath(m_sWork));
}

int32_t QvxProjectJobsTest::lRun(QVX_ProjectJobs* poJob, JobEnd* poEnd)
{
    // Stands in when the caller does not want the details, since the watcher always needs a target
    // to write to. It may be local because the run call returns only after the job has ended.
    JobEnd oEnd;
    vWatch(poJob, poEnd ? *poEnd : oEnd);
    return m_poProject->dwRunProjectJob(poJob);
}

// Returns the path on success and an empty string if any engine call fails, so callers only test
// for isEmpty().
QString QvxProjectJobsTest::sWriteNativeFile(const QString& sPath)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_File oFile(0, sPath, 1);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetName("copyjob");
    oChannel.vSetLen(256);
    oChannel.vSetSampleRate(1e6);
    ST_QVXE_GENSINE stSine{2, 0.0, 1000, -1000, 0};
    // The generator call takes the addresses of the code and of the parameter pointer, so both
    // need to be named variables and not temporaries.
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void* pvParam = &stSine;
    // The order matters: the file must be open before the channel header is written and before its
    // handle is used to generate data, and the close completes the file. The chain stops at the
    // first call that does not return 0.
    if (oAccess.openFile(&oFile, 6) != 0
        || oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0
        || QVXFile_dwGenerateData(poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0
        || oAccess.closeFile(&oFile) != 0)
        return QString();
    return sPath;
}

// Set-up calls and the run: kind, result, title and what the work folder
// holds afterwards ("P/..." is the project folder made for every row).
void QvxProjectJobsTest::setupAndRun_data()
{
    // The set-up text is a small script: steps are split at "|", the verb ends at ":", and two
    // paths follow, split at ";". So "zip:a.qvxprz;P|copy:P/p.qvxprj;c.qvxprj" means
    // vSetZip(a.qvxprz, P) and then vAddCopy(P/p.qvxprj, c.qvxprj).
    QTest::addColumn<QString>("sSetup");
    // The kinds seen in these tests are 0 for nothing valid set up, 1 for zip, 2 for unzip and 3
    // for copy.
    QTest::addColumn<int>("lKind");
    QTest::addColumn<int>("lResult");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QStringList>("lsAdded");

    QTest::newRow("zip without archive path") << "zip:;P" << 0 << 1 << "Zip Project" << QStringList();
    QTest::newRow("zip without folder") << "zip:a.qvxprz;" << 0 << 1 << "Zip Project" << QStringList();
    QTest::newRow("unzip without target") << "unzip:x.qvxprz;" << 0 << 1 << "Unzip Project" << QStringList();
    // An incomplete copy sets no title, while an incomplete zip or unzip above already does.
    QTest::newRow("copy without destination") << "copy:P/p.qvxprj;" << 0 << 1 << "" << QStringList();
    QTest::newRow("zip") << "zip:a.qvxprz;P" << 1 << 0 << "Zip Project" << QStringList{"a.qvxprz"};
    // The later call decides the kind, 3 instead of 1, and the zip is dropped: no a.qvxprz
    // appears. The title still comes from the first call.
    QTest::newRow("zip, then a copy replaces it")
        << "zip:a.qvxprz;P|copy:P/p.qvxprj;c.qvxprj" << 3 << 0 << "Zip Project" << QStringList{"c.qvxprj"};
    QTest::newRow("two copies collect")
        << "copy:P/p.qvxprj;c.qvxprj|copy:P/setups/a.qvxcfg;d.qvxcfg" << 3 << 0 << "Copy Project files"
        << QStringList{"c.qvxprj", "d.qvxcfg"};
    // An unzip call without an archive path also discards the copy collected before it: the kind
    // falls back to 0, the run gives 1 and c.qvxprj is not written.
    QTest::newRow("copy, then an empty unzip")
        << "copy:P/p.qvxprj;c.qvxprj|unzip:;T" << 0 << 1 << "Copy Project files" << QStringList();
    // A title given to the constructor is not replaced by the title that vSetZip would set.
    QTest::newRow("own title stays") << "title|zip:a.qvxprz;P" << 1 << 0 << "Create template file..."
                                     << QStringList{"a.qvxprz"};
}

void QvxProjectJobsTest::setupAndRun()
{
    QFETCH(QString, sSetup);
    QFETCH(int, lKind);
    QFETCH(int, lResult);
    QFETCH(QString, sTitle);
    QFETCH(QStringList, lsAdded);

    QVERIFY(bWriteFile(m_sWork + "/P/p.qvxprj", oTextBytes(500, 1)));
    QVERIFY(bWriteFile(m_sWork + "/P/setups/a.qvxcfg", oTextBytes(700, 2)));
    // Taken after the project folder is made and before the job exists, so any difference later
    // comes from the job alone.
    const QStringList lsBefore = lsTree(m_sWork);
    // An empty path must stay empty. With the work folder put in front, the rows that leave out a
    // path would pass a valid folder and no longer test the missing argument.
    const auto sAt = [this](const QString& s) { return s.isEmpty() ? s : m_sWork + "/" + s; };

    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    for (const QString& sStep : sSetup.split('|')) {
        // Title and icon are constructor arguments, so this step replaces the fresh job by a new
        // one. It has to come first in the script, as set-up calls made earlier are lost with the
        // deleted job.
        if (sStep == "title") {
            delete poJob;
            poJob = new QVX_ProjectJobs(m_poWindow->poGetControl(), "Create template file...", QIcon());
            continue;
        }
        const QString sVerb = sStep.section(':', 0, 0);
        const QStringList ls = sStep.section(':', 1).split(';');
        if (sVerb == "zip")
            poJob->vSetZip(sAt(ls[0]), sAt(ls[1]), true, 0);
        else if (sVerb == "unzip")
            poJob->vSetUnzip(sAt(ls[0]), sAt(ls[1]));
        else
            poJob->vAddCopy(sAt(ls[0]), sAt(ls[1]));
    }
    QCOMPARE(poJob->lGetKind(), lKind);
    QCOMPARE(poJob->sGetTitle(), sTitle);
    // No icon is expected in two cases: when no call set a title, and when the job was constructed
    // with its own title and an empty QIcon. Jobs titled by their set-up call have an icon.
    QCOMPARE(poJob->oGetIcon().pixmap(24, 24).isNull(), sTitle.isEmpty() || sTitle.startsWith("Create"));
    QCOMPARE(poJob->lGetProgress(), 0);
    JobEnd oEnd;
    QCOMPARE(lRun(poJob, &oEnd), lResult);
    // Progress ends at 100 for a run with result 1 too, so a job with nothing to do still reports
    // itself as complete.
    QCOMPARE(oEnd.lProgress, 100);
    QVERIFY(!oEnd.bCancelled);

    // The whole tree is compared, not just the wanted file. In the rows with result 1 the list of
    // additions is empty, so the folder must be exactly as before.
    QStringList lsWant = lsBefore + lsAdded;
    lsWant.sort();
    QCOMPARE(lsTree(m_sWork), lsWant);
    if (lsAdded.contains("c.qvxprj"))
        QCOMPARE(oReadFile(m_sWork + "/c.qvxprj"), oTextBytes(500, 1));
    if (lsAdded.contains("a.qvxprz"))
        QCOMPARE(oRun("unzip", {"-tq", m_sWork + "/a.qvxprz"}).iExit, 0);
}

// Each compression choice of the zip dialog selects its writer level; the
// archive of a project's setups folder is checked entry by entry (method
// and exact deflate size at that level, bytes, CRC, times) by zipfile.
void QvxProjectJobsTest::zipLevels_data()
{
    QTest::addColumn<int>("lChoice");
    QTest::addColumn<int>("lLevel");
    // Choices 1 to 6 map to levels 0, 1, 3, 5, 7 and 9. Choice 0 gives level 12, and so do the
    // values 7 and -1, which shows that a choice outside the known range falls back to the same
    // level as 0.
    for (const auto& oPair : {std::pair<int, int>{0, 12}, {1, 0}, {2, 1}, {3, 3}, {4, 5}, {5, 7}, {6, 9},
                              {7, 12}, {-1, 12}})
        QTest::addRow("choice %d", oPair.first) << oPair.first << oPair.second;
}

void QvxProjectJobsTest::zipLevels()
{
    QFETCH(int, lChoice);
    QFETCH(int, lLevel);
    const QString sProject = m_sWork + "/P";
    // The files mix text that compresses well, random bytes that deflate cannot shrink and a file
    // of only four bytes, so the level has a visible effect on some entries and hardly any on
    // others.
    QVERIFY(bWriteFile(sProject + "/setups/notes.txt", oTextBytes(90000, 3)));
    QVERIFY(bWriteFile(sProject + "/setups/photo.jpg", oRandomBytes(5000, 4)));
    QVERIFY(bWriteFile(sProject + "/setups/raw.bin", oRandomBytes(70000, 5)));
    QVERIFY(bWriteFile(sProject + "/setups/a.qvxcfg", oTextBytes(3000, 6)));
    QVERIFY(bWriteFile(sProject + "/setups/small.txt", "tiny"));
    const QString sArchive = m_sWork + "/levels.qvxprz";
    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    poJob->vSetZip(sArchive, sProject, true, lChoice);
    QCOMPARE(lRun(poJob), 0);
    // The checker compares the archive with the setups folder itself, so the source files must
    // still be unchanged at this point. Its output becomes the failure message.
    const Run oCheck = oPython({"check", sArchive, sProject + "/setups", QString::number(lLevel)});
    QVERIFY2(oCheck.iExit == 0, qPrintable(oCheck.sOutput));
}

// The top level: hidden items, "~" files, links and special files stay
// out, "~" folders go in, "data" only with include-data (never "data2").
void QvxProjectJobsTest::zipListing_data()
{
    QTest::addColumn<bool>("bFullProject");
    QTest::addColumn<bool>("bIncludeData");
    // A result kept by a save in "calculations/" and the calculation's
    // working file under "data/calc/", beside a temporary file.
    QTest::addColumn<bool>("bCalculation");
    QTest::addColumn<QStringList>("lsNames");

    // Expected lists must be in sorted order because the archive's names are sorted before the
    // comparison; "~" sorts after all letters. "data2" is in this list without data, so the filter
    // has to match the folder name "data" as a whole.
    const QStringList lsBase{"data2/y.qvxdat", "p.qvxprj", "setups/a.qvxcfg", "~folder/z.txt"};
    QTest::newRow("without data") << true << false << false << lsBase;
    QStringList lsAll = lsBase + QStringList{"data/x.qvxdat"};
    lsAll.sort();
    QTest::newRow("with data") << true << true << false << lsAll;
    // Data is requested here although the project has no data folder, which must not count as an
    // error.
    QTest::newRow("project file and setup only") << false << true << false
                                                 << QStringList{"p.qvxprj", "setups/a.qvxcfg"};
    // The archive holds each result once, never the working copy.
    QStringList lsCalc = lsAll + QStringList{"calculations/qvx_fft_1.qvxdat", "data/temp/t.qvxdat"};
    lsCalc.sort();
    QTest::newRow("with data, a calculation") << true << true << true << lsCalc;
    // Kept results lie outside "data", so they go in even when data is left out; the files in
    // "data/calc" and "data/temp" do not.
    QStringList lsCalcNoData = lsBase + QStringList{"calculations/qvx_fft_1.qvxdat"};
    lsCalcNoData.sort();
    QTest::newRow("without data, a calculation") << true << false << true << lsCalcNoData;
}

void QvxProjectJobsTest::zipListing()
{
    QFETCH(bool, bFullProject);
    QFETCH(bool, bIncludeData);
    QFETCH(bool, bCalculation);
    QFETCH(QStringList, lsNames);
    const QString sProject = m_sWork + "/P";
    const QString sOutside = m_sWork + "/outside";
    QVERIFY(bWriteFile(sProject + "/p.qvxprj", oTextBytes(400, 7)));
    QVERIFY(bWriteFile(sProject + "/setups/a.qvxcfg", oTextBytes(2000, 8)));
    if (bFullProject) {
        QVERIFY(bWriteFile(sProject + "/data/x.qvxdat", oRandomBytes(30000, 9)));
        QVERIFY(bWriteFile(sProject + "/data2/y.qvxdat", oRandomBytes(20000, 10)));
        QVERIFY(bWriteFile(sProject + "/~backup.txt", "backup"));
        QVERIFY(bWriteFile(sProject + "/~folder/z.txt", oTextBytes(100, 11)));
        QVERIFY(bWriteFile(sProject + "/.hidden", "hidden"));
        QVERIFY(bWriteFile(sProject + "/.hiddenfolder/h.txt", "hidden"));
        QVERIFY(bWriteFile(sOutside + "/secret.txt", "not for the archive"));
        // Following this link would add home/secret.txt to the archive, and following the next one
        // would add secret.txt; either shows up as an extra name.
        QVERIFY(QFile::link(sOutside, sProject + "/home"));
        QVERIFY(QFile::link(sOutside + "/secret.txt", sProject + "/secret.txt"));
        // Opening a pipe for reading blocks until a writer appears, so a job that tried to pack it
        // would hang instead of just adding a wrong entry.
        QCOMPARE(::mkfifo(QFile::encodeName(sProject + "/pipe").constData(), 0600), 0);
    }
    if (bCalculation) {
        QVERIFY(bWriteFile(sProject + "/calculations/qvx_fft_1.qvxdat", oRandomBytes(5000, 12)));
        // Same file name as the kept result but other content, so a mix-up of the two shows in the
        // byte comparison at the end.
        QVERIFY(bWriteFile(sProject + "/data/calc/qvx_fft_1.qvxdat", oRandomBytes(3000, 13)));
        // An empty working file without a kept result of that name: it stays out as well, so the
        // rule covers the folder and not only duplicates.
        QVERIFY(bWriteFile(sProject + "/data/calc/qvx_fir_2.qvxdat", QByteArray()));
        QVERIFY(bWriteFile(sProject + "/data/temp/t.qvxdat", oRandomBytes(1000, 14)));
    }
    const QString sArchive = m_sWork + "/p.qvxprz";
    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    poJob->vSetZip(sArchive, sProject, bIncludeData, 0);
    QCOMPARE(lRun(poJob), 0);

    const Run oNames = oPython({"names", sArchive});
    QCOMPARE(oNames.iExit, 0);
    // The output ends each name with a line break, and skipping empty parts keeps the last one
    // from adding an empty name.
    QStringList lsHave = oNames.sOutput.split('\n', Qt::SkipEmptyParts);
    lsHave.sort();
    QCOMPARE(lsHave, lsNames);
    const Run oTest = oRun("unzip", {"-tq", sArchive});
    QVERIFY2(oTest.iExit == 0, qPrintable(oTest.sOutput));
    // Extracting with a separate program checks the content independently of the project's own
    // reader.
    QCOMPARE(oRun("unzip", {"-q", sArchive, "-d", m_sWork + "/out"}).iExit, 0);
    for (const QString& sName : lsNames)
        QCOMPARE(oReadFile(m_sWork + "/out/" + sName), oReadFile(sProject + "/" + sName));
}

// Unpacking: a complete folder or none. Python-made and Info-ZIP archives;
// damaged, dangerous or incompletely readable ones give 3 with no target.
void QvxProjectJobsTest::unzip_data()
{
    QTest::addColumn<QString>("sArchive");   // ziporacle kind, or "zip -P"
    QTest::addColumn<QString>("sTarget");    // below the work folder
    QTest::addColumn<bool>("bTargetThere");  // made (with a file) before the run
    QTest::addColumn<int>("lResult");

    QTest::newRow("zipfile archive") << "foreign py-deflated" << "T" << false << 0;
    QTest::newRow("Info-ZIP archive, missing parents") << "foreign zip-r" << "a/b/T" << false << 0;
    QTest::newRow("truncated central directory") << "hostile truncated-cd" << "T" << false << 3;
    // The target's parents do not exist before the run, so a failed job must also leave no "a" or
    // "a/b" behind; the tree comparison would list them.
    QTest::newRow("symbolic link entry, missing parents") << "hostile symlink" << "a/b/T" << false << 3;
    // The good entry comes first, so unpacking has already begun when the error is found, and what
    // was unpacked must be gone again.
    QTest::newRow("CRC error after a good entry") << "hostile flipcrc" << "T" << false << 3;
    // An entry that cannot be read makes the whole job fail; a folder with that file silently
    // missing would look complete.
    QTest::newRow("entry the reader skips") << "hostile bzip2" << "T" << false << 3;
    QTest::newRow("encrypted entry") << "zip -P" << "T" << false << 3;
    // The archive itself is good here. The existing target alone gives result 3, so unpacking
    // never merges into a folder.
    QTest::newRow("target exists") << "foreign py-deflated" << "T" << true << 3;
}

void QvxProjectJobsTest::unzip()
{
    QFETCH(QString, sArchive);
    QFETCH(QString, sTarget);
    QFETCH(bool, bTargetThere);
    QFETCH(int, lResult);

    const QString sMade = m_sWork + "/made";
    const QString sZip = sMade + "/a.zip";
    if (sArchive == "zip -P") {
        QVERIFY(bWriteFile(sMade + "/src/secret.txt", oTextBytes(5000, 12)));
        // The tool runs inside the source folder, so the entry is stored as plain secret.txt
        // without a path.
        QCOMPARE(oRun("zip", {"-q", "-P", "secret", sZip, "secret.txt"}, sMade + "/src").iExit, 0);
    } else {
        // The kind holds two words, so "hostile symlink" becomes two arguments, followed by the
        // folder to fill. The script leaves a.zip there and, for the good archives, the expected
        // files in src.
        const Run oMake = oPython(sArchive.split(' ') + QStringList{sMade});
        QVERIFY2(oMake.iExit == 0, qPrintable(oMake.sOutput));
    }
    const QString sFolder = m_sWork + "/" + sTarget;
    if (bTargetThere)
        QVERIFY(bWriteFile(sFolder + "/old.txt", "old"));
    const QStringList lsBefore = lsTree(m_sWork);

    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    poJob->vSetUnzip(sZip, sFolder);
    QCOMPARE(poJob->lGetKind(), 2);
    QCOMPARE(lRun(poJob), lResult);
    if (lResult == 0) {
        // sCompareTrees returns a description of the first differences, so an empty string means
        // equal trees.
        QCOMPARE(sCompareTrees(sMade + "/src", sFolder, true), QString());
    } else {
        // Nothing made, nothing changed (an existing target included).
        QCOMPARE(lsTree(m_sWork), lsBefore);
        if (bTargetThere)
            QCOMPARE(oReadFile(sFolder + "/old.txt"), QByteArray("old"));
    }
}

// Copies: every source checked before anything changes; each destination
// replaced through a "~" copy beside it; a failure leaves that destination
// and the later ones as they were; an engine file open on a destination is
// closed before its file is replaced.
void QvxProjectJobsTest::copy_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::addColumn<int>("lResult");
    QTest::addColumn<bool>("bFirstNew");
    QTest::addColumn<bool>("bSecondNew");

    QTest::newRow("two pairs") << "plain" << 0 << true << true;
    // The first destination stays old although its own source is fine, because the missing second
    // source is noticed before any copy starts.
    QTest::newRow("second source missing") << "missing" << 4 << false << false;
    // Here both sources exist and the failure comes while writing, so the first destination is
    // already new and stays new.
    QTest::newRow("second copy fails") << "fail" << 4 << true << false;
    QTest::newRow("destination open in the engine") << "open" << 0 << true << true;
}

void QvxProjectJobsTest::copy()
{
    QFETCH(QString, sCase);
    QFETCH(int, lResult);
    QFETCH(bool, bFirstNew);
    QFETCH(bool, bSecondNew);

    const QString sSrc1 = m_sWork + "/src/one.qvxdat";
    const QString sSrc2 = m_sWork + "/src/two.qvxdat";
    const QString sDst1 = m_sWork + "/dst/one.qvxdat";
    const QString sDst2 = m_sWork + "/dst/two.qvxdat";
    const QByteArray oOld1 = oTextBytes(3000, 13), oOld2 = oTextBytes(4000, 14);
    QVERIFY(bWriteFile(sSrc1, oRandomBytes(20000, 15)));
    // With the limit of 1000000 bytes set below, the first source of 20000 bytes still fits, while
    // this one of 2000000 bytes fails partway through.
    if (sCase != "missing")
        QVERIFY(bWriteFile(sSrc2, oRandomBytes(sCase == "fail" ? 2000000 : 30000, 16)));
    QVERIFY(bWriteFile(sDst2, oOld2));
    QVX_File* poOpen = nullptr;
    if (sCase == "open") {
        QVERIFY(!sWriteNativeFile(sDst1).isEmpty());
        // The import makes the engine hold the destination open. The check that follows makes sure
        // of this, as the row would prove nothing with a closed file.
        QCOMPARE(m_poWindow->poGetControl()->importQVXFile(sDst1, false, false), 0u);
        poOpen = QVX_Settings::poGetInstance()->poFindFileStorage(sDst1);
        QVERIFY(poOpen && poOpen->bIsOpen());
    } else {
        QVERIFY(bWriteFile(sDst1, oOld1));
    }
    // Read back from disk because the "open" row has a generated file here and not the bytes of
    // oOld1.
    const QByteArray oBefore1 = oReadFile(sDst1);

    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    poJob->vAddCopy(sSrc1, sDst1);
    poJob->vAddCopy(sSrc2, sDst2);
    int32_t lHave = -1;
    if (sCase == "fail") {
        // The second copy hits the file size limit (as on a full disk).
        struct rlimit stOld {};
        ::getrlimit(RLIMIT_FSIZE, &stOld);
        struct rlimit stLimit = stOld;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // afterwards without special rights.
        stLimit.rlim_cur = 1000000;
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored the write fails with an error, which is the case the job has to handle.
        const auto pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &stLimit), 0);
        // The result is only stored here and compared further down, because a failing QCOMPARE
        // returns at once and would leave the limit in force for all later tests in this process.
        lHave = lRun(poJob);
        ::setrlimit(RLIMIT_FSIZE, &stOld);
        std::signal(SIGXFSZ, pfnOld);
    } else {
        lHave = lRun(poJob);
    }
    QCOMPARE(lHave, lResult);
    QCOMPARE(oReadFile(sDst1), bFirstNew ? oReadFile(sSrc1) : oBefore1);
    QCOMPARE(oReadFile(sDst2), bSecondNew ? oReadFile(sSrc2) : oOld2);
    // Hidden files are listed too, so a "~" copy left behind by the failed or the finished
    // replacement would be found.
    QCOMPARE(QDir(m_sWork + "/dst").entryList(QDir::Files | QDir::Hidden), (QStringList{"one.qvxdat", "two.qvxdat"}));
    if (poOpen)
        QVERIFY(!poOpen->bIsOpen());
}

// The progress dialog of a running zip of a 50 MB project: the abort
// button or Escape ask "Abort operation"; Yes cancels the zip (no archive
// written, the older one intact), No lets it finish.
void QvxProjectJobsTest::abortQuestion_data()
{
    QTest::addColumn<bool>("bEscape");
    QTest::addColumn<bool>("bYes");

    // Two rows are enough to use each way of asking and each answer once.
    QTest::newRow("abort button, yes") << false << true;
    QTest::newRow("escape, no") << true << false;
}

void QvxProjectJobsTest::abortQuestion()
{
    QFETCH(bool, bEscape);
    QFETCH(bool, bYes);
    const QString sProject = m_sWork + "/P";
    QVERIFY(bWriteFile(sProject + "/p.qvxprj", oTextBytes(400, 17)));
    // Random data does not compress and keeps the zip busy, which leaves time for the dialog to
    // appear and the question to be answered while the job still runs.
    QVERIFY(bWriteFile(sProject + "/data/big.dat", oRandomBytes(50 * 1024 * 1024, 18)));
    const QString sArchive = m_sWork + "/archives/p.qvxprz";
    // Gives the cancelled run something to preserve: the archive path may be replaced only by a
    // finished zip.
    QVERIFY(bWriteFile(sArchive, "an older archive"));

    auto* poJob = new QVX_ProjectJobs(m_poWindow->poGetControl());
    poJob->vSetZip(sArchive, sProject, true, 0);
    const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir().mkpath(sShots);
    // Both answerers must exist before lRun(), because that call blocks in the progress dialog
    // until the job ends. They act from within that wait.
    QVX_DialogAnswerer oQuestion("QMessageBox",
                                 QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
    QVX_DialogAnswerer oDialog("QVX_DlgProcessJob", [&](QWidget* poDialog) {
        // The picture is taken before the click, so it shows the dialog in its running state
        // without the question.
        if (!bEscape)
            poDialog->grab().save(sShots + "/quvex6_projectjob_zip.png");
        // The button is looked up by its object name, so renaming it in the dialog breaks both
        // rows, the Escape one included.
        auto* poAbort = poDialog->findChild<QPushButton*>("poButtonAbort");
        if (!poAbort)
            return false;
        if (bEscape)
            QTest::keyClick(poDialog, Qt::Key_Escape);
        else
            poAbort->click();
        return true;
    });
    JobEnd oEnd;
    const int32_t lResult = lRun(poJob, &oEnd);
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(oDialog.sGetTitle(), QString("Zip Project"));
    QCOMPARE(oQuestion.sGetTitle(), QString("Abort operation"));
    QCOMPARE(oQuestion.sGetText(), QString("Do you really want to abort the running operation?"));
    // Exactly one file may remain for either answer: after Yes a half-written archive would show
    // here, after No a temporary one.
    QCOMPARE(QDir(m_sWork + "/archives").entryList(QDir::Files | QDir::Hidden), QStringList{"p.qvxprz"});
    if (bYes) {
        QCOMPARE(lResult, 2);
        QVERIFY(oEnd.bCancelled);
        QCOMPARE(oReadFile(sArchive), QByteArray("an older archive"));
    } else {
        QCOMPARE(lResult, 0);
        QVERIFY(!oEnd.bCancelled);
        QCOMPARE(oRun("unzip", {"-tq", sArchive}).iExit, 0);
    }
}

// Removal never follows a link and stops at the first entry it cannot
// remove.
void QvxProjectJobsTest::removeFolderTree_data()
{
    QTest::addColumn<QString>("sCase");
    QTest::addColumn<bool>("bResult");

    // A folder that does not exist counts as removed, so callers need not check for it first.
    QTest::newRow("missing folder") << "missing" << true;
    QTest::newRow("tree with links to outside") << "links" << true;
    QTest::newRow("folder path is a link") << "linkpath" << true;
    QTest::newRow("read-only sub-folder") << "readonly" << false;
}

void QvxProjectJobsTest::removeFolderTree()
{
    QFETCH(QString, sCase);
    QFETCH(bool, bResult);
    const QString sTree = m_sWork + "/tree";
    const QString sOutside = m_sWork + "/outside";
    // The outside folder has a file and a sub-folder, so both a link to a file and a link to a
    // folder have something to damage if they were followed.
    QVERIFY(bWriteFile(sOutside + "/keep/inner.txt", "keep"));
    QVERIFY(bWriteFile(sOutside + "/keep.txt", "keep"));
    const auto oOutsideBefore = oSnapshot(sOutside);
    QString sRemove = sTree;
    if (sCase == "links") {
        QVERIFY(bWriteFile(sTree + "/data/a.qvxdat", "a"));
        // A hidden file must be listed for removal as well, or its folder would not be empty and
        // could not be deleted.
        QVERIFY(bWriteFile(sTree + "/data/deeper/.hidden", "h"));
        QVERIFY(bWriteFile(sTree + "/p.qvxprj", "p"));
        QVERIFY(QFile::link(sOutside, sTree + "/home"));
        QVERIFY(QFile::link(sOutside, sTree + "/data/deeper/home"));
        QVERIFY(QFile::link(sOutside + "/keep.txt", sTree + "/keep.txt"));
    } else if (sCase == "linkpath") {
        QVERIFY(QFile::link(sOutside, m_sWork + "/link"));
        // With a trailing slash the system resolves the link to its target folder, so a plain
        // listing or removal of this path would work on the outside files. The link itself must go
        // instead.
        sRemove = m_sWork + "/link/";
    } else if (sCase == "readonly") {
        QVERIFY(bWriteFile(sTree + "/locked/inner/x.txt", "x"));
        // Locking "locked" protects its entry "inner", but "inner" itself stays writable. So x.txt
        // can be deleted, while removing "inner" fails and ends the removal.
        vLockFolder(sTree + "/locked", true);
    }
    const bool bHave = m_poProject->bRemoveFolder(sRemove);
    if (sCase == "readonly") {
        // The inner folder's file went before its folder could not.
        const bool bInnerFileGone = !QFileInfo::exists(sTree + "/locked/inner/x.txt");
        const bool bInnerThere = QFileInfo(sTree + "/locked/inner").isDir();
        // The state is collected first and the folder unlocked before any check, because a failing
        // QVERIFY returns at once and would leave a folder that init() cannot clear next time.
        vLockFolder(sTree + "/locked", false);
        QVERIFY(bInnerFileGone);
        QVERIFY(bInnerThere);
    } else {
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
        QVERIFY(!QFileInfo(sRemove).exists() && !QFileInfo(sRemove).isSymLink());
        // Matters for the row with the link, whose target still exists, so a link left in place
        // would be seen here. In the other rows no such link was ever made.
        QVERIFY(!QFileInfo::exists(m_sWork + "/link"));
    }
    QCOMPARE(bHave, bResult);
    QCOMPARE(oSnapshot(sOutside), oOutsideBefore);
}

void QvxProjectJobsTest::filePathLocation_data()
{
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sLocation");

    QTest::newRow("project folder") << "/home/u/projects/P1/P1.qvxprj" << "/home/u/projects/";
    // The location is normally the path without the file and its project folder. If the folder
    // above is the temporary one, it is dropped too: /tmp/x/~qvx_temp/P1/P1.qvxprj gives /tmp/x/
    // and not /tmp/x/~qvx_temp/.
    QTest::newRow("unpacked archive") << "/tmp/x/~qvx_temp/P1/P1.qvxprj" << "/tmp/x/";
    QTest::newRow("~qvx_temp only by its whole name") << "/tmp/x/a~qvx_temp/P1/P1.qvxprj" << "/tmp/x/a~qvx_temp/";
    QTest::newRow("just below the root") << "/P1/P1.qvxprj" << "/";
}

void QvxProjectJobsTest::filePathLocation()
{
    QFETCH(QString, sPath);
    QFETCH(QString, sLocation);
    // The location is worked out from the text of the path alone; the test creates none of these
    // folders.
    ProjectData oData;
    oData.vSetFilePath(sPath);
    QCOMPARE(oData.sFilePath, sPath);
    QCOMPARE(oData.sLocation, sLocation);
}

// The plain helpers of the project folder: deleting a project structure,
// copying the plain files of a folder, copying data files by their endings
// with one job, and the data file name of the settings.
void QvxProjectJobsTest::projectFileHelpers()
{
    const QString sProject = m_sWork + "/P/";
    // Each folder of the project structure gets a file, so deleting has to work on folders that
    // are not empty.
    for (const char* pcFolder : {"data", "setups", "templates", "calculations", "import", "export"})
        QVERIFY(bWriteFile(sProject + pcFolder + "/f.txt", "f"));
    QVERIFY(bWriteFile(sProject + "P.qvxprj", "p"));
    QVERIFY(bWriteFile(sProject + "notes.txt", "stays"));
    QVERIFY(bWriteFile(sProject + "other/o.txt", "stays"));
    ProjectData oData;
    oData.vSetFilePath(sProject + "P.qvxprj");
    // Removes the six folders and the project file named by the path, but neither unknown files
    // and folders nor the project folder itself.
    oData.vDeleteProjectFiles();
    QCOMPARE(lsTree(sProject), (QStringList{"notes.txt", "other", "other/o.txt"}));

    const QString sFrom = m_sWork + "/from/";
    const QString sTo = m_sWork + "/to/";
    for (const char* pcName : {"a.qvxdat", "a_binheader.txt", "a.txt", "notes.csv", "b.wav", "c.bin"})
        QVERIFY(bWriteFile(sFrom + pcName, QByteArray("new ") + pcName));
    QVERIFY(bWriteFile(sFrom + "sub/d.qvxdat", "in a sub-folder"));
    QVERIFY(bWriteFile(sTo + "a.txt", "old a.txt"));
    // Copies only the files directly in the folder, so sub/d.qvxdat is left out, and an existing
    // destination is kept: a.txt still has its old text. bCopyDataFiles() below does replace
    // existing files.
    m_poProject->vCopyFolderFiles(sFrom, sTo);
    QCOMPARE(lsTree(sTo), (QStringList{"a.qvxdat", "a.txt", "a_binheader.txt", "b.wav", "c.bin", "notes.csv"}));
    QCOMPARE(oReadFile(sTo + "a.txt"), QByteArray("old a.txt"));

    const QString sData = m_sWork + "/data/";
    QVERIFY(QDir().mkpath(sData));
    QVERIFY(bWriteFile(sData + "a.qvxdat", "old a.qvxdat"));
    // The last argument names files to leave out. Without c.bin, the endings pick a.qvxdat,
    // a_binheader.txt and b.wav, while a.txt and notes.csv do not count as data files.
    QVERIFY(m_poProject->bCopyDataFiles(sFrom, sData, {"c.bin"}));
    QCOMPARE(lsTree(sData), (QStringList{"a.qvxdat", "a_binheader.txt", "b.wav"}));
    QCOMPARE(oReadFile(sData + "a.qvxdat"), QByteArray("new a.qvxdat"));

    const int lJobs = QVX_JobControl::poGetInstance()->voGetJobs().size();
    // Armed only to prove that no progress dialog appears; it would reject one, so an unexpected
    // dialog could not block the test.
    QVX_DialogAnswerer oNoDialog("QVX_DlgProcessJob", QVX_DialogAnswerer::actReject(), 300);
    // A source folder that does not exist means nothing to copy, which counts as success. The next
    // call reaches the same state by leaving out each data file in the folder.
    QVERIFY(m_poProject->bCopyDataFiles(m_sWork + "/none/", sData, {}));
    QVERIFY(m_poProject->bCopyDataFiles(m_sWork + "/to/", sData, {"a.qvxdat", "a_binheader.txt", "b.wav", "c.bin"},
                                        new QVX_ProjectJobs(m_poWindow->poGetControl())));
    // A copy job runs, and shows its dialog, inside the call.
    QVERIFY(!oNoDialog.bAnswered());
    // The job passed in above was not needed, and it must not stay behind in the job control's
    // list.
    QCOMPARE(QVX_JobControl::poGetInstance()->voGetJobs().size(), lJobs);

    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The settings are one shared object for the whole program, so the path is kept and put back
    // after the check.
    const QString sKept = poSettings->sGetDataFilePath();
    poSettings->vSetDataFilePath(QString("/x/y/run.qvxdat"));
    QCOMPARE(sSettingsPathPart(), QString("run.qvxdat"));
    poSettings->vSetDataFilePath(sKept);
}

// Creates the application object that widgets need and runs the private slots in the order of
// their declaration. The generated moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(QvxProjectJobsTest)
#include "qvxprojectjobs_test.moc"
