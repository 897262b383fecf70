// SPDX-License-Identifier: GPL-3.0-or-later
// A current-generation card whose run geometry the test chooses: transfer
// buffer and notify sizes and block types, and memory values that need not
// pass the card's checks. Everything else is the real card class (setup
// checking and writing included), so the transfer thread, the start
// sequence and the run commands under test are the production ones. Used by the transfer tests and the FIFO benchmark.
#pragma once

#include <cstdint>

#include "qvxe_errortext.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"

namespace krvmtest {

struct Geometry {
    uint32_t dwMode = KRV_REC_STD_SINGLE;
    uint64_t qwChMask = 0x1;
    uint64_t qwMem = 16384;  // samples (standard modes)
    uint64_t qwSegment = 4096;  // samples (segmented and streaming modes)
    uint64_t qwPost = 8192;
    uint64_t qwLoops = 0;  // streaming: 0 endless
    int64_t llRate = 1000000;  // Hz
    uint32_t dwNotify = 4096;  // bytes
    uint64_t qwBufLen = 0x10000;
    uint32_t dwTsMode = 0;  // KRV_TSMODE_...; 0 no timestamps
    uint32_t dwTsNotify = 4096;
    uint64_t qwTsBufLen = 4096;
    uint32_t dwAbaDivider = 0;  // slow-data divider of the ABA modes
    uint32_t dwAbaNotify = 4096;
    uint64_t qwAbaBufLen = 4096;

    static Geometry oStandard(uint64_t qwMask, uint64_t qwMem, uint32_t dwNotify, uint64_t qwBufLen)
    {
        Geometry o;
        o.qwChMask = qwMask;
        o.qwMem = qwMem;
        o.qwPost = qwMem / 2;
        o.dwNotify = dwNotify;
        o.qwBufLen = qwBufLen;
        return o;
    }
    static Geometry oFifo(uint64_t qwMask, uint64_t qwSegment, uint64_t qwLoops, uint32_t dwNotify,
                          uint64_t qwBufLen)
    {
        Geometry o;
        o.dwMode = KRV_REC_FIFO_SINGLE;
        o.qwChMask = qwMask;
        o.qwSegment = qwSegment;
        o.qwPost = qwSegment / 2 / 4 * 4;
        o.qwLoops = qwLoops;
        o.dwNotify = dwNotify;
        o.qwBufLen = qwBufLen;
        return o;
    }
};

class KrvmTestCard : public CKrvmHardware {
public:
    using CKrvmHardware::CKrvmHardware;

    // Stores the run's mode, channel mask, clock, timestamp and memory
    // setups in the card; the card's own setup writing takes them to the
    // driver at the start. 0 or the first setup check's code.
    uint32_t dwApply(const Geometry& roGeometry)
    {
        m_oGeometry = roGeometry;
        ST_QVXE_MODESET oMode = stGetModeSet();
        oMode.dwMode = roGeometry.dwMode;
        if (roGeometry.dwAbaDivider != 0)
            oMode.dwABADivider = roGeometry.dwAbaDivider;
        uint32_t dwResult = dwSetup(QVXE_SID_MODESET, 0, &oMode);
        if (dwResult != 0)
            return dwResult;
        ST_QVXE_CHMASKSET oMask{};
        if (bOutput())
            oMask.adwAOMask[0] = static_cast<uint32_t>(roGeometry.qwChMask);
        else
            oMask.adwAIMask[0] = static_cast<uint32_t>(roGeometry.qwChMask);
        dwResult = dwSetup(QVXE_SID_CHMASKSET, 0, &oMask);
        if (dwResult != 0)
            return dwResult;
        ST_QVXE_CLKSET oClock = m_stClkSet;
        oClock.qwSampleRate = static_cast<uint64_t>(roGeometry.llRate);
        dwResult = dwSetup(QVXE_SID_CLKSET, 0, &oClock);
        if (dwResult != 0)
            return dwResult;
        ST_QVXE_TIMESTAMPSET oStamps = m_stTimestampSet;
        oStamps.dwMode = roGeometry.dwTsMode;
        dwResult = dwSetup(QVXE_SID_TIMESTAMPSET, 0, &oStamps);
        if (dwResult != 0)
            return dwResult;
        // The memory values as the run uses them, all to be written (their
        // checks belong to the setup tests).
        m_stMemSet.dwMemH = dwHighWord(roGeometry.qwMem);
        m_stMemSet.dwMemL = dwLowWord(roGeometry.qwMem);
        m_stMemSet.dwSegmentH = dwHighWord(roGeometry.qwSegment);
        m_stMemSet.dwSegmentL = dwLowWord(roGeometry.qwSegment);
        m_stMemSet.dwPostH = dwHighWord(roGeometry.qwPost);
        m_stMemSet.dwPostL = dwLowWord(roGeometry.qwPost);
        m_stMemSet.dwLoopH = dwHighWord(roGeometry.qwLoops);
        m_stMemSet.dwLoopL = dwLowWord(roGeometry.qwLoops);
        m_stMemSet.dwOutputBufH = dwHighWord(roGeometry.qwBufLen);
        m_stMemSet.dwOutputBufL = dwLowWord(roGeometry.qwBufLen);
        for (bool& rb : m_abMemWritten)
            rb = true;
        m_abSetupChanged[QVXE_PART_MEM] = true;
        return 0;
    }

    // The geometry alone, for runs whose setups come through the engine.
    void vSetGeometry(const Geometry& roGeometry) { m_oGeometry = roGeometry; }
    const Geometry& oGeometry() const { return m_oGeometry; }
    uint32_t dwChannels() const { return static_cast<uint32_t>(__builtin_popcountll(m_oGeometry.qwChMask)); }
    bool bOutput() const { return dwGetFunction() == KRVM_TYPE_AO; }

    // The geometry instead of the automatic sizes.
    void vSetupTransferSizes() override
    {
        const Geometry& ro = m_oGeometry;
        const bool bReplay = (ro.dwMode & 0xFF00) != 0;
        const uint32_t dwChannels = this->dwChannels();
        m_dwDirection = bReplay ? KRVM_DIR_PCTOCARD : KRVM_DIR_CARDTOPC;
        m_bSizesReady = true;
        m_dwDataNotify = ro.dwNotify;
        m_qwDataBufLen = ro.qwBufLen;
        m_qwBytesPerFrame = dwChannels * 2;
        m_dwDataBlockType =
            QVXE_BLOCKKIND_DATA | (dwChannels << QVXE_RAW_CHANNELS_SHIFT) | QVXE_RAWCODE_A16 | QVXE_RAW_PLAIN;
        m_bTSTransfer = ro.dwTsMode != 0;
        m_dwTSNotify = ro.dwTsNotify;
        m_qwTSBufLen = ro.qwTsBufLen;
        m_dwTSBlockType = bHasWideTimestamps() ? QVXE_TSTYPE_16BYTE : QVXE_TSTYPE_8BYTE;
        m_bABATransfer = ro.dwAbaDivider != 0;
        m_dwABANotify = ro.dwAbaNotify;
        m_qwABABufLen = ro.qwAbaBufLen;
        m_dwABABlockType = (m_dwDataBlockType & 0x0FFFFFFFu) | QVXE_BLOCKKIND_ABA;
    }

private:
    Geometry m_oGeometry;
};

}  // namespace krvmtest
