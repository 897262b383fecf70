// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEBlockSort: sorted (demultiplexed) samples, one array per channel and
// kind, each of samples-per-channel elements, allocated on demand. Its key
// is a copy of the read request (ST_QVXE_BLOCKREQUEST, 172 bytes) that
// produced it, so equal requests share one sorted block.
//
// The arrays belong to the block: they live until vReset or destruction.
// A block of at least 2 MiB carves them from one arena of its data size in
// huge pages (qvxe_block_mem.h), kept across resets, so sorting into it
// streams at the memory's speed; arrays beyond the arena (and those of
// smaller blocks) are allocated one by one. vReset keeps the latter as spares that the next fill of the recycled block takes
// by size, so a recycled block writes into memory already mapped instead of
// fresh pages; spares the next fill does not take are freed at the reset
// after it. Allocators run under the block mutex (the filler holds it).
#pragma once

#include <cstddef>
#include <vector>

#include "qvxe_block_base.h"
#include "qvxe_structs.h"

class QVXEBlockSort : public QVXEBlockBase {
public:
    static constexpr uint32_t kAnalogArrays = 256;
    static constexpr uint32_t kDigitalArrays = 32;

    // All tables empty, key cleared (key length 172).
    QVXEBlockSort(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                  uint32_t dwSamplesPerChannel, int32_t lOwnerId);
    ~QVXEBlockSort() override;

    // Also empties every channel table; the arrays become spares.
    void vReset() override;

    uint32_t dwGetSamplesPerChannel() const { return m_dwSamplesPerChannel; }

    // The request the block was made for (its key).
    ST_QVXE_BLOCKREQUEST& roRequest() { return m_oKey; }
    const ST_QVXE_BLOCKREQUEST& roRequest() const { return m_oKey; }

    // Channel arrays, index = channel number within its kind. Each returns
    // the new array, or null (and logs) for an index out of range or one
    // that already has an array; the existing array is kept.
    int16_t* pnAllocSingleAData(uint32_t dwIdx);     // 0-255, not cleared
    uint32_t* pdwAllocSingleDData(uint32_t dwIdx);   // 0-31, zeroed
    double* pdAllocSingleFFTData(uint32_t dwIdx);    // 0-255, zeroed
    int32_t* plAllocSingleAData(uint32_t dwIdx);     // 0-255, not cleared

    // Existing arrays, null when none (or the index is out of range).
    int16_t* pnGetAData(uint32_t dwIdx) const { return dwIdx < kAnalogArrays ? m_apnA[dwIdx] : nullptr; }
    uint32_t* pdwGetDData(uint32_t dwIdx) const { return dwIdx < kDigitalArrays ? m_apdwD[dwIdx] : nullptr; }
    double* pdGetFFTData(uint32_t dwIdx) const { return dwIdx < kAnalogArrays ? m_apdF[dwIdx] : nullptr; }
    int32_t* plGetAData(uint32_t dwIdx) const { return dwIdx < kAnalogArrays ? m_aplA[dwIdx] : nullptr; }

private:
    struct Spare {
        void* pv;
        size_t nBytes;
    };

    void vFreeArrays();
    void vKeepAsSpare(void** ppvSlot, size_t nElemSize);
    void* pvFromArena(size_t nBytes);
    bool bInArena(const void* pv) const;
    void* pvAllocArray(void** ppvSlot, size_t nElemSize, bool bZero, const char* pszWho,
                       bool bFullName);

    uint32_t m_dwSamplesPerChannel;
    ST_QVXE_BLOCKREQUEST m_oKey;
    int16_t* m_apnA[kAnalogArrays];
    uint32_t* m_apdwD[kDigitalArrays];
    double* m_apdF[kAnalogArrays];
    int32_t* m_aplA[kAnalogArrays];
    std::vector<Spare> m_oSpares;
    uint8_t* m_pbArena = nullptr;
    size_t m_nArenaLen = 0;
    size_t m_nArenaUsed = 0;
};
