// SPDX-License-Identifier: GPL-3.0-or-later
// The main road with the cycle and noise measurements: the program
// acquires the demo sine, "Frequency", "Cycle Signal Info (Av)" and "RMS
// Noise" are requested on the card channel through the program's
// calculation control, their dialogs are started (and pictured), and the
// jobs' values reach the channel's value info.
// ctest-labels: threads
#include <QAction>
#include <QRegularExpression>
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
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/krvm_demo_signal.h"

namespace {
// The job of that type the request made on the channel.
QVX_CalcJob* poJobOf(int32_t lType, QVX_Channel* poSource)
{
    for (QVX_Job* poCandidate : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalcJob = qobject_cast<QVX_CalcJob*>(poCandidate))
            if (poCalcJob->lGetJobType() == lType && poCalcJob->vpoGetSources() == std::vector<QVX_Channel*>{poSource})
                return poCalcJob;
    return nullptr;
}

// Saves a picture of the dialog, unticks the loop and starts it.
QVX_DialogAnswerer::Action actPictureAndStart(const QString& sPicture)
{
    return [sPicture](QWidget* poDialog) {
        poDialog->grab().save(sPicture);
        return QVX_DialogAnswerer::bSetField(poDialog, QStringLiteral("poCheckBoxLoop"), false) &&
               QVX_DialogAnswerer::bClickText(poDialog, QStringLiteral("Start"));
    };
}

double dBase(const CalcResultEntry& roEntry, const QString& sBaseUnit)
{
    const QString sUnit = roEntry.sUnitText.trimmed();
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1.0;
    if (sUnit.size() == sBaseUnit.size() + 1 && sUnit.endsWith(sBaseUnit))
        dFactor = std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}
}  // namespace

class QVX_CycleAcquisitionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cyclesAndNoiseOfTheDemoSine();

private:
    const CalcResultSet* poRequest(int32_t lType, const QString& sTitle);
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_DevAIChannel* m_poCard = nullptr;
    QString m_sPictures;
};

void QVX_CycleAcquisitionTest::initTestCase()
{
    m_sPictures = QString(QVX_TEST_TMPDIR) + "/qvxcycleacquisition";
    QVERIFY(bPrepareAppTestHome(m_sPictures));
    vResetAppProgramSettings();
    // The window is made here, not by the program's start-up: the value
    // jobs' dialog is registered as that start-up does.
    QVX_DlgCalcSingleValueDefault::vRegister();
}

void QVX_CycleAcquisitionTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    vDeleteAppSingletons();
}

// Requests the calculation on the card channel, answers its dialog and
// gives the job's results once its run is done.
const CalcResultSet* QVX_CycleAcquisitionTest::poRequest(int32_t lType, const QString& sTitle)
{
    QVX_CalculationControl* poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    if (!poCalc)
        return nullptr;
    QString sPicture = sTitle;
    sPicture.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault",
                                   actPictureAndStart(m_sPictures + "/" + sPicture + ".png"));
        poCalc->slDoCalculation(lType, {m_poCard});
        if (!oAnswer.bAnswered() || oAnswer.sGetTitle() != sTitle)
        {
            qWarning("dialog: %s, title %s", qPrintable(oAnswer.sGetFailure()), qPrintable(oAnswer.sGetTitle()));
            return nullptr;
        }
    }
    QVX_CalcJob* poJob = poJobOf(lType, m_poCard);
    if (!poJob)
        return nullptr;
    // Read once the run is done (the done flag is set after its last write).
    qvxwait::bUntil([poJob] { return poJob->bIsDone() && !poJob->bIsRunning(); }, 20000);
    const QVX_CalcValueInfo* poInfo = m_poCard->poGetFileChannel()->poGetCalcValueInfo(poJob->lGetJobId());
    return poInfo && !poInfo->byGetPlaceholder() ? poInfo->poGetResults() : nullptr;
}

void QVX_CycleAcquisitionTest::cyclesAndNoiseOfTheDemoSine()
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
    m_poCard = poSettings->poGetDevice(0)->m_voAIChannels.value(0);
    QVERIFY(m_poCard);
    QList<int> llStates{poSettings->lGetGUIState()};
    connect(poWindow->poGetControl(), &QVX_Control::sigGUIStateChanged, this, [&llStates, poSettings] {
        if (llStates.last() != poSettings->lGetGUIState())
            llStates.append(poSettings->lGetGUIState());
    });
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(llStates.size() >= 3 && llStates.last() == 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    QVX_FileChannel* poData = m_poCard->poGetFileChannel();
    QVERIFY(poData && poData->bIsDataValid());

    // The demo sine of channel 0: its frequency, and its amplitude in codes
    // of the input's range.
    const double dRate = poData->dGetSampleRate(false);
    const double dFrequency = krvmdemo::dFrequency(0);
    const double dCodes = krvmdemo::dAmplitudeMv(0) / poData->lGetRangeMax() *
                          double((int64_t(1) << (poData->wGetResolution() - 1)) - 1);
    qInfo("demo sine: %g S/s, %g Hz, %g codes, %lld samples", dRate, dFrequency, dCodes,
          static_cast<long long>(poData->qwGetLen(false)));

    const CalcResultSet* poSet = poRequest(11, QStringLiteral("Frequency"));
    QVERIFY(poSet);
    const CalcResultEntry& roFrequency = poSet->loEntries.value(0);
    qInfo("%s%g%s", qPrintable(roFrequency.sName), roFrequency.oValue.toDouble(), qPrintable(roFrequency.sUnitText));
    QCOMPARE(roFrequency.sName, QStringLiteral("Frequency: \t"));
    QVERIFY(std::abs(dBase(roFrequency, QStringLiteral("Hz")) / dFrequency - 1.0) < 1e-6);

    poSet = poRequest(9, QStringLiteral("Cycle Signal Info (Av)"));
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.value(0).sName, QStringLiteral("Cycle Info (Zero 50%, Low 10%, High 90%)"));
    const CalcResultSet* poDuty = poSet->poGetChild(QStringLiteral("Duty Cycle:\t"));
    QVERIFY(poDuty && std::abs(poDuty->loEntries.value(0).oValue.toDouble() - 50.0) < 0.01);

    // The demo input carries no noise: its RMS deviation is the sine's
    // effective value, amplitude / sqrt(2), over the whole periods.
    poSet = poRequest(23, QStringLiteral("RMS Noise"));
    QVERIFY(poSet);
    const double dLsb = poSet->loEntries.value(0).oValue.toDouble();
    qInfo("rms noise: %g LSB, %g%s", dLsb, poSet->loEntries.value(1).oValue.toDouble(),
          qPrintable(poSet->loEntries.value(1).sUnitText));
    QVERIFY(std::abs(dLsb / (dCodes / std::sqrt(2.0)) - 1.0) < 0.005);
}

QTEST_MAIN(QVX_CycleAcquisitionTest)
#include "qvxcycleacquisition_test.moc"
