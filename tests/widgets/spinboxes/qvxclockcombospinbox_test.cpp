// SPDX-License-Identifier: GPL-3.0-or-later
// The clock entry typed into, stepped and switched for real: the reading of
// frequencies and periods with prefixes, the preset lists, the steps through
// a list and by decades, the period texts, the keys of the drop-down list,
// and the texts it refuses.
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QtTest>

namespace {
// Collects the entry's signals in the order they come.
struct Recorder
{
    // The connections are made without a receiver object, so they last until the box goes. The
    // lambdas write through this, so a Recorder must stay where it was built and must still exist
    // whenever the box sends something.
    explicit Recorder(QVX_ClockComboSpinBox *poBox)
    {
        // arg(double) writes the shortest form with six significant digits, so 1.6e6 is recorded
        // as "1.6e+06" and 1e7 as "1e+07". Expected strings have to be written or built in the
        // same form.
        QObject::connect(poBox, &QVX_ClockComboSpinBox::sigClockValueChanged,
                         [this](double d) { ls << QStringLiteral("changed:%1").arg(d); });
        QObject::connect(poBox, &QVX_ClockComboSpinBox::sigClockValueIncreased,
                         [this](double d) { ls << QStringLiteral("inc:%1").arg(d); });
        QObject::connect(poBox, &QVX_ClockComboSpinBox::sigClockValueDecreased,
                         [this](double d) { ls << QStringLiteral("dec:%1").arg(d); });
        QObject::connect(poBox, &QVX_ClockComboSpinBox::sigModusChanged,
                         [this](int l) { ls << QStringLiteral("modus:%1").arg(l); });
        QObject::connect(poBox, &ComboSpinBox::sigComboElementSelected,
                         [this] { ls << QStringLiteral("selected"); });
    }
    QStringList ls;
};

// The inner widgets are found by their object names, so these names are part of what the tests
// rely on. findChild returns null for a name that does not exist.
QComboBox *poCombo(QVX_ClockComboSpinBox &oBox)
{
    return oBox.findChild<QComboBox *>(QStringLiteral("comboBox"));
}

QLineEdit *poLine(QVX_ClockComboSpinBox &oBox)
{
    return oBox.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

// The widget that takes the keys in the current mode.
QWidget *poKeys(QVX_ClockComboSpinBox &oBox)
{
    // The cast gives both branches one common type, since QComboBox and QLineEdit are only related
    // through QWidget.
    return oBox.bIsComboMode() ? static_cast<QWidget *>(poCombo(oBox)) : poLine(oBox);
}

// Key focus works only in an active window, so the result has to be checked before keys are sent.
bool bShow(QWidget *poBox)
{
    poBox->resize(200, 24);
    poBox->show();
    poBox->activateWindow();
    return QTest::qWaitForWindowActive(poBox);
}

// Clears the visible edit and types sText key by key (the validator sees
// every key), then confirms with Return.
void vType(QVX_ClockComboSpinBox &oBox, const QString &sText)
{
    // In combo mode the keys go to the QComboBox, which passes them on to its inner edit, while
    // the clearing has to be done on that edit itself. Target and edit are therefore two widgets
    // in combo mode and one and the same in line edit mode.
    QWidget *poTarget = poKeys(oBox);
    poTarget->setFocus();
    QLineEdit *poEdit = oBox.bIsComboMode() ? poCombo(oBox)->lineEdit() : poLine(oBox);
    poEdit->clear();
    QTest::keyClicks(poTarget, sText);
    QTest::keyClick(poTarget, Qt::Key_Return);
}

// Reads the number stored behind each preset, not its text. The conversion to double lets lists
// set as integers and lists set as doubles be compared in the same way.
QList<double> loItemValues(QVX_ClockComboSpinBox &oBox)
{
    QList<double> lo;
    for (int i = 0; i < poCombo(oBox)->count(); ++i)
        lo << poCombo(oBox)->itemData(i).toDouble();
    return lo;
}
}

// Each test builds its own box, so no range, mode or value passes from one test or data row to the
// next. Qt Test feeds a slot from the slot of the same name with _data appended, once per row.
class QVX_ClockComboSpinBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row gives the input kind, the display at the start and the typed text, then the value in
    // Hz and the display kind that must be announced. Periods are turned into frequencies: "250
    // ns" is 1 / 250e-9 = 4e6 Hz.
    void typedTextsAreRead_data()
    {
        QTest::addColumn<int>("lKind");
        QTest::addColumn<int>("lDisplay");  // 0 frequency, 1 period
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<double>("dExpected");
        QTest::addColumn<int>("lModus");  // -1: no sigModusChanged
        QTest::newRow("comma MHz") << 0 << 0 << "1,5 MHz" << 1.5e6 << -1;
        QTest::newRow("point MHz no blank") << 0 << 0 << "1.5MHz" << 1.5e6 << -1;
        QTest::newRow("kHz") << 0 << 0 << "250 kHz" << 250e3 << -1;
        QTest::newRow("plain number") << 0 << 0 << "1234" << 1234.0 << -1;
        QTest::newRow("ms is a period") << 0 << 0 << "2 ms" << 500.0 << 1;
        // With both kinds allowed, m counts as mHz only when an H follows. A bare m is read as
        // milliseconds, so 5 m is 1 / 0.005 = 200 Hz and the display changes to period.
        QTest::newRow("lone m is a period") << 0 << 0 << "5 m" << 200.0 << 1;
        QTest::newRow("ns") << 0 << 0 << "250 ns" << 4e6 << 1;
        QTest::newRow("mHz") << 0 << 0 << "5 mHz" << 0.005 << -1;
        // The same text under input kind 1 has no period reading left, so it gives 0.005 Hz and
        // the display stays.
        QTest::newRow("frequency-only m is mHz") << 1 << 0 << "5 m" << 0.005 << -1;
        QTest::newRow("KiHz") << 0 << 0 << "1 KiHz" << 1024.0 << -1;
        QTest::newRow("ki") << 0 << 0 << "2ki" << 2048.0 << -1;
        QTest::newRow("MiHz") << 0 << 0 << "3 MiHz" << 3.0 * 1048576 << -1;
        // Typed values are cut to the range set in the test: 3e9 becomes 2e9, and in the next row
        // 0.001 becomes 0.002.
        QTest::newRow("above the maximum") << 0 << 0 << "3 GHz" << 2e9 << -1;
        QTest::newRow("below the minimum") << 0 << 0 << "0.001 Hz" << 0.002 << -1;
        QTest::newRow("period in period display") << 0 << 1 << "1 us" << 1e6 << -1;
        QTest::newRow("frequency in period display") << 0 << 1 << "20 kHz" << 20e3 << 0;
        // A period of zero has no finite frequency. The entry takes the upper bound of the range
        // for it.
        QTest::newRow("zero period is the maximum") << 0 << 1 << "0 s" << 2e9 << -1;
    }
    void typedTextsAreRead()
    {
        QFETCH(int, lKind);
        QFETCH(int, lDisplay);
        QFETCH(QString, sTyped);
        QFETCH(double, dExpected);
        QFETCH(int, lModus);
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.vSetInputKind(lKind);
        oBox.setClockRange(0.002, 2e9);
        oBox.slModusChanged(lDisplay);
        // 77 differs from the expected value of every row, so the typed text always causes a
        // change. A start value equal to the result would send no sigClockValueChanged and the row
        // would fail.
        oBox.slSetClockValue(77.0);
        QVERIFY(bShow(&oBox));
        // Created after the set-up calls, so the signals from setting the display and the start
        // value are not in the list.
        Recorder oRec(&oBox);
        vType(oBox, sTyped);
        QCOMPARE(oBox.dGetValue(), dExpected);
        // Only the leading entries are compared below. Signals that come after the value, such as
        // the announcement of a choice, do not fail a row.
        QStringList lsExpected;
        if (lModus >= 0)
            lsExpected << QStringLiteral("modus:%1").arg(lModus);
        lsExpected << QStringLiteral("changed:%1").arg(dExpected);
        // The kind is announced before the value is applied.
        QCOMPARE(oRec.ls.mid(0, lsExpected.size()), lsExpected);
        // The display must follow an announced kind and otherwise stay as it was set at the start.
        // "2 ms" typed in frequency display ends in period display, "250 kHz" leaves it alone.
        QCOMPARE(oBox.bIsFrequencyDisplay(),
                 lModus >= 0 ? lModus == 0 : lDisplay == 0);
    }

