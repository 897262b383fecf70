// SPDX-License-Identifier: GPL-3.0-or-later
// Multiplexing kernels, the inverse of qvxe_sort.h: per-channel sample
// arrays and packed digital words into the sample lines of a raw block.
// Writing only some channels (or only the digital bits) keeps the rest of
// each sample, so the same kernel builds new blocks (zero-filled memory)
// and merges new data into existing ones. Pure functions; any thread.
#pragma once

#include <cstdint>

#include "qvxe_rawlayout.h"
#include "qvxe_sort.h"

struct QVXEMuxSource {
    // Per card channel the source array, null when that channel is not
    // written. Elements by lSampleType: 0 int16_t, 1 double, 2 int32_t.
    const void* apvAnalog[256] = {};
    int32_t lSampleType = 0;
    // Index of the first source sample to take.
    uint64_t qwSourceOffset = 0;
    // Digital channels written: runs map card bits to bits of the packed
    // source words (apdwDigital[k] holds source bits 32k to 32k + 31).
    const QVXEBitRun* poRuns = nullptr;
    uint32_t dwRuns = 0;
    const uint32_t* const* apdwDigital = nullptr;
};

// Writes qwLines lines from line qwFirstLine of the block. Returns 0, or
// 0x3000F when the layout cannot hold the digital bits written.
uint32_t dwMuxLines(const QVXERawLayout& roLayout, uint8_t* pbData, uint64_t qwFirstLine,
                    uint64_t qwLines, const QVXEMuxSource& roSource);

// True when dwMuxLines writes every byte of the sample lines it is given
// (whole plain samples of every channel, no digital bits), so new memory
// need not be cleared first.
bool bMuxFillsLines(const QVXERawLayout& roLayout, const QVXEMuxSource& roSource);
