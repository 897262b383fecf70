// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxapptesthome.h"

#include <QAction>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVector>

#include "automation/qvx_debuglog.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "automation/qvx_network.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"

bool bPrepareAppTestHome(const QString& sDir)
{
    QDir(sDir).removeRecursively();
    if (!QDir().mkpath(sDir + "/.krvm_drv"))
        return false;
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    vInitQuvex6Resources();
    // The welcome dialog is the start-up's own question; the tests that
    // want it switch it on.
    // The close neither asks about the project nor stores or asks about the
    // user file; the exit options have a test of their own.
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    return oStore.status() == QSettings::NoError;
}

bool bPrepareDigitizerAndDigitalCards(const QString& sDir)
{
    QFile oConf(sDir + "/.krvm_drv/krvm_drv.conf");
    if (!oConf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Types 0x074440, 0x076621 and 0x077510 with their default features; the
    // digitizer adds the sync module (0x20) that carries the group.
    oConf.write("[Demo Card # 01]\nType = 476224\nFeatures = 43\nDemoSyncGroup = 5\n\n"
                "[Demo Card # 02]\nType = 484897\nFeatures = 3\n\n"
                "[Demo Card # 03]\nType = 488720\nFeatures = 11\nDemoSyncGroup = 5\n");
    if (!oConf.flush())
        return false;
    oConf.close();
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.setValue("Default Devices/Dev0", "Quaz.4440-x8 SN100000");
    oStore.setValue("Default Devices/Dev1", "Quaz.7510-x8 SN100002");
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.sync();
    return oStore.status() == QSettings::NoError;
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
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.setValue("ConfigFileSave", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.sync();
}

QString sOpenSingleshotReadyWindow(std::unique_ptr<QVX_MainWindow>& rpoWindow, int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    QStringList lsStart;
    rpoWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return QStringLiteral("the window's start-up did not continue");
    rpoWindow->show();
    QAction* poSingle = rpoWindow->poActStartSingle;
    if (!QTest::qWaitFor([poSingle]() { return poSingle->isEnabled(); }, 10000))
        return QStringLiteral("Singleshot was not enabled within 10 s");
    // "Trigger Enable" only once the window is ready: until then its delayed
    // start-up may still set the action back from the stored setting, and the
    // card would wait for a trigger it never gets.
    rpoWindow->poActToggleTriggerEnable->setChecked(true);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    if (!QTest::qWaitFor([poSettings]() { return poSettings->m_bTriggerEnabled; }, 10000))
        return QStringLiteral("\"Trigger Enable\" did not reach the settings within 10 s");
    return QString();
}

bool bWaitForDelayedStartup(QVX_MainWindow* poWindow, int lBoundMs)
{
    auto* poTimer = poWindow ? poWindow->findChild<QTimer*>(QStringLiteral("poStartupTimer")) : nullptr;
    if (!poTimer)
        return false;
    // The timer stops as it fires; its slot has returned once the event
    // loop comes back here.
    const bool bRan = QTest::qWaitFor([poTimer]() { return !poTimer->isActive(); }, lBoundMs);
    QCoreApplication::processEvents();
    return bRan;
}

void vCloseAppTestWindow(std::unique_ptr<QVX_MainWindow>& rpoWindow)
{
    if (rpoWindow && !rpoWindow->bClosing)
        rpoWindow->close();
    rpoWindow.reset();
    vDeleteAppSingletons();
}

int lRunQuvex6(const QStringList& lsArgs)
{
    QByteArrayList aoArgs{"Quvex6"};
    for (const QString& sArg : lsArgs)
        aoArgs.append(sArg.toUtf8());
    QVector<char*> vpszArgs;
    for (QByteArray& oArg : aoArgs)
        vpszArgs.append(oArg.data());
    vpszArgs.append(nullptr);
    int lArgs = aoArgs.size();
    return runQuvex6(lArgs, vpszArgs.data());
}

int lRunOnDemoDigitizer(const QString& sDir)
{
    if (!bPrepareAppTestHome(sDir))
        return -1;
    vResetAppProgramSettings();
    char szProgram[] = "Quvex6";
    char szCard[] = "-sn100000";
    char* apszArgs[] = {szProgram, szCard, nullptr};
    return runQuvex6(2, apszArgs);
}
