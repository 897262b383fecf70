// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_devaichannel.h"

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_unitvalue.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

#include <algorithm>
#include <cmath>

namespace {

// Models one analog input of a card: what the hardware offers on each input path, what is
// currently set, and the texts that show it. vSetInfo fills the per-path tables first; the current
// path and range index then select the row that offsets, trigger levels and texts are worked out
// from. Trigger levels are stored as raw steps and converted to mV with the current range and
// offset, so a change of either shifts their meaning. Many setters repeat their call on the linked
// copy to keep both channels alike.
const QString kNotAvailable = QStringLiteral(" --- ");
const QChar kPlusMinus(0x00B1);
const QChar kOhm(0x03A9);

// Switches a path may lack; the path switch clears those the new path lacks.
constexpr uint32_t kPathSwitchBits[] = {
    KRVM_AI_TERM,       KRVM_AI_SE,         KRVM_AI_DIFF,    KRVM_AI_DIFFMUX,
    KRVM_AI_ACCOUPLING, KRVM_AI_DCCOUPLING, KRVM_AI_LOWPASS, KRVM_AI_DIGITALLOWPASS};
// Either bit means differential input; tests against this mask accept both kinds.
constexpr uint32_t kDiffBits = KRVM_AI_DIFF | KRVM_AI_DIFFMUX;
constexpr uint32_t kFilterBits = KRVM_AI_LOWPASS | KRVM_AI_GLOBALLOWPASS | KRVM_AI_DIGITALLOWPASS;
constexpr uint32_t kOffsetBits = KRVM_AI_OFFSPERCENT | KRVM_AI_OFFSMV;
constexpr uint32_t kTDABits = QVX_DevAIChannel::FEAT_TDA_HIGH | QVX_DevAIChannel::FEAT_TDA_LOW;

// One trigger mode: the name shown to the user and the exact bit combination it stands for.
struct TrigModeEntry {
    const char* pszName;
    uint32_t dwBits;
};

// The names in the order the trigger page lists them.
constexpr TrigModeEntry kTrigModes[] = {
    {"Pos", KRV_TM_POS},
    {"Neg", KRV_TM_NEG},
    {"Both", KRV_TM_BOTH},
    {"High level", KRV_TM_HIGH},
    {"Low level", KRV_TM_LOW},
    {"WinEnter", KRV_TM_WINENTER},
    {"WinLeave", KRV_TM_WINLEAVE},
    {"InsideWin", KRV_TM_INWIN},
    {"OutsideWin", KRV_TM_OUTSIDEWIN},
    {"Re-Arm Pos", KRV_TM_REARM | KRV_TM_POS},
    {"Re-Arm Neg", KRV_TM_REARM | KRV_TM_NEG},
    {"PW Great Pos", KRV_TM_PW_GREATER | KRV_TM_POS},
    {"PW Great Neg", KRV_TM_PW_GREATER | KRV_TM_NEG},
    {"PW Small Pos", KRV_TM_PW_SMALLER | KRV_TM_POS},
    {"PW Small Neg", KRV_TM_PW_SMALLER | KRV_TM_NEG},
    {"WinEnter PW Great", KRV_TM_PW_GREATER | KRV_TM_WINENTER},
    {"WinLeave PW Great", KRV_TM_PW_GREATER | KRV_TM_WINLEAVE},
    {"WinEnter PW Small", KRV_TM_PW_SMALLER | KRV_TM_WINENTER},
    {"WinLeave PW Small", KRV_TM_PW_SMALLER | KRV_TM_WINLEAVE},
    {"Steep Pos PW Small", KRV_TM_PW_SMALLER | KRV_TM_STEEPPOS},
    {"Steep Neg PW Small", KRV_TM_PW_SMALLER | KRV_TM_STEEPNEG},
    {"Steep Pos PW Great", KRV_TM_PW_GREATER | KRV_TM_STEEPPOS},
    {"Steep Neg PW Great", KRV_TM_PW_GREATER | KRV_TM_STEEPNEG},
    {"Pos Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_POS},
    {"High Level Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_HIGH},
    {"Re-Arm Pos Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_REARM | KRV_TM_POS},
    {"Neg Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_NEG},
    {"Low Level Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_LOW},
    {"Re-Arm Neg Hysteresis", KRV_TM_HYSTERESIS | KRV_TM_REARM | KRV_TM_NEG},
};

// Modes that need the second trigger level. Whole values are listed, so a new combination of bits
// needs its own entry here.
constexpr uint32_t kLevel1Modes[] = {
    KRV_TM_WINENTER,
    KRV_TM_WINLEAVE,
    KRV_TM_INWIN,
    KRV_TM_OUTSIDEWIN,
    KRV_TM_SPIKE,
    KRV_TM_REARM | KRV_TM_POS,
    KRV_TM_REARM | KRV_TM_NEG,
    KRV_TM_PW_SMALLER | KRV_TM_WINENTER,
    KRV_TM_PW_SMALLER | KRV_TM_WINLEAVE,
    KRV_TM_PW_SMALLER | KRV_TM_STEEPPOS,
    KRV_TM_PW_SMALLER | KRV_TM_STEEPNEG,
    KRV_TM_PW_GREATER | KRV_TM_WINENTER,
    KRV_TM_PW_GREATER | KRV_TM_WINLEAVE,
    KRV_TM_PW_GREATER | KRV_TM_STEEPPOS,
    KRV_TM_PW_GREATER | KRV_TM_STEEPNEG,
    KRV_TM_HYSTERESIS | KRV_TM_POS,
    KRV_TM_HYSTERESIS | KRV_TM_NEG,
    KRV_TM_HYSTERESIS | KRV_TM_HIGH,
    KRV_TM_HYSTERESIS | KRV_TM_LOW,
    KRV_TM_HYSTERESIS | KRV_TM_REARM | KRV_TM_POS,
    KRV_TM_HYSTERESIS | KRV_TM_REARM | KRV_TM_NEG,
};

// Modes that compare a pulse width. Like the list above, it holds complete bit combinations and
// not single flags.
constexpr uint32_t kPulseWidthModes[] = {
    KRV_TM_PW_SMALLER | KRV_TM_POS,      KRV_TM_PW_SMALLER | KRV_TM_NEG,
    KRV_TM_PW_SMALLER | KRV_TM_WINENTER, KRV_TM_PW_SMALLER | KRV_TM_WINLEAVE,
    KRV_TM_PW_SMALLER | KRV_TM_STEEPPOS, KRV_TM_PW_SMALLER | KRV_TM_STEEPNEG,
    KRV_TM_PW_GREATER | KRV_TM_POS,      KRV_TM_PW_GREATER | KRV_TM_NEG,
    KRV_TM_PW_GREATER | KRV_TM_WINENTER, KRV_TM_PW_GREATER | KRV_TM_WINLEAVE,
    KRV_TM_PW_GREATER | KRV_TM_STEEPPOS, KRV_TM_PW_GREATER | KRV_TM_STEEPNEG,
};

// Looks for an exact match, not for shared bits: KRV_TM_REARM | KRV_TM_POS is in kLevel1Modes,
// while plain KRV_TM_POS is not and gives false.
template <size_t N>
bool bListed(const uint32_t (&adwModes)[N], uint32_t dwMode)
{
    return std::find(std::begin(adwModes), std::end(adwModes), dwMode) != std::end(adwModes);
}

// Truncation toward zero of a finite double into the int32 range.
int32_t lTruncate(double d)
{
    // Without this test a NaN would leave the clamp below as the upper limit, since comparisons
    // with NaN are false.
    if (std::isnan(d))
        return 0;
    // Converting a double outside the int32 range is undefined in C++, so the limits, which also
    // catch infinities, come before the cast.
    d = std::max(-2147483648.0, std::min(2147483647.0, d));
    return static_cast<int32_t>(d);
}

}  // namespace

// A channel built from its id starts with a positive-edge trigger and makes its own unit scaling;
// m_bOwnsUnitScaling records that for the destructor.
QVX_DevAIChannel::QVX_DevAIChannel(int32_t lChID)
    : QVX_DeviceChannel(lChID),
      m_dwTrigMode(KRV_TM_POS),
      m_poUnitScaling(new ChannelUnitScaling),
      m_bOwnsUnitScaling(true)
{
    for (const TrigModeEntry& roEntry : kTrigModes)
        m_oTrigModeNames.insert(QLatin1String(roEntry.pszName), roEntry.dwBits);
}

// Builds a copy that has its own tables and settings but points to the same unit scaling object as
// the source, so the source must outlive its use. The file channel is not taken over here: the
// destructor deletes m_poFileChannel, and two channels holding the same one would delete it twice.
QVX_DevAIChannel::QVX_DevAIChannel(const QVX_DevAIChannel& oSource)
    : QVX_DeviceChannel(oSource),
      m_dwPathCount(oSource.m_dwPathCount),
      m_dwFilterCount(oSource.m_dwFilterCount),
      m_adwFilters(oSource.m_adwFilters),
      m_dwResolution(oSource.m_dwResolution),
      m_dwMaxADCValue(oSource.m_dwMaxADCValue),
      m_dwAvailTrigModes(oSource.m_dwAvailTrigModes),
      m_dwOrTrigModes(oSource.m_dwOrTrigModes),
      m_dwAndTrigModes(oSource.m_dwAndTrigModes),
      m_dwTrigLevelCount(oSource.m_dwTrigLevelCount),
      m_dwMinPulseWidth(oSource.m_dwMinPulseWidth),
      m_qwMaxPulseWidth(oSource.m_qwMaxPulseWidth),
      m_bTDAAvailable(oSource.m_bTDAAvailable),
      m_lTDAThresholdMin(oSource.m_lTDAThresholdMin),
      m_lTDAThresholdMax(oSource.m_lTDAThresholdMax),
      m_lTDAReplaceMin(oSource.m_lTDAReplaceMin),
      m_lTDAReplaceMax(oSource.m_lTDAReplaceMax),
      m_dwPath(oSource.m_dwPath),
      m_lRangeIndex(oSource.m_lRangeIndex),
      m_lOffset(oSource.m_lOffset),
      m_dwInputFlags(oSource.m_dwInputFlags),
      m_qwPulseWidth(oSource.m_qwPulseWidth),
      m_dwTrigMode(oSource.m_dwTrigMode),
      m_dwDigitalBits(oSource.m_dwDigitalBits),
      m_lTDAThreshold(oSource.m_lTDAThreshold),
      m_lTDAReplace(oSource.m_lTDAReplace),
      m_poUnitScaling(oSource.m_poUnitScaling),
      m_oTrigModeNames(oSource.m_oTrigModeNames)
{
    for (uint32_t p = 0; p < PATHS; ++p) {
        m_adwRangeCount[p] = oSource.m_adwRangeCount[p];
        m_adwPathFeatures[p] = oSource.m_adwPathFeatures[p];
        m_alRangeMin[p] = oSource.m_alRangeMin[p];
        m_alRangeMax[p] = oSource.m_alRangeMax[p];
        m_alOffsetMin[p] = oSource.m_alOffsetMin[p];
        m_alOffsetMax[p] = oSource.m_alOffsetMax[p];
        m_alOffsetStep[p] = oSource.m_alOffsetStep[p];
    }
    m_alTrigLevel[0] = oSource.m_alTrigLevel[0];
    m_alTrigLevel[1] = oSource.m_alTrigLevel[1];
}

QVX_DevAIChannel::~QVX_DevAIChannel()
{
    delete m_poFileChannel;
    // Ownership follows the construction alone: a channel built from its
    // number made its own unit scaling and frees it, even when it is marked
    // as a linked copy afterwards; a copy built from its primary shares the
    // primary's and never frees it.
    if (m_bOwnsUnitScaling)
        delete m_poUnitScaling;
}

// ---- virtual operations ----

void QVX_DevAIChannel::vSetDefaultColor()
{
    static const char* const apszColors[16] = {
        "cyan",  "magenta",  "red",   "yellow", "lightpink", "orange",    "lightgrey", "lightgreen",
        "white", "darkCyan", "wheat", "gray",   "green",     "lightblue", "blue",      "brown"};
    // With a linked copy the id is halved first, so ids 6 and 7 both take entry 3, yellow.
    const int32_t lK = m_poLinkedCopy ? m_lChID / 2 : m_lChID;
    // The remainder of a negative id is negative in C++; adding 16 and reducing again brings it
    // into 0 to 15. Id -1 gives 15, brown.
    m_oColor = QColor(QLatin1String(apszColors[((lK % 16) + 16) % 16]));
}

void QVX_DevAIChannel::vSetName(const QString& sName)
{
    // The base class cuts the name to 31 characters, and the file channel receives that cut form.
    // For a name of 40 characters the linked copy gets the first 29 plus "_A", again 31, so its
    // suffix survives the same cut.
    QVX_Channel::vSetName(sName);
    if (m_poFileChannel && m_poFileChannel->sGetName() != sName)
        m_poFileChannel->vSetName(m_sName);
    // Cut before the suffix: the copy must never share the primary's name,
    // or data attached by name would land on the wrong object.
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetName(sName.left(kMaxNameLength - 2) + QLatin1String("_A"));
}

void QVX_DevAIChannel::vSetColor(const QColor& oColor)
{
    QVX_Channel::vSetColor(oColor);
    // Passes on the stored colour and not the argument: after an invalid argument the file channel
    // still gets the valid colour kept here.
    if (m_poFileChannel)
        m_poFileChannel->vSetColor(m_oColor);
}

QVX_FileChannel* QVX_DevAIChannel::poGetFileChannel() { return m_poFileChannel; }

void QVX_DevAIChannel::vSetEnabled(bool bEnabled)
{
    QVX_DeviceChannel::vSetEnabled(bEnabled);
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetEnabled(bEnabled);
}

void QVX_DevAIChannel::vSetDataValid()
{
    if (m_poFileChannel)
        m_poFileChannel->vSetDataValid(true, true);
}

void QVX_DevAIChannel::vSetDataInvalid()
{
    if (m_poFileChannel)
        m_poFileChannel->vSetDataValid(false, false);
}

QString QVX_DevAIChannel::sGetConnectorText() const { return sGetAnalogConnectorText(false); }

// ---- filling ----

void QVX_DevAIChannel::vSetInfo(const ST_QVXE_AIINFO& stInfo)
{
    // The rows below are appended, so a second fill without this call would add the new ranges
    // behind the old ones and shift every index.
    vClearInfoTables();
    m_dwPathCount = std::min(stInfo.dwInputPaths, PATHS);
    m_dwResolution = stInfo.dwIResolution;
    m_dwMaxADCValue = stInfo.dwMaxADCValue;
    m_dwOrTrigModes = stInfo.dwAvailTrigModesOR;
    m_dwAndTrigModes = stInfo.dwAvailTrigModesAND;
    // The union of both masks decides which mode names are offered; the separate masks answer
    // whether the current mode can join an OR or an AND condition.
    m_dwAvailTrigModes = m_dwOrTrigModes | m_dwAndTrigModes;
    m_dwTrigLevelCount = stInfo.dwTrLevelCount;
    m_dwMinPulseWidth = stInfo.dwMinIndivPulseWidth;
    m_qwMaxPulseWidth = stInfo.qwMaxIndivPulseWidth;
    // The record's card words hold the filter count and up to five filters.
    m_dwFilterCount = std::min(stInfo.adwCardWord[0], FILTERS);
    for (uint32_t i = 0; i < m_dwFilterCount; ++i)
        m_adwFilters.append(stInfo.adwCardWord[1 + i]);
    // Runs over all PATHS entries, not just the m_dwPathCount reported ones, so counts and
    // features from an earlier record are overwritten for each path.
    for (uint32_t p = 0; p < PATHS; ++p) {
        const ST_QVXE_AIPATHINFO& roPath = stInfo.astPath[p];
        // The limit keeps the loop below within RANGES entries whatever count the record states.
        // The five tables of a path grow together and so stay the same length.
        m_adwRangeCount[p] = std::min(roPath.dwIRangeCount, RANGES);
        m_adwPathFeatures[p] = roPath.dwFlags;
        for (uint32_t i = 0; i < m_adwRangeCount[p]; ++i) {
            m_alRangeMin[p].append(roPath.alIRangeMin[i]);
            m_alRangeMax[p].append(roPath.alIRangeMax[i]);
            m_alOffsetMin[p].append(roPath.alOffsetMin[i]);
            m_alOffsetMax[p].append(roPath.alOffsetMax[i]);
            m_alOffsetStep[p].append(roPath.alOffsetStep[i]);
        }
    }
    // Path 0 alone decides this; the features of the other paths are not looked at.
    m_bTDAAvailable = (m_adwPathFeatures[0] & kTDABits) != 0;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetInfo(stInfo);
}

void QVX_DevAIChannel::vClearInfoTables()
{
    // Only the rows go; m_adwRangeCount keeps its values. A count can therefore be larger than its
    // table until the next vSetInfo, and code that indexes the rows has to check the table size.
    for (uint32_t p = 0; p < PATHS; ++p) {
        m_alRangeMin[p].clear();
        m_alRangeMax[p].clear();
        m_alOffsetMin[p].clear();
        m_alOffsetMax[p].clear();
        m_alOffsetStep[p].clear();
    }
    m_adwFilters.clear();
    if (m_poLinkedCopy)
        m_poLinkedCopy->vClearInfoTables();
}

void QVX_DevAIChannel::vSetPathFeatures(uint32_t dwPath, uint32_t dwFeatures)
{
    if (dwPath < PATHS)
        m_adwPathFeatures[dwPath] = dwFeatures;
}

void QVX_DevAIChannel::vSetTDALimits(int32_t lThresholdMin, int32_t lThresholdMax,
                                     int32_t lReplaceMin, int32_t lReplaceMax)
{
    m_lTDAThresholdMin = lThresholdMin;
    m_lTDAThresholdMax = lThresholdMax;
    m_lTDAReplaceMin = lReplaceMin;
    m_lTDAReplaceMax = lReplaceMax;
}

void QVX_DevAIChannel::vSetFileChannel(QVX_FileAIChannel* poFileChannel)
{
    // Setting the same object again must stop here, or the delete below would destroy the object
    // that is about to be kept.
    if (m_poFileChannel == poFileChannel)
        return;
    // This channel owns its file channel, so the previous one ends here and pointers to it held
    // elsewhere become invalid. Passing null just removes it.
    delete m_poFileChannel;
    m_poFileChannel = poFileChannel;
}

// ---- capabilities ----

uint32_t QVX_DevAIChannel::dwGetRangeCount(uint32_t dwPath) const
{
    return dwPath < PATHS ? m_adwRangeCount[dwPath] : 0;
}

uint32_t QVX_DevAIChannel::dwGetPathFeatures(uint32_t dwPath) const
{
    // A path number out of range has no features, so the availability queries built on this method
    // answer false for it without a check of their own.
    return dwPath < PATHS ? m_adwPathFeatures[dwPath] : 0;
}

bool QVX_DevAIChannel::bIsTermAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_TERM;
}
bool QVX_DevAIChannel::bIsDiffAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & kDiffBits;
}
bool QVX_DevAIChannel::bIsDiffMuxAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_DIFFMUX;
}
bool QVX_DevAIChannel::bIsACAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_ACCOUPLING;
}
bool QVX_DevAIChannel::bIsACDCOffsCompAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_ACDC_OFFS_COMP;
}
bool QVX_DevAIChannel::bIsFilterAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & kFilterBits;
}
bool QVX_DevAIChannel::bIsGlobalFilter(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_GLOBALLOWPASS;
}
bool QVX_DevAIChannel::bIsOffsetPercent(uint32_t p) const
{
    return dwGetPathFeatures(p) & KRVM_AI_OFFSPERCENT;
}
bool QVX_DevAIChannel::bIsDigitalBitsAvailable(uint32_t p) const
{
    return dwGetPathFeatures(p) & FEAT_DIGITALBITS;
}
bool QVX_DevAIChannel::bIsPathFeature29(uint32_t p) const { return dwGetPathFeatures(p) & FEAT_29; }
bool QVX_DevAIChannel::bIsIndivPulseWidthAvailable() const
{
    // Read from path 0, whichever path is selected.
    return m_adwPathFeatures[0] & KRVM_AI_INDIVPULSEWIDTH;
}

