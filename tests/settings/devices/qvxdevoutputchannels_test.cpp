// SPDX-License-Identifier: GPL-3.0-or-later
// The analog and digital output card channels: capabilities from their
// information records, pairing, output types, texts, the whole-card switch
// of digital outputs and the setup records.
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// A card with nAO analog and nDO digital outputs, owned by the fixture.
struct OutputCard {
    // Must stay ahead of voOwned: the channels refer to this card and are destroyed before it.
    QVX_Device oDevice;
    std::vector<std::unique_ptr<QVX_DeviceChannel>> voOwned;

    // The count is stored first and the list then filled to match. Type code and index are left at
    // their start values; the tests that need others set them afterwards. With bGrouped false the
    // digital outputs refuse the whole-card switch.
    OutputCard(uint16_t wAO, uint16_t wDO, bool bGrouped = true)
    {
        oDevice.m_wAOChannels = wAO;
        oDevice.m_wDOChannels = wDO;
        for (uint16_t i = 0; i < wAO; ++i)
            oDevice.m_voAOChannels.append(poAdd<QVX_DevAOChannel>(i));
        for (uint16_t i = 0; i < wDO; ++i) {
            QVX_DevDOChannel* poLine = poAdd<QVX_DevDOChannel>(i);
            poLine->vSetGroupedLines(bGrouped);
            oDevice.m_voDOChannels.append(poLine);
        }
    }
    // Creates a channel of type T, ties it to the card and hands ownership to voOwned. The caller
    // gets a typed plain pointer and has to append it to the matching list itself, because the
    // owner list knows just the base class.
    template <typename T>
    T* poAdd(uint16_t wIndex)
    {
        auto poChannel = std::make_unique<T>(0);
        poChannel->vSetDevice(&oDevice);
        poChannel->vSetChannelIndex(wIndex);
        // Taken before the move, after which poChannel no longer points to the channel.
        T* po = poChannel.get();
        voOwned.push_back(std::move(poChannel));
        return po;
    }
};

}  // namespace

// The slots beginning with ao test analog outputs, those beginning with do digital ones. The
// fixture is used where a channel needs neighbours on a card; the other tests work with a single
// loose channel.
class QVX_DevOutputChannelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aoCapabilities();
    void aoPairing_data();
    void aoPairing();
    void aoTypeSwitches();
    void aoTexts();
    void aoFilterTexts_data();
    void aoFilterTexts();
    void aoEnableTexts_data();
    void aoEnableTexts();
    void aoSettingsRecord();
    void doCapabilitiesAndTexts();
    void doPairingAndAssignment();
    void doEnableAll();
    void doSettingsRecord();
};

