// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Opening a project in the running program (demo card 100000): one table of
// project folders (written by the program's own project-file writer, plus
// hand-written hostile values) against the result code, the lists, the open
// flag, the lock file and the signals; the split-slice rule; the current
// data file; the hardware question with each of its buttons on a project
// recorded on another card, with the restart after demo cards; and
// reopening calculation results with their ids and colours.
#include "settings/devices/qvx_channel.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "automation/qvx_filelock.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

using RecordEdit = std::function<void(ProjectData&)>;
using FileEdit = std::function<void(QSettings&)>;
using FolderEdit = std::function<void(const QString& sFolder)>;

void vTouch(const QString& sPath, const QByteArray& oText = "x")
{
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QFile oFile(sPath);
    if (oFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        oFile.write(oText);
}

// Messages of the program while a row runs, for the log checks; and the
// preview's state at the moment the easy-generator setup was handed over.
QStringList g_lsMessages;
int g_lPreviewAtGenerator = -1;
QVX_PreviewDisplay* g_poPreview = nullptr;
QtMessageHandler g_fnPrevious = nullptr;

void vRecordMessage(QtMsgType eType, const QMessageLogContext& oContext, const QString& sText)
{
    g_lsMessages.append(sText);
    if (sText.startsWith(QLatin1String("Easy-generator setup")) && g_poPreview)
        g_lPreviewAtGenerator = g_poPreview->bIsPreviewEnabled() ? 1 : 0;
    if (g_fnPrevious)
        g_fnPrevious(eType, oContext, sText);
}

// The window's own title is the program title + "     [" + name + "]"; a
// maximized display adds " - [" + its title + "]" while it is shown.
bool bTitleNamesProject(const QWidget* poWindow, const QString& sName)
{
    const QString sOwn = QVX_Settings::poGetInstance()->sGetProgramTitle() + "     [" + sName + "]";
    const QString sTitle = poWindow->windowTitle();
    return sTitle == sOwn || sTitle.startsWith(sOwn + " - [");
}

}  // namespace

Q_DECLARE_METATYPE(RecordEdit)
Q_DECLARE_METATYPE(FileEdit)
Q_DECLARE_METATYPE(FolderEdit)

class QvxProjectOpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void openTable_data();
    void openTable();
    void splitSlices_data();
    void splitSlices();
    void dataFiles();
    void optionsFormsAndComments();
    void hostileCountsOpenQuickly();
    void reopenOpenProject();
    void unwritableFolderOpensWithoutLock();
    void hardwareQuestion_data();
    void hardwareQuestion();
    void restoreCalcChannels();
    void screenshots();
    // Last: the restart closes the test's window and builds the next one.
    void demoCardsRestart();

private:
    // A project folder sName/ under the row's work folder with its
    // sub-folders, its project file written by the program's writer from a
    // record that fnRecord fills (lists as bare names), then fnFile's keys
    // and fnFolder's files. The project file's path.
    QString sMakeProject(const QString& sName, const RecordEdit& fnRecord = {},
                         const FileEdit& fnFile = {}, const FolderEdit& fnFolder = {});
    QString sWriteData(const QString& sPath, const QString& sChannel, int64_t llSamples = 256);
    // Records the three signals of an open in the order they come.
    QStringList* poRecordSignals();

    QString m_sHome;
    QString m_sWork;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_Project* m_poProject = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    QStringList m_lsSignals;
    QList<QMetaObject::Connection> m_loConnections;
};

void QvxProjectOpenTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectopen";
    QVERIFY(bPrepareAppTestHome(m_sHome + "/home"));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
    m_poSettings = QVX_Settings::poGetInstance();
    // The delayed start-up opens the temporary project; an open must find it.
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    QVERIFY(m_poProject->bIsOpen());
    g_poPreview = m_poWindow->poPreviewDisplay;
    g_fnPrevious = qInstallMessageHandler(vRecordMessage);
}

void QvxProjectOpenTest::cleanupTestCase()
{
    qInstallMessageHandler(g_fnPrevious);
    g_poPreview = nullptr;
    // The generator may have found no active window to belong to.
    delete static_cast<QObject*>(QVX_DlgSignalGenerator::poGetExistingInstance());
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectOpenTest::init()
{
    m_sWork = m_sHome + "/work/" + QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sWork).removeRecursively();
    QVERIFY(QDir().mkpath(m_sWork));
    g_lsMessages.clear();
    g_lPreviewAtGenerator = -1;
    m_lsSignals.clear();
}

void QvxProjectOpenTest::cleanup()
{
    for (const QMetaObject::Connection& o : m_loConnections)
        QObject::disconnect(o);
    m_loConnections.clear();
    // A failed row may leave a question open.
    while (QWidget* poModal = QApplication::activeModalWidget())
        poModal->close();
    if (m_poWindow && m_poProject && m_poProject->bIsOpen())
        m_poProject->vCloseAllProjectData();
}

QStringList* QvxProjectOpenTest::poRecordSignals()
{
    m_loConnections << connect(m_poProject, &QVX_Project::sigFileSettingsChanged, this,
                               [this] { m_lsSignals << "FileSettingsChanged"; });
    m_loConnections << connect(m_poProject, qOverload<>(&QVX_Project::sigUpdateNavigator), this,
                               [this] { m_lsSignals << "UpdateNavigator"; });
    m_loConnections << connect(m_poProject, &QVX_Project::sigProjectOpen, this,
                               [this](bool b) { m_lsSignals << QStringLiteral("ProjectOpen(%1)").arg(b); });
    return &m_lsSignals;
}

