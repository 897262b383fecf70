// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation dialog bases, opened for real: the value dialogs' start,
// and the signal dialogs' confirmation (only what changed is written, the
// result and signals by whether anything changed, the destination folder
// check and the remembered calculation folder), with pictures for review.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "tests/guisupport/qvxdialoganswerer.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "dialogs/calculation/qvx_dlgcalcfft.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// The job's side of an FFT calculation: the fields the dialog points to.
struct FFTFields
{
    // These values are the state before the dialog. The tests tell a written field from an
    // untouched one by them, for example the PSD unit, which goes from 6 to 8 in one row.
    int32_t lWindow = 3;
    int32_t lCorrection = 0;
    int32_t lAmplitudeUnit = 9;
    int64_t llPadded = 0;
    uint32_t dwResult = 1;
    int32_t lPhaseUnit = 1;
    int32_t lPSDUnit = 6;
    QString sPath = "QVX_PRJ_CALC_DIR/fft.qvx";
    QString sBaseName;
    bool bUseTmpFile = true;
    bool bAutoStore = false;
    bool bAddToDisplays = true;

    // Most setters take an address, and the dialog writes through it on Ok and again on Cancel
    // after a failed check. The fields, the channel and the vector must therefore outlive the
    // dialog, which is why the tests declare them first.
    void vHandTo(QVX_DlgCalcFFT& roDialog, std::vector<QVX_Channel*>* pvpoSelected, bool bRunning)
    {
        // The same vector is passed twice, as the list of channels on offer and by address as the
        // selection, so the one source is already selected.
        roDialog.vSetChannelLists(*pvpoSelected, pvpoSelected, false);
        roDialog.vSetFFTWindow(&lWindow);
        roDialog.vSetFFTWindowCorrection(&lCorrection);
        roDialog.vSetFFTY(&lAmplitudeUnit);
        roDialog.vSetDestPath(&sPath);
        roDialog.vSetDestChBaseName(&sBaseName);
        // A running job gets no add-to-displays variable, so null is passed in its place.
        roDialog.vSetAddToDisplays(bRunning ? nullptr : &bAddToDisplays);
        roDialog.vSetJobRunning(bRunning);
        roDialog.vSetCalcArea(0);
        // The loop starts switched on, so the row that touches it has to switch it off to make a
        // change.
        roDialog.vSetLoop(true);
        roDialog.vSetUseTmpFile(&bUseTmpFile);
        roDialog.vSetAutoStore(&bAutoStore);
        roDialog.vSetZeroPaddedLength(&llPadded);
        roDialog.vSetFFTResult(&dwResult);
        roDialog.vSetPhaseUnit(&lPhaseUnit);
        roDialog.vSetPSDUnit(&lPSDUnit);
    }
};

// Empties the case's folder and makes it again, so files left by an earlier run cannot alter what
// the dialog finds there. The path comes back without a trailing slash.
QString sCaseDir(const QString& sCase)
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcbase/" + sCase;
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir);
    return sDir;
}
}  // namespace

class QVX_DlgCalcBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valueDialogStart();
    void confirmation_data();
    void confirmation();
    void missingFolderThenFixed();
    void cancelAfterFailedCheckRestores();
    void existingFileAsksFirst();
    void pictures();

private:
    // The shared settings instance, fetched once in initTestCase. It is kept through all tests, so
    // a value one test stores is still there in the next.
    QVX_Settings* m_poSettings = nullptr;
    QVX_FileAIChannel* m_poSource = nullptr;
};

void QVX_DlgCalcBaseTest::initTestCase()
{
    m_poSettings = QVX_Settings::poGetInstance();
    QVERIFY(m_poSettings);
}

void QVX_DlgCalcBaseTest::valueDialogStart()
{
    // The value dialogs start at once: the add-to-displays choice written,
    // the common settings, then sigStart, result 1.
    QVX_DlgCalcBase oDialog("Sum");
    // The second entry carries the numbers 7 and 0, by which vSetDisplay below selects it. The
    // list is set first so that there is an entry to select.
    oDialog.vSetDisplayList({{"Analog 1", 3, 0, false}, {"Analog 2", 7, 0, true}});
    oDialog.vSetCalcArea(2);
    oDialog.vSetDisplay(7, 0);
    oDialog.vSetLoop(false);
    // Starts false while the box gets ticked, so the final check can succeed only if the dialog
    // wrote through the pointer.
    bool bAdd = false;
    oDialog.vSetAddToDisplays(&bAdd);
    oDialog.show();
    oDialog.findChild<QCheckBox*>("poCheckBoxAddToDisplays")->setChecked(true);
    // All four handlers append to one list. Separate spies would count the signals but not show
    // their order.
    QStringList lsOrder;
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, this, [&](int i) { lsOrder << QString("area %1").arg(i); });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, this,
            [&](int i, int t) { lsOrder << QString("display %1 %2").arg(i).arg(t); });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, this, [&](bool b) { lsOrder << QString("loop %1").arg(b); });
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, this, [&] { lsOrder << "start"; });
    auto* poStart = oDialog.findChild<QPushButton*>("poButtonStart");
    QCOMPARE(poStart->text(), QString("Start"));
    QTest::mouseClick(poStart, Qt::LeftButton);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // The area, the display and the loop arrive before start, so whoever handles start already has
    // them. The false passed for the loop is formatted as 0.
    QCOMPARE(lsOrder, (QStringList{"area 2", "display 7 0", "loop 0", "start"}));
    QVERIFY(bAdd);
}

