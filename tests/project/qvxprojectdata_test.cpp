// SPDX-License-Identifier: GPL-3.0-or-later
// The project record: field keys, the data-file list with its file info
// values (add, store, load, sort, migrate, prune) and reset and copy.
#include "project/projectdata.h"
#include "project/qvx_projectlimits.h"
#include "project/qvx_project.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <utime.h>

namespace {
ProjectInfoField oField(const QString& sLabel, const QString& sValue = QString(), bool bMandatory = false)
{
    ProjectInfoField o;
    o.vSetLabelText(sLabel);
    o.sValue = sValue;
    o.bMandatory = bMandatory;
    return o;
}

using Values = QMap<QString, QString>;

QStringList lsNames(const QList<ProjectData::DataFileEntry>& oEntries)
{
    QStringList ls;
    for (const auto& o : oEntries)
        ls << QFileInfo(o.sPath).fileName();
    return ls;
}
}  // namespace

Q_DECLARE_METATYPE(Values)

class QvxProjectDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldKey_data();
    void fieldKey();
    void resetAndCopy();
    void mandatoryFields();
    void addStoreAndLoadValues();
    void listOperations();
    void sortByName_data();
    void sortByName();
    void sortByTime();
    void migrate_data();
    void migrate();
    void prune();
    void countCaps_data();
    void countCaps();
};

void QvxProjectDataTest::fieldKey_data()
{
    QTest::addColumn<QString>("sLabel");
    QTest::addColumn<QString>("sKey");
    QTest::newRow("blanks and dots go") << "Sample No. 1" << "SampleNo1";
    QTest::newRow("other signs stay") << "Temp (°C) - max." << "Temp(°C)-max";
    QTest::newRow("only blanks and dots") << " . " << "";
    QTest::newRow("tabs are not blanks") << "a\tb" << "a\tb";
}

void QvxProjectDataTest::fieldKey()
{
    QFETCH(QString, sLabel);
    QFETCH(QString, sKey);
    QCOMPARE(oField(sLabel).sKey, sKey);
    QCOMPARE(ProjectInfoField::sKeyOf(sLabel), sKey);
}

// Reset keeps the location and the display comments; a copy is a value of
// its own, deep to its lists.
void QvxProjectDataTest::resetAndCopy()
{
    ProjectData oData;
    QCOMPARE(oData.bSaveData, true);
    QCOMPARE(oData.lSaveCacheData, 2);
    QCOMPARE(oData.lNavigatorSortType, 1);
    oData.bOpen = oData.bDataWriteProtection = oData.bSettingsChanged = oData.bTemporary = true;
    oData.bSaveData = false;
    oData.lSaveCacheData = 0;
    oData.lNavigatorSortType = 2;
    oData.sFilePath = "/p/Run/Run.qvxprj";
    oData.sLocation = "/p/";
    oData.sCurrentFile = "/p/Run/data/a.qvxdat";
    oData.sReportTemplate = "/p/Run/templates/t.xml";
    oData.sDescription = "d";
    oData.oSetupFiles << "s.qvxcfg";
    oData.oEasyGeneratorFiles << "e.qvxeas";
    oData.oCalcFiles << "c.qvxdat";
    oData.oImportFiles << "i.wav";
    oData.oDataFiles << ProjectData::DataFileEntry{"/p/Run/data/a.qvxdat", {{"Operator", "Eve"}}};
    oData.oProjectInfoFields << oField("Customer");
    oData.oFileInfoFields << oField("Operator");
    oData.oDisplayComments << ProjectData::ChannelComments{"FFT", {{5u, "peak"}}};

    ProjectData oCopy(oData);
    ProjectData oAssigned;
    oAssigned = oData;
    oData.vReset();
    QCOMPARE(oData.bOpen || oData.bDataWriteProtection || oData.bSettingsChanged || oData.bTemporary, false);
    QCOMPARE(oData.bSaveData, true);
    QCOMPARE(oData.lSaveCacheData, 2);
    QCOMPARE(oData.lNavigatorSortType, 1);
    QVERIFY(oData.sFilePath.isEmpty() && oData.sCurrentFile.isEmpty() && oData.sReportTemplate.isEmpty()
            && oData.sDescription.isEmpty());
    QVERIFY(oData.oSetupFiles.isEmpty() && oData.oEasyGeneratorFiles.isEmpty() && oData.oCalcFiles.isEmpty()
            && oData.oImportFiles.isEmpty() && oData.oDataFiles.isEmpty() && oData.oProjectInfoFields.isEmpty()
            && oData.oFileInfoFields.isEmpty());
    QCOMPARE(oData.sLocation, QStringLiteral("/p/"));
    QCOMPARE(oData.oDisplayComments.size(), 1);

    for (const ProjectData* po : {&oCopy, &oAssigned}) {
        QVERIFY(po->bOpen && po->bTemporary && !po->bSaveData);
        QCOMPARE(po->lNavigatorSortType, 2);
        QCOMPARE(po->oDataFiles.value(0).oValues.value("Operator"), QStringLiteral("Eve"));
        QCOMPARE(po->oFileInfoFields.value(0).sKey, QStringLiteral("Operator"));
        QCOMPARE(po->sGetName(), QStringLiteral("Run"));
        QCOMPARE(po->sGetSetupsFolder(), QStringLiteral("/p/Run/setups/"));
    }
}