void QVX_DevOutputChannelsTest::aoCapabilities()
{
    ST_QVXE_AOINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    // The filter array is fixed in size, and this count says how much of it is valid. The third
    // entry is filled on purpose to show that reading stops after two.
    stInfo.dwFilterCount = 2;
    stInfo.adwCardWord1[0] = 0;
    stInfo.adwCardWord1[1] = 20000000;
    stInfo.adwCardWord1[2] = 77;  // beyond the count: not a filter
    stInfo.lMinOutput = 11;
    stInfo.lMaxOutput = 6000;
    stInfo.lMinOffset = -3000;
    stInfo.lMaxOffset = 3000;
    // Every second feature bit of those tested is set. Together they are 0x2 + 0x8 + 0x40 + 0x100
    // = 0x14A, the number expected from the getters below.
    stInfo.dwAOFlags = 0x2 | 0x8 | 0x40 | 0x100;
    stInfo.dwAvailEnableModes = 2;
    QVX_DevAOChannel oChannel(0);
    oChannel.vSetInfo(stInfo);
    QCOMPARE(oChannel.dwGetFilterCount(), 2u);
    QCOMPARE(oChannel.oGetFilterFrequencies(), (QVector<uint32_t>{0, 20000000}));
    QCOMPARE(oChannel.lGetInfoValue(), 11);
    QCOMPARE(oChannel.lGetMaxAmplitude(), 6000);
    // Index 1 and 2 are the offset limits and 5 the feature bits. Index 7 is past the end and
    // gives 0.
    QCOMPARE(oChannel.lGetInfoValueAt(1), -3000);
    QCOMPARE(oChannel.lGetInfoValueAt(2), 3000);
    QCOMPARE(oChannel.dwGetFeatures(), 0x14Au);
    QCOMPARE(oChannel.lGetInfoValueAt(5), 0x14A);
    QCOMPARE(oChannel.lGetInfoValueAt(7), 0);
    QCOMPARE(oChannel.lGetEnableKind(), 2);

    // The getters are listed in the order of their bits, so this mask must give yes and no in
    // turn.
    const QVector<bool> abExpected{true, false, true, false, true, false, true, false};
    const QVector<bool> abActual{
        oChannel.bIsSingleEndedAvailable(), oChannel.bIsDiffAvailable(),
        oChannel.bIsFilterAvailable(),      oChannel.bIsOffsetAvailable(),
        oChannel.bIsStopLevelAvailable(),   oChannel.bIsDoubleOutAvailable(),
        oChannel.bIsEnableOutAvailable(),   oChannel.bIsOutputFeature9()};
    QCOMPARE(abActual, abExpected);
    // The complementary mask. Each answer has to flip, which also shows that setting features
    // replaces the former bits instead of adding to them. A getter tied to a bit of the other mask
    // would fail one of the two passes.
    oChannel.vSetFeatures(0x4 | 0x10 | 0x80 | 0x200);
    const QVector<bool> abInverse{
        oChannel.bIsSingleEndedAvailable(), oChannel.bIsDiffAvailable(),
        oChannel.bIsFilterAvailable(),      oChannel.bIsOffsetAvailable(),
        oChannel.bIsStopLevelAvailable(),   oChannel.bIsDoubleOutAvailable(),
        oChannel.bIsEnableOutAvailable(),   oChannel.bIsOutputFeature9()};
    for (int i = 0; i < abInverse.size(); ++i)
        QCOMPARE(abInverse[i], !abExpected[i]);

    // Defaults of a fresh output.
    QVX_DevAOChannel oFresh(0);
    // The start value is the code 16, which has the text "Zero"; the code is not the number 0.
    QCOMPARE(oFresh.dwGetStopLevel(), 16u);
    QCOMPARE(oFresh.dwGetEnableMode(), 1u);
    QCOMPARE(oFresh.sGetStopLevelText(), QString("Zero"));
}

void QVX_DevOutputChannelsTest::aoPairing_data()
{
    QTest::addColumn<int>("iOutputs");
    QTest::addColumn<int>("iIndex");
    QTest::addColumn<int>("iPartner");  // -1: none
    // Partners are an even index and the odd one after it, so 2 and 3 find each other and 1 and 2
    // never pair.
    QTest::newRow("3 of 4 pairs with 2") << 4 << 3 << 2;
    QTest::newRow("2 of 4 pairs with 3") << 4 << 2 << 3;
    QTest::newRow("0 of 2 pairs with 1") << 2 << 0 << 1;
    // Index 2 would pair with 3, but a card with three outputs ends at 2, so there is no partner.
    QTest::newRow("2 of 3 has none") << 3 << 2 << -1;
    QTest::newRow("0 of 1 has none") << 1 << 0 << -1;
}

void QVX_DevOutputChannelsTest::aoPairing()
{
    QFETCH(int, iOutputs);
    QFETCH(int, iIndex);
    QFETCH(int, iPartner);
    // Gives the card equal numbers of analog and digital outputs, so that one row checks the same
    // pairing rule for both classes.
    OutputCard oCard(static_cast<uint16_t>(iOutputs), static_cast<uint16_t>(iOutputs));
    QVX_DevAOChannel* poAO = oCard.oDevice.poGetAOChannel(static_cast<uint32_t>(iIndex));
    QVX_DevDOChannel* poDO = oCard.oDevice.poGetDOChannel(static_cast<uint32_t>(iIndex));
    QCOMPARE(
        poAO->poGetPairedChannel(),
        iPartner < 0 ? nullptr : oCard.oDevice.poGetAOChannel(static_cast<uint32_t>(iPartner)));
    QCOMPARE(
        poDO->poGetPairedChannel(),
        iPartner < 0 ? nullptr : oCard.oDevice.poGetDOChannel(static_cast<uint32_t>(iPartner)));

    // Feature 0x200 or no card: no partner.
    poAO->vSetFeatures(QVX_DevAOChannel::FEAT_NOPAIR);
    QCOMPARE(poAO->poGetPairedChannel(), nullptr);
    // A channel taken off its card cannot look up its neighbours and reports no partner instead of
    // following a null pointer.
    poDO->vSetDevice(nullptr);
    QCOMPARE(poDO->poGetPairedChannel(), nullptr);
}

