// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobdigitalcalculation.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "settings/qvx_file.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

// Combines two digital lines bit by bit with a logic operation and writes the outcome as a new
// digital channel. A run in dwCalculateSignal() takes its lock, lets dwBeginRun() supply the
// storage file and both inputs, describes the result, and then repeats one cycle: dwReadBits()
// fetches a block of each input, dwApply() joins them after the optional inversions, and the block
// is written. Samples travel as one 32-bit word each with the bit in position 0. Reading and
// writing share the channel selection, so it is set afresh before each transfer.
QVX_JobDigitalCalculation::QVX_JobDigitalCalculation(const QString& sName, QVX_CalculationData* poCalcData,
                                                     int32_t lJobId, int32_t lPriority)
    : QVX_JobCalculation(sName, poCalcData, lJobId, lPriority)
{
    // U+00AC is the ¬ sign. It is joined on outside tr(), so for the three negated operations only
    // the name is open to translation.
    const QString sNot = QString(QChar(0x00AC));
    m_voOperations = {
        {tr("AND [Signal 0] & [Signal 1]"), kAnd},
        {tr("OR  [Signal 0] | [Signal 1]"), kOr},
        {tr("XOR [Signal 0] ^ [Signal 1]"), kXor},
        {tr("NAND ") + sNot + QStringLiteral("([Signal 0] & [Signal 1])"), kNand},
        {tr("NOR  ") + sNot + QStringLiteral("([Signal 0] | [Signal 1])"), kNor},
        {tr("XNOR ") + sNot + QStringLiteral("([Signal 0] ^ [Signal 1])"), kXnor},
    };
    m_dwOperation = kAnd;
    m_dwDialogMask = 128;
    m_bDigital = true;
}

QString QVX_JobDigitalCalculation::sGetName() const
{
    return tr("Digital Calculation");
}

QString QVX_JobDigitalCalculation::sGetShortName() const
{
    return QStringLiteral("Digital Calculation");
}

QVX_CalcJob* QVX_JobDigitalCalculation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobDigitalCalculation(sGetJobName(), nullptr, lJobId, 0);
}

QVX_FileChannel* QVX_JobDigitalCalculation::poSourceFile(int i) const
{
    QVX_Channel* poSource = poSourceAt(i);
    return poSource ? poSource->poGetFileDIChannel() : nullptr;
}

QVX_FileChannel* QVX_JobDigitalCalculation::poNewResult() const
{
    return new QVX_FileDIChannel(0);
}

int64_t QVX_JobDigitalCalculation::llGetResultSize() const
{
    const QVX_FileChannel* poA = poSourceFile(0);
    if (!poA || !poA->bIsJobRangeValid(lGetJobId()))
        return 0;
    // Both ends of the job range count, hence the + 1: samples 100 to 199 are 100 samples, and
    // with two sources the size is 2 * 4 * 100 = 800.
    const int64_t llLen = poA->llGetJobEndSample(lGetJobId()) - poA->llGetJobStartSample(lGetJobId()) + 1;
    return int64_t(m_vpoSources.size()) * 4 * llLen;
}

// The negated forms flip only bit 0 with ^ 1u, where ~ would set the upper 31 bits as well: NAND
// of 1 and 1 is 1 ^ 1 = 0. A code that is none of the named ones is treated as AND.
uint32_t QVX_JobDigitalCalculation::dwApply(uint32_t dwOperation, uint32_t a, uint32_t b)
{
    switch (dwOperation)
    {
    case kOr:
        return a | b;
    case kXor:
        return a ^ b;
    case kNand:
        return (a & b) ^ 1u;
    case kNor:
        return (a | b) ^ 1u;
    case kXnor:
        return (a ^ b) ^ 1u;
    default:
        return a & b;
    }
}

// Reads block by block until llCount words are filled: for 1000 samples and blocks of 600 it
// copies 600, then 400. pdwOut must have room for llCount words, and an error can leave it partly
// filled.
uint32_t QVX_JobDigitalCalculation::dwReadBits(QVX_FileChannel* poFile, int64_t llPos, int64_t llCount,
                                               uint32_t* pdwOut)
{
    QVX_File* poStorage = poFile->poGetFile();
    const bool bSlow = poFile->bIsSlowABAPart();
    int64_t llDone = 0;
    while (llDone < llCount)
    {
        clearChannelSelection();
        selectDigitalChannel(poFile->lGetIndexInFile());
        uint32_t dwErr = bSlow ? readABABlock(poStorage, uint64_t(llPos + llDone))
                               : readDataBlock(poStorage, uint64_t(llPos + llDone));
        if (dwErr)
            return dwErr;
        const uint32_t* pdwWords = roGetResult().apdwDData[0];
        const int64_t n = std::min<int64_t>(int64_t(dwGetReadLength()), llCount - llDone);
        // The words are copied out before freeCurrentBlock() below gives the block back. Only bit
        // 0 is kept, which dwApply() relies on.
        if (pdwWords)
            for (int64_t i = 0; i < n; ++i)
                pdwOut[llDone + i] = pdwWords[i] & 1u;
        // The block is freed before the check for missing data, so that this error return does not
        // leave it held.
        const uint32_t dwFree = freeCurrentBlock(poStorage, false);
        if (dwFree)
            return dwFree;
        // A block without data or without samples would never advance.
        if (!pdwWords || n <= 0)
            return kErrNoEngine;
        llDone += n;
    }
    return 0;
}

