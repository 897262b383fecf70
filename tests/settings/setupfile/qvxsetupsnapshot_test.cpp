// SPDX-License-Identifier: GPL-3.0-or-later
// The settings part of a setup: the snapshot of the live settings and the
// apply of a loaded one, with and without an open project.
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/setupfile/programsettingssetup.h"
#include "settings/qvx_file.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettinglist.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

namespace {

// The entry starts at 0 and gets its limits only afterwards, so a caller's range should contain 0,
// as both ranges used here do (0..100 and -100..2000).
QVX_InternalSettingInt* poIntEntry(int32_t lId, const QString& sName, int32_t lMin, int32_t lMax,
                                   int32_t lStep)
{
    auto* po = new QVX_InternalSettingInt(lId, 0);
    po->vSetName(sName);
    po->vSetMin(lMin);
    po->vSetMax(lMax);
    po->vSetStep(lStep);
    return po;
}

// The range is fixed at 0..100. engineSettingsUnmentionedKept relies on the upper end when it
// applies 1e6 and expects 100.
QVX_InternalSettingDouble* poDoubleEntry(int32_t lId, const QString& sName, double dValue)
{
    auto* po = new QVX_InternalSettingDouble(lId, dValue, 0.0, 100.0);
    po->vSetName(sName);
    return po;
}

// Reads the live bar chart sampling rate, which a setup record carries as
// dBarChartModeSamplingRate. The cast is unchecked, so entry 1003 must exist and must be a double
// entry.
double dAppliedRate(QVX_Settings* po)
{
    return static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->dGetValue();
}

}  // namespace

// The tests share one settings singleton and one temporary home. Qt Test calls cleanup() after
// each test function and after each data row, so a row starts with a newly built singleton, while
// folders made below the home stay until the test object is destroyed. A pointer from
// poGetInstance() is therefore valid only within one row.
class QVX_SetupSnapshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void snapshotCopiesEverything();
    void applyOptionsAndExport_data();
    void applyOptionsAndExport();
    void applyWithProject();
    void applyWithoutProject_data();
    void applyWithoutProject();
    void engineSettings_data();
    void engineSettings();
    void engineSettingsUnmentionedKept();

private:
    // Removed from disk by its destructor, so it has to be a member: as a local of initTestCase()
    // it would be gone before the first test ran.
    QTemporaryDir m_oHome;
};

// Runs once before the first test, hence before the first poGetInstance(). QSettings::setPath()
// does not affect QSettings objects that already exist, so the redirection has to come first to
// keep the user's own configuration out of the tests.
void QVX_SetupSnapshotTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// Dropping the singleton is what lets the tests expect default values, such as export mode 0 and
// an upper export limit of 16383 in the row without export.
void QVX_SetupSnapshotTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

