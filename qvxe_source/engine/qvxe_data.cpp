// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData: construction, settings, the file list and the per-handle
// operations. The hardware side (hardware files, card map, card-done bits,
// push, output mapping) is in qvxe_data_hw.cpp.
#include "qvxe_data.h"
#include "qvxe_replacejournal.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <new>

#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_formats.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_preview_set.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

constexpr uint32_t kGeneralBool = 0x20000001;
constexpr uint32_t kCacheSizeInt = 0x20100002;
constexpr uint32_t kGeneralInt = 0x20000002;
constexpr uint32_t kHiddenDouble = 0x20040008;
constexpr uint64_t kMiB = 1ull << 20;

// The id's numeric value is the slot in m_apoCaches, which has five entries and is indexed without
// a check. The QVXECacheId values used here must therefore stay within 0 to 4.
size_t nCacheIndex(QVXECacheId eId)
{
    return static_cast<size_t>(eId);
}

}  // namespace

// ---- construction ----

uint32_t QVXEData::dwCacheCeilingMB(int64_t llRamBytes, int64_t llMaxMemoryBytes)
{
    // A machine whose RAM cannot be read is sized by the memory limit.
    int64_t llBytes = llRamBytes > 0 ? std::min(llRamBytes, llMaxMemoryBytes) : llMaxMemoryBytes;
    // A negative size counts as 0 before the cast, since it would otherwise turn into a huge
    // unsigned number. The shift drops any part of a MiB.
    const uint64_t qwMB = static_cast<uint64_t>(std::max<int64_t>(llBytes, 0)) >> 20;
    // Both rules meet at the switch, so the ceiling never jumps: 16383 MiB gives 8191, 16384 gives
    // 8192, and 65536 gives 57344.
    const uint64_t qwCeiling = qwMB < 16384 ? qwMB / 2 : qwMB - 8192;
    // The result becomes the upper limit of settings whose lower limit is 1, and it is cast to
    // int32_t there. It therefore has to lie between 1 and INT32_MAX.
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(qwCeiling, 1), INT32_MAX));
}

uint64_t QVXEData::qwSortCacheBytes(int64_t llRamBytes)
{
    // The fallback of 1 GiB is what a machine with 8 GiB of RAM would get from the formula below.
    if (llRamBytes <= 0)
        return 1ull << 30;
    // Each whole MiB of RAM contributes 128 KiB, which is one eighth. With 16 GiB that is 16384 <<
    // 17, or 2 GiB.
    return (static_cast<uint64_t>(llRamBytes) >> 20) << 17;
}

QVXEData::QVXEData(QVXESettings* poSettings) : m_poSettings(poSettings)
{
    // The caches come before the settings because the callbacks made in vRegisterSettings reach
    // into them through poGetCache.
    for (auto& roCache : m_apoCaches)
        roCache.reset(new QVXECache());
    // The ceiling has to be known before vRegisterSettings runs, which copies it into the limits
    // of the three cache-size settings. Later changes to m_dwCeilingMB would not reach them.
    m_dwCeilingMB = dwCacheCeilingMB(llGetTotalRAM(), llGetMaxMemory());
    vRegisterSettings();
    // These two caches have no size setting of their own, so their sizes are fixed here: a share
    // of the RAM for sorted blocks and 1 MiB for comments.
    poGetCache(QVXECacheId::Sort)->dwSetup(qwSortCacheBytes(llGetTotalRAM()), QVXECache::kElemSort);
    poGetCache(QVXECacheId::Comment)->dwSetup(kMiB, QVXECache::kElemRaw);
}

QVXEData::~QVXEData()
{
    std::vector<OpenFile> oFiles;
    {
        // The list is emptied and the hardware slots are cleared in one step under the lock. The
        // waiting and closing below then work on the local copy, with the mutex free for calls
        // that still have to give their use back.
        std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
        oFiles.swap(m_oFiles);
        m_poInputHwFile = nullptr;
        m_poOutputHwFile = nullptr;
    }
    // The error is read once, so all files closed here get the same abort flag even if the stored
    // value changes in between.
    const bool bAbort = dwGetAcqError() != 0;
    for (OpenFile& roEntry : oFiles) {
        vWaitForUses(roEntry.poFile);
        dwCloseTaken(roEntry.poFile, roEntry.poJournal, bAbort);
    }
    // Files are gone first: their destructors give their blocks back.
    for (auto& roCache : m_apoCaches)
        roCache->vClear();
}