void QVX_DlgCalcBaseTest::confirmation_data()
{
    // An @ in a path stands for the row's own folder, which is known only when the test runs.
    // iResult also decides whether signals are expected.
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<QString>("sTouch");
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<int>("iResult");
    QTest::addColumn<QString>("sCalcFolderAfter");
    // "keep" = the calculation folder stays as it was.
    QTest::newRow("new, untouched") << false << "" << "QVX_PRJ_CALC_DIR/fft.qvx" << 1 << "keep";
    // Nothing changed on a running job, so Ok ends like a cancel: result 0 and no signals.
    QTest::newRow("running, untouched") << true << "" << "QVX_PRJ_CALC_DIR/fft.qvx" << 0 << "keep";
    // One changed setting is enough for result 1, whether it is a common one like the loop or one
    // of the FFT's own like the PSD unit below.
    QTest::newRow("running, loop only") << true << "loop" << "QVX_PRJ_CALC_DIR/fft.qvx" << 1 << "keep";
    QTest::newRow("running, PSD unit only") << true << "psd" << "QVX_PRJ_CALC_DIR/fft.qvx" << 1 << "keep";
    // A bare file name has no folder part, passes the folder check and leaves the remembered
    // calculation folder empty.
    QTest::newRow("bare file name") << false << "" << "fft.qvx" << 1 << "";
    // The new path is itself the change that makes this running job give 1. Its folder is
    // remembered with a trailing slash.
    QTest::newRow("existing folder") << true << "" << "@/fft.qvx" << 1 << "@/";
}

void QVX_DlgCalcBaseTest::confirmation()
{
    QFETCH(bool, bRunning);
    QFETCH(QString, sTouch);
    QFETCH(QString, sPath);
    QFETCH(int, iResult);
    QFETCH(QString, sCalcFolderAfter);
    // The row's name serves as the folder name, so no two rows share a folder.
    const QString sDir = sCaseDir(QTest::currentDataTag());
    sPath.replace("@", sDir);
    sCalcFolderAfter.replace("@", sDir);
    // Set again for each row, because an earlier one may have changed it: the bare file name
    // leaves it empty.
    m_poSettings->vSetCalcDir("/calc/before/");

    FFTFields oJob;
    QVX_FileAIChannel oSource(0);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFFT oDialog("FFT");
    oJob.vHandTo(oDialog, &vpoSelected, bRunning);
    // This comes after vHandTo, which puts the job's own path into the dialog and would overwrite
    // the row's.
    oDialog.poGetDestWidget()->vSetDestPath(sPath);
    if (sTouch == "loop")
        oDialog.findChild<QCheckBox*>("poCheckBoxLoop")->setChecked(false);
    // The third entry stands for unit 8, as the check at the end shows; without the touch the
    // field stays at 6.
    if (sTouch == "psd")
        oDialog.findChild<QComboBox*>("poComboBoxPSDUnit")->setCurrentIndex(2);
    // The spies are attached after the dialog has been filled, so they count what the click causes
    // and not what the setup may emit.
    QSignalSpy oArea(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea);
    QSignalSpy oDisplay(&oDialog, &QVX_DlgCalcBase::sigSetDisplay);
    QSignalSpy oLoop(&oDialog, &QVX_DlgCalcBase::sigSetLoop);
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    oDialog.show();
    auto* poOk = oDialog.poGetOkButton();
    QCOMPARE(poOk->text(), QString(bRunning ? "Ok" : "Start"));
    QVERIFY(poOk->isEnabled());
    QTest::mouseClick(poOk, Qt::LeftButton);
    // The dialog closes in all rows, also with result 0, so the result and not the closing tells
    // whether anything was taken.
    QVERIFY(!oDialog.isVisible());
    QCOMPARE(oDialog.result(), iResult);
    // The four signals come together, once each with result 1 and not at all with result 0.
    const int iSignals = iResult == 1 ? 1 : 0;
    QCOMPARE(oArea.count(), iSignals);
    QCOMPARE(oDisplay.count(), iSignals);
    QCOMPARE(oLoop.count(), iSignals);
    QCOMPARE(oStart.count(), iSignals);
    QCOMPARE(m_poSettings->sGetCalcDir(), sCalcFolderAfter == "keep" ? QString("/calc/before/") : sCalcFolderAfter);
    QCOMPARE(oJob.sPath, sPath);
    QCOMPARE(oJob.lPSDUnit, sTouch == "psd" ? 8 : 6);
    // A base name left in default mode is the empty string.
    QCOMPARE(oJob.sBaseName, QString());
}

