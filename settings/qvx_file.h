// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "qvxe_source/qvxe_interface.h"

class QVX_DeviceChannel;
class QVX_FileChannel;

// One place where channel data live or will live: memory storage, temporary
// or named data file, import file, export target or job result file. Holds
// what the engine needs to open the file (format, path, the format's open
// parameters), what the engine reports about it, the engine handle, and the
// card channels recorded into it and the file channels read from it.
// A plain record owned by its creator. Members are set up on the GUI thread
// before the engine or any thread uses them; the data lock guards the
// file's channel data (display threads read, the averaging job writes).
class QVX_File
{
public:
    // Format numbers (the engine's file types).
    static constexpr int kFormatMemory = 0;
    static constexpr int kFormatNative = 1;
    static constexpr int kFormatQzb = 2;
    static constexpr int kFormatAscii = 4;
    static constexpr int kFormatMat = 8;
    static constexpr int kFormatBinary = 16;
    static constexpr int kFormatWave = 17;
    static constexpr int kFormatVcd = 18;

    // Runs the import-parameter question on the GUI thread and returns
    // whether the user accepted; see bAskImportParameters.
    using ImportQuestion = bool (*)(ST_QVXE_IMPORTPARAM* poParam);

    // Strips trailing non-printable characters from the path (appends no
    // extension) and allocates the cleared open parameters of the format
    // (none outside the format table).
    QVX_File(int lStorageId, const QString& sPath, int lFormat);
    ~QVX_File();
    QVX_File(const QVX_File&) = delete;
    QVX_File& operator=(const QVX_File&) = delete;

    // Frees the old format's parameters and allocates the new format's as
    // the constructor does, before the new number is used.
    void vSetFormat(int lFormat);
    // Copies the header values and rebuilds the date and time texts.
    void vSetFileInfo(const ST_QVXE_FILEINFO& roInfo);
    // The open parameters with the current path (and, for ASCII, pure
    // binary and WAVE, the import question) filled in; null for a format
    // without them. Owned by the record, valid until the next format change;
    // export code adds its options before the open.
    ST_QVXE_OPENPARAM* poGetFormatSettings();

    QVX_DeviceChannel* poGetSourceChannel(uint32_t i) const;
    QVX_FileChannel* poGetChannel(uint32_t i) const;
    // Clears the channel's slot; the vector keeps its length.
    void vRemoveChannel(const QVX_FileChannel* poChannel);
    // Whether the directory part exists and holds the file name part.
    bool bFileExists() const;
    // The text after the last "/" (the whole path without one).
    QString sGetFileName() const;
    // Stores the path without trailing non-printable characters and with
    // the format's extension appended when its last suffix differs.
    void vSetPath(const QString& sPath);
    // Gives the file on disk a new name in its directory, keeping its last
    // suffix (appended when the name lacks it); a pure binary or WAVE file
    // takes its header file along, and the settings' storage map follows.
    // All or nothing: false with nothing changed for an empty path, a
    // missing file, a name that is empty, "." or ".." or holds "/", an
    // existing target, a file of a multi-file set (several cards, slow
    // channels, split parts) or a failed move. GUI thread.
    bool bRename(const QString& sNewName);
    // Channel mask of a data read (8 words, bit j of word i is channel
    // i*32+j): whether the file channel of the lowest set bit interpolates;
    // false without a bit, beyond the vector or on a cleared slot.
    bool bFirstMaskChannelInterpolated(const uint32_t* pdwMask) const;

    // The engine's import callback of the ASCII, pure binary and WAVE
    // parameters. Called by the engine on the thread that opens the file,
    // inside the open. The question runs on the GUI thread: directly when
    // called there, else posted to it while the opening thread waits for
    // the answer, so the GUI thread must not wait for a lock the opening
    // thread holds. An opening thread whose interruption is requested
    // stops waiting and declines (its owner may be waiting for its end on
    // the GUI thread). Without a GUI
    // application or a registered question it declines. Accepted: the
    // answers are in the record and it returns true; declined: the record
    // is unchanged and it returns false.
    static bool bAskImportParameters(ST_QVXE_IMPORTPARAM* poParam);
    // Registers the dialog side of the question (the dialogs layer does it;
    // null removes it). Any thread.
    static void vSetImportQuestion(ImportQuestion pfnQuestion);