QString QvxProjectOpenTest::sMakeProject(const QString& sName, const RecordEdit& fnRecord,
                                         const FileEdit& fnFile, const FolderEdit& fnFolder)
{
    const QString sFolder = m_sWork + "/" + sName + "/";
    for (const char* pszSub : {"data", "setups", "templates", "calculations", "import", "export"})
        QDir().mkpath(sFolder + pszSub);
    const QString sPath = sFolder + sName + ".qvxprj";
    // The program's writer works on the project's current record: give it
    // the row's record for the write and the open one back afterwards.
    ProjectData& roData = m_poProject->oGetData();
    const ProjectData oSaved = roData;
    roData.vReset();
    roData.vSetFilePath(sPath);
    if (fnRecord)
        fnRecord(roData);
    const bool bWritten = m_poProject->bWriteProjectFileAt(sPath);
    roData = oSaved;
    if (!bWritten)
        return QString();
    if (fnFile) {
        QSettings oFile(sPath, QSettings::IniFormat);
        fnFile(oFile);
        oFile.sync();
    }
    if (fnFolder)
        fnFolder(sFolder);
    return sPath;
}

QString QvxProjectOpenTest::sWriteData(const QString& sPath, const QString& sChannel, int64_t llSamples)
{
    if (!QDir().mkpath(QFileInfo(sPath).absolutePath()))
        return QString();
    QVX_File oFile(0, sPath, QVX_File::kFormatNative);
    QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetName(sChannel);
    oChannel.vSetLen(llSamples);
    oChannel.vSetPostTrigger(llSamples);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetResolution(16);
    oChannel.vSetMaxRawValue(32767);
    oChannel.vSetRangeMin(-1000);
    oChannel.vSetRangeMax(1000);
    ST_QVXE_GENSINE stSine{3, 0.0, 20000, -20000, 0};
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void* pvParam = &stSine;
    if (oAccess.openFile(&oFile, 6) != 0
        || oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0
        || QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0
        || oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

// --- One open table ---

void QvxProjectOpenTest::openTable_data()
{
    QTest::addColumn<RecordEdit>("fnRecord");
    QTest::addColumn<FileEdit>("fnFile");
    QTest::addColumn<FolderEdit>("fnFolder");
    QTest::addColumn<uint>("dwCode");
    // Lists after the open, as names below the project folder.
    QTest::addColumn<QStringList>("lsSetups");
    QTest::addColumn<QStringList>("lsOther");  // calc, import, template, generator

    using R = RecordEdit;
    const R fnNone;
    const FileEdit fnNoFile;
    const FolderEdit fnNoFolder;
    const QStringList lsNone;

    QTest::newRow("empty project") << fnNone << fnNoFile << fnNoFolder << 0u << lsNone << lsNone;
    QTest::newRow("every list") << R([](ProjectData& o) {
        o.oSetupFiles = QStringList{"a.qvxcfg", "b.qvxcfg"};
        o.oEasyGeneratorFiles = QStringList{"g.qvxeas"};
        o.oCalcFiles = QStringList{"c.qvxdat"};
        o.oImportFiles = QStringList{"i.qvxdat"};
        o.sReportTemplate = "t.xml";
    }) << fnNoFile << FolderEdit([](const QString& s) {
        for (const char* p : {"setups/a.qvxcfg", "setups/b.qvxcfg", "setups/g.qvxeas", "calculations/c.qvxdat",
                              "import/i.qvxdat", "templates/t.xml"})
            vTouch(s + p);
    }) << 0u << QStringList{"setups/a.qvxcfg", "setups/b.qvxcfg"}
       << QStringList{"calculations/c.qvxdat", "import/i.qvxdat", "templates/t.xml", "setups/g.qvxeas"};
    QTest::newRow("generator signals kept, window shown")
        << R([](ProjectData& o) { o.oEasyGeneratorFiles = QStringList{"g.qvxeas"}; })
        << FileEdit([](QSettings& o) { o.setValue("EasyGeneratorVisible", true); })
        << FolderEdit([](const QString& s) {
               vTouch(s + "setups/g.qvxeas");
               vTouch(s + "import/easygenerator.qvxdat");
           })
        << 0u << lsNone << QStringList{"setups/g.qvxeas"};
    QTest::newRow("empty entry skipped") << fnNone << FileEdit([](QSettings& o) {
        o.setValue("SetupFile0", "");
        o.setValue("SetupFile1", "setups/b.qvxcfg");
    }) << FolderEdit([](const QString& s) { vTouch(s + "setups/b.qvxcfg"); }) << 0u
       << QStringList{"setups/b.qvxcfg"} << lsNone;
    QTest::newRow("walk stops at a gap") << fnNone << FileEdit([](QSettings& o) {
        o.setValue("SetupFile0", "setups/a.qvxcfg");
        o.setValue("SetupFile2", "setups/b.qvxcfg");
    }) << FolderEdit([](const QString& s) {
        vTouch(s + "setups/a.qvxcfg");
        vTouch(s + "setups/b.qvxcfg");
    }) << 0u << QStringList{"setups/a.qvxcfg"} << lsNone;

    // Failures: the list's code, the lists before it filled.
    QTest::newRow("setup missing") << R([](ProjectData& o) { o.oSetupFiles = QStringList{"gone.qvxcfg"}; })
                                   << fnNoFile << fnNoFolder << 6u << lsNone << lsNone;
    QTest::newRow("generator setup missing")
        << R([](ProjectData& o) { o.oEasyGeneratorFiles = QStringList{"gone.qvxeas"}; }) << fnNoFile << fnNoFolder
        << 6u << lsNone << lsNone;
    QTest::newRow("template missing") << R([](ProjectData& o) { o.sReportTemplate = "gone.xml"; }) << fnNoFile
                                      << fnNoFolder << 7u << lsNone << lsNone;
    QTest::newRow("calculation missing after a setup")
        << R([](ProjectData& o) {
               o.oSetupFiles = QStringList{"a.qvxcfg"};
               o.oCalcFiles = QStringList{"gone.qvxdat"};
           })
        << fnNoFile << FolderEdit([](const QString& s) { vTouch(s + "setups/a.qvxcfg"); }) << 8u
        << QStringList{"setups/a.qvxcfg"} << lsNone;
    QTest::newRow("import missing") << R([](ProjectData& o) { o.oImportFiles = QStringList{"gone.qvxdat"}; })
                                    << fnNoFile << fnNoFolder << 9u << lsNone << lsNone;

    // Values that leave their sub-folder fail like missing files.
    QTest::newRow("setup up and out") << fnNone << FileEdit([](QSettings& o) { o.setValue("SetupFile0", "setups/../../x"); })
                               << FolderEdit([](const QString& s) { vTouch(s + "../x"); }) << 6u << lsNone << lsNone;
    QTest::newRow("setup beside its folder") << fnNone
                                             << FileEdit([](QSettings& o) { o.setValue("SetupFile0", "import/i.qvxcfg"); })
                                             << FolderEdit([](const QString& s) { vTouch(s + "import/i.qvxcfg"); })
                                             << 6u << lsNone << lsNone;
    QTest::newRow("calculation /etc/passwd") << fnNone
                                             << FileEdit([](QSettings& o) { o.setValue("CalcFile0", "/etc/passwd"); })
                                             << fnNoFolder << 8u << lsNone << lsNone;
    QTest::newRow("import ../ to the project file")
        << fnNone << FileEdit([](QSettings& o) { o.setValue("ImportFile0", "import/../P.qvxprj"); }) << fnNoFolder
        << 9u << lsNone << lsNone;
    QTest::newRow("template link out") << fnNone
                                       << FileEdit([](QSettings& o) { o.setValue("ReportTemplateFile", "templates/t.xml"); })
                                       << FolderEdit([](const QString& s) {
                                              vTouch(s + "../outside.xml");
                                              QFile::link(s + "../outside.xml", s + "templates/t.xml");
                                          })
                                       << 7u << lsNone << lsNone;
    QTest::newRow("setup link to a folder") << fnNone
                                            << FileEdit([](QSettings& o) { o.setValue("SetupFile0", "setups/d"); })
                                            << FolderEdit([](const QString& s) { QDir().mkpath(s + "setups/d"); })
                                            << 6u << lsNone << lsNone;
    QTest::newRow("setups folder a link out")
        << fnNone << FileEdit([](QSettings& o) { o.setValue("SetupFile0", "setups/s.qvxcfg"); })
        << FolderEdit([](const QString& s) {
               vTouch(s + "../elsewhere/s.qvxcfg");
               QDir(s + "setups").removeRecursively();
               QFile::link(s + "../elsewhere", s + "setups");
           })
        << 6u << lsNone << lsNone;
    // A data folder elsewhere holds no data of the project: its broken file
    // is never opened.
    QTest::newRow("data folder a link out") << fnNone << fnNoFile << FolderEdit([](const QString& s) {
        vTouch(s + "../elsewhere/broken.wav", "RIFF-not-really");
        QDir(s + "data").removeRecursively();
        QFile::link(s + "../elsewhere", s + "data");
    }) << 0u << lsNone << lsNone;
    QTest::newRow("setup link out") << fnNone
                                    << FileEdit([](QSettings& o) { o.setValue("SetupFile0", "setups/s.qvxcfg"); })
                                    << FolderEdit([](const QString& s) {
                                           vTouch(s + "../outside.qvxcfg");
                                           QFile::link(s + "../outside.qvxcfg", s + "setups/s.qvxcfg");
                                       })
                                    << 6u << lsNone << lsNone;
}

void QvxProjectOpenTest::openTable()
{
    QFETCH(RecordEdit, fnRecord);
    QFETCH(FileEdit, fnFile);
    QFETCH(FolderEdit, fnFolder);
    QFETCH(uint, dwCode);
    QFETCH(QStringList, lsSetups);
    QFETCH(QStringList, lsOther);

    const QString sPath = sMakeProject("P", fnRecord, fnFile, fnFolder);
    QVERIFY(!sPath.isEmpty());
    const QString sFolder = QFileInfo(sPath).absolutePath() + "/";
    const QString sTitleBefore = m_poWindow->windowTitle();
    poRecordSignals();

    {
        // The project's first setup goes to the setup loader; the rows' empty
        // setup files are refused with its box.
        std::unique_ptr<QVX_DialogAnswerer> poBox;
        if (!lsSetups.isEmpty())
            poBox = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QCOMPARE(m_poProject->dwOpenProject(sPath), dwCode);
    }
    const ProjectData& oData = m_poProject->oGetData();
    QCOMPARE(oData.sFilePath, sPath);
    QCOMPARE(oData.bOpen, dwCode == 0);
    QCOMPARE(m_poProject->bIsOpen(), dwCode == 0);
    QCOMPARE(QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)), dwCode == 0);
    QStringList lsRead;
    for (const QString& s : oData.oSetupFiles)
        lsRead << s.mid(sFolder.size());
    QCOMPARE(lsRead, lsSetups);
    lsRead.clear();
    for (const QStringList* pls : {&oData.oCalcFiles, &oData.oImportFiles})
        for (const QString& s : *pls)
            lsRead << s.mid(sFolder.size());
    if (!oData.sReportTemplate.isEmpty())
        lsRead << oData.sReportTemplate.mid(sFolder.size());
    for (const QString& s : oData.oEasyGeneratorFiles)
        lsRead << s.mid(sFolder.size());
    QCOMPARE(lsRead, lsOther);

    if (dwCode != 0) {
        // Nothing announced; a refused value is named in the log.
        QCOMPARE(m_lsSignals, QStringList());
        QCOMPARE(m_poWindow->windowTitle(), sTitleBefore);
        if (QTest::currentDataTag() != QByteArray("setup missing"))
            QVERIFY(!g_lsMessages.filter("which is no file of its folder").isEmpty());
        return;
    }
    // The project closed before was the temporary one: its end comes first.
    QCOMPARE(m_lsSignals, (QStringList{"FileSettingsChanged", "UpdateNavigator", "ProjectOpen(1)"}));
    QVERIFY(m_poProject->bStored);
    QVERIFY2(bTitleNamesProject(m_poWindow.get(), "P"), qPrintable(m_poWindow->windowTitle()));
    QCOMPARE(m_poSettings->lsGetRecentConfigs().value(0), sPath);
    QVERIFY(QFileInfo(sFolder + "data").isDir());
    QVERIFY(!oData.bSaveData);
    // Without data files the calculations are not restarted on new data.
    QTimer* poRestart = m_poProject->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(poRestart);
    Q_EMIT m_poWindow->poGetControl()->sigDataReady();
    QVERIFY(!poRestart->isActive());
    QVERIFY(!m_poProject->bHasCurrentFileEntry());
    QVERIFY(m_poWindow->poPreviewDisplay->bIsPreviewEnabled());
    if (!oData.oEasyGeneratorFiles.isEmpty()) {
        // Handed over while the preview was off, to be applied in use: the
        // project keeps no generated signals of its own.
        QCOMPARE(g_lPreviewAtGenerator, 0);
        const bool bKept = QFileInfo::exists(sFolder + "import/easygenerator.qvxdat");
        QCOMPARE(g_lsMessages.filter(bKept ? "(signals kept by the project)" : "(apply in use)").size(), 1);
    }
    QVX_DlgSignalGenerator* poGenerator = QVX_DlgSignalGenerator::poGetExistingInstance();
    const bool bShown = QTest::currentDataTag() == QByteArray("generator signals kept, window shown");
    QCOMPARE(poGenerator && poGenerator->isVisible(), bShown);
    if (poGenerator)
        poGenerator->hide();
    if (!oData.sReportTemplate.isEmpty())
        QCOMPARE(m_poSettings->sGetTemplateFilePath(), oData.sReportTemplate);
    // Only the first setup goes to the setup loader, which names the file
    // it refused.
    const QStringList lsLoaded = g_lsMessages.filter(QRegularExpression("^Setup file .* not loaded"));
    QCOMPARE(lsLoaded.size(), lsSetups.isEmpty() ? 0 : 1);
    if (!lsSetups.isEmpty())
        QVERIFY(lsLoaded.first().contains(sFolder + lsSetups.first() + " "));
}

