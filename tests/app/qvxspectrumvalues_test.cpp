// SPDX-License-Identifier: GPL-3.0-or-later
// What the Info dock reads of the demo sines' spectra in the program as
// Quvex6 starts on the demo digitizer (its own start-up, its real window):
// after one Singleshot an FFT of inputs 0, 1 and 2 with the dialog's
// defaults (Hanning, dBFS) puts their fundamentals in bins 16, 8 and 4.
// "All Dynamic parameters" of a spectrum over a table of bin sizes and
// numbers of harmonics, answered in its dialog, against numpy on the
// spectrum as the program's own ASCII export writes it; on the defaults the
// clean sine reads no distortion. "Signal Info" of a spectrum reads levels:
// its effective value that of the mean power, within the extremes. The
// functions run in this order in the one window.
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <cmath>
#include <vector>

#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "qvx_mainwindow.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

namespace {
using A = QVX_DialogAnswerer;
// These numbers go to slDoCalculation to choose the calculation, and poCalculate matches them
// against lGetJobType of the job that appears. They have to equal the program's own job types, or
// the new job is not recognised.
constexpr int32_t kSignalInfoType = 0;
constexpr int32_t kFFTType = 27;
constexpr int32_t kDynamicParametersType = 38;

// The first entry of a value set's child, or null.
const CalcResultEntry *poEntry(const QVX_CalcValueInfo *poInfo, const QString &sChild)
{
    // Each step tolerates null, so this can be polled before the calculation has published
    // anything. The pointer returned points into the child's own list and holds only as long as
    // that list is unchanged, so read it at once.
    const CalcResultSet *poSet = poInfo ? poInfo->poGetResults() : nullptr;
    const CalcResultSet *poChild = poSet ? poSet->poGetChild(sChild) : nullptr;
    return poChild && !poChild->loEntries.isEmpty() ? &poChild->loEntries.front() : nullptr;
}

// A missing value becomes NaN rather than 0. Every ordered comparison with NaN is false, so a
// check such as "below -60" fails on an absent entry instead of passing by chance.
double dValue(const QVX_CalcValueInfo *poInfo, const QString &sChild)
{
    const CalcResultEntry *po = poEntry(poInfo, sChild);
    return po ? po->oValue.toDouble() : std::nan("");
}
}  // namespace

// QtTest runs the slots in their declared order on one object, and the later ones depend on it:
// initTestCase records the three spectra, then each data row and signalInfoReadsLevels start a
// further job on one of them. Results are therefore always looked up by job id, never by spectrum
// alone. The spectra must not be recalculated after initTestCase, since their exports are written
// once and reused.
class QVX_SpectrumValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dynamicParametersAgainstNumpy_data();
    void dynamicParametersAgainstNumpy();
    void signalInfoReadsLevels();

private:
    // Starts the calculation of that type over vpoSources through the
    // window's calculation control, its dialog answered by fnAnswer; the
    // job it made, once its values are published (null on a failure,
    // recorded in m_sFailure).
    QVX_CalcJob *poCalculate(int32_t lType, const std::vector<QVX_Channel *> &vpoSources, const QString &sDialog,
                             const A::Action &fnAnswer, const QString &sLastValue);
    // The spectrum written by the window's ASCII export (its dialog as the
    // user fills it in: x and y, five decimals); empty on a failure.
    QString sExport(QVX_FileAIChannel *poSpectrum);

    // Found in initTestCase and only borrowed; the test neither creates nor deletes it.
    QVX_MainWindow *m_poWindow = nullptr;
    // The index is the input number, 0 to 2, which is also what the iInput column holds.
    QVector<QVX_FileAIChannel *> m_vpoSpectra;
    // Path of the finished export for each spectrum, so the eight data rows and the Signal Info
    // test share three files at most.
    QMap<QVX_FileAIChannel *, QString> m_mapExports;
    // Shared by poCalculate and sExport. Only poCalculate clears it, so read it right after the
    // call that failed.
    QString m_sFailure;
};