void QVX_DlgCalcBaseTest::missingFolderThenFixed()
{
    const QString sDir = sCaseDir("missingfolder");
    FFTFields oJob;
    QVX_FileAIChannel oSource(0);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFFT oDialog("FFT");
    oJob.vHandTo(oDialog, &vpoSelected, false);
    // The folder nowhere is deliberately not created; sCaseDir has just emptied its parent, so it
    // cannot be left from an earlier run.
    oDialog.poGetDestWidget()->vSetDestPath(sDir + "/nowhere/fft.qvx");
    oDialog.show();
    QString sText;
    // The function looks at the box before pressing Ok: it must be a critical message titled
    // Error, otherwise it returns false without a click. The text is kept and compared after the
    // click, when the box is gone.
    QVX_DialogAnswerer oAnswer("QMessageBox", [&sText](QWidget* poBox) {
        auto* poMessage = qobject_cast<QMessageBox*>(poBox);
        if (!poMessage || poMessage->windowTitle() != "Error" || poMessage->icon() != QMessageBox::Critical)
            return false;
        sText = poMessage->text();
        return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Ok);
    });
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    QTest::mouseClick(oDialog.poGetOkButton(), Qt::LeftButton);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sText, "The selected Destination Path\"" + sDir + "/nowhere\" does not exist.\nPlease select an "
                                                                "existing path.");
    // A failed check leaves the dialog open and starts nothing, and the missing folder is not
    // created on the user's behalf.
    QVERIFY(oDialog.isVisible());
    QCOMPARE(oStart.count(), 0);
    QVERIFY(!QDir(sDir + "/nowhere").exists());
    // Fixed, the next Ok succeeds.
    oDialog.poGetDestWidget()->vSetDestPath(sDir + "/fft.qvx");
    QTest::mouseClick(oDialog.poGetOkButton(), Qt::LeftButton);
    QCOMPARE(oDialog.result(), 1);
    // The spy has been counting since before the first click, so 1 means that the refused Ok did
    // not start the job and the second one did.
    QCOMPARE(oStart.count(), 1);
    QCOMPARE(oJob.sPath, sDir + "/fft.qvx");
}

void QVX_DlgCalcBaseTest::cancelAfterFailedCheckRestores()
{
    const QString sDir = sCaseDir("cancelrestores");
    FFTFields oJob;
    QVX_FileAIChannel oSource(0);
    std::vector<QVX_Channel*> vpoSelected{&oSource};
    QVX_DlgCalcFFT oDialog("FFT");
    oJob.vHandTo(oDialog, &vpoSelected, false);
    // Differs from the true in FFTFields, so both the write and the later restoring can be seen on
    // this flag as well as on the path.
    oDialog.poGetDestWidget()->vSetUseTmpFile(false);
    oDialog.poGetDestWidget()->vSetDestPath(sDir + "/nowhere/fft.qvx");
    oDialog.findChild<QComboBox*>("poComboBoxWindow")->setCurrentIndex(0);
    oDialog.show();
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QTest::mouseClick(oDialog.poGetOkButton(), Qt::LeftButton);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Written before the check...
    QVERIFY(!oJob.bUseTmpFile);
    QCOMPARE(oJob.sPath, sDir + "/nowhere/fft.qvx");
    // ... and put back by Cancel.
    oDialog.reject();
    QVERIFY(oJob.bUseTmpFile);
    QCOMPARE(oJob.sPath, QString("QVX_PRJ_CALC_DIR/fft.qvx"));
}