// --- Data files ---

void QvxProjectOpenTest::splitSlices_data()
{
    QTest::addColumn<QStringList>("lsOrder");
    QTest::addColumn<QStringList>("lsKept");
    QTest::newRow("slice after its base") << QStringList{"run.qvxdat", "run_00001.qvxdat", "run_0001.qvxdat"}
                                          << QStringList{"run.qvxdat", "run_0001.qvxdat"};
    QTest::newRow("slice before its base") << QStringList{"run_00001.qvxdat", "run.qvxdat"}
                                           << QStringList{"run_00001.qvxdat", "run.qvxdat"};
    QTest::newRow("base up to the first dot") << QStringList{"a.b.qvxdat", "a_12345.qvxdat", "a.b_12345.qvxdat"}
                                              << QStringList{"a.b.qvxdat", "a.b_12345.qvxdat"};
    QTest::newRow("whole-name match only")
        << QStringList{"run.wav", "xrun_00001.wav", "run_000012.wav", "run_0000a.wav", "run_00002.bin"}
        << QStringList{"run.wav", "xrun_00001.wav", "run_000012.wav", "run_0000a.wav"};
    QTest::newRow("slice of a slice") << QStringList{"r.bin", "r_00001.bin", "r_00001_00001.bin"}
                                      << QStringList{"r.bin", "r_00001_00001.bin"};
}

