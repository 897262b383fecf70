// SPDX-License-Identifier: GPL-3.0-or-later
// The two formula jobs end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, picks "Function Generator" from the
// "New" menu with no channel chosen, types 'sin(2*pi*x/1024)*1000' into
// its editor and sets the manual setup as the user does; the result channel
// must hold that sine at the chosen length and rate (every code against
// numpy) and be announced to the displays. Then it acquires once with
// Singleshot and asks the calculation control for a "Formula"
// 'sig0(100)*2' of the first input: the general results show twice the input's sample 100 in volts. Last,
// the tool bar's "Function Generator" of the first input with 'sig0*2' and
// its defaults (range 1 V, clipping on): twice the demo's 800 mV sine is
// cut, and the "Info" dock beside the result and the status line say how
// many samples were cut at +-1 V (numpy's count; the stored codes against
// numpy too). The window is saved as quvex6_formula_<platform>.png under
// the build tree.
// Exit code 0 when every check holds.
#include "settings/calcresultset.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "widgets/qvx_statustext.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxoracle.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using qvxrow::poFindWindow;
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
QStringList g_lsAnnounced;
constexpr qint64 kBoundMs = 60000;
constexpr int kFormulaType = 49;
const QString kLabel = QStringLiteral("Result:      \t");

QVX_FileAIChannel* poValidResult(const QString& sName)
{
    QVX_Channel* poChannel = QVX_Settings::poGetInstance()->poGetChannelByName(sName);
    QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    return poFile && poFile->bIsDataValid() ? poFile : nullptr;
}

QVX_JobFunctionGeneratorSingle* poFindFormula()
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* po = qobject_cast<QVX_JobFunctionGeneratorSingle*>(poJob))
            return po;
    return nullptr;
}

// The value line of the formula job on the general results, or null.
const CalcResultSet* poFormulaLine()
{
    QVX_JobFunctionGeneratorSingle* poJob = poFindFormula();
    QVX_FileChannel* poGeneral = QVX_Settings::poGetInstance()->poGetGeneralResultsChannel();
    QVX_CalcValueInfo* poInfo = poJob && poGeneral ? poGeneral->poGetCalcValueInfo(poJob->lGetJobId()) : nullptr;
    const CalcResultSet* poSet = poInfo ? poInfo->poGetResults() : nullptr;
    return poSet ? poSet->poGetChild(kLabel) : nullptr;
}

// The rows below the channel's row in the "Info" dock, as the user reads them.
QStringList lsInfoRows(QVX_MainWindow* poWindow, const QString& sChannel)
{
    QStringList ls;
    QVX_DlgInfo* poInfo = poWindow->findChild<QVX_DlgInfo*>();
    QTreeWidget* poTree = poInfo ? poInfo->poInfoTree : nullptr;
    for (int i = 0; poTree && i < poTree->topLevelItemCount(); ++i)
        for (int j = 0; j < poTree->topLevelItem(i)->childCount(); ++j)
            if (QTreeWidgetItem* poRow = poTree->topLevelItem(i)->child(j); poRow->text(0) == sChannel)
                for (int k = 0; k < poRow->childCount(); ++k)
                    ls << poRow->child(k)->text(0);
    return ls;
}

QVX_JobFunctionGenerator* poFindGenerator(const QString& sFormula)
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* po = qobject_cast<QVX_JobFunctionGenerator*>(poJob); po && po->sGetFormula() == sFormula)
            return po;
    return nullptr;
}