bool QVX_DevAIChannel::bIsOffsetAvailable(uint32_t dwPath) const
{
    // A differential input reports no offset, even on a path whose features include one.
    if (!(dwGetPathFeatures(dwPath) & kOffsetBits) || (m_dwInputFlags & kDiffBits))
        return false;
    // Even inputs lead their pair and need no look at a neighbour. Input 3, by contrast, asks
    // input 2 below.
    if (m_lChannelIndex % 2 == 0 || !m_poDevice)
        return true;
    // An odd input is the second half of a multiplexed-differential pair
    // while its even partner has that mode on; its offset is then not its own.
    auto* poCard = m_poDevice->poGetAIChannel(static_cast<uint32_t>(m_lChannelIndex - 1));
    const QVX_DevAIChannel* poPartner = poCard ? poCard->poToDevAIChannel() : nullptr;
    return !(poPartner && (poPartner->dwGetPathFeatures(dwPath) & KRVM_AI_DIFFMUX) &&
             (poPartner->m_dwInputFlags & KRVM_AI_DIFFMUX));
}

// ---- tables ----

int32_t QVX_DevAIChannel::lAt(const QVector<int32_t>* palRows, uint32_t dwPath, int32_t lRange)
{
    // Index -1, which vSetPath stores for a path without ranges, ends here as well, so limits and
    // ranges read as 0 instead of reaching outside the table.
    if (dwPath >= PATHS || lRange < 0 || lRange >= palRows[dwPath].size())
        return 0;
    return palRows[dwPath][lRange];
}

