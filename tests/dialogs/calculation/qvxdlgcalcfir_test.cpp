// SPDX-License-Identifier: GPL-3.0-or-later
// The FIR filter dialog and its coefficient editor, driven through their
// widgets: the type, order and entry rules, the live design with its red
// message, the response plot (against numpy), what Ok writes into a real
// job through the registered opener; the editor's table, clipboard, files
// (loads as a table of small texts, the save round trip, Octave when
// installed) and its hand-over to "User defined".
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "dialogs/calculation/qvx_dlgcalcfir.h"
#include "dialogs/calculation/qvx_dlgfircoeffedit.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace {
using A = QVX_DialogAnswerer;

// Puts a hand-made set into the record without running a design, so the record does not become
// valid by it. The values land in the designed set; the set in use stays as it is until a dialog
// is confirmed with Start.
void vSetSet(QVX_FIRCoefficients& ro, const std::vector<double>& vd)
{
    // The count comes first because the loop writes by index into rows that must already exist.
    ro.vSetCount(uint32_t(vd.size()));
    for (size_t i = 0; i < vd.size(); ++i)
        ro.vSetCoefficient(uint32_t(i), vd[i]);
}

// The dialog on a job's fields, set up in the order the opener uses.
void vSetUp(QVX_DlgCalcFIR& roDialog, QVX_JobCalcFIR& roJob, std::vector<QVX_Channel*>* pvpoSelected)
{
    // The same list serves as the channels offered and the channels ticked, so a dialog set up
    // here starts with all its sources selected, or with none when the list is empty.
    roDialog.vSetChannelLists(*pvpoSelected, pvpoSelected, true);
    // From here on the dialog mostly gets pointers to the job's own fields, so the job has to
    // outlive the dialog. The tests declare the job first for that reason.
    roDialog.vSetDestPath(roJob.psDestPath());
    roDialog.vSetDestChBaseName(roJob.psDestChBaseName());
    roDialog.vSetJobRunning(false);
    roDialog.vSetUseTmpFile(roJob.pbUseTmpFile());
    roDialog.vSetAutoStore(roJob.pbAutoStore());
    roDialog.vSetOrder(roJob.pdwOrder());
    roDialog.vSetCutOffFrequencies(roJob.pdCutOffLow(), roJob.pdCutOffHigh());
    // This is the job's live record: each design the dialog runs is visible through
    // roCoefficients() at once, while type, order and cut-offs reach the job only on Start.
    roDialog.vSetCoefficients(roJob.poCoefficients());
    roDialog.vSetWindow(roJob.plWindow());
    roDialog.vSetFilterType(roJob.plFilterType());
    roDialog.vSetDelayCorrection(roJob.pbDelayCorrection());
    roDialog.vSetGainCorrection(roJob.pbGainCorrection());
}

// Finds a child widget by its object name, at any depth. The result is null when the name or the
// type does not fit, and most callers use it unchecked, so renaming a widget in the dialog means
// renaming it here too.
template <typename T>
T* po(QWidget& roDialog, const char* pszName)
{
    return roDialog.findChild<T*>(QLatin1String(pszName));
}

// isEnabled() also takes the parents into account: a chooser inside a switched-off group box reads
// as disabled. A name that finds nothing reads as disabled as well.
bool bEnabled(QWidget& roDialog, const char* pszName)
{
    const auto* poWidget = po<QWidget>(roDialog, pszName);
    return poWidget && poWidget->isEnabled();
}

// Types into the spin box and leaves it, as a user does.
void vTypeOrder(QVX_DlgCalcFIR& roDialog, int iOrder)
{
    // The spin box can only take the keyboard focus while its window is the active one, hence the
    // activation and the wait. A QVERIFY that fails in here leaves just this helper; the calling
    // test runs on to its own checks.
    auto* poOrder = po<QSpinBox>(roDialog, "poSpinBoxOrder");
    QApplication::setActiveWindow(&roDialog);
    poOrder->setFocus();
    QVERIFY(QTest::qWaitFor([poOrder] { return poOrder->hasFocus(); }));
    // Typed digits replace the selected text. Without the selection a 9 typed into a box showing 8
    // would be added to the 8 instead of replacing it.
    poOrder->selectAll();
    QTest::keyClicks(poOrder, QString::number(iOrder));
    // Leaving the box finishes the entry.
    poOrder->clearFocus();
}

// Clicks Yes where the box has it, else Ok.
A::Action actYesOrOk()
{
    // One action fits both boxes of a save: the question whether to replace a file has a Yes
    // button, the refusal has only Ok. The second click is tried only when the first finds no
    // button.
    return [](QWidget* poBox) { return A::bClick(poBox, QDialogButtonBox::Yes) || A::bClick(poBox, QDialogButtonBox::Ok); };
}

// The text of the dialog's message label. It is empty while the last design succeeded, so the
// tests use it as the sign of a good or a failed design.
QString sRedText(QVX_DlgCalcFIR& roDialog)
{
    return po<QLabel>(roDialog, "poHelpLabel")->text();
}

QStringList lsTableTexts(QVX_DlgFIRCoeffEdit& roEditor)
{
    QStringList ls;
    auto* poTable = po<QTableWidget>(roEditor, "poTableCoefficients");
    for (int r = 0; r < poTable->rowCount(); ++r)
        ls << (poTable->item(r, 0) ? poTable->item(r, 0)->text() : QStringLiteral("<none>"));
    return ls;
}

// The folder for the files of these tests, made on demand. mkpath() also succeeds when the folder
// is there already, so it can be called as often as needed, and files of an earlier run may still
// lie in it.
QString sFolder()
{
    const QString s = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcfir";
    QDir().mkpath(s);
    return s;
}

