// SPDX-License-Identifier: GPL-3.0-or-later
// Signal generation: the waveforms (QVXESignalShape), the file's
// generation over every card (QVXEFileVirt::dwGenerateData) and its route
// from the call interface (QVXEData::dwGenerateData, QVXFile_dwGenerateData).
#include "qvxe_signalshape.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"
#include "qvxe_records.h"

namespace {

// Computes test waveforms and writes them into a prepared file, card by card and block by block.
// The call passes from the interface function through the data manager to the file, which builds
// one shape per channel, checks all shapes of a card and then fills and writes its blocks. Cards
// with analog channels get 16-bit samples, plus marker waves in their digital words if they have
// digital channels; purely digital cards get single bits. Shapes keep only a pointer to the
// caller's record and read it again for each block, so the records must stay unchanged until the
// call returns.
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr uint64_t kOtherMarkerPeriod = 10;

// Tells which codes have a record that oPeriodic can read; level and bit pattern records hold no
// period count and must not go through it.
bool bPeriodic(uint32_t dwCode)
{
    return dwCode == QVXE_GEN_SINE || dwCode == QVXE_GEN_RECTANGLE || dwCode == QVXE_GEN_TRIANGLE ||
           dwCode == QVXE_GEN_SAWTOOTH || dwCode == QVXE_GEN_SINC;
}

// The fields every periodic record starts with.
struct Periodic {
    uint32_t dwPeriods = 0;
    double dPhase = 0;
    int32_t lHigh = 0;
    int32_t lLow = 0;
    bool bInvert = false;
};

// Each record is read through its own type because the levels and the invert flag lie at different
// offsets. pv must not be null for a periodic code; for other codes it is not touched and the
// defaults come back. The levels are widened to 32 bits so that a span such as 32767 - (-32768) =
// 65535 fits.
Periodic oPeriodic(uint32_t dwCode, const void* pv)
{
    Periodic o;
    switch (dwCode) {
    case QVXE_GEN_SINE:
    case QVXE_GEN_SINC: {
        const auto* p = static_cast<const ST_QVXE_GENSINE*>(pv);
        o = Periodic{p->dwPeriods, p->dPhase, p->nHigh, p->nLow, p->bInvert != 0};
        break;
    }
    case QVXE_GEN_RECTANGLE: {
        const auto* p = static_cast<const ST_QVXE_GENRECT*>(pv);
        o = Periodic{p->dwPeriods, p->dPhase, p->nHigh, p->nLow, p->bInvert != 0};
        break;
    }
    case QVXE_GEN_TRIANGLE: {
        const auto* p = static_cast<const ST_QVXE_GENTRIANGLE*>(pv);
        o = Periodic{p->dwPeriods, p->dPhase, p->nHigh, p->nLow, p->bInvert != 0};
        break;
    }
    case QVXE_GEN_SAWTOOTH: {
        const auto* p = static_cast<const ST_QVXE_GENSAWTOOTH*>(pv);
        o = Periodic{p->dwPeriods, p->dPhase, p->nHigh, p->nLow, p->bInvert != 0};
        break;
    }
    default: break;
    }
    return o;
}

// A phase brought into [0, 2 pi).
double dNormalPhase(double dPhase)
{
    // fmod keeps the sign of its argument, so -pi/2 stays negative here and becomes 3 pi/2 below.
    double d = std::fmod(dPhase, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    // Adding a full turn to a tiny negative remainder can round up to 2 pi itself, which has to
    // count as 0. A NaN fails the comparison too and gives 0.
    return d < kTwoPi ? d : 0;
}

int32_t lTrunc(double d)
{
    return static_cast<int32_t>(std::trunc(d));
}

}  // namespace

// ---- one channel's waveform ----

QVXESignalShape::QVXESignalShape(uint32_t dwCode, const void* pvParam, uint64_t qwLength)
    : m_dwCode(dwCode), m_pvParam(pvParam), m_qwLength(qwLength)
{
}

// A period needs at least two samples: with 100 samples, 50 periods pass and 51 are too many. The
// product is formed in 64 bits so that a large count cannot wrap. A count of 0 gives false here,
// so dwCheck tests it separately.
bool QVXESignalShape::bTooManyPeriods() const
{
    if (!bPeriodic(m_dwCode) || !m_pvParam)
        return false;
    return m_qwLength < 2 * uint64_t(oPeriodic(m_dwCode, m_pvParam).dwPeriods);
}

uint32_t QVXESignalShape::dwCheck(bool bAnalog) const
{
    if (!bAnalog) {
        // Digital channels: only the rectangle divides by its period, in
        // whole samples.
        if (m_dwCode == QVXE_GEN_LEVEL && !m_pvParam)
            return QVXE_ERR_SIGNAL_SETUP;
        if (m_dwCode != QVXE_GEN_RECTANGLE)
            return 0;
        const uint32_t dwPeriods = m_pvParam ? static_cast<const ST_QVXE_GENRECT*>(m_pvParam)->dwPeriods : 0;
        // Digital periods may be as short as one sample: 100 samples with 30 periods give 3
        // samples each, while 101 periods give 0 and are refused.
        return dwPeriods == 0 || m_qwLength / dwPeriods == 0 ? QVXE_ERR_SIGNAL_SETUP : 0;
    }
    // This test has to come first, as the checks below read the record.
    if (m_dwCode == QVXE_GEN_LEVEL || m_dwCode == QVXE_GEN_BITPATTERN || bPeriodic(m_dwCode)) {
        if (!m_pvParam)
            return QVXE_ERR_SIGNAL_SETUP;
    }
    if (bPeriodic(m_dwCode)) {
        // A period of no length has no samples to divide into.
        if (oPeriodic(m_dwCode, m_pvParam).dwPeriods == 0 || bTooManyPeriods())
            return QVXE_ERR_SIGNAL_SETUP;
        if (m_dwCode == QVXE_GEN_TRIANGLE) {
            const uint32_t dwShare = static_cast<const ST_QVXE_GENTRIANGLE*>(m_pvParam)->dwRisingShare;
            // Both flanks need a length, because vFill divides by each of them.
            if (dwShare == 0 || dwShare >= 100)
                return QVXE_ERR_SIGNAL_SETUP;
        }
    }
    // vFill divides by the step and takes the sample index modulo it.
    if (m_dwCode == QVXE_GEN_BITPATTERN && static_cast<const ST_QVXE_GENBITPATTERN*>(m_pvParam)->wStep == 0)
        return QVXE_ERR_SIGNAL_SETUP;
    return 0;
}

uint64_t QVXESignalShape::qwMarkerPeriod() const
{
    if ((m_dwCode == QVXE_GEN_SINE || m_dwCode == QVXE_GEN_SINC) && m_pvParam) {
        const uint32_t dwPeriods = oPeriodic(m_dwCode, m_pvParam).dwPeriods;
        // Whole samples only: 1000 samples with 3 periods give 333. A result of 0 makes the caller
        // leave out the markers.
        return dwPeriods ? m_qwLength / dwPeriods : 0;
    }
    return kOtherMarkerPeriod;
}

// Position within the period, in samples, at which a block starts. With a period of 100, a phase
// of pi and first sample 270 this is 50 + 70 = 120, wrapped to 20. Both parts are below one
// period, so a single subtraction is enough.
double QVXESignalShape::dStartPosition(uint64_t qwFirst, double dPeriod) const
{
    const double dPhase = dNormalPhase(oPeriodic(m_dwCode, m_pvParam).dPhase);
    double p = dPhase / kTwoPi * dPeriod + std::fmod(static_cast<double>(qwFirst), dPeriod);
    if (p >= dPeriod)
        p -= dPeriod;
    return p;
}

// Clamps to 16 bits and then applies the record's inversion, which negates around zero and not
// around the middle of the two levels: a wave from 0 to 1000 becomes one from 0 to -1000.
int16_t QVXESignalShape::nFinish(int32_t lValue) const
{
    if (lValue > 32767)
        lValue = 32767;
    if (lValue < -32768)
        lValue = -32768;
    bool bInvert = false;
    if (bPeriodic(m_dwCode))
        bInvert = oPeriodic(m_dwCode, m_pvParam).bInvert;
    else if (m_dwCode == QVXE_GEN_BITPATTERN)
        bInvert = static_cast<const ST_QVXE_GENBITPATTERN*>(m_pvParam)->bInvert != 0;
    // The negative of -32768 does not fit in 16 bits, so it becomes 32767.
    if (bInvert)
        lValue = lValue == -32768 ? 32767 : -lValue;
    return static_cast<int16_t>(lValue);
}

void QVXESignalShape::vFill(uint64_t qwFirst, uint32_t dwCount, int16_t* pnOut) const
{
    const uint64_t N = m_qwLength;
    switch (m_dwCode) {
    case QVXE_GEN_SINE:
    case QVXE_GEN_SINC: {
        const Periodic o = oPeriodic(m_dwCode, m_pvParam);
        // The integer half drops an odd remainder: levels 0 and 5 give half 2 and middle 2, so the
        // peak is 4.
        const int32_t lHalf = (o.lHigh - o.lLow) / 2;
        const int32_t lMid = o.lLow + lHalf;
        if (m_dwCode == QVXE_GEN_SINE) {
            for (uint32_t s = 0; s < dwCount; ++s) {
                // k * periods / N taken modulo one turn exactly, so that
                // long channels keep their phase.
                const uint64_t k = qwFirst + s;
                // The product of index and periods can exceed 64 bits. Example: with N = 1000, 3
                // periods and k = 400, 1200 % 1000 leaves 200, which is 0.2 of a turn.
                const unsigned __int128 qTurns = static_cast<unsigned __int128>(k) * o.dwPeriods;
                const double dFrac = static_cast<double>(static_cast<uint64_t>(qTurns % N)) / static_cast<double>(N);
                pnOut[s] = nFinish(lMid + lTrunc(lHalf * std::sin(kTwoPi * dFrac + o.dPhase)));
            }
        } else {
            // Sample position of the main peak: the middle of the channel for phase 0, moved later
            // by half the channel's length for a phase of pi.
            const double dShift = static_cast<double>(N) / 2 +
                                  std::floor(static_cast<double>(N) * o.dPhase / (kTwoPi / 2)) / 2;
            for (uint32_t s = 0; s < dwCount; ++s) {
                const double x = (static_cast<double>(qwFirst + s) - dShift) * kTwoPi * o.dwPeriods /
                                 static_cast<double>(N);
                // At x = 0 the quotient would be 0/0; its limit is 1, which gives middle plus
                // half. With N = 1001 and phase 0 the centre is 500.5, so no sample hits it.
                const int32_t lValue = x == 0 ? o.lLow + 2 * lHalf : lMid + lTrunc(lHalf * std::sin(x) / x);
                pnOut[s] = nFinish(lValue);
            }
        }
        return;
    }
    case QVXE_GEN_RECTANGLE:
    case QVXE_GEN_TRIANGLE:
    case QVXE_GEN_SAWTOOTH: {
        const Periodic o = oPeriodic(m_dwCode, m_pvParam);
        // The period may be fractional, for example 333.33 samples for 1000 samples and 3 periods;
        // p carries the fraction along.
        const double T = static_cast<double>(N) / o.dwPeriods;
        const int32_t lSpan = o.lHigh - o.lLow;
        // Recomputed for each block from the absolute index, so rounding from the repeated steps
        // below does not pass from block to block.
        double p = dStartPosition(qwFirst, T);
        for (uint32_t s = 0; s < dwCount; ++s) {
            int32_t lValue;
            if (m_dwCode == QVXE_GEN_RECTANGLE) {
                const auto* poRect = static_cast<const ST_QVXE_GENRECT*>(m_pvParam);
                // The edges lie at the end of each level's share. With T = 10, share 50, 3 edge
                // samples and levels 100 and 0 the step is 25: positions 0 and 1 give 100, 2 to 4
                // give 75, 50, 25, 5 and 6 give 0, and 7 to 9 climb through 25, 50, 75.
                const double h = poRect->dwHighShare * T / 100;
                const double e = poRect->wEdgeSamples;
                // Each edge climbs between the two levels in e + 1 steps.
                const int32_t lStep = lSpan / (poRect->wEdgeSamples + 1);
                if (p < h) {
                    lValue = o.lHigh;
                    if (p >= h - e)
                        lValue -= lStep * static_cast<int32_t>(std::floor(p - (h - e) + 1));
                } else {
                    lValue = o.lLow;
                    if (p >= T - e)
                        lValue += lStep * static_cast<int32_t>(std::floor(p - (T - e) + 1));
                }
            } else if (m_dwCode == QVXE_GEN_TRIANGLE) {
                const double r =
                    static_cast<const ST_QVXE_GENTRIANGLE*>(m_pvParam)->dwRisingShare * T / 100;
                // Low at p = 0, high at p = r, then back towards low at T. With T = 100 and share
                // 25, p = 10 lies at 40 percent of the span and p = 85 at 20 percent.
                lValue = p < r ? o.lLow + lTrunc(p * lSpan / r) : o.lLow + lTrunc((T - p) * lSpan / (T - r));
            } else if (static_cast<const ST_QVXE_GENSAWTOOTH*>(m_pvParam)->bRising) {
                // p stays below T, so the far level itself is not reached: from 0 to 100 with T =
                // 10 the last value is 90.
                lValue = o.lLow + lTrunc(p * lSpan / T);
            } else {
                lValue = o.lHigh - lTrunc(p * lSpan / T);
            }
            pnOut[s] = nFinish(lValue);
            p += 1;
            // Subtracting T instead of resetting to 0 keeps the fraction: T = 2.5 gives 0, 1, 2,
            // 0.5, 1.5, 0. The check guarantees T of at least 2, so one subtraction suffices.
            if (p >= T)
                p -= T;
        }
        return;
    }
    case QVXE_GEN_LEVEL: {
        const int16_t nLevel = *static_cast<const int16_t*>(m_pvParam);
        for (uint32_t s = 0; s < dwCount; ++s)
            pnOut[s] = nLevel;
        return;
    }
    case QVXE_GEN_BITPATTERN: {
        const auto* p = static_cast<const ST_QVXE_GENBITPATTERN*>(m_pvParam);
        // Ones sit S bits apart and move up one bit per sample, repeating after S samples. Width
        // 16 and step 4 give 0x1111, 0x2222, 0x4444, 0x8888. A width below the step gives no ones
        // at all.
        const uint32_t W = p->wWidth, S = p->wStep;
        // Only the bits that can land in 16 bits matter.
        uint32_t dwPattern = 0;
        for (uint32_t i = 0; i < W / S && i * S < 16; ++i)
            dwPattern |= 1u << (i * S);
        for (uint32_t s = 0; s < dwCount; ++s) {
            const uint32_t dwShift = static_cast<uint32_t>((qwFirst + s) % S);
            // The test also keeps the shift below the width of the type, since steps may be far
            // larger than 32.
            const uint32_t dwValue = dwShift < 16 ? (dwPattern << dwShift) & 0xFFFFu : 0;
            pnOut[s] = nFinish(static_cast<int16_t>(static_cast<uint16_t>(dwValue)));
        }
        return;
    }
    default:
        std::memset(pnOut, 0, sizeof(int16_t) * dwCount);
        return;
    }
}

// Only sets bits and never clears them, so the caller has to zero the words before each block.
void QVXESignalShape::vFillBit(uint64_t qwFirst, uint32_t dwCount, uint32_t dwBit, uint32_t* pdwOut) const
{
    if (dwBit >= 32 || !m_pvParam)
        return;
    const uint32_t dwMask = 1u << dwBit;
    if (m_dwCode == QVXE_GEN_LEVEL) {
        if (*static_cast<const int16_t*>(m_pvParam) != 0)
            for (uint32_t s = 0; s < dwCount; ++s)
                pdwOut[s] |= dwMask;
        return;
    }
    if (m_dwCode != QVXE_GEN_RECTANGLE)
        return;
    const auto* p = static_cast<const ST_QVXE_GENRECT*>(m_pvParam);
    const uint64_t H = p->dwPeriods ? m_qwLength / p->dwPeriods : 0;
    if (H == 0)
        return;
    // Both summands are below H, so one subtraction brings the sum back into the period.
    uint64_t q = qwFirst % H + static_cast<uint64_t>(std::floor(dNormalPhase(p->dPhase) / kTwoPi * H));
    if (q >= H)
        q -= H;
    const double dHigh = static_cast<double>(p->dwHighShare) * static_cast<double>(H) / 100;
    for (uint32_t s = 0; s < dwCount; ++s) {
        // A part sample counts as high: H = 3 with share 50 gives 1.5, so positions 0 and 1 are
        // high and 2 is low.
        if (static_cast<double>(q) < dHigh)
            pdwOut[s] |= dwMask;
        if (++q >= H)
            q = 0;
    }
}

// ---- the file ----

uint32_t QVXEFileVirt::dwGenerateData(const uint32_t* pdwCodes, const void* const* ppvParams)
{
    if (!pdwCodes || !ppvParams)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwCards = dwGetNumCards();
    if (dwCards == 0)
        return 0;
    const uint32_t L = m_poFileInfo->BlockLen;
    // The block loop advances by L and would not end with 0.
    if (L == 0)
        return QVXE_ERR_INVALID_REQUEST;

    // Cards are handled one after the other, so an error on a later card leaves the data of
    // earlier cards written.
    for (uint32_t c = 0; c < dwCards; ++c) {
        const Card& roCard = m_aoCards[c];
        std::vector<uint32_t> oA, oD;  // file-wide indices of the card's channels
        for (uint32_t a = 0; a < kMaxAnalog && a < m_oAChannels.size(); ++a)
            if ((roCard.adwAMask[a / 32] >> (a % 32)) & 1)
                oA.push_back(a);
        for (uint32_t d = 0; d < kMaxDigital && d < m_oDChannels.size(); ++d)
            if ((roCard.adwDMask[d / 32] >> (d % 32)) & 1)
                oD.push_back(d);
        // Without this, the next line would index an empty list.
        if (oA.empty() && oD.empty())
            continue;
        // The length of the card's first channel applies to all its channels.
        const ST_QVXE_CHINFO& roFirst = oA.empty() ? m_oDChannels[oD[0]] : m_oAChannels[oA[0]];
        const uint64_t N = qwJoinHL(roFirst.LenH, roFirst.LenL);

        // Analog channels by analog index, digital channels of cards
        // without analog channels by digital index.
        std::vector<QVXESignalShape> oShapes;
        for (uint32_t a : oA)
            oShapes.emplace_back(pdwCodes[a], ppvParams[a], N);
        if (oA.empty())
            for (uint32_t d : oD)
                oShapes.emplace_back(pdwCodes[d], ppvParams[d], N);
        // An empty channel is no error: it is skipped before the checks, which would refuse its
        // periods, and before vFill, which divides by the length.
        if (N == 0)
            continue;
        // Checked before anything of the card is written.
        for (const QVXESignalShape& roShape : oShapes) {
            // dwCheck would return the same code; asking first only gives this case its own log
            // text.
            if (!oA.empty() && roShape.bTooManyPeriods()) {
                if (bLog())
                    vLogMessage(0, "%s - number of periods too high for channel length\n", "dwGenerateData");
                return QVXE_ERR_SIGNAL_SETUP;
            }
            if (const uint32_t dwErr = roShape.dwCheck(!oA.empty())) {
                if (bLog())
                    vLogMessage(0, "%s - signal setup invalid\n", "dwGenerateData");
                return dwErr;
            }
        }

        const uint32_t dwWords = (static_cast<uint32_t>(oD.size()) + 31) / 32;
        // Each channel owns a run of L samples starting at j * L. The vectors are not resized
        // later, so the pointers stored in oData stay valid for all blocks.
        std::vector<int16_t> oSamples(oA.size() * size_t(L));
        std::vector<uint32_t> oWords(size_t(dwWords) * L);
        ST_QVXE_BLOCKREQUEST oRequest;
        std::memset(&oRequest, 0, sizeof(oRequest));
        oRequest.dwType = QVXE_REQ_DATA;
        std::memcpy(oRequest.adwAMask, roCard.adwAMask, sizeof(oRequest.adwAMask));
        std::memcpy(oRequest.adwDMask, roCard.adwDMask, sizeof(oRequest.adwDMask));
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        oData.lSampleType = QVXE_SAMPLES_INT16;
        for (size_t j = 0; j < oA.size(); ++j)
            oData.apvAData[j] = oSamples.data() + j * L;
        for (uint32_t w = 0; w < dwWords; ++w)
            oData.apdwDData[w] = oWords.data() + size_t(w) * L;

        for (uint64_t a = 0; a < N; a += L) {
            // The last block may be short: N = 2500 with L = 1000 writes 1000, 1000 and 500
            // samples.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(L, N - a));
            std::fill(oWords.begin(), oWords.end(), 0u);
            if (!oA.empty()) {
                for (size_t j = 0; j < oA.size(); ++j) {
                    oShapes[j].vFill(a, n, oSamples.data() + j * L);
                    // Marker square waves in the channel's spare bits: bit
                    // i of the channel runs at M * 2^i samples a period.
                    const uint32_t dwRes = m_oAChannels[oA[j]].Resolution;
                    // A 14-bit channel has 2 spare bits, a 16-bit channel none.
                    const uint32_t b = dwRes < 16 ? 16 - dwRes : 0;
                    const uint64_t M = oShapes[j].qwMarkerPeriod();
                    // Channel j takes the packed bits from j * b on, so with 14 bits channel 1
                    // uses bits 2 and 3. Only the first word is used, and without digital channels
                    // there is no word to write to.
                    for (uint32_t i = 0; dwWords > 0 && i < b && j * b + i < 32 && M > 0; ++i) {
                        const uint64_t qwPeriod = i < 40 ? M << i : 0;
                        if (qwPeriod < 2)
                            continue;
                        const uint32_t dwMask = 1u << (j * b + i);
                        // The absolute index a + s keeps the wave continuous across blocks. A
                        // period of 10 is high for 5 samples and low for 5; an odd one such as 333
                        // is high for 166.
                        for (uint32_t s = 0; s < n; ++s)
                            if ((a + s) % qwPeriod < qwPeriod / 2)
                                oWords[s] |= dwMask;
                    }
                }
            } else {
                // The bit is the channel's place within the card, not its file-wide index, and
                // only the first word's 32 channels are generated.
                for (size_t j = 0; j < oD.size() && j < 32; ++j)
                    oShapes[j].vFillBit(a, n, static_cast<uint32_t>(j), oWords.data());
            }
            oRequest.dwPosH = dwHighWord(a);
            oRequest.dwPosL = dwLowWord(a);
            // A failed write ends the whole generation; blocks written before it stay in the file.
            if (const uint32_t dwErr = dwWriteBlock(&oRequest, &oData, n, false))
                return dwErr;
        }
    }
    return 0;
}

// ---- routes from the call interface ----

uint32_t QVXEData::dwGenerateData(QVXE_FILE_HANDLE hFile, const uint32_t* pdwCodes,
                                  const void* const* ppvParams)
{
    FileRef poFile = oAcquireFile(hFile);
    if (!poFile) {
        if (bLog())
            vLogMessage(0, "%s - handle not found\n", "dwGenerateData");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    return poFile->dwGenerateData(pdwCodes, ppvParams);
}

// Resolves the engine and passes the arrays on unread; the file's own method tests them for null.
uint32_t QVXFile_dwGenerateData(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, const uint32_t* pdwCodes,
                                const void* const* ppvParams)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = 0;
    if (!bCheckEngine(hEngine, QVXE_STATE_HW_INIT, 0, &poEngine, &dwResult))
        return dwResult;
    if (!poEngine->poGetData())
        return QVXE_ERR_NOT_INITIALIZED;
    return poEngine->poGetData()->dwGenerateData(hFile, pdwCodes, ppvParams);
}
