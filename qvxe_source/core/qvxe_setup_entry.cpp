// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_setup_entry.h"

#include <cstring>
#include <utility>

#include "qvxe_errortext.h"

namespace {

// Texts handed out in info records are released by the caller with delete[].
char* pszCopy(const char* psz)
{
    if (!psz)
        return nullptr;
    size_t n = std::strlen(psz) + 1;
    char* pszNew = new char[n];
    std::memcpy(pszNew, psz, n);
    return pszNew;
}

}  // namespace

// ---- QVXESetup ----

QVXESetup::QVXESetup(int32_t lId, uint32_t dwFlags, const char* pszKey, const char* pszDescription,
                     int32_t lDependsOnId, ChangeCallback pfnChanged)
    : m_pfnChanged(std::move(pfnChanged)),
      m_pszKey(pszCopy(pszKey)),
      m_pszDescription(pszCopy(pszDescription)),
      m_lId(lId),
      m_dwFlags(dwFlags),
      m_lDependsOnId(lDependsOnId)
{
}

QVXESetup::~QVXESetup()
{
    delete[] m_pszKey;
    delete[] m_pszDescription;
}

void QVXESetup::vSetChanged()
{
    m_bChanged.store(true, std::memory_order_relaxed);
}

void QVXESetup::vNotifyChanged() const
{
    if (m_pfnChanged)
        m_pfnChanged();
}

void QVXESetup::vGetInfo(ST_QVXE_SETUPINFO* pInfo) const
{
    delete[] pInfo->pszKey;
    delete[] pInfo->pszDescription;
    pInfo->pszKey = pszCopy(m_pszKey);
    pInfo->pszDescription = pszCopy(m_pszDescription);
    pInfo->lId = m_lId;
    pInfo->dwFlags = m_dwFlags;
    pInfo->lDependsOnId = m_lDependsOnId;
}

uint32_t QVXESetup::dwSetValue(bool)
{
    return QVXE_ERR_SET_NOT_SUPPORTED;
}

uint32_t QVXESetup::dwSetValue(int32_t)
{
    return QVXE_ERR_SET_NOT_SUPPORTED;
}

uint32_t QVXESetup::dwSetValue(double)
{
    return QVXE_ERR_SET_NOT_SUPPORTED;
}

uint32_t QVXESetup::dwSetValue(const char*)
{
    return QVXE_ERR_SET_NOT_SUPPORTED;
}

uint32_t QVXESetup::dwCheckRange(int32_t) const
{
    return QVXE_ERR_SET_NOT_SUPPORTED;
}

// ---- QVXESetupBool ----

QVXESetupBool::QVXESetupBool(int32_t lId, uint32_t dwFlags, const char* pszKey,
                             const char* pszDescription, bool bDefault,
                             std::atomic<bool>* pbStorage, int32_t lDependsOnId,
                             ChangeCallback pfnChanged)
    : QVXESetup(lId, dwFlags | QVXE_SETUP_TYPE_BOOL, pszKey, pszDescription, lDependsOnId,
                std::move(pfnChanged)),
      m_bDefault(bDefault),
      m_pbStorage(pbStorage)
{
    m_pbStorage->store(bDefault, std::memory_order_relaxed);
}

void QVXESetupBool::vSetDefault()
{
    dwSetValue(m_bDefault);
}

void QVXESetupBool::vGetInfo(ST_QVXE_SETUPINFO* pInfo) const
{
    QVXESetup::vGetInfo(pInfo);
    pInfo->u.stBool.bDefault = m_bDefault ? 1 : 0;
    pInfo->u.stBool.bValue = m_pbStorage->load(std::memory_order_relaxed) ? 1 : 0;
}

uint32_t QVXESetupBool::dwSetValue(bool bValue)
{
    if (m_pbStorage->load(std::memory_order_relaxed) == bValue)
        return QVXE_ERR_NONE;
    vSetChanged();
    m_pbStorage->store(bValue, std::memory_order_relaxed);
    vNotifyChanged();
    return QVXE_ERR_NONE;
}

