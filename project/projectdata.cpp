// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectdata.h"

void ProjectData::vReset()
{
    bOpen = false;
    sFilePath.clear();
    bTemporary = false;
}
