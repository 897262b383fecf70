// SPDX-License-Identifier: GPL-3.0-or-later
// Card selection at start-up, viewer mode, the card kinds that can run
// together, and the program close.
#include "interface/qvx_control.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QThread>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_jobhost.h"
#include "settings/qvx_settings.h"

namespace {
constexpr uint32_t kSyncFailed = 0x1000;
constexpr uint32_t kDriverLastError = 0x1000A;
constexpr uint32_t kLockedElsewhere = 0x10004;
constexpr uint32_t kQuitApplication = 0x11000002;
constexpr uint32_t kNotReadyToClose = 0x11000010;
constexpr uint32_t kMixedSides = 0x11000015;

// Marks the card as chosen and sets its bit in its group's lock mask.
void vSelectForLock(QVX_Settings* poSettings, QVX_Device* poDevice)
{
    poDevice->m_bSelected = true;
    const uint32_t dwGroup = poDevice->m_dwSyncSystem;
    poSettings->vSetLockMask(dwGroup, poSettings->dwGetLockMask(static_cast<int>(dwGroup)) |
                                          (1u << (poDevice->m_dwSystemPos % 32)));
}
}  // namespace

uint32_t QVX_Control::selectHardwareAtStart(const QVector<uint32_t>& vdwSerialNumbers, bool bIgnoreSync)
{
    QVX_Settings* const poSet = m_poSettings;
    uint32_t dwResult = m_poInterface->initHardware();
    m_dwDevLockError = dwResult;
    if (dwResult == kSyncFailed) {
        QMessageBox::warning(nullptr, tr("Synchronisation failed"),
                             m_poInterface->engineErrorText(kDriverLastError) + QStringLiteral("\n\n") +
                                 tr("Cards are still usable separately."),
                             QMessageBox::Ok);
    } else if (dwResult != 0) {
        return dwResult;
    }

    bool bChosen = false;
    // The group of the command-line cards; its mask is released again when
    // the stored default cards cannot be locked.
    uint32_t dwCommandLineGroup = 0;
    bool bFound = false;
    QStringList lsBusy;
    m_sBusyRequest.clear();
    for (uint32_t dwSerial : vdwSerialNumbers) {
        for (uint32_t i = 0; i < poSet->dwGetDetectedDeviceCount(); ++i) {
            QVX_Device* poDevice = poSet->poGetDetectedDevice(i);
            if (poDevice && poDevice->m_dwSerialNumber == dwSerial) {
                vSelectForLock(poSet, poDevice);
                dwCommandLineGroup = poDevice->m_dwSyncSystem;
                bFound = true;
                if (poDevice->bIsLocked())
                    lsBusy << tr("%1 is in use: %2").arg(poDevice->sGetName(), poDevice->m_sHwText);
            }
        }
    }
    if (bFound) {
        dwResult = m_poInterface->lockHardware(bIgnoreSync);
        m_dwDevLockError = dwResult;
        if (dwResult != kLockedElsewhere)
            bChosen = true;
        else
            m_dwDevLockError = 0;
    }
    // The card asked for is held by another program: the user is told so
    // in the start manager, which then picks nothing by itself; neither the
    // stored default cards nor a free card are taken in its place.
    const bool bAskedCardBusy = bFound && !bChosen;
    if (bAskedCardBusy) {
        poSet->vClearLockMasks();
        poSet->vClearDeviceSelection();
        m_sBusyRequest = lsBusy.isEmpty() ? tr("The card asked for on the command line is in use.")
                                          : tr("The card asked for on the command line is not available.\n") +
                                                lsBusy.join(QLatin1Char('\n'));
    }

    if (!bChosen) {
        if (poSet->bGetViewerRequest()) {
            slSetViewerMode(true);
            dwResult = m_dwDevLockError;
        } else if (poSet->bGetShowStartDlg() || bAskedCardBusy) {
            Q_EMIT sigQuvex6StartDialog();
            dwResult = m_dwDevLockError;
        } else if (poSet->bApplyDefaultDevices()) {
            dwResult = m_poInterface->lockHardware(false);
            m_dwDevLockError = dwResult;
            if (dwResult == kLockedElsewhere) {
                poSet->vSetLockMask(dwCommandLineGroup, 0);
                m_dwDevLockError = 0;
                dwResult = 0;
                Q_EMIT sigQuvex6StartDialog();
            }
        } else {
            // Automatic choice: the free cards, when they form one sync group.
            QVector<QVX_Device*> voTaken;
            bool bAllTaken = true;
            for (uint32_t i = 0; i < poSet->dwGetDetectedDeviceCount(); ++i) {
                QVX_Device* poDevice = poSet->poGetDetectedDevice(i);
                if (!poDevice || poDevice->bIsLocked())
                    continue;
                if (voTaken.isEmpty() ||
                    (poDevice->m_dwSyncGroup != 0 && poDevice->m_dwSyncGroup == voTaken.first()->m_dwSyncGroup)) {
                    voTaken.append(poDevice);
                    continue;
                }
                bAllTaken = false;
                break;
            }
            if (!bAllTaken) {
                Q_EMIT sigQuvex6StartDialog();
                dwResult = m_dwDevLockError;
            } else if (poSet->bIsViewer()) {
                dwResult = m_dwDevLockError;
            } else {
                for (QVX_Device* poDevice : voTaken)
                    vSelectForLock(poSet, poDevice);
                dwResult = m_poInterface->lockHardware(false);
                m_dwDevLockError = dwResult;
                if (dwResult != 0)
                    return dwResult;
            }
        }
    }

    if (dwResult != 0)
        return dwResult;
    if (poSet->bIsViewer()) {
        m_poInterface->readEngineSettings();
        return m_dwDevLockError;
    }
    m_poInterface->addSelectedDevices();
    dwResult = dwCheckDeviceKinds();
    m_dwDevLockError = dwResult;
    if (dwResult != 0)
        return dwResult;
    dwResult = m_poInterface->createChannels();
    m_dwDevLockError = dwResult;
    if (dwResult != 0)
        m_poInterface->closeHardware();
    else
        m_poInterface->readEngineSettings();
    return m_dwDevLockError;
}

