// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and storing hardware setup files.
#include "qvx_mainwindow.h"

#include "qvx_analogdisplay.h"
#include "qvx_barchartdisplay.h"
#include "qvx_digitaldisplay.h"
#include "qvx_displaycontrol.h"
#include "qvx_fftdisplay.h"
#include "qvx_histogramdisplay.h"
#include "qvx_spreaddisplay.h"
#include "qvx_xydisplay.h"
#include "qvx_control.h"
#include "qvx_devaichannel.h"
#include "qvx_interface.h"
#include "qvx_dlgadvancedqvxcontrol.h"
#include "qvx_dockwidget.h"
#include "qvx_jobcontrol.h"
#include "qvx_pluginmanager.h"
#include "qvx_project.h"
#include "qvx_settings.h"
#include "setupfilelimits.h"
#include "setuprecord.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryFile>
#include <QtDebug>

#include <cstdio>
#include <functional>

namespace {
const QString sSetupExtension = QStringLiteral(".qvxcfg");
const QString sAccessListExtension = QStringLiteral(".dda");

QString sSetupFilter()
{
    return QStringLiteral("Setup (*") + sSetupExtension + QLatin1Char(')');
}

// The settings library says nothing of a short write (full disk, size
// limit): the file must hold one line per key and end with a line end.
bool bFileHoldsAllKeys(const QSettings &oFile)
{
    QFile oText(oFile.fileName());
    if (!oText.open(QIODevice::ReadOnly))
        return false;
    const QByteArray oBytes = oText.readAll();
    if (oText.error() != QFile::NoError || (!oBytes.isEmpty() && !oBytes.endsWith('\n')))
        return false;
    int lKeyLines = 0;
    for (const QByteArray &oLine : oBytes.split('\n')) {
        const QByteArray oTrimmed = oLine.trimmed();
        if (!oTrimmed.isEmpty() && !oTrimmed.startsWith('[') && !oTrimmed.startsWith(';'))
            ++lKeyLines;
    }
    return lKeyLines == oFile.allKeys().size();
}
}  // namespace

void QVX_MainWindow::slFileSetupLoad()
{
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Choose setup file"), poSettings->sGetSetupDir(),
                                                       sSetupFilter());
    if (sPath.isEmpty())
        return;
    poSettings->vSetSetupDir(QFileInfo(sPath).absolutePath() + QLatin1Char('/'));
    vLoadSetupFile(sPath, true);
}

void QVX_MainWindow::slFileSetupSave()
{
    if (poSettings->sGetSetupFilePath().isEmpty()) {
        slFileSetupSaveAs();
        return;
    }
    vWriteSetupFile(poSettings->sGetSetupFilePath(), true);
}

void QVX_MainWindow::slFileSetupSaveAs()
{
    QString sPath = QFileDialog::getSaveFileName(this, tr("Choose a filename to save setup"),
                                                 poSettings->sGetSetupDir(), sSetupFilter());
    if (sPath.isEmpty())
        return;
    if (!sPath.endsWith(sSetupExtension))
        sPath += sSetupExtension;
    poSettings->vSetSetupDir(QFileInfo(sPath).absolutePath() + QLatin1Char('/'));
    vWriteSetupFile(sPath, true);
}

uint32_t QVX_MainWindow::dwApplySetup()
{
    // Nothing of a loaded record reaches the cards, channels or displays yet.
    return 0;
}

void QVX_MainWindow::vGatherDisplays()
{
    // Every open display's record, type by type in the file's order
    // (analog, FFT, digital, histogram, spread, X-Y), each type in the
    // registry's order.
    const QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    if (!poRegistry)
        return;
    auto forEach = [poRegistry](uint32_t dwType, QVX_BaseDisplay *(QVX_DisplayControl::*pfnGet)(uint32_t) const,
                                const std::function<void(QVX_BaseDisplay *)> &fnAdd) {
        for (uint32_t i = 0; i < poRegistry->getNrOfDisplays(dwType); ++i) {
            if (QVX_BaseDisplay *po = (poRegistry->*pfnGet)(i))
                fnAdd(po);
        }
    };
    SetupRecord &r = *poSetupRecord;
    forEach(0, &QVX_DisplayControl::getAnalogDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddAnalogDisplaySetup(static_cast<QVX_AnalogDisplay *>(po)->getDisplaySetup());
    });
    forEach(2, &QVX_DisplayControl::getFFTDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddFFTDisplaySetup(static_cast<QVX_FFTDisplay *>(po)->getDisplaySetup());
    });
    forEach(1, &QVX_DisplayControl::getDigitalDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddDigitalDisplaySetup(static_cast<QVX_DigitalDisplay *>(po)->getDisplaySetup());
    });
    forEach(3, &QVX_DisplayControl::getHistogramDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddHistogramDisplaySetup(static_cast<QVX_HistogramDisplay *>(po)->getDisplaySetup());
    });
    forEach(4, &QVX_DisplayControl::getSpreadDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddSpreadDisplaySetup(static_cast<QVX_SpreadDisplay *>(po)->getDisplaySetup());
    });
    forEach(5, &QVX_DisplayControl::getXYDisplay, [&r](QVX_BaseDisplay *po) {
        r.vAddXYDisplaySetup(static_cast<QVX_XYDisplay *>(po)->getDisplaySetup());
    });
}