int32_t QVX_DevAIChannel::lGetRangeMin(uint32_t p, int32_t i) const
{
    return lAt(m_alRangeMin, p, i);
}
int32_t QVX_DevAIChannel::lGetRangeMax(uint32_t p, int32_t i) const
{
    return lAt(m_alRangeMax, p, i);
}
int32_t QVX_DevAIChannel::lGetOffsetMinAt(uint32_t p, int32_t i) const
{
    return lAt(m_alOffsetMin, p, i);
}
int32_t QVX_DevAIChannel::lGetOffsetMaxAt(uint32_t p, int32_t i) const
{
    return lAt(m_alOffsetMax, p, i);
}
int32_t QVX_DevAIChannel::lGetOffsetStepAt(uint32_t p, int32_t i) const
{
    return lAt(m_alOffsetStep, p, i);
}

// Without one of the offset bits on the current path the three getters below return 0, whatever
// the tables hold.
bool QVX_DevAIChannel::bHasProgOffset() const { return dwGetPathFeatures(m_dwPath) & kOffsetBits; }

int32_t QVX_DevAIChannel::lGetOffsetMin() const
{
    return bHasProgOffset() ? lGetOffsetMinAt(m_dwPath, m_lRangeIndex) : 0;
}

int32_t QVX_DevAIChannel::lGetOffsetMax() const
{
    return bHasProgOffset() ? lGetOffsetMaxAt(m_dwPath, m_lRangeIndex) : 0;
}

