// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_devaochannel.h"

#include "settings/qvx_device.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

#include <algorithm>

namespace {

// Keeps one analog output's card limits next to the user's choices and turns both into display
// texts. vSetInfo fills the limits from the card's record, the setters store choices, and
// vGetSettings copies the choices out for the card. The availability tests and some of the texts
// depend on the feature word, which is 0 until vSetInfo or vSetFeatures has run, so before that
// each feature reads as unavailable.
const QString kNotAvailable = QStringLiteral(" --- ");
// The three type bits exclude each other, so the type setters clear them together before setting
// one. Other output flags stay untouched.
constexpr uint32_t kTypeBits = KRVM_AO_SE | KRVM_AO_DIFF | KRVM_AO_DOUBLEOUT;

}  // namespace

QVX_DevAOChannel::QVX_DevAOChannel(int32_t lChID)
    : QVX_DeviceChannel(lChID),
      m_dwStopLevel(KRVM_STOPLVL_ZERO),
      m_oStopLevelNames(oGetStopLevelNames())
{
    // Key 1 matches the initial m_dwEnableMode, so a new channel reads as disabled.
    m_oEnableNames.insert(1, tr("Disabled"));
    m_oEnableNames.insert(2, tr("Enabled (SE+)"));
    m_oEnableNames.insert(4, tr("Enabled (SE-)"));
    m_oEnableNames.insert(8, tr("Enabled (Diff)"));
}

QString QVX_DevAOChannel::sSignedMilliVolt(int32_t lValue)
{
    QString sText;
    // The negative branch widens to 64 bits before negating, because -2147483648 has no positive
    // counterpart in int32_t.
    if (lValue > 0)
        sText = QLatin1String("+ ") + QString::number(lValue);
    else if (lValue < 0)
        sText = QLatin1String("- ") + QString::number(-static_cast<int64_t>(lValue));
    else
        sText = QLatin1String("0");
    return sText + QLatin1String(" mV");
}

QMap<uint32_t, QString> QVX_DevAOChannel::oGetStopLevelNames()
{
    QMap<uint32_t, QString> oNames;
    oNames.insert(KRVM_STOPLVL_TRISTATE, tr("Tristate"));
    oNames.insert(KRVM_STOPLVL_LOW, tr("Low"));
    oNames.insert(KRVM_STOPLVL_HIGH, tr("High"));
    oNames.insert(KRVM_STOPLVL_HOLDLAST, tr("Hold Last"));
    oNames.insert(KRVM_STOPLVL_ZERO, tr("Zero"));
    oNames.insert(KRVM_STOPLVL_CUSTOM, tr("Custom"));
    return oNames;
}

QString QVX_DevAOChannel::sGetConnectorText() const { return sGetAnalogConnectorText(true); }

void QVX_DevAOChannel::vSetInfo(const ST_QVXE_AOINFO& stInfo)
{
    // The record's first card words hold the filter frequencies.
    m_dwFilterCount = stInfo.dwFilterCount;
    // Cleared first so that a repeated call replaces the list. At most FILTERS entries are copied,
    // while m_dwFilterCount keeps the reported number: a record reporting 7 gives count 7 and a
    // list of 5. Bound an index by the list's size.
    m_adwFilters.clear();
    for (uint32_t i = 0; i < std::min(stInfo.dwFilterCount, FILTERS); ++i)
        m_adwFilters.append(stInfo.adwCardWord1[i]);
    m_lInfoValue = stInfo.lMinOutput;
    m_lMaxAmplitude = stInfo.lMaxOutput;
    // The slot numbers are fixed by the getters in the header, for example slot 4 for
    // dwGetResolution and slot 5 for dwGetFeatures. Change both sides together.
    m_alInfo[0] = static_cast<int32_t>(stInfo.dwOutputStep);
    m_alInfo[1] = stInfo.lMinOffset;
    m_alInfo[2] = stInfo.lMaxOffset;
    m_alInfo[3] = static_cast<int32_t>(stInfo.dwOffsetStep);
    m_alInfo[4] = static_cast<int32_t>(stInfo.dwCardWord2);
    m_alInfo[5] = static_cast<int32_t>(stInfo.dwAOFlags);
    m_alInfo[6] = static_cast<int32_t>(stInfo.dwAvailStopLevels);
    m_lEnableKind = static_cast<int32_t>(stInfo.dwAvailEnableModes);
}

