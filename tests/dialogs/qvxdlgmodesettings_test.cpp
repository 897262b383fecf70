// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page on cards made by hand: the form (locks, count
// boxes, retranslation), the mode list, what choosing and applying a mode
// shows and writes (one card and two), the maximum acquisition time line, the
// timestamp question and the 8-bit and TDA controls.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "qvx_commoncalc.h"
#include "qvx_devaichannel.h"
#include "qvx_dlgmodesettings.h"
#include "qvx_memcombospinbox.h"
#include "qvx_settingchmask.h"
#include "qvx_settingmem.h"
#include "qvx_settingmode.h"
#include "qvx_settings.h"
#include "qvx_settingtimestamp.h"
#include "qvxdialoganswerer.h"
#include "qvxsetuppagefixture.h"

namespace {

using Fix = QVX_SetupPageFixture;

// Returns the entries in row order, so one comparison finds missing, extra and misplaced entries.
// An empty box gives an empty list.
QStringList lsComboTexts(const QComboBox *poBox)
{
    QStringList ls;
    for (int i = 0; i < poBox->count(); ++i)
        ls << poBox->itemText(i);
    return ls;
}

// A memory setting with room for every value: memory up to 1 Mi, steps 16.
void vOpenLimits(QVX_SettingMem &o)
{
    // The limits are set before the values, because values are held to them: in
    // twoCardsWriteCommonThenEach() a card with a maximum of 8192 does not take 12288. The sizes
    // used in the tests are multiples of the step 16, so they are not rounded.
    o.dwMinMem = o.dwMinSegment = o.dwMinPost = 16;
    o.dwMinSegPre = o.dwMinDerivedPre = 0;
    o.dwMemStepsize = o.dwSegmentStepsize = o.dwPostStepsize = o.dwSegPreStepsize = o.dwDerivedPreStepsize = 16;
    o.llMaxMem = o.llMaxSegment = o.llMaxPost = o.llMaxPretrigger = o.llMaxDerivedPre = 1 << 20;
    o.llMaxLoops = 1000;
    o.dwMemFlags = 0x3F;
    // The start values are four segments of 4096 in a memory of 16384. The posttrigger of 8192 is
    // longer than a segment, so tests that need a matching pair of pre- and posttrigger set their
    // own.
    o.vSetMemSize(16384);
    o.vSetSegmentSize(4096);
    o.vSetPostTrigger(8192);
    o.vSetPretrigger(1024);
    o.llDerivedPre = 8192;
}

}  // namespace

// Each test gets its page from poPage(), fills it with slUpdate(true), works widgets found by
// object name and reads the result from the settings objects. The page announces changes by
// signals; no control is connected here, so the tests call slUpdate(false) themselves where the
// control would answer. The page is never shown, which is why visibility is asked with
// isVisibleTo() or isHidden() and not with isVisible().
class QVX_DlgModeSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this slot after each test function and after each data row, so every row starts
    // with a new fixture and page.
    void cleanup();
    void formLocksAndCounts();
    void retranslationKeepsState();
    void modeList_data();
    void modeList();
    void modeChoice_data();
    void modeChoice();
    void loops_data();
    void loops();
    void triggerPositionFollowsLocks();
    void pageShownAnewFitsSegment();
    void twoCardsWriteCommonThenEach();
    void maxAcqTime();
    void formatDuration_data();
    void formatDuration();
    void timestampQuestion_data();
    void timestampQuestion();
    void withoutInputsDisabled();
    void tdaControls();

private:
    // nCards digitizers offering dwModes, mode dwMode, inputs on.
    QVX_DlgModeSettings *poPage(uint32_t dwModes, uint32_t dwMode, int lCards = 1, uint32_t dwFlags = 0);

    // The fixture holds the settings that the page works on through a plain pointer. It is
    // declared before the page so that the page is also destroyed first when the test object goes.
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgModeSettings> m_poPage;
};

// The page goes before the fixture, since it points into the fixture's settings. Calling this
// twice is harmless: reset() on an empty pointer does nothing.
void QVX_DlgModeSettingsTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
}

