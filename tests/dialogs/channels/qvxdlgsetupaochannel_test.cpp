// SPDX-License-Identifier: GPL-3.0-or-later
// The analog output channel setup dialog, driven through its widgets by
// object name on fixture outputs of one generator card with hand-set
// features, limits, filters and masks: what it shows for one and for
// several outputs, what OK writes and announces, and the replay signal
// chosen through the channel chooser. Boxes answered as a user does.
#include <QCheckBox>
#include <iterator>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupaochannel.h"
#include "settings/qvx_settings.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// Feature word with the six bits these tests use, 0x1DC in all. A test takes one feature away by
// clearing its bit: showsSeveralOutputs drops 0x10 for O1 and then expects the offset box to be
// disabled.
constexpr uint32_t kAll = 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100;

// What one test output can do, in the order the aggregate initialisers below rely on: features,
// amplitude limits and step, offset limits and step, filter words, stop level mask, enable mode
// mask. Reordering fields of the same type would still compile and silently change every fixture.
struct AOSpec {
    uint32_t dwFeatures;
    int32_t lAmpMin, lAmpMax, lAmpStep;
    int32_t lOffMin, lOffMax, lOffStep;
    // Word 0 is the "No Filter" entry and the later words are frequencies in Hz: 100000 is shown
    // as "100 kHz" and 5000000 as "5 MHz" when a single output is set up.
    QVector<uint32_t> adwFilters;
    // One bit per stop level, with the same values that vSetStopLevel takes. For example 0x16 is 2
    // + 4 + 16, which the dialog lists as Low, High and Zero.
    uint32_t dwStopLevels;
    // One bit per enable mode: 1 is Disabled, 2 Enabled (SE+), 4 Enabled (SE-) and 8 Enabled
    // (Diff), so 0x6 offers the two single-ended entries.
    uint32_t dwEnableModes;
};

// Generator card with outputs O0..On in card order; pairs are (O0, O1),
// (O2, O3). Each output: amplitude 1000, offset 0, filter 0, single-ended,
// stop level Zero (16), enable mode 1, enabled.
struct Generator {
    QVX_Device oCard;
    // Owns the outputs; the card's list and the vectors from pick() hold plain pointers to them.
    // Each output is a separate heap object, so those pointers stay valid when this vector grows.
    std::vector<std::unique_ptr<QVX_DevAOChannel>> oOutputs;

    // Fills a zeroed info structure from the spec, hands it to a new output and then gives that
    // output its starting state. Tests change this state afterwards through the returned pointer,
    // before they build the dialog.
    QVX_DevAOChannel* poAdd(const AOSpec& s)
    {
        ST_QVXE_AOINFO st;
        std::memset(&st, 0, sizeof st);
        st.dwFilterCount = uint32_t(s.adwFilters.size());
        // The card reports at most five filter words; a longer list only
        // raises the count, as a card with more filters than it names would.
        for (int i = 0; i < s.adwFilters.size() && i < int(std::size(st.adwCardWord1)); ++i)
            st.adwCardWord1[i] = s.adwFilters[i];
        st.lMinOutput = s.lAmpMin;
        st.lMaxOutput = s.lAmpMax;
        st.dwOutputStep = uint32_t(s.lAmpStep);
        st.lMinOffset = s.lOffMin;
        st.lMaxOffset = s.lOffMax;
        st.dwOffsetStep = uint32_t(s.lOffStep);
        st.dwAOFlags = s.dwFeatures;
        st.dwAvailStopLevels = s.dwStopLevels;
        st.dwAvailEnableModes = s.dwEnableModes;
        // The size is read before the element is added, so the first output gets 0, the second 1.
        // The name below is built after the insertion and therefore subtracts one to reach the
        // same number.
        oOutputs.emplace_back(new QVX_DevAOChannel(int32_t(oOutputs.size())));
        QVX_DevAOChannel* po = oOutputs.back().get();
        po->vSetInfo(st);
        po->vSetName(QString("O%1").arg(oOutputs.size() - 1));
        po->vSetDevice(&oCard);
        // Has to come before the append further down: the list size at this point is the position
        // the output is about to take in the card's list.
        po->vSetChannelIndex(oCard.m_voAOChannels.size());
        po->vSetOutputRange(1000);
        po->vSetOutputFlags(0x2);
        po->vSetStopLevel(16);
        po->vSetEnableMode(1);
        po->vSetEnabled(true);
        oCard.m_voAOChannels.append(po);
        // Kept equal to the list size after every append, so the card's count and its list agree.
        oCard.m_wAOChannels = uint16_t(oCard.m_voAOChannels.size());
        return po;
    }
    // at() throws for an index that was never added; a negative one turns into a huge size_t and
    // throws as well.
    QVX_DevAOChannel* o(int i) const { return oOutputs.at(size_t(i)).get(); }
    // Gives the outputs in the order asked for. The dialog takes the address of this vector, so
    // each test stores it in a local declared before the dialog, which then outlives it.
    std::vector<QVX_DevAOChannel*> pick(std::initializer_list<int> l) const
    {
        std::vector<QVX_DevAOChannel*> v;
        for (int i : l)
            v.push_back(o(i));
        return v;
    }
};

