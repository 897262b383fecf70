// SPDX-License-Identifier: GPL-3.0-or-later
// The clock page on cards made by hand: its form, its three shapes, the mode
// list, the master-side edits through the widgets, the master change, the
// fine-clock warning, the interpolation factor, the layouts of the clock
// modes and the slave rules (expected values worked out by hand as exact
// fractions: the divider for a target t is ceil(M / t) raised to the step).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_structs.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "widgets/choosers/splitbutton.h"
#include "dialogs/hardware/tablewidgetclockstate.h"

namespace {

using Fix = QVX_SetupPageFixture;

// Records the page's signals in the order they come.
struct SignalLog
{
    // Connects the page's three signals to the list. The lambdas hold the log's own address, so
    // the log must stay in place while the page can still emit. Tests create it after slUpdate, so
    // that the signals of loading don't show up in the list.
    explicit SignalLog(QVX_DlgClockSettings *poPage)
    {
        QObject::connect(poPage, &QVX_DlgClockSettings::sigClockSettingsChanged, [this] { ls << "clock"; });
        QObject::connect(poPage, &QVX_DlgClockSettings::sigModeSettingsChanged, [this] { ls << "mode"; });
        QObject::connect(poPage, &QVX_DlgClockSettings::sigMultiPurposeChanged,
                         [this](uint32_t dwDev, QVX_SettingObject *po) {
                             // The entry carries the device index and the type of the object sent
                             // along; a null object is written as 99. "mp:0:2" therefore reads as
                             // device 0 with an object of type 2.
                             ls << QStringLiteral("mp:%1:%2").arg(dwDev).arg(po ? po->dwGetType() : 99);
                         });
    }
    QStringList ls;
};

// The names of the page's controls that are visible on the page.
QStringList lsVisible(const QWidget *poPage, const QStringList &lsNames)
{
    QStringList ls;
    for (const QString &s : lsNames) {
        // A name that isn't found is left out just like a hidden control, so a misspelt name would
        // pass as hidden. formBeforeFirstUpdate guards against that by demanding every name of
        // klsClockControls.
        const QWidget *po = poPage->findChild<QWidget *>(s);
        // isVisibleTo asks whether the control would show if the page did, so layouts can be
        // compared without opening a window.
        if (po && po->isVisibleTo(poPage))
            ls << s;
    }
    return ls;
}

// The order matters: lsVisible reports in the order of the names it gets, so an expected list has
// to follow this order to compare equal. The two interpolation controls are not in it, since
// shapes expects them even without a card; it checks them by themselves.
const QStringList klsClockControls = {
    "poLabelMaster", "poComboBoxClkMaster", "poLabelMode", "poComboBoxClkMode", "poLabelIntClock",
    "poClkComboSpinBoxIntern", "poLabelExtClock", "poClkComboSpinBoxExtern", "poButtonClockToTime",
    "poLabelDivider", "poSpinBoxDivider", "poLabelComboDivider", "poComboBoxDivider", "poLabelDividedSRate",
    "poLineEditDividedSRate", "poLabelRefClock", "poClkComboSpinBoxRefClock", "poButtonRefClockToTime",
    "poLineEditExtRange", "poLabelTermination", "poComboBoxTermination", "poCheckBoxOut", "poLabelOutputFrequency",
    "poCheckBoxFineClock", "poLabelThreshold", "poSpinBoxThreshold", "poLabelDelay", "poSpinBoxDelay", "poLabelEdge",
    "poComboBoxEdge", "poTableClock"};

// Item texts from top to bottom, so that a comparison covers both the entries and their order.
QStringList lsComboTexts(const QComboBox *poBox)
{
    QStringList ls;
    for (int i = 0; i < poBox->count(); ++i)
        ls << poBox->itemText(i);
    return ls;
}

}  // namespace

// Each test builds a card setup in m_poFix, changes the settings by hand, creates the page on it
// with poPage and then calls slUpdate to load the settings into the widgets. Functions ending in
// _data fill the rows that Qt Test feeds to the function of the same name.
class QVX_DlgClockSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void formBeforeFirstUpdate();
    void shapes_data();
    void shapes();
    void modeList_data();
    void modeList();
    void masterEdits_data();
    void masterEdits();
    void modeChoiceMasksOptions();
    void masterChange();
    void pxiMasterPutsSlavesOnPxiClock();
    void fineClockWarning();
    void interpolationFactor();
    void layouts_data();
    void layouts();
    void rangeLine_data();
    void rangeLine();
    void presetLists_data();
    void presetLists();
    void slaveLimitsMaster();
    void slaveDivider_data();
    void slaveDivider();
    void slaveRate_data();
    void slaveRate();
    void dividerForRate_data();
    void dividerForRate();

private:
    // Builds a new page on the current fixture and makes it the one owned by m_poPage; a pointer
    // from an earlier call is invalid afterwards.
    QVX_DlgClockSettings *poPage();
    // A fixture card in the given clock mode, its capability words and ranges
    // wide open (external 0 Hz to 1 GHz, reference 10 to 100 MHz, delay
    // -100 to 95 ps in steps of 10, threshold -1000 to 1000 mV).
    QVX_SettingClk *poModeCard(uint32_t dwMode, uint32_t dwCaps0, uint32_t dwCaps1 = 0);
    // Two cards: the master 0 at qwMaster (Hz) and slave 1.
    QVX_SettingClk *poTwoCards(uint64_t qwMaster);

    // Declared before m_poPage, so it is destroyed after it: the page is built on the settings
    // this fixture provides.
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgClockSettings> m_poPage;
};

// Qt Test runs this slot after each test function and after each data row, so no card or page
// carries over. fineClockWarning and slaveLimitsMaster also call it by hand to start again within
// one function.
void QVX_DlgClockSettingsTest::cleanup()
{
    // The page goes first because it was constructed with the fixture's settings.
    m_poPage.reset();
    m_poFix.reset();
}

QVX_DlgClockSettings *QVX_DlgClockSettingsTest::poPage()
{
    // A test that has prepared its own cards keeps them; without a fixture an empty one is made,
    // which gives a page with no card at all.
    if (!m_poFix)
        m_poFix = std::make_unique<Fix>();
    m_poPage = std::make_unique<QVX_DlgClockSettings>(m_poFix->poSettings());
    return m_poPage.get();
}

// The returned setting belongs to the fixture. Tests change single fields of it afterwards, and
// must do so before slUpdate if the page is to show them.
QVX_SettingClk *QVX_DlgClockSettingsTest::poModeCard(uint32_t dwMode, uint32_t dwCaps0, uint32_t dwCaps1)
{
    if (!m_poFix)
        m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    QVX_SettingClk *po = m_poFix->poPllClock(0);
    // Together these bits are 0x47F, the eight mode codes that modeList_data lists by name.
    // Offering them all lets a row pick its mode freely.
    po->dwAvailClockModes = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x400;
    po->dwClockMode = dwMode;
    // The first word describes input 0, the second input 1, which mode 0x400 uses. A test can thus
    // give the two inputs different options.
    po->adwClkFlags = {dwCaps0, dwCaps1};
    po->dwMinExtClock = 0;
    po->qwMaxExtClock = 1000000000;
    // This minimum belongs to input 1: rangeLine raises it to 5000 and sees it applied in mode
    // 0x400, while 1000 Hz in mode 0x8 stays as it is.
    po->dwMinExtClock2 = 0;
    po->qwMaxExtClockCopy = 1000000000;
    po->qwAbsMaxClock = 1000000000;
    po->dwMinRefClock = 10000000;
    po->dwMaxRefClock = 100000000;
    po->dwExtRefClock = 10000000;
    po->lMinDelay = -100;
    // The maximum is deliberately off the grid of 10: 95 would round to 100, so the rounding has
    // to respect the end of the range as well.
    po->lMaxDelay = 95;
    po->lDelayStep = 10;
    po->lMinThreshold = -1000;
    po->lMaxThreshold = 1000;
    // The codes match the item data of the edge box: 2 is the rising edge, 1 the falling edge and
    // 4 both. The rising edge is set, so the edge row of masterEdits_data makes a real change by
    // choosing 4.
    po->dwAvailEdges = 1 | 2 | 4;
    po->dwEdge = 2;
    po->adwTermination = {50, 1000000};
    // These two frequencies appear in the mode names as "100 MHz" and "62.5 MHz"; the first is
    // also the base of the quartz preset list.
    po->Quartz1 = 100000000;
    po->Quartz2 = 62500000;
    return po;
}

