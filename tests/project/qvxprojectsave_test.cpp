// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Creating and saving projects in the running program (demo card 100000):
// a new project is acquired into, saved, closed and reopened with its data
// and values, saved under a new name, saved as a template and created from
// it; save and save as by storage mode; what a save brings into the folder
// (calculation results, imports, an import converted into the project and
// kept there after a reopen, protected data); a setup loaded inside a
// reopened project; templates from outside;
// the targets a save must refuse; a project file that cannot be written.
// Every dialog is the program's own, answered by QVX_DialogAnswerer.
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "tests/support/krvm_demo_signal.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/project/qvxarchivetestsupport.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

#include <cmath>
#include <memory>
#include <vector>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ArchiveTest;

namespace {

// Everything below the folder but the lock files of open projects.
QStringList lsTree(const QString& sRoot)
{
    QStringList ls;
    for (const QString& rsPath : oSnapshot(sRoot).keys())
        if (!QFileInfo(rsPath).fileName().startsWith("~lock."))
            ls << rsPath;
    ls.sort();
    return ls;
}

ino_t inode(const QString& sPath)
{
    struct stat st {};
    return ::stat(QFile::encodeName(sPath).constData(), &st) == 0 ? st.st_ino : 0;
}

// The answers to the save dialog: the location chosen with "...", the
// name, Ok; with bOverwrite Yes to replacing the project folder (or the
// template) of that name.
QVX_DialogAnswerer::Action actSaveAs(const QString& sName, const QString& sLocation, bool bOverwrite = false)
{
    return [=](QWidget* poDialog) {
        auto* poBrowse = poDialog->findChild<QPushButton*>("poButtonSelectProjectLocation");
        if (!poBrowse)
            return false;
        {
            QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sLocation));
            poBrowse->click();
            if (!oChooser.bAnswered())
                return false;
        }
        if (!QVX_DialogAnswerer::bSetField(poDialog, "poLineEditProjectName", sName))
            return false;
        std::unique_ptr<QVX_DialogAnswerer> poYes;
        if (bOverwrite)
            poYes = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok") && (!poYes || poYes->bAnswered());
    };
}

// Python's zipfile: the archive's names (sorted), after testzip found no
// damaged entry; empty when the archive cannot be read.
QStringList lsZipNames(const QString& sArchive)
{
    const Run oRun = ArchiveTest::oRun(
        QStringLiteral("/usr/bin/python3"),
        {"-c",
         "import sys, zipfile\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "assert z.testzip() is None\n"
         "print('\\n'.join(sorted(i.filename for i in z.infolist())))\n",
         sArchive});
    if (oRun.iExit != 0)
        return {};
    return oRun.sOutput.split('\n', Qt::SkipEmptyParts);
}

// Limits the size of files this process writes (the signal that would end
// the process is ignored) while it lives: a disk that fills up.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 llBytes)
    {
        struct sigaction stIgnore {};
        stIgnore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &stIgnore, &m_stOld);
        getrlimit(RLIMIT_FSIZE, &m_stSaved);
        struct rlimit stLimit = m_stSaved;
        stLimit.rlim_cur = rlim_t(llBytes);
        setrlimit(RLIMIT_FSIZE, &stLimit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_stSaved);
        sigaction(SIGXFSZ, &m_stOld, nullptr);
    }

private:
    struct sigaction m_stOld {};
    struct rlimit m_stSaved {};
};

// While it lives, every message box is answered with Ok and its text kept:
// closing a project closes its data files while displays may still read
// them, and their read errors come as boxes at moments of their own.
class StrayBoxes
{
public:
    StrayBoxes() { vArm(); }
    const QStringList& lsGetTexts() const { return m_lsTexts; }

private:
    void vArm()
    {
        m_voAnswerers.push_back(std::make_unique<QVX_DialogAnswerer>(
            "QMessageBox",
            [this](QWidget* poDialog) {
                const auto* poBox = qobject_cast<QMessageBox*>(poDialog);
                m_lsTexts << (poBox ? poBox->text() : QString());
                vArm();
                return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
            },
            2000));
    }
    QStringList m_lsTexts;
    std::vector<std::unique_ptr<QVX_DialogAnswerer>> m_voAnswerers;
};

}  // namespace

class QvxProjectSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void mainRoad();
    void saveAndSaveAs_data();
    void saveAndSaveAs();
    void newProjectChoices_data();
    void newProjectChoices();
    void calcAndImportFiles();
    void importConvertedIntoProject();
    void setupLoadInsideProject();
    void writeProtection_data();
    void writeProtection();
    void templatesFromOutside_data();
    void templatesFromOutside();
    void templateOverExistingFolder_data();
    void templateOverExistingFolder();
    void folderGuard_data();
    void folderGuard();
    void failedWriteLosesNothing();
    void templateResources();
    void storeStep();
    void saveAsOfTemporaryProject_data();
    void saveAsOfTemporaryProject();

private:
    // Singleshot into the temporary storage (memory, or the temporary file
    // with bInMemory false), or into sPath; true when the data arrived.
    bool bSingleshot(bool bInMemory = true, const QString& sPath = QString());
    // A new project through the program's dialog (name, location, and the
    // "always save data" choice), keeping the current setup; its code.
    uint32_t dwNewProject(const QString& sName, int32_t lType = 4, const QString& sButton = QString());
    // The first samples of the analog channel lIndex of a data file (the
    // record is opened and closed here unless it is open already).
    QVector<int> oSamples(QVX_File* poFile, int32_t lIndex);
    QVector<int> oSamples(const QString& sPath);
    // The demo sine of input 0 at the given sample: 80 % of full scale,
    // period 1024.
    int lExpectedSine(int n) const;

    QString m_sHome;
    QString m_sWork;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_Project* m_poProject = nullptr;
    QVX_Control* m_poControl = nullptr;
    QVX_Settings* m_poSettings = nullptr;
};

void QvxProjectSaveTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectsave";
    QVERIFY(bPrepareAppTestHome(m_sHome + "/home"));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
    m_poControl = m_poWindow->poGetControl();
    m_poSettings = QVX_Settings::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(m_poProject->bIsTemporary(), 60000);
}

void QvxProjectSaveTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectSaveTest::init()
{
    m_sWork = m_sHome + "/work/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sWork).removeRecursively();
    QVERIFY(QDir().mkpath(m_sWork));
    m_poSettings->vSetUseTmpFile(true);
    m_poSettings->vSetKeepInRAM(true);
    if (!m_poProject->bIsTemporary()) {
        const StrayBoxes oBoxes;
        m_poProject->vCloseAllProjectData();
        m_poProject->vCreateTemporaryProject();
        if (!oBoxes.lsGetTexts().isEmpty())
            qInfo() << "boxes while the project closed:" << oBoxes.lsGetTexts();
    }
    QVERIFY(m_poProject->bIsTemporary());
}

void QvxProjectSaveTest::cleanup()
{
    // A failed row may leave a dialog open.
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (poWidget->isVisible() && qobject_cast<QDialog*>(poWidget))
            qobject_cast<QDialog*>(poWidget)->reject();
}