    int lGetStorageId() const { return m_lStorageId; }
    int lGetFormat() const { return m_lFormat; }
    const QString& sGetPath() const { return m_sPath; }
    const QString& sGetDate() const { return m_sDate; }
    const QString& sGetTime() const { return m_sTime; }
    const QString& sGetDateTime() const { return m_sDateTime; }
    uint32_t dwGetFileFlags() const { return m_dwFileFlags; }
    // A file value this program does not interpret (1 for a new record);
    // the signal jobs carry it from a source's record to their result's.
    uint32_t dwGetInfoValue() const { return m_dwInfoValue; }
    void vSetInfoValue(uint32_t dwValue) { m_dwInfoValue = dwValue; }
    uint32_t dwGetNumAChannels() const { return m_dwNumAChannels; }
    uint32_t dwGetNumDChannels() const { return m_dwNumDChannels; }
    uint32_t dwGetHeaderWord() const { return m_dwHeaderWord; }
    uint64_t qwGetHeaderQuadWord() const { return m_qwHeaderQuadWord; }
    uint32_t dwGetMaxBlockSize() const { return m_dwMaxBlockSize.load(std::memory_order_relaxed); }
    uint32_t dwGetShownBlockSize() const { return m_dwShownBlockSize.load(std::memory_order_relaxed); }
    QVXE_FILE_HANDLE hGetHandle() const { return m_hFile; }
    void vSetHandle(QVXE_FILE_HANDLE hFile) { m_hFile = hFile; }
    bool bIsOpen() const { return m_bOpen; }
    void vSetOpen(bool bOpen)
    {
        if (bOpen)
            ++m_dwOpenings;
        m_bOpen = bOpen;
    }
    // How often the record was opened: a block read under one opening is
    // no longer the reader's once the count has moved on (the close in
    // between gave it back to the cache, and the handle may be a new one).
    uint32_t dwGetOpenings() const { return m_dwOpenings; }
    // The open state as the engine interfaces keep it: they change it under
    // both data-access locks (QVX_DataAccessInterface) and read it under
    // either. vSetOpened takes a new handle and counts the opening;
    // vSetClosed marks the file closed by its owner, which a read never
    // undoes by opening it again (only the owner's next open does).
    void vSetOpened(QVXE_FILE_HANDLE hFile)
    {
        m_hFile = hFile;
        m_bClosedByOwner = false;
        vSetOpen(true);
    }
    void vSetClosed()
    {
        m_bOpen = false;
        m_bClosedByOwner = true;
    }
    bool bIsClosedByOwner() const { return m_bClosedByOwner; }
    // Held across filling the open parameters and the engine's open, so
    // that two threads opening the record at once (its owner and a read)
    // never write its parameters together. Taken before any other lock and
    // with none held.
    std::mutex& roGetOpenMutex() { return m_oOpenMutex; }
    // A number that names this record for its whole life and is never
    // given to another record while the program runs.
    uint64_t qwGetSerial() const { return m_qwSerial; }
    int lGetAsciiSelector() const { return m_lAsciiSelector; }
    // 0 clears, 1 sets bit 28, 2 sets bit 29 of the ASCII flags word.
    void vSetAsciiSelector(int lSelector) { m_lAsciiSelector = lSelector; }
    int lGetAsciiValueOption() const { return m_lAsciiValueOption; }
    void vSetAsciiValueOption(int lOption) { m_lAsciiValueOption = lOption; }
    QReadWriteLock& roGetDataLock() { return m_oDataLock; }
    QVector<QVX_DeviceChannel*>& voGetSourceChannels() { return m_voSourceChannels; }
    QVector<QVX_FileChannel*>& voGetChannels() { return m_voChannels; }
    // Set when the record was opened by an import of the user.
    bool bIsImported() const { return m_bImported; }
    void vSetImported(bool bImported) { m_bImported = bImported; }
    // File mode word of the engine's file status, stored by the channel
    // reading; the import tests its lowest three bits.
    uint32_t dwGetFileMode() const { return m_dwFileMode; }
    void vSetFileMode(uint32_t dwMode) { m_dwFileMode = dwMode; }
    // Preview state of the normal (bABA false) or the ABA slow data:
    // kPreviewUnchecked, kPreviewAvailable, kPreviewDeclined (not to be
    // computed while the record lives) or kPreviewToCompute. Written by the
    // preview worker and, between its passes, by the preview widget.
    static constexpr int kPreviewUnchecked = 1;
    static constexpr int kPreviewAvailable = 2;
    static constexpr int kPreviewDeclined = 3;
    static constexpr int kPreviewToCompute = 4;
    int lGetPreviewState(bool bABA) const { return m_alPreviewState[bABA ? 1 : 0]; }
    void vSetPreviewState(bool bABA, int lState) { m_alPreviewState[bABA ? 1 : 0] = lState; }
    int iGetNumSourceChannels() const { return m_voSourceChannels.size(); }
    int iGetNumChannels() const { return m_voChannels.size(); }

private:
    void vAllocFormatBlock();
    void vFreeFormatBlock();

