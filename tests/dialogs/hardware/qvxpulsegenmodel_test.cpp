// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse generator table model and its cell editors on a setting object
// filled as a card with a 100 MHz generator clock reports it: the conversion
// between clock counts and frequency, duty cycle and time (expected values
// computed with exact fractions: f = f_clk / length, duty = high / length,
// time = counts / f_clk, counts rounded to the nearest), the sample-view
// consistency rules, values the card has not filled, the header
// double-click and wheel-step operations and the editors the delegate builds.
#include "dialogs/hardware/pulsegendelegate.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "dialogs/hardware/qvx_pulsegenmodel.h"
#include "widgets/spinboxes/qvx_pwspinbox.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

using Model = QVX_PulseGenModel;
using Gen = QVX_SettingPulseGenerator::Generator;
// Typed as quint64 so that it can be streamed into the test tables, whose columns accept exactly
// the type they were declared with.
constexpr quint64 kMax32 = 4294967295ull;

// Limits of the demo card: lengths from 2, high times from 1, all up to
// 2^32 - 1 in steps of 1, delays and loops from 0.
void vCardLimits(QVX_SettingPulseGenerator &o, uint64_t qwClock = 100000000)
{
    o.qwClock = qwClock;
    o.qwLenMin = 2, o.qwLenMax = kMax32, o.dwLenStep = 1;
    o.qwHighMin = 1, o.qwHighMax = kMax32, o.dwHighStep = 1;
    o.qwDelayMin = 0, o.qwDelayMax = kMax32, o.dwDelayStep = 1;
    o.qwLoopsMin = 0, o.qwLoopsMax = kMax32, o.dwLoopsStep = 1;
    // Each generator is replaced as a whole before the start values are set, so flags, delays and
    // loops left by an earlier test are gone. The start values are the shortest period of 2 with a
    // high time of 1, mode "Singleshot" and source "Manual".
    for (Gen &g : o.aoGenerator) {
        g = Gen();
        g.dwMode = 3;
        g.qwLen = 2;
        g.qwHigh = 1;
        g.dwMux2 = 1;
    }
}

}  // namespace

// Tests write the setting object directly and use the model on top of it, then compare the raw
// counts. The model works on that same object, so both sides see a change at once.
class QVX_PulseGenModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void shape();
    void conversion_data();
    void conversion();
    void shownValues();
    void unfilledAndZeroValues();
    void unhandledSetDataChangesNothing_data();
    void unhandledSetDataChangesNothing();
    void muxUnusedClearsInvert();
    void headerDoubleClick();
    void wheelSteps();
    void mux2EditorGreysOwnSources();
    void editorsFollowTheView();

private:
    // Held by value and declared before the model, which keeps working on its address, so it
    // outlives the model. It is shared by all tests; init() refills it.
    QVX_SettingPulseGenerator m_oSetting;
    std::unique_ptr<Model> m_poModel;
};

// The signal spies can record the arguments of sigMultiPurposeChanged only if the types are
// registered under the names used in the signal's declaration.
void QVX_PulseGenModelTest::initTestCase()
{
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QVX_SettingObject *>("QVX_SettingObject*");
}

void QVX_PulseGenModelTest::init()
{
    vCardLimits(m_oSetting);
    // The 3 comes back as the first argument of sigMultiPurposeChanged, which headerDoubleClick()
    // checks.
    m_poModel = std::make_unique<Model>(3, &m_oSetting);
}

