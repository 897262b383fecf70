// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_replacejournal.h"

#include <algorithm>

#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_pathname.h"

namespace {

const wchar_t* const kKeptSuffix = L".qvxe-kept";

bool bStartsWith(const std::wstring& rws, size_t nAt, const wchar_t* pwszText)
{
    const std::wstring wsText(pwszText);
    return rws.size() >= nAt + wsText.size() && rws.compare(nAt, wsText.size(), wsText) == 0;
}

bool bDigitAt(const std::wstring& rws, size_t nAt)
{
    return nAt < rws.size() && rws[nAt] >= L'0' && rws[nAt] <= L'9';
}

std::string sNarrow(const std::wstring& rws)
{
    std::string s;
    for (wchar_t wc : rws)
        s += wc < 0x80 ? static_cast<char>(wc) : '?';
    return s;
}

}  // namespace

QVXEReplaceJournal::~QVXEReplaceJournal()
{
    if (m_bActive)
        vCommit();
}

bool QVXEReplaceJournal::bIsSetName(const std::wstring& rwsName, const std::wstring& rwsMainName,
                                    const std::wstring& rwsHeaderSuffix)
{
    if (rwsName == rwsMainName)
        return true;
    const size_t nPoint = nExtensionPos(rwsMainName);
    const std::wstring wsBase = rwsMainName.substr(0, nPoint);
    const std::wstring wsExt = rwsMainName.substr(nPoint);
    if (wsBase.empty() || rwsName.compare(0, wsBase.size(), wsBase) != 0)
        return false;
    auto bEndsWith = [&rwsName](const std::wstring& rwsEnd) {
        return rwsName.size() >= rwsEnd.size() &&
               rwsName.compare(rwsName.size() - rwsEnd.size(), rwsEnd.size(), rwsEnd) == 0;
    };
    // The text header of the first data file.
    if (!rwsHeaderSuffix.empty() && rwsName == wsBase + rwsHeaderSuffix)
        return true;
    const size_t n = wsBase.size() + 1;
    if (rwsName.size() <= n || rwsName[wsBase.size()] != L'_')
        return false;
    // Side files and parts keep the data file's extension; the headers of
    // cards and parts end in the format's suffix.
    if (!bEndsWith(wsExt) && (rwsHeaderSuffix.empty() || !bEndsWith(rwsHeaderSuffix)))
        return false;
    if (bStartsWith(rwsName, n, L"TS") || bStartsWith(rwsName, n, L"SlowABA"))
        return true;
    if ((bStartsWith(rwsName, n, L"card") && bDigitAt(rwsName, n + 4)) ||
        (bStartsWith(rwsName, n, L"sn") && bDigitAt(rwsName, n + 2)))
        return true;
    for (size_t k = 0; k < 5; ++k)
        if (!bDigitAt(rwsName, n + k))
            return false;
    return !bDigitAt(rwsName, n + 5);
}

std::vector<std::wstring> QVXEReplaceJournal::oListSet() const
{
    std::vector<std::wstring> oNames, oSet;
    dwListFiles(m_wsFolder.empty() ? L"." : m_wsFolder.c_str(), oNames);
    for (std::wstring& rwsName : oNames)
        if (bIsSetName(rwsName, m_wsMainName, m_wsHeaderSuffix))
            oSet.push_back(std::move(rwsName));
    std::sort(oSet.begin(), oSet.end());
    return oSet;
}

void QVXEReplaceJournal::vBegin(const std::wstring& rwsMain, const wchar_t* pwszHeaderSuffix, bool bWriting,
                                bool bOverwrite)
{
    const size_t nName = nNameStart(rwsMain);
    m_wsFolder = rwsMain.substr(0, nName);
    m_wsMainName = rwsMain.substr(nName);
    m_wsHeaderSuffix = pwszHeaderSuffix ? pwszHeaderSuffix : L"";
    m_oBefore = oListSet();
    m_oKept.clear();
    m_bActive = true;
    if (!bWriting ||
        (!bOverwrite && std::binary_search(m_oBefore.begin(), m_oBefore.end(), m_wsMainName)))
        return;
    std::vector<std::wstring> oTaken;
    dwListFiles(m_wsFolder.empty() ? L"." : m_wsFolder.c_str(), oTaken);
    for (const std::wstring& rwsName : m_oBefore) {
        // A link is written through, as it always was: moving it aside
        // would put a plain file in its place.
        if (bFileIsLink((m_wsFolder + rwsName).c_str()))
            continue;
        std::wstring wsHidden = L"." + rwsName + kKeptSuffix;
        for (uint32_t k = 1; std::find(oTaken.begin(), oTaken.end(), wsHidden) != oTaken.end(); ++k)
            wsHidden = L"." + rwsName + kKeptSuffix + std::to_wstring(k);
        const uint32_t dwErr = dwFileRename((m_wsFolder + rwsName).c_str(), (m_wsFolder + wsHidden).c_str());
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "QVXEReplaceJournal::vBegin - %s cannot be kept aside (0x%x), overwritten in place\n",
                            sNarrow(rwsName).c_str(), dwErr);
            vPutBack();
            return;
        }
        oTaken.push_back(wsHidden);
        m_oKept.emplace_back(rwsName, wsHidden);
    }
}

void QVXEReplaceJournal::vPutBack()
{
    for (const auto& roKept : m_oKept) {
        const uint32_t dwErr =
            dwFileRename((m_wsFolder + roKept.second).c_str(), (m_wsFolder + roKept.first).c_str());
        if (dwErr && bLog())
            vLogMessage(0, "QVXEReplaceJournal - %s could not be put back (0x%x), it stays as %s\n",
                        sNarrow(roKept.first).c_str(), dwErr, sNarrow(roKept.second).c_str());
    }
    m_oKept.clear();
}

void QVXEReplaceJournal::vCommit(const std::vector<std::wstring>& roGivenUp)
{
    if (!m_bActive)
        return;
    m_bActive = false;
    if (m_oKept.empty())
        return;
    const std::vector<std::wstring> oNow = oListSet();
    std::vector<std::pair<std::wstring, std::wstring>> oUnused;
    for (const auto& roKept : m_oKept) {
        if (std::binary_search(oNow.begin(), oNow.end(), roKept.first) ||
            std::find(roGivenUp.begin(), roGivenUp.end(), roKept.first) != roGivenUp.end())
            dwFileDeleteReplaced((m_wsFolder + roKept.second).c_str());
        else
            oUnused.push_back(roKept);
    }
    // Side files the new set does not have stay as they were, as they would
    // have with an overwrite in place.
    m_oKept.swap(oUnused);
    vPutBack();
}

void QVXEReplaceJournal::vDiscard()
{
    if (!m_bActive)
        return;
    m_bActive = false;
    for (const std::wstring& rwsName : oListSet())
        if (!std::binary_search(m_oBefore.begin(), m_oBefore.end(), rwsName))
            dwFileDelete((m_wsFolder + rwsName).c_str());
    vPutBack();
}
