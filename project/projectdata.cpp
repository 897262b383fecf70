// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectdata.h"

#include <QFileInfo>

void ProjectData::vReset()
{
    bOpen = false;
    sFilePath.clear();
    bTemporary = false;
    bDataWriteProtection = false;
    sCurrentFile.clear();
}

QString ProjectData::sGetFolder() const
{
    if (sFilePath.isEmpty())
        return QString();
    return QFileInfo(sFilePath).absolutePath() + QLatin1Char('/');
}

QString ProjectData::sGetDataFolder() const
{
    return sGetFolder() + QLatin1String("data/");
}

QString ProjectData::sGetImportFolder() const
{
    return sGetFolder() + QLatin1String("import/");
}