// Replaces the fixture as a whole, so no page built on an earlier one may be left when this is
// called. Returns the master's setting; the slave's is fetched through poGetClkSetting(1).
QVX_SettingClk *QVX_DlgClockSettingsTest::poTwoCards(uint64_t qwMaster)
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    m_poFix->poAddCard();
    QVX_SettingClk *poMaster = m_poFix->poPllClock(0, qwMaster);
    // Room up to 10 GHz, so that the 6 GHz and 10 GHz masters of the slave tests are not cut down
    // by the internal maximum when the page loads.
    poMaster->qwMaxIntClock = 10000000000ULL;
    m_poFix->poPllClock(1, 1000000);
    return poMaster;
}

// The form is all there before the first update, and shows no clock control.
void QVX_DlgClockSettingsTest::formBeforeFirstUpdate()
{
    // No card is added and slUpdate is not called, so what is checked here comes from the
    // constructor alone.
    QVX_DlgClockSettings *po = poPage();
    QCOMPARE(po->sHelpDocument, QString("clockdialog.html"));
    for (const QString &s : klsClockControls)
        QVERIFY2(po->findChild<QWidget *>(s), qPrintable(s));
    // The loop above accepts any QWidget; these two lines also demand the special widget classes
    // behind the names.
    QVERIFY(Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxRefClock"));
    QVERIFY(Fix::poChild<SplitButton>(po, "poButtonRefClockToTime"));
    QCOMPARE(Fix::poChild<QAbstractButton>(po, "poButtonClockToTime")->size(), QSize(80, 20));
    QCOMPARE(Fix::poChild<QLabel>(po, "poLabelInterpolationFactor")->text(), QString("Software Interpolation Factor"));
    auto *poFactor = Fix::poChild<QSpinBox>(po, "poSpinBoxInterpolationFactor");
    QCOMPARE(poFactor->minimum(), 1);
    // A spin box shows its special text in place of its minimum, so a factor of 1 reads "No
    // interpolation".
    QCOMPARE(poFactor->specialValueText(), QString("No interpolation"));
    auto *poDelay = Fix::poChild<QSpinBox>(po, "poSpinBoxDelay");
    QCOMPARE(poDelay->suffix(), QString(" ps"));
    QCOMPARE(poDelay->specialValueText(), QString("Disabled"));
    // With keyboard tracking off, a half-typed number doesn't count as a new value; the change
    // comes once the entry is finished.
    QVERIFY(!poDelay->keyboardTracking());
    QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxThreshold")->suffix(), QString(" mV"));
    auto *poRange = Fix::poChild<QLineEdit>(po, "poLineEditExtRange");
    QVERIFY(poRange->isReadOnly());
    // The text set by the constructor. Once a clock is loaded, the line is rewritten from the
    // card's ranges, in the wording that rangeLine checks.
    QCOMPARE(poRange->text(), QString("EXRANGE LOW (<= 25 MHz)"));
    QCOMPARE(poRange->palette().color(QPalette::Active, QPalette::Base), QColor(220, 220, 220));
    QCOMPARE(Fix::poChild<QCheckBox>(po, "poCheckBoxFineClock")->text(), QString("Fine Clock Granularity"));
    QVERIFY(Fix::poChild<QTableWidget>(po, "poTableClock")->alternatingRowColors());
    auto *poEdge = Fix::poChild<QComboBox>(po, "poComboBoxEdge");
    QCOMPARE(lsComboTexts(poEdge), (QStringList{"Rising Edge (SDR)", "Falling Edge (SDR)", "Both Edges (DDR)"}));
    // The code is in the item data and differs from the position: index 0 carries 2 and index 1
    // carries 1. Code that used the index as the edge would swap or miss the edges.
    QCOMPARE(poEdge->itemData(0).toUInt(), 2u);
    QCOMPARE(poEdge->itemData(1).toUInt(), 1u);
    QCOMPARE(poEdge->itemData(2).toUInt(), 4u);
    // The controls were all found above, so an empty list here means that they exist but are
    // hidden.
    QCOMPARE(lsVisible(po, klsClockControls), QStringList());
}

// dwStoredMaster is a bit mask with one bit per card, while lMaster is a card index: 0x4 is bit 2
// and so means card 2.
void QVX_DlgClockSettingsTest::shapes_data()
{
    QTest::addColumn<int>("lCards");
    QTest::addColumn<uint32_t>("dwStoredMaster");
    QTest::addColumn<QStringList>("lsShown");
    QTest::addColumn<QStringList>("lsMasterEntries");
    QTest::addColumn<int>("lMaster");

    // What a single card in PLL mode shows when none of its capability bits asks for more.
    const QStringList lsPll = {"poLabelMode", "poComboBoxClkMode", "poLabelIntClock", "poClkComboSpinBoxIntern",
                               "poButtonClockToTime"};
    QTest::newRow("no card") << 0 << 0u << QStringList() << QStringList() << 0;
    // With a single card there is nothing to choose from: the master box stays hidden and empty,
    // and card 0 becomes the master although the stored mask is 0.
    QTest::newRow("one card") << 1 << 0u << lsPll << QStringList() << 0;
    // Several cards add the master box and the slave table.
    const QStringList lsTwo = QStringList{"poLabelMaster", "poComboBoxClkMaster"} + lsPll + QStringList{"poTableClock"};
    // The second card, which shapes creates as not master capable, has no entry, so the list has
    // two names for three cards.
    const QStringList lsEntries = {"Quaz.4440-x8 SN100000", "Quaz.4440-x8 SN100002"};
    QTest::newRow("three cards, second not master capable")
        << 3 << 0x4u << lsTwo << lsEntries << 2;
    // 0x2 names card 1, which can't be master, so the choice falls back to card 0.
    QTest::newRow("stored master not listed") << 3 << 0x2u << lsTwo << lsEntries << 0;
}

// Builds the cards of the row, loads the page and then checks that the page, the settings object,
// the cards' bMaster flags and the stored mask agree on the same master.
void QVX_DlgClockSettingsTest::shapes()
{
    QFETCH(int, lCards);
    QFETCH(uint32_t, dwStoredMaster);
    QFETCH(QStringList, lsShown);
    QFETCH(QStringList, lsMasterEntries);
    QFETCH(int, lMaster);

    m_poFix = std::make_unique<Fix>();
    for (int i = 0; i < lCards; ++i) {
        // The second argument is false for card 1 alone, which is the card that must be missing
        // from the master box.
        m_poFix->poAddCard(0x074440, i != 1);
        m_poFix->poPllClock(static_cast<uint32_t>(i), 1000000 * (i + 1));
    }
    m_poFix->poSettings()->poGetSettingMode()->dwClkMaster = dwStoredMaster;
    // Added whatever the number of cards, so the interpolation controls are expected even in the
    // row without a card.
    m_poFix->vAddInterpolationFactor(1, 1, 10, 1);
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);

    QCOMPARE(lsVisible(po, klsClockControls), lsShown);
    QVERIFY(Fix::poChild<QWidget>(po, "poSpinBoxInterpolationFactor")->isVisibleTo(po));
    QVERIFY(Fix::poChild<QWidget>(po, "poLabelInterpolationFactor")->isVisibleTo(po));
    auto *poMasterBox = Fix::poChild<QComboBox>(po, "poComboBoxClkMaster");
    QCOMPARE(lsComboTexts(poMasterBox), lsMasterEntries);
    QCOMPARE(static_cast<int>(po->dwGetMasterIndex()), lMaster);
    // Without cards there is no clock setting to ask for, so the rest of the checks would have
    // nothing to work on.
    if (lCards == 0)
        return;
    QVX_Settings *poSettings = m_poFix->poSettings();
    QCOMPARE(poSettings->poGetMasterClkSetting(), poSettings->poGetClkSetting(static_cast<uint32_t>(lMaster)));
    // Covers every card, so it also fails if a second card were flagged as master.
    for (int i = 0; i < lCards; ++i)
        QCOMPARE(poSettings->poGetClkSetting(static_cast<uint32_t>(i))->bMaster, i == lMaster);
    // The master found is written back as a mask: the row that stored 0x2 ends with 0x1, and the
    // row with one card turns 0 into 0x1.
    QCOMPARE(poSettings->poGetSettingMode()->dwClkMaster, 1u << lMaster);
    if (lCards > 1) {
        // The item data is the card index, not the position. With card 2 as master the entry is at
        // position 1, because card 1 isn't listed.
        QCOMPARE(poMasterBox->itemData(poMasterBox->currentIndex()).toInt(), lMaster);
        QVERIFY(!poMasterBox->itemIcon(0).isNull());
        // The table's rows are the slaves in in-use order.
        QList<uint32_t> loSlaves;
        for (int i = 0; i < lCards; ++i)
            if (i != lMaster)
                loSlaves << static_cast<uint32_t>(i);
        QCOMPARE(po->poGetTableState()->oRowDevices, loSlaves);
    }
}

