// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_checkfornewversion.h"

QVX_CheckForNewVersion::QVX_CheckForNewVersion(QObject *poParent)
    : QObject(poParent)
{
}
