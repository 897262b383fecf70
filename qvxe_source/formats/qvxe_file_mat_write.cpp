// SPDX-License-Identifier: GPL-3.0-or-later
// The MAT export proper: the variable list of the prepared channels and
// the values of each variable, read block by block from the source.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "qvxe_errortext.h"
#include "qvxe_file_mat.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_records.h"

namespace {

// Page size of the stamp reads in dwLoadTimestamps: a page that comes back with fewer entries than
// this marks the end of the list.
constexpr uint32_t kStampsPerRead = 512;

// Array classes and data types of the value kinds.
constexpr uint32_t kMxDouble = 6, kMiDouble = 9;
constexpr uint32_t kMxInt16 = 10, kMiInt16 = 3;
constexpr uint32_t kMxInt32 = 12, kMiInt32 = 5;
constexpr uint32_t kMxUInt8 = 9, kMiUInt8 = 2;

// File-wide index of the n-th selected channel of a mask (n itself when
// the mask selects fewer).
uint32_t dwNthSelected(const uint32_t* pdwMask, uint32_t dwWords, uint32_t n)
{
    // Counts the set bits passed so far, with n counted from zero. With bits 1, 4 and 6 set, n = 1
    // gives 4. The && order matters: dwSeen may advance on set bits only.
    uint32_t dwSeen = 0;
    for (uint32_t c = 0; c < dwWords * 32; ++c)
        if (bBit(pdwMask, c) && dwSeen++ == n)
            return c;
    return n;
}

// Reads one sample as a double, whatever type the block holds. dwRank is the channel's place among
// the channels of the request, not its index in the file, and any type other than the two integer
// ones is read as double.
double dSample(const ST_QVXE_BLOCKRESULT& roRes, uint32_t dwRank, uint32_t i)
{
    switch (roRes.lSampleType) {
    case QVXE_SAMPLES_INT16: return static_cast<const int16_t*>(roRes.apvAData[dwRank])[i];
    case QVXE_SAMPLES_INT32: return static_cast<const int32_t*>(roRes.apvAData[dwRank])[i];
    default: return static_cast<const double*>(roRes.apvAData[dwRank])[i];
    }
}

template <typename T>
T tRound(double d)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0. Limiting the value
    // at both ends before rounding keeps the cast within T: for int16_t, 40000.0 gives 32767 and
    // -40000.0 gives -32768.
    if (!(d > static_cast<double>(std::numeric_limits<T>::min())))
        return std::isnan(d) ? 0 : std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<T>(std::lround(d));
}

}  // namespace