uint32_t QVX_Control::dwCheckDeviceKinds() const
{
    // Side of the cards so far: 0 acquisition, 1 replay, 2 either.
    uint32_t dwSide = 0;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poDevice = m_poSettings->poGetDevice(i);
        if (!poDevice)
            continue;
        const uint32_t dwKind = poDevice->dwGetKind();
        if (i == 0) {
            if (dwKind == 1 || dwKind == 3)
                dwSide = 1;
            else if (dwKind == 2)
                dwSide = 2;
            continue;
        }
        if (dwKind == 1 || dwKind == 3) {
            if (dwSide == 0)
                return kMixedSides;
            if (dwSide == 2)
                dwSide = 1;
        } else if (dwKind == 0) {
            if (dwSide == 1)
                return kMixedSides;
            if (dwSide == 2)
                dwSide = 0;
        }
    }
    return 0;
}

void QVX_Control::slSetViewerMode(bool bState)
{
    if (bState) {
        // With empty masks every card is released.
        m_poSettings->vClearLockMasks();
        m_poInterface->lockHardware(false);
    }
    m_poSettings->vSetViewerMode(bState);
}

void QVX_Control::slDevToLockMasksSetByDlg(bool bSet, bool bIgnoreSync)
{
    if (!bSet) {
        m_dwDevLockError = kQuitApplication;
        return;
    }
    const uint32_t dwResult = m_poInterface->lockHardware(bIgnoreSync);
    m_dwDevLockError = dwResult;
    Q_EMIT sigDevLockError(dwResult);
    // Only a check: the cards are taken at Start (slLockDevsForStart).
    m_poInterface->unlockHardware();
}

void QVX_Control::slLockDevsForStart(bool bIgnoreSync)
{
    const uint32_t dwResult = m_poInterface->lockHardware(bIgnoreSync);
    m_dwDevLockError = dwResult;
    Q_EMIT sigDevLockError(dwResult);
}

void QVX_Control::vRemoveTempDataFile()
{
    const QString sPath = m_poSettings->sGetTempFilePath();
    if (!sPath.isEmpty())
        QFile::remove(sPath);
}

uint32_t QVX_Control::prepareClose()
{
    m_bClosing = true;
    if (m_bHardwareBusy) {
        slAbortHardware();
        return kNotReadyToClose;
    }
    Q_EMIT sigClosePreview();
    QCoreApplication::processEvents();
    Q_EMIT sigCloseDisplays();
    QCoreApplication::processEvents();
    if (m_poJobControl) {
        m_poJobControl->vDeleteAllJobs();
        // A job stuck in its body must not keep the window open for ever.
        m_poJobControl->bWaitForAllJobsReady(QStringLiteral("Closing"));
    }
    m_poSettings->vWriteLanguageSettings();
    if (QVX_File* poTemp = m_poSettings->poGetTempFile())
        m_poInterface->closeFile(poTemp);
    const uint32_t dwResult = m_poInterface->closeHardware();
    vRemoveTempDataFile();
    return dwResult;
}

void QVX_Control::finishClose()
{
    Q_EMIT sigCloseDisplays();
    QCoreApplication::processEvents();
    if (m_poJobControl)
        m_poJobControl->vDeleteAllJobs();
    m_poSettings->vWriteLanguageSettings();
    if (QVX_File* poTemp = m_poSettings->poGetTempFile())
        m_poInterface->closeFile(poTemp);
    m_poInterface->closeHardware();
    vRemoveTempDataFile();
    Q_EMIT sigCloseApplication();
}
