// SPDX-License-Identifier: GPL-3.0-or-later
// Replay block conversion: builds the raw block an output card replays
// from the current raw blocks of the source files mapped to it (its
// resolution, its channel order, digital output bits carried in the upper
// bits of its analog samples), or hands the one source block through when
// it already has the card's format. The data manager's replay pull
// (QVXEData::dwPullRawData, via QVXEData::poConvertForOutput) calls it once
// per step and copies the bytes the card needs out of the result.
//
// Runs on the calling transfer thread. The source blocks stay locked by
// the caller for the whole conversion; a new output block belongs to the
// caller alone (it is in no cache; the caller deletes it).
#pragma once

#include <cstdint>
#include <vector>

class QVXEBlockRawBase;

// One (output channel, source channel, flag) entry of the output mapping;
// flag 1 marks a digital channel. Source channels are file-wide indices.
struct QVXEReplayTriple {
    int32_t lOutput;
    int32_t lSource;
    int32_t lFlag;
};

// One mapped source file at this step.
struct QVXEReplaySource {
    QVXEBlockRawBase* poBlock = nullptr;         // its current raw block
    uint32_t dwOffset = 0;                       // first sample line to use
    std::vector<QVXEReplayTriple> oTriples;      // its triples for the card, analog first
    // File-wide index of the first analog / digital channel of the card the
    // block belongs to: source channel c is channel c - first of the block.
    uint32_t dwFirstAnalog = 0;
    uint32_t dwFirstDigital = 0;
};

struct QVXEReplayRequest {
    uint32_t dwCardOrdinal = 0;  // written into the output block's header
    uint32_t dwSampleCount = 0;  // sample lines to produce
    uint64_t qwPosition = 0;     // written into the output block's header
    uint32_t dwResolution = 0;   // card resolution T in bits (0: 16-bit samples)
    uint32_t dwMaxADCValue = 0;  // full scale of 32-bit source samples
    // Digital output modes the card understands (0x1000000, 0x2000000,
    // 0x4000000, 0x8000000, 0x10000000); 0 for a card family without them.
    uint32_t dwCardFlags = 0;
};

// Card digital output mode bits.
inline constexpr uint32_t QVXE_OUTMODE_14_12 = 0x1000000;
inline constexpr uint32_t QVXE_OUTMODE_14_16 = 0x2000000;
inline constexpr uint32_t QVXE_OUTMODE_16_12 = 0x4000000;
inline constexpr uint32_t QVXE_OUTMODE_16_14 = 0x8000000;
inline constexpr uint32_t QVXE_OUTMODE_16_15 = 0x10000000;

// Converts the sources (in ascending order of their file handles) for one
// step. *ppoOut gets the output block: one of the source blocks (handed
// through unchanged) or a new block the caller deletes. *pdwOutMode (may be
// null) gets the digital output mode the result needs, or 0. Returns 0,
// 0x30019 when the combination cannot be converted (no source, channel
// counts without a code or line order, a resolution without a code, 32-bit
// samples without a full scale), or 0x30008 without memory.
uint32_t dwConvertReplayBlock(const std::vector<QVXEReplaySource>& roSources,
                              const QVXEReplayRequest& roRequest, QVXEBlockRawBase** ppoOut,
                              uint32_t* pdwOutMode);
