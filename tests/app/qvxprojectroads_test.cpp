// SPDX-License-Identifier: GPL-3.0-or-later
// A project saved by every road and opened again by every road, in the
// program as Quvex6 starts on the demo digitizer (its own start-up, its real
// window): "bench1" records once, gets a Signal Info and an FFT of AI-Ch0
// and is saved; then "Save Project as..." into another folder, "Save as
// Template" and "Zip Project". Each copy is opened again by File -> Open,
// the recent files, a drop, unzipping and a new project from the template,
// at the end by the command line of a new program, and by File -> Open in a
// program started with a copy of the project's setup (which names the
// recording, read by then). Every road must give
// back the recording (no box, the input's data valid with its length), each
// calculation once with its unit (also in the FFT display's cursor readout
// of the Info dock), a project not marked changed that can be saved under
// another name ("Save Project as..." offered); the
// data files are compared with cmp, the archives with unzip -t and Python's
// zipfile, the calculation files' sizes with what they hold.
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "settings/devices/channelunitscaling.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using A = QVX_DialogAnswerer;

namespace {
constexpr int32_t kSignalInfoType = 0;
constexpr int32_t kFFTType = 27;

QString sWork()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxprojectroads_work";
}

// What the user sees of the open project, in one line: its name, whether it
// is marked changed, the input's data, the spectra and the calculations.
struct Seen {
    QString sName;
    bool bChanged = true;
    bool bSaveAsOffered = false;  // "Save Project as..." can be chosen
    bool bInputValid = false;
    qint64 llInputLen = 0;
    QStringList lsSpectra;  // "name unit scaling-unit"
    QStringList lsJobs;     // job type names, sorted
    QStringList lsReadout;  // "Cursor A y(unit)" of each FFT display row in the Info dock
};

// The level units the Info dock shows for the two cursors of the FFT
// displays, as the user reads them ("y(dBFS) = ..." under "Cursor A  ...").
// Their difference is a ratio: "dB" once measured, so it is left out.
QStringList lsFFTReadout(QVX_MainWindow *poWindow)
{
    QStringList ls;
    QVX_DlgInfoTree *poTree = poWindow->poDlgInfo ? poWindow->poDlgInfo->poInfoTree : nullptr;
    if (!poTree)
        return {"no Info dock"};
    for (QTreeWidgetItem *poHeader : poTree->findItems(QStringLiteral("FFT Displays"), Qt::MatchExactly))
        for (int d = 0; d < poHeader->childCount(); ++d)
            for (int c = 0; c < poHeader->child(d)->childCount(); ++c) {
                QTreeWidgetItem *poCursor = poHeader->child(d)->child(c);
                if (poCursor->text(0).startsWith(QLatin1String("Cursor B-A")))
                    continue;
                for (int i = 0; i < poCursor->childCount(); ++i) {
                    const QString sLine = poCursor->child(i)->text(0);
                    if (!poCursor->child(i)->isHidden() && sLine.startsWith(QLatin1String("y(")))
                        ls << poCursor->text(0).section(QLatin1String("  "), 0, 0) + " "
                                  + sLine.section(QLatin1Char(' '), 0, 0);
                }
            }
    return ls;
}

Seen oSee(QVX_MainWindow *poWindow)
{
    Seen o;
    QVX_Project *poProject = poWindow->poGetProject();
    o.sName = poProject->bIsOpen() ? poProject->oGetData().sGetName() : QStringLiteral("none");
    o.bChanged = !poWindow->bSetupUnchanged || poWindow->windowTitle().contains('*');
    o.bSaveAsOffered = poWindow->poActFileProjectSaveAs->isEnabled();
    QVX_DevAIChannel *poInput = qvxrow::poFirstInput();
    QVX_FileAIChannel *poData = poInput ? poInput->poGetFileAIChannel() : nullptr;
    o.bInputValid = poData && poData->bIsDataValid();
    o.llInputLen = poData ? poData->qwGetLen(false) : 0;
    for (QVX_FileAIChannel *poSpectrum : QVX_Settings::poGetInstance()->oGetFFTChannels()) {
        const ChannelUnitScaling *poScaling = poSpectrum->poGetUnitScaling();
        o.lsSpectra << poSpectrum->sGetName() + " " + poSpectrum->sGetYUnit() + " "
                           + (poScaling && poScaling->bUnitValid ? poScaling->sUnit : QStringLiteral("-"));
        if (qEnvironmentVariableIsSet("QVX_ROADS_DEBUG"))
            std::printf("  spectrum %s id %d result %d job %p file %s\n", qPrintable(poSpectrum->sGetName()),
                        poSpectrum->lGetChID(), poSpectrum->bIsResult(), (void *)poSpectrum->poGetProducingJob(),
                        poSpectrum->poGetFile() ? qPrintable(poSpectrum->poGetFile()->sGetPath()) : "-");
    }
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob))
            o.lsJobs << QString::number(poCalc->lGetJobType());
    o.lsSpectra.sort();
    o.lsJobs.sort();
    o.lsReadout = lsFFTReadout(poWindow);
    return o;
}

