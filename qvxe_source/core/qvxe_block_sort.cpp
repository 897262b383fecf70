// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_block_sort.h"

#include <cstdlib>
#include <cstring>

#include "qvxe_block_mem.h"
#include "qvxe_log.h"

QVXEBlockSort::QVXEBlockSort(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                             uint32_t dwSamplesPerChannel, int32_t lOwnerId)
    : QVXEBlockBase(Kind::Sort, poCache, dwDataSize, dwBytesPerSample, lOwnerId),
      m_dwSamplesPerChannel(dwSamplesPerChannel)
{
    std::memset(&m_oKey, 0, sizeof(m_oKey));
    std::memset(m_apnA, 0, sizeof(m_apnA));
    std::memset(m_apdwD, 0, sizeof(m_apdwD));
    std::memset(m_apdF, 0, sizeof(m_apdF));
    std::memset(m_aplA, 0, sizeof(m_aplA));
    vSetKey(&m_oKey, sizeof(m_oKey));
}

QVXEBlockSort::~QVXEBlockSort()
{
    vFreeArrays();
    for (const Spare& roSpare : m_oSpares)
        std::free(roSpare.pv);
    vUnmapBlockMemory(m_pbArena, m_nArenaLen, false);
}

bool QVXEBlockSort::bInArena(const void* pv) const
{
    const uint8_t* pb = static_cast<const uint8_t*>(pv);
    return m_pbArena && pb >= m_pbArena && pb < m_pbArena + m_nArenaLen;
}

void* QVXEBlockSort::pvFromArena(size_t nBytes)
{
    if (dwGetDataSize() < kHugeBytes)
        return nullptr;
    if (!m_pbArena) {
        m_pbArena = static_cast<uint8_t*>(pvMapBlockMemory(dwGetDataSize(), false));
        if (!m_pbArena)
            return nullptr;
        m_nArenaLen = dwGetDataSize();
    }
    // Cache-line aligned arrays with a line between them: arrays of a power
    // of two bytes back to back would put every channel's current line of
    // a sort into the same set of the first-level cache, which holds no
    // more than eight to twelve of them. The block's room beyond its
    // arrays holds the gaps of every array it can carry.
    const size_t nAt = ((m_nArenaUsed + 63) & ~size_t(63)) + (m_nArenaUsed ? 64 : 0);
    if (nAt > m_nArenaLen || m_nArenaLen - nAt < nBytes)
        return nullptr;
    m_nArenaUsed = nAt + nBytes;
    return m_pbArena + nAt;
}

void QVXEBlockSort::vKeepAsSpare(void** ppvSlot, size_t nElemSize)
{
    if (!*ppvSlot)
        return;
    if (bInArena(*ppvSlot)) {
        *ppvSlot = nullptr;
        return;
    }
    const size_t nCount = m_dwSamplesPerChannel ? m_dwSamplesPerChannel : 1;
    m_oSpares.push_back(Spare{*ppvSlot, nCount * nElemSize});
    *ppvSlot = nullptr;
}

void QVXEBlockSort::vReset()
{
    QVXEBlockBase::vReset();
    // Spares the last fill did not take are not wanted by this shape of
    // request: only one generation is kept, so they cannot pile up.
    for (const Spare& roSpare : m_oSpares)
        std::free(roSpare.pv);
    m_oSpares.clear();
    for (uint32_t i = 0; i < kAnalogArrays; ++i) {
        vKeepAsSpare(reinterpret_cast<void**>(&m_apnA[i]), sizeof(int16_t));
        vKeepAsSpare(reinterpret_cast<void**>(&m_apdF[i]), sizeof(double));
        vKeepAsSpare(reinterpret_cast<void**>(&m_aplA[i]), sizeof(int32_t));
    }
    for (uint32_t i = 0; i < kDigitalArrays; ++i)
        vKeepAsSpare(reinterpret_cast<void**>(&m_apdwD[i]), sizeof(uint32_t));
    m_nArenaUsed = 0;
}

