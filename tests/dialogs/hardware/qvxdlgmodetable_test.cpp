// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page's per-card table on two cards made by hand: the
// columns each mode gets by the cards' flags, the cell texts in sample and
// time display, commits through editors opened on the table, the header
// copy, and editors that outlive a rebuild.
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "widgets/choosers/splitbutton.h"

namespace {

using Fix = QVX_SetupPageFixture;

// Gives a card a start state in which 8192 before and 8192 after the trigger fill the memory of
// 16384. The flags are a parameter because they decide which columns the table gets: with 0x3F a
// mode shows its full set, with 0x1 Single keeps only "Mem", and with 0 Multi has none.
void vOpenLimits(QVX_SettingMem &o, uint32_t dwFlags)
{
    o.dwMinMem = o.dwMinSegment = o.dwMinPost = 16;
    o.dwMinSegPre = o.dwMinDerivedPre = 0;
    o.dwMemStepsize = o.dwSegmentStepsize = o.dwPostStepsize = o.dwSegPreStepsize = o.dwDerivedPreStepsize = 16;
    o.llMaxMem = o.llMaxSegment = o.llMaxPost = o.llMaxPretrigger = o.llMaxDerivedPre = 1 << 20;
    o.llMaxLoops = 1000;
    o.dwMinAverage = 1;
    o.llMaxAverage = 256;
    o.dwMemFlags = dwFlags;
    o.vSetMemSize(16384);
    o.vSetSegmentSize(4096);
    o.vSetPostTrigger(8192);
    o.vSetPretrigger(1024);
    o.llDerivedPre = 8192;
}

// Builds the expected text with the same formatter class that the checks on time texts use, so the
// tests do not spell out scaled numbers themselves.
QString sSamples(double d)
{
    return QVX_UnitValue(QVX_UnitValue::UNIT_SAMPLES, 3, d).sScaledText;
}

QStringList lsHeaders(const QTableWidget *po)
{
    // Reads the headers from left to right; a table without columns gives an empty list. Each
    // column must have a header item, since the pointer is used unchecked.
    QStringList ls;
    for (int c = 0; c < po->columnCount(); ++c)
        ls << po->horizontalHeaderItem(c)->text();
    return ls;
}

}  // namespace

// Drives the table the way a user does, through editors, header clicks and a change of mode, and
// then looks at the card settings and the cell texts. Rows are cards and columns are values of the
// current mode, so a column number means something only together with the mode selected last.
class QVX_DlgModeTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void buttonOnlyWithSeveralCards();
    void columns_data();
    void columns();
    void cellTexts();
    void commitChangesOnlyThatCard();
    void headerCopy();
    void staleEditorDropped();
    void lockedCardOpensNoEditor();

private:
    // Cards with flags dwFlags offering every mode, mode dwMode, per-card view on.
    QVX_DlgModeSettings *poPage(uint32_t dwMode, int lCards = 2, uint32_t dwFlags = 0x3F, uint32_t dwType = 0x074440);
    // Looked up on each call, because poPage() replaces the page and with it the table.
    QTableWidget *poTable() const { return Fix::poChild<QTableWidget>(m_poPage.get(), "poTableMode"); }
    // Opens the editor of a cell as a double click does; null when none opens.
    QWidget *poEdit(int lRow, int lColumn) const;
    void vSelectMode(uint32_t dwMode) const;
    void vClickHeader(int lColumn) const;

    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgModeSettings> m_poPage;
    // Mutable because poEdit() is const but has to remember the editor it opened. The QPointer
    // turns null when the view deletes that editor, so a later call does not touch a dead widget.
    mutable QPointer<QWidget> m_poOpen;
};

void QVX_DlgModeTableTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
}

