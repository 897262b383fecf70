// SPDX-License-Identifier: GPL-3.0-or-later
// Display variables, calculation values and the calculation-job lookup in
// the program as Quvex6 starts on the demo digitizer (its own start-up, its
// real window): analog display 1 and FFT and X-Y displays beside "Analog
// Display(0)", cursors placed here, two "Average" jobs and one "Signal
// Info" job on input 0 (and a job of another class with the prefix
// "Average"), one Singleshot. The texts against the screens' and the jobs'
// own, the job values against numpy (tests/oracles/report_calc_values.py),
// the boxes as answered; then formulas through the program's installed
// references: a formula job of "Calculation." twice a job's value, a
// "Display." operand, both kinds evaluated on the job's thread while the
// cursor moves, formula jobs on the cursors of a view of a few samples
// (their seconds and volts at full precision), and last a job stopped while
// it waits for the GUI thread, the window closed then. The functions run in
// this order in one window.
// ctest-labels: threads
#include "settings/calcresultset.h"
#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/formula/qvx_funcgenopbase.h"
#include "calculation/formula/qvx_funcgenopdisplayvalue.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "report/generator/qvx_reportformulareferences.h"
#include "report/generator/qvx_reportvariables.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxtestcalcjob.h"

#include <QAction>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using Expect = std::function<QString()>;
// QVariant must know both types, because the columns of a QtTest data table are stored in it. An
// expectation is a function rather than a text: the rows are built before the test body locks the
// cursors, so a text taken while building them could be stale by the time it is compared.
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// These three numbers are the job types handed to poCreateCalcJob. The first two jobs take a
// channel as source, the formula job is created with an empty source list.
constexpr int kSignalInfo = 0;
constexpr int kAverage = 5;
constexpr int kFormula = 49;
// Result labels carry their colon, padding blanks and tab as part of the name, and poGetChild is
// given that whole text. The variables in report texts use the bare word instead, as in
// "Signal_Info#0.Minimum".
const QString kFormulaTail = QStringLiteral(":      \t");

QVX_Settings* poSettings()
{
    return QVX_Settings::poGetInstance();
}

// Looks the channel up afresh on each call and gives null when there is no first device, so
// initTestCase can check both inputs before anything else uses them.
QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = poSettings()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(static_cast<uint32_t>(i)) : nullptr;
}

// QString compares a null string equal to an empty one, so a plain QCOMPARE could not tell an
// aborted expansion, which returns a null string, from one that gave an empty text. Naming the
// null makes the two differ.
QString sShown(const QString& s)
{
    return s.isNull() ? QStringLiteral("<null>") : s;
}

// Runs fnExpand while answering at most one warning box with eAnswer and
// records its title and text; NoButton expects none (one that comes is
// answered with Ignore and shows in the record).
QString sAnswering(const std::function<QString()>& fnExpand, QMessageBox::StandardButton eAnswer, QString* psBox)
{
    // Even a row that expects no box gets an answerer, with a shorter bound of 2000. An unexpected
    // modal box would otherwise block the expansion; here it is dismissed, and its recorded text
    // then differs from the empty string the row expects.
    const bool bNone = eAnswer == QMessageBox::NoButton;
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(bNone ? QMessageBox::Ignore : eAnswer),
                               bNone ? 2000 : QVX_DialogAnswerer::lDefaultBoundMs);
    // The answerer has to exist before this call, since a modal box does not return control here
    // until someone has answered it. The box text is read afterwards, while the answerer is still
    // in scope.
    const QString sResult = fnExpand();
    *psBox = oAnswer.sGetTitle().isEmpty() ? QString() : oAnswer.sGetTitle() + QLatin1Char('/') + oAnswer.sGetText();
    return sResult;
}

// A published value back in millivolts ("V", "mV", "uV" ...).
double dMilliVolts(const CalcResultEntry& roEntry)
{
    // Entries may carry a blank before the unit, as " V" does, so the text is trimmed before its
    // length decides whether there is a prefix.
    const QString sUnit = roEntry.sUnitText.trimmed();
    // The blank at index 5 stands for "no prefix", so the distance from 5 is the power of 1000.
    // "mV" has index 4 and gives 1000 * 1000^-1 = 1, "uV" has index 3 and gives 0.001, "kV" has
    // index 6 and gives 1000000. A bare "V" has one character and keeps the factor 1000.
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1000.0;
    if (sUnit.size() == 2)
        dFactor = 1000.0 * std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

// Null at any stage (no channel, no job, no record for the job, no results in it) comes back as
// null, so wait conditions can poll this from the start. Callers that wait for a run ask again
// each time instead of keeping the pointer, because the record can be removed in between.
const CalcResultSet* poResults(QVX_FileChannel* poChannel, const QVX_CalcJob* poJob)
{
    const QVX_CalcValueInfo* poInfo = poChannel && poJob ? poChannel->poGetCalcValueInfo(poJob->lGetJobId()) : nullptr;
    return poInfo ? poInfo->poGetResults() : nullptr;
}

}  // namespace

// QtTest calls the private slots in the order of their declaration and skips the tests if
// initTestCase fails. The order matters: the jobs, displays and cursor locks are shared through
// the members, later functions meet the cursors as earlier ones left them, and the last one closes
// the window, so nothing that needs the window may follow it.
class QVX_ReportCalcVariablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void displayVariables_data();
    void displayVariables();
    void renamedDisplay();
    void calcValues_data();
    void calcValues();
    void calcValuesAgreeWithNumpy();
    void jobLookup_data();
    void jobLookup();
    void formulasReachTheLookups();
    void formulaOnItsThreadWhileTheCursorMoves();
    void formulaReadsCursorsAtFullPrecision_data();
    void formulaReadsCursorsAtFullPrecision();
    void jobStoppedWhileItWaitsForTheGuiThread();

