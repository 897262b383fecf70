// SPDX-License-Identifier: GPL-3.0-or-later
// The FIR filter's settings dialog, reached through the job as the program
// registers it: Start writes the job's fields and designs its working
// coefficients (the low pass equal to scipy's firwin with a Hamming
// window; high and band pass at unit gain in their pass band; custom
// coefficients kept with their order), Cancel leaves the job; a picture
// for a look.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cmath>
#include <complex>
#include <cstring>

#include "dialogs/calculation/qvx_dlgcalcfir.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
// Amplitude response of the taps at a frequency fraction.
double dGain(const std::vector<double>& vd, double dFraction)
{
    std::complex<double> o;
    for (size_t k = 0; k < vd.size(); ++k)
        o += vd[k] * std::polar(1.0, -2.0 * M_PI * dFraction * double(k));
    return std::abs(o);
}

std::vector<double> vdFirwin(uint32_t dwOrder, double dCutOff)
{
    QVX_Oracle oOracle("dlgcalcfir_firwin");
    if (!oOracle.bRun("fir_filter.py", {"design", QString::number(dwOrder), "low", QString::number(dCutOff), "0"}))
        return {};
    QFile oFile(oOracle.sGetFolder() + "/taps.f64");
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ab = oFile.readAll();
    std::vector<double> vd(size_t(ab.size()) / sizeof(double));
    std::memcpy(vd.data(), ab.constData(), vd.size() * sizeof(double));
    return vd;
}
}  // namespace

class QVX_DlgCalcFIRTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVX_DlgCalcFIR::vRegister(); }
    void startDesignsTheFilter_data();
    void startDesignsTheFilter();
    void customCoefficientsKept();
    void cancelLeavesTheJob();
    void picture();
};

void QVX_DlgCalcFIRTest::startDesignsTheFilter_data()
{
    QTest::addColumn<QString>("sType");
    QTest::addColumn<int>("iOrder");
    QTest::addColumn<int>("iType");
    QTest::addColumn<int>("iTaps");
    QTest::newRow("low pass") << "Low pass" << 63 << 0 << 64;
    // A high pass needs an even order: 63 becomes 64.
    QTest::newRow("high pass") << "High pass" << 63 << 1 << 65;
    QTest::newRow("band pass") << "Band pass" << 100 << 2 << 101;
}

void QVX_DlgCalcFIRTest::startDesignsTheFilter()
{
    QFETCH(QString, sType);
    QFETCH(int, iOrder);
    QFETCH(int, iType);
    QFETCH(int, iTaps);
    using A = QVX_DialogAnswerer;
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    {
        // No source rate yet: the cut-offs are fractions of it.
        A oAnswer("QVX_DlgCalcFIR",
                  A::actAll({A::actSetField("poComboFilterType", sType), A::actSetField("poSpinOrder", iOrder),
                             A::actSetField("poSpinCutOffLow", 0.1), A::actSetField("poSpinCutOffHigh", 0.2),
                             A::actSetField("poCheckDelayCorrection", false), A::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("FIR"));
    }
    QCOMPARE(oJob.lGetFilterType(), iType);
    QCOMPARE(int(oJob.dwGetOrder()), iTaps - 1);
    QCOMPARE(oJob.dGetCutOffLow(), 0.1);
    QCOMPARE(oJob.dGetCutOffHigh(), 0.2);
    QCOMPARE(oJob.lGetWindow(), 5);
    QVERIFY(!oJob.bGetDelayCorrection());
    QVERIFY(oJob.bGetGainCorrection());
    const std::vector<double> vd = oJob.roCoefficients().vdGetWorking();
    QCOMPARE(int(vd.size()), iTaps);
    if (iType == 0) {
        const std::vector<double> vdScipy = vdFirwin(uint32_t(iOrder), 0.1);
        QCOMPARE(vdScipy.size(), vd.size());
        for (size_t k = 0; k < vd.size(); ++k)
            QVERIFY2(std::fabs(vd[k] - vdScipy[k]) < 1e-12, qPrintable(QString("tap %1").arg(k)));
    } else if (iType == 1) {
        QVERIFY(std::fabs(dGain(vd, 0.5) - 1.0) < 1e-9);
        QVERIFY(dGain(vd, 0.0) < 1e-9);
    } else {
        QVERIFY(std::fabs(dGain(vd, 0.15) - 1.0) < 1e-9);
        QVERIFY(dGain(vd, 0.0) < 1e-3);
        QVERIFY(dGain(vd, 0.45) < 1e-2);
    }
    // Symmetric taps: linear phase.
    for (size_t k = 0; k < vd.size() / 2; ++k)
        QVERIFY(std::fabs(vd[k] - vd[vd.size() - 1 - k]) < 1e-15);
}

void QVX_DlgCalcFIRTest::customCoefficientsKept()
{
    using A = QVX_DialogAnswerer;
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    oJob.roCoefficients().vSetCoefficients({0.2, 0.3, 0.5});
    A oAnswer("QVX_DlgCalcFIR", A::actAll({A::actSetField("poComboFilterType", "Custom coefficients"),
                                           A::actClickText("Start")}));
    QVERIFY(oJob.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oJob.lGetFilterType(), 4);
    QCOMPARE(oJob.dwGetOrder(), 2u);
    QCOMPARE(oJob.roCoefficients().vdGetWorking(), std::vector<double>({0.2, 0.3, 0.5}));
}

void QVX_DlgCalcFIRTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    oJob.roCoefficients().vSetCoefficients({1.0});
    oJob.vSetDestChBaseName("Kept");
    A oAnswer("QVX_DlgCalcFIR", A::actAll({A::actSetField("poComboFilterType", "High pass"),
                                           A::actSetField("poSpinOrder", 200), A::actReject()}));
    QVERIFY(!oJob.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oJob.lGetFilterType(), 0);
    QCOMPARE(oJob.dwGetOrder(), 63u);
    QCOMPARE(oJob.roCoefficients().vdGetWorking(), std::vector<double>({1.0}));
    QCOMPARE(oJob.sGetDestChBaseName(), QStringLiteral("Kept"));
}

void QVX_DlgCalcFIRTest::picture()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcfir";
    QVERIFY(QDir().mkpath(sDir));
    QVX_DlgCalcFIR oDialog("FIR");
    oDialog.vSetSampleRate(1e6);
    QVERIFY(oDialog.grab().save(sDir + "/fir.png"));
}

QTEST_MAIN(QVX_DlgCalcFIRTest)
#include "qvxdlgcalcfir_test.moc"