// A channel of the settings' list (the ones a new job offers) at 1 MS/s,
// taken out again when the returned guard ends.
struct ListedSource
{
    // Keep the guard as a named local. A temporary would take the channel out of the settings at
    // the end of its own statement, before a dialog could offer it.
    explicit ListedSource(int32_t lId) : po(new QVX_FileAIChannel(lId))
    {
        // At 1 MS/s a cut-off in Hz is the ratio times a million, so 100000 Hz stands for 0.1
        // throughout the tests.
        po->vSetSampleRate(1e6);
        QVX_Settings::poGetInstance()->vAddFileChannel(po);
    }
    ~ListedSource() { QVX_Settings::poGetInstance()->vRemoveFileChannel(po); }
    QVX_FileAIChannel* po;
};

// Writes the bytes exactly as given: without the text flag no line end is translated, which the CR
// LF row of the load test needs. The file is flushed and closed when oFile goes out of scope, so
// it is complete on return.
void vWrite(const QString& sPath, const QByteArray& ab)
{
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oFile.write(ab);
}
}  // namespace

// Tests reach the dialog in two ways: built directly and filled by vSetUp(), or opened by the
// job's bExecSettingsDialog(), which blocks while an answerer works the widgets. The editor is
// mostly built directly on a coefficient record. Every test makes its own job or record; the
// settings instance, the clipboard and the test folder are shared, so a test that adds to the
// settings has to take it out again.
class QVX_DlgCalcFIRTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QVX_Settings::poGetInstance());
        // Must run before any test that calls bExecSettingsDialog(), since that call finds the
        // dialog through the opener registered here. QtTest runs initTestCase() ahead of all other
        // slots.
        QVX_DlgCalcFIR::vRegister();
    }
    void itemsAndEntryModes();
    void highPassOrderSteps();
    void failedDesignBlocksOk();
    void lowPassAt48kHz();
    void userDefinedKeepsSet();
    void responsePlot();
    void startWritesTheJob();
    void interpolatedSourceKeepsRatio();
    void editorTable();
    void editorClipboard();
    void editorSaveAndOctave();
    void editorLoads_data();
    void editorLoads();
    void editorFileErrors();
    void editorMakesUserDefined();
};

void QVX_DlgCalcFIRTest::itemsAndEntryModes()
{
    // Both blocks below work on this one job. Its defaults are what the first checks rely on: a
    // low pass with cut-off ratio 0.25, order 63 and the Hamming window.
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    {
        // No source: ratios typed, no frequency choosers.
        std::vector<QVX_Channel*> vpoNone;
        QVX_DlgCalcFIR oDialog("FIR");
        vSetUp(oDialog, oJob, &vpoNone);
        auto* poType = po<QComboBox>(oDialog, "poComboBoxType");
        QCOMPARE(poType->count(), 4);
        QCOMPARE(poType->itemText(3), QString("User defined"));
        QCOMPARE(poType->itemData(3).toInt(), int(FIR_USERDEFINED));
        QCOMPARE(po<QComboBox>(oDialog, "poComboBoxWindow")->currentText(), QString("Hamming"));
        QCOMPARE(oDialog.sHelpDocument, QString("setupcalcfir.html"));
        QVERIFY(!po<QDoubleSpinBox>(oDialog, "poSpinBoxFgLow")->isHidden());
        QVERIFY(po<QWidget>(oDialog, "poClkComboCutOffFreq")->isHidden());
        QCOMPARE(po<QDoubleSpinBox>(oDialog, "poSpinBoxFgLow")->value(), 0.25);
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        // Nothing to filter: no Ok, whatever the design says.
        QVERIFY(oJob.roCoefficients().bIsValid());
        // Ok needs two things, a valid design and at least one ticked source. Here the design is
        // valid, so the missing source alone keeps the button off.
        QVERIFY(!oDialog.poGetOkButton()->isEnabled());
        // A typed ratio designs at once.
        auto* poLow = po<QDoubleSpinBox>(oDialog, "poSpinBoxFgLow");
        poLow->setValue(0.1);
        // The default order 63 gives 63 + 1 = 64 coefficients. The size counts one more than the
        // order in every design check.
        QCOMPARE(oJob.roCoefficients().vdGetDesigned().size(), size_t(64));
        // The amplitude at the typed cut-off has to be near the -3 dB value 0.7071, here anywhere
        // from about 0.607 to 0.807. A design still made for 0.25 would pass 0.1 almost
        // unweakened, near 1.
        QVERIFY(std::fabs(QVX_FIRCoefficients::dAmplitude(oJob.roCoefficients().vdGetDesigned(), 0.1) -
                          M_SQRT1_2) <= 0.1);
    }
    {
        // A source at 1 MS/s: the cut-offs in Hz, the ratios hidden.
        QVX_FileAIChannel oSource(7);
        oSource.vSetSampleRate(1e6);
        std::vector<QVX_Channel*> vpoSelected{&oSource};
        QVX_DlgCalcFIR oDialog("FIR");
        vSetUp(oDialog, oJob, &vpoSelected);
        QVERIFY(po<QDoubleSpinBox>(oDialog, "poSpinBoxFgLow")->isHidden());
        auto* poFreq = po<QVX_ClockComboSpinBox>(oDialog, "poClkComboCutOffFreq");
        QVERIFY(!poFreq->isHidden());
        // 0.25 of 1 MS/s. The 0.1 typed into the first dialog is gone because that dialog was
        // never confirmed: only the coefficients followed it, not the job's cut-off.
        QCOMPARE(poFreq->dGetValue(), 250000.0);
        // Half the sample rate, the highest frequency the sampled signal can carry; as a ratio it
        // is 0.5.
        QCOMPARE(poFreq->dGetMaximum(), 500000.0);
        QCOMPARE(oDialog.dGetHalfSampleRate(), 500000.0);
        // A low pass has one edge, so the second frequency stays locked until a type with two
        // edges is chosen.
        QVERIFY(!bEnabled(oDialog, "poClkComboCutOffFreqHigh"));
        po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("Band pass");
        QVERIFY(bEnabled(oDialog, "poClkComboCutOffFreqHigh"));
        oDialog.show();
        QVERIFY(oDialog.poGetOkButton()->isEnabled());
        // A frequency change designs at once.
        poFreq->slSetClockValue(100000.0);
        // The frequency was changed while "Band pass" was chosen. Going back to the low pass
        // designs again from the widgets, so 100000 Hz must come out as the ratio 0.1.
        po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("Low pass");
        QVERIFY(std::fabs(QVX_FIRCoefficients::dAmplitude(oJob.roCoefficients().vdGetDesigned(), 0.1) -
                          M_SQRT1_2) <= 0.1);
    }
}

