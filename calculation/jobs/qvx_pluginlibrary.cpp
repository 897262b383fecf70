// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_pluginlibrary.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <exception>

#include <dlfcn.h>
#include <elf.h>

#include "automation/qvx_debuglog.h"

namespace {

#if defined(__x86_64__)
// Loads one plug-in at a time and wraps its thirteen entry points in methods that keep exceptions
// from leaving the call. dwLoad has to succeed first: it checks the ELF headers, opens the file,
// looks up the symbols, asks for the version and sets the path last. Until then the wrappers
// refuse with kErrPlugIn. They share the function pointers and the path used in log lines, and the
// version picks the form of the properties record. The static helpers at the end bring numbers
// supplied by a plug-in into the host's limits.
constexpr uint16_t kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kHostMachine = EM_AARCH64;
#else
#error "no ELF machine number for this architecture"
#endif

void vLog(const QString& sLine)
{
    QVX_DebugLog::poGetInstance()->vWriteMessage(sLine);
}

// Runs one call into the plug-in. An exception that leaves the plug-in
// ends the call as a failure ("PlugIn error"); the library stays usable
// for the rest of the program.
template <typename F>
bool bGuarded(const QString& sPath, const char* pszEntry, uint32_t* pdwError, F&& fnCall)
{
    try {
        fnCall();
        // Success writes 0, so a caller that reuses one error variable does not see the code of an
        // earlier call. A null pdwError means that only the bool result is wanted.
        if (pdwError)
            *pdwError = 0;
        return true;
    } catch (const std::exception& roError) {
        vLog(QStringLiteral("PlugIn %1: %2 threw: %3").arg(sPath, QLatin1String(pszEntry),
                                                           QString::fromLocal8Bit(roError.what())));
    } catch (...) {
        vLog(QStringLiteral("PlugIn %1: %2 threw").arg(sPath, QLatin1String(pszEntry)));
    }
    if (pdwError)
        *pdwError = QVX_PlugInLibrary::kErrPlugIn;
    return false;
}

// Always returns false, so bool wrappers can return it directly; the others ignore the result and
// give back their empty default.
bool bRefuse(uint32_t* pdwError)
{
    if (pdwError)
        *pdwError = QVX_PlugInLibrary::kErrPlugIn;
    return false;
}

} // namespace

QVX_PlugInLibrary::~QVX_PlugInLibrary()
{
    vUnload();
}

void QVX_PlugInLibrary::vClearEntryPoints()
{
    m_pfnCreatePlugInInstance = nullptr;
    m_pfnDeletePlugInInstance = nullptr;
    m_pfnGetPlugInVersion = nullptr;
    m_pfnGetPlugInName = nullptr;
    m_pfnGetGroupName = nullptr;
    m_pfnGetErrorText = nullptr;
    m_pfnLoadConfiguration = nullptr;
    m_pfnSaveConfiguration = nullptr;
    m_pfnSetCommonSettings = nullptr;
    m_pfnGetCommonSettings = nullptr;
    m_pfnGetCustomSettings = nullptr;
    m_pfnSetCustomSettings = nullptr;
    m_pfnProcessDataBlocks = nullptr;
}

// Can be called repeatedly: a null handle skips dlclose. The entry points are cleared first
// because they point into code that dlclose may unmap. m_lVersion is left alone; dwLoad resets it.
void QVX_PlugInLibrary::vUnload()
{
    m_sPath.clear();
    vClearEntryPoints();
    if (m_pvHandle) {
        dlclose(m_pvHandle);
        m_pvHandle = nullptr;
    }
}

