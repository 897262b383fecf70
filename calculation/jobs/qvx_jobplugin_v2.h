// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobplugin.h"

// The plug-in job for plug-ins of interface versions 1 and 2: the short
// block record; its descriptors are the plug-in job's.
class QVX_JobPlugIn_V2 : public QVX_JobPlugIn
{
    Q_OBJECT

public:
    QVX_JobPlugIn_V2(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

protected:
    // Versions 1 and 2 exchange the 184-byte block record.
    size_t nGetRecordSize() const override { return sizeof(PlugInChannelBlockV2); }
};
