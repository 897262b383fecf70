// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_krvm_lib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "qvxe_errortext.h"
#include "qvxe_log.h"

namespace {

// An unbound driver function answers with an error of its own, so callers
// never take untouched out values for a driver's answer.
constexpr uint32_t kNotBound = QVXE_ERR_HW_NOT_IMPLEMENTED;

// Bound functions; null while unbound. They change only at load and unload,
// when no card exists, so every thread reads them without a lock.
struct BoundFunctions {
    PFN_krvm_hOpen pfnOpen = nullptr;
    PFN_krvm_hOpenInternal pfnOpenInternal = nullptr;
    PFN_krvm_vClose pfnClose = nullptr;
    PFN_krvm_dwSetParam_i32 pfnSetParam_i32 = nullptr;
    PFN_krvm_dwSetParam_i64 pfnSetParam_i64 = nullptr;
    PFN_krvm_dwSetParam_d64 pfnSetParam_d64 = nullptr;
    PFN_krvm_dwGetParam_i32 pfnGetParam_i32 = nullptr;
    PFN_krvm_dwGetParam_i64 pfnGetParam_i64 = nullptr;
    PFN_krvm_dwGetParam_d64 pfnGetParam_d64 = nullptr;
    PFN_krvm_dwGetParam_ptr pfnGetParam_ptr = nullptr;
    PFN_krvm_dwDefTransfer_i64 pfnDefTransfer_i64 = nullptr;
    PFN_krvm_dwInvalidateBuf pfnInvalidateBuf = nullptr;
    PFN_krvm_dwGetErrorInfo_i32 pfnGetErrorInfo_i32 = nullptr;
    PFN_krvm_dwCalibration pfnCalibration = nullptr;
    PFN_krvm_dwGetContBuf_i64 pfnGetContBuf_i64 = nullptr;
    PFN_krvm_dwReadConfig pfnReadConfig = nullptr;
    PFN_krvm_dwWriteConfig pfnKrvmWriteConfig = nullptr;
};

BoundFunctions g_oFn;
void* g_hLibrary = nullptr;

std::mutex g_oUserMutex;
uint32_t g_dwUsers = 0;  // guarded by g_oUserMutex

constexpr const char* kLibraryName = "libkrvm_linux.so";

bool bLogFailures()
{
    return lGetDebugLevel() <= 3;
}

bool bLogVerbose()
{
    return lGetDebugLevel() < 2;
}

void vNotAvailable(const char* pszText)
{
    if (bLogFailures())
        vLogMessage(0, "%s", pszText);
}

// Calls a bound driver function; an unbound one logs pszNotAvailable and
// answers kNotBound.
template <typename Fn, typename... Args>
uint32_t dwCallBound(Fn pfn, const char* pszNotAvailable, Args... args)
{
    if (pfn)
        return pfn(args...);
    vNotAvailable(pszNotAvailable);
    return kNotBound;
}

// The file to load, or null when the test knob says the library is absent.
const char* pszLibraryToLoad()
{
    const char* pszKnob = std::getenv("QVX_KRVM_LIBRARY");
    if (!pszKnob)
        return kLibraryName;
    if (pszKnob[0] == '\0' || std::strcmp(pszKnob, "none") == 0)
        return nullptr;
    // Only an absolute path replaces the bare name: a relative one would be
    // found through the working directory.
    return pszKnob[0] == '/' ? pszKnob : nullptr;
}

// Loads the library by its bare name: in the build tree it is found through
// the program's RUNPATH ($ORIGIN), in an installed system a maker's driver
// library in the system's folders comes first. Then two places beside the
// program, never the working directory:
// - the program's own folder, for where a dlopen interceptor (the address
//   sanitizer's) hides the program's RUNPATH;
// - lib/Quvex6/demo/ beside the program's bin/, where an installed Quvex6
//   keeps the simulated demo cards, off every search path so that they
//   never shadow a real driver.
void* hOpenLibrary(const char* pszFile)
{
    void* h = dlopen(pszFile, RTLD_NOW);
    if (h || std::strchr(pszFile, '/'))
        return h;
    char szExe[4096];
    ssize_t n = readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    if (n <= 0)
        return nullptr;
    szExe[n] = '\0';
    std::string sPath(szExe);
    size_t nSlash = sPath.rfind('/');
    if (nSlash == std::string::npos)
        return nullptr;
    const std::string sExeDir = sPath.substr(0, nSlash + 1);
    h = dlopen((sExeDir + pszFile).c_str(), RTLD_NOW);
    if (!h)
        h = dlopen((sExeDir + "../lib/Quvex6/demo/" + pszFile).c_str(), RTLD_NOW);
    return h;
}

template <typename T>
bool bBind(void* hLibrary, const char* pszName, T& rpfn)
{
    rpfn = reinterpret_cast<T>(dlsym(hLibrary, pszName));
    return rpfn != nullptr;
}

}  // namespace