// Returns 0 or kErrNotLoaded after reading nothing but the headers, so no code of the file runs
// here.
uint32_t QVX_PlugInLibrary::dwCheckSharedObject(const QString& sPath)
{
    const QFileInfo oInfo(sPath);
    if (!oInfo.isFile())
        return kErrNotLoaded;
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return kErrNotLoaded;
    Elf64_Ehdr oHeader;
    if (oFile.read(reinterpret_cast<char*>(&oHeader), sizeof(oHeader)) != static_cast<qint64>(sizeof(oHeader)))
        return kErrNotLoaded;
    const unsigned char* pbyIdent = oHeader.e_ident;
    // The class matters because the header was read as an Elf64_Ehdr; in a 32-bit file the later
    // fields lie at other offsets.
    if (std::memcmp(pbyIdent, ELFMAG, SELFMAG) != 0 || pbyIdent[EI_CLASS] != ELFCLASS64)
        return kErrNotLoaded;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The header fields are used as read, without swapping bytes, so the file's byte order has to
    // match the host's before e_type or e_phoff mean anything.
    if (pbyIdent[EI_DATA] != ELFDATA2LSB)
        return kErrNotLoaded;
#else
    if (pbyIdent[EI_DATA] != ELFDATA2MSB)
        return kErrNotLoaded;
#endif
    if (oHeader.e_type != ET_DYN || oHeader.e_machine != kHostMachine)
        return kErrNotLoaded;
    // The loader maps every segment as the program headers describe it and
    // touches it: a segment reaching past the end of a truncated file ends
    // the program with a bus error, so each must lie inside the file.
    const quint64 qwFileSize = static_cast<quint64>(oFile.size());
    // The offset is tested first so that the subtraction cannot wrap. With 56-byte entries, a
    // 1000-byte file and e_phoff 64 leave 936 bytes: 16 entries (896) fit, 17 (952) do not. The
    // entry size must match exactly because the loop below reads the table as consecutive
    // Elf64_Phdr records.
    if (oHeader.e_phentsize != sizeof(Elf64_Phdr) || oHeader.e_phnum == 0 || oHeader.e_phoff > qwFileSize
        || oHeader.e_phnum * quint64(sizeof(Elf64_Phdr)) > qwFileSize - oHeader.e_phoff)
        return kErrNotLoaded;
    if (!oFile.seek(static_cast<qint64>(oHeader.e_phoff)))
        return kErrNotLoaded;
    for (int i = 0; i < oHeader.e_phnum; ++i) {
        Elf64_Phdr oSegment;
        if (oFile.read(reinterpret_cast<char*>(&oSegment), sizeof(oSegment)) != static_cast<qint64>(sizeof(oSegment)))
            return kErrNotLoaded;
        // Compared by subtraction, since p_offset + p_filesz could wrap around in 64 bits. In a
        // 5000-byte file a segment at 4096 may hold at most 904 bytes. p_memsz is not compared: it
        // may exceed the file part, and the loader fills the rest with zeros.
        if (oSegment.p_offset > qwFileSize || oSegment.p_filesz > qwFileSize - oSegment.p_offset)
            return kErrNotLoaded;
    }
    return 0;
}