// Ties each setting id to an atomic member of this object, so the getters read the current value
// without a lock or a search. The defaults passed here match the initialisers in the class; a
// change to one needs the same change in the other.
void QVXEData::vRegisterSettings()
{
    QVXESettings* S = m_poSettings;
    // Called at registration, this lambda returns the actual callback for one cache. The inner
    // lambda copies this and eId, so it stays valid after vRegisterSettings has returned and the
    // outer one is gone.
    auto vReconfigure = [this](QVXECacheId eId) {
        return [this, eId] { poGetCache(eId)->vClearConfigured(); };
    };
    // Sorted blocks made with other interpolation settings must not be
    // handed out again.
    auto vDropInterpolated = [this] {
        poGetCache(QVXECacheId::Sort)->vRemoveSortBlocksOfKind(QVXE_REQ_INTERPOLATED);
    };
    // The conversion cannot turn negative, as dwCacheCeilingMB stops at INT32_MAX.
    const int32_t lCeiling = static_cast<int32_t>(m_dwCeilingMB);

    S->bAddSetup(new QVXESetupBool(20002, kGeneralBool, "CacheAutoSetup",
                                   "All cache settings are done automatically", true,
                                   &m_bCacheAutoSetup));
    S->bAddSetup(new QVXESetupBool(20007, kGeneralBool, "WaitCardReady",
                                   "Wait until data acquisition is complete before transfer", false,
                                   &m_bWaitCardReady));
    S->bAddSetup(new QVXESetupBool(20008, kGeneralBool, "SimulatedHDWrite",
                                   "Skip writing data to disk", false, &m_bSimulatedHDWrite));
    S->bAddSetup(new QVXESetupBool(20010, kGeneralBool, "OutputWrapAround",
                                   "If end of output file is reached, restart at beginning", true,
                                   &m_bOutputWrapAround));
    S->bAddSetup(new QVXESetupBool(20013, kGeneralBool, "DataPrefetch",
                                   "Read next data block in advance while processing last", false,
                                   &m_bDataPrefetch));
    S->bAddSetup(new QVXESetupBool(20023, kGeneralBool, "StartDataPrefetchThread",
                                   "Start the thread for data prefetching", false, &m_bStartPrefetch));
    S->bAddSetup(new QVXESetupBool(20016, kGeneralBool, "CalculatePreviewData",
                                   "Calculate preview data during standard mode acquisition", true,
                                   &m_bCalculatePreview));
    S->bAddSetup(new QVXESetupBool(20020, kGeneralBool, "StartPreviewThread",
                                   "Start the thread for preview data calculation", true,
                                   &m_bStartPreviewThread));
    // Border expansion, factor, width and resolution factor all shape the interpolated samples.
    // Each of the four therefore carries the callback that drops the interpolated blocks; a new
    // setting that changes the result would need it too.
    S->bAddSetup(new QVXESetupBool(
        20019, kGeneralBool, "InterpolationExpandBorders",
        "Expand first and last sample to avoid oszillation at start and end of signal", false,
        &m_bInterpExpandBorders, 0, vDropInterpolated));
    S->bAddSetup(new QVXESetupBool(20021, kGeneralBool, "SynchronousIOOnly",
                                   "Do not use Asynchronous IO", false, &m_bSyncIOOnly));
    S->bAddSetup(new QVXESetupBool(
        20022, kGeneralBool, "BypassCache",
        "Bypass engine cache. For high I/O rates. Use with PureBinary format only.", false,
        &m_bBypassCache));
    // A change of one of the three sizes does not resize the cache at once. The callback only
    // takes back the configured state, and the new size is read the next time the cache is set up,
    // for the raw data cache in vConfigureRawCache.
    S->bAddSetup(new QVXESetupInt(20003, kCacheSizeInt, "CacheRawData_MB",
                                  "Size of raw data cache in MBytes", 128, &m_lCacheRawMB, 1, lCeiling,
                                  1, 20002, vReconfigure(QVXECacheId::Raw)));
    S->bAddSetup(new QVXESetupInt(20004, kCacheSizeInt, "CacheRawTimestamp_MB",
                                  "Size of raw timestamp cache in MBytes", 2, &m_lCacheStampsMB, 1,
                                  lCeiling, 1, 20002, vReconfigure(QVXECacheId::Timestamp)));
    S->bAddSetup(new QVXESetupInt(20005, kCacheSizeInt, "CacheRawABAData_MB",
                                  "Size of raw ABA cache in MBytes", 2, &m_lCacheSlowMB, 1, lCeiling, 1,
                                  20002, vReconfigure(QVXECacheId::Slow)));
    S->bAddSetup(new QVXESetupDouble(20009, kHiddenDouble, "SplitSize_MB",
                                     "File will be split if size exceeds value in MBytes",
                                     &m_dSplitSizeMB, 6, 0, 0.0, 0.0, DBL_MAX));
    S->bAddSetup(new QVXESetupDouble(20011, kHiddenDouble, "SplitSize_Samples",
                                     "File will be split if number of samples exceeds value",
                                     &m_dSplitSizeSamples, 0, 0, 0.0, 0.0, DBL_MAX));
    S->bAddSetup(new QVXESetupInt(20014, kGeneralInt, "InterpolationFactor",
                                  "If > 1 then Data will be interpolated", 1, &m_lInterpFactor, 1,
                                  INT32_MAX, 1, 0, vDropInterpolated));
    S->bAddSetup(new QVXESetupInt(
        20015, kGeneralInt, "InterpolationWidth",
        "Number of original samples to the left and right used for interpolation", 32,
        &m_lInterpWidth, 2, INT32_MAX, 1, 0, vDropInterpolated));
    S->bAddSetup(new QVXESetupInt(20018, kGeneralInt, "InterpolationResolutionFactor",
                                  "Increase resolution of interpolated signal by this factor", 16,
                                  &m_lInterpResolution, 1, INT32_MAX, 1, 0, vDropInterpolated));
    S->bAddSetup(new QVXESetupInt(20017, kGeneralInt, "PreviewQueueSize",
                                  "Amount of RAM used by preview data calculation in percent", 30,
                                  &m_lPreviewQueueSize, 1, 100, 1));
}