bool QvxProjectSaveTest::bSingleshot(bool bInMemory, const QString& sPath)
{
    m_poSettings->vSetUseTmpFile(sPath.isEmpty());
    m_poSettings->vSetKeepInRAM(bInMemory);
    m_poSettings->vSetUseContinFiles(false);
    m_poSettings->vSetFileType(QVX_File::kFormatNative);
    if (!sPath.isEmpty())
        m_poSettings->vSetDataFilePath(sPath);
    QSignalSpy oReady(m_poControl, &QVX_Control::sigDataReady);
    QAction* poSingle = m_poWindow->poActStartSingle;
    if (!QTest::qWaitFor([&] { return poSingle->isEnabled() && !m_poControl->bIsHardwareBusy(); }, 20000))
        return false;
    poSingle->trigger();
    if (!QTest::qWaitFor([&] { return oReady.count() > 0; }, 20000))
        return false;
    return QTest::qWaitFor([&] { return !m_poControl->bIsHardwareBusy(); }, 20000);
}

uint32_t QvxProjectSaveTest::dwNewProject(const QString& sName, int32_t lType, const QString& sButton)
{
    QVX_DialogAnswerer oSettings("QVX_DlgProjectSettings",
                                 QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditProjectName", sName),
                                                             QVX_DialogAnswerer::actSetField("poLineEditProjectLocation", m_sWork),
                                                             QVX_DialogAnswerer::actSetField("poRadioButtonSaveCacheDataAlways", true),
                                                             QVX_DialogAnswerer::actClickText("Ok")}));
    std::unique_ptr<QVX_DialogAnswerer> poBox;
    if (!sButton.isEmpty())
        poBox = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClickText(sButton));
    const uint32_t dwResult = m_poProject->bNewProject(lType);
    if (!oSettings.bAnswered())
        qWarning() << "settings dialog:" << oSettings.sGetFailure();
    if (poBox && !poBox->bAnswered())
        qWarning() << "workspace question:" << poBox->sGetFailure();
    return dwResult;
}

QVector<int> QvxProjectSaveTest::oSamples(QVX_File* poFile, int32_t lIndex)
{
    QVector<int> oValues;
    QVX_DataAccessInterface oAccess(static_cast<QVXE_HANDLE>(m_poSettings->poGetEngine()));
    const bool bOpened = !poFile->bIsOpen();
    if (bOpened && oAccess.openFileForReading(poFile) != 0)
        return oValues;
    oAccess.selectAnalogChannel(lIndex);
    if (oAccess.readDataBlock(poFile, 0) == 0) {
        const auto* pnSamples = static_cast<const int16_t*>(oAccess.roGetResult().apvAData[oAccess.selectedChannelPos(0)]);
        const uint32_t dwCount = std::min<uint32_t>(oAccess.dwGetReadLength(), 1024);
        for (uint32_t i = 0; pnSamples && i < dwCount; ++i)
            oValues << pnSamples[i];
        oAccess.freeCurrentBlock(poFile, true);
    }
    if (bOpened)
        oAccess.closeFile(poFile);
    return oValues;
}

QVector<int> QvxProjectSaveTest::oSamples(const QString& sPath)
{
    // The program's record when it has the file open, else a record of
    // our own.
    QVX_File* poRecord = m_poSettings->poFindFileStorage(sPath);
    if (!poRecord || !poRecord->bIsOpen()) {
        if (m_poProject->dwOpenDataFile(sPath, {}) != 0)
            return {};
        poRecord = m_poSettings->poFindFileStorage(sPath);
    }
    return poRecord ? oSamples(poRecord, 0) : QVector<int>();
}

int QvxProjectSaveTest::lExpectedSine(int n) const
{
    // The demo sine of input 0 at the card's clock in the input's range.
    QVX_DevAIChannel* poInput = m_poSettings->poGetChannel(0)->poToDevAIChannel();
    const QVX_FileChannel* poData = poInput->poGetFileChannel();
    const auto qwRate = static_cast<uint64_t>(poData ? poData->dGetSampleRate(false)
                                                     : m_poSettings->poGetClkSetting(0)->dGetSampleRate());
    const int64_t lRange = poData ? poData->lGetRangeMax() : poInput->lGetCurrentRangeMax();
    return krvmdemo::lSample(uint64_t(n), 0, qwRate, lRange, poInput->dwGetResolution());
}

