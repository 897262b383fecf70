// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/calcprocessdatasignalinfo.h"

// One source's run of the sine-info job: the statistics of the signal info
// (millivolts, taken without the channel's offset; no powers); the absolute
// extremes and the positions are not published.
class CalcProcessDataSinusInfo : public CalcProcessDataSignalInfo
{
public:
    using CalcProcessDataSignalInfo::CalcProcessDataSignalInfo;
};