QString sText(const Seen &o)
{
    return QString("%1 changed=%2 saveas=%8 input=%3/%4 spectra=[%5] jobs=[%6] readout=[%7]")
        .arg(o.sName)
        .arg(o.bChanged)
        .arg(o.bInputValid)
        .arg(o.llInputLen)
        .arg(o.lsSpectra.join(", "), o.lsJobs.join(","), o.lsReadout.join(", "))
        .arg(o.bSaveAsOffered);
}

bool bSpectrumValid()
{
    for (QVX_FileAIChannel *poSpectrum : QVX_Settings::poGetInstance()->oGetFFTChannels())
        if (poSpectrum->bIsDataValid())
            return true;
    return false;
}

// Runs a program on a file and returns its exit code (-1 when it did not end).
int lRunTool(const QString &sProgram, const QStringList &lsArgs, QString *psOut = nullptr)
{
    QProcess oProcess;
    oProcess.setProcessChannelMode(QProcess::MergedChannels);
    oProcess.start(sProgram, lsArgs);
    if (!oProcess.waitForFinished(60000))
        return -1;
    if (psOut)
        *psOut = QString::fromUtf8(oProcess.readAll());
    return oProcess.exitCode();
}

// The samples of two data files as the converter writes them out (raw
// values, every sample), compared with cmp: a save under another name
// writes the recording anew, with its own store time in the header.
QString sCompareSamples(const QString &sReference, const QString &sData)
{
    const QString sConvert = QCoreApplication::applicationDirPath() + "/quvexconvert";
    const QString sA = sWork() + "/reference.txt", sB = sWork() + "/compared.txt";
    QString sOut;
    for (const auto &o : {std::make_pair(sReference, sA), std::make_pair(sData, sB)})
        if (lRunTool(sConvert, {"-i", o.first, "-o", o.second, "-f", "ascii,values=iy,format=signed", "-q", "-w"},
                     &sOut) != 0)
            return "quvexconvert " + o.first + ": " + sOut;
    if (lRunTool("cmp", {sA, sB}, &sOut) != 0)
        return sData + " holds other samples than the recording: " + sOut;
    return QString();
}

// The expected files of a saved project, checked from outside: the data
// file equals the recording (cmp), each calculation file is kept once, in
// "calculations/", and its size is what it holds.
QString sCheckFolder(const QString &sFolder, const QString &sReferenceData)
{
    QStringList lsProblems;
    const QString sName = QFileInfo(QDir(sFolder).entryList({"*.qvxprj"}, QDir::Files).value(0)).completeBaseName();
    const QString sData = sFolder + "/data/" + sName + ".qvxdat";
    if (!QFileInfo(sData).isFile())
        lsProblems << "no data file " + sData;
    else if (const QString s = sCompareSamples(sReferenceData, sData); !s.isEmpty())
        lsProblems << s;
    const QStringList lsCalc = QDir(sFolder + "/calculations").entryList(QDir::Files);
    if (lsCalc.size() != 1)
        lsProblems << "calculations/ holds " + lsCalc.join(",");
    for (const QString &s : lsCalc) {
        const qint64 llSize = QFileInfo(sFolder + "/calculations/" + s).size();
        if (llSize <= 0 || llSize >= 32 * 1024 * 1024)
            lsProblems << QString("calculations/%1 is %2 bytes").arg(s).arg(llSize);
    }
    return lsProblems.join("; ");
}

