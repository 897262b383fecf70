// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: caller samples through the page cache. The samples of a
// WAVE file start 44 bytes in, so no block lies on sectors, and direct
// writes of whole sectors (with the sector the previous block left
// unfinished carried over) were bound to the device's synchronous speed:
// about 0.6 of what the kernel's write-back of the same bytes reaches,
// however many were in flight. A plain write whose write-back starts at
// once lets the kernel merge and queue the device's writes while the next
// block is read and multiplexed; what is still dirty when the part closes
// waits in its one flush, which also reports a failed write-back.
#include "qvxe_file_wave.h"
#include "qvxe_os.h"

uint32_t QVXEFileWave::dwWriteCallerBlock(uint32_t k, uint32_t dwRow, const uint8_t* pbData, uint64_t qwLen,
                                          uint64_t qwOffset)
{
    if (m_dwCallerFailure)
        return m_dwCallerFailure;
    const uint64_t qwHandle = m_oDataParts[dwRow].qwHandle(k);
    // One part per card holds unflushed bytes: a block for another part
    // (a rewrite of an earlier one) flushes the first.
    if (m_aqwUnflushed[k] && m_aqwUnflushed[k] != qwHandle) {
        if (const uint32_t dwErr = dwFlushCallerBytes(k))
            return dwErr;
    }
    if (const uint32_t dwErr = dwWriteAt(qwHandle, pbData, qwLen, qwOffset))
        return m_dwCallerFailure = dwErr;
    if (bFileStartWriteback(qwHandle, qwOffset, qwLen))
        m_aqwUnflushed[k] = qwHandle;
    return 0;
}

uint32_t QVXEFileWave::dwFlushCallerBytes(uint32_t k)
{
    if (k >= m_aqwUnflushed.size() || !m_aqwUnflushed[k])
        return m_dwCallerFailure;
    const uint64_t qwHandle = m_aqwUnflushed[k];
    m_aqwUnflushed[k] = 0;
    const uint32_t dwErr = dwFileFlush(qwHandle);
    if (dwErr && !m_dwCallerFailure)
        m_dwCallerFailure = dwErr;
    return m_dwCallerFailure;
}

uint32_t QVXEFileWave::dwFlushAllCallerBytes()
{
    for (uint32_t k = 0; k < m_aqwUnflushed.size(); ++k)
        dwFlushCallerBytes(k);
    return m_dwCallerFailure;
}