// ---- QVXESetupInt ----

QVXESetupInt::QVXESetupInt(int32_t lId, uint32_t dwFlags, const char* pszKey,
                           const char* pszDescription, int32_t lDefault,
                           std::atomic<int32_t>* plStorage, int32_t lMin, int32_t lMax,
                           int32_t lStep, int32_t lDependsOnId, ChangeCallback pfnChanged)
    : QVXESetup(lId, dwFlags | QVXE_SETUP_TYPE_INT, pszKey, pszDescription, lDependsOnId,
                std::move(pfnChanged)),
      m_lDefault(lDefault),
      m_plStorage(plStorage ? plStorage : &m_lOwnValue),
      m_lMin(lMin),
      m_lMax(lMax),
      m_lStep(lStep)
{
    m_plStorage->store(lDefault, std::memory_order_relaxed);
}

void QVXESetupInt::vSetDefault()
{
    dwSetValue(m_lDefault);
}

void QVXESetupInt::vGetInfo(ST_QVXE_SETUPINFO* pInfo) const
{
    QVXESetup::vGetInfo(pInfo);
    pInfo->u.stInt.lDefault = m_lDefault;
    pInfo->u.stInt.lValue = m_plStorage->load(std::memory_order_relaxed);
    pInfo->u.stInt.lMin = m_lMin;
    pInfo->u.stInt.lMax = m_lMax;
    pInfo->u.stInt.lStep = m_lStep;
}

uint32_t QVXESetupInt::dwSetValue(int32_t lValue)
{
    // The stored value is accepted as it is, even when out of range.
    if (m_plStorage->load(std::memory_order_relaxed) == lValue)
        return QVXE_ERR_NONE;
    uint32_t dwResult = dwCheckRange(lValue);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    vSetChanged();
    m_plStorage->store(lValue, std::memory_order_relaxed);
    vNotifyChanged();
    return QVXE_ERR_NONE;
}

uint32_t QVXESetupInt::dwCheckRange(int32_t lValue) const
{
    if (lValue < m_lMin || lValue > m_lMax)
        return QVXE_ERR_SET_OUT_OF_RANGE;
    if (m_lStep == 0)
        return lValue == m_lMin ? QVXE_ERR_NONE : QVXE_ERR_SET_STEP;
    if (m_lStep == -1)
        return QVXE_ERR_NONE;
    // 64 bits: the distance between two 32-bit values may not fit in 32.
    int64_t llOffset = static_cast<int64_t>(lValue) - m_lMin;
    return llOffset % m_lStep == 0 ? QVXE_ERR_NONE : QVXE_ERR_SET_STEP;
}

// ---- QVXESetupDouble ----

QVXESetupDouble::QVXESetupDouble(int32_t lId, uint32_t dwFlags, const char* pszKey,
                                 const char* pszDescription, std::atomic<double>* pdStorage,
                                 int32_t lDecimals, int32_t lDependsOnId, double dDefault,
                                 double dMin, double dMax, ChangeCallback pfnChanged)
    : QVXESetup(lId, dwFlags | QVXE_SETUP_TYPE_DOUBLE, pszKey, pszDescription, lDependsOnId,
                std::move(pfnChanged)),
      m_dDefault(dDefault),
      m_pdStorage(pdStorage),
      m_dMin(dMin),
      m_dMax(dMax),
      m_lDecimals(lDecimals)
{
    m_pdStorage->store(dDefault, std::memory_order_relaxed);
}

void QVXESetupDouble::vSetDefault()
{
    dwSetValue(m_dDefault);
}

void QVXESetupDouble::vGetInfo(ST_QVXE_SETUPINFO* pInfo) const
{
    QVXESetup::vGetInfo(pInfo);
    pInfo->u.stDouble.dDefault = m_dDefault;
    pInfo->u.stDouble.dValue = m_pdStorage->load(std::memory_order_relaxed);
    pInfo->u.stDouble.dMin = m_dMin;
    pInfo->u.stDouble.dMax = m_dMax;
    pInfo->u.stDouble.lDecimals = m_lDecimals;
}