QString sCheckArchive(const QString &sArchive)
{
    QString sOut;
    if (lRunTool("unzip", {"-t", sArchive}, &sOut) != 0)
        return "unzip -t: " + sOut;
    if (lRunTool("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "bad = [i.filename for i in z.infolist() if i.filename.endswith('.qvxdat') and i.file_size == 0]\n"
                             "assert not bad, bad\n"
                             "names = z.namelist()\n"
                             "working = [n for n in names if n.startswith('data/calc/')]\n"
                             "assert not working, ('working copies', working)\n"
                             "kept = [n.split('/')[-1] for n in names if n.startswith('calculations/') and not n.endswith('/')]\n"
                             "assert len(kept) == 1, ('calculations', kept)\n",
                             sArchive},
                 &sOut) != 0)
        return "zipfile: " + sOut;
    return QString();
}
}  // namespace

class QVX_ProjectRoadsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saveRoads_data();
    void saveRoads();
    void openRoads_data();
    void openRoads();
    void userResizeAfterOpen_data();
    void userResizeAfterOpen();
    void notAProject_data();
    void notAProject();
    void dataFileDeleted();
    void setupOverProject();
    void saveFailureNamesTheFile();

private:
    // Waits until the reopened project shows its spectrum again, then
    // compares what is seen with what was saved.
    void vCheckSeen(const QString &sName);

    QVX_MainWindow *m_poWindow = nullptr;
    Seen m_oSaved;
    QString m_sBench;
};

