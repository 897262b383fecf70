// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xysignalinfo.h"

#include "settings/devices/qvx_filechannel.h"

// A null channel is accepted here and leaves poAIChannel null as well.
QVX_XYSignalInfo::QVX_XYSignalInfo(QVX_FileChannel* poChannel)
    : QVX_BaseSignalInfo(poChannel), poAIChannel(poChannel ? poChannel->poGetFileAIChannel() : nullptr)
{
}