// The whole road in the order the project commands drive it.
void QvxProjectSaveTest::mainRoad()
{
    // The start-up's temporary project is a stored project.
    const QString sTemporary = m_poSettings->sGetProjectDir() + "~unknown";
    QVERIFY(QFileInfo(sTemporary + "/~unknown.qvxprj").isFile());
    QVERIFY(QFileInfo(sTemporary + "/data").isDir());

    // 1. New project P1 with two info fields.
    QSignalSpy oOpen(m_poProject, &QVX_Project::sigProjectOpen);
    QCOMPARE(dwNewProject("P1", 2, " Current Setup "), 0u);
    const QString sP1 = m_sWork + "/P1/P1.qvxprj";
    QCOMPARE(m_poProject->oGetData().sFilePath, sP1);
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(!m_poProject->bIsTemporary());
    QVERIFY(oOpen.count() >= 1 && oOpen.last().at(0).toBool());
    // The settings dialog's Ok moved the storage folders into the project.
    QCOMPARE(m_poSettings->sGetWorkingDir(), m_sWork + "/P1/data/");
    QCOMPARE(m_poSettings->sGetExportDir(), m_sWork + "/P1/export/");
    QVERIFY(m_poSettings->sGetDataFilePath().startsWith(m_sWork + "/P1/data/"));
    // Its data files (none) were taken over: the temporary folder is gone.
    QVERIFY(!QFileInfo::exists(sTemporary));
    for (const char* pszKey : {"Operator", "Batch"}) {
        ProjectInfoField oField;
        oField.vSetLabelText(pszKey);
        m_poProject->oGetData().oProjectInfoFields << oField;
    }
    m_poProject->oGetData().oProjectInfoFields[0].sValue = "Eve";
    m_poProject->oGetData().oProjectInfoFields[1].sValue = "B-17";

    // 2. A demo acquisition into memory.
    QVERIFY(bSingleshot());
    QVX_FileChannel* poInput = m_poSettings->poGetChannel(0)->poGetFileChannel();
    QVERIFY(poInput && poInput->bIsDataValid());
    const QVector<int> oAcquired = oSamples(poInput->poGetFile(), poInput->lGetIndexInFile());
    QVERIFY(oAcquired.size() >= 512);
    for (int n : {0, 128, 255, 256, 511})
        QCOMPARE(oAcquired.at(n), lExpectedSine(n));

    // 3. Save (the project always saves its data), then close: the
    // temporary project comes back.
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    const QString sData = m_sWork + "/P1/data/P1.qvxdat";
    QVERIFY(QFileInfo(sData).isFile());
    QVERIFY(QFileInfo(m_sWork + "/P1/setups/P1.qvxcfg").isFile());
    QVERIFY(QFileInfo(m_sWork + "/P1/setups/P1.qvxeas").isFile());
    QVERIFY(QFileInfo(m_sWork + "/P1/export").isDir());
    QVERIFY(m_poProject->bStored);
    {
        QSettings oFile(sP1, QSettings::IniFormat);
        QCOMPARE(oFile.value("SetupFile0").toString(), QStringLiteral("setups/P1.qvxcfg"));
        QCOMPARE(oFile.value("EasyGeneratorSetupFile0").toString(), QStringLiteral("setups/P1.qvxeas"));
    }
    {
        const StrayBoxes oBoxes;
        m_poProject->vCloseAllProjectData();
        m_poProject->vCreateTemporaryProject();
    }
    QVERIFY(m_poProject->bIsTemporary());
    QVERIFY(QFileInfo(sTemporary + "/~unknown.qvxprj").isFile());

    // 4. Reopen P1: its data file is current and holds the samples, the
    // info values are back.
    QCOMPARE(m_poProject->dwOpenProject(sP1), 0u);
    QCOMPARE(m_poProject->sGetCurrentFile(), sData);
    const QVector<int> oReread = oSamples(sData);
    QCOMPARE(oReread.mid(0, oAcquired.size()), oAcquired);
    const QVector<ProjectInfoField>& roFields = m_poProject->oGetData().oProjectInfoFields;
    QCOMPARE(roFields.size(), 2);
    QCOMPARE(roFields.at(0).sValue, QStringLiteral("Eve"));
    QCOMPARE(roFields.at(1).sValue, QStringLiteral("B-17"));
    QVERIFY(!QFileInfo::exists(sTemporary));

    // 5. Save as P2: P2 is open with the data of the last acquisition, P1
    // stays as it was.
    const QStringList lsP1 = lsTree(m_sWork + "/P1");
    {
        // The dialog is grabbed for review before it is answered.
        const QString sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sShots);
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave",
                                 QVX_DialogAnswerer::actAll({[sShots](QWidget* poDialog) {
                                                                 return poDialog->grab().save(
                                                                     sShots + "/quvex6_projectsave_dialog.png");
                                                             },
                                                             actSaveAs("P2", m_sWork)}));
        QCOMPARE(m_poProject->dwSaveProjectAs(), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    const QString sP2 = m_sWork + "/P2/P2.qvxprj";
    QCOMPARE(m_poProject->oGetData().sFilePath, sP2);
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(m_poProject->oGetEarlierData().isEmpty());
    QCOMPARE(oSamples(m_sWork + "/P2/data/P2.qvxdat").mid(0, oAcquired.size()), oAcquired);
    // Closed, P1 is as it was but for its calculations' working folder.
    auto lsKept = [](QStringList ls) {
        ls.erase(std::remove_if(ls.begin(), ls.end(), [](const QString &s) { return s.startsWith("data/calc"); }),
                 ls.end());
        return ls;
    };
    QCOMPARE(lsKept(lsTree(m_sWork + "/P1")), lsKept(lsP1));
    QVERIFY(!QFileInfo::exists(m_sWork + "/P2/data/P1.qvxdat"));
    QTRY_VERIFY(m_poWindow->windowTitle().contains("     [P2]"));

    // 6. Save as template (with data), then a new project P3 from it.
    {
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave",
                                 QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxIncludeData", true),
                                                             actSaveAs("T1", m_sWork)}));
        QCOMPARE(m_poProject->dwSaveProjectAsTemplate(), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        QCOMPARE(oSave.sGetTitle(), QStringLiteral("Save Template"));
    }
    QCOMPARE(m_poProject->oGetData().sFilePath, sP2);
    QCOMPARE(QDir(m_sWork).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"P1", "P2", "T1.qvxprt"}));
    const QStringList lsNames = lsZipNames(m_sWork + "/T1.qvxprt");
    // In temporary-storage mode the project's own data file travels as
    // data/temp.qvxdat and takes the name of the project made from it.
    for (const char* pszName : {"T1.qvxprj", "setups/T1.qvxcfg", "setups/T1.qvxeas", "data/temp.qvxdat"})
        QVERIFY2(lsNames.contains(pszName), qPrintable(lsNames.join(' ')));
    // The template's project info values are emptied.
    {
        const Run oRun = ArchiveTest::oRun("/usr/bin/python3", {"-c",
                                           "import sys, zipfile\n"
                                           "print(zipfile.ZipFile(sys.argv[1]).read('T1.qvxprj').decode())\n",
                                           m_sWork + "/T1.qvxprt"});
        QCOMPARE(oRun.iExit, 0);
        QVERIFY(!oRun.sOutput.contains("Eve"));
    }

    {
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("P3", m_sWork));
        QCOMPARE(m_poProject->dwOpenProjectTemplate(m_sWork + "/T1.qvxprt"), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    const QString sP3 = m_sWork + "/P3/P3.qvxprj";
    QCOMPARE(m_poProject->oGetData().sFilePath, sP3);
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(QFileInfo(m_sWork + "/P3/setups/P3.qvxcfg").isFile());
    QVERIFY(!QFileInfo::exists(m_sWork + "/P3/setups/T1.qvxcfg"));
    QVERIFY(QFileInfo(m_sWork + "/P3/setups/P3.qvxeas").isFile());
    if (QFileInfo::exists(m_sWork + "/P2/setups/P2.qvxcfg.dda"))
        QVERIFY(QFileInfo(m_sWork + "/P3/setups/P3.qvxcfg.dda").isFile());
    {
        QSettings oFile(sP3, QSettings::IniFormat);
        QCOMPARE(oFile.value("SetupFile0").toString(), QStringLiteral("setups/P3.qvxcfg"));
        QCOMPARE(oFile.value("EasyGeneratorSetupFile0").toString(), QStringLiteral("setups/P3.qvxeas"));
        QSettings oSetup(m_sWork + "/P3/setups/P3.qvxcfg", QSettings::IniFormat);
        QCOMPARE(oSetup.value("DirectDriverAccess").toString(), m_sWork + "/P3/setups/P3.qvxcfg.dda");
    }
    QCOMPARE(m_poProject->oGetData().oProjectInfoFields.size(), 2);
    QVERIFY(m_poProject->oGetData().oProjectInfoFields.at(0).sValue.isEmpty());
    QCOMPARE(oSamples(m_sWork + "/P3/data/P3.qvxdat").mid(0, oAcquired.size()), oAcquired);
    // No staging folder is left beside the new project.
    QCOMPARE(QDir(m_sWork).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"P1", "P2", "P3", "T1.qvxprt"}));

    // 7. Zip P3 with its data, unzip the archive into a new folder: the
    // unpacked project opens with the acquired samples.
    const QString sArchive = m_sWork + "/P3.qvxprz";
    {
        QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sArchive));
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", QVX_DialogAnswerer::actClickText("Zip"));
        QCOMPARE(m_poProject->dwZipProject(), 0u);
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
    }
    const QStringList lsZipped = lsZipNames(sArchive);
    for (const char* pszName : {"P3.qvxprj", "setups/P3.qvxcfg", "data/P3.qvxdat"})
        QVERIFY2(lsZipped.contains(pszName), qPrintable(lsZipped.join(' ')));
    QString sUnpacked;
    {
        QVX_DialogAnswerer oUnzip(
            "QVX_DlgProjectZip",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditPath", m_sWork + "/unpacked"),
                                        QVX_DialogAnswerer::actClickText("Unzip")}));
        sUnpacked = m_poProject->sUnzipProject(sArchive);
        QVERIFY2(oUnzip.bAnswered(), qPrintable(oUnzip.sGetFailure()));
    }
    // The folder the user chose is the project's folder.
    QCOMPARE(sUnpacked, m_sWork + "/unpacked/P3.qvxprj");
    {
        const StrayBoxes oBoxes;
        QCOMPARE(m_poProject->dwOpenProject(sUnpacked), 0u);
    }
    QCOMPARE(m_poProject->oGetData().sFilePath, sUnpacked);
    QCOMPARE(m_poProject->oGetData().sLocation, m_sWork + "/");
    QCOMPARE(oSamples(m_sWork + "/unpacked/data/P3.qvxdat").mid(0, oAcquired.size()), oAcquired);
}

