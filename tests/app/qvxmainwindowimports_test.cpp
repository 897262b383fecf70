// SPDX-License-Identifier: GPL-3.0-or-later
// Importing data files from the main window over the demo cards: the import
// commands with their file dialog and remembered folder and name, mixed
// results, the recent imports, the project's list of files to open, and
// files dropped onto the window. The files are written here through the
// engine; "broken" ones are text behind a data ending.
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "settings/recentimportentry.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

class QVX_MainWindowImportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandRemembersFolderAndName();
    void severalFilesForgetTheName();
    void askOnlyForOneFile_data();
    void askOnlyForOneFile();
    void secondOfThreeFails();
    void recentImportMovesToFront();
    void openDataFiles_data();
    void openDataFiles();
    void dragAcceptance_data();
    void dragAcceptance();
    void dropImportsDataFilesOnly();

private:
    QVX_MainWindow *poBuild();
    // A file of one analog channel named sChannel; empty on failure.
    QString sWriteFile(const QString &sName, int lFormat, const QString &sChannel);
    QString sWriteBroken(const QString &sName);
    QStringList lsRecentPaths() const;

    QString m_sDir;
    QString m_sFiles;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_MainWindowImportsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowimports";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_MainWindowImportsTest::init()
{
    vResetAppProgramSettings();
    // Every test writes its own files, so an import never meets one still open.
    m_sFiles = m_sDir + "/files/" + QTest::currentTestFunction() + "/";
    if (QTest::currentDataTag())
        m_sFiles += QString(QTest::currentDataTag()).replace(' ', '_').replace(',', '_') + "/";
    QDir(m_sFiles).removeRecursively();
    QVERIFY(QDir().mkpath(m_sFiles));
}

void QVX_MainWindowImportsTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_MainWindowImportsTest::poBuild()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    // The delayed start-up opens the default project.
    bWaitForDelayedStartup(m_poWindow.get());
    return m_poWindow.get();
}

QString QVX_MainWindowImportsTest::sWriteFile(const QString &sName, int lFormat, const QString &sChannel)
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sPath = m_sFiles + sName;
    QVX_File oFile(0, sPath, lFormat);
    QVX_DataAccessInterface oAccess(poSettings->poGetEngine());
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetName(sChannel);
    oChannel.vSetLen(256);
    oChannel.vSetSampleRate(1e6);
    ST_QVXE_GENSINE stSine{2, 0.0, 1000, -1000, 0};
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void *pvParam = &stSine;
    if (oAccess.openFile(&oFile, 6) != 0
        || oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0
        || QVXFile_dwGenerateData(poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0
        || oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

QString QVX_MainWindowImportsTest::sWriteBroken(const QString &sName)
{
    const QString sPath = m_sFiles + sName;
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly))
        return QString();
    oFile.write("these are not samples\n");
    return sPath;
}

QStringList QVX_MainWindowImportsTest::lsRecentPaths() const
{
    QStringList lsPaths;
    for (const RecentImportEntry &roEntry : QVX_Settings::poGetInstance()->oGetRecentImports())
        lsPaths.append(roEntry.sPath);
    return lsPaths;
}

// One chosen file: its folder and its name without the last extension are
// remembered, and the next import of that kind starts with it preselected;
// once it is gone the dialog starts in the folder.
void QVX_MainWindowImportsTest::commandRemembersFolderAndName()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sPath = sWriteFile("run.1.wav", QVX_File::kFormatWave, "W");
    QVERIFY(!sPath.isEmpty());
    QVERIFY(poWindow->poActImportWaveData->isEnabled());

    QString sCaption;
    QVX_DialogAnswerer oChoose("QFileDialog", [&sCaption, sPath](QWidget *poDialog) {
        sCaption = poDialog->windowTitle();
        return QVX_DialogAnswerer::actSelectFile(sPath)(poDialog);
    });
    poWindow->poActImportWaveData->trigger();
    QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    QCOMPARE(sCaption, QStringLiteral("Select files to import"));
    QCOMPARE(poSettings->sGetImportDir(), m_sFiles);
    QCOMPARE(poSettings->sGetLastImportName(), QStringLiteral("run.1"));
    QVERIFY(poSettings->poGetChannelByName("W"));
    const QList<RecentImportEntry> loRecent = poSettings->oGetRecentImports();
    QVERIFY(!loRecent.isEmpty());
    QCOMPARE(loRecent.first().sPath, sPath);
    QCOMPARE(loRecent.first().dwFormat, 17);

    // What the next dialog offers: the preselected file, then only the folder.
    for (const bool bExists : {true, false}) {
        if (!bExists)
            QVERIFY(QFile::rename(sPath, sPath + ".gone"));
        QStringList lsSelected;
        QString sFolder;
        QVX_DialogAnswerer oLook("QFileDialog", [&](QWidget *poDialog) {
            auto *poFileDialog = qobject_cast<QFileDialog *>(poDialog);
            lsSelected = poFileDialog->selectedFiles();
            sFolder = poFileDialog->directory().absolutePath() + "/";
            poFileDialog->reject();
            return true;
        });
        poWindow->slImportWaveData();
        QVERIFY2(oLook.bAnswered(), qPrintable(oLook.sGetFailure()));
        QCOMPARE(sFolder, m_sFiles);
        QCOMPARE(lsSelected.value(0) == sPath, bExists);
        // A cancelled dialog changes nothing.
        QCOMPARE(poSettings->sGetLastImportName(), QStringLiteral("run.1"));
    }
}