int32_t QVX_DevAIChannel::lGetOffsetStep() const
{
    return bHasProgOffset() ? lGetOffsetStepAt(m_dwPath, m_lRangeIndex) : 0;
}

int32_t QVX_DevAIChannel::lGetCurrentRangeMax() const
{
    return lGetRangeMax(m_dwPath, m_lRangeIndex);
}

uint32_t QVX_DevAIChannel::dwGetRangeIndexByMax(int32_t lMax) const
{
    if (m_dwPath >= PATHS)
        return 0;
    // With maxima 200, 500 and 1000, the value 500 gives 1. A value that is not in the table gives
    // 0, the same answer as for the first range, so callers cannot tell the two apart.
    const int iIndex = m_alRangeMax[m_dwPath].indexOf(lMax);
    return iIndex < 0 ? 0 : static_cast<uint32_t>(iIndex);
}

// ---- settings reads ----

int32_t QVX_DevAIChannel::lGetOffset() const
{
    // Differential mode hides the offset from this getter but does not erase it: the stored value
    // shows again once the mode is off.
    return (m_dwInputFlags & kDiffBits) ? 0 : m_lOffset;
}

int32_t QVX_DevAIChannel::lGetOffsetPercent() const
{
    const double dOffset = m_lOffset;
    const int32_t lMax = lGetOffsetMax();
    // Positive offsets are measured against the upper limit and negative ones against the size of
    // the lower limit, so the two sides may have different scales. Adding 0.5 before the
    // truncation rounds to the nearest percent: 123000 of 500000 is 24.6 and gives 25.
    if (m_lOffset >= 0 && lMax != 0)
        return lTruncate(dOffset / lMax * 100.0 + 0.5);
    const double dMin = std::fabs(static_cast<double>(lGetOffsetMin()));
    if (dMin == 0.0)
        return 0;
    // Subtracting 0.5 mirrors the rounding for negative values: -123000 with a lower limit of
    // -500000 is -24.6 and gives -25.
    return lTruncate(dOffset / dMin * 100.0 - 0.5);
}