void QVX_ProjectRoadsTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVERIFY(bWaitForDelayedStartup(m_poWindow));
    QDir(sWork()).removeRecursively();
    QVERIFY(QDir().mkpath(sWork() + "/a") && QDir().mkpath(sWork() + "/b"));
    // The default project is not the user's: nothing of it is saved.
    {
        const QString sFailure = qvxrow::sNewProject(m_poWindow, "bench1", sWork() + "/a", 2000);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy() && m_poWindow->poActStartSingle->isEnabled()
                                 && !m_poWindow->poActStartSingle->isChecked() && qvxrow::poFirstInput()
                                 && qvxrow::poFirstInput()->poGetFileAIChannel()
                                 && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid(),
                             60000);
    auto *poControl = m_poWindow->findChild<QVX_CalculationControl *>();
    QVERIFY(poControl);
    {
        A oAnswer("QVX_DlgCalcSingleValueDefault", A::actClickText("Start"));
        poControl->slDoCalculation(kSignalInfoType, {qvxrow::poFirstInput()});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    {
        A oAnswer("QVX_DlgCalcFFT", A::actAll({A::actSetField("poComboBoxYScale", "dBFS"),
                                              A::actSetField("poRadioButtonFile", true), A::actClickText("Start")}));
        poControl->slDoCalculation(kFFTType, {qvxrow::poFirstInput()});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(bSpectrumValid(), 60000);
    // The spectrum's display shows its cursors (its tool bar's cursor
    // button): a project saved so reopens with them, not marked changed.
    // The result's display comes with the result's first pass, after it.
    QVX_BaseDisplay *poSpectrumDisplay = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((poSpectrumDisplay = QVX_DisplayControl::poGetInstance()->getFFTDisplay(0))
                                 && poSpectrumDisplay->poControl,
                             60000);
    m_poWindow->poActFFTDispHideCursor->trigger();
    QTRY_VERIFY(poSpectrumDisplay->poControl->bCursorMode);
    {
        QVX_BoxRecorder oBoxes;
        m_poWindow->poActFileProjectSave->trigger();
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    m_sBench = sWork() + "/a/bench1/bench1.qvxprj";
    QVERIFY(QFileInfo(m_sBench).isFile());
    m_oSaved = oSee(m_poWindow);
    std::printf("saved: %s\n", qPrintable(sText(m_oSaved)));
    QVERIFY2(!m_oSaved.bChanged && m_oSaved.bSaveAsOffered && m_oSaved.bInputValid && m_oSaved.lsSpectra.size() == 1
                 && m_oSaved.lsSpectra.first() == "FFT_AI-Ch0 dBFS dBFS" && m_oSaved.lsJobs.size() == 2
                 && m_oSaved.lsReadout == QStringList({"Cursor A y(dBFS)", "Cursor B y(dBFS)"}),
             qPrintable(sText(m_oSaved)));
    // The recording as the first save stored it: every later copy equals it.
    QVERIFY(QFile::copy(sWork() + "/a/bench1/data/bench1.qvxdat", sWork() + "/recording.qvxdat"));
    QCOMPARE(sCheckFolder(sWork() + "/a/bench1", sWork() + "/recording.qvxdat"), QString());
}

void QVX_ProjectRoadsTest::vCheckSeen(const QString &sName)
{
    QTRY_VERIFY_WITH_TIMEOUT(bSpectrumValid() && qvxrow::poFirstInput()->poGetFileAIChannel()
                                 && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid(),
                             30000);
    Seen oExpected = m_oSaved;
    oExpected.sName = sName;
    // The displays' own layout passes after the open mark nothing: they
    // are done, and what they posted has been taken.
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
    QTRY_VERIFY_WITH_TIMEOUT(QVX_JobControl::poGetInstance()->bAllJobsReady(), 30000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
    QCOMPARE(sText(oSee(m_poWindow)), sText(oExpected));
}

void QVX_ProjectRoadsTest::saveRoads_data()
{
    QTest::addColumn<QString>("sRoad");
    QTest::newRow("Save") << "save";
    QTest::newRow("Save as") << "save as";
    QTest::newRow("Save as Template") << "template";
    QTest::newRow("Zip") << "zip";
}

void QVX_ProjectRoadsTest::saveRoads()
{
    QFETCH(QString, sRoad);
    QVX_BoxRecorder oBoxes;
    if (sRoad == "save") {
        // Saved again with nothing new: the recording stays as it was.
        m_poWindow->poActFileProjectSave->trigger();
        QCOMPARE(sCheckFolder(sWork() + "/a/bench1", sWork() + "/recording.qvxdat"), QString());
        QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
    } else if (sRoad == "save as") {
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", "labA"),
                                                 A::actSetField("poLineEditProjectLocation", sWork() + "/b"),
                                                 A::actClickText("Ok")}));
        m_poWindow->poActFileProjectSaveAs->trigger();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        vCheckSeen("labA");
        m_poWindow->poActFileProjectSave->trigger();
        QCOMPARE(sCheckFolder(sWork() + "/b/labA", sWork() + "/recording.qvxdat"), QString());
        QSettings oFile(sWork() + "/b/labA/labA.qvxprj", QSettings::IniFormat);
        QCOMPARE(oFile.value("CalcFile0").toString(), QString("calculations/") +
                     QDir(sWork() + "/b/labA/calculations").entryList(QDir::Files).value(0));
        QVERIFY(!oFile.contains("CalcFile1"));
        // The copy exports into its own folder: its setup names no folder of
        // the project it was saved from.
        const QString sSetup = sWork() + "/b/labA/setups/labA.qvxcfg";
        QVERIFY(QFileInfo(sSetup).isFile());
        QFile oSetup(sSetup);
        QVERIFY(oSetup.open(QIODevice::ReadOnly));
        const QByteArray abSetup = oSetup.readAll();
        QVERIFY2(!abSetup.contains("/a/bench1"), abSetup.constData());
        QCOMPARE(QVX_Settings::poGetInstance()->sGetExportDir(), sWork() + "/b/labA/export/");
        QCOMPARE(QVX_Settings::poGetInstance()->sGetImportDir(), sWork() + "/b/labA/export/");
    } else if (sRoad == "template") {
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", "tmpl"),
                                                 A::actSetField("poLineEditProjectLocation", sWork()),
                                                 A::actSetField("poCheckBoxIncludeData", true),
                                                 A::actClickText("Ok")}));
        m_poWindow->poActFileProjectSaveAsTemplate->trigger();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        QVERIFY(QFileInfo(sWork() + "/tmpl.qvxprt").isFile());
        QCOMPARE(sCheckArchive(sWork() + "/tmpl.qvxprt"), QString());
        QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
    } else {
        const QString sArchive = sWork() + "/labA.qvxprz";
        A oName("QFileDialog", A::actSelectFile(sArchive));
        A oZip("QVX_DlgProjectZip", A::actClickText("Zip"));
        m_poWindow->poActFileProjectZip->trigger();
        QVERIFY2(oZip.bAnswered(), qPrintable(oZip.sGetFailure()));
        QCOMPARE(sCheckArchive(sArchive), QString());
        QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
    }
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
}

