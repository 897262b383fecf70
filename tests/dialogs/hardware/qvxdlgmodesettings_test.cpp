// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page on cards made by hand: the form (locks, count
// boxes, retranslation), the mode list, what choosing and applying a mode
// shows and writes (one card and two), the memory rules and box ranges, the
// maximum acquisition time line, the timestamp question and the 8-bit and TDA
// controls.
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

#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_devaichannel.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "widgets/spinboxes/qvx_factorspinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"

namespace {

using Fix = QVX_SetupPageFixture;

// Keeps the entries in index order, so a comparison with an expected list checks the order of the
// modes as well as their texts.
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
    // The nonzero minimums and the steps are all 16, so an expected value in the tests is often a
    // multiple of 16 or falls back to 16. The two pretrigger minimums are 0; a test that needs a
    // higher one sets it afterwards, as memRules() does.
    o.dwMinMem = o.dwMinSegment = o.dwMinPost = 16;
    o.dwMinSegPre = o.dwMinDerivedPre = 0;
    o.dwMemStepsize = o.dwSegmentStepsize = o.dwPostStepsize = o.dwSegPreStepsize = o.dwDerivedPreStepsize = 16;
    // 1 << 20 is 1048576 samples. Tests that need a tighter or wider bound overwrite single fields
    // after poPage() has run.
    o.llMaxMem = o.llMaxSegment = o.llMaxPost = o.llMaxPretrigger = o.llMaxDerivedPre = 1 << 20;
    o.llMaxLoops = 1000;
    o.dwMemFlags = 0x3F;
    // The start values suit Standard Single, not the segment pages: 8192 derived pretrigger plus
    // 8192 posttrigger fill the 16384 of memory, while 1024 plus 8192 is more than the segment of
    // 4096. A segment page therefore has to fit them when it loads.
    o.vSetMemSize(16384);
    o.vSetSegmentSize(4096);
    o.vSetPostTrigger(8192);
    o.vSetPretrigger(1024);
    o.llDerivedPre = 8192;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, once per row where a slot of the same name
// ending in _data fills a table, and calls cleanup() after each run. No state passes from one test
// or row to the next, because poPage() builds a new fixture and a new page.
class QVX_DlgModeSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void formLocksAndCounts();
    void retranslationKeepsState();
    void modeList_data();
    void modeList();
    void modeChoice_data();
    void modeChoice();
    void loops_data();
    void loops();
    void memRules_data();
    void memRules();
    void rangesFollowTheLock();
    void fifoSplitEnds();
    void zeroDivisorsStayFinite();
    void averagesAndDivider();
    void oneEditOneSignal();
    void loadFillsEveryPage();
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

    // The order of the two members matters: they are destroyed in reverse, so the page goes before
    // the fixture whose settings it was built on.
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgModeSettings> m_poPage;
};

void QVX_DlgModeSettingsTest::cleanup()
{
    // The page goes first because it was constructed with the settings pointer that came from the
    // fixture.
    m_poPage.reset();
    m_poFix.reset();
}

// Builds the fixture, prepares the settings of each card and the common ones, and only then
// constructs the page on them. The page is not yet loaded: most tests change more settings first
// and then call slUpdate(true). The returned pointer stays owned by m_poPage and is valid until
// cleanup(). A test that wants a second page calls cleanup() before it calls this again.
QVX_DlgModeSettings *QVX_DlgModeSettingsTest::poPage(uint32_t dwModes, uint32_t dwMode, int lCards, uint32_t dwFlags)
{
    m_poFix = std::make_unique<Fix>();
    QVX_Settings *poSettings = m_poFix->poSettings();
    for (int i = 0; i < lCards; ++i) {
        m_poFix->poAddCard();
        m_poFix->poPllClock(static_cast<uint32_t>(i));
        m_poFix->vEnableInput(static_cast<uint32_t>(i));
        // Each card has its own memory setting next to the common one, and both kinds get the same
        // open limits, so that a difference between cards comes only from what a test changes.
        vOpenLimits(*poSettings->poGetMemSetting(static_cast<uint32_t>(i)));
    }
    vOpenLimits(*poSettings->poGetSettingMem());
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    poMode->dwAvailModes = dwModes;
    poMode->dwMode = dwMode;
    poMode->dwFlags = dwFlags;
    // The ABA divider runs from 2 to 64 and starts at 4, so a test value such as 12 or 16 is a
    // real change.
    poMode->dwMinABADivider = 2;
    poMode->dwMaxABADivider = 64;
    poMode->dwABADivider = 4;
    // With both flags off, a change of mode neither asks about timestamps nor turns them on, so no
    // message box can hold up the other tests. timestampQuestion() sets the flags itself.
    poSettings->m_bAskForTimestampAct = false;
    poSettings->m_bSetTimestampAct = false;
    // Comes last because formLocksAndCounts() checks the page without calling slUpdate(), for
    // example the divider minimum of 2 set above.
    m_poPage = std::make_unique<QVX_DlgModeSettings>(poSettings);
    return m_poPage.get();
}

