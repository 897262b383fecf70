// SPDX-License-Identifier: GPL-3.0-or-later
// The import-parameter question, asked through the data file record's
// engine callback: the entries a mask shows, presets and answers, cancel,
// a question from a worker thread, and the engine's open of a header-less
// pure binary file answered through the dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "dialogs/storage/qvx_dlgenginecallback.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"
#include "settings/qvx_file.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QElapsedTimer>

#include <functional>
#include "tests/support/qvx_testpaths.h"

namespace {

// Fills an import record, sets up an answerer for the dialog that will appear, and then makes the
// blocking call that asks the question. The prepared action runs while that call waits: it
// inspects or changes the dialog's fields and presses a button, and the test compares the record
// once the call is back. Most tests go through bAsk(); the worker-thread and engine tests set up
// the answerer themselves because the question comes from elsewhere. The registered question and
// the last accepted settings outlive a single dialog, so tests that depend on them or alter them
// set them up and put them back.
constexpr uint32_t kOpenAborted = 0x3001E;  // "aborted opening file"

// Gives null for a null pointer or a dialog of another class, so most actions verify the result
// before they touch a field.
QVX_DlgEngineCallback* poAsDialog(QDialog* poDialog)
{
    return qobject_cast<QVX_DlgEngineCallback*>(poDialog);
}

// Clicks the real button instead of calling accept() or reject(), so the enabled state counts: a
// mouse click on a disabled OK does nothing and the dialog stays open.
void vPress(QVX_DlgEngineCallback* poDlg, QDialogButtonBox::StandardButton eButton)
{
    QTest::mouseClick(poDlg->poButtonBox->button(eButton), Qt::LeftButton);
}

// Asks the record's question while the helper answers the dialog.
// The checks inside an action use QVERIFY, which needs a void function;
// the answerer then sees every action as done.
using DialogAction = std::function<void(QDialog* poDialog)>;

// Adapts an action on a dialog to the answerer's signature, which takes a widget and returns a
// bool. The action is captured by value because it runs later, when this function has long
// returned.
QVX_DialogAnswerer::Action actOnDialog(DialogAction fnAction)
{
    return [fnAction](QWidget* poWidget) {
        fnAction(qobject_cast<QDialog*>(poWidget));
        return true;
    };
}

// The answerer has to exist before the question is asked, since the asking call comes back only
// after the dialog is closed. The return value tells whether the question was accepted,
// *pbAnswered whether the answerer dealt with a dialog at all; a cancelled dialog gives false and
// true.
bool bAsk(ST_QVXE_IMPORTPARAM* poParam, DialogAction fnAction, bool* pbAnswered)
{
    QVX_DialogAnswerer oAnswer("QVX_DlgEngineCallback", actOnDialog(std::move(fnAction)));
    // Kept in a local so that bAnswered() is read after the dialog has been dealt with.
    const bool bResult = QVX_File::bAskImportParameters(poParam);
    *pbAnswered = oAnswer.bAnswered();
    return bResult;
}

// Builds a record in which only the file name and the mask are set. FileName takes the pointer and
// not the text, so the string must outlive the record; the literals used here do.
ST_QVXE_IMPORTPARAM oRecord(uint32_t dwMask, const wchar_t* pwszName = L"/data/import/rec.bin")
{
    ST_QVXE_IMPORTPARAM o;
    // Clears the whole record, so a field that a test does not set is known to be 0. The expected
    // answers and the OK checks count on that.
    std::memset(&o, 0, sizeof o);
    o.FileName = pwszName;
    o.EntryMask = dwMask;
    return o;
}

}  // namespace

// QtTest runs the private slots in the order declared here, initTestCase() once before the others.
// A slot with a partner named ..._data is run once for each row the partner adds, with the row's
// values read by QFETCH.
class QVX_DlgEngineCallbackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void maskShowsEntries_data();
    void maskShowsEntries();
    void presetAndAnswer();
    void timeBasedAnswer();
    void cancelLeavesRecord();
    void askFromWorkerThread();
    void engineOpensHeaderlessBinary_data();
    void engineOpensHeaderlessBinary();
    void noQuestionDeclines();
    void okRule_data();
    void okRule();
    void valueColumnsFollowTheAnalogCount_data();
    void valueColumnsFollowTheAnalogCount();
    void resolutionSetsMaxADC_data();
    void resolutionSetsMaxADC();
    void lastSettingsRoundTrip();
    void writeBackHeldToTheFields();
};

// Without a registered question bAskImportParameters() declines at once and no dialog appears, as
// noQuestionDeclines() shows, so this has to come before the tests.
void QVX_DlgEngineCallbackTest::initTestCase()
{
    QVX_DlgEngineCallback::vRegisterImportQuestion();
}

// Each row is one entry mask; maskShowsEntries() derives from its bits which fields must be
// visible.
void QVX_DlgEngineCallbackTest::maskShowsEntries_data()
{
    QTest::addColumn<uint>("dwMask");
    // 0x173EF has bits 0 to 3, 5 to 9, 12 to 14 and 16 set: no ASCII group (10), no trigger delay
    // (11) and no flags (15).
    QTest::newRow("pure binary") << 0x173EFu;
    // 0x1DDEF adds bits 10, 11 and 15 to the binary mask and drops coding (9) and sorting (13).
    QTest::newRow("ASCII") << 0x1DDEFu;
    QTest::newRow("WAVE") << 0x2100u;
    // Bit 4 alone must show the length field too, which otherwise comes with bit 3.
    QTest::newRow("length without auto") << 0x10u;
    QTest::newRow("digital count alone") << 0x2u;
    QTest::newRow("FFT count alone") << 0x4u;
    // Bits 0 to 16, which are all the bits the table in the test looks at.
    QTest::newRow("all") << 0x1FFFFu;
    QTest::newRow("none") << 0u;
}