void QvxProjectOpenTest::splitSlices()
{
    QFETCH(QStringList, lsOrder);
    QFETCH(QStringList, lsKept);
    QCOMPARE(QVX_Project::lsWithoutSplitSlices(lsOrder), lsKept);
}

void QvxProjectOpenTest::dataFiles()
{
    // Two data files with file-info values in their groups, files of other
    // endings, a folder with a data ending and a link out of the project;
    // "CurrentFile" picks the second file. (Slices: splitSlices, since the
    // folder's order cannot be chosen.)
    QString sFirst, sSecond;
    const QString sPath = sMakeProject("D", [](ProjectData& o) {
        ProjectInfoField oField;
        oField.vSetLabelText("Operator Name");
        o.oFileInfoFields.append(oField);
        oField.vSetLabelText("Sample No.");
        o.oFileInfoFields.append(oField);
    });
    QVERIFY(!sPath.isEmpty());
    const QString sData = QFileInfo(sPath).absolutePath() + "/data/";
    sFirst = sWriteData(sData + "first.qvxdat", "FirstCh");
    sSecond = sWriteData(sData + "second.qvxdat", "SecondCh");
    QVERIFY(!sFirst.isEmpty() && !sSecond.isEmpty());
    vTouch(sData + "notes.txt");
    vTouch(sData + "upper.QVXDAT");
    QDir().mkpath(sData + "folder.qvxdat");
    QVERIFY(QFile::copy(sFirst, m_sWork + "/outside.qvxdat"));
    QVERIFY(QFile::link(m_sWork + "/outside.qvxdat", sData + "link.qvxdat"));
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.setValue("CurrentFile", "second.qvxdat");
        oFile.beginGroup("second.qvxdat");
        oFile.setValue("NumOfFields", 2);
        oFile.setValue("InfoFieldID0", "OperatorName");
        oFile.setValue("InfoFieldValue0", "Ada");
        // An older file's key by field index moves to the field's key.
        oFile.setValue("InfoFieldID1", "1");
        oFile.setValue("InfoFieldValue1", "S-7");
        oFile.endGroup();
        // Values of a file not in the folder are not read.
        oFile.beginGroup("gone.qvxdat");
        oFile.setValue("NumOfFields", 1);
        oFile.setValue("InfoFieldID0", "OperatorName");
        oFile.setValue("InfoFieldValue0", "Bob");
        oFile.endGroup();
    }

    // The calculations restart once the data of the opened file is ready.
    QTimer* poRestart = m_poProject->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(poRestart);
    QSignalSpy oRestarted(poRestart, &QTimer::timeout);
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    QTRY_COMPARE(oRestarted.count(), 1);
    const ProjectData& oData = m_poProject->oGetData();
    QStringList lsNames;
    for (const ProjectData::DataFileEntry& o : oData.oDataFiles)
        lsNames << QFileInfo(o.sPath).fileName();
    lsNames.sort();
    QCOMPARE(lsNames, (QStringList{"first.qvxdat", "second.qvxdat"}));
    QVERIFY(!g_lsMessages.filter("leads out of the project").isEmpty());
    QVERIFY(oData.bSaveData);
    QCOMPARE(oData.sCurrentFile, sSecond);
    const QMap<QString, QString> oExpected{{"OperatorName", "Ada"}, {"SampleNo", "S-7"}};
    QCOMPARE(oData.oGetDataFileEntry(sSecond).oValues, oExpected);
    QCOMPARE(oData.oGetDataFileEntry(sFirst).oValues, (QMap<QString, QString>()));
    QCOMPARE(oData.oFileInfoFields.value(0).sValue, QStringLiteral("Ada"));
    QCOMPARE(oData.oFileInfoFields.value(1).sValue, QStringLiteral("S-7"));

    // The chosen file is open as file channels and recorded for a setup.
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName("SecondCh");
    QVERIFY(poChannel);
    QVERIFY(!m_poSettings->poGetChannelByName("FirstCh"));
    QVERIFY(m_poProject->bHasCurrentFileEntry());
    const SetupListEntry& oEntry = m_poProject->oGetCurrentFileEntry();
    QCOMPARE(oEntry.sFileName, sSecond);
    QCOMPARE(oEntry.dwFileType, 1u);
    QCOMPARE(oEntry.vlChIds, QVector<int32_t>{poChannel->lGetChID()});
    QCOMPARE(oEntry.voChColors, QVector<QColor>{poChannel->oGetColor()});

    // "CurrentFile" with a folder in it names none: the first file is taken.
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.setValue("CurrentFile", "../data/second.qvxdat");
    }
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    QCOMPARE(m_poProject->oGetData().sCurrentFile, m_poProject->oGetData().oDataFiles.first().sPath);
    // The closed project's file took its channels along, from the settings
    // and from the "Input Channels" tree.
    const QString sFirstName = QFileInfo(m_poProject->oGetData().sCurrentFile).completeBaseName() == "first"
                                   ? QStringLiteral("FirstCh")
                                   : QStringLiteral("SecondCh");
    const QString sOtherName = sFirstName == "FirstCh" ? QStringLiteral("SecondCh") : QStringLiteral("FirstCh");
    auto* poTree = m_poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    QVERIFY(poTree);
    auto lsTreeFiles = [poTree] {
        QStringList ls;
        for (const QVX_TreeChannelItem* poNode : poTree->oFileNodes)
            ls << QFileInfo(poNode->sFilePath).fileName();
        ls.sort();
        return ls;
    };
    QVERIFY(m_poSettings->poGetChannelByName(sFirstName));
    QVERIFY2(!m_poSettings->poGetChannelByName(sOtherName), qPrintable(sOtherName));
    QTRY_COMPARE(lsTreeFiles(), QStringList{QFileInfo(m_poProject->oGetData().sCurrentFile).fileName()});

    // Closed: none of its files' channels stays.
    m_poProject->vCloseAllProjectData();
    QVERIFY(!m_poSettings->poGetChannelByName("FirstCh"));
    QVERIFY(!m_poSettings->poGetChannelByName("SecondCh"));
    QTRY_COMPARE(lsTreeFiles(), QStringList());

    // A data file that does not open ends the open with its code: no
    // project, no lock.
    vTouch(sData + "broken.wav", "RIFF-not-really");
    QFile::remove(sFirst);
    QFile::remove(sSecond);
    const uint32_t dwCode = m_poProject->dwOpenProject(sPath);
    QVERIFY(dwCode != 0);
    QVERIFY(!m_poProject->bIsOpen());
    QVERIFY(!QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)));
}

