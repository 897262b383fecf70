// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobplugin.h"

// The plug-in job for plug-ins of interface versions 1 and 2: the short
// block record; its descriptors are the plug-in job's.
class QVX_JobPlugIn_V2 : public QVX_JobPlugIn
{
    Q_OBJECT

public:
    QVX_JobPlugIn_V2(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    // The short record's result block: no x-axis fields, flags bit 0 only
    // switches the unit prefixes off.
    uint32_t dwProcessBlock(const void* pvRecords, uint32_t dwCount) override;

protected:
    // Versions 1 and 2 exchange the 184-byte block record.
    size_t nGetRecordSize() const override { return sizeof(PlugInChannelBlockV2); }
};