void QVX_DlgCalcFIRTest::highPassOrderSteps()
{
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    // An odd order means an even number of coefficients, and a symmetric filter of that length has
    // a zero at half the sample rate, where a high pass must let the signal through. The 7 is
    // there to be corrected.
    oJob.vSetOrder(7);
    QVX_FileAIChannel oSource(7);
    oSource.vSetSampleRate(1e6);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFIR oDialog("FIR");
    vSetUp(oDialog, oJob, &vpoSelected);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poOrder = po<QSpinBox>(oDialog, "poSpinBoxOrder");
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("High pass");
    // 7 is raised to the next even order, not lowered to 6.
    QCOMPARE(poOrder->value(), 8);
    // With a step of 2 the arrow buttons go from one even order to the next. Typed numbers bypass
    // the step and need the correction tested below.
    QCOMPARE(poOrder->singleStep(), 2);
    QCOMPARE(oJob.roCoefficients().vdGetDesigned().size(), size_t(9));
    // 9 typed becomes 10 before the design runs (an odd high pass would fail).
    vTypeOrder(oDialog, 9);
    QCOMPARE(poOrder->value(), 10);
    QCOMPARE(oJob.roCoefficients().vdGetDesigned().size(), size_t(11));
    QVERIFY(sRedText(oDialog).isEmpty());
    // Back to low pass: any order.
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("Low pass");
    QCOMPARE(poOrder->singleStep(), 1);
    vTypeOrder(oDialog, 9);
    QCOMPARE(poOrder->value(), 9);
    // Order 9 with its 10 coefficients stays as typed: a low pass may have its zero at half the
    // sample rate.
    QCOMPARE(oJob.roCoefficients().vdGetDesigned().size(), size_t(10));
}

void QVX_DlgCalcFIRTest::failedDesignBlocksOk()
{
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    // The order is even, so it suits the high pass, and the window chosen later is the only cause
    // left for a failing design.
    oJob.vSetOrder(64);
    QVX_FileAIChannel oSource(7);
    oSource.vSetSampleRate(1e6);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFIR oDialog("FIR");
    vSetUp(oDialog, oJob, &vpoSelected);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("High pass");
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    // Hanning's unequal ends break the high pass's symmetry.
    po<QComboBox>(oDialog, "poComboBoxWindow")->setCurrentText("Hanning");
    // The record itself carries the failure; the red text, the Ok button and the edit button
    // checked below follow from it.
    QVERIFY(!oJob.roCoefficients().bIsValid());
    QVERIFY(sRedText(oDialog).startsWith("Could not calculate a set of coefficients that match the cutoff frequency."));
    // The message says what the design ran into.
    QVERIFY2(sRedText(oDialog).contains("\"Hanning\" weighs the first and the last coefficient differently"),
             qPrintable(sRedText(oDialog)));
    QVERIFY(!oDialog.poGetOkButton()->isEnabled());
    QVERIFY(!bEnabled(oDialog, "poButtonEditCoefficients"));
    // Ticking a source again does not bring Ok back while the design fails.
    auto* poList = po<QWidget>(oDialog, "poDlgCheckedChannelList");
    // Emits the list's signal as ticking a channel would. The handler looks at the selection
    // again, and it has to keep the failed design in mind when it decides about Ok.
    QMetaObject::invokeMethod(poList, "sigSelectedChannelsChanged");
    QVERIFY(!oDialog.poGetOkButton()->isEnabled());
    // "User defined" leaves Ok as it was.
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("User defined");
    // A set made by hand has no cut-off, order or window to design from, so all three groups are
    // off. The name is passed along so that a failure tells which group was meant.
    for (const char* psz : {"poGroupBoxBorderFreq", "poGroupBoxOrder", "poGroupBoxWindow"})
        QVERIFY2(!bEnabled(oDialog, psz), psz);
    QVERIFY(!oDialog.poGetOkButton()->isEnabled());
    // The next good design clears the message and gives Ok back.
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("High pass");
    // The high pass chosen one step earlier still has Hanning and cannot succeed. Only with this
    // change do type, order and window fit together again.
    po<QComboBox>(oDialog, "poComboBoxWindow")->setCurrentText("Hamming");
    QVERIFY(sRedText(oDialog).isEmpty());
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    QVERIFY(bEnabled(oDialog, "poButtonEditCoefficients"));
}