// Changes some settings and leaves others at their defaults, then expects the snapshot to report
// both kinds. Expected folders are read from the getters because they depend on the temporary
// home.
void QVX_SetupSnapshotTest::snapshotCopiesEverything()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetDataFileOverwrite(true);
    po->vSetSeqScriptPath("/s/seq.py");
    po->m_oExport.llTo = 99;
    po->vSetTemplateFilePath("/t/rep.qvxtpl");
    // Written through the GUI entry but expected back as dBarChartModeSamplingRate, which ties the
    // record's field to entry 1003.
    static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->vSetValue(5000.0);
    auto* poBool = new QVX_InternalSettingBool(1, true);
    poBool->vSetName("B");
    po->vAddInternalSetting(poBool);
    po->vAddInternalSetting(poIntEntry(2, "I", 0, 100, 1));
    po->vAddInternalSetting(poDoubleEntry(3, "D", 2.5));
    auto* poList = new QVX_InternalSettingList(4);
    poList->vSetName("L");
    // A list entry is set as a number but leaves the snapshot as text, here "3". The apply side
    // accepts the same form, see "Choice" in engineSettingsUnmentionedKept.
    poList->vSetValue(3);
    po->vAddInternalSetting(poList);
    auto* poString = new QVX_InternalSettingString(5);  // another type: left out
    poString->vSetName("S");
    po->vAddInternalSetting(poString);
    po->vAddInternalSetting(poDoubleEntry(6, "I", 7.5));  // a later entry of the same name wins

    const ProgramSettingsSetup o = po->oGetSetupSnapshot();
    QCOMPARE(o.bUseTmpFile, true);
    QCOMPARE(o.bAutoStoreDate, true);
    QCOMPARE(o.bDataFileOverwrite, true);
    QCOMPARE(o.bUpdateReplayMemsizeToAssignedChannelLength, true);
    // The live default is -1, whereas a fresh record holds 0. applyOptionsAndExport uses this
    // difference to see whether the export part was taken.
    QCOMPARE(o.lExportDisplayID, -1);
    QCOMPARE(o.llExportTo, qint64(99));
    QCOMPARE(o.dwFileType, 1u);
    QCOMPARE(o.dwExportASCIIFormat, 0x01010202u);
    QCOMPARE(o.dwExportASCIIPrecision, 5u);
    QCOMPARE(o.dwExportVCDFormat, 17u);
    QCOMPARE(o.dBarChartModeSamplingRate, 5000.0);
    QCOMPARE(o.sWorkingDirectory, po->sGetWorkingDir());
    QCOMPARE(o.sStoreFilePath, po->sGetDataFilePath());
    QCOMPARE(o.sExportDirectory, po->sGetExportDir());
    QCOMPARE(o.sAutoStoreFileName, QString("autostore"));
    QCOMPARE(o.sReportTemplateFilePath, QString("/t/rep.qvxtpl"));
    QCOMPARE(o.sSeqScriptPath, QString("/s/seq.py"));
    // Six entries give four keys: "S" is left out and the two entries named "I" share one key. The
    // comparison also covers the order, which is ascending by name and not the order of adding (B,
    // I, D, L).
    QCOMPARE(o.oEngineSettings.keys(), QStringList({"B", "D", "I", "L"}));
    QCOMPARE(o.oEngineSettings.value("B").type(), QVariant::Bool);
    QCOMPARE(o.oEngineSettings.value("D").toDouble(), 2.5);
    // The type shows which "I" survived: the integer entry was replaced as a whole by the later
    // double entry, not just given its value.
    QCOMPARE(o.oEngineSettings.value("I").type(), QVariant::Double);
    QCOMPARE(o.oEngineSettings.value("I").toDouble(), 7.5);
    QCOMPARE(o.oEngineSettings.value("L").type(), QVariant::String);
    QCOMPARE(o.oEngineSettings.value("L").toString(), QString("3"));
}

void QVX_SetupSnapshotTest::applyOptionsAndExport_data()
{
    QTest::addColumn<uint32_t>("dwASCIIFormat");
    QTest::addColumn<double>("dRate");
    QTest::addColumn<double>("dExpRate");
    QTest::newRow("export taken, rate in range") << 0x1u << 2000.0 << 2000.0;
    QTest::newRow("no export, rate above max") << 0u << 1e9 << 100000.0;
    QTest::newRow("rate below min") << 0x1u << 1.0 << 1000.0;
}