uint32_t QVXESetupDouble::dwSetValue(double dValue)
{
    // Written as "not inside" so that NaN counts as out of range.
    if (!(dValue >= m_dMin && dValue <= m_dMax))
        return QVXE_ERR_SET_OUT_OF_RANGE;
    if (m_pdStorage->load(std::memory_order_relaxed) == dValue)
        return QVXE_ERR_NONE;
    vSetChanged();
    m_pdStorage->store(dValue, std::memory_order_relaxed);
    vNotifyChanged();
    return QVXE_ERR_NONE;
}

// ---- QVXESetupString ----

QVXESetupString::QVXESetupString(int32_t lId, uint32_t dwFlags, const char* pszKey,
                                 const char* pszDescription, const char* pszDefault,
                                 char** ppszStorage, int32_t lDependsOnId,
                                 ChangeCallback pfnChanged)
    : QVXESetup(lId, dwFlags | QVXE_SETUP_TYPE_STRING, pszKey, pszDescription, lDependsOnId,
                std::move(pfnChanged)),
      m_pszDefault(pszCopy(pszDefault)),
      m_pszValue(pszCopy(pszDefault)),
      m_ppszStorage(ppszStorage)
{
    if (m_ppszStorage)
        *m_ppszStorage = m_pszValue;
}

QVXESetupString::~QVXESetupString()
{
    // Leave no dangling address behind; a later entry may have taken over
    // the same storage, then it is not ours to clear.
    if (m_ppszStorage && *m_ppszStorage == m_pszValue)
        *m_ppszStorage = nullptr;
    delete[] m_pszValue;
    delete[] m_pszDefault;
}

void QVXESetupString::vSetDefault()
{
    dwSetValue(m_pszDefault);
}

void QVXESetupString::vGetInfo(ST_QVXE_SETUPINFO* pInfo) const
{
    QVXESetup::vGetInfo(pInfo);
    pInfo->u.stString.pszDefault = m_pszDefault;
    pInfo->u.stString.pszValue = m_pszValue;
}

uint32_t QVXESetupString::dwSetValue(const char* pszValue)
{
    // Copy first: the new text may be the stored one.
    char* pszNew = pszCopy(pszValue);
    bool bMirrored = m_ppszStorage && *m_ppszStorage == m_pszValue;
    delete[] m_pszValue;
    m_pszValue = pszNew;
    if (bMirrored || (m_ppszStorage && *m_ppszStorage == nullptr))
        *m_ppszStorage = m_pszValue;
    vNotifyChanged();
    return QVXE_ERR_NONE;
}

// ---- QVXESetupDrvReg ----

QVXESetupDrvReg::QVXESetupDrvReg(int32_t lId, uint32_t dwFlags, const char* pszKey,
                                 const char* pszDescription, uint32_t dwKindMask,
                                 std::vector<uint32_t> vdwKindValues, uint32_t dwRegister,
                                 int32_t lDefault, int32_t lMin, int32_t lMax, int32_t lStep,
                                 int32_t lDependsOnId)
    : QVXESetupInt(lId, dwFlags, pszKey, pszDescription, lDefault, nullptr, lMin, lMax, lStep,
                   lDependsOnId, nullptr),
      m_dwRegister(dwRegister),
      m_dwKindMask(dwKindMask),
      m_vdwKindValues(std::move(vdwKindValues))
{
}

bool QVXESetupDrvReg::bAppliesTo(uint32_t dwKindWord) const
{
    for (uint32_t dwKind : m_vdwKindValues)
        if ((dwKindWord & m_dwKindMask) == dwKind)
            return true;
    return false;
}

void QVXESetupDrvReg::vSetChanged()
{
    QVXESetup::vSetChanged();
    m_bWritten.store(false, std::memory_order_relaxed);
}
