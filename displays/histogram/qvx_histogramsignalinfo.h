// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/thread/qvx_basesignalinfo.h"

// Per-channel record of one histogram display pass: the framework's record
// of a count channel, whose samples are its bins. Worker thread only.
class QVX_HistogramSignalInfo : public QVX_BaseSignalInfo
{
public:
    explicit QVX_HistogramSignalInfo(QVX_FileChannel* poChannel) : QVX_BaseSignalInfo(poChannel) {}
};
