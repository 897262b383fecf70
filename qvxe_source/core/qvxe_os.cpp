// SPDX-License-Identifier: GPL-3.0-or-later
// Host OS layer over POSIX: memory, sleeping, thread priorities and file
// access with the engine's result codes.
#include "qvxe_os.h"

#include <aio.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <mutex>
#include <new>
#include <exception>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_mempool.h"

namespace
{
constexpr uint32_t SLEEP_SLICE_US = 500000;
constexpr uint64_t MAX_SINGLE_TRANSFER = 0xFFFFFFFFull;

// A handle is a descriptor from dwFileOpen; 0 means "no file", and a value
// above INT_MAX would become some other descriptor once narrowed.
bool bDescriptor(uint64_t qwHandle, int* plFd)
{
    if (qwHandle == 0 || qwHandle > static_cast<uint64_t>(INT_MAX))
        return false;
    *plFd = static_cast<int>(qwHandle);
    return true;
}

// Converts a wide path to the process's multibyte encoding. The whole path
// or nothing: an unconvertible character or a path over the limit fails,
// since a shortened path would act on a different file. No path: 0x3000A.
uint32_t dwToMultibyte(const wchar_t* pwszPath, std::string& rsOut)
{
    if (!pwszPath)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    size_t nLen = wcstombs(nullptr, pwszPath, 0);
    if (nLen == static_cast<size_t>(-1) || nLen > QVXE_OS_MAX_PATH_BYTES)
        return QVXE_ERR_CHAR_CONVERSION;
    rsOut.assign(nLen + 1, '\0');
    if (wcstombs(&rsOut[0], pwszPath, nLen + 1) != nLen)
        return QVXE_ERR_CHAR_CONVERSION;
    rsOut.resize(nLen);
    return QVXE_ERR_NONE;
}

// What a failed unlink or rename reports: no access or a read-only medium
// 0x30003, missing 0x30001, anything else 0x3000D.
uint32_t dwPathChangeError(int lErrno)
{
    switch (lErrno)
    {
    case EACCES:
    case EROFS:
        return QVXE_ERR_WRITE_PROTECTED;
    case ENOENT:
        return QVXE_ERR_FILE_NOT_FOUND;
    default:
        return QVXE_ERR_FILE_GENERAL;
    }
}

// The files an open of this process created, by device and inode. A
// clean-up after a failure removes only these: a path the user named may
// be a device node, a link or a file that was there before, and none of
// them is the engine's to remove. (A file made once stays on the list when
// a writer of this process opens it again: a set reopens its own files.)
class MadeFiles
{
public:
    static MadeFiles& roGet()
    {
        static MadeFiles oFiles;
        return oFiles;
    }
    void vAdd(int lFd)
    {
        struct stat oStat{};
        if (fstat(lFd, &oStat) != 0 || !S_ISREG(oStat.st_mode))
            return;
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_oIds.emplace(oStat.st_dev, oStat.st_ino);
    }
    void vForget(const struct stat& roStat)
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_oIds.erase({roStat.st_dev, roStat.st_ino});
    }
    bool bMade(const struct stat& roStat)
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        return m_oIds.count({roStat.st_dev, roStat.st_ino}) != 0;
    }

private:
    std::mutex m_oMutex;
    std::set<std::pair<dev_t, ino_t>> m_oIds;
};

// Removes the path when it names a regular file itself (not through a
// link) and, with bMadeOnly, one that this process created.
uint32_t dwDeleteRegular(const wchar_t* pwszPath, bool bMadeOnly)
{
    std::string sPath;
    uint32_t dwRes = dwToMultibyte(pwszPath, sPath);
    if (dwRes != QVXE_ERR_NONE)
        return dwRes;
    struct stat oStat{};
    if (lstat(sPath.c_str(), &oStat) != 0)
        return errno == ENOENT ? QVXE_ERR_FILE_NOT_FOUND : QVXE_ERR_FILE_GENERAL;
    if (!S_ISREG(oStat.st_mode) || (bMadeOnly && !MadeFiles::roGet().bMade(oStat)))
        return QVXE_ERR_FILE_GENERAL;
    if (unlink(sPath.c_str()) != 0)
        return dwPathChangeError(errno);
    MadeFiles::roGet().vForget(oStat);
    return QVXE_ERR_NONE;
}

// Completion errors of asynchronous transfers keep the distinction that
// dwFileWrite makes, so a writer can tell a full disk from other faults.
uint32_t dwTransferError(int lErr)
{
    switch (lErr)
    {
    case ENOSPC:
        return QVXE_ERR_DISK_FULL;
    case EFBIG:
        return QVXE_ERR_END_OF_FILE;
    default:
        return QVXE_ERR_FILE_GENERAL;
    }
}

