// SPDX-License-Identifier: GPL-3.0-or-later
// DAC value, factor and radix spin boxes, driven by the keyboard.
#include <QLineEdit>
#include <QTest>

#include "widgets/spinboxes/dacspinbox.h"
#include "widgets/spinboxes/qvx_factorspinbox.h"
#include "widgets/spinboxes/qvx_radixspinbox.h"

namespace {
// Reaches the conversions the spin box uses when text is taken over.
class RadixProbe : public QVX_RadixSpinBox
{
public:
    using QVX_RadixSpinBox::textFromValue;
    using QVX_RadixSpinBox::validate;
    using QVX_RadixSpinBox::valueFromText;
};

// Replaces the box's text as a user would and presses Enter.
void vType(QAbstractSpinBox *poBox, const QString &sText)
{
    poBox->setFocus();
    QLineEdit *poEdit = poBox->findChild<QLineEdit *>();
    poEdit->selectAll();
    QTest::keyClick(poBox, Qt::Key_Backspace);
    QTest::keyClicks(poBox, sText);
    QTest::keyClick(poBox, Qt::Key_Return);
}

// Puts a whole text into the box at once, as a paste would, and presses Enter.
void vEnter(QAbstractSpinBox *poBox, const QString &sText)
{
    poBox->setFocus();
    poBox->findChild<QLineEdit *>()->setText(sText);
    QTest::keyClick(poBox, Qt::Key_Return);
}

void vKeyWithShift(QWidget *poWidget, Qt::Key eKey)
{
    QTest::keyPress(poWidget, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(poWidget, eKey, Qt::ShiftModifier);
    QTest::keyRelease(poWidget, Qt::Key_Shift);
}
}

class QvxSpinBoxesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dacToolTip_data()
    {
        QTest::addColumn<bool>("bHex");
        QTest::addColumn<int>("lStep");
        QTest::addColumn<QString>("sToolTip");
        QTest::newRow("hex step 1") << true << 1
                                    << "Arrows: 0x1, Shift+Arrows: 0x10, PageUp/Down: 0x100, Shift+PageUp/Down: "
                                       "0x1000, Home/End: Min/Max";
        QTest::newRow("hex step 3") << true << 3
                                    << "Arrows: 0x3, Shift+Arrows: 0x30, PageUp/Down: 0x300, Shift+PageUp/Down: "
                                       "0x3000, Home/End: Min/Max";
        QTest::newRow("decimal step 1")
            << false << 1 << "Arrows: 1, Shift+Arrows: 10, PageUp/Down: 100, Shift+PageUp/Down: 1000, Home/End: Min/Max";
    }
    void dacToolTip()
    {
        QFETCH(bool, bHex);
        QFETCH(int, lStep);
        QFETCH(QString, sToolTip);
        DACSpinBox oBox;
        oBox.setSingleStep(lStep);
        oBox.setHexMode(bHex);
        QCOMPARE(oBox.toolTip(), sToolTip);
        QCOMPARE(oBox.buttonSymbols(), QAbstractSpinBox::NoButtons);
    }

    void dacHexTextInAndOut()
    {
        DACSpinBox oBox;
        oBox.setRange(0, 4095);
        oBox.show();
        QVERIFY(QTest::qWaitForWindowActive(&oBox));
        oBox.setValue(255);
        QCOMPARE(oBox.text(), QStringLiteral("ff"));
        vType(&oBox, QStringLiteral("1F"));
        QCOMPARE(oBox.value(), 31);
        // Text that is no hexadecimal number is refused, typed or pasted; the value stays.
        oBox.findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(&oBox, QStringLiteral("zq"));
        QTest::keyClick(&oBox, Qt::Key_Return);
        QCOMPARE(oBox.value(), 31);
        vEnter(&oBox, QStringLiteral("0x1g"));
        QCOMPARE(oBox.value(), 31);
        QCOMPARE(oBox.text(), QStringLiteral("1f"));
        vType(&oBox, QStringLiteral("FFFF"));
        QCOMPARE(oBox.value(), 4095);
    }