void QVX_DevOutputChannelsTest::aoTypeSwitches()
{
    QVX_DevAOChannel oChannel(0);
    // Starts with three output types set at once plus the unrelated bit 0x1000, to show what a
    // switch clears and what it keeps.
    oChannel.vSetOutputFlags(0x2 | 0x4 | 0x80 | 0x1000);
    // Double out excludes the other two types: 0x2 and 0x4 are cleared, 0x80 stays, and with
    // 0x1000 the result is 0x1080.
    oChannel.vSetDoubleOut(true);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1080u);  // other bits stay
    // Switching a type off falls back to single-ended: 0x80 goes and 0x2 comes in. Differential
    // behaves the same way further down.
    oChannel.vSetDoubleOut(false);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1002u);
    oChannel.vSetDiff(true);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1004u);
    oChannel.vSetDiff(false);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1002u);
    // Single-ended has no type to fall back to, so just the unrelated bit is left.
    oChannel.vSetSingleEnded(false);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1000u);
    oChannel.vSetSingleEnded(true);
    QCOMPARE(oChannel.dwGetOutputFlags(), 0x1002u);
}

void QVX_DevOutputChannelsTest::aoTexts()
{
    QVX_DevAOChannel oChannel(0);
    oChannel.vSetOutputRange(1000);
    QCOMPARE(oChannel.sGetOutputRangeText(), QString::fromUtf8("± 1000 mV"));
    // The sign is set apart from the number by a blank, and zero has no sign. The minus therefore
    // cannot come from formatting the negative number directly, which would give "-250".
    const QVector<QPair<int, QString>> aoOffsets{
        {250, "+ 250 mV"}, {-250, "- 250 mV"}, {0, "0 mV"}};
    for (const auto& roCase : aoOffsets) {
        oChannel.vSetOffset(roCase.first);
        QCOMPARE(oChannel.sGetOffsetText(), roCase.second);
    }

    // No features have been set yet, so there is no output type to name.
    QCOMPARE(oChannel.sGetOutputTypeText(), QString(" --- "));
    oChannel.vSetFeatures(0x4 | 0x80);
    oChannel.vSetDiff(true);
    QCOMPARE(oChannel.sGetOutputTypeText(), QString("Differential"));
    // The text follows the selected type: single-ended is named although its feature bit 0x2 is
    // not among those set above.
    oChannel.vSetSingleEnded(true);
    QCOMPARE(oChannel.sGetOutputTypeText(), QString("Single-ended"));
    oChannel.vSetDoubleOut(true);
    QCOMPARE(oChannel.sGetOutputTypeText(), QString("Double Out"));

    oChannel.vSetStopLevel(8);
    QCOMPARE(oChannel.sGetStopLevelText(), QString("Hold Last"));
    // 3 is not a known code. The text for display falls back to a dash, while the lookup by code
    // below returns an empty string for an unknown one, so the two can be told apart.
    oChannel.vSetStopLevel(3);
    QCOMPARE(oChannel.sGetStopLevelText(), QString("-"));
    QCOMPARE(oChannel.sGetStopLevelName(1), QString("Tristate"));
    QCOMPARE(oChannel.sGetStopLevelName(32), QString("Custom"));
    QCOMPARE(oChannel.sGetStopLevelName(64), QString());
    QCOMPARE(oChannel.sGetOutputEnableName(8), QString("Enabled (Diff)"));
    QCOMPARE(oChannel.sGetOutputEnableName(3), QString());
}