// Appends to m_oVariables, so the caller empties the list first. The order built here is the order
// in the file: analog channels before digital ones, and each channel's values directly followed by
// its time vector if time vectors are wanted.
void QVXEFileMatlab::vBuildVariables(const uint32_t* pdwCut, uint32_t dwCount, const std::wstring& rwsTimeSuffix,
                                     const std::wstring& rwsValueSuffix)
{
    const bool bTime = (m_dwParam & kTimeVectors) != 0;
    const bool bOwnUnit = (m_dwParam & kYVoltage) && (m_dwParam & kUnitMask) == kUnitOwn;
    for (uint32_t dwKind = 0; dwKind < 2; ++dwKind) {
        const std::vector<ST_QVXE_CHINFO>& roList = dwKind == 0 ? m_oAChannels : m_oDChannels;
        for (uint32_t i = 0; i < roList.size(); ++i) {
            const ST_QVXE_CHINFO& roRec = roList[i];
            Variable oVar;
            oVar.bDigital = dwKind == 1;
            oVar.bGated = (roRec.Flags & 0x4) != 0;
            oVar.dwChannel = i;
            // The cut starts with 8 words of analog mask, followed by 32 words of digital mask.
            // The i-th prepared channel belongs to the i-th set bit of its mask, and that bit's
            // index is what the source is asked for.
            oVar.dwSourceChannel = dwKind == 0 ? dwNthSelected(pdwCut, 8, i) : dwNthSelected(pdwCut + 8, 32, i);
            oVar.dwCount = dwCount;
            oVar.dwMaxRaw = dwKind == 0 ? roRec.MaxADCValue : 0;
            oVar.lRange = roRec.OrigMaxRange;
            oVar.dMaxRange = roRec.MaxRange;
            oVar.qwTrigPos = qwJoinHL(roRec.TrigPosH, roRec.TrigPosL);
            oVar.qwShift = qwJoinHL(roRec.TrigDelayH, roRec.TrigDelayL);
            const uint64_t qwLen = qwJoinHL(roRec.LenH, roRec.LenL);
            oVar.qwPost = qwJoinHL(roRec.PostH, roRec.PostL);
            // Where the record has no delay of its own but more post-trigger samples than its
            // length, the first stored sample lies later by the difference: a post of 1000 with a
            // length of 600 gives a shift of 400, which vFillValues adds to every sample index.
            if (dwKind == 0 && oVar.qwShift == 0 && oVar.qwPost > qwLen)
                oVar.qwShift = oVar.qwPost - qwLen;
            oVar.qwRate = roRec.Samplerate;
            oVar.dwPretrigger = roRec.Pretrigger;
            // One stamp rate serves all channels: the highest of them. oSegments divides by it, so
            // the list must be built before any segment is computed.
            m_qwTsRate = std::max(m_qwTsRate, roRec.TSSamplerate);

            const std::wstring wsName = wstrGetWideText(roRec.Name, 32);
            // In the channel's own unit the suffix differs from channel to channel, so it comes
            // from the record and the caller's value suffix is not used.
            const std::wstring wsSuffix = bOwnUnit ? wstrGetWideText(roRec.YUnit, 5) : rwsValueSuffix;
            oVar.strName = strVariableName(wsName, wsSuffix);
            m_oVariables.push_back(oVar);
            if (bTime) {
                // The time vector is a copy of the value entry with the flag and name changed, so
                // it keeps the channel's rate, trigger position and shift.
                oVar.bTime = true;
                oVar.strName = strVariableName(wsName, rwsTimeSuffix);
                m_oVariables.push_back(oVar);
            }
        }
    }
    // Channel names that differ only in characters a variable name cannot
    // hold ("A-1", "A_1") give one name; a reader would then see only the
    // last variable of it. The later one gets a number, and so does a
    // channel named like the timestamps vector.
    std::set<std::string> oUsed;
    // The timestamps vector is written after all channels, but its name is reserved first, so that
    // a channel of the same name is the one that gets renamed.
    if (m_dwParam & kStampsMask)
        oUsed.insert((m_dwParam & kStampsTime) ? "Timestamps_us" : "Timestamps");
    for (Variable& roVar : m_oVariables) {
        const std::string strBase = roVar.strName;
        // Every attempt starts again from the base name, so numbers do not pile up: a second "A_1"
        // becomes "A_1_2", a third "A_1_3". The base is cut as far as needed for the number to fit
        // within kMaxNameChars.
        for (uint32_t n = 2; !oUsed.insert(roVar.strName).second; ++n) {
            const std::string strNumber = "_" + std::to_string(n);
            roVar.strName = strBase.substr(0, kMaxNameChars - strNumber.size()) + strNumber;
        }
        roVar.dwNameLen = static_cast<uint32_t>(roVar.strName.size());
        // Rounds up to a multiple of 8: a length of 5 gives 8, 8 stays 8 and 9 gives 16.
        roVar.dwPaddedNameLen = (roVar.dwNameLen + 7) & ~7u;
    }
}

