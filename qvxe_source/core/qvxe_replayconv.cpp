// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_replayconv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "qvxe_block_raw.h"
#include "qvxe_errortext.h"
#include "qvxe_rawlayout.h"
#include "qvxe_structs.h"

namespace {

constexpr uint32_t kConvertedBlock = 0x100000;
constexpr uint32_t kNoFile = 0xFFFFFFFFu;

// What one source brings to the step.
struct Source {
    const QVXEReplaySource* poSrc = nullptr;
    bool bDigital = false;
    uint32_t dwChannels = 0;  // channels of the block (bits 8-15 of its type)
    uint32_t dwCode = 0;
    uint32_t dwResolution = 0;
    int32_t lShift = 0;       // > 0 up, < 0 down
    bool bScale32 = false;    // 32-bit samples scaled to the card's range
    uint32_t dwMode = 0;      // card digital mode this source asks for
    QVXERawLayout oLayout;
    uint64_t qwLines = 0;     // sample lines the block holds
};

uint32_t dwResolutionOf(uint32_t dwCode)
{
    switch (dwCode) {
    case QVXE_RAWCODE_A8: return 8;
    case QVXE_RAWCODE_A12: return 12;
    case QVXE_RAWCODE_A14: return 14;
    case QVXE_RAWCODE_A16: return 16;
    case QVXE_RAWCODE_INT32: return 32;
    case QVXE_RAWCODE_A15: return 15;
    case QVXE_RAWCODE_A7: return 7;
    case QVXE_RAWCODE_A13: return 13;
    default: return 0;  // doubles have no resolution to convert from
    }
}

// Digital channels an analog sample carries (type bit 0x40000).
uint32_t dwCarriedPerChannel(uint32_t dwCode)
{
    switch (dwCode) {
    case QVXE_RAWCODE_A12: return 4;
    case QVXE_RAWCODE_A14: return 2;
    case QVXE_RAWCODE_A15:
    case QVXE_RAWCODE_A7: return 1;
    case QVXE_RAWCODE_A13: return 3;
    default: return 0;
    }
}

uint32_t dwOutputCode(uint32_t dwResolution)
{
    switch (dwResolution) {
    case 0:
    case 16: return QVXE_RAWCODE_A16;
    case 7: return QVXE_RAWCODE_A7;
    case 8: return QVXE_RAWCODE_A8;
    case 12: return QVXE_RAWCODE_A12;
    case 13: return QVXE_RAWCODE_A13;
    case 14: return QVXE_RAWCODE_A14;
    case 15: return QVXE_RAWCODE_A15;
    default: return 0;
    }
}

// The mode bit a resolution pair may use (card resolution, source resolution).
uint32_t dwModeOf(uint32_t T, uint32_t N)
{
    if (T == 14 && N == 12)
        return QVXE_OUTMODE_14_12;
    if (T == 16 && N == 15)
        return QVXE_OUTMODE_16_15;
    if (T == 16 && N == 12)
        return QVXE_OUTMODE_16_12;
    if (T == 16 && N == 14)
        return QVXE_OUTMODE_16_14;
    if (T == 14 && N == 16)
        return QVXE_OUTMODE_14_16;
    return 0;
}

// Line k of a digital block as a 64-bit word of its channels.
uint64_t qwDigitalLine(const uint8_t* pb, uint32_t dwCode, uint64_t k)
{
    switch (dwCode) {
    case QVXE_RAWCODE_DIG1: return (pb[k / 8] >> (k % 8)) & 0x1;
    case QVXE_RAWCODE_DIG2: return (pb[k / 4] >> ((k % 4) * 2)) & 0x3;
    case QVXE_RAWCODE_DIG4: return (pb[k / 2] >> ((k % 2) * 4)) & 0xF;
    case QVXE_RAWCODE_DIG8: return pb[k];
    case QVXE_RAWCODE_DIG16: {
        uint16_t w;
        std::memcpy(&w, pb + 2 * k, 2);
        return w;
    }
    case QVXE_RAWCODE_DIG32: {
        uint32_t dw;
        std::memcpy(&dw, pb + 4 * k, 4);
        return dw;
    }
    case QVXE_RAWCODE_DIG64: {
        uint16_t aw[4];
        std::memcpy(aw, pb + 8 * k, 8);
        return uint64_t(aw[0]) | (uint64_t(aw[2]) << 16) | (uint64_t(aw[1]) << 32) | (uint64_t(aw[3]) << 48);
    }
    default: return 0;
    }
}

void vOrDigitalLine(uint8_t* pb, uint32_t dwCode, uint64_t k, uint64_t qw)
{
    switch (dwCode) {
    case QVXE_RAWCODE_DIG1: pb[k / 8] |= static_cast<uint8_t>((qw & 0x1) << (k % 8)); return;
    case QVXE_RAWCODE_DIG2: pb[k / 4] |= static_cast<uint8_t>((qw & 0x3) << ((k % 4) * 2)); return;
    case QVXE_RAWCODE_DIG4: pb[k / 2] |= static_cast<uint8_t>((qw & 0xF) << ((k % 2) * 4)); return;
    case QVXE_RAWCODE_DIG8: pb[k] |= static_cast<uint8_t>(qw); return;
    case QVXE_RAWCODE_DIG16: {
        uint16_t w;
        std::memcpy(&w, pb + 2 * k, 2);
        w = static_cast<uint16_t>(w | qw);
        std::memcpy(pb + 2 * k, &w, 2);
        return;
    }
    case QVXE_RAWCODE_DIG32: {
        uint32_t dw;
        std::memcpy(&dw, pb + 4 * k, 4);
        dw |= static_cast<uint32_t>(qw);
        std::memcpy(pb + 4 * k, &dw, 4);
        return;
    }
    case QVXE_RAWCODE_DIG64: {
        uint16_t aw[4];
        std::memcpy(aw, pb + 8 * k, 8);
        aw[0] = static_cast<uint16_t>(aw[0] | (qw & 0xFFFF));
        aw[2] = static_cast<uint16_t>(aw[2] | ((qw >> 16) & 0xFFFF));
        aw[1] = static_cast<uint16_t>(aw[1] | ((qw >> 32) & 0xFFFF));
        aw[3] = static_cast<uint16_t>(aw[3] | ((qw >> 48) & 0xFFFF));
        std::memcpy(pb + 8 * k, aw, 8);
        return;
    }
    default: return;
    }
}

// Raw analog sample of card channel c in line k: 8-bit samples signed,
// 32-bit samples as they are, every other one as a signed 16-bit word.
int64_t llAnalogSample(const Source& roSrc, uint64_t k, uint32_t c)
{
    const QVXERawLayout& L = roSrc.oLayout;
    const uint64_t qwIndex = L.bAltHalves ? qwAltIndex(L, k) : L.aqwBase[c] + k * L.qwStride;
    const uint8_t* pb = roSrc.poSrc->poBlock->pbData() + qwIndex * L.dwSampleBytes;
    switch (L.dwSampleBytes) {
    case 1: return static_cast<int8_t>(*pb);
    case 4: {
        int32_t l;
        std::memcpy(&l, pb, 4);
        return l;
    }
    default: {
        int16_t n;
        std::memcpy(&n, pb, 2);
        return n;
    }
    }
}

bool bMapsInOrder(const QVXEReplaySource& roSrc)
{
    for (const QVXEReplayTriple& roT : roSrc.oTriples) {
        const int64_t f = roT.lFlag == 1 ? roSrc.dwFirstDigital : roSrc.dwFirstAnalog;
        if (int64_t(roT.lSource) != int64_t(roT.lOutput) + f)
            return false;
    }
    return true;
}

uint32_t dwBlockLines(const QVXEBlockRawBase* poBlock, QVXERawLayout& roLayout, uint64_t* pqwLines)
{
    if (!poBlock->pbData() || poBlock->dwDescribeLayout(roLayout))
        return QVXE_ERR_OUTPUT_CONVERSION;
    uint64_t qwLines = roLayout.qwLines;
    if (poBlock->qwGetSamples() && poBlock->qwGetSamples() < qwLines)
        qwLines = poBlock->qwGetSamples();
    *pqwLines = qwLines;
    return 0;
}

}  // namespace