// Every feature, with ranges wide enough for all the edits below: amplitude 50 to 5000, offset
// -2000 to 2000, three filter entries and all four enable modes.
const AOSpec kFull{kAll, 50, 5000, 10, -2000, 2000, 5, {0, 100000, 5000000}, 0x3F, 0xF};
// No feature bits, no filters and empty masks; only the amplitude stays adjustable. Its step of 25
// differs from the 10 of kFull, so a check of the step shows whose limits were used.
const AOSpec kBare{0, 100, 2000, 25, 0, 0, 0, {}, 0, 0};

// Searches all descendants by object name and type. Subclasses match too, so QWidget or
// QAbstractButton can be asked for when the exact class doesn't matter. A missing widget ends the
// whole run, which lets callers use the result without a null check.
template <class T>
T* w(QWidget* poDialog, const char* pName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pName));
    if (po == nullptr)
        qFatal("no widget %s", pName);
    return po;
}

QStringList items(QWidget* poDialog, const char* pName)
{
    QStringList o;
    auto* po = w<QComboBox>(poDialog, pName);
    for (int i = 0; i < po->count(); ++i)
        o << po->itemText(i);
    return o;
}

// Yields an empty text when no entry is current; tests that care about that state check
// currentIndex() for -1 instead.
QString current(QWidget* poDialog, const char* pName) { return w<QComboBox>(poDialog, pName)->currentText(); }

// The text must match an entry exactly. If it isn't found, findText gives -1 and the box ends up
// with no current entry, so a misspelt text isn't reported here but only by a later comparison.
void vPick(QWidget* poDialog, const char* pName, const QString& sText)
{
    auto* po = w<QComboBox>(poDialog, pName);
    po->setCurrentIndex(po->findText(sText));
}

// The click is delivered before this returns. A handler that opens a modal dialog runs its event
// loop inside this call, so the object answering that dialog has to be created before the click.
void vClick(QWidget* poDialog, const char* pName)
{
    QTest::mouseClick(w<QAbstractButton>(poDialog, pName), Qt::LeftButton);
}