void QVX_ProjectRoadsTest::openRoads_data()
{
    QTest::addColumn<QString>("sRoad");
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sFolder");  // the project folder afterwards
    const QString w = sWork();
    QTest::newRow("File -> Open, bench1") << "open" << w + "/a/bench1/bench1.qvxprj" << "bench1" << w + "/a/bench1";
    QTest::newRow("File -> Open, labA") << "open" << w + "/b/labA/labA.qvxprj" << "labA" << w + "/b/labA";
    QTest::newRow("recent, bench1") << "recent" << w + "/a/bench1/bench1.qvxprj" << "bench1" << w + "/a/bench1";
    QTest::newRow("drop, labA") << "drop" << w + "/b/labA/labA.qvxprj" << "labA" << w + "/b/labA";
    QTest::newRow("unzip") << "unzip" << w + "/labA.qvxprz" << "labA" << w + "/unzipped";
    QTest::newRow("unzip again") << "unzip" << w + "/labA.qvxprz" << "labA" << w + "/unzipped";
    QTest::newRow("template") << "template" << w + "/tmpl.qvxprt" << "fromTmpl" << w + "/c/fromTmpl";
    QTest::newRow("File -> Open, unzipped") << "open" << w + "/unzipped/labA.qvxprj" << "labA" << w + "/unzipped";
}

void QVX_ProjectRoadsTest::openRoads()
{
    QFETCH(QString, sRoad);
    QFETCH(QString, sPath);
    QFETCH(QString, sName);
    QFETCH(QString, sFolder);
    QDir().mkpath(sWork() + "/c");
    // Unzipping over the folder of an earlier unzip asks first.
    QVX_BoxRecorder oBoxes({"Overwrite"});
    if (sRoad == "open") {
        A oFiles("QFileDialog", A::actSelectFile(sPath));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
    } else if (sRoad == "recent") {
        QVERIFY(QVX_Settings::poGetInstance()->lsGetRecentConfigs().contains(sPath));
        m_poWindow->slFileLoadRecentFile(sPath);
    } else if (sRoad == "drop") {
        m_poWindow->slDropEventHandler({QUrl::fromLocalFile(sPath)});
    } else if (sRoad == "unzip") {
        A oUnzip("QVX_DlgProjectZip",
                 A::actAll({A::actSetField("poLineEditPath", sFolder), A::actClickText("Unzip")}));
        m_poWindow->slDropEventHandler({QUrl::fromLocalFile(sPath)});
        QVERIFY2(oUnzip.bAnswered(), qPrintable(oUnzip.sGetFailure()));
    } else {
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", sName),
                                                 A::actSetField("poLineEditProjectLocation", sWork() + "/c"),
                                                 A::actClickText("Ok")}));
        m_poWindow->slOpenProjectTemplate(sPath);
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_poWindow->poGetProject()->oGetData().sGetName(), sName, 30000);
    vCheckSeen(sName);
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    // The folder the user chose is the project's folder, also for what it
    // exports and imports, while the project it was copied from still exists.
    QCOMPARE(QFileInfo(m_poWindow->poGetProject()->oGetData().sFilePath).absolutePath(), sFolder);
    QVERIFY(QFileInfo(sWork() + "/a/bench1/export").isDir());
    QCOMPARE(QVX_Settings::poGetInstance()->sGetExportDir(), sFolder + "/export/");
    QCOMPARE(QVX_Settings::poGetInstance()->sGetImportDir(), sFolder + "/export/");
    QVERIFY(QFileInfo(m_poWindow->poGetProject()->oGetData().sGetDataFolder()).isDir());
    // Saved again and zipped, the project keeps its recording and results.
    m_poWindow->poActFileProjectSave->trigger();
    QCOMPARE(sCheckFolder(sFolder, sWork() + "/recording.qvxdat"), QString());
    QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
}

void QVX_ProjectRoadsTest::userResizeAfterOpen_data()
{
    QTest::addColumn<bool>("bOpenFirst");
    // The project the last road opened, left alone until its displays have
    // laid out.
    QTest::newRow("after the open settled") << false;
    // Opened by File -> Open and resized at once, before the displays' first
    // resize pass (it waits for their layout to settle).
    QTest::newRow("right after File -> Open") << true;
}

