// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of the calculation dialogs, opened for real: its rows,
// what accepting writes and emits, and a picture for review.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <QFile>
#include <QLineEdit>

#include "qvxdialoganswerer.h"
#include "qvx_dlgcalcbase.h"
#include "qvx_dlgsignalcalcbase.h"
#include "qvx_testpaths.h"

// Drives QVX_DlgCalcBase and QVX_DlgSignalCalcBase as a user would: each test fills the dialog
// through its setters, shows it, finds the widgets by object name and clicks the start button. The
// outcome is read back from three places: the emitted signals, the dialog's result code, and local
// variables whose addresses were handed to the dialog. The two data functions supply the rows for
// the test of the same name, while the picture test writes images below the test's temporary
// folder.
class QVX_DlgCalcBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptWritesAndEmits_data();
    void acceptWritesAndEmits();
    void picture();
    void resultFileFields_data();
    void resultFileFields();
};

void QVX_DlgCalcBaseTest::acceptWritesAndEmits_data()
{
    // The first two columns are what goes in, the last two are what the signals must carry. In the
    // last row area 1 has no display to refer to, so it is expected to come out as area 0 with
    // display -1.
    QTest::addColumn<int>("iArea");
    QTest::addColumn<bool>("bWithDisplays");
    QTest::addColumn<int>("iAreaOut");
    QTest::addColumn<int>("iDisplayOut");
    QTest::newRow("cursor of the second display") << 2 << true << 2 << 7;
    QTest::newRow("complete signal") << 0 << true << 0 << 3;
    QTest::newRow("view without a display: complete signal") << 1 << false << 0 << -1;
}

void QVX_DlgCalcBaseTest::acceptWritesAndEmits()
{
    QFETCH(int, iArea);
    QFETCH(bool, bWithDisplays);
    QFETCH(int, iAreaOut);
    QFETCH(int, iDisplayOut);
    QVX_DlgCalcBase oDialog("Sum");
    if (bWithDisplays)
        oDialog.vSetDisplayList({{"Analog 1", 3, 0}, {"Analog 2", 7, 0}});
    // Display 7 is the second list entry, so in the first row it is already selected and must come
    // back unchanged. Without a list there is nothing to match it, which is why the third row
    // expects -1 instead of 7.
    oDialog.vSetDisplay(7, 0);
    oDialog.vSetCalcArea(iArea);
    oDialog.vSetLoop(false);
    bool bAdd = false;
    oDialog.vSetAddToDisplays(&bAdd);
    oDialog.show();
    auto* poAddBox = oDialog.findChild<QCheckBox*>("poCheckAddToDisplays");
    // isVisible() is only true once the dialog itself is shown, so this check has to follow
    // show().
    QVERIFY(poAddBox && poAddBox->isVisible());
    poAddBox->setChecked(true);
    auto* poDisplays = oDialog.findChild<QComboBox*>("poComboDisplay");
    QVERIFY(poDisplays);
    // The display list is only usable when there are displays and the area is not the complete
    // signal; of the three rows this holds for the first alone.
    QCOMPARE(poDisplays->isEnabled(), bWithDisplays && iArea != 0);
    // Selecting by code works although the list is disabled here. It moves the choice from display
    // 7 to entry 0, display 3, so the row proves that the current entry is reported even for the
    // complete signal.
    if (iArea == 0 && bWithDisplays)
        poDisplays->setCurrentIndex(0);

    // One list shared by all four handlers records the sequence across different signals, which
    // separate spies could not show. The spies below add the argument values.
    QStringList lsOrder;
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, this, [&](int) { lsOrder << "area"; });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, this, [&](int, int) { lsOrder << "display"; });
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, this, [&](bool) { lsOrder << "loop"; });
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, this, [&] { lsOrder << "start"; });
    QSignalSpy oArea(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea);
    QSignalSpy oDisplay(&oDialog, &QVX_DlgCalcBase::sigSetDisplay);
    QSignalSpy oLoop(&oDialog, &QVX_DlgCalcBase::sigSetLoop);
    auto* poStart = oDialog.findChild<QPushButton*>("poButtonStart");
    QVERIFY(poStart);
    QCOMPARE(poStart->text(), QString("Start"));
    QTest::mouseClick(poStart, Qt::LeftButton);
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    // The start signal has to come last, so that a receiver already has area, display and loop
    // when it begins.
    QCOMPARE(lsOrder, (QStringList{"area", "display", "loop", "start"}));
    QCOMPARE(oArea.at(0).at(0).toInt(), iAreaOut);
    QCOMPARE(oDisplay.at(0).at(0).toInt(), iDisplayOut);
    QCOMPARE(oLoop.at(0).at(0).toBool(), false);
    // The tick reaches the caller through the pointer given to vSetAddToDisplays, not through a
    // signal.
    QVERIFY(bAdd);
}

