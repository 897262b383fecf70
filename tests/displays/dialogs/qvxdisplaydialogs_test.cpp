// SPDX-License-Identifier: GPL-3.0-or-later
// The display's area and colour dialogs, the comment drawing setup, the
// harmonics cursors and the stream-mode span, opened for real and driven
// through their fields: values handed in, shown, and read back.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "displays/dialogs/qvx_dlgcommentsetup.h"
#include "displays/dialogs/qvx_dlgdisplaycolors.h"
#include "displays/dialogs/qvx_dlgfifodisplayspan.h"
#include "displays/dialogs/qvx_dlgharmonicscursor.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"
#include "widgets/choosers/splitbutton.h"

#include <QButtonGroup>
#include <QSpinBox>
#include <QColorDialog>
#include <QToolButton>

#include <memory>
#include <tuple>
#include <vector>

namespace {
// The border a box shows, in the unit of the dialog's kind.
double dShown(QWidget* poDialog, int lKind, const QString& sName)
{
    // The lookup is by object name and the result is cast without a null check, so the name must
    // exist in the dialog and lKind must match the class of the box behind it. The kinds are the
    // ones passed to the QVX_DlgZoomTo constructors in the tests below.
    QWidget* po = poDialog->findChild<QWidget*>(sName);
    // The time box holds whole nanoseconds while the borders of the dialog are in microseconds:
    // "150 us" is held as 150000 and comes back as 150.0. Dividing by 1000.0 instead of 1000 keeps
    // fractions such as 999.5.
    if (lKind == 0)
        return double(static_cast<QVX_MemComboSpinBox*>(po)->llGetValue()) / 1000.0;
    if (lKind == 1)
        return static_cast<QVX_ClockComboSpinBox*>(po)->dGetValue();
    if (lKind == 2)
        return static_cast<QSpinBox*>(po)->value();
    // Every kind other than 0, 1 and 2 ends here, so a new kind with another box class needs its
    // own branch above.
    return static_cast<QVX_PrefixSpinBox*>(po)->dGetValue();
}
}  // namespace

namespace
{
// Clicks a colour button and answers the colour chooser it opens.
bool bChooseColour(QToolButton* poButton, const QColor& oColour, bool bAccept)
{
    // The answerer has to exist before the click, because the chooser opens while the click is
    // being handled and the result is read directly after it.
    QVX_DialogAnswerer oChooser(QStringLiteral("QColorDialog"), [&](QWidget* po) {
        // The colour is set before either button is pressed. With Cancel the chooser therefore
        // holds a new colour that the dialog must not take over.
        static_cast<QColorDialog*>(po)->setCurrentColor(oColour);
        return QVX_DialogAnswerer::bClick(po, bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    });
    QTest::mouseClick(poButton, Qt::LeftButton);
    // The caller gets to know whether a chooser was really answered, so a button that opens
    // nothing fails the test instead of leaving the old colour unnoticed.
    return oChooser.bAnswered();
}
}  // namespace

// Qt Test runs the slots one by one and feeds those with a matching _data slot row by row; the
// dialogs are locals, so no state passes between rows. Where a dialog runs with exec(), the order
// is fixed: hand in the values, create the answerer, call exec(), then check the result, the
// answerer and the getters. exec() blocks, so the fields are driven from the answerer's function
// while the dialog is open, and its return value reports whether every step worked.
class QvxDisplayDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The borders of every kind keep their order: a border typed onto or
    // past the other moves it by the old width, and the box that shows the
    // moved border follows.
    void visibleAreaKeepsBordersInOrder_data()
    {
        // The kind decides the unit of the four border columns: microseconds for 0, hertz for 1,
        // whole numbers for 2 and the caller's unit for 3. The typed text carries its own unit
        // where the box needs one.
        QTest::addColumn<int>("lKind");
        QTest::addColumn<double>("dMin");
        QTest::addColumn<double>("dMax");
        QTest::addColumn<QString>("sField");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<double>("dNewMin");
        QTest::addColumn<double>("dNewMax");
        // The old width is 100, so a left border of 150 puts the right one at 150 + 100 = 250.
        QTest::newRow("time: left border past the right") << 0 << 0.0 << 100.0 << "poSpinBoxMin" << "150 us" << 150.0
                                                          << 250.0;
        // 40 is still right of the left border 0, so nothing is pushed and the width simply
        // shrinks to 40.
        QTest::newRow("time: right border inside") << 0 << 0.0 << 100.0 << "poSpinBoxMax" << "40 us" << 0.0 << 40.0;
        // The right border pushes the left one the same way: width 10, typed 5, left border 5 - 10
        // = -5. A border before time 0 is accepted.
        QTest::newRow("time: right border before the left") << 0 << 10.0 << 20.0 << "poSpinBoxMax" << "5 us" << -5.0
                                                             << 5.0;
        QTest::newRow("frequency: left border past the right") << 1 << 1000.0 << 2000.0 << "poSpinBoxMin" << "3 kHz"
                                                               << 3000.0 << 4000.0;
        QTest::newRow("histogram: left border past the right") << 2 << 0.0 << 100.0 << "poSpinBoxMin" << "150"
                                                               << 150.0 << 250.0;
        // Equal borders count as out of order, as they would leave an area without width. The old
        // width of 20 puts the left border at 10 - 20 = -10.
        QTest::newRow("histogram: right border onto the left") << 2 << 10.0 << 30.0 << "poSpinBoxMax" << "10" << -10.0
                                                               << 10.0;
        // With signed values the rule is the same: width 1 - (-1) = 2, so an upper border of -2
        // moves the lower one to -4.
        QTest::newRow("value: upper border below the lower") << 3 << -1.0 << 1.0 << "poSpinBoxMax" << "-2" << -4.0
                                                             << -2.0;
        QTest::newRow("value: lower border inside") << 3 << -1.0 << 1.0 << "poSpinBoxMin" << "0.5" << 0.5 << 1.0;
    }

