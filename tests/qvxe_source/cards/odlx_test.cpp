// SPDX-License-Identifier: GPL-3.0-or-later
// Legacy card generation: the device-file access (request records, results,
// error text), the card object built from a card's registers, setup writes,
// run commands over a group and the transfer thread moving data, all
// against a fake kernel driver that plays the cards and records every
// register write. The data manager side is a fake port that keeps what is
// pushed and serves a replay source.
//
// Defines ftruncate (to hold a file's cut), so it is a program of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../truncate_hold.h"
#include "../wait_until.h"
#include "qvxe_card_factory.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_log.h"
#include "qvxe_odlx_backend.h"
#include "qvxe_odlx_hw.h"
#include "qvxe_odlx_lib.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

// The C library's ftruncate, held once when a test asks for it (C linkage
// from the declaration in unistd.h).
int ftruncate(int lFd, off_t llLength) noexcept
{
    return iHeldTruncate(lFd, llLength);
}

namespace {

// ---- fake kernel driver ----

struct RegWrite {
    int lCard;
    uint32_t dwRegister;
    int32_t lValue;
};

// One card as its driver answers: registers read back what was written,
// refused writes keep the driver's error, data reads and writes reach the
// selected memory.
struct FakeCard {
    std::map<uint32_t, int32_t> mRegs;
    std::map<uint32_t, int> mRefuse;  // register -> driver code of a refused write
    std::map<int32_t, int> mRefuseCommand;  // KRV_COMMAND value -> driver code
    std::map<uint32_t, int> mRefuseRead;    // register -> driver code of a refused read
    // Answers a KRV_COMMAND write (0 when not set); runs under the driver lock.
    std::function<int(int32_t)> fnCommand;
    // Overrides register reads (true: *plValue set).
    std::function<bool(uint32_t, int32_t*)> fnRead;
    std::map<uint32_t, std::vector<uint8_t>> mMemory;
    uint32_t dwSelected = 0;
    std::map<uint32_t, uint64_t> mAddresses;
    int32_t lErrorCode = 0, lErrorRegister = 0, lErrorValue = 0;
    std::vector<uint32_t> vdwReads;
};

class FakeDriver : public QVXEOdlxBackend {
public:
    static constexpr int kFirstHandle = 100;

    FakeCard& oAdd()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_vpoCards.push_back(std::make_unique<FakeCard>());
        return *m_vpoCards.back();
    }
    FakeCard& oCard(size_t n) { return *m_vpoCards[n]; }
    // Runs fn under the driver lock (for cards a transfer thread uses).
    void vLocked(const std::function<void()>& fn)
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        fn();
    }
    std::vector<RegWrite> vWrites()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_vWrites;
    }
    // Values written to one register of one card, in order.
    std::vector<int32_t> vValues(int lCard, uint32_t dwRegister, size_t nFrom = 0)
    {
        std::vector<int32_t> v;
        const std::vector<RegWrite> vAll = vWrites();
        for (size_t i = nFrom; i < vAll.size(); ++i)
            if (vAll[i].lCard == lCard && vAll[i].dwRegister == dwRegister)
                v.push_back(vAll[i].lValue);
        return v;
    }
    std::vector<int> vClosed()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_vClosed;
    }

    int hOpen(uint32_t dwDevice) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return dwDevice < m_vpoCards.size() ? kFirstHandle + static_cast<int>(dwDevice) : -1;
    }
    void vClose(int hDevice) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_vClosed.push_back(hDevice);
    }
    int lControl(int hDevice, unsigned long ulRequest, void* pvRecord) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        FakeCard* po = poFind(hDevice);
        if (po == nullptr)
            return -1;
        switch (ulRequest) {
        case ODLX_IOC_GETPARAM: {
            auto* pst = static_cast<ST_ODLX_PARAM*>(pvRecord);
            po->vdwReads.push_back(pst->dwRegister);
            int32_t lValue = 0;
            if (pst->dwRegister == KRV_LASTERRORCODE)
                lValue = po->lErrorCode;
            else if (pst->dwRegister == KRV_LASTERRORREG)
                lValue = po->lErrorRegister;
            else if (pst->dwRegister == KRV_LASTERRORVALUE)
                lValue = po->lErrorValue;
            else if (po->mRefuseRead.count(pst->dwRegister) != 0) {
                po->lErrorCode = po->mRefuseRead[pst->dwRegister];
                po->lErrorRegister = static_cast<int32_t>(pst->dwRegister);
                return po->lErrorCode;
            } else if (!(po->fnRead && po->fnRead(pst->dwRegister, &lValue)))
                lValue = po->mRegs[pst->dwRegister];
            pst->dwValue = static_cast<uint32_t>(lValue);
            return 0;
        }
        case ODLX_IOC_SETPARAM: {
            auto* pst = static_cast<ST_ODLX_PARAM*>(pvRecord);
            const int32_t lValue = static_cast<int32_t>(pst->dwValue);
            m_vWrites.push_back({hDevice - kFirstHandle, pst->dwRegister, lValue});
            auto itCommand = po->mRefuseCommand.find(lValue);
            if (pst->dwRegister == KRV_COMMAND && itCommand != po->mRefuseCommand.end()) {
                po->lErrorCode = itCommand->second;
                po->lErrorRegister = KRV_COMMAND;
                po->lErrorValue = lValue;
                return itCommand->second;
            }
            if (pst->dwRegister == KRV_COMMAND && po->fnCommand)
                return po->fnCommand(lValue);
            auto it = po->mRefuse.find(pst->dwRegister);
            if (it != po->mRefuse.end()) {
                po->lErrorCode = it->second;
                po->lErrorRegister = static_cast<int32_t>(pst->dwRegister);
                po->lErrorValue = lValue;
                return it->second;
            }
            po->mRegs[pst->dwRegister] = lValue;
            return 0;
        }
        case ODLX_IOC_SELECTMEM:
            po->dwSelected = static_cast<ST_ODLX_MEMSELECT*>(pvRecord)->dwMemory;
            return 0;
        case ODLX_IOC_SETADR: {
            auto* pst = static_cast<ST_ODLX_ADDRESS*>(pvRecord);
            po->mAddresses[pst->dwIndex] = pst->qwAddress;
            return 0;
        }
        case ODLX_IOC_GETADR: {
            auto* pst = static_cast<ST_ODLX_ADDRESS*>(pvRecord);
            pst->qwAddress = po->mAddresses[pst->dwIndex];
            return 0;
        }
        default:
            return -1;
        }
    }
    long lReadAt(int hDevice, uint64_t qwOffset, void* pvBuffer, uint32_t dwBytes) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        FakeCard* po = poFind(hDevice);
        if (po == nullptr)
            return -1;
        std::vector<uint8_t>& v = po->mMemory[po->dwSelected];
        if (qwOffset + dwBytes > v.size())
            return 0x105;  // beyond the card's memory
        std::memcpy(pvBuffer, v.data() + qwOffset, dwBytes);
        return 0;
    }
    long lWriteAt(int hDevice, uint64_t qwOffset, const void* pvBuffer, uint32_t dwBytes) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        FakeCard* po = poFind(hDevice);
        if (po == nullptr)
            return -1;
        std::vector<uint8_t>& v = po->mMemory[po->dwSelected];
        if (v.size() < qwOffset + dwBytes)
            v.resize(qwOffset + dwBytes);
        std::memcpy(v.data() + qwOffset, pvBuffer, dwBytes);
        return 0;
    }

private:
    FakeCard* poFind(int hDevice)
    {
        const size_t n = static_cast<size_t>(hDevice - kFirstHandle);
        return hDevice >= kFirstHandle && n < m_vpoCards.size() ? m_vpoCards[n].get() : nullptr;
    }

    std::mutex m_oMutex;
    std::vector<std::unique_ptr<FakeCard>> m_vpoCards;
    std::vector<RegWrite> m_vWrites;
    std::vector<int> m_vClosed;
};

// A card's identity and capability registers.
struct CardSpec {
    uint32_t dwType = 0x4010;  // analog input family 0x40
    uint32_t dwModules = 1;
    uint32_t dwChPerModule = 4;
    uint32_t dwBits = 16;
    uint32_t dwBytes = 2;
    uint32_t dwFeatures = 0;
    uint32_t dwClockFlags = 0;
    uint32_t dwMaxADClock = 100000000;
    uint32_t dwDate = (2008u << 16) | 1;
    uint32_t dwVersion = 0x0102;
};

void vFillCard(FakeCard& o, const CardSpec& s)
{
    std::map<uint32_t, int32_t>& r = o.mRegs;
    r[KRV_PCITYP] = static_cast<int32_t>(s.dwType);
    r[KRV_PCISERIALNO] = 4711;
    r[KRV_PCIFEATURES] = static_cast<int32_t>(s.dwFeatures);
    r[KRV_PCIMEMSIZE] = 64 << 20;
    r[KRV_ZELMAINST_MODULES] = static_cast<int32_t>(s.dwModules);
    r[KRV_ZELMAINST_CHPERMODULE] = static_cast<int32_t>(s.dwChPerModule);
    r[KRV_ZELMAINST_BITSPERSAMPLE] = static_cast<int32_t>(s.dwBits);
    r[KRV_ZELMAINST_BYTESPERSAMPLE] = static_cast<int32_t>(s.dwBytes);
    r[KRV_ZELMAINST_MINADCLOCK] = 1000;
    r[KRV_ZELMAINST_MAXADCLOCK] = static_cast<int32_t>(s.dwMaxADClock);
    r[KRV_ZELMAINST_MINEXTCLOCK] = 1000000;
    r[KRV_ZELMAINST_MAXEXTCLOCK] = 100000000;
    r[KRV_ZELMAINST_FLAGS] = static_cast<int32_t>(s.dwClockFlags);
    r[KRV_ZELMAINST_MAXADCVALUE] = 32768;
    r[KRV_PCIVERSION] = static_cast<int32_t>(s.dwVersion);
    r[KRV_PCIDATE] = static_cast<int32_t>(s.dwDate);
    r[KRV_GETDRVVERSION] = 13100;
    r[KRV_READIRCOUNT] = 2;
    r[KRV_READRANGEMIN0] = -1000;
    r[KRV_READRANGEMAX0] = 1000;
    r[KRV_READRANGEMIN0 + 1] = -5000;
    r[KRV_READRANGEMAX0 + 1] = 5000;
    r[KRV_READTRGLVLCOUNT] = 2048;
    r[KRV_AVAILMEMSIZE_MIN] = 16;
    r[KRV_AVAILMEMSIZE_MAX] = 1 << 24;
    r[KRV_AVAILMEMSIZE_STEP] = 16;
    r[KRV_AVAILPOSTTRIGGER_MIN] = 16;
    r[KRV_AVAILPOSTTRIGGER_MAX] = 1 << 24;
    r[KRV_AVAILPOSTTRIGGER_STEP] = 16;
    r[KRV_STATUS] = ODLX_STATUS_READY;
}

CardSpec stSpec(uint32_t dwType, uint32_t dwModules, uint32_t dwCh, uint32_t dwBits, uint32_t dwFeatures,
                uint32_t dwClockFlags = 0, uint32_t dwMaxAD = 100000000, uint32_t dwDate = (2008u << 16) | 1)
{
    CardSpec s;
    s.dwType = dwType;
    s.dwModules = dwModules;
    s.dwChPerModule = dwCh;
    s.dwBits = dwBits;
    s.dwFeatures = dwFeatures;
    s.dwClockFlags = dwClockFlags;
    s.dwMaxADClock = dwMaxAD;
    s.dwDate = dwDate;
    return s;
}

// ---- fake data manager side ----

class FakePort : public QVXEOdlxDataPort {
public:
    struct Push {
        uint32_t dwType;
        uint64_t qwPosition;
        uint32_t dwFrame;
        std::vector<uint8_t> vData;
    };

    std::vector<uint8_t> vSource;  // replay data
    uint32_t dwSourceFrame = 2;