void QVX_DlgCalcBaseTest::picture()
{
    QVX_DlgCalcBase oDialog("Sum");
    oDialog.vSetDisplayList({{"Analog 1", 3, 0}});
    oDialog.vSetCalcArea(1);
    oDialog.vSetJobRunning(true);
    oDialog.show();
    // With a job already running the button reads "Ok" instead of "Start" and the add-to-displays
    // box is hidden. findChild still returns hidden widgets, so the box can be asked for its
    // visibility.
    QCOMPARE(oDialog.findChild<QPushButton*>("poButtonStart")->text(), QString("Ok"));
    QVERIFY(!oDialog.findChild<QCheckBox*>("poCheckAddToDisplays")->isVisible());
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcbase";
    // mkpath also succeeds when the folder exists, so repeated runs and the other test using this
    // folder do not disturb it.
    QVERIFY(QDir().mkpath(sDir));
    QVERIFY(oDialog.grab().save(sDir + "/dlgcalcbase.png"));
    QVX_DlgSignalCalcBase oSignal("FFT");
    oSignal.vSetDisplayList({{"Analog 1", 3, 0}});
    oSignal.show();
    QVERIFY(oSignal.grab().save(sDir + "/dlgsignalcalcbase.png"));
}

void QVX_DlgCalcBaseTest::resultFileFields_data()
{
    QTest::addColumn<bool>("bExisting");
    // Kept as int and cast back to a button where the answer is built.
    QTest::addColumn<int>("eAnswer");  // NoButton: no question expected
    QTest::addColumn<bool>("bAccepted");
    QTest::newRow("new file") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("existing file, overwrite") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("existing file, keep") << true << int(QMessageBox::No) << false;
}

void QVX_DlgCalcBaseTest::resultFileFields()
{
    QFETCH(bool, bExisting);
    QFETCH(int, eAnswer);
    QFETCH(bool, bAccepted);
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcbase";
    QVERIFY(QDir().mkpath(sDir));
    const QString sTarget = sDir + "/result.qvxdat";
    // Clears what an earlier row or run left behind, so that bExisting alone decides whether the
    // file is there. The return value is ignored because a missing file is fine.
    QFile::remove(sTarget);
    if (bExisting) {
        // Opening for writing creates an empty file, and leaving the block closes it before the
        // dialog looks at the path.
        QFile oFile(sTarget);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
    }
    // These variables stand in for the job's fields. They are declared before the dialog because
    // it holds their addresses and must not outlive them.
    QString sPath = "QVX_PRJ_CALC_DIR/old.qvxdat", sBase = "FFT";
    bool bUseTmp = true, bAutoStore = false;
    QVX_DlgSignalCalcBase oDialog("FFT");
    oDialog.vSetDestPath(&sPath);
    oDialog.vSetDestChBaseName(&sBase);
    oDialog.vSetUseTmpFile(&bUseTmp);
    oDialog.vSetAutoStore(&bAutoStore);
    oDialog.show();
    oDialog.findChild<QCheckBox*>("poCheckUseTmpFile")->setChecked(false);
    oDialog.findChild<QLineEdit*>("poEditDestFilePath")->setText(sTarget);
    oDialog.findChild<QLineEdit*>("poEditDestChBaseName")->setText("Spectrum");
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    // The answerer has to exist before the click, since the question comes up while the click is
    // being handled. In the row without a question none is created.
    if (eAnswer != QMessageBox::NoButton)
        poAnswer = std::make_unique<QVX_DialogAnswerer>(
            "QMessageBox", QVX_DialogAnswerer::actClick(static_cast<QMessageBox::StandardButton>(eAnswer)));
    QTest::mouseClick(oDialog.findChild<QPushButton*>("poButtonStart"), Qt::LeftButton);
    if (poAnswer)
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
    // The result code is compared as a yes or no, so the "keep" row passes whether the dialog
    // stays open or closes as rejected.
    QCOMPARE(oDialog.result() == QDialog::Accepted, bAccepted);
    // Nothing of the job changes unless the dialog was accepted.
    QCOMPARE(sPath, bAccepted ? sTarget : QString("QVX_PRJ_CALC_DIR/old.qvxdat"));
    QCOMPARE(sBase, bAccepted ? QString("Spectrum") : QString("FFT"));
    // The flag starts as true and the box was unticked, so acceptance turns it to false and a
    // refusal leaves it true.
    QCOMPARE(bUseTmp, !bAccepted);
    QVERIFY(!bAutoStore);
}

QTEST_MAIN(QVX_DlgCalcBaseTest)
#include "qvxdlgcalcbase_test.moc"