// Checks the page as constructed, before any slUpdate().
void QVX_DlgModeSettingsTest::formLocksAndCounts()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2 | 0x20, 0x1);
    QCOMPARE(po->sHelpDocument, QString("modedialog.html"));
    auto *poStack = Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup");
    QCOMPARE(poStack->count(), 11);
    // The position in this list is the page index that other tests compare with: 1 for Multi and
    // ABA, 2 for Gate, 5 for FIFO Single, 7 for FIFO Multi and FIFO ABA, 10 for FIFO Boxcar.
    // Moving a page in the stack breaks them too.
    const QStringList lsPages = {"poPageSingle", "poPageMulti", "poPageGate", "poPageAverage", "poPageBoxcar",
                                 "poPageSingleFIFO", "poPageSingleFIFOMonitor", "poPageMultiFIFO", "poPageGateFIFO",
                                 "poPageAverageFIFO", "poPageBoxcarFIFO"};
    for (int i = 0; i < lsPages.size(); ++i)
        QCOMPARE(poStack->widget(i)->objectName(), lsPages.at(i));
    QCOMPARE(po->findChildren<QVX_MemComboSpinBox *>().size(), 30);
    // The tests never show the page, so isVisible() would be false for every child. isHidden()
    // here and isVisibleTo(po) elsewhere tell whether the child itself, or a parent inside the
    // page, was hidden.
    QVERIFY(Fix::poChild<QWidget>(po, "poButtonIndivSettings")->isHidden());

    // One lock per page, exclusive within the page only.
    auto *poMem = Fix::poChild<QToolButton>(po, "poToolButtonMemFixed");
    auto *poPre = Fix::poChild<QToolButton>(po, "poToolButtonPreFixed");
    auto *poSegMulti = Fix::poChild<QToolButton>(po, "poToolButtonSegmentFixedMulti");
    QVERIFY(poMem->isChecked() && !poPre->isChecked() && poSegMulti->isChecked());
    // A click on the lock that is already on must not release it: one lock of the page stays on at
    // all times.
    poMem->click();
    QVERIFY(poMem->isChecked());
    poPre->click();
    QVERIFY(poPre->isChecked() && !poMem->isChecked());
    QVERIFY(poSegMulti->isChecked());

    // At the minimum a FIFO count box reads "Continuous", a standard one its number.
    auto *poFifoLoops = Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMultiFIFO");
    auto *poStdLoops = Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMulti");
    // A Qt spin box shows its special value text only while its value equals the minimum, so both
    // boxes are put there before their texts are compared.
    poFifoLoops->setValue(poFifoLoops->minimum());
    poStdLoops->setValue(poStdLoops->minimum());
    QCOMPARE(poFifoLoops->text(), QString("Continuous"));
    QCOMPARE(poStdLoops->text(), QString("1"));
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopGateFIFO")->specialValueText(), QString("Continuous"));

    // The ABA divider takes its value when editing ends, the averages box on each key.
    QVERIFY(!Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->keyboardTracking());
    QVERIFY(Fix::poChild<QSpinBox>(po, "poSpinBoxNumAverages")->keyboardTracking());
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->minimum(), 2);
    // tdaControls() chooses this entry by its index 1, so the order of the entries matters there
    // as well.
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxAvgModeAverage")->itemText(1), QString("TDA Low"));
}

// Brings the page into a state that differs from its start, then retranslates it. Texts have to be
// set anew while lock, page, chosen mode and values stay.
void QVX_DlgModeSettingsTest::retranslationKeepsState()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2);
    po->slUpdate(true);
    auto *poPre = Fix::poChild<QToolButton>(po, "poToolButtonPreFixedMulti");
    poPre->click();
    auto *poLabel = Fix::poChild<QLabel>(po, "poLabelMem");
    // The wrong text proves that vRetranslate() really ran; without it the checks below would also
    // pass if the call did nothing.
    poLabel->setText("changed");
    const int lPage = Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex();
    const int64_t llSegment = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->llGetValue();
    po->vRetranslate();
    QCOMPARE(poLabel->text(), QString("Memsize"));
    QVERIFY(poPre->isChecked());
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxMode")->currentText(), QString("Standard Multi (Record)"));
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->llGetValue(), llSegment);
}

// dwModes is a bit mask with one bit per offered mode, dwStored the single code in the setting.
// lCurrent is the index in the list and lPage the index in the stack; the two are independent.
void QVX_DlgModeSettingsTest::modeList_data()
{
    QTest::addColumn<uint32_t>("dwModes");
    QTest::addColumn<uint32_t>("dwStored");
    QTest::addColumn<QStringList>("lsEntries");
    QTest::addColumn<int>("lCurrent");
    QTest::addColumn<int>("lPage");

    // 0x11 offers the codes 0x1 and 0x10. The stored 0x10 is the second entry, hence index 1, but
    // its page is number 5.
    QTest::newRow("single and FIFO single") << 0x11u << 0x10u
                                            << QStringList{"Standard Single (Record)", "FIFO Single (Record)"} << 1
                                            << 5;
    // ABA is the fourth entry, index 3, yet it shows page 1, which it shares with Multi.
    QTest::newRow("multi, gate and ABA in list order")
        << (0x1u | 0x2u | 0x4u | 0x8u | 0x10u) << 0x8u
        << QStringList{"Standard Single (Record)", "Standard Multi (Record)", "Standard Gate (Record)",
                       "Standard ABA (Record)", "FIFO Single (Record)"}
        << 3 << 1;
    // The mask has 17 bits set but gives 15 entries, so not every bit leads to an entry of its
    // own. The stored code belongs to the last one, index 14, and to the last page, index 10.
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
    // As many visible rows as entries, so the opened list needs no scrolling.
    QCOMPARE(poBox->maxVisibleItems(), lsEntries.size());
    // For a stored code without an entry this is -1, which Qt uses for no selection.
    QCOMPARE(poBox->currentIndex(), lCurrent);
    QVERIFY(poBox->isVisibleTo(po));
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
}