    std::vector<Push> vPushes()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_vPushes;
    }
    uint32_t dwFileError()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_dwFileError;
    }
    bool bDone(int32_t lDevice)
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_mDone[lDevice];
    }
    bool bEndedEarly()
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        return m_bEndedEarly;
    }

    uint32_t dwPushRawData(const void* pvData, uint32_t dwType, int32_t, uint64_t qwPosition,
                           uint32_t dwBytes, uint32_t dwBytesPerSample) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        const uint8_t* pby = static_cast<const uint8_t*>(pvData);
        m_vPushes.push_back({dwType, qwPosition, dwBytesPerSample, std::vector<uint8_t>(pby, pby + dwBytes)});
        return 0;
    }
    uint32_t dwPullRawData(int32_t, uint32_t, uint32_t* pdwBytes, uint64_t* pqwPosition,
                           uint64_t* pqwSamples, void* pvDest) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        const uint64_t qwOffset = *pqwPosition * dwSourceFrame;
        if (qwOffset >= vSource.size())
            return QVXE_ERR_BLOCK_NOT_FOUND;
        const uint64_t qwCopy = std::min<uint64_t>(*pdwBytes, vSource.size() - qwOffset);
        std::memcpy(pvDest, vSource.data() + qwOffset, qwCopy);
        *pdwBytes -= static_cast<uint32_t>(qwCopy);
        *pqwPosition += qwCopy / dwSourceFrame;
        *pqwSamples += qwCopy / dwSourceFrame;
        return 0;
    }
    void vSetCardDone(int32_t lDevice, bool bDone) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_mDone[lDevice] = bDone;
    }
    uint32_t dwPrepareDAQ(uint32_t*, uint32_t, bool, bool) override { return 0; }
    void vSetHwFileError(uint32_t dwError) override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        if (m_dwFileError == 0)
            m_dwFileError = dwError;
    }
    void vEndHwFileEarly() override
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_bEndedEarly = true;
    }
    uint32_t dwUpdateChannelLengths() override { return 0; }
    void vSetHwFileStartTime(uint32_t, uint32_t) override {}
    bool bHwFileComplete() override { return true; }
    uint32_t dwHwFileFailure() override { return 0; }

private:
    std::mutex m_oMutex;
    std::vector<Push> m_vPushes;
    uint32_t m_dwFileError = 0;
    std::map<int32_t, bool> m_mDone;
    bool m_bEndedEarly = false;
};

// Little-endian 16-bit samples v(i) = (i * 7 + 3) mod 65536 from sample qwFirst on.
std::vector<uint8_t> vPattern(uint64_t qwFirst, uint64_t qwSamples)
{
    std::vector<uint8_t> v(qwSamples * 2);
    for (uint64_t i = 0; i < qwSamples; ++i) {
        const uint16_t w = static_cast<uint16_t>((qwFirst + i) * 7 + 3);
        v[2 * i] = static_cast<uint8_t>(w);
        v[2 * i + 1] = static_cast<uint8_t>(w >> 8);
    }
    return v;
}

// Plays a FIFO recording of 16-bit pattern data: every FIFO command fills
// the next buffer the driver was handed (block length bytes) and answers
// fnAnswer(n) for the n-th command (0 a buffer is full, 0x302 the last one,
// anything else without data). Runs under the driver lock.
void vPlayFifo(FakeCard& oFake, std::function<int(uint32_t)> fnAnswer)
{
    auto pdwFilled = std::make_shared<uint32_t>(0);
    FakeCard* poFake = &oFake;
    oFake.fnCommand = [poFake, pdwFilled, fnAnswer](int32_t lValue) {
        if (lValue != ODLX_CMD_FIFOSTART && lValue != ODLX_CMD_FIFOWAIT)
            return 0;
        const uint32_t n = (*pdwFilled)++;
        const int iAnswer = fnAnswer(n);
        if (iAnswer == 0 || iAnswer == 0x302) {
            const uint32_t dwBuffers = static_cast<uint32_t>(std::max(poFake->mRegs[KRV_FIFO_BUFFERS], 1));
            const uint32_t dwSamples = static_cast<uint32_t>(poFake->mRegs[KRV_FIFO_BUFLEN]) / 2;
            void* pv = reinterpret_cast<void*>(poFake->mAddresses[ODLX_ADR_FIFOBUF0 + n % dwBuffers]);
            const std::vector<uint8_t> v = vPattern(static_cast<uint64_t>(n) * dwSamples, dwSamples);
            std::memcpy(pv, v.data(), v.size());
            poFake->mRegs[KRV_FIFO_BUFFILLCNT] = 1;
        }
        return iAnswer;
    };
}

// The card acquires for a few status reads, then is ready.
void vReadyAfterAWhile(FakeCard& oFake)
{
    auto plReads = std::make_shared<int>(0);
    oFake.fnRead = [plReads](uint32_t dwRegister, int32_t* plValue) {
        if (dwRegister != KRV_STATUS)
            return false;
        *plValue = ++*plReads < 4 ? ODLX_STATUS_RUN : ODLX_STATUS_READY;
        return true;
    };
}

std::vector<uint8_t> vConcat(const std::vector<FakePort::Push>& vPushes)
{
    std::vector<uint8_t> v;
    for (const FakePort::Push& st : vPushes)
        v.insert(v.end(), st.vData.begin(), st.vData.end());
    return v;
}

// Waits (bounded) until the card's transfer thread is in an idle state.
bool bWaitIdle(CHWBase& oCard)
{
    return qvxWaitUntil([&] { return QVXEHwThreadBase::bIsIdleState(oCard.poGetThread()->lGetState()); },
                        std::chrono::seconds(30));
}

class LogCapture {
public:
    // One file per process: the test cases run in parallel processes.
    explicit LogCapture(int32_t lLevel)
        : m_sPath(std::string(QVX_TEST_TMPDIR) + "/odlx_test_log_" + std::to_string(getpid()) + ".txt")
    {
        std::remove(m_sPath.c_str());
        vResetLogForTest();
        plGetDebugLevelStorage()->store(lLevel);
        vSetLogPath(m_sPath.c_str());
    }
    ~LogCapture()
    {
        vSetLogPath(nullptr);
        plGetDebugLevelStorage()->store(4);
        std::remove(m_sPath.c_str());
    }
    std::string sText() const
    {
        std::ifstream oIn(m_sPath);
        std::stringstream oText;
        oText << oIn.rdbuf();
        return oText.str();
    }

private:
    std::string m_sPath;
};

// ---- fixture: fake driver installed, cards made on demand ----

class OdlxCardTest : public ::testing::Test {
protected:
    void SetUp() override { vSetOdlxBackend(&m_oDriver); }
    void TearDown() override
    {
        m_vpoCards.clear();  // threads end before the driver goes
        vSetOdlxBackend(nullptr);
    }

    // Adds a fake card with the given registers (before oMake).
    FakeCard& oSpec(const CardSpec& s)
    {
        FakeCard& o = m_oDriver.oAdd();
        vFillCard(o, s);
        return o;
    }
    // Builds the card object of fake card n.
    CODLXHardware& oMake(uint32_t n, bool bLock = true)
    {
        const int h = odlx_hGetHandle(n);
        m_vpoCards.push_back(std::make_unique<CODLXHardware>(static_cast<int32_t>(n), h,
                                                             m_poSettings.get(), nullptr));
        CODLXHardware& o = *m_vpoCards.back();
        o.vSetDataPort(&m_oPort);
        if (bLock)
            o.dwLockCard(1);
        return o;
    }
    // Settings with the automatic buffer setup off and fixed sizes.
    void vManualBuffers(int32_t lBlockKB, int32_t lBufferKB)
    {
        m_bAuto = false;
        m_lBlockKB = lBlockKB;
        m_lBufferKB = lBufferKB;
        m_poSettings = std::make_unique<QVXESettings>();
        m_poSettings->bAddSetup(new QVXESetupBool(30001, 0x20000001, "BufferAutoSetup", "", false, &m_bAuto));
        m_poSettings->bAddSetup(new QVXESetupInt(30002, 0x20100002, "BufferBlockSize_kB", "", lBlockKB,
                                                 &m_lBlockKB, 4, 131072, 4));
        m_poSettings->bAddSetup(new QVXESetupInt(30003, 0x20100002, "BufferSWBuf_kB", "", lBufferKB,
                                                 &m_lBufferKB, 4, 1048576, 1));
    }

    static uint32_t dwMode(CODLXHardware& o, uint32_t dwCardMode, uint32_t dwClkMaster = 0,
                           uint32_t dwTrigMaster = 0, uint32_t dwFlags = 0)
    {
        ST_QVXE_MODESET st{};
        o.dwGetCurrentSetup(QVXE_SID_MODESET, 0, &st);
        st.dwMode = dwCardMode;
        st.dwClkMaster = dwClkMaster;
        st.adwTrigMasterMask[0] = dwTrigMaster;
        st.dwFlags = dwFlags;
        return o.dwSetup(QVXE_SID_MODESET, 0, &st);
    }
    static uint32_t dwMask(CODLXHardware& o, uint32_t dwAI, uint32_t dwAO, uint64_t qwDI, uint64_t qwDO,
                           ST_QVXE_CHMASKSET* pstOut = nullptr)
    {
        ST_QVXE_CHMASKSET st{};
        st.adwAIMask[0] = dwAI;
        st.adwAOMask[0] = dwAO;
        st.adwDIMask[0] = static_cast<uint32_t>(qwDI);
        st.adwDIMask[1] = static_cast<uint32_t>(qwDI >> 32);
        st.adwDOMask[0] = static_cast<uint32_t>(qwDO);
        st.adwDOMask[1] = static_cast<uint32_t>(qwDO >> 32);
        const uint32_t dwResult = o.dwSetup(QVXE_SID_CHMASKSET, 0, &st);
        if (pstOut != nullptr)
            *pstOut = st;
        return dwResult;
    }
    static uint32_t dwClock(CODLXHardware& o, uint32_t dwClockMode, uint64_t qwRate,
                            uint64_t qwExternal = 1000000, uint32_t dwDivider = 1)
    {
        ST_QVXE_CLKSET st{};
        o.dwGetCurrentSetup(QVXE_SID_CLKSET, 0, &st);
        st.dwClockMode = dwClockMode;
        st.dwFlags = 0;
        st.qwSampleRate = qwRate;
        st.qwExternalClock = qwExternal;
        st.dwDivider = dwDivider;
        return o.dwSetup(QVXE_SID_CLKSET, 0, &st);
    }
    static uint32_t dwMemory(CODLXHardware& o, uint32_t dwMem, uint32_t dwPost, uint32_t dwSegment = 16,
                             uint32_t dwLoops = 0)
    {
        ST_QVXE_MEMSET st{};
        o.dwGetCurrentSetup(QVXE_SID_MEMSET, 0, &st);
        st.dwMemH = 0;
        st.dwMemL = dwMem;
        st.dwPostL = dwPost;
        st.dwSegmentL = dwSegment;
        st.dwLoopL = dwLoops;
        return o.dwSetup(QVXE_SID_MEMSET, 0, &st);
    }
    // A standard single recording of channel 0 at 1 MHz on a fake analog
    // input card whose memory 0 holds the pattern.
    CODLXHardware& oStandardRecording(uint32_t dwFeatures, uint32_t dwMem, uint32_t dwPost)
    {
        FakeCard& oFake = oSpec(stSpec(0x4010, 1, 4, 16, dwFeatures));
        oFake.mMemory[0] = vPattern(0, dwMem);
        CODLXHardware& o = oMake(0);
        EXPECT_EQ(dwMode(o, 1), 0u);
        EXPECT_EQ(dwMask(o, 0x1, 0, 0, 0), 0u);
        EXPECT_EQ(dwClock(o, KRV_CM_INTPLL, 1000000), 0u);
        EXPECT_EQ(dwMemory(o, dwMem, dwPost), 0u);
        return o;
    }
    static uint32_t dwCommand(CODLXHardware& o, uint32_t dwBits)
    {
        ST_QVXE_CMDSET st{dwBits, 0};
        return o.dwCommand(&st);
    }
    static uint32_t dwStatusWord(CODLXHardware& o)
    {
        ST_QVXE_STATUS st{};
        o.dwGetInfo(QVXE_SID_STATUS, 0, &st);
        return st.dwStatus;
    }