void QVX_SpectrumValuesTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    // Being at rest is not enough, as it could hold before the acquisition has begun; input 0 must
    // also have valid data. The order of the conditions matters: the file channel is tested for
    // null before bIsDataValid is called on it.
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow) && poCard->poGetAIChannel(0)->poGetFileAIChannel() &&
                                 poCard->poGetAIChannel(0)->poGetFileAIChannel()->bIsDataValid(),
                             60000);

    // One FFT of the three inputs, its dialog started as it opens.
    std::vector<QVX_Channel *> vpoInputs;
    for (int i = 0; i < 3; ++i)
        vpoInputs.push_back(poCard->poGetAIChannel(i));
    {
        // The answerer has to exist before the calculation is asked for, because the dialog opens
        // and is answered inside slDoCalculation. That is why bAnswered can be checked directly
        // after the call.
        A oAnswer("QVX_DlgCalcFFT", A::actClickText("Start"));
        m_poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(kFFTType, vpoInputs);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    for (QVX_Channel *poInput : vpoInputs) {
        const QString sName = QStringLiteral("FFT_") + poInput->sGetName();
        QVX_FileAIChannel *poSpectrum = nullptr;
        // The macro evaluates its condition again on each poll, so the lambda searches afresh and
        // the assignment leaves the latest hit in poSpectrum. A channel that exists but has no
        // valid data yet counts as not found.
        QTRY_VERIFY_WITH_TIMEOUT((poSpectrum = [&sName]() -> QVX_FileAIChannel * {
            for (QVX_FileAIChannel *po : QVX_Settings::poGetInstance()->oGetFFTChannels())
                if (po->sGetName() == sName && po->bIsDataValid())
                    return po;
            return nullptr;
        }()),
                                 30000);
        m_vpoSpectra << poSpectrum;
    }
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::bAtRest(m_poWindow), 30000);
    // The fundamentals where the demo's tones put them: 78.125, 39.0625 and
    // 19.53125 kHz at 4882.8125 Hz a bin.
    const int aiBins[3] = {16, 8, 4};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_vpoSpectra[i]->lGetJobWord(), aiBins[i]);
}

QVX_CalcJob *QVX_SpectrumValuesTest::poCalculate(int32_t lType, const std::vector<QVX_Channel *> &vpoSources,
                                                 const QString &sDialog, const A::Action &fnAnswer,
                                                 const QString &sLastValue)
{
    m_sFailure.clear();
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    // Jobs of the same type from earlier rows may still be listed, so the type alone does not
    // identify the new one. The ids present beforehand are noted and excluded in the search below.
    QSet<int32_t> setBefore;
    for (QVX_Job *po : poJobs->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(po))
            setBefore << poCalc->lGetJobId();
    {
        A oAnswer(sDialog, fnAnswer);
        m_poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(lType, vpoSources);
        if (!oAnswer.bAnswered()) {
            m_sFailure = sDialog + ": " + oAnswer.sGetFailure();
            return nullptr;
        }
    }
    QVX_CalcJob *poJob = nullptr;
    for (QVX_Job *po : poJobs->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(po))
            if (!setBefore.contains(poCalc->lGetJobId()) && poCalc->lGetJobType() == lType)
                poJob = poCalc;
    // Unchecked cast: the list must not be empty and its first source must be a file channel, as
    // the spectra passed by both callers are.
    auto *poSource = static_cast<QVX_FileAIChannel *>(vpoSources.front());
    // Testing poJob first keeps the lambda from using a null job. The value info is fetched again
    // on each poll, since it may not exist until the job publishes, and the wait ends only when
    // the named value is there and the window is at rest.
    if (!poJob || !QTest::qWaitFor([&] {
            return qvxrow::bAtRest(m_poWindow) &&
                   poEntry(poSource->poGetCalcValueInfo(poJob->lGetJobId()), sLastValue) != nullptr;
        }, 30000)) {
        m_sFailure = poJob ? "no " + sLastValue + " within the bound" : "the calculation made no job";
        return nullptr;
    }
    return poJob;
}

QString QVX_SpectrumValuesTest::sExport(QVX_FileAIChannel *poSpectrum)
{
    // Only a successful export is entered in the map, so a failed one is tried again by the next
    // caller.
    if (m_mapExports.contains(poSpectrum))
        return m_mapExports.value(poSpectrum);
    const QString sTarget = QDir(qvxrow::sHome(QStringLiteral("qvxspectrumvalues"))).filePath(
        QStringLiteral("exports/") + poSpectrum->sGetName() + QStringLiteral(".txt"));
    QDir().mkpath(QFileInfo(sTarget).path());
    // A file left by an earlier run would satisfy the isFile check below even if nothing had been
    // written this time.
    QFile::remove(sTarget);
    // The actions run in the order given, so the fields and the path are set before OK is clicked.
    // The lambda may hold sTarget by reference because the dialog is answered before
    // slExportASCIIData returns.
    A oAnswer("QVX_DlgExportChannel", A::actAll({A::actSetField("poValueComboBox", "X & Y"),
                                                 A::actSetField("poPrecisionSpinBox", 5),
                                                 [&sTarget](QWidget *poWidget) {
                                                     auto *po = qobject_cast<QVX_DlgExportChannel *>(poWidget);
                                                     po->poFileNameLineEdit->setPath(sTarget);
                                                     return A::bClick(po, QDialogButtonBox::Ok);
                                                 }}));
    std::vector<QVX_Channel *> vpoChannels{poSpectrum};
    m_poWindow->slExportASCIIData(&vpoChannels);
    if (!oAnswer.bAnswered() || !QFileInfo(sTarget).isFile()) {
        m_sFailure = "the export: " + oAnswer.sGetFailure();
        return QString();
    }
    m_mapExports.insert(poSpectrum, sTarget);
    return sTarget;
}

