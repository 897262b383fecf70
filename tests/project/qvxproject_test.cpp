// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Project states: open, active and the reset record; the current data
// file, the import decision and the data write protection.
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "automation/qvx_filelock.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QTimer>
#include <QSignalSpy>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

#include <thread>
#include <unistd.h>

namespace {
void vTouch(const QString& sPath)
{
    QVERIFY(QDir().mkpath(QFileInfo(sPath).path()));
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("x");
}

void vLink(const QString& sTarget, const QString& sLink)
{
    QVERIFY(QDir().mkpath(QFileInfo(sLink).path()));
    QCOMPARE(::symlink(QFile::encodeName(sTarget).constData(), QFile::encodeName(sLink).constData()), 0);
}

bool bExistsNoFollow(const QString& sPath)
{
    return QFileInfo(sPath).exists() || QFileInfo(sPath).isSymLink();
}
}  // namespace

class QvxProjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newProjectIsNeitherOpenNorActive();
    void states_data();
    void states();
    void resetClearsOpenAndPath();
    void folders();
    void currentFileAnnounced();
    void importFiles_data();
    void importFiles();
    void dataWriteProtection_data();
    void dataWriteProtection();
    void objectState();
    void userSettings();
    void closeProject_data();
    void closeProject();
    void closeEarlierRecordsFirst();
    void temporaryProjectOverALink();
    void displayCommentsReachTheirChannels();
    void stopAllJobsWaitsForRunningJobs();
};

void QvxProjectTest::newProjectIsNeitherOpenNorActive()
{
    QVX_Project oProject;
    QVERIFY(oProject.parent() == nullptr);
    QVERIFY(!oProject.bIsOpen());
    QVERIFY(!oProject.bIsActive());
    QVERIFY(!oProject.bIsCreating());
    QVERIFY(oProject.oGetData().sFilePath.isEmpty());
}

void QvxProjectTest::states_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("creating");
    QTest::addColumn<bool>("isOpen");
    QTest::addColumn<bool>("isActive");
    QTest::newRow("no project") << false << false << false << false;
    QTest::newRow("project open") << true << false << true << true;
    // A project being created already counts as open for setups and settings.
    QTest::newRow("being created") << false << true << false << true;
    QTest::newRow("open and storing anew") << true << true << true << true;
}

void QvxProjectTest::states()
{
    QFETCH(bool, open);
    QFETCH(bool, creating);
    QFETCH(bool, isOpen);
    QFETCH(bool, isActive);
    QVX_Project oProject;
    oProject.oGetData().bOpen = open;
    oProject.vSetCreating(creating);
    QCOMPARE(oProject.bIsOpen(), isOpen);
    QCOMPARE(oProject.bIsActive(), isActive);
}

void QvxProjectTest::resetClearsOpenAndPath()
{
    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    oData.bOpen = true;
    oData.sFilePath = QStringLiteral("/home/u/QVX_ApplicationData/projects/Run/Run.qvxprj");
    const ProjectData oCopy = oData;
    oData.vReset();
    QVERIFY(!oProject.bIsOpen());
    QVERIFY(oData.sFilePath.isEmpty());
    // A copy is a value of its own (earlier records are kept as copies).
    QVERIFY(oCopy.bOpen);
    QCOMPARE(oCopy.sFilePath, QStringLiteral("/home/u/QVX_ApplicationData/projects/Run/Run.qvxprj"));
}

void QvxProjectTest::folders()
{
    ProjectData oData;
    QVERIFY(oData.sGetFolder().isEmpty());
    oData.sFilePath = QStringLiteral("/p/Run/Run.qvxprj");
    QCOMPARE(oData.sGetFolder(), QStringLiteral("/p/Run/"));
    QCOMPARE(oData.sGetDataFolder(), QStringLiteral("/p/Run/data/"));
    QCOMPARE(oData.sGetImportFolder(), QStringLiteral("/p/Run/import/"));
    QVX_Project oProject;
    oProject.oGetData() = oData;
    // Without an open project there is no project folder.
    QVERIFY(oProject.sGetProjectFolder().isEmpty());
    oProject.oGetData().bOpen = true;
    QCOMPARE(oProject.sGetProjectFolder(), QStringLiteral("/p/Run/"));
}