void QVX_MainWindowImportsTest::severalFilesForgetTheName()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sA = sWriteFile("a.qvxdat", QVX_File::kFormatNative, "SA");
    const QString sB = sWriteFile("b.qvxdat", QVX_File::kFormatNative, "SB");
    QVERIFY(!sA.isEmpty() && !sB.isEmpty());
    poWindow->importDataFiles({{sA, 1}, {sB, 1}});
    QCOMPARE(poSettings->sGetImportDir(), m_sFiles);
    QVERIFY(poSettings->sGetLastImportName().isEmpty());
    // A name without any "." is no name either.
    const QString sNotes = m_sFiles + "notes";
    QVERIFY(QFile::rename(sWriteFile("notes.qvxdat", QVX_File::kFormatNative, "SN"), sNotes));
    poSettings->vSetLastImportName("earlier");
    poWindow->importDataFiles({{sNotes, 1}});
    QVERIFY(poSettings->sGetLastImportName().isEmpty());
    QVERIFY(poSettings->poGetChannelByName("SN"));
}

void QVX_MainWindowImportsTest::askOnlyForOneFile_data()
{
    QTest::addColumn<int>("iFiles");
    QTest::addColumn<bool>("bAsked");
    QTest::newRow("one file asks") << 1 << true;
    QTest::newRow("two files add without asking") << 2 << false;
}

// Channels of the same files exist already: only a single file asks
// "Overwrite existing channels ?".
void QVX_MainWindowImportsTest::askOnlyForOneFile()
{
    QFETCH(int, iFiles);
    QFETCH(bool, bAsked);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QList<RecentImportEntry> loEntries;
    for (int i = 0; i < iFiles; ++i) {
        const QString sPath = sWriteFile(QString("f%1.qvxdat").arg(i), QVX_File::kFormatNative, QString("F%1").arg(i));
        QVERIFY(!sPath.isEmpty());
        loEntries.append({sPath, 1});
    }
    poWindow->importDataFiles(loEntries);
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), bAsked ? 5000 : 300);
    QVX_Control *poControl = poWindow->poGetControl();
    // The files are open now: close them so that the second import reads them again.
    for (const RecentImportEntry &roEntry : loEntries)
        poControl->slCloseFile(QVX_Settings::poGetInstance()->poFindFileStorage(roEntry.sPath));
    poWindow->importDataFiles(loEntries);
    QCOMPARE(oQuestion.bAnswered(), bAsked);
    if (bAsked)
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("Overwrite existing channels ?"));
}

// Of three files the second is broken: one critical box with the control's
// text, the two others imported and in the recent imports, the third first.
void QVX_MainWindowImportsTest::secondOfThreeFails()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QString s1 = sWriteFile("one.qvxdat", QVX_File::kFormatNative, "ONE");
    const QString s2 = sWriteBroken("two.qvxdat");
    const QString s3 = sWriteFile("three.qvxdat", QVX_File::kFormatNative, "THREE");
    QVERIFY(!s1.isEmpty() && !s2.isEmpty() && !s3.isEmpty());
    int iBoxes = 0;
    QString sText;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    QVX_DialogAnswerer::Action fnNote = [&](QWidget *poDialog) {
        ++iBoxes;
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        sText = poBox->text();
        eIcon = poBox->icon();
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
    };
    QVX_DialogAnswerer oFirst("QMessageBox", fnNote);
    QVX_DialogAnswerer oSecond("QMessageBox", fnNote, 300);
    poWindow->importDataFiles({{s1, 1}, {s2, 1}, {s3, 1}});
    QVERIFY2(oFirst.bAnswered(), qPrintable(oFirst.sGetFailure()));
    QCOMPARE(iBoxes, 1);
    QCOMPARE(eIcon, QMessageBox::Critical);
    // The box names the cause and the broken file.
    QVERIFY2(sText.contains("(0x") && sText.endsWith("File: " + QDir::toNativeSeparators(s2)), qPrintable(sText));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVERIFY(poSettings->poGetChannelByName("ONE"));
    QVERIFY(poSettings->poGetChannelByName("THREE"));
    QCOMPARE(lsRecentPaths(), (QStringList{s3, s1}));
}

