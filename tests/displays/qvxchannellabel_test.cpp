// SPDX-License-Identifier: GPL-3.0-or-later
// The channel label: its texts, the 1-2-5 stepping of a spread band's value
// per division, marking and its menu, clicks, cursor locks, the drops it
// takes, and what a finished drag of it means (a real drag on the
// offscreen platform); and the channel tool strip under the labels.
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <limits>

#include "displays/qvx_basedisplaychanneltools.h"
#include "displays/qvx_channellabel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/guisupport/qvxdragdriver.h"

namespace {

// Drives channel labels through menu actions, mouse clicks, drag events and setters, then compares
// their text, signals and state with expected values. The helpers fetch a menu action by its text,
// serialise channel ids into a drag payload and stand in for another drop target. Table-driven
// tests read their rows from the slot of the same name ending in _data. Signals are watched with
// spies created after the setup whose emissions should not count. The last test turns to the tool
// strip and checks which of its buttons are hidden for given channels.
QAction *poAction(QVX_ChannelLabel &roLabel, const QString &sText)
{
    // Each lookup prepares the menu again, so entry states are current. locksAndReset keeps a
    // returned pointer across later lookups, so the actions have to survive a new preparation.
    for (QAction *po : roLabel.poPrepareContextMenu()->actions())
        if (po->text() == sText)
            return po;
    // Null is a meaningful answer: markAndMenu uses it to prove that a kind of label lacks an
    // entry. A hidden entry is still found, since the text alone is compared.
    return nullptr;
}

// Writes the ids back to back as four bytes each, with no count in front: {41} gives 4 bytes, {41,
// 42} gives 8. The malformed rows of dropsOnLabel_data are cut from or added to these lengths.
QByteArray ayIds(std::initializer_list<qint32> llIds)
{
    QByteArray ay;
    QDataStream oStream(&ay, QIODevice::WriteOnly);
    for (qint32 l : llIds)
        oStream << l;
    return ay;
}

// Takes every drop with Move, as another display does that adds the channel.
class MoveTaker : public QWidget
{
public:
    // Widgets take no drops by default; without this flag neither handler below would be called.
    MoveTaker() { setAcceptDrops(true); }

protected:
    // A drag enter that is not accepted keeps Qt from delivering the drop.
    void dragEnterEvent(QDragEnterEvent *poEvent) override { poEvent->acceptProposedAction(); }
    // Sets Move explicitly instead of taking the proposed action, so the drag source gets Move as
    // its result whatever was proposed.
    void dropEvent(QDropEvent *poEvent) override
    {
        poEvent->setDropAction(Qt::MoveAction);
        poEvent->accept();
    }
};

}  // namespace

// Qt Test runs the private slots in the order of their declaration and treats a slot ending in
// _data as the table for its namesake. There is no init() here, so every test and every row builds
// its own channels and labels.
class QvxChannelLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A limit of -1 means that texts() never calls setMaxTextLength, so the row shows the label's
    // default.
    void texts_data();
    void texts();
    void gridHelpers_data();
    void gridHelpers();
    void scaleSteps_data();
    void scaleSteps();
    void markAndMenu();
    void locksAndReset();
    void dropsOnLabel_data();
    void dropsOnLabel();
    void finishedDrags();
    void toolStrip();
};

void QvxChannelLabelTest::texts_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<int>("lLimit");
    QTest::addColumn<QString>("sText");
    // Three characters are filled up with five spaces to reach eight.
    QTest::newRow("padded to the limit") << 0 << "Ch1" << 8 << "Ch1     ";
    // The limit counts the characters kept from the name, not the marker: eight of ten stay and "
    // ..." follows, twelve characters in all.
    QTest::newRow("cut at the limit") << 0 << "Channel_12" << 8 << "Channel_ ...";
    QTest::newRow("exactly the limit") << 0 << "Channel1" << 8 << "Channel1";
    QTest::newRow("no limit") << 0 << "Channel_12" << -1 << "Channel_12";
    QTest::newRow("spread band with its scale") << 4 << "U1" << -1 << "U1  [5 V / div]";
    // The limit applies to the name alone. "Volt" is what four characters leave, and the scale is
    // appended uncut after the marker.
    QTest::newRow("spread band cut") << 4 << "Voltage_in" << 4 << "Volt ...  [5 V / div]";
}