void QVX_DlgCalcFIRTest::lowPassAt48kHz()
{
    // 1500 Hz at 48 kHz, Hamming: order 63 designs (the -3 dB point the
    // group's title names lies at 1500 Hz), order 8 cannot and says why.
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    // Order 63 is odd, which the low pass accepts, and gives the 64 coefficients checked below.
    // The cut-off ratio set next is 1500 / 48000 = 0.03125.
    oJob.vSetOrder(63);
    *oJob.pdCutOffLow() = 1500.0 / 48000.0;
    QVX_FileAIChannel oSource(7);
    oSource.vSetSampleRate(48000.0);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFIR oDialog("FIR");
    vSetUp(oDialog, oJob, &vpoSelected);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QCOMPARE(po<QGroupBox>(oDialog, "poGroupBoxBorderFreq")->title(), QString("Cutoff frequency (-3 dB point)"));
    QVERIFY2(sRedText(oDialog).isEmpty(), qPrintable(sRedText(oDialog)));
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    QVERIFY(oJob.roCoefficients().bIsValid());
    QCOMPARE(oJob.roCoefficients().vdGetDesigned().size(), size_t(64));
    // Much tighter than the check in itemsAndEntryModes(): the design has to put the -3 dB point
    // on the cut-off itself, not just near it.
    QVERIFY(std::fabs(QVX_FIRCoefficients::dAmplitude(oJob.roCoefficients().vdGetDesigned(), 1500.0 / 48000.0) -
                      std::sqrt(0.5)) < 1e-6);
    // Nine coefficients at 48 kHz span 8 / 48000 s, about 0.17 ms, which is only a quarter of the
    // 0.67 ms period of 1500 Hz. Such a short filter cannot separate frequencies this low.
    vTypeOrder(oDialog, 8);
    QVERIFY(!oDialog.poGetOkButton()->isEnabled());
    QVERIFY2(sRedText(oDialog).contains("With order 8 and this window the response at the cutoff stays between"),
             qPrintable(sRedText(oDialog)));
    QVERIFY(sRedText(oDialog).contains("Try a higher filter order."));
    // A band pass's edges are no -3 dB points: the title says none.
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("Band pass");
    // The title therefore has to change with the type, not just once when the dialog opens.
    QCOMPARE(po<QGroupBox>(oDialog, "poGroupBoxBorderFreq")->title(), QString("Cutoff frequency"));
}

void QVX_DlgCalcFIRTest::userDefinedKeepsSet()
{
    // A stored hand-made set: never designed on this record (not valid).
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    // With this type the dialog must take the stored set as it is. A design on opening would
    // replace the three values by a low pass of the job's default order.
    oJob.vSetFilterType(FIR_USERDEFINED);
    vSetSet(oJob.roCoefficients(), {0.2, 0.3, 0.5});
    const ListedSource oSource(502);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {oSource.po};
    // The answerer has to exist before the dialog opens, because bExecSettingsDialog() returns
    // only after the dialog has closed. The checks inside give false when one does not hold, and
    // Start is then not clicked.
    A oAnswer("QVX_DlgCalcFIR", [](QWidget* poDialog) {
        // Shown with Ok, the groups off, the set drawn.
        return poDialog->findChild<QPushButton*>("poButtonStart")->isEnabled() &&
               !poDialog->findChild<QWidget*>("poGroupBoxOrder")->isEnabled() &&
               !poDialog->findChild<QLabel*>("poLabelFrequencyResponse")->pixmap(Qt::ReturnByValue).isNull() &&
               A::bClickText(poDialog, "Start");
    });
    // The result is kept and checked second, so that a failure inside the dialog is reported with
    // the answerer's own text instead of a bare false.
    const bool bStarted = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bStarted);
    QCOMPARE(oJob.roCoefficients().vdGetInUse(), std::vector<double>({0.2, 0.3, 0.5}));
    // The order follows from the set, 3 values less one, and not from the order the job had
    // before.
    QCOMPARE(oJob.dwGetOrder(), 2u);
    QCOMPARE(oJob.lGetFilterType(), int(FIR_USERDEFINED));
}

