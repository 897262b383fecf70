// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobanalogcalculation.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

namespace {
// Combines two analog channels sample by sample in volts and writes one analog result channel.
// dwCalculateSignal settles the result's length, trigger, resolution and range from the sources,
// then goes block by block: read raw codes, turn them into volts, apply the operation, scale back
// to codes, write. The range depends on the sources' extremes, so dwScanExtremes reads the data
// once before the calculation reads it again. dResultRange gives the full scale that sets both the
// range fields of the result and its codes per volt, so the two must stay in step.
double dRaw(int32_t lType, const void* pv, int64_t i)
{
    if (lType == QVXE_SAMPLES_INT16)
        return static_cast<const int16_t*>(pv)[i];
    if (lType == QVXE_SAMPLES_INT32)
        return static_cast<const int32_t*>(pv)[i];
    return static_cast<const double*>(pv)[i];
}

// Volts of a raw value: range maximum (mV) / 1000 * raw / max raw + offset.
struct VoltScale
{
    // Volts per raw code. For the second source it is also the smallest divisor dResultRange
    // reckons with.
    double dFactor = 0.0;
    double dOffset = 0.0;
    explicit VoltScale(const QVX_FileChannel* po)
    {
        // At least 1, since the factor divides by it. A range of 1000 mV with 8000 codes gives
        // 0.000125 V per code, so code 4000 reads 0.5 V before the offset.
        const double dMaxRaw = std::max<uint32_t>(1, po->dwGetMaxRawValue(true));
        dFactor = po->lGetRangeMax() / 1000.0 / dMaxRaw;
        dOffset = po->lGetUserOffset() / 1e6;
    }
    double operator()(double dRawValue) const { return dFactor * dRawValue + dOffset; }
};
}  // namespace

QVX_JobAnalogCalculation::QVX_JobAnalogCalculation(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalculation(sName, poCalcData, lJobId, lPriority)
{
    // The codes are the ones dApply and dResultRange switch over; both treat an unknown code as an
    // addition.
    m_voOperations = {
        {tr("ADD [Signal 0] + [Signal 1]"), kAdd},
        {tr("SUB [Signal 0] - [Signal 1]"), kSub},
        {tr("MULTI [Signal 0] * [Signal 1]"), kMulti},
        {tr("DIV [Signal 0] / [Signal 1]"), kDiv},
    };
    m_dwOperation = kAdd;
    m_dwDialogMask = 324;
    m_bDigital = false;
}

QString QVX_JobAnalogCalculation::sGetName() const
{
    return tr("Analog Calculation");
}

QString QVX_JobAnalogCalculation::sGetShortName() const
{
    return QStringLiteral("Analog Calculation");
}

// The new job takes over the name only: it has no calculation data yet, priority 0, and starts as
// an addition whatever this job is set to.
QVX_CalcJob* QVX_JobAnalogCalculation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAnalogCalculation(sGetJobName(), nullptr, lJobId, 0);
}

// A source's file channel comes first, its poGetAvFileAIChannel one is the fallback. Null when
// there is no such source or it has neither, so callers have to test the pointer.
QVX_FileChannel* QVX_JobAnalogCalculation::poSourceFile(int i) const
{
    QVX_Channel* poSource = poSourceAt(i);
    if (!poSource)
        return nullptr;
    if (QVX_FileChannel* po = poSource->poGetFileAIChannel())
        return po;
    return poSource->poGetAvFileAIChannel();
}

QVX_FileChannel* QVX_JobAnalogCalculation::poNewResult() const
{
    return new QVX_FileAIChannel(0);
}

// Adds up the bytes of the sources' job ranges. A source without a file channel or with an invalid
// job range counts as nothing.
int64_t QVX_JobAnalogCalculation::llGetResultSize() const
{
    int64_t llBytes = 0;
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        const QVX_FileChannel* poFile = poSourceFile(int(i));
        if (!poFile || !poFile->bIsJobRangeValid(lGetJobId()))
            continue;
        // Start and end sample both belong to the range, hence the + 1.
        const int64_t llLen = poFile->llGetJobEndSample(lGetJobId()) - poFile->llGetJobStartSample(lGetJobId()) + 1;
        // Bits are rounded up to whole bytes: 14 bits count as 2 bytes, 24 bits as 3.
        llBytes += int64_t((poFile->wGetResolution() + 7) / 8) * llLen;
    }
    return llBytes;
}

