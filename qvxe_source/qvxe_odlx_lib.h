// SPDX-License-Identifier: GPL-3.0-or-later
// Access to the legacy card generation through its device files
// "/dev/krv<n>". A missing "/dev/krv0" simply means there is no legacy card.
//
// Threads: the user count has its own mutex; the other calls work on a file
// descriptor the caller owns.
#pragma once

#include <cstdint>

// Counts one more user of the legacy access. Always 0 (success).
uint16_t odlx_wInitLibrary();
// Drops one user (never below 0).
void odlx_vCloseLibrary();
// Opens "/dev/krv<n>" for reading and writing; the file descriptor, or -1
// when it does not open. The caller closes it.
int odlx_hGetHandle(uint32_t dwDevice);
// Reads one legacy driver register into *plValue; the driver's signed
// result, 0 on success. This build has no legacy driver protocol yet, so
// every read fails (-1) and leaves *plValue unchanged.
int16_t odlx_wGetParam(int hDevice, uint32_t dwRegister, int32_t* plValue);