// In dwFlags the bit 0x10 marks a card with 8-bit mode. lsShown and lsHidden name the controls to
// check after the mode is applied, and b8BitAfter is the 8-bit state at the moment the mode signal
// is sent.
void QVX_DlgModeSettingsTest::modeChoice_data()
{
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<uint32_t>("dwChosen");
    QTest::addColumn<int>("lPage");
    QTest::addColumn<QStringList>("lsShown");
    QTest::addColumn<QStringList>("lsHidden");
    QTest::addColumn<bool>("b8BitAfter");

    const QStringList lsAba = {"poLabelDivABA", "poSpinBoxDivABA"};
    // ABA and Multi use the same page 1, so the controls on it have to be swapped: ABA shows the
    // divider and hides the 8-bit box, although the card has 8-bit mode.
    QTest::newRow("ABA shows the divider") << 0x10u << 0x8u << 1 << lsAba << QStringList{"poCheckBox8BitModeMulti"}
                                           << false;
    QTest::newRow("multi, 8-bit card") << 0x10u << 0x2u << 1 << QStringList{"poCheckBox8BitModeMulti"} << lsAba
                                       << true;
    // Without the card flag, choosing Multi clears the 8-bit bit that the test had set, and the
    // box stays hidden.
    QTest::newRow("multi, no 8-bit") << 0x0u << 0x2u << 1 << QStringList() << (lsAba + QStringList{"poCheckBox8BitModeMulti"})
                                     << false;
    QTest::newRow("FIFO ABA") << 0x10u << 0x80u << 7 << QStringList{"poLabelDivABAFIFO", "poSpinBoxDivABAFIFO"}
                              << QStringList{"poCheckBox8BitModeMultiFIFO"} << false;
    QTest::newRow("FIFO multi shows the time") << 0x10u << 0x20u << 7
                                               << QStringList{"poLabelMaxAcqTime", "poCheckBox8BitModeMultiFIFO"}
                                               << QStringList{"poLabelDivABAFIFO"} << true;
    // Gate loses the 8-bit mode too, even on a card that has it.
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

    QVX_DlgModeSettings *po = poPage(0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x80, 0x1, 1, dwFlags);
    QVX_SettingMode *poMode = m_poFix->poSettings()->poGetSettingMode();
    po->slUpdate(true);
    // Switched on in the setting itself, after the load, so that every row starts with 8-bit on
    // and a false in b8BitAfter means that the choice turned it off.
    poMode->vSet8BitMode(true);
    QSignalSpy oMode(po, &QVX_DlgModeSettings::sigModeSettingsChanged);
    bool b8BitAtSignal = true;
    // The state is read inside the signal, not after it. A receiver must already see the cleared
    // bit; reading it later would also pass if the bit were cleared after the signal.
    connect(po, &QVX_DlgModeSettings::sigModeSettingsChanged, this,
            [&] { b8BitAtSignal = poMode->dwSetupFlags & 0x10; });
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxMode");
    // The slot takes the index in the list, not the mode code, so the code stored as item data is
    // looked up first.
    po->slModeSelected(poBox->findData(dwChosen));
    QCOMPARE(oMode.count(), 1);
    QCOMPARE(poMode->dwMode, dwChosen);
    QCOMPARE(b8BitAtSignal, b8BitAfter);
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), lPage);
    po->slUpdate(false);
    for (const QString &s : lsShown)
        QVERIFY2(Fix::poChild<QWidget>(po, qPrintable(s))->isVisibleTo(po), qPrintable(s));
    for (const QString &s : lsHidden)
        QVERIFY2(!Fix::poChild<QWidget>(po, qPrintable(s))->isVisibleTo(po), qPrintable(s));
}

// The memory size follows the count: 3 loops of the 4096 sample segment give 12288. Only the FIFO
// modes write the count to llLoops; in Standard Multi the marker 77 has to survive.
void QVX_DlgModeSettingsTest::loops_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<QString>("sLoopBox");
    QTest::addColumn<double>("dLoop");
    QTest::addColumn<qlonglong>("llMem");
    QTest::addColumn<qlonglong>("llLoops");

    QTest::newRow("standard multi leaves the loops") << 0x2u << "poSpinBoxLoopMulti" << 3.0 << 12288LL << 77LL;
    // Continuous: memory 0, raised to the card's memory minimum.
    QTest::newRow("FIFO multi 1 is continuous") << 0x20u << "poSpinBoxLoopMultiFIFO" << 1.0 << 16LL << 0LL;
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
    // Set a second time because the load above may itself write the loops. From here on only the
    // edit can replace the marker.
    poMem->llLoops = 77;
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    auto *poLoop = Fix::poChild<QDoubleSpinBox>(po, qPrintable(sLoopBox));
    // A spin box sends no signal when it is set to the value it already shows. If the box shows 1
    // and the row wants 1, it goes to 2 first and then back to 1; if it shows 4 and the row wants
    // 3, the first line makes the change and the second does nothing. Hence one or more signals
    // are accepted.
    poLoop->setValue(dLoop == poLoop->value() ? dLoop + 1 : dLoop);
    poLoop->setValue(dLoop);
    QVERIFY(oSpy.count() >= 1);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    QCOMPARE(qlonglong(poMem->llMemSize), llMem);
    QCOMPARE(qlonglong(poMem->llLoops), llLoops);
}