private:
    QVX_BaseDisplay* poNewDisplay(int lType) const;
    QVX_CalcJob* poStartJob(int lType, const std::vector<QVX_Channel*>& vpoSources) const;
    // Creates the job and gives it its formula; the run whose result is checked is asked for
    // separately, through dRunFormula or vStartOrWake. Whether the text parsed shows in poGetTree,
    // which the callers test.
    QVX_JobFunctionGeneratorSingle* poStartFormula(const QString& sFormula) const;
    // Runs the formula job once more (it stays in the loop) and waits for
    // its new result; NaN when none came.
    double dRunFormula(QVX_JobFunctionGeneratorSingle* poJob) const;
    void vStartOrWake(QVX_CalcJob* poJob) const;
    QList<QVX_BaseDisplay*> lpoDisplays() const;

    // The pointers stay null until initTestCase fills them. That lets the test object be built in
    // main before there is a window to look up.
    QVX_MainWindow* m_poWindow = nullptr;
    QVX_CalculationControl* m_poCalc = nullptr;
    QVX_BaseDisplay* m_poAnalog = nullptr;  // AnalogDisplay#1
    QVX_BaseDisplay* m_poFFT = nullptr;     // FFTDisplay#1
    QVX_BaseDisplay* m_poXY = nullptr;      // X-YDisplay#2
    // The two "Average" jobs are created in this order, and the index in "Average#0" and
    // "Average#1" follows it. Swapping their creation would swap the values the rows expect.
    QVX_CalcJob* m_poAverage0 = nullptr;
    QVX_CalcJob* m_poSignalInfo = nullptr;
    QVX_CalcJob* m_poAverage1 = nullptr;
    // Shares the name prefix with the "Average" jobs but is of another class. Its hand-made record
    // lies on the same channel, so a lookup that went by the name alone would count it as
    // "Average#0".
    QVX_TestCalcJob* m_poOtherClass = nullptr;
    // Set once the Singleshot has left valid data. The row lambdas reach it through this object
    // when they run, not when the tables are built.
    QVX_FileChannel* m_poData = nullptr;  // input 0's data
};

QVX_BaseDisplay* QVX_ReportCalcVariablesTest::poNewDisplay(int lType) const
{
    // lType is the index into this table, so it must be 0 to 5 and the order of the entries is
    // fixed: the callers pass 0 for analog, 2 for FFT and 5 for X-Y.
    QAction* const apoNew[] = {m_poWindow->poActNewAnalogDisplay, m_poWindow->poActNewDigitalDisplay,
                               m_poWindow->poActNewFFTDisplay,    m_poWindow->poActNewHistogramDisplay,
                               m_poWindow->poActNewSpreadDisplay, m_poWindow->poActNewXYDisplay};
    // Triggering a disabled action does nothing. The null returned here lets the caller's check
    // fail at this point instead of at a later use.
    if (!apoNew[lType]->isEnabled())
        return nullptr;
    // The action hands back no pointer, so the new display is found as the one missing from the
    // list taken before. This needs the display to be in the list by the time trigger() returns;
    // otherwise the result is null.
    const QList<QVX_BaseDisplay*> lpoBefore = lpoDisplays();
    apoNew[lType]->trigger();
    for (QVX_BaseDisplay* po : lpoDisplays())
        if (!lpoBefore.contains(po))
            return po;
    return nullptr;
}

QList<QVX_BaseDisplay*> QVX_ReportCalcVariablesTest::lpoDisplays() const
{
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    return lpo;
}

// Takes a job through the steps from creation to start: link, prepare, then the start of the jobs
// by the control. It does not wait for a result. In initTestCase it runs before the Singleshot,
// and the records are awaited after it.
QVX_CalcJob* QVX_ReportCalcVariablesTest::poStartJob(int lType, const std::vector<QVX_Channel*>& vpoSources) const
{
    QVX_CalcJob* poJob = m_poCalc->poCreateCalcJob(lType, vpoSources, true);
    if (!poJob)
        return nullptr;
    poJob->vLinkPreJobs();
    poJob->bPrepareStart();
    QVX_JobControl::poGetInstance()->vStartJobs();
    return poJob;
}

QVX_JobFunctionGeneratorSingle* QVX_ReportCalcVariablesTest::poStartFormula(const QString& sFormula) const
{
    // The cast gives null both when no job was created and when the job is of another class, so
    // one test covers the two cases. The source list is empty because the formula text names what
    // it reads.
    auto* poJob = qobject_cast<QVX_JobFunctionGeneratorSingle*>(m_poCalc->poCreateCalcJob(kFormula, {}, false));
    if (!poJob)
        return nullptr;
    // What the formula dialog does around its acceptance of the text.
    poJob->vBeforeSettingsDialog();
    poJob->vSetFormula(sFormula);
    poJob->vAfterSettingsDialog(true);
    return poJob;
}

// Returns NaN on timeout, which no comparison accepts against a finite expected value: the
// tolerance test of the callers is false for it and QCOMPARE fails too. A run that never ended
// therefore cannot pass as a number.
double QVX_ReportCalcVariablesTest::dRunFormula(QVX_JobFunctionGeneratorSingle* poJob) const
{
    // A formula job has no source channel of its own here, so its record is read from the general
    // results channel, not from input 0's data.
    QVX_FileChannel* poCarrier = poSettings()->poCreateGeneralResultsChannel();
    // The job may have run before. With its old record gone, a result found later must come from
    // the run started below.
    poCarrier->dwRemoveCalcValueInfo(poJob->lGetJobId());
    // As the context object, it ends the connection when this function returns, so no late signal
    // can reach the lambda and its dangling reference to iDone. It also lives in the GUI thread: a
    // signal emitted on the job's thread is queued and counted here, while qWaitFor serves events,
    // so the counter needs no lock.
    QObject oReceiver;
    int iDone = 0;
    QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    vStartOrWake(poJob);
    // Fetches the set anew on each call and demands an entry in it, so a record that exists but is
    // still without a value does not end the wait.
    const auto poResult = [&]() -> const CalcResultSet* {
        const CalcResultSet* poSet = poResults(poCarrier, poJob);
        const CalcResultSet* po = poSet ? poSet->poGetChild("Result" + kFormulaTail) : nullptr;
        return po && !po->loEntries.isEmpty() ? po : nullptr;
    };
    // Both conditions are needed. The signal alone does not show that a value was stored, and the
    // value alone does not show that the run is over.
    if (!QTest::qWaitFor([&] { return iDone > 0 && poResult(); }, 20000))
        return std::nan("");
    return poResult()->loEntries.first().oValue.toDouble();
}

void QVX_ReportCalcVariablesTest::vStartOrWake(QVX_CalcJob* poJob) const
{
    // A job in the loop keeps its thread between runs.
    if (!poJob->bIsRunning()) {
        // A job whose thread is not running needs a start request first; vStartJobs is then the
        // call that acts on it.
        poJob->vSetStartRequest(true);
        QVX_JobControl::poGetInstance()->vStartJobs();
        return;
    }
    // The request to recalculate is set before the wake-up, so that the thread finds it when it
    // comes round. In the other order it could wake, see nothing to do and go back to waiting.
    poJob->vSetRecalculate(true);
    poJob->slWakeUpCalcJob();
    QVX_JobControl::poGetInstance()->vRearmLoopJobs();
}