uint16_t krvm_wInitLibrary()
{
    if (bLogVerbose())
        vLogMessage(0, "krvm_wInitLibrary\n");

    std::lock_guard<std::mutex> oLock(g_oUserMutex);
    if (g_hLibrary) {
        // The caller counts as a user all the same: every engine closes the
        // library once when it ends, and the engine that loaded it must keep
        // it until then.
        g_dwUsers++;
        if (bLogFailures())
            vLogMessage(0, "krvm_wInitLibrary - Double initialisation of libkrvm_linux.so\n");
        return 1;
    }

    const char* pszFile = pszLibraryToLoad();
    void* hLibrary = pszFile ? hOpenLibrary(pszFile) : nullptr;
    if (!hLibrary) {
        if (bLogFailures())
            vLogMessage(0, "krvm_wInitLibrary - Failed to load libkrvm_linux.so\n");
        return 1;
    }

    // Bound in this order; every pointer is looked up even after a missing
    // one, so the pointers bound so far stay set as they were found.
    bool bRequired = true;
    bRequired &= bBind(hLibrary, "krvm_hOpen", g_oFn.pfnOpen);
    bRequired &= bBind(hLibrary, "krvm_hOpenInternal", g_oFn.pfnOpenInternal);
    bRequired &= bBind(hLibrary, "krvm_vClose", g_oFn.pfnClose);
    bRequired &= bBind(hLibrary, "krvm_dwSetParam_i32", g_oFn.pfnSetParam_i32);
    bRequired &= bBind(hLibrary, "krvm_dwSetParam_i64", g_oFn.pfnSetParam_i64);
    bBind(hLibrary, "krvm_dwSetParam_d64", g_oFn.pfnSetParam_d64);
    bRequired &= bBind(hLibrary, "krvm_dwGetParam_i32", g_oFn.pfnGetParam_i32);
    bRequired &= bBind(hLibrary, "krvm_dwGetParam_i64", g_oFn.pfnGetParam_i64);
    bBind(hLibrary, "krvm_dwGetParam_d64", g_oFn.pfnGetParam_d64);
    bBind(hLibrary, "krvm_dwGetParam_ptr", g_oFn.pfnGetParam_ptr);
    bRequired &= bBind(hLibrary, "krvm_dwDefTransfer_i64", g_oFn.pfnDefTransfer_i64);
    bRequired &= bBind(hLibrary, "krvm_dwInvalidateBuf", g_oFn.pfnInvalidateBuf);
    bRequired &= bBind(hLibrary, "krvm_dwGetErrorInfo_i32", g_oFn.pfnGetErrorInfo_i32);
    bRequired &= bBind(hLibrary, "krvm_dwCalibration", g_oFn.pfnCalibration);
    bBind(hLibrary, "krvm_dwGetContBuf_i64", g_oFn.pfnGetContBuf_i64);
    bBind(hLibrary, "krvm_dwReadConfig", g_oFn.pfnReadConfig);
    bBind(hLibrary, "krvm_dwWriteConfig", g_oFn.pfnKrvmWriteConfig);

    if (!bRequired) {
        dlclose(hLibrary);
        // The pointers point into the unloaded library; calling one would
        // jump into unmapped code, so they go back to "not available".
        g_oFn = BoundFunctions();
        if (bLogFailures())
            vLogMessage(0, "krvm_wInitLibrary - Failed to load functions from libkrvm_linux.so\n");
        return 1;
    }

    g_hLibrary = hLibrary;
    g_dwUsers++;
    return 0;
}

void krvm_vCloseLibrary()
{
    if (bLogVerbose())
        vLogMessage(0, "krvm_vCloseLibrary\n");

    std::lock_guard<std::mutex> oLock(g_oUserMutex);
    if (!g_hLibrary)
        return;
    if (g_dwUsers > 0)
        g_dwUsers--;
    if (g_dwUsers == 0) {
        g_oFn = BoundFunctions();
        dlclose(g_hLibrary);
        g_hLibrary = nullptr;
    }
}

bool krvm_bLibraryLoaded()
{
    std::lock_guard<std::mutex> oLock(g_oUserMutex);
    return g_hLibrary != nullptr;
}

krvm_drv_handle krvm_hOpen(const char* pszDeviceName)
{
    if (g_oFn.pfnOpen)
        return g_oFn.pfnOpen(pszDeviceName);
    vNotAvailable("krvm_hOpen - not available\n");
    return nullptr;
}