// Chooser action: picks the row showing sName and presses Ok, or cancels
// for an empty name.
QVX_DialogAnswerer::Action actChoose(const QString& sName)
{
    return [sName](QWidget* poDialog) {
        if (poDialog->windowTitle() != QLatin1String("Select Channel"))
            return false;
        if (sName.isEmpty())
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        auto* poList = poDialog->findChild<QListWidget*>("poChannelList");
        if (!poList)
            return false;
        const auto lo = poList->findItems(sName, Qt::MatchExactly);
        if (lo.isEmpty())
            return false;
        poList->setCurrentItem(lo.front());
        QTest::mouseClick(poDialog->findChild<QPushButton*>("poButtonOk"), Qt::LeftButton);
        return true;
    };
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own Generator, so outputs are never shared between
// tests. The settings object is a single instance common to all of them, which is why names() sets
// the option it depends on itself.
class QvxDlgSetupAOChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. QSignalSpy can only record a signal argument whose type is known
    // to the meta-type system, and this makes the channel pointer known.
    void initTestCase() { qRegisterMetaType<QVX_Channel*>(); }
    void showsOneOutput();
    void showsSeveralOutputs();
    void okOne_data();
    void okOne();
    void okSeveral_data();
    void okSeveral();
    void names();
    void assignmentAndDescription();
};

// The outputs get their state before the dialog is constructed, and the widgets are read without
// ever showing it: the constructor alone has to fill them.
void QvxDlgSetupAOChannelTest::showsOneOutput()
{
    Generator g;
    QVX_DevAOChannel* po = g.poAdd(kFull);
    // Index into the filter words: 1 selects 100000, hence the expected "Filter1 [100 kHz]".
    po->vSetFilterIndex(1);
    // Output type flags as the later checks show them: 0x2 is Single-ended, 0x4 Differential and
    // 0x80 Double Out.
    po->vSetOutputFlags(0x4);
    po->vSetStopLevel(8);
    po->vSetEnableMode(4);
    po->vSetOffset(-35);
    auto v = g.pick({0});
    {
        QVX_DlgSetupAOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup AO channel : O0"));
        QCOMPARE(oDlg.sHelpDocument, QStringLiteral("setupaochannel.html"));
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->maxLength(), 31);
        auto* poOut = w<QSpinBox>(&oDlg, "poSpinBoxOutput");
        QCOMPARE(QList<int>({poOut->minimum(), poOut->maximum(), poOut->singleStep(), poOut->value()}),
                 QList<int>({50, 5000, 10, 1000}));
        auto* poOff = w<QSpinBox>(&oDlg, "poSpinBoxOffset");
        QCOMPARE(QList<int>({poOff->minimum(), poOff->maximum(), poOff->singleStep(), poOff->value()}),
                 QList<int>({-2000, 2000, 5, -35}));
        QCOMPARE(items(&oDlg, "poComboBoxFilter"),
                 QStringList({"No Filter", "Filter1 [100 kHz]", "Filter2 [5 MHz]"}));
        QCOMPARE(current(&oDlg, "poComboBoxFilter"), QStringLiteral("Filter1 [100 kHz]"));
        QCOMPARE(items(&oDlg, "poComboBoxOutputType"), QStringList({"Single-ended", "Differential", "Double Out"}));
        QCOMPARE(current(&oDlg, "poComboBoxOutputType"), QStringLiteral("Differential"));
        // "Custom" (32) is never offered even when the card has it.
        QCOMPARE(items(&oDlg, "poComboBoxStopLvl"), QStringList({"Tristate", "Low", "High", "Hold Last", "Zero"}));
        QCOMPARE(current(&oDlg, "poComboBoxStopLvl"), QStringLiteral("Hold Last"));
        QCOMPARE(items(&oDlg, "poComboBoxOutputEnable"),
                 QStringList({"Disabled", "Enabled (SE+)", "Enabled (SE-)", "Enabled (Diff)"}));
        QCOMPARE(current(&oDlg, "poComboBoxOutputEnable"), QStringLiteral("Enabled (SE-)"));
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditAssChName")->text(), QStringLiteral(" ---"));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be no use here,
        // as it is false for every child of a dialog that hasn't been shown.
        QVERIFY(w<QLabel>(&oDlg, "poLabelAssChColor")->isHidden());
    }
    // No filter, offset, type, stop level or enable switch; not enabled;
    // assigning switched off by the creator.
    po = g.poAdd(kBare);
    // poAdd leaves outputs enabled, so this is needed for the unchecked box below to prove
    // anything.
    po->vSetEnabled(false);
    // The vector is refilled only after the block above has destroyed the dialog that was given
    // its address.
    v = g.pick({1});
    QVX_DlgSetupAOChannel oDlg(false, QVX_Settings::poGetInstance(), &v);
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupFilter")->isHidden());
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupOffset")->isHidden());
    QCOMPARE(items(&oDlg, "poComboBoxOutputType"), QStringList({"Single-ended"}));
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxOutputType")->isEnabled());
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxStopLvl")->isEnabled());
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxStopLvl")->count(), 0);
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxOutputEnable")->isEnabled());
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupAssigned")->isEnabled());
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
    QCOMPARE(w<QSpinBox>(&oDlg, "poSpinBoxOutput")->singleStep(), 25);
}