void QVX_DevOutputChannelsTest::aoFilterTexts_data()
{
    QTest::addColumn<QVector<uint32_t>>("adwFilters");
    QTest::addColumn<int>("iIndex");
    QTest::addColumn<QString>("sText");
    const QVector<uint32_t> adwWithNone{0, 20000000};
    // Entry 0 holds 0, which stands for no filter at that position. A frequency at index 0, as in
    // a later row, is named like the others.
    QTest::newRow("no filter") << adwWithNone << 0 << "No Filter";
    QTest::newRow("filter 1") << adwWithNone << 1 << "Filter1 [20 MHz]";
    // An index without an entry still gets a name, but without a frequency. The same goes for a
    // negative index and for an empty list.
    QTest::newRow("beyond the list") << adwWithNone << 5 << "Filter5";
    QTest::newRow("negative index") << adwWithNone << -1 << "Filter-1";
    QTest::newRow("non-zero at 0") << QVector<uint32_t>{5000000} << 0 << "Filter0 [5 MHz]";
    QTest::newRow("empty list") << QVector<uint32_t>{} << 0 << "Filter0";
    // The leading 1 just fills index 0, so that the frequency under test sits at index 1.
    QTest::newRow("999 Hz") << QVector<uint32_t>{1, 999} << 1 << "Filter1 [999 Hz]";
    QTest::newRow("1000 Hz") << QVector<uint32_t>{1, 1000} << 1 << "Filter1 [1 kHz]";
    // The division is done in whole numbers and drops the rest: 1500 / 1000 = 1. For the same
    // reason 999999 Hz reads 999 kHz and is not rounded up to 1 MHz.
    QTest::newRow("1500 Hz") << QVector<uint32_t>{1, 1500} << 1 << "Filter1 [1 kHz]";
    QTest::newRow("999999 Hz") << QVector<uint32_t>{1, 999999} << 1 << "Filter1 [999 kHz]";
    // Needs the full unsigned 32-bit range; as a signed number 3000000000 would be negative.
    QTest::newRow("3 GHz") << QVector<uint32_t>{1, 3000000000u} << 1 << "Filter1 [3 GHz]";
}

void QVX_DevOutputChannelsTest::aoFilterTexts()
{
    QFETCH(QVector<uint32_t>, adwFilters);
    QFETCH(int, iIndex);
    QFETCH(QString, sText);
    QVX_DevAOChannel oChannel(0);
    oChannel.vSetFilterFrequencies(adwFilters);
    QCOMPARE(oChannel.sGetFilterText(iIndex), sText);
    // The setter takes an unsigned index, so the row with -1 can be tried with the direct lookup
    // alone.
    if (iIndex >= 0) {
        oChannel.vSetFilterIndex(static_cast<uint32_t>(iIndex));
        QCOMPARE(oChannel.sGetCurrentFilterText(), sText);
    }
}

void QVX_DevOutputChannelsTest::aoEnableTexts_data()
{
    QTest::addColumn<uint>("dwFeatures");
    QTest::addColumn<int>("iKind");
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<QString>("sText");
    // Without feature bit 0x100 the mode is not looked at: 2 would otherwise read as enabled.
    QTest::newRow("not switchable") << 0u << 0 << 2u << "-";
    QTest::newRow("on/off, mode 2") << 0x100u << 2 << 2u << "Enabled";
    // For kind 2 just mode 2 counts as enabled. Mode 4, a named enabled state for kind 1 further
    // down, reads as disabled here, so a mode cannot be judged without its kind.
    QTest::newRow("on/off, mode 4") << 0x100u << 2 << 4u << "Disabled";
    QTest::newRow("on/off, mode 1") << 0x100u << 2 << 1u << "Disabled";
    QTest::newRow("named SE+") << 0x100u << 0 << 2u << "Enabled (SE+)";
    QTest::newRow("named SE-") << 0x100u << 1 << 4u << "Enabled (SE-)";
    QTest::newRow("named disabled") << 0x100u << 0 << 1u << "Disabled";
    QTest::newRow("unknown code") << 0x100u << 0 << 3u << "-";
}

void QVX_DevOutputChannelsTest::aoEnableTexts()
{
    QFETCH(uint, dwFeatures);
    QFETCH(int, iKind);
    QFETCH(uint, dwMode);
    QFETCH(QString, sText);
    QVX_DevAOChannel oChannel(0);
    oChannel.vSetFeatures(dwFeatures);
    oChannel.vSetEnableKind(iKind);
    oChannel.vSetEnableMode(dwMode);
    QCOMPARE(oChannel.sGetOutputEnableText(), sText);
}

