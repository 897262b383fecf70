// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopsignal.h"

#include <QCoreApplication>

#include <algorithm>

#include <cstring>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/formula/qvx_funcgenopexception.h"

namespace {

QString sText(const char* pszText)
{
    return QCoreApplication::translate("QVX_FuncGenOpSignal", pszText);
}

} // namespace

QVX_FuncGenOpSignal::QVX_FuncGenOpSignal(QVX_Channel* poSource, QVXE_HANDLE hEngine)
    : QVX_DataAccessInterface(hEngine), m_poSource(poSource)
{
    std::memset(&m_stBlock, 0, sizeof(m_stBlock));
}

QVX_FuncGenOpSignal::~QVX_FuncGenOpSignal()
{
    if (m_bBlockHeld && m_poHeldFile)
        freeBlock(m_poHeldFile, m_stBlock.dwBlockId, false);
}

QVX_FileChannel* QVX_FuncGenOpSignal::getFileChannel() const
{
    QVX_FileChannel* poChannel = m_poSource ? m_poSource->poGetFileChannel() : nullptr;
    if (!poChannel)
        throw QVX_FuncGenOpException(sText(QT_TRANSLATE_NOOP("QVX_FuncGenOpSignal", "No file channel")));
    return poChannel;
}

void QVX_FuncGenOpSignal::prepare()
{
    QVX_FuncGenOpBase::prepare();
    // A block still held from an aborted run is given back first; forgetting
    // it would leave it locked in the engine's cache.
    if (m_bBlockHeld && m_poHeldFile)
        freeBlock(m_poHeldFile, m_stBlock.dwBlockId, false);
    m_bBlockHeld = false;
    m_poHeldFile = nullptr;
}

void QVX_FuncGenOpSignal::finishRun()
{
    QVX_FuncGenOpBase::finishRun();
    if (m_bBlockHeld)
        vReleaseBlock(getFileChannel());
}

uint32_t QVX_FuncGenOpSignal::dwReadBlock(QVX_FileChannel* poChannel, int64_t llPos)
{
    QVX_File* poFile = poChannel->poGetFile();
    if (!poFile)
        return kErrNoEngine;
    clearChannelSelection();
    selectAnalogChannel(poChannel->lGetIndexInFile());
    // The length counts interpolated samples exactly when the channel is
    // shown interpolated; the reads must count the same way.
    vSetInterpolation(poChannel->bUsesInterpolation());
    return poChannel->bIsSlowABAPart() ? readABABlockTo(&m_stBlock, poFile, uint64_t(llPos))
                                       : readDataBlockTo(&m_stBlock, poFile, uint64_t(llPos));
}

uint32_t QVX_FuncGenOpSignal::dwFreeBlock(QVX_FileChannel*)
{
    return freeBlock(m_poHeldFile, m_stBlock.dwBlockId, false);
}

void QVX_FuncGenOpSignal::vReleaseBlock(QVX_FileChannel* poChannel)
{
    const uint32_t dwErr = dwFreeBlock(poChannel);
    m_bBlockHeld = false;
    m_poHeldFile = nullptr;
    if (dwErr)
        throw QVX_FuncGenOpException(sText(QT_TRANSLATE_NOOP("QVX_FuncGenOpSignal", "FreeBlock() failed")));
}

void QVX_FuncGenOpSignal::calculate()
{
    const double dPos = dValueOf(m_poOperand1);
    QVX_FileChannel* poChannel = getFileChannel();
    int64_t llPos = llTruncToInt64(dPos);
    if (llPos < 0)
        llPos = 0;
    const int64_t llLen = poChannel->qwGetLen(true);
    // Without samples there is nothing to read (the last sample would be -1).
    if (llLen <= 0)
        throw QVX_FuncGenOpException(sText(QT_TRANSLATE_NOOP("QVX_FuncGenOpSignal", "GetBlock() failed")));
    if (llPos >= llLen)
        llPos = llLen - 1;

    const bool bInside = m_bBlockHeld && m_poHeldFile == poChannel->poGetFile() && m_llBlockStart <= llPos &&
                         llPos < m_llBlockStart + m_llBlockLength;
    if (!bInside)
    {
        if (m_bBlockHeld)
            vReleaseBlock(poChannel);
        if (dwReadBlock(poChannel, llPos) != 0)
            throw QVX_FuncGenOpException(sText(QT_TRANSLATE_NOOP("QVX_FuncGenOpSignal", "GetBlock() failed")));
        m_bBlockHeld = true;
        m_poHeldFile = poChannel->poGetFile();
        m_llBlockStart = llPos;
        // A read that does not say its length serves its first sample only.
        m_llBlockLength = std::max<int64_t>(dwGetReadLength(), 1);
    }

    // Kinds above 2 hold no samples this reads: value and raw value stay.
    const int32_t lKind = poChannel->lGetDataKind();
    if (lKind > 2)
        return;
    const int64_t i = llPos - m_llBlockStart;
    const void* pvSamples = m_stBlock.apvAData[sortedChannelPos(poChannel->lGetIndexInFile())];
    if (!pvSamples)
        throw QVX_FuncGenOpException(sText(QT_TRANSLATE_NOOP("QVX_FuncGenOpSignal", "GetBlock() failed")));
    // Read as the block says its samples are stored, so that a block of
    // another layout is never read past its end.
    double dRaw = m_dRawValue;
    switch (m_stBlock.lSampleType)
    {
    case QVXE_SAMPLES_INT16:
        dRaw = static_cast<const int16_t*>(pvSamples)[i];
        break;
    case QVXE_SAMPLES_DOUBLE:
        dRaw = static_cast<const double*>(pvSamples)[i];
        break;
    case QVXE_SAMPLES_INT32:
        dRaw = static_cast<const int32_t*>(pvSamples)[i];
        break;
    default:
        break;
    }
    m_dRawValue = dRaw;
    if (lKind == 1 || lKind == 2)
    {
        m_dValue = dRaw;
        return;
    }
    m_dValue = dRaw * poChannel->dGetFullScaleFactor() / double(poChannel->dwGetMaxRawValue(true)) +
               double(poChannel->lGetUserOffset()) / 1000000.0;
}