// With two outputs the dialog may offer only what both can do, so O0 and O1 differ in every limit
// and mask and each expected value can be traced to the overlap.
void QvxDlgSetupAOChannelTest::showsSeveralOutputs()
{
    Generator g;
    // Six filters against the five words the info structure holds: the count says 6 while only the
    // words 0 to 4 are stored. That makes filter index 5, set below, possible for this output.
    QVX_DevAOChannel* po0 = g.poAdd({kAll, 50, 5000, 10, -1000, 1000, 7, {0, 1, 2, 3, 4, 5}, 0x1F, 0xF});
    // The filter list has three entries, the masks leave out some of O0's bits, and the offset bit
    // is cleared along with its limits.
    QVX_DevAOChannel* po1 = g.poAdd({kAll & ~0x10u, 100, 2000, 25, 0, 0, 0, {0, 1, 2}, 0x16, 0x6});
    po0->vSetOutputRange(1234);
    po0->vSetFilterIndex(5);
    po0->vSetStopLevel(4);
    po0->vSetEnableMode(1);  // not offered by O1: no entry current
    po1->vSetOutputFlags(0x4);
    auto v = g.pick({0, 1});
    QVX_DlgSetupAOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup AO channels"));
    QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->text(), QStringLiteral("Enable Channels"));
    QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("[O0]   [O1]"));
    // These controls concern a single channel, so they must be off for a selection of two. The
    // widget name is passed as the message, since the loop would otherwise not show which one
    // failed.
    for (const char* p : {"poLineEditName", "poButtonDescription", "poButtonResetName", "poButtonSelect"})
        QVERIFY2(!w<QWidget>(&oDlg, p)->isEnabled(), p);
    // The range is the overlap of 50 to 5000 and 100 to 2000, with the coarser step of 25. O0's
    // amplitude of 1234 lies between the steps 1225 and 1250 and is shown as 1225.
    auto* poOut = w<QSpinBox>(&oDlg, "poSpinBoxOutput");
    QCOMPARE(QList<int>({poOut->minimum(), poOut->maximum(), poOut->singleStep(), poOut->value()}),
             QList<int>({100, 2000, 25, 1225}));
    // O1 has no offset: the box is disabled, its group stays.
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupOffset")->isHidden());
    QVERIFY(!w<QSpinBox>(&oDlg, "poSpinBoxOffset")->isEnabled());
    // Three entries, the smaller of the two counts, and names without frequencies, unlike the list
    // for one output. O0's index 5 is past the end, so the last entry is expected to be current.
    QCOMPARE(items(&oDlg, "poComboBoxFilter"), QStringList({"No Filter", "Filter 1", "Filter 2"}));
    QCOMPARE(current(&oDlg, "poComboBoxFilter"), QStringLiteral("Filter 2"));
    // Mixed types: the first entry.
    QCOMPARE(current(&oDlg, "poComboBoxOutputType"), QStringLiteral("Single-ended"));
    // The masks 0x1F and 0x16 share 2, 4 and 16, giving Low, High and Zero; "None" is put in front
    // when several outputs are set up. The current entry follows O0's level 4, not O1's 16.
    QCOMPARE(items(&oDlg, "poComboBoxStopLvl"), QStringList({"None", "Low", "High", "Zero"}));
    QCOMPARE(current(&oDlg, "poComboBoxStopLvl"), QStringLiteral("High"));
    // 0xF and 0x6 share 2 and 4. O0's mode 1 is not among them, so the index is -1 rather than a
    // fallback to the first entry.
    QCOMPARE(items(&oDlg, "poComboBoxOutputEnable"), QStringList({"Enabled (SE+)", "Enabled (SE-)"}));
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxOutputEnable")->currentIndex(), -1);
}

