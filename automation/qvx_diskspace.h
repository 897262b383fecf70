// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Room on the file system that holds a path. Reentrant, no shared state;
// any thread. Sizes are in KiB (1024 bytes).

// Total size and the space available to unprivileged users (the part
// reserved for the administrator is not counted) of the file system that
// holds sPath, which must exist and be reachable. On failure returns false
// and leaves both outputs untouched.
bool bGetDiskSpace(const QString& sPath, uint64_t& qwTotalKiB, int64_t& llFreeKiB);

// The free part of bGetDiskSpace alone.
bool bGetFreeDiskSpace(const QString& sPath, int64_t& llFreeKiB);

// blocks × block size / 1024, rounded down, without overflowing 64 bits on
// the way (the result itself fits for every file system up to 16 EiB).
uint64_t qwBlocksToKiB(uint64_t qwBlocks, uint64_t qwBlockSize);