double QVX_DevAIChannel::dGetLsbValue(uint32_t dwPath, int32_t lDecimals) const
{
    // Both limits become double before the subtraction, so a wide range cannot overflow int32.
    const double dWidth = static_cast<double>(lGetRangeMax(dwPath, m_lRangeIndex)) -
                          static_cast<double>(lGetRangeMin(dwPath, m_lRangeIndex));
    // A range from -1000 to 1000 mV with 254 levels has steps of 2000 / 256 = 7.8125 mV. The added
    // 2 also keeps the divisor above zero when the level count is 0.
    const double dStep = dWidth / (static_cast<double>(m_dwTrigLevelCount) + 2.0);
    return lDecimals != 0 ? QVX_CommonCalc::dRoundDecimals(lDecimals, dStep) : dStep;
}

double QVX_DevAIChannel::dReadTrigLevel(int32_t lLevel) const
{
    // The offset is held in thousandths of a mV, hence the division. Level 64 at 7.8125 mV per
    // step with an offset of 100000 reads 500 - 100 = 400 mV.
    return lLevel * dGetLsbValue(m_dwPath, 0) - m_lOffset / 1000.0;
}

void QVX_DevAIChannel::vWriteTrigLevel(int32_t& rlLevel, double dMilliVolt) const
{
    // The inverse of dReadTrigLevel: it adds the offset back and divides by the same step, so both
    // must see the same path, range and offset for a value to come back unchanged. 400 mV with an
    // offset of 100 mV and a step of 7.8125 mV gives level 64.
    const double dStep = dGetLsbValue(m_dwPath, 0);
    // A path without ranges has no level step: keep the raw level.
    if (dStep == 0.0 || std::isnan(dMilliVolt))
        return;
    // The nearest step, below zero as above it (a truncation of x + 0.5
    // would move every negative level one step towards zero).
    double dRaw = std::floor((m_lOffset / 1000.0 + dMilliVolt) / dStep + 0.5);
    // The integer division gives 127 for 254 levels. A request beyond that is limited without
    // notice: 1500 mV at 7.8125 mV per step would be level 192, becomes 127 and reads back as
    // 992.1875 mV.
    const double dHalf = static_cast<double>(m_dwTrigLevelCount / 2);
    dRaw = std::max(-dHalf, std::min(dHalf, dRaw));
    rlLevel = lTruncate(dRaw);
}

