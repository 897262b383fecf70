// SPDX-License-Identifier: GPL-3.0-or-later
// Every calculation of the control tool bar set up before any data, then
// one Singleshot. The program starts as Quvex6 starts (its own start-up,
// the demo digitizer, a fresh home); with the first card input selected in
// the "Input Channels" dock, the tool bar's FIR, Signal Info, FFT, dynamic
// parameters (refused for a time signal: its box is closed with Return),
// Histogram, Average Signal and Function Generator ('sig0*2') are each
// started with their defaults, one after the other. Their dialogs and the
// box have no parent: once they are closed no window of the program is
// active. With every job at rest the user clicks Singleshot: the press
// activates the window, whose display takes the focus and hands the preview
// over, a pass that ends at once; the click must not be lost to it. The
// Singleshot runs (ten acquisitions, for the average) and every calculation
// has its values of it.
// ctest-labels: threads
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/qvx_statustext.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include <vector>

namespace {
using A = QVX_DialogAnswerer;

// How long one step may take; only a fault reaches it.
constexpr int kBoundMs = 60000;

QString sRunCommands(QVX_MainWindow* poWindow)
{
    QStringList lsPending;
    for (int32_t l : QVX_JobControl::poGetInstance()->vlGetPendingJobIds())
        lsPending << QString::number(l);
    return QString("Singleshot enabled %1 checked %2, busy %3, pending jobs [%4], status '%5'")
        .arg(poWindow->poActStartSingle->isEnabled())
        .arg(poWindow->poActStartSingle->isChecked())
        .arg(poWindow->poGetControl()->bIsHardwareBusy())
        .arg(lsPending.join(", "))
        .arg(poWindow->findChild<QVX_StatusText*>("poLabelStatus")->text());
}

// The job has its values of the last run: results with data, or a value
// on its source's data.
bool bHasValues(const QVX_CalcJob* poJob)
{
    if (poJob->lGetJobKind() == 1) {
        const std::vector<QVX_FileChannel*> vpo = poJob->vpoGetResultChannels();
        return !vpo.empty() && std::all_of(vpo.begin(), vpo.end(), [](QVX_FileChannel* po) {
            return po->bIsDataValid() && po->qwGetLen(true) > 0;
        });
    }
    for (QVX_Channel* poSource : poJob->vpoGetSources()) {
        QVX_FileChannel* poData = poSource ? poSource->poGetFileChannel() : nullptr;
        const QVX_CalcValueInfo* poValue = poData ? poData->poGetCalcValueInfo(poJob->lGetJobId()) : nullptr;
        if (!poData || !poData->bIsDataValid() || !poValue || poValue->byGetPlaceholder() || !poValue->poGetResults())
            return false;
    }
    return !poJob->vpoGetSources().empty();
}

class QVX_CalcsBeforeDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allSevenThenSingleshot();
};

