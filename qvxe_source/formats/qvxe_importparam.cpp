// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_importparam.h"

#include <cwchar>

#include "qvxe_interface.h"

bool bAskImportParams(void* pvCallback, ST_QVXE_IMPORTPARAM* poParam)
{
    if (!pvCallback || !poParam)
        return false;
    QVXE_IMPORT_CALLBACK pfnAsk = reinterpret_cast<QVXE_IMPORT_CALLBACK>(pvCallback);
    ST_QVXE_IMPORTPARAM oAnswer = *poParam;
    if (!pfnAsk(&oAnswer))
        return false;
    // The path belongs to the reader; an answer cannot point it elsewhere.
    oAnswer.FileName = poParam->FileName;
    *poParam = oAnswer;
    return true;
}

const wchar_t* pwszFFTUnitName(uint32_t dwUnit)
{
    switch (dwUnit) {
    case 1: return L"V";
    case 2: return L"dBuV";
    case 3: return L"dBm";
    case 4: return L"dBc";
    default: return L"dBFS";
    }
}

std::wstring wsImportChannelName(const wchar_t* pwszPrefix, uint32_t dwNumber)
{
    wchar_t awc[32];
    std::swprintf(awc, 32, L"%ls%u", pwszPrefix ? pwszPrefix : L"", dwNumber);
    return awc;
}