double QVX_DevAIChannel::dGetTrigLevel0() const { return dReadTrigLevel(m_alTrigLevel[0]); }
double QVX_DevAIChannel::dGetTrigLevel1() const { return dReadTrigLevel(m_alTrigLevel[1]); }
void QVX_DevAIChannel::vSetTrigLevel0(double dMilliVolt)
{
    vWriteTrigLevel(m_alTrigLevel[0], dMilliVolt);
}
void QVX_DevAIChannel::vSetTrigLevel1(double dMilliVolt)
{
    vWriteTrigLevel(m_alTrigLevel[1], dMilliVolt);
}

uint32_t QVX_DevAIChannel::dwGetTDAMode() const
{
    // The high bit wins if both are set; vSetTDAMode sets one of them at most.
    if (m_dwInputFlags & FEAT_TDA_HIGH)
        return 1;
    if (m_dwInputFlags & FEAT_TDA_LOW)
        return 2;
    return 0;
}

void QVX_DevAIChannel::vGetSettings(ST_QVXE_AISET& stSet) const
{
    stSet.dwInputPath = m_dwPath;
    stSet.dwIRange = static_cast<uint32_t>(m_lRangeIndex);
    stSet.lOffset = m_lOffset;
    stSet.dwFlags = m_dwInputFlags;
    stSet.qwPulseWidth = m_qwPulseWidth;
    stSet.dwChTrigger = m_dwTrigMode;
    stSet.alTrigLevel[0] = m_alTrigLevel[0];
    stSet.alTrigLevel[1] = m_alTrigLevel[1];
    // The low 16 bits are handed over as a signed number: -1 is masked to 0xFFFF and arrives as -1
    // again.
    stSet.wTDAThreshold = static_cast<int16_t>(m_lTDAThreshold & 0xFFFF);
    stSet.wTDAReplace = static_cast<int16_t>(m_lTDAReplace & 0xFFFF);
}

// ---- setting changes ----

void QVX_DevAIChannel::vSetPath(uint32_t dwPath)
{
    if (dwPath >= PATHS)
        return;
    // Path and range are remembered before they change, because the search for a matching range
    // further down needs the maximum of the old one.
    const uint32_t dwOldPath = m_dwPath;
    const int32_t lOldRange = m_lRangeIndex;
    // Each path keeps its own input flags. Saving comes before loading, so a call with the path
    // already selected gets its own flags back and not an older set.
    if (dwOldPath < PATHS)
        m_adwSavedFlags[dwOldPath] = m_dwInputFlags;
    m_dwPath = dwPath;
    m_dwInputFlags = m_adwSavedFlags[dwPath];
    // Clears just the listed switches that the new path lacks; flags outside the list come back as
    // they were saved.
    for (uint32_t dwBit : kPathSwitchBits) {
        if ((m_dwInputFlags & dwBit) && !(m_adwPathFeatures[dwPath] & dwBit))
            m_dwInputFlags &= ~dwBit;
    }
    // The smaller of count and table size is used because vClearInfoTables empties the tables but
    // leaves the counts.
    const int32_t lCount = static_cast<int32_t>(std::min<uint32_t>(
        m_adwRangeCount[dwPath], static_cast<uint32_t>(m_alRangeMax[dwPath].size())));
    if (lCount == 0) {
        // No range can be selected; lAt turns this index into 0 for every table value.
        m_lRangeIndex = -1;
    } else if (lOldRange < 0) {
        // No old range to compare with: start with the first one.
        m_lRangeIndex = 0;
    } else {
        const int32_t lOldMax = lGetRangeMax(dwOldPath, lOldRange);
        // The last range is the fallback when no maximum reaches the old one. The search takes the
        // first that does, so rows are expected in ascending order: from 1000 into 500, 2500, 5000
        // it picks index 1, from 10000 it stays at index 2.
        m_lRangeIndex = lCount - 1;
        for (int32_t i = 0; i < lCount; ++i) {
            if (m_alRangeMax[dwPath][i] >= lOldMax) {
                m_lRangeIndex = i;
                break;
            }
        }
    }
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetPath(dwPath);
}

void QVX_DevAIChannel::vSetRange(int32_t lRange)
{
    // An index outside the table leaves the range unchanged. Raw trigger levels are not touched,
    // so their mV values scale with the new range; vSetRangeByMax preserves the mV values instead.
    if (m_dwPath < PATHS && lRange >= 0 && lRange < m_alRangeMax[m_dwPath].size())
        m_lRangeIndex = lRange;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetRange(lRange);
}

