// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_fileaichannel.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devicechannel.h"

namespace {

// Colours, names and scales an analog file channel and fills its information record. A linked
// source takes part twice: a changed name is passed on to it, and its unit scaling is preferred to
// the channel's own. The own scaling is made by poGetUnitScaling when the source offers none;
// oGetChInfo reads it if it exists but never makes it.
const char* const kapszColors[16] = {
    "cyan", "magenta", "red", "yellow", "blue", "green", "gray", "white",
    "darkslateblue", "lightpink", "orange", "wheat", "lightblue", "lightgreen", "lightgrey", "brown"};

int32_t lToMillivolts(double dValue)
{
    // Casting a double outside the int32 range is undefined, so such values, infinities and NaN
    // become 0. The cast truncates, so -2147483648.5 is still accepted and gives -2147483648.
    if (!std::isfinite(dValue) || dValue >= 2147483648.0 || dValue <= -2147483649.0)
        return 0;
    return static_cast<int32_t>(dValue);
}

// The file keeps the offset to subtract from the scaled values, the
// channel the one it adds: each is the other's negative (the reader turns
// it back).
int32_t lStoredOffset(int32_t lOffset)
{
    // INT32_MIN has no positive counterpart in 32 bits; it is stored as INT32_MAX and reads back
    // as -2147483647.
    return lOffset == INT32_MIN ? INT32_MAX : -lOffset;
}

}  // namespace

QVX_FileAIChannel::QVX_FileAIChannel(int32_t lChID) : QVX_FileChannel(lChID) {}

QVX_FileAIChannel::~QVX_FileAIChannel()
{
    delete m_poOwnScaling.load();
}

QColor QVX_FileAIChannel::oGetListColor(int32_t lChID)
{
    // In C++ the remainder of a negative id is negative; adding 16 keeps the index within 0 to 15,
    // so id -1 gives 15.
    const int32_t lIndex = ((lChID % 16) + 16) % 16;
    return QColor(QLatin1String(kapszColors[lIndex]));
}

void QVX_FileAIChannel::vSetDefaultColor()
{
    m_oColor = oGetListColor(m_lChID);
}

void QVX_FileAIChannel::vSetName(const QString& sName)
{
    const QString sCut = sName.left(kMaxNameLength);
    QVX_Channel::vSetName(sCut);
    if (m_poSource && m_poSource->sGetName() != sCut)
        m_poSource->vSetName(sCut);
}

QVX_DevAIChannel* QVX_FileAIChannel::poToDevAIChannel()
{
    return m_poSource ? m_poSource->poToDevAIChannel() : nullptr;
}

ChannelUnitScaling* QVX_FileAIChannel::poGetUnitScaling()
{
    if (m_poSource) {
        if (ChannelUnitScaling* poScaling = m_poSource->poGetUnitScaling())
            return poScaling;
    }
    ChannelUnitScaling* poOwn = m_poOwnScaling.load(std::memory_order_acquire);
    if (poOwn)
        return poOwn;
    // Two first callers at once: one record wins, the other is dropped.
    auto* poNew = new ChannelUnitScaling();
    // When another thread was first, the failed exchange loads that thread's record into poOwn,
    // which is then returned.
    if (m_poOwnScaling.compare_exchange_strong(poOwn, poNew, std::memory_order_acq_rel))
        return poNew;
    delete poNew;
    return poOwn;
}

double QVX_FileAIChannel::dTrigLevelMv(double dRawLevel) const
{
    const uint32_t dwMaxRaw = dwGetMaxRawValue(true);
    const double dOffset = m_lUserOffset / 1000.0;
    // A damaged record with no raw range has no level above the offset.
    if (dwMaxRaw == 0)
        return dOffset;
    // With a user offset of 250000, a range maximum of 1000 and a raw level of 64 out of 128, this
    // gives 250 + 500 = 750 mV.
    return dOffset + m_lRangeMax * dRawLevel / dwMaxRaw;
}

double QVX_FileAIChannel::dGetTrigLevel0() const
{
    return dTrigLevelMv(m_dTrigLevel0);
}

double QVX_FileAIChannel::dGetTrigLevel1() const
{
    return dTrigLevelMv(m_dTrigLevel1);
}

ST_QVXE_CHINFO QVX_FileAIChannel::oGetChInfo() const
{
    ST_QVXE_CHINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    // Must run before the assignments below, which replace some of its fields, such as the x
    // offset without the time shift.
    vFillCommonChInfo(oInfo);
    const ChannelUnitScaling* poOwn = m_poOwnScaling.load(std::memory_order_acquire);
    if (poOwn && poOwn->bTimeUnitValid) {
        oInfo.XStart = poOwn->dTimeMinCustom;
        oInfo.XEnd = poOwn->dTimeMaxCustom;
    }
    if (poOwn && m_lXAxisType == kXAxisTime && poOwn->bUnitValid) {
        oInfo.MinRange = poOwn->dAmplMinCustom;
        oInfo.MaxRange = poOwn->dAmplMaxCustom;
        oInfo.OrigMinRange = lToMillivolts(poOwn->dAmplMinBase);
        oInfo.OrigMaxRange = lToMillivolts(poOwn->dAmplMaxBase);
    }
    oInfo.XOffset = dGetXOffset();
    oInfo.FFTRefLevel = m_dJobValue1;
    oInfo.FFTPeakIdx = static_cast<uint32_t>(m_lJobWord);
    oInfo.FFTFactor = m_dJobValue2;
    const uint64_t qwSlowLen =
        m_poSlowPart ? static_cast<uint64_t>(m_poSlowPart->qwGetLen(true)) : 0;
    vSplit64(qwSlowLen, oInfo.SlowABALenH, oInfo.SlowABALenL);
    oInfo.MaxADCValue = m_dwMaxRawValue;
    oInfo.UserOffset = lStoredOffset(m_lUserOffset);
    return oInfo;
}