// Builds cards, settings and page in that order, since the page takes the settings in its
// constructor. With lCards 0 the loop is skipped, and the page comes up without a card and without
// the per-card view.
QVX_DlgModeSettings *QVX_DlgModeTableTest::poPage(uint32_t dwMode, int lCards, uint32_t dwFlags, uint32_t dwType)
{
    m_poFix = std::make_unique<Fix>();
    QVX_Settings *poSettings = m_poFix->poSettings();
    for (int i = 0; i < lCards; ++i) {
        m_poFix->poAddCard(dwType);
        m_poFix->poPllClock(static_cast<uint32_t>(i));
        m_poFix->vEnableInput(static_cast<uint32_t>(i));
        vOpenLimits(*poSettings->poGetMemSetting(static_cast<uint32_t>(i)), dwFlags);
    }
    vOpenLimits(*poSettings->poGetSettingMem(), dwFlags);
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    poMode->dwAvailModes = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x20000 | 0x200000 | 0x800000;
    poMode->dwMode = dwMode;
    poSettings->m_bAskForTimestampAct = false;
    poSettings->m_bSetTimestampAct = false;
    m_poPage = std::make_unique<QVX_DlgModeSettings>(poSettings);
    // The page is loaded before the per-card button is checked, so switching the view finds mode
    // and cards already read in. With fewer than two cards the button is left as it is.
    m_poPage->slUpdate(true);
    if (lCards > 1)
        Fix::poChild<QPushButton>(m_poPage.get(), "poButtonIndivSettings")->setChecked(true);
    return m_poPage.get();
}

// Opens an editor through the view itself, so the item's flags and the delegate take part as they
// do in use. If the cell is not editable no editor is created, indexWidget() gives null, and the
// remembered editor becomes null as well.
QWidget *QVX_DlgModeTableTest::poEdit(int lRow, int lColumn) const
{
    QTableWidget *po = poTable();
    // The editor still open closes first, as choosing a preset closes it.
    if (m_poOpen)
        Q_EMIT po->itemDelegate()->closeEditor(m_poOpen, QAbstractItemDelegate::NoHint);
    po->editItem(po->item(lRow, lColumn));
    m_poOpen = po->indexWidget(po->model()->index(lRow, lColumn));
    return m_poOpen;
}

void QVX_DlgModeTableTest::vSelectMode(uint32_t dwMode) const
{
    auto *poBox = Fix::poChild<QComboBox>(m_poPage.get(), "poComboBoxMode");
    // findData() turns the mode bit into the index the slot expects and gives -1 for a mode the
    // box does not offer. The slot is called directly, without moving the box, and the update
    // after it reloads the page.
    m_poPage->slModeSelected(poBox->findData(dwMode));
    m_poPage->slUpdate(false);
}

