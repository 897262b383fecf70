// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogsignalinfo.h"

#include "settings/devices/qvx_fileaichannel.h"

// Asks the given channel once, at construction, for its analog file channel; a null channel leaves
// the pointer null.
QVX_AnalogSignalInfo::QVX_AnalogSignalInfo(QVX_FileChannel* poChannel)
    : QVX_BaseSignalInfo(poChannel), poFileAIChannel(poChannel ? poChannel->poGetFileAIChannel() : nullptr)
{
}

QVX_AnalogSignalInfo::~QVX_AnalogSignalInfo() = default;