    void visibleAreaKeepsBordersInOrder()
    {
        QFETCH(int, lKind);
        QFETCH(double, dMin);
        QFETCH(double, dMax);
        QFETCH(QString, sField);
        QFETCH(QString, sTyped);
        QFETCH(double, dNewMin);
        QFETCH(double, dNewMax);
        // The constructor differs by kind: time takes a channel list, the value axis a unit text,
        // and frequency and histogram neither. The pointer lets one variable hold whichever was
        // built.
        std::unique_ptr<QVX_DlgZoomTo> poDlg;
        if (lKind == 0)
            poDlg = std::make_unique<QVX_DlgZoomTo>(0, std::vector<QVX_FileChannel*>{}, nullptr, dMin, dMax);
        else if (lKind == 3)
            poDlg = std::make_unique<QVX_DlgZoomTo>(3, QStringLiteral("V"), nullptr, dMin, dMax);
        else
            poDlg = std::make_unique<QVX_DlgZoomTo>(lKind, nullptr, dMin, dMax);
        QCOMPARE(poDlg->windowTitle(), QStringLiteral("Set visible area"));
        double dShownMax = 0;
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            const bool bTyped = QVX_DialogAnswerer::bTypeField(po, sField, sTyped);
            // Read straight after typing and before OK, so the value proves that the box follows
            // the edit at once and not just when the dialog closes.
            dShownMax = dShown(po, lKind, QStringLiteral("poSpinBoxMax"));
            return bTyped && QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        QCOMPARE(poDlg->exec(), int(QDialog::Accepted));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // QCOMPARE on doubles allows a tiny relative difference, but none at all when the expected
        // value is 0. The rows with a border at 0.0 therefore need it to come back exactly.
        QCOMPARE(poDlg->dGetMin(), dNewMin);
        QCOMPARE(poDlg->dGetMax(), dNewMax);
        // In the rows that type into the left box this is the pushed border, for example 250 after
        // typing 150. In the others it is the typed value itself.
        QCOMPARE(dShownMax, dNewMax);
    }

