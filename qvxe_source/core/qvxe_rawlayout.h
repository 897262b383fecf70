// SPDX-License-Identifier: GPL-3.0-or-later
// How the samples of one raw block lie in memory, derived from its raw data
// type word (qvxe_structs.h) and its data size: bytes per sample, sample
// lines, where channel c's sample of line i sits, which bits of an analog
// sample are its value and which carry digital channels. The sort and mux
// kernels (qvxe_sort.h, qvxe_mux.h) work from this description only, so
// every layout rule lives here once. Pure functions; any thread.
#pragma once

#include <cstdint>

struct QVXERawLayout {
    uint32_t dwType = 0;
    uint32_t dwCode = 0;
    uint32_t dwChannels = 0;   // analog channels, or digital channels of digital codes
    bool bAnalog = false;      // codes 17 and up
    bool bOffsetBinary = false;
    uint32_t dwSampleBytes = 0;  // analog: bytes of one sample
    uint64_t qwLines = 0;        // sample lines (samples per channel) in the block

    // Analog position of card channel c in line i: word index
    // adwBase[c] + i * qwStride, in samples from the block's start. Not used
    // by the alternating-halves layout (see qwAltIndex).
    bool bAltHalves = false;
    uint64_t qwStride = 0;
    uint64_t aqwBase[256] = {};

    // Analog samples: the bits that hold the value (sign-extended from
    // there when digital bits ride in the sample or the samples are offset
    // binary) and the exclusive-or mask of offset binary.
    uint32_t dwSampleBits = 0;  // 8 or 16 (32, 64 for codes 22, 21)
    uint32_t dwValueBits = 0;
    uint32_t dwXorMask = 0;
    // Digital channels inside analog samples.
    bool bDigInAnalog = false;  // 0x40000 or 0x1000000: one group per channel
    bool bDig3Bits1415 = false; // 0x4000000: three channels over bits 14 and 15
    uint32_t dwGroupBits = 0;   // bits per channel of the general rule
    uint32_t dwGroupShift = 0;  // their lowest bit in the sample
    bool bPermuted = false;     // 0x8000000 on a 12- or 14-bit block
};

// Fills roLayout for a block of qwDataBytes. Returns 0, or 0x30006 for a
// type word this engine cannot read (unknown code, no channels, a split
// layout of an odd channel count, alternating halves of more than one
// channel, more than 256 analog channels).
uint32_t dwDescribeRawLayout(uint32_t dwType, uint64_t qwDataBytes, QVXERawLayout& roLayout);

// Word index of sample s of the single channel of an alternating-halves
// block: the first half holds the odd samples, the second the even ones.
inline uint64_t qwAltIndex(const QVXERawLayout& roLayout, uint64_t qwSample)
{
    uint64_t qwHalf = roLayout.qwLines / 2;
    return (qwSample & 1) ? qwSample / 2 : qwHalf + qwSample / 2;
}

// Card order tables: the channel written at line position p, and the line
// position of channel c (identity for channel counts other than 4, 8, 16).
uint32_t dwCardOrderWrite(uint32_t dwChannels, uint32_t dwPos);
uint32_t dwCardOrderRead(uint32_t dwChannels, uint32_t dwChannel);

// The 8-bit permutation of digital bits of 12-bit and 14-bit cards (its
// own inverse); bits above 7 stay.
uint64_t qwPermuteDigital(uint32_t dwCode, uint64_t qwWord);

// Digital bits that a block of this layout can carry per sample line.
uint32_t dwDigitalCapacity(const QVXERawLayout& roLayout);

// Bytes per line for digital-only codes are fractional for codes 1 to 3:
// lines = bytes * 8 / 4 / 2; this gives the bytes for qwLines lines.
uint64_t qwDigitalBytesFor(uint32_t dwCode, uint64_t qwLines);

// Sign-extends the low dwBits bits of dwValue.
inline int32_t lSignExtend(uint32_t dwValue, uint32_t dwBits)
{
    if (dwBits >= 32)
        return static_cast<int32_t>(dwValue);
    uint32_t dwSign = 1u << (dwBits - 1);
    uint32_t dwMask = (dwSign << 1) - 1;
    dwValue &= dwMask;
    return static_cast<int32_t>((dwValue ^ dwSign) - dwSign);
}
