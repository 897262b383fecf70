// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time binding of the card driver library "libkrvm_linux.so". The engine
// does not link against the library: krvm_wInitLibrary loads it by its bare
// name (found through the program's RUNPATH) and binds its functions, and all
// other code calls the library only through the call-through functions below.
// A call-through whose function the library lacks logs "<name> - not
// available" (Debuglevel 3 or lower) and returns 0x10009 ("not
// implemented", so that a missing function is never taken for success; a
// null handle for krvm_hOpen), leaving out arguments as the caller set them.
//
// Register numbers, value codes, error codes and the call signatures are in
// qvxe_krvm_regs.h.
//
// Test knob: the environment variable QVX_KRVM_LIBRARY, read by each
// krvm_wInitLibrary. "none" (or an empty value) makes the binding behave as
// if the library were absent, so the no-driver path can be exercised even
// though the build folder holds the simulated library; an absolute path loads
// that file instead of "libkrvm_linux.so". Relative paths are refused (never
// load code from the working directory).
//
// Threads: load and unload run on the engine's thread while no card exists;
// the call-throughs may be called from any thread (engine, card objects,
// transfer threads). The user count has its own mutex.
#pragma once

#include <cstdint>

#include "qvxe_krvm_regs.h"

// Loads the library and binds its seventeen functions (eleven required).
// Returns 0 on success (one more user counted), 1 when the library is
// already loaded, cannot be loaded, or lacks a required function.
uint16_t krvm_wInitLibrary();

// Drops one user; unloads the library when none is left. Nothing happens
// when it is not loaded.
void krvm_vCloseLibrary();

// True while the library is loaded (for diagnostics and tests).
bool krvm_bLibraryLoaded();

// Call-throughs with the library's own arguments; see qvxe_krvm_regs.h.
krvm_drv_handle krvm_hOpen(const char* pszDeviceName);
void krvm_vClose(krvm_drv_handle hDevice);
uint32_t krvm_dwSetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t lValue);
uint32_t krvm_dwSetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t llValue);
uint32_t krvm_dwSetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double dValue);
uint32_t krvm_dwGetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t* plValue);
uint32_t krvm_dwGetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t* pllValue);
uint32_t krvm_dwGetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double* pdValue);
uint32_t krvm_dwGetParam_ptr(krvm_drv_handle hDevice, uint32_t dwRegister, void* pvBuffer,
                             uint64_t qwLen);
// The buffer stays owned by the caller and must stay valid while the
// definition holds (until the next definition of that type or the close).
uint32_t krvm_dwDefTransfer_i64(krvm_drv_handle hDevice, uint32_t dwBufType, uint32_t dwDirection,
                                uint32_t dwNotifySize, void* pvBuffer, uint64_t qwBoardOffset,
                                uint64_t qwLength);
// Calls the library's krvm_dwGetErrorInfo_i32: the last error code of the
// handle (of the last failed open for a null handle) with its register,
// value and text (KRVM_ERRORTEXT_LEN bytes); each out pointer may be null.
// Called with three nulls it only clears the stored error.
uint32_t krvm_dwGetErrorInfo(krvm_drv_handle hDevice, uint32_t* pdwErrorReg, int32_t* plErrorValue,
                             char* pszErrorText);
// Drops the definition of a transfer buffer of that type.
uint32_t krvm_dwInvalidateBuf(krvm_drv_handle hDevice, uint32_t dwBufType);
uint32_t krvm_dwGetContBuf_i64(krvm_drv_handle hDevice, uint32_t dwBufType, void** ppvBuffer,
                               uint64_t* pqwLength);
uint32_t krvm_dwCalibration(krvm_drv_handle hDevice, uint32_t dwAccess, uint32_t dwMode,
                            int32_t* plArg1, int32_t* plArg2, krvm_calib_callback pfnProgress);
uint32_t krvm_dwReadConfig(krvm_drv_handle hDevice, uint32_t dwArea, uint32_t dwLength,
                           void* pvData, uint32_t dwFlags);
uint32_t krvm_dwWriteConfig(krvm_drv_handle hDevice, uint32_t dwArea, uint32_t dwLength,
                            void* pvData, uint32_t dwFlags);