void QVX_DlgClockSettingsTest::modeList_data()
{
    QTest::addColumn<uint32_t>("dwMask");
    QTest::addColumn<uint32_t>("dwStored");
    QTest::addColumn<QStringList>("lsEntries");
    QTest::addColumn<int>("lCurrent");

    // The box doesn't follow the order of the bits: 0x400 comes right after 0x8 and before 0x10,
    // which puts it at index 4.
    QTest::newRow("all, in list order")
        << 0x47Fu << 0x400u
        << QStringList{"Internal Sampling Clock (PLL)", "Internal Quartz 1 (100 MHz)", "Internal Quartz 2 (62.5 MHz)",
                       "External Clock", "External Clock 1", "External Clock with Divider",
                       "External Reference Clock", "PXI Reference Clock"}
        << 4;
    QTest::newRow("PLL and external") << 0x9u << 0x8u << QStringList{"Internal Sampling Clock (PLL)", "External Clock"}
                                      << 1;
    // 0x21 offers 0x1 and 0x20. The stored 0x8 matches neither, so no entry is selected instead of
    // a wrong one being shown.
    QTest::newRow("stored code not offered")
        << 0x21u << 0x8u << QStringList{"Internal Sampling Clock (PLL)", "External Reference Clock"} << -1;
}

// The stored mode goes in through poModeCard and the mask is narrowed afterwards, which allows a
// stored mode that the card doesn't offer.
void QVX_DlgClockSettingsTest::modeList()
{
    QFETCH(uint32_t, dwMask);
    QFETCH(uint32_t, dwStored);
    QFETCH(QStringList, lsEntries);
    QFETCH(int, lCurrent);

    QVX_SettingClk *poClk = poModeCard(dwStored, 0);
    poClk->dwAvailClockModes = dwMask;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxClkMode");
    QCOMPARE(lsComboTexts(poBox), lsEntries);
    QCOMPARE(poBox->currentIndex(), lCurrent);
}

// sControl is the object name of the widget to operate, or "ref" for the direct call of the slot.
// sField is a key of the oFields map in masterEdits and names the value to compare with
// llExpected.
void QVX_DlgClockSettingsTest::masterEdits_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<uint32_t>("dwCaps");
    QTest::addColumn<QString>("sControl");
    QTest::addColumn<QVariant>("oInput");
    QTest::addColumn<QString>("sField");
    QTest::addColumn<qlonglong>("llExpected");
    QTest::addColumn<QStringList>("lsSignals");

    const QStringList lsClock = {"clock"};
    // The internal rate is rounded, 1000.5 to 1001, whereas the external clock in the next row
    // drops its fraction, 1000.9 to 1000.
    QTest::newRow("rate rounds half up") << 0x1u << 0u << "poClkComboSpinBoxIntern" << QVariant("1000.5")
                                         << "qwSampleRate" << 1001LL << lsClock;
    QTest::newRow("external clock truncates") << 0x8u << 0u << "poClkComboSpinBoxExtern" << QVariant("1000.9")
                                              << "qwExternalClock" << 1000LL << lsClock;
    // Pairs of input and stored delay on the grid of 10: 14 goes down to 10, 15 and 25 go up to 20
    // and 30, and -14 goes to -10. 95 would become 100, which is above the maximum, and so stays
    // 95.
    for (const auto &st : {std::pair<int, int>{14, 10}, {15, 20}, {25, 30}, {-14, -10}, {95, 95}})
        QTest::newRow(qPrintable(QStringLiteral("delay %1").arg(st.first)))
            << 0x8u << 0x100u << "poSpinBoxDelay" << QVariant(st.first) << "lDelay" << qlonglong(st.second)
            << lsClock;
    // masterEdits sets the dividers to 2 to 64 in steps of 2, so 7 lies between two allowed values
    // and is taken down to 6.
    QTest::newRow("divider onto the step grid") << 0x10u << 0x8u << "poSpinBoxDivider" << QVariant(7) << "dwDivider"
                                                << 6LL << lsClock;
    // Index 0 of the box means on and index 1 off, the reverse of the stored flag.
    QTest::newRow("termination on") << 0x8u << 0x1u << "poComboBoxTermination" << QVariant(0) << "term" << 1LL
                                    << lsClock;
    QTest::newRow("termination off") << 0x8u << 0x1u << "poComboBoxTermination" << QVariant(1) << "term" << 0LL
                                     << lsClock;
    QTest::newRow("threshold") << 0x8u << 0x80u << "poSpinBoxThreshold" << QVariant(-300) << "lThreshold" << -300LL
                               << lsClock;
    QTest::newRow("edge") << 0x8u << 0x200u << "poComboBoxEdge" << QVariant(2) << "dwEdge" << 4LL << lsClock;
    // With bit 0x2000 added to 0x2, the same click first announces the multi-purpose line of
    // device 0 and then the clock. The row below, without that bit, expects the clock signal
    // alone.
    QTest::newRow("output on a multi-purpose line")
        << 0x1u << 0x2002u << "poCheckBoxOut" << QVariant(true) << "out" << 1LL << QStringList{"mp:0:2", "clock"};
    QTest::newRow("output") << 0x1u << 0x2u << "poCheckBoxOut" << QVariant(true) << "out" << 1LL << lsClock;
    QTest::newRow("reference clock in range") << 0x20u << 0u << "ref" << QVariant(50e6) << "dwExtRefClock"
                                              << 50000000LL << lsClock;
    // The stored reference is 10 MHz already, so clamping 5 MHz up to 10 MHz leaves the field
    // unchanged; the signal is expected all the same.
    QTest::newRow("reference clock below") << 0x20u << 0u << "ref" << QVariant(5e6) << "dwExtRefClock" << 10000000LL
                                           << lsClock;
    QTest::newRow("reference clock above") << 0x20u << 0u << "ref" << QVariant(2e8) << "dwExtRefClock"
                                           << 100000000LL << lsClock;
}

// Each edit writes the master's setting and is announced; the control object's
// answer is not there, so only the page's own rule shows.
void QVX_DlgClockSettingsTest::masterEdits()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(uint32_t, dwCaps);
    QFETCH(QString, sControl);
    QFETCH(QVariant, oInput);
    QFETCH(QString, sField);
    QFETCH(qlonglong, llExpected);
    QFETCH(QStringList, lsSignals);

    QVX_SettingClk *poClk = poModeCard(dwMode, dwCaps);
    // Starts in the state opposite to the one the row selects, so that choosing the entry is a
    // change and the box emits. For other rows it is simply off.
    poClk->vSetClkTermination(sField == "term" && oInput.toInt() == 1);
    // For a card with the divider range bit these words are minimum, maximum and step.
    poClk->adwClockDividers = {2, 64, 2};
    poClk->dwDivider = 4;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    // The checks below use isVisible, which is true only for widgets of a window that has been
    // shown.
    QVERIFY(Fix::bShow(po));
    // Created after loading and showing, so the list holds what the edit itself causes.
    SignalLog oLog(po);

    // Calls the slot directly with the frequency in hertz, past the widget.
    if (sControl == "ref") {
        // The box keeps typed values in its range itself; the page's own clamp
        // guards every other way in.
        po->slSetExtRefClock(oInput.toDouble());
    } else if (auto *poBox = Fix::poChild<QVX_ClockComboSpinBox>(po, qPrintable(sControl))) {
        QVERIFY(poBox->isVisible());
        Fix::vTypeClock(poBox, oInput.toString());
    } else if (auto *poSpin = Fix::poChild<QSpinBox>(po, qPrintable(sControl))) {
        // The chain tries one widget class after the other and relies on getting null when the
        // name belongs to a different class. The first match decides how the value is entered.
        QVERIFY(poSpin->isVisible());
        poSpin->setValue(oInput.toInt());
    } else if (auto *poCombo = Fix::poChild<QComboBox>(po, qPrintable(sControl))) {
        QVERIFY(poCombo->isVisible());
        poCombo->setCurrentIndex(oInput.toInt());
    } else if (auto *poCheck = Fix::poChild<QCheckBox>(po, qPrintable(sControl))) {
        QVERIFY(poCheck->isVisible());
        // A click toggles, so the row's input value isn't used here; the output starts switched
        // off and the click turns it on.
        poCheck->click();
    } else {
        QFAIL(qPrintable(sControl));
    }

    // Filled after the edit, since the map copies the values as they are at this point.
    const QMap<QString, qlonglong> oFields = {
        {"qwSampleRate", qlonglong(poClk->qwSampleRate)}, {"qwExternalClock", qlonglong(poClk->qwExternalClock)},
        {"lDelay", poClk->lDelay},                        {"dwDivider", poClk->dwDivider},
        {"term", poClk->bIsClkGenFlag0() ? 1 : 0},        {"lThreshold", poClk->lThreshold},
        {"dwEdge", poClk->dwEdge},                        {"out", poClk->bIsClkOut() ? 1 : 0},
        {"dwExtRefClock", poClk->dwExtRefClock}};
    // The default of -999 makes a row with an unknown field name fail, as no row expects that
    // value.
    QCOMPARE(oFields.value(sField, -999), llExpected);
    QCOMPARE(oLog.ls, lsSignals);
    // The box must show the fitted divider too, not the 7 that was entered.
    if (sField == "dwDivider")
        QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDivider")->value(), 6);
}

