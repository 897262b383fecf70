// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_odlx_lib.h"

#include <fcntl.h>

#include <cstdio>
#include <mutex>

#include "qvxe_log.h"

namespace {

std::mutex g_oUserMutex;
int32_t g_lUsers = 0;

}  // namespace

uint16_t odlx_wInitLibrary()
{
    {
        std::lock_guard<std::mutex> oLock(g_oUserMutex);
        g_lUsers++;
    }
    if (lGetDebugLevel() < 2)
        vLogMessage(0, "odlx_wInitLibrary\n");
    return 0;
}

void odlx_vCloseLibrary()
{
    std::lock_guard<std::mutex> oLock(g_oUserMutex);
    if (g_lUsers > 0)
        g_lUsers--;
}

int odlx_hGetHandle(uint32_t dwDevice)
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "/dev/krv%u", dwDevice);
    return open(szName, O_RDWR | O_CLOEXEC);
}

int16_t odlx_wGetParam(int hDevice, uint32_t dwRegister, int32_t* plValue)
{
    // The control call of the legacy driver is not part of this build: no
    // register can be read, which the caller sees as a driver failure.
    int16_t wResult = -1;
    if (lGetDebugLevel() < 4)
        vLogMessage(0, "odlx_wGetParam (%x, %u, %d) -> %d\n", static_cast<unsigned>(hDevice),
                    dwRegister, plValue ? *plValue : 0, wResult);
    return wResult;
}