// The navigator hears of every current file, also of the same one again.
void QvxProjectTest::currentFileAnnounced()
{
    QVX_Project oProject;
    QSignalSpy oNavigator(&oProject, qOverload<const QString&>(&QVX_Project::sigUpdateNavigator));
    oProject.vSetCurrentFile(QStringLiteral("/p/Run/data/a.qvxdat"));
    oProject.vSetCurrentFile(QStringLiteral("/p/Run/data/a.qvxdat"));
    oProject.vSetCurrentFile(QStringLiteral("/p/Run/data/b.qvxdat"));
    QCOMPARE(oNavigator.count(), 3);
    QCOMPARE(oNavigator.at(2).at(0).toString(), QStringLiteral("/p/Run/data/b.qvxdat"));
    QCOMPARE(oProject.sGetCurrentFile(), QStringLiteral("/p/Run/data/b.qvxdat"));
    oProject.oGetData().vReset();
    QVERIFY(oProject.sGetCurrentFile().isEmpty());
}

void QvxProjectTest::importFiles_data()
{
    QTest::addColumn<int>("iProject");  // 0 none, 1 default project, 2 named project
    QTest::addColumn<QStringList>("lsPaths");
    QTest::addColumn<bool>("bImport");
    const QStringList lsOutside{"/data/a.qvxdat", "/data/b.wav"};
    QTest::newRow("no project, the caller imports") << 0 << lsOutside << true;
    QTest::newRow("no project, nothing chosen") << 0 << QStringList() << true;
    QTest::newRow("default project takes every file") << 1 << lsOutside << true;
    QTest::newRow("open project, empty list") << 1 << QStringList() << false;
    QTest::newRow("first file in the project folder")
        << 2 << QStringList{"/p/Run/import/a.qvxdat", "/data/b.wav"} << true;
}

void QvxProjectTest::importFiles()
{
    QFETCH(int, iProject);
    QFETCH(QStringList, lsPaths);
    QFETCH(bool, bImport);
    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    oData.bOpen = iProject != 0;
    oData.bTemporary = iProject == 1;
    oData.sFilePath = QStringLiteral("/p/Run/Run.qvxprj");
    oProject.vSetImportCopies(true);
    // No question is asked in any of these cases.
    QVX_DialogAnswerer oNoBox(QString(), QVX_DialogAnswerer::actReject(), 200);
    QCOMPARE(oProject.bImportFiles(lsPaths), bImport);
    QVERIFY(!oNoBox.poGetDialog());
    // Files of the project itself are referenced, not copied again.
    QCOMPARE(oProject.oGetData().bSettingsChanged, !(iProject == 2 && !lsPaths.isEmpty()));
}

void QvxProjectTest::dataWriteProtection_data()
{
    QTest::addColumn<bool>("bOpen");
    QTest::addColumn<bool>("bProtected");
    QTest::addColumn<bool>("bTemporaryStorage");
    QTest::addColumn<bool>("bFileExists");
    QTest::addColumn<bool>("bRefused");
    QTest::newRow("no project") << false << true << false << true << false;
    QTest::newRow("not protected") << true << false << false << true << false;
    QTest::newRow("temporary storage") << true << true << true << true << false;
    QTest::newRow("new data file") << true << true << false << false << false;
    QTest::newRow("existing data file") << true << true << false << true << true;
}

// The acquisition must not overwrite a protected project's data file; the
// user is told why in the "Overwrite Protection" box.
void QvxProjectTest::dataWriteProtection()
{
    QFETCH(bool, bOpen);
    QFETCH(bool, bProtected);
    QFETCH(bool, bTemporaryStorage);
    QFETCH(bool, bFileExists);
    QFETCH(bool, bRefused);
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxproject";
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir));
    qputenv("HOME", sDir.toLocal8Bit());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUseTmpFile(bTemporaryStorage);
    poSettings->vSetUseContinFiles(false);
    poSettings->vSetFileType(QVX_File::kFormatNative);
    const QString sData = sDir + "/run.qvxdat";
    poSettings->vSetDataFilePath(sData);
    QVERIFY(poSettings->poGetAcquisitionFileStorage());
    if (bFileExists) {
        QFile oFile(sData);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
    }
    QVX_Project oProject;
    oProject.oGetData().bOpen = bOpen;
    oProject.oGetData().bDataWriteProtection = bProtected;
    oProject.oGetData().sFilePath = sDir + "/Run/Run.qvxprj";
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), bRefused ? 5000 : 200);
    QCOMPARE(oProject.bDataWriteProtected(), bRefused);
    QCOMPARE(oBox.bAnswered(), bRefused);
    if (bRefused)
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Overwrite Protection"));
    QVX_Settings::vDeleteInstance();
}