// A mode chosen for all cards keeps only the switched options each card
// offers on the input that mode uses.
void QVX_DlgClockSettingsTest::modeChoiceMasksOptions()
{
    // Both cards get the same switched options but different capability words, so that one choice
    // of mode can leave them with different flags.
    QVX_SettingClk *poMaster = poTwoCards(1000000);
    QVX_SettingClk *poSlave = m_poFix->poSettings()->poGetClkSetting(1);
    poMaster->dwAvailClockModes = poSlave->dwAvailClockModes = 0x1 | 0x8 | 0x400;
    // On input 0 the master offers what all three options need with an external clock; on input 1
    // it has bit 0x1 alone. The slave is set up with 0x2 on input 0 and 0x10 on input 1, so its
    // output is available with an external clock on input 1 but not on input 0.
    poMaster->adwClkFlags = {0x1 | 0x10 | 0x20, 0x1};
    poSlave->adwClkFlags = {0x2, 0x10};
    // 0x23: three options switched on for both cards, including ones they don't offer.
    poMaster->dwClkSetupFlags = poSlave->dwClkSetupFlags = 0x1 | 0x2 | 0x20;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    SignalLog oLog(po);
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxClkMode");

    // The slot takes an index of the box, so the index is looked up from the mode code in the item
    // data.
    po->slClkModeSelected(poBox->findData(0x8u));
    QCOMPARE(poMaster->dwClockMode, 0x8u);
    QCOMPARE(poSlave->dwClockMode, 0x8u);
    QCOMPARE(poMaster->dwClkSetupFlags, 0x1u | 0x2u | 0x20u);
    // The slave's input 0 has output with an internal clock only.
    QCOMPARE(poSlave->dwClkSetupFlags, 0x0u);
    // Two cards have changed, but the choice is announced once.
    QCOMPARE(oLog.ls, QStringList{"clock"});

    // The first choice has already cleared flags on the slave, so both cards get the full set back
    // before the second mode is tried.
    poMaster->dwClkSetupFlags = poSlave->dwClkSetupFlags = 0x1 | 0x2 | 0x20;
    po->slClkModeSelected(poBox->findData(0x400u));
    // Input 1 counts now: of the flags 0x23 the master keeps 0x1 and the slave keeps 0x2, its
    // output, thanks to bit 0x10 in its second word.
    QCOMPARE(poMaster->dwClkSetupFlags, 0x1u);
    QCOMPARE(poSlave->dwClkSetupFlags, 0x2u);
}

// Moves the master role from card 0 to card 1 and back, following what goes along with it: the
// clock mode, the rate, the flags, the stored mask, the slave table and the mode list.
void QVX_DlgClockSettingsTest::masterChange()
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    m_poFix->poAddCard();
    QVX_SettingClk *po0 = m_poFix->poPllClock(0, 20000000);
    QVX_SettingClk *po1 = m_poFix->poPllClock(1, 5000000);
    po0->dwAvailClockModes = 0x1 | 0x8;
    po1->dwAvailClockModes = 0x1 | 0x8 | 0x20;
    po0->dwClockMode = 0x8;
    // Differs from the card's current 5 MHz, so the test can tell which of the two rates becomes
    // the common one.
    po1->qwSetSampleRate = 7000000;
    // As a slave, card 0 will run at the master rate divided by 2.
    po0->dwDivider = 2;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    QCOMPARE(po->dwGetMasterIndex(), 0u);
    SignalLog oLog(po);
    auto *poBox = Fix::poChild<QComboBox>(po, "poComboBoxClkMaster");

    // Card 0 is the master already, so choosing it again must not announce anything.
    po->slClkMasterSelected(poBox->findData(0));
    QCOMPARE(oLog.ls, QStringList());

    po->slClkMasterSelected(poBox->findData(1));
    // The order is part of the check: the mode change is reported before the clock change.
    QCOMPARE(oLog.ls, (QStringList{"mode", "clock"}));
    QCOMPARE(po->dwGetMasterIndex(), 1u);
    // The new master runs at its set rate of 7 MHz, not at 5 MHz. Card 0 takes over the 7 MHz as
    // its sample rate, and with its divider of 2 has an effective rate of 3.5 MHz.
    QCOMPARE(po1->qwSampleRate, 7000000ull);
    QCOMPARE(po0->qwSampleRate, 7000000ull);
    QCOMPARE(po0->dEffSampleRate, 3500000.0);
    QVERIFY(po1->bMaster && !po0->bMaster);
    // Card 1 offers 0x8, the mode of the old master, and takes it over.
    QCOMPARE(po1->dwClockMode, 0x8u);
    QCOMPARE(m_poFix->poSettings()->poGetSettingMode()->dwClkMaster, 0x2u);
    // The table now has card 0 as its one slave row, where card 1 was before.
    QCOMPARE(po->poGetTableState()->oRowDevices, QList<uint32_t>{0});
    // The mode box is refilled from the new master: card 1 offers three modes, card 0 two.
    QCOMPARE(Fix::poChild<QComboBox>(po, "poComboBoxClkMode")->count(), 3);

    // Back to card 0, which does not offer the reference mode of card 1.
    po1->dwClockMode = 0x20;
    po->slClkMasterSelected(poBox->findData(0));
    QCOMPARE(po0->dwClockMode, 0x8u);
}

// With this first card as master, the external mode chosen stays on the master and the two slaves
// go to 0x40. In modeChoiceMasksOptions, with the default cards, the slave gets 0x8 like its
// master.
void QVX_DlgClockSettingsTest::pxiMasterPutsSlavesOnPxiClock()
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard(0x079010);
    m_poFix->poAddCard();
    m_poFix->poAddCard();
    // Every card offers 0x8 as well, so the slaves' 0x40 is not a result of 0x8 being unavailable.
    for (uint32_t i = 0; i < 3; ++i)
        m_poFix->poPllClock(i)->dwAvailClockModes = 0x1 | 0x8 | 0x40;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    po->slClkModeSelected(Fix::poChild<QComboBox>(po, "poComboBoxClkMode")->findData(0x8u));
    QCOMPARE(m_poFix->poSettings()->poGetClkSetting(0)->dwClockMode, 0x8u);
    QCOMPARE(m_poFix->poSettings()->poGetClkSetting(1)->dwClockMode, 0x40u);
    QCOMPARE(m_poFix->poSettings()->poGetClkSetting(2)->dwClockMode, 0x40u);
}

