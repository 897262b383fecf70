// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of the calculation dialogs, opened for real: its rows,
// what accepting writes and emits, and a picture for review.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "qvx_dlgcalcbase.h"

class QVX_DlgCalcBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptWritesAndEmits_data();
    void acceptWritesAndEmits();
    void picture();
};

void QVX_DlgCalcBaseTest::acceptWritesAndEmits_data()
{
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
    oDialog.vSetDisplay(7, 0);
    oDialog.vSetCalcArea(iArea);
    oDialog.vSetLoop(false);
    bool bAdd = false;
    oDialog.vSetAddToDisplays(&bAdd);
    oDialog.show();
    auto* poAddBox = oDialog.findChild<QCheckBox*>("poCheckAddToDisplays");
    QVERIFY(poAddBox && poAddBox->isVisible());
    poAddBox->setChecked(true);
    auto* poDisplays = oDialog.findChild<QComboBox*>("poComboDisplay");
    QVERIFY(poDisplays);
    QCOMPARE(poDisplays->isEnabled(), bWithDisplays && iArea != 0);
    if (iArea == 0 && bWithDisplays)
        poDisplays->setCurrentIndex(0);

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
    QCOMPARE(lsOrder, (QStringList{"area", "display", "loop", "start"}));
    QCOMPARE(oArea.at(0).at(0).toInt(), iAreaOut);
    QCOMPARE(oDisplay.at(0).at(0).toInt(), iDisplayOut);
    QCOMPARE(oLoop.at(0).at(0).toBool(), false);
    QVERIFY(bAdd);
}

void QVX_DlgCalcBaseTest::picture()
{
    QVX_DlgCalcBase oDialog("Sum");
    oDialog.vSetDisplayList({{"Analog 1", 3, 0}});
    oDialog.vSetCalcArea(1);
    oDialog.vSetJobRunning(true);
    oDialog.show();
    QCOMPARE(oDialog.findChild<QPushButton*>("poButtonStart")->text(), QString("Ok"));
    QVERIFY(!oDialog.findChild<QCheckBox*>("poCheckAddToDisplays")->isVisible());
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcbase";
    QVERIFY(QDir().mkpath(sDir));
    QVERIFY(oDialog.grab().save(sDir + "/dlgcalcbase.png"));
}

QTEST_MAIN(QVX_DlgCalcBaseTest)
#include "qvxdlgcalcbase_test.moc"