// The signals in the order the program's connections and the meta-object
// clients rely on; the object starts in project mode with its single-shot
// restart timer.
void QvxProjectTest::objectState()
{
    QVX_Project oProject;
    QStringList lsSignals;
    const QMetaObject* poMeta = oProject.metaObject();
    for (int i = poMeta->methodOffset(); i < poMeta->methodCount(); ++i)
        if (poMeta->method(i).methodType() == QMetaMethod::Signal)
            lsSignals << QString::fromLatin1(poMeta->method(i).methodSignature());
    QCOMPARE(lsSignals, (QStringList{"sigProjectOpen(bool)", "sigFileSettingsChanged()", "sigUpdateProjectInfos()",
                                     "sigUpdateNavigator()", "sigUpdateNavigator(QString)",
                                     "sigProjectSettingsChanged()", "sigStatusMessage(QString)"}));
    QVERIFY(oProject.bProjectMode);
    QVERIFY(!oProject.bStored && !oProject.bGeneratorSignalsStored);
    const QList<QTimer*> voTimers = oProject.findChildren<QTimer*>();
    QCOMPARE(voTimers.size(), 1);
    QVERIFY(voTimers.first()->isSingleShot());
    QVERIFY(!oProject.bIsUnsaved());
    oProject.oGetData().bOpen = oProject.oGetData().bTemporary = true;
    QVERIFY(oProject.bIsUnsaved());

    // The project takes the program's lock object with it.
    QVX_FileLock::poGetInstance();
    { QVX_Project oOther; }
    QVERIFY(!QVX_FileLock::poGetExistingInstance());
}

// The display-area settings come back after a project replaced them; with
// nothing remembered they stay as they are.
void QvxProjectTest::userSettings()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bMdiTabBar = true;
    poSettings->m_lMdiTabPosition = 3;
    QVX_Project oProject;
    oProject.vRestoreUserSettings();
    QCOMPARE(poSettings->m_bMdiTabBar, true);
    QCOMPARE(poSettings->m_lMdiTabPosition, 3);
    oProject.vRememberUserSettings();
    poSettings->m_bMdiTabBar = false;
    poSettings->m_lMdiTabPosition = 1;
    oProject.vRestoreUserSettings();
    QCOMPARE(poSettings->m_bMdiTabBar, true);
    QCOMPARE(poSettings->m_lMdiTabPosition, 3);
    QVX_Settings::vDeleteInstance();
}

void QvxProjectTest::closeProject_data()
{
    QTest::addColumn<int>("lKind");  // 0 named, 1 temporary, 2 temporary record naming another folder
    QTest::newRow("named project") << 0;
    QTest::newRow("temporary project") << 1;
    QTest::newRow("temporary record of another folder") << 2;
}

