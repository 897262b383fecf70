// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A reproducible noise sample for a test file's channel and index, uniform
// over [iLow, iHigh]: a hash of the three numbers, so any sample can be made
// on its own, in any order. Seeding a Mersenne twister per sample cost the
// test programs (built unoptimised) most of their time.
inline int16_t nSampleNoise(uint32_t dwSeed, uint32_t dwChannel, uint32_t i, int iLow = -32768, int iHigh = 32767)
{
    uint64_t x = (uint64_t(dwSeed) << 32 | dwChannel) * 0x9E3779B97F4A7C15ull + i;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    const uint64_t qwSpan = uint64_t(int64_t(iHigh) - iLow + 1);
    return int16_t(int64_t(iLow) + int64_t((x >> 11) % qwSpan));
}
