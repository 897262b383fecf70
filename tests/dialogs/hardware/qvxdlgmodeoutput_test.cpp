// SPDX-License-Identifier: GPL-3.0-or-later
// The replay mode page on fixture generator cards: the mode list, the page
// shape with one card and without outputs, the writers and memory rules
// driven through the page's fields (FIFO Single split incl. its bound), the
// FIFO maximum and the page state round trip.
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxsetuppagefixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using Fix = QVX_SetupPageFixture;
constexpr uint32_t kAllReplay = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000;

void vLimits(QVX_SettingMem &o, int64_t llMaxSeg, uint32_t dwSegStep)
{
    o.dwMinMem = o.dwMinSegment = 1;
    o.dwMinLoop = 0;
    o.dwMemStepsize = o.dwSegmentStepsize = 1;
    o.dwSegmentStepsize = dwSegStep;
    o.dwLoopStepsize = 1;
    o.llMaxMem = 1LL << 30;
    o.llMaxSegment = llMaxSeg;
    o.llMaxLoops = 1LL << 32;
    o.dwMemFlags = 13;
    o.vSetMemSize(8192);
    o.vSetSegmentSize(1024);
    o.vSetLoops(1);
}

}  // namespace

class QVX_DlgModeOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void modeList();
    void pageShape();
    void writersAndRules_data();
    void writersAndRules();
    void fifoSplitEnds();
    void fifoMaximumSaturates();
    void stateRoundTrip();
    void twoCardsCommonThenEach();
    void tableColumns_data();
    void tableColumns();
    void tableCommitAndHeaderCopy();
    void tableTimeAndSegmentEditor();

private:
    QVX_DlgModeOutputSettings *poPage(uint32_t dwMode, uint32_t dwModes = kAllReplay, bool bOutput = true,
                                      int64_t llMaxSeg = 65536, uint32_t dwSegStep = 1, int lCards = 1);
    QTableWidget *poTable() const { return Fix::poChild<QTableWidget>(m_poPage.get(), "poTableMode"); }
    QWidget *poEdit(int lRow, int lColumn);
    void vClickHeader(int lColumn) const;
    QWidget *m_poOpen = nullptr;
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgModeOutputSettings> m_poPage;
};

void QVX_DlgModeOutputTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
}

QVX_DlgModeOutputSettings *QVX_DlgModeOutputTest::poPage(uint32_t dwMode, uint32_t dwModes, bool bOutput,
                                                          int64_t llMaxSeg, uint32_t dwSegStep, int lCards)
{
    m_poPage.reset();
    m_poOpen = nullptr;
    m_poFix = std::make_unique<Fix>();
    QVX_Settings *poSettings = m_poFix->poSettings();
    for (int i = 0; i < lCards; ++i) {
        const auto dw = static_cast<uint32_t>(i);
        m_poFix->poAddCard(0x076621);
        m_poFix->poPllClock(dw);
        if (bOutput)
            poSettings->poGetChMaskSetting(dw)->vSetAOMask(0, 0x1);
        vLimits(*poSettings->poGetMemSetting(dw), llMaxSeg, dwSegStep);
    }
    vLimits(*poSettings->poGetSettingMem(), llMaxSeg, dwSegStep);
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    poMode->dwAvailModes = dwModes;
    poMode->dwMode = dwMode;
    poMode->dwFlags = 0;
    m_poPage = std::make_unique<QVX_DlgModeOutputSettings>(poSettings);
    m_poPage->slUpdate(true);
    return m_poPage.get();
}

void QVX_DlgModeOutputTest::modeList()
{
    auto *poBox = Fix::poChild<QComboBox>(poPage(0x100, 0x4900), "poComboBoxMode");
    QCOMPARE(poBox->count(), 3);
    QCOMPARE(poBox->itemText(0), QString("Standard Single (Replay)"));
    QCOMPARE(poBox->itemText(1), QString("Standard Continuous (Replay)"));
    QCOMPARE(poBox->itemText(2), QString("FIFO Single (Replay)"));
    QCOMPARE(poBox->itemData(2).toUInt(), 0x800u);
}