uint32_t dwConvertReplayBlock(const std::vector<QVXEReplaySource>& roSources,
                              const QVXEReplayRequest& roRequest, QVXEBlockRawBase** ppoOut,
                              uint32_t* pdwOutMode)
{
    *ppoOut = nullptr;
    if (pdwOutMode)
        *pdwOutMode = 0;
    if (roSources.empty())
        return QVXE_ERR_OUTPUT_CONVERSION;

    uint32_t dwTotal = 0, dwDigitalTriples = 0;
    for (const QVXEReplaySource& roSrc : roSources) {
        if (!roSrc.poBlock)
            return QVXE_ERR_OUTPUT_CONVERSION;
        for (const QVXEReplayTriple& roT : roSrc.oTriples) {
            ++dwTotal;
            dwDigitalTriples += roT.lFlag == 1;
        }
    }
    const uint32_t dwAnalogTriples = dwTotal - dwDigitalTriples;
    const uint32_t T = roRequest.dwResolution;
    // A card that states no resolution takes 16-bit samples; nothing is
    // handed through to it unchanged.
    const uint32_t dwT = T == 0 ? 16 : T;
    const uint32_t dwFlags = roRequest.dwCardFlags;
    const bool bOnly = roSources.size() == 1;

    std::vector<Source> oSources;
    bool bAnalogSource = false;
    for (const QVXEReplaySource& roSrc : roSources) {
        Source o;
        o.poSrc = &roSrc;
        const uint32_t dwType = roSrc.poBlock->dwGetType();
        o.dwCode = dwRawCode(dwType);
        o.dwChannels = dwRawChannels(dwType);
        if (dwBlockLines(roSrc.poBlock, o.oLayout, &o.qwLines))
            return QVXE_ERR_OUTPUT_CONVERSION;
        const bool bIdentity = bMapsInOrder(roSrc);

        if (o.dwCode >= QVXE_RAWCODE_DIG1 && o.dwCode <= QVXE_RAWCODE_DIG64) {
            o.bDigital = true;
            if (bOnly && dwAnalogTriples == 0 && o.dwChannels == dwDigitalTriples &&
                (roSrc.oTriples.empty() || bIdentity)) {
                *ppoOut = roSrc.poBlock;
                return 0;
            }
            oSources.push_back(o);
            continue;
        }

        bAnalogSource = true;
        const uint32_t dwCarried =
            (dwType & QVXE_RAW_DIGINANALOG) ? dwCarriedPerChannel(o.dwCode) * o.dwChannels : 0;
        const bool bCandidate = bOnly && o.dwChannels == dwAnalogTriples && dwCarried == dwDigitalTriples &&
                                (roSrc.oTriples.empty() || bIdentity);
        // Cards that reorder or pack their samples themselves cannot take
        // more than two channels of some layouts unchanged.
        bool bRuledOut = false;
        if (((dwFlags & QVXE_OUTMODE_16_14) || (dwFlags == 0 && T == 8)) && dwAnalogTriples > 2 &&
            (dwType & QVXE_RAW_CARDORDER))
            bRuledOut = true;
        if (((dwFlags & QVXE_OUTMODE_14_12) || (dwFlags == 0 && T == 14)) && dwAnalogTriples > 2 &&
            (dwType & QVXE_RAW_PLAIN))
            bRuledOut = true;

        const uint32_t N = dwResolutionOf(o.dwCode);
        if (N == 0)
            return QVXE_ERR_OUTPUT_CONVERSION;
        o.dwResolution = N;
        bool bPass = false;
        if (N == 32) {
            // Without a full scale there is no range to scale from.
            if (roRequest.dwMaxADCValue == 0)
                return QVXE_ERR_OUTPUT_CONVERSION;
            o.bScale32 = true;
        } else if (dwT == N) {
            bPass = bCandidate && !bRuledOut && T != 0;
        } else {
            o.lShift = static_cast<int32_t>(dwT) - static_cast<int32_t>(N);
            const uint32_t dwMode = T != 0 ? dwModeOf(dwT, N) : 0;
            // The card turns the source's carried bits into its outputs
            // itself when it has the mode for this pair.
            if (dwMode && (dwFlags & dwMode) && !bRuledOut) {
                o.dwMode = dwMode;
                bPass = bCandidate;
            }
        }
        if (bPass) {
            if (pdwOutMode)
                *pdwOutMode = o.dwMode;
            *ppoOut = roSrc.poBlock;
            return 0;
        }
        if ((dwType & QVXE_RAW_CARDORDER) && o.dwChannels != 4 && o.dwChannels != 8 && o.dwChannels != 16)
            return QVXE_ERR_OUTPUT_CONVERSION;
        oSources.push_back(o);
    }

    uint32_t dwOutMode = oSources.empty() ? 0 : oSources[0].dwMode;
    for (const Source& o : oSources)
        if (o.dwMode != dwOutMode)
            dwOutMode = 0;

    const uint32_t dwCount = roRequest.dwSampleCount;
    uint32_t dwCode = 0, dwBytesPerSample = 0;
    uint64_t qwDataSize = 0;
    uint32_t dwBaseType = 0;
    if (!bAnalogSource) {
        switch (dwTotal) {
        case 1: dwCode = QVXE_RAWCODE_DIG1; qwDataSize = (uint64_t(dwCount) + 7) / 8; break;
        case 2: dwCode = QVXE_RAWCODE_DIG2; qwDataSize = (uint64_t(dwCount) + 3) / 4; break;
        case 4: dwCode = QVXE_RAWCODE_DIG4; qwDataSize = (uint64_t(dwCount) + 1) / 2; break;
        case 8: dwCode = QVXE_RAWCODE_DIG8; qwDataSize = dwCount; break;
        case 16: dwCode = QVXE_RAWCODE_DIG16; qwDataSize = 2ull * dwCount; break;
        case 32: dwCode = QVXE_RAWCODE_DIG32; qwDataSize = 4ull * dwCount; break;
        case 64: dwCode = QVXE_RAWCODE_DIG64; qwDataSize = 8ull * dwCount; break;
        default: return QVXE_ERR_OUTPUT_CONVERSION;
        }
        dwBytesPerSample = dwTotal <= 8 ? 1 : dwTotal / 8;
        dwBaseType = roSources[0].poBlock->dwGetType();
    } else {
        dwBytesPerSample = T >= 1 ? (T + 7) / 8 : 2;
        dwCode = dwOutMode ? 0 : dwOutputCode(T);
        for (const Source& o : oSources)
            if (!o.bDigital && !dwBaseType) {
                dwBaseType = o.poSrc->poBlock->dwGetType();
                if (dwOutMode)
                    dwCode = o.dwCode;
            }
        if (dwCode == 0 || dwBytesPerSample > 2)
            return QVXE_ERR_OUTPUT_CONVERSION;
        if (dwAnalogTriples != 1 && dwAnalogTriples != 2 && dwAnalogTriples != 4 && dwAnalogTriples != 8 &&
            dwAnalogTriples != 16)
            return QVXE_ERR_OUTPUT_CONVERSION;
        qwDataSize = uint64_t(dwCount) * dwAnalogTriples * dwBytesPerSample;
    }
    if (qwDataSize > 0xFFFFFFFFull)
        return QVXE_ERR_OUTPUT_CONVERSION;
    const uint32_t dwType = (dwBaseType & 0xFFFF0000u) | ((dwTotal << 8) & 0xFF00u) | dwCode | kConvertedBlock;

    QVXEBlockRaw* poOut = nullptr;
    try {
        poOut = new QVXEBlockRaw(nullptr, static_cast<uint32_t>(qwDataSize), dwBytesPerSample, 0);
    } catch (const std::exception&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    uint8_t* pbOut = poOut->pbData();  // zero-filled

    if (!bAnalogSource) {
        for (const Source& o : oSources) {
            const QVXEReplaySource& roSrc = *o.poSrc;
            const uint8_t* pbIn = roSrc.poBlock->pbData();
            for (uint64_t k = 0; k < dwCount; ++k) {
                const uint64_t qwLine = uint64_t(roSrc.dwOffset) + k;
                if (qwLine >= o.qwLines)
                    break;
                const uint64_t qwIn = qwDigitalLine(pbIn, o.dwCode, qwLine);
                uint64_t qwOut = 0;
                for (const QVXEReplayTriple& roT : roSrc.oTriples) {
                    const int64_t llBit = int64_t(roT.lSource) - roSrc.dwFirstDigital;
                    if (llBit < 0 || llBit >= 64 || roT.lOutput < 0 || uint32_t(roT.lOutput) >= dwTotal)
                        continue;
                    qwOut |= ((qwIn >> llBit) & 1u) << roT.lOutput;
                }
                vOrDigitalLine(pbOut, dwCode, k, qwOut);
            }
        }
    } else {
        // Output line order: the card order of four channels, unless the
        // card reorders them itself.
        auto dwOutPos = [&](uint32_t c) {
            return dwAnalogTriples == 4 && !(dwFlags & QVXE_OUTMODE_16_14) ? dwCardOrderRead(4, c) : c;
        };
        const double dFullScale = std::ldexp(1.0, static_cast<int>(dwT) - 1);
        for (const Source& o : oSources) {
            if (o.bDigital)
                continue;
            const QVXEReplaySource& roSrc = *o.poSrc;
            for (const QVXEReplayTriple& roT : roSrc.oTriples) {
                if (roT.lFlag == 1)
                    break;
                const int64_t llChannel = int64_t(roT.lSource) - roSrc.dwFirstAnalog;
                if (llChannel < 0 || llChannel >= o.dwChannels || roT.lOutput < 0 ||
                    uint32_t(roT.lOutput) >= dwAnalogTriples) {
                    delete poOut;
                    return QVXE_ERR_OUTPUT_CONVERSION;
                }
                const uint32_t dwPos = dwOutPos(static_cast<uint32_t>(roT.lOutput));
                for (uint64_t k = 0; k < dwCount; ++k) {
                    const uint64_t qwLine = uint64_t(roSrc.dwOffset) + k;
                    int64_t v = 0;
                    if (qwLine < o.qwLines) {
                        v = llAnalogSample(o, qwLine, static_cast<uint32_t>(llChannel));
                        if (o.bScale32)
                            v = static_cast<int64_t>(std::trunc(static_cast<double>(v) /
                                                                 roRequest.dwMaxADCValue * dFullScale));
                        else if (o.oLayout.dwSampleBytes == 1)
                            v = o.lShift > 0 ? v * (int64_t(1) << o.lShift) : v;
                        else if (!dwOutMode)
                            v = o.lShift > 0 ? v * (int64_t(1) << o.lShift) : v >> -o.lShift;
                    }
                    const uint64_t qwAt = k * dwAnalogTriples + dwPos;
                    if (dwBytesPerSample == 1) {
                        pbOut[qwAt] = static_cast<uint8_t>(static_cast<int8_t>(v));
                    } else {
                        const int16_t n = static_cast<int16_t>(v);
                        std::memcpy(pbOut + 2 * qwAt, &n, 2);
                    }
                }
            }
        }
        // Digital channels of digital sources ride in the spare bits above
        // the card's resolution, d of them per analog sample.
        if (dwDigitalTriples > 0) {
            const uint32_t d = (dwDigitalTriples + dwAnalogTriples - 1) / dwAnalogTriples;
            const uint32_t dwWidth = dwBytesPerSample * 8;
            for (const Source& o : oSources) {
                if (!o.bDigital)
                    continue;
                const QVXEReplaySource& roSrc = *o.poSrc;
                const uint8_t* pbIn = roSrc.poBlock->pbData();
                for (const QVXEReplayTriple& roT : roSrc.oTriples) {
                    const int64_t llBit = int64_t(roT.lSource) - roSrc.dwFirstDigital;
                    if (roT.lFlag != 1 || llBit < 0 || llBit >= 64 || roT.lOutput < 0)
                        continue;
                    const uint32_t dwOutCh = static_cast<uint32_t>(roT.lOutput);
                    uint32_t dwSample = dwOutCh / d;
                    uint32_t dwBit = dwT + dwOutCh % d;
                    if (dwAnalogTriples == 2 && dwDigitalTriples == 3 && dwOutCh == 2) {
                        dwSample = 1;
                        dwBit = dwT + 1;
                    }
                    if (dwSample >= dwAnalogTriples || dwBit >= dwWidth)
                        continue;
                    const uint32_t dwPos = dwOutPos(dwSample);
                    for (uint64_t k = 0; k < dwCount; ++k) {
                        const uint64_t qwLine = uint64_t(roSrc.dwOffset) + k;
                        const bool bOn =
                            qwLine < o.qwLines && ((qwDigitalLine(pbIn, o.dwCode, qwLine) >> llBit) & 1u);
                        const uint64_t qwAt = k * dwAnalogTriples + dwPos;
                        if (dwBytesPerSample == 1) {
                            pbOut[qwAt] = static_cast<uint8_t>(bOn ? pbOut[qwAt] | (1u << dwBit)
                                                                   : pbOut[qwAt] & ~(1u << dwBit));
                        } else {
                            uint16_t w;
                            std::memcpy(&w, pbOut + 2 * qwAt, 2);
                            w = static_cast<uint16_t>(bOn ? w | (1u << dwBit) : w & ~(1u << dwBit));
                            std::memcpy(pbOut + 2 * qwAt, &w, 2);
                        }
                    }
                }
            }
        }
    }

    poOut->vSetHeader(dwType, kNoFile, roRequest.dwCardOrdinal, roRequest.qwPosition);
    uint64_t qwSamples;
    switch (dwCode) {
    case QVXE_RAWCODE_DIG1: qwSamples = qwDataSize * 8; break;
    case QVXE_RAWCODE_DIG2: qwSamples = qwDataSize * 4; break;
    case QVXE_RAWCODE_DIG4: qwSamples = qwDataSize * 2; break;
    case QVXE_RAWCODE_DIG8: qwSamples = qwDataSize; break;
    default: qwSamples = qwDataSize / dwBytesPerSample; break;
    }
    poOut->vSetSamples(qwSamples);
    poOut->vSetValid(true);
    if (pdwOutMode)
        *pdwOutMode = dwOutMode;
    *ppoOut = poOut;
    return 0;
}
