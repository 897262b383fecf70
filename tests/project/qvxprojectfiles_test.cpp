// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The project's file operations in the running program (demo card 100000):
// imports converted into "import/" by the real conversion job behind its
// progress dialog, the zip and unzip commands (archives checked with
// Python's zipfile), saving channels over an engine-open data file, the
// navigator's remove and rename, and the setup and report-template files.
// A named project is the main window's project record given a folder of
// the test (no named project can be opened through the program yet).
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "project/dialogs/qvx_dlgprojectzip.h"
#include "project/dialogs/qvx_dlgselectimporttype.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "interface/qvx_interface.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/project/qvxarchivetestsupport.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ArchiveTest;

namespace {

// Names of the plain files in a folder, sorted; hidden ones too.
QStringList lsFilesIn(const QString& sFolder)
{
    // Sorted by QDir::Name, so expected lists have to stand in that order. A folder that does not
    // exist gives an empty list, which importFiles() relies on where no "import" folder is made.
    QStringList ls = QDir(sFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return ls;
}

// An immutable (root, who ignores permissions) or read-only folder: no
// entry can be added.
void vLockFolder(const QString& sPath, bool bLock)
{
    // A folder locked here has to be unlocked again in the same test: it lies below m_sWork, which
    // init() has to be able to remove in the next run.
    if (::geteuid() == 0)
        oRun(QStringLiteral("chattr"), {bLock ? QStringLiteral("+i") : QStringLiteral("-i"), sPath});
    else
        ::chmod(QFile::encodeName(sPath).constData(), bLock ? 0555 : 0755);
}

// Limits the size of files this process writes (the signal that would end
// the process is ignored), for as long as it lives: a disk that fills up.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit goes down, and the destructor undoes the two in the
    // reverse order, so the limit does not hold while the default action could end the process.
    // Both settings belong to the whole process, so the tests keep objects of this class in small
    // blocks around one call.
    explicit FileSizeLimit(qint64 llBytes)
    {
        struct sigaction stIgnore {};
        stIgnore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &stIgnore, &m_stOld);
        getrlimit(RLIMIT_FSIZE, &m_stSaved);
        struct rlimit stLimit = m_stSaved;
        // Only the soft limit changes; the hard one stays as read, which lets the destructor raise
        // the limit again without special rights.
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

}  // namespace

// One main window serves all the tests: initTestCase() opens it, and init() turns its project
// record into a named project in a folder of the row. Channels and file records opened by one test
// can still be in the settings during the next, so names have to differ between them. Dialogs are
// answered by QVX_DialogAnswerer objects, set up before the call that opens the dialog.
class QvxProjectFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void importFiles_data();
    void importFiles();
    void importConversionFails();
    void importThroughMainWindow();
    void zipCommand();
    void unzip_data();
    void unzip();
    void saveChannels();
    void removeFile_data();
    void removeFile();
    void renameFile_data();
    void renameFile();
    void decideSaveData_data();
    void decideSaveData();
    void namesAndPrefixes();
    void importCopiesAndDataFiles();
    void projectFileAndSetup();
    void reportTemplate();
    void dialogScreenshots();

private:
    // A data file written by the engine in the format of its ending, with
    // one analog channel of llSamples samples; its path, or empty.
    QString sWriteData(const QString& sPath, const QString& sChannel, int64_t llSamples = 256);
    // The record of a data file opened through the program's import, with
    // its channels (the engine file open).
    QVX_File* poOpenThroughProgram(const QString& sPath);

    QString m_sHome;
    // The folder of the running test and, where there is one, its data row; removed and made anew
    // by init().
    QString m_sWork;
    QString m_sProject;  // the project folder, ending in "/"
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    // Borrowed, like the two pointers below, from the window or the settings singleton; not
    // deleted here.
    QVX_Project* m_poProject = nullptr;
    QVX_Control* m_poControl = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    // Counts up over the rows and goes into channel names such as "imp1", so that rows sharing the
    // program's settings do not share a channel name.
    int m_iChannel = 0;
};

void QvxProjectFilesTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectfiles";
    QVERIFY(bPrepareAppTestHome(m_sHome + "/home"));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
    m_poControl = m_poWindow->poGetControl();
    m_poSettings = QVX_Settings::poGetInstance();
    // The delayed start-up opens the temporary project; the rows give the
    // record a folder of their own only after that.
    QTRY_VERIFY_WITH_TIMEOUT(m_poProject->bIsTemporary(), 60000);
}

void QvxProjectFilesTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectFilesTest::init()
{
    // The folder is named after the test and its data row, with spaces replaced, for example
    // "unzip/own_archive". Rows keep their files apart that way, and what an earlier run left is
    // removed first.
    m_sWork = m_sHome + "/work/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sWork).removeRecursively();
    m_sProject = m_sWork + "/P/";
    QVERIFY(QDir().mkpath(m_sProject));
    QVERIFY(QDir().mkpath(m_sWork + "/src"));
    // oGetData() gives the program's own record, changed in place. The changed mark is cleared and
    // the file lists are emptied, since the tests check what a single call sets or adds.
    ProjectData& roData = m_poProject->oGetData();
    roData.bOpen = true;
    roData.bTemporary = false;
    roData.bSettingsChanged = false;
    roData.vSetFilePath(m_sProject + "P.qvxprj");
    roData.oDataFiles.clear();
    roData.oImportFiles.clear();
}

// Only visible top-level dialogs are rejected, so the main window stays open for the next row.
void QvxProjectFilesTest::cleanup()
{
    // A failed row may leave a dialog open.
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (poWidget->isVisible() && qobject_cast<QDialog*>(poWidget))
            qobject_cast<QDialog*>(poWidget)->reject();
}

QString QvxProjectFilesTest::sWriteData(const QString& sPath, const QString& sChannel, int64_t llSamples)
{
    // The ending picks the format: .wav, .bin and .txt have their own, and another ending, such as
    // .qvxdat, gives the native one.
    int lFormat = QVX_File::kFormatNative;
    if (sPath.endsWith(".wav"))
        lFormat = QVX_File::kFormatWave;
    else if (sPath.endsWith(".bin"))
        lFormat = QVX_File::kFormatBinary;
    else if (sPath.endsWith(".txt"))
        lFormat = QVX_File::kFormatAscii;
    if (!QDir().mkpath(QFileInfo(sPath).absolutePath()))
        return QString();
    QVX_File oFile(0, sPath, lFormat);
    if (lFormat == QVX_File::kFormatAscii)
        if (ST_QVXE_OPENPARAM* poBlock = oFile.poGetFormatSettings()) {
            poBlock->adwFormat[0] = 0x01010202;
            poBlock->abFormat[8] = 3;
        }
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
    // The 20000 and -20000 stay within the channel's largest raw value, 32767. Code and parameter
    // are passed by address below, one entry each for the file's one channel.
    ST_QVXE_GENSINE stSine{3, 0.0, 20000, -20000, 0};
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void* pvParam = &stSine;
    // The steps depend on each other: the file is opened, gets the description of its channel,
    // then its samples, and is closed. The first step that returns other than 0 ends the chain,
    // and the empty path tells the caller.
    if (oAccess.openFile(&oFile, 6) != 0 ||
        oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0 ||
        QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0 ||
        oAccess.closeFile(&oFile) != 0)
        return QString();
    // Taken from the record, not from sPath, so callers that compare the two also check that the
    // record kept the path.
    return oFile.sGetPath();
}

