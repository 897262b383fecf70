// SPDX-License-Identifier: GPL-3.0-or-later
// The main road with a value calculation: the program acquires the demo
// sine, "Signal Info" is requested on the card channel through the
// program's calculation control, its dialog is started, and the job's
// values reach the channel's value info.
// ctest-labels: threads
#include <QAction>
#include <QtTest>

#include <cmath>
#include <memory>

#include "settings/calcresultset.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/krvm_demo_signal.h"

namespace {
// The job's value info on the channel once it holds a computed result.
const CalcResultSet* poComputedResults(const QVX_FileChannel* poChannel)
{
    // A null channel fails the loop condition at once, so the caller gets nullptr just as it does
    // for a channel without results.
    for (int i = 0; poChannel && i < poChannel->iGetNumCalcValueInfos(); ++i)
    {
        const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfoAt(i);
        // A placeholder, or an entry whose results lack the effective value, is passed over; the
        // first entry that has it wins.
        if (poInfo && !poInfo->byGetPlaceholder() && poInfo->poGetResults() &&
            poInfo->poGetResults()->poGetChild(QStringLiteral("Effective:    \t")))
            return poInfo->poGetResults();
    }
    return nullptr;
}

// Takes the first entry of the named child and scales it to millivolts. A missing child or an
// empty one gives NaN, and since every comparison with NaN is false, the tolerance checks in the
// test then fail instead of passing on a default.
double dMilliVolts(const CalcResultSet* poSet, const char* pszName)
{
    const CalcResultSet* poChild = poSet->poGetChild(QLatin1String(pszName));
    if (!poChild || poChild->loEntries.isEmpty())
        return std::nan("");
    const CalcResultEntry& roEntry = poChild->loEntries.at(0);
    const QString sUnit = roEntry.sUnitText.trimmed();
    // The position in this string is the power of 1000, with the blank at index 5 standing for no
    // prefix. "mV" has index 4, so the factor is 1000 * 1000^-1 = 1; "kV" has index 6 and gives
    // 1000000. A unit that is not two characters long, such as "V", keeps the plain factor 1000.
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1000.0;
    if (sUnit.size() == 2)
        dFactor = 1000.0 * std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}
}  // namespace

class QVX_SignalInfoAcquisitionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void signalInfoOfTheDemoSine();

private:
    QStringList m_lsStartList;
    // A member, not a local, because a failed QVERIFY returns from the test at once; cleanup()
    // still runs and can close the window.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_SignalInfoAcquisitionTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxsignalinfoacquisition"));
    vResetAppProgramSettings();
    // The window is made here, not by the program's start-up: the value
    // jobs' dialog is registered as that start-up does.
    QVX_DlgCalcSingleValueDefault::vRegister();
}

// Runs after the test function whether it passed or failed, so the window may be missing or
// already closing. It is destroyed while the singletons still exist.
void QVX_SignalInfoAcquisitionTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

void QVX_SignalInfoAcquisitionTest::signalInfoOfTheDemoSine()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    QVX_MainWindow* poWindow = m_poWindow.get();
    poWindow->show();
    bWaitForDelayedStartup(poWindow);
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);

    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel* poCard = poSettings->poGetDevice(0)->m_voAIChannels.value(0);
    QVERIFY(poCard);
    // Starts with the current state and grows only when the state differs from the last one noted,
    // so repeated signals for one state add nothing. Three entries therefore mean at least two
    // changes, and a state of 2 held before the trigger cannot end the wait below by itself.
    QList<int> llStates{poSettings->lGetGUIState()};
    connect(poWindow->poGetControl(), &QVX_Control::sigGUIStateChanged, this, [&llStates, poSettings] {
        if (llStates.last() != poSettings->lGetGUIState())
            llStates.append(poSettings->lGetGUIState());
    });
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(llStates.size() >= 3 && llStates.last() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileChannel* poData = poCard->poGetFileChannel();
    QVERIFY(poData && poData->bIsDataValid());

    // The demo sine of channel 0 at the card's clock in the input's range:
    // its largest recorded code is its amplitude here.
    const double dMaxRaw = poData->dwGetMaxRawValue(false);
    // Regenerates the recording sample by sample with the channel's own length, rate, range and
    // resolution, keeping the largest code.
    int32_t lPeak = 0;
    for (uint64_t n = 0; n < uint64_t(poData->qwGetLen(false)); ++n)
        lPeak = std::max(lPeak, krvmdemo::lSample(n, 0, uint64_t(poData->dGetSampleRate(false)),
                                                  poData->lGetRangeMax(), poData->wGetResolution()));
    // Turns the code into millivolts: with a range of 1000 and a largest code of 8192, a peak of
    // 4096 gives 500 mV.
    const double dAmplitude = double(lPeak) * poData->lGetRangeMax() / dMaxRaw;
    qInfo("demo sine: range %d mV, %g codes, amplitude %.3f mV, %lld samples", poData->lGetRangeMax(), dMaxRaw,
          dAmplitude, static_cast<long long>(poData->qwGetLen(false)));

    QVX_CalculationControl* poCalc = poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poCalc);
    {
        // The answerer has to exist before the request, because the dialog must have been answered
        // by the time slDoCalculation returns.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poCalc->slDoCalculation(0, {poCard});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Signal Info"));
    }
    // The job the request made; its results are read once its run is done
    // (the done flag is set after the run's last write).
    QVX_CalcJob* poJob = nullptr;
    // Matches only a calculation job whose sole source is the card channel; with several matches
    // the last one is kept.
    for (QVX_Job* poCandidate : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalcJob = qobject_cast<QVX_CalcJob*>(poCandidate))
            if (poCalcJob->vpoGetSources() == std::vector<QVX_Channel*>{poCard})
                poJob = poCalcJob;
    QVERIFY(poJob);
    QCOMPARE(poJob->lGetJobType(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsDone() && !poJob->bIsRunning(), 20000);
    const CalcResultSet* poSet = poComputedResults(poData);
    QVERIFY(poSet);
    const double dMax = dMilliVolts(poSet, "Maximum:      \t");
    const double dMin = dMilliVolts(poSet, "Minimum:      \t");
    const double dEffective = dMilliVolts(poSet, "Effective:    \t");
    qInfo("signal info: max %.3f mV, min %.3f mV, effective %.3f mV", dMax, dMin, dEffective);
    // The size of one code in millivolts. In the example above it is about 0.122 mV, so maximum
    // and minimum may be off by less than 0.061 mV.
    const double dStep = poData->lGetRangeMax() / dMaxRaw;
    QVERIFY(std::abs(dMax - dAmplitude) < 0.5 * dStep);
    QVERIFY(std::abs(dMin + dAmplitude) < 0.5 * dStep);
    // A sine's effective value is its amplitude divided by the square root of 2: 500 mV gives
    // about 353.55 mV, with 2.5 mV allowed either way.
    QVERIFY(std::abs(dEffective - dAmplitude / std::sqrt(2.0)) < 0.005 * dAmplitude);
    QVERIFY(std::abs(dMilliVolts(poSet, "Average:      \t")) < 0.01 * dAmplitude);
}

QTEST_MAIN(QVX_SignalInfoAcquisitionTest)
#include "qvxsignalinfoacquisition_test.moc"