void QVX_DlgCalcFIRTest::responsePlot()
{
    // 65 values: 32 points from the first 64 (cut, not padded).
    QVX_FIRCoefficients oRecord;
    // Order 64 gives 65 values, one more than a power of two, so the plot has to decide what to do
    // with the odd one.
    QVERIFY(oRecord.bDesignLowPass(64, 5, 0.2));
    const std::vector<double>& vd = oRecord.vdGetDesigned();
    QCOMPARE(vd.size(), size_t(65));
    const std::vector<double> vdDb = QVX_DlgCalcFIR::vdResponseDb(vd);
    // 65 values are cut to 64 and give 64 / 2 = 32 points. Padding them to 128 would give 64
    // points.
    QCOMPARE(vdDb.size(), size_t(32));
    QVX_Oracle oOracle("dlgcalcfir_spectrum");
    // The coefficients and the plotted values go to the script as raw doubles, so nothing is lost
    // to rounding in a text before the two are compared.
    QVERIFY(oOracle.bWriteDoubles("taps.f64", QVector<double>(vd.begin(), vd.end())));
    QVERIFY(oOracle.bWriteDoubles("plot.f64", QVector<double>(vdDb.begin(), vdDb.end())));
    QVERIFY2(oOracle.bRun("fir_filter.py", {"spectrum", "64"}), qPrintable(oOracle.sGetReport()));
    // One value gives no response; the dialog keeps working with it.
    QVERIFY(QVX_DlgCalcFIR::vdResponseDb({1.0}).empty());
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    oJob.vSetFilterType(FIR_USERDEFINED);
    // One value is the shortest set that still is a filter, and it has no response points to draw.
    // Type "User defined" keeps the dialog from designing over it.
    vSetSet(oJob.roCoefficients(), {1.0});
    QVX_FileAIChannel oSource(7);
    oSource.vSetSampleRate(1e6);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFIR oDialog("FIR");
    vSetUp(oDialog, oJob, &vpoSelected);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    auto* poPlot = po<QLabel>(oDialog, "poLabelFrequencyResponse");
    // The label gets a picture even without a curve, so an empty response must not lead to an
    // empty pixmap.
    QVERIFY(!poPlot->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(poPlot->pixmap(Qt::ReturnByValue).height(), 100);
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    // The low pass drawn: white curve pixels inside the frame, 0 dB on top.
    po<QComboBox>(oDialog, "poComboBoxType")->setCurrentText("Low pass");
    const QImage oImage = poPlot->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(oImage.width(), poPlot->width());
    int iWhite = 0;
    // The ranges leave out 41 columns on the left, 11 on the right and 10 rows at the top and
    // bottom, so that frame and labels are not counted as curve. The comparison takes fully opaque
    // white only.
    for (int x = 41; x < oImage.width() - 11; ++x)
        for (int y = 10; y < 90; ++y)
            iWhite += oImage.pixel(x, y) == qRgb(255, 255, 255);
    // The limit grows with the label: a plot 400 pixels wide needs at least 101 white pixels. The
    // count is printed on failure.
    QVERIFY2(iWhite > oImage.width() / 4, qPrintable(QString("%1 curve pixels").arg(iWhite)));
    QVERIFY(QDir().mkpath(sFolder()));
    // The saved picture is for looking at; the test itself only requires that it could be written.
    QVERIFY(oDialog.grab().save(sFolder() + "/fir.png"));
}

void QVX_DlgCalcFIRTest::startWritesTheJob()
{
    // Through the registered opener, with the settings' channel offered.
    const ListedSource oListed(501);
    QVX_FileAIChannel* poSource = oListed.po;
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    // A set of one value that no design would give. If Start left the job's coefficients alone,
    // the count of 43 below would not come out.
    vSetSet(oJob.roCoefficients(), {1.0});
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {poSource};
    // The order set without leaving its box (as a shortcut to Start does):
    // Start designs from it all the same.
    A oAnswer("QVX_DlgCalcFIR", A::actAll({A::actSetField("poComboBoxType", "High pass"),
                                           A::actSetField("poSpinBoxOrder", 41),
                                           [](QWidget* poDialog) {
                                               // 50000 Hz at 1 MS/s is the ratio 0.05 that the job
                                               // has to hold afterwards. The chooser is set through
                                               // its slot, in Hz.
                                               poDialog->findChild<QVX_ClockComboSpinBox*>("poClkComboCutOffFreq")
                                                   ->slSetClockValue(50000.0);
                                               return true;
                                           },
                                           A::actSetField("poComboBoxWindow", "Rectangle"),
                                           A::actSetField("poCheckBoxEnableDelayCorrection", false),
                                           A::actClickText("Start")}));
    const bool bStarted = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bStarted);
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("FIR"));
    QCOMPARE(oJob.lGetFilterType(), int(FIR_HIGHPASS));
    // 41 raised to the high pass's even 42.
    QCOMPARE(oJob.dwGetOrder(), 42u);
    // One more than the raised order: 41 becomes 42, and 42 gives 43 coefficients.
    QCOMPARE(oJob.roCoefficients().dwGetCount(), 43u);
    QCOMPARE(oJob.dGetCutOffLow(), 0.05);
    QCOMPARE(oJob.lGetWindow(), 0);
    QVERIFY(!oJob.bGetDelayCorrection());
    QVERIFY(oJob.bGetGainCorrection());
    QCOMPARE(oJob.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oJob.sGetResultFileName());
    const std::vector<double>& vd = oJob.roCoefficients().vdGetInUse();
    // Start turns the last live design into the set the job filters with, so after it both sets
    // are equal.
    QCOMPARE(vd, oJob.roCoefficients().vdGetDesigned());
    QVX_Oracle oOracle("dlgcalcfir_start");
    QVERIFY(oOracle.bWriteDoubles("taps.f64", QVector<double>(vd.begin(), vd.end())));
    // An outside check of the same coefficients: the script gets the kind of filter and the ratio
    // and judges the response without using the dialog's code.
    QVERIFY2(oOracle.bRun("fir_filter.py", {"response", "high", "0.05"}), qPrintable(oOracle.sGetReport()));

    // Cancel writes nothing, though the design followed the widgets.
    A oCancel("QVX_DlgCalcFIR", A::actAll({A::actSetField("poComboBoxType", "Low pass"),
                                           A::actSetField("poSpinBoxOrder", 200), A::actReject()}));
    QVERIFY(!oJob.bExecSettingsDialog(&oGroup));
    QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    // Type and order are written on Start only, so the job still has the high pass although the
    // dialog had been switched to "Low pass".
    QCOMPARE(oJob.lGetFilterType(), int(FIR_HIGHPASS));
    QCOMPARE(oJob.roCoefficients().vdGetInUse(), vd);
}

void QVX_DlgCalcFIRTest::interpolatedSourceKeepsRatio()
{
    // Displays interpolate 4 times: the source's shown rate is 4 MS/s, its
    // stored samples (what the job filters) 1 MS/s.
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(17, 4));
    // The guard runs on every way out, also when a QVERIFY leaves the test early. Otherwise the
    // fourfold rate would stay in the shared settings and shift the frequencies in later tests.
    auto oClear = qScopeGuard([poSettings] { poSettings->vClearInternalSettings(); });
    const ListedSource oSource(504);
    // Makes sure the setting took effect. Without the factor both rates would be 1 MS/s and the
    // test would prove nothing.
    QCOMPARE(oSource.po->dGetSampleRate(true), 4e6);
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    *oJob.pdCutOffLow() = 0.1;
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {oSource.po};
    // Declared before the answerer that writes to it by reference, so it is still there whenever
    // the answer runs.
    double dShown = 0.0;
    A oAnswer("QVX_DlgCalcFIR", [&dShown](QWidget* poDialog) {
        dShown = poDialog->findChild<QVX_ClockComboSpinBox*>("poClkComboCutOffFreq")->dGetValue();
        return A::bClickText(poDialog, "Start");
    });
    const bool bStarted = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bStarted);
    // 0.1 of the stored 1 MS/s. Taken from the shown rate of 4 MS/s it would read 400000 Hz.
    QCOMPARE(dShown, 100000.0);
    // Opened and confirmed unchanged: the same ratio, not a quarter of it.
    QCOMPARE(oJob.dGetCutOffLow(), 0.1);
    QVX_Oracle oOracle("dlgcalcfir_interpolated");
    const std::vector<double>& vd = oJob.roCoefficients().vdGetInUse();
    QVERIFY(oOracle.bWriteDoubles("taps.f64", QVector<double>(vd.begin(), vd.end())));
    QVERIFY2(oOracle.bRun("fir_filter.py", {"response", "low", "0.1"}), qPrintable(oOracle.sGetReport()));
}