void QVX_ReportCalcVariablesTest::initTestCase()
{
    // The program has made its window through its own start-up by now. The test looks it up and
    // does not build one.
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    // The program installs the report's references for its formulas.
    QCOMPARE(QVX_FormulaReferences::poGetInstance(),
             static_cast<QVX_FormulaReferences*>(QVX_ReportFormulaReferences::poGetInstance()));
    m_poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(m_poCalc && poInput(0) && poInput(1));

    // Displays from the window's own "New" entries, until the numbers the
    // rows name are there.
    m_poAnalog = poNewDisplay(0);
    QVERIFY(m_poAnalog);
    // The rows spell out "AnalogDisplay#1", so a different number would make them fail with
    // misleading texts. This check stops the run at the cause.
    QCOMPARE(m_poAnalog->sGetReportName(), QStringLiteral("AnalogDisplay#1"));
    // Both inputs go into the display, because the display rows lock cursor A to input 0 and
    // cursor B to input 1.
    std::vector<QVX_Channel*> vpoInputs{poInput(0), poInput(1)};
    m_poAnalog->slAddChannels(&vpoInputs, false);
    // Opens displays until one bears the number used in the rows, with at most three tries. If the
    // numbers of a kind count up from 0, "#1" comes with the second try and the "#2" of the X-Y
    // loop with the third. Surplus displays stay open and do no harm, since displays are looked up
    // by their report name.
    for (int i = 0; i < 3 && !m_poFFT; ++i) {
        QVX_BaseDisplay* po = poNewDisplay(2);
        QVERIFY(po);
        if (po->sGetReportName() == QLatin1String("FFTDisplay#1"))
            m_poFFT = po;
    }
    for (int i = 0; i < 3 && !m_poXY; ++i) {
        QVX_BaseDisplay* po = poNewDisplay(5);
        QVERIFY(po);
        if (po->sGetReportName() == QLatin1String("X-YDisplay#2"))
            m_poXY = po;
    }
    QVERIFY(m_poFFT && m_poXY);

    // A job of another class that calls its results "Average" comes first
    // among input 0's values; then the three jobs on input 0, the second
    // "Average" over the area between the cursors of display 1.
    m_poOtherClass = new QVX_TestCalcJob("Average", "", "Average", QVX_JobControl::poGetInstance()->lNewJobId());
    QVX_JobControl::poGetInstance()->vAddJob(m_poOtherClass);
    // It never runs: no run waits for it.
    QVX_JobControl::poGetInstance()->vStopJob(m_poOtherClass->lGetJobId());
    m_poAverage0 = poStartJob(kAverage, {poInput(0)});
    m_poSignalInfo = poStartJob(kSignalInfo, {poInput(0)});
    m_poAverage1 = poStartJob(kAverage, {poInput(0)});
    QVERIFY(m_poAverage0 && m_poSignalInfo && m_poAverage1);
    QVERIFY(m_poOtherClass->lGetJobId() < m_poAverage0->lGetJobId());
    // Area 2 is the range between the cursors, and the display given in the next call says whose
    // cursors those are. Both settings are made before the Singleshot, while the cursors get their
    // places after it.
    m_poAverage1->slSetCalcArea(2);
    m_poAverage1->slSetDisplay(m_poAnalog->lDisplayId, m_poAnalog->getDisplayType());
    // "Hardware" → "Trigger Enable", then "Singleshot", as the user runs it.
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    // The action is not necessarily enabled at once after the trigger is switched on, and
    // triggering it while disabled would start nothing, so the test waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_poWindow->poActStartSingle->isChecked() && !m_poWindow->poGetControl()->bIsHardwareBusy(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(poInput(0)->poGetFileAIChannel() && poInput(0)->poGetFileAIChannel()->bIsDataValid(),
                             10000);
    // Taken after the wait for valid data, because the checks that follow read samples, times and
    // job records from it.
    m_poData = poInput(0)->poGetFileChannel();
    // Waits for the records alone. The second "Average" may still have an empty one, as its
    // cursors are not placed yet; its entries are demanded after the restart below.
    QTRY_VERIFY_WITH_TIMEOUT(poResults(m_poData, m_poAverage0) && poResults(m_poData, m_poSignalInfo) &&
                                 poResults(m_poData, m_poAverage1),
                             30000);
    // The display shows the run.
    QVX_BaseDisplayControl* poControl = m_poAnalog->poControl;
    // The index is tested for being negative before it is used, since the conversion to size_t
    // would turn -1 into a huge index. A display that is no longer busy but has no copy, or an
    // empty one, does not count as showing the run either.
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy && poControl->lCurCopy >= 0 &&
                                 !poControl->vvoDataCopies[size_t(poControl->lCurCopy)].empty(),
                             20000);
    // The second "Average" over the second quarter of the run, between the
    // cursors.
    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    // The cursors are switched on before they are given positions.
    m_poAnalog->slSetCursorMode(m_poAnalog->lDisplayId, true);
    // Times are taken from the data, so the places fit whatever length and trigger position the
    // run has. With a first sample at -100 and a span of 1000, cursor A goes to 150 and cursor B
    // to 400. The last sample has the index length - 1.
    const double dFirst = m_poData->dGetSampleTime(0);
    const double dSpan = m_poData->dGetSampleTime(m_poData->qwGetLen(true) - 1) - dFirst;
    poScreen->setCursorValueX(CURSOR_A, dFirst + 0.25 * dSpan);
    poScreen->setCursorValueX(CURSOR_B, dFirst + 0.5 * dSpan);
    // The job's earlier run was made before the cursors stood here, so it has to calculate again.
    // The wait that follows asks for entries, not just for a record.
    vStartOrWake(m_poAverage1);
    QTRY_VERIFY_WITH_TIMEOUT(poResults(m_poData, m_poAverage1) && !poResults(m_poData, m_poAverage1)->loEntries.isEmpty(),
                             20000);
    QVERIFY(!poResults(m_poData, m_poAverage0)->loEntries.isEmpty());

    // The other class's record, as a job would leave it.
    auto* poOther = new QVX_CalcValueInfo(m_poOtherClass->lGetJobId());
    auto* poOtherSet = new CalcResultSet("Average");
    poOtherSet->vAddResult(CalcResultEntry::kMainValue, "Average: ", 99.0, " V", 3);
    poOther->vSetResults(poOtherSet);
    m_poData->vSetCalcValueInfo(poOther);
    // Moves the cursors off the quarter they marked when the second "Average" was restarted. The
    // expected area texts are read from the job's record, not from where the cursors stand now.
    poScreen->setCursorValueX(CURSOR_A, dFirst + 0.1 * dSpan);
    poScreen->setCursorValueX(CURSOR_B, dFirst + 0.3 * dSpan);
}