uint32_t QVXEFileMatlab::dwLoadTimestamps(QVXEFileVirt* poSource, const ST_QVXE_BLOCKREQUEST& roRequest)
{
    // The stamps are shared by all time vectors and the timestamps variable, so the request of the
    // first caller decides which are read. The flag is set only after a full load; after an error
    // the next call starts over with an empty list.
    if (m_bStampsLoaded)
        return 0;
    m_oStamps.clear();
    std::vector<ST_QVXE_TIMESTAMP> oPart(kStampsPerRead);
    // The index is 64 bits wide so that the loop can pass the last 32-bit stamp index and end,
    // rather than wrap to 0.
    for (uint64_t qwFirst = 0; qwFirst <= 0xFFFFFFFFull; qwFirst += kStampsPerRead) {
        uint32_t dwRead = 0;
        const uint32_t dwErr = poSource->dwReadTimeStamps(&roRequest, static_cast<uint32_t>(qwFirst),
                                                          kStampsPerRead, oPart.data(), &dwRead);
        // QVXE_ERR_BLOCK_NOT_FOUND counts as the end of the list and not as a failure. Stamps
        // delivered along with it are still kept, and a source without stamps ends up with an
        // empty list, which the callers treat as one continuous recording.
        if (dwErr && dwErr != QVXE_ERR_BLOCK_NOT_FOUND)
            return dwErr;
        // The reported count is limited to the size of oPart, since the insert below takes that
        // many entries from it.
        dwRead = std::min(dwRead, kStampsPerRead);
        m_oStamps.insert(m_oStamps.end(), oPart.begin(), oPart.begin() + dwRead);
        if (dwErr || dwRead < kStampsPerRead)
            break;
    }
    m_bStampsLoaded = true;
    return 0;
}

std::vector<QVXEFileMatlab::Segment> QVXEFileMatlab::oSegments(const Variable& roVar) const
{
    // A gated channel's segment spans its gate with the samples around it,
    // and its stamps come in pairs (gate open, gate close).
    std::vector<Segment> o;
    const size_t nStep = roVar.bGated ? 2 : 1;
    uint64_t qwPos = 0;
    for (size_t r = 0; r < m_oStamps.size(); r += nStep) {
        const ST_QVXE_TIMESTAMP& roStamp = m_oStamps[r];
        const uint64_t V = qwJoinHL(roStamp.dwStampH, roStamp.dwStampL);
        uint64_t S = qwJoinHL(roStamp.dwLenH, roStamp.dwLenL);
        // The stamp's length covers the gate alone; the samples stored before and after it and the
        // fill samples belong to the segment too. Left out, every later segment would start too
        // early in the value index.
        if (roVar.bGated)
            S += roVar.qwPost + roStamp.dwFill + roVar.dwPretrigger;
        // Start of the segment in microseconds, taken back from the stamp by the pretrigger: stamp
        // 1032 with pretrigger 32 at a rate of 1000000 gives 1000. Subtracting as doubles allows a
        // negative start where the stamp is smaller than the pretrigger.
        const double dStart = (static_cast<double>(V) - static_cast<double>(roVar.dwPretrigger)) * 1000000.0 /
                              static_cast<double>(m_qwTsRate);
        o.push_back(Segment{qwPos, S, dStart});
        qwPos += S;
    }
    return o;
}

// Sets the element type for the whole variable, as the header is written once, before the values.
// Later blocks of another sample type are converted to it by vFillValues. False means that the
// variable can't be written from this block; a time vector needs no samples and is accepted with
// an empty result.
bool QVXEFileMatlab::bDecideElement(const Variable& roVar, const ST_QVXE_BLOCKRESULT& roRes, uint32_t dwRank,
                                    Element* poElement) const
{
    // The first block decides the kind of the values.
    const bool bVoltage = (m_dwParam & kYVoltage) != 0;
    const bool bHaveData = bHasValues(roVar, roRes, dwRank);
    Element oElement;
    // The order of the tests matters: time values, converted values and double samples all take 8
    // bytes, and this must be settled before the digital and integer cases.
    if (roVar.bTime || (bVoltage && bHaveData) || roRes.lSampleType == QVXE_SAMPLES_DOUBLE)
        oElement = Element{kMxDouble, kMiDouble, 8};
    else if (roVar.bDigital)
        oElement = Element{kMxUInt8, kMiUInt8, 1};
    else if (roRes.lSampleType == QVXE_SAMPLES_INT16)
        oElement = Element{kMxInt16, kMiInt16, 2};
    else if (roRes.lSampleType == QVXE_SAMPLES_INT32)
        oElement = Element{kMxInt32, kMiInt32, 4};
    *poElement = oElement;
    return oElement.dwValueSize != 0 && (roVar.bTime || bHaveData);
}

