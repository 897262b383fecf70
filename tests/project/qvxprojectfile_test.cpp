// SPDX-License-Identifier: GPL-3.0-or-later
// The project file as an outside INI reader (Python's configparser) sees
// it: an empty and a temporary project, and one with cards, both forms, two
// data files (one with a name that needs escaping), display comments and
// calculated-channel infos. A failed write is reported, and a save that
// fails leaves the older file as it was.
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxe_structs.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// A script under Python reads the file, so a mistake shared by the writer and the reader of one
// library would still show. If the script cannot start, runs past 30000 ms or exits with a code
// other than 0, the result is an empty object, which then fails the callers' comparison of section
// names.
QJsonObject oReadWithPython(const QString& sFile)
{
    QProcess oPython;
    oPython.start("/usr/bin/python3",
                  {QString(QVX_SOURCE_DIR) + "/tests/project/projectfile_oracle.py", sFile});
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0) {
        qWarning().noquote() << oPython.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(oPython.readAllStandardOutput()).object();
}

QVariantMap oSection(const QJsonObject& oFile, const QString& sName)
{
    // A section the file lacks gives an empty map here, not an error; only the comparison of
    // oFile.keys() tells a missing section from an empty one.
    return oFile.value(sName).toObject().toVariantMap();
}

void vTouch(const QString& sPath, const QByteArray& oText = QByteArray())
{
    QVERIFY(QDir().mkpath(QFileInfo(sPath).path()));
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write(oText);
}

ProjectInfoField oField(int lType, const QString& sLabel, const QString& sValue, bool bMandatory = false)
{
    ProjectInfoField o;
    o.lTypeId = lType;
    o.vSetLabelText(sLabel);
    o.sValue = sValue;
    o.bMandatory = bMandatory;
    o.sToolTip = "tip " + sLabel;
    o.sDefaultText = "default";
    // Items go only to type 3 and a range only to type 2. The other types get empty text, and the
    // file is still expected to carry both keys.
    o.sItems = lType == 3 ? "-;a;b" : "";
    o.sRange = lType == 2 ? "0;10;1;5" : "";
    return o;
}

// The keys every project file has, with an empty project's values.
QVariantMap oAlwaysWritten()
{
    // Base map for the "General" section. The tests insert what differs, which replaces a value
    // already here, such as "SaveCacheData" from "2" to "0". The whole map is compared, so an
    // extra key in the file fails as much as a missing one.
    return {{"ProjectFileVersion", "5015"},       {"Description", ""},
            {"DataWriteProtection", "false"},     {"SaveCacheData", "2"},
            {"NavigatorSortType", "1"},           {"StreamModePreviewCalc", "1"},
            {"CurrentFile", ""},                  {"NumOfProjectInfoFormFields", "0"},
            {"NumOfFileInfoFormFields", "0"}};
}
}  // namespace

// The tests build a QVX_Project on the stack, fill the record behind oGetData() where needed and
// write it without a main window. They share the folder m_sDir, made anew by init(), and the
// QVX_Settings singleton, dropped by cleanup().
class QvxProjectFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void emptyProject_data();
    void emptyProject();
    void fullProject();
    void failedWriteIsReported();
    void failedSaveKeepsTheOlderFile();
    void saveKeepsPermissions();

private:
    QString m_sDir;
};

// Runs before each test function and each data row. The old folder has to go first, since the
// tests compare full folder listings and a file from an earlier run would show up in them.
void QvxProjectFileTest::init()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxprojectfile";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    // Set before a test asks for the settings singleton, so paths taken from HOME stay inside the
    // test folder.
    qputenv("HOME", m_sDir.toLocal8Bit());
}

void QvxProjectFileTest::cleanup()
{
    // fullProject() registers devices, an instrument and channels in the singleton. Left there,
    // they could add entries to the file of another test, and emptyProject() expects none.
    QVX_Settings::vDeleteInstance();
}

void QvxProjectFileTest::emptyProject_data()
{
    QTest::addColumn<bool>("bTemporary");
    QTest::newRow("named") << false;
    QTest::newRow("temporary") << true;
}

