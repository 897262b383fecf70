// SPDX-License-Identifier: GPL-3.0-or-later
// QVXECardFactory: what the hardware scan of an engine goes through to
// reach the legacy device files, the driver library and the card classes.
// The default object forwards to odlx_* and krvm_* (qvxe_odlx_lib.h,
// qvxe_krvm_lib.h) and builds the card classes; a test installs its own
// object to script the driver's answers and to use a card class of its
// own.
//
// Ownership: a card object returned by one of the poNew... functions
// belongs to the engine. A device handle passed to poNewKrvmCard or
// poNewLegacyCard belongs to the card from then on, also when the call
// returns null (the factory then closes it).
//
// Threads: called on the thread that runs the hardware scan and, for the
// two library closes, on the thread that stops the engine.
#pragma once

#include <cstdint>

#include "qvxe_krvm_regs.h"

class CHWBase;
class QVXEData;
class QVXESettings;

class QVXECardFactory {
public:
    virtual ~QVXECardFactory();

    // ---- legacy device files "/dev/krv<n>" ----
    // Counts one more user of the legacy access; true when usable.
    virtual bool bOpenLegacyAccess();
    virtual void vCloseLegacyAccess();
    // The file descriptor of device n, -1 when it does not open.
    virtual int hOpenLegacyDevice(uint32_t dwDevice);
    virtual void vCloseLegacyDevice(int hDevice);
    // One legacy driver register; the driver's signed result, 0 on success.
    virtual int16_t wGetLegacyParam(int hDevice, uint32_t dwRegister, int32_t* plValue);

    // ---- driver library ----
    // True when the library can be used by this engine; the engine then
    // counts as one of its users and calls vCloseDriverLibrary once.
    virtual bool bOpenDriverLibrary();
    virtual void vCloseDriverLibrary();
    // Opens a local device file name or a LAN instrument address; null when
    // the card cannot be opened.
    virtual krvm_drv_handle hOpenDevice(const char* pszName);
    virtual void vCloseDevice(krvm_drv_handle hDevice);
    // One driver register (null handle: the library's own registers); the
    // driver's result, 0 on success.
    virtual uint32_t dwGetDriverParam(krvm_drv_handle hDevice, uint32_t dwRegister,
                                      int32_t* plValue);
    // The driver's error of the last failed open with its text
    // (KRVM_ERRORTEXT_LEN bytes, always terminated).
    virtual uint32_t dwGetOpenError(char* pszText);

    // ---- card classes ----
    // Null when the card object cannot be made; the scan then adds nothing.
    virtual CHWBase* poNewKrvmCard(int32_t lDevice, krvm_drv_handle hDevice,
                                   QVXESettings* poSettings, QVXEData* poData);
    // A card that failed to open: keeps the driver's text, reports itself
    // locked and accepts every register call without effect.
    virtual CHWBase* poNewLockedKrvmCard(const char* pszErrorText, int32_t lDevice,
                                         QVXESettings* poSettings, QVXEData* poData);
    virtual CHWBase* poNewLegacyCard(int32_t lDevice, int hDevice, QVXESettings* poSettings,
                                     QVXEData* poData);
};

// The factory of the next hardware scans; never null. vSetCardFactory(null)
// restores the default. The object is not owned and must outlive every
// engine whose scan used it (the engine closes the libraries through it).
QVXECardFactory* poGetCardFactory();
void vSetCardFactory(QVXECardFactory* poFactory);