void QVX_ReportCalcVariablesTest::displayVariables_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bShowErrors");
    QTest::addColumn<bool>("bScaled");
    QTest::addColumn<QMessageBox::StandardButton>("eAnswer");
    // A function per row, called after the expansion, so that the expected text is read from the
    // screen in the same cursor state the expansion saw.
    QTest::addColumn<Expect>("fnExpected");
    QTest::addColumn<QString>("sBox");
    const auto none = QMessageBox::NoButton;
    const auto text = [](const QString& s) { return Expect([s] { return s; }); };
    // The inner lambda copies the cursor, axis and scaling, because it outlives this function. For
    // the same reason the rows that build on these helpers capture them by value: the helpers are
    // locals and are gone when a row runs.
    const auto cursor = [this](DISPLAY_CURSOR e, bool bX, bool bScaled) {
        return Expect([this, e, bX, bScaled] {
            QString sX, sY;
            m_poAnalog->poScreen->getCursorTexts(e, sX, sY, bScaled);
            return bX ? sX : sY;
        });
    };
    // The tags around the reference must come through unchanged; the reference alone is replaced.
    QTest::newRow("cursor A x, scaled") << "<p>AnalogDisplay#1.CursorA.x</p>" << true << true << none
                                        << Expect([cursor] { return "<p>" + cursor(CURSOR_A, true, true)() + "</p>"; })
                                        << "";
    QTest::newRow("cursor A x in seconds") << "AnalogDisplay#1.CursorA.x" << false << false << none
                                           << cursor(CURSOR_A, true, false) << "";
    QTest::newRow("cursor B y") << "AnalogDisplay#1.CursorB.y" << true << true << none << cursor(CURSOR_B, false, true)
                                << "";
    QTest::newRow("difference x") << "AnalogDisplay#1.CursorDiff.x" << true << true << none
                                  << Expect([this] {
                                         QString sX, sY;
                                         m_poAnalog->poScreen->getCursorDeltaTexts(sX, sY, true);
                                         return sX;
                                     })
                                  << "";
    // The display exists but has no z axis, so the box names the display and not the axis. Ignore
    // leaves the reference in the text as it was written.
    QTest::newRow("axis z, Ignore") << "AnalogDisplay#1.CursorA.z" << true << true << QMessageBox::Ignore
                                    << text("AnalogDisplay#1.CursorA.z")
                                    << "Value not found/No value found for\nAnalogDisplay#1";
    // Abort discards the whole text, including the leading "a " that held no reference, and the
    // result is a null string.
    QTest::newRow("axis z, Abort") << "a AnalogDisplay#1.CursorA.z" << true << true << QMessageBox::Abort
                                   << text(QString()) << "Value not found/No value found for\nAnalogDisplay#1";
    QTest::newRow("name and title, twice") << "AnalogDisplay#1.Name = AnalogDisplay#1.Title" << true << true << none
                                           << Expect([this] {
                                                  return m_poAnalog->sGetTitle() + " = " + m_poAnalog->sGetTitle();
                                              })
                                           << "";
    // The spelling without the hyphen is no reference at all: it stays as it is, and no box comes
    // although errors are to be shown.
    QTest::newRow("X-Y display 2") << "X-YDisplay#2.Title XYDisplay#2.Title" << true << true << none
                                   << Expect([this] { return m_poXY->sGetTitle() + " XYDisplay#2.Title"; }) << "";
    QTest::newRow("FFT cursor in hertz") << "FFTDisplay#1.CursorA.x" << false << false << none
                                         << Expect([this] {
                                                QString sX, sY;
                                                m_poFFT->poScreen->getCursorTexts(CURSOR_A, sX, sY, false);
                                                return sX;
                                            })
                                         << "";
    // After Ignore the expansion goes on, so the second reference is still replaced while the
    // first stays as written.
    QTest::newRow("a closed display, Ignore") << "AnalogDisplay#9.Title and AnalogDisplay#1.Title" << true << true
                                              << QMessageBox::Ignore
                                              << Expect([this] {
                                                     return "AnalogDisplay#9.Title and " + m_poAnalog->sGetTitle();
                                                 })
                                              << "Display not found/AnalogDisplay#9 has not been found";
    QTest::newRow("a closed display, Abort") << "AnalogDisplay#9.Title" << true << true << QMessageBox::Abort
                                             << text(QString())
                                             << "Display not found/AnalogDisplay#9 has not been found";
    // With errors switched off, the unknown display is left in the text without a question. The
    // outcome equals Ignore, minus the box.
    QTest::newRow("a closed display, silently") << "AnalogDisplay#9.Title" << false << true << none
                                                << text("AnalogDisplay#9.Title") << "";
}

void QVX_ReportCalcVariablesTest::displayVariables()
{
    QFETCH(QString, sText);
    QFETCH(bool, bShowErrors);
    QFETCH(bool, bScaled);
    QFETCH(QMessageBox::StandardButton, eAnswer);
    QFETCH(Expect, fnExpected);
    QFETCH(QString, sBox);
    // Cursor A on input 0's signal, B on input 1's.
    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    // Locking happens in each row, before both the expansion and the call of fnExpected, so a row
    // run by itself gets the same cursor state as in the full table.
    poScreen->slLockCursor(m_poAnalog->lDisplayId, poInput(0)->lGetChID(), CURSOR_A);
    poScreen->slLockCursor(m_poAnalog->lDisplayId, poInput(1)->lGetChID(), CURSOR_B);
    QString sShownBox;
    // The list of displays is fetched at the time of the call and passed in; the expansion knows
    // the displays it is given.
    const QString sResult = sAnswering(
        [&] { return sExpandDisplayMacros(sText, lpoDisplays(), bShowErrors, bScaled); }, eAnswer, &sShownBox);
    QCOMPARE(sShown(sResult), sShown(fnExpected()));
    QCOMPARE(sShownBox, sBox);
}

// The window's new name, escaped; a name holding a reference to its own
// display is inserted once, never expanded again.
void QVX_ReportCalcVariablesTest::renamedDisplay()
{
    // The title is put back at the end, so that the later functions meet the display under its
    // usual name.
    const QString sOld = m_poAnalog->sGetTitle();
    // The characters <, > and & have a meaning in the report's HTML, so the expected text holds
    // them as entities. The title rows of the table compare with the bare title, which works as
    // long as the title has none of these characters.
    m_poAnalog->updateTitle("Pressure <1> & more");
    QCOMPARE(sExpandDisplayMacros("AnalogDisplay#1.Title / AnalogDisplay#1.Name", lpoDisplays(), true, true),
             QStringLiteral("Pressure &lt;1&gt; &amp; more / Pressure &lt;1&gt; &amp; more"));
    m_poAnalog->updateTitle("see AnalogDisplay#1.Title");
    QCOMPARE(sExpandDisplayMacros("AnalogDisplay#1.Title", lpoDisplays(), true, true),
             QStringLiteral("see AnalogDisplay#1.Title"));
    m_poAnalog->updateTitle(sOld);
    // Report names are exact and case-sensitive.
    QCOMPARE(poFindDisplayByReportName("AnalogDisplay#1", lpoDisplays()), m_poAnalog);
    QVERIFY(!poFindDisplayByReportName("analogdisplay#1", lpoDisplays()));
    QVERIFY(!poFindDisplayByReportName("AnalogDisplay#1 ", lpoDisplays()));
}