void QVX_DlgCalcBaseTest::existingFileAsksFirst()
{
    // A data file named anew that exists is overwritten only after a Yes.
    const QString sDir = sCaseDir("existingfile");
    // An empty file is enough, since only its existence matters for the question.
    QFile oFile(sDir + "/old.qvx");
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.close();
    // Each answer gets a fresh job and dialog, while the file stays. The second round is therefore
    // asked again, which also shows that a No left the file in place.
    for (const auto eAnswer : {QMessageBox::No, QMessageBox::Yes}) {
        FFTFields oJob;
        QVX_FileAIChannel oSource(0);
        std::vector<QVX_Channel*> vpoSelected{&oSource};
        QVX_DlgCalcFFT oDialog("FFT");
        oJob.vHandTo(oDialog, &vpoSelected, false);
        // With the cache choice the path would not name a file to be overwritten, so the test
        // switches to a real file first.
        oDialog.poGetDestWidget()->vSetUseTmpFile(false);
        oDialog.poGetDestWidget()->vSetDestPath(sDir + "/old.qvx");
        oDialog.show();
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(eAnswer));
        QTest::mouseClick(oDialog.poGetOkButton(), Qt::LeftButton);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // No keeps the dialog open for another try, and Yes lets it close.
        QCOMPARE(oDialog.isVisible(), eAnswer == QMessageBox::No);
        if (eAnswer == QMessageBox::No) {
            // After a No the fields may already have been written, so the dialog is rejected
            // before they are compared with their starting values.
            oDialog.reject();
            QCOMPARE(oJob.sPath, QString("QVX_PRJ_CALC_DIR/fft.qvx"));
            QVERIFY(oJob.bUseTmpFile);
        } else {
            QCOMPARE(oJob.sPath, sDir + "/old.qvx");
        }
    }
}

void QVX_DlgCalcBaseTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcbase";
    // mkpath() also succeeds when the folder is already there, as it is after the tests that used
    // sCaseDir.
    QVERIFY(QDir().mkpath(sDir));
    {
        // The common dialog alone: its area list offers the view and the
        // cursors once a display shows them, the loop check box and Start.
        QVX_DlgCalcBase oDialog("Sum");
        oDialog.vSetDisplayList({{"Analog 1", 3, 0, false}, {"Analog 2", 7, 0, true}});
        oDialog.vSetCalcArea(2);
        oDialog.vSetDisplay(7, 0);
        oDialog.vSetLoop(true);
        oDialog.show();
        // Waits until the window system has shown the window, so the visibility checks and the
        // picture see the finished layout.
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        auto* poArea = oDialog.findChild<QComboBox*>("poComboBoxCalcArea");
        QVERIFY(poArea);
        QStringList lsAreas;
        for (int i = 0; i < poArea->count(); ++i)
            lsAreas << poArea->itemText(i);
        // The order gives the area numbers their meaning: vSetCalcArea(2) above selects the third
        // entry, Cursor.
        QCOMPARE(lsAreas, (QStringList{"Complete", "Current view", "Cursor"}));
        QCOMPARE(poArea->currentText(), QString("Cursor"));
        auto* poDisplay = oDialog.findChild<QComboBox*>("poComboBoxDisplay");
        QVERIFY(poDisplay && poDisplay->isVisible());
        QCOMPARE(poDisplay->currentText(), QString("Analog 2"));
        auto* poLoop = oDialog.findChild<QCheckBox*>("poCheckBoxLoop");
        QVERIFY(poLoop && poLoop->isVisible() && poLoop->isChecked());
        QCOMPARE(poLoop->text(), QString("Keep calculation in the loop"));
        QCOMPARE(oDialog.findChild<QPushButton*>("poButtonStart")->text(), QString("Start"));
        QVERIFY(oDialog.grab().save(sDir + "/calcbase_new.png"));
        // Switching the open dialog to a running job renames the button at once, with no need to
        // open it again.
        oDialog.vSetJobRunning(true);
        QCOMPARE(oDialog.findChild<QPushButton*>("poButtonStart")->text(), QString("Ok"));
    }
    for (const bool bRunning : {false, true}) {
        FFTFields oJob;
        oJob.dwResult = 3;
        QVX_FileAIChannel oSource(0);
        oSource.vSetName("Ch0");
        std::vector<QVX_Channel*> vpoSelected{&oSource};
        QVX_DlgCalcFFT oDialog("FFT");
        // vHandTo passes no display list, so it is set here, before vHandTo chooses the
        // calculation area.
        oDialog.vSetDisplayList({{"Analog 1", 3, 0, true}});
        oJob.vHandTo(oDialog, &vpoSelected, bRunning);
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        // A running job keeps its source, so the group for choosing one is hidden.
        QCOMPARE(oDialog.findChild<QGroupBox*>("poGroupSource")->isVisible(), !bRunning);
        QVERIFY(oDialog.grab().save(sDir + (bRunning ? "/fft_running.png" : "/fft_new.png")));
    }
}

QTEST_MAIN(QVX_DlgCalcBaseTest)
#include "qvxdlgcalcbase_test.moc"