// Returns 0 or an error code. The previous plug-in goes first, so a failed load does not bring it
// back. A failure after dlopen clears the entry points, while the handle stays open until the next
// vUnload.
uint32_t QVX_PlugInLibrary::dwLoad(const QString& sPath)
{
    vUnload();
    m_lVersion = 0;
    // The loader runs a file's initialisers as it opens it: only a shared
    // object of this machine gets that far.
    if (dwCheckSharedObject(sPath) != 0) {
        vLog(QStringLiteral("PlugIn %1: no shared object of this machine").arg(sPath));
        return kErrNotLoaded;
    }
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a later call.
    // RTLD_LOCAL keeps the symbols out of the global scope, which matters because every plug-in
    // exports the same thirteen names.
    m_pvHandle = dlopen(QFile::encodeName(sPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pvHandle) {
        // dlerror may return null, hence the fallback to an empty text.
        const char* pszWhy = dlerror();
        vLog(QStringLiteral("PlugIn %1: %2").arg(sPath, QString::fromLocal8Bit(pszWhy ? pszWhy : "")));
        return kErrNotLoaded;
    }
    // Looked up in this order; the first one missing ends the load.
    struct Entry {
        const char* pszName;
        // Address of the member to fill. The cast to void** lets one loop set pointers of thirteen
        // different function types; it relies on function and object pointers having the same
        // size, as they do on platforms with dlsym.
        void** ppvTarget;
    };
    const Entry aoEntries[] = {
        {"createPlugInInstance", reinterpret_cast<void**>(&m_pfnCreatePlugInInstance)},
        {"deletePlugInInstance", reinterpret_cast<void**>(&m_pfnDeletePlugInInstance)},
        {"getPlugInVersion", reinterpret_cast<void**>(&m_pfnGetPlugInVersion)},
        {"getPlugInName", reinterpret_cast<void**>(&m_pfnGetPlugInName)},
        {"getGroupName", reinterpret_cast<void**>(&m_pfnGetGroupName)},
        {"getErrorText", reinterpret_cast<void**>(&m_pfnGetErrorText)},
        {"loadConfiguration", reinterpret_cast<void**>(&m_pfnLoadConfiguration)},
        {"saveConfiguration", reinterpret_cast<void**>(&m_pfnSaveConfiguration)},
        {"setCommonSettings", reinterpret_cast<void**>(&m_pfnSetCommonSettings)},
        {"getCommonSettings", reinterpret_cast<void**>(&m_pfnGetCommonSettings)},
        {"getCustomSettings", reinterpret_cast<void**>(&m_pfnGetCustomSettings)},
        {"setCustomSettings", reinterpret_cast<void**>(&m_pfnSetCustomSettings)},
        {"processDataBlocks", reinterpret_cast<void**>(&m_pfnProcessDataBlocks)},
    };
    for (const Entry& roEntry : aoEntries) {
        void* pvSymbol = dlsym(m_pvHandle, roEntry.pszName);
        if (!pvSymbol) {
            vLog(QStringLiteral("PlugIn %1: no entry point %2").arg(sPath, QLatin1String(roEntry.pszName)));
            // Members filled by earlier rounds are reset too, so no partly filled set remains.
            vClearEntryPoints();
            return kErrEntryPoint;
        }
        *roEntry.ppvTarget = pvSymbol;
    }
    int32_t lVersion = 0;
    // First call into the plug-in's exported functions. No error variable is passed because dwLoad
    // returns its own code.
    if (!bGuarded(sPath, "getPlugInVersion", nullptr, [&] { lVersion = m_pfnGetPlugInVersion(); })) {
        vClearEntryPoints();
        return kErrPlugIn;
    }
    // Stored before the range checks, so a refused file's number stays in the member until the
    // next dwLoad.
    m_lVersion = lVersion;
    // A negative number is no interface version at all: the file is no
    // valid plug-in (serving it the long records would be a guess), and no
    // newer program would take it either.
    if (lVersion < 0) {
        vLog(QStringLiteral("PlugIn %1: invalid interface version %2").arg(sPath).arg(lVersion));
        vClearEntryPoints();
        return kErrNotLoaded;
    }
    if (lVersion > QVX_PLUGIN_INTERFACE_VERSION) {
        vLog(QStringLiteral("PlugIn %1: interface version %2 not served").arg(sPath).arg(lVersion));
        vClearEntryPoints();
        return kErrVersion;
    }
    // Set only once every check has passed; each earlier return leaves the path empty from
    // vUnload.
    m_sPath = sPath;
    return 0;
}

QString QVX_PlugInLibrary::sFromPlugInText(const char* pszText, int lMaxBytes)
{
    if (!pszText || lMaxBytes <= 0)
        return QString();
    // Reads at most lMaxBytes, so a text without a terminator is cut there: "abc" with a limit of
    // 2 gives "ab". The QString holds its own copy, independent of the plug-in's buffer.
    const size_t nLength = strnlen(pszText, static_cast<size_t>(lMaxBytes));
    return QString::fromUtf8(pszText, static_cast<int>(nLength));
}

QString QVX_PlugInLibrary::sGetPlugInName(uint32_t* pdwError) const
{
    QString sName;
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return sName;
    }
    // The text is converted inside the guarded call, right after the plug-in returns it. If the
    // call throws, sName stays empty and pdwError tells this from a plug-in with an empty name.
    bGuarded(m_sPath, "getPlugInName", pdwError, [&] { sName = sFromPlugInText(m_pfnGetPlugInName()); });
    return sName;
}