void QvxChannelLabelTest::texts()
{
    QFETCH(int, lKind);
    QFETCH(QString, sName);
    QFETCH(int, lLimit);
    QFETCH(QString, sText);
    QVX_DevAIChannel oChannel(7);
    oChannel.vSetName(sName);
    QVX_ChannelLabel oLabel(&oChannel, lKind);
    if (lLimit > 0)
        oLabel.setMaxTextLength(true, lLimit);
    QCOMPARE(oLabel.text(), sText);
    // The tooltip keeps the whole name even where the visible text is cut.
    QCOMPARE(oLabel.toolTip(), sName);
    QCOMPARE(oLabel.palette().color(QPalette::WindowText), oChannel.oGetColor());
    // A refresh keeps the limit; switching it off gives the plain name.
    oLabel.slUpdate();
    QCOMPARE(oLabel.text(), sText);
    oLabel.setMaxTextLength(false, 0);
    // Compares the start only, because a spread band (kind 4) still carries its scale after the
    // name.
    QVERIFY(oLabel.text().startsWith(sName));
}

// dRounded is what roundValuePerDiv should return. Values already on the 1-2-5 grid come back
// unchanged; those between two steps go to the lower one.
void QvxChannelLabelTest::gridHelpers_data()
{
    QTest::addColumn<double>("dValue");
    QTest::addColumn<bool>("bOneTwoFive");
    QTest::addColumn<double>("dRounded");
    QTest::newRow("1") << 1.0 << true << 1.0;
    QTest::newRow("20") << 20.0 << true << 20.0;
    QTest::newRow("0.002") << 0.002 << true << 0.002;
    QTest::newRow("5e-7") << 5e-7 << true << 5e-7;
    QTest::newRow("3") << 3.0 << false << 2.0;
    // 10 is as near to 7.5 as 5 is, so this row pins the direction: down.
    QTest::newRow("7.5") << 7.5 << false << 5.0;
    QTest::newRow("0.03") << 0.03 << false << 0.02;
    QTest::newRow("12345") << 12345.0 << false << 10000.0;
    // Values the grid has no place for: no endless loop, the finest value.
    QTest::newRow("0") << 0.0 << false << 1e-9;
    QTest::newRow("negative") << -5.0 << false << 1e-9;
    // NaN compares false with everything, so a search loop cannot rely on a comparison to end it.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << 1e-9;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << 1e-9;
}

void QvxChannelLabelTest::gridHelpers()
{
    QFETCH(double, dValue);
    QFETCH(bool, bOneTwoFive);
    QFETCH(double, dRounded);
    QCOMPARE(QVX_ChannelLabel::isOneTwoFiveValue(dValue), bOneTwoFive);
    // Rounding needs no channel, so the label is built with null.
    QVX_ChannelLabel oLabel(nullptr, 4);
    const double d = oLabel.roundValuePerDiv("V", dValue);
    // The tolerance scales with the expected value: for 1e-9 it is 1e-21, so the finest step is
    // checked as strictly as 10000. A NaN result fails as well, since its comparison is false.
    QVERIFY2(std::abs(d - dRounded) <= 1e-12 * dRounded, qPrintable(QString::number(d, 'g', 17)));
    // Holds for the rejected inputs too, because the fallback 1e-9 is itself a grid step.
    QVERIFY(oLabel.bIsOnGrid());
}