void QVX_DevAIChannel::vSetRangeByMax(int32_t lMax)
{
    const int iIndex = m_dwPath < PATHS ? m_alRangeMax[m_dwPath].indexOf(lMax) : -1;
    if (iIndex >= 0) {
        // The levels must be read in mV before the range changes, since the same raw number means
        // another voltage afterwards.
        const double dLevel0 = dGetTrigLevel0();
        const double dLevel1 = dGetTrigLevel1();
        m_lRangeIndex = iIndex;
        // The offset enters the level conversion, so it has to be settled before the levels are
        // written back. With no offset and 254 levels, going from ±1000 to ±2000 mV doubles the
        // step to 15.625 mV, and 500 mV moves from level 64 to 32.
        vLimitOffset();
        vSetTrigLevel0(dLevel0);
        vSetTrigLevel1(dLevel1);
    }
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetRangeByMax(lMax);
}

void QVX_DevAIChannel::vSetTerm(bool bOn)
{
    if (bOn)
        m_dwInputFlags |= KRVM_AI_TERM;
    else
        m_dwInputFlags &= ~KRVM_AI_TERM;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetTerm(bOn);
}

void QVX_DevAIChannel::vSetDiff(bool bOn)
{
    // The path's features choose which differential bit is switched; the multiplexed kind takes
    // precedence when the path has it.
    const uint32_t dwDiffBit =
        (dwGetPathFeatures(m_dwPath) & KRVM_AI_DIFFMUX) ? KRVM_AI_DIFFMUX : KRVM_AI_DIFF;
    if (bOn) {
        // Single-ended and the chosen differential bit are exchanged in both branches, so a call
        // leaves exactly one of the two set.
        m_dwInputFlags &= ~KRVM_AI_SE;
        m_dwInputFlags |= dwDiffBit;
    } else {
        m_dwInputFlags &= ~dwDiffBit;
        m_dwInputFlags |= KRVM_AI_SE;
    }
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetDiff(bOn);
}

void QVX_DevAIChannel::vSetFilter(bool bOn)
{
    const uint32_t dwFeatures = dwGetPathFeatures(m_dwPath);
    // Stays 0 on a path without a filter, and then neither switching on nor off changes the flags.
    // If a path lists several filters, the global one comes first, then the low-pass, then the
    // digital one.
    uint32_t dwFilterBit = 0;
    if (dwFeatures & KRVM_AI_GLOBALLOWPASS)
        dwFilterBit = KRVM_AI_GLOBALLOWPASS;
    else if (dwFeatures & KRVM_AI_LOWPASS)
        dwFilterBit = KRVM_AI_LOWPASS;
    else if (dwFeatures & KRVM_AI_DIGITALLOWPASS)
        dwFilterBit = KRVM_AI_DIGITALLOWPASS;
    if (bOn)
        m_dwInputFlags |= dwFilterBit;
    else
        m_dwInputFlags &= ~dwFilterBit;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetFilter(bOn);
}

void QVX_DevAIChannel::vSetACCoupling(bool bOn)
{
    // Both bits are cleared first, so exactly one coupling is set afterwards.
    m_dwInputFlags &= ~(KRVM_AI_DCCOUPLING | KRVM_AI_ACCOUPLING);
    m_dwInputFlags |= bOn ? KRVM_AI_ACCOUPLING : KRVM_AI_DCCOUPLING;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetACCoupling(bOn);
}

void QVX_DevAIChannel::vSetACDCOffsComp(bool bOn)
{
    if (bOn)
        m_dwInputFlags |= KRVM_AI_ACDC_OFFS_COMP;
    else
        m_dwInputFlags &= ~KRVM_AI_ACDC_OFFS_COMP;
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetACDCOffsComp(bOn);
}

void QVX_DevAIChannel::vSetOffsetPercent(int32_t lPercent)
{
    const double dFactor = lPercent / 100.0;
    const int32_t lMax = lGetOffsetMax();
    // The counterpart of lGetOffsetPercent with the same split by sign: 25 percent of an upper
    // limit of 500000 gives 125000, and -25 percent with a lower limit of -500000 gives -125000.
    // The result is not aligned to the offset step here; vLimitOffset does that.
    if (lPercent >= 0 && lMax != 0)
        m_lOffset = lTruncate(lMax * dFactor + 0.5);
    else
        m_lOffset = lTruncate(std::fabs(static_cast<double>(lGetOffsetMin())) * dFactor - 0.5);
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetOffsetPercent(lPercent);
}

void QVX_DevAIChannel::vLimitOffset()
{
    if (!bHasProgOffset())
        return;
    m_lOffset = std::max(m_lOffset, lGetOffsetMin());
    m_lOffset = std::min(m_lOffset, lGetOffsetMax());
    const int32_t lStep = lGetOffsetStep();
    // Integer division drops the remainder towards zero: with a step of 1000, 2700 becomes 2000
    // and -2700 becomes -2000. A step of 0 would divide by zero and yields offset 0 instead.
    m_lOffset = lStep == 0 ? 0 : (m_lOffset / lStep) * lStep;
}

void QVX_DevAIChannel::vSetTrigModeByName(const QString& sName)
{
    // An unknown name selects mode 0.
    m_dwTrigMode = m_oTrigModeNames.value(sName, 0);
    if (m_poLinkedCopy)
        m_poLinkedCopy->vSetTrigModeByName(sName);
}

void QVX_DevAIChannel::vSetTDAMode(uint32_t dwMode)
{
    // Both bits go first, so the modes exclude each other; any value other than 1 or 2 switches
    // the function off.
    m_dwInputFlags &= ~kTDABits;
    if (dwMode == 1)
        m_dwInputFlags |= FEAT_TDA_HIGH;
    else if (dwMode == 2)
        m_dwInputFlags |= FEAT_TDA_LOW;
}

// ---- trigger modes ----