// Save and save as by storage mode, by bStored and by target: what lies on
// disk afterwards and which record is current.
void QvxProjectSaveTest::saveAndSaveAs_data()
{
    QTest::addColumn<bool>("bTemporaryStorage");
    QTest::addColumn<bool>("bStoredFlag");
    QTest::addColumn<QString>("sAction");   // save, same, new, cancel
    QTest::addColumn<bool>("bDataRewritten");  // S/data/S.qvxdat replaced
    QTest::addColumn<QString>("sCurrent");  // the current project's name

    QTest::newRow("save keeps the stored data") << true << true << "save" << false << "S";
    QTest::newRow("save after a new run") << true << false << "save" << true << "S";
    QTest::newRow("save, direct storage") << false << true << "save" << false << "S";
    QTest::newRow("save as onto itself") << true << false << "same" << true << "S";
    QTest::newRow("save as new name") << true << true << "new" << false << "S2";
    QTest::newRow("save as, direct storage") << false << true << "new" << false << "S2";
    QTest::newRow("save as cancelled") << true << false << "cancel" << false << "S";
}

void QvxProjectSaveTest::saveAndSaveAs()
{
    QFETCH(bool, bTemporaryStorage);
    QFETCH(bool, bStoredFlag);
    QFETCH(QString, sAction);
    QFETCH(bool, bDataRewritten);
    QFETCH(QString, sCurrent);

    QCOMPARE(dwNewProject("S"), 0u);
    QVERIFY(bSingleshot());
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    const QString sOwn = m_sWork + "/S/data/S.qvxdat";
    QVERIFY(QFileInfo(sOwn).isFile());
    const ino_t qwBefore = inode(sOwn);
    const QByteArray oProjectFile = oReadFile(m_sWork + "/S/S.qvxprj");

    if (bTemporaryStorage)
        QVERIFY(bSingleshot());
    else
        QVERIFY(bSingleshot(true, m_sWork + "/S/data/direct.qvxdat"));
    m_poProject->bStored = bStoredFlag;

    uint32_t dwResult = 99;
    if (sAction == "save") {
        dwResult = m_poProject->dwSaveProject();
    } else {
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", sAction == "cancel" ? QVX_DialogAnswerer::actReject()
                                                         : actSaveAs(sAction == "same" ? "S" : "S2", m_sWork, sAction == "same"));
        dwResult = m_poProject->dwSaveProjectAs();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    QCOMPARE(dwResult, 0u);
    QCOMPARE(m_poProject->oGetData().sGetName(), sCurrent);
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(m_poProject->oGetEarlierData().isEmpty());
    QVERIFY(QFileInfo(sOwn).isFile());
    QCOMPARE(inode(sOwn) != qwBefore, bDataRewritten);
    if (sAction == "cancel")
        QCOMPARE(oReadFile(m_sWork + "/S/S.qvxprj"), oProjectFile);
    QCOMPARE(QFileInfo::exists(m_sWork + "/S2"), sAction == "new");
    if (sAction == "new") {
        QVERIFY(QFileInfo(m_sWork + "/S2/S2.qvxprj").isFile());
        // The old project's own data file is not copied; in temporary
        // storage the new one gets the acquired data under its own name.
        QVERIFY(!QFileInfo::exists(m_sWork + "/S2/data/S.qvxdat"));
        QCOMPARE(QFileInfo::exists(m_sWork + "/S2/data/S2.qvxdat"), bTemporaryStorage);
        QCOMPARE(QFileInfo::exists(m_sWork + "/S2/data/direct.qvxdat"), !bTemporaryStorage);
    }
}

// The new-project command's choices and its cancels, from the temporary
// project holding acquired data.
void QvxProjectSaveTest::newProjectChoices_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<QString>("sButton");
    QTest::addColumn<bool>("bCancelSettings");
    QTest::addColumn<uint>("dwExpected");
    QTest::addColumn<bool>("bEmptied");
    QTest::addColumn<bool>("bDataMoved");  // the acquired data went into N/data/N.qvxdat

    QTest::newRow("type 2, cancel") << 2 << "Cancel" << false << 1u << false << false;
    QTest::newRow("settings rejected") << 3 << "" << true << 1u << false << false;
    QTest::newRow("type 2, current setup") << 2 << " Current Setup " << false << 0u << false << false;
    QTest::newRow("type 3") << 3 << "" << false << 0u << false << true;
    QTest::newRow("type 7") << 7 << "" << false << 0u << false << false;
    QTest::newRow("type 2, empty workspace") << 2 << " Empty Workspace " << false << 0u << true << false;
    QTest::newRow("type 1") << 1 << "" << false << 0u << true << false;
}

void QvxProjectSaveTest::newProjectChoices()
{
    QFETCH(int, lType);
    QFETCH(QString, sButton);
    QFETCH(bool, bCancelSettings);
    QFETCH(uint, dwExpected);
    QFETCH(bool, bEmptied);
    QFETCH(bool, bDataMoved);

    QVERIFY(bSingleshot());
    const QString sTemporary = m_poSettings->sGetProjectDir() + "~unknown";
    // A data file of the temporary project, to be taken over.
    QVERIFY(bWriteFile(sTemporary + "/data/kept.qvxdat", QByteArray("not really data")));
    const int lDisplays = m_poWindow->poGetMdiArea()->subWindowList().size();
    uint32_t dwResult = 99;
    if (bCancelSettings) {
        QVX_DialogAnswerer oSettings("QVX_DlgProjectSettings", QVX_DialogAnswerer::actClickText("Cancel"));
        dwResult = m_poProject->bNewProject(lType);
        QVERIFY2(oSettings.bAnswered(), qPrintable(oSettings.sGetFailure()));
    } else {
        dwResult = dwNewProject("N", lType, sButton);
    }
    QCOMPARE(dwResult, uint32_t(dwExpected));
    if (dwExpected == 1u) {
        QVERIFY(m_poProject->bIsTemporary());
        QVERIFY(QFileInfo(sTemporary + "/data/kept.qvxdat").isFile());
        QVERIFY(!QFileInfo::exists(m_sWork + "/N"));
        return;
    }
    QCOMPARE(m_poProject->oGetData().sFilePath, m_sWork + "/N/N.qvxprj");
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(!m_poProject->bIsCreating());
    QCOMPARE(oReadFile(m_sWork + "/N/data/kept.qvxdat"), QByteArray("not really data"));
    QVERIFY(!QFileInfo::exists(sTemporary));
    if (!bEmptied)
        QCOMPARE(m_poWindow->poGetMdiArea()->subWindowList().size(), lDisplays);
    // Only the save-data decision (type 3) moves acquired data in.
    QCOMPARE(QFileInfo::exists(m_sWork + "/N/data/N.qvxdat"), bDataMoved);
}