void QVX_SetupSnapshotTest::applyOptionsAndExport()
{
    QFETCH(uint32_t, dwASCIIFormat);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // bUseTmpFile and bAutoStoreDate are left untouched here and are false in a fresh record,
    // while the live defaults are true. The two false results below thus prove that the record
    // overwrites the live options.
    ProgramSettingsSetup o;  // a fresh record: what a file without keys gives
    o.bDataFileOverwrite = true;
    o.bRunSeqScript = true;
    o.lAutoStoreMaxFiles = 12;
    o.dwFileType = 16;
    o.sAutoStoreFileName = "run";
    o.sReportFilePath = "/r/out.pdf";
    o.sSeqScriptPath = "/s/x";
    o.sReportTemplateFilePath = "/t/a.qvxtpl";
    o.dwExportASCIIFormat = dwASCIIFormat;
    o.lExportMode = 3;
    o.llExportTo = 7;
    // 0x1FF & 0xFF is 0xFF, the value expected below.
    o.dwExportASCIIPrecision = 0x1FF;  // only 8 bits are kept
    QFETCH(double, dRate);
    o.dBarChartModeSamplingRate = dRate;
    // The spy has to be connected before the apply, as it records only signals emitted after its
    // construction.
    QSignalSpy oSpy(po, &QVX_Settings::sigTemplateFilePathSet);

    po->vApplySetupSnapshot(o);
    QCOMPARE(po->bGetUseTmpFile(), false);
    QCOMPARE(po->bGetAutoStoreDate(), false);
    QCOMPARE(po->bGetDataFileOverwrite(), true);
    QCOMPARE(po->bGetRunSeqScript(), true);
    QCOMPARE(po->lGetFileType(), 16);
    QCOMPARE(po->sGetAutoStoreFileName(), QString("run"));
    QCOMPARE(po->sGetReportFilePath(), QString("/r/out.pdf"));
    QCOMPARE(po->sGetSeqScriptPath(), QString("/s/x"));
    QCOMPARE(po->oGetSetupSnapshot().lAutoStoreMaxFiles, 12);
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(oSpy.at(0).at(0).toBool(), true);
    QCOMPARE(po->oGetSetupSnapshot().sReportTemplateFilePath, QString("/t/a.qvxtpl"));
    // The export part is taken or refused as a whole. With format 0 the mode 3 and the limit 7
    // from the record are dropped as well, and the defaults 0 and 16383 remain.
    if (dwASCIIFormat != 0) {
        QCOMPARE(po->m_oExport.lMode, 3);
        QCOMPARE(po->m_oExport.llTo, qint64(7));
        QCOMPARE(int(po->m_oExport.byASCIIPrecision), 0xFF);
        QCOMPARE(po->m_oExport.lDisplayID, 0);
    } else {
        QCOMPARE(po->m_oExport.lMode, 0);
        QCOMPARE(po->m_oExport.llTo, qint64(16383));
        QCOMPARE(po->m_oExport.dwASCIIFormat, 0x01010202u);
        QCOMPARE(po->m_oExport.lDisplayID, -1);
    }
    QTEST(dAppliedRate(po), "dExpRate");
    // sGetAppDataDir() ends with a slash, since "data" is appended directly. This folder is the
    // fallback that applyWithoutProject expects for missing folders.
    QVERIFY(QFileInfo(po->sGetAppDataDir() + "data").isDir());
}

// With an open project, the folders come from the place of the project file. From the stored data
// file path only the file name survives, and a stored export or import folder counts only if it
// exists.
void QVX_SetupSnapshotTest::applyWithProject()
{
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_Project oProject;
    // The project is only marked open and given a path. No project file is written, so the folders
    // checked below are made by the apply.
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = oDir.path() + "/proj.qvxprj";
    po->vSetProject(&oProject);
    const QString sP = oDir.path() + "/";
    // Has to exist before the apply. The import folder "missing" is not created and shows the
    // other case: it falls back to "export/" in the project folder.
    QDir().mkpath(sP + "myexp");

    ProgramSettingsSetup o;
    o.dwFileType = 1;
    o.sWorkingDirectory = m_oHome.path();  // ignored with a project
    // The folder "/old" is discarded and "run.qvxdat" is joined to the project's data folder.
    o.sStoreFilePath = "/old/run.qvxdat";
    o.sExportDirectory = sP + "myexp";
    o.sImportDirectory = sP + "missing";
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetWorkingDir(), sP + "data/");
    QCOMPARE(po->sGetFIRCoeffDir(), sP + "data/");
    QCOMPARE(po->sGetCalcDir(), sP + "data/calc/");
    QVERIFY(QFileInfo(sP + "data/calc").isDir());
    QCOMPARE(po->sGetTempFilePath(), sP + "data/temp/temp.qvxdat");
    QVERIFY(QFileInfo(sP + "data/temp").isDir());
    QCOMPARE(po->sGetDataFilePath(), sP + "data/run.qvxdat");
    QCOMPARE(po->sGetExportDir(), sP + "myexp");
    QCOMPARE(po->sGetImportDir(), sP + "export/");

    o.sStoreFilePath.clear();  // no name: "data" in the storage format
    o.dwFileType = 16;
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetDataFilePath(), sP + "data/data.qvxdat.bin");
    // The project is a local object and the singleton lives on until cleanup(), so the pointer
    // must be cleared before the project goes out of scope.
    po->vSetProject(nullptr);
}