// Index 0 and 1 pick raw data and timestamps; every other value gives the slow-data size, with no
// error for an index out of range.
uint64_t QVXEData::qwGetRawCacheSetting(uint32_t dwCache) const
{
    const int32_t lMB = dwCache == 0   ? m_lCacheRawMB.load()
                        : dwCache == 1 ? m_lCacheStampsMB.load()
                                       : m_lCacheSlowMB.load();
    // The widening to 64 bits comes before the multiplication, since 4096 MiB already exceeds 32
    // bits. The default of 128 gives 134217728 bytes.
    return static_cast<uint64_t>(std::max<int32_t>(lMB, 0)) * kMiB;
}

void QVXEData::vConfigureRawCache()
{
    QVXECache* poRaw = poGetCache(QVXECacheId::Raw);
    // A cache already in use keeps its size, so repeated calls cost nothing and do not disturb
    // blocks held in it.
    if (!poRaw->bIsConfigured())
        poRaw->dwSetup(qwGetRawCacheSetting(0), QVXECache::kElemRaw);
}

// ---- file host ----

QVXECache* QVXEData::poGetCache(QVXECacheId eId)
{
    return m_apoCaches[nCacheIndex(eId)].get();
}

// Ids count up from 0 and are not handed out again when a file closes. The bookkeeping for closed
// files relies on that, because a file's address can come back with a later file while its id does
// not.
int32_t QVXEData::lNextFileId()
{
    std::lock_guard<std::mutex> oGuard(m_oFileIdMutex);
    return m_lNextFileId++;
}

bool QVXEData::bSettingBool(int32_t lId, bool bDefault) const
{
    const QVXESetup* poSetup = m_poSettings->poFindSetup(lId);
    // The type is checked before the union in the info record is read. A setting that is missing
    // or of another type gives the default instead of a misread member.
    if (!poSetup || (poSetup->dwGetFlags() & QVXE_SETUP_TYPE_MASK) != QVXE_SETUP_TYPE_BOOL)
        return bDefault;
    ST_QVXE_SETUPINFO oInfo;
    // Zeroing first leaves both string pointers null if vGetInfo does not set them, and delete[]
    // on null does nothing.
    std::memset(&oInfo, 0, sizeof(oInfo));
    poSetup->vGetInfo(&oInfo);
    // The key and description in the record are arrays that belong to the receiver. They are
    // released here although only the value is wanted; without this each query would leak both.
    delete[] oInfo.pszKey;
    delete[] oInfo.pszDescription;
    return oInfo.u.stBool.bValue != 0;
}

int32_t QVXEData::lSettingInt(int32_t lId, int32_t lDefault) const
{
    // dynamic_cast passes a null pointer through as null, so an unknown id and a setting of
    // another type both end in the default.
    const QVXESetupInt* poSetup = dynamic_cast<const QVXESetupInt*>(m_poSettings->poFindSetup(lId));
    return poSetup ? poSetup->lGetValue() : lDefault;
}

// Builds a copy of the settings for a file. Each atomic is loaded on its own, so a change made
// meanwhile by another thread may show in some fields and not in others.
QVXEFileSettings QVXEData::oGetFileSettings()
{
    QVXEFileSettings oSet;
    // The transfer buffer settings exist once the hardware is initialised;
    // until then files use their defaults.
    oSet.bBufferAutoSetup = bSettingBool(30001, oSet.bBufferAutoSetup);
    // Negative values become 0 before the cast; -1 would otherwise arrive as a block size of
    // 4294967295 kB.
    oSet.dwBufferBlockSize_kB = static_cast<uint32_t>(
        std::max<int32_t>(lSettingInt(30002, static_cast<int32_t>(oSet.dwBufferBlockSize_kB)), 0));
    oSet.bStartPreviewThread = m_bStartPreviewThread.load();
    oSet.bCalculatePreviewData = m_bCalculatePreview.load();
    // The factor, width and resolution factor are held to at least 1, so a file never sees 0 or a
    // negative number wrapped to a large unsigned one.
    oSet.dwInterpolationFactor = static_cast<uint32_t>(std::max<int32_t>(m_lInterpFactor.load(), 1));
    oSet.dwInterpolationWidth = static_cast<uint32_t>(std::max<int32_t>(m_lInterpWidth.load(), 1));
    oSet.dwInterpolationResolutionFactor =
        static_cast<uint32_t>(std::max<int32_t>(m_lInterpResolution.load(), 1));
    oSet.bInterpolationExpandBorders = m_bInterpExpandBorders.load();
    oSet.bDataPrefetch = m_bDataPrefetch.load();
    oSet.bStartDataPrefetchThread = m_bStartPrefetch.load();
    return oSet;
}

QVXEPreviewSettings QVXEData::oGetPreviewSettings()
{
    QVXEPreviewSettings oSet;
    oSet.bCalculatePreviewData = m_bCalculatePreview.load();
    oSet.bStartPreviewThread = m_bStartPreviewThread.load();
    oSet.lPreviewQueueSize = m_lPreviewQueueSize.load();
    oSet.dSplitSizeMB = m_dSplitSizeMB.load();
    oSet.dSplitSizeSamples = m_dSplitSizeSamples.load();
    oSet.bBypassCache = m_bBypassCache.load();
    return oSet;
}

// ---- file list ----

void QVXEData::FileRef::vReset()
{
    // The use is given back only when both pointers are set, and both are cleared right after. A
    // second vReset, or the destructor after an explicit one, therefore does not count down twice.
    if (m_poData && m_poFile)
        m_poData->vRelease(m_poFile);
    m_poData = nullptr;
    m_poFile = nullptr;
    m_poJournal.reset();
}

