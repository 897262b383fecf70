// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/thread/qvx_basesignalinfo.h"

class QVX_FileAIChannel;

// The working record of an analog channel: the base record plus the
// channel as analog file channel (null for other kinds).
class QVX_AnalogSignalInfo : public QVX_BaseSignalInfo
{
public:
    explicit QVX_AnalogSignalInfo(QVX_FileChannel* poChannel);
    ~QVX_AnalogSignalInfo() override;

    QVX_FileAIChannel* poFileAIChannel = nullptr;
};
