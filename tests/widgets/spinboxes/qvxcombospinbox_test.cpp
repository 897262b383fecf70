// SPDX-License-Identifier: GPL-3.0-or-later
// The combo spin box base driven for real: the button strip (press above,
// below and on the split line, right presses, release), the auto-repeat and
// its acceleration, the keys, double clicks, the two edit modes, the inactive
// text and the painting of the strip.
#include "widgets/spinboxes/combospinbox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {
// Records every hook call in order, with the text shown at the time.
class Probe : public ComboSpinBox
{
public:
    // The hooks of the base class are replaced by mere notes, so a step or a read changes no value
    // or text. What the tests see is the behaviour of the base alone.
    explicit Probe(bool bComboMode) : ComboSpinBox(nullptr, bComboMode)
    {
        connect(this, &ComboSpinBox::sigComboElementSelected, this,
                [this] { lsCalls << QStringLiteral("selected"); });
    }
    QStringList lsCalls;
    using ComboSpinBox::poComboBox;
    using ComboSpinBox::poLineEdit;

protected:
    // The entry reads "apply:1:20 Hz" for a choice from the list and "apply:0:5 Hz" for a typed
    // text, so tests can tell the two sources apart.
    void vApplyText(bool bFromList) override
    {
        lsCalls << QStringLiteral("apply:%1:%2").arg(bFromList ? 1 : 0).arg(sCurrentText());
    }
    void vIncrease() override { lsCalls << QStringLiteral("inc"); }
    void vDecrease() override { lsCalls << QStringLiteral("dec"); }
    void vFocusLost() override { lsCalls << QStringLiteral("focus"); }
};

// The timers are reached by object name, "scrollTimer" for the repeated steps and "speedTimer" for
// their acceleration. A renamed timer would give null here.
QTimer *poTimer(QWidget *poBox, const char *pszName)
{
    return poBox->findChild<QTimer *>(QLatin1String(pszName));
}

// The fixed size of 200 by 24 is the basis of the coordinates in the tests: the strip starts at x
// = 179 and the split line lies at y = 11.
bool bShow(QWidget *poBox)
{
    poBox->resize(200, 24);
    poBox->show();
    poBox->activateWindow();
    return QTest::qWaitForWindowActive(poBox);
}

// Ten pixels from the right edge is about the middle of the strip, which takes up the last 21
// columns.
QPoint oStripPoint(const QWidget *poBox, int lY)
{
    return QPoint(poBox->width() - 10, lY);
}

// The row between the two buttons: for a height of 24 it is 24 / 2 - 1 = 11. Presses on it belong
// to neither button.
int lSplit(const QWidget *poBox)
{
    return poBox->height() / 2 - 1;
}
}

