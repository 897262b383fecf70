// SPDX-License-Identifier: GPL-3.0-or-later
// Exit while a Loop runs, end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, makes a new project that asks whether
// to keep its data, acquires once with Singleshot, starts the Loop and
// chooses "Exit" a few cycles later, while the first input holds data. The
// exit dialog is answered Yes (user file and project), "Save current data
// to project ?" Yes. The program must end with 0, the question must come
// and the project file, its data file and no lock file must be left behind
// (looked at from outside once the program has ended). The row runs three
// times: the save used to export the run storage that the loop's next
// cycle freed, which ended the program once in two tries.
// ctest-labels: threads
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;
using A = QVX_DialogAnswerer;

constexpr const char* kProject = "looprun";

struct Seen {
    bool bExitDialog = false;
    bool bDataQuestion = false;
    bool bClosed = false;
};
Seen g_oSeen;

QString sWork()
{
    return qvxrow::sHome("qvxexitduringloop") + "/work";
}

void vExitDuringLoop(QVX_MainWindow* poWindow)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Ask for the user file and for a changed project at exit.
    poSettings->vSetUserFileSave(3);
    poSettings->vSetProjectFileSave(2);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActLoop->trigger();
    // A few cycles into the loop, as a user who watched it for a while.
    vPoll(
        poWindow,
        [poSettings, poWindow] {
            QVX_InterfaceControl* poRuns = poWindow->poGetControl()->poGetInterface()->poGetControl();
            QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
            return poSettings->lGetGUIState() == 5 && poRuns->llGetRunCounter() >= 3 && poInput &&
                   poInput->poGetFileChannel() && poInput->poGetFileChannel()->bIsDataValid();
        },
        [poWindow] {
            auto poExit = std::make_unique<A>("QVX_DlgExitSettings", [](QWidget* poDialog) {
                g_oSeen.bExitDialog = true;
                QPushButton* poYes = poDialog->findChild<QPushButton*>("poButtonYes");
                if (!poYes)
                    return false;
                poYes->click();
                return true;
            });
            A oData("QMessageBox", [](QWidget* poBox) {
                g_oSeen.bDataQuestion = qobject_cast<QMessageBox*>(poBox)->text() == "Save current data to project ?";
                return A::actClick(QMessageBox::Yes)(poBox);
            });
            poWindow->poActExit->trigger();
            vCheck(poExit->bAnswered(), "the exit dialog: " + poExit->sGetFailure());
            vCheck(oData.bAnswered(), "the data question: " + oData.sGetFailure());
            vCheck(!poWindow->poGetControl()->bIsHardwareBusy() || poWindow->bClosing,
                   "the exit left the loop running");
            g_oSeen.bClosed = true;
        },
        "the loop did not run three cycles");
}

void vNewProject(QVX_MainWindow* poWindow)
{
    {
        A oSettings("QVX_DlgProjectSettings",
                    A::actAll({A::actSetField("poLineEditProjectName", QString(kProject)),
                               A::actSetField("poLineEditProjectLocation", sWork()),
                               A::actSetField("poRadioButtonSaveCacheDataAsk", true), A::actClickText("Ok")}));
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), 60000);
        poWindow->poActFileProjectNew->trigger();
        vCheck(oSettings.bAnswered(), "the new project's dialog: " + oSettings.sGetFailure());
    }
    qvxrow::vSingleshot(poWindow, [poWindow] { vExitDuringLoop(poWindow); });
}

// The project and its data as the exit left them, from outside.
void vCheckStored()
{
    const QString sFolder = sWork() + "/" + kProject;
    const QString sProject = sFolder + "/" + kProject + ".qvxprj";
    vCheck(QFileInfo(sProject).isFile(), "no project file " + sProject);
    QSettings oProject(sProject, QSettings::IniFormat);
    vCheck(oProject.status() == QSettings::NoError && oProject.contains("ProjectFileVersion"),
           "the project file is no complete project file");
    const QString sData = sFolder + "/data/" + kProject + ".qvxdat";
    vCheck(QFileInfo(sData).size() > 16 * 1024,
           QString("the recorded data was not saved to %1 (%2 bytes)").arg(sData).arg(QFileInfo(sData).size()));
    vCheck(!QFileInfo::exists(sFolder + "/~lock." + kProject + ".qvxprj#"), "the project's lock file stayed");
}
}  // namespace

int main()
{
    int lFailed = 0;
    for (int lTry = 1; lTry <= 3; ++lTry) {
        g_oSeen = Seen();
        qvxrow::Row oRow;
        oRow.sName = "qvxexitduringloop";
        oRow.fnRun = &vNewProject;
        oRow.fnChecked = [] { return g_oSeen.bClosed; };
        oRow.sNotChecked = "the exit during the loop was not reached";
        oRow.sPass = QString("exit %1 during a loop: user file, project and its data saved, exit code 0").arg(lTry);
        // The stored files are looked at once the program has ended.
        const int lRow = qvxrow::lRun(oRow);
        qvxrow::rlsFailures().clear();
        vCheckStored();
        if (!g_oSeen.bExitDialog || !g_oSeen.bDataQuestion)
            qvxrow::rlsFailures().append("the exit dialog or the data question was not shown");
        for (const QString& sFailure : qAsConst(qvxrow::rlsFailures()))
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
        lFailed += lRow + (qvxrow::rlsFailures().isEmpty() ? 0 : 1);
    }
    return lFailed == 0 ? 0 : 1;
}
