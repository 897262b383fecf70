// SPDX-License-Identifier: GPL-3.0-or-later
// The program-settings, bar-chart, imported-file, calculation and display
// sync groups of a setup file: a write and read back of every part, with and
// without a project, the keys as Python's INI parser sees them, hand-written
// groups with their defaults, later-wins rules, the source ids of old files
// and sync gaps, a hostile file, and the loaded program settings handed to
// the settings model as values from a file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setuplistgroups.h"
#include "settings/setupfile/setuprecord.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Sends a record through an INI file and returns what a fresh record reads back. The writing and
// the reading use separate QSettings objects, and the first one ends with the inner block before
// the second one opens the path.
SetupRecord oWriteAndRead(const SetupRecord& oRecord, const QString& sPath)
{
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // Both rows of roundTrip use one path. Without the clearing, groups of an earlier, larger
        // record, say ImportedFile1, would still be in the file and be read as part of a smaller
        // one.
        oFile.clear();
        oRecord.vWriteSetup(oFile, false);  // viewer mode: these groups stay
        // The file must be complete on disk here, because roundTrip and insideProject hand the
        // same path to a Python process that reads it on its own.
        oFile.sync();
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// Each case writes a file of its own: the settings library keeps what it
// read of a path and trusts it while size and time stamp look unchanged.
SetupRecord oReadText(const QString& sPath, const QByteArray& baText)
{
    // The bytes go to disk as given and not through QSettings, so a test can hand the reader
    // repeated names, odd numbers and missing keys that the writer would not produce.
    QFile oOut(sPath);
    // A file that cannot be opened or is written short gives a default record, which the caller
    // then compares with its expectations.
    if (!oOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || oOut.write(baText) != baText.size())
        return {};
    // Closing flushes the buffered bytes; QSettings opens the path by name right after and has to
    // find the whole text.
    oOut.close();
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// Runs the oracle script on a setup file and returns its output lines. Each further argument is
// either a section, answered with its key list, or Section/Key, answered with its value. This
// gives a view of the file that does not depend on QSettings, which would undo its own escaping
// without a trace.
QStringList lsOracle(const QString& sPath, const QStringList& lsArgs)
{
    QProcess oPython;
    oPython.start(QStringLiteral("python3"),
                  QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_program.py", sPath} + lsArgs);
    // The exit code means something only once the process has ended, so the wait of up to 30
    // seconds comes first. On failure the error text is returned as the single line, so that it
    // shows up in the message of the comparison that then fails.
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
        return {QString::fromUtf8(oPython.readAllStandardError())};
    // The output ends with a line break, which would otherwise leave an empty last entry and upset
    // the exact list comparison in insideProject.
    return QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The sorted key list of a section as the oracle prints it.
QStringList lsKeys(const QStringList& lsLines, const QString& sSection)
{
    // The colon and blank belong to the prefix, so a value line such as BarChart/NumEntries=3 is
    // not taken for the key list. For "BarChart: NumEntries" the section has 8 characters, and the
    // text from position 10 on is split at the commas.
    for (const QString& s : lsLines) {
        if (s.startsWith(sSection + ": "))
            return s.mid(sSection.size() + 2).split(',');
    }
    // A list that matches no real set of keys, so a section the oracle did not report fails the
    // comparison with a readable text instead of passing as an empty one.
    return {"(no line)"};
}

// Fills the program settings with values that stand apart from the defaults, since a field the
// writer or the reader forgets comes back as its default and would go unnoticed if both were
// equal. The paths lie below sFolder but are not created.
ProgramSettingsSetup oDistinctSettings(const QString& sFolder)
{
    ProgramSettingsSetup o;
    o.bUseTmpFile = false;  // each flag the opposite of its reader default
    o.bUseContinFiles = true;
    o.bAutoStoreDate = false;
    o.bDataFileOverwrite = true;
    o.bHideFileToolbar = true;
    o.bUpdateReplayMemsizeToAssignedChannelLength = true;
    o.bRunSeqScript = true;
    o.bAutoAddImportedSignalsToDisplay = true;
    // Negative numbers in signed fields: a detour through an unsigned type would not bring back -7
    // here or -1 in the display id.
    o.lAutoStoreMaxFiles = -7;
    o.lExportMode = 3;
    o.lExportDisplayID = -1;
    o.lExportDisplayType = 5;
    // Both export limits need more than 32 bits. 1 shifted by 50 is 1125899906842624, the very
    // text roundTrip_data expects for ExportTo.
    o.llExportFrom = -(qint64(1) << 40);
    o.llExportTo = qint64(1) << 50;
    o.dwFileType = 17;
    // The top bit is set, so the number is above the largest signed 32-bit value and must be
    // stored and read as unsigned. The Matlab mask below does the same with all 32 bits set.
    o.dwExportASCIIFormat = 0xC1020304u;
    o.dwExportASCIIPrecision = 9;
    o.dwExportVCDFormat = 0x21;
    o.dwExportBinaryFormat = 2;
    o.dwExportWaveFormat = 3;
    o.dwExportQVXFormat = 4;
    o.dwExportMatlabSetMask = 0xFFFFFFFFu;
    o.dBarChartModeSamplingRate = 12345.678;
    o.sWorkingDirectory = sFolder + "/work/";
    // Comma, quote, equals sign and semicolon all have a meaning in INI text: unescaped, the value
    // would be split into a list or cut off. It has to come back as one string.
    o.sStoreFilePath = sFolder + "/runs/run, \"one\" = ;1.qvxdat";
    o.sExportDirectory = sFolder + "/exp/";
    o.sImportDirectory = sFolder + "/imp/";
    o.sFIRCoeffDirectory = sFolder + "/fir/";
    // The two bytes are the UTF-8 form of the micro sign, so a character outside ASCII makes the
    // trip as well.
    o.sAutoStoreFileName = QString::fromUtf8("Messung \xc2\xb5");
    o.sReportFilePath = sFolder + "/r.pdf";
    o.sReportTemplateFilePath = sFolder + "/t.qvxtpl";
    o.sSeqScriptPath = sFolder + "/s.seq";
    // One value each of integer, text, floating point and boolean type. The map is sorted by name,
    // which fixes the numbers in the file: CacheRawData_MB is 0, LogFile 1, SplitSize_MB 2 and
    // UseCache 3. The expected lines of roundTrip_data rely on that.
    o.oEngineSettings = {{"CacheRawData_MB", 512},
                         {"LogFile", QStringLiteral("/var/log/a b.log")},
                         {"SplitSize_MB", 0.1},
                         {"UseCache", true}};
    return o;
}

// Builds a calculation job with or without a plug-in. Without one both plug-in texts stay empty,
// and roundTrip_data expects the oracle to print a dash for PlugInName.
CalcJobSetup oCalculation(bool bPlugIn)
{
    CalcJobSetup o;
    o.sJobName = bPlugIn ? QStringLiteral("PlugIn") : QStringLiteral("FFT");
    o.lCalcArea = 2;
    o.dwAvgLoops = 17;
    o.bLoop = false;
    if (bPlugIn) {
        o.sPlugInName = QStringLiteral("Gain x2");
        o.sPlugInFileName = QStringLiteral("libgain.qvxplugl64");
    }
    // The ids are deliberately out of order: this is a list whose order must survive, unlike the
    // map of source values below, which is sorted by id. There 0x4800 comes first, hence
    // ItemPropertyChId0=18432 in the expected lines.
    o.vlSourceIds = {0x4801, 3, 0x4800};
    o.mapSourceValues = {{0x4800, -5}, {0x4801, 77}};
    // Sorted by name the settings are Factor, Label, On and Window, so Factor gets number 0 in the
    // file. The label holds a comma and an equals sign to test the escaping of custom values too.
    o.mapSettings = {{"Window", 3}, {"Factor", 2.5}, {"Label", QStringLiteral("a, b = c")}, {"On", true}};
    return o;
}

using RecordCheck = std::function<void(const SetupRecord&)>;

}  // namespace

// QTest keeps the columns of a data table as meta types, so both types must be declared before
// addColumn and QFETCH use them. The macro has to stand at global scope, which is why these lines
// follow the end of the anonymous namespace.
Q_DECLARE_METATYPE(RecordCheck)
Q_DECLARE_METATYPE(SetupRecord)

class QVX_SetupProgramGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void insideProject();
    void handWritten_data();
    void handWritten();
    void hostileFile();
    void plugInFileNames_data();
    void plugInFileNames();
    void appliedFromFile_data();
    void appliedFromFile();

private:
    // Holds the files of the cases and serves as the home folder of the process. It is a member so
    // that it outlives the single cases; its destructor removes the folder with its contents.
    QTemporaryDir m_oHome;
};

// Runs once before the first case and moves the home folder and the native user settings into the
// temporary folder, so that what the settings model looks up there does not depend on the account
// running the test.
void QVX_SetupProgramGroupsTest::initTestCase()
{
    // Comes first because the lines below build their paths from this folder; without it they
    // would point to places outside the test.
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// Runs after each data row, also after a failed one. The settings object is shared by the whole
// process, so a project or internal setting left by one row would otherwise reach the next.
void QVX_SetupProgramGroupsTest::cleanup()
{
    // insideProject registers a local project. If one of its checks fails early, the function
    // returns and the project is gone while the settings still point to it, so the pointer is
    // taken back before the instance is deleted.
    QVX_Settings::poGetInstance()->vSetProject(nullptr);
    QVX_Settings::vDeleteInstance();
}

void QVX_SetupProgramGroupsTest::roundTrip_data()
{
    // A row is a record and the lines the oracle must print for its file. Section/Key=value asks
    // for a value, Section: with a key list asks for a whole section, and a dash stands for
    // something absent.
    QTest::addColumn<SetupRecord>("oRecord");
    QTest::addColumn<QStringList>("lsExpected");  // oracle lines

    SetupRecord oEmpty;
    // The bar chart section is written even without ranges, because it carries the count 0. The
    // numbered groups carry no common count, so with empty lists not even number 0 exists.
    QTest::newRow("empty") << oEmpty
                           << QStringList{"BarChart: NumEntries", "BarChart/NumEntries=0", "ImportedFile0: -",
                                          "Calculation0: -", "DisplaySync0: -"};

    SetupRecord oFull;
    oFull.oProgramSettings = oDistinctSettings(m_oHome.path());
    // The ends include 1e300 and 5e-324, the smallest positive double. They come back equal only
    // if the text form keeps full double precision, and Right2 checks that text itself.
    oFull.voBarRanges = {{-1000, 1000}, {-0.25, 1e300}, {-5e-324, 5e-324}};
    SetupListEntry oFile;
    oFile.sFileName = m_oHome.path() + "/in port/a.qvxdat";
    oFile.dwFileType = 1;
    // The id -1 must remain negative. There are three channels but only two colours, so the reader
    // must not pad the colour list to the channel count; the second colour has an alpha of 4,
    // which must not be lost.
    oFile.vlChIds = {0x4800, 0x4805, -1};
    oFile.voChColors = {QColor(255, 0, 0), QColor(1, 2, 3, 4)};
    // The second entry is a default one. It still needs its own group with NumChInFile=0,
    // otherwise the list would come back shorter than it was written.
    oFull.voImportedFileSetups = {oFile, SetupListEntry{}};
    oFull.voCalculationSetups = {oCalculation(true), oCalculation(false), CalcJobSetup{}};
    // Three entries take the numbers 0 to 2, and the expected line for DisplaySync3 makes sure
    // that no fourth group is written. Each of the three flags is on in one entry and off in
    // another.
    oFull.voDisplaySyncSetups = {{0, 0, true, true, true}, {3, 1023, false, true, false}, {1, 7, false, false, false}};
    QTest::newRow("every field")
        << oFull
        << QStringList{"BarChart/NumEntries=3",
                       "BarChart/Right2=5e-324",
                       "QVXSettings/NumEngineSettings=4",
                       "QVXSettings/EngineSettingName1=LogFile",
                       "QVXSettings/EngineSettingValue3=true",
                       "QVXSettings/ExportTo=1125899906842624",
                       "ImportedFile0/NumChInFile=3",
                       "ImportedFile1/NumChInFile=0",
                       "Calculation0/PlugInFileName=libgain.qvxplugl64",
                       "Calculation1/PlugInName=-",
                       "Calculation1/NrCustomValues=4",
                       "Calculation1/CustomName0=Factor",
                       "Calculation1/ItemPropertyChId0=18432",
                       "DisplaySync1/GroupID=1023",
                       "DisplaySync3: -"};
}

// Checks a record twice: first by reading it back with the program's own reader, then by comparing
// the file's text with the oracle's answers. The second part catches a key that is misspelled in
// the same way on writing and reading.
void QVX_SetupProgramGroupsTest::roundTrip()
{
    QFETCH(SetupRecord, oRecord);
    QFETCH(QStringList, lsExpected);
    const QString sPath = m_oHome.path() + "/roundtrip.qvxcfg";
    const SetupRecord oRead = oWriteAndRead(oRecord, sPath);
    QCOMPARE(oRead.voBarRanges, oRecord.voBarRanges);
    QCOMPARE(oRead.voImportedFileSetups, oRecord.voImportedFileSetups);
    QCOMPARE(oRead.voCalculationSetups, oRecord.voCalculationSetups);
    QCOMPARE(oRead.voDisplaySyncSetups, oRecord.voDisplaySyncSetups);
    // The settings are compared as a whole only for the filled record; for the empty one the lists
    // and the key names below are what counts.
    if (QTest::currentDataTag() == QLatin1String("every field"))
        QVERIFY(oRead.oProgramSettings == oRecord.oProgramSettings);

    QStringList lsArgs{"QVXSettings"};
    // Turns an expected line into the question that produces it: BarChart/Right2=5e-324 becomes
    // BarChart/Right2, and DisplaySync3: - becomes DisplaySync3.
    for (const QString& s : lsExpected)
        lsArgs << s.section('=', 0, 0).section(':', 0, 0);
    const QStringList lsLines = lsOracle(sPath, lsArgs);
    // Searches the whole output for each expected line, so the order of the answers does not
    // matter, and a failure prints all of them.
    for (const QString& s : lsExpected)
        QVERIFY2(lsLines.contains(s), qPrintable(s + " not in " + lsLines.join(" | ")));
    // Without a project every key of the table is written.
    QStringList lsSettings = lsKeys(lsLines, "QVXSettings");
    // Both lists are sorted before the comparison, as the order of keys in the file carries no
    // meaning. An additional key fails just as a missing one does, so a new key of the program
    // settings must be entered in the list below.
    std::sort(lsSettings.begin(), lsSettings.end());
    QStringList lsAll{"UseTmpFile", "UseContinFiles", "AutoStoreDate", "DataFileOverwrite", "HideFileToolbar",
                      "AutoStoreMaxFiles", "FileType", "ExportMode", "ExportDisplayID", "ExportDisplayType",
                      "ExportFrom", "ExportTo", "ExportASCIIFormat", "ExportASCIIPrecision", "ExportVCDFormat",
                      "ExportBinaryFormat", "ExportWaveFormat", "ExportQVXFormat", "ExportMatlabSetMask",
                      "BarChartModeSamplingRate", "UpdateReplayMemsizeToAssignedChannelLength", "RunSeqScript",
                      "AutoAddImportedSignalsToDisplay", "WorkingDirectory", "StoreFilePath",
                      "FIRCoeffDirectory", "ImportDirectory", "ExportDirectory", "AutoStoreFileName",
                      "ReportFilePath", "ReportTemplateFilePath", "SeqScriptPath", "NumEngineSettings"};
    // Each engine setting adds a numbered name and value: the four of the full record add eight
    // keys, the empty record adds none beyond NumEngineSettings.
    for (int i = 0; i < oRecord.oProgramSettings.oEngineSettings.size(); ++i)
        lsAll << QString("EngineSettingName%1").arg(i) << QString("EngineSettingValue%1").arg(i);
    std::sort(lsAll.begin(), lsAll.end());
    QCOMPARE(lsSettings, lsAll);
}

// Inside a project the data file travels as a bare name and the folders the
// project gives stay out; loading in the project rebuilds them from its
// folder, and the folders that differ return.
void QVX_SetupProgramGroupsTest::insideProject()
{
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_Project oProject;
    // The project counts as open, and its folder follows from the file path, here the temporary
    // folder itself. The project file need not exist.
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = oDir.path() + "/proj.qvxprj";
    // Has to happen before the record is written, because the writer asks the settings for the
    // project to decide which paths to shorten or leave out.
    po->vSetProject(&oProject);
    const QString sP = oDir.path() + "/";
    // Of the folders used here only this one is created. It is what lets the import folder survive
    // the later loading without a project, when folders that do not exist are replaced.
    QVERIFY(QDir().mkpath(sP + "import"));

    SetupRecord oRecord;
    oRecord.oProgramSettings = oDistinctSettings(m_oHome.path());
    // The data file lies outside the project on purpose: even then just run7.qvxdat may reach the
    // file, not its folder. The export folder set next is the one the project gives, so it must
    // not be written.
    oRecord.oProgramSettings.sStoreFilePath = "/elsewhere/deep/run7.qvxdat";
    oRecord.oProgramSettings.sExportDirectory = sP + "export/";
    oRecord.oProgramSettings.sImportDirectory = sP + "import";
    const QString sPath = m_oHome.path() + "/project.qvxcfg";
    const SetupRecord oRead = oWriteAndRead(oRecord, sPath);

    const QStringList lsLines = lsOracle(sPath, {"QVXSettings/StoreFilePath", "QVXSettings/ImportDirectory",
                                                 "QVXSettings/ExportDirectory", "QVXSettings/WorkingDirectory",
                                                 "QVXSettings/FIRCoeffDirectory"});
    // The working and the FIR folder have no key either, although oDistinctSettings set them to
    // places outside the project. The import folder differs from what the project gives and keeps
    // its full path, without a slash added at the end.
    QCOMPARE(lsLines, (QStringList{"QVXSettings/StoreFilePath=run7.qvxdat",
                                   "QVXSettings/ImportDirectory=" + sP + "import",
                                   "QVXSettings/ExportDirectory=-", "QVXSettings/WorkingDirectory=-",
                                   "QVXSettings/FIRCoeffDirectory=-"}));
    // Reading does not complete the path: the record holds the bare name and an empty export
    // folder, and the project's folder is added only when the record is applied.
    QCOMPARE(oRead.oProgramSettings.sStoreFilePath, QString("run7.qvxdat"));
    QVERIFY(oRead.oProgramSettings.sExportDirectory.isEmpty());

    po->vApplySetupSnapshot(oRead.oProgramSettings, true);
    // The suffix is appended and does not replace the old one, so run7.qvxdat becomes
    // run7.qvxdat.wav in the project's data folder.
    QCOMPARE(po->sGetDataFilePath(), sP + "data/run7.qvxdat.wav");  // the file type is WAVE
    QCOMPARE(po->sGetWorkingDir(), sP + "data/");
    QCOMPARE(po->sGetFIRCoeffDir(), sP + "data/");
    QCOMPARE(po->sGetExportDir(), sP + "export/");
    QCOMPARE(po->sGetImportDir(), sP + "import");

    // The same file loaded without the project: nothing it lacks exists,
    // so every folder falls back to the program's own data folder.
    po->vSetProject(nullptr);
    po->vApplySetupSnapshot(oRead.oProgramSettings, true);
    // QDir gives the absolute path without a slash at its end, while the settings return these
    // folders with one, so the comparisons add it.
    const QString sOwn = QDir(po->sGetAppDataDir() + "data").absolutePath();
    QCOMPARE(po->sGetWorkingDir(), sOwn + "/");
    QCOMPARE(po->sGetExportDir(), sOwn + "/");
    QCOMPARE(po->sGetFIRCoeffDir(), sOwn + "/");
    QCOMPARE(po->sGetImportDir(), sP + "import");  // exists
}

void QVX_SetupProgramGroupsTest::handWritten_data()
{
    // A row is the text of a file and a function that checks the record read from it. QVERIFY and
    // QCOMPARE inside such a function leave only that function on failure, which is enough since
    // handWritten does nothing after calling it.
    QTest::addColumn<QByteArray>("baText");
    QTest::addColumn<RecordCheck>("fnCheck");

    QTest::newRow("no groups: defaults") << QByteArray("[General]\nSetupFileVersion=5015\n")
                                         << RecordCheck([](const SetupRecord& o) {
                                                // With no program settings in the file the reader
                                                // still has to fill every field that is checked
                                                // here; the flags, the file type 1 and the rate of
                                                // 100000 do not come from the text.
                                                const ProgramSettingsSetup& p = o.oProgramSettings;
                                                QVERIFY(o.voBarRanges.isEmpty());
                                                QVERIFY(o.voImportedFileSetups.isEmpty());
                                                QVERIFY(o.voCalculationSetups.isEmpty());
                                                QVERIFY(o.voDisplaySyncSetups.isEmpty());
                                                QVERIFY(p.bUseTmpFile && p.bAutoStoreDate && !p.bDataFileOverwrite);
                                                QCOMPARE(p.dwFileType, 1u);
                                                QCOMPARE(p.dwExportASCIIFormat, 0u);
                                                QCOMPARE(p.dBarChartModeSamplingRate, 100000.0);
                                                QCOMPARE(p.sAutoStoreFileName, QString("autostore"));
                                                QVERIFY(p.oEngineSettings.isEmpty());
                                            });
    // The count says how many ranges there are, and each end falls back on its own: range 1 has
    // just a left end and becomes -2 to 1, range 2 has just a right end and becomes -1 to 7.
    QTest::newRow("bar ranges: missing ends take -1 and 1")
        << QByteArray("[BarChart]\nNumEntries=3\nLeft0=-5\nRight0=5\nLeft1=-2\nRight2=7\n")
        << RecordCheck([](const SetupRecord& o) {
               QCOMPARE(o.voBarRanges, (QVector<BarRange>{{-5, 5}, {-2, 1}, {-1, 7}}));
           });
    // A negative count reads as 0 even though Left0 exists; taken as unsigned it would become a
    // huge number.
    QTest::newRow("bar ranges: negative count") << QByteArray("[BarChart]\nNumEntries=-4\nLeft0=-5\n")
                                                << RecordCheck([](const SetupRecord& o) {
                                                       QVERIFY(o.voBarRanges.isEmpty());
                                                   });
    // The count is 4 but the text holds three pairs. Pair 1 overwrites pair 0 because both have
    // the same name, and pair 3 is missing and yields an empty name with an invalid value, so
    // three names remain. ExportTo holds no number and reads as 0.
    QTest::newRow("engine settings: later name wins, a missing pair has an empty name")
        << QByteArray("[QVXSettings]\nNumEngineSettings=4\nEngineSettingName0=SplitSize_MB\n"
                      "EngineSettingValue0=10\nEngineSettingName1=SplitSize_MB\nEngineSettingValue1=20\n"
                      "EngineSettingName2=Flag\nEngineSettingValue2=true\nExportTo=notanumber\n")
        << RecordCheck([](const SetupRecord& o) {
               const auto& m = o.oProgramSettings.oEngineSettings;
               QCOMPARE(m.keys(), (QStringList{"", "Flag", "SplitSize_MB"}));
               QCOMPARE(m.value("SplitSize_MB").toInt(), 20);
               QVERIFY(!m.value("").isValid());
               QCOMPARE(o.oProgramSettings.llExportTo, qint64(0));
           });
    // The numbers 2, 3 and 10 give the order; sorted as text, 10 would come first. A group whose
    // name has something before ImportedFile counts as well. The missing ChIdx1 reads as id 0 and
    // keeps its place, whereas the missing ChColor2 just leaves the colour list shorter.
    QTest::newRow("imported files: found by name, in number order, fewer colours")
        << QByteArray("[ImportedFile10]\nFileName=/b.wav\nFileType=17\n"
                      "[ImportedFile2]\nFileName=/a.qvxdat\nFileType=1\nNumChInFile=3\nChIdx0=18432\nChIdx2=7\n"
                      "ChColor0=#ff0000\nChColor1=red\n"
                      "[OldImportedFile3]\nFileName=/c.txt\n")
        << RecordCheck([](const SetupRecord& o) {
               QCOMPARE(o.voImportedFileSetups.size(), 3);
               const SetupListEntry a = o.oGetImportedFileSetup(0);
               QCOMPARE(a.sFileName, QString("/a.qvxdat"));
               QCOMPARE(a.vlChIds, (QVector<int32_t>{0x4800, 0, 7}));
               QCOMPARE(a.voChColors, (QVector<QColor>{QColor(255, 0, 0), QColor(255, 0, 0)}));
               QCOMPARE(o.oGetImportedFileSetup(1).sFileName, QString("/c.txt"));
               QCOMPARE(o.oGetImportedFileSetup(2).dwFileType, 17u);
               QVERIFY(o.oGetImportedFileSetup(3) == SetupListEntry{});
           });
    // The groups need not start at 0 or be without gaps: number 3 alone becomes entry 0 of the
    // list.
    QTest::newRow("imported file: number 3 alone")
        << QByteArray("[ImportedFile3]\nFileName=/x.bin\nNumChInFile=1\nChIdx0=5\n")
        << RecordCheck([](const SetupRecord& o) {
               QCOMPARE(o.voImportedFileSetups.size(), 1);
               QCOMPARE(o.voImportedFileSetups.at(0).vlChIds, QVector<int32_t>{5});
               QVERIFY(o.voImportedFileSetups.at(0).voChColors.isEmpty());
           });
    // A repeated name or id keeps the value with the higher number: Bins ends as 20 and id 5 as 2.
    // The missing ChIdx0 gives id 0, and 18433 is 0x4801, which stays as it is because the file
    // states the current version.
    QTest::newRow("calculation: defaults, later names and ids win")
        << QByteArray("[General]\nSetupFileVersion=5015\n[Calculation0]\nCalcName=Min/Max\nNrChannels=2\nChIdx1=18433\nNrCustomValues=3\n"
                      "CustomName0=Bins\nCustomValue0=10\nCustomName1=Bins\nCustomValue1=20\n"
                      "CustomName2=Alpha\nCustomValue2=x\nNrChItemProperty=2\nItemPropertyChId0=5\n"
                      "ItemProperty0=1\nItemPropertyChId1=5\nItemProperty1=2\nPlugInFileName=lib.qvxplugl64\n")
        << RecordCheck([](const SetupRecord& o) {
               QCOMPARE(o.voCalculationSetups.size(), 1);
               const CalcJobSetup& c = o.voCalculationSetups.at(0);
               QCOMPARE(c.sJobName, QString("Min/Max"));
               QCOMPARE(c.dwAvgLoops, 1u);
               QCOMPARE(c.lCalcArea, 0);
               QCOMPARE(c.bLoop, false);
               QVERIFY(c.sPlugInName.isEmpty());
               QCOMPARE(c.vlSourceIds, (QVector<int32_t>{0, 0x4801}));  // a file of this version: ids as stored
               QCOMPARE(c.mapSettings.keys(), (QStringList{"Alpha", "Bins"}));
               QCOMPARE(c.mapSettings.value("Bins").toInt(), 20);
               QCOMPARE(c.mapSourceValues, (QMap<int32_t, int32_t>{{5, 2}}));
           });
    // One card with 4 analog and 8 digital input records: 12 channels
    // before the file channels of an old file.
    QTest::newRow("old file: source ids from the card channel count")
        << QByteArray("[General]\nNrDevices=1\nNrAISet=1\nNrDISet=1\n[AISettings0]\nNrChannels=4\n"
                      "[DISettings0]\nNrChannels=8\n[Calculation0]\nNrChannels=4\nChIdx0=12\nChIdx1=11\n"
                      "ChIdx2=18432\nChIdx3=20\nNrChItemProperty=1\nItemPropertyChId0=12\nItemProperty0=3\n"
                      "[ImportedFile0]\nNumChInFile=1\nChIdx0=12\n")
        << RecordCheck([](const SetupRecord& o) {
               // Ids from 12 on mean file channels in this file without a version: 12 becomes
               // 0x4800, and 20 becomes 0x4800 + 8 = 0x4808. Id 11 is still a card channel, and
               // 18432 is already 0x4800. The ids of the source values and of the imported file
               // are not converted, so 12 stays 12 there.
               QCOMPARE(o.voCalculationSetups.value(0).vlSourceIds,
                        (QVector<int32_t>{0x4800, 11, 0x4800, 0x4808}));
               QCOMPARE(o.voCalculationSetups.value(0).mapSourceValues.keys(), QList<int32_t>{12});
               QCOMPARE(o.voImportedFileSetups.value(0).vlChIds, QVector<int32_t>{12});
           });
    // Two groups exist, so numbers 0 and 1 are read. Number 1 is missing and gives a default
    // entry, while DisplaySync2 lies behind the count and its type 3 and group 9 do not appear.
    QTest::newRow("sync groups: counted by name, read by number")
        << QByteArray("[DisplaySync0]\nType=1\nGroupID=4\nSyncX=false\n[DisplaySync2]\nType=3\nGroupID=9\n")
        << RecordCheck([](const SetupRecord& o) {
               QCOMPARE(o.voDisplaySyncSetups,
                        (QVector<DisplaySyncSetup>{{1, 4, false, true, true}, {0, 0, true, true, true}}));
           });
}

void QVX_SetupProgramGroupsTest::handWritten()
{
    QFETCH(QByteArray, baText);
    QFETCH(RecordCheck, fnCheck);
    // The row name is part of the path, which gives each row its own file as the caching of the
    // settings library requires.
    fnCheck(oReadText(m_oHome.path() + "/hand-" + QTest::currentDataTag() + ".qvxcfg", baText));
}

// Feeds counts, numbers and texts far outside their ranges to the reader and checks that each is
// cut, replaced or left out. The sizes checked below are the reader's limits, so changing a limit
// means changing them here too.
void QVX_SetupProgramGroupsTest::hostileFile()
{
    QByteArray ba("[BarChart]\nNumEntries=4000000000\nLeft0=nan\nRight0=inf\n"
                  "[QVXSettings]\nNumEngineSettings=4294967301\nBarChartModeSamplingRate=nan\n"
                  "AutoStoreFileName=");
    ba += QByteArray(10000, 'a');
    // The file gets a backslash and a t, which the INI reader turns into a real tab character; the
    // check below expects the path without it.
    ba += "\nStoreFilePath=/tmp/a\\tb\n"
          "[ImportedFile0]\nNumChInFile=4000000000\n"
          "[Calculation0]\nCalcName=FFT\nPlugInName=Evil\nPlugInFileName=../../x.qvxplugl64\nCalcArea=7\n"
          "NumAvgLoops=4000000000\nNrChannels=4000000000\nNrCustomValues=4000000000\n"
          "NrChItemProperty=4000000000\n"
          "[Calculation1]\nCalcArea=-1\nNumAvgLoops=0\n";
    // Writes five empty sections. The line after the loop lands in the last one, and the
    // replacements put a key right behind the headings of 3 and 2, so 0 and 1 remain as plain
    // defaults.
    for (int n = 0; n < 5; ++n)
        ba += QStringLiteral("[DisplaySync%1]\n").arg(n).toUtf8();
    ba += "Type=9\n";  // in DisplaySync4
    ba.replace("[DisplaySync3]\n", "[DisplaySync3]\nGroupID=1000000000\n");
    ba.replace("[DisplaySync2]\n", "[DisplaySync2]\nType=-1\n");
    const SetupRecord o = oReadText(m_oHome.path() + "/hostile.qvxcfg", ba);

    // The count of 4000000000 is cut to 1024. Range 0 keeps its lower end as NaN, in contrast to
    // the sampling rate below, where NaN gives way to the default of 100000.
    QCOMPARE(o.voBarRanges.size(), 1024);
    QVERIFY(std::isnan(o.voBarRanges.at(0).dLower));
    QCOMPARE(o.oProgramSettings.oEngineSettings.size(), 1);  // 1024 empty names
    QCOMPARE(o.oProgramSettings.dBarChartModeSamplingRate, 100000.0);
    QCOMPARE(o.oProgramSettings.sAutoStoreFileName.size(), 255);
    QCOMPARE(o.oProgramSettings.sStoreFilePath, QString("/tmp/ab"));  // the tab is dropped
    // Channel lists have a limit of their own, 1280, for imported files and for calculation
    // sources alike. The absent channels read as id 0.
    QCOMPARE(o.voImportedFileSetups.value(0).vlChIds.size(), 1280);
    QVERIFY(o.voImportedFileSetups.value(0).voChColors.isEmpty());
    QCOMPARE(o.voCalculationSetups.size(), 2);
    const CalcJobSetup& c = o.voCalculationSetups.at(0);
    QCOMPARE(c.sPlugInName, QString("Evil"));
    // The file name with folder steps is dropped while the plug-in's display name is kept, so code
    // using the record must expect a name without a file.
    QVERIFY(c.sPlugInFileName.isEmpty());
    // An unknown area, 7 here and -1 in the second group, falls back to 0. The number of loops is
    // brought into the range 1 to 1000 instead: 4000000000 gives 1000 and 0 gives 1.
    QCOMPARE(c.lCalcArea, 0);
    QCOMPARE(c.dwAvgLoops, 1000u);
    QCOMPARE(c.vlSourceIds.size(), 1280);
    QCOMPARE(c.mapSettings.size(), 1);        // 1024 empty names
    QCOMPARE(c.mapSourceValues.size(), 1);    // 1280 ids 0
    QCOMPARE(o.voCalculationSetups.at(1).lCalcArea, 0);
    QCOMPARE(o.voCalculationSetups.at(1).dwAvgLoops, 1u);
    // Type -1, group 10^9 and type 9 are left out.
    QCOMPARE(o.voDisplaySyncSetups, (QVector<DisplaySyncSetup>{{}, {}}));

    // Handed to the settings model, the bar chart rate is the default.
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vApplySetupSnapshot(o.oProgramSettings, true);
    // The lookup by number returns a general setting, and the cast to the double type is not
    // checked at run time, so number 1003 must remain a double setting for this to work.
    QCOMPARE(static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->dGetValue(), 100000.0);
    // The reader has already replaced the NaN from the file, so this record sets one directly to
    // test the model's own handling.
    ProgramSettingsSetup oNaN;
    oNaN.dBarChartModeSamplingRate = std::numeric_limits<double>::quiet_NaN();
    po->vApplySetupSnapshot(oNaN, true);
    QCOMPARE(static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->dGetValue(), 100000.0);
}

void QVX_SetupProgramGroupsTest::plugInFileNames_data()
{
    // Only a bare name ending in the plug-in suffix is returned as given; everything else becomes
    // empty. Two dots in a row are refused even where they are no folder step, as in
    // a..b.qvxplugl64, and the suffix needs a name in front of it.
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sTaken");
    QTest::newRow("bare name") << "libgain.qvxplugl64" << "libgain.qvxplugl64";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("climbing out") << "../../x.qvxplugl64" << "";
    QTest::newRow("absolute") << "/tmp/x.qvxplugl64" << "";
    QTest::newRow("backslash") << "..\\x.qvxplugl64" << "";
    QTest::newRow("dots inside") << "a..b.qvxplugl64" << "";
    QTest::newRow("another library") << "libc.so.6" << "";
    QTest::newRow("suffix alone") << ".qvxplugl64" << "";
}

void QVX_SetupProgramGroupsTest::plugInFileNames()
{
    QFETCH(QString, sStored);
    QTEST(SetupListGroups::sPlugInFileName(sStored), "sTaken");
}

// The loaded values meet the limits of the settings they go to; a text
// engine setting keeps its value when the values come from a file.
void QVX_SetupProgramGroupsTest::appliedFromFile_data()
{
    // The rate is limited to 1000 through 100000, and a value inside keeps its fraction. Infinity
    // is treated as too large and gives the maximum.
    QTest::addColumn<QByteArray>("baRate");
    QTest::addColumn<double>("dRate");
    QTest::newRow("below the minimum") << QByteArray("500") << 1000.0;
    QTest::newRow("above the maximum") << QByteArray("250000") << 100000.0;
    QTest::newRow("inside") << QByteArray("2500.5") << 2500.5;
    QTest::newRow("no number") << QByteArray("fast") << 1000.0;  // reads 0, the minimum
    QTest::newRow("infinite") << QByteArray("inf") << 100000.0;
}

void QVX_SetupProgramGroupsTest::appliedFromFile()
{
    QFETCH(QByteArray, baRate);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // The test goes on using this pointer and poCache after handing them over, so both objects
    // have to live in the settings until the last check.
    auto* poLog = new QVX_InternalSettingString(2);
    // Stored engine settings find their target by name, so the names set here must match the
    // EngineSettingName entries in the text below.
    poLog->vSetName("LogFile");
    poLog->vSetValue("/home/u/engine.log");
    po->vAddInternalSetting(poLog);
    auto* poCache = new QVX_InternalSettingInt(6, 0);
    poCache->vSetName("CacheRawData_MB");
    poCache->vSetMin(0);
    poCache->vSetMax(2000);
    // The step of 10 is what turns the stored 1234 into 1230 below; the range of 0 to 2000 would
    // have let it pass unchanged.
    poCache->vSetStep(10);
    po->vAddInternalSetting(poCache);

    // The third stored setting, Nobody, is not one of those added above; it sits in the record to
    // show that the checked settings still get their results with such an entry present.
    const SetupRecord o = oReadText(
        m_oHome.path() + "/apply-" + QTest::currentDataTag() + ".qvxcfg",
        "[QVXSettings]\nBarChartModeSamplingRate=" + baRate +
            "\nNumEngineSettings=3\nEngineSettingName0=LogFile\nEngineSettingValue0=/etc/passwd\n"
            "EngineSettingName1=CacheRawData_MB\nEngineSettingValue1=1234\nEngineSettingName2=Nobody\n"
            "EngineSettingValue2=1\n");
    // The second argument says that the values come from a file. The text setting then keeps its
    // old path, while numbers are taken within their limits; the call with false below takes the
    // text too.
    po->vApplySetupSnapshot(o.oProgramSettings, true);
    QTEST(static_cast<QVX_InternalSettingDouble*>(po->poGetGUIInternalSetting(1003))->dGetValue(), "dRate");
    QCOMPARE(poLog->sGetValue(), QString("/home/u/engine.log"));
    QCOMPARE(poCache->lGetValue(), 1230);
    // Not from a file (the program's own values), a text is taken.
    po->vApplySetupSnapshot(o.oProgramSettings, false);
    QCOMPARE(poLog->sGetValue(), QString("/etc/passwd"));
}

// Runs the cases under a QCoreApplication, so no display is needed; QColor, the one GUI type used
// here, works without a GUI application. The moc file is included because the class with Q_OBJECT
// is defined in this source file.
QTEST_GUILESS_MAIN(QVX_SetupProgramGroupsTest)
#include "qvxsetupprogramgroups_test.moc"