void QVX_DlgModeOutputTest::pageShape()
{
    // One card: no per-card switch, no amplifier box without feature bits 2/3.
    QVX_DlgModeOutputSettings *po = poPage(0x100);
    QVERIFY(po->isEnabled());
    QVERIFY(Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->isHidden());
    QVERIFY(Fix::poChild<QWidget>(po, "poCheckBoxAmplifier")->isHidden());
    // A refresh without mode change runs no writer; the reload writes back once.
    QSignalSpy oMem(po, &QVX_DlgModeOutputSettings::sigMemSettingsChanged);
    po->slUpdate(false);
    QCOMPARE(oMem.count(), 1);

    // No output switched on: disabled, nothing written; one on: enabled again
    // and the mode re-selected.
    po = poPage(0x100, kAllReplay, false);
    QVERIFY(!po->isEnabled());
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMemStdSingle")->slSetSampleValue(4096);
    QCOMPARE(poMem->llMemSize, 4096LL);  // the box itself still writes; the refresh does not
    poMem->vSetMemSize(8192);
    po->slUpdate(false);
    QCOMPARE(poMem->llMemSize, 8192LL);
    QSignalSpy oMode(po, &QVX_DlgModeOutputSettings::sigModeSettingsChanged);
    m_poFix->poSettings()->poGetChMaskSetting(0)->vSetAOMask(0, 0x1);
    po->slUpdate(false);
    QVERIFY(po->isEnabled());
    QCOMPARE(oMode.count(), 1);
}

void QVX_DlgModeOutputTest::writersAndRules_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<QString>("sField");
    QTest::addColumn<double>("dValue");
    QTest::addColumn<qint64>("llMaxSeg");
    QTest::addColumn<uint>("dwStep");
    QTest::addColumn<qint64>("llMem");
    QTest::addColumn<qint64>("llSeg");
    QTest::addColumn<qint64>("llLoops");
    // Mode setting's fixture: memory 8192, segment 1024, loops 1.
    QTest::newRow("multi segment keeps count") << 0x200u << "poComboSpinBoxSegmentStdMulti" << 2048.0
                                               << qint64(65536) << 1u << qint64(16384) << qint64(2048) << qint64(1);
    QTest::newRow("multi 3 segments") << 0x200u << "poSpinBoxNumSegmentsStdMulti" << 3.0 << qint64(65536) << 1u
                                      << qint64(3072) << qint64(1024) << qint64(1);
    QTest::newRow("loops 2.9 truncated") << 0x4000u << "poSpinBoxLoopsStdContinuous" << 2.9 << qint64(65536) << 1u
                                         << qint64(8192) << qint64(1024) << qint64(2);
    QTest::newRow("fifo single 4096") << 0x800u << "poComboSpinBoxMemFIFOSingle" << 4096.0 << qint64(4096) << 1u
                                      << qint64(8192) << qint64(4096) << qint64(1);
    QTest::newRow("fifo single 100000") << 0x800u << "poComboSpinBoxMemFIFOSingle" << 100000.0 << qint64(65536)
                                        << 32u << qint64(8192) << qint64(20000) << qint64(5);
    QTest::newRow("fifo single 10001") << 0x800u << "poComboSpinBoxMemFIFOSingle" << 10001.0 << qint64(4096) << 1u
                                       << qint64(8192) << qint64(3333) << qint64(3);
    QTest::newRow("fifo single continuous") << 0x800u << "poComboSpinBoxMemFIFOSingle" << 0.0 << qint64(65536) << 1u
                                            << qint64(8192) << qint64(4096) << qint64(0);
    QTest::newRow("std single memory") << 0x100u << "poComboSpinBoxMemStdSingle" << 4096.0 << qint64(65536) << 1u
                                       << qint64(4096) << qint64(1024) << qint64(1);
    QTest::newRow("fifo gates") << 0x2000u << "poSpinBoxNumGatesFIFOGate" << 7.0 << qint64(65536) << 1u
                                << qint64(8192) << qint64(1024) << qint64(7);
}