// Each character of sSteps is one menu trigger: 'i' for the (+) entry, which makes the value per
// division smaller, 'o' for the (-) entry. ldValues needs one expected value for each character.
void QvxChannelLabelTest::scaleSteps_data()
{
    QTest::addColumn<double>("dStart");
    QTest::addColumn<QString>("sSteps");
    QTest::addColumn<QList<double>>("ldValues");
    QTest::addColumn<QString>("sLastText");
    // dStart 0: the fresh label (5 V on the grid).
    QTest::newRow("in from 5 V") << 0.0 << "iii" << QList<double>{2, 1, 0.5} << "U1  [500 mV / div]";
    // One step out from 5 goes to the next decade, 10.
    QTest::newRow("out from 5 V") << 0.0 << "o" << QList<double>{10} << "U1  [10 V / div]";
    // From 3 the first step lands on the neighbouring grid value, 5 outwards and 2 inwards, rather
    // than skipping one.
    QTest::newRow("off the grid, out") << 3.0 << "o" << QList<double>{5} << "U1  [5 V / div]";
    QTest::newRow("off the grid, in") << 3.0 << "ii" << QList<double>{2, 1} << "U1  [1 V / div]";
    // The start lies 1e-7 above 2. A grid test that is too loose would take it for 2 and step to
    // 1; leaving the value as it is would miss the tolerance of 2e-9.
    QTest::newRow("off the grid just above a step") << 2.0000001 << "i" << QList<double>{2} << "U1  [2 V / div]";
    // At either end of the range a trigger leaves the value alone, yet the test still expects a
    // signal for it.
    QTest::newRow("finest stays") << 1e-9 << "ii" << QList<double>{1e-9, 1e-9} << "U1  [1 nV / div]";
    QTest::newRow("coarsest stays") << 1e9 << "o" << QList<double>{1e9} << "U1  [1 GV / div]";
    // Nine steps cross three decades, which shows rounding errors that add up from step to step,
    // and the text changes from mV to V.
    QTest::newRow("over decades") << 0.001 << "ooooooooo"
                                  << QList<double>{0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1}
                                  << "U1  [1 V / div]";
}

void QvxChannelLabelTest::scaleSteps()
{
    QFETCH(double, dStart);
    QFETCH(QString, sSteps);
    QFETCH(QList<double>, ldValues);
    QFETCH(QString, sLastText);
    QVX_DevAIChannel oChannel(12);
    oChannel.vSetName("U1");
    QVX_ChannelLabel oLabel(&oChannel, 4);
    // Zero stands for leaving the fresh label untouched.
    if (dStart > 0) {
        const double d = oLabel.setValuePerDiv("V", false, dStart);
        // A value off the grid is kept as it is.
        QCOMPARE(d, QVX_ChannelLabel::isOneTwoFiveValue(dStart) ? d : dStart);
        QCOMPARE(oLabel.bIsOnGrid(), QVX_ChannelLabel::isOneTwoFiveValue(dStart));
    }
    // Created after the start value is set, so a signal from that call would not be counted.
    QSignalSpy oChanged(&oLabel, &QVX_ChannelLabel::sigValuePerDivChanged);
    for (int i = 0; i < sSteps.size(); ++i) {
        QAction *po = poAction(oLabel, sSteps[i] == 'i' ? "Scale division (+)" : "Scale division (-)");
        QVERIFY(po);
        po->trigger();
        const double d = oLabel.dGetValuePerDiv();
        // A relative tolerance is needed because the values run from 1e-9 to 1e9.
        QVERIFY2(std::abs(d - ldValues[i]) <= 1e-9 * ldValues[i],
                 qPrintable(QString("step %1: %2").arg(i).arg(d, 0, 'g', 17)));
        // Exactly one signal per trigger, also when the value could not move any further.
        QCOMPARE(oChanged.count(), i + 1);
        // The signal carries the channel id, the new value and the unit, in that order.
        QCOMPARE(oChanged.last().at(0).toInt(), 12);
        QCOMPARE(oChanged.last().at(1).toDouble(), d);
        QCOMPARE(oChanged.last().at(2).toString(), QString("V"));
    }
    QCOMPARE(oLabel.text(), sLastText);
}

