// SPDX-License-Identifier: GPL-3.0-or-later
// The display's area and colour dialogs, opened for real and driven
// through their fields.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/display/qvx_dlgdisplaycolors.h"
#include "dialogs/display/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/qvx_fileaichannel.h"
#include "widgets/qvx_clockcombospinbox.h"
#include "widgets/qvx_memcombospinbox.h"
#include "widgets/qvx_prefixspinbox.h"
#include "widgets/splitbutton.h"

#include <QSpinBox>

#include <memory>
#include <tuple>
#include <vector>

namespace {
// The border a box shows, in the unit of the dialog's kind.
double dShown(QWidget* poDialog, int lKind, const QString& sName)
{
    // The lookup is by plain QWidget and the casts below check nothing, so sName must name a child
    // whose class matches lKind.
    QWidget* po = poDialog->findChild<QWidget*>(sName);
    // Kind 0 counts whole nanoseconds, and dividing by 1000 gives the dialog's microseconds: "150
    // us" is held as 150000 and comes back as 150.0.
    if (lKind == 0)
        return double(static_cast<QVX_MemComboSpinBox*>(po)->llGetValue()) / 1000.0;
    // Kind 1 needs no scaling: "3 kHz" typed into the box reads as 3000.0, the same unit the
    // dialog's borders use.
    if (lKind == 1)
        return static_cast<QVX_ClockComboSpinBox*>(po)->dGetValue();
    if (lKind == 2)
        return static_cast<QSpinBox*>(po)->value();
    // Any other kind lands here. The tests pass only 3 besides the kinds above, the value axis
    // with a unit given by the caller.
    return static_cast<QVX_PrefixSpinBox*>(po)->dGetValue();
}
}  // namespace