// Calculation results and imports: copied once, colliding names numbered,
// stale files removed, a stale import never blocking the current one.
void QvxProjectSaveTest::calcAndImportFiles()
{
    QCOMPARE(dwNewProject("C"), 0u);
    const QString sProject = m_sWork + "/C/";
    // Data files written by the engine, opened as file channels.
    auto fnWrite = [&](const QString& sPath, const QString& sChannel) -> QVX_File* {
        QDir().mkpath(QFileInfo(sPath).absolutePath());
        QVX_File oFile(0, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName(sChannel);
        oChannel.vSetLen(256);
        oChannel.vSetPostTrigger(256);
        oChannel.vSetSampleRate(1e6);
        oChannel.vSetResolution(16);
        oChannel.vSetMaxRawValue(32767);
        oChannel.vSetRangeMin(-1000);
        oChannel.vSetRangeMax(1000);
        ST_QVXE_GENSINE stSine{3, 0.0, 20000, -20000, 0};
        const uint32_t dwCode = QVXE_GEN_SINE;
        const void* pvParam = &stSine;
        if (oAccess.openFile(&oFile, 6) != 0 ||
            oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0 ||
            QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0)
            return nullptr;
        oAccess.closeFile(&oFile);
        if (m_poProject->dwOpenDataFile(sPath, {}) != 0)
            return nullptr;
        return m_poSettings->poFindFileStorage(sPath);
    };
    QVX_File* poA = fnWrite(m_sWork + "/a/fft.qvxdat", "fftA");
    QVX_File* poB = fnWrite(m_sWork + "/b/fft.qvxdat", "fftB");
    QVX_File* poIn = fnWrite(sProject + "calculations/in.qvxdat", "inPlace");
    QVX_File* poImport = fnWrite(m_sWork + "/src/meas.qvxdat", "imported");
    QVERIFY(poA && poB && poIn && poImport);
    for (const char* pszName : {"fftA", "fftB", "inPlace"})
        m_poSettings->poGetChannelByName(pszName)->poGetFileChannel()->vSetResult(true);
    QVX_FileChannel* poImported = m_poSettings->poGetChannelByName("imported")->poGetFileChannel();
    poImported->vSetImported(true);
    poImported->vSetImportFolder(true);
    // Left from earlier saves: an old result and an import of the same name.
    QVERIFY(bWriteFile(sProject + "calculations/stale.qvxdat", "old"));
    QVERIFY(bWriteFile(sProject + "calculations/fft_0.qvxdat", "old"));
    QVERIFY(bWriteFile(sProject + "import/meas.qvxdat", "stale import"));

    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    const ProjectData& roData = m_poProject->oGetData();
    QCOMPARE(roData.oCalcFiles, (QStringList{"fft.qvxdat", "fft_1.qvxdat", "in.qvxdat"}));
    QCOMPARE(QDir(sProject + "calculations").entryList(QDir::Files, QDir::Name),
             (QStringList{"fft.qvxdat", "fft_1.qvxdat", "in.qvxdat"}));
    QCOMPARE(oReadFile(sProject + "calculations/fft.qvxdat"), oReadFile(m_sWork + "/a/fft.qvxdat"));
    QCOMPARE(oReadFile(sProject + "calculations/fft_1.qvxdat"), oReadFile(m_sWork + "/b/fft.qvxdat"));
    QCOMPARE(roData.oImportFiles, QStringList{"meas_1.qvxdat"});
    QCOMPARE(oReadFile(sProject + "import/meas_1.qvxdat"), oReadFile(m_sWork + "/src/meas.qvxdat"));
    QCOMPARE(oReadFile(sProject + "import/meas.qvxdat"), QByteArray("stale import"));

    QSettings oFile(sProject + "C.qvxprj", QSettings::IniFormat);
    oFile.beginGroup("CalcChInfos");
    QStringList lsNames;
    for (int i = 0; oFile.contains(QStringLiteral("ChName%1").arg(i)); ++i) {
        lsNames << oFile.value(QStringLiteral("ChName%1").arg(i)).toString();
        QVX_Channel* poChannel = m_poSettings->poGetChannelByName(lsNames.last());
        QCOMPARE(oFile.value(QStringLiteral("ChId%1").arg(i)).toInt(), poChannel->lGetChID());
        QCOMPARE(oFile.value(QStringLiteral("ChColor%1").arg(i)).value<QColor>(), poChannel->oGetColor());
    }
    oFile.endGroup();
    QCOMPARE(lsNames, (QStringList{"fftA", "fftB", "inPlace"}));
    QCOMPARE(oFile.value("CalcFile1").toString(), QStringLiteral("calculations/fft_1.qvxdat"));

    // A calculation that no longer exists: its file goes at the next save.
    m_poSettings->poGetChannelByName("fftB")->poGetFileChannel()->vSetResult(false);
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    QCOMPARE(QDir(sProject + "calculations").entryList(QDir::Files, QDir::Name),
             (QStringList{"fft.qvxdat", "in.qvxdat"}));
}

// An import in another format inside the project's import folder is saved
// as a native data file beside it; its record then names that file, which
// holds the same samples.
void QvxProjectSaveTest::importConvertedIntoProject()
{
    QCOMPARE(dwNewProject("W"), 0u);
    const QString sWave = m_sWork + "/W/import/level.wav";
    QVERIFY(QDir().mkpath(QFileInfo(sWave).absolutePath()));
    {
        QVX_File oFile(0, sWave, QVX_File::kFormatWave);
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName("Level");
        oChannel.vSetLen(512);
        oChannel.vSetSampleRate(1e6);
        ST_QVXE_GENSINE stSine{4, 0.0, 12000, -12000, 0};
        const uint32_t dwCode = QVXE_GEN_SINE;
        const void* pvParam = &stSine;
        QCOMPARE(oAccess.openFile(&oFile, 6), 0u);
        QCOMPARE(oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile), 0u);
        QCOMPARE(QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam), 0u);
        QCOMPARE(oAccess.closeFile(&oFile), 0u);
    }
    QCOMPARE(m_poControl->importWaveFile(sWave, false, false), 0u);
    QVX_Channel* poLevel = m_poSettings->poGetChannelByName("Level");
    QVERIFY(poLevel && poLevel->poGetFileChannel());
    QVX_File* poRecord = poLevel->poGetFileChannel()->poGetFile();
    QVERIFY(poRecord);
    const QVector<int> oWaveSamples = oSamples(poRecord, 0);
    QVERIFY(oWaveSamples.size() >= 512);

    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    const QString sNative = m_sWork + "/W/import/level.qvxdat";
    QVERIFY2(m_poProject->oGetData().oImportFiles.contains("level.qvxdat"),
             qPrintable(m_poProject->oGetData().oImportFiles.join(" ")));
    QCOMPARE(poRecord->sGetPath(), sNative);
    QCOMPARE(poRecord->lGetFormat(), int32_t(QVX_File::kFormatNative));
    QCOMPARE(m_poSettings->poFindFileStorage(sNative), poRecord);
    QVERIFY(!m_poSettings->poFindFileStorage(sWave));
    QVERIFY(QFileInfo(sWave).isFile());
    QSettings oFile(m_sWork + "/W/W.qvxprj", QSettings::IniFormat);
    QStringList lsListed;
    for (int i = 0; oFile.contains(QStringLiteral("ImportFile%1").arg(i)); ++i)
        lsListed << oFile.value(QStringLiteral("ImportFile%1").arg(i)).toString();
    QVERIFY2(lsListed.contains("import/level.qvxdat"), qPrintable(lsListed.join(" ")));

    // Reopened, the project brings the import back, and the next save keeps
    // it in the project.
    {
        const StrayBoxes oBoxes;
        m_poProject->vCloseAllProjectData();
        m_poProject->vCreateTemporaryProject();
    }
    QCOMPARE(m_poProject->dwOpenProject(m_sWork + "/W/W.qvxprj"), 0u);
    QVX_Channel* poBack = m_poSettings->poGetChannelByName("Level");
    QVERIFY(poBack && poBack->poGetFileChannel() && poBack->poGetFileChannel()->poGetFile());
    QCOMPARE(poBack->poGetFileChannel()->poGetFile()->sGetPath(), sNative);
    QCOMPARE(oSamples(poBack->poGetFileChannel()->poGetFile(), 0).mid(0, 512), oWaveSamples.mid(0, 512));
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    QVERIFY2(m_poProject->oGetData().oImportFiles.contains("level.qvxdat"),
             qPrintable(m_poProject->oGetData().oImportFiles.join(" ")));
}