QString QVX_DevAIChannel::sGetTrigModeName() const
{
    for (auto it = m_oTrigModeNames.cbegin(); it != m_oTrigModeNames.cend(); ++it) {
        // Searches by value, so a mode without an entry in kTrigModes, such as KRV_TM_SPIKE, gives
        // a null string.
        if (it.value() == m_dwTrigMode)
            return it.key();
    }
    return QString();
}

bool QVX_DevAIChannel::bTrigModeUsesLevel1() const { return bListed(kLevel1Modes, m_dwTrigMode); }

bool QVX_DevAIChannel::bTrigModeUsesPulseWidth() const
{
    return bListed(kPulseWidthModes, m_dwTrigMode);
}

bool QVX_DevAIChannel::bIsTrigModeOrCapable() const
{
    // True when no bit of the mode is missing from the mask: a re-arm mode needs both its re-arm
    // bit and its edge bit there.
    return (m_dwTrigMode & ~m_dwOrTrigModes) == 0;
}
bool QVX_DevAIChannel::bIsTrigModeAndCapable() const
{
    return (m_dwTrigMode & ~m_dwAndTrigModes) == 0;
}

QStringList QVX_DevAIChannel::oGetAvailableTrigModeNames() const
{
    QStringList oNames;
    // Walks the constant table and not m_oTrigModeNames, which keeps the order of the trigger
    // page.
    for (const TrigModeEntry& roEntry : kTrigModes) {
        if ((roEntry.dwBits & ~m_dwAvailTrigModes) == 0)
            oNames.append(QLatin1String(roEntry.pszName));
    }
    return oNames;
}

// ---- texts ----

QString QVX_DevAIChannel::sGetRangeText() const
{
    return sGetRangeTextOf(m_dwPath, m_lRangeIndex, false);
}

QString QVX_DevAIChannel::sGetRangeTextOf(uint32_t dwPath, int32_t lRange, bool bPlain) const
{
    const int32_t lMax = lGetRangeMax(dwPath, lRange);
    if (bPlain)
        return QString::number(lMax);
    QString sText = QString(kPlusMinus) + QLatin1Char(' ');
    // Only the upper limit is shown: 200 gives "± 200 mV", 2500 gives "± 2.50 V" and 10000 gives
    // "± 10.0 V".
    if (lMax >= 10000)
        sText += QString::number(lMax / 1000) + QLatin1String(".0 V");
    else if (lMax <= 999)
        sText += QString::number(lMax) + QLatin1String(" mV");
    else
        sText += QString::number(lMax / 1000.0, 'f', 2) + QLatin1String(" V");
    return sText;
}

QStringList QVX_DevAIChannel::oGetRangeTexts(uint32_t dwPath) const
{
    QStringList oTexts;
    if (dwPath >= PATHS)
        return oTexts;
    for (int i = 0; i < m_alRangeMax[dwPath].size(); ++i)
        oTexts.append(sGetRangeTextOf(dwPath, i, false));
    return oTexts;
}

QString QVX_DevAIChannel::sGetPathText() const
{
    if (m_dwPath == 0)
        return tr("Buf.");
    if (m_dwPath == 1)
        return tr("HF");
    return tr("Path %1").arg(m_dwPath);
}

QString QVX_DevAIChannel::sGetTermText() const
{
    const uint32_t dwFeatures = dwGetPathFeatures(m_dwPath);
    const QString sLow = QLatin1String("50 ") + kOhm;
    const QString sHigh = QLatin1String("1 M") + kOhm;
    // A switchable termination is tested first, as only there does the current flag decide. The
    // two bits after it describe a fixed impedance.
    if (dwFeatures & KRVM_AI_TERM)
        return (m_dwInputFlags & KRVM_AI_TERM) ? sLow : sHigh;
    if (dwFeatures & KRVM_AI_LOWIMP)
        return sLow;
    if (dwFeatures & KRVM_AI_HIGHIMP)
        return sHigh;
    return kNotAvailable;
}

QString QVX_DevAIChannel::sGetInputTypeText() const
{
    if (!(dwGetPathFeatures(m_dwPath) & kDiffBits))
        return kNotAvailable;
    return (m_dwInputFlags & kDiffBits) ? tr("Diff") : tr("Single");
}

QString QVX_DevAIChannel::sGetCouplingText() const
{
    if (!(dwGetPathFeatures(m_dwPath) & KRVM_AI_ACCOUPLING))
        return kNotAvailable;
    return (m_dwInputFlags & KRVM_AI_ACCOUPLING) ? tr("AC") : tr("DC");
}

QString QVX_DevAIChannel::sGetFilterText() const
{
    if (!bIsFilterAvailable(m_dwPath))
        return kNotAvailable;
    // No filter bit set means the full bandwidth is in use, which differs from a path that has no
    // filter at all.
    if (!(m_dwInputFlags & kFilterBits))
        return tr("Full");
    // The card reports the filter it switches to last.
    if (m_adwFilters.isEmpty())
        return kNotAvailable;
    return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, m_adwFilters.last()).sScaledText;
}

QString QVX_DevAIChannel::sGetOffsetText() const
{
    // Also covers differential inputs and the odd half of a multiplexed pair, which show the
    // placeholder. Otherwise a stored -250000 reads "-250 mV".
    if (!bIsOffsetAvailable(m_dwPath))
        return kNotAvailable;
    return QString::number(m_lOffset / 1000.0, 'g', 6) + QLatin1String(" mV");
}

QString QVX_DevAIChannel::sGetDigitalBitsText() const { return QString::number(m_dwDigitalBits); }
