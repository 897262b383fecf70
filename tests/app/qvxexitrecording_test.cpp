// SPDX-License-Identifier: GPL-3.0-or-later
// A recording made since the last save is not dropped at Exit without a
// question, end to end through the program's own start-up on the demo
// digitizer, the project asking "Ask for saving data to project":
// - a project made and saved with its recording, then Loop, Stop, Exit: the
//   exit dialog asks about the project, "Save current data to project ?"
//   follows, and the project's data file afterwards holds the Loop's last
//   data (converted by quvexconvert and compared with what the program
//   showed, and written after the Loop began);
// - the same project opened from the command line, unchanged, Loop, Stop,
//   Exit: the same;
// - a session of a setup alone ([mysetup], saved by "Save Setup as..."),
//   Singleshot, Exit: the question offers to keep the recording as a file,
//   and the file chosen holds it;
// - the setup alone from the command line, Singleshot: "Open Project" and
//   "Load Setup" ask the same and Cancel keeps everything; Exit asks again
//   and No drops the recording, nothing is written;
// - the same, but No at "Open Project" lets the recording go: Exit asks
//   about it no more;
// - a project set to "Always save data to project", saved, Singleshot:
//   "Save Project" is offered and writes the recording into the project's
//   data file (off again after);
// - a project set to "Never save data to project", saved, Singleshot:
//   neither "Open Project" nor Exit asks about the project or its data,
//   "Save Project" stays off, and no data file is written.
// The files are looked at from outside once each program has ended.
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;
using A = QVX_DialogAnswerer;

constexpr const char* kProject = "keeprun";
const QString ksDataQuestion = QStringLiteral("Save current data to project ?");
const QString ksFileQuestion = QStringLiteral("The last acquisition is not saved. Save it to a file ?");

QString sWork()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxexitrecording_work";
}

QString sProjectFile()
{
    return sWork() + "/" + kProject + "/" + kProject + ".qvxprj";
}

QString sProjectData()
{
    return sWork() + "/" + kProject + "/data/" + kProject + ".qvxdat";
}

QString sSetupFile()
{
    return sWork() + "/mysetup.qvxcfg";
}

QString sKeptFile()
{
    return sWork() + "/kept.qvxdat";
}

// What a row saw, for the checks after the program has ended.
struct Seen {
    bool bExitAsked = false;     // the exit dialog came
    bool bProjectAsked = false;  // with its project part
    QString sQuestion;           // the text of the data question
    QVector<double> vdShown;     // the first input's samples before the exit
    QDateTime oLoopStart;        // when the Loop was started
    bool bDone = false;
};
Seen g_oSeen;

// The first input's samples as the program holds them.
QVector<double> vdFirstInput()
{
    QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
    return poInput && poInput->poGetFileChannel() ? vdReadFileSamples(poInput->poGetFileChannel()) : QVector<double>();
}

// The first channel's raw samples of a data file, as quvexconvert writes
// them; a failure is a row failure and gives nothing.
QVector<double> vdConverted(const QString& sData)
{
    const QString sText = sWork() + "/converted.txt";
    QProcess oConvert;
    oConvert.start(QString(QVX_BIN_DIR) + "/quvexconvert",
                   {"-i", sData, "-o", sText, "-f", "ascii,values=y,format=signed", "-q", "-w"});
    if (!oConvert.waitForFinished(60000) || oConvert.exitCode() != 0) {
        qvxrow::rlsFailures().append("quvexconvert " + sData + ": " + oConvert.readAllStandardError());
        return {};
    }
    QFile oFile(sText);
    QVector<double> vd;
    if (!oFile.open(QIODevice::ReadOnly))
        return vd;
    while (!oFile.atEnd()) {
        const QList<QByteArray> lsFields = oFile.readLine().simplified().split(' ');
        bool bNumber = false;
        const double d = lsFields.value(0).toDouble(&bNumber);
        if (bNumber)
            vd << d;
    }
    return vd;
}

void vCheckFileHoldsShown(const QString& sData)
{
    const QVector<double> vdFile = vdConverted(sData);
    vCheck(!g_oSeen.vdShown.isEmpty(), "the program showed no samples before the exit");
    vCheck(vdFile == g_oSeen.vdShown, QString("%1 holds %2 samples, not the %3 shown (first %4, shown %5)")
                                          .arg(sData)
                                          .arg(vdFile.size())
                                          .arg(g_oSeen.vdShown.size())
                                          .arg(vdFile.value(0))
                                          .arg(g_oSeen.vdShown.value(0)));
}

