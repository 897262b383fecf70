// SPDX-License-Identifier: GPL-3.0-or-later
// Project states: open, active and the reset record; the current data
// file, the import decision and the data write protection.
#include "qvx_file.h"
#include "qvx_project.h"
#include "qvx_settings.h"
#include "qvxdialoganswerer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include "qvx_testpaths.h"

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
    QTest::newRow("named project, files elsewhere are referenced") << 2 << lsOutside << true;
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
    // A named project references what it imports.
    QCOMPARE(oProject.bGetImportCopies(), !(iProject == 2 && !lsPaths.isEmpty()));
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

QTEST_MAIN(QvxProjectTest)
#include "qvxproject_test.moc"