// Collects a finished request: its byte count or its error.
uint32_t dwFinishRequest(aiocb* poRequest, int64_t* pllDone)
{
    int lErr = aio_error(poRequest);
    ssize_t lDone = aio_return(poRequest);
    if (lErr != 0 || lDone < 0)
    {
        if (pllDone)
            *pllDone = -1;
        return dwTransferError(lErr != 0 ? lErr : EIO);
    }
    if (pllDone)
        *pllDone = lDone;
    return QVXE_ERR_NONE;
}

uint32_t dwSubmit(bool bWrite, uint64_t qwHandle, const void* pvBuf, uint64_t qwCount,
                  uint64_t qwOffset, aiocb* poRequest)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (!poRequest || qwOffset > static_cast<uint64_t>(INT64_MAX) || qwCount > SSIZE_MAX)
        return QVXE_ERR_FILE_GENERAL;
    memset(poRequest, 0, sizeof(*poRequest));
    poRequest->aio_fildes = lFd;
    poRequest->aio_buf = const_cast<void*>(pvBuf);
    poRequest->aio_nbytes = static_cast<size_t>(qwCount);
    poRequest->aio_offset = static_cast<off_t>(qwOffset);
    poRequest->aio_sigevent.sigev_notify = SIGEV_NONE;
#if defined(__SANITIZE_THREAD__)
    // The C library starts its asynchronous-I/O helper threads itself, out
    // of the thread sanitizer's sight; a helper that starts another one then
    // crashes inside the sanitizer's allocator. One helper thread never
    // starts a second, so the sanitizer build keeps to one.
    static const bool bOneHelper = []() {
        aioinit oInit{};
        oInit.aio_threads = 1;
        oInit.aio_num = 64;
        aio_init(&oInit);
        return true;
    }();
    (void)bOneHelper;
#endif
    int lRes = bWrite ? aio_write(poRequest) : aio_read(poRequest);
    return lRes < 0 ? QVXE_ERR_FILE_GENERAL : QVXE_ERR_NONE;
}
} // namespace

// ---- time and threads ----

void vSleepMs(uint32_t dwMs)
{
    uint64_t qwLeft = static_cast<uint64_t>(dwMs) * 1000u;
    while (qwLeft > 0)
    {
        uint32_t dwSlice = qwLeft > SLEEP_SLICE_US ? SLEEP_SLICE_US : static_cast<uint32_t>(qwLeft);
        usleep(dwSlice);
        qwLeft -= dwSlice;
    }
}

void vYield()
{
    sched_yield();
}

void vSetThreadPriority(pthread_t hThread, int32_t lLevel)
{
    int lPolicy = 0;
    sched_param oParam{};
    if (pthread_getschedparam(hThread, &lPolicy, &oParam) != 0)
        return;
    if (lPolicy == SCHED_FIFO || lPolicy == SCHED_RR)
    {
        // Fractions of the policy's range; the range's minimum is deliberately
        // not added, matching the priorities the engine has always used.
        int lRange = sched_get_priority_max(lPolicy) - sched_get_priority_min(lPolicy);
        if (lLevel == 0)
            oParam.sched_priority = lRange / 4;
        else if (lLevel == 1)
            oParam.sched_priority = lRange / 2;
        else if (lLevel == 2)
            oParam.sched_priority = lRange * 3 / 4;
    }
    else if (lPolicy == SCHED_OTHER)
    {
        if (lLevel == 0)
            oParam.sched_priority = 5;
        else if (lLevel == 1)
            oParam.sched_priority = 0;
        else if (lLevel == 2)
            oParam.sched_priority = -5;
    }
    // A priority the system refuses (no rights, or none under this policy)
    // simply leaves the thread as it was.
    (void)pthread_setschedparam(hThread, lPolicy, &oParam);
}

// ---- memory ----

namespace {

size_t nPageMultiple(size_t nLen)
{
    static const size_t s_nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (nLen + s_nPage - 1) / s_nPage * s_nPage;
}

}  // namespace

