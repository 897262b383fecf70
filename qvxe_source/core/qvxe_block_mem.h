// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of large data blocks. Sorting a block streams its whole memory
// through the processor; in 4 KiB pages every few lines cost a page-table
// walk (in a virtual machine a nested one), which holds demultiplexing far
// below the memory's speed. Mappings of at least kHugeBytes are therefore
// aligned to and advised for 2 MiB pages; smaller ones are plain mappings.
// Any thread.
#pragma once

#include <cstdint>

// Size from which a block's memory is asked for in huge pages.
constexpr uint64_t kHugeBytes = 2ull << 20;

// A zero-filled, page-aligned private mapping of qwLen bytes, committed at
// once when bPopulate (direct I/O then writes into it at full speed), else
// on first touch; null when it cannot be mapped. Committed mappings come
// from and go back to the memory pool (QVXEMemPool). Release with
// vUnmapBlockMemory, the same length and the same bPopulate.
void* pvMapBlockMemory(uint64_t qwLen, bool bPopulate);
void vUnmapBlockMemory(void* pvMem, uint64_t qwLen, bool bPopulated);