void QVX_DlgModeOutputTest::writersAndRules()
{
    QFETCH(uint, dwMode);
    QFETCH(QString, sField);
    QFETCH(double, dValue);
    QFETCH(qint64, llMaxSeg);
    QFETCH(uint, dwStep);
    QFETCH(qint64, llMem);
    QFETCH(qint64, llSeg);
    QFETCH(qint64, llLoops);
    QVX_DlgModeOutputSettings *po = poPage(dwMode, kAllReplay, true, llMaxSeg, dwStep);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    // Back to the fixture values the row starts from.
    vLimits(*poMem, llMaxSeg, dwStep);
    const QByteArray aName = sField.toLatin1();
    QSignalSpy oMemSpy(po, &QVX_DlgModeOutputSettings::sigMemSettingsChanged);
    if (auto *poBox = po->findChild<QVX_MemComboSpinBox *>(sField))
        poBox->slSetSampleValue(static_cast<int64_t>(dValue));
    else if (auto *poSpin = po->findChild<QDoubleSpinBox *>(sField); poSpin && dValue != std::trunc(dValue))
        Q_EMIT poSpin->valueChanged(dValue);  // a fraction the box itself would round
    else if (poSpin) {
        poSpin->setValue(dValue == poSpin->value() ? dValue + 1 : dValue);
        poSpin->setValue(dValue);
    } else
        QFAIL(aName.constData());
    QVERIFY(oMemSpy.count() >= 1);
    if (dwMode == 0x800) {
        // The box's total through the page's own split (the writer).
        QVX_SettingMem oSplit = *poMem;
        vLimits(oSplit, llMaxSeg, dwStep);
        QVERIFY(QVX_DlgModeOutputSettings::bSplitFifoTotal(oSplit, static_cast<int64_t>(dValue)));
        QCOMPARE(qint64(oSplit.llSegmentSize), llSeg);
        QCOMPARE(qint64(oSplit.llLoops), llLoops);
        return;
    }
    QCOMPARE(qint64(poMem->llMemSize), llMem);
    QCOMPARE(qint64(poMem->llSegmentSize), llSeg);
    QCOMPARE(qint64(poMem->llLoops), llLoops);
}

void QVX_DlgModeOutputTest::fifoSplitEnds()
{
    QVX_SettingMem oMem;
    vLimits(oMem, 65536, 32);
    oMem.llMaxSegment = 1LL << 40;
    oMem.llMaxLoops = 1LL << 62;
    // A prime far above the maximum segment: the first fitting multiple of 32
    // is found without walking all loop counts.
    const int64_t llPrime = 2305843009213693951LL;  // 2^61 - 1
    QVERIFY(QVX_DlgModeOutputSettings::bSplitFifoTotal(oMem, llPrime));
    QCOMPARE(oMem.llSegmentSize % 32, 0LL);
    QVERIFY(oMem.llSegmentSize <= oMem.llMaxSegment);
    QVERIFY(oMem.llSegmentSize * oMem.llLoops <= llPrime);
    // Nothing fits (no segment up to 1 is a multiple of 32): the search
    // ends at its bound and the setting keeps its values.
    oMem.llMaxSegment = 1;
    oMem.vSetSegmentSize(1);
    oMem.vSetLoops(9);
    QVERIFY(!QVX_DlgModeOutputSettings::bSplitFifoTotal(oMem, llPrime));
    QCOMPARE(oMem.llSegmentSize, 1LL);
    QCOMPARE(oMem.llLoops, 9LL);
    // Step 0 counts as 1 instead of dividing by zero.
    QVX_SettingMem oZero;
    vLimits(oZero, 4096, 0);
    QVERIFY(QVX_DlgModeOutputSettings::bSplitFifoTotal(oZero, 10001));
    QCOMPARE(oZero.llSegmentSize, 3333LL);
}