void QVX_MainWindow::vGatherSetup()
{
    poSetupRecord->vClear();
    vGatherDisplays();
    // A project not saved yet has no plug-in settings of its own to keep.
    const QVX_Project* poProject = poSettings->poGetProject();
    if (!poProject || !poProject->bIsUnsaved())
        QVX_PlugInManager::poGetInstance()->vSaveConfigurations(*poSetupRecord);
    // The cards in use with their setting objects and channels, card i's
    // blocks and channel lists at index i of every list.
    const uint32_t dwResult = poSetupRecord->dwGatherDevices(*poSettings);
    if (dwResult != 0)
        qWarning().noquote() << "Setup: a card lacks a setting or channel object, code" << Qt::hex << dwResult;
    // The user's digital buses (kept in viewer mode too).
    poSetupRecord->vGatherDigitalBuses(*poSettings);
    // The program's options and folders, and the bar chart's scales while
    // its window exists (without it the setup holds no bar chart state).
    poSetupRecord->oProgramSettings = poSettings->oGetSetupSnapshot();
    if (poBarChartDisplay)
        poSetupRecord->voBarRanges = poBarChartDisplay->oGetBarRanges();
}

uint32_t QVX_MainWindow::dwApplyProgramSettings()
{
    poSettings->vApplySetupSnapshot(poSetupRecord->oProgramSettings, true);
    // A loaded setup must not turn the next acquisition into a silent
    // overwrite of a file that exists.
    const QString sDataFile = poSettings->sGetDataFilePath();
    if (poSetupRecord->oProgramSettings.bDataFileOverwrite && QFileInfo(sDataFile).isFile()) {
        const QString sQuestion =
            tr("The loaded setup overwrites %1 at the next acquisition without asking. Keep 'Always overwrite'?")
                .arg(sDataFile);
        if (QMessageBox::question(this, tr("Overwrite data file"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No)
            != QMessageBox::Yes)
            poSettings->vSetDataFileOverwrite(false);
    }
    const uint32_t dwResult = poInterface ? poInterface->writeEngineSettings() : 0;
    if (dwResult != 0)
        qWarning().noquote() << "Setup: the engine refused a setting, code" << Qt::hex << dwResult;

    if (poBarChartDisplay) {
        // A bar's refresh after its input changed sets the bar to the
        // input's range, so the inputs are refreshed first and the scales
        // set last: the stored ones, or for a setup without bar chart state
        // the ones the bars had.
        const QVector<BarRange> voRanges =
            poSetupRecord->voBarRanges.isEmpty() ? poBarChartDisplay->oGetBarRanges() : poSetupRecord->voBarRanges;
        for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
            if (auto *poInput = dynamic_cast<QVX_DevAIChannel *>(poSettings->poGetChannel(static_cast<uint32_t>(i))))
                poBarChartDisplay->slUpdateChannelInfo(poInput);
        }
        poBarChartDisplay->vSetBarRanges(voRanges);
    }
    return dwResult;
}

void QVX_MainWindow::showInputOutputDocks(bool bShowInput, bool bShowOutput)
{
    if (poSettings->bIsViewer())
        return;
    const bool bInputs = poSettings->lGetAIChannelCount() > 0 || poSettings->lGetDIChannelCount() > 0;
    const bool bOutputs = poSettings->lGetAOChannelCount() > 0 || poSettings->lGetDOChannelCount() > 0;
    if (!bInputs) {
        if (poDockInputMode)
            poDockInputMode->hide();
    } else if (bShowInput && poDockInputMode) {
        poDockInputMode->show();
    }
    for (QDockWidget *poDock : {static_cast<QDockWidget *>(poDockChannelsOutput),
                                static_cast<QDockWidget *>(poDockOutputMode)}) {
        if (!poDock)
            continue;
        if (!bOutputs)
            poDock->hide();
        else if (bShowOutput)
            poDock->show();
    }
}