void QVX_DlgCalcFIRTest::editorTable()
{
    QVX_FIRCoefficients oRecord;
    QVERIFY(oRecord.bDesignLowPass(64, 5, 0.2));
    // A copy, not a reference, because the editor changes the record and the old values are needed
    // for the comparisons after that.
    const std::vector<double> vdDesigned = oRecord.vdGetDesigned();
    {
        QVX_DlgFIRCoeffEdit oEditor(&oRecord);
        auto* poCount = po<QSpinBox>(oEditor, "poSpinBoxCount");
        QCOMPARE(poCount->value(), 65);
        QCOMPARE(lsTableTexts(oEditor).size(), 65);
        // Row 32 is the middle one of the 65. The table shows six significant digits, fewer than
        // the double holds, which matters when the texts are read back on accepting.
        QCOMPARE(lsTableTexts(oEditor)[32], QString::number(vdDesigned[32], 'g', 6));
        QVERIFY(!oEditor.bChanged);
        // Five more rows are empty: accepting names the first one and
        // leaves the designed set whole.
        poCount->setValue(70);
        QVERIFY(oEditor.bChanged);
        QCOMPARE(lsTableTexts(oEditor)[65], QString("<none>"));
        // Created before slAccept is called: the message box opens inside that call and would
        // otherwise wait for someone to close it.
        A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
        QMetaObject::invokeMethod(&oEditor, "slAccept");
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QString("Format error"));
        QCOMPARE(oBox.sGetText(), QString("No valid entry in line 66"));
        // Rejected is also the result of a dialog that has not been closed yet, so this shows that
        // the refused accept did not go through.
        QCOMPARE(oEditor.result(), int(QDialog::Rejected));
        QCOMPARE(oRecord.vdGetDesigned(), vdDesigned);
        // A text that is no number.
        poCount->setValue(3);
        po<QTableWidget>(oEditor, "poTableCoefficients")->item(1, 0)->setText("0,5");
        A oNumber("QMessageBox", A::actClick(QMessageBox::Ok));
        QMetaObject::invokeMethod(&oEditor, "slAccept");
        QVERIFY2(oNumber.bAnswered(), qPrintable(oNumber.sGetFailure()));
        QCOMPARE(oNumber.sGetText(), QString("The entry in line 2 is not a number"));
        QCOMPARE(oRecord.vdGetDesigned(), vdDesigned);
        // Fewer rows shorten the designed set; the set in use stays.
        po<QTableWidget>(oEditor, "poTableCoefficients")->item(1, 0)->setText("-0.5");
        QMetaObject::invokeMethod(&oEditor, "slAccept");
        QCOMPARE(oEditor.result(), int(QDialog::Accepted));
    }
    // The shown six digits are what is taken.
    QCOMPARE(oRecord.vdGetDesigned(), std::vector<double>({QString::number(vdDesigned[0], 'g', 6).toDouble(), -0.5,
                                                          QString::number(vdDesigned[2], 'g', 6).toDouble()}));
    // The editor works on the designed set. Taking it over into the set in use is left to the
    // dialog's Start.
    QVERIFY(oRecord.vdGetInUse().empty());
}

void QVX_DlgCalcFIRTest::editorClipboard()
{
    QVX_FIRCoefficients oRecord;
    vSetSet(oRecord, {1.0, 2.0, 3.0, 4.0});
    QVX_DlgFIRCoeffEdit oEditor(&oRecord);
    oEditor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oEditor));
    auto* poTable = po<QTableWidget>(oEditor, "poTableCoefficients");
    poTable->setFocus();
    // Nothing selected: an empty text (the table's own copy of its current
    // cell does not take over).
    poTable->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
    // Leaves a current cell without a selection, the one state in which the table's built-in copy
    // and the editor's own give different results.
    poTable->clearSelection();
    // A marker text: an empty clipboard afterwards proves that the copy ran and wrote an empty
    // text, not that it did nothing.
    QApplication::clipboard()->setText("before");
    QTest::keyClick(poTable, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    // The selected cells, each with a line feed.
    poTable->item(1, 0)->setSelected(true);
    poTable->item(3, 0)->setSelected(true);
    QTest::keyClick(poTable, Qt::Key_C, Qt::ControlModifier);
    // Rows 1 and 3, counted from 0, hold 2 and 4. The rows between them are left out, and the last
    // value also ends with a line feed.
    QCOMPARE(QApplication::clipboard()->text(), QString("2\n4\n"));
    // Three lines, the middle one empty: two rows.
    QApplication::clipboard()->setText("0.25\n\n-1e-3\n");
    QTest::keyClick(poTable, Qt::Key_V, Qt::ControlModifier);
    // Pasting replaces the whole table, so the four old rows are gone. The texts stay as they
    // came: "-1e-3" is not rewritten as -0.001.
    QCOMPARE(lsTableTexts(oEditor), QStringList({"0.25", "-1e-3"}));
    QCOMPARE(po<QSpinBox>(oEditor, "poSpinBoxCount")->value(), 2);
    QVERIFY(oEditor.bChanged);
}