void QVX_ReportCalcVariablesTest::calcValues_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<bool>("bShowErrors");
    QTest::addColumn<QMessageBox::StandardButton>("eAnswer");
    QTest::addColumn<Expect>("fnExpected");
    QTest::addColumn<QString>("sBox");
    const auto none = QMessageBox::NoButton;
    const auto text = [](const QString& s) { return Expect([s] { return s; }); };
    // Takes the address of the member and reads it when the row runs. An empty child name means
    // the job's own set, another one the child set of that label.
    const auto values = [this](QVX_CalcJob** ppoJob, const QString& sChild) {
        return Expect([this, ppoJob, sChild] {
            const CalcResultSet* poSet = poResults(m_poData, *ppoJob);
            if (poSet && !sChild.isEmpty())
                poSet = poSet->poGetChild(sChild);
            // A missing set becomes a visible text, so the row fails with a readable difference
            // instead of a null access.
            return poSet ? poSet->sGetValuesText() : QStringLiteral("<no set>");
        });
    };
    // A reference without an index means the first "Average". The record of the other class
    // carries the same name on this channel and must not be the one shown.
    QTest::newRow("the first Average") << "AnalogCh#0.Average" << true << none << values(&m_poAverage0, "") << "";
    QTest::newRow("the second Average, y") << "AnalogCh#0.Average#1.y" << true << none << values(&m_poAverage1, "")
                                           << "";
    // The positions belong to the job's record, not to its result set, so the expectation reads
    // the record directly.
    QTest::newRow("area start and end") << "AnalogCh#0.Average#1.CalcStart AnalogCh#0.Average#1.CalcEnd" << true
                                        << none
                                        << Expect([this] {
                                               const QVX_CalcValueInfo* po =
                                                   m_poData->poGetCalcValueInfo(m_poAverage1->lGetJobId());
                                               return po ? po->sGetStartPos() + ' ' + po->sGetEndPos()
                                                         : QStringLiteral("<no record>");
                                           })
                                        << "";
    // In a reference an underscore takes the place of the blank in "Signal Info", and the child is
    // named without its padding. The x text is expected escaped for HTML, inside tags that stay as
    // they are.
    QTest::newRow("x text of a child set") << "<i>AnalogCh#0.Signal_Info#0.Minimum.x</i>" << true << none
                                           << Expect([this] {
                                                  return "<i>" +
                                                         poResults(m_poData, m_poSignalInfo)
                                                             ->poGetChild("Minimum:      \t")
                                                             ->sGetExtraValuesText()
                                                             .toHtmlEscaped() +
                                                         "</i>";
                                              })
                                           << "";
    // The job and its value exist, but there is no extra text for x. The reference stays in place
    // instead of turning into an empty string.
    QTest::newRow("an Average has no x text") << "AnalogCh#0.Average#0.x" << false << none
                                              << text("AnalogCh#0.Average#0.x") << "";
    QTest::newRow("child sets and their y")
        << "AnalogCh#0.Signal_Info#0.Maximum / AnalogCh#0.Signal_Info.Peak-Peak.y" << true << none
        << Expect([this, values] {
               return values(&m_poSignalInfo, "Maximum:      \t")() + " / " +
                      values(&m_poSignalInfo, "Peak-Peak:    \t")();
           })
        << "";
    // The job is found and its child is not, so the box names the reference up to the job and
    // drops ".Foo". In the next row no job matches, and the box names the channel with the unknown
    // word.
    QTest::newRow("no child Foo") << "AnalogCh#0.Average#0.Foo" << true << QMessageBox::Ignore
                                  << text("AnalogCh#0.Average#0.Foo")
                                  << "Value not found/No value or calculation found for\nAnalogCh#0.Average#0";
    QTest::newRow("no job Foo") << "AnalogCh#0.Foo" << true << QMessageBox::Ignore << text("AnalogCh#0.Foo")
                                << "Value not found/No value or calculation found for\nAnalogCh#0.Foo";
    QTest::newRow("no job Foo, Abort") << "AnalogCh#0.Foo" << true << QMessageBox::Abort << text(QString())
                                       << "Value not found/No value or calculation found for\nAnalogCh#0.Foo";
    QTest::newRow("no third Average, silently") << "AnalogCh#0.Average#2" << false << none
                                                << text("AnalogCh#0.Average#2") << "";
    QTest::newRow("digital channels are looked up apart") << "DigitalCh#0.Average#0.y" << false << none
                                                          << text("DigitalCh#0.Average#0.y") << "";
    // Errors are to be shown here, yet no box is expected. That tells "not a reference" apart from
    // "a reference that was not found", which would have asked.
    QTest::newRow("output channels are no reference") << "AnalogOutCh#0.Average#0" << true << none
                                                      << text("AnalogOutCh#0.Average#0") << "";
    QTest::newRow("channel 5 does not exist") << "AnalogCh#5.Average" << true << QMessageBox::Ignore
                                              << text("AnalogCh#5.Average")
                                              << "Channel not found/No channel found for\nAnalogCh#5";
    // "Name" belongs to the channel and is no calculation, so this expansion hands it on
    // unchanged.
    QTest::newRow("channel variables pass") << "AnalogCh#0.Name" << false << none << text("AnalogCh#0.Name") << "";
}

void QVX_ReportCalcVariablesTest::calcValues()
{
    QFETCH(QString, sText);
    QFETCH(bool, bShowErrors);
    QFETCH(QMessageBox::StandardButton, eAnswer);
    QFETCH(Expect, fnExpected);
    QFETCH(QString, sBox);
    QString sShownBox;
    const QString sResult =
        sAnswering([&] { return sExpandCalcValueMacros(sText, bShowErrors); }, eAnswer, &sShownBox);
    QCOMPARE(sShown(sResult), sShown(fnExpected()));
    QCOMPARE(sShownBox, sBox);
}