void vCheckBeyondRange(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput, QVX_FileAIChannel* poResult)
{
    QVX_FileAIChannel* poData = poInput->poGetFileAIChannel();
    const QVector<double> vdInput = vdReadFileSamples(poData);
    const QVector<double> vdValues = vdReadFileSamples(poResult);
    QVector<double> vdVolts;
    for (double d : vdInput)
        vdVolts << d * poData->lGetRangeMax() / 1000.0 / poData->dwGetMaxRawValue(false);
    const QStringList lsRows = lsInfoRows(poWindow, poResult->sGetName());
    const QString sStatus = poWindow->findChild<QVX_StatusText*>("poLabelStatus")->text();
    std::printf("Info rows of %s: %s; status line: %s\n", qPrintable(poResult->sGetName()), qPrintable(lsRows.join(" | ")),
                qPrintable(sStatus));
    // Twice the demo's 800 mV sine, cut at the default +-1 V: the count the
    // row gives is numpy's.
    const QString sPrefix = QStringLiteral("Cut at \u00B11.000 V: ");
    const auto it = std::find_if(lsRows.begin(), lsRows.end(), [&](const QString& s) { return s.startsWith(sPrefix); });
    vCheck(it != lsRows.end(), "the Info dock does not say that the result was cut: " + lsRows.join(" | "));
    const QString sCount = it != lsRows.end() ? it->mid(sPrefix.size()).section(' ', 0, 0) : QString();
    const QString sSamples = QString::number(vdValues.size());
    vCheck(it == lsRows.end() || *it == sPrefix + sCount + " of " + sSamples + " samples", "the Info row reads " + (it != lsRows.end() ? *it : QString()));
    QVX_Oracle oOracle("formula_app_cut");
    vCheck(vdValues.size() == vdInput.size() && oOracle.bWriteDoubles("values", vdValues) && oOracle.bWriteDoubles("a", vdVolts) &&
               oOracle.bRun("formula_generator.py", {"twice0", "16", "1", "1", sCount}),
           "sig0*2: " + oOracle.sGetReport());
    vCheck(sStatus == poResult->sGetName() + ": " + sCount + " of " + sSamples + " samples cut at \u00B11.000 V",
           "the status line reads '" + sStatus + "'");
    g_bChecked = true;
    qvxrow::vSaveAndClose(poWindow, "formula");
}

// 'sig0*2' of the first input from the control tool bar, its dialog started
// as it stands (range 1 V, clipping on): twice the demo's 800 mV sine is cut
// at +-1 V, and the program says so beside the result's values in the
// "Info" dock and in the status line.
void vGenerateBeyondRange(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    using A = QVX_DialogAnswerer;
    auto* poTree = poWindow->findChild<QVX_DlgChannelList*>("poChannelList");
    QAction* poQuick = poWindow->mapQuickCalcActions.value("Function Generator");
    if (!poTree || !poTree->poFindRow(poInput) || !poQuick) {
        g_lsFailures.append("no input row or no Function Generator on the tool bar");
        qvxrow::vSaveAndClose(poWindow, "formula");
        return;
    }
    poTree->vDeselectAll();
    poTree->poFindRow(poInput)->setSelected(true);
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({[](QWidget* poDialog) {
                                 auto* poEditor = poDialog->findChild<QPlainTextEdit*>("poTextEditFunction");
                                 if (!poEditor)
                                     return false;
                                 poEditor->setFocus();
                                 QTest::keyClicks(poEditor, "sig0*2");
                                 return poEditor->toPlainText() == "sig0*2";
                             },
                             [](QWidget* poDialog) {
                                 auto* poDlg = qobject_cast<QVX_DlgCalcBase*>(poDialog);
                                 return poDlg && qvxwait::bUntil([poDlg] { return poDlg->poGetOkButton()->isEnabled(); },
                                                                 10000);
                             },
                             A::actClickText("Start")}));
        poQuick->trigger();
        vCheck(oAnswer.bAnswered(), "the function generator dialog of sig0*2: " + oAnswer.sGetFailure());
    }
    auto fnResult = []() -> QVX_FileAIChannel* {
        QVX_JobFunctionGenerator* poJob = poFindGenerator("sig0*2");
        QVX_Channel* poChannel = poJob ? QVX_Settings::poGetInstance()->poGetChannelById(poJob->lGetResultChannelId()) : nullptr;
        QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
        return poFile && poFile->bIsDataValid() ? poFile : nullptr;
    };
    vPoll(
        poWindow,
        [poWindow, fnResult] { return fnResult() && qvxrow::bAtRest(poWindow); },
        [poWindow, poInput, fnResult] {
            // What the job's run posted (its word on the result among it)
            // is delivered first.
            vCheck(qvxwait::bQueuedRoundTrip(poWindow, 2), "the event queue did not come round");
            vCheckBeyondRange(poWindow, poInput, fnResult());
        },
        "sig0*2 gave no result within the bound");
}