void QVX_SpectrumValuesTest::dynamicParametersAgainstNumpy_data()
{
    // The column names and types must match the QFETCH lines of the test.
    QTest::addColumn<int>("iInput");
    QTest::addColumn<int>("iBinSize");
    QTest::addColumn<int>("iHarmonics");
    // Bin size 20 with 6 harmonics also turns on the absolute checks in the test; the other rows
    // are compared with numpy only. The rows with 12 and 20 harmonics reach the two-digit harmonic
    // names, and bins 8 and 4 lie closer to DC than the default bin size.
    QTest::newRow("bin 16, the defaults") << 0 << 20 << 6;
    QTest::newRow("bin 16, bin size 5") << 0 << 5 << 6;
    QTest::newRow("bin 16, bin size 0") << 0 << 0 << 6;
    QTest::newRow("bin 16, bin size 99, 20 harmonics") << 0 << 99 << 20;
    QTest::newRow("bin 8, the defaults") << 1 << 20 << 6;
    QTest::newRow("bin 8, bin size 3, 12 harmonics") << 1 << 3 << 12;
    QTest::newRow("bin 4 beside DC, the defaults") << 2 << 20 << 6;
    QTest::newRow("bin 4 beside DC, bin size 1") << 2 << 1 << 6;
}

void QVX_SpectrumValuesTest::dynamicParametersAgainstNumpy()
{
    QFETCH(int, iInput);
    QFETCH(int, iBinSize);
    QFETCH(int, iHarmonics);
    QVX_FileAIChannel *poSpectrum = m_vpoSpectra.value(iInput);
    QVERIFY(poSpectrum);
    QVX_CalcJob *poJob = poCalculate(kDynamicParametersType, {poSpectrum}, QStringLiteral("QVX_DlgCalcDynamicParameters"),
                                     A::actAll({A::actSetField("poSpinBoxNumHarmonics", iHarmonics),
                                                A::actSetField("poSpinBoxBinSize", iBinSize),
                                                A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}),
                                     QStringLiteral("ENOB (SNR):\t"));
    QVERIFY2(poJob, qPrintable(m_sFailure));
    const QVX_CalcValueInfo *poInfo = poSpectrum->poGetCalcValueInfo(poJob->lGetJobId());
    // Filled by position: 0 to 7 are the eight named values in the order of the list below, and
    // the 2nd harmonic is at 8. With 6 harmonics that makes 8 + 5 = 13 numbers. The checks below
    // and results.f64 rely on this order.
    QVector<double> vdResults;
    for (const char *psz : {"Fundamental\t", "THD:\t", "SNR:\t", "SINAD:\t", "ENOB (SINAD):\t", "ENOB (SNR):\t",
                            "SFDR incl:\t", "SFDR excl:\t"})
        vdResults << dValue(poInfo, QLatin1String(psz));
    // The names are padded to two digits once more than 9 harmonics are asked for: k = 2 gives
    // "02. Harmonic" with 20 harmonics but "2. Harmonic" with 6. A name that does not match would
    // read as NaN.
    auto sHarmonic = [iHarmonics](int k) {
        return (iHarmonics > 9 ? QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) : QString::number(k)) +
               QStringLiteral(". Harmonic\t");
    };
    for (int k = 2; k <= iHarmonics; ++k)
        vdResults << dValue(poInfo, sHarmonic(k));
    qInfo("THD %.2f SNR %.2f SINAD %.2f ENOB %.2f/%.2f 2nd %.2f dBc", vdResults[1], vdResults[2], vdResults[3],
          vdResults[4], vdResults[5], vdResults[8]);
    if (iBinSize == 20 && iHarmonics == 6) {
        // A clean digital sine: no distortion, whatever its bin.
        QVERIFY2(vdResults[8] < -60.0, qPrintable(QString::number(vdResults[8])));
        // SINAD counts distortion and SNR does not, so the two ENOB values part as distortion
        // grows. One bit corresponds to about 6.02 dB between them.
        QVERIFY2(std::abs(vdResults[4] - vdResults[5]) < 1.0,
                 qPrintable(QStringLiteral("%1 against %2").arg(vdResults[4]).arg(vdResults[5])));
    }

    const QString sExported = sExport(poSpectrum);
    QVERIFY2(!sExported.isEmpty(), qPrintable(m_sFailure));
    // The name carries all three parameters, such as dyn_0_20_6, so that no two rows share one.
    QVX_Oracle oOracle(QStringLiteral("spectrumvalues/dyn_%1_%2_%3").arg(iInput).arg(iBinSize).arg(iHarmonics));
    // An exact comparison: only a minimum of precisely -1.0 marks the spectrum as linear for the
    // script.
    const bool bLinear = poSpectrum->dGetMinValue() == -1.0;
    // The file holds bare doubles without names, so their order here is the contract with
    // dyn_params.py.
    QVERIFY(oOracle.bWriteDoubles("params.f64", {-1.0, double(iHarmonics), double(iBinSize), bLinear ? 1.0 : 0.0,
                                                 poSpectrum->dGetJobValue1(), poSpectrum->dGetFullScaleFactor(),
                                                 poSpectrum->dGetToneLevelFactor()}));
    QVERIFY(oOracle.bWriteDoubles("results.f64", vdResults));
    QVERIFY2(oOracle.bRun(QStringLiteral("dyn_params.py"), {sExported}), qPrintable(oOracle.sGetReport()));
}