    FakeDriver m_oDriver;
    FakePort m_oPort;
    std::atomic<bool> m_bAuto{true};
    std::atomic<int32_t> m_lBlockKB{64};
    std::atomic<int32_t> m_lBufferKB{65536};
    std::unique_ptr<QVXESettings> m_poSettings;
    std::vector<std::unique_ptr<CODLXHardware>> m_vpoCards;
};

// ==== device-file access ====

TEST(OdlxDeviceFilesTest, OpensTheNumberedFileAndMovesDataAtOffsets)
{
    const std::string sDir = std::string(QVX_TEST_TMPDIR) + "/odlx_devfiles";
    mkdir(sDir.c_str(), 0755);
    const std::string sPrefix = sDir + "/krv";
    std::remove((sPrefix + "3").c_str());
    { std::ofstream(sPrefix + "3") << ""; }
    QVXEOdlxDeviceFiles oFiles(sPrefix.c_str());

    EXPECT_EQ(oFiles.hOpen(4), -1) << "no device file, no card";
    const int h = oFiles.hOpen(3);
    ASSERT_GE(h, 0);
    const char szData[] = "legacy";
    EXPECT_EQ(oFiles.lWriteAt(h, 100, szData, 6), 6);
    char szBack[7] = {};
    EXPECT_EQ(oFiles.lReadAt(h, 100, szBack, 6), 6);
    EXPECT_STREQ(szBack, "legacy");
    ST_ODLX_PARAM st{KRV_STATUS, 0};
    EXPECT_EQ(oFiles.lControl(h, ODLX_IOC_GETPARAM, &st), -1) << "a plain file takes no request";
    oFiles.vClose(h);
}

TEST(OdlxDeviceFilesTest, NoCardWithoutDevKrv0)
{
    if (access("/dev/krv0", F_OK) == 0)
        GTEST_SKIP() << "this machine has a legacy card";
    vSetOdlxBackend(nullptr);
    EXPECT_EQ(odlx_hGetHandle(0), -1);
}

// Records the requests the access layer sends and answers with scripted results.
class RecordingBackend : public QVXEOdlxBackend {
public:
    struct Request {
        unsigned long ulRequest;
        std::vector<uint8_t> vRecord;
    };
    std::vector<Request> vRequests;
    long lAnswer = 0;
    uint64_t qwReadOffset = 0;
    uint32_t dwReadBytes = 0;

    int hOpen(uint32_t) override { return 7; }
    void vClose(int) override {}
    int lControl(int, unsigned long ulRequest, void* pvRecord) override
    {
        const size_t nSize = (ulRequest >> 16) & 0x3FFF;
        const uint8_t* pby = static_cast<uint8_t*>(pvRecord);
        vRequests.push_back({ulRequest, std::vector<uint8_t>(pby, pby + nSize)});
        if (ulRequest == ODLX_IOC_GETPARAM)
            static_cast<ST_ODLX_PARAM*>(pvRecord)->dwValue = 0xCAFE;
        return static_cast<int>(lAnswer);
    }
    long lReadAt(int, uint64_t qwOffset, void*, uint32_t dwBytes) override
    {
        qwReadOffset = qwOffset;
        dwReadBytes = dwBytes;
        return 0;
    }
    long lWriteAt(int, uint64_t, const void*, uint32_t) override { return 0; }
};

class OdlxLibTest : public ::testing::Test {
protected:
    void SetUp() override { vSetOdlxBackend(&m_oBackend); }
    void TearDown() override { vSetOdlxBackend(nullptr); }
    RecordingBackend m_oBackend;
};

TEST_F(OdlxLibTest, RequestsCarryTheDriversRecords)
{
    EXPECT_EQ(odlx_wSetParam(7, KRV_SAMPLERATE, 1000000), 0);
    int32_t lValue = 0;
    EXPECT_EQ(odlx_wGetParam(7, KRV_STATUS, &lValue), 0);
    EXPECT_EQ(lValue, 0xCAFE);
    int iBuffer = 0;
    EXPECT_EQ(odlx_wSetAdr(7, ODLX_ADR_FIFOBUF0 + 2, &iBuffer), 0);

    ASSERT_EQ(m_oBackend.vRequests.size(), 3u);
    const uint32_t adwSet[2] = {KRV_SAMPLERATE, 1000000};
    EXPECT_EQ(m_oBackend.vRequests[0].ulRequest, 0x40087302ul);
    EXPECT_EQ(std::memcmp(m_oBackend.vRequests[0].vRecord.data(), adwSet, 8), 0);
    EXPECT_EQ(m_oBackend.vRequests[1].ulRequest, 0x80087301ul);
    EXPECT_EQ(m_oBackend.vRequests[2].ulRequest, 0x40107305ul);
    ST_ODLX_ADDRESS stAdr{};
    std::memcpy(&stAdr, m_oBackend.vRequests[2].vRecord.data(), sizeof(stAdr));
    EXPECT_EQ(stAdr.dwIndex, 60102u);
    EXPECT_EQ(stAdr.qwAddress, reinterpret_cast<uintptr_t>(&iBuffer));
}

TEST_F(OdlxLibTest, DataCallSelectsMemoryAndUsesA64BitOffset)
{
    uint8_t abyBuffer[64];
    // Element 2^31 of 4-byte elements lies at 8 GiB: past any 32-bit offset.
    EXPECT_EQ(odlx_wGetData(7, 9999, 0x80000000ull, 16, 4, abyBuffer), 0);
    ASSERT_EQ(m_oBackend.vRequests.size(), 1u);
    EXPECT_EQ(m_oBackend.vRequests[0].ulRequest, 0x40047304ul);
    uint32_t dwSelected = 0;
    std::memcpy(&dwSelected, m_oBackend.vRequests[0].vRecord.data(), 4);
    EXPECT_EQ(dwSelected, 9999u);
    EXPECT_EQ(m_oBackend.qwReadOffset, 0x200000000ull);
    EXPECT_EQ(m_oBackend.dwReadBytes, 64u);
}

TEST_F(OdlxLibTest, ResultsAreCutTo16Bits)
{
    m_oBackend.lAnswer = 0x10301;
    EXPECT_EQ(odlx_wSetParam(7, KRV_COMMAND, 13), 0x301);
    m_oBackend.lAnswer = -1;
    EXPECT_EQ(odlx_wSetParam(7, KRV_COMMAND, 13), -1);
}

TEST_F(OdlxLibTest, FailedReadIsLoggedAboveLevelZero)
{
    LogCapture oLog(3);
    m_oBackend.lAnswer = -1;
    int32_t lValue = 0;
    EXPECT_EQ(odlx_wGetParam(7, KRV_STATUS, &lValue), -1);
    EXPECT_NE(oLog.sText().find("odlx_wGetParam (7, KRV_STATUS"), std::string::npos) << oLog.sText();
    EXPECT_NE(oLog.sText().find(") -> -1"), std::string::npos);
}

TEST_F(OdlxCardTest, ErrorInfoReadsTheStoredError)
{
    m_oDriver.oAdd();
    const int h = odlx_hGetHandle(0);
    char szText[200];
    EXPECT_EQ(odlx_wGetErrorInfo(h, nullptr, nullptr, szText, sizeof(szText)), 0);
    EXPECT_STREQ(szText, "No error");
    EXPECT_EQ(m_oDriver.oCard(0).vdwReads, std::vector<uint32_t>{KRV_LASTERRORCODE})
        << "register and value of an error are not read without one";

    m_oDriver.oCard(0).mRefuse[KRV_SAMPLERATE] = 257;
    EXPECT_EQ(odlx_wSetParam(h, KRV_SAMPLERATE, 77), 257);
    uint32_t dwRegister = 0;
    int32_t lValue = 0;
    EXPECT_EQ(odlx_wGetErrorInfo(h, &dwRegister, &lValue, szText, sizeof(szText)), 257);
    EXPECT_STREQ(szText, "Error 257: Register 20000, Value 77");
    EXPECT_EQ(dwRegister, KRV_SAMPLERATE);
    EXPECT_EQ(lValue, 77);
}

TEST(OdlxUsersTest, CloseNeverGoesBelowZero)
{
    while (odlx_lGetUserCount() > 0)
        odlx_vCloseLibrary();
    odlx_vCloseLibrary();
    EXPECT_EQ(odlx_lGetUserCount(), 0);
    EXPECT_EQ(odlx_wInitLibrary(), 0);
    EXPECT_EQ(odlx_lGetUserCount(), 1);
    odlx_vCloseLibrary();
    EXPECT_EQ(odlx_lGetUserCount(), 0);
}

// ==== the engine's scan ====

// The default legacy access and card class with the driver library
// switched off.
class LegacyOnlyFactory : public QVXECardFactory {
public:
    bool bOpenDriverLibrary() override { return false; }
};

class OdlxEngineTest : public ::testing::Test {
protected:
    void SetUp() override { vSetCardFactory(&m_oFactory); }
    void TearDown() override
    {
        vSetCardFactory(nullptr);
        vSetOdlxBackend(nullptr);
    }
    uint32_t dwScan(uint32_t* pdwCount)
    {
        m_hEngine = QVXEng_Start((std::string(QVX_TEST_TMPDIR) + "/odlx_engine_log.txt").c_str(), 4, 0);
        return QVXHW_InitHardware(m_hEngine, pdwCount, nullptr);
    }
    LegacyOnlyFactory m_oFactory;
    QVXE_HANDLE m_hEngine = nullptr;
};

TEST_F(OdlxEngineTest, MissingDevKrv0MeansNoLegacyCard)
{
    if (access("/dev/krv0", F_OK) == 0)
        GTEST_SKIP() << "this machine has a legacy card";
    uint32_t dwCount = 99;
    EXPECT_EQ(dwScan(&dwCount), 0u);
    EXPECT_EQ(dwCount, 0u);
    QVXEng_Stop(m_hEngine);
}

TEST(OdlxEngineDefaultTest, ScanWithoutDevKrv0GoesOnToTheCurrentCards)
{
    if (access("/dev/krv0", F_OK) == 0)
        GTEST_SKIP() << "this machine has a legacy card";
    // The production factory and device files; the simulated driver library
    // answers with its default demo cards.
    const std::string sHome = std::string(QVX_TEST_TMPDIR) + "/odlx_default_scan";
    mkdir(sHome.c_str(), 0700);
    setenv("HOME", sHome.c_str(), 1);
    unsetenv("QVX_KRVM_LIBRARY");
    unsetenv("QVX_KRVM_SIM_OPEN_ERROR");
    vSetCardFactory(nullptr);
    vSetOdlxBackend(nullptr);
    const int32_t lUsers = odlx_lGetUserCount();
    QVXE_HANDLE hEngine = QVXEng_Start((std::string(QVX_TEST_TMPDIR) + "/odlx_default_log.txt").c_str(), 4, 0);
    ASSERT_NE(hEngine, nullptr);
    uint32_t dwCount = 0;
    EXPECT_EQ(QVXHW_InitHardware(hEngine, &dwCount, nullptr), 0u);
    EXPECT_GE(dwCount, 1u);
    CEngine* poEngine = CEngine::poFind(hEngine);
    ASSERT_NE(poEngine, nullptr);
    for (uint32_t n = 0; n < dwCount; ++n) {
        CHWBase* poCard = poEngine->poGetCard(n);
        ASSERT_NE(poCard, nullptr) << n;
        EXPECT_NE(dwCardGeneration(poCard->dwGetKind()), QVXE_CARDGEN_LEGACY) << n;
    }
    EXPECT_EQ(odlx_lGetUserCount(), lUsers) << "the legacy access is closed again when it found nothing";
    QVXEng_Stop(hEngine);
}

