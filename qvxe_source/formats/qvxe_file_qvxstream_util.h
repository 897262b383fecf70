// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the units of QVXEFileQVXStream share (not part of its
// interface): the log level test, sector rounding, request positions and
// channel mask bits.
#pragma once

#include <cstdint>

#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_records.h"
#include "qvxe_structs.h"

namespace qvxstream_util {

// Messages of levels 0 to 3 go to the debug log.

inline uint64_t qwRoundSector(uint64_t qw)
{
    return (qw + 511) & ~uint64_t(511);
}

using ::bBit;
using ::bLog;
using ::dwPopCount;
using ::qwPos;

}  // namespace qvxstream_util