QVXEData::FileRef QVXEData::oFind(QVXE_FILE_HANDLE hFile)
{
    // Addresses are compared only: a handle is never followed before it is
    // known to be an open file. The use is counted before the list mutex
    // goes, so a close that takes the file out next waits for it.
    FileRef oRef;
    // Search and count happen under one lock. Were the mutex released between them, a close could
    // take the file out, find no use and destroy it before the count went up.
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    for (const OpenFile& roEntry : m_oFiles) {
        if (static_cast<void*>(roEntry.poFile) == hFile) {
            // operator[] starts a missing entry at 0, so the first use makes it 1. The count is
            // raised before oRef is filled: if the map cannot allocate, oRef is still empty and
            // nothing is given back by mistake.
            ++m_oUses[roEntry.poFile];
            oRef.m_poData = this;
            oRef.m_poFile = roEntry.poFile;
            oRef.m_poJournal = roEntry.poJournal;
            break;
        }
    }
    return oRef;
}

QVXEData::FileRef QVXEData::oAcquireFile(QVXE_FILE_HANDLE hFile)
{
    FileRef oRef = oFind(hFile);
    if (!oRef && bLog())
        vLogMessage(0, "QVXEData::poGetFileByHandle - file not found in list\n");
    return oRef;
}

QVXEFileVirt* QVXEData::poGetFileByHandle(QVXE_FILE_HANDLE hFile)
{
    // The temporary FileRef ends with this statement, so the pointer comes back without a counted
    // use. A close on another thread would not wait for whoever holds it.
    return oAcquireFile(hFile).get();
}

// bQualified changes only the wording of the log line. An unknown handle leaves two lines in the
// log, the general one from oAcquireFile and then the one naming the operation.
QVXEData::FileRef QVXEData::oLookup(QVXE_FILE_HANDLE hFile, const char* pszName, bool bQualified)
{
    FileRef oRef = oAcquireFile(hFile);
    if (!oRef && bLog()) {
        if (bQualified)
            vLogMessage(0, "QVXEData::%s - handle not found\n", pszName);
        else
            vLogMessage(0, "%s - handle not found\n", pszName);
    }
    return oRef;
}

