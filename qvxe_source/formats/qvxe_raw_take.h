// SPDX-License-Identifier: GPL-3.0-or-later
// QVXERawTake: the raw block a file format reads one block of its file
// into: a free block of the format's cache when the cache has one, else a
// private block that the caller deletes after use. It then either drops
// the block after a failed read or finishes it (header, samples, valid)
// and hands it over, the cache's block unlocked.
//
// Threads: one object serves one read on the reading thread.
#pragma once

#include <cstdint>

class QVXECache;
class QVXEBlockRawBase;
struct ST_QVXE_BLOCKREQUEST;

class QVXERawTake {
public:
    // First step of a format's raw block read: the outputs that are there
    // cleared; 0, or QVXE_ERR_INVALID_REQUEST when the request or one of
    // the outputs is missing.
    static uint32_t dwStartRead(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockRawBase** ppoBlock,
                                bool* pbDeleteAfterUse);

    // A free raw block of poCache, its block mutex held; false when the
    // cache has none (a free block that is not a raw one goes back).
    bool bTakeCached(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                     uint32_t dwSamplesPerChannel, int32_t lOwnerId);
    // The cache's block as above, else a private one: 0, or
    // QVXE_ERR_OUT_OF_MEMORY when neither is there.
    uint32_t dwTake(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                    uint32_t dwSamplesPerChannel, int32_t lOwnerId);
    // After a failed read: a private block is deleted, the cache's one
    // unlocked and given back to the cache to be removed.
    void vDrop();
    // After the read: the identifying header, the data size and the sample
    // count set and the block made valid; the cache's block mutex released.
    void vFinish(uint32_t dwType, uint32_t dwFileId, uint32_t dwCard, uint64_t qwPosition, uint32_t dwDataSize,
                 uint64_t qwSamples);

    QVXEBlockRawBase* poRaw() const { return m_poRaw; }
    bool bPrivate() const { return m_bPrivate; }

private:
    QVXECache* m_poCache = nullptr;
    QVXEBlockRawBase* m_poRaw = nullptr;
    bool m_bPrivate = false;
};