// Builds fixture and page; the result stays owned by m_poPage and is valid until cleanup(). A test
// that wants a second page calls cleanup() first, because the fixture is replaced here before the
// old page is. The page is returned without an update, so a test can still change settings before
// its first slUpdate(true).
QVX_DlgModeSettings *QVX_DlgModeSettingsTest::poPage(uint32_t dwModes, uint32_t dwMode, int lCards, uint32_t dwFlags)
{
    m_poFix = std::make_unique<Fix>();
    QVX_Settings *poSettings = m_poFix->poSettings();
    // The cards are addressed by the order in which they are added, so clock, input and memory
    // limits of card i must follow its poAddCard().
    for (int i = 0; i < lCards; ++i) {
        m_poFix->poAddCard();
        m_poFix->poPllClock(static_cast<uint32_t>(i));
        m_poFix->vEnableInput(static_cast<uint32_t>(i));
        vOpenLimits(*poSettings->poGetMemSetting(static_cast<uint32_t>(i)));
    }
    // The common setting is separate from those of the cards and needs its own limits: with two
    // cards the values are written there first.
    vOpenLimits(*poSettings->poGetSettingMem());
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    // dwModes is a mask of mode codes, dwMode a single code. The stored code may lie outside the
    // mask, as one row of modeList_data() does on purpose.
    poMode->dwAvailModes = dwModes;
    poMode->dwMode = dwMode;
    poMode->dwFlags = dwFlags;
    // Set before the page is built: formLocksAndCounts() expects the minimum 2 on a page that was
    // never updated.
    poMode->dwMinABADivider = 2;
    poMode->dwMaxABADivider = 64;
    poMode->dwABADivider = 4;
    // With both switches off, a change to Multi neither opens a message box nor turns timestamps
    // on. timestampQuestion() sets them itself.
    poSettings->m_bAskForTimestampAct = false;
    poSettings->m_bSetTimestampAct = false;
    m_poPage = std::make_unique<QVX_DlgModeSettings>(poSettings);
    return m_poPage.get();
}

// Checks the form as the constructor leaves it; slUpdate() is not called here.
void QVX_DlgModeSettingsTest::formLocksAndCounts()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2 | 0x20, 0x1);
    QCOMPARE(po->sHelpDocument, QString("modedialog.html"));
    auto *poStack = Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup");
    // The order of the pages is fixed here because other tests compare bare indexes: 1 is the
    // Multi page, 5 Single FIFO, 7 Multi FIFO and 10 Boxcar FIFO. A page inserted in between
    // shifts them.
    QCOMPARE(poStack->count(), 11);
    const QStringList lsPages = {"poPageSingle", "poPageMulti", "poPageGate", "poPageAverage", "poPageBoxcar",
                                 "poPageSingleFIFO", "poPageSingleFIFOMonitor", "poPageMultiFIFO", "poPageGateFIFO",
                                 "poPageAverageFIFO", "poPageBoxcarFIFO"};
    for (int i = 0; i < lsPages.size(); ++i)
        QCOMPARE(poStack->widget(i)->objectName(), lsPages.at(i));
    QCOMPARE(po->findChildren<QVX_MemComboSpinBox *>().size(), 30);
    // With a single card there is nothing to set individually.
    QVERIFY(Fix::poChild<QWidget>(po, "poButtonIndivSettings")->isHidden());

    // One lock per page, exclusive within the page only.
    auto *poMem = Fix::poChild<QToolButton>(po, "poToolButtonMemFixed");
    auto *poPre = Fix::poChild<QToolButton>(po, "poToolButtonPreFixed");
    auto *poSegMulti = Fix::poChild<QToolButton>(po, "poToolButtonSegmentFixedMulti");
    QVERIFY(poMem->isChecked() && !poPre->isChecked() && poSegMulti->isChecked());
    // Clicking the lock that is already set must not release it, so a page is never left without a
    // locked value.
    poMem->click();
    QVERIFY(poMem->isChecked());
    poPre->click();
    QVERIFY(poPre->isChecked() && !poMem->isChecked());
    QVERIFY(poSegMulti->isChecked());

    // At the minimum a FIFO count box reads "Continuous", a standard one its number.
    auto *poFifoLoops = Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMultiFIFO");
    auto *poStdLoops = Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMulti");
    // A spin box shows its special text only while its value equals the minimum, so both boxes are
    // moved there first.
    poFifoLoops->setValue(poFifoLoops->minimum());
    poStdLoops->setValue(poStdLoops->minimum());
    QCOMPARE(poFifoLoops->text(), QString("Continuous"));
    QCOMPARE(poStdLoops->text(), QString("1"));
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopGateFIFO")->specialValueText(), QString("Continuous"));

    // The ABA divider takes its value when editing ends, the averages box on each key.
    QVERIFY(!Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->keyboardTracking());
    QVERIFY(Fix::poChild<QSpinBox>(po, "poSpinBoxNumAverages")->keyboardTracking());
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->minimum(), 2);
    // tdaControls() chooses this entry by its index 1.
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxAvgModeAverage")->itemText(1), QString("TDA Low"));
}

