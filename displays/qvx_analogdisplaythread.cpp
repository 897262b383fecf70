// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_analogdisplaythread.h"

#include <QMutexLocker>
#include <limits>

#include "channelunitscaling.h"
#include "qvx_analogsignalinfo.h"
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_filechannel.h"

// Supplies the base display pass with analog file channels and fits the y range to the raw values
// a pass has seen. resetValueRange opens a channel's range, observeRawValue widens it, and
// fitValueRange converts the ranges to display values and joins them into one area. The map of
// ranges is touched only under m_oRangeMutex. Both collecting methods send their candidates
// through poDisplayable, so a channel with nothing to draw does not enter the list.
QVX_AnalogDisplayThread::QVX_AnalogDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                                                 QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                                 int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
    vSetInterpolation(true);
}

// The thread is joined here, while the range map and its mutex still exist. A pass running on into
// the base destructor would use destroyed members.
QVX_AnalogDisplayThread::~QVX_AnalogDisplayThread()
{
    quitThread();
    wait();
}

bool QVX_AnalogDisplayThread::bGetObservedRawRange(const QVX_FileChannel* poChannel, double& rdMin,
                                                   double& rdMax) const
{
    QMutexLocker oLock(&m_oRangeMutex);
    auto it = m_oRawRange.find(poChannel);
    // A minimum above the maximum means the range was reset and no value has come since. On false
    // the two outputs stay untouched, which fitValueRange relies on.
    if (it == m_oRawRange.end() || it->second.second < it->second.first)
        return false;
    rdMin = it->second.first;
    rdMax = it->second.second;
    return true;
}

QVX_BaseSignalInfo* QVX_AnalogDisplayThread::createSignalInfo(QVX_FileChannel* poChannel)
{
    return new QVX_AnalogSignalInfo(poChannel);
}

void QVX_AnalogDisplayThread::resetValueRange(QVX_FileChannel* poChannel)
{
    if (!poChannel || !poChannel->poGetFileAIChannel())
        return;
    QMutexLocker oLock(&m_oRangeMutex);
    // Starts inverted so that the first value replaces both ends: after a reset, a raw 12 gives
    // the pair 12 and 12.
    m_oRawRange[poChannel] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
}

void QVX_AnalogDisplayThread::observeRawValue(QVX_BaseSignalInfo* poInfo, double dRaw)
{
    // The cast is unchecked and relies on createSignalInfo handing out only this type.
    auto* poAnalog = static_cast<QVX_AnalogSignalInfo*>(poInfo);
    if (!poAnalog || !poAnalog->poFileAIChannel)
        return;
    QMutexLocker oLock(&m_oRangeMutex);
    auto it = m_oRawRange.find(poInfo->poChannel);
    if (it == m_oRawRange.end())
        it = m_oRawRange.emplace(poInfo->poChannel, std::make_pair(dRaw, dRaw)).first;
    // Two separate tests, not an else-if, because the first value after a reset has to set both
    // ends.
    if (dRaw < it->second.first)
        it->second.first = dRaw;
    if (dRaw > it->second.second)
        it->second.second = dRaw;
}

// Null means there is nothing to show yet, and the collectors then leave the channel out.
QVX_FileChannel* QVX_AnalogDisplayThread::poDisplayable(QVX_FileChannel* poFile)
{
    if (!poFile)
        return nullptr;
    if (poFile->bIsDataValid() || bIsDataFinal(poFile))
        return poFile;
    return poFirstAverage(poFile);
}

void QVX_AnalogDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_Channel* po = m_poRequest->poGetAIChannel(static_cast<int>(i), true);
        QVX_FileAIChannel* poFile = po ? po->poGetFileAIChannel() : nullptr;
        if (QVX_FileChannel* poShown = poDisplayable(poFile))
            voChannels.push_back(poShown);
    }
}

void QVX_AnalogDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumAIChannelsOfStorage(poStorage);
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileChannel* po = m_poRequest->poGetAIChannelOfStorage(poStorage, static_cast<int>(i));
        QVX_FileAIChannel* poFile = po ? po->poGetFileAIChannel() : nullptr;
        if (QVX_FileChannel* poShown = poDisplayable(poFile))
            voChannels.push_back(poShown);
    }
}

int32_t QVX_AnalogDisplayThread::getNrOfChannels()
{
    return static_cast<int32_t>(m_poRequest->dwGetNumAIChannels());
}

bool QVX_AnalogDisplayThread::fitValueRange(QVX_DisplaySettings& oArea)
{
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    if (n == 0)
        return false;
    bool bFirst = true;
    double b = 0.0, a = 0.0;
    QVX_FileAIChannel* poFirst = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        if (!po)
            continue;
        double dRawMin = std::numeric_limits<double>::max();
        double dRawMax = std::numeric_limits<double>::lowest();
        // The result is not needed: without values the inverted start stays, and min and max below
        // let another channel's range win.
        bGetObservedRawRange(po, dRawMin, dRawMax);
        // A full scale of 0 would divide by zero, so 1 stands in. Example: range 1000, full scale
        // 8192, raw 4096 and user offset 50000 give 1000 * 4096 / 8192 + 50 = 550.
        const double dMax = po->dwGetMaxRawValue(true) ? static_cast<double>(po->dwGetMaxRawValue(true)) : 1.0;
        const double dOffset = po->lGetUserOffset() / 1000.0;
        const double dMinValue = po->lGetRangeMax() * dRawMin / dMax + dOffset;
        const double dMaxValue = po->lGetRangeMax() * dRawMax / dMax + dOffset;
        if (bFirst) {
            poFirst = po;
            b = dMinValue;
            a = dMaxValue;
            bFirst = false;
        } else {
            b = std::min(b, dMinValue);
            a = std::max(a, dMaxValue);
        }
    }
    // No file channel, or no value seen on one, ends in the fixed range of -1000 to 1000.
    if (bFirst || a < b) {
        oArea.dYMin = -1000.0;
        oArea.dYMax = 1000.0;
    } else {
        oArea.dYMin = b;
        oArea.dYMax = a;
    }
    // The first file channel's unit decides the rounding for the whole area.
    ChannelUnitScaling* poScaling = poFirst ? poFirst->poGetUnitScaling() : nullptr;
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYInUnit(*poScaling);
    else
        oArea.roundAreaY();
    return true;
}

uint32_t QVX_AnalogDisplayThread::updateStreamData()
{
    return 0;
}