// Compares the visibility of each entry with its mask bit, then the layout, then the OK button,
// and cancels at the end. The record must come back unchanged byte for byte.
void QVX_DlgEngineCallbackTest::maskShowsEntries()
{
    QFETCH(uint, dwMask);
    ST_QVXE_IMPORTPARAM oParam = oRecord(dwMask);
    const ST_QVXE_IMPORTPARAM oBefore = oParam;
    bool bAnswered = false;
    const bool bResult = bAsk(
        &oParam,
        [dwMask](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(poDlg);
            // Bit numbers count from 0 at the low end: for the mask 0x2100, bShown(8) and
            // bShown(13) are true and the others false.
            const auto bShown = [dwMask](int iBit) { return ((dwMask >> iBit) & 1u) != 0; };
            // The entries by the bits that select them.
            const struct {
                // A group box is expected as soon as one of its fields is, so the time based group
                // follows bit 0 or bit 1. With the mask 0x2 the group and the digital count show
                // while the analog count stays hidden.
                QWidget* poEntry;
                bool bVisible;
            } aoEntries[] = {
                {poDlg->poSpinBoxAnalogChannels, bShown(0)},
                {poDlg->poSpinBoxDigitalChannels, bShown(1)},
                {poDlg->poGroupBoxTimeBasedChannels, bShown(0) || bShown(1)},
                {poDlg->poSpinBoxFFTChannels, bShown(2)},
                {poDlg->poGroupBoxFrequencyBasedChannels, bShown(2)},
                {poDlg->poComboSpinBoxLength, bShown(3) || bShown(4)},
                {poDlg->poComboSpinBoxPost, bShown(5)},
                {poDlg->poClkComboSpinBoxSamplerate, bShown(6)},
                {poDlg->poComboBoxResolution, bShown(7)},
                {poDlg->poPrefixSpinBoxLevelMax, bShown(8)},
                {poDlg->poPrefixSpinBoxLevelMin, bShown(8)},
                {poDlg->poComboBoxCoding, bShown(9)},
                {poDlg->poGroupBoxASCII, bShown(10)},
                {poDlg->poComboSpinBoxTrigDelay, bShown(11)},
                {poDlg->poSpinBoxMaxADCValue, bShown(12)},
                {poDlg->poComboBoxSorting, bShown(13)},
                {poDlg->poComboSpinBoxSegment, bShown(14)},
                {poDlg->poGroupBoxFlags, bShown(15)},
                {poDlg->poComboBoxFFTUnit, bShown(16)},
            };
            for (const auto& roEntry : aoEntries) {
                // isVisible() is true only if the parents are visible as well, so an entry inside
                // a hidden group counts as hidden.
                QVERIFY2(roEntry.poEntry->isVisible() == roEntry.bVisible, qPrintable(roEntry.poEntry->objectName()));
                // labelForField() returns null for a widget that has no label in this form layout,
                // and such entries are checked without one. Where there is a label, it must appear
                // and vanish with its field.
                if (QWidget* poLabel = poDlg->poFormLayout->labelForField(roEntry.poEntry))
                    QVERIFY2(poLabel->isVisible() == roEntry.bVisible, qPrintable(roEntry.poEntry->objectName()));
            }
            QVERIFY(poDlg->poLabelFilename->isVisible());
            QCOMPARE(poDlg->poLabelFilename->text(), QDir::toNativeSeparators("/data/import/rec.bin"));
            // The form scrolls up and down only: no horizontal bar covers
            // the lowest entry, and every entry ends inside the view.
            QCoreApplication::processEvents();
            QVERIFY(!poDlg->poScrollArea->horizontalScrollBar()->isVisible());
            const int lViewRight = poDlg->poScrollArea->viewport()->width();
            for (const auto& roEntry : aoEntries) {
                // Hidden entries are left out because the layout does not keep their geometry up
                // to date.
                if (!roEntry.bVisible)
                    continue;
                // The right edge is translated into viewport coordinates, so it can be compared
                // with the viewport's width however deep the entry is nested in groups.
                const QPoint oRight = roEntry.poEntry->mapTo(poDlg->poScrollArea->viewport(),
                                                             QPoint(roEntry.poEntry->width(), 0));
                QVERIFY2(oRight.x() <= lViewRight, qPrintable(roEntry.poEntry->objectName()));
            }
            // While channel counts are asked, OK waits for one.
            const bool bValidated = bShown(0) || bShown(1);
            QPushButton* poOk = poDlg->poButtonBox->button(QDialogButtonBox::Ok);
            // With neither bit 0 nor bit 1 in the mask OK is enabled from the start, even for the
            // FFT count alone with its value at 0.
            QCOMPARE(poOk->isEnabled(), !bValidated);
            if (bValidated) {
                // The record is all zeros: a shown resolution, coding or
                // sorting without selection, or Max and Min both 0, keep
                // OK disabled after the count too.
                (bShown(0) ? poDlg->poSpinBoxAnalogChannels : poDlg->poSpinBoxDigitalChannels)->setValue(2);
                // The mask 0x2 shows none of the four, so the digital count is enough to enable
                // OK. The pure binary mask 0x173EF shows all four, so OK stays disabled.
                QCOMPARE(poOk->isEnabled(), !bShown(7) && !bShown(8) && !bShown(9) && !bShown(13));
            }
            vPress(poDlg, QDialogButtonBox::Cancel);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QVERIFY(!bResult);
    // Compares the raw bytes, so the fields the dialog does not show are covered as well; for
    // FileName this is the pointer.
    QVERIFY(std::memcmp(&oParam, &oBefore, sizeof oParam) == 0);
}

// Presets the fields, checks how the dialog shows them, changes a few and checks the record after
// OK. Changed fields show the conversion back, the others that a preset survives the way through
// the dialog.
void QVX_DlgEngineCallbackTest::presetAndAnswer()
{
    // Every entry but bit 4, whose length field is already shown by bit 3.
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x1FFEF);
    oParam.NumAChannels = 3;
    oParam.NumFFTChannels = 2;  // preset last: the frequency group wins
    // Lengths are split into a high and a low 32-bit half: LenH 1 and LenL 0 stand for 1 * 2^32 +
    // 0 = 4294967296, the value read from the length field below.
    oParam.LenH = 1;
    oParam.LenL = 0;
    oParam.PostH = 0;
    oParam.PostL = 700;
    oParam.TrigDelayH = 0;
    oParam.TrigDelayL = 300;
    oParam.Samplerate = 2000000;
    oParam.XStart = 1.5;
    oParam.XEnd = 2.5;
    oParam.Resolution = 14;
    oParam.MaxADCValue = 8192;
    // Levels are whole millivolts in the record and volts in the dialog: 1500 is shown as 1.5 and
    // -2500 as -2.5.
    oParam.Max = 1500;
    oParam.Min = -2500;
    oParam.Coding = 2;
    // Four choices packed into one value: 0x2 for the values, 0x200 for the column, 0x10000 for
    // the format and 0x1000000 for the newline. Each combo box holds its own part as item data.
    oParam.ASCIISetup = 0x1010202;
    oParam.ASCIILineSkip = 4;
    oParam.ASCIIColumnSkip = 1;
    oParam.ChannelSorting = 1;
    oParam.SegmentH = 2;
    oParam.SegmentL = 0;
    oParam.Flags = 1;
    oParam.ASCIIFFTUnit = 3;
    bool bAnswered = false;
    const bool bResult = bAsk(
        &oParam,
        [](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(poDlg);
            QVERIFY(!poDlg->poGroupBoxTimeBasedChannels->isChecked());
            QVERIFY(poDlg->poGroupBoxFrequencyBasedChannels->isChecked());
            // The analog count is still shown although its group is not ticked; it is dropped only
            // when the answer is written.
            QCOMPARE(poDlg->poSpinBoxAnalogChannels->value(), 3);
            QCOMPARE(poDlg->poSpinBoxFFTChannels->value(), 2);
            QCOMPARE(poDlg->poPrefixSpinBoxLevelMax->dGetValue(), 1.5);   // volts
            QCOMPARE(poDlg->poPrefixSpinBoxLevelMin->dGetValue(), -2.5);
            QCOMPARE(poDlg->poComboBoxResolution->currentText(), QString("14 Bit"));
            QCOMPARE(poDlg->poComboBoxCoding->currentData().toUInt(), 2u);
            QCOMPARE(poDlg->poComboSpinBoxLength->llGetValue(), 4294967296LL);
            QCOMPARE(poDlg->poComboSpinBoxPost->llGetValue(), 700LL);
            QCOMPARE(poDlg->poComboBoxASCIIValue->currentData().toUInt(), 0x2u);
            QCOMPARE(poDlg->poComboBoxASCIIColumn->currentData().toUInt(), 0x200u);
            QCOMPARE(poDlg->poComboBoxASCIIFormat->currentData().toUInt(), 0x10000u);
            QCOMPARE(poDlg->poComboBoxASCIINewline->currentData().toUInt(), 0x1000000u);
            QCOMPARE(poDlg->dwGetASCIISetup(), 0x1010202u);
            QVERIFY(poDlg->bGetClip());
            QCOMPARE(poDlg->poComboBoxFFTUnit->currentText(), QString("dBm"));
            // Answers: fractional rate and levels, another format, no clip.
            poDlg->poClkComboSpinBoxSamplerate->slSetClockValue(1234.56);
            poDlg->poPrefixSpinBoxLevelMax->slSetValue(1.2345);
            poDlg->poPrefixSpinBoxLevelMin->slSetValue(-0.0019);
            // Replaces only the format part: 0x1010202 loses 0x10000 and gains 0x200000, which
            // gives the 0x1200202 expected in the record.
            poDlg->poComboBoxASCIIFormat->setCurrentIndex(poDlg->poComboBoxASCIIFormat->findData(0x200000u));
            poDlg->poCheckBoxClip->setChecked(false);
            // The preset was 2 * 2^32; 4294967296 is 1 * 2^32, so SegmentH must come back as 1 and
            // SegmentL as 0.
            poDlg->poComboSpinBoxSegment->slSetSampleValue(4294967296LL);
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QVERIFY(bResult);
    // Counts only of the ticked group.
    QCOMPARE(oParam.NumAChannels, 0u);
    QCOMPARE(oParam.NumDChannels, 0u);
    QCOMPARE(oParam.NumFFTChannels, 2u);
    // Fractions are cut off towards zero, not rounded: 1234.56 gives 1234, 1.2345 V is 1234.5 mV
    // and gives 1234, and -0.0019 V is -1.9 mV and gives -1. Rounding would give 1235 for the rate
    // and -2 for Min.
    QCOMPARE(oParam.Samplerate, uint64_t(1234));
    QCOMPARE(oParam.Max, 1234);
    QCOMPARE(oParam.Min, -1);
    QCOMPARE(oParam.LenH, 1u);
    QCOMPARE(oParam.LenL, 0u);
    QCOMPARE(oParam.PostL, 700u);
    QCOMPARE(oParam.TrigDelayL, 300u);
    QCOMPARE(oParam.SegmentH, 1u);
    QCOMPARE(oParam.SegmentL, 0u);
    QCOMPARE(oParam.Resolution, 14u);
    QCOMPARE(oParam.Coding, 2u);
    QCOMPARE(oParam.ChannelSorting, 1u);
    QCOMPARE(oParam.ASCIISetup, 0x1200202u);
    QCOMPARE(oParam.ASCIILineSkip, 4u);
    QCOMPARE(oParam.ASCIIColumnSkip, 1u);
    QCOMPARE(oParam.MaxADCValue, 8192u);
    QCOMPARE(oParam.Flags, 0u);
    QCOMPARE(oParam.ASCIIFFTUnit, 3u);
    // The engine's own values are not touched.
    QCOMPARE(oParam.XStart, 1.5);
    QCOMPARE(oParam.XEnd, 2.5);
    QCOMPARE(QString::fromWCharArray(oParam.FileName), QString("/data/import/rec.bin"));
}

// Accepts the dialog without touching a field, so the record shows what the presets alone turn
// into.
void QVX_DlgEngineCallbackTest::timeBasedAnswer()
{
    // The engine's binary request with its presets; a resolution missing
    // from the list answers 0, the automatic post-trigger travels as -1.
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x173EF);
    oParam.NumAChannels = 4;
    oParam.NumDChannels = 2;
    // Both halves with all bits set make a 64-bit -1, which the post-trigger field shows as
    // "Auto". For the length it is 0 that shows as "Auto", and each must return in its own form.
    oParam.PostH = oParam.PostL = 0xFFFFFFFFu;
    oParam.Resolution = 10;
    oParam.Samplerate = 1000000;
    oParam.Max = 1000;
    oParam.Min = -1000;
    bool bAnswered = false;
    const bool bResult = bAsk(
        &oParam,
        [](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(poDlg);
            QVERIFY(poDlg->poGroupBoxTimeBasedChannels->isChecked());
            QCOMPARE(poDlg->poComboBoxResolution->currentIndex(), -1);
            QCOMPARE(poDlg->poComboSpinBoxLength->sCurrentText(), QString("Auto"));
            QCOMPARE(poDlg->poComboSpinBoxPost->sCurrentText(), QString("Auto"));
            // Accepted untouched: the rule checks the choices only at a
            // change made on screen.
            QVERIFY(poDlg->poButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QVERIFY(bResult);
    QCOMPARE(oParam.NumAChannels, 4u);
    QCOMPARE(oParam.NumDChannels, 2u);
    QCOMPARE(oParam.NumFFTChannels, 0u);
    // No entry is selected for 10 bits, so the preset is not kept but replaced by 0.
    QCOMPARE(oParam.Resolution, 0u);
    QCOMPARE(oParam.LenH, 0u);
    QCOMPARE(oParam.LenL, 0u);
    QCOMPARE(oParam.PostH, 0xFFFFFFFFu);
    QCOMPARE(oParam.PostL, 0xFFFFFFFFu);
    QCOMPARE(oParam.Max, 1000);
    QCOMPARE(oParam.Min, -1000);
}

// Runs the same question twice, closed once by the Cancel button and once by the Escape key, with
// a fresh record for each pass.
void QVX_DlgEngineCallbackTest::cancelLeavesRecord()
{
    // Changed entries are thrown away with Escape as with Cancel.
    for (bool bEscape : {false, true}) {
        ST_QVXE_IMPORTPARAM oParam = oRecord(0x1DDEF);
        oParam.NumAChannels = 2;
        oParam.Samplerate = 5000;
        const ST_QVXE_IMPORTPARAM oBefore = oParam;
        bool bAnswered = false;
        const bool bResult = bAsk(
            &oParam,
            [bEscape](QDialog* poDialog) {
                QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
                QVERIFY(poDlg);
                // The new values differ from the presets 2 and 5000, so writing them back in spite
                // of the cancel would show in the comparison.
                poDlg->poSpinBoxAnalogChannels->setValue(9);
                poDlg->poClkComboSpinBoxSamplerate->slSetClockValue(99999);
                if (bEscape)
                    QTest::keyClick(poDlg, Qt::Key_Escape);
                else
                    vPress(poDlg, QDialogButtonBox::Cancel);
            },
            &bAnswered);
        QVERIFY(bAnswered);
        QVERIFY(!bResult);
        QVERIFY(std::memcmp(&oParam, &oBefore, sizeof oParam) == 0);
    }
}

void QVX_DlgEngineCallbackTest::askFromWorkerThread()
{
    // A data or job thread opens the file: the dialog must still be made
    // and run on the GUI thread while the worker waits.
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x173EF);
    oParam.NumAChannels = 1;
    oParam.Samplerate = 1000000;
    // Setting the channel count below makes the dialog apply its OK rule, so resolution, coding,
    // sorting and a level other than 0 must be valid beforehand. Otherwise OK would be disabled
    // and the click would have no effect.
    oParam.Resolution = 16;
    oParam.Coding = 1;
    oParam.ChannelSorting = 2;
    oParam.Max = 1000;
    QThread* poWorkerThread = nullptr;
    QThread* poDialogThread = nullptr;
    // Created before the worker starts, so that it is ready whenever the dialog appears.
    QVX_DialogAnswerer oAnswer("QVX_DlgEngineCallback", actOnDialog([&poDialogThread](QDialog* poDialog) {
        poDialogThread = poDialog ? poDialog->thread() : nullptr;
        QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
        QVERIFY(poDlg);
        poDlg->poSpinBoxAnalogChannels->setValue(6);
        vPress(poDlg, QDialogButtonBox::Ok);
    }), 20000);
    // Written last by the worker and polled by the GUI thread, hence atomic. bResult and
    // poWorkerThread are plain variables and are read only after join().
    std::atomic<bool> bDone{false};
    bool bResult = false;
    // The GUI thread must not simply join here: it has to keep processing events to run the
    // dialog, while the worker waits for the answer. Joining at once would leave both waiting for
    // each other.
    std::thread oWorker([&] {
        poWorkerThread = QThread::currentThread();
        bResult = QVX_File::bAskImportParameters(&oParam);
        bDone = true;
    });
    // Waited for by hand: a failing QTRY would return with the worker unjoined.
    (void)QTest::qWaitFor([&bDone] { return bDone.load(); }, 20000);
    // A worker still waiting can neither be joined nor left behind.
    if (!bDone.load())
        qFatal("the worker's import question was never answered: %s", qPrintable(oAnswer.sGetFailure()));
    // A std::thread destroyed while still joinable ends the program, so the join comes before the
    // first check that can leave the function.
    oWorker.join();
    QVERIFY(oAnswer.bAnswered());
    QCOMPARE(poDialogThread, QCoreApplication::instance()->thread());
    // Makes sure the question really came from another thread; only the pointers are compared, as
    // the worker has ended by now.
    QVERIFY(poWorkerThread != QCoreApplication::instance()->thread());
    QVERIFY(bResult);
    QCOMPARE(oParam.NumAChannels, 6u);
}

void QVX_DlgEngineCallbackTest::engineOpensHeaderlessBinary_data()
{
    QTest::addColumn<bool>("bAccept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// Lets the engine itself raise the question during an open. An accepted dialog must give a file
// with the entered format, a cancelled one the engine's error code and no handle.
void QVX_DlgEngineCallbackTest::engineOpensHeaderlessBinary()
{
    QFETCH(bool, bAccept);
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgenginecallback";
    // Both rows use the same directory, so each starts by removing what an earlier run left there.
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir));
    const QString sPath = sDir + "/rec.bin";
    {
        // Two linear 16-bit channels of 1000 samples each, no header file.
        QFile oData(sPath);
        QVERIFY(oData.open(QIODevice::WriteOnly));
        // 2 channels * 1000 samples * 2 bytes = 4000 bytes, filled as 2000 16-bit values from 0 to
        // 1999.
        QByteArray ab(4000, '\0');
        for (int i = 0; i < 2000; ++i)
            reinterpret_cast<int16_t*>(ab.data())[i] = static_cast<int16_t>(i);
        // QFile buffers what is written; the end of this block closes the file, so the data is on
        // disk before the engine opens it.
        QCOMPARE(oData.write(ab), qint64(4000));
    }
    const std::string strLog = (sDir + "/engine_log.txt").toStdString();
    QVXE_HANDLE hEngine = QVXEng_Start(strLog.c_str(), 4, 0);
    QVERIFY(hEngine);
    // Reading the opened file's records needs the initialised engine; the
    // simulated driver library supplies its demo cards.
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(hEngine, &dwDevices, nullptr), 0u);

    QVX_File oFile(0, sPath, 16);
    ST_QVXE_OPENPARAM* poParams = oFile.poGetFormatSettings();
    QVERIFY(poParams);
    QVX_DialogAnswerer oAnswer("QVX_DlgEngineCallback", actOnDialog([bAccept](QDialog* poDialog) {
        QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
        QVERIFY(poDlg);
        // The fields are filled before the button is pressed, because OK has to be enabled for the
        // click to count.
        poDlg->poSpinBoxAnalogChannels->setValue(2);
        poDlg->poComboBoxResolution->setCurrentIndex(poDlg->poComboBoxResolution->findText("16 Bit"));
        poDlg->poComboBoxSorting->setCurrentIndex(poDlg->poComboBoxSorting->findData(2u));
        poDlg->poPrefixSpinBoxLevelMax->slSetValue(5.0);
        poDlg->poPrefixSpinBoxLevelMin->slSetValue(-5.0);
        vPress(poDlg, bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    }));
    QVXE_FILE_HANDLE hFile = nullptr;
    // The dialog appears and is answered inside this call, so the answerer must already be in
    // place.
    const uint32_t dwResult = QVXFile_dwOpenFile(hEngine, 16, poParams, QVXE_OPENMODE_READ, &hFile);
    QVERIFY(oAnswer.bAnswered());
    if (bAccept) {
        QCOMPARE(dwResult, 0u);
        QVERIFY(hFile);
        ST_QVXE_FILEINFO oInfo;
        QCOMPARE(QVXFile_dwGetFileInfo(hEngine, hFile, 0, &oInfo), 0u);
        // Hands the engine's file data to the record, which then reports the 2 channels entered in
        // the dialog.
        oFile.vSetFileInfo(oInfo);
        QCOMPARE(oFile.dwGetNumAChannels(), 2u);
        auto* poChInfo = new ST_QVXE_CHINFO;
        QCOMPARE(QVXFile_dwGetChannelInfo(hEngine, hFile, 1, 0, 0, poChInfo), 0u);
        // The file has no header to state a length: 4000 bytes / (2 channels * 2 bytes) = 1000
        // samples per channel, which holds only if the count and the resolution both came from the
        // dialog.
        QCOMPARE(poChInfo->LenL, 1000u);
        QCOMPARE(poChInfo->Resolution, 16u);
        // The level is back in volts here, as it was entered.
        QCOMPARE(poChInfo->MaxRange, 5.0);
        delete poChInfo;
        QCOMPARE(QVXFile_dwCloseFile(hEngine, hFile), 0u);
    } else {
        // Declining the question makes the open fail with this code, and the handle keeps the null
        // it was given above.
        QCOMPARE(dwResult, kOpenAborted);
        QCOMPARE(hFile, nullptr);
    }
    QVXEng_Stop(hEngine);
}

// With no question registered the call must answer false without a dialog, for a record as for a
// null pointer.
void QVX_DlgEngineCallbackTest::noQuestionDeclines()
{
    QVX_File::vSetImportQuestion(nullptr);
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x173EF);
    QVERIFY(!QVX_File::bAskImportParameters(&oParam));
    QVERIFY(!QVX_File::bAskImportParameters(nullptr));
    // The registration is shared by the whole run, so it is put back for the tests that follow.
    QVX_DlgEngineCallback::vRegisterImportQuestion();
}

// The OK rule once the dialog is on screen: a count, and for the shown and
// enabled choices a selection, and Max and Min not both 0.
void QVX_DlgEngineCallbackTest::okRule_data()
{
    QTest::addColumn<QString>("sChange");
    QTest::addColumn<bool>("bOk");
    QTest::newRow("valid preset") << "" << true;
    QTest::newRow("Max and Min both 0") << "levels 0" << false;
    // One level other than 0 is enough: with Max at 0 and Min still at -1000 mV the range is not
    // empty.
    QTest::newRow("Max 0, Min not") << "max 0" << true;
    QTest::newRow("no resolution") << "resolution none" << false;
    // The missing coding would block a time based import; setting an FFT count switches the dialog
    // to frequency based, where it is not asked.
    QTest::newRow("no coding, but frequency based: not asked") << "coding none fft" << true;
    QTest::newRow("all counts 0") << "counts 0" << false;
}

// Starts from a record that passes the rule, so a disabled OK can come only from the one change
// made. The question is asked twice with the same change: first to check that OK starts enabled
// and the action runs to its end, then to read the button.
void QVX_DlgEngineCallbackTest::okRule()
{
    QFETCH(QString, sChange);
    QFETCH(bool, bOk);
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x173EF);
    oParam.NumAChannels = 2;
    oParam.NumFFTChannels = 0;
    oParam.Samplerate = 1000000;
    oParam.Resolution = 16;
    oParam.Coding = 1;
    oParam.ChannelSorting = 2;
    oParam.Max = 1000;
    oParam.Min = -1000;
    bool bAnswered = false;
    bool bSeen = false;
    bAsk(
        &oParam,
        [sChange, &bSeen](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(poDlg);
            QVERIFY(poDlg->poButtonBox->button(QDialogButtonBox::Ok)->isEnabled());
            if (sChange == "levels 0" || sChange == "max 0")
                poDlg->poPrefixSpinBoxLevelMax->slSetValue(0.0);
            if (sChange == "levels 0")
                poDlg->poPrefixSpinBoxLevelMin->slSetValue(0.0);
            if (sChange == "resolution none")
                poDlg->poComboBoxResolution->setCurrentIndex(-1);
            if (sChange == "coding none fft") {
                poDlg->vSetNumFFTChannels(1);
                poDlg->poComboBoxCoding->setCurrentIndex(-1);
            }
            if (sChange == "counts 0")
                poDlg->poSpinBoxAnalogChannels->setValue(0);
            // A failed check leaves only the action, not the test function, so this flag tells
            // whether the action got this far.
            bSeen = true;
            vPress(poDlg, QDialogButtonBox::Cancel);
        },
        &bAnswered);
    QVERIFY(bAnswered && bSeen);
    // Evaluated at the change, read before Cancel: the rule, asked again.
    ST_QVXE_IMPORTPARAM oAgain = oParam;
    // Starts as the opposite of the expected value, so an action that never reads the button fails
    // the comparison.
    bool bOkSeen = !bOk;
    bAsk(
        &oAgain,
        [sChange, &bOkSeen](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            if (sChange == "levels 0" || sChange == "max 0")
                poDlg->poPrefixSpinBoxLevelMax->slSetValue(0.0);
            if (sChange == "levels 0")
                poDlg->poPrefixSpinBoxLevelMin->slSetValue(0.0);
            if (sChange == "resolution none")
                poDlg->poComboBoxResolution->setCurrentIndex(-1);
            if (sChange == "coding none fft") {
                poDlg->vSetNumFFTChannels(1);
                poDlg->poComboBoxCoding->setCurrentIndex(-1);
            }
            if (sChange == "counts 0")
                poDlg->poSpinBoxAnalogChannels->setValue(0);
            bOkSeen = poDlg->poButtonBox->button(QDialogButtonBox::Ok)->isEnabled();
            vPress(poDlg, QDialogButtonBox::Cancel);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QCOMPARE(bOkSeen, bOk);
}

// "Values" chosen one after another with 4 analog channels in the file: the
// count follows the columns that hold no channel.
void QVX_DlgEngineCallbackTest::valueColumnsFollowTheAnalogCount_data()
{
    QTest::addColumn<int>("lStart");
    QTest::addColumn<QStringList>("lsChosen");
    QTest::addColumn<QVector<int>>("vlCounts");
    // Starting with 4 columns, "X & Y" leaves 4 - 1 = 3 channels and "Index & X & Y" 4 - 2 = 2;
    // "Y" gives back all 4, and choosing it again changes nothing.
    QTest::newRow("Y, X & Y, Index & X & Y, Y, Y")
        << 4 << QStringList{"X & Y", "Index & X & Y", "Y", "Y"} << QVector<int>{3, 2, 4, 4};
    // 1 - 2 would be -1 and is held at 0. The following "Y" then stays at 0 and does not return to
    // the 1 it started with.
    QTest::newRow("never below 0") << 1 << QStringList{"Index & X & Y", "Y"} << QVector<int>{0, 0};
    // Both choices have one column without a channel, so changing between them leaves the count at
    // 2.
    QTest::newRow("Index & Y like X & Y") << 3 << QStringList{"Index & Y", "X & Y"} << QVector<int>{2, 2};
}

// Picks the entries in turn within one dialog and notes the analog count after each, since each
// step builds on the count the previous one left.
void QVX_DlgEngineCallbackTest::valueColumnsFollowTheAnalogCount()
{
    QFETCH(int, lStart);
    QFETCH(QStringList, lsChosen);
    QFETCH(QVector<int>, vlCounts);
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x1DDEF);
    oParam.NumAChannels = static_cast<uint32_t>(lStart);
    oParam.ASCIISetup = 0x1010201;
    oParam.Samplerate = 1000000;
    bool bAnswered = false;
    QVector<int> vlSeen;
    bAsk(
        &oParam,
        [lsChosen, &vlSeen](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QComboBox* poValues = poDlg->poComboBoxASCIIValue;
            for (const QString& sChoice : lsChosen) {
                // As the list does when the user picks an entry.
                const int i = poValues->findText(sChoice);
                poValues->setCurrentIndex(i);
                // setCurrentIndex() does not emit activated(), which QComboBox sends only for a
                // choice made by the user, so it is emitted by hand.
                Q_EMIT poValues->activated(i);
                vlSeen << poDlg->poSpinBoxAnalogChannels->value();
            }
            vPress(poDlg, QDialogButtonBox::Cancel);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QCOMPARE(vlSeen, vlCounts);
}

void QVX_DlgEngineCallbackTest::resolutionSetsMaxADC_data()
{
    QTest::addColumn<QString>("sResolution");
    QTest::addColumn<int>("lMaxADC");
    QTest::addColumn<bool>("bEditable");
    // For n bits the value is 2^(n-1): 32768 for 16 and 128 for 8. For 32 bits that would be
    // 2147483648, one more than a spin box's int can hold, so 2147483647 is expected.
    QTest::newRow("32 Bit") << "32 Bit" << 2147483647 << true;
    QTest::newRow("16 Bit") << "16 Bit" << 32768 << false;
    QTest::newRow("8 Bit") << "8 Bit" << 128 << false;
    QTest::newRow("Custom keeps the value") << "Custom" << 32768 << true;
}

// Checks the value and whether it can be edited after a change of resolution, then accepts to see
// it in the record.
void QVX_DlgEngineCallbackTest::resolutionSetsMaxADC()
{
    QFETCH(QString, sResolution);
    QFETCH(int, lMaxADC);
    QFETCH(bool, bEditable);
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x173EF);
    oParam.NumAChannels = 1;
    oParam.Samplerate = 1000000;
    oParam.Resolution = 12;
    oParam.Coding = 1;
    oParam.ChannelSorting = 2;
    oParam.Max = 1000;
    bool bAnswered = false;
    bAsk(
        &oParam,
        [&](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            // Going through "16 Bit" first gives the field the known value 32768, which "Custom"
            // must then leave as it is.
            poDlg->poComboBoxResolution->setCurrentText("16 Bit");
            poDlg->poComboBoxResolution->setCurrentText(sResolution);
            QCOMPARE(poDlg->poSpinBoxMaxADCValue->value(), lMaxADC);
            QCOMPARE(poDlg->poSpinBoxMaxADCValue->isEnabled(), bEditable);
            QCOMPARE(poDlg->poFormLayout->labelForField(poDlg->poSpinBoxMaxADCValue)->isEnabled(), bEditable);
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    // The value is written even when its field is disabled, as in the 16 and 8 bit rows.
    QCOMPARE(oParam.MaxADCValue, uint32_t(lMaxADC));
}

// The last accepted import of the run comes back with "Restore last setup";
// "Custom" returns as "16 Bit" with the saved Max ADC Value; the dialog keeps
// its own FFT unit and clip state; a cancelled dialog changes nothing.
void QVX_DlgEngineCallbackTest::lastSettingsRoundTrip()
{
    // Earlier tests have accepted imports in the same run, and the restore button must be disabled
    // in the first dialog here.
    QVX_DlgEngineCallback::vForgetLastSettings();
    ST_QVXE_IMPORTPARAM oFirst = oRecord(0x1FFEF);
    oFirst.NumAChannels = 3;
    oFirst.NumDChannels = 1;
    oFirst.Samplerate = 2500000;
    oFirst.Resolution = 12;
    oFirst.Max = 2000;
    oFirst.Min = -500;
    oFirst.Coding = 2;
    oFirst.ASCIISetup = 0x2020804;
    oFirst.ChannelSorting = 2;
    oFirst.LenL = 5000;
    oFirst.PostH = oFirst.PostL = 0xFFFFFFFFu;
    bool bAnswered = false;
    bAsk(
        &oFirst,
        [](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(!poDlg->poPushButtonRestoreLastSettings->isEnabled());
            poDlg->poComboBoxResolution->setCurrentText("Custom");
            poDlg->poSpinBoxMaxADCValue->setValue(1000);
            poDlg->poSpinBoxASCIILineSkip->setValue(7);
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    // Cancelled with other values: the last settings stay the first ones.
    ST_QVXE_IMPORTPARAM oCancelled = oRecord(0x1FFEF);
    oCancelled.NumAChannels = 9;
    bAsk(
        &oCancelled, [](QDialog* poDialog) { vPress(poAsDialog(poDialog), QDialogButtonBox::Cancel); }, &bAnswered);
    QVERIFY(bAnswered);

    ST_QVXE_IMPORTPARAM oNext = oRecord(0x1FFEF);
    oNext.NumFFTChannels = 2;
    oNext.Samplerate = 1000;
    oNext.ASCIIFFTUnit = 3;
    oNext.Flags = 1;
    bAsk(
        &oNext,
        [](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            QVERIFY(poDlg->poPushButtonRestoreLastSettings->isEnabled());
            poDlg->poPushButtonRestoreLastSettings->click();
            QCOMPARE(poDlg->poComboBoxResolution->currentText(), QString("16 Bit"));
            QCOMPARE(poDlg->poSpinBoxMaxADCValue->value(), 1000);
            QVERIFY(!poDlg->poSpinBoxMaxADCValue->isEnabled());
            QVERIFY(poDlg->poGroupBoxTimeBasedChannels->isChecked());
            QCOMPARE(poDlg->poComboBoxFFTUnit->currentText(), QString("dBm"));
            QVERIFY(poDlg->bGetClip());
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QCOMPARE(oNext.NumAChannels, 3u);
    QCOMPARE(oNext.NumDChannels, 1u);
    QCOMPARE(oNext.NumFFTChannels, 0u);
    QCOMPARE(oNext.Samplerate, uint64_t(2500000));
    QCOMPARE(oNext.Resolution, 16u);
    QCOMPARE(oNext.MaxADCValue, 1000u);
    QCOMPARE(oNext.Max, 2000);
    QCOMPARE(oNext.Min, -500);
    QCOMPARE(oNext.Coding, 2u);
    QCOMPARE(oNext.ASCIISetup, 0x2020804u);
    QCOMPARE(oNext.ASCIILineSkip, 7u);
    QCOMPARE(oNext.ChannelSorting, 2u);
    QCOMPARE(oNext.LenL, 5000u);
    QCOMPARE(oNext.PostH, 0xFFFFFFFFu);
    QCOMPARE(oNext.ASCIIFFTUnit, 3u);
    QCOMPARE(oNext.Flags, 1u);
    QVX_DlgEngineCallback::vForgetLastSettings();
}

// Levels beyond the field's millivolts are held to it; a file name holding
// markup is shown as it is; F1 opens the dialog's own page.
void QVX_DlgEngineCallbackTest::writeBackHeldToTheFields()
{
    ST_QVXE_IMPORTPARAM oParam = oRecord(0x2100, L"/data/<b>bold</b>.wav");
    bool bAnswered = false;
    QString sShown;
    Qt::TextFormat eFormat = Qt::AutoText;
    QString sHelp;
    bAsk(
        &oParam,
        [&](QDialog* poDialog) {
            QVX_DlgEngineCallback* poDlg = poAsDialog(poDialog);
            sShown = poDlg->poLabelFilename->text();
            eFormat = poDlg->poLabelFilename->textFormat();
            sHelp = poDlg->sHelpDocument;
            poDlg->poPrefixSpinBoxLevelMax->slSetValue(3e6);
            poDlg->poPrefixSpinBoxLevelMin->slSetValue(-3e6);
            vPress(poDlg, QDialogButtonBox::Ok);
        },
        &bAnswered);
    QVERIFY(bAnswered);
    QCOMPARE(sShown, QDir::toNativeSeparators("/data/<b>bold</b>.wav"));
    QCOMPARE(eFormat, Qt::PlainText);
    QCOMPARE(sHelp, QStringLiteral("enginecallback.html"));
    QCOMPARE(oParam.Max, std::numeric_limits<int32_t>::max());
    QCOMPARE(oParam.Min, std::numeric_limits<int32_t>::min());
}

QTEST_MAIN(QVX_DlgEngineCallbackTest)
#include "qvxdlgenginecallback_test.moc"