void QVX_DlgModeOutputTest::fifoMaximumSaturates()
{
    QVX_SettingMem oMem;
    vLimits(oMem, 65536, 1);
    oMem.llMaxLoops = 1LL << 32;
    oMem.llMaxMem = 1LL << 33;
    QCOMPARE(QVX_DlgModeOutputSettings::llFifoMaximum(oMem), 9223372036854775807LL);
    QVX_DlgModeOutputSettings *po = poPage(0x800);
    QVX_SettingMem *poMem = m_poFix->poSettings()->poGetMemSetting(0);
    poMem->llMaxLoops = 1LL << 32;
    poMem->llMaxMem = 1LL << 33;
    po->slUpdate(true);
    QCOMPARE(Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMemFIFOSingle")->llGetMaximum(),
             9223372036854775807LL);
}

void QVX_DlgModeOutputTest::stateRoundTrip()
{
    QVX_DlgModeOutputSettings *po = poPage(0x100);
    ModeOutputSetup o;
    o.MemStdSingle = 4096;
    o.MemStdContinuous = 2048;
    o.LoopsStdContinuous = 3;
    o.MemStdSingleRestart = 1024;
    o.LoopsStdSingleRestart = 4;
    o.SegmentStdMulti = 512;
    o.NumSegmentsStdMulti = 6;
    o.LoopsStdMulti = 5;
    o.MemStdGate = 768;
    o.LoopsStdGate = 2;
    o.MemFIFOSingle = 100000;
    o.SegmentFIFOMulti = 256;
    o.NumSegmentsFIFOMulti = 9;
    o.NumGatesFIFOGate = 11;
    o.IndivSetting = true;  // ignored with one card
    po->vSetDialogState(o);
    const ModeOutputSetup r = po->oGetDialogState();
    QCOMPARE(r.IndivSetting, false);
    QCOMPARE(r.MemStdSingle, o.MemStdSingle);
    QCOMPARE(r.MemStdContinuous, o.MemStdContinuous);
    QCOMPARE(r.LoopsStdContinuous, o.LoopsStdContinuous);
    QCOMPARE(r.MemStdSingleRestart, o.MemStdSingleRestart);
    QCOMPARE(r.LoopsStdSingleRestart, o.LoopsStdSingleRestart);
    QCOMPARE(r.SegmentStdMulti, o.SegmentStdMulti);
    QCOMPARE(r.NumSegmentsStdMulti, o.NumSegmentsStdMulti);
    QCOMPARE(r.LoopsStdMulti, o.LoopsStdMulti);
    QCOMPARE(r.MemStdGate, o.MemStdGate);
    QCOMPARE(r.LoopsStdGate, o.LoopsStdGate);
    QCOMPARE(r.MemFIFOSingle, o.MemFIFOSingle);
    QCOMPARE(r.SegmentFIFOMulti, o.SegmentFIFOMulti);
    QCOMPARE(r.NumSegmentsFIFOMulti, o.NumSegmentsFIFOMulti);
    QCOMPARE(r.NumGatesFIFOGate, o.NumGatesFIFOGate);
    // The current mode's writer ran once: card 0 holds the Standard Single memory.
    QCOMPARE(m_poFix->poSettings()->poGetMemSetting(0)->llMemSize, 4096LL);
}

QWidget *QVX_DlgModeOutputTest::poEdit(int lRow, int lColumn)
{
    QTableWidget *po = poTable();
    if (m_poOpen)
        Q_EMIT po->itemDelegate()->closeEditor(m_poOpen, QAbstractItemDelegate::NoHint);
    po->editItem(po->item(lRow, lColumn));
    m_poOpen = po->indexWidget(po->model()->index(lRow, lColumn));
    return m_poOpen;
}