QVX_File* QvxProjectFilesTest::poOpenThroughProgram(const QString& sPath)
{
    // A null result stands for three cases: the import failed, the settings have no record for the
    // path, or the record is not open. The record comes from the settings and is not the caller's
    // to delete.
    if (m_poControl->importQVXFile(sPath, false, false) != 0)
        return nullptr;
    QVX_File* poRecord = m_poSettings->poFindFileStorage(sPath);
    return poRecord && poRecord->bIsOpen() ? poRecord : nullptr;
}

// The import decision of a named project for files from elsewhere: the
// question, and with copies the real conversions into "import/".
void QvxProjectFilesTest::importFiles_data()
{
    QTest::addColumn<QStringList>("lsSources");  // in m_sWork/src
    QTest::addColumn<int>("iAnswer");            // 0 cancel, 1 reference, 2 copy, 3 copy then closed
    // True from bImportFiles() means that the sources are still to be imported from where they
    // are; false leaves the caller nothing to do. That is why copies made without an error give
    // false as well.
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QString>("sBoxPath");       // the one "Import error" box, or none
    QTest::addColumn<QStringList>("lsImported");  // what "import/" holds then

    QTest::newRow("question cancelled") << QStringList{"a.wav"} << 0 << false << "" << QStringList();
    QTest::newRow("reference") << QStringList{"a.wav", "b.bin"} << 1 << true << "" << QStringList();
    QTest::newRow("three files, copy chosen, window closed")
        << QStringList{"a.wav", "b.bin", "d.wav"} << 3 << false << "" << QStringList();
    QTest::newRow("copies of a WAVE and a binary file")
        << QStringList{"a.wav", "b.bin"} << 2 << false << ""
        << QStringList{"a.qvxdat", "b.qvxdat"};
    QTest::newRow("unknown format first, the next is still copied")
        << QStringList{"c.xyz", "b.bin"} << 2 << false << "c.xyz" << QStringList{"b.qvxdat"};
    // Both sources would become a.qvxdat. The first takes that name and the second gets
    // a_1.qvxdat, so neither copy overwrites the other.
    QTest::newRow("two sources of one name keep both copies")
        << QStringList{"a.wav", "a.bin"} << 2 << false << "" << QStringList{"a.qvxdat", "a_1.qvxdat"};
}

void QvxProjectFilesTest::importFiles()
{
    QFETCH(QStringList, lsSources);
    QFETCH(int, iAnswer);
    QFETCH(bool, bResult);
    QFETCH(QString, sBoxPath);
    QFETCH(QStringList, lsImported);
    QStringList lsPaths;
    QMap<QString, QString> oChannelOf;
    for (const QString& rsName : lsSources) {
        const QString sPath = m_sWork + "/src/" + rsName;
        if (rsName.endsWith(".xyz")) {
            QVERIFY(bWriteFile(sPath, "not data\n"));
        } else {
            const QString sChannel = QStringLiteral("imp%1").arg(++m_iChannel);
            QCOMPARE(sWriteData(sPath, sChannel, 300), sPath);
            oChannelOf[rsName] = sChannel;
        }
        lsPaths << sPath;
    }
    const QMap<QString, QByteArray> oSourcesBefore = oSnapshot(m_sWork + "/src");

    // Starts as false, the opposite of what is expected, so the check below cannot pass unless the
    // handler ran.
    bool bDefaultReference = false;
    QString sTitle;
    // The answerers are set up before bImportFiles() is called, because its dialogs have to be
    // answered while that call is still running. The default choice is read before the handler
    // changes a button.
    QVX_DialogAnswerer oQuestion("QVX_DlgSelectImportType", [&](QWidget* poDialog) {
        sTitle = poDialog->windowTitle();
        bDefaultReference = poDialog->findChild<QRadioButton*>("poRadioButtonRef")->isChecked();
        if (iAnswer == 0)
            return QVX_DialogAnswerer::actReject()(poDialog);
        // Choosing the copy and then closing the window must count as a cancel: the choice alone
        // starts nothing without the Ok button.
        if (iAnswer == 3)
            return QVX_DialogAnswerer::bSetField(poDialog, "poRadioButtonCopy", true) && poDialog->close();
        if (iAnswer == 2 && !QVX_DialogAnswerer::bSetField(poDialog, "poRadioButtonCopy", true))
            return false;
        return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    // Where no box may appear the bound is 300, and the default is for the row where one has to
    // come. Without a box, neither a dialog nor a title may have been recorded.
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok),
                            sBoxPath.isEmpty() ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
    QCOMPARE(m_poProject->bImportFiles(lsPaths), bResult);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(sTitle, QStringLiteral("Import to project"));
    QVERIFY(bDefaultReference);
    if (sBoxPath.isEmpty()) {
        QVERIFY2(!oBox.poGetDialog() && oBox.sGetTitle().isEmpty(), qPrintable(oBox.sGetText()));
    } else {
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Import error"));
        QCOMPARE(oBox.sGetText(), m_sWork + "/src/" + sBoxPath + "\ncould not be imported to project.");
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    }
    // The record counts as changed once copying was chosen, even in the row where one of the files
    // fails. A reference changes nothing in it.
    QCOMPARE(m_poProject->oGetData().bSettingsChanged, iAnswer == 2);
    // Cancelled: not even the import folder is made.
    QCOMPARE(QFileInfo::exists(m_sProject + "import"), iAnswer == 2);
    QCOMPARE(lsFilesIn(m_sProject + "import"), lsImported);
    // The sources must hold the same content as before the import, whatever the answer was.
    QCOMPARE(oSnapshot(m_sWork + "/src"), oSourcesBefore);
    // A rejected question imports nothing, wherever the choice stood.
    if (iAnswer == 0 || iAnswer == 3)
        for (const QString& sPath : lsPaths)
            QVERIFY2(!m_poSettings->poFindFileStorage(sPath), qPrintable(sPath));
    // Each copy is open with the source's channel, all its samples.
    for (int i = 0; i < lsImported.size(); ++i) {
        const QString sCopy = m_sProject + "import/" + lsImported[i];
        QVX_File* poRecord = m_poSettings->poFindFileStorage(sCopy);
        QVERIFY2(poRecord && poRecord->bIsOpen(), qPrintable(sCopy));
        QCOMPARE(poRecord->iGetNumChannels(), 1);
        QVX_FileChannel* poChannel = poRecord->poGetChannel(0);
        QVERIFY(poChannel);
        // The sources were written with 300 samples each, so a copy cut short would show here.
        QCOMPARE(poChannel->qwGetLen(false), int64_t(300));
    }
}

// A conversion that fails while it runs (the disk fills up) leaves no
// partial copy and shows no "Import error" box; the job's own error is
// what the user sees.
void QvxProjectFilesTest::importConversionFails()
{
    // 400000 samples do not fit into the 200000 bytes allowed below, even at one byte each, so the
    // conversion breaks off while it writes.
    const QString sSource = sWriteData(m_sWork + "/src/big.bin", "bigimp", 400000);
    QVERIFY(!sSource.isEmpty());
    // An earlier import of the same name stays untouched.
    QVERIFY(QDir().mkpath(m_sProject + "import"));
    // This file takes the name big.qvxdat, so the new copy would be big_1.qvxdat. The snapshot of
    // the whole folder then shows a damaged earlier file as well as a partial new one.
    QVERIFY(bWriteFile(m_sProject + "import/big.qvxdat", "earlier import"));
    QVERIFY(bWriteFile(m_sProject + "import/other.txt", "other"));
    const QMap<QString, QByteArray> oBefore = oSnapshot(m_sProject + "import");

    QVX_DialogAnswerer oQuestion("QVX_DlgSelectImportType",
                                 QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poRadioButtonCopy", true),
                                                             QVX_DialogAnswerer::actClickText("Ok")}));
    QVX_DialogAnswerer oJobError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    bool bResult = true;
    {
        // The block ends the limit right after the call, before the checks and their output, which
        // the same process writes.
        const FileSizeLimit oLimit(200000);
        bResult = m_poProject->bImportFiles({sSource});
    }
    QVERIFY(!bResult);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QVERIFY2(oJobError.bAnswered(), qPrintable(oJobError.sGetFailure()));
    QVERIFY2(oJobError.sGetTitle() != QStringLiteral("Import error"), qPrintable(oJobError.sGetText()));
    QVERIFY(!oJobError.sGetText().contains("could not be imported"));
    QCOMPARE(oSnapshot(m_sProject + "import"), oBefore);
    // A record for the copy may remain in the settings, but it must not be open.
    QVERIFY(!m_poSettings->poFindFileStorage(m_sProject + "import/big_1.qvxdat") ||
            !m_poSettings->poFindFileStorage(m_sProject + "import/big_1.qvxdat")->bIsOpen());
}