double QVX_JobAnalogCalculation::dApply(uint32_t dwOperation, double a, double b)
{
    switch (dwOperation)
    {
    case kSub:
        return a - b;
    case kMulti:
        return a * b;
    case kDiv:
        // Only an exact 0 is caught here. A tiny divisor still gives a huge quotient, which
        // dwCalculateSignal clips for the integer output forms.
        return b == 0.0 ? a : a / b;
    default:
        return a + b;
    }
}

double QVX_JobAnalogCalculation::dResultRange(uint32_t dwOperation, double dMinA, double dMaxA, double dMinB,
                                              double dMaxB, double dBVoltsPerCode)
{
    switch (dwOperation)
    {
    case kSub:
        // The two outermost differences, each rounded away from zero to whole volts. With A in
        // -500..500 mV and B in -800..800 mV they are 1.3 and -1.3 V, so the range is 2 V. Two
        // sources at constant 0 give 0, which the caller replaces.
        return std::max(std::ceil((dMaxA - dMinB) / 1000.0), -std::floor((dMinA - dMaxB) / 1000.0));
    case kMulti:
    {
        // The largest product always lies at a corner of the two value ranges. Corners of opposite
        // sign are negated to compare magnitudes, and mV times mV needs the 1e6 to become volts.
        double dLargest = std::max({dMaxA * dMaxB / 1e6, dMinA * dMinB / 1e6, -(dMaxA * dMinB / 1e6),
                                    -(dMinA * dMaxB / 1e6)});
        // A product that is not positive (both extremes 0) would never reach
        // 1 by scaling: the result then spans one volt.
        if (!(dLargest > 0.0))
            return 1.0;
        // Finds the leading digit and rounds it up: 0.034 becomes 3.4 after k = 2 steps, then 4 /
        // 100 = 0.04. The limit on k ends the loop for extremely small products.
        int k = 0;
        while (dLargest < 1.0 && k < 30)
        {
            dLargest *= 10.0;
            ++k;
        }
        return (std::floor(dLargest) + 1.0) / std::pow(10.0, k);
    }
    case kDiv:
        // The largest quotient is taken as A's maximum over one code of B: 1000 mV over 0.0005 V
        // per code gives 2000. Without a usable step size the range is 1 V.
        return dBVoltsPerCode > 0.0 ? (dMaxA / 1000.0) / dBVoltsPerCode : 1.0;
    default:
        return std::max(std::ceil((dMaxA + dMaxB) / 1000.0), -std::floor((dMinA + dMinB) / 1000.0));
    }
}

uint32_t QVX_JobAnalogCalculation::dwScanExtremes(const std::vector<QVX_FileChannel*>& vpoFiles, int32_t* plMin,
                                                  int32_t* plMax)
{
    const size_t nFiles = vpoFiles.size();
    std::vector<int64_t> vllMin(nFiles), vllMax(nFiles);
    for (size_t j = 0; j < nFiles; ++j)
    {
        // The start values are inverted, minimum high and maximum low, so the first sample read
        // replaces both.
        const bool bWide = vpoFiles[j]->wGetResolution() > 16;
        vllMin[j] = bWide ? INT_MAX : 32767;
        vllMax[j] = bWide ? INT_MIN : -32768;
    }
    // The first channel's length is used for all of them, so the caller may only pass channels of
    // equal length. plMin and plMax need one entry per channel.
    const int64_t llLen = vpoFiles.front()->qwGetLen(true);
    // Not a one-pass read: the calculation reads the channels again.
    const uint32_t dwErr =
        dwReadArea(vpoFiles, 0, llLen - 1, [&](int32_t lType, const std::vector<const void*>& vpv, int64_t, int64_t n) {
            for (size_t j = 0; j < nFiles; ++j)
            {
                if (!vpv[j])
                    continue;
                int64_t llMin = vllMin[j], llMax = vllMax[j];
                // The plain 16-bit loop is the common case; it keeps the
                // scan close to the speed of the read.
                if (lType == QVXE_SAMPLES_INT16)
                {
                    const auto* pn = static_cast<const int16_t*>(vpv[j]);
                    int16_t nMin = INT16_MAX, nMax = INT16_MIN;
                    for (int64_t i = 0; i < n; ++i)
                    {
                        nMin = std::min(nMin, pn[i]);
                        nMax = std::max(nMax, pn[i]);
                    }
                    llMin = std::min<int64_t>(llMin, nMin);
                    llMax = std::max<int64_t>(llMax, nMax);
                }
                else
                    for (int64_t i = 0; i < n; ++i)
                    {
                        // Double samples are cut to whole codes, as the extremes are kept as
                        // integers.
                        const int64_t v = int64_t(dRaw(lType, vpv[j], i));
                        llMin = std::min(llMin, v);
                        llMax = std::max(llMax, v);
                    }
                vllMin[j] = llMin;
                vllMax[j] = llMax;
            }
            return 0u;
        },
        false);
    for (size_t j = 0; j < nFiles; ++j)
    {
        // If no sample arrived, the inverted start values are still in place; this pulls the
        // minimum down to the maximum, so the caller never gets a minimum above it.
        plMin[j] = int32_t(std::min(vllMin[j], vllMax[j]));
        plMax[j] = int32_t(vllMax[j]);
    }
    return dwErr;
}