// Every row: one output, the edits made, what the output holds after OK
// ("amp|offset|filter|flags|stop|mode|enabled") and the partner's flags.
void QvxDlgSetupAOChannelTest::okOne_data()
{
    // Qt Test checks the type of each value against its column, so the numbers in the unsigned
    // columns need their u suffix.
    QTest::addColumn<uint32_t>("dwStartStop");
    QTest::addColumn<uint32_t>("dwEnableMask");
    // An empty type or stop text means that okOne leaves that box alone, so the row then expects
    // the starting value back.
    QTest::addColumn<QString>("sType");
    QTest::addColumn<QString>("sStop");
    QTest::addColumn<bool>("bEnable");
    QTest::addColumn<QString>("sExpected");
    QTest::addColumn<uint32_t>("dwPartnerFlags");
    QTest::addColumn<int>("lEnableSignals");
    // Traced: 725, -40 and filter 2 are typed or picked in every row, Double Out is 128, Tristate
    // is 1 and Enabled (Diff) is 8. The partner gets 128 too, as the type applies to the pair. The
    // output was enabled before, so no enable signal is due.
    QTest::newRow("edits") << 16u << 0xFu << "Double Out" << "Tristate" << true << "725|-40|2|128|1|8|1" << 128u << 0;
    // The only row that changes the enable state and so the only one with a signal. The stop box
    // isn't touched, which keeps level 16.
    QTest::newRow("switched off") << 16u << 0xFu << "Differential" << "" << false << "725|-40|2|4|16|8|0" << 4u
                                  << 1;
    QTest::newRow("single-ended") << 16u << 0xFu << "Single-ended" << "" << true << "725|-40|2|2|16|8|1" << 2u << 0;
    // "Custom" and a plain on/off enable match no entry: both kept.
    QTest::newRow("no current entry") << 32u << 0x2u << "" << "" << true << "725|-40|2|2|32|3|1" << 2u << 0;
}

void QvxDlgSetupAOChannelTest::okOne()
{
    QFETCH(uint32_t, dwStartStop);
    QFETCH(uint32_t, dwEnableMask);
    QFETCH(QString, sType);
    QFETCH(QString, sStop);
    QFETCH(bool, bEnable);
    Generator g;
    AOSpec s = kFull;
    s.dwEnableModes = dwEnableMask;
    QVX_DevAOChannel* po = g.poAdd(s);
    // O1 completes the pair (O0, O1). It isn't passed to the dialog, so any change in its flags
    // can come only from setting O0's type.
    QVX_DevAOChannel* poPartner = g.poAdd(kFull);
    po->vSetStopLevel(dwStartStop);
    // 3 is not one of the single-bit modes in the list, so no entry is current at the start. The
    // mode can change only if the test picks an entry.
    po->vSetEnableMode(3);
    auto v = g.pick({0});
    QVX_DlgSetupAOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    // The spies are attached before the first edit, so they would also catch a signal sent before
    // OK.
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupAOChannel::sigChEnableStatesChanged);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupAOChannel::sigChNameChanged);
    oDlg.show();
    w<QSpinBox>(&oDlg, "poSpinBoxOutput")->setValue(725);
    w<QSpinBox>(&oDlg, "poSpinBoxOffset")->setValue(-40);
    vPick(&oDlg, "poComboBoxFilter", "Filter2 [5 MHz]");
    if (!sType.isEmpty())
        vPick(&oDlg, "poComboBoxOutputType", sType);
    if (!sStop.isEmpty())
        vPick(&oDlg, "poComboBoxStopLvl", sStop);
    // Enabled (Diff) needs bit 8, which the mask 0x2 lacks. Picking it there would merely clear
    // the selection and blur what the row is testing.
    if (dwEnableMask == 0xF)
        vPick(&oDlg, "poComboBoxOutputEnable", "Enabled (Diff)");
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(bEnable);
    vClick(&oDlg, "poButtonOk");
    QVERIFY(!oDlg.isVisible());
    const QString sGot = QString("%1|%2|%3|%4|%5|%6|%7")
                             .arg(po->lGetOutputRange())
                             .arg(po->lGetOffset())
                             .arg(po->dwGetFilterIndex())
                             .arg(po->dwGetOutputFlags())
                             .arg(po->dwGetStopLevel())
                             .arg(po->dwGetEnableMode())
                             .arg(int(po->bIsEnabled()));
    QTEST(sGot, "sExpected");
    QTEST(poPartner->dwGetOutputFlags(), "dwPartnerFlags");
    QTEST(int(oEnable.count()), "lEnableSignals");
    QCOMPARE(oName.count(), 0);
}