    std::atomic<QVXE_FILE_HANDLE> m_hFile{nullptr};
    uint32_t m_dwReserved = 0;
    int m_lStorageId;
    int m_lFormat;
    uint32_t m_dwFileFlags = 0;
    uint32_t m_dwInfoValue = 1;
    uint32_t m_dwNumAChannels = 0;
    uint32_t m_dwNumDChannels = 0;
    uint32_t m_dwHeaderWord = 0;
    uint8_t m_byStoreDay = 0;
    uint8_t m_byStoreMonth = 0;
    uint16_t m_wStoreYear = 0;
    uint8_t m_byStoreSecond = 0;
    uint8_t m_byStoreMinute = 0;
    uint16_t m_wStoreHour = 0;
    // Read by display threads while the end of a run reads the file's record
    // again on the GUI thread; each value stands alone.
    std::atomic<uint32_t> m_dwMaxBlockSize{0};
    std::atomic<uint32_t> m_dwShownBlockSize{0};
    int m_alOptions[2] = {1, 1};
    int m_lAsciiValueOption = 16;
    uint64_t m_qwHeaderQuadWord = 0;
    // Name of a format-0 file; the records of this program leave it null.
    const wchar_t* m_pwszName = nullptr;
    QString m_sPath;
    QString m_sDate;
    QString m_sTime;
    QString m_sDateTime;
    QString m_sSpare;
    QReadWriteLock m_oDataLock;
    int m_lAsciiSelector = 0;
    // Data threads look at it while the GUI thread closes the file.
    std::atomic<bool> m_bOpen{false};
    std::atomic<uint32_t> m_dwOpenings{0};
    std::atomic<bool> m_bClosedByOwner{false};
    std::mutex m_oOpenMutex;
    const uint64_t m_qwSerial = qwNextSerial();
    static uint64_t qwNextSerial()
    {
        static std::atomic<uint64_t> s_qwNext{1};
        return s_qwNext.fetch_add(1);
    }
    // Format the block was allocated for; a block is freed only as that.
    int m_lBlockFormat = -1;
    ST_QVXE_OPENPARAM* m_poFormatBlock = nullptr;
    std::wstring m_wsPath;
    QVector<QVX_DeviceChannel*> m_voSourceChannels;
    QVector<QVX_FileChannel*> m_voChannels;
    QMap<int, QString> m_oExtensions;
    bool m_bImported = false;
    uint32_t m_dwFileMode = 0;
    std::atomic<int> m_alPreviewState[2] = {{kPreviewUnchecked}, {kPreviewUnchecked}};
};