TEST_F(OdlxEngineTest, ScanBuildsTheLegacyCardAndStopClosesIt)
{
    FakeDriver oDriver;
    vFillCard(oDriver.oAdd(), CardSpec{});
    vSetOdlxBackend(&oDriver);
    uint32_t dwCount = 0;
    EXPECT_EQ(dwScan(&dwCount), 0u);
    EXPECT_EQ(dwCount, 1u);
    ST_QVXE_HWINFO st{};
    EXPECT_EQ(QVXHW_GetInfo(m_hEngine, 0, QVXE_SID_HWINFO, 0, &st, sizeof(st)), 0u);
    EXPECT_EQ(st.dwSerialNumber, 4711u);
    EXPECT_EQ(st.dwType, 0x4010u);
    QVXEng_Stop(m_hEngine);
    EXPECT_EQ(oDriver.vClosed(), std::vector<int>{FakeDriver::kFirstHandle});
    vSetOdlxBackend(nullptr);
}

// A legacy card of the fake driver found by the engine's scan, set up and
// run through the flat interface into an in-memory input file.
class OdlxEngineRunTest : public OdlxEngineTest {
protected:
    void TearDown() override
    {
        if (m_hFile != nullptr)
            QVXFile_dwCloseFile(m_hEngine, m_hFile);
        QVXEng_Stop(m_hEngine);  // the card's thread ends before the driver goes
        OdlxEngineTest::TearDown();
    }
    // One 16-bit channel at 1 MHz in card mode dwCardMode with fixed buffer
    // sizes; an in-memory file is the input hardware file (or, for a
    // replay, the output file with the source channel 0).
    void vPrepare(uint32_t dwCardMode, uint32_t dwMem, uint32_t dwLoops, int32_t lBlockKB,
                  int32_t lBufferKB, const std::vector<int16_t>* pvnSource = nullptr)
    {
        vSetOdlxBackend(&m_oDriver);
        uint32_t dwCount = 0;
        ASSERT_EQ(dwScan(&dwCount), 0u);
        ASSERT_EQ(dwCount, 1u);
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1};
        ASSERT_EQ(QVXHW_dwLockHardware(m_hEngine, adwMask), 0u);
        ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 30001, false), 0u);
        ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 30002, lBlockKB), 0u);
        ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 30003, lBufferKB), 0u);

        ST_QVXE_MODESET stMode{};
        ASSERT_EQ(QVXHW_GetCurrentSetup(m_hEngine, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
        stMode.dwMode = dwCardMode;
        ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_MODESET, 0, &stMode, sizeof(stMode)), 0u);
        ST_QVXE_CHMASKSET stMask{};
        (pvnSource != nullptr ? stMask.adwAOMask : stMask.adwAIMask)[0] = 0x1;
        ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_CHMASKSET, 0, &stMask, sizeof(stMask)), 0u);
        ST_QVXE_CLKSET stClock{};
        ASSERT_EQ(QVXHW_GetCurrentSetup(m_hEngine, 0, QVXE_SID_CLKSET, 0, &stClock, sizeof(stClock)), 0u);
        stClock.dwClockMode = KRV_CM_INTPLL;
        stClock.dwFlags = 0;
        stClock.qwSampleRate = 1000000;
        ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_CLKSET, 0, &stClock, sizeof(stClock)), 0u);
        ST_QVXE_MEMSET stMem{};
        ASSERT_EQ(QVXHW_GetCurrentSetup(m_hEngine, 0, QVXE_SID_MEMSET, 0, &stMem, sizeof(stMem)), 0u);
        stMem.dwMemH = 0;
        stMem.dwMemL = dwMem;
        stMem.dwPostL = 4096;
        stMem.dwSegmentL = 4096;
        stMem.dwLoopL = dwLoops;
        ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_MEMSET, 0, &stMem, sizeof(stMem)), 0u);

        ST_QVXE_OPENPARAM stParam{};
        ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &stParam, QVXE_OPENMODE_CREATE,
                                     &m_hFile), 0u);
        if (pvnSource == nullptr) {
            ASSERT_EQ(QVXFile_dwSetHwFile(m_hEngine, m_hFile, 1), 0u);
            return;
        }
        ST_QVXE_CHINFO stRec{};
        stRec.Resolution = 16;
        stRec.MaxADCValue = 32767;
        stRec.LenL = static_cast<uint32_t>(pvnSource->size());
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, m_hFile, 0, 0, &stRec), 0u);
        ST_QVXE_BLOCKREQUEST stReq{};
        stReq.dwType = QVXE_REQ_DATA;
        stReq.adwAMask[0] = 1;
        ST_QVXE_BLOCKRESULT stData{};
        stData.lSampleType = QVXE_SAMPLES_INT16;
        stData.apvAData[0] = const_cast<int16_t*>(pvnSource->data());
        ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, m_hFile, &stReq, &stData,
                                       static_cast<int32_t>(pvnSource->size())), 0u);
        ASSERT_EQ(QVXFile_dwSetHwFile(m_hEngine, m_hFile, 2), 0u);
        ASSERT_EQ(QVXFile_dwResetOutputMapping(m_hEngine), 0u);
        ASSERT_EQ(QVXFile_dwSetOutputCard(m_hEngine, 0, 0), 0u);
        ASSERT_EQ(QVXFile_dwAddOutputMapping(m_hEngine, 0, m_hFile, 0, 0, 0), 0u);
    }
    uint32_t dwCommand(uint32_t dwBits, uint32_t dwArgument = 0)
    {
        ST_QVXE_CMDSET st{dwBits, dwArgument};
        return QVXHW_Setup(m_hEngine, 0, QVXE_SID_CMDSET, 0, &st, sizeof(st));
    }
    // Starts the run and waits (bounded) until the engine reports it
    // finished and (bFile) the input file is complete. (The wait command
    // would stop the run: it is for after the end.)
    void vRunToTheEnd(bool bFile = true)
    {
        ASSERT_EQ(dwCommand(QVXE_CMD_START), 0u);
        ST_QVXE_STATUS stStatus{};
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(QVXHW_GetInfo(m_hEngine, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &stStatus, sizeof(stStatus)),
                          0u);
                return stStatus.dwStatus == QVXE_STATUS_FINISHED;
            },
            std::chrono::seconds(30));
        ASSERT_EQ(stStatus.dwStatus, QVXE_STATUS_FINISHED);
        ASSERT_EQ(dwCommand(QVXE_CMD_WAITREADY, 1000), 0u);
        if (!bFile)
            return;
        uint32_t dwProgress = 0;
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, m_hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress), 0u);
                return dwProgress == 100000;
            },
            std::chrono::seconds(30));
        ASSERT_EQ(dwProgress, 100000u) << "the file is complete";
    }
    uint64_t qwChannelLength()
    {
        ST_QVXE_CHINFO stRec{};
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, m_hFile, 0, 0, 0, &stRec), 0u);
        return qwJoinHL(stRec.LenH, stRec.LenL);
    }
    // Channel 0 of the file against the card's pattern over [0, qwLen);
    // the first difference as text, empty when equal.
    std::string sCompareWithPattern(uint64_t qwLen)
    {
        ST_QVXE_FILEINFO stInfo{};
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, m_hFile, 0, &stInfo), 0u);
        const std::vector<uint8_t> vExpected = vPattern(0, qwLen);
        if (stInfo.BlockLen == 0)
            return "no block length";
        for (uint64_t p = 0; p < qwLen; p += stInfo.BlockLen) {
            ST_QVXE_BLOCKREQUEST stReq{};
            stReq.dwType = QVXE_REQ_DATA;
            stReq.dwPosH = dwHighWord(p);
            stReq.dwPosL = dwLowWord(p);
            stReq.adwAMask[0] = 1;
            ST_QVXE_BLOCKRESULT stRes{};
            const uint32_t dwRead = QVXFile_dwReadBlock(m_hEngine, m_hFile, &stReq, &stRes);
            if (dwRead != 0)
                return "read at " + std::to_string(p) + " failed with " + std::to_string(dwRead);
            const int16_t* pn = static_cast<const int16_t*>(stRes.apvAData[0]);
            std::string sBad;
            for (uint64_t i = p; i < std::min<uint64_t>(qwLen, p + stInfo.BlockLen) && sBad.empty(); ++i) {
                const int16_t nWant = static_cast<int16_t>(vExpected[2 * i] | vExpected[2 * i + 1] << 8);
                if (pn[i - p] != nWant)
                    sBad = "sample " + std::to_string(i) + ": " + std::to_string(pn[i - p]) + ", expected " +
                           std::to_string(nWant);
            }
            QVXFile_dwFreeBlock(m_hEngine, m_hFile, static_cast<int32_t>(stRes.dwBlockId), 0);
            if (!sBad.empty())
                return sBad;
        }
        return "";
    }

    FakeDriver m_oDriver;
    QVXE_FILE_HANDLE m_hFile = nullptr;
};

TEST_F(OdlxEngineRunTest, StandardRecordingFillsTheFileUpToTheMemorySize)
{
    // 10000 samples read in blocks of 8192 (16 kB): the last block has 1808.
    FakeCard& oFake = m_oDriver.oAdd();
    vFillCard(oFake, CardSpec{});
    oFake.mMemory[0] = vPattern(0, 10000);
    vReadyAfterAWhile(oFake);
    vPrepare(KRV_REC_STD_SINGLE, 10000, 0, 16, 64);
    vRunToTheEnd();
    EXPECT_EQ(qwChannelLength(), 10000u);
    EXPECT_EQ(sCompareWithPattern(10000), "");
}

// A recording into a file on disk (native unless a row says otherwise)
// that may not grow beyond 256 KiB (the process's file size limit, as good
// as a full disk): 2 MiB of samples, so the writes fail behind the card.
class OdlxFailingFileRunTest : public OdlxEngineRunTest {
protected:
    static constexpr uint32_t kSamples = 1u << 20;  // 2 MiB of samples

    virtual uint32_t dwFileType() const { return QVXE_FILETYPE_NATIVE; }
    virtual const char* pszExtension() const { return "qvxdat"; }

    void SetUp() override
    {
        OdlxEngineRunTest::SetUp();
        FakeCard& oFake = m_oDriver.oAdd();
        vFillCard(oFake, CardSpec{});
        oFake.mMemory[0] = vPattern(0, kSamples);
        vReadyAfterAWhile(oFake);
        vPrepare(KRV_REC_STD_SINGLE, kSamples, 0, 64, 256);
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, m_hFile), 0u);
        m_hFile = nullptr;
        // One name per test: the rows run side by side in the suite.
        m_sStem = std::string("odlx_worker_fails_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(m_sStem.begin(), m_sStem.end(), '/', '_');
        m_sPath = std::string(QVX_TEST_TMPDIR) + "/" + m_sStem + "." + pszExtension();
        const std::wstring wsPath(m_sPath.begin(), m_sPath.end());
        ST_QVXE_OPENPARAM stParam{};
        stParam.pwszPath = wsPath.c_str();
        ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, dwFileType(), &stParam,
                                     QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &m_hFile), 0u);
        ASSERT_EQ(QVXFile_dwSetHwFile(m_hEngine, m_hFile, 1), 0u);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &m_oOldLimit), 0);
        m_pfnOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oSmall = m_oOldLimit;
        oSmall.rlim_cur = 256 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
        m_bLimited = true;
    }

    void TearDown() override
    {
        vReleaseTruncate();
        if (m_hFile != nullptr)
            QVXFile_dwCloseFile(m_hEngine, m_hFile);
        m_hFile = nullptr;
        if (m_bLimited) {
            setrlimit(RLIMIT_FSIZE, &m_oOldLimit);
            std::signal(SIGXFSZ, m_pfnOldSignal);
        }
        // The file and the side files of a set (their names begin alike).
        for (const auto& roEntry : std::filesystem::directory_iterator(QVX_TEST_TMPDIR))
            if (!m_sStem.empty() && roEntry.path().filename().string().rfind(m_sStem, 0) == 0)
                std::filesystem::remove(roEntry.path());
        OdlxEngineRunTest::TearDown();
    }

    uint32_t dwRunStatus()
    {
        ST_QVXE_STATUS stStatus{};
        EXPECT_EQ(QVXHW_GetInfo(m_hEngine, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &stStatus, sizeof(stStatus)), 0u);
        return stStatus.dwStatus;
    }

    // The first status that says the run ended, one way or the other.
    uint32_t dwEndStatus()
    {
        uint32_t dwStatus = 0;
        qvxWaitUntil(
            [&] {
                dwStatus = dwRunStatus();
                return (dwStatus & (QVXE_STATUS_FINISHED | QVXE_STATUS_DISKFULL)) != 0;
            },
            std::chrono::seconds(30));
        return dwStatus;
    }

    // The close reports what the file's writes met; the limit goes back
    // before anything else touches the disk.
    uint32_t dwCloseAndLift()
    {
        const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, m_hFile);
        m_hFile = nullptr;
        setrlimit(RLIMIT_FSIZE, &m_oOldLimit);
        std::signal(SIGXFSZ, m_pfnOldSignal);
        m_bLimited = false;
        return dwClose;
    }

    // Opens the closed file again to read it: the length its channel 0
    // claims, and whether those samples are the card's; "" when they are.
    std::string sReadBack(uint64_t* pqwLen)
    {
        *pqwLen = 0;
        const std::wstring wsPath(m_sPath.begin(), m_sPath.end());
        ST_QVXE_OPENPARAM stParam{};
        stParam.pwszPath = wsPath.c_str();
        const uint32_t dwOpen = QVXFile_dwOpenFile(m_hEngine, dwFileType(), &stParam, QVXE_OPENMODE_READ, &m_hFile);
        if (dwOpen != 0)
            return "the file cannot be opened again: " + std::to_string(dwOpen);
        *pqwLen = qwChannelLength();
        return sCompareWithPattern(*pqwLen);
    }

    std::string m_sStem;
    std::string m_sPath;
    rlimit m_oOldLimit{};
    void (*m_pfnOldSignal)(int) = SIG_DFL;
    bool m_bLimited = false;
};