// Follows the warning flag through one session: asked, switched off without a question, asked
// again with the tick for not asking, and then silent.
void QVX_DlgClockSettingsTest::fineClockWarning()
{
    poTwoCards(1000000);
    QVX_Settings *poSettings = m_poFix->poSettings();
    // Bit 0x20 on the master is what makes the check box appear.
    poSettings->poGetClkSetting(0)->adwClkFlags = {0x20, 0};
    poSettings->m_bWarnOnFineClockEnable = true;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    QVERIFY(Fix::bShow(po));
    auto *poFine = Fix::poChild<QCheckBox>(po, "poCheckBoxFineClock");
    QVERIFY(poFine->isVisible());

    {
        // The answerer has to exist before the click, because the box is opened and closed while
        // click() runs. It is checked straight after.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poFine->click();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Fine clock granularity"));
        QCOMPARE(oAnswer.sGetText(), QString("Signal gain is uncalibrated and may vary when using this mode."));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Warning);
    }
    // Answering with OK but without the tick leaves the warning on for the next time.
    QVERIFY(poSettings->m_bWarnOnFineClockEnable);
    // One click on the master's box sets the option on the slave as well.
    QVERIFY(poSettings->poGetClkSetting(0)->bIsClkGenFlag5());
    QVERIFY(poSettings->poGetClkSetting(1)->bIsClkGenFlag5());
    {
        // Switching off never asks.
        QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
        poFine->click();
        QVERIFY(!oNone.poGetDialog() && oNone.sGetTitle().isEmpty());
    }
    QVERIFY(!poSettings->poGetClkSetting(1)->bIsClkGenFlag5());
    {
        // Order matters here: the tick has to be set before OK closes the box.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actAll(
                                                      {QVX_DialogAnswerer::actSetField("poCheckBoxDoNotAsk", true),
                                                       QVX_DialogAnswerer::actClick(QMessageBox::Ok)}));
        poFine->click();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!poSettings->m_bWarnOnFineClockEnable);
    // Switches the option off again, so that the next click switches it on, which is the direction
    // that could ask.
    poFine->click();
    {
        // The option is switched on here, but with the warning turned off no box may appear; the
        // answerer waits for one with a limit of 200.
        QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
        poFine->click();
        QVERIFY(!oNone.poGetDialog() && oNone.sGetTitle().isEmpty());
    }
    QVERIFY(poSettings->poGetClkSetting(1)->bIsClkGenFlag5());

    // A first card of another family is never warned about.
    cleanup();
    // The page was removed before its fixture is replaced. The pointers taken from the first part
    // are invalid from here on, which is why the page, the settings and the check box are fetched
    // again.
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard(0x073340);
    m_poFix->poPllClock(0)->adwClkFlags = {0x20, 0};
    // The warning is enabled, so if no box appears it is due to the card and not to the flag.
    m_poFix->poSettings()->m_bWarnOnFineClockEnable = true;
    po = poPage();
    po->slUpdate(true);
    QVERIFY(Fix::bShow(po));
    QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 200);
    Fix::poChild<QCheckBox>(po, "poCheckBoxFineClock")->click();
    QVERIFY(!oNone.poGetDialog() && oNone.sGetTitle().isEmpty());
    QVERIFY(m_poFix->poSettings()->poGetClkSetting(0)->bIsClkGenFlag5());
}

void QVX_DlgClockSettingsTest::interpolationFactor()
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    m_poFix->poPllClock(0);
    // The first number is the current factor and the third the maximum, as the spin box shows them
    // below.
    m_poFix->vAddInterpolationFactor(150, 1, 200, 1);
    QVX_DlgClockSettings *po = poPage();
    QSignalSpy oSpy(po, &QVX_DlgClockSettings::sigInterpolationChanged);
    po->slUpdate(true);
    auto *poBox = Fix::poChild<QSpinBox>(po, "poSpinBoxInterpolationFactor");
    QCOMPARE(poBox->value(), 150);
    QCOMPARE(poBox->maximum(), 200);

    // Quick changes settle into one announcement of the last value.
    auto *poTimer = Fix::poChild<QTimer>(po, "poTimerInterpolation");
    QVERIFY(poTimer && poTimer->isSingleShot());
    QCOMPARE(poTimer->interval(), 250);
    // The three changes happen without the event loop running in between, so the timer can't fire
    // until all of them are made.
    for (int l : {3, 4, 5})
        poBox->setValue(l);
    QVERIFY(poTimer->isActive());
    QCOMPARE(oSpy.count(), 0);
    // Runs the event loop until the signal has come or the macro's time limit is reached, so the
    // test need not sleep for a fixed time.
    QTRY_COMPARE(oSpy.count(), 1);
    QCOMPARE(oSpy.at(0).at(0).toInt(), 5);
    // Nothing more to come: the settling timer is idle.
    QVERIFY(!poTimer->isActive());
    QCOMPARE(oSpy.count(), 1);

    // A reload is no change of the user's.
    po->slUpdate(false);
    // The reload puts 150, the factor from the settings, in place of the 5 entered above. It
    // changes the value of the box, yet must not start the timer.
    QCOMPARE(poBox->value(), 150);
    QVERIFY(!poTimer->isActive());

    po->slEnableInterpolationSpinbox(false);
    QVERIFY(!poBox->isEnabled());
    // While input is active, a request to enable the box is refused. It takes a new call after the
    // flag is cleared; the flag alone doesn't enable it.
    m_poFix->poSettings()->m_bInputActive = true;
    po->slEnableInterpolationSpinbox(true);
    QVERIFY(!poBox->isEnabled());
    m_poFix->poSettings()->m_bInputActive = false;
    po->slEnableInterpolationSpinbox(true);
    QVERIFY(poBox->isEnabled());
}

// Each row gives a mode and the two capability words, with the controls that must result. The
// short lists name groups of controls that appear together.
void QVX_DlgClockSettingsTest::layouts_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<uint32_t>("dwCaps0");
    QTest::addColumn<uint32_t>("dwCaps1");
    QTest::addColumn<QStringList>("lsShown");
    QTest::addColumn<QString>("sDelaySpecial");

    const QStringList lsMode = {"poLabelMode", "poComboBoxClkMode"};
    const QStringList lsInt = {"poLabelIntClock", "poClkComboSpinBoxIntern"};
    const QStringList lsExt = {"poLabelExtClock", "poClkComboSpinBoxExtern"};
    const QStringList lsRef = {"poLabelRefClock", "poClkComboSpinBoxRefClock", "poButtonRefClockToTime"};
    const QStringList lsTerm = {"poLabelTermination", "poComboBoxTermination"};
    const QStringList lsOut = {"poCheckBoxOut", "poLabelOutputFrequency"};
    const QStringList lsThr = {"poLabelThreshold", "poSpinBoxThreshold"};
    const QStringList lsDelay = {"poLabelDelay", "poSpinBoxDelay"};
    const QStringList lsEdge = {"poLabelEdge", "poComboBoxEdge"};
    const QString sToTime = "poButtonClockToTime";
    // Joins the groups and puts the names into the order of klsClockControls, so rows can name
    // them in any order and still match the result of lsVisible.
    auto ls = [&](std::initializer_list<QStringList> l) {
        QStringList lsAll;
        for (const QStringList &s : l)
            lsAll += s;
        QStringList lsOrdered;
        for (const QString &s : klsClockControls)
            if (lsAll.contains(s))
                lsOrdered << s;
        return lsOrdered;
    };
    // Bits 0 to 17 without 0x4000. Rows with this word show which options a mode leaves out even
    // when the card offers them.
    const uint32_t dwAll = 0x3FFFF & ~0x4000u;
    QTest::newRow("PLL bare") << 0x1u << 0u << 0u << ls({lsMode, lsInt, {sToTime}}) << "";
    // Termination and threshold are missing although their bits are set: they appear with an
    // external or reference clock, not with the PLL alone.
    QTest::newRow("PLL everything") << 0x1u << dwAll << 0u
                                    << ls({lsMode, lsInt, {sToTime}, lsOut, {"poCheckBoxFineClock"}, lsDelay, lsEdge})
                                    << "";
    // Of all the options the quartz modes keep just the output.
    QTest::newRow("Quartz 1") << 0x2u << dwAll << 0u << ls({lsMode, lsInt, {sToTime}, lsOut}) << "";
    QTest::newRow("Quartz 2") << 0x4u << dwAll << 0u << ls({lsMode, lsInt, {sToTime}, lsOut}) << "";
    // 0x2 is the output bit that works for an internal clock, so it doesn't bring up the output
    // controls here.
    QTest::newRow("External bare") << 0x8u << 0x2u << 0u << ls({lsMode, lsExt, {sToTime}, {"poLineEditExtRange"}})
                                   << "";
    QTest::newRow("External everything")
        << 0x8u << dwAll << 0u << ls({lsMode, lsExt, {sToTime}, {"poLineEditExtRange"}, lsTerm, lsOut, lsThr, lsDelay,
                                      lsEdge})
        << "Disabled";
    // The first word is 0, so termination and delay can come from the second word only.
    QTest::newRow("External 1 takes input 1")
        << 0x400u << 0u << (0x1u | 0x100u) << ls({lsMode, lsExt, {sToTime}, {"poLineEditExtRange"}, lsTerm, lsDelay})
        << "Disabled";
    // Bit 0x8 gives a spin box for a divider range, bit 0x4 in the next row a combo box for a
    // list. The divided rate is shown in both cases.
    QTest::newRow("External with divider range")
        << 0x10u << 0x8u << 0u
        << ls({lsMode, lsExt, {sToTime}, {"poLabelDivider", "poSpinBoxDivider", "poLabelDividedSRate",
                                          "poLineEditDividedSRate", "poLineEditExtRange"}})
        << "";
    QTest::newRow("External with divider list")
        << 0x10u << 0x4u << 0u
        << ls({lsMode, lsExt, {sToTime}, {"poLabelComboDivider", "poComboBoxDivider", "poLabelDividedSRate",
                                          "poLineEditDividedSRate", "poLineEditExtRange"}})
        << "";
    // Here 0x10 brings the output, and 0x10000 the delay without a special text. The PXI row gets
    // its output from 0x2 and its delay from 0x100, with "Disabled" as the special text.
    QTest::newRow("External reference")
        << 0x20u << (0x1u | 0x10u | 0x20u | 0x80u | 0x10000u)
        << 0u << ls({lsMode, lsInt, {sToTime}, lsRef, lsTerm, lsOut, {"poCheckBoxFineClock"}, lsThr, lsDelay})
        << "";
    QTest::newRow("PXI reference") << 0x40u << (0x2u | 0x100u | 0x200u) << 0u
                                   << ls({lsMode, lsInt, {sToTime}, lsRef, lsOut, lsDelay, lsEdge}) << "Disabled";
}