void QVX_DlgModeSettingsTest::retranslationKeepsState()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2);
    po->slUpdate(true);
    // The segment lock is the one set at the start, so choosing another shows whether the
    // retranslation resets the locks.
    auto *poPre = Fix::poChild<QToolButton>(po, "poToolButtonPreFixedMulti");
    poPre->click();
    auto *poLabel = Fix::poChild<QLabel>(po, "poLabelMem");
    // A wrong text is put in so that "Memsize" afterwards proves that the label was written again.
    poLabel->setText("changed");
    const int lPage = Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex();
    const int64_t llSegment = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->llGetValue();
    // Rewriting the texts must not act like a choice by the user: page, lock, mode entry and
    // segment value have to be the same as before.
    po->vRetranslate();
    QCOMPARE(poLabel->text(), QString("Memsize"));
    QVERIFY(poPre->isChecked());
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxMode")->currentText(), QString("Standard Multi (Record)"));
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->llGetValue(), llSegment);
}

// lCurrent is the row in the mode list, lPage the index in the stack. They are separate numbers:
// ABA is row 3 but uses page 1 together with Multi.
void QVX_DlgModeSettingsTest::modeList_data()
{
    QTest::addColumn<uint32_t>("dwModes");
    QTest::addColumn<uint32_t>("dwStored");
    QTest::addColumn<QStringList>("lsEntries");
    QTest::addColumn<int>("lCurrent");
    QTest::addColumn<int>("lPage");

    // 0x11 offers the codes 0x1 and 0x10. The stored 0x10 is the second entry, so row 1, on page
    // 5.
    QTest::newRow("single and FIFO single") << 0x11u << 0x10u
                                            << QStringList{"Standard Single (Record)", "FIFO Single (Record)"} << 1
                                            << 5;
    QTest::newRow("multi, gate and ABA in list order")
        << (0x1u | 0x2u | 0x4u | 0x8u | 0x10u) << 0x8u
        << QStringList{"Standard Single (Record)", "Standard Multi (Record)", "Standard Gate (Record)",
                       "Standard ABA (Record)", "FIFO Single (Record)"}
        << 3 << 1;
    // The list does not follow the numeric order of the codes: 0x10, FIFO Single, comes after the
    // standard averaging modes with their much larger codes. The mask has 17 bits set while 15
    // entries are expected, so two of the bits add nothing to the list.
    QTest::newRow("all fifteen")
        << 0x3FE00FFu << 0x1000000u
        << QStringList{"Standard Single (Record)", "Standard Multi (Record)", "Standard Gate (Record)",
                       "Standard ABA (Record)", "Standard Block Average (Record, 32bit)",
                       "Standard Block Average (Record, 16bit)", "Standard Boxcar Average", "FIFO Single (Record)",
                       "FIFO Single Monitor (Record)", "FIFO Multi (Record)", "FIFO Gate (Record)",
                       "FIFO ABA (Record)", "FIFO Block Average (Record, 32bit)",
                       "FIFO Block Average (Record, 16bit)", "FIFO Boxcar Average"}
        << 14 << 10;
    // A stored code the cards do not offer: no entry, but its page.
    QTest::newRow("stored code not listed") << 0x11u << 0x20u
                                            << QStringList{"Standard Single (Record)", "FIFO Single (Record)"} << -1
                                            << 7;
}