// The numbers in the texts are the jobs' own, and those agree with numpy
// over the samples the jobs read.
void QVX_ReportCalcVariablesTest::calcValuesAgreeWithNumpy()
{
    const CalcResultSet* poA0 = poResults(m_poData, m_poAverage0);
    const CalcResultSet* poA1 = poResults(m_poData, m_poAverage1);
    const CalcResultSet* poInfo = poResults(m_poData, m_poSignalInfo);
    QVERIFY(poA0 && poA1 && poInfo && !poA0->loEntries.isEmpty() && !poA1->loEntries.isEmpty());
    const auto roChild = [poInfo](const char* pszName) -> const CalcResultEntry& {
        static const CalcResultEntry oNone;
        const CalcResultSet* po = poInfo->poGetChild(QLatin1String(pszName));
        return po && !po->loEntries.isEmpty() ? po->loEntries.first() : oNone;
    };
    // The area between the cursors is a part of the run.
    const auto vdArea = [this](const QVX_CalcJob* poJob) {
        return QVector<double>{double(m_poData->llGetJobStartSample(poJob->lGetJobId())),
                               double(m_poData->llGetJobEndSample(poJob->lGetJobId()))};
    };
    // Demands that the second area starts later and ends earlier than the first job's. If both
    // jobs covered the whole run, the two averages would agree with numpy even when the cursor
    // area was ignored.
    QVERIFY(vdArea(m_poAverage1)[0] > 0 && vdArea(m_poAverage1)[1] < vdArea(m_poAverage0)[1]);

    QVX_Oracle oOracle("report_calc_values");
    // The script gets the stored samples themselves and works out its numbers independently of the
    // jobs.
    QVERIFY(oOracle.bWriteDoubles("samples.f64", vdReadFileSamples(m_poData)));
    // The files hold bare doubles without names, so the order of the values is the agreement with
    // the script. A value added or moved here needs the same change there.
    QVERIFY(oOracle.bWriteDoubles("params.f64", {double(m_poData->lGetRangeMax()),
                                                 double(m_poData->dwGetMaxRawValue(false)),
                                                 m_poData->lGetUserOffset() / 1000.0}));
    // Six numbers: start, end and average in millivolts for the first job, then the same for the
    // second. The published values may come in different units, so dMilliVolts brings them to one
    // first.
    QVERIFY(oOracle.bWriteDoubles("averages.f64", vdArea(m_poAverage0) + QVector<double>{dMilliVolts(poA0->loEntries[0])} +
                                                      vdArea(m_poAverage1) +
                                                      QVector<double>{dMilliVolts(poA1->loEntries[0])}));
    // Seven numbers: start and end of the area, then average, minimum, maximum, peak-peak and
    // effective value. The labels are padded to equal width, so a shorter word has more blanks
    // before its tab.
    QVERIFY(oOracle.bWriteDoubles("signal.f64", vdArea(m_poSignalInfo) + QVector<double>{
                                                    dMilliVolts(roChild("Average:      \t")),
                                                    dMilliVolts(roChild("Minimum:      \t")),
                                                    dMilliVolts(roChild("Maximum:      \t")),
                                                    dMilliVolts(roChild("Peak-Peak:    \t")),
                                                    dMilliVolts(roChild("Effective:    \t"))}));
    QVERIFY2(oOracle.bRun("report_calc_values.py"), qPrintable(oOracle.sGetReport()));
    // The text a report shows is the job's own text of that number.
    QCOMPARE(sExpandCalcValueMacros("AnalogCh#0.Signal_Info#0.Effective.y", false),
             poInfo->poGetChild("Effective:    \t")->sGetValuesText());
}

void QVX_ReportCalcVariablesTest::jobLookup_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<int>("lJob");  // 0 none, 1 the first Average, 2 the second, 3 Signal Info
    // Here a missing index means no job, while the value expansion takes "AnalogCh#0.Average" as
    // the first one. The two lookups differ on purpose in this table.
    QTest::newRow("no # is no job") << "AnalogCh#0.Average" << 0;
    QTest::newRow("the first Average") << "AnalogCh#0.Average#0" << 1;
    QTest::newRow("properties are ignored") << "AnalogCh#0.Average#1.CalcStart" << 2;
    QTest::newRow("Signal Info") << "x AnalogCh#0.Signal_Info#0.Average.y" << 3;
    // The first reference leads to no job, and the search goes on to the next one in the text
    // instead of giving up. The row after it does the same with a channel that does not exist.
    QTest::newRow("a channel without the job, then one with it") << "AnalogCh#1.Average#0 AnalogCh#0.Average#1" << 2;
    QTest::newRow("a missing channel, then a job") << "AnalogCh#7.Average#0 AnalogCh#0.Average#0" << 1;
    QTest::newRow("beyond the jobs") << "AnalogCh#0.Average#2" << 0;
    QTest::newRow("no reference") << "Info.Date" << 0;
}

void QVX_ReportCalcVariablesTest::jobLookup()
{
    QFETCH(QString, sText);
    QFETCH(int, lJob);
    // Indexed by the column lJob, so the order must match the comment there. Entry 0 is the null
    // expected when no job is found.
    const QVX_CalcJob* const apoJobs[] = {nullptr, m_poAverage0, m_poAverage1, m_poSignalInfo};
    QCOMPARE(static_cast<const QVX_CalcJob*>(poFindCalcJobForMacro(sText, false)), apoJobs[lJob]);
    // The installed references give the same job.
    QCOMPARE(static_cast<const QVX_CalcJob*>(
                 QVX_FormulaReferences::poGetInstance()->poFindCalcJobForMacro(sText, false)),
             apoJobs[lJob]);
}