bool QVXEFileMatlab::bHasValues(const Variable& roVar, const ST_QVXE_BLOCKRESULT& roRes, uint32_t dwRank)
{
    if (roVar.bTime)
        return true;
    // Digital samples are packed 32 channels to a word, so the array is chosen by rank / 32, while
    // each analog channel has its own array. Rank 37 is bit 5 of digital array 1.
    return roVar.bDigital ? roRes.apdwDData[dwRank / 32] != nullptr : roRes.apvAData[dwRank] != nullptr;
}

// Converts n values, the first of them at index p of the variable, into pbOut, which must have
// room for n times the element's value size. It keeps no state between calls, so the segment is
// searched anew for every block.
void QVXEFileMatlab::vFillValues(const Variable& roVar, const Element& roElement, const ST_QVXE_BLOCKRESULT& roRes,
                                 uint32_t dwRank, uint64_t p, uint32_t n, const std::vector<Segment>& roSegs,
                                 double dTimeFactor, double dValueFactor, uint8_t* pbOut) const
{
    const bool bVoltage = (m_dwParam & kYVoltage) != 0;
    const bool bOwnUnit = bVoltage && (m_dwParam & kUnitMask) == kUnitOwn;
    double* pd = reinterpret_cast<double*>(pbOut);
    if (roVar.bTime) {
        const double dRate = static_cast<double>(roVar.qwRate);
        if (roSegs.empty()) {
            for (uint32_t k = 0; k < n; ++k) {
                // Signed arithmetic, because samples before the trigger have negative times. With
                // a trigger position of 500, no shift and a rate of 1000000, sample 0 lies at -500
                // microseconds, or -0.5 with the factor for milliseconds.
                const int64_t llRel = static_cast<int64_t>(p + k) + static_cast<int64_t>(roVar.qwShift) -
                                      static_cast<int64_t>(roVar.qwTrigPos);
                pd[k] = static_cast<double>(llRel) * 1000000.0 / dRate * dTimeFactor;
            }
        } else {
            size_t s = 0;
            // Skips the segments that end before this block; the loop below makes the exact step.
            // Both stop at the last segment, so values beyond its end continue its time axis.
            while (s + 1 < roSegs.size() && roSegs[s].qwStart + roSegs[s].qwLength < p)
                ++s;
            for (uint32_t k = 0; k < n; ++k) {
                const uint64_t i = p + k;
                // A loop and not a single test, so that segments of length 0 are passed over. With
                // two segments of 100 samples, index 100 belongs to the second and gets exactly
                // its start time.
                while (s + 1 < roSegs.size() && i >= roSegs[s].qwStart + roSegs[s].qwLength)
                    ++s;
                const double dRel = static_cast<double>(static_cast<int64_t>(i - roSegs[s].qwStart));
                pd[k] = (dRel * 1000000.0 / dRate + roSegs[s].dStartUs) * dTimeFactor;
            }
        }
        return;
    }
    if (roVar.bDigital) {
        const uint32_t* pdw = roRes.apdwDData[dwRank / 32];
        const uint32_t dwShift = dwRank % 32;
        if (roElement.dwValueSize == 8) {
            for (uint32_t k = 0; k < n; ++k) {
                // Each word holds one sample of up to 32 channels; the shift brings this channel's
                // bit to the bottom, giving 0 or 1. A set bit then counts as the full range.
                const double v = (pdw[k] >> dwShift) & 1;
                pd[k] = bOwnUnit ? roVar.dMaxRange * v : roVar.lRange * v * dValueFactor;
            }
            return;
        }
        for (uint32_t k = 0; k < n; ++k)
            pbOut[k] = static_cast<uint8_t>((pdw[k] >> dwShift) & 1);
        return;
    }
    const void* pvSamples = roRes.apvAData[dwRank];
    if (roElement.dwValueSize == 8) {
        // A record without a maximum raw value is divided by 1, which avoids a division by zero.
        const double dMax = roVar.dwMaxRaw ? static_cast<double>(roVar.dwMaxRaw) : 1.0;
        const bool bConvert = bVoltage && roRes.lSampleType != QVXE_SAMPLES_DOUBLE;
        // Samples that are already double are copied as they are, without the voltage scaling,
        // even where voltage is requested.
        if (!bConvert && roRes.lSampleType == QVXE_SAMPLES_DOUBLE) {
            std::memcpy(pbOut, pvSamples, size_t(n) * 8);
            return;
        }
        for (uint32_t k = 0; k < n; ++k) {
            const double v = dSample(roRes, dwRank, k);
            // Integer samples without conversion come here when the first block held doubles and
            // so fixed the element at 8 bytes.
            if (!bConvert)
                pd[k] = v;
            else if (bOwnUnit)
                pd[k] = roVar.dMaxRange * v / dMax;
            else
                pd[k] = roVar.lRange * v / dMax * dValueFactor;
        }
        return;
    }
    // Raw samples of the element's own kind go out as the block holds them.
    if (roElement.dwValueSize == 2) {
        if (roRes.lSampleType == QVXE_SAMPLES_INT16) {
            std::memcpy(pbOut, pvSamples, size_t(n) * 2);
            return;
        }
        // The first block held int16 samples but this one does not: its values are rounded and
        // limited, since the element type in the header is already fixed.
        int16_t* pn = reinterpret_cast<int16_t*>(pbOut);
        for (uint32_t k = 0; k < n; ++k)
            pn[k] = tRound<int16_t>(dSample(roRes, dwRank, k));
        return;
    }
    if (roRes.lSampleType == QVXE_SAMPLES_INT32) {
        std::memcpy(pbOut, pvSamples, size_t(n) * 4);
        return;
    }
    int32_t* pl = reinterpret_cast<int32_t*>(pbOut);
    for (uint32_t k = 0; k < n; ++k)
        pl[k] = tRound<int32_t>(dSample(roRes, dwRank, k));
}