// A setup saved and loaded while a reopened project shows its own data
// file: the data file comes back as the project's current file, with its
// samples, and no box calls it already open.
void QvxProjectSaveTest::setupLoadInsideProject()
{
    QCOMPARE(dwNewProject("L"), 0u);
    QVERIFY(bSingleshot());
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    {
        const StrayBoxes oBoxes;
        m_poProject->vCloseAllProjectData();
        m_poProject->vCreateTemporaryProject();
    }
    QCOMPARE(m_poProject->dwOpenProject(m_sWork + "/L/L.qvxprj"), 0u);
    const QString sData = m_sWork + "/L/data/L.qvxdat";
    QCOMPARE(m_poProject->sGetCurrentFile(), sData);
    const QVector<int> oBefore = oSamples(sData);
    QVERIFY(oBefore.size() >= 256);

    const QString sSetup = m_sWork + "/inside.qvxcfg";
    m_poWindow->vWriteSetupFile(sSetup, false);
    QStringList lsTexts;
    {
        const StrayBoxes oBoxes;
        m_poWindow->vLoadSetupFile(sSetup, false);
        lsTexts = oBoxes.lsGetTexts();
    }
    QVERIFY2(lsTexts.isEmpty(), qPrintable(lsTexts.join(" | ")));
    QVX_File* poRecord = m_poSettings->poFindFileStorage(sData);
    QVERIFY(poRecord && poRecord->bIsOpen());
    bool bShown = false;
    for (int32_t i = 0; i < m_poSettings->lGetChannelCount(); ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        if (poChannel && poChannel->poGetFileChannel() && poChannel->poGetFileChannel()->poGetFile() == poRecord)
            bShown = true;
    }
    QVERIFY(bShown);
    QCOMPARE(oSamples(poRecord, 0).mid(0, oBefore.size()), oBefore);
}

// Protected data files are never overwritten, from memory or from the
// temporary file: the question names the first free name.
void QvxProjectSaveTest::writeProtection_data()
{
    QTest::addColumn<bool>("bInMemory");
    QTest::addColumn<bool>("bYes");
    QTest::newRow("memory, yes") << true << true;
    QTest::newRow("memory, no") << true << false;
    QTest::newRow("temporary file, yes") << false << true;
    QTest::newRow("temporary file, no") << false << false;
}

void QvxProjectSaveTest::writeProtection()
{
    QFETCH(bool, bInMemory);
    QFETCH(bool, bYes);

    QCOMPARE(dwNewProject("p"), 0u);
    const QString sData = m_sWork + "/p/data/";
    QVERIFY(bWriteFile(sData + "p.qvxdat", "first"));
    QVERIFY(bWriteFile(sData + "p_1.qvxdat", "second"));
    m_poProject->oGetData().bDataWriteProtection = true;
    QVERIFY(bSingleshot(bInMemory));
    m_poProject->bStored = false;

    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetTitle(), QStringLiteral("Overwrite Protection"));
    QCOMPARE(oBox.sGetText(), QStringLiteral("The data files of this project are write protected.\n"
                                             "Save data to a new file (\"p_2.qvxdat\") ?"));
    QCOMPARE(oReadFile(sData + "p.qvxdat"), QByteArray("first"));
    QCOMPARE(oReadFile(sData + "p_1.qvxdat"), QByteArray("second"));
    QCOMPARE(QFileInfo(sData + "p_2.qvxdat").isFile(), bYes);
    if (bYes)
        QCOMPARE(oSamples(sData + "p_2.qvxdat").mid(0, 4), (QVector<int>{lExpectedSine(0), lExpectedSine(1),
                                                                         lExpectedSine(2), lExpectedSine(3)}));
}

// Templates from outside: ours opens, a renamed one gives a project whose
// open fails with 2, hostile archives give 13 and leave nothing; the
// parent folder holds exactly what the row says.
void QvxProjectSaveTest::templatesFromOutside_data()
{
    QTest::addColumn<QString>("sKind");  // ours, renamed, or a hostile kind of ziporacle
    QTest::addColumn<uint>("dwExpected");
    QTest::addColumn<bool>("bProjectFolder");

    QTest::newRow("our template") << "ours" << 0u << true;
    QTest::newRow("renamed template") << "renamed" << 2u << true;
    // An archive with a climbing name is refused before anything is
    // unpacked.
    QTest::newRow("entry ../x") << "dotdot" << 13u << false;
    QTest::newRow("symlink entry") << "symlink" << 13u << false;
    QTest::newRow("damaged entry") << "flipcrc" << 13u << false;
}

