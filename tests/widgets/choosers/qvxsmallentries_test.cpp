// SPDX-License-Identifier: GPL-3.0-or-later
// Split button, combo box with button and default-text line edit, driven through
// mouse and keyboard.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "widgets/choosers/comboselectbuttonbox.h"
#include "widgets/choosers/qvx_lineeditdefaulttext.h"
#include "widgets/choosers/splitbutton.h"

namespace {
// The typical set-up of the clock panel's button.
void vSetUpClockTime(SplitButton &oButton)
{
    oButton.setTexts(QStringLiteral("Clock"), QStringLiteral("Time"));
    oButton.setLeftSize(34, 16);
    oButton.setRightSize(34, 16);
    oButton.setLeftTextGeometry(QPoint(5, 14), QPoint(50, 15));
    oButton.setRightTextGeometry(QPoint(5, 14), QPoint(50, 15));
    oButton.resize(90, 20);
}

// Pixels of one colour in the area of the large text (left of the tab, inside the frame).
int lCountInLargeText(const QImage &oImage, const QColor &oColour)
{
    int lCount = 0;
    for (int y = 1; y < oImage.height() - 1; ++y) {
        // The 34 is the tab width set in vSetUpClockTime, and 12 more pixels keep clear of the
        // tab's slanted side. On the 90 x 20 button this scans x from 1 to 43 and y from 1 to 18.
        // A button with another tab width needs another bound.
        for (int x = 1; x < oImage.width() - 34 - 12; ++x) {
            // Counts exact matches only. Smoothed edge pixels of the letters are blends and do not
            // count, so the callers ask for more than zero and not for a fixed number.
            if (oImage.pixelColor(x, y).rgb() == oColour.rgb())
                ++lCount;
        }
    }
    return lCount;
}
}