void QvxProjectDataTest::mandatoryFields()
{
    ProjectData oData;
    QVERIFY(!oData.bHasMandatoryProjectField() && !oData.bHasMandatoryFileField());
    oData.oProjectInfoFields << oField("A") << oField("B", QString(), true);
    oData.oFileInfoFields << oField("C");
    QVERIFY(oData.bHasMandatoryProjectField());
    QVERIFY(!oData.bHasMandatoryFileField());
    oData.oFileInfoFields << oField("D", QString(), true);
    QVERIFY(oData.bHasMandatoryFileField());

    // The project object answers from the project form first.
    QVX_Project oProject;
    QVERIFY(!oProject.bHasProjectInfos());
    oProject.oGetData().oFileInfoFields << oField("Room No.", "12");
    QVERIFY(oProject.bHasProjectInfos());
    oProject.oGetData().oProjectInfoFields << oField("Room No", "Lab");
    QCOMPARE(oProject.oGetInfoField("RoomNo").sValue, QStringLiteral("Lab"));
    const ProjectInfoField oNone = oProject.oGetInfoField("Nothing");
    QVERIFY(oNone.lTypeId == 0 && !oNone.bMandatory && oNone.sLabelText.isEmpty() && oNone.sKey.isEmpty()
            && oNone.sValue.isEmpty());
}

// Adding takes the form's non-empty values and drops earlier ones; storing
// takes every value, empty ones too; loading clears what the file lacks.
void QvxProjectDataTest::addStoreAndLoadValues()
{
    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    oData.oFileInfoFields << oField("Operator", "Eve") << oField("Room No.", "") << oField("Batch", "7");
    const QString sA = "/p/Run/data/a.qvxdat";
    const QString sB = "/p/Run/data/b.qvxdat";

    oData.vAddDataFile(sA);
    QCOMPARE(oData.oGetDataFileEntry(sA).oValues, (Values{{"Operator", "Eve"}, {"Batch", "7"}}));
    oData.oFileInfoFields[0].sValue = "Bob";
    oData.oFileInfoFields[2].sValue.clear();
    oData.vAddDataFile(sA);
    QCOMPARE(oData.oDataFiles.size(), 1);
    QCOMPARE(oData.oGetDataFileEntry(sA).oValues, (Values{{"Operator", "Bob"}}));

    // The project lists its current file when it becomes current.
    QSignalSpy oNavigator(&oProject, qOverload<const QString&>(&QVX_Project::sigUpdateNavigator));
    oProject.vSetCurrentFile(sB);
    oProject.vSetCurrentFile(sB);
    QCOMPARE(oNavigator.count(), 2);
    QCOMPARE(lsNames(oData.oDataFiles), (QStringList{"a.qvxdat", "b.qvxdat"}));

    oData.oFileInfoFields[1].sValue = "12";
    oProject.vStoreCurrentFileInfoValues();
    QCOMPARE(oData.oGetDataFileEntry(sB).oValues, (Values{{"Operator", "Bob"}, {"RoomNo", "12"}, {"Batch", ""}}));

    oProject.vLoadFileInfoValues(sA);
    QCOMPARE(oData.oFileInfoFields[0].sValue, QStringLiteral("Bob"));
    QVERIFY(oData.oFileInfoFields[1].sValue.isEmpty());
    oProject.vLoadFileInfoValues("/p/Run/data/unknown.qvxdat");
    QVERIFY(oData.oFileInfoFields[0].sValue.isEmpty());

    // Nothing is stored for a current file that is not listed.
    oData.sCurrentFile = "/p/Run/data/unknown.qvxdat";
    oProject.vStoreCurrentFileInfoValues();
    QCOMPARE(oData.oDataFiles.size(), 2);
    QVERIFY(oData.oGetDataFileEntry(oData.sCurrentFile).sPath.isEmpty());

    oData.oProjectInfoFields << oField("Customer", "ACME");
    oData.vClearProjectFieldValues();
    QVERIFY(oData.oProjectInfoFields[0].sValue.isEmpty());
}