// The exit dialog: records whether it asks about the project, then Yes.
std::unique_ptr<A> poAnswerExit()
{
    return std::make_unique<A>("QVX_DlgExitSettings", [](QWidget* poDialog) {
        g_oSeen.bExitAsked = true;
        auto* poGroup = poDialog->findChild<QGroupBox*>("poGroupSaveProject");
        auto* poBox = poDialog->findChild<QCheckBox*>("poCheckBoxProject");
        g_oSeen.bProjectAsked = poGroup && poGroup->isVisible() && poBox && poBox->isChecked();
        auto* poYes = poDialog->findChild<QPushButton*>("poButtonYes");
        if (!poYes)
            return false;
        poYes->click();
        return true;
    });
}

// Loop until three cycles held data, Stop, and once at rest Exit with the
// exit dialog and the data question answered Yes.
void vLoopStopExit(QVX_MainWindow* poWindow)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    g_oSeen.oLoopStart = QDateTime::currentDateTime();
    poWindow->poActLoop->trigger();
    vPoll(
        poWindow,
        [poWindow] {
            QVX_InterfaceControl* poRuns = poWindow->poGetControl()->poGetInterface()->poGetControl();
            QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
            return poRuns->llGetRunCounter() >= 3 && poInput && poInput->poGetFileChannel() &&
                   poInput->poGetFileChannel()->bIsDataValid();
        },
        [poWindow] {
            poWindow->poActStopHardware->trigger();
            vPoll(
                poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); },
                [poWindow] {
                    // What Exit asks to save has its command.
                    vCheck(poWindow->poActFileProjectSave->isEnabled(),
                           "\"Save Project\" is disabled after the Loop, which Exit asks to save");
                    g_oSeen.vdShown = vdFirstInput();
                    auto poExit = poAnswerExit();
                    A oData("QMessageBox", A::actClick(QMessageBox::Yes));
                    poWindow->poActExit->trigger();
                    vCheck(poExit->bAnswered(), "the exit dialog: " + poExit->sGetFailure());
                    vCheck(oData.bAnswered(), "the data question: " + oData.sGetFailure());
                    g_oSeen.sQuestion = oData.sGetText();
                    g_oSeen.bDone = true;
                },
                "the Loop did not end after Stop");
        },
        "the Loop did not run three cycles");
}

// "New Project..." named sName in the work folder, with the data-save
// setting of the radio button sDataSave; asking about the project's file
// and the user file at Exit.
void vNewProject(QVX_MainWindow* poWindow, const QString& sName, const QString& sDataSave)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(3);
    poSettings->vSetProjectFileSave(2);
    A oSettings("QVX_DlgProjectSettings",
                A::actAll({A::actSetField("poLineEditProjectName", sName),
                           A::actSetField("poLineEditProjectLocation", sWork()), A::actSetField(sDataSave, true),
                           A::actClickText("Ok")}));
    A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
    poWindow->poActFileProjectNew->trigger();
    vCheck(oSettings.bAnswered(), "the new project's dialog: " + oSettings.sGetFailure());
}

// A new project asking about its data, one Singleshot, saved with it.
void vNewSavedProject(QVX_MainWindow* poWindow)
{
    vNewProject(poWindow, kProject, "poRadioButtonSaveCacheDataAsk");
    qvxrow::vSingleshot(poWindow, [poWindow] {
        A oData("QMessageBox", A::actClick(QMessageBox::Yes));
        poWindow->poActFileProjectSave->trigger();
        vCheck(oData.bAnswered() && oData.sGetText() == ksDataQuestion, "the save's data question: " + oData.sGetFailure());
        vCheck(!poWindow->windowTitle().contains("*]"), "the saved project is marked changed: " + poWindow->windowTitle());
        vCheck(QFileInfo(sProjectData()).size() > 16 * 1024, "the save wrote no data file");
        vLoopStopExit(poWindow);
    });
}

// The project from the command line, unchanged.
void vOpenedProject(QVX_MainWindow* poWindow)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    vCheck(poWindow->windowTitle().contains(QString("[") + kProject + "]"),
           "the project did not open unchanged: " + poWindow->windowTitle());
    poSettings->vSetUserFileSave(3);
    poSettings->vSetProjectFileSave(2);
    vLoopStopExit(poWindow);
}