void QvxProjectFileTest::emptyProject()
{
    QFETCH(bool, bTemporary);
    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    oData.bOpen = true;
    oData.bTemporary = bTemporary;
    oData.sFilePath = m_sDir + "/Empty/Empty.qvxprj";
    // The folder has to exist beforehand: the write does not make it, as failedWriteIsReported()
    // checks with "nofolder".
    QVERIFY(QDir().mkpath(m_sDir + "/Empty"));
    QVERIFY(oProject.bWriteProjectFileAt(oData.sFilePath));

    const QJsonObject oFile = oReadWithPython(oData.sFilePath);
    QCOMPARE(oFile.keys(), (QStringList{"General", "UserSettings"}));
    QVariantMap oExpected = oAlwaysWritten();
    // The temporary project does not remember the easy generator's window.
    if (!bTemporary)
        oExpected.insert("EasyGeneratorVisible", "false");
    QCOMPARE(oSection(oFile, "General"), oExpected);
    QCOMPARE(oSection(oFile, "UserSettings"), (QVariantMap{{"MdiTabBar", "false"}, {"MdiTabPosition", "0"}}));
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_sDir + "/Empty").entryList(QDir::Files | QDir::Hidden), QStringList{"Empty.qvxprj"});
}

void QvxProjectFileTest::fullProject()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // A demo digitizer and the main card of a LAN instrument.
    auto* poDemo = new QVX_Device();
    poDemo->vSetType(0x030C22);
    poDemo->m_dwSerialNumber = 100000;
    poDemo->m_dwFlags = QVXE_HWFLAG_DEMOCARD;
    // As int32_t, 0x80000001 is -2147483647, the text expected under Device0_Features.
    poDemo->m_dwFeatures = 0x80000001u;  // bit 31: written as a signed number
    poDemo->m_dwExtFeatures = 4;
    poDemo->m_dwMemory = 512;
    poDemo->m_dwDemoWaveform = 3;
    // This card has no demo flag, and no Demowaveform key is expected for it. Its place in the
    // instrument brings a LinkarType key instead, 0x01020304 written as the decimal 16909060.
    auto* poRemote = new QVX_Device();
    poRemote->vSetType(0x070211);
    poRemote->m_dwSerialNumber = 4711;
    poRemote->m_dwMemory = 2048;
    auto* poInstrument = new LinkarInstrument();
    poInstrument->m_dwTypeCode = 0x01020304;
    poInstrument->vAddDevice(poRemote);
    poSettings->vAddLinkarInstrument(poInstrument);
    // The order of this list gives the numbers in the file: the demo card becomes Device0, the
    // remote one Device1.
    for (QVX_Device* po : {poDemo, poRemote}) {
        poSettings->vAddDetectedDevice(po);
        poSettings->vAddDevice(po);
    }
    poSettings->m_bMdiTabBar = true;
    poSettings->m_lMdiTabPosition = 2;

    // Channels: an FFT result and a function-generator result with comments
    // are written; a plain channel's comments live in its data file, and a
    // result without comments has nothing to write.
    auto vAddChannel = [&](const QString& sName, int lAxis, bool bFunction, const QMap<int64_t, QString>& oComments) {
        // The QMap runs through the comments by ascending position, whatever order the caller
        // wrote: those of FFT_1 at 5000000000 and 7 are added as 7 first. The new channel is
        // handed to the settings and not deleted here.
        auto* po = new QVX_FileAIChannel(poSettings->lGetNextFileChannelId());
        po->vSetName(sName);
        po->vSetXAxisType(lAxis);
        po->vSetFunctionGeneratorResult(bFunction);
        for (auto it = oComments.cbegin(); it != oComments.cend(); ++it)
            po->vAddComment(it.key(), it.value());
        poSettings->vAddFileChannel(po);
    };
    vAddChannel("Plain", 0, false, {{1, "kept in the data file"}});
    // Only channels with something to write are counted, so FFT_1 becomes Ch0 and Func_1 becomes
    // Ch1. The position 5000000000 is above 4294967295 and would be cut short by a 32-bit number
    // on its way to the file.
    vAddChannel("FFT_1", 1, false, {{5000000000LL, "peak"}, {7, "first, second"}});
    vAddChannel("Hist_1", 2, false, {});
    vAddChannel("Func_1", 0, true, {{0, "start"}});

    QVX_Project oProject;
    ProjectData& oData = oProject.oGetData();
    const QString sFolder = m_sDir + "/Full/";
    oData.bOpen = true;
    oData.sFilePath = sFolder + "Full.qvxprj";
    oData.sDescription = "Line test, bench 2";
    oData.bDataWriteProtection = true;
    oData.lSaveCacheData = 0;
    oData.lNavigatorSortType = 2;
    oData.sReportTemplate = sFolder + "templates/report.xml";
    // A path inside the project folder is written relative to it, so this first one becomes
    // "setups/a.qvxcfg". A bare name gets the folder of its kind: "b.qvxcfg" becomes
    // "setups/b.qvxcfg" and "x.wav" becomes "import/x.wav".
    oData.oSetupFiles << sFolder + "setups/a.qvxcfg" << "b.qvxcfg";
    oData.oEasyGeneratorFiles << "gen.qvxeas";
    oData.oCalcFiles << "fir.qvxdat";
    oData.oImportFiles << "x.wav";
    oData.oProjectInfoFields << oField(0, "Customer", "ACME", true);
    oData.oFileInfoFields << oField(0, "Operator", "Eve") << oField(3, "Room No.", "b");
    // The file name becomes a section name, so it holds characters with a meaning of their own in
    // an INI file: brackets, an equals sign, a semicolon and the percent sign QSettings escapes
    // with, besides a letter outside ASCII.
    const QString sOdd = QString::fromUtf8("Run 1 [\xc3\xa4]=%;x.qvxdat");
    const QString sA = sFolder + "data/a.qvxdat";
    vTouch(sA);
    vTouch(sFolder + "data/" + sOdd);
    // Only the first two of the four entries get a section. "gone.qvxdat" has a value but no file
    // on disk, "novalues.qvxdat" has a file but no value, so each condition is tried alone.
    oData.oDataFiles << ProjectData::DataFileEntry{sA, {{"Operator", "Eve"}, {"RoomNo", "b"}}}
                     << ProjectData::DataFileEntry{sFolder + "data/" + sOdd, {{"Operator", "Bob"}}}
                     << ProjectData::DataFileEntry{sFolder + "data/gone.qvxdat", {{"Operator", "Max"}}}
                     << ProjectData::DataFileEntry{sFolder + "data/novalues.qvxdat", {}};
    vTouch(sFolder + "data/novalues.qvxdat");
    oData.sCurrentFile = sA;

    // The callback gets the QSettings that is being written, so groups from outside the project
    // record reach the file in the same save. Its endGroup() matters, since keys set later would
    // otherwise go into CalcChInfos.
    QVERIFY(oProject.bWriteProjectFileAt(oData.sFilePath, [](QSettings& oFile) {
        oFile.beginGroup("CalcChInfos");
        oFile.setValue("ChName0", "FIR_1");
        oFile.setValue("ChColor0", QColor(0xA1, 0xB2, 0xC3));
        oFile.setValue("ChId0", 18433);
        oFile.endGroup();
    }));

    const QJsonObject oFile = oReadWithPython(oData.sFilePath);
    // QJsonObject::keys() is sorted by character code, capitals before small letters. The odd
    // name, starting with "Run", therefore falls before UserSettings, and "a.qvxdat" comes last.
    QCOMPARE(oFile.keys(), (QStringList{"CalcChInfos", "DisplayComments", "FileInfoFormField0", "FileInfoFormField1",
                                        "General", "ProjectInfoFormField0", sOdd, "UserSettings", "a.qvxdat"}));
    QVariantMap oGeneral = oAlwaysWritten();
    const QVariantMap oChanged{
        {"ReportTemplateFile", "templates/report.xml"},
        {"SetupFile0", "setups/a.qvxcfg"},
        {"SetupFile1", "setups/b.qvxcfg"},
        {"EasyGeneratorSetupFile0", "setups/gen.qvxeas"},
        {"CalcFile0", "calculations/fir.qvxdat"},
        {"ImportFile0", "import/x.wav"},
        {"Device0_Type", QString::number(0x030C22)},
        {"Device0_SN", "100000"},
        {"Device0_Features", QString::number(static_cast<int32_t>(0x80000001u))},
        {"Device0_ExtFeatures", "4"},
        {"Device0_Memory", "512"},
        {"Device0_Demowaveform", "3"},
        {"Device1_Type", QString::number(0x070211)},
        {"Device1_SN", "4711"},
        {"Device1_Features", "0"},
        {"Device1_ExtFeatures", "0"},
        {"Device1_Memory", "2048"},
        {"Device1_LinkarType", QString::number(0x01020304)},
        {"Description", "Line test, bench 2"},
        {"DataWriteProtection", "true"},
        {"SaveCacheData", "0"},
        {"NavigatorSortType", "2"},
        {"CurrentFile", "a.qvxdat"},
        {"EasyGeneratorVisible", "false"},
        {"NumOfProjectInfoFormFields", "1"},
        {"NumOfFileInfoFormFields", "2"},
    };
    for (auto it = oChanged.cbegin(); it != oChanged.cend(); ++it)
        oGeneral.insert(it.key(), it.value());
    QCOMPARE(oSection(oFile, "General"), oGeneral);

    // Values by key order; a data file that is gone and one without values
    // have no group.
    QCOMPARE(oSection(oFile, "a.qvxdat"), (QVariantMap{{"NumOfFields", "2"},
                                                       {"InfoFieldID0", "Operator"},
                                                       {"InfoFieldValue0", "Eve"},
                                                       {"InfoFieldID1", "RoomNo"},
                                                       {"InfoFieldValue1", "b"}}));
    QCOMPARE(oSection(oFile, sOdd),
             (QVariantMap{{"NumOfFields", "1"}, {"InfoFieldID0", "Operator"}, {"InfoFieldValue0", "Bob"}}));

    QCOMPARE(oSection(oFile, "ProjectInfoFormField0"),
             (QVariantMap{{"TypeID", "0"}, {"Mandatory", "true"}, {"LabelText", "Customer"}, {"Value", "ACME"},
                          {"ToolTip", "tip Customer"}, {"DefaultText", "default"}, {"Items", ""}, {"Range", ""}}));
    // The file form keeps no value of its own: the values live per file.
    QCOMPARE(oSection(oFile, "FileInfoFormField1"),
             (QVariantMap{{"TypeID", "3"}, {"Mandatory", "false"}, {"LabelText", "Room No."},
                          {"ToolTip", "tip Room No."}, {"DefaultText", "default"}, {"Items", "-;a;b"}, {"Range", ""}}));
    QCOMPARE(oSection(oFile, "DisplayComments"), (QVariantMap{{"Ch0_Name", "FFT_1"},
                                                              {"Ch0_NumOfComments", "2"},
                                                              {"Ch0_Pos0", "7"},
                                                              {"Ch0_Comment0", "first, second"},
                                                              {"Ch0_Pos1", "5000000000"},
                                                              {"Ch0_Comment1", "peak"},
                                                              {"Ch1_Name", "Func_1"},
                                                              {"Ch1_NumOfComments", "1"},
                                                              {"Ch1_Pos0", "0"},
                                                              {"Ch1_Comment0", "start"}}));
    QCOMPARE(oSection(oFile, "UserSettings"), (QVariantMap{{"MdiTabBar", "true"}, {"MdiTabPosition", "2"}}));
    QCOMPARE(oSection(oFile, "CalcChInfos"),
             (QVariantMap{{"ChName0", "FIR_1"}, {"ChColor0", "#ffa1b2c3"}, {"ChId0", "18433"}}));

    // The settings library reads its own file back the same way.
    QSettings oBack(oData.sFilePath, QSettings::IniFormat);
    QCOMPARE(oBack.value("CalcChInfos/ChColor0").value<QColor>(), QColor(0xA1, 0xB2, 0xC3));
    QVERIFY(oBack.childGroups().contains(sOdd));
    QCOMPARE(oBack.value("DisplayComments/Ch0_Pos1").toULongLong(), 5000000000ULL);
}

