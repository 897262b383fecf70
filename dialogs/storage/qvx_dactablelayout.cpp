// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dactablelayout.h"

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"

#include <initializer_list>

namespace {
constexpr int32_t kOffset = 51000;
constexpr int32_t kGain = 52000;
constexpr int32_t kUserOffsetCorr = 53000;
constexpr int32_t kOffsetCorr = 56000;
constexpr int32_t kGainCorr = 57000;
constexpr int32_t kComparator = 58000;
constexpr int32_t kRateOffset = 58100;
constexpr int32_t kRateGain = 58200;

constexpr int32_t kU16 = 65535;
constexpr int32_t kU12 = 4095;
constexpr int32_t kU8 = 255;

// The range maxima of one input path of the channel, as plain mV numbers.
QStringList lsRanges(const QVX_DevAIChannel &oChannel, uint32_t dwPath)
{
    QStringList ls;
    if (dwPath >= oChannel.dwGetPathCount())
        return ls;
    for (uint32_t r = 0; r < oChannel.dwGetRangeCount(dwPath); ++r)
        ls << oChannel.sGetRangeTextOf(dwPath, static_cast<int32_t>(r), true);
    return ls;
}

QStringList lsFrequencies(int lFirst, int lLast, int lStep)
{
    QStringList ls;
    for (int f = lFirst; f <= lLast; f += lStep)
        ls << QStringLiteral("%1 MHz").arg(f);
    return ls;
}

DACTableRow oRow(const QString &sLabel, int32_t lFirst, int32_t lMin, int32_t lMax, bool bHex)
{
    DACTableRow o;
    o.sLabel = sLabel;
    o.lFirstRegister = lFirst;
    o.lMin = lMin;
    o.lMax = lMax;
    o.bHex = bHex;
    return o;
}

// A per-channel row: label suffix, first register of channel 0, range, radix.
struct ChannelRow {
    const char *pszSuffix;
    int32_t lFirst;
    int32_t lMin;
    int32_t lMax;
    bool bHex;
};

class Builder
{
public:
    Builder(const QVX_Device &oDevice, int lChannels, int lRanges)
        : m_sSerial(QStringLiteral("%1").arg(oDevice.m_dwSerialNumber, 5, 10, QLatin1Char('0'))),
          m_lChannels(lChannels), m_lRanges(lRanges)
    {
    }

    QVX_DACTableLayout::Tab &roTab(const char *pszPrefix, const QStringList &lsColumns)
    {
        m_voTabs.append({QLatin1String(pszPrefix) + m_sSerial, lsColumns, {}});
        return m_voTabs.last();
    }
    // Rows of every channel k, all of channel k before those of k + 1; the
    // channel's registers start lBase(k) after those of channel 0.
    template <typename Base>
    void vChannelRows(QVX_DACTableLayout::Tab &roTab, std::initializer_list<ChannelRow> loRows, Base fnBase)
    {
        for (int k = 0; k < m_lChannels; ++k) {
            for (const ChannelRow &ro : loRows)
                roTab.voRows.append(oRow(QStringLiteral("Ch%1 - ").arg(k) + QLatin1String(ro.pszSuffix),
                                         ro.lFirst + fnBase(k), ro.lMin, ro.lMax, ro.bHex));
        }
    }
    // Offset and gain per channel and range (families 0x2000, 0x3100,
    // 0x4000, 0x4600, 0x4700), with the interlace rows when asked.
    void vOffsetGainTab(const QStringList &lsColumns, bool bInterlace)
    {
        const int N = m_lRanges;
        QVX_DACTableLayout::Tab &ro = roTab("DAC ", lsColumns);
        if (bInterlace)
            vChannelRows(ro,
                         {{"Offset", kOffset, 0, kU16, true},
                          {"Gain", kGain, 0, kU16, true},
                          {"Offset Interlace", kOffset + 4 * N, 0, kU16, true},
                          {"Gain Interlace", kGain + 4 * N, 0, kU16, true}},
                         [N](int k) { return k * N; });
        else
            vChannelRows(ro, {{"Offset", kOffset, 0, kU16, true}, {"Gain", kGain, 0, kU16, true}},
                         [N](int k) { return k * N; });
    }
    QVector<QVX_DACTableLayout::Tab> voTabs() const { return m_voTabs; }
    int lChannels() const { return m_lChannels; }

private:
    QString m_sSerial;
    int m_lChannels;
    int m_lRanges;
    QVector<QVX_DACTableLayout::Tab> m_voTabs;
};
}  // namespace