uint32_t QVXEData::dwOpenFile(uint32_t dwType, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                              QVXE_FILE_HANDLE* phFile)
{
    // Without a place for the handle the file could never be closed.
    if (!phFile)
        return QVXE_ERR_INVALID_REQUEST;
    *phFile = nullptr;
    // The type is settled before anything touches the disk, so an unknown type needs no cleanup.
    const QVXEFormat* poFormat = poFindFormat(dwType);
    if (!poFormat) {
        if (bLog())
            vLogMessage(0, "QVXEData::dwOpenFile - unknown file type %d\n", static_cast<int>(dwType));
        return QVXE_ERR_UNKNOWN_FILE_TYPE;
    }
    // Both are declared outside the try block so that the handler for bad_alloc can still reach
    // them. They start out null, which makes its cleanup valid at any point of the open.
    QVXEFileVirt* poFile = nullptr;
    std::shared_ptr<QVXEReplaceJournal> poJournal;
    // Whatever a failed open wrote goes again (a reader's side files, a
    // writer's first files), and a set it was to replace comes back.
    auto vDiscard = [&poJournal] {
        if (poJournal)
            poJournal->vDiscard();
    };
    try {
        // Files in memory and opens without a path have nothing on disk to restore, so they get no
        // journal. The checks of poJournal further on depend on it being null then.
        if (dwType != QVXE_FILETYPE_MEMORY && poParam && poParam->pwszPath && poParam->pwszPath[0]) {
            poJournal = std::make_shared<QVXEReplaceJournal>();
            const wchar_t* pwszHeader = dwType == QVXE_FILETYPE_ASCII    ? L"_asciiheader.txt"
                                        : dwType == QVXE_FILETYPE_BINARY ? L"_binheader.txt"
                                        : dwType == QVXE_FILETYPE_WAVE   ? L"_wavheader.txt"
                                                                         : nullptr;
            // The journal begins before the file object is created, because it has to know the
            // existing set before the new file can replace any of it. Types other than ASCII,
            // binary and wave pass no header suffix.
            poJournal->vBegin(poParam->pwszPath, pwszHeader, (dwMode & QVXE_OPENMODE_CREATE) != 0,
                              (dwMode & QVXE_OPENMODE_OVERWRITE) != 0);
        }
        // An error here returns without deleting poFile, so a create function that fails must
        // clean up its own object and not leave one behind for the caller.
        uint32_t dwErr = poFormat->pfnCreate(this, poParam, dwMode, &poFile);
        if (dwErr) {
            vDiscard();
            return dwErr;
        }
        dwErr = poFile->dwOpen();
        if (dwErr) {
            // The file object goes before the journal removes or restores files, so the two do not
            // work on the same files at once.
            delete poFile;
            vDiscard();
            if (bLog())
                vLogMessage(0, "QVXEData::dwOpenFile - could not open file\n");
            return dwErr;
        }
        poFile->vStartWorkerThread();
        // vStartWorkerThread returns nothing, so the worker itself is asked whether it runs. The
        // file is already open at this point; it is closed as aborted, its files are removed, and
        // only then does the journal bring back the old set.
        if (!poFile->poGetWorker()->bIsRunning()) {
            poFile->dwClose(true);
            poFile->dwDeleteFiles();
            delete poFile;
            vDiscard();
            if (bLog())
                vLogMessage(0, "QVXEData::dwOpenFile - not enough memory\n");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        // The file enters the list last, when it is open and its worker runs, so other threads
        // cannot find it half made. The caller's handle is set after that and stays null on each
        // failure.
        std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
        m_oFiles.push_back(OpenFile{poFile, poJournal});
    } catch (const std::bad_alloc&) {
        delete poFile;
        vDiscard();
        if (bLog())
            vLogMessage(0, "QVXEData::dwOpenFile - not enough memory\n");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    *phFile = poFile;
    return 0;
}

QVXEFileVirt* QVXEData::poTakeFromList(QVXE_FILE_HANDLE hFile,
                                      std::shared_ptr<QVXEReplaceJournal>* ppoJournal)
{
    // Out of the list first: from here no lookup can reach the object.
    QVXEFileVirt* poFile = nullptr;
    std::lock_guard<std::mutex> oGuard(m_oFileListMutex);
    for (auto it = m_oFiles.begin(); it != m_oFiles.end(); ++it) {
        if (static_cast<void*>(it->poFile) != hFile)
            continue;
        poFile = it->poFile;
        if (ppoJournal)
            *ppoJournal = it->poJournal;
        m_oFiles.erase(it);
        break;
    }
    // A reader may give back a block of the file from now on, while its
    // close still runs.
    if (poFile) {
        // The retired mutex is taken inside the file-list mutex. Code holding the retired mutex
        // must therefore never ask for the file-list mutex, or two threads could block each other.
        std::lock_guard<std::mutex> oRetired(m_oRetiredMutex);
        // The entry is made while the list is still locked, so a handle is found either in the
        // list or here and never in neither. bClosing starts as true and is cleared by vEndRetire.
        m_oRetired.push_back(Retired{hFile, poFile->lGetFileId(), true});
    }
    // The slot is cleared in the same locked step as the removal, so no thread can fetch a
    // hardware file that is about to be destroyed. The other slot is tested separately because one
    // file may fill both.
    if (poFile && m_poInputHwFile == poFile)
        m_poInputHwFile = nullptr;
    if (poFile && m_poOutputHwFile == poFile)
        m_poOutputHwFile = nullptr;
    return poFile;
}

uint32_t QVXEData::dwCloseFile(QVXE_FILE_HANDLE hFile)
{
    std::shared_ptr<QVXEReplaceJournal> poJournal;
    QVXEFileVirt* poFile = poTakeFromList(hFile, &poJournal);
    if (!poFile) {
        if (bLog())
            vLogMessage(0, "QVXEData::dwCloseFile - handle not found\n");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    // No new use can find the file now; the calls still running on it and
    // the pushes still storing into it finish first.
    vWaitForUses(poFile);
    // The id is read now because dwCloseTaken destroys the object, and vEndRetire needs the id
    // afterwards.
    const int32_t lFileId = poFile->lGetFileId();
    // A stored acquisition error turns the close into an abort, whichever file is being closed.
    const uint32_t dwResult = dwCloseTaken(poFile, poJournal, dwGetAcqError() != 0);
    vEndRetire(lFileId);
    return dwResult;
}

void QVXEData::vEndRetire(int32_t lFileId)
{
    {
        // The inner scope releases the mutex before vDropRetiredIfFree locks it again; std::mutex
        // is not recursive, so keeping it would block this thread for good.
        std::lock_guard<std::mutex> oGuard(m_oRetiredMutex);
        for (Retired& roEntry : m_oRetired)
            if (roEntry.lFileId == lFileId)
                roEntry.bClosing = false;
    }
    vDropRetiredIfFree(lFileId);
}

void QVXEData::vDropRetiredIfFree(int32_t lFileId)
{
    // Only a close that had ended before the look at the cache counts: a
    // reader giving its block back while the close still runs sees the
    // blocks of the others not yet detached, and would take their way
    // back. Once the close has ended no block of the file can be taken
    // any more, so no hold found now means none ever again.
    bool bEnded = false;
    {
        std::lock_guard<std::mutex> oGuard(m_oRetiredMutex);
        for (const Retired& roEntry : m_oRetired)
            bEnded |= roEntry.lFileId == lFileId && !roEntry.bClosing;
    }
    // The cache is asked with the retired mutex released, which keeps that mutex a leaf.
    if (!bEnded || poGetCache(QVXECacheId::Sort)->bHoldsOwnerBlocks(lFileId))
        return;
    std::lock_guard<std::mutex> oGuard(m_oRetiredMutex);
    // Entries are matched by file id and not by handle, since another closed file may have had the
    // same address and still have blocks out.
    m_oRetired.erase(std::remove_if(m_oRetired.begin(), m_oRetired.end(),
                                    [lFileId](const Retired& r) { return r.lFileId == lFileId; }),
                     m_oRetired.end());
}

uint32_t QVXEData::dwFreeRetiredBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId, uint32_t dwFlags)
{
    // The handle may name a file opened since at the same address: its own
    // blocks were tried first, so only the closed files' are left here.
    std::vector<int32_t> oIds;
    {
        // Only the ids are copied under the lock, so the calls into the cache run without it. One
        // handle can yield several ids when files were opened and closed in turn at the same
        // address.
        std::lock_guard<std::mutex> oGuard(m_oRetiredMutex);
        for (const Retired& roEntry : m_oRetired)
            if (roEntry.hFile == hFile)
                oIds.push_back(roEntry.lFileId);
    }
    QVXECache* poSort = poGetCache(QVXECacheId::Sort);
    uint32_t dwResult = QVXE_ERR_FILE_NOT_FOUND;
    for (int32_t lFileId : oIds) {
        // The closed files are tried in the order they left the list, and the first that accepts
        // the block ends the search. With ids 3 and 7 under one handle, 7 is asked only if 3 does
        // not hold the block.
        if (poSort->bUnlockOwnerBlock(lFileId, dwBlockId, 1, (dwFlags & 1) != 0))
            dwResult = 0;
        // Giving back a block may have been the last hold on the file, so its entry is checked
        // each time. Without this, entries would pile up and old handles would keep matching.
        vDropRetiredIfFree(lFileId);
        if (dwResult == 0)
            break;
    }
    return dwResult;
}

uint32_t QVXEData::dwCloseTaken(QVXEFileVirt* poFile, const std::shared_ptr<QVXEReplaceJournal>& roJournal,
                                bool bAbort)
{
    const uint32_t dwResult = poFile->dwClose(bAbort);
    // Applies only to a failed close of a copy destination. Any other file keeps what it has on
    // disk after a failed close, so a cut recording is not thrown away.
    if (roJournal && dwResult && roJournal->bIsCopyTarget()) {
        // A copy whose headers could not be completed would be taken for
        // the whole file; the set it was to replace is worth more.
        poFile->dwDeleteFiles();
        roJournal->vDiscard();
    }
    // The list of given-up files has to be copied out before the object is deleted, as the journal
    // needs it afterwards for the commit.
    const std::vector<std::wstring> oGivenUp = poFile->oGivenUpFiles();
    delete poFile;
    // The commit follows whatever the close returned, and it comes after the object is gone. The
    // caller still gets the result of the close, not of the cleanup.
    if (roJournal)
        roJournal->vCommit(oGivenUp);
    return dwResult;
}

// ---- per-handle operations ----

uint32_t QVXEData::dwGetFileInfo(QVXE_FILE_HANDLE hFile, uint32_t, ST_QVXE_FILEINFO* poInfo)
{
    // Despite its name, poFile is a FileRef here and in the operations below. It keeps the object
    // alive until the return, so a close on another thread waits for this call.
    FileRef poFile = oLookup(hFile, "dwGetFileInfo", true);
    uint32_t dwErr = poFile ? poFile->dwGetFileInfo(poInfo) : QVXE_ERR_INVALID_FILE_HANDLE;
    // On failure the record is cleared, so a caller that ignores the error reads zeros and not
    // leftovers from an earlier query.
    if (dwErr && poInfo)
        std::memset(poInfo, 0, sizeof(*poInfo));
    return dwErr;
}

uint32_t QVXEData::dwGetChannelInfo(QVXE_FILE_HANDLE hFile, uint32_t dwIndex, uint32_t dwKind,
                                    uint32_t, ST_QVXE_CHINFO* poInfo)
{
    FileRef poFile = oLookup(hFile, "dwGetChannelInfo", true);
    uint32_t dwErr =
        poFile ? poFile->dwGetChannelInfo(dwIndex, dwKind, poInfo) : QVXE_ERR_INVALID_FILE_HANDLE;
    if (dwErr && poInfo)
        std::memset(poInfo, 0, sizeof(*poInfo));
    return dwErr;
}

uint32_t QVXEData::dwSetChannelInfo(QVXE_FILE_HANDLE hFile, uint32_t dwIndex, uint32_t dwKind,
                                    const ST_QVXE_CHINFO* poInfo)
{
    FileRef poFile = oLookup(hFile, "dwSetChannelInfo", true);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    ST_QVXE_FILEINFO oInfo;
    // A file without any channels is about to get its first ones, so the raw data cache is set up
    // now, before data can arrive. If the query fails this step is skipped, and the call below
    // reports its own result.
    if (poFile->dwGetFileInfo(&oInfo) == 0 && oInfo.NumAChannels == 0 && oInfo.NumDChannels == 0)
        vConfigureRawCache();
    return poFile->dwSetChannelInfo(dwIndex, dwKind, poInfo);
}

uint32_t QVXEData::dwReadBlock(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                               ST_QVXE_BLOCKRESULT* poResult, bool bReadOnce)
{
    FileRef poFile = oLookup(hFile, "dwReadBlock", true);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // A stored acquisition error refuses reads of every file, not just the one recording, until it
    // is cleared. The handle is checked first here, whereas dwReadFileStatus looks at the error
    // first.
    if (const uint32_t dwAcq = dwGetAcqError()) {
        if (bLog())
            vLogMessage(0, "%s - an error occured during acquisition\n", "dwReadBlock");
        return dwAcq;
    }
    return poFile->dwReadBlock(poRequest, poResult, bReadOnce);
}

uint32_t QVXEData::dwFreeBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId, uint32_t dwFlags)
{
    // A block read before its file closed is given back through the old
    // handle: the close left it to its reader.
    FileRef poFile = oFind(hFile);
    if (poFile) {
        const uint32_t dwErr = poFile->dwFreeBlock(dwBlockId, dwFlags);
        // Only "block not found" leads on to the closed files. Success and any other error belong
        // to the open file and are final.
        if (dwErr != QVXE_ERR_BLOCK_NOT_FOUND)
            return dwErr;
        // The use of the open file is given back before the closed files are searched, so a close
        // of it does not wait for work that no longer concerns it.
        poFile.vReset();
        // If no closed file holds the block either, the caller gets the open file's own error and
        // not the one from the second search.
        return dwFreeRetiredBlock(hFile, dwBlockId, dwFlags) == 0 ? 0 : dwErr;
    }
    const uint32_t dwErr = dwFreeRetiredBlock(hFile, dwBlockId, dwFlags);
    if (dwErr && bLog()) {
        vLogMessage(0, "QVXEData::poGetFileByHandle - file not found in list\n");
        vLogMessage(0, "QVXEData::%s - handle not found\n", "dwFreeBlock");
    }
    return dwErr;
}

uint32_t QVXEData::dwWriteBlock(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                                const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples)
{
    FileRef poFile = oLookup(hFile, "dwWriteBlock", true);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // Written 16-bit acquired data also feeds the file's previews.
    return poFile->dwWriteBlock(poRequest, poData, dwSamples, true);
}

uint32_t QVXEData::dwReadPreviewData(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                                     ST_QVXE_BLOCKRESULT* poResult)
{
    FileRef poFile = oLookup(hFile, "dwReadPreviewData", true);
    return poFile ? poFile->dwReadPreviewData(poRequest, poResult) : QVXE_ERR_INVALID_FILE_HANDLE;
}

uint32_t QVXEData::dwFreePreviewBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId)
{
    FileRef poFile = oLookup(hFile, "dwFreePreviewBlock", false);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return poFile->dwFreePreviewBlock(dwBlockId);
}