void QVX_DlgCalcFIRTest::editorSaveAndOctave()
{
    QVX_FIRCoefficients oRecord;
    // The last value checks the short notation: 0.0000001 is shown and saved as 1e-07.
    vSetSet(oRecord, {-0.0125, 0.5, 0.0000001});
    const QString sFile = sFolder() + "/saved.txt";
    // A file left by an earlier run would make the chooser ask about replacing it, and no answerer
    // for that question is set up here.
    QFile::remove(sFile);
    QVX_DlgFIRCoeffEdit oEditor(&oRecord);
    {
        A oChooser("QFileDialog", A::actSelectFile(sFile));
        QMetaObject::invokeMethod(&oEditor, "slSaveCoeff");
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QCOMPARE(oChooser.sGetTitle(), QString("Select file to save FIR coefficients"));
    }
    QFile oFile(sFile);
    QVERIFY(oFile.open(QIODevice::ReadOnly));
    // The lines starting with # are the header of Octave's text format. The number of rows in it
    // has to match the values that follow, here 3.
    QCOMPARE(QString::fromUtf8(oFile.readAll()),
             "# Created by Quvex6 " + QVX_Settings::sGetVersion() +
                 "\n# name: FIRcoeff\n# type: matrix\n# rows: 3\n# columns: 1\n-0.0125\n0.5\n1e-07\n");
    // The folder of the chosen file is remembered in the settings, with a slash at its end.
    QCOMPARE(QVX_Settings::poGetInstance()->sGetFIRCoeffDir(), sFolder() + "/");
    // Read back: the same texts.
    po<QSpinBox>(oEditor, "poSpinBoxCount")->setValue(0);
    {
        A oChooser("QFileDialog", A::actSelectFile(sFile));
        QMetaObject::invokeMethod(&oEditor, "slLoadCoeff");
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QCOMPARE(oChooser.sGetTitle(), QString("Open file with FIR coefficients"));
    }
    QCOMPARE(lsTableTexts(oEditor), QStringList({"-0.0125", "0.5", "1e-07"}));
    const QString sOctave = QStandardPaths::findExecutable("octave-cli").isEmpty()
                                ? QStandardPaths::findExecutable("octave")
                                : QStandardPaths::findExecutable("octave-cli");
    // QSKIP ends the test here, but the checks above have run by then, so the save and the reading
    // back are covered without Octave.
    if (sOctave.isEmpty())
        QSKIP("Octave is not installed: the file's reading by Octave is not checked");
    QProcess oOctave;
    // Loading by name also proves the header: the variable FIRcoeff exists only if Octave
    // understood it. Seventeen digits tell any two doubles apart, so the comparison below is
    // exact.
    oOctave.start(sOctave, {"--no-gui", "--quiet", "--eval",
                            "load('" + sFile + "'); printf('%d %.17g %.17g %.17g', rows(FIRcoeff), FIRcoeff)"});
    QVERIFY(oOctave.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(oOctave.readAllStandardOutput()).trimmed(),
             QString("3 -0.012500000000000001 0.5 9.9999999999999995e-08"));
}

void QVX_DlgCalcFIRTest::editorLoads_data()
{
    QTest::addColumn<QByteArray>("abFile");
    QTest::addColumn<QStringList>("lsRows");
    QTest::addColumn<QString>("sRefusal");
    // The one row the editor starts with. A refused file must leave it untouched, so the refusing
    // cases all expect it.
    const QStringList lsKept{"9"};
    QTest::newRow("CR LF") << QByteArray("# a\r\n# b\r\n0.5\r\n-2e-3\r\n") << QStringList({"0.5", "-2e-3"}) << "";
    // The "# rows: 7" is a comment like any other to the editor: two values follow and two rows
    // are loaded.
    QTest::newRow("blanks and comments anywhere") << QByteArray("  0.5\n\t# rows: 7\n   -2e-3  \n# end\n")
                                                   << QStringList({"0.5", "-2e-3"}) << "";
    QTest::newRow("trailing empty lines") << QByteArray("# x\n 1\n 2\n\n\n") << QStringList({"1", "2"}) << "";
    // The refusal quotes the text of the line, and that is empty here, so the message starts with
    // a blank. Pasting is more lenient and skips such a line.
    QTest::newRow("empty line between values")
        << QByteArray("0.5\n\n0.25\n") << lsKept << " is not a valid coefficient.";
    QTest::newRow("not a number") << QByteArray("0.5\nabc\n") << lsKept << "abc is not a valid coefficient.";
    // "inf" can be read as a double, so a check that the text is a number is not enough; the value
    // has to be finite too.
    QTest::newRow("not finite") << QByteArray("0.5\ninf\n") << lsKept << "inf is not a valid coefficient.";
    QTest::newRow("group separator") << QByteArray("1,000\n") << lsKept << "1,000 is not a valid coefficient.";
    QByteArray abMany;
    // Runs up to and including kMaxCount and so writes one line more than the editor accepts.
    for (int i = 0; i <= QVX_DlgFIRCoeffEdit::kMaxCount; ++i)
        abMany += "1\n";
    QTest::newRow("too many values") << abMany << lsKept << "The file holds more than 10001 coefficients.";
}

void QVX_DlgCalcFIRTest::editorLoads()
{
    QFETCH(QByteArray, abFile);
    QFETCH(QStringList, lsRows);
    QFETCH(QString, sRefusal);
    const QString sFile = sFolder() + "/load.txt";
    vWrite(sFile, abFile);
    QVX_FIRCoefficients oRecord;
    vSetSet(oRecord, {9.0});
    QVX_DlgFIRCoeffEdit oEditor(&oRecord);
    A oChooser("QFileDialog", A::actSelectFile(sFile));
    // Made for the refusing cases only. A good file must load without any message box.
    std::unique_ptr<A> poBox;
    if (!sRefusal.isEmpty())
        poBox = std::make_unique<A>("QMessageBox", A::actClick(QMessageBox::Ok));
    QMetaObject::invokeMethod(&oEditor, "slLoadCoeff");
    QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    if (poBox) {
        // Keeps the event loop running while it waits, so a box that is answered only after the
        // slot has returned counts too.
        QTRY_VERIFY(poBox->bAnswered());
        QCOMPARE(poBox->sGetTitle(), QString("Invalid coefficient value"));
        QCOMPARE(poBox->sGetText(), sRefusal);
        // Refusing a file is no edit: neither the rows nor the changed mark may move.
        QVERIFY(!oEditor.bChanged);
    } else {
        QVERIFY(oEditor.bChanged);
    }
    QCOMPARE(lsTableTexts(oEditor), lsRows);
    QCOMPARE(po<QSpinBox>(oEditor, "poSpinBoxCount")->value(), lsRows.size());
    // The values reach the record only through accept.
    QCOMPARE(oRecord.vdGetDesigned(), std::vector<double>({9.0}));
}