void QVX_DevOutputChannelsTest::aoSettingsRecord()
{
    QVX_DevAOChannel oChannel(0);
    oChannel.vSetFilterIndex(2);
    oChannel.vSetOutputRange(2500);
    oChannel.vSetOffset(-100);
    oChannel.vSetDiff(true);
    oChannel.vSetStopLevel(4);
    oChannel.vSetEnableMode(8);
    ST_QVXE_AOSET stSet;
    // Fills the record with a pattern instead of zeros: a field that vGetSettings leaves out would
    // show up as 0xABABABAB and not pass for a valid 0.
    std::memset(&stSet, 0xAB, sizeof stSet);
    oChannel.vGetSettings(stSet);
    QCOMPARE(sizeof stSet, size_t(24));
    // Views the record as six 32-bit words, which checks the order of the fields as well as their
    // values. It depends on the size of 24 tested just above; a larger record would leave words
    // unread.
    const uint32_t* pdw = reinterpret_cast<const uint32_t*>(&stSet);
    const QVector<uint32_t> adwWords(pdw, pdw + 6);
    // The words are filter index, range, offset, output flags, stop level and enable mode. The
    // offset of -100 is compared by its bit pattern, 0xFFFFFF9C; the first 4 is the flag for
    // differential.
    QCOMPARE(adwWords, (QVector<uint32_t>{2, 2500, static_cast<uint32_t>(-100), 4, 4, 8}));
}

void QVX_DevOutputChannelsTest::doCapabilitiesAndTexts()
{
    // Filled by position, so the values follow the order in which the fields are declared. The
    // feature bits 0x4 and 0x10 are the sixth value and the last, 0x3F, has index 6, which is why
    // index 7 below gives 0.
    ST_QVXE_DOINFO stInfo{-1000, 0, 1000, 5000, 100, 0x4 | 0x10, 0x3F};
    QVX_DevDOChannel oLine(0);
    oLine.vSetInfo(stInfo);
    QCOMPARE(oLine.lGetInfoValueAt(0), -1000);
    QCOMPARE(oLine.lGetInfoValueAt(6), 0x3F);
    QCOMPARE(oLine.lGetInfoValueAt(7), 0);
    QVERIFY(oLine.bIsDiffAvailable());
    QVERIFY(!oLine.bIsLevelAvailable());
    QVERIFY(oLine.bIsOutputFeature4());
    // Differential is available but not chosen, so the line counts as single although no output
    // flag has been set yet.
    QCOMPARE(oLine.sGetOutputTypeText(), QString("Single"));
    oLine.vSetDiff(true);
    QCOMPARE(oLine.dwGetOutputFlags(), 0x4u);
    QCOMPARE(oLine.sGetOutputTypeText(), QString("Diff"));
    // As with the analog outputs, leaving differential selects 0x2 and does not clear the flags to
    // 0.
    oLine.vSetDiff(false);
    QCOMPARE(oLine.dwGetOutputFlags(), 0x2u);
    oLine.vSetFeatures(0x8);
    QVERIFY(oLine.bIsLevelAvailable());
    // The text depends on the features too: with just 0x8 left there is no choice of type to show,
    // whatever flag is still set.
    QCOMPARE(oLine.sGetOutputTypeText(), QString(" --- "));

    oLine.vSetLowLevel(-1200);
    oLine.vSetHighLevel(3300);
    QCOMPARE(oLine.sGetLowLevelText(), QString("- 1200 mV"));
    QCOMPARE(oLine.sGetHighLevelText(), QString("+ 3300 mV"));
    oLine.vSetHighLevel(0);
    QCOMPARE(oLine.sGetHighLevelText(), QString("0 mV"));
    QCOMPARE(oLine.sGetStopLevelText(), QString("Zero"));
    oLine.vSetStopLevel(2);
    QCOMPARE(oLine.sGetStopLevelText(), QString("Low"));
    oLine.vSetStopLevel(7);
    QCOMPARE(oLine.sGetStopLevelText(), QString("-"));
    QCOMPARE(oLine.sGetStopLevelName(4), QString("High"));
    QCOMPARE(oLine.sGetStopLevelName(7), QString());
}