// One change through a box (or straight into the rules where the box's range
// would not take it) and what the card's memory setting holds afterwards.
// R is the Standard Single pretrigger there, the segment pretrigger elsewhere.
void QVX_DlgModeSettingsTest::memRules_data()
{
    // The column types have to match the row data exactly, which is why the numbers carry LL or a
    // cast: Qt Test does not turn an int into a qlonglong.
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<QString>("sLock");
    QTest::addColumn<QList<qlonglong>>("llStart");  // M, S, R, P
    QTest::addColumn<QString>("sBox");              // empty: the rules directly
    // Tells the rules which value was changed: 0 memory or FIFO length, 1 segment, 2 pretrigger, 3
    // posttrigger. It is used only in rows with an empty sBox; for the others it records which
    // kind of box is meant.
    QTest::addColumn<int>("lType");
    QTest::addColumn<qlonglong>("llValue");
    QTest::addColumn<QList<qlonglong>>("llEnd");  // M, S, R, P

    using L = QList<qlonglong>;
    // The ratio is 2048 / 8192 = 0.25. Of 10000 that is 2500, which the step of 16 brings to 2496,
    // and the posttrigger takes the remaining 7504. The segment plays no part in Standard Single
    // and keeps its 4096.
    QTest::newRow("single memory lock keeps the trigger ratio")
        << 0x1u << "poToolButtonMemFixed" << L{8192, 4096, 2048, 6144} << "poComboSpinBoxMem" << 0 << 10000LL
        << L{10000, 4096, 2496, 7504};
    // The locked posttrigger keeps 4096, so the pretrigger takes the whole loss: 6144 - 4096 =
    // 2048.
    QTest::newRow("single post lock, memory down")
        << 0x1u << "poToolButtonPostFixed" << L{8192, 4096, 4096, 4096} << "poComboSpinBoxMem" << 0 << 6144LL
        << L{6144, 4096, 2048, 4096};
    // The locked posttrigger would leave a pretrigger of 0, below its minimum of 16. The minimum
    // wins over the lock: pretrigger 16, posttrigger 4080. The box would not take 4096 here, since
    // its range starts at 16 + 4096, so the rules are called directly.
    QTest::newRow("single post lock, memory at the posttrigger")
        << 0x1u << "poToolButtonPostFixed" << L{8192, 4096, 4096, 4096} << "" << 0 << 4096LL
        << L{4096, 4096, 16, 4080};
    // 8190 would leave 2 samples for the posttrigger. That is raised to its minimum of 16, and the
    // pretrigger gives way to 8192 - 16 = 8176.
    QTest::newRow("single pre leaves less than post min")
        << 0x1u << "poToolButtonMemFixed" << L{8192, 4096, 2048, 6144} << "" << 2 << 8190LL
        << L{8192, 4096, 8176, 16};
    // With the pretrigger locked the memory has to give: 2048 + 8192 = 10240.
    QTest::newRow("single pre lock, post grows the memory")
        << 0x1u << "poToolButtonPreFixed" << L{8192, 4096, 2048, 6144} << "poComboSpinBoxPost" << 3 << 8192LL
        << L{10240, 4096, 2048, 8192};
    // The gate page starts with the posttrigger at its minimum.
    QTest::newRow("gate memory below pre plus post")
        << 0x4u << "" << L{16384, 4096, 1024, 8192} << "" << 0 << 1000LL << L{1000, 4096, 984, 16};
    // Pretrigger plus posttrigger is 1024 + 8192 = 9216, more than the 4096 of memory, so the
    // memory grows to hold both.
    QTest::newRow("gate posttrigger grows the memory")
        << 0x4u << "" << L{4096, 4096, 1024, 8192} << "" << 3 << 8192LL
        << L{9216, 4096, 1024, 8192};
    // The locked segment stays at 4096 and the posttrigger gives up what the pretrigger takes:
    // 4096 - 1024 = 3072. The memory does not change.
    QTest::newRow("multi segment lock, pretrigger")
        << 0x2u << "poToolButtonSegmentFixedMulti" << L{16384, 4096, 0, 4096} << "poComboSpinBoxPreMulti" << 2
        << 1024LL << L{16384, 4096, 1024, 3072};
    // The pretrigger share is 1024 / 4096 = 0.25, so the segment of 8192 splits into 2048 and
    // 6144. The count of 16384 / 4096 = 4 segments is kept, which makes the memory 4 x 8192 =
    // 32768.
    QTest::newRow("multi segment lock, segment keeps the ratio")
        << 0x2u << "poToolButtonSegmentFixedMulti" << L{16384, 4096, 1024, 3072} << "poComboSpinBoxSegmentMulti"
        << 1 << 8192LL << L{32768, 8192, 2048, 6144};
    // The segment becomes 2048 + 3072 = 5120, and the kept count of 4 makes the memory 20480.
    QTest::newRow("multi post lock, pretrigger grows the segment")
        << 0x2u << "poToolButtonPostFixedMulti" << L{16384, 4096, 1024, 3072} << "poComboSpinBoxPreMulti" << 2
        << 2048LL << L{20480, 5120, 2048, 3072};
    // Mirror of the row before: 1024 + 4096 = 5120 for the segment, again 4 x 5120 = 20480 of
    // memory.
    QTest::newRow("multi pre lock, posttrigger grows the segment")
        << 0x2u << "poToolButtonPreFixedMulti" << L{16384, 4096, 1024, 3072} << "poComboSpinBoxPostMulti" << 3
        << 4096LL << L{20480, 5120, 1024, 4096};
    // The FIFO Multi count starts at 1 (continuous): memory = 1 x segment.
    QTest::newRow("FIFO multi segment: whole loops")
        << 0x20u << "poToolButtonSegmentFixedMultiFIFO" << L{16384, 4096, 1024, 3072}
        << "poComboSpinBoxSegmentMultiFIFO" << 1 << 2048LL << L{2048, 2048, 512, 1536};
    // FIFO Single starts continuous (loops 0, memory at its minimum); a length
    // then keeps the pretrigger and gives the posttrigger the rest, within its
    // maximum.
    QTest::newRow("FIFO single continuous length")
        << 0x10u << "" << L{16384, 4096, 1024, 3072} << "poComboSpinBoxMemFIFO" << 0 << 0LL
        << L{16, 4096, 1024, 3072};
    // 3 << 20 is three times the largest segment, so the segment goes to 1 << 20. The length less
    // the pretrigger is far above the posttrigger maximum, so the posttrigger stops at 1 << 20.
    QTest::newRow("FIFO single three maximum segments")
        << 0x10u << "" << L{16384, 4096, 1024, 3072} << "poComboSpinBoxMemFIFO" << 0 << qlonglong(3 << 20)
        << L{3 << 20, 1 << 20, 1024, 1 << 20};
}

