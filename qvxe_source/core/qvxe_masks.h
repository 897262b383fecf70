// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers over the channel bit masks of block requests (32 channels
// a word, channel n in bit n % 32 of word n / 32) and their split 64-bit
// positions. Any thread.
#pragma once

#include <cstdint>

#include "qvxe_records.h"
#include "qvxe_structs.h"

// Number of set bits in the first dwWords words. Empty words (most of a
// mask's) are skipped: without the processor's own instruction each count
// is a library call.
inline uint32_t dwPopCount(const uint32_t* pdw, uint32_t dwWords)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < dwWords; ++i)
        if (pdw[i])
            n += static_cast<uint32_t>(__builtin_popcount(pdw[i]));
    return n;
}

// Whether bit n is set; the caller keeps n within the mask.
inline bool bBit(const uint32_t* pdw, uint32_t n)
{
    return (pdw[n / 32] >> (n % 32)) & 1u;
}

// Index of the lowest set bit in the first dwWords words, or -1.
inline int32_t lLowestBit(const uint32_t* pdw, uint32_t dwWords)
{
    for (uint32_t i = 0; i < dwWords; ++i)
        if (pdw[i])
            return static_cast<int32_t>(i * 32 + static_cast<uint32_t>(__builtin_ctz(pdw[i])));
    return -1;
}

// The request's sample position.
inline uint64_t qwPos(const ST_QVXE_BLOCKREQUEST& roRequest)
{
    return qwJoinHL(roRequest.dwPosH, roRequest.dwPosL);
}