void QvxChannelLabelTest::markAndMenu()
{
    QVX_DevAIChannel oChannel(3);
    oChannel.vSetName("AI-Ch3");
    QWidget oPanel;
    // The panel owns the label and deletes it, so the test does not.
    auto *poLabel = new QVX_ChannelLabel(&oChannel, 0, &oPanel);
    poLabel->setGeometry(5, 3, 80, 20);
    oPanel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oPanel));
    QSignalSpy oClicks(poLabel, &QVX_ChannelLabel::sigLabelClicked);
    // Prepares the menu before asking, as the visibility of the two entries depends on whether the
    // label is marked. Both entries must exist even while hidden, since the lookup result is used
    // without a null check.
    auto fnSelectionEntries = [poLabel]() {
        poLabel->poPrepareContextMenu();
        return poAction(*poLabel, "Keep selected channels")->isVisible() &&
               poAction(*poLabel, "Remove selected channels")->isVisible();
    };
    QVERIFY(!fnSelectionEntries());
    // Control-click marks and reports no click; a plain click reports one.
    QTest::mouseClick(poLabel, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QVERIFY(poLabel->bMarked);
    QCOMPARE(oClicks.count(), 0);
    QVERIFY(fnSelectionEntries());
    // A plain click reports the channel id but leaves the mark set; another Control-click is what
    // clears it.
    QTest::mouseClick(poLabel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(oClicks.count(), 1);
    QCOMPARE(oClicks.last().at(0).toInt(), 3);
    QVERIFY(poLabel->bMarked);
    QTest::mouseClick(poLabel, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QVERIFY(!poLabel->bMarked);
    QVERIFY(!fnSelectionEntries());
    // The menus of the kinds: the spread band's scale entries, none on X-Y.
    QVX_ChannelLabel oSpread(&oChannel, 4);
    QVERIFY(poAction(oSpread, "Scale division (+)") && poAction(oSpread, "Offset Zero Level Reset"));
    QVX_ChannelLabel oXY(&oChannel, 5);
    QVERIFY(!poAction(oXY, "Lock Cursor A") && poAction(oXY, "Remove all channels"));
    // X-Y labels (kind 5) use the analog format, while kinds 1 to 3 each have a format of their
    // own.
    QCOMPARE(oXY.sGetMimeFormat(), QString("analogchannel"));
    QCOMPARE(QVX_ChannelLabel(&oChannel, 1).sGetMimeFormat(), QString("fftchannel"));
    QCOMPARE(QVX_ChannelLabel(&oChannel, 2).sGetMimeFormat(), QString("histogramchannel"));
    QCOMPARE(QVX_ChannelLabel(&oChannel, 3).sGetMimeFormat(), QString("digitalchannel"));
}

void QvxChannelLabelTest::locksAndReset()
{
    QVX_DevAIChannel oChannel(9);
    QVX_ChannelLabel oLabel(&oChannel, 0);
    QSignalSpy oLocks(&oLabel, &QVX_ChannelLabel::sigLockCursor);
    // Held for the whole test to see how the combined entry follows the two single locks.
    QAction *poBoth = poAction(oLabel, "Lock Cursor A+B");
    oLabel.setLockCursorChecked(CURSOR_A, true);
    QCOMPARE(oLocks.count(), 1);
    // Argument 0 is the cursor, argument 2 the new lock state.
    QCOMPARE(oLocks.last().at(0).value<DISPLAY_CURSOR>(), CURSOR_A);
    QCOMPARE(oLocks.last().at(2).toBool(), true);
    QVERIFY(!poBoth->isChecked());
    // The same state again is no change and announces nothing.
    oLabel.setLockCursorChecked(CURSOR_A, true);
    QCOMPARE(oLocks.count(), 1);
    // Locks B through the menu instead of the setter; with A already locked, the combined entry
    // has to become checked.
    poAction(oLabel, "Lock Cursor B")->trigger();
    QVERIFY(oLabel.bIsCursorLocked(CURSOR_B) && poBoth->isChecked());
    // Triggered while both are locked, the combined entry releases both.
    poBoth->trigger();
    QVERIFY(!oLabel.bIsCursorLocked(CURSOR_A) && !oLabel.bIsCursorLocked(CURSOR_B));
    QVERIFY(!oLocks.last().at(2).toBool());
    // A reset unlocks without a word and clears marks and the limit.
    oLabel.setLockCursorChecked(CURSOR_B, true);
    oLabel.bMarked = true;
    oLabel.setMaxTextLength(true, 3);
    // Locking B above emits a signal itself, so the reset is measured against the count at this
    // point.
    const int lBefore = oLocks.count();
    QVX_DevAIChannel oOther(10);
    oOther.vSetName("Other");
    oLabel.setChannel(&oOther);
    QCOMPARE(oLocks.count(), lBefore);
    QVERIFY(!oLabel.bIsCursorLocked(CURSOR_B) && !poAction(oLabel, "Lock Cursor B")->isChecked());
    QVERIFY(!oLabel.bMarked);
    // With the limit of 3 still in force the name would have been cut, so the full text proves
    // that the limit is gone.
    QCOMPARE(oLabel.text(), QString("Other"));
    QCOMPARE(oLabel.lGetChannelId(), 10);
}

// bEntered is whether the label accepts the events, lAdded the id expected in sigAddChannel, or -1
// for no signal.
void QvxChannelLabelTest::dropsOnLabel_data()
{
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QByteArray>("ayPayload");
    QTest::addColumn<bool>("bEntered");
    QTest::addColumn<int>("lAdded");
    QTest::newRow("one id from the channel list") << "analogchannel" << ayIds({41}) << true << 41;
    // dropsOnLabel builds its label on channel 5. Its own id is accepted but adds nothing, so
    // acceptance and the signal are checked apart.
    QTest::newRow("the label's own channel") << "analogchannel" << ayIds({5}) << true << -1;
    QTest::newRow("several ids go to the display") << "analogchannel" << ayIds({41, 42}) << false << -1;
    // Three bytes are one short of an id.
    QTest::newRow("a truncated id") << "analogchannel" << ayIds({41}).left(3) << false << -1;
    // The first four bytes decode to a valid 41, so reading one id is not enough; the label has to
    // notice the byte left over.
    QTest::newRow("one id and a stray byte") << "analogchannel" << ayIds({41}) + QByteArray(1, 'x') << false << -1;
    QTest::newRow("another format") << "digitalchannel" << ayIds({41}) << false << -1;
    // QDataStream yields 0 when it reads past the end, which must not pass for a channel id.
    QTest::newRow("empty") << "analogchannel" << QByteArray() << false << -1;
}

void QvxChannelLabelTest::dropsOnLabel()
{
    QFETCH(QString, sFormat);
    QFETCH(QByteArray, ayPayload);
    QFETCH(bool, bEntered);
    QFETCH(int, lAdded);
    QVX_DevAIChannel oChannel(5);
    QVX_ChannelLabel oLabel(&oChannel, 0);
    oLabel.resize(80, 20);
    QSignalSpy oAdded(&oLabel, &QVX_ChannelLabel::sigAddChannel);
    QMimeData oMime;
    // Other programs list a text form first.
    oMime.setText("AI-Ch5");
    oMime.setData(sFormat, ayPayload);
    QDragEnterEvent oEnter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so a true result can only come from the label's handler.
    oEnter.setAccepted(false);
    QApplication::sendEvent(&oLabel, &oEnter);
    QCOMPARE(oEnter.isAccepted(), bEntered);
    // Sent directly, so the drop arrives even when the enter was refused. The drop handler
    // therefore has to check the payload itself.
    QDropEvent oDrop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    oDrop.setAccepted(false);
    QApplication::sendEvent(&oLabel, &oDrop);
    QCOMPARE(oAdded.count(), lAdded >= 0 ? 1 : 0);
    if (lAdded >= 0)
        QCOMPARE(oAdded.first().at(0).toInt(), lAdded);
    QCOMPARE(oDrop.isAccepted(), bEntered);
}

// Real drags: onto a label of the same panel (a move there), onto a display
// that takes the channel over, and onto the desktop.
void QvxChannelLabelTest::finishedDrags()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the offscreen platform ends every drag at once; the xvfb run of this test drags");
    QVX_DevAIChannel oFirst(21);
    QVX_DevAIChannel oSecond(22);
    QWidget oPanel;
    oPanel.resize(300, 25);
    auto *poA = new QVX_ChannelLabel(&oFirst, 0, &oPanel);
    auto *poB = new QVX_ChannelLabel(&oSecond, 0, &oPanel);
    // Both labels carry the same DisplayId, and the drag between them is expected to count as a
    // move within one display.
    for (QVX_ChannelLabel *po : {poA, poB})
        po->setMapValue("DisplayId", 0);
    poA->setGeometry(5, 3, 80, 20);
    poB->setGeometry(85, 3, 80, 20);
    oPanel.show();
    MoveTaker oOther;
    oOther.setGeometry(400, 0, 200, 200);
    oOther.show();
    // Both windows must be on screen before a real drag can find them under the pointer.
    QVERIFY(QTest::qWaitForWindowExposed(&oPanel) && QTest::qWaitForWindowExposed(&oOther));
    // The spies watch the dragged label, as the outcome of a drag is reported by its source.
    QSignalSpy oMoves(poA, &QVX_ChannelLabel::sigMoveChannel);
    QSignalSpy oRemoves(poA, &QVX_ChannelLabel::sigRemoveChannel);
    QSignalSpy oClicks(poA, &QVX_ChannelLabel::sigLabelClicked);
    QSignalSpy oBracket(poA, &QVX_ChannelLabel::sigChannelDragAndDrop);

    // Onto the right half of the label to its right: after it.
    vRunMouseDrag(poA, poB, QPoint(60, 10));
    QCOMPARE(oMoves.count(), 1);
    // The moved id, the target id, and true for placing it after the target.
    QCOMPARE(oMoves.last(), QList<QVariant>({21, 22, true}));
    QCOMPARE(oRemoves.count(), 0);
    // One drag emits this signal twice.
    QCOMPARE(oBracket.count(), 2);
    // The value is cleared again by the end of the drag, so the next drag starts without it.
    QVERIFY(!poA->getMapValue("ChIdToMove").isValid());

    // The next drag ends with Move elsewhere: what the first drop wrote
    // must not turn it into a move within the panel.
    vRunMouseDrag(poA, &oOther, QPoint(50, 50));
    QCOMPARE(oMoves.count(), 1);
    // The other window answered with Move, so the source gives up its channel.
    QCOMPARE(oRemoves.count(), 1);
    QCOMPARE(oRemoves.last().at(0).toInt(), 21);

    // Nothing takes it: the channel leaves the display, no click.
    vRunMouseDrag(poA, nullptr, QPoint());
    QCOMPARE(oRemoves.count(), 2);
    QCOMPARE(oMoves.count(), 1);
    // A click would come from a release still queued after the drag.
    QCoreApplication::processEvents();
    QCOMPARE(oClicks.count(), 0);
}

void QvxChannelLabelTest::toolStrip()
{
    QWidget oFrame;
    auto *poTools = new QVX_BaseDisplayChannelTools(&oFrame);
    QAction oSegment("s"), oEdge("e"), oColour("c");
    QToolButton *poSeg = poTools->addToolButton(&oSegment, 0);
    QToolButton *poEdge = poTools->addToolButton(&oEdge, 1);
    poTools->addLabelAndButton("Cursor:", &oColour);
    poTools->addLabelAndButton("again", &oColour);
    QCOMPARE(poTools->getToolButton(0, 0), poSeg);
    QCOMPARE(poTools->getToolButton(1, 1), poEdge);
    // The second button is found under (1, 1) and not here, so the position counts over both kinds
    // of button and the kind has to match as well.
    QCOMPARE(poTools->getToolButton(1, 0), nullptr);
    // The second addLabelAndButton call did not replace the first text.
    QCOMPARE(poTools->poGetTextLabel()->text(), QString("Cursor:"));
    poTools->setBackgroundColor(QColor(255, 0, 0));
    QCOMPARE(poTools->poGetColorButton()->styleSheet(), QString("background-color: #ff0000"));

    QVX_DevAIChannel oPlain(1);
    QVX_FileAIChannel oFile(2);
    // Cursor A on a channel with file data: the cursor tools, though the
    // selected channel has no segments.
    poTools->updateTools(&oPlain, &oFile, nullptr);
    // The frame is never shown, so isVisible() would be false throughout; isHidden() tells whether
    // the widget itself is hidden.
    QVERIFY(!poTools->isHidden());
    QVERIFY(poSeg->isHidden());
    QVERIFY(!poEdge->isHidden() && !poTools->poGetColorButton()->isHidden());
    // No lock on data and no segments: the strip goes.
    poTools->updateTools(&oPlain, &oPlain, nullptr);
    QVERIFY(poTools->isHidden());
    // The tools are hidden one by one as well, not just covered by the hidden strip.
    QVERIFY(poEdge->isHidden() && poTools->poGetTextLabel()->isHidden());
}

// Creates the QApplication that widgets need and runs the slots.
QTEST_MAIN(QvxChannelLabelTest)
#include "qvxchannellabel_test.moc"
