// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/checkfornewversion.h"

// Sets the flag before the save hook runs, because the hook takes no value and reads the member.
CheckForNewVersion::CheckForNewVersion(QObject *poParent)
    : QObject(poParent)
{
}

void CheckForNewVersion::slSetCheckOnStart(bool bCheckOnStart)
{
    m_bCheckOnStart = bCheckOnStart;
    vSaveCheckOnStart();
    Q_EMIT sigCheckOnStartChanged(m_bCheckOnStart);
}