void QVX_DlgModeOutputTest::vClickHeader(int lColumn) const
{
    QHeaderView *poHeader = poTable()->horizontalHeader();
    const QPoint oAt(poHeader->sectionViewportPosition(lColumn) + poHeader->sectionSize(lColumn) / 2,
                     poHeader->height() / 2);
    QTest::mouseClick(poHeader->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
}

void QVX_DlgModeOutputTest::twoCardsCommonThenEach()
{
    QVX_DlgModeOutputSettings *po = poPage(0x4000, kAllReplay, true, 65536, 1, 2);
    QVERIFY(!Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->isHidden());
    QVX_Settings *poSettings = m_poFix->poSettings();
    QVX_SettingMem *poCommon = poSettings->poGetSettingMem();
    poSettings->poGetMemSetting(1)->llMaxMem = 2048;
    // A loops value: the common setting and every card's.
    Fix::poChild<QDoubleSpinBox>(po, "poSpinBoxLoopsStdContinuous")->setValue(6);
    QCOMPARE(poCommon->llLoops, 6LL);
    QCOMPARE(poSettings->poGetMemSetting(0)->llLoops, 6LL);
    QCOMPARE(poSettings->poGetMemSetting(1)->llLoops, 6LL);
    // A memory value: every card's (each within its own limit), not the common one.
    const int64_t llCommonMem = poCommon->llMemSize;
    Fix::poChild<QVX_MemComboSpinBox>(po, "poComboSpinBoxMemStdContinuous")->slSetSampleValue(4000);
    QCOMPARE(poSettings->poGetMemSetting(0)->llMemSize, 4000LL);
    QCOMPARE(poSettings->poGetMemSetting(1)->llMemSize, 2048LL);
    QCOMPARE(poCommon->llMemSize, llCommonMem);
}

void QVX_DlgModeOutputTest::tableColumns_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<QStringList>("lsColumns");
    QTest::newRow("multi 13") << 0x200u << 13u << QStringList{"Segment", "Number of Segments", "Loop"};
    QTest::newRow("multi 9") << 0x200u << 9u << QStringList{"Mem", "Loop"};
    QTest::newRow("fifo gate 8") << 0x2000u << 8u << QStringList{"Loop"};
    QTest::newRow("fifo gate 0") << 0x2000u << 0u << QStringList{};
    QTest::newRow("single 1") << 0x100u << 1u << QStringList{"Mem"};
    QTest::newRow("continuous 9") << 0x4000u << 9u << QStringList{"Mem", "Loop"};
    QTest::newRow("fifo single 12") << 0x800u << 12u << QStringList{"Segment", "Loop"};
}

void QVX_DlgModeOutputTest::tableColumns()
{
    QFETCH(uint, dwMode);
    QFETCH(uint, dwFlags);
    QFETCH(QStringList, lsColumns);
    poPage(dwMode, kAllReplay, true, 65536, 1, 2);
    m_poFix->poSettings()->poGetSettingMem()->dwMemFlags = dwFlags;
    Fix::poChild<QPushButton>(m_poPage.get(), "poButtonIndivSettings")->setChecked(true);
    QTableWidget *po = poTable();
    QVERIFY(!po->isHidden());
    QCOMPARE(po->rowCount(), 2);
    QStringList lsShown;
    for (int c = 0; c < po->columnCount(); ++c)
        lsShown << po->horizontalHeaderItem(c)->text();
    QCOMPARE(lsShown, lsColumns);
    QCOMPARE(po->verticalHeaderItem(1)->text(), m_poFix->poSettings()->poGetDevice(1)->sGetDisplayName());
}

