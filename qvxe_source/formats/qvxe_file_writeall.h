// SPDX-License-Identifier: GPL-3.0-or-later
// Writes that put out every byte: the OS layer's write may move fewer
// bytes than asked, so the formats that write their files themselves loop
// until all is out. A write that moves nothing counts as a full disk
// (0x30012), else it would loop for ever. Any thread; the caller
// serialises the use of one handle.
#pragma once

#include <cstdint>

// All qwLen bytes at the handle's current position: 0 or the first error.
uint32_t dwFileWriteAll(uint64_t qwHandle, const void* pvData, uint64_t qwLen);
// The same at file offset qwPos (seek first).
uint32_t dwFileWriteAllAt(uint64_t qwHandle, uint64_t qwPos, const void* pvData, uint64_t qwLen);
