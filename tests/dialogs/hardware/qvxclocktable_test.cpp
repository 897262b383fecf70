// SPDX-License-Identifier: GPL-3.0-or-later
// The clock page's slave table on cards made by hand: its rows and headers,
// which cells open which editor for each card family, the values the editors
// and the header clicks write into the slaves' clock settings, a commit that
// arrives after the rows were rebuilt, and the divider spin box's steps.
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dividerspinbox.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "qvxe_structs.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "dialogs/hardware/tablewidgetclockstate.h"

namespace {

using Fix = QVX_SetupPageFixture;

constexpr uint32_t kSeries3 = 0x034440;
constexpr uint32_t kSeries7 = 0x074440;
constexpr uint32_t kSeries10 = 0x0A4440;

// The kind of editor a cell opens: "" none, else the editor's class.
QString sEditorKind(QTableWidget *poTable, int lRow, int lCol)
{
    const QModelIndex oIndex = poTable->model()->index(lRow, lCol);
    poTable->edit(oIndex);
    QWidget *poEditor = poTable->indexWidget(oIndex);
    if (!poEditor)
        return QString();
    const QString sKind = QString::fromLatin1(poEditor->metaObject()->className());
    // Closed as it opened: the test only asks which editor it is.
    Q_EMIT poTable->itemDelegate()->closeEditor(poEditor);
    QCoreApplication::processEvents();
    return sKind;
}

QStringList lsRowTexts(const QTableWidget *poTable, int lRow)
{
    QStringList ls;
    for (int lCol = 0; lCol < poTable->columnCount(); ++lCol)
        ls << (poTable->item(lRow, lCol) ? poTable->item(lRow, lCol)->text() : QStringLiteral("-"));
    return ls;
}

}  // namespace

class QVX_ClockTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void rowsFollowTheMaster();
    void editorsByCard_data();
    void editorsByCard();
    void editorsStartAtTheCell();
    void editorValues_data();
    void editorValues();
    void staleCommitIsDropped();
    void timeEntryMovesThePage();
    void headerCopies_data();
    void headerCopies();
    void externalClockDisablesCells();
    void dividerSteps_data();
    void dividerSteps();

private:
    // Master card 0 at qwMaster Hz, then one slave per type code: PLL clock,
    // continuous dividers 1 to 8192, clock output, delay -100 to 95 step 10.
    QVX_DlgClockSettings *poPage(const QList<uint32_t> &lTypes, uint64_t qwMaster = 10000000);
    QTableWidget *poTable() const { return Fix::poChild<QTableWidget>(m_poPage.get(), "poTableClock"); }
    QWidget *poOpen(int lRow, int lCol);
    QVX_SettingClk *poClk(uint32_t dwDev) const { return m_poFix->poSettings()->poGetClkSetting(dwDev); }

    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgClockSettings> m_poPage;
    QStringList m_lsSignals;
};

void QVX_ClockTableTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
    m_lsSignals.clear();
}

QVX_DlgClockSettings *QVX_ClockTableTest::poPage(const QList<uint32_t> &lTypes, uint64_t qwMaster)
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    QVX_SettingClk *poMaster = m_poFix->poPllClock(0, qwMaster);
    poMaster->qwMaxIntClock = 10000000000ULL;
    for (uint32_t dwType : lTypes) {
        m_poFix->poAddCard(dwType);
        QVX_SettingClk *po = m_poFix->poPllClock(m_poFix->poSettings()->dwGetDeviceCount() - 1, 1000000);
        po->adwClkFlags = {QVXE_CLKFLAG_DIVCONT | QVXE_CLKFLAG_OUTPUTINT, 0};
        po->lMinDelay = -100;
        po->lMaxDelay = 95;
        po->lDelayStep = 10;
    }
    m_poPage = std::make_unique<QVX_DlgClockSettings>(m_poFix->poSettings());
    QObject::connect(m_poPage.get(), &QVX_DlgClockSettings::sigClockSettingsChanged, [this] { m_lsSignals << "clock"; });
    QObject::connect(m_poPage.get(), &QVX_DlgClockSettings::sigMultiPurposeChanged,
                     [this](uint32_t dwDev, QVX_SettingObject *po) {
                         m_lsSignals << QStringLiteral("mp:%1:%2").arg(dwDev).arg(po ? po->dwGetType() : 99);
                     });
    return m_poPage.get();
}