void* pvAllocMem(uint64_t qwLen)
{
    if (qwLen == 0 || qwLen > SIZE_MAX / 2)
        return nullptr;
    size_t nLen = static_cast<size_t>(qwLen);
    // A mapping given back earlier is committed already: no faults, and a
    // fill with zeros in place of the kernel's.
    const size_t nPages = nPageMultiple(nLen);
    if (void* pvKept = QVXEMemPool::roGet().pvTake(nPages, false))
        return pvKept;
    void* pvMem = MAP_FAILED;
    int lFd = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (lFd >= 0)
    {
        pvMem = mmap(nullptr, nLen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_POPULATE, lFd, 0);
        close(lFd);
    }
    else
    {
        // Without /dev/zero (restricted containers) an anonymous mapping
        // gives the same page-aligned, zeroed memory.
        pvMem = mmap(nullptr, nLen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                     -1, 0);
    }
    if (pvMem == MAP_FAILED)
        return nullptr;
    // The mapping is populated: every page is committed (and zeroed by the
    // kernel) before the memory is used for direct I/O at acquisition
    // speed, without a second pass over it here.
    return pvMem;
}

void vFreeMem(void* pvMem, uint64_t qwLen)
{
    if (!pvMem || qwLen == 0)
        return;
    const size_t nPages = nPageMultiple(static_cast<size_t>(qwLen));
    if (!QVXEMemPool::roGet().bGive(pvMem, nPages, false))
        munmap(pvMem, nPages);
}

int64_t llGetTotalRAM()
{
    struct sysinfo oInfo{};
    if (sysinfo(&oInfo) != 0)
        return 0;
    return static_cast<int64_t>(oInfo.totalram) * static_cast<int64_t>(oInfo.mem_unit);
}

int64_t llGetMaxMemory()
{
    return 0x80000000000ll;
}

void vConvertText(const char* /*pszText*/, uint64_t /*qwLen*/)
{
}

// ---- files ----

uint32_t dwFileOpen(const wchar_t* pwszPath, uint32_t dwFlags, uint64_t* pqwHandle)
{
    if (!pqwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    *pqwHandle = 0;
    std::string sPath;
    uint32_t dwRes = dwToMultibyte(pwszPath, sPath);
    if (dwRes != QVXE_ERR_NONE)
        return dwRes;

    bool bWrite = (dwFlags & QVXE_FOPEN_WRITE) != 0;
    int lOFlags = O_CLOEXEC;
    if (bWrite)
        lOFlags |= (dwFlags & QVXE_FOPEN_READ) ? O_RDWR : O_WRONLY;
    else
        lOFlags |= O_RDONLY;
    if (dwFlags & QVXE_FOPEN_DIRECT)
        lOFlags |= O_DIRECT;
    const bool bCreate = (dwFlags & QVXE_FOPEN_CREATE) != 0;
    const bool bNew = !bCreate && (dwFlags & QVXE_FOPEN_NEW) != 0;

    // A create tries a new file first, so that the open knows whether it
    // made the file (see MadeFiles); only then does it take an existing one.
    bool bMade = false;
    int lFd = -1;
    for (int lTry = 0; lFd < 0 && lTry < 8; ++lTry)
    {
        if (bCreate || bNew)
        {
            lFd = open(sPath.c_str(), lOFlags | O_CREAT | O_EXCL, 0666);
            bMade = lFd >= 0;
            if (lFd >= 0 || errno != EEXIST || bNew)
                break;
        }
        lFd = open(sPath.c_str(), lOFlags | (bCreate && bWrite ? O_TRUNC : 0));
        // A character device (the null device) takes no direct I/O but
        // takes the data as it comes.
        struct stat oStat{};
        if (lFd < 0 && errno == EINVAL && (lOFlags & O_DIRECT) && stat(sPath.c_str(), &oStat) == 0 &&
            S_ISCHR(oStat.st_mode))
        {
            lOFlags &= ~O_DIRECT;
            continue;
        }
        if (lFd >= 0 || errno != ENOENT || !bCreate)
            break;
        // A dangling link is written through, as a plain create always did:
        // its target is made (the link stays what the path names).
        if (lstat(sPath.c_str(), &oStat) == 0 && S_ISLNK(oStat.st_mode))
        {
            lFd = open(sPath.c_str(), lOFlags | O_CREAT | (bWrite ? O_TRUNC : 0), 0666);
            break;
        }
        // Otherwise removed between the two opens: try the new file again.
    }
    if (lFd < 0)
    {
        switch (errno)
        {
        case ENOENT:
            return QVXE_ERR_FILE_NOT_FOUND;
        case EEXIST:
            return QVXE_ERR_FILE_EXISTS;
        case EACCES:
        // Read-only media and immutable files refuse write access as well:
        // readers retry without it.
        case EROFS:
        case EPERM:
            return QVXE_ERR_WRITE_PROTECTED;
        default:
            return QVXE_ERR_INVALID_FILE_HANDLE;
        }
    }
    if (lFd == 0)
    {
        // Standard input was closed, so the file got descriptor 0, which
        // reads as "no file". Move it to a free descriptor above 0.
        int lMoved = fcntl(lFd, F_DUPFD_CLOEXEC, 1);
        close(lFd);
        if (lMoved < 0)
            return QVXE_ERR_INVALID_FILE_HANDLE;
        lFd = lMoved;
    }
    if (bMade && bWrite)
        MadeFiles::roGet().vAdd(lFd);
    *pqwHandle = static_cast<uint64_t>(lFd);
    return QVXE_ERR_NONE;
}

uint32_t dwFileClose(uint64_t qwHandle)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // Some file systems (network, quota) report the last write's failure
    // only here. The descriptor is gone either way, also after EINTR.
    if (close(lFd) != 0 && errno != EINTR)
        return errno == ENOSPC || errno == EDQUOT ? QVXE_ERR_DISK_FULL : QVXE_ERR_FILE_GENERAL;
    return QVXE_ERR_NONE;
}