    void dacKeys_data()
    {
        QTest::addColumn<bool>("bHex");
        QTest::addColumn<int>("lStep");
        QTest::addColumn<int>("lStart");
        QTest::addColumn<int>("lKey");
        QTest::addColumn<bool>("bShift");
        QTest::addColumn<int>("lExpected");
        // Range 0 to 100000 in every row.
        QTest::newRow("hex up") << true << 1 << 10 << int(Qt::Key_Up) << false << 11;
        QTest::newRow("hex shift up") << true << 1 << 10 << int(Qt::Key_Up) << true << 26;
        QTest::newRow("hex page down") << true << 1 << 300 << int(Qt::Key_PageDown) << false << 44;
        QTest::newRow("hex shift page up") << true << 1 << 0 << int(Qt::Key_PageUp) << true << 4096;
        QTest::newRow("dec shift page up") << false << 1 << 5 << int(Qt::Key_PageUp) << true << 1005;
        QTest::newRow("dec shift down") << false << 1 << 5 << int(Qt::Key_Down) << true << 0;
        QTest::newRow("dec page down at minimum") << false << 1 << 30 << int(Qt::Key_PageDown) << false << 0;
        QTest::newRow("home to minimum") << true << 3 << 500 << int(Qt::Key_Home) << false << 0;
        QTest::newRow("end to maximum") << true << 3 << 500 << int(Qt::Key_End) << false << 100000;
        QTest::newRow("end to maximum, step 1000") << false << 1000 << 0 << int(Qt::Key_End) << false << 100000;
    }
    void dacKeys()
    {
        QFETCH(bool, bHex);
        QFETCH(int, lStep);
        QFETCH(int, lStart);
        QFETCH(int, lKey);
        QFETCH(bool, bShift);
        QFETCH(int, lExpected);
        DACSpinBox oBox;
        oBox.setRange(0, 100000);
        oBox.setSingleStep(lStep);
        oBox.setHexMode(bHex);
        oBox.setValue(lStart);
        oBox.show();
        QVERIFY(QTest::qWaitForWindowActive(&oBox));
        if (bShift)
            vKeyWithShift(&oBox, Qt::Key(lKey));
        else
            QTest::keyClick(&oBox, Qt::Key(lKey));
        QCOMPARE(oBox.value(), lExpected);
    }

    void factorSteps_data()
    {
        QTest::addColumn<int>("lStart");
        QTest::addColumn<int>("lSteps");
        QTest::addColumn<int>("lExpected");
        QTest::newRow("48 up") << 48 << 1 << 96;
        QTest::newRow("40000 up is bounded") << 40000 << 1 << 65535;
        QTest::newRow("3 down is bounded") << 3 << -1 << 2;
        QTest::newRow("3 up twice") << 3 << 2 << 12;
        QTest::newRow("65535 up stays") << 65535 << 1 << 65535;
        QTest::newRow("1024 down three") << 1024 << -3 << 128;
    }
    void factorSteps()
    {
        QFETCH(int, lStart);
        QFETCH(int, lSteps);
        QFETCH(int, lExpected);
        QVX_FactorSpinBox oBox;
        oBox.setRange(2, 65535);
        oBox.dFactor = 2.0;
        oBox.setValue(lStart);
        oBox.stepBy(lSteps);
        QCOMPARE(oBox.value(), lExpected);
    }

    void factorStepNearIntLimitIsBounded()
    {
        QVX_FactorSpinBox oBox;
        oBox.setRange(1, 2147483647);
        oBox.dFactor = 2.0;
        oBox.setValue(2000000000);
        oBox.stepBy(1);
        QCOMPARE(oBox.value(), 2147483647);
    }

    void factorSnapsTypedValue_data()
    {
        QTest::addColumn<double>("dFactor");
        QTest::addColumn<int>("lMinimum");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<int>("lExpected");
        QTest::newRow("100 to 128") << 2.0 << 2 << "100" << 128;
        QTest::newRow("95 to 64") << 2.0 << 2 << "95" << 64;
        QTest::newRow("96 tie to 128") << 2.0 << 2 << "96" << 128;
        QTest::newRow("next power above range to bound") << 2.0 << 2 << "60000" << 65535;
        QTest::newRow("default factor keeps value") << 1.0 << 2 << "100" << 100;
        QTest::newRow("factor below 1 keeps value") << 0.5 << 2 << "100" << 100;
        QTest::newRow("zero keeps value") << 2.0 << -10 << "0" << 0;
        QTest::newRow("negative keeps value") << 2.0 << -10 << "-5" << -5;
    }
    void factorSnapsTypedValue()
    {
        QFETCH(double, dFactor);
        QFETCH(int, lMinimum);
        QFETCH(QString, sTyped);
        QFETCH(int, lExpected);
        QVX_FactorSpinBox oBox;
        oBox.setRange(lMinimum, 65535);
        oBox.dFactor = dFactor;
        oBox.setValue(8);
        oBox.show();
        QVERIFY(QTest::qWaitForWindowActive(&oBox));
        vType(&oBox, sTyped);
        QCOMPARE(oBox.value(), lExpected);
    }