void QVX_DlgModeSettingsTest::memRules()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(QString, sLock);
    QFETCH(QList<qlonglong>, llStart);
    QFETCH(QString, sBox);
    QFETCH(int, lType);
    QFETCH(qlonglong, llValue);
    QFETCH(QList<qlonglong>, llEnd);

    QVX_DlgModeSettings *po = poPage(dwMode, dwMode);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // vOpenLimits() leaves this minimum at 0; the Standard Single rows count on 16, for example
    // the one that ends with a pretrigger of 16.
    poMem->dwMinDerivedPre = 16;
    if (dwMode == 0x10)
        poMem->llMaxMem = 1LL << 40;  // a FIFO length is not bound by the card memory
    poMem->llLoops = 4;
    // The start values go into the setting before the load, because the page takes its boxes, its
    // segment count and its trigger ratio from there.
    poMem->vSetMemSize(llStart.at(0));
    poMem->vSetSegmentSize(llStart.at(1));
    // Standard Single keeps its pretrigger in llDerivedPre, the other modes in dwPretrigger. The
    // comparison at the end reads the same field.
    if (dwMode == 0x1)
        poMem->llDerivedPre = llStart.at(2);
    else
        poMem->vSetPretrigger(static_cast<uint32_t>(llStart.at(2)));
    poMem->vSetPostTrigger(llStart.at(3));
    po->slUpdate(true);
    // The lock is clicked after the load and before the change, since the rules look at the lock
    // at the time of the change.
    if (!sLock.isEmpty())
        Fix::poChild<QToolButton>(po, qPrintable(sLock))->click();
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    if (sBox.isEmpty()) {
        po->vApplyMemRules(poMem, llValue, lType);
    } else {
        // Takes the way of a user's edit. The rules then set other boxes of the page as well, but
        // these must not report changes of their own, so exactly one signal is expected.
        Fix::poChild<QVX_MemComboSpinBox>(po, qPrintable(sBox))->slSetSampleValue(llValue);
        QCOMPARE(oSpy.count(), 1);
    }
    const qlonglong llPre = dwMode == 0x1 ? poMem->llDerivedPre : qlonglong(poMem->dwPretrigger);
    QCOMPARE((QList<qlonglong>{poMem->llMemSize, poMem->llSegmentSize, llPre, poMem->llPostTrigger}), llEnd);
}

// After a change the boxes only take values that fit: the lock decides which
// bound moves.
void QVX_DlgModeSettingsTest::rangesFollowTheLock()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x800000, 0x1);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    poMem->vSetMemSize(8192);
    poMem->llDerivedPre = 2048;
    poMem->vSetPostTrigger(6144);
    po->slUpdate(true);
    auto *poMemBox = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMem");
    auto *poPre = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPre");
    auto *poPost = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPost");
    // The memory lock is on at the start, so the pretrigger may take all 8192 samples except the
    // posttrigger minimum of 16.
    QCOMPARE(poPre->llGetMaximum(), 8192LL - 16);
    // Posttrigger locked: the memory cannot go below pretrigger min + posttrigger.
    Fix::poChild<QToolButton>(po, "poToolButtonPostFixed")->click();
    // The locked posttrigger of 6144 leaves 10240 - 6144 = 4096 for the pretrigger. The pretrigger
    // minimum is 0 in this test, so the memory box starts at 0 + 6144 and the posttrigger box ends
    // at the full 10240.
    poMemBox->slSetSampleValue(10240);
    QCOMPARE(poMem->llDerivedPre, 4096LL);
    QCOMPARE(poMemBox->llGetMinimum(), 6144LL);
    QCOMPARE(poPost->llGetMaximum(), 10240LL);
    // With the posttrigger locked, a larger pretrigger grows the memory. Its bound is therefore
    // the card's maximum less the posttrigger, 1048576 - 6144 = 1042432, and not the present
    // memory size.
    QCOMPARE(poPre->llGetMaximum(), (1LL << 20) - 6144);

    // Boxcar: 4 averages hold the pretrigger to pre max / 4, box and setting.
    poMem->llMaxPretrigger = 8192;
    poMem->llMaxAverage = 64;
    // 4096 + 12288 fill the segment of 16384 exactly, so nothing has to be corrected before the
    // averages change.
    poMem->vSetSegmentSize(16384);
    poMem->vSetPretrigger(4096);
    poMem->vSetPostTrigger(12288);
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x800000u));
    po->slUpdate(true);
    // The limit falls to 8192 / 4 = 2048, which cuts the stored pretrigger of 4096 in half. The
    // segment stays, so the posttrigger rises to 14336.
    Fix::poChild<QSpinBox>(po, "poSpinBoxNumAveragesBoxcar")->setValue(4);
    QCOMPARE(poMem->dwAverage, 4u);
    QCOMPARE(poMem->dwPretrigger, 2048u);
    QCOMPARE(poMem->llPostTrigger, 16384LL - 2048);
    QVERIFY(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPreBoxcar")->llGetMaximum() <= 2048);
    // The Boxcar averages box steps by the averages step as a factor.
    poMem->dwAverageStepsize = 2;
    // The step was changed in the setting behind the page's back, so the ranges have to be worked
    // out again by hand.
    po->vUpdateValueRanges();
    QCOMPARE(Fix::poChild<QVX_FactorSpinBox>(po, "poSpinBoxNumAveragesBoxcar")->dFactor, 2.0);
}

// A FIFO length no allowed segment divides ends the search at once and leaves
// the setting as it was.
void QVX_DlgModeSettingsTest::fifoSplitEnds()
{
    QVX_DlgModeSettings *po = poPage(0x10, 0x10);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // Allowed segments are the multiples of 64 from 64 to 65536. The length has to be a whole
    // number of such segments.
    poMem->dwMinSegment = 64;
    poMem->dwSegmentStepsize = 64;
    poMem->llMaxSegment = 65536;
    // With this limit the loop count cannot be what stops the search, so it has to end for another
    // reason.
    poMem->llMaxLoops = INT64_MAX;
    poMem->vSetSegmentSize(4096);
    poMem->vSetLoops(4);
    po->slUpdate(true);
    // 655360 * 3 = 1966080, which is 30 segments of 65536. The 30 loops then serve as a marker for
    // the lengths that are refused below.
    po->vApplyMemRules(poMem, 655360 * 3, 0);
    QCOMPARE(poMem->llLoops, 30LL);
    // A prime can be divided only by 1 and by itself; 1 is below the segment minimum and 1000003
    // above the maximum, so no split exists.
    po->vApplyMemRules(poMem, 1000003, 0);  // prime, above the segment maximum
    QCOMPARE(poMem->llSegmentSize, 65536LL);
    QCOMPARE(poMem->llLoops, 30LL);
    // A huge prime length with a large loop limit ends too.
    po->vApplyMemRules(poMem, 2305843009213693951LL, 0);
    QCOMPARE(poMem->llLoops, 30LL);
    // A length that fits: 10 segments of 65536 ... step rounding keeps the length.
    po->vApplyMemRules(poMem, 655360, 0);
    QCOMPARE(poMem->llSegmentSize, 65536LL);
    QCOMPARE(poMem->llLoops, 10LL);
}

