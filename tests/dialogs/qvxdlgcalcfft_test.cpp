// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT / PSD settings dialog, opened for real by the job: the codes its
// lists carry, what starting writes into the job, what cancelling leaves,
// and a picture for review.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QSpinBox>
#include <QtTest>

#include "qvxdialoganswerer.h"
#include "qvx_dlgcalcfft.h"
#include "qvx_fftcalc.h"
#include "qvx_jobcalcfft.h"
#include "qvx_testpaths.h"

namespace {
// Tests the FFT dialog at two levels: on its own, for the codes behind its list entries, and
// opened by a QVX_JobCalcFFT, for what Start and Cancel do to the job. Two helpers serve this: one
// reads a combo box as pairs of text and code, the other builds a scripted step for the zero
// padding group. The job tests arm an answerer, call bExecSettingsDialog() and then compare the
// job's getters. The last test connects a dialog to a job's fields by hand and saves its picture.
QVector<QPair<QString, int>> voItems(const QComboBox* poCombo)
{
    // Entries are taken in display order, so a comparison checks the sequence as well as the
    // codes. An entry without a code would read as 0, because toInt() yields 0 for an empty value.
    QVector<QPair<QString, int>> vo;
    for (int i = 0; i < poCombo->count(); ++i)
        vo.append({poCombo->itemText(i), poCombo->itemData(i).toInt()});
    return vo;
}

// Sets the checkable group and its length in one step. The values are captured by copy because the
// step runs later, when the dialog is open. Returning false when a widget isn't found reports the
// step as failed instead of using a null pointer.
QVX_DialogAnswerer::Action actPadding(bool bOn, int iLength)
{
    return [bOn, iLength](QWidget* poDialog) {
        auto* poGroup = poDialog->findChild<QGroupBox*>("poGroupZeroPadding");
        auto* poSpin = poDialog->findChild<QSpinBox*>("poSpinZeroPaddedLength");
        if (!poGroup || !poSpin)
            return false;
        poGroup->setChecked(bOn);
        poSpin->setValue(iLength);
        return true;
    };
}
}  // namespace

class QVX_DlgCalcFFTTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVX_DlgCalcFFT::vRegister(); }
    void codesOfTheLists();
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void picture();
};

void QVX_DlgCalcFFTTest::codesOfTheLists()
{
    QVX_DlgCalcFFT oDialog("FFT");
    // The root sign is built from its code point, which keeps the expected text independent of the
    // encoding of the source.
    const QString sRootHz = QString(QChar(0x221A)) + "Hz";
    using Items = QVector<QPair<QString, int>>;
    // Codes are not list positions: "Blackman-Harris" is at index 6 but carries 7, and "Flat-Top"
    // at index 7 carries 9. Storing the index instead of the item data would select another
    // window.
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboWindow")),
             Items({{"Rectangle", 0}, {"Triangle", 1}, {"Sine", 2}, {"Hanning", 3}, {"Hamming", 4},
                    {"Blackman", 5}, {"Blackman-Harris", 7}, {"Flat-Top", 9}}));
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboCorrection")), Items({{"Amplitude", 0}, {"Energy", 1}}));
    // The order shown is not the numeric order of the codes, so sorting the entries would break
    // this comparison.
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboAmplitudeUnit")),
             Items({{"Voltage (RMS)", 0}, {"dBV", 3}, {"dBm", 7}, {"dBc", 4}, {"dBFS", 9}}));
    QCOMPARE(voItems(oDialog.findChild<QComboBox*>("poComboDensityUnit")),
             Items({{"dBm/Hz", 6}, {"V/" + sRootHz, 5}, {"dBV/" + sRootHz, 8}}));
    // Padding off while the length is 0, proposing 16384.
    int64_t llPadded = 0;
    oDialog.vSetZeroPaddedLength(&llPadded);
    QVERIFY(!oDialog.findChild<QGroupBox*>("poGroupZeroPadding")->isChecked());
    QCOMPARE(oDialog.findChild<QSpinBox*>("poSpinZeroPaddedLength")->value(), 16384);
    // A window only settings files carry shows the first entry.
    int32_t lWindow = 8;
    // Code 8 lies in the gap between 7 and 9, so no entry matches it.
    oDialog.vSetWindowType(&lWindow);
    QCOMPARE(oDialog.findChild<QComboBox*>("poComboWindow")->currentData().toInt(), 0);
}