void QVX_CalcsBeforeDataTest::allSevenThenSingleshot()
{
    QVX_MainWindow* poWindow = qvxrow::poFindWindow();
    QVERIFY(poWindow);
    QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    QVERIFY(poInput && poTree && poTree->poFindRow(poInput));
    QVERIFY2(!poInput->poGetFileChannel() || !poInput->poGetFileChannel()->bIsDataValid(), "data before any run");

    struct Step {
        const char* pszShortName;
        const char* pszDialog;
        A::Action fnAnswer;
    };
    const A::Action fnStart = A::actClickText("Start");
    const A::Action fnReturn = [](QWidget* poBox) {
        QTest::keyClick(poBox, Qt::Key_Return);
        return true;
    };
    // Typed as the user types it; Start is offered once the pause-in-typing
    // check passed.
    const A::Action fnFormula = A::actAll(
        {[](QWidget* poDialog) {
             auto* poEditor = poDialog->findChild<QPlainTextEdit*>("poTextEditFunction");
             if (!poEditor)
                 return false;
             poEditor->setFocus();
             QTest::keyClicks(poEditor, "sig0*2");
             return poEditor->toPlainText() == "sig0*2";
         },
         [](QWidget* poDialog) {
             auto* poDlg = qobject_cast<QVX_DlgCalcBase*>(poDialog);
             return poDlg && qvxwait::bUntil([poDlg] { return poDlg->poGetOkButton()->isEnabled(); }, 10000);
         },
         fnStart});
    const std::vector<Step> voSteps = {
        {"FIR Filter", "QVX_DlgCalcFIR", fnStart},
        {"Signal Info", "QVX_DlgCalcSingleValueDefault", fnStart},
        {"FFT", "QVX_DlgCalcFFT", fnStart},
        {"All Dynamic parameters", "QMessageBox", fnReturn},
        {"Histogram", "QVX_DlgCalcHistogram", fnStart},
        {"Average Signal", "QVX_DlgAverageSignal", fnStart},
        {"Function Generator", "QVX_DlgFunctionGenerator", fnFormula},
    };
    const QVector<QVX_Job*> voBefore = QVX_JobControl::poGetInstance()->voGetJobs();
    for (const Step& roStep : voSteps) {
        QVX_Action* poQuick = poWindow->mapQuickCalcActions.value(roStep.pszShortName);
        QVERIFY2(poQuick && poQuick->isEnabled(), roStep.pszShortName);
        poTree->vDeselectAll();
        poTree->poFindRow(poInput)->setSelected(true);
        A oAnswer(roStep.pszDialog, roStep.fnAnswer);
        poQuick->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(QString(roStep.pszShortName) + ": " + oAnswer.sGetFailure()));
    }
    std::vector<QVX_CalcJob*> vpoJobs;
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && !voBefore.contains(poJob))
            vpoJobs.push_back(poCalc);
    // The dynamic parameters were refused: six calculations.
    QCOMPARE(vpoJobs.size(), size_t(6));

    // The user waits until everything is at rest, then clicks Singleshot.
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QVERIFY2(qvxwait::bUntil([poWindow] { return qvxrow::bAtRest(poWindow); }, kBoundMs),
             qPrintable("the calculations did not come to rest: " + sRunCommands(poWindow)));
    QToolButton* poButton = nullptr;
    for (QWidget* po : poWindow->poActStartSingle->associatedWidgets())
        if (auto* poTool = qobject_cast<QToolButton*>(po);
            poTool && poTool->parentWidget() && poTool->parentWidget()->objectName() == "ControlToolBar")
            poButton = poTool;
    QVERIFY(poButton && poButton->isEnabled());
    // A click on a window that is not active, as the window system hands it
    // over: the press, the window's activation, the release.
    QApplication::setActiveWindow(nullptr);
    QTest::mousePress(poButton, Qt::LeftButton);
    QApplication::setActiveWindow(poWindow);
    QCoreApplication::processEvents();
    QTest::mouseRelease(poButton, Qt::LeftButton);
    QVERIFY2(poWindow->poGetControl()->bIsHardwareBusy() || poWindow->poGetControl()->bIsStartWaitingForJobs(),
             qPrintable("the click on Singleshot started nothing: " + sRunCommands(poWindow)));
    QVERIFY2(qvxwait::bUntil(
                 [poWindow, poInput, &vpoJobs] {
                     return poInput->poGetFileChannel() && poInput->poGetFileChannel()->bIsDataValid() &&
                            qvxrow::bAtRest(poWindow) &&
                            std::all_of(vpoJobs.begin(), vpoJobs.end(), [](QVX_CalcJob* po) { return bHasValues(po); });
                 },
                 kBoundMs),
             qPrintable("the Singleshot did not give every calculation its values: " + sRunCommands(poWindow)));
}
}  // namespace

int main(int argc, char** argv)
{
    QVX_CalcsBeforeDataTest oTests;
    qvxrow::Row oRow;
    oRow.sName = "qvxcalcsbeforedata";
    oRow.llBoundMs = 120000;
    oRow.sPass = "the first Singleshot after the seven calculations of the tool bar set up before any data runs";
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxcalcsbeforedata_test.moc"
