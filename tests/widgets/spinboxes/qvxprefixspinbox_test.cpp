// SPDX-License-Identifier: GPL-3.0-or-later
// The prefix spin box typed into and stepped for real: values with and
// without prefix and unit, steps of one unit of the shown prefix, the range,
// units with pattern characters, and its own button strip and auto-repeat.
#include "widgets/spinboxes/qvx_prefixspinbox.h"

#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <QtTest>

namespace {
QLineEdit *poLine(QVX_PrefixSpinBox &oBox)
{
    return oBox.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

// The size matters beyond showing the window: buttonStripAndAutoRepeat() computes its click
// positions and the expected field width from 200 x 24.
bool bShow(QWidget *poBox)
{
    poBox->resize(200, 24);
    poBox->show();
    poBox->activateWindow();
    return QTest::qWaitForWindowActive(poBox);
}

void vType(QVX_PrefixSpinBox &oBox, const QString &sText)
{
    poLine(oBox)->setFocus();
    poLine(oBox)->clear();
    QTest::keyClicks(poLine(oBox), sText);
    QTest::keyClick(poLine(oBox), Qt::Key_Return);
}

// Asks the field's validator directly, with no keys sent. validate() takes its arguments by
// non-const reference and may change them, hence the local copies.
QValidator::State eValidate(QVX_PrefixSpinBox &oBox, const QString &sText)
{
    QString sCopy = sText;
    int lPos = 0;
    return poLine(oBox)->validator()->validate(sCopy, lPos);
}
}

class QVX_PrefixSpinBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextsAreRead_data()
    {
        QTest::addColumn<QString>("sUnit");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<double>("dExpected");
        QTest::addColumn<QString>("sShown");
        QTest::newRow("kV") << "V" << "1.5 kV" << 1500.0 << "1.5 kV";
        QTest::newRow("k without unit") << "V" << "1.5k" << 1500.0 << "1.5 kV";
        // The shown text gets the prefix that suits the value, whatever form was typed.
        QTest::newRow("plain number") << "V" << "1500" << 1500.0 << "1.5 kV";
        QTest::newRow("mV") << "V" << "2 mV" << 0.002 << "2 mV";
        QTest::newRow("negative uV") << "V" << "-3 uV" << -3e-6 << "-3 uV";
        QTest::newRow("MV") << "V" << "2.5 MV" << 2.5e6 << "2.5 MV";
        QTest::newRow("above the maximum") << "V" << "5 GV" << 1e9 << "1 GV";
        QTest::newRow("below the minimum") << "V" << "-2 GV" << -1e9 << "-1 GV";
        // The text is cut to six digits while the stored value keeps all seven.
        QTest::newRow("six digits") << "V" << "1234567" << 1234567.0 << "1.23457 MV";
        QTest::newRow("no unit") << "" << "4.7 k" << 4700.0 << "4.7 k";
        QTest::newRow("pattern characters in the unit") << "m/s(2)" << "3 m/s(2)" << 3.0
                                                        << "3 m/s(2)";
        // The last character of the unit may be missing when typed, and the shown text has it
        // again.
        QTest::newRow("unit without its last character") << "m/s(2)" << "3 m/s(2" << 3.0
                                                         << "3 m/s(2)";
    }
    void typedTextsAreRead()
    {
        QFETCH(QString, sUnit);
        QFETCH(QString, sTyped);
        QFETCH(double, dExpected);
        QFETCH(QString, sShown);
        QVX_PrefixSpinBox oBox(nullptr);
        // The limits are widened before typing. The default maximum, 99 as sameValueDoesNothing()
        // shows, would clamp most of these values.
        oBox.dMin = -1e9;
        oBox.dMax = 1e9;
        oBox.setUnit(sUnit);
        QVERIFY(bShow(&oBox));
        QSignalSpy oSpy(&oBox, &QVX_PrefixSpinBox::sigValueChanged);
        vType(oBox, sTyped);
        QCOMPARE(poLine(oBox)->text(), sShown);
        QVERIFY(qFuzzyCompare(oBox.dGetValue(), dExpected));
        // Typing sends many keys, but the value may be signalled just once, on confirming.
        QCOMPARE(oSpy.size(), 1);
        QVERIFY(qFuzzyCompare(oSpy.at(0).at(0).toDouble(), dExpected));
    }