void QVX_ProjectRoadsTest::userResizeAfterOpen()
{
    QFETCH(bool, bOpenFirst);
    if (bOpenFirst) {
        A oFiles("QFileDialog", A::actSelectFile(sWork() + "/b/labA/labA.qvxprj"));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
        QTRY_COMPARE_WITH_TIMEOUT(m_poWindow->poGetProject()->oGetData().sGetName(), QString("labA"), 30000);
    }
    // The opened project is unchanged; the user resizing a display's window
    // changes it, until it is saved.
    QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
    QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getFFTDisplay(0);
    QVERIFY(poDisplay && poDisplay->parentWidget());
    QWidget *poWindow = poDisplay->parentWidget();
    QVERIFY(!poWindow->isMaximized());
    const QSize oBefore = poWindow->size();
    poWindow->resize(oBefore + QSize(30, 20));
    QTRY_VERIFY_WITH_TIMEOUT(oSee(m_poWindow).bChanged, 10000);
    QVERIFY2(m_poWindow->windowTitle().endsWith("[labA*]"), qPrintable(m_poWindow->windowTitle()));
    QVX_BoxRecorder oBoxes;
    m_poWindow->poActFileProjectSave->trigger();
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    QVERIFY2(!oSee(m_poWindow).bChanged, qPrintable(sText(oSee(m_poWindow))));
}

void QVX_ProjectRoadsTest::notAProject_data()
{
    QTest::addColumn<QByteArray>("abContent");
    QByteArray abRandom;
    quint32 dwSeed = 205;
    for (int i = 0; i < 3000; ++i) {
        dwSeed = dwSeed * 1103515245u + 12345u;
        abRandom.append(char(dwSeed >> 16));
    }
    QTest::newRow("3000 random bytes") << abRandom;
    QTest::newRow("INI with junk lines") << QByteArray("[General]\nthis is no project\n=====\n[x\nkey value\n");
    QTest::newRow("another program's settings") << QByteArray("[Window]\nWidth=640\nHeight=480\n");
    QTest::newRow("empty") << QByteArray();
    // Project keys in a text the settings library refuses: it says so only
    // on its first read of the path.
    QTest::newRow("project keys, head not closed") << QByteArray("[General\nProjectFileVersion=5015\n");
    QTest::newRow("project keys and a line without =")
        << QByteArray("[General]\nProjectFileVersion=5015\nCurrentFile=x.qvxdat\nnot a key\n");
}

void QVX_ProjectRoadsTest::notAProject()
{
    QFETCH(QByteArray, abContent);
    // The project open before stays open and unchanged.
    const QString sBefore = m_poWindow->poGetProject()->oGetData().sFilePath;
    const QString sFolder = sWork() + "/junk";
    QDir(sFolder).removeRecursively();
    QVERIFY(QDir().mkpath(sFolder));
    const QString sPath = sFolder + "/x.qvxprj";
    {
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write(abContent);
    }
    // Refused on every try, not only the first.
    for (int lTry = 1; lTry <= 2; ++lTry) {
        QVX_BoxRecorder oBoxes;
        A oFiles("QFileDialog", A::actSelectFile(sPath));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
        QVERIFY2(oBoxes.m_lsBoxes == QStringList{"Open Project: Error: The file is not a project file.\nPath: " + sPath},
                 qPrintable(QString("try %1: %2").arg(lTry).arg(oBoxes.m_lsBoxes.join("; "))));
        QCOMPARE(QDir(sFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"x.qvxprj"});
        QCOMPARE(m_poWindow->poGetProject()->oGetData().sFilePath, sBefore);
        QVERIFY(m_poWindow->poGetProject()->bIsOpen());
    }
}

void QVX_ProjectRoadsTest::dataFileDeleted()
{
    // A copy of labA whose recording was deleted: the open names the file
    // and brings the rest, the stored spectrum among it.
    const QString sFolder = sWork() + "/d/labA";
    QDir(sWork() + "/d").removeRecursively();
    QVERIFY(QDir().mkpath(sWork() + "/d"));
    QCOMPARE(lRunTool("cp", {"-r", sWork() + "/b/labA", sWork() + "/d/"}), 0);
    QVERIFY(QFile::remove(sFolder + "/data/labA.qvxdat"));
    QFile::remove(sFolder + "/~lock.labA.qvxprj#");
    QVX_BoxRecorder oBoxes;
    A oFiles("QFileDialog", A::actSelectFile(sFolder + "/labA.qvxprj"));
    m_poWindow->poActFileProjectOpen->trigger();
    QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
    QTRY_COMPARE_WITH_TIMEOUT(m_poWindow->poGetProject()->oGetData().sFilePath, sFolder + "/labA.qvxprj", 30000);
    QVERIFY(m_poWindow->poGetProject()->bIsOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!oBoxes.m_lsBoxes.isEmpty(), 10000);
    QCOMPARE(oBoxes.m_lsBoxes.size(), 1);
    QVERIFY2(oBoxes.m_lsBoxes.first().startsWith("Open Project: The data file labA.qvxdat of the project was not found"),
             qPrintable(oBoxes.m_lsBoxes.first()));
    QVERIFY2(oSee(m_poWindow).lsSpectra.contains("FFT_AI-Ch0 dBFS dBFS"), qPrintable(sText(oSee(m_poWindow))));
    QVERIFY(bSpectrumValid());
}