// The writer reports what the settings library could not write: a project
// file under a path that cannot hold one.
void QvxProjectFileTest::failedWriteIsReported()
{
    // A plain file stands where the path needs a folder. The first write goes through a QSettings
    // given by the caller, the second through the path, and both have to report the failure.
    vTouch(m_sDir + "/plainfile");
    QVX_Project oProject;
    QSettings oFile(m_sDir + "/plainfile/P.qvxprj", QSettings::IniFormat);
    QVERIFY(!oProject.vWriteProjectFile(oFile));
    QVERIFY(!oProject.bWriteProjectFileAt(m_sDir + "/plainfile/P.qvxprj"));
    QVERIFY(!oProject.bWriteProjectFileAt(m_sDir + "/nofolder/P.qvxprj"));
}

// A save that runs out of room half-way (here the file size limit) leaves
// the older project file as it was, and no half file beside it.
void QvxProjectFileTest::failedSaveKeepsTheOlderFile()
{
    const QString sPath = m_sDir + "/Old/Old.qvxprj";
    const QByteArray oOld = "[General]\nDescription=old\n";
    vTouch(sPath, oOld);
    QVX_Project oProject;
    oProject.oGetData().sFilePath = sPath;
    oProject.oGetData().sDescription = QString(20000, QLatin1Char('x'));

    struct rlimit stOld {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &stOld), 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. Once it is
    // ignored, the write fails with an error that the save can report, so this has to come before
    // the limit is lowered.
    const auto pfOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit stSmall = stOld;
    // Only the soft limit is lowered, to less than the 20000 characters of the description need.
    // The hard limit stays, so the old value can be set again without special rights.
    stSmall.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &stSmall), 0);
    const bool bSaved = oProject.bWriteProjectFileAt(sPath);
    ::setrlimit(RLIMIT_FSIZE, &stOld);
    // Limit and handler are both back before the first check, because a failing QVERIFY leaves the
    // function at once and the next test would run with the small limit.
    std::signal(SIGXFSZ, pfOldHandler);

    QVERIFY(!bSaved);
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    QCOMPARE(oFile.readAll(), oOld);
    QCOMPARE(QDir(m_sDir + "/Old").entryList(QDir::Files | QDir::Hidden), QStringList{"Old.qvxprj"});

    // What a save killed before its rename leaves goes with the next save,
    // once it is older than any save under way.
    const QString sLeft = m_sDir + "/Old/.Old.qvxprj.Ab12Cd";
    vTouch(sLeft, "[General]\nDescr");
    {
        // setFileTime() needs an open file, and ReadWrite opens it without cutting its content.
        // The block closes it before the next save.
        QFile oLeft(sLeft);
        QVERIFY(oLeft.open(QIODevice::ReadWrite));
        QVERIFY(oLeft.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    oProject.oGetData().sDescription = "new";
    QVERIFY(oProject.bWriteProjectFileAt(sPath));
    QCOMPARE(QDir(m_sDir + "/Old").entryList(QDir::Files | QDir::Hidden), QStringList{"Old.qvxprj"});
}

// Others reading a shared project folder keep reading the saved file.
void QvxProjectFileTest::saveKeepsPermissions()
{
    const QString sPath = m_sDir + "/Shared/Shared.qvxprj";
    vTouch(sPath, "[General]\n");
    // Owner and user bits are both named, because QFile::permissions() reports both for a file of
    // the current user and the whole set is compared below.
    const QFile::Permissions oMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                     | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    // This mode, 0664, is wider than the owner-only mode a temporary file usually gets, so a save
    // that replaces the file without carrying the mode over would fail here.
    QVERIFY(QFile::setPermissions(sPath, oMode));
    QVX_Project oProject;
    oProject.oGetData().sFilePath = sPath;
    oProject.oGetData().sDescription = "new";
    QVERIFY(oProject.bWriteProjectFileAt(sPath));
    QCOMPARE(QFile::permissions(sPath), oMode);
    // QSettings reads the [General] section of an INI file as keys without a group, so the name
    // stands here without its section.
    QCOMPARE(QSettings(sPath, QSettings::IniFormat).value("Description").toString(), QStringLiteral("new"));
}

QTEST_MAIN(QvxProjectFileTest)
#include "qvxprojectfile_test.moc"