ST_QVXE_BLOCKREQUEST QVXEFileMatlab::oChannelRequest(const Variable& roVar)
{
    // Just one bit is set, so the channel has rank 0 in the result; this is why dwWriteEntry
    // passes 0 as the rank throughout. The position stays 0 until the caller fills it in.
    ST_QVXE_BLOCKREQUEST oReq;
    std::memset(&oReq, 0, sizeof(oReq));
    oReq.dwType = QVXE_REQ_DATA;
    if (roVar.bDigital)
        oReq.adwDMask[roVar.dwSourceChannel / 32] = 1u << (roVar.dwSourceChannel % 32);
    else
        oReq.adwAMask[roVar.dwSourceChannel / 32] = 1u << (roVar.dwSourceChannel % 32);
    return oReq;
}

// Writes one variable at the current position of the file: header, values, padding. The variables
// must therefore be written one after another in list order.
uint32_t QVXEFileMatlab::dwWriteEntry(QVXEFileVirt* poSource, Variable& roVar, uint64_t qwStart,
                                      uint32_t dwBlockLen, double dTimeFactor, double dValueFactor)
{
    ST_QVXE_BLOCKREQUEST oReq = oChannelRequest(roVar);
    std::vector<Segment> oSegs;
    if (roVar.bTime) {
        const uint32_t dwErr = dwLoadTimestamps(poSource, oReq);
        if (dwErr)
            return dwErr;
        if (!m_oStamps.empty())
            oSegs = oSegments(roVar);
    }
    Element oElement;
    const uint32_t dwCount = roVar.dwCount;
    // p is 64 bits wide, so that adding a block length near the top of the 32-bit count can't wrap
    // and restart the loop.
    for (uint64_t p = 0; p < dwCount;) {
        if (bIsAbortRequested())
            return QVXE_ERR_ABORTED;
        const uint64_t qwPos = qwStart + p;
        oReq.dwPosH = dwHighWord(qwPos);
        oReq.dwPosL = dwLowWord(qwPos);
        // Time values need no samples: only value entries read the source.
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        // Read once: the next variable reads its blocks again rather than
        // keeping the whole source in the sorted cache.
        uint32_t dwErr = roVar.bTime ? 0 : poSource->dwReadBlock(&oReq, &oRes, true);
        if (dwErr)
            return dwErr;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwBlockLen, dwCount - p));
        // The header needs the element type and the type needs a block, so both wait for the first
        // read. The block is given back before the early return.
        if (p == 0 && !bDecideElement(roVar, oRes, 0, &oElement)) {
            if (!roVar.bTime)
                poSource->dwFreeBlock(oRes.dwBlockId, 0);
            if (bLog())
                vLogMessage(0, "%s - sample type of %s not supported\n", "QVXEFileMatlab::dwWriteCut",
                            roVar.strName.c_str());
            return QVXE_ERR_INVALID_CUT;
        }
        if (p == 0)
            dwErr = dwWriteElementHeader(roVar, oElement);
        else if (!bHasValues(roVar, oRes, 0))
            dwErr = QVXE_ERR_INVALID_CUT;
        if (!dwErr) {
            // The buffer is a member that only grows here, so later blocks and variables reuse its
            // memory.
            if (m_oBytes.size() < uint64_t(n) * oElement.dwValueSize)
                m_oBytes.resize(uint64_t(n) * oElement.dwValueSize);
            vFillValues(roVar, oElement, oRes, 0, p, n, oSegs, dTimeFactor, dValueFactor, m_oBytes.data());
            dwErr = dwWriteAll(m_oBytes.data(), uint64_t(n) * oElement.dwValueSize);
        }
        // Freed before the error is looked at, so a failed write does not leave the block held.
        if (!roVar.bTime)
            poSource->dwFreeBlock(oRes.dwBlockId, 0);
        if (dwErr)
            return dwErr;
        p += n;
        m_qwWritten.fetch_add(n, std::memory_order_acq_rel);
    }
    if (dwCount == 0) {
        // No block to decide the kind: an empty variable of doubles.
        oElement = Element{kMxDouble, kMiDouble, 8};
        const uint32_t dwErr = dwWriteElementHeader(roVar, oElement);
        if (dwErr)
            return dwErr;
    }
    // Fills the data up to its padded length: 5 values of 2 bytes take 10 bytes, and 6 zeros bring
    // them to 16.
    return dwWriteZeros(roVar.dwPaddedDataLen - uint64_t(dwCount) * oElement.dwValueSize);
}