// The program's formulas: a formula job of a "Calculation." reference gives
// twice the job's value and lists that job; a "Display." operand reads
// cursor A in seconds; a display closed since is no error for the operand
// (it reads 0) and fails the formula's parse with its own text.
void QVX_ReportCalcVariablesTest::formulasReachTheLookups()
{
    QVX_JobFunctionGeneratorSingle* poFormula = poStartFormula("Calculation.AnalogCh#0.Average#0 * 2");
    QVERIFY(poFormula);
    // The formula job must list the job it reads as a job to come before it. The same job is then
    // collected from the parsed tree, so the two ways of finding it have to agree.
    QCOMPARE(poFormula->voGetPreJobs(), QVector<QVX_Job*>{m_poAverage0});
    QVERIFY(poFormula->poGetTree());
    QCOMPARE(oCollectReferencedJobs(poFormula->poGetTree()), QList<QVX_CalcJob*>{m_poAverage0});
    const double dResult = dRunFormula(poFormula);
    // The plain text is a number, a blank and a unit, so the part before the first blank is the
    // number: "0.0125 V" gives 0.0125. Trimming comes first, because a leading blank would make
    // that part empty.
    const QString sValue = sExpandCalcValueMacros("AnalogCh#0.Average#0", false, false).trimmed();
    QCOMPARE(dResult, 2 * sValue.section(' ', 0, 0).toDouble());

    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    // The display rows left cursor A locked to input 0. It is unlocked so that it can be put
    // freely at the position given next.
    poScreen->slUnlockCursor(m_poAnalog->lDisplayId, poInput(0)->lGetChID(), CURSOR_A);
    // Cursor positions are in microseconds and the operand gives seconds: 1250 becomes 0.00125,
    // which is the division by 1e6 checked below.
    poScreen->setCursorValueX(CURSOR_A, 1250.0);
    // The operand class takes the reference without the "Display." prefix that the same reference
    // has inside a formula. It has to be prepared and evaluated before its value is read.
    QVX_FuncGenOpDisplayValue oOperand("AnalogDisplay#1.CursorA.x", lpoDisplays());
    oOperand.prepare();
    oOperand.evaluate();
    // The screen's plain text: seconds at full precision.
    QString sX, sY;
    poScreen->getCursorTexts(CURSOR_A, sX, sY, false);
    QVERIFY2(sX.endsWith(" s"), qPrintable(sX));
    QCOMPARE(oOperand.dGetValue(), sX.section(' ', 0, 0).toDouble());
    QCOMPARE(oOperand.dGetValue(), poScreen->oGetCursorValuePos(CURSOR_A).x() / 1e6);

    QVX_BaseDisplay* poClosing = poNewDisplay(0);
    QVERIFY(poClosing);
    const QString sName = poClosing->sGetReportName();
    // Built while the display is still open, so that its evaluation after the closing can be
    // checked further down.
    QVX_FuncGenOpDisplayValue oGone(sName + ".CursorA.x", lpoDisplays());
    // Keeps the display's pointer in the list after it is closed. The same list goes into both
    // parses, so the second one has to notice by itself that the display is gone. The first parse
    // shows that the formula is valid as long as the display exists.
    const QList<QVX_BaseDisplay*> lpoWithIt = lpoDisplays();
    QVERIFY(!sFormulaToPostfix("Display." + sName + ".CursorA.x * 2", true, true, lpoWithIt).isNull());
    poClosing->parentWidget()->close();
    // Closing may be finished through the event loop, so the test waits until the window no longer
    // lists the display.
    QTRY_VERIFY(!lpoDisplays().contains(poClosing));
    QString sError;
    QVERIFY(sFormulaToPostfix("Display." + sName + ".CursorA.x * 2", true, true, lpoWithIt, &sError).isNull());
    QCOMPARE(sError, "CalculationJob not found for Display." + sName + ".CursorA.x");
    oGone.prepare();
    oGone.evaluate();
    QCOMPARE(oGone.dGetValue(), 0.0);
    // Removed because it would otherwise stay in the loop beside the formula jobs of the following
    // functions.
    m_poCalc->vRemoveJob(poFormula);
}

// Both kinds of operand evaluated on the job's own thread while the GUI
// thread moves cursor A: each result is the average plus one of the
// positions cursor A held (as the screen's plain text gives them).
void QVX_ReportCalcVariablesTest::formulaOnItsThreadWhileTheCursorMoves()
{
    QVX_JobFunctionGeneratorSingle* poFormula =
        poStartFormula("Calculation.AnalogCh#0.Average#0 + Display.AnalogDisplay#1.CursorA.x");
    QVERIFY(poFormula && poFormula->poGetTree());
    // Read once before the runs. The check subtracts it from each result to get back the cursor's
    // share.
    const double dAverage = sExpandCalcValueMacros("AnalogCh#0.Average#0", false, false).trimmed().section(' ', 0, 0)
                                .toDouble();
    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    // Collects the positions over all runs and is not cleared between them, because a run may
    // still read a place set during the run before.
    QVector<double> vdPositions;
    QVX_FileChannel* poCarrier = poSettings()->poCreateGeneralResultsChannel();
    for (int lRun = 0; lRun < 6; ++lRun) {
        poCarrier->dwRemoveCalcValueInfo(poFormula->lGetJobId());
        QObject oReceiver;
        int iDone = 0;
        QObject::connect(poFormula, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        vStartOrWake(poFormula);
        // The cursor moves while the run may be reading it.
        for (int i = 0; i < 20 && iDone == 0; ++i) {
            // Each step gives a place not used before. Run 2, step 3 goes to 500 + 100 * 43 = 4800
            // us, or 0.0048 s.
            poScreen->setCursorValueX(CURSOR_A, 500.0 + 100.0 * (lRun * 20 + i));
            QString sX, sY;
            // The position is read back from the screen in the form the operand uses, so the list
            // holds what the cursor really shows and not what was asked for.
            poScreen->getCursorTexts(CURSOR_A, sX, sY, false);
            vdPositions << sX.section(' ', 0, 0).toDouble();
            // Serves the events of the GUI thread. Without it, neither the queued done signal nor
            // a call of the job that waits for this thread would get through.
            QTest::qWait(1);
        }
        const auto poResult = [&]() -> const CalcResultSet* {
            const CalcResultSet* poSet = poResults(poCarrier, poFormula);
            const CalcResultSet* po = poSet ? poSet->poGetChild("Result" + kFormulaTail) : nullptr;
            return po && !po->loEntries.isEmpty() ? po : nullptr;
        };
        QVERIFY(QTest::qWaitFor([&] { return iDone > 0 && poResult(); }, 20000));
        const double dPart = poResult()->loEntries.first().oValue.toDouble() - dAverage;
        bool bSeen = false;
        // The places asked for lie 100 us apart, which is 1e-4 s, so a tolerance of 1e-9 cannot
        // confuse two of them. A value mixed from two positions would match none.
        for (double d : vdPositions)
            bSeen = bSeen || std::abs(d - dPart) < 1e-9;
        QVERIFY2(bSeen, qPrintable(QString("run %1: %2 s was no position of cursor A").arg(lRun).arg(dPart)));
    }
    m_poCalc->vRemoveJob(poFormula);
}

// A formula job on the cursors of display 1, both locked to input 0 on
// neighbouring samples of the run, A at 12.5 us after the trigger: the job
// reads the cursors' seconds and volts at full precision, while the Info
// rows keep their three decimals (12.500 us).
void QVX_ReportCalcVariablesTest::formulaReadsCursorsAtFullPrecision_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<int>("lValue");  // 0 A's x, 1 B - A in x, 2 A's y
    QTest::newRow("CursorA.x") << "Display.AnalogDisplay#1.CursorA.x" << 0;
    QTest::newRow("CursorDiff.x, one sample") << "Display.AnalogDisplay#1.CursorDiff.x" << 1;
    QTest::newRow("CursorA.y") << "Display.AnalogDisplay#1.CursorA.y" << 2;
    // Case 3 of the expected values: 1.25e-05 s * 1000000 - 12 = 0.5. It shows that the operand
    // keeps its precision inside a larger formula.
    QTest::newRow("CursorA.x in a sum") << "Display.AnalogDisplay#1.CursorA.x * 1000000 - 12" << 3;
}