// The writers a recording may go into; each writes behind the card, the
// native and the pure binary ones through the write queue.
struct RecordingFileRow {
    const char* pszName;
    uint32_t dwType;
    const char* pszExtension;
    // The close reports the failed writes once more (the native file keeps
    // its first write error); the others reported it with the take.
    bool bCloseRepeatsTheFailure;
};

void PrintTo(const RecordingFileRow& o, std::ostream* po)
{
    *po << o.pszName;
}

class OdlxFailingFileRunTable : public OdlxFailingFileRunTest,
                                public ::testing::WithParamInterface<RecordingFileRow> {
protected:
    uint32_t dwFileType() const override { return GetParam().dwType; }
    const char* pszExtension() const override { return GetParam().pszExtension; }
};

// The file's worker fails behind the card (the disk fills up, here the
// process's file size limit): the run status says so, as a current card's
// does, instead of reading as finished. What the file keeps is what its
// lengths say: the card's samples up to where the writes failed.
TEST_P(OdlxFailingFileRunTable, FailedFileWorkerIsTheRunsStatus)
{
    const uint32_t dwStart = dwCommand(QVXE_CMD_START);
    const uint32_t dwStatus = dwEndStatus();
    const uint32_t dwClose = dwCloseAndLift();
    ASSERT_EQ(dwStart, 0u);
    EXPECT_EQ(dwStatus, QVXE_STATUS_DISKFULL);
    if (GetParam().bCloseRepeatsTheFailure) {
        EXPECT_NE(dwClose, 0u) << "the write beyond the limit did not fail";
    }
    uint64_t qwLen = 0;
    EXPECT_EQ(sReadBack(&qwLen), "");
    EXPECT_LT(qwLen, kSamples) << "more samples than fit below the limit";
}

const RecordingFileRow kRecordingFiles[] = {
    {"native", QVXE_FILETYPE_NATIVE, "qvxdat", true},
    {"binary", QVXE_FILETYPE_BINARY, "bin", false},
    {"wave", QVXE_FILETYPE_WAVE, "wav", false},
};

INSTANTIATE_TEST_SUITE_P(Writers, OdlxFailingFileRunTable, ::testing::ValuesIn(kRecordingFiles),
                         [](const ::testing::TestParamInfo<RecordingFileRow>& o) {
                             return std::string(o.param.pszName);
                         });

// The finishing of a native file meets the failed writes and cuts the file at
// the first of them: the lengths are final then, but the failure is the
// worker's to report. Held in the cut (the file's space is trimmed after
// its tables), neither the status nor the file's progress may call the run
// finished meanwhile.
TEST_F(OdlxFailingFileRunTest, FinishingOfAFailedFileIsNeverFinished)
{
    vHoldNextTruncate();
    ASSERT_EQ(dwCommand(QVXE_CMD_START), 0u);
    ASSERT_TRUE(bWaitTruncateHeld(std::chrono::seconds(30))) << "the file was never cut";
    EXPECT_NE(dwRunStatus(), QVXE_STATUS_FINISHED) << "finished while the failed file was still being cut";
    uint32_t dwProgress = 0;
    const uint32_t dwProgressErr = QVXFile_dwReadFileStatus(m_hEngine, m_hFile, QVXE_FILESTATUS_PROGRESS, &dwProgress);
    EXPECT_FALSE(dwProgressErr == 0 && dwProgress == 100000) << "the file read as complete and whole meanwhile";
    vReleaseTruncate();
    EXPECT_EQ(dwEndStatus(), QVXE_STATUS_DISKFULL);
    EXPECT_NE(dwCloseAndLift(), 0u) << "the write beyond the limit did not fail";
}

TEST_F(OdlxEngineRunTest, ReferenceClockStartDatesTheFile)
{
    // A start on the reference clock: the card's start time, in the local
    // calendar, becomes the file's store date and time.
    CardSpec stCard;
    stCard.dwFeatures = 0x400;  // timestamps
    FakeCard& oFake = m_oDriver.oAdd();
    vFillCard(oFake, stCard);
    oFake.mMemory[0] = vPattern(0, 4096);
    const std::time_t tStart = 1709647629;
    oFake.mRegs[KRV_TIMESTAMP_STARTTIME] = static_cast<int32_t>(tStart);
    vPrepare(KRV_REC_STD_SINGLE, 4096, 0, 16, 64);
    ST_QVXE_TIMESTAMPSET stStamps{0x202, 1, 10};
    ASSERT_EQ(QVXHW_Setup(m_hEngine, 0, QVXE_SID_TIMESTAMPSET, 0, &stStamps, sizeof(stStamps)), 0u);
    vRunToTheEnd();
    std::tm stLocal{};
    ASSERT_NE(localtime_r(&tStart, &stLocal), nullptr);
    ST_QVXE_FILEINFO stInfo{};
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, m_hFile, 0, &stInfo), 0u);
    EXPECT_EQ(stInfo.StoreDate, dwMakeStoreDate(static_cast<uint32_t>(stLocal.tm_mday),
                                                static_cast<uint32_t>(stLocal.tm_mon + 1),
                                                static_cast<uint32_t>(stLocal.tm_year + 1900)));
    EXPECT_EQ(stInfo.StoreTime, dwMakeStoreTime(static_cast<uint32_t>(stLocal.tm_hour),
                                                static_cast<uint32_t>(stLocal.tm_min),
                                                static_cast<uint32_t>(stLocal.tm_sec)));
    EXPECT_EQ(sCompareWithPattern(4096), "");
}

TEST_F(OdlxEngineRunTest, FifoRecordingFillsTheFileWithEveryBuffer)
{
    // 4096 samples x 4 loops in 4 kB buffers: 8 buffers, the last with 0x302.
    FakeCard& oFake = m_oDriver.oAdd();
    vFillCard(oFake, CardSpec{});
    vPlayFifo(oFake, [](uint32_t n) { return n < 7 ? 0 : 0x302; });
    vPrepare(KRV_REC_FIFO_SINGLE, 4096, 4, 4, 64);
    vRunToTheEnd();
    EXPECT_EQ(qwChannelLength(), 8u * 2048);
    EXPECT_EQ(sCompareWithPattern(8 * 2048), "");
}

TEST_F(OdlxEngineRunTest, StandardReplayLoadsTheOutputFileIntoTheCard)
{
    // 6000 samples in chunks of 2048 (4 kB): the card memory gets them all.
    FakeCard& oFake = m_oDriver.oAdd();
    vFillCard(oFake, stSpec(0x6010, 1, 1, 16, 0));
    std::vector<int16_t> vnSource(6000);
    for (size_t i = 0; i < vnSource.size(); ++i)
        vnSource[i] = static_cast<int16_t>(static_cast<int32_t>(i * 13 % 60001) - 30000);
    vPrepare(KRV_REP_STD_SINGLE, 6000, 0, 4, 64, &vnSource);
    vRunToTheEnd(false);
    std::vector<uint8_t> vCard;
    m_oDriver.vLocked([&] { vCard = oFake.mMemory[0]; });
    ASSERT_EQ(vCard.size(), vnSource.size() * 2);
    for (size_t i = 0; i < vnSource.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(vCard[2 * i] | vCard[2 * i + 1] << 8), vnSource[i]) << "sample " << i;
    EXPECT_EQ(m_oDriver.vValues(0, KRV_COMMAND).back(), ODLX_CMD_STOP);
}

// ==== construction ====

struct ConstructionCase {
    const char* pszName;
    CardSpec stSpec;
    std::function<void(const CODLXHardware&)> fnCheck;
};

class OdlxConstructionTest : public OdlxCardTest,
                             public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(OdlxConstructionTest, InformationFromTheRegisters)
{
    oSpec(GetParam().stSpec);
    GetParam().fnCheck(oMake(0, false));
}

ST_QVXE_CLKINFO stClockInfo(const CODLXHardware& o)
{
    ST_QVXE_CLKINFO st{};
    const_cast<CODLXHardware&>(o).dwGetInfo(QVXE_SID_CLKINFO, 0, &st);
    return st;
}

INSTANTIATE_TEST_SUITE_P(
    Cards, OdlxConstructionTest,
    ::testing::Values(
        ConstructionCase{"DigitalOptionOnFamily49", stSpec(0x4912, 2, 4, 14, 0x2),
                         [](const CODLXHardware& o) {
                             const ST_QVXE_HWINFO& st = o.stGetHwInfo();
                             EXPECT_EQ(o.dwGetKind(), 0x10001u);
                             EXPECT_EQ(st.wAISync, 8u);
                             EXPECT_EQ(st.wDISync, 32u) << "four lines per analog channel";
                             EXPECT_EQ(st.wDigSyncGroup, 32u);
                             ST_QVXE_DISET stDI{};
                             EXPECT_EQ(const_cast<CODLXHardware&>(o).dwGetCurrentSetup(QVXE_SID_DISET, 1, &stDI),
                                       QVXE_ERR_STRUCT_INDEX) << "one digital setup";
                         }},
        ConstructionCase{"Family30OverclockedLimit", stSpec(0x3015, 1, 2, 14, 0, 0, 200000000),
                         [](const CODLXHardware& o) {
                             EXPECT_EQ(stClockInfo(o).qwMaxIntClock, 210000000u);
                         }},
        ConstructionCase{"Model12309RateLimit", stSpec(0x3015, 1, 2, 14, 0, 0x2, 200000000),
                         [](const CODLXHardware& o) {
                             EXPECT_EQ(stClockInfo(o).qwAbsMaxClock, 160000000u);
                         }},
        ConstructionCase{"DigitalIOFamily70", stSpec(0x7010, 2, 2, 1, 0),
                         [](const CODLXHardware& o) {
                             const ST_QVXE_HWINFO& st = o.stGetHwInfo();
                             EXPECT_EQ(o.dwGetKind(), 0x30001u);
                             EXPECT_EQ(st.wDISync, 32u);
                             EXPECT_EQ(st.wDOSync, 32u);
                             EXPECT_EQ(st.dwChPerModule, 16u);
                             EXPECT_EQ(st.wDigSyncGroup, 16u);
                         }},
        ConstructionCase{"DigitalOutFamily72", stSpec(0x7210, 1, 2, 1, 0),
                         [](const CODLXHardware& o) {
                             const ST_QVXE_HWINFO& st = o.stGetHwInfo();
                             EXPECT_EQ(o.dwGetKind(), 0x40001u);
                             EXPECT_EQ(st.wDOSync, 16u);
                             EXPECT_EQ(st.wDISync, 0u);
                             EXPECT_EQ(st.wDigSyncGroup, 4u);
                         }},
        ConstructionCase{"PXIFormFactorSyncs", stSpec(0x24010, 1, 4, 16, 0x200),
                         [](const CODLXHardware& o) { EXPECT_EQ(o.dwGetKind(), 0x10201u); }},
        ConstructionCase{"LegacySyncFeature", stSpec(0x4010, 1, 4, 16, 0x200),
                         [](const CODLXHardware& o) { EXPECT_EQ(o.dwGetKind(), 0x10101u); }},
        ConstructionCase{"TimestampFeature", stSpec(0x4010, 1, 4, 16, 0x400),
                         [](const CODLXHardware& o) {
                             ST_QVXE_TIMESTAMPINFO st{};
                             const_cast<CODLXHardware&>(o).dwGetInfo(QVXE_SID_TIMESTAMPINFO, 0, &st);
                             EXPECT_EQ(st.dwAvailModes, 1799u);
                             EXPECT_EQ(o.stGetHwInfo().dwFlags & QVXE_HWFLAG_TIMESTAMP, QVXE_HWFLAG_TIMESTAMP);
                         }},
        // 1 January 2008 is a Tuesday: week 0 when weeks start on Monday.
        ConstructionCase{"DateJanuary2008", stSpec(0x4010, 2, 4, 16, 0),
                         [](const CODLXHardware& o) {
                             const ST_QVXE_HWINFO& st = o.stGetHwInfo();
                             EXPECT_EQ(st.adwVersion[4], 2008u | (1u << 16));
                             EXPECT_EQ(st.adwVersion[1], 0x02u << 16) << "module A version";
                             EXPECT_EQ(st.adwVersion[2], 0x02u << 16) << "second module";
                             EXPECT_EQ(st.adwVersion[0], 0x01u << 16) << "base version";
                         }},
        // 1 February 2010 is the Monday starting week 5.
        ConstructionCase{"DateFebruary2010", stSpec(0x4010, 1, 4, 16, 0, 0, 100000000, (2010u << 16) | 2),
                         [](const CODLXHardware& o) {
                             EXPECT_EQ(o.stGetHwInfo().adwVersion[4], 2010u | (6u << 16));
                         }}),
    [](const ::testing::TestParamInfo<ConstructionCase>& o) { return o.param.pszName; });