uint32_t dwFileSeek(uint64_t qwHandle, uint64_t qwPos)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (qwPos > static_cast<uint64_t>(INT64_MAX))
        return QVXE_ERR_FILE_GENERAL;
    if (lseek(lFd, static_cast<off_t>(qwPos), SEEK_SET) < 0)
        return QVXE_ERR_FILE_GENERAL;
    return QVXE_ERR_NONE;
}

uint32_t dwFileTell(uint64_t qwHandle, uint64_t* pqwPos)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    off_t llPos = lseek(lFd, 0, SEEK_CUR);
    if (llPos < 0)
        return QVXE_ERR_FILE_GENERAL;
    if (pqwPos)
        *pqwPos = static_cast<uint64_t>(llPos);
    return QVXE_ERR_NONE;
}

uint32_t dwFileRead(uint64_t qwHandle, void* pvBuf, uint64_t qwCount, int64_t* pllRead)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (qwCount > MAX_SINGLE_TRANSFER)
        return QVXE_ERR_FILE_GENERAL;
    ssize_t lDone = read(lFd, pvBuf, static_cast<size_t>(qwCount));
    if (lDone < 0)
    {
        if (pllRead)
            *pllRead = -1;
        return QVXE_ERR_FILE_GENERAL;
    }
    if (lDone == 0)
        return QVXE_ERR_END_OF_FILE;
    if (pllRead)
        *pllRead = lDone;
    return QVXE_ERR_NONE;
}

uint32_t dwFileWrite(uint64_t qwHandle, const void* pvData, uint64_t qwCount,
                     int64_t* pllWritten)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (qwCount > MAX_SINGLE_TRANSFER)
        return QVXE_ERR_FILE_GENERAL;
    ssize_t lDone = write(lFd, pvData, static_cast<size_t>(qwCount));
    if (lDone < 0)
    {
        int lErr = errno;
        if (lErr == EFBIG)
            return QVXE_ERR_END_OF_FILE;
        if (pllWritten)
            *pllWritten = -1;
        return lErr == ENOSPC ? QVXE_ERR_DISK_FULL : QVXE_ERR_FILE_GENERAL;
    }
    if (pllWritten)
        *pllWritten = lDone;
    return QVXE_ERR_NONE;
}

uint32_t dwFileFlush(uint64_t qwHandle)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // Only this file's data: a machine-wide sync would stall every other
    // writer and could not tell whether this file reached the disk.
    if (fdatasync(lFd) != 0)
    {
        if (errno == ENOSPC)
            return QVXE_ERR_DISK_FULL;
        // A character device (the null device) has nothing to sync: what
        // it took is taken. (A pipe's data is not, and stays a failure.)
        struct stat oStat{};
        const int lErr = errno;
        if ((lErr == EINVAL || lErr == EROFS) && fstat(lFd, &oStat) == 0 && S_ISCHR(oStat.st_mode))
            return QVXE_ERR_NONE;
        return QVXE_ERR_FILE_GENERAL;
    }
    return QVXE_ERR_NONE;
}

uint32_t dwFileLock(uint64_t qwHandle, bool bLock)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (!bLock)
        return flock(lFd, LOCK_UN) == 0 ? QVXE_ERR_NONE : QVXE_ERR_FILE_GENERAL;
    // Holders keep the lock for one table update: a wait of seconds means
    // a stuck holder, and the caller gets a refusal instead of a hang.
    for (int i = 0; i < 500; ++i) {
        if (flock(lFd, LOCK_EX | LOCK_NB) == 0)
            return QVXE_ERR_NONE;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return QVXE_ERR_FILE_GENERAL;
        const struct timespec oPause = {0, 10 * 1000 * 1000};
        nanosleep(&oPause, nullptr);
    }
    return QVXE_ERR_FILE_IN_USE;
}