uint32_t QVXEData::dwSetFileCommand(QVXE_FILE_HANDLE hFile, uint32_t dwCommand)
{
    FileRef poFile = oLookup(hFile, "dwSetFileCommand", false);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // The plain numbers 32 and 8 are accepted as second codes for stopping the previews and for
    // the abort. The argument of dwStartPreview selects the kind: 0 the normal preview, 1 the slow
    // one.
    switch (dwCommand) {
    case QVXE_FILECMD_STARTPREVIEW: return poFile->dwStartPreview(0);
    case QVXE_FILECMD_STOPPREVIEW:
    case 32: return poFile->dwStopPreview();
    case QVXE_FILECMD_ABORT:
    case 8: return poFile->dwAbort();
    case QVXE_FILECMD_STARTSLOWPREVIEW: return poFile->dwStartPreview(1);
    case QVXE_FILECMD_LOADSPLITFILES: return poFile->dwLoadSplitFiles();
    default:
        if (bLog())
            vLogMessage(0, "%s - unknown file command %u\n", "dwSetFileCommand", dwCommand);
        return QVXE_ERR_NOT_SUPPORTED;
    }
}

uint32_t QVXEData::dwCacheFreeBytes()
{
    QVXECache* poRaw = poGetCache(QVXECacheId::Raw);
    // An unconfigured cache holds nothing yet, so the whole size setting counts as free.
    uint64_t qwFree = qwGetRawCacheSetting(0);
    if (poRaw->bIsConfigured()) {
        // Bytes reserved for an in-memory file are as good as taken: a
        // recording sized by this value must find them. A cache set up
        // smaller than what it still holds has no room.
        const uint64_t qwCapacity = poRaw->qwGetCapacity();
        // Only locked and reserved bytes count as taken; blocks that merely sit in the cache do
        // not. With a capacity of 128 MiB, 100 locked and 40 reserved, the result is 0, where a
        // plain unsigned subtraction would wrap to a huge number.
        const uint64_t qwTaken = poRaw->qwGetLockedBytes() + poRaw->qwGetReservedTotal();
        qwFree = qwCapacity > qwTaken ? qwCapacity - qwTaken : 0;
    }
    // The status word has 32 bits, so 4 GiB or more is reported as 4294967295 and not cut to its
    // low bits.
    return static_cast<uint32_t>(std::min<uint64_t>(qwFree, 0xFFFFFFFFu));
}