void QVX_ReportCalcVariablesTest::formulaReadsCursorsAtFullPrecision()
{
    QFETCH(QString, sFormula);
    QFETCH(int, lValue);
    // The sample period in microseconds, the unit of the cursor positions. A rate of 10 MHz gives
    // 0.1.
    const double dPeriod = 1e6 / m_poData->dGetSampleRate(true);
    const double dA = 12.5;
    // The test needs a sample exactly at 12.5 us. A period of 0.5 fits, as 25 * 0.5 = 12.5; a
    // period of 0.8 does not, as the nearest sample is 16 * 0.8 = 12.8. The check then names the
    // cause instead of failing on a cursor position.
    QVERIFY2(std::abs(std::round(dA / dPeriod) * dPeriod - dA) < 1e-9,
             qPrintable(QString("12.5 us is no sample time at a period of %1 us").arg(dPeriod)));
    QVX_BaseDisplayScreen* poScreen = m_poAnalog->poScreen;
    QVX_BaseDisplayControl* poControl = m_poAnalog->poControl;
    const int lChId = poInput(0)->lGetChID();
    poScreen->slLockCursor(m_poAnalog->lDisplayId, lChId, CURSOR_A);
    // Cursor B was locked to input 1 by the display rows. Both must be on the same channel for the
    // difference to be that of two neighbouring samples.
    poScreen->slLockCursor(m_poAnalog->lDisplayId, lChId, CURSOR_B);
    // A view of a few samples, so that each cursor takes the sample at its
    // place.
    poControl->jumpToIntervalX(dA - 8 * dPeriod, dA + 8 * dPeriod);
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy, 20000);
    poScreen->setCursorValueX(CURSOR_A, dA);
    poScreen->setCursorValueX(CURSOR_B, dA + dPeriod);
    const QPointF oA = poScreen->oGetCursorValuePos(CURSOR_A);
    const QPointF oB = poScreen->oGetCursorValuePos(CURSOR_B);
    QCOMPARE(oA.x(), dA);
    QVERIFY(std::abs(oB.x() - oA.x() - dPeriod) < 1e-9);
    // The y position is in millivolts, so times 1000 it is in microvolts. A value such as 12.3456
    // mV gives 12345.6 and passes. A whole number would survive rounding to three decimals, and
    // the formula test could then not tell full precision from a rounded text.
    QVERIFY2(std::abs(oA.y() * 1000 - std::round(oA.y() * 1000)) > 1e-6,
             qPrintable(QString("cursor A stands on %1 mV, a whole number of microvolts").arg(oA.y())));
    QString sX, sY;
    poScreen->getCursorTexts(CURSOR_A, sX, sY, true);
    // The scaled text for the screen is rounded to three decimals. The formula is compared with
    // the unrounded position below, so it cannot be reading this text.
    QCOMPARE(sX, QStringLiteral("12.500 us"));

    QVX_JobFunctionGeneratorSingle* poFormula = poStartFormula(sFormula);
    QVERIFY(poFormula && poFormula->poGetTree());
    const double dResult = dRunFormula(poFormula);
    // The job is removed and the view restored before the result is checked, because a failing
    // QVERIFY2 returns at once and would leave both behind for the next row.
    m_poCalc->vRemoveJob(poFormula);
    poControl->slZoomRectOut();
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bBusy, 20000);
    // Indexed by lValue. Positions are converted from microseconds to seconds and from millivolts
    // to volts, the units in which a formula sees them.
    const double adExpected[] = {1.25e-05, (oB.x() - oA.x()) / 1e6, oA.y() / 1000, 0.5};
    const double dExpected = adExpected[lValue];
    // The bound is relative, because the expected values range from 0.5 down to fractions of a
    // microsecond. A NaN from a run that timed out fails here as well, since it makes the
    // comparison false.
    QVERIFY2(std::abs(dResult - dExpected) <= 1e-12 * std::abs(dExpected),
             qPrintable(QString("%1 gave %2, expected %3").arg(sFormula).arg(dResult, 0, 'g', 17).arg(dExpected, 0, 'g',
                                                                                                      17)));
}

// A run waits inside a reference for the GUI thread, which meanwhile
// removes the job and closes the window: the program ends, the GUI thread
// never waits for the job that waits for it.
void QVX_ReportCalcVariablesTest::jobStoppedWhileItWaitsForTheGuiThread()
{
    QVX_JobFunctionGeneratorSingle* poFormula = poStartFormula("Calculation.AnalogCh#0.Average#0 + 1");
    QVERIFY(poFormula);
    // A deadlock would hang the program: it ends with the reason instead.
    std::thread([] {
        // The watchdog is a detached thread because a deadlocked GUI thread could serve no timer.
        // If the program ends in time, the thread goes with the process.
        std::this_thread::sleep_for(std::chrono::seconds(120));
        fprintf(stderr, "FAIL: the program did not end after the job was removed in its reference\n");
        fflush(stderr);
        // Ends the process at once without destructors or exit handlers, which could hang on the
        // same deadlock. That is why the message is flushed by hand before it.
        std::_Exit(3);
    }).detach();
    QVX_ReportFormulaReferences* poReferences = QVX_ReportFormulaReferences::poGetInstance();
    vStartOrWake(poFormula);
    // No event is served here until the run waits for this thread.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sleeps instead of using a QtTest wait, which would serve events and so answer the job's
    // call. This way the call stays pending and the job is known to be inside the reference when
    // it is stopped.
    while (poReferences->lGetWaitingCalls() == 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(poReferences->lGetWaitingCalls() > 0);
    // The job's thread is still blocked on this thread here. Stopping and removing the job and
    // closing the window must each return without waiting for that thread to finish first.
    QVX_JobControl::poGetInstance()->vStopJob(poFormula->lGetJobId());
    m_poCalc->vRemoveJob(poFormula);
    m_poWindow->close();
}

int main(int argc, char* argv[])
{
    // Built before the program runs; it does nothing until QtTest calls its slots. The row carries
    // the name of the test and the sentence for its success, and lRunTests supplies the exit code.
    QVX_ReportCalcVariablesTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreportcalcvariables");
    oRow.sPass = QStringLiteral("display and calculation variables read the real window's displays and jobs");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxreportcalcvariables_test.moc"