// Averages of 0 and a segment of 0 give 0 in every quotient, never a fault,
// and a ratio over a segment of 0 keeps its value.
void QVX_DlgModeSettingsTest::zeroDivisorsStayFinite()
{
    QVX_DlgModeSettings *po = poPage(0x2 | 0x800000, 0x800000);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // The minimum has to be 0 as well, otherwise the averages of 0 would be raised before they
    // reach a division.
    poMem->dwMinAverage = 0;
    poMem->llMaxAverage = 64;
    poMem->dwAverage = 0;
    po->slUpdate(true);
    // Type 7 is a change of the averages. The pretrigger limit divided by 0 averages counts as 0,
    // the pretrigger ends at 1, and the posttrigger takes the remaining 4095 of the segment.
    po->vApplyMemRules(poMem, 0, 7);
    QCOMPARE(poMem->dwPretrigger, 1u);
    QCOMPARE(poMem->llPostTrigger, 4096LL - 1);
    // Has no check of its own: the ranges divide by the averages too, and the call only has to
    // return.
    po->vUpdateValueRanges();

    // Multi: the stored segment 0 leaves the ratio 1024 / 4096 of before.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x2u));
    // Loaded together with the segment of 4096, this gives the page the ratio 0.25 that has to
    // outlast the segment of 0.
    poMem->vSetPretrigger(1024);
    po->slUpdate(true);
    // Lowered first, so that a stored segment of 0 is within the limits.
    poMem->dwMinSegment = 0;
    poMem->vSetSegmentSize(0);
    po->slUpdate(true);
    // Memory divided by a segment of 0 gives no usable count, so the box maximum ends at 1.
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMulti")->maximum(), 1.0);
    // Type 1 changes the segment. The ratio kept from before is applied to it: 0.25 x 8192 = 2048.
    po->vApplyMemRules(poMem, 8192, 1);
    QCOMPARE(poMem->dwPretrigger, 2048u);
}

void QVX_DlgModeSettingsTest::averagesAndDivider()
{
    QVX_DlgModeSettings *po = poPage(0x8 | 0x20000, 0x8);
    QVX_SettingMode *poMode = m_poFix->poSettings()->poGetSettingMode();
    // Allowed dividers are now 4, 8, 12 and so on up to 64. A value between two steps goes up, 5
    // to 8, and one above the range goes to the maximum, 70 to 64.
    poMode->dwMinABADivider = 4;
    poMode->dwABADividerStep = 4;
    po->slUpdate(true);
    // The slot is called directly so that values outside the allowed range reach the rule. The box
    // has to show the corrected value afterwards, not the one passed in.
    po->slABADividerChanged(5);
    QCOMPARE(poMode->dwABADivider, 8u);
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->value(), 8);
    po->slABADividerChanged(70);
    QCOMPARE(poMode->dwABADivider, 64u);

    // Block Average: the averages come into range, the pretrigger stays.
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // The minimum of 2 is not a multiple of the step of 4, so 1 ends at 4 and not at 2. 9 goes up
    // to 12, and 500 is held at the maximum of 100.
    poMem->dwMinAverage = 2;
    poMem->llMaxAverage = 100;
    poMem->dwAverageStepsize = 4;
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x20000u));
    po->slUpdate(true);
    const uint32_t dwPre = poMem->dwPretrigger;
    po->slNumAveragesChanged(1);
    QCOMPARE(poMem->dwAverage, 4u);
    po->slNumAveragesChanged(500);
    QCOMPARE(poMem->dwAverage, 100u);
    po->slNumAveragesChanged(9);
    QCOMPARE(poMem->dwAverage, 12u);
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxNumAverages")->value(), 12);
    // Other than in Boxcar, where more averages lower the pretrigger limit, the averages of Block
    // Average leave the pretrigger alone.
    QCOMPARE(poMem->dwPretrigger, dwPre);
}

// Refreshing the page again and again never doubles a connection.
void QVX_DlgModeSettingsTest::oneEditOneSignal()
{
    // Both kinds of refresh run before the spy is set up. If each of them connected the boxes once
    // more, a single edit would send several signals.
    QVX_DlgModeSettings *po = poPage(0x8 | 0x20000, 0x8);
    po->slUpdate(true);
    po->slUpdate(true);
    po->slUpdate(false);
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    Fix::poChild<QSpinBox>(po, "poSpinBoxDivABA")->setValue(12);
    QCOMPARE(oSpy.count(), 1);
    Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxSegmentMulti")->slSetSampleValue(8192);
    // The spy goes on counting, so 2 means one signal for the divider and one for the segment.
    QCOMPARE(oSpy.count(), 2);
}