// Closing deletes the "~" files of "data/" and "import/" (a link goes, its
// target stays), releases the lock and keeps the path for a restart; only
// the program's own temporary folder is removed, and no link is followed.
void QvxProjectTest::closeProject()
{
    QFETCH(int, lKind);
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxproject_close";
    QDir(sHome).removeRecursively();
    QVERIFY(QDir().mkpath(sHome));
    qputenv("HOME", sHome.toLocal8Bit());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sOutside = sHome + "/outside";
    vTouch(sOutside + "/keep.qvxdat");

    QVX_Project oProject;
    QString sFolder;
    if (lKind == 1) {
        oProject.vCreateTemporaryProject();
        sFolder = poSettings->sGetProjectDir() + "~unknown";
        QCOMPARE(QFileInfo(oProject.oGetData().sFilePath).absolutePath(), sFolder);
    } else {
        sFolder = sHome + "/Run";
        oProject.oGetData().bOpen = true;
        oProject.oGetData().bTemporary = lKind == 2;
        oProject.oGetData().sFilePath = sFolder + "/Run.qvxprj";
    }
    const QString sPath = oProject.oGetData().sFilePath;
    vTouch(sPath);
    vTouch(sFolder + "/data/~tmp.qvxdat");
    vTouch(sFolder + "/data/run.qvxdat");
    vTouch(sFolder + "/import/~part.wav");
    vTouch(sFolder + "/data/~folder/inner.qvxdat");
    vLink(sOutside + "/keep.qvxdat", sFolder + "/data/~link.qvxdat");
    // A link inside the folder to a folder elsewhere: never walked.
    vLink(sOutside, sFolder + "/setups/elsewhere");
    QVERIFY(QVX_FileLock::bLockFile(sPath));

    QSignalSpy oOpen(&oProject, &QVX_Project::sigProjectOpen);
    oProject.vCloseAllProjectData();
    QCOMPARE(oOpen.count(), 1);
    QCOMPARE(oOpen.at(0).at(0).toBool(), false);
    QVERIFY(!oProject.bIsOpen());
    // A restart after the close reads the project's path.
    QCOMPARE(oProject.oGetData().sFilePath, sPath);
    QVERIFY(QFile::exists(sOutside + "/keep.qvxdat"));
    if (lKind == 1) {
        QVERIFY(!bExistsNoFollow(sFolder));
    } else {
        QVERIFY(QFile::exists(sFolder + "/data/run.qvxdat"));
        QVERIFY(QFile::exists(sFolder + "/data/~folder/inner.qvxdat"));
        QVERIFY(!bExistsNoFollow(sFolder + "/data/~tmp.qvxdat"));
        QVERIFY(!bExistsNoFollow(sFolder + "/data/~link.qvxdat"));
        QVERIFY(!bExistsNoFollow(sFolder + "/import/~part.wav"));
        QVERIFY(QFileInfo(sFolder + "/setups/elsewhere").isSymLink());
        QVERIFY(!QFile::exists(QVX_FileLock::sGetLockFileName(sPath)));
    }
    QVX_FileLock::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

// Earlier records still open are closed with the current one; a current
// record that is not open only gives up its lock.
void QvxProjectTest::closeEarlierRecordsFirst()
{
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxproject_earlier";
    QDir(sHome).removeRecursively();
    qputenv("HOME", sHome.toLocal8Bit());
    QVX_Project oProject;
    ProjectData oEarlier;
    oEarlier.bOpen = true;
    oEarlier.sFilePath = sHome + "/Old/Old.qvxprj";
    vTouch(oEarlier.sFilePath);
    vTouch(sHome + "/Old/data/~tmp.qvxdat");
    QVERIFY(QVX_FileLock::bLockFile(oEarlier.sFilePath));
    oProject.oGetEarlierData() << oEarlier;
    oProject.oGetData().sFilePath = sHome + "/New/New.qvxprj";
    vTouch(oProject.oGetData().sFilePath);
    QVERIFY(QVX_FileLock::bLockFile(oProject.oGetData().sFilePath));

    oProject.vCloseAllProjectData();
    QVERIFY(!QFile::exists(sHome + "/Old/data/~tmp.qvxdat"));
    QVERIFY(!QFile::exists(QVX_FileLock::sGetLockFileName(oEarlier.sFilePath)));
    QVERIFY(!QFile::exists(QVX_FileLock::sGetLockFileName(oProject.oGetData().sFilePath)));
    QVERIFY(oProject.oGetEarlierData().isEmpty());
    QVX_FileLock::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

// A "~unknown" that is a link: creating the temporary project replaces the
// link by a folder of its own, and closing never empties the link's target.
void QvxProjectTest::temporaryProjectOverALink()
{
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxproject_link";
    QDir(sHome).removeRecursively();
    QVERIFY(QDir().mkpath(sHome));
    qputenv("HOME", sHome.toLocal8Bit());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sTemporary = poSettings->sGetProjectDir() + "~unknown";
    const QString sTarget = sHome + "/precious";
    vTouch(sTarget + "/data.qvxdat");
    vLink(sTarget, sTemporary);

    {
        // A record claiming the linked folder as the temporary project.
        QVX_Project oProject;
        oProject.oGetData().bOpen = oProject.oGetData().bTemporary = true;
        oProject.oGetData().sFilePath = sTemporary + "/~unknown.qvxprj";
        oProject.vCloseAllProjectData();
        QVERIFY(QFile::exists(sTarget + "/data.qvxdat"));
    }
    QVX_Project oProject;
    oProject.vCreateTemporaryProject();
    QVERIFY(oProject.bIsTemporary());
    QVERIFY(QFile::exists(sTarget + "/data.qvxdat"));
    QVERIFY(!QFileInfo(sTemporary).isSymLink());
    QVERIFY(QFileInfo(sTemporary).isDir());
    oProject.vCloseAllProjectData();
    QVERIFY(!bExistsNoFollow(sTemporary));
    QVERIFY(QFile::exists(sTarget + "/data.qvxdat"));
    QVX_Settings::vDeleteInstance();
}

// Comments the project file keeps go to the channel of that name; other
// channels get none, and a channel's own comments stay.
void QvxProjectTest::displayCommentsReachTheirChannels()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poFft = new QVX_FileAIChannel(poSettings->lGetNextFileChannelId());
    poFft->vSetName("FFT_1");
    poFft->vAddComment(3, "own");
    poSettings->vAddFileChannel(poFft);
    auto* poOther = new QVX_FileAIChannel(poSettings->lGetNextFileChannelId());
    poOther->vSetName("Other");
    poSettings->vAddFileChannel(poOther);
    QVX_Project oProject;
    oProject.oGetData().oDisplayComments << ProjectData::ChannelComments{"FFT_1", {{7u, "peak"}, {5000000000u, "far"}}}
                                         << ProjectData::ChannelComments{"FFT_1", {{9u, "second entry"}}}
                                         << ProjectData::ChannelComments{"Gone", {{1u, "nobody"}}};
    oProject.vApplyDisplayComments();
    QCOMPARE(poFft->oGetComments(),
             (QMap<int64_t, QString>{{3, "own"}, {7, "peak"}, {5000000000LL, "far"}}));
    QVERIFY(poFft->bHasComments());
    QVERIFY(poOther->oGetComments().isEmpty());
    QVX_Settings::vDeleteInstance();
}

// Closing a project ends the calculation jobs first: the GUI thread waits,
// processing events, until a running job has ended; called from another
// thread it waits for nothing.
void QvxProjectTest::stopAllJobsWaitsForRunningJobs()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    auto* poJob = new QVX_TestCalcJob("held", QString(), QString(), poJobs->lNewJobId(), 1);
    poJob->vHold();
    poJobs->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poJobs->vStartJobs();
    QTRY_VERIFY(poJob->bIsInside());

    QVX_Project oProject;
    QTest::ignoreMessage(QtWarningMsg, "The project's jobs can only be stopped from the GUI thread");
    bool bOtherStopped = true;
    std::thread oOther([&oProject, &bOtherStopped] { bOtherStopped = oProject.bStopAllJobs(); });
    oOther.join();
    QVERIFY(!bOtherStopped);
    QVERIFY(!poJobs->bNoJobs());

    // A job that does not come out of its body within the bound: the wait
    // gives up and says so, the job is left as it is.
    QTest::ignoreMessage(QtWarningMsg, "Closing the project: the calculation jobs did not end within 200 ms");
    QVERIFY(!oProject.bStopAllJobs(200));
    QVERIFY(!poJobs->bNoJobs());
    QVERIFY(poJob->bIsInside());

    // The job ends while the GUI thread waits in the project.
    bool bReleased = false;
    QTimer::singleShot(100, &oProject, [poJob, &bReleased] {
        bReleased = true;
        poJob->vRelease();
    });
    QVERIFY(oProject.bStopAllJobs());
    QVERIFY(bReleased);
    QVERIFY(poJobs->bNoJobs());
    QVX_JobControl::vDeleteInstance();
}

QTEST_MAIN(QvxProjectTest)
#include "qvxproject_test.moc"