// One row per mode: the controls shown, the delay box's special text.
void QVX_DlgClockSettingsTest::layouts()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(uint32_t, dwCaps0);
    QFETCH(uint32_t, dwCaps1);
    QFETCH(QStringList, lsShown);
    QFETCH(QString, sDelaySpecial);

    QVX_SettingClk *poClk = poModeCard(dwMode, dwCaps0, dwCaps1);
    poClk->adwExtRanges = {25000000};
    poClk->adwClockDividers = {1, 2, 4, 8};
    poClk->dwDivider = 2;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    QCOMPARE(lsVisible(po, klsClockControls), lsShown);
    // A hidden delay box keeps whatever text it had, so it is compared only where the row expects
    // the box.
    if (lsShown.contains("poSpinBoxDelay"))
        QCOMPARE(Fix::poChild<QSpinBox>(po, "poSpinBoxDelay")->specialValueText(), sDelaySpecial);
    // For the list bit 0x4 the four divider words are the entries themselves, and the stored
    // divider 2 must be the selected one.
    if (dwMode == 0x10 && (dwCaps0 & 0x4)) {
        auto *poDiv = Fix::poChild<QComboBox>(po, "poComboBoxDivider");
        QCOMPARE(lsComboTexts(poDiv), (QStringList{"1", "2", "4", "8"}));
        QCOMPARE(poDiv->currentText(), QString("2"));
    }
}

// The line names the first range whose limit lies strictly above the clock.
void QVX_DlgClockSettingsTest::rangeLine_data()
{
    QTest::addColumn<QVector<uint32_t>>("adwRanges");
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<qulonglong>("qwClock");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<qulonglong>("qwWrittenBack");

    const QVector<uint32_t> adwThree = {25000000, 50000000, 100000000};
    // 30 MHz is not below 25 MHz but is below 50 MHz, hence the second range.
    QTest::newRow("second of three") << adwThree << 0x8u << 30000000ull << "EXRANGE_S (< 50.000 MHz)" << 30000000ull;
    QTest::newRow("first of three") << adwThree << 0x8u << 1000ull << "EXRANGE_SINGLE (< 25.000 MHz)" << 1000ull;
    // 100 MHz equals the highest limit and isn't below it, so no range fits and the text is empty.
    QTest::newRow("above all") << adwThree << 0x8u << 100000000ull << "" << 100000000ull;
    // With a single limit there are two texts, and the limit itself belongs to HIGH: 25000000 is
    // HIGH, 24999999 is LOW.
    QTest::newRow("single, at the limit") << QVector<uint32_t>{25000000} << 0x8u << 25000000ull
                                          << "EXRANGE HIGH (>= 25.000 MHz)" << 25000000ull;
    QTest::newRow("single, below") << QVector<uint32_t>{25000000} << 0x8u << 24999999ull
                                   << "EXRANGE LOW (< 25.000 MHz)" << 24999999ull;
    // The clock is clamped into the input's range and written back.
    QTest::newRow("above the maximum") << adwThree << 0x8u << 2000000000ull << "" << 1000000000ull;
    // 100 Hz is below the 5000 Hz minimum of input 1, so 5000 is stored and the range is chosen
    // for that value.
    QTest::newRow("input 1 below its minimum")
        << adwThree << 0x400u << 100ull << "EXRANGE_SINGLE (< 25.000 MHz)" << 5000ull;
    // With the divider the divided clock is compared: 60 MHz / 2.
    QTest::newRow("divided clock") << adwThree << 0x10u << 60000000ull << "EXRANGE_S (< 50.000 MHz)" << 60000000ull;
}

void QVX_DlgClockSettingsTest::rangeLine()
{
    QFETCH(QVector<uint32_t>, adwRanges);
    QFETCH(uint32_t, dwMode);
    QFETCH(qulonglong, qwClock);
    QFETCH(QString, sText);
    QFETCH(qulonglong, qwWrittenBack);

    // The divider bit 0x8 matters for mode 0x10 alone; the other rows compare the undivided clock
    // although a divider of 2 is stored.
    QVX_SettingClk *poClk = poModeCard(dwMode, 0x8);
    poClk->adwExtRanges = adwRanges;
    poClk->qwExternalClock = qwClock;
    poClk->dwMinExtClock2 = 5000;
    poClk->adwClockDividers = {1, 8, 1};
    poClk->dwDivider = 2;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    QCOMPARE(Fix::poChild<QLineEdit>(po, "poLineEditExtRange")->text(), sText);
    // For the divider row this also shows that the division serves the comparison only: the stored
    // clock remains 60 MHz.
    QCOMPARE(qulonglong(poClk->qwExternalClock), qwWrittenBack);
    QCOMPARE(Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxExtern")->dGetValue(), double(qwWrittenBack));
}

// An empty ldPresets means that a continuous range is expected in place of a list. Rates are in
// hertz and ascending.
void QVX_DlgClockSettingsTest::presetLists_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<uint32_t>("dwCaps");
    QTest::addColumn<QVector<uint32_t>>("adwDividers");
    QTest::addColumn<uint32_t>("dwSetFlags");
    QTest::addColumn<QList<double>>("ldPresets");

    // The quartz runs at 100 MHz: divided by 8, 4, 2 and 1 it gives 12.5, 25, 50 and 100 MHz.
    QTest::newRow("quartz 1 by its dividers")
        << 0x2u << 0u << QVector<uint32_t>{1, 2, 4, 8} << 0u << QList<double>{12.5e6, 25e6, 50e6, 100e6};
    // The third word is the factor between neighbours. From 100 MHz, dividing by 4 gives 25, 6.25
    // and 1.5625 MHz and 390625 Hz; the next, about 97.7 kHz, is below the 100 kHz minimum and
    // ends the list.
    QTest::newRow("PLL geometric") << 0x1u << 0x40u << QVector<uint32_t>{0, 0, 4} << 0u
                                   << QList<double>{390625, 1562500, 6250000, 25e6, 100e6};
    // Fine clock on: the plain range instead of the geometric list.
    QTest::newRow("PLL geometric, fine clock on") << 0x1u << 0x40u << QVector<uint32_t>{0, 0, 4} << 0x20u
                                                  << QList<double>();
    // A divider below 2 would never shrink the rate: the list stays finite.
    QTest::newRow("PLL geometric, divider 1") << 0x1u << 0x40u << QVector<uint32_t>{0, 0, 1} << 0u
                                              << QList<double>{100e6};
    QTest::newRow("PLL geometric, divider 0") << 0x1u << 0x40u << QVector<uint32_t>{0, 0, 0} << 0u
                                              << QList<double>{100e6};
    // Bases 80 and 100 MHz divided by 10 down to 100 kHz, sorted.
    QTest::newRow("PLL bases") << 0x1u << 0x8000u << QVector<uint32_t>{0, 0, 10, 2, 80, 100} << 0u
                               << QList<double>{1e5, 8e5, 1e6, 8e6, 10e6, 80e6, 100e6};
    // One base of 50 MHz with a factor of 1: as the rate can't shrink, the base itself is the
    // whole list.
    QTest::newRow("PLL bases, divider 1") << 0x1u << 0x8000u << QVector<uint32_t>{0, 0, 1, 1, 50} << 0u
                                          << QList<double>{50e6};
    // The reference mode builds the same list as the PLL from the same words.
    QTest::newRow("reference geometric") << 0x20u << 0x40u << QVector<uint32_t>{0, 0, 4} << 0u
                                         << QList<double>{390625, 1562500, 6250000, 25e6, 100e6};
}

