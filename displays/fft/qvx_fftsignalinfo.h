// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/thread/qvx_basesignalinfo.h"

// Per-channel record of one FFT display pass: the framework's record of a
// spectrum channel, whose samples are its frequency bins. Worker thread only.
class QVX_FFTSignalInfo : public QVX_BaseSignalInfo
{
public:
    explicit QVX_FFTSignalInfo(QVX_FileChannel* poChannel) : QVX_BaseSignalInfo(poChannel) {}
};