void QVXEBlockSort::vFreeArrays()
{
    auto vFree = [this](void* pv) {
        if (!bInArena(pv))
            std::free(pv);
    };
    for (uint32_t i = 0; i < kAnalogArrays; ++i) {
        vFree(m_apnA[i]);
        vFree(m_apdF[i]);
        vFree(m_aplA[i]);
        m_apnA[i] = nullptr;
        m_apdF[i] = nullptr;
        m_aplA[i] = nullptr;
    }
    for (uint32_t i = 0; i < kDigitalArrays; ++i) {
        vFree(m_apdwD[i]);
        m_apdwD[i] = nullptr;
    }
}

void* QVXEBlockSort::pvAllocArray(void** ppvSlot, size_t nElemSize, bool bZero,
                                  const char* pszWho, bool bFullName)
{
    if (*ppvSlot) {
        if (lGetDebugLevel() <= 3) {
            if (bFullName)
                vLogMessage(0, "QVXEBlockSort::%s - index already allocated\n", pszWho);
            else
                vLogMessage(0, "%s - index already allocated\n", pszWho);
        }
        return nullptr;
    }
    // One element at least, so that a block of 0 samples still tells its
    // arrays apart from missing ones.
    const size_t nCount = m_dwSamplesPerChannel ? m_dwSamplesPerChannel : 1;
    const size_t nBytes = nCount * nElemSize;
    if (void* pv = pvFromArena(nBytes)) {
        if (bZero)
            std::memset(pv, 0, nBytes);
        *ppvSlot = pv;
        return pv;
    }
    for (size_t i = 0; i < m_oSpares.size(); ++i) {
        if (m_oSpares[i].nBytes != nBytes)
            continue;
        void* pv = m_oSpares[i].pv;
        m_oSpares[i] = m_oSpares.back();
        m_oSpares.pop_back();
        if (bZero)
            std::memset(pv, 0, nBytes);
        *ppvSlot = pv;
        return pv;
    }
    // Cache-line aligned, as the arena's arrays: the sort kernels store
    // whole lines, and a vector store that straddles two lines costs about
    // two.
    void* pv = nullptr;
    if (posix_memalign(&pv, 64, nBytes) != 0)
        pv = nullptr;
    if (pv && bZero)
        std::memset(pv, 0, nBytes);
    *ppvSlot = pv;
    return pv;
}

int16_t* QVXEBlockSort::pnAllocSingleAData(uint32_t dwIdx)
{
    if (dwIdx >= kAnalogArrays) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "QVXEBlockSort::pnAllocSingleAData - index out of range\n");
        return nullptr;
    }
    return static_cast<int16_t*>(pvAllocArray(reinterpret_cast<void**>(&m_apnA[dwIdx]),
                                              sizeof(int16_t), false, "pnAllocSingleAData", true));
}

uint32_t* QVXEBlockSort::pdwAllocSingleDData(uint32_t dwIdx)
{
    if (dwIdx >= kDigitalArrays) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "%s - index out of range\n", "pdwAllocSingleDData");
        return nullptr;
    }
    return static_cast<uint32_t*>(pvAllocArray(reinterpret_cast<void**>(&m_apdwD[dwIdx]),
                                               sizeof(uint32_t), true, "pdwAllocSingleDData",
                                               false));
}

double* QVXEBlockSort::pdAllocSingleFFTData(uint32_t dwIdx)
{
    if (dwIdx >= kAnalogArrays) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "%s - index out of range\n", "pdAllocSingleFFTData");
        return nullptr;
    }
    return static_cast<double*>(pvAllocArray(reinterpret_cast<void**>(&m_apdF[dwIdx]),
                                             sizeof(double), true, "pdAllocSingleFFTData", false));
}

int32_t* QVXEBlockSort::plAllocSingleAData(uint32_t dwIdx)
{
    if (dwIdx >= kAnalogArrays) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "%s - index out of range\n", "plAllocSingleAData");
        return nullptr;
    }
    return static_cast<int32_t*>(pvAllocArray(reinterpret_cast<void**>(&m_aplA[dwIdx]),
                                              sizeof(int32_t), false, "plAllocSingleAData", false));
}
