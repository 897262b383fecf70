// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/histogram/qvx_histogramdisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <algorithm>
#include <limits>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/histogram/qvx_histogramsignalinfo.h"

QVX_HistogramDisplayThread::QVX_HistogramDisplayThread(int32_t lGridHeight, int32_t lGridWidth,
                                                       QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest,
                                                       int32_t lThreadNumber, int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
    m_eDisplaySettingType = DISP_SETTING_BEST_FIT;
}

QVX_HistogramDisplayThread::~QVX_HistogramDisplayThread()
{
    quitThread();
    wait();
    vTakeOver();
}

QVX_BaseSignalInfo* QVX_HistogramDisplayThread::createSignalInfo(QVX_FileChannel* poChannel)
{
    return new QVX_HistogramSignalInfo(poChannel);
}

QVX_FileChannel* QVX_HistogramDisplayThread::poDisplayable(QVX_FileChannel* poFile)
{
    return poFile && (poFile->bIsDataValid() || poFile->bIsDataExpected()) ? poFile : nullptr;
}

void QVX_HistogramDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectAIChannels(voChannels, poDisplayable, false);
}

void QVX_HistogramDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectStorageAIChannels(poStorage, voChannels, poDisplayable);
}

bool QVX_HistogramDisplayThread::getFullAreaY(QVX_DisplaySettings& oArea)
{
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    if (n == 0)
        return false;
    double a = std::numeric_limits<double>::max();
    double b = std::numeric_limits<double>::lowest();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        double dRawMin = 0.0, dRawMax = 0.0;
        if (!po || !bGetObservedRawRange(po, dRawMin, dRawMax))
            continue;
        const uint32_t dwMax = po->dwGetMaxRawValue(true);
        const int32_t lRange = po->lGetRangeMax();
        const int32_t lOffset = po->lGetUserOffset();
        a = std::min(a, rawToValue(lRange, dwMax, lOffset, po, dRawMin));
        b = std::max(b, rawToValue(lRange, dwMax, lOffset, po, dRawMax));
    }
    if (b < a) {
        oArea.dYMin = -1000.0;
        oArea.dYMax = 1000.0;
    } else {
        oArea.dYMin = a;
        oArea.dYMax = b;
    }
    ChannelUnitScaling* poScaling = poReferenceScaling(m_poRequest);
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYInUnit(*poScaling);
    else
        oArea.roundAreaY();
    return true;
}