uint32_t QVXEData::dwReadFileStatus(QVXE_FILE_HANDLE hFile, uint32_t dwType, uint32_t* pdwOut)
{
    if (const uint32_t dwAcq = dwGetAcqError()) {
        if (bLog())
            vLogMessage(0, "%s - an error occured during acquisition\n", "dwReadFileStatus");
        return dwAcq;
    }
    // Free cache room does not depend on a file, so this is answered before the handle is looked
    // up. A null pdwOut is accepted here, while the types below refuse it.
    if (dwType == QVXE_FILESTATUS_CACHEFREE) {
        if (pdwOut)
            *pdwOut = dwCacheFreeBytes();
        return 0;
    }
    // The range test relies on the status constants lying in one block between these two. It comes
    // before the lookup, so a wrong type is reported as such even with a bad handle.
    if (dwType < QVXE_FILESTATUS_PROGRESS || dwType > QVXE_FILESTATUS_SLOWPOSITIONS) {
        if (bLog())
            vLogMessage(0, "%s - requested invalid status type\n", "dwReadFileStatus");
        return QVXE_ERR_FILE_GENERAL;
    }
    FileRef poFile = oLookup(hFile, "dwReadFileStatus", false);
    if (!poFile)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // A recording whose worker failed (a full disk) is cut where the worker
    // stopped: its progress and positions would tell a complete file.
    if (const uint32_t dwFailed = poFile->poGetWorker()->dwGetResult()) {
        if (bLog())
            vLogMessage(0, "%s - an error occured during acquisition\n", "dwReadFileStatus");
        return dwFailed;
    }
    if (!pdwOut)
        return QVXE_ERR_INVALID_REQUEST;
    // A value that does not exist for the file (no preview of that kind, no
    // card yet) is refused rather than left to whatever the caller's word
    // held.
    switch (dwType) {
    case QVXE_FILESTATUS_PROGRESS: {
        const uint32_t dwErr = poFile->dwGetProgress(pdwOut);
        // The finishing makes the lengths final (complete) before it knows
        // whether the last writes failed: all of it only once the worker is
        // through, so that a failure found there never shows as 100 %. (A
        // worker that stops finishing on a failure has set it before.)
        if (dwErr == 0 && *pdwOut >= 100000) {
            if (poFile->poGetWorker()->bIsFinishing())
                *pdwOut = 99999;
            else if (const uint32_t dwFailed = poFile->poGetWorker()->dwGetResult())
                return dwFailed;
        }
        return dwErr;
    }
    case QVXE_FILESTATUS_PREVIEW:
    case QVXE_FILESTATUS_SLOWPREVIEW: {
        // The start value marks "nothing written". The call can succeed without setting it, which
        // is then reported as no data, and the caller's word is left untouched in both failing
        // cases.
        uint32_t dwValue = ~0u;
        const uint32_t dwErr =
            poFile->dwGetPreviewProgress(&dwValue, dwType == QVXE_FILESTATUS_PREVIEW ? 0 : 1);
        if (dwErr)
            return dwErr;
        if (dwValue == ~0u)
            return QVXE_ERR_FILE_NO_DATA;
        *pdwOut = dwValue;
        return 0;
    }
    case QVXE_FILESTATUS_PREVIEWBUSY: return poFile->dwGetPreviewBusy(pdwOut);
    // The range test above leaves just the two position types for this branch. A new status type
    // inside that range would land here too unless it gets its own case.
    default:
        if (poFile->dwGetNumCards() == 0)
            return QVXE_ERR_FILE_NO_DATA;
        // Up to QVXE_FILESTATUS_MAXWORDS words may be written, so a caller passing a single word
        // would be overrun with these types.
        poFile->vGetChannelPositions(dwType == QVXE_FILESTATUS_POSITIONS ? 0 : 1, pdwOut,
                                     QVXE_FILESTATUS_MAXWORDS);
        return 0;
    }
}