// One refresh puts the stored values into every page, not only the shown one.
void QVX_DlgModeSettingsTest::loadFillsEveryPage()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x8, 0x1);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // Minimum and step are equal, so the lower end of the FIFO Single length, minimum less step,
    // comes to 0, the value that stands for continuous.
    poMem->dwMinSegment = 64;
    poMem->dwSegmentStepsize = 64;
    poMem->vSetMemSize(32768);
    poMem->vSetSegmentSize(8192);
    poMem->vSetPretrigger(2048);
    // Does not fit the segment on purpose: Standard Single shows the stored 4096, while the
    // segment pages show 8192 - 2048 = 6144.
    poMem->vSetPostTrigger(4096);
    poMem->dwMinAverage = 1;
    poMem->llMaxAverage = 256;
    poMem->dwAverage = 32;
    // Only the FIFO Gate count shows these stored loops. FIFO Multi starts at 1, which stands for
    // continuous, and the standard pages show 32768 / 8192 = 4.
    poMem->llLoops = 5;
    m_poFix->poSettings()->poGetSettingMode()->dwABADivider = 16;
    // Set up before the refresh, because here the signals of the load itself are counted.
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    po->slUpdate(true);
    auto fnValue = [po](const char *pszBox) { return Fix::poChild<QVX_MemComboSpinBox>(po, pszBox)->llGetValue(); };
    QCOMPARE(fnValue("poComboSpinBoxMem"), 32768LL);
    QCOMPARE(fnValue("poComboSpinBoxPost"), 4096LL);
    // Segment pages: pre + post = segment; the count is memory / segment.
    for (const char *pszSuffix : {"Multi", "Average", "Boxcar", "MultiFIFO", "AverageFIFO", "BoxcarFIFO"}) {
        QCOMPARE(fnValue(qPrintable(QString("poComboSpinBoxSegment") + pszSuffix)), 8192LL);
        QCOMPARE(fnValue(qPrintable(QString("poComboSpinBoxPre") + pszSuffix)), 2048LL);
        QCOMPARE(fnValue(qPrintable(QString("poComboSpinBoxPost") + pszSuffix)), 6144LL);
    }
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMulti")->value(), 4.0);
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopAverage")->value(), 4.0);
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopMultiFIFO")->value(), 1.0);
    QCOMPARE(Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopGateFIFO")->value(), 5.0);
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxNumAverages")->value(), 32);
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDivABAFIFO")->value(), 16);
    // The gate pages start at the posttrigger minimum.
    QCOMPARE(fnValue("poComboSpinBoxPostGate"), 16LL);
    // FIFO Single starts continuous: segment min - step = 0, shown as text.
    auto *poFifo = Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMemFIFO");
    QCOMPARE(poFifo->llGetMinimum(), 0LL);
    QCOMPARE(poFifo->llGetValue(), 0LL);
    QCOMPARE(poFifo->sCurrentText(), QString("Continuous"));
    QCOMPARE(poFifo->oTimeTexts.value(0), QString(QChar(0x221E)) + " s");
    // The longest length is the largest loop count times the largest segment, 1000 x 1048576.
    QCOMPARE(poFifo->llGetMaximum(), 1000LL << 20);
    // The averages load calls no slot; the ABA divider boxes showed 4 before
    // and pass 16 through the rules once.
    QCOMPARE(oSpy.count(), 1);
    QCOMPARE(m_poFix->poSettings()->poGetSettingMode()->dwABADivider, 16u);

    // With no loops allowed the product is 0, so the box can only stand at continuous.
    poMem->llMaxLoops = 0;
    po->slUpdate(true);
    QCOMPARE(poFifo->llGetMaximum(), 0LL);
}

// Values left by Standard Single (posttrigger twice the segment) must not
// reach the card on the FIFO Multi page: the run would be refused.
void QVX_DlgModeSettingsTest::pageShownAnewFitsSegment()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x20, 0x1);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    poMem->vSetMemSize(16384);
    poMem->vSetSegmentSize(4096);
    // Pretrigger and posttrigger fill the 16384 of memory, which suits Standard Single, but each
    // of them alone is twice the segment.
    poMem->vSetPostTrigger(8192);
    poMem->vSetPretrigger(8192);
    po->slUpdate(true);
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x20u));
    // The fitting is done by this update. The pretrigger is cut to the segment less the
    // posttrigger minimum, 4096 - 16 = 4080, and the posttrigger gets the 16. Both the setting and
    // the boxes have to agree on it.
    po->slUpdate(false);
    QCOMPARE(Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup")->currentIndex(), 7);
    QCOMPARE(poMem->llSegmentSize, 4096LL);
    QCOMPARE(poMem->llPostTrigger, 16LL);
    QCOMPARE(poMem->dwPretrigger, 4080u);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPostMultiFIFO")->llGetValue(), 16LL);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxPreMultiFIFO")->llGetValue(), 4080LL);
}

// With two cards the values go to the common setting and then to each card.
void QVX_DlgModeSettingsTest::twoCardsWriteCommonThenEach()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2, 2);
    QVX_Settings *poSettings = m_poFix->poSettings();
    // Only the second card gets the lower limit; the common setting and the first card still allow
    // 1 << 20. The 3 x 4096 = 12288 samples therefore fit the first two and are held at 8192 on
    // the second card.
    poSettings->poGetMemSetting(1)->llMaxMem = 8192;
    po->slUpdate(true);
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
    // Built from the same settings value and the same formatter that the test can call, so this
    // checks how the line is put together and not the number in it.
    const QString sExpected = QStringLiteral("Maximum Acquisition Time : ") +
                              sFormatDuration(m_poFix->poSettings()->dGetMaxAcqTime()) +
                              QStringLiteral(" using the highest possible trigger rate");
    QCOMPARE(poLabel->text(), sExpected);
    // No enabled channel of a known resolution: rate 0 gives a finite 0, never inf.
    QVERIFY(std::isfinite(m_poFix->poSettings()->dGetMaxAcqTime()));
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x10u));
    po->slUpdate(false);
    // FIFO Single keeps the line but drops the words on the trigger rate. Standard Single, below,
    // hides the line.
    QVERIFY(!poLabel->text().endsWith("trigger rate"));
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x1u));
    po->slUpdate(false);
    QVERIFY(!poLabel->isVisibleTo(po));
}

// Picks the unit by size, from hours down to ps. Infinite and NaN input give the same text as 0,
// so neither of them can appear on the page.
void QVX_DlgModeSettingsTest::formatDuration_data()
{
    QTest::addColumn<double>("dSeconds");
    QTest::addColumn<QString>("sText");
    QTest::newRow("0") << 0.0 << "0 sec";
    QTest::newRow("infinite") << qInf() << "0 sec";
    QTest::newRow("NaN") << qQNaN() << "0 sec";
    QTest::newRow("ms") << 0.25 << "250 ms";
    QTest::newRow("us") << 0.0000125 << "12.5 us";
    QTest::newRow("ps") << 3e-12 << "3 ps";
    // 2e-16 seconds are 0.0002 ps. There is no smaller unit to go to, so the number becomes 0.
    QTest::newRow("below a ps stays ps") << 2e-16 << "0 ps";
    QTest::newRow("sec") << 42.5 << "42.5 sec";
    // 7507.9 - 7200 = 307.9, which is 5 minutes and 7.9 seconds. The fraction is dropped, not
    // rounded to 8.
    QTest::newRow("hours") << 7507.9 << "2 h 5 min 7 sec";
}