void vCheckProjectKept(const QString& sRow)
{
    vCheck(g_oSeen.bExitAsked && g_oSeen.bProjectAsked, sRow + ": the exit dialog did not ask about the project");
    vCheck(g_oSeen.sQuestion == ksDataQuestion, sRow + ": the data question was \"" + g_oSeen.sQuestion + "\"");
    vCheck(QFileInfo(sProjectData()).lastModified() > g_oSeen.oLoopStart,
           sRow + ": the project's data file was not written after the Loop began");
    vCheckFileHoldsShown(sProjectData());
}

// A setup saved from the default project, so that the session is the
// setup's alone; then Singleshot and Exit, keeping the recording as a file.
void vSetupKeptAsFile(QVX_MainWindow* poWindow)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(3);
    poSettings->vSetProjectFileSave(2);
    {
        A oFile("QFileDialog", A::actSelectFile(sSetupFile()));
        poWindow->poActFileSetupSaveAs->trigger();
        vCheck(oFile.bAnswered(), "Save Setup as: " + oFile.sGetFailure());
    }
    vCheck(poWindow->windowTitle().contains("[mysetup]"), "not a session of the setup: " + poWindow->windowTitle());
    qvxrow::vSingleshot(poWindow, [poWindow] {
        g_oSeen.vdShown = vdFirstInput();
        A oQuestion("QMessageBox", A::actClick(QMessageBox::Yes));
        A oFile("QFileDialog", A::actSelectFile(sKeptFile()));
        auto poExit = poAnswerExit();
        poWindow->poActExit->trigger();
        vCheck(oQuestion.bAnswered(), "the data question: " + oQuestion.sGetFailure());
        vCheck(oFile.bAnswered(), "the file of the recording: " + oFile.sGetFailure());
        vCheck(poExit->bAnswered(), "the exit dialog: " + poExit->sGetFailure());
        g_oSeen.sQuestion = oQuestion.sGetText();
        g_oSeen.bDone = true;
    });
}

// The setup from the command line; Open Project and Load Setup ask and are
// cancelled, Exit asks and the recording is dropped.
void vSetupDropped(QVX_MainWindow* poWindow)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(0);
    poSettings->vSetProjectFileSave(2);
    vCheck(poWindow->windowTitle().contains("[mysetup"), "not a session of the setup: " + poWindow->windowTitle());
    qvxrow::vSingleshot(poWindow, [poWindow] {
        {
            A oQuestion("QMessageBox", A::actClick(QMessageBox::Cancel));
            poWindow->poActFileProjectOpen->trigger();
            vCheck(oQuestion.bAnswered() && oQuestion.sGetText() == ksFileQuestion,
                   "Open Project: the data question \"" + oQuestion.sGetText() + "\" " + oQuestion.sGetFailure());
        }
        vCheck(poWindow->windowTitle().contains("[mysetup"), "a cancelled Open changed the session");
        vCheck(qvxrow::poFirstInput()->poGetFileChannel()->bIsDataValid(), "a cancelled Open dropped the recording");
        {
            // A setup load drops the recorded data as well.
            A oChooser("QFileDialog", A::actSelectFile(sSetupFile()));
            A oQuestion("QMessageBox", A::actClick(QMessageBox::Cancel));
            poWindow->poActFileSetupLoad->trigger();
            vCheck(oChooser.bAnswered(), "Load Setup's file chooser: " + oChooser.sGetFailure());
            vCheck(oQuestion.bAnswered() && oQuestion.sGetText() == ksFileQuestion,
                   "Load Setup: the data question \"" + oQuestion.sGetText() + "\" " + oQuestion.sGetFailure());
        }
        vCheck(qvxrow::poFirstInput()->poGetFileChannel()->bIsDataValid(), "a cancelled setup load dropped the recording");
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No));
        // A setup changed since it was loaded is asked about after the
        // recording; nothing is stored.
        A oExit("QVX_DlgExitSettings", [](QWidget* poDialog) {
            auto* poNo = poDialog->findChild<QPushButton*>("poButtonNo");
            if (poNo)
                poNo->click();
            return poNo != nullptr;
        }, 5000);
        poWindow->poActExit->trigger();
        vCheck(oQuestion.bAnswered(), "the data question at Exit: " + oQuestion.sGetFailure());
        g_oSeen.sQuestion = oQuestion.sGetText();
        g_oSeen.bDone = true;
    });
}