// Starts the page (after the test adjusted the cards) and shows it.
#define START_PAGE()                                  \
    do {                                              \
        m_poPage->slUpdate(true);                     \
        QVERIFY(Fix::bShow(m_poPage.get(), 700, 500)); \
        m_lsSignals.clear();                          \
    } while (false)

QWidget *QVX_ClockTableTest::poOpen(int lRow, int lCol)
{
    // One editor at a time, as the view opens them.
    if (QWidget *poOpenEditor = poTable()->findChild<QWidget *>(QStringLiteral("poOpenEditor"))) {
        poOpenEditor->setObjectName(QString());
        Q_EMIT poTable()->itemDelegate()->closeEditor(poOpenEditor);
        QCoreApplication::processEvents();
    }
    const QModelIndex oIndex = poTable()->model()->index(lRow, lCol);
    poTable()->edit(oIndex);
    QWidget *po = poTable()->indexWidget(oIndex);
    if (po) {
        po->setObjectName(QStringLiteral("poOpenEditor"));
        po->setFocus();
    }
    return po;
}

// Three cards: the master's row is left out; a master change rebuilds the
// rows with the old master as a slave.
void QVX_ClockTableTest::rowsFollowTheMaster()
{
    QVX_DlgClockSettings *po = poPage({kSeries3, kSeries10});
    poClk(2)->lDelay = -30;
    poClk(2)->vSetClkOut(true);
    poClk(2)->dwOutputFrequency = 10000000;
    START_PAGE();
    QTableWidget *poTab = poTable();
    QVERIFY(poTab->isVisible());
    QCOMPARE(po->poGetTableState()->oRowDevices, (QList<uint32_t>{1, 2}));
    QStringList lsHeaders;
    QList<int> lWidths;
    for (int lCol = 0; lCol < poTab->columnCount(); ++lCol) {
        lsHeaders << poTab->horizontalHeaderItem(lCol)->text();
        lWidths << poTab->columnWidth(lCol);
    }
    QCOMPARE(lsHeaders, (QStringList{"SampleRate", "Divider", "Output", "Output Frequency", "Clock Delay"}));
    QCOMPARE(lWidths, (QList<int>{100, 50, 60, 120, 66}));
    const QVX_Settings *poSet = m_poFix->poSettings();
    QCOMPARE(poTab->verticalHeaderItem(0)->text(), poSet->poGetDevice(1)->sGetDisplayName());
    QCOMPARE(poTab->verticalHeaderItem(1)->text(), poSet->poGetDevice(2)->sGetDisplayName());
    QCOMPARE(poTab->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    for (int lRow = 0; lRow < 2; ++lRow) {
        QCOMPARE(poTab->rowHeight(lRow), 23);
        for (int lCol = 0; lCol < 5; ++lCol)
            QCOMPARE(poTab->item(lRow, lCol)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    }
    // The rows show the slaves as the cards reported them.
    QCOMPARE(lsRowTexts(poTab, 0), (QStringList{"1 MHz", "1", "Disabled", "", "0 ps"}));
    QCOMPARE(lsRowTexts(poTab, 1), (QStringList{"1 MHz", "1", "Enabled", "10.000 MHz", "-30 ps"}));

    // The row header's tool tip names the card's type; past the last row, card 0's.
    QHeaderView *poRows = poTab->verticalHeader();
    for (const auto &oCase : {qMakePair(23 + 5, 2u), qMakePair(3 * 23 + 5, 0u)}) {
        QHelpEvent oEvent(QEvent::ToolTip, QPoint(5, oCase.first), poRows->viewport()->mapToGlobal(QPoint(5, oCase.first)));
        QApplication::sendEvent(poRows->viewport(), &oEvent);
        QCOMPARE(poRows->toolTip(), poSet->poGetDevice(oCase.second)->m_sTypeName);
    }
    QVERIFY(poSet->poGetDevice(2)->m_sTypeName != poSet->poGetDevice(0)->m_sTypeName);

    auto *poMasterBox = Fix::poChild<QComboBox>(po, "poComboBoxClkMaster");
    po->slClkMasterSelected(poMasterBox->findData(2));
    QCOMPARE(po->poGetTableState()->oRowDevices, (QList<uint32_t>{0, 1}));
    QCOMPARE(poTab->rowCount(), 2);
    QCOMPARE(poTab->verticalHeaderItem(0)->text(), poSet->poGetDevice(0)->sGetDisplayName());
    QCOMPARE(lsRowTexts(poTab, 0).at(1), QStringLiteral("1"));
    QCOMPARE(poTab->rowHeight(1), 23);
}

void QVX_ClockTableTest::editorsByCard_data()
{
    QTest::addColumn<uint32_t>("dwType");
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<QStringList>("lsEditors");
    QTest::addColumn<bool>("bDividerShown");

    const QString sClock = "QVX_ClockComboSpinBox";
    const QString sCombo = "QComboBox";
    const QString sSpin = "QSpinBox";
    const uint32_t dwRange = QVXE_CLKFLAG_DIVCONT;
    const uint32_t dwList = QVXE_CLKFLAG_DIVLIST;
    const uint32_t dwNone = QVXE_CLKFLAG_DIVNONE;
    QTest::newRow("series 3, divider range, output") << kSeries3 << (dwRange | 0x2)
        << QStringList{sClock, "QVX_DividerSpinBox", sCombo, "", sSpin} << true;
    QTest::newRow("series 3, divider list, output with ext. clock") << kSeries3 << (dwList | 0x10)
        << QStringList{sClock, sCombo, sCombo, "", sSpin} << true;
    QTest::newRow("series 3, no dividers, no output") << kSeries3 << dwNone
        << QStringList{sClock, "", "", "", sSpin} << false;
    QTest::newRow("series 7") << kSeries7 << (dwRange | 0x2) << QStringList{"", "", sCombo, "", ""} << true;
    QTest::newRow("series 7, no output") << kSeries7 << dwRange << QStringList{"", "", "", "", ""} << true;
    QTest::newRow("series 10") << kSeries10 << (dwRange | 0x2) << QStringList{"", "", sCombo, "", sSpin} << true;
}

// Which cells of a slave's row open which editor, by its series, dividers
// and clock output; a card without output keeps "not available" in both
// displays.
void QVX_ClockTableTest::editorsByCard()
{
    QFETCH(uint32_t, dwType);
    QFETCH(uint32_t, dwFlags);
    QFETCH(QStringList, lsEditors);
    QFETCH(bool, bDividerShown);
    poPage({dwType});
    poClk(1)->adwClkFlags = {dwFlags, 0};
    poClk(1)->vClearLists();
    for (uint32_t dw : {2u, 4u, 8u})
        poClk(1)->vAddDivider(dw);
    START_PAGE();
    QTableWidget *poTab = poTable();
    QCOMPARE(poTab->rowCount(), 1);
    QStringList lsKinds;
    for (int lCol = 0; lCol < 5; ++lCol)
        lsKinds << sEditorKind(poTab, 0, lCol);
    QCOMPARE(lsKinds, lsEditors);
    QCOMPARE(!poTab->isColumnHidden(1), bDividerShown);

    const bool bOutput = dwFlags & 0x12;
    for (int lMode : {1, 0}) {
        m_poPage->slSetClockOrTimeMode(lMode);
        QCOMPARE(poTab->item(0, 2)->text() == "not available", !bOutput);
        QCOMPARE(poTab->item(0, 3)->text() == "not available", !bOutput);
    }
}

// The editors open at the cell's value within the row card's limits; the
// divider list opens at its first divider whatever the cell shows.
void QVX_ClockTableTest::editorsStartAtTheCell()
{
    poPage({kSeries3, kSeries3});
    QVX_SettingClk *poList = poClk(1);
    poList->adwClkFlags = {QVXE_CLKFLAG_DIVLIST | 0x2, 0};
    poList->vClearLists();
    for (uint32_t dw : {2u, 4u, 8u})
        poList->vAddDivider(dw);
    poList->dwDivider = 8;
    poList->lDelay = -35;
    poClk(2)->dwDivider = 6;
    START_PAGE();
    QTableWidget *poTab = poTable();
    QCOMPARE(poTab->item(0, 1)->text(), QStringLiteral("8"));

    auto *poDivList = qobject_cast<QComboBox *>(poOpen(0, 1));
    QVERIFY(poDivList);
    QCOMPARE(poDivList->count(), 3);
    QCOMPARE(poDivList->currentText(), QStringLiteral("2"));
    QCOMPARE(poDivList->currentData().toUInt(), 2u);

    // The slave's rate is bounded by the master's 10 MHz, not its own 100 MHz.
    auto *poRate = qobject_cast<QVX_ClockComboSpinBox *>(poOpen(1, 0));
    QVERIFY(poRate);
    QCOMPARE(poRate->dGetMaximum(), 1e7);
    QCOMPARE(poRate->dGetMinimum(), 1000.0);
    QCOMPARE(poRate->dGetValue(), poClk(2)->dEffSampleRate);

    auto *poDiv = qobject_cast<QSpinBox *>(poOpen(1, 1));
    QVERIFY(poDiv);
    QCOMPARE(poDiv->value(), 6);
    QCOMPARE(poDiv->maximum(), 8192);

    auto *poOut = qobject_cast<QComboBox *>(poOpen(0, 2));
    QVERIFY(poOut);
    QCOMPARE(poOut->itemText(0), QStringLiteral("Enable"));
    QCOMPARE(poOut->itemText(1), QStringLiteral("Disable"));
    QCOMPARE(poOut->currentText(), QStringLiteral("Disable"));

    auto *poDelay = qobject_cast<QSpinBox *>(poOpen(0, 4));
    QVERIFY(poDelay);
    QCOMPARE(poDelay->value(), -35);
    QCOMPARE(poDelay->minimum(), -100);
    QCOMPARE(poDelay->maximum(), 95);
    QCOMPARE(poDelay->singleStep(), 10);
    QCOMPARE(poDelay->suffix(), QStringLiteral(" ps"));
}

void QVX_ClockTableTest::editorValues_data()
{
    QTest::addColumn<int>("lCol");
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<uint32_t>("dwMaxDivider");
    QTest::addColumn<uint32_t>("dwDivider");
    QTest::addColumn<double>("dRate");
    QTest::addColumn<int>("lDelay");
    QTest::addColumn<bool>("bOut");
    QTest::addColumn<QStringList>("lsRow");
    QTest::addColumn<QStringList>("lsSignals");

    const QStringList lsClock = {"clock"};
    QTest::newRow("rate 2.5 MHz") << 0 << "2.5 MHz" << 8192u << 4u << 2.5e6 << 0 << false
                                  << QStringList{"2.5 MHz", "4", "Disabled", "", "0 ps"} << lsClock;
    // The rate box holds a typed 0 at its 1 kHz minimum; the slave gets the
    // largest divider.
    QTest::newRow("rate 0 typed") << 0 << "0" << 8192u << 8192u << 1220.0 << 0 << false
                                  << QStringList{"1.22 kHz", "8192", "Disabled", "", "0 ps"} << lsClock;
    QTest::newRow("divider 4") << 1 << "4" << 8192u << 4u << 2.5e6 << 0 << false
                               << QStringList{"2.5 MHz", "4", "Disabled", "", "0 ps"} << lsClock;
    // 10 MHz over at most 4 stays above the slave's 1 MHz: no divider fits.
    QTest::newRow("divider refused") << 1 << "3" << 4u << 1u << 1e7 << 0 << false
                                     << QStringList{"10 MHz", "1", "Disabled", "", "0 ps"} << lsClock;
    // dwMaxDivider 0: the slave takes its dividers from the list 2, 4, 8; one
    // step down from the first entry picks 4.
    QTest::newRow("divider from the list") << 1 << "" << 0u << 4u << 2.5e6 << 0 << false
                                           << QStringList{"2.5 MHz", "4", "Disabled", "", "0 ps"} << lsClock;
    QTest::newRow("delay as typed, off the step") << 4 << "37" << 8192u << 1u << 1e7 << 37 << false
                                                  << QStringList{"10 MHz", "1", "Disabled", "", "37 ps"} << lsClock;
    // The box takes no digit that would leave its range.
    QTest::newRow("delay typed past the range") << 4 << "500" << 8192u << 1u << 1e7 << 50 << false
                                                << QStringList{"10 MHz", "1", "Disabled", "", "50 ps"} << lsClock;
    QTest::newRow("output on a multi-purpose line") << 2 << "" << 8192u << 1u << 1e7 << 0 << true
                                                    << QStringList{"10 MHz", "1", "Enabled", "", "0 ps"}
                                                    << QStringList{"clock", "mp:1:2"};
}

// A value entered in a slave's editor goes through the slave rules into its
// clock setting; a refused one leaves divider and rate as they were.
void QVX_ClockTableTest::editorValues()
{
    QFETCH(int, lCol);
    QFETCH(QString, sTyped);
    QFETCH(uint32_t, dwMaxDivider);
    QFETCH(uint32_t, dwDivider);
    QFETCH(double, dRate);
    QFETCH(int, lDelay);
    QFETCH(bool, bOut);
    QFETCH(QStringList, lsRow);
    QFETCH(QStringList, lsSignals);
    poPage({kSeries3});
    QVX_SettingClk *poSlave = poClk(1);
    poSlave->adwClkFlags = {QVXE_CLKFLAG_DIVCONT | 0x2 | 0x2000, 0};
    poSlave->vClearLists();
    if (dwMaxDivider == 0) {
        poSlave->adwClkFlags = {QVXE_CLKFLAG_DIVLIST | 0x2 | 0x2000, 0};
        for (uint32_t dw : {2u, 4u, 8u})
            poSlave->vAddDivider(dw);
    } else {
        for (uint32_t dw : {1u, dwMaxDivider, 1u})
            poSlave->vAddDivider(dw);
    }
    if (dwMaxDivider != 0 && dwMaxDivider < 8192) {
        poSlave->qwAbsMaxClock = 1000000;
        poSlave->qwMaxIntClock = 1000000;
    }
    START_PAGE();
    // The slave's starting point for every case, shown by a reload.
    poSlave->dwDivider = 1;
    poSlave->dEffSampleRate = 1e7;
    m_poPage->slUpdate(false);
    m_lsSignals.clear();

    QWidget *poEditor = poOpen(0, lCol);
    QVERIFY(poEditor);
    if (auto *poClock = qobject_cast<QVX_ClockComboSpinBox *>(poEditor)) {
        Fix::vTypeClock(poClock, sTyped);
        Q_EMIT poTable()->itemDelegate()->closeEditor(poEditor);
    } else if (auto *poSpin = qobject_cast<QSpinBox *>(poEditor)) {
        poSpin->selectAll();
        QTest::keyClicks(poSpin, sTyped);
        QTest::keyClick(poSpin, Qt::Key_Return);
    } else if (auto *poBox = qobject_cast<QComboBox *>(poEditor); poBox && lCol == 2) {
        QTest::keyClick(poBox, Qt::Key_Up);  // from "Disable" to "Enable"
    } else if (auto *poList = qobject_cast<QComboBox *>(poEditor)) {
        QTest::keyClick(poList, Qt::Key_Down);
        QVERIFY(m_lsSignals.isEmpty());  // the divider's commit alone announces nothing
        Q_EMIT poTable()->itemDelegate()->closeEditor(poEditor);
    }
    QTRY_VERIFY(!poTable()->indexWidget(poTable()->model()->index(0, lCol)));

    QCOMPARE(poSlave->dwDivider, dwDivider);
    QCOMPARE(poSlave->dEffSampleRate, dRate);
    QCOMPARE(poSlave->lDelay, lDelay);
    QCOMPARE(poSlave->bIsClkOut(), bOut);
    QCOMPARE(lsRowTexts(poTable(), 0), lsRow);
    m_lsSignals.removeDuplicates();
    QCOMPARE(m_lsSignals, lsSignals);
}

// An editor's commit that arrives after the rows were rebuilt for a new
// master names a row that now belongs to another card: it is dropped.
void QVX_ClockTableTest::staleCommitIsDropped()
{
    QVX_DlgClockSettings *po = poPage({kSeries3, kSeries3});
    START_PAGE();
    auto *poDiv = qobject_cast<QSpinBox *>(poOpen(1, 1));  // card 2
    QVERIFY(poDiv);
    po->slClkMasterSelected(Fix::poChild<QComboBox>(po, "poComboBoxClkMaster")->findData(2));
    QCOMPARE(po->poGetTableState()->oRowDevices, (QList<uint32_t>{0, 1}));
    const uint32_t dwBefore0 = poClk(0)->dwDivider;
    const uint32_t dwBefore1 = poClk(1)->dwDivider;
    m_lsSignals.clear();
    poDiv->setValue(4);
    Q_EMIT po->findChild<QTableWidget *>("poTableClock")->itemDelegate()->closeEditor(poDiv);
    QCOMPARE(poClk(0)->dwDivider, dwBefore0);
    QCOMPARE(poClk(1)->dwDivider, dwBefore1);
    QCOMPARE(poClk(2)->dwDivider, 1u);
    QCOMPARE(m_lsSignals, QStringList());
}

// A period typed into a slave's rate editor switches the whole page to time
// display when the editor closes.
void QVX_ClockTableTest::timeEntryMovesThePage()
{
    QVX_DlgClockSettings *po = poPage({kSeries3});
    START_PAGE();
    auto *poRate = qobject_cast<QVX_ClockComboSpinBox *>(poOpen(0, 0));
    QVERIFY(poRate);
    Fix::vTypeClock(poRate, QStringLiteral("400 ns"));
    QVERIFY(!poRate->bIsFrequencyDisplay());
    Q_EMIT poTable()->itemDelegate()->closeEditor(poRate);
    QCOMPARE(poClk(1)->dwDivider, 4u);
    QCOMPARE(poClk(1)->dEffSampleRate, 2.5e6);
    QCOMPARE(po->poGetTableState()->lDisplayMode, 1);
    QVERIFY(!Fix::poChild<QVX_ClockComboSpinBox>(po, "poClkComboSpinBoxIntern")->bIsFrequencyDisplay());
    QCOMPARE(poTable()->item(0, 0)->text(), poClk(1)->sGetSamplePeriodText());
    QCOMPARE(poTable()->item(0, 1)->text(), QStringLiteral("4"));
}

void QVX_ClockTableTest::headerCopies_data()
{
    QTest::addColumn<int>("lHeader");
    QTest::addColumn<bool>("bCommitFirst");
    QTest::addColumn<QList<uint32_t>>("lDividers");
    QTest::addColumn<QList<double>>("lRates");
    QTest::addColumn<bool>("bOut");

    const QList<uint32_t> lOne = {1, 1};
    const QList<double> lMaster = {1e7, 1e7};
    // The lowest set rate of all cards is card 2's 2.5 MHz.
    QTest::newRow("SampleRate before any commit") << 0 << false << QList<uint32_t>{4, 4}
                                                  << QList<double>{2.5e6, 2.5e6} << false;
    // Row 0 committed 5 MHz last.
    QTest::newRow("SampleRate after a commit") << 0 << true << QList<uint32_t>{2, 2}
                                               << QList<double>{5e6, 5e6} << false;
    QTest::newRow("Divider before any commit") << 1 << false << lOne << lMaster << false;
    QTest::newRow("Output before any commit") << 2 << false << lOne << lMaster << true;
    QTest::newRow("Output Frequency") << 3 << false << lOne << lMaster << false;
    QTest::newRow("Clock Delay") << 4 << false << lOne << lMaster << false;
}

// A header click copies the value committed last in its column to every
// slave; the other columns only rewrite the rows.
void QVX_ClockTableTest::headerCopies()
{
    QFETCH(int, lHeader);
    QFETCH(bool, bCommitFirst);
    QFETCH(QList<uint32_t>, lDividers);
    QFETCH(QList<double>, lRates);
    QFETCH(bool, bOut);
    poPage({kSeries3, kSeries3});
    poClk(1)->qwSetSampleRate = 4000000;
    poClk(2)->qwSetSampleRate = 2500000;
    START_PAGE();
    if (bCommitFirst) {
        auto *poRate = qobject_cast<QVX_ClockComboSpinBox *>(poOpen(0, 0));
        QVERIFY(poRate);
        Fix::vTypeClock(poRate, QStringLiteral("5 MHz"));
        Q_EMIT poTable()->itemDelegate()->closeEditor(poRate);
        QTRY_VERIFY(!poTable()->indexWidget(poTable()->model()->index(0, 0)));
        QCOMPARE(poClk(2)->dwDivider, 1u);
        m_lsSignals.clear();
    }
    // Changed behind the page's back: every click shows it.
    poClk(2)->lDelay = 20;

    QHeaderView *poHeader = poTable()->horizontalHeader();
    const int lX = poHeader->sectionViewportPosition(lHeader) + poHeader->sectionSize(lHeader) / 2;
    QTest::mouseClick(poHeader->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(lX, poHeader->height() / 2));

    for (uint32_t dwDev : {1u, 2u}) {
        QCOMPARE(poClk(dwDev)->dwDivider, lDividers.at(dwDev - 1));
        QCOMPARE(poClk(dwDev)->dEffSampleRate, lRates.at(dwDev - 1));
        QCOMPARE(poClk(dwDev)->bIsClkOut(), bOut);
    }
    QCOMPARE(poTable()->item(1, 4)->text(), QStringLiteral("20 ps"));
    QCOMPARE(poTable()->item(1, 2)->text(), bOut ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    QCOMPARE(m_lsSignals, QStringList{"clock"});
}

// In "External Clock" the rate and divider cells of a slave without
// dividers are disabled; the divider column goes when no slave has dividers.
void QVX_ClockTableTest::externalClockDisablesCells()
{
    QVX_DlgClockSettings *po = poPage({kSeries3, kSeries3});
    for (uint32_t dwDev : {0u, 1u, 2u})
        poClk(dwDev)->dwAvailClockModes = 0x1 | 0x8;
    poClk(1)->adwClkFlags = {QVXE_CLKFLAG_DIVNONE | 0x2, 0};
    START_PAGE();
    auto *poMode = Fix::poChild<QComboBox>(po, "poComboBoxClkMode");
    auto lsEnabled = [this] {
        QStringList ls;
        for (int lRow = 0; lRow < 2; ++lRow)
            for (int lCol = 0; lCol < 2; ++lCol)
                ls << ((poTable()->item(lRow, lCol)->flags() & Qt::ItemIsEnabled) ? "on" : "off");
        return ls;
    };
    QCOMPARE(lsEnabled(), (QStringList{"on", "on", "on", "on"}));
    po->slClkModeSelected(poMode->findData(0x8));
    po->slUpdate(false);
    QCOMPARE(lsEnabled(), (QStringList{"off", "off", "on", "on"}));
    QVERIFY(!poTable()->isColumnHidden(1));
    QCOMPARE(sEditorKind(poTable(), 0, 0), QString());
    po->slClkModeSelected(poMode->findData(0x1));
    po->slUpdate(false);
    QCOMPARE(lsEnabled(), (QStringList{"on", "on", "on", "on"}));

    poClk(2)->adwClkFlags = {QVXE_CLKFLAG_DIVNONE | 0x2, 0};
    po->slUpdate(false);
    QVERIFY(poTable()->isColumnHidden(1));
}

void QVX_ClockTableTest::dividerSteps_data()
{
    QTest::addColumn<int>("lMin");
    QTest::addColumn<int>("lMax");
    QTest::addColumn<int>("lStep");
    QTest::addColumn<int>("lStart");
    QTest::addColumn<int>("lSteps");
    QTest::addColumn<QList<int>>("lSeen");

    QTest::newRow("up from 1 by 2") << 1 << 9 << 2 << 1 << 5 << QList<int>{2, 4, 6, 8, 9};
    QTest::newRow("down to 1 by 2") << 1 << 9 << 2 << 6 << -4 << QList<int>{4, 2, 1, 1};
    // Counting 1 as 0 with step 1 would never leave 1.
    QTest::newRow("up from 1 by 1") << 1 << 5 << 1 << 1 << 2 << QList<int>{2, 3};
    QTest::newRow("down below a minimum of 3") << 3 << 30 << 3 << 6 << -2 << QList<int>{3, 3};
}

// The divider arrows count a divider of 1 as 0 and stop at the limits.
void QVX_ClockTableTest::dividerSteps()
{
    QFETCH(int, lMin);
    QFETCH(int, lMax);
    QFETCH(int, lStep);
    QFETCH(int, lStart);
    QFETCH(int, lSteps);
    QFETCH(QList<int>, lSeen);
    QVX_DividerSpinBox oBox;
    oBox.setRange(lMin, lMax);
    oBox.setSingleStep(lStep);
    oBox.setValue(lStart);
    QList<int> lGot;
    for (int i = 0; i < std::abs(lSteps); ++i) {
        QTest::keyClick(&oBox, lSteps > 0 ? Qt::Key_Up : Qt::Key_Down);
        lGot << oBox.value();
    }
    QCOMPARE(lGot, lSeen);
    auto *poEdit = oBox.findChild<QLineEdit *>();
    QVERIFY(poEdit && poEdit->hasSelectedText());
    QCOMPARE(poEdit->selectedText(), poEdit->text());
}

QTEST_MAIN(QVX_ClockTableTest)
#include "qvxclocktable_test.moc"