bool bFileStartWriteback(uint64_t qwHandle, uint64_t qwOffset, uint64_t qwLen)
{
    int lFd;
    if (qwLen == 0 || !bDescriptor(qwHandle, &lFd) || qwOffset > static_cast<uint64_t>(INT64_MAX) ||
        qwLen > static_cast<uint64_t>(INT64_MAX) - qwOffset)
        return false;
    // Only a hint: a failure shows in the flush that must follow anyway.
    // ESPIPE is the one answer that means there is nothing to flush.
    return sync_file_range(lFd, static_cast<off64_t>(qwOffset), static_cast<off64_t>(qwLen),
                           SYNC_FILE_RANGE_WRITE) == 0 ||
           errno != ESPIPE;
}

uint32_t dwFileDelete(const wchar_t* pwszPath)
{
    return dwDeleteRegular(pwszPath, true);
}

uint32_t dwFileDeleteReplaced(const wchar_t* pwszPath)
{
    return dwDeleteRegular(pwszPath, false);
}

uint32_t dwFileRename(const wchar_t* pwszFrom, const wchar_t* pwszTo)
{
    std::string sFrom, sTo;
    uint32_t dwRes = dwToMultibyte(pwszFrom, sFrom);
    if (dwRes == QVXE_ERR_NONE)
        dwRes = dwToMultibyte(pwszTo, sTo);
    if (dwRes != QVXE_ERR_NONE)
        return dwRes;
    // A rename that the file system does not permit is no access as well.
    if (rename(sFrom.c_str(), sTo.c_str()) != 0)
        return errno == EPERM ? QVXE_ERR_WRITE_PROTECTED : dwPathChangeError(errno);
    return QVXE_ERR_NONE;
}

bool bFileIsLink(const wchar_t* pwszPath)
{
    std::string sPath;
    if (dwToMultibyte(pwszPath, sPath) != QVXE_ERR_NONE)
        return false;
    struct stat oStat{};
    return lstat(sPath.c_str(), &oStat) == 0 && S_ISLNK(oStat.st_mode);
}

uint32_t dwFileGetSize(uint64_t qwHandle, uint64_t* pqwSize)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    struct stat oStat{};
    if (fstat(lFd, &oStat) != 0)
    {
        switch (errno)
        {
        case EBADF:
            return QVXE_ERR_FILE_NOT_FOUND;
        case EACCES:
            return QVXE_ERR_WRITE_PROTECTED;
        default:
            return QVXE_ERR_FILE_GENERAL;
        }
    }
    if (pqwSize)
        *pqwSize = static_cast<uint64_t>(oStat.st_size);
    return QVXE_ERR_NONE;
}

uint32_t dwListFiles(const wchar_t* pwszDir, std::vector<std::wstring>& roNames)
{
    std::string sDir;
    uint32_t dwRes = dwToMultibyte(pwszDir, sDir);
    if (dwRes != QVXE_ERR_NONE)
        return dwRes;
    DIR* poDir = opendir(sDir.c_str());
    if (!poDir)
        return QVXE_ERR_NONE;
    std::string sEntry;
    std::wstring wsName;
    while (dirent* poEnt = readdir(poDir))
    {
        sEntry = sDir;
        sEntry += '/';
        sEntry += poEnt->d_name;
        struct stat oStat{};
        if (stat(sEntry.c_str(), &oStat) != 0 || !S_ISREG(oStat.st_mode))
            continue;
        size_t nLen = mbstowcs(nullptr, poEnt->d_name, 0);
        if (nLen == static_cast<size_t>(-1))
            continue;
        wsName.assign(nLen + 1, L'\0');
        mbstowcs(&wsName[0], poEnt->d_name, nLen + 1);
        wsName.resize(nLen);
        roNames.push_back(wsName);
    }
    closedir(poDir);
    return QVXE_ERR_NONE;
}

// ---- asynchronous I/O ----

uint32_t dwFileWriteAsync(uint64_t qwHandle, const void* pvData, uint64_t qwCount,
                          uint64_t qwOffset, aiocb* poRequest)
{
    return dwSubmit(true, qwHandle, pvData, qwCount, qwOffset, poRequest);
}