void QvxProjectSaveTest::templatesFromOutside()
{
    QFETCH(QString, sKind);
    QFETCH(uint, dwExpected);
    QFETCH(bool, bProjectFolder);

    const QString sOut = m_sWork + "/out";
    QVERIFY(QDir().mkpath(sOut));
    QString sTemplate;
    if (sKind == "ours" || sKind == "renamed") {
        QCOMPARE(dwNewProject("Src"), 0u);
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("Tpl", sOut));
        QCOMPARE(m_poProject->dwSaveProjectAsTemplate(), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        sTemplate = sOut + "/Tpl.qvxprt";
        QVERIFY(lsZipNames(sTemplate).contains("Tpl.qvxprj"));
        if (sKind == "renamed") {
            QVERIFY(QFile::rename(sTemplate, sOut + "/Other.qvxprt"));
            sTemplate = sOut + "/Other.qvxprt";
        }
    } else {
        const Run oMake = oPython({"hostile", sKind, sOut});
        QVERIFY2(oMake.iExit == 0, qPrintable(oMake.sOutput));
        QVERIFY(QFile::rename(sOut + "/a.zip", sOut + "/Bad.qvxprt"));
        sTemplate = sOut + "/Bad.qvxprt";
    }
    const QStringList lsBefore = QDir(sOut).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    const QString sBeforeProject = m_poProject->oGetData().sFilePath;

    uint32_t dwResult = 99;
    {
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("New", sOut));
        dwResult = m_poProject->dwOpenProjectTemplate(sTemplate);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    QCOMPARE(dwResult, uint32_t(dwExpected));
    QStringList lsAfter = lsBefore;
    if (bProjectFolder)
        lsAfter << "New";
    lsAfter.sort();
    QCOMPARE(QDir(sOut).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), lsAfter);
    // Nothing of a hostile archive reached anywhere else either.
    QVERIFY(!QFileInfo::exists(m_sWork + "/x"));
    if (sKind == "ours") {
        QVERIFY(QFileInfo(sOut + "/New/New.qvxprj").isFile());
        QCOMPARE(m_poProject->oGetData().sFilePath, sOut + "/New/New.qvxprj");
    } else if (sKind == "renamed") {
        // The files keep the template's old name; the project file too.
        QVERIFY(QFileInfo(sOut + "/New/Tpl.qvxprj").isFile());
        QVERIFY(QFileInfo(sOut + "/New/setups/Tpl.qvxcfg").isFile());
    } else if (dwExpected == 13u) {
        QCOMPARE(m_poProject->oGetData().sFilePath, sBeforeProject);
        QVERIFY(m_poProject->bIsOpen());
    }
}

// A project made from a template where a folder of its name exists: only
// "Overwrite existing project ?" answered Yes replaces it; No leaves it as it
// was and, the dialog cancelled then, makes nothing.
void QvxProjectSaveTest::templateOverExistingFolder_data()
{
    QTest::addColumn<bool>("bYes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void QvxProjectSaveTest::templateOverExistingFolder()
{
    QFETCH(bool, bYes);
    QCOMPARE(dwNewProject("Src"), 0u);
    {
        QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("Tpl", m_sWork));
        QCOMPARE(m_poProject->dwSaveProjectAsTemplate(), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    const QString sExisting = m_sWork + "/Kept";
    QVERIFY(bWriteFile(sExisting + "/notes.txt", "the user's own"));

    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No));
    // Told No, the dialog stays open for another name; the user cancels.
    QVX_DialogAnswerer oSave("QVX_DlgProjectSave",
                             bYes ? actSaveAs("Kept", m_sWork)
                                  : QVX_DialogAnswerer::actAll({actSaveAs("Kept", m_sWork), QVX_DialogAnswerer::actReject()}));
    const uint32_t dwResult = m_poProject->dwOpenProjectTemplate(m_sWork + "/Tpl.qvxprt");
    QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(oQuestion.sGetText(), QStringLiteral("Overwrite existing project ?"));
    QCOMPARE(dwResult, bYes ? 0u : 1u);
    QCOMPARE(QFileInfo::exists(sExisting + "/notes.txt"), !bYes);
    QCOMPARE(QFileInfo(sExisting + "/Kept.qvxprj").isFile(), bYes);
    QCOMPARE(m_poProject->oGetData().sFilePath,
             bYes ? sExisting + "/Kept.qvxprj" : m_sWork + "/Src/Src.qvxprj");
}

// Names and places a save as must refuse, touching nothing.
void QvxProjectSaveTest::folderGuard_data()
{
    QTest::addColumn<QString>("sTarget");   // relative to the work folder
    QTest::addColumn<QString>("sCurrent");  // the current project file
    QTest::addColumn<bool>("bAllowed");

    QTest::newRow("another folder") << "Q/Q.qvxprj" << "P/P.qvxprj" << true;
    QTest::newRow("the same project") << "P/P.qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("empty name") << "/.qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("name .") << "./..qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("name ..") << "../...qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("name a/b") << "a/b/a/b.qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("folder not of the name") << "X/Q.qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("inside the current project") << "P/data/data.qvxprj" << "P/P.qvxprj" << false;
    QTest::newRow("parent of the current project") << "work/work.qvxprj" << "work/P/P.qvxprj" << false;
    QTest::newRow("parent through ..") << "P/../P2/../P2.qvxprj" << "P2/x/x.qvxprj" << false;
    QTest::newRow("no current project") << "Q/Q.qvxprj" << "" << true;
}

void QvxProjectSaveTest::folderGuard()
{
    QFETCH(QString, sTarget);
    QFETCH(QString, sCurrent);
    QFETCH(bool, bAllowed);
    const QString sCurrentPath = sCurrent.isEmpty() ? QString() : m_sWork + "/" + sCurrent;
    QCOMPARE(QVX_Project::bTargetFolderAllowed(m_sWork + "/" + sTarget, sCurrentPath, false), bAllowed);

    // Through the command: save as into a folder inside the project is
    // refused with 2 and changes nothing on disk.
    if (QTest::currentDataTag() != QLatin1String("inside the current project"))
        return;
    QCOMPARE(dwNewProject("P"), 0u);
    QVERIFY(bWriteFile(m_sWork + "/P/data/keep.qvxdat", "keep"));
    const QStringList lsBefore = lsTree(m_sWork);
    QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("data", m_sWork + "/P"));
    QVX_DialogAnswerer oOverwrite("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    QCOMPARE(m_poProject->dwSaveProjectAs(), 2u);
    QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    QCOMPARE(lsTree(m_sWork), lsBefore);
    QCOMPARE(oReadFile(m_sWork + "/P/data/keep.qvxdat"), QByteArray("keep"));
    QCOMPARE(m_poProject->oGetData().sFilePath, m_sWork + "/P/P.qvxprj");
}

// A project file that cannot be written: the save reports 2, the older
// project file stays whole, the acquired data stay, and a save into a
// writable place still works.
void QvxProjectSaveTest::failedWriteLosesNothing()
{
    QCOMPARE(dwNewProject("R"), 0u);
    const QString sFolder = m_sWork + "/R";
    const QByteArray oOld = oReadFile(sFolder + "/R.qvxprj");
    QVERIFY(!oOld.isEmpty());
    QVERIFY(bSingleshot());
    // An immutable folder (root writes into read-only ones): no new entry
    // can be made there, so the project file cannot be replaced.
    const Run oLock = oRun("chattr", {"+i", sFolder});
    if (oLock.iExit != 0)
        QSKIP("chattr +i is not possible here");
    const uint32_t dwResult = m_poProject->dwSaveProject();
    oRun("chattr", {"-i", sFolder});
    QCOMPARE(dwResult, 2u);
    QCOMPARE(m_poProject->sGetErrorText(dwResult), QStringLiteral("File could not be opened."));
    // The box names the file and a cause beside the code's text.
    QCOMPARE(m_poProject->sGetFailedFile(), sFolder + "/R.qvxprj");
    QCOMPARE(m_poProject->sGetFailedCause(), QStringLiteral("Operation not permitted"));
    QVERIFY(!m_poProject->bStored);
    QCOMPARE(oReadFile(sFolder + "/R.qvxprj"), oOld);
    QVERIFY(QDir(sFolder).entryList(QDir::Files | QDir::Hidden).filter(".R.qvxprj").isEmpty());
    // The acquired data are still there and reach a project saved elsewhere.
    QVERIFY(m_poSettings->poGetChannel(0)->poGetFileChannel()->bIsDataValid());
    QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("R2", m_sWork));
    QCOMPARE(m_poProject->dwSaveProjectAs(), 0u);
    QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    QCOMPARE(oSamples(m_sWork + "/R2/data/R2.qvxdat").mid(0, 4),
             (QVector<int>{lExpectedSine(0), lExpectedSine(1), lExpectedSine(2), lExpectedSine(3)}));
}