void QVX_MainWindow::vLoadSetupFile(const QString &sPath, bool bAddToRecent)
{
    // 1.
    if (sPath.isEmpty())
        return;
    if (bIsPendingAction(poActFileSetupLoad)) {
        qInfo().noquote() << "Setup file" << sPath << "not loaded: loading setups is not available yet";
        return;
    }
    const QString sFailed = tr("Loading of Configuration: [") + sPath + tr("] failed");

    // A file that cannot be read, is too large for the settings library to
    // read into memory, or does not parse is refused before anything of the
    // working setup is touched.
    const QFileInfo oInfo(sPath);
    if (!oInfo.isFile() || !oInfo.isReadable() || oInfo.size() > QVX_SetupFileLimits::kMaxFileBytes) {
        qWarning().noquote() << "Setup file" << sPath << "is missing, unreadable or larger than"
                             << QVX_SetupFileLimits::kMaxFileBytes << "bytes";
        slShowMessageBox(2, sFailed);
        return;
    }
    // The settings library decodes tagged values by itself; one that would
    // allocate without bound is refused before any settings object reads it.
    if (!QVX_SetupFileLimits::bSafeTaggedValues(sPath)) {
        slShowMessageBox(2, sFailed);
        return;
    }
    {
        QSettings oCheck(sPath, QSettings::IniFormat);
        oCheck.childGroups();  // parses the file
        if (oCheck.status() != QSettings::NoError) {
            qWarning().noquote() << "Setup file" << sPath << "does not parse";
            slShowMessageBox(2, sFailed);
            return;
        }
    }

    // 2. Unsaved changes of the current setup.
    if (bSetupFileCurrent && !bSetupUnchanged && !(poProject && poProject->bProjectMode)) {
        const uint32_t dwPolicy = poSettings->dwGetConfigFileSave();
        if (dwPolicy == 1) {
            slFileSetupSave();
        } else if (dwPolicy == 2) {
            const QString sQuestion =
                tr("Save current setup to '") + poSettings->sGetSetupFileName() + sSetupExtension + tr("' ?");
            if (QMessageBox::question(nullptr, tr("Settings changed"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::NoButton)
                == QMessageBox::Yes)
                slFileSetupSave();
        }
    }

    // 3. - 5. Opened only now: saving the current setup may have written
    // this very file.
    poSetupRecord->vClear();
    QSettings oFile(sPath, QSettings::IniFormat);
    if (!SetupRecord::bCheckFileVersion(oFile)) {
        QMessageBox::information(
            nullptr, tr("Setup file version mismatch"),
            tr("The setup file was created with a newer Quvex6 version and can not be loaded."), QMessageBox::Ok);
        return;
    }

    // 6.
    const QByteArray oGeometry = oFile.value(QStringLiteral("MainWindowGeometry")).toByteArray();
    if (!oGeometry.isEmpty()) {
        if (isMaximized())
            showNormal();
        restoreGeometry(oGeometry);
    }

    // 7. With the debug flag an existing file without window state is read
    // with defaults; a missing one never gets here.
    const QByteArray oState = oFile.value(QStringLiteral("MainWindowState")).toByteArray();
    if (oState.isEmpty() && !poSettings->m_bDebugMode) {
        slShowMessageBox(2, sFailed);
        return;
    }

    // 8.
    for (int i = 0; i < 3; ++i) {
        const QByteArray oToggle = oFile.value(QStringLiteral("ToggleState%1").arg(i)).toByteArray();
        if (!oToggle.isEmpty())
            layoutToggleStates[i] = oToggle;
    }

    // 9. - 11.
    poSetupRecord->vReadSetup(oFile);
    if (!oState.isEmpty())
        restoreState(oState, 0);
    else
        showNormal();
    showInputOutputDocks(false, false);

    // 12. The list path never comes from the file: outside a project it is
    // the setup's own path + ".dda", inside one the project's setups folder
    // + the stored name (the reader checked it). The dock asks before a
    // list that writes registers is switched on.
    if (poDlgAdvancedControl && !poSetupRecord->sDirectDriverAccessFile.isEmpty()) {
        poDlgAdvancedControl->slLoadDrvAccessFile(poSettings->bProjectOpen() ? poSetupRecord->sDirectDriverAccessFile
                                                                            : sPath + sAccessListExtension);
    }

    // 13.
    const uint32_t dwResult = dwApplySetup();
    if (dwResult != 0) {
        slShowMessageBox(2, poControl->errorText(dwResult, 0));
    } else {
        if (poActFileSetupSave)
            poActFileSetupSave->setEnabled(false);
        if (poActFileProjectSave)
            poActFileProjectSave->setEnabled(false);
    }

    // 14.
    poSettings->vSetSetupFilePath(sPath);
    setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [") + poSettings->sGetSetupFileName()
                   + QLatin1Char(']'));
    keepDocksOnScreen();
    if (bAddToRecent)
        poSettings->vAddRecentConfig(sPath, QString());
    bSetupFileCurrent = true;
    bSetupUnchanged = true;
}

void QVX_MainWindow::vWriteSetupFile(const QString &sPath, bool bAddToRecent)
{
    // 1. - 3.
    if (sPath.isEmpty())
        return;
    const QByteArray oGeometry = saveGeometry();
    const QByteArray oState = saveState(0);
    vGatherSetup();

    // 4. - 9. The new file is written beside the target and renamed over it
    // only when complete: a failed write keeps the old setup whole, and no
    // key of the old file survives in the new one.
    const QFileInfo oTarget(sPath);
    QTemporaryFile oTemp(oTarget.absolutePath() + QStringLiteral("/.") + oTarget.fileName()
                         + QStringLiteral(".XXXXXX"));
    oTemp.setAutoRemove(false);
    bool bOk = oTemp.open();
    const QString sTemp = bOk ? oTemp.fileName() : QString();
    oTemp.close();
    if (bOk) {
        QSettings oFile(sTemp, QSettings::IniFormat);
        oFile.setAtomicSyncRequired(true);
        oFile.setValue(QStringLiteral("MainWindowGeometry"), oGeometry);
        oFile.setValue(QStringLiteral("MainWindowState"), oState);
        for (int i = 0; i < 3; ++i) {
            if (layoutToggleStates.contains(i))
                oFile.setValue(QStringLiteral("ToggleState%1").arg(i), layoutToggleStates.value(i));
        }
        // 7. The dock's register list travels beside the setup; it is
        // written once the setup itself is in place.
        if (poDlgAdvancedControl)
            poSetupRecord->sDirectDriverAccessFile = sPath + sAccessListExtension;
        poSetupRecord->vWriteSetup(oFile, !poSettings->bIsViewer());
        oFile.sync();
        bOk = oFile.status() == QSettings::NoError && bFileHoldsAllKeys(oFile);
    }
    if (bOk) {
        // Others sharing the folder read the setup as before.
        const QFile::Permissions oPermissions =
            oTarget.exists() ? QFile::permissions(sPath)
                             : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                | QFile::ReadGroup | QFile::ReadOther);
        bOk = QFile::setPermissions(sTemp, oPermissions)
              && std::rename(QFile::encodeName(sTemp).constData(), QFile::encodeName(sPath).constData()) == 0;
    }
    // The gather marks every calculation it stores; a mark left set would
    // make the next gather skip that calculation, so clear them whatever
    // the outcome.
    QVX_JobControl::poGetInstance()->vClearSavedFlags();
    if (!bOk) {
        if (!sTemp.isEmpty())
            QFile::remove(sTemp);
        qWarning().noquote() << "Setup file" << sPath << "could not be written; an older file is kept";
        QMessageBox::critical(this, tr("Error writing setup"),
                              tr("Could not access setup file\n%1\nfor writing.\nCheck if file is write-protected.")
                                  .arg(sPath),
                              QMessageBox::Ok);
        return;
    }

    if (poDlgAdvancedControl)
        poDlgAdvancedControl->slSaveDrvAccessFile(sPath + sAccessListExtension);

    // 10.
    if (poActFileSetupSave)
        poActFileSetupSave->setEnabled(false);
    if (poActFileProjectSave)
        poActFileProjectSave->setEnabled(false);
    poSettings->vSetSetupFilePath(sPath);
    setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [") + poSettings->sGetSetupFileName()
                   + QLatin1Char(']'));
    if (bAddToRecent)
        poSettings->vAddRecentConfig(sPath, QString());
    bSetupFileCurrent = true;
    bSetupUnchanged = true;
}