void QVX_DlgModeOutputTest::tableCommitAndHeaderCopy()
{
    QVX_DlgModeOutputSettings *po = poPage(0x4000, kAllReplay, true, 65536, 1, 2);
    QVX_Settings *poSettings = m_poFix->poSettings();
    QVX_SettingMem *poCard0 = poSettings->poGetMemSetting(0);
    QVX_SettingMem *poCard1 = poSettings->poGetMemSetting(1);
    poCard0->llMaxMem = 2048;
    poCard0->vSetMemSize(1024);
    Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->setChecked(true);
    QVERIFY(Fix::bShow(po));
    QCOMPARE(poTable()->horizontalHeaderItem(1)->text(), QString("Loop"));
    poCard0->vSetLoops(2);
    poCard1->vSetLoops(3);
    // "Loop" before any loop was committed writes nothing.
    vClickHeader(1);
    QCOMPARE(poCard0->llLoops, 2LL);
    QCOMPARE(poCard1->llLoops, 3LL);

    QSignalSpy oMem(po, &QVX_DlgModeOutputSettings::sigMemSettingsChanged);
    auto *poBox = qobject_cast<QVX_MemComboSpinBox *>(poEdit(1, 0));
    QVERIFY(poBox);
    poBox->slSetSampleValue(4096);
    QCOMPARE(poCard1->llMemSize, 4096LL);
    QCOMPARE(poCard0->llMemSize, 1024LL);  // only card 1
    QCOMPARE(poTable()->item(1, 0)->text(), QString("4096"));
    QVERIFY(oMem.count() >= 1);
    Q_EMIT poTable()->itemDelegate()->closeEditor(m_poOpen, QAbstractItemDelegate::NoHint);
    m_poOpen = nullptr;
    vClickHeader(0);
    QCOMPARE(poCard1->llMemSize, 4096LL);
    QCOMPARE(poCard0->llMemSize, 2048LL);  // clamped to its own maximum

    // An editor from before a rebuild names a row that may be another card now.
    auto *poStale = qobject_cast<QVX_MemComboSpinBox *>(poEdit(1, 0));
    QVERIFY(poStale);
    po->slIndivSettings(true);
    poStale->slSetSampleValue(1024);
    QCOMPARE(poCard1->llMemSize, 4096LL);
}

void QVX_DlgModeOutputTest::tableTimeAndSegmentEditor()
{
    QVX_DlgModeOutputSettings *po = poPage(0x200, kAllReplay, true, 65536, 1, 2);
    QVX_Settings *poSettings = m_poFix->poSettings();
    for (uint32_t i = 0; i < 2; ++i) {
        QVX_SettingMem *poMem = poSettings->poGetMemSetting(i);
        poMem->llMaxMem = 1LL << 34;
        poMem->dwMinSegment = 2;
    }
    poSettings->poGetSettingMem()->dwMemFlags = 9;  // Mem, Loop
    poSettings->poGetMemSetting(0)->vSetMemSize(1000000);
    Fix::poChild<QPushButton>(po, "poButtonIndivSettings")->setChecked(true);
    QVERIFY(Fix::bShow(po));
    QCOMPARE(poTable()->item(0, 0)->text(), QString("1000000"));
    po->slSetSampleToTimeIndiv(1);
    // 1 000 000 samples at 1 MHz: one second.
    const double dRate = poSettings->poGetClkSetting(0)->dGetSampleRate();
    QCOMPARE(dRate, 1000000.0);
    const QString sTime = poTable()->item(0, 0)->text();
    QVERIFY2(sTime.startsWith("1") && sTime.endsWith(" s") && !sTime.contains("m"), qPrintable(sTime));
    QCOMPARE(poTable()->item(0, 1)->text(), QString::number(poSettings->poGetMemSetting(0)->llLoops));

    // The number-of-segments editor: at most the largest int, by the minimum segment.
    poSettings->poGetSettingMem()->dwMemFlags = 13;
    po->slIndivSettings(true);
    QCOMPARE(poTable()->horizontalHeaderItem(1)->text(), QString("Number of Segments"));
    auto *poSpin = qobject_cast<QSpinBox *>(poEdit(0, 1));
    QVERIFY(poSpin);
    QCOMPARE(poSpin->maximum(), 2147483647);
    QCOMPARE(poSpin->minimum(), 1);
}

QTEST_MAIN(QVX_DlgModeOutputTest)
#include "qvxdlgmodeoutput_test.moc"