void QVX_DlgModeTableTest::vClickHeader(int lColumn) const
{
    QHeaderView *poHeader = poTable()->horizontalHeader();
    // The middle of the section, in coordinates of the viewport that receives the click. Near a
    // border the header could take the press as the start of a resize.
    const QPoint oAt(poHeader->sectionViewportPosition(lColumn) + poHeader->sectionSize(lColumn) / 2,
                     poHeader->height() / 2);
    QTest::mouseClick(poHeader->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
}

// isVisible() is true only when the parents are shown too, so each page is shown before its
// widgets are checked. The second page has new widgets, which is why button and stack are fetched
// again.
void QVX_DlgModeTableTest::buttonOnlyWithSeveralCards()
{
    QVX_DlgModeSettings *po = poPage(0x1, 1);
    QVERIFY(Fix::bShow(po));
    auto *poButton = Fix::poChild<QPushButton>(po, "poButtonIndivSettings");
    QVERIFY(!poButton->isVisible());

    po = poPage(0x1, 2);
    QVERIFY(Fix::bShow(po));
    poButton = Fix::poChild<QPushButton>(po, "poButtonIndivSettings");
    auto *poStack = Fix::poChild<QStackedWidget>(po, "poStackedWidgetMemsetup");
    QVERIFY(poButton->isVisible());
    QVERIFY(poTable()->isVisible());
    QVERIFY(!poStack->isVisible());
    QCOMPARE(poTable()->rowCount(), 2);
    QCOMPARE(poTable()->verticalHeaderItem(1)->text(), m_poFix->poSettings()->poGetDevice(1)->sGetDisplayName());
    // Unchecking must swap table and stack back, as only one of them may show at a time.
    poButton->setChecked(false);
    QVERIFY(!poTable()->isVisible());
    QVERIFY(poStack->isVisible());
}

// A column is described by its header and by the kind number in its cells. The two are not the
// same: "Pre" is kind 7 in Single but kind 1 in Gate, because Single edits a different pretrigger
// value.
void QVX_DlgModeTableTest::columns_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<QStringList>("lsColumns");
    QTest::addColumn<QList<int>>("llKinds");
    const QString sNum = QStringLiteral("Number of Segments");
    QTest::newRow("single") << 0x1u << 0x3Fu << QStringList{"Mem", "Pre", "Post"} << QList<int>{0, 7, 2};
    QTest::newRow("single mem only") << 0x1u << 0x1u << QStringList{"Mem"} << QList<int>{0};
    QTest::newRow("gate mem only") << 0x4u << 0x1u << QStringList{"Mem"} << QList<int>{0};
    QTest::newRow("gate") << 0x4u << 0x3Fu << QStringList{"Mem", "Pre", "Post"} << QList<int>{0, 1, 2};
    QTest::newRow("multi") << 0x2u << 0x3Fu << QStringList{"Segment", sNum, "Post"} << QList<int>{4, 8, 2};
    QTest::newRow("aba") << 0x8u << 0x3Fu << QStringList{"Segment", sNum, "Post"} << QList<int>{4, 8, 2};
    QTest::newRow("block average") << 0x20000u << 0x3Fu << QStringList{"Segment", sNum, "Post", "Averages"}
                                   << QList<int>{4, 8, 2, 9};
    QTest::newRow("fifo single") << 0x10u << 0x3Fu << QStringList{"Mem", "Pre"} << QList<int>{0, 1};
    // The FIFO modes have a "Loop" of kind 3 where the standard ones have a number of segments of
    // kind 8, so the two counts are told apart by kind as well as by header.
    QTest::newRow("fifo multi") << 0x20u << 0x3Fu << QStringList{"Segment", "Post", "Loop"} << QList<int>{4, 2, 3};
    QTest::newRow("fifo gate") << 0x40u << 0x3Fu << QStringList{"Pre", "Post", "Loop"} << QList<int>{1, 2, 3};
    QTest::newRow("fifo average") << 0x200000u << 0x3Fu << QStringList{"Segment", "Post", "Loop", "Averages"}
                                  << QList<int>{4, 2, 3, 9};
    // Without flags there are no columns, yet columns() still expects two rows, one per card.
    QTest::newRow("no flags") << 0x2u << 0x0u << QStringList{} << QList<int>{};
}

void QVX_DlgModeTableTest::columns()
{
    QFETCH(uint, dwMode);
    QFETCH(uint, dwFlags);
    QFETCH(QStringList, lsColumns);
    QFETCH(QList<int>, llKinds);
    poPage(dwMode, 2, dwFlags);
    QCOMPARE(lsHeaders(poTable()), lsColumns);
    QCOMPARE(poTable()->rowCount(), 2);
    // Role 256 is Qt::UserRole. Both rows are checked because each cell carries its own kind
    // number; with no columns the inner loop does nothing.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < llKinds.size(); ++c)
            QCOMPARE(poTable()->item(r, c)->data(256).toInt(), llKinds.at(c));
    }
    // The ABA divider of the table only in the ABA modes.
    QCOMPARE(!Fix::poChild<QSpinBox>(m_poPage.get(), "poSpinBoxDivABAIndiv")->isHidden(), dwMode == 0x8u);
}