void QVX_PulseGenModelTest::shape()
{
    Model &o = *m_poModel;
    QCOMPARE(o.rowCount(), 4);
    QCOMPARE(o.columnCount(), 12);
    for (int r = 0; r < 4; ++r)
        QCOMPARE(o.headerData(r, Qt::Vertical).toString(), QStringLiteral("PG%1").arg(r));
    QCOMPARE(o.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Frequency"));
    QCOMPARE(o.headerData(10, Qt::Horizontal).toString(), QStringLiteral("Start on\nhigh level"));
    // A new model starts in the signal view; the switch renames columns 2 and 3 without changing
    // the number of columns.
    o.slSetTimeMode(false);
    QCOMPARE(o.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Length"));
    QCOMPARE(o.headerData(3, Qt::Horizontal).toString(), QStringLiteral("High"));
    // Check boxes are ticked, not edited; everything else is edited.
    for (int c = 0; c < 12; ++c) {
        // Column 0 enables the generator, 7 and 9 invert the source chosen in the column before
        // them, and 10 and 11 are further flags.
        const bool bCheck = c == 0 || c == 7 || c == 9 || c == 10 || c == 11;
        QCOMPARE(bool(o.flags(o.index(0, c)) & Qt::ItemIsUserCheckable), bCheck);
        QCOMPARE(bool(o.flags(o.index(0, c)) & Qt::ItemIsEditable), !bCheck);
    }
}

// Each row edits column 2 or 3 of one generator, in the signal view (frequency, duty cycle) or the
// sample view (counts). In the signal view a new frequency keeps the duty cycle; in the sample
// view the high time has to stay below the length.
void QVX_PulseGenModelTest::conversion_data()
{
    QTest::addColumn<bool>("bSignal");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<quint64>("qwLen");
    QTest::addColumn<quint64>("qwHigh");
    QTest::addColumn<quint64>("qwHighMin");
    QTest::addColumn<QVariant>("oEntered");
    QTest::addColumn<quint64>("qwExpLen");
    QTest::addColumn<quint64>("qwExpHigh");

    const QVariant f200k(200000.0);
    // 10^8 / 200000 = 500 counts, and half of them is 250.
    QTest::newRow("200 kHz keeps 50 %") << true << 2 << 1000ull << 500ull << 1ull << f200k << 500ull << 250ull;
    // 10^8 / (50 x 10^6) = 2 counts. Half of that is 1, which the minimum of 2 raises to 2, so
    // here the high time equals the length.
    QTest::newRow("50 MHz, high raised to its minimum")
        << true << 2 << 1000ull << 500ull << 2ull << QVariant(50e6) << 2ull << 2ull;
    // 10^8 / 150000 = 666.67 gives 667 (not 666), half of it 333.5 gives 334.
    QTest::newRow("150 kHz rounds to the nearest")
        << true << 2 << 1000ull << 500ull << 1ull << QVariant(150000.0) << 667ull << 334ull;
    // 10^8 / 10^12 is far below one count, so the minimum length of 2 is used, with half of it
    // high.
    QTest::newRow("too high a frequency: shortest period")
        << true << 2 << 1000ull << 500ull << 1ull << QVariant(1e12) << 2ull << 1ull;
    // 10^8 / 10^-30 lies far beyond 64 bits: the longest period.
    QTest::newRow("tiny frequency: longest period, no overflow")
        << true << 2 << 1000ull << 500ull << 1ull << QVariant(1e-30) << kMax32 << 2147483648ull;
    // 10^8 / 7 = 14285714.29 gives 14285714. A third of that is 4761904.67, rounded up to 4761905.
    QTest::newRow("7 Hz keeps a third") << true << 2 << 3ull << 1ull << 1ull << QVariant(7.0) << 14285714ull
                                        << 4761905ull;
    QTest::newRow("duty 25 %") << true << 3 << 1000ull << 500ull << 1ull << QVariant(25.0) << 1000ull << 250ull;
    // 1000 x 0.333 is 332.99999999999994 in doubles: cut off it would be 332.
    QTest::newRow("duty 33.3 %") << true << 3 << 1000ull << 500ull << 1ull << QVariant(33.3) << 1000ull << 333ull;
    // A high time of 1000 does not fit into a period of 1000, so the length becomes 1000 + 1.
    QTest::newRow("samples: high 1000 lengthens the period")
        << false << 3 << 1000ull << 500ull << 1ull << QVariant::fromValue<qlonglong>(1000) << 1001ull << 1000ull;
    // The edited value wins: a length of 400 stays, and the high time of 500 is cut to 400 - 1.
    QTest::newRow("samples: length 400 shortens the high time")
        << false << 2 << 1000ull << 500ull << 1ull << QVariant::fromValue<qlonglong>(400) << 400ull << 399ull;
    QTest::newRow("samples: length 1200 keeps the high time")
        << false << 2 << 1000ull << 500ull << 1ull << QVariant::fromValue<qlonglong>(1200) << 1200ull << 500ull;
}

void QVX_PulseGenModelTest::conversion()
{
    QFETCH(bool, bSignal);
    QFETCH(int, lColumn);
    QFETCH(quint64, qwLen);
    QFETCH(quint64, qwHigh);
    QFETCH(quint64, qwHighMin);
    QFETCH(QVariant, oEntered);
    QFETCH(quint64, qwExpLen);
    QFETCH(quint64, qwExpHigh);
    m_oSetting.qwHighMin = qwHighMin;
    Gen &g = m_oSetting.aoGenerator[1];
    g.qwLen = qwLen;
    g.qwHigh = qwHigh;
    m_poModel->slSetTimeMode(bSignal);
    // Created after the view switch, so that whatever the switch announces is not counted.
    QSignalSpy oChanged(m_poModel.get(), &QAbstractItemModel::dataChanged);

    QVERIFY(m_poModel->setData(m_poModel->index(1, lColumn), oEntered, Qt::EditRole));
    QCOMPARE(g.qwLen, qwExpLen);
    QCOMPARE(g.qwHigh, qwExpHigh);
    // The whole row is announced; the other generators are untouched.
    QCOMPARE(oChanged.count(), 1);
    // An edit of the length can change the high time and the other way round, so the announcement
    // runs from column 0 to column 11 and not just over the edited cell.
    QCOMPARE(oChanged.at(0).at(0).toModelIndex(), m_poModel->index(1, 0));
    QCOMPARE(oChanged.at(0).at(1).toModelIndex(), m_poModel->index(1, 11));
    QCOMPARE(m_oSetting.aoGenerator.at(0).qwLen, 2ull);
}

// Compares the two roles of a cell: the display role gives text with a unit, the edit role the
// plain number that an editor starts from.
void QVX_PulseGenModelTest::shownValues()
{
    Gen &g = m_oSetting.aoGenerator[0];
    g.qwLen = 1000, g.qwHigh = 500, g.qwDelay = 250, g.qwLoops = 0;
    m_oSetting.aoGenerator[1].qwLoops = 12;
    Model &o = *m_poModel;
    QCOMPARE(o.index(0, 2).data(Qt::EditRole).toDouble(), 100000.0);
    QCOMPARE(o.index(0, 3).data(Qt::EditRole).toDouble(), 50.0);
    // The delay is edited as a count even in the signal view; only its text is turned into a time.
    QCOMPARE(o.index(0, 4).data(Qt::EditRole).toULongLong(), 250ull);
    QCOMPARE(o.index(0, 2).data().toString(), QStringLiteral("100.000 kHz"));
    QCOMPARE(o.index(0, 3).data().toString(), QStringLiteral("50.000 %"));
    // 250 / 10^8 s = 2.5 us
    QCOMPARE(o.index(0, 4).data().toString(), QStringLiteral("2.500 us"));
    QCOMPARE(o.index(0, 5).data().toString(), QStringLiteral("Infinite"));
    QCOMPARE(o.index(1, 5).data().toString(), QStringLiteral("12"));
    QCOMPARE(o.index(0, 1).data().toString(), QStringLiteral("Singleshot"));
    QCOMPARE(o.index(0, 8).data().toString(), QStringLiteral("Manual"));
    o.slSetTimeMode(false);
    QCOMPARE(o.index(0, 2).data().toString(), QStringLiteral("1.000 kS"));
    QCOMPARE(o.index(0, 3).data().toString(), QStringLiteral("500.000 S"));
    QCOMPARE(o.index(0, 4).data().toString(), QStringLiteral("250.000 S"));
    // In the sample view the edit role of column 2 is the count itself, no longer the frequency.
    QCOMPARE(o.index(0, 2).data(Qt::EditRole).toULongLong(), 1000ull);
    // The frequency limits of the signal view come from the period limits.
    o.slSetTimeMode(true);
    // The shortest period of 2 counts gives the highest frequency, 10^8 / 2, and the longest
    // period gives the lowest.
    QCOMPARE(o.index(0, 2).data(Model::MaximumRole).toDouble(), 50e6);
    QCOMPARE(o.index(0, 2).data(Model::MinimumRole).toDouble(), 1e8 / 4294967295.0);
    // The high time may be at most one count shorter than the period: 999 / 1000 = 99.9 %. The
    // limit therefore moves with the length of the row.
    QCOMPARE(o.index(0, 3).data(Model::MaximumRole).toDouble(), 99.9);
}

void QVX_PulseGenModelTest::unfilledAndZeroValues()
{
    // A setting the card has not filled: zeroes everywhere.
    m_oSetting = QVX_SettingPulseGenerator();
    // Taken after the assignment above, which replaces the vector; a reference from before it
    // could point to released generators. The model's pointer to the setting object itself stays
    // valid.
    Gen &g = m_oSetting.aoGenerator[0];
    // Neither 7 nor 42 has a name in the source lists, so there is no text to show and no entry to
    // select.
    g.dwMux1 = 7;
    g.dwMux2 = 42;
    Model &o = *m_poModel;
    // Column 5 is left out because a loop count of 0 does have a text, "Infinite".
    for (int c : {1, 2, 3, 4, 6, 8})
        QVERIFY2(o.index(0, c).data().toString().isEmpty(), qPrintable(o.index(0, c).data().toString()));
    QVERIFY(!o.index(0, 2).data(Qt::EditRole).isValid());
    // No period belongs to a frequency without a generator clock.
    QVERIFY(!o.setData(o.index(0, 2), 1000.0, Qt::EditRole));
    QCOMPARE(g.qwLen, 0ull);

    // Their editors select nothing, and leave the stored values alone.
    QTableView oView;
    oView.setModel(&o);
    PulseGenDelegate oDelegate;
    for (int c : {1, 6, 8}) {
        // The editor has the viewport as its parent but is owned by the smart pointer, which
        // deletes it at the end of each pass, before the view goes.
        std::unique_ptr<QWidget> poEditor(oDelegate.createEditor(oView.viewport(), QStyleOptionViewItem(), o.index(0, c)));
        auto *poCombo = qobject_cast<QComboBox *>(poEditor.get());
        QVERIFY(poCombo);
        oDelegate.setEditorData(poCombo, o.index(0, c));
        QCOMPARE(poCombo->currentIndex(), -1);
        // With index -1 there is no choice to store. Writing anything here would replace a value
        // the user has not touched, just by opening and closing the editor.
        oDelegate.setModelData(poCombo, &o, o.index(0, c));
    }
    QCOMPARE(g.dwMode, 0u);
    QCOMPARE(g.dwMux1, 7u);
    QCOMPARE(g.dwMux2, 42u);

    // With a clock but a length of 0: still nothing is divided by 0.
    vCardLimits(m_oSetting);
    m_oSetting.aoGenerator[0].qwLen = 0;
    QVERIFY(o.index(0, 2).data().toString().isEmpty());
    QVERIFY(o.index(0, 3).data().toString().isEmpty());
    // 0 Hz has no finite period, so the edit is refused and the length stays as it is.
    QVERIFY(!o.setData(o.index(0, 2), 0.0, Qt::EditRole));
    QCOMPARE(m_oSetting.aoGenerator.at(0).qwLen, 0ull);
    // A length of 0 does not block a valid entry: 10^8 / 10^6 = 100 counts.
    QVERIFY(o.setData(o.index(0, 2), 1e6, Qt::EditRole));
    QCOMPARE(m_oSetting.aoGenerator.at(0).qwLen, 100ull);
}

void QVX_PulseGenModelTest::unhandledSetDataChangesNothing_data()
{
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<int>("lRole");
    QTest::addColumn<QVariant>("oValue");
    // The rows pair a column with a role it does not serve, or give a list column a name that is
    // not in its list. setData() has to refuse them all.
    QTest::newRow("check state on a value column") << 2 << int(Qt::CheckStateRole) << QVariant(int(Qt::Checked));
    QTest::newRow("edit role on a check box") << 0 << int(Qt::EditRole) << QVariant(true);
    QTest::newRow("display role") << 4 << int(Qt::DisplayRole) << QVariant(9ull);
    QTest::newRow("limit role") << 5 << int(Model::MaximumRole) << QVariant(9ull);
    QTest::newRow("unknown mode name") << 1 << int(Qt::EditRole) << QVariant(QStringLiteral("Burst"));
    QTest::newRow("unknown trigger source") << 8 << int(Qt::EditRole) << QVariant(QStringLiteral("XIO9"));
}

void QVX_PulseGenModelTest::unhandledSetDataChangesNothing()
{
    QFETCH(int, lColumn);
    QFETCH(int, lRole);
    QFETCH(QVariant, oValue);
    // The copy shares its data with the setting until one side is written to. A write by the model
    // would detach the two, so the old values stay here for comparison.
    const QVector<Gen> aoBefore = m_oSetting.aoGenerator;
    QSignalSpy oChanged(m_poModel.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy oMultiPurpose(m_poModel.get(), &Model::sigMultiPurposeChanged);
    QVERIFY(!m_poModel->setData(m_poModel->index(0, lColumn), oValue, lRole));
    for (int g = 0; g < 4; ++g) {
        QCOMPARE(m_oSetting.aoGenerator.at(g).qwLen, aoBefore.at(g).qwLen);
        QCOMPARE(m_oSetting.aoGenerator.at(g).dwMode, aoBefore.at(g).dwMode);
        QCOMPARE(m_oSetting.aoGenerator.at(g).dwMux2, aoBefore.at(g).dwMux2);
        QCOMPARE(m_oSetting.aoGenerator.at(g).bEnabled, aoBefore.at(g).bEnabled);
        QCOMPARE(m_oSetting.aoGenerator.at(g).qwLoops, aoBefore.at(g).qwLoops);
    }
    // A refused edit must stay silent, or the page would announce a change that did not happen.
    QCOMPARE(oChanged.count(), 0);
    QCOMPARE(oMultiPurpose.count(), 0);
}

void QVX_PulseGenModelTest::muxUnusedClearsInvert()
{
    Gen &g = m_oSetting.aoGenerator[2];
    g.dwMux1 = 1;
    g.dwMux2 = 2;
    // Bit 0x1 inverts the first source (column 7) and 0x2 the second (column 9). Both are set, to
    // show that each list clears just its own bit.
    g.dwConfig = 0x3;
    Model &o = *m_poModel;
    // A wheel step down to "Unused" keeps the invert bit ...
    o.vDecrementValue(o.index(2, 6));
    QCOMPARE(g.dwMux1, 0u);
    QCOMPARE(g.dwConfig, 0x3u);
    // ... choosing "Unused" clears it.
    g.dwMux1 = 1;
    QVERIFY(o.setData(o.index(2, 6), QStringLiteral("Unused"), Qt::EditRole));
    QCOMPARE(g.dwMux1, 0u);
    QCOMPARE(o.index(2, 7).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // 0x3 without bit 0x1 leaves 0x2; the same choice in column 8 then takes that bit away as
    // well.
    QCOMPARE(g.dwConfig, 0x2u);
    QVERIFY(o.setData(o.index(2, 8), QStringLiteral("Unused"), Qt::EditRole));
    QCOMPARE(g.dwConfig, 0x0u);
    // Other sources keep it.
    g.dwConfig = 0x2;
    QVERIFY(o.setData(o.index(2, 8), QStringLiteral("XIO3"), Qt::EditRole));
    // "XIO3" is the last of the eleven sources, which are numbered from 0.
    QCOMPARE(g.dwMux2, 10u);
    QCOMPARE(g.dwConfig, 0x2u);
}

void QVX_PulseGenModelTest::headerDoubleClick()
{
    Model &o = *m_poModel;
    QVector<Gen> &a = m_oSetting.aoGenerator;
    QSignalSpy oMultiPurpose(&o, &Model::sigMultiPurposeChanged);
    QSignalSpy oChanged(&o, &QAbstractItemModel::dataChanged);

    // One generator differs from the rest, so the first call copies the state of generator 0. Only
    // when all agree does a call move on to the next value.
    a[0].bEnabled = true;
    o.vApplyColumnToAll(0);
    for (const Gen &g : a)
        QVERIFY(g.bEnabled);
    QCOMPARE(oMultiPurpose.count(), 1);
    QCOMPARE(oMultiPurpose.at(0).at(0).toUInt(), 3u);
    // One announcement covers the column from the first to the last generator.
    QCOMPARE(oChanged.at(0).at(0).toModelIndex(), o.index(0, 0));
    QCOMPARE(oChanged.at(0).at(1).toModelIndex(), o.index(3, 0));
    o.vApplyColumnToAll(0);  // all agree: all toggle
    for (const Gen &g : a)
        QVERIFY(!g.bEnabled);

    // All four "Singleshot": the list wraps to "Gated".
    o.vApplyColumnToAll(1);
    for (const Gen &g : a)
        QCOMPARE(g.dwMode, 1u);
    // Disagreeing: generator 0's value is copied, invert bits stay.
    a[0].dwMux2 = 10, a[2].dwMux2 = 0, a[1].dwConfig = 0x2;
    // Generator 0 has source 10 and generator 2 has 0, so this call copies 10; the next one finds
    // all equal and wraps from 10 to 0.
    o.vApplyColumnToAll(8);
    for (const Gen &g : a)
        QCOMPARE(g.dwMux2, 10u);
    QCOMPARE(a[1].dwConfig, 0x2u);
    o.vApplyColumnToAll(8);  // the last source wraps to the first
    for (const Gen &g : a)
        QCOMPARE(g.dwMux2, 0u);
    // A value without a name moves to the first entry.
    for (Gen &g : a)
        g.dwMux1 = 9;
    // All four agree on 9, which is not in the list, so there is no next entry to move to and the
    // first one is taken.
    o.vApplyColumnToAll(6);
    for (const Gen &g : a)
        QCOMPARE(g.dwMux1, 0u);
    // Counts are copied; agreeing counts stay.
    a[0].qwLen = 1234;
    // The first call copies 1234 to all. The second finds them equal and, as a count has no next
    // entry, changes nothing.
    o.vApplyColumnToAll(2);
    o.vApplyColumnToAll(2);
    for (const Gen &g : a)
        QCOMPARE(g.qwLen, 1234ull);
    // A flag column (Start on high level, bit 8) toggles its own bit only.
    a[0].dwConfig = 0x8;
    o.vApplyColumnToAll(10);
    for (const Gen &g : a)
        QCOMPARE(g.dwConfig & 0x8, 0x8u);
    o.vApplyColumnToAll(10);
    for (const Gen &g : a)
        QCOMPARE(g.dwConfig & 0x8, 0u);
    // The invert bit set further up has survived the copying and toggling of other flags in the
    // same word.
    QCOMPARE(a[1].dwConfig, 0x2u);
    // Both came from the enable column; sources, modes, counts and flags do not use this signal.
    QCOMPARE(oMultiPurpose.count(), 2);
}

void QVX_PulseGenModelTest::wheelSteps()
{
    Model &o = *m_poModel;
    Gen &g = m_oSetting.aoGenerator[0];
    // Steps of 4 for length and delay make the size of a wheel step visible: 10 + 4 = 14.
    m_oSetting.dwLenStep = 4;
    g.qwLen = 10, g.qwHigh = 8, g.qwDelay = 1;
    m_oSetting.dwDelayStep = 4;
    QSignalSpy oChanged(&o, &QAbstractItemModel::dataChanged);
    o.vIncrementValue(o.index(0, 2));
    QCOMPARE(g.qwLen, 14ull);
    o.vIncrementValue(o.index(0, 3));  // 9 < 14
    QCOMPARE(g.qwHigh, 9ull);
    g.qwLen = 10;
    o.vIncrementValue(o.index(0, 3));  // 10 would reach the period
    QCOMPARE(g.qwHigh, 9ull);
    // 10 - 4 = 6, while the high time stays at 9. A wheel step changes its own value only, unlike
    // an entered length, which adjusts the high time.
    o.vDecrementValue(o.index(0, 2));  // the high time is left alone
    QCOMPARE(g.qwLen, 6ull);
    QCOMPARE(g.qwHigh, 9ull);
    // Off the step grid a step down ends at the minimum, never wraps.
    o.vDecrementValue(o.index(0, 4));
    // 1 - 4 would wrap round to a huge number in unsigned arithmetic, so the step has to stop at
    // the minimum of 0.
    QCOMPARE(g.qwDelay, 0ull);
    o.vDecrementValue(o.index(0, 4));
    QCOMPARE(g.qwDelay, 0ull);
    // Lists stop at their ends; "Singleshot" is the last mode.
    o.vIncrementValue(o.index(0, 1));
    QCOMPARE(g.dwMode, 3u);
    o.vDecrementValue(o.index(0, 1));
    QCOMPARE(g.dwMode, 2u);
    // Every step announces its one cell, changed or not.
    QCOMPARE(oChanged.count(), 8);
    // Entry 2 belongs to the high-time step that was refused at the period. It names that single
    // cell, whereas setData() announces the whole row.
    QCOMPARE(oChanged.at(2).at(0).toModelIndex(), o.index(0, 3));
    QCOMPARE(oChanged.at(2).at(1).toModelIndex(), o.index(0, 3));
}

// The editor for generator 1 greys out the sources that carry its own number, so a generator
// cannot be chosen as its own trigger.
void QVX_PulseGenModelTest::mux2EditorGreysOwnSources()
{
    QTableView oView;
    oView.setModel(m_poModel.get());
    PulseGenDelegate oDelegate;
    const QModelIndex oIndex = m_poModel->index(1, 8);
    std::unique_ptr<QWidget> poEditor(oDelegate.createEditor(oView.viewport(), QStyleOptionViewItem(), oIndex));
    auto *poCombo = qobject_cast<QComboBox *>(poEditor.get());
    QVERIFY(poCombo);
    QCOMPARE(poCombo->count(), 11);
    // A combo box keeps its entries in a standard item model by default, and that is where single
    // entries can be disabled.
    auto *poItems = qobject_cast<QStandardItemModel *>(poCombo->model());
    QVERIFY(poItems);
    QStringList lsGrey;
    for (int i = 0; i < poCombo->count(); ++i)
        if (!poItems->item(i)->isEnabled())
            lsGrey << poCombo->itemText(i);
    QCOMPARE(lsGrey, (QStringList{QStringLiteral("Pulse Generator 1"), QStringLiteral("XIO1")}));

    // Choosing an entry commits it at once.
    QSignalSpy oCommit(&oDelegate, &QAbstractItemDelegate::commitData);
    oDelegate.setEditorData(poCombo, oIndex);
    QCOMPARE(poCombo->currentText(), QStringLiteral("Manual"));
    poCombo->setCurrentIndex(poCombo->findText(QStringLiteral("Card trigger")));
    // setCurrentIndex() does not emit activated(), which is reserved for a choice by the user, so
    // the test emits it by hand.
    Q_EMIT poCombo->activated(poCombo->currentIndex());
    QCOMPARE(oCommit.count(), 1);
    // commitData only asks for the value to be stored. No view is editing here to answer it, so
    // the test makes the call itself.
    oDelegate.setModelData(poCombo, m_poModel.get(), oIndex);
    QCOMPARE(m_oSetting.aoGenerator.at(1).dwMux2, 2u);
}

void QVX_PulseGenModelTest::editorsFollowTheView()
{
    Gen &g = m_oSetting.aoGenerator[0];
    g.qwLen = 1000, g.qwHigh = 500, g.qwDelay = 250, g.qwLoops = 0;
    QTableView oView;
    oView.setModel(m_poModel.get());
    PulseGenDelegate oDelegate;
    // Editors take their limits and display from the model when they are created, so the test
    // makes a new one after each change of view or length.
    auto fnEditor = [&](int c) {
        return std::unique_ptr<QWidget>(
            oDelegate.createEditor(oView.viewport(), QStyleOptionViewItem(), m_poModel->index(0, c)));
    };

    // Signal view: frequency entry in the card's range, duty cycle below
    // 100 %, the delay shown as a time, loops with "Infinite".
    auto poFreq = fnEditor(2);
    auto *poClock = qobject_cast<QVX_ClockComboSpinBox *>(poFreq.get());
    QVERIFY(poClock);
    QCOMPARE(poClock->dGetMaximum(), 50e6);
    oDelegate.setEditorData(poClock, m_poModel->index(0, 2));
    QCOMPARE(poClock->dGetValue(), 100000.0);
    poClock->slSetClockValue(2e5);
    oDelegate.setModelData(poClock, m_poModel.get(), m_poModel->index(0, 2));
    // 10^8 / 200000 = 500 counts, and the duty cycle of 50 % is kept, which gives 250.
    QCOMPARE(g.qwLen, 500ull);
    QCOMPARE(g.qwHigh, 250ull);

    auto poDuty = fnEditor(3);
    auto *poSpin = qobject_cast<QDoubleSpinBox *>(poDuty.get());
    QVERIFY(poSpin);
    // The period is 500 by now, so the limit is 499 / 500 = 99.8 %.
    QCOMPARE(poSpin->maximum(), 99.8);
    poSpin->setValue(10.0);
    oDelegate.setModelData(poSpin, m_poModel.get(), m_poModel->index(0, 3));
    // 10 % of 500 counts.
    QCOMPARE(g.qwHigh, 50ull);

    auto poDelay = fnEditor(4);
    auto *poTime = qobject_cast<QVX_MemComboSpinBox *>(poDelay.get());
    QVERIFY(poTime);
    QVERIFY(!poTime->bIsSampleDisplay());
    // The delay editor holds counts and needs the clock only to show them as a time; its value
    // stays 250.
    QCOMPARE(poTime->dGetClock(), 1e8);
    oDelegate.setEditorData(poTime, m_poModel->index(0, 4));
    QCOMPARE(poTime->llGetValue(), 250);

    auto poLoops = fnEditor(5);
    auto *poPW = qobject_cast<QVX_PWSpinBox *>(poLoops.get());
    QVERIFY(poPW);
    oDelegate.setEditorData(poPW, m_poModel->index(0, 5));
    // A loop count of 0 is shown as a word, the same as in the table cell.
    QCOMPARE(poPW->sCurrentText(), QStringLiteral("Infinite"));
    QCOMPARE(poPW->qwMax, kMax32);

    // Sample view: counts in the card's limits.
    m_poModel->slSetTimeMode(false);
    auto poLen = fnEditor(2);
    auto *poCount = qobject_cast<QVX_MemComboSpinBox *>(poLen.get());
    QVERIFY(poCount);
    QVERIFY(poCount->bIsSampleDisplay());
    QCOMPARE(poCount->llGetMinimum(), 2);
    QCOMPARE(poCount->llGetMaximum(), int64_t(kMax32));
    poCount->slSetSampleValue(40);
    oDelegate.setModelData(poCount, m_poModel.get(), m_poModel->index(0, 2));
    QCOMPARE(g.qwLen, 40ull);
    // The high time was 50 from the duty cycle entry. It no longer fits into a length of 40 and is
    // cut to 40 - 1.
    QCOMPARE(g.qwHigh, 39ull);
}

QTEST_MAIN(QVX_PulseGenModelTest)
#include "qvxpulsegenmodel_test.moc"