// Several outputs: O0 (all features), O1 (its partner, all features) and
// O2 with only what the row gives; OK always announces the enable states.
void QvxDlgSetupAOChannelTest::okSeveral_data()
{
    QTest::addColumn<uint32_t>("dwThird");
    QTest::addColumn<QString>("sExpected");  // "O0|O1|O2" each "amp,offset,filter,flags,stop,mode,enabled"
    // Everything common: written into all; "None" keeps each stop level.
    QTest::newRow("all common") << kAll
                                << "900,-10,1,4,32,8,0|900,-10,1,4,16,8,0|900,-10,1,4,4,8,0";
    // O2 lacks offset, filter, types, stop level and enable switch: the
    // disabled controls leave every output's own value, the amplitude is
    // written everywhere.
    QTest::newRow("third bare") << 0u << "900,11,2,2,32,3,0|900,12,0,2,16,3,0|900,13,0,2,4,3,0";
}

void QvxDlgSetupAOChannelTest::okSeveral()
{
    QFETCH(uint32_t, dwThird);
    Generator g;
    g.poAdd(kFull);
    g.poAdd(kFull);
    AOSpec s = kFull;
    // Only the feature bits change; limits, filters and masks stay those of kFull. In the second
    // row the controls are therefore disabled by the missing bits alone and not by empty lists.
    s.dwFeatures = dwThird;
    g.poAdd(s);
    g.poAdd(kFull);  // O3, the partner of O2
    for (int i = 0; i < 3; ++i) {
        // Offsets 11, 12 and 13 are all different, so one output's value copied into another would
        // show in the result.
        g.o(i)->vSetOffset(11 + i);
        g.o(i)->vSetEnableMode(3);
    }
    g.o(0)->vSetFilterIndex(2);
    g.o(0)->vSetStopLevel(32);  // not offered: "None" is current
    g.o(2)->vSetStopLevel(4);
    auto v = g.pick({0, 1, 2});
    QVX_DlgSetupAOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupAOChannel::sigChEnableStatesChanged);
    oDlg.show();
    if (dwThird)
        QCOMPARE(current(&oDlg, "poComboBoxStopLvl"), QStringLiteral("None"));
    w<QSpinBox>(&oDlg, "poSpinBoxOutput")->setValue(900);
    auto* poOffset = w<QSpinBox>(&oDlg, "poSpinBoxOffset");
    // The rows give O2 either all features or none, so the offset box stands for the other
    // controls as well. If it were disabled by mistake in the first row, the edits would be
    // skipped and the expected -10 would still fail the test.
    if (poOffset->isEnabled()) {
        poOffset->setValue(-10);
        vPick(&oDlg, "poComboBoxFilter", "Filter 1");
        vPick(&oDlg, "poComboBoxOutputType", "Differential");
        vPick(&oDlg, "poComboBoxOutputEnable", "Enabled (Diff)");
    }
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(false);
    vClick(&oDlg, "poButtonOk");
    QVERIFY(!oDlg.isVisible());
    QStringList oGot;
    for (int i = 0; i < 3; ++i) {
        QVX_DevAOChannel* po = g.o(i);
        oGot << QString("%1,%2,%3,%4,%5,%6,%7")
                    .arg(po->lGetOutputRange())
                    .arg(po->lGetOffset())
                    .arg(po->dwGetFilterIndex())
                    .arg(po->dwGetOutputFlags())
                    .arg(po->dwGetStopLevel())
                    .arg(po->dwGetEnableMode())
                    .arg(int(po->bIsEnabled()));
    }
    QTEST(oGot.join('|'), "sExpected");
    // The partner of O2 follows O2's type only when O2 was switched.
    QCOMPARE(g.o(3)->dwGetOutputFlags(), dwThird ? 4u : 2u);
    // One signal for the whole selection, not one for each of the three outputs.
    QCOMPARE(oEnable.count(), 1);
}

