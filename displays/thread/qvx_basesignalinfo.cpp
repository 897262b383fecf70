// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/thread/qvx_basesignalinfo.h"

#include "settings/devices/qvx_filechannel.h"

QVX_BaseSignalInfo::QVX_BaseSignalInfo(QVX_FileChannel* poFileChannel) : poChannel(poFileChannel)
{
    // A null channel leaves the cached numbers at their in-class zeros, so llSamples stays 0.
    if (!poFileChannel)
        return;
    // These are copies taken once; a later change to the channel does not reach this record.
    llSamples = poFileChannel->qwGetLen(true);
    llPostTrigger = poFileChannel->qwGetPostTrigger(true);
    llTrigPos = poFileChannel->qwGetTrigPos(true);
    llStartOffset = poFileChannel->qwGetTriggerDelay(true);
    llSampleOffset = poFileChannel->qwGetSampleOffset(true);
    lRange = poFileChannel->lGetRangeMax();
    dwMaxRaw = poFileChannel->dwGetMaxRawValue(true);
    lValueOffset = poFileChannel->lGetUserOffset();
    dSamplePeriod = poFileChannel->dGetSamplePeriod(true);
    // Stored here as the channel reports them, still unmapped.
    dwModeFlags = poFileChannel->dwGetFlags();
}

QVX_BaseSignalInfo::~QVX_BaseSignalInfo() = default;