// A project that always saves its data, saved, then a Singleshot: "Save
// Project" is offered for the recording (Exit would ask to save it) and
// saves it; it is off again once saved, and Exit then asks only about the
// user file.
void vSaveProjectAfterSingleshot(QVX_MainWindow* poWindow)
{
    vNewProject(poWindow, "saverun", "poRadioButtonSaveCacheDataAlways");
    poWindow->poActFileProjectSave->trigger();
    vCheck(QFileInfo(sWork() + "/saverun/saverun.qvxprj").isFile(), "the project was not saved");
    vCheck(!QFileInfo::exists(sWork() + "/saverun/data/saverun.qvxdat"), "a data file before any recording");
    vCheck(!poWindow->poActFileProjectSave->isEnabled(), "\"Save Project\" is enabled in the project just saved");
    qvxrow::vSingleshot(poWindow, [poWindow] {
        vCheck(poWindow->poActFileProjectSave->isEnabled(),
               "\"Save Project\" is disabled after the Singleshot, which Exit asks to save");
        g_oSeen.vdShown = vdFirstInput();
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 3000);
        poWindow->poActFileProjectSave->trigger();
        vCheck(!oQuestion.bAnswered(), "the save asked \"" + oQuestion.sGetText() + "\"");
        vCheck(!poWindow->poActFileProjectSave->isEnabled(), "\"Save Project\" is still enabled after the save");
        auto poExit = poAnswerExit();
        poWindow->poActExit->trigger();
        vCheck(poExit->bAnswered(), "the exit dialog: " + poExit->sGetFailure());
        g_oSeen.bDone = true;
    });
}

// A project that never saves its data, saved, then a Singleshot: its
// recording is none of the project's, so neither Open Project nor Exit asks
// about it (Exit asks about the user file only).
void vNeverSavedData(QVX_MainWindow* poWindow)
{
    vNewProject(poWindow, "nodata", "poRadioButtonSaveCacheDataNever");
    poWindow->poActFileProjectSave->trigger();
    vCheck(QFileInfo(sWork() + "/nodata/nodata.qvxprj").isFile(), "the project was not saved");
    qvxrow::vSingleshot(poWindow, [poWindow] {
        // Nothing Exit would ask to save: no command offers to.
        vCheck(!poWindow->poActFileProjectSave->isEnabled(),
               "\"Save Project\" is enabled for a recording the project never saves");
        {
            A oQuestion("QMessageBox", A::actClick(QMessageBox::Cancel), 3000);
            A oChoose("QFileDialog", A::actReject(), 10000);
            poWindow->poActFileProjectOpen->trigger();
            vCheck(!oQuestion.bAnswered(), "Open Project asked \"" + oQuestion.sGetText() + "\"");
            vCheck(oChoose.bAnswered(), "Open Project: the file dialog: " + oChoose.sGetFailure());
        }
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 3000);
        auto poExit = poAnswerExit();
        poWindow->poActExit->trigger();
        vCheck(poExit->bAnswered(), "the exit dialog: " + poExit->sGetFailure());
        vCheck(!oQuestion.bAnswered(), "Exit asked \"" + oQuestion.sGetText() + "\"");
        g_oSeen.bDone = true;
    });
}

// The setup from the command line; No at Open Project lets the recording
// go (the file chooser is then left): Exit asks about it no more.
void vSetupLetGo(QVX_MainWindow* poWindow)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(0);
    poSettings->vSetProjectFileSave(2);
    qvxrow::vSingleshot(poWindow, [poWindow] {
        {
            A oQuestion("QMessageBox", A::actClick(QMessageBox::No));
            A oChooser("QFileDialog", A::actReject());
            poWindow->poActFileProjectOpen->trigger();
            vCheck(oQuestion.bAnswered() && oQuestion.sGetText() == ksFileQuestion,
                   "Open Project: the data question \"" + oQuestion.sGetText() + "\" " + oQuestion.sGetFailure());
            vCheck(oChooser.bAnswered(), "Open Project's file chooser: " + oChooser.sGetFailure());
        }
        // Asked once, answered: a later road of this session asks no more.
        A oAgain("QMessageBox", A::actClick(QMessageBox::No), 5000);
        A oExit("QVX_DlgExitSettings", [](QWidget* poDialog) {
            auto* poNo = poDialog->findChild<QPushButton*>("poButtonNo");
            if (poNo)
                poNo->click();
            return poNo != nullptr;
        }, 5000);
        poWindow->poActExit->trigger();
        vCheck(!oAgain.bAnswered(), "Exit asked about the recording again: \"" + oAgain.sGetText() + "\"");
        g_oSeen.bDone = true;
    });
}