uint32_t QVX_JobDigitalCalculation::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    QVX_File* poStorage = nullptr;
    QVX_FileChannel* poA = nullptr;
    QVX_FileChannel* poB = nullptr;
    auto fnFits = [](QVX_FileChannel*, QVX_FileChannel*) { return true; };
    if (const uint32_t dwErr = dwBeginRun(false, fnFits, poStorage, poA, poB))
        return dwErr;
    // No error but no input either: the run ends without a result and counts as successful.
    if (!poA)
        return 0;

    // The result's description is worked out before the result channel is
    // touched: a new one is announced with it.
    const int32_t lId = lGetJobId();
    const int64_t llS = poA->llGetJobStartSample(lId);
    const int64_t llE = poA->llGetJobEndSample(lId);
    const int64_t llStartB = poB->llGetJobStartSample(lId);
    const int64_t llLen = llResultLength(poA, poB, llStartB);
    ResultShape oShape;
    oShape.dRate = poB->dGetSampleRate(true);
    oShape.wResolution = poB->wGetResolution();
    oShape.dwMaxRaw = poB->dwGetMaxRawValue(true);
    oShape.lXAxis = QVX_FileChannel::kXAxisTime;
    oShape.llSampleOffset = poB->qwGetSampleOffset(true);
    oShape.dMinValue = poB->dGetMinValue();
    oShape.dMaxValue = poB->dGetMaxValue();
    oShape.lRangeMin = poB->lGetRangeMin();
    oShape.lRangeMax = poB->lGetRangeMax();
    oShape.llLen = llLen;
    const int64_t llTB = poB->qwGetTrigPos(true);
    // With the range starting at 500, the trigger at 400 and 1000 samples, the trigger lies before
    // the result: position 0, posttrigger 100 + 1000 = 1100. With the start at 100 the position is
    // 400 - 100 = 300.
    if (llS > llTB)
    {
        oShape.llTrigPos = 0;
        oShape.llPostTrigger = llS - llTB + llLen;
    }
    else
    {
        oShape.llTrigPos = llTB - llS;
        oShape.llPostTrigger = llE < llTB ? 0 : llE - llTB;
    }
    QVX_FileChannel* poResult = poEnsureResult(poStorage, &oShape);
    if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), 0, poStorage))
    {
        poResult->vSetDataValid(false, false);
        return dwErr;
    }
    const uint32_t dwBlock = dwResultBlockLength(poStorage);
    std::vector<uint32_t> vdwA, vdwB, vdwOut;
    try
    {
        vdwA.resize(dwBlock);
        vdwB.resize(dwBlock);
        vdwOut.resize(dwBlock);
    }
    catch (const std::exception&)
    {
        return 0x11000011;
    }
    const uint32_t dwInvA = m_abInvert[0] ? 1u : 0u;
    const uint32_t dwInvB = m_abInvert[1] ? 1u : 0u;
    // The same line at the same place: one read serves both inputs.
    const bool bSame = poA == poB && llStartB == llS;
    int64_t llWritten = 0;
    uint32_t dwLastPercent = 0;
    const OnePassScope oOnePass(*this);
    while (llWritten < llLen)
    {
        const int64_t llCount = std::min<int64_t>(dwBlock, llLen - llWritten);
        uint32_t dwErr = dwReadBits(poA, llS + llWritten, llCount, vdwA.data());
        if (!dwErr && !bSame)
            dwErr = dwReadBits(poB, llStartB + llWritten, llCount, vdwB.data());
        if (dwErr)
        {
            poResult->vSetDataValid(false, false);
            return dwErr;
        }
        const uint32_t* pdwB = bSame ? vdwA.data() : vdwB.data();
        for (int64_t i = 0; i < llCount; ++i)
            vdwOut[size_t(i)] = dwApply(m_dwOperation, vdwA[size_t(i)] ^ dwInvA, pdwB[i] ^ dwInvB) & 1u;
        clearChannelSelection();
        selectDigitalChannel(0);
        ST_QVXE_BLOCKRESULT oBlock;
        // Zeroing leaves the other data pointers null; slot 0 alone carries data, matching the one
        // line selected for the write.
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        oBlock.apdwDData[0] = vdwOut.data();
        const uint32_t dwWrite = writeBlock(&oBlock, poStorage, uint64_t(llWritten), int32_t(llCount));
        // The loop itself never changes llWritten: it moves on only through dwBlockWritten(),
        // which also gets the write's error code.
        if (const uint32_t dwErr = dwBlockWritten(poResult, dwWrite, llCount, llLen, llWritten, dwLastPercent))
            return dwErr;
    }
    vFinishResult(poResult);
    vSetNewJob(false);
    return 0;
}