uint32_t dwFileReadAsync(uint64_t qwHandle, void* pvBuf, uint64_t qwCount, uint64_t qwOffset,
                         aiocb* poRequest)
{
    return dwSubmit(false, qwHandle, pvBuf, qwCount, qwOffset, poRequest);
}

uint32_t dwFileWaitAsync(uint64_t /*qwHandle*/, aiocb* poRequest, int64_t* pllDone)
{
    if (!poRequest)
        return QVXE_ERR_FILE_GENERAL;
    const aiocb* apoOne[1] = {poRequest};
    while (aio_error(poRequest) == EINPROGRESS)
    {
        // A signal only interrupts the wait; the request is still running.
        if (aio_suspend(apoOne, 1, nullptr) != 0 && errno != EINTR)
            return QVXE_ERR_FILE_GENERAL;
    }
    return dwFinishRequest(poRequest, pllDone);
}

uint32_t dwFileWaitAnyAsync(aiocb* const apoList[QVXE_OS_ASYNC_SLOTS], aiocb** ppoDone,
                            int64_t* pllDone, uint32_t dwTimeoutS)
{
    if (ppoDone)
        *ppoDone = nullptr;
    if (!apoList)
        return QVXE_ERR_FILE_GENERAL;
    const aiocb* apoWait[QVXE_OS_ASYNC_SLOTS];
    bool bAny = false;
    for (size_t i = 0; i < QVXE_OS_ASYNC_SLOTS; ++i)
    {
        apoWait[i] = apoList[i];
        bAny = bAny || apoList[i] != nullptr;
    }
    // Nothing to wait for would otherwise block for the whole time-out.
    if (!bAny)
        return QVXE_ERR_FILE_GENERAL;

    timespec oDeadline{};
    clock_gettime(CLOCK_MONOTONIC, &oDeadline);
    oDeadline.tv_sec += dwTimeoutS;
    for (;;)
    {
        // The first finished entry in list order is reported, also when it
        // failed: a caller keeps a request in its table until it is reported,
        // so an unreported failure would stay "in flight" for ever.
        for (size_t i = 0; i < QVXE_OS_ASYNC_SLOTS; ++i)
        {
            if (apoList[i] && aio_error(apoList[i]) != EINPROGRESS)
            {
                if (ppoDone)
                    *ppoDone = apoList[i];
                return dwFinishRequest(apoList[i], pllDone);
            }
        }
        int lRes;
        if (dwTimeoutS == 0)
        {
            lRes = aio_suspend(apoWait, QVXE_OS_ASYNC_SLOTS, nullptr);
        }
        else
        {
            timespec oNow{};
            clock_gettime(CLOCK_MONOTONIC, &oNow);
            timespec oLeft{oDeadline.tv_sec - oNow.tv_sec, oDeadline.tv_nsec - oNow.tv_nsec};
            if (oLeft.tv_nsec < 0)
            {
                oLeft.tv_sec -= 1;
                oLeft.tv_nsec += 1000000000l;
            }
            if (oLeft.tv_sec < 0)
                return QVXE_ERR_FILE_GENERAL;
            lRes = aio_suspend(apoWait, QVXE_OS_ASYNC_SLOTS, &oLeft);
        }
        // EINTR (a signal, or a completion notified by signal) waits on;
        // EAGAIN is the time-out.
        if (lRes != 0 && errno != EINTR)
            return QVXE_ERR_FILE_GENERAL;
    }
}

// ---- queued writes ----

struct QVXEWriteQueue {
    struct Done {
        uint64_t qwTag;
        uint32_t dwError;
        int64_t llDone;
    };
    struct Job {
        int lFd;  // the queue's own duplicate, closed once written
        const void* pvData;
        uint64_t qwCount;
        uint64_t qwOffset;
        uint64_t qwTag;
    };
    uint32_t dwDepth = 0;
    mutable std::mutex oMutex;
    std::condition_variable oWork;  // a job or the end for the writers
    std::condition_variable oDone;  // a completion for the caller
    std::deque<Job> oJobs;          // submitted, not yet taken by a writer
    std::deque<Done> oReady;        // completed, not yet taken by a wait
    uint32_t dwOutstanding = 0;     // submitted, not yet taken by a wait
    uint32_t dwIdle = 0;            // writers waiting for a job
    bool bStop = false;
    bool bThreadsFailed = false;    // no writer could be started: write at submission
    std::vector<std::thread> oWriters;
};

