// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the units of QVXEFileQVXStream share (not part of its
// interface): the log level test, sector rounding, request positions and
// channel mask bits.
#pragma once

#include <cstdint>

#include "qvxe_log.h"
#include "qvxe_records.h"
#include "qvxe_structs.h"

namespace qvxstream_util {

// Messages of levels 0 to 3 go to the debug log.
inline bool bLog()
{
    return lGetDebugLevel() <= 3;
}

inline uint64_t qwRoundSector(uint64_t qw)
{
    return (qw + 511) & ~uint64_t(511);
}

inline uint64_t qwPos(const ST_QVXE_BLOCKREQUEST& roRequest)
{
    return qwJoinHL(roRequest.dwPosH, roRequest.dwPosL);
}

inline uint32_t dwPopCount(const uint32_t* pdw, uint32_t dwWords)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < dwWords; ++i)
        n += static_cast<uint32_t>(__builtin_popcount(pdw[i]));
    return n;
}

inline bool bBit(const uint32_t* pdw, uint32_t n)
{
    return (pdw[n / 32] >> (n % 32)) & 1;
}

}  // namespace qvxstream_util