void QVX_DlgModeSettingsTest::modeList()
{
    QFETCH(uint32_t, dwModes);
    QFETCH(uint32_t, dwStored);
    QFETCH(QStringList, lsEntries);
    QFETCH(int, lCurrent);
    QFETCH(int, lPage);

    QVX_DlgModeSettings *po = poPage(dwModes, dwStored);
    po->slUpdate(true);
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxMode");
    QCOMPARE(lsComboTexts(poBox), lsEntries);
    // The opened list shows its entries without scrolling, however many modes are offered.
    QCOMPARE(poBox->maxVisibleItems(), lsEntries.size());
    // The row is -1 when the stored code is not in the list; the page is still chosen by the code.
    QCOMPARE(poBox->currentIndex(), lCurrent);
    QVERIFY(poBox->isVisibleTo(po));
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
}

// b8BitAfter is the state expected when the mode signal goes out, not after the later update. The
// names in lsShown and lsHidden are checked after slUpdate(false).
void QVX_DlgModeSettingsTest::modeChoice_data()
{
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<uint32_t>("dwChosen");
    QTest::addColumn<int>("lPage");
    QTest::addColumn<QStringList>("lsShown");
    QTest::addColumn<QStringList>("lsHidden");
    QTest::addColumn<bool>("b8BitAfter");

    const QStringList lsAba = {"poLabelDivABA", "poSpinBoxDivABA"};
    // The flag 0x10 offers the 8-bit box, but ABA hides it and turns 8-bit off, although Multi on
    // the same page shows it.
    QTest::newRow("ABA shows the divider") << 0x10u << 0x8u << 1 << lsAba << QStringList{"poCheckBox8BitModeMulti"}
                                           << false;
    QTest::newRow("multi, 8-bit card") << 0x10u << 0x2u << 1 << QStringList{"poCheckBox8BitModeMulti"} << lsAba
                                       << true;
    // The same choice as the row before without the flag: the box stays hidden and 8-bit is off.
    QTest::newRow("multi, no 8-bit") << 0x0u << 0x2u << 1 << QStringList() << (lsAba + QStringList{"poCheckBox8BitModeMulti"})
                                     << false;
    QTest::newRow("FIFO ABA") << 0x10u << 0x80u << 7 << QStringList{"poLabelDivABAFIFO", "poSpinBoxDivABAFIFO"}
                              << QStringList{"poCheckBox8BitModeMultiFIFO"} << false;
    QTest::newRow("FIFO multi shows the time") << 0x10u << 0x20u << 7
                                               << QStringList{"poLabelMaxAcqTime", "poCheckBox8BitModeMultiFIFO"}
                                               << QStringList{"poLabelDivABAFIFO"} << true;
    QTest::newRow("gate hides the time") << 0x10u << 0x4u << 2 << QStringList() << QStringList{"poLabelMaxAcqTime"}
                                         << false;
}

// The choice stores the code (8-bit off first when the mode cannot store it)
// and shows the page; the control's answer slUpdate(false) applies it.
void QVX_DlgModeSettingsTest::modeChoice()
{
    QFETCH(uint32_t, dwFlags);
    QFETCH(uint32_t, dwChosen);
    QFETCH(int, lPage);
    QFETCH(QStringList, lsShown);
    QFETCH(QStringList, lsHidden);
    QFETCH(bool, b8BitAfter);

    // The page starts on 0x1, which no row chooses, so each row is a real change and gives one
    // signal.
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x80, 0x1, 1, dwFlags);
    QVX_SettingMode *poMode = m_poFix->poSettings()->poGetSettingMode();
    po->slUpdate(true);
    // Set after the first update, directly before the choice, so that the choice itself has to
    // deal with 8-bit mode.
    poMode->vSet8BitMode(true);
    QSignalSpy oMode(po, &QVX_DlgModeSettings::sigModeSettingsChanged);
    // Starts as true, so a row that expects false passes only if the slot really ran. The slot
    // reads the flag during the signal, because a receiver must already find mode and 8-bit
    // setting matching.
    bool b8BitAtSignal = true;
    connect(po, &QVX_DlgModeSettings::sigModeSettingsChanged, this,
            [&] { b8BitAtSignal = poMode->dwSetupFlags & 0x10; });
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxMode");
    // findData() looks the row up by mode code, since the row depends on which modes are offered.
    po->slModeSelected(poBox->findData(dwChosen));
    QCOMPARE(oMode.count(), 1);
    QCOMPARE(poMode->dwMode, dwChosen);
    QCOMPARE(b8BitAtSignal, b8BitAfter);
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
    // Stands in for the control's answer to the signal; the boxes are checked only after it.
    po->slUpdate(false);
    for (const QString &s : lsShown)
        QVERIFY2(Fix::poChild<QWidget>(po, qPrintable(s))->isVisibleTo(po), qPrintable(s));
    for (const QString &s : lsHidden)
        QVERIFY2(!Fix::poChild<QWidget>(po, qPrintable(s))->isVisibleTo(po), qPrintable(s));
}

