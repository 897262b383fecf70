// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "calculation/jobs/qvx_pluginapi.h"

/// One loaded plug-in library: the loader's handle, the thirteen entry
/// points and the interface version. Every call into the plug-in goes
/// through one of the wrappers below: a C++ exception that escapes the
/// plug-in is caught there and reported as 0x11000020 ("PlugIn error")
/// through the optional error argument, so a faulty plug-in fails its call
/// rather than the program. Texts the plug-in returns are copied at once, a
/// null text reads as an empty one, and no text is read past its bound.
///
/// Loading and unloading run on the GUI thread. bProcessDataBlocks and
/// sGetErrorText are called on a job's thread; the record is not changed
/// while a job uses it (the manager keeps selected libraries loaded).
class QVX_PlugInLibrary
{
public:
    static constexpr uint32_t kErrNotLoaded = 0x1100001D;     // "PlugIn could not be loaded"
    static constexpr uint32_t kErrEntryPoint = 0x1100001E;    // "PlugIn function entry point not found"
    static constexpr uint32_t kErrVersion = 0x1100001F;       // "... too old to handle this plug-in"
    static constexpr uint32_t kErrPlugIn = 0x11000020;        // "PlugIn error"
    /// Longest name, group or error text taken from a plug-in, in bytes.
    static constexpr int kMaxTextBytes = 4096;

    QVX_PlugInLibrary() = default;
    /// Closes the handle when there is one.
    ~QVX_PlugInLibrary();
    QVX_PlugInLibrary(const QVX_PlugInLibrary&) = delete;
    QVX_PlugInLibrary& operator=(const QVX_PlugInLibrary&) = delete;

    /// Loads the plug-in file at sPath: 0, or 0x1100001D when the file is no
    /// shared object of this machine (checked before the loader sees it) or
    /// the loader refuses it or its interface version is negative (no valid
    /// plug-in), 0x1100001E when an entry point is missing, 0x1100001F for
    /// an interface version above 4, 0x11000020 when getPlugInVersion
    /// throws. Until the
    /// version is accepted no other entry point is called. A failed load
    /// keeps the library open until the record loads another file.
    uint32_t dwLoad(const QString& sPath);
    /// Closes the handle when there is one and empties the path.
    void vUnload();

    /// 0 when the file's header is that of a shared object of this
    /// machine's class and architecture, else 0x1100001D.
    static uint32_t dwCheckSharedObject(const QString& sPath);

    bool bIsLoaded() const { return m_pvHandle != nullptr && !m_sPath.isEmpty(); }
    const QString& sGetPath() const { return m_sPath; }
    int32_t lGetVersion() const { return m_lVersion; }
    /// True for the versions served with the short records (1 and 2).
    bool bIsVersion2Form() const { return m_lVersion == 1 || m_lVersion == 2; }

    QString sGetPlugInName(uint32_t* pdwError = nullptr) const;
    QString sGetGroupName(uint32_t* pdwError = nullptr) const;
    int32_t lGetPlugInVersion(uint32_t* pdwError = nullptr) const;
    QString sGetErrorText(int32_t lInstance, uint32_t* pdwError = nullptr) const;
    /// getCommonSettings into poProperties (80 zeroed bytes), with the
    /// short records of versions 1 and 2 moved into the full form.
    uint32_t dwGetProperties(int32_t lInstance, PlugInProperties* poProperties) const;
    bool bCreateInstance(int32_t lInstance, PlugInWriteCallback pfnWrite, PlugInProgressCallback pfnProgress,
                         PlugInCommandCallback pfnCommand, uint32_t* pdwError = nullptr) const;
    bool bDeleteInstance(int32_t lInstance, uint32_t* pdwError = nullptr) const;
    void vSetCommonSettings(int32_t lInstance, const PlugInHostInfo* poInfo, uint32_t* pdwError = nullptr) const;
    /// getCustomSettings into poSettings (100 zeroed entries); the count the
    /// plug-in returns is bounded to 0..100.
    int32_t lGetCustomSettings(int32_t lInstance, PlugInCustomSetting* poSettings,
                               uint32_t* pdwError = nullptr) const;
    void vSetCustomSettings(int32_t lInstance, PlugInCustomSetting* poSettings, uint32_t dwCount,
                            uint32_t* pdwError = nullptr) const;
    /// At most 64 pairs are passed.
    void vLoadConfiguration(int32_t lInstance, const PlugInConfigPair* poPairs, uint32_t dwCount,
                            uint32_t* pdwError = nullptr) const;
    /// poPairs: 64 pairs of 128-byte buffers; each buffer's last byte is
    /// set to 0 after the call, so no text runs past its buffer.
    void vSaveConfiguration(int32_t lInstance, PlugInConfigPair* poPairs, uint32_t* pdwError = nullptr) const;
    /// False also when the plug-in threw (then *pdwError is 0x11000020).
    bool bProcessDataBlocks(int32_t lInstance, const void* pvRecords, uint32_t dwCount,
                            uint32_t* pdwError = nullptr) const;

    // --- reading what a plug-in hands over ------------------------------
    /// A plug-in text as UTF-8, at most lMaxBytes bytes; null gives "".
    static QString sFromPlugInText(const char* pszText, int lMaxBytes = kMaxTextBytes);
    /// Most sources the settings may choose: 256 for 0, negative or above 256.
    static int32_t lGetMaxSources(const PlugInProperties& roProperties);
    /// Result channels for lSources chosen sources: the fixed count, else
    /// results per source (0 counting as 1) times sources; none in mode 2;
    /// never more than 256 x 256.
    static int32_t lGetResultCount(const PlugInProperties& roProperties, int32_t lSources);
    /// Kinds 1 to 5 are shown; every other kind is skipped.
    static bool bIsShownSettingKind(uint32_t dwKind);
    /// Decimals a floating-point setting shows for its step: the digits
    /// after the point of the step printed with 10 decimals, trailing zeros
    /// removed (0.05 gives 2).
    static int lGetStepDecimals(double dStep);
    /// The choice count of a kind-5 entry, bounded to 64.
    static uint32_t dwGetChoiceCount(const PlugInCustomSetting& roSetting);

private:
    QString m_sPath;
    int32_t m_lVersion = 0;
    QVX_PFN_createPlugInInstance m_pfnCreatePlugInInstance = nullptr;
    QVX_PFN_deletePlugInInstance m_pfnDeletePlugInInstance = nullptr;
    QVX_PFN_getPlugInVersion m_pfnGetPlugInVersion = nullptr;
    QVX_PFN_getPlugInName m_pfnGetPlugInName = nullptr;
    QVX_PFN_getGroupName m_pfnGetGroupName = nullptr;
    QVX_PFN_getErrorText m_pfnGetErrorText = nullptr;
    QVX_PFN_loadConfiguration m_pfnLoadConfiguration = nullptr;
    QVX_PFN_saveConfiguration m_pfnSaveConfiguration = nullptr;
    QVX_PFN_setCommonSettings m_pfnSetCommonSettings = nullptr;
    QVX_PFN_getCommonSettings m_pfnGetCommonSettings = nullptr;
    QVX_PFN_getCustomSettings m_pfnGetCustomSettings = nullptr;
    QVX_PFN_setCustomSettings m_pfnSetCustomSettings = nullptr;
    QVX_PFN_processDataBlocks m_pfnProcessDataBlocks = nullptr;
    void* m_pvHandle = nullptr;

    void vClearEntryPoints();
};