void vCheckFormula(QVX_MainWindow* poWindow, QVX_DevAIChannel* poInput)
{
    const CalcResultSet* poLine = poFormulaLine();
    QVX_FileAIChannel* poData = poInput->poGetFileAIChannel();
    const QVector<double> vdInput = vdReadFileSamples(poData);
    if (!poLine || poLine->loEntries.isEmpty() || vdInput.size() <= 100) {
        g_lsFailures.append("no formula value, or no input samples");
        qvxrow::vSaveAndClose(poWindow, "formula");
        return;
    }
    // Volts per code: the range maximum (mV) over the largest code.
    const double dVolts = vdInput[100] * poData->lGetRangeMax() / 1000.0 / poData->dwGetMaxRawValue(false);
    const double dShown = poLine->loEntries.first().oValue.toDouble();
    vCheck(std::fabs(dShown - 2 * dVolts) <= 1e-9 * std::max(1.0, std::fabs(dVolts)),
           QString("the formula shows %1, twice sample 100 is %2").arg(dShown, 0, 'g', 17).arg(2 * dVolts, 0, 'g', 17));
    vCheck(poLine->loEntries.first().lPrecision == 3, "three decimals");
    std::printf("sig0(100)*2 = %.6f (sample 100: %g codes)\n", dShown, vdInput[100]);
    vGenerateBeyondRange(poWindow, poInput);
}

void vRequestFormula(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileAIChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to calculate with");
        poWindow->close();
        return;
    }
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgFunctionGeneratorSingle",
                  A::actAll({A::actSetField("poTextEditFunction", "sig0(100)*2"),
                             [](QWidget* poDialog) {
                                 auto* poDlg = qobject_cast<QVX_DlgCalcBase*>(poDialog);
                                 return poDlg && qvxwait::bUntil([poDlg] { return poDlg->poGetOkButton()->isEnabled(); },
                                                                 10000);
                             },
                             A::actClick(QDialogButtonBox::Ok)}));
        poControl->slDoCalculation(kFormulaType, {poInput});
        vCheck(oAnswer.bAnswered(), "the formula dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow, [] { return poFormulaLine() != nullptr; }, [poWindow, poInput] { vCheckFormula(poWindow, poInput); },
        "the formula was not evaluated within the bound");
}

void vAcquire(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vRequestFormula(poWindow); });
    QTimer::singleShot(kBoundMs - 500, poWindow, [poWindow] {
        QVX_DevAIChannel* poInput = poFirstInput();
        std::fprintf(stderr, "state: busy %d enabled %d checked %d file %p valid %d\n",
                     int(poWindow->poGetControl()->bIsHardwareBusy()), int(poWindow->poActStartSingle->isEnabled()),
                     int(poWindow->poActStartSingle->isChecked()),
                     static_cast<void*>(poInput ? poInput->poGetFileAIChannel() : nullptr),
                     int(poInput && poInput->poGetFileAIChannel() && poInput->poGetFileAIChannel()->bIsDataValid()));
        for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
            std::fprintf(stderr, "job %d running %d done %d calc %d\n", poJob->lGetJobId(), int(poJob->bIsRunning()),
                         int(poJob->bIsDone()), int(poJob->bIsCalculated()));
    });
}