void QVX_ProjectRoadsTest::setupOverProject()
{
    // A setup loaded into the open project is part of it: the title and
    // the exit question name the project.
    QVX_BoxRecorder oBoxes;
    A oFiles("QFileDialog", A::actSelectFile(sWork() + "/b/labA/labA.qvxprj"));
    m_poWindow->poActFileProjectOpen->trigger();
    QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
    QTRY_COMPARE_WITH_TIMEOUT(m_poWindow->poGetProject()->oGetData().sGetName(), QString("labA"), 30000);
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable("open: " + oBoxes.m_lsBoxes.join("; ")));
    const QString sSetup = sWork() + "/mysetup.qvxcfg";
    QFile::remove(sSetup);
    QVERIFY(QFile::copy(sWork() + "/b/labA/setups/labA.qvxcfg", sSetup));
    A oSetup("QFileDialog", A::actSelectFile(sSetup));
    m_poWindow->poActFileProjectOpen->trigger();
    QVERIFY2(oSetup.bAnswered(), qPrintable(oSetup.sGetFailure()));
    QVERIFY2(m_poWindow->windowTitle().endsWith("[labA]"), qPrintable(m_poWindow->windowTitle()));
    m_poWindow->bSetupFileCurrent = true;
    m_poWindow->slAppSettingsChanged();
    QVERIFY2(m_poWindow->windowTitle().endsWith("[labA*]"), qPrintable(m_poWindow->windowTitle()));
    QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
}

// A project folder nothing can be written into (an immutable one: root
// writes into read-only folders): Save names the project file and why.
void QVX_ProjectRoadsTest::saveFailureNamesTheFile()
{
    QVX_Project *poProject = m_poWindow->poGetProject();
    QVERIFY(poProject->bIsOpen());
    const QString sFile = poProject->oGetData().sFilePath;
    const QString sFolder = QFileInfo(sFile).absolutePath();
    if (lRunTool("chattr", {"+i", sFolder}) != 0)
        QSKIP("chattr +i is not possible here");
    QVX_BoxRecorder oBoxes;
    m_poWindow->poActFileProjectSave->trigger();
    lRunTool("chattr", {"-i", sFolder});
    QCOMPARE(oBoxes.m_lsBoxes, QStringList{"Save Project: Error: File could not be opened.\nPath: " + sFile +
                                           "\nOperation not permitted"});
    QVERIFY(poProject->bIsOpen());
}