// The stored folder decides first: if it exists the path stays there, otherwise only the file name
// moves to the application's data folder. Then the file type decides the extension, which is
// appended and not exchanged ("notes.txt" becomes "notes.txt.qvxdat") and is not doubled when
// already present.
void QVX_SetupSnapshotTest::applyWithoutProject_data()
{
    QTest::addColumn<QString>("sStore");   // "~" is the temporary folder
    QTest::addColumn<uint32_t>("dwFileType");
    QTest::addColumn<QString>("sExpected");  // "@" is the application's data folder
    QTest::newRow("existing folder kept") << "~/run.qvxdat" << 1u << "~/run.qvxdat";
    // A setup cannot aim the next acquisition at a file of another kind.
    QTest::newRow("existing folder, foreign file gets the extension")
        << "~/notes.txt" << 1u << "~/notes.txt.qvxdat";
    QTest::newRow("existing folder, binary format") << "~/run" << 16u << "~/run.bin";
    QTest::newRow("missing folder: own data folder") << "/no/such/run" << 1u << "@/run.qvxdat";
    QTest::newRow("missing folder with extension") << "/no/such/r.qvxdat" << 1u << "@/r.qvxdat";
    QTest::newRow("empty") << "" << 1u << "@/data.qvxdat";
}

void QVX_SetupSnapshotTest::applyWithoutProject()
{
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QFETCH(QString, sStore);
    QFETCH(uint32_t, dwFileType);
    QFETCH(QString, sExpected);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // absolutePath() returns no trailing slash, so the folder comparisons below add one, while the
    // "@" rows bring their own.
    const QString sOwn = QDir(po->sGetAppDataDir() + "data").absolutePath();
    // The placeholders are resolved here because the temporary folder has a new name in each run,
    // which the data function can't know.
    sStore.replace("~", oDir.path());
    sExpected.replace("~", oDir.path()).replace("@", sOwn);

    ProgramSettingsSetup o;
    o.dwFileType = dwFileType;
    o.sStoreFilePath = sStore;
    o.sWorkingDirectory = oDir.path();  // exists, without a trailing "/"
    // The counterpart to the working directory: a slash that is already there must not be doubled.
    o.sExportDirectory = oDir.path() + "/";
    o.sImportDirectory = "/no/such/import";
    o.sFIRCoeffDirectory = "/no/such/fir";
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetDataFilePath(), sExpected);
    QCOMPARE(po->sGetWorkingDir(), oDir.path() + "/");
    QCOMPARE(po->sGetTempFilePath(), oDir.path() + "/temp.qvxdat");
    QCOMPARE(po->sGetExportDir(), oDir.path() + "/");
    // The two missing folders fall back differently: import goes to the application's data folder,
    // the FIR coefficients go to the working directory.
    QCOMPARE(po->sGetImportDir(), sOwn + "/");
    QCOMPARE(po->sGetFIRCoeffDir(), oDir.path() + "/");

    o.sWorkingDirectory = "/no/such/work";
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetWorkingDir(), sOwn + "/");

    // A folder that holds a "temp.qvxdat" (and a "temp_1.qvxdat") of the
    // user's: the temporary data file takes the next free name.
    QTemporaryDir oUser;
    // Two occupied names make the search go beyond its first alternative: temp and temp_1 are
    // taken, so temp_2 is expected.
    for (const char* pszName : {"/temp.qvxdat", "/temp_1.qvxdat"}) {
        QFile oFile(oUser.path() + pszName);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("the user's own data");
    }
    o.sWorkingDirectory = oUser.path();
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetTempFilePath(), oUser.path() + "/temp_2.qvxdat");
    // The temporary file object has to follow the path reported by the getter, otherwise data
    // would be written to a different file.
    QCOMPARE(po->poGetTempFile()->sGetPath(), oUser.path() + "/temp_2.qvxdat");
    // Applied again, also once its file was written, it keeps the path it
    // has (no new file each time).
    {
        // The inner scope closes the file before the next apply. Now temp_2 exists on disk too,
        // and a search that took it for a foreign file would move on to temp_3.
        QFile oOwn(oUser.path() + "/temp_2.qvxdat");
        QVERIFY(oOwn.open(QIODevice::WriteOnly));
    }
    po->vApplySetupSnapshot(o);
    QCOMPARE(po->sGetTempFilePath(), oUser.path() + "/temp_2.qvxdat");
}