// The memory is the loop count times the segment of 4096: three loops give 12288, one gives 4096.
void QVX_DlgModeSettingsTest::loops_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<QString>("sLoopBox");
    QTest::addColumn<double>("dLoop");
    QTest::addColumn<qlonglong>("llMem");
    QTest::addColumn<qlonglong>("llLoops");

    QTest::newRow("standard multi leaves the loops") << 0x2u << "poSpinBoxLoopMulti" << 3.0 << 12288LL << 77LL;
    // The value 1 is the box's minimum and reads "Continuous". It is stored as 0 loops, while the
    // memory still holds one segment.
    QTest::newRow("FIFO multi 1 is continuous") << 0x20u << "poSpinBoxLoopMultiFIFO" << 1.0 << 4096LL << 0LL;
    QTest::newRow("FIFO multi 3") << 0x20u << "poSpinBoxLoopMultiFIFO" << 3.0 << 12288LL << 3LL;
}

void QVX_DlgModeSettingsTest::loops()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(QString, sLoopBox);
    QFETCH(double, dLoop);
    QFETCH(qlonglong, llMem);
    QFETCH(qlonglong, llLoops);

    QVX_DlgModeSettings *po = poPage(0x2 | 0x20, dwMode);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    poMem->llLoops = 77;
    po->slUpdate(true);
    // Sets the marker 77 again in case the update has written the loops. In the standard mode it
    // must survive the change of the box.
    poMem->llLoops = 77;
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    auto *poLoop = Fix::poChild<QDoubleSpinBox>(po, qPrintable(sLoopBox));
    // A spin box reports only real changes. If it already shows the wanted value it is moved one
    // up first, for example 1 to 2 and back to 1; otherwise the second setValue() has no effect.
    poLoop->setValue(dLoop == poLoop->value() ? dLoop + 1 : dLoop);
    poLoop->setValue(dLoop);
    QVERIFY(oSpy.count() >= 1);
    // Changing the count changes the memory, never the segment.
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    QCOMPARE(qlonglong(poMem->llMemSize), llMem);
    QCOMPARE(qlonglong(poMem->llLoops), llLoops);
}

// Pre- and posttrigger fill the segment: the locked value stays.
void QVX_DlgModeSettingsTest::triggerPositionFollowsLocks()
{
    QVX_DlgModeSettings *po = poPage(0x2, 0x2);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // 1024 before and 3072 after the trigger fill the segment of 4096 exactly, so the update has
    // nothing to correct and the steps below start from known values.
    poMem->vSetPostTrigger(3072);
    po->slUpdate(true);
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    auto *poSegment = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti");
    auto *poPre = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPreMulti");
    auto *poPost = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPostMulti");
    // Segment locked: a pretrigger change moves the posttrigger.
    poPre->slSetSampleValue(2048);
    // Pretrigger and posttrigger both change, yet one signal goes out. The posttrigger is the
    // rest: 4096 - 2048 = 2048.
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(poMem->llPostTrigger, 2048LL);
    QCOMPARE(poPost->llGetValue(), 2048LL);
    // A smaller segment keeps the pretrigger.
    poSegment->slSetSampleValue(3072);
    // The segment itself is edited here, so the posttrigger gives way: 3072 - 2048 = 1024.
    QCOMPARE(poMem->llSegmentSize, 3072LL);
    QCOMPARE(poMem->dwPretrigger, 2048u);
    QCOMPARE(poMem->llPostTrigger, 1024LL);
    // Posttrigger locked: the segment grows with the pretrigger.
    Fix::poChild<QToolButton>(po, "poToolButtonPostFixedMulti")->click();
    // With the posttrigger held at 1024 the segment becomes 4096 + 1024 = 5120.
    poPre->slSetSampleValue(4096);
    QCOMPARE(poMem->llSegmentSize, 5120LL);
    QCOMPARE(poMem->llPostTrigger, 1024LL);
    // A pretrigger beyond the segment leaves the posttrigger its minimum.
    Fix::poChild<QToolButton>(po, "poToolButtonSegmentFixedMulti")->click();
    // The pretrigger asks for the whole segment of 5120. The posttrigger keeps its minimum of 16,
    // so the pretrigger is cut to 5120 - 16 = 5104.
    poPre->slSetSampleValue(5120);
    QCOMPARE(poMem->llPostTrigger, 16LL);
    QCOMPARE(poMem->dwPretrigger, 5104u);
}