    void visibleAreaShowsTheBorders()
    {
        // Time boxes count nanoseconds.
        QVX_DlgZoomTo oTime(0, std::vector<QVX_FileChannel*>{}, nullptr, 0.0, 100.0);
        QCOMPARE(dShown(&oTime, 0, QStringLiteral("poSpinBoxMin")), 0.0);
        // Read raw and not through dShown(), which would hide the unit: 100 microseconds are
        // 100000 counts.
        QCOMPARE(oTime.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMax"))->llGetValue(), int64_t(100000));
        // Without channels: no sample boxes, no channel box, the switch
        // disabled, time mode.
        QVERIFY(!oTime.findChild<QWidget*>(QStringLiteral("poSpinBoxMinSample")));
        // A null result means the box was not created at all, which is more than being hidden.
        // Code that looks these boxes up has to allow for null when the channel list is empty.
        QVERIFY(!oTime.findChild<QComboBox*>(QStringLiteral("poComboBoxChannel")));
        QVERIFY(!oTime.findChild<SplitButton*>(QStringLiteral("poSplitButtonMode"))->isEnabled());
        // Mode 1 is time and mode 0 is samples; the switch in the next test moves between the two.
        QCOMPARE(oTime.lGetMode(), 1);
        // A histogram maximum beyond the box shows the box's limit.
        QVX_DlgZoomTo oHist(2, nullptr, 0.0, 40000.0);
        QCOMPARE(oHist.findChild<QSpinBox*>(QStringLiteral("poSpinBoxMax"))->value(), 32768);
        // The getter returns the border as handed in and not the box's value. Merely opening the
        // dialog thus does not cut 40000 down to 32768.
        QCOMPARE(oHist.dGetMax(), 40000.0);
        // The value axis with the caller's unit; upper border first.
        QVX_DlgZoomTo oValue(3, QStringLiteral("mA"), nullptr, -1.0, 1.0);
        QCOMPARE(oValue.findChild<QVX_PrefixSpinBox*>(QStringLiteral("poSpinBoxMax"))->sGetUnit(), QStringLiteral("mA"));
        QCOMPARE(oValue.findChild<QVX_PrefixSpinBox*>(QStringLiteral("poSpinBoxMin"))->dGetValue(), -1.0);
        // Cancel: the borders stay as they came.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [](QWidget* po) {
            // -3 lies below the lower border of -1, so this edit takes the path that moves both
            // borders before Cancel ends the dialog.
            return QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMax"), QStringLiteral("-3")) &&
                   QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Cancel);
        });
        QCOMPARE(oValue.exec(), int(QDialog::Rejected));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }

    void visibleAreaInSamples()
    {
        // Two channels on one time axis: 1 MS/s with 1000 samples and
        // 2 MS/s with 2000, both starting at time 0.
        QVX_FileAIChannel oSlow(1), oFast(2);
        oSlow.vSetName(QStringLiteral("Slow"));
        oFast.vSetName(QStringLiteral("Fast"));
        // The tuples hold pointers, so the loop sets up the two channels themselves although each
        // tuple is copied.
        for (auto [po, dRate, qwLen] : {std::tuple<QVX_FileAIChannel*, double, int64_t>{&oSlow, 1e6, 1000},
                                        std::tuple<QVX_FileAIChannel*, double, int64_t>{&oFast, 2e6, 2000}}) {
            po->vSetSampleRate(dRate);
            po->vSetLen(qwLen);
            // Length and post trigger are equal and the trigger position is 0, so sample 0 lies at
            // time 0. A sample index is then simply time multiplied by rate, which the numbers
            // below rely on.
            po->vSetPostTrigger(qwLen);
            po->vSetTrigPos(0);
        }
        QVX_DlgZoomTo oDlg(0, std::vector<QVX_FileChannel*>{&oSlow, &oFast}, nullptr, 10.0, 100.0);
        oDlg.show();
        // The dialog is shown without exec() so that the test can drive it line by line. It must
        // really be on screen, because isVisible() is false for every child of a hidden window.
        QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
        auto* poMinSample = oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMinSample"));
        auto* poMaxSample = oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMaxSample"));
        auto* poChannels = oDlg.findChild<QComboBox*>(QStringLiteral("poComboBoxChannel"));
        auto* poSwitch = oDlg.findChild<SplitButton*>(QStringLiteral("poSplitButtonMode"));
        QVERIFY(poMinSample && poMaxSample && poChannels && poSwitch);
        QCOMPARE(poChannels->count(), 2);
        // The channel only matters for turning times into samples, so the box is locked in time
        // mode and released by the switch.
        QVERIFY(!poChannels->isEnabled());
        QVERIFY(!poMinSample->isVisible());

        QTest::mouseClick(poSwitch, Qt::LeftButton);
        QCOMPARE(oDlg.lGetMode(), 0);
        QVERIFY(poMinSample->isVisible());
        QVERIFY(!oDlg.findChild<QWidget*>(QStringLiteral("poSpinBoxMin"))->isVisible());
        QVERIFY(poChannels->isEnabled());
        // 10 microseconds at 1 MS/s are sample 10, and 100 microseconds are sample 100.
        QCOMPARE(poMinSample->llGetValue(), int64_t(10));
        QCOMPARE(poMaxSample->llGetValue(), int64_t(100));
        // The first channel of the list is the selected one after switching, so its rate applies.
        QCOMPARE(oDlg.dGetSampleRate(), 1e6);
        poChannels->setCurrentIndex(1);
        QCOMPARE(oDlg.dGetSampleRate(), 2e6);
        // The times stay and the samples are worked out again: 10 microseconds at 2 MS/s are
        // sample 20, and 100 microseconds are sample 200.
        QCOMPARE(poMinSample->llGetValue(), int64_t(20));
        QCOMPARE(poMaxSample->llGetValue(), int64_t(200));
        // Switching and recomputing leaves the borders as they were.
        QCOMPARE(oDlg.dGetMin(), 10.0);
        // If the borders were derived from the boxes on each switch, rounding could creep in; they
        // have to come through unchanged.
        QCOMPARE(oDlg.dGetMax(), 100.0);

        // A sample beyond the channel stops at its last sample, a real time.
        QVERIFY(QVX_DialogAnswerer::bTypeField(&oDlg, QStringLiteral("poSpinBoxMaxSample"), QStringLiteral("5000")));
        // Samples count from 0, so the last of 2000 is 1999.
        QCOMPARE(poMaxSample->llGetValue(), int64_t(1999));
        // 1999 samples at 2 MS/s are 999.5 microseconds. The border follows the limited sample and
        // not the typed 5000, which would be 2500.
        QCOMPARE(oDlg.dGetMax(), 999.5);
        // A left sample past the right one moves the right border along.
        QVERIFY(QVX_DialogAnswerer::bTypeField(&oDlg, QStringLiteral("poSpinBoxMinSample"), QStringLiteral("1999")));
        // Sample 1999 is exactly the right border, so this is again the case of equal borders that
        // has to push.
        QCOMPARE(oDlg.dGetMin(), 999.5);
        // The old width is 999.5 - 10 = 989.5, which puts the right border at 1989. A pushed
        // border is not held to the channel's last sample, unlike a typed one.
        QCOMPARE(oDlg.dGetMax(), 999.5 + (999.5 - 10.0));
        // Back to times: every box at 1 GS/s again.
        QTest::mouseClick(poSwitch, Qt::LeftButton);
        QCOMPARE(oDlg.lGetMode(), 1);
        // At 1 GS/s one count of the box is one nanosecond, which is why time boxes and sample
        // boxes can share a class.
        QCOMPARE(oDlg.dGetSampleRate(), 1e9);
        QVERIFY(!poChannels->isEnabled());
        // 999.5 microseconds are 999500 nanoseconds: the half microsecond from the sample mode
        // survives the change back.
        QCOMPARE(oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMin"))->llGetValue(), int64_t(999500));
    }

    // The palette combo by the display's palette count, and the palette the
    // dialog opens on and writes back for the index handed in.
    void coloursPaletteCombo_data()
    {
        QTest::addColumn<uint>("dwCount");
        QTest::addColumn<int>("lIndexIn");
        QTest::addColumn<int>("lIndexOut");
        // Without palettes the colour list is empty too, yet the dialog must open, allow OK and
        // give back index 0.
        QTest::newRow("no palette") << 0u << 0 << 0;
        QTest::newRow("one palette") << 1u << 0 << 0;
        QTest::newRow("three, the last") << 3u << 2 << 2;
        // Valid indices run from 0 to count - 1, so 3 of 3 is just outside and falls back to the
        // first palette, as does a negative index.
        QTest::newRow("index at the count") << 3u << 3 << 0;
        QTest::newRow("negative index") << 2u << -1 << 0;
    }

    void coloursPaletteCombo()
    {
        QFETCH(uint, dwCount);
        QFETCH(int, lIndexIn);
        QFETCH(int, lIndexOut);
        // A colour row has one entry per palette, so its length follows the palette count.
        QVector<QColor> voBack(int(dwCount), QColor(Qt::black));
        // The dialog gets the address and writes the index through it on OK, so it needs a
        // variable of its own, apart from the row's input and expected values.
        int32_t lIndex = lIndexIn;
        QVX_DlgDisplayColors oDlg(dwCount);
        QDialogButtonBox* poBox = oDlg.findChild<QDialogButtonBox*>(QStringLiteral("poButtonBox"));
        QVERIFY(poBox);
        // Nothing to edit yet: OK waits for the first row.
        QVERIFY(!poBox->button(QDialogButtonBox::Ok)->isEnabled());
        oDlg.vSetPaletteIndex(&lIndex);
        oDlg.vSetBackgroundColors(&voBack);
        // Handing in a row is enough to enable OK, even an empty one as in the row without
        // palettes.
        QVERIFY(poBox->button(QDialogButtonBox::Ok)->isEnabled());
        auto* poCombo = oDlg.findChild<QComboBox*>(QStringLiteral("poComboBoxPalette"));
        QWidget* poLine = oDlg.findChild<QWidget*>(QStringLiteral("poLinePalette"));
        QVERIFY(poCombo && poLine);
        // The dialog is not shown yet, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the combo would appear once the dialog opens.
        QCOMPARE(poCombo->isVisibleTo(&oDlg), dwCount > 1);
        QCOMPARE(poLine->isVisibleTo(&oDlg), dwCount > 1);
        if (dwCount > 1) {
            QCOMPARE(poCombo->count(), int(dwCount));
            // The texts count from 1 and the indices from 0: with three palettes, index 2 reads
            // "Color Palette 3".
            QCOMPARE(poCombo->itemText(int(dwCount) - 1), QStringLiteral("Color Palette %1").arg(dwCount));
            QCOMPARE(poCombo->currentIndex(), lIndexOut);
        }
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"),
                                   QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok));
        QCOMPARE(oDlg.exec(), int(QDialog::Accepted));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // An index out of range comes back corrected although nobody touched the combo: 3 of 3 is
        // returned as 0.
        QCOMPARE(lIndex, lIndexOut);
    }

    // A colour chosen after switching the palette edits only that palette's
    // entry; a cancelled chooser and a cancelled dialog change nothing.
    void coloursChosenPerPalette()
    {
        // Three different colours, so an edit that lands on the wrong palette shows up in the
        // comparison.
        const QVector<QColor> voOld{Qt::black, Qt::white, Qt::gray};
        // Both passes run the same steps and differ in the last button only, so any difference in
        // the results comes from OK or Cancel.
        for (const bool bAccept : {false, true}) {
            QVector<QColor> voBack = voOld;
            QVector<QColor> voGrid = voOld;
            // Both flags start as true so that a false written by OK can be told from a flag left
            // alone.
            bool bAll = true, bDefault = true;
            int32_t lIndex = 0;
            QVX_DlgDisplayColors oDlg(3);
            // The dialog keeps these addresses and writes through them when OK is pressed. The
            // variables are declared before it and so outlive it.
            oDlg.vSetApplyToAll(&bAll);
            oDlg.vSetSaveAsDefault(&bDefault);
            oDlg.vSetPaletteIndex(&lIndex);
            oDlg.vSetBackgroundColors(&voBack);
            oDlg.vSetGridColors(&voGrid);
            QString sStyle;
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"), [&](QWidget* po) {
                auto* poCombo = po->findChild<QComboBox*>(QStringLiteral("poComboBoxPalette"));
                auto* poBack = po->findChild<QToolButton*>(QStringLiteral("poButtonBackground"));
                auto* poGrid = po->findChild<QToolButton*>(QStringLiteral("poButtonGrid"));
                if (!poCombo || !poBack || !poGrid)
                    return false;
                poCombo->setCurrentIndex(1);
                // Qt emits activated() for a choice made by the user and not for
                // setCurrentIndex(), so the signal is sent by hand to make the dialog switch its
                // palette.
                Q_EMIT poCombo->activated(1);
                // The background chooser is accepted and the grid chooser cancelled. The grid row
                // must therefore keep its old colours even when the dialog itself ends with OK.
                if (!bChooseColour(poBack, QColor(1, 2, 3), true) || !bChooseColour(poGrid, QColor(4, 5, 6), false))
                    return false;
                sStyle = poBack->styleSheet();
                return QVX_DialogAnswerer::bClick(po, bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
            QCOMPARE(oDlg.exec(), int(bAccept ? QDialog::Accepted : QDialog::Rejected));
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            // The button shows the new colour while the dialog is still open, so this holds for
            // the cancelled pass as well.
            QCOMPARE(sStyle, QStringLiteral("background-color: #010203"));
            // Only entry 1, the palette chosen in the combo, changes. With Cancel the whole row
            // stays, so edits must be kept aside until OK.
            QCOMPARE(voBack, bAccept ? QVector<QColor>({Qt::black, QColor(1, 2, 3), Qt::gray}) : voOld);
            QCOMPARE(voGrid, voOld);
            // The chosen palette is written back under the same rule as the colours: 1 after OK,
            // still 0 after Cancel.
            QCOMPARE(lIndex, bAccept ? 1 : 0);
            // The boxes were left unticked: OK says so, Cancel leaves the flags.
            QCOMPARE(bAll, !bAccept);
            QCOMPARE(bDefault, !bAccept);
        }
    }

    // Styles and font size handed in, shown, and what the dialog gives back
    // after the buttons pressed.
    void commentSetup_data()
    {
        QTest::addColumn<QVector<int>>("vlIn");       // channel style, display style, size
        QTest::addColumn<QVector<int>>("vlShown");
        // The words are split at blanks. "Ok" and "Cancel" end the dialog, "RestoreDefaults"
        // presses that button, and any other word is the name of a field to tick.
        QTest::addColumn<QString>("sPress");          // buttons and choices, in order
        QTest::addColumn<int>("lResult");
        QTest::addColumn<QVector<int>>("vlOut");
        // The defaults are channel style 0 and display style 1. The font size of 20 is not part of
        // them and stays.
        QTest::newRow("restore defaults keeps the size")
            << QVector<int>{3, 0, 20} << QVector<int>{3, 0, 20} << "RestoreDefaults Ok" << 1 << QVector<int>{0, 1, 20};
        // The size box runs from 1 to 99. The limited value is also what the getter returns, so a
        // size of 0 does not come back as 0.
        QTest::newRow("size 0 shows 1") << QVector<int>{2, 3, 0} << QVector<int>{2, 3, 1} << "Ok" << 1
                                        << QVector<int>{2, 3, 1};
        QTest::newRow("size 150 shows 99") << QVector<int>{1, 2, 150} << QVector<int>{1, 2, 99} << "Ok" << 1
                                           << QVector<int>{1, 2, 99};
        // Neither 7 nor -1 has a button, so the choices the form starts with stay checked: 0 for
        // the channel and 1 for the display.
        QTest::newRow("a style without a button keeps the form's")
            << QVector<int>{7, -1, 12} << QVector<int>{0, 1, 12} << "Ok" << 1 << QVector<int>{0, 1, 12};
        QTest::newRow("cancel after a change") << QVector<int>{1, 1, 12} << QVector<int>{1, 1, 12}
                                               << "poChCommentTextRadio Cancel" << 0 << QVector<int>{1, 1, 12};
    }
    void commentSetup()
    {
        QFETCH(QVector<int>, vlIn);
        QFETCH(QVector<int>, vlShown);
        QFETCH(QString, sPress);
        QFETCH(int, lResult);
        QFETCH(QVector<int>, vlOut);
        QVX_DlgCommentSetup oDlg;
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup Comments"));
        oDlg.vSetChannelCommentStyle(vlIn[0]);
        oDlg.vSetDisplayCommentStyle(vlIn[1]);
        oDlg.vSetFontSize(vlIn[2]);
        // The button ids are the style numbers. checkedId() gives -1 when no button is checked, so
        // a group left without a choice fails the comparison too.
        auto lShownStyle = [&oDlg](const char* pszGroup) {
            return oDlg.findChild<QButtonGroup*>(QLatin1String(pszGroup))->checkedId();
        };
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE((QVector<int>{lShownStyle("poChCommentButtonGroup"), lShownStyle("poDisplayCommentButtonGroup"),
                               oDlg.findChild<QSpinBox*>(QStringLiteral("poFontSizeSpinBox"))->value()}),
                 vlShown);
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgCommentSetup"), [sPress](QWidget* po) {
            auto* poBox = po->findChild<QDialogButtonBox*>(QStringLiteral("poButtonBox"));
            for (const QString& sStep : sPress.split(' ')) {
                if (sStep == "RestoreDefaults") {
                    poBox->button(QDialogButtonBox::RestoreDefaults)->click();
                    // Restoring the defaults must leave the dialog open, so that the user can
                    // still change or cancel them.
                    if (!po->isVisible())
                        return false;
                } else if (sStep == "Ok" || sStep == "Cancel") {
                    // Returning here ends the walk through the steps, so "Ok" or "Cancel" has to
                    // be the last word of a row.
                    return QVX_DialogAnswerer::bClick(
                        po, sStep == "Ok" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                } else if (!QVX_DialogAnswerer::bSetField(po, sStep, true)) {
                    return false;
                }
            }
            // Reached when a row names neither "Ok" nor "Cancel"; the answer then counts as
            // failed.
            return false;
        });
        QCOMPARE(oDlg.exec(), lResult);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // The getters are read after OK only. For a cancelled row the output column has no effect.
        if (lResult == 1)
            QCOMPARE((QVector<int>{oDlg.lGetChannelCommentStyle(), oDlg.lGetDisplayCommentStyle(),
                                   oDlg.lGetFontSize()}),
                     vlOut);
    }

    // One cursor's settings handed in, what the group shows, and what the
    // dialog gives back after the steps.
    void harmonicsCursor_data()
    {
        QTest::addColumn<int>("lCount");
        QTest::addColumn<bool>("bMirror");
        QTest::addColumn<bool>("bLocked");
        QTest::addColumn<double>("dNyquist");
        // Group checked, count shown, entry visible, entry enabled.
        QTest::addColumn<QVector<int>>("vlShown");
        QTest::addColumn<double>("dShownNyquist");
        QTest::addColumn<QString>("sSteps");
        QTest::addColumn<int>("lOutCount");
        QTest::addColumn<bool>("bOutMirror");
        // The count box cannot show 0, so 0 is expressed by the unticked group while the box
        // stands at 1. On the way back the unticked group has to win over the box.
        QTest::newRow("no harmonics: unchecked at 1, OK gives 0")
            << 0 << false << false << 5000.0 << QVector<int>{0, 1, 1, 0} << 5000.0 << "" << 0 << false;
        QTest::newRow("mirrored") << 3 << true << false << 48000.0 << QVector<int>{1, 3, 1, 1} << 48000.0 << "" << 3
                                  << true;
        // The frequency entry is usable only with both the group and the mirror ticked. Here the
        // group is on from the start and the mirror is the missing half.
        QTest::newRow("group without mirror: entry disabled until mirror is ticked")
            << 2 << false << false << 1000.0 << QVector<int>{1, 2, 1, 0} << 1000.0 << "mirror" << 2 << true;
        QTest::newRow("unticking the group gives 0, the mirror flag stays")
            << 4 << true << false << 1000.0 << QVector<int>{1, 4, 1, 1} << 1000.0 << "group" << 0 << true;
        // Locking hides the entry but does not disable it, hence visible 0 and enabled 1. The
        // frequency handed in is still returned.
        QTest::newRow("locked cursor: no entry") << 3 << true << true << 1000.0 << QVector<int>{1, 3, 0, 1} << 1000.0
                                                 << "" << 3 << true;
        // The entry accepts 1 Hz to 1 GHz; the limited value is both shown and given back.
        QTest::newRow("a rate of 0 gives 1 Hz") << 1 << true << false << 0.0 << QVector<int>{1, 1, 1, 1} << 1.0 << ""
                                                << 1 << true;
        QTest::newRow("above 1 GHz is held to it")
            << 1 << true << false << 4e9 << QVector<int>{1, 1, 1, 1} << 1e9 << "" << 1 << true;
        QTest::newRow("more than 99 shows 99") << 150 << false << false << 1000.0 << QVector<int>{1, 99, 1, 0}
                                               << 1000.0 << "" << 99 << false;
    }
    void harmonicsCursor()
    {
        QFETCH(int, lCount);
        QFETCH(bool, bMirror);
        QFETCH(bool, bLocked);
        QFETCH(double, dNyquist);
        QFETCH(QVector<int>, vlShown);
        QFETCH(double, dShownNyquist);
        QFETCH(QString, sSteps);
        QFETCH(int, lOutCount);
        QFETCH(bool, bOutMirror);
        QWidget oParent;
        // The dialog is a child of oParent but also a local declared after it. It is destroyed
        // first and leaves the parent's list of children, so it is not deleted twice.
        QVX_DlgHarmonicsCursor oDlg(&oParent);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup harmonics cursors"));
        // Cursor B is what A is not, to show that the two stay apart.
        oDlg.vSetCursorSettings(0, lCount, bMirror, bLocked, dNyquist);
        // The lock is the opposite of cursor A's, so exactly one of the two frequency entries is
        // visible in every row.
        oDlg.vSetCursorSettings(1, 5, !bMirror, !bLocked, 777.0);
        // Index 2 is outside the two cursors. The call must leave A and B alone, and the getters
        // at the end return 0 for it.
        oDlg.vSetCursorSettings(2, 9, true, false, 1.0);
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgHarmonicsCursor"), [&](QWidget* po) {
            auto* poGroup = po->findChild<QGroupBox*>(QStringLiteral("poGroupBoxA"));
            auto* poCount = po->findChild<QSpinBox*>(QStringLiteral("poSpinBoxCurA"));
            auto* poMirror = po->findChild<QCheckBox*>(QStringLiteral("poMirrorACheckBox"));
            auto* poNyquist = po->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poNyquistASpinBox"));
            auto* poOther = po->findChild<QVX_ClockComboSpinBox*>(QStringLiteral("poNyquistBSpinBox"));
            if (!poGroup || !poCount || !poMirror || !poNyquist || !poOther)
                return false;
            const QVector<int> vlSeen{poGroup->isChecked(), poCount->value(), poNyquist->isVisible(),
                                      poNyquist->isEnabled()};
            // The two frequency entries must differ in visibility, and 777 in the second one shows
            // that setting cursor A did not spill over to B.
            if (vlSeen != vlShown || poNyquist->dGetValue() != dShownNyquist || !poNyquist->bIsFrequencyDisplay()
                || poOther->isVisible() == poNyquist->isVisible() || poOther->dGetValue() != 777.0) {
                // The answerer only learns that something was wrong; this line puts the values
                // seen into the test log.
                qWarning() << "shown" << vlSeen << poNyquist->dGetValue() << poOther->isVisible();
                return false;
            }
            if (sSteps == "mirror") {
                // click() toggles the box, so this step fits rows that start without the mirror.
                // The entry has to react at once, before OK.
                poMirror->click();
                if (!poNyquist->isEnabled())
                    return false;
            } else if (sSteps == "group") {
                poGroup->setChecked(false);
                if (poNyquist->isEnabled())
                    return false;
            }
            return QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        oParent.show();
        QCOMPARE(oDlg.exec(), 1);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // An unticked group gives 0 here whatever count was handed in, as in the row that starts
        // with 4.
        QCOMPARE(oDlg.lGetNumHarmonics(0), lOutCount);
        QCOMPARE(oDlg.bGetMirror(0), bOutMirror);
        QCOMPARE(oDlg.dGetNyquistFrequency(0), dShownNyquist);
        // Cursor B was not touched in the dialog and returns its count unchanged.
        QCOMPARE(oDlg.lGetNumHarmonics(1), 5);
        QCOMPARE(oDlg.lGetNumHarmonics(2), 0);
        QCOMPARE(oDlg.dGetNyquistFrequency(2), 0.0);
    }

    // The visible length and update interval handed in, shown, and read
    // back after the steps.
    void streamSpan_data()
    {
        // The length is in samples at 1 MHz, so one count is one microsecond; 0 stands for the
        // automatic length.
        QTest::addColumn<uint>("dwLength");
        QTest::addColumn<uint>("dwInterval");
        QTest::addColumn<bool>("bAutomaticShown");
        QTest::addColumn<qint64>("llShown");
        QTest::addColumn<int>("lIntervalShown");
        QTest::addColumn<QString>("sSteps");
        QTest::addColumn<int>("lResult");
        QTest::addColumn<uint>("dwOutLength");
        // The entry holds 100000 samples, or 100 ms, while the length is automatic. Switching to
        // manual takes that value over without any typing.
        QTest::newRow("automatic, manual without editing") << 0u << 10u << true << qint64(100000) << 10
                                                           << "manual Ok" << 1 << 100000u;
        QTest::newRow("too short is held to 5 ms") << 1000u << 10u << false << qint64(5000) << 10 << "Ok" << 1
                                                   << 5000u;
        // 4000000000 fits an unsigned 32 bit number but not a signed one. It must be compared
        // without turning negative, or it would end at the lower limit instead of the upper one.
        QTest::newRow("too long is held to 500 s") << 4000000000u << 10u << false << qint64(500000000) << 10 << "Ok"
                                                   << 1 << 500000000u;
        // The interval is held to 1 to 4000, and the limited value is what the getter returns.
        QTest::newRow("interval 0 shows 1") << 20000u << 0u << false << qint64(20000) << 1 << "Ok" << 1 << 20000u;
        QTest::newRow("interval 5000 shows 4000") << 20000u << 5000u << false << qint64(20000) << 4000 << "Ok" << 1
                                                  << 20000u;
        // The typed 2 s stay in the entry, but the automatic choice decides and the length given
        // back is 0.
        QTest::newRow("manual, typed, back to automatic") << 0u << 10u << true << qint64(100000) << 10
                                                          << "manual type automatic Ok" << 1 << 0u;
        QTest::newRow("typed 2 s") << 20000u << 10u << false << qint64(20000) << 10 << "type Ok" << 1 << 2000000u;
        QTest::newRow("cancel") << 20000u << 10u << false << qint64(20000) << 10 << "automatic Cancel" << 0 << 20000u;
    }
    void streamSpan()
    {
        QFETCH(uint, dwLength);
        QFETCH(uint, dwInterval);
        QFETCH(bool, bAutomaticShown);
        QFETCH(qint64, llShown);
        QFETCH(int, lIntervalShown);
        QFETCH(QString, sSteps);
        QFETCH(int, lResult);
        QFETCH(uint, dwOutLength);
        QVX_DlgFIFODisplaySpan oDlg;
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Stream mode settings"));
        // The arguments are the lower limit, the upper limit and the value: 5000 samples are 5 ms
        // and 500000000 are 500 s.
        oDlg.vSetVisibleLength(5000, 500000000, dwLength);
        oDlg.vSetUpdateInterval(dwInterval);
        auto* poLength = oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poComboSpinBoxMem"));
        auto* poAutomatic = oDlg.findChild<QRadioButton*>(QStringLiteral("poRadioAutomatic"));
        QVERIFY(poLength && poAutomatic);
        QCOMPARE(poAutomatic->isChecked(), bAutomaticShown);
        // The entry can be edited in manual mode only, although it shows a value in both.
        QCOMPARE(poLength->isEnabled(), !bAutomaticShown);
        QCOMPARE(poLength->llGetValue(), llShown);
        // Shown as the time it takes at 1 MHz.
        QVERIFY(!poLength->bIsSampleDisplay());
        QCOMPARE(oDlg.findChild<QSpinBox*>(QStringLiteral("poSpinBoxDisplayUpdate"))->value(), lIntervalShown);
        // The entry belongs to the dialog, which lives until after exec(), so the captured pointer
        // stays valid while the steps run.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgFIFODisplaySpan"), [sSteps, poLength](QWidget* po) {
            for (const QString& sStep : sSteps.split(' ')) {
                if (sStep == "manual" || sStep == "automatic") {
                    if (!QVX_DialogAnswerer::bSetField(
                            po, sStep == "manual" ? "poRadioManually" : "poRadioAutomatic", true))
                        return false;
                } else if (sStep == "type") {
                    // A disabled entry takes no keys, so the step switches to manual first if the
                    // row has not done so.
                    if (!poLength->isEnabled() && !QVX_DialogAnswerer::bSetField(po, "poRadioManually", true))
                        return false;
                    // Typed as the user does, then left with Tab, which
                    // applies the text without ending the dialog.
                    QLineEdit* poEdit = nullptr;
                    // The combined box can contain several line edits, of which only the one in
                    // use is visible. The test looks for that one and not for a fixed name.
                    for (QLineEdit* poChild : poLength->findChildren<QLineEdit*>())
                        if (poChild->isVisibleTo(poLength))
                            poEdit = poChild;
                    if (!poEdit)
                        return false;
                    // Tab applies the text only from a focused entry, and the
                    // focus comes with the window's activation, which a loaded
                    // machine delivers late.
                    QApplication::setActiveWindow(po);
                    poEdit->setFocus();
                    // The loop keeps events running while it waits and gives up after 10 s.
                    // Without focus the step fails here and not with a puzzling value further
                    // down.
                    if (!QTest::qWaitFor([poEdit] { return poEdit->hasFocus(); }, 10000))
                        return false;
                    // Selecting everything lets the typed text replace the old value instead of
                    // being inserted into it.
                    poEdit->selectAll();
                    QTest::keyClicks(poEdit, "2 s");
                    QTest::keyClick(poEdit, Qt::Key_Tab);
                    // 2 s at 1 MHz are 2000000 samples. The dialog must also still be open, since
                    // the remaining steps work on it.
                    if (!po->isVisible() || poLength->llGetValue() != 2000000)
                        return false;
                } else {
                    return QVX_DialogAnswerer::bClick(
                        po, sStep == "Ok" ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                }
            }
            return false;
        });
        QCOMPARE(oDlg.exec(), lResult);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // After Cancel only the result code is checked, since the getters matter to a caller just
        // when the dialog was accepted.
        if (lResult == 1) {
            QCOMPARE(oDlg.dwGetVisibleLength(), dwOutLength);
            QCOMPARE(oDlg.dwGetUpdateInterval(), uint(lIntervalShown));
        }
        // Back to automatic keeps the entry's value and disables it.
        if (sSteps.contains("automatic"))
            QVERIFY(!poLength->isEnabled());
    }
};

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// below it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(QvxDisplayDialogsTest)
#include "qvxdisplaydialogs_test.moc"
