// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_devdichannel.h"

#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

#include <algorithm>

namespace {

// Returned for a feature the channel lacks; sGetTermText and oGetTermTexts share it, so the
// current text is also the one list entry.
const QString kNotAvailable = QStringLiteral(" --- ");
constexpr uint32_t kSeriesFourLineGroups = 0x90000;

}  // namespace

QVX_DevDIChannel::QVX_DevDIChannel(int32_t lChID) : QVX_DeviceChannel(lChID) {}

QVX_DevDIChannel::~QVX_DevDIChannel() { delete m_poFileChannel; }

void QVX_DevDIChannel::vSetDefaultColor() { m_oColor = QColor(QLatin1String("cyan")); }

// The file channel gets m_sName as it stands after the base call, and only when its own name
// differs from the requested one.
void QVX_DevDIChannel::vSetName(const QString& sName)
{
    QVX_Channel::vSetName(sName);
    if (m_poFileChannel && m_poFileChannel->sGetName() != sName)
        m_poFileChannel->vSetName(m_sName);
}

void QVX_DevDIChannel::vSetColor(const QColor& oColor)
{
    QVX_Channel::vSetColor(oColor);
    if (m_poFileChannel)
        m_poFileChannel->vSetColor(m_oColor);
}

QVX_FileChannel* QVX_DevDIChannel::poGetFileChannel() { return m_poFileChannel; }

void QVX_DevDIChannel::vSetDataValid()
{
    if (m_poFileChannel)
        m_poFileChannel->vSetDataValid(true, true);
}

void QVX_DevDIChannel::vSetDataInvalid()
{
    if (m_poFileChannel)
        m_poFileChannel->vSetDataValid(false, false);
}

// Grouped lines read X, others D; connector number 2 on a grouped line gives "Connector : X2".
QString QVX_DevDIChannel::sGetConnectorText() const
{
    return tr("Connector") + QLatin1String(m_bGroupedLines ? " : X" : " : D") +
           QString::number(m_lConnectorNumber);
}

// Takes over the capabilities from the engine's record. Clearing the range tables first makes a
// repeated call replace the old ranges instead of extending them.
void QVX_DevDIChannel::vSetInfo(const ST_QVXE_DIINFO& stInfo)
{
    m_dwRangeCount = stInfo.dwIRangeCount;
    m_alRangeMin.clear();
    m_alRangeMax.clear();
    // The tables stop at RANGES entries even when the record reports more, while m_dwRangeCount
    // keeps the reported count.
    for (uint32_t i = 0; i < std::min(stInfo.dwIRangeCount, RANGES); ++i) {
        m_alRangeMin.append(stInfo.alIRangeMin[i]);
        m_alRangeMax.append(stInfo.alIRangeMax[i]);
    }
    m_lStepSize = stInfo.lStepsize;
    m_dwFeatures = stInfo.dwFlags;
    m_dwTrigModes = stInfo.dwAvailTrigModes;
    m_dwMinPulseWidth = stInfo.dwMinIndivPulseWidth;
    m_qwMaxPulseWidth = stInfo.qwMaxIndivPulseWidth;
    // This order is what lGetInfoValueAt exposes: 0 minimum threshold, 1 maximum, 2 step.
    m_alInfo[0] = stInfo.lMinThreshold;
    m_alInfo[1] = stInfo.lMaxThreshold;
    m_alInfo[2] = stInfo.lThresholdStep;
    // The record's card words hold the termination and the connector number.
    m_lTermination = static_cast<int32_t>(stInfo.adwCardWord[0]);
    m_lConnectorNumber = static_cast<int32_t>(stInfo.adwCardWord[1]);
}

void QVX_DevDIChannel::vGetSettings(ST_QVXE_DISET& stSet) const
{
    stSet.dwIRange = static_cast<uint32_t>(m_lRangeIndex);
    stSet.dwFlags = m_dwInputFlags;
    stSet.qwPulseWidth = m_qwPulseWidth;
    stSet.dwChTrigger = m_dwTrigMode;
    stSet.lThreshold = m_lThreshold;
}

