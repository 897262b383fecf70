// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_odlx_backend.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

QVXEOdlxDeviceFiles g_oDeviceFiles;
std::atomic<QVXEOdlxBackend*> g_poBackend{&g_oDeviceFiles};

}  // namespace

QVXEOdlxBackend::~QVXEOdlxBackend() = default;

QVXEOdlxDeviceFiles::QVXEOdlxDeviceFiles(const char* pszPrefix)
{
    std::snprintf(m_szPrefix, sizeof(m_szPrefix), "%s", pszPrefix != nullptr ? pszPrefix : "");
}

int QVXEOdlxDeviceFiles::hOpen(uint32_t dwDevice)
{
    char szName[sizeof(m_szPrefix) + 16];
    std::snprintf(szName, sizeof(szName), "%s%u", m_szPrefix, dwDevice);
    return open(szName, O_RDWR | O_CLOEXEC);
}

void QVXEOdlxDeviceFiles::vClose(int hDevice)
{
    if (hDevice >= 0)
        close(hDevice);
}

int QVXEOdlxDeviceFiles::lControl(int hDevice, unsigned long ulRequest, void* pvRecord)
{
    return ioctl(hDevice, ulRequest, pvRecord);
}

long QVXEOdlxDeviceFiles::lReadAt(int hDevice, uint64_t qwOffset, void* pvBuffer, uint32_t dwBytes)
{
    // The driver takes the position from the file offset: seek, then read.
    if (lseek(hDevice, static_cast<off_t>(qwOffset), SEEK_SET) == static_cast<off_t>(-1))
        return -1;
    return static_cast<long>(read(hDevice, pvBuffer, dwBytes));
}

long QVXEOdlxDeviceFiles::lWriteAt(int hDevice, uint64_t qwOffset, const void* pvBuffer,
                                   uint32_t dwBytes)
{
    if (lseek(hDevice, static_cast<off_t>(qwOffset), SEEK_SET) == static_cast<off_t>(-1))
        return -1;
    return static_cast<long>(write(hDevice, pvBuffer, dwBytes));
}

QVXEOdlxBackend* poGetOdlxBackend()
{
    return g_poBackend.load(std::memory_order_acquire);
}

void vSetOdlxBackend(QVXEOdlxBackend* poBackend)
{
    g_poBackend.store(poBackend != nullptr ? poBackend : &g_oDeviceFiles,
                      std::memory_order_release);
}
