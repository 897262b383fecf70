// SPDX-License-Identifier: GPL-3.0-or-later
// Demultiplexing kernels: sample lines of one raw block (described by
// QVXERawLayout) into per-channel arrays and packed digital words. The
// inner loops are specialised per sample width, decoding and line stride,
// so a block of every 8- and 16-bit layout of 1, 2, 4, 8 or 16 channels
// is sorted at memory speed. Pure functions on caller-owned memory; any
// thread.
#pragma once

#include <cstdint>

#include "qvxe_rawlayout.h"

// One analog channel to sort: the card channel (position in the block's
// channel order before the layout's own reordering) and its destination
// array (int16_t*, or int32_t* for code 22, double* for code 21).
struct QVXESortTarget {
    uint32_t dwCardChannel;
    void* pvDest;
};

// A run of digital bits: dwLen bits from bit dwCardBit of a sample's
// digital word (card digital channel order) go to bit dwResultBit of the
// packed result (32 bits per word array).
struct QVXEBitRun {
    uint32_t dwCardBit;
    uint32_t dwResultBit;
    uint32_t dwLen;
};

// Sorts qwLines lines from line qwFirstLine into the targets, from index
// qwDestOffset on. The caller has checked the range against the layout.
void vSortAnalogLines(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
                      uint64_t qwLines, const QVXESortTarget* poTargets, uint32_t dwTargets,
                      uint64_t qwDestOffset);

// Ors the digital bits named by the runs of qwLines lines into the packed
// word arrays (apdwWords[k] holds result bits 32k to 32k + 31), from index
// qwDestOffset on.
void vSortDigitalLines(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwFirstLine,
                       uint64_t qwLines, const QVXEBitRun* poRuns, uint32_t dwRuns,
                       uint32_t* const* apdwWords, uint64_t qwDestOffset);

// The digital word of one line: card digital channel j in bit j (after the
// permutation of 12- and 14-bit cards).
uint64_t qwLineDigitalWord(const QVXERawLayout& roLayout, const uint8_t* pbData, uint64_t qwLine);