void QVX_DlgCalcFIRTest::editorFileErrors()
{
    QVX_FIRCoefficients oRecord;
    vSetSet(oRecord, {1.0, 2.0});
    QVX_DlgFIRCoeffEdit oEditor(&oRecord);
    // A folder that does not exist: said, nothing written.
    const QString sMissing = sFolder() + "/no such folder/c.txt";
    {
        // Both answerers are set up before the call, because the chooser and the message box
        // follow each other inside it.
        A oChooser("QFileDialog", A::actSelectFile(sMissing));
        A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
        QMetaObject::invokeMethod(&oEditor, "slSaveCoeff");
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QVERIFY(oBox.sGetText().startsWith("The file \"" + sMissing + "\" could not be written"));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    }
    QVERIFY(!QFile::exists(sMissing));
    // A row without a value: refused before the file is touched, an
    // existing file kept whole.
    const QString sKept = sFolder() + "/kept.txt";
    vWrite(sKept, "# old\n1\n");
    // The record has two values, so the third row has no item and cannot be saved.
    po<QSpinBox>(oEditor, "poSpinBoxCount")->setValue(3);
    {
        A oChooser("QFileDialog", A::actSelectFile(sKept));
        // The chooser asks before a file is replaced, then the refusal.
        A oFirst("QMessageBox", actYesOrOk());
        // Two answerers wait for the same kind of box, one for each: the question about replacing
        // the file comes first, the refusal second.
        A oSecond("QMessageBox", actYesOrOk());
        QMetaObject::invokeMethod(&oEditor, "slSaveCoeff");
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QVERIFY2(oFirst.bAnswered(), qPrintable(oFirst.sGetFailure()));
        QVERIFY2(oSecond.bAnswered(), qPrintable(oSecond.sGetFailure()));
        QCOMPARE(oSecond.sGetTitle(), QString("Format error"));
        QCOMPARE(oSecond.sGetText(), QString("No valid entry in line 3"));
    }
    QFile oKept(sKept);
    QVERIFY(oKept.open(QIODevice::ReadOnly));
    // Byte for byte the old content. Opening the file for writing before checking the rows would
    // already have emptied it.
    QCOMPARE(oKept.readAll(), QByteArray("# old\n1\n"));
    QCOMPARE(lsTableTexts(oEditor), QStringList({"1", "2", "<none>"}));
}

void QVX_DlgCalcFIRTest::editorMakesUserDefined()
{
    QVX_JobCalcFIR oJob("FIR Filter", nullptr, -1, 0);
    const ListedSource oSource(503);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {oSource.po};
    // The editor, opened from the dialog: two values pasted and accepted.
    A oAnswer("QVX_DlgCalcFIR", [](QWidget* poDialog) {
        // An answer within an answer: the outer one runs inside the dialog, and the click on the
        // edit button returns only when the editor is closed. The inner answerer must therefore be
        // created before the click.
        A oEditor("QVX_DlgFIRCoeffEdit", [](QWidget* poEdit) {
            QApplication::clipboard()->setText("0.5\n0.5\n");
            QTest::keyClick(poEdit->findChild<QTableWidget*>(), Qt::Key_V, Qt::ControlModifier);
            return A::bClick(poEdit, QDialogButtonBox::Ok);
        });
        poDialog->findChild<QPushButton*>("poButtonEditCoefficients")->click();
        // Giving false hands a failure in the editor on to the outer answerer, whose report the
        // test prints.
        if (!oEditor.bAnswered())
            return false;
        auto* poType = poDialog->findChild<QComboBox*>("poComboBoxType");
        // Accepting the editor has to change the type by itself. With "Low pass" still chosen the
        // next design would overwrite the pasted values.
        return poType->currentText() == "User defined" &&
               !poDialog->findChild<QWidget*>("poGroupBoxWindow")->isEnabled() && A::bClickText(poDialog, "Start");
    });
    const bool bStarted = oJob.bExecSettingsDialog(&oGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(bStarted);
    QCOMPARE(oJob.lGetFilterType(), int(FIR_USERDEFINED));
    QCOMPARE(oJob.roCoefficients().vdGetInUse(), std::vector<double>({0.5, 0.5}));
    QCOMPARE(oJob.dwGetOrder(), 1u);

    // An emptied set gives order 0, never one below it.
    A oEmpty("QVX_DlgCalcFIR", [](QWidget* poDialog) {
        // The second round opens with the pair stored by the first, so setting the count to 0
        // really removes values.
        A oEditor("QVX_DlgFIRCoeffEdit", [](QWidget* poEdit) {
            poEdit->findChild<QSpinBox*>("poSpinBoxCount")->setValue(0);
            return A::bClick(poEdit, QDialogButtonBox::Ok);
        });
        poDialog->findChild<QPushButton*>("poButtonEditCoefficients")->click();
        return oEditor.bAnswered() && A::bClickText(poDialog, "Start");
    });
    QVERIFY(oJob.bExecSettingsDialog(&oGroup));
    QVERIFY2(oEmpty.bAnswered(), qPrintable(oEmpty.sGetFailure()));
    QCOMPARE(oJob.roCoefficients().dwGetCount(), 0u);
    // The order is unsigned, so 0 - 1 would not give -1 but wrap round to 4294967295.
    QCOMPARE(oJob.dwGetOrder(), 0u);
}

// Supplies main() with a QApplication, which the widgets need, and runs the test slots. The moc
// include has to come after the class, since the class and its Q_OBJECT are defined in a source
// file and not in a header.
QTEST_MAIN(QVX_DlgCalcFIRTest)
#include "qvxdlgcalcfir_test.moc"