// The user's road: the main window's WAVE import with a named project, the
// copy chosen: the copy is made in "import/" and opened; the source itself
// is not imported again.
void QvxProjectFilesTest::importThroughMainWindow()
{
    const QString sSource = sWriteData(m_sWork + "/src/road.wav", "roadimp", 512);
    QVERIFY(!sSource.isEmpty());
    // The file dialog comes first and the question second, both while trigger() is still running,
    // so both answerers have to exist before it.
    QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sSource));
    QVX_DialogAnswerer oQuestion("QVX_DlgSelectImportType",
                                 QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poRadioButtonCopy", true),
                                                             QVX_DialogAnswerer::actClickText("Ok")}));
    QVERIFY(m_poWindow->poActImportWaveData->isEnabled());
    m_poWindow->poActImportWaveData->trigger();
    QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(lsFilesIn(m_sProject + "import"), QStringList{"road.qvxdat"});
    QVX_File* poCopy = m_poSettings->poFindFileStorage(m_sProject + "import/road.qvxdat");
    QVERIFY(poCopy && poCopy->bIsOpen());
    // Found by its name, the channel has to lead to the copy. A file of the source would mean that
    // it was opened from where it lay.
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName("roadimp");
    QVERIFY(poChannel);
    QCOMPARE(poChannel->poGetFileChannel()->poGetFile(), poCopy);
    QVERIFY(!m_poSettings->poFindFileStorage(sSource));
}

