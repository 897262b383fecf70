// SPDX-License-Identifier: GPL-3.0-or-later
// The sample count and time entry typed into, stepped and chosen from for
// real: prefixed counts, times at a clock, the difference form of the list's
// last item, special texts, the step grid, the preset lists, the time offsets
// and factor, and the texts it refuses.
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
// Each signal is written as one string in the order it arrives, so a test can compare values and
// sequence in one go: sigMemsizeChanged(54, 2) becomes "changed:54:2". The lambdas hold the
// recorder's address, so it must not be copied or moved while the box can still signal.
struct Recorder
{
    explicit Recorder(QVX_MemComboSpinBox *poBox)
    {
        QObject::connect(poBox, &QVX_MemComboSpinBox::sigMemsizeChanged,
                         [this](int64_t ll, int l) {
                             ls << QStringLiteral("changed:%1:%2").arg(ll).arg(l);
                         });
        QObject::connect(poBox, &QVX_MemComboSpinBox::sigMemsizeIncreased,
                         [this](int64_t ll, int l) {
                             ls << QStringLiteral("inc:%1:%2").arg(ll).arg(l);
                         });
        QObject::connect(poBox, &QVX_MemComboSpinBox::sigMemsizeDecreased,
                         [this](int64_t ll, int l) {
                             ls << QStringLiteral("dec:%1:%2").arg(ll).arg(l);
                         });
        QObject::connect(poBox, &QVX_MemComboSpinBox::sigModusChanged,
                         [this](int l) { ls << QStringLiteral("modus:%1").arg(l); });
        QObject::connect(poBox, &ComboSpinBox::sigComboElementSelected,
                         [this] { ls << QStringLiteral("selected"); });
    }
    QStringList ls;
};

// Found by object name, so renaming the child "comboBox" makes this return null, which the callers
// dereference unchecked. The same goes for "lineEdit" in poLine().
QComboBox *poCombo(QVX_MemComboSpinBox &oBox)
{
    return oBox.findChild<QComboBox *>(QStringLiteral("comboBox"));
}

QLineEdit *poLine(QVX_MemComboSpinBox &oBox)
{
    return oBox.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

// Gives the widget that takes focus and key events. An editable QComboBox is the focus proxy of
// its own line edit, so in combo mode keys go to the combo box itself. The cast gives both
// branches of the conditional a common pointer type.
QWidget *poKeys(QVX_MemComboSpinBox &oBox)
{
    return oBox.bIsComboMode() ? static_cast<QWidget *>(poCombo(oBox)) : poLine(oBox);
}

// Gives the field that holds the text, which in combo mode is the line edit inside the combo box
// and not the separate one from poLine().
QLineEdit *poEdit(QVX_MemComboSpinBox &oBox)
{
    return oBox.bIsComboMode() ? poCombo(oBox)->lineEdit() : poLine(oBox);
}

// Focus and key handling need an active window. The result is false if the window doesn't become
// active in time, so callers wrap this in QVERIFY before sending keys.
bool bShow(QWidget *poBox)
{
    poBox->resize(200, 24);
    poBox->show();
    poBox->activateWindow();
    return QTest::qWaitForWindowActive(poBox);
}

// Types key by key, so a validator on the field would see each intermediate text, and then
// confirms with Return. Tests that need a whole text in the field at once use setEditText()
// instead.
void vType(QVX_MemComboSpinBox &oBox, const QString &sText)
{
    poKeys(oBox)->setFocus();
    poEdit(oBox)->clear();
    QTest::keyClicks(poKeys(oBox), sText);
    QTest::keyClick(poKeys(oBox), Qt::Key_Return);
}

QStringList lsItems(QVX_MemComboSpinBox &oBox)
{
    QStringList ls;
    for (int i = 0; i < poCombo(oBox)->count(); ++i)
        ls << poCombo(oBox)->itemText(i);
    return ls;
}

// Chooses item lIndex in the opened list as a user does.
bool bChoose(QVX_MemComboSpinBox &oBox, int lIndex)
{
    QComboBox *po = poCombo(oBox);
    po->showPopup();
    // The popup may appear with a delay, so the view is polled. If it doesn't open in time, the
    // result is false and no key is sent to a hidden list.
    if (!QTest::qWaitFor([&] { return po->view()->isVisible(); }))
        return false;
    // The row is marked in the view and confirmed there with Return, which makes the combo box
    // report a user's activation. Calling setCurrentIndex() on the combo box would change the item
    // without that signal.
    po->view()->setCurrentIndex(po->model()->index(lIndex, 0));
    QTest::keyClick(po->view(), Qt::Key_Return);
    return QTest::qWaitFor([&] { return !po->view()->isVisible(); });
}
}