uint32_t QVXEFileMatlab::dwWriteCut(QVXEFileVirt* poSource, const uint32_t* pdwCut)
{
    if (!poSource || !pdwCut)
        return QVXE_ERR_INVALID_REQUEST;
    // Opened without write access to an existing file, nothing is written.
    if (!(dwGetOpenMode() & 0x2))
        return QVXE_ERR_NOT_IMPLEMENTED;
    if (!m_qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;

    // 1. Suffixes and factors; of several time units the last listed wins.
    std::wstring wsTimeSuffix = L"_Xus";
    double dTimeFactor = 1;
    if (m_dwParam & kTimeNs) {
        wsTimeSuffix = L"_Xns";
        dTimeFactor = 1000;
    }
    if (m_dwParam & kTimeMs) {
        wsTimeSuffix = L"_Xms";
        dTimeFactor = 0.001;
    }
    if (m_dwParam & kTimeS) {
        wsTimeSuffix = L"_Xs";
        dTimeFactor = 0.000001;
    }
    std::wstring wsValueSuffix;
    double dValueFactor = 1;
    if (m_dwParam & kYVoltage) {
        const uint32_t dwUnit = m_dwParam & kUnitMask;
        if (dwUnit == kUnitVolt) {
            wsValueSuffix = L"_YV";
            dValueFactor = 0.001;
        } else if (dwUnit != kUnitOwn) {
            wsValueSuffix = L"_YmV";
        }
    }

    // 2. The range: up to the end of the source's first exported channel.
    m_oVariables.clear();
    m_qwTsRate = 0;
    m_bStampsLoaded = false;
    m_qwWritten.store(0, std::memory_order_release);
    vSetComplete(false);
    const uint64_t qwStart = qwJoinHL(pdwCut[40], pdwCut[41]);
    uint64_t qwLength = qwJoinHL(pdwCut[42], pdwCut[43]);
    ST_QVXE_CHINFO oFirst;
    std::memset(&oFirst, 0, sizeof(oFirst));
    uint32_t dwErr = 0;
    if (!m_oAChannels.empty())
        dwErr = poSource->dwGetChannelInfo(dwNthSelected(pdwCut, 8, 0), 0, &oFirst);
    else if (!m_oDChannels.empty())
        dwErr = poSource->dwGetChannelInfo(dwNthSelected(pdwCut + 8, 32, 0), 1, &oFirst);
    if (dwErr)
        return dwErr;
    const uint64_t qwSourceLen = qwJoinHL(oFirst.LenH, oFirst.LenL);
    // A count beyond the source's end would read blocks that are not there.
    const uint64_t qwAvailable = qwSourceLen > qwStart ? qwSourceLen - qwStart : 0;
    // A length with all bits set asks for everything up to the end. A start at or beyond the end
    // leaves 0 values, and the variables are then written empty.
    if (qwLength == ~uint64_t(0) || qwLength > qwAvailable)
        qwLength = qwAvailable;

    // 3. The variables, checked for size before anything is read.
    vBuildVariables(pdwCut, dwLowWord(qwLength), wsTimeSuffix, wsValueSuffix);
    uint64_t qwTotal = 0;
    for (const Variable& roVar : m_oVariables) {
        // A lower bound, as the sample type is not known before the first read: 8 bytes for
        // anything stored as double, 1 for digital values, 2 for the smallest analog samples.
        // bDecideElement may still choose a larger type.
        const uint64_t qwMinSize = roVar.bTime || (m_dwParam & kYVoltage) ? 8 : roVar.bDigital ? 1 : 2;
        if (48 + uint64_t(roVar.dwPaddedNameLen) + qwLength * qwMinSize > kMaxElementBytes) {
            if (bLog())
                vLogMessage(0, "%s - variable %s too large\n", "QVXEFileMatlab::dwWriteCut",
                            roVar.strName.c_str());
            return QVXE_ERR_DATA_TOO_LARGE;
        }
        // Counts values and not bytes, time vectors included. Both walks add to m_qwWritten in the
        // same unit, so the two can be compared at the end.
        qwTotal += roVar.dwCount;
    }
    m_qwToWrite.store(qwTotal, std::memory_order_release);

    ST_QVXE_FILEINFO oSourceInfo;
    dwErr = poSource->dwGetFileInfo(&oSourceInfo);
    if (dwErr)
        return dwErr;
    // With a block length of 0 neither walk would move forward, and their loops would not end.
    if (oSourceInfo.BlockLen == 0)
        return QVXE_ERR_INVALID_REQUEST;

    // 4. Every variable in one walk over the source where the first blocks
    // allow it, else each variable in order.
    bool bTaken = false;
    // While bTaken is false nothing has been written, so the loop below can start from the
    // beginning. Once it is true the walk's result is final, and an error is not retried variable
    // by variable.
    dwErr = dwWriteByBlocks(poSource, qwStart, oSourceInfo.BlockLen, dTimeFactor, dValueFactor, &bTaken);
    for (size_t v = 0; !bTaken && !dwErr && v < m_oVariables.size(); ++v)
        dwErr = dwWriteEntry(poSource, m_oVariables[v], qwStart, oSourceInfo.BlockLen, dTimeFactor, dValueFactor);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "QVXEFileMatlab::dwWriteCut", dwErr);
        return dwErr;
    }

    // 6. The timestamps.
    if (m_dwParam & kStampsMask) {
        // The request has no channel set; it matters only where no time vector has loaded the
        // stamps already.
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof(oReq));
        oReq.dwType = QVXE_REQ_DATA;
        dwErr = dwLoadTimestamps(poSource, oReq);
        if (!dwErr)
            dwErr = dwWriteTimestampVariable();
        if (dwErr)
            return dwErr;
    }
    // 5. Complete once every value is in the file.
    vSetComplete(m_qwWritten.load(std::memory_order_acquire) == qwTotal);
    return 0;
}