QString QVX_PlugInLibrary::sGetGroupName(uint32_t* pdwError) const
{
    QString sGroup;
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return sGroup;
    }
    bGuarded(m_sPath, "getGroupName", pdwError, [&] { sGroup = sFromPlugInText(m_pfnGetGroupName()); });
    return sGroup;
}

// Asks the plug-in again instead of returning m_lVersion. Since 0 is also a valid version, only
// pdwError tells a failure apart.
int32_t QVX_PlugInLibrary::lGetPlugInVersion(uint32_t* pdwError) const
{
    int32_t lVersion = 0;
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return lVersion;
    }
    bGuarded(m_sPath, "getPlugInVersion", pdwError, [&] { lVersion = m_pfnGetPlugInVersion(); });
    return lVersion;
}

QString QVX_PlugInLibrary::sGetErrorText(int32_t lInstance, uint32_t* pdwError) const
{
    QString sText;
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return sText;
    }
    bGuarded(m_sPath, "getErrorText", pdwError, [&] { sText = sFromPlugInText(m_pfnGetErrorText(lInstance)); });
    return sText;
}

// Gives callers the full record whatever the version. If a version 1 or 2 plug-in throws,
// *poProperties is untouched; in the other versions the plug-in writes straight into it, so a
// partial result can remain.
uint32_t QVX_PlugInLibrary::dwGetProperties(int32_t lInstance, PlugInProperties* poProperties) const
{
    if (!poProperties || !bIsLoaded())
        return kErrPlugIn;
    uint32_t dwError = 0;
    if (m_lVersion == 1 || m_lVersion == 2) {
        // The short forms are read from a zeroed work record of full size,
        // so a plug-in that writes more than its form still stays inside.
        unsigned char abyWork[sizeof(PlugInProperties)] = {};
        if (!bGuarded(m_sPath, "getCommonSettings", &dwError, [&] { m_pfnGetCommonSettings(lInstance, abyWork); }))
            return dwError;
        unsigned char* pbyOut = reinterpret_cast<unsigned char*>(poProperties);
        std::memset(pbyOut, 0, sizeof(PlugInProperties));
        if (m_lVersion == 1) {
            // The version 1 record has no mode field. With 1, lGetResultCount goes on to the
            // counts, as only QVX_PLUGIN_MODE_NO_RESULTS stops it.
            const int32_t lMode = 1;
            std::memcpy(pbyOut + 0, &lMode, 4);
            // Without the leading mode, the four counts move up by 4 bytes: 0-15 go to 4-19. The
            // name pointer goes from 16 to 24 and the flags from 24 to 32, where the full record
            // has them.
            std::memcpy(pbyOut + 4, abyWork + 0, 8);
            std::memcpy(pbyOut + 12, abyWork + 8, 8);
            std::memcpy(pbyOut + 24, abyWork + 16, 8);
            std::memcpy(pbyOut + 32, abyWork + 24, 4);
        } else {
            // Version 2 uses the full record's offsets. Only its known fields are copied, so the
            // reserved bytes 20-23 and everything from 36 on (version number, banner, icon) stay
            // zero.
            std::memcpy(pbyOut + 0, abyWork + 0, 16);
            std::memcpy(pbyOut + 16, abyWork + 16, 4);
            std::memcpy(pbyOut + 24, abyWork + 24, 8);
            std::memcpy(pbyOut + 32, abyWork + 32, 4);
        }
        return 0;
    }
    bGuarded(m_sPath, "getCommonSettings", &dwError, [&] { m_pfnGetCommonSettings(lInstance, poProperties); });
    return dwError;
}