TEST_F(OdlxCardTest, DigitalInputIndexMap)
{
    struct Row {
        uint32_t dwType, dwIndex, dwExpected;
    };
    const Row astRows[] = {{12309, 5, 9},  {12309, 3, 3},  {24625, 1, 1},   {24625, 2, 4},
                           {0x3025, 4, 8}, {0x3027, 4, 8}, {18784, 5, 9},   {18785, 2, 2},
                           {0x4010, 7, 7}};
    for (uint32_t n = 0; n < sizeof(astRows) / sizeof(astRows[0]); ++n) {
        CardSpec s;
        s.dwType = astRows[n].dwType;
        oSpec(s);
        EXPECT_EQ(oMake(n, false).dwMapDIIndex(astRows[n].dwIndex), astRows[n].dwExpected)
            << "model " << astRows[n].dwType << " index " << astRows[n].dwIndex;
    }
}

TEST_F(OdlxCardTest, DigitalOutInfoOfAnAnalogOutCardIsRefused)
{
    oSpec(stSpec(0x6110, 1, 2, 16, 0));
    CODLXHardware& o = oMake(0);
    LogCapture oLog(3);
    EXPECT_EQ(o.dwUpdateInfo(QVXE_SID_DOINFO), QVXE_ERR_STRUCT_NOT_AVAILABLE);
    EXPECT_NE(oLog.sText().find(
                  "CODLXHardware::dwUpdateDOInfo - function not available for that card type"),
              std::string::npos);
}

// ==== setup writes ====

struct MaskCase {
    const char* pszName;
    uint32_t dwType, dwModules, dwChPerModule;
    uint32_t dwAI;
    uint64_t qwDO, qwDI;
    int32_t lEnable;    // KRV_CHENABLE written
    int32_t lBitMode;   // KRV_BITMODE written, -1 none
    uint32_t dwSetAI;
    uint64_t qwSetDI, qwSetDO;
};

class OdlxMaskTest : public OdlxCardTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(OdlxMaskTest, MaskIsRoundedToWhatTheCardEnables)
{
    const MaskCase& c = GetParam();
    oSpec(stSpec(c.dwType, c.dwModules, c.dwChPerModule, 16, 0));
    CODLXHardware& o = oMake(0);
    const size_t nBefore = m_oDriver.vWrites().size();
    ST_QVXE_CHMASKSET st{};
    ASSERT_EQ(dwMask(o, c.dwAI, 0, c.qwDI, c.qwDO, &st), 0u);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_CHENABLE, nBefore), std::vector<int32_t>{c.lEnable});
    const std::vector<int32_t> vBitMode = m_oDriver.vValues(0, KRV_BITMODE, nBefore);
    if (c.lBitMode < 0)
        EXPECT_TRUE(vBitMode.empty());
    else
        EXPECT_EQ(vBitMode, std::vector<int32_t>{c.lBitMode});
    EXPECT_EQ(st.adwSetAIMask[0], c.dwSetAI);
    EXPECT_EQ(st.adwSetDIMask[0] | (static_cast<uint64_t>(st.adwSetDIMask[1]) << 32), c.qwSetDI);
    EXPECT_EQ(st.adwSetDOMask[0] | (static_cast<uint64_t>(st.adwSetDOMask[1]) << 32), c.qwSetDO);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, OdlxMaskTest,
    ::testing::Values(
        // Analog: the larger module's count goes up to 4, 8, 16 or 32 channels.
        MaskCase{"ThreeAnalogBecomeFour", 0x4010, 1, 8, 0x7, 0, 0, 0xF, -1, 0xF, 0, 0},
        MaskCase{"FiveAnalogBecomeEight", 0x4010, 1, 8, 0x1F, 0, 0, 0xFF, -1, 0xFF, 0, 0},
        MaskCase{"BothModulesFilledAlike", 0x4010, 2, 4, 0x31, 0, 0, 0x33, -1, 0x33, 0, 0},
        // Byte-packing models: small masks to 3, 15 or 255 lines in bit mode.
        MaskCase{"TwoLinesBecomeThree", 0x7210, 1, 2, 0, 0x2, 0, 0x10000, 2, 0, 0, 0x3},
        MaskCase{"FiveLinesBecomeEight", 0x7210, 1, 2, 0, 0x1F, 0, 0x10000, 8, 0, 0, 0xFF},
        // Any line of a group of 16 enables the group.
        MaskCase{"WholeGroupsOnOneModule", 0x7210, 1, 4, 0, 0x10001, 0, 3, -1, 0, 0, 0xFFFFFFFF},
        MaskCase{"WholeGroupsOnTwoModules", 0x7010, 2, 2, 0, 0, 0x10001, 5, -1, 0, 0xFFFFFFFF, 0},
        MaskCase{"OneGroupIsCodeOne", 0x7010, 2, 2, 0, 0, 0x100, 1, -1, 0, 0xFFFF, 0},
        // Model 29201: lines in both low bytes of the modules travel as bytes.
        MaskCase{"ByteLinesOnBothModules", 0x7211, 2, 2, 0, 0x10001, 0, 0x10000, 8, 0, 0, 0xFF00FF}),
    [](const ::testing::TestParamInfo<MaskCase>& o) { return o.param.pszName; });

TEST_F(OdlxCardTest, ExternalClockWithDivider)
{
    oSpec(CardSpec{});
    CODLXHardware& o = oMake(0);
    const size_t nBefore = m_oDriver.vWrites().size();
    ASSERT_EQ(dwClock(o, KRV_CM_EXTDIVIDER, 1000000, 40000000, 4), 0u);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_CLOCKDIV, nBefore), std::vector<int32_t>{4});
    EXPECT_EQ(m_oDriver.vValues(0, KRV_EXTERNALCLOCK, nBefore), std::vector<int32_t>{1});
    // Range limits 5, 15, 35, 72 MHz for one 2-byte channel: 40 MHz falls in the fourth.
    EXPECT_EQ(m_oDriver.vValues(0, KRV_EXTERNRANGE, nBefore), std::vector<int32_t>{16});
    ST_QVXE_CLKSET st{};
    o.dwGetCurrentSetup(QVXE_SID_CLKSET, 0, &st);
    EXPECT_EQ(st.qwSetSampleRate, 10000000u);
    EXPECT_EQ(st.dwReadBack, 10000000u);
}

TEST_F(OdlxCardTest, RefusedClockWriteIsADriverError)
{
    oSpec(CardSpec{}).mRefuse[KRV_PLL_ENABLE] = 257;
    CODLXHardware& o = oMake(0);
    EXPECT_EQ(dwClock(o, KRV_CM_INTPLL, 2000000), QVXE_ERR_DRIVER);
    EXPECT_STREQ(o.pszGetDriverErrorText(), "Error 257: Register 20030, Value 1");
}

TEST_F(OdlxCardTest, TimestampAndAmplifierWrites)
{
    oSpec(stSpec(0x6010, 1, 1, 16, 0x4400));  // analog out with timestamps and amplifier
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMode(o, KRV_REP_STD_SINGLE, 0, 0, 0x4), 0u);
    ST_QVXE_AOINFO stInfo{};
    ASSERT_EQ(o.dwGetInfo(QVXE_SID_AOINFO, 0, &stInfo), 0u);
    EXPECT_EQ(stInfo.lMaxOutput, 10000) << "amplifier range";
    ST_QVXE_AOSET stAO{};
    o.dwGetCurrentSetup(QVXE_SID_AOSET, 0, &stAO);
    stAO.lOutput = 10000;
    ASSERT_EQ(o.dwSetup(QVXE_SID_AOSET, 0, &stAO), 0u);
    ST_QVXE_TIMESTAMPSET stTs{0x402, 1, 0};
    ASSERT_EQ(o.dwSetup(QVXE_SID_TIMESTAMPSET, 0, &stTs), 0u);
    const size_t nBefore = m_oDriver.vWrites().size();
    ASSERT_EQ(dwCommand(o, QVXE_CMD_SETUP), 0u);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_AMP0, nBefore), std::vector<int32_t>{3000});
    EXPECT_EQ(m_oDriver.vValues(0, KRV_TIMESTAMP_CMD, nBefore), (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(m_oDriver.vValues(0, KRV_TIMESTAMP_RESETMODE, nBefore), std::vector<int32_t>{20});
    EXPECT_EQ(m_oDriver.vValues(0, KRV_AMP_MODE, nBefore), std::vector<int32_t>{1});
    EXPECT_EQ(m_oDriver.vValues(0, KRV_COMMAND, nBefore), std::vector<int32_t>{ODLX_CMD_WRITESETUP});
}

TEST_F(OdlxCardTest, SetupReportsTheDriversStoredError)
{
    oSpec(CardSpec{}).mRefuse[KRV_MEMSIZE] = 257;
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMemory(o, 4096, 2048), 0u);
    EXPECT_EQ(o.dwCmdSetup(nullptr), QVXE_ERR_DRIVER);
    EXPECT_STREQ(o.pszGetDriverErrorText(), "Error 257: Register 10000, Value 4096");
}

// ==== run commands ====