void QVX_DlgCalcFFTTest::startWritesTheJob()
{
    QVX_JobCalcFFT oJob("FFT", nullptr, 5, 0);
    // Steps run against the open dialog and the click on Start comes last, since it closes the
    // dialog.
    QVX_DialogAnswerer oAnswer(
        "QVX_DlgCalcFFT",
        QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboWindow", "Blackman-Harris"),
                                    QVX_DialogAnswerer::actSetField("poComboCorrection", "Energy"),
                                    QVX_DialogAnswerer::actSetField("poComboAmplitudeUnit", "dBm"),
                                    QVX_DialogAnswerer::actSetField("poCheckPhase", true),
                                    QVX_DialogAnswerer::actSetField("poComboPhaseUnit", "Radians"),
                                    QVX_DialogAnswerer::actSetField("poCheckDensity", true),
                                    QVX_DialogAnswerer::actSetField("poComboDensityUnit", "dBm/Hz"),
                                    QVX_DialogAnswerer::actSetField("poEditDestChBaseName", "Spectrum"),
                                    actPadding(true, 4096), QVX_DialogAnswerer::actClickText("Start")}));
    QVERIFY(oJob.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oJob.lGetWindowType(), 7);
    QCOMPARE(*oJob.plCorrection(), 1);
    QCOMPARE(oJob.lGetAmplitudeUnit(), int32_t(kFFTUnitDBm));
    // The result kinds are bits: the job starts with 1, as the cancel test shows, and the phase
    // and density boxes add the other two, giving 7.
    QCOMPARE(oJob.dwGetResultKinds(), 7u);
    QCOMPARE(oJob.lGetPhaseUnit(), int32_t(QVX_JobCalcFFT::kPhaseRadians));
    QCOMPARE(oJob.lGetDensityUnit(), int32_t(kFFTUnitDBmPerHz));
    QCOMPARE(oJob.llGetZeroPadded(), int64_t(4096));
    QCOMPARE(oJob.sGetDestChBaseName(), QString("Spectrum"));
    // The job's own result file in the calculation folder.
    QCOMPARE(oJob.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oJob.sGetResultFileName());

    // Turning padding off again writes 0.
    QVX_DialogAnswerer oAgain("QVX_DlgCalcFFT", QVX_DialogAnswerer::actAll({actPadding(false, 4096),
                                                                           QVX_DialogAnswerer::actClickText("Start")}));
    QVERIFY(oJob.bExecSettingsDialog());
    QVERIFY2(oAgain.bAnswered(), qPrintable(oAgain.sGetFailure()));
    QCOMPARE(oJob.llGetZeroPadded(), int64_t(0));
    // This second round never touches the window list. Still finding 7 shows that the dialog
    // opened with the job's value and not with the default 3.
    QCOMPARE(oJob.lGetWindowType(), 7);
}

void QVX_DlgCalcFFTTest::cancelLeavesTheJob()
{
    QVX_JobCalcFFT oJob("FFT", nullptr, 6, 0);
    QVX_DialogAnswerer oAnswer(
        "QVX_DlgCalcFFT", QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboWindow", "Flat-Top"),
                                                      QVX_DialogAnswerer::actSetField("poCheckPhase", true),
                                                      QVX_DialogAnswerer::actReject()}));
    QVERIFY(!oJob.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Code 3 is "Hanning", the job's initial window, and not the 9 of the "Flat-Top" picked before
    // the cancel.
    QCOMPARE(oJob.lGetWindowType(), 3);
    QCOMPARE(oJob.dwGetResultKinds(), 1u);
    // Here 9 is a unit code, "dBFS", unrelated to the window list's 9.
    QCOMPARE(oJob.lGetAmplitudeUnit(), 9);
}

void QVX_DlgCalcFFTTest::picture()
{
    QVX_JobCalcFFT oJob("FFT", nullptr, 7, 0);
    *oJob.pdwResultKinds() = QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultDensity;
    QVX_DlgCalcFFT oDialog("FFT");
    oDialog.vSetDisplayList({{"Analog 1", 3, 0}});
    // The setters receive pointers into the job, so the job is declared first and outlives the
    // dialog.
    oDialog.vSetAddToDisplays(oJob.pbAddToDisplays());
    oDialog.vSetWindowType(oJob.plWindowType());
    oDialog.vSetCorrection(oJob.plCorrection());
    oDialog.vSetAmplitudeUnit(oJob.plAmplitudeUnit());
    oDialog.vSetResultKinds(oJob.pdwResultKinds());
    oDialog.vSetPhaseUnit(oJob.plPhaseUnit());
    oDialog.vSetDensityUnit(oJob.plDensityUnit());
    oDialog.vSetZeroPaddedLength(oJob.pllZeroPadded());
    oDialog.show();
    // The result kinds set above lack the phase bit, so the phase unit must be greyed out as soon
    // as the dialog is shown.
    QVERIFY(!oDialog.findChild<QComboBox*>("poComboPhaseUnit")->isEnabled());
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcfft";
    QVERIFY(QDir().mkpath(sDir));
    QVERIFY(oDialog.grab().save(sDir + "/dlgcalcfft.png"));
}

QTEST_MAIN(QVX_DlgCalcFFTTest)
#include "qvxdlgcalcfft_test.moc"