void QvxProjectDataTest::listOperations()
{
    ProjectData oData;
    oData.oDataFiles << ProjectData::DataFileEntry{"/d/a", {{"K", "1"}}} << ProjectData::DataFileEntry{"/d/b", {}};
    QVERIFY(!oData.bSetDataFileEntry({"/d/none", {{"K", "x"}}}));
    QVERIFY(oData.bSetDataFileEntry({"/d/b", {{"K", "2"}}}));
    QCOMPARE(oData.oGetDataFileEntry("/d/b").oValues.value("K"), QStringLiteral("2"));
    QVERIFY(oData.bRenameDataFile("/d/a", "/d/c"));
    QVERIFY(!oData.bRenameDataFile("/d/a", "/d/x"));
    QCOMPARE(oData.oGetDataFileEntry("/d/c").oValues.value("K"), QStringLiteral("1"));
    QVERIFY(oData.bRemoveDataFile("/d/c"));
    QVERIFY(!oData.bRemoveDataFile("/d/c"));
    QCOMPARE(lsNames(oData.oDataFiles), QStringList{"b"});
}

void QvxProjectDataTest::sortByName_data()
{
    QTest::addColumn<QStringList>("lsFiles");
    QTest::addColumn<QStringList>("lsSorted");
    QTest::newRow("character order") << QStringList{"b.qvxdat", "A.qvxdat", "a.wav"}
                                     << QStringList{"A.qvxdat", "a.wav", "b.qvxdat"};
    QTest::newRow("base name up to the first dot")
        << QStringList{"xa.qvxdat", "x.y.qvxdat", "x.qvxdat"} << QStringList{"x.qvxdat", "xa.qvxdat"};
    // The navigator lists files by base name: one entry per name, the
    // later file of the list.
    QTest::newRow("same base name, the later one") << QStringList{"m.wav", "l.qvxdat", "m.qvxdat"}
                                                   << QStringList{"l.qvxdat", "m.qvxdat"};
}

void QvxProjectDataTest::sortByName()
{
    QFETCH(QStringList, lsFiles);
    QFETCH(QStringList, lsSorted);
    ProjectData oData;
    for (const QString& s : lsFiles)
        oData.oDataFiles << ProjectData::DataFileEntry{"/p/data/" + s, {}};
    QCOMPARE(lsNames(oData.oGetSortedDataFiles(1)), lsSorted);
    QCOMPARE(lsNames(oData.oGetSortedDataFiles(0)), lsFiles);
}