void QVX_DlgClockSettingsTest::presetLists()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(uint32_t, dwCaps);
    QFETCH(QVector<uint32_t>, adwDividers);
    QFETCH(uint32_t, dwSetFlags);
    QFETCH(QList<double>, ldPresets);

    QVX_SettingClk *poClk = poModeCard(dwMode, dwCaps);
    // The lower end of both kinds of result: it stops the geometric lists and is the minimum of
    // the continuous range.
    poClk->dwMinIntClock = 100000;
    poClk->adwClockDividers = adwDividers;
    poClk->dwClkSetupFlags = dwSetFlags;
    // Both rates are 25 MHz, which is an entry of the geometric lists and lies within the
    // continuous range.
    poClk->qwSetSampleRate = 25000000;
    poClk->qwSampleRate = 25000000;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    auto *poBox = Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxIntern");
    // The presets sit in the combo box inside the widget, with the rate in hertz as item data.
    auto *poCombo = poBox->findChild<QComboBox *>("comboBox");
    QList<double> ld;
    for (int i = 0; i < poCombo->count(); ++i)
        ld << poCombo->itemData(i).toDouble();
    if (ldPresets.isEmpty()) {
        // The continuous range: minimum to maximum with the box's own presets.
        QCOMPARE(poBox->dGetMinimum(), 100000.0);
        QCOMPARE(poBox->dGetMaximum(), 100e6);
    } else {
        QCOMPARE(ld, ldPresets);
    }
}