// The tests do not depend on each other: each creates its widget, shows it where painting, layout
// or focus matters, and then acts on it with mouse and keyboard. Signal spies tell changes made by
// the user, which are reported, from changes made by a call, which are not.
class QvxSmallEntriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitButtonTogglesOnClick()
    {
        SplitButton oButton;
        vSetUpClockTime(oButton);
        oButton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oButton));
        QSignalSpy oChanged(&oButton, &SplitButton::sigStateChanged);
        QTest::mouseClick(&oButton, Qt::LeftButton);
        QTest::mouseClick(&oButton, Qt::LeftButton);
        // A new button starts in state 0, so two clicks report 1 and then 0, one signal each.
        QCOMPARE(oChanged.count(), 2);
        QCOMPARE(oChanged.at(0).at(0).toInt(), 1);
        QCOMPARE(oChanged.at(1).at(0).toInt(), 0);

        // Only 0 and 1 are taken, and silently.
        oButton.slSetState(1);
        // The button is in state 1 at this point. 2 and -1 must leave it there, and the count
        // stays at 2 because slSetState does not signal even when it takes the value. The click
        // that follows then leads from 1 back to 0.
        oButton.slSetState(2);
        oButton.slSetState(-1);
        QCOMPARE(oChanged.count(), 2);
        QTest::mouseClick(&oButton, Qt::LeftButton);
        QCOMPARE(oChanged.last().at(0).toInt(), 0);
    }

    void splitButtonLargeTextGreyWhenDisabled()
    {
        SplitButton oButton;
        vSetUpClockTime(oButton);
        oButton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oButton));
        const QImage oEnabled = oButton.grab().toImage();
        oButton.setEnabled(false);
        const QImage oDisabled = oButton.grab().toImage();
        // The three checks belong together: black is there when enabled, gone when disabled, and
        // grey has taken its place. Without the last one a text that was not painted at all would
        // pass. Qt::gray is darker than the 220 background, so the background is not counted as
        // text.
        QVERIFY(lCountInLargeText(oEnabled, Qt::black) > 0);
        QCOMPARE(lCountInLargeText(oDisabled, Qt::black), 0);
        QVERIFY(lCountInLargeText(oDisabled, Qt::gray) > 0);
        // The background is the button's light grey.
        QCOMPARE(oEnabled.pixelColor(30, 3).rgb(), QColor(220, 220, 220).rgb());
    }

    // The pages' own set-ups on their 80 x 20 buttons: the large text stays
    // left of the tab and the small one inside the button, in either state.
    void splitButtonTextsApart_data()
    {
        QTest::addColumn<QString>("sLeft");
        QTest::addColumn<QString>("sRight");
        QTest::addColumn<int>("lLeftTab");
        QTest::addColumn<int>("lRightTab");
        QTest::addColumn<int>("lSmallX");
        QTest::addColumn<int>("lState");
        // On an 80 pixel wide button a 22 pixel tab starts at x = 58 and a 38 pixel one at x = 42.
        // The small text's x therefore changes with the state for Samples/Time, 57 and 42.
        // Clock/Time has equal tabs, and 50 serves both states.
        QTest::newRow("samples shown") << "Samples" << "Time" << 38 << 22 << 57 << 0;
        QTest::newRow("time shown") << "Samples" << "Time" << 38 << 22 << 42 << 1;
        QTest::newRow("clock shown") << "Clock" << "Time" << 34 << 34 << 50 << 0;
        QTest::newRow("clock time shown") << "Clock" << "Time" << 34 << 34 << 50 << 1;
    }
    void splitButtonTextsApart()
    {
        QFETCH(QString, sLeft);
        QFETCH(QString, sRight);
        QFETCH(int, lLeftTab);
        QFETCH(int, lRightTab);
        QFETCH(int, lSmallX);
        QFETCH(int, lState);
        SplitButton oButton;
        oButton.setTexts(sLeft, sRight);
        oButton.setLeftSize(lLeftTab, 15);
        oButton.setRightSize(lRightTab, 15);
        oButton.setLeftTextGeometry(QPoint(5, 14), QPoint(lSmallX, 15));
        oButton.setRightTextGeometry(QPoint(5, 14), QPoint(lSmallX, 15));
        // Set before the button is shown, so the single picture taken below already has the wanted
        // state.
        oButton.slSetState(lState);
        oButton.resize(80, 20);
        oButton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oButton));
        // One picture serves both scans. The second looks at column x = 78 in rows 6 to 18, just
        // inside the frame, where a small text running out of the button would leave white pixels.
        const QImage o = oButton.grab().toImage();
        // The tab belongs to the text that is not shown large. In state 0 the left text is large
        // and the tab has the right text's width. For "samples shown" the first scan starts at 80
        // - 22 - 10 = 48, for "time shown" at 80 - 38 - 10 = 32.
        const int lTab = lState == 1 ? lLeftTab : lRightTab;
        // The tab's slant starts 10 pixels left of it, at the bottom.
        for (int y = 1; y < o.height() - 1; ++y)
            for (int x = o.width() - lTab - 10; x < o.width() - 1; ++x)
                QVERIFY2(o.pixelColor(x, y).rgb() != QColor(Qt::black).rgb(),
                         qPrintable(QString("large text over the tab at %1,%2").arg(x).arg(y)));
        // Below the tab's top line only the small text is white; it ends
        // before the button's right edge.
        for (int y = o.height() - 14; y < o.height() - 1; ++y)
            QVERIFY2(o.pixelColor(o.width() - 2, y).rgb() != QColor(Qt::white).rgb(),
                     qPrintable(QString("small text cut at the edge, row %1").arg(y)));
    }

    void comboBoxDropDownWidth_data()
    {
        QTest::addColumn<QStringList>("lsItems");
        QTest::newRow("empty") << QStringList();
        // The longest entry stands in the middle, so code that measured just the first or the last
        // one would fail.
        QTest::newRow("widest wins") << QStringList{"Edge", "Window with hysteresis", "Level"};
    }
    void comboBoxDropDownWidth()
    {
        QFETCH(QStringList, lsItems);
        // The 7 is the box's id. It plays no part here, but the signals checked in
        // comboBoxReportsIdAndSelectsExactText carry it.
        ComboSelectButtonBox oBox(7);
        oBox.setItems(lsItems);
        // The expected width is measured with the application's font at run time, so the test does
        // not depend on the fonts of the machine.
        const QFontMetrics oMetrics(QApplication::font());
        int lWidest = 0;
        for (const QString &sItem : lsItems)
            lWidest = qMax(lWidest, oMetrics.horizontalAdvance(sItem));
        QComboBox *poCombo = oBox.findChild<QComboBox *>();
        QCOMPARE(poCombo->count(), lsItems.size());
        // The popup gets the widest text plus 40 pixels; for the empty list that is 0 + 40. The
        // style sheet is compared as a whole string, so even its two blanks before the brace
        // count.
        QCOMPARE(poCombo->view()->styleSheet(),
                 QStringLiteral("QAbstractItemView  { min-width: %1px }").arg(lWidest + 40));
    }

    void comboBoxReportsIdAndSelectsExactText()
    {
        ComboSelectButtonBox oBox(7);
        oBox.setItems({QStringLiteral("Edge"), QStringLiteral("Level"), QStringLiteral("Window")});
        oBox.resize(200, 24);
        oBox.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oBox));
        QComboBox *poCombo = oBox.findChild<QComboBox *>();
        QPushButton *poButton = oBox.findChild<QPushButton *>();
        QCOMPARE(poButton->text(), QStringLiteral("..."));
        // The button takes the right 20 of the 200 pixels and the combo box the remaining 180,
        // both at full height with no gap between them.
        QCOMPARE(poCombo->geometry(), QRect(0, 0, 180, 24));
        QCOMPARE(poButton->geometry(), QRect(180, 0, 20, 24));

        // The spies are attached after setItems, so signals from filling the list would not be
        // counted, but before setCurrentText, which has to stay silent.
        QSignalSpy oClicked(&oBox, &ComboSelectButtonBox::sigButtonClicked);
        QSignalSpy oItem(&oBox, &ComboSelectButtonBox::sigComboBoxItemChanged);
        // Differs from the entry "Level" in case only. The match is exact, so the selection stays
        // on entry 0.
        oBox.setCurrentText(QStringLiteral("level"));
        QCOMPARE(poCombo->currentIndex(), 0);
        oBox.setCurrentText(QStringLiteral("Window"));
        QCOMPARE(poCombo->currentIndex(), 2);
        QCOMPARE(oItem.count(), 0);

        QTest::mouseClick(poButton, Qt::LeftButton);
        QCOMPARE(oClicked.count(), 1);
        QCOMPARE(oClicked.at(0).at(0).toInt(), 7);
        // Up moves from Window, index 2, to Level, index 1. This change comes from the user, so it
        // is signalled once, with the id first and the text second.
        QTest::keyClick(poCombo, Qt::Key_Up);
        QCOMPARE(oItem.count(), 1);
        QCOMPARE(oItem.at(0).at(0).toInt(), 7);
        QCOMPARE(oItem.at(0).at(1).toString(), QStringLiteral("Level"));
    }

    void defaultTextLeftAndBroughtBack()
    {
        // Both edits are children of this window and are deleted with it.
        QWidget oWindow;
        QVX_LineEditDefaultText *poEdit = new QVX_LineEditDefaultText(&oWindow);
        // Gives the focus another place to go. It is moved down so that it does not cover the
        // first field, which has to receive the clicks.
        QLineEdit *poOther = new QLineEdit(&oWindow);
        poOther->move(0, 40);
        QSignalSpy oMode(poEdit, &QVX_LineEditDefaultText::sigDefaultModeSet);
        QSignalSpy oFinished(poEdit, &QLineEdit::editingFinished);
        oWindow.show();
        // Exposed is not enough here: hasFocus() and the Active palette group depend on the window
        // being the active one.
        QVERIFY(QTest::qWaitForWindowActive(&oWindow));
        const QString sDefault = QStringLiteral("Enter a name");
        poEdit->slSetDefaultText(sDefault);
        QCOMPARE(poEdit->text(), sDefault);
        // The grey text colour is what tells the default text from typed text, since text()
        // returns the default like any other content.
        QCOMPARE(poEdit->palette().color(QPalette::Active, QPalette::Text), QColor(192, 192, 192));
        QCOMPARE(oMode.count(), 1);
        QCOMPARE(oMode.last().at(0).toBool(), true);

        // A click leaves the default mode: empty and black.
        QTest::mouseClick(poEdit, Qt::LeftButton);
        QVERIFY(poEdit->hasFocus());
        QVERIFY(poEdit->text().isEmpty());
        QCOMPARE(poEdit->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QCOMPARE(oMode.last().at(0).toBool(), false);

        // Erasing what was typed brings the default back at once.
        QTest::keyClicks(poEdit, QStringLiteral("ab"));
        QCOMPARE(poEdit->text(), QStringLiteral("ab"));
        // The first Backspace leaves "a", the second empties the field. The default text returns
        // while the field still has the focus.
        QTest::keyClick(poEdit, Qt::Key_Backspace);
        QTest::keyClick(poEdit, Qt::Key_Backspace);
        QCOMPARE(poEdit->text(), sDefault);
        QCOMPARE(oMode.last().at(0).toBool(), true);

        // Leaving the field empty brings it back too, after editingFinished saw it empty.
        QTest::mouseClick(poEdit, Qt::LeftButton);
        QVERIFY(poEdit->text().isEmpty());
        // The start value tells a handler that never ran from one that ran and saw an empty text.
        QString sAtFinish = QStringLiteral("unset");
        // Records the text at the moment of the signal. Listeners must get the empty text; if the
        // default were put back first, they would take it for something the user entered.
        connect(poEdit, &QLineEdit::editingFinished, poEdit, [&]() { sAtFinish = poEdit->text(); });
        // Drops earlier signals, so the count of 1 below belongs to this one change of focus.
        oFinished.clear();
        poOther->setFocus();
        // The focus change may arrive through the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(poOther->hasFocus());
        QCOMPARE(oFinished.count(), 1);
        QVERIFY(sAtFinish.isEmpty());
        QCOMPARE(poEdit->text(), sDefault);
        QCOMPARE(oMode.last().at(0).toBool(), true);
    }

    // Without a default text the field behaves as a plain line edit.
    void noDefaultTextNoDefaultMode()
    {
        QWidget oWindow;
        QVX_LineEditDefaultText *poEdit = new QVX_LineEditDefaultText(&oWindow);
        QLineEdit *poOther = new QLineEdit(&oWindow);
        poOther->move(0, 40);
        QSignalSpy oMode(poEdit, &QVX_LineEditDefaultText::sigDefaultModeSet);
        oWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&oWindow));
        // Focus goes in, out and in again on an empty field, the moves that switch the default
        // mode once a default text is set. With none set, the mode signal must not come at all.
        poEdit->setFocus();
        QTRY_VERIFY(poEdit->hasFocus());
        poOther->setFocus();
        QTRY_VERIFY(poOther->hasFocus());
        poEdit->setFocus();
        QTRY_VERIFY(poEdit->hasFocus());
        QTest::keyClicks(poEdit, QStringLiteral("ab"));
        QCOMPARE(poEdit->text(), QStringLiteral("ab"));
        QCOMPARE(oMode.count(), 0);
    }
};

QTEST_MAIN(QvxSmallEntriesTest)
#include "qvxsmallentries_test.moc"