void QvxProjectFilesTest::zipCommand()
{
    // One file lies in the project folder itself and two lie in subfolders, so the archive has to
    // keep relative paths such as "setups/P.qvxcfg".
    QVERIFY(bWriteFile(m_sProject + "P.qvxprj", "[General]\nProjectFileVersion=5015\n"));
    QVERIFY(bWriteFile(m_sProject + "setups/P.qvxcfg", oTextBytes(5000, 3)));
    QCOMPARE(sWriteData(m_sProject + "data/run.qvxdat", "zipdata"), m_sProject + "data/run.qvxdat");

    // The save dialog cancelled: nothing asked further, nothing written.
    {
        QString sCaption;
        QString sStart;
        QVX_DialogAnswerer oSave("QFileDialog", [&](QWidget* poDialog) {
            sCaption = poDialog->windowTitle();
            sStart = qobject_cast<QFileDialog*>(poDialog)->selectedFiles().value(0);
            return QVX_DialogAnswerer::actReject()(poDialog);
        });
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", QVX_DialogAnswerer::actAccept(), 300);
        // A cancelled dialog is not an error: the call returns 0, as it does after a written
        // archive. What tells the two apart here is that the zip dialog did not appear.
        QCOMPARE(m_poProject->dwZipProject(), 0u);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        QCOMPARE(sCaption, QStringLiteral("Select zip project file name"));
        QCOMPARE(sStart, m_poSettings->sGetProjectDir() + "P.qvxprz");
        QVERIFY(!oZip.poGetDialog() && oZip.sGetTitle().isEmpty());
    }

    // Written: the zip dialog shows the chosen path, data included.
    const QString sArchive = m_sWork + "/out/P.qvxprz";
    // The archive goes beside the project folder, not into it, so it cannot become part of what it
    // packs.
    QVERIFY(QDir().mkpath(m_sWork + "/out"));
    {
        QVX_DialogAnswerer oSave("QFileDialog", QVX_DialogAnswerer::actSelectFile(sArchive));
        QString sTitle;
        QString sShown;
        bool bInclude = false;
        QList<int> liLevels;
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", [&](QWidget* poDialog) {
            sTitle = poDialog->windowTitle();
            sShown = poDialog->findChild<QLineEdit*>("poLineEditPath")->text();
            auto* poInclude = poDialog->findChild<QCheckBox*>("poCheckBoxIncludeData");
            // Both states are checked, since a ticked but hidden box would include the data
            // without offering the choice.
            bInclude = poInclude->isChecked() && !poInclude->isHidden();
            auto* poLevels = poDialog->findChild<QComboBox*>("poComboBoxCompressionLevel");
            for (int i = 0; i < poLevels->count(); ++i)
                liLevels << poLevels->itemData(i).toInt();
            return QVX_DialogAnswerer::bClickText(poDialog, "Zip");
        });
        QCOMPARE(m_poProject->dwZipProject(), 0u);
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
        QCOMPARE(sTitle, QStringLiteral("Zip Project"));
        QCOMPARE(sShown, QDir::toNativeSeparators(sArchive));
        QVERIFY(bInclude);
        QCOMPARE(liLevels, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    }
    // Read back by zipfile and Info-ZIP: the project's files, data included.
    const Run oNames = oPython({"names", sArchive});
    QCOMPARE(oNames.iExit, 0);
    QStringList lsNames = oNames.sOutput.split('\n', Qt::SkipEmptyParts);
    // Sorted first, because the order of entries within the archive is not what is checked.
    lsNames.sort();
    QCOMPARE(lsNames, (QStringList{"P.qvxprj", "data/run.qvxdat", "setups/P.qvxcfg"}));
    const Run oTest = oRun("unzip", {"-tq", sArchive});
    QVERIFY2(oTest.iExit == 0, qPrintable(oTest.sOutput));
    // Each entry is read back and compared byte by byte with the file in the project folder.
    // Joining the two names works because m_sProject ends in "/".
    const Run oBytes = oRun("/usr/bin/python3",
                            {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "for n in z.namelist():\n"
                             "    assert z.read(n) == open(sys.argv[2] + n, 'rb').read(), n\n",
                             sArchive, m_sProject});
    QVERIFY2(oBytes.iExit == 0, qPrintable(oBytes.sOutput));

    // The dialog's choices reach the job: without data, stored ("None").
    {
        const QString sLean = m_sWork + "/out/lean.qvxprz";
        QVX_DialogAnswerer oSave("QFileDialog", QVX_DialogAnswerer::actSelectFile(sLean));
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", [](QWidget* poDialog) {
            poDialog->findChild<QCheckBox*>("poCheckBoxIncludeData")->setChecked(false);
            // Position and level are the same number, as the list 0 to 6 above showed, so this
            // picks level 1. The entries then have compress_type 0, which is zipfile's number for
            // stored.
            poDialog->findChild<QComboBox*>("poComboBoxCompressionLevel")->setCurrentIndex(1);
            return QVX_DialogAnswerer::bClickText(poDialog, "Zip");
        });
        QCOMPARE(m_poProject->dwZipProject(), 0u);
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
        const Run oStored = oRun("/usr/bin/python3",
                                 {"-c",
                                  "import sys, zipfile\n"
                                  "for i in sorted(zipfile.ZipFile(sys.argv[1]).infolist(), key=lambda i: i.filename):\n"
                                  "    print(i.filename, i.compress_type)\n",
                                  sLean});
        QCOMPARE(oStored.iExit, 0);
        QCOMPARE(oStored.sOutput, QStringLiteral("P.qvxprj 0\nsetups/P.qvxcfg 0\n"));
    }

    // A job that cannot write its archive: 4 ("Zip error."), nothing left.
    {
        const QString sLocked = m_sWork + "/locked";
        QVERIFY(QDir().mkpath(sLocked));
        vLockFolder(sLocked, true);
        QVX_DialogAnswerer oSave("QFileDialog", QVX_DialogAnswerer::actSelectFile(sLocked + "/P.qvxprz"));
        QVX_DialogAnswerer oZip("QVX_DlgProjectZip", QVX_DialogAnswerer::actClickText("Zip"));
        // The result is kept and the folder unlocked before the first check, since a failing check
        // leaves the function at once and would leave a locked folder behind.
        const uint32_t dwResult = m_poProject->dwZipProject();
        vLockFolder(sLocked, false);
        QCOMPARE(dwResult, 4u);
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
        // Hidden entries are listed too, so a partial file under another name would show.
        QCOMPARE(QDir(sLocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// Unpacking: into "~qvx_temp" of the chosen folder, which keeps its other
// files in every case; the dialog asks before it takes a folder that
// exists, and an earlier "~qvx_temp" goes only when the new one is
// complete; nothing of a failed unpack stays.
void QvxProjectFilesTest::unzip_data()
{
    QTest::addColumn<QString>("sArchive");  // own, symlink, noproject, empty, rejected
    QTest::addColumn<bool>("bEarlier");     // an earlier "~qvx_temp" is there
    QTest::addColumn<QString>("sSub");      // typed: the chosen folder + this
    QTest::addColumn<int>("iReplace");      // the answer to "Overwrite", 0 none asked
    QTest::addColumn<bool>("bProject");     // a project file comes back

    // The column is an int and a row's values have to match the column's type, so the answers are
    // given as int and not as the enum.
    const int Yes = QMessageBox::Yes;
    QTest::newRow("own archive") << "own" << false << "" << Yes << true;
    // "/new" does not exist yet inside the chosen folder, so no question comes and the answer is
    // 0. With an empty sSub the typed folder exists, and the question has to be answered.
    QTest::newRow("own archive into a new folder") << "own" << false << "/new" << 0 << true;
    QTest::newRow("own archive over an earlier one") << "own" << true << "" << Yes << true;
    QTest::newRow("own archive, No to overwrite") << "own" << true << "" << int(QMessageBox::No) << false;
    QTest::newRow("archive with a link entry") << "symlink" << false << "" << Yes << false;
    QTest::newRow("archive with a link entry over an earlier one") << "symlink" << true << "" << Yes << false;
    QTest::newRow("archive without a project file") << "noproject" << false << "" << Yes << false;
    QTest::newRow("no archive path") << "empty" << false << "" << 0 << false;
    QTest::newRow("dialog cancelled") << "rejected" << true << "" << 0 << false;
}

void QvxProjectFilesTest::unzip()
{
    QFETCH(QString, sArchive);
    QFETCH(bool, bEarlier);
    QFETCH(QString, sSub);
    QFETCH(int, iReplace);
    QFETCH(bool, bProject);
    // The folder the user picks holds files of its own.
    const QString sChosen = m_sWork + "/chosen";
    const QString sInto = sChosen + sSub;
    // The chosen folder holds files of the user's: the project goes into a
    // folder of its name there; a new folder becomes the project's folder.
    const QString sUnpacked = sSub.isEmpty() ? QStringLiteral("P") : sSub.mid(1);
    // For an empty sSub this is chosen/P, and for "/new" it is chosen/new, since mid(1) drops the
    // slash.
    const QString sProjectFolder = sChosen + "/" + sUnpacked;
    QVERIFY(bWriteFile(sChosen + "/keep.txt", "mine"));
    QVERIFY(bWriteFile(sChosen + "/sub/keep2.txt", "mine too"));
    if (bEarlier)
        QVERIFY(bWriteFile(sChosen + "/~qvx_temp/Old.qvxprj", "[General]\n"));
    QString sPath;
    if (sArchive == "own" || sArchive == "rejected" || sArchive == "noproject") {
        // A project zipped by the program itself; "noproject" without its
        // project file.
        if (sArchive != "noproject")
            QVERIFY(bWriteFile(m_sProject + "P.qvxprj", "[General]\nProjectFileVersion=5015\n"));
        QVERIFY(bWriteFile(m_sProject + "setups/P.qvxcfg", oTextBytes(3000, 5)));
        // The archive is made by running the job directly, so preparing a row needs no zip dialog.
        // The job is handed to dwRunProjectJob() and not deleted here.
        auto* poJob = new QVX_ProjectJobs(m_poControl);
        sPath = m_sWork + "/P.qvxprz";
        poJob->vSetZip(sPath, m_sProject, true, 0);
        QCOMPARE(m_poProject->dwRunProjectJob(poJob), 0);
    } else if (sArchive == "symlink") {
        const Run oMade = oPython({"hostile", "symlink", m_sWork + "/made"});
        QVERIFY2(oMade.iExit == 0, qPrintable(oMade.sOutput));
        sPath = m_sWork + "/made/a.zip";
    }
    // Taken after the preparations above, so the later comparison shows only what sUnzipProject()
    // does.
    const QMap<QString, QByteArray> oChosenBefore = oSnapshot(sChosen);

    QString sShown;
    QString sQuestion;
    bool bStayedOpen = false;
    QVX_DialogAnswerer oDialog("QVX_DlgProjectZip", [&](QWidget* poDialog) {
        sShown = poDialog->findChild<QLineEdit*>("poLineEditPath")->text();
        if (sArchive == "rejected")
            return QVX_DialogAnswerer::actReject()(poDialog);
        if (!QVX_DialogAnswerer::bSetField(poDialog, "poLineEditPath", QDir::toNativeSeparators(sInto)))
            return false;
        // The question opens while the click on "Unzip" is being handled, so its answerer has to
        // exist before the click. It lives only as long as this handler and is left out in rows
        // that expect no question.
        std::unique_ptr<QVX_DialogAnswerer> poQuestion;
        if (iReplace)
            poQuestion = std::make_unique<QVX_DialogAnswerer>("QMessageBox", [&](QWidget* poBox) {
                sQuestion = poBox->windowTitle() + " | " + qobject_cast<QMessageBox*>(poBox)->text();
                return QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(iReplace))(poBox);
            });
        if (!QVX_DialogAnswerer::bClickText(poDialog, "Unzip"))
            return false;
        // After No the dialog has to stay open with the typed path still in it, so that another
        // folder can be chosen. The handler then rejects it, which ends the unzip without a
        // result.
        if (iReplace == QMessageBox::No) {
            bStayedOpen = poDialog->isVisible() &&
                          poDialog->findChild<QLineEdit*>("poLineEditPath")->text() == QDir::toNativeSeparators(sInto);
            return QVX_DialogAnswerer::actReject()(poDialog);
        }
        return !poQuestion || poQuestion->bAnswered();
    }, sArchive == "empty" ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
    const QString sResult = m_poProject->sUnzipProject(sPath);

    if (sArchive == "empty") {
        QVERIFY(!oDialog.poGetDialog() && oDialog.sGetTitle().isEmpty());
    } else {
        QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
        QCOMPARE(oDialog.sGetTitle(), QStringLiteral("Unzip Project"));
        const QFileInfo oArchive(sPath);
        // The suggestion is the archive's path without its last ending: P.qvxprz gives a folder P
        // beside it, and made/a.zip gives made/a.
        QCOMPARE(sShown, QDir::toNativeSeparators(oArchive.absolutePath() + "/" + oArchive.completeBaseName()));
    }
    QCOMPARE(sQuestion, iReplace ? QStringLiteral("Overwrite | Project folder already exists. Overwrite existing project ?")
                                 : QString());
    QCOMPARE(bStayedOpen, iReplace == QMessageBox::No);
    // The result is the path of the unpacked project file. An empty string stands for a refused
    // archive as well as for a cancelled dialog.
    QCOMPARE(sResult, bProject ? sProjectFolder + "/P.qvxprj" : QString());

    // The chosen folder: its own files (an older "~qvx_temp" among them) as
    // they were, the project beside them; no staging folder left.
    QMap<QString, QByteArray> oChosenAfter = oSnapshot(sChosen);
    QMap<QString, QByteArray> oUnpacked;
    // Splits the listing in two: what belongs to the unpacked project moves to oUnpacked, and the
    // rest must equal the listing from before. The added "/" keeps out names that merely begin
    // like the folder. erase() returns the next element, so the iterator is stepped on only in the
    // other branch.
    for (auto it = oChosenAfter.begin(); it != oChosenAfter.end();) {
        if (it.key() == sUnpacked || it.key().startsWith(sUnpacked + "/")) {
            oUnpacked.insert(it.key(), it.value());
            it = oChosenAfter.erase(it);
        } else {
            ++it;
        }
    }
    QCOMPARE(oChosenAfter, oChosenBefore);
    if (bProject) {
        const QString sDiff = sCompareTrees(m_sProject, sProjectFolder + "/", false);
        QVERIFY2(sDiff.isEmpty(), qPrintable(sDiff));
    } else {
        QVERIFY2(oUnpacked.isEmpty(), qPrintable(QStringList(oUnpacked.keys()).join(", ")));
    }
}

// Saving channels over the engine-open data file they come from: the old
// file stays whole until the new data are complete, and a failed export
// leaves it as it was.
void QvxProjectFilesTest::saveChannels()
{
    // No channels: nothing happens.
    QVERIFY(!m_poProject->bSaveChannelsToFile(m_sProject + "data/none.qvxdat", {}, 10));
    QVERIFY(!QFileInfo::exists(m_sProject + "data/none.qvxdat"));

    const QString sTarget = sWriteData(m_sProject + "data/run.qvxdat", "savech", 50000);
    QVERIFY(!sTarget.isEmpty());
    QVX_File* poRecord = poOpenThroughProgram(sTarget);
    QVERIFY(poRecord);
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName("savech");
    QVERIFY(poChannel);
    // The bytes as first written: the failed save has to leave these, and the successful one has
    // to change them.
    const QByteArray oOld = oReadFile(sTarget);

    // Channels of two data files: the start is refused with its text in
    // the program's error box, and nothing is written.
    {
        // What counts is that this channel comes from another data file than the first one; that
        // the file lies outside the project plays no part in the refusal text checked below.
        const QString sOther = sWriteData(m_sWork + "/src/other.qvxdat", "otherch");
        QVERIFY(poOpenThroughProgram(sOther));
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QVERIFY(!m_poProject->bSaveChannelsToFile(
            m_sProject + "data/two.qvxdat", {poChannel, m_poSettings->poGetChannelByName("otherch")}, 10));
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetText(), m_poControl->errorText(0x1100000D, 0));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
        QVERIFY(!QFileInfo::exists(m_sProject + "data/two.qvxdat"));
    }

    // The disk fills up halfway: the old file is intact and open again,
    // nothing of the new one is left.
    {
        QVX_DialogAnswerer oJobError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        bool bSaved = true;
        {
            // Half the size of the present file: a new file with all 50000 samples cannot fit, so
            // the export fails after it has begun.
            const FileSizeLimit oLimit(oOld.size() / 2);
            bSaved = m_poProject->bSaveChannelsToFile(sTarget, {poChannel}, 50000);
        }
        QVERIFY(!bSaved);
        QVERIFY2(oJobError.bAnswered(), qPrintable(oJobError.sGetFailure()));
        QCOMPARE(oReadFile(sTarget), oOld);
        QCOMPARE(lsFilesIn(m_sProject + "data"), QStringList{"run.qvxdat"});
        // Being open again matters as much as the bytes, since the same record and channel are
        // used for the next save.
        QVERIFY(poRecord->bIsOpen());
    }

    // Saved: the first 20000 samples replace the file by one rename; the
    // record reads the new file.
    QVERIFY(m_poProject->bSaveChannelsToFile(sTarget, {poChannel}, 20000));
    QCOMPARE(lsFilesIn(m_sProject + "data"), QStringList{"run.qvxdat"});
    QVERIFY(oReadFile(sTarget) != oOld);
    QVERIFY(poRecord->bIsOpen());
    QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
    ST_QVXE_FILEINFO stInfo{};
    QCOMPARE(QVXFile_dwGetFileInfo(m_poSettings->poGetEngine(), poRecord->hGetHandle(), 0, &stInfo), 0u);
    // A second record opens the file afresh to compare with. Were the first one still on the
    // replaced file, its data size would be that of 50000 samples, while the new file holds 20000.
    QVX_File oFresh(0, sTarget, 1);
    QCOMPARE(oAccess.openFileForReading(&oFresh), 0u);
    ST_QVXE_FILEINFO stFresh{};
    QCOMPARE(QVXFile_dwGetFileInfo(m_poSettings->poGetEngine(), oFresh.hGetHandle(), 0, &stFresh), 0u);
    // The record is packed: its fields are read by value.
    const uint64_t qwReopened = stInfo.DataSize;
    const uint64_t qwFresh = stFresh.DataSize;
    QCOMPARE(qwReopened, qwFresh);
    QVERIFY(oAccess.closeFile(&oFresh) == 0);
}

void QvxProjectFilesTest::removeFile_data()
{
    QTest::addColumn<QStringList>("lsFiles");   // made in the project's data/ ("../" leads out)
    QTest::addColumn<QString>("sRemove");
    QTest::addColumn<bool>("bRemoved");
    QTest::addColumn<QStringList>("lsLeft");    // data/ afterwards

    // Two header names count for a.b.wav: a.b_wavheader.txt, from the name without its last
    // ending, and a_wavheader.txt, from the part before the first dot. Here both go with the file.
    QTest::newRow("WAVE with both header names")
        << QStringList{"a.b.wav", "a.b_wavheader.txt", "a_wavheader.txt", "c.qvxdat"} << "a.b.wav" << true
        << QStringList{"c.qvxdat"};
    // a_wavheader.txt is also the header of a.wav, which stays, so only a.b_wavheader.txt goes
    // along.
    QTest::newRow("a header another data file still needs")
        << QStringList{"a.b.wav", "a.b_wavheader.txt", "a.wav", "a_wavheader.txt"} << "a.b.wav" << true
        << QStringList{"a.wav", "a_wavheader.txt"};
    QTest::newRow("binary with its header") << QStringList{"r.bin", "r_binheader.txt", "r.qvxdat"} << "r.bin"
                                            << true << QStringList{"r.qvxdat"};
    QTest::newRow("missing file") << QStringList{"c.qvxdat"} << "gone.qvxdat" << false << QStringList{"c.qvxdat"};
    // From P/data the path leads two folders up, to outside.qvxdat in m_sWork, which the removal
    // must leave alone.
    QTest::newRow("a file outside the project") << QStringList{"c.qvxdat", "../../outside.qvxdat"}
                                                << "../../outside.qvxdat" << false << QStringList{"c.qvxdat"};
    // The leading @ asks for a link: link.qvxdat lies in data/ but points to the outside file, so
    // its path alone looks like part of the project. Neither the link nor its target may go.
    QTest::newRow("a link that leads out") << QStringList{"c.qvxdat", "../../outside.qvxdat", "@link.qvxdat"}
                                           << "link.qvxdat" << false << QStringList{"c.qvxdat", "link.qvxdat"};
}

void QvxProjectFilesTest::removeFile()
{
    QFETCH(QStringList, lsFiles);
    QFETCH(QString, sRemove);
    QFETCH(bool, bRemoved);
    QFETCH(QStringList, lsLeft);
    const QString sData = m_sProject + "data/";
    QVERIFY(QDir().mkpath(sData));
    // Files are made in the order of the row, which names the outside file before the link, so the
    // link's target is there when the link is made.
    for (const QString& rsName : lsFiles) {
        if (rsName.startsWith('@'))
            QVERIFY(QFile::link(sData + "../../outside.qvxdat", sData + rsName.mid(1)));
        else
            QVERIFY(bWriteFile(sData + rsName, rsName.toUtf8()));
    }
    const QString sPath = sData + sRemove;
    // Entered in the record in each row, even for a missing file, so the check below can tell
    // whether the entry was taken out. Only a real removal may do that.
    m_poProject->oGetData().vAddDataFile(sPath);
    QSignalSpy oNavigator(m_poProject, qOverload<>(&QVX_Project::sigUpdateNavigator));
    QCOMPARE(m_poProject->bRemoveFile(sPath, true), bRemoved);
    QCOMPARE(lsFilesIn(sData), lsLeft);
    QCOMPARE(m_poProject->oGetData().oGetDataFileEntry(sPath).sPath.isEmpty(), bRemoved);
    QCOMPARE(oNavigator.count(), bRemoved ? 1 : 0);
    if (lsFiles.contains("../../outside.qvxdat"))
        QVERIFY(QFileInfo::exists(m_sWork + "/outside.qvxdat"));
}

void QvxProjectFilesTest::renameFile_data()
{
    QTest::addColumn<QString>("sFile");     // in data/; "open:" = opened by the program first
    QTest::addColumn<QString>("sNewName");
    QTest::addColumn<bool>("bRenamed");
    QTest::addColumn<QStringList>("lsLeft");

    QTest::newRow("binary the program never opened, with its header")
        << "r.bin" << "s" << true << QStringList{"s.bin", "s_binheader.txt"};
    QTest::newRow("open native file") << "open:o.qvxdat" << "p" << true << QStringList{"p.qvxdat"};
    QTest::newRow("name with a folder") << "r.bin" << "../s" << false << QStringList{"r.bin", "r_binheader.txt"};
    QTest::newRow("missing file") << "" << "t" << false << QStringList();
    QTest::newRow("a file outside the project") << "out:x.qvxdat" << "y" << false << QStringList();
}

void QvxProjectFilesTest::renameFile()
{
    QFETCH(QString, sFile);
    QFETCH(QString, sNewName);
    QFETCH(bool, bRenamed);
    QFETCH(QStringList, lsLeft);
    const QString sData = m_sProject + "data/";
    QVERIFY(QDir().mkpath(sData));
    // The path used where the row gives no file. Nothing is created there, so the rename has to
    // refuse it.
    QString sPath = sData + "missing.qvxdat";
    QVX_File* poRecord = nullptr;
    if (sFile.startsWith("open:")) {
        sPath = sWriteData(sData + sFile.mid(5), QStringLiteral("ren%1").arg(++m_iChannel));
        poRecord = poOpenThroughProgram(sPath);
        QVERIFY(poRecord);
    } else if (sFile.startsWith("out:")) {
        sPath = sWriteData(m_sWork + "/src/" + sFile.mid(4), QStringLiteral("ren%1").arg(++m_iChannel));
    } else if (!sFile.isEmpty()) {
        sPath = sWriteData(sData + sFile, QStringLiteral("ren%1").arg(++m_iChannel));
        // Writing r.bin has to bring its header file along; otherwise the row would not test the
        // renaming of the pair.
        QVERIFY(QFileInfo::exists(sData + "r_binheader.txt"));
    }
    m_poProject->oGetData().vAddDataFile(sPath);
    QSignalSpy oNavigator(m_poProject, qOverload<>(&QVX_Project::sigUpdateNavigator));
    QCOMPARE(m_poProject->bRenameFile(sPath, sNewName), bRenamed);
    QCOMPARE(lsFilesIn(sData), lsLeft);
    QCOMPARE(oNavigator.count(), bRenamed ? 1 : 0);
    const ProjectData& roData = m_poProject->oGetData();
    if (bRenamed) {
        // The data file comes first in the sorted list, since "." sorts before "_": of s.bin and
        // s_binheader.txt it is s.bin.
        const QString sNew = sData + lsLeft.first();
        QVERIFY(roData.oGetDataFileEntry(sPath).sPath.isEmpty());
        QCOMPARE(roData.oGetDataFileEntry(sNew).sPath, sNew);
    } else {
        QCOMPARE(roData.oGetDataFileEntry(sPath).sPath, sPath);
    }
    if (sFile.startsWith("out:"))
        QVERIFY(QFileInfo::exists(sPath));
    if (poRecord) {
        // The open record has to follow the file: the same object, still open, now with the new
        // path.
        QCOMPARE(poRecord->sGetPath(), sData + lsLeft.first());
        QVERIFY(poRecord->bIsOpen());
    }
}

void QvxProjectFilesTest::decideSaveData_data()
{
    QTest::addColumn<bool>("bValidData");
    QTest::addColumn<int>("lSaveCacheData");
    QTest::addColumn<int>("iAnswer");  // 0: no question
    QTest::addColumn<bool>("bSaveData");

    // As the rows show, mode 0 saves, 1 does not and 2 asks. Without valid data even mode 2
    // decides against saving and asks nothing.
    QTest::newRow("no valid data, asking mode: no question") << false << 2 << 0 << false;
    QTest::newRow("always") << true << 0 << 0 << true;
    QTest::newRow("never") << true << 1 << 0 << false;
    QTest::newRow("asked, yes") << true << 2 << int(QMessageBox::Yes) << true;
    QTest::newRow("asked, no") << true << 2 << int(QMessageBox::No) << false;
}

void QvxProjectFilesTest::decideSaveData()
{
    QFETCH(bool, bValidData);
    QFETCH(int, lSaveCacheData);
    QFETCH(int, iAnswer);
    QFETCH(bool, bSaveData);
    // The channel is a local object whose pointer is put into the settings' export list. The list
    // is emptied right after the call and before the first check, because a failing check leaves
    // the function at once and the pointer would outlive the channel.
    QVX_FileAIChannel oChannel(4711);
    oChannel.vSetDataValid(bValidData, false);
    m_poSettings->vSetExportChannels({&oChannel});
    ProjectData oRecord;
    oRecord.lSaveCacheData = lSaveCacheData;
    // Starts with the opposite of the expected value, so the call has to set it either way.
    oRecord.bSaveData = !bSaveData;
    QVX_DialogAnswerer oQuestion(
        "QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(iAnswer ? iAnswer : QMessageBox::No)),
        iAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : 300);
    m_poProject->vDecideSaveData(oRecord);
    m_poSettings->vSetExportChannels({});
    QCOMPARE(oRecord.bSaveData, bSaveData);
    if (iAnswer) {
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Save Project"));
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("Save current data to project ?"));
    } else {
        QVERIFY(!oQuestion.poGetDialog() && oQuestion.sGetTitle().isEmpty());
    }
}

void QvxProjectFilesTest::namesAndPrefixes()
{
    const QString d = m_sWork + "/n/";
    QVERIFY(bWriteFile(d + "x.qvxdat", "x"));
    QCOMPARE(QVX_Project::sUniqueFileName(d + "x.qvxdat", "~"), d + "~x.qvxdat");
    QVERIFY(bWriteFile(d + "~x.qvxdat", "x"));
    // The prefix is repeated until nothing has that name: with x.qvxdat and ~x.qvxdat present, the
    // result is ~~x.qvxdat.
    QCOMPARE(QVX_Project::sUniqueFileName(d + "x.qvxdat", "~"), d + "~~x.qvxdat");
    // A dangling link is in the way as well.
    QVERIFY(QFile::link(d + "nowhere", d + "~~x.qvxdat"));
    // The link's target does not exist, so a check that follows links would call the name free,
    // and a file written there would end up at the target.
    QCOMPARE(QVX_Project::sUniqueFileName(d + "x.qvxdat", "~"), d + "~~~x.qvxdat");
    QVERIFY(QDir().mkpath(d + "T"));
    QVERIFY(QDir().mkpath(d + "~T"));
    QCOMPARE(QVX_Project::sUniqueFolderName(d + "T", "~"), d + "~~T");

    // Only plain, non-hidden files with the prefix go.
    const QString p = m_sWork + "/prefix/";
    // Only ~a.qvxdat and ~b.txt fit. The other three have no prefix, are hidden, or have the ~ at
    // the end. The folder and the link made below carry the prefix but are not plain files.
    for (const char* pcName : {"~a.qvxdat", "~b.txt", "a.qvxdat", ".~hidden", "b~.qvxdat"})
        QVERIFY(bWriteFile(p + pcName, "x"));
    QVERIFY(bWriteFile(p + "~folder/inner.txt", "x"));
    QVERIFY(bWriteFile(m_sWork + "/target.txt", "x"));
    QVERIFY(QFile::link(m_sWork + "/target.txt", p + "~link"));
    QVX_Project::vRemoveFilesWithPrefix(p, "~");
    QCOMPARE(lsFilesIn(p), (QStringList{".~hidden", "a.qvxdat", "b~.qvxdat", "~link"}));
    QVERIFY(QFileInfo::exists(p + "~folder/inner.txt"));
    QVERIFY(QFileInfo::exists(m_sWork + "/target.txt"));
    // An empty prefix fits the start of any name, so it must remove nothing instead of emptying
    // the folder.
    QVX_Project::vRemoveFilesWithPrefix(p, "");
    QCOMPARE(lsFilesIn(p).size(), 4);
}

// The import-copies flag and its announcement, the lookup of an import by
// file name, and opening a data file of the project with stored channel ids.
void QvxProjectFilesTest::importCopiesAndDataFiles()
{
    QSignalSpy oChanged(m_poProject, &QVX_Project::sigProjectSettingsChanged);
    // Setting the flag marks the record as changed, and clearing it takes the mark away. Each call
    // announces itself, hence the two signals.
    m_poProject->vSetImportCopies(true);
    QVERIFY(m_poProject->oGetData().bSettingsChanged);
    m_poProject->vSetImportCopies(false);
    QVERIFY(!m_poProject->oGetData().bSettingsChanged);
    QCOMPARE(oChanged.count(), 2);

    // b.qvxdat stands in the list twice, in import/ and in import/sub/; the first entry wins.
    m_poProject->oGetData().oImportFiles = QStringList{m_sProject + "import/a.qvxdat", m_sProject + "import/b.qvxdat",
                                                       m_sProject + "import/sub/b.qvxdat"};
    QString sPath = "/elsewhere/b.qvxdat";
    // The argument is both input and result: on success it holds the path of the copy, otherwise
    // it keeps its old value.
    QVERIFY(m_poProject->bFindImportCopy(sPath));
    QCOMPARE(sPath, m_sProject + "import/b.qvxdat");
    sPath = "/elsewhere/c.qvxdat";
    QVERIFY(!m_poProject->bFindImportCopy(sPath));
    QCOMPARE(sPath, QStringLiteral("/elsewhere/c.qvxdat"));

    const QString sData = sWriteData(m_sProject + "data/calc.qvxdat", "restoredch");
    QVERIFY(!sData.isEmpty());
    // The map gives a channel name its stored id, so the channel read from the file has to be
    // found under 777001.
    QCOMPARE(m_poProject->dwOpenDataFile(sData, {{"restoredch", 777001}}), 0u);
    QVX_Channel* poChannel = m_poSettings->poGetChannelById(777001);
    QVERIFY(poChannel);
    QCOMPARE(poChannel->sGetName(), QStringLiteral("restoredch"));
    QVERIFY(m_poSettings->poFindFileStorage(sData)->bIsOpen());
    QVERIFY(m_poProject->dwOpenDataFile(m_sProject + "data/missing.qvxdat", {}) != 0u);
}

void QvxProjectFilesTest::projectFileAndSetup()
{
    // The project file starts anew with the version alone.
    QVERIFY(bWriteFile(m_sProject + "P.qvxprj", "[General]\nOldKey=1\n"));
    {
        // The caller owns the returned QSettings. The block destroys it before the file is read,
        // because QSettings may write its pending keys only then.
        std::unique_ptr<QSettings> poFile(m_poProject->poCreateProjectFile());
        QVERIFY(poFile);
        QCOMPARE(poFile->status(), QSettings::NoError);
    }
    QCOMPARE(oReadFile(m_sProject + "P.qvxprj"), QByteArray("[General]\nProjectFileVersion=5015\n"));

    // The setup goes into setups/ and is the only setup file of the record;
    // the recent setup files stay as they were.
    m_poProject->oGetData().oSetupFiles = QStringList{"older.qvxcfg", "other.qvxcfg"};
    const QStringList lsRecent = m_poSettings->lsGetRecentConfigs();
    m_poProject->vStoreSetupFile();
    QCOMPARE(m_poProject->oGetData().oSetupFiles, QStringList{"P.qvxcfg"});
    QVERIFY(QFileInfo(m_sProject + "setups/P.qvxcfg").size() > 0);
    QCOMPARE(m_poSettings->lsGetRecentConfigs(), lsRecent);
}

void QvxProjectFilesTest::reportTemplate()
{
    const QString sOwnTemplate = m_sWork + "/src/report.xml";
    QVERIFY(bWriteFile(sOwnTemplate, "<template version=\"1\"/>"));
    // The template path belongs to the program's settings, which outlive this test, so the old
    // value is put back at the end.
    const QString sSaved = m_poSettings->sGetTemplateFilePath();
    m_poSettings->vSetTemplateFilePath(sOwnTemplate);
    ProjectData& roData = m_poProject->oGetData();
    const QString sCopy = m_sProject + "templates/P.xml";

    m_poProject->vStoreReportTemplate();
    QCOMPARE(roData.sReportTemplate, QStringLiteral("P.xml"));
    QCOMPARE(oReadFile(sCopy), QByteArray("<template version=\"1\"/>"));
    // The user edits the program's template: the project's copy follows.
    QVERIFY(bWriteFile(sOwnTemplate, "<template version=\"2\"/>"));
    // The second call has to overwrite the copy under the same name, P.xml, and not add another
    // file.
    m_poProject->vStoreReportTemplate();
    QCOMPARE(oReadFile(sCopy), QByteArray("<template version=\"2\"/>"));
    QCOMPARE(lsFilesIn(m_sProject + "templates"), QStringList{"P.xml"});
    // A template of the project is not copied again.
    QVERIFY(bWriteFile(m_sProject + "templates/inside.xml", "<inside/>"));
    m_poSettings->vSetTemplateFilePath(m_sProject + "templates/inside.xml");
    m_poProject->vStoreReportTemplate();
    // The record now names the project's own template. P.xml still holding version 2 shows that
    // nothing was copied over it.
    QCOMPARE(roData.sReportTemplate, QStringLiteral("inside.xml"));
    QCOMPARE(oReadFile(sCopy), QByteArray("<template version=\"2\"/>"));

    // Resources of the template: bare names only.
    QVERIFY(bWriteFile(m_sProject + "templates/resources/inside/logo.png", "png"));
    QVERIFY(bWriteFile(m_sProject + "templates/resources/secret.txt", "no"));
    // Looked up in a folder named like the template in use: with inside.xml it is
    // resources/inside.
    QCOMPARE(m_poProject->sGetTemplateResource("logo.png"), m_sProject + "templates/resources/inside/logo.png");
    // A missing file, names that lead out of the folder, an empty name and one with a subfolder
    // all have to give an empty result.
    for (const char* pcName : {"missing.png", "../secret.txt", "..", "", "sub/logo.png"})
        QVERIFY2(m_poProject->sGetTemplateResource(pcName).isEmpty(), pcName);

    // The dialogs: a name to save under, a template to pick.
    {
        QString sTitle;
        QVX_DialogAnswerer oAdd("QVX_DlgProjectAddFile", [&sTitle](QWidget* poDialog) {
            sTitle = poDialog->windowTitle();
            return QVX_DialogAnswerer::bSetField(poDialog, "poLineEditFileName", "Weekly") &&
                   QVX_DialogAnswerer::bClickText(poDialog, "Ok");
        });
        // The typed name gets the templates folder and the .xml ending; the result is a path to
        // save under.
        QCOMPARE(m_poProject->sExecAddFileDialog(), m_sProject + "templates/Weekly.xml");
        QVERIFY2(oAdd.bAnswered(), qPrintable(oAdd.sGetFailure()));
        QCOMPARE(sTitle, QStringLiteral("Save Template to Project"));
        // Ok must be disabled for such a name. The dialog is then left by rejecting it, which
        // gives an empty path.
        QVX_DialogAnswerer oRefused("QVX_DlgProjectAddFile", [](QWidget* poDialog) {
            // A name with a folder part cannot be accepted.
            return QVX_DialogAnswerer::bSetField(poDialog, "poLineEditFileName", "../up") &&
                   !poDialog->findChild<QPushButton*>("poButtonOk")->isEnabled() &&
                   QVX_DialogAnswerer::actReject()(poDialog);
        });
        QCOMPARE(m_poProject->sExecAddFileDialog(), QString());
        QVERIFY2(oRefused.bAnswered(), qPrintable(oRefused.sGetFailure()));
    }
    {
        QString sTitle;
        QVX_DialogAnswerer oGet("QVX_DlgProjectGetFile", [&sTitle](QWidget* poDialog) {
            sTitle = poDialog->windowTitle();
            // Rows count from 0, so row 1 is P.xml. The order ignores case; by character code the
            // capital P would come first.
            return QVX_DialogAnswerer::actPickRow("poListWidgetFiles", 1)(poDialog) &&
                   QVX_DialogAnswerer::bClickText(poDialog, "Ok");
        });
        // Listed by name: inside.xml, P.xml.
        QCOMPARE(m_poProject->sExecGetFileDialog(), m_sProject + "templates/P.xml");
        QVERIFY2(oGet.bAnswered(), qPrintable(oGet.sGetFailure()));
        QCOMPARE(sTitle, QStringLiteral("Select Template"));
        QVX_DialogAnswerer oCancel("QVX_DlgProjectGetFile", QVX_DialogAnswerer::actReject());
        QCOMPARE(m_poProject->sExecGetFileDialog(), QString());
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    m_poSettings->vSetTemplateFilePath(sSaved);
}

// For review: the zip dialog in zip and unzip mode and the import question.
void QvxProjectFilesTest::dialogScreenshots()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QVERIFY(QDir().mkpath(sDir));
    // The dialogs are opened with show() and not run as modal ones, so the test goes on and can
    // grab their pictures.
    QVX_DlgProjectZip oZip(m_poWindow.get());
    oZip.vSetZipMode(m_sWork + "/out/P.qvxprz", true);
    oZip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oZip));
    QVERIFY(oZip.grab().save(sDir + "/quvex6_project_zip.png"));
    // The same dialog object changes over from zip to unzip mode while it is shown, without being
    // made anew.
    oZip.vSetUnzipMode(m_sWork + "/out/P.qvxprz");
    QVERIFY(oZip.grab().save(sDir + "/quvex6_project_unzip.png"));
    oZip.hide();
    QVX_DlgSelectImportType oImport(m_poWindow.get());
    oImport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oImport));
    QVERIFY(oImport.grab().save(sDir + "/quvex6_import_to_project.png"));
    oImport.hide();
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(QvxProjectFilesTest)
#include "qvxprojectfiles_test.moc"