void QvxProjectOpenTest::optionsFormsAndComments()
{
    const bool bTabsBefore = m_poSettings->m_bMdiTabBar;
    const int32_t lPositionBefore = m_poSettings->m_lMdiTabPosition;
    const QString sPath = sMakeProject("O", {}, [](QSettings& o) {
        o.setValue("Description", "Bench run");
        o.setValue("DataWriteProtection", true);
        o.setValue("SaveCacheData", 0);
        o.setValue("NavigatorSortType", 2);
        o.setValue("StreamModePreviewCalc", 3);
        o.setValue("UserSettings/MdiTabBar", !QVX_Settings::poGetInstance()->m_bMdiTabBar);
        o.setValue("UserSettings/MdiTabPosition", 2);
        o.setValue("NumOfProjectInfoFormFields", 1);
        o.beginGroup("ProjectInfoFormField0");
        o.setValue("TypeID", 3);
        o.setValue("Mandatory", true);
        o.setValue("LabelText", "Test No. 1");
        o.setValue("Value", "B");
        o.setValue("Items", "A;B");
        o.setValue("Range", "A");
        o.setValue("ToolTip", "which test");
        o.setValue("DefaultText", "A");
        o.endGroup();
        o.setValue("NumOfFileInfoFormFields", 1);
        o.beginGroup("FileInfoFormField0");
        o.setValue("LabelText", "Probe");
        o.setValue("Value", "P2");
        o.endGroup();
        o.beginGroup("DisplayComments");
        o.setValue("Ch0_Name", "FFT1");
        o.setValue("Ch0_NumOfComments", 3);
        o.setValue("Ch0_Pos0", 10);
        o.setValue("Ch0_Comment0", "peak");
        o.setValue("Ch0_Pos1", 20);
        o.setValue("Ch0_Comment1", "");
        o.setValue("Ch0_Pos2", 10);
        o.setValue("Ch0_Comment2", "peak, again");
        o.setValue("Ch1_Name", "Hist1");
        o.setValue("Ch2_NumOfComments", 1);  // no name: the walk ends before it
        o.endGroup();
    });
    QVERIFY(!sPath.isEmpty());

    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    const ProjectData& oData = m_poProject->oGetData();
    QCOMPARE(oData.sDescription, QStringLiteral("Bench run"));
    QVERIFY(oData.bDataWriteProtection);
    QCOMPARE(oData.lSaveCacheData, 0);
    QCOMPARE(oData.lNavigatorSortType, 2);
    QCOMPARE(m_poSettings->m_dwStreamModePreviewCalc, 3u);
    QCOMPARE(m_poSettings->m_bMdiTabBar, !bTabsBefore);
    QCOMPARE(m_poSettings->m_lMdiTabPosition, 2);
    QCOMPARE(oData.oProjectInfoFields.size(), 1);
    const ProjectInfoField& oField = oData.oProjectInfoFields.first();
    QCOMPARE(oField.lTypeId, 3);
    QVERIFY(oField.bMandatory);
    QCOMPARE(oField.sKey, QStringLiteral("TestNo1"));
    QCOMPARE(oField.sValue, QStringLiteral("B"));
    QCOMPARE(QStringList({oField.sItems, oField.sRange, oField.sToolTip, oField.sDefaultText}),
             QStringList({"A;B", "A", "which test", "A"}));
    QCOMPARE(oData.oFileInfoFields.size(), 1);
    QCOMPARE(oData.oFileInfoFields.first().sKey, QStringLiteral("Probe"));
    QCOMPARE(oData.oFileInfoFields.first().sValue, QStringLiteral("P2"));
    QCOMPARE(oData.oDisplayComments.size(), 2);
    QCOMPARE(oData.oDisplayComments.at(0).sChannelName, QStringLiteral("FFT1"));
    QCOMPARE(oData.oDisplayComments.at(0).oComments, (QMap<uint64_t, QString>{{10, "peak, again"}}));
    QCOMPARE(oData.oDisplayComments.at(1).sChannelName, QStringLiteral("Hist1"));
    QVERIFY(oData.oDisplayComments.at(1).oComments.isEmpty());

    // The program's own display-area settings come back with the close.
    m_poProject->vCloseAllProjectData();
    QCOMPARE(m_poSettings->m_bMdiTabBar, bTabsBefore);
    QCOMPARE(m_poSettings->m_lMdiTabPosition, lPositionBefore);

    // A preview policy outside ask/never/always is the default (ask).
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.setValue("StreamModePreviewCalc", 7);
    }
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    QCOMPARE(m_poSettings->m_dwStreamModePreviewCalc, 1u);
}