// Values left by Standard Single (posttrigger twice the segment) must not
// reach the card on the FIFO Multi page: the run would be refused.
void QVX_DlgModeSettingsTest::pageShownAnewFitsSegment()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x20, 0x1);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    poMem->vSetMemSize(16384);
    poMem->vSetSegmentSize(4096);
    // Pre- and posttrigger of 8192 each are allowed on the Single page, where the segment does not
    // bound them, but neither fits a segment of 4096.
    poMem->vSetPostTrigger(8192);
    poMem->vSetPretrigger(8192);
    po->slUpdate(true);
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x20u));
    po->slUpdate(false);
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), 7);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    // The posttrigger is cut to the segment length and the pretrigger gets what is left: 4096 -
    // 4096 = 0.
    QCOMPARE(poMem->llPostTrigger, 4096LL);
    QCOMPARE(poMem->dwPretrigger, 0u);
    // The boxes must agree with the card's setting, or the next edit would start from other
    // numbers than those stored.
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPostMultiFIFO")->llGetValue(), 4096LL);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPreMultiFIFO")->llGetValue(), 0LL);
}

// With two cards the values go to the common setting and then to each card.
void QVX_DlgModeSettingsTest::twoCardsWriteCommonThenEach()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2, 2);
    QVX_Settings *poSettings = m_poFix->poSettings();
    // Lowered after poPage() has opened the limits and before the first update, so only the second
    // card is narrower.
    poSettings->poGetMemSetting(1)->llMaxMem = 8192;
    po->slUpdate(true);
    // Three segments of 4096 ask for 12288. The common setting and card 0 take it, card 1 stops at
    // its 8192.
    Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMulti")->setValue(3);
    QCOMPARE(poSettings->poGetSettingMem()->llMemSize, 12288LL);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, 12288LL);
    // Each card within its own limits.
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, 8192LL);
}

void QVX_DlgModeSettingsTest::maxAcqTime()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x10 | 0x20, 0x20);
    po->slUpdate(true);
    auto *poLabel = Fix::poChild<QLabel>(po, "poLabelMaxAcqTime");
    QVERIFY(poLabel->isVisibleTo(po));
    // The expected text is built from the settings' own value, so this checks the line and its
    // ending; the number format is covered by formatDuration().
    const QString sExpected = QStringLiteral("Maximum Acquisition Time : ") +
                              sFormatDuration(m_poFix->poSettings()->dGetMaxAcqTime()) +
                              QStringLiteral(" using the highest possible trigger rate");
    QCOMPARE(poLabel->text(), sExpected);
    // No enabled channel of a known resolution: rate 0 gives a finite 0, never inf.
    QVERIFY(std::isfinite(m_poFix->poSettings()->dGetMaxAcqTime()));
    // FIFO Single runs without repeated triggers, so the ending about the trigger rate must go.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x10u));
    po->slUpdate(false);
    QVERIFY(!poLabel->text().endsWith("trigger rate"));
    // In Standard Single the whole line is hidden.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x1u));
    po->slUpdate(false);
    QVERIFY(!poLabel->isVisibleTo(po));
}

