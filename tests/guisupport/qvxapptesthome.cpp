// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxapptesthome.h"

#include <QDir>
#include <QSettings>

#include "qvx_debuglog.h"
#include "qvx_jobcontrol.h"
#include "qvx_network.h"
#include "qvx_runquvex6.h"
#include "qvx_settings.h"

bool bPrepareAppTestHome(const QString& sDir)
{
    QDir(sDir).removeRecursively();
    if (!QDir().mkpath(sDir + "/.krvm_drv"))
        return false;
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    vInitQuvex6Resources();
    return true;
}

void vDeleteAppSingletons()
{
    QVX_JobControl::vDeleteInstance();
    QVX_DebugLog::vDeleteInstance();
    QVX_Network::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

void vResetAppProgramSettings()
{
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.setValue("ConfigFileSave", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.sync();
}