namespace
{
// Writers of a queue at most: a disk gains nothing from more transfers
// side by side, and each writer is a thread.
constexpr uint32_t kMaxQueueWriters = 8;

QVXEWriteQueue::Done oWriteNow(int lFd, const void* pvData, uint64_t qwCount, uint64_t qwOffset, uint64_t qwTag)
{
    ssize_t lDone;
    do
        lDone = pwrite(lFd, pvData, static_cast<size_t>(qwCount), static_cast<off_t>(qwOffset));
    while (lDone < 0 && errno == EINTR);
    QVXEWriteQueue::Done oDone{qwTag, QVXE_ERR_NONE, lDone};
    if (lDone < 0)
    {
        oDone.dwError = dwTransferError(errno);
        oDone.llDone = -1;
    }
    return oDone;
}

void vRunQueueWriter(QVXEWriteQueue* poQueue)
{
    pthread_setname_np(pthread_self(), "qvxe-writequeue");
    std::unique_lock<std::mutex> oLock(poQueue->oMutex);
    for (;;)
    {
        ++poQueue->dwIdle;
        poQueue->oWork.wait(oLock, [poQueue] { return !poQueue->oJobs.empty() || poQueue->bStop; });
        --poQueue->dwIdle;
        if (poQueue->oJobs.empty())
            return;
        const QVXEWriteQueue::Job oJob = poQueue->oJobs.front();
        poQueue->oJobs.pop_front();
        oLock.unlock();
        const QVXEWriteQueue::Done oDone = oWriteNow(oJob.lFd, oJob.pvData, oJob.qwCount, oJob.qwOffset, oJob.qwTag);
        close(oJob.lFd);
        oLock.lock();
        poQueue->oReady.push_back(oDone);
        poQueue->oDone.notify_one();
    }
}
} // namespace

uint32_t dwWriteQueueOpen(uint32_t dwDepth, QVXEWriteQueue** ppoQueue)
{
    if (!ppoQueue)
        return QVXE_ERR_FILE_GENERAL;
    *ppoQueue = nullptr;
    if (dwDepth == 0 || dwDepth > 64)
        return QVXE_ERR_FILE_GENERAL;
    auto* poQueue = new (std::nothrow) QVXEWriteQueue();
    if (!poQueue)
        return QVXE_ERR_OUT_OF_MEMORY;
    poQueue->dwDepth = dwDepth;
    // The writers start with the writes that need them.
    *ppoQueue = poQueue;
    return QVXE_ERR_NONE;
}

void vWriteQueueClose(QVXEWriteQueue* poQueue)
{
    if (!poQueue)
        return;
    // The memory of a write in flight is the writer's until it is written:
    // every job ends before the caller may free it.
    {
        std::lock_guard<std::mutex> oLock(poQueue->oMutex);
        poQueue->bStop = true;
    }
    poQueue->oWork.notify_all();
    for (std::thread& roWriter : poQueue->oWriters)
        roWriter.join();
    delete poQueue;
}

bool bWriteQueueNative(const QVXEWriteQueue* poQueue)
{
    if (!poQueue)
        return false;
    std::lock_guard<std::mutex> oLock(poQueue->oMutex);
    return !poQueue->bThreadsFailed;
}

uint32_t dwWriteQueueOutstanding(const QVXEWriteQueue* poQueue)
{
    if (!poQueue)
        return 0;
    std::lock_guard<std::mutex> oLock(poQueue->oMutex);
    return poQueue->dwOutstanding;
}

uint32_t dwWriteQueueSubmit(QVXEWriteQueue* poQueue, uint64_t qwHandle, const void* pvData,
                            uint64_t qwCount, uint64_t qwOffset, uint64_t qwTag)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (!poQueue || !pvData || qwOffset > static_cast<uint64_t>(INT64_MAX) ||
        qwCount > MAX_SINGLE_TRANSFER || dwWriteQueueOutstanding(poQueue) >= poQueue->dwDepth)
        return QVXE_ERR_FILE_GENERAL;
    // The writer takes a descriptor of its own: the caller's handle may be
    // closed (and its number reused) before the write's completion is taken.
    const int lOwn = fcntl(lFd, F_DUPFD_CLOEXEC, 0);
    if (lOwn < 0 && errno == EBADF)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    std::unique_lock<std::mutex> oLock(poQueue->oMutex);
    if (lOwn >= 0 && !poQueue->bThreadsFailed && poQueue->dwIdle <= poQueue->oJobs.size() &&
        poQueue->oWriters.size() < std::min(poQueue->dwDepth, kMaxQueueWriters))
    {
        try
        {
            poQueue->oWriters.emplace_back(vRunQueueWriter, poQueue);
        }
        catch (const std::exception&)
        {
            // The writers there are take the jobs; with none, the writes
            // are made at submission.
            poQueue->bThreadsFailed = poQueue->oWriters.empty();
        }
    }
    ++poQueue->dwOutstanding;
    if (lOwn >= 0 && !poQueue->oWriters.empty())
    {
        poQueue->oJobs.push_back(QVXEWriteQueue::Job{lOwn, pvData, qwCount, qwOffset, qwTag});
        oLock.unlock();
        poQueue->oWork.notify_one();
        return QVXE_ERR_NONE;
    }
    // No writer (or no descriptor to give one): the write is made here and
    // its completion kept for the next wait.
    oLock.unlock();
    const QVXEWriteQueue::Done oDone = oWriteNow(lFd, pvData, qwCount, qwOffset, qwTag);
    if (lOwn >= 0)
        close(lOwn);
    oLock.lock();
    poQueue->oReady.push_back(oDone);
    return QVXE_ERR_NONE;
}