    void unitsAreLiteral_data()
    {
        QTest::addColumn<QString>("sUnit");
        QTest::addColumn<QString>("sText");
        QTest::addColumn<int>("lState");
        const int lOk = QValidator::Acceptable;
        const int lBad = QValidator::Invalid;
        QTest::newRow("full unit") << "m/s(2)" << "3 m/s(2)" << lOk;
        QTest::newRow("last character optional") << "m/s(2)" << "3 m/s(2" << lOk;
        // Were the unit used as a pattern, "(2)" would be a group matching a plain 2 and "3 m/s2"
        // would pass. The "a.b" row checks the same for the dot.
        QTest::newRow("parenthesis is no group") << "m/s(2)" << "3 m/s2" << lBad;
        QTest::newRow("dot is no wildcard") << "a.b" << "3 axb" << lBad;
        QTest::newRow("dot itself") << "a.b" << "3 ka.b" << lOk;
        QTest::newRow("two letters") << "Pa" << "3 kP" << lOk;
        // Just the last character is optional. Without the P the text is invalid, not merely
        // incomplete.
        QTest::newRow("two letters, first missing") << "Pa" << "3 ka" << lBad;
        QTest::newRow("plain V") << "V" << "7 mV" << lOk;
        QTest::newRow("plain V, no prefix") << "V" << "7" << lOk;
        // The decimal comma is refused here, unlike in the sample count box, which reads "2,5 MS".
        QTest::newRow("comma refused") << "V" << "7,5 V" << lBad;
    }
    void unitsAreLiteral()
    {
        QFETCH(QString, sUnit);
        QFETCH(QString, sText);
        QFETCH(int, lState);
        QVX_PrefixSpinBox oBox(nullptr);
        oBox.setUnit(sUnit);
        QCOMPARE(int(eValidate(oBox, sText)), lState);
    }

    void steps_data()
    {
        QTest::addColumn<QString>("sUnit");
        QTest::addColumn<double>("dStart");
        QTest::addColumn<int>("lKey");
        QTest::addColumn<QList<double>>("loExpected");  // after one, two steps
        const int lUp = Qt::Key_Up;
        const int lDown = Qt::Key_Down;
        // 1500 is shown as 1.5 kV, so one step is 1 kV.
        QTest::newRow("kV up") << "V" << 1500.0 << lUp << QList<double>{2500, 3500};
        // The step size follows the display: 999 V goes up by 1 V to 1000, which is shown as 1 kV,
        // so the next step adds 1000.
        QTest::newRow("999 V up") << "V" << 999.0 << lUp << QList<double>{1000, 2000};
        QTest::newRow("mV down") << "V" << 0.005 << lDown << QList<double>{0.004, 0.003};
        // Without a unit the step is 1, even though 1500 would have the prefix k.
        QTest::newRow("no unit") << "" << 1500.0 << lUp << QList<double>{1501, 1502};
        // A full step would pass the maximum, so the value stops at 1e9 and the second step leaves
        // it there.
        QTest::newRow("up to the maximum") << "V" << 1e9 - 0.5 << lUp
                                           << QList<double>{1e9, 1e9};
    }
    void steps()
    {
        QFETCH(QString, sUnit);
        QFETCH(double, dStart);
        QFETCH(int, lKey);
        QFETCH(QList<double>, loExpected);
        QVX_PrefixSpinBox oBox(nullptr);
        oBox.dMin = -1e9;
        oBox.dMax = 1e9;
        oBox.setUnit(sUnit);
        oBox.slSetValue(dStart);
        QVERIFY(bShow(&oBox));
        poLine(oBox)->setFocus();
        // The value carries over from one key press to the next, so the second entry also tests
        // the step size chosen after the first.
        for (double dExpected : loExpected) {
            QTest::keyClick(poLine(oBox), Qt::Key(lKey));
            QVERIFY2(qFuzzyCompare(oBox.dGetValue(), dExpected),
                     qPrintable(QString::number(oBox.dGetValue(), 'g', 17)));
        }
    }

