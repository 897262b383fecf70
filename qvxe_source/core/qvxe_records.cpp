// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the file and channel records.
#include "qvxe_records.h"

#include <cstdio>
#include <cwchar>

void vStampFileInfo(ST_QVXE_FILEINFO& roInfo, time_t tWhen)
{
    struct tm oLocal{};
    if (!localtime_r(&tWhen, &oLocal))
        return;
    roInfo.StoreDate = dwMakeStoreDate(static_cast<uint32_t>(oLocal.tm_mday),
                                       static_cast<uint32_t>(oLocal.tm_mon + 1),
                                       static_cast<uint32_t>(oLocal.tm_year + 1900));
    roInfo.StoreTime = dwMakeStoreTime(static_cast<uint32_t>(oLocal.tm_hour),
                                       static_cast<uint32_t>(oLocal.tm_min),
                                       static_cast<uint32_t>(oLocal.tm_sec));
    roInfo.FileVersion = 1;
}

void vStampFileInfo(ST_QVXE_FILEINFO& roInfo)
{
    vStampFileInfo(roInfo, time(nullptr));
}

std::string strStoreDateText(uint32_t dwStoreDate)
{
    char szText[32];
    snprintf(szText, sizeof(szText), "%u.%u.%u", dwStoreDate & 0xFFu, (dwStoreDate >> 8) & 0xFFu,
             dwStoreDate >> 16);
    return szText;
}

std::string strStoreTimeText(uint32_t dwStoreTime)
{
    char szText[32];
    snprintf(szText, sizeof(szText), "%u:%u:%u", dwStoreTime >> 16, (dwStoreTime >> 8) & 0xFFu,
             dwStoreTime & 0xFFu);
    return szText;
}

void vSetWideText(wchar_t* pwszField, size_t nChars, const wchar_t* pwszText)
{
    if (!pwszField || nChars == 0)
        return;
    size_t nCopy = pwszText ? wcsnlen(pwszText, nChars - 1) : 0;
    for (size_t i = 0; i < nChars; ++i)
        pwszField[i] = i < nCopy ? pwszText[i] : L'\0';
}

std::wstring wstrGetWideText(const wchar_t* pwszField, size_t nChars)
{
    if (!pwszField)
        return std::wstring();
    return std::wstring(pwszField, wcsnlen(pwszField, nChars));
}