uint32_t QVX_JobAnalogCalculation::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // Added or subtracted sources must be in one unit.
    auto fnFits = [this](QVX_FileChannel* poA, QVX_FileChannel* poB) {
        // The x-axis type has to match for every operation, the unit only for sums and
        // differences: volts may be multiplied by amperes.
        return poA->lGetXAxisType() == poB->lGetXAxisType() &&
               ((m_dwOperation != kAdd && m_dwOperation != kSub) ||
                *m_vpoSources[0]->poGetUnitScaling() == *m_vpoSources[1]->poGetUnitScaling());
    };
    QVX_File* poStorage = nullptr;
    QVX_FileChannel* poA = nullptr;
    QVX_FileChannel* poB = nullptr;
    // Fills in the storage file and both source channels; any non-zero code ends the run here.
    if (const uint32_t dwErr = dwBeginRun(bSourceDataPending(), fnFits, poStorage, poA, poB))
        return dwErr;
    // Code 0 without a first source means there is nothing to calculate in this run, which is not
    // an error.
    if (!poA)
        return 0;

    // The result's whole description is worked out from the sources before
    // the result channel is touched: a new one is announced with it.
    ResultShape oShape;
    const int32_t lId = lGetJobId();
    const int64_t llS = poA->llGetJobStartSample(lId);
    const int64_t llE = poA->llGetJobEndSample(lId);
    const int64_t llStartB = poB->llGetJobStartSample(lId);
    // The second source is paired from its own start: a shorter one ends
    // the result where it ends, instead of being read past its end.
    const int64_t llLen = llResultLength(poA, poB, llStartB);
    // The output form follows the first source alone: double off the time axis, 32 bit for a time
    // signal above 16 bits, otherwise 16 bit.
    const bool bWideOut = poA->lGetXAxisType() == QVX_FileChannel::kXAxisTime && poA->wGetResolution() > 16;
    const bool bFloatOut = poA->lGetXAxisType() != QVX_FileChannel::kXAxisTime;

    // Rate, raw maximum, axis, sample offset, unit and trigger are taken from the second source.
    oShape.dRate = poB->dGetSampleRate(true);
    oShape.wResolution = bFloatOut ? 64 : bWideOut ? 32 : 16;
    // A 16-bit result cannot hold a wider second source's codes.
    uint32_t dwMaxRaw = poB->dwGetMaxRawValue(true);
    if (!bWideOut && !bFloatOut)
        dwMaxRaw = std::min<uint32_t>(dwMaxRaw, 32767);
    oShape.dwMaxRaw = std::max<uint32_t>(1, dwMaxRaw);
    oShape.lXAxis = poB->lGetXAxisType();
    oShape.llSampleOffset = poB->qwGetSampleOffset(true);
    if (poB->poGetUnitScaling() && poB->poGetUnitScaling()->bUnitValid)
        oShape.poScaling = poB->poGetUnitScaling();
    oShape.llLen = llLen;
    const int64_t llPB = poB->qwGetPostTrigger(true);
    const int64_t llLB = poB->qwGetLen(true);
    const int64_t llTB = poB->qwGetTrigPos(true);
    // More post-trigger samples than the record holds means the trigger came before its first
    // sample, so the result has no trigger position inside it.
    if (llPB > llLB)
    {
        oShape.llTrigPos = 0;
        oShape.llPostTrigger = llPB - llLen + llE;
    }
    else if (llTB < llS)
    {
        oShape.llTrigPos = 0;
        // The distance from the trigger to the end of the result: a range from 100 with 200
        // samples and a trigger at 40 gives 260.
        oShape.llPostTrigger = llLen + llS - llTB;
    }
    else
    {
        // The position counts from the start of the result: a trigger at 150 in a range from 100
        // lands at 50.
        oShape.llTrigPos = llTB - llS;
        oShape.llPostTrigger = llE < llTB ? 0 : llE - llTB;
    }

    // Range of the result from the sources' value extremes.
    int32_t alMin[2] = {0, 0};
    int32_t alMax[2] = {0, 0};
    // Two channels of one file and one length are scanned in one pass.
    uint32_t dwScan = 0;
    if (poB == poA)
    {
        dwScan = dwScanExtremes({poA}, alMin, alMax);
        // One channel used as both operands is read once and its extremes serve for both.
        alMin[1] = alMin[0];
        alMax[1] = alMax[0];
    }
    else if (poA->poGetFile() == poB->poGetFile() && poA->bIsSlowABAPart() == poB->bIsSlowABAPart() &&
             poA->qwGetLen(true) == poB->qwGetLen(true))
        dwScan = dwScanExtremes({poA, poB}, alMin, alMax);
    else
    {
        dwScan = dwScanExtremes({poA}, alMin, alMax);
        if (dwScan == 0)
            dwScan = dwScanExtremes({poB}, alMin + 1, alMax + 1);
    }
    if (dwScan)
    {
        // The result channel is fetched even now, without a shape, so that it can be marked as
        // holding no valid data.
        poEnsureResult(poStorage)->vSetDataValid(false, false);
        return dwScan;
    }
    const VoltScale oA(poA);
    const VoltScale oB(poB);
    // VoltScale gives volts with the user offset included; dResultRange expects millivolts.
    const double dMinA = oA(alMin[0]) * 1000.0, dMaxA = oA(alMax[0]) * 1000.0;
    const double dMinB = oB(alMin[1]) * 1000.0, dMaxB = oB(alMax[1]) * 1000.0;
    double dQ = dResultRange(m_dwOperation, dMinA, dMaxA, dMinB, dMaxB, oB.dFactor);
    // Catches 0, negative, infinite and NaN ranges. The output scale divides by dQ, so it has to
    // be positive and finite.
    if (!(dQ > 0.0) || !std::isfinite(dQ))
        dQ = 1.0;
    oShape.dMinValue = -dQ;
    oShape.dMaxValue = dQ;
    oShape.lRangeMin = -int32_t(dQ * 1000.0);
    oShape.lRangeMax = int32_t(dQ * 1000.0);
    // The cast holds because poNewResult makes this class.
    auto* poResult = static_cast<QVX_FileAIChannel*>(poEnsureResult(poStorage, &oShape));
    if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), 0, poStorage))
    {
        poResult->vSetDataValid(false, false);
        return dwErr;
    }

    const uint32_t dwBlock = dwResultBlockLength(poStorage);
    std::vector<double> vdA, vdB;
    std::vector<int16_t> vnOut;
    std::vector<int32_t> vlOut;
    std::vector<double> vdOut;
    try
    {
        // Only the output buffer of the chosen form is sized; the other two stay empty and must
        // not be used below.
        vdA.resize(dwBlock);
        vdB.resize(dwBlock);
        if (bFloatOut)
            vdOut.resize(dwBlock);
        else if (bWideOut)
            vlOut.resize(dwBlock);
        else
            vnOut.resize(dwBlock);
    }
    catch (const std::exception&)
    {
        return 0x11000011;
    }
    bool bSameFile = poA->poGetFile() == poB->poGetFile() && poA->bIsSlowABAPart() == poB->bIsSlowABAPart();
    // Output codes per volt: a raw maximum of 32767 and a range of 2 V give 16383.5, so 1 V is
    // stored as 16383.
    const double dScale = poResult->dwGetMaxRawValue(false) / dQ;
    const double dOutMax = bFloatOut ? 1e300 : bWideOut ? double(INT32_MAX) : 32767.0;
    const double dOutMin = bFloatOut ? -1e300 : bWideOut ? double(INT32_MIN) : -32768.0;
    int64_t llWritten = 0;
    uint32_t dwLastPercent = 0;
    while (llWritten < llLen)
    {
        const int64_t llCount = std::min<int64_t>(dwBlock, llLen - llWritten);
        int64_t llFillA = 0, llFillB = 0;
        // Appends at the fill mark, so a block may arrive in several pieces.
        auto fnCopy = [&](std::vector<double>& rvd, int64_t& rllFill, int32_t lType, const void* pv, int64_t n) {
            for (int64_t i = 0; i < n; ++i)
                rvd[size_t(rllFill + i)] = dRaw(lType, pv, i);
            rllFill += n;
        };
        uint32_t dwErr = 0;
        if (bSameFile)
        {
            std::vector<QVX_FileChannel*> vpo{poA};
            if (poB != poA)
                vpo.push_back(poB);
            // One read serves both when their areas start together.
            if (llStartB == llS)
                dwErr = dwReadArea(vpo, llS + llWritten, llS + llWritten + llCount - 1,
                                   [&](int32_t lType, const std::vector<const void*>& vpv, int64_t, int64_t n) {
                                       // With one channel as both operands the list has a single
                                       // entry, and front and back are the same buffer.
                                       if (!vpv[0] || !vpv.back())
                                           return QVX_DataAccessInterface::kErrNoEngine;
                                       fnCopy(vdA, llFillA, lType, vpv[0], n);
                                       fnCopy(vdB, llFillB, lType, vpv.back(), n);
                                       return 0u;
                                   });
            else
                bSameFile = false;
        }
        // Also reached when a shared file has different start samples; the flag then stays off and
        // later blocks go straight to two reads.
        if (!bSameFile)
        {
            dwErr = dwReadArea({poA}, llS + llWritten, llS + llWritten + llCount - 1,
                               [&](int32_t lType, const std::vector<const void*>& vpv, int64_t, int64_t n) {
                                   if (!vpv[0])
                                       return QVX_DataAccessInterface::kErrNoEngine;
                                   fnCopy(vdA, llFillA, lType, vpv[0], n);
                                   return 0u;
                               });
            if (!dwErr)
                dwErr = dwReadArea({poB}, llStartB + llWritten, llStartB + llWritten + llCount - 1,
                                   [&](int32_t lType, const std::vector<const void*>& vpv, int64_t, int64_t n) {
                                       if (!vpv[0])
                                           return QVX_DataAccessInterface::kErrNoEngine;
                                       fnCopy(vdB, llFillB, lType, vpv[0], n);
                                       return 0u;
                                   });
        }
        // A short read counts as an error, as the rest of the buffers would still hold the
        // previous block.
        if (!dwErr && (llFillA != llCount || llFillB != llCount))
            dwErr = QVX_DataAccessInterface::kErrNoEngine;
        if (dwErr)
        {
            poResult->vSetDataValid(false, false);
            return dwErr;
        }
        for (int64_t i = 0; i < llCount; ++i)
        {
            const double r = dApply(m_dwOperation, oA(vdA[size_t(i)]), oB(vdB[size_t(i)]));
            // Toward zero, kept inside the output form.
            const double dOut = std::max(dOutMin, std::min(dOutMax, std::trunc(dScale * r)));
            // The double form keeps the fraction and is not clipped, but its values are still
            // codes, not volts.
            if (bFloatOut)
                vdOut[size_t(i)] = dScale * r;
            else if (bWideOut)
                vlOut[size_t(i)] = int32_t(dOut);
            else
                vnOut[size_t(i)] = int16_t(dOut);
        }
        const void* pvOut = bFloatOut ? static_cast<const void*>(vdOut.data())
                            : bWideOut ? static_cast<const void*>(vlOut.data())
                                       : static_cast<const void*>(vnOut.data());
        const int32_t lType = bFloatOut ? QVXE_SAMPLES_DOUBLE : bWideOut ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
        const uint32_t dwWrite = dwWriteResults(poStorage, {0}, lType, {pvOut}, llWritten, llCount);
        // Nothing else in the loop moves llWritten on, so the loop depends on this call to end.
        if (const uint32_t dwErr = dwBlockWritten(poResult, dwWrite, llCount, llLen, llWritten, dwLastPercent))
            return dwErr;
    }
    // Reached only with all samples written: each failure returns earlier, so a broken run is
    // neither set complete nor announced.
    vFinishResult(poResult);
    vSetComplete(true);
    vAnnounce({poResult});
    vSetNewJob(false);
    return 0;
}