void QvxProjectOpenTest::hostileCountsOpenQuickly()
{
    const QString sPath = sMakeProject("H", {}, [](QSettings& o) {
        o.setValue("NumOfProjectInfoFormFields", "4000000000");
        o.setValue("NumOfFileInfoFormFields", "4000000000");
        for (int i = 0; i < 3000; ++i)
            o.setValue(QStringLiteral("ImportFile%1").arg(i), "");
        o.beginGroup("DisplayComments");
        for (int k = 0; k < 1100; ++k)
            o.setValue(QStringLiteral("Ch%1_Name").arg(k), "C");
        o.setValue("Ch0_NumOfComments", "4000000000");
        o.setValue("Ch0_Pos0", 5);
        o.setValue("Ch0_Comment0", "first");
        o.endGroup();
        o.beginGroup("h.qvxdat");
        o.setValue("NumOfFields", "4000000000");
        o.endGroup();
        o.beginGroup("CalcChInfos");
        o.setValue("ChName0", "x");
        o.endGroup();
    });
    QVERIFY(!sPath.isEmpty());
    vTouch(QFileInfo(sPath).absolutePath() + "/data/h.qvxdat");  // does not open: a file error

    QElapsedTimer oTimer;
    oTimer.start();
    const uint32_t dwCode = m_poProject->dwOpenProject(sPath);
    const qint64 llMs = oTimer.elapsed();
    qInfo() << "hostile project opened in" << llMs << "ms with code" << Qt::hex << dwCode;
    const ProjectData& oData = m_poProject->oGetData();
    QCOMPARE(oData.oProjectInfoFields.size(), 256);
    QCOMPARE(oData.oFileInfoFields.size(), 256);
    QCOMPARE(oData.oDataFiles.size(), 1);
    QCOMPARE(oData.oDataFiles.first().oValues.size(), 1);  // 256 empty keys fold into one
    QCOMPARE(oData.oDisplayComments.size(), 1024);
    QCOMPARE(oData.oDisplayComments.first().oComments.value(5), QStringLiteral("first"));
    QVERIFY(!m_poProject->bIsOpen());
}

void QvxProjectOpenTest::reopenOpenProject()
{
    const QString sPath = sMakeProject("R", [](ProjectData& o) { o.sDescription = "again"; });
    QVERIFY(!sPath.isEmpty());
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    poRecordSignals();
    // An own lock is taken again; a close in between releases it.
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    QVERIFY(m_poProject->bIsOpen());
    QCOMPARE(m_poProject->oGetData().sDescription, QStringLiteral("again"));
    QVERIFY(QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)));
    QCOMPARE(m_lsSignals, (QStringList{"FileSettingsChanged", "UpdateNavigator", "ProjectOpen(1)"}));
    QCOMPARE(m_poSettings->lsGetRecentProjectInfos().value(0), QStringLiteral("again"));

    // Another instance's lock: code 3, the lock file stays theirs.
    m_poProject->vCloseAllProjectData();
    QVERIFY(!QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)));
    vTouch(QVX_FileLock::sGetLockFileName(sPath), "someone_elsewhere");
    QCOMPARE(m_poProject->dwOpenProject(sPath), 3u);
    QVERIFY(!m_poProject->bIsOpen());
    QFile oLock(QVX_FileLock::sGetLockFileName(sPath));
    QVERIFY(oLock.open(QIODevice::ReadOnly));
    QCOMPARE(oLock.readAll(), QByteArray("someone_elsewhere"));
    // No file: code 2.
    QCOMPARE(m_poProject->dwOpenProject(m_sWork + "/none.qvxprj"), 2u);
    QCOMPARE(m_poProject->dwOpenProject(m_sWork), 2u);
}

