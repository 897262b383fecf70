// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEOdlxBackend: the operating-system calls behind the legacy device
// access (qvxe_odlx_lib.h): open and close a card's device file, one control
// request (ioctl) with its record, and a positioned read or write on the
// file. The access layer builds the records and interprets the results;
// a backend only carries them to the kernel driver. QVXEOdlxDeviceFiles is
// the real one; tests install their own to play the card.
//
// Threads: the process-wide backend is chosen before any card is opened
// (at start-up or by a test) and read by every thread afterwards. A backend
// is called from the engine's thread and from the cards' transfer threads at
// the same time, each on its own device handle.
#pragma once

#include <cstdint>

#include "qvxe_krvm_regs.h"

// Records of the control requests (little-endian, native alignment).
struct ST_ODLX_PARAM {
    uint32_t dwRegister;
    uint32_t dwValue;  // in for ODLX_IOC_SETPARAM, filled by the driver for GETPARAM
};
static_assert(sizeof(ST_ODLX_PARAM) == 8, "ST_ODLX_PARAM layout");

struct ST_ODLX_MEMSELECT {
    uint32_t dwMemory;
};
static_assert(sizeof(ST_ODLX_MEMSELECT) == 4, "ST_ODLX_MEMSELECT layout");

struct ST_ODLX_ADDRESS {
    uint32_t dwIndex;
    uint32_t dwPad;
    uint64_t qwAddress;  // in for ODLX_IOC_SETADR, filled by the driver for GETADR
};
static_assert(sizeof(ST_ODLX_ADDRESS) == 16, "ST_ODLX_ADDRESS layout");

class QVXEOdlxBackend {
public:
    virtual ~QVXEOdlxBackend();

    // Opens the device file of card n for reading and writing; the file
    // descriptor, or -1 when it does not open. vClose takes it back.
    virtual int hOpen(uint32_t dwDevice) = 0;
    virtual void vClose(int hDevice) = 0;
    // One control request (ODLX_IOC_...) with its record; the call's result
    // (0 on success, a driver code or -1 otherwise).
    virtual int lControl(int hDevice, unsigned long ulRequest, void* pvRecord) = 0;
    // Positions the file qwOffset bytes from its start, then reads or writes
    // dwBytes. The legacy driver answers 0 on success (not a byte count);
    // -1 when the file cannot be positioned.
    virtual long lReadAt(int hDevice, uint64_t qwOffset, void* pvBuffer, uint32_t dwBytes) = 0;
    virtual long lWriteAt(int hDevice, uint64_t qwOffset, const void* pvBuffer,
                          uint32_t dwBytes) = 0;
};

// The kernel driver's device files: pszPrefix followed by the card number
// (decimal), "/dev/krv" unless a test points it elsewhere.
class QVXEOdlxDeviceFiles : public QVXEOdlxBackend {
public:
    explicit QVXEOdlxDeviceFiles(const char* pszPrefix = "/dev/krv");

    int hOpen(uint32_t dwDevice) override;
    void vClose(int hDevice) override;
    int lControl(int hDevice, unsigned long ulRequest, void* pvRecord) override;
    long lReadAt(int hDevice, uint64_t qwOffset, void* pvBuffer, uint32_t dwBytes) override;
    long lWriteAt(int hDevice, uint64_t qwOffset, const void* pvBuffer, uint32_t dwBytes) override;

private:
    char m_szPrefix[200];
};

// The backend every odlx_ call goes through; never null. vSetOdlxBackend
// (null) restores the device files. The object is not owned and must
// outlive every handle opened through it.
QVXEOdlxBackend* poGetOdlxBackend();
void vSetOdlxBackend(QVXEOdlxBackend* poBackend);
