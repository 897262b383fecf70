// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobplugin_v2.h"

// Passes the short-record result blocks of version 1 and 2 plug-ins to dwWriteResults, with false
// as the last argument throughout.
QVX_JobPlugIn_V2::QVX_JobPlugIn_V2(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority)
    : QVX_JobPlugIn(sName, poCalcData, lJobId, lPriority)
{
}

uint32_t QVX_JobPlugIn_V2::dwProcessBlock(const void* pvRecords, uint32_t dwCount)
{
    return dwWriteResults(pvRecords, dwCount, false);
}