// Values are limited to -100..2000 and cut to a multiple of the step. The cut goes toward zero, so
// -15 gives -10 and not -20. The 1 << 40 row catches an early conversion to 32 bits, which would
// leave 0 instead of the maximum 2000. Step 0 means no cut.
void QVX_SetupSnapshotTest::engineSettings_data()
{
    QTest::addColumn<int32_t>("lStep");
    QTest::addColumn<QVariant>("oValue");
    QTest::addColumn<int32_t>("lExpected");
    QTest::newRow("cut to step") << 10 << QVariant(1001) << 1000;
    QTest::newRow("negative cut toward zero") << 10 << QVariant(-15) << -10;
    QTest::newRow("above max") << 10 << QVariant(5000) << 2000;
    QTest::newRow("far above int range") << 10 << QVariant(qlonglong(1) << 40) << 2000;
    QTest::newRow("below min") << 10 << QVariant(-5000) << -100;
    QTest::newRow("step 0 uncut") << 0 << QVariant(1001) << 1001;
    QTest::newRow("text value") << 1 << QVariant(QString("42")) << 42;
}

void QVX_SetupSnapshotTest::engineSettings()
{
    QFETCH(int32_t, lStep);
    QFETCH(QVariant, oValue);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // The entry starts at 0 and no row expects 0, so a value that was not applied can't pass
    // unnoticed. The pointer is read again after the apply, which therefore has to change the
    // entry in place.
    auto* poInt = poIntEntry(6, "CacheRawData_MB", -100, 2000, lStep);
    po->vAddInternalSetting(poInt);
    ProgramSettingsSetup o;
    o.oEngineSettings.insert("CacheRawData_MB", oValue);
    po->vApplySetupSnapshot(o);
    QTEST(poInt->lGetValue(), "lExpected");
}

// Applying works by exact entry name: entries that the record doesn't mention keep their value,
// and names without an entry have no effect.
void QVX_SetupSnapshotTest::engineSettingsUnmentionedKept()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    auto* poD = poDoubleEntry(12, "SplitSize_MB", 50.0);
    auto* poKept = poDoubleEntry(14, "SplitSize_Samples", 33.0);
    auto* poB = new QVX_InternalSettingBool(1, false);
    poB->vSetName("Flag");
    auto* poL = new QVX_InternalSettingList(2);
    poL->vSetName("Choice");
    po->vAddInternalSetting(poD);
    po->vAddInternalSetting(poKept);
    po->vAddInternalSetting(poB);
    po->vAddInternalSetting(poL);
    ProgramSettingsSetup o;
    o.oEngineSettings.insert("SplitSize_MB", 1e6);       // clamped to 100
    o.oEngineSettings.insert("splitsize_samples", 1.0);  // no exact name: ignored
    o.oEngineSettings.insert("Unknown", 5);
    o.oEngineSettings.insert("Flag", true);
    o.oEngineSettings.insert("Choice", QString("4"));
    po->vApplySetupSnapshot(o);
    QCOMPARE(poD->dGetValue(), 100.0);
    // 33 is the value from construction. A match that ignored case would have set it to 1.
    QCOMPARE(poKept->dGetValue(), 33.0);
    QCOMPARE(poB->bGetValue(), true);
    QCOMPARE(poL->dwGetValue(), 4u);
}

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(QVX_SetupSnapshotTest)
#include "qvxsetupsnapshot_test.moc"