// Each test creates its own Probe, so recorded calls and running timers never reach another test.
// Most presses are sent to the box itself, because the strip is no child widget but an area that
// the box handles and paints.
class QVX_ComboSpinBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometryFollowsTheWidth()
    {
        Probe oBox(true);
        QVERIFY(bShow(&oBox));
        // The combo box leaves 21 of the 200 pixels for the strip and the line edit leaves 23.
        // Both get their place although only one of them is visible.
        QCOMPARE(oBox.poComboBox()->geometry(), QRect(0, 0, 179, 24));
        QCOMPARE(oBox.poLineEdit()->geometry(), QRect(0, 0, 177, 24));
        QVERIFY(oBox.poComboBox()->isVisible());
        QVERIFY(!oBox.poLineEdit()->isVisible());
        QVERIFY(oBox.poComboBox()->isEditable());
        // Without NoInsert a confirmed text would be added to the list by QComboBox itself.
        QCOMPARE(oBox.poComboBox()->insertPolicy(), QComboBox::NoInsert);
        // A completer would extend or change what the user types, so the entry must have none.
        QVERIFY(!oBox.poComboBox()->completer());
        // The drop-down list of an editable entry scrolls when it is longer
        // than its window, and its edit uses the entry's colours.
        QCOMPARE(oBox.poComboBox()->view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(oBox.poComboBox()->lineEdit()->palette(), oBox.poComboBox()->palette());
    }

    // Offsets count from the split line at y = 11, so -11 is the top row 0 and 12 the bottom row
    // 23. An empty sCall stands for a press that makes no step.
    void pressOnTheStrip_data()
    {
        QTest::addColumn<bool>("bComboMode");
        QTest::addColumn<int>("lOffset");  // from the split line
        QTest::addColumn<QString>("sCall");
        QTest::newRow("combo above") << true << -1 << "inc";
        QTest::newRow("combo top edge") << true << -11 << "inc";
        QTest::newRow("combo below") << true << 1 << "dec";
        QTest::newRow("combo bottom edge") << true << 12 << "dec";
        QTest::newRow("combo on the split line") << true << 0 << "";
        QTest::newRow("line edit above") << false << -3 << "inc";
        QTest::newRow("line edit on the split line") << false << 0 << "";
    }
    void pressOnTheStrip()
    {
        QFETCH(bool, bComboMode);
        QFETCH(int, lOffset);
        QFETCH(QString, sCall);
        Probe oBox(bComboMode);
        QVERIFY(bShow(&oBox));
        QLineEdit *poEdit = bComboMode ? oBox.poComboBox()->lineEdit() : oBox.poLineEdit();
        poEdit->setText(QStringLiteral("123"));
        // The selection is removed first, so that a selection found later can only come from the
        // press.
        poEdit->deselect();
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier,
                          oStripPoint(&oBox, lSplit(&oBox) + lOffset));
        // The press itself makes the first step at once, without waiting for a timer.
        QCOMPARE(oBox.lsCalls, sCall.isEmpty() ? QStringList() : QStringList{sCall});
        // The timers may run only if a step was made. A press on the split line would otherwise
        // start a repeat without a direction.
        QCOMPARE(poTimer(&oBox, "scrollTimer")->isActive(), !sCall.isEmpty());
        QCOMPARE(poTimer(&oBox, "speedTimer")->isActive(), !sCall.isEmpty());
        if (!sCall.isEmpty()) {
            // The first repeat waits 500 ms, so a short click makes a single step. The
            // acceleration sets in after 1000 ms.
            QCOMPARE(poTimer(&oBox, "scrollTimer")->interval(), 500);
            QCOMPARE(poTimer(&oBox, "speedTimer")->interval(), 1000);
        }
        // Every press in the strip, also on the split line, focuses the edit
        // and selects its text.
        QWidget *poFocus = bComboMode ? static_cast<QWidget *>(oBox.poComboBox()) : poEdit;
        QVERIFY(poFocus->hasFocus());
        QCOMPARE(poEdit->selectedText(), QStringLiteral("123"));

        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier,
                            oStripPoint(&oBox, lSplit(&oBox) + lOffset));
        // The release has to stop both timers and must not make a step of its own, so the number
        // of calls stays at one.
        QVERIFY(!poTimer(&oBox, "scrollTimer")->isActive());
        QVERIFY(!poTimer(&oBox, "speedTimer")->isActive());
        QCOMPARE(oBox.lsCalls.size(), sCall.isEmpty() ? 0 : 1);
    }

    void otherPressesDoNothing_data()
    {
        QTest::addColumn<int>("lButton");
        QTest::addColumn<int>("lX");
        QTest::newRow("right button on the strip") << int(Qt::RightButton) << 190;
        QTest::newRow("middle button on the strip") << int(Qt::MiddleButton) << 190;
        // The line edit ends at x = 176 and the strip starts at 179. A press at 178 still belongs
        // to the box but lies just outside the strip.
        QTest::newRow("left button left of the strip") << int(Qt::LeftButton) << 178;
    }
    void otherPressesDoNothing()
    {
        QFETCH(int, lButton);
        QFETCH(int, lX);
        Probe oBox(false);
        QVERIFY(bShow(&oBox));
        // With y = 2 the point is in the upper half, where a left press on the strip would make a
        // step up.
        QTest::mousePress(&oBox, Qt::MouseButton(lButton), Qt::NoModifier, QPoint(lX, 2));
        QVERIFY(oBox.lsCalls.isEmpty());
        QVERIFY(!poTimer(&oBox, "scrollTimer")->isActive());
        QVERIFY(!poTimer(&oBox, "speedTimer")->isActive());
        QTest::mouseRelease(&oBox, Qt::MouseButton(lButton), Qt::NoModifier, QPoint(lX, 2));
    }

    // Follows a held button through the whole acceleration without waiting for it. The slots of
    // the timers are called by name in the order in which the timers would fire, and the intervals
    // they set are collected.
    void autoRepeatAccelerates()
    {
        Probe oBox(true);
        QVERIFY(bShow(&oBox));
        QTimer *poScroll = poTimer(&oBox, "scrollTimer");
        QTimer *poSpeed = poTimer(&oBox, "speedTimer");
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, 2));
        // The timers' own timeouts, in the order they would come.
        QMetaObject::invokeMethod(&oBox, "slTimeoutScroll", Qt::DirectConnection);
        QCOMPARE(poScroll->interval(), 50);
        QList<int> loIntervals;
        // Counts the time that would have passed: the speed timer fires first after 1000 ms and
        // then at intervals of 50 ms.
        int lElapsedMs = 1000;
        int lMsAtOne = 0;
        // The limit of 100 rounds ends the loop even if the speed timer were never stopped.
        while (poSpeed->isActive() && loIntervals.size() < 100) {
            QMetaObject::invokeMethod(&oBox, "slTimeoutScrollSpeed", Qt::DirectConnection);
            QMetaObject::invokeMethod(&oBox, "slTimeoutScroll", Qt::DirectConnection);
            loIntervals << poScroll->interval();
            if (poSpeed->isActive()) {
                QCOMPARE(poSpeed->interval(), 50);
                // Notes the time of the first round that reaches an interval of 1 ms. Round one
                // gives 49 at 1000 ms, so 1 comes 48 rounds later, at 1000 + 48 * 50 = 3400 ms.
                if (poScroll->interval() == 1 && lMsAtOne == 0)
                    lMsAtOne = lElapsedMs;
                lElapsedMs += 50;
            }
        }
        // The interval shrinks by 1 ms per round from 49 down to 1, which makes 49 rounds. One
        // more round at 1 ms follows, so the list has 50 entries.
        QList<int> loExpected;
        for (int i = 49; i >= 1; --i)
            loExpected << i;
        loExpected << 1;  // the speed timer stops at its next timeout
        QCOMPARE(loIntervals, loExpected);
        QCOMPARE(lMsAtOne, 3400);
        // The two extra steps are the press itself and the first scroll timeout before the loop.
        // With 50 rounds this makes 52.
        QCOMPARE(oBox.lsCalls.count(QStringLiteral("inc")), 2 + loIntervals.size());

        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, 2));
        QVERIFY(!poScroll->isActive());
        const int lCalls = oBox.lsCalls.size();
        // A timeout may still be delivered after the release, so the slot itself has to check that
        // a button is held.
        QMetaObject::invokeMethod(&oBox, "slTimeoutScroll", Qt::DirectConnection);
        QCOMPARE(oBox.lsCalls.size(), lCalls);  // nothing held, no step
        poScroll->stop();
    }

    // A plain QComboBox uses Up and Down to move through its items. Here the keys have to go to
    // vIncrease and vDecrease in both modes and leave the current item alone.
    void arrowKeysStepAndKeepTheItem_data()
    {
        QTest::addColumn<bool>("bComboMode");
        QTest::newRow("combo") << true;
        QTest::newRow("line edit") << false;
    }
    void arrowKeysStepAndKeepTheItem()
    {
        QFETCH(bool, bComboMode);
        Probe oBox(bComboMode);
        oBox.poComboBox()->addItems({QStringLiteral("a1"), QStringLiteral("a2"),
                                     QStringLiteral("a3")});
        oBox.poComboBox()->setCurrentIndex(1);
        QVERIFY(bShow(&oBox));
        QWidget *poTarget = bComboMode ? static_cast<QWidget *>(oBox.poComboBox())
                                       : oBox.poLineEdit();
        poTarget->setFocus();
        QTest::keyClick(poTarget, Qt::Key_Up);
        QTest::keyClick(poTarget, Qt::Key_Up);
        QTest::keyClick(poTarget, Qt::Key_Down);
        QCOMPARE(oBox.lsCalls, (QStringList{"inc", "inc", "dec"}));
        QCOMPARE(oBox.poComboBox()->currentIndex(), 1);
    }

    // A plain line edit selects only the word under the mouse on a double click. In "12.5 kHz"
    // that would be a part of the text, but a new value should replace number and unit together.
    void doubleClickSelectsAll_data()
    {
        QTest::addColumn<bool>("bComboMode");
        QTest::newRow("combo") << true;
        QTest::newRow("line edit") << false;
    }
    void doubleClickSelectsAll()
    {
        QFETCH(bool, bComboMode);
        Probe oBox(bComboMode);
        QVERIFY(bShow(&oBox));
        QLineEdit *poEdit = bComboMode ? oBox.poComboBox()->lineEdit() : oBox.poLineEdit();
        poEdit->setText(QStringLiteral("12.5 kHz"));
        poEdit->deselect();
        // The click goes to the inner edit, since this is the widget under the mouse in real use.
        QTest::mouseDClick(poEdit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(poEdit->selectedText(), QStringLiteral("12.5 kHz"));
    }

    void setTextMatchesItemsExactly()
    {
        Probe oBox(true);
        QComboBox *poCombo = oBox.poComboBox();
        poCombo->addItems({QStringLiteral("1 kHz"), QStringLiteral("2 kHz")});
        oBox.vSetText(QStringLiteral("2 kHz"));
        QCOMPARE(poCombo->currentIndex(), 1);
        // "1 KHZ" differs from item 0 only in case. It must be shown as given and must not select
        // that item, so the index stays at 1 from the call before.
        oBox.vSetText(QStringLiteral("1 KHZ"));
        QCOMPARE(poCombo->currentIndex(), 1);
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("1 KHZ"));
        oBox.vSetText(QStringLiteral("1 kHz"));
        QCOMPARE(poCombo->currentIndex(), 0);
        // Texts that match no item are shown without being added to the list.
        QCOMPARE(poCombo->count(), 2);

        // In line edit mode the same call has to reach the line edit, and sCurrentText has to read
        // from there.
        oBox.vSetLineEditMode();
        oBox.vSetText(QStringLiteral("7 s"));
        QCOMPARE(oBox.poLineEdit()->text(), QStringLiteral("7 s"));
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("7 s"));
    }

    void setActiveShowsNotUsed_data()
    {
        QTest::addColumn<bool>("bComboMode");
        QTest::newRow("combo") << true;
        QTest::newRow("line edit") << false;
    }
    void setActiveShowsNotUsed()
    {
        QFETCH(bool, bComboMode);
        Probe oBox(bComboMode);
        oBox.vSetText(QStringLiteral("5 S"));
        // The second argument decides whether the inactive entry shows the replacement text. With
        // false, as further down, the entry is disabled and keeps its own text.
        oBox.setActive(false, true);
        // Compared through tr() in the context of ComboSpinBox, so the test also holds with a
        // translation loaded.
        QCOMPARE(oBox.sCurrentText(), ComboSpinBox::tr("not used"));
        QVERIFY(!oBox.isEnabled());
        QVERIFY(oBox.bIsInactive());
        oBox.setActive(true, true);
        // The text from before must come back unchanged, so it has to be kept aside while "not
        // used" is shown.
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("5 S"));
        QVERIFY(oBox.isEnabled());
        oBox.setActive(false, false);
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("5 S"));
        QVERIFY(!oBox.isEnabled());
    }

    void modeSwitchesKeepTheText()
    {
        Probe oBox(true);
        QVERIFY(bShow(&oBox));
        // The text is no item of the list, so a switch that carried over the current item instead
        // of the edit text would lose it.
        oBox.poComboBox()->setEditText(QStringLiteral("3 ms"));
        oBox.vSetLineEditMode();
        QVERIFY(oBox.poLineEdit()->isVisible());
        QVERIFY(!oBox.poComboBox()->isVisible());
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("3 ms"));
        oBox.poLineEdit()->setText(QStringLiteral("4 ms"));
        oBox.vSetComboMode();
        QVERIFY(oBox.poComboBox()->isVisible());
        QCOMPARE(oBox.sCurrentText(), QStringLiteral("4 ms"));
    }

    void repeatedModeChangesReadOnce()
    {
        Probe oBox(true);
        oBox.poComboBox()->addItems({QStringLiteral("10 Hz"), QStringLiteral("20 Hz")});
        QVERIFY(bShow(&oBox));
        // Switches to a mode that is already set and back and forth between the modes. If the
        // signals of the edits were connected again each time, the choice below would be read more
        // than once.
        oBox.vSetComboMode();
        oBox.vSetComboMode();
        oBox.vSetLineEditMode();
        oBox.vSetComboMode();
        // A user choice in the opened list: read first, then announced, once.
        QComboBox *poCombo = oBox.poComboBox();
        poCombo->showPopup();
        QTRY_VERIFY(poCombo->view()->isVisible());
        const QModelIndex oItem = poCombo->model()->index(1, 0);
        poCombo->view()->setCurrentIndex(oItem);
        QTest::keyClick(poCombo->view(), Qt::Key_Return);
        QTRY_VERIFY(!poCombo->view()->isVisible());
        // (Opening the list takes the focus and confirms the typed text, as
        // every focus loss of a line edit does; that read is not the choice.)
        QCOMPARE(oBox.lsCalls.filter(QStringLiteral("apply:1")).size(), 1);
        QCOMPARE(oBox.lsCalls.count(QStringLiteral("selected")), 1);
        const int lApply = oBox.lsCalls.indexOf(QStringLiteral("apply:1:20 Hz"));
        QVERIFY2(lApply >= 0, qPrintable(oBox.lsCalls.join(QLatin1Char(','))));
        // A receiver of the signal may ask for the value at once, so the text has to be applied
        // before the choice is announced.
        QVERIFY(lApply < oBox.lsCalls.indexOf(QStringLiteral("selected")));

        // Line-edit mode entered twice still reads a Return once.
        oBox.lsCalls.clear();
        oBox.vSetLineEditMode();
        oBox.vSetLineEditMode();
        oBox.poLineEdit()->setFocus();
        oBox.poLineEdit()->setText(QStringLiteral("5 Hz"));
        // Taking the focus and setting the text may have left entries, so the list is emptied
        // again directly before the Return.
        oBox.lsCalls.clear();
        QTest::keyClick(oBox.poLineEdit(), Qt::Key_Return);
        QCOMPARE(oBox.lsCalls, QStringList{QStringLiteral("apply:0:5 Hz")});
    }

    void typedTextNeverBecomesAnItem()
    {
        Probe oBox(true);
        oBox.poComboBox()->addItem(QStringLiteral("10 Hz"));
        QVERIFY(bShow(&oBox));
        oBox.poComboBox()->setFocus();
        // The text of the first item is shown at the start. With it selected, the typed text
        // replaces it instead of being added to it.
        oBox.poComboBox()->lineEdit()->selectAll();
        QTest::keyClicks(oBox.poComboBox(), QStringLiteral("77 Hz"));
        QTest::keyClick(oBox.poComboBox(), Qt::Key_Return);
        QCOMPARE(oBox.poComboBox()->count(), 1);
        // Looks for the read among the other entries, because focus changes may be recorded as
        // well.
        QVERIFY(oBox.lsCalls.contains(QStringLiteral("apply:0:77 Hz")));
    }

    void focusGoesToTheEditAndItsLossIsReported()
    {
        QWidget oWindow;
        Probe *poBox = new Probe(true);
        // The window takes ownership of the box and the second edit and deletes both at the end of
        // the test.
        poBox->setParent(&oWindow);
        QLineEdit *poOther = new QLineEdit(&oWindow);
        poBox->setGeometry(0, 0, 200, 24);
        poOther->setGeometry(0, 30, 100, 24);
        oWindow.show();
        oWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&oWindow));
        // Focus given to the entry goes on to its visible edit; every loss
        // of that edit's focus is reported once.
        poOther->setFocus();
        poBox->setFocus();
        QVERIFY(poBox->poComboBox()->hasFocus());
        poBox->lsCalls.clear();
        poOther->setFocus();
        QCOMPARE(poBox->lsCalls.count(QStringLiteral("focus")), 1);
        // The mode is changed while the other edit has the focus. The same sequence must then work
        // for the line edit, which has been hidden until now.
        poBox->vSetLineEditMode();
        poBox->setFocus();
        QVERIFY(poBox->poLineEdit()->hasFocus());
        poBox->lsCalls.clear();
        poOther->setFocus();
        QCOMPARE(poBox->lsCalls.count(QStringLiteral("focus")), 1);
    }

    void stripIsPaintedRaisedAndSunken()
    {
        Probe oBox(false);
        QVERIFY(bShow(&oBox));
        // At the test size the strip covers x from 179 to 199 and y from 0 to 23, and the split
        // line is at 11. The points below are chosen a few pixels away from the corners, where two
        // edges of different colour meet.
        const int x1 = oBox.width() - 21;
        const int x2 = oBox.width() - 1;
        const int m = lSplit(&oBox);
        const int y2 = oBox.height() - 1;
        // Compares sample points on the edges of both halves with a fresh picture of the box. A
        // failed comparison leaves only this lambda, so the checks after it still run.
        auto fnCheck = [&](bool bUpHeld, bool bDownHeld) {
            const QImage oImage = oBox.grab().toImage();
            const QRgb rgbWhite = qRgb(255, 255, 255);
            const QRgb rgbBlack = qRgb(0, 0, 0);
            // Drops the alpha byte. The expected colours are masked in the same way, since qRgb
            // sets alpha to 255.
            auto fnPixel = [&](int x, int y) { return oImage.pixel(x, y) & 0xffffff; };
            // A raised button is white at the top and left and black at the bottom and right.
            // While it is held the two colours change places, and the other half stays raised.
            const QRgb rgbUpLight = (bUpHeld ? rgbBlack : rgbWhite) & 0xffffff;
            const QRgb rgbUpDark = (bUpHeld ? rgbWhite : rgbBlack) & 0xffffff;
            const QRgb rgbDownLight = (bDownHeld ? rgbBlack : rgbWhite) & 0xffffff;
            const QRgb rgbDownDark = (bDownHeld ? rgbWhite : rgbBlack) & 0xffffff;
            QCOMPARE(fnPixel(x1 + 3, 0), rgbUpLight);
            QCOMPARE(fnPixel(x1, m - 3), rgbUpLight);
            QCOMPARE(fnPixel(x1 + 3, m - 1), rgbUpDark);
            QCOMPARE(fnPixel(x2, 2), rgbUpDark);
            QCOMPARE(fnPixel(x1 + 3, m + 1), rgbDownLight);
            QCOMPARE(fnPixel(x1, y2 - 3), rgbDownLight);
            QCOMPARE(fnPixel(x1 + 3, y2 - 1), rgbDownDark);
            QCOMPARE(fnPixel(x2, m + 3), rgbDownDark);
            // One pixel inside the corner lies within the frame and shows the fill of the button,
            // which is the same whether it is held or not.
            QCOMPARE(fnPixel(x1 + 1, 1), QColor(Qt::lightGray).rgb() & 0xffffff);
        };
        fnCheck(false, false);
        // The picture is taken between press and release, because the sunken look lasts only as
        // long as the button is held.
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, 2));
        fnCheck(true, false);
        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, 2));
        // m + 4 is y = 15 and lies in the lower half, so now only the lower button may look
        // sunken.
        QTest::mousePress(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, m + 4));
        fnCheck(false, true);
        QTest::mouseRelease(&oBox, Qt::LeftButton, Qt::NoModifier, oStripPoint(&oBox, m + 4));
        fnCheck(false, false);
    }
};

// Creates the application object that widgets need and runs the test slots. The moc output is
// included behind it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(QVX_ComboSpinBoxTest)
#include "qvxcombospinbox_test.moc"