namespace {
// The project sName is open, its recording and spectrum are back and the
// program is at rest: what is shown can be checked.
bool bProjectLoaded(QVX_MainWindow *poWindow, const QString &sName)
{
    return poWindow->poGetProject()->oGetData().sGetName() == sName && bSpectrumValid()
           && qvxrow::poFirstInput()->poGetFileAIChannel() && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid()
           && qvxrow::bAtRest(poWindow);
}

// A program started with a project on its command line shows it whole.
int lCommandLineRow(const QString &sProject, const QString &sName)
{
    qvxrow::Row oRow;
    oRow.sName = "qvxprojectroads_commandline";
    oRow.lsArgs = QStringList{"-sn100000", sProject};
    auto pbChecked = std::make_shared<bool>(false);
    oRow.fnRun = [pbChecked, sName](QVX_MainWindow *poWindow) {
        qvxrow::vPoll(
            poWindow,
            [poWindow, sName] { return bProjectLoaded(poWindow, sName); },
            [poWindow, pbChecked, sName] {
                QTimer::singleShot(0, poWindow, [poWindow, pbChecked, sName] {
                    const Seen o = oSee(poWindow);
                    qvxrow::vCheck(!o.bChanged && o.bSaveAsOffered && o.lsSpectra == QStringList{"FFT_AI-Ch0 dBFS dBFS"}
                                       && o.lsJobs.size() == 2
                                       && o.lsReadout == QStringList({"Cursor A y(dBFS)", "Cursor B y(dBFS)"}),
                                   "command line: " + sText(o));
                    *pbChecked = true;
                    poWindow->close();
                });
            },
            "the project from the command line did not come back whole");
    };
    oRow.fnChecked = [pbChecked] { return *pbChecked; };
    oRow.sNotChecked = "the project from the command line was not checked";
    oRow.sPass = "the command line opens " + sName + " whole";
    return qvxrow::lRun(oRow);
}

// A program started with a setup saved in the project (it names the
// project's recording) and then given the project by File -> Open: the
// recording the setup read is the project's own, so the project comes back
// whole, without a box, and the card takes the next Singleshot.
int lSetupThenProjectRow(const QString &sSetup, const QString &sProject, const QString &sName)
{
    qvxrow::Row oRow;
    oRow.sName = "qvxprojectroads_setupfirst";
    oRow.lsArgs = QStringList{"-sn100000", "-" + sSetup};
    auto pbChecked = std::make_shared<bool>(false);
    oRow.fnRun = [pbChecked, sProject, sName](QVX_MainWindow *poWindow) {
        auto poBoxes = std::make_shared<QVX_BoxRecorder>();
        {
            A oFiles("QFileDialog", A::actSelectFile(sProject));
            poWindow->poActFileProjectOpen->trigger();
            qvxrow::vCheck(oFiles.bAnswered(), "File -> Open: " + oFiles.sGetFailure());
        }
        qvxrow::vPoll(
            poWindow,
            [poWindow, sName] { return bProjectLoaded(poWindow, sName); },
            [poWindow, pbChecked, poBoxes] {
                qvxrow::vCheck(poBoxes->m_lsBoxes.isEmpty(), "boxes: " + poBoxes->m_lsBoxes.join("; "));
                const Seen o = oSee(poWindow);
                qvxrow::vCheck(!o.bChanged && o.bSaveAsOffered && o.llInputLen == 16384
                                   && o.lsSpectra == QStringList{"FFT_AI-Ch0 dBFS dBFS"},
                               "after the setup: " + sText(o));
                qvxrow::vSingleshot(poWindow, [poWindow, pbChecked] {
                    *pbChecked = true;
                    poWindow->close();
                });
            },
            "the project opened after its setup did not come back whole, ready to acquire");
    };
    oRow.fnChecked = [pbChecked] { return *pbChecked; };
    oRow.sNotChecked = "the project opened after its setup was not checked";
    oRow.sPass = "a setup saved in " + sName + " and then " + sName + " itself: the project comes back whole";
    return qvxrow::lRun(oRow);
}
}  // namespace

int main(int argc, char *argv[])
{
    QVX_ProjectRoadsTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxprojectroads");
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("a project saved by every road opens whole by every road");
    int lResult = qvxrow::lRunTests(&oTests, argc, argv, oRow);
    if (argc > 1)
        return lResult;
    // One program a process: the project saved as another.
    lResult |= lCommandLineRow(sWork() + "/b/labA/labA.qvxprj", "labA");
    const QString sSetupCopy = sWork() + "/labA_setup.qvxcfg";
    QFile::remove(sSetupCopy);
    if (!QFile::copy(sWork() + "/b/labA/setups/labA.qvxcfg", sSetupCopy)) {
        std::fprintf(stderr, "FAIL: the setup of labA could not be copied\n");
        lResult = 1;
    } else {
        lResult |= lSetupThenProjectRow(sSetupCopy, sWork() + "/b/labA/labA.qvxprj", "labA");
    }
    // Closed, a project keeps each result once, in "calculations/": the
    // running calculations' working files under "data/calc/" are gone.
    for (const char *pszFolder : {"a/bench1", "b/labA", "unzipped", "c/fromTmpl"}) {
        const QString sFolder = sWork() + "/" + pszFolder;
        const QStringList lsWorking = QDir(sFolder + "/data/calc").entryList(QDir::Files | QDir::Hidden);
        const QStringList lsKept = QDir(sFolder + "/calculations").entryList(QDir::Files | QDir::Hidden);
        if (!lsWorking.isEmpty() || lsKept.size() != 1) {
            std::fprintf(stderr, "FAIL: %s keeps data/calc [%s] and calculations [%s]\n", pszFolder,
                         qPrintable(lsWorking.join(",")), qPrintable(lsKept.join(",")));
            lResult = 1;
        }
    }
    if (lResult == 0)
        std::printf("PASS: each closed project keeps its results once\n");
    return lResult;
}

#include "qvxprojectroads_test.moc"