void QVX_DlgModeSettingsTest::formatDuration_data()
{
    QTest::addColumn<double>("dSeconds");
    QTest::addColumn<QString>("sText");
    // Zero, infinity and NaN share one text, so the label never shows "inf" or "nan".
    QTest::newRow("0") << 0.0 << "0 sec";
    QTest::newRow("infinite") << qInf() << "0 sec";
    QTest::newRow("NaN") << qQNaN() << "0 sec";
    QTest::newRow("ms") << 0.25 << "250 ms";
    // The unit is the one that brings the number to at least 1: 0.0000125 s is 12.5 us.
    QTest::newRow("us") << 0.0000125 << "12.5 us";
    QTest::newRow("ps") << 3e-12 << "3 ps";
    // There is no unit below ps, so 0.0002 ps reads as "0 ps". This keeps a tiny value apart from
    // a real zero, which reads "0 sec".
    QTest::newRow("below a ps stays ps") << 2e-16 << "0 ps";
    QTest::newRow("sec") << 42.5 << "42.5 sec";
    // 7507.9 s are 2 x 3600 + 5 x 60 + 7.9. The fraction is dropped, not rounded, which leaves 7
    // sec.
    QTest::newRow("hours") << 7507.9 << "2 h 5 min 7 sec";
}

void QVX_DlgModeSettingsTest::formatDuration()
{
    QFETCH(double, dSeconds);
    QFETCH(QString, sText);
    QCOMPARE(sFormatDuration(dSeconds), sText);
}

// bAsk and bSet are the two stored switches, bTick is the box "do not ask". Without the tick the
// switches stay as they were; with it asking ends and bSet takes the answer, so later changes
// follow it silently.
void QVX_DlgModeSettingsTest::timestampQuestion_data()
{
    QTest::addColumn<bool>("bAsk");
    QTest::addColumn<bool>("bSet");
    QTest::addColumn<int>("lAnswer");  // QMessageBox::Yes or No, 0 none expected
    QTest::addColumn<bool>("bTick");
    QTest::addColumn<bool>("bOnAfter");
    QTest::addColumn<bool>("bAskAfter");
    QTest::addColumn<bool>("bSetAfter");

    QTest::newRow("yes") << true << false << int(QMessageBox::Yes) << false << true << true << false;
    QTest::newRow("yes, remembered") << true << false << int(QMessageBox::Yes) << true << true << false << true;
    QTest::newRow("no") << true << false << int(QMessageBox::No) << false << false << true << false;
    QTest::newRow("no, remembered") << true << false << int(QMessageBox::No) << true << false << false << false;
    // With asking off and bSet on, the timestamps are turned on without a message box.
    QTest::newRow("silently on") << false << true << 0 << false << true << false << true;
    QTest::newRow("neither") << false << false << 0 << false << false << false << false;
}

void QVX_DlgModeSettingsTest::timestampQuestion()
{
    QFETCH(bool, bAsk);
    QFETCH(bool, bSet);
    QFETCH(int, lAnswer);
    QFETCH(bool, bTick);
    QFETCH(bool, bOnAfter);
    QFETCH(bool, bAskAfter);
    QFETCH(bool, bSetAfter);

    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x1);
    QVX_Settings *poSettings = m_poFix->poSettings();
    QVX_SettingTimestamp *poStamp = poSettings->poGetTimestampSetting(0);
    poStamp->dwAvailTSModes = 0x7;
    // Bits above the low 12 are set on purpose: after a yes the value must be 0x3104, with the
    // 0x3000 kept.
    poStamp->dwTSMode = 0x3000;
    po->slUpdate(true);
    // Set after the first update, so that filling the page cannot raise the question.
    poSettings->m_bAskForTimestampAct = bAsk;
    poSettings->m_bSetTimestampAct = bSet;
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigTimestampSettingsChanged);
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x2u));
    {
        // When no question is expected lAnswer is 0 and this action is not used; the answerer then
        // gets actReject().
        QVX_DialogAnswerer::Action fnAnswer = QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(lAnswer));
        // The tick has to come before the answer, because the click closes the box.
        if (bTick)
            fnAnswer = QVX_DialogAnswerer::actAll(
                {QVX_DialogAnswerer::actSetField("poCheckBoxDoNotAsk", true), fnAnswer});
        // The answerer must be waiting before slUpdate(false), which opens the box and returns
        // only when it is closed. If no box is expected a short bound of 200 ms is enough, and an
        // unexpected box would be rejected instead of stopping the test.
        QVX_DialogAnswerer oAnswer("QMessageBox", lAnswer ? fnAnswer : QVX_DialogAnswerer::actReject(),
                                   lAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : 200);
        po->slUpdate(false);
        if (lAnswer) {
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QCOMPARE(oAnswer.sGetTitle(), QString("Activate timestamp acquisition?"));
            QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Question);
        } else {
            // An empty title means that the answerer met no box.
            QVERIFY(oAnswer.sGetTitle().isEmpty());
        }
    }
    // Only the low 12 bits change.
    QCOMPARE(poStamp->dwTSMode, bOnAfter ? 0x3104u : 0x3000u);
    // The signal goes out only if the timestamps were really turned on, not for a question
    // answered with no.
    QCOMPARE(oSpy.count(), bOnAfter ? 1 : 0);
    QCOMPARE(poSettings->m_bAskForTimestampAct, bAskAfter);
    QCOMPARE(poSettings->m_bSetTimestampAct, bSetAfter);
    // A further update in the same mode asks nothing.
    QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actReject(), 200);
    // The row "no" tells most here: asking is still on and the timestamps are still off, yet no
    // box may appear, because the mode has not changed since.
    po->slUpdate(false);
    QVERIFY(oNone.sGetTitle().isEmpty());
}

