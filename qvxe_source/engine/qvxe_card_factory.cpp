// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_card_factory.h"

#include <atomic>
#include <new>

#include "qvxe_data.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_krvm_locked.h"
#include "qvxe_odlx_hw.h"
#include "qvxe_odlx_lib.h"

namespace {

QVXECardFactory g_oDefaultFactory;
std::atomic<QVXECardFactory*> g_poFactory{&g_oDefaultFactory};

}  // namespace

QVXECardFactory::~QVXECardFactory() = default;

bool QVXECardFactory::bOpenLegacyAccess()
{
    return odlx_wInitLibrary() == 0;
}

void QVXECardFactory::vCloseLegacyAccess()
{
    odlx_vCloseLibrary();
}

int QVXECardFactory::hOpenLegacyDevice(uint32_t dwDevice)
{
    return odlx_hGetHandle(dwDevice);
}

void QVXECardFactory::vCloseLegacyDevice(int hDevice)
{
    // Through the access layer: the descriptor may come from a backend
    // other than the device files.
    odlx_vCloseHandle(hDevice);
}

int16_t QVXECardFactory::wGetLegacyParam(int hDevice, uint32_t dwRegister, int32_t* plValue)
{
    return odlx_wGetParam(hDevice, dwRegister, plValue);
}

bool QVXECardFactory::bOpenDriverLibrary()
{
    if (krvm_wInitLibrary() == 0)
        return true;
    // A library another engine of the process loaded answers 1 but counts
    // this engine as a user all the same, and is as usable as a fresh load:
    // the second engine must see the cards (as placeholders where the first
    // holds them) so that both number the devices alike.
    return krvm_bLibraryLoaded();
}

void QVXECardFactory::vCloseDriverLibrary()
{
    krvm_vCloseLibrary();
}

krvm_drv_handle QVXECardFactory::hOpenDevice(const char* pszName)
{
    return krvm_hOpen(pszName);
}

void QVXECardFactory::vCloseDevice(krvm_drv_handle hDevice)
{
    if (hDevice)
        krvm_vClose(hDevice);
}

uint32_t QVXECardFactory::dwGetDriverParam(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           int32_t* plValue)
{
    return krvm_dwGetParam_i32(hDevice, dwRegister, plValue);
}

uint32_t QVXECardFactory::dwGetOpenError(char* pszText)
{
    pszText[0] = '\0';
    uint32_t dwError = krvm_dwGetErrorInfo(nullptr, nullptr, nullptr, pszText);
    pszText[KRVM_ERRORTEXT_LEN - 1] = '\0';
    return dwError;
}

CHWBase* QVXECardFactory::poNewKrvmCard(int32_t lDevice, krvm_drv_handle hDevice,
                                        QVXESettings* poSettings, QVXEData* poData)
{
    CHWBase* poCard = new (std::nothrow) CKrvmHardware(lDevice, hDevice, poSettings, poData);
    if (poCard == nullptr)
        vCloseDevice(hDevice);
    return poCard;
}

CHWBase* QVXECardFactory::poNewLockedKrvmCard(const char* pszErrorText, int32_t lDevice,
                                              QVXESettings* poSettings, QVXEData* poData)
{
    return new (std::nothrow) CLockedKrvmHardware(pszErrorText, lDevice, poSettings, poData);
}

CHWBase* QVXECardFactory::poNewLegacyCard(int32_t lDevice, int hDevice, QVXESettings* poSettings,
                                          QVXEData* poData)
{
    CHWBase* poCard = new (std::nothrow) CODLXHardware(lDevice, hDevice, poSettings, poData);
    if (poCard == nullptr)
        vCloseLegacyDevice(hDevice);
    return poCard;
}

QVXECardFactory* poGetCardFactory()
{
    return g_poFactory.load(std::memory_order_acquire);
}

void vSetCardFactory(QVXECardFactory* poFactory)
{
    g_poFactory.store(poFactory ? poFactory : &g_oDefaultFactory, std::memory_order_release);
}