namespace {
// A folder nobody can add an entry to: immutable for root, who ignores
// permissions, read-only otherwise. False when that is not possible here.
bool bLockFolder(const QString& sPath, bool bLock)
{
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"), {bLock ? QStringLiteral("+i") : QStringLiteral("-i"), sPath})
               == 0;
    return ::chmod(QFile::encodeName(sPath).constData(), bLock ? 0555 : 0755) == 0;
}
}  // namespace

// A project on a share this user cannot write to stays usable: it opens
// without a lock file, with one log line per open and the status-bar notice
// once for the project.
void QvxProjectOpenTest::unwritableFolderOpensWithoutLock()
{
    const QString sPath = sMakeProject("W", {});
    QVERIFY(!sPath.isEmpty());
    const QString sFolder = QFileInfo(sPath).absolutePath();
    if (!bLockFolder(sFolder, true))
        QSKIP("the folder cannot be made unwritable here");
    QStatusBar* poStatus = m_poWindow->statusBar();
    poStatus->clearMessage();
    const uint32_t dwFirst = m_poProject->dwOpenProject(sPath);
    const bool bOpen = m_poProject->bIsOpen();
    const QString sShown = poStatus->currentMessage();
    poStatus->clearMessage();
    m_poProject->vCloseAllProjectData();
    const uint32_t dwAgain = m_poProject->dwOpenProject(sPath);
    const QString sShownAgain = poStatus->currentMessage();
    const bool bLockFile = QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath));
    m_poProject->vCloseAllProjectData();
    QVERIFY(bLockFolder(sFolder, false));

    QCOMPARE(dwFirst, 0u);
    QVERIFY(bOpen);
    QCOMPARE(dwAgain, 0u);
    QVERIFY(!bLockFile);
    QCOMPARE(sShown, QStringLiteral("Project opened without lock file (folder not writable)"));
    QCOMPARE(sShownAgain, QString());
    QCOMPARE(g_lsMessages.filter(QRegularExpression("^Lock file .*W\\.qvxprj# could not be written")).size(), 2);
}

// --- The hardware question ---

namespace {
// A project recorded on a generator card of 1024 MB (with the sync module) that no installed card
// serves (the window runs the digitizer alone).
void vRecordGenerator(QSettings& oFile)
{
    oFile.remove("Device0_Type");
    oFile.setValue("Device0_Type", 0x076621);
    oFile.setValue("Device0_SN", 4711);
    oFile.setValue("Device0_Memory", 1024);
    oFile.setValue("Device0_Features", 0x21);
    oFile.setValue("Device0_ExtFeatures", 0);
}
}  // namespace

void QvxProjectOpenTest::hardwareQuestion_data()
{
    QTest::addColumn<QString>("sButton");  // empty: closed with Escape
    QTest::addColumn<uint>("dwCode");
    QTest::newRow("settings only") << "  Load only settings  " << 0u;
    QTest::newRow("cancel") << "Cancel" << 11u;
    QTest::newRow("closed") << "" << 11u;
}

void QvxProjectOpenTest::hardwareQuestion()
{
    QFETCH(QString, sButton);
    QFETCH(uint, dwCode);
    const QString sPath = sMakeProject("W", {}, vRecordGenerator);
    QVERIFY(!sPath.isEmpty());
    QVERIFY(!sWriteData(QFileInfo(sPath).absolutePath() + "/data/w.qvxdat", "WCh").isEmpty());
    poRecordSignals();

    QVX_DialogAnswerer oAnswer("QMessageBox", sButton.isEmpty() ? QVX_DialogAnswerer::Action([](QWidget* po) {
                                   QTest::keyClick(po, Qt::Key_Escape);
                                   return true;
                               })
                                                                : QVX_DialogAnswerer::actClickText(sButton));
    QCOMPARE(m_poProject->dwOpenProject(sPath), dwCode);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Question);
    QCOMPARE(oAnswer.sGetTitle(), QString());
    const QString sType = QVX_Device::sGetTypeName(0x076621);
    QVERIFY(!sType.isEmpty());
    const QString sHead = "The hardware setup of this project file does not fit to the current hardware. The "
                          "following devices are not found or have different features:\n\n-"
                          + sType + "    ";
    QVERIFY2(oAnswer.sGetText().startsWith(sHead), qPrintable(oAnswer.sGetText()));
    QVERIFY(oAnswer.sGetText().endsWith("\n\nOpen project with demo cards ?"));
    QCOMPARE(oAnswer.sGetText().count('\n'), 4);

    QCOMPARE(m_poProject->bIsOpen(), dwCode == 0);
    QCOMPARE(QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)), dwCode == 0);
    if (dwCode == 0) {
        // Settings only: the data files are listed but not the data of these
        // cards, so a save does not store over them.
        QCOMPARE(m_poProject->oGetData().oDataFiles.size(), 1);
        QVERIFY(!m_poProject->oGetData().bSaveData);
        QCOMPARE(m_lsSignals.last(), QStringLiteral("ProjectOpen(1)"));
    } else {
        QCOMPARE(m_lsSignals.last(), QStringLiteral("ProjectOpen(0)"));
    }
}