void QVX_DevAOChannel::vGetSettings(ST_QVXE_AOSET& stSet) const
{
    // The choices go out as stored; neither this method nor the setters check them against the
    // card's limits.
    stSet.dwFilter = m_dwFilterIndex;
    stSet.lOutput = m_lOutputRange;
    stSet.lOffset = m_lOffset;
    stSet.dwFlags = m_dwOutputFlags;
    stSet.dwStopLevel = m_dwStopLevel;
    stSet.dwEnableMode = m_dwEnableMode;
}

void QVX_DevAOChannel::vSetFilterFrequencies(const QVector<uint32_t>& adwFilters)
{
    // Here the count follows the shortened list, so both agree.
    m_adwFilters = adwFilters.mid(0, FILTERS);
    m_dwFilterCount = static_cast<uint32_t>(m_adwFilters.size());
}

int32_t QVX_DevAOChannel::lGetInfoValueAt(uint32_t i) const { return i < 7 ? m_alInfo[i] : 0; }

bool QVX_DevAOChannel::bIsSingleEndedAvailable() const { return dwGetFeatures() & KRVM_AO_SE; }
bool QVX_DevAOChannel::bIsDiffAvailable() const { return dwGetFeatures() & KRVM_AO_DIFF; }
bool QVX_DevAOChannel::bIsFilterAvailable() const { return dwGetFeatures() & QVXE_AOFLAG_FILTER; }
bool QVX_DevAOChannel::bIsOffsetAvailable() const { return dwGetFeatures() & QVXE_AOFLAG_OFFSET; }
bool QVX_DevAOChannel::bIsStopLevelAvailable() const
{
    return dwGetFeatures() & QVXE_AOFLAG_STOPLEVEL;
}
bool QVX_DevAOChannel::bIsDoubleOutAvailable() const { return dwGetFeatures() & KRVM_AO_DOUBLEOUT; }
bool QVX_DevAOChannel::bIsEnableOutAvailable() const
{
    return dwGetFeatures() & QVXE_AOFLAG_ENABLEMODE;
}
bool QVX_DevAOChannel::bIsOutputFeature9() const { return dwGetFeatures() & FEAT_NOPAIR; }

QVX_DevAOChannel* QVX_DevAOChannel::poGetPairedChannel() const
{
    // The index test is needed because -1 % 2 is -1 in C++: a channel with index -1 would
    // otherwise take the + 1 branch and get output 0 as its partner.
    if (!m_poDevice || bIsOutputFeature9() || m_lChannelIndex < 0)
        return nullptr;
    // Pairs are 0 and 1, 2 and 3, and so on. With three outputs, index 2 yields partner 3, which
    // the next test rejects.
    const int32_t lPartner = (m_lChannelIndex % 2 == 1) ? m_lChannelIndex - 1 : m_lChannelIndex + 1;
    if (lPartner >= m_poDevice->m_wAOChannels)
        return nullptr;
    auto* poPartner = m_poDevice->poGetAOChannel(static_cast<uint32_t>(lPartner));
    return poPartner ? poPartner->poToDevAOChannel() : nullptr;
}

void QVX_DevAOChannel::vSetSingleEnded(bool bOn)
{
    // Switching off leaves no type bit set, whereas vSetDiff and vSetDoubleOut fall back to
    // single-ended.
    m_dwOutputFlags &= ~kTypeBits;
    if (bOn)
        m_dwOutputFlags |= KRVM_AO_SE;
}