// Passes the callbacks on unchanged: for version 2, pfnCommand must already be the cast
// PlugInCommandCallbackV2, since nothing here chooses by version.
bool QVX_PlugInLibrary::bCreateInstance(int32_t lInstance, PlugInWriteCallback pfnWrite,
                                        PlugInProgressCallback pfnProgress, PlugInCommandCallback pfnCommand,
                                        uint32_t* pdwError) const
{
    if (!bIsLoaded())
        return bRefuse(pdwError);
    return bGuarded(m_sPath, "createPlugInInstance", pdwError,
                    [&] { m_pfnCreatePlugInInstance(lInstance, pfnWrite, pfnProgress, pfnCommand); });
}

bool QVX_PlugInLibrary::bDeleteInstance(int32_t lInstance, uint32_t* pdwError) const
{
    if (!bIsLoaded())
        return bRefuse(pdwError);
    return bGuarded(m_sPath, "deletePlugInInstance", pdwError, [&] { m_pfnDeletePlugInInstance(lInstance); });
}

void QVX_PlugInLibrary::vSetCommonSettings(int32_t lInstance, const PlugInHostInfo* poInfo,
                                           uint32_t* pdwError) const
{
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return;
    }
    bGuarded(m_sPath, "setCommonSettings", pdwError, [&] { m_pfnSetCommonSettings(lInstance, poInfo); });
}

// poSettings needs room for QVX_PLUGIN_MAX_CUSTOM_SETTINGS entries, because the plug-in is not
// told a capacity.
int32_t QVX_PlugInLibrary::lGetCustomSettings(int32_t lInstance, PlugInCustomSetting* poSettings,
                                              uint32_t* pdwError) const
{
    int32_t lCount = 0;
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return 0;
    }
    if (!bGuarded(m_sPath, "getCustomSettings", pdwError, [&] { lCount = m_pfnGetCustomSettings(lInstance, poSettings); }))
        return 0;
    if (lCount < 0)
        return 0;
    // Bounds the count for callers that loop over the array: 120 becomes 100, and a negative count
    // was already turned into 0.
    return lCount > QVX_PLUGIN_MAX_CUSTOM_SETTINGS ? QVX_PLUGIN_MAX_CUSTOM_SETTINGS : lCount;
}

void QVX_PlugInLibrary::vSetCustomSettings(int32_t lInstance, PlugInCustomSetting* poSettings, uint32_t dwCount,
                                           uint32_t* pdwError) const
{
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return;
    }
    if (dwCount > QVX_PLUGIN_MAX_CUSTOM_SETTINGS)
        dwCount = QVX_PLUGIN_MAX_CUSTOM_SETTINGS;
    bGuarded(m_sPath, "setCustomSettings", pdwError, [&] { m_pfnSetCustomSettings(lInstance, poSettings, dwCount); });
}

void QVX_PlugInLibrary::vLoadConfiguration(int32_t lInstance, const PlugInConfigPair* poPairs, uint32_t dwCount,
                                           uint32_t* pdwError) const
{
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return;
    }
    // Pairs beyond the first 64 are dropped without an error.
    if (dwCount > QVX_PLUGIN_MAX_CONFIG_PAIRS)
        dwCount = QVX_PLUGIN_MAX_CONFIG_PAIRS;
    bGuarded(m_sPath, "loadConfiguration", pdwError, [&] { m_pfnLoadConfiguration(lInstance, poPairs, dwCount); });
}

void QVX_PlugInLibrary::vSaveConfiguration(int32_t lInstance, PlugInConfigPair* poPairs, uint32_t* pdwError) const
{
    if (!bIsLoaded()) {
        bRefuse(pdwError);
        return;
    }
    bGuarded(m_sPath, "saveConfiguration", pdwError, [&] { m_pfnSaveConfiguration(lInstance, poPairs); });
    // Runs even when the call threw, as buffers may be half written by then. Forcing byte 127 to
    // zero ends every text inside its 128-byte buffer. poPairs must hold 64 entries; null buffers
    // are skipped.
    for (int i = 0; poPairs && i < QVX_PLUGIN_MAX_CONFIG_PAIRS; ++i) {
        if (poPairs[i].pszKey)
            poPairs[i].pszKey[QVX_PLUGIN_CONFIG_TEXT_SIZE - 1] = '\0';
        if (poPairs[i].pszValue)
            poPairs[i].pszValue[QVX_PLUGIN_CONFIG_TEXT_SIZE - 1] = '\0';
    }
}