// Each slot builds its dialog on the stack. Where exec() is used, a QVX_DialogAnswerer is set up
// beforehand, because exec() does not return until something inside the dialog closes it.
class QvxDisplayDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The borders of every kind keep their order: a border typed onto or
    // past the other moves it by the old width, and the box that shows the
    // moved border follows.
    void visibleAreaKeepsBordersInOrder_data()
    {
        // lKind picks the constructor and the box class, dMin and dMax are the borders before the
        // edit, and sTyped is the text as a user enters it, with a unit where the kind has one.
        QTest::addColumn<int>("lKind");
        QTest::addColumn<double>("dMin");
        QTest::addColumn<double>("dMax");
        QTest::addColumn<QString>("sField");
        QTest::addColumn<QString>("sTyped");
        QTest::addColumn<double>("dNewMin");
        QTest::addColumn<double>("dNewMax");
        // The old width is 100 and 150 lies past the right border, so the right one becomes 150 +
        // 100 = 250.
        QTest::newRow("time: left border past the right") << 0 << 0.0 << 100.0 << "poSpinBoxMin" << "150 us" << 150.0
                                                          << 250.0;
        // 40 lies between the borders, so only the edited one changes and the width shrinks from
        // 100 to 40.
        QTest::newRow("time: right border inside") << 0 << 0.0 << 100.0 << "poSpinBoxMax" << "40 us" << 0.0 << 40.0;
        // The width is 10, so a right border at 5 pushes the left one to 5 - 10 = -5. Times before
        // zero are allowed.
        QTest::newRow("time: right border before the left") << 0 << 10.0 << 20.0 << "poSpinBoxMax" << "5 us" << -5.0
                                                             << 5.0;
        QTest::newRow("frequency: left border past the right") << 1 << 1000.0 << 2000.0 << "poSpinBoxMin" << "3 kHz"
                                                               << 3000.0 << 4000.0;
        QTest::newRow("histogram: left border past the right") << 2 << 0.0 << 100.0 << "poSpinBoxMin" << "150"
                                                               << 150.0 << 250.0;
        // Equal borders count as crossed: the width 20 is kept and the left border goes to 10 - 20
        // = -10.
        QTest::newRow("histogram: right border onto the left") << 2 << 10.0 << 30.0 << "poSpinBoxMax" << "10" << -10.0
                                                               << 10.0;
        // The width is 2, so the lower border moves to -2 - 2 = -4.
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
        std::unique_ptr<QVX_DlgZoomTo> poDlg;
        // The kinds have different constructors: time takes a channel list, the value axis a unit,
        // and the others only their kind number and the borders.
        if (lKind == 0)
            poDlg = std::make_unique<QVX_DlgZoomTo>(0, std::vector<QVX_FileChannel*>{}, nullptr, dMin, dMax);
        else if (lKind == 3)
            poDlg = std::make_unique<QVX_DlgZoomTo>(3, QStringLiteral("V"), nullptr, dMin, dMax);
        else
            poDlg = std::make_unique<QVX_DlgZoomTo>(lKind, nullptr, dMin, dMax);
        QCOMPARE(poDlg->windowTitle(), QStringLiteral("Set visible area"));
        double dShownMax = 0;
        // This must exist before exec(), which blocks. The lambda runs while the dialog is open,
        // so it can look at the boxes that are gone from reach once the test continues.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
            // The result is kept instead of returned at once, so that the right box is read after
            // the edit but before OK closes the dialog.
            const bool bTyped = QVX_DialogAnswerer::bTypeField(po, sField, sTyped);
            dShownMax = dShown(po, lKind, QStringLiteral("poSpinBoxMax"));
            return bTyped && QVX_DialogAnswerer::bClick(po, QDialogButtonBox::Ok);
        });
        QCOMPARE(poDlg->exec(), int(QDialog::Accepted));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(poDlg->dGetMin(), dNewMin);
        QCOMPARE(poDlg->dGetMax(), dNewMax);
        // In the rows where the left border is typed past the right one, this shows that the box
        // nobody typed into was refreshed too, not just the stored border.
        QCOMPARE(dShownMax, dNewMax);
    }

    void visibleAreaShowsTheBorders()
    {
        // Time boxes count nanoseconds.
        QVX_DlgZoomTo oTime(0, std::vector<QVX_FileChannel*>{}, nullptr, 0.0, 100.0);
        QCOMPARE(dShown(&oTime, 0, QStringLiteral("poSpinBoxMin")), 0.0);
        // 100.0 microseconds are 100000 counts of one nanosecond.
        QCOMPARE(oTime.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMax"))->llGetValue(), int64_t(100000));
        // Without channels: no sample boxes, no channel box, the switch
        // disabled, time mode.
        QVERIFY(!oTime.findChild<QWidget*>(QStringLiteral("poSpinBoxMinSample")));
        QVERIFY(!oTime.findChild<QComboBox*>(QStringLiteral("poComboBoxChannel")));
        QVERIFY(!oTime.findChild<SplitButton*>(QStringLiteral("poSplitButtonMode"))->isEnabled());
        // Mode 1 is time and mode 0 is samples, as the click in visibleAreaInSamples() shows.
        QCOMPARE(oTime.lGetMode(), 1);
        // A histogram maximum beyond the box shows the box's limit.
        QVX_DlgZoomTo oHist(2, nullptr, 0.0, 40000.0);
        QCOMPARE(oHist.findChild<QSpinBox*>(QStringLiteral("poSpinBoxMax"))->value(), 32768);
        // The limit applies to the display only: the box stops at 32768 while the dialog still
        // returns the 40000 it was given.
        QCOMPARE(oHist.dGetMax(), 40000.0);
        // The value axis with the caller's unit; upper border first.
        QVX_DlgZoomTo oValue(3, QStringLiteral("mA"), nullptr, -1.0, 1.0);
        QCOMPARE(oValue.findChild<QVX_PrefixSpinBox*>(QStringLiteral("poSpinBoxMax"))->sGetUnit(), QStringLiteral("mA"));
        QCOMPARE(oValue.findChild<QVX_PrefixSpinBox*>(QStringLiteral("poSpinBoxMin"))->dGetValue(), -1.0);
        // Cancel: the borders stay as they came.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgZoomTo"), [](QWidget* po) {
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
        // The tuples hold pointers, so the loop sets up the two local channels themselves and not
        // copies of them.
        for (auto [po, dRate, qwLen] : {std::tuple<QVX_FileAIChannel*, double, int64_t>{&oSlow, 1e6, 1000},
                                        std::tuple<QVX_FileAIChannel*, double, int64_t>{&oFast, 2e6, 2000}}) {
            po->vSetSampleRate(dRate);
            po->vSetLen(qwLen);
            // With the whole length after the trigger and the trigger at 0, sample n lies at n /
            // rate, which the conversions below rely on.
            po->vSetPostTrigger(qwLen);
            po->vSetTrigPos(0);
        }
        QVX_DlgZoomTo oDlg(0, std::vector<QVX_FileChannel*>{&oSlow, &oFast}, nullptr, 10.0, 100.0);
        // isVisible() is true only for children of a shown window, and the mouse clicks need an
        // exposed one.
        oDlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDlg));
        auto* poMinSample = oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMinSample"));
        auto* poMaxSample = oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMaxSample"));
        auto* poChannels = oDlg.findChild<QComboBox*>(QStringLiteral("poComboBoxChannel"));
        auto* poSwitch = oDlg.findChild<SplitButton*>(QStringLiteral("poSplitButtonMode"));
        // QVERIFY leaves the test on a null pointer, before the lines below use it.
        QVERIFY(poMinSample && poMaxSample && poChannels && poSwitch);
        QCOMPARE(poChannels->count(), 2);
        QVERIFY(!poChannels->isEnabled());
        QVERIFY(!poMinSample->isVisible());

        QTest::mouseClick(poSwitch, Qt::LeftButton);
        QCOMPARE(oDlg.lGetMode(), 0);
        QVERIFY(poMinSample->isVisible());
        QVERIFY(!oDlg.findChild<QWidget*>(QStringLiteral("poSpinBoxMin"))->isVisible());
        QVERIFY(poChannels->isEnabled());
        // 10 us at 1 MS/s is sample 10 and 100 us is sample 100. The first channel is the selected
        // one.
        QCOMPARE(poMinSample->llGetValue(), int64_t(10));
        QCOMPARE(poMaxSample->llGetValue(), int64_t(100));
        QCOMPARE(oDlg.dGetSampleRate(), 1e6);
        poChannels->setCurrentIndex(1);
        QCOMPARE(oDlg.dGetSampleRate(), 2e6);
        // The same times at 2 MS/s give twice the sample numbers: 10 us is sample 20 and 100 us is
        // sample 200.
        QCOMPARE(poMinSample->llGetValue(), int64_t(20));
        QCOMPARE(poMaxSample->llGetValue(), int64_t(200));
        // Switching and recomputing leaves the borders as they were.
        QCOMPARE(oDlg.dGetMin(), 10.0);
        QCOMPARE(oDlg.dGetMax(), 100.0);

        // A sample beyond the channel stops at its last sample, a real time.
        QVERIFY(QVX_DialogAnswerer::bTypeField(&oDlg, QStringLiteral("poSpinBoxMaxSample"), QStringLiteral("5000")));
        // 2000 samples end at index 1999, and 1999 / 2 MS/s = 999.5 us becomes the right border.
        QCOMPARE(poMaxSample->llGetValue(), int64_t(1999));
        QCOMPARE(oDlg.dGetMax(), 999.5);
        // A left sample past the right one moves the right border along.
        QVERIFY(QVX_DialogAnswerer::bTypeField(&oDlg, QStringLiteral("poSpinBoxMinSample"), QStringLiteral("1999")));
        QCOMPARE(oDlg.dGetMin(), 999.5);
        // Sample 1999 falls exactly onto the right border, so the old width of 989.5 us is added:
        // 999.5 + 989.5 = 1989. The moved border may lie behind the channel's end.
        QCOMPARE(oDlg.dGetMax(), 999.5 + (999.5 - 10.0));
        // Back to times: every box at 1 GS/s again.
        QTest::mouseClick(poSwitch, Qt::LeftButton);
        QCOMPARE(oDlg.lGetMode(), 1);
        // At 1e9 samples per second one count is one nanosecond, so 999.5 us shows as 999500
        // below.
        QCOMPARE(oDlg.dGetSampleRate(), 1e9);
        QVERIFY(!poChannels->isEnabled());
        QCOMPARE(oDlg.findChild<QVX_MemComboSpinBox*>(QStringLiteral("poSpinBoxMin"))->llGetValue(), int64_t(999500));
    }

    void coloursWriteBackOnlyOnOk()
    {
        // Two palettes; the grid list is one entry short (a damaged record).
        QVector<QColor> voBack{Qt::black, Qt::white};
        QVector<QColor> voGrid{Qt::green};
        bool bAll = false, bDefault = false;
        int lPalette = 0;
        // Cancel has to come first: it expects the second background still white, and the OK pass
        // changes it for good.
        for (const bool bAccept : {false, true}) {
            QVX_DlgDisplayColors oDlg(2);
            // The dialog gets addresses of the test's variables and writes through them on OK, so
            // they are declared outside the loop and outlive it.
            oDlg.vSetApplyToAll(&bAll);
            oDlg.vSetSaveAsDefault(&bDefault);
            oDlg.vSetPaletteIndex(&lPalette);
            oDlg.vSetBackgroundColors(&voBack);
            oDlg.vSetGridColors(&voGrid);
            // Starts as true, so the check after exec() fails if the lambda never ran.
            bool bGridOffered = true;
            QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDisplayColors"), [&](QWidget* po) {
                auto* poDlg = static_cast<QVX_DlgDisplayColors*>(po);
                // The palette is chosen before the picks, because a pick goes to the palette
                // selected at that moment, here index 1.
                QVX_DialogAnswerer::bSetField(po, QStringLiteral("PaletteCombo"), QStringLiteral("Palette 2"));
                bGridOffered = po->findChild<QPushButton*>(QStringLiteral("ColorButton1"))->isEnabled();
                poDlg->vPickColor(QVX_DlgDisplayColors::ROW_BACKGROUND, QColor(1, 2, 3));
                // This palette has no grid entry, so the pick must be dropped: voGrid stays at one
                // colour even after OK.
                poDlg->vPickColor(QVX_DlgDisplayColors::ROW_GRID, QColor(4, 5, 6));
                QVX_DialogAnswerer::bSetField(po, QStringLiteral("SaveAsDefaultCheck"), true);
                return QVX_DialogAnswerer::bClick(po, bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
            oDlg.exec();
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QVERIFY(!bGridOffered);
            QCOMPARE(voBack, QVector<QColor>({Qt::black, bAccept ? QColor(1, 2, 3) : QColor(Qt::white)}));
            QCOMPARE(voGrid, QVector<QColor>({Qt::green}));
            QCOMPARE(bDefault, bAccept);
            // Nobody ticks this option, so it stays false in both passes, unlike bDefault, which
            // follows OK.
            QCOMPARE(bAll, false);
            QCOMPARE(lPalette, bAccept ? 1 : 0);
        }
    }
};

QTEST_MAIN(QvxDisplayDialogsTest)
#include "qvxdisplaydialogs_test.moc"