// Order 2: by modification time to the second, within one second by base
// name; one file per time and base name, the later one of the list.
void QvxProjectDataTest::sortByTime()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxprojectdata_sort";
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir));
    const time_t tBase = 1700000000;
    const QList<QPair<QString, int>> oFiles{{"new.qvxdat", 100}, {"m.wav", 10}, {"old.qvxdat", 0}, {"m.qvxdat", 10}, {"a.qvxdat", 10}};
    ProjectData oData;
    for (const auto& o : oFiles) {
        const QString sPath = sDir + "/" + o.first;
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.close();
        struct utimbuf stTimes {tBase + o.second, tBase + o.second};
        QCOMPARE(::utime(QFile::encodeName(sPath).constData(), &stTimes), 0);
        oData.oDataFiles << ProjectData::DataFileEntry{sPath, {}};
    }
    QCOMPARE(lsNames(oData.oGetSortedDataFiles(2)), (QStringList{"old.qvxdat", "a.qvxdat", "m.qvxdat", "new.qvxdat"}));
}

void QvxProjectDataTest::migrate_data()
{
    QTest::addColumn<Values>("oBefore");
    QTest::addColumn<Values>("oAfter");
    // Fields: 0 Operator, 1 Room No., 2 a field labelled "2024".
    QTest::newRow("indexes become keys") << Values{{"0", "Eve"}, {"1", "12"}}
                                         << Values{{"Operator", "Eve"}, {"RoomNo", "12"}};
    QTest::newRow("named keys stay") << Values{{"Operator", "Eve"}} << Values{{"Operator", "Eve"}};
    QTest::newRow("index of no field is kept") << Values{{"7", "x"}, {"-1", "y"}} << Values{{"7", "x"}, {"-1", "y"}};
    QTest::newRow("a field's own numeric key") << Values{{"2024", "yes"}} << Values{{"2024", "yes"}};
    QTest::newRow("a named value wins over its index")
        << Values{{"0", "old"}, {"Operator", "new"}} << Values{{"0", "old"}, {"Operator", "new"}};
    QTest::newRow("index of the numeric field") << Values{{"2", "v"}} << Values{{"2024", "v"}};
}

void QvxProjectDataTest::migrate()
{
    QFETCH(Values, oBefore);
    QFETCH(Values, oAfter);
    ProjectData oData;
    oData.oFileInfoFields << oField("Operator") << oField("Room No.") << oField("2024");
    oData.oDataFiles << ProjectData::DataFileEntry{"/p/data/a.qvxdat", oBefore}
                     << ProjectData::DataFileEntry{"/p/data/b.qvxdat", oBefore};
    oData.vMigrateFileInfoKeys();
    QCOMPARE(oData.oDataFiles.at(0).oValues, oAfter);
    QCOMPARE(oData.oDataFiles.at(1).oValues, oAfter);
}

void QvxProjectDataTest::prune()
{
    ProjectData oData;
    oData.oFileInfoFields << oField("Operator");
    oData.oDataFiles << ProjectData::DataFileEntry{"/p/a", {{"Operator", "Eve"}, {"RoomNo", "12"}, {"7", "x"}}}
                     << ProjectData::DataFileEntry{"/p/b", {{"RoomNo", "3"}}};
    oData.vPruneFileInfoValues();
    QCOMPARE(oData.oDataFiles.at(0).oValues, (Values{{"Operator", "Eve"}}));
    QVERIFY(oData.oDataFiles.at(1).oValues.isEmpty());
}

void QvxProjectDataTest::countCaps_data()
{
    QTest::addColumn<int>("lCount");
    QTest::addColumn<int>("lRead");
    QTest::addColumn<bool>("bLogged");
    QTest::newRow("within") << 256 << 256 << false;
    QTest::newRow("above the cap") << 257 << 256 << true;
    QTest::newRow("negative") << -1 << 0 << true;
    QTest::newRow("huge") << 2147483647 << 256 << true;
}

// A count read from a project file is cut to its cap, and the log says so.
void QvxProjectDataTest::countCaps()
{
    QFETCH(int, lCount);
    QFETCH(int, lRead);
    QFETCH(bool, bLogged);
    if (bLogged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("NumOfFields"));
    QCOMPARE(QVX_ProjectLimits::lCapCount(lCount, QVX_ProjectLimits::kMaxFormFields, "NumOfFields"), lRead);
}

QTEST_MAIN(QvxProjectDataTest)
#include "qvxprojectdata_test.moc"