void QVX_DlgModeSettingsTest::withoutInputsDisabled()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2);
    // An empty input mask leaves the card without inputs, and the update then disables the whole
    // page.
    m_poFix->poSettings()->poGetChMaskSetting(0)->vSetAIMask(0, 0);
    po->slUpdate(true);
    QVERIFY(!po->isEnabled());
    // Re-enabled, the stored mode is chosen again.
    m_poFix->vEnableInput(0);
    // Created after the input is back on, so the one signal counted comes from the update that
    // enables the page.
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigModeSettingsChanged);
    po->slUpdate(false);
    QVERIFY(po->isEnabled());
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxMode")->currentText(), QString("Standard Multi (Record)"));
}

void QVX_DlgModeSettingsTest::tdaControls()
{
    // Card 0 without analog channels: no TDA boxes.
    QVX_DlgModeSettings *po = poPage(0x20000 | 0x80000, 0x80000);
    po->slUpdate(true);
    QVERIFY(!Fix::poChild<QGroupBox>(po, "poGroupBoxEnableTDAAverage")->isVisibleTo(po));
    // Called by hand because a second page follows in the same test. The old page pointer is
    // invalid from here until poPage() returns the new one.
    cleanup();

    po = poPage(0x20000 | 0x80000, 0x80000);
    // The channel is added before the first update, which decides whether the TDA box is shown.
    QVX_DevAIChannel *poChannel = m_poFix->poAddAIChannel(0, true);
    po->slUpdate(true);
    auto *poGroup = Fix::poChild<QGroupBox>(po, "poGroupBoxEnableTDAAverage");
    QVERIFY(poGroup->isVisibleTo(po));
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxTDAThresholdAverage")->maximum(), 100);
    // 16-bit averaging: no channel changes.
    poGroup->setChecked(true);
    // Ticking the box in the 16-bit mode changes the page only; the channel's mode stays 0.
    QCOMPARE(poChannel->dwGetTDAMode(), 0u);
    // 32-bit averaging: the channels take mode, threshold and replacement.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x20000u));
    // The box is still ticked from before, so choosing an entry reaches the channel. Row 1 gives
    // mode 2: the row in the list is not the stored code.
    Fix::poChild<QComboBox>(po, "poComboBoxAvgModeAverage")->setCurrentIndex(1);
    Fix::poChild<QSpinBox>(po, "poSpinBoxTDAThresholdAverage")->setValue(40);
    QCOMPARE(poChannel->dwGetTDAMode(), 2u);
    QCOMPARE(poChannel->lGetTDAThreshold(), 40);
    // Unticking sets the channel's mode back to 0 although the list still stands on row 1.
    poGroup->setChecked(false);
    QCOMPARE(poChannel->dwGetTDAMode(), 0u);
}

// Widgets need the application object that this main creates, so pages and fixtures are built
// inside the tests and never as static objects.
QTEST_MAIN(QVX_DlgModeSettingsTest)
#include "qvxdlgmodesettings_test.moc"