// Goes through a refused name, an accepted one, a blank one and the reset button. The fixture must
// exist before the dialog is used, because it supplies the channel whose name clashes.
void QvxDlgSetupAOChannelTest::names()
{
    ChannelFixture oFixture;  // "imp" and others are taken names
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    Generator g;
    QVX_DevAOChannel* po = g.poAdd(kFull);
    po->vSetName("gen out");
    auto v = g.pick({0});
    poSettings->m_bEnableChAfterDataAssign = true;
    {
        QVX_DlgSetupAOChannel oDlg(true, poSettings, &v);
        QSignalSpy oName(&oDlg, &QVX_DlgSetupAOChannel::sigChNameChanged);
        oDlg.show();
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnableAfterAssign")->isChecked());
        w<QCheckBox>(&oDlg, "poCheckBoxEnableAfterAssign")->setChecked(false);
        // The surrounding blanks are part of the test: the name has to be cleaned before it is
        // compared, or "  imp " would pass as unused.
        w<QLineEdit>(&oDlg, "poLineEditName")->setText("  imp ");
        // A pending edit that shows whether a refused OK writes anything. The channel keeps 1000
        // at first, and 3000 arrives with the second OK because the box still holds it.
        w<QSpinBox>(&oDlg, "poSpinBoxOutput")->setValue(3000);
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(&oDlg, "poButtonOk");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), poSettings->sGetProgramTitle());
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("Channel name already exists."));
        // The option is stored, nothing else; the dialog stays open.
        QVERIFY(!poSettings->m_bEnableChAfterDataAssign);
        QCOMPARE(po->sGetName(), QStringLiteral("gen out"));
        QCOMPARE(po->lGetOutputRange(), 1000);
        QVERIFY(oDlg.isVisible());
        // Simplified and written, announced once.
        w<QLineEdit>(&oDlg, "poLineEditName")->setText("  my   out  ");
        vClick(&oDlg, "poButtonOk");
        QCOMPARE(po->sGetName(), QStringLiteral("my out"));
        QCOMPARE(po->lGetOutputRange(), 3000);
        // Counted over both clicks on OK, so it also proves that the refused name was not
        // announced.
        QCOMPARE(oName.count(), 1);
        QVERIFY(!oDlg.isVisible());
    }
    // Blank keeps the name; reset fills the default name.
    QVX_DlgSetupAOChannel oDlg(true, poSettings, &v);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupAOChannel::sigChNameChanged);
    oDlg.show();
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("   ");
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(po->sGetName(), QStringLiteral("my out"));
    QCOMPARE(oName.count(), 0);
    // OK has hidden the dialog but not destroyed it, so its buttons still respond. The check is on
    // the edit field only, as resetting is not confirmed with OK here.
    vClick(&oDlg, "poButtonResetName");
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), po->sGetFirstName());
}