// The images a report template of the project names are kept beside it:
// plain image files only (no links, no files that are not images, nothing
// missing), never over one already there; a resource folder whose template
// is gone is removed.
void QvxProjectSaveTest::templateResources()
{
    QCOMPARE(dwNewProject("Rep"), 0u);
    const QString sTemplates = m_sWork + "/Rep/templates/";
    const QString sImages = m_sWork + "/images/";
    QImage oImage(4, 4, QImage::Format_RGB32);
    oImage.fill(Qt::red);
    QVERIFY(QDir().mkpath(sImages));
    QVERIFY(oImage.save(sImages + "logo.png"));
    QVERIFY(oImage.save(sImages + "kept.png"));
    QVERIFY(bWriteFile(sImages + "notes.png", "not an image"));
    QVERIFY(QFile::link(sImages + "logo.png", sImages + "linked.png"));
    QVERIFY(bWriteFile(sTemplates + "rep.xml",
                       ("<report><header><image pos=\"0,0\" size=\"1x1\">" + sImages + "logo.png</image></header>"
                        "<footer><image>" + sImages + "notes.png</image></footer>"
                        "<page><image>" + sImages + "linked.png</image><image>" + sImages + "missing.png</image>"
                        "<image>" + sImages + "kept.png</image></page></report>").toUtf8()));
    // Already there from an earlier save: stays as it is.
    QVERIFY(bWriteFile(sTemplates + "resources/rep/kept.png", "older copy"));
    QVERIFY(bWriteFile(sTemplates + "resources/gone/old.png", "old"));

    m_poProject->vCollectTemplateResources();
    QCOMPARE(QDir(sTemplates + "resources").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"rep"});
    QCOMPARE(QDir(sTemplates + "resources/rep").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"kept.png", "logo.png"}));
    QCOMPARE(oReadFile(sTemplates + "resources/rep/logo.png"), oReadFile(sImages + "logo.png"));
    QCOMPARE(oReadFile(sTemplates + "resources/rep/kept.png"), QByteArray("older copy"));
}

// Save as of the temporary project: its data files go into the new project
// and its folder is removed; when they cannot be copied the folder stays and
// the message says where the data are.
void QvxProjectSaveTest::saveAsOfTemporaryProject_data()
{
    QTest::addColumn<bool>("bCopyFails");
    QTest::newRow("copied") << false;
    QTest::newRow("copy fails") << true;
}

void QvxProjectSaveTest::saveAsOfTemporaryProject()
{
    QFETCH(bool, bCopyFails);
    const QString sTemporary = m_poSettings->sGetProjectDir() + "~unknown";
    const QByteArray oExtra = oRandomBytes(2 * 1024 * 1024, 7);
    QVERIFY(bWriteFile(sTemporary + "/data/extra.qvxdat", oExtra));
    QVERIFY(bSingleshot());
    m_poProject->oGetData().lSaveCacheData = 0;

    QVX_DialogAnswerer oSave("QVX_DlgProjectSave", actSaveAs("T", m_sWork));
    std::unique_ptr<QVX_DialogAnswerer> poError;
    std::unique_ptr<FileSizeLimit> poLimit;
    if (bCopyFails) {
        // The acquired data and the project file fit, the 2 MB file does not.
        poError = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poLimit = std::make_unique<FileSizeLimit>(1024 * 1024);
    }
    const uint32_t dwResult = m_poProject->dwSaveProjectAs();
    poLimit.reset();
    QCOMPARE(dwResult, 0u);
    QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    QCOMPARE(m_poProject->oGetData().sFilePath, m_sWork + "/T/T.qvxprj");
    QVERIFY(m_poProject->bIsOpen());
    QVERIFY(!m_poProject->bIsTemporary());
    QVERIFY(m_poProject->oGetEarlierData().isEmpty());
    QVERIFY(QFileInfo(m_sWork + "/T/data/T.qvxdat").isFile());
    if (!bCopyFails) {
        QCOMPARE(oReadFile(m_sWork + "/T/data/extra.qvxdat"), oExtra);
        QVERIFY(!QFileInfo::exists(sTemporary));
        return;
    }
    QVERIFY2(poError->bAnswered(), qPrintable(poError->sGetFailure()));
    // The folder moves aside, out of reach of the next temporary project.
    const QString sAside = m_poSettings->sGetProjectDir() + "~~unknown";
    QCOMPARE(poError->sGetText(), QStringLiteral("An error occurred while saving data files to project.\n"
                                                 "The data stay in ") + sAside + "/data/.");
    QCOMPARE(oReadFile(sAside + "/data/extra.qvxdat"), oExtra);
    QVERIFY(!QFileInfo::exists(m_sWork + "/T/data/extra.qvxdat"));
    {
        const StrayBoxes oBoxes;
        m_poProject->vCloseAllProjectData();
        m_poProject->vCreateTemporaryProject();
    }
    QCOMPARE(oReadFile(sAside + "/data/extra.qvxdat"), oExtra);
    QVERIFY(QDir(sAside).removeRecursively());
}

// The store step under a new path keeps the previous record among the
// earlier ones and writes the whole folder; under the same path it adds none.
void QvxProjectSaveTest::storeStep()
{
    QCOMPARE(dwNewProject("O"), 0u);
    ProjectData oCopy = m_poProject->oGetData();
    oCopy.vSetFilePath(m_sWork + "/O2/O2.qvxprj");
    QSignalSpy oNavigator(m_poProject, qOverload<>(&QVX_Project::sigUpdateNavigator));
    m_poProject->bStored = false;
    QCOMPARE(m_poProject->dwStoreProject(oCopy, false, false), 0u);
    QCOMPARE(m_poProject->oGetEarlierData().size(), 1);
    QCOMPARE(m_poProject->oGetEarlierData().last().sFilePath, m_sWork + "/O/O.qvxprj");
    QCOMPARE(m_poProject->oGetData().sFilePath, m_sWork + "/O2/O2.qvxprj");
    QCOMPARE(oNavigator.count(), 1);
    QVERIFY(m_poProject->bStored);
    // (Channels earlier cases left in the list may add their files.)
    const QStringList lsTreeO2 = lsTree(m_sWork + "/O2");
    for (const char* pszEntry : {"O2.qvxprj", "data", "export", "setups/O2.qvxcfg", "setups/O2.qvxeas"})
        QVERIFY2(lsTreeO2.contains(pszEntry), qPrintable(lsTreeO2.join(' ')));
    QCOMPARE(m_poProject->dwStoreProject(m_poProject->oGetData(), false, false), 0u);
    QCOMPARE(m_poProject->oGetEarlierData().size(), 1);
}

QTEST_MAIN(QvxProjectSaveTest)
#include "qvxprojectsave_test.moc"
