// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/thread/qvx_basesignalinfo.h"

class QVX_FileAIChannel;

// Per-channel record of one X-Y pass: the framework's sample arithmetic of
// the channel and its analog file channel, whose observed range the pass
// tracks. Owned by the pass that made it; worker thread only.
class QVX_XYSignalInfo : public QVX_BaseSignalInfo
{
public:
    explicit QVX_XYSignalInfo(QVX_FileChannel* poChannel);

    QVX_FileAIChannel* poAIChannel = nullptr;
};