uint32_t dwWriteQueueWait(QVXEWriteQueue* poQueue, uint64_t* pqwTag, int64_t* pllDone)
{
    if (!poQueue)
        return QVXE_ERR_FILE_GENERAL;
    std::unique_lock<std::mutex> oLock(poQueue->oMutex);
    if (poQueue->dwOutstanding == 0)
        return QVXE_ERR_FILE_GENERAL;
    poQueue->oDone.wait(oLock, [poQueue] { return !poQueue->oReady.empty(); });
    const QVXEWriteQueue::Done oDone = poQueue->oReady.front();
    poQueue->oReady.pop_front();
    --poQueue->dwOutstanding;
    if (pqwTag)
        *pqwTag = oDone.qwTag;
    if (pllDone)
        *pllDone = oDone.llDone;
    return oDone.dwError;
}

// ---- file space ----

uint64_t qwReserveAheadEnd(uint64_t qwEnd)
{
    constexpr uint64_t kMinStep = 16u << 20;
    constexpr uint64_t kMaxStep = 1u << 30;
    const uint64_t qwStep = std::min(kMaxStep, std::max(kMinStep, qwEnd));
    return (qwEnd + qwStep + kMinStep - 1) / kMinStep * kMinStep;
}

uint32_t dwFileReserve(uint64_t qwHandle, uint64_t qwOffset, uint64_t qwLen)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (qwOffset > static_cast<uint64_t>(INT64_MAX) || qwLen > static_cast<uint64_t>(INT64_MAX) - qwOffset)
        return QVXE_ERR_FILE_GENERAL;
    // Growing the file past the size limit would raise the signal of the
    // limit, which ends a process that does not ignore it, for space that
    // no write may be going to use.
    rlimit oLimit{};
    if (getrlimit(RLIMIT_FSIZE, &oLimit) == 0 && oLimit.rlim_cur != RLIM_INFINITY)
    {
        const uint64_t qwLimit = static_cast<uint64_t>(oLimit.rlim_cur);
        if (qwOffset >= qwLimit)
            return QVXE_ERR_END_OF_FILE;
        qwLen = std::min(qwLen, qwLimit - qwOffset);
    }
    if (qwLen == 0)
        return QVXE_ERR_NONE;
    if (fallocate(lFd, 0, static_cast<off_t>(qwOffset), static_cast<off_t>(qwLen)) == 0)
        return QVXE_ERR_NONE;
    switch (errno)
    {
    case ENOSPC:
        return QVXE_ERR_DISK_FULL;
    case EFBIG:
        return QVXE_ERR_END_OF_FILE;
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
        return QVXE_ERR_NOT_IMPLEMENTED;
    default:
        return QVXE_ERR_FILE_GENERAL;
    }
}

uint32_t dwFileTruncate(uint64_t qwHandle, uint64_t qwSize)
{
    int lFd;
    if (!bDescriptor(qwHandle, &lFd))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (qwSize > static_cast<uint64_t>(INT64_MAX))
        return QVXE_ERR_FILE_GENERAL;
    int lRes;
    do
        lRes = ftruncate(lFd, static_cast<off_t>(qwSize));
    while (lRes != 0 && errno == EINTR);
    // Only a regular file has a length to cut; a device keeps what it took.
    struct stat oStat{};
    if (lRes != 0 && errno == EINVAL && fstat(lFd, &oStat) == 0 && S_ISCHR(oStat.st_mode))
        return QVXE_ERR_NONE;
    return lRes == 0 ? QVXE_ERR_NONE : QVXE_ERR_FILE_GENERAL;
}