void krvm_vClose(krvm_drv_handle hDevice)
{
    if (g_oFn.pfnClose) {
        g_oFn.pfnClose(hDevice);
        return;
    }
    vNotAvailable("krvm_vClose - not available\n");
}

uint32_t krvm_dwSetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t lValue)
{
    return dwCallBound(g_oFn.pfnSetParam_i32, "krvm_dwSetParam_i32 - not available\n",
                       hDevice, dwRegister, lValue);
}

uint32_t krvm_dwSetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t llValue)
{
    return dwCallBound(g_oFn.pfnSetParam_i64, "krvm_dwSetParam_i64 - not available\n",
                       hDevice, dwRegister, llValue);
}

uint32_t krvm_dwSetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double dValue)
{
    return dwCallBound(g_oFn.pfnSetParam_d64, "krvm_dwSetParam_d64 - not available\n",
                       hDevice, dwRegister, dValue);
}

uint32_t krvm_dwGetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister, int32_t* plValue)
{
    return dwCallBound(g_oFn.pfnGetParam_i32, "krvm_dwGetParam_i32 - not available\n",
                       hDevice, dwRegister, plValue);
}

uint32_t krvm_dwGetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister, int64_t* pllValue)
{
    return dwCallBound(g_oFn.pfnGetParam_i64, "krvm_dwGetParam_i64 - not available\n",
                       hDevice, dwRegister, pllValue);
}

uint32_t krvm_dwGetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister, double* pdValue)
{
    return dwCallBound(g_oFn.pfnGetParam_d64, "krvm_dwGetParam_d64 - not available\n",
                       hDevice, dwRegister, pdValue);
}

uint32_t krvm_dwGetParam_ptr(krvm_drv_handle hDevice, uint32_t dwRegister, void* pvBuffer,
                             uint64_t qwLen)
{
    return dwCallBound(g_oFn.pfnGetParam_ptr, "krvm_dwGetParam_ptr - not available\n",
                       hDevice, dwRegister, pvBuffer, qwLen);
}

uint32_t krvm_dwDefTransfer_i64(krvm_drv_handle hDevice, uint32_t dwBufType, uint32_t dwDirection,
                                uint32_t dwNotifySize, void* pvBuffer, uint64_t qwBoardOffset,
                                uint64_t qwLength)
{
    return dwCallBound(g_oFn.pfnDefTransfer_i64, "krvm_dwDefTransfer_i64 - not available\n",
                       hDevice, dwBufType, dwDirection, dwNotifySize, pvBuffer, qwBoardOffset,
                       qwLength);
}

uint32_t krvm_dwGetErrorInfo(krvm_drv_handle hDevice, uint32_t* pdwErrorReg, int32_t* plErrorValue,
                             char* pszErrorText)
{
    return dwCallBound(g_oFn.pfnGetErrorInfo_i32, "krvm_dwGetErrorInfo - not available\n",
                       hDevice, pdwErrorReg, plErrorValue, pszErrorText);
}

uint32_t krvm_dwInvalidateBuf(krvm_drv_handle hDevice, uint32_t dwBufType)
{
    return dwCallBound(g_oFn.pfnInvalidateBuf, "krvm_dwInvalidateBuf - not available",
                       hDevice, dwBufType);
}

uint32_t krvm_dwGetContBuf_i64(krvm_drv_handle hDevice, uint32_t dwBufType, void** ppvBuffer,
                               uint64_t* pqwLength)
{
    return dwCallBound(g_oFn.pfnGetContBuf_i64, "krvm_dwGetContBuf_i64 - not available\n",
                       hDevice, dwBufType, ppvBuffer, pqwLength);
}

uint32_t krvm_dwCalibration(krvm_drv_handle hDevice, uint32_t dwAccess, uint32_t dwMode,
                            int32_t* plArg1, int32_t* plArg2, krvm_calib_callback pfnProgress)
{
    return dwCallBound(g_oFn.pfnCalibration, "krvm_dwCalibration - not available",
                       hDevice, dwAccess, dwMode, plArg1, plArg2, pfnProgress);
}

uint32_t krvm_dwReadConfig(krvm_drv_handle hDevice, uint32_t dwArea, uint32_t dwLength,
                           void* pvData, uint32_t dwFlags)
{
    return dwCallBound(g_oFn.pfnReadConfig, "krvm_dwReadConfig - not available",
                       hDevice, dwArea, dwLength, pvData, dwFlags);
}

uint32_t krvm_dwWriteConfig(krvm_drv_handle hDevice, uint32_t dwArea, uint32_t dwLength,
                            void* pvData, uint32_t dwFlags)
{
    return dwCallBound(g_oFn.pfnKrvmWriteConfig, "g_pfnKrvmWriteConfig - not available",
                       hDevice, dwArea, dwLength, pvData, dwFlags);
}
