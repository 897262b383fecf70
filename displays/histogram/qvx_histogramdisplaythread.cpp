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

// Supplies the histogram's own parts of the base display thread: which channels a pass reads, the
// record made for each, and the best-fit y range. Both collectors hand the same filter,
// poDisplayable, to the base helpers, so request and storage channels are chosen by one rule.
QVX_HistogramDisplayThread::QVX_HistogramDisplayThread(int32_t lGridHeight, int32_t lGridWidth,
                                                       QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest,
                                                       int32_t lThreadNumber, int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
    m_eDisplaySettingType = DISP_SETTING_BEST_FIT;
}

QVX_HistogramDisplayThread::~QVX_HistogramDisplayThread()
{
    // Stop and join while the object is still of this class: after this destructor body, virtual
    // calls from the worker would no longer reach the overrides below.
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
    // A channel whose data is still expected passes as well as one with valid data; null gives
    // null.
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
    // Raw values are converted with their own channel's range, maximum raw value and offset, so
    // channels with different ranges compare as values.
    const bool bAny = bObservedValueRangeY(oArea, [this](QVX_FileAIChannel* po, double dRaw) {
        return rawToValue(po->lGetRangeMax(), po->dwGetMaxRawValue(true), po->lGetUserOffset(), po, dRaw);
    });
    if (!bAny)
        return false;
    // Without a reference scaling, or without a valid unit in it, the range is rounded as it
    // stands.
    ChannelUnitScaling* poScaling = poReferenceScaling(m_poRequest);
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYInUnit(*poScaling);
    else
        oArea.roundAreaY();
    return true;
}