void QvxProjectOpenTest::demoCardsRestart()
{
    const QString sPath = sMakeProject("Demo", {}, vRecordGenerator);
    QVERIFY(!sPath.isEmpty());
    const QString sConf = m_sHome + "/home/.krvm_drv/krvm_drv.conf";

    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("  Open with demo cards  "));
        QCOMPARE(m_poProject->dwOpenProject(sPath), 12u);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!m_poProject->bIsOpen());
    QVERIFY(!QFileInfo::exists(QVX_FileLock::sGetLockFileName(sPath)));
    // The closed project keeps its path for the restart pass.
    QCOMPARE(m_poProject->oGetData().sFilePath, sPath);
    QFile oConf(sConf);
    QVERIFY(oConf.open(QIODevice::ReadOnly));
    QVERIFY(oConf.readAll().contains("QVXTemp"));
    oConf.close();

    // As the restart pass of the program's start-up goes on.
    const QString sRestartPath = m_poProject->oGetData().sFilePath;
    m_poWindow->bRestart = true;
    g_poPreview = nullptr;
    m_poProject = nullptr;
    vCloseAppTestWindow(m_poWindow);
    StartFlags oFlags;
    oFlags.sProjectPath = sRestartPath;
    oFlags.bRestarted = true;
    QStringList lsStart;
    // While the window cannot open project files itself, its open of the
    // restart path fails and the start-up falls back to the welcome
    // dialog, which the user cancels.
    QVX_DialogAnswerer oWelcome("QVX_DlgProjectStartup", QVX_DialogAnswerer::actClickText("Cancel"));
    m_poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    m_poProject = m_poWindow->poGetProject();
    m_poSettings = QVX_Settings::poGetInstance();
    g_poPreview = m_poWindow->poPreviewDisplay;
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    QVERIFY(m_poProject->bIsOpen());

    // The window runs exactly the demo card made for the project: the serial
    // numbers its constructor asked the project for.
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 1u);
    const QVX_Device* poDevice = m_poSettings->poGetDevice(0);
    QCOMPARE(poDevice->m_dwTypeCode & 0xFFFFFF, 0x076621u);
    QCOMPARE(poDevice->m_dwMemory, 1024u);
    QVERIFY(poDevice->bIsDemo());
    // The record names the sync module, which one card alone does without:
    // the demo card has none, and matching found it all the same.
    QCOMPARE(poDevice->m_dwFeatures, 0x1u);

    // The project now opens with no question.
    QVX_DialogAnswerer oNoQuestion("QMessageBox", QVX_DialogAnswerer::actReject(), 2000);
    QCOMPARE(m_poProject->dwOpenProject(sRestartPath), 0u);
    QVERIFY(!oNoQuestion.bAnswered());
    QVERIFY2(bTitleNamesProject(m_poWindow.get(), "Demo"), qPrintable(m_poWindow->windowTitle()));
}

// --- Calculation results ---

void QvxProjectOpenTest::restoreCalcChannels()
{
    QString sFft, sHist;
    const QString sPath = sMakeProject("C", [](ProjectData& o) {
        o.oCalcFiles = QStringList{"fft.qvxdat", "hist.qvxdat", "gone.qvxdat"};
    });
    QVERIFY(!sPath.isEmpty());
    const QString sCalc = QFileInfo(sPath).absolutePath() + "/calculations/";
    sFft = sWriteData(sCalc + "fft.qvxdat", "FftCh");
    sHist = sWriteData(sCalc + "hist.qvxdat", "HistCh");
    QVERIFY(!sFft.isEmpty() && !sHist.isEmpty());
    QCOMPARE(m_poProject->dwOpenProject(sPath), 8u);  // gone.qvxdat is missing
    // The third file vanishes after an open: it is passed over.
    vTouch(sCalc + "gone.qvxdat", "not a data file");
    QCOMPARE(m_poProject->dwOpenProject(sPath), 0u);
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        oFile.beginGroup("CalcChInfos");
        oFile.setValue("ChName0", "FftCh");
        oFile.setValue("ChId0", 4321);
        oFile.setValue("ChColor0", QColor(10, 20, 30));
        oFile.setValue("ChName1", "HistCh");
        oFile.setValue("ChId1", -1);
        oFile.setValue("ChColor1", "#ff8000");
        oFile.setValue("ChName2", "NoSuchCh");
        oFile.setValue("ChId2", 99);
        oFile.endGroup();
    }

    m_poProject->vRestoreCalcChannels();
    QVX_Channel* poFft = m_poSettings->poGetChannelByName("FftCh");
    QVX_Channel* poHist = m_poSettings->poGetChannelByName("HistCh");
    QVERIFY(poFft && poHist);
    QCOMPARE(poFft->lGetChID(), 4321);
    QVERIFY(poHist->lGetChID() != -1);
    QCOMPARE(poFft->oGetColor(), QColor(10, 20, 30));
    QCOMPARE(poHist->oGetColor(), QColor("#ff8000"));
    QVERIFY(!g_lsMessages.filter("gone.qvxdat not reopened").isEmpty());
}

// --- For review ---

void QvxProjectOpenTest::screenshots()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QVERIFY(QDir().mkpath(sDir));
    const QString sPath = sMakeProject("P1", {}, vRecordGenerator);
    QVERIFY(!sPath.isEmpty());
    QVX_DialogAnswerer oAnswer("QMessageBox", [sDir](QWidget* po) {
        po->grab().save(sDir + "/quvex6_project_hardware_question.png");
        return QVX_DialogAnswerer::actClickText("Cancel")(po);
    });
    QCOMPARE(m_poProject->dwOpenProject(sPath), 11u);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));

    const QString sFits = sMakeProject("P1fits");
    QVERIFY(!sFits.isEmpty());
    const QString sP1 = QFileInfo(sFits).absolutePath() + "/P1.qvxprj";
    QVERIFY(QFile::rename(sFits, sP1));
    QCOMPARE(m_poProject->dwOpenProject(sP1), 0u);
    QVERIFY2(bTitleNamesProject(m_poWindow.get(), "P1"), qPrintable(m_poWindow->windowTitle()));
    QVERIFY(m_poWindow->grab().save(sDir + "/quvex6_project_open.png"));
}

QTEST_MAIN(QvxProjectOpenTest)
#include "qvxprojectopen_test.moc"