void QVX_DevDIChannel::vSetFileChannel(QVX_FileDIChannel* poFileChannel)
{
    // Attaching the channel already held must return here, or the delete below would destroy the
    // object being kept. Passing null deletes the old one and leaves none.
    if (m_poFileChannel == poFileChannel)
        return;
    delete m_poFileChannel;
    m_poFileChannel = poFileChannel;
}

int32_t QVX_DevDIChannel::lGetInfoValueAt(uint32_t i) const { return i < 3 ? m_alInfo[i] : 0; }

bool QVX_DevDIChannel::bIsTermAvailable() const { return m_dwFeatures & KRVM_DI_TERM; }
bool QVX_DevDIChannel::bIsThresholdAvailable() const
{
    return m_dwFeatures & KRVM_DI_PROGTHRESHOLD;
}
// Same bit as in bIsTermAvailable, but read from the chosen settings rather than the capabilities.
bool QVX_DevDIChannel::bIsTerm() const { return m_dwInputFlags & KRVM_DI_TERM; }

void QVX_DevDIChannel::vSetRangeIndex(int32_t lIndex)
{
    // An index outside the filled table leaves the selection unchanged; with an empty table
    // nothing is accepted.
    if (lIndex >= 0 && lIndex < m_alRangeMax.size())
        m_lRangeIndex = lIndex;
}

void QVX_DevDIChannel::vSetTerm(bool bOn)
{
    if (bOn)
        m_dwInputFlags |= KRVM_DI_TERM;
    else
        m_dwInputFlags &= ~KRVM_DI_TERM;
}

void QVX_DevDIChannel::vSetPatternState(uint32_t dwState)
{
    m_dwPatternState = std::min<uint32_t>(dwState, 2);
}

// Switches this line together with its group and returns the device index, or NONE when the lines
// are not grouped or no device is set.
uint32_t QVX_DevDIChannel::dwSetEnabledGroup(bool bOn)
{
    if (!m_bGroupedLines || !m_poDevice)
        return NONE;
    uint32_t dwFirst = 0;
    uint32_t dwEnd = static_cast<uint32_t>(m_poDevice->m_voDIChannels.size());
    if (m_poDevice->m_dwSeries == kSeriesFourLineGroups) {
        dwFirst = static_cast<uint32_t>(std::max(m_lChannelIndex, 0)) & ~3u;
        dwEnd = std::min<uint32_t>(dwFirst + 4, m_poDevice->m_wDIChannels);
    }
    for (uint32_t i = dwFirst; i < dwEnd; ++i) {
        if (auto* poLine = m_poDevice->poGetDIChannel(i))
            poLine->vSetEnabled(bOn);
    }
    return m_poDevice->m_wIndex;
}

uint32_t QVX_DevDIChannel::dwGetCardSerialNumber() const
{
    // The device test must come first, as the second condition dereferences the pointer.
    if (!m_poDevice || m_poDevice->bIsDigitalCard())
        return NONE;
    return m_poDevice->m_dwSerialNumber;
}

QString QVX_DevDIChannel::sGetTermText() const
{
    if (!bIsTermAvailable())
        return kNotAvailable;
    return bIsTerm() ? sGetTermValueText() : tr("Hi-Z");
}

QString QVX_DevDIChannel::sGetTermValueText() const
{
    // 0x03A9 is the Greek capital omega, so a termination of 50 reads "50 Ω".
    return QString::number(m_lTermination) + QLatin1Char(' ') + QChar(0x03A9);
}

QStringList QVX_DevDIChannel::oGetTermTexts() const
{
    if (!bIsTermAvailable())
        return QStringList{kNotAvailable};
    // Termination on comes first, then off, with the same texts sGetTermText returns for these
    // states.
    return QStringList{sGetTermValueText(), tr("Hi-Z")};
}

QString QVX_DevDIChannel::sGetThresholdText() const
{
    if (!bIsThresholdAvailable())
        return kNotAvailable;
    return QString::number(m_lThreshold) + QLatin1String(" mV");
}