void vCheckGenerated(QVX_MainWindow* poWindow)
{
    QVX_FileAIChannel* poResult = poValidResult("Function");
    const QVector<double> vdValues = poResult ? vdReadFileSamples(poResult) : QVector<double>();
    // The manual setup typed into the dialog: 4096 samples at 2 MHz, 16 bits
    // over +-10 V (most of the sine's 1000 V clip; the codes near its zero
    // crossings follow the formula).
    vCheck(vdValues.size() == 4096, QString("%1 generated samples").arg(vdValues.size()));
    vCheck(poResult && poResult->dGetSampleRate(false) == 2e6,
           QString("generated at %1 Hz").arg(poResult ? poResult->dGetSampleRate(false) : 0.0));
    QVX_Oracle oOracle("formula_app");
    vCheck(oOracle.bWriteDoubles("values", vdValues) &&
               oOracle.bRun("formula_generator.py", {"sin1024k", "16", "1", "10"}),
           "generated: " + oOracle.sGetReport());
    vCheck(g_lsAnnounced.contains("Function"), "announced: " + g_lsAnnounced.join(", "));
    // The user starts the acquisition once the generator has finished.
    vPoll(
        poWindow,
        [] {
            for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
                if (poJob->bIsRunning())
                    return false;
            return true;
        },
        [poWindow] { qvxrow::vPoll(poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); }, [poWindow] { vAcquire(poWindow); }, "the program did not come to rest after the generator job"); },
        "the generator job did not end within the bound");
}

void vGenerate(QVX_MainWindow* poWindow)
{
    qvxrow::vRecordAnnounced(poWindow, g_lsAnnounced);
    // The user's road: "New", its calculation group, "Function Generator".
    QAction* poEntry = nullptr;
    for (QAction* poGroupEntry : poWindow->poMenuNew->actions())
        if (QMenu* poGroup = poGroupEntry->menu())
            for (QAction* po : poGroup->actions())
                if (po->data().toString() == QLatin1String("Function Generator") && po->text() == "Function Generator")
                    poEntry = po;
    if (!poEntry || !poEntry->isEnabled()) {
        g_lsFailures.append("\"New\" offers no enabled \"Function Generator\"");
        poWindow->close();
        return;
    }
    using A = QVX_DialogAnswerer;
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({[](QWidget* poDialog) {
                                 // Typed as the user types it.
                                 auto* poEditor = poDialog->findChild<QPlainTextEdit*>("poTextEditFunction");
                                 if (!poEditor)
                                     return false;
                                 poEditor->setFocus();
                                 QTest::keyClicks(poEditor, "sin(2*pi*x/1024)*1000");
                                 return poEditor->toPlainText() == "sin(2*pi*x/1024)*1000";
                             },
                             A::actSetField("poClkComboSpinBoxSR", 2e6), A::actSetField("poComboSpinBoxLength", 4096),
                             A::actSetField("poComboBoxResolution", "16 Bit"), A::actSetField("poSpinBoxAmpl", 10000),
                             // Start is offered once the pause-in-typing check passed.
                             [](QWidget* poDialog) {
                                 auto* poDlg = qobject_cast<QVX_DlgCalcBase*>(poDialog);
                                 return poDlg && qvxwait::bUntil([poDlg] { return poDlg->poGetOkButton()->isEnabled(); },
                                                                 10000);
                             },
                             A::actClickText("Start")}));
        poEntry->trigger();
        vCheck(oAnswer.bAnswered(), "the function generator dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow, [] { return poValidResult("Function") && g_lsAnnounced.contains("Function"); },
        [poWindow] { vCheckGenerated(poWindow); }, "the generated signal did not come within the bound");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxformulacalculation";
    oRow.fnRun = &vGenerate;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the generated sine matches numpy; the formula shows twice the input's sample 100; sig0*2 says "
                 "where it was cut";
    return qvxrow::lRun(oRow);
}