    void refusedTextsAreNotTaken_data()
    {
        QTest::addColumn<QString>("sText");
        QTest::newRow("unknown prefix") << "1.5 XHz";
        QTest::newRow("letters") << "abc";
        // The validator's pattern lets "16K" through, because the i after the prefix is optional
        // there. The refusal comes from the reading of the text, so K is not silently taken as
        // 1000 or 1024.
        QTest::newRow("capital K without i") << "16K";
        QTest::newRow("empty") << "";
    }
    void refusedTextsAreNotTaken()
    {
        QFETCH(QString, sText);
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1e9);
        oBox.slSetClockValue(1500);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        poCombo(oBox)->setFocus();
        // setEditText does not ask the validator, so texts that could not be typed key by key
        // reach the reading as well.
        poCombo(oBox)->setEditText(sText);
        // Both keys that confirm a text are tried on the same box. Neither may change the value or
        // send a signal, and the text of the old value has to be back afterwards.
        QTest::keyClick(poCombo(oBox), Qt::Key_Return);
        QTest::keyClick(poCombo(oBox), Qt::Key_Tab);
        QCOMPARE(oBox.dGetValue(), 1500.0);
        QVERIFY(oRec.ls.isEmpty());
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("1.5 kHz"));
    }

    void keysTheValidatorRefusesAreDropped()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1e9);
        QVERIFY(bShow(&oBox));
        poCombo(oBox)->setFocus();
        poCombo(oBox)->clearEditText();
        // The x fits no continuation of "1" in the pattern and is dropped, while the 2 after it is
        // still accepted.
        QTest::keyClicks(poCombo(oBox), QStringLiteral("1x2"));
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("12"));
        // A capital K waits for its i.
        QTest::keyClicks(poCombo(oBox), QStringLiteral("Ki"));
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("12Ki"));
        QTest::keyClick(poCombo(oBox), Qt::Key_Return);
        QCOMPARE(oBox.dGetValue(), 12.0 * 1024);
    }

    void grammarsFollowTheInputKind()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        // The validator is fetched anew at each call, so the pattern is the one in force after the
        // last vSetInputKind. The static_cast checks nothing: it is valid only as long as the
        // entry uses a QRegExpValidator.
        auto fnPattern = [&] {
            return static_cast<const QRegExpValidator *>(poLine(oBox)->validator())
                ->regExp()
                .pattern();
        };
        // Three alternatives follow the number: a prefix with an optional Hz, m with a required H,
        // or a time prefix with an optional s. The required H is what keeps a lone m free for
        // milliseconds.
        QCOMPARE(fnPattern(),
                 QStringLiteral("\\d+([\\.,]\\d*)?[ ]*([kKMG]?[i]?(H|Hz)?|m(H|Hz){1,1}|[pnum]?s?)?"));
        oBox.vSetInputKind(1);
        QCOMPARE(fnPattern(), QStringLiteral("\\d+([\\.,]\\d*)?[ ]*([mkKMG]?[i]?(H|Hz)?)?"));
        // Both edits share one validator object, so a change of the input kind cannot leave the
        // hidden edit with the old grammar.
        QCOMPARE(poCombo(oBox)->validator(), poLine(oBox)->validator());
        // A kind other than 0 and 1 is stored as given and gets the frequency-only grammar.
        oBox.vSetInputKind(5);
        QCOMPARE(oBox.lGetInputKind(), 5);
        QCOMPARE(fnPattern(), QStringLiteral("\\d+([\\.,]\\d*)?[ ]*([mkKMG]?[i]?(H|Hz)?)?"));
    }

    // The lists hold the 1-2-5 values between the bounds, plus the bounds themselves. From 1500 to
    // 1e6 the list starts with 1500, goes on with 2000 and 5000, and ends on 1e6.
    void presetLists_data()
    {
        QTest::addColumn<double>("dMin");
        QTest::addColumn<double>("dMax");
        QTest::addColumn<QList<double>>("loExpected");
        QTest::newRow("1500 Hz to 1 MHz")
            << 1500.0 << 1e6
            << QList<double>{1500, 2000, 5000, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6};
        QTest::newRow("0 to 100 Hz") << 0.0 << 100.0
                                     << QList<double>{0, 1, 2, 5, 10, 20, 50, 100};
        // No 1-2-5 value lies between 1500 and 1800, so just the two bounds remain.
        QTest::newRow("1500 to 1800 Hz") << 1500.0 << 1800.0 << QList<double>{1500, 1800};
        // A minimum that is itself a 1-2-5 value must appear once. The maximum 3000 is none and is
        // added behind 2000.
        QTest::newRow("minimum on a decade") << 1000.0 << 3000.0
                                             << QList<double>{1000, 2000, 3000};
        QTest::newRow("below 1 Hz") << 0.3 << 1.0 << QList<double>{0.3, 0.5, 1.0};
        QTest::newRow("negative minimum starts at 0")
            << -5.0 << 10.0 << QList<double>{0, 1, 2, 5, 10};
    }
    void presetLists()
    {
        QFETCH(double, dMin);
        QFETCH(double, dMax);
        QFETCH(QList<double>, loExpected);
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(dMin, dMax);
        const QList<double> loValues = loItemValues(oBox);
        // The sizes are compared first because the loop uses the index of one list on the other.
        QCOMPARE(loValues.size(), loExpected.size());
        for (int i = 0; i < loValues.size(); ++i) {
            // qFuzzyCompare works relative to the values and is unsuited to comparisons with 0,
            // which is a preset here. Adding 1.0 to both sides avoids that.
            QVERIFY2(qFuzzyCompare(1.0 + loValues[i], 1.0 + loExpected[i]),
                     qPrintable(QString::number(loValues[i])));
            QCOMPARE(poCombo(oBox)->itemText(i),
                     QVX_ClockComboSpinBox::sFrequencyText(loValues[i]));
        }
    }

    void ownerListsSetTheRange()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        // The range comes from the list: 1000 and 5000000 become the bounds. 2048 is a multiple of
        // 1024 and gets a binary prefix in its text.
        oBox.setClockValues(QList<uint64_t>{1000, 2048, 5000000});
        QCOMPARE(oBox.dGetMinimum(), 1000.0);
        QCOMPARE(oBox.dGetMaximum(), 5e6);
        QCOMPARE(poCombo(oBox)->count(), 3);
        QCOMPARE(poCombo(oBox)->itemText(1), QStringLiteral("2 KiHz"));
        QCOMPARE(poCombo(oBox)->itemData(2).toULongLong(), 5000000ull);
        oBox.slSetClockValue(2048);
        QCOMPARE(poCombo(oBox)->currentIndex(), 1);

        // A second list replaces the first one together with its range, and fractions of a Hz are
        // kept in bounds and items.
        oBox.setClockValues(QList<double>{0.5, 10.0});
        QCOMPARE(oBox.dGetMinimum(), 0.5);
        QCOMPARE(oBox.dGetMaximum(), 10.0);
        QCOMPARE(loItemValues(oBox), (QList<double>{0.5, 10.0}));

        // An empty list keeps the range and leaves no presets.
        oBox.setClockValues(QList<double>{});
        QCOMPARE(oBox.dGetMinimum(), 0.5);
        QCOMPARE(oBox.dGetMaximum(), 10.0);
        QCOMPARE(poCombo(oBox)->count(), 0);

        // The same bounds again after an owner's list still give the 1-2-5 list.
        oBox.setClockRange(0.5, 10.0);
        QCOMPARE(loItemValues(oBox), (QList<double>{0.5, 1, 2, 5, 10}));
    }

    // Rows with bList step through the presets 1000, 2000, 5000, the others by decades in the
    // range 0 to 1e7. An empty sSignal means that the key must send nothing at all.
    void steps_data()
    {
        QTest::addColumn<bool>("bList");
        QTest::addColumn<int>("lDisplay");
        QTest::addColumn<double>("dStart");
        QTest::addColumn<int>("lKey");
        QTest::addColumn<double>("dExpected");
        QTest::addColumn<QString>("sSignal");
        const int lUp = Qt::Key_Up;
        const int lDown = Qt::Key_Down;
        // The step depends on the size of the value: 999 goes to 1000, but 1000 goes to 1100 and
        // 1.5e6 to 1.6e6. Downwards from 1 the next value is 0.9.
        QTest::newRow("999 up") << false << 0 << 999.0 << lUp << 1000.0 << "inc:1000";
        QTest::newRow("1000 up") << false << 0 << 1000.0 << lUp << 1100.0 << "inc:1100";
        QTest::newRow("1 down") << false << 0 << 1.0 << lDown << 0.9 << "dec:0.9";
        QTest::newRow("1.5 MHz up") << false << 0 << 1.5e6 << lUp << 1.6e6 << "inc:1.6e+06";
        QTest::newRow("at the maximum") << false << 0 << 1e7 << lUp << 1e7 << "";
        // A step of 1e5, as from 1.5 MHz, would lead to 1.005e7. The result stops at the maximum
        // and is still announced, unlike a step that starts there.
        QTest::newRow("near the maximum") << false << 0 << 9.95e6 << lUp << 1e7 << "inc:1e+07";
        QTest::newRow("near the minimum") << false << 0 << 0.05 << lDown << 0.0 << "dec:0";
        // In period display Up lengthens the period, so the frequency falls from 1000 to 900. The
        // signal follows the key and not the frequency: it is sigClockValueIncreased with the
        // smaller value.
        QTest::newRow("period up lowers") << false << 1 << 1000.0 << lUp << 900.0 << "inc:900";
        QTest::newRow("period down raises") << false << 1 << 1000.0 << lDown << 1100.0
                                            << "dec:1100";
        QTest::newRow("list up") << true << 0 << 2000.0 << lUp << 5000.0 << "inc:5000";
        QTest::newRow("list down") << true << 0 << 2000.0 << lDown << 1000.0 << "dec:1000";
        QTest::newRow("list top") << true << 0 << 5000.0 << lUp << 5000.0 << "";
        QTest::newRow("list bottom") << true << 0 << 1000.0 << lDown << 1000.0 << "";
        // 3000 is no preset. Up then takes the first entry, even though 1000 is lower, and Down
        // has nowhere to go and leaves the value.
        QTest::newRow("off the list up") << true << 0 << 3000.0 << lUp << 1000.0 << "inc:1000";
        QTest::newRow("off the list down") << true << 0 << 3000.0 << lDown << 3000.0 << "";
        QTest::newRow("list in period display up") << true << 1 << 2000.0 << lUp << 1000.0
                                                   << "inc:1000";
    }
    void steps()
    {
        QFETCH(bool, bList);
        QFETCH(int, lDisplay);
        QFETCH(double, dStart);
        QFETCH(int, lKey);
        QFETCH(double, dExpected);
        QFETCH(QString, sSignal);
        QVX_ClockComboSpinBox oBox(nullptr);
        if (bList)
            oBox.setClockValues(QList<double>{1000, 2000, 5000});
        else
            oBox.setClockRange(0, 1e7);
        oBox.slModusChanged(lDisplay);
        oBox.slSetClockValue(dStart);
        QVERIFY(bShow(&oBox));
        poKeys(oBox)->setFocus();
        Recorder oRec(&oBox);
        QTest::keyClick(poKeys(oBox), Qt::Key(lKey));
        // Stepped values carry rounding errors, hence the relative comparison. Zero has no
        // relative tolerance and is compared exactly.
        QVERIFY(qFuzzyCompare(oBox.dGetValue(), dExpected) ||
                (dExpected == 0.0 && oBox.dGetValue() == 0.0));
        // Steps never send sigClockValueChanged.
        QCOMPARE(oRec.ls, sSignal.isEmpty() ? QStringList() : QStringList{sSignal});
        // In period display the combo box is hidden, so its text is checked for the frequency
        // display only.
        if (bList && lDisplay == 0)
            QCOMPARE(poCombo(oBox)->currentText(),
                     QVX_ClockComboSpinBox::sFrequencyText(dExpected));
    }

    // Periods are shown with four digits in the prefix that fits: 1 / 3e6 s becomes 333.3 ns.
    // Nothing smaller than ps is used, so 2 THz stays at 0.500 ps.
    void periodTexts_data()
    {
        QTest::addColumn<double>("dHz");
        QTest::addColumn<QString>("sText");
        QTest::newRow("1 MHz") << 1e6 << "1.000 us";
        QTest::newRow("3 MHz") << 3e6 << "333.3 ns";
        QTest::newRow("20 kHz") << 20e3 << "50.00 us";
        QTest::newRow("0.5 Hz") << 0.5 << "2.000 s";
        QTest::newRow("2 THz") << 2e12 << "0.500 ps";
    }
    void periodTexts()
    {
        QFETCH(double, dHz);
        QFETCH(QString, sText);
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1e13);
        oBox.slModusChanged(1);
        QVERIFY(!oBox.bIsComboMode());
        oBox.slSetClockValue(dHz);
        QCOMPARE(poLine(oBox)->text(), sText);
        // Back in frequency display the text has to be made from the value. A period text carried
        // over from the line edit would fail here.
        oBox.slModusChanged(0);
        QVERIFY(oBox.bIsComboMode());
        QCOMPARE(oBox.sCurrentText(), QVX_ClockComboSpinBox::sFrequencyText(dHz));
    }

    void setValueSignalsChangesOnlyAndNeverClamps()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1000);
        Recorder oRec(&oBox);
        // 5000 lies above the maximum of 1000 and is kept, whereas a typed text would be cut to
        // the range. The second call sets the same value and must stay silent.
        oBox.slSetClockValue(5000);
        oBox.slSetClockValue(5000);
        QCOMPARE(oBox.dGetValue(), 5000.0);
        QCOMPARE(oRec.ls, QStringList{QStringLiteral("changed:5000")});
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("5 kHz"));
    }

    void listKeysOfTheDropDown()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1e6);
        oBox.slSetClockValue(1000);
        QVERIFY(bShow(&oBox));
        QComboBox *poBoxCombo = poCombo(oBox);
        poBoxCombo->setFocus();
        Recorder oRec(&oBox);

        // Keypad Enter reads the text and announces a choice.
        poBoxCombo->setEditText(QStringLiteral("7 kHz"));
        // The value has to arrive before the announcement, so that a receiver of
        // sigComboElementSelected already finds 7000 in the entry.
        QTest::keyClick(poBoxCombo, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(oBox.dGetValue(), 7000.0);
        QCOMPARE(oRec.ls, (QStringList{"changed:7000", "selected"}));

        // Escape discards the typed text.
        oRec.ls.clear();
        poBoxCombo->setEditText(QStringLiteral("9 kHz"));
        QTest::keyClick(poBoxCombo, Qt::Key_Escape);
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("7 kHz"));
        QCOMPARE(oBox.dGetValue(), 7000.0);
        QVERIFY(oRec.ls.isEmpty());

        // Tab reads the text.
        poBoxCombo->setEditText(QStringLiteral("8 kHz"));
        // Unlike Enter, Tab takes the value without announcing a choice.
        QTest::keyClick(poBoxCombo, Qt::Key_Tab);
        QCOMPARE(oBox.dGetValue(), 8000.0);
        QCOMPARE(oRec.ls, QStringList{QStringLiteral("changed:8000")});
    }

    void choosingAPresetReadsItsValueOnce()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockValues(QList<uint64_t>{1000, 1024, 4096});
        oBox.slSetClockValue(1000);
        // The owner answers every announced kind with slModusChanged.
        connect(&oBox, &QVX_ClockComboSpinBox::sigModusChanged, &oBox,
                &QVX_ClockComboSpinBox::slModusChanged);
        oBox.slModusChanged(0);
        oBox.slModusChanged(0);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        QComboBox *poBoxCombo = poCombo(oBox);
        poBoxCombo->showPopup();
        // The list opens and closes through the event loop, so both states are waited for.
        QTRY_VERIFY(poBoxCombo->view()->isVisible());
        // This only moves the highlight in the list to 4096. The choice is made by the Return sent
        // to the view.
        poBoxCombo->view()->setCurrentIndex(poBoxCombo->model()->index(2, 0));
        QTest::keyClick(poBoxCombo->view(), Qt::Key_Return);
        QTRY_VERIFY(!poBoxCombo->view()->isVisible());
        QCOMPARE(oBox.dGetValue(), 4096.0);
        QCOMPARE(oRec.ls, (QStringList{"changed:4096", "selected"}));
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("4 KiHz"));
    }

    void pressOnTheListShowsTheValue()
    {
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 100);
        oBox.slSetClockValue(20);
        QVERIFY(bShow(&oBox));
        QComboBox *poBoxCombo = poCombo(oBox);
        QCOMPARE(poBoxCombo->currentText(), QStringLiteral("20 Hz"));
        // Item 1 of the presets 0, 1, 2, 5, 10, 20 is "1 Hz", so the shown text now differs from
        // the value, which is still 20.
        poBoxCombo->setCurrentIndex(1);
        // The opened list shows the current value, not a stale item.
        QTest::mousePress(poBoxCombo, Qt::LeftButton, Qt::NoModifier,
                          QPoint(poBoxCombo->width() - 5, poBoxCombo->height() / 2));
        QCOMPARE(poBoxCombo->currentText(), QStringLiteral("20 Hz"));
        poBoxCombo->hidePopup();
        QTest::mouseRelease(poBoxCombo, Qt::LeftButton, Qt::NoModifier,
                            QPoint(poBoxCombo->width() - 5, poBoxCombo->height() / 2));
    }

    void ownTextsReadBackUnchanged_data()
    {
        QTest::addColumn<int>("lDisplay");
        QTest::addColumn<double>("dHz");
        // 3e6 Hz is shown as 333.3 ns, and reading that text would give about 3000300 Hz.
        // Confirming a text that was not edited must therefore leave the exact value alone.
        QTest::newRow("period 333.3 ns") << 1 << 3e6;
        QTest::newRow("binary prefix") << 0 << 3.0 * 1024;
        QTest::newRow("rounded frequency") << 0 << 1234567.89;
    }
    void ownTextsReadBackUnchanged()
    {
        QFETCH(int, lDisplay);
        QFETCH(double, dHz);
        QVX_ClockComboSpinBox oBox(nullptr);
        oBox.setClockRange(0, 1e9);
        oBox.slModusChanged(lDisplay);
        oBox.slSetClockValue(dHz);
        QVERIFY(bShow(&oBox));
        poKeys(oBox)->setFocus();
        Recorder oRec(&oBox);
        QTest::keyClick(poKeys(oBox), Qt::Key_Return);
        // The comparison of doubles tolerates far less than the error of a rounded text, so a
        // value read back from the text would be noticed.
        QCOMPARE(oBox.dGetValue(), dHz);
        QVERIFY(oRec.ls.isEmpty());
    }
};

// Creates the application object and runs the test slots. The moc file has to be included here
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(QVX_ClockComboSpinBoxTest)
#include "qvxclockcombospinbox_test.moc"