void QVX_DevOutputChannelsTest::doPairingAndAssignment()
{
    QVX_DevDOChannel oLine(0);
    QCOMPARE(oLine.poGetAssignedFileDIChannel(), nullptr);
    QCOMPARE(oLine.poGetAssignedDevDIChannel(), nullptr);

    QVX_DevDIChannel oInput(0);
    auto* poFile = new QVX_FileDIChannel(18432);
    // oInput now owns the file channel and frees it, so it must not be deleted here.
    oInput.vSetFileChannel(poFile);
    // One assignment answers both questions: the card input is returned as such, and the file line
    // is found through the file channel that belongs to this input. Without that channel there
    // would be no file line to compare with.
    oLine.vSetAssignedChannel(&oInput);
    oLine.vSetAssignedChName("DI0");
    QCOMPARE(oLine.poGetAssignedDevDIChannel(), &oInput);
    QCOMPARE(oLine.poGetAssignedFileDIChannel(), poFile);
    QCOMPARE(oLine.sGetAssignedChName(), QString("DI0"));

    // A file line assigned directly: no card input behind it.
    QVX_FileDIChannel oFileOnly(18433);
    // Replaces the former assignment. The earlier card input must no longer be reported, even
    // though it still exists.
    oLine.vSetAssignedChannel(&oFileOnly);
    QCOMPARE(oLine.poGetAssignedFileDIChannel(), &oFileOnly);
    QCOMPARE(oLine.poGetAssignedDevDIChannel(), nullptr);
}

void QVX_DevOutputChannelsTest::doEnableAll()
{
    OutputCard oCard(0, 3);
    // A number other than 0, so that the returned index is seen to come from this card.
    oCard.oDevice.m_wIndex = 4;
    QVX_DevDOChannel* poLine = oCard.oDevice.poGetDOChannel(1);
    QCOMPARE(poLine->dwSetEnabledAll(false), 4u);
    for (uint32_t i = 0; i < 3; ++i)
        QVERIFY(!oCard.oDevice.poGetDOChannel(i)->bIsEnabled());

    // Type bit 0x40: the card's index, nothing switched.
    oCard.oDevice.vSetType(0x40);
    // The index is returned even though nothing was switched, so the return value does not tell
    // the caller whether the lines have changed; their own state does.
    QCOMPARE(poLine->dwSetEnabledAll(true), 4u);
    QVERIFY(!oCard.oDevice.poGetDOChannel(0)->bIsEnabled());
    // Without outputs the same.
    oCard.oDevice.vSetType(0);
    oCard.oDevice.m_wDOChannels = 0;
    QCOMPARE(poLine->dwSetEnabledAll(true), 4u);
    QVERIFY(!oCard.oDevice.poGetDOChannel(0)->bIsEnabled());

    // Without grouped lines or a card: -1 and no change.
    OutputCard oPlain(0, 2, false);
    QCOMPARE(oPlain.oDevice.poGetDOChannel(0)->dwSetEnabledAll(false), QVX_DevDOChannel::NONE);
    // Looks at the neighbour of the line that was called, to show that the refusal left the rest
    // of the card alone.
    QVERIFY(oPlain.oDevice.poGetDOChannel(1)->bIsEnabled());
    QVX_DevDOChannel oLoose(0);
    oLoose.vSetGroupedLines(true);
    QCOMPARE(oLoose.dwSetEnabledAll(false), QVX_DevDOChannel::NONE);
    QVERIFY(oLoose.bIsEnabled());
}

void QVX_DevOutputChannelsTest::doSettingsRecord()
{
    QVX_DevDOChannel oLine(0);
    oLine.vSetLowLevel(-500);
    oLine.vSetHighLevel(2500);
    oLine.vSetDiff(true);
    oLine.vSetStopLevel(1);
    ST_QVXE_DOSET stSet;
    // Prefilled for the same reason as the analog record: an unwritten field would keep the
    // pattern and fail.
    std::memset(&stSet, 0xAB, sizeof stSet);
    oLine.vGetSettings(stSet);
    // Four fields of 4 bytes each, the ones compared below, with no padding between them.
    QCOMPARE(sizeof stSet, size_t(16));
    QCOMPARE(stSet.lOutputLow, -500);
    QCOMPARE(stSet.lOutputHigh, 2500);
    QCOMPARE(stSet.dwFlags, 0x4u);
    QCOMPARE(stSet.dwStopLevel, 1u);
}

// The generated moc file below must stay in this source, because the test class is declared here
// and no header exists from which it could be built.
QTEST_MAIN(QVX_DevOutputChannelsTest)
#include "qvxdevoutputchannels_test.moc"