// A recent import reads its file again, asking about the existing
// channels, and moves to the front of the list.
void QVX_MainWindowImportsTest::recentImportMovesToFront()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QString sA = sWriteFile("ra.qvxdat", QVX_File::kFormatNative, "RA");
    const QString sB = sWriteFile("rb.qvxdat", QVX_File::kFormatNative, "RB");
    QVERIFY(!sA.isEmpty() && !sB.isEmpty());
    poWindow->importDataFiles({{sA, 1}, {sB, 1}});
    QCOMPARE(lsRecentPaths(), (QStringList{sB, sA}));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->poGetControl()->slCloseFile(poSettings->poFindFileStorage(sA));
    const QString sFolder = poSettings->sGetImportDir();
    poSettings->vSetLastImportName("kept");
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    poWindow->slImportRecentFile(1);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(lsRecentPaths(), (QStringList{sA, sB}));
    QCOMPARE(poSettings->sGetLastImportName(), QStringLiteral("kept"));
    QCOMPARE(poSettings->sGetImportDir(), sFolder);
    // The menu follows the list.
    poWindow->slFileMenuAboutToShow();
    QCOMPARE(poWindow->poMenuRecentImports->actions().value(0)->text(), QStringLiteral("1: ") + sA);
    QVERIFY(poWindow->poMenuRecentImports->actions().value(0)->isEnabled());
    // An index beyond the list does nothing.
    poWindow->slImportRecentFile(7);
    QCOMPARE(lsRecentPaths(), (QStringList{sA, sB}));
}

void QVX_MainWindowImportsTest::openDataFiles_data()
{
    // Names: "=" a good native file, "!" a broken one; the channel is the name
    // without its ending, upper-cased.
    QTest::addColumn<QStringList>("lsNames");
    QTest::addColumn<bool>("bFails");
    QTest::addColumn<QStringList>("lsOpened");
    QTest::newRow("none") << QStringList() << false << QStringList();
    QTest::newRow("data files, others skipped")
        << QStringList{"=oa.qvxdat", "=ob.txt", "=oc.QVXDAT", "=od.qvxdat"} << false << QStringList{"OA", "OD"};
    QTest::newRow("stops at the first failure")
        << QStringList{"=oe.qvxdat", "!of.qvxdat", "=og.qvxdat"} << true << QStringList{"OE"};
}

// The project's opening of its data files: no dialog, existing channels
// replaced, the first failure returned without a box.
void QVX_MainWindowImportsTest::openDataFiles()
{
    QFETCH(QStringList, lsNames);
    QFETCH(bool, bFails);
    QFETCH(QStringList, lsOpened);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QStringList lsPaths;
    for (const QString &sEntry : lsNames) {
        const QString sName = sEntry.mid(1);
        const QString sChannel = sName.left(sName.indexOf('.')).toUpper();
        lsPaths.append(sEntry.startsWith('!') ? sWriteBroken(sName)
                                              : sWriteFile(sName, QVX_File::kFormatNative, sChannel));
        QVERIFY(!lsPaths.last().isEmpty());
    }
    QSignalSpy oCalculations(poWindow->poGetControl(), &QVX_Control::sigUpdateCalculations);
    QSignalSpy oLabels(poWindow, &QVX_MainWindow::sigUpdateDisplayChLabels);
    QVX_DialogAnswerer oNoBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
    const uint32_t dwResult = poWindow->openDataFiles(&lsPaths);
    QCOMPARE(dwResult != 0, bFails);
    QVERIFY(!oNoBox.poGetDialog() && oNoBox.sGetText().isEmpty());
    QCOMPARE(oCalculations.count(), bFails ? 0 : 1);
    QCOMPARE(oLabels.count(), bFails ? 0 : 1);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    for (const QString &sEntry : lsNames) {
        const QString sName = sEntry.mid(1);
        const QString sChannel = sName.left(sName.indexOf('.')).toUpper();
        QCOMPARE(poSettings->poGetChannelByName(sChannel) != nullptr, lsOpened.contains(sChannel));
    }
    // The recent imports are not touched.
    QVERIFY(lsRecentPaths().isEmpty());
    QCOMPARE(poWindow->openDataFiles(nullptr), 0u);
}