// FIFO Multi mixes two sizes and a count, so one table shows which cells follow the time display
// and which do not. The card values are written directly and only slUpdate() brings them into the
// cells.
void QVX_DlgModeTableTest::cellTexts()
{
    QVX_DlgModeSettings *po = poPage(0x20);  // Segment, Post, Loop
    QVX_Settings *poSettings = m_poFix->poSettings();
    QVX_SettingMem *poCard0 = poSettings->poGetMemSetting(0);
    QVX_SettingMem *poCard1 = poSettings->poGetMemSetting(1);
    poCard0->llMemSize = 16384;
    poCard0->llSegmentSize = 4096;
    // 1000 is not a multiple of 16 and must still be shown as it is: the table displays what the
    // card holds and does not round it.
    poCard0->llPostTrigger = 1000;
    poCard0->llLoops = 0;
    poCard1->llSegmentSize = 0;
    poCard1->llPostTrigger = 2048;
    poCard1->llLoops = 7;
    po->slUpdate(false);
    QTableWidget *poT = poTable();
    QCOMPARE(poT->item(0, 0)->text(), sSamples(4096));
    // Guards the helper: were sSamples() to return plain samples, the check above could pass
    // without any scaling taking place.
    QVERIFY(poT->item(0, 0)->text() != "4096 S");
    QCOMPARE(poT->item(0, 1)->text(), QString("1000 S"));
    QCOMPARE(poT->item(0, 2)->text(), QString("0"));
    QCOMPARE(poT->item(1, 0)->text(), sSamples(0));
    QCOMPARE(poT->item(1, 2)->text(), QString("7"));

    // Time display: sizes become times at each card's rate, counts stay.
    auto *poSwitch = Fix::poChild<SplitButton>(po, "poButtonSampleToTimeIndiv");
    // Card 1 gets its own rate so that its times are worked out from it. At 2000000 samples a
    // second, 2048 samples last 1024 us.
    poSettings->poGetClkSetting(1)->qwSetSampleRate = 2000000;
    poSwitch->slSetState(1);
    Q_EMIT poSwitch->sigStateChanged(1);
    const double dRate0 = poSettings->poGetClkSetting(0)->dGetSampleRate();
    const double dRate1 = poSettings->poGetClkSetting(1)->dGetSampleRate();
    // The rates are divisors in the expected texts below, so a clock without a rate has to fail
    // here first.
    QVERIFY(dRate0 > 0 && dRate1 > 0);
    QCOMPARE(poT->item(0, 0)->text(), QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, 4096 / dRate0 * 1e6).sScaledText);
    QCOMPARE(poT->item(1, 1)->text(), QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, 2048 / dRate1 * 1e6).sScaledText);
    QCOMPARE(poT->item(0, 2)->text(), QString("0"));
    QCOMPARE(poT->item(1, 2)->text(), QString("7"));
    // A rebuild keeps the time display.
    vSelectMode(0x2);
    QCOMPARE(poT->item(0, 0)->text(), QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, 4096 / dRate0 * 1e6).sScaledText);
    QCOMPARE(poT->item(0, 1)->text(), QString("4"));  // number of segments: 16384 / 4096

    // Loop 0 is "Contin." in its editor.
    vSelectMode(0x20);
    // Set again after the change of mode and before the editor opens, so that the editor starts
    // from 0, whatever the modes in between left.
    poCard0->llLoops = 0;
    auto *poLoop = qobject_cast<QSpinBox *>(poEdit(0, 2));
    QVERIFY(poLoop);
    QCOMPARE(poLoop->text(), QString("Contin."));
    QCOMPARE(poLoop->accessibleName(), QString("Loop"));

    // No card: only the header.
    poPage(0x1, 0);
    // Called directly because poPage() does not switch the per-card view on without cards. The
    // list holds kind numbers, here 0 for "Mem" and 2 for "Post".
    m_poPage->vBuildModeTable({0, 2});
    QCOMPARE(poTable()->rowCount(), 0);
    QCOMPARE(lsHeaders(poTable()), (QStringList{"Mem", "Post"}));
}