// Two legacy cards of one synchronised group (position 0 and 1), 10 MHz each.
class OdlxGroupTest : public OdlxCardTest {
protected:
    void vMakeGroup(uint32_t dwMask0, uint32_t dwMask1, uint32_t dwClkMaster0, uint32_t dwClkMaster1,
                    uint32_t dwTrigMaster0 = 1, uint32_t dwTrigMaster1 = 0)
    {
        oSpec(stSpec(0x4010, 1, 4, 16, 0x200));
        oSpec(stSpec(0x4010, 1, 4, 16, 0x200));
        m_po0 = &oMake(0, false);
        m_po1 = &oMake(1, false);
        m_apoTable[0] = m_po0;
        m_apoTable[1] = m_po1;
        for (uint32_t i = 0; i < 2; ++i) {
            m_apoTable[i]->vSetDeviceTable(2, m_apoTable);
            m_apoTable[i]->vSetSyncGroup(1);
            m_apoTable[i]->vSetSyncPosition(i);
            m_apoTable[i]->dwLockCard(2);
        }
        m_po0->vSetCarrier(true);
        // Cards still running keep the threads busy until stopped.
        for (uint32_t i = 0; i < 2; ++i)
            m_oDriver.oCard(i).mRegs[KRV_STATUS] = ODLX_STATUS_RUN;
        ASSERT_EQ(dwMode(*m_po0, 1, dwClkMaster0, dwTrigMaster0), 0u);
        ASSERT_EQ(dwMode(*m_po1, 1, dwClkMaster1, dwTrigMaster1), 0u);
        ASSERT_EQ(dwMask(*m_po0, dwMask0, 0, 0, 0), 0u);
        ASSERT_EQ(dwMask(*m_po1, dwMask1, 0, 0, 0), 0u);
        for (CODLXHardware* po : {m_po0, m_po1}) {
            ASSERT_EQ(dwClock(*po, KRV_CM_INTPLL, 10000000), 0u);
            ASSERT_EQ(dwMemory(*po, 4096, 2048), 0u);
        }
    }
    // KRV_CLOCKDIV and KRV_COMMAND writes from index nFrom on, as "card:register=value".
    std::vector<std::string> vSequence(size_t nFrom)
    {
        std::vector<std::string> v;
        const std::vector<RegWrite> vAll = m_oDriver.vWrites();
        for (size_t i = nFrom; i < vAll.size(); ++i) {
            if (vAll[i].dwRegister == KRV_COMMAND)
                v.push_back(std::to_string(vAll[i].lCard) + ":cmd=" + std::to_string(vAll[i].lValue));
            else if (vAll[i].dwRegister == KRV_CLOCKDIV)
                v.push_back(std::to_string(vAll[i].lCard) + ":div=" + std::to_string(vAll[i].lValue));
        }
        return v;
    }

    CODLXHardware* m_po0 = nullptr;
    CODLXHardware* m_po1 = nullptr;
    CHWBase* m_apoTable[2] = {};
};

TEST_F(OdlxGroupTest, SynchronisedStartDividesTheSlaveClock)
{
    vMakeGroup(0xF, 0x3, 0x1, 0);  // master with 4 channels, slave with 2
    const size_t nBefore = m_oDriver.vWrites().size();
    ASSERT_EQ(dwCommand(*m_po0, QVXE_CMD_START), 0u);
    const std::vector<std::string> vExpected = {
        "0:div=1",   "1:div=2",                      // master, slave
        "0:cmd=140",                                 // master computes
        "0:cmd=101", "1:cmd=111",                    // trigger master, slave
        "0:cmd=100", "1:cmd=110",                    // clock master, slave
        "0:cmd=130",                                 // sync start
        "1:cmd=10",  "0:cmd=10",                     // trigger master last
    };
    EXPECT_EQ(vSequence(nBefore), vExpected);

    const size_t nStart = m_oDriver.vWrites().size();
    EXPECT_EQ(dwCommand(*m_po0, QVXE_CMD_STOP), 0u);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_COMMAND, nStart).front(), ODLX_CMD_STOP);
    EXPECT_EQ(m_oDriver.vValues(1, KRV_COMMAND, nStart).front(), ODLX_CMD_STOP);
    EXPECT_TRUE(bWaitIdle(*m_po0) && bWaitIdle(*m_po1));
    EXPECT_TRUE(m_oPort.bEndedEarly()) << "a stopped recording ends the file where the data ends";
}

TEST_F(OdlxGroupTest, SlaveFasterThanMasterIsAClockError)
{
    vMakeGroup(0x3, 0xF, 0x1, 0);
    LogCapture oLog(3);
    EXPECT_EQ(dwCommand(*m_po0, QVXE_CMD_START), QVXE_ERR_SYNC_SETUP);
    EXPECT_NE(oLog.sText().find("dwCmdStart - error in clock setup. Try another clock master."),
              std::string::npos);
    // Nothing was started: the file must not wait for either card.
    EXPECT_TRUE(bWaitIdle(*m_po0) && bWaitIdle(*m_po1));
    EXPECT_TRUE(m_oPort.bDone(0) && m_oPort.bDone(1));
    EXPECT_TRUE(m_oDriver.vValues(0, KRV_COMMAND).empty() ||
                m_oDriver.vValues(0, KRV_COMMAND).back() != ODLX_CMD_START);
}

// Master flags that cannot work together are refused before anything is
// written to any card.
struct SyncSetupCase {
    const char* pszName;
    uint32_t dwMask0, dwMask1, dwClk0, dwClk1, dwTrig0, dwTrig1;
};

class OdlxSyncSetupTest : public OdlxGroupTest, public ::testing::WithParamInterface<SyncSetupCase> {};

TEST_P(OdlxSyncSetupTest, InconsistentMastersAreRefusedUntouched)
{
    const SyncSetupCase& c = GetParam();
    vMakeGroup(c.dwMask0, c.dwMask1, c.dwClk0, c.dwClk1, c.dwTrig0, c.dwTrig1);
    LogCapture oLog(3);
    const size_t nBefore = m_oDriver.vWrites().size();
    EXPECT_EQ(dwCommand(*m_po0, QVXE_CMD_START), QVXE_ERR_SYNC_SETUP);
    EXPECT_EQ(m_oDriver.vWrites().size(), nBefore);
    EXPECT_NE(oLog.sText().find("dwCmdStart - sync setup error"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Masters, OdlxSyncSetupTest,
    ::testing::Values(
        // card 1 has no channels but is clock master / trigger master
        SyncSetupCase{"IdleClockMaster", 0xF, 0, 0, 0x2, 1, 0},
        SyncSetupCase{"IdleTriggerMaster", 0xF, 0, 0x1, 0, 0, 1},
        // the card started has no channels itself
        SyncSetupCase{"StartedCardIdle", 0, 0xF, 0, 0x2, 0, 1},
        // both take part, neither is clock master
        SyncSetupCase{"NoClockMaster", 0xF, 0x3, 0, 0, 1, 0}),
    [](const ::testing::TestParamInfo<SyncSetupCase>& o) { return o.param.pszName; });

TEST_F(OdlxGroupTest, StopReportsAFailedStopWriteOfAnyCard)
{
    vMakeGroup(0xF, 0x3, 0x1, 0);
    m_oDriver.vLocked([&] {
        m_oDriver.oCard(0).fnCommand = [](int32_t lValue) { return lValue == ODLX_CMD_STOP ? 0x105 : 0; };
    });
    const size_t nBefore = m_oDriver.vWrites().size();
    EXPECT_EQ(dwCommand(*m_po0, QVXE_CMD_STOP), QVXE_ERR_DRIVER);
    EXPECT_EQ(m_oDriver.vValues(1, KRV_COMMAND, nBefore).front(), ODLX_CMD_STOP)
        << "the second card is stopped all the same";
}

TEST_F(OdlxCardTest, ModeWithoutStartSequenceIsRefused)
{
    oSpec(stSpec(0x6010, 1, 1, 16, 0x20));  // analog out with gated modes
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMask(o, 0, 1, 0, 0), 0u);
    // Gated standard and FIFO replay: the card takes them, but no start
    // sequence runs them.
    for (uint32_t dwCardMode : {1024u, 8192u}) {
        SCOPED_TRACE(dwCardMode);
        ASSERT_EQ(dwMode(o, dwCardMode), 0u);
        const size_t nBefore = m_oDriver.vWrites().size();
        EXPECT_EQ(dwCommand(o, QVXE_CMD_START),
                  dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_MODE_NOT_AVAILABLE));
        EXPECT_EQ(m_oDriver.vWrites().size(), nBefore) << "nothing started";
    }
}

TEST_F(OdlxCardTest, UnknownReferenceClockStartClosesThePreparedRun)
{
    CODLXHardware& o = oStandardRecording(0x400, 4096, 2048);
    ST_QVXE_TIMESTAMPSET stStamps{0x202, 1, 10};
    ASSERT_EQ(o.dwSetup(QVXE_SID_TIMESTAMPSET, 0, &stStamps), 0u);
    m_oDriver.vLocked([&] { m_oDriver.oCard(0).mRefuseRead[KRV_TIMESTAMP_STARTTIME] = 0x105; });
    LogCapture oLog(3);
    const size_t nBefore = m_oDriver.vWrites().size();
    EXPECT_EQ(dwCommand(o, QVXE_CMD_START), QVXE_ERR_DRIVER);
    EXPECT_NE(oLog.sText().find("ODLXHardware::dwCmdStart - could not sync to ref clk"), std::string::npos);
    for (int32_t lCommand : m_oDriver.vValues(0, KRV_COMMAND, nBefore))
        EXPECT_NE(lCommand, ODLX_CMD_START) << "nothing started";
    EXPECT_TRUE(bWaitIdle(o));
    EXPECT_TRUE(m_oPort.bDone(0)) << "the file does not wait for the card";
}

// A refused write of a run command is a driver error with the driver's
// text (the force trigger only refreshes the text).
struct CommandFailureCase {
    const char* pszName;
    uint32_t dwFeatures;
    uint32_t dwCommand;
    int32_t lRefusedCommand;   // KRV_COMMAND value refused, or -1
    uint32_t dwRefusedRegister;  // register refused, or 0
    uint32_t dwResult;
    const char* pszText;
};

class OdlxCommandFailureTest : public OdlxCardTest,
                               public ::testing::WithParamInterface<CommandFailureCase> {};

TEST_P(OdlxCommandFailureTest, RefusedWriteIsReported)
{
    const CommandFailureCase& c = GetParam();
    CODLXHardware& o = oStandardRecording(c.dwFeatures, 4096, 2048);
    FakeCard& oFake = m_oDriver.oCard(0);
    m_oDriver.vLocked([&] {
        if (c.lRefusedCommand >= 0)
            oFake.mRefuseCommand[c.lRefusedCommand] = 0x105;
        if (c.dwRefusedRegister != 0)
            oFake.mRefuse[c.dwRefusedRegister] = 0x105;
    });
    EXPECT_EQ(dwCommand(o, c.dwCommand), c.dwResult);
    EXPECT_STREQ(o.pszGetDriverErrorText(), c.pszText);
    dwCommand(o, QVXE_CMD_STOP);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OdlxCommandFailureTest,
    ::testing::Values(
        CommandFailureCase{"Reset", 0, QVXE_CMD_RESET, ODLX_CMD_RESET, 0, QVXE_ERR_DRIVER,
                           "Error 261: Register 0, Value 0"},
        CommandFailureCase{"WriteSetup", 0, QVXE_CMD_SETUP, ODLX_CMD_WRITESETUP, 0, QVXE_ERR_DRIVER,
                           "Error 261: Register 0, Value 2"},
        CommandFailureCase{"ResetTimestamps", 0x400, QVXE_CMD_RESETTIMESTAMP, -1, KRV_TIMESTAMP_CMD,
                           QVXE_ERR_DRIVER, "Error 261: Register 47000, Value 0"},
        CommandFailureCase{"Start", 0, QVXE_CMD_START, ODLX_CMD_START, 0, QVXE_ERR_DRIVER,
                           "Error 261: Register 0, Value 10"},
        CommandFailureCase{"ForceTrigger", 0, QVXE_CMD_FORCETRIGGER, ODLX_CMD_FORCETRIGGER, 0,
                           QVXE_ERR_NONE, "Error 261: Register 0, Value 16"}),
    [](const ::testing::TestParamInfo<CommandFailureCase>& o) { return o.param.pszName; });

// ==== transfer thread ====

struct RecordingCase {
    const char* pszName;
    uint32_t dwModules, dwChPerModule, dwMask, dwMem;
    uint32_t dwType;                  // block type pushed
    std::vector<uint32_t> vdwBytes;   // bytes of each push
};