    void sameValueDoesNothing()
    {
        QVX_PrefixSpinBox oBox(nullptr);
        oBox.setUnit(QStringLiteral("V"));
        QSignalSpy oSpy(&oBox, &QVX_PrefixSpinBox::sigValueChanged);
        oBox.slSetValue(5);
        // A marker text: if the repeated slSetValue(5) rewrote the field, "typed" would be gone.
        poLine(oBox)->setText(QStringLiteral("typed"));
        oBox.slSetValue(5);
        QCOMPARE(oSpy.size(), 1);
        QCOMPARE(poLine(oBox)->text(), QStringLiteral("typed"));
        // Clamping back to the stored value still signals it.
        oBox.slSetValue(99);
        // 150 differs from the stored 99, so it is not taken as a repeat. It is then clamped to 99
        // and signalled a third time.
        oBox.slSetValue(150);
        QCOMPARE(oSpy.size(), 3);
        QCOMPARE(oSpy.at(2).at(0).toDouble(), 99.0);
    }

    void setUnitShowsTheValueQuietly()
    {
        QVX_PrefixSpinBox oBox(nullptr);
        oBox.slSetValue(50);
        QSignalSpy oSpy(&oBox, &QVX_PrefixSpinBox::sigValueChanged);
        oBox.dMax = 10;  // takes effect only with the next value
        oBox.setUnit(QStringLiteral("A"));
        // setUnit() rewrites the text from the stored value and doesn't apply the lowered maximum,
        // so 50 stays and nothing is signalled.
        QCOMPARE(poLine(oBox)->text(), QStringLiteral("50 A"));
        QCOMPARE(oSpy.size(), 0);
    }

    void buttonStripAndAutoRepeat()
    {
        QVX_PrefixSpinBox oBox(nullptr);
        oBox.setUnit(QStringLiteral("V"));
        oBox.slSetValue(10);
        QVERIFY(bShow(&oBox));
        QTimer *poScroll = oBox.findChild<QTimer *>(QStringLiteral("scrollTimer"));
        QTimer *poSpeed = oBox.findChild<QTimer *>(QStringLiteral("speedTimer"));
        // The field ends at 177 of 200 pixels, which leaves a strip of 23 for the buttons.
        QCOMPARE(poLine(oBox)->geometry(), QRect(0, 0, 177, 24));
        // For height 24 the split line is at y = 11, and lX = 190 lies inside the strip. Clicks
        // below the split step down.
        const int lSplit = oBox.height() / 2 - 1;
        const int lX = oBox.width() - 10;

        // On the split line: focus and selection only.
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier, QPoint(lX, lSplit));
        QCOMPARE(oBox.dGetValue(), 10.0);
        QVERIFY(!poScroll->isActive());
        QVERIFY(poLine(oBox)->hasFocus());
        QCOMPARE(poLine(oBox)->selectedText(), QStringLiteral("10 V"));
        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier, QPoint(lX, lSplit));

        // The right button on the upper half must not step.
        QTest::mousePress(&oBox, Qt::RightButton, Qt::NoModifier, QPoint(lX, 2));
        QCOMPARE(oBox.dGetValue(), 10.0);
        QTest::mouseRelease(&oBox, Qt::RightButton, Qt::NoModifier, QPoint(lX, 2));

        // The press itself steps at once, from 10 to 9. Both timers are then set: 500 ms to the
        // first repeat, 1000 ms to the first speed-up.
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier, QPoint(lX, lSplit + 2));
        QCOMPARE(oBox.dGetValue(), 9.0);
        QCOMPARE(poScroll->interval(), 500);
        QCOMPARE(poSpeed->interval(), 1000);
        // The timer slots are called directly, so the test needn't wait for real timeouts.
        oBox.slTimeoutScroll();
        QCOMPARE(oBox.dGetValue(), 8.0);
        QList<int> loIntervals;
        // The limit of 100 rounds ends the loop even if the speed timer never stops, and the size
        // check below then fails instead of the test hanging.
        while (poSpeed->isActive() && loIntervals.size() < 100) {
            oBox.slTimeoutScrollSpeed();
            oBox.slTimeoutScroll();
            loIntervals << poScroll->interval();
        }
        // Holding the button speeds up the repeat over 50 rounds, from an interval of 49 ms after
        // the first to 1 ms after the last, where the speed timer stops.
        QCOMPARE(loIntervals.size(), 50);
        QCOMPARE(loIntervals.first(), 49);
        QCOMPARE(loIntervals.last(), 1);
        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier, QPoint(lX, lSplit + 2));
        QVERIFY(!poScroll->isActive());
        QVERIFY(!poSpeed->isActive());
        QCOMPARE(oBox.dGetValue(), 0.0);  // 8 further steps down, held at dMin
    }
};

QTEST_MAIN(QVX_PrefixSpinBoxTest)
#include "qvxprefixspinbox_test.moc"