uint32_t QVXEData::dwReadTimeStamps(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    uint32_t dwFirst, uint32_t dwCount, ST_QVXE_TIMESTAMP* poOut,
                                    uint32_t* pdwRead)
{
    FileRef poFile = oLookup(hFile, "dwReadTimeStamps", false);
    if (!poFile) {
        // The count is set to 0 for an unknown handle, so a caller that goes by the count alone
        // does not walk through stale entries.
        if (pdwRead)
            *pdwRead = 0;
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    return poFile->dwReadTimeStamps(poRequest, dwFirst, dwCount, poOut, pdwRead);
}

uint32_t QVXEData::dwWriteTimeStamps(QVXE_FILE_HANDLE hFile, uint32_t dwCard, uint32_t dwFirst,
                                     const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    FileRef poFile = oLookup(hFile, "dwWriteTimeStamps", false);
    return poFile ? poFile->dwWriteTimeStamps(dwCard, dwFirst, poStamps, dwCount)
                  : QVXE_ERR_INVALID_FILE_HANDLE;
}

uint32_t QVXEData::dwWriteChannelComment(QVXE_FILE_HANDLE hFile,
                                         const ST_QVXE_BLOCKREQUEST* poPosition,
                                         const wchar_t* pwszText)
{
    FileRef poFile = oLookup(hFile, "dwWriteChannelComment", false);
    return poFile ? poFile->dwWriteChannelComment(poPosition, pwszText)
                  : QVXE_ERR_INVALID_FILE_HANDLE;
}

uint32_t QVXEData::dwReadChannelComment(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poPosition,
                                        uint32_t dwFirst, uint32_t dwCount, ST_QVXE_COMMENT* poOut,
                                        uint32_t* pdwRead)
{
    FileRef poFile = oLookup(hFile, "dwReadChannelComment", false);
    if (!poFile) {
        if (pdwRead)
            *pdwRead = 0;
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    // A null output is refused only when entries are asked for. With dwCount 0 it goes through to
    // the file, whose answer is returned unchanged.
    if (dwCount && !poOut)
        return QVXE_ERR_INVALID_REQUEST;
    return poFile->dwReadChannelComment(poPosition, dwFirst, dwCount, poOut, pdwRead);
}

uint32_t QVXEData::dwDeleteChannelComment(QVXE_FILE_HANDLE hFile,
                                          const ST_QVXE_BLOCKREQUEST* poPosition)
{
    FileRef poFile = oLookup(hFile, "dwDeleteChannelComment", false);
    return poFile ? poFile->dwDeleteChannelComment(poPosition) : QVXE_ERR_INVALID_FILE_HANDLE;
}