class OdlxRecordingTest : public OdlxCardTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(OdlxRecordingTest, StandardRecordingPushesTheCardMemory)
{
    const RecordingCase& c = GetParam();
    FakeCard& oFake = oSpec(stSpec(0x4010, c.dwModules, c.dwChPerModule, 16, 0));
    oFake.mMemory[0] = vPattern(0, c.dwMem);
    oFake.mMemory[1] = vPattern(1000000, c.dwMem);
    vReadyAfterAWhile(oFake);
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMode(o, 1), 0u);
    ASSERT_EQ(dwMask(o, c.dwMask, 0, 0, 0), 0u);
    ASSERT_EQ(dwClock(o, KRV_CM_INTPLL, 1000000), 0u);
    ASSERT_EQ(dwMemory(o, c.dwMem, 4096), 0u);
    ASSERT_EQ(dwCommand(o, QVXE_CMD_START), 0u);
    ASSERT_TRUE(bWaitIdle(o));
    EXPECT_EQ(o.poGetThread()->lGetState(), QVXEHwThreadBase::FINISHED);
    EXPECT_EQ(dwStatusWord(o), QVXE_STATUS_FINISHED);
    EXPECT_TRUE(m_oPort.bDone(0));

    const std::vector<FakePort::Push> vPushes = m_oPort.vPushes();
    ASSERT_EQ(vPushes.size(), c.vdwBytes.size());
    uint64_t qwPosition = 0;
    for (size_t i = 0; i < vPushes.size(); ++i) {
        EXPECT_EQ(vPushes[i].vData.size(), c.vdwBytes[i]) << "push " << i;
        EXPECT_EQ(vPushes[i].qwPosition, qwPosition) << "push " << i;
        EXPECT_EQ(vPushes[i].dwType, c.dwType);
        qwPosition += vPushes[i].vData.size() / vPushes[i].dwFrame;
    }
    if (c.dwModules == 1) {
        EXPECT_EQ(vConcat(vPushes), vPattern(0, c.dwMem));
    } else {
        // Each block holds module 0's part, then module 1's.
        std::vector<uint8_t> vExpected = vPattern(0, c.dwMem);
        const std::vector<uint8_t> vSecond = vPattern(1000000, c.dwMem);
        vExpected.insert(vExpected.end(), vSecond.begin(), vSecond.end());
        EXPECT_EQ(vConcat(vPushes), vExpected);
    }
    EXPECT_EQ(m_oDriver.vValues(0, KRV_COMMAND).back(), ODLX_CMD_STOP);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OdlxRecordingTest,
    ::testing::Values(
        // 10000 samples in blocks of 8192 (16 kB): the last block is shorter.
        RecordingCase{"ShorterLastBlock", 1, 4, 0x1, 10000, 0x10010114, {16384, 3616}},
        RecordingCase{"TwoModules", 2, 1, 0x3, 4096, 0x10200214, {16384}}),
    [](const ::testing::TestParamInfo<RecordingCase>& o) { return o.param.pszName; });

TEST_F(OdlxCardTest, StandardReadsStayInsideTheDataBuffer)
{
    // Blocks of 64 kB but a 4 kB data buffer: every read must fit the buffer.
    vManualBuffers(64, 4);
    CODLXHardware& o = oStandardRecording(0, 4096, 2048);
    ASSERT_EQ(dwCommand(o, QVXE_CMD_START), 0u);
    ASSERT_TRUE(bWaitIdle(o));
    const std::vector<FakePort::Push> vPushes = m_oPort.vPushes();
    ASSERT_EQ(vPushes.size(), 2u);
    EXPECT_EQ(vPushes[0].vData.size(), 4096u);
    EXPECT_EQ(vPushes[1].qwPosition, 2048u);
    EXPECT_EQ(vConcat(vPushes), vPattern(0, 4096));
}

TEST_F(OdlxGroupTest, StopEndsTheWaitAtTheStartBarrier)
{
    vMakeGroup(0xF, 0x3, 0x1, 0);
    // Card 0 has its data; card 1 never gets ready, so card 0 waits for it.
    m_oDriver.vLocked([&] { m_oDriver.oCard(0).mRegs[KRV_STATUS] = ODLX_STATUS_READY; });
    ASSERT_EQ(dwCommand(*m_po0, QVXE_CMD_START), 0u);
    qvxWaitUntil(
        [&] {
            bool bPolled = false;
            m_oDriver.vLocked([&] {
                for (uint32_t dwRegister : m_oDriver.oCard(0).vdwReads)
                    bPolled = bPolled || dwRegister == KRV_STATUS;
            });
            return bPolled;
        },
        std::chrono::seconds(10));
    EXPECT_EQ(dwCommand(*m_po0, QVXE_CMD_STOP), 0u);
    EXPECT_TRUE(bWaitIdle(*m_po0) && bWaitIdle(*m_po1));
    EXPECT_TRUE(m_oPort.vPushes().empty()) << "no card reads out before all are ready";
    EXPECT_TRUE(m_oPort.bDone(0) && m_oPort.bDone(1));
}

// A FIFO recording of 1-channel 16-bit data in 4 kB buffers; the fake driver
// fills the next buffer at every FIFO command and answers with pfnAnswer(n).
class OdlxFifoTest : public OdlxCardTest {
protected:
    CODLXHardware& oStartFifo(std::function<int(uint32_t)> fnAnswer, uint32_t dwLoops)
    {
        vManualBuffers(4, 64);
        vPlayFifo(oSpec(stSpec(0x4010, 1, 4, 16, 0)), fnAnswer);
        CODLXHardware& o = oMake(0);
        EXPECT_EQ(dwMode(o, KRV_REC_FIFO_SINGLE), 0u);
        EXPECT_EQ(dwMask(o, 0x1, 0, 0, 0), 0u);
        EXPECT_EQ(dwClock(o, KRV_CM_INTPLL, 1000000), 0u);
        EXPECT_EQ(dwMemory(o, 4096, 4096, 4096, dwLoops), 0u);
        EXPECT_EQ(dwCommand(o, QVXE_CMD_START), 0u);
        EXPECT_TRUE(bWaitIdle(o));
        return o;
    }
};

TEST_F(OdlxFifoTest, BuffersArePushedUntilTheDriverFinishes)
{
    // 4096 samples x 4 loops x 2 bytes = 8 buffers of 4 kB; the last comes with 0x302.
    CODLXHardware& o = oStartFifo([](uint32_t n) { return n < 7 ? 0 : 0x302; }, 4);
    EXPECT_EQ(o.poGetThread()->lGetState(), QVXEHwThreadBase::FINISHED);
    const std::vector<FakePort::Push> vPushes = m_oPort.vPushes();
    ASSERT_EQ(vPushes.size(), 8u);
    for (size_t i = 0; i < vPushes.size(); ++i) {
        EXPECT_EQ(vPushes[i].qwPosition, i * 2048);
        EXPECT_EQ(vPushes[i].dwType, 0x10110114u);
    }
    EXPECT_EQ(vConcat(vPushes), vPattern(0, 8 * 2048));
    EXPECT_EQ(m_oDriver.vValues(0, KRV_FIFO_BUFLEN).back(), 4096);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_FIFO_BUFMAXCNT).back(), 8);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_FIFO_BUFREADY).size(), 8u);
    EXPECT_TRUE(m_oPort.bDone(0));
}

TEST_F(OdlxFifoTest, OverrunEndsTheRunAndMarksTheFile)
{
    CODLXHardware& o = oStartFifo([](uint32_t n) { return n < 2 ? 0 : 0x301; }, 0);
    EXPECT_EQ(o.poGetThread()->lGetState(), QVXEHwThreadBase::ERROR);
    EXPECT_EQ(o.poGetThread()->dwGetLastResult(), QVXE_ERR_OVERRUN);
    EXPECT_EQ(m_oPort.dwFileError(), QVXE_ERR_OVERRUN);
    EXPECT_TRUE(m_oPort.bDone(0));
    EXPECT_EQ(m_oPort.vPushes().size(), 2u);
    EXPECT_EQ(m_oDriver.vValues(0, KRV_DRVCMD), std::vector<int32_t>{static_cast<int32_t>(DRVCMD_CARD_STOP)})
        << "a card without group is stopped through the driver command";
    EXPECT_EQ(dwStatusWord(o), QVXE_STATUS_OVERRUNNODATA);
}

TEST_F(OdlxCardTest, StandardReplayWritesTheSourceToTheCard)
{
    FakeCard& oFake = oSpec(stSpec(0x6010, 1, 1, 16, 0));
    oFake.mRegs[KRV_STATUS] = ODLX_STATUS_READY;
    m_oPort.vSource = vPattern(0, 6000);
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMode(o, KRV_REP_STD_SINGLE), 0u);
    ASSERT_EQ(dwMask(o, 0, 1, 0, 0), 0u);
    ASSERT_EQ(dwClock(o, KRV_CM_INTPLL, 1000000), 0u);
    ASSERT_EQ(dwMemory(o, 6000, 16), 0u);
    ASSERT_EQ(dwCommand(o, QVXE_CMD_START), 0u);
    ASSERT_TRUE(bWaitIdle(o));
    EXPECT_EQ(o.poGetThread()->lGetState(), QVXEHwThreadBase::FINISHED);
    m_oDriver.vLocked([&] {
        std::vector<uint8_t> vCard = oFake.mMemory[0];
        vCard.resize(std::min<size_t>(vCard.size(), 12000));
        EXPECT_EQ(vCard, vPattern(0, 6000));
    });
    const std::vector<int32_t> vCommands = m_oDriver.vValues(0, KRV_COMMAND);
    ASSERT_GE(vCommands.size(), 2u);
    EXPECT_EQ(vCommands[vCommands.size() - 2], ODLX_CMD_START) << "started once the data is on the card";
    EXPECT_EQ(vCommands.back(), ODLX_CMD_STOP);
}

TEST_F(OdlxCardTest, StandardReplayWithoutDataFailsToStart)
{
    oSpec(stSpec(0x6010, 1, 1, 16, 0));
    CODLXHardware& o = oMake(0);
    ASSERT_EQ(dwMode(o, KRV_REP_STD_SINGLE), 0u);
    ASSERT_EQ(dwMask(o, 0, 1, 0, 0), 0u);
    ASSERT_EQ(dwMemory(o, 6000, 16), 0u);
    const size_t nBefore = m_oDriver.vWrites().size();
    EXPECT_EQ(dwCommand(o, QVXE_CMD_START), QVXE_ERR_BLOCK_NOT_FOUND);
    for (int32_t lCommand : m_oDriver.vValues(0, KRV_COMMAND, nBefore))
        EXPECT_NE(lCommand, ODLX_CMD_START);
}

TEST_F(OdlxCardTest, CalibrationReportsItsOutcome)
{
    oSpec(CardSpec{}).mRefuse[KRV_ADJ_AUTOADJ] = 304;
    oSpec(CardSpec{});
    for (uint32_t n = 0; n < 2; ++n) {
        CODLXHardware& o = oMake(n);
        ST_QVXE_CALIBRATIONCMDSET stCmd{QVXE_CALCMD_RUN, 1, ~0ull, 0};
        ASSERT_EQ(o.dwSetup(QVXE_SID_CALIBRATIONCMDSET, 0, &stCmd), 0u);
        ST_QVXE_CALIBRATIONINFO st{};
        qvxWaitUntil(
            [&] {
                o.dwGetInfo(QVXE_SID_CALIBRATIONINFO, 0, &st);
                return st.dwCalState == 3 || st.dwCalState == 4;
            },
            std::chrono::seconds(30));
        ASSERT_NE(st.pszCalMessage, nullptr);
        if (n == 0) {
            EXPECT_EQ(st.dwCalState, 4u) << "failed";
            EXPECT_STREQ(st.pszCalMessage, "Error 304: Register 50020, Value 1");
        } else {
            EXPECT_EQ(st.dwCalState, 3u) << "done";
            EXPECT_STREQ(st.pszCalMessage, "Calibration complete.");
            EXPECT_EQ(m_oDriver.vValues(1, KRV_FACTORYMODE), (std::vector<int32_t>{1, 0}));
        }
        EXPECT_EQ(st.dCalProgress, 100.0);
    }
}

}  // namespace
