// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_drvconf.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "qvxe_drvlog.h"

namespace {

constexpr const char* SETUP_HEADER = "krvm driver setup file - no manual modifications allowed!\n";
constexpr size_t SETUP_MAX_HOME = 255;
// The file holds a few dozen short sections; anything this large is not
// a setup file and is not loaded into memory.
constexpr off_t SETUP_MAX_BYTES = 16 * 1024 * 1024;

std::mutex g_oSetupMutex;

bool bHasLineBreak(const char* psz)
{
    return strpbrk(psz, "\r\n") != nullptr;
}

// One line of the file text: [lStart, lEnd) is its text without the line
// end (and without a '\r' before it), lNext the start of the next line.
struct SetupLine
{
    size_t lStart;
    size_t lEnd;
    size_t lNext;
};

// The line of the file text that starts at lPos; false at the end.
bool bReadSetupLine(const std::string& strText, size_t lPos, SetupLine* pLine)
{
    if (lPos >= strText.size())
        return false;
    const size_t lBreak = strText.find('\n', lPos);
    pLine->lStart = lPos;
    pLine->lNext = (lBreak == std::string::npos) ? strText.size() : lBreak + 1;
    pLine->lEnd = (lBreak == std::string::npos) ? strText.size() : lBreak;
    if (pLine->lEnd > lPos && strText[pLine->lEnd - 1] == '\r')
        --pLine->lEnd;
    return true;
}

std::string_view svLineText(const std::string& strText, const SetupLine& oLine)
{
    return std::string_view(strText).substr(oLine.lStart, oLine.lEnd - oLine.lStart);
}

// Finds the header line "[name]" exactly; the whole line must match so
// that Card1 never answers for Card10.
bool bFindSetupSection(const std::string& strText, const char* pszSection, SetupLine* pHeader)
{
    const std::string strHeader = std::string("[") + pszSection + "]";
    SetupLine oLine;
    for (size_t lPos = 0; bReadSetupLine(strText, lPos, &oLine); lPos = oLine.lNext) {
        if (svLineText(strText, oLine) == strHeader) {
            *pHeader = oLine;
            return true;
        }
    }
    return false;
}

// Replaces a whole line (with its line end) by strNewLine, which carries its
// own line end; the rest of the text follows it.
void vReplaceSetupLine(std::string* pstrText, const SetupLine& oLine, const std::string& strNewLine)
{
    pstrText->replace(oLine.lStart, oLine.lNext - oLine.lStart, strNewLine);
}

// Start of the next section's header line after lBody, or the file's end.
size_t lSectionEnd(const std::string& strText, size_t lBody)
{
    SetupLine oLine;
    for (size_t lPos = lBody; bReadSetupLine(strText, lPos, &oLine); lPos = oLine.lNext) {
        if (oLine.lEnd > oLine.lStart && strText[oLine.lStart] == '[')
            return oLine.lStart;
    }
    return strText.size();
}

// Finds the line key + " = " within [lBody, lEnd).
bool bFindKey(const std::string& strText, size_t lBody, size_t lEnd, const char* pszKey,
              SetupLine* pKeyLine, std::string_view* psvValue)
{
    const std::string strPrefix = std::string(pszKey) + " = ";
    SetupLine oLine;
    for (size_t lPos = lBody; lPos < lEnd && bReadSetupLine(strText, lPos, &oLine); lPos = oLine.lNext) {
        const std::string_view svLine = svLineText(strText, oLine);
        if (svLine.substr(0, strPrefix.size()) == strPrefix) {
            *pKeyLine = oLine;
            *psvValue = svLine.substr(strPrefix.size());
            return true;
        }
    }
    return false;
}

void vCopyResult(std::string_view svValue, char* pszResult, uint32_t dwResultSize)
{
    if (pszResult == nullptr || dwResultSize == 0)
        return;
    const size_t lCopy = std::min<size_t>(svValue.size(), dwResultSize - 1);
    memcpy(pszResult, svValue.data(), lCopy);
    pszResult[lCopy] = '\0';
}

// Drops empty lines at the end of the text, keeping the line end of the
// last line that holds text.
void vTrimEmptyLines(std::string* pstrText)
{
    std::string& s = *pstrText;
    for (;;) {
        const size_t n = s.size();
        if (n >= 2 && s[n - 1] == '\n' && s[n - 2] == '\n')
            s.resize(n - 1);
        else if (n >= 3 && s[n - 1] == '\n' && s[n - 2] == '\r' && s[n - 3] == '\n')
            s.resize(n - 2);
        else
            return;
    }
}

std::string strOwnerLine()
{
    char szBuf[1024];
    struct passwd oPwd;
    struct passwd* pPwd = nullptr;
    if (getpwuid_r(geteuid(), &oPwd, szBuf, sizeof(szBuf), &pPwd) == 0 && pPwd != nullptr &&
        pPwd->pw_name != nullptr)
        return std::string("# owner: ") + pPwd->pw_name + "\n";
    return "# owner: uid " + std::to_string(geteuid()) + "\n";
}

bool bWriteAll(int fd, const std::string& strData)
{
    size_t lDone = 0;
    while (lDone < strData.size()) {
        const ssize_t lWritten = write(fd, strData.data() + lDone, strData.size() - lDone);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
            return false;
        lDone += static_cast<size_t>(lWritten);
    }
    return true;
}

bool bReadAll(int fd, std::string* pstrText)
{
    struct stat oStat;
    if (fstat(fd, &oStat) != 0 || oStat.st_size > SETUP_MAX_BYTES)
        return false;
    pstrText->clear();
    char acBuf[4096];
    for (;;) {
        const ssize_t lRead = read(fd, acBuf, sizeof(acBuf));
        if (lRead < 0 && errno == EINTR)
            continue;
        if (lRead < 0)
            return false;
        if (lRead == 0)
            return true;
        if (pstrText->size() + static_cast<size_t>(lRead) > static_cast<size_t>(SETUP_MAX_BYTES))
            return false;
        pstrText->append(acBuf, static_cast<size_t>(lRead));
    }
}

std::string strPathForLog()
{
    std::string strFile;
    if (bGetDrvSetupPaths(nullptr, &strFile))
        return strFile;
    const char* pszHome = getenv("HOME");
    return std::string(pszHome ? pszHome : "/root") + "/.krvm_drv//krvm_drv.conf";
}

void vLogNotAccessible()
{
    vDrvDebugLog("Setup file %s is not accessible\n", strPathForLog().c_str());
}

// Opens the setup file strFile for reading and updating; when it is
// missing, creates the folder (mode 0700, an existing folder is fine) and
// the file, empty, with *pbCreated set (the caller writes the header). Null,
// with "Setup file %s is not accessible" in the driver debug log, when
// neither works. The caller closes the file.
FILE* pfOpenDrvSetupFile(const std::string& strFolder, const std::string& strFile, bool* pbCreated)
{
    *pbCreated = false;
    int fd = open(strFile.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        mkdir(strFolder.c_str(), 0700); // an existing folder is fine
        fd = open(strFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            *pbCreated = true;
        else if (errno == EEXIST)
            fd = open(strFile.c_str(), O_RDWR | O_CLOEXEC);
    }
    FILE* pf = fd >= 0 ? fdopen(fd, "r+") : nullptr;
    if (pf == nullptr) {
        if (fd >= 0) {
            close(fd);
            if (*pbCreated)
                unlink(strFile.c_str());
        }
        vLogNotAccessible();
    }
    return pf;
}

// The file as read (created with its header when missing). The caller
// holds g_oSetupMutex.
class SetupFile
{
public:
    bool bLoad()
    {
        if (!bGetDrvSetupPaths(&m_strFolder, &m_strFile))
            return bNotAccessible();
        bool bCreated = false;
        FILE* pf = pfOpenDrvSetupFile(m_strFolder, m_strFile, &bCreated);
        if (pf == nullptr)
            return false;
        // Plain descriptor transfers: nothing goes through the stream's buffer.
        const int fd = fileno(pf);
        bool bOk;
        if (bCreated) {
            m_strText = std::string(SETUP_HEADER) + strOwnerLine();
            bOk = bWriteAll(fd, m_strText);
            if (fclose(pf) != 0)
                bOk = false;
            if (!bOk)
                unlink(m_strFile.c_str()); // a half-written header is no setup file
        } else {
            bOk = bReadAll(fd, &m_strText);
            fclose(pf);
        }
        return bOk ? true : bNotAccessible();
    }

    // Writes the text as a new file beside the old one and renames it over
    // it: the old file stays whole until the new one is complete.
    bool bSave()
    {
        std::string strTemp = m_strFile + ".XXXXXX";
        const int fd = mkostemp(&strTemp[0], O_CLOEXEC);
        if (fd < 0)
            return bNotWritten();
        struct stat oStat;
        bool bOk = true;
        if (stat(m_strFile.c_str(), &oStat) == 0)
            bOk = fchmod(fd, oStat.st_mode & 07777) == 0;
        bOk = bOk && bWriteAll(fd, m_strText) && fsync(fd) == 0;
        if (close(fd) != 0)
            bOk = false;
        if (bOk && rename(strTemp.c_str(), m_strFile.c_str()) == 0)
            return true;
        unlink(strTemp.c_str());
        return bNotWritten();
    }

    std::string m_strText;

private:
    bool bNotAccessible()
    {
        vLogNotAccessible();
        return false;
    }

    bool bNotWritten()
    {
        vDrvDebugLog("Setup file %s could not be written\n", m_strFile.c_str());
        return false;
    }

    std::string m_strFolder;
    std::string m_strFile;
};

// The setup file loaded under g_oSetupMutex, which stays held while the
// object lives, and the header of one section in it: m_bLoaded false when
// the file could not be read, m_bFound whether the section is there.
class SetupSection
{
public:
    explicit SetupSection(const char* pszSection)
        : m_oLock(g_oSetupMutex)
        , m_bLoaded(m_oFile.bLoad())
        , m_bFound(m_bLoaded && bFindSetupSection(m_oFile.m_strText, pszSection, &m_oHeader))
    {
    }

    // Where the found section ends: the next section's header or the end.
    size_t lEnd() const { return lSectionEnd(m_oFile.m_strText, m_oHeader.lNext); }

private:
    std::lock_guard<std::mutex> m_oLock;

public:
    SetupFile m_oFile;
    SetupLine m_oHeader;
    const bool m_bLoaded;
    const bool m_bFound;
};

} // namespace

bool bGetDrvSetupPaths(std::string* pstrFolder, std::string* pstrFile)
{
    const char* pszHome = getenv("HOME");
    if (pszHome == nullptr)
        pszHome = "/root";
    if (strlen(pszHome) > SETUP_MAX_HOME)
        return false;
    const std::string strFolder = std::string(pszHome) + "/.krvm_drv/";
    if (pstrFolder != nullptr)
        *pstrFolder = strFolder;
    if (pstrFile != nullptr)
        *pstrFile = strFolder + "/krvm_drv.conf";
    return true;
}

bool bCheckSetupSection(const char* pszSection, bool bCreate)
{
    if (pszSection == nullptr || bHasLineBreak(pszSection))
        return false;
    SetupSection oSection(pszSection);
    if (!oSection.m_bLoaded)
        return false;
    if (oSection.m_bFound)
        return true;
    if (!bCreate)
        return false;
    oSection.m_oFile.m_strText += std::string("\n[") + pszSection + "]\n";
    return oSection.m_oFile.bSave();
}

bool bDeleteSetupSection(const char* pszSection)
{
    if (pszSection == nullptr || bHasLineBreak(pszSection))
        return false;
    SetupSection oSection(pszSection);
    if (!oSection.m_bFound)
        return false;
    std::string& strText = oSection.m_oFile.m_strText;
    const SetupLine& oHeader = oSection.m_oHeader;
    const size_t lEnd = oSection.lEnd();
    if (lEnd < strText.size()) {
        // The following sections move up whole.
        strText.erase(oHeader.lStart, lEnd - oHeader.lStart);
    } else {
        // The last section: cut at its header and drop the empty lines
        // that separated it, so that adding and removing a section again
        // leaves the file as it was.
        strText.erase(oHeader.lStart);
        vTrimEmptyLines(&strText);
    }
    if (strText.empty() || strText.back() != '\n')
        strText += '\n';
    return oSection.m_oFile.bSave();
}

bool bAccessSetupValue(const char* pszSection, const char* pszKey, const char* pszNewValue,
                       char* pszResult, uint32_t dwResultSize, bool bCreate, bool bOverwrite)
{
    if (pszNewValue == nullptr)
        pszNewValue = "";
    if (pszSection == nullptr || pszKey == nullptr || pszKey[0] == '\0' ||
        bHasLineBreak(pszSection) || bHasLineBreak(pszKey) || bHasLineBreak(pszNewValue))
        return false;
    SetupSection oSection(pszSection);
    if (!oSection.m_bFound)
        return false;
    std::string& strText = oSection.m_oFile.m_strText;
    const std::string strNewLine = std::string(pszKey) + " = " + pszNewValue + "\n";
    const size_t lEnd = oSection.lEnd();

    SetupLine oKeyLine;
    std::string_view svValue;
    if (bFindKey(strText, oSection.m_oHeader.lNext, lEnd, pszKey, &oKeyLine, &svValue)) {
        vCopyResult(svValue, pszResult, dwResultSize);
        if (!bOverwrite)
            return true;
        if (strText.compare(oKeyLine.lStart, oKeyLine.lNext - oKeyLine.lStart, strNewLine) == 0)
            return true;
        vReplaceSetupLine(&strText, oKeyLine, strNewLine);
        return oSection.m_oFile.bSave();
    }

    if (!bCreate)
        return false;
    // A file whose last line has no line end gets one, so the new line
    // starts a line of its own.
    std::string strInsert = strNewLine;
    if (lEnd == strText.size() && !strText.empty() && strText.back() != '\n')
        strInsert.insert(0, "\n");
    strText.insert(lEnd, strInsert);
    vCopyResult(pszNewValue, pszResult, dwResultSize);
    return oSection.m_oFile.bSave();
}

bool bAccessSetupValueInt(const char* pszSection, const char* pszKey, uint32_t dwNewValue,
                          uint32_t* pdwValue, bool bCreate, bool bOverwrite)
{
    char szNew[16];
    snprintf(szNew, sizeof(szNew), "%u", dwNewValue);
    char szResult[100] = "";
    const bool bFound =
        bAccessSetupValue(pszSection, pszKey, szNew, szResult, sizeof(szResult), bCreate, bOverwrite);
    if (pdwValue != nullptr)
        *pdwValue = static_cast<uint32_t>(strtol(szResult, nullptr, 10));
    return bFound;
}

bool bReadSetupValueInt(const char* pszSection, const char* pszKey, uint32_t* pdwValue,
                        uint32_t dwDefault, bool bCreate)
{
    return bAccessSetupValueInt(pszSection, pszKey, dwDefault, pdwValue, bCreate, false);
}

bool bReadSetupValueString(const char* pszSection, const char* pszKey, char* pszResult,
                           uint32_t dwResultSize, const char* pszDefault, bool bCreate)
{
    return bAccessSetupValue(pszSection, pszKey, pszDefault, pszResult, dwResultSize, bCreate,
                             false);
}

bool bWriteSetupValueInt(const char* pszSection, const char* pszKey, uint32_t dwValue,
                         bool bCreate)
{
    return bAccessSetupValueInt(pszSection, pszKey, dwValue, nullptr, bCreate, true);
}

uint32_t RegDeleteValue(const void*, const char*)
{
    vDrvDebugLog("RegDeleteValue not implemented yet\n");
    return 0;
}