// Commits through two sorts of editor. The memory box acts on its new value at once, while the
// spin box has to end its edit first.
void QVX_DlgModeTableTest::commitChangesOnlyThatCard()
{
    QVX_DlgModeSettings *po = poPage(0x1);
    QVX_Settings *poSettings = m_poFix->poSettings();
    const int64_t llCard0 = poSettings->poGetMemSetting(0)->llMemSize;
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    auto *poMem = qobject_cast<QVX_MemComboSpinBox *>(poEdit(1, 0));
    QVERIFY(poMem);
    QCOMPARE(poMem->accessibleName(), QString("Mem"));
    // The editor takes its upper limit from llMaxMem of the card in its row.
    QCOMPARE(poMem->llGetMaximum(), int64_t(1) << 20);
    poMem->slSetSampleValue(32768);
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, 32768LL);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, llCard0);
    QVERIFY(oSpy.count() >= 1);
    QCOMPARE(poTable()->item(1, 0)->text(), sSamples(32768));
    // The rules ran: the Single pretrigger and posttrigger still fill the memory.
    const QVX_SettingMem *poCard1 = poSettings->poGetMemSetting(1);
    // Before the edit the two parts were 8192 each. Had only the memory changed, they would still
    // add up to 16384 instead of 32768.
    QCOMPARE(poCard1->llDerivedPre + poCard1->llPostTrigger, 32768LL);
    // The edit was made in column 0, so this also shows that the other cells of the row are
    // written anew.
    QCOMPARE(poTable()->item(1, 2)->text(), sSamples(static_cast<double>(poCard1->llPostTrigger)));

    // A spin box commits at the end of its edit.
    vSelectMode(0x20000);  // Segment, Number of Segments, Post, Averages
    auto *poAverages = qobject_cast<QSpinBox *>(poEdit(0, 3));
    QVERIFY(poAverages);
    QCOMPARE(poAverages->accessibleName(), QString("Averages"));
    poAverages->setValue(16);
    QTest::keyClick(poAverages, Qt::Key_Return);
    // The Return key may commit through the event loop, so the check is repeated until the value
    // arrives or the wait runs out.
    QTRY_COMPARE(poSettings->poGetMemSetting(0)->dwAverage, 16u);
    QCOMPARE(poTable()->item(0, 3)->text(), QString("16"));
}

// A header click copies the value of the card edited last to the other cards. The page has to be
// shown first, because the click needs sections with a real position and size.
void QVX_DlgModeTableTest::headerCopy()
{
    QVX_DlgModeSettings *po = poPage(0x1);
    QVERIFY(Fix::bShow(po));
    QVX_Settings *poSettings = m_poFix->poSettings();
    // Below the 8192 that is copied later, so the copy has to respect the limits of the card it
    // goes to and cannot just assign the value.
    poSettings->poGetMemSetting(1)->llMaxMem = 4096;

    // Nothing committed yet: a click only refreshes.
    const int64_t llBefore0 = poSettings->poGetMemSetting(0)->llMemSize;
    const int64_t llBefore1 = poSettings->poGetMemSetting(1)->llMemSize;
    vClickHeader(0);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, llBefore0);
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, llBefore1);

    qobject_cast<QVX_MemComboSpinBox *>(poEdit(0, 0))->slSetSampleValue(8192);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, 8192LL);
    vSelectMode(0x4);  // Gate: Mem, Pre, Post
    QCOMPARE(poTable()->horizontalHeaderItem(0)->text(), QString("Mem"));
    // The commit was made in Single and the click comes in Gate. The row edited last is therefore
    // still known after the table was built anew for another mode.
    vClickHeader(0);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, 8192LL);
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, 4096LL);  // clamped to that card
    QCOMPARE(poTable()->item(1, 0)->text(), sSamples(4096));

    // Number of segments and averages never copy.
    vSelectMode(0x20000);
    auto *poNum = qobject_cast<QSpinBox *>(poEdit(0, 1));
    QVERIFY(poNum);
    QCOMPARE(poNum->accessibleName(), QString("Number of Segments"));
    poNum->setValue(2);
    QTest::keyClick(poNum, Qt::Key_Return);
    QTRY_COMPARE(poTable()->item(0, 1)->text(), QString("2"));
    auto *poAverages = qobject_cast<QSpinBox *>(poEdit(0, 3));
    QVERIFY(poAverages);
    poAverages->setValue(32);
    QTest::keyClick(poAverages, Qt::Key_Return);
    QTRY_COMPARE(poSettings->poGetMemSetting(0)->dwAverage, 32u);
    // Taken by value after the edits on card 0 and before the clicks, so that it keeps what card 1
    // held without a copy.
    const QVX_SettingMem oCard1 = *poSettings->poGetMemSetting(1);
    vClickHeader(1);
    vClickHeader(3);
    // The memory size is compared too, because the number of segments is tied to it, as in 16384 /
    // 4096 = 4, and a copy could show up there.
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, oCard1.llMemSize);
    QCOMPARE(poSettings->poGetMemSetting(1)->llLoops, oCard1.llLoops);
    QCOMPARE(poSettings->poGetMemSetting(1)->dwAverage, oCard1.dwAverage);

    // The Single "Pre" column copies the Single pretrigger, not the segment one.
    vSelectMode(0x1);
    // The limit of 4096 is lifted again before the size is set, so card 1 has 8192 samples and
    // room for a pretrigger of 2048.
    poSettings->poGetMemSetting(1)->llMaxMem = 1 << 20;
    poSettings->poGetMemSetting(1)->vSetMemSize(8192);
    po->slUpdate(false);
    auto *poPre = qobject_cast<QVX_MemComboSpinBox *>(poEdit(0, 1));
    QVERIFY(poPre);
    poPre->slSetSampleValue(2048);
    QCOMPARE(poSettings->poGetMemSetting(0)->llDerivedPre, 2048LL);
    vClickHeader(1);
    QCOMPARE(poSettings->poGetMemSetting(1)->llDerivedPre, 2048LL);
    // Checks that the posttrigger followed: with 8192 samples and 2048 before the trigger, 6144
    // must remain after it. Writing only the pretrigger field would leave the old posttrigger.
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize - poSettings->poGetMemSetting(1)->llPostTrigger, 2048LL);
}