// With several cards the PLL, reference and PXI layouts keep the master below
// what the slaves can follow; the others do not.
void QVX_DlgClockSettingsTest::slaveLimitsMaster()
{
    // The external mode comes last because its branch leaves the loop body early, without the
    // cleanup at the end; Qt Test's own call takes care of that.
    for (uint32_t dwMode : {0x1u, 0x20u, 0x40u, 0x8u}) {
        QVX_SettingClk *poMaster = poTwoCards(80000000);
        // Takes back the 10 GHz that poTwoCards allows, so that 200 MHz is the limit when no slave
        // holds the master down.
        poMaster->qwMaxIntClock = 200000000;
        poMaster->dwAvailClockModes = 0x1 | 0x8 | 0x20 | 0x40;
        poMaster->dwClockMode = dwMode;
        poMaster->dwMinRefClock = poMaster->dwMaxRefClock = 10000000;
        QVX_SettingClk *poSlave = m_poFix->poSettings()->poGetClkSetting(1);
        poSlave->qwMaxIntClock = 50000000;
        // Without the list bit the words are minimum 1, maximum 2 and step 1, so the slave can
        // divide by 2 at most.
        poSlave->adwClockDividers = {1, 2, 1};
        QVX_DlgClockSettings *po = poPage();
        po->slUpdate(true);
        auto *poBox = Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxIntern");
        if (dwMode == 0x8) {
            // The external layout hides the internal clock box, so there is no maximum to check.
            QCOMPARE(poBox->isVisibleTo(po), false);
            continue;
        }
        // 200 MHz / 2 is above 50 MHz: the slave cannot follow beyond 50 MHz.
        QCOMPARE(poBox->dGetMaximum(), 50e6);
        // The 80 MHz the master started with is above the new maximum and is brought down to it.
        QCOMPARE(poBox->dGetValue(), 50e6);
        // A list slave that reaches its maximum with its second divider does not limit.
        m_poPage.reset();
        poSlave->adwClkFlags = {QVXE_CLKFLAG_DIVLIST, 0};
        // Now a list: 200 MHz / 4 is 50 MHz, exactly the slave's maximum, so the master may use
        // its full 200 MHz.
        poSlave->adwClockDividers = {1, 4};
        po = poPage();
        po->slUpdate(true);
        QCOMPARE(Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxIntern")->dGetMaximum(), 200e6);
        // Removes page and fixture in the right order before poTwoCards replaces the fixture in
        // the next round.
        cleanup();
    }
}

// dwFitted is the divider expected back. It is compared only in rows with a true result; in the
// others it merely repeats the request.
void QVX_DlgClockSettingsTest::slaveDivider_data()
{
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<QVector<uint32_t>>("adwDividers");
    QTest::addColumn<qulonglong>("qwMaster");
    QTest::addColumn<qulonglong>("qwAbsMax");
    QTest::addColumn<uint32_t>("dwMinRate");
    QTest::addColumn<uint32_t>("dwRequested");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<uint32_t>("dwFitted");

    const uint32_t dwCont = QVXE_CLKFLAG_DIVCONT;
    const QVector<uint32_t> adw = {2, 8192, 2};
    QTest::newRow("off grid up") << dwCont << adw << 100000000ull << 100000000ull << 1000u << 5u << true << 6u;
    // A divider of 1 is below the minimum of 2, yet it is accepted when the slave can run at the
    // master rate.
    QTest::newRow("1 stays") << dwCont << adw << 100000000ull << 100000000ull << 1000u << 1u << true << 1u;
    QTest::newRow("above the maximum") << dwCont << adw << 100000000ull << 100000000ull << 1000u << 9000u << true
                                       << 8192u;
    // 200 MHz undivided exceeds the slave's 100 MHz, so 1 is not accepted here and the first
    // divider of the range, 2, is taken.
    QTest::newRow("1 too fast") << dwCont << adw << 200000000ull << 100000000ull << 1000u << 1u << true << 2u;
    // 100 MHz / 1000 = 100 kHz is below 1 MHz: down in steps of 2 to 100.
    QTest::newRow("too slow, lowered") << dwCont << adw << 100000000ull << 100000000ull << 1000000u << 1000u << true
                                       << 100u;
    // 100 MHz / 2 = 50 MHz is below 60 MHz and 2 is the minimum.
    QTest::newRow("too slow at the minimum") << dwCont << adw << 100000000ull << 100000000ull << 60000000u << 4u
                                             << false << 4u;
    // Even the maximum divider is too fast for the slave.
    QTest::newRow("too fast at the maximum") << dwCont << QVector<uint32_t>{2, 8, 2} << 1000000000ull << 100000000ull
                                             << 1000u << 4u << false << 4u;
    // For a list the words are the entries, not minimum, maximum and step, so there is no grid to
    // fit 3 onto.
    QTest::newRow("list dividers are not fitted")
        << uint32_t(QVXE_CLKFLAG_DIVLIST) << QVector<uint32_t>{1, 2, 4} << 100000000ull << 100000000ull << 1000u
        << 3u << false << 3u;
    // Reported step 0 counts as 1, maximum 0 offers nothing to fit.
    QTest::newRow("step 0") << dwCont << QVector<uint32_t>{2, 8192, 0} << 100000000ull << 100000000ull << 1000u << 5u
                            << true << 5u;
    QTest::newRow("maximum 0") << dwCont << QVector<uint32_t>{2, 0, 2} << 100000000ull << 100000000ull << 1000u << 5u
                               << false << 5u;
    // 64-bit rates: 10 GHz / 50 = 200 MHz is too fast, 10 GHz / 100 = 100 MHz fits.
    QTest::newRow("master above 4.29 GHz") << dwCont << QVector<uint32_t>{2, 8192, 50} << 10000000000ull
                                           << 100000000ull << 1000u << 52u << true << 102u;
}

void QVX_DlgClockSettingsTest::slaveDivider()
{
    QFETCH(uint32_t, dwFlags);
    QFETCH(QVector<uint32_t>, adwDividers);
    QFETCH(qulonglong, qwMaster);
    QFETCH(qulonglong, qwAbsMax);
    QFETCH(uint32_t, dwMinRate);
    QFETCH(uint32_t, dwRequested);
    QFETCH(bool, bResult);
    QFETCH(uint32_t, dwFitted);

    // The slave's limits are changed after the update, so the check has to read them from the
    // settings at the time of the call.
    poTwoCards(qwMaster);
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    // Makes sure that the page took the master rate as given; if it were clamped, the expected
    // dividers would be wrong.
    QCOMPARE(po->qwGetMasterRate(), quint64(qwMaster));
    QVX_SettingClk *poSlave = m_poFix->poSettings()->poGetClkSetting(1);
    poSlave->adwClkFlags = {dwFlags, 0};
    poSlave->adwClockDividers = adwDividers;
    poSlave->qwAbsMaxClock = qwAbsMax;
    poSlave->dwMinIntClock = dwMinRate;
    // Goes in as the request and comes back fitted. In the 10 GHz row 52 gives about 192 MHz, too
    // fast for 100 MHz; one step of 50 further, 102 gives about 98 MHz.
    uint32_t dwDivider = dwRequested;
    QCOMPARE(po->bCheckSlaveDivider(1, dwDivider), bResult);
    if (bResult)
        QCOMPARE(dwDivider, dwFitted);
}

// dwOwnDivider is the divider the slave already has. It matters because a rate the slave is
// running at is accepted as it is.
void QVX_DlgClockSettingsTest::slaveRate_data()
{
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<QVector<uint32_t>>("adwDividers");
    QTest::addColumn<uint32_t>("dwMasterMode");
    QTest::addColumn<qulonglong>("qwMaster");
    QTest::addColumn<uint32_t>("dwOwnDivider");
    QTest::addColumn<double>("dRequested");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<uint32_t>("dwFitted");
    QTest::addColumn<double>("dFitted");

    const uint32_t dwList = QVXE_CLKFLAG_DIVLIST;
    const uint32_t dwCont = QVXE_CLKFLAG_DIVCONT;
    const QVector<uint32_t> adwList = {1, 2, 4, 8};
    const QVector<uint32_t> adwCont = {2, 8192, 2};
    // The choice is the fastest rate that doesn't exceed the request: 100 MHz / 2 is above 30 MHz,
    // 100 MHz / 4 is 25 MHz.
    QTest::newRow("list 30 MHz") << dwList << adwList << 0x1u << 100000000ull << 1u << 30e6 << true << 4u << 25e6;
    // Even the largest divider gives 12.5 MHz, which is above 10 MHz, so the request is refused.
    QTest::newRow("list 10 MHz") << dwList << adwList << 0x1u << 100000000ull << 1u << 10e6 << false << 0u << 0.0;
    // The own divider of 3 keeps the slave away from the requested rate, so the 1 must be found in
    // the list.
    QTest::newRow("list at the master rate") << dwList << adwList << 0x1u << 100000000ull << 3u << 100e6 << true << 1u
                                             << 100e6;
    // Clamped to the slave's 100 MHz first.
    QTest::newRow("list above the maximum") << dwList << adwList << 0x1u << 200000000ull << 3u << 300e6 << true << 2u
                                            << 100e6;
    QTest::newRow("range 30 MHz") << dwCont << adwCont << 0x1u << 100000000ull << 1u << 30e6 << true << 4u << 25e6;
    // 100 / 40 is 2.5, raised to 3 and then to 4 by the step of 2. Rounding down to 2 would give
    // 50 MHz, more than requested.
    QTest::newRow("range 40 MHz") << dwCont << adwCont << 0x1u << 100000000ull << 1u << 40e6 << true << 4u << 25e6;
    // 100 MHz / 4 is the rate the slave has now, so it is accepted although 4 isn't in the list.
    QTest::newRow("already running there") << dwList << QVector<uint32_t>{1, 2} << 0x1u << 100000000ull << 4u << 25e6
                                           << true << 4u << 25e6;
    // Below the slave's 1 kHz minimum: raised to it first.
    QTest::newRow("range below the minimum") << dwCont << adwCont << 0x1u << 100000000ull << 1u << 10.0 << true
                                             << 8192u << 12207.0;
    // A slave without a divider must follow an external master at 50 MHz. In the next row the
    // master uses its internal clock, and the slave gets the 20 MHz it asks for.
    QTest::newRow("no divider, external master")
        << uint32_t(QVXE_CLKFLAG_DIVNONE) << QVector<uint32_t>() << 0x8u << 50000000ull << 1u << 20e6 << true << 1u
        << 50e6;
    QTest::newRow("no divider, own rate") << uint32_t(QVXE_CLKFLAG_DIVNONE) << QVector<uint32_t>() << 0x1u
                                          << 50000000ull << 1u << 20e6 << true << 1u << 20e6;
    // 6 GHz / ceil(6 GHz / 1.5 GHz) = 1.5 GHz exactly, 64-bit throughout.
    QTest::newRow("master above 4.29 GHz") << dwCont << QVector<uint32_t>{1, 8192, 1} << 0x1u << 6000000000ull << 1u
                                           << 1.4e9 << true << 5u << 1.2e9;
    // A maximum of 0 leaves no divider to choose, so the request is refused.
    QTest::newRow("range maximum 0") << dwCont << QVector<uint32_t>{2, 0, 2} << 0x1u << 100000000ull << 1u << 30e6
                                     << false << 0u << 0.0;
}

void QVX_DlgClockSettingsTest::slaveRate()
{
    QFETCH(uint32_t, dwFlags);
    QFETCH(QVector<uint32_t>, adwDividers);
    QFETCH(uint32_t, dwMasterMode);
    QFETCH(qulonglong, qwMaster);
    QFETCH(uint32_t, dwOwnDivider);
    QFETCH(double, dRequested);
    QFETCH(bool, bResult);
    QFETCH(uint32_t, dwFitted);
    QFETCH(double, dFitted);

    QVX_SettingClk *poMaster = poTwoCards(qwMaster);
    poMaster->dwAvailClockModes = 0x1 | 0x8;
    poMaster->dwClockMode = dwMasterMode;
    // The external limits are opened wide so that the page doesn't clamp the clock set below, not
    // even at 6 GHz.
    poMaster->dwMinExtClock = 0;
    poMaster->qwMaxExtClock = 10000000000ULL;
    // Both clock sources have the same rate, so the master rate is qwMaster in internal and
    // external mode alike.
    poMaster->qwExternalClock = qwMaster;
    QVX_DlgClockSettings *po = poPage();
    po->slUpdate(true);
    QCOMPARE(po->qwGetMasterRate(), quint64(qwMaster));
    QVX_SettingClk *poSlave = m_poFix->poSettings()->poGetClkSetting(1);
    poSlave->adwClkFlags = {dwFlags, 0};
    poSlave->adwClockDividers = adwDividers;
    poSlave->dwDivider = dwOwnDivider;
    // Low masters get a slave limit of 100 MHz, which the request for 300 MHz runs into. For the 6
    // GHz master the limit is raised, so that 1.4 GHz is fitted by its divider: 6 / 1.4 is about
    // 4.3, raised to 5, which gives 1.2 GHz.
    poSlave->qwMaxIntClock = qwMaster > 4000000000ULL ? 10000000000ULL : 100000000;
    uint32_t dwDivider = 0;
    double dRate = dRequested;
    // The divider is a pure result; the rate goes in as the request and comes back as the rate
    // reached.
    QCOMPARE(po->bCheckSlaveRate(1, dwDivider, dRate), bResult);
    if (bResult) {
        QCOMPARE(dwDivider, dwFitted);
        QCOMPARE(dRate, dFitted);
    }
}

// The result is true when the divider reaches the target without being clamped. The divider is set
// in both cases, so each row states it.
void QVX_DlgClockSettingsTest::dividerForRate_data()
{
    QTest::addColumn<uint32_t>("dwMin");
    QTest::addColumn<uint32_t>("dwMax");
    QTest::addColumn<uint32_t>("dwStep");
    QTest::addColumn<qulonglong>("qwMaster");
    QTest::addColumn<qulonglong>("qwTarget");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<uint32_t>("dwDivider");

    QTest::newRow("exact") << 2u << 8192u << 2u << 100000000ull << 25000000ull << true << 4u;
    QTest::newRow("ceil then step") << 2u << 8192u << 2u << 100000000ull << 40000000ull << true << 4u;
    // Gives 1 even though the minimum is 2: at the master rate no division is needed.
    QTest::newRow("at or above the master") << 2u << 8192u << 2u << 100000000ull << 100000000ull << true << 1u;
    // 100 would be needed but 16 is the largest, so the rate stays above the target and the result
    // is false.
    QTest::newRow("clamped to the maximum") << 2u << 16u << 2u << 100000000ull << 1000000ull << false << 16u;
    // 2 would be exact but the smallest is 8, which gives 12.5 MHz instead of 50 MHz: clamped, so
    // false.
    QTest::newRow("clamped to the minimum") << 8u << 16u << 2u << 100000000ull << 50000000ull << false << 8u;
    QTest::newRow("step 0 counts as 1") << 2u << 8192u << 0u << 100000000ull << 30000000ull << true << 4u;
    // A target of 0 can't be divided by, so the largest divider is returned, with false.
    QTest::newRow("target 0: the slowest") << 2u << 8192u << 2u << 100000000ull << 0ull << false << 8192u;
    // 8.6 / 3 is about 2.87, raised to 3. Cut to 32 bits the master would be 10065408 Hz, below
    // the target, and the result would be 1.
    QTest::newRow("64-bit master") << 1u << 8192u << 1u << 8600000000ull << 3000000000ull << true << 3u;
}

void QVX_DlgClockSettingsTest::dividerForRate()
{
    QFETCH(uint32_t, dwMin);
    QFETCH(uint32_t, dwMax);
    QFETCH(uint32_t, dwStep);
    QFETCH(qulonglong, qwMaster);
    QFETCH(qulonglong, qwTarget);
    QFETCH(bool, bResult);
    QFETCH(uint32_t, dwDivider);

    uint32_t dw = 0;
    // A static function that works on its arguments alone, so neither page nor cards are needed.
    QCOMPARE(QVX_DlgClockSettings::bDividerForRate(dwMin, dwMax, dwStep, qwMaster, qwTarget, dw), bResult);
    QCOMPARE(dw, dwDivider);
}

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(QVX_DlgClockSettingsTest)
#include "qvxdlgclocksettings_test.moc"