class QVX_MemComboSpinBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextsAreRead_data()
    {
        QTest::addColumn<int>("lDisplay");  // 0 samples, 1 time
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<qint64>("llExpected");
        // The argument expected from sigModusChanged, or -1 where the typed text must not change
        // the kind of display.
        QTest::addColumn<int>("lModus");
        // KiS counts in 1024 and k in 1000: 16 * 1024 = 16384 here, 16 * 1000 = 16000 in the next
        // row.
        QTest::newRow("KiS") << 0 << "16 KiS" << qint64(16384) << -1;
        QTest::newRow("k") << 0 << "16k" << qint64(16000) << -1;
        QTest::newRow("comma MS") << 0 << "2,5 MS" << qint64(2500000) << -1;
        QTest::newRow("plain count") << 0 << "4096" << qint64(4096) << -1;
        // With step 4 the neighbouring grid points are 4096 and 4100. 4097 is nearer the lower
        // one, 4098 lies exactly between them and goes down, 4099 goes up.
        QTest::newRow("rounded down") << 0 << "4097" << qint64(4096) << -1;
        QTest::newRow("halfway rounds down") << 0 << "4098" << qint64(4096) << -1;
        QTest::newRow("rounded up") << 0 << "4099" << qint64(4100) << -1;
        // The text counts as 0 and is then raised to the minimum, which is why 8 is expected and
        // not 1 or 2.
        QTest::newRow("fraction without prefix reads 0") << 0 << "1.5 S" << qint64(8) << -1;
        QTest::newRow("GiS above the maximum") << 0 << "2 GiS" << qint64(1000000000) << -1;
        // About 1e38 samples, far beyond what int64_t can hold. The result has to end at the
        // maximum instead of wrapping round.
        QTest::newRow("huge number") << 0 << "99999999999999999999 ES" << qint64(1000000000)
                                     << -1;
        QTest::newRow("below the minimum") << 0 << "-100" << qint64(8) << -1;
        // At the 1 MHz clock set in the test one sample lasts 1 us, so 1 ms is 1000 samples. The
        // time unit also switches the display from samples to time.
        QTest::newRow("ms switches to time") << 0 << "1 ms" << qint64(1000) << 1;
        QTest::newRow("us") << 0 << "20 us" << qint64(20) << 1;
        QTest::newRow("time in time display") << 1 << "2 ms" << qint64(2000) << -1;
        // Without a unit the number is taken in the kind on display, here seconds: 1 s * 1e6 =
        // 1000000 samples.
        QTest::newRow("bare number in time display") << 1 << "1" << qint64(1000000) << -1;
        QTest::newRow("samples in time display") << 1 << "1 KiS" << qint64(1024) << 0;
    }
    void typedTextsAreRead()
    {
        QFETCH(int, lDisplay);
        QFETCH(QString, sTyped);
        QFETCH(qint64, llExpected);
        QFETCH(int, lModus);
        // The 3 is the number the box hands back as second argument of its size signals, hence the
        // ":3" expected below.
        QVX_MemComboSpinBox oBox(nullptr, 3);
        oBox.setMemRange(8, 1000000000, 4);
        oBox.slSetClockValue(1e6);
        // The display is set and a start value given before the recorder exists, so the signals of
        // this setup don't get into the list. The start value 64 differs from each expected
        // result.
        oBox.slModusChanged(lDisplay);
        oBox.slSetSampleValue(64);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        vType(oBox, sTyped);
        QCOMPARE(qint64(oBox.llGetValue()), llExpected);
        QStringList lsExpected;
        if (lModus >= 0)
            lsExpected << QStringLiteral("modus:%1").arg(lModus);
        lsExpected << QStringLiteral("changed:%1:3").arg(llExpected);
        // Compares just the leading signals: a change of kind has to come before the new value,
        // while signals after these are left open.
        QCOMPARE(oRec.ls.mid(0, lsExpected.size()), lsExpected);
        // After a switch the display must match the announced kind, otherwise it must still be the
        // one the row started with.
        QCOMPARE(oBox.bIsSampleDisplay(), lModus >= 0 ? lModus == 0 : lDisplay == 0);
    }

    void timeTypedInComboModeShowsTheTime()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1 << 20, 4);
        oBox.slSetClockValue(1e6);
        QVERIFY(bShow(&oBox));
        vType(oBox, QStringLiteral("1 ms"));
        QVERIFY(oBox.bIsComboMode());  // until the owner switches
        // The time is shown although the combo box is still in use, and the tooltip gives the
        // count behind it: 1 ms at 1 MHz is 1000 samples.
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("1 ms"));
        QCOMPARE(poCombo(oBox)->toolTip(), QStringLiteral("1 ms = 1000 S"));
        oBox.slModusChanged(0);
        // The same 1000 samples now read as a count. The prefix follows the number: 1000 gives the
        // decimal "1 kS", 1024 the binary "1 KiS".
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("1 kS"));
        oBox.slSetSampleValue(1024);
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("1 KiS"));
        QCOMPARE(poCombo(oBox)->toolTip(), QStringLiteral("1 KiS = 1024 S"));
    }

    // The list runs from the minimum through powers of two to the maximum. An end that is not a
    // power of two is written relative to one or with "+ 0".
    void presetLists_data()
    {
        QTest::addColumn<qint64>("llMin");
        QTest::addColumn<qint64>("llMax");
        QTest::addColumn<uint>("dwStep");
        QTest::addColumn<QStringList>("lsExpected");
        // 100 is not a power of two, so the last item is the next higher one less the difference:
        // 128 - 28 = 100. After the minimum 0 the powers start at the step, 4.
        QTest::newRow("0 to 100 step 4")
            << qint64(0) << qint64(100) << 4u
            << QStringList{"0 S", "4 S", "8 S", "16 S", "32 S", "64 S", "128 S - 28"};
        QTest::newRow("maximum in the list")
            << qint64(0) << qint64(64) << 16u << QStringList{"0 S", "16 S", "32 S", "64 S"};
        QTest::newRow("step 0 acts as 1")
            << qint64(0) << qint64(10) << 0u
            << QStringList{"0 S", "1 S", "2 S", "4 S", "8 S", "16 S - 6"};
        QTest::newRow("minimum a power of two")
            << qint64(1024) << qint64(4096) << 4u << QStringList{"1 KiS", "2 KiS", "4 KiS"};
        // 1536 is written as 1024 + 512. In the next rows 3072 and 1000 appear as themselves with
        // "+ 0", since such an end still takes the sum form.
        QTest::newRow("minimum 1536") << qint64(1536) << qint64(2048) << 4u
                                      << QStringList{"1 KiS + 512", "2 KiS"};
        QTest::newRow("minimum 3072") << qint64(3072) << qint64(4096) << 4u
                                      << QStringList{"3 KiS + 0", "4 KiS"};
        QTest::newRow("minimum 1000") << qint64(1000) << qint64(1024) << 4u
                                      << QStringList{"1000 S + 0", "1 KiS"};
        // No power of two lies between 1536 and 1600, so the list consists of both ends: 1024 +
        // 512 and 2048 - 448.
        QTest::newRow("only the range ends")
            << qint64(1536) << qint64(1600) << 4u << QStringList{"1 KiS + 512", "2 KiS - 448"};
        QTest::newRow("empty range") << qint64(0) << qint64(0) << 4u << QStringList{};
    }
    void presetLists()
    {
        QFETCH(qint64, llMin);
        QFETCH(qint64, llMax);
        QFETCH(uint, dwStep);
        QFETCH(QStringList, lsExpected);
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(llMin, llMax, dwStep);
        QCOMPARE(lsItems(oBox), lsExpected);
    }

    void largeMaximumEndsWithTheDifference()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        const int64_t llGiS = int64_t(1) << 30;
        oBox.setMemRange(0, 3 * llGiS, 4);
        // 3 GiS is 4 GiS less 1 GiS, and the difference is written out as a plain number without
        // prefix.
        QCOMPARE(lsItems(oBox).last(), QStringLiteral("4 GiS - 1073741824"));
        // The next power of two above this maximum would be 2^63, which int64_t can't hold. The
        // list therefore ends at 2^62, "4 EiS", with no difference item.
        oBox.setMemRange(0, std::numeric_limits<int64_t>::max(), 4);
        QCOMPARE(lsItems(oBox).last(), QStringLiteral("4 EiS"));
    }

    void chosenItemsReadBack_data()
    {
        QTest::addColumn<int>("lIndex");  // -1: the last item
        QTest::addColumn<qint64>("llExpected");
        QTest::newRow("difference form of the maximum") << -1 << qint64(65520);
        QTest::newRow("minimum's own item") << 0 << qint64(1536);
        QTest::newRow("power of two") << 1 << qint64(2048);
    }
    void chosenItemsReadBack()
    {
        QFETCH(int, lIndex);
        QFETCH(qint64, llExpected);
        QVX_MemComboSpinBox oBox(nullptr, 1);
        // The maximum 65520 is 65536 - 16, so the last item carries the difference form and
        // choosing it must give back the exact maximum.
        oBox.setMemRange(1536, 65520, 4);
        // A start value that none of the rows chooses, so that each choice is a real change.
        oBox.slSetSampleValue(4096);
        QCOMPARE(lsItems(oBox).last(), QStringLiteral("64 KiS - 16"));
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        QVERIFY(bChoose(oBox, lIndex < 0 ? poCombo(oBox)->count() - 1 : lIndex));
        QCOMPARE(qint64(oBox.llGetValue()), llExpected);
        // One choice must announce its value once and report the selection once, even though
        // choosing changes both the index and the text of the combo box.
        QCOMPARE(oRec.ls.filter(QStringLiteral("changed:%1").arg(llExpected)).size(), 1);
        QCOMPARE(oRec.ls.count(QStringLiteral("selected")), 1);
    }

    void differenceFormTyped()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1 << 20, 4);
        QVERIFY(bShow(&oBox));
        poCombo(oBox)->setFocus();
        // Written without spaces, unlike the list's own "64 KiS - 16", and confirmed with the
        // keypad's Enter, which Qt reports as a different key from Return.
        poCombo(oBox)->setEditText(QStringLiteral("64KiS-16"));
        QTest::keyClick(poCombo(oBox), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(oBox.llGetValue(), int64_t(65520));
    }

    void specialTexts()
    {
        QVX_MemComboSpinBox oBox(nullptr, 4);
        // The text is registered before setMemRange(), which fills the list, so the item for count
        // 0 appears as "Continuous" and not as "0 S".
        oBox.oSampleTexts.insert(0, QStringLiteral("Continuous"));
        oBox.setMemRange(0, 64, 1);
        QCOMPARE(lsItems(oBox).first(), QStringLiteral("Continuous"));
        oBox.slSetSampleValue(16);
        QVERIFY(bShow(&oBox));
        QVERIFY(bChoose(oBox, 0));
        QCOMPARE(oBox.llGetValue(), int64_t(0));
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("Continuous"));

        // In time display (a typed time, still in combo mode) the special
        // text selects its count without announcing a kind.
        oBox.slSetSampleValue(16);
        vType(oBox, QStringLiteral("1 s"));
        QVERIFY(!oBox.bIsSampleDisplay());
        Recorder oRec(&oBox);
        poCombo(oBox)->setEditText(QStringLiteral("Continuous"));
        // Here the text is confirmed with Tab instead of Return. The box goes back to sample
        // display, yet no sigModusChanged may come.
        QTest::keyClick(poCombo(oBox), Qt::Key_Tab);
        QCOMPARE(oBox.llGetValue(), int64_t(0));
        QCOMPARE(oRec.ls.filter(QStringLiteral("modus")).size(), 0);
        QVERIFY(oBox.bIsSampleDisplay());
    }

    void timeDisplayWithOffsetsAndFactor_data()
    {
        QTest::addColumn<qint64>("llSub");
        QTest::addColumn<qint64>("llAdd");
        QTest::addColumn<qint64>("llFactor");
        QTest::addColumn<qint64>("llCount");
        QTest::addColumn<QString>("sText");
        // The shown time is the count times the factor, divided by the clock: 1000 * 2 / 1e6 s = 2
        // ms.
        QTest::newRow("factor 2") << qint64(0) << qint64(0) << qint64(2) << qint64(1000)
                                  << "2 ms";
        QTest::newRow("factor 0 acts as 1") << qint64(0) << qint64(0) << qint64(0)
                                            << qint64(1000) << "1 ms";
        // The first offset is taken off the count and the second added: 1080 - 100 + 20 = 1000
        // samples, which is 1 ms. Reading back reverses this: 1000 + 100 - 20 = 1080.
        QTest::newRow("offsets") << qint64(100) << qint64(20) << qint64(1) << qint64(1080)
                                 << "1 ms";
        QTest::newRow("zero") << qint64(100) << qint64(0) << qint64(1) << qint64(100) << "0 s";
        // The offset may exceed the count: 1500 - 2000 = -500 samples, shown as a negative time
        // and read back to 1500.
        QTest::newRow("negative") << qint64(2000) << qint64(0) << qint64(1) << qint64(1500)
                                  << "-500 us";
        QTest::newRow("rounded to 6 digits") << qint64(0) << qint64(0) << qint64(1)
                                             << qint64(1234568) << "1.23457 s";
    }
    void timeDisplayWithOffsetsAndFactor()
    {
        QFETCH(qint64, llSub);
        QFETCH(qint64, llAdd);
        QFETCH(qint64, llFactor);
        QFETCH(qint64, llCount);
        QFETCH(QString, sText);
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1 << 24, 4);
        // Offsets and factor are assigned directly, ahead of the calls that switch to time display
        // and produce the text.
        oBox.llTimeOffsetSub = llSub;
        oBox.llTimeOffsetAdd = llAdd;
        oBox.llTimeFactor = llFactor;
        oBox.slSetClockValue(1e6);
        oBox.slModusChanged(1);
        oBox.slSetSampleValue(llCount);
        QCOMPARE(poLine(oBox)->text(), sText);
        // Confirming the shown text unchanged keeps the count.
        QVERIFY(bShow(&oBox));
        poLine(oBox)->setFocus();
        QTest::keyClick(poLine(oBox), Qt::Key_Return);
        QCOMPARE(qint64(oBox.llGetValue()), llCount);
        // Typed again, the time reads back through the inverse.
        if (sText != QLatin1String("0 s") && !sText.contains(QLatin1Char('.'))) {
            // Moves the box to another count first, so the comparison below proves that the typed
            // text was read.
            oBox.slSetSampleValue(8);
            vType(oBox, sText);
            QCOMPARE(qint64(oBox.llGetValue()), llCount);
        }
    }

    void timeTexts()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 100, 1);
        // The entry for 0 takes the place of the computed time, which would otherwise read "0 s".
        oBox.oTimeTexts.insert(0, QStringLiteral("inf s"));
        oBox.slModusChanged(1);
        oBox.slSetSampleValue(0);
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("inf s"));
    }

    void steps_data()
    {
        QTest::addColumn<qint64>("llStart");
        QTest::addColumn<int>("lKey");
        QTest::addColumn<QStringList>("lsSignals");
        const int lUp = Qt::Key_Up;
        const int lDown = Qt::Key_Down;
        QTest::newRow("up") << qint64(50) << lUp << QStringList{"changed:54:2", "inc:54:2"};
        // 98 + 4 = 102 would pass the maximum, so the step stops at 100.
        QTest::newRow("up to the maximum") << qint64(98) << lUp
                                           << QStringList{"changed:100:2", "inc:100:2"};
        // At either end of the range the value stays, but the key press still gives both signals,
        // with the unchanged value.
        QTest::newRow("at the maximum") << qint64(100) << lUp
                                        << QStringList{"changed:100:2", "inc:100:2"};
        // A step adds or takes off the step width and doesn't round: 51 - 4 = 47, although a grid
        // counted from the minimum 10 has 46 and 50.
        QTest::newRow("down off the grid") << qint64(51) << lDown
                                           << QStringList{"changed:47:2", "dec:47:2"};
        QTest::newRow("at the minimum") << qint64(10) << lDown
                                        << QStringList{"changed:10:2", "dec:10:2"};
    }
    void steps()
    {
        QFETCH(qint64, llStart);
        QFETCH(int, lKey);
        QFETCH(QStringList, lsSignals);
        QVX_MemComboSpinBox oBox(nullptr, 2);
        oBox.setMemRange(10, 100, 4);
        oBox.slSetSampleValue(llStart);
        QVERIFY(bShow(&oBox));
        poCombo(oBox)->setFocus();
        Recorder oRec(&oBox);
        QTest::keyClick(poCombo(oBox), Qt::Key(lKey));
        // The whole list is compared, so the changed signal must precede the inc or dec one and no
        // further signal may follow.
        QCOMPARE(oRec.ls, lsSignals);
    }

    void escapeAndEmptyTextRestore()
    {
        // The box needs a neighbour that can take the focus away from it, so both sit in one
        // window, which also owns and deletes them.
        QWidget oWindow;
        QVX_MemComboSpinBox *poBox = new QVX_MemComboSpinBox(&oWindow, 0);
        QLineEdit *poOther = new QLineEdit(&oWindow);
        poBox->setGeometry(0, 0, 200, 24);
        poOther->setGeometry(0, 30, 100, 24);
        poBox->setMemRange(0, 1 << 20, 4);
        poBox->slSetSampleValue(2048);
        oWindow.show();
        oWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&oWindow));
        QComboBox *po = poCombo(*poBox);
        po->setFocus();
        Recorder oRec(poBox);
        po->setEditText(QStringLiteral("77"));
        QTest::keyClick(po, Qt::Key_Escape);
        QCOMPARE(poBox->sCurrentText(), QStringLiteral("2 KiS"));
        // Escape drops the typed 77 and announces the kept value once, although it did not change.
        QCOMPARE(oRec.ls, QStringList{QStringLiteral("changed:2048:0")});

        oRec.ls.clear();
        po->clearEditText();
        poOther->setFocus();
        QCOMPARE(poBox->sCurrentText(), QStringLiteral("2 KiS"));
        QCOMPARE(poBox->llGetValue(), int64_t(2048));
        // Leaving the emptied field must signal at least once, and each signal must carry the old
        // value. How many come is left open.
        QVERIFY(!oRec.ls.isEmpty());
        QVERIFY(oRec.ls.filter(QStringLiteral("changed:2048")).size() == oRec.ls.size());
    }

    void refusedTextsAreNotTaken_data()
    {
        QTest::addColumn<QString>("sText");
        QTest::newRow("letters") << "abc";
        // The capital K belongs to the binary prefix and needs its i: "16k" and "16 KiS" are read,
        // "16K" is not.
        QTest::newRow("capital K without i") << "16K";
        QTest::newRow("unknown unit") << "5 X";
    }
    void refusedTextsAreNotTaken()
    {
        QFETCH(QString, sText);
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1 << 20, 4);
        oBox.slSetSampleValue(4096);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        poCombo(oBox)->setFocus();
        // Puts the text in as a whole, so it reaches the confirming keys even if typing it key by
        // key would be blocked.
        poCombo(oBox)->setEditText(sText);
        QTest::keyClick(poCombo(oBox), Qt::Key_Return);
        // Both confirming keys must refuse the text: the value stays, nothing is signalled, and
        // the field returns to the value's own text.
        QTest::keyClick(poCombo(oBox), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(oBox.llGetValue(), int64_t(4096));
        QVERIFY(oRec.ls.isEmpty());
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("4 KiS"));
    }

    void roundingEndsInsideTheRange_data()
    {
        QTest::addColumn<qint64>("llMax");
        QTest::addColumn<uint>("dwStep");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<qint64>("llExpected");
        // The nearest grid point to 103 is 104, above the maximum, so the result is the maximum
        // itself, though it is off the grid.
        QTest::newRow("rounded past the maximum") << qint64(103) << 4u << "103" << qint64(103);
        // 102 lies halfway between 100 and 104 and rounds down, although it is the maximum and
        // thus inside the range.
        QTest::newRow("rounded below the maximum") << qint64(102) << 4u << "102" << qint64(100);
        QTest::newRow("step 0 acts as 1") << qint64(100) << 0u << "7" << qint64(7);
    }
    void roundingEndsInsideTheRange()
    {
        QFETCH(qint64, llMax);
        QFETCH(uint, dwStep);
        QFETCH(QString, sTyped);
        QFETCH(qint64, llExpected);
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, llMax, dwStep);
        QVERIFY(bShow(&oBox));
        vType(oBox, sTyped);
        QCOMPARE(qint64(oBox.llGetValue()), llExpected);
    }

    void setMemRangeMovesTheValueQuietly()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1 << 20, 4);
        oBox.slSetSampleValue(8192);
        Recorder oRec(&oBox);
        // Narrowing the range pulls the value from 8192 to 4096 without a signal. The field keeps
        // its old text, so after such a call text and value can differ until the value is shown
        // again.
        oBox.setMemRange(0, 4096, 4);
        QCOMPARE(oBox.llGetValue(), int64_t(4096));
        QVERIFY(oRec.ls.isEmpty());
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("8 KiS"));
        // The same from the other side: 4096 now lies below the range and is raised to the minimum
        // 5000, again silently.
        oBox.setMemRange(5000, 9000, 4);
        QCOMPARE(oBox.llGetValue(), int64_t(5000));
        QVERIFY(oRec.ls.isEmpty());
    }

    void repeatedModeChangesReadAChoiceOnce()
    {
        QVX_MemComboSpinBox oBox(nullptr, 0);
        oBox.setMemRange(0, 1024, 4);
        oBox.slSetSampleValue(16);
        // Setting the same kind repeatedly must not hook up the list again, or one choice would be
        // handled several times. The counts of 1 below check this.
        oBox.slModusChanged(0);
        oBox.slModusChanged(0);
        QVERIFY(bShow(&oBox));
        Recorder oRec(&oBox);
        QVERIFY(bChoose(oBox, 4));  // 0, 4, 8, 16, 32
        QCOMPARE(oBox.llGetValue(), int64_t(32));
        QCOMPARE(oRec.ls.count(QStringLiteral("changed:32:0")), 1);
        QCOMPARE(oRec.ls.count(QStringLiteral("selected")), 1);
    }
};

// Provides main() with a QApplication, which widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(QVX_MemComboSpinBoxTest)
#include "qvxmemcombospinbox_test.moc"