void QVX_MainWindowImportsTest::dragAcceptance_data()
{
    QTest::addColumn<QList<QUrl>>("loUrls");
    QTest::addColumn<bool>("bAccepted");
    const QUrl oData = QUrl::fromLocalFile("/data/a.qvxdat");
    const QUrl oProject = QUrl::fromLocalFile("/data/p.qvxprj");
    QTest::newRow("native data file, then a project") << QList<QUrl>{oData, oProject} << true;
    for (const char *pszEnding : {".qzb", ".qzs", ".wav", ".wave", ".bin", ".txt", ".csv"})
        QTest::newRow(pszEnding) << QList<QUrl>{QUrl::fromLocalFile(QString("/data/a") + pszEnding)} << true;
    QTest::newRow("upper-case ending") << QList<QUrl>{QUrl::fromLocalFile("/data/a.QVXDAT")} << false;
    QTest::newRow("web address") << QList<QUrl>{QUrl("http://example.org/a.qvxdat")} << false;
    // A project, archive, template or setup first opens alone.
    QTest::newRow("project first") << QList<QUrl>{oProject, oData} << true;
    for (const char *pszEnding : {".qvxprz", ".qvxprt", ".qvxcfg"})
        QTest::newRow(pszEnding) << QList<QUrl>{QUrl::fromLocalFile(QString("/data/a") + pszEnding)} << true;
    for (const char *pszEnding : {".qvxseq", ".qvxusr", ".QVXPRJ"})
        QTest::newRow(pszEnding) << QList<QUrl>{QUrl::fromLocalFile(QString("/data/a") + pszEnding)} << false;
    QTest::newRow("no URLs") << QList<QUrl>() << false;
}

void QVX_MainWindowImportsTest::dragAcceptance()
{
    QFETCH(QList<QUrl>, loUrls);
    QFETCH(bool, bAccepted);
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVERIFY(poWindow->acceptDrops());
    QMimeData oMime;
    if (!loUrls.isEmpty())
        oMime.setUrls(loUrls);
    else
        oMime.setText("plain text");
    QDragEnterEvent oEnter(QPoint(10, 10), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    oEnter.ignore();
    QApplication::sendEvent(poWindow, &oEnter);
    QCOMPARE(oEnter.isAccepted(), bAccepted);
    if (bAccepted)
        QCOMPARE(oEnter.dropAction(), Qt::CopyAction);
}

// The dropped list is handled after the event: data files become imports
// by their ending, the rest (a project, a web address, a capitalised
// ending, a broken file with its box) is left out.
void QVX_MainWindowImportsTest::dropImportsDataFilesOnly()
{
    QVX_MainWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    const QString sA = sWriteFile("da.qvxdat", QVX_File::kFormatNative, "DA");
    const QString sW = sWriteFile("dw.wav", QVX_File::kFormatWave, "DW");
    const QString sUpper = sWriteFile("du.qvxdat", QVX_File::kFormatNative, "DU");
    const QString sBroken = sWriteBroken("db.qvxdat");
    QVERIFY(!sA.isEmpty() && !sW.isEmpty() && !sUpper.isEmpty() && !sBroken.isEmpty());
    const QString sUpperName = m_sFiles + "DU.QVXDAT";
    QVERIFY(QFile::rename(sUpper, sUpperName));
    QMimeData oMime;
    oMime.setUrls({QUrl::fromLocalFile(sA), QUrl::fromLocalFile(m_sFiles + "p.qvxprj"),
                   QUrl("http://example.org/x.qvxdat"), QUrl::fromLocalFile(sUpperName),
                   QUrl::fromLocalFile(sBroken), QUrl::fromLocalFile(sW)});
    QDropEvent oDrop(QPointF(10, 10), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QVX_DialogAnswerer oError("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    // Straight to the window: the application's own delivery of a drop
    // expects a drag in progress.
    static_cast<QObject *>(poWindow)->event(&oDrop);
    // Nothing is imported inside the event itself.
    QVERIFY(lsRecentPaths().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(lsRecentPaths(), (QStringList{sW, sA}), 10000);
    QVERIFY2(oError.bAnswered(), qPrintable(oError.sGetFailure()));
    QCOMPARE(oError.eGetIcon(), QMessageBox::Critical);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVERIFY(poSettings->poGetChannelByName("DA"));
    QVERIFY(poSettings->poGetChannelByName("DW"));
    QVERIFY(!poSettings->poGetChannelByName("DU"));
}

QTEST_MAIN(QVX_MainWindowImportsTest)
#include "qvxmainwindowimports_test.moc"