    void radixText_data()
    {
        QTest::addColumn<int>("lMode");
        QTest::addColumn<int>("lValue");
        QTest::addColumn<QString>("sText");
        QTest::newRow("hex 255") << 1 << 255 << "0xff";
        QTest::newRow("binary 5") << 0 << 5 << "0b101";
        QTest::newRow("octal 8") << 2 << 8 << "0o10";
        QTest::newRow("signed +5") << 3 << 5 << "+5";
        QTest::newRow("signed 0") << 3 << 0 << "0";
        QTest::newRow("signed -5") << 3 << -5 << "-5";
        QTest::newRow("decimal 5") << 4 << 5 << "5";
    }
    void radixText()
    {
        QFETCH(int, lMode);
        QFETCH(int, lValue);
        QFETCH(QString, sText);
        QVX_RadixSpinBox oBox;
        oBox.setRange(-1000, 1000);
        oBox.lRadixMode = lMode;
        oBox.updateRadix();
        oBox.setValue(lValue);
        QCOMPARE(oBox.text(), sText);
    }

    void radixTyping_data()
    {
        QTest::addColumn<int>("lMode");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<int>("lExpected");
        QTest::newRow("hex upper case") << 1 << "0xFF" << 255;
        QTest::newRow("binary") << 0 << "0b1010" << 10;
        QTest::newRow("octal") << 2 << "0o17" << 15;
        QTest::newRow("signed") << 3 << "-12" << -12;
        QTest::newRow("signed unreadable keeps value") << 3 << "abc" << 7;
        QTest::newRow("octal digit 9 keeps value") << 2 << "0o9" << 7;
    }
    void radixTyping()
    {
        QFETCH(int, lMode);
        QFETCH(QString, sTyped);
        QFETCH(int, lExpected);
        QVX_RadixSpinBox oBox;
        oBox.setRange(-1000, 1000);
        oBox.lRadixMode = lMode;
        oBox.updateRadix();
        oBox.setValue(7);
        oBox.show();
        QVERIFY(QTest::qWaitForWindowActive(&oBox));
        vEnter(&oBox, sTyped);
        QCOMPARE(oBox.value(), lExpected);
    }

    void radixPatternNeedsThePrefix()
    {
        RadixProbe oBox;
        oBox.lRadixMode = 1;
        oBox.updateRadix();
        int lPos = 0;
        QString sText = QStringLiteral("ff");
        QVERIFY(oBox.validate(sText, lPos) != QValidator::Acceptable);
        sText = QStringLiteral("0xFF");
        QCOMPARE(oBox.validate(sText, lPos), QValidator::Acceptable);
        sText = QStringLiteral("0X");
        QCOMPARE(oBox.validate(sText, lPos), QValidator::Invalid);
    }

    void radixNegativeValuesReadBack()
    {
        RadixProbe oBox;
        oBox.setRange(-100000, 100000);
        for (int lMode = 0; lMode <= 4; ++lMode) {
            oBox.lRadixMode = lMode;
            oBox.updateRadix();
            for (int lValue : {-1, -5, -255, 0, 255}) {
                const QString sShown = oBox.prefix() + oBox.textFromValue(lValue);
                QCOMPARE(oBox.valueFromText(sShown), lValue);
            }
        }
        oBox.lRadixMode = 9;
        QCOMPARE(oBox.textFromValue(5), QString());
        QCOMPARE(oBox.valueFromText(QStringLiteral("5")), -1);
    }
};

QTEST_MAIN(QvxSpinBoxesTest)
#include "qvxspinboxes_test.moc"