int lRow(const QString& sName, const QStringList& lsArgs, void (*pfnRun)(QVX_MainWindow*),
         const std::function<void()>& fnAfter)
{
    g_oSeen = Seen();
    qvxrow::Row oRow;
    oRow.sName = "qvxexitrecording";
    if (!lsArgs.isEmpty())
        oRow.lsArgs = lsArgs;
    oRow.fnRun = pfnRun;
    oRow.fnChecked = [] { return g_oSeen.bDone; };
    oRow.sNotChecked = sName + ": the exit was not reached";
    oRow.sPass = sName;
    const int lResult = qvxrow::lRun(oRow);
    // The files as the program left them.
    qvxrow::rlsFailures().clear();
    fnAfter();
    for (const QString& sFailure : qAsConst(qvxrow::rlsFailures()))
        std::fprintf(stderr, "FAIL: %s: %s\n", qPrintable(sName), qPrintable(sFailure));
    return lResult + (qvxrow::rlsFailures().isEmpty() ? 0 : 1);
}
}  // namespace

int main()
{
    QDir(sWork()).removeRecursively();
    QDir().mkpath(sWork());
    int lFailed = 0;
    lFailed += lRow("a saved project, Loop, Stop, Exit: asked, the data saved", {}, &vNewSavedProject,
                    [] { vCheckProjectKept("saved project"); });
    lFailed += lRow("the project opened unchanged, Loop, Stop, Exit: asked, the data saved",
                    {"-sn100000", sProjectFile()}, &vOpenedProject, [] { vCheckProjectKept("opened project"); });
    lFailed += lRow("a setup alone, Singleshot, Exit: asked, the recording kept as a file", {}, &vSetupKeptAsFile, [] {
        vCheck(g_oSeen.sQuestion == ksFileQuestion, "the data question was \"" + g_oSeen.sQuestion + "\"");
        vCheck(g_oSeen.bExitAsked, "the exit dialog did not come after the recording was kept");
        vCheckFileHoldsShown(sKeptFile());
    });
    QFile::remove(sKeptFile());
    lFailed += lRow("a setup alone from the command line, Singleshot: Open and Exit ask, No drops it",
                    {"-sn100000", "-" + sSetupFile()}, &vSetupDropped, [] {
                        vCheck(g_oSeen.sQuestion == ksFileQuestion, "the data question was \"" + g_oSeen.sQuestion + "\"");
                        vCheck(QDir(sWork()).entryList({"*.qvxdat"}, QDir::Files).isEmpty(),
                               "a recording was written after No");
                    });
    lFailed += lRow("a saved project, Singleshot: Save Project offered, saves the recording", {},
                    &vSaveProjectAfterSingleshot, [] {
                        vCheck(!g_oSeen.bProjectAsked, "the exit dialog asked about the saved project");
                        vCheckFileHoldsShown(sWork() + "/saverun/data/saverun.qvxdat");
                    });
    lFailed += lRow("a project that never saves its data, Singleshot after its save: Open and Exit ask nothing", {},
                    &vNeverSavedData, [] {
                        vCheck(!g_oSeen.bProjectAsked, "the exit dialog asked about the project");
                        vCheck(!QFileInfo::exists(sWork() + "/nodata/data/nodata.qvxdat"),
                               "the project's data were saved");
                    });
    lFailed += lRow("a setup alone from the command line, Singleshot: No at Open lets it go, Exit asks no more",
                    {"-sn100000", "-" + sSetupFile()}, &vSetupLetGo, [] {
                        vCheck(QDir(sWork()).entryList({"*.qvxdat"}, QDir::Files).isEmpty(),
                               "a recording was written after No");
                    });
    return lFailed == 0 ? 0 : 1;
}