void QVX_DlgModeSettingsTest::formatDuration()
{
    QFETCH(double, dSeconds);
    QFETCH(QString, sText);
    QCOMPARE(sFormatDuration(dSeconds), sText);
}

// bAsk and bSet are the two stored flags before the change of mode, bAskAfter and bSetAfter the
// same flags after it. bTick ticks the box for not asking again, and bOnAfter says whether
// timestamps are on at the end.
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
    // A remembered answer switches the question off and keeps the choice in the second flag. Yes
    // leaves the flags as the row "silently on" starts, and a remembered no leaves them as
    // "neither" starts.
    QTest::newRow("yes, remembered") << true << false << int(QMessageBox::Yes) << true << true << false << true;
    QTest::newRow("no") << true << false << int(QMessageBox::No) << false << false << true << false;
    QTest::newRow("no, remembered") << true << false << int(QMessageBox::No) << true << false << false << false;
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
    // The bits above the low 12 are set beforehand, to show that switching timestamps on leaves
    // them alone: 0x3000 becomes 0x3104.
    poStamp->dwTSMode = 0x3000;
    po->slUpdate(true);
    // Set after the load, so that the load itself runs with both flags off and the question can
    // come only from the change of mode.
    poSettings->m_bAskForTimestampAct = bAsk;
    poSettings->m_bSetTimestampAct = bSet;
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigTimestampSettingsChanged);
    // Only stores the new mode. The question comes with slUpdate(false) below.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x2u));
    {
        // The inner block ends this answerer before the second one is created for the repeated
        // update. In rows without a question lAnswer is 0 and this action is not used.
        QVX_DialogAnswerer::Action fnAnswer = QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(lAnswer));
        // The tick has to come before the click, because the click closes the message box.
        if (bTick)
            fnAnswer = QVX_DialogAnswerer::actAll(
                {QVX_DialogAnswerer::actSetField("poCheckBoxDoNotAsk", true), fnAnswer});
        // Has to exist before slUpdate(false), which opens the message box. Where no question is
        // expected it rejects any box that does appear, with a short bound of 200 ms, and the
        // empty title shows that none came.
        QVX_DialogAnswerer oAnswer("QMessageBox", lAnswer ? fnAnswer : QVX_DialogAnswerer::actReject(),
                                   lAnswer ? QVX_DialogAnswerer::lDefaultBoundMs : 200);
        po->slUpdate(false);
        if (lAnswer) {
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QCOMPARE(oAnswer.sGetTitle(), QString("Activate timestamp acquisition?"));
            QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Question);
        } else {
            QVERIFY(oAnswer.sGetTitle().isEmpty());
        }
    }
    // Only the low 12 bits change.
    QCOMPARE(poStamp->dwTSMode, bOnAfter ? 0x3104u : 0x3000u);
    // The timestamp signal is sent only when the setting was really changed, not for a declined
    // question.
    QCOMPARE(oSpy.count(), bOnAfter ? 1 : 0);
    QCOMPARE(poSettings->m_bAskForTimestampAct, bAskAfter);
    QCOMPARE(poSettings->m_bSetTimestampAct, bSetAfter);
    // A further update in the same mode asks nothing.
    QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actReject(), 200);
    po->slUpdate(false);
    QVERIFY(oNone.sGetTitle().isEmpty());
}

void QVX_DlgModeSettingsTest::withoutInputsDisabled()
{
    QVX_DlgModeSettings *po = poPage(0x1 | 0x2, 0x2);
    // Clears the channel mask of the only card. With no input enabled there is nothing to acquire,
    // and the whole page is disabled.
    m_poFix->poSettings()->poGetChMaskSetting(0)->vSetAIMask(0, 0);
    po->slUpdate(true);
    QVERIFY(!po->isEnabled());
    // Re-enabled, the stored mode is chosen again.
    m_poFix->vEnableInput(0);
    // Set up after the page was disabled, so the one signal counted belongs to the update that
    // enables it again.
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
    // Removes the first page and its fixture, in that order, before poPage() builds the second
    // pair. po is invalid until the next line sets it.
    cleanup();

    po = poPage(0x20000 | 0x80000, 0x80000);
    // Added before the load, since the group box is shown only if card 0 has an analog channel at
    // that time.
    QVX_DevAIChannel *poChannel = m_poFix->poAddAIChannel(0, true);
    po->slUpdate(true);
    auto *poGroup = Fix::poChild<QGroupBox>(po, "poGroupBoxEnableTDAAverage");
    QVERIFY(poGroup->isVisibleTo(po));
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxTDAThresholdAverage")->maximum(), 100);
    // 16-bit averaging: no channel changes.
    poGroup->setChecked(true);
    QCOMPARE(poChannel->dwGetTDAMode(), 0u);
    // 32-bit averaging: the channels take mode, threshold and replacement.
    po->slModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxMode")->findData(0x20000u));
    // The group is still checked from the step before, so changing the entry and the threshold is
    // enough to write to the channel. Index 1, "TDA Low", is stored as mode 2, so the index is not
    // the mode value.
    Fix::poChild<QComboBox>(po, "poComboBoxAvgModeAverage")->setCurrentIndex(1);
    Fix::poChild<QSpinBox>(po, "poSpinBoxTDAThresholdAverage")->setValue(40);
    QCOMPARE(poChannel->dwGetTDAMode(), 2u);
    QCOMPARE(poChannel->lGetTDAThreshold(), 40);
    // Unchecking the group sets the mode back to 0, which is off.
    poGroup->setChecked(false);
    QCOMPARE(poChannel->dwGetTDAMode(), 0u);
}

// Creates the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(QVX_DlgModeSettingsTest)
#include "qvxdlgmodesettings_test.moc"