// The replay signal and the description are written to the channel as soon as their own dialogs
// are accepted. The setup dialog's OK is never pressed in this test, so each check on the channel
// proves that.
void QvxDlgSetupAOChannelTest::assignmentAndDescription()
{
    ChannelFixture oFixture;
    Generator g;
    QVX_DevAOChannel* po = g.poAdd(kFull);
    auto v = g.pick({0});
    QVX_DlgSetupAOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    oDlg.show();
    // Cancelled chooser: nothing.
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", actChoose(""));
        // Blocks until the chooser has closed, so the assignment can be checked directly
        // afterwards.
        vClick(&oDlg, "poButtonSelect");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY(po->poGetAssignedChannel() == nullptr);
    }
    // An analog file signal is assigned at once and shown.
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", actChoose("imp"));
        vClick(&oDlg, "poButtonSelect");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(po->poGetAssignedChannel(), oFixture.ch("imp"));
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditAssChName")->text(), QStringLiteral("imp"));
        QVERIFY(!w<QLabel>(&oDlg, "poLabelAssChColor")->isHidden());
        // The colour label must carry a real pixmap as well as being unhidden; a label without one
        // returns a null pixmap here.
        QVERIFY(!w<QLabel>(&oDlg, "poLabelAssChColor")->pixmap(Qt::ReturnByValue).isNull());
    }
    // The chooser offers analog time signals only: no digital file signal.
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [](QWidget* poDialog) {
            auto* poList = poDialog->findChild<QListWidget*>("poChannelList");
            const bool bOk = poList && poList->findItems("digfile", Qt::MatchExactly).isEmpty()
                             && poList->findItems("fft", Qt::MatchExactly).isEmpty();
            // The click stands first on purpose: with the operands swapped, a failed list check
            // would skip it and leave the modal chooser open. This way the chooser is closed and
            // the failure is still returned.
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel") && bOk;
        });
        vClick(&oDlg, "poButtonSelect");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // Cancelling with a signal already assigned must keep that signal, where the first cancel
        // above started from none.
        QCOMPARE(po->poGetAssignedChannel(), oFixture.ch("imp"));
    }
    // The description is written when the editor is accepted.
    {
        QVX_DialogAnswerer oText("QVX_DlgSimpleTextEdit", [](QWidget* poDialog) {
            auto* poEdit = poDialog->findChild<QTextEdit*>();
            if (!poEdit || poDialog->windowTitle() != QLatin1String("Edit Description"))
                return false;
            poEdit->setPlainText("replays the reference sweep");
            // Tries the button by its text first and falls back to the standard button only if
            // that fails.
            return QVX_DialogAnswerer::bClickText(poDialog, "OK")
                   || QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        });
        vClick(&oDlg, "poButtonDescription");
        QVERIFY2(oText.bAnswered(), qPrintable(oText.sGetFailure()));
        QCOMPARE(po->sGetComment(), QStringLiteral("replays the reference sweep"));
    }
    // Both stay after Cancel.
    vClick(&oDlg, "poButtonCancel");
    QVERIFY(!oDlg.isVisible());
    QCOMPARE(po->poGetAssignedChannel(), oFixture.ch("imp"));
    // A new dialog shows the assignment.
    QVX_DlgSetupAOChannel oAgain(true, QVX_Settings::poGetInstance(), &v);
    QCOMPARE(w<QLineEdit>(&oAgain, "poLineEditAssChName")->text(), QStringLiteral("imp"));
    QVERIFY(!w<QLabel>(&oAgain, "poLabelAssChColor")->isHidden());
}

// Creates the application object that widgets need and runs the test class. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QvxDlgSetupAOChannelTest)
#include "qvxdlgsetupaochannel_test.moc"