// An editor opened before a rebuild belongs to a row and column that no longer mean the same
// thing. Whatever it still sends must change no card and raise no signal.
void QVX_DlgModeTableTest::staleEditorDropped()
{
    QVX_DlgModeSettings *po = poPage(0x1);
    QVX_Settings *poSettings = m_poFix->poSettings();
    // A QPointer, since the rebuild may delete the editor and the test must then see null.
    QPointer<QVX_MemComboSpinBox> poOld = qobject_cast<QVX_MemComboSpinBox *>(poEdit(1, 0));
    QVERIFY(poOld);
    vSelectMode(0x4);  // the table is built anew under the open editor
    const QVX_SettingMem oCard0 = *poSettings->poGetMemSetting(0);
    const QVX_SettingMem oCard1 = *poSettings->poGetMemSetting(1);
    // Created after the change of mode, so only signals caused by the old editor or by the opening
    // of the new one are counted.
    QSignalSpy oSpy(po, &QVX_DlgModeSettings::sigMemSettingsChanged);
    // A new editor on card 0 moves the remembered row; the old one still commits.
    QVERIFY(poEdit(0, 2));
    // If the editor survived, it sends 32768, a value neither card holds, so a write to the wrong
    // row would stand out.
    if (poOld)
        poOld->slSetSampleValue(32768);
    // The slot is also called directly, with the old editor or with null if that is gone, and has
    // to drop both.
    po->slUpdateTableWidget(poOld);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, oCard0.llMemSize);
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, oCard1.llMemSize);
    QCOMPARE(oSpy.count(), 0);
}

// This card type differs from the default one, whose cells do open editors. The flag is checked
// first because it is the cause: editItem() opens nothing on an item that is not editable.
void QVX_DlgModeTableTest::lockedCardOpensNoEditor()
{
    poPage(0x1, 2, 0x3F, 0x049010);
    QVERIFY(!(poTable()->item(0, 0)->flags() & Qt::ItemIsEditable));
    QVERIFY(!poEdit(0, 0));
}

// The table, its editors and the simulated clicks and keys need a QApplication and its event loop,
// which this main() sets up.
QTEST_MAIN(QVX_DlgModeTableTest)
#include "qvxdlgmodetable_test.moc"