QVector<QVX_DACTableLayout::Tab> QVX_DACTableLayout::voTabs(const QVX_Device &oDevice)
{
    const uint32_t dwSeries = oDevice.m_dwSeries >> 16;
    const QVX_DevAIChannel *poInput = oDevice.poGetAIChannel(0);
    // The layouts count ranges on analog input 0: a card without one has
    // nothing to lay out.
    if (dwSeries <= 2 || !poInput)
        return {};
    int lChannels = 0;
    while (oDevice.poGetAIChannel(static_cast<uint32_t>(lChannels)))
        ++lChannels;
    const QStringList lsP0 = lsRanges(*poInput, 0);
    const QStringList lsP1 = lsRanges(*poInput, 1);
    const int N = lsP0.size();
    Builder o(oDevice, lChannels, N);

    switch (oDevice.m_dwFamily) {
    case 0x2000:
        o.vOffsetGainTab(lsP0, oDevice.m_dwType == 0x2030 || oDevice.m_dwType == 0x2031);
        break;
    case 0x3100:
    case 0x4000:
        o.vOffsetGainTab(lsP0, false);
        break;
    case 0x3000: {
        Tab &ro = o.roTab("DAC ", lsP0);
        ro.voRows = {oRow(QStringLiteral("Ch0 - Offset Single"), kOffset, 0, kU16, true),
                     oRow(QStringLiteral("Ch0 - Gain"), kGain, 0, kU16, true),
                     oRow(QStringLiteral("Ch0 - Offset Dual "), kOffset + N, 0, kU16, true),
                     oRow(QStringLiteral("Ch0 - Offset Interlace"), kOffset + 2 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch0 - Gain Interlace"), kGain + 2 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch1 - Offset Dual"), kOffset + 3 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch2 - Offset Single"), kOffset + 4 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch2 - Gain"), kGain + 4 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch2 - Offset Dual"), kOffset + 5 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch2 - Offset Interlace"), kOffset + 6 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch2 - Gain Interlace"), kGain + 6 * N, 0, kU16, true),
                     oRow(QStringLiteral("Ch3 - Offset Dual"), kOffset + 7 * N, 0, kU16, true)};
        break;
    }
    case 0x2100: {
        const auto fn16 = [](int k) { return 16 * k; };
        o.vChannelRows(o.roTab("Buf ", lsP0),
                       {{"Offs", kOffset, 0, kU16, true},
                        {"Gain", kGain, 0, kU8, true},
                        {"OffsCorr", kOffsetCorr, -8192, 8191, false},
                        {"GainCorr", kGainCorr, -128, 127, false},
                        {"UserOffsCorr", kUserOffsetCorr, 0, 32767, false},
                        {"Offs (LP)", kOffset + 8, 0, kU16, true},
                        {"Gain (LP)", kGain + 8, 0, kU8, true},
                        {"OCorr (LP)", kOffsetCorr + 8, -8192, 8191, false},
                        {"GCorr (LP)", kGainCorr + 8, -128, 127, false},
                        {"UserOCorr (LP)", kUserOffsetCorr + 8, 0, 32767, false}},
                       fn16);
        // The low-pass user offset correction of the high-frequency path
        // shares the registers of the plain one.
        o.vChannelRows(o.roTab("HF ", lsP0),
                       {{"Offs-", kOffset + 32, 0, kU16, true},
                        {"Offs+", kOffset + 64, 0, kU16, true},
                        {"Gain", kGain + 32, 0, kU8, true},
                        {"UserOffsCorr", kUserOffsetCorr + 32, 0, 32767, false},
                        {"Offs-(LP)", kOffset + 40, 0, kU16, true},
                        {"Offs+(LP)", kOffset + 72, 0, kU16, true},
                        {"Gain (LP)", kGain + 40, 0, kU8, true},
                        {"UserOCorr (LP)", kUserOffsetCorr + 32, 0, 32767, false}},
                       fn16);
        o.vChannelRows(o.roTab("SR ", lsFrequencies(25, 525, 25)),
                       {{"Offs", kRateOffset, -8192, 8192, false}, {"Gain", kRateGain, -8192, 8192, false}},
                       [](int k) { return 21 * k; });
        break;
    }
    case 0x3200:
    case 0x4100:
    case 0x4800: {
        o.vChannelRows(o.roTab("Buf ", lsP0),
                       {{"Offs", kOffset, 0, kU16, true},
                        {"Gain", kGain, 0, kU16, true},
                        {"Offs (LP)", kOffset + 6, 0, kU16, true},
                        {"Gain (LP)", kGain + 6, 0, kU16, true},
                        {"OffsCorr", kOffsetCorr, -8192, 8191, false},
                        {"GainCorr", kGainCorr, -8192, 8191, false},
                        {"OffsCorr (LP)", kOffsetCorr + 6, -8192, 8191, false},
                        {"GainCorr (LP)", kGainCorr + 6, -8192, 8191, false}},
                       [](int k) { return 12 * k; });
        o.vChannelRows(o.roTab("HF ", lsP1),
                       {{"Offs DC", kOffset + 24, 0, kU16, true},
                        {"Gain DC", kGain + 24, 0, kU16, true},
                        {"Offs AC", kOffset + 40, 0, kU16, true},
                        {"Offs DC (LP)", kOffset + 28, 0, kU16, true},
                        {"Gain DC (LP)", kGain + 28, 0, kU16, true},
                        {"Offs AC (LP)", kOffset + 44, 0, kU16, true}},
                       [](int k) { return 8 * k; });
        Tab &roTrig = o.roTab("Trig ", {QStringLiteral("Low Pos"), QStringLiteral("Low Neg"),
                                         QStringLiteral("High Pos"), QStringLiteral("High Neg")});
        roTrig.voRows = {oRow(QStringLiteral("Comparator 0"), kComparator, 0, kU16, true),
                         oRow(QStringLiteral("Comparator 1"), kComparator + 4, 0, kU16, true)};
        if (oDevice.m_dwFamily == 0x4800)
            o.vChannelRows(o.roTab("SR ", lsFrequencies(10, 180, 5)),
                           {{"Offs", kRateOffset, -8192, 8192, false}, {"Gain", kRateGain, -8192, 8192, false}},
                           [](int k) { return 35 * k; });
        else
            o.vChannelRows(o.roTab("SR ", oDevice.m_dwFamily == 0x3200 ? lsFrequencies(125, 250, 5)
                                                                        : lsFrequencies(50, 100, 2)),
                           {{"Offs", kRateOffset, -8192, 8192, false}}, [](int k) { return 49 * k; });
        break;
    }
    case 0x4600:
    case 0x4700: {
        o.vOffsetGainTab(lsP0, false);
        const uint16_t wModuleA = oDevice.wGetHwVersion(0);
        if ((oDevice.m_dwFamily == 0x4600 && wModuleA > 1) || (oDevice.m_dwFamily == 0x4700 && wModuleA >= 3)) {
            // A tab is complete before the next is made: making one may
            // move the others.
            Tab &roOffs = o.roTab("OffsCorrect ", {QStringLiteral("all ranges")});
            for (int k = 0; k < o.lChannels(); ++k)
                roOffs.voRows.append(oRow(QStringLiteral("Ch%1").arg(k), kOffsetCorr + k, 0, kU12, true));
            Tab &roGain = o.roTab("GainCorrect ", lsP0);
            for (int k = 0; k < o.lChannels(); ++k)
                roGain.voRows.append(oRow(QStringLiteral("Ch%1").arg(k), kGainCorr + k * N, -2048, 2047, false));
        }
        break;
    }
    case 0x4900:
        o.vChannelRows(o.roTab("DAC ", lsP0),
                       {{"Offset", kOffset, 0, kU12, true},
                        {"Gain", kGain, 0, kU12, true},
                        {"OffsCorr", kOffsetCorr, -1024, 1023, false},
                        {"GainCorr", kGainCorr, -1024, 1023, false},
                        {"UserOffsCorr", kUserOffsetCorr, 0, 32767, false}},
                       [N](int k) { return k * N; });
        break;
    default:
        break;
    }
    return o.voTabs();
}