bool QVX_PlugInLibrary::bProcessDataBlocks(int32_t lInstance, const void* pvRecords, uint32_t dwCount,
                                           uint32_t* pdwError) const
{
    if (!bIsLoaded())
        return bRefuse(pdwError);
    bool bResult = false;
    if (!bGuarded(m_sPath, "processDataBlocks", pdwError,
                  [&] { bResult = m_pfnProcessDataBlocks(lInstance, pvRecords, dwCount); }))
        return false;
    // A false result with *pdwError at 0 is the plug-in's own report of failure; with kErrPlugIn
    // the call threw or no plug-in was loaded.
    return bResult;
}

int32_t QVX_PlugInLibrary::lGetMaxSources(const PlugInProperties& roProperties)
{
    const int32_t lMax = roProperties.lMaxSources;
    return lMax <= 0 || lMax > QVX_PLUGIN_MAX_SOURCES ? QVX_PLUGIN_MAX_SOURCES : lMax;
}

int32_t QVX_PlugInLibrary::lGetResultCount(const PlugInProperties& roProperties, int32_t lSources)
{
    // 256 x 256 = 65536, the ceiling for both ways of counting below.
    constexpr int32_t kMaxResults = QVX_PLUGIN_MAX_SOURCES * QVX_PLUGIN_MAX_SOURCES;
    // The order sets the precedence: the mode beats a fixed count, and a fixed count beats the
    // count per source.
    if (roProperties.lMode == QVX_PLUGIN_MODE_NO_RESULTS)
        return 0;
    if (roProperties.lFixedResultCount > 0)
        return roProperties.lFixedResultCount > kMaxResults ? kMaxResults : roProperties.lFixedResultCount;
    // Multiplied in 64 bits, as a large count per source times 256 would overflow 32. 3 per source
    // and 4 sources give 12, 0 per source gives 4, and 300 with 256 sources (76800) is cut to
    // 65536.
    int64_t llPerSource = roProperties.lResultsPerSource > 0 ? roProperties.lResultsPerSource : 1;
    const int64_t llTotal = llPerSource * (lSources > 0 ? lSources : 0);
    return llTotal > kMaxResults ? kMaxResults : static_cast<int32_t>(llTotal);
}

bool QVX_PlugInLibrary::bIsShownSettingKind(uint32_t dwKind)
{
    // The range test relies on the kinds being numbered 1 to 5 without gaps. Kind 0, an entry left
    // zeroed, is not shown.
    return dwKind >= QVX_PLUGIN_SETTING_INT && dwKind <= QVX_PLUGIN_SETTING_CHOICE;
}

// Number of decimals needed to show a step, at most 10: 0.25 becomes "0.2500000000", then "0.25",
// which gives 2.
int QVX_PlugInLibrary::lGetStepDecimals(double dStep)
{
    if (!std::isfinite(dStep))
        return 0;
    QString sStep = QString::number(std::fabs(dStep), 'f', 10);
    // Stops at the point at the latest, so zeros of the whole part survive: 10 becomes "10." and
    // gives 0. A step that rounds to zero at ten decimals gives 0 as well.
    while (sStep.endsWith(QLatin1Char('0')))
        sStep.chop(1);
    const int lPoint = sStep.indexOf(QLatin1Char('.'));
    return lPoint < 0 ? 0 : sStep.size() - lPoint - 1;
}

uint32_t QVX_PlugInLibrary::dwGetChoiceCount(const PlugInCustomSetting& roSetting)
{
    // Keeps loops over the choices inside the 64 entries of apszChoices.
    return roSetting.dwChoiceCount > QVX_PLUGIN_MAX_CHOICES ? QVX_PLUGIN_MAX_CHOICES : roSetting.dwChoiceCount;
}
