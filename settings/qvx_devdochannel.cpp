// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_devdochannel.h"

#include "settings/qvx_devaochannel.h"
#include "settings/qvx_device.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

// Keeps the limits and output settings of one digital output line and turns them into the engine's
// settings record and into display texts. vSetInfo stores the engine's limits as seven numbers
// that lGetInfoValueAt reads back by index, while vGetSettings copies out the current levels,
// flags and stop level. Stop level names come from the table of QVX_DevAOChannel; pairing and
// group switching go through m_poDevice.
QVX_DevDOChannel::QVX_DevDOChannel(int32_t lChID)
    : QVX_DeviceChannel(lChID),
      m_dwStopLevel(KRVM_STOPLVL_ZERO),
      m_oStopLevelNames(QVX_DevAOChannel::oGetStopLevelNames())
{
}

QString QVX_DevDOChannel::sGetConnectorText() const
{
    return tr("Connector") + QLatin1String(" : D") + QString::number(m_lChannelIndex);
}

void QVX_DevDOChannel::vSetInfo(const ST_QVXE_DOINFO& stInfo)
{
    m_alInfo[0] = stInfo.lMinOutputLow;
    m_alInfo[1] = stInfo.lMaxOutputLow;
    m_alInfo[2] = stInfo.lMinOutputHigh;
    m_alInfo[3] = stInfo.lMaxOutputHigh;
    // Unsigned words go into signed slots, so a flag word with bit 31 set reads back negative
    // until it is cast to unsigned again.
    m_alInfo[4] = static_cast<int32_t>(stInfo.dwOutputStep);
    m_alInfo[5] = static_cast<int32_t>(stInfo.dwDOFlags);
    m_alInfo[6] = static_cast<int32_t>(stInfo.dwAvailStopLevels);
}

void QVX_DevDOChannel::vGetSettings(ST_QVXE_DOSET& stSet) const
{
    stSet.lOutputLow = m_lLowLevel;
    stSet.lOutputHigh = m_lHighLevel;
    stSet.dwFlags = m_dwOutputFlags;
    stSet.dwStopLevel = m_dwStopLevel;
}

// An index of 7 or more gives 0, which a caller can't tell from a stored 0.
int32_t QVX_DevDOChannel::lGetInfoValueAt(uint32_t i) const { return i < 7 ? m_alInfo[i] : 0; }

bool QVX_DevDOChannel::bIsDiffAvailable() const { return dwGetFeatures() & FEAT_DIFF; }
bool QVX_DevDOChannel::bIsLevelAvailable() const { return dwGetFeatures() & FEAT_LEVELS; }
bool QVX_DevDOChannel::bIsOutputFeature4() const { return dwGetFeatures() & FEAT_4; }

void QVX_DevDOChannel::vSetDiff(bool bOn)
{
    // Clearing the opposite flag first keeps the two modes exclusive; other output flags stay as
    // they are.
    m_dwOutputFlags &= ~(bOn ? FLAG_SE : FLAG_DIFF);
    m_dwOutputFlags |= bOn ? FLAG_DIFF : FLAG_SE;
}

QVX_FileDIChannel* QVX_DevDOChannel::poGetAssignedFileDIChannel() const
{
    return m_poAssignedChannel ? m_poAssignedChannel->poGetFileDIChannel() : nullptr;
}

QVX_DevDIChannel* QVX_DevDOChannel::poGetAssignedDevDIChannel() const
{
    return m_poAssignedChannel ? m_poAssignedChannel->poToDevDIChannel() : nullptr;
}

QVX_DevDOChannel* QVX_DevDOChannel::poGetPairedChannel() const
{
    // A negative index must stop here: -1 % 2 is -1 in C++, so channel -1 would otherwise be
    // paired with channel 0.
    if (!m_poDevice || m_lChannelIndex < 0)
        return nullptr;
    const int32_t lPartner = (m_lChannelIndex % 2 == 1) ? m_lChannelIndex - 1 : m_lChannelIndex + 1;
    if (lPartner >= m_poDevice->m_wDOChannels)
        return nullptr;
    auto* poPartner = m_poDevice->poGetDOChannel(static_cast<uint32_t>(lPartner));
    return poPartner ? poPartner->poToDevDOChannel() : nullptr;
}

uint32_t QVX_DevDOChannel::dwSetEnabledAll(bool bOn)
{
    if (!m_bGroupedLines || !m_poDevice)
        return NONE;
    // The card index is returned here too, so a result other than NONE does not prove that lines
    // were switched.
    if ((m_poDevice->m_dwTypeCode & 0x40) || m_poDevice->m_wDOChannels == 0)
        return m_poDevice->m_wIndex;
    for (auto* poLine : m_poDevice->m_voDOChannels) {
        if (poLine)
            poLine->vSetEnabled(bOn);
    }
    return m_poDevice->m_wIndex;
}

QString QVX_DevDOChannel::sGetLowLevelText() const { return QVX_DevAOChannel::sSignedMilliVolt(m_lLowLevel); }
QString QVX_DevDOChannel::sGetHighLevelText() const { return QVX_DevAOChannel::sSignedMilliVolt(m_lHighLevel); }

QString QVX_DevDOChannel::sGetOutputTypeText() const
{
    if (!bIsDiffAvailable())
        return QStringLiteral(" --- ");
    return (m_dwOutputFlags & FLAG_DIFF) ? tr("Diff") : tr("Single");
}

QString QVX_DevDOChannel::sGetStopLevelText() const
{
    // An unknown code shows as a dash here, whereas sGetStopLevelName returns an empty string for
    // it.
    return m_oStopLevelNames.value(m_dwStopLevel, QStringLiteral("-"));
}

QString QVX_DevDOChannel::sGetStopLevelName(uint32_t dwCode) const
{
    return m_oStopLevelNames.value(dwCode);
}