void QVX_DevAOChannel::vSetDiff(bool bOn)
{
    m_dwOutputFlags &= ~kTypeBits;
    m_dwOutputFlags |= bOn ? KRVM_AO_DIFF : KRVM_AO_SE;
}

void QVX_DevAOChannel::vSetDoubleOut(bool bOn)
{
    m_dwOutputFlags &= ~kTypeBits;
    m_dwOutputFlags |= bOn ? KRVM_AO_DOUBLEOUT : KRVM_AO_SE;
}

QString QVX_DevAOChannel::sGetOutputRangeText() const
{
    return QString(QChar(0x00B1)) + QLatin1Char(' ') + QString::number(m_lOutputRange) +
           QLatin1String(" mV");
}

QString QVX_DevAOChannel::sGetOffsetText() const { return sSignedMilliVolt(m_lOffset); }

QString QVX_DevAOChannel::sGetOutputTypeText() const
{
    // An output that offers neither alternative has no type to choose, so the placeholder is shown
    // whatever the flags hold.
    if (!(dwGetFeatures() & (KRVM_AO_DIFF | KRVM_AO_DOUBLEOUT)))
        return kNotAvailable;
    // vSetOutputFlags can store several type bits at once; differential then takes precedence over
    // double out.
    if (m_dwOutputFlags & KRVM_AO_DIFF)
        return tr("Differential");
    if (!(m_dwOutputFlags & KRVM_AO_DOUBLEOUT))
        return tr("Single-ended");
    return tr("Double Out");
}

QString QVX_DevAOChannel::sGetStopLevelText() const
{
    return m_oStopLevelNames.value(m_dwStopLevel, QStringLiteral("-"));
}

QString QVX_DevAOChannel::sGetOutputEnableText() const
{
    // Mode 2 reads "Enabled" when the kind is exactly 2, but "Enabled (SE+)" for other kinds,
    // which use the name table.
    if (!bIsEnableOutAvailable())
        return QStringLiteral("-");
    // A plain on/off enable knows only "Enabled" and "Disabled".
    if (m_lEnableKind == 2)
        return m_dwEnableMode == 2 ? tr("Enabled") : tr("Disabled");
    return m_oEnableNames.value(m_dwEnableMode, QStringLiteral("-"));
}

QString QVX_DevAOChannel::sGetStopLevelName(uint32_t dwCode) const
{
    return m_oStopLevelNames.value(dwCode);
}

QString QVX_DevAOChannel::sGetOutputEnableName(uint32_t dwCode) const
{
    return m_oEnableNames.value(dwCode);
}

QString QVX_DevAOChannel::sGetFilterText(int32_t lIndex) const
{
    // An index outside the list still gets a text, just without a frequency: index 7 gives
    // "Filter7".
    const bool bInList = lIndex >= 0 && lIndex < m_adwFilters.size();
    if (bInList && lIndex == 0 && m_adwFilters[0] == 0)
        return tr("No Filter");
    QString sText = tr("Filter") + QString::number(lIndex);
    if (bInList) {
        // Integer division drops the remainder: 20000000 reads "20 MHz", and 2500000 reads "2
        // MHz".
        const uint32_t f = m_adwFilters[lIndex];
        QString sFrequency;
        if (f < 1000)
            sFrequency = QString::number(f) + QLatin1String(" Hz");
        else if (f < 1000000)
            sFrequency = QString::number(f / 1000) + QLatin1String(" kHz");
        else if (f < 1000000000)
            sFrequency = QString::number(f / 1000000) + QLatin1String(" MHz");
        else
            sFrequency = QString::number(f / 1000000000) + QLatin1String(" GHz");
        sText += QLatin1String(" [") + sFrequency + QLatin1Char(']');
    }
    return sText;
}

QString QVX_DevAOChannel::sGetCurrentFilterText() const
{
    return sGetFilterText(static_cast<int32_t>(m_dwFilterIndex));
}