void QVX_SpectrumValuesTest::signalInfoReadsLevels()
{
    QVX_FileAIChannel *poSpectrum = m_vpoSpectra.value(0);
    QVERIFY(poSpectrum);
    // The padding blanks and the tab belong to the value's name. Without them poEntry finds
    // nothing and the wait runs out.
    QVX_CalcJob *poJob = poCalculate(kSignalInfoType, {poSpectrum}, QStringLiteral("QVX_DlgCalcSingleValueDefault"),
                                     A::actAll({A::actSetField("poCheckBoxLoop", false), A::actClickText("Start")}),
                                     QStringLiteral("Effective:    \t"));
    QVERIFY2(poJob, qPrintable(m_sFailure));
    const QVX_CalcValueInfo *poInfo = poSpectrum->poGetCalcValueInfo(poJob->lGetJobId());
    const CalcResultEntry *poEffective = poEntry(poInfo, QStringLiteral("Effective:    \t"));
    QVERIFY(poEffective);
    QCOMPARE(poEffective->sUnitText, QStringLiteral(" dBFS"));
    const QVector<double> vdResults = {dValue(poInfo, QStringLiteral("Average:      \t")),
                                       dValue(poInfo, QStringLiteral("Minimum:      \t")),
                                       dValue(poInfo, QStringLiteral("Maximum:      \t")), poEffective->oValue.toDouble()};
    qInfo("average %.3f minimum %.3f maximum %.3f effective %.3f dBFS", vdResults[0], vdResults[1], vdResults[2],
          vdResults[3]);
    // A mean power lies between the smallest and largest power, and the logarithm keeps that
    // order. For levels of -20 and 0 dB the mean power is (0.01 + 1) / 2 = 0.505, about -3 dB,
    // while the plain average of the levels is -10 dB. A missing value is NaN and fails here too.
    QVERIFY2(vdResults[1] <= vdResults[3] && vdResults[3] <= vdResults[2], "the effective level lies outside the extremes");
    // Takes the file already written for input 0 if a data row has exported it, and writes it
    // otherwise, so this test can also run alone after initTestCase.
    const QString sExported = sExport(poSpectrum);
    QVERIFY2(!sExported.isEmpty(), qPrintable(m_sFailure));
    QVX_Oracle oOracle(QStringLiteral("spectrumvalues/signalinfo"));
    QVERIFY(oOracle.bWriteDoubles("results.f64", vdResults));
    QVERIFY2(oOracle.bRun(QStringLiteral("spectrum_levels.py"), {sExported}), qPrintable(oOracle.sGetReport()));
}

int main(int argc, char *argv[])
{
    // Built before lRunTests is called, so its members touch no window; m_poWindow stays null
    // until initTestCase.
    QVX_SpectrumValuesTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxspectrumvalues");
    oRow.sPass = QStringLiteral("the Info dock reads the demo spectra's values as numpy does from their export");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxspectrumvalues_test.moc"
